// The stage rows: every stage class's record and constant data, and the
// shell that answers a stage's hooks from its row.
#include "game/flow/stage/aStageRows.h"

#include <cstring>
#include <iterator>

#include "core/ZeString.h"
#include "game/flow/stage/aS100.h"
#include "game/flow/stage/aS102.h"
#include "game/flow/stage/aS104.h"
#include "game/flow/stage/aS105.h"
#include "game/flow/stage/aS106.h"
#include "game/flow/stage/aS107.h"
#include "game/flow/stage/aS108.h"
#include "game/flow/stage/aS114.h"
#include "game/flow/stage/aS201.h"
#include "game/flow/stage/aS303.h"
#include "game/flow/stage/aS307.h"
#include "game/flow/stage/aS500.h"
#include "game/flow/stage/aS601.h"
#include "game/flow/stage/aS800.h"
#include "game/pawn/player/uPlayer.h"
#include "resource/cResource.h"

// Defines the class records of the stages and their acts, one row of constant data per stage
// number, and the shell methods that read that row. A stage's constructor passes its number to
// findRow and keeps the result in mpRow; the hooks for placement order, resource claim and item
// light answer from it, and fall back to the base or refuse where the row has nothing. findClass
// goes from a number to a class record through the same table and needs no instance. A claimed
// resource is counted: claimResource takes the reference, the destructor gives it back.
ZE_DTI_DEFINE(aStagePlayerAct, cEventAct, 0, 0)

// Records of the shells: parent aStageBase, id 0, flags 0, like every stage.
#define GW_STAGE_RECORD(n) ZE_DTI_DEFINE_WITH(aS##n, &aStageBase::DTI, 0, 0, ZE_DTI_NEW(aS##n))
#define GW_STAGE_ACT_RECORD(Stage, Name) ZE_DTI_DEFINE(Stage::Name, aStageBase::cStageAct, 0, 0)

GW_STAGE_RECORD(103)
GW_STAGE_ACT_RECORD(aS103, cActVexBurnt)
GW_STAGE_ACT_RECORD(aS103, cActPlJumpOut)
GW_STAGE_ACT_RECORD(aS103, cActPreVexBurnt)
GW_STAGE_RECORD(109)
GW_STAGE_ACT_RECORD(aS109, cActJeepEv00)
GW_STAGE_ACT_RECORD(aS109, cActJeepRideOn)
GW_STAGE_ACT_RECORD(aS109, cActJeepEv01)
GW_STAGE_ACT_RECORD(aS109, cActJeepRestart)
GW_STAGE_ACT_RECORD(aS109, cActBarricadeBattleStart)
GW_STAGE_ACT_RECORD(aS109, cActBarricadeBattleEnd)
GW_STAGE_ACT_RECORD(aS109, cActEvBikeAppear)
GW_STAGE_ACT_RECORD(aS109, cActEvJeepBikeAppear)
GW_STAGE_ACT_RECORD(aS109, cActJeepContinue)
ZE_DTI_DEFINE(aS109::cActPlBase, aStagePlayerAct, 0, 0)
ZE_DTI_DEFINE(aS109::cActEvPlBikeAppear, aS109::cActPlBase, 0, 0)
GW_STAGE_RECORD(111)
GW_STAGE_ACT_RECORD(aS111, cActJeepRideOn)
GW_STAGE_RECORD(113)
GW_STAGE_RECORD(115)
GW_STAGE_RECORD(116)
GW_STAGE_ACT_RECORD(aS116, cActCloseBolt)
GW_STAGE_RECORD(117)
GW_STAGE_RECORD(118)
GW_STAGE_RECORD(119)
GW_STAGE_RECORD(200)
GW_STAGE_ACT_RECORD(aS200, cActEvBoatAirRideOff)
ZE_DTI_DEFINE(aS200::cActPlBase, aStagePlayerAct, 0, 0)
ZE_DTI_DEFINE(aS200::cActEvPlBoatAirRideOff, aS200::cActPlBase, 0, 0)
GW_STAGE_RECORD(202)
ZE_DTI_DEFINE(aS202::cActFallBridge, aStagePlayerAct, 0, 0)
GW_STAGE_RECORD(203)
GW_STAGE_RECORD(204)
GW_STAGE_RECORD(205)
GW_STAGE_RECORD(207)
GW_STAGE_RECORD(209)
GW_STAGE_RECORD(300)
GW_STAGE_RECORD(301)
GW_STAGE_RECORD(302)
GW_STAGE_RECORD(304)
GW_STAGE_RECORD(305)
GW_STAGE_RECORD(308)
GW_STAGE_RECORD(309)
GW_STAGE_RECORD(310)
GW_STAGE_RECORD(311)
GW_STAGE_RECORD(312)
GW_STAGE_RECORD(313)
GW_STAGE_RECORD(314)
GW_STAGE_RECORD(315)
GW_STAGE_RECORD(316)
GW_STAGE_RECORD(400)
GW_STAGE_RECORD(401)
GW_STAGE_RECORD(402)
GW_STAGE_RECORD(403)
GW_STAGE_RECORD(404)
GW_STAGE_RECORD(405)
GW_STAGE_RECORD(406)
GW_STAGE_RECORD(407)
GW_STAGE_RECORD(501)
GW_STAGE_RECORD(503)
GW_STAGE_RECORD(504)
GW_STAGE_RECORD(505)
GW_STAGE_RECORD(506)
GW_STAGE_RECORD(507)
GW_STAGE_RECORD(508)
GW_STAGE_RECORD(509)
GW_STAGE_RECORD(510)
GW_STAGE_RECORD(511)
GW_STAGE_RECORD(512)
GW_STAGE_RECORD(600)
GW_STAGE_RECORD(602)
GW_STAGE_RECORD(603)
GW_STAGE_RECORD(604)
GW_STAGE_RECORD(605)
GW_STAGE_RECORD(606)
GW_STAGE_RECORD(607)
GW_STAGE_RECORD(609)
GW_STAGE_RECORD(610)
GW_STAGE_RECORD(611)
GW_STAGE_RECORD(612)
GW_STAGE_RECORD(613)
GW_STAGE_RECORD(614)
GW_STAGE_RECORD(615)

