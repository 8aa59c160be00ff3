// The error output held while a start-up resource loads.
#include "core/ZeErrorCapture.h"

// Points the global sink's error output at collect, with this object as user value, until release
// puts the saved pair back; the destructor's own release then finds nothing left to restore.
ZeErrorCapture::ZeErrorCapture() : mSaved(ZeMessageSink::global()) {
  ZeMessageSink& sink = ZeMessageSink::global();
  sink.mOutput[ZeMessageSink::kOutputError] = &collect;
  sink.mpUser[ZeMessageSink::kOutputError] = this;
}

std::string ZeErrorCapture::release() {
  ZeMessageSink& sink = ZeMessageSink::global();
  // An output installed later by someone else stays in place.
  if (sink.mpUser[ZeMessageSink::kOutputError] == this) {
    sink.mOutput[ZeMessageSink::kOutputError] = mSaved.mOutput[ZeMessageSink::kOutputError];
    sink.mpUser[ZeMessageSink::kOutputError] = mSaved.mpUser[ZeMessageSink::kOutputError];
  }
  std::lock_guard<std::mutex> guard(mMutex);
  return mText;
}

void ZeErrorCapture::collect(const char* text, void* user) {
  ZeErrorCapture* self = static_cast<ZeErrorCapture*>(user);
  std::string line(text);
  while (!line.empty() && line.back() == '\n') line.pop_back();
  // The line is built before the lock, which then covers just the append.
  std::lock_guard<std::mutex> guard(self->mMutex);
  self->mText += (self->mText.empty() ? "" : "; ") + line;
}
