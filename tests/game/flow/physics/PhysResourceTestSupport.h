// Helpers of the physics resource tests: loading from bytes and texts, saving
// to bytes, reading the independent script's files and catching diagnostics.
#pragma once

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "core/ZeError.h"
#include "core/io/ZeMemoryStream.h"
#include "core/io/ZeMemoryStreamBytes.h"
#include "resource/cResource.h"

// Collects the error lines of the global sink while it lives.
class PhysErrorCapture {
public:
  PhysErrorCapture() : mSaved(ZeMessageSink::global()) {
    ZeMessageSink& sink = ZeMessageSink::global();
    sink.mOutput[ZeMessageSink::kOutputError] = &collect;
    sink.mpUser[ZeMessageSink::kOutputError] = &mLines;
  }
  ~PhysErrorCapture() { ZeMessageSink::global() = mSaved; }
  PhysErrorCapture(const PhysErrorCapture&) = delete;
  PhysErrorCapture& operator=(const PhysErrorCapture&) = delete;

  const std::vector<std::string>& lines() const { return mLines; }

private:
  static void collect(const char* text, void* user) { static_cast<std::vector<std::string>*>(user)->push_back(text); }
  ZeMessageSink mSaved;
  std::vector<std::string> mLines;
};

inline std::vector<u8> physReadFile(const char* file) {
  std::ifstream in(file, std::ios::binary);
  return std::vector<u8>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

inline bool physLoad(cResource& resource, const std::vector<u8>& bytes) {
  ZeMemoryStream stream(const_cast<u8*>(bytes.data()), u32(bytes.size()), ZeMemoryStream::kReadable);
  return resource.load(&stream);
}

inline bool physLoadText(cResource& resource, const std::string& text) {
  return physLoad(resource, std::vector<u8>(text.begin(), text.end()));
}

// Saves through an owned, growing stream and answers the bytes written.
inline std::vector<u8> physSave(cResource& resource, bool* ok = nullptr) {
  ZeMemoryStream stream;
  const bool saved = resource.save(&stream);
  if (ok) *ok = saved;
  return writtenBytes(stream);
}

inline std::string physText(const std::vector<u8>& bytes) { return std::string(bytes.begin(), bytes.end()); }
