// Speaker sets: the compiled tables (speaker counts, radians, shared curves,
// untouched points), the evaluation of a speaker for a listener in each
// coordinate mode, and the curve's weight over the facing angle.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "core/io/ZeMemoryStream.h"
#include "sound/rSoundDirectionalCurveXml.h"
#include "sound/rSoundSpeakerSetXml.h"

namespace speakertest {

using Tables = rSoundSpeakerSetXml::Tables;

constexpr f32 kIdentity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

// A listener at (px, 0, pz) turned by `yaw` about y: the inverse of its matrix,
// rows as a point p maps to p x M.
void listenerInverse(f32 yaw, f32 px, f32 pz, f32 out[16]) {
  const f32 c = std::cos(yaw), s = std::sin(yaw);
  // World matrix rows: (c, 0, -s), (0, 1, 0), (s, 0, c), (px, 0, pz); its inverse
  // is the transpose with the translation carried back.
  const f32 inv[16] = {c, 0, s, 0, 0, 1, 0, 0, -s, 0, c, 0, -(px * c - pz * s), 0, -(px * s + pz * c), 1};
  std::copy(inv, inv + 16, out);
}

// A curve from 1.0 ahead to 0.25 behind with one point at 0.5.
rSoundDirectionalCurveXml* makeCurve() {
  rSoundDirectionalCurveXml* curve = new rSoundDirectionalCurveXml;
  curve->mCurves[0].mZeroRadianValue = 1.0f;
  curve->mCurves[0].mPiRadianValue = 0.25f;
  curve->mCurves[0].addElement(0.5f, 0.5f);
  curve->mCurves[0].addElement(0.502f, 0.5f);  // copied although it is this close
  return curve;
}

TEST(SoundSpeakerSet, CompilesCountsRadiansAndSharedCurves) {
  rSoundDirectionalCurveXml* curve = makeCurve();
  rSoundDirectionalCurveXml* flat = new rSoundDirectionalCurveXml;
  flat->mCurves[3].mEnable = true;  // the active curve is the fourth
  flat->mCurves[3].mZeroRadianValue = 0.7f;
  flat->mCurves[0].addElement(0.5f, 0.1f);
  rSoundSpeakerSetXml stereo, six, none;
  stereo.mSpeakerSetting = 2;
  stereo.mCoordinate = 1;
  stereo.mSpeakerOrientation[1] = {90.0f, 180.0f, -45.0f};
  stereo.setDirectionalCurve(1, curve);
  six.mSpeakerSetting = 3;
  six.setDirectionalCurve(0, flat);
  six.setDirectionalCurve(4, curve);
  none.mSpeakerSetting = 4;
  const rSoundSpeakerSetXml* sets[] = {&stereo, &none, &six};
  const Tables tables = rSoundSpeakerSetXml::compileTables(sets, 3);
  ASSERT_TRUE(tables.isValid());
  ASSERT_EQ(tables.mSets.size(), 3u);
  EXPECT_EQ(tables.mSets[0].mSpeakerNum, 2);
  EXPECT_EQ(tables.mSets[0].mCoordinate, 1u);
  EXPECT_EQ(tables.mSets[1].mSpeakerNum, 0);
  EXPECT_EQ(tables.mSets[1].mFirstSpeaker, -1);
  EXPECT_EQ(tables.mSets[2].mSpeakerNum, 6);
  EXPECT_EQ(tables.mSets[2].mFirstSpeaker, 2);
  ASSERT_EQ(tables.mSpeakers.size(), 8u);
  EXPECT_FLOAT_EQ(tables.mSpeakers[1].mOrientation[0], 90.0f * 0.017453292f);
  EXPECT_FLOAT_EQ(tables.mSpeakers[1].mOrientation[2], -45.0f * 0.017453292f);
  // One curve entry per distinct curve, in order of first use.
  ASSERT_EQ(tables.mCurves.size(), 2u);
  EXPECT_EQ(tables.mSpeakers[0].mCurve, -1);
  EXPECT_EQ(tables.mSpeakers[1].mCurve, 0);
  EXPECT_EQ(tables.mSpeakers[2].mCurve, 1);
  EXPECT_EQ(tables.mSpeakers[6].mCurve, 0);
  EXPECT_EQ(tables.mCurves[0].mPointNum, 2u);
  EXPECT_FLOAT_EQ(tables.mPoints[1].mAngle, 0.502f);
  EXPECT_EQ(tables.mCurves[1].mPointNum, 0u);
  EXPECT_EQ(tables.mCurves[1].mFirstPoint, -1);
  EXPECT_FLOAT_EQ(tables.mCurves[1].mZeroValue, 0.7f);
  curve->release();
  flat->release();
}

TEST(SoundSpeakerSet, PositionsAndWeightsInEachCoordinateMode) {
  rSoundDirectionalCurveXml* curve = makeCurve();
  rSoundSpeakerSetXml listenerSet, worldSet;
  listenerSet.mSpeakerSetting = 2;
  listenerSet.mSpeakerPosition[0] = {-1.0f, 0.0f, 1.0f};
  listenerSet.mSpeakerPosition[1] = {1.0f, 0.0f, 1.0f};
  worldSet.mSpeakerSetting = 1;
  worldSet.mCoordinate = 1;
  worldSet.mSpeakerPosition[0] = {0.0f, 0.0f, 10.0f};
  worldSet.setDirectionalCurve(0, curve);
  const rSoundSpeakerSetXml* sets[] = {&listenerSet, &worldSet};
  const Tables tables = rSoundSpeakerSetXml::compileTables(sets, 2);

  // Mode 0: the stored positions, whatever the listener.
  f32 inverse[16], position[3], weight = 0.0f;
  listenerInverse(1.0f, 30.0f, -4.0f, inverse);
  ASSERT_TRUE(rSoundSpeakerSetXml::evaluateSpeaker(tables, 0, 1, inverse, kIdentity, position, &weight));
  EXPECT_EQ(position[0], 1.0f);
  EXPECT_EQ(position[2], 1.0f);
  EXPECT_EQ(weight, 1.0f);  // no curve
  EXPECT_FALSE(rSoundSpeakerSetXml::evaluateSpeaker(tables, 0, 2, inverse, kIdentity, position, &weight));
  EXPECT_EQ(weight, 0.0f);

  // Mode 1: a speaker at (0, 0, 10) facing +z. A listener behind it sees its
  // back (the value behind); one in front sees its face (the value ahead).
  struct Case {
    f32 mYaw, mX, mZ;
    f32 mWeight;
    f32 mDistance;
  } cases[] = {
      {0.0f, 0.0f, 0.0f, 0.25f, 10.0f},   // listener at the origin: the speaker faces away
      {2.0f, 0.0f, 20.0f, 1.0f, 10.0f},   // in front of it, turned: facing straight at it
      {0.0f, 10.0f, 10.0f, 0.5f, 10.0f},  // to its side: 90 degrees, the point at 0.5
      {0.0f, 0.0f, 10.0f, 1.0f, 0.0f},    // at the listener: weight 1
  };
  for (const Case& c : cases) {
    listenerInverse(c.mYaw, c.mX, c.mZ, inverse);
    ASSERT_TRUE(rSoundSpeakerSetXml::evaluateSpeaker(tables, 1, 0, inverse, kIdentity, position, &weight));
    EXPECT_NEAR(weight, c.mWeight, 1e-3f) << c.mX << " " << c.mZ;  // acos in single precision near 1
    EXPECT_NEAR(std::hypot(position[0], position[1], position[2]), c.mDistance, 1e-4f);
  }

  // Mode 2: through the attach matrix first (here a move of 10 along z).
  Tables moved = tables;
  moved.mSets[1].mCoordinate = 2;
  f32 attach[16];
  std::copy(kIdentity, kIdentity + 16, attach);
  attach[14] = 10.0f;
  listenerInverse(0.0f, 0.0f, 0.0f, inverse);
  ASSERT_TRUE(rSoundSpeakerSetXml::evaluateSpeaker(moved, 1, 0, inverse, attach, position, &weight));
  EXPECT_FLOAT_EQ(position[2], 20.0f);
  EXPECT_NEAR(weight, 0.25f, 1e-4f);
  // Any other coordinate has no position and weight 0.
  moved.mSets[1].mCoordinate = 3;
  EXPECT_FALSE(rSoundSpeakerSetXml::evaluateSpeaker(moved, 1, 0, inverse, attach, position, &weight));
  EXPECT_EQ(weight, 0.0f);
  curve->release();
}

TEST(SoundSpeakerSet, ListenerSpaceFacingUsesOnlyTheYawAngle) {
  rSoundDirectionalCurveXml* curve = makeCurve();
  rSoundSpeakerSetXml set;
  set.mSpeakerSetting = 2;
  set.mSpeakerPosition[0] = {0.0f, 0.0f, 5.0f};
  set.mSpeakerPosition[1] = {0.0f, 0.0f, 5.0f};
  set.mSpeakerOrientation[1] = {90.0f, 0.0f, 0.0f};
  set.setDirectionalCurve(0, curve);
  set.setDirectionalCurve(1, curve);
  const rSoundSpeakerSetXml* sets[] = {&set};
  Tables tables = rSoundSpeakerSetXml::compileTables(sets, 1);
  f32 position[3], plain = 0.0f, pitched = 0.0f;
  rSoundSpeakerSetXml::evaluateSpeaker(tables, 0, 0, kIdentity, kIdentity, position, &plain);
  rSoundSpeakerSetXml::evaluateSpeaker(tables, 0, 1, kIdentity, kIdentity, position, &pitched);
  EXPECT_FLOAT_EQ(plain, 0.25f);
  EXPECT_FLOAT_EQ(pitched, plain);
  // In world space the same x angle turns the facing down, 90 degrees off the listener.
  tables.mSets[0].mCoordinate = 1;
  rSoundSpeakerSetXml::evaluateSpeaker(tables, 0, 1, kIdentity, kIdentity, position, &pitched);
  EXPECT_NEAR(pitched, 0.5f, 1e-4f);
  curve->release();
}

TEST(SoundSpeakerSet, CurveWeightOverTheFacingAngle) {
  Tables tables;
  tables.mPoints = {{0.5f, 0.5f}};
  const rSoundSpeakerSetXml::CurveEntry withPoint{1, 1.0f, 0.25f, 0};
  const rSoundSpeakerSetXml::CurveEntry noPoints{0, 1.0f, 0.0f, -1};
  const f32 kSqrtHalf = 0.70710677f;
  struct Case {
    const rSoundSpeakerSetXml::CurveEntry* mpCurve;
    f32 mCosine;
    f32 mWeight;
  } cases[] = {
      {&withPoint, 1.0f, 1.0f},         {&withPoint, 2.0f, 1.0f}, {&withPoint, -1.0f, 0.25f},
      {&withPoint, -3.0f, 0.25f},       {&withPoint, 0.0f, 0.5f}, {&withPoint, kSqrtHalf, 0.75f},
      {&withPoint, -kSqrtHalf, 0.375f}, {&noPoints, 0.0f, 0.5f},  {&noPoints, kSqrtHalf, 0.75f},
  };
  for (const Case& c : cases)
    EXPECT_NEAR(rSoundSpeakerSetXml::evaluateCurve(tables, *c.mpCurve, c.mCosine), c.mWeight, 1e-5f)
        << c.mCosine;
}

TEST(SoundSpeakerSet, TablesFromAFileAreCheckedAndTheSetWritesItsDocument) {
  Tables tables;
  tables.mSets = {{0, 2, {}, 0}};
  tables.mSpeakers = {{{}, {}, -1}, {{}, {}, 0}};
  tables.mCurves = {{1, 1.0f, 1.0f, 0}};
  tables.mPoints = {{0.5f, 0.5f}};
  EXPECT_TRUE(tables.isValid());
  Tables bad = tables;
  bad.mSets[0].mSpeakerNum = 6;  // runs past the speakers
  EXPECT_FALSE(bad.isValid());
  bad = tables;
  bad.mSpeakers[1].mCurve = 1;
  EXPECT_FALSE(bad.isValid());
  bad = tables;
  bad.mCurves[0].mPointNum = 2;
  EXPECT_FALSE(bad.isValid());

  rSoundSpeakerSetXml set;
  set.mCoordinate = 2;
  set.mSpeakerSetting = 3;
  set.mSpeakerPosition[5] = {1.0f, 2.0f, 3.0f};
  set.mSpeakerOrientation[4] = {0.0f, 45.0f, 0.0f};
  ZeMemoryStream out;
  ASSERT_TRUE(set.save(&out));
  const std::string document(reinterpret_cast<const char*>(out.getBuffer()), out.tell());
  EXPECT_NE(document.find("SoundSpeakerSet"), std::string::npos);
  rSoundSpeakerSetXml back;
  ZeMemoryStream in(reinterpret_cast<u8*>(const_cast<char*>(document.data())), u32(document.size()),
                    ZeMemoryStream::kReadable);
  ASSERT_TRUE(back.load(&in));
  EXPECT_EQ(back.mCoordinate, 2u);
  EXPECT_EQ(back.getSpeakerNum(), 6u);
  EXPECT_EQ(back.mSpeakerPosition[5], (ZeVector3{1.0f, 2.0f, 3.0f}));
  EXPECT_FLOAT_EQ(back.mSpeakerOrientation[4].y, 45.0f);
  EXPECT_EQ(back.mpDirectionalCurve[0], nullptr);
}

}  // namespace speakertest
