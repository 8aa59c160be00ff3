// The compiled-in event table and the lookups on it.
#include <cstdio>

#include "game/flow/info/cGameSys.h"
#include "game/flow/script/sEventPlayer.h"

// Message bases and light flags that the table does not fix here are
// content data; rows without them read 0.
const sEventPlayer::EventRow sEventPlayer::kEventTable[kRowNum] = {
    {100, 2, "s100\\ev02\\ev_scene", 0, 72, 0},  {102, 0, "s102\\ev00\\ev_scene", 0, 0, 0},
    {102, 10, "s102\\ev10\\ev_scene", 0, 0, 0},  {103, 20, "s103\\ev20\\ev_scene", 0, 343, 1},
    {105, 20, "s105\\ev20\\ev_scene", 0, 0, 0},  {105, 21, "s105\\ev21\\ev_scene", 0, 0, 0},
    {105, 22, "s105\\ev22\\ev_scene", 0, 0, 0},  {106, 90, "s106\\ev90\\ev_scene", 0, 0, 0},
    {108, 0, "s108\\ev00\\ev_scene", 0, 0, 0},   {108, 10, "s108\\ev10\\ev_scene", 0, 0, 0},
    {108, 20, "s108\\ev20\\ev_scene", 0, 0, 0},  {109, 90, "s109\\ev90\\ev_scene", 0, 0, 0},
    {111, 0, "s111\\ev00\\ev_scene", 0, 0, 0},   {111, 10, "s111\\ev10\\ev_scene", 0, 0, 0},
    {111, 20, "s111\\ev20\\ev_scene", 0, 0, 0},  {114, 0, "s114\\ev00\\ev_scene", 0, 0, 0},
    {114, 20, "s114\\ev20\\ev_scene", 0, 0, 0},  {114, 50, "s114\\ev50\\ev_scene", 0, 0, 0},
    {115, 0, "s115\\ev00\\ev_scene", 0, 0, 0},   {115, 10, "s115\\ev10\\ev_scene", 0, 0, 0},
    {116, 0, "s116\\ev00\\ev_scene", 0, 0, 0},   {117, 10, "s117\\ev10\\ev_scene", 0, 0, 0},
    {118, 0, "s118\\ev00\\ev_scene", 0, 0, 0},   {203, 0, "s203\\ev00\\ev_scene", 0, 0, 0},
    {203, 10, "s203\\ev10\\ev_scene", 0, 0, 0},  {209, 20, "s203\\ev20\\ev_scene", 0, 0, 0},
    {209, 30, "s203\\ev30\\ev_scene", 0, 0, 0},  {209, 40, "s203\\ev40\\ev_scene", 0, 0, 0},
    {204, 0, "s204\\ev00\\ev_scene", 0, 0, 0},   {205, 20, "s205\\ev20\\ev_scene", 0, 0, 0},
    {300, 30, "s300\\ev30\\ev_scene", 0, 0, 0},  {300, 31, "s300\\ev31\\ev_scene", 0, 0, 0},
    {304, 0, "s304\\ev00\\ev_scene", 0, 0, 0},   {304, 90, "s304\\ev90\\ev_scene", 0, 0, 0},
    {304, 20, "s304\\ev20\\ev_scene", 0, 0, 0},  {308, 0, "s308\\ev00\\ev_scene", 0, 0, 0},
    {309, 0, "s309\\ev00\\ev_scene", 0, 0, 0},   {309, 10, "s309\\ev10\\ev_scene", 0, 0, 0},
    {309, 30, "s309\\ev30\\ev_scene", 0, 0, 0},  {310, 0, "s310\\ev00\\ev_scene", 0, 0, 0},
    {312, 0, "s312\\ev00\\ev_scene", 0, 0, 0},   {313, 0, "s313\\ev00\\ev_scene", 0, 0, 0},
    {501, 10, "s501\\ev10\\ev_scene", 0, 0, 0},  {503, 0, "s503\\ev00\\ev_scene", 0, 0, 0},
    {506, 10, "s506\\ev10\\ev_scene", 0, 0, 0},  {508, 0, "s508\\ev00\\ev_scene", 0, 0, 0},
    {508, 10, "s508\\ev10\\ev_scene", 0, 0, 0},  {508, 90, "s508\\ev90\\ev_scene", 0, 0, 0},
    {512, 0, "s504\\ev20\\ev_scene", 0, 0, 0},   {601, 0, "s112\\ev00\\ev_scene", 0, 0, 0},
    {601, 10, "s112\\ev10\\ev_scene", 0, 0, 0},  {606, 0, "s206\\ev00\\ev_scene", 0, 0, 0},
    {607, 0, "s205\\ev00\\ev_scene", 0, 0, 0},   {609, 0, "s509\\ev00\\ev_scene", 0, 0, 0},
    {610, 90, "s507\\ev10\\ev_scene", 0, 0, 0},  {611, 0, "s510\\ev00\\ev_scene", 0, 0, 0},
    {612, 0, "s506\\ev00\\ev_scene", 0, 0, 0},   {613, 0, "s504\\ev00\\ev_scene", 0, 0, 0},
    {614, 0, "s307\\ev00\\ev_scene", 0, 0, 0},   {615, 0, "s119\\ev00\\ev_scene", 0, 0, 0},
    {800, 0, "s114\\ev00\\ev_scene", 0, 193, 0},
};

