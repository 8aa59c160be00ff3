// The benchmark system on an injected clock, test areas and the scripted
// automation backend: the list, the run states, the measured rate, failed
// starts, the command line and whole driver sessions.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "core/app/ZeRegistry.h"
#include "core/app/sApp.h"
#include "core/app/sBenchmark.h"
#include "core/app/sMain.h"
#include "core/object/ZePropertyList.h"
#include "core/unit/cArea.h"
#include "core/unit/sArea.h"
#include "platform/os/Automation.h"
#include "platform/os/Clock.h"
#include "tests/core/app/AppTestSupport.h"

// Stage A needs three frames to load; stage B is named by its area-tree node.
class tbBenchStageA : public cArea {
  ZE_DTI_DECLARE(tbBenchStageA)
public:
  // The count rises on each call, so two calls answer false and the third, with every later one,
  // answers true. This gives the area wait of a run real frames to sit through.
  bool load() override { return ++mLoadFrames >= 3; }
  u32 mLoadFrames = 0;
};
class tbBenchStageB : public cArea {
  ZE_DTI_DECLARE(tbBenchStageB)
public:
  const char* getName() override { return "Stage B"; }
};
// An area whose host is no area: the area system never runs it.
class tbBenchStray : public cArea {
  ZE_DTI_DECLARE(tbBenchStray)
public:
  ZeDTI* getHostArea() override { return &sBenchmark::DTI; }
};
class tbBenchMain : public sMain {
  ZE_DTI_DECLARE(tbBenchMain)
};
ZE_DTI_DEFINE(tbBenchStageA, cArea, 0, 0)
ZE_DTI_DEFINE(tbBenchStageB, cArea, 0, 0)
ZE_DTI_DEFINE(tbBenchStray, cArea, 0, 0)
ZE_DTI_DEFINE(tbBenchMain, sMain, 0, 0)

