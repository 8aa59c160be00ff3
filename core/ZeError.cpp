// Message sink and fatal exit.
#include "core/ZeError.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>

#include "platform/os/Report.h"

void ZeMessageSink::printToStdout(const char* text, void*) { std::fputs(text, stdout); }
void ZeMessageSink::printToStderr(const char* text, void*) { std::fputs(text, stderr); }

ZeMessageSink& ZeMessageSink::global() {
  // Constant-initialised, so it is in place before any start-up code reports.
  static constinit ZeMessageSink sink = {
      {printToStdout, printToStderr, printToStderr, printToStderr}, {nullptr, nullptr, nullptr, nullptr}};
  return sink;
}

void ZeMessageSink::output(Kind kind, const char* text) const {
  if (kind < kOutputCount && mOutput[kind]) mOutput[kind](text, mpUser[kind]);
}

void ZeMessageSink::report(Kind kind, const char* format, ...) {
  char text[ZeError::kMessageSize];
  va_list args;
  va_start(args, format);
  std::vsnprintf(text, sizeof(text), format, args);
  va_end(args);
  global().output(kind, text);
}

namespace {

void zeErrorFromLayers(os::ReportKind kind, const char* line) {
  ZeMessageSink::global().output(
      kind == os::ReportKind::kError ? ZeMessageSink::kOutputError : ZeMessageSink::kOutputWarning, line);
}

// Every program built on the core hears the OS and window layers through the
// sink, from before main on.
[[maybe_unused]] const bool zeErrorLayersRouted = (os::setReportOutput(&zeErrorFromLayers), true);

}  // namespace

void ZeError::fatal(const ZeMessageSink& sink, const char* format, ...) {
  char text[kMessageSize];
  va_list args;
  va_start(args, format);
  std::vsnprintf(text, sizeof(text), format, args);
  va_end(args);
  sink.output(ZeMessageSink::kOutputFatal, text);
  // Other threads may still be running engine code, so no static destructors:
  // flush what was printed and leave at once.
  std::fflush(nullptr);
  std::_Exit(kExitCode);
}
