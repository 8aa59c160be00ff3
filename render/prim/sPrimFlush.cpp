// The batcher's frame: dealing out the item storage at the frame start, and
// the flush after each drawn scene: per-Context sorts, the merge into one
// descending list, and the batch jobs that cut it into batches of equal state
// and record one indexed draw per batch into their own thread's context.
#include <algorithm>
#include <cstring>

#include "core/app/sMain.h"
#include "core/memory/ZeAllocator.h"
#include "render/camera/sCamera.h"
#include "render/device/sRender.h"
#include "render/light/sLight.h"
#include "render/prim/sPrim.h"
#include "render/resource/rTexture.h"
#include "render/shader/sShader.h"
#include "render/trans/cTransCommand.h"
#include "render/trans/cTransTexture.h"

namespace {

// Recorded items become draw commands here, on one path from the per-Context lists to the command
// buffers. beginFrame has to run before the frame's recording, because it slices the item buffer
// among mJobNum Contexts; flush can then run more than once a frame, each time writing its merged
// items behind the earlier ones at mMergedNum. Sorts, merge and batch jobs follow strictly one
// after another, since each reads what the one before wrote. A batch job keeps its progress in its
// own BatchState and its counts in its own Job, which flush adds up at the end.
constexpr u32 kPrimJobsPerThread = 3;
constexpr u32 kPrimBatchVertexMax = 960;
constexpr u32 kPrimBatchIndexMax = 992;
constexpr u32 kPrimArenaReserve = 128 * 1024;
constexpr s32 kPrimRecordLookAhead = 16;
constexpr u32 kPrimFlushPhase = 10;
constexpr u32 kPrimReductionPhase = 9;
constexpr u32 kPrimWorldPhase = 8;
constexpr u32 kPrimOverlayPhase = 12;  // phases from here on draw without the LHDR encoding
constexpr u32 kPrimOrderMax = 4095;
constexpr u32 kPrimReductionMax = 4094;
alignas(16) constexpr f32 kPrimOnes[4] = {1, 1, 1, 1};

// runBatchJob and emitBatch both branch on these three tests and must agree, as the first adds up
// the room and the second fills it. For a record with mCount n, a line takes n + 2 vertices and n
// + 2 indices, a strip n and n + 2, a quad record 4n and 6n.
bool primIsLine(u32 type) { return type == sPrim::kTypeLine || type == sPrim::kTypeLineNoFog; }
bool primIsStrip(u32 type) {
  return type == sPrim::kTypeStrip || type == sPrim::kTypeStripTextured || type == sPrim::kTypeStripNoFog;
}
bool primIsQuad(u32 type) { return type == sPrim::kTypeQuad || type == sPrim::kTypeScreenQuad; }

u32 primFrameNow() { return sRender::get() ? sRender::get()->getFrame() : 0; }

void primSetFloat(cTrans* t, u32 id, f32 v) { t->setParam(id, cTrans::Param::ofF32(v)); }
void primSetBool(cTrans* t, u32 id, bool v) { t->setParam(id, cTrans::Param::ofU32(v ? 1 : 0)); }
void primSetVector(cTrans* t, u32 id, f32 x, f32 y, f32 z, f32 w) {
  const f32 v[4] = {x, y, z, w};
  t->setVectorIfChanged(id, v);
}

void primRunJobs(u32 kind) {
  if (sMain* main = sMain::get()) main->executeJobs(kind);
}

}  // namespace

// What a batch job keeps while it walks its items.
struct sPrim::BatchState {
  // Top nine bits of the open batch's key: the phase in the low four, the sub scene in the five
  // above. No key yields -1, so a job's first item always opens a batch.
  s32 mKeyTop = -1;
  s32 mSubScene = -1;
  bool mOpen = false;
  const Item* mpFirst = nullptr;
  u32 mWord0 = 0;
  u32 mFlags = 0;
  const StateSet* mpState = nullptr;
  u32 mPrimNum = 0, mVertexNum = 0, mIndexNum = 0;
  // Addresses of the light, occlusion, Fresnel and clamp data applied last, in that order.
  // endBatch compares the addresses and not the contents, so the data behind a StateSet must not
  // change while the jobs run.
  const void* mpApplied[4] = {};
  cTrans::Param mEncode, mDecode;
  u32 mFlagMask = ~0u;
  u32 mFogThreshold = 0;
  u32 mReductionOrder = 0;
};

// ---- Frame start

// The pass state's targets as its viewport handed them over: the colour
// target (the scene colour), the depth target (the scene depth) and the
// auxiliary target, which passes with a second depth buffer fill.
cTrans::TextureBase* sPrim::sceneColourOf(const cTrans* t) {
  return t && t->mpState ? t->mpState->mpRefTexture : nullptr;
}
cTrans::TextureBase* sPrim::sceneDepthOf(const cTrans* t) {
  return t && t->mpState ? t->mpState->mpRefDepthTexture : nullptr;
}
cTrans::TextureBase* sPrim::secondDepthOf(const cTrans* t) {
  return t && t->mpState ? t->mpState->mpRefAuxTexture : nullptr;
}

