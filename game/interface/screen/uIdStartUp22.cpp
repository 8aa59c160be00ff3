// The character selection.
#include "game/interface/screen/uIdStartUp22.h"

#include <algorithm>
#include <cstdio>

#include "game/flow/info/cGameSys.h"
#include "game/flow/info/sInfoMan.h"
#include "game/flow/param/sParameter.h"
#include "game/flow/param/sParameterRecords.h"
#include "game/flow/system/sTransition.h"
#include "game/interface/base/sId.h"
#include "game/interface/screen/uIdScreens.h"
#include "game/interface/screen/uIdStartUpPages.h"
#include "game/net/sNoxStorage.h"
#include "game/view/pad/sNoxPad.h"

// Lets one slot choose a character and shows portrait, plates and loadout for the one under the
// cursor. openHook() reads the open characters and all ranks once, while the right user is pushed.
// After that move() steps the routine and the portrait timers and places the nodes, and draw()
// adds name and rank. A decision stores the character for the slot and waits out the exit count. A
// normal skirmish then goes through the start routines, which fade the whole picture and report
// done; other modes take the plain screen fade.
UID_DEFINE_SCREEN(uIdStartUp22, uIdMenu)

namespace {

constexpr s32 kLastChara = skirmMenu::kCharaNum - 1;
constexpr const char kPriorities[] = "ZYZ[YZYXYX";
constexpr s32 kTitle = 1970;
constexpr s32 kFrameX = 543, kFrameStep = 64, kFrameY = 335;
// The node numbers run on without a gap: ten portraits from 0xF7 end at 0x100, and the second
// layer starts at 0x101. One more character would run into the next group.
constexpr s32 kIconFirst = 0xE8, kPortraitFirst = 0xF7, kSecondFirst = 0x101;
constexpr s32 kNameX = 600, kNameY = 434, kNameSize = 30;
constexpr s32 kNoSecondUser = 1994;
constexpr s32 kRankLabelX = 598, kRankY = 574, kRankGap = 8, kRankSize = 40;
constexpr s32 kLoadoutX = 388, kLoadoutY = 412;
// Each slot owns a block of node numbers 31 apart. Slot 0 uses 8 to 16, 17 to 25 and 26 to 34, and
// slot 1 starts at 39, so the blocks do not meet.
constexpr s32 kSlotRowStep = 31, kSlotFirst = 8, kSlotSecond = 17, kSlotItem = 26;
constexpr const char* kPlateNodes[3] = {"charsel_10b", "charsel_10c", "charsel_11e"};

// Clamped here because placePlates() uses the result directly as an index.
s32 liveLanguage() {
  sInfoMan* info = sInfoMan::get();
  return info ? std::clamp(info->getLiveSystemInfo().mLive.mLanguage, 0, skirmMenu::kLanguageNum - 1) : 0;
}

// Returns the caller's own buffer, so a name holds only until the next call with that buffer. A
// node and its picture needed at once take two buffers.
const char* nodeName(char (&buffer)[32], const char* format, s32 n) {
  std::snprintf(buffer, sizeof buffer, format, n);
  return buffer;
}

}  // namespace

// With a base of p, the character under the cursor gets p - 1 for its first layer and p for its
// second; the others get the reverse. A character outside the table takes the nearest entry.
u32 uIdStartUp22::portraitPriority(s32 chara, bool cursor, bool second) {
  const u32 base = u8(kPriorities[std::clamp(chara, 0, kLastChara)]);
  // The one under the cursor lifts its first layer over its second.
  return cursor != second ? base - 1 : base;
}

// Out-of-range languages take the nearest entry, so -1 gives 0x123. Both the placing and the
// drawing call this, and they must agree on the node.
s32 uIdStartUp22::rankLabelPicture(s32 language) {
  static constexpr s32 kPictures[skirmMenu::kLanguageNum] = {0x123, 0x160, 0x158, 0x158, 0x159,
                                                             0x159, 0x222, 0x221, 0x220};
  return kPictures[std::clamp(language, 0, skirmMenu::kLanguageNum - 1)];
}

