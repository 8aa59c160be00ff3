// The polygons' corners (pivots, planes, corner scales, the rotation
// orders, the placements and the lighting axes) and the post-step passes:
// which particles the re-positioning pass touches and when the passes run.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "effect/set/ParticleBodies.h"
#include "effect/set/uEffectEdit.h"
#include "tests/effect/set/ParticlePool.h"

namespace {

using effectset::ElementWork;
using effectset::Particle;
using effectset::PolygonBody;
using U = uEffectEdit;

// Copies the raw bytes of v to byte offset `at`. T sets how many bytes are written, so callers
// spell it out: a bare 1 would write an int where the record holds a u16. Nothing checks that at +
// sizeof v stays inside r.
template <class T>
void putQuadField(std::vector<u8>& r, u32 at, T v) {
  std::memcpy(&r[at], &v, sizeof v);
}

void expectCorner(const f32 got[3], const ZeVector3& want, const char* what, u32 k) {
  EXPECT_NEAR(got[0], want.x, 1e-5f) << what << " corner " << k;
  EXPECT_NEAR(got[1], want.y, 1e-5f) << what << " corner " << k;
  EXPECT_NEAR(got[2], want.z, 1e-5f) << what << " corner " << k;
}

// One polygon particle (half width 1, half height 2) at `at`, a free
// element (relation kind Linear) with corner scales 1.
struct QuadFixture {
  // The element lives in the pool and e below is a reference to it, so the pool has to be declared
  // first. The records are 320 bytes, and the move record placed at 288 has the last 32 of them.
  effecttest::ParticlePool pool{2, 320};
  // The element keeps raw pointers into these two vectors. Tests may change their bytes, but
  // resizing a vector or copying the fixture would leave the pointers on the wrong storage.
  std::vector<u8> param = std::vector<u8>(480, 0);
  std::vector<u8> relation = std::vector<u8>(160, 0);
  ElementWork& e = pool.element;
  Particle* p;
  U unit;
  explicit QuadFixture(const ZeVector3& at = {0, 0, 0}) {
    e.mType = effectset::kPolygon;
    e.mRelationKind = effectset::kLinear;
    e.mRelationOffset = 288;
    e.mState = ElementWork::kStateInitial;
    e.mpParam = param.data();
    e.mpRelationParam = relation.data();
    for (u32 k = 0; k < 4; ++k) putQuadField<f32>(param, U::kParamQuadCornerScale + 4 * k, 1.0f);
    param[U::kParamQuadEulerOrder] = 9;  // no rotation
    p = U::takeParticle(&e);
    // Both position copies get the same point, so the interpolated centre is `at` for whatever
    // time fraction a test uses, until the test moves one copy.
    for (auto& pos : p->mPos) pos[0] = at.x, pos[1] = at.y, pos[2] = at.z;
    auto& b = body();
    b.mWidth[0] = b.mWidth[1] = 1.0f;
    b.mHeight[0] = b.mHeight[1] = 2.0f;
    unit.mTimeInterpolationRate = 0.0f;
    unit.mpElementWork = &e;
    unit.mElementNum = 1;
  }
  // The element belongs to the pool, not to the unit. The unit lets go of it here, before its own
  // destructor runs, because members are destroyed after this body.
  ~QuadFixture() {
    unit.mpElementWork = nullptr;
    unit.mElementNum = 0;
  }
  PolygonBody& body() { return *p->block<PolygonBody>(effectset::kBodyAt); }
};

TEST(PolygonCorners, PivotsAndPlanesPlaceTheLocalCorners) {
  struct Case {
    const char* name;
    u8 pivot, plane;
    // Corners 0 and 1 are one edge and 2 and 3 the opposite one. With half sizes 1 and 2 the quad
    // spans 2 by 4, and the pivot decides which part of that span sits on the particle. On plane 2
    // the height runs along z, with corners 0 and 1 at the -4 end. Plane 5 lists the right-hand
    // corner of an edge before the left-hand one.
    ZeVector3 corner[4];
  } cases[] = {
      {"pivot 1 on plane 4: x -2..0, y -4..0", 1, 4, {{-2, 0, 0}, {0, 0, 0}, {-2, -4, 0}, {0, -4, 0}}},
      {"pivot 1 on plane 2", 1, 2, {{-2, 0, -4}, {0, 0, -4}, {-2, 0, 0}, {0, 0, 0}}},
      {"pivot 0 on plane 0", 0, 0, {{0, 2, 1}, {0, 2, -1}, {0, -2, 1}, {0, -2, -1}}},
      {"pivot 4 on plane 4: corner 2 on the particle", 4, 4, {{0, 4, 0}, {2, 4, 0}, {0, 0, 0}, {2, 0, 0}}},
      {"pivot 8 on plane 5", 8, 5, {{2, 2, 0}, {0, 2, 0}, {2, -2, 0}, {0, -2, 0}}},
      {"plane 8 collapses onto the centre", 0, 8, {{0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}}},
      {"pivot 9 is a point", 9, 4, {{0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}}},
  };
  for (const Case& c : cases) {
    QuadFixture f;
    f.param[U::kParamQuadPivot] = c.pivot;
    f.param[U::kParamQuadPlane] = c.plane;
    ZeVector3 q[4];
    ZeMatrix r;
    // r receives the rotation. It is not checked here, since the fixture's Euler order 9 leaves
    // the corners unturned.
    f.unit.makeQuadBasis(q, f.p, &r, f.param.data());
    for (u32 k = 0; k < 4; ++k) {
      const f32 got[3] = {q[k].x, q[k].y, q[k].z};
      expectCorner(got, c.corner[k], c.name, k);
    }
  }
  // A corner scale multiplies its corner; 0 puts it on the quad's origin.
  QuadFixture f;
  f.param[U::kParamQuadPivot] = 1;
  f.param[U::kParamQuadPlane] = 2;
  // The four scales are consecutive floats, corner k at 4 * k. Unscaled, corners 0 and 1 are (-2,
  // 0, -4) and (0, 0, -4), so scales 2 and 0 give (-4, 0, -8) and the origin. Corners 2 and 3 keep
  // the fixture's scale of 1.
  putQuadField<f32>(f.param, U::kParamQuadCornerScale, 2.0f);
  putQuadField<f32>(f.param, U::kParamQuadCornerScale + 4, 0.0f);
  ZeVector3 q[4];
  ZeMatrix r;
  f.unit.makeQuadBasis(q, f.p, &r, f.param.data());
  const f32 c0[3] = {q[0].x, q[0].y, q[0].z}, c1[3] = {q[1].x, q[1].y, q[1].z};
  expectCorner(c0, {-4, 0, -8}, "scale 2", 0);
  expectCorner(c1, {0, 0, 0}, "scale 0", 1);
}

TEST(PolygonCorners, TheRotationTurnsTheCornersAndTheCentreCarriesThem) {
  QuadFixture f({10, 20, 30});
  f.param[U::kParamQuadPivot] = 8;  // x 0..2
  f.param[U::kParamQuadPlane] = 4;
  f.param[U::kParamQuadEulerOrder] = 0;
  // The angles are set in both copies, as the positions are, so that interpolation cannot weaken
  // the quarter turn.
  for (auto& a : f.body().mAngles) a[0] = 0, a[1] = 0, a[2] = 3.14159265f / 2;
  f.unit.buildQuadCorners(&f.e);
  // (2, 2, 0) turned a quarter about Z: x onto y, y onto -x.
  expectCorner(f.body().mCorner[1], {10 - 2, 20 + 2, 30}, "turned", 1);
  // No light group: both axes (0, 0, 1).
  for (u32 k = 0; k < 6; ++k) EXPECT_EQ(f.body().mAxes[k], k % 3 == 2 ? 1.0f : 0.0f) << k;
  // Lit, plane 4 (forward +z, up +x), turned: up onto +y.
  putQuadField<u16>(f.param, U::kParamLightGroup, 1);
  f.unit.buildQuadCorners(&f.e);
  // mAxes holds two vectors, forward in 0..2 and up in 3..5. Index 2 is therefore forward's z,
  // which a turn about Z leaves alone, and index 4 is up's y, where the turned +x ends.
  EXPECT_NEAR(f.body().mAxes[2], 1.0f, 1e-5f);
  EXPECT_NEAR(f.body().mAxes[4], 1.0f, 1e-5f);
  // Plane 7: a point, and zero lighting axes.
  f.param[U::kParamQuadPlane] = 7;
  // The light group is still 1, so the zero axes come from the plane. An unlit quad would have (0,
  // 0, 1) in both.
  f.unit.buildQuadCorners(&f.e);
  expectCorner(f.body().mCorner[3], {10, 20, 30}, "plane 7", 3);
  for (u32 k = 0; k < 6; ++k) EXPECT_EQ(f.body().mAxes[k], 0.0f) << k;
  // The corners sit at the time fraction between the copies.
  f.param[U::kParamQuadPlane] = 4;
  // Only the current copy moves to x = 20 while the other stays at 10, so a fraction of 0.5 puts
  // the centre at 15. Corner 2 of pivot 8 is (0, -2, 0) from the centre, which gives (15, 18, 30)
  // once the turn is cleared.
  f.p->mPos[f.p->mBuffer & 1][0] = 20;
  f.unit.mTimeInterpolationRate = 0.5f;
  for (auto& a : f.body().mAngles) a[2] = 0;
  f.unit.buildQuadCorners(&f.e);
  expectCorner(f.body().mCorner[2], {15, 18, 30}, "halfway", 2);
}

TEST(PostStepPasses, OnlyBoundRunningElementsAndTheirGuidedParticlesMove) {
  // The second, third and fourth rows each change one field of the first, and the two orbit rows
  // differ only in `guided`, so a failing row points at one condition of the pass.
  struct Case {
    const char* name;
    u8 kind;
    bool bound, running, guided;
    bool moves;
  } cases[] = {
      {"a fixed particle of a bound element", effectset::kFixed, true, true, false, true},
      {"not bound to a model", effectset::kFixed, false, true, false, false},
      {"a stopped element", effectset::kFixed, true, false, false, false},
      {"a linear particle keeps its place", effectset::kLinear, true, true, false, false},
      {"a released orbit particle", effectset::kOrbit, true, true, false, false},
      {"a guided orbit particle", effectset::kOrbit, true, true, true, true},
  };
  for (const Case& c : cases) {
    QuadFixture f({5, 5, 5});
    f.e.mType = effectset::kBillboard;
    f.e.mRelationKind = c.kind;
    f.e.mMode = c.bound ? ElementWork::kModeModelFrame : 0;
    f.e.mState = c.running ? ElementWork::kStateRunning : 0;
    // The move record sits in the particle's own memory at the element's relation offset. Both
    // fields are written for every row, including kinds that are expected to be decided without
    // them.
    auto& move = *f.p->block<effectset::MoveRecord>(f.e.mRelationOffset);
    move.mChannels = c.guided ? effectset::MoveRecord::kChannelGuided : 0;
    move.mHitState = effectset::MoveRecord::kHitFree;
    f.unit.repositionBoundParticles();
    const f32* at = f.p->mPos[f.p->mBuffer & 1];
    // The exact comparison is intended: 5 is exact in a float and an untouched particle keeps it
    // bit for bit. The test asks whether the particle moved, not where it went.
    const bool moved = at[0] != 5.0f || at[1] != 5.0f || at[2] != 5.0f;
    EXPECT_EQ(moved, c.moves) << c.name;
  }
  // The pre-draw pass places the corners of running polygon elements only.
  QuadFixture f({1, 2, 3});
  f.param[U::kParamQuadPlane] = 4;
  f.e.mState = 0;
  f.unit.runPreDrawPasses();
  // The corners still hold zeros, which shows that the pass skipped the stopped element. Once it
  // runs, corner 0 of pivot 0 is (-1, 2, 0) from the particle at (1, 2, 3), hence (0, 4, 3).
  expectCorner(f.body().mCorner[0], {0, 0, 0}, "stopped", 0);
  f.e.mState = ElementWork::kStateRunning;
  f.unit.runPreDrawPasses();
  expectCorner(f.body().mCorner[0], {0, 4, 3}, "running", 0);
}

}  // namespace
