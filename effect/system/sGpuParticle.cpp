/*
 * Keeps GPU-drawn particles in a ring of dynamic vertex buffers and draws each batch as a list of
 * points. createBatch reserves a run of records; beginFrame turns the ring, maps the front buffer
 * and has relay give the batches their runs; endFrame unmaps it and takes the runs away. In
 * between, a batch is filled, getViewRecord prepares its entry for one context, and drawBatch
 * records the draw or hands the particles to sPrim as emulation. Batches marked dead are deleted
 * only in relay, so their space counts as used until then.
 */
#include "effect/system/sGpuParticle.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "core/object/ZePropertyList.h"
#include "effect/particle/uEffectVFR.h"
#include "render/device/sRender.h"
#include "render/prim/sPrim.h"
#include "render/resource/rTexture.h"
#include "render/shader/sShader.h"
#include "render/trans/cTransCommand.h"
#include "render/trans/cTransElement.h"

ZE_DTI_DEFINE(sGpuParticle, cSystem, 0, 0)

sGpuParticle* sGpuParticle::spInstance = nullptr;

// Position (three floats at 0), colour (four unsigned normalised bytes at
// 12) and the four 16-bit words at 16 (signed normalised: the geometry
// stage takes their bits back).
const u32 sGpuParticle::kVertexDeclWords[4] = {0x00008C00, 0x00034C30, 0x0003B840, 0};

namespace {

constexpr const char* kGpuTechnique = "tQdPrimGpuParticleBatch";
struct GpuParamName {
  const char* mpName;
  u8 mType;
};
// The order must match the indices used with mParamId (kInvViewportSize and so on), because the
// ids are stored by position in this table.
constexpr GpuParamName kGpuParamNames[sGpuParticle::kParamNameNum] = {
    {"InvViewportSize", sShader::kTypeVector}, {"InvTextureSize", sShader::kTypeVector},
    {"PatternSize", sShader::kTypeVector},     {"PatternRowNum", 2},
    {"PatternTotalNum", 2},                    {"QdPrimBaseLinearSampler", sShader::kTypeTexture},
    {"gQdPrimDepthBlend", sShader::kTypeBool}, {"ViewZ", sShader::kTypeVector},
    {"DepthBlend", sShader::kTypeVector},
};

constexpr u32 kBlendCodeMax = 10;  // zero .. saturated source alpha
constexpr u32 kBlendOpMax = 4;     // add .. max
constexpr u32 kDeadFlag = 1;
// The largest ring whose byte size a u32 holds.
constexpr u32 kCapacityMax = 0xFFFFFFFFu / sGpuParticle::kRecordBytes;

u32 renderFrame() { return sRender::get() ? sRender::get()->getFrame() : 0; }

}  // namespace

sGpuParticle::sGpuParticle(u32 capacity) {
  spInstance = this;
  setMultiThreaded(true);
  if (sShader* shader = sShader::get()) {
    for (u32 i = 0; i < kParamNameNum; ++i)
      mParamId[i] = shader->getParameterIdByName(kGpuParamNames[i].mpName, kGpuParamNames[i].mType, 1);
    mTechnique = shader->getTechniqueIdByName(kGpuTechnique);
  } else {
    std::fill(std::begin(mParamId), std::end(mParamId), cTrans::kParamMax);  // writes are refused
    mTechnique = sShader::kInvalidId;
  }
  mpVertexDecl = cTrans::VertexDecl::create(kVertexDeclWords);
  // The capacity is set only once the ring exists, since createBatch and relay measure against it.
  if (makeRing(capacity)) mBatchParticleNum = capacity;
}

sGpuParticle::~sGpuParticle() {
  // Marking every batch dead lets relay unlink and delete them all. Translation is then finished
  // before the buffers and the declaration it may be using are released.
  for (Batch* b = mpFirstBatch; b; b = b->mpNext) b->mFlags = kDeadFlag;
  mMapped = 0;
  relay();
  if (sRender* render = sRender::get()) render->finishTranslation();
  releaseRing();
  if (mpVertexDecl) mpVertexDecl->release();
  if (spInstance == this) spInstance = nullptr;
}

