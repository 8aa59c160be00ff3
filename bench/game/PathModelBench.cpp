// Path model follow step: 200 path models, 13 spine cursors each, riding a
// closed path of 8 points skinned to two carrier joints, beside a plain GLM
// loop evaluating the same Hermite frames and skinning. Both sides' spine
// matrices are compared before timing; the follow step must not allocate.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include <glm/glm.hpp>

#include "bench/common/BenchHeapCount.h"
#include "bench/common/BenchRatio.h"
#include "core/math/ZeRandom.h"
#include "core/unit/sUnit.h"
#include "game/flow/script/resource/rPath.h"
#include "game/pawn/sub/cPathControl.h"
#include "game/view/model/uPathModel.h"
#include "render/resource/rModel.h"

namespace {

// Steps the same 200 cursor sets through the engine's follow step and through a hand-written GLM
// loop, then times both. One lazily built World holds both sides: its constructor sets up carrier,
// control, path and models, then copies path, joint matrices and starting cursors into the plain
// arrays. The comparison has to come before the benchmarks, because those advance the two sides by
// different numbers of frames and the cursors drift apart.
constexpr u32 kModels = 200;
constexpr u32 kSpine = uPathModel::kSpineNum;
constexpr u32 kPoints = 8;
constexpr f32 kBone = 12.0f;

// The GLM side's copy of the path: positions, normals, cumulative lengths and
// the points' two carrier joints with their weights.
struct PlainPath {
  // The extra entry is the closing point, so segment s can read s + 1 without wrapping the index.
  glm::vec3 pos[kPoints + 1];
  glm::vec3 normal[kPoints + 1];
  f32 length[kPoints + 1];
  u32 joint[kPoints + 1][2];
  f32 weight[kPoints + 1][2];
  glm::mat4 carrier[2];  // row-vector matrices stored as rows
};

// Cursor and segment carry over from frame to frame; the segment is where the next search starts.
struct PlainModel {
  f32 cursor[kSpine];
  s32 segment[kSpine];
  glm::mat4 spine[kSpine];
};

struct World {
  World() {
    for (u8 i = 0; i < 2; ++i) carrierJoints[i].mNo = i, carrierJoints[i].mParent = uModel::kNoJoint;
    std::memset(carrierMap, 0xFF, sizeof(carrierMap));
    carrierMap[0] = 0;
    carrierMap[1] = 1;
    carrier.mJoint = carrierJoints;
    carrier.mJointNum = 2;
    carrier.mpJointNoMap = carrierMap;
    carrier.mpModel = &model;
    carrier.setState(cUnit::kStateActive);
    control = std::make_unique<cPathControl>(&carrier);
    // Both sides read these two values: 2 units of advance per frame, and a 1.5 scale on the three
    // axis rows.
    control->mXYSca = 1.5f;
    control->mSpd = 2.0f;
    // The carrier's two joints: one turned a little and raised, one shifted.
    ZeMatrix turned = ZeMatrix::rotationY(0.3f);
    turned[3] = {0, 40, 0, 1};
    control->mJointMat[0] = turned;
    control->mJointMat[1][3] = {25, 0, -10, 1};

    path = new rPath;
    path->mEndFlag = false;
    path->resizePoints(kPoints);
    for (u32 i = 0; i < kPoints; ++i) {
      const f32 a = f32(i) * 6.2831853f / f32(kPoints);
      rPath::Path* p = path->getPoint(i);
      const f32 radius = 400.0f + 60.0f * f32(i % 3);
      const f32 lift = 30.0f * f32(i % 2);
      // Uneven radius and height keep segment lengths and tangents from being uniform: point 5
      // sits at 225 degrees, radius 520, height 30.
      p->mPos = {radius * std::cos(a), lift, radius * std::sin(a)};
      p->mNormal = {0, 1, 0};
      p->mJointNum = 2;
      p->mJoint[0].mJointNo = 0;
      // A percentage running 30, 40, 50, 60. The second joint's share is left unset here;
      // buildPlain takes it as the remainder to 1.
      p->mJoint[0].mWait = 30.0f + 10.0f * f32(i % 4);
      p->mJoint[1].mJointNo = 1;
    }
    path->getPoint(kPoints)->mJointNum = 0;
    path->measure();

    std::memset(spineMap, 0xFF, sizeof(spineMap));
    for (u8 i = 0; i < kSpine; ++i) spineMap[i] = i;
    // Sized once, before the models take pointers into it; growing the vector later would leave
    // their mJoint dangling.
    spineJoints.resize(kModels * kSpine);
    for (u32 m = 0; m < kModels; ++m) {
      uPathModel* unit = new uPathModel;
      uModel::Joint* joints = &spineJoints[m * kSpine];
      for (u8 i = 0; i < kSpine; ++i) {
        joints[i].mNo = i;
        joints[i].mParent = i == 0 ? uModel::kNoJoint : u8(i - 1);
        joints[i].mLength = kBone;
      }
      unit->mJoint = joints;
      unit->mJointNum = kSpine;
      unit->mpJointNoMap = spineMap;
      unit->mpPathControl = control.get();
      unit->setState(cUnit::kStateActive);
      unit->setPath(path, m);
      unit->setParentModel(&carrier);
      unit->mbStopAtEnd = false;  // wrap for ever
      unit->mStartOffset = 7.0f * f32(m);
      // Runs after the start offset is set and before buildPlain copies the cursors, so both sides
      // begin at the same places.
      unit->resetCursors();
      models.push_back(unit);
    }
    buildPlain();
  }
  ~World() {
    // The joint arrays and maps belong to World and the models borrow them, so they are detached
    // before the delete. The models go before the path, control and carrier they were given.
    for (uPathModel* unit : models) {
      unit->mJoint = nullptr;
      unit->mJointNum = 0;
      unit->mpJointNoMap = uModel::sNoJointMap;
      delete unit;
    }
    path->release();
    control.reset();
    // carrierJoints is declared after carrier and is therefore destroyed first; clearing the
    // pointers keeps the carrier's destructor from seeing dead storage.
    carrier.mJoint = nullptr;
    carrier.mJointNum = 0;
    carrier.mpJointNoMap = uModel::sNoJointMap;
    carrier.mpModel = nullptr;
  }

