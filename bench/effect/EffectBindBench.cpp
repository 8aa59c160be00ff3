// The effect set units' binding: 1,000 units following joints a frame (the
// binding's place and direction, then the element's frame on the joint)
// beside the same matrix work on glm::mat4, the frame's matrix kept too
// (positions, directions and origins within 1e-4 first); goal at least 1.0, no allocation a frame.
// Also 10,000 strip-source picks of an evenly spaced line source with their
// strip evaluations beside a plain loop doing the same arithmetic on plain
// arrays of the same joints (kept choices equal, points and directions
// within 1e-4 first); goal at least 1.0, no allocation. And 100 generators
// spawning two children a move for 20 moves: one "Unit" allocation per
// child and no other, counted.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <glm/glm.hpp>
#include <memory>
#include <vector>

#include "bench/common/BenchFrameAllocations.h"
#include "bench/common/BenchRatio.h"
#include "bench/common/BenchHeapCount.h"
#include "core/io/ZeMemoryStream.h"
#include "core/memory/ZeAllocator.h"
#include "core/unit/sUnit.h"
#include "core/unit/uCoord.h"
#include "effect/resource/rEffectSetData.h"
#include "effect/resource/rEffectSetDataList.h"
#include "effect/resource/rEffectStrip.h"
#include "effect/set/uEffectEdit.h"
#include "effect/set/uEffectGenerator.h"
#include "effect/system/sEffect.h"
#include "tools/effect/EffectKit.h"

namespace {

using effectset::ElementWork;

constexpr u32 kUnits = 1000, kJoints = 16;

// A model of 16 joints, each turned and placed apart.
struct JointedModel : uCoord {
  ZeMatrix mJoints[kJoints];
  JointedModel() {
    for (u32 j = 0; j < kJoints; ++j) {
      const f32 a = 0.3f * f32(j), c = std::cos(a), s = std::sin(a);
      mJoints[j].m[0] = ZeVector4(c, 0, -s, 0);
      mJoints[j].m[2] = ZeVector4(s, 0, c, 0);
      mJoints[j].m[3] = ZeVector4(f32(j) * 10.0f, 100.0f + f32(j), -f32(j), 1);
    }
    setState(kStateActive);
  }
  const ZeMatrix& getJointMatrix(s32 no) override { return no >= 0 && no < s32(kJoints) ? mJoints[no] : mWorldMat; }
};

glm::mat4 toGlm(const ZeMatrix& m) {
  // Row vectors p' = p M are column vectors M^T p: the rows become columns.
  return glm::mat4(glm::vec4(m.m[0].x, m.m[0].y, m.m[0].z, m.m[0].w), glm::vec4(m.m[1].x, m.m[1].y, m.m[1].z, m.m[1].w),
                   glm::vec4(m.m[2].x, m.m[2].y, m.m[2].z, m.m[2].w), glm::vec4(m.m[3].x, m.m[3].y, m.m[3].z, m.m[3].w));
}

glm::vec3 unitOrKept(const glm::vec3& v) {
  const f32 length = glm::length(v);
  return length < uEffectEdit::kTinyLength ? v : v / length;
}

struct Bound {
  JointedModel model;
  std::vector<std::unique_ptr<uEffectEdit>> units;
  std::vector<ElementWork> elements = std::vector<ElementWork>(kUnits);
  // The same work on GLM: each unit's joint, offset and direction.
  struct Plain {
    u32 joint;
    glm::vec3 offset, dirVec, elementOffset;
    glm::vec3 pos, dir, origin, elementDir;
    glm::mat4 world;  // the element's frame holds the joint's matrix
  };
  std::vector<Plain> plain = std::vector<Plain>(kUnits);

