// The frame pipeline: the frame's begin, the recording step over the draw
// contexts (one per job thread) with its per-context sort and k-way merge,
// the render thread that translates the previous frame while the next one
// records, and the renderer's cleanup.
#include <algorithm>
#include <cstdio>
#include <cstring>

#include "core/ZeError.h"
#include "core/app/sMain.h"
#include "core/memory/ZeAllocator.h"
#include "core/unit/cUnit.h"
#include "core/unit/sUnit.h"
#include "platform/os/Clock.h"
#include "platform/os/Event.h"
#include "platform/os/Thread.h"
#include "render/camera/sCamera.h"
#include "render/camera/sRenderHooks.h"
#include "render/camera/uCamera.h"
#include "render/device/sRender.h"
#include "render/prim/sPrim.h"
#include "render/shader/sShader.h"
#include "render/trans/cTransCommand.h"
#include "render/trans/cTransTexture.h"

namespace {

constexpr u32 kFrameArenaAlignment = 32;
constexpr u32 kFrameShareAlignment = 32;  // bytes of the arena and vertex shares, indices of the index share
constexpr u32 kFrameSceneNum = 8;
constexpr u32 kFrameFinalScene = 7;
constexpr u32 kFrameBlankSceneLimit = 8;
constexpr u8 kFrameUnitDrawMode = 0x1;  // the draw byte bit the frame draws
// How long the render thread polls for the next start signal after a
// translation, and the present for the done signal, before either sleeps.
// When the translation takes about as long as the frame (or the frames come
// close together), each signal then arrives while its waiter still polls and
// costs a cache-line transfer instead of a system call on the signalling side
// and a wake-up on the waiting one; a frame paced well apart from the next
// finds the render thread asleep after the short poll, as before.
constexpr u32 kFrameSpinUs = 20;

ZeAllocator* frameAllocator() { return ZeAllocator::getSlot(ZeAllocator::kSlotResource); }

void frameWarn(const char* text) {
  const ZeMessageSink& sink = ZeMessageSink::global();
  if (sink.mOutput[ZeMessageSink::kOutputError])
    sink.mOutput[ZeMessageSink::kOutputError](text, sink.mpUser[ZeMessageSink::kOutputError]);
}

void frameSortContextJob(void* context) { static_cast<cTrans*>(context)->sortTags(); }
// Each unit's draw runs in a unit-draw scope: what it places through other
// systems records into its own context.
void frameDrawUnit(cUnit* unit, cTrans* context) {
  const cTrans::UnitDrawScope scope(context, unit);
  unit->draw(context);
}
void frameDrawUnitJob(void* unit, void* context) {
  frameDrawUnit(static_cast<cUnit*>(unit), static_cast<cTrans*>(context));
}

}  // namespace

struct sRender::FrameState {
  os::Thread mThread;
  os::Event mStart;
  os::Event mDone;
  std::atomic<bool> mQuit{false};
  bool mThreadCreated = false;
  u8* mpArena[2] = {};
  cTrans::Tag* mpMerged[2] = {};
  u32 mMergedCapacity[2] = {};
  Pass mPass[kPassNum];
  cTrans* mpContexts[kContextMax] = {};
};

void sRender::FrameStateDeleter::operator()(FrameState* f) const {
  for (u32 h = 0; h < 2; ++h) {
    frameAllocator()->free(f->mpArena[h]);
    frameAllocator()->free(f->mpMerged[h]);
  }
  delete f;
}

// ---- Construction and the render thread