  static glm::mat4 toGlm(const ZeMatrix& m) {
    glm::mat4 g;
    // An engine row lands in a GLM column, so GLM's own matrix product would read it transposed;
    // through() does the multiplication instead.
    for (int r = 0; r < 4; ++r) g[r] = glm::vec4(m[r].x, m[r].y, m[r].z, m[r].w);
    return g;
  }
  void buildPlain() {
    const u32 n = path->getPointCount();
    for (u32 i = 0; i < n; ++i) {
      const rPath::Path* p = path->getPoint(i);
      plainPath.pos[i] = {p->mPos.x, p->mPos.y, p->mPos.z};
      plainPath.normal[i] = {p->mNormal.x, p->mNormal.y, p->mNormal.z};
      plainPath.length[i] = p->mDistance;
      for (u32 j = 0; j < 2; ++j) {
        plainPath.joint[i][j] = j < p->mJointNum ? p->mJoint[j].mJointNo : 0;
        plainPath.weight[i][j] = j < p->mJointNum ? p->mJoint[j].mWait * 0.01f : 0.0f;
      }
      // Makes the weights sum to 1. A point without joints gets weights 0 and 1 with joint 0 in
      // both slots, so it follows carrier joint 0 entirely.
      plainPath.weight[i][1] = 1.0f - plainPath.weight[i][0];
    }
    for (u32 j = 0; j < 2; ++j) plainPath.carrier[j] = toGlm(control->mJointMat[j]);
    plain.resize(kModels);
    for (u32 m = 0; m < kModels; ++m)
      for (u32 i = 0; i < kSpine; ++i) {
        plain[m].cursor[i] = models[m]->mCursor[i];
        plain[m].segment[i] = models[m]->mCursorSegment[i];
      }
  }

  void ourFrame() {
    for (uPathModel* unit : models) unit->followStep();
  }

