// The score-attack lobby for two players.
#include "game/interface/screen/uIdStartUp24.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "core/math/ZeRandom.h"
#include "game/flow/info/cGameSys.h"
#include "game/flow/info/sInfoMan.h"
#include "game/interface/base/sId.h"
#include "game/interface/screen/uIdScreens.h"
#include "game/interface/screen/uIdStartUpPages.h"
#include "game/net/sNoxNetwork.h"
#include "game/net/sNoxStorage.h"
#include "game/view/pad/sNoxPad.h"
#include "platform/online/Online.h"

// Runs the waiting room of a two-player score attack on top of uIdLobbyBase, with the host in row
// 0 and the partner in row 1. stepIdle turns input into changes of mRow and cGameSys, placeNodes
// arranges the layout's sprites from mRow, and draw queues the matching texts. With two local
// players, stepLocalJoin follows the second one through mLocalStep and hands over to stepSignIn by
// switching to kRoutineSignIn; the sign-in returns with mLocalStep 1 and the idle routine. A lobby
// state is held both in cGameSys and in the row, so a change has to be written to both.
// placeRowNodes reads mNodes directly and therefore relies on nodes() having run first.
UID_DEFINE_SCREEN(uIdStartUp24, uIdStartUp22)

namespace {

constexpr s32 kHostSlot = 0, kPartnerSlot = 1;
constexpr u32 kRightBits = 0x20020, kLeftBits = 0x80080;
// The alert window's dim (its second request word) and the storage
// window's "sign in now?" question.
constexpr s32 kAlertDim = 1, kAlertSignIn = 1;

// ---- Drawing.
constexpr s32 kRowX[2] = {328, 952};
constexpr s32 kSelX[2] = {315, 966}, kSelY = 369;
constexpr s32 kTitle = 1971, kTitleY = 75, kTitleSize = 43;
// Row 0's texts end at the right X and row 1's begin at the left X, so the two rows grow outwards
// from the gap between them.
constexpr s32 kNameRightX = 596, kNameLeftX = 685, kNameY = 154, kNameSize = 30, kNoSecondUser = 1994;
constexpr s32 kVoiceY[2] = {170, 154};
constexpr s32 kCharaNameRightX = 608, kCharaNameLeftX = 673, kCharaNameY = 473, kCharaNameSize = 32;
constexpr s32 kRankLabel = 1992, kRankY = 513;
constexpr s32 kReadyMessage = 1972, kReadyX = 316, kReadyStep = 650, kReadyY = 359, kReadySize = 40;
constexpr s32 kLoadoutNullX[2] = {396, 688}, kLoadoutNullY = 222;
constexpr s32 kStatusAskY = 324, kStatusChoiceY = 378, kStatusY = 360, kStatusPri = 40;
constexpr s32 kHintY = 572, kHintSize = 30, kHintLayer = 136, kHintKeyboardLeftX = 858, kHintKeyboardRightX = 1098;
constexpr s32 kGuideHost = 8, kGuidePartner = 9, kGuidePartnerReady = 10, kGuideLocal = 12;
// Pairs each key code with the trigger bit of the same action; the constructor hands the table to
// the base.
constexpr uIdLobbyBase::KeyBit kKeys[3] = {{uIdStartUp24::kCharaKey, uIdLobbyBase::kCharaBit},
                                           {uIdStartUp24::kStageKey, uIdLobbyBase::kStageBit},
                                           {uIdStartUp24::kRemoveKey, uIdLobbyBase::kRemoveBit}};

// Without a pad manager this answers false, so drawHint falls back to the pad wording.
bool keyboardInput() {
  const sNoxPad* pads = sNoxPad::get();
  return pads && pads->getInputKind() != sNoxPad::kInputPad;
}

sNoxNetwork* network() { return sNoxNetwork::get(); }

// The array reference keeps the size known to snprintf, which cuts a longer name. The result
// points into the caller's buffer, so a name must be used before the next call with the same
// buffer.
const char* nodeName(char (&buffer)[32], const char* format, s32 n) {
  std::snprintf(buffer, sizeof buffer, format, n);
  return buffer;
}

}  // namespace

// Only the lowest bit of each word counts. With 5 and 7 both bits are 1, so the second flips and
// the order is {1, 0}; with 4 and 7 it is {0, 1} as drawn.
void uIdStartUp24::drawStartOrder(u32 first, u32 second, s32 (&order)[2]) {
  order[0] = s32(first & 1);
  order[1] = s32(second & 1);
  if (order[1] == order[0]) order[1] ^= 1;
}

