// The loading screen: its wait and fade-in, the history series with its
// cross-fade, the caption, the layout's animation and the drawing of the
// texts over the fill.
#include "game/interface/screen/uIdNowLoading00.h"

#include <algorithm>
#include <cstdio>
#include <iterator>

#include "core/ZeError.h"
#include "game/flow/info/cGameSys.h"
#include "game/flow/info/sInfoMan.h"
#include "game/flow/system/cNoxMainState.h"
#include "game/flow/system/sFps.h"
#include "game/flow/system/sTransition.h"
#include "game/interface/base/cSprite.h"
#include "game/interface/base/rLayoutSpr.h"
#include "game/interface/base/sLayoutSpr.h"
#include "game/view/camera/sNoxCamera.h"
#include "render/resource/rTexture.h"
#include "resource/sResource.h"

// Each call of move() advances the timers and alphas and then picks the sprites to show, while
// draw() only reads the result. Two layouts are possible, and isShowMode() chooses between them
// again on every call, so mSprite follows a different name table in each mode. The normal layout
// runs through waiting, fading in and shown, and the history and caption clocks start once the
// fade is half done. The show layout skips those states and only waits for mDelay. In both modes
// nothing but the base drawing happens while the scene state is not 0, which is why init() resets
// it.
ZE_DTI_DEFINE(uIdNowLoading00, uIdBase, 0, 0)

