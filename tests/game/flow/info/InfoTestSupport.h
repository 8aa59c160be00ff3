// Shared by the saved-record tests: whole-file reads of the independently
// written tails and a counter of lines sent to the error output.
#pragma once

#include <fstream>
#include <iterator>
#include <vector>

#include "core/ZeError.h"

namespace infotest {

inline std::vector<u8> readTailFile(const char* path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<u8>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Counts the lines that reach the error output while it lives.
class ErrorCount {
public:
  ErrorCount() {
    ZeMessageSink& sink = ZeMessageSink::global();
    mSaved = sink.mOutput[ZeMessageSink::kOutputError];
    mSavedUser = sink.mpUser[ZeMessageSink::kOutputError];
    sink.mOutput[ZeMessageSink::kOutputError] = [](const char*, void* user) { ++*static_cast<int*>(user); };
    sink.mpUser[ZeMessageSink::kOutputError] = &mCount;
  }
  ~ErrorCount() {
    ZeMessageSink& sink = ZeMessageSink::global();
    sink.mOutput[ZeMessageSink::kOutputError] = mSaved;
    sink.mpUser[ZeMessageSink::kOutputError] = mSavedUser;
  }
  ErrorCount(const ErrorCount&) = delete;
  ErrorCount& operator=(const ErrorCount&) = delete;
  int mCount = 0;

private:
  ZeMessageSink::Output mSaved;
  void* mSavedUser;
};

}  // namespace infotest
