// The "JOYPAD" settings of pad 0's map: the names written on a fresh start,
// texts outside the table, the product name and the reset to the device's
// defaults on the next frame, and the cleaning of product names.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "core/app/ZeRegistry.h"
#include "core/app/sApp.h"
#include "input/sInput.h"
#include "tests/input/InputTestRig.h"

namespace padsettingstest {

using inputtest::Rig;

// A settings file in a folder of its own, removed afterwards.
class PadSettingsFile {
public:
  // The folder name joins the process id and the running test's name, so parallel runs do not
  // share a config.ini. It must be built inside a test body, because current_test_info() is null
  // elsewhere.
  PadSettingsFile() {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    mFolder = std::filesystem::temp_directory_path() /
              ("gwpad_" + std::to_string(::getpid()) + "_" + info->name());
    std::filesystem::create_directories(mFolder);
    mPath = (mFolder / "config.ini").string();
    // The registry is one object for the whole process, so each test points it at its own file
    // before it builds an app or a pad system.
    ZeRegistry::get().setLocation(ZeRegistry::kKindPath, mPath.c_str());
  }
  ~PadSettingsFile() {
    // The overload with an error code keeps a failed removal from throwing out of the destructor.
    std::error_code ignored;
    std::filesystem::remove_all(mFolder, ignored);
  }
  void write(const std::string& text) {
    // The temporary stream closes at the end of this statement, so the whole text is on disk
    // before the registry is pointed at it again.
    std::ofstream(mPath, std::ios::binary) << text;
    ZeRegistry::get().setLocation(ZeRegistry::kKindPath, mPath.c_str());  // read again
  }
  // A file that cannot be opened reads as an empty string, which then fails the caller's text
  // checks.
  std::string read() const {
    std::ifstream in(mPath, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  std::filesystem::path mFolder;
  std::string mPath;
};

std::string itemText(sApp& app, const char* key) {
  const s32 i = app.findItem(key, sApp::kGroupJoypad);
  // A missing key gives a text of its own, so a failed comparison tells it apart from an item with
  // the wrong value.
  return i < 0 ? std::string("(none)") : app.getItem(u32(i))->getText();
}

TEST(PadSettings, FreshStartWritesThePS2PadNames) {
  PadSettingsFile file;
  Rig rig;
  sApp app(0);
  sPad pads;
  ASSERT_TRUE(app.writeConfig());
  const std::string text = file.read();
  const char* lines[] = {"A=2",      "B=1",      "X=3",          "Y=0",           "LEFT=15",
                         "RIGHT=13", "UP=12",    "DOWN=14",      "START=9",       "BACK=8",
                         "LT=4",     "LB=6",     "RT=5",         "RB=7",          "LSTICK_PUSH=10",
                         "LSTICK_VERT=Y", "LSTICK_HORZ=X", "RSTICK_PUSH=11", "RSTICK_VERT=Z", "RSTICK_HORZ=RZ"};
  EXPECT_NE(text.find("[JOYPAD]"), std::string::npos);
  // The added line end makes the match exact at the end of the value: without it "B=1" would also
  // be found in a line "B=10".
  for (const char* line : lines) EXPECT_NE(text.find(std::string(line) + "\n"), std::string::npos) << line;
  // The items hold pad 0's map itself: a preset shows in the settings.
  pads.mPad[0].JoyPadMapping.loadPreset(sPad::Map::kX360Pad);
  EXPECT_EQ(itemText(app, "RT"), "-Z");
  EXPECT_EQ(itemText(app, "UP"), "POV");
}

TEST(PadSettings, TextsOutsideTheTableKeepTheValue) {
  PadSettingsFile file;
  file.write("[JOYPAD]\nA=Unknown\nB=banana\nX=rz\nY=-pov\nLT=31\nLB=32\n");
  Rig rig;
  sApp app(0);
  sPad pads;
  // The settings are read after the pad system exists, because the items to fill are backed by pad
  // 0's map.
  app.readConfig();
  const sPad::Map& map = pads.mPad[0].JoyPadMapping;
  EXPECT_EQ(map.mEntry[sPad::Map::kRdown], 0x32);   // "Unknown": kept
  EXPECT_EQ(map.mEntry[sPad::Map::kRright], 0x31);  // "banana": kept
  EXPECT_EQ(map.mEntry[sPad::Map::kRleft], 20);     // names match without case
  EXPECT_EQ(map.mEntry[sPad::Map::kRup], 0xA0);
  // A button number n is stored as 0x30 + n, so 31 becomes 0x30 + 0x1F = 0x4F.
  EXPECT_EQ(map.mEntry[sPad::Map::kL2], 0x4F);
  EXPECT_EQ(map.mEntry[sPad::Map::kL1], 0x36);  // "32" names no code
  EXPECT_EQ(pads.mPad[1].JoyPadMapping.mEntry[sPad::Map::kRleft], 0x33);  // pad 1 keeps its preset
}

TEST(PadSettings, NewProductNameIsStoredAndResetsTheItemsOnceOnTheNextFrame) {
  PadSettingsFile file;
  {
    // The first run has a block of its own: its app and pads are gone before the second run
    // starts, while the settings file outlives both and carries the product name over.
    Rig rig;
    // The line end, the brackets and the equals sign would break the settings file's syntax, so
    // only the x of the tail is kept in the stored name.
    rig.input.plugJoystick(0, 5, "Controller (XBOX 360 For Windows)\r\n[x]=", 0x028E045E);
    sApp app(0);
    sPad pads;
    ASSERT_EQ(pads.mPad[0].Kind, sPad::kKindDirect);
    EXPECT_STREQ(app.getGroupDevice(sApp::kGroupJoypad), "Controller (XBOX 360 For Windows)x");
    EXPECT_STREQ(ZeRegistry::get().readString("ProductName", "JOYPAD", "").getText(),
                 "Controller (XBOX 360 For Windows)x");
    EXPECT_TRUE(pads.mSettingsReload);
    EXPECT_EQ(itemText(app, "A"), "2");  // not before the next frame
    // The reset is left to the first move: the constructor only raises mSettingsReload, and the
    // move writes the defaults for this device and lowers it.
    pads.move();
    EXPECT_FALSE(pads.mSettingsReload);
    EXPECT_EQ(itemText(app, "A"), "0");
    EXPECT_EQ(itemText(app, "RT"), "-Z");
    EXPECT_EQ(itemText(app, "RSTICK_HORZ"), "-RX");
    EXPECT_EQ(itemText(app, "LSTICK_HORZ"), "X");
    // Once: a changed item stays changed on later frames.
    pads.mPad[0].JoyPadMapping.mEntry[0] = 0x35;
    pads.move();
    EXPECT_EQ(itemText(app, "A"), "5");
  }
  Rig rig;
  // This name is already in its cleaned form, so it equals the stored one and pad 0's items are
  // left alone.
  rig.input.plugJoystick(0, 6, "Controller (XBOX 360 For Windows)x", 0x028E045E);
  sApp app(0);
  sPad pads;
  EXPECT_FALSE(pads.mSettingsReload);  // the same name: nothing to reset
}

TEST(PadSettings, DefaultsTakeTheLastColumnInTheDeviceName) {
  Rig rig;
  sApp app(0);
  sPad pads;  // installs the table
  struct Case {
    const char* mKey;
    const char* mDevice;
    const char* mText;
  } cases[] = {{"A", "", "2"},
               {"A", "Some Pad", "2"},
               {"A", "ELECOM JC-U3613M", "2"},
               {"B", "ELECOM JC-U3613M", "3"},
               {"B", "Wireless Controller", "1"},
               {"START", "Wireless Controller", "8"},
               {"a", "XBOX 360", "0"},
               {"NOKEY", "XBOX 360", nullptr}};
  // An empty or unknown device name falls back to the texts of a fresh start, as with A = 2. A
  // known name changes only the keys that differ: ELECOM JC-U3613M keeps A at 2 but moves B to 3.
  // Keys match without case, and an unknown key gives null, not an empty text.
  for (const Case& c : cases) {
    const char* text = sApp::findDefault("JOYPAD", c.mKey, c.mDevice);
    if (c.mText) {
      EXPECT_STREQ(text, c.mText) << c.mKey << " " << c.mDevice;
    } else {
      EXPECT_EQ(text, nullptr) << c.mKey;
    }
  }
}

TEST(PadSettings, ProductNamesLoseLineAndSectionCharactersAndStopAt255Bytes) {
  struct Case {
    std::string mName, mClean;
  } cases[] = {{"Pad", "Pad"},
               {std::string("A\0B", 3), "AB"},
               {"x\r\ny[z]=w", "xyzw"},
               {std::string(300, 'q'), std::string(255, 'q')},
               {std::string(254, 'q') + "==" + "rs", std::string(254, 'q') + "r"}};
  for (const Case& c : cases) {
    char out[platform::input::kProductNameMax];
    // The length is passed along because a name may hold a zero byte in its middle. The limit
    // counts kept characters only: after 254 q the two equals signs are dropped, r becomes byte
    // 255 and s is cut.
    sPad::cleanProductName(c.mName.data(), u32(c.mName.size()), out);
    // Building a string from the buffer reads up to the terminator, so this also checks that a
    // name of full length is ended.
    EXPECT_EQ(std::string(out), c.mClean) << c.mName.size();
  }
}

}  // namespace padsettingstest
