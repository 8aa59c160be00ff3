// The player's placement: at once ("warp") or over time through the movement
// controller (the timed moves and turns that actions start and then step),
// the resynchronisation after a position change from outside, the sleep of
// the stage-collision adjuster that the cover, item and co-op actions hold
// while they place the player themselves, the scenario area test, the
// partner request poll and the item actions' target.
#include <cmath>

#include "game/ai/cPlIntelNpcThink.h"
#include "game/flow/manager/sItem.h"
#include "game/flow/script/sScenario.h"
#include "game/pawn/item/uItem.h"
#include "game/pawn/player/uPlIntel.h"
#include "game/pawn/player/uPlayer.h"
#include "game/pawn/sub/cPosHokan.h"
#include "game/pawn/sub/cSub.h"

namespace plplace {

// A placement whose point leaves this range on any axis is not taken.
constexpr f32 kPosRange = 100000000.0f;
constexpr f32 kAreaLift = 50.0f;

bool inRange(const ZeVector3& p) {
  for (s32 i = 0; i < 3; ++i)
    if (!(std::fabs(p[i]) < kPosRange)) return false;
  return true;
}

// The controller from the player's position and angles to the goal over the
// time; a goal out of range is no goal: the controller runs its time in place.
void startController(uPlayer* player, ZeVector3 goalPos, const ZeVector3& goalAng, f32 time) {
  if (!player->mpPosHokan) return;
  if (!inRange(goalPos)) goalPos = player->mPos;
  const ZeVector3 pos = player->mPos, angle = player->getAngle();
  player->mpPosHokan->setup(&pos, &angle, &goalPos, &goalAng, time, true);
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
  ZeVector3 pos, angle;
  cSub::placeFacingBack(origin, yaw, offset, pos, angle);
  if (!useOffsetHeight) pos.y = mPos.y;
  plplace::startController(this, pos, angle, time);
}

void uPlayer::aimControllerAt(const ZeVector3& point, f32 time) {
  ZeVector3 angle = getAngle();
  angle.y = cSub::yawTo(mPos, point);
  plplace::startController(this, mPos, angle, time);
}

void uPlayer::moveToPointFacing(const ZeVector3& point, f32 yaw, f32 time) {
  ZeVector3 angle = getAngle();
  angle.y = yaw;
  plplace::startController(this, point, angle, time);
}

void uPlayer::turnControllerTo(f32 yaw, f32 time) {
  ZeVector3 angle = getAngle();
  angle.y = yaw;
  plplace::startController(this, mPos, angle, time);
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

bool uPlayer::isInScenarioArea() const {
  const sScenario* scenario = sScenario::get();
  const SCE_AH_LIST* list = scenario ? scenario->getAHList(0) : nullptr;
  if (!list) return false;
  const ZeVector3 point = mPos + ZeVector3(0.0f, plplace::kAreaLift, 0.0f);
  for (u32 n = 0; n < list->getEntryNum(); ++n)
    if (list->checkPoint(n, point, 0.0f)) return true;
  return false;
}

bool uPlayer::pollPartnerRequest() {
  const uPlIntel* intel = mpPlIntel.get();
  const cPlIntelNpcThink* think = intel ? intel->mpNpcThink : nullptr;
  if (!think) return false;
  if (!think->isBusy()) {
    mPartnerRequestKind = 0;
    mpPartnerRequestTarget = nullptr;
    mPartnerRequestState = kPartnerRequestIdle;
  }
  return think->isBusy();
}

uNoxModel* uPlayer::getItemActionTarget() const {
  sItem* items = sItem::get();
  return items ? items->findBySerial(mTargetItemSerial) : nullptr;
}
