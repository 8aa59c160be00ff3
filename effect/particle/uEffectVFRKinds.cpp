// The kind-specific step of a frame: the per-frame chains of types 12-14,
// the trail heads of type 15 and the derived classes' type 16.
#include <algorithm>

#include "effect/particle/uEffectVFR.h"

void uEffectVFR::stepKinds() {
  // The game's effects (the unit-generator path) draw and drive nothing.
  if (mMode & kUnitGeneratorMode) return;
  for (Group& group : mGroups) {
    if (!(group.mState & kGroupInView)) continue;
    switch (group.mParticleType) {
      case 12: stepChainsType12(group); break;
      case 13: stepChainsType13(group); break;
      case 14: stepChainsType14(group); break;
      case 15: stepTrailHead(group); break;
      case 16: stepCustomType(group); break;
      default: break;
    }
  }
}

void uEffectVFR::stepTrailHead(Group& group) {
  if (!group.mpParticleBlock || group.mParticleRoom < RibbonField::kRoom || !group.mBlockOffset[0]) return;
  const u32 n = group.mpParticleBlock[RibbonField::kHistoryLength];
  if (n == 0) return;
  const f32 t = mTimeInterpolationRate;
  const bool carry = (group.mFlags & Group::kFollow) && mDeltaTimeRate > 1.0f;
  const u32 m = std::min<u32>(n, getStepCount());
  for (ParticleHeader* h = group.mpLiveHead; h; h = h->mpNext) {
    auto& p = *static_cast<RibbonParticle*>(static_cast<ParticleRecord*>(h));
    auto* a = reinterpret_cast<ZeVector4*>(reinterpret_cast<u8*>(&p) + group.mBlockOffset[0]);
    ZeVector4* b = a + n;
    const u32 k = p.mKeySelect & 1;
    const ZeVector4 a0 = a[0], b0 = b[0];
    const ZeVector3 headA = p.mEdge[k ^ 1][0] + (p.mEdge[k][0] - p.mEdge[k ^ 1][0]) * t;
    const ZeVector3 headB = p.mEdge[k ^ 1][1] + (p.mEdge[k][1] - p.mEdge[k ^ 1][1]) * t;
    a[0] = ZeVector4(headA.x, headA.y, headA.z, a0.w);
    b[0] = ZeVector4(headB.x, headB.y, headB.z, b0.w);
    if (!carry) continue;
    const ZeVector4 da(a[0].x - a0.x, a[0].y - a0.y, a[0].z - a0.z, 0.0f);
    const ZeVector4 db(b[0].x - b0.x, b[0].y - b0.y, b[0].z - b0.z, 0.0f);
    for (u32 i = 1; i < m; ++i) {
      a[i] = ZeVector4(a[i].x + da.x, a[i].y + da.y, a[i].z + da.z, a[i].w);
      b[i] = ZeVector4(b[i].x + db.x, b[i].y + db.y, b[i].z + db.z, b[i].w);
    }
  }
}
