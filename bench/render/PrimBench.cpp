// The primitive batcher: 65,536 mixed quads, strips and polylines recorded on
// 1 and 8 job threads and flushed into the contexts' dynamic buffer windows,
// beside a plain hand-written batcher that records, sorts and batches the same
// primitives into the same draws, vertices and 16-bit indices (checked equal
// on one thread before timing). A frame allocates one block: the flush takes
// its sort scratch from the engine's "Global" heap and frees it before the
// merge, as the flush is specified to (and to draw nothing when that heap has
// no room); recording and batching allocate nothing.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/common/BenchFrameAllocations.h"
#include "bench/common/BenchRatio.h"
#include "bench/render/RenderBenchSetup.h"
#include "core/app/sMain.h"
#include "render/device/sRender.h"
#include "render/prim/sPrim.h"
#include "render/shader/sShader.h"
#include "render/trans/cTransCommand.h"

namespace {

constexpr u32 kPrimitives = 65536;
constexpr u32 kChunk = 1024;  // primitives per recording job
constexpr u32 kStripVerts = 5;
constexpr u32 kLinePoints = 4;
constexpr u32 kArenaBytes = 24u << 20;
constexpr u32 kVertexBytes = 16u << 20;
constexpr u32 kIndexCount = 4u << 20;

class tsPrimBenchMain : public sMain {
public:
  void setParticipants(u32 n) {
    mCPULogicalProcessorNum = kJobThreadMax;
    setJobThreadNum(n);
    mJobThreadsThisFrame = n;
  }
};

// Primitive i: a quad, a strip or a polyline, the same kind for one unit's
// chunk, in a depth of its own bucket run.
u32 primBenchKind(u32 i) { return (i / kChunk) % 3; }
s32 primBenchDepth(u32 i) { return s32((i / 256) % 4096); }

void primBenchFill(sPrim::Vertex* v, u32 n, u32 i) {
  for (u32 k = 0; k < n; ++k) {
    v[k].mPos[0] = f32(i);
    v[k].mPos[1] = f32(k);
    v[k].mPos[2] = 0.5f;
    std::memcpy(v[k].mColour, "\x80\x80\x80\xFF", 4);
    v[k].mUV[0] = s16(k);
    v[k].mUV[1] = s16(i);
    v[k].mUV[2] = v[k].mUV[3] = 0;
    std::memset(v[k].mTex1, 0, 8);
  }
}

struct PrimBenchScene {
  std::filesystem::path mFolder;
  sRender* mpRender = nullptr;
  sShader* mpShader = nullptr;
  sPrim* mpPrim = nullptr;
  tsPrimBenchMain* mpMain = nullptr;
  cTrans* mContexts[sPrim::kContextNum] = {};
  std::vector<u8> mArena[sPrim::kContextNum];
  std::vector<u8> mVertices;
  std::vector<u16> mIndices;

  PrimBenchScene() {
    mFolder = renderbench::makeSettingsFolder("gw_prim_bench_");
    mpRender = sRender::newInstance();
    mpShader = new sShader;
    mpMain = new tsPrimBenchMain;
    mpPrim = new sPrim;
    mVertices.resize(kVertexBytes * sPrim::kContextNum);
    mIndices.resize(kIndexCount * sPrim::kContextNum);
    for (u32 i = 0; i < sPrim::kContextNum; ++i) {
      mContexts[i] = new cTrans;
      mContexts[i]->mContextNo = i;
      mArena[i].resize(kArenaBytes);
    }
  }
  ~PrimBenchScene() {
    delete mpPrim;
    for (cTrans* c : mContexts) delete c;
    delete mpMain;
    delete mpShader;
    delete mpRender;
    std::error_code ec;
    std::filesystem::remove_all(mFolder, ec);
  }

  void beginFrame(u32 n) {
    mpMain->setParticipants(n);
    const s32 rect[4] = {0, 0, 1280, 720};
    ZeMatrix proj;
    ZeMatrix::makePerspective(proj, 1.0f, 10000.0f, 1.0f, 16.0f / 9.0f);
    for (u32 i = 0; i < n; ++i) {
      mContexts[i]->beginFrame(mArena[i].data(), kArenaBytes, nullptr, mVertices.data(), i * kVertexBytes,
                               kVertexBytes, nullptr, mIndices.data(), i * kIndexCount, kIndexCount);
      mContexts[i]->beginScene(0, 0);
      mContexts[i]->setViewProjection(ZeMatrix::identity(), proj, rect);
      mpMain->getJobThread(i)->mpContext = mContexts[i];
    }
    mpPrim->beginFrame();
  }