// With 1000 items and three jobs each slice holds 333 and one item stays unused. Contexts past
// mJobNum get a null list with capacity 0, so none keeps a slice from a frame that had more jobs.
// The clamp holds mJobNum at 1 or more, which the division needs.
void sPrim::beginFrame() {
  mTextureSetNum.store(0, std::memory_order_relaxed);
  for (TextureSet& t : mTextureSet) {
    t.mReady.store(0, std::memory_order_relaxed);
    t.mpBase = t.mpNormal = t.mpMask = nullptr;
  }
  clearSubSceneViews();
  const sMain* main = sMain::get();
  mJobNum = std::clamp(main ? main->getJobThreadsThisFrame() : 1u, 1u, kContextNum);
  const u32 slice = mItemCapacity / mJobNum;
  for (u32 i = 0; i < kContextNum; ++i) {
    Context* c = mpContext[i];
    c->mItemNum = 0;
    c->mCapacity = i < mJobNum ? slice : 0;
    c->mpItem = i < mJobNum && mpItemBuffer ? mpItemBuffer + i * slice : nullptr;
    if (!c->mpItem) c->mCapacity = 0;
  }
  mMergedNum = 0;
}

// ---- Sorting and merging

// Descending by unsigned key, stable. A least-significant-digit radix sort
// over the key's four bytes through the scratch gives the order the pairwise
// merge of runs would (equal keys keep their recording order) in four passes
// at most instead of one per doubling of the run width; a byte that every key
// shares costs no pass. Digits are taken from the inverted key, so the
// ascending passes leave the largest key first.
void sPrim::sortItems(Item* items, Item* scratch, u32 count) {
  if (count < 2) return;
  u32 counts[4][256] = {};
  for (u32 i = 0; i < count; ++i) {
    const u32 k = ~items[i].mKey;
    ++counts[0][k & 0xFF];
    ++counts[1][(k >> 8) & 0xFF];
    ++counts[2][(k >> 16) & 0xFF];
    ++counts[3][k >> 24];
  }
  Item* src = items;
  Item* dst = scratch;
  for (u32 pass = 0; pass < 4; ++pass) {
    u32* bucket = counts[pass];
    const u32 shift = pass * 8;
    // The four histograms stay valid through all passes because a pass only reorders the items. If
    // the first key's digit accounts for the whole count, the pass would change nothing; skipping
    // it also leaves src and dst unswapped.
    if (bucket[(~src[0].mKey >> shift) & 0xFF] == count) continue;
    u32 start = 0;
    for (u32 d = 0; d < 256; ++d) {
      const u32 n = bucket[d];
      // Turns each count into the first output slot of its digit: counts of 2, 3 and 1 become 0, 2
      // and 5. The slot then moves up by one per item written, which keeps items of equal digit in
      // their order.
      bucket[d] = start;
      start += n;
    }
    for (u32 i = 0; i < count; ++i) dst[bucket[(~src[i].mKey >> shift) & 0xFF]++] = src[i];
    std::swap(src, dst);
  }
  // After an odd number of passes the result lies in the scratch, while callers expect it in
  // items.
  if (src != items) std::memcpy(static_cast<void*>(items), src, sizeof(Item) * count);
}

// Picks the list with the largest head and copies a whole run from it before looking at all the
// heads again. Every input must already be descending. When room runs out the merge stops, so the
// items lost are those with the smallest keys, and the return value tells how many were kept.
u32 sPrim::mergeLists(Item* out, u32 room, Item* const* lists, const u32* counts, u32 listNum) {
  u32 pos[kContextNum] = {};
  listNum = std::min(listNum, kContextNum);
  u32 written = 0;
  while (written < room) {
    s32 best = -1;
    // From the highest list down, replaced only by a strictly larger key:
    // among equal keys the higher list wins.
    for (s32 i = s32(listNum) - 1; i >= 0; --i) {
      if (pos[i] >= counts[i]) continue;
      if (best < 0 || lists[i][pos[i]].mKey > lists[best][pos[best]].mKey) best = i;
    }
    if (best < 0) break;
    // The chosen list keeps the lead while its keys beat every other head. A
    // key k beats the head h of a higher list when k > h, of a lower list
    // when k >= h: as 2k + 1 > 2h + 1 and 2k + 1 > 2h, one bar for all.
    u64 bar = 0;
    for (s32 i = 0; i < s32(listNum); ++i) {
      if (i == best || pos[i] >= counts[i]) continue;
      const u64 need = u64(lists[i][pos[i]].mKey) * 2 + (i > best ? 1 : 0);
      if (need > bar) bar = need;
    }
    const Item* from = lists[best];
    u32 p = pos[best];
    // Say key 9 leads in list 1 and lists 0 and 2 both have a head of 7: the bar is 15. A
    // following key 8 gives 17 and extends the run, a key 7 gives 15 and ends it, so list 2
    // delivers its 7 first. The doubled key needs 64 bits. With every other list used up the bar
    // is 0 and the rest is copied through.
    do {
      out[written++] = from[p++];
    } while (written < room && p < counts[best] && u64(from[p].mKey) * 2 + 1 > bar);
    pos[best] = p;
  }
  return written;
}

