// The play settings pages: the settings menu (page 10) with its save on the
// way back, the outfits (11), the four-way choice (12) and the weapon switch
// (13). Every value read from the records is brought into its range first.
#include "game/interface/screen/uIdStartUpSettings.h"

#include <algorithm>
#include <cstdio>

#include "game/flow/info/cGameSys.h"
#include "game/flow/info/sInfoMan.h"
#include "game/interface/base/sId.h"
#include "game/interface/screen/uIdScreens.h"
#include "game/interface/screen/uIdStartUpPages.h"
#include "game/net/sNoxStorage.h"
#include "game/view/pad/sNoxPad.h"

// These four pages each run a small state machine: openHook() loads the layout and copies the
// stored values, clamped, into the page, move() steps the current routine, and draw() hides every
// sprite and shows just what the state calls for. Input changes the page's own copy until a decide
// hands it to sInfoMan. A decide or cancel then starts a timed exit whose page pair tells the
// shared start-up routines where to go. Of the four, the settings menu alone asks the storage to
// save, and it does so on its cancel, before it fades out.
UID_DEFINE_SCREEN(uIdStartUp0c, uIdMenu)
UID_DEFINE_SCREEN(uIdStartUp0d, uIdMenu)
UID_DEFINE_SCREEN(uIdStartUp0e, uIdMenu)
UID_DEFINE_SCREEN(uIdStartUp0f, uIdMenu)

const u16 uIdStartUp0f::kWeapons[kWeaponNum] = {0x102, 0x110, 0x111, 0x11E, 0x104, 0x116, 0x117, 0x119, 0x103, 0x11D,
                                                0x113, 0x109, 0x105, 0x120, 0x11C, 0x10B, 0x11A, 0x11B, 0x10D};

namespace {

// kOutfitMap is the first of two maps: stepEdit() adds the player, giving 41 for player 0 and 42
// for player 1, so 42 is taken as well.
constexpr s32 kSettingsMap = 24, kPlayerMap = 40, kOutfitMap = 41, kFourWayMap = 43, kFourWaySideMap = 56,
              kSwitchMap = 44;
// The entry and description numbers are bases the cursor is added to. Three entries use 1247 to
// 1249 and their descriptions 1250 to 1252, so the two runs must stay consecutive and in menu
// order.
constexpr s32 kSettingsTitle = 1246, kSettingsEntry = 1247, kSettingsDescription = 1250;
constexpr s32 kOutfitTitle = 1266, kFourWayTitle = 1286, kFourWayText = 1287, kSwitchTitle = 1306;
constexpr s32 kSwitchLabel = 1307, kSwitchOn = 1308, kSwitchOff = 1309, kLockedText = 957;
constexpr s32 kLockedSe = 71, kTakeSe = 69, kPlayerSe = 60;
constexpr s32 kDescriptionY = 525;
constexpr s32 kKeyboardGuide = 15;
constexpr s32 kGridTextSize = 24;

// Null when there is no sInfoMan, so callers need a fallback for each value. They read through
// this pointer and write through sInfoMan's setters.
cSystemInfo* liveSystemInfo() {
  sInfoMan* info = startUpPage::info();
  return info ? &info->getLiveSystemInfo() : nullptr;
}

bool keyboardInput() {
  const sNoxPad* pads = sNoxPad::get();
  return pads && pads->mInputKind != sNoxPad::kInputPad;
}

// Counts the exit time down; true once it has run out.
bool exitTimeOver(uIdMenu& page) {
  // A cancel sets mTimer to 0, so the first call already reports the end; a decide sets
  // kExitSeconds, during which the chosen item blinks.
  page.mTimer -= startUpPage::frameSeconds();
  return page.mTimer <= 0.0f;
}

// A locked or fixed value keeps its alpha and red only.
uIdBase::Colour greyed(const uIdBase::Colour& c) { return uIdBase::Colour{0, 0, c.r, c.a}; }

}  // namespace

// ---- Page 10: the settings menu

