// Draw type 8: the group's particles go to its batch of the GPU particle
// system as 32-byte records, written once a frame by whichever draw context
// claims the batch first; every context counts the same visible particles,
// fills its own view record (view plane, texture, pattern grid) and hands
// the batch on with that count.
#include <cmath>
#include <cstring>

#include "effect/draw/EffectDrawRecord.h"
#include "effect/draw/uEffectVFRDrawQuad.h"
#include "effect/particle/rEffectList.h"
#include "effect/resource/rEffectAnim.h"
#include "effect/system/sGpuParticle.h"
#include "render/resource/rTexture.h"
#include "render/trans/cTrans.h"

namespace {

using Group = uEffectVFR::Group;
using Gpu = uEffectVFR::GpuSpriteParticle;
using namespace effectdraw;

// The particle block's words of type 8: the render header's source bits,
// the pattern flags and the group's pattern sequence.
constexpr u32 kGpuHeaderWord = 16, kGpuPatternFlags = 80, kGpuSequence = 82;
constexpr u32 kSortClassFixed = 7;
constexpr u32 kKeyFixed = 0x2, kKeyClampNegative = 0x40, kKeyAtUnit = 0x100, kKeyShifted = 0x80000000u;
constexpr u32 kBlockFixedKey = 16, kBlockDepthShift = 20;

template <class T>
T field(const u8* p, u32 at) {
  T v;
  std::memcpy(&v, p + at, sizeof v);
  return v;
}

f32 mix(f32 a, f32 b, f32 t) { return a + (b - a) * t; }

}  // namespace

s32 uEffectVFR::calcGpuGroupDepthKey(const GpuParticleView& view, const Group& group, const cTrans* context) const {
  const u8* block = group.mpParticleBlock;
  if (view.mPass == kSortClassFixed) return kKeyMax;
  const u32 flags = block ? field<u32>(block, kBlockDrawFlags) : 0u;
  if (flags & kKeyFixed) return field<u16>(block, kBlockFixedKey);
  const ZeVector4& t = group.mMatrix.m[3];
  ZeVector3 p = flags & kKeyAtUnit ? mPos : ZeVector3(t.x, t.y, t.z);
  const cTrans::PassState* s = context ? context->mpState : nullptr;
  if ((flags & kKeyShifted) && s)
    p -= ZeVector3(s->mViewI.m[2].x, s->mViewI.m[2].y, s->mViewI.m[2].z) * field<f32>(block, kBlockDepthShift);
  const ZeVector4& z = view.mViewZ;
  const f32 d = (p.x * z.x + p.y * z.y + p.z * z.z + z.w) * (s ? s->mPersScale : 1.0f);
  if (!(d == d)) return -1;
  const s32 key = std::min(truncInt(d), kKeyComputedMax);
  return key < 0 && (flags & kKeyClampNegative) ? 0 : key;
}

u32 uEffectVFR::drawGpuBatch(cTrans* context, Group& group, bool lerp) {
  GpuParticleBatch* batch = group.mpGpuBatch;
  sGpuParticle* gpu = sGpuParticle::get();
  const u8* block = group.mpParticleBlock;
  if (!batch || !gpu || !context || !context->mpState || !block || group.mParticleRoom <= kGpuSequence) return 0;
  const u32 mask = calcLodSkipMask(group, context);
  // The first claim of the frame writes; a batch that received no run this
  // frame writes nothing and submits nothing: the records it would point at
  // belong to other batches.
  const bool write = batch->claimWrite();
  GpuParticleRecord* out = write ? batch->mpRecords : nullptr;
  if (write) ++batch->mFillCount;
  const f32 t = lerp ? mTimeInterpolationRate - std::floor(mTimeInterpolationRate) : 0.0f;
  u32 count = 0;
  for (ParticleHeader* h = group.mpLiveHead; h; h = h->mpNext) {
    if ((h->mPoolIndex & mask & 3) || group.mRecordSize < sizeof(Gpu)) continue;
    if (count >= batch->mCapacity) break;
    if (out) {
      const auto& p = *static_cast<const Gpu*>(h);
      const u32 k = drawnSlot(*h), o = k ^ 1;
      GpuParticleRecord& r = out[count];
      const ZeVector3 pos = lerp ? p.mPos[k] + (p.mPos[o] - p.mPos[k]) * t : p.mPos[k];
      r.mPos[0] = pos.x, r.mPos[1] = pos.y, r.mPos[2] = pos.z;
      u32 colour = p.mColour[k];
      if (lerp) lerpColor(&colour, p.mColour[k], p.mColour[o], t);
      putColour(reinterpret_cast<u8*>(&r.mColour), colour);
      const f32 size = lerp ? mix(p.mSize[k], p.mSize[o], t) : p.mSize[k];
      const f32 value = lerp ? mix(p.mValueKey[k], p.mValueKey[o], t) : p.mValueKey[k];
      r.mSize = u16(truncInt(size * 256.0f));
      r.mByte18 = 0;
      r.mCell = u8(calcPatternFrame(p.mCounter.mFlags, p.mCounter.mCount, p.mCounter.mLast, p.mFrame[o], p.mFrame[k],
                                    t));
      r.mRotation = u16(truncInt(value * 256.0f));
      r.mWord22 = 0;
      r.mWords[0] = r.mWords[1] = s16(-32767);  // 0x8001
      r.mWord28 = 0;
    }
    ++count;
  }
  if (!batch->mpRecords) count = 0;
  GpuParticleView* view = gpu->getViewRecord(context, batch, group.mBlendKind);
  if (!view) return 0;
  const EffectList::EntryResources* res = group.mpResources;
  view->mpTexture = res && res->mpTexture[0] ? dynamic_cast<rTexture*>(res->mpTexture[0]) : nullptr;
  const auto* anim = res && res->mpAnimOrModel ? dynamic_cast<const rEffectAnim*>(res->mpAnimOrModel) : nullptr;
  rEffectAnim::Sequence s;
  if (anim && anim->getSequence(block[kGpuSequence], &s)) {
    view->mU0 = s32(s.mOriginU), view->mV0 = s32(s.mOriginV);
    view->mCellsPerRow = s.mColumns, view->mCellNum = s.mGridFrames, view->mCellSize = s.mCellWidth;
  } else {
    view->mU0 = view->mV0 = 0;
    view->mCellsPerRow = view->mCellNum = view->mCellSize = 0;
  }
  const s32 key = calcGpuGroupDepthKey(*view, group, context);
  const u32 w = field<u32>(block, kGpuHeaderWord);
  u32 header[2] = {0, 0};
  packDrawState((w >> 20) & 0xF, group.mDrawFlags, header, (w >> 24) & 0xF, (w >> 16) & 0x7,
                field<u16>(block, kGpuPatternFlags));
  gpu->drawBatch(view, count, header, key);
  return count;
}

void uEffectVFR::drawType8(cTrans* c, Group& g, void*) { drawGpuBatch(c, g, false); }
void uEffectVFR::drawType8Lerp(cTrans* c, Group& g, void*) { drawGpuBatch(c, g, true); }
