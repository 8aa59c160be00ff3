// The GPU particle batches on the null backend:
// - 65,536 point records written record by record through a batch's
//   pointer into the frame's mapped ring buffer beside memcpy of the same
//   2 MiB; a frame's bytes (one map) are compared first;
// - the re-lay of 1,000 batches in a mapped frame beside a plain loop
//   giving the same runs to a std::vector of the same records; the offsets
//   are compared first, and a re-lay allocates nothing;
// - one point draw per batch and view: the draws of a frame counted;
// - 100 rings of 32 segments and 4 rows (the band generator of draw types
//   9 and 10, circles from the sine table) beside the same band built with
//   std::sin / std::cos per circle point through the same strip writer; the
//   vertices are compared within 1e-4 first, and the ring path is counted
//   calling sinf / cosf / sincosf not once;
// - 5,000 model particles' matrices (the blending model renderer's rows
//   turned toward the eye) beside the same products in GLM, compared first.
#include <benchmark/benchmark.h>
#include <dlfcn.h>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <glm/gtc/type_ptr.hpp>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <vector>

#include "bench/common/BenchFrameAllocations.h"
#include "bench/common/BenchHeapCount.h"
#include "bench/common/BenchRatio.h"
#include "bench/effect/EffectDrawTarget.h"
#include "core/math/ZeMath.h"
#include "effect/draw/EffectStripWriters.h"
#include "effect/draw/uEffectVFRShape.h"
#include "effect/particle/uEffectVFR.h"
#include "effect/set/uEffectEdit.h"
#include "bench/render/RenderBenchSetup.h"
#include "effect/system/sGpuParticle.h"
#include "platform/gpu/NullDevice.h"
#include "render/device/sRender.h"
#include "render/shader/sShader.h"
#include "render/trans/cTransCommand.h"
#include "render/trans/cTransElement.h"