#undef GW_STAGE_RECORD
#undef GW_STAGE_ACT_RECORD

void aS504::setPlayerHold(uPlayer* player, bool on) {
  // A null player becomes slot -1, so it leaves by the same range check as a bad player number and
  // never reaches the array or the call below.
  const s32 slot = player ? s32(player->mPlayerNo) : -1;
  if (slot < 0 || slot >= 4) return;
  s32& count = mHoldCount[slot];
  // Holds nest: after two ons and one off the count is 1 and the player stays held; the second off
  // brings 0 and frees him. A further off leaves 0 rather than -1, so the next on still counts as
  // a full hold.
  if (on) ++count;
  else if (count > 0) --count;
  player->setHookHold(count > 0 ? 1 : 0);
}

// The stage keeps no copy of the list pointer; a null list is handed on as it is, and only a null
// player is ignored.
void aS504::setPlayerPath(uPlayer* player, rPathList* list) {
  if (player) player->setPathList(list);
}

namespace aStageRowsData {
using ActRow = aStageBase::ActRow;

// Act tables in act-number order; every word is 0.
constexpr ActRow kActs103[] = {
    {&aS103::cActVexBurnt::DTI, 0}, {&aS103::cActPlJumpOut::DTI, 0}, {&aS103::cActPreVexBurnt::DTI, 0}};
// Both entries lack a class record, yet the table itself is not null and its count is 2, unlike a
// stage without acts, which reports null and -1.
constexpr ActRow kActs104[] = {{nullptr, 0}, {nullptr, 0}};
// The index is what ties an act to its number, so an entry put in the middle shifts all the later
// ones.
constexpr ActRow kActs109[] = {{&aS109::cActJeepEv00::DTI, 0},
                               {&aS109::cActJeepRideOn::DTI, 0},
                               {&aS109::cActJeepEv01::DTI, 0},
                               {&aS109::cActJeepRestart::DTI, 0},
                               {&aS109::cActBarricadeBattleStart::DTI, 0},
                               {&aS109::cActBarricadeBattleEnd::DTI, 0},
                               {&aS109::cActEvBikeAppear::DTI, 0},
                               {&aS109::cActEvJeepBikeAppear::DTI, 0},
                               {&aS109::cActJeepContinue::DTI, 0}};
// This is aS111's own nested class; aS109 has a different one of the same name.
constexpr ActRow kActs111[] = {{&aS111::cActJeepRideOn::DTI, 0}};
constexpr ActRow kActs200[] = {{&aS200::cActEvBoatAirRideOff::DTI, 0}};

// Placement order pairs (record number, value), ended by -1.
constexpr s32 kOrder114[] = {1, 1331, -1, -1};
// The row carries only a pointer and no length, so the end mark is all that bounds the list. It
// fills a whole pair, which keeps the array even.
constexpr s32 kOrder301[] = {10, 6210, -1, -1};
// Four pairs, 10 with 7230 up to 40 with 7260, then the end pair.
constexpr s32 kOrder303[] = {10, 7230, 20, 7240, 30, 7250, 40, 7260, -1, -1};
constexpr s32 kOrder308[] = {10, 8520, -1, -1};
constexpr s32 kOrder501[] = {10, 10320, -1, -1};

constexpr const char* kClaimKind103 = "oba";
// No extension here: the kind is compared separately, and claimResource wants both to match.
constexpr const char* kClaimPath103 = "stage\\s103\\soft\\s103";
constexpr const char* kClaimKind309 = "ahs";
constexpr const char* kClaimPath309 = "stage\\s309\\soft\\s309_em84";

// The values are positional and must follow the field order of Row. This form leaves every
// optional column empty, with -1 as the act count.
#define GW_ROW(n) {n, &aS##n::DTI, nullptr, -1, nullptr, nullptr, nullptr, false}
// The stage number is pasted into the table's name, so the array must be called kActs plus that
// number. Taking the count from the array keeps the two in step when an act is added.
#define GW_ROW_ACTS(n) {n, &aS##n::DTI, kActs##n, s32(std::size(kActs##n)), nullptr, nullptr, nullptr, false}
#define GW_ROW_ORDER(n) {n, &aS##n::DTI, nullptr, -1, kOrder##n, nullptr, nullptr, false}
}  // namespace aStageRowsData