uIdStartUp22::uIdStartUp22() {
  const cGameSys* game = startUpPage::game();
  // Without the game settings the screen works for slot 0, and without the pad object for pad 0.
  mSlot = game ? std::clamp(game->mLocalSlot, 0, cGameSys::kSlotNum - 1) : 0;
  const sNoxPad* pads = sNoxPad::get();
  mPad = pads ? pads->getActivePad() : 0;
  mVersus = game && game->mPlayMode == cGameSys::kModeVersus ? 1 : 0;
  mOption0 = game && game->hasMember() ? 1 : 0;
}

void uIdStartUp22::openHook() {
  loadLayout(kSlot, mVersus ? kVersusLayout : kLayout, kRootPri);
  hideAllSprites();
  // The slot later indexes the side, keyboard flag and name arrays with no further test, so it is
  // brought into range before its first use.
  mSlot = std::clamp(mSlot, 0, cGameSys::kSlotNum - 1);
  const cGameSys* game = startUpPage::game();
  mCharaCursor = std::clamp(game ? game->mSide[mSlot] : 0, 0, kLastChara);
  // The records read are those of the pad's user, or of the active pad's
  // while that one is signed out.
  s32 user = mPad;
  const sNoxStorage* storage = sNoxStorage::get();
  const sNoxPad* pads = sNoxPad::get();
  if (storage && storage->isNotSignedIn(user) && pads) user = pads->getActivePad();
  sInfoMan* info = sInfoMan::get();
  // The character word and the records below are read for the live user, so they belong between
  // this push and the pop at the end. A return added in between would leave the wrong user live.
  if (info) info->pushUser(user);
  mCharaMask = skirmMenu::charaMask(skirmMenu::liveCharaWord(mVersus != 0));
  for (f32& t : mPortraitTimer) t = kPortraitFrames;
  // The first character starts with its timer run out, so it appears settled instead of fading in
  // on opening.
  mPortraitTimer[mCharaCursor] = 0;
  // The ranks of all kinds and stages are kept, because draw() runs after the user has been popped
  // and could no longer read them for that user.
  for (s32 kind = 0; kind < skirmMenu::kRecordKindNum; ++kind)
    for (s32 stage = 0; stage < skirmMenu::kStageNum; ++stage)
      for (s32 c = 0; c < skirmMenu::kCharaNum; ++c)
        mRank[kind][stage][c] = info ? skirmMenu::rankOfRecord(info->getLiveSystemInfo(), kind, stage, c)
                                     : skirmMenu::kRankNone;
  if (info) info->popUser();
}

// Walks past closed characters and stops at the ends without wrapping. With only 0 and 3 open, a
// step right from 0 gives 3; another finds nothing up to the end and returns 3.
s32 uIdStartUp22::stepCursor(s32 cursor, s32 dir) const {
  s32 c = cursor;
  for (s32 n = 0; n < skirmMenu::kCharaNum; ++n) {
    if ((dir > 0 && c >= kLastChara) || (dir < 0 && c <= 0)) break;
    c += dir;
    if (skirmMenu::isCharaOpen(mCharaMask, c)) return c;
  }
  return cursor;
}

// Gives the place of one loadout entry, or -1 for a missing table, an entry past the count or a
// place outside the nine. The remap list is indexed by the entry, not by its slot number.
s32 uIdStartUp22::loadoutPlace(s32 table, s32 entry, bool keyboard, u32* id) {
  const sParameter::LOADOUT* loadout = table >= 0 ? sParameter::findLoadout(u32(table)) : nullptr;
  const s32 count = loadout && loadout->mpItemList ? std::clamp(loadout->mCount, 0, s32(sParameter::kItemWorkNum)) : 0;
  if (entry < 0 || entry >= count) return -1;
  const sParameter::ITEM_WORK& w = loadout->mpItemList[entry];
  // The id is written before the place is tested, so a caller should use it only when the result
  // is not negative.
  if (id) *id = w.Id;
  s32 place = w.SlotNo;
  // A place among the nine takes the remap list's place for keyboard play.
  if (keyboard && loadout->mpRemap && place >= 0 && place < kPlaceNum) place = loadout->mpRemap[entry];
  // The place is tested again because the remap list may have replaced it.
  return place >= 0 && place < kPlaceNum ? place : -1;
}

void uIdStartUp22::move() {
  if (uIdScreens::runScript(*this)) return;
  // Input goes first, so the nodes placed next already show the new cursor.
  stepSelection();
  placeSelectionNodes();
}