void sPrim::sortJob(void* object, std::uintptr_t arg) {
  sPrim* self = static_cast<sPrim*>(object);
  Context* c = self->mpContext[arg];
  sortItems(c->mpItem, self->mpScratch + self->mSortOffset[arg], c->mItemNum);
}

void sPrim::batchJob(void* object, void* context, std::uintptr_t arg) {
  sPrim* self = static_cast<sPrim*>(object);
  self->runBatchJob(static_cast<cTrans*>(context), &self->mpJobs[arg]);
}

// ---- Flush

void sPrim::releaseScratch() {
  if (mpScratch) mpScratchHeap->free(mpScratch);
  mpScratch = nullptr;
  mScratchCapacity = 0;
  mpScratchHeap = nullptr;
}

// Without a first context it returns with the lists untouched. Every later way out passes through
// finish, which empties the lists so that the Contexts can fill the same slices for the next
// scene.
void sPrim::flush(cTrans** contexts) {
  if (!mTrans || !contexts || !contexts[0]) return;
  if (contexts[0]->mpState)
    contexts[0]->mpState->mKey = cTrans::withPhase(contexts[0]->mpState->mKey, kPrimFlushPhase, 0);
  mPrimNum = 0;
  const u32 n = mJobNum;
  u32 total = 0;
  for (u32 i = 0; i < n; ++i) {
    // Running sum that gives each sort job its own stretch of the shared scratch, so the sorts can
    // run side by side: counts of 3, 0 and 5 give offsets 0, 3 and 3.
    mSortOffset[i] = total;
    total += mpContext[i]->mItemNum;
  }
  auto finish = [&] {
    for (u32 i = 0; i < n; ++i) mpContext[i]->mItemNum = 0;
    clearSubSceneViews();
  };
  if (total == 0) {
    mDrawPrimitiveNum = mDrawSplitNum = mDepthSplitNum = mStateChangeNum = mTextureChangeNum = 0;
    return finish();
  }
  ZeAllocator* heap = mpScratchAllocator ? mpScratchAllocator : ZeAllocator::getSlot(ZeAllocator::kSlotGlobal);
  // The scratch survives between flushes until the allocator changes or the items outgrow it. 1000
  // items ask for room for 1250. The byte size is worked out in 64 bits because alloc gets it as
  // 32; a size beyond that is treated like a failed allocation.
  if (heap != mpScratchHeap || total > mScratchCapacity) {
    releaseScratch();
    // A quarter more than this frame's items: a few more next frame do not grow it again.
    const u64 capacity = u64(total) + total / 4;
    if (capacity * sizeof(Item) <= 0xFFFFFFFFu) {
      mpScratch = static_cast<Item*>(heap->alloc(u32(capacity * sizeof(Item)), 16));
      if (mpScratch) {
        mScratchCapacity = u32(capacity);
        mpScratchHeap = heap;
      }
    }
  }
  if (!mpScratch) {
    // Nothing of the frame so far is drawn, and nothing is left to a later flush.
    ++mScratchFailures;
    return finish();
  }
  sMain* main = sMain::get();
  for (u32 i = 0; i < n; ++i) {
    if (mpContext[i]->mItemNum < 2) continue;
    // Outside a job run jobs queue; inside one (or without a main system) they run here.
    if (!main || !main->addJob(this, &sPrim::sortJob, i)) sortJob(this, i);
  }
  // All sorts have to be finished when this returns, as the merge reads the lists in place.
  primRunJobs(sMain::kJobCallArg);

  Item* lists[kContextNum];
  u32 counts[kContextNum];
  for (u32 i = 0; i < n; ++i) {
    lists[i] = mpContext[i]->mpItem;
    counts[i] = mpContext[i]->mItemNum;
  }
  // The merged items of earlier flushes in this frame keep their place, so only the rest of the
  // buffer is open. Items that do not fit are added to mMergeDropped and are not drawn.
  const u32 room = mItemCapacity > mMergedNum ? mItemCapacity - mMergedNum : 0;
  Item* merged = mpMergedBuffer + mMergedNum;
  const u32 kept = mergeLists(merged, room, lists, counts, n);
  mMergeDropped += total - kept;

  mDrawPrimitiveNum = mDrawSplitNum = mDepthSplitNum = mStateChangeNum = mTextureChangeNum = 0;
  if (main)
    for (u32 i = 0; i < n; ++i)
      if (sMain::JobThread* thread = main->getJobThread(i)) thread->mpContext = contexts[i];

  Job jobs[kContextNum * kPrimJobsPerThread];
  const u32 jobNum = kPrimJobsPerThread * n;
  // 100 items on four threads make twelve jobs: eleven of 8 items and a last one of 12. With fewer
  // items than jobs the share is 0 and the last job takes them all, while the empty ones return at
  // once.
  const u32 share = kept / jobNum;
  for (u32 j = 0; j < jobNum; ++j) {
    const u32 first = share * j;
    jobs[j] = Job{j, merged + first, j + 1 == jobNum ? kept - first : share, 0, 0, 0, 0, 0};
  }
  // The array lives on this function's stack, and batchJob finds its entry through mpJobs. The
  // pointer is therefore good only until the second primRunJobs returns.
  mpJobs = jobs;
  for (u32 j = 0; j < jobNum; ++j) {
    if (!main || !main->addJob(this, &sPrim::batchJob, j)) batchJob(this, contexts[0], j);
  }
  primRunJobs(sMain::kJobCallContextArg);
  mpJobs = nullptr;

  mMergedNum += kept;
  mPrimNum += kept;
  for (u32 j = 0; j < jobNum; ++j) {
    mDrawPrimitiveNum += jobs[j].mBatchEnds;
    mDrawSplitNum += jobs[j].mSizeSplits;
    mDepthSplitNum += jobs[j].mDepthSplits;
    mStateChangeNum += 2 * jobs[j].mStateChanges;
    mTextureChangeNum += jobs[j].mTextureBatches;
  }
  finish();
}

