// The sound generator's frame over a layout of 200 entries (40 shutout
// walls in 20 big boxes, 20 groups of three wall quads, 80 trigger prisms)
// with two players, plus 64 player-shutout queries, beside a plain loop
// doing the same tests with GLM (glm::intersectLineTriangle for the wall
// crossings, a closest-point-on-triangle for the groups). The 64 queries'
// volumes are checked equal before timing; the generator's frame counts its
// heap allocations.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <random>
#include <vector>

#define GLM_ENABLE_EXPERIMENTAL
#include <glm/glm.hpp>
#include <glm/gtx/intersect.hpp>

#include "bench/common/BenchHeapCount.h"
#include "bench/common/BenchRatio.h"
#include "game/flow/script/resource/rSoundSeGenerator.h"
#include "game/view/sound/uSoundSeGenerator.h"

namespace {

using G = uSoundSeGenerator;
using Info = rSoundSeGenerator::LayoutInfo;
// The wall count must stay even, because each big box takes two walls by index. 40 walls, 60 group
// quads and 80 triggers make 180 layout entries, and the 20 big boxes bring the total to 200.
constexpr u32 kSegBenchWalls = 40, kSegBenchGroups = 20, kSegBenchMembers = 3, kSegBenchTriggers = 80;
constexpr u32 kSegBenchQueries = 64;
constexpr u32 kSegBenchSeed = 225;
// What one fully effective wall leaves of the volume: a crossing takes off up to 0.7, so two full
// crossings already reach the floor of 0.
constexpr f32 kSegShutoutVolume = 0.3f;

struct Scene {
  rSoundSeGenerator* mpLayout = nullptr;
  std::vector<ZeVector3> mSources;
  G::Listener mPlayer[2];
};

// Builds an upright quad in the plane of constant x. The corners run round the outline (bottom z0,
// bottom z1, top z1, top z0), and the loop's two triangles rely on that order to share the
// diagonal from corner 1 to corner 3.
Info* quadEntry(f32 x, f32 z0, f32 z1, f32 y0, f32 h, u32 check) {
  auto* info = new Info;
  const ZeVector3 c[4] = {{x, y0, z0}, {x, y0, z1}, {x, y0 + h, z1}, {x, y0 + h, z0}};
  for (u32 k = 0; k < 4; ++k) info->setSetPos(k, c[k]);
  info->mBlock.mShape = G::kShapeQuad;
  info->mBlock.mCheck = check;
  return info;
}

const Scene& scene() {
  // Built once, on the first call, and shared by both sides, so they measure the same geometry.
  static const Scene s = [] {
    Scene out;
    // A fixed seed repeats the scene from run to run. Groups, triggers and sources all draw from
    // this one sequence, so an added or moved draw changes everything placed after it.
    std::mt19937 random(kSegBenchSeed);
    std::uniform_real_distribution<f32> spread(-2000.0f, 2000.0f);
    auto* layout = new rSoundSeGenerator;
    // Walls: pairs along x, each pair in one big box.
    for (u32 w = 0; w < kSegBenchWalls; ++w) {
      const f32 x = -1900.0f + f32(w) * 95.0f;
      Info* wall = quadEntry(x, -1500.0f, 1500.0f, -100.0f, 600.0f, G::kCheckEnabled);
      wall->mBlock.mShutoutId = w;
      wall->mBlock.mShutoutVolume = kSegShutoutVolume;
      wall->mBlock.mShutoutSide = u8(w % 3 == 0 ? 0x1 : 0);
      // The walls go in first, so that wall w has layout index w. The big boxes' numbers and
      // mShutoutNum both depend on it.
      layout->addLayoutInfo(wall);
    }
    for (u32 b = 0; b < kSegBenchWalls / 2; ++b) {
      auto* box = new rSoundSeGenerator::BigBoxInfo;
      box->mBoxNo0 = s16(2 * b);
      box->mBoxNo1 = s16(2 * b + 1);
      // Box b spans walls 2b and 2b + 1 with a margin of 1 on every side. Box 0 runs from x =
      // -1901 to -1804 round the walls at -1900 and -1805.
      const f32 x = -1900.0f + f32(2 * b) * 95.0f;
      box->mBlock.mAABB = ZeAABB(ZeVector3(x - 1, -101, -1501), ZeVector3(x + 96, 501, 1501));
      layout->addBigBoxInfo(box);
    }
    for (u32 g = 0; g < kSegBenchGroups; ++g)
      for (u32 m = 0; m < kSegBenchMembers; ++m) {
        // x and z are drawn in separate statements, since the order in which function arguments
        // are evaluated is not fixed.
        const f32 x = spread(random);
        const f32 z = spread(random);
        Info* member = quadEntry(x, z, z + 200.0f, 0.0f, 300.0f, G::kCheckEnabled | G::kCheckGenerator);
        member->mBlock.mGeneratorNo = g;
        layout->addLayoutInfo(member);
      }
    for (u32 t = 0; t < kSegBenchTriggers; ++t) {
      const f32 x = spread(random);
      const f32 z = spread(random);
      auto* trigger = new Info;
      // The corner order decides the signs in the loop's prism test; the opposite winding would
      // put no inner point inside.
      const ZeVector3 c[4] = {{x, 0, z}, {x, 0, z + 150}, {x + 150, 0, z + 150}, {x + 150, 0, z}};
      for (u32 k = 0; k < 4; ++k) trigger->setSetPos(k, c[k]);
      trigger->setHeight(300.0f);
      trigger->mBlock.mShape = G::kShapePrism;
      trigger->mBlock.mCheck = G::kCheckEnabled | G::kCheckRearm;
      layout->addLayoutInfo(trigger);
    }
    layout->mShutoutNum = kSegBenchWalls;
    out.mpLayout = layout;
    for (u32 q = 0; q < kSegBenchQueries; ++q) {
      const f32 x = spread(random);
      // Heights fall in 0 to 400 and z in -1000 to 1000, within the walls' own extent, so a line
      // to a player crosses the walls between them instead of passing round their ends.
      const f32 y = spread(random) * 0.1f + 200.0f;
      const f32 z = spread(random) * 0.5f;
      out.mSources.push_back(ZeVector3(x, y, z));
    }
    out.mPlayer[0] = G::Listener{ZeVector3(130.0f, 170.0f, 40.0f), 0.5f};
    out.mPlayer[1] = G::Listener{ZeVector3(-720.0f, 150.0f, -300.0f), 2.0f};
    return out;
  }();
  return s;
}

// ---- The GLM loop

glm::vec3 gv(const ZeVector3& v) { return glm::vec3(v.x, v.y, v.z); }

// Sorts p into the region of a corner, an edge or the face by the signs of its dot products, and
// returns early for the first that fits. The triangle must have area, or the edge divisions can
// become 0 / 0.
glm::vec3 closestOnTriangle(glm::vec3 p, glm::vec3 a, glm::vec3 b, glm::vec3 c) {
  const glm::vec3 ab = b - a, ac = c - a, ap = p - a;
  const f32 d1 = glm::dot(ab, ap), d2 = glm::dot(ac, ap);
  if (d1 <= 0 && d2 <= 0) return a;
  const glm::vec3 bp = p - b;
  const f32 d3 = glm::dot(ab, bp), d4 = glm::dot(ac, bp);
  if (d3 >= 0 && d4 <= d3) return b;
  const f32 vc = d1 * d4 - d3 * d2;
  // Past edge ab, with the projection between its ends. For an edge of length 10 and a projection
  // 4 from a, d1 = 40 and d3 = -60, so the point lies at 40 / 100 = 0.4 of the edge.
  if (vc <= 0 && d1 >= 0 && d3 <= 0) return a + ab * (d1 / (d1 - d3));
  const glm::vec3 cp = p - c;
  const f32 d5 = glm::dot(ab, cp), d6 = glm::dot(ac, cp);
  if (d6 >= 0 && d5 <= d6) return c;
  const f32 vb = d5 * d2 - d1 * d6;
  if (vb <= 0 && d2 >= 0 && d6 <= 0) return a + ac * (d2 / (d2 - d6));
  const f32 va = d3 * d6 - d5 * d4;
  if (va <= 0 && (d4 - d3) >= 0 && (d5 - d6) >= 0) return b + (c - b) * ((d4 - d3) / ((d4 - d3) + (d5 - d6)));
  const f32 denom = 1.0f / (va + vb + vc);
  return a + ab * (vb * denom) + ac * (vc * denom);
}

// Narrows the range [t0, t1] of the segment by each axis' pair of planes; an empty range is a
// miss, and a mere touch still counts as a hit.
bool segmentHitsBox(glm::vec3 a, glm::vec3 b, glm::vec3 lo, glm::vec3 hi) {
  const glm::vec3 d = b - a;
  f32 t0 = 0.0f, t1 = 1.0f;
  for (int k = 0; k < 3; ++k) {
    // A segment parallel to these planes would divide by almost zero, so it only has to start
    // between them.
    if (std::fabs(d[k]) < 1e-12f) {
      if (a[k] < lo[k] || a[k] > hi[k]) return false;
      continue;
    }
    f32 u = (lo[k] - a[k]) / d[k], v = (hi[k] - a[k]) / d[k];
    if (u > v) std::swap(u, v);
    t0 = std::max(t0, u);
    t1 = std::min(t1, v);
    if (t0 > t1) return false;
  }
  return true;
}

// Share of a wall's reduction by closeness to an edge, in steps of a tenth: full at the first
// entry, a tenth at the last.
const f32 kGlmTable[10] = {1.0f, 0.95f, 0.93f, 0.90f, 0.80f, 0.70f, 0.55f, 0.30f, 0.12f, 0.10f};

glm::vec3 onEdge(glm::vec3 a, glm::vec3 b, glm::vec3 x) {
  const glm::vec3 d = b - a;
  const f32 l = glm::dot(d, d);
  const f32 t = l <= 1.1920929e-7f ? 0.0f : glm::clamp(glm::dot(x - a, d) / l, 0.0f, 1.0f);
  return a + d * t;
}

// Gives the share of the wall's reduction that applies at crossing x, smaller near an open edge.
// Side 1 is the triangle at corner 0 and side 2 the one at corner 2; each has two outer edges, one
// to corner 1 (A) and one to corner 3 (B), and a bit in mShutoutSide closes an edge.
f32 glmFactor(const rSoundSeGenerator::LayoutBlock& b, u32 side, glm::vec3 x) {
  const glm::vec3 s0 = gv(b.mSetPos[0]), s1 = gv(b.mSetPos[1]), s2 = gv(b.mSetPos[2]), s3 = gv(b.mSetPos[3]);
  const bool first = side == 1;
  const bool closedA = first ? (b.mShutoutSide & 1) : (b.mShutoutSide & 2);
  const bool closedB = first ? (b.mShutoutSide & 8) : (b.mShutoutSide & 4);
  if (closedA && closedB) return 1.0f;
  const bool nearA = glm::length(s1 - x) <= glm::length(s3 - x);
  const bool nearClosed = nearA ? closedA : closedB;
  // When the nearer edge is closed, the distance is taken to the other one, and c below then never
  // drops under 0.5.
  const bool useA = nearClosed ? !nearA : nearA;
  const f32 dist = glm::length(onEdge(first ? s0 : s2, useA ? s1 : s3, x) - x);
  if (!(dist < 150.0f)) return 1.0f;
  // At 60 from an open edge c = 0.4 and t = 6, which gives 0.55. With the nearer edge closed, the
  // same distance gives c = 0.7, t = 3 and 0.90.
  const f32 c = nearClosed ? (dist / 150.0f + 1.0f) * 0.5f : dist / 150.0f;
  const f32 t = (1.0f - c) * 10.0f;
  // Also keeps i + 1 within the ten entries.
  if (t >= 9.0f) return 0.10f;
  const s32 i = t <= 0 ? 0 : s32(t);
  return kGlmTable[i] + (kGlmTable[i + 1] - kGlmTable[i]) * (t - f32(i));
}

// Starts at full volume and subtracts for each wall that the segment crosses, testing only walls
// whose big box it meets. The applied ids make a wall count once even if several boxes list it;
// the array has room for 64, above the 40 walls here.
f32 glmShutout(const rSoundSeGenerator& layout, glm::vec3 a, glm::vec3 b) {
  f32 v = 1.0f;
  u32 applied[64];
  u32 appliedNum = 0;
  for (u32 k = 0; k < layout.getBigBoxNum(); ++k) {
    const rSoundSeGenerator::BigBoxInfo* box = layout.getBigBoxInfo(k);
    if (!segmentHitsBox(a, b, gv(box->mBlock.mAABB.min), gv(box->mBlock.mAABB.max))) continue;
    for (s16 no : {box->mBoxNo0, box->mBoxNo1}) {
      const rSoundSeGenerator::LayoutBlock& w = layout.getLayoutInfo(u32(no))->mBlock;
      bool seen = false;
      for (u32 n = 0; n < appliedNum; ++n) seen |= applied[n] == w.mShutoutId;
      if (seen) continue;
      const glm::vec3 s0 = gv(w.mSetPos[0]), s1 = gv(w.mSetPos[1]), s2 = gv(w.mSetPos[2]), s3 = gv(w.mSetPos[3]);
      const glm::vec3 tri[2][3] = {{s3, s0, s1}, {s2, s3, s1}};
      for (u32 n = 0; n < 2; ++n) {
        glm::vec3 hit;
        // The test takes an endless line, and hit.x is the position along it in units of b - a, so
        // only 0 to 1 lies on the segment.
        if (!glm::intersectLineTriangle(a, b - a, tri[n][0], tri[n][1], tri[n][2], hit) || hit.x < 0 || hit.x > 1)
          continue;
        v -= (1.0f - w.mShutoutVolume) * glmFactor(w, n + 1, a + (b - a) * hit.x);
        if (!(v > 0)) v = 0;
        applied[appliedNum++] = w.mShutoutId;
        // A crossing on the shared diagonal may hit both triangles, but must reduce the volume
        // once.
        break;
      }
    }
  }
  return v;
}

struct GlmFrame {
  u32 mInside = 0;
  f32 mNearest = 0;
  f32 mVolume = 0;
};

// Does the generator's work in plain form: triggers against player 0, group quads against both
// players, then the source queries. It starts past the walls, which matter only to the queries.
GlmFrame glmFrame(const Scene& s, std::vector<f32>* volumes) {
  const rSoundSeGenerator& layout = *s.mpLayout;
  GlmFrame out;
  const glm::vec3 p0 = gv(s.mPlayer[0].mPos), p1 = gv(s.mPlayer[1].mPos);
  for (u32 i = layout.mShutoutNum; i < layout.getLayoutNum(); ++i) {
    const rSoundSeGenerator::LayoutBlock& b = layout.getLayoutInfo(i)->mBlock;
    if (b.mShape == G::kShapePrism) {
      const glm::vec3 d = p0 - gv(b.mSetPos[0]), a = gv(b.mSetPos[1] - b.mSetPos[0]), c = gv(b.mSetPos[3] - b.mSetPos[0]);
      const glm::vec3 e = p0 - gv(b.mSetPos[2]), a2 = gv(b.mSetPos[1] - b.mSetPos[2]), c2 = gv(b.mSetPos[3] - b.mSetPos[2]);
      // Inside means within the height band and on the inner side of the two edges at corner 0 and
      // the two at corner 2. Points on an edge count.
      out.mInside += b.mSetPos[0].y <= p0.y && p0.y <= b.mSetPos[0].y + b.mHeight[0] && a.x * d.z <= a.z * d.x &&
                     c.z * d.x <= c.x * d.z && a2.z * e.x <= a2.x * e.z && c2.x * e.z <= c2.z * e.x;
      continue;
    }
    const glm::vec3 s0 = gv(b.mSetPos[0]), s1 = gv(b.mSetPos[1]), s2 = gv(b.mSetPos[2]), s3 = gv(b.mSetPos[3]);
    for (glm::vec3 p : {p0, p1}) {
      const f32 d = std::min(glm::length(closestOnTriangle(p, s3, s0, s1) - p),
                             glm::length(closestOnTriangle(p, s2, s3, s1) - p));
      out.mNearest += d;
    }
  }
  for (const ZeVector3& source : s.mSources) {
    // The player who hears the source louder decides its volume.
    const f32 v = std::max(glmShutout(layout, gv(source), p0), glmShutout(layout, gv(source), p1));
    out.mVolume += v;
    if (volumes) volumes->push_back(v);
  }
  return out;
}

// The step comes first because it receives the listeners; the queries after it name only the
// source.
f32 oursFrame(G& generator, const Scene& s, std::vector<f32>* volumes) {
  generator.step(&s.mPlayer[0], &s.mPlayer[1]);
  f32 sum = 0;
  for (const ZeVector3& source : s.mSources) {
    f32 v = 0;
    generator.computePlayerShutout(&v, source);
    sum += v;
    if (volumes) volumes->push_back(v);
  }
  return sum;
}

// Compares the two sides query by query, with 1e-4 allowed for rounding. The printed count of
// volumes below 1 shows how many queries really met a wall.
bool sameVolumes() {
  const Scene& s = scene();
  G generator;
  generator.setGenerator(s.mpLayout);
  std::vector<f32> ours, reference;
  oursFrame(generator, s, &ours);
  glmFrame(s, &reference);
  u32 shut = 0;
  for (u32 q = 0; q < ours.size(); ++q) {
    shut += ours[q] < 1.0f;
    if (std::fabs(ours[q] - reference[q]) > 1e-4f) {
      std::fprintf(stderr, "query %u: volume %f, GLM %f\n", q, ours[q], reference[q]);
      return false;
    }
  }
  std::printf("%u of %zu queries shut out\n", shut, ours.size());
  generator.setGenerator(nullptr);
  return true;
}

void BM_SoundGeneratorFrame(benchmark::State& state) {
  const Scene& s = scene();
  G generator;
  generator.setGenerator(s.mpLayout);
  // One frame runs before the allocation count is read, so what only a first frame allocates stays
  // out of the figure.
  oursFrame(generator, s, nullptr);
  const u64 before = benchHeapAllocations();
  for (auto _ : state) benchmark::DoNotOptimize(oursFrame(generator, s, nullptr));
  state.counters["allocs_per_frame"] = f64(benchHeapAllocations() - before) / f64(state.iterations());
  generator.setGenerator(nullptr);
}

void BM_SoundGeneratorFrameGlm(benchmark::State& state) {
  const Scene& s = scene();
  for (auto _ : state) {
    const GlmFrame f = glmFrame(s, nullptr);
    // Each sum is handed over, so the compiler cannot drop the part of the loop that produced it.
    benchmark::DoNotOptimize(f.mInside);
    benchmark::DoNotOptimize(f.mNearest);
    benchmark::DoNotOptimize(f.mVolume);
  }
}

BENCHMARK(BM_SoundGeneratorFrame);
BENCHMARK(BM_SoundGeneratorFrameGlm);

}  // namespace

// A mismatch ends the run before any timing, as a speed ratio between different answers would mean
// nothing. The strings below must match the registered benchmark names.
int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (!sameVolumes()) return 1;
  return runBenchmarksWithRatios(
      {{"BM_SoundGeneratorFrame", "BM_SoundGeneratorFrameGlm", 0.8,
        "generator frame, 200 entries and 2 players, plus 64 player shutouts, vs a GLM loop"}},
      {{"BM_SoundGeneratorFrame", "allocs_per_frame", 0, "heap allocations per generator frame"}});
}
