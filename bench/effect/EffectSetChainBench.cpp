// The point chains and polygons of the effect set:
// - 1,000 ribbons of 32 points filled a frame (positions of the drawn copy,
//   then the colour and width gradients and the scalar) beside a plain loop
//   writing the same vertices into a std::vector (the bytes compared
//   first); goal at least 1.0, no allocation a frame;
// - 1,000 path chains of 16 points, one simulation step each, beside the
//   same step on Eigen::Array3f (positions within 1e-5 first); goal 1.0;
// - the corners of 10,000 polygons (pivot, plane, the Euler rotation and
//   the centre) beside the same products on glm::mat3 (within 1e-5 first);
//   goal 1.0.
#include <benchmark/benchmark.h>

#include <Eigen/Core>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <glm/glm.hpp>
#include <vector>

#include "bench/common/BenchFrameAllocations.h"
#include "bench/common/BenchRatio.h"
#include "effect/particle/EffectRandTable.h"
#include "effect/particle/uEffectVFR.h"
#include "effect/set/ParticleBodies.h"
#include "effect/set/uEffectEdit.h"
#include "tests/effect/set/ParticlePool.h"

namespace {

using effectset::ElementWork;
using effectset::Particle;
using V = uEffectEdit::DrawVertex;

// kPoints is stored in a single parameter byte in the Ribbons constructor, so it has to stay at
// 255 or below.
constexpr u32 kChains = 1000, kPoints = 32;
constexpr u32 kRopes = 1000, kRopePoints = 16;
constexpr u32 kQuads = 10000;

// Copies the bytes of v, so the offset needs no alignment, but at + sizeof(T) must stay inside r.
// Callers name T because it sets how many bytes are written: a bare 10 would deduce int and
// overwrite four bytes instead of two.
template <class T>
void put(std::vector<u8>& r, u32 at, T v) {
  std::memcpy(&r[at], &v, sizeof v);
}

// ---- Ribbon fills

struct Ribbons {
  effecttest::ParticlePool pool{kChains, 1280};
  std::vector<u8> param = std::vector<u8>(480, 0);
  // Bound to the pool's element, so pool has to be declared before it. A copied Ribbons would
  // still refer to the first one's pool and parameter bytes.
  ElementWork& e = pool.element;
  uEffectEdit unit;
  std::vector<V> ours = std::vector<V>(kPoints), plain = std::vector<V>(kPoints);
  std::vector<Particle*> particles;

