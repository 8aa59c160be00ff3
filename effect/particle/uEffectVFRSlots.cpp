// The effect unit's call-outs of the particle code, as this class answers
// them: derived effect classes replace the wind, the collision query, the
// per-particle hook and the spawn value; the rest stay as here.
#include <cstring>

#include "effect/particle/uEffectVFR.h"
#include "effect/system/sEffectVFR.h"
#include "geometry/ZeGeomRecords.h"
#include "geometry/collision/sCollisionQuery.h"

void* uEffectVFR::updatePointsDefault(Group& group, u8* particle, u32 pointNum, u32 chainKind) {
  // The trail of point-chain kind 0, whatever the kind.
  if (!particle || pointNum == 0 || !group.mBlockOffset[0]) return particle;
  updateTrail(group, *reinterpret_cast<ParticleRecord*>(particle), pointNum);
  return particle;
}

u32 uEffectVFR::applyWind(Group& group, u8* moveData, ZeVector3& position) {
  if (!moveData || getWindKind(group) != 1) return 0;
  MoveDataHead head;
  std::memcpy(&head, moveData, sizeof head);
  position += group.mWind * head.mWeight;
  return 0;
}

u32 uEffectVFR::getWindKind(const Group& group) {
  if (!group.mpMotionBlock || group.mMotionRoom < 8) return 0;
  u32 word;
  std::memcpy(&word, group.mpMotionBlock + 4, sizeof word);
  return word & 0xF;
}

namespace {

// The effect system's particle filter, copied so that a query may change
// its copy; the defaults without an effect system.
sCollision::QueryInfo particleQuery() {
  const sEffectVFR* effects = sEffectVFR::get();
  return effects ? effects->mParticleQuery : sEffectVFR::particleQueryDefaults();
}

}  // namespace

uEffectVFR::HitInfo* uEffectVFR::testSegment(HitInfo* hit, u8* flags, const ZeSegment& segment,
                                             const u8* childParam) {
  sCollision* collision = sCollision::get();
  if (!collision || !hit) return nullptr;
  const sCollision::QueryInfo info = particleQuery();
  return collision->findSegment(segment, 0, hit, &info) ? hit : nullptr;
}

uEffectVFR::HitInfo* uEffectVFR::testSphereSweep(HitInfo* hit, u8* flags, const ZeVector3& from, const ZeVector3& to,
                                                 f32 radius, const u8* childParam) {
  sCollision* collision = sCollision::get();
  if (!collision || !hit) return nullptr;
  const sCollision::QueryInfo info = particleQuery();
  ZeVector3 end = to;
  return collision->castSphere(end, from, ZeSphere(ZeVector3(0, 0, 0), radius), hit, &info) ? hit : nullptr;
}