// ---- Batch jobs

void sPrim::runBatchJob(cTrans* d, Job* job) {
  if (!d || !job || job->mItemNum == 0 || !d->mpState) return;
  cTrans::PassState& s = *d->mpState;
  BatchState b;
  // A flag masked out here vanishes for the whole job before records are compared. Records that
  // differ only in it can then share a batch, and shaderMode no longer sees it.
  if (!sPrim::sceneDepthOf(d) || !(mVolumeEnable & 1)) b.mFlagMask &= ~u32(kFlagVolume);
  if (!mParallaxEnable) b.mFlagMask &= ~u32(kFlagParallax);
  b.mReductionOrder = (kPrimReductionMax - std::min(mReductionDist, kPrimReductionMax)) << 8;
  const f32* fog = d->getParam(gQdFogFactor).asFloats();
  const f32 fogStart = fog ? fog[0] : 0.0f;
  // The fog start converted to the depth unit of the keys. Items below it lie in front of the fog
  // and get kFlagNoFog in the walk; 0 switches the test off.
  b.mFogThreshold = fogStart > 0.0f ? u32(s.mPersScale * fogStart) : 0;

  f32 depthBlend[4];
  getDepthBlend(depthBlend);
  primSetVector(d, mParamId[kDepthBlend], depthBlend[0], depthBlend[1], depthBlend[2], depthBlend[3]);
  primSetFloat(d, mParamId[kVolumeDepth], mVolumeScale);
  primSetVector(d, mParamId[kParallaxFactor], mParallaxScale, f32(mParallaxMinLoop), f32(mParallaxMaxLoop), 0.0f);
  // Scale and offset of a linear ramp that is 0 at the start and 1 at the end. A fade from 100 to
  // 300 gives 0.005 and -0.5, and 300 * 0.005 - 0.5 = 1. An empty or reversed range sends zeros
  // instead of dividing.
  const f32 fadeRange = mParallaxFadeEnd - mParallaxFadeStart;
  if (fadeRange > 0) primSetVector(d, mParamId[kParallaxFade], 1.0f / fadeRange, -mParallaxFadeStart / fadeRange, 0, 0);
  else primSetVector(d, mParamId[kParallaxFade], 0, 0, 0, 0);
  // selectVariation reads this parameter back to choose the fog digit, and drawModelPrimitive sets
  // it per material, so the job puts it into a known state first.
  primSetBool(d, gQdFogEnable, true);
  sShader* shader = sShader::get();
  d->setTexture(QdPrimOcclusionSampler, shader ? static_cast<cTrans::TextureBase*>(shader->mpOcclusionTex) : nullptr);
  d->setTexture(mParamId[kSceneSampler], sPrim::sceneColourOf(d));
  d->setTexture(mParamId[kDepthPointSampler], sPrim::sceneDepthOf(d));
  primSetVector(d, gQdFresnelFactor, 0, 0, 16, 1);
  primSetVector(d, mParamId[kInvTextureSize], 1, 1, 1, 1);
  primSetFloat(d, mParamId[kSceneClampRange], mSceneClampRange);
  const f32 w = f32(s.mpRefTexture ? s.mRefWidth : u32(std::max(1, s.mViewportRect[2] - s.mViewportRect[0])));
  const f32 h = f32(s.mpRefTexture ? s.mRefHeight : u32(std::max(1, s.mViewportRect[3] - s.mViewportRect[1])));
  if (w > 0 && h > 0) {
    primSetVector(d, mParamId[kSceneUVClamp], f32(s.mViewportRect[0]) / w, f32(s.mViewportRect[1]) / h,
                  f32(s.mViewportRect[2]) / w, f32(s.mViewportRect[3]) / h);
    primSetVector(d, gQdScreen, w, h, 1.0f / w, 1.0f / h);
  }
  primSetVector(d, mParamId[kPrimUVClamp], 0, 0, 1, 1);
  // Saved because overlay batches replace both factors with ones. endBatch puts them back for the
  // phases below, and the end of the job does so for whatever is drawn next on this context.
  b.mEncode = d->getParam(gQdLHDREncodeFactor);
  b.mDecode = d->getParam(gQdLHDRDecodeFactor);
  d->selectVariationIfChanged(mTechnique, 0);
  s.mStream.mpVertexDecl = mpVertexDecl;
  if (mpVertexDecl) mpVertexDecl->stamp(primFrameNow());
  d->mSelect |= cTrans::kStreamStale | cTrans::kDynamicStreamStale;

  const Item* end = job->mpItem + job->mItemNum;
  for (const Item* it = job->mpItem; it != end; ++it) {
    // Records lie in recording order and the items in depth order: ask for a
    // record a few items ahead so its words are in cache when the walk and
    // the batch's vertex copy reach it.
    if (end - it > kPrimRecordLookAhead) __builtin_prefetch(it[kPrimRecordLookAhead].mpRecord);
    const Record* r = static_cast<const Record*>(it->mpRecord);
    const u32 k = it->mKey;
    if (s32(k >> 23) != b.mKeyTop) {
      // The old batch must be closed before the fields are reset, since endBatch takes its phase,
      // sub scene and depth from mKeyTop and mpFirst.
      if (b.mOpen) endBatch(d, b, job, false);
      b.mOpen = true;
      b.mpFirst = it;
      b.mWord0 = b.mFlags = 0;
      b.mpState = nullptr;
      b.mPrimNum = b.mVertexNum = b.mIndexNum = 0;
      b.mKeyTop = s32(k >> 23);
    }
    u32 flags = r->mWord1 & b.mFlagMask;
    if (((k >> 8) & 32767) < b.mFogThreshold) flags |= kFlagNoFog;
    if (mOverwriteFog) flags = mEnableFog ? flags & ~u32(kFlagNoFog) : flags | kFlagNoFog;
    bool cut = false;
    // A cut falls before the current record, so a record is never divided between batches. One
    // that exceeds a limit by itself still goes out, as a batch of its own.
    if (b.mVertexNum + r->mCount > kPrimBatchVertexMax || b.mIndexNum + r->mCount > kPrimBatchIndexMax) {
      ++job->mSizeSplits;
      cut = true;
    }
    if (r->mpState != b.mpState) {
      ++job->mStateChanges;
      cut = true;
    }
    // A difference in kFlagNoSplit alone does not cut; the batch then keeps the flags of its first
    // record.
    if (r->mWord0 != b.mWord0 || ((flags ^ b.mFlags) & ~u32(kFlagNoSplit))) cut = true;
    // These are the upper nine of the key's 15 depth bits, so a batch stays within one slab of 64
    // depth steps: 130 and 190 share slab 2, 192 starts slab 3. The whole batch is ordered by its
    // first item's depth, and the slab limits how far the others are from it.
    if (((k >> 14) & 0x1FF) != ((b.mpFirst->mKey >> 14) & 0x1FF)) {
      ++job->mDepthSplits;
      cut = true;
    }
    if (cut) {
      // Right after a new phase or sub scene the batch being closed is still empty; endBatch then
      // sets state but emits no draw.
      endBatch(d, b, job, true);
      b.mpFirst = it;
      b.mWord0 = r->mWord0;
      b.mFlags = flags;
      b.mpState = r->mpState;
      b.mPrimNum = b.mVertexNum = b.mIndexNum = 0;
      const std::uintptr_t top = reinterpret_cast<std::uintptr_t>(d->mpTop);
      const std::uintptr_t used = reinterpret_cast<std::uintptr_t>(d->mpBottom) + 16u * std::uintptr_t(d->mTagNum);
      // Free room lies between the end of the 16-byte tags above mpBottom and mpTop. The test
      // follows endBatch, so the batch just closed is kept, and clearing mOpen stops the final
      // endBatch from adding another.
      if (top < used + kPrimArenaReserve) {
        b.mOpen = false;  // the rest of the job is dropped
        break;
      }
    }
    const u32 type = r->mWord0 & 31;
    if (primIsLine(type)) {
      ++b.mPrimNum;
      b.mVertexNum += r->mCount + 2;
      b.mIndexNum += r->mCount + 2;
    } else if (primIsStrip(type)) {
      ++b.mPrimNum;
      b.mVertexNum += r->mCount;
      b.mIndexNum += r->mCount + 2;
    } else if (primIsQuad(type)) {
      ++b.mPrimNum;
      b.mVertexNum += 4 * r->mCount;
      b.mIndexNum += 6 * r->mCount;
    }
  }
  if (b.mOpen && b.mPrimNum) endBatch(d, b, job, false);
  d->setParam(gQdLHDREncodeFactor, b.mEncode);
  d->setParam(gQdLHDRDecodeFactor, b.mDecode);
  s.mKey = (s.mKey & ~(31u << cTrans::kKeySubSceneShift)) | (kScreenSubScene << cTrans::kKeySubSceneShift);
}

