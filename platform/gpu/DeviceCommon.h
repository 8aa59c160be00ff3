// What the GL and null backends share: the argument rules that do not depend
// on the backend, the test call log and the swap chain's one back buffer.
// Internal to the backends; Device.h stays their public face.
#pragma once

#include <algorithm>
#include <atomic>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "platform/gpu/Device.h"

namespace gpu {

// Levels of a full mip chain: halving the largest edge down to 1.
inline u32 fullMipChain(u32 width, u32 height, u32 depth) {
  u32 m = std::max(width, std::max(height, depth)), n = 1;
  while (m > 1) m >>= 1, ++n;
  return n;
}

// Whether a resource of this usage may have these CPU access flags.
inline bool cpuAccessValid(u32 usage, u32 access) {
  switch (usage) {
    case kUsageDefault:
    case kUsageImmutable: return access == 0;
    case kUsageDynamic: return access == kCpuWrite;
    case kUsageStaging: return access != 0 && (access & ~(kCpuRead | kCpuWrite)) == 0;
    default: return false;
  }
}

// Display modes handed out as the enumeration asks: the count alone when no
// array is given, else as many as fit (kErrMoreData when some did not).
inline Result copyModeList(const std::vector<ModeDesc>& list, u32* count, ModeDesc* modes) {
  if (!modes) {
    *count = u32(list.size());
    return kOk;
  }
  const u32 n = std::min<u32>(*count, u32(list.size()));
  std::copy(list.begin(), list.begin() + n, modes);
  *count = n;
  return n < list.size() ? kErrMoreData : kOk;
}

// The calls a test asked a device to log, in the order they were made, named
// as a Direct3D debug layer names them ("IASetVertexBuffers", "DrawIndexed",
// "Map", "Present"; a refused call as "refused <name>"). Both backends log
// the same names for the same calls, so a test can hold one backend's log
// against the other's. Off, it costs one relaxed load per call.
class CallLog {
public:
  bool on() const { return mOn.load(std::memory_order_relaxed); }
  void setOn(bool on) { mOn.store(on, std::memory_order_relaxed); }
  void add(std::string call) {
    std::lock_guard<std::mutex> guard(mMutex);
    mCalls.push_back(std::move(call));
  }
  std::vector<std::string> take() {
    std::lock_guard<std::mutex> guard(mMutex);
    return std::exchange(mCalls, {});
  }

private:
  std::atomic<bool> mOn{false};
  std::mutex mMutex;
  std::vector<std::string> mCalls;
};

// The log names of the swap chain's resize calls.
inline std::string resizeBuffersCall(u32 width, u32 height) {
  return "ResizeBuffers " + std::to_string(width) + "x" + std::to_string(height);
}
inline std::string resizeTargetCall(const ModeDesc& mode) {
  return "ResizeTarget " + std::to_string(mode.mWidth) + "x" + std::to_string(mode.mHeight) + " " +
         std::to_string(mode.mRefreshNumerator) + "/" + std::to_string(mode.mRefreshDenominator);
}

// A swap chain's description, full-screen flag and single back buffer, made
// on its device at the chain's size; the backends add presenting, outputs and
// their own checks.
class SwapChainBase : public SwapChain {
public:
  Result makeBackBuffer() {
    TextureDesc t;
    t.mWidth = mDesc.mBufferDesc.mWidth;
    t.mHeight = mDesc.mBufferDesc.mHeight;
    t.mFormat = mDesc.mBufferDesc.mFormat;
    t.mBindFlags = kBindRenderTarget | kBindShaderResource;
    return mpDevice->createTexture(Dimension::kTexture2D, t, nullptr, &mpBackBuffer);
  }
  Result getBuffer(u32 index, Texture** out) override {
    if (!out) return kErrInvalidArg;
    *out = nullptr;
    if (index != 0 || !mpBackBuffer) return kErrInvalidCall;
    mpBackBuffer->addRef();
    *out = mpBackBuffer;
    return kOk;
  }
  Result getFullscreenState(bool* fullScreen, Output** target) override {
    if (fullScreen) *fullScreen = mFullScreen;
    if (target) {
      *target = nullptr;
      if (mFullScreen) return getContainingOutput(target);
    }
    return kOk;
  }
  Result getDesc(SwapChainDesc* desc) override {
    if (!desc) return kErrInvalidArg;
    *desc = mDesc;
    desc->mWindowed = !mFullScreen;
    return kOk;
  }

protected:
  SwapChainBase(Device* device, const SwapChainDesc& desc) : mpDevice(device), mDesc(desc) {}
  ~SwapChainBase() override {
    if (mpBackBuffer) mpBackBuffer->release();
  }
  // Someone other than the chain holds the back buffer: it cannot be resized.
  bool backBufferHeld() const { return mpBackBuffer && mpBackBuffer->getRefCount() > 1; }
  // The back buffer made again at the new size and format (0 keeps the old).
  Result remakeBackBuffer(u32 width, u32 height, u32 format) {
    if (width) mDesc.mBufferDesc.mWidth = width;
    if (height) mDesc.mBufferDesc.mHeight = height;
    if (format) mDesc.mBufferDesc.mFormat = format;
    if (mpBackBuffer) mpBackBuffer->release();
    mpBackBuffer = nullptr;
    return makeBackBuffer();
  }

  Device* mpDevice;
  SwapChainDesc mDesc;
  Texture* mpBackBuffer = nullptr;
  bool mFullScreen = false;
};

// A swap chain description both backends accept: one back buffer of some
// size, not multisampled.
inline bool swapChainDescValid(const SwapChainDesc& desc) {
  return desc.mBufferCount == 1 && desc.mBufferDesc.mWidth != 0 && desc.mBufferDesc.mHeight != 0 &&
         desc.mSampleCount == 1;
}

}  // namespace gpu