void sRender::createFramePipeline() {
  mpFrame.reset(new FrameState);
  FrameState& f = *mpFrame;
  initPassProfile(f.mPass);
  const u32 half = mArenaBudget / 2;
  mArenaSize = (half > kArenaReserve ? half - kArenaReserve : half) & ~(kFrameArenaAlignment - 1);
  for (u32 h = 0; h < 2; ++h) {
    f.mpArena[h] = static_cast<u8*>(frameAllocator()->alloc(mArenaSize, kFrameArenaAlignment));
    f.mpMerged[h] = static_cast<cTrans::Tag*>(
        frameAllocator()->alloc(kMergedMax * sizeof(cTrans::Tag), kFrameArenaAlignment));
    f.mMergedCapacity[h] = f.mpMerged[h] ? kMergedMax : 0;
  }
  // Without both arenas nothing records: every context refuses every record.
  if (!f.mpArena[0] || !f.mpArena[1]) mArenaSize = 0;
  for (u32 i = 0; i < kContextMax; ++i) {
    mTrans[i].mContextNo = i;
    f.mpContexts[i] = &mTrans[i];
  }
  // Created suspended; the constructor lets it run as its last step.
  f.mThreadCreated = f.mThread.create(&sRender::renderThreadMain, this);
}

u32 sRender::renderThreadMain(void* argument) {
  sRender* r = static_cast<sRender*>(argument);
  FrameState& f = *r->mpFrame;
  for (;;) {
    if (f.mStart.waitSpinning(kFrameSpinUs, os::kWaitInfinite) != os::Event::kSignaled) continue;
    if (f.mQuit.load(std::memory_order_acquire)) return 0;
    r->translateFrame();
    f.mDone.set();
  }
}

void sRender::stopRenderThread() {
  if (!mpFrame || !mpFrame->mThreadCreated) return;
  FrameState& f = *mpFrame;
  f.mQuit.store(true, std::memory_order_release);
  f.mDone.reset();
  f.mStart.set();
  f.mThread.join(os::kWaitInfinite);
  f.mThreadCreated = false;
  mTranslatePending = false;
}

void sRender::startRenderThread() {
  if (mpFrame && mpFrame->mThreadCreated) mpFrame->mThread.start();
}

sRender::Pass* sRender::getPass(u32 i) { return mpFrame && i < kPassNum ? &mpFrame->mPass[i] : nullptr; }
ZeObject* sRender::getPassProfile(u32 i) { return getPass(i); }

const cTrans::Tag* sRender::getMergedTags(u32 half) const {
  return mpFrame ? mpFrame->mpMerged[half & 1] : nullptr;
}
u32 sRender::getMergedCapacity(u32 half) const { return mpFrame ? mpFrame->mMergedCapacity[half & 1] : 0; }

f32 sRender::getRenderFps() {
  const u64 ticks = mTranslateTicks.load(std::memory_order_acquire);
  return ticks ? f32(f64(os::kClockFrequency) / f64(ticks)) : 0.0f;
}

// ---- Begin, translation and its wait

void sRender::beginFrame() {
  if (mTranslatePending) return;  // the previous translation has not been waited for
  updateGamma();
  ++mFrame;
  mBufferIndex ^= 1;
  mCurrentEye ^= 1;
  if (sShader* shader = sShader::get()) shader->beginMatrixMap();
  mTranslatePending = true;
  // Decided here, before the render thread may run: the main thread may
  // request display changes while it translates.
  mPresentSkipped = mDrawInterval > 1 && mFrame % mDrawInterval != 0;
  mTranslateSkipped = mDisableRendering || mChangeFlags != 0 || mPresentSkipped;
  mThreadedThisFrame = mParallelRendering && mpFrame && mpFrame->mThreadCreated;
  if (mThreadedThisFrame) {
    mpFrame->mDone.reset();
    mpFrame->mStart.set();
  }
}

void sRender::translateFrame() {
  os::Clock& clock = os::clock();
  const u64 start = clock.now();
  if (!mTranslateSkipped && mpFrame) {
    const u32 half = (mBufferIndex & 1) ^ 1;
    translateList(mpFrame->mpMerged[half], mMergedCount[half]);
    mDrawnCount.fetch_add(1, std::memory_order_acq_rel);
  }
  const u64 end = clock.now();
  mTranslateTicks.store(end > start ? end - start : 0, std::memory_order_release);
  mTranslationCount.fetch_add(1, std::memory_order_acq_rel);
}