void sPrim::endBatch(cTrans* d, BatchState& b, Job* job, bool counted) {
  cTrans::PassState& s = *d->mpState;
  const u32 w0 = b.mWord0, f = b.mFlags;
  u32 g = u32(b.mKeyTop) & 15;
  const s32 sub = s32(u32(b.mKeyTop) >> 4);
  const u32 depth = std::min((b.mpFirst->mKey >> 8) & 32767u, kPrimOrderMax);
  const u32 tag = job->mIndex & 0xFF;
  // Depth is inverted so that far batches get the lower order, and the job index below it ranks
  // batches of equal depth from different jobs in list order. Depth 100 in job 5 gives 3995 * 256
  // + 5 = 1022725.
  u32 order = (kPrimOrderMax - depth) << 8 | tag;
  // Batches of these two modes move to the flush phase, with the depth part halved into 0 to 2047:
  // depth 95 gives 4000 >> 1 = 2000.
  if (f & (kFlagMode3 | kFlagMode9)) {
    g = kPrimFlushPhase;
    // Only near batches of the world phase are moved. With mReductionDist 200 the limit is 3894 <<
    // 8; depth 100 gives 3995 << 8, which is above it, so that batch goes to the reduction phase.
    order = ((kPrimOrderMax - depth) >> 1) << 8 | tag;
  } else if (mReductionDist && !(f & kFlagNoReduction) && g == kPrimWorldPhase && order > b.mReductionOrder) {
    g = kPrimReductionPhase;
  }
  if (sub != b.mSubScene) {
    applySubScene(d, u32(sub));
    b.mSubScene = sub;
  }
  s.mKey = cTrans::withPhase(s.mKey, g, order);
  if (g < kPrimOverlayPhase) {
    d->setParam(gQdLHDREncodeFactor, b.mEncode);
    d->setParam(gQdLHDRDecodeFactor, b.mDecode);
  } else {
    d->setVectorIfChanged(gQdLHDREncodeFactor, kPrimOnes);
    d->setVectorIfChanged(gQdLHDRDecodeFactor, kPrimOnes);
  }
  if (const StateSet* set = b.mpState) {
    if ((f & kFlagLighting) && set->mpLight && set->mpLight != b.mpApplied[0]) {
      if (sLight* light = sLight::get())
        light->setupLightingAt(d,
                               ZeVector3(set->mpLight->mPos[0], set->mpLight->mPos[1], set->mpLight->mPos[2]),
                               set->mpLight->mLightMask, sLight::kSetupSH, nullptr);
      b.mpApplied[0] = set->mpLight;
    }
    if ((f & kFlagOcclusion) && set->mpOcclusion && set->mpOcclusion != b.mpApplied[1]) {
      if (sShader* shader = sShader::get()) shader->recordOcclusionSample(d, *set->mpOcclusion);
      b.mpApplied[1] = set->mpOcclusion;
    }
    if ((f & kFlagFresnel) && set->mpFresnel && set->mpFresnel != b.mpApplied[2]) {
      primSetVector(d, gQdFresnelFactor, set->mpFresnel[0], set->mpFresnel[1], 16, 1);
      b.mpApplied[2] = set->mpFresnel;
    }
    if ((f & kFlagUVClamp) && set->mpUVClamp && set->mpUVClamp != b.mpApplied[3]) {
      d->setVectorIfChanged(mParamId[kPrimUVClamp], &set->mpUVClamp->x);
      b.mpApplied[3] = set->mpUVClamp;
    }
  }
  cTrans::TextureBase* second = sPrim::secondDepthOf(d);
  // Set for every batch, so that a batch after a reduction one gets the scene depth back.
  d->setTexture(mParamId[kDepthPointSampler], g == kPrimReductionPhase && second ? second : sPrim::sceneDepthOf(d));
  selectVariation(d, w0, f);
  setBlendWord(d, w0);
  const u32 mask = (f & kFlagAlphaWrite) || g < kPrimOverlayPhase ? 15 : 7;
  s.mDepthWord = ((f & kFlagNoDepthTest) ? 0u : 1u) | ((f & kFlagDepthWrite) ? 2u : 0u) | 4u | 4u << 3 | 5u << 7 |
                 ((f & kFlagCullFront) ? 2u : 1u) << 19 | mask << 22 | 1u << 26;
  if (counted) {
    ++job->mBatchEnds;
    if (w0 >> 16) ++job->mTextureBatches;
  }
  if (b.mPrimNum) emitBatch(d, w0 & 31, b.mpFirst, b.mPrimNum, b.mVertexNum, b.mIndexNum);
}