  // One unit's share of the frame's primitives.
  static void record(void* object, void* context, std::uintptr_t chunk) {
    auto* self = static_cast<PrimBenchScene*>(object);
    sPrim::Context* c = self->mpPrim->begin(static_cast<cTrans*>(context), 13, reinterpret_cast<void*>(chunk << 6));
    for (u32 i = u32(chunk) * kChunk, end = i + kChunk; i < end; ++i) {
      const s32 depth = primBenchDepth(i);
      switch (primBenchKind(i)) {
        case 0: c->drawRect(f32(i), 0, 4, 4, 0.5f, 0xFF808080, sPrim::DefaultParam, depth, 0); break;
        case 1:
          if (sPrim::Record* r = c->recordPrimitive(sPrim::DefaultParam, sPrim::kTypeStrip, 0, kStripVerts,
                                                    kStripVerts, depth))
            primBenchFill(r->vertices(), kStripVerts, i);
          break;
        default:
          if (sPrim::Record* r = c->recordPrimitive(sPrim::DefaultParam, sPrim::kTypeLine, 0, kLinePoints,
                                                    kLinePoints, depth))
            primBenchFill(r->vertices(), kLinePoints, i);
          break;
      }
    }
  }

  void frame(u32 n) {
    beginFrame(n);
    for (u32 chunk = 0; chunk < kPrimitives / kChunk; ++chunk) mpMain->addJob(this, &record, chunk);
    // Dealt evenly: each thread's Context holds an eighth of the item storage.
    mpMain->executeJobs(sMain::kJobStaticCallContextArg);
    mpPrim->flush(mContexts);
  }
};

PrimBenchScene& primBenchScene() {
  static PrimBenchScene scene;
  return scene;
}

// Lines and triangles that one frame draws.
f64 primBenchShapes() {
  f64 shapes = 0;
  for (u32 i = 0; i < kPrimitives; ++i) shapes += primBenchKind(i) == 0 ? 2 : 3;  // a quad has two triangles; strips and polylines three
  return shapes;
}

void BM_PrimFrame(benchmark::State& state) {
  const u32 n = u32(state.range(0));
  PrimBenchScene& scene = primBenchScene();
  scene.frame(n);  // warm: job threads started, buffers touched
  runFramesCountingAllocations(state, [&] { scene.frame(n); }, "heap_allocs_per_frame");
  if (scene.mpPrim->mPrimNum != kPrimitives) state.SkipWithError("primitives were dropped");
  state.counters["shapes_per_s"] = benchmark::Counter(f64(state.iterations()) * primBenchShapes(),
                                                      benchmark::Counter::kIsRate);
  state.counters["draws"] = f64(scene.mpPrim->mDrawPrimitiveNum);
}
BENCHMARK(BM_PrimFrame)->Arg(1)->Arg(8)->UseRealTime()->MeasureProcessCPUTime();

// The reference: the same frame by hand with the standard library. Each
// primitive is a zeroed record (its four words and its vertices) taken from
// one arena, and an item (key, record) in one list; std::stable_sort orders
// the list by descending key; the list is cut into the three jobs of one
// thread, and each job cuts batches where the batcher does (a new key top,
// word 0 or flags, a state set, a depth bucket of 64 keys, the 960-vertex
// and 992-index limits), writes each batch's vertices and 16-bit indices and
// appends its draw with the state words that go with it.
class PlainBatcher {
public:
  struct alignas(16) Record {
    u32 mWord0, mWord1, mCount;
    const void* mpState;
    sPrim::Vertex* vertices() { return reinterpret_cast<sPrim::Vertex*>(this + 1); }
    const sPrim::Vertex* vertices() const { return reinterpret_cast<const sPrim::Vertex*>(this + 1); }
  };
  struct Item {
    u32 mKey;
    const Record* mpRecord;
  };
  struct Draw {
    u32 mPhase, mOrder, mBlendWord, mDepthWord, mVariation;
    u32 mTopologyCount, mVertexOffset, mStartIndex;
  };

