// Test fixture: collects what is written to one of the message sink's
// outputs (the error output unless told) while it lives, and puts the
// previous output back when it goes.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "core/ZeError.h"

class DiagnosticsCapture {
public:
  explicit DiagnosticsCapture(ZeMessageSink::Kind kind = ZeMessageSink::kOutputError) : mKind(kind) {
    ZeMessageSink& sink = ZeMessageSink::global();
    mpSavedOutput = sink.mOutput[mKind];
    mpSavedUser = sink.mpUser[mKind];
    sink.mOutput[mKind] = &collect;
    sink.mpUser[mKind] = this;
  }
  ~DiagnosticsCapture() {
    ZeMessageSink& sink = ZeMessageSink::global();
    sink.mOutput[mKind] = mpSavedOutput;
    sink.mpUser[mKind] = mpSavedUser;
  }
  DiagnosticsCapture(const DiagnosticsCapture&) = delete;
  DiagnosticsCapture& operator=(const DiagnosticsCapture&) = delete;

  // The text collected since the last take.
  std::string take() {
    std::string text;
    text.swap(mText);
    return text;
  }

  // Each output since the last takeLines, one entry each (an output is one
  // line, its text without an ending newline).
  std::vector<std::string> takeLines() {
    std::vector<std::string> lines;
    lines.swap(mLines);
    return lines;
  }

private:
  static void collect(const char* text, void* user) {
    auto* self = static_cast<DiagnosticsCapture*>(user);
    self->mText.append(text);
    std::string line(text);
    if (!line.empty() && line.back() == '\n') line.pop_back();
    self->mLines.push_back(std::move(line));
  }
  ZeMessageSink::Kind mKind;
  ZeMessageSink::Output mpSavedOutput;
  void* mpSavedUser;
  std::string mText;
  std::vector<std::string> mLines;
};
