// The layers' report output: standard error until another output is set, one
// whole line per report.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "platform/os/Report.h"

namespace {
// Keeps its own copy of the line, so the record does not depend on the reporter's buffer after the
// call.
struct ReportSeen {
  os::ReportKind mKind;
  std::string mLine;
};
// The output function gets no context argument, so it collects into this shared list; a test
// clears it before installing the function.
std::vector<ReportSeen> sReportsSeen;
void reportTestTake(os::ReportKind kind, const char* line) { sReportsSeen.push_back({kind, line}); }
}  // namespace

TEST(Report, DefaultIsStandardErrorWithOneLineEach) {
  ASSERT_NE(os::getReportOutput(), nullptr);
  testing::internal::CaptureStdout();
  testing::internal::CaptureStderr();
  os::report(os::ReportKind::kWarning, "window: %s", "no display");
  // This text brings its own line feed and the one before does not; both must end in exactly one.
  os::report(os::ReportKind::kError, "lock: %d\n", 3);
  std::fflush(nullptr);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "window: no display\nlock: 3\n");
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
}

TEST(Report, AnInstalledOutputTakesKindAndLineUntilReset) {
  const os::ReportOutput previous = os::getReportOutput();
  sReportsSeen.clear();
  os::setReportOutput(&reportTestTake);
  // The 5000 characters are cut to 1022, which with the line feed makes 1023.
  os::report(os::ReportKind::kError, "%s", std::string(5000, 'x').c_str());
  os::report(os::ReportKind::kWarning, "%s", "");
  // Null brings the default output back; the one found at the start is restored after that check.
  os::setReportOutput(nullptr);
  EXPECT_NE(os::getReportOutput(), &reportTestTake);
  os::setReportOutput(previous);
  ASSERT_EQ(sReportsSeen.size(), 2u);
  EXPECT_EQ(sReportsSeen[0].mKind, os::ReportKind::kError);
  EXPECT_EQ(sReportsSeen[0].mLine, std::string(1022, 'x') + "\n");  // cut, the line feed kept
  EXPECT_EQ(sReportsSeen[1].mKind, os::ReportKind::kWarning);
  EXPECT_EQ(sReportsSeen[1].mLine, "\n");
}