namespace {

// The first read after the test moves time gives that time exactly; further
// reads in the same frame cost a microsecond, so the frame clock's waits end.
class FrameClock final : public os::Clock {
public:
  // Reads are not free of side effects: after the first one, each adds 1000 ns. A loop that polls
  // until a deadline therefore finishes even though no test code moves time meanwhile.
  u64 now() override {
    if (!mbFresh) mNow += 1000;
    mbFresh = false;
    return mNow;
  }
  // Milliseconds become nanoseconds in 64 bits, since 5000 ms is already 5,000,000,000 ns and
  // would overflow u32. The fresh mark stays as it was, so a read after a sleep usually lands a
  // microsecond past it.
  void sleep(u32 ms) override { mNow += u64(ms) * 1000000u; }
  void advance(u64 ns) {
    mNow += ns;
    // Marks the next read as free, so the step a frame sees is not lengthened by the reads of the
    // frame before once the caller has moved time.
    mbFresh = true;
  }
  u64 mNow = 1000000000u;
  bool mbFresh = true;
};

constexpr u64 kNsPerSecond = 1000000000u;
constexpr u32 kFrameLimit = 20000;
// Holds the whole reply, newline included, because it is compared with the complete reply text and
// not with one split line.
constexpr const char kJumpFailedLine[] = "signal 1 0x21 Benchmark jump failed.\n";

std::vector<std::string> splitLines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// Owns the game systems as raw pointers that TearDown deletes, and collects what the scripted
// driver answers in mReplies. A test picks makeBenchmark for a system it starts by hand or
// makeDrivenBenchmark for one that obeys a script, then steps it with frame or runFrames.
class BenchmarkFixture : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_FALSE(mFolder.path().empty());
    mMain = new tbBenchMain;
    // The injected clock has to be in place before the first move, or that move would take its
    // time from another source.
    mMain->setClock(&mClock);
    // Game time counts in units of 1/30 second: at 60 frames a second each frame adds 0.5. The
    // expected frame counts in the tests all follow from this value.
    mMain->mFps = 30.0f;
    mMain->mMaxFps = 30.0f;
    mMain->setFrameWait(true);
    // Takes the first clock reading, so the first frame of a test has an earlier time to be
    // measured against.
    mMain->move();
    mAreas = new sArea;
    // The lambda captures nothing, so it can be passed as a plain function pointer; the string to
    // append to travels through the user argument.
    mScript.setOutput([](const char* line, void* user) { static_cast<std::string*>(user)->append(line); },
                      &mReplies);
  }
  void TearDown() override {
    // Systems go in reverse of the order they are normally made. Those a test never created are
    // still null, and deleting null does nothing.
    delete mBench;
    delete mAreas;
    delete mApp;
    delete mMain;
    mScript.close();
    // The command line is static and outlives the fixture. Left set, it would start a driver in
    // the next test that constructs an sBenchmark.
    sBenchmark::setCommandLine("");
  }
  std::string writeScript(const std::string& text) {
    const std::string path = (mFolder.path() / "driver.txt").string();
    // The stream is a temporary that closes at the end of this statement, so the text is on disk
    // before the path is handed to a reader. Binary mode keeps the line ends as written.
    std::ofstream(path, std::ios::binary) << text;
    return path;
  }
  // A benchmark system without the driver, reporting to an open session.
  void makeBenchmark() {
    ASSERT_TRUE(mScript.init(writeScript("").c_str(), nullptr));
    mBench = new sBenchmark;
  }
  // A benchmark system that the driver started with this script.
  void makeDrivenBenchmark(const std::string& script) {
    const std::string path = writeScript(script);
    const char* argv[] = {"greyward5", "-openautomate", path.c_str()};
    // Must come before the construction below, because the sBenchmark constructor reads the
    // command line to decide whether to start the driver.
    sBenchmark::setCommandLine(3, argv);
    mBench = new sBenchmark;
  }
  // One frame of the game's order: timing, benchmark, then areas.
  void frame(u64 ns) {
    // The clock moves first, so the timing step measures exactly ns. Areas move last, so an area
    // requested by the benchmark gets its first load step in the same frame.
    mClock.advance(ns);
    mMain->move();
    mBench->move();
    mAreas->move();
  }
  // Frames until the system waits for commands or idles; the state at the
  // start of each frame.
  std::vector<u32> runFrames(u64 ns) {
    std::vector<u32> states;
    // The body runs at least once because a driven system begins in the command state, which
    // already meets the stop condition. The size check ends a run that never settles instead of
    // hanging the test.
    do {
      states.push_back(mBench->getState());
      frame(ns);
    } while (mBench->getState() > sBenchmark::kStateIdle && states.size() < kFrameLimit);
    return states;
  }
  u32 countReplies(const char* prefix) {
    u32 n = 0;
    // rfind with position 0 can match only at the start of the line, and the comparison adds 1 or
    // 0. A prefix such as "frame " keeps its blank so that it matches the whole word.
    for (const std::string& line : splitLines(mReplies)) n += line.rfind(prefix, 0) == 0;
    return n;
  }
  // The replies without the per-frame lines.
  std::vector<std::string> repliesWithoutFrames() {
    std::vector<std::string> lines;
    for (const std::string& line : splitLines(mReplies))
      if (line.rfind("frame ", 0) != 0) lines.push_back(line);
    return lines;
  }

  SinkCapture mSink;  // the area tree reports its stray test area
  TempFolder mFolder;
  FrameClock mClock;
  tbBenchMain* mMain = nullptr;
  sArea* mAreas = nullptr;
  sApp* mApp = nullptr;
  sBenchmark* mBench = nullptr;
  os::ScriptedAutomation mScript;
  // Declared after mScript, so it is destroyed before the automation object it refers to.
  os::ScopedAutomation mScope{mScript};
  std::string mReplies;
};

