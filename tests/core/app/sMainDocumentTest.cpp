// Main system documents and property list: the configuration and scene
// documents written through the main system's properties, read back, and
// refused on streams of the wrong direction.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "core/io/ZeMemoryStream.h"
#include "core/object/ZePropertyList.h"
#include "core/app/sMain.h"
#include "tests/core/app/AppTestSupport.h"

namespace {

// Adds nothing to sMain, so the properties a test sees are the base's own; its name is what the
// documents carry in their type attribute.
class docTestMain : public sMain {
  ZE_DTI_DECLARE(docTestMain)
};

// The length comes from tell(), so call this straight after a save, while the position still
// stands at the end of the written bytes; after a seek back the text would come out short.
std::string docStreamText(ZeMemoryStream& stream) {
  return std::string(reinterpret_cast<const char*>(stream.getBuffer()), stream.tell());
}

}  // namespace

ZE_DTI_DEFINE(docTestMain, sMain, 0, 0)

TEST(MainDocument, PropertiesInTheirOrderWithTheirAttributes) {
  docTestMain main;
  ZePropertyList list;
  main.registerProperties(&list);
  // Rows are compared by index, so a property added or moved in sMain needs the same change here.
  // The three rows whose attribute contains 0x300 (mFps, mMaxFps, mFrameWait) are the ones the
  // configuration test finds in its document.
  struct Row { const char* mName; u16 mType; u16 mAttribute; } rows[] = {
      {"FrameRate", ZeProperty::kGroup, 6},       {"mFps", ZeProperty::kF32, 0x300},
      {"mActualFps", ZeProperty::kF32, 1},        {"mMaxFps", ZeProperty::kF32, 0x300},
      {"mFrameWait", ZeProperty::kBool, 0x380},   {"Time", ZeProperty::kGroup, 2},
      {"mTimer", ZeProperty::kU64, 3},            {"mFrameTimer", ZeProperty::kU32, 3},
      {"mDeltaTime", ZeProperty::kF32, 3},        {"mDeltaTimeLimite", ZeProperty::kF32, 2},
      {"mDeltaTimeBorder", ZeProperty::kF32, 2},  {"mDelayFrame", ZeProperty::kF32, 3},
      {"mGlobalSpeed", ZeProperty::kF32, 2},      {"mPause", ZeProperty::kBool, 0},
      {"ResetFrame", ZeProperty::kEvent, 10},     {"ResetTimer", ZeProperty::kEvent, 10},
      {"System", ZeProperty::kGroup, 2},          {"mJobThreadNum", ZeProperty::kU32, 0x82},
      {"mStaticJobScheduling", ZeProperty::kBool, 0}, {"mBuildVersion", ZeProperty::kCString, 0x83},
      {"mCPUCaps", ZeProperty::kU32, 3},          {"mCPUCoreNum", ZeProperty::kU32, 3},
      {"mCPULogicalProcessorNum", ZeProperty::kU32, 3}, {"", ZeProperty::kGroupEnd, 2},
  };
  // Asserted, not expected: with a longer list the loop would index past the end of rows.
  ASSERT_EQ(list.count(), sizeof(rows) / sizeof(rows[0]));
  for (u32 i = 0; i < list.count(); ++i) {
    const ZeProperty* p = list.getAt(i);
    EXPECT_STREQ(p->mpName, rows[i].mName) << i;
    EXPECT_EQ(p->mType, rows[i].mType) << rows[i].mName;
    EXPECT_EQ(p->mAttribute, rows[i].mAttribute) << rows[i].mName;
  }
  // The accessors apply the main system's own rules.
  main.mCPULogicalProcessorNum = 4;
  // The value goes through the property's setter, which holds it to the logical processor count
  // set just above: 9 becomes 4. Without that fixed count the result would depend on the machine.
  list.findByName("mJobThreadNum")->setU32(9);
  EXPECT_EQ(main.getJobThreadNum(), 4u);
  EXPECT_STREQ(list.findByName("mBuildVersion")->getString(), sMain::kBuildVersion);
}

TEST(MainDocument, ConfigHoldsTheFrameRateSettingsAndReadsBack) {
  docTestMain main;
  main.mFps = 30.0f;
  main.mMaxFps = 60.0f;
  main.setFrameWait(true);
  // Set so that the exact text comparison also shows a changed non-configuration value staying out
  // of the document.
  main.mPause = true;
  ZeMemoryStream stream;
  ASSERT_TRUE(main.saveConfig(&stream));
  // Written out by hand: the configuration kind takes only mFps, mMaxFps and mFrameWait.
  const std::string expected =
      "<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n"
      "<class name=\"Quendal Config 1.0\" type=\"docTestMain\" id=\"0\">\r\n"
      "\t<f32 name=\"mFps\" value=\"30.000000\"/>\r\n"
      "\t<f32 name=\"mMaxFps\" value=\"60.000000\"/>\r\n"
      "\t<bool name=\"mFrameWait\" value=\"true\"/>\r\n"
      "</class>\r\n";
  EXPECT_EQ(docStreamText(stream), expected);

  docTestMain other;
  // Loading the hand-written text, not the saved stream, keeps the reading check independent of
  // the writer. The cast is there because the constructor takes a non-const buffer.
  ZeMemoryStream in(const_cast<char*>(expected.data()), u32(expected.size()), ZeMemoryStream::kReadable);
  ASSERT_TRUE(other.loadConfig(&in));
  EXPECT_EQ(other.mFps, 30.0f);
  EXPECT_EQ(other.mMaxFps, 60.0f);
  EXPECT_TRUE(other.mFrameWait);
  EXPECT_FALSE(other.mPause);  // not a configuration value
}

