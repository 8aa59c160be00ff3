// The saving notice of one side: an icon and a message whose letters appear
// one after another, faded in while the game writes its save data and out
// once the writer sets the done byte. The in-game area makes one per local
// user slot, tells it its side (mSlot) and whether a write will happen for
// it; without a write it goes unseen.
#pragma once

#include "game/interface/base/uIdBase.h"

class uIdSaving00 : public uIdBase {
  ZE_DTI_DECLARE(uIdSaving00)
public:
  static constexpr u32 kSlotBase = 71;
  static constexpr u32 kRootPri = 224;
  static constexpr const char* kLayoutPath = "id\\jpn\\cockpit\\cp_save_360";
  static constexpr s32 kMessageBase = 1718;
  static constexpr f32 kFadeTop = 0.1f;
  static constexpr f32 kLetterSeconds = 0.1f, kHoldSeconds = 1.0f;

  uIdSaving00() = default;

  void init() override;
  void move() override;
  void draw(cTrans* context) override;
  // The position index: side, plus 2 in split screen.
  s32 placeIndex() const { return (mSlot ? 1 : 0) + (mViewKind != 0 ? 2 : 0); }
  // One frame of the letters' reveal over a message of mLength letters: one
  // more every 0.1 s, all of them held 1 s, then again from none.
  void stepReveal(f32 dt);

  s32 mSlot = 0;  // the side: 0 left, 1 right (it also picks the icon node)
  u8 mWillWrite = 0;
  u8 mSystem = 0;  // the notice of no player: view 0, 40 higher
  s32 mVariant = 0;
  s32 mViewIndex = 0;
  s32 mViewKind = 0;
  s32 mLength = 0;
  s32 mShownLetters = 0;
  s32 mReveal = 0;  // 0 start, 1 revealing, 2 holding
  f32 mRevealTimer = 0;
  f32 mFade = 0;

private:
  void finish();
};
