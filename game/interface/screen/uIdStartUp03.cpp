// Page 4, continue: a summary of the stored story (character, stage
// picture, save time, difficulty, chapter, stage) before it goes on.
#include <cstdio>

#include "core/math/ZeRect.h"
#include "game/flow/info/cGameInfo.h"
#include "game/flow/info/sInfoMan.h"
#include "game/interface/screen/uIdStartUpPages.h"
#include "game/interface/screen/uIdScreens.h"
#include "game/view/pad/sNoxPad.h"

// This page reads the live progress record anew each frame and draws it as lines of text over a
// character sprite and a stage picture. Input only chooses between going on to the session
// settings and going back to the main menu, so the cursor stays at 0. Without an info manager the
// summary is left out, while the title, the button guide and the input still work.
UID_DEFINE_SCREEN(uIdStartUp03, uIdMenu)

namespace {

constexpr s32 kContinueMap = 18;
constexpr s32 kContinueTitle = 1026;
constexpr const char* kCharacterSprites[2] = {"dorin", "ilva"};
constexpr s32 kNameMessage = 2320, kDateMessage = 1028, kDifficultyMessage = 1087, kDifficultyNames = 1032;
constexpr s32 kStageMessage = 1088;
constexpr s32 kSummaryX = 180, kSummaryY[5] = {348, 393, 438, 483, 528};
constexpr s32 kSummarySize = 30;
constexpr s32 kGuidePad = 14, kGuideKeyboard = 15;
// The joined stage's picture is a corner of stage 506's sheet.
constexpr const char* kJoinedSheet = "s506";
constexpr ZeRect kJoinedRect{682, 0, 1023, 191};

}  // namespace

void uIdStartUp03::openHook() {
  loadMenuLayout(kLayout);
  hideAllSprites();
}

void uIdStartUp03::move() {
  if (uIdScreens::runScript(*this)) return;
  switch (getRoutine()) {
    case kRoutineStart:
      mCursor = 0;
      stepStartUpRoutine();
      break;
    case kRoutineInput:
      stepInput();
      break;
    default:
      stepStartUpRoutine();
      break;
  }
}

// Nothing is edited here: decide goes on, cancel goes back.
void uIdStartUp03::stepInput() {
  startUpPage::setMap(kContinueMap, 0);
  const u32 trg = startUpPage::trigger(*this);
  if (startUpPage::hasDecide(trg) || startUpPage::clicked(0, 1, 0)) {
    setExitPair(kPageContinue, kPageSession);
    takeStartUpDecide(76);
  } else if (startUpPage::hasCancel(trg) || startUpPage::clickedBack()) {
    setExitPair(kPageContinue, kPageMain);
    takeStartUpCancel(78);
  }
}

// Returns false only when the layout has no "pic" node. True means that an image was requested and
// the node shown with the page's fade.
bool uIdStartUp03::showStagePicture(s32 picture) {
  if (!findNode("pic")) return false;
  if (picture == kJoinedPicture) {
    setNodeImage("pic", kJoinedSheet, &kJoinedRect);
  } else {
    char name[8];
    // Stage pictures are named by at least three digits, so 7 becomes "s007". The buffer holds the
    // letter, up to six digits and the terminator.
    std::snprintf(name, sizeof name, "s%03d", picture);
    copyNodeImage("pic", name);
  }
  showNodeAlpha("pic", getFadeAlpha(0));
  return true;
}

void uIdStartUp03::draw(cTrans* context) {
  uIdMenu::draw(context);
  // Everything is hidden first and drawSummary() shows again what this frame needs, so the other
  // character's sprite cannot stay visible.
  hideAllSprites();
  drawSummary();
  const sNoxPad* pads = sNoxPad::get();
  // The pad guide is also the choice when there is no pad object.
  drawButtonGuide(pads && pads->getInputKind() == sNoxPad::kInputKeyboardMouse ? kGuideKeyboard : kGuidePad);
  showTitleBase(kContinueTitle);
}

void uIdStartUp03::drawSummary() {
  sInfoMan* info = startUpPage::info();
  if (!info) return;
  const cGameInfo::Progress& p = info->getLiveGameInfo().mProgress;
  const u8 alpha = getFadeAlpha(0);
  showNodeAlpha("base", alpha);
  // The second base is drawn at three quarters of the fade. The product is computed as an int, so
  // it does not wrap: 255 gives 765 / 4 = 191.
  showNodeAlpha("base01", u8(alpha * 3 / 4));
  // Kept to 0 or 1 because it indexes the two sprite names and is also the offset from
  // kNameMessage.
  const s32 player = startUpPage::clampChoice(p.mMainPlayer, 0, 1);
  showNodeAlpha(kCharacterSprites[player], alpha);
  showStagePicture(getStageBaseId(p.mStage));
  const Colour white{0xFF, 0xFF, 0xFF, alpha};
  drawMessage(kSummarySize, kSummaryX, kSummaryY[0], &white, kNameMessage + player, kTextLayer, -1);
  char text[64];
  // The value begins where its label ends, so the label must be measured at the size it is drawn
  // with. A label 120 wide puts the date at 180 + 120 = 300.
  const s32 dateX = kSummaryX + getMessageWidth(kSummarySize, kDateMessage, -1);
  drawMessage(kSummarySize, kSummaryX, kSummaryY[1], &white, kDateMessage, kTextLayer, -1);
  // When no save time can be formatted, the label stands alone.
  if (info->getLiveSystemInfo().formatSaveTime(text, sizeof text))
    drawText(kSummarySize, dateX, kSummaryY[1], &white, text, kTextLayer);
  // Four difficulty names follow kDifficultyNames, hence the range 0 to 3.
  const s32 difficulty = startUpPage::clampChoice(p.mDifficulty, 0, 3);
  drawMessage(kSummarySize, kSummaryX, kSummaryY[2], &white, kDifficultyMessage, kTextLayer, -1);
  drawMessage(kSummarySize, kSummaryX + getMessageWidth(kSummarySize, kDifficultyMessage, -1), kSummaryY[2], &white,
              kDifficultyNames + difficulty, kTextLayer, -1);
  drawMessage(kSummarySize, kSummaryX, kSummaryY[3], &white, getChapterMessage(p.mChapter), kTextLayer, -1);
  drawMessage(kSummarySize, kSummaryX, kSummaryY[4], &white, kStageMessage, kTextLayer, -1);
  const s32 stageX = kSummaryX + getMessageWidth(kSummarySize, kStageMessage, -1);
  // A negative message number means the stage has no name. Its number is then drawn with at least
  // three digits, so stage 42 reads "042". The text buffer can be reused because the date has
  // already been drawn.
  if (const s32 name = getStageNameMessage(p.mStage); name >= 0) {
    drawMessage(kSummarySize, stageX, kSummaryY[4], &white, name, kTextLayer, -1);
  } else {
    std::snprintf(text, sizeof text, "%03d", p.mStage);
    drawText(kSummarySize, stageX, kSummaryY[4], &white, text, kTextLayer);
  }
}