  Ribbons() {
    e.mType = effectset::kPointChain;
    // The element keeps a bare pointer into param, so the vector must not be resized after this.
    e.mpParam = param.data();
    e.mPointOffset = 192;
    param[effectset::kParamPointNum] = kPoints;
    // The kind 2 and the point 10 here, and the kind 1 below, are repeated as literals in
    // fillPlain. Change them in both places or same() fails.
    param[288] = 2, put<u16>(param, 290, 10);  // a tent of colour at point 10
    param[292] = 1;                            // widths ramp
    for (u32 i = 0; i < kChains; ++i) {
      Particle* p = uEffectEdit::takeParticle(&e);
      p->mBuffer = 1;
      // Only copy 0 of the position, colours and draw values is filled, which is the copy
      // fillPlain reads.
      for (u32 k = 0; k < 3; ++k) p->mPos[0][k] = f32(i) + f32(k);
      auto* points = p->block<ZeVector3>(e.mPointOffset);
      // Offsets from the particle's position, not world places: point 7 is (7, 2, -3.5).
      for (u32 j = 0; j < kPoints; ++j) points[j] = ZeVector3(f32(j), f32(j % 5), -f32(j) * 0.5f);
      auto& b = *p->block<effectset::PointChainBody>(effectset::kBodyAt);
      b.mColor[0][0] = 0xFF204080u + i, b.mColor[0][1] = 0x10FFC000u;
      b.mDraw[0][0] = 1.5f, b.mDraw[0][1] = 2.0f + f32(i % 7), b.mDraw[0][2] = 0.5f;
      particles.push_back(p);
    }
  }
  // A particle's vertices by hand: the drawn copy's points at its place,
  // the tent and the ramp by the gradient weight.
  void fillPlain(const Particle* p, V* out) const {
    const auto* points = p->block<ZeVector3>(e.mPointOffset);
    const auto& b = *p->block<effectset::PointChainBody>(effectset::kBodyAt);
    const f32* at = p->mPos[0];
    // Fixed point with 8 fractional bits, cut towards zero: the 1.5 set above becomes 384. A
    // scalar of 128 or more would not fit an s16.
    const s16 scalar = s16(s32(b.mDraw[0][0] * 256.0f));
    for (u32 j = 0; j < kPoints; ++j) {
      out[j].mPos[0] = points[j].x + at[0], out[j].mPos[1] = points[j].y + at[1],
      out[j].mPos[2] = points[j].z + at[2];
      out[j].mScalar = scalar;
      u32 c;
      uEffectVFR::lerpColor(&c, b.mColor[0][0], b.mColor[0][1],
                            uEffectVFR::calcGradientWeight(j, kPoints - 1, 0, 2, 10));
      out[j].mColor = c;
      const f32 w = uEffectVFR::calcGradientWeight(j, kPoints - 1, 0, 1, 0);
      // Weight 0 gives the first width and weight 1 the last: ribbon 3 runs from 5.0 to 0.5, so
      // weight 0.5 gives 2.5 + 0.25 = 2.75. The form of the sum matters, since same() compares
      // bytes and a rearranged blend may round differently.
      out[j].mWidth = b.mDraw[0][1] * (1.0f - w) + b.mDraw[0][2] * w;
    }
  }
  // Each ribbon overwrites the same 32 vertices. Adding up the last colours gives the benchmark a
  // result that depends on every ribbon.
  u64 frameOurs() {
    u64 sum = 0;
    for (const Particle* p : particles) {
      uEffectEdit::fillTrailPoints(&e, p, ours.data(), kPoints);
      unit.fillPointAttrs(&e, p, ours.data());
      sum += ours[kPoints - 1].mColor;
    }
    return sum;
  }
  u64 framePlain() {
    u64 sum = 0;
    for (const Particle* p : particles) {
      fillPlain(p, plain.data());
      sum += plain[kPoints - 1].mColor;
    }
    return sum;
  }
  bool same() {
    for (const Particle* p : particles) {
      // Both arrays are cleared for each ribbon, so that padding compares equal and a vertex field
      // one side fails to write cannot pass on the value left by the ribbon before.
      std::memset(ours.data(), 0, ours.size() * sizeof(V));
      std::memset(plain.data(), 0, plain.size() * sizeof(V));
      uEffectEdit::fillTrailPoints(&e, p, ours.data(), kPoints);
      unit.fillPointAttrs(&e, p, ours.data());
      fillPlain(p, plain.data());
      if (std::memcmp(ours.data(), plain.data(), kPoints * sizeof(V)) != 0) return false;
    }
    return true;
  }
};

// ---- Path chain steps

struct Ropes {
  // All chains lie end to end, chain r starting at r * kRopePoints. The two pairs of arrays start
  // equal and are then advanced separately, each by its own step function.
  std::vector<ZeVector3> pos, vel;
  std::vector<Eigen::Array3f> ePos, eVel;
  static constexpr f32 kLength = 2.0f, kStiffness = 0.3f, kDamping = 0.9f;
  const ZeVector3 force{0.0f, -0.05f, 0.01f};