void sGpuParticle::registerProperties(ZePropertyList* list) {
  using P = ZeProperty;
  cSystem::registerProperties(list);
  list->addMarker(this, P::kPageBegin, "Performance Info", 6);
  list->addMember(this, "mBatchParticleNum", P::kU32, &mBatchParticleNum, 3);
  list->addMember(this, "mBatchParticleUse", P::kU32, &mBatchParticleUse, 3);
  list->addMember(this, "mParticleCount", P::kU32, &mParticleCount, 3);
  list->addMarker(this, P::kPageEnd, "", 2);
  list->addMember(this, "mActive", P::kBool, &mActive, 0);
  list->addMarker(this, P::kGroup, "Performance Preview", 6);
  list->addMember(this, "mForceReduction", P::kBool, &mForceReduction, 2);
  list->addMember(this, "mPrimEmulation", P::kBool, &mPrimEmulation, 2);
  list->addMarker(this, P::kGroupEnd, "", 2);
}

// ---- The ring

bool sGpuParticle::makeRing(u32 n) {
  // The upper bound keeps n * kRecordBytes from overflowing a u32. Past this check it is the whole
  // ring or nothing: a refused buffer releases those already made.
  if (n == 0 || n > kCapacityMax) return false;
  for (cTrans::VertexBuffer*& b : mRing.mpBuffer) {
    b = new cTrans::VertexBuffer(cTrans::Element::kFlagDynamic, n * kRecordBytes);
    if (!b) {
      releaseRing();
      return false;
    }
  }
  mRing.mBytes = n * kRecordBytes;
  mRing.mCapacity = n;
  return true;
}

// A buffer the render thread may still read this frame goes to the render
// system's deferred list (cTrans::Element::release).
void sGpuParticle::releaseRing() {
  for (cTrans::VertexBuffer*& b : mRing.mpBuffer) {
    if (b) {
      b->unlock();
      b->release();
    }
    b = nullptr;
  }
  mRing = BufferRing{};
}

// A front buffer that is missing or cannot be locked leaves mMapped at 0, and relay then hands out
// no runs for the frame.
bool sGpuParticle::mapFirst() {
  cTrans::VertexBuffer* first = mRing.mpBuffer[0];
  mRing.mpMapped = first ? first->lock(false) : nullptr;
  mMapped = mRing.mpMapped ? 1 : 0;
  if (mMapped) ++mMapCount;
  return mMapped != 0;
}

// Batches survive a change of capacity, but their old runs do not. Translation ends first, the
// ring is replaced, and a buffer that was mapped is mapped again so that relay can give out new
// runs in the same frame. Because relay also clears the fill and view counts, the records have to
// be written again. Zero is a valid request for no ring; a failed ring leaves capacity 0 and
// returns false.
bool sGpuParticle::setCapacity(u32 n) {
  if (sRender* render = sRender::get()) render->finishTranslation();
  const bool wasMapped = mMapped != 0;
  mMapped = 0;
  releaseRing();
  mBatchParticleNum = 0;
  if (n > 0) {
    if (!makeRing(n)) {
      relay();
      return false;
    }
    mBatchParticleNum = n;
    if (wasMapped) mapFirst();
  }
  relay();
  return true;
}

void sGpuParticle::beginFrame() {
  cTrans::VertexBuffer* first = mRing.mpBuffer[0];
  // The front buffer moves to the back, so new records do not overwrite those drawn last frame.
  // Buffers A, B, C become B, C, A.
  std::rotate(std::begin(mRing.mpBuffer), std::begin(mRing.mpBuffer) + 1, std::end(mRing.mpBuffer));
  if (first && !mRing.mpBuffer[0]) mRing.mpBuffer[0] = first;  // no ring of six: keep the one
  mapFirst();
  relay();
}

void sGpuParticle::endFrame() {
  if (mMapped && mRing.mpBuffer[0]) mRing.mpBuffer[0]->unlock();
  mMapped = 0;
  mRing.mpMapped = nullptr;
  // The runs point into memory that is no longer mapped: nobody may write
  // there until the next frame lays them out again.
  u32 sum = 0;
  for (Batch* b = mpFirstBatch; b; b = b->mpNext) {
    b->mpRecords = nullptr;
    b->mClaim.store(1, std::memory_order_relaxed);
    // A batch drawn in two views is counted twice, and the counts are those asked for, before
    // drawBatch limits them to the capacity.
    for (u32 count : b->mViewCount) sum += count;
  }
  mParticleCount = sum;
}

// ---- Batches

