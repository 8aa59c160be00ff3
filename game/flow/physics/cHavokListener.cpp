// The contact listener: impact sounds and dust, slide and roll sounds of
// stage objects. Only body A's object is ever given a sound, and a sound
// still pending on an object is never replaced.
#include "game/flow/physics/cHavokListener.h"

#include <cmath>

#include "game/flow/physics/cHavok.h"
#include "game/flow/physics/sNoxHavok.h"
#include "game/object/uOmBreak.h"
#include "game/view/collision/sNoxCollision.h"
#include "game/view/effect/sNoxEffect.h"

namespace {

uObjModel* listenerObjectOf(phys::Handle body) {
  cUnit* owner = cHavok::getBodyOwner(body);
  return owner ? owner->castTo<uObjModel>() : nullptr;
}

bool listenerIsBroken(uObjModel* object) {
  uOmBreak* breakable = object ? object->castTo<uOmBreak>() : nullptr;
  return breakable && breakable->mbBroken;
}

ZeVector3 listenerVec(const phys::Vec3& v) { return ZeVector3(v.x, v.y, v.z); }
f32 listenerLength(const ZeVector3& v) { return std::sqrt(v.dot(v)); }

}  // namespace

void cHavokListener::contactAdded(const phys::ContactEvent& event) {
  ++mAddedCount;
  if (mpSystem->isSettling() || std::fabs(event.mApproachSpeed) <= mImpactSpeed) return;
  const ZeVector3 at = listenerVec(event.mPoint.mPosition);
  // Only the points the pair had before this one: of a step's new points the
  // first counts as the impact.
  for (u32 i = 0; i < event.mEarlierCount && i < event.mPointCount; ++i) {
    const ZeVector3 d = listenerVec(event.mpPoints[i].mPosition) - at;
    if (d.dot(d) < mMinPointDist2) return;
  }
  const ZeVector3 p = at * 100.0f;
  uObjModel* objectA = listenerObjectOf(event.mBodyA);
  if (!objectA) return;
  const bool effectAllowed = !listenerIsBroken(objectA);
  s32 effect;
  if (std::fabs(event.mApproachSpeed) > mHardImpactSpeed) {
    if (!objectA->hasPendingContact()) objectA->setHavokContactSelf(kSoundHardImpact);
    effect = kEffectHardImpact;
  } else {
    if (!objectA->hasPendingContact()) objectA->setHavokContactSelf(kSoundSoftImpact);
    effect = kEffectSoftImpact;
  }
  if (!effectAllowed || listenerObjectOf(event.mBodyB)) return;
  sNoxCollision::LineHit ground;
  sNoxCollision::checkLineSimple(p, ZeVector3(0, 1, 0), &ground, nullptr);
  sNoxEffect* effects = sNoxEffect::get();
  if (!effects) return;
  sNoxEffect::EffectKey key;  // a core effect
  key.mWord[sNoxEffect::EffectKey::kNo] = u32(effect);
  effects->spawnById(key, p, ZeVector3(0, 0, 1), u8(kEffectFlags), sNoxEffect::maskB(ground.mAttr));
}

void cHavokListener::contactProcess(const phys::ContactEvent& event) {
  ++mProcessCount;
  if (mpSystem->isSettling()) return;
  uObjModel* objectA = listenerObjectOf(event.mBodyA);
  if (!objectA) return;
  if (listenerIsBroken(objectA) && !objectA->castTo<uOmBldg>()) return;
  // The bodies as they moved when the points were found.
  const ZeVector3 linA = listenerVec(event.mLinearA), angA = listenerVec(event.mAngularA), comA = listenerVec(event.mCenterA);
  const ZeVector3 linB = listenerVec(event.mLinearB), angB = listenerVec(event.mAngularB), comB = listenerVec(event.mCenterB);
  for (u32 i = 0; i < event.mPointCount; ++i) {
    const ZeVector3 p = listenerVec(event.mpPoints[i].mPosition);
    const ZeVector3 n = listenerVec(event.mpPoints[i].mNormal);
    const ZeVector3 velocityA = linA + angA.cross(p - comA);
    const ZeVector3 velocityB = linB + angB.cross(p - comB);
    const ZeVector3 rel = velocityB - velocityA;
    const f32 w = rel.dot(n);
    const f32 t = listenerLength(rel - n * w);
    if (std::fabs(w) < mSlideNormalSpeed && t > mSlideSpeed) {
      if (!objectA->hasPendingContact()) objectA->setHavokContactSelf(kSoundSlide);
    } else if (listenerLength(rel) < mRollPointSpeed) {
      const ZeVector3 d = linB - linA;
      const f32 td = listenerLength(d - n * d.dot(n));
      if (td > mRollSpeed && !objectA->hasPendingContact()) objectA->setHavokContactSelf(kSoundRoll);
    }
  }
}
