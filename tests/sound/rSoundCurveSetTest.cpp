// Distance curve sets: the SCST file of an independent script, the checks of
// every count, offset and index, the build from curve resources (sampling,
// ids, the active curve) and the curve document's write.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "core/ZeError.h"
#include "core/io/ZeMemoryStream.h"
#include "core/io/ZeMemoryStreamBytes.h"
#include "sound/rSoundCurveSetXml.h"
#include "sound/rSoundCurveXml.h"
#include "sound/rSoundDirectionalCurveXml.h"
#include "sound/rSoundDirectionalSetXml.h"
#include "tests/sound/SoundResourceSupport.h"
#include "tools/sound/CurveSetWriter.h"

namespace curvesettest {

using ErrorCount = soundres::ErrorCounter;

std::vector<u8> scriptSet() { return soundres::readFile(GW_PY_SOUND_SCST); }

bool loadBytes(rSoundCurveSet& set, const std::vector<u8>& bytes) { return soundres::loadStream(set, bytes); }

std::vector<u8> saved(rSoundCurveSet& set) {
  return soundres::written([&](ZeStream* out) { return set.save(out); });
}

void putBytes(std::vector<u8>& bytes, size_t at, u32 v, u32 width) {
  std::memcpy(bytes.data() + at, &v, width);
}

using Purpose = rSoundCurveSet::Purpose;

TEST(SoundCurveSet, LoadsTheScriptSetEvaluatesItAndWritesItBack) {
  const std::vector<u8> bytes = scriptSet();
  ASSERT_EQ(bytes.size(), 16u + 4 * 8 + 2 * 4 + 24 + 16);
  rSoundCurveSet set;
  ASSERT_TRUE(loadBytes(set, bytes));
  ASSERT_EQ(set.getEntryNum(), 4u);
  ASSERT_EQ(set.getCurveNum(), 2u);
  EXPECT_EQ(set.getEntries()[1].mID, 0xFFFF);
  EXPECT_EQ(set.getEntries()[3].mID, 3);
  struct Case {
    s32 mId;
    u32 mPurpose;
    f32 mDistance;
    f32 mFactor;
  } cases[] = {
      {0, rSoundCurveSet::kVolume, 25.0f, 0.625f},    // between (0, 1) and (0.5, 0.25)
      {0, rSoundCurveSet::kVolume, 50.0f, 0.25f},     // on the point
      {0, rSoundCurveSet::kVolume, 75.0f, 0.125f},    // between the point and (1, 0)
      {0, rSoundCurveSet::kVolume, 100.0f, 0.0f},     // at the maximum distance
      {0, rSoundCurveSet::kVolume, 1e6f, 0.0f},       // beyond it
      {0, rSoundCurveSet::kEffectSend, 10.0f, 0.5f},  // curve 1: flat, no points
      {0, rSoundCurveSet::kLfe, 10.0f, 1.0f},         // no curve
      {3, rSoundCurveSet::kLfe, 25.0f, 0.625f},       // curve 0 again
      {1, rSoundCurveSet::kVolume, 25.0f, 1.0f},      // an id no entry had
      {4, rSoundCurveSet::kVolume, 25.0f, 1.0f},      // past the entries
      {-1, rSoundCurveSet::kVolume, 25.0f, 1.0f},
  };
  for (const Case& c : cases)
    EXPECT_FLOAT_EQ(set.factor(c.mId, c.mPurpose, c.mDistance), c.mFactor) << c.mId << " " << c.mDistance;
  EXPECT_EQ(saved(set), bytes);

  const std::vector<u8> sample = writeScst(sampleScst());
  rSoundCurveSet fromTool;
  ASSERT_TRUE(loadBytes(fromTool, sample));
  EXPECT_EQ(saved(fromTool), sample);
}

TEST(SoundCurveSet, RefusesEveryBadCountOffsetAndIndexKeepingItsTables) {
  const std::vector<u8> good = scriptSet();
  // Entries at 16 (4 x 8), curve offsets at 48 and 52, records at 56 (24 bytes) and 80.
  struct Case {
    const char* mName;
    size_t mAt;
    u32 mValue;
    u32 mWidth;
    size_t mSize;  // 0: keep
  } cases[] = {
      {"magic", 0, 0x54534354, 4, 0},
      {"version 3", 4, 3, 4, 0},
      {"version 5", 4, 5, 4, 0},
      {"entry count past the file", 8, 0x10000000, 4, 0},
      {"curve count past the file", 12, 0x40000000, 4, 0},
      {"curve offset past the file", 48, 0xFFFFFFF0u, 4, 0},
      {"curve record cut short", 52, 90, 4, 0},
      {"point count past the file", 56, 0x20000000, 4, 0},
      {"curve index past the curves", 16 + 2, 2, 2, 0},
      {"short header", 0, 0x54534353, 4, 12},
  };
  for (const Case& c : cases) {
    std::vector<u8> bad = good;
    putBytes(bad, c.mAt, c.mValue, c.mWidth);
    if (c.mSize) bad.resize(c.mSize);
    rSoundCurveSet set;
    ASSERT_TRUE(loadBytes(set, good));
    ErrorCount errors;
    EXPECT_FALSE(loadBytes(set, bad)) << c.mName;
    EXPECT_EQ(errors.mCount, 1u) << c.mName;
    EXPECT_EQ(set.getEntryNum(), 4u) << c.mName;
    EXPECT_FLOAT_EQ(set.factor(0, rSoundCurveSet::kVolume, 50.0f), 0.25f) << c.mName;
  }
  // Four offsets naming one record that fills the file: copied out, the
  // table would outgrow the file.
  std::vector<u8> shared(64, 0);
  const u32 words[] = {0x54534353u, 4u, 0u, 4u, 32u, 32u, 32u, 32u, 2u};
  for (u32 i = 0; i < 9; ++i) putBytes(shared, 4 * i, words[i], 4);
  {
    rSoundCurveSet set;
    ErrorCount errors;
    EXPECT_FALSE(loadBytes(set, shared));
    EXPECT_EQ(errors.mCount, 1u);
    putBytes(shared, 12, 2, 4);  // two of them fit
    EXPECT_TRUE(loadBytes(set, shared));
  }

  rSoundCurveSet empty;
  EXPECT_FALSE(empty.hasBlock());
  EXPECT_EQ(empty.factor(0, rSoundCurveSet::kVolume, 1.0f), 1.0f);
  ZeMemoryStream out;
  EXPECT_FALSE(empty.save(&out));
}

// ------------------------------------------------------------ build from XML

// A curve resource with the given active curve (the first unless `fourth`).
rSoundCurveXml* makeCurve(f32 maxDistance, f32 minValue, f32 maxValue,
                          std::initializer_list<std::pair<f32, f32>> points, bool fourth = false) {
  rSoundCurveXml* curve = new rSoundCurveXml;
  rSoundCurveXml::Curve& c = curve->mCurves[fourth ? 3 : 0];
  c.mEnable = true;
  c.mMaxDistance = maxDistance;
  c.mMinValue = minValue;
  c.mMaxValue = maxValue;
  for (const auto& [x, v] : points) c.addElement(x, v);
  return curve;
}

// Holds the resources a test made; the set takes its own references.
struct Curves {
  ~Curves() {
    for (cResource* r : mHeld) r->release();
  }
  rSoundCurveXml* add(rSoundCurveXml* curve) {
    mHeld.push_back(curve);
    return curve;
  }
  std::vector<cResource*> mHeld;
};

std::vector<std::pair<f32, f32>> pointsOf(const rSoundCurveSet& set, u32 curve) {
  const rSoundCurveSet::Curve& c = set.getCurves()[curve];
  std::vector<std::pair<f32, f32>> out;
  for (u32 i = 0; i < c.mPointNum; ++i) out.push_back({set.getPoints(c)[i].mX, set.getPoints(c)[i].mValue});
  return out;
}

TEST(SoundCurveSetBuild, SamplesCurvesDroppingStepsTooSmallToHear) {
  Curves curves;
  rSoundCurveSetXml set;
  // At 100 world units, 0.005 of the distance is half a unit: with an equal
  // value that point is dropped, and the next step is measured from the last kept.
  rSoundCurveXml* thinned = curves.add(makeCurve(100.0f, 1.0f, 0.0f,
                                                 {{0.3f, 0.5f},
                                                  {0.305f, 0.5f},      // 0.5 units, same value: dropped
                                                  {0.308f, 0.5f},      // 0.8 units from the kept one: dropped
                                                  {0.312f, 0.5f},      // 1.2 units: kept
                                                  {0.313f, 0.49f}}));  // value step: kept
  rSoundCurveXml* plain = curves.add(makeCurve(100.0f, 1.0f, 0.0f, {}));
  set.addEntry(0, thinned, plain, nullptr);
  ASSERT_TRUE(set.build());
  ASSERT_EQ(set.getCurveNum(), 2u);
  const std::vector<std::pair<f32, f32>> expected = {{0.3f, 0.5f}, {0.312f, 0.5f}, {0.313f, 0.49f}};
  EXPECT_EQ(pointsOf(set, 0), expected);
  // No points: straight from the value at 0 to the value at the maximum.
  EXPECT_FLOAT_EQ(set.factor(0, rSoundCurveSet::kEffectSend, 50.0f), 0.5f);
  EXPECT_FLOAT_EQ(set.factor(0, rSoundCurveSet::kEffectSend, 100.0f), 0.0f);
  EXPECT_NEAR(set.factor(0, rSoundCurveSet::kEffectSend, 99.0f), 0.01f, 1e-6f);
  EXPECT_EQ(set.factor(0, rSoundCurveSet::kLfe, 50.0f), 1.0f);
}

TEST(SoundCurveSetBuild, EntriesRunToTheLargestIdAndLaterDuplicatesOverwrite) {
  Curves curves;
  rSoundCurveXml* a = curves.add(makeCurve(10.0f, 1.0f, 0.0f, {}));
  rSoundCurveXml* b = curves.add(makeCurve(20.0f, 0.0f, 1.0f, {}));
  // The fourth curve, when enabled, is the active one even when the first has points.
  rSoundCurveXml* fourth = curves.add(makeCurve(40.0f, 0.2f, 0.2f, {}, true));
  fourth->mCurves[0].addElement(0.5f, 0.9f);
  rSoundCurveSetXml set;
  set.addEntry(0, a, b, a);
  set.addEntry(7, fourth, nullptr, nullptr);
  set.addEntry(0, b, nullptr, nullptr);  // overwrites the volume curve only
  ASSERT_TRUE(set.build());
  ASSERT_EQ(set.getEntryNum(), 8u);
  ASSERT_EQ(set.getCurveNum(), 3u);  // a, b, fourth: each listed once
  for (s32 id = 1; id <= 6; ++id) {
    EXPECT_EQ(set.getEntries()[id].mID, 0xFFFF);
    for (u32 p = 0; p < rSoundCurveSet::kPurposeNum; ++p) EXPECT_EQ(set.factor(id, p, 5.0f), 1.0f) << id;
  }
  const rSoundCurveSet::Entry& zero = set.getEntries()[0];
  EXPECT_EQ(zero.mCurve[0], 1);
  EXPECT_EQ(zero.mCurve[1], 1);
  EXPECT_EQ(zero.mCurve[2], 0);
  EXPECT_EQ(set.getEntries()[7].mID, 7);
  EXPECT_EQ(set.getCurves()[2].mPointNum, 0u);
  EXPECT_FLOAT_EQ(set.factor(7, rSoundCurveSet::kVolume, 20.0f), 0.2f);

  // The binary form equals the independent writer's file of the same content.
  ScstDesc desc;
  desc.entries = {{0, 1, 1, 0}, {7, 2, -1, -1}};
  desc.curves = {{10.0f, 1.0f, 0.0f, {}}, {20.0f, 0.0f, 1.0f, {}}, {40.0f, 0.2f, 0.2f, {}}};
  ZeMemoryStream out;
  ASSERT_TRUE(set.saveNative(&out));
  EXPECT_EQ(writtenBytes(out), writeScst(desc));
}

TEST(SoundCurveSetBuild, RefusesIdsPastSixteenBitsAndKeepsItsTablesWhenEmpty) {
  Curves curves;
  rSoundCurveXml* a = curves.add(makeCurve(10.0f, 1.0f, 0.0f, {}));
  rSoundCurveSetXml set;
  set.addEntry(3, a, nullptr, nullptr);
  ASSERT_TRUE(set.build());
  ASSERT_EQ(set.getEntryNum(), 4u);

  rSoundCurveSetXml::BasicCurves* big = set.addEntry(65535, a, nullptr, nullptr);
  {
    ErrorCount errors;
    EXPECT_FALSE(set.build());
    EXPECT_EQ(errors.mCount, 1u);
  }
  EXPECT_EQ(set.getEntryNum(), 4u);
  big->mID = 65534;
  ASSERT_TRUE(set.build());
  EXPECT_EQ(set.getEntryNum(), 65535u);
  EXPECT_EQ(set.getEntries()[65534].mID, 65534);

  set.unload();
  EXPECT_EQ(set.getEntryListNum(), 0u);
  EXPECT_TRUE(set.build());  // an empty list changes nothing
  EXPECT_EQ(set.getEntryNum(), 65535u);
  EXPECT_EQ(a->mRefCount, 1);  // the dropped entries gave their references back
}

// ------------------------------------------------------------ XML documents

std::string documentOf(cResource& resource) {
  ZeMemoryStream out;
  EXPECT_TRUE(resource.save(&out));
  return std::string(reinterpret_cast<const char*>(out.getBuffer()), out.tell());
}

TEST(SoundCurveDocument, WritesDistancesAboveOneAsOneAndKeepsEveryPoint) {
  rSoundCurveXml curve;
  rSoundCurveXml::Curve& first = curve.mCurves[0];
  first.mMaxDistance = 250.0f;
  for (u32 i = 0; i < 40; ++i) first.addElement(i == 39 ? 1.5f : f32(i) / 40.0f, f32(i));
  curve.mCurves[2].addElement(2.0f, 0.5f);
  const std::string document = documentOf(curve);
  EXPECT_EQ(document.find("1.5"), std::string::npos);
  EXPECT_FLOAT_EQ(first.getElement(39)->mDistance, 1.5f);  // unchanged in memory
  EXPECT_FLOAT_EQ(curve.mCurves[2].getElement(0)->mDistance, 2.0f);

  rSoundCurveXml back;
  ZeMemoryStream in(reinterpret_cast<u8*>(const_cast<char*>(document.data())), u32(document.size()),
                    ZeMemoryStream::kReadable);
  ASSERT_TRUE(back.load(&in));
  ASSERT_EQ(back.mCurves[0].getElementNum(), 40u);
  EXPECT_FLOAT_EQ(back.mCurves[0].mMaxDistance, 250.0f);
  EXPECT_FLOAT_EQ(back.mCurves[0].getElement(38)->mDistance, 38.0f / 40.0f);
  EXPECT_FLOAT_EQ(back.mCurves[0].getElement(39)->mDistance, 1.0f);
  EXPECT_FLOAT_EQ(back.mCurves[0].getElement(39)->mValue, 39.0f);
  ASSERT_EQ(back.mCurves[2].getElementNum(), 1u);
  EXPECT_FLOAT_EQ(back.mCurves[2].getElement(0)->mDistance, 1.0f);
}

TEST(SoundCurveDocument, SetEntriesComeBackFromTheirDocument) {
  rSoundCurveSetXml set;
  set.addEntry(5, nullptr, nullptr, nullptr)->mComment = "far";
  set.addEntry(2, nullptr, nullptr, nullptr);
  const std::string document = documentOf(set);
  EXPECT_NE(document.find("SoundCurveSet"), std::string::npos);
  rSoundCurveSetXml back;
  ZeMemoryStream in(reinterpret_cast<u8*>(const_cast<char*>(document.data())), u32(document.size()),
                    ZeMemoryStream::kReadable);
  ASSERT_TRUE(back.load(&in));
  ASSERT_EQ(back.getEntryListNum(), 2u);
  EXPECT_EQ(back.getEntryList(0)->mID, 5u);
  EXPECT_STREQ(back.getEntryList(0)->mComment.getText(), "far");
  EXPECT_EQ(back.getEntryNum(), 6u);
  EXPECT_EQ(back.getCurveNum(), 0u);
}

// Set documents name their curves by class and path; the manager loads the
// curve documents and the set builds from them.
class SoundSetDocuments : public soundres::ManagerFixture {
protected:
  void writeDocument(cResource& resource, const char* relative) {
    ZeMemoryStream out;
    ASSERT_TRUE(resource.save(&out));
    const std::filesystem::path path = mRoot / "resource" / relative;
    std::filesystem::create_directories(path.parent_path());
    std::ofstream file(path, std::ios::binary);
    file.write(reinterpret_cast<const char*>(out.getBuffer()), std::streamsize(out.tell()));
  }
};

TEST_F(SoundSetDocuments, SetsLoadTheirCurvesByPathAndBuild) {
  rSoundCurveXml* near = makeCurve(100.0f, 1.0f, 0.0f, {{0.5f, 0.25f}});
  near->setPath("curves\\near");
  writeDocument(*near, "curves/near.scv.xml");
  rSoundDirectionalCurveXml* back = new rSoundDirectionalCurveXml;
  back->mCurves[0].mPiRadianValue = 0.5f;
  back->setPath("curves\\back");
  writeDocument(*back, "curves/back.sdc.xml");
  {
    rSoundCurveSetXml set;
    set.addEntry(2, near, nullptr, near);
    writeDocument(set, "sets/main.scs.xml");
    rSoundDirectionalSetXml directional;
    directional.addEntry(4, back);
    writeDocument(directional, "sets/main.sds.xml");
  }
  near->release();
  back->release();

  rSoundCurveSetXml* set = get<rSoundCurveSetXml>("sets\\main");
  ASSERT_NE(set, nullptr);
  ASSERT_TRUE(set->isReady());
  ASSERT_EQ(set->getEntryNum(), 3u);
  ASSERT_EQ(set->getCurveNum(), 1u);
  EXPECT_FLOAT_EQ(set->factor(2, rSoundCurveSet::kVolume, 75.0f), 0.125f);
  EXPECT_FLOAT_EQ(set->factor(2, rSoundCurveSet::kLfe, 25.0f), 0.625f);
  EXPECT_EQ(set->factor(2, rSoundCurveSet::kEffectSend, 25.0f), 1.0f);
  ScstDesc desc;
  desc.entries = {{2, 0, -1, 0}};
  desc.curves = {{100.0f, 1.0f, 0.0f, {{0.5f, 0.25f}}}};
  EXPECT_EQ(soundres::written([&](ZeStream* s) { return set->saveNative(s); }), writeScst(desc));

  rSoundDirectionalSetXml* directional = get<rSoundDirectionalSetXml>("sets\\main");
  ASSERT_NE(directional, nullptr);
  ASSERT_TRUE(directional->isReady());
  EXPECT_FLOAT_EQ(directional->evaluate(4, 0.5f), 0.75f);
  set->release();
  directional->release();
}

}  // namespace curvesettest