sGpuParticle::Batch* sGpuParticle::createBatch(u32 n) {
  cSystem::Lock guard = lock();
  // The sum must stay below the capacity, the same test as in relay. With 1000 records and 900 in
  // use, 99 more are granted and 100 refused. The sum is taken in 64 bits so that a huge n cannot
  // wrap.
  if (!mActive || u64(mBatchParticleUse) + n >= mBatchParticleNum) return nullptr;
  Batch* b = new (std::nothrow) Batch;
  if (!b) return nullptr;
  b->mCapacity = n;
  b->mpPrev = mpLastBatch;
  (mpLastBatch ? mpLastBatch->mpNext : mpFirstBatch) = b;
  mpLastBatch = b;
  // The use count covers every linked batch, dead ones included, so this offset lies at or past
  // the end of the runs already laid out.
  b->mOffset = mBatchParticleUse;
  if (mMapped) {
    b->mpRecords = static_cast<Record*>(mRing.mpMapped) + b->mOffset;
    b->mClaim.store(0, std::memory_order_relaxed);
  }
  mBatchParticleUse += n;
  return b;
}

// Offsets are packed again from 0, closing the gaps of deleted batches. This also clears the view
// and fill counts, so it has to come before the frame's filling and drawing.
void sGpuParticle::relay() {
  // One walk: the dead unlinked and deleted, every other laid out.
  Record* const mapped = mMapped ? static_cast<Record*>(mRing.mpMapped) : nullptr;
  u32 offset = 0;
  for (Batch* b = mpFirstBatch; b;) {
    Batch* next = b->mpNext;
    if (next) __builtin_prefetch(next);
    if (b->mFlags & kDeadFlag) {
      (b->mpPrev ? b->mpPrev->mpNext : mpFirstBatch) = b->mpNext;
      (b->mpNext ? b->mpNext->mpPrev : mpLastBatch) = b->mpPrev;
      mBatchParticleUse -= std::min(mBatchParticleUse, b->mCapacity);
      delete b;
    } else {
      std::memset(b->mViewCount, 0, sizeof b->mViewCount);
      b->mFillCount = 0;
      // A batch that does not fit is skipped without using space, and a smaller one behind it may
      // still get a run. With 1000 records and batches of 600, 500 and 300, the first starts at 0,
      // the second gets none and the third starts at 600.
      const bool fits = mapped && u64(offset) + b->mCapacity < mBatchParticleNum;
      b->mOffset = fits ? offset : 0;
      b->mpRecords = fits ? mapped + offset : nullptr;
      b->mClaim.store(fits ? 0 : 1, std::memory_order_relaxed);
      if (fits) offset += b->mCapacity;
    }
    b = next;
  }
}

sGpuParticle::ViewRecord* sGpuParticle::getViewRecord(cTrans* context, Batch* batch, u32 drawGroup) {
  if (!context || !batch) return nullptr;
  // Each context writes its own entry as long as the context numbers differ modulo kViewNum.
  ViewRecord& v = batch->mView[context->mContextNo % kViewNum];
  v.mpBatch = batch;
  v.mpContext = context;
  v.mPass = drawGroup;
  const cTrans::PassState* s = context->getState();
  // The negated third column of the view matrix: its dot product with (x, y, z, 1) is minus the
  // view-space z.
  v.mViewZ = s ? ZeVector4(-s->mView.m[0].z, -s->mView.m[1].z, -s->mView.m[2].z, -s->mView.m[3].z)
               : ZeVector4(0, 0, 0, 0);
  // The entry is reused, so an old texture must not linger. The cell fields are not touched here
  // and are the caller's to set.
  v.mpTexture = nullptr;
  return &v;
}

// ---- Drawing

u32 sGpuParticle::blendStateOf(u32 w) {
  // Source factor, target factor and operation are each stored plus one, in fields that do not
  // overlap. A valid result is therefore never 0, which is free to mean refusal. Word 0x5400 holds
  // source 4, target 5 and operation 0, and gives 0x2A20625.
  const u32 src = (w >> 8) & 15, dst = (w >> 12) & 15, op = (w >> 5) & 7;
  if (src > kBlendCodeMax || dst > kBlendCodeMax || op > kBlendOpMax) return 0;
  return (((dst + 1) * 8 + 0x151000) | (op + 1)) << 5 | (src + 1);
}

void sGpuParticle::setBlendState(cTrans* context, u32 drawWord) {
  cTrans::PassState* s = context ? context->getState() : nullptr;
  if (!s) return;
  u32 word = blendStateOf(drawWord);
  if (word == 0) {
    // Outside the factor and operation tables: source alpha, inverse
    // source alpha, add, so that no invalid value reaches the device.
    ++mBlendRefused;
    word = kBlendWord;
  }
  s->mBlendWord = word;
}

