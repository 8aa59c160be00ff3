// The game's stage collision probes.
#include "game/view/sNoxCollision.h"

#include <cmath>

#include "geometry/ZeGeomRecords.h"
#include "geometry/collision/sCollisionQuery.h"

ZE_DTI_DEFINE(sNoxCollision, sCollision, 0, 0)

u32 sNoxCollision::checkLineSimple(const ZeVector3& position, const ZeVector3& direction, LineHit* hit, cUnit*) {
  sCollision* system = sCollision::get();
  const f32 length = std::sqrt(direction.x * direction.x + direction.y * direction.y + direction.z * direction.z);
  // The negated comparison rejects a NaN length as well as a near-zero one.
  if (!system || !(length > 1e-6f)) return 0;
  const ZeVector3 up = direction * (1.0f / length);
  ZeSegment segment;
  // Only the direction's heading counts: (0, 2, 0) probes the same segment as (0, 1, 0), from
  // kLineAbove ahead of the position to kLineBelow behind it.
  segment.a = position + up * kLineAbove;
  segment.b = position - up * kLineBelow;
  HitInfo info;
  const u32 flags = system->findSegment(segment, 0, &info, &QueryInfo::kDefault);
  if (!flags || !hit) return flags;
  hit->mAttr = info.mpTriangle ? info.mpTriangle->mAttr : 0;
  hit->mPoint = info.mPoint;
  return flags;
}