void uIdStartUp0c::openHook() {
  loadMenuLayout(kLayout);
  hideAllSprites();
  const cGameSys* game = startUpPage::game();
  // stepInput() stores the choice when an entry is decided, so coming back from a page puts the
  // cursor on the entry that led there.
  mCursor = startUpPage::clampChoice(game ? game->mSettingsChoice : 0, 0, kEntryNum - 1);
  const cSystemInfo* sys = liveSystemInfo();
  // One bit per entry: 7 opens all three, 3 leaves entry 2 locked. The mask is taken once here and
  // holds for as long as the page is open.
  mAllowMask = sys && sys->mWeaponUnlockMask != 0 ? 7u : 3u;
}

void uIdStartUp0c::move() {
  // When the script call returns true it has used up this frame, and neither input nor exit timers
  // advance.
  if (uIdScreens::runScript(*this)) return;
  switch (getRoutine()) {
    case kRoutineInput:
      stepInput();
      break;
    case kRoutineSave:
    case kRoutineSaveWait:
      stepSave();
      break;
    default:
      stepStartUpRoutine();
      break;
  }
}

void uIdStartUp0c::stepInput() {
  switch (readStartUpInput(kSettingsMap, kEntryNum)) {
    case kInputDecide:
      // With a mask of 3, entry 2 gives 3 >> 2 & 1 = 0 and is refused; the page stays in its input
      // routine.
      if (!isAllowed(mCursor)) {
        playSe(kLockedSe);
        break;
      }
      if (cGameSys* game = startUpPage::game()) game->mSettingsChoice = mCursor;
      // The entries lead to pages 11, 12 and 13 in order: cursor 2 gives 10 + 1 + 2 = 13. A new
      // entry needs its page at the matching number.
      setExitPair(kPageSettings, kPageSettings + 1 + mCursor);
      takeStartUpDecide(76);
      break;
    case kInputCancel:
      takeStartUpCancel(78);
      // Set after takeStartUpCancel() so that the save is the routine that stands; the fade-out
      // follows when stepSave() is through.
      setRoutine(kRoutineSave);
      break;
    default:
      break;
  }
}

// The way back saves a changed record. The storage's own dialog tells the
// player how the write went; the page then closes the alert window, or, when
// the write failed, leaves the storage's failure alert up for him.
void uIdStartUp0c::stepSave() {
  sInfoMan* info = startUpPage::info();
  sNoxStorage* storage = sNoxStorage::get();
  if (getRoutine() == kRoutineSave) {
    // The flag ties mResult to a request made by this very exit. Without it, a result left from an
    // earlier write could bring up the failure alert when nothing was saved.
    mbSaveRequested = 0;
    if (info && info->getLiveSystemInfo().isChanged()) {
      info->prepareSave();
      if (storage && !storage->isActiveSlotMissing()) {
        storage->requestSave();
        mbSaveRequested = 1;
      }
    }
    // The wait is entered even with nothing to save. It then finds no write of this page to judge
    // and goes straight on to the alerts and the fade, so there is one way out for both cases.
    setRoutine(kRoutineSaveWait);
    return;
  }
  if (storage && storage->mBusy == 1) return;
  const bool failed = mbSaveRequested && storage && storage->mResult != 0;
  if (info) {
    // With no request made, failed stays false and the alert window is simply told to close.
    info->requestAlert(failed ? sNoxStorage::kAlertSaveFailed : sNoxStorage::kAlertClose, 1);
    info->requestAlertSub(0);
  }
  setTopMenuCamera(kPageSettings, kPageMain);
  setRoutine(kRoutineFadeFull);
}

void uIdStartUp0c::draw(cTrans* context) {
  uIdMenu::draw(context);
  // Sprites shown on the last frame would otherwise stay, such as the bar of an entry the cursor
  // has left.
  hideAllSprites();
  for (s32 e = 0; e < kEntryNum; ++e) {
    const bool selected = e == mCursor;
    Colour colour;
    makeItemColor(&colour, selected, selected && mDecided ? calcBlinkAlpha(mTimer) : 255, 0);
    if (!isAllowed(e)) colour = greyed(colour);
    drawMessageScaled(kSettingsEntry + e, 640, 250 + 50 * e, &colour, getItemScale(selected));
    // The bars have even numbers: entries 0, 1 and 2 use 2, 4 and 6.
    fitBarToMessage(2 * (e + 1), kSettingsEntry + e, selected, 250 + 50 * e);
  }
  drawTitleMessage(kSettingsDescription + mCursor, kDescriptionY);
  drawButtonGuide(0);
  showTitleBase(kSettingsTitle);
}

