// The window layer's display queries under the headless video drivers (a
// desktop or a mode of no size is never handed on), the fatal box's text and
// the stop signals.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <csignal>
#include <cstdlib>
#include <optional>
#include <string>

#include "platform/window/Window.h"

TEST(WindowDisplay, HeadlessDriversTellASizeForTheDesktopAndEveryMode) {
  std::optional<std::string> previous;
  if (const char* driver = std::getenv("SDL_VIDEODRIVER")) previous = driver;
  for (const char* driver : {"offscreen", "dummy"}) {
    platform::window::shutdown();  // the next query starts video with this driver
    setenv("SDL_VIDEODRIVER", driver, 1);
    os::s32 width = 0, height = 0;
    platform::window::getScreenSize(&width, &height);
    EXPECT_GT(width, 0) << driver;
    EXPECT_GT(height, 0) << driver;
    platform::window::DisplayMode modes[16];
    const os::u32 n = platform::window::getDisplayModes(modes, 16);
    EXPECT_GE(n, 1u) << driver;
    for (os::u32 i = 0; i < n; ++i) {
      EXPECT_GT(modes[i].mWidth, 0) << driver;
      EXPECT_GT(modes[i].mHeight, 0) << driver;
    }
  }
  platform::window::shutdown();
  if (previous) setenv("SDL_VIDEODRIVER", previous->c_str(), 1);
  else unsetenv("SDL_VIDEODRIVER");
}

// The fatal box's text: lines broken at spaces, a word longer than a line
// after its last path separator that fits, else at the limit; no line of a
// start-up failure's message is longer than the limit.
TEST(WindowFatalText, WrapsAtSpacesThenAtPathSeparatorsThenAtTheLimit) {
  const struct {
    const char* text;
    os::u32 columns;
    const char* wrapped;
  } cases[] = {
      {"", 10, ""},
      {"fits as it is", 13, "fits as it is"},
      {"aaa bbb ccc", 7, "aaa bbb\nccc"},
      {"aaa  bbb", 3, "aaa\nbbb"},
      {"kept\nbreaks", 20, "kept\nbreaks"},
      {"x /a/bb/ccc/dddd", 6, "x\n/a/bb/\nccc/\ndddd"},
      {"x \\a\\bb", 4, "x\n\\a\\\nbb"},
      {"abcdefghij", 4, "abcd\nefgh\nij"},
      {"no limit", 0, "no limit"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(platform::window::wrapToColumns(c.text, c.columns), c.wrapped) << c.text << " / " << c.columns;

  const std::string line =
      "the system shader package \"/home/player/games/greyward/nativePC/system/shader10.arc\" cannot be loaded "
      "(rArchive: /home/player/games/greyward/nativePC/system/shader10.arc: not an archive of version 7)";
  const std::string wrapped = platform::window::wrapToColumns(line, 40);
  size_t start = 0, lines = 0;
  while (start <= wrapped.size()) {
    const size_t end = std::min(wrapped.find('\n', start), wrapped.size());
    EXPECT_LE(end - start, 40u) << wrapped.substr(start, end - start);
    ++lines;
    start = end + 1;
  }
  EXPECT_GE(lines, line.size() / 40);
  // Only spaces become line breaks or go: every other character is kept, in order.
  std::string kept, given;
  for (char ch : wrapped)
    if (ch != '\n' && ch != ' ') kept += ch;
  for (char ch : line)
    if (ch != ' ') given += ch;
  EXPECT_EQ(kept, given);
}

// The stop signals' time and grace timer in a test: the time is what the
// case sets, and a started grace is only noted.
std::atomic<os::u64> gStopNow{0};
std::atomic<unsigned> gGraceStarted{0}, gGraceSeconds{0};
const platform::window::StopTiming kTestStopTiming{
    [] { return gStopNow.load(); },
    [](unsigned seconds) {
      gGraceSeconds = seconds;
      if (seconds) ++gGraceStarted;
    }};
constexpr os::u64 kNsPerSecond = 1000000000ull;

// A stop signal is read once as a close and starts the grace once; the
// grace's timer running out (the alarm signal) ends the program at once with
// the forced exit's code and its line on the error output. Each case runs in
// a child of its own.
TEST(WindowStopDeathTest, AStopIsReadOnceAndTheGracesEndEndsTheProgram) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        platform::window::setStopTiming(&kTestStopTiming);
        platform::window::installStopSignals();
        std::raise(SIGINT);
        const bool first = platform::window::takeStopSignal();
        const bool second = platform::window::takeStopSignal();
        const bool grace = gGraceStarted == 1 && gGraceSeconds == platform::window::kStopGraceSeconds;
        std::exit(first && !second && grace ? 0 : 2);
      },
      ::testing::ExitedWithCode(0), "");
  EXPECT_EXIT(
      {
        platform::window::setStopTiming(&kTestStopTiming);
        platform::window::installStopSignals();
        std::raise(SIGTERM);
        std::raise(SIGALRM);  // the grace ran out
        std::exit(2);
      },
      ::testing::ExitedWithCode(platform::window::kStopForcedExitCode), "ending now");
}