  static constexpr u32 kKeyHigh = 13;  // sub-scene 0, phase 13: what begin gives the bench's units
  static constexpr u32 kJobs = 3;

  PlainBatcher()
      : mArena(kArenaBytes), mVertices(kVertexBytes / sizeof(sPrim::Vertex)), mIndices(kIndexCount) {
    mItems.reserve(kPrimitives);
    mDraws.reserve(kPrimitives);
  }

  void frame() {
    mTop = 0;
    mItems.clear();
    mDraws.clear();
    mVertexNum = mIndexNum = 0;
    for (u32 chunk = 0; chunk < kPrimitives / kChunk; ++chunk) record(chunk);
    std::stable_sort(mItems.begin(), mItems.end(),
                     [](const Item& a, const Item& b) { return a.mKey > b.mKey; });
    const u32 total = u32(mItems.size()), share = total / kJobs;
    for (u32 j = 0; j < kJobs; ++j) batchJob(j, share * j, j + 1 == kJobs ? total - share * j : share);
  }

  const std::vector<Draw>& draws() const { return mDraws; }
  const sPrim::Vertex* vertices() const { return mVertices.data(); }
  const u16* indices() const { return mIndices.data(); }
  u32 vertexNum() const { return mVertexNum; }
  u32 indexNum() const { return mIndexNum; }

private:
  Record* recordPrimitive(u32 type, u32 count, u32 vertexNum, u32 depth, u32 owner) {
    if (mTop > kArenaBytes / 4 * 3 || mItems.size() >= kPrimitives) return nullptr;
    const size_t bytes = sizeof(Record) + vertexNum * sizeof(sPrim::Vertex);
    if (mTop + bytes > mArena.size()) return nullptr;
    auto* r = reinterpret_cast<Record*>(mArena.data() + mTop);
    mTop += (bytes + 15) & ~size_t(15);
    std::memset(static_cast<void*>(r), 0, bytes);
    mItems.push_back({kKeyHigh << 23 | std::min(depth, 32767u) << 8 | (owner & 0xFF), r});
    r->mWord0 = (sPrim::DefaultParam.mWord0 & 0xFFE0u) | type;
    r->mWord1 = sPrim::DefaultParam.mWord1;
    r->mCount = count;
    return r;
  }

  void record(u32 chunk) {
    for (u32 i = chunk * kChunk, end = i + kChunk; i < end; ++i) {
      const u32 depth = u32(primBenchDepth(i));
      switch (primBenchKind(i)) {
        case 0:
          if (Record* r = recordPrimitive(sPrim::kTypeScreenQuad, 1, 4, depth, chunk)) {
            const f32 xs[4] = {f32(i), f32(i) + 4, f32(i), f32(i) + 4}, ys[4] = {0, 0, 4, 4};
            sPrim::Vertex* v = r->vertices();
            for (u32 k = 0; k < 4; ++k) {
              v[k].mPos[0] = xs[k];
              v[k].mPos[1] = ys[k];
              v[k].mPos[2] = 0.5f;
              std::memcpy(v[k].mColour, "\x80\x80\x80\xFF", 4);
              std::memcpy(v[k].mTex1, "\x00\x01\x00\x00\x80\x80\x10\x00", 8);
            }
          }
          break;
        case 1:
          if (Record* r = recordPrimitive(sPrim::kTypeStrip, kStripVerts, kStripVerts, depth, chunk))
            primBenchFill(r->vertices(), kStripVerts, i);
          break;
        default:
          if (Record* r = recordPrimitive(sPrim::kTypeLine, kLinePoints, kLinePoints, depth, chunk))
            primBenchFill(r->vertices(), kLinePoints, i);
          break;
      }
    }
  }

  struct Batch {
    const Item* mpFirst = nullptr;
    u32 mWord0 = 0, mFlags = 0;
    const void* mpState = nullptr;
    u32 mPrimNum = 0, mVertexNum = 0, mIndexNum = 0;
  };