// ---- Page 11: the outfits

s32 uIdStartUp0d::storedOutfit(s32 player) const {
  const cSystemInfo* sys = liveSystemInfo();
  // With no record, or a stored value outside 0 to 3, the result still indexes the four outfits.
  return startUpPage::clampChoice(sys ? sys->mPlayerOutfitChoice[player & 1] : 0, 0, kOutfitNum - 1);
}

void uIdStartUp0d::openHook() {
  loadMenuLayout(kLayout);
  hideAllSprites();
  const cSystemInfo* sys = liveSystemInfo();
  for (s32 p = 0; p < 2; ++p) {
    mOutfit[p] = storedOutfit(p);
    // Bit o opens outfit o. Without a record just bit 0 is set, so outfit 0 can still be taken.
    mUnlock[p] = sys ? sys->mOutfitUnlock[p] & 0xF : 1;
  }
}

void uIdStartUp0d::move() {
  if (uIdScreens::runScript(*this)) return;
  switch (getRoutine()) {
    case kRoutineStart:
      // This page handles its own start because it has several fades: 0 for the whole page, 1 and
      // 2 for the players' panels, 3 and 4 for their outfit lists.
      for (s32 f = 0; f < kFadeNum; ++f) resetFade(f);
      setRoutine(kRoutineFadeIn);
      break;
    case kRoutineFadeIn:
      // The panels' fades advance beside the page's, but fade 0 alone decides when input begins.
      stepFadeIn(1);
      stepFadeIn(2);
      if (stepFadeIn(0)) setRoutine(kRoutineInput);
      break;
    case kRoutineInput:
      stepChoosePlayer();
      break;
    case kRoutineExit:
      stepChosen();
      break;
    case kRoutineOpenList: {
      // The other player's panel makes way for the list: player 0 fades out panel fade 2, player 1
      // fades out fade 1. The result is kept in a variable so that both fades advance on each
      // frame; inside the && below, one could be skipped.
      const bool out = stepFadeOut(mPlayer == 1 ? 1 : 2);
      if (stepFadeIn(3 + mPlayer) && out) setRoutine(kRoutineEdit);
      break;
    }
    case kRoutineEdit:
      stepEdit();
      break;
    case kRoutineEditExit:
      stepEditExit();
      break;
    case kRoutineCloseList: {
      const bool out = stepFadeOut(3 + mPlayer);
      if (stepFadeIn(mPlayer == 1 ? 1 : 2) && out) setRoutine(kRoutineInput);
      break;
    }
    default:
      stepStartUpRoutine();
      break;
  }
}

void uIdStartUp0d::stepChoosePlayer() {
  startUpPage::setMap(kPlayerMap, 0);
  const u32 trg = startUpPage::trigger(*this);
  if (startUpPage::hasDecide(trg) || startUpPage::clicked(0, 1, 0)) {
    // A click picks the player it landed on, while a button decide keeps the one already selected.
    if (sId* id = sId::get(); id && startUpPage::clicked(0, 1, 0)) mPlayer = std::clamp(id->getClickedId(0), 0, 1);
    startUpPage::lockMouse();
    playSe(kTakeSe);
    mDecided = 1;
    mTimer = kExitSeconds;
    setRoutine(kRoutineExit);
    return;
  }
  if (startUpPage::hasCancel(trg) || startUpPage::clickedBack()) {
    startUpPage::lockMouse();
    playSe(78);
    // Decide and cancel share kRoutineExit; stepChosen() tells them apart by mDecided, which stays
    // 0 here.
    mCancel = mCancelled = 1;
    mTimer = 0.0f;
    setRoutine(kRoutineExit);
    return;
  }
  s32 player = mPlayer;
  if (player == 0 && (trg & kRight)) player = 1;
  else if (player == 1 && (trg & kLeft)) player = 0;
  // The mouse has the last word over left and right. There is no wrap: right does nothing on
  // player 1, left nothing on player 0.
  player = std::clamp(startUpPage::pointed(player, 2, 0), 0, 1);
  if (player == mPlayer) return;
  mPlayer = player;
  playSe(kPlayerSe);
}

