// The in-memory clipboard and the backend switch.
#include "platform/os/Clipboard.h"

#include <cstring>
#include <mutex>
#include <string>

namespace os {
namespace {

// Keeps the clipboard text in a string under a lock; callers reach it through one backend pointer,
// which starts here and comes back here when null is installed.
class MemoryClipboard final : public ClipboardBackend {
public:
  bool setText(const char* text, std::size_t size) override {
    std::lock_guard<std::mutex> lock(mMutex);
    mText.assign(text, size);
    return true;
  }
  std::size_t getText(char* out, std::size_t capacity) override {
    std::lock_guard<std::mutex> lock(mMutex);
    // No terminator is written. With 10 bytes held and a capacity of 4, 4 are copied and 10
    // returned, which tells the caller its buffer was short.
    if (out) std::memcpy(out, mText.data(), mText.size() < capacity ? mText.size() : capacity);
    return mText.size();
  }

private:
  std::mutex mMutex;
  std::string mText;
};

MemoryClipboard sMemoryClipboard;
ClipboardBackend* spClipboardBackend = &sMemoryClipboard;

}  // namespace

void setClipboardBackend(ClipboardBackend* backend) {
  spClipboardBackend = backend ? backend : &sMemoryClipboard;
}

ClipboardBackend& clipboard() { return *spClipboardBackend; }

}  // namespace os