namespace {

constexpr u32 kLoadingShowFlags = 0x1 | 0x2;
constexpr f32 kLoadingFadeInSeconds = 3.0f;
constexpr f32 kLoadingCrossFadeSeconds = 2.0f;
constexpr f32 kLoadingEntrySeconds = 10.0f;
constexpr f32 kLoadingCaptionSeconds = 2.0f;
// Tied to the factor in stepHistory(): 100 per second over the 2 second cross-fade gives 200.
// Changing one alone makes the alpha jump, or level off early, at the end of the fade.
constexpr s32 kLoadingAlphaMax = 200;
// Reached by stepCaption() at 70 per second over 2 seconds, so it has to change together with that
// factor and kLoadingCaptionSeconds.
constexpr s32 kLoadingCaptionAlphaMax = 140;
constexpr s32 kLoadingTextSize = 30;
constexpr s32 kLoadingCaptionSize = 28;
constexpr s32 kLoadingCaptionY = 200;
constexpr s32 kLoadingCaptionRaise = 14;
constexpr u32 kLoadingTextGrey = 0xBEBEBE;
constexpr u32 kLoadingCaptionGrey = 0x808080;
constexpr u32 kLoadingFill = 0xFF000000u;
// The fill starts 5 above the layout and its height adds both margins, layout height + 5 + 10, so
// it reaches past the top and bottom edges.
constexpr s32 kLoadingFillTop = -5, kLoadingFillBottom = 10;
// The fill is the screen's background: the interface's furthest layer
// (higher layers draw first), under the layout and the texts.
constexpr s32 kLoadingFillLayer = 0x7FFF;
constexpr s32 kLoadingTextLayer = 1;
// These numbers are positions in kLoadingSprites: 1 is "nowloading01" and 78 is "smoke12". The
// history nodes from 79 on stay out of the animated range because the caption decides which of
// them appear.
constexpr u32 kLoadingFirstAnimated = 1, kLoadingLastAnimated = 78;
constexpr u32 kLoadingCaptionLeft = 82, kLoadingCaptionRight = 83, kLoadingCaptionPicture = 84;
constexpr u32 kLoadingCaptionPictureOther = 85;
constexpr const char* kLoadingHistoryTitleNode = "null_history02";
constexpr const char* kLoadingHistoryTextNode = "null_history03";
constexpr const char* kLoadingCaptionNode = "null_history01";

// The order is part of the code: the index constants above address sprites by position, so a name
// inserted in the middle shifts them all.
constexpr const char* kLoadingSprites[uIdNowLoading00::kSpriteNum] = {
    "SysRoot", "nowloading01", "nowloading02", "nowloading03", "nowloading04", "nowloading05", "null_sel01",
    "sel01", "null_sel02", "sel02", "sel03", "null_sel03", "sel04", "null_sel04", "sel05", "sel06",
    "null_sel05", "sel07", "sel08", "null_sel06", "sel09", "sel10", "null_sel07", "sel11", "sel12",
    "null_sel08", "sel13", "null_sel09", "sel14", "sel15", "null_bak", "bak01", "null_trash01", "trash01",
    "trash02", "trash03", "trash04", "trash05", "trash06", "trash07", "trash08", "trash09", "trash10",
    "trash11", "trash12", "trash13", "trash14", "trash15", "trash16", "trash17", "trash18", "trash19",
    "trash20", "trash21", "trash22", "trash23", "null_trash02", "trash24", "trash25", "trash26", "trash27",
    "trash28", "trash29", "trash30", "trash31", "trash32", "null_smoke", "smoke01", "smoke02", "smoke03",
    "smoke04", "smoke05", "smoke06", "smoke07", "smoke08", "smoke09", "smoke10", "smoke11", "smoke12",
    "null_history01", "null_history02", "null_history03", "history01", "history02", "history03", "history04",
};

// Caption lines by language: the first region's, then the other region's.
struct LoadingCaption {
  const char* first;
  const char* other;
};
// Six languages have a text. For 6 to 8 getCaption() gives null and updateNormal() shows a picture
// sprite instead.
constexpr LoadingCaption kLoadingCaptions[] = {
    {"History of ASHGROVE", "History of GREYWARD"},
    {"History of ASHGROVE", "History of GREYWARD"},
    {"Die Geschichte von ASHGROVE", "Die Geschichte von GREYWARD"},
    {"Historique de ASHGROVE", "Historique de GREYWARD"},
    {"Historia de ASHGROVE", "Historia de GREYWARD"},
    {"Storia di ASHGROVE", "Storia di GREYWARD"},
};
constexpr s32 kLoadingLanguageNum = 9;

// The show layout's sprite lists by language.
constexpr s32 kLoadingShowLists[6][5] = {
    {3, 1, 2, 4, 5}, {3, 6, 7, 4, 5}, {3, 8, 9, 4, 5}, {3, 10, 11, 4, 5}, {3, 12, 13, 4, 5}, {3, 14, 15, 4, 5},
};
// Indexed by kLoadingShowLists. Row 2, for example, is 3, 8, 9, 4, 5: "load08_loop",
// "load01_loop_g", "load10_loop_g", "word" and "pic".
constexpr const char* kLoadingShowSprites[16] = {
    "load01_null",   "load01_loop",   "load10_loop",   "load08_loop",   "word",          "pic",
    "load01_loop_e", "load10_loop_e", "load01_loop_g", "load10_loop_g", "load01_loop_f", "load10_loop_f",
    "load01_loop_s", "load10_loop_s", "load01_loop_i", "load10_loop_i",
};

// The controller pictures' letters: control type, then language.
constexpr char kPadTypeLetters[] = "abcd";
// One letter for each of the kLoadingLanguageNum languages; a language added there needs its
// letter here, or the path is built from the terminator.
constexpr char kPadLanguageLetters[] = "jegfsirpc";

// Stays within 0 to 8 whatever the main state holds, so callers can index the language letters
// with it directly.
s32 loadingLanguage() {
  const cNoxMainState* main = cNoxMainState::get();
  const s32 language = main ? s32(main->getLanguage()) : 0;
  return language >= 0 && language < kLoadingLanguageNum ? language : 0;
}

bool loadingOtherRegion() {
  const cNoxMainState* main = cNoxMainState::get();
  return main && main->getRegion() != 0;
}

// Without a game system the answer is 0, the state in which the screen is drawn.
s32 loadingSceneState() {
  const cGameSys* game = sInfoMan::env().mpGameSys;
  return game ? game->getSceneState() : 0;
}

// The lowest byte becomes the first component and the top byte is dropped, so the 0xFF in
// kLoadingFill has no effect: opacity comes from alpha alone.
uIdBase::Colour loadingColour(u32 rgb, s32 alpha) {
  return {u8(rgb), u8(rgb >> 8), u8(rgb >> 16), u8(std::clamp(alpha, 0, 255))};
}

}  // namespace

uIdNowLoading00::~uIdNowLoading00() = default;

// Either of the two flag bits is enough.
bool uIdNowLoading00::isShowMode() const {
  const cNoxMainState* main = cNoxMainState::get();
  return main && (main->mSystemFlag & kLoadingShowFlags);
}

const char* uIdNowLoading00::getSpriteName(u32 i) { return i < kSpriteNum ? kLoadingSprites[i] : nullptr; }

const char* uIdNowLoading00::getShowSpriteName(u32 i) {
  return i < std::size(kLoadingShowSprites) ? kLoadingShowSprites[i] : nullptr;
}

