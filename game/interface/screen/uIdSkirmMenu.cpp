// The score-attack menus' shared tables and routines.
#include "game/interface/screen/uIdSkirmMenu.h"

#include <algorithm>

#include "game/flow/info/cGameSys.h"
#include "game/flow/info/cSystemInfo.h"
#include "game/flow/info/sInfoMan.h"
#include "game/flow/system/cNoxMainState.h"
#include "game/interface/base/sId.h"
#include "game/interface/screen/uIdStartUpPages.h"
#include "game/net/sNoxNetwork.h"
#include "game/net/sNoxStorage.h"
#include "game/view/pad/sNoxPad.h"

namespace skirmMenu {

namespace {

// The name plates are the same picture in every language here: the demo
// kit draws one plate per character.
constexpr CharaRow row(u8 group, u8 title, u16 large, u16 portrait, u16 name, u16 plate) {
  // The picture numbers are copied through as they are; only the plate grid is worked out here, so
  // a table row stays at six numbers.
  CharaRow r{group, title, large, portrait, name, {}};
  // Successive plates of one character lie 0x10 apart: character 0 gets 0x170, 0x180 and 0x190.
  // The ten rows differ only in the last hex digit, so no two characters share a plate.
  for (s32 p = 0; p < 3; ++p)
    for (s32 l = 0; l < kLanguageNum; ++l) r.mPlate[p][l] = u16(plate + 0x10 * p);
  return r;
}

// The index is the character number that the unlock masks and loadout tables also use, so
// reordering rows would give characters each other's names and pictures.
constexpr CharaRow kCharaTable[kCharaNum] = {
    row(0, 0x40, 0x12A, 132, 1941, 0x170), row(0, 0x41, 0x12B, 133, 1942, 0x171),
    row(0, 0x42, 0x12C, 134, 1943, 0x172), row(1, 0x43, 0x12D, 135, 1944, 0x173),
    row(1, 0x44, 0x12E, 136, 1945, 0x174), row(1, 0x45, 0x12F, 137, 1946, 0x175),
    row(2, 0x46, 0x130, 138, 1947, 0x176), row(2, 0x47, 0x131, 139, 1948, 0x177),
    row(3, 0x48, 0x132, 140, 1949, 0x178), row(3, 0x49, 0x133, 141, 1950, 0x179),
};

constexpr u32 kAlwaysOpen = 0x009;
// Shares no bit with kAlwaysOpen; together they make 0x3FF, one bit for each of the ten
// characters.
constexpr u32 kWordBits = 0x3F6;  // characters 1, 2 and 4-9

constexpr u32 kItemPictureBase = 142;
// An id's position is its picture number: 0x0113 stands at index 17 and gives picture 159. The ids
// are not fully sorted, and inserting or removing one shifts the picture of every id behind it.
constexpr u16 kItemPictureIds[] = {
    0x0101, 0x0102, 0x0103, 0x0104, 0x0105, 0x0106, 0x0107, 0x0108, 0x0109, 0x010A, 0x010B, 0x010C,
    0x010D, 0x010E, 0x010F, 0x0110, 0x0111, 0x0113, 0x0115, 0x0116, 0x0117, 0x0119, 0x011A, 0x011B,
    0x011C, 0x011D, 0x011E, 0x011F, 0x0120, 0x0122, 0x0123, 0x0124, 0x0125, 0x0126, 0x0127, 0x0134,
    0x0135, 0x0136, 0x0139, 0x013A, 0x013B, 0x013C, 0x013D, 0x013E, 0x0201, 0x0202, 0x0203, 0x0204,
    0x0206, 0x0207, 0x0208, 0x0209, 0x020E, 0x020F, 0x0210, 0x0211, 0x0304, 0x0305, 0x0306, 0x0307,
    0x0308, 0x0309, 0x0129, 0x030F, 0x0310, 0x0601, 0x0606,
};
// Catches a dropped or doubled entry, though not two swapped ones. With 67 ids the last picture is
// 142 + 66 = 208.
static_assert(sizeof kItemPictureIds / sizeof kItemPictureIds[0] == 67);

// Each base starts a run of ten tables, one per character: 14-23, 24-33 and 34-43.
constexpr s32 kSkirmLoadoutBase = 14, kVersusLoadoutBase = 24, kSurvivorLoadoutBase = 34;
constexpr s32 kStageNameBase = 1931, kStagePictureBase = 70;

// The network is not asked while the main system says a session is being
// torn down or set up on purpose.
constexpr u32 kSystemFlagQuiet = 0x400 | 0x100;
// Tested against mStatusFlag, whereas the quiet bits above belong to mSystemFlag.
constexpr u32 kStatusFlagLinkDown = 0x2000;

s32 clampStage(s32 stage) { return std::clamp(stage, 0, kStageNum - 1); }

bool isQuiet() {
  const cNoxMainState* main = cNoxMainState::get();
  // Either bit is enough. Without a main state the answer is false, so the loss checks still run.
  return main && (main->mSystemFlag & kSystemFlagQuiet) != 0;
}

// The box, the leave request and routine 70; map 0 (the box's one entry)
// goes to request slot 0 unless told otherwise.
void enterLoss(uIdMenu& page, s32 box, bool setMap) {
  page.mBoxKind = box;
  // Marked failed at once, but resultOf reports -2 only after the routines from 70 on have run
  // through to done.
  setFailed(page);
  if (sNoxNetwork* n = sNoxNetwork::get()) n->requestSessionTask11();
  if (setMap) startUpPage::setMap(0, 0);
  page.setRoutine(kRoutineLossBox);
}

}  // namespace

// The clamp keeps the returned reference inside the table, so -1 yields character 0's row and 10
// yields character 9's.
const CharaRow& charaRow(s32 chara) { return kCharaTable[std::clamp(chara, 0, kCharaNum - 1)]; }

u32 charaMask(u32 word) { return kAlwaysOpen | (word & kWordBits); }

// The range is tested before the shift, since shifting by a negative or too large count is
// undefined.
bool isCharaOpen(u32 mask, s32 chara) { return chara >= 0 && chara < kCharaNum && (mask >> chara & 1); }

s32 charaName(u32 mask, s32 chara) { return isCharaOpen(mask, chara) ? charaRow(chara).mName : kLockedName; }

s32 recordKind(const cGameSys& game) {
  if (game.mPlayKind == 1) return 1;
  // The variant counts only for play kind 0; kinds 2 and 3 give 0 whatever mVariant holds.
  return game.mPlayKind == 0 && game.mVariant ? 2 : 0;
}

s32 rankOfScore(s32 kind, s32 score) { return cGameSys::gradeOfValue(std::clamp(kind, 0, kRecordKindNum - 1), score); }

s32 rankOfRecord(const cSystemInfo& user, s32 kind, s32 stage, s32 chara) {
  const cSystemInfo::SkirmRecord* record = user.getTableEntry3D(kind, stage, chara);
  // A record that exists but was never used counts as none, so its score is not graded.
  if (!record || !record->mUsed) return kRankNone;
  // A stored score above the s32 range is the best there is.
  const s32 score = record->mScore > 0x7FFFFFFFu ? 0x7FFFFFFF : s32(record->mScore);
  // Capped at 6 so that the result stays within the seven rank messages.
  return std::min(rankOfScore(kind, score), kRankNone);
}

s32 rankMessage(s32 rank) { return kRankMessage + std::clamp(rank, 0, kRankNone); }

s32 loadoutTable(const cGameSys& game, s32 chara) {
  chara = std::clamp(chara, 0, kCharaNum - 1);
  if (game.mPlayMode == cGameSys::kModeSkirm) return chara + kSkirmLoadoutBase;
  if (game.mPlayMode != cGameSys::kModeVersus) return -1;
  // Kinds pair up by parity here: 0 and 2 share one set of tables, 1 and 3 the other. Character 9
  // in versus kind 3 gets 9 + 34 = 43.
  if (game.mPlayKind == 0 || game.mPlayKind == 2) return chara + kVersusLoadoutBase;
  if (game.mPlayKind == 1 || game.mPlayKind == 3) return chara + kSurvivorLoadoutBase;
  return -1;
}

s32 itemPicture(u32 id) {
  const u16* end = kItemPictureIds + sizeof kItemPictureIds / sizeof kItemPictureIds[0];
  const u16* at = std::find(kItemPictureIds, end, u16(id));
  // The search compares only the low 16 bits, so 0x10101 would match 0x0101; the range test sends
  // such ids to the fallback. That fallback, 142, is also the picture of 0x0101, so callers cannot
  // tell the two apart.
  return s32(kItemPictureBase) + (at == end || id > 0xFFFF ? 0 : s32(at - kItemPictureIds));
}

s32 stageName(s32 stage) { return kStageNameBase + clampStage(stage); }
s32 stagePicture(s32 stage) { return kStagePictureBase + clampStage(stage); }
// Carousel pictures count from 1, so stages 0-7 give 1-8.
s32 carouselPicture(s32 stage) { return clampStage(stage) + 1; }

u32 liveCharaWord(bool versus) {
  sInfoMan* info = sInfoMan::get();
  // A word of 0 still leaves characters 0 and 3 open once it passes through charaMask.
  if (!info) return 0;
  const cSystemInfo& user = info->getLiveSystemInfo();
  return versus ? user.versusCharaWord() : user.skirmCharaWord();
}

u32 liveStageWord() {
  sInfoMan* info = sInfoMan::get();
  // Stage 0 is open from the start: the word keeps only what results opened.
  return (info ? info->getLiveSystemInfo().skirmStageWord() : 0) | 1u;
}

s32 resultOf(const uIdBase& page) {
  if (!page.mDone) return 0;
  if (isFailed(page)) return -2;
  return page.mCancel ? -1 : 1;
}

void setCancelled(uIdMenu& page) { page.mCancel = page.mCancelled = 1; }

// Runs one routine per call; a new routine set here takes effect on the next call. An opening page
// goes 0, 1, afterFadeIn; a loss goes 70, 71, 90, 91, 92; an error joins at 90. On false the
// screen must handle the routine itself, as with 2 and 3.
bool stepRoutine(uIdMenu& page, u8 afterFadeIn) {
  const u32 trg = trigger(page, -1);
  switch (page.getRoutine()) {
    case kRoutineReset:
      page.resetFade(0);
      page.setRoutine(kRoutineFadeIn);
      return true;
    case kRoutineFadeIn:
      if (page.stepFadeIn(0)) page.setRoutine(afterFadeIn);
      return true;
    case kRoutineError:
      startUpPage::setMap(0, 0);
      if (hasDecide(trg) || startUpPage::clicked(0, 0, 0)) {
        page.playSe69();
        page.mBoxKind = 0;
        playAreaSound(kSoundLeaveOnline);
        // Routine 30 may be entered without enterLoss, so the failed byte is set here for resultOf
        // to give -2.
        setFailed(page);
        page.setRoutine(kRoutineFadeFull);
      }
      return true;
    case kRoutineLossBox:
      if (hasDecide(trg) || startUpPage::clicked(0, 0, 0)) {
        startUpPage::lockMouse();
        page.playSe78();
        page.setRoutine(kRoutineLossWait);
      }
      return true;
    case kRoutineLossWait: {
      const sNoxNetwork* n = sNoxNetwork::get();
      // Polled on each call until the network has finished, with the busy box in place of the loss
      // box. Without a network object the page goes straight on to the fade.
      if (n && n->isBusy()) {
        page.mBoxKind = kBoxBusy;
        return true;
      }
      page.mBoxKind = 0;
      playAreaSound(kSoundLeaveOnline);
      page.setRoutine(kRoutineFadeFull);
      return true;
    }
    case kRoutineFadeFull:
      page.setFadeFull(0);
      page.setRoutine(kRoutineFadeOut);
      return true;
    case kRoutineFadeOut:
      if (page.stepFadeOut(0)) page.setRoutine(kRoutineDone);
      return true;
    case kRoutineDone:
      // The routine stays at 92, so these bytes are set again on every further call.
      page.mDone = page.mDoneByte = 1;
      startUpPage::lockMouse();
      return true;
    default:
      return false;
  }
}

bool countExit(uIdMenu& page) {
  // Counts down what takeDecision loaded: 0.25 seconds lasts about 15 calls at 1/60 second each.
  // The routine is left unchanged, so the caller must move on when this returns true.
  page.mTimer -= frameSeconds();
  if (page.mTimer > 0.0f) return false;
  page.mDecided = 0;
  return true;
}

void stepEntryPage(uIdMenu& page, s32 map, s32 count, u32 allowed) {
  // The top menu scene's camera pair when the mode is left.
  constexpr s32 kCameraLeave = 98, kCameraLeaveNext = 1;
  startUpPage::setMap(map, 0);
  const u32 trg = trigger(page, -1);
  sId* id = sId::get();
  // Decide and cancel act on the cursor as the previous call left it, because pointing and
  // directions are read only further down.
  if (hasDecide(trg) || (id && id->isIdHitUpTo(-1, 0, 0))) {
    // A refused entry leaves the page in its routine with the mouse unlocked, so the player can
    // choose again. With allowed 1, only entry 0 passes.
    if (!(allowed >> page.mCursor & 1)) {
      page.playSe71();
      return;
    }
    startUpPage::lockMouse();
    if (cGameSys* game = startUpPage::game()) game->mLeaderboard = page.mCursor;
    page.playSe69();
    takeDecision(page, kRoutineExit);
    return;
  }
  if (hasCancel(trg) || startUpPage::clickedBack()) {
    startUpPage::lockMouse();
    page.playSe78();
    setCancelled(page);
    page.setTopMenuCamera(kCameraLeave, kCameraLeaveNext);
    page.setRoutine(kRoutineFadeFull);
    return;
  }
  // The pointer is applied first and the pressed directions step from there. Comparing with the
  // old cursor afterwards plays the sound once per change, and not at all when the steps cancel
  // out.
  s32 cursor = startUpPage::pointed(page.mCursor, count, 0);
  if ((trg & uIdBase::kDown) && cursor < count - 1) ++cursor;
  if ((trg & uIdBase::kUp) && cursor > 0) --cursor;
  if (cursor == page.mCursor) return;
  page.mCursor = cursor;
  page.playSe66();
}

void placeEntryBars(uIdMenu& page, const s32* messages, const s32* ys, s32 count, s32 firstBar, s32 cursor) {
  // Needs `count` consecutive bars from firstBar. Unselected entries are passed too, so the bar of
  // the entry just left is updated as well.
  for (s32 i = 0; i < count; ++i) page.fitSelBarToMessage(firstBar + i, messages[i], i == cursor, ys[i]);
}

void drawEntryTexts(uIdMenu& page, const s32* messages, const s32* ys, s32 count, s32 cursor, u32 allowed) {
  constexpr s32 kEntryX = 640, kSizeSelected = 36, kSizeOther = 30;
  for (s32 i = 0; i < count; ++i) {
    const bool selected = i == cursor;
    uIdBase::Colour colour;
    // mTimer drives the blink, so it runs only while countExit is counting a decision down.
    page.makeItemColor(&colour, selected, selected && page.mDecided ? uIdBase::calcBlinkAlpha(page.mTimer) : 255, 0);
    // Must follow makeItemColor, which fills in the colour; only green and blue are cleared, so a
    // refused entry keeps its red and alpha.
    if (!(allowed >> i & 1)) colour.g = colour.b = 0;
    page.drawMessageCenteredXY(selected ? kSizeSelected : kSizeOther, kEntryX, ys[i], &colour, messages[i],
                               uIdMenu::kTextLayer);
  }
}

void takeDecision(uIdMenu& page, u8 routine) {
  page.mDecided = 1;
  page.mTimer = kExitSeconds;
  page.setRoutine(routine);
}

u32 trigger(const uIdMenu& page, s32 pad) {
  const sNoxPad* pads = sNoxPad::get();
  // An explicit pad number wins; -1 means the active pad, or pad 0 when there is no pad object.
  return page.getMenuTrg(pad >= 0 ? pad : pads ? pads->getActivePad() : 0);
}

u32 repeat(const uIdMenu& page, s32 pad) {
  const sNoxPad* pads = sNoxPad::get();
  return page.getMenuRep(pad >= 0 ? pad : pads ? pads->getActivePad() : 0);
}

bool hasDecide(u32 trg) { return startUpPage::hasDecide(trg); }
bool hasCancel(u32 trg) { return startUpPage::hasCancel(trg); }
void playAreaSound(s32 request) { startUpPage::playAreaSound(request); }
f32 frameSeconds() { return startUpPage::frameSeconds(); }
f32 frameSteps() { return startUpPage::frameSteps(); }

bool isConnectionLost() {
  if (isQuiet()) return false;
  const sNoxNetwork* n = sNoxNetwork::get();
  const cNoxMainState* main = cNoxMainState::get();
  // Either sign is enough, and a missing object counts as no loss.
  return (n && n->hasError()) || (main && (main->mStatusFlag & kStatusFlagLinkDown));
}

bool isSessionEnded(bool embedded) {
  if (embedded && isQuiet()) return false;
  const cGameSys* game = startUpPage::game();
  const sNoxNetwork* n = sNoxNetwork::get();
  // Slot 0 is the host's. A missing game or network object cannot by itself report an ended
  // session.
  return (game && game->getLobbyState(0) == cGameSys::kLobbyNone) || (n && n->isEndedByHost());
}

bool isRemoved(bool embedded) {
  if (embedded && isQuiet()) return false;
  const cGameSys* game = startUpPage::game();
  // Slot 0 is left out, so a host never reads as removed; its own loss is covered by the other two
  // checks.
  return game && game->mLocalSlot > 0 && game->getLobbyState(game->mLocalSlot) == cGameSys::kLobbyRemoved;
}

bool checkConnectionLost(uIdMenu& page, bool online) {
  // The page's current routine is not looked at: while the condition holds, each call puts the
  // page back at routine 70 and asks the network again. A screen should therefore stop checking
  // once one of these three has returned true.
  if (!online || !isConnectionLost()) return false;
  enterLoss(page, kBoxLost, true);
  return true;
}

bool checkSessionEnded(uIdMenu& page, bool online) {
  if (!online || !isSessionEnded(true)) return false;
  if (cGameSys* game = startUpPage::game()) game->resetSlotRecord(0);
  // Passing false leaves the id map as the screen had it, unlike the other two checks.
  enterLoss(page, kBoxEnded, false);
  return true;
}

bool checkRemoved(uIdMenu& page, bool online) {
  if (!online || !isRemoved(true)) return false;
  startUpPage::lockMouse();
  enterLoss(page, kBoxRemoved, true);
  return true;
}

}  // namespace skirmMenu
