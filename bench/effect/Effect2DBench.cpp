// The 2D effects:
// - 5,000 sprites stepped (linear motion with damping) and drawn per frame
//   by a 2D effect unit, beside a plain loop doing the same particle steps
//   and writing the same sprite records into a std::vector; the records'
//   corners are compared first, and a frame allocates nothing;
// - a 64 KiB e2d load from memory beside fread of the same bytes and a
//   memcpy into the place they are kept (a load allocates its image, its
//   links array and its data block).
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "bench/common/BenchFrameAllocations.h"
#include "bench/common/BenchFreadCopy.h"
#include "bench/common/BenchHeapCount.h"
#include "bench/common/BenchRatio.h"
#include "core/io/ZeMemoryStream.h"
#include "effect/resource/rEffect2D.h"
#include "effect/resource/rEffectAnim.h"
#include "effect/system/sEffectVFR.h"
#include "effect/twod/uEffect2D.h"
#include "render/prim/sPrim.h"
#include "render/resource/rTexture.h"
#include "render/trans/cTrans.h"
#include "tools/effect/E2dBuilder.h"
#include "tools/effect/EffectKit.h"

namespace {

[[noreturn]] void fail(const char* what) {
  std::fprintf(stderr, "%s\n", what);
  std::exit(1);
}

constexpr u32 kSprites = 5000;
constexpr f32 kSpeed = 3.0f, kDamping = 0.99f;

bool loadBytes(cResource& r, const std::vector<u8>& bytes) {
  ZeMemoryStream stream(const_cast<u8*>(bytes.data()), u32(bytes.size()), ZeMemoryStream::kReadable);
  return r.load(&stream);
}

// One generator making its 5,000 particles in its first step across a
// 1,000-pixel row (even spread), each moving right at 3 and damped.
std::vector<u8> spriteFile() {
  effectkit::E2dGenerator g;
  g.poolSize = kSprites, g.perFrame = {u16(kSprites), 0}, g.bursts = {1, 0};
  g.shape = 1, g.halfWidth = 500, g.divisions = kSprites - 1;
  g.offset[0] = 640, g.offset[1] = 360;
  effectkit::E2dParticle p;
  // Names built in place: GCC 12 warns falsely (-Wrestrict) on a short
  // literal assigned to a member string at -O3.
  p.textures[0].push_back('t');
  p.animPath.push_back('a');
  p.counterFlags = 0;
  p.passBlend[0] = 0x54;
  effectkit::E2dMotion m;
  m.speed = {kSpeed, 0}, m.last = {kDamping, 0};
  effectkit::E2dEntry e;
  e.blocks[0] = effectkit::buildE2dGenerator(g);
  e.blocks[1] = effectkit::buildE2dParticle(p);
  e.blocks[3] = effectkit::buildE2dMotion(m);
  e.kinds[0] = 1, e.kinds[3] = 2;
  return effectkit::buildE2d({}, {e});
}

std::vector<u8> cellAnim() {
  effectkit::AnimRecord r;
  r.cellWidth = r.cellHeight = 16;
  r.frames.push_back({0, 0, 0, 0, 16, 0, 16, 0});
  return effectkit::buildAnim(effectkit::buildAnimRecords({r}), 0);
}

// The unit with its effect system, batcher and one draw context.
struct Scene {
  sEffectVFR mEffects;
  sPrim mPrim{65536};
  rEffectAnim mAnim;
  rTexture mTexture;
  rEffect2D mEffect;
  uEffect2D mUnit;
  cTrans mTrans;
  std::vector<u8> mArena = std::vector<u8>((8u << 20) + 16);
  alignas(16) u8 mVertices[256] = {};
  u16 mIndices[16] = {};