namespace {

[[noreturn]] void fail(const char* what) {
  std::fprintf(stderr, "%s\n", what);
  std::exit(1);
}

constexpr u32 kRecords = 65536;
constexpr u32 kBatches = 1000;
constexpr u32 kBatchSize = 60;

// The record of particle i, as a renderer writes it.
GpuParticleRecord recordOf(u32 i) {
  GpuParticleRecord r{};
  r.mPos[0] = f32(i & 255), r.mPos[1] = f32(i >> 8), r.mPos[2] = -100.0f;
  r.mColour = 0xFF000000u | i;
  r.mSize = u16(256 + (i & 127));
  r.mCell = u8(i & 3);
  r.mRotation = u16(i * 7);
  r.mWords[0] = r.mWords[1] = -32767;
  return r;
}

struct Scene {
  std::filesystem::path mFolder = renderbench::makeSettingsFolder("gw_gpu_particle_bench_");
  sRender* mpRender = sRender::newInstance();
  sShader* mpShader = new sShader;
  sGpuParticle* mpGpu = new sGpuParticle(kRecords + 1);
  ~Scene() {
    delete mpGpu;
    delete mpShader;
    delete mpRender;
    std::error_code ec;
    std::filesystem::remove_all(mFolder, ec);
  }
};

Scene& scene() {
  static Scene s;
  return s;
}

std::vector<GpuParticleRecord>& prepared() {
  static std::vector<GpuParticleRecord> v = [] {
    std::vector<GpuParticleRecord> out(kRecords);
    for (u32 i = 0; i < kRecords; ++i) out[i] = recordOf(i);
    return out;
  }();
  return v;
}

// One frame: map, every record written through its batch's pointer, unmap.
void writeFrame(sGpuParticle& gpu, GpuParticleBatch* batch) {
  gpu.beginFrame();
  if (batch->claimWrite()) {
    GpuParticleRecord* out = batch->mpRecords;
    for (u32 i = 0; i < kRecords; ++i) out[i] = recordOf(i);
  }
  gpu.endFrame();
}

void BM_GpuParticleWrite(benchmark::State& state) {
  sGpuParticle& gpu = *scene().mpGpu;
  GpuParticleBatch* batch = gpu.createBatch(kRecords);
  gpu.beginFrame();
  if (!batch || !batch->claimWrite()) fail("no mapped run to write");
  const GpuParticleRecord* in = prepared().data();
  for (auto _ : state) {
    // Record by record through the batch's pointer, as a renderer writes.
    GpuParticleRecord* out = batch->mpRecords;
    for (u32 i = 0; i < kRecords; ++i) out[i] = in[i];
    benchmark::ClobberMemory();
  }
  gpu.endFrame();
  batch->mFlags = 1;
  gpu.beginFrame();
  gpu.endFrame();
  state.SetBytesProcessed(s64(state.iterations()) * kRecords * 32);
}
BENCHMARK(BM_GpuParticleWrite);

void BM_MemcpyRecords(benchmark::State& state) {
  std::vector<GpuParticleRecord> out(kRecords);
  for (auto _ : state) {
    std::memcpy(out.data(), prepared().data(), kRecords * sizeof(GpuParticleRecord));
    benchmark::DoNotOptimize(out.data());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(s64(state.iterations()) * kRecords * 32);
}
BENCHMARK(BM_MemcpyRecords);

// The re-lay of 1,000 batches in a mapped frame.
void BM_GpuParticleRelay(benchmark::State& state) {
  sGpuParticle& gpu = *scene().mpGpu;
  std::vector<GpuParticleBatch*> batches;
  for (u32 i = 0; i < kBatches; ++i) batches.push_back(gpu.createBatch(kBatchSize));
  gpu.beginFrame();  // mapped once: the re-lay gives every batch its run
  const u64 before = benchHeapAllocations();
  for (auto _ : state) {
    gpu.relay();
    benchmark::DoNotOptimize(batches.back()->mOffset);
  }
  state.counters["heap_allocs_per_frame"] =
      f64(benchHeapAllocations() - before) / f64(std::max<s64>(1, s64(state.iterations())));
  gpu.endFrame();
  for (GpuParticleBatch* b : batches) b->mFlags = 1;
  gpu.beginFrame();
  gpu.endFrame();
}
BENCHMARK(BM_GpuParticleRelay);

// The same runs given by a plain loop over a vector of the same records.
struct PlainBatch {
  GpuParticleRecord* mpRecords;
  u32 mOffset, mCapacity, mCount[8], mClaim;
};
void plainRelay(std::vector<PlainBatch>& batches, GpuParticleRecord* mapped, u32 capacity) {
  u32 offset = 0;
  for (PlainBatch& b : batches) {
    std::memset(b.mCount, 0, sizeof b.mCount);
    if (offset + b.mCapacity < capacity) {
      b.mOffset = offset, b.mpRecords = mapped + offset, b.mClaim = 0;
      offset += b.mCapacity;
    } else {
      b.mOffset = 0, b.mpRecords = nullptr, b.mClaim = 1;
    }
  }
}
void BM_PlainRelay(benchmark::State& state) {
  std::vector<GpuParticleRecord> mapped(kRecords + 1);
  std::vector<PlainBatch> batches(kBatches, PlainBatch{nullptr, 0, kBatchSize, {}, 1});
  for (auto _ : state) {
    plainRelay(batches, mapped.data(), kRecords + 1);
    benchmark::DoNotOptimize(batches.back().mOffset);
  }
}
BENCHMARK(BM_PlainRelay);

// Same work, same output: the mapped bytes equal the prepared records, the
// re-lay's offsets equal the plain loop's, one map a frame and one point
// draw per batch and view.
bool sameOutput() {
  Scene& s = scene();
  sGpuParticle& gpu = *s.mpGpu;
  gpu::NullControl* control = gpu::nullControl(s.mpRender->getDevice());
  GpuParticleBatch* big = gpu.createBatch(kRecords);
  const u64 maps = control->totalCounters().get(gpu::NullCount::kMaps);
  writeFrame(gpu, big);
  if (control->totalCounters().get(gpu::NullCount::kMaps) - maps != 1) return false;
  std::vector<u8> bytes;
  // The frame's buffer went to the ring's end at the next map; it is the
  // first one until then.
  if (!control->readSubresource(gpu.getFirstBuffer()->mpVertexBuffer, 0, &bytes)) return false;
  if (bytes.size() < kRecords * 32 || std::memcmp(bytes.data(), prepared().data(), kRecords * 32) != 0) return false;
  // Freed at the next re-lay.
  big->mFlags = 1;
  gpu.beginFrame();
  gpu.endFrame();
  std::vector<GpuParticleBatch*> batches;
  for (u32 i = 0; i < kBatches; ++i)
    if (GpuParticleBatch* b = gpu.createBatch(kBatchSize)) batches.push_back(b);
  if (batches.size() != kBatches) return false;
  gpu.beginFrame();
  std::vector<GpuParticleRecord> mapped(kRecords + 1);
  std::vector<PlainBatch> plain(kBatches, PlainBatch{nullptr, 0, kBatchSize, {}, 1});
  plainRelay(plain, mapped.data(), kRecords + 1);
  for (u32 i = 0; i < kBatches; ++i)
    if (batches[i]->mOffset != plain[i].mOffset || !batches[i]->mpRecords) return false;
  // Every batch drawn in two views: two point draws each.
  std::vector<u8> arena[2];
  cTrans contexts[2];
  u32 draws = 0;
  for (u32 v = 0; v < 2; ++v) {
    arena[v].resize(cTrans::arenaBytesFor(2 * kBatches, 2 * kBatches * 256) + 16);
    u8* base = arena[v].data() + (16 - reinterpret_cast<std::uintptr_t>(arena[v].data()) % 16) % 16;
    contexts[v].mContextNo = v;
    contexts[v].beginFrame(base, u32(arena[v].size() - 16), nullptr, nullptr, 0, 0, nullptr, nullptr, 0, 0);
    contexts[v].beginScene(0, v);
    const s32 rect[4] = {0, 0, 1280, 720};
    contexts[v].setViewProjection(ZeMatrix::identity(), ZeMatrix::identity(), rect);
    const u32 words[2] = {0x5400, 0};
    for (GpuParticleBatch* b : batches) gpu.drawBatch(gpu.getViewRecord(&contexts[v], b, 8), kBatchSize, words, 10);
    for (u32 k = 0; k < contexts[v].getTagNum(); ++k)
      draws += static_cast<const cTrans::DrawHeader*>(contexts[v].getTags()[k].mpRecord)->mCode == CMD_DRAW;
  }
  gpu.endFrame();
  for (GpuParticleBatch* b : batches) b->mFlags = 1;
  gpu.beginFrame();
  gpu.endFrame();
  return draws == 2 * kBatches && gpu.mBatchParticleUse == 0;
}

// ---- the rings ----

// The trigonometric calls of the whole program counted: the C library's
// sinf, cosf and sincosf taken over here, each forwarding to the library's
// own. The band generator must make none of them.
u64 gTrigCalls = 0;

template <class F>
F libmFunction(const char* name) {
  void* f = dlsym(RTLD_NEXT, name);
  if (!f) fail("no libm trigonometry to forward to");
  return reinterpret_cast<F>(f);
}

}  // namespace

extern "C" float sinf(float x) noexcept {
  static auto* const real = libmFunction<float (*)(float)>("sinf");
  ++gTrigCalls;
  return real(x);
}
extern "C" float cosf(float x) noexcept {
  static auto* const real = libmFunction<float (*)(float)>("cosf");
  ++gTrigCalls;
  return real(x);
}
extern "C" void sincosf(float x, float* s, float* c) noexcept {
  static auto* const real = libmFunction<void (*)(float, float*, float*)>("sincosf");
  ++gTrigCalls;
  real(x, s, c);
}

namespace {

using U = uEffectEdit;

constexpr u32 kRings = 100;
constexpr u32 kRingSegments = 32;
constexpr u32 kRingRows = 4;
constexpr u32 kRingQuads = kRings * kRingSegments * kRingRows;

// 100 rings, each its own matrix and radii, drawn as 32-segment bands of
// 4 rows between their two circles, about z.
struct RingScene {
  std::vector<u8> mParam = std::vector<u8>(480, 0);
  std::vector<ZeMatrix> mMatrix;
  std::vector<U::RingDraw> mDraw;
  alignas(16) u8 mScratch[2 * (kRingSegments + 1) * sizeof(ZeVector4)] = {};
  u32 mWords[2] = {0x5400, 0};
  EffectDrawTarget mOurs{kRingQuads, kRingQuads * 256}, mReference{kRingQuads, kRingQuads * 256};

