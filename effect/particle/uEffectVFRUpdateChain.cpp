// The ribbon's edges and its trail of edge pairs (particle type 15).
#include <cstring>

#include "effect/particle/EffectRecordBytes.h"
#include "effect/particle/uEffectVFR.h"

namespace {

using effectbytes::at;

using RF = uEffectVFR::RibbonField;
static_assert(sizeof(uEffectVFR::RibbonParticle) == 288, "type 15 fills its record");

// The two edge histories of the ribbon: A, then B, each `n` points.
ZeVector4* history(const uEffectVFR::Group& group, uEffectVFR::ParticleRecord& particle) {
  return reinterpret_cast<ZeVector4*>(reinterpret_cast<u8*>(&particle) + group.mBlockOffset[0]);
}
ZeVector4 point(const ZeVector3& p) { return ZeVector4(p.x, p.y, p.z, 0.0f); }
bool hasRibbonBlock(const uEffectVFR::Group& group) {
  return group.mpParticleBlock && group.mParticleRoom >= RF::kRoom;
}

}  // namespace

void uEffectVFR::calcRibbonEdges(Group& group, u32 stepBits, ParticleRecord& particle, u32 key,
                                 const ZeVector3& direction) {
  if (!hasRibbonBlock(group)) return;
  auto& p = static_cast<RibbonParticle&>(particle);
  const u32 codes = at<u32>(group.mpParticleBlock, RF::kCodes);
  const f32 split = at<f32>(group.mpParticleBlock, RF::kSplit);
  ZeMatrix m;
  calcParticleMatrixRef(&m, group, p.mSize[key], (codes >> 4) & 0xF,
                        ZeVector3(p.mAngle[key][0], p.mAngle[key][1], p.mAngle[key][2]), (codes >> 8) & 0xF, direction,
                        stepBits);
  ZeVector3 a;
  getAxisByCode(&a, codes & 0xF);
  const ZeVector3 axis(a.x * m.m[0].x + a.y * m.m[1].x + a.z * m.m[2].x, a.x * m.m[0].y + a.y * m.m[1].y + a.z * m.m[2].y,
                       a.x * m.m[0].z + a.y * m.m[1].z + a.z * m.m[2].z);
  const f32 width = p.mKeyRecord[key][1];
  p.mEdge[key][0] = p.mPos[key] + axis * ((1.0f - split) * width);
  p.mEdge[key][1] = p.mPos[key] - axis * (split * width);
}

u32 uEffectVFR::pushRibbonEdges(ParticleRecord& particle, Group& group, const ZeVector3& direction, u32 stepBits) {
  if (!hasRibbonBlock(group) || !group.mBlockOffset[0]) return particle.mSpare;
  if (mMode & kChainResetFlag) resetRibbonHistory(direction, particle, group, stepBits);
  auto& p = static_cast<RibbonParticle&>(particle);
  const u32 k = p.mKeySelect & 1;
  calcRibbonEdges(group, stepBits, particle, k, direction);
  if (group.mFlags & Group::kFollow) calcRibbonEdges(group, stepBits, particle, k ^ 1, direction);
  const u32 n = group.mpParticleBlock[RF::kHistoryLength];
  if (n == 0) return p.mSpare;
  ZeVector4* a = history(group, particle);
  ZeVector4* b = a + n;
  for (u32 i = n - 1; i > 0; --i) {
    a[i] = a[i - 1];
    b[i] = b[i - 1];
  }
  a[0] = point(p.mEdge[k][0]);
  b[0] = point(p.mEdge[k][1]);
  if (p.mSpare < n) ++p.mSpare;
  return p.mSpare;
}

void uEffectVFR::resetRibbonHistory(const ZeVector3& direction, ParticleRecord& particle, Group& group,
                                    u32 stepBits) {
  if (!hasRibbonBlock(group)) return;
  auto& p = static_cast<RibbonParticle&>(particle);
  calcRibbonEdges(group, stepBits, particle, 0, direction);
  p.mEdge[1][0] = p.mEdge[0][0];
  p.mEdge[1][1] = p.mEdge[0][1];
  const u32 n = group.mpParticleBlock[RF::kHistoryLength];
  if (group.mBlockOffset[0]) {
    ZeVector4* a = history(group, particle);
    for (u32 i = 0; i < n; ++i) {
      a[i] = point(p.mEdge[0][0]);
      a[n + i] = point(p.mEdge[0][1]);
    }
  }
  p.mSpare = 0;
}