TEST_F(BenchmarkFixture, ListNamesEntriesAndRefusesThe257th) {
  makeBenchmark();
  // mIndex is the expected return value: the slot given to the entry, or -1 when it is refused.
  struct Case {
    ZeDTI* mpClass;
    const char* mpName;
    s32 mIndex;
    const char* mpExpected;
  } cases[] = {
      {&tbBenchStageA::DTI, "Stage A", 0, "Stage A"},      // the given name
      {&tbBenchStageB::DTI, nullptr, 1, "Stage B"},        // the area-tree name
      {&tbBenchStageA::DTI, nullptr, 2, "tbBenchStageA"},  // no display name: the class name
      {&sBenchmark::DTI, nullptr, 3, "sBenchmark"},        // not an area: the class name
      {nullptr, "none", -1, nullptr},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(mBench->addBenchmark(c.mpClass, 60, c.mpName), c.mIndex) << c.mIndex;
    // Guards the cast in the lookup: the refused entry has index -1 and no name to compare.
    if (c.mpExpected) {
      EXPECT_STREQ(mBench->getInfo(u32(c.mIndex))->getName(), c.mpExpected);
    }
  }
  // The given text is copied.
  std::string name = "Changing";
  mBench->addBenchmark(&tbBenchStageA::DTI, 60, name.c_str());
  name = "Changed";
  // Index 4 also shows that the refused null class took no slot, since four entries went in before
  // this one.
  EXPECT_STREQ(mBench->getInfo(4)->getName(), "Changing");
  while (mBench->getBenchmarkNum() < sBenchmark::kBenchmarkMax) mBench->addBenchmark(&tbBenchStageA::DTI, 60);
  EXPECT_EQ(mBench->addBenchmark(&tbBenchStageA::DTI, 60, "257th"), -1);
  EXPECT_EQ(mBench->getBenchmarkNum(), 256u);
  EXPECT_EQ(mBench->getInfo(256), nullptr);
  EXPECT_EQ(mBench->getCurrentInfo(), nullptr) << "idle";
}

// A run goes start → wait for the area → 21 paused frames → measure → finish,
// measuring with the frame wait off and the cap lifted, and restores both.
TEST_F(BenchmarkFixture, RunSettlesPausedThenMeasuresUncappedAndRestoresTheClock) {
  makeBenchmark();
  mBench->addBenchmark(&tbBenchStageA::DTI, 600, "Stage A");
  mBench->runBenchmark(0);
  EXPECT_EQ(mBench->getCurrentInfo(), mBench->getInfo(0));
  // Integer division cuts 16,666,666.67 ns down to 16,666,666, and 1200 such frames would total
  // just under 20 seconds. One nanosecond more puts the total just over, so the measurement ends
  // on frame 1200 and not one later.
  const u64 frameNs = kNsPerSecond / 60 + 1;
  u32 settleFrames = 0, pausedAfterSettle = 0, measureFrames = 0;
  u32 firstMeasureAt = 0;
  std::vector<u32> states;
  while (states.size() < kFrameLimit) {
    // The state is read before the move, so every count below belongs to the state in which the
    // step began, even when the step changes it.
    const u32 state = mBench->getState();
    states.push_back(state);
    if (state == sBenchmark::kStateFinish) {
      // Odd values are planted just before the finishing step, so the checks after the loop can
      // tell a real reset from values that happened to be right.
      mMain->mDelayFrame = 7.0f;  // the finish restarts the pacing
      mMain->mDeltaTime = 3.0f;
    }
    mBench->move();
    if (state == sBenchmark::kStateSettle) {
      ++settleFrames;
      pausedAfterSettle += mMain->mPause;
    }
    if (state == sBenchmark::kStateSettle || state == sBenchmark::kStateMeasure) {
      EXPECT_FALSE(mMain->mFrameWait);
      EXPECT_EQ(mMain->mMaxFps, 10000.0f);
    }
    // The current state is already in the list, so this is a position counted from one. The entry
    // before the first measuring frame is therefore at firstMeasureAt - 2.
    if (state == sBenchmark::kStateMeasure && measureFrames++ == 0) firstMeasureAt = u32(states.size());
    // Leaves before the areas and the timing step run again, so the checks on mDelayFrame and
    // mDeltaTime see what the finishing step left behind.
    if (mBench->getState() == sBenchmark::kStateIdle) break;
    mAreas->move();
    mClock.advance(frameNs);
    mMain->move();
  }
  ASSERT_EQ(states.back(), u32(sBenchmark::kStateFinish));
  EXPECT_EQ(states[0], u32(sBenchmark::kStateStart));
  EXPECT_EQ(states[1], u32(sBenchmark::kStateWaitArea));
  EXPECT_EQ(settleFrames, 21u);
  EXPECT_EQ(pausedAfterSettle, 20u) << "the 21st settling frame lifts the pause";
  EXPECT_FALSE(mMain->mPause);
  EXPECT_EQ(states[firstMeasureAt - 2], u32(sBenchmark::kStateSettle));
  // 600 frames of game time at 30 a second, run at 60 a second: 20 seconds.
  EXPECT_EQ(measureFrames, 1200u);
  EXPECT_FLOAT_EQ(mBench->getInfo(0)->mAvgFPS, 60.0f);
  EXPECT_FLOAT_EQ(mBench->mFrameTime, 600.0f);
  EXPECT_TRUE(mMain->mFrameWait);
  EXPECT_EQ(mMain->mMaxFps, 30.0f);
  EXPECT_EQ(mMain->mDelayFrame, 0.0f);
  EXPECT_EQ(mMain->mDeltaTime, 1.0f);
  EXPECT_EQ(mBench->getState(), u32(sBenchmark::kStateIdle));
  EXPECT_EQ(countReplies("start"), 1u);
  EXPECT_EQ(countReplies("frame "), 1200u);
  const std::vector<std::string> lines = splitLines(mReplies);
  EXPECT_EQ(lines[1], "frame 0");
  EXPECT_EQ(lines[1200], "frame 599.5");
  EXPECT_EQ(repliesWithoutFrames(), (std::vector<std::string>{"start", "result AvgFPS float 60", "end"}));
}

