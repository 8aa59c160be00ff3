// Effect strips: the load's checks of every offset, extent and index, the
// save of what was loaded (one case against the independent script's
// bytes), and the point evaluation in its three point modes on small
// hand-made strips.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "effect/resource/rEffectStrip.h"
#include "render/model/uModel.h"
#include "render/resource/rModel.h"
#include "tests/effect/resource/EffectTestFiles.h"
#include "tools/effect/EffectKit.h"

namespace {

// One part of three points and one triangle over 2 joints, written by hand:
// (0,0,0) up on joint 0; (8,0,0) along x on joints 1 and 0 (128, 127);
// (0,4,0) along z on joint 1.
std::vector<u8> efsHandFile() {
  // Builds the 148-byte file by hand: a 32-byte header, then a 116-byte block made of one part
  // offset (4), the two counts (8), three 32-byte points (96) and one 8-byte triangle. The refusal
  // test patches bytes at fixed positions in this layout, so a change here must be carried over
  // there.
  std::vector<u8> f;
  // Header words in file order: magic, version, block size, a word the loader drops, then the
  // part, joint, vertex and index counts.
  for (u32 v : {0x00534645u, 0x20060725u, 116u, 0u, 1u, 2u, 3u, 3u}) effecttest::putU32(f, v);
  // The part table holds one offset, 4, counted from the start of the block. It leads to the
  // part's own point count 3 and triangle count 1, with the points right behind them.
  for (u32 v : {4u, 3u, 1u}) effecttest::putU32(f, v);
  // Bit patterns of the floats 1, 4 and 8, so that positions and directions can go through the
  // same u32 writer as the counts.
  const u32 one = 0x3F800000u, four = 0x40800000u, eight = 0x41000000u;
  const struct {
    u32 pos[3];
    u8 joints[4];
    u32 dir[3];
    u8 weights[4];
  } points[3] = {{{0, 0, 0}, {0, 1, 0, 0}, {0, one, 0}, {255, 0, 0, 0}},
                 {{eight, 0, 0}, {1, 0, 0, 0}, {one, 0, 0}, {128, 127, 0, 0}},
                 {{0, four, 0}, {1, 0, 0, 0}, {0, 0, one}, {255, 0, 0, 0}}};
  for (const auto& p : points) {
    for (u32 v : p.pos) effecttest::putU32(f, v);
    f.insert(f.end(), p.joints, p.joints + 4);
    for (u32 v : p.dir) effecttest::putU32(f, v);
    f.insert(f.end(), p.weights, p.weights + 4);
  }
  // Three little-endian u16 indices 0, 1, 2 and two zero bytes that fill the triangle up to 8
  // bytes.
  const u8 triangle[8] = {0, 0, 1, 0, 2, 0, 0, 0};
  f.insert(f.end(), triangle, triangle + 8);
  return f;
}

TEST(EffectStrip, AHandWrittenFileLoadsAndSavesAZeroWordAndItsCounts) {
  std::vector<u8> file = efsHandFile();
  ASSERT_EQ(file.size(), 148u);
  EXPECT_EQ(file, effecttest::layoutCase("case.efs")) << "the independent script writes the same bytes";
  file[12] = 0x5A;  // a word the loader does not keep
  rEffectStrip strip;
  ASSERT_TRUE(effecttest::loadBytes(strip, file));
  EXPECT_EQ(strip.mParamBuffSize, 116u);
  EXPECT_EQ(strip.mPartsNum, 1u);
  EXPECT_EQ(strip.mJointNum, 2u);
  EXPECT_EQ(strip.mTotalVertexNum, 3u);
  EXPECT_EQ(strip.mTotalIndexNum, 3u);
  ASSERT_EQ(strip.getPointNum(0), 3u);
  EXPECT_EQ(strip.getPoints(0)[1].mPos[0], 8.0f);
  EXPECT_EQ(strip.getPoints(0)[1].mWeight[1], 127u);
  ASSERT_EQ(strip.getTriangleNum(0), 1u);
  EXPECT_EQ(strip.getTriangles(0)[0].mIndex[2], 2u);
  EXPECT_EQ(strip.getPoints(1), nullptr);
  const std::vector<u8> saved = effecttest::saveBytes(strip);
  // The save writes 0 where the loaded file held 0x5A, so the expected bytes are the input with
  // that one byte put back.
  file[12] = 0;
  EXPECT_EQ(saved, file);
  strip.unload();
  EXPECT_EQ(strip.getData(), nullptr);
  // The counts are unsigned, so one sum of 0 covers the four fields together.
  EXPECT_EQ(strip.mPartsNum + strip.mJointNum + strip.mParamBuffSize + strip.mTotalVertexNum, 0u);
  EXPECT_EQ(strip.mAttr, 22u);
}

TEST(EffectStrip, ABadFileIsRefusedAndLeavesNoBlock) {
  const std::vector<u8> good = efsHandFile();
  // Gives a copy of the good file with one little-endian word replaced at a byte offset, so each
  // case breaks a single field and leaves the rest valid.
  auto word = [&](u32 at, u32 value) {
    std::vector<u8> f = good;
    for (u32 i = 0; i < 4; ++i) f[at + i] = u8(value >> (8 * i));
    return f;
  };
  const std::vector<u8> cut(good.begin(), good.begin() + 31);
  std::vector<u8> badIndex = good;
  // Byte 144: 32 of header, 12 of offset and counts, 96 of points, then 4 bytes into the triangle.
  // With three points the highest valid index is 2, so 3 is the first bad one.
  badIndex[32 + 12 + 96 + 4] = 3;  // the triangle's third index: the part's point count
  struct Case {
    const char* mWhat;
    std::vector<u8> mFile;
  } cases[] = {
      {"empty", {}},
      {"shorter than its header", cut},
      {"wrong magic", word(0, 0x00534646)},
      {"wrong version", word(4, 0x20060726)},
      {"a block size of 0", word(8, 0)},
      {"a block size past the file's end", word(8, 117)},
      {"a part table past the block", word(16, 30)},
      {"a part offset past the block", word(32, 116)},
      {"a part offset off alignment", word(32, 2)},
      {"points past the block", word(36, 4)},
      {"triangles past the block", word(40, 2)},
      {"a triangle index at the point count", badIndex},
  };
  for (const Case& c : cases) {
    // A new strip for each case, so a block left by one refused load cannot hide behind the next.
    rEffectStrip strip;
    EXPECT_FALSE(effecttest::loadBytes(strip, c.mFile)) << c.mWhat;
    EXPECT_EQ(strip.getData(), nullptr) << c.mWhat;
    EXPECT_EQ(strip.getPoints(0), nullptr) << c.mWhat;
  }
}

// A model unit with two joints at numbers 0 and 1, its resource's inverse
// binds and its own world matrix; lent to the unit and taken back.
struct TwoJointModel {
  TwoJointModel() {
    // 255 marks a joint number without a joint; number 7 in the placement test relies on this to
    // fall back to the model's own matrix.
    for (u8& e : mMap) e = 255;
    mMap[0] = 0, mMap[1] = 1;
    // Vectors are rows here, so row 3 of a matrix holds its translation.
    mJoints[0].mWorldMat[3] = ZeVector4(0, 10, 0, 1);
    mJoints[1].mWorldMat = ZeMatrix::rotationZ(0.5f);
    mJoints[1].mWorldMat[3] = ZeVector4(3, -2, 1, 1);
    mResource.mJointNum = 2;
    // One inverse bind for each joint. Joint 1 gets a rotation and a translation in both its
    // matrices, so multiplying them in the wrong order would change the skinned result.
    mResource.mJointBase = {ZeMatrix::identity(), ZeMatrix::rotationY(0.25f)};
    mResource.mJointBase[1][3] = ZeVector4(-1, 0, 2, 1);
    mUnit.mWorldMat[3] = ZeVector4(0, 0, 5, 1);
    mUnit.mpModel = &mResource;
    // The unit points straight into the vector's storage, so mJoints must not be resized while the
    // unit holds it.
    mUnit.mJoint = mJoints.data();
    mUnit.mJointNum = 2;
    mUnit.mpJointNoMap = mMap;
  }
  // This body runs before the members are destroyed, and mUnit, declared last, goes first. The
  // borrowed pointers must be out of it by then, and the joint map goes back to the shared empty
  // map instead of null.
  ~TwoJointModel() {
    mUnit.mpModel = nullptr;
    mUnit.mJoint = nullptr;
    mUnit.mJointNum = 0;
    mUnit.mpJointNoMap = uModel::sNoJointMap;
  }
  rModel mResource;
  std::vector<uModel::Joint> mJoints = std::vector<uModel::Joint>(2);
  u8 mMap[256];
  uModel mUnit;
};

// Makes a point whose direction defaults to +x; joints and weights keep StripPoint's own defaults
// unless a test sets them.
effectkit::StripPoint point(f32 x, f32 y, f32 z, f32 dx = 1, f32 dy = 0, f32 dz = 0) {
  effectkit::StripPoint p;
  p.pos[0] = x, p.pos[1] = y, p.pos[2] = z;
  p.dir[0] = dx, p.dir[1] = dy, p.dir[2] = dz;
  return p;
}

// A strip of one part holding the points, with triangles (0, 1, 2).
void loadStrip(rEffectStrip& strip, const std::vector<effectkit::StripPoint>& points, u32 jointNum = 0) {
  effectkit::Strip s;
  s.jointNum = jointNum;
  s.parts.resize(1);
  s.parts[0].points = points;
  // With fewer than three points the triangle would name a point that does not exist, and the
  // loader refuses such an index.
  if (points.size() >= 3) s.parts[0].triangles.push_back({0, 1, 2});
  ASSERT_TRUE(effecttest::loadBytes(strip, effectkit::buildStrip(s)));
}

// A tolerance of 0 asks for the exact value; it is used where the inputs give results that floats
// hold exactly.
void expectNear(const ZeVector3& v, f32 x, f32 y, f32 z, f32 tolerance, const char* what) {
  EXPECT_NEAR(v.x, x, tolerance) << what;
  EXPECT_NEAR(v.y, y, tolerance) << what;
  EXPECT_NEAR(v.z, z, tolerance) << what;
}

TEST(EffectStripEval, TheBlendsGiveTheirPointsInTheCallersSpace) {
  const ZeVector3 unit(1, 1, 1), zero(0, 0, 0);
  ZeVector3 pos, dir;
  rEffectStrip line;
  loadStrip(line, {point(0, 0, 0), point(8, 0, 0, 0, 1, 0)});
  const u32 two[2] = {0, 1};
  // The false result says that no model placed the point; position and direction are still
  // written. A quarter of the way from 0 to 8 is 2, and the scale of 2 makes it 4.
  EXPECT_FALSE(line.lerp(0, two, 0.25f, ZeVector3(2, 1, 1), zero, nullptr, 0, &pos, &dir)) << "no model";
  expectNear(pos, 4, 0, 0, 0, "lerp");
  // The blend 0.75 x (1, 0, 0) + 0.25 x (0, 1, 0) is (0.75, 0.25, 0), divided by its length
  // 0.7905694. The scale does not enter the direction: with it, x would come out near 0.986.
  expectNear(dir, 0.9486833f, 0.3162278f, 0, 1e-6f, "lerp direction, normalised");
  line.lerp(0, two, 1.0f, unit, ZeVector3(0, 0, 1), nullptr, 0, &pos, &dir);
  expectNear(pos, 8, 0, 1, 0, "lerp at 1, with the offset");
  expectNear(dir, 0, 1, 0, 0, "lerp at 1: D1");
  line.lerpLocal(0, two, 0.5f, ZeVector3(2, 1, 1), &pos, &dir);
  expectNear(pos, 8, 0, 0, 0, "local lerp");

  rEffectStrip bend;
  loadStrip(bend, {point(0, 0, 0), point(2, 0, 0), point(2, 2, 0)});
  const u32 three[3] = {0, 1, 2};
  EXPECT_FALSE(bend.hermitePos(0, three, 0.5f, unit, nullptr, 0, &pos));
  // The curve runs from point 0 to point 1 with the tangents P1 - P0 = (2, 0) and P2 - P1 = (0,
  // 2). At 0.5 that is the midpoint (1, 0) plus 0.125 x (2, -2), which gives (1.25, -0.25).
  expectNear(pos, 1.25f, -0.25f, 0, 1e-6f, "hermite");

  rEffectStrip squares;
  // Point n lies at x = n squared. Segment 1 at 0.5 is then n = 1.5, and the four-point blend (-0
  // + 9 x 1 + 9 x 4 - 9) / 16 gives 2.25 as well.
  loadStrip(squares, {point(0, 0, 0), point(1, 0, 0), point(4, 0, 0), point(9, 0, 0)});
  const u32 four[4] = {0, 1, 2, 3};
  const struct {
    u32 mSegment;
    f32 mT, mX;
  } cubics[] = {{1, 0.5f, 2.25f}, {1, 0.0f, 1.0f}, {2, 1.0f, 9.0f}, {0, 0.0f, 0.0f}};
  for (const auto& c : cubics) {
    squares.cubicPos(0, four, c.mSegment, c.mT, unit, nullptr, 0, &pos);
    EXPECT_NEAR(pos.x, c.mX, 1e-5f) << "segment " << c.mSegment << " t " << c.mT;
  }

  rEffectStrip corner;
  loadStrip(corner, {point(0, 0, 0), point(4, 0, 0), point(0, 4, 0)});
  const f32 weights[3] = {0.5f, 0.25f, 0.25f}, first[3] = {1, 0, 0};
  EXPECT_FALSE(corner.triangle(0, 0, weights, unit, zero, nullptr, 0, &pos, &dir));
  // The corners (4, 0, 0) and (0, 4, 0) add a quarter each, which gives (1, 1, 0).
  expectNear(pos, 1, 1, 0, 0, "triangle");
  corner.triangleLocal(0, 0, first, unit, &pos, &dir);
  expectNear(pos, 0, 0, 0, 0, "weights 1, 0, 0: the first corner");
}

TEST(EffectStripEval, AModelPlacesThePointsByAJointOrItsOwnMatrix) {
  TwoJointModel model;
  const ZeVector3 scale(2, 1, 1), zero(0, 0, 0);
  const u32 two[2] = {0, 1};
  ZeVector3 pos, dir;
  struct Case {
    const char* mWhat;
    u32 mStripJoints;
    s32 mJointNo;
    f32 mX, mY, mZ;
  } cases[] = {
      {"jointed on joint 0, which translates by (0, 10, 0)", 0, 0, 4, 10, 0},
      {"a joint number the map does not hold: the model's own matrix", 0, 7, 4, 0, 5},
      {"the joint query -1: the model's own matrix", 0, -1, 4, 0, 5},
      {"a model with fewer joints than mJointNum: jointed", 3, 0, 4, 10, 0},
  };
  for (const Case& c : cases) {
    rEffectStrip line;
    loadStrip(line, {point(0, 0, 0), point(8, 0, 0)}, c.mStripJoints);
    // The answer is true even when the joint is not found, because the model's own matrix has then
    // placed the point.
    EXPECT_TRUE(line.lerp(0, two, 0.25f, scale, zero, &model.mUnit, c.mJointNo, &pos, &dir)) << c.mWhat;
    expectNear(pos, c.mX, c.mY, c.mZ, 1e-6f, c.mWhat);
  }
}

// The skin matrix in double precision: the sum of (inverse bind x joint
// world) x w / 255 over the influences given.
void doubleSkin(const TwoJointModel& m, const std::vector<std::pair<u32, u32>>& influences, const f32* p,
                double out[3]) {
  double sum[4][4] = {};
  for (const auto& [joint, weight] : influences) {
    const ZeMatrix& a = m.mResource.mJointBase[joint];
    const ZeMatrix& b = m.mJoints[joint].mWorldMat;
    for (int r = 0; r < 4; ++r)
      for (int c = 0; c < 4; ++c) {
        double v = 0;
        // The inverse bind comes first and the joint's world matrix second, as row vectors need
        // it.
        for (int k = 0; k < 4; ++k) v += double(a[r][k]) * double(b[k][c]);
        sum[r][c] += v * weight / 255.0;
      }
  }
  // The point counts as (x, y, z, 1), so row 3 is added whole. Weights that sum to less than 255
  // shrink the translation too.
  for (int c = 0; c < 3; ++c) out[c] = p[0] * sum[0][c] + p[1] * sum[1][c] + p[2] * sum[2][c] + sum[3][c];
}

TEST(EffectStripEval, ASkinnedPointSumsItsWeightedJointMatrices) {
  TwoJointModel model;
  const ZeVector3 unit(1, 1, 1), zero(0, 0, 0);
  ZeVector3 pos, dir;
  struct Case {
    const char* mWhat;
    u8 mJoints[4], mWeights[4];
    std::vector<std::pair<u32, u32>> mSum;
  } cases[] = {
      {"two joints, 128 and 127", {1, 0, 0, 0}, {128, 127, 0, 0}, {{1, 128}, {0, 127}}},
      {"a weight 0 on influence 2 skips 2-4", {1, 0, 0, 1}, {200, 0, 90, 90}, {{1, 200}}},
  };
  for (const Case& c : cases) {
    effectkit::StripPoint p = point(1.5f, -2, 0.5f);
    for (u32 k = 0; k < 4; ++k) p.joints[k] = c.mJoints[k], p.weights[k] = c.mWeights[k];
    rEffectStrip strip;
    // The strip names 2 joints and the model has 2, so the point is skinned and not placed by the
    // joint number passed in.
    loadStrip(strip, {p}, 2);
    // The offset (9, 9, 9) is passed on purpose although the expected sum has none: a skinned
    // point does not take it.
    EXPECT_TRUE(strip.getPoint(0, 0, unit, ZeVector3(9, 9, 9), &model.mUnit, 0, &pos, &dir)) << c.mWhat;
    double expected[3];
    doubleSkin(model, c.mSum, p.pos, expected);
    expectNear(pos, f32(expected[0]), f32(expected[1]), f32(expected[2]), 1e-4f, c.mWhat);
    EXPECT_NEAR(std::sqrt(dir.dot(dir)), 1.0f, 1e-5f) << c.mWhat << ": direction normalised";
  }
  // A strip with mJointNum 0 is never skinned, whatever its points hold.
  effectkit::StripPoint p = point(1, 0, 0);
  // The point names joint 1, while the call asks for joint 0. The result (1, 10, 0) shows that the
  // call decides.
  p.joints[0] = 1;
  rEffectStrip plain;
  loadStrip(plain, {p}, 0);
  EXPECT_TRUE(plain.getPointPos(0, 0, unit, &model.mUnit, 0, &pos));
  expectNear(pos, 1, 10, 0, 1e-6f, "mJointNum 0 follows joint 0");
  (void)zero;
}

TEST(EffectStripEval, NumbersOutsideTheStripAnswerNoPoint) {
  TwoJointModel model;
  rEffectStrip strip;
  loadStrip(strip, {point(1, 1, 1), point(2, 2, 2), point(3, 3, 3)});
  const ZeVector3 unit(1, 1, 1), offset(1, 2, 3);
  const f32 w[3] = {1, 0, 0};
  const u32 pastPoint[2] = {0, 3}, two[2] = {0, 1};
  struct Case {
    const char* mWhat;
    u32 mPart, mTriangle;
    const u32* mPoints;
  } cases[] = {
      {"a point past the part", 0, 0, pastPoint},
      {"a part past the strip", 1, 0, two},
      {"a triangle past the part", 0, 1, two},
  };
  for (const Case& c : cases)
    for (uModel* m : {static_cast<uModel*>(nullptr), &model.mUnit}) {
      // Starting at 7 shows that a refused call overwrites both outputs. Neither the offset nor
      // the model's matrix may show in them.
      ZeVector3 pos(7, 7, 7), dir(7, 7, 7);
      // A triangle number other than 0 selects triangle(); the cases with 0 go through lerp().
      const bool answered = c.mTriangle
                                ? strip.triangle(c.mPart, c.mTriangle, w, unit, offset, m, 0, &pos, &dir)
                                : strip.lerp(c.mPart, c.mPoints, 0.5f, unit, offset, m, 0, &pos, &dir);
      EXPECT_FALSE(answered) << c.mWhat;
      EXPECT_EQ(pos, ZeVector3()) << c.mWhat;
      EXPECT_EQ(dir, ZeVector3()) << c.mWhat;
    }
  ZeVector3 all[3];
  EXPECT_FALSE(strip.getPartPositions(0, unit, nullptr, 0, all, 2))
      << "room for fewer points than the part has";
  EXPECT_TRUE(strip.getPartPositions(0, ZeVector3(2, 1, 1), &model.mUnit, 0, all, 3));
  // Point 2 is (3, 3, 3): the scale makes it (6, 3, 3), and joint 0 lifts y by 10.
  expectNear(all[2], 6, 13, 3, 1e-6f, "every point placed, no offset");
}

TEST(EffectStripEval, CancellingDirectionsComeBackUnnormalised) {
  rEffectStrip strip;
  // At 0.5 the x parts cancel exactly and 0.5e-8 is left in y, too short to be divided by its
  // length.
  loadStrip(strip, {point(0, 0, 0, 1, 0, 0), point(1, 0, 0, -1, 1e-8f, 0)});
  const u32 two[2] = {0, 1};
  ZeVector3 pos, dir;
  strip.lerpLocal(0, two, 0.5f, ZeVector3(1, 1, 1), &pos, &dir);
  EXPECT_EQ(dir.x, 0.0f);
  EXPECT_FLOAT_EQ(dir.y, 0.5e-8f) << "below 1.1920929e-7: left as it is, not divided";
  const ZeVector3 tiny(1e-7f, 0, 0);
  EXPECT_EQ(rEffectStrip::normalize(tiny), tiny);
}

}  // namespace

namespace {

// The resource manager finds a class by its record and asks a new instance
// for its extension.
TEST(EffectResources, TheClassRecordsAreRegisteredWithTheirExtensions) {
  const struct {
    const char* mName;
    const char* mExtension;
  } classes[] = {{"rEffectAnimation", "efa"}, {"rEffectAnim", "ean"}, {"rEffectStrip", "efs"},
                 {"rEffectSetData", "esd"},     {"rEffectSetDataList", "esl"}};
  for (const auto& c : classes) {
    ZeDTI* record = ZeDTI::findByName(c.mName, &cResource::DTI);
    ASSERT_NE(record, nullptr) << c.mName;
    // The record was looked up under cResource, which is what makes this downcast valid.
    cResource* instance = static_cast<cResource*>(record->newInstance());
    ASSERT_NE(instance, nullptr) << c.mName;
    EXPECT_STREQ(instance->getExtension(), c.mExtension);
    instance->release();
  }
}

}  // namespace
