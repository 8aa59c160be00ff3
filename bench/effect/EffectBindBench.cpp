// The effect set units' binding: 1,000 units following joints a frame (the
// binding's place and direction, then the element's frame on the joint)
// beside the same matrix work on glm::mat4, the frame's matrix kept too
// (positions, directions and origins within 1e-4 first); goal at least 1.0, no allocation a frame.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <glm/glm.hpp>
#include <memory>
#include <vector>

#include "bench/common/BenchFrameAllocations.h"
#include "bench/common/BenchRatio.h"
#include "core/unit/uCoord.h"
#include "effect/set/uEffectEdit.h"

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

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  Bound bound;
  gBound = &bound;
  if (!bound.same()) return 1;
  return runBenchmarksWithRatios(
      {{"BM_BindingFrame", "BM_BindingFrameGlm", 1.0,
        "1000 units following joints (binding and element frames) beside glm::mat4"}},
      {{"BM_BindingFrame", "allocs/frame", 0.0, "the binding allocates nothing"}});
}