void sRender::finishTranslation() {
  if (!mTranslatePending) return;
  if (mThreadedThisFrame)
    mpFrame->mDone.waitSpinning(kFrameSpinUs, os::kWaitInfinite);
  else
    translateFrame();
  mTranslatePending = false;
}

// ---- Recording

void sRender::move() {
  if (!mpFrame) return;
  const u32 half = mBufferIndex & 1;
  // A frame recorded over a pending display change would name targets the
  // change replaces: nothing is recorded, and this half translates nothing.
  if (mChangeFlags) {
    mMergedCount[half] = 0;
    for (cTrans& c : mTrans) c.beginFrame(nullptr, 0, nullptr, nullptr, 0, 0, nullptr, nullptr, 0, 0);
    return;
  }
  const sMain* main = sMain::get();
  const u32 n = std::clamp(main ? main->getJobThreadsThisFrame() : 1u, 1u, kContextMax);
  mContextNum = n;
  mapDynamicBuffers(n);
  cTrans** contexts = mpFrame->mpContexts;

  for (u32 i = 0; i < kFrameSceneNum; ++i) {
    prepareScene(i);
    sCamera* camera = sCamera::get();
    sCamera::Viewport* vp = camera ? camera->getViewport(i) : nullptr;
    if (!vp || !vp->mActive || !((vp->mAttr & sCamera::kAttrScreen) || vp->mpRenderTarget) ||
        vp->mRegion.right == vp->mRegion.left || vp->mRegion.bottom == vp->mRegion.top)
      continue;
    for (u32 j = 0; j < n; ++j) {
      mTrans[j].beginScene(vp->mSceneNo, i);
      beginScene(&mTrans[j]);
      vp->draw(&mTrans[j], j);
    }
    sRenderToolHook* tool = sRenderHooks::getToolHook();
    if (i == 0 && tool) tool->drawBeforeScene0(contexts);
    drawUnits(contexts);
    if (tool) tool->drawAfterScene(contexts);
  }
  for (u32 j = 0; j < n; ++j) mTrans[j].beginScene(kFrameFinalScene, 0);
  recordFinalLayer();
  sortContexts(n);
  unmapDynamicBuffers();
  mStreamIndex ^= 1;
  mergeContexts(n);
  sweepTempTextures();
}

void sRender::mapDynamicBuffers(u32 n) {
  cTrans::VertexBuffer* vb = mpVertexBuffer[mStreamIndex];
  cTrans::IndexBuffer* ib = mpIndexBuffer[mStreamIndex];
  void* vertices = vb ? vb->lock(false) : nullptr;
  void* indices = ib ? ib->lock() : nullptr;
  u8* arena = mpFrame->mpArena[mBufferIndex & 1];
  const u32 arenaShare = (mArenaSize / n) & ~(kFrameShareAlignment - 1);
  const u32 vertexShare = vertices ? (mVertexBytes / n) & ~(kFrameShareAlignment - 1) : 0;
  const u32 indexShare = indices ? (mIndexCount / n) & ~(kFrameShareAlignment - 1) : 0;
  for (u32 j = 0; j < kContextMax; ++j) {
    cTrans& c = mTrans[j];
    c.mContextNo = j;
    // Contexts past this frame's count keep no share of the arena: one
    // left from a frame with more job threads would write into another's.
    if (j >= n || !arena) {
      c.beginFrame(nullptr, 0, nullptr, nullptr, 0, 0, nullptr, nullptr, 0, 0);
      continue;
    }
    c.beginFrame(arena + size_t(j) * arenaShare, arenaShare, vb, vertices, j * vertexShare, vertexShare, ib,
                 indices, j * indexShare, indexShare);
  }
}

