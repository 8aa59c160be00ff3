// The thrown-bomb kind's record, defaults and fade.
#include "game/pawn/weapon/uWpBomb.h"

ZE_DTI_DEFINE_NOINSTANCE(uWpBomb, uWeapon, ZeDTI::kAbstract, 0)

uWpBomb::uWpBomb() {
  for (u32 view = 0; view < kFadeViewNum; ++view) {
    mFadeMode[view] = 1;
    mViewFade[view] = 1.0f;
  }
  mObjAdj.mbSleep = false;  // its push-out runs
}

void uWpBomb::updateViewFade() {
  for (f32& fade : mViewFade) fade = 1.0f;
}
