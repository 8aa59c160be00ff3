// Page 5, chapter select: sixteen chapter plates scrolled sideways; a
// chapter opens once the one before it has been cleared.
#include <algorithm>
#include <cstdio>

#include "game/flow/info/cGameInfo.h"
#include "game/flow/info/cGameSys.h"
#include "game/flow/info/sInfoMan.h"
#include "game/interface/base/sId.h"
#include "game/interface/screen/uIdStartUpPages.h"
#include "game/interface/screen/uIdScreens.h"

// Lets the player pick a chapter and carries the choice on to the difficulty page. The start
// routine copies the stored chapter and the clear masks into the cursor and the unlock mask, and
// the input routine then works from those two alone. A move changes the cursor at once and starts
// a scroll, which only shifts the drawn plates and holds back input until it has run out. Drawing
// hides all sprites and rebuilds the screen from the cursor, the scroll and the unlock mask, so
// nothing shown carries over from the frame before.
UID_DEFINE_SCREEN(uIdStartUp05, uIdMenu)

namespace {

constexpr s32 kChapterMap = 19, kChapterSideMap = 0;
// Mouse entries count five plates and drawPlate counts seven, so entry e lies on plate e + 1:
// entry 2 is plate 3, the centre.
constexpr s32 kCentreEntry = 2;
// Clicks on the visible plates move the cursor by these steps.
constexpr s32 kPlateStep[5] = {-2, -1, 0, 1, 2};
constexpr s32 kChapterTitle = 1106, kChapterDescription = 1120, kChapterDescriptionY = 570;
constexpr s32 kLockedNameText = 957;
constexpr s32 kPlateY = 220, kPlateSpacing = 270, kPlateLeft = -170, kScrollPixels = 54;
constexpr s32 kNameX = 640, kNameY[2] = {350, 380};
constexpr f32 kSideScale = 0.85f, kSideGrey = 0.7f;
constexpr const char* kNoTime = "--------";
constexpr s32 kDifficultyColumns = 4;
// Indexed by grade, 0 to 3; index 4 is the image for a chapter without a result.
constexpr const char* kRankImages[5] = {"s", "a", "b", "c", "s01_01"};
// Language 6 has ranks of its own; "none" is shared.
constexpr const char* kRankImagesOwn[5] = {"rs", "ra", "rb", "rc", "s01_01"};
constexpr s32 kOwnRankLanguage = 6;
// The coin count beside its sprite (which the layout places 140 up the
// plate), and the centre's best times: a column per difficulty under the
// chapter's name, the best three one row each.
constexpr s32 kCoinTextSize = 24, kCoinTextDx = 44, kCoinTextY = 140;
constexpr s32 kTimeTextSize = 22, kTimeColumnX = 640, kTimeColumnSpacing = 150, kTimeTopY = 420, kTimeRowSpacing = 28;
constexpr s32 kTimeRows = 3;

}  // namespace

// Bit c stands for chapter c, and a clear in any of the four masks counts. Chapter 0 is always
// open. Clears of chapters 0 and 2 (binary 101) give 1011: chapters 0, 1 and 3 are open, chapter 2
// is not. The loop stops one short because the last chapter has none after it to open.
u32 uIdStartUp05::makeUnlockMask(const u32 (&cleared)[4]) {
  const u32 any = cleared[0] | cleared[1] | cleared[2] | cleared[3];
  u32 mask = 1;
  for (s32 c = 0; c < kChapterNum - 1; ++c)
    if (any >> c & 1) mask |= 1u << (c + 1);
  return mask;
}

// Zero means no record, not a time of nothing. 3725 seconds become " 1:02'05"", the hour padded
// with a space to keep the width.
void uIdStartUp05::formatBestTime(char* out, size_t size, u32 seconds) {
  if (seconds == 0) {
    std::snprintf(out, size, "%s", kNoTime);
    return;
  }
  std::snprintf(out, size, "%2u:%02u'%02u\"", seconds / 3600, seconds / 60 % 60, seconds % 60);
}

s32 uIdStartUp05::plateX(s32 i) const {
  // Plate 3 rests at 270 x 3 - 170 = 640. After a step to the right the offset starts positive and
  // shrinks to 0, so the plates slide left into place.
  return kPlateSpacing * i + kPlateLeft + s32(mScroll * f32(kScrollPixels) * f32(mScrollDir));
}

