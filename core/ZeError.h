// The message sink (four output routines with their user values) and the
// engine's only fatal exit.
#pragma once

#include "core/ZeTypes.h"

struct ZeMessageSink {
  using Output = void (*)(const char* text, void* user);
  enum Kind : u32 { kOutputMessage, kOutputWarning, kOutputError, kOutputFatal, kOutputCount };

  // Messages start as printing to standard output, warnings, errors and the
  // fatal text to standard error; the application shell installs its own
  // fatal routine. The OS and window layers report through the warning and
  // error outputs as well.
  Output mOutput[kOutputCount];
  void* mpUser[kOutputCount];

  // Hands the text to one output, when that output is set.
  void output(Kind kind, const char* text) const;

  // The process-wide sink.
  static ZeMessageSink& global();
  // Formats one line (cut to 1,023 characters) for an output of the global sink.
  static void report(Kind kind, const char* format, ...) __attribute__((format(printf, 2, 3)));
  static void printToStdout(const char* text, void* user);
  static void printToStderr(const char* text, void* user);
};

class ZeError {
public:
  static constexpr u32 kMessageSize = 1024;
  static constexpr int kExitCode = 1;

  // Formats the message (cut to 1,023 characters), hands it to the sink's fatal
  // routine when one is set, and ends the process with exit code 1.
  [[noreturn]] static void fatal(const ZeMessageSink& sink, const char* format, ...)
      __attribute__((format(printf, 2, 3)));
};
