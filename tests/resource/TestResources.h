// Resource classes and helpers used only by the resource tests.
#pragma once

#include <atomic>
#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "resource/cResource.h"

class sResource;

// Keeps every byte its load reads; lives in the native folder.
class rTestBlob : public cResource {
  ZE_DTI_DECLARE(rTestBlob)
public:
  rTestBlob() { mAttr = kAttrNative; }
  ~rTestBlob() override { ++sDestroyed; }
  const char* getExtension() override { return "blob"; }
  bool load(ZeStream* stream) override;
  void unload() override { mData.clear(); }
  std::vector<u8> mData;
  static std::atomic<int> sLoadCount;  // loads run, all instances
  static std::atomic<int> sDestroyed;
};

// Lives under the resource folder (no native attribute).
class rTestText : public cResource {
  ZE_DTI_DECLARE(rTestText)
public:
  const char* getExtension() override { return "txt"; }
  bool load(ZeStream* stream) override;
  std::vector<u8> mData;
};

// Converts its text for another platform; a text starting "bad" fails.
class rTestConvert : public rTestText {
  ZE_DTI_DECLARE(rTestConvert)
public:
  const char* getExtension() override { return "cnv"; }
  bool convert(ZeStream* stream, u32 target) override;
};

// Its load blocks until the test opens the gate: holds the loader (or a
// worker) still while a test arranges the queue.
class rTestGate : public cResource {
  ZE_DTI_DECLARE(rTestGate)
public:
  rTestGate() { mAttr = kAttrNative; }
  const char* getExtension() override { return "gate"; }
  bool load(ZeStream* stream) override;
  static void reset();
  static void waitEntered();
  static void open();
  static std::atomic<int> sLoadCount;  // loads begun since reset()

private:
  static std::mutex sMutex;
  static std::condition_variable sChanged;
  static bool sbEntered;
  static bool sbOpen;
};

// A load that always fails after reading its first bytes.
class rTestFail : public cResource {
  ZE_DTI_DECLARE(rTestFail)
public:
  rTestFail() { mAttr = kAttrNative; }
  const char* getExtension() override { return "fail"; }
  bool load(ZeStream* stream) override;
};

// An XML form whose child class reads the native form.
class rTestForm : public cResource {
  ZE_DTI_DECLARE(rTestForm)
public:
  rTestForm() { mAttr = kAttrDerived; }
  const char* getExtension() override { return "form.xml"; }
  bool load(ZeStream* stream) override { return true; }
};

class rTestFormNative : public rTestForm {
  ZE_DTI_DECLARE(rTestFormNative)
public:
  rTestFormNative() { mAttr = kAttrNative; }
  const char* getExtension() override { return "form"; }
};

// The bytes the independent archive script writes for entry `index`.
std::vector<u8> independentContent(u32 index, u32 size);
// Death tests match the fatal report on the standard error stream; the dying
// process removes its test folder as it reports.
void sendFatalToStderr();
// Bytes that deflate poorly, from a fixed seed.
std::vector<u8> noiseBytes(u32 size, u32 seed);

// A manager over a fresh folder tree under the system's temporary folder.
class ResourceFixture : public ::testing::Test {
protected:
  void SetUp() override;
  void TearDown() override;
  // Recreates the manager with another ring size or worker count.
  void restart(u32 ringSize, u32 workers);
  // Writes a file under the root; `relative` uses '/'.
  void writeFile(const std::string& relative, const std::vector<u8>& bytes);
  void writeFile(const std::string& relative, const std::string& text);
  // Spins (yielding, no sleeps) until the loader is idle.
  void waitIdle();

  std::filesystem::path mRoot;
  sResource* mpManager = nullptr;
};