// An unknown language falls back to 0, but a known one without a text gives null: 9 returns the
// first line, 7 returns nothing.
const char* uIdNowLoading00::getCaption(s32 language, bool otherRegion) {
  if (language < 0 || language >= kLoadingLanguageNum) language = 0;
  if (language >= s32(std::size(kLoadingCaptions))) return nullptr;
  return otherRegion ? kLoadingCaptions[language].other : kLoadingCaptions[language].first;
}

// Type 7 with language 2 is clamped to 'd' and gives "etc\pad_d_g_360_NOMIP_BM". The 2 taken off
// the size covers the string's terminator and the step from count to last index.
void uIdNowLoading00::getPadPicturePath(s32 controlType, s32 language, char (&out)[kPadPicturePathBytes]) {
  const s32 type = std::clamp(controlType, 0, s32(std::size(kPadTypeLetters)) - 2);
  if (language < 0 || language >= kLoadingLanguageNum) language = 0;
  std::snprintf(out, sizeof(out), "etc\\pad_%c_%c_360_NOMIP_BM", kPadTypeLetters[type],
                kPadLanguageLetters[language]);
}

// Keeps the entry within 0 to kHistoryLast. With mPrev at -1 the first cross-fade has no outgoing
// entry to draw.
void uIdNowLoading00::setHistory(s32 n) {
  mPrev = -1;
  mHist = n > kHistoryLast - 1 ? kHistoryLast : std::max(n, 0);
}

void uIdNowLoading00::init() {
  buildLayout();
  if (sTransition* transition = sTransition::get()) transition->clearAll();
  if (cGameSys* game = sInfoMan::env().mpGameSys) game->setSceneState(0, true);
  if (sNoxCamera* camera = sNoxCamera::get()) {
    camera->updateViewLayout();
    camera->updateViewLayout();
  }
  // Chosen once here, so a language change shows in the caption text only after another init().
  mCaption = getCaption(loadingLanguage(), loadingOtherRegion());
}

// A tree without the loading layout shows the fill and the texts alone.
void uIdNowLoading00::buildLayout() {
  // The old sprite pointers are cleared before any early return, so a failed load leaves nulls,
  // which the update steps skip, and not nodes of the released layout.
  releaseLayout();
  mPadPicture = nullptr;
  std::fill(std::begin(mSprite), std::end(mSprite), nullptr);
  sResource* resources = sResource::get();
  sInfoMan* info = sInfoMan::get();
  if (!resources) return;
  const char* path = kLayoutPath;
  if (isShowMode())
    path = kShowLayoutPath;
  else if (info)
    path = info->makeLanguagePath(kLayoutPath);
  if (!loadLayout(kLayoutSlot, path, kRootPri, kLayoutOptional)) return;
  // The slot's own playback is stopped and paused because move() keeps the time in mFrame and
  // hands it to each sprite.
  if (sLayoutSpr* layouts = sLayoutSpr::get(); layouts && hasLayoutSlot()) {
    layouts->setSlotViewportMask(s32(kLayoutSlot), 1);
    layouts->applySlotFrame(1.0f, s32(kLayoutSlot));
    layouts->setSlotStop(true, s32(kLayoutSlot));
    layouts->setSlotPause(true, s32(kLayoutSlot));
  }
  if (isShowMode()) {
    // Works before mSprite is filled, since it looks its node up by name.
    loadPadPicture();
    for (u32 i = 0; i < std::size(kLoadingShowSprites); ++i) mSprite[i] = findNode(kLoadingShowSprites[i]);
    return;
  }
  for (u32 i = 0; i < kSpriteNum; ++i) mSprite[i] = findNode(kLoadingSprites[i]);
}

// Only while a game is being loaded, and only with the history shown: the
// picture tells the visitor the controls of the coming play.
void uIdNowLoading00::loadPadPicture() {
  sResource* resources = sResource::get();
  sInfoMan* info = sInfoMan::get();
  if (!resources || !info || !sInfoMan::env().mbInGame || !mShowHistory) return;
  cSprite* sprite = findNode(kPadPictureSprite);
  if (!sprite) return;
  char path[kPadPicturePathBytes];
  getPadPicturePath(info->getLiveSystemInfo().mLive.mControlScheme, loadingLanguage(), path);
  cResource* picture = resources->getPresentResource(&rTexture::DTI, path);
  // A missing picture is only reported; the sprite's texture is left as it was.
  if (!picture) {
    ZeMessageSink::report(ZeMessageSink::kOutputWarning, "uIdNowLoading00: controller picture \"%s\" is missing\n",
                          path);
    return;
  }
  mPadPicture = picture->castTo<rTexture>();
  sprite->setTexture(mPadPicture);
  // Released only after the sprite has been given the texture, so the picture is still held during
  // setTexture().
  picture->release();
}

