// Test fixture: collects what is written to the message sink's error output
// while it lives, and puts the previous output back when it goes.
#pragma once

#include <string>

#include "core/ZeError.h"

class DiagnosticsCapture {
public:
  DiagnosticsCapture() {
    ZeMessageSink& sink = ZeMessageSink::global();
    mpSavedOutput = sink.mOutput[ZeMessageSink::kOutputError];
    mpSavedUser = sink.mpUser[ZeMessageSink::kOutputError];
    sink.mOutput[ZeMessageSink::kOutputError] = &collect;
    sink.mpUser[ZeMessageSink::kOutputError] = &mText;
  }
  ~DiagnosticsCapture() {
    ZeMessageSink& sink = ZeMessageSink::global();
    sink.mOutput[ZeMessageSink::kOutputError] = mpSavedOutput;
    sink.mpUser[ZeMessageSink::kOutputError] = mpSavedUser;
  }
  DiagnosticsCapture(const DiagnosticsCapture&) = delete;
  DiagnosticsCapture& operator=(const DiagnosticsCapture&) = delete;

  // The text collected since the last take.
  std::string take() {
    std::string text;
    text.swap(mText);
    return text;
  }

private:
  static void collect(const char* text, void* user) { static_cast<std::string*>(user)->append(text); }
  ZeMessageSink::Output mpSavedOutput;
  void* mpSavedUser;
  std::string mText;
};