void sPrim::applySubScene(cTrans* d, u32 sub) {
  cTrans::PassState& s = *d->mpState;
  s.mKey = (s.mKey & ~(31u << cTrans::kKeySubSceneShift)) | ((sub & 31) << cTrans::kKeySubSceneShift);
  const SubSceneView& v = mSubSceneView[sub & 31];
  // The acquire load makes the captured fields visible once the flag is seen. Without a captured
  // view only the key changes, and the view set before stays in force.
  if (!v.mCaptured.load(std::memory_order_acquire)) return;
  d->setViewProjection(v.mView, v.mProj, v.mRect);
  primSetVector(d, mParamId[kViewZ], -s.mView.m[0].z, -s.mView.m[1].z, -s.mView.m[2].z, -s.mView.m[3].z);
  primSetVector(d, mParamId[kZofsTrans], s.mProj.m[0].z, s.mProj.m[1].z, s.mProj.m[2].z, s.mProj.m[3].z);
  f32 sx = 1, sy = 1, ox = 0, oy = 0;
  const sApp::Size bs = sRender::get() ? sRender::get()->getScreenSize() : sApp::Size{1280, 720};
  const f32 bw = f32(bs.mWidth), bh = f32(bs.mHeight);
  const f32 sw = f32(mScreenSize.mWidth), sh = f32(mScreenSize.mHeight);
  if (sub == kScreenSubScene && bw > 0 && bh > 0 && sw > 0 && sh > 0) {
    switch (mScreenLayout) {
      case 1:
        sx = bw / sw;
        sy = bh / sh;
        break;
      case 2: {
        // Fits by height. A 1280x720 layout on a 1600x720 screen has r = 0.8, so sx = 1.25 * 0.8 =
        // 1 equals sy, and the spare 0.2 becomes the x offset.
        const f32 r = (sw / sh) / (bw / bh);
        sx = (bw / sw) * r;
        sy = bh / sh;
        ox = 1.0f - r;
        break;
      }
      case 3: {
        sCamera* camera = sCamera::get();
        const sCamera::Viewport* vp = camera ? camera->getViewport(d->mViewportNo) : nullptr;
        if (vp && vp->mMode != 0) {
          // Height of a 16:9 picture of the screen's width, with an odd result rounded up to even:
          // 1360 gives 765, then 766.
          const s32 fit = ((9 * bs.mWidth) / 16 + 1) & ~1;
          sx = bw / sw;
          sy = f32(fit) / sh;
        } else {
          // Fits by width. A 1280x720 layout on a 1280x960 screen has q = 0.75, so sy = 1.333 *
          // 0.75 = 1 equals sx, and the y offset is -0.25.
          const f32 q = (bw / bh) / (sw / sh);
          sx = bw / sw;
          sy = (bh / sh) * q;
          oy = q - 1.0f;
        }
        break;
      }
      default: break;
    }
  }
  const f32 rw = f32(s.mViewportRect[2] - s.mViewportRect[0]), rh = f32(s.mViewportRect[3] - s.mViewportRect[1]);
  primSetVector(d, mParamId[kInvViewportSize], rw != 0 ? sx / rw : 0.0f, rh != 0 ? -sy / rh : 0.0f, ox, oy);
  for (u32 i = 0; i < SubSceneView::kViewParamNum; ++i) {
    // Holds the addresses of the ids and not their values, so each id is read at the time of the
    // call. The order has to match that of mViewParam.
    static constexpr u32* kIds[SubSceneView::kViewParamNum] = {&gQdView, &gQdViewI, &gQdProj, &gQdProjI, &gQdViewProj,
                                                               &gQdViewProjI, &gQdEyePos, &gQdScreenOfs,
                                                               &gQdScreenScale};
    d->setParam(*kIds[i], v.mViewParam[i]);
  }
  d->setClipPlane(v.mClipPlane);
  d->setClipPlaneEnable(v.mClipEnable != 0);
}