TEST_F(BenchmarkFixture, MeasuresTheRateOverGameTimeAndKeepsThePreviousResult) {
  makeBenchmark();
  mBench->addBenchmark(&tbBenchStageB::DTI, 600);
  // The length is fixed in game time, 600 / 30 = 20 seconds, so the number of measured frames
  // scales with the rate: 20 × 60 = 1200, 20 × 30 = 600, 20 × 20 = 400.
  struct Case {
    u64 mRate;  // frames a second of the steady run
    u32 mMeasured;
  } cases[] = {{60, 1200}, {30, 600}, {20, 400}};
  f32 previous = 0.0f;
  for (const Case& c : cases) {
    // Replies pile up over runs, so they are cleared to let each case count its own.
    mReplies.clear();
    mBench->runBenchmark(0);
    runFrames(kNsPerSecond / c.mRate + 1);
    EXPECT_EQ(countReplies("frame "), c.mMeasured) << c.mRate;
    EXPECT_FLOAT_EQ(mBench->getInfo(0)->mAvgFPS, f32(c.mRate));
    // Exact comparison holds because previous is copied from mAvgFPS itself. The sequence is 0,
    // then the first result, then the second.
    EXPECT_EQ(mBench->getInfo(0)->mPrevAvgFPS, previous);
    EXPECT_EQ(countReplies(("result AvgFPS float " + std::to_string(c.mRate)).c_str()), 1u);
    previous = mBench->getInfo(0)->mAvgFPS;
  }
}