// Takes the stage with three digits and the event number with two: stage 209, number 30 gives a
// name ending in ev209_30.
const char* const sEventPlayer::kArchiveFormat = "Image\\Archive\\event\\ev%03d_%02d";

namespace eventplayer_table {
// The rows each hundreds digit of a stage number can match: first, last (-1: none).
constexpr s32 kStageRange[10][2] = {{-1, -1}, {0, 22},  {23, 29}, {30, 41}, {-1, -1},
                                    {42, 48}, {49, 60}, {-1, -1}, {60, 60}, {-1, -1}};
// Indexed by side, then by costume 0 to 3. The endings follow no formula (side 1 with costume 1
// gives evfpl13), so a path has to be looked up here and not computed.
constexpr const char* kPlayerArchive[2][4] = {
    {"Image\\Archive\\event\\evfpl00", "Image\\Archive\\event\\evfpl10", "Image\\Archive\\event\\evfpl11",
     "Image\\Archive\\event\\evfpl20"},
    {"Image\\Archive\\event\\evfpl01", "Image\\Archive\\event\\evfpl13", "Image\\Archive\\event\\evfpl12",
     "Image\\Archive\\event\\evfpl21"}};
}  // namespace eventplayer_table

// Returns the row for a stage and event number, or -1. It walks only the rows of the stage's
// hundreds digit, so a row added to the event table must lie inside the range of its digit, and
// the ranges behind it must shift along. Inside a range the order is free, as stages 209 and 204
// show.
s32 sEventPlayer::findEventEntry(s32 stage, s32 number) {
  // Stages outside 0-999 have no range (a damaged stage number matches nothing).
  if (stage < 0 || stage >= 1000) return -1;
  // The check above keeps this index within 0 to 9. Stage 209 gives index 2 and rows 23 to 29, and
  // its event 30 is found at row 26.
  const s32* range = eventplayer_table::kStageRange[stage / 100];
  // Digits without events must leave here, because the loop would otherwise start at row -1, in
  // front of the table.
  if (range[0] < 0) return -1;
  for (s32 row = range[0]; row <= range[1]; ++row)
    if (kEventTable[row].mStage == stage && kEventTable[row].mNumber == number) return row;
  return -1;
}

// On a bad row it returns false and leaves the output string as it was. kRowMax is itself a valid
// row, so the upper bound is inclusive.
bool sEventPlayer::getArchivePath(s32 row, ZeString& out) {
  if (row < 0 || row > kRowMax) return false;
  // The last row plays another stage's scene; its archive is that stage's.
  const s32 stage = row == kRowMax ? 114 : kEventTable[row].mStage;
  // Both numbers have to be replaced for the last row, so that it gives ev114_00 and not a name
  // built from stage 800.
  const s32 number = row == kRowMax ? 0 : kEventTable[row].mNumber;
  out.format(kArchiveFormat, stage, number);
  return true;
}

// Any slot other than 1 counts as side 0, and the same side picks both the costume value and the
// path. Without a game system the costume is 0.
const char* sEventPlayer::getPlayerArchivePath(s32 slot) {
  const s32 side = slot == 1 ? 1 : 0;
  const cGameSys* gs = sEventPlayer::gameSys();
  return playerArchivePath(side, gs ? gs->mSlotValueC[side] : 0);
}

const char* sEventPlayer::playerArchivePath(s32 slot, s32 costume) {
  // A costume outside 1 to 3, negative ones included, falls back to entry 0, so the index stays
  // inside the table.
  return eventplayer_table::kPlayerArchive[slot == 1 ? 1 : 0][costume >= 1 && costume <= 3 ? costume : 0];
}

// Gives the stage whose scene a row plays, which can differ from the row's own stage: row 26
// belongs to stage 209 but its path starts with s203, so the result is 203.
s32 sEventPlayer::getSceneStage(s32 row) {
  if (row < 0 || row > kRowMax) return 0;
  s32 stage = 0;
  // The scan reads the s and up to three digits and stops at the backslash. Any other start of the
  // path leaves the count at 0 and gives 0, the same answer as for a bad row.
  return std::sscanf(kEventTable[row].mScenePath, "s%03d", &stage) == 1 ? stage : 0;
}

// Only the exact value 1 counts as set; in the table that is row 3, stage 103 event 20. A bad row
// answers false.
bool sEventPlayer::isRowFlagSet(s32 row) {
  return row >= 0 && row <= kRowMax && kEventTable[row].mLightFlag == 1;
}
