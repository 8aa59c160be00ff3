// INI profile rules, and the per-user single-instance lock.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/os/Profile.h"
#include "platform/os/SingleInstance.h"

using platform::os::Profile;

TEST(ProfileRead, WindowsRulesOnAHandWrittenFile) {
  Profile p;
  p.loadText(
      "; settings\r\n"
      "[display]\r\n"
      "  Resolution = 800x600  \r\n"
      "FullScreen=\"off\"\r\n"
      "resolution=1024x768\r\n"
      "Broken line\r\n"
      "[DISPLAY]\r\n"
      "VSYNC=on\r\n"
      "[Sounds]\r\n"
      "Long=" + std::string(300, 'a') + "\r\n");
  struct Case { const char* mSection; const char* mKey; bool mFound; const char* mValue; } cases[] = {
      {"DISPLAY", "RESOLUTION", true, "800x600"},  // first match, blanks stripped, any case
      {"Display", "FullScreen", true, "off"},      // quotes stripped
      {"DISPLAY", "Broken line", true, ""},        // a line without "=" is a key without value
      {"DISPLAY", "VSYNC", false, ""},             // only the first section of a name is read
      {"GAME", "VSYNC", false, ""},
  };
  for (const Case& c : cases) {
    std::string v;
    EXPECT_EQ(p.getString(c.mSection, c.mKey, &v), c.mFound) << c.mKey;
    if (c.mFound) EXPECT_EQ(v, c.mValue) << c.mKey;
  }
  std::string v;
  ASSERT_TRUE(p.getString("SOUNDS", "Long", &v));
  EXPECT_EQ(v.size(), Profile::kValueMax);
}

TEST(ProfileWrite, KeepsOtherLinesAndRepairsInPlace) {
  Profile p;
  p.loadText("; my notes\n[DISPLAY]\nFullScreen\nOther=1\n\n[CPU]\nJobThread=2\n");
  p.setString("display", "FULLSCREEN", "ON");
  p.setString("DISPLAY", "VSYNC", "OFF");
  p.setString("CPU", "JobThread", "4");
  p.setString("SOUNDS", "CategoryEQ", "ON");
  EXPECT_EQ(p.toText(),
            "; my notes\n[DISPLAY]\nFullScreen=ON\nOther=1\nVSYNC=OFF\n\n[CPU]\nJobThread=4\n[SOUNDS]\nCategoryEQ=ON\n");
}

TEST(ProfileFile, MissingFileIsEmptyAndSaveRoundTrips) {
  char folder[] = "/tmp/gwprofileXXXXXX";
  ASSERT_NE(mkdtemp(folder), nullptr);
  const std::string path = std::string(folder) + "/config.ini";
  Profile p;
  EXPECT_TRUE(p.load(path.c_str()));
  p.setString("GAME", "MouseBaseSpeed", "2.000000");
  ASSERT_TRUE(p.save(path.c_str()));
  FILE* f = std::fopen(path.c_str(), "rb");
  ASSERT_NE(f, nullptr);
  char buffer[64] = {};
  const size_t n = std::fread(buffer, 1, sizeof(buffer) - 1, f);
  std::fclose(f);
  EXPECT_EQ(std::string(buffer, n), "[GAME]\nMouseBaseSpeed=2.000000\n");
  std::remove(path.c_str());
  std::remove(folder);
}

TEST(SingleInstanceLock, SecondHolderIsRefusedAndAsksForRestore) {
  char folder[] = "/tmp/gwinstanceXXXXXX";
  ASSERT_NE(mkdtemp(folder), nullptr);  // mode 0700, ours
  setenv("XDG_RUNTIME_DIR", folder, 1);
  {
    platform::os::SingleInstance first, second;
    EXPECT_EQ(first.acquire("sTestMain"), platform::os::SingleInstance::kFirst);
    EXPECT_EQ(second.acquire("sTestMain"), platform::os::SingleInstance::kAlreadyRunning);
    EXPECT_FALSE(first.pollRestoreRequest());
    EXPECT_TRUE(second.requestRestore("sTestMain"));
    EXPECT_TRUE(first.pollRestoreRequest());
    EXPECT_EQ(second.acquire("../escape"), platform::os::SingleInstance::kFailed);
    first.release();
    EXPECT_EQ(second.acquire("sTestMain"), platform::os::SingleInstance::kFirst);
  }
  // A runtime folder open to others is not used.
  chmod(folder, 0777);
  EXPECT_NE(platform::os::SingleInstance::getRuntimeFolder(), folder);
  unsetenv("XDG_RUNTIME_DIR");
  std::remove((std::string(folder) + "/sTestMain.lock").c_str());
  std::remove(folder);
}