void uIdStartUp05::openHook() {
  loadMenuLayout(kLayout);
  hideAllSprites();
}

void uIdStartUp05::move() {
  if (uIdScreens::runScript(*this)) return;
  switch (getRoutine()) {
    case kRoutineStart: {
      const cGameSys* game = startUpPage::game();
      mCursor = startUpPage::clampChoice(game ? game->mChapterNo : 0, 0, kChapterNum - 1);
      sInfoMan* info = startUpPage::info();
      // Taken once, on entering the page; without the info manager only chapter 0 is open.
      mUnlockMask = info ? makeUnlockMask(info->getLiveSystemInfo().mLive.mClearMask) : 1;
      stepStartUpRoutine();
      break;
    }
    case kRoutineInput:
      stepInput();
      break;
    default:
      stepStartUpRoutine();
      break;
  }
}

// While a scroll runs, nothing is read.
void uIdStartUp05::stepInput() {
  if (mScroll > 0.0f) {
    mScroll = std::max(mScroll - startUpPage::frameSteps(), 0.0f);
    return;
  }
  startUpPage::setMap(kChapterMap, 0);
  startUpPage::setMap(kChapterSideMap, 1);
  const u32 trg = startUpPage::trigger(*this);
  if (startUpPage::hasDecide(trg) || startUpPage::clicked(kCentreEntry, kCentreEntry, 0)) {
    // The cursor may rest on a locked chapter; deciding there only plays a sound, before anything
    // is stored.
    if (!isUnlocked(mCursor)) {
      playSe71();
      return;
    }
    if (cGameSys* game = startUpPage::game()) game->mChapterNo = mCursor;
    if (sInfoMan* info = startUpPage::info()) info->startChapter();
    setLayoutPause(true);
    setExitPair(kPageChapter, kPageDifficulty);
    takeStartUpDecide(69);
    return;
  }
  if (startUpPage::hasCancel(trg) || startUpPage::clickedBack()) {
    setExitPair(kPageChapter, kPageMain);
    takeStartUpCancel(78);
    return;
  }
  const u32 rep = startUpPage::repeat(*this);
  s32 next = mCursor;
  if ((trg | rep) & kRight) next = std::min(next + 1, kChapterNum - 1);
  else if ((trg | rep) & kLeft) next = std::max(next - 1, 0);
  if (sId* id = sId::get()) {
    next = id->stepByWheel(next, kCentreEntry, kChapterNum, 0, 0);
    // A plate hit counts from mCursor, not from next, so it overrides keys and wheel. With the
    // cursor on chapter 0, entry 0 gives -2, clamped to 0, and nothing moves.
    for (s32 e = 0; e < 5; ++e)
      if (e != kCentreEntry && id->isIdHit(e, 0, 0)) next = std::clamp(mCursor + kPlateStep[e], 0, kChapterNum - 1);
  }
  moveChapter(next);
}

void uIdStartUp05::moveChapter(s32 next) {
  // stepInput calls this on every frame it reads without a decide or cancel; without this test the
  // scroll would restart each time and block the input for good.
  if (next == mCursor) return;
  // Needs the old cursor, so it comes before the assignment.
  mScrollDir = next > mCursor ? 1 : -1;
  mCursor = next;
  mScroll = kScrollFrames;
  playSe67();
}

void uIdStartUp05::draw(cTrans* context) {
  uIdMenu::draw(context);
  hideAllSprites();
  // Slots 0 and 6 rest at x -170 and 1450 and come into view during a scroll. Slots past either
  // end of the list are skipped and stay hidden: on chapter 0 the first three are empty.
  for (s32 i = 0; i < 7; ++i) {
    const s32 chapter = mCursor - 3 + i;
    if (chapter >= 0 && chapter < kChapterNum) drawPlate(i, chapter);
  }
  const u8 alpha = getFadeAlpha(0);
  showNodeAlpha("select", mDecided ? calcBlinkAlpha(mTimer) : alpha);
  const bool locked = !isUnlocked(mCursor);
  const Colour white{0xFF, 0xFF, 0xFF, alpha};
  if (locked) {
    drawMessageCenteredXY(kTextSize, kNameX, kNameY[0], &white, kLockedNameText, kTextLayer);
  } else {
    drawMessageCenteredXY(kTextSize, kNameX, kNameY[0], &white, getChapterMessage(mCursor), kTextLayer);
  }
  if (mCursor > 0) showNodeAlpha("left", alpha);
  if (mCursor < kChapterNum - 1) showNodeAlpha("right", alpha);
  drawBestTimes(white);
  drawTitleMessage(kChapterDescription, kChapterDescriptionY);
  drawButtonGuide(0);
  showTitleBase(kChapterTitle);
}