using namespace aStageRowsData;

// In registration order. No class for 101, 110, 112, 206, 208, 306, 502 and 608.
const aStageShell::Row aStageShell::kRows[kRowNum] = {
    GW_ROW(100),
    GW_ROW(102),
    {103, &aS103::DTI, kActs103, s32(std::size(kActs103)), nullptr, kClaimKind103, kClaimPath103, false},
    GW_ROW_ACTS(104),
    GW_ROW(105),
    GW_ROW(106),
    GW_ROW(107),
    GW_ROW(108),
    GW_ROW_ACTS(109),
    GW_ROW_ACTS(111),
    GW_ROW(113),
    GW_ROW_ORDER(114),
    GW_ROW(115),
    GW_ROW(116),
    GW_ROW(117),
    GW_ROW(118),
    GW_ROW(119),
    GW_ROW_ACTS(200),
    GW_ROW(201),
    GW_ROW(202),
    GW_ROW(203),
    GW_ROW(204),
    GW_ROW(205),
    GW_ROW(207),
    GW_ROW(209),
    GW_ROW(300),
    GW_ROW_ORDER(301),
    GW_ROW(302),
    GW_ROW_ORDER(303),
    GW_ROW(304),
    GW_ROW(305),
    GW_ROW(307),
    GW_ROW_ORDER(308),
    {309, &aS309::DTI, nullptr, -1, nullptr, kClaimKind309, kClaimPath309, false},
    GW_ROW(310),
    GW_ROW(311),
    GW_ROW(312),
    GW_ROW(313),
    GW_ROW(314),
    GW_ROW(315),
    GW_ROW(316),
    GW_ROW(400),
    GW_ROW(401),
    GW_ROW(402),
    GW_ROW(403),
    GW_ROW(404),
    GW_ROW(405),
    GW_ROW(406),
    GW_ROW(407),
    GW_ROW(500),
    GW_ROW_ORDER(501),
    GW_ROW(503),
    {504, &aS504::DTI, nullptr, -1, nullptr, nullptr, nullptr, true},
    GW_ROW(505),
    GW_ROW(506),
    GW_ROW(507),
    GW_ROW(508),
    GW_ROW(509),
    GW_ROW(510),
    GW_ROW(511),
    GW_ROW(512),
    GW_ROW(600),
    GW_ROW(601),
    GW_ROW(602),
    GW_ROW(603),
    GW_ROW(604),
    GW_ROW(605),
    GW_ROW(606),
    GW_ROW(607),
    GW_ROW(609),
    GW_ROW(610),
    GW_ROW(611),
    GW_ROW(612),
    GW_ROW(613),
    GW_ROW(614),
    GW_ROW(615),
    GW_ROW(800),
    GW_ROW(801),
    GW_ROW(802),
    GW_ROW(803),
    GW_ROW(804),
};

