// Where the OS and window layers send their warnings and errors. Until the
// engine's core points it at its message sink (it does so as the program
// starts), a report goes to standard error.
#pragma once

#include "platform/os/OsTypes.h"

namespace os {

enum class ReportKind : u32 { kWarning, kError };
// Receives one whole line, line feed included.
using ReportOutput = void (*)(ReportKind kind, const char* line);

// Null puts the default (standard error) back.
void setReportOutput(ReportOutput output);
ReportOutput getReportOutput();
// Formats one line (cut to 1,023 characters; a line feed is added when it has
// none) and hands it to the output.
void report(ReportKind kind, const char* format, ...) __attribute__((format(printf, 2, 3)));

}  // namespace os
