// The program's life as its entry runs it (the settings location, the
// application object with its window and main system, the message loop, the
// teardown) on the demo tree, headless and on the test's clock, stopped by
// SIGTERM at seeded moments: before the application object exists, while
// the main system makes its systems, during the boot's frames and loading
// (raised on the frame thread, or on another thread that reads the clock),
// twice as a supervisor sends it (the process, then its group), and during
// the teardown after a close. Each life ends with the loop's code 0, the loop
// left at the first event read after the stop, the stop's grace started once
// and never run out, and config.ini written with every section.
#include <gtest/gtest.h>

#include <atomic>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "core/app/ZeRegistry.h"
#include "core/app/sApp.h"
#include "game/flow/system/cNoxMainState.h"
#include "game/flow/system/sNoxMain.h"
#include "tests/app/SharedProgram.h"
#include "platform/online/LocalOnline.h"
#include "platform/os/Clock.h"
#include "platform/window/Window.h"

namespace {

namespace fs = std::filesystem;

constexpr u64 kNsPerSecond = os::kClockFrequency;
// A life that has not stopped by then has missed its stop (some 25 s of play).
constexpr u32 kFrameLimit = 1500;

enum class Moment {
  kBeforeTheApplication,  // main's first lines: no window, no main system yet
  kWhileSystemsAreMade,   // the n-th system the main system makes
  kBootFrame,             // the frame thread reads the clock past a time
  kBootOtherThread,       // another thread (the sound's) reads or sleeps past it
  kTwiceAsASupervisor,    // at a time, then again a little later
  kDuringTheTeardown,     // the n-th system taken down, after a close
};

struct StopCase {
  const char* mName;
  Moment mMoment;
  u32 mSeed;
};

// The stop signals' time and grace timer: the test's clock, and a grace
// that is only noted (a real one would end the test's process).
std::atomic<u64> gStopNow{0};
std::atomic<u32> gGraceStarts{0}, gGraceSeconds{0};
const platform::window::StopTiming kStopTiming{[] { return gStopNow.load(); },
                                               [](unsigned seconds) {
                                                 gGraceSeconds = seconds;
                                                 if (seconds) ++gGraceStarts;
                                               }};

class ProgramStop : public ::testing::TestWithParam<StopCase>, public os::Clock {
protected:
  void SetUp() override {
    const StopCase& c = GetParam();
    // The moment, drawn from the case's seed: each value its own draw.
    std::mt19937 random(c.mSeed);
    const u32 system = std::uniform_int_distribution<u32>(1, 40)(random);
    const u64 at = std::uniform_int_distribution<u64>(0, 3 * kNsPerSecond)(random);
    const u64 gap = std::uniform_int_distribution<u64>(1000000, kNsPerSecond)(random);
    const u32 closeFrame = std::uniform_int_distribution<u32>(1, 60)(random);
    mSystem = system;
    mAt = at;
    mGap = gap;
    mCloseFrame = closeFrame;
    std::cout << c.mName << ": seed " << c.mSeed << ", system " << mSystem << ", at " << mAt << " ns, gap " << mGap
              << " ns, close at frame " << mCloseFrame << "\n";

    std::string pattern = (fs::temp_directory_path() / "gw_stop_XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    mFolder = pattern;
    fs::create_directories(mFolder / "home");
    fs::create_directories(mFolder / "run");
    fs::permissions(mFolder / "run", fs::perms::owner_all, fs::perm_options::replace);
    mConfig = mFolder / "home" / "Documents" / "ORVANE" / "GREYWARD 5" / "config.ini";
    fs::create_directories(mConfig.parent_path());
    // Two job participants, as every test's program runs; the program
    // writes every other section and key itself.
    std::ofstream(mConfig) << "[CPU]\nJobThread=2\n";
    for (const char* name : {"HOME", "XDG_RUNTIME_DIR", "XDG_DOCUMENTS_DIR"})
      if (const char* value = std::getenv(name)) mSavedEnv.emplace_back(name, value);
    setenv("HOME", (mFolder / "home").c_str(), 1);
    setenv("XDG_RUNTIME_DIR", (mFolder / "run").c_str(), 1);
    unsetenv("XDG_DOCUMENTS_DIR");
    mCwd = fs::current_path();
    fs::current_path(GW_DEMO_TREE);
    mSavedSettings = ZeRegistry::get().getPath();

    // The flow cases' shared program ends first: this life makes its own
    // application shell and main system.
    apptest::SharedProgram::standAside();
    mClock.keepTimeOnThisThread();
    mClock.setStepPerRead(10000);
    mKeeper = std::this_thread::get_id();
    os::setClock(this);
    platform::window::setStopTiming(&kStopTiming);
    gGraceStarts = 0;
    gGraceSeconds = 0;
    sNoxMain::setLifeTraceHook(&ProgramStop::onLife, this);
  }

  void TearDown() override {
    sNoxMain::setLifeTraceHook(nullptr, nullptr);
    os::setClock(nullptr);
    platform::window::resetStopRequest();
    platform::window::setStopTiming(nullptr);
    for (int signal : {SIGINT, SIGTERM, SIGALRM}) std::signal(signal, SIG_DFL);
    fs::current_path(mCwd);
    // The settings file the case found (the program's location names it as
    // a documents subfolder; the same file by its whole path).
    ZeRegistry::get().setLocation(ZeRegistry::kKindPath, mSavedSettings.c_str());
    unsetenv("XDG_DOCUMENTS_DIR");
    for (const auto& [name, value] : mSavedEnv) setenv(name.c_str(), value.c_str(), 1);
    std::error_code ec;
    fs::remove_all(mFolder, ec);
  }

  // The entry's steps, as app/main.cpp takes them, with the stop signals
  // installed first. The loop's code, 1 when the application is not made.
  s32 live() {
    platform::window::installStopSignals();
    if (GetParam().mMoment == Moment::kBeforeTheApplication) raiseStop();
    ZeRegistry::get().setLocation(ZeRegistry::kKindDocuments, "\\ORVANE\\GREYWARD 5");
    online::startLocalService();
    sApp* app = new sApp(0);
    s32 code = 1;
    if (app->create(sApp::kTitle, sApp::kClassName, &sNoxMain::DTI)) code = app->run();
    mbLoopEnded = true;
    delete app;
    return code;
  }

  // ---- os::Clock: the test's time, and the moments read from it.
  u64 now() override {
    const u64 t = mClock.now();
    gStopNow = t;
    watch(t, std::this_thread::get_id() == mKeeper);
    return t;
  }
  void sleep(u32 ms) override {
    mClock.sleep(ms);
    watch(mClock.now(), std::this_thread::get_id() == mKeeper);
  }

  void watch(u64 t, bool frameThread) {
    const Moment moment = GetParam().mMoment;
    const bool timed = moment == Moment::kBootFrame || moment == Moment::kTwiceAsASupervisor ||
                       moment == Moment::kBootOtherThread;
    if (timed && t >= mAt && frameThread == (moment != Moment::kBootOtherThread)) raiseStop();
    if (!frameThread || mbLoopEnded) return;
    // The frame thread's own watch: the frame count, the close of the
    // teardown case and the stop that is not taken.
    const cNoxMainState* state = cNoxMainState::get();
    sMain* main = sMain::get();
    if (!state || !main) return;
    const u32 frames = state->mFrameCount;
    if (moment == Moment::kDuringTheTeardown && frames >= mCloseFrame && !main->isExitRequested()) main->requestExit();
    if (mbRaised && mFrameAtStop < 0) mFrameAtStop = s32(frames);
    const bool late = mFrameAtStop >= 0 && frames > u32(mFrameAtStop) + 1;
    if ((late || frames > kFrameLimit) && !main->isExitRequested()) {
      mbForcedEnd = true;
      main->requestExit();
    }
    mFramesSeen = frames;
  }

  static void onLife(void* user, const char* step, const char*) {
    auto* self = static_cast<ProgramStop*>(user);
    const Moment moment = self->GetParam().mMoment;
    const bool create = std::string(step) == "create";
    u32& count = create ? self->mCreated : self->mDestroyed;
    ++count;
    if (count != self->mSystem) return;
    if ((create && moment == Moment::kWhileSystemsAreMade) || (!create && moment == Moment::kDuringTheTeardown))
      self->raiseStop();
  }

  // Once, on the calling thread (the handler runs there).
  void raiseStop() {
    if (mbRaised.exchange(true)) return;
    mbRaisedOnFrameThread = std::this_thread::get_id() == mKeeper;
    const u64 first = gStopNow.load();
    std::raise(SIGTERM);
    if (GetParam().mMoment != Moment::kTwiceAsASupervisor) return;
    gStopNow = first + mGap;
    std::raise(SIGTERM);
  }

  std::string config() const {
    std::ifstream in(mConfig);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }

  os::ManualClock mClock;
  std::thread::id mKeeper;
  u32 mSystem = 0, mCloseFrame = 0;
  u64 mAt = 0, mGap = 0;
  u32 mCreated = 0, mDestroyed = 0;
  std::atomic<bool> mbRaised{false}, mbLoopEnded{false}, mbRaisedOnFrameThread{false};
  bool mbForcedEnd = false;
  s32 mFrameAtStop = -1;
  u32 mFramesSeen = 0;
  fs::path mFolder, mCwd, mConfig;
  std::string mSavedSettings;
  std::vector<std::pair<std::string, std::string>> mSavedEnv;
};

TEST_P(ProgramStop, EndsWithCodeZeroAtTheNextEventReadWithItsSettingsWritten) {
  const s32 code = live();
  ASSERT_TRUE(mbRaised) << "the moment never came (" << mCreated << " systems made, " << mDestroyed
                        << " taken down, " << mFramesSeen << " frames)";
  EXPECT_EQ(code, 0);
  if (GetParam().mMoment == Moment::kBootOtherThread) {
    EXPECT_FALSE(mbRaisedOnFrameThread) << "the stop came on the frame thread";
  }
  EXPECT_FALSE(mbForcedEnd) << "the loop went on after the stop: " << mFramesSeen << " frames, the stop at frame "
                            << mFrameAtStop;
  if (GetParam().mMoment == Moment::kBeforeTheApplication || GetParam().mMoment == Moment::kWhileSystemsAreMade) {
    EXPECT_EQ(mFramesSeen, 0u) << "frames ran after a stop asked for during the start";
  }
  // One request, one grace, which never ran out (the test's timer only
  // notes it: a real one would have ended this process).
  EXPECT_EQ(gGraceStarts.load(), 1u);
  EXPECT_EQ(gGraceSeconds.load(), platform::window::kStopGraceSeconds);
  const std::string text = config();
  for (const char* section : {"[GAME]", "[GRAPHICS]", "[DISPLAY]", "[SOUNDS]", "[CPU]", "[JOYPAD]"})
    EXPECT_NE(text.find(section), std::string::npos) << section << " is not written:\n" << text;
  EXPECT_NE(text.find("JobThread=2"), std::string::npos) << text;
}

const StopCase kStopCases[] = {
    {"BeforeTheApplication", Moment::kBeforeTheApplication, 1},
    {"WhileSystemsAreMade", Moment::kWhileSystemsAreMade, 20260103},
    {"BootFrame", Moment::kBootFrame, 7},
    {"BootOtherThread", Moment::kBootOtherThread, 4021},
    {"TwiceAsASupervisor", Moment::kTwiceAsASupervisor, 99},
    {"DuringTheTeardown", Moment::kDuringTheTeardown, 31337},
};
INSTANTIATE_TEST_SUITE_P(Moments, ProgramStop, ::testing::ValuesIn(kStopCases),
                         [](const ::testing::TestParamInfo<StopCase>& info) { return info.param.mName; });

}  // namespace