#undef GW_ROW
#undef GW_ROW_ACTS
#undef GW_ROW_ORDER

namespace aStageRowsData {
// Grey, as the HSL colour of hue 0, lightness 0.8, saturation 0.
constexpr f32 kGreyItemLight = 0.8f;

// Texts of a resource are bounded: a path that fills its field without an
// end is no path.
bool boundedEqualNoCase(const char* text, size_t capacity, const char* wanted) {
  // The null tests come first because strnlen must not get a null pointer. It reads at most
  // capacity bytes, and a result equal to capacity means no end was found: with a capacity of 4,
  // "oba" gives 3 and passes, while four characters without an end give 4 and are refused before
  // the unbounded compare.
  if (!text || !wanted || strnlen(text, capacity) >= capacity) return false;
  return ZeString::equalNoCase(text, wanted);
}
}  // namespace aStageRowsData

// The pointer leads into the static table and stays valid for the whole run, which is why a shell
// can keep it without owning it.
const aStageShell::Row* aStageShell::findRow(s32 stage) {
  for (const Row& row : kRows)
    if (row.mStage == stage) return &row;
  // A number with no row, such as 110, ends here after the whole table has been walked.
  return nullptr;
}

// The row stores the record as const while the return type is not; the cast bridges that, and
// nothing is written through it here.
ZeDTI* aStageShell::findClass(s32 stage) {
  const Row* row = findRow(stage);
  return row ? const_cast<ZeDTI*>(row->mpClass) : nullptr;
}

// Balances the single addRef that claimResource leaves outstanding for the resource now held.
aStageShell::~aStageShell() {
  if (mpClaimed) mpClaimed->release();
}

// The base is called by its qualified name, so a derived stage can call this from its own update
// without coming back into itself. On false that frame's base update has been skipped, and the
// caller's script should be skipped with it.
bool aStageShell::updateBase() {
  if (isStorageBusy()) return false;
  aStageBase::update();
  return true;
}

// A plain shell has no script to run afterwards, so the result is dropped.
void aStageShell::update() { updateBase(); }

// A missing row and a row with a null column both end at the base's table.
const s32* aStageShell::getPlacementOrder() {
  return mpRow && mpRow->mpPlacement ? mpRow->mpPlacement : aStageBase::getPlacementOrder();
}

// True means the stage holds the resource on return; false leaves any earlier claim untouched.
bool aStageShell::claimResource(cResource* resource) {
  if (!resource || !mpRow || !mpRow->mpClaimKind) return false;
  // The type is the class's own constant; the path is the file's field.
  if (!boundedEqualNoCase(resource->getExtension(), cResource::kPathSize, mpRow->mpClaimKind)) return false;
  if (!boundedEqualNoCase(resource->getPath(), cResource::kPathSize, mpRow->mpClaimPath)) return false;
  // A repeated offer of the held resource succeeds without a second addRef, which the one release
  // in the destructor could not balance.
  if (mpClaimed == resource) return true;
  // A different object with the same kind and path replaces the old one. The check above has ruled
  // out the same object, so this release cannot drop the reference of the one being claimed.
  if (mpClaimed) mpClaimed->release();
  resource->addRef();
  mpClaimed = resource;
  return true;
}

// In the table only the row of stage 504 sets the flag; other rows, and a shell without a row, get
// the base's light.
void aStageShell::createItemLight() {
  if (mpRow && mpRow->mbGreyItemLight)
    spawnItemLight(kGreyItemLight);
  else
    aStageBase::createItemLight();
}
