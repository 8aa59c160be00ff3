// Application shell: window size rules, edge drags, idle frames, language,
// settings items and the settings file, the full-screen toggle.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "core/object/ZePropertyList.h"
#include "core/app/ZeRegistry.h"
#include "core/app/sApp.h"
#include "core/app/sAppHooks.h"
#include "core/app/sMain.h"
#include "platform/os/Clock.h"
#include "platform/os/SingleInstance.h"
#include "platform/window/Window.h"
#include "tests/core/app/AppTestSupport.h"

namespace {

// Runs the application shell without a real window or renderer: the fakes stand behind the static
// hooks of sApp, events are built by hand and passed to handleEvent, and each frame is one
// idleStep call. The fixture points the process-wide registry at a file in a temporary folder, so
// a settings test writes that file, binds items to local variables, calls readConfig and then
// writeConfig, and compares the file byte for byte. Warnings are collected by a SinkCapture and
// counted by line, since being told exactly once is part of the behaviour under test.
class appTestMain : public sMain {
  ZE_DTI_DECLARE(appTestMain)
public:
  void move() override { ++mFrames; }
  u32 mFrames = 0;
};

// Stands for a renderer that is always present and ready; the flags are set by the tests, and the
// counters show which calls the shell made.
class FakeRender final : public sAppRenderHook {
public:
  bool exists() override { return true; }
  bool preFrame() override { return true; }
  bool isFullScreen() override { return mbFullScreen; }
  bool isWarmUpPending() override { return mbWarmUp; }
  void resetDisplayMode(bool) override { ++mResets; }
  // Reports both success and a change, so the shell carries on with the steps that follow a
  // toggle.
  bool toggleFullScreen(bool* changed) override {
    mbFullScreen = !mbFullScreen;
    *changed = true;
    return true;
  }
  void updateViewport() override { ++mViewports; }
  void presentNow() override {}
  void getBackBufferSize(s32* w, s32* h) override { *w = 1280, *h = 720; }
  void getScreenSize(s32* w, s32* h) override { *w = 1920, *h = 1080; }
  bool mbFullScreen = false;
  bool mbWarmUp = false;
  int mResets = 0;
  int mViewports = 0;
};

// Records the last value the shell passed for each key setting and counts how often pad vibration
// was stopped.
class FakeInput final : public sAppInputHook {
public:
  void setBlockSystemKeys(bool on) override { mbBlocked = on; }
  void setAccessibilityKeys(bool enabled) override { mbAccessibility = enabled; }
  void showCursorUnclipped() override {}
  void stopPadVibration() override { ++mStops; }
  bool mbBlocked = false;
  bool mbAccessibility = true;
  int mStops = 0;
};

class FakeResource final : public sAppResourceHook {
public:
  bool isLoading() override { return mbLoading; }
  bool mbLoading = false;
};

// A temporary settings file and one application with a test main system.
struct AppFixture : ::testing::Test {
  void SetUp() override {
    ASSERT_FALSE(mFolder.path().empty());
    mPath = (mFolder.path() / "config.ini").string();
    // The registry outlives each test, so every test gives it a new location, which makes it read
    // the file again instead of using lines from the test before.
    ZeRegistry::get().setLocation(ZeRegistry::kKindPath, mPath.c_str());
  }
  void TearDown() override {
    delete mApp;
    sApp::setRenderHook(nullptr);
    sApp::setInputHook(nullptr);
    sApp::setResourceHook(nullptr);
  }
  // Binary mode keeps "\r\n" and NUL bytes as given, and the temporary stream is closed at the end
  // of the statement, so the file is complete when this returns.
  void writeFile(const std::string& text) { std::ofstream(mPath, std::ios::binary) << text; }
  std::string readFile() {
    std::ifstream in(mPath, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  // The main system comes first here, so it registers no item of its own.
  void makeApp() {
    mMain = new appTestMain;
    mApp = new sApp(0);
    // The main system is attached by hand here, without going through create.
    mApp->mpMain = mMain;
  }
  TempFolder mFolder;
  std::string mPath;
  sApp* mApp = nullptr;
  appTestMain* mMain = nullptr;
};

ZE_DTI_DEFINE(appTestMain, sMain, 0, 0)

// A size the window cannot take is replaced, and the user is told once.
TEST_F(AppFixture, ResolutionGivesTheClientSize) {
  makeApp();
  struct Case { const char* mText; s32 mW, mH; bool mTold; } cases[] = {
      {"1920x1080", 1280, 720, true},  // wider than the screen
      {"", 1280, 720, false},         {"unknown", 1280, 720, false}, {"800", 800, 720, false},
      {"1024x600", 1024, 600, false}, {"-5x0", 640, 360, true},      {"abcxdef", 640, 360, true},
      {"99999999999999x99999999999", 1280, 720, true},  // held to 4096, then to the screen
  };
  SinkCapture capture;
  for (const Case& c : cases) {
    // applyResolution changes the window size, so each case starts again from 1280x720. That start
    // value is what "" and "unknown" keep, and it supplies the height 720 when "800" gives only a
    // width. Text that yields numbers too small, such as "-5x0", ends at 640x360.
    mApp->mWindowSize = {1280, 720};
    mApp->setScreenSize({1280, 1024});
    mApp->applyResolution(c.mText);
    EXPECT_EQ(mApp->mWindowSize.mWidth, c.mW) << c.mText;
    EXPECT_EQ(mApp->mWindowSize.mHeight, c.mH) << c.mText;
    const std::string told = capture.takeWarnings();
    EXPECT_EQ(sinkLineCount(told), c.mTold ? 1 : 0) << c.mText << ": " << told;
    if (c.mTold) {
      EXPECT_NE(told.find(std::string("Resolution=") + c.mText), std::string::npos) << told;
    }
  }
  mApp->mWindowSize = {1280, 720};
  mApp->setScreenSize({1280, 1024});
  mApp->applyResolution("1000x700");
  // The window is centred on the screen: (1280 - 1000) / 2 is 140 and (1024 - 700) / 2 is 162,
  // with 16 more added at the top.
  EXPECT_EQ(mApp->mWindowRect.mLeft, 140);
  EXPECT_EQ(mApp->mWindowRect.mTop, 162 + 16);
}

TEST_F(AppFixture, OnlyTheRightEdgesSizeTheWindowInStepsOfEight) {
  FakeRender render;
  sApp::setRenderHook(&render);
  makeApp();
  // With no frame around it the window rectangle equals the client area, so the sizes below can be
  // compared directly.
  mApp->mFrameSize = {0, 0};
  mApp->mWindowRect = {100, 100, 1380, 820};
  sApp::Rect r = {100, 100, 1101, 803};
  // The dragged rectangle is 1001 by 703, and both sides go up to the next multiple of eight: 1008
  // and 704.
  mApp->onSizing(sApp::kEdgeRight, &r);
  EXPECT_EQ(r.mRight - r.mLeft, 1008);
  EXPECT_EQ(r.mBottom - r.mTop, 704);
  r = {50, 100, 1380, 820};
  // A drag of the left edge is undone: the 50 goes back to the window's own 100 and the width
  // stays as it was.
  mApp->onSizing(sApp::kEdgeLeft, &r);
  EXPECT_EQ(r.mLeft, 100);
  EXPECT_EQ(r.mRight, 1380);
}

TEST_F(AppFixture, InactiveWithoutBackgroundMoveRunsThreeFramesThenIdles) {
  FakeRender render;
  FakeInput input;
  sApp::setRenderHook(&render);
  sApp::setInputHook(&input);
  makeApp();
  // The manual clock records sleeps, so the idle passes can be counted exactly.
  os::ManualClock clock;
  mMain->setClock(&clock);
  platform::window::Event e;
  e.mType = platform::window::EventType::kActivate;
  mApp->handleEvent(e);
  EXPECT_TRUE(mApp->idleStep());
  e.mType = platform::window::EventType::kDeactivate;
  mApp->handleEvent(e);
  EXPECT_EQ(input.mStops, 1);
  EXPECT_TRUE(input.mbAccessibility);
  int frames = 0;
  // Of the ten passes three still run a frame after deactivation; the other seven find nothing to
  // do and sleep.
  for (int i = 0; i < 10; ++i) frames += mApp->idleStep() ? 1 : 0;
  EXPECT_EQ(frames, 3);
  EXPECT_EQ(clock.getSleepCount(), 7u);  // the idle passes sleep 1 ms each
  EXPECT_EQ(clock.getSleptMs(), 7u);
  // With background movement allowed, an inactive window runs frames again.
  mApp->setBackgroundMove(true);
  EXPECT_TRUE(mApp->idleStep());
}

TEST_F(AppFixture, CloseEndsTheLoopThroughTheMainSystem) {
  makeApp();
  platform::window::Event e;
  // Alt+F4 arrives as a system key press. It doesn't stop the loop itself but leaves an exit
  // request with the main system.
  e.mType = platform::window::EventType::kSysKeyDown;
  e.mKey = platform::window::kKeyF4;
  e.mbAlt = true;
  mApp->handleEvent(e);
  EXPECT_TRUE(mMain->isExitRequested());
}

TEST_F(AppFixture, AltEnterTogglesWhenRenderAndResourcesAreReady) {
  FakeRender render;
  FakeInput input;
  FakeResource resource;
  sApp::setRenderHook(&render);
  sApp::setInputHook(&input);
  makeApp();
  platform::window::Event e;
  e.mType = platform::window::EventType::kSysKeyDown;
  e.mKey = platform::window::kKeyEnter;
  e.mbAlt = true;
  mApp->handleEvent(e);
  EXPECT_FALSE(render.mbFullScreen);  // no resource system yet
  sApp::setResourceHook(&resource);
  resource.mbLoading = true;
  mApp->handleEvent(e);
  EXPECT_FALSE(render.mbFullScreen);
  resource.mbLoading = false;
  mApp->handleEvent(e);
  EXPECT_TRUE(render.mbFullScreen);
  EXPECT_TRUE(input.mbBlocked);
  // Three presses have been handled by now, but the two refused ones must not have touched the
  // viewport.
  EXPECT_EQ(render.mViewports, 1);
  mApp->handleEvent(e);
  EXPECT_FALSE(render.mbFullScreen);
  EXPECT_FALSE(input.mbBlocked);
}

TEST(AppLanguage, IndexFromTheLocale) {
  struct Case { const char* mLocale; s32 mIndex; } cases[] = {
      {"ja_JP.UTF-8", 0}, {"en_GB", 1}, {"fr_FR.UTF-8", 2}, {"de", 4}, {"zh_TW.UTF-8", 7}, {"zh_CN", 8},
      {"pt_BR", 9},       {"nb_NO", 16}, {"cs_CZ", 17},     {"tr_TR", 18}, {"C", 1},         {"", 1},
  };
  // The language part is enough, as "de" shows, but for Chinese the region decides between 7 and
  // 8. The "C" locale and an empty text give the same index as English.
  for (const Case& c : cases) EXPECT_EQ(sApp::languageFromLocale(c.mLocale), c.mIndex) << c.mLocale;
}

// These defaults appear in the expected file texts below, for example mSpeed as "2.000000" and
// mFilter 2 as ANISOTROPIC4X.
struct ItemOwner {
  f32 mSpeed = 2.0f;
  s32 mFilter = 2;
  bool mbEq = true;
  s32 mVoices = 128;
};
// The entry with a null text ends the list. The second member is the value stored in the field,
// not the position: TRILINEAR comes first and stores 1.
constexpr sApp::Choice kTestFilterChoices[] = {
    {"TRILINEAR", 1}, {"ANISOTROPIC4X", 2}, {"ANISOTROPIC8X", 3}, {"ANISOTROPIC16X", 4}, {nullptr, 0}};
sApp::Binding testBind(ItemOwner* o, const char* key, void* field) { return sApp::bindField(o, key, field); }

TEST_F(AppFixture, ItemTextsFollowTheirKinds) {
  makeApp();
  ItemOwner o;
  sApp::Item* speed = mApp->addRangeItem(testBind(&o, "MouseBaseSpeed", &o.mSpeed), sApp::kGroupGame,
                                         sApp::kItemFloat, 0.1f, 8.0f);
  sApp::Item* filter = mApp->addChoiceItem(testBind(&o, "TextureFilter", &o.mFilter), sApp::kGroupGraphics,
                                           kTestFilterChoices);
  sApp::Item* eq = mApp->addItem(testBind(&o, "CategoryEQ", &o.mbEq), sApp::kGroupSounds, sApp::kItemSwitch);
  // 9 lies outside 0.1 to 8.0 and is refused, not clamped, so the text still shows the 2 from
  // before.
  speed->setText("9");
  EXPECT_EQ(speed->getText(), "2.000000");
  // Choice names match without regard to case, while a name that is not in the list leaves the
  // field alone.
  filter->setText("anisotropic8x");
  EXPECT_EQ(o.mFilter, 3);
  filter->setText("bilinear");
  EXPECT_EQ(o.mFilter, 3);
  struct Case { const char* mText; bool mOn; } cases[] = {
      {"0", false}, {"ON", true}, {"FALSE", false}, {"true", true}, {"yes", false}, {"2", true}, {"off", false}};
  // The order of the cases matters: "yes" and "off" each follow a case that left the switch on, so
  // the result shows that they turn it off and are not just ignored.
  for (const Case& c : cases) {
    eq->setText(c.mText);
    EXPECT_EQ(o.mbEq, c.mOn) << c.mText;
  }
  // The result is the position in the order of adding, here 1 for the second item. The key is
  // matched without case, but the group has to fit as well.
  EXPECT_EQ(mApp->findItem("textureFILTER", sApp::kGroupGraphics), 1);
  EXPECT_EQ(mApp->findItem("TextureFilter", sApp::kGroupSounds), -1);
}

TEST_F(AppFixture, FreshStartWritesEverySectionInOrder) {
  makeApp();
  ItemOwner o;
  // The items are added out of section order on purpose for the check: the file has to come out as
  // GAME, GRAPHICS, SOUNDS, and within SOUNDS in the order of adding.
  mApp->addItem(testBind(&o, "CategoryEQ", &o.mbEq), sApp::kGroupSounds, sApp::kItemSwitch);
  mApp->addRangeItem(testBind(&o, "MouseBaseSpeed", &o.mSpeed), sApp::kGroupGame, sApp::kItemFloat, 0.1f, 8.0f);
  mApp->addRangeItem(testBind(&o, "SeVoiceNum", &o.mVoices), sApp::kGroupSounds, sApp::kItemInt, 16, 128);
  mApp->addChoiceItem(testBind(&o, "TextureFilter", &o.mFilter), sApp::kGroupGraphics, kTestFilterChoices);
  mApp->readConfig();
  ASSERT_TRUE(mApp->writeConfig());
  EXPECT_EQ(readFile(),
            "[GAME]\nMouseBaseSpeed=2.000000\n[GRAPHICS]\nTextureFilter=ANISOTROPIC4X\n"
            "[SOUNDS]\nCategoryEQ=ON\nSeVoiceNum=128\n");
}

// Values the items refuse are told once each and repaired by the write-back;
// a switch text that is no switch word is told with the value it gave; lines
// the reader cannot use (a key without "=", one starting with a NUL byte) are
// told once together and stay as they were.
TEST_F(AppFixture, ReadingAppliesValuesAndWritingRepairsTheFile) {
  using namespace std::string_literals;
  // The s suffix builds the string from the literal's full length; without it the text would end
  // at the NUL byte.
  writeFile("; kept\r\n[sounds]\r\nCategoryEQ = \"no\"\r\nSeVoiceNum\r\n\0mine\r\n[Game]\r\nMouseBaseSpeed=9\r\n"
            "[GRAPHICS]\r\nTextureFilter=bilinear\r\n"s);
  SinkCapture capture;
  makeApp();
  ItemOwner o;
  mApp->addItem(testBind(&o, "CategoryEQ", &o.mbEq), sApp::kGroupSounds, sApp::kItemSwitch);
  mApp->addRangeItem(testBind(&o, "SeVoiceNum", &o.mVoices), sApp::kGroupSounds, sApp::kItemInt, 16, 128);
  mApp->addRangeItem(testBind(&o, "MouseBaseSpeed", &o.mSpeed), sApp::kGroupGame, sApp::kItemFloat, 0.1f, 8.0f);
  mApp->addChoiceItem(testBind(&o, "TextureFilter", &o.mFilter), sApp::kGroupGraphics, kTestFilterChoices);
  mApp->readConfig();
  EXPECT_FALSE(o.mbEq);
  EXPECT_EQ(o.mVoices, 128);
  EXPECT_EQ(o.mFilter, 2);
  const std::string told = capture.takeWarnings();
  // The four are one for the two unusable lines together and one each for CategoryEQ,
  // MouseBaseSpeed and TextureFilter.
  EXPECT_EQ(sinkLineCount(told), 4) << told;
  EXPECT_NE(told.find("2 lines hold no setting (the first is line 4)"), std::string::npos) << told;
  EXPECT_NE(told.find("CategoryEQ=no in [SOUNDS] is not ON or OFF; taken as OFF"), std::string::npos) << told;
  EXPECT_NE(told.find("MouseBaseSpeed=9"), std::string::npos) << told;
  EXPECT_NE(told.find("TextureFilter=bilinear"), std::string::npos) << told;
  ASSERT_TRUE(mApp->writeConfig());
  // Section names are matched without case and keep the spelling of the file, as do comments, line
  // endings and the NUL line. SeVoiceNum now stands with its value where the bare key was, and the
  // refused values are replaced by the ones the items hold.
  EXPECT_EQ(readFile(),
            "; kept\r\n[sounds]\r\nCategoryEQ=OFF\r\nSeVoiceNum=128\r\n\0mine\r\n[Game]\r\nMouseBaseSpeed=2.000000\r\n"
            "[GRAPHICS]\r\nTextureFilter=ANISOTROPIC4X\r\n"s);
  EXPECT_EQ(capture.takeWarnings(), "");
}

// A choice whose value has no text (a display rate the display does not offer)
// is never written as "Unknown": the line the user wrote stays, and a file
// without one gets none. A text no choice names is told once, without
// "Unknown" in the message.
TEST_F(AppFixture, ChoicesWithoutATextKeepTheUsersLine) {
  constexpr sApp::Choice kRates[] = {{"60Hz", 60}, {"75Hz", 75}, {nullptr, 0}};
  struct Case {
    const char* mFile;
    const char* mWritten;
    int mTold;
  } cases[] = {
      {"[DISPLAY]\nRefreshRate=0Hz\nFullScreen=banana\n", "[DISPLAY]\nRefreshRate=0Hz\nFullScreen=OFF\n", 2},
      {"", "[DISPLAY]\nFullScreen=ON\n", 0},
      {"[DISPLAY]\nRefreshRate=75hz\n", "[DISPLAY]\nRefreshRate=75Hz\nFullScreen=ON\n", 0},
  };
  for (const Case& c : cases) {
    writeFile(c.mFile);
    // The path is the same in every case, but setting it again makes the registry drop the lines
    // it read and take the new file.
    ZeRegistry::get().setLocation(ZeRegistry::kKindPath, mPath.c_str());
    delete mApp;
    // The capture is made before the application, so warnings given while that is built would be
    // counted too.
    SinkCapture capture;
    makeApp();
    // 0 matches neither 60 nor 75, so the item has no text to write unless the file supplies a
    // known rate. In the last case "75hz" does so, and it is written back in the list's spelling,
    // "75Hz".
    s32 rate = 0;  // no mode of the display has a rate
    bool fullScreen = true;
    mApp->addChoiceItem(sApp::bindField(&rate, "RefreshRate", &rate), sApp::kGroupDisplay, kRates);
    mApp->addItem(sApp::bindField(&fullScreen, "FullScreen", &fullScreen), sApp::kGroupDisplay, sApp::kItemSwitch);
    mApp->readConfig();
    ASSERT_TRUE(mApp->writeConfig());
    EXPECT_EQ(readFile(), c.mWritten) << c.mFile;
    const std::string told = capture.takeWarnings();
    // The first file has two refused texts, 0Hz and banana. The switch takes banana as OFF and
    // writes that, while the rate line stays.
    EXPECT_EQ(sinkLineCount(told), c.mTold) << told;
    EXPECT_EQ(told.find("Unknown"), std::string::npos) << told;
  }
}

// A "Resolution" the window cannot take is told by the window rules; the
// display item that refuses the same line says nothing more, also when the
// file is read again.
TEST_F(AppFixture, ALineIsToldOnceWhicheverRuleTellsIt) {
  writeFile("[DISPLAY]\nResolution=5000x3000\n");
  ZeRegistry::get().setLocation(ZeRegistry::kKindPath, mPath.c_str());
  SinkCapture capture;
  makeApp();
  // The only mode offered is 1280x720, so the item refuses the line that the window rules refuse
  // as well.
  constexpr sApp::Choice kModes[] = {{"1280x720", 0}, {nullptr, 0}};
  s32 mode = 0;
  mApp->addChoiceItem(sApp::bindField(&mode, "Resolution", &mode), sApp::kGroupDisplay, kModes);
  mApp->readConfig();
  mApp->readConfig();
  const std::string told = capture.takeWarnings();
  EXPECT_EQ(sinkLineCount(told), 1) << told;
  EXPECT_NE(told.find("Resolution=5000x3000"), std::string::npos) << told;
}

// A settings file that cannot be read is told once; the items keep their
// defaults and the file is left alone.
TEST_F(AppFixture, UnreadableSettingsAreToldOnceAndTheDefaultsHold) {
  // A folder in place of the file makes both reading and writing fail, without depending on the
  // permissions of the user running the test.
  std::filesystem::create_directory(mPath);
  SinkCapture capture;
  makeApp();
  ItemOwner o;
  mApp->addRangeItem(testBind(&o, "MouseBaseSpeed", &o.mSpeed), sApp::kGroupGame, sApp::kItemFloat, 0.1f, 8.0f);
  mApp->addItem(testBind(&o, "CategoryEQ", &o.mbEq), sApp::kGroupSounds, sApp::kItemSwitch);
  mApp->readConfig();
  EXPECT_FALSE(mApp->writeConfig());
  EXPECT_FALSE(mApp->writeConfig());
  EXPECT_EQ(o.mSpeed, 2.0f);
  EXPECT_TRUE(o.mbEq);
  const std::string told = capture.takeWarnings();
  // One failed read and two failed writes together give a single line.
  EXPECT_EQ(sinkLineCount(told), 1) << told;
  EXPECT_NE(told.find(mPath), std::string::npos) << told;
  EXPECT_TRUE(std::filesystem::is_directory(mPath));
}

TEST_F(AppFixture, SecondCopySaysThatOneIsRunning) {
  // The runtime folder is moved into the temporary folder, so an instance already running on the
  // machine can't take part in the test.
  ScopedEnv runtime("XDG_RUNTIME_DIR", mFolder.path().c_str());
  platform::os::SingleInstance first;
  // This holds the instance under the class name of the main system that create is given below, so
  // create must find it taken.
  ASSERT_EQ(first.acquire(appTestMain::DTI.getName()), platform::os::SingleInstance::kFirst);
  makeApp();
  SinkCapture capture;
  EXPECT_FALSE(mApp->create(sApp::kTitle, sApp::kClassName, &appTestMain::DTI));
  const std::string errors = capture.takeErrors();
  EXPECT_EQ(sinkLineCount(errors), 1) << errors;
  // Searching backwards from position 0 can only match at the start, so this checks how the
  // message begins.
  EXPECT_EQ(errors.rfind("GREYWARD 5 is already running", 0), 0u) << errors;
  // The refused copy has also asked the first one to restore its window, and that request is
  // waiting here.
  EXPECT_TRUE(first.pollRestoreRequest());
}

TEST_F(AppFixture, TableHoldsAtMost256Items) {
  makeApp();
  ItemOwner o;
  // Counting starts from the items already in the table. All added items share the key "K", so a
  // repeated key is no reason to refuse one; only the full table is.
  for (u32 i = mApp->getItemNum(); i < sApp::kItemMax; ++i)
    ASSERT_NE(mApp->addItem(testBind(&o, "K", &o.mbEq), sApp::kGroupEtc, sApp::kItemSwitch), nullptr);
  EXPECT_EQ(mApp->addItem(testBind(&o, "K", &o.mbEq), sApp::kGroupEtc, sApp::kItemSwitch), nullptr);
}

TEST_F(AppFixture, ToolPageHoldsPauseSkipTheSettingsAndExit) {
  makeApp();
  ItemOwner o;
  mApp->addChoiceItem(testBind(&o, "TextureFilter", &o.mFilter), sApp::kGroupGraphics, kTestFilterChoices);
  mApp->addRangeItem(testBind(&o, "SeVoiceNum", &o.mVoices), sApp::kGroupSounds, sApp::kItemInt, 16, 128);
  ZePropertyList list;
  mMain->createToolPage(&list);
  struct Row { u16 mType; const char* mName; } rows[] = {
      {ZeProperty::kBool, "mPause"},         {ZeProperty::kEvent, "Skip"},
      {ZeProperty::kPageBegin, "Config"},    {ZeProperty::kPageBegin, "GRAPHICS"},
      {ZeProperty::kPageBegin, "TextureFilter"}, {ZeProperty::kCString, "Value"},
      {ZeProperty::kEvent32, "TRILINEAR"},   {ZeProperty::kEvent32, "ANISOTROPIC4X"},
      {ZeProperty::kEvent32, "ANISOTROPIC8X"}, {ZeProperty::kEvent32, "ANISOTROPIC16X"},
      {ZeProperty::kPageEnd, ""},            {ZeProperty::kPageEnd, ""},
      {ZeProperty::kPageBegin, "SOUNDS"},    {ZeProperty::kS32, "SeVoiceNum"},
      {ZeProperty::kPageEnd, ""},            {ZeProperty::kPageEnd, ""},
      {ZeProperty::kPageBegin, "Exit"},      {ZeProperty::kEvent, "Exit"},
      {ZeProperty::kPageEnd, ""},
  };
  // The checks below use fixed positions, so the test stops here if the number of rows differs.
  // The tool page shows just the sections that hold items, GRAPHICS and SOUNDS.
  ASSERT_EQ(list.count(), sizeof(rows) / sizeof(rows[0]));
  for (u32 i = 0; i < list.count(); ++i) {
    EXPECT_EQ(list.getAt(i)->mType, rows[i].mType) << i;
    EXPECT_STREQ(list.getAt(i)->mpName, rows[i].mName) << i;
  }
  // A choice button sets its value; the read-only text follows it.
  list.getAt(8)->invokeEvent();
  EXPECT_EQ(o.mFilter, 3);
  EXPECT_STREQ(list.getAt(5)->getString(), "ANISOTROPIC8X");
  // The integer item keeps its range through the property.
  list.getAt(13)->setU32(500);
  EXPECT_EQ(o.mVoices, 128);
  list.getAt(13)->setU32(32);
  EXPECT_EQ(o.mVoices, 32);
  // "Skip" lets exactly one paused frame run; "Exit" asks the loop to end.
  mMain->setPause(true);
  list.getAt(1)->invokeEvent();
  EXPECT_FALSE(mMain->isPaused());
  // Position 17 is the button inside the "Exit" page, whose beginning at 16 has the same name.
  list.getAt(17)->invokeEvent();
  EXPECT_TRUE(mMain->isExitRequested());
}

TEST_F(AppFixture, PropertiesGroupItemsBySectionThenTheWindow) {
  makeApp();
  ItemOwner o;
  // Groups are bits that can be combined, so this one item is listed under both SOUNDS and GAME.
  mApp->addItem(testBind(&o, "CategoryEQ", &o.mbEq), sApp::kGroupSounds | sApp::kGroupGame, sApp::kItemSwitch);
  ZePropertyList list;
  mApp->registerProperties(&list);
  // Page, 8 sections of a group and its end, the item in two of them, the
  // "Windows" group of four and its end, the page's end.
  ASSERT_EQ(list.count(), 1u + 8 * 2 + 2 + 6 + 1);
  EXPECT_EQ(list.getAt(0)->mType, ZeProperty::kPageBegin);
  // All eight sections are listed here, also the empty ones. GAME is the first and the item
  // follows it at position 2.
  EXPECT_STREQ(list.getAt(1)->mpName, "GAME");
  EXPECT_STREQ(list.getAt(2)->mpName, "CategoryEQ");
  EXPECT_EQ(list.getAt(2)->mAttribute, 0x82);
  // Writing through the property changes the bound variable itself.
  list.getAt(2)->setU8(0);
  EXPECT_FALSE(o.mbEq);
  const ZeProperty* size = list.findByName("mWindowSize");
  ASSERT_NE(size, nullptr);
  EXPECT_EQ(size->mType, ZeProperty::kSize);
  EXPECT_EQ(size->mAttribute, 3);
  // The size starts at zero, so the width can match only if get has filled it in.
  sApp::Size read = {};
  ASSERT_TRUE(size->get(&read));
  EXPECT_EQ(read.mWidth, mApp->mWindowSize.mWidth);
  EXPECT_EQ(list.findByName("mLanguage")->mAttribute, 2);
}

TEST(AppReserve, AddressSpaceIsReservedOnlyOnRequest) {
  // A request of 0 reserves nothing and leaves a null region.
  sApp none(0);
  EXPECT_EQ(none.getReservedSize(), 0u);
  EXPECT_EQ(none.getReservedRegion(), nullptr);
}

TEST(AppReserve, RequestIsRoundedTo64KB) {
  sApp app(100000);
  // 100000 bytes need more than one block of 65536, so two are reserved: 131072.
  EXPECT_EQ(app.getReservedSize(), 131072u);
  EXPECT_NE(app.getReservedRegion(), nullptr);
}

}  // namespace
