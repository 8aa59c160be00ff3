// Clipboard text. The window layer installs a backend over the system
// clipboard; until then, and headless, an in-memory clipboard serves.
#pragma once

#include <cstddef>

namespace os {

class ClipboardBackend {
public:
  virtual ~ClipboardBackend() = default;
  // Replaces the clipboard's contents with `size` bytes of text.
  virtual bool setText(const char* text, std::size_t size) = 0;
  // Copies up to `capacity` bytes of the clipboard text into `out` (when not
  // null) and returns the text's full size; 0 when the clipboard holds none.
  virtual std::size_t getText(char* out, std::size_t capacity) = 0;
};

// The backend in use (the in-memory one by default); null restores it.
void setClipboardBackend(ClipboardBackend* backend);
ClipboardBackend& clipboard();

}  // namespace os