// Each context wrote its vertices and indices from the start of its share
// on: only those runs go to the device, not the buffers' megabytes.
void sRender::unmapDynamicBuffers() {
  gpu::ByteRange vertices[kContextMax], indices[kContextMax];
  u32 v = 0, i = 0;
  for (const cTrans& c : mTrans) {
    if (c.mpVertexBase && c.mpVertexStart && c.mpVertexPos > c.mpVertexStart)
      vertices[v++] = {u32(c.mpVertexStart - c.mpVertexBase), u32(c.mpVertexPos - c.mpVertexBase)};
    if (c.mpIndexBase && c.mpIndexStart && c.mpIndexPos > c.mpIndexStart)
      indices[i++] = {u32(c.mpIndexStart - c.mpIndexBase) * 2, u32(c.mpIndexPos - c.mpIndexBase) * 2};
  }
  if (cTrans::VertexBuffer* vb = mpVertexBuffer[mStreamIndex]) vb->unlockWritten(vertices, v);
  if (cTrans::IndexBuffer* ib = mpIndexBuffer[mStreamIndex]) ib->unlockWritten(indices, i);
}

void sRender::recordFinalLayer() {
  cTrans& c = mTrans[0];
  cTrans::PassState* s = c.getState();
  if (!s) return;
  s->mKey = cTrans::withPhase(s->mKey, kFinalGroup, kFinalOrder);
  if (mStoreFrame) {
    mStoreFrame = false;
    storeFrame(&c);
  }
  c.setRenderTarget(mpScreenTexture, nullptr, 0, 0, 0, -1, -1);
  if (sCamera* camera = sCamera::get()) {
    ZeRect screen;
    screen.right = mScreenSize.mWidth;
    screen.bottom = mScreenSize.mHeight;
    camera->clearBlankAreas(screen, &c, kFrameBlankSceneLimit);
  }
  if (sRenderToolHook* tool = sRenderHooks::getToolHook()) tool->drawAfterBlankClears(mpFrame->mpContexts);
  s = c.getState();
  s->mKey = cTrans::withPhase(s->mKey, kFinalGroup, kBackBufferOrder);
  recordBackBuffer(&c);
  drawPresentQuad(&c);
}

void sRender::sortContexts(u32 n) {
  sMain* main = sMain::get();
  bool queued = main && n > 1;
  for (u32 j = 0; queued && j < n; ++j) queued = main->addJob(&mTrans[j], &frameSortContextJob);
  if (queued) {
    main->executeJobs(sMain::kJobCall);
    return;
  }
  // Without the job threads (or inside a job run) the frame thread sorts.
  for (u32 j = 0; j < n; ++j) mTrans[j].sortTags();
}