void uIdStartUp0d::stepChosen() {
  if (!exitTimeOver(*this)) return;
  if (mDecided) {
    mbEditing = 1;
    // Cleared before the list opens, because drawList() reads the same flag and would blink the
    // current outfit at once.
    mDecided = 0;
    mCursor = mOutfit[mPlayer];
    setRoutine(kRoutineOpenList);
    return;
  }
  setTopMenuCamera(kPageSettings + 1, kPageSettings);
  setRoutine(kRoutineFadeFull);
}

void uIdStartUp0d::stepEdit() {
  // mOutfit holds the highlighted row between frames and mCursor is only the working copy for
  // readStartUpInput(), so each branch that keeps a move has to write it back.
  mCursor = mOutfit[mPlayer];
  switch (readStartUpInput(kOutfitMap + mPlayer, kOutfitNum)) {
    case kInputDecide:
      mOutfit[mPlayer] = mCursor;
      // A locked outfit may be highlighted, but it is not written to the record and the list stays
      // open.
      if (!isUnlocked(mPlayer, mCursor)) {
        playSe(kLockedSe);
        break;
      }
      if (sInfoMan* info = startUpPage::info()) info->setPlayerOutfitChoice(mPlayer, mCursor);
      startUpPage::lockMouse();
      playSe(kTakeSe);
      mDecided = 1;
      mTimer = kExitSeconds;
      setRoutine(kRoutineEditExit);
      break;
    case kInputCancel:
      startUpPage::lockMouse();
      playSe(64);
      mCancelled = 1;
      mTimer = 0.0f;
      setRoutine(kRoutineEditExit);
      break;
    default:
      mOutfit[mPlayer] = mCursor;
      break;
  }
}

void uIdStartUp0d::stepEditExit() {
  if (!exitTimeOver(*this)) return;
  // Moving from stored outfit 0 to 2 and cancelling puts mOutfit back to 0, since the record was
  // never touched.
  if (mCancelled) mOutfit[mPlayer] = storedOutfit(mPlayer);
  mbEditing = mDecided = mCancelled = 0;
  setRoutine(kRoutineCloseList);
}

void uIdStartUp0d::drawPanel(s32 player, u8 alpha) {
  static constexpr s32 kPanelX[2] = {440, 840};
  static constexpr const char* kSelection[2] = {"lsel_01", "rsel_01"};
  static constexpr const char* kPicture[2] = {"pic_00", "pic_01"};
  static constexpr const char* kSource[2] = {"dorin_pic", "ilva_pic"};
  const s32 name = 2320 + player;
  copyNodeImage(kPicture[player], kSource[player]);
  showNodeAlpha(kPicture[player], alpha);
  const bool selected = player == mPlayer;
  // The bar marks the player choice, so it is gone while the list is being edited.
  if (selected && !mbEditing) {
    setNodeScaleX(kSelection[player], barScaleOf(getMessageWidth(kTextSize, name, -1)));
    showNodeAlpha(kSelection[player], alpha);
  }
  Colour colour;
  makeItemColor(&colour, selected, selected && mDecided && !mbEditing ? calcBlinkAlpha(mTimer) : alpha, 0);
  // The blink is capped by the fade, so a decided name cannot shine brighter than its panel.
  colour.a = std::min(colour.a, alpha);
  drawMenuMessageCentered(name, kPanelX[player], 540, &colour, getItemScale(selected));
}

void uIdStartUp0d::drawList(s32 player, u8 alpha) {
  // The message numbers do not run in order (1274 stands before 1273), hence a table instead of a
  // base plus index.
  static constexpr s32 kNames[2][kOutfitNum] = {{1268, 1269, 1270, 2314}, {1272, 1274, 1273, 2315}};
  for (s32 o = 0; o < kOutfitNum; ++o) {
    const bool selected = o == mOutfit[player];
    const s32 y = 250 + 50 * o;
    char sprite[16];
    // Node 01 is the panel's bar, so the rows begin at 02: outfit 0 of player 0 is lsel_02 and
    // outfit 3 is lsel_05.
    std::snprintf(sprite, sizeof sprite, player == 0 ? "lsel_%02x" : "rsel_%02x", o + 2);
    if (selected) setNodePosAlpha(sprite, 640, y, alpha);
    Colour colour;
    makeItemColor(&colour, selected, selected && mDecided ? calcBlinkAlpha(mTimer) : alpha, 0);
    colour.a = std::min(colour.a, alpha);
    if (!isUnlocked(player, o)) colour = greyed(colour);
    drawMessageScaled(kNames[player][o], 640, y, &colour, getItemScale(selected));
  }
}

