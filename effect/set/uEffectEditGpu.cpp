// The renderers that hand their particles to other machinery: type 9
// writes point records into its GPU particle batch, which the batch's
// technique expands into turned, textured quads; type 10 picks its ring
// builder by the element's ring form.
#include <algorithm>
#include <limits>

#include "effect/draw/EffectDrawRecord.h"
#include "effect/particle/uEffectVFR.h"
#include "effect/resource/rEffectAnimation.h"
#include "effect/set/ParticleBodies.h"
#include "effect/set/RecordField.h"
#include "effect/set/uEffectEdit.h"
#include "effect/system/sGpuParticle.h"
#include "render/resource/rTexture.h"
#include "render/trans/cTrans.h"

using effectset::ElementWork;
using effectset::field;
using effectset::GpuParticleBody;
using effectset::Particle;

namespace {

constexpr s32 kGpuKeyFirstGroup = 0x7FFF;
constexpr s32 kGpuKeyComputedMax = 32766;
constexpr u32 kGpuFirstGroup = 7;

// The particle's current pattern number; 0 when its entry names none.
u32 patternNumberOf(const rEffectAnimation& animation, const effectset::PatternRecord& record) {
  // Entries are numbered across the animation, so the sequence's start is taken off to get the
  // index within it: start 12 and entry 15 give 3. An entry below the start must be refused first,
  // or the unsigned difference would wrap.
  const u32 start = animation.getSeqStart(record.mSequence);
  if (record.mEntry == effectset::PatternRecord::kNoPattern || start == ~0u || record.mEntry < start) return 0;
  const rEffectAnimation::SeqData* entry = animation.getSeqData(record.mSequence, record.mEntry - start);
  return entry ? entry->mPatNo : 0;
}

}  // namespace

// One key serves the whole batch, taken from the element's origin and not from its particles.
s32 uEffectEdit::calcGpuDepthKey(const GpuParticleView& view, const ElementWork& e) {
  // Group 7 wins over the fixed key, and here it does so in every view; calcDepthKey asks for view
  // 0 as well.
  if (view.mPass == kGpuFirstGroup) return kGpuKeyFirstGroup;
  const u32 drawFlags = field<u32>(e.mpParam, kParamDrawFlagsWord);
  if (drawFlags & kDrawFixedKey) return field<u16>(e.mpParam, kParamFixedDepthKey);
  const cTrans::PassState* state = view.mpContext ? view.mpContext->mpState : nullptr;
  const f32 scale = state ? state->mPersScale : 1.0f;
  const ZeVector4& z = view.mViewZ;
  const f32 d = (e.mOrigin[0] * z.x + e.mOrigin[1] * z.y + e.mOrigin[2] * z.z + z.w) * scale;
  // Only NaN differs from itself. It has to leave before the cast below, which is undefined for
  // it.
  if (d != d) return -1;
  if (d >= f32(kGpuKeyComputedMax)) return kGpuKeyComputedMax;
  // The lower bound keeps the cast within s32. The cut is toward zero: -0.5 becomes 0, while -3.7
  // becomes -3, or 0 with the clamp flag.
  const s32 key = d > -2147483648.0f ? s32(d) : std::numeric_limits<s32>::min();
  return key < 0 && (drawFlags & kDrawClampNegativeKey) ? 0 : key;
}

