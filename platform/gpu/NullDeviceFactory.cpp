// The null backend's factory, adapter, output and swap chain, and the
// configuration that tests give them.
#include <algorithm>
#include <cstring>
#include <memory>
#include <mutex>

#include "platform/gpu/DeviceCommon.h"
#include "platform/gpu/NullDeviceInternal.h"

namespace gpu {

// Tests keep a configuration in a mutex-guarded global, and createNullFactory copies it once into
// a new factory, so a later change leaves existing factories alone. Adapters and their outputs
// read the factory's own shared state, while createDevice starts a fresh one with a copy of the
// configuration. A swap chain joins the state of its device, which is how present sees that
// device's faults, counts and log. Where both locks are held, the context lock is taken first.
std::vector<ModeDesc> NullConfig::defaultModes() {
  std::vector<ModeDesc> modes;
  const u32 sizes[][2] = {{640, 480}, {800, 600}, {1024, 768}, {1280, 720}, {1280, 960}, {1280, 1024},
                          {1600, 900}, {1600, 1200}, {1680, 1050}, {1920, 1080}, {2560, 1440}};
  for (const auto& s : sizes) {
    ModeDesc m;
    m.mWidth = s[0];
    m.mHeight = s[1];
    m.mRefreshNumerator = 60;
    modes.push_back(m);
  }
  return modes;
}

// An identity ramp over 0 to 1: point i is i / 1024, so point 512 is 0.5 and point 1024, the last,
// is exactly 1. At that step it takes 1025 points to have both ends on the curve.
GammaCaps NullConfig::defaultGamma() {
  GammaCaps caps;
  caps.mScaleAndOffset = false;
  caps.mMinConvertedValue = 0;
  caps.mMaxConvertedValue = 1;
  caps.mControlPointCount = 1025;
  for (u32 i = 0; i < 1025; ++i) caps.mControlPoints[i] = f32(i) / 1024.0f;
  return caps;
}

namespace {

std::mutex gConfigMutex;
std::unique_ptr<NullConfig> gConfig;

// Returns a copy, made while the mutex is held, because setNullConfig may free the stored object
// as soon as the guard is gone. With nothing stored the result is a default-constructed
// configuration.
NullConfig currentConfig() {
  std::lock_guard<std::mutex> guard(gConfigMutex);
  return gConfig ? *gConfig : NullConfig{};
}

using null::SharedPtr;
using Lock = std::lock_guard<null::RecursiveSpin>;

class OutputImpl final : public Output, public null::Tracked {
public:
  using Tracked::Tracked;
  Result getDisplayModeList(u32 format, u32, u32* count, ModeDesc* modes) override {
    Lock lock(shared().mMutex);
    if (!count) return kErrInvalidCall;
    std::vector<ModeDesc> list;
    for (const ModeDesc& m : shared().mConfig.mModes)
      if (m.mFormat == format) list.push_back(m);
    return copyModeList(list, count, modes);
  }
  Result getGammaControlCapabilities(GammaCaps* caps) override {
    Lock lock(shared().mMutex);
    if (!caps) return kErrInvalidCall;
    *caps = shared().mConfig.mGamma;
    return kOk;
  }
  // Keeps just the latest curve. An output from the adapter stores it in the factory's state, one
  // from getContainingOutput in the device's, so where to read it back depends on where the output
  // came from.
  Result setGammaControl(const GammaControl& gamma) override {
    Lock lock(shared().mMutex);
    if (!shared().mpLastGamma) shared().mpLastGamma = std::make_unique<GammaControl>();
    *shared().mpLastGamma = gamma;
    return kOk;
  }
};

class AdapterImpl final : public Adapter, public null::Tracked {
public:
  using Tracked::Tracked;
  Result getDesc(AdapterDesc* desc) override {
    if (!desc) return kErrInvalidArg;
    Lock lock(shared().mMutex);
    std::memcpy(desc->mDescription, shared().mConfig.mAdapterName, sizeof(desc->mDescription));
    desc->mDedicatedVideoMemory = shared().mConfig.mVideoMemory;
    return kOk;
  }
  Result enumOutputs(u32 index, Output** out) override {
    if (!out) return kErrInvalidArg;
    *out = nullptr;
    // One output at most, at index 0; an enumeration loop stops on kErrNotFound at index 1, or at
    // once when the configuration has no output.
    if (index > 0 || !shared().mConfig.mHasOutput) return kErrNotFound;
    *out = new OutputImpl(sharedPtr());
    return kOk;
  }
};

// Tracked comes first so that the back buffer is released before the chain
// leaves the device's count of live objects.
class SwapChainImpl final : public null::Tracked, public SwapChainBase {
public:
  SwapChainImpl(SharedPtr shared, Device* device, const SwapChainDesc& desc)
      : Tracked(std::move(shared)), SwapChainBase(device, desc) {}
  // The checks run in a fixed order: bad interval, removed device, injected fault, occlusion. A
  // removed device therefore leaves a pending fault unspent, while an occluded one uses it up.
  Result present(u32 interval, u32 flags) override {
    null::ContextGuard context(shared().mContextLock);  // the frame's context counts restart
    Lock lock(shared().mMutex);
    null::Shared& s = shared();
    if (interval > 4) {
      s.refuse("Present");
      return kErrInvalidCall;
    }
    if (s.mRemoved) return kErrDeviceRemoved;
    if (Result r = s.takeFault(NullFault::kPresent); r != kOk) return r;
    if (s.mOccluded) return kStatusOccluded;
    // A test-only present has still gone through the checks above, and may have spent a fault, but
    // it counts nothing and does not start a new frame.
    if (flags & 1) return kOk;  // test only
    ++s.mPresents;
    if (s.mLog.on()) s.mLog.add("Present");
    s.mFrame = NullCounters{};
    // Context counts are not zeroed here; the frame's share is the total less this snapshot. With
    // 120 calls at the last present and 150 now, the frame made 30.
    std::copy(std::begin(s.mContextTotal), std::end(s.mContextTotal), s.mContextFrameStart);
    // Objects released by the sweep take mMutex again, which works because that lock is
    // re-entrant.
    if (s.mpContext) s.mpContext->sweepPins();
    return kOk;
  }
  Result setFullscreenState(bool fullScreen, Output*) override {
    Lock lock(shared().mMutex);
    if (fullScreen && !shared().mConfig.mHasOutput) return kErrNotFound;
    mFullScreen = fullScreen;
    if (shared().mLog.on())
      shared().mLog.add(fullScreen ? "SetFullscreenState on" : "SetFullscreenState off");
    return kOk;
  }
  Result getContainingOutput(Output** out) override {
    if (!out) return kErrInvalidArg;
    *out = nullptr;
    if (!shared().mConfig.mHasOutput) return kErrNotFound;
    *out = new OutputImpl(sharedPtr());
    return kOk;
  }
  // As the real call: refused while anyone else holds the back buffer.
  Result resizeBuffers(u32, u32 width, u32 height, u32 format, u32) override {
    {
      // Views of the back buffer that are no longer bound let go of it first.
      null::ContextGuard context(shared().mContextLock);
      if (shared().mpContext) shared().mpContext->sweepPins();
    }
    if (backBufferHeld()) {
      Lock lock(shared().mMutex);
      shared().refuse("ResizeBuffers");
      return kErrInvalidCall;
    }
    if (shared().mLog.on()) shared().mLog.add(resizeBuffersCall(width, height));
    return remakeBackBuffer(width, height, format);
  }
  Result resizeTarget(const ModeDesc& mode) override {
    if (shared().mLog.on()) shared().mLog.add(resizeTargetCall(mode));
    mTarget = mode;
    return kOk;
  }

private:
  ModeDesc mTarget;
};

class FactoryImpl final : public Factory {
public:
  explicit FactoryImpl(const NullConfig& config) : mpShared(std::make_shared<null::Shared>()) {
    mpShared->mConfig = config;
  }
  Result enumAdapters(u32 index, Adapter** out) override {
    if (!out) return kErrInvalidArg;
    *out = nullptr;
    if (index > 0) return kErrNotFound;
    *out = new AdapterImpl(mpShared);
    return kOk;
  }
  Result makeWindowAssociation(void*, u32 flags) override { return flags <= 7 ? kOk : kErrInvalidCall; }
  Result createDevice(Adapter*, u32, Device** out) override {
    if (!out) return kErrInvalidArg;
    *out = nullptr;
    if (mpShared->mConfig.mFailDevice) return kErrNotImplemented;
    // Each device has its own counters and faults; the configuration is shared.
    auto shared = std::make_shared<null::Shared>();
    shared->mConfig = mpShared->mConfig;
    return null::createNullDevice(shared, out);
  }
  Result createSwapChain(Device* device, const SwapChainDesc& desc, SwapChain** out) override {
    if (!out) return kErrInvalidArg;
    *out = nullptr;
    // Comes before the argument checks, so with this switch on even a null device yields
    // kErrNotImplemented.
    if (mpShared->mConfig.mFailSwapChain) return kErrNotImplemented;
    if (!device || !swapChainDescValid(desc)) return kErrInvalidCall;
    null::SharedPtr shared = null::sharedOf(device);
    if (!shared) return kErrInvalidArg;
    auto* chain = new SwapChainImpl(shared, device, desc);
    // On failure the chain is given up through release and the caller's pointer stays null, as set
    // above.
    if (Result r = chain->makeBackBuffer(); failed(r)) {
      chain->release();
      return r;
    }
    *out = chain;
    return kOk;
  }

private:
  null::SharedPtr mpShared;
};

}  // namespace

void setNullConfig(const NullConfig& config) {
  std::lock_guard<std::mutex> guard(gConfigMutex);
  gConfig = std::make_unique<NullConfig>(config);
}

void resetNullConfig() {
  std::lock_guard<std::mutex> guard(gConfigMutex);
  gConfig.reset();
}

Result null::createNullFactory(Factory** out) {
  if (!out) return kErrInvalidArg;
  *out = nullptr;
  // One snapshot serves both the missing-library test and the factory, so a concurrent
  // setNullConfig cannot split the two.
  const NullConfig config = currentConfig();
  if (config.mMissingLibrary) return kErrNotFound;
  *out = new FactoryImpl(config);
  return kOk;
}

}  // namespace gpu
