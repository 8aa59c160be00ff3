// Full-screen fade unit.
#include "game/view/uFade.h"

#include "game/flow/system/sTransition.h"

ZE_DTI_DEFINE(uFade, cUnit, 0, 0)

void uFade::setFade(s32 kind, f32 value, s32 frames, u32 colour) {
  mKind = kind;
  mColor = kind == kKindOpaque ? (colour | 0xFF000000u) : colour;
  mGoal = value;
  mFrames = frames;
  if (frames <= 0) {
    mValue = value;
    mLeft = 0;
    mStep = 0.0f;
    return;
  }
  mLeft = frames;
  mStep = (value - mValue) / f32(frames);
}

void uFade::move() {
  if (mLeft <= 0) {
    if (mKind == kKindOpaque)
      if (sTransition* transition = sTransition::get()) transition->releaseFade(this);
    return;
  }
  // The last frame takes the goal itself instead of adding a step, so rounding in the sum cannot
  // leave the value off target: 0 to 1 in 4 frames gives 0.25, 0.5, 0.75, then 1.
  if (--mLeft == 0) {
    mValue = mGoal;
    return;
  }
  mValue += mStep;
}