TEST(MainDocument, SceneRoundTripsItsOwnValues) {
  docTestMain main;
  main.mPause = true;
  main.setStaticJobScheduling(true);
  // Moved off its starting 60 so that the last check can tell whether the scene carried it over.
  main.mFps = 30.0f;
  ZeMemoryStream stream;
  ASSERT_TRUE(main.saveScene(&stream));
  const std::string text = docStreamText(stream);
  EXPECT_NE(text.find("<class name=\"Quendal Scene 1.0\" type=\"docTestMain\" id=\"0\">"), std::string::npos);
  EXPECT_EQ(text.find("mFps"), std::string::npos);  // a configuration value

  docTestMain other;
  ZeMemoryStream in(const_cast<char*>(text.data()), u32(text.size()), ZeMemoryStream::kReadable);
  ASSERT_TRUE(other.loadScene(&in));
  EXPECT_TRUE(other.mPause);
  EXPECT_TRUE(other.mStaticJobScheduling);
  EXPECT_EQ(other.mFps, 60.0f);
}

TEST(MainDocument, FrameRatesTheFrameCannotRunWithKeepTheirValues) {
  // 0 or below 1 stops the frame loop or waits a fraction of a frame for ever;
  // past 10,000 it waits for good.
  struct Case {
    // Goes unchanged into the value attribute. The limits are inclusive: 1 and 10000 are taken,
    // 0.5 and 10001 are not.
    const char* mText;
    bool mTaken;
  } cases[] = {{"0", false}, {"-30", false}, {"nan", false}, {"inf", false}, {"0.5", false},
               {"1e30", false}, {"10001", false}, {"1", true},  {"10000", true}, {"45", true}};
  for (const Case& c : cases) {
    for (const char* field : {"mFps", "mMaxFps"}) {
      SCOPED_TRACE(testing::Message() << field << " " << c.mText);
      docTestMain main;
      // Neither starting value equals an accepted case (1, 10000, 45), so a kept value cannot be
      // mistaken for a loaded one.
      main.mFps = 30.0f;
      main.mMaxFps = 60.0f;
      const std::string text = std::string("<class name=\"Quendal Config 1.0\" type=\"docTestMain\" id=\"0\">") +
                               "<f32 name=\"" + field + "\" value=\"" + c.mText + "\"/></class>";
      ZeMemoryStream in(const_cast<char*>(text.data()), u32(text.size()), ZeMemoryStream::kReadable);
      SinkCapture warnings;
      // A refused value does not fail the load: it still returns true, and the refusal shows in
      // the kept value and the warning.
      ASSERT_TRUE(main.loadConfig(&in));
      const f32 value = std::string(field) == "mFps" ? main.mFps : main.mMaxFps;
      const f32 before = std::string(field) == "mFps" ? 30.0f : 60.0f;
      if (c.mTaken)
        EXPECT_EQ(value, f32(std::atof(c.mText)));
      else
        EXPECT_EQ(value, before);
      const std::string warned = warnings.takeWarnings();
      // Checks both ways: a refused value must be named in a warning, and an accepted one must not
      // be.
      EXPECT_EQ(warned.find(field) != std::string::npos, !c.mTaken) << warned;
    }
  }
}

TEST(MainDocument, WrongDirectionIsRefusedAndTouchesNothing) {
  docTestMain main;
  char buffer[256] = "<class name=\"Quendal Config 1.0\" type=\"docTestMain\" id=\"0\"><f32 name=\"mFps\" value=\"5\"/>";
  // Both streams lie over the same buffer and differ only in direction, so the contents cannot be
  // what decides between them.
  ZeMemoryStream readOnly(buffer, sizeof(buffer), ZeMemoryStream::kReadable);
  ZeMemoryStream writeOnly(buffer, sizeof(buffer), ZeMemoryStream::kWritable);
  EXPECT_FALSE(main.saveScene(&readOnly));
  EXPECT_FALSE(main.saveConfig(&readOnly));
  EXPECT_FALSE(main.loadScene(&writeOnly));
  EXPECT_FALSE(main.loadConfig(&writeOnly));
  // A null stream gets the same answer as a wrong direction: false.
  EXPECT_FALSE(main.saveScene(nullptr));
  EXPECT_FALSE(main.loadConfig(nullptr));
  EXPECT_EQ(buffer[0], '<');  // nothing was written into the read-only stream
  EXPECT_EQ(main.mFps, 60.0f);
}