  void batchJob(u32 job, u32 first, u32 count) {
    Batch b;
    s32 keyTop = -1;
    bool open = false;
    const Item* end = mItems.data() + first + count;
    for (const Item* it = mItems.data() + first; it != end; ++it) {
      const Record& r = *it->mpRecord;
      if (s32(it->mKey >> 23) != keyTop) {
        if (open) endBatch(job, b);
        b = Batch{it};
        open = true;
        keyTop = s32(it->mKey >> 23);
      }
      const bool cut = b.mVertexNum + r.mCount > 960 || b.mIndexNum + r.mCount > 992 ||
                       r.mpState != b.mpState || r.mWord0 != b.mWord0 || ((r.mWord1 ^ b.mFlags) & ~0xE000u) ||
                       ((it->mKey >> 14) & 0x1FF) != ((b.mpFirst->mKey >> 14) & 0x1FF);
      if (cut) {
        endBatch(job, b);
        b = Batch{it, r.mWord0, r.mWord1, r.mpState};
      }
      const u32 type = r.mWord0 & 31;
      b.mPrimNum += 1;
      if (type == sPrim::kTypeLine)
        b.mVertexNum += r.mCount + 2, b.mIndexNum += r.mCount + 2;
      else if (type == sPrim::kTypeStrip)
        b.mVertexNum += r.mCount, b.mIndexNum += r.mCount + 2;
      else
        b.mVertexNum += 4 * r.mCount, b.mIndexNum += 6 * r.mCount;
    }
    if (open && b.mPrimNum) endBatch(job, b);
  }

  void endBatch(u32 job, const Batch& b) {
    if (!b.mPrimNum) return;
    const u32 w0 = b.mWord0, f = b.mFlags;
    const u32 depth = std::min((b.mpFirst->mKey >> 8) & 32767u, 4095u);
    const u32 phase = (b.mpFirst->mKey >> 23) & 15;
    const u32 src = ((w0 >> 8) & 15) + 1, dst = ((w0 >> 12) & 15) + 1, op = ((w0 >> 5) & 7) + 1;
    const u32 mask = (f & 0x40) || phase < 12 ? 15 : 7;
    Draw d;
    d.mPhase = phase;
    d.mOrder = (4095 - depth) << 8 | (job & 0xFF);
    d.mBlendWord = src | op << 5 | dst << 8 | src << 16 | op << 21 | dst << 24;
    d.mDepthWord = ((f & 0x8) ? 0u : 1u) | ((f & 0x10) ? 2u : 0u) | 4u | 4u << 3 | 5u << 7 |
                   ((f & 0x20000) ? 2u : 1u) << 19 | mask << 22 | 1u << 26;
    d.mVariation = ((w0 >> 3) & 1) + 24 * ((f & 0x4) ? 0 : 1) + 1440 * ((f & 0x40000) ? 1 : 0);
    if (mVertexNum + b.mVertexNum > mVertices.size() || mIndexNum + b.mIndexNum > mIndices.size()) return;
    const u32 type = w0 & 31;
    d.mTopologyCount = cTransTopologyCount(
        type == sPrim::kTypeLine ? gpu::kTopologyLineStrip : gpu::kTopologyTriangleStrip, b.mIndexNum);
    d.mVertexOffset = mVertexNum * u32(sizeof(sPrim::Vertex));
    d.mStartIndex = mIndexNum;
    mDraws.push_back(d);
    sPrim::Vertex* out = mVertices.data() + mVertexNum;
    u16* index = mIndices.data() + mIndexNum;
    u32 v = 0;
    for (u32 p = 0; p < b.mPrimNum; ++p) {
      const Record& r = *b.mpFirst[p].mpRecord;
      const sPrim::Vertex* in = r.vertices();
      const u32 n = r.mCount;
      if (type == sPrim::kTypeLine) {
        out[v] = in[0];
        std::memset(out[v].mColour, 0, 4);
        std::memcpy(out + v + 1, in, sizeof(sPrim::Vertex) * n);
        out[v + n + 1] = in[n - 1];
        std::memset(out[v + n + 1].mColour, 0, 4);
        for (u32 i = 0; i < n + 2; ++i) *index++ = u16(v + i);
        v += n + 2;
      } else if (type == sPrim::kTypeStrip) {
        std::memcpy(out + v, in, sizeof(sPrim::Vertex) * n);
        *index++ = u16(v);
        for (u32 i = 0; i < n; ++i) *index++ = u16(v + i);
        *index++ = u16(v + n - 1);
        v += n;
      } else {
        std::memcpy(out + v, in, sizeof(sPrim::Vertex) * 4 * n);
        for (u32 q = 0; q < n; ++q, v += 4) {
          const u16 quad[6] = {u16(v), u16(v), u16(v + 1), u16(v + 2), u16(v + 3), u16(v + 3)};
          std::memcpy(index, quad, sizeof quad);
          index += 6;
        }
      }
    }
    mVertexNum += b.mVertexNum;
    mIndexNum += b.mIndexNum;
  }

