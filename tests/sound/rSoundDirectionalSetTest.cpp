// Directional sets: the SDST file of an independent script, the checks of
// every count, offset and reference, the build from directional curves, and
// the sound system's directional and distance factors through the held sets.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <vector>

#include "core/ZeError.h"
#include "core/io/ZeMemoryStream.h"
#include "core/io/ZeMemoryStreamBytes.h"
#include "sound/rSoundCurveSet.h"
#include "sound/rSoundDirectionalCurveXml.h"
#include "sound/rSoundDirectionalSetXml.h"
#include "tests/sound/SoundTestSupport.h"
#include "tests/sound/SoundResourceSupport.h"
#include "tools/sound/CurveSetWriter.h"

namespace directionaltest {

using ErrorCount = soundres::ErrorCounter;

std::vector<u8> scriptSet() { return soundres::readFile(GW_PY_SOUND_SDST); }

bool loadBytes(cResource& set, const std::vector<u8>& bytes) { return soundres::loadStream(set, bytes); }

std::vector<u8> savedNative(rSoundDirectionalSet& set) {
  return soundres::written([&](ZeStream* out) { return set.rSoundDirectionalSet::save(out); });
}

TEST(SoundDirectionalSet, LoadsTheScriptSetEvaluatesItAndWritesItBack) {
  const std::vector<u8> bytes = scriptSet();
  ASSERT_EQ(bytes.size(), 16u + 3 * 8 + 2 * 16 + 8);
  rSoundDirectionalSet set;
  ASSERT_TRUE(loadBytes(set, bytes));
  struct Case {
    u32 mId;
    f32 mX;
    f32 mFactor;
  } cases[] = {
      {7, 0.0f, 1.0f},                     // straight ahead: the value at 0
      {7, -0.5f, 1.0f}, {7, 1.0f, 0.2f},   // straight behind: the value at pi
      {7, 3.0f, 0.2f},  {7, 0.25f, 0.8f},  // from (0, 1) to (0.5, 0.6)
      {7, 0.5f, 0.6f},  {7, 0.75f, 0.4f},  // from (0.5, 0.6) to (1, 0.2)
      {3, 0.5f, 1.0f},                     // an id without a curve
      {99, 0.5f, 1.0f},                    // an unknown id
  };
  for (const Case& c : cases) EXPECT_FLOAT_EQ(set.evaluate(c.mId, c.mX), c.mFactor) << c.mId << " " << c.mX;
  EXPECT_EQ(savedNative(set), bytes);

  const std::vector<u8> sample = writeSdst(sampleSdst());
  rSoundDirectionalSet fromTool;
  ASSERT_TRUE(loadBytes(fromTool, sample));
  EXPECT_EQ(savedNative(fromTool), sample);
}

TEST(SoundDirectionalSet, RefusesEveryBadCountOffsetAndReferenceKeepingItsTables) {
  const std::vector<u8> good = scriptSet();
  // References at 16 (3 x 8), curve records at 40 and 56, points at 72.
  struct Case {
    const char* mName;
    size_t mAt;
    u32 mWord;
  } cases[] = {
      {"magic", 0, 0x54534443},
      {"version 2", 4, 2},
      {"reference count past the file", 8, 0x20000000},
      {"curve count past the file", 12, 3},
      {"reference into the header", 20, 8},
      {"reference inside a record", 20, 44},
      {"reference past the records", 20, 72},
      {"points without a list", 56, 1},
      {"point list past the file", 52, 76},
      {"point count past the file", 40, 0x10000000},
  };
  for (const Case& c : cases) {
    std::vector<u8> bad = good;
    std::memcpy(bad.data() + c.mAt, &c.mWord, 4);
    rSoundDirectionalSet set;
    ASSERT_TRUE(loadBytes(set, good));
    ErrorCount errors;
    EXPECT_FALSE(loadBytes(set, bad)) << c.mName;
    EXPECT_EQ(errors.mCount, 1u) << c.mName;
    EXPECT_FLOAT_EQ(set.evaluate(7, 0.25f), 0.8f) << c.mName;
  }
  // Four curves whose point lists all start at 16 and run to the end: each
  // fits, but copied out they would outgrow the file.
  std::vector<u8> shared(96, 0);
  const u32 header[] = {0x54534453u, 3u, 0u, 4u};
  std::memcpy(shared.data(), header, sizeof(header));
  for (u32 i = 0; i < 4; ++i) {
    const u32 record[] = {10u, 0x3F800000u, 0x3F800000u, 16u};
    std::memcpy(shared.data() + 16 + 16 * i, record, sizeof(record));
  }
  {
    rSoundDirectionalSet set;
    ErrorCount errors;
    EXPECT_FALSE(loadBytes(set, shared));
    EXPECT_EQ(errors.mCount, 1u);
  }

  std::vector<u8> cut = good;
  cut.resize(15);
  rSoundDirectionalSet set;
  ErrorCount errors;
  EXPECT_FALSE(loadBytes(set, cut));
  EXPECT_FALSE(set.hasBlock());
  EXPECT_EQ(set.evaluate(7, 0.25f), 1.0f);
}

// ------------------------------------------------------------ build from XML

rSoundDirectionalCurveXml* makeCurve(f32 zero, f32 pi, std::initializer_list<std::pair<f32, f32>> points) {
  rSoundDirectionalCurveXml* curve = new rSoundDirectionalCurveXml;
  curve->mCurves[0].mZeroRadianValue = zero;
  curve->mCurves[0].mPiRadianValue = pi;
  for (const auto& [x, v] : points) curve->mCurves[0].addElement(x, v);
  return curve;
}

TEST(SoundDirectionalSetBuild, SharesCurvesThinsPointsAndFirstReferenceWins) {
  rSoundDirectionalCurveXml* a = makeCurve(1.0f, 0.2f,
                                           {{0.5f, 0.6f},
                                            {0.505f, 0.6f},   // closer than 0.01, same value: dropped
                                            {0.509f, 0.6f},   // still closer than 0.01 to the kept one
                                            {0.52f, 0.6f}});  // 0.02 away: kept
  rSoundDirectionalCurveXml* b = makeCurve(0.5f, 0.5f, {{0.004f, 0.5f}});  // nothing kept
  rSoundDirectionalSetXml set;
  set.addEntry(7, a);
  set.addEntry(3, nullptr);
  set.addEntry(7, b);  // found second: never used
  set.addEntry(8, a);
  set.build();
  ASSERT_EQ(set.getReferenceNum(), 4u);
  ASSERT_EQ(set.getCurveNum(), 2u);
  EXPECT_EQ(set.getReferences()[3].mCurve, 0);
  EXPECT_EQ(set.getCurves()[0].mPointNum, 2u);
  EXPECT_EQ(set.getCurves()[1].mPointNum, 0u);
  EXPECT_EQ(set.getCurves()[1].mFirstPoint, -1);
  EXPECT_FLOAT_EQ(set.evaluate(7, 0.0f), 1.0f);
  EXPECT_FLOAT_EQ(set.evaluate(7, 1.0f), 0.2f);
  EXPECT_FLOAT_EQ(set.evaluate(7, 0.25f), 0.8f);
  EXPECT_FLOAT_EQ(set.evaluate(8, 0.25f), 0.8f);
  EXPECT_EQ(set.evaluate(3, 0.25f), 1.0f);

  SdstDesc desc;
  desc.references = {{7, 0}, {3, -1}, {7, 1}, {8, 0}};
  desc.curves = {{1.0f, 0.2f, {{0.5f, 0.6f}, {0.52f, 0.6f}}}, {0.5f, 0.5f, {}}};
  ZeMemoryStream out;
  ASSERT_TRUE(set.saveNative(&out));
  EXPECT_EQ(writtenBytes(out), writeSdst(desc));

  // An empty list leaves the tables; the entries give their references back.
  set.unload();
  set.build();
  EXPECT_EQ(set.getReferenceNum(), 4u);
  EXPECT_EQ(a->mRefCount, 1);
  a->release();
  b->release();
}

// --------------------------------------------- factors of the sound system

using SoundSetFactors = soundtest::SoundFixture;

TEST_F(SoundSetFactors, DirectionalAndDistanceFactorsComeFromTheHeldSets) {
  EXPECT_EQ(mpSound->directionalFactor(7, 0), 1.0f);  // no set held
  EXPECT_EQ(mpSound->curveFactor(0, 0, 50.0f), 1.0f);
  rSoundDirectionalSet* directional = new rSoundDirectionalSet;
  ASSERT_TRUE(loadBytes(*directional, scriptSet()));
  mpSound->setDirectionalSet(directional);
  // Angle indices: 1,024 straight ahead, 3,072 behind; both sides fold alike.
  struct Case {
    s32 mAngle;
    f32 mFactor;
  } cases[] = {{1024, 1.0f}, {3072, 0.2f}, {0, 0.6f}, {2048, 0.6f}, {512, 0.8f}, {1536, 0.8f}, {3584, 0.4f}};
  for (const Case& c : cases) EXPECT_FLOAT_EQ(mpSound->directionalFactor(7, c.mAngle), c.mFactor) << c.mAngle;
  EXPECT_EQ(mpSound->directionalFactor(-1, 0), 1.0f);

  rSoundCurveSet* curves = new rSoundCurveSet;
  ASSERT_TRUE(loadBytes(*curves, writeScst(sampleScst())));
  mpSound->setCurveSet(curves);
  EXPECT_FLOAT_EQ(mpSound->curveFactor(0, rSoundCurveSet::kVolume, 500.0f), 0.8f);
  EXPECT_FLOAT_EQ(mpSound->curveFactor(5, rSoundCurveSet::kEffectSend, 500.0f), 1.0f);
  EXPECT_FLOAT_EQ(mpSound->curveFactor(5, rSoundCurveSet::kLfe, 1000.0f), 0.1f);
  directional->release();
  curves->release();
}

}  // namespace directionaltest
