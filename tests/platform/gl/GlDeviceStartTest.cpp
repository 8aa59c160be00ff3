// Device creation on drivers no test machine has: a context below 3.3 or one
// missing an entry point must fail creation with a line naming the cause, and
// leave no GL thread or context behind, so the next creation works.
#include <filesystem>
#include <mutex>

#include "platform/os/Report.h"
#include "tests/platform/gl/DeviceSuiteSupport.h"
#include "tests/platform/gl/GlTestShaders.h"

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define GW_START_HEAP_BYTES 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#define GW_START_HEAP_BYTES 1
#endif
#endif
#ifdef GW_START_HEAP_BYTES
// The sanitizer runtime's count of heap bytes in use (declared here: not every
// compiler ships the header that declares it).
extern "C" size_t __sanitizer_get_current_allocated_bytes();
#endif

namespace {

using namespace gpu;

std::mutex gStartReportMutex;
std::string gStartReports;

void takeStartReport(os::ReportKind, const char* line) {
  std::lock_guard<std::mutex> guard(gStartReportMutex);
  gStartReports += line;
}

// Threads of this process: the GL thread and the driver's threads of its
// context show here until the context is deleted and the thread joined.
size_t startTestThreadCount() {
  size_t n = 0;
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator("/proc/self/task")) ++n;
  return n;
}

// The fixture's device is made and released first with the usual switches
// (skipping without a display), so the driver is loaded before threads are
// counted.
class GlDeviceStartTest : public DeviceSuiteFixture {
protected:
  void SetUp() override {
    resetGlConfig();
    DeviceSuiteFixture::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    ASSERT_TRUE(isGl()) << "gl_tests run with SDL_VIDEODRIVER=x11";
    stopDevice();
    mpSavedOutput = os::getReportOutput();  // null: the default output
    os::setReportOutput(&takeStartReport);
    mCapturing = true;
  }
  void TearDown() override {
    if (mCapturing) os::setReportOutput(mpSavedOutput);
    DeviceSuiteFixture::TearDown();
    resetGlConfig();
  }

  // Creates a device under `config`; the device (null when creation failed)
  // and the lines reported while trying.
  Result create(const GlConfig& config, Device** device, std::string* reports) {
    {
      std::lock_guard<std::mutex> guard(gStartReportMutex);
      gStartReports.clear();
    }
    setGlConfig(config);
    Factory* factory = nullptr;
    EXPECT_EQ(createFactory(&factory), kOk);
    *device = nullptr;
    const Result r = factory ? factory->createDevice(nullptr, 0, device) : kErrUnsupported;
    if (factory) factory->release();
    resetGlConfig();
    std::lock_guard<std::mutex> guard(gStartReportMutex);
    *reports = gStartReports;
    return r;
  }
  // A creation under `config` that must fail, its report naming `cause`.
  void expectRefused(const GlConfig& config, const std::string& cause) {
    Device* device = nullptr;
    std::string reports;
    EXPECT_TRUE(failed(create(config, &device, &reports)));
    EXPECT_EQ(device, nullptr);
    if (device) device->release();
    EXPECT_NE(reports.find(cause), std::string::npos) << reports;
  }
  // A creation under `config` that must work; the device clears a target
  // through the clear technique and reports no GL error.
  void expectStarts(const GlConfig& config, bool* clipControl = nullptr) {
    Device* device = nullptr;
    std::string reports;
    ASSERT_EQ(create(config, &device, &reports), kOk) << reports;
    ASSERT_NE(device, nullptr);
    mpDevice = device;
    mpGl = glControl(device);
    ASSERT_NE(mpGl, nullptr);
    if (clipControl) *clipControl = mpGl->usesClipControl();
    EXPECT_EQ(clearedTexel(), 0xFF3399FFu);
    stopDevice();  // checks that no GL error was reported
    EXPECT_EQ(reports, "");
  }
  u32 clearedTexel() {
    Texture* t = texture(4, 4, kFormatR8G8B8A8Unorm, kBindRenderTarget);
    RenderTargetView* v = targetView(t);
    context().setRenderTargets(1, &v, nullptr);
    Viewport vp;
    vp.mWidth = 4, vp.mHeight = 4;
    context().setViewports(1, &vp);
    const f32 colour[4] = {1.0f, 0.6f, 0.2f, 1.0f};
    Buffer* cb = buffer(16, kBindConstantBuffer, colour);
    const std::vector<u8> vs = gltest::clearVs(), ps = gltest::clearPs();
    VertexShader* vsObject = nullptr;
    PixelShader* psObject = nullptr;
    mpDevice->createVertexShader(vs.data(), u32(vs.size()), &vsObject);
    mpDevice->createPixelShader(ps.data(), u32(ps.size()), &psObject);
    keep(vsObject), keep(psObject);
    context().setVertexShader(vsObject);
    context().setPixelShader(psObject);
    context().setConstantBuffers(kStagePixel, 0, 1, &cb);
    context().setInputLayout(nullptr);
    context().setTopology(kTopologyTriangleList);
    context().draw(3, 0);
    const std::vector<u8> got = readBack(t);
    u32 texel = 0;
    if (got.size() >= 4) std::memcpy(&texel, got.data(), 4);
    return texel;
  }