uIdStartUp24::uIdStartUp24() : uIdLobbyBase(kRowNum, kKeys) {
  if (cGameSys* game = startUpPage::game()) {
    // Two separate statements fix which draw comes first; as arguments of one call their
    // evaluation order would be left to the compiler.
    const u32 first = ZeRandom::next();
    const u32 second = ZeRandom::next();
    s32 order[2];
    drawStartOrder(first, second, order);
    game->mStartOrder[0] = order[0];
    game->mStartOrder[1] = order[1];
    game->mStartOrderMask = 0x3;
  }
}

void uIdStartUp24::openHook() {
  loadMenuLayout(kLayout);
  hideAllSprites();
  nodes();
  cGameSys* game = startUpPage::game();
  if (!game) return;
  // The stage indexes the per-stage nodes, so a stored choice outside the table is pulled into
  // range here.
  mStage = std::clamp(game->mStageChoice, 0, skirmMenu::kStageNum - 1);
  mRecordKind = skirmMenu::recordKind(*game);
  readRows();
  // A second pad that is already known resumes as a joined player (step 1); otherwise the lobby
  // waits for a start press (step 0).
  mLocalStep = mSecondPad < 0 ? 0 : 1;
  if (mSecondPad >= 0) updateRank(kPartnerSlot);
}

// ---- Idle input

void uIdStartUp24::stepIdle() {
  // The order is a priority: each step that returns true ends the frame, so one press cannot
  // trigger two actions. Losses come first, and the second local player's input is handled before
  // the first one's.
  if (checkLosses()) return;
  if (isTwoLocal() && stepLocalJoin()) return;
  const u32 trg = lobbyTrigger();
  const u32 rep = skirmMenu::repeat(*this, -1);
  if (stepStart(trg) || stepLeave(trg) || stepReadyOrStage(trg) || stepCharaOrCard(trg)) return;
  stepKeyboardFlag();
  if (stepRemove(trg)) return;
  if (!isTwoLocal()) stepRowCursor(rep);
  const cGameSys* game = startUpPage::game();
  // Only a joined player may change character; a ready one has to step back to joined first.
  if (game && mRow[mOwnSlot].mState == cGameSys::kLobbyJoined)
    stepOwnChara(mOwnSlot, rep, isHost() ? 1 : 2);
}

// The host starts only a ready partner.
s32 uIdStartUp24::startRefusal(s32* status) {
  // 0 lets the start go ahead and leaves status untouched; status is written only together with a
  // refusal.
  if (mRow[kPartnerSlot].mState == cGameSys::kLobbyReady) return 0;
  *status = kStatusNotReady;
  return cGameSys::kLobbyNotReady;
}

// Makes the same test as startRefusal, so a partner who drops back from ready after the start was
// accepted makes this false.
bool uIdStartUp24::isStartStillValid() { return mRow[kPartnerSlot].mState == cGameSys::kLobbyReady; }

void uIdStartUp24::afterStageSelection() {
  uIdLobbyBase::afterStageSelection();
  // Ranks are held per stage, so a new stage outdates the one shown for the partner; with two
  // local players it is looked up again here.
  if (isTwoLocal()) updateRank(kPartnerSlot);
}

bool uIdStartUp24::stepOwnRoutine(u8 routine) {
  // False tells the caller that the routine is not one of this screen's own.
  if (routine != kRoutineSignIn) return false;
  stepSignIn();
  return true;
}

void uIdStartUp24::stepRowCursor(u32 rep) {
  const sId* id = sId::get();
  const s32 moved = id ? id->getMovedId(0) : -1;
  s32 cursor = mCursor;
  // Pointer id 2 stands for row 1 and id 1 for row 0; the -1 used without an sId matches neither.
  // Both tests work on the local copy: with right and left together, row 0 goes to 1 and back to
  // 0, so nothing moves and no sound plays.
  if (cursor == 0 && ((rep & kRightBits) || moved == 2)) cursor = 1;
  if (cursor == 1 && ((rep & kLeftBits) || moved == 1)) cursor = 0;
  if (cursor == mCursor) return;
  mCursor = cursor;
  playSe66();
}

// ---- Two local players

