// Point chains a step:
// - trails of 16 points on 10,000 particles (history shift and the points
//   relative to the particle) beside a plain loop over the same arrays;
// - ropes of 16 points (the chain solver's anchor pull and relaxation) on
//   2,000 chains beside a plain hand loop of the same relaxation;
// points compared first, heap allocations counted;
// - one decal particle projected again onto a floor of 20 triangles, one
//   decal a triangle (its time printed; no allocation once its pools have
//   grown at the first projection).
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include "bench/common/BenchHeapCount.h"
#include "bench/common/BenchRatio.h"
#include "core/unit/sUnit.h"
#include "effect/particle/uEffectVFR.h"
#include "effect/system/sEffectVFR.h"
#include "geometry/collision/rCollision.h"
#include "geometry/collision/sCollision.h"
#include "render/decal/uSynchroAdhesion.h"
#include "tools/collision/SbcBuilder.h"

namespace {

using Group = uEffectVFR::Group;
using Record = uEffectVFR::ParticleRecord;
using Chain = uEffectVFR::ChainRecord;

constexpr u32 kTrails = 10000, kPoints = 16, kRopes = 2000;
// Each trail record takes 896 bytes: 128 for the particle itself, then room for three arrays of 16
// points at 16 bytes a point (768).
constexpr u32 kPointAt = 128, kTrailRecord = kPointAt + 3 * kPoints * 16;
constexpr u32 kRopeBytes = sizeof(Chain) + 2 * kPoints * 16;

// Position depends on index and step alone, so both sides of a comparison get identical input
// without sharing state. Index 100 at step 8 gives (3 + 0.8, 1, 9). The y part climbs from 0 to 6
// and drops back every seventh step, which gives the ropes a regular jerk.
ZeVector3 moveOf(u32 i, u32 step) { return ZeVector3(f32(i % 97) + 0.1f * f32(step), f32(step % 7), f32(i % 13)); }

struct TrailScene {
  uEffectVFR unit;
  Group group;
  std::vector<u8> pool = std::vector<u8>(size_t(kTrails) * kTrailRecord, 0);
  u32 step = 0;
  // Block 0 must start where the record layout puts the points, since updateTrail and
  // getChainPoints find them through this group offset.
  TrailScene() { group.mBlockOffset[0] = kPointAt; }
  Record& at(u32 i) { return *reinterpret_cast<Record*>(pool.data() + size_t(i) * kTrailRecord); }
  void frame() {
    ++step;
    for (u32 i = 0; i < kTrails; ++i) {
      Record& p = at(i);
      p.mPos[0] = moveOf(i, step);
      unit.updateTrail(group, p, kPoints);
    }
  }
};

// Keeps the world positions in history and writes the points relative to the particle to rel; only
// rel is compared with the effect unit's points.
struct PlainTrails {
  std::vector<ZeVector4> history = std::vector<ZeVector4>(size_t(kTrails) * kPoints, ZeVector4(0, 0, 0, 0));
  std::vector<ZeVector4> rel = std::vector<ZeVector4>(size_t(kTrails) * kPoints, ZeVector4(0, 0, 0, 0));
  u32 step = 0;
  void frame() {
    ++step;
    for (u32 i = 0; i < kTrails; ++i) {
      ZeVector4* h = &history[size_t(i) * kPoints];
      ZeVector4* r = &rel[size_t(i) * kPoints];
      const ZeVector3 p = moveOf(i, step);
      // The shift runs from the tail down so that each entry is read before it is overwritten;
      // going up would smear h[0] over the whole trail.
      for (u32 k = kPoints - 1; k > 0; --k) h[k] = h[k - 1];
      h[0] = ZeVector4(p.x, p.y, p.z, 0);
      // Point 0 is zero after this, because the newest history entry is the particle's own
      // position.
      for (u32 k = 0; k < kPoints; ++k) r[k] = ZeVector4(h[k].x - p.x, h[k].y - p.y, h[k].z - p.z, 0);
    }
  }
};

// Ropes of length 15 hanging along -Y, pulled sideways, anchors moving.
void initRope(Chain& c) {
  c = Chain{};
  c.mPointNum = kPoints;
  // Length 15 over 15 gaps gives a rest length of 1, the spacing the points start with. This
  // length, the damping, the stiffness and the force are repeated as constants in
  // PlainRopes::frame and must change together.
  c.mLength = 15.0f;
  c.mScale = 1.0f;
  c.mDamping = 0.9f;
  c.mStiffness = 0.3f;
  c.mLocalForceA[0] = 0.05f;
  c.mLocalForceA[1] = -0.1f;
  ZeVector4* p = c.positions(Group{});
  for (u32 i = 0; i < kPoints; ++i) p[i] = ZeVector4(0, -f32(i), 0, 0);
}

struct RopeScene {
  uEffectVFR unit;
  Group group;
  // One zeroed parameter block serves all the ropes; what varies between them is the anchor passed
  // to stepChain.
  std::vector<u8> params = std::vector<u8>(uEffectVFR::ChainParamField::kSize, 0);
  std::vector<u8> bytes = std::vector<u8>(size_t(kRopes) * kRopeBytes, 0);
  u32 step = 0;
  RopeScene() {
    for (u32 i = 0; i < kRopes; ++i) initRope(chain(i));
  }
  Chain& chain(u32 i) { return *reinterpret_cast<Chain*>(bytes.data() + size_t(i) * kRopeBytes); }
  void frame() {
    ++step;
    for (u32 i = 0; i < kRopes; ++i)
      unit.stepChain(group, chain(i), params.data(), moveOf(i, step), ZeVector3(0, 0, 1), 0);
  }
};

// The same relaxation written out by hand over plain arrays.
struct PlainRopes {
  std::vector<ZeVector4> v = std::vector<ZeVector4>(size_t(kRopes) * kPoints, ZeVector4(0, 0, 0, 0));
  std::vector<ZeVector4> p = std::vector<ZeVector4>(size_t(kRopes) * kPoints, ZeVector4(0, 0, 0, 0));
  // Anchor of the step before. It starts at zero, so the first step moves a rope by its whole
  // anchor position: rope 5 gets (5.1, 1, 5).
  std::vector<ZeVector3> prev = std::vector<ZeVector3>(kRopes, ZeVector3(0, 0, 0));
  u32 step = 0;
  PlainRopes() {
    for (u32 i = 0; i < kRopes; ++i)
      for (u32 k = 0; k < kPoints; ++k) p[size_t(i) * kPoints + k] = ZeVector4(0, -f32(k), 0, 0);
  }
  void frame() {
    ++step;
    const f32 x = 15.0f / f32(kPoints - 1), damping = 0.9f, stiffness = 0.3f;
    const ZeVector3 force(0.05f, -0.1f, 0.0f);
    for (u32 c = 0; c < kRopes; ++c) {
      ZeVector4* pv = &v[size_t(c) * kPoints];
      ZeVector4* pp = &p[size_t(c) * kPoints];
      const ZeVector3 anchor = moveOf(c, step);
      const ZeVector3 move = anchor - prev[c];
      prev[c] = anchor;
      // The points are stored relative to the previous anchor, so in that frame the new anchor
      // lies at the move itself.
      pp[0] = ZeVector4(move.x, move.y, move.z, 0);
      // One sweep from the anchor to the tip. Each point follows its already updated neighbour, so
      // a jerk at the anchor reaches the tip within the same step; another order would give other
      // points.
      for (u32 i = 1; i < kPoints; ++i) {
        ZeVector3 vi = ZeVector3(pv[i].x, pv[i].y, pv[i].z) * damping + force;
        ZeVector3 d(pp[i - 1].x - pp[i].x, pp[i - 1].y - pp[i].y, pp[i - 1].z - pp[i].z);
        f32 len = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
        // Only a stretched segment pulls. With a rest length of 1 and a distance of 3, the
        // velocity gains 2 / 3 * 0.3 = 0.2 of the gap, 0.6 units. The test also keeps a zero
        // length out of the division.
        if (len > x) vi += d * ((len - x) / len * stiffness);
        ZeVector3 pi = ZeVector3(pp[i].x, pp[i].y, pp[i].z) + vi;
        d = ZeVector3(pp[i - 1].x, pp[i - 1].y, pp[i - 1].z) - pi;
        len = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
        // Puts the point exactly at rest length from its neighbour, pulling in or pushing out: at
        // distance 0.5 the factor is -1, which moves it 0.5 away. Coinciding points have no
        // direction and are left where they are.
        if (len > 1e-8f) {
          const ZeVector3 corr = d * ((len - x) / len);
          pi += corr;
          // Part of the correction goes into the velocity, so the next step carries it on.
          vi += corr * stiffness;
        }
        pv[i] = ZeVector4(vi.x, vi.y, vi.z, 0);
        pp[i] = ZeVector4(pi.x, pi.y, pi.z, 0);
      }
      // Taken by value because the loop's first pass sets pp[0] to zero; with a reference the
      // other points would then not be shifted back to the anchor.
      const ZeVector4 o = pp[0];
      for (u32 i = 0; i < kPoints; ++i) pp[i] = ZeVector4(pp[i].x - o.x, pp[i].y - o.y, pp[i].z - o.z, 0);
    }
  }
};

// An absolute tolerance on each axis, with w ignored. A NaN in either point makes a comparison
// false and so counts as a difference.
bool close(const ZeVector4& a, const ZeVector4& b) {
  return std::fabs(a.x - b.x) < 1e-4f && std::fabs(a.y - b.y) < 1e-4f && std::fabs(a.z - b.z) < 1e-4f;
}

bool samePoints() {
  TrailScene trails;
  PlainTrails plainTrails;
  RopeScene ropes;
  PlainRopes plainRopes;
  // More steps than a trail has points, so by the end the zeros each history started with have
  // been shifted out.
  for (u32 s = 0; s < 20; ++s) {
    trails.frame();
    plainTrails.frame();
    ropes.frame();
    plainRopes.frame();
  }
  for (u32 i = 0; i < kTrails; ++i)
    for (u32 k = 0; k < kPoints; ++k)
      if (!close(uEffectVFR::getChainPoints(trails.group, trails.at(i), 0, kPoints)[k],
                 plainTrails.rel[size_t(i) * kPoints + k])) {
        std::fprintf(stderr, "trail %u point %u differs from the plain loop's\n", i, k);
        return false;
      }
  for (u32 i = 0; i < kRopes; ++i)
    for (u32 k = 0; k < kPoints; ++k)
      if (!close(ropes.chain(i).positions(ropes.group)[k], plainRopes.p[size_t(i) * kPoints + k])) {
        std::fprintf(stderr, "rope %u point %u differs from the plain loop's\n", i, k);
        return false;
      }
  return true;
}

template <class Scene>
void runScene(benchmark::State& state, u32 items) {
  Scene scene;
  // A sum over all iterations, not an average, so a single allocation in any frame shows up. The
  // scene is built before the loop and its own allocations stay out of the count.
  u64 allocs = 0;
  for (auto _ : state) {
    const u64 before = benchHeapAllocations();
    scene.frame();
    allocs += benchHeapAllocations() - before;
    benchmark::ClobberMemory();
  }
  state.counters["allocs"] = double(allocs);
  state.SetItemsProcessed(s64(state.iterations()) * items);
}

// The loop of runScene with a rate added: kIsRate divides by the elapsed seconds, so 1,000 frames
// in one second report 10,000 particles a millisecond.
void BM_Trails(benchmark::State& state) {
  TrailScene scene;
  u64 allocs = 0;
  for (auto _ : state) {
    const u64 before = benchHeapAllocations();
    scene.frame();
    allocs += benchHeapAllocations() - before;
    benchmark::ClobberMemory();
  }
  state.counters["allocs"] = double(allocs);
  // Particles a millisecond.
  state.counters["per_ms"] =
      benchmark::Counter(double(state.iterations()) * kTrails / 1000.0, benchmark::Counter::kIsRate);
  state.SetItemsProcessed(s64(state.iterations()) * kTrails);
}
BENCHMARK(BM_Trails)->Unit(benchmark::kMicrosecond);
void BM_TrailsPlainLoop(benchmark::State& state) { runScene<PlainTrails>(state, kTrails); }
BENCHMARK(BM_TrailsPlainLoop)->Unit(benchmark::kMicrosecond);
void BM_Ropes(benchmark::State& state) { runScene<RopeScene>(state, kRopes); }
BENCHMARK(BM_Ropes)->Unit(benchmark::kMicrosecond);
void BM_RopesPlainLoop(benchmark::State& state) { runScene<PlainRopes>(state, kRopes); }
BENCHMARK(BM_RopesPlainLoop)->Unit(benchmark::kMicrosecond);

// A type-18 particle 100 above a floor of 5 x 2 quads (20 units a side),
// its projector straight down (axis code 2 turned to -Y by the
// projection), one decal a triangle, over a box that holds the whole floor.
struct DecalScene {
  static constexpr u32 kRecord = 512;
  sUnit units;
  sEffectVFR effects;
  sCollision collision;
  rCollision floor;
  uEffectVFR unit;
  Group group;
  // The group keeps raw pointers into this block and the pool below, and the unit one into the
  // group, so a scene has to stay where it was built.
  std::vector<u8> block = std::vector<u8>(1024, 0);
  alignas(16) u8 pool[kRecord] = {};
  uEffectVFR::DecalParticle* particle = nullptr;
  uSynchroAdhesion* decal = nullptr;
  DecalScene() {
    SbcBuilder::Mesh mesh;
    mesh.mParts.emplace_back();
    for (u32 qx = 0; qx < 5; ++qx)
      for (u32 qz = 0; qz < 2; ++qz) {
        // The quads cover x from -50 to 50 and z from -20 to 20 at height 0, two triangles each.
        const f32 x = -50.0f + 20.0f * f32(qx), z = -20.0f + 20.0f * f32(qz);
        mesh.mParts[0].addQuad(ZeVector3(x, 0, z), ZeVector3(x, 0, z + 20), ZeVector3(x + 20, 0, z + 20),
                               ZeVector3(x + 20, 0, z), 0x100);
      }
    // On a failed build decal stays null, which the benchmark checks before it calls frame.
    if (!SbcBuilder::buildInto(mesh, floor)) return;
    collision.registerSbc(&floor, 1, true, 0);
    uEffectVFR::initGroup(group, pool, kRecord, 1);
    group.mParticleType = 18;
    group.mpParticleBlock = block.data();
    group.mParticleRoom = u32(block.size());
    unit.mpDrawCounter = &group.mRandomCounter;
    // Writes as many bytes as the argument's type has, so the type passed sets the field's width;
    // the offset is not checked against the block's size.
    const auto put = [&](u32 at, auto v) { std::memcpy(block.data() + at, &v, sizeof v); };
    put(32, 1.0f);                  // size
    put(416, u32(2u | (6u << 8)));  // projector axis +Y, no aim
    block[480] = 1;                 // one decal a triangle
    put(488, 0.0f);                 // near
    // From height 100 the projection reaches down to -100, which leaves the floor in the middle of
    // its depth.
    put(492, 200.0f);               // depth
    auto* h = uEffectVFR::takeParticle(group);
    unit.initMoveDecal(group, reinterpret_cast<u8*>(h), 1.0f, ZeVector3(0, -1, 0), 0x80);
    particle = static_cast<uEffectVFR::DecalParticle*>(static_cast<Record*>(h));
    decal = particle->mDecal.get() ? particle->mDecal.get()->castTo<uSynchroAdhesion>() : nullptr;
    // Both key slots get the same values, so the projection sees the same particle whichever slot
    // is current.
    for (u32 k = 0; k < 2; ++k) {
      particle->mPos[k] = ZeVector3(0, 100, 0);
      particle->mKey[k].mWidth = particle->mKey[k].mHeight = 100.0f;
      for (f32& a : particle->mAngles[k]) a = 0.0f;
    }
  }
  void frame() {
    // The last argument repeats the projector word stored at 416 in the block; keep the two equal.
    unit.projectParticleDecal(group, *particle, *decal, uEffectVFR::DecalLook{}, uEffectVFR::DecalTextures{}, 2u | (6u << 8));
  }
};

void BM_DecalProjection(benchmark::State& state) {
  DecalScene scene;
  if (!scene.decal) {
    state.SkipWithError("no decal");
    return;
  }
  scene.frame();  // the pools grow here
  // Makes sure the timed work is the full floor; a projection that missed triangles would look
  // faster than it is.
  if (scene.decal->getLiveNum() != 20) {
    state.SkipWithError("the floor's 20 triangles are not all projected");
    return;
  }
  u64 allocs = 0;
  for (auto _ : state) {
    const u64 before = benchHeapAllocations();
    scene.frame();
    allocs += benchHeapAllocations() - before;
    benchmark::ClobberMemory();
  }
  state.counters["allocs"] = double(allocs);
}
BENCHMARK(BM_DecalProjection)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  // Runs before any timing, so a mismatch ends the program with exit code 1 and no figures.
  if (!samePoints()) return 1;
  // The names here have to match the registered benchmarks and the counter they set. The decal
  // projection has no plain counterpart, so only its allocations are listed.
  return runBenchmarksWithRatios(
      {{"BM_Trails", "BM_TrailsPlainLoop", 0.8, "trails of 16 points on 10,000 particles vs a plain loop"},
       {"BM_Ropes", "BM_RopesPlainLoop", 0.8, "ropes of 16 points on 2,000 chains vs a hand loop"}},
      {{"BM_Trails", "allocs", 0, "trails allocate nothing"},
       {"BM_Ropes", "allocs", 0, "ropes allocate nothing"},
       {"BM_DecalProjection", "allocs", 0, "a decal projected again allocates nothing"}});
}