void uIdNowLoading00::move() {
  mBusy = 1;
  const sFps* fps = sFps::get();
  // Without the frame timer a call counts as one frame at the base rate.
  const f32 seconds = fps ? fps->mDeltaSec : 1.0f / sFps::kBaseFps;
  const f32 frames = fps ? fps->mDeltaFrame : 1.0f;
  if (isShowMode()) {
    mWait += seconds;
    mFrame += frames;
    // Subtracting the cycle keeps the fraction past its end, so the loop does not jump. One
    // subtraction is enough while a step is shorter than the cycle.
    if (mFrame >= kShowFrameCycle) mFrame -= kShowFrameCycle;
    updateShow();
    return;
  }
  switch (mState) {
    case kStateWaiting:
      mWait += seconds;
      if (mWait >= mDelay) {
        // The surplus wait is dropped and the alpha first rises on the next call.
        mWait = 0;
        mState = kStateFadingIn;
      }
      break;
    case kStateFadingIn:
      mAlpha += seconds / kLoadingFadeInSeconds;
      if (mAlpha >= 1.0f) {
        mAlpha = 1.0f;
        mState = kStateShown;
      }
      // With a 3 second fade-in, the history and caption start 1.5 seconds into it.
      if (mShowHistory && mAlpha >= 0.5f) {
        stepCaption(seconds);
        stepHistory(seconds);
      }
      mBusy = 0;
      break;
    default:
      if (mShowHistory) {
        stepCaption(seconds);
        stepHistory(seconds);
      }
      break;
  }
  mFrame += frames;
  if (mFrame >= kFrameCycle) mFrame -= kFrameCycle;
  updateNormal();
}

// Alternates between a 2 second cross-fade and a 10 second hold, with mHistTime restarting for
// each. mbHistVisible is 0 during the whole cross-fade, even though the entry is already partly
// drawn. Half a second into a fade the new entry has alpha 50 and the old one 150.
void uIdNowLoading00::stepHistory(f32 seconds) {
  mHistTime += seconds;
  if (!mbHistVisible) {
    mHistAlpha = std::clamp(s32(mHistTime * 100.0f), 0, kLoadingAlphaMax);
    mPrevAlpha = std::max(kLoadingAlphaMax - mHistAlpha, 0);
    if (mHistTime < kLoadingCrossFadeSeconds) return;
    mHistAlpha = kLoadingAlphaMax;
    mPrevAlpha = 0;
    // Only a completed fade moves the stored entry on; a screen closed earlier leaves the stored
    // value alone, and the entry can come up again.
    mbHistVisible = 1;
    mHistTime = 0;
    // The next loading screen goes on from the entry after this one.
    if (cNoxMainState* main = cNoxMainState::get()) main->mNowLoadingHistory = mHist >= kHistoryLast ? 0 : mHist + 1;
    return;
  }
  if (mHistTime < kLoadingEntrySeconds) return;
  // The outgoing entry has to be saved before mHist moves on. After kHistoryLast the series
  // returns to 0.
  mPrev = mHist;
  mHist = mHist >= kHistoryLast ? 0 : mHist + 1;
  mHistAlpha = 0;
  mPrevAlpha = kLoadingAlphaMax;
  mHistTime = 0;
  mbHistVisible = 0;
}

// Runs once: 1 second in the alpha is 70, and from 2 seconds on it stays at 140.
void uIdNowLoading00::stepCaption(f32 seconds) {
  if (mCaptionTime >= kLoadingCaptionSeconds) return;
  mCaptionTime += seconds;
  mCaptionAlpha = mCaptionTime >= kLoadingCaptionSeconds ? kLoadingCaptionAlphaMax : s32(mCaptionTime * 70.0f);
}

void uIdNowLoading00::showSprite(u32 i, bool on) {
  if (cSprite* sprite = getSprite(i)) sprite->mIsDisp = on;
}

