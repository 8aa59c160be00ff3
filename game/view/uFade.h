// Full-screen fade unit: eases its value towards a goal over a number of
// frames and covers the screen in its colour at that strength. The
// transition system owns the units it makes.
#pragma once

#include "core/unit/cUnit.h"

class uFade : public cUnit {
  ZE_DTI_DECLARE(uFade)
public:
  // Kind 1 shows the colour opaque; kind 2 keeps the colour's own alpha.
  enum : s32 { kKindOpaque = 1, kKindAlpha = 2 };

  uFade() = default;
  uFade(s32 kind, f32 value, s32 frames, u32 colour) { setFade(kind, value, frames, colour); }

  // Aims at `value` over `frames` frames from the current value; 0 or fewer
  // frames reaches it at once.
  void setFade(s32 kind, f32 value, s32 frames, u32 colour);
  // A fade of the opaque kind that starts a move with no frames left is over:
  // it asks the transition system to let it go. The alpha kind holds its
  // value until it is removed.
  void move() override;

  f32 getValue() const { return mValue; }
  f32 getGoal() const { return mGoal; }
  s32 getKind() const { return mKind; }
  s32 getFrames() const { return mFrames; }
  u32 getColor() const { return mColor; }
  s32 getLeft() const { return mLeft; }

private:
  s32 mKind = kKindOpaque;
  f32 mValue = 0.0f;
  f32 mGoal = 0.0f;
  f32 mStep = 0.0f;
  s32 mFrames = 0;  // frames asked for by the last request
  s32 mLeft = 0;    // frames still to go
  u32 mColor = 0xFF000000u;
};
