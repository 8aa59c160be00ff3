// A resource manager over a fresh folder for the sound table tests, a counter
// of error diagnostics, and byte helpers.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "core/ZeError.h"
#include "core/io/ZeMemoryStream.h"
#include "core/io/ZeMemoryStreamBytes.h"
#include "resource/cResource.h"
#include "resource/sResource.h"

namespace soundres {

// Gives sound tests a temporary file tree with a manager over it, loads and saves resources
// through memory, and counts reported errors. A fixture test puts files under nativePC and fetches
// them with get(), while loadBytes and written need neither disk nor manager. ErrorCounter takes
// over the global message sink while it lives, so nested counters must end in reverse order.
class ErrorCounter {
public:
  ErrorCounter() : mSaved(ZeMessageSink::global()) {
    ZeMessageSink::global().mOutput[ZeMessageSink::kOutputError] = &count;
    ZeMessageSink::global().mpUser[ZeMessageSink::kOutputError] = &mCount;
  }
  // Restores the whole sink, so changes made to its other outputs in the meantime are undone too.
  ~ErrorCounter() { ZeMessageSink::global() = mSaved; }
  // The sink holds the address of this object's mCount, and a copy's destructor would restore the
  // sink early.
  ErrorCounter(const ErrorCounter&) = delete;
  ErrorCounter& operator=(const ErrorCounter&) = delete;
  u32 mCount = 0;

private:
  static void count(const char*, void* user) { ++*static_cast<u32*>(user); }
  ZeMessageSink mSaved;
};

// A file that cannot be opened gives an empty vector, not an error.
inline std::vector<u8> readFile(const char* path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<u8>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Loads the bytes as they are, the resource keeping whatever path it has.
inline bool loadStream(cResource& resource, const std::vector<u8>& bytes) {
  ZeMemoryStream stream(const_cast<u8*>(bytes.data()), u32(bytes.size()), ZeMemoryStream::kReadable);
  return resource.load(&stream);
}

inline bool loadBytes(cResource& resource, const std::vector<u8>& bytes) {
  resource.setPath("test");
  return loadStream(resource, bytes);
}

template <class Saver>
std::vector<u8> written(Saver save) {
  ZeMemoryStream out;
  // A failed save marks the test failed but still returns what the stream holds.
  EXPECT_TRUE(save(&out));
  return writtenBytes(out);
}

// Lowest byte first: 78 56 34 12 reads as 0x12345678. Reading past the end throws, through at().
inline u32 wordOf(const std::vector<u8>& bytes, size_t at) {
  u32 v = 0;
  for (u32 i = 0; i < 4; ++i) v |= u32(bytes.at(at + i)) << (8 * i);
  return v;
}
inline void setWord(std::vector<u8>& bytes, size_t at, u32 v) {
  for (u32 i = 0; i < 4; ++i) bytes.at(at + i) = u8(v >> (8 * i));
}

// A manager (no worker threads) over a folder tree under the temporary folder.
class ManagerFixture : public ::testing::Test {
protected:
  void SetUp() override {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    mRoot = std::filesystem::temp_directory_path() /
            (std::string("gw_snd_") + info->test_suite_name() + "_" + info->name() + "_" +
             std::to_string(std::hash<std::thread::id>()(std::this_thread::get_id()) % 100000));
    // Clears what an interrupted run may have left under the same name.
    std::filesystem::remove_all(mRoot);
    std::filesystem::create_directories(mRoot / "nativePC");
    std::filesystem::create_directories(mRoot / "resource");
    mpManager = new sResource(sResource::kRingSize, 0);
    mpManager->setRootDirectory(mRoot.string().c_str());
  }
  void TearDown() override {
    // The manager goes before its folder; a derived fixture releases its held resources before
    // calling this, as DemoSoundsPlay does.
    delete mpManager;
    mpManager = nullptr;
    std::filesystem::remove_all(mRoot);
  }
  // Writes a native file; `relative` uses '\' as resource paths do.
  void writeNative(const std::string& relative, const std::vector<u8>& bytes) {
    std::string native = relative;
    for (char& c : native)
      if (c == '\\') c = '/';
    const std::filesystem::path path = mRoot / "nativePC" / native;
    std::filesystem::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
  }
  template <class T>
  T* get(const char* path, u32 flags = sResource::kLoadNow) {
    // The cast is unchecked and relies on T::DTI matching T; a null result stays null.
    return static_cast<T*>(mpManager->getResource(&T::DTI, path, flags));
  }

  std::filesystem::path mRoot;
  sResource* mpManager = nullptr;
};

}  // namespace soundres