u32 sGpuParticle::drawBatch(ViewRecord* view, u32 count, const u32 drawWords[2], s32 key) {
  if (!view || !view->mpBatch || !view->mpContext || count == 0 || key < 0) return count;
  Batch* batch = view->mpBatch;
  // The entry's place in the batch's array tells which view to count for, so the view must come
  // from getViewRecord.
  batch->mViewCount[u32(view - batch->mView) % kViewNum] += count;
  // A batch without its run this frame counts, but nothing reads its records.
  if (!batch->mpRecords) return count;
  // The batch owns only mCapacity records; drawing more would run into its neighbour's. The caller
  // still gets the full count back.
  const u32 drawn = std::min(count, batch->mCapacity);
  const u32 words[2] = {drawWords ? drawWords[0] : 0u, drawWords ? drawWords[1] : 0u};
  if (mPrimEmulation) drawEmulated(*view, drawn, words, key);
  else drawGpu(*view, drawn, words, key);
  return count;
}

// The records are read here and now from mapped memory, so they must be filled before the call,
// whereas drawGpu only records where they lie.
void sGpuParticle::drawEmulated(const ViewRecord& view, u32 count, const u32 drawWords[2], s32 key) {
  sPrim* prim = sPrim::get();
  sPrim::Context* batch = prim ? prim->begin(view.mpContext, view.mPass, view.mpBatch) : nullptr;
  if (!batch) return;
  batch->mTextureSetNo = prim->registerTextureSet(view.mpTexture, nullptr, nullptr);
  const u32 total = std::max(view.mCellNum, 1u), perRow = std::max(view.mCellsPerRow, 1u);
  const s32 cell = s32(view.mCellSize);
  const Record* r = view.mpBatch->mpRecords;
  for (u32 i = 0; i < count; ++i, ++r) {
    // The cell number wraps at the pattern's size. With 8 cells of 64, 4 to a row and the origin
    // at 0, cell 13 becomes 5: column 1, row 1, at (64, 64).
    const u32 c = r->mCell % total;
    const s16 rect[4] = {s16(view.mU0 + s32(c % perRow) * cell), s16(view.mV0 + s32(c / perRow) * cell), s16(cell),
                         s16(cell)};
    const u8* rgba = reinterpret_cast<const u8*>(&r->mColour);
    // The record holds red, green, blue, alpha as bytes and the primitive wants one ARGB word: 10
    // 20 30 FF becomes 0xFF102030.
    const u32 argb = u32(rgba[3]) << 24 | u32(rgba[0]) << 16 | u32(rgba[1]) << 8 | rgba[2];
    // The size is fixed point with 8 fraction bits: 384 means 1.5.
    uEffectVFR::writeVertsType0(batch, rect, ZeVector3(r->mPos[0], r->mPos[1], r->mPos[2]), 0, argb, 256,
                                f32(r->mSize) / 256.0f, 0.0f, drawWords, s32(r->mRotation), 0, key);
  }
}

void sGpuParticle::setVector(cTrans* c, u32 name, f32 x, f32 y, f32 z, f32 w) {
  const f32 v[4] = {x, y, z, w};
  if (c->setVectorIfChanged(mParamId[name], v)) ++mParamWrites;
}

void sGpuParticle::setWord(cTrans* c, u32 name, cTrans::Param value) {
  if (c->getParam(mParamId[name]) == value) return;
  c->setParam(mParamId[name], value);
  ++mParamWrites;
}