  // Row vector v (w given) through a matrix stored as rows.
  static glm::vec3 through(const glm::vec3& v, f32 w, const glm::mat4& m) {
    // With w = 1 the translation row counts, with w = 0 it drops out: the origin through carrier
    // joint 1 gives (25, 0, -10) as a point and zero as a direction.
    return glm::vec3(m[0]) * v.x + glm::vec3(m[1]) * v.y + glm::vec3(m[2]) * v.z + glm::vec3(m[3]) * w;
  }
  static glm::vec3 unitOrKept(const glm::vec3& v) {
    const f32 len = glm::length(v);
    // A vector too short to normalise is returned as it is, which avoids dividing by zero.
    return len < 1.1920929e-7f ? v : v / len;
  }
  static glm::vec3 tangent(const glm::vec3& a, const glm::vec3& p, const glm::vec3& b) {
    const f32 span = glm::length(b - a);
    // Coinciding neighbours give a zero tangent; the negated test also catches a NaN span.
    if (!(span > 0.0f)) return glm::vec3(0.0f);
    // Weights the two chords by their length over the span from a to b. On a line with a = 0, p =
    // 1, b = 3 this is 1 * 1/3 + 2 * 2/3 = 5/3.
    return (p - a) * (glm::length(p - a) / span) + (b - p) * (glm::length(b - p) / span);
  }
  glm::mat4 skin(u32 point) const {
    glm::mat4 sum(0.0f);
    for (u32 j = 0; j < 2; ++j) {
      const glm::mat4& m = plainPath.carrier[plainPath.joint[point][j]];
      for (int r = 0; r < 4; ++r) sum[r] += m[r] * plainPath.weight[point][j];
    }
    return sum;
  }
  void plainFrame() {
    const s32 n = s32(path->getPointCount());
    const f32 end = plainPath.length[n - 1];
    const f32 advance = 1.0f * 1.0f * control->mSpd;
    const f32 scale = control->mXYSca;
    for (PlainModel& pm : plain) {
      for (u32 i = 0; i < kSpine; ++i) {
        f32& c = pm.cursor[i];
        c += advance;
        // Subtracting keeps the overshoot: with an end of 2000, 1999 + 2 becomes 1. One
        // subtraction is enough as long as the advance is shorter than the path.
        if (c >= end) c -= end, pm.segment[i] = 0;
        // The trailing cursors start behind the path's start: evaluated at its start.
        const f32 x = c < 0.0f ? 0.0f : c;
        // Searching from the last segment usually takes no step or one. A cursor exactly on a
        // point belongs to the segment starting there, and n - 2 is the last segment.
        s32 s = pm.segment[i];
        while (s < n - 2 && x >= plainPath.length[s + 1]) ++s;
        while (s > 0 && x < plainPath.length[s]) --s;
        pm.segment[i] = s;
        const f32 t = (x - plainPath.length[s]) / (plainPath.length[s + 1] - plainPath.length[s]);
        const glm::vec3& p0 = plainPath.pos[s];
        const glm::vec3& p1 = plainPath.pos[s + 1];
        // The last entry closes the loop onto point 0, so neighbours skip it: with n = 9, the
        // point before 0 is 7 and the point after 8 is 1.
        const glm::vec3& before = plainPath.pos[s == 0 ? n - 2 : s - 1];
        const glm::vec3& after = plainPath.pos[s + 2 >= n ? 1 : s + 2];
        const glm::vec3 t0 = tangent(before, p0, p1), t1 = tangent(p0, p1, after);
        const f32 t2 = t * t, t3 = t2 * t;
        // h is the weight of p1 and dh its derivative in t; at t = 0.25, h = 0.1875 - 0.03125 =
        // 0.15625.
        const f32 h = 3.0f * t2 - 2.0f * t3, dh = 6.0f * t - 6.0f * t2;
        const glm::vec3 H = p0 * (1.0f - h) + p1 * h + t0 * (t3 - 2.0f * t2 + t) + t1 * (t3 - t2);
        const glm::vec3 dH = p1 * dh - p0 * dh + t0 * (3.0f * t2 - 4.0f * t + 1.0f) + t1 * (3.0f * t2 - 2.0f * t);
        const glm::mat4 m0 = skin(u32(s)), m1 = skin(u32(s + 1));
        // The curve point and derivative go through the skin matrices of both end points and are
        // then blended by t; each normal goes through its own point's matrix.
        const glm::vec3 q0 = through(H, 1, m0), q1 = through(H, 1, m1);
        const glm::vec3 d0 = through(dH, 0, m0), d1 = through(dH, 0, m1);
        const glm::vec3 n0 = through(plainPath.normal[s], 0, m0), n1 = through(plainPath.normal[s + 1], 0, m1);
        const glm::vec3 q = q0 + (q1 - q0) * t, d = d0 + (d1 - d0) * t, nrm = n0 + (n1 - n0) * t;
        // A normal of +y and a direction of +z give side +x. Crossing direction with side again
        // gives an up axis square to both, even when the blended normal leans along the path.
        const glm::vec3 side = glm::cross(nrm, d);
        glm::mat4& out = pm.spine[i];
        out[0] = glm::vec4(unitOrKept(side) * scale, 0);
        out[1] = glm::vec4(unitOrKept(glm::cross(d, side)) * scale, 0);
        out[2] = glm::vec4(unitOrKept(d) * scale, 0);
        out[3] = glm::vec4(q, 1);
      }
    }
  }