// Plate i shows the chapter's picture (or the locked one), its rank per
// difficulty column and the mark of a chapter's first part.
void uIdStartUp05::drawPlate(s32 i, s32 chapter) {
  char name[16], image[16];
  // While a scroll runs no plate counts as the centre, so all are small and grey; the middle one
  // gets full size and brightness when the scroll ends.
  const bool centre = i == 3 && mScroll <= 0.0f;
  const f32 grey = centre ? 1.0f : kSideGrey;
  const u8 g = u8(s32(grey * 255.0f));
  const Colour colour{g, g, g, getFadeAlpha(0)};
  const s32 x = plateX(i);
  if (!centre) {
    std::snprintf(name, sizeof name, "sita_%02d", i);
    setNodePosColorScale(name, x, kPlateY, &colour, kSideScale);
  }
  const cGameInfo::ChapterStartRow& row = cGameInfo::chapterStartRow(chapter);
  std::snprintf(name, sizeof name, "pic_%02d", i);
  // Episode and part are stored from 0: episode 0, part 1 shows "ch01-02".
  if (isUnlocked(chapter))
    std::snprintf(image, sizeof image, "ch%02d-%02d", row.mEpisode + 1, row.mPart + 1);
  else
    std::snprintf(image, sizeof image, "ch00");
  copyNodeImage(name, image);
  setNodePosColorScale(name, x, kPlateY, &colour, centre ? 1.0f : kSideScale);
  sInfoMan* info = startUpPage::info();
  const cSystemInfo::Live* live = info ? &info->getLiveSystemInfo().mLive : nullptr;
  const char* const* ranks = live && live->mLanguage == kOwnRankLanguage ? kRankImagesOwn : kRankImages;
  for (s32 j = 0; j < kDifficultyColumns; ++j) {
    std::snprintf(name, sizeof name, "s%02d_%02d", i, j + 11);
    const cSystemInfo::ChapterResult* result = live ? &live->mChapter[j][chapter] : nullptr;
    // Grades above 3 share the last rank image, which keeps the index inside the five-entry
    // tables.
    const u32 grade = result && result->mSet ? std::min<u32>(result->mGrade, 3) : 4;
    copyNodeImage(name, ranks[grade]);
    showNodeAlpha(name, colour.a);
  }
  const sInfoMan::ChapterCoins coins = info ? info->getChapterCoins(chapter) : sInfoMan::ChapterCoins();
  if (coins.mTotal > 0) {
    std::snprintf(name, sizeof name, "coin_%02d", i);
    showNodeAlpha(name, colour.a);
    char count[24];
    std::snprintf(count, sizeof count, "%d/%d", coins.mFound, coins.mTotal);
    // Built on the plate's x, so the count slides along with the plate.
    drawTextCenteredXY(kCoinTextSize, x + kCoinTextDx, kCoinTextY, &colour, count, kTextLayer);
  }
  if (row.mPart == 0) {
    std::snprintf(name, sizeof name, "ch_%02d", i);
    showNodeAlpha(name, colour.a);
  }
}

// The centre chapter's best times, per difficulty column, "--------" where
// there is none.
void uIdStartUp05::drawBestTimes(const Colour& colour) {
  sInfoMan* info = startUpPage::info();
  const cSystemInfo::Live* live = info ? &info->getLiveSystemInfo().mLive : nullptr;
  char text[24];
  for (s32 j = 0; j < kDifficultyColumns; ++j) {
    // Centres the columns on 640: x is 415, 565, 715 and 865. The product is formed before the
    // halving; halving the odd factor first would truncate it, -3 / 2 to -1.
    const s32 x = kTimeColumnX + kTimeColumnSpacing * (2 * j - kDifficultyColumns + 1) / 2;
    for (s32 k = 0; k < kTimeRows; ++k) {
      const u32 seconds = live ? live->mChapterTime[j][mCursor][k] : 0;
      formatBestTime(text, sizeof text, seconds);
      drawTextCenteredXY(kTimeTextSize, x, kTimeTopY + kTimeRowSpacing * k, &colour, text, kTextLayer);
    }
  }
}