// The first matching flag wins, so a record with both kFlagUVClamp and kFlagParallax gets 7.
// Results must stay within 0 to 9, because the variation number gives this digit ten places.
u32 sPrim::shaderMode(u32 f) {
  if (f & kFlagUVClamp) return 7;
  if (f & kFlagOcclusion) {
    const sRender* render = sRender::get();
    return render && render->mCaps.mVTFetch != 0 ? 1 : 6;
  }
  if (f & kFlagParallax) return 5;
  if (f & kFlagMode4) return 4;
  if (f & kFlagVolume) return 2;
  if (f & kFlagMode3) return 3;
  if (f & kFlagMode8) return 8;
  if (f & kFlagMode9) return 9;
  return 0;
}

void sPrim::selectVariation(cTrans* d, u32 w0, u32 f) {
  u32 baseKind = 0, normal = 0, mask = 0;
  const u32 setNo = w0 >> 16;
  // Set 0 means untextured. A number past the table is treated the same way, which keeps the index
  // in range.
  if (setNo && setNo < kTextureSetMax) {
    const TextureSet& t = mTextureSet[setNo];
    if (t.mpBase && t.mpBase->mpTexture) {
      cTrans::TextureBase* tex = t.mpBase->mpTexture;
      d->setVectorIfChanged(gQdBaseMapScale, tex->mRange);
      d->setTexture(mParamId[kBasePointSampler], tex);
      d->setTexture(mParamId[kBaseLinearSampler], tex);
      primSetVector(d, mParamId[kInvTextureSize], t.mpBase->mInvWidth, t.mpBase->mInvHeight, 0, 0);
      baseKind = tex->getEncode() == 2 ? 2 : 1;
    }
    if (t.mpNormal) {
      d->setTexture(mParamId[kNormalLinearSampler], t.mpNormal);
      normal = 1;
    }
    if (t.mpMask) {
      d->setTexture(mParamId[kMaskLinearSampler], t.mpMask);
      rTexture* env = mpEnvMap;
      if (!env) env = sShader::get() ? sShader::get()->getSystemTexture(3) : nullptr;
      d->setTexture(QdSamplerEnvironmentMap, env);
      mask = 1;
    }
  }
  primSetBool(d, mParamId[kPrimType0], w0 & 1);
  primSetBool(d, mParamId[kPrimType1], w0 & 2);
  primSetBool(d, mParamId[kPrimType2], w0 & 4);
  primSetBool(d, mParamId[kPrimDepthBlend], f & kFlagSoftDepth);
  u32 fog = 0;
  if (!(w0 & 8) && !(f & kFlagNoFog) && d->getParam(gQdFogEnable).asU32() != 0)
    fog = ((w0 >> 5) & 7) == 0 && ((w0 >> 12) & 15) == 5 ? 1 : 2;
  // A mixed-radix number whose digits have 2, 3, 2, 2, 2, 10, 3 and 2 values, each weight being
  // the product of the radices before it. A base map of kind 1 with fog 2 and no flags gives 2 +
  // 24 + 960 = 986. A new value for any digit shifts every weight above it.
  const u32 variation = ((w0 >> 3) & 1) + 2 * baseKind + 6 * normal + 12 * mask + 24 * ((f & kFlagNoDigit4) ? 0 : 1) +
                        48 * shaderMode(f) + 480 * fog + 1440 * ((f & kFlagDigit7) ? 1 : 0);
  d->selectVariationIfChanged(mTechnique, variation);
}