TEST_F(BenchmarkFixture, RunAllRunsEveryEntryInOrder) {
  makeBenchmark();
  mBench->addBenchmark(&tbBenchStageA::DTI, 30);
  mBench->addBenchmark(&tbBenchStageB::DTI, 60);
  mBench->runBenchmark(-1);
  EXPECT_TRUE(mBench->mBenchmarkAll);
  // runFrames stops at the first idle state, so a single call covering both entries shows that the
  // system goes from one to the next without idling between them.
  runFrames(kNsPerSecond / 30 + 1);
  EXPECT_EQ(mBench->getState(), u32(sBenchmark::kStateIdle));
  EXPECT_EQ(repliesWithoutFrames(), (std::vector<std::string>{"start", "result AvgFPS float 30", "end",
                                                              "start", "result AvgFPS float 30", "end"}));
  EXPECT_EQ(countReplies("frame "), 30u + 60u);
  // The area of the last entry is still in slot 0 after the run: going idle does not remove it.
  EXPECT_EQ(mAreas->getArea(0)->getDTI(), &tbBenchStageB::DTI);
}

TEST_F(BenchmarkFixture, FailedStartSignalsTheDriverAndGoesIdle) {
  makeBenchmark();
  mBench->addBenchmark(&tbBenchStageA::DTI, 60);
  mBench->addBenchmark(&sBenchmark::DTI, 60);
  mBench->addBenchmark(&tbBenchStray::DTI, 60);
  struct Case {
    const char* mpWhat;
    s32 mIndex;
    bool mbAreaSystem;
  } cases[] = {
      {"not an area", 1, true},
      {"an area the tree refused", 2, true},
      {"an index past the list", 3, true},
      {"no area system", 0, false},
  };
  for (const Case& c : cases) {
    mReplies.clear();
    // Index 0 is a valid stage, so the missing area system is the sole cause of this failure.
    if (!c.mbAreaSystem) {
      delete mAreas;
      mAreas = nullptr;
    }
    mBench->runBenchmark(c.mIndex);
    // One step is enough, because the failure is found in the start state. The exact reply check
    // then shows that no "start" line was sent before the signal.
    mBench->move();
    EXPECT_EQ(mBench->getState(), u32(sBenchmark::kStateIdle)) << c.mpWhat;
    EXPECT_EQ(mReplies, kJumpFailedLine) << c.mpWhat;
    if (!c.mbAreaSystem) mAreas = new sArea;
  }
}

TEST(BenchmarkCommandLine, FindsTheAutomationString) {
  struct Case {
    const char* mpLine;
    bool mFound;
    const char* mpText;
  } cases[] = {
      {"greyward5.exe -openautomate \"abc\"", true, "abc"},
      {"greyward5.exe -openautomate   abc", true, "abc"},
      {"greyward5.exe -openautomate \"a b\" \"-x\"", true, "a b"},
      {"greyward5.exe -openautomate", true, ""},
      {"greyward5.exe -window", false, ""},
  };
  for (const Case& c : cases) {
    // The bare option expects an empty text, so this starting value proves that the function
    // clears the string and does not leave it alone. When the option is absent the text is not
    // checked.
    std::string text = "unchanged";
    EXPECT_EQ(sBenchmark::findAutomationString(c.mpLine, &text), c.mFound) << c.mpLine;
    if (c.mFound) {
      EXPECT_EQ(text, c.mpText) << c.mpLine;
    }
  }
  // The program entry's arguments: each one quoted, so a path with blanks stays whole.
  const char* argv[] = {"greyward5", "-openautomate", "/tmp/my driver.txt", "-x"};
  // The quoted text ends at its closing quote, so the "-x" that follows does not join the path.
  sBenchmark::setCommandLine(4, argv);
  std::string text;
  EXPECT_TRUE(sBenchmark::findAutomationString(sBenchmark::getCommandLine().c_str(), &text));
  EXPECT_EQ(text, "/tmp/my driver.txt");
  sBenchmark::setCommandLine("");
}