bool uIdStartUp24::stepLocalJoin() {
  cGameSys* game = startUpPage::game();
  sId* id = sId::get();
  const sNoxPad* pads = sNoxPad::get();
  if (!game || !pads) return false;
  Row& second = mRow[kPartnerSlot];
  switch (mLocalStep) {
    case 0:
      for (s32 pad = 0; pad < 2; ++pad) {
        // The active pad is passed over because its start press belongs to the first player; only
        // pads 0 and 1 are looked at.
        if (pad == pads->getActivePad() || !(skirmMenu::trigger(*this, pad) & kStartPadBit)) continue;
        mSecondPad = pad;
        game->mSecondPadUser = pad;
        // Reset before the routine changes: stepSignIn resumes from this value, and one left at
        // kSignInEnd by an earlier join would skip the whole sign-in.
        mLocalSubStep = 0;
        setRoutine(kRoutineSignIn);
        return true;
      }
      return false;
    case 1: {
      const u32 trg = skirmMenu::trigger(*this, mSecondPad);
      const u32 rep = skirmMenu::repeat(*this, mSecondPad);
      if (stepOwnChara(kPartnerSlot, rep, 2)) return true;
      startUpPage::setMap(kHostMap, 0);
      if (skirmMenu::hasDecide(trg)) {
        playSe69();
        // Both copies change together: drawGuide reads the host's state from cGameSys, while the
        // start test and the row's drawing read mRow.
        game->setLobbyState(kPartnerSlot, cGameSys::kLobbyReady);
        second.mState = cGameSys::kLobbyReady;
        mLocalStep = 10;
        return true;
      }
      if (skirmMenu::hasCancel(trg)) {
        playSe64();
        second.mStatus = kStatusAskLeave;
        mLocalStep = 20;
        return true;
      }
      if ((trg & kCharaBit) || startUpPage::clicked(1, 1, 0)) {
        playSe69();
        mMode = kModeBusy;
        // setRoutine carries no arguments, so whose character is chosen, with which pad and what
        // follows the fade are all left in members before the fade begins.
        mTargetSlot = kPartnerSlot;
        mTargetPad = mSecondPad;
        mExitAction = kExitChara;
        setRoutine(skirmMenu::kRoutineFadeFull);
        return true;
      }
      return false;
    }
    case 10:
      // While ready, only cancel is answered. Returning false otherwise keeps the first player's
      // input alive, so the game can be started.
      if (!skirmMenu::hasCancel(skirmMenu::trigger(*this, mSecondPad))) return false;
      playSe64();
      game->setLobbyState(kPartnerSlot, cGameSys::kLobbyJoined);
      second.mState = cGameSys::kLobbyJoined;
      mLocalStep = 1;
      return true;
    // Returns true even without input, which holds back the first player's actions for as long as
    // the question is up.
    case 20: {
      const u32 trg = skirmMenu::trigger(*this, mSecondPad);
      if (skirmMenu::hasDecide(trg) || startUpPage::clicked(0, 0, 0)) {
        playSe69();
        if (id) id->resetSlots(1, 0);
        // The row stays in place and blinks for kBlinkSeconds; step 21 does the actual removal
        // once the timer has run out.
        second.mBlink = 1;
        second.mBlinkTimer = kBlinkSeconds;
        mLocalStep = 21;
      } else if (skirmMenu::hasCancel(trg)) {
        playSe64();
        second.mStatus = kStatusNone;
        mLocalStep = 1;
      }
      return true;
    }
    case 21:
      second.mBlinkTimer -= skirmMenu::frameSeconds();
      if (second.mBlinkTimer > 0) return true;
      second.mBlink = 0;
      second.mStatus = kStatusNone;
      game->setUserIndex(kPartnerSlot, -1);
      game->setLobbyState(kPartnerSlot, cGameSys::kLobbyNone);
      second.mState = cGameSys::kLobbyNone;
      game->mSecondPadUser = -1;
      // Gives back the user taken with setPendingUser in kSignInTake.
      if (sStorage* storage = sStorage::getBase()) storage->releasePendingUser();
      // With no second pad and step 0 the lobby is back to waiting, so a later start press can
      // join again.
      mSecondPad = -1;
      mLocalStep = 0;
      return true;
    default:
      return false;
  }
}