void uIdStartUp0d::draw(cTrans* context) {
  uIdMenu::draw(context);
  hideAllSprites();
  // Each part takes the lower of the page's fade and its own, so it follows whichever is further
  // out.
  drawPanel(0, std::min(getFadeAlpha(0), getFadeAlpha(1)));
  drawPanel(1, std::min(getFadeAlpha(0), getFadeAlpha(2)));
  for (s32 p = 0; p < 2; ++p)
    if (getFadeStep(3 + p) > 0) drawList(p, std::min(getFadeAlpha(0), getFadeAlpha(3 + p)));
  drawButtonGuide(0);
  showTitleBase(kOutfitTitle);
}

// ---- Page 12: the four-way choice

s32 uIdStartUp0e::pictureOf(s32 value) {
  // The pictures are not in value order: value 1 shows picture 3 and value 3 shows picture 2.
  static constexpr s32 kPictures[kValueNum] = {1, 3, 4, 2};
  return kPictures[std::clamp(value, 0, kValueNum - 1)];
}

void uIdStartUp0e::openHook() {
  loadMenuLayout(kLayout);
  hideAllSprites();
  const cSystemInfo* sys = liveSystemInfo();
  mValue = startUpPage::clampChoice(sys ? sys->mFourWayChoice : 0, 0, kValueNum - 1);
  mUnlock = sys ? sys->mFourWayUnlock & 0xFu : 1u;
}

void uIdStartUp0e::move() {
  if (uIdScreens::runScript(*this)) return;
  if (getRoutine() == kRoutineInput)
    stepInput();
  else
    stepStartUpRoutine();
}

void uIdStartUp0e::stepInput() {
  startUpPage::setMap(kFourWayMap, 0);
  // The side map goes into slot 1, and clicks are asked of that slot: 0 decides, 1 steps back, 2
  // steps on.
  startUpPage::setMap(kFourWaySideMap, 1);
  const u32 trg = startUpPage::trigger(*this), rep = startUpPage::repeat(*this);
  if (startUpPage::hasDecide(trg) || startUpPage::clicked(0, 0, 1)) {
    if (!isUnlocked(mValue)) {
      playSe(kLockedSe);
      return;
    }
    if (sInfoMan* info = startUpPage::info()) info->setFourWayChoice(mValue);
    setExitPair(kPageSettings + 2, kPageSettings);
    takeStartUpDecide(kTakeSe);
    return;
  }
  if (startUpPage::hasCancel(trg)) {
    setExitPair(kPageSettings + 2, kPageSettings);
    takeStartUpCancel(78);
    return;
  }
  s32 value = mValue;
  // Held buttons repeat here, and the value stops at its ends: right on 3 gives min(4, 3) = 3,
  // which counts as no change and plays no sound.
  if (((trg | rep) & kRight) || startUpPage::clicked(2, 2, 1)) value = std::min(value + 1, kValueNum - 1);
  else if (((trg | rep) & kLeft) || startUpPage::clicked(1, 1, 1)) value = std::max(value - 1, 0);
  if (value == mValue) return;
  mValue = value;
  playSe67();
}

void uIdStartUp0e::draw(cTrans* context) {
  uIdMenu::draw(context);
  hideAllSprites();
  const u8 alpha = getFadeAlpha(0);
  Colour colour;
  makeItemColor(&colour, true, mDecided ? calcBlinkAlpha(mTimer) : 255, 0);
  if (!isUnlocked(mValue)) colour = greyed(colour);
  drawMessageScaled(kFourWayText + mValue, 640, 150, &colour, 1.0f);
  fitBarToMessage(1, kFourWayText + mValue, true, 150);
  // An arrow appears only where there is a value to go to.
  if (mValue > 0) showNodeAlpha("left", alpha);
  if (mValue < kValueNum - 1) showNodeAlpha("right", alpha);
  char picture[16];
  std::snprintf(picture, sizeof picture, "pic_%02d", pictureOf(mValue));
  setNodeColor(picture, &colour);
  showNodeAlpha(picture, std::min(alpha, colour.a));
  drawButtonGuide(0);
  showTitleBase(kFourWayTitle);
}