  Bound() {
    for (u32 i = 0; i < kUnits; ++i) {
      const ZeVector3 at(f32(i % 7), f32(i % 5) - 2.0f, 10.0f + f32(i % 3)), dir(0, 0, 1);
      auto unit = std::make_unique<uEffectEdit>();
      unit->setup(&at, &dir, &model);
      unit->mJntNo = u8(i % kJoints);
      unit->mDirectionFlag = 0x3;  // relative to the joint, none pending
      unit->mDirectionVec = ZeVector3(0, 0, 1);
      ElementWork& e = elements[i];
      e.mAxisCode = 6;
      e.mJoint = -1;
      e.mOffset[0] = 1.0f, e.mOffset[1] = f32(i % 4), e.mOffset[2] = 0.0f;
      plain[i] = {u32(i % kJoints), {at.x, at.y, at.z}, {0, 0, 1}, {e.mOffset[0], e.mOffset[1], e.mOffset[2]},
                  {}, {}, {}, {}, {}};
      units.push_back(std::move(unit));
    }
  }
  f32 frameOurs() {
    f32 sum = 0;
    for (u32 i = 0; i < kUnits; ++i) {
      uEffectEdit& u = *units[i];
      u.updateBinding();
      u.updateElementFrame(&elements[i]);
      sum += elements[i].mOrigin[0];
    }
    return sum;
  }
  f32 frameGlm() {
    f32 sum = 0;
    for (Plain& p : plain) {
      const glm::mat4 m = toGlm(model.mJoints[p.joint]);
      const glm::mat3 r(m);
      p.world = m;
      p.pos = glm::vec3(m * glm::vec4(p.offset, 1.0f));
      p.dir = unitOrKept(r * p.dirVec);
      p.elementDir = unitOrKept(r * p.dirVec);
      p.origin = glm::vec3(m * glm::vec4(p.elementOffset + p.offset, 1.0f));
      sum += p.origin.x;
    }
    return sum;
  }
  bool same() {
    frameOurs();
    frameGlm();
    auto near = [](const f32* a, const glm::vec3& b) {
      return std::fabs(a[0] - b.x) < 1e-4f && std::fabs(a[1] - b.y) < 1e-4f && std::fabs(a[2] - b.z) < 1e-4f;
    };
    for (u32 i = 0; i < kUnits; ++i) {
      const uEffectEdit& u = *units[i];
      const f32 pos[3] = {u.mPos.x, u.mPos.y, u.mPos.z}, dir[3] = {u.mDir.x, u.mDir.y, u.mDir.z};
      if (!near(pos, plain[i].pos) || !near(dir, plain[i].dir) || !near(elements[i].mOrigin, plain[i].origin) ||
          !near(elements[i].mDirection, plain[i].elementDir)) {
        std::fprintf(stderr, "unit %u: the binding and GLM differ\n", i);
        return false;
      }
    }
    return true;
  }
};

Bound* gBound;

void BM_BindingFrame(benchmark::State& state) {
  runFramesCountingAllocations(state, [] { benchmark::DoNotOptimize(gBound->frameOurs()); });
}
BENCHMARK(BM_BindingFrame)->Unit(benchmark::kMicrosecond);

void BM_BindingFrameGlm(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(gBound->frameGlm());
}
BENCHMARK(BM_BindingFrameGlm)->Unit(benchmark::kMicrosecond);

// ---- the strip-source picks ----

constexpr u32 kPicks = 10000, kStripJoints = 64;

// A line source on a strip of 64 joints along a bent path, the 10,000
// particles of a spawn spaced evenly along it (in order, open): each pick
// chooses its segment and fraction, keeps that choice in its record and
// evaluates the strip there (position and unit direction).
struct StripPicks {
  rEffectStrip strip;
  rEffectSetData::ResourceLinks links;
  ElementWork element;
  uEffectEdit unit;
  std::vector<u8> records = std::vector<u8>(size_t(kPicks) * 32, 0);
  std::vector<ZeVector3> points = std::vector<ZeVector3>(kPicks), dirs = std::vector<ZeVector3>(kPicks);
  // The same arithmetic on plain arrays of the same joints.
  std::vector<glm::vec3> jointPos, jointDir;
  std::vector<u8> plainRecords = std::vector<u8>(size_t(kPicks) * 32, 0);
  std::vector<glm::vec3> plainPoints = std::vector<glm::vec3>(kPicks), plainDirs = std::vector<glm::vec3>(kPicks);