// The second player's sign-in, answered with the second pad: the alert
// window dims the screen; a pad whose user is not signed in is asked
// whether to sign in ("sign in" opens the platform's dialog, "not now"
// lets the player in without a user, shown as such on its row). A user
// signed in by then takes slot 1 with its name and records.
void uIdStartUp24::stepSignIn() {
  cGameSys* game = startUpPage::game();
  sStorage* storage = sStorage::getBase();
  sInfoMan* info = sInfoMan::get();
  if (!game || !storage) return;
  // The values are not in running order: the path is 0, 1, 5, then 2 if the dialog opens, 3 if
  // there is a user, and 4. A user already signed in goes from 1 straight to 3. Each step returns,
  // so each takes at least one frame.
  switch (mLocalSubStep) {
    case kSignInBegin: {
      // An alert asked for by someone else is shown first.
      if (info && (info->mbRequestPending || info->mbSubRequestPending)) return;
      // Slot 1 gets a blank record first; only kSignInTake writes a name into it, so a player let
      // in without a user leaves it blank.
      const u8 empty[cGameSys::kNameBytes] = {};
      game->setSlotCaps(kPartnerSlot, empty);
      // The second pad remains the storage's active user through the question and the dialog; the
      // end step sets it back to -1.
      storage->setActiveUser(mSecondPad);
      if (info) info->requestAlertSub(kAlertDim);
      mLocalSubStep = kSignInAsk;
      return;
    }
    case kSignInAsk:
      if (storage->isSignedIn(mSecondPad)) {
        mLocalSubStep = kSignInTake;
      } else if (!info) {
        mLocalSubStep = kSignInEnd;
      } else if (info->mSubState == 0) {
        // The window's dim stands: the question can go up.
        info->requestAlert(kAlertSignIn, 1);
        mLocalSubStep = kSignInAnswer;
      }
      return;
    case kSignInAnswer:
      if (storage->isSignedIn(mSecondPad)) {
        mLocalSubStep = kSignInTake;
      } else if (!info || info->mAnswer > 1) {
        // An answer of 0 keeps waiting, 1 asks for the platform's dialog, and anything above 1
        // lets the player in without a user.
        mLocalSubStep = kSignInEnd;
      } else if (info->mAnswer == 1) {
        info->requestAlert(sNoxStorage::kAlertClose, 1);
        // If the dialog cannot be opened there is nothing to wait for, so the join goes on without
        // a user.
        mLocalSubStep = storage->showSignIn(0, 1) ? kSignInDialog : kSignInEnd;
      }
      return;
    case kSignInDialog:
      // A dialog closed without a sign-in lets the player in without a user.
      if (!storage->isSignedIn(mSecondPad) && !(storage->mFlags & sStorage::kFlagOverlayClosed)) return;
      mLocalSubStep = storage->isSignedIn(mSecondPad) ? kSignInTake : kSignInEnd;
      return;
    case kSignInTake: {
      storage->setPendingUser(mSecondPad);
      // The name of the pad's own sign-in record (the information manager
      // keeps the main user's).
      char name[cGameSys::kNameBytes] = {};
      // A failed lookup leaves an empty name instead of whatever the call may have written.
      if (!online::get().getUserName(u32(mSecondPad), name, sizeof name)) name[0] = '\0';
      name[sizeof name - 1] = '\0';
      u8 record[cGameSys::kNameBytes] = {};
      // The name holds at most kNameBytes - 1 characters after the forced terminator, so the
      // zeroed record keeps at least one zero at its end.
      std::memcpy(record, name, std::strlen(name));
      game->setSlotCaps(kPartnerSlot, record);
      // The network layer reads the user's own information (country,
      // language, friends) as its active user.
      if (sNoxNetwork* n = network()) n->setActiveUser(mSecondPad);
      mRow[kPartnerSlot].mCharaMask = rowCharaMask(kPartnerSlot);
      mLocalSubStep = kSignInEnd;
      return;
    }
    default:
      // Reached with or without a user. Both alert requests are withdrawn and the active user is
      // reset before the player counts as joined.
      if (info) {
        info->requestAlert(sNoxStorage::kAlertClose, 1);
        info->requestAlertSub(0);
      }
      storage->setActiveUser(-1);
      if (info) info->refreshSigninInfo();
      game->setLobbyState(kPartnerSlot, cGameSys::kLobbyJoined);
      mRow[kPartnerSlot].mState = cGameSys::kLobbyJoined;
      // A kind of 0 is treated as an empty row by hintRow; the maximum turns 0 into 1 but leaves a
      // higher kind alone.
      mRow[kPartnerSlot].mKind = std::max(mRow[kPartnerSlot].mKind, 1);
      std::memcpy(mRow[kPartnerSlot].mName, game->mMemberRecord[kPartnerSlot], cGameSys::kNameBytes - 1);
      updateRank(kPartnerSlot);
      // Set before going idle, so stepLocalJoin continues with a joined player instead of waiting
      // for another start press.
      mLocalStep = 1;
      setRoutine(kRoutineIdle);
      return;
  }
}