  RingScene() {
    auto put16 = [&](u32 at, u16 v) { std::memcpy(&mParam[at], &v, 2); };
    put16(U::kParamRingSegments, kRingSegments);
    put16(U::kParamRingFirstSegment, 0);
    put16(U::kParamRingLastSegment, kRingSegments - 1);
    put16(U::kParamRingRows, kRingRows - 1);  // R + 1 rows between the circles
    put16(U::kParamRingFirstRow, 0);
    put16(U::kParamRingLastRow, kRingRows - 1);
    mParam[U::kParamRingPlane] = 2;
    for (u32 i = 0; i < kRings; ++i) {
      ZeMatrix m;
      ZeMatrix::makeEulerOrder(m, 0, ZeVector3(0.1f * f32(i), -0.05f * f32(i), 0.3f));
      m.m[3] = ZeVector4(f32(i % 10) * 20.0f - 100.0f, f32(i / 10) * 10.0f, -200.0f, 1.0f);
      mMatrix.push_back(m);
      mDraw.push_back(U::RingDraw{{8.0f + f32(i % 7), 3.0f + f32(i % 3), 1.5f, 2.0f}, {0xFF2080FFu, 0x80FF4020u}, 256});
    }
  }
  U::RingJob job(sPrim::Context* batch, u32 i) {
    U::RingJob j;
    j.mpParam = mParam.data();
    j.mMatrix = mMatrix[i];
    j.mpBatch = batch;
    j.mpScratch = mScratch;
    j.mScratchBytes = sizeof mScratch;
    j.mKey = 100;
    j.mpWords = mWords;
    j.mDraw = mDraw[i];
    return j;
  }
  void ours() {
    sPrim::Context* batch = mOurs.begin();
    for (u32 i = 0; i < kRings; ++i) U::emitRingBand(job(batch, i));
  }
  // The same band, each circle point's sine and cosine from std::sin and
  // std::cos of its angle (segment 0 half a turn round), through the same
  // row interpolation and strip writer.
  void reference() {
    sPrim::Context* batch = mReference.begin();
    constexpr u32 n = kRingSegments + 1;
    ZeVector3 a[n], b[n];
    for (u32 i = 0; i < kRings; ++i) {
      const ZeMatrix& m = mMatrix[i];
      const U::RingDraw& d = mDraw[i];
      for (u32 j = 0; j < n; ++j) {
        const f32 angle = f32(s32(j) - s32(kRingSegments / 2)) * (6.2831855f / f32(kRingSegments));
        const f32 sn = std::sin(angle), cs = std::cos(angle);
        a[j] = effectdraw::transformPoint(m, effectdraw::axisPoint(2, sn * d.mValue[0], cs * d.mValue[0], d.mValue[2]));
        b[j] = effectdraw::transformPoint(m, effectdraw::axisPoint(2, sn * d.mValue[1], cs * d.mValue[1], -d.mValue[3]));
      }
      QuadParam q[4];
      for (QuadParam& c : q) {
        c.mColour = d.mColor[0];
        c.mSize = 1.0f;
        c.mValue = u16(d.mScalar);
      }
      const f32 t = 1.0f / f32(kRingRows);
      for (u32 j = 0; j < kRingSegments; ++j) {
        uEffectVFR::StripEdges edges;
        edges.mStart[0] = a[j], edges.mEnd[0] = b[j], edges.mStart[1] = a[j + 1], edges.mEnd[1] = b[j + 1];
        for (u32 r = 0; r < kRingRows; ++r) {
          uEffectVFR::lerpStripPoint(edges, r, t, q);
          effectdraw::writeStripQuad(batch, 100, q[0], q[1], q[2], q[3], 0, 0, mWords);
        }
      }
    }
  }
};

RingScene& ringScene() {
  static RingScene* s = new RingScene;
  return *s;
}

// The band's vertices equal the reference's within 1e-4, the band made no
// trigonometric call and the reference some (so the counter counts).
bool sameRings() {
  RingScene& s = ringScene();
  const u64 before = gTrigCalls;
  s.ours();
  if (gTrigCalls != before) return false;
  s.reference();
  if (gTrigCalls == before) return false;
  const sPrim::Context* a = s.mOurs.mpBatch;
  const sPrim::Context* b = s.mReference.mpBatch;
  if (a->mItemNum != kRingQuads || b->mItemNum != kRingQuads) return false;
  for (u32 k = 0; k < kRingQuads; ++k) {
    const auto* ra = static_cast<const sPrim::Record*>(a->mpItem[k].mpRecord);
    const auto* rb = static_cast<const sPrim::Record*>(b->mpItem[k].mpRecord);
    for (u32 v = 0; v < 4; ++v)
      for (u32 c = 0; c < 3; ++c)
        if (std::fabs(ra->vertices()[v].mPos[c] - rb->vertices()[v].mPos[c]) > 1e-4f) {
          std::fprintf(stderr, "quad %u vertex %u axis %u: %.7g vs %.7g\n", k, v, c, ra->vertices()[v].mPos[c],
                       rb->vertices()[v].mPos[c]);
          return false;
        }
    if (std::memcmp(ra->vertices()[0].mColour, rb->vertices()[0].mColour, 4) != 0) return false;
  }
  return true;
}

void BM_RingBands(benchmark::State& state) {
  RingScene& s = ringScene();
  runFramesCountingAllocations(state, [&] {
    s.ours();
    benchmark::ClobberMemory();
  });
  state.SetItemsProcessed(s64(state.iterations()) * kRingQuads);
}
BENCHMARK(BM_RingBands)->Unit(benchmark::kMicrosecond);

void BM_RingBandsStdSinCos(benchmark::State& state) {
  RingScene& s = ringScene();
  for (auto _ : state) {
    s.reference();
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(s64(state.iterations()) * kRingQuads);
}
BENCHMARK(BM_RingBandsStdSinCos)->Unit(benchmark::kMicrosecond);

// ---- the model particles' matrices ----

constexpr u32 kModels = 5000;
constexpr u32 kModelFaceAxis = 4;  // +Z
constexpr f32 kModelFraction = 0.25f;

// The blending model renderer's matrix of each particle: the two copies'
// rows blended, then turned so the face axis points from the eye (at the
// origin) toward the particle.
struct ModelScene {
  std::vector<U::MeshState> mIn;
  std::vector<ZeMatrix> mOut;
  std::vector<glm::mat4> mGlmOut;
  ZeVector3 mEye{0, 0, 0};

  ModelScene() : mIn(kModels), mOut(kModels), mGlmOut(kModels) {
    for (u32 p = 0; p < kModels; ++p) {
      U::MeshState& s = mIn[p];
      for (u32 c = 0; c < 2; ++c) {
        ZeMatrix m;
        ZeMatrix::makeEulerOrder(m, 0, ZeVector3(0.001f * f32(p) + 0.2f * f32(c), 0.7f - 0.0003f * f32(p), 0.1f));
        for (u32 r = 0; r < 3; ++r) s.mBasis[c][r][0] = m.m[r].x, s.mBasis[c][r][1] = m.m[r].y, s.mBasis[c][r][2] = m.m[r].z;
        // Ahead of the eye and off to the sides, never behind the face
        // axis (its half-turn branch).
        s.mPos[c][0] = f32(p % 50) * 4.0f - 100.0f + f32(c);
        s.mPos[c][1] = f32(p / 50) * 2.0f - 100.0f;
        s.mPos[c][2] = 50.0f + f32(p % 13) * 10.0f - f32(c);
      }
    }
  }
  void ours() {
    for (u32 p = 0; p < kModels; ++p) {
      ZeMatrix m;
      U::blendMeshMatrix(&m, mIn[p], 1, kModelFraction);
      ZeVector3 v = ZeVector3(m.m[3].x, m.m[3].y, m.m[3].z) - mEye;
      const f32 length = std::sqrt(v.lengthSq());
      if (length >= 1.1920929e-7f) v = v * (1.0f / length);
      ZeMatrix turn;
      U::makeAxisRotation(kModelFaceAxis, v, &turn);
      mOut[p] = m * turn;
    }
  }
  // The same on GLM's column vectors: the rows are the columns, the
  // product reversed.
  void glmMatrices() {
    const glm::vec3 axis(0, 0, 1), eye(mEye.x, mEye.y, mEye.z);
    for (u32 p = 0; p < kModels; ++p) {
      const U::MeshState& s = mIn[p];
      glm::mat4 m(1.0f);
      for (int r = 0; r < 3; ++r)
        m[r] = glm::vec4(glm::mix(glm::make_vec3(s.mBasis[0][r]), glm::make_vec3(s.mBasis[1][r]), kModelFraction), 0);
      m[3] = glm::vec4(glm::mix(glm::make_vec3(s.mPos[0]), glm::make_vec3(s.mPos[1]), kModelFraction), 1);
      const glm::vec3 d = glm::normalize(glm::vec3(m[3]) - eye);
      const f32 k = std::sqrt((glm::dot(axis, d) + 1.0f) * 2.0f);
      const glm::vec3 v = glm::cross(axis, d) / k;
      mGlmOut[p] = glm::mat4_cast(glm::quat(k * 0.5f, v.x, v.y, v.z)) * m;
    }
  }
};

ModelScene& modelScene() {
  static ModelScene* s = new ModelScene;
  return *s;
}

bool sameModelMatrices() {
  ModelScene& s = modelScene();
  s.ours();
  s.glmMatrices();
  for (u32 p = 0; p < kModels; ++p)
    for (int r = 0; r < 4; ++r)
      for (int c = 0; c < 4; ++c) {
        const f32 a = (&s.mOut[p].m[r].x)[c], b = s.mGlmOut[p][r][c];
        if (std::fabs(a - b) > 1e-4f * std::max(1.0f, std::fabs(b))) {
          std::fprintf(stderr, "model %u row %d column %d: %.7g vs GLM %.7g\n", p, r, c, a, b);
          return false;
        }
      }
  return true;
}

void BM_ModelMatrices(benchmark::State& state) {
  ModelScene& s = modelScene();
  runFramesCountingAllocations(state, [&] {
    s.ours();
    benchmark::ClobberMemory();
  });
  state.SetItemsProcessed(s64(state.iterations()) * kModels);
}
BENCHMARK(BM_ModelMatrices)->Unit(benchmark::kMicrosecond);

void BM_ModelMatricesGlm(benchmark::State& state) {
  ModelScene& s = modelScene();
  for (auto _ : state) {
    s.glmMatrices();
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(s64(state.iterations()) * kModels);
}
BENCHMARK(BM_ModelMatricesGlm)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (!sameOutput()) fail("the batches and the plain loops disagree");
  if (!sameRings()) fail("the band generator and the std::sin / std::cos bands disagree, or it called sinf / cosf");
  if (!sameModelMatrices()) fail("the model matrices and GLM's disagree");
  return runBenchmarksWithRatios(
      {{"BM_GpuParticleWrite", "BM_MemcpyRecords", 0.5,
        "65,536 records written into the mapped null-backend buffer vs memcpy of 2 MiB"},
       {"BM_GpuParticleRelay", "BM_PlainRelay", 0.8,
        "the re-lay of 1,000 batches vs a plain loop over a std::vector"},
       {"BM_RingBands", "BM_RingBandsStdSinCos", 1.5,
        "100 rings x 32 segments x 4 rows vs the same with std::sin / std::cos per point"},
       {"BM_ModelMatrices", "BM_ModelMatricesGlm", 1.0, "5,000 model particles' matrices vs GLM"}},
      {{"BM_GpuParticleRelay", "heap_allocs_per_frame", 0, "allocations per frame of the re-lay"},
       {"BM_RingBands", "allocs/frame", 0, "allocations per frame of the rings"},
       {"BM_ModelMatrices", "allocs/frame", 0, "allocations per frame of the model matrices"}});
}