  Ropes() {
    for (u32 r = 0; r < kRopes; ++r)
      for (u32 i = 0; i < kRopePoints; ++i) {
        // The 2.1 spacing in x exceeds kLength, so every segment starts out stretched.
        const ZeVector3 p(f32(i) * 2.1f, std::sin(f32(r + i)), f32(i % 3) * 0.2f);
        pos.push_back(p);
        vel.push_back(ZeVector3(0, 0, 0));
        ePos.push_back(Eigen::Array3f(p.x, p.y, p.z));
        eVel.push_back(Eigen::Array3f::Zero());
      }
  }
  f32 stepOurs() {
    f32 total = 0;
    for (u32 r = 0; r < kRopes; ++r)
      total += uEffectEdit::stepChainPoints(&pos[r * kRopePoints], &vel[r * kRopePoints], kRopePoints,
                                            kLength, kStiffness, kDamping, force, force, 0.0f, false);
    return total;
  }
  f32 stepEigen() {
    const Eigen::Array3f f(force.x, force.y, force.z);
    f32 total = 0;
    for (u32 r = 0; r < kRopes; ++r) {
      Eigen::Array3f* p = &ePos[r * kRopePoints];
      Eigen::Array3f* v = &eVel[r * kRopePoints];
      // Point 0 is the anchor and is never moved. The order must be ascending: each point is
      // pulled towards the predecessor already corrected in this same step.
      for (u32 i = 1; i < kRopePoints; ++i) {
        v[i] = v[i] * kDamping + f;
        Eigen::Array3f toPrev = p[i - 1] - p[i];
        f32 s = std::sqrt(toPrev.square().sum());
        // A spring that acts only on a stretched segment. At s = 2.5 the factor is 0.5 / 2.5 * 0.3
        // = 0.06, which on a vector 2.5 long adds 0.15, or 0.3 of the excess. Since s is above
        // kLength here, the division cannot be by zero.
        if (s > kLength) v[i] += toPrev * ((s - kLength) / s * kStiffness);
        p[i] += v[i];
        toPrev = p[i - 1] - p[i];
        s = std::sqrt(toPrev.square().sum());
        // Unlike the spring, this sets the segment to kLength from either side: at s = 1.6 the
        // factor is -0.25, pushing the point 0.4 away. Points that practically coincide give no
        // direction and would divide by almost zero, so they are left alone.
        if (s > 1e-8f) {
          const Eigen::Array3f fix = toPrev * ((s - kLength) / s);
          p[i] += fix;
          // The velocity takes only 0.3 of the correction, while the position takes all of it.
          v[i] += fix * kStiffness;
        }
        total += std::sqrt((p[i - 1] - p[i]).square().sum());
      }
    }
    return total;
  }
  // Compares positions only; velocities and the returned totals are not checked. Coordinates reach
  // about 31, where neighbouring floats lie 1.9e-6 apart, so the limit leaves room for about five
  // such steps.
  bool same() const {
    f32 worst = 0;
    for (size_t i = 0; i < pos.size(); ++i)
      worst = std::max({worst, std::fabs(pos[i].x - ePos[i].x()), std::fabs(pos[i].y - ePos[i].y()),
                        std::fabs(pos[i].z - ePos[i].z())});
    if (worst > 1e-5f) std::fprintf(stderr, "the chains' positions differ by up to %g\n", worst);
    return worst <= 1e-5f;
  }
};

// ---- Polygon corners

struct Quads {
  effecttest::ParticlePool pool{kQuads, 320};
  std::vector<u8> param = std::vector<u8>(480, 0);
  ElementWork& e = pool.element;
  uEffectEdit unit;
  std::vector<glm::vec3> glmCorners = std::vector<glm::vec3>(4 * kQuads);