// ---- Drawing
//
// The layout's nodes are placed with the move: the layout unit may draw them
// on another job thread while the screen draws, so draw() never touches
// them and only queues the texts.

bool uIdStartUp24::isSecondUserMissing(s32 r) const {
  const sNoxStorage* storage = sNoxStorage::get();
  // Only row 1 with two local players can lack a user; a missing storage object counts as not
  // signed in.
  return r == kPartnerSlot && isTwoLocal() && !(storage && storage->isSignedIn(mSecondPad));
}

// The row whose action hint shows (-1 none).
s32 uIdStartUp24::hintRow() const {
  if (mMode != kModeIdle || isTwoLocal()) return -1;
  const s32 r = std::clamp(mCursor, 0, kRowNum - 1);
  const Row& row = mRow[r];
  const sNoxNetwork* n = network();
  // A hint needs a settled, occupied row: no status text over it, a member in it, and member
  // information held by the network layer.
  if (row.mStatus != kStatusNone || row.mKind == 0 || row.mState == cGameSys::kLobbyNone ||
      row.mState == cGameSys::kLobbyRemoved || !n || n->getMemberInfoByte(r) == 0)
    return -1;
  return r;
}

const uIdStartUp24::NodeCache& uIdStartUp24::nodes() {
  const cLayoutSprite* layout = getLayout();
  // The stamp tells whether the pointers still belong to the current layout; while it holds, no
  // name lookup is made.
  if (mNodes.mStamp.holds(layout)) return mNodes;
  // Everything is cleared before the new search, so no pointer into the previous layout survives,
  // even when there is no layout now.
  mNodes = NodeCache();
  mNodes.mStamp.take(layout);
  if (!layout) return mNodes;
  char name[32];
  const char* const fixed[4] = {"bg_000", "bg_001", "bg_002", "bg_131"};
  for (s32 i = 0; i < 4; ++i) mNodes.mpFixed[i] = findNode(fixed[i]);
  // The numbers are printed in hexadecimal: i from 0 to 5 gives waku_04e to waku_053.
  for (s32 i = 0; i < 6; ++i) mNodes.mpFrame[i] = findNode(nodeName(name, "waku_%03x", 0x4E + i));
  for (s32 s = 0; s < skirmMenu::kStageNum; ++s)
    mNodes.mpStage[s] = findNode(nodeName(name, "stage_%03x", skirmMenu::stagePicture(s)));
  mNodes.mpSel = findNode("sel");
  mNodes.mpButtom = findNode("buttom");
  for (s32 c = 0; c < skirmMenu::kCharaNum; ++c)
    mNodes.mpPortrait[c] = findNode(nodeName(name, "char_%03x", skirmMenu::charaRow(c).mPortrait));
  mNodes.mpEmptyPicture = findNode("haikei_0e1");
  for (s32 r = 0; r < kRowNum; ++r) {
    NodeCache::Row& row = mNodes.mRow[r];
    // The formulas are decimal but the names hexadecimal. Row 0 finds haikei_003, null_02,
    // slot_023 to slot_026, line_124 and line_125; row 1 finds haikei_004, null_03, slot_042 to
    // slot_045, line_126 and line_127.
    row.mpEmpty = findNode(nodeName(name, "haikei_%03x", r + 3));
    row.mpLoadout = findNode(nodeName(name, "null_%02x", r + 2));
    row.mpPortrait = findNode(nodeName(name, "slot_%03x", 31 * r + 35));
    row.mpVoice = findNode(nodeName(name, "slot_%03x", 31 * r + 36));
    row.mpStatus = findNode(nodeName(name, "slot_%03x", 31 * r + 37));
    row.mpReady = findNode(nodeName(name, "slot_%03x", 31 * r + 38));
    row.mpNameLine = findNode(nodeName(name, "line_%03x", 2 * r + 292));
    row.mpCharaLine = findNode(nodeName(name, "line_%03x", 2 * r + 293));
  }
  return mNodes;
}