void uIdStartUp22::stepSelection() {
  switch (getRoutine()) {
    case skirmMenu::kRoutineInput:
      stepInput();
      break;
    case skirmMenu::kRoutineExit: {
      if (!skirmMenu::countExit(*this)) break;
      const cGameSys* game = startUpPage::game();
      // Only a normal skirmish starts the stage from here; the others close with the screen's own
      // fade.
      setRoutine(game && game->isSkirmNormal() ? u8(kRoutineStart) : u8(skirmMenu::kRoutineFadeFull));
      break;
    }
    case kRoutineStart:
      // The stage starts from the black of the whole picture; the screen
      // keeps its own picture until then.
      skirmMenu::playAreaSound(skirmMenu::kSoundStageStart);
      if (sTransition* t = sTransition::get()) t->startFadeOut(kStartFadeSeconds, kStartFadeLayer);
      setRoutine(kRoutineStartWait);
      break;
    case kRoutineStartWait: {
      const sTransition* t = sTransition::get();
      // Without a transition object the wait ends at once, so the screen cannot hang here.
      if (!t || t->getRemaining() == 0) setRoutine(kRoutineStartDone);
      break;
    }
    case kRoutineStartDone:
      mDone = mDoneByte = 1;
      break;
    default:
      skirmMenu::stepRoutine(*this);
      break;
  }
  // This runs in every routine, not just during input. The cursor's timer counts down to 0 while
  // the others are held at full, so a character that is left and chosen again starts its fade
  // anew.
  for (s32 c = 0; c < skirmMenu::kCharaNum; ++c)
    mPortraitTimer[c] = c == mCharaCursor ? std::max(mPortraitTimer[c] - skirmMenu::frameSteps(), 0.0f) : kPortraitFrames;
}

void uIdStartUp22::stepInput() {
  // The tests stop at the first one that reports true, and no input is read in that frame.
  if (skirmMenu::checkConnectionLost(*this, mOnline) || skirmMenu::checkSessionEnded(*this, mOnline) ||
      skirmMenu::checkRemoved(*this, mOnline))
    return;
  cGameSys* game = startUpPage::game();
  const sNoxPad* pads = sNoxPad::get();
  sInfoMan* info = sInfoMan::get();
  if (game) {
    // The flag is renewed each frame of input, so the loadout changes its places as soon as the
    // player switches device. If either object is missing it counts as pad play.
    const bool keyboard = pads && pads->getInputKind() != sNoxPad::kInputPad && info &&
                          info->getSettingWord(sInfoMan::kCtrlType) == 0;
    game->mKeyboardFlag[mSlot] = keyboard ? 1 : 0;
  }
  startUpPage::setMap(kMap, 0);
  const u32 trg = skirmMenu::trigger(*this, mPad);
  const u32 rep = skirmMenu::repeat(*this, mPad);
  sId* id = sId::get();
  if (skirmMenu::hasDecide(trg) || (id && id->isIdHitSecondLast(mCharaCursor, 0, 0))) {
    // The cursor can rest on a closed character when the stored one is closed, so the decision has
    // to test it again.
    if (!skirmMenu::isCharaOpen(mCharaMask, mCharaCursor)) {
      playSe71();
      return;
    }
    startUpPage::lockMouse();
    // Stored on the decision only, so cancelling leaves the slot's earlier character in place.
    if (game) game->mSide[mSlot] = mCharaCursor;
    playSe70();
    skirmMenu::takeDecision(*this, skirmMenu::kRoutineExit);
    return;
  }
  if (skirmMenu::hasCancel(trg) || startUpPage::clickedBack()) {
    startUpPage::lockMouse();
    playSe64();
    skirmMenu::setCancelled(*this);
    setRoutine(skirmMenu::kRoutineFadeFull);
    return;
  }
  s32 cursor = mCharaCursor;
  if (rep & kRight) cursor = stepCursor(cursor, 1);
  if (rep & kLeft) cursor = stepCursor(cursor, -1);
  // The pointer is asked only when the pad did not move the cursor, so the pad wins when both act
  // in one frame. A closed character under the pointer is ignored.
  if (cursor == mCharaCursor) {
    const s32 pointed = startUpPage::pointed(mCharaCursor, skirmMenu::kCharaNum, 0);
    if (skirmMenu::isCharaOpen(mCharaMask, pointed)) cursor = pointed;
  }
  if (cursor == mCharaCursor) return;
  mCharaCursor = cursor;
  playSe66();
}

