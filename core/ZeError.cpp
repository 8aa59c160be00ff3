// Message sink and fatal exit.
#include "core/ZeError.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>

void ZeMessageSink::printToStdout(const char* text, void*) { std::fputs(text, stdout); }

ZeMessageSink& ZeMessageSink::global() {
  // Constant-initialised, so it is in place before any start-up code reports.
  static constinit ZeMessageSink sink = {
      {printToStdout, printToStdout, printToStdout, printToStdout}, {nullptr, nullptr, nullptr, nullptr}};
  return sink;
}

void ZeError::fatal(const ZeMessageSink& sink, const char* format, ...) {
  char text[kMessageSize];
  va_list args;
  va_start(args, format);
  std::vsnprintf(text, sizeof(text), format, args);
  va_end(args);
  if (sink.mOutput[ZeMessageSink::kOutputFatal])
    sink.mOutput[ZeMessageSink::kOutputFatal](text, sink.mpUser[ZeMessageSink::kOutputFatal]);
  // Other threads may still be running engine code, so no static destructors:
  // flush what was printed and leave at once.
  std::fflush(nullptr);
  std::_Exit(kExitCode);
}
