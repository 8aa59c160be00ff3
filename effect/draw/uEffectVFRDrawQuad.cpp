// Draw types 0 (screen-facing quads), 1 (ribbons), 3 and 4 (textured and
// untextured point chains) along the particle's own trail, 12 to 14 (the same
// along the generator's point-chain records), their distance-faded forms 18,
// 19, 21, 22, 25, 26, 27, and the interpolating routine of each: the
// calling order every routine shares, the trail's points and its moving run,
// the per-point colours, widths and texture coordinates, and the fade.
#include "effect/draw/uEffectVFRDrawQuad.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "effect/QuadParam.h"
#include "effect/draw/EffectDrawRecord.h"
#include "effect/particle/EffectChain.h"
#include "effect/particle/rEffectList.h"
#include "effect/resource/rEffectAnim.h"
#include "effect/system/sEffectVFR.h"
#include "render/resource/rTexture.h"
#include "render/trans/cTrans.h"

namespace effectdraw {

namespace {

using Group = uEffectVFR::Group;

// Copies the bytes out, so the offset need not be aligned for T. There is no bounds check: callers
// must know that the block reaches at + sizeof(T).
template <class T>
T field(const u8* block, u32 at) {
  T v;
  std::memcpy(&v, block + at, sizeof v);
  return v;
}

ZeVector3 lerp3(const ZeVector3& a, const ZeVector3& b, f32 t) { return a + (b - a) * t; }
f32 lerp1(f32 a, f32 b, f32 t) { return a + (b - a) * t; }

// The sprite values in their order: value, scale, angle, fourth value.
f32 key(const uEffectVFR::SpriteKey& k, u32 i) {
  // The index must be 0 to 3; drawSprites loops over it so that one blend expression serves all
  // four values.
  const f32 v[4] = {k.mValue, k.mSize, k.mAngle, k.mFourth};
  return v[i];
}

}  // namespace

// Takes the number of segments, one less than the number of points, and reads just the positions.
// On success, first and end are both point indices and the point at end belongs to the run.
bool findMovingRun(u32 segments, const QuadParam* v, u32* first, u32* end) {
  return findMovingRunBy(segments, [v](u32 i) { return ZeVector3(v[i].mPos[0], v[i].mPos[1], v[i].mPos[2]); }, first,
                         end);
}

// Rescales a knee given for the full n points to a shorter run, in whole points: knee 6 of 10
// points becomes 6 * 3 / 9 = 2 in a run of 4. The guards prevent a division by zero at n = 1 and
// an unsigned wrap at run = 0.
u32 runKnee(u32 knee, u32 run, u32 n) { return n > 1 && run > 0 ? knee * (run - 1) / (n - 1) : knee; }

// Finds the texture rectangle of one animation frame. The result points into the animation's own
// data, so it is not the caller's to free and is good for as long as that resource stays loaded.
// Null means the caller should skip the particle.
const s16* frameRectangle(const Group& group, u32 sequence, u32 frame) {
  const EffectList::EntryResources* r = group.mpResources;
  const rEffectAnim* anim = r && r->mpAnimOrModel ? dynamic_cast<const rEffectAnim*>(r->mpAnimOrModel) : nullptr;
  rEffectAnim::Sequence s;
  if (!anim || !anim->getSequence(sequence, &s)) return nullptr;
  // A frame outside its sequence draws the sequence's first cell; a cell
  // outside the data draws nothing.
  const u64 cell = frame < s.mFrameNum ? frame : 0;
  // Worked out in 64 bits, so a large offset or frame number cannot wrap round and pass the size
  // test below. An odd offset is refused because the data is read as 16-bit values.
  const u64 at = u64(s.mFrameOffset) + cell * kFrameRectBytes;
  if (at + kFrameRectBytes > anim->getDataSize() || at % 2) return nullptr;
  return reinterpret_cast<const s16*>(anim->getData() + at);
}

void textureScale(const Group& group, f32* su, f32* sv) {
  *su = *sv = 0.0f;
  // The first of the three slots that holds a texture decides the scale; empty slots and other
  // kinds of resource are passed over. If none fits, both factors remain 0.
  const EffectList::EntryResources* r = group.mpResources;
  for (u32 k = 0; r && k < 3; ++k)
    if (const rTexture* t = r->mpTexture[k] ? dynamic_cast<const rTexture*>(r->mpTexture[k]) : nullptr) {
      *su = t->mInvWidth, *sv = t->mInvHeight;
      return;
    }
}

// ---- The pass every routine begins with

bool DrawPass::begin(uEffectVFR& unit, cTrans* context, Group& group, bool textured, bool lerp, bool faded) {
  // Fills in the state shared by the whole group. The order matters: the block and eye must be set
  // before beginFade uses them, and the batch must exist before the depth key is computed. On
  // false the caller must draw nothing, as later fields may be unset.
  sPrim* prim = sPrim::get();
  if (!prim || !context || !context->mpState) return false;
  mpUnit = &unit;
  mpGroup = &group;
  mpBlock = group.mpParticleBlock;
  if (!mpBlock || group.mParticleRoom < uEffectVFR::ParticleField::kMinSize) return false;
  // Keeps the fraction of the rate: 2.25 gives 0.25. Plain routines get 0, so the expressions that
  // take mT stay at the drawn key.
  mT = lerp ? unit.mTimeInterpolationRate - std::floor(unit.mTimeInterpolationRate) : 0.0f;
  mbLerp = lerp;
  const cTrans::PassState& s = *context->mpState;
  mEye = ZeVector3(s.mViewI.m[3].x, s.mViewI.m[3].y, s.mViewI.m[3].z);
  // Decided before the batch is opened, so a group that will not be shown leaves no empty batch
  // behind.
  if (faded && !beginFade(group)) return false;
  mpBatch = prim->begin(context, group.mBlendKind, &unit);
  if (!mpBatch) return false;
  mKey = unit.calcGroupDepthKey(group, context, mpBatch);
  mMask = uEffectVFR::calcLodSkipMask(group, context);
  if (textured) unit.bindTextureSetPlain(group, mpBatch);
  // Fixed fields of the block, covered by the minimum size tested above.
  mVertexWord = field<u16>(mpBlock, kBlockVertexWord);
  mDrawFlags = field<u32>(mpBlock, kBlockDrawFlags);
  return true;
}

// Returns false only when the whole group must stay undrawn. A true result can still leave mpFade
// unset, which the rest of the pass reads as no distance fade.
bool DrawPass::beginFade(const Group& group) {
  const u32 offset = field<u16>(mpBlock, kBlockFadeOffset);
  // A faded form whose list gives no fade record (or one past the block)
  // draws as its base type.
  if (offset == 0 || u64(offset) + uEffectVFR::FadeField::kSize > group.mParticleRoom) return true;
  mpFade = mpBlock + offset;
  const u8 flags = mpFade[0];
  sEffectVFR* effects = sEffectVFR::get();
  // A fade that depends on occlusion needs the effect system and its occlusion pass; without
  // either, the group is left out instead of being drawn unoccluded.
  if ((flags & kFadeOcclusion) && (!effects || !effects->getOcclusionParticleTrans())) return false;
  // Without the per-particle flag, one fade is measured from the group's own position and reused
  // for all its particles. With it, particleFade measures from where each one is drawn.
  if (!(flags & kFadePerParticle)) {
    const ZeVector4& t = group.mMatrix.m[3];
    mGroupFade = fadeAt(ZeVector3(t.x, t.y, t.z), group.mWorldVector[group.mFlags & Group::kWorldVectorSlot ? 0 : 1]);
  }
  return true;
}

// Passes on the distance and the direction from the point to the eye. The distance is taken before
// the vector is scaled to length 1, and a vector that is almost zero is left as it is to avoid
// dividing by zero.
f32 DrawPass::fadeAt(const ZeVector3& p, const ZeVector3& axis) const {
  ZeVector3 u = mEye - p;
  const f32 d = u.length();
  if (d >= kTinyLength) u *= 1.0f / d;
  return uEffectVFR::calcDistanceFade(axis, mpFade, d, u);
}

// Thins out a group by pool index, so the same particles stay hidden while the mask is unchanged.
// Mask 0 draws all, mask 1 drops the odd indices, and mask 3 keeps one in four: 0, 4, 8 and so on.
bool DrawPass::skips(const uEffectVFR::ParticleHeader& p) const { return (p.mPoolIndex & mMask & 3) != 0; }

// Gives one particle's fade, or false if it must be skipped. Call it before writing the particle's
// vertices, because it may also set the batch's occlusion state. Without a fade record the result
// is the owner's fade and the particle is kept, even at 0.
bool DrawPass::particleFade(u8* record, const ZeVector3& drawn, f32* out) {
  *out = mOwnerFade;
  if (!mpFade) return true;
  f32 f = mGroupFade;
  if (mpFade[0] & kFadePerParticle) {
    // The direction block is an optional part of the record. An offset of 0 or a block reaching
    // past the record means there is no axis to measure against, so the particle is skipped.
    const u32 at = mpGroup->mBlockOffset[1];
    if (at == 0 || u64(at) + sizeof(uEffectVFR::DirectionBlock) > mpGroup->mRecordSize) return false;
    const auto* dir = reinterpret_cast<const uEffectVFR::DirectionBlock*>(record + at);
    const u32 s = drawnSlot(*reinterpret_cast<uEffectVFR::ParticleHeader*>(record));
    // The drawn slot comes first and the other is the blend target, matching the slots a and b of
    // the draw routines. Plain routines use the drawn axis unblended.
    const ZeVector3& a = s ? dir->mWorld1 : dir->mWorld0;
    const ZeVector3& b = s ? dir->mWorld0 : dir->mWorld1;
    f = fadeAt(drawn, mbLerp ? lerp3(a, b, mT) : a);
  }
  // The sprites, points and quads skip on the product, the meshes on the
  // distance fade alone.
  if (!mbMeshFade) f *= mOwnerFade;
  // Tested before the occlusion record is taken, so a fully faded particle uses none. Example: a
  // distance fade of 0.5 under an owner's fade of 0.5 gives 0.25 for a sprite, while a mesh gets
  // 0.5.
  if (f <= 0.0f) return false;
  if (mpFade[0] & kFadeOcclusion) {
    // Storage for the record comes from the batch, and the state keeps a pointer to it, so each
    // particle needs its own. If none is left, the particle is skipped so that it does not use its
    // predecessor's position.
    auto* occlusion = static_cast<ZeVector4*>(uEffectVFR::takeDrawRecord(mpBatch));
    if (!occlusion) return false;
    *occlusion = ZeVector4(drawn.x, drawn.y, drawn.z, field<f32>(mpFade, uEffectVFR::FadeField::kOcclusion));
    mpBatch->mState.mpOcclusion = occlusion;
  }
  *out = f;
  return true;
}

// ---- Type 0 and 18

void drawSprites(uEffectVFR& unit, cTrans* context, Group& group, bool lerp, bool faded, f32 owner) {
  DrawPass pass;
  pass.mOwnerFade = owner;
  if (!pass.begin(unit, context, group, true, lerp, faded)) return;
  const bool anchored = pass.mDrawFlags & kFlagAnchored;
  // Two 32-bit values that lie next to each other in the block. They are read once per group and
  // reach a writer only in the anchored form.
  const s32 anchor[2] = {field<s32>(pass.mpBlock, kBlockAnchor), field<s32>(pass.mpBlock, kBlockAnchor + 4)};
  for (auto* h = group.mpLiveHead; h; h = h->mpNext) {
    if (pass.skips(*h) || group.mRecordSize < sizeof(uEffectVFR::SpriteParticle)) continue;
    auto& p = *static_cast<uEffectVFR::SpriteParticle*>(h);
    // The slot a is the one drawn now; b is the other of the two and is the target when blending.
    const u32 a = drawnSlot(*h), b = a ^ 1;
    const ZeVector3 position = lerp ? lerp3(p.mPos[a], p.mPos[b], pass.mT) : p.mPos[a];
    f32 fade = 1.0f;
    if (!pass.particleFade(reinterpret_cast<u8*>(h), position, &fade)) continue;
    // The other key's frame is passed before the drawn one, the reverse of the blends around it.
    // Swapping the two would make the frame run from the wrong key.
    const u32 frame = uEffectVFR::calcPatternFrame(p.mCounter.mFlags, p.mCounter.mCount, p.mCounter.mLast,
                                                   p.mFrame[b], p.mFrame[a], pass.mT);
    const s16* rect = frameRectangle(group, p.mCounter.mSequence, frame);
    if (!rect) continue;
    u32 colour = p.mColour[a];
    if (lerp) uEffectVFR::lerpColor(&colour, p.mColour[a], p.mColour[b], pass.mT);
    if (fade != 1.0f) colour = fadeAlpha(colour, fade);
    f32 k[4];
    for (u32 i = 0; i < 4; ++i) k[i] = lerp ? lerp1(key(p.mKey[a], i), key(p.mKey[b], i), pass.mT) : key(p.mKey[a], i);
    // Both are cut to whole numbers: the value in steps of 1/256, the angle in steps of 1 /
    // kAngleSteps of its unit.
    const s32 value = truncInt(k[0] * 256.0f), angle = truncInt(k[2] * kAngleSteps);
    if (anchored)
      uEffectVFR::writeVertsType0Alt(pass.mpBatch, position, anchor, h->mPattern, rect, colour, value, k[1], k[3],
                                     p.mDrawState, angle, s16(pass.mVertexWord), pass.mKey);
    else
      uEffectVFR::writeVertsType0(pass.mpBatch, rect, position, h->mPattern, colour, value, k[1], k[3],
                                  p.mDrawState, angle, s16(pass.mVertexWord), pass.mKey);
  }
}

// ---- The point types

// The run of a moving trail: from its first long segment to the next short
// one, moved to the front; 0 when the trail never moved.
u32 trimToMovingRun(QuadParam* work, u32 n) {
  // Expects n of at least 2, which drawPoints has checked. With first = 2 and end = 5, points 2 to
  // 5 move to places 0 to 3 and the result is 4.
  u32 first = 0, end = 0;
  if (!findMovingRun(n - 1, work, &first, &end)) return 0;
  if (first > 0)
    for (u32 i = first; i <= end; ++i) std::memcpy(work[i - first].mPos, work[i].mPos, sizeof(work[i].mPos));
  return end - first + 1;
}

// Loads the points a particle carries in its own record: n points for slot 0, then n for slot 1.
// With n = 8, slot 1 starts at index 8. Returns the number of usable points, or 0 if the record
// has no trail or is too short for both slots.
u32 loadTrail(const DrawPass& pass, uEffectVFR::ParticleHeader& h, QuadParam* work, u32 n) {
  const Group& group = *pass.mpGroup;
  const u32 at = group.mBlockOffset[0];
  if (at == 0 || u64(at) + 2ull * n * sizeof(ZeVector4) > group.mRecordSize) return 0;
  const auto& head = static_cast<const uEffectVFR::ParticleRecord&>(h);
  const auto* trail = reinterpret_cast<const ZeVector4*>(reinterpret_cast<const u8*>(&h) + at);
  const u32 a = drawnSlot(h), b = a ^ 1;
  for (u32 i = 0; i < n; ++i) {
    const ZeVector4& pa = trail[a * n + i];
    // Trail points are stored relative to the particle, so each is added to the position of the
    // same slot. Blending comes after that, which keeps a key's offsets with the position they
    // belong to.
    ZeVector3 p = head.mPos[a] + ZeVector3(pa.x, pa.y, pa.z);
    if (pass.mbLerp) {
      const ZeVector4& pb = trail[b * n + i];
      p = lerp3(p, head.mPos[b] + ZeVector3(pb.x, pb.y, pb.z), pass.mT);
    }
    work[i].mPos[0] = p.x, work[i].mPos[1] = p.y, work[i].mPos[2] = p.z;
  }
  return pass.mDrawFlags & kFlagMovingRun ? trimToMovingRun(work, n) : n;
}

// Types 12-14: the n absolute points of the chain of the particle's pool
// slot, in either form unblended; 0 when the slot has no chain of n points.
u32 loadChain(const DrawPass& pass, const uEffectVFR::ParticleHeader& h, QuadParam* work, u32 n) {
  const Group& group = *pass.mpGroup;
  // The pool index picks the chain, so it must lie within the group's capacity before it is used
  // as an index.
  if (!group.mpChainRecords || h.mPoolIndex >= group.mCapacity) return 0;
  const EffectChain::Record& record = group.mpChainRecords[h.mPoolIndex];
  // A chain longer than n is accepted and its first n points are used; a shorter one is refused as
  // a whole.
  if (!record.mpPoints || record.mPointNum < n) return 0;
  for (u32 i = 0; i < n; ++i) {
    const ZeVector4& p = record.mpPoints[i];
    work[i].mPos[0] = p.x, work[i].mPos[1] = p.y, work[i].mPos[2] = p.z;
  }
  return n;
}

// Colours a run from colourA toward colourB. The chain word holds the gradient kind in bits 16-19,
// the shaping in 20-23 and the knee in the top byte. Kind 0 paints all points in colourA.
void setColours(QuadParam* work, u32 run, u32 n, u32 chainWord, u32 colourA, u32 colourB, f32 fade) {
  const u32 kind = (chainWord >> 16) & 0xF, shaping = (chainWord >> 20) & 0xF;
  const u32 knee = runKnee(chainWord >> 24, run, n);
  for (u32 i = 0; i < run; ++i) {
    u32 c = colourA;
    // The weight is measured over the run actually drawn, run - 1 segments long, so a trimmed
    // trail still goes through the whole gradient.
    if (kind != 0) uEffectVFR::lerpColor(&c, colourA, colourB, uEffectVFR::calcGradientWeight(i, run - 1, shaping, kind, knee));
    work[i].mColour = fade != 1.0f ? fadeAlpha(c, fade) : c;
  }
}

void drawPoints(uEffectVFR& unit, cTrans* context, Group& group, void* viewRecord, u32 type, bool lerp,
                bool faded, f32 owner, bool ownerRoutine) {
  // The chains of types 13 and 14 are not drawn yet.
  if (type == 13 || type == 14 || !viewRecord) return;
  DrawPass pass;
  pass.mOwnerFade = owner;
  if (!pass.begin(unit, context, group, type != 4, lerp, faded)) return;
  const u32 chainWord = field<u32>(pass.mpBlock, uEffectVFR::getChainWordAt(type));
  // The point count is the second byte of the chain word, so at most 255: a word with 0x0A00 in
  // its low half gives 10.
  const u32 n = (chainWord >> 8) & 0xFF;
  // One point makes no segment, and the shared work buffer must hold all n points, since the
  // loaders write that many before any trimming.
  if (n < 2 || u64(n) * sizeof(QuadParam) > unit.mDrawScratchSize) return;
  auto* work = static_cast<QuadParam*>(viewRecord);
  f32 su = 0, sv = 0;
  if (type == 3) textureScale(group, &su, &sv);
  // Ramp and knee for the width sit in their own bytes, apart from the colour gradient in the
  // chain word, so a ribbon can taper and change colour at different places.
  const u8 widthRamp = pass.mpBlock[kBlockWidthRamp], widthKnee = pass.mpBlock[kBlockWidthKnee];
  // Each family of types has its own record layout. The size chosen here is compared with the
  // group's record size before any cast to that layout.
  const u32 needed = type == 1 || type == 12 ? sizeof(RibbonRecord)
                     : type == 3              ? sizeof(ChainRecord)
                                              : sizeof(PlainChainRecord);
  // The pawn-faded ribbon keeps the draw key's colours, widths and frame on
  // an interpolated moving run (its distance-faded form blends them).
  const bool keyAttributes = ownerRoutine && type == 1 && !faded && lerp && (pass.mDrawFlags & kFlagMovingRun);
  const bool blendAttributes = lerp && !keyAttributes;
  // Two fractions are kept apart: t moves the points, attributeT the look. When the key's own
  // attributes are kept, attributeT is 0 while the points still move by t.
  const f32 t = pass.mT, attributeT = blendAttributes ? t : 0.0f;
  for (auto* h = group.mpLiveHead; h; h = h->mpNext) {
    if (pass.skips(*h) || group.mRecordSize < needed) continue;
    // The work buffer is refilled for each particle. Both loaders return 0 when there is nothing
    // to draw, and a trail that was cut needs two points to be worth writing.
    const u32 run = type == 12 ? loadChain(pass, *h, work, n) : loadTrail(pass, *h, work, n);
    if (run < 2) continue;
    const u32 a = drawnSlot(*h), b = a ^ 1;
    const auto& head = static_cast<const uEffectVFR::ParticleRecord&>(*h);
    f32 fade = 1.0f;
    // The fade is measured at the particle's own position, not along its points, so the whole
    // strip gets a single fade.
    if (!pass.particleFade(reinterpret_cast<u8*>(h), lerp ? lerp3(head.mPos[a], head.mPos[b], t) : head.mPos[a],
                           &fade))
      continue;
    // Type 12 fades in its writer: the points keep their own alphas.
    const f32 pointFade = type == 12 && !pass.mpFade ? 1.0f : fade;
    auto blend = [&](f32 x, f32 y) { return blendAttributes ? lerp1(x, y, t) : x; };
    auto colour = [&](u32 x, u32 y) {
      if (blendAttributes) uEffectVFR::lerpColor(&x, x, y, t);
      return x;
    };
    if (type == 1 || type == 12) {
      auto& p = *static_cast<RibbonRecord*>(h);
      const s16 value = s16(truncInt(blend(p.mValues[a][0], p.mValues[b][0]) * 256.0f));
      const f32 widthA = blend(p.mValues[a][1], p.mValues[b][1]), widthB = blend(p.mValues[a][2], p.mValues[b][2]);
      setColours(work, run, n, chainWord, colour(p.mColour[a][0], p.mColour[b][0]),
                 colour(p.mColour[a][1], p.mColour[b][1]), pointFade);
      // The low half of the ramp byte is the kind and the high half the shaping. The knee is
      // scaled to the run just as for the colours.
      const u32 kind = widthRamp & 0xF, knee = runKnee(widthKnee, run, n);
      for (u32 i = 0; i < run; ++i) {
        const f32 w = kind ? uEffectVFR::calcGradientWeight(i, run - 1, widthRamp >> 4, kind, knee) : 0.0f;
        // Weight 0 gives widthA and weight 1 gives widthB: widths 2 and 6 at weight 0.25 give 3.
        // Kind 0 keeps widthA all along.
        work[i].mSize = (1.0f - w) * widthA + w * widthB;
        work[i].mValue = u16(value);
      }
      // Uses attributeT and not t, so the frame follows the same choice as the colours and widths.
      const u32 frame = uEffectVFR::calcPatternFrame(p.mCounter.mFlags, p.mCounter.mCount, p.mCounter.mLast,
                                                     p.mValues[b][3], p.mValues[a][3], attributeT);
      const s16* rect = frameRectangle(group, p.mCounter.mSequence, frame);
      if (!rect) continue;
      if (type == 12 && ownerRoutine)
        uEffectVFR::writeVertsType1Faded(pass.mpBatch, work, run, h->mPattern, rect, p.mDrawState, pass.mVertexWord,
                                         pass.mKey, owner);
      else
        uEffectVFR::writeVertsType1(pass.mpBatch, work, run, h->mPattern, rect, p.mDrawState, pass.mVertexWord,
                                    pass.mKey);
    } else if (type == 3) {
      auto& p = *static_cast<ChainRecord*>(h);
      const s16 value = s16(truncInt(blend(p.mValue[a], p.mValue[b]) * 256.0f));
      setColours(work, run, n, chainWord, colour(p.mColour[a][0], p.mColour[b][0]),
                 colour(p.mColour[a][1], p.mColour[b][1]), fade);
      for (u32 i = 0; i < run; ++i) work[i].mValue = u16(value);
      const u32 frame = uEffectVFR::calcPatternFrame(p.mCounter.mFlags, p.mCounter.mCount, p.mCounter.mLast,
                                                     p.mFrameValue[b], p.mFrameValue[a], t);
      const s16* rect = frameRectangle(group, p.mCounter.mSequence, frame);
      if (!rect) continue;
      // A cut run keeps the coordinates of the first points of the whole
      // chain's spread: spread over n, written into the run's m points.
      QuadParam spread[kChainSpreadMax];
      // The spread array has a fixed size, so longer chains fill it only up to that limit. Points
      // beyond it repeat the last coordinates, which is why the index below is held at m - 1.
      const u32 m = std::min(n, kChainSpreadMax);
      uEffectVFR::writeStripTexCoords(rect, p.mCounter.mFlags, spread, m, su, sv);
      // A run of 4 from a chain of 10 takes coordinates 0 to 3 of the ten, so it shows the start
      // of the texture rectangle and is not stretched over all of it.
      for (u32 i = 0; i < run; ++i) {
        work[i].mU = spread[std::min(i, m - 1)].mU;
        work[i].mV = spread[std::min(i, m - 1)].mV;
      }
      uEffectVFR::writeVertsType3(pass.mpBatch, work, run, h->mPattern, p.mDrawState, pass.mVertexWord, pass.mKey);
    } else {
      // The untextured chain looks up no frame and passes no pattern, so unlike the other types it
      // cannot be skipped for a missing rectangle.
      auto& p = *static_cast<PlainChainRecord*>(h);
      const s16 value = s16(truncInt(blend(p.mValue[a], p.mValue[b]) * 256.0f));
      setColours(work, run, n, chainWord, colour(p.mColour[a][0], p.mColour[b][0]),
                 colour(p.mColour[a][1], p.mColour[b][1]), fade);
      for (u32 i = 0; i < run; ++i) work[i].mValue = u16(value);
      uEffectVFR::writeVertsType4(pass.mKey, pass.mpBatch, work, run, p.mDrawState, pass.mVertexWord);
    }
  }
}

}  // namespace effectdraw

