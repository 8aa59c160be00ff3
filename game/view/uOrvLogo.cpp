// A logo screen of the title flow.
#include "game/view/uOrvLogo.h"

#include "core/app/sMain.h"

// Turns elapsed frames into seconds and drives the logo's opacity from them; once the fade-out
// ends, the done byte stops every later step.
ZE_DTI_DEFINE(uOrvLogo, cUnit, 0, 0)

namespace {
constexpr f32 kOrvLogoHold = 2.0f;
constexpr f32 kOrvLogoHoldLong = 10.0f;  // kind 6
constexpr f32 kOrvLogoHoldKind7 = 3.0f;
constexpr f32 kOrvLogoDefaultFps = 30.0f;
}  // namespace

uOrvLogo::uOrvLogo(s32 kind) : mKind(kind >= 0 && kind < kKindNum ? kind : 0) {}

f32 uOrvLogo::holdSeconds(s32 kind) {
  if (kind == 6) return kOrvLogoHoldLong;
  if (kind == 7) return kOrvLogoHoldKind7;
  return kOrvLogoHold;
}

void uOrvLogo::move() {
  if (mbDone) return;
  const sMain* main = sMain::get();
  const f32 fps = main && main->mFps > 0.0f ? main->mFps : kOrvLogoDefaultFps;
  // The delta counts frames, so dividing by the frame rate gives seconds.
  mTime += mDeltaTime / fps;
  const f32 hold = holdSeconds(mKind);
  if (mTime < kFadeSeconds) {
    mAlpha = mTime / kFadeSeconds;
  } else if (mTime < kFadeSeconds + hold) {
    mAlpha = 1.0f;
  } else if (mTime < kFadeSeconds * 2.0f + hold) {
    // For kind 7 the fade-out runs from 3.5 to 4.0 seconds; at 3.75 this gives 0.5.
    mAlpha = 1.0f - (mTime - kFadeSeconds - hold) / kFadeSeconds;
  } else {
    mAlpha = 0.0f;
    mbDone = 1;
  }
}