// Records the string a session is started with.
class InitRecorder final : public os::Automation {
public:
  // A default command is enough here: the tests using this class construct the system but never
  // step it, so no commands are fetched.
  CommandInfo getNextCommand() override { return CommandInfo{}; }
  bool getNextOption(OptionValue*) override { return false; }
  void addOption(const Option&) override {}
  void addOptionValue(const char*, const Value&) override {}
  void addBenchmark(const char*) override {}
  void startBenchmark() override {}
  void displayFrame(f32) override {}
  void addResultValue(const char*, const Value&) override {}
  void endBenchmark() override {}
  void sendSignal(u32, u32, const char*) override {}
  std::string mInitString;

protected:
  // Returning true reports a successful start, which lets the constructor go on to the command
  // state.
  bool open(const char* initString) override {
    mInitString = initString;
    return true;
  }
};

TEST(BenchmarkCommandLine, OptionStartsTheDriverWithTheQuotedText) {
  InitRecorder recorder;
  os::ScopedAutomation scope(recorder);
  sBenchmark::setCommandLine("greyward5.exe -openautomate \"abc\"");
  sBenchmark driven;
  EXPECT_EQ(recorder.mInitString, "abc");
  EXPECT_TRUE(driven.mOAEnable);
  EXPECT_EQ(driven.getState(), u32(sBenchmark::kStateCommand));
  // Checked while driven is the only instance; another one is constructed further down.
  EXPECT_EQ(sBenchmark::get(), &driven);
  sBenchmark::setCommandLine("");
  // Built with the recorder still installed, so the empty command line alone decides that no
  // driver starts.
  sBenchmark plain;
  EXPECT_FALSE(plain.mOAEnable);
  EXPECT_EQ(plain.getState(), u32(sBenchmark::kStateIdle));
}

TEST(BenchmarkCommandLineDeathTest, FailedInitEndsTheProgramWithTheString) {
  const std::string tooLong(1024, 'x');
  const struct {
    std::string mLine;
    const char* mpPattern;
  } cases[] = {
      {"greyward5 -openautomate \"/nonexistent/gw_absent_driver_script\"",
       "/nonexistent/gw_absent_driver_script"},
      {"greyward5 -openautomate \"" + tooLong + "\"", "xxxxxxxxxxxxxxxx"},
  };
  for (const auto& c : cases) {
    sBenchmark::setCommandLine(c.mLine.c_str());
    // The constructor runs in a child process, which must end with code 1 and print text matching
    // the pattern to stderr. The parent carries on, so its command line has to be cleared after
    // the loop.
    EXPECT_EXIT({ sBenchmark benchmark; }, ::testing::ExitedWithCode(1), c.mpPattern);
  }
  sBenchmark::setCommandLine("");
}

// Settings items of a driven session: two listed sections, a reported one, one neither.
struct SessionSettings {
  // Each default differs from the value a script sets, so a check on the field can tell an
  // accepted command from an ignored one.
  s32 mLod = 1;
  f32 mGamma = 1.0f;
  bool mVSync = true;
  s32 mMode = 7;  // matches no choice: listed, not reported
  s32 mThreads = 1;
  s32 mOther = 0;
};
// The entry with a null name ends the list; no count is passed along with it.
constexpr sApp::Choice kSessionLodChoices[] = {{"LOW", 0}, {"MIDDLE", 1}, {"HIGH", 2}, {nullptr, 0}};
constexpr sApp::Choice kSessionModeChoices[] = {{"A", 0}, {"B", 1}, {nullptr, 0}};