void uIdStartUp22::placeRow() {
  char name[32], picture[32];
  showNode("charsel_0e7");
  showNode("charsel_0f5");
  for (s32 c = 0; c < skirmMenu::kCharaNum; ++c) showNode(nodeName(name, "charsel_%03x", kIconFirst + c));
  if (mCharaCursor < kLastChara) showNode("charsel_0f2");
  if (mCharaCursor > 0) showNode("charsel_0f3");
  if (mDecided) {
    setNodeAnimate("charsel_0f4", 0);
    // The frame follows the cursor in steps of 64, so character 2 puts it at 543 + 128 = 671.
    // After the decision it blinks on the exit timer.
    setNodePosAlpha("charsel_0f4", kFrameX + kFrameStep * mCharaCursor, kFrameY, calcBlinkAlpha(mTimer));
  } else {
    setNodePosAlpha("charsel_0f4", kFrameX + kFrameStep * mCharaCursor, kFrameY, 255);
  }
  const bool open = skirmMenu::isCharaOpen(mCharaMask, mCharaCursor);
  const Colour white{0xFF, 0xFF, 0xFF, 0xFF}, black{0, 0, 0, 0xFF};
  copyNodeImage("charsel_0f6", nodeName(picture, "charsel_%03x", skirmMenu::charaRow(mCharaCursor).mLarge));
  // A closed character keeps its picture but is coloured black at full alpha, so only its outline
  // can be seen.
  setNodeColor("charsel_0f6", open ? &white : &black);
  for (s32 c = 0; c < skirmMenu::kCharaNum; ++c) {
    const bool cursor = c == mCharaCursor;
    const Colour& colour = skirmMenu::isCharaOpen(mCharaMask, c) ? white : black;
    nodeName(name, "charsel_%03x", kPortraitFirst + c);
    setNodeColor(name, &colour);
    setNodePri(name, portraitPriority(c, cursor, false));
    nodeName(name, "charsel_%03x", kSecondFirst + c);
    const f32 t = std::clamp(mPortraitTimer[c], 0.0f, kPortraitFrames);
    // The second layer's alpha follows the timer: full time gives 255, half gives 127 and 0 hides
    // it. On the cursor's portrait it thus fades away, while on the others it stays opaque.
    const Colour faded{colour.b, colour.g, colour.r, u8(f32(colour.a) * t / kPortraitFrames)};
    setNodeColor(name, &faded);
    setNodePri(name, portraitPriority(c, cursor, true));
  }
}

void uIdStartUp22::placePlates() {
  const s32 language = liveLanguage();
  const skirmMenu::CharaRow& row = skirmMenu::charaRow(mCharaCursor);
  const cGameSys* game = startUpPage::game();
  const bool twoLocal = game && game->isSkirmKind2();
  char picture[32];
  for (s32 p = 0; p < 3; ++p) {
    // With two local players the third plate is left out, because drawName() writes the slot's
    // name in that spot.
    if (p == 2 && twoLocal) break;
    copyNodeImage(kPlateNodes[p], nodeName(picture, "charsel_%03x", row.mPlate[p][language]));
    showNode(kPlateNodes[p]);
  }
}

// Two players on one machine: the slot's name in the third plate's place.
void uIdStartUp22::drawName(u8 alpha) {
  const cGameSys* game = startUpPage::game();
  if (!game || !game->isSkirmKind2()) return;
  const Colour white{0xFF, 0xFF, 0xFF, alpha};
  const sNoxStorage* storage = sNoxStorage::get();
  // Slot 1 depends on a second signed-in user; until there is one, a message takes the place of
  // the name.
  if (mSlot == 1 && !(storage && storage->isSignedIn(game->mSecondPadUser))) {
    drawMessage(kNameSize, kNameX, kNameY, &white, kNoSecondUser, kTextLayer, -1);
    return;
  }
  // The first 31 bytes of the slot's name; bytes from 0x80 up are not
  // drawn.
  char text[cGameSys::kNameBytes] = {};
  // n counts only the bytes kept, so the text closes up over those left out: 0x41, 0xC3, 0xA9,
  // 0x42 becomes "AB". The array starts zeroed and the loop stops one byte short, so the text
  // always ends in a zero.
  s32 n = 0;
  for (u32 i = 0; i + 1 < cGameSys::kNameBytes && game->mMemberRecord[mSlot][i]; ++i)
    if (game->mMemberRecord[mSlot][i] < 0x80) text[n++] = char(game->mMemberRecord[mSlot][i]);
  drawText(kNameSize, kNameX, kNameY, &white, text, kTextLayer);
}

