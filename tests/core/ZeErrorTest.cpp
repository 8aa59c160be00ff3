// The fatal exit: message formatting, the sink's fatal routine, exit code 1.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "core/ZeError.h"

namespace {

void errorTestFatalToStderr(const char* text, void* user) {
  std::fprintf(stderr, "[%s] %s (%zu)", static_cast<const char*>(user), text, std::strlen(text));
}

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
  EXPECT_EXIT(ZeError::fatal(sink, "ERR%02d : Could not use SSE2 instructions.", 2),
              ::testing::ExitedWithCode(1), "\\[sink\\] ERR02 : Could not use SSE2 instructions\\. \\(40\\)");
}

TEST(ZeErrorDeathTest, LongMessagesAreCut) {
  const ZeMessageSink sink = errorTestSink();
  const std::string big(3000, 'x');
  EXPECT_EXIT(ZeError::fatal(sink, "%s", big.c_str()), ::testing::ExitedWithCode(1), "\\(1023\\)");
}

TEST(ZeErrorDeathTest, FatalWithoutARoutineStillExits) {
  ZeMessageSink sink = ZeMessageSink::global();
  sink.mOutput[ZeMessageSink::kOutputFatal] = nullptr;
  EXPECT_EXIT(ZeError::fatal(sink, "quiet"), ::testing::ExitedWithCode(1), "");
}

TEST(ZeMessageSink, StartsPrintingToStandardOutput) {
  const ZeMessageSink& sink = ZeMessageSink::global();
  for (u32 i = 0; i < ZeMessageSink::kOutputCount; ++i) EXPECT_EQ(sink.mOutput[i], &ZeMessageSink::printToStdout);
  testing::internal::CaptureStdout();
  sink.mOutput[ZeMessageSink::kOutputFatal]("hello", nullptr);
  std::fflush(stdout);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "hello");
}
