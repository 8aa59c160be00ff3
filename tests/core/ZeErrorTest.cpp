// The message sink's default outputs, the layers' reports through it, and the
// fatal exit: message formatting, the sink's fatal routine, exit code 1.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "core/ZeError.h"
#include "platform/os/Report.h"

namespace {

// Drives the message sink from two sides: reports that return, whose text must reach the output of
// their kind, and ZeError::fatal, which must hand over the formatted text and then end the
// process. The fatal tests work on a changed copy of the global sink and run in a child process,
// while the layer test changes the global sink itself and has to put it back. The routine here
// prints its user pointer, the text and the text's length, so that one pattern can check all
// three.
void errorTestFatalToStderr(const char* text, void* user) {
  std::fprintf(stderr, "[%s] %s (%zu)", static_cast<const char*>(user), text, std::strlen(text));
}

// The tag is static because the returned sink keeps a pointer to it after this function has ended.
ZeMessageSink errorTestSink() {
  ZeMessageSink sink = ZeMessageSink::global();
  static char tag[] = "sink";
  sink.mOutput[ZeMessageSink::kOutputFatal] = errorTestFatalToStderr;
  sink.mpUser[ZeMessageSink::kOutputFatal] = tag;
  return sink;
}

}  // namespace

TEST(ZeErrorDeathTest, FatalCallsTheSinkAndExitsWithCode1) {
  const ZeMessageSink sink = errorTestSink();
  // The 2 is formatted as "02", which makes the text 40 characters long, the count in the pattern.
  EXPECT_EXIT(ZeError::fatal(sink, "ERR%02d : Could not use SSE2 instructions.", 2),
              ::testing::ExitedWithCode(1), "\\[sink\\] ERR02 : Could not use SSE2 instructions\\. \\(40\\)");
}

TEST(ZeErrorDeathTest, LongMessagesAreCut) {
  const ZeMessageSink sink = errorTestSink();
  const std::string big(3000, 'x');
  // Of the 3000 characters 1023 arrive; the pattern matches only the length printed at the end.
  EXPECT_EXIT(ZeError::fatal(sink, "%s", big.c_str()), ::testing::ExitedWithCode(1), "\\(1023\\)");
}

TEST(ZeErrorDeathTest, FatalWithoutARoutineStillExits) {
  ZeMessageSink sink = ZeMessageSink::global();
  sink.mOutput[ZeMessageSink::kOutputFatal] = nullptr;
  EXPECT_EXIT(ZeError::fatal(sink, "quiet"), ::testing::ExitedWithCode(1), "");
}

TEST(ZeMessageSink, MessagesGoToStandardOutputWarningsAndErrorsToStandardError) {
  struct Case { ZeMessageSink::Kind mKind; bool mToStderr; } cases[] = {
      {ZeMessageSink::kOutputMessage, false},
      {ZeMessageSink::kOutputWarning, true},
      {ZeMessageSink::kOutputError, true},
      {ZeMessageSink::kOutputFatal, true},
  };
  for (const Case& c : cases) {
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    ZeMessageSink::report(c.mKind, "kind %u\n", u32(c.mKind));
    // Text still held in a stdio buffer would be missing from the captures, so all streams are
    // flushed before they are read.
    std::fflush(nullptr);
    const std::string err = testing::internal::GetCapturedStderr();
    const std::string out = testing::internal::GetCapturedStdout();
    const std::string line = "kind " + std::to_string(c.mKind) + "\n";
    EXPECT_EQ(c.mToStderr ? err : out, line) << c.mKind;
    EXPECT_EQ(c.mToStderr ? out : err, "") << c.mKind;
  }
}

namespace {
// One string for each kind, so text sent to a wrong output shows up in a slot that should be empty
// or different.
struct LayerCapture {
  std::string mText[ZeMessageSink::kOutputCount];
  static void take(const char* text, void* user) { static_cast<std::string*>(user)->append(text); }
};
}  // namespace

// The OS and window layers sit below the core: their reports reach the
// engine's sink, warnings as warnings and errors as errors.
TEST(ZeMessageSink, LayerReportsTakeTheSinksPath) {
  ZeMessageSink& sink = ZeMessageSink::global();
  const ZeMessageSink saved = sink;
  LayerCapture capture;
  for (u32 k = 0; k < ZeMessageSink::kOutputCount; ++k) {
    sink.mOutput[k] = &LayerCapture::take;
    sink.mpUser[k] = &capture.mText[k];
  }
  os::report(os::ReportKind::kWarning, "window: %s", "no display");
  os::report(os::ReportKind::kError, "lock: %d\n", 7);
  // The outputs point into the local capture, so the sink is restored before the checks and before
  // the capture goes.
  sink = saved;
  // The warning was reported without a newline and gets one; the error brought its own and gets no
  // second.
  EXPECT_EQ(capture.mText[ZeMessageSink::kOutputWarning], "window: no display\n");
  EXPECT_EQ(capture.mText[ZeMessageSink::kOutputError], "lock: 7\n");
  EXPECT_EQ(capture.mText[ZeMessageSink::kOutputMessage], "");
  EXPECT_EQ(capture.mText[ZeMessageSink::kOutputFatal], "");
}