  Quads() {
    e.mType = effectset::kPolygon;
    e.mRelationKind = effectset::kLinear;
    e.mpParam = param.data();
    // The corner table and the rotation order in cornersGlm are written for just these plane,
    // order and pivot values, and it applies no corner scale, hence the four scales of 1. Another
    // setting here needs matching changes there.
    param[uEffectEdit::kParamQuadPlane] = 4;
    param[uEffectEdit::kParamQuadEulerOrder] = 0;
    param[uEffectEdit::kParamQuadPivot] = 0;
    for (u32 k = 0; k < 4; ++k) put<f32>(param, uEffectEdit::kParamQuadCornerScale + 4 * k, 1.0f);
    unit.mTimeInterpolationRate = 0.0f;
    for (u32 i = 0; i < kQuads; ++i) {
      Particle* p = uEffectEdit::takeParticle(&e);
      // A grid of 100 by 100: polygon 1234 sits at (34, 12, -50). All position copies are equal,
      // as are both copies of sizes and angles below, so it makes no difference that cornersGlm
      // reads copy 1 of the position and copy 0 of the rest.
      for (auto& at : p->mPos) at[0] = f32(i % 100), at[1] = f32(i / 100), at[2] = -50.0f;
      auto& b = *p->block<effectset::PolygonBody>(effectset::kBodyAt);
      for (u32 k = 0; k < 2; ++k) {
        b.mWidth[k] = 3.0f + f32(i % 4), b.mHeight[k] = 2.0f;
        b.mAngles[k][0] = 0.001f * f32(i), b.mAngles[k][1] = 0.002f * f32(i), b.mAngles[k][2] = 0.5f;
      }
    }
  }
  // The corners are written into each particle's own body, where same() reads them. The returned
  // value only gives the benchmark something to consume, and needs at least one live particle.
  f32 cornersOurs() {
    unit.buildQuadCorners(&e);
    return e.mpLiveLast->block<effectset::PolygonBody>(effectset::kBodyAt)->mCorner[3][0];
  }
  // The same corners by GLM: rows Rx Ry Rz as glm's column matrices of the
  // transposed rows, a corner q as the row vector q R.
  f32 cornersGlm() {
    u32 n = 0;
    for (const Particle* p = e.mpLiveFirst; p; p = p->mpNext, ++n) {
      const auto& b = *p->block<effectset::PolygonBody>(effectset::kBodyAt);
      const f32 w = b.mWidth[0], h = b.mHeight[0];
      const f32 cx = std::cos(b.mAngles[0][0]), sx = std::sin(b.mAngles[0][0]);
      const f32 cy = std::cos(b.mAngles[0][1]), sy = std::sin(b.mAngles[0][1]);
      const f32 cz = std::cos(b.mAngles[0][2]), sz = std::sin(b.mAngles[0][2]);
      // glm::mat3(c0, c1, c2) takes columns: the transpose of the rows.
      const glm::mat3 rx(glm::vec3(1, 0, 0), glm::vec3(0, cx, sx), glm::vec3(0, -sx, cx));
      const glm::mat3 ry(glm::vec3(cy, 0, -sy), glm::vec3(0, 1, 0), glm::vec3(sy, 0, cy));
      const glm::mat3 rz(glm::vec3(cz, sz, 0), glm::vec3(-sz, cz, 0), glm::vec3(0, 0, 1));
      // Row vectors q R = (R^T q): rows Rx Ry Rz as a product of transposes.
      const glm::mat3 rt = rz * ry * rx;
      const glm::vec3 centre(p->mPos[1][0], p->mPos[1][1], p->mPos[1][2]);
      // The widths and heights act as half extents: 3 and 2 give a polygon 6 by 4. The corner
      // order must match the index of mCorner, because same() compares them by k.
      const glm::vec3 q[4] = {{-w, h, 0}, {w, h, 0}, {-w, -h, 0}, {w, -h, 0}};
      for (u32 k = 0; k < 4; ++k) glmCorners[4 * n + k] = rt * q[k] + centre;
    }
    return glmCorners.back().x;
  }
  // Both sides are computed here, then the live list is walked in the order cornersGlm used, so n
  // picks the same polygon. For coordinates from 64 to 128 neighbouring floats are 7.6e-6 apart,
  // so a difference of one step passes and two fail.
  bool same() {
    cornersOurs();
    cornersGlm();
    u32 n = 0;
    for (const Particle* p = e.mpLiveFirst; p; p = p->mpNext, ++n) {
      const auto& b = *p->block<effectset::PolygonBody>(effectset::kBodyAt);
      for (u32 k = 0; k < 4; ++k)
        for (u32 c = 0; c < 3; ++c)
          if (std::fabs(b.mCorner[k][c] - glmCorners[4 * n + k][c]) > 1e-5f) {
            std::fprintf(stderr, "quad %u corner %u: %g beside GLM's %g\n", n, k, b.mCorner[k][c],
                         glmCorners[4 * n + k][c]);
            return false;
          }
    }
    return true;
  }
};

// Benchmark functions receive only their state, so the scenes reach them through these pointers.
// They point at locals of main, which outlive the run because main returns its result.
Ribbons* gRibbons;
Ropes* gRopes;
Quads* gQuads;

void BM_RibbonFills(benchmark::State& state) {
  runFramesCountingAllocations(state, [] { benchmark::DoNotOptimize(gRibbons->frameOurs()); });
}
BENCHMARK(BM_RibbonFills)->Unit(benchmark::kMicrosecond);
void BM_RibbonFillsVector(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(gRibbons->framePlain());
}
BENCHMARK(BM_RibbonFillsVector)->Unit(benchmark::kMicrosecond);

// The chains are not reset between iterations, so each one steps on from where the last ended. The
// Eigen copy advances by its own iteration count, and the two are not comparable after timing.
void BM_PathChainStep(benchmark::State& state) {
  runFramesCountingAllocations(state, [] { benchmark::DoNotOptimize(gRopes->stepOurs()); });
}
BENCHMARK(BM_PathChainStep)->Unit(benchmark::kMicrosecond);
void BM_PathChainStepEigen(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(gRopes->stepEigen());
}
BENCHMARK(BM_PathChainStepEigen)->Unit(benchmark::kMicrosecond);

void BM_PolygonCorners(benchmark::State& state) {
  runFramesCountingAllocations(state, [] { benchmark::DoNotOptimize(gQuads->cornersOurs()); });
}
BENCHMARK(BM_PolygonCorners)->Unit(benchmark::kMicrosecond);
void BM_PolygonCornersGlm(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(gQuads->cornersGlm());
}
BENCHMARK(BM_PolygonCornersGlm)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  Ribbons ribbons;
  Ropes ropes;
  Quads quads;
  gRibbons = &ribbons, gRopes = &ropes, gQuads = &quads;
  if (!ribbons.same()) {
    std::fprintf(stderr, "the ribbon fills and the plain loop write different vertices\n");
    return 1;
  }
  // One step on each side before comparing: without it same() would only see the identical
  // starting positions, and after more steps rounding differences could build up.
  ropes.stepOurs(), ropes.stepEigen();
  if (!ropes.same()) {
    std::fprintf(stderr, "the chain step and Eigen's end in different positions\n");
    return 1;
  }
  // No message is printed here because same() has already named the polygon and corner that
  // differ.
  if (!quads.same()) return 1;
  // The names must match the registered benchmark functions, each pair giving the measured one
  // first and its reference second.
  return runBenchmarksWithRatios(
      {{"BM_RibbonFills", "BM_RibbonFillsVector", 1.0,
        "1000 ribbons of 32 points filled beside a plain loop into a std::vector"},
       {"BM_PathChainStep", "BM_PathChainStepEigen", 1.0,
        "1000 path chains of 16 points stepped beside Eigen::Array3f"},
       {"BM_PolygonCorners", "BM_PolygonCornersGlm", 1.0, "10000 polygons' corners beside glm::mat3"}},
      {{"BM_RibbonFills", "allocs/frame", 0.0, "the ribbon fills allocate nothing"},
       {"BM_PathChainStep", "allocs/frame", 0.0, "the chain steps allocate nothing"},
       {"BM_PolygonCorners", "allocs/frame", 0.0, "the polygon corners allocate nothing"}});
}
