// The settings file behind ZeRegistry: read once per location, no location
// without a documents folder, and faults of the file reported once each.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "core/app/ZeRegistry.h"
#include "tests/core/app/AppTestSupport.h"

namespace fs = std::filesystem;

namespace {
void registryWriteFile(const fs::path& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}
std::string registryReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}
}  // namespace

TEST(Registry, FileIsReadOnceUntilTheLocationChanges) {
  TempFolder folder;
  ASSERT_FALSE(folder.path().empty());
  const fs::path path = folder.path() / "config.ini";
  registryWriteFile(path, "[DISPLAY]\nResolution=800x600\nRefreshRate=75\n");
  ZeRegistry registry;
  registry.setLocation(ZeRegistry::kKindPath, path.c_str());
  EXPECT_STREQ(registry.readString("Resolution", "DISPLAY", "").getText(), "800x600");
  // Later keys come from the lines read the first time, not from the disk.
  registryWriteFile(path, "[DISPLAY]\nResolution=1024x768\nRefreshRate=50\n");
  EXPECT_EQ(registry.readRefreshRate(), 75);
  EXPECT_STREQ(registry.readString("Resolution", "DISPLAY", "").getText(), "800x600");
  registry.setLocation(ZeRegistry::kKindPath, path.c_str());
  EXPECT_EQ(registry.readRefreshRate(), 50);
}

TEST(Registry, WritingKeepsOtherLinesAndLaterReadsSeeTheValues) {
  TempFolder folder;
  ASSERT_FALSE(folder.path().empty());
  const fs::path path = folder.path() / "config.ini";
  ZeRegistry registry;
  registry.setLocation(ZeRegistry::kKindPath, path.c_str());
  EXPECT_EQ(registry.readRefreshRate(), 60);
  registryWriteFile(path, "; mine\n");  // edited after the first read
  ASSERT_TRUE(registry.write({{"DISPLAY", "RefreshRate", "75"}, {"CPU", "JobThread", "3"}}));
  EXPECT_EQ(registryReadFile(path), "; mine\n[DISPLAY]\nRefreshRate=75\n[CPU]\nJobThread=3\n");
  EXPECT_EQ(registry.readRefreshRate(), 75);
}

// Without a documents folder the path would be "/ORVANE/GREYWARD 5/config.ini"
// at the root of the file system: there is no path instead, and the values
// live in memory.
TEST(Registry, NoDocumentsFolderGivesNoPathAndOneError) {
  ScopedEnv xdg("XDG_DOCUMENTS_DIR", nullptr);
  ScopedEnv home("HOME", nullptr);
  SinkCapture capture;
  ZeRegistry registry;
  registry.setLocation(ZeRegistry::kKindDocuments, "\\ORVANE\\GREYWARD 5");
  EXPECT_STREQ(registry.getPath(), "");
  EXPECT_STREQ(registry.readString("Resolution", "DISPLAY", "none").getText(), "none");
  EXPECT_FALSE(registry.write({{"DISPLAY", "Resolution", "800x600"}}));
  EXPECT_FALSE(registry.write({{"DISPLAY", "VSYNC", "ON"}}));
  EXPECT_STREQ(registry.readString("Resolution", "DISPLAY", "none").getText(), "800x600");
  const std::string errors = capture.takeErrors();
  EXPECT_EQ(sinkLineCount(errors), 1) << errors;
  EXPECT_NE(errors.find("no documents folder"), std::string::npos) << errors;
  EXPECT_EQ(capture.takeWarnings(), "");
  EXPECT_FALSE(fs::exists("/ORVANE/GREYWARD 5"));
}

TEST(Registry, FaultsOfTheFileAreReportedOnceAndTheDefaultsHold) {
  TempFolder folder;
  ASSERT_FALSE(folder.path().empty());
  struct Case { const char* mName; fs::path mPath; bool mMakeFolder; const char* mTold; } cases[] = {
      {"unreadable", folder.path() / "config.ini", true, "cannot be read"},  // a folder in its place
      {"unwritable", folder.path() / "missing" / "config.ini", false, "cannot be written"},
      {"read-only", folder.path() / "readonly.ini", false, "cannot be written"},
  };
  registryWriteFile(folder.path() / "readonly.ini", "; mine\n");
  fs::permissions(folder.path() / "readonly.ini", fs::perms::owner_read | fs::perms::group_read);
  for (const Case& c : cases) {
    if (c.mMakeFolder) fs::create_directory(c.mPath);
    SinkCapture capture;
    ZeRegistry registry;
    registry.setLocation(ZeRegistry::kKindPath, c.mPath.c_str());
    EXPECT_EQ(registry.readRefreshRate(), 60) << c.mName;
    EXPECT_TRUE(registry.readDisplayBool("FullScreen", true)) << c.mName;
    EXPECT_FALSE(registry.write({{"DISPLAY", "RefreshRate", "75"}})) << c.mName;
    EXPECT_FALSE(registry.write({{"DISPLAY", "RefreshRate", "50"}})) << c.mName;
    const std::string warnings = capture.takeWarnings();
    EXPECT_EQ(sinkLineCount(warnings), 1) << c.mName << ": " << warnings;
    EXPECT_NE(warnings.find(c.mTold), std::string::npos) << warnings;
    EXPECT_EQ(capture.takeErrors(), "") << c.mName;
    if (c.mMakeFolder) {
      EXPECT_TRUE(fs::is_directory(c.mPath)) << c.mName;  // never replaced
    }
    if (fs::is_regular_file(c.mPath)) {
      EXPECT_EQ(registryReadFile(c.mPath), "; mine\n") << c.mName;  // left as the user made it
      EXPECT_EQ(fs::status(c.mPath).permissions(), fs::perms::owner_read | fs::perms::group_read) << c.mName;
    }
    // A new location is a new file: its faults are told again.
    registry.setLocation(ZeRegistry::kKindPath, c.mPath.c_str());
    registry.readRefreshRate();
    registry.write({{"DISPLAY", "RefreshRate", "75"}});
    EXPECT_EQ(sinkLineCount(capture.takeWarnings()), 1) << c.mName;
  }
}

// A file of other bytes is read for what it holds, told once (the first line
// that holds no setting), and kept: the settings are set after it.
TEST(Registry, LinesThatHoldNoSettingAreToldOnceAndKept) {
  TempFolder folder;
  ASSERT_FALSE(folder.path().empty());
  const fs::path path = folder.path() / "config.ini";
  const std::string garbage = "\x7f" "ELF\x02\x01\n\xde\xad\n[DISPLAY]\nResolution=800x600\nnonsense\n";
  registryWriteFile(path, garbage);
  SinkCapture capture;
  ZeRegistry registry;
  registry.setLocation(ZeRegistry::kKindPath, path.c_str());
  EXPECT_STREQ(registry.readString("Resolution", "DISPLAY", "").getText(), "800x600");
  ASSERT_TRUE(registry.write({{"CPU", "JobThread", "3"}}));
  ASSERT_TRUE(registry.write({{"CPU", "JobThread", "2"}}));
  const std::string warnings = capture.takeWarnings();
  EXPECT_EQ(sinkLineCount(warnings), 1) << warnings;
  EXPECT_NE(warnings.find(path.string() + ": 3 lines hold no setting (the first is line 1)"), std::string::npos)
      << warnings;
  EXPECT_EQ(registryReadFile(path), garbage + "[CPU]\nJobThread=2\n");
}