void uIdStartUp24::placeRowNodes(s32 r) {
  const cGameSys* game = startUpPage::game();
  const Row& row = mRow[r];
  const NodeCache::Row& at = mNodes.mRow[r];
  // An empty row shows just the placeholder picture; its other nodes stay hidden from placeNodes'
  // hideAllSprites.
  if (!isRowPresent(r)) {
    copyNodeImage(at.mpEmpty, mNodes.mpEmptyPicture);
    showNode(at.mpEmpty);
    return;
  }
  // The row's starting loadout.
  if (game && skirmMenu::loadoutTable(*game, row.mChara) >= 0) setNodePos(at.mpLoadout, kLoadoutNullX[r], kLoadoutNullY);
  copyNodeImage(at.mpPortrait, mNodes.mpPortrait[std::clamp(row.mChara, 0, skirmMenu::kCharaNum - 1)]);
  showNode(at.mpPortrait);
  if (row.mVoice) {
    // The icon stands 8 units after the name. Row 0's name ends at 596, giving 604; a row 1 name
    // 100 wide gives 685 + 100 + 8 = 793.
    const s32 x = r == 0 ? kNameRightX + 8 : kNameLeftX + getTextWidth(kNameSize, row.mName) + 8;
    setNodePos(at.mpVoice, x, kVoiceY[r]);
  }
  showNode(at.mpNameLine);
  showNode(at.mpCharaLine);
  if (row.mState == cGameSys::kLobbyReady) showNode(at.mpReady);
}

void uIdStartUp24::placeNodes() {
  // Each frame starts from everything hidden and shows only what applies, so a node that is no
  // longer wanted needs no hiding of its own. At alpha 0 the work stops right here.
  hideAllSprites();
  const s32 alpha = lerpByFade(0, 255, 0);
  if (alpha <= 0) return;
  // The world colours of what shows are made once it is all placed.
  setRootAlphaOnly(u8(alpha));
  // Refreshes mNodes for the lines below and for placeRowNodes, which use the member directly.
  nodes();
  for (cSprite* fixed : mNodes.mpFixed) showNode(fixed);
  for (cSprite* frame : mNodes.mpFrame) showNode(frame);
  showNode(mNodes.mpStage[std::clamp(mStage, 0, skirmMenu::kStageNum - 1)]);
  // The row cursor appears only online and once joined; with two local players nobody moves it.
  if (!isTwoLocal() && mJoined) setNodePos(mNodes.mpSel, kSelX[std::clamp(mCursor, 0, kRowNum - 1)], kSelY);
  if (const s32 r = hintRow(); r >= 0) setNodePos(mNodes.mpButtom, kSelX[r], kHintY);
  for (s32 r = 0; r < kRowNum; ++r) {
    placeRowNodes(r);
    if (shownStatus(r) != kStatusNone) {
      // The priority is raised before calcShownPriColors runs at the end, so that pass already
      // sees it.
      if (cSprite* status = mNodes.mRow[r].mpStatus) status->mPri = kStatusPri;
      showNode(mNodes.mRow[r].mpStatus);
    }
  }
  calcShownPriColors();
}

