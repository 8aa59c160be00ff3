// Frame-rate system.
#include "game/flow/system/sFps.h"

#include "core/app/sMain.h"
#include "core/object/ZePropertyList.h"

// Once per frame move() turns the main system's frame delta into seconds at its current rate,
// after the constructor's reset() has set that rate to the base.
ZE_DTI_DEFINE(sFps, cSystem, 0, 0)

sFps* sFps::spInstance = nullptr;

sFps::sFps() {
  spInstance = this;
  reset();
}

sFps::~sFps() {
  if (spInstance == this) spInstance = nullptr;
}

void sFps::reset() {
  if (sMain* main = sMain::get()) main->mFps = kBaseFps;
  mTimeSpeed = 1.0f;
}

void sFps::registerProperties(ZePropertyList* list) {
  list->addMarker(this, ZeProperty::kGroup, "Fps");
  list->addMember(this, "mDeltaSecOrg", ZeProperty::kF32, &mDeltaSecOrg);
  list->addMember(this, "mDeltaSec", ZeProperty::kF32, &mDeltaSec);
  list->addMember(this, "mTimeSpeed", ZeProperty::kF32, &mTimeSpeed);
  list->addMember(this, "mStopTimer", ZeProperty::kF32, &mStopTimer);
  list->addMarker(this, ZeProperty::kGroupEnd, "");
}

void sFps::move() {
  const sMain* main = sMain::get();
  const f32 delta = main ? main->mDeltaTime : 1.0f;
  // Also catches a NaN delta, which no comparison passes.
  mDeltaFrame = delta > kMinDeltaFrame ? delta : kMinDeltaFrame;
  // A missing main system or a rate not above zero falls back to 30, so the division has a
  // positive divisor: a delta of 1 gives 1/30 second.
  const f32 fps = main && main->mFps > 0.0f ? main->mFps : kBaseFps;
  const f32 seconds = mDeltaFrame / fps;
  mDeltaSecOrg = seconds;
  mDeltaSec = seconds;
  // The last subtraction may leave the timer slightly below zero.
  if (mStopTimer > 0.0f) mStopTimer -= seconds;
}
