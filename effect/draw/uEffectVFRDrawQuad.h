// The quad and point-chain draw types' own pieces, named for their tests:
// the point types' particle records, the pass every routine begins with (batch,
// group key, level-of-detail mask, textures, distance fade), the moving run
// of a trail and the knee of a cut run.
#pragma once

#include <algorithm>

#include "effect/particle/uEffectVFR.h"

namespace effectdraw {

// Particle block fields (offsets from the block's start).
constexpr u32 kBlockDrawFlags = 4, kBlockVertexWord = 12,
              kBlockFadeOffset = uEffectVFR::ParticleField::kDistanceFadeAt, kBlockPlainChainWord = 80,
              kBlockAnchor = 96, kBlockChainWord = 368, kBlockWidthRamp = 372, kBlockWidthKnee = 373;
// Draw flags of the block: the anchored quad writer, the moving run.
constexpr u32 kFlagAnchored = 0x10000, kFlagMovingRun = 0x20000;
// Fade sub-block flags: the occlusion record, the distance per particle.
constexpr u8 kFadeOcclusion = 0x2, kFadePerParticle = 0x4;
constexpr f32 kMovingRunLengthSq = 0.1f;
constexpr f32 kAngleSteps = 651.8986f;  // 4,096 a turn
constexpr u32 kFrameRectBytes = 8;
// The longest chain a particle block can name (the count is a byte).
constexpr u32 kChainSpreadMax = 256;

// The records of the point types, as the particle update keeps them.
// Types 1 and 19: value, width A, width B, frame per key; two colours per key.
using RibbonRecord = uEffectVFR::ChainWidthParticle;
// Types 3 and 21.
using ChainRecord = uEffectVFR::ChainParticle;
// Types 4 and 22.
using PlainChainRecord = uEffectVFR::PlainChainParticle;

// The slot the plain routines draw: the state before the last update step.
inline u32 drawnSlot(const uEffectVFR::ParticleHeader& p) { return (p.mKeySelect & 1) ^ 1; }

struct DrawPass {
  uEffectVFR* mpUnit = nullptr;
  uEffectVFR::Group* mpGroup = nullptr;
  sPrim::Context* mpBatch = nullptr;
  const u8* mpBlock = nullptr;
  const u8* mpFade = nullptr;  // the fade sub-block of a faded form
  ZeVector3 mEye{0, 0, 0};
  s32 mKey = 0;
  u32 mMask = 0;
  u32 mDrawFlags = 0;
  u16 mVertexWord = 0;
  f32 mT = 0.0f;
  f32 mGroupFade = 1.0f;
  // The owner's fade (a pawn's view fade; 1 for the standard routines): it
  // scales each particle's alpha, and for the distance-faded types the
  // distance fade first. The meshes skip on the distance fade alone and
  // scale their alpha by the product themselves.
  f32 mOwnerFade = 1.0f;
  bool mbMeshFade = false;
  bool mbLerp = false;
  // False when the group draws nothing.
  bool begin(uEffectVFR& unit, cTrans* context, uEffectVFR::Group& group, bool textured, bool lerp, bool faded);
  bool beginFade(const uEffectVFR::Group& group);
  f32 fadeAt(const ZeVector3& p, const ZeVector3& axis) const;
  bool skips(const uEffectVFR::ParticleHeader& p) const;
  // The particle's factor: the owner's fade, times its distance fade for
  // the distance-faded types (the distance fade alone for meshes); false
  // when it is skipped (a factor not above 0). Leaves the occlusion record
  // when the fade asks for one, only for a particle that is drawn.
  bool particleFade(u8* record, const ZeVector3& drawn, f32* out);
};

// The first segment (of `segments`) longer than the threshold and the next
// one that is not, or the last: the run is points first to end. `pointAt(i)`
// gives point i as a ZeVector3.
template <class PointAt>
bool findMovingRunBy(u32 segments, PointAt pointAt, u32* first, u32* end) {
  auto longer = [&pointAt](u32 i) { return (pointAt(i + 1) - pointAt(i)).lengthSq() > kMovingRunLengthSq; };
  u32 f = 0;
  while (f < segments && !longer(f)) ++f;
  if (f >= segments) return false;
  u32 e = f + 1;
  while (e < segments && longer(e)) ++e;
  *first = f;
  *end = e;
  return true;
}
bool findMovingRun(u32 segments, const QuadParam* vertices, u32* first, u32* end);
// A knee of a chain of n points on its run of `run` points.
u32 runKnee(u32 knee, u32 run, u32 n);
// Rows 0-2 of m times the rotation of the camera matrix c; row 3 kept (the
// camera facing of the oriented and model types).
inline void turnByCamera(ZeMatrix* m, const ZeMatrix& c) {
  for (int r = 0; r < 3; ++r) {
    const ZeVector4 v = m->m[r];
    m->m[r] = ZeVector4(v.x * c.m[0].x + v.y * c.m[1].x + v.z * c.m[2].x,
                        v.x * c.m[0].y + v.y * c.m[1].y + v.z * c.m[2].y,
                        v.x * c.m[0].z + v.y * c.m[1].z + v.z * c.m[2].z, 0.0f);
  }
}
// The model draw of one particle: the model primitive through the batch
// (sPrim::Context::drawModelPrimitive); the tests record the calls instead.
using ModelDraw = bool (*)(sPrim::Context* batch, const ZeMatrix& world, u32 primitive, u32 colour, u32 intensity,
                           const sPrim::Param& state, u32 pattern, f32 shaderWeight, const f32 uvOffset[2]);
extern ModelDraw gModelDraw;
// The reciprocal size of the first of the entry's textures 0-2 present;
// (0, 0) without one.
void textureScale(const uEffectVFR::Group& group, f32* su, f32* sv);
// Frame rectangle `frame` of the entry's animation sequence.
const s16* frameRectangle(const uEffectVFR::Group& group, u32 sequence, u32 frame);
// The families' walks; `owner` is the owner's fade, 1 for the standard
// routines; `ownerRoutine` marks the pawn-faded point routines, whose type
// 1 keeps the draw key's attributes on an interpolated moving run.
void drawSprites(uEffectVFR& unit, cTrans* context, uEffectVFR::Group& group, bool lerp, bool faded,
                 f32 owner = 1.0f);
void drawPoints(uEffectVFR& unit, cTrans* context, uEffectVFR::Group& group, void* viewRecord, u32 type, bool lerp,
                bool faded, f32 owner = 1.0f, bool ownerRoutine = false);
void drawOriented(uEffectVFR& unit, cTrans* context, uEffectVFR::Group& group, bool lerp, bool faded,
                  f32 owner = 1.0f);
void drawModels(uEffectVFR& unit, cTrans* context, uEffectVFR::Group& group, bool lerp, bool faded,
                f32 owner = 1.0f);
// The ribbon trails and the wave sheets; both need the work record.
void drawRibbons(uEffectVFR& unit, cTrans* context, uEffectVFR::Group& group, void* work, bool lerp, bool faded);
void drawSheets(uEffectVFR& unit, cTrans* context, uEffectVFR::Group& group, void* work, bool lerp, bool faded);
// The alpha of a mesh: trunc(alpha x fade x owner), the product taken once
// in double precision.
inline u32 fadeMeshAlpha(u32 argb, f32 fade, f32 owner) {
  const double a = double(argb >> 24) * double(fade) * double(owner);
  const s32 v = a > 0.0 ? s32(std::min(a, 255.0)) : 0;
  return (argb & 0x00FFFFFFu) | (u32(v) << 24);
}

}  // namespace effectdraw