// Adds an sApp whose items are bound straight to the fields of mSettings, so a script's "set"
// shows up there. TearDown deletes mApp before the members go, so the bound fields outlive the
// items.
class BenchmarkSession : public BenchmarkFixture {
protected:
  void SetUp() override {
    BenchmarkFixture::SetUp();
    // Points the settings file into the temporary folder before sApp exists, which keeps the test
    // away from a real configuration.
    ZeRegistry::get().setLocation(ZeRegistry::kKindPath, (mFolder.path() / "config.ini").string().c_str());
    mApp = new sApp(0);
    mApp->addChoiceItem(sApp::bindField(&mSettings, "LOD", &mSettings.mLod), sApp::kGroupGraphics,
                        kSessionLodChoices);
    mApp->addRangeItem(sApp::bindField(&mSettings, "Gamma", &mSettings.mGamma), sApp::kGroupGraphics,
                       sApp::kItemFloat, 0.5f, 2.0f);
    mApp->addItem(sApp::bindField(&mSettings, "VSync", &mSettings.mVSync), sApp::kGroupDisplay,
                  sApp::kItemSwitch);
    mApp->addChoiceItem(sApp::bindField(&mSettings, "Mode", &mSettings.mMode), sApp::kGroupDisplay,
                        kSessionModeChoices);
    // The cpu group shows up in "report" but not in "options", while the etc group below appears
    // in neither. The expected reply list depends on this split.
    mApp->addRangeItem(sApp::bindField(&mSettings, "Threads", &mSettings.mThreads), sApp::kGroupCpu,
                       sApp::kItemInt, 1.0f, 4.0f);
    mApp->addRangeItem(sApp::bindField(&mSettings, "Other", &mSettings.mOther), sApp::kGroupEtc,
                       sApp::kItemInt, 0.0f, 9.0f);
  }
  void addStages() {
    mBench->addBenchmark(&tbBenchStageA::DTI, 30, "Stage A");
    mBench->addBenchmark(&tbBenchStageB::DTI, 60);
  }
  SessionSettings mSettings;
};

TEST_F(BenchmarkSession, ListsReportsSetsAndRunsTheNamedBenchmarkThenExitsAtTheScriptsEnd) {
  makeDrivenBenchmark(
      "options\n"
      "report\n"
      "set LOD enum HIGH\n"
      "set LOD enum high\n"  // choice texts match exactly
      "set lod enum LOW\n"   // so do keys
      "set LOD int 0\n"      // a choice takes no integer
      "set Gamma float 1.5\n"
      "set Gamma float 3\n"  // out of range
      "set VSync bool false\n"
      "set Threads int 9\n"  // out of range
      "set Threads int 2\n"
      "set Threads float 3\n"
      "set Nothing int 1\n"
      "command 7\n"
      "report\n"
      "benchmarks\n"
      "benchmark Stage B\n");
  ASSERT_TRUE(mBench->mOAEnable);
  // Entries can be added after the driver has started, because commands are fetched in move and
  // not in the constructor.
  addStages();
  // One step works through the commands up to the one that starts a run. After the run the system
  // returns to the command state, not to idle, so the loop stops there with the end of the script
  // still unread.
  runFrames(kNsPerSecond / 60 + 1);
  EXPECT_EQ(mBench->getState(), u32(sBenchmark::kStateCommand));
  EXPECT_TRUE(mBench->mOAEnable);
  EXPECT_EQ(mSettings.mLod, 2);
  // 1.5 lies within the 0.5 to 2 range and is taken; the later 3 is refused and not clamped, or
  // this would read 2.
  EXPECT_EQ(mSettings.mGamma, 1.5f);
  EXPECT_FALSE(mSettings.mVSync);
  EXPECT_EQ(mSettings.mThreads, 2);
  EXPECT_EQ(mBench->getInfo(0)->mAvgFPS, 0.0f) << "only the named entry ran";
  EXPECT_FLOAT_EQ(mBench->getInfo(1)->mAvgFPS, 60.0f);
  // Stage B lasts 60 units at 30 a second, which is 2 seconds, or 120 frames at 60 a second.
  EXPECT_EQ(countReplies("frame "), 120u);
  // Refused settings and the unknown command leave no line here, and the second report shows that
  // the session went on after them. Mode is listed with its choices but has no value line.
  EXPECT_EQ(repliesWithoutFrames(), (std::vector<std::string>{
                                        "option LOD enum LOW",    "option LOD enum MIDDLE",
                                        "option LOD enum HIGH",   "option Gamma float 0.5 2",
                                        "option VSync bool",      "option Mode enum A",
                                        "option Mode enum B",     "value LOD enum MIDDLE",
                                        "value Gamma float 1",    "value VSync bool true",
                                        "value Threads int 1",    "value LOD enum HIGH",
                                        "value Gamma float 1.5",  "value VSync bool false",
                                        "value Threads int 2",    "benchmark Stage A",
                                        "benchmark Stage B",      "start",
                                        "result AvgFPS float 60", "end",
                                    }));
  // The script is done: its end answers exit.
  frame(kNsPerSecond / 60);
  EXPECT_FALSE(mBench->mOAEnable);
  EXPECT_EQ(mBench->getState(), u32(sBenchmark::kStateIdle));
  EXPECT_TRUE(mMain->isExitRequested());
}

