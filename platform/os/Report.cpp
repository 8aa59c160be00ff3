// The layers' report output and its default.
#include "platform/os/Report.h"

#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <cstring>

namespace os {

namespace {

void reportToStderr(ReportKind, const char* line) { std::fputs(line, stderr); }

// Constant-initialised, so reports made by other start-up code find it in place.
constinit std::atomic<ReportOutput> sReportOutput{&reportToStderr};

}  // namespace

void setReportOutput(ReportOutput output) { sReportOutput.store(output ? output : &reportToStderr); }

ReportOutput getReportOutput() { return sReportOutput.load(); }

void report(ReportKind kind, const char* format, ...) {
  char line[1024];
  va_list args;
  va_start(args, format);
  std::vsnprintf(line, sizeof(line) - 1, format, args);
  va_end(args);
  const size_t length = std::strlen(line);
  if (length == 0 || line[length - 1] != '\n') std::memcpy(line + length, "\n", 2);
  sReportOutput.load()(kind, line);
}

}  // namespace os
