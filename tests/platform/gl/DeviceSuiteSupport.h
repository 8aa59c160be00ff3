// The device of the backend-neutral suite: whatever gpu::createFactory picks
// (null under SDL's dummy video driver in platform_tests, GL under x11 in
// gl_tests), with read-back through staging copies and maps, which every
// backend has. A GL device's error count must stay zero.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/gpu/GlDevice.h"

// Objects made through the helpers are recorded in mObjects and released at teardown, so a test
// must not release them itself. A derived fixture may call stopDevice early: it nulls the
// pointers, which makes the later call from TearDown harmless.
class DeviceSuiteFixture : public ::testing::Test {
protected:
  void SetUp() override { startDevice(); }
  void TearDown() override { stopDevice(); }

  // With CI=true a GL test without a display fails; elsewhere it skips.
  void startDevice() {
    ASSERT_EQ(gpu::createFactory(&mpFactory), gpu::kOk);
    if (gpu::failed(mpFactory->createDevice(nullptr, 0, &mpDevice)) || !mpDevice) {
      const char* ci = std::getenv("CI");
      const std::string why = "no GL device: no X display or no GL 3.3 driver (DISPLAY=" +
                              std::string(std::getenv("DISPLAY") ? std::getenv("DISPLAY") : "") + ")";
      // FAIL and GTEST_SKIP return from this function only. A derived SetUp that goes on
      // afterwards has to check IsSkipped and HasFatalFailure first.
      if (ci && std::string(ci) == "true") FAIL() << why;
      GTEST_SKIP() << why;
    }
    // Null on a backend that is not GL, which is what isGl tests.
    mpGl = gpu::glControl(mpDevice);
  }
  // The order matters: bindings are cleared, then the recorded objects go, then the device and
  // last the factory. The factory is released even when no device was made.
  void stopDevice() {
    if (mpDevice) {
      mpDevice->getContext().clearState();
      for (gpu::Object* o : mObjects) o->release();
      mObjects.clear();
      if (mpGl) {
        // Checked after the objects are released but before the device is, since mpGl was obtained
        // from that device.
        EXPECT_EQ(mpGl->counters().mErrors, 0u) << "GL errors were reported";
      }
      mpDevice->release();
    }
    if (mpFactory) mpFactory->release();
    mpDevice = nullptr;
    mpFactory = nullptr;
    mpGl = nullptr;
  }

  bool isGl() const { return mpGl != nullptr; }
  gpu::Context& context() { return mpDevice->getContext(); }

  // Null passes through unrecorded, so a caller can still see that a creation failed, as the suite
  // does for formats the null backend lacks.
  template <class T>
  T* keep(T* o) {
    if (o) mObjects.push_back(o);
    return o;
  }
  gpu::Texture* texture(gpu::u32 w, gpu::u32 h, gpu::u32 format, gpu::u32 bind, gpu::u32 mips = 1,
                        gpu::u32 samples = 1, const void* init = nullptr) {
    gpu::TextureDesc d;
    d.mWidth = w, d.mHeight = h, d.mFormat = format, d.mBindFlags = bind, d.mMipLevels = mips;
    d.mSampleCount = samples;
    gpu::Texture* t = nullptr;
    // The result code is dropped; a null return is the sign of failure.
    mpDevice->createTexture(gpu::Dimension::kTexture2D, d, init, &t);
    return keep(t);
  }
  gpu::RenderTargetView* targetView(gpu::Texture* t) {
    gpu::RenderTargetView* v = nullptr;
    mpDevice->createRenderTargetView(t, nullptr, &v);
    return keep(v);
  }
  gpu::DepthStencilView* depthView(gpu::Texture* t) {
    gpu::DepthStencilView* v = nullptr;
    mpDevice->createDepthStencilView(t, nullptr, &v);
    return keep(v);
  }
  gpu::Buffer* buffer(gpu::u32 size, gpu::u32 bind, const void* init = nullptr, gpu::u32 usage = gpu::kUsageDefault,
                      gpu::u32 cpu = 0) {
    gpu::BufferDesc d;
    d.mByteWidth = size, d.mBindFlags = bind, d.mUsage = usage, d.mCpuAccess = cpu;
    gpu::Buffer* b = nullptr;
    mpDevice->createBuffer(d, init, &b);
    return keep(b);
  }

  // A subresource's texels in D3D's packed layout (rows top-down), read
  // through a staging copy.
  std::vector<gpu::u8> readBack(gpu::Texture* source, gpu::u32 sub = 0) {
    const gpu::TextureDesc& sd = source->getDesc();
    // Subresources count through the mips of one slice before the next: with 4 mips, index 5 is
    // mip 1. Only the size comes from this; the copy below still takes the full index.
    const gpu::u32 mip = sub % sd.mMipLevels;
    gpu::TextureDesc d;
    // Halving stops at one texel: a height of 3 at mip 2 shifts to 0 and is raised to 1.
    d.mWidth = std::max(1u, sd.mWidth >> mip);
    d.mHeight = std::max(1u, sd.mHeight >> mip);
    d.mFormat = sd.mFormat;
    d.mUsage = gpu::kUsageStaging;
    d.mCpuAccess = gpu::kCpuRead;
    gpu::Texture* staging = nullptr;
    EXPECT_EQ(mpDevice->createTexture(gpu::Dimension::kTexture2D, d, nullptr, &staging), gpu::kOk);
    // EXPECT records the failure without returning, so null must be handled here.
    if (!staging) return {};
    context().copySubresourceRegion(staging, 0, 0, 0, 0, source, sub, nullptr);
    gpu::Mapped m;
    std::vector<gpu::u8> out;
    // A failed map reports nothing and leaves the result empty, so callers should check the size
    // or compare the whole content.
    if (context().map(staging, 0, gpu::kMapRead, 0, &m) == gpu::kOk) {
      const gpu::u32 rowBytes = d.mWidth * gpu::formatSize(d.mFormat);
      for (gpu::u32 y = 0; y < d.mHeight; ++y) {
        // Rows are stepped by the mapped pitch, which may include padding, but only rowBytes are
        // kept. A 4 x 3 texture of 4-byte texels gives 3 rows of 16 bytes, 48 in all.
        const auto* row = static_cast<const gpu::u8*>(m.mpData) + size_t(y) * m.mRowPitch;
        out.insert(out.end(), row, row + rowBytes);
      }
      context().unmap(staging, 0);
    }
    // Released here and not through keep, so tests that read back hundreds of times do not pile up
    // staging textures until teardown.
    staging->release();
    return out;
  }

  gpu::Factory* mpFactory = nullptr;
  gpu::Device* mpDevice = nullptr;
  gpu::GlControl* mpGl = nullptr;
  std::vector<gpu::Object*> mObjects;
};