void sGpuParticle::drawGpu(const ViewRecord& view, u32 count, const u32 drawWords[2], s32 key) {
  cTrans* c = view.mpContext;
  cTrans::PassState* s = c->getState();
  cTrans::VertexBuffer* buffer = mRing.mpBuffer[0];
  if (!s || !buffer) return;
  const Batch* batch = view.mpBatch;
  const u32 pass = mForceReduction ? kReductionPass : view.mPass;
  // The key is capped at 4095 and inverted, so a larger key gives a smaller sort value: key 100
  // gives 3995.
  const u32 depth = 4095 - std::min(u32(key), 4095u);
  // Bits of the batch's address separate most batches of equal depth in the sort. They are a
  // tie-break, not a unique number.
  const u32 tie = u32(reinterpret_cast<std::uintptr_t>(batch) >> 6) & 0xFF;
  s->mKey = cTrans::withPhase(s->mKey, pass, depth << 8 | tie);
  s->mBlendWord = kBlendWord;
  s->mDepthWord = kDepthWord;
  setBlendState(c, drawWords[0]);

  setVector(c, kViewZ, view.mViewZ.x, view.mViewZ.y, view.mViewZ.z, view.mViewZ.w);
  f32 depthBlend[4] = {0, 0, 0, 0};
  if (sPrim* prim = sPrim::get()) prim->getDepthBlend(depthBlend);
  setVector(c, kDepthBlend, depthBlend[0], depthBlend[1], depthBlend[2], depthBlend[3]);
  const s32* rect = s->mViewportRect;
  // Top minus bottom, so the height comes out negative: a rectangle of 0, 0, 1280, 720 gives
  // 1/1280 and -1/720. The target size further down uses the positive height.
  const s32 width = rect[2] - rect[0], height = rect[1] - rect[3];
  setVector(c, kInvViewportSize, width ? 1.0f / f32(width) : 0.0f, height ? 1.0f / f32(height) : 0.0f, 0, 0);
  cTrans::TextureBase* texture = view.mpTexture ? view.mpTexture->mpTexture : nullptr;
  // The texture setter's effect is seen by comparing the parameter before and after, so that
  // mParamWrites counts real changes only.
  const cTrans::Param before = c->getParam(mParamId[kBaseLinearSampler]);
  c->setTexture(mParamId[kBaseLinearSampler], texture);
  if (!(c->getParam(mParamId[kBaseLinearSampler]) == before)) ++mParamWrites;
  // The cell size is scaled from a 1280-wide screen: 64 becomes 96 at a width of 1920.
  const f32 cell = f32(view.mCellSize), screenCell = cell * f32(width) / 1280.0f;
  if (view.mpTexture) {
    // Grids of no cells count as one cell: the shader divides by both.
    setVector(c, kPatternSize, f32(view.mU0), f32(view.mV0), cell, screenCell);
    setWord(c, kPatternRowNum, cTrans::Param::ofU32(std::max(view.mCellsPerRow, 1u)));
    setWord(c, kPatternTotalNum, cTrans::Param::ofU32(std::max(view.mCellNum, 1u)));
    const f32 w = f32(view.mpTexture->mWidth), h = f32(view.mpTexture->mHeight);
    setVector(c, kInvTextureSize, w > 0 ? 1.0f / w : 1.0f, h > 0 ? 1.0f / h : 1.0f, 0, 0);
  } else {
    setVector(c, kPatternSize, 0, 0, cell, screenCell);
    setWord(c, kPatternRowNum, cTrans::Param::ofU32(1));
    setWord(c, kPatternTotalNum, cTrans::Param::ofU32(1));
    setVector(c, kInvTextureSize, 1, 1, 0, 0);
  }
  setWord(c, kPrimDepthBlend, cTrans::Param::ofU32((drawWords[1] >> 8) & 1));
  // Bit 0 of the variation means textured and bit 1 follows bit 18 of the second draw word, so a
  // textured batch with that bit set selects 3.
  c->selectVariationIfChanged(mTechnique, (view.mpTexture ? 1u : 0u) + 2 * ((drawWords[1] >> 18) & 1));

  const u32 frame = renderFrame();
  if (mpVertexDecl) mpVertexDecl->stamp(frame);
  buffer->stamp(frame);
  cTrans::StreamRecord::Stream& s0 = s->mStream.mStream[0];
  // The stream itself starts at the batch's first record, which is why the draw's start vertex is
  // 0. The stream is marked stale only when something in it changed.
  const u32 offset = batch->mOffset * kRecordBytes;
  if (s->mStream.mpVertexDecl != mpVertexDecl || s0.mpBuffer != buffer->mpVertexBuffer || s0.mOffset != offset ||
      s0.mStride != kRecordBytes) {
    s->mStream.mpVertexDecl = mpVertexDecl;
    // The last value is the number of records from here to the end of the buffer: 400 for a batch
    // at 600 of 1000.
    s0 = {buffer->mpVertexBuffer, offset, kRecordBytes, (mRing.mBytes - offset) / kRecordBytes};
    c->mSelect |= cTrans::kStreamStale;
  }
  const u32 targetWidth = s->mpRefTexture ? s->mRefWidth : u32(std::max(1, rect[2] - rect[0]));
  const u32 targetHeight = s->mpRefTexture ? s->mRefHeight : u32(std::max(1, rect[3] - rect[1]));
  // Only a reference texture can give a zero size, as the viewport's is held to at least 1. The
  // old vector then stays and nothing is divided by zero.
  if (targetWidth && targetHeight) {
    const f32 size[4] = {f32(targetWidth), f32(targetHeight), 1.0f / f32(targetWidth), 1.0f / f32(targetHeight)};
    c->setVectorIfChanged(gQdScreen, size);
  }
  auto* draw = c->recordDraw<cTransDraw>(CMD_DRAW);
  // With no room for the command the draw is dropped, though the state set above remains.
  if (!draw) return;
  draw->mTopologyCount = cTransTopologyCount(gpu::kTopologyPointList, count);
  draw->mStartVertex = 0;
}