  // Declared first, so it is constructed before the carrier and destroyed after it.
  sUnit units;
  rModel model;
  uModel carrier;
  uModel::Joint carrierJoints[2];
  u8 carrierMap[256];
  u8 spineMap[256];
  std::unique_ptr<cPathControl> control;
  rPath* path = nullptr;
  std::vector<uModel::Joint> spineJoints;
  std::vector<uPathModel*> models;
  PlainPath plainPath;
  std::vector<PlainModel> plain;
};

std::unique_ptr<World> gWorld;
World& world() {
  if (!gWorld) gWorld = std::make_unique<World>();
  return *gWorld;
}

void BM_PathModelFollow(benchmark::State& state) {
  World& w = world();
  // One untimed frame, so that first-use allocations stay out of the count taken next.
  w.ourFrame();
  const u64 before = benchHeapAllocations();
  for (auto _ : state) w.ourFrame();
  state.counters["allocs_per_frame"] =
      benchmark::Counter(double(benchHeapAllocations() - before), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_PathModelFollow);

void BM_GlmPathLoop(benchmark::State& state) {
  World& w = world();
  for (auto _ : state) {
    w.plainFrame();
    benchmark::DoNotOptimize(w.plain.data());
  }
}
BENCHMARK(BM_GlmPathLoop);

// Three frames on both sides from the same cursors give the same spine matrices.
bool sidesAgree() {
  World& w = world();
  f32 worst = 0.0f;
  for (int frame = 0; frame < 3; ++frame) {
    // Each pass moves both sides by one frame, which keeps their cursors in step for the
    // comparison.
    w.ourFrame();
    w.plainFrame();
    for (u32 m = 0; m < kModels; ++m)
      for (u32 i = 0; i < kSpine; ++i)
        for (int r = 0; r < 4; ++r) {
          const ZeVector4& a = w.models[m]->mSpineMat[i][r];
          const glm::vec4& b = w.plain[m].spine[i][r];
          // Sums the four absolute differences of a row and keeps the largest sum, so the 1e-2
          // limit applies to a whole row.
          worst = std::fmax(worst, std::fabs(a.x - b.x) + std::fabs(a.y - b.y) + std::fabs(a.z - b.z) +
                                       std::fabs(a.w - b.w));
        }
  }
  if (worst > 1e-2f) {
    std::fprintf(stderr, "largest difference %g\n", double(worst));
  }
  return worst <= 1e-2f;
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (!sidesAgree()) {
    std::fprintf(stderr, "the path models' spine matrices and the GLM loop's differ\n");
    gWorld.reset();
    return 1;
  }
  const int result = runBenchmarksWithRatios(
      {{"BM_PathModelFollow", "BM_GlmPathLoop", 0.8, "200 path models x 13 cursors vs a GLM loop"}},
      {{"BM_PathModelFollow", "allocs_per_frame", 0, "heap allocations per follow frame"}});
  // Tears the World down before main returns instead of leaving it to static destruction.
  gWorld.reset();
  return result;
}
