// The strip spawn sources: which joint, segment or triangle a particle
// takes by the source flags and the even spacing, the spline's joints and
// stretch, the triangle weights, the kept choice that follows the strip,
// and the parts that give no point.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "effect/resource/rEffectSetData.h"
#include "effect/resource/rEffectStrip.h"
#include "effect/set/uEffectEdit.h"
#include "tests/effect/resource/EffectTestFiles.h"
#include "tests/effect/set/ParticlePool.h"
#include "tools/effect/EffectKit.h"

namespace {

using effectset::ElementWork;
using U = uEffectEdit;

// A strip of one part of `n` joints along X, one unit apart (joint i at
// (i, 0, 0), pointing up), with `triangles`; a second part of one joint.
struct StripFixture {
  effecttest::RandomTableScope tables;
  rEffectStrip strip;
  rEffectSetData::ResourceLinks links;
  ElementWork e;
  U unit;
  StripFixture(u32 n, std::vector<std::array<u16, 3>> triangles = {}) {
    effectkit::Strip s;
    s.parts.resize(2);
    for (u32 i = 0; i < n; ++i) {
      effectkit::StripPoint p;
      p.pos[0] = f32(i);
      p.dir[1] = 1;
      s.parts[0].points.push_back(p);
    }
    s.parts[0].triangles = std::move(triangles);
    s.parts[1].points.resize(1);
    EXPECT_TRUE(effecttest::loadBytes(strip, effectkit::buildStrip(s)));
    links.mpStrip = &strip;
    e.mpLinks = &links;
    unit.mpRandomCounter = &e.mRandomCounter;
  }
  ~StripFixture() {
    links.mpStrip = nullptr;
    strip.unload();
  }
  void source(u8 kind, u8 flags, u16 spacing = 0) {
    e.mSourceBytes[0] = 0;
    e.mSourceBytes[1] = kind;
    e.mSourceBytes[2] = flags;
    e.mEmitWord = spacing;
  }
  // The x of the spawn point of each ordinal.
  std::vector<f32> xs(u32 count) {
    std::vector<f32> out;
    for (u32 k = 0; k < count; ++k) {
      u8 record[32] = {};
      ZeVector3 point, dir;
      unit.spawnPosition(&e, record, k, &point, &dir, true);
      out.push_back(point.x);
    }
    return out;
  }
};

TEST(StripSources, JointsAndSegmentsFollowTheOrderFlagsAndTheSpacing) {
  struct Case {
    const char* what;
    u32 joints;
    u8 kind, flags;
    u16 spacing;
    std::vector<f32> xs;
  } cases[] = {
      {"joints in order", 5, 0, 0x1, 0, {0, 1, 2, 3, 4, 0}},
      {"joints in reverse", 4, 0, 0x2, 0, {3, 2, 1, 0, 3}},
      {"a line, open, spacing 3: the last on the last joint", 5, 1, 0x1, 3, {0, 2, 4}},
      {"a line, open, spacing 4", 4, 1, 0x1, 4, {0, 1, 2, 3}},
      {"a line, closed, spacing 4 on 4 joints", 4, 1, 0x1 | 0x8, 4, {0, 1, 2, 3}},
  };
  for (const Case& c : cases) {
    StripFixture f(c.joints);
    f.source(c.kind, c.flags, c.spacing);
    const std::vector<f32> got = f.xs(u32(c.xs.size()));
    for (size_t i = 0; i < c.xs.size(); ++i) EXPECT_NEAR(got[i], c.xs[i], 1e-5f) << c.what << ", item " << i;
  }
}

TEST(StripSources, TheSplineTakesFourJointsAndTheStretchOfItsSegment) {
  struct Case {
    u32 segment, n;
    bool closed;
    u32 joints[4], stretch;
  } cases[] = {
      {4, 6, false, {2, 3, 4, 5}, 2}, {0, 6, false, {0, 1, 2, 3}, 0}, {2, 6, false, {1, 2, 3, 4}, 1},
      {0, 5, true, {4, 0, 1, 2}, 1},  {4, 5, true, {3, 4, 0, 1}, 1},
  };
  for (const Case& c : cases) {
    u32 joints[4] = {}, stretch = 9;
    U::splineJoints(c.segment, c.n, c.closed, joints, &stretch);
    for (u32 k = 0; k < 4; ++k)
      EXPECT_EQ(joints[k], c.joints[k]) << c.segment << " of " << c.n << ", joint " << k;
    EXPECT_EQ(stretch, c.stretch) << c.segment << " of " << c.n;
  }
}

TEST(StripSources, TriangleWeightsComeFromTwoDrawsOrAreTheCentroid) {
  // Triangle (0, 1, 2) over joints at x 0, 1 and 2: the point's x is the
  // second weight plus twice the third.
  StripFixture f(3, {{0, 1, 2}});
  f.source(4, 0);
  // Two unit draws of 0.5: weights (0.5, 0.25, 0.25).
  for (u32 i = 0; i < 4096; ++i) f.tables.units[i] = 0.5f;
  u8 record[32] = {};
  ZeVector3 point, dir;
  f.unit.spawnPosition(&f.e, record, 0, &point, &dir, true);
  U::StripChoice c;
  std::memcpy(&c, record + U::kStripChoiceAt, sizeof c);
  EXPECT_FLOAT_EQ(c.mFraction, 0.5f);
  EXPECT_FLOAT_EQ(c.mWeight, 0.25f);
  EXPECT_NEAR(point.x, 0.25f + 2 * 0.25f, 1e-5f);
  EXPECT_NEAR(dir.y, 1.0f, 1e-5f);
  // Centred: a third each (0.33333334), the centroid.
  f.source(4, 0x10);
  std::memset(record, 0, sizeof record);
  f.unit.spawnPosition(&f.e, record, 0, &point, &dir, true);
  std::memcpy(&c, record + U::kStripChoiceAt, sizeof c);
  EXPECT_EQ(c.mFraction, 0.33333334f);
  EXPECT_EQ(c.mWeight, 0.33333334f);
  EXPECT_NEAR(point.x, 1.0f, 1e-5f);
  // Flag 0x4, or an element framed by the model: no direction.
  f.source(4, 0x10 | 0x4);
  f.unit.spawnPosition(&f.e, record, 0, &point, &dir, true);
  EXPECT_EQ(dir.lengthSq(), 0.0f);
  f.source(4, 0x10);
  f.e.mMode |= ElementWork::kModeModelFrame;
  f.unit.spawnPosition(&f.e, record, 0, &point, &dir, true);
  EXPECT_EQ(dir.lengthSq(), 0.0f);
  EXPECT_NEAR(point.x, 1.0f, 1e-5f) << "the point stays";
}

TEST(StripSources, TheChoiceIsKeptAndThePartsWithoutPointsGiveNone) {
  StripFixture f(5);
  f.source(0, 0);  // a joint at random
  u8 record[32] = {};
  ZeVector3 point, dir;
  f.unit.spawnPosition(&f.e, record, 0, &point, &dir, true);
  const f32 x = point.x;
  const u32 draws = f.e.mRandomCounter;
  // A later call re-reads the strip at the kept joint and draws nothing.
  for (u32 i = 0; i < 3; ++i) {
    f.unit.spawnPosition(&f.e, record, 9, &point, &dir, false);
    EXPECT_EQ(point.x, x);
  }
  EXPECT_EQ(f.e.mRandomCounter, draws);
  // The second part has one joint: no segment on an open strip, nor a
  // triangle; a part that is not there gives nothing either.
  for (u8 kind : {1, 2, 3, 4}) {
    f.source(kind, 0);
    f.e.mSourceBytes[0] = 1;
    std::memset(record, 0, sizeof record);
    point = ZeVector3(7, 7, 7);
    EXPECT_FALSE(f.unit.spawnPosition(&f.e, record, 0, &point, &dir, true)) << int(kind);
    EXPECT_EQ(point.lengthSq(), 0.0f) << int(kind);
  }
  f.source(0, 0);
  f.e.mSourceBytes[0] = 7;
  EXPECT_FALSE(f.unit.spawnPosition(&f.e, record, 0, &point, &dir, true));
  EXPECT_EQ(point.lengthSq(), 0.0f);
}

}  // namespace
