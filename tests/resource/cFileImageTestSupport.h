// Helpers of the memory-image format tests: loading from bytes, reading the
// independent scripts' files, and catching the loaders' diagnostics.
#pragma once

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "core/ZeError.h"
#include "core/io/ZeMemoryStream.h"
#include "resource/cResource.h"

// Collects the error lines of the global sink while it lives.
class ImageErrorCapture {
public:
  ImageErrorCapture() : mSaved(ZeMessageSink::global()) {
    ZeMessageSink& sink = ZeMessageSink::global();
    sink.mOutput[ZeMessageSink::kOutputError] = &collect;
    sink.mpUser[ZeMessageSink::kOutputError] = &mLines;
  }
  ~ImageErrorCapture() { ZeMessageSink::global() = mSaved; }
  ImageErrorCapture(const ImageErrorCapture&) = delete;
  ImageErrorCapture& operator=(const ImageErrorCapture&) = delete;

  const std::vector<std::string>& lines() const { return mLines; }

private:
  static void collect(const char* text, void* user) { static_cast<std::vector<std::string>*>(user)->push_back(text); }
  ZeMessageSink mSaved;
  std::vector<std::string> mLines;
};

inline std::vector<u8> readFileBytes(const char* file) {
  std::ifstream in(file, std::ios::binary);
  return std::vector<u8>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

inline bool loadBytes(cResource& resource, const std::vector<u8>& bytes) {
  ZeMemoryStream stream(const_cast<u8*>(bytes.data()), u32(bytes.size()), ZeMemoryStream::kReadable);
  return resource.load(&stream);
}

// Saves through an owned, growing stream and answers the bytes written.
inline std::vector<u8> saveBytes(cResource& resource, bool* ok = nullptr) {
  ZeMemoryStream stream;
  const bool saved = resource.save(&stream);
  if (ok) *ok = saved;
  const u32 size = stream.tell();
  return std::vector<u8>(stream.getBuffer(), stream.getBuffer() + size);
}
