// Full-screen fade unit: one rectangle over the screen in a colour whose
// alpha runs from opaque to clear (type 1, fade in) or from clear to opaque
// (type 2, fade out). The transition system makes and removes them.
#pragma once

#include "core/unit/cUnit.h"

class uFade : public cUnit {
  ZE_DTI_DECLARE(uFade)
public:
  enum Type : u32 { kTypeFadeIn = 1, kTypeFadeOut = 2 };
  static constexpr u32 kDefaultOtz = 32;
  static constexpr f32 kDefaultFrames = 60.0f;
  static constexpr u32 kViewMask = 0x83;  // views 0 and 1, and bit 7
  static constexpr s32 kDrawPriority = 32;
  static constexpr f32 kWidenUp = 5.0f;
  static constexpr f32 kWidenDown = 10.0f;
  static constexpr u32 kBatchMode = 2;

  uFade();
  uFade(u32 type, u32 otz, s32 frames, u32 colour) : uFade() { setFade(type, otz, frames, colour); }
  void registerProperties(ZePropertyList* list) override;

  // Starts the fade anew: type 1 from the colour opaque, type 2 from clear;
  // other types keep the colour as given.
  void setFade(u32 type, u32 otz, s32 frames, u32 colour);
  // One step of the alpha by the unit's delta time. A fade in that starts a
  // move with nothing left asks the transition system to remove it and is
  // clear; a fade out with nothing left is opaque and stays.
  void move() override;
  void draw(cTrans* context) override;
  virtual void reserved() {}

  u32 getAlpha() const { return mColor >> 24; }
  // The alpha the fade runs to: 0 for a fade in, 255 for a fade out, the
  // current one for any other type.
  u32 getGoal() const { return mType == kTypeFadeIn ? 0 : mType == kTypeFadeOut ? 255 : getAlpha(); }
  bool isRunning() const { return getAlpha() != getGoal(); }
  u32 getType() const { return mType; }
  u32 getColor() const { return mColor; }
  f32 getDuration() const { return mDuration; }
  f32 getRemaining() const { return mRemaining; }

  s32 mScreenSize[2] = {1280, 720};
  u32 mColor = 0;
  u32 mOtz = kDefaultOtz;
  f32 mDuration = kDefaultFrames;
  f32 mRemaining = kDefaultFrames;
  u32 mType = 0;

private:
  void setAlpha(u32 alpha) { mColor = (mColor & 0x00FFFFFFu) | (alpha & 0xFF) << 24; }
  void takeScreenSize();
};