  std::vector<u8> mArena;
  size_t mTop = 0;
  std::vector<Item> mItems;
  std::vector<Draw> mDraws;
  std::vector<sPrim::Vertex> mVertices;
  std::vector<u16> mIndices;
  u32 mVertexNum = 0, mIndexNum = 0;
};

PlainBatcher& plainBatcher() {
  static PlainBatcher batcher;
  return batcher;
}

void BM_PlainBatcher(benchmark::State& state) {
  PlainBatcher& batcher = plainBatcher();
  batcher.frame();
  for (auto _ : state) {
    batcher.frame();
    benchmark::DoNotOptimize(batcher.draws().data());
    benchmark::ClobberMemory();
  }
  state.counters["shapes_per_s"] = benchmark::Counter(f64(state.iterations()) * primBenchShapes(),
                                                      benchmark::Counter::kIsRate);
  state.counters["draws"] = f64(batcher.draws().size());
}
BENCHMARK(BM_PlainBatcher)->UseRealTime()->MeasureProcessCPUTime();

// One frame of each on one thread: the same draws in the same order with the
// same state words, and the same vertex and index bytes behind them.
bool primBenchSameOutput() {
  PrimBenchScene& scene = primBenchScene();
  scene.frame(1);
  PlainBatcher& plain = plainBatcher();
  plain.frame();
  const cTrans* t = scene.mContexts[0];
  u32 drawNum = 0, indexNum = 0;
  bool same = true;
  for (u32 k = 0; k < t->getTagNum(); ++k) {
    const auto* h = static_cast<const cTrans::DrawHeader*>(t->getTags()[k].mpRecord);
    if (h->mCode != CMD_DRAW_INDEXED) continue;
    const auto* d = static_cast<const cTransDrawIndexed*>(h);
    if (drawNum >= plain.draws().size()) return false;
    const PlainBatcher::Draw& p = plain.draws()[drawNum++];
    const u32 key = t->getTags()[k].mKey;
    same = same && key == cTrans::withPhase(key, p.mPhase, p.mOrder) && d->mBlendWord == p.mBlendWord &&
           (d->mDepthWord & ~(1u << 28)) == p.mDepthWord && d->mTopologyCount == p.mTopologyCount &&
           d->mStartIndex == p.mStartIndex && d->mpStream &&
           d->mpStream->mStream[0].mOffset == p.mVertexOffset;
    indexNum = std::max(indexNum, d->mStartIndex + (d->mTopologyCount >> 8));
  }
  return same && drawNum == plain.draws().size() && drawNum > 0 && indexNum == plain.indexNum() &&
         std::memcmp(scene.mVertices.data(), plain.vertices(), plain.vertexNum() * sizeof(sPrim::Vertex)) ==
             0 &&
         std::memcmp(scene.mIndices.data(), plain.indices(), plain.indexNum() * sizeof(u16)) == 0;
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (!primBenchSameOutput()) {
    std::printf("the batcher and the plain batching loop disagree\n");
    return 1;
  }
  return runBenchmarksWithRatios(
      {
          {"BM_PrimFrame/8/process_time/real_time", "BM_PlainBatcher/process_time/real_time", 0.8,
           "65,536 primitives recorded, sorted and batched on 8 job threads vs a plain batching loop"},
          {"BM_PrimFrame/1/process_time/real_time", "BM_PlainBatcher/process_time/real_time", 0.0,
           "the same on 1 job thread vs the plain batching loop"},
      },
      {{"BM_PrimFrame/1/process_time/real_time", "heap_allocs_per_frame", 1,
        "allocations per frame, 1 thread (the flush's sort scratch)"},
       {"BM_PrimFrame/8/process_time/real_time", "heap_allocs_per_frame", 1,
        "allocations per frame, 8 threads (the flush's sort scratch)"}},
      // How the frame scales with job threads: shown, wall and the CPU of every thread.
      {{"BM_PrimFrame/8/process_time/real_time", "BM_PrimFrame/1/process_time/real_time", 8, 0, 0,
        "65,536 primitives: 8 vs 1 job threads"}});
}