  os::ReportOutput mpSavedOutput = nullptr;
  bool mCapturing = false;
};

TEST_F(GlDeviceStartTest, MissingCoreEntryPointFailsCreationNamingIt) {
  // The first loaded, one the version check itself needs, and the last.
  for (const char* name : {"glGetString", "glGetIntegerv", "glFenceSync", "glGetQueryObjectuiv"}) {
    SCOPED_TRACE(name);
    GlConfig config;
    config.mMissingEntryPoint = name;
    expectRefused(config, std::string("missing GL entry point ") + name + "\n");
  }
  expectStarts(GlConfig{});
}

TEST_F(GlDeviceStartTest, MissingOptionalEntryPointStillStarts) {
  GlConfig config;
  config.mMissingEntryPoint = "glClipControl";
  bool clip = true;
  expectStarts(config, &clip);
  EXPECT_FALSE(clip) << "without glClipControl the shaders flip y themselves";
  config.mMissingEntryPoint = "glDebugMessageCallback";
  expectStarts(config);
}

TEST_F(GlDeviceStartTest, VersionBelowThreeThreeFailsCreation) {
  const struct {
    u32 mMajor, mMinor;
    bool mStarts;
  } cases[] = {{3, 2, false}, {3, 3, true}, {2, 9, false}, {4, 0, true}, {3, 0, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.mMajor) + "." + std::to_string(c.mMinor));
    GlConfig config;
    config.mVersionMajor = c.mMajor;
    config.mVersionMinor = c.mMinor;
    if (c.mStarts) {
      expectStarts(config);
    } else {
      expectRefused(config, "GL " + std::to_string(c.mMajor) + "." + std::to_string(c.mMinor) + " is below 3.3");
    }
  }
}

// Each refused creation joins its GL thread: the count of threads is back
// where it was, again after many refusals, and a device made next draws.
TEST_F(GlDeviceStartTest, RefusedCreationLeavesNoThreadBehind) {
  const size_t before = startTestThreadCount();
  for (u32 i = 0; i < 8; ++i) {
    GlConfig missing, old;
    missing.mMissingEntryPoint = "glGenVertexArrays";
    old.mVersionMajor = 3, old.mVersionMinor = 1;
    expectRefused(missing, "glGenVertexArrays");
    EXPECT_EQ(startTestThreadCount(), before) << "after a missing entry point, round " << i;
    expectRefused(old, "GL 3.1 is below 3.3");
    EXPECT_EQ(startTestThreadCount(), before) << "after a version below 3.3, round " << i;
  }
  expectStarts(GlConfig{});
  EXPECT_EQ(startTestThreadCount(), before);
}

// A context kept past its refusal holds megabytes of the driver's memory
// (about 2.7 MB each under llvmpipe); a deleted one leaves a few bytes of
// bookkeeping. The driver's own caches are filled by the first rounds.
TEST_F(GlDeviceStartTest, RefusedCreationDeletesItsContext) {
#ifndef GW_START_HEAP_BYTES
  GTEST_SKIP() << "heap bytes in use are read from the sanitizer allocator";
#else
  auto refuseAll = [this] {
    for (u32 i = 0; i < 8; ++i) {
      GlConfig missing, old;
      missing.mMissingEntryPoint = "glFinish";
      old.mVersionMajor = 2, old.mVersionMinor = 1;
      expectRefused(missing, "glFinish");
      expectRefused(old, "GL 2.1 is below 3.3");
    }
  };
  refuseAll();
  const size_t before = __sanitizer_get_current_allocated_bytes();
  refuseAll();
  const size_t after = __sanitizer_get_current_allocated_bytes();
  EXPECT_LT(after, before + (size_t(256) << 10)) << "16 refusals kept " << (after - before) << " bytes";
  expectStarts(GlConfig{});
#endif
}

}  // namespace
