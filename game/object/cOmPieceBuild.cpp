// The breaking objects' piece build.
#include "game/object/cOmPieceBuild.h"

#include <cmath>

#include "game/flow/physics/cHavok.h"
#include "game/flow/physics/rHkCollision.h"
#include "game/flow/physics/rHkRBInfoList.h"
#include "game/flow/physics/sHavok.h"
#include "game/net/cNetRecordObjModel.h"
#include "game/object/uObjModel.h"
#include "render/model/uModel.h"
#include "render/resource/rModel.h"
#include "resource/cResourceRef.h"

namespace ompieces {

// Swaps a breaking object's model, rebuilds its bodies, throws the pieces and times the end of the
// break. rebuild places the bodies at the unit's current model, so a swap has to come before it,
// and pushes act on the bodies that exist when they are called. stepBreakEnd keeps its state in
// the caller's step and timer and moves on by at most one step a call. Its answer in step 3 is
// taken afresh each time, and a step outside 1-3 does nothing.
bool stepBreakEnd(uObjModel& unit, u8* step, f32* timer, f32 cullSeconds, bool viewCull) {
  switch (*step) {
    case 1:
      if (*timer > 0.0f) return false;
      *timer = cullSeconds;
      if (viewCull) unit.mbViewCull = 1;
      unit.mFlags &= ~kBreakFlag;
      *step = 2;
      return false;
    case 2:
      if (*timer <= 0.0f) {
        *timer = 0.0f;
        *step = 3;
      }
      return false;
    case 3: return unit.mbOutOfView != 0;
    default: return false;
  }
}

void takeModel(uModel& unit, rModel* model, u32* count, cResourceRef* broken) {
  // The count rises on both paths: the call that finds 0 sets the unit's model, and each later one
  // hands its model to the same broken reference.
  if ((*count)++ == 0) unit.setModel(model, 1);
  else broken->set(model);
}

bool swapModel(uModel& unit, rModel* broken, bool keepJoint0) {
  if (!broken) return false;
  const ZeVector3 pos = unit.mPos, angles = unit.getAngle();
  const u32 flags = unit.mFlags;
  // The joint's values are copied because the pointer belongs to the old model; after setModel the
  // joint is looked up again and may not exist.
  uModel::Joint saved;
  const uModel::Joint* joint0 = unit.getJoint(0);
  const bool hasJoint0 = keepJoint0 && joint0;
  if (hasJoint0) {
    saved.mQuat = joint0->mQuat;
    saved.mTrans = joint0->mTrans;
    saved.mScale = joint0->mScale;
  }
  unit.setModel(broken, 1);
  // An out-of-range position is not put back; the unit then keeps whatever place it has after
  // setModel.
  if (cNetRecordObjModel::isInRange({pos.x, pos.y, pos.z})) unit.mPos = pos;
  unit.setAngle(angles);
  unit.mFlags = flags;
  if (uModel::Joint* joint = hasJoint0 ? unit.getJoint(0) : nullptr) {
    joint->mQuat = saved.mQuat;
    joint->mTrans = saved.mTrans;
    joint->mScale = saved.mScale;
  }
  // The matrices come last, local before world, so that they are built from the restored place and
  // joint.
  unit.updateLocalMatrix();
  unit.updateWorldMatrix();
  return true;
}

bool rebuild(cHavok& set, uCoord* unit, bool dynamic) {
  rHkCollision* collision = set.getCollision();
  if (!collision) return false;
  rHkRBInfoList* info = set.getRBInfoList();
  // The set is rebuilt from a resource it holds itself, so the extra references keep both
  // resources alive should the set let go of its own. They are released before the failure return
  // too.
  collision->addRef();
  if (info) info->addRef();
  const bool built = set.createFromResource(collision, set.getOwner(), false, false, false);
  if (built && info) set.applyRigidBodyInfo(info);
  if (info) info->release();
  collision->release();
  if (!built) return false;
  if (dynamic) {
    set.setMotionType(cHavok::kMotionDynamic);
    set.setQualityType(3);
    set.setBodyParam(10.0f);
  }
  if (unit) set.placeBodiesAtModel(unit, 2);
  return true;
}

ZeVector3 centreOf(const cHavok& set) {
  sHavok* havok = sHavok::get();
  // Leaving on 0 bodies also avoids the division by n below.
  const u32 n = set.getRigidBodyNum();
  if (!havok || n == 0) return {0, 0, 0};
  ZeVector3 sum(0, 0, 0);
  for (u32 i = 0; i < n; ++i) {
    ZeVector3 p(0, 0, 0);
    havok->getBodyPosition(&p, set.getRigidBody(i));
    sum = sum + p;
  }
  return sum * (1.0f / f32(n));
}

ZeVector3 apartDirection(const ZeVector3& body, const ZeVector3& centre, const ZeVector3& up) {
  const ZeVector3 d = body - centre;
  const f32 length = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
  // The negated test sends a NaN length along `up` as well. An offset of (3, 0, 4) has length 5
  // and gives (0.6, 0, 0.8).
  if (!(length >= 1e-6f)) return up;
  return d * (1.0f / length);
}

void pushApart(const cHavok& set, const ZeVector3& centre, f32 strength, const ZeVector3& up) {
  sHavok* havok = sHavok::get();
  if (!havok) return;
  for (u32 i = 0; i < set.getRigidBodyNum(); ++i) {
    const phys::Handle body = set.getRigidBody(i);
    // Starting from the centre means that a body whose position is not written gets a zero offset
    // and goes along `up`.
    ZeVector3 p = centre;
    havok->getBodyPosition(&p, body);
    havok->applyBodyImpulse(apartDirection(p, centre, up) * strength, body);
  }
}

void pushAlong(const cHavok& set, const ZeVector3& direction, f32 strength) {
  sHavok* havok = sHavok::get();
  if (!havok) return;
  // The direction is not normalised here, so its length scales the impulse: (0, 2, 0) with
  // strength 5 gives 10.
  for (u32 i = 0; i < set.getRigidBodyNum(); ++i) havok->applyBodyImpulse(direction * strength, set.getRigidBody(i));
}

}  // namespace ompieces
