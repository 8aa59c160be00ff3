// The loading screen: after its delay it fades in the animated loading
// layout with a rotating series of history entries and a caption (in the show
// build, the show layout with the controller picture). The main system shows
// and hides it; the entry reached is kept there so that the next loading
// screen goes on with the series.
#pragma once

#include "game/interface/base/uIdBase.h"

class cSprite;
class rTexture;

class uIdNowLoading00 : public uIdBase {
  ZE_DTI_DECLARE(uIdNowLoading00)
public:
  static constexpr u32 kLayoutSlot = 53;
  static constexpr u32 kRootPri = 64;
  static constexpr u32 kSpriteNum = 86;
  static constexpr s32 kHistoryLast = 45;
  static constexpr s32 kHistoryTitle = 2012;
  static constexpr s32 kHistoryText = 2112;
  static constexpr f32 kFrameCycle = 600.0f;
  static constexpr f32 kShowFrameCycle = 119.0f;
  static constexpr const char* kLayoutPath = "id\\cockpit\\cp_load_360";
  static constexpr const char* kShowLayoutPath = "id\\jpn\\show_E3\\e3_load";
  static constexpr const char* kPadPictureSprite = "pic";
  static constexpr u32 kPadPicturePathBytes = 32;
  enum State : u8 { kStateWaiting = 0, kStateFadingIn = 1, kStateShown = 2 };

  // The delay is the seconds before the screen fades in (the main system's
  // loading speed).
  explicit uIdNowLoading00(f32 delay = 1.0f) : mDelay(delay) {}
  ~uIdNowLoading00() override;

  void init() override;
  void move() override;
  void draw(cTrans* context) override;

  // The first entry of the series: above 44 starts at 45, 0 or below at 0.
  void setHistory(s32 n);
  // The caption of a language (0-8, others as 0) and region; null for the
  // languages that show the caption picture instead.
  static const char* getCaption(s32 language, bool otherRegion);
  cSprite* getSprite(u32 i) const { return i < kSpriteNum ? mSprite[i] : nullptr; }
  // The name of the layout sprite the screen drives as sprite i; null past
  // the table (for the writers of its layout).
  static const char* getSpriteName(u32 i);
  // The same for the show layout's sprites.
  static const char* getShowSpriteName(u32 i);
  bool isShowMode() const;
  // The controller picture of a control type (0-3, above 3 as 3, below 0 as
  // 0) and language (0-8, others as 0), e.g. "etc\\pad_b_e_360_NOMIP_BM".
  static void getPadPicturePath(s32 controlType, s32 language, char (&out)[kPadPicturePathBytes]);

  // What the main system writes and reads while it shows the screen.
  u8 mControl = 0;
  u8 mStatus = 0;

  u8 mState = kStateWaiting;
  f32 mDelay;
  f32 mWait = 0;
  f32 mAlpha = 0;
  f32 mFrame = 0;
  u8 mBusy = 0;
  u8 mShowHistory = 1;
  s32 mHistAlpha = 0;
  s32 mPrevAlpha = 0;
  s32 mHist = 0;
  s32 mPrev = -1;
  f32 mHistTime = 0;
  u8 mbHistVisible = 0;
  s32 mCaptionAlpha = 0;
  f32 mCaptionTime = 0;
  const char* mCaption = nullptr;
  // The controller picture of the show layout, held by its "pic" sprite
  // (null without one); it lives as long as the layout.
  rTexture* mPadPicture = nullptr;

private:
  virtual void stepHistory(f32 seconds);
  virtual void stepCaption(f32 seconds);
  virtual void updateNormal();
  virtual void updateShow();
  void buildLayout();
  void loadPadPicture();
  void showSprite(u32 i, bool on);
  void drawHistory(s32 entry, s32 alpha);

  cSprite* mSprite[kSpriteNum] = {};
};
