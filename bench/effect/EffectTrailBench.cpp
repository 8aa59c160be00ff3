// The GPU batch, ribbon, sheet and flare draws on the null backend:
// - 50,000 particles of draw type 8 written as 32-byte records into their
//   batch's run of the mapped ring buffer and submitted, beside memcpy of the
//   same 32 bytes each into a vector; the records are compared with ones
//   written by hand first;
// - 100 ribbons of 32 points a side cut into 4 sub-steps a segment (draw
//   type 15), beside a plain hand loop of the same cubic writing the same
//   quads' vertices; every recorded vertex is compared byte for byte with
//   the hand loop's first;
// - 100 wave sheets of 8 x 8 points (draw type 16) and 1,000 flares of 8
//   elements (draw type 7), their vertices per ms printed;
// none of the frames may allocate.
#include <benchmark/benchmark.h>

#include <chrono>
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
#include "bench/render/RenderBenchSetup.h"
#include "effect/particle/rEffectList.h"
#include "effect/particle/uEffectVFR.h"
#include "effect/resource/rEffectAnim.h"
#include "effect/system/sEffectVFR.h"
#include "effect/system/sGpuParticle.h"
#include "render/device/sRender.h"
#include "render/prim/sPrim.h"
#include "render/resource/rTexture.h"
#include "render/shader/sShader.h"
#include "render/trans/cTrans.h"

namespace {

using U = uEffectVFR;

[[noreturn]] void fail(const char* what) {
  std::fprintf(stderr, "%s\n", what);
  std::exit(1);
}

template <class T>
void put(std::vector<u8>& b, u32 at, T v) {
  std::memcpy(&b[at], &v, sizeof v);
}

// The vertices the batch's commands hold (a screen sprite's count word is
// one for its four vertices).
u64 vertexCount(const sPrim::Context& batch) {
  // The low five bits of mWord0 hold the command's kind. Kinds 4 and 13 count sprites, so 8,000
  // flare sprites with a count of 1 come to 32,000 vertices.
  u64 n = 0;
  for (u32 i = 0; i < batch.mItemNum; ++i) {
    const auto* r = static_cast<const sPrim::Record*>(batch.mpItem[i].mpRecord);
    const u32 kind = r->mWord0 & 31;
    n += kind == 4 || kind == 13 ? 4ull * r->mCount : r->mCount;
  }
  return n;
}

// A pattern animation of one sequence of `frames` cells 32 x 16 (or the
// whole 64 x 64 texture), and the texture it cuts.
struct Pattern {
  rEffectAnim anim;
  rTexture texture;
  EffectList::EntryResources resources;
  explicit Pattern(bool whole) {
    // The 80 bytes are a 64-byte head, with the frame table's offset at 0 and the frame count at
    // 4, then two frames of four s16 (x, y, width, height) at 64. More frames need a larger
    // allocation.
    anim.allocData(80);
    u8* a = const_cast<u8*>(anim.getData());
    const u32 frameOffset = 64;
    const u16 frames = 2;
    const s16 cells[8] = {0, 0, 32, 16, 32, 0, 32, 16};
    const s16 all[8] = {0, 0, 64, 64, 0, 0, 64, 64};
    std::memcpy(a, &frameOffset, 4);
    std::memcpy(a + 4, &frames, 2);
    std::memcpy(a + frameOffset, whole ? all : cells, sizeof cells);
    // Texel positions times these give texture coordinates: the second cell starts at x 32, so at
    // 32 / 64 = 0.5.
    texture.mInvWidth = texture.mInvHeight = 1.0f / 64.0f;
    resources.mpAnimOrModel = &anim;
    resources.mpTexture[0] = &texture;
  }
  // The resources are the bench's own, not references an entry holds.
  ~Pattern() {
    resources.mpAnimOrModel = nullptr;
    resources.mpTexture[0] = nullptr;
  }
};

// ---- draw type 8: the GPU records ----

constexpr u32 kGpuParticles = 50000;
using Gpu = U::GpuSpriteParticle;

// Particle i as the unit holds it, and the record it must become.
ZeVector3 gpuPos(u32 i) { return ZeVector3(f32(i % 250), f32(i / 250), -300.0f); }
// The product wraps at 32 bits and the shift leaves 24, so the top byte stays 0x80. Particle 1
// gives 0x9E3779B1, shifted 0x9E3779, hence 0x809E3779.
u32 gpuColour(u32 i) { return 0x80000000u | (i * 2654435761u >> 8); }
// Sizes run from 1 to 4.75 in quarters and values from 0 to 31, all exact in 1/256 steps. The
// fixed-point fields therefore lose nothing, and the records can be compared as bytes.
f32 gpuSize(u32 i) { return 1.0f + f32(i & 15) * 0.25f; }
f32 gpuValue(u32 i) { return f32(i & 31); }
GpuParticleRecord gpuRecordOf(u32 i) {
  // Zeroed first, so that a field not set below still has a known value when the whole record goes
  // through memcmp.
  GpuParticleRecord r{};
  const ZeVector3 p = gpuPos(i);
  r.mPos[0] = p.x, r.mPos[1] = p.y, r.mPos[2] = p.z;
  const u32 c = gpuColour(i);
  // Turns the packed alpha, red, green, blue word into bytes in the order R, G, B, A: 0x809E3779
  // becomes 9E 37 79 80.
  const u8 rgba[4] = {u8(c >> 16), u8(c >> 8), u8(c), u8(c >> 24)};
  std::memcpy(&r.mColour, rgba, 4);
  // Eight fraction bits: a size of 1.25 is stored as 320.
  r.mSize = u16(gpuSize(i) * 256.0f);
  r.mRotation = u16(gpuValue(i) * 256.0f);
  r.mWords[0] = r.mWords[1] = -32767;
  return r;
}

// Members are built from the top down: settings folder, renderer, shader, then the particle ring.
// The destructor takes them down the other way round, so the order of declaration matters.
struct GpuScene {
  std::filesystem::path mFolder = renderbench::makeSettingsFolder("gw_effect_trail_bench_");
  sRender* mpRender = sRender::newInstance();
  sShader* mpShader = new sShader;
  sGpuParticle* mpGpu = new sGpuParticle(kGpuParticles + 1);
  sEffectVFR mEffects;
  uEffectVFR mUnit;
  U::Group* mpGroup = mUnit.addGroup(nullptr, 0);
  std::vector<u8> mBlock = std::vector<u8>(512, 0);
  std::vector<u8> mPool = std::vector<u8>(size_t(kGpuParticles) * sizeof(Gpu) + 16, 0);
  GpuParticleBatch* mpBatch = nullptr;
  cTrans mTrans;
  std::vector<u8> mArena = std::vector<u8>(64 * 1024 + 16);

