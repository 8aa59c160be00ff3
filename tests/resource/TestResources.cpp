// Test resource classes and the manager fixture.
#include "tests/resource/TestResources.h"

#include <cstring>
#include <thread>

#include "core/ZeError.h"
#include "core/io/ZeStream.h"
#include "resource/sResource.h"

// Supplies resource classes whose loads can be counted, held still or made to fail, together with
// byte generators and a fixture that runs a manager over a temporary folder. Loads keep their
// bytes in the instance, while the load counters and the gate's two flags are static, so every
// instance and thread shares them. A gated load reports its entry, then sleeps until open(). SetUp
// shuts the gate before it makes the manager, and TearDown opens it before deleting the manager.
ZE_DTI_DEFINE(rTestBlob, cResource, 0, 0)
ZE_DTI_DEFINE(rTestText, cResource, 0, 0)
ZE_DTI_DEFINE(rTestGate, cResource, 0, 0)
ZE_DTI_DEFINE(rTestForm, cResource, 0, 0)
ZE_DTI_DEFINE(rTestFail, cResource, 0, 0)
ZE_DTI_DEFINE(rTestConvert, rTestText, 0, 0)
ZE_DTI_DEFINE(rTestFormNative, rTestForm, 0, 0)

std::atomic<int> rTestBlob::sLoadCount{0};
std::atomic<int> rTestBlob::sDestroyed{0};
std::mutex rTestGate::sMutex;
std::condition_variable rTestGate::sChanged;
bool rTestGate::sbEntered = false;
bool rTestGate::sbOpen = false;
std::atomic<int> rTestGate::sLoadCount{0};

namespace {
// Reads in odd-sized pieces so that streams are exercised across their chunks.
bool readAllOfStream(ZeStream* stream, std::vector<u8>* out) {
  const u32 size = stream->getSize();
  out->resize(size);
  u32 done = 0;
  while (done < size) {
    // A stream of 20000 bytes arrives as pieces of 7919, 7919 and 4162.
    const u32 n = stream->read(out->data() + done, std::min<u32>(size - done, 7919));
    // A stream that ends before its stated size returns 0 here. Without this exit the loop would
    // never finish. An empty stream skips the loop and succeeds.
    if (n == 0) return false;
    done += n;
  }
  return true;
}
}  // namespace

bool rTestBlob::load(ZeStream* stream) {
  ++sLoadCount;
  return readAllOfStream(stream, &mData);
}

bool rTestFail::load(ZeStream* stream) {
  u8 head[4];
  stream->read(head, sizeof head);
  return false;
}

bool rTestText::load(ZeStream* stream) { return readAllOfStream(stream, &mData); }

bool rTestConvert::convert(ZeStream* stream, u32 target) {
  // The size check comes first so that memcmp never reads past a shorter text. A refused text
  // writes nothing to the stream.
  if (mData.size() >= 3 && std::memcmp(mData.data(), "bad", 3) == 0) return false;
  // Target 2 with the text "abc" gives the 15 bytes "converted 2:abc". No terminator is written.
  const std::string text = "converted " + std::to_string(target) + ":" + std::string(mData.begin(), mData.end());
  return stream->write(text.data(), u32(text.size())) == text.size();
}

bool rTestGate::load(ZeStream* stream) {
  ++sLoadCount;
  std::unique_lock<std::mutex> lock(sMutex);
  sbEntered = true;
  sChanged.notify_all();
  // Waiting gives up the mutex, which lets waitEntered() and open() take it. The gate stays open
  // until reset(), so a later load passes straight through.
  sChanged.wait(lock, [] { return sbOpen; });
  return true;
}

void rTestGate::reset() {
  std::lock_guard<std::mutex> lock(sMutex);
  sbEntered = sbOpen = false;
  sLoadCount = 0;
}

void rTestGate::waitEntered() {
  std::unique_lock<std::mutex> lock(sMutex);
  sChanged.wait(lock, [] { return sbEntered; });
}

void rTestGate::open() {
  std::lock_guard<std::mutex> lock(sMutex);
  sbOpen = true;
  sChanged.notify_all();
}

std::vector<u8> independentContent(u32 index, u32 size) {
  std::vector<u8> out(size);
  // The shifted term breaks the pattern's period of 256: for index 0, byte 0 is 0 but byte 256 is
  // 1.
  for (u32 j = 0; j < size; ++j) out[j] = u8(j * 131 + index * 17 + (j >> 8));
  return out;
}

namespace {
// The folder of the test running in this process. A death test's child ends
// inside the fatal exit, past TearDown and past exit handlers, so the fatal
// routine removes the folder itself.
std::filesystem::path sFixtureRoot;
}  // namespace

void sendFatalToStderr() {
  ZeMessageSink::global().mOutput[ZeMessageSink::kOutputFatal] = [](const char* text, void*) {
    std::fputs(text, stderr);
    std::error_code ignored;
    // The root is empty outside a fixture's run. The error-code form keeps a failed removal from
    // throwing in the middle of the report.
    if (!sFixtureRoot.empty()) std::filesystem::remove_all(sFixtureRoot, ignored);
  };
}

std::vector<u8> noiseBytes(u32 size, u32 seed) {
  std::vector<u8> out(size);
  // A state of zero would stay zero through the shifts. The added 1 gives seed 0 the state 1,
  // whose first byte is 0x21.
  u32 x = seed * 2654435761u + 1;
  for (u8& b : out) {
    x ^= x << 13;
    x ^= x >> 17;
    x ^= x << 5;
    b = u8(x);
  }
  return out;
}

void ResourceFixture::SetUp() {
  const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
  mRoot = std::filesystem::temp_directory_path() /
          (std::string("gw_res_") + info->test_suite_name() + "_" + info->name() + "_" +
           std::to_string(std::hash<std::thread::id>()(std::this_thread::get_id()) % 100000));
  std::filesystem::remove_all(mRoot);
  std::filesystem::create_directories(mRoot / "nativePC");
  std::filesystem::create_directories(mRoot / "resource");
  rTestGate::reset();
  sFixtureRoot = mRoot;
  restart(sResource::kRingSize, 0);
}

void ResourceFixture::restart(u32 ringSize, u32 workers) {
  delete mpManager;
  mpManager = new sResource(ringSize, workers);
  mpManager->setRootDirectory(mRoot.string().c_str());
}

void ResourceFixture::TearDown() {
  // A load still waiting in the gate has to be let go before the manager is deleted. The folder
  // goes last, once nothing reads from it.
  rTestGate::open();
  delete mpManager;
  mpManager = nullptr;
  std::filesystem::remove_all(mRoot);
  sFixtureRoot.clear();
}

void ResourceFixture::writeFile(const std::string& relative, const std::vector<u8>& bytes) {
  std::string native = relative;
  for (char& c : native)
    if (c == '\\') c = '/';
  const std::filesystem::path path = mRoot / native;
  std::filesystem::create_directories(path.parent_path());
  FILE* f = std::fopen(path.string().c_str(), "wb");
  // A failed ASSERT leaves only this function, so the calling test goes on.
  ASSERT_NE(f, nullptr) << path;
  if (!bytes.empty()) std::fwrite(bytes.data(), 1, bytes.size(), f);
  std::fclose(f);
}

void ResourceFixture::writeFile(const std::string& relative, const std::string& text) {
  writeFile(relative, std::vector<u8>(text.begin(), text.end()));
}

void ResourceFixture::waitIdle() {
  while (mpManager->isLoading()) std::this_thread::yield();
}