  StripPicks() {
    effectkit::Strip s;
    s.parts.resize(1);
    for (u32 i = 0; i < kStripJoints; ++i) {
      effectkit::StripPoint p;
      p.pos[0] = f32(i) * 2.0f, p.pos[1] = std::sin(0.2f * f32(i)) * 5.0f, p.pos[2] = f32(i % 5);
      p.dir[0] = 0.3f * f32(i % 3), p.dir[1] = 1.0f, p.dir[2] = -0.2f * f32(i % 4);
      s.parts[0].points.push_back(p);
      jointPos.emplace_back(p.pos[0], p.pos[1], p.pos[2]);
      jointDir.emplace_back(p.dir[0], p.dir[1], p.dir[2]);
    }
    std::vector<u8> file = effectkit::buildStrip(s);
    ZeMemoryStream stream(file.data(), u32(file.size()), ZeMemoryStream::kReadable);
    if (!strip.load(&stream)) std::abort();
    links.mpStrip = &strip;
    element.mpLinks = &links;
    element.mSourceBytes[0] = 0;  // part 0
    element.mSourceBytes[1] = 1;  // the line source
    element.mSourceBytes[2] = 0x1;  // in order
    element.mEmitWord = kPicks;     // evenly spaced
    unit.mpRandomCounter = &element.mRandomCounter;
  }
  ~StripPicks() {
    links.mpStrip = nullptr;
    element.mpLinks = nullptr;
    strip.unload();
  }
  f32 ours() {
    f32 sum = 0;
    for (u32 k = 0; k < kPicks; ++k) {
      unit.spawnPosition(&element, &records[size_t(k) * 32], k, &points[k], &dirs[k], true);
      sum += points[k].x;
    }
    return sum;
  }
  f32 plain() {
    f32 sum = 0;
    const u32 n = kStripJoints;
    for (u32 k = 0; k < kPicks; ++k) {
      const u32 at = k % kPicks;
      uEffectEdit::StripChoice c{0, 0, 0.0f, 0.0f};
      if (at + 1 >= kPicks) {
        c.mIndex = n - 1;
      } else {
        const f32 m = f32(at) * f32(n - 1) / f32(kPicks - 1);
        c.mIndex = u32(m);
        c.mFraction = m - f32(c.mIndex);
      }
      std::memcpy(&plainRecords[size_t(k) * 32 + uEffectEdit::kStripChoiceAt], &c, sizeof c);
      const u32 a = c.mIndex % n, b = (c.mIndex + 1) % n;
      const f32 t = c.mFraction;
      plainPoints[k] = jointPos[a] * (1.0f - t) + jointPos[b] * t;
      const glm::vec3 d = jointDir[a] * (1.0f - t) + jointDir[b] * t;
      const f32 length = glm::length(d);
      plainDirs[k] = length < rEffectStrip::kNormalizeEpsilon ? d : d * (1.0f / length);
      sum += plainPoints[k].x;
    }
    return sum;
  }
  bool same() {
    ours();
    plain();
    if (std::memcmp(records.data(), plainRecords.data(), records.size()) != 0) {
      std::fprintf(stderr, "the kept strip choices differ\n");
      return false;
    }
    for (u32 k = 0; k < kPicks; ++k) {
      const ZeVector3& p = points[k];
      const ZeVector3& d = dirs[k];
      const glm::vec3& q = plainPoints[k];
      const glm::vec3& e = plainDirs[k];
      if (std::fabs(p.x - q.x) > 1e-4f || std::fabs(p.y - q.y) > 1e-4f || std::fabs(p.z - q.z) > 1e-4f ||
          std::fabs(d.x - e.x) > 1e-4f || std::fabs(d.y - e.y) > 1e-4f || std::fabs(d.z - e.z) > 1e-4f) {
        std::fprintf(stderr, "pick %u: the strip source and the plain loop differ\n", k);
        return false;
      }
    }
    return true;
  }
};

StripPicks* gPicks;

void BM_StripPicks(benchmark::State& state) {
  runFramesCountingAllocations(state, [] { benchmark::DoNotOptimize(gPicks->ours()); });
  state.SetItemsProcessed(s64(state.iterations()) * kPicks);
}
BENCHMARK(BM_StripPicks)->Unit(benchmark::kMicrosecond);

void BM_StripPicksPlain(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(gPicks->plain());
  state.SetItemsProcessed(s64(state.iterations()) * kPicks);
}
BENCHMARK(BM_StripPicksPlain)->Unit(benchmark::kMicrosecond);

// ---- the generators' spawns ----

constexpr u32 kGenerators = 100, kSpawnMoves = 20;

// Counts the blocks the "Unit" slot hands out, passing everything on, and
// what passing them on costs in counted allocations (so that the rest of a
// move's allocations can be told apart).
class CountingUnitHeap final : public ZeAllocator {
public:
  explicit CountingUnitHeap(ZeAllocator* previous) : ZeAllocator("BindBenchUnitCount", 0), mpPrevious(previous) {}
  void* alloc(u32 size, u32 alignment) override {
    ++mCount;
    const u64 before = benchHeapAllocations();
    void* p = mpPrevious->alloc(size, alignment);
    mForwarded += benchHeapAllocations() - before;
    return p;
  }
  void free(void* p) override { mpPrevious->free(p); }
  u32 getSize(void* p) override { return mpPrevious->getSize(p); }
  ZeAllocator* mpPrevious;
  u64 mCount = 0, mForwarded = 0;
};

// 100 generators of one list, each making two children a move at its
// box's point (the list's own emission), the children kept on the next line.
struct Generators {
  sEffect effects;
  rEffectSetDataList list;  // outlives the units that hold it
  sUnit units;
  std::vector<uEffectGenerator*> generators;
  Generators() {
    effectkit::SetData quiet;
    quiet.type = effectset::kValue;
    quiet.recordBytes = {{14, 1}};
    effectkit::SetList l;
    l.sets = {quiet};
    l.kind2 = effectset::kLinear;
    l.listBytes = {{32, 2}, {3, 6}};
    std::vector<u8> file = effectkit::buildSetDataList(l);
    ZeMemoryStream stream(file.data(), u32(file.size()), ZeMemoryStream::kReadable);
    if (!list.load(&stream)) std::abort();
    for (u32 i = 0; i < kGenerators; ++i) {
      auto* g = new uEffectGenerator;
      units.addUnit(8, g);
      g->setState(cUnit::kStateActive);
      const ZeVector3 dir(1, 0, 0), at(f32(i) * 10.0f, 0, 0);
      g->createWithSetDataList(&dir, &list, &at, nullptr, 0, 0, -1, -1, false);
      if (g->mControl & uEffectGenerator::kFailMask) std::abort();
      generators.push_back(g);
    }
  }
  u32 children() { return units.getLine(9) ? units.getLine(9)->getUnitNum() : 0; }
};

void BM_GeneratorSpawns(benchmark::State& state) {
  Generators rig;
  CountingUnitHeap heap(ZeAllocator::getSlot(ZeAllocator::kSlotUnit));
  ZeAllocator::setSlot(ZeAllocator::kSlotUnit, &heap);
  const u32 before = rig.children();
  u64 all = 0;
  for (auto _ : state) {
    const u64 start = benchHeapAllocations();
    for (uEffectGenerator* g : rig.generators) g->move();
    all += benchHeapAllocations() - start;
  }
  ZeAllocator::setSlot(ZeAllocator::kSlotUnit, heap.mpPrevious);
  const f64 made = f64(std::max<u32>(1, rig.children() - before));
  state.counters["children"] = made;
  state.counters["unit_allocs_per_child"] = f64(heap.mCount) / made;
  state.counters["other_allocs_per_child"] = f64(all - heap.mForwarded) / made;
  if (rig.children() - before != kGenerators * 2 * u32(state.iterations()))
    state.SkipWithError("the generators did not make two children a move each");
}
BENCHMARK(BM_GeneratorSpawns)->Iterations(kSpawnMoves)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  Bound bound;
  gBound = &bound;
  if (!bound.same()) return 1;
  StripPicks picks;
  gPicks = &picks;
  if (!picks.same()) return 1;
  return runBenchmarksWithRatios(
      {{"BM_BindingFrame", "BM_BindingFrameGlm", 1.0,
        "1000 units following joints (binding and element frames) beside glm::mat4"},
       {"BM_StripPicks", "BM_StripPicksPlain", 1.0,
        "10,000 strip-source picks with their strip evaluations beside a plain loop"}},
      {{"BM_BindingFrame", "allocs/frame", 0.0, "the binding allocates nothing"},
       {"BM_StripPicks", "allocs/frame", 0.0, "the strip picks allocate nothing"},
       {"BM_GeneratorSpawns", "unit_allocs_per_child", 1.0, "\"Unit\" allocations per generator child"},
       {"BM_GeneratorSpawns", "other_allocs_per_child", 0.0, "other allocations per generator child"}});
}