void uEffectEdit::drawGpuParticleBatch(cTrans* context, ElementWork* e, bool blend) {
  GpuParticleBatch* batch = e->mpGpuBatch;
  sGpuParticle* gpu = sGpuParticle::get();
  const rEffectSetData::ResourceLinks* links = e->mpLinks;
  // Exactly one texture group is required, because the view takes a single texture, the first of
  // that group.
  if (!batch || !gpu || !context || !links || links->mTextureGroupNum != 1) return;
  const auto* animation = dynamic_cast<const rEffectAnimation*>(links->mpPrimary);
  // A list number past the animation's lists draws nothing.
  const rEffectAnimation::PatternList* list =
      animation ? animation->getPatternList(field<u32>(e->mpParam, kParamGpuPatternList)) : nullptr;
  if (!list) return;
  // One draw context a frame writes; the others, and a batch without its
  // run this frame, only count.
  const bool write = batch->claimWrite();
  // A null out turns the loop below into a plain count.
  GpuParticleRecord* out = write ? batch->mpRecords : nullptr;
  const f32 t = blend ? mTimeInterpolationRate : 0.0f;
  u32 count = 0;
  // The count advances in the loop header, so the continue below still counts the particle. It
  // ends as the number of live particles, whether or not their records were written.
  for (Particle* p = e->mpLiveFirst; p; p = p->mpNext, ++count) {
    if (!out || count >= batch->mCapacity) continue;
    const auto& b = *p->block<GpuParticleBody>(effectset::kBodyAt);
    const u32 now = p->mBuffer & 1, last = now ^ 1;
    GpuParticleRecord& r = out[count];
    // Blends from the last state to the current one; with t = 0 in the plain draw this is exactly
    // the last state.
    for (u32 k = 0; k < 3; ++k) r.mPos[k] = p->mPos[last][k] + (p->mPos[now][k] - p->mPos[last][k]) * t;
    u32 colour = b.mColor[last];
    if (blend) uEffectVFR::lerpColor(&colour, b.mColor[last], b.mColor[now], t);
    effectdraw::putColour(reinterpret_cast<u8*>(&r.mColour), colour);
    const f32 size = b.mSize[last] + (b.mSize[now] - b.mSize[last]) * t;
    const f32 rotation = b.mValue[last] + (b.mValue[now] - b.mValue[last]) * t;
    // Size and rotation are stored with 8 fraction bits in 16-bit fields: size 2.5 becomes 640.
    r.mSize = u16(effectdraw::truncInt(size * 256.0f));
    r.mByte18 = 0;
    // Cells count from the list's first pattern: pattern 21 in a list starting at 16 is cell 5.
    r.mCell = u8(patternNumberOf(*animation, b.mPattern) - list->mFirstPattern);
    r.mRotation = u16(effectdraw::truncInt(rotation * 256.0f));
    r.mWord22 = 0;
    r.mWords[0] = r.mWords[1] = -32767;
    r.mWord28 = 0;
  }
  // Fetched even when this context wrote no records, since it still draws the batch with its own
  // view. Without a view nothing is drawn.
  GpuParticleView* view = gpu->getViewRecord(context, batch, e->mDrawGroup);
  if (!view) return;
  view->mpTexture = links->mpTextures ? dynamic_cast<rTexture*>(links->mpTextures[0]) : nullptr;
  view->mU0 = s32(list->mU0), view->mV0 = s32(list->mV0);
  view->mCellSize = list->mCellSize;
  view->mCellsPerRow = list->mColumns;
  view->mCellNum = list->mCellNum;
  // The element's blend and its draw flags, no pattern flags: the batch
  // draws every particle alike.
  u32 words[2];
  packDrawWords(*e, 0, words);
  // The depth key reads the pass, context and view axis from the view record, so it can only be
  // computed once that record exists.
  gpu->drawBatch(view, count, words, calcGpuDepthKey(*view, *e));
}

void uEffectEdit::drawGpuParticles(cTrans* context, ElementWork* e) { drawGpuParticleBatch(context, e, false); }
void uEffectEdit::drawGpuParticlesLerp(cTrans* context, ElementWork* e) { drawGpuParticleBatch(context, e, true); }

// Only the blend flag separates the two ring renderers; the form byte from the parameters goes to
// buildRings unchanged.
void uEffectEdit::drawRing(cTrans* context, ElementWork* e, u8* scratch) {
  buildRings(context, e, scratch, e->mpParam[kParamRingForm], false);
}

void uEffectEdit::drawRingLerp(cTrans* context, ElementWork* e, u8* scratch) {
  buildRings(context, e, scratch, e->mpParam[kParamRingForm], true);
}
