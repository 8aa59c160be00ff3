// Weapon 0x11E: two poses cross-faded by the holder's stance.
#include <algorithm>

#include "game/pawn/player/uPlayer.h"
#include "game/pawn/weapon/uWp.h"

void uWp1e::moveActive() {
  uWeapon::moveActive();
  const uPlayer* player = getHolderPlayer();
  if (mbFrozen || !player) return;
  const f32 dt = getWeaponStep();
  const bool relaxed = !(player->mStatus & kStatusTense) || (player->mStatus & kStatusRelaxed);
  // Each state waits 0.1 s of the other stance before it turns; a settled
  // state moves the blend 6 a second toward its pose.
  const u32 settle = mState == 0 ? 1 : 0, turn = 1 - settle;
  if (relaxed == (mState == 0)) {
    mStepTimer[turn] = 0.0f;
    mStepTimer[settle] += dt;
    if (mStepTimer[settle] > kSettle) {
      mStepTimer[settle] = kSettle;
      mBlend = std::clamp(mBlend + (mState == 0 ? -kBlendRate : kBlendRate) * dt, 0.0f, 1.0f);
    }
  } else {
    mStepTimer[turn] += dt;
    if (mStepTimer[turn] > kSettle) {
      mStepTimer[settle] = 0.0f;
      mState = 1 - mState;
    }
  }
  mMotion[1].mBlend = mBlend;
  mMotion[2].mBlend = 1.0f - mBlend;
}
