// Configuration resource: lookups by section, key and variant, and the load
// checks that stand between a file and the lookups.
#include "resource/rConfig.h"

#include <gtest/gtest.h>

#include <cstring>

#include "tests/resource/cFileImageTestSupport.h"
#include "tools/formats/CfgWriter.h"
#include "tools/formats/FormatSamples.h"

namespace {

class ConfigLookup : public ::testing::Test {
protected:
  void SetUp() override { ASSERT_TRUE(loadBytes(mConfig, readFileBytes(GW_PY_CONFIG))); }
  rConfig mConfig;
};

TEST(ConfigFormat, WriterMatchesTheIndependentScript) {
  EXPECT_EQ(formatSamples::config(), readFileBytes(GW_PY_CONFIG));
}

TEST_F(ConfigLookup, AnswersByCaseFreeNamesAndVariantColumns) {
  struct Case {
    const char* section;
    const char* key;
    const char* variant;
    const char* expected;  // null for no answer
  } const kCases[] = {
      {"Render", "Shadow", "", "on"},
      {"RENDER", "shadow", nullptr, "on"},
      {"Render", "Shadow", "lowend", "off"},     // column 1's name occurs in the variant
      {"Render", "Shadow", "high", "on"},        // column 2 is empty: the default stays
      {"Render", "Bloom", "", nullptr},          // empty default, no variant
      {"Render", "Bloom", "medium", nullptr},    // no column applies
      {"Render", "Bloom", "high", "2"},
      {"Render", "Bloom", "low+high", "2"},      // both apply: the last wins
      {"Render", "Detail", "low+high", "1"},     // both named, column 2 empty: column 1
      {"Render", "Fog", "", "0.5"},              // in the second, same-named section
      {"Render", "Missing", "", nullptr},
      {"Nowhere", "Shadow", "", nullptr},
      {"Empty", "Key", "", nullptr},             // no columns: null, and the search ends
      {"Empty", "Key", "default", nullptr},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(std::string(c.section) + "/" + c.key + "/" + (c.variant ? c.variant : "(null)"));
    const char* got = mConfig.lookup(c.section, c.key, c.variant);
    if (c.expected)
      EXPECT_STREQ(got, c.expected);
    else
      EXPECT_EQ(got, nullptr);
  }
}

TEST(ConfigLoad, RefusesBadFilesWithOneDiagnosticAndKeepsNoImage) {
  const std::vector<u8> good = formatSamples::config();
  auto patched = [&](u32 at, u32 value) {
    std::vector<u8> bytes = good;
    std::memcpy(&bytes[at], &value, 4);
    return bytes;
  };
  u32 poolOffset, keyTable;
  std::memcpy(&poolOffset, &good[8], 4);
  std::memcpy(&keyTable, &good[12 + 12], 4);
  struct Case {
    const char* what;
    std::vector<u8> bytes;
  } const kCases[] = {
      {"magic", patched(0, 0x00474644)},
      {"version", patched(4, 2 | (4u << 16))},
      {"section count past the file", patched(4, 1 | (5000u << 16))},
      {"string pool offset", patched(8, u32(good.size()) + 1)},
      {"section name outside", patched(12, u32(good.size()))},
      {"column table unaligned", patched(12 + 8, 13)},
      {"key table outside", patched(12 + 12, u32(good.size()) - 4)},
      {"key row outside", patched(keyTable, 0xFFFFFFF0u)},
      {"unterminated text", [&] {
         std::vector<u8> bytes = good;
         bytes.back() = 'x';  // the pool's last text loses its terminator
         return bytes;
       }()},
      {"truncated", std::vector<u8>(good.begin(), good.begin() + 20)},
      {"empty", {}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    rConfig config;
    config.setPath("bad");
    ImageErrorCapture capture;
    EXPECT_FALSE(loadBytes(config, c.bytes));
    EXPECT_FALSE(config.hasImage());
    EXPECT_EQ(config.lookup("Render", "Shadow", ""), nullptr);
    ASSERT_EQ(capture.lines().size(), 1u);
    EXPECT_NE(capture.lines()[0].find("bad"), std::string::npos);
  }
}

TEST(ConfigLoad, RefusesRowsThatClaimMoreWordsThanTheFileHolds) {
  // 2,000 keys sharing one row of 2,000 columns: small file, huge walk.
  CfgWriter w;
  CfgWriter::Section s{"S", std::vector<std::string>(2000, "c"), {{"k", {}}}};
  w.sections.push_back(s);
  std::vector<u8> bytes = w.build();
  u32 keyTable;
  std::memcpy(&keyTable, &bytes[12 + 12], 4);
  u32 row;
  std::memcpy(&row, &bytes[keyTable], 4);
  // Point the key table at itself: its words become 2,000 copies of one row.
  const u16 keys = 2000;
  std::memcpy(&bytes[12 + 6], &keys, 2);
  std::vector<u8> table(4u * keys);
  for (u32 k = 0; k < keys; ++k) std::memcpy(&table[4 * k], &row, 4);
  const u32 newTable = u32(bytes.size());
  bytes.insert(bytes.end(), table.begin(), table.end());
  std::memcpy(&bytes[12 + 12], &newTable, 4);
  bytes.push_back(0);
  rConfig config;
  ImageErrorCapture capture;
  EXPECT_FALSE(loadBytes(config, bytes));
  ASSERT_EQ(capture.lines().size(), 1u);
  EXPECT_NE(capture.lines()[0].find("overlapping"), std::string::npos);
}

TEST(ConfigLoad, ASecondLoadReplacesTheFirst) {
  rConfig config;
  ASSERT_TRUE(loadBytes(config, formatSamples::config()));
  CfgWriter w;
  w.sections.push_back({"Other", {"default"}, {{"k", {"v"}}}});
  ASSERT_TRUE(loadBytes(config, w.build()));
  EXPECT_EQ(config.lookup("Render", "Shadow", ""), nullptr);
  EXPECT_STREQ(config.lookup("other", "K", ""), "v");
  config.unload();
  EXPECT_EQ(config.lookup("other", "K", ""), nullptr);
}

}  // namespace