// A second stop signal soon after the first (a supervisor signals the
// process and then its group: 15 ms apart on a busy machine) is the same
// request; one from kStopRepeatSeconds on ends the program at once.
TEST(WindowStopDeathTest, ARepeatedSignalIsTheSameRequestUntilTheRepeatTimeHasPassed) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  constexpr os::u64 kRepeat = platform::window::kStopRepeatSeconds * kNsPerSecond;
  const struct {
    os::u64 mGap;  // nanoseconds from the first signal to the second
    bool mbEndsNow;
  } cases[] = {{15000000, false}, {kRepeat - 1, false}, {kRepeat, true}, {30 * kNsPerSecond, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.mGap);
    const auto signalTwice = [](os::u64 gap, int second) {
      platform::window::setStopTiming(&kTestStopTiming);
      platform::window::installStopSignals();
      gStopNow = 5 * kNsPerSecond;
      std::raise(SIGTERM);
      gStopNow = 5 * kNsPerSecond + gap;
      std::raise(second);
      // The request stands once, and its grace was started once.
      const bool once = platform::window::takeStopSignal() && !platform::window::takeStopSignal();
      std::exit(once && gGraceStarted == 1 ? 0 : 2);
    };
    for (const int second : {SIGTERM, SIGINT}) {
      if (c.mbEndsNow)
        EXPECT_EXIT(signalTwice(c.mGap, second), ::testing::ExitedWithCode(platform::window::kStopForcedExitCode),
                    "ending now");
      else
        EXPECT_EXIT(signalTwice(c.mGap, second), ::testing::ExitedWithCode(0), "");
    }
  }
}

// Forgetting a stop cancels its grace: the next signal is a first one again.
TEST(WindowStopDeathTest, AForgottenStopCancelsItsGrace) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        platform::window::setStopTiming(&kTestStopTiming);
        platform::window::installStopSignals();
        std::raise(SIGTERM);
        platform::window::resetStopRequest();
        const bool cancelled = gGraceSeconds == 0 && !platform::window::takeStopSignal();
        gStopNow = 60 * kNsPerSecond;
        std::raise(SIGTERM);
        std::exit(cancelled && gGraceStarted == 2 && platform::window::takeStopSignal() ? 0 : 2);
      },
      ::testing::ExitedWithCode(0), "");
}

// A fatal error reported after a stop was read as a close (the shutdown's
// own) ends the program at once with the fatal exit's code: no box waits
// for an answer until the stop's grace runs out.
TEST(WindowStopDeathTest, AFatalReportAfterATakenStopEndsAtOnceWithTheFatalCode) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  constexpr int kFatalCode = 7, kReturned = 3;
  EXPECT_EXIT(
      {
        platform::window::installStopSignals();
        std::raise(SIGTERM);
        if (!platform::window::takeStopSignal()) std::exit(2);
        platform::window::showFatalMessage("title", "a fatal error in the shutdown", kFatalCode);
        std::exit(kReturned);
      },
      ::testing::ExitedWithCode(kFatalCode), "");
}