  Scene() {
    if (!loadBytes(mAnim, cellAnim()) || !loadBytes(mEffect, spriteFile()))
      fail("the 2D effect does not load");
    rEffect2D::EntryLinks* links = mEffect.getLinks(0);
    links->mMissing = 0, links->mpAnim = &mAnim, links->mpTexture[0] = &mTexture;
    mUnit.setEffect2D(&mEffect);
    if (mUnit.getGeneratorNum() != 1) fail("the 2D effect does not build");
    mUnit.move();  // the first step makes every particle
  }
  ~Scene() {
    mUnit.clear();
    rEffect2D::EntryLinks* links = mEffect.getLinks(0);
    links->mpAnim = nullptr, links->mpTexture[0] = nullptr;
  }
  sPrim::Context* begin() {
    u8* arena = mArena.data() + (16 - reinterpret_cast<std::uintptr_t>(mArena.data()) % 16) % 16;
    mTrans.beginFrame(arena, 8u << 20, nullptr, mVertices, 0, sizeof(mVertices), nullptr, mIndices, 0, 16);
    mTrans.beginScene(0, 0);
    const s32 rect[4] = {0, 0, 1280, 720};
    mTrans.setViewProjection(ZeMatrix::identity(), ZeMatrix::identity(), rect);
    mPrim.beginFrame();
    return mPrim.begin(&mTrans, 8, this);
  }
  // One frame: a step, then the sprites.
  sPrim::Context* frame() {
    mUnit.move();
    sPrim::Context* batch = begin();
    mUnit.drawDirect(&mTrans);
    return batch;
  }
};

Scene& scene() {
  static Scene* s = new Scene;
  return *s;
}

// The plain loop: the same particles as flat arrays, the same step, and the
// same 144-byte records (header and four vertices) pushed into a vector.
struct Plain {
  struct Record {
    u32 mWord0, mWord1, mCount, mPad;
    sPrim::Vertex mV[4];
  };
  std::vector<f32> mX, mY, mVx, mPrevX;
  std::vector<Record> mOut;
  Plain() {
    for (u32 i = 0; i < kSprites; ++i) {
      const f32 d = f32(i) / f32(kSprites - 1);
      const f32 x = 640.0f + (2.0f * d - 1.0f) * 500.0f;
      // The particle's own first step, at creation.
      mPrevX.push_back(x);
      mX.push_back(x + kSpeed);
      mY.push_back(360.0f);
      mVx.push_back(kSpeed * kDamping);
    }
    mOut.reserve(kSprites);
  }
  void frame() {
    for (u32 i = 0; i < kSprites; ++i) {
      mPrevX[i] = mX[i];
      mX[i] += mVx[i];
      mVx[i] *= kDamping;
    }
    mOut.clear();
    for (u32 i = 0; i < kSprites; ++i) {
      Record r{0x5400u | 13u, 0, 1, 0, {}};
      // The previous state is drawn: the step's move left no fraction.
      const f32 x = mPrevX[i], y = mY[i];
      const f32 dx[4] = {0, 16, 0, 16}, dy[4] = {0, 0, 16, 16};
      for (u32 k = 0; k < 4; ++k) {
        sPrim::Vertex& v = r.mV[k];
        v.mPos[0] = x + dx[k], v.mPos[1] = y + dy[k], v.mPos[2] = 0;
        v.mColour[0] = v.mColour[1] = v.mColour[2] = v.mColour[3] = 255;
        v.mUV[0] = s16(dx[k]), v.mUV[1] = s16(dy[k]), v.mUV[2] = 0, v.mUV[3] = 256;
        v.mTex1[1] = 1;
        v.mTex2[0] = v.mTex2[1] = 128, v.mTex2[2] = 16;
      }
      mOut.push_back(r);
    }
  }
};

void checkSameSprites() {
  Scene& s = scene();
  Plain plain;
  sPrim::Context* batch = s.frame();
  plain.frame();
  if (batch->mItemNum != kSprites || plain.mOut.size() != kSprites) fail("not one sprite a particle");
  for (u32 i = 0; i < kSprites; ++i) {
    const auto* r = static_cast<const sPrim::Record*>(batch->mpItem[i].mpRecord);
    for (u32 k = 0; k < 4; ++k)
      if (std::fabs(r->vertices()[k].mPos[0] - plain.mOut[i].mV[k].mPos[0]) > 1e-3f ||
          std::fabs(r->vertices()[k].mPos[1] - plain.mOut[i].mV[k].mPos[1]) > 1e-3f ||
          r->vertices()[k].mUV[0] != plain.mOut[i].mV[k].mUV[0])
        fail("the unit's sprites differ from the plain loop's");
  }
}

void BM_Effect2DFrame(benchmark::State& state) {
  Scene& s = scene();
  runFramesCountingAllocations(state, [&] { benchmark::DoNotOptimize(s.frame()); });
  state.SetItemsProcessed(s64(state.iterations()) * kSprites);
}
BENCHMARK(BM_Effect2DFrame)->Unit(benchmark::kMicrosecond);

void BM_Effect2DFramePlain(benchmark::State& state) {
  Plain plain;
  for (auto _ : state) {
    plain.frame();
    benchmark::DoNotOptimize(plain.mOut.data());
  }
  state.SetItemsProcessed(s64(state.iterations()) * kSprites);
}
BENCHMARK(BM_Effect2DFramePlain)->Unit(benchmark::kMicrosecond);

// ---- the load ----

constexpr u32 kFileSize = 64 * 1024;

// The sprite file's entry, the block padded to 64 KiB.
std::vector<u8> bigFile() {
  std::vector<u8> file = spriteFile();
  const u32 block = kFileSize - rEffect2D::kHeaderSize;
  file.resize(kFileSize, 0);
  std::memcpy(file.data() + 8, &block, 4);
  return file;
}

const std::vector<u8>& big() {
  static const std::vector<u8> bytes = bigFile();
  return bytes;
}

void checkLoad() {
  const std::vector<u8> kept = freadAndCopy(big());
  rEffect2D effect;
  const u64 before = benchHeapAllocations();
  const bool ok = loadBytes(effect, big());
  const u64 allocations = benchHeapAllocations() - before;
  if (!ok || effect.getDataSize() != kFileSize - rEffect2D::kHeaderSize ||
      std::memcmp(effect.getData(), kept.data() + rEffect2D::kHeaderSize, effect.getDataSize()) != 0)
    fail("the 64 KiB e2d load differs from its file's bytes");
  if (allocations != 3) {
    std::fprintf(stderr, "%llu allocations an e2d load, not 3 (image, links, block)\n",
                 static_cast<unsigned long long>(allocations));
    std::exit(1);
  }
}

void BM_Load64K(benchmark::State& state) {
  runFramesCountingAllocations(
      state,
      [&] {
        rEffect2D effect;
        benchmark::DoNotOptimize(loadBytes(effect, big()));
      },
      "allocs/load");
  state.SetBytesProcessed(s64(state.iterations()) * kFileSize);
}
BENCHMARK(BM_Load64K)->Unit(benchmark::kMicrosecond);

void BM_Load64KFread(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(freadAndCopy(big()));
  state.SetBytesProcessed(s64(state.iterations()) * kFileSize);
}
BENCHMARK(BM_Load64KFread)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  checkSameSprites();
  checkLoad();
  return runBenchmarksWithRatios(
      {{"BM_Effect2DFrame", "BM_Effect2DFramePlain", 0.8,
        "5,000 2D sprites stepped and drawn vs a plain loop"},
       {"BM_Load64K", "BM_Load64KFread", 0.7, "64 KiB 2D effect (e2d) load vs fread + memcpy"}},
      {{"BM_Effect2DFrame", "allocs/frame", 0, "a 2D effect frame allocates nothing"},
       {"BM_Load64K", "allocs/load", 3, "an e2d load allocates its image, links and block"}});
}
