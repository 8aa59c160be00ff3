// The pawn-faded draw beside the standard one: 10,000 particles of draw
// types 0 (sprites), 1 (ribbons of 4 points), 2 (oriented quads) and 5
// (model parts, the model draw counted instead of drawn) through each
// type's faded routine at a fade of 1 and through its standard routine,
// the recorded commands (or model draws) compared equal first; the goal is
// standard time / faded time of 0.9 or more, and neither allocates.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include "bench/common/BenchFrameAllocations.h"
#include "bench/common/BenchHeapCount.h"
#include "bench/common/BenchRatio.h"
#include "bench/effect/EffectDrawTarget.h"
#include "effect/QuadParam.h"
#include "effect/draw/uEffectVFRDrawQuad.h"
#include "effect/particle/rEffectList.h"
#include "effect/particle/uEffectVFR.h"
#include "effect/resource/rEffectAnim.h"
#include "render/prim/sPrim.h"
#include "render/resource/rModel.h"
#include "render/trans/cTrans.h"

namespace {

constexpr u32 kParticles = 10000, kPoints = 4;
constexpr u32 kArenaBytes = 16u << 20;
constexpr u32 kRecordBytes = 512;
// Each particle type must fit the shared record size. The ribbon record also carries its trail:
// two keys of 4 points at 16 bytes, 128 bytes after the record rounded up to 16.
static_assert(sizeof(uEffectVFR::ModelParticle) <= kRecordBytes && sizeof(uEffectVFR::OrientedParticle) <= kRecordBytes &&
              ((sizeof(uEffectVFR::ChainWidthParticle) + 15) & ~15u) + 2 * kPoints * 16 <= kRecordBytes);

struct DrawBench : EffectDrawTarget {
  DrawBench() : EffectDrawTarget(kParticles * 16, kArenaBytes) {}
};

u64 gModelDraws = 0, gModelSum = 0;
// Takes the place of the model draw. It adds colour, primitive, intensity and x position into a
// sum, so two routines that make equally many draws with different values can still be told apart.
bool countModelDraw(sPrim::Context*, const ZeMatrix& world, u32 primitive, u32 colour, u32 intensity,
                    const sPrim::Param&, u32, f32, const f32*) {
  ++gModelDraws;
  gModelSum += u64(colour) + primitive + intensity + u64(world.m[3].x * 16.0f);
  return true;
}

// One group of 10,000 particles of a draw type, each its own place, turn
// and colour, in front of the camera.
struct Scene {
  uEffectVFR unit;
  // Comes from unit, so unit must stay declared before it.
  uEffectVFR::Group* group = unit.addGroup(nullptr, 0);
  std::vector<u8> block = std::vector<u8>(1024, 0);
  std::vector<u8> pool = std::vector<u8>(size_t(kParticles) * kRecordBytes + 16, 0);
  std::vector<QuadParam> scratch = std::vector<QuadParam>(kPoints);
  rEffectAnim anim;
  rModel model;
  EffectList::EntryResources resources;