// Hides everything first, then turns on what this frame needs, so a nonzero scene state leaves the
// whole layout hidden.
void uIdNowLoading00::updateNormal() {
  for (u32 i = 0; i < kSpriteNum; ++i) showSprite(i, false);
  if (loadingSceneState() != 0) return;
  for (u32 i = kLoadingFirstAnimated; i <= kLoadingLastAnimated; ++i) {
    cSprite* sprite = getSprite(i);
    if (!sprite) continue;
    sprite->mIsDisp = true;
    // The sprite's own animation is off, so the frame set next is the one shown.
    sprite->mAnimate = 0;
    sprite->setFrame(mFrame);
    sprite->calcWorldMatrix();
  }
  const s32 language = loadingLanguage();
  if (mShowHistory && language >= s32(std::size(kLoadingCaptions))) {
    showSprite(loadingOtherRegion() ? kLoadingCaptionPictureOther : kLoadingCaptionPicture, true);
  } else if (mShowHistory && mCaption) {
    const s32 w = getTableTextWidth(kLoadingCaptionSize, kTagTable, mCaption);
    // Puts one sprite at each end of the centred caption: a width of 300 gives x 490 and 790.
    // draw() centres the text on its layout node instead, so a moved caption needs both places
    // changed.
    for (u32 i : {kLoadingCaptionLeft, kLoadingCaptionRight}) {
      cSprite* sprite = getSprite(i);
      if (!sprite) continue;
      const f32 x = f32(i == kLoadingCaptionLeft ? 640 - w / 2 : 640 + w / 2);
      sprite->setPos(ZeVector3(x, f32(kLoadingCaptionY), 0));
      sprite->mIsDisp = true;
      sprite->calcWorldMatrix();
    }
  }
  // Fades the layout only; the texts carry their own alphas.
  setRootAlpha(u8(std::clamp(mAlpha, 0.0f, 1.0f) * 255.0f));
}

void uIdNowLoading00::updateShow() {
  for (u32 i = 0; i < kSpriteNum; ++i) showSprite(i, false);
  if (loadingSceneState() != 0) return;
  const s32 language = loadingLanguage();
  // Languages 2 to 5 have a row of their own, 0 uses row 0, and 1 and everything from 6 up share
  // row 1.
  const s32 row = language == 0 ? 0 : language == 1 || language >= 6 ? 1 : language;
  const bool waited = mWait >= mDelay;
  // Each row begins with sprite 3, so that one shows alone until mDelay has passed and the other
  // four join it.
  for (u32 k = 0; k < (waited ? 5u : 1u); ++k) {
    cSprite* sprite = getSprite(u32(kLoadingShowLists[row][k]));
    if (!sprite) continue;
    sprite->mIsDisp = true;
    sprite->mAnimate = 0;
    sprite->setFrame(mFrame);
  }
}

void uIdNowLoading00::draw(cTrans* context) {
  uIdBase::draw(context);
  if (isShowMode() || loadingSceneState() != 0 || !mShowHistory) return;
  const uIdBase::Colour fill = loadingColour(kLoadingFill, 255);
  // Drawn after the base call, yet it ends up beneath the layout because the layer number decides
  // the order.
  drawRect(0, kLoadingFillTop, kLayoutWidth, kLayoutHeight - kLoadingFillTop + kLoadingFillBottom, &fill,
           kLoadingFillLayer);
  if (mHist >= 0 && mHistAlpha > 0) drawHistory(mHist, mHistAlpha);
  if (mCaption && mCaptionAlpha > 0) {
    const uIdBase::Colour grey = loadingColour(kLoadingCaptionGrey, mCaptionAlpha);
    const cSprite* at = findNode(kLoadingCaptionNode);
    // Without the node the caption falls back to the point 640, 200, and the text is then raised
    // by 14.
    const s32 x = at ? s32(at->mPos.x) : 640, y = at ? s32(at->mPos.y) : kLoadingCaptionY;
    drawTagText(kLoadingCaptionSize, x - getTableTextWidth(kLoadingCaptionSize, kTagTable, mCaption) / 2,
                y - kLoadingCaptionRaise, &grey, mCaption, kLoadingTextLayer);
  }
  if (mPrev >= 0 && mPrevAlpha >= 1) drawHistory(mPrev, mPrevAlpha);
}

// Title and text messages are each numbered in entry order, so both ranges must be consecutive up
// to kHistoryLast. Without the layout's nodes the title starts at the left edge and the text is
// aligned to the right one.
void uIdNowLoading00::drawHistory(s32 entry, s32 alpha) {
  const uIdBase::Colour grey = loadingColour(kLoadingTextGrey, alpha);
  const cSprite* title = findNode(kLoadingHistoryTitleNode);
  const cSprite* text = findNode(kLoadingHistoryTextNode);
  drawMessage(kLoadingTextSize, title ? s32(title->mPos.x) : 0, title ? s32(title->mPos.y) : 0, &grey,
              kHistoryTitle + entry, kLoadingTextLayer, -1);
  drawMessageRight(kLoadingTextSize, text ? s32(text->mPos.x) : kLayoutWidth, text ? s32(text->mPos.y) : 0, &grey,
                   kHistoryText + entry, kLoadingTextLayer, -1);
}