// The contexts' sorted lists into one: the least key first; equal keys in
// context order, then each context's own order. Each item is emitted once.
void sRender::mergeContexts(u32 n) {
  FrameState& f = *mpFrame;
  const u32 half = mBufferIndex & 1;
  u64 total = 0;
  for (u32 j = 0; j < n; ++j) total += mTrans[j].getTagNum();
  if (total > f.mMergedCapacity[half]) {
    // More items than the list holds: it grows rather than lose the frame's
    // last items (the final layer and the present copy).
    const u64 capacity = std::max<u64>(total, u64(f.mMergedCapacity[half]) * 2);
    auto* grown = capacity <= 0xFFFFFFFFu / sizeof(cTrans::Tag)
                      ? static_cast<cTrans::Tag*>(frameAllocator()->alloc(u32(capacity * sizeof(cTrans::Tag)),
                                                                          kFrameArenaAlignment))
                      : nullptr;
    char text[160];
    std::snprintf(text, sizeof(text), "sRender: a frame of %llu items outgrew its merged list of %u (%s)\n",
                  static_cast<unsigned long long>(total), f.mMergedCapacity[half], grown ? "grown" : "cut");
    frameWarn(text);
    if (grown) {
      frameAllocator()->free(f.mpMerged[half]);
      f.mpMerged[half] = grown;
      f.mMergedCapacity[half] = u32(capacity);
      ++mMergeGrowths;
    }
  }
  cTrans::Tag* out = f.mpMerged[half];
  const u32 capacity = f.mMergedCapacity[half];
  u32 count = 0;
  if (n == 1) {
    count = std::min<u32>(mTrans[0].getTagNum(), capacity);
    if (count) std::memcpy(out, mTrans[0].getTags(), count * sizeof(cTrans::Tag));
    mMergedCount[half] = count;
    return;
  }
  // Heads as (key, context) pairs: the least pair is the next item, and the
  // context number settles equal keys.
  const cTrans::Tag* head[kContextMax];
  const cTrans::Tag* end[kContextMax];
  u32 live[kContextMax];
  u32 liveNum = 0;
  for (u32 j = 0; j < n; ++j) {
    head[j] = mTrans[j].getTags();
    end[j] = head[j] + mTrans[j].getTagNum();
    if (head[j] != end[j]) live[liveNum++] = j;
  }
  auto rank = [&](u32 j) { return (u64(head[j]->mKey) << 3) | j; };
  while (liveNum > 1 && count < capacity) {
    u32 best = 0;
    u64 bestRank = rank(live[0]);
    u64 nextRank = ~0ull;
    for (u32 k = 1; k < liveNum; ++k) {
      const u64 r = rank(live[k]);
      if (r < bestRank) {
        nextRank = bestRank;
        bestRank = r;
        best = k;
      } else if (r < nextRank) {
        nextRank = r;
      }
    }
    // A run of the best list goes out while it stays ahead of every other head.
    const u32 j = live[best];
    do {
      out[count++] = *head[j]++;
    } while (head[j] != end[j] && count < capacity && rank(j) < nextRank);
    if (head[j] == end[j]) {
      for (u32 k = best; k + 1 < liveNum; ++k) live[k] = live[k + 1];
      --liveNum;
    }
  }
  if (liveNum == 1) {
    const u32 j = live[0];
    const u32 rest = std::min<u32>(u32(end[j] - head[j]), capacity - count);
    if (rest) std::memcpy(out + count, head[j], rest * sizeof(cTrans::Tag));
    count += rest;
  }
  mMergedCount[half] = count;
}

void sRender::drawUnits(cTrans** contexts) {
  if (!contexts || !contexts[0]) return;
  const u32 viewBit = 1u << (contexts[0]->mViewportNo & 7);
  sMain* main = sMain::get();
  if (main)
    for (u32 k = 0; k < kContextMax; ++k)
      if (sMain::JobThread* record = main->getJobThread(k)) record->mpContext = contexts[k];
  const u32 n = std::clamp(mContextNum, 1u, kContextMax);
  const bool parallel = mParallelTrans && main;
  u32 next = 0;
  bool queued = false;
  if (sUnit* units = sUnit::get()) {
    for (u32 line = 0; line < units->getLineNum(); ++line) {
      const sUnit::MoveLine* l = units->getLine(line);
      if (!l->isTrans()) continue;
      for (cUnit* u = l->getTop(); u; u = u->mpNext) {
        if (!u->isDraw() || !(u->getTransView() & viewBit) || !(u->getTransMode() & kFrameUnitDrawMode))
          continue;
        if (parallel && main->addJob(u, &frameDrawUnitJob)) {
          queued = true;
          continue;
        }
        frameDrawUnit(u, contexts[next]);
        next = next + 1 < n ? next + 1 : 0;
      }
    }
  }
  if (queued) main->executeJobs(mDynamicTrans ? sMain::kJobCallContext : sMain::kJobStaticCallContext);
  if (sPrim* prim = sPrim::get()) prim->flush(contexts);
}

// ---- Cleanup

// The frame number keeps counting across a cleanup: elements carry the
// number of the last frame that used them, and a count started again at 0
// would keep every element used before the cleanup "in use", its release
// deferred for as many frames as had run.
void sRender::cleanup() {
  finishTranslation();
  for (cTrans& c : mTrans) c.beginFrame(nullptr, 0, nullptr, nullptr, 0, 0, nullptr, nullptr, 0, 0);
  mMergedCount[0] = mMergedCount[1] = 0;
  std::vector<cTrans::Element*> deferred;
  {
    Lock guard = lock();
    deferred = mDeferred;
    mDeferred.clear();  // keeps its room
  }
  for (cTrans::Element* e : deferred) delete e;
}