  GpuScene() {
    U::Group& g = *mpGroup;
    g.mpParticleBlock = mBlock.data();
    g.mParticleRoom = u32(mBlock.size());
    g.mFlags = 1;
    g.mBlendKind = 8;
    g.mDrawType = 8;
    // Rounds the pool's start up to 16 bytes; the vector is 16 bytes longer than the particles
    // need, so the last one still fits.
    u8* pool = mPool.data() + (16 - reinterpret_cast<std::uintptr_t>(mPool.data()) % 16) % 16;
    U::initGroup(g, pool, sizeof(Gpu), kGpuParticles);
    g.mMatrix.m[3] = ZeVector4(0, 0, -300, 1);
    // BM_GpuBatchRecords expects record i to be particle i, so the order of these takes is part of
    // what is compared.
    for (u32 i = 0; i < kGpuParticles; ++i) {
      auto& p = *static_cast<Gpu*>(U::takeParticle(g));
      p.mKeySelect = 1;
      for (u32 k = 0; k < 2; ++k) {
        p.mPos[k] = gpuPos(i);
        p.mColour[k] = gpuColour(i);
        p.mSize[k] = gpuSize(i);
        p.mValueKey[k] = gpuValue(i);
        p.mFrame[k] = 0.0f;
      }
    }
    // The result may be null; BM_GpuBatchRecords tests it before it draws the first frame.
    mpBatch = mpGpu->createBatch(kGpuParticles);
    g.mpGpuBatch = mpBatch;
    mpGpu->beginFrame();  // mapped once; each frame's re-lay gives the batch its run again
  }
  ~GpuScene() {
    mpGpu->endFrame();
    // mUnit is a member and outlives this body, so its group has to let go of the batch before the
    // ring that made it is deleted.
    mpGroup->mpGpuBatch = nullptr;
    delete mpGpu;
    delete mpShader;
    delete mpRender;
    // With an error code, a folder that can't be removed is ignored instead of throwing out of a
    // destructor.
    std::error_code ec;
    std::filesystem::remove_all(mFolder, ec);
  }
  // One frame: the batch's claim and counts cleared, a fresh draw context,
  // the group drawn; the submitted count.
  u32 frame() {
    mpGpu->relay();
    u8* arena = mArena.data() + (16 - reinterpret_cast<std::uintptr_t>(mArena.data()) % 16) % 16;
    // The size passed is 16 less than the vector's, 65,536 bytes, which fit however far the start
    // was moved.
    mTrans.beginFrame(arena, u32(mArena.size() - 16), nullptr, nullptr, 0, 0, nullptr, nullptr, 0, 0);
    mTrans.beginScene(0, 0);
    ZeMatrix proj;
    ZeMatrix::makePerspective(proj, 1.0f, 10000.0f, 1.0f, 16.0f / 9.0f);
    const s32 rect[4] = {0, 0, 1280, 720};
    mTrans.setViewProjection(ZeMatrix::identity(), proj, rect);
    mTrans.mpState->mPersScale = 1.0f;
    mTrans.mpState->mPassFlags = cTrans::kPassOrdinary;
    return mUnit.drawGpuBatch(&mTrans, *mpGroup, false);
  }
};

// Built once and then shared: the check compares against these records, and the memcpy side copies
// the same ones.
std::vector<GpuParticleRecord>& gpuRecords() {
  static std::vector<GpuParticleRecord> v = [] {
    std::vector<GpuParticleRecord> out(kGpuParticles);
    for (u32 i = 0; i < kGpuParticles; ++i) out[i] = gpuRecordOf(i);
    return out;
  }();
  return v;
}

void BM_GpuBatchRecords(benchmark::State& state) {
  GpuScene scene;
  // The order of the tests matters. frame() needs the batch, and the records are looked at only
  // after a frame has written them. That first frame also stays out of the timing and the
  // allocation count.
  if (!scene.mpBatch || scene.frame() != kGpuParticles || !scene.mpBatch->mpRecords ||
      std::memcmp(scene.mpBatch->mpRecords, gpuRecords().data(), size_t(kGpuParticles) * 32) != 0) {
    state.SkipWithError("the batch's records differ from the hand-written ones");
    return;
  }
  runFramesCountingAllocations(state, [&] { benchmark::DoNotOptimize(scene.frame()); });
  state.SetItemsProcessed(s64(state.iterations()) * kGpuParticles);
}
BENCHMARK(BM_GpuBatchRecords)->Unit(benchmark::kMicrosecond);

void BM_GpuRecordsMemcpy(benchmark::State& state) {
  const GpuParticleRecord* in = gpuRecords().data();
  std::vector<GpuParticleRecord> out(kGpuParticles);
  for (auto _ : state) {
    // Copies record by record, as a writer handling one particle at a time would, not as a single
    // block of 1,600,000 bytes.
    for (u32 i = 0; i < kGpuParticles; ++i) std::memcpy(&out[i], &in[i], 32);
    benchmark::DoNotOptimize(out.data());
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(s64(state.iterations()) * kGpuParticles);
}
BENCHMARK(BM_GpuRecordsMemcpy)->Unit(benchmark::kMicrosecond);

// ---- draw type 15: the ribbons ----

constexpr u32 kRibbons = 100, kRibbonPoints = 32, kRibbonSteps = 4;
// A record is the particle, then two edges of 32 points at 16 bytes each: 288 + 1,024 = 1,312
// bytes. That is a multiple of 16, so every record in the aligned pool is aligned as well.
constexpr u32 kRibbonHistoryAt = 288, kRibbonRecord = kRibbonHistoryAt + 32 * kRibbonPoints;
// 32 points make 31 segments, so 100 x 31 x 4 = 12,400 quads a frame.
constexpr u32 kRibbonQuads = kRibbons * (kRibbonPoints - 1) * kRibbonSteps;
constexpr u32 kHeadColour = 0xFF000000u, kTailColour = 0xFF0000FFu;
// The history is written at a fixed offset; a particle struct grown past it would have its last
// fields overwritten.
static_assert(sizeof(U::RibbonParticle) <= kRibbonHistoryAt);

// Point i of ribbon n on edge e (B 4 above A): a bending line in front of
// the camera, newest first.
ZeVector3 ribbonPoint(u32 n, u32 e, u32 i) {
  // Ribbon 23, edge 1, point 2 lies at x -60 + 36 + 6 = -18, y 12 + 2.82 + 4 = 18.82, z -101. Both
  // sides take their points from here, so they start from identical bits.
  const f32 s = f32(i);
  return ZeVector3(-60.0f + f32(n % 10) * 12.0f + 3.0f * s, f32(n / 10) * 6.0f + 5.0f * std::sin(0.3f * s) + 4.0f * f32(e),
                   -100.0f - 0.5f * s);
}

struct DrawBench : EffectDrawTarget {
  explicit DrawBench(u32 items) : EffectDrawTarget(items, 8u << 20) {}
};

struct RibbonScene {
  sEffectVFR mEffects;
  uEffectVFR mUnit;
  U::Group* mpGroup = mUnit.addGroup(nullptr, 0);
  std::vector<u8> mBlock = std::vector<u8>(1024, 0);
  std::vector<u8> mPool = std::vector<u8>(size_t(kRibbons) * kRibbonRecord + 16, 0);
  std::vector<u8> mWork = std::vector<u8>(4096 + 16, 0);
  DrawBench mBench{kRibbonQuads};

  RibbonScene() {
    // History length and sub-steps go in as single bytes. They have to match the constants the
    // hand loop is built with, or the two sides cut the ribbon differently.
    mBlock[U::RibbonField::kHistoryLength] = kRibbonPoints;
    mBlock[371] = kRibbonSteps;
    U::Group& g = *mpGroup;
    g.mpParticleBlock = mBlock.data();
    g.mParticleRoom = u32(mBlock.size());
    g.mFlags = 1;
    g.mBlendKind = 8;
    g.mDrawType = 15;
    u8* pool = mPool.data() + (16 - reinterpret_cast<std::uintptr_t>(mPool.data()) % 16) % 16;
    U::initGroup(g, pool, kRibbonRecord, kRibbons);
    // Tells the group where in each record the history begins, the same offset at which the points
    // are written below.
    g.mBlockOffset[0] = kRibbonHistoryAt;
    g.mMatrix.m[3] = ZeVector4(0, 0, -100, 1);
    mUnit.mDrawScratchSize = 4096;
    for (u32 n = 0; n < kRibbons; ++n) {
      auto& p = *static_cast<U::RibbonParticle*>(U::takeParticle(g));
      p.mKeySelect = 1;
      for (u32 k = 0; k < 2; ++k) {
        p.mPos[k] = ZeVector3(0, 0, -100);
        p.mColour[k][0] = kHeadColour;
        p.mColour[k][1] = kTailColour;
        p.mKeyRecord[k][0] = 1.0f;
      }
      auto* h = reinterpret_cast<ZeVector4*>(reinterpret_cast<u8*>(&p) + kRibbonHistoryAt);
      for (u32 e = 0; e < 2; ++e)
        for (u32 i = 0; i < kRibbonPoints; ++i) {
          const ZeVector3 q = ribbonPoint(n, e, i);
          // Edge A fills entries 0 to 31 and edge B 32 to 63, so point 5 of edge B is entry 37.
          h[e * kRibbonPoints + i] = ZeVector4(q.x, q.y, q.z, 0);
        }
      // Here this byte carries the number of points in the history. All 32 are filled, which the
      // expected 12,400 quads depend on.
      p.mSpare = u8(kRibbonPoints);
    }
  }
  void frame() {
    mBench.begin();
    mBench.mTrans.mpState->mPassFlags = cTrans::kPassOrdinary;
    // The scratch memory is 16 bytes longer than the 4,096 in mDrawScratchSize, so that size still
    // holds after the start is aligned.
    mUnit.drawType15(&mBench.mTrans, *mpGroup, mWork.data() + (16 - reinterpret_cast<std::uintptr_t>(mWork.data()) % 16) % 16);
  }
};

// The plain hand loop: per ribbon and edge, the cubic through each segment's
// neighbours at t = 1 + i / S in Horner form, the segment's share of the
// length for the colour, and each quad's four vertices written out as the
// strip writer lays them (place, colour bytes, value word; the rest 0).
struct PlainQuad {
  // In order: edge A at the sub-step's start and end, then edge B at its start and end.
  sPrim::Vertex mVertex[4];
};
struct PlainRibbons {
  std::vector<f32> mPoints = std::vector<f32>(size_t(kRibbons) * 2 * kRibbonPoints * 3);
  std::vector<PlainQuad> mQuads = std::vector<PlainQuad>(kRibbonQuads);

  // Gathers the points once, outside run(), so the sines in ribbonPoint aren't part of the timed
  // loop.
  PlainRibbons() {
    for (u32 n = 0; n < kRibbons; ++n)
      for (u32 e = 0; e < 2; ++e)
        for (u32 i = 0; i < kRibbonPoints; ++i) {
          const ZeVector3 q = ribbonPoint(n, e, i);
          f32* p = &mPoints[((n * 2 + e) * kRibbonPoints + i) * 3];
          p[0] = q.x, p[1] = q.y, p[2] = q.z;
        }
  }
  // Fills S + 1 points of segment j, which needs a point j + 1. The order of the float operations
  // counts as well: regrouping them can change the last bits, and sameRibbons compares bytes.
  static void sample(const f32* P, u32 j, f32 out[kRibbonSteps + 1][3]) {
    constexpr u32 K = kRibbonPoints, S = kRibbonSteps;
    const f32* a = P + 3 * j;
    const f32* b = P + 3 * (j + 1);
    for (u32 d = 0; d < 3; ++d) {
      // The first segment has no earlier neighbour, so one is mirrored from its own ends: 3 and 5
      // give 1. p3 is made the same way for the last segment, j = 30.
      const f32 p0 = j == 0 ? a[d] * 2.0f - b[d] : P[3 * (j - 1) + d];
      const f32 p1 = a[d], p2 = b[d];
      const f32 p3 = j + 2 >= K ? b[d] * 2.0f - a[d] : P[3 * (j + 2) + d];
      const f32 c0 = p0;
      // Coefficients of the cubic that passes through p0 to p3 at t = 0, 1, 2 and 3, so the
      // segment itself covers t from 1 to 2. Points 0, 1, 4, 9 give c2 = 1 and the others 0, which
      // is t squared: 2.25 at t = 1.5.
      const f32 c1 = p0 * (-11.0f / 6.0f) + p1 * 3.0f + p2 * -1.5f + p3 * (1.0f / 3.0f);
      const f32 c2 = p0 + p1 * -2.5f + p2 * 2.0f + p3 * -0.5f;
      const f32 c3 = p0 * (-1.0f / 6.0f) + p1 * 0.5f + p2 * -0.5f + p3 * (1.0f / 6.0f);
      // Both ends are copied, not evaluated, so neighbouring segments meet in exactly the same
      // point with no rounding gap.
      out[0][d] = p1;
      for (u32 i = 1; i < S; ++i) {
        const f32 t = 1.0f + f32(i) / f32(S);
        out[i][d] = ((c3 * t + c2) * t + c1) * t + c0;
      }
      out[S][d] = p2;
    }
  }
  static f32 distance(const f32* a, const f32* b) {
    const f32 x = a[0] - b[0], y = a[1] - b[1], z = a[2] - b[2];
    return std::sqrt(x * x + y * y + z * z);
  }
  // Head colour black to tail colour blue (R, G, B, A in memory), each
  // channel blended as head x (1 - t) + tail x t.
  static void vertex(sPrim::Vertex& v, const f32 p[3], f32 t) {
    std::memcpy(v.mPos, p, 12);
    constexpr f32 head[4] = {0, 0, 0, 255}, tail[4] = {0, 0, 255, 255};
    for (u32 k = 0; k < 4; ++k) {
      const f32 c = head[k] * (1.0f - t) + tail[k] * t;
      // Truncates instead of rounding: half way along, blue is 127.5 and becomes 127. Writing the
      // first test as a negation sends a NaN to 0 as well.
      v.mColour[k] = !(c > 0.0f) ? 0 : c >= 255.0f ? 255 : u8(c);
    }
    // Every one of the vertex's 32 bytes has to be set, because the comparison covers the whole
    // struct.
    v.mUV[0] = v.mUV[1] = v.mUV[2] = 0;
    v.mUV[3] = 256;
    std::memset(v.mTex1, 0, 8);
  }
  void run() {
    constexpr u32 K = kRibbonPoints, S = kRibbonSteps;
    PlainQuad* q = mQuads.data();
    for (u32 n = 0; n < kRibbons; ++n) {
      const f32* A = &mPoints[(n * 2) * K * 3];
      const f32* B = A + K * 3;
      f32 weights[K - 1], total = 0.0f;
      for (u32 j = 0; j + 1 < K; ++j) {
        // A segment's weight is the mean of its chord lengths on both edges. The total has to be
        // known before any share can be taken, hence a pass of its own.
        weights[j] = (distance(A + 3 * j, A + 3 * (j + 1)) + distance(B + 3 * j, B + 3 * (j + 1))) * 0.5f;
        total += weights[j];
      }
      f32 c = 0.0f;
      for (u32 j = 0; j + 1 < K; ++j) {
        const f32 w = weights[j] / total;
        f32 sa[S + 1][3], sb[S + 1][3];
        sample(A, j, sa);
        sample(B, j, sb);
        for (u32 i = 0; i < S; ++i, ++q) {
          // Colour positions follow length, not point number. With weights 1 and 3, the second
          // segment starts at 0.25 and its first of four sub-steps ends at 0.25 + 0.75 / 4 =
          // 0.4375.
          const f32 t0 = c + f32(i) * (w / f32(S)), t1 = c + f32(i + 1) * (w / f32(S));
          vertex(q->mVertex[0], sa[i], t0), vertex(q->mVertex[1], sa[i + 1], t1);
          vertex(q->mVertex[2], sb[i], t0), vertex(q->mVertex[3], sb[i + 1], t1);
        }
        c += w;
      }
    }
  }
};

// Every recorded quad's four vertices equal the hand loop's, byte for byte.
bool sameRibbons() {
  RibbonScene ours;
  PlainRibbons plain;
  ours.frame();
  plain.run();
  const sPrim::Context& batch = *ours.mBench.mpBatch;
  // Checked first because the loop below indexes the batch by the hand loop's quad number. It also
  // relies on the items standing in drawing order: ribbon, segment, sub-step.
  if (batch.mItemNum != kRibbonQuads) {
    std::fprintf(stderr, "%u ribbon quads recorded, %u expected\n", batch.mItemNum, kRibbonQuads);
    return false;
  }
  for (u32 i = 0; i < kRibbonQuads; ++i) {
    const auto* r = static_cast<const sPrim::Record*>(batch.mpItem[i].mpRecord);
    if (r->mCount != 4) return false;
    for (u32 v = 0; v < 4; ++v) {
      const sPrim::Vertex& a = r->vertices()[v];
      const sPrim::Vertex& b = plain.mQuads[i].mVertex[v];
      if (std::memcmp(&a, &b, sizeof a) != 0) {
        std::fprintf(stderr, "ribbon quad %u vertex %u: (%g %g %g) blue %u value %d beside the hand loop's (%g %g %g) "
                     "blue %u value %d\n", i, v, double(a.mPos[0]), double(a.mPos[1]), double(a.mPos[2]),
                     a.mColour[2], a.mUV[3], double(b.mPos[0]), double(b.mPos[1]), double(b.mPos[2]), b.mColour[2],
                     b.mUV[3]);
        for (u32 k = 0; k < 32; ++k)
          if (reinterpret_cast<const u8*>(&a)[k] != reinterpret_cast<const u8*>(&b)[k])
            std::fprintf(stderr, "  byte %u: %u beside %u\n", k, reinterpret_cast<const u8*>(&a)[k],
                         reinterpret_cast<const u8*>(&b)[k]);
        return false;
      }
    }
  }
  return true;
}

void BM_Ribbons(benchmark::State& state) {
  RibbonScene scene;
  runFramesCountingAllocations(state, [&] {
    scene.frame();
    benchmark::DoNotOptimize(scene.mBench.mpBatch->mItemNum);
  });
  state.SetItemsProcessed(s64(state.iterations()) * kRibbonQuads);
}
BENCHMARK(BM_Ribbons)->Unit(benchmark::kMicrosecond);

void BM_RibbonsHandLoop(benchmark::State& state) {
  PlainRibbons plain;
  for (auto _ : state) {
    plain.run();
    benchmark::DoNotOptimize(plain.mQuads.data());
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(s64(state.iterations()) * kRibbonQuads);
}
BENCHMARK(BM_RibbonsHandLoop)->Unit(benchmark::kMicrosecond);

// ---- draw type 16: the wave sheets ----

constexpr u32 kSheets = 100, kSheetSide = 8;
// The grid has 64 points with two 16-byte slots each, followed by 16 bytes for the wave's three
// floats: 240 + 2,048 + 16 = 2,304 bytes, again a multiple of 16.
constexpr u32 kSheetGridAt = 240, kSheetRecord = kSheetGridAt + 32 * kSheetSide * kSheetSide + 16;
// 8 x 8 points enclose 7 x 7 quads, so 100 sheets make 4,900.
constexpr u32 kSheetQuads = kSheets * (kSheetSide - 1) * (kSheetSide - 1);
static_assert(sizeof(U::OrientedParticle) <= kSheetGridAt);

struct SheetScene {
  sEffectVFR mEffects;
  Pattern mPattern{true};
  uEffectVFR mUnit;
  U::Group* mpGroup = mUnit.addGroup(nullptr, 0);
  std::vector<u8> mBlock = std::vector<u8>(1024, 0);
  std::vector<u8> mPool = std::vector<u8>(size_t(kSheets) * kSheetRecord + 16, 0);
  std::vector<u8> mWork = std::vector<u8>(8192 + 16, 0);
  DrawBench mBench{kSheetQuads};

  SheetScene() {
    constexpr u32 R = kSheetSide, C = kSheetSide;
    // Rows and columns as the draw reads them; the grid written below is laid out with the same
    // two numbers.
    mBlock[418] = u8(R), mBlock[419] = u8(C);
    U::Group& g = *mpGroup;
    g.mpParticleBlock = mBlock.data();
    g.mParticleRoom = u32(mBlock.size());
    g.mFlags = 1;
    g.mBlendKind = 8;
    g.mDrawType = 16;
    u8* pool = mPool.data() + (16 - reinterpret_cast<std::uintptr_t>(mPool.data()) % 16) % 16;
    U::initGroup(g, pool, kSheetRecord, kSheets);
    g.mBlockOffset[0] = kSheetGridAt;
    g.mMatrix.m[3] = ZeVector4(0, 0, -100, 1);
    g.mpResources = &mPattern.resources;
    mUnit.mDrawScratchSize = 8192;
    for (u32 n = 0; n < kSheets; ++n) {
      auto& p = *static_cast<U::OrientedParticle*>(U::takeParticle(g));
      p.mKeySelect = 1;
      for (u32 k = 0; k < 2; ++k) {
        p.mPos[k] = ZeVector3(-50.0f + f32(n % 10) * 10.0f, -30.0f + f32(n / 10) * 6.0f, -100);
        p.mSize[k] = 1.0f;
        p.mKey[k].mWidth = 10.0f;
        p.mKey[k].mValue = 1.0f;
        p.mColour[k] = 0xFF808080u;
      }
      p.mCornerOrder = 0xA, p.mSpareByte = 0xB;
      p.mCounter.mCount = 1;
      // Columns 5 apart in x, bowed a little in z; slot 1 the same.
      auto* grid = reinterpret_cast<ZeVector4*>(reinterpret_cast<u8*>(&p) + kSheetGridAt);
      // Each row holds its C points of slot 0, then the C of slot 1: row 1, column 3 is entry 19
      // and its twin entry 27.
      for (u32 r = 0; r < R; ++r)
        for (u32 c = 0; c < C; ++c) {
          // The bow is 0 at columns 0 and 7 and at most 0.1 x 3 x 4 = 1.2 between them. That is
          // why sameSheets can expect the corner at z -100 exactly.
          const f32 bow = 0.1f * f32(c) * f32(C - 1 - c);
          grid[r * 2 * C + c] = grid[r * 2 * C + C + c] = ZeVector4(5.0f * f32(c), 0, bow, 0);
        }
      // The wave's numbers directly follow the grid, at 240 + 2,048 = 2,288. The last two are the
      // angle a row and the push's height, which the corner worked out for sameSheets uses.
      const f32 record[3] = {1.0f / f32(R - 1), 3.14159265f / 6.0f, 3.0f};
      std::memcpy(reinterpret_cast<u8*>(&p) + kSheetGridAt + 32 * R * C, record, sizeof record);
    }
  }
  // The group only borrows the pattern's resources, so it lets go of them before the members are
  // destroyed.
  ~SheetScene() { mpGroup->mpResources = nullptr; }
  void frame() {
    mBench.begin();
    mBench.mTrans.mpState->mPassFlags = cTrans::kPassOrdinary;
    mUnit.drawType16(&mBench.mTrans, *mpGroup, mWork.data() + (16 - reinterpret_cast<std::uintptr_t>(mWork.data()) % 16) % 16);
  }
};

// The first sheet's last corner: row 7 on edge B (10 above), column 7 at
// x 35 pushed by |sin(7 pi / 6)| x 3 = 1.5.
bool sameSheets() {
  SheetScene ours;
  ours.frame();
  const sPrim::Context& batch = *ours.mBench.mpBatch;
  if (batch.mItemNum != kSheetQuads) {
    std::fprintf(stderr, "%u sheet quads recorded, %u expected\n", batch.mItemNum, kSheetQuads);
    return false;
  }
  // Item 48 is the last of the first sheet's 49 quads, and its vertex 3 is the far corner on both
  // sides.
  const auto* last = static_cast<const sPrim::Record*>(batch.mpItem[(kSheetSide - 1) * (kSheetSide - 1) - 1].mpRecord);
  const f32* p = last->vertices()[3].mPos;
  // Expects (-13.5, -20, -100). Only x includes the sine push, and it gets the wider margin.
  const bool ok = std::fabs(p[0] - (-50.0f + 35.0f + 1.5f)) < 2e-2f && std::fabs(p[1] - (-30.0f + 10.0f)) < 1e-3f &&
                  std::fabs(p[2] - -100.0f) < 1e-3f;
  if (!ok) std::fprintf(stderr, "the sheet's last corner is (%g %g %g)\n", double(p[0]), double(p[1]), double(p[2]));
  return ok;
}

// Works with any scene that has frame() and an mBench. The first frame, outside the timing, gives
// the vertex count, which holds for all later frames because the scene doesn't change.
template <class Scene>
void drawCountingVertices(benchmark::State& state, Scene& scene) {
  scene.frame();
  const u64 vertices = vertexCount(*scene.mBench.mpBatch);
  f64 seconds = 0;
  u64 frames = 0;
  runFramesCountingAllocations(state, [&] {
    const auto start = std::chrono::steady_clock::now();
    scene.frame();
    seconds += std::chrono::duration<f64>(std::chrono::steady_clock::now() - start).count();
    ++frames;
    benchmark::DoNotOptimize(scene.mBench.mpBatch->mItemNum);
  });
  // Seconds times 1,000 are milliseconds: 19,600 vertices in half a millisecond give 39,200. With
  // no time measured the counter is 0.
  state.counters["vertices_per_ms"] = seconds > 0 ? f64(vertices * frames) / (seconds * 1e3) : 0.0;
}

void BM_Sheets(benchmark::State& state) {
  SheetScene scene;
  drawCountingVertices(state, scene);
}
BENCHMARK(BM_Sheets)->Unit(benchmark::kMicrosecond);

// ---- draw type 7: the flares ----

constexpr u32 kFlares = 1000, kFlareElements = 8;
// Each element takes 8 bytes, two colours of 4, so a record is 176 + 64 = 240 bytes.
constexpr u32 kFlarePointAt = 176, kFlareRecord = kFlarePointAt + 8 * kFlareElements;
static_assert(sizeof(U::FlareParticle) <= kFlarePointAt);

struct FlareScene {
  sEffectVFR mEffects;
  Pattern mPattern{false};
  uEffectVFR mUnit;
  U::Group* mpGroup = mUnit.addGroup(nullptr, 0);
  std::vector<u8> mBlock = std::vector<u8>(1024, 0);
  std::vector<u8> mPool = std::vector<u8>(size_t(kFlares) * kFlareRecord + 16, 0);
  DrawBench mBench{kFlares * kFlareElements};

  FlareScene() {
    // Element i: cell i & 1, pivot (16, 8), sizes 1 to 1.7, along the line
    // from the point (0) past the centre (0.5) to its mirror (1).
    for (u32 i = 0; i < kFlareElements; ++i) {
      // Elements are 32 bytes apart starting at 272. The eighth ends at 528, well within the
      // block's 1,024 bytes.
      const u32 e = 272 + 32 * i;
      mBlock[e + 1] = u8(i & 1);
      put<s32>(mBlock, e + 8, 16);
      put<s32>(mBlock, e + 12, 8);
      put<f32>(mBlock, e + 16, 1.0f + 0.1f * f32(i));
      put<f32>(mBlock, e + 20, f32(i) / f32(kFlareElements - 1));
      put<f32>(mBlock, e + 24, 0.25f * f32(i));
      put<f32>(mBlock, e + 28, 0.001f);
    }
    // The element count has to match the entries written above, since sameFlares expects this many
    // sprites a flare.
    mBlock[64] = kFlareElements;
    mBlock[70] = 0x5A;
    U::Group& g = *mpGroup;
    g.mpParticleBlock = mBlock.data();
    g.mParticleRoom = u32(mBlock.size());
    g.mFlags = 1;
    g.mBlendKind = 8;
    g.mDrawType = 7;
    g.mParticleType = 7;
    u8* pool = mPool.data() + (16 - reinterpret_cast<std::uintptr_t>(mPool.data()) % 16) % 16;
    U::initGroup(g, pool, kFlareRecord, kFlares);
    g.mBlockOffset[0] = kFlarePointAt;
    g.mMatrix.m[3] = ZeVector4(0, 0, -500, 1);
    g.mpResources = &mPattern.resources;
    for (u32 n = 0; n < kFlares; ++n) {
      auto& f = *static_cast<U::FlareParticle*>(U::takeParticle(g));
      f.mKeySelect = 1;
      for (u32 k = 0; k < 2; ++k) {
        // Spreads the flares over 40 columns and 25 rows, from (-200, -100) to (190, 92). Flare 0
        // is thus far off the middle, as the last test in sameFlares needs.
        f.mPos[k] = ZeVector3(-200.0f + f32(n % 40) * 10.0f, -100.0f + f32(n / 40) * 8.0f, -500);
        f.mSize[k] = 1.0f;
        f.mFade[k] = 1.0f;
        f.mValueKey[k] = 1.25f;
        f.mWorldDirection[k][2] = 1.0f;
        f.mDrawState[k] = 0;
      }
      auto* colours = reinterpret_cast<u32*>(reinterpret_cast<u8*>(&f) + kFlarePointAt);
      // Gives each of the 16 entries its own colour while the top byte stays 0xC8: entry 1 is
      // 0xC8FEFDFC.
      for (u32 i = 0; i < 2 * kFlareElements; ++i) colours[i] = 0xC8FFFFFFu ^ (i * 0x010203u);
    }
  }
  ~FlareScene() { mpGroup->mpResources = nullptr; }
  void frame() {
    mBench.begin();
    mBench.mTrans.mpState->mPassFlags = cTrans::kPassOrdinary;
    mUnit.drawType7(&mBench.mTrans, *mpGroup, nullptr);
  }
};

// Every element of every flare recorded as a screen sprite; the first
// flare's first element at its point, its last at the mirrored point.
bool sameFlares() {
  FlareScene ours;
  ours.frame();
  const sPrim::Context& batch = *ours.mBench.mpBatch;
  if (batch.mItemNum != kFlares * kFlareElements) {
    std::fprintf(stderr, "%u flare sprites recorded, %u expected\n", batch.mItemNum, kFlares * kFlareElements);
    return false;
  }
  const auto* first = static_cast<const sPrim::Record*>(batch.mpItem[0].mpRecord);
  const auto* last = static_cast<const sPrim::Record*>(batch.mpItem[kFlareElements - 1].mpRecord);
  // Both must be screen sprites before their positions are read as points on the virtual screen.
  if ((first->mWord0 & 31) != 13 || (last->mWord0 & 31) != 13) return false;
  // The virtual screen's centre lies halfway between the two ends.
  const f32* a = first->vertices()[0].mPos;
  const f32* b = last->vertices()[0].mPos;
  s32 rect[4];
  sPrim::get()->rectToVirtualScreen(rect, ours.mBench.mTrans.mpState->mViewportRect);
  const f32 cx = f32(rect[2] - rect[0]) * 0.5f, cy = f32(rect[3] - rect[1]) * 0.5f;
  // Mirrored ends average to the centre: with the centre at (640, 360), an end at (100, 80) needs
  // its partner at (1180, 640). The last test keeps a flare whose sprites all sit on the centre
  // from passing.
  const bool ok = std::fabs((a[0] + b[0]) * 0.5f - cx) < 0.05f && std::fabs((a[1] + b[1]) * 0.5f - cy) < 0.05f &&
                  std::fabs(a[0] - cx) > 1.0f;
  if (!ok) std::fprintf(stderr, "the flare's ends (%g %g) and (%g %g) are not about the centre\n", double(a[0]),
                        double(a[1]), double(b[0]), double(b[1]));
  return ok;
}

void BM_Flares(benchmark::State& state) {
  FlareScene scene;
  drawCountingVertices(state, scene);
}
BENCHMARK(BM_Flares)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  // The three layout checks run before any timing and end the program with code 1 on a difference.
  // The GPU records are checked inside their own benchmark instead, which then reports an error
  // and is skipped.
  if (!sameRibbons()) fail("the ribbons differ from the hand loop's");
  if (!sameSheets()) fail("the sheets are not where they belong");
  if (!sameFlares()) fail("the flares are not where they belong");
  return runBenchmarksWithRatios(
      {{"BM_GpuBatchRecords", "BM_GpuRecordsMemcpy", 0.3,
        "50,000 draw type 8 records into the mapped null-backend ring vs memcpy of their 32 bytes each"},
       {"BM_Ribbons", "BM_RibbonsHandLoop", 0.8,
        "100 ribbons of 32 points x 4 sub-steps vs a hand loop of the same cubic"}},
      {{"BM_GpuBatchRecords", "allocs/frame", 0, "the GPU batch frame allocates nothing"},
       {"BM_Ribbons", "allocs/frame", 0, "the ribbon frame allocates nothing"},
       {"BM_Sheets", "allocs/frame", 0, "the sheet frame allocates nothing"},
       {"BM_Flares", "allocs/frame", 0, "the flare frame allocates nothing"}});
}