void sPrim::getDepthBlend(f32 out[4]) const {
  const f32 nearRange = mNearEnd - mNearStart, farRange = mFarEnd - mFarStart;
  out[0] = mNearStart;
  out[1] = nearRange > 0 ? 1.0f / nearRange : 0.0f;
  out[2] = mFarStart;
  out[3] = farRange > 0 ? 1.0f / farRange : 0.0f;
}

u32 sPrim::blendWord(u32 w0) {
  // Each field is stored one lower than the device word wants it, and colour and alpha get the
  // same blend. Source 4, destination 5 and operation 0 become 5, 6 and 1, which makes 0x06250625.
  const u32 src = ((w0 >> 8) & 15) + 1, dst = ((w0 >> 12) & 15) + 1, op = ((w0 >> 5) & 7) + 1;
  return src | op << 5 | dst << 8 | src << 16 | op << 21 | dst << 24;
}

void sPrim::setBlendWord(cTrans* d, u32 w0) { d->mpState->mBlendWord = blendWord(w0); }

void sPrim::emitBatch(cTrans* d, u32 type, const Item* first, u32 primNum, u32 vertexNum, u32 indexNum) {
  const u32 vertexBytes = vertexNum * u32(sizeof(Vertex));
  // Both buffers are checked before either is reserved, so a batch that does not fit is dropped
  // whole and uses up no room.
  if (!d->mpVertexPos || !d->mpIndexPos || vertexBytes > u32(d->mpVertexEnd - d->mpVertexPos) ||
      indexNum > u32(d->mpIndexEnd - d->mpIndexPos))
    return;
  u8* vertexAt = d->reserveVertices(vertexBytes);
  u16* index = d->reserveIndices(indexNum);
  // Each batch binds stream 0 at its own first vertex.
  d->mSelect |= cTrans::kDynamicStreamStale;
  auto* draw = static_cast<cTransDrawIndexed*>(d->recordDynamicDraw(
      CMD_DRAW_INDEXED, sizeof(cTransDrawIndexed), sizeof(Vertex), u32(vertexAt - d->mpVertexBase)));
  if (!draw) return;
  draw->mTopologyCount =
      cTransTopologyCount(primIsLine(type) ? gpu::kTopologyLineStrip : gpu::kTopologyTriangleStrip, indexNum);
  draw->mBaseVertex = 0;
  draw->mStartIndex = u32(index - d->mpIndexBase);

  Vertex* out = reinterpret_cast<Vertex*>(vertexAt);
  u32 v = 0;
  for (u32 p = 0; p < primNum; ++p) {
    // Reading consecutive items under one type works because every item of a batch has the same
    // mWord0, which holds the type.
    const Record* r = static_cast<const Record*>(first[p].mpRecord);
    const Vertex* in = r->vertices();
    const u32 count = r->mCount;
    if (primIsLine(type)) {
      // The repeated ends are transparent: they join two polylines unseen.
      out[v] = in[0];
      std::memset(out[v].mColour, 0, 4);
      std::memcpy(out + v + 1, in, sizeof(Vertex) * count);
      out[v + count + 1] = in[count - 1];
      std::memset(out[v + count + 1].mColour, 0, 4);
      for (u32 i = 0; i < count + 2; ++i) *index++ = u16(v + i);
      v += count + 2;
    } else if (primIsStrip(type)) {
      // The first and last index are repeated, so two strips of four give 0 0 1 2 3 3 4 4 5 6 7 7.
      // The triangles with a repeated index have no area and join the strips unseen.
      std::memcpy(out + v, in, sizeof(Vertex) * count);
      *index++ = u16(v);
      for (u32 i = 0; i < count; ++i) *index++ = u16(v + i);
      *index++ = u16(v + count - 1);
      v += count;
    } else {
      std::memcpy(out + v, in, sizeof(Vertex) * 4 * count);
      for (u32 q = 0; q < count; ++q, v += 4) {
        index[0] = u16(v);
        index[1] = u16(v);
        index[2] = u16(v + 1);
        index[3] = u16(v + 2);
        index[4] = u16(v + 3);
        index[5] = u16(v + 3);
        index += 6;
      }
    }
  }
}