using effectdraw::drawPoints;
using effectdraw::drawSprites;

// Sprites need no point list, so the work buffer is ignored here, whereas the point types below
// hand it on.
void uEffectVFR::drawType0(cTrans* c, Group& g, void*) { drawSprites(*this, c, g, false, false); }
void uEffectVFR::drawType0Lerp(cTrans* c, Group& g, void*) { drawSprites(*this, c, g, true, false); }
void uEffectVFR::drawType18(cTrans* c, Group& g, void*) { drawSprites(*this, c, g, false, true); }
void uEffectVFR::drawType18Lerp(cTrans* c, Group& g, void*) { drawSprites(*this, c, g, true, true); }
// The buffer w becomes the work array of drawPoints and must be non-null, or nothing is drawn. Its
// size is checked against mDrawScratchSize.
void uEffectVFR::drawType1(cTrans* c, Group& g, void* w) { drawPoints(*this, c, g, w, 1, false, false); }
void uEffectVFR::drawType1Lerp(cTrans* c, Group& g, void* w) { drawPoints(*this, c, g, w, 1, true, false); }
void uEffectVFR::drawType3(cTrans* c, Group& g, void* w) { drawPoints(*this, c, g, w, 3, false, false); }
void uEffectVFR::drawType3Lerp(cTrans* c, Group& g, void* w) { drawPoints(*this, c, g, w, 3, true, false); }
void uEffectVFR::drawType4(cTrans* c, Group& g, void* w) { drawPoints(*this, c, g, w, 4, false, false); }
void uEffectVFR::drawType4Lerp(cTrans* c, Group& g, void* w) { drawPoints(*this, c, g, w, 4, true, false); }
void uEffectVFR::drawType12(cTrans* c, Group& g, void* w) { drawPoints(*this, c, g, w, 12, false, false); }
// Blending changes the colours, widths, value and frame of type 12, while its chain points are
// used as they stand.
void uEffectVFR::drawType12Lerp(cTrans* c, Group& g, void* w) { drawPoints(*this, c, g, w, 12, true, false); }
void uEffectVFR::drawType13(cTrans* c, Group& g, void* w) { drawPoints(*this, c, g, w, 13, false, false); }
void uEffectVFR::drawType13Lerp(cTrans* c, Group& g, void* w) { drawPoints(*this, c, g, w, 13, true, false); }
void uEffectVFR::drawType14(cTrans* c, Group& g, void* w) { drawPoints(*this, c, g, w, 14, false, false); }
void uEffectVFR::drawType14Lerp(cTrans* c, Group& g, void* w) { drawPoints(*this, c, g, w, 14, true, false); }
// The faded forms pass the number of their base type, here 1 for 19, because drawPoints picks
// record layout and writer by that number and learns of the fade from the last argument.
void uEffectVFR::drawType19(cTrans* c, Group& g, void* w) { drawPoints(*this, c, g, w, 1, false, true); }
void uEffectVFR::drawType19Lerp(cTrans* c, Group& g, void* w) { drawPoints(*this, c, g, w, 1, true, true); }
// Type 21 is type 3 with the fade, so it still needs the texture scale and spread that drawPoints
// prepares for type 3.
void uEffectVFR::drawType21(cTrans* c, Group& g, void* w) { drawPoints(*this, c, g, w, 3, false, true); }
void uEffectVFR::drawType21Lerp(cTrans* c, Group& g, void* w) { drawPoints(*this, c, g, w, 3, true, true); }
// Type 22 passes 4, which also keeps begin() from binding a texture set.
void uEffectVFR::drawType22(cTrans* c, Group& g, void* w) { drawPoints(*this, c, g, w, 4, false, true); }
void uEffectVFR::drawType22Lerp(cTrans* c, Group& g, void* w) { drawPoints(*this, c, g, w, 4, true, true); }
// Type 25 passes 12 and so reads its points from the chain records; the fade is still measured at
// the particle's position.
void uEffectVFR::drawType25(cTrans* c, Group& g, void* w) { drawPoints(*this, c, g, w, 12, false, true); }
void uEffectVFR::drawType25Lerp(cTrans* c, Group& g, void* w) { drawPoints(*this, c, g, w, 12, true, true); }
void uEffectVFR::drawType26(cTrans* c, Group& g, void* w) { drawPoints(*this, c, g, w, 13, false, true); }
void uEffectVFR::drawType26Lerp(cTrans* c, Group& g, void* w) { drawPoints(*this, c, g, w, 13, true, true); }
void uEffectVFR::drawType27(cTrans* c, Group& g, void* w) { drawPoints(*this, c, g, w, 14, false, true); }
void uEffectVFR::drawType27Lerp(cTrans* c, Group& g, void* w) { drawPoints(*this, c, g, w, 14, true, true); }