void uIdStartUp24::drawRow(s32 r, u8 alpha) {
  const Row& row = mRow[r];
  if (!isRowPresent(r)) return;
  const Colour white{0xFF, 0xFF, 0xFF, alpha};
  if (isSecondUserMissing(r)) {
    if (r == 0) drawMessageRight(kNameSize, kNameRightX, kNameY, &white, kNoSecondUser, mTextLayer, -1);
    else drawMessage(kNameSize, kNameLeftX, kNameY, &white, kNoSecondUser, mTextLayer, -1);
  } else if (r == 0) {
    drawTextRight(kNameSize, kNameRightX, kNameY, &white, row.mName, mTextLayer);
  } else {
    drawText(kNameSize, kNameLeftX, kNameY, &white, row.mName, mTextLayer);
  }
  // A row's character is one its player could choose: named whatever this
  // machine's user has unlocked.
  const s32 charaName = skirmMenu::charaRow(row.mChara).mName;
  if (r == 0) drawMessageRight(kCharaNameSize, kCharaNameRightX, kCharaNameY, &white, charaName, mTextLayer, -1);
  else drawMessage(kCharaNameSize, kCharaNameLeftX, kCharaNameY, &white, charaName, mTextLayer, -1);
  const s32 labelWidth = getMessageWidth(kCharaNameSize, kRankLabel, -1);
  // Row 0 is placed backwards from its right edge. With a label 100 wide and a rank 40 wide, the
  // label starts at 608 - 40 - 100 - 8 = 460 and the rank at 568, ending at 608.
  const s32 rankX = r == 0 ? kCharaNameRightX - getMessageWidth(kCharaNameSize, skirmMenu::rankMessage(row.mRank), -1) -
                                 labelWidth - 8
                           : kCharaNameLeftX;
  drawMessage(kCharaNameSize, rankX, kRankY, &white, kRankLabel, mTextLayer, -1);
  drawMessage(kCharaNameSize, rankX + labelWidth + 8, kRankY, &white, skirmMenu::rankMessage(row.mRank), mTextLayer,
              -1);
  if (row.mState == cGameSys::kLobbyReady)
    drawMessageCentered(kReadySize, kReadyX + kReadyStep * r, kReadyY, &white, kReadyMessage, mTextLayer);
}

void uIdStartUp24::drawHint(u8 alpha) {
  const s32 r = hintRow();
  if (r < 0) return;
  const bool keyboard = keyboardInput();
  const Colour white{0xFF, 0xFF, 0xFF, alpha};
  // 0 means nothing is left to draw: the row has no hint for this viewer, or the keyboard case has
  // already drawn its two messages side by side.
  s32 message = 0;
  if (r == mOwnSlot) {
    message = keyboard ? 2405 : 700;
  } else if (!isHost() || r == kHostSlot) {
    if (!mOption0) message = keyboard ? 2406 : 701;
  } else if (mOption0) {
    message = keyboard ? 2407 : 711;
  } else if (!keyboard) {
    message = 705;
  } else {
    drawMessage(kHintSize, kHintKeyboardLeftX, kHintY, &white, 2406, kHintLayer, -1);
    drawMessage(kHintSize, kHintKeyboardRightX, kHintY, &white, 2407, kHintLayer, -1);
  }
  if (message) drawMessage(kHintSize, kRowX[r], kHintY, &white, message, kHintLayer, -1);
}

void uIdStartUp24::drawGuide() {
  const cGameSys* game = startUpPage::game();
  // The guide gives way to a status text on the player's own row, which has its own choices.
  if (mMode > kModeWaiting || mRow[mOwnSlot].mStatus != kStatusNone) return;
  if (game && game->getLobbyState(kHostSlot) == cGameSys::kLobbyReady) return;
  if (isHost()) {
    drawButtonGuide(isTwoLocal() ? kGuideLocal : kGuideHost);
  } else {
    drawButtonGuide(mRow[mOwnSlot].mState == cGameSys::kLobbyReady ? kGuidePartnerReady : kGuidePartner);
  }
}

void uIdStartUp24::draw(cTrans* context) {
  uIdMenu::draw(context);
  const s32 alpha = lerpByFade(0, 255, 0);
  if (alpha > 0) {
    const Colour white{0xFF, 0xFF, 0xFF, u8(alpha)};
    const s32 stageName = skirmMenu::stageName(mStage);
    const s32 titleWidth = getMessageWidth(kTitleSize, kTitle, -1);
    // Title and stage name are centred as one block with a gap of 43 / 3 = 14. For widths of 300
    // and 200 the block is 514 wide, so it starts 257 left of the middle and the stage name
    // follows 314 further on.
    const s32 gap = kTitleSize / 3;
    const s32 left = getLayoutWidth() / 2 - (titleWidth + gap + getMessageWidth(kTitleSize, stageName, -1)) / 2;
    drawMessage(kTitleSize, left, kTitleY, &white, kTitle, mTextLayer, -1);
    drawMessage(kTitleSize, left + titleWidth + gap, kTitleY, &white, stageName, mTextLayer, -1);
    drawHint(u8(alpha));
    for (s32 r = 0; r < kRowNum; ++r) {
      drawRow(r, u8(alpha));
      drawStatusText(r, kRowX[r], kStatusAskY, kStatusChoiceY, kStatusY, u8(alpha));
    }
    drawGuide();
  }
  // Outside the alpha test, so the call is made even while the lobby is fully faded out.
  drawMessageBox();
}
