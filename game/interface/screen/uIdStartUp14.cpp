// The title plate of the start-up scene: it fades in when the campaign is
// chosen and, once hidden, holds a moment before it fades out.
#include "game/flow/system/sFps.h"
#include "game/interface/screen/uIdStartUp10.h"

namespace {

constexpr const char* kPlatePath = "id\\jpn\\menu\\top01\\model\\title_02";
constexpr u32 kPlateLightGroup = 0x1001;
// Group 0 carries the plate's alpha; these groups are kept dark.
constexpr u32 kPlateDarkGroups[] = {1, 2, 3, 5, 6, 8, 4, 24};
const ZeVector4 kPlateWhite{1.0f, 1.0f, 1.0f, 1.0f};

f32 countDown(f32& timer, f32 dt) {
  timer = timer - dt > 0 ? timer - dt : 0;
  return timer;
}

}  // namespace

void uIdStartUp14::loadHook() {
  loadModel(kPlatePath);
  mLightGroup = kPlateLightGroup;
}

void uIdStartUp14::init() {
  uIdStartUp10::init();
  if (!mShown) return;
  mRoutine = 2;
  mAlpha = 1.0f;
}

void uIdStartUp14::move() {
  const sFps* fps = sFps::get();
  stepRoutine(fps ? fps->mDeltaSec : 0.0f);
  setMaterialGroup(0, kPlateWhite, mAlpha);
  for (u32 group : kPlateDarkGroups) setMaterialGroup(group, kPlateWhite, 0.0f);
  uIdStartUp10::move();
}

void uIdStartUp14::stepRoutine(f32 dt) {
  switch (mRoutine) {
    case 0:
      mAlpha = 0;
      if (!mShown) break;
      mTimer = kFadeInSeconds;
      mRoutine = 1;
      break;
    case 1:
      mAlpha = 1.0f - countDown(mTimer, dt);
      if (mTimer <= 0) mRoutine = 2;
      break;
    case 2:
      mAlpha = 1.0f;
      if (mShown) break;
      mTimer = kHoldSeconds;
      mRoutine = 3;
      break;
    case 3:
      mAlpha = 1.0f;
      if (countDown(mTimer, dt) > 0) break;
      mTimer = kFadeOutSeconds;
      mRoutine = 4;
      break;
    case 4:
      mAlpha = countDown(mTimer, dt) * 2.0f;
      if (mTimer <= 0) mRoutine = 0;
      break;
    default:
      break;
  }
}