void uIdStartUp22::placeLoadout() {
  const cGameSys* game = startUpPage::game();
  if (!game) return;
  const s32 table = skirmMenu::loadoutTable(*game, mCharaCursor);
  // A negative table means there is no loadout to show, and none of its nodes are placed.
  if (table < 0) return;
  char name[32], picture[32];
  const s32 r = mSlot;
  // The group nodes start at 2, so slot 0 moves "null_02" and slot 1 "null_03".
  setNodePos(nodeName(name, "null_%02x", r + 2), kLoadoutX, kLoadoutY);
  showNode(name);
  const bool keyboard = game->mKeyboardFlag[mSlot] != 0;
  for (s32 i = 0; i < kPlaceNum; ++i) {
    showNode(nodeName(name, "slot_%03x", r * kSlotRowStep + kSlotFirst + i));
    showNode(nodeName(name, "slot_%03x", r * kSlotRowStep + kSlotSecond + i));
  }
  for (s32 k = 0; k < s32(sParameter::kItemWorkNum); ++k) {
    u32 id = 0;
    const s32 place = loadoutPlace(table, k, keyboard, &id);
    // Entries without a valid place are skipped here, before their id is used.
    if (place < 0) continue;
    // Place 4 of slot 1 becomes 31 + 26 + 4 = 61, the node "slot_03d".
    nodeName(name, "slot_%03x", r * kSlotRowStep + kSlotItem + place);
    copyNodeImage(name, nodeName(picture, "item_%03x", skirmMenu::itemPicture(id)));
    showNode(name);
  }
}

void uIdStartUp22::placeSelectionNodes() {
  hideAllSprites();
  const s32 alpha = lerpByFade(0, 255, 0);
  if (alpha <= 0) return;
  setRootAlphaOnly(u8(alpha));
  showTitleBaseNodes(false);
  for (const char* fixed : {"bg_000", "bg_001", "bg_002", "cinesco_01", "cinesco_02"}) showNode(fixed);
  placeRow();
  // Plates and loadout would give away a closed character, so only its black portrait is placed.
  const bool open = skirmMenu::isCharaOpen(mCharaMask, mCharaCursor);
  if (open) placePlates();
  if (!mVersus) {
    char label[32];
    nodeName(label, "charsel_%03x", rankLabelPicture(liveLanguage()));
    setNodePos(label, kRankLabelX, kRankY);
    showNode(label);
  }
  if (open) placeLoadout();
  calcShownPriColors();
}

void uIdStartUp22::draw(cTrans* context) {
  uIdMenu::draw(context);
  const s32 alpha = lerpByFade(0, 255, 0);
  if (alpha > 0) {
    drawTitleText(kTitle);
    // The name follows the same rule as the plates and is not drawn for a closed character.
    if (skirmMenu::isCharaOpen(mCharaMask, mCharaCursor)) drawName(u8(alpha));
    if (!mVersus) {
      char label[32];
      nodeName(label, "charsel_%03x", rankLabelPicture(liveLanguage()));
      const cGameSys* game = startUpPage::game();
      const s32 kind = game ? skirmMenu::recordKind(*game) : 0;
      // The stage is clamped because it indexes mRank directly.
      const s32 stage = game ? std::clamp(game->mStageChoice, 0, skirmMenu::kStageNum - 1) : 0;
      const Colour white{0xFF, 0xFF, 0xFF, u8(alpha)};
      // The rank starts just after the label node placed by placeSelectionNodes(): a label 100
      // wide puts it at 598 + 8 + 100 = 706.
      drawMessage(kRankSize, kRankLabelX + kRankGap + getNodeWidth(label), kRankY, &white,
                  skirmMenu::rankMessage(mRank[kind][stage][mCharaCursor]), kTextLayer, -1);
    }
    if (!skirmMenu::isFailed(*this)) drawButtonGuide(0);
  }
  // Drawn whatever the fade, so a notice stays visible when the selection itself is hidden.
  drawMessageBox();
}
