// The partner think's orders: the leader's order mode (stay, go ahead,
// follow) with the stage's forcing bits, and the point a go-ahead order
// sends the partner to.
#include "game/ai/partner/cPlIntelNpcThink.h"

#include "game/flow/info/sInfoMan.h"
#include "game/pawn/player/uPlayer.h"
#include "game/pawn/sub/cSub.h"
#include "game/view/collision/sNoxCollision.h"

namespace npcthinkorder {
constexpr u32 kForceAhead = 0x1, kForceStay = 0x2;
constexpr u32 kB4 = 0x10;
constexpr f32 kNoLimit = 100000.0f;
constexpr s32 kStageLockedStay = 309;
}  // namespace npcthinkorder

using namespace npcthinkorder;

void cPlIntelNpcThink::setOrderMode(s32 mode) {
  uPlayer* owner = getOwner();
  if (!owner || !mpLeader.get() || !mpPlIntel || !mpPadEx) return;
  if (mode < 0 || mode > 2) return;
  bool forced = false;
  if ((mOrderFlags & kForceAhead) && mode != 1) {
    mode = 1;
    forced = true;
  }
  if ((mOrderFlags & kForceStay) && mode != 0) {
    if (liveStageNo() == kStageLockedStay) owner->requestNpcMessage(10, 9, 60, 44, 5.0f, u32(-1), 1.0f);
    mode = 0;
    forced = true;
  }
  if (sInfoMan* info = sInfoMan::get()) info->setGameInfoWord(mode);
  if (mode == 1 && !forced) owner->endHoldState(1, 0.0f);
  if (mThinkFlags & kFlagRequestBusy) return;
  owner->mPartnerRequestState = uPlayer::kPartnerRequestIdle;
  mFrameFlagsB |= kB4;
  mpTarget = nullptr;
  mpTargetOld = nullptr;
  resetMoveState();
  switch (mode) {
    case 0:
      startArrival(1);
      if (!forced) mbHoldEndRequest = 1;
      break;
    case 2:
      cancelArrival();
      if (!forced) mbHoldEndRequest = 1;
      break;
    default:
      prepareOrderPoint();
      break;
  }
}

void cPlIntelNpcThink::prepareOrderPoint() {
  uPlayer* owner = getOwner();
  const uPlayer* leader = mpLeader.get();
  if (!owner || !leader) return;
  mbStayCoolOnArrive = mbArrivePending = 0;
  mbStayEndOnArrive = 1;
  const ZeVector3 lead = posOf(leader), angles = anglesOf(leader);
  ZeVector3 ahead, point;
  cSub::transformPoint(ahead, ZeVector3(0, 0, mOrderPointDist), lead, angles);
  cSub::probeMovePoint(point, lead, ahead, false);
  // Never on top of the leader: twice its approach radius toward the owner.
  const f32 radius = 2.0f * kPlayerParam.mApproachRadius;
  if (cSub::isInCylinder(point, lead, radius, kNoLimit)) {
    cSub::transformPoint(ahead, ZeVector3(0, 0, radius), lead, ZeVector3(0, yawFromTo(lead, posOf(owner)), 0));
    cSub::probeMovePoint(point, lead, ahead, false);
  }
  adjustForStayOrder(point);
  if (sNoxCollision* stage = sNoxCollision::get()) {
    ZeVector3 hit;
    const ZeVector3 top = point + ZeVector3(0, mSpotDrop, 0);
    if (stage->checkGround(top, top, &hit, nullptr)) point = hit;
  }
  owner->setRequest(point, angles, 1, 0, mOrderMoveWeight);
}
