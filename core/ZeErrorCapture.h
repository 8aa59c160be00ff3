// Holds what reaches the global message sink's error output while it lives:
// a start-up failure is told in one line, with the reasons its loader gave.
#pragma once

#include <mutex>
#include <string>

#include "core/ZeError.h"

class ZeErrorCapture {
public:
  ZeErrorCapture();
  ~ZeErrorCapture() { release(); }
  ZeErrorCapture(const ZeErrorCapture&) = delete;
  ZeErrorCapture& operator=(const ZeErrorCapture&) = delete;

  // Puts the error output back; what was held, its lines joined by "; ".
  std::string release();

private:
  static void collect(const char* text, void* user);

  ZeMessageSink mSaved;
  std::mutex mMutex;  // another thread may report while the capture lives
  std::string mText;
};
