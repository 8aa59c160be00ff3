// The primitive batcher: 65,536 mixed quads, strips and polylines recorded on
// 1 and 8 job threads and flushed into the contexts' dynamic buffer windows,
// beside a plain hand-written loop that writes the same vertices and 16-bit
// indices into one array. A frame allocates nothing from the heap beyond the
// flush's scratch buffer (taken from the engine's "Global" slot, not counted
// here).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/common/BenchHeapCount.h"
#include "bench/common/BenchRatio.h"
#include "bench/render/RenderBenchSetup.h"
#include "core/app/sMain.h"
#include "render/device/sRender.h"
#include "render/prim/sPrim.h"
#include "render/shader/sShader.h"

namespace {

constexpr u32 kPrimitives = 65536;
constexpr u32 kChunk = 1024;  // primitives per recording job
constexpr u32 kStripVerts = 5;
constexpr u32 kLinePoints = 4;
constexpr u32 kArenaBytes = 24u << 20;
constexpr u32 kVertexBytes = 16u << 20;
constexpr u32 kIndexCount = 4u << 20;
using PrimBenchClock = std::chrono::steady_clock;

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
  u64 allocations = 0;
  for (auto _ : state) {
    const auto start = PrimBenchClock::now();
    const u64 before = benchHeapAllocations();
    scene.frame(n);
    allocations += benchHeapAllocations() - before;
    state.SetIterationTime(std::chrono::duration<double>(PrimBenchClock::now() - start).count());
  }
  if (scene.mpPrim->mPrimNum != kPrimitives) state.SkipWithError("primitives were dropped");
  state.counters["shapes_per_s"] = benchmark::Counter(f64(state.iterations()) * primBenchShapes(),
                                                      benchmark::Counter::kIsRate);
  state.counters["heap_allocs_per_frame"] = f64(allocations) / f64(state.iterations());
  state.counters["draws"] = f64(scene.mpPrim->mDrawPrimitiveNum);
}
BENCHMARK(BM_PrimFrame)->Arg(1)->Arg(8)->UseManualTime();

// The reference: the same vertices and indices written straight into one
// vertex array and one index array, as the batches lay them out.
void BM_PlainVertexLoop(benchmark::State& state) {
  std::vector<sPrim::Vertex> vertices(kPrimitives * (kLinePoints + 2));
  std::vector<u16> indices(kPrimitives * 8);
  for (auto _ : state) {
    const auto start = PrimBenchClock::now();
    sPrim::Vertex* v = vertices.data();
    u16* x = indices.data();
    u32 base = 0;
    for (u32 i = 0; i < kPrimitives; ++i) {
      if (base > 60000) base = 0;  // 16-bit indices: a new draw
      switch (primBenchKind(i)) {
        case 0: {
          const f32 xs[4] = {f32(i), f32(i) + 4, f32(i), f32(i) + 4}, ys[4] = {0, 0, 4, 4};
          for (u32 k = 0; k < 4; ++k) {
            v[k].mPos[0] = xs[k];
            v[k].mPos[1] = ys[k];
            v[k].mPos[2] = 0.5f;
            std::memcpy(v[k].mColour, "\x80\x80\x80\xFF", 4);
            v[k].mUV[0] = v[k].mUV[1] = v[k].mUV[2] = v[k].mUV[3] = 0;
            std::memcpy(v[k].mTex1, "\x00\x01\x00\x00\x80\x80\x10\x00", 8);
          }
          const u16 q[6] = {u16(base), u16(base), u16(base + 1), u16(base + 2), u16(base + 3), u16(base + 3)};
          std::memcpy(x, q, sizeof(q));
          v += 4, x += 6, base += 4;
          break;
        }
        case 1:
          primBenchFill(v, kStripVerts, i);
          *x++ = u16(base);
          for (u32 k = 0; k < kStripVerts; ++k) *x++ = u16(base + k);
          *x++ = u16(base + kStripVerts - 1);
          v += kStripVerts, base += kStripVerts;
          break;
        default:
          primBenchFill(v + 1, kLinePoints, i);
          v[0] = v[1];
          v[kLinePoints + 1] = v[kLinePoints];
          std::memset(v[0].mColour, 0, 4);
          std::memset(v[kLinePoints + 1].mColour, 0, 4);
          for (u32 k = 0; k < kLinePoints + 2; ++k) *x++ = u16(base + k);
          v += kLinePoints + 2, base += kLinePoints + 2;
          break;
      }
    }
    benchmark::DoNotOptimize(vertices.data());
    benchmark::DoNotOptimize(indices.data());
    benchmark::ClobberMemory();
    state.SetIterationTime(std::chrono::duration<double>(PrimBenchClock::now() - start).count());
  }
  state.counters["shapes_per_s"] = benchmark::Counter(f64(state.iterations()) * primBenchShapes(),
                                                      benchmark::Counter::kIsRate);
}
BENCHMARK(BM_PlainVertexLoop)->UseManualTime();

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  return runBenchmarksWithRatios(
      {
          {"BM_PrimFrame/8/manual_time", "BM_PlainVertexLoop/manual_time", 0.8,
           "65,536 primitives recorded and flushed on 8 job threads vs a plain vertex and index loop"},
          {"BM_PrimFrame/1/manual_time", "BM_PlainVertexLoop/manual_time", 0.0,
           "the same on 1 job thread vs the plain loop"},
      },
      {{"BM_PrimFrame/1/manual_time", "heap_allocs_per_frame", 0, "heap allocations per frame, 1 thread"},
       {"BM_PrimFrame/8/manual_time", "heap_allocs_per_frame", 0, "heap allocations per frame, 8 threads"}});
}