// ---- Page 13: the weapon switch

void uIdStartUp0f::openHook() {
  loadMenuLayout(kLayout);
  hideAllSprites();
  const cSystemInfo* sys = liveSystemInfo();
  mValue = startUpPage::clampChoice(sys ? sys->mWeaponSwitch : 0, 0, 1);
  // Keeps the low 19 bits, 0x7FFFF, one per entry of kWeapons. Without a record every weapon is
  // drawn as locked.
  mWeaponMask = sys ? sys->mWeaponUnlockMask & ((1u << kWeaponNum) - 1) : 0;
}

void uIdStartUp0f::move() {
  if (uIdScreens::runScript(*this)) return;
  if (getRoutine() == kRoutineInput)
    stepInput();
  else
    stepStartUpRoutine();
}

void uIdStartUp0f::stepInput() {
  startUpPage::setMap(kSwitchMap, 0);
  const u32 trg = startUpPage::trigger(*this);
  if (startUpPage::hasDecide(trg) || startUpPage::clicked(1, 1, 0)) {
    if (sInfoMan* info = startUpPage::info()) info->setWeaponSwitch(mValue);
    setExitPair(kPageSettings + 3, kPageSettings);
    takeStartUpDecide(kTakeSe);
    return;
  }
  if (startUpPage::hasCancel(trg)) {
    setExitPair(kPageSettings + 3, kPageSettings);
    takeStartUpCancel(78);
    return;
  }
  s32 value = mValue;
  // The sides set the value outright instead of toggling it: right or item 2 gives 1, left or item
  // 0 gives 0. Item 1 decides.
  if ((trg & kRight) || startUpPage::clicked(2, 2, 0)) value = 1;
  else if ((trg & kLeft) || startUpPage::clicked(0, 0, 0)) value = 0;
  if (value == mValue) return;
  mValue = value;
  playSe67();
}

void uIdStartUp0f::draw(cTrans* context) {
  uIdMenu::draw(context);
  hideAllSprites();
  const u8 alpha = getFadeAlpha(0);
  Colour colour;
  makeItemColor(&colour, true, mDecided ? calcBlinkAlpha(mTimer) : 255, 0);
  drawMenuMessage(kSwitchLabel, 370, 150, alpha);
  drawMenuMessage(mValue == 0 ? kSwitchOff : kSwitchOn, 830, 150, &colour);
  fitBarToMessage(1, kSwitchLabel, true, 150);
  // The arrow points to the other value, so just one is shown at a time.
  showNodeAlpha(mValue == 1 ? "left_01" : "right_01", alpha);
  const Colour white{0xFF, 0xFF, 0xFF, alpha};
  const Colour grey{0x80, 0x80, 0x80, alpha};
  for (s32 i = 0; i < kWeaponNum; ++i) {
    // Cells fill downwards, seven to a column: weapon 8 lands at x 130 + 340 = 470, y 170 + 60 =
    // 230.
    const s32 x = cellX(i), y = cellY(i);
    const bool open = isWeaponUnlocked(i);
    char node[16];
    // The node name uses the low byte in lower-case hex, so 0x11E gives wp1e_pic or wp1e_no. The
    // low bytes in kWeapons must therefore stay distinct.
    std::snprintf(node, sizeof node, open ? "wp%02x_pic" : "wp%02x_no", kWeapons[i] & 0xFF);
    setNodePosAlpha(node, x, y, alpha);
    if (open)
      drawMessageBlock(MessageBlock{kGridTextSize, x + 60, y + 10, &white, kWeapons[i], kTextLayer});
    else
      drawMessage(kGridTextSize, x + 60, y + 10, &grey, kLockedText, kTextLayer, -1);
  }
  drawButtonGuide(keyboardInput() ? kKeyboardGuide : 0);
  showTitleBase(kSwitchTitle);
}
