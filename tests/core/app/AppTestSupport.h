// Test fixtures of the application shell: what reaches the message sink's
// warning and error outputs while a capture lives, a fresh folder in the
// temporary folder, and an environment variable set for one scope.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include "core/ZeError.h"

class SinkCapture {
public:
  SinkCapture() : mSaved(ZeMessageSink::global()) {
    ZeMessageSink& sink = ZeMessageSink::global();
    sink.mOutput[ZeMessageSink::kOutputWarning] = &collect;
    sink.mpUser[ZeMessageSink::kOutputWarning] = &mWarnings;
    sink.mOutput[ZeMessageSink::kOutputError] = &collect;
    sink.mpUser[ZeMessageSink::kOutputError] = &mErrors;
  }
  ~SinkCapture() { ZeMessageSink::global() = mSaved; }
  SinkCapture(const SinkCapture&) = delete;
  SinkCapture& operator=(const SinkCapture&) = delete;

  // The text collected since the last take.
  std::string takeWarnings() { return take(&mWarnings); }
  std::string takeErrors() { return take(&mErrors); }

private:
  static void collect(const char* text, void* user) { static_cast<std::string*>(user)->append(text); }
  static std::string take(std::string* text) {
    std::string out;
    out.swap(*text);
    return out;
  }
  ZeMessageSink mSaved;
  std::string mWarnings, mErrors;
};

// Lines in a text: the number of reports collected.
inline int sinkLineCount(const std::string& text) {
  int n = 0;
  for (char c : text) n += c == '\n';
  return n;
}

class TempFolder {
public:
  TempFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "gwappXXXXXX").string();
    if (mkdtemp(pattern.data())) mPath = pattern;
  }
  ~TempFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(mPath, ignored);
  }
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;
  const std::filesystem::path& path() const { return mPath; }

private:
  std::filesystem::path mPath;
};

class ScopedEnv {
public:
  ScopedEnv(const char* name, const char* value) : mpName(name) {
    if (const char* old = std::getenv(name)) mOld = old;
    if (value) setenv(name, value, 1);
    else unsetenv(name);
  }
  ~ScopedEnv() {
    if (mOld) setenv(mpName, mOld->c_str(), 1);
    else unsetenv(mpName);
  }
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
  const char* mpName;
  std::optional<std::string> mOld;
};