TEST_F(BenchmarkSession, AnUnknownNameRunsTheWholeList) {
  makeDrivenBenchmark("benchmark Stage C\n");
  addStages();
  // Both entries finish within this call, since the command state is reached again only after the
  // last one.
  runFrames(kNsPerSecond / 60 + 1);
  EXPECT_EQ(mBench->getState(), u32(sBenchmark::kStateCommand));
  EXPECT_EQ(repliesWithoutFrames(), (std::vector<std::string>{"start", "result AvgFPS float 60", "end",
                                                              "start", "result AvgFPS float 60", "end"}));
}

TEST_F(BenchmarkSession, ClosingTheWindowWhileIdleGoesBackToTheCommands) {
  makeDrivenBenchmark("run\nbenchmarks\n");
  addStages();
  // canClose does more than answer: while a driver is enabled it also sends an idle system back to
  // the command state, as the second call below shows.
  EXPECT_FALSE(mBench->canClose()) << "the command loop keeps the window";
  EXPECT_EQ(mBench->getState(), u32(sBenchmark::kStateCommand));
  frame(kNsPerSecond / 60);
  EXPECT_EQ(mBench->getState(), u32(sBenchmark::kStateIdle));  // "run": the program runs normally
  EXPECT_FALSE(mBench->canClose());
  EXPECT_EQ(mBench->getState(), u32(sBenchmark::kStateCommand));
  EXPECT_FALSE(mMain->isExitRequested());
  // Reads "benchmarks" and then the end of the script in one step, so both the list and the exit
  // request are there afterwards.
  frame(kNsPerSecond / 60);
  EXPECT_EQ(mReplies, "benchmark Stage A\nbenchmark Stage B\n");
  EXPECT_TRUE(mMain->isExitRequested());
  EXPECT_TRUE(mBench->canClose()) << "after exit the window closes";
}

TEST_F(BenchmarkSession, ToolPageRunsAllOrOneEntry) {
  makeBenchmark();
  {
    // With no entries the page stays empty: even the "All" item is left out.
    ZePropertyList empty;
    mBench->createToolPage(&empty);
    EXPECT_EQ(empty.count(), 0u);
  }
  addStages();
  ZePropertyList page;
  mBench->createToolPage(&page);
  ZeProperty* all = page.findByName("All");
  ZeProperty* second = page.findByName("Stage B");
  ASSERT_NE(all, nullptr);
  ASSERT_NE(second, nullptr);
  all->invokeEvent();
  // The event only arms the run. No frame is stepped in this test, so the state stays at start and
  // no area is requested.
  EXPECT_EQ(mBench->getState(), u32(sBenchmark::kStateStart));
  EXPECT_TRUE(mBench->mBenchmarkAll);
  EXPECT_EQ(mBench->getCurrentInfo(), mBench->getInfo(0));
  // A second event replaces the pending run and also drops the run-all flag the first one set.
  second->invokeEvent();
  EXPECT_FALSE(mBench->mBenchmarkAll);
  EXPECT_EQ(mBench->getCurrentInfo(), mBench->getInfo(1));

  ZePropertyList properties;
  mBench->registerProperties(&properties);
  ZeProperty* infos = properties.findByName("BenchmarkInfo");
  ASSERT_NE(infos, nullptr);
  // The property stands for the whole list and reports the number of entries in use, not the
  // capacity.
  EXPECT_EQ(infos->getCount(), 2u);
}

}  // namespace
