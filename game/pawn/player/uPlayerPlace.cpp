// The player's placement: at once ("warp") or over time through the movement
// controller, the controller's turns, the resynchronisation after a position
// change from outside, and the sleep of the stage-collision adjuster that
// the cover and co-op actions hold while they place the player themselves.
#include <cmath>

#include "game/pawn/player/uPlayer.h"
#include "game/pawn/sub/cPosHokan.h"
#include "game/pawn/sub/cSub.h"

namespace plplace {

// A placement whose point leaves this range on any axis is not taken.
constexpr f32 kPosRange = 100000000.0f;

bool inRange(const ZeVector3& p) {
  for (s32 i = 0; i < 3; ++i)
    if (!(std::fabs(p[i]) < kPosRange)) return false;
  return true;
}

}  // namespace plplace

bool uPlayer::warpFacing(const ZeVector3& origin, f32 yaw, const ZeVector3& offset, bool useOffsetHeight,
                         bool updateMatrices, bool withChain) {
  ZeVector3 pos, angle;
  cSub::placeFacingBack(origin, yaw, offset, pos, angle);
  if (!useOffsetHeight) pos.y = mPos.y;
  if (plplace::inRange(pos)) mPos = pos;
  setAngle(angle);
  return syncWarpPosition(updateMatrices, withChain);
}

void uPlayer::getPlacePosFacing(const ZeVector3& origin, f32 yaw, f32 time, const ZeVector3& offset,
                                bool useOffsetHeight) {
  if (!mpPosHokan) return;
  ZeVector3 pos, angle;
  cSub::placeFacingBack(origin, yaw, offset, pos, angle);
  if (!useOffsetHeight) pos.y = mPos.y;
  // A goal out of range is no goal: the controller runs its time in place.
  if (!plplace::inRange(pos)) pos = mPos;
  const ZeVector3 startPos = mPos, startAngle = getAngle();
  mpPosHokan->setup(&startPos, &startAngle, &pos, &angle, time, true);
}

void uPlayer::aimControllerAt(const ZeVector3& point, f32 time) {
  if (!mpPosHokan) return;
  const ZeVector3 startPos = mPos, startAngle = getAngle();
  ZeVector3 angle = startAngle;
  angle.y = cSub::yawTo(mPos, point);
  mpPosHokan->setup(&startPos, &startAngle, &startPos, &angle, time, true);
}

u8 uPlayer::turnByController() {
  if (!mpPosHokan) return 0;
  ZeVector3 angle = getAngle();
  const u8 result = mpPosHokan->step(getTimerStep(), nullptr, &angle) ? 1 : 0;
  setAngle(angle);
  return result;
}

bool uPlayer::syncWarpPosition(bool updateMatrices, bool withChain) {
  if (updateMatrices) {
    updateLocalMatrix();
    updateWorldMatrix();
  }
  mScrAdj.setMove(mPos, true);
  for (History& h : mHistory) {
    h.mPos = mPos;
    h.mAngle = getAngle();
  }
  resetPartnerMove();
  if (withChain) resetChain();
  mSmoothFlag = 0;
  return true;
}

void uPlayer::setScrAdjSleep(s32 mode, const ZeVector3& position) {
  mScrAdjHoldMode = mode;
  mScrAdjHoldPos = position;
  mScrAdj.mbSleep = mode == 1;
}

void uPlayer::setScrAdjSleepTimed(s32 mode, f32 value) {
  mScrAdjSleepMode = mode;
  mScrAdjSleepValue = value;
  mScrAdj.mbSleep = mode == 1;
}
