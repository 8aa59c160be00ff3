// The GL backend's factory, adapter, output and swap chain over SDL: display
// modes, gamma ramp and full screen through SDL; present blits the back
// buffer to the window (rows flipped) and swaps.
#include <SDL.h>

#include <cstdlib>
#include <cstring>
#include <mutex>
#include <tuple>

#include "platform/gpu/DeviceCommon.h"
#include "platform/gpu/GlDeviceInternal.h"
#include "platform/os/Report.h"

namespace gpu {

namespace {

// Keeps one process-wide configuration under a mutex and copies it whole into each factory, so a
// later change reaches only factories made after it. The factory passes its copy to
// createGlDevice; createSwapChain then finds the device's shared state with sharedOf, and the
// chain and the outputs it makes hold that state to reach the window, the ring and the call log.
// Window calls run on the calling thread, while the blit and swap of a present go through the ring
// to the GL thread.
std::mutex gGlConfigMutex;
GlConfig gGlConfig;

// Returns a copy, so no caller reads the string member while setGlConfig assigns it on another
// thread.
GlConfig currentGlConfig() {
  std::lock_guard<std::mutex> guard(gGlConfigMutex);
  return gGlConfig;
}

// A null or empty name counts as dummy, so an unset SDL_VIDEODRIVER selects the null backend while
// SDL's video is not yet running.
bool isDummy(const char* driver) { return !driver || !*driver || SDL_strcasecmp(driver, "dummy") == 0; }

}  // namespace

void setGlConfig(const GlConfig& config) {
  std::lock_guard<std::mutex> guard(gGlConfigMutex);
  gGlConfig = config;
}
void resetGlConfig() { setGlConfig(GlConfig{}); }

bool glBackendSelected() {
  if (currentGlConfig().mSelectNull) return false;
  // Once video runs, the driver SDL really chose decides and the environment is no longer looked
  // at.
  if (SDL_WasInit(SDL_INIT_VIDEO)) return !isDummy(SDL_GetCurrentVideoDriver());
  return !isDummy(std::getenv("SDL_VIDEODRIVER"));
}

namespace gl {

namespace {

// Xvfb and some drivers report no refresh rate: it reads as 60 Hz.
constexpr u32 kDefaultRefresh = 60;

class GlOutput final : public Output {
public:
  explicit GlOutput(SharedPtr shared) : mpShared(std::move(shared)) {}
  Result getDisplayModeList(u32 format, u32, u32* count, ModeDesc* modes) override {
    if (!count) return kErrInvalidCall;
    std::vector<ModeDesc> list;
    // Other formats are not refused: they leave the list empty.
    if (format == kFormatR8G8B8A8Unorm || format == kFormatB8G8R8A8Unorm) {
      const int n = SDL_GetNumDisplayModes(0);
      for (int i = 0; i < n; ++i) {
        SDL_DisplayMode m;
        if (SDL_GetDisplayMode(0, i, &m) != 0 || m.w <= 0 || m.h <= 0) continue;
        ModeDesc d;
        d.mWidth = u32(m.w);
        d.mHeight = u32(m.h);
        d.mRefreshNumerator = m.refresh_rate > 0 ? u32(m.refresh_rate) : kDefaultRefresh;
        d.mRefreshDenominator = 1;
        d.mFormat = format;
        list.push_back(d);
      }
      // Ordered by width, then height, then refresh: 1280x720 at 60 comes before 1280x720 at 75,
      // and both before 1920x1080.
      std::sort(list.begin(), list.end(), [](const ModeDesc& a, const ModeDesc& b) {
        return std::tie(a.mWidth, a.mHeight, a.mRefreshNumerator) < std::tie(b.mWidth, b.mHeight, b.mRefreshNumerator);
      });
    }
    return copyModeList(list, count, modes);
  }
  Result getGammaControlCapabilities(GammaCaps* caps) override {
    if (!caps) return kErrInvalidCall;
    *caps = GammaCaps{};
    caps->mControlPointCount = 1025;
    // Evenly spaced with both ends included: point 512 is 0.5 and point 1024 is exactly 1.
    for (u32 i = 0; i < 1025; ++i) caps->mControlPoints[i] = f32(i) / 1024.0f;
    return kOk;
  }
  // The 1,025-point curve becomes SDL's 256-entry ramps.
  Result setGammaControl(const GammaControl& gamma) override {
    Uint16 ramp[3][256];
    for (u32 c = 0; c < 3; ++c)
      for (u32 i = 0; i < 256; ++i) {
        // Integer scaling that meets both ends of the curve: entry 0 reads point 0, 128 reads 514
        // and 255 reads 1024.
        const f32 v = gamma.mCurve[i * 1024 / 255][c];
        // Clamps before the cast, because converting an out-of-range float to Uint16 is undefined;
        // the added half rounds to nearest, so 0.5 becomes 32768.
        ramp[c][i] = Uint16(v <= 0 ? 0 : v >= 1 ? 65535 : v * 65535.0f + 0.5f);
      }
    SDL_SetWindowGammaRamp(static_cast<SDL_Window*>(mpShared->mpWindow), ramp[0], ramp[1], ramp[2]);
    return kOk;
  }

private:
  SharedPtr mpShared;
};

class GlAdapter final : public Adapter {
public:
  Result getDesc(AdapterDesc* desc) override {
    if (!desc) return kErrInvalidArg;
    *desc = AdapterDesc{};
    // Empty until a device has started, hence the fallback name.
    std::string name = lastRendererName();
    if (name.empty()) name = "OpenGL 3.3";
    // The cast through u8 stops sign extension: byte 0xE9 becomes 0x00E9, not 0xFFE9.
    for (size_t i = 0; i < name.size() && i < 127; ++i) desc->mDescription[i] = char16_t(u8(name[i]));
    // A fixed 512 MiB; the driver is not asked.
    desc->mDedicatedVideoMemory = 512ull << 20;
    return kOk;
  }
  Result enumOutputs(u32 index, Output** out) override {
    if (!out) return kErrInvalidArg;
    *out = nullptr;
    // Outputs belong to a device's window; before one exists there is none.
    return kErrNotFound;
  }
};

class GlSwapChain final : public SwapChainBase {
public:
  GlSwapChain(SharedPtr shared, Device* device, const SwapChainDesc& desc)
      : SwapChainBase(device, desc), mpShared(std::move(shared)) {}
  Result present(u32 interval, u32 flags) override {
    if (interval > 4) return kErrInvalidCall;
    const Uint32 windowFlags = SDL_GetWindowFlags(static_cast<SDL_Window*>(mpShared->mpWindow));
    // Being hidden blocks a present only when mOwnWindow is false; with it set, frames still go to
    // a hidden window.
    const bool occluded = windowFlags & (SDL_WINDOW_MINIMIZED | (mpShared->mOwnWindow ? 0 : SDL_WINDOW_HIDDEN));
    // Bit 0 only asks for the status and presents nothing. It reports any hidden window as
    // occluded, even one a real present would draw to.
    if (flags & 1) return occluded || (windowFlags & SDL_WINDOW_HIDDEN) ? kStatusOccluded : kOk;
    if (occluded) return kStatusOccluded;
    Renderer* r = mpShared->mpRenderer.get();
    TextureRec* back = backRec();
    const bool capture = mpShared->mConfig.mCapturePresent;
    Shared* s = mpShared.get();
    // Everything the command touches outlives this frame: a present the
    // driver holds may be left running when the program stops.
    auto outcome = std::make_shared<Result>(kOk);
    const bool done = mpShared->mRing.call(
        [r, back, interval, capture, s, outcome] {
          *outcome = r->present(back, interval, capture, &s->mPresented);
          if (capture) s->mPresentedWidth = back->width(0), s->mPresentedHeight = back->height(0);
        },
        Ring::kCallSpinMicros, true);
    // The ring was given up, and the GL thread may still be writing the outcome, so it must not be
    // read here.
    if (!done) return kStatusOccluded;
    const Result result = *outcome;
    if (mpShared->mLog.on() && !failed(result)) mpShared->mLog.add("Present");
    return result;
  }
  Result setFullscreenState(bool fullScreen, Output*) override {
    if (SDL_SetWindowFullscreen(static_cast<SDL_Window*>(mpShared->mpWindow), fullScreen ? SDL_WINDOW_FULLSCREEN : 0) != 0)
      return kErrNotFound;
    // Changed only after SDL has switched, since resizeTarget relies on it to choose between
    // display mode and window size.
    mFullScreen = fullScreen;
    if (mpShared->mLog.on())
      mpShared->mLog.add(fullScreen ? "SetFullscreenState on" : "SetFullscreenState off");
    return kOk;
  }
  Result getContainingOutput(Output** out) override {
    if (!out) return kErrInvalidArg;
    *out = new GlOutput(mpShared);
    return kOk;
  }
  Result resizeBuffers(u32, u32 width, u32 height, u32 format, u32) override {
    // The caller has to let go of the back buffer first; the refusal leaves the old one in place.
    if (backBufferHeld()) {
      if (mpShared->mLog.on()) mpShared->mLog.add("refused ResizeBuffers");
      return kErrInvalidCall;
    }
    if (mpShared->mLog.on()) mpShared->mLog.add(resizeBuffersCall(width, height));
    return remakeBackBuffer(width, height, format);
  }
  Result resizeTarget(const ModeDesc& mode) override {
    if (mpShared->mLog.on()) mpShared->mLog.add(resizeTargetCall(mode));
    auto* window = static_cast<SDL_Window*>(mpShared->mpWindow);
    // Full screen changes the display mode, otherwise the window size, where a zero width or
    // height leaves the window alone. The back buffer keeps its size until resizeBuffers.
    if (mFullScreen) {
      SDL_DisplayMode m = {};
      m.w = int(mode.mWidth);
      m.h = int(mode.mHeight);
      // Whole hertz, rounded down: 60000/1001 gives 59. A zero denominator gives 0, which leaves
      // the rate unspecified to SDL.
      m.refresh_rate = mode.mRefreshDenominator ? int(mode.mRefreshNumerator / mode.mRefreshDenominator) : 0;
      SDL_SetWindowDisplayMode(window, &m);
    } else if (mode.mWidth && mode.mHeight) {
      SDL_SetWindowSize(window, int(mode.mWidth), int(mode.mHeight));
    }
    return kOk;
  }

private:
  TextureRec* backRec();
  SharedPtr mpShared;
};

class GlFactory final : public Factory {
public:
  explicit GlFactory(const GlConfig& config) : mConfig(config) {}
  Result enumAdapters(u32 index, Adapter** out) override {
    if (!out) return kErrInvalidArg;
    *out = nullptr;
    // There is one adapter, so an enumeration ends at index 1.
    if (index > 0) return kErrNotFound;
    *out = new GlAdapter;
    return kOk;
  }
  Result makeWindowAssociation(void*, u32 flags) override { return flags <= 7 ? kOk : kErrInvalidCall; }
  Result createDevice(Adapter*, u32, Device** out) override {
    if (!out) return kErrInvalidArg;
    *out = nullptr;
    return createGlDevice(mConfig, out);
  }
  Result createSwapChain(Device* device, const SwapChainDesc& desc, SwapChain** out) override {
    if (!out) return kErrInvalidArg;
    *out = nullptr;
    SharedPtr shared = sharedOf(device);
    if (!shared) return kErrInvalidArg;
    if (!swapChainDescValid(desc)) return kErrInvalidCall;
    auto* chain = new GlSwapChain(shared, device, desc);
    // On failure the chain is released rather than deleted, and the caller's pointer stays null.
    if (Result r = chain->makeBackBuffer(); failed(r)) {
      chain->release();
      return r;
    }
    *out = chain;
    return kOk;
  }

private:
  GlConfig mConfig;
};

// Looked up at each present, because resizeBuffers may have replaced the back buffer.
TextureRec* GlSwapChain::backRec() { return textureRecOf(mpBackBuffer); }

}  // namespace

Result createGlFactory(Factory** out) {
  if (!out) return kErrInvalidArg;
  *out = new GlFactory(currentGlConfig());
  return kOk;
}

// SDL reads the attributes when it creates an OpenGL window, so setting them later would not
// affect that window.
u32 prepareWindow() {
  if (!glBackendSelected()) return 0;
  setContextAttributes();
  return SDL_WINDOW_OPENGL;
}

}  // namespace gl
}  // namespace gpu