  explicit Scene(u8 type) {
    const f32 one = 1.0f;
    for (u32 i = 0; i < 4; ++i) std::memcpy(&block[uEffectVFR::kQuadCornerScaleOffset + 4 * i], &one, 4);
    // The point count sits from bit 8 up in the chain word: 4 points give 0x400.
    const u32 quadWord = 4 | 1u << 20, chainWord = kPoints << 8;
    std::memcpy(&block[uEffectVFR::kQuadWordOffset], &quadWord, 4);
    std::memcpy(&block[uEffectVFR::getChainWordAt(1)], &chainWord, 4);
    // A minimal animation of one frame: the frame's offset at byte 0, the frame count at byte 4
    // and a cell of four s16 at byte 32, ending at 40 of the 64 bytes.
    anim.allocData(64);
    u8* a = const_cast<u8*>(anim.getData());
    const u32 frameOffset = 32;
    const u16 frames = 1;
    const s16 cell[4] = {0, 0, 64, 64};
    std::memcpy(a, &frameOffset, 4);
    std::memcpy(a + 4, &frames, 2);
    std::memcpy(a + frameOffset, cell, 8);
    model.mMaterial.resize(1);
    resources.mpAnimOrModel = type == 5 ? static_cast<cResource*>(&model) : &anim;
    group->mpParticleBlock = block.data();
    group->mParticleRoom = u32(block.size());
    group->mpResources = &resources;
    group->mFlags = 1;
    group->mBlendKind = 8;
    group->mDrawType = type;
    group->mParticleType = type;
    uEffectVFR::initGroup(*group, pool.data(), kRecordBytes, kParticles);
    // Where a ribbon's trail starts within its record, rounded up to 16; it has to agree with the
    // size sum in the static_assert.
    group->mBlockOffset[0] = u16((sizeof(uEffectVFR::ChainWidthParticle) + 15) & ~15u);
    group->mMatrix.m[3] = ZeVector4(0, 0, -100, 1);
    unit.mDrawScratchSize = u32(scratch.size() * sizeof(QuadParam));
    for (u32 i = 0; i < kParticles; ++i) {
      auto& p = *static_cast<uEffectVFR::ParticleRecord*>(uEffectVFR::takeParticle(*group));
      // A grid of 64 by 64 places: particle 100 stands at (36, 1), and particle 4096 starts again
      // at (0, 0).
      const ZeVector3 at(f32(i & 63), f32((i >> 6) & 63), -100);
      const u32 colour = 0xC0FFE0A0u ^ (i & 0xFF);
      // Here and below both keys get the same values, so the output does not depend on which of
      // the two is current.
      for (u32 k = 0; k < 2; ++k) p.mPos[k] = at, p.mSize[k] = 1.0f;
      if (type == 0) {
        auto& s = static_cast<uEffectVFR::SpriteParticle&>(p);
        for (u32 k = 0; k < 2; ++k) s.mColour[k] = colour, s.mKey[k] = {1.0f, 1.0f, f32(i) * 0.01f, 0.0f};
        s.mCounter.mCount = 1;
      } else if (type == 1) {
        auto& r = static_cast<uEffectVFR::ChainWidthParticle&>(p);
        auto* trail = reinterpret_cast<ZeVector4*>(reinterpret_cast<u8*>(&r) + group->mBlockOffset[0]);
        for (u32 k = 0; k < 2; ++k) {
          r.mColour[k][0] = r.mColour[k][1] = colour;
          r.mValues[k][0] = r.mValues[k][1] = r.mValues[k][2] = 1.0f;
          // The two keys' points lie one after the other: point 2 of key 1 is entry 6, at (0, -2,
          // 0).
          for (u32 n = 0; n < kPoints; ++n) trail[k * kPoints + n] = ZeVector4(0, -f32(n), 0, 0);
        }
        r.mCounter.mCount = 1;
      } else if (type == 2) {
        auto& q = static_cast<uEffectVFR::OrientedParticle&>(p);
        for (u32 k = 0; k < 2; ++k) {
          q.mColour[k] = colour;
          q.mKey[k] = uEffectVFR::OrientedKey{1.0f, 4.0f, 2.0f, 0.0f};
          q.mAngles[k][2] = f32(i) * 0.01f;
        }
        q.mCounter.mCount = 1;
      } else {
        auto& m = static_cast<uEffectVFR::ModelParticle&>(p);
        for (u32 k = 0; k < 2; ++k) {
          m.mColour[k] = colour;
          m.mValueKey[k] = 1.0f;
          for (f32& s : m.mScale[k]) s = 1.0f;
          m.mAngles[k][1] = f32(i) * 0.01f;
        }
      }
    }
  }
  // The pointer leads to this scene's own anim or model, which are destroyed as members. Clearing
  // it first means the destructor of resources finds nothing to deal with.
  ~Scene() { resources.mpAnimOrModel = nullptr; }
  void draw(DrawBench& bench, bool faded) {
    // Starts a fresh arena and item list, so repeated draws do not pile up and each frame holds
    // one draw of the group.
    bench.begin();
    if (faded)
      (unit.*uEffectVFR::getFadedDrawRoutine(group->mDrawType, false))(&bench.mTrans, *group, scratch.data(), 1.0f);
    else
      (unit.*uEffectVFR::getDrawRoutine(group->mDrawType, false))(&bench.mTrans, *group, scratch.data());
  }
};

// Every command's key and bytes of one frame, or the model draws' count and
// sum for type 5.
std::vector<u8> frameOutput(Scene& scene, DrawBench& bench, bool faded) {
  // The counters are global, so they restart here for each frame that is compared.
  gModelDraws = gModelSum = 0;
  scene.draw(bench, faded);
  std::vector<u8> out;
  auto add = [&out](const void* p, size_t n) {
    // An empty range may come with a null pointer, which memcpy does not allow even for zero
    // bytes.
    if (n == 0) return;
    const size_t at = out.size();
    out.resize(at + n);
    std::memcpy(out.data() + at, p, n);
  };
  add(&gModelDraws, sizeof gModelDraws);
  add(&gModelSum, sizeof gModelSum);
  const sPrim::Context* batch = sPrim::get()->getContext(0);
  for (u32 i = 0; batch && i < batch->mItemNum; ++i) {
    const auto* r = static_cast<const sPrim::Record*>(batch->mpItem[i].mpRecord);
    add(&batch->mpItem[i].mKey, sizeof batch->mpItem[i].mKey);
    // When the low five bits are 4 the count is in quads of four vertices: a count of 3 then means
    // 12 vertices, otherwise 3.
    const u32 vertices = (r->mWord0 & 31) == 4 ? 4 * r->mCount : r->mCount;
    add(r->vertices(), vertices * sizeof(sPrim::Vertex));
  }
  return out;
}

void BM_Draw(benchmark::State& state) {
  const u8 type = u8(state.range(0));
  const bool faded = state.range(1) != 0;
  DrawBench bench;
  Scene scene(type);
  // Both frames come from the same scene and target, outside the timing, whichever routine this
  // run measures.
  const std::vector<u8> standard = frameOutput(scene, bench, false), ours = frameOutput(scene, bench, true);
  u64 modelDraws = 0;
  std::memcpy(&modelDraws, standard.data(), sizeof modelDraws);
  // The two counters alone take 16 bytes, so a size of 16 means no commands. Without this test two
  // routines that both draw nothing would count as equal.
  if ((standard.size() <= 16 && modelDraws == 0) || standard != ours) {
    state.SkipWithError("the faded routine at 1 does not draw what the standard one draws");
    return;
  }
  runFramesCountingAllocations(state, [&] {
    scene.draw(bench, faded);
    benchmark::DoNotOptimize(gModelDraws);
  });
}
// Makes eight benchmarks with names such as BM_Draw/type:0/faded:1; main puts the same names
// together by hand, so types and argument names must change in both places.
BENCHMARK(BM_Draw)
    ->ArgNames({"type", "faded"})
    ->ArgsProduct({{0, 1, 2, 5}, {0, 1}})
    ->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  // Set before any benchmark runs, since the comparison for type 5 rests on the counts this
  // function keeps.
  effectdraw::gModelDraw = countModelDraw;
  benchmark::Initialize(&argc, argv);
  std::vector<BenchRatio> ratios;
  std::vector<BenchCounterLimit> limits;
  for (const char* type : {"0", "1", "2", "5"}) {
    const std::string base = std::string("BM_Draw/type:") + type;
    // At 0.9 a standard draw of 90 us allows the faded one up to 100 us.
    ratios.push_back({base + "/faded:1", base + "/faded:0", 0.9,
                      std::string("10,000 particles of draw type ") + type + ", faded at 1 vs standard"});
    limits.push_back({base + "/faded:1", "allocs/frame", 0, std::string("type ") + type + "'s faded draw allocates nothing"});
  }
  return runBenchmarksWithRatios(ratios, limits);
}
