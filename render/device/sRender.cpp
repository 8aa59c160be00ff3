// Render system: display modes, full-screen toggling and the render settings.
#include "render/sRender.h"

#include <cstdio>
#include <cstdlib>

#include "core/app/ZeRegistry.h"
#include "core/app/sAppHooks.h"
#include "platform/os/CpuInfo.h"
#include "platform/window/Window.h"

ZE_DTI_DEFINE(sRender, cSystem, 0, 0)

sRender* sRender::spInstance = nullptr;

namespace {

constexpr const char kRenderDisplaySection[] = "DISPLAY";
constexpr const char kRenderFullScreenKey[] = "FullScreen";
constexpr const char kRenderAspectKey[] = "AspectAdjust";
constexpr const char kRenderVSyncKey[] = "VSYNC";
constexpr const char kRenderResolutionKey[] = "Resolution";
constexpr u32 kRenderModeMax = 64;

constexpr sApp::Choice kRenderHdrChoices[] = {{"LOW", 0}, {"HIGH", 3}, {nullptr, 0}};
constexpr sApp::Choice kRenderMsaaChoices[] = {{"NONE", 0}, {"2X", 1},   {"4X", 2},    {"8X", 3},   {"C8X", 5},
                                               {"C8XQ", 6}, {"C16X", 7}, {"C16XQ", 8}, {nullptr, 0}};

// The shell's view of the render system.
class sRenderShellHook final : public sAppRenderHook {
public:
  bool exists() override { return sRender::get() != nullptr; }
  bool preFrame() override { return sRender::get()->preFrame(); }
  bool isFullScreen() override { return sRender::get()->mbFullScreen; }
  bool isWarmUpPending() override { return sRender::get()->mbWarmUpRequest && !sRender::get()->mbWarmUpDone; }
  void resetDisplayMode(bool screenSize) override {
    sRender* r = sRender::get();
    r->mbFullScreen = false;
    const sApp::Size size = screenSize ? r->mScreenSize : sApp::Size{s32(r->mBackBufferWidth), s32(r->mBackBufferHeight)};
    r->setDisplayMode(size, true, true);
  }
  bool toggleFullScreen(bool* stateChanged) override { return sRender::get()->toggleFullScreen(stateChanged); }
  void updateViewport() override { sRender::get()->updateViewport(sRender::get()->mbAspectAdjust); }
  void presentNow() override { sRender::get()->presentNow(); }
  void getBackBufferSize(s32* w, s32* h) override {
    *w = s32(sRender::get()->mBackBufferWidth);
    *h = s32(sRender::get()->mBackBufferHeight);
  }
  void getScreenSize(s32* w, s32* h) override {
    *w = sRender::get()->mScreenSize.mWidth;
    *h = sRender::get()->mScreenSize.mHeight;
  }
};
sRenderShellHook sRenderHookInstance;

s32 renderAbs(s32 v) { return v < 0 ? -v : v; }

}  // namespace

sRender::sRender() {
  spInstance = this;
  sApp::setRenderHook(&sRenderHookInstance);
  platform::window::DisplayMode modes[kRenderModeMax];
  const u32 n = platform::window::getDisplayModes(modes, kRenderModeMax);
  for (u32 i = 0; i < n; ++i) {
    DisplayMode* same = nullptr;
    for (DisplayMode& m : mDisplayModes)
      if (m.mSize.mWidth == modes[i].mWidth && m.mSize.mHeight == modes[i].mHeight) same = &m;
    if (!same) {
      mDisplayModes.push_back(DisplayMode{{modes[i].mWidth, modes[i].mHeight}, {modes[i].mWidth, modes[i].mHeight}, {}, 0});
      same = &mDisplayModes.back();
    }
    // A display that reports no rate (the headless one) counts as 60 Hz.
    const s32 rate = modes[i].mRefreshRate > 0 ? modes[i].mRefreshRate : 60;
    if (same->mRefreshRateNum < kRefreshRateMax && rate < 256) same->mRefreshRates[same->mRefreshRateNum++] = u8(rate);
  }
  const ZeRegistry& registry = ZeRegistry::get();
  mbFullScreen = false;  // the window opens windowed; a full-screen start comes with the device
  mbAspectAdjust = registry.readDisplayBool(kRenderAspectKey, false);
  mbVSync = registry.readDisplayBool(kRenderVSyncKey, mbVSync);
  sApp::Size size = sApp::get() ? sApp::get()->mWindowSize : sApp::Size{1280, 720};
  mBackBufferWidth = u32(size.mWidth);
  mBackBufferHeight = u32(size.mHeight);
  s32 sw = 0, sh = 0;
  platform::window::getScreenSize(&sw, &sh);
  mScreenSize = {sw, sh};
  mRefreshRate = u32(registry.readRefreshRate());
  mbRenderingThread = os::cpuInfo().logicalProcessorCount() > 1;
  const s32 nearest = findNearestDisplayMode(size);
  mResolution = nearest < 0 ? 0 : nearest;
  mRefreshRateChoice = s32(mRefreshRate);
  registerItems();
}

sRender::~sRender() {
  if (spInstance == this) spInstance = nullptr;
}

void sRender::registerItems() {
  sApp* app = sApp::get();
  if (!app) return;
  for (const DisplayMode& m : mDisplayModes) {
    char text[32];
    std::snprintf(text, sizeof(text), "%dx%d", m.mSize.mWidth, m.mSize.mHeight);
    mResolutionTexts.push_back(text);
  }
  for (u32 i = 0; i < mResolutionTexts.size(); ++i) mResolutionChoices.push_back({mResolutionTexts[i].c_str(), i});
  mResolutionChoices.push_back({nullptr, 0});
  if (mResolution < s32(mDisplayModes.size())) {
    const DisplayMode& m = mDisplayModes[size_t(mResolution)];
    for (u32 i = 0; i < m.mRefreshRateNum; ++i) {
      char text[16];
      std::snprintf(text, sizeof(text), "%dHz", m.mRefreshRates[i]);
      mRefreshTexts.push_back(text);
    }
    for (u32 i = 0; i < m.mRefreshRateNum; ++i) mRefreshChoices.push_back({mRefreshTexts[i].c_str(), m.mRefreshRates[i]});
  }
  mRefreshChoices.push_back({nullptr, 0});

  auto bind = [this](const char* key, void* field) { return sApp::bindField(this, key, field); };
  auto fullScreenAllowed = [](void* owner) { return static_cast<sRender*>(owner)->mbFullScreenEnable; };
  app->addItem(bind("RenderingThread", &mbRenderingThread), sApp::kGroupCpu, sApp::kItemSwitch);
  app->addItem(bind("SLI", &mbSLI), sApp::kGroupGraphics, sApp::kItemSwitch);
  app->addItem(bind("Stereo", &mbStereo), sApp::kGroupGraphics, sApp::kItemSwitch);
  app->addChoiceItem(bind("HDR", &mHDR), sApp::kGroupGraphics, kRenderHdrChoices, [](void*) { return 0x9u; });
  app->addChoiceItem(bind("MSAA", &mMSAA), sApp::kGroupGraphics, kRenderMsaaChoices, [](void*) { return 0x1EFu; });
  app->addChoiceItem(bind(kRenderResolutionKey, &mResolution), sApp::kGroupDisplay, mResolutionChoices.data());
  app->addChoiceItem(bind("RefreshRate", &mRefreshRateChoice), sApp::kGroupDisplay, mRefreshChoices.data(), nullptr,
                     fullScreenAllowed);
  app->addItem(bind(kRenderFullScreenKey, &mbFullScreenEnable), sApp::kGroupDisplay, sApp::kItemSwitch,
               [](void*) { return true; });
  app->addItem(bind(kRenderVSyncKey, &mbVSync), sApp::kGroupDisplay, sApp::kItemSwitch);
  app->addItem(bind("AdjustAspect", &mbAspectAdjust), sApp::kGroupDisplay, sApp::kItemSwitch);
}

bool sRender::preFrame() {
  if (mbWarmUpRequest && !mbWarmUpDone) {
    mbWarmUpDone = true;
    presentNow();
  }
  applyChanges();
  ++mRenderFrame;
  return true;
}

void sRender::applyChanges() {
  if (!mChangeFlags) return;
  mChangeFlags = 0;
  if (sApp* app = sApp::get()) app->applyDisplayStyle();
}

s32 sRender::findNearestDisplayMode(sApp::Size size) const {
  s32 best = -1, bestDistance = 0;
  for (size_t i = 0; i < mDisplayModes.size(); ++i) {
    const s32 d = renderAbs(mDisplayModes[i].mSize.mWidth - size.mWidth) + renderAbs(mDisplayModes[i].mSize.mHeight - size.mHeight);
    if (best < 0 || d < bestDistance) {
      best = s32(i);
      bestDistance = d;
    }
  }
  return best;
}

void sRender::setDisplayMode(sApp::Size size, bool fullScreen, bool force) {
  if (!mbSwapChain && !force) return;
  fullScreen = fullScreen && mbFullScreenEnable;
  if (size.mWidth == 0 || size.mHeight == 0) size = sApp::get() ? sApp::get()->mWindowSize : size;
  const s32 mode = findNearestDisplayMode(size);
  if (mode >= 0) {
    const DisplayMode& m = mDisplayModes[size_t(mode)];
    size = m.mSize;
    u32 best = mRefreshRate;
    s32 bestDiff = -1;
    for (u32 i = 0; i < m.mRefreshRateNum; ++i) {
      const s32 d = renderAbs(s32(m.mRefreshRates[i]) - s32(mRefreshRate));
      if (bestDiff < 0 || d < bestDiff) {
        bestDiff = d;
        best = m.mRefreshRates[i];
      }
    }
    mRefreshRate = best;
    mScreenSize = m.mScreenSize;
  }
  mBackBufferWidth = u32(size.mWidth);
  mBackBufferHeight = u32(size.mHeight);
  mbFullScreen = fullScreen;
  mChangeFlags |= kChangeSize | kChangeMode | (fullScreen ? 0u : kChangeWindowed);
}

void sRender::updateViewport(bool aspectAdjust) {
  const s32 w = s32(mBackBufferWidth), h = s32(mBackBufferHeight);
  mViewport = {0, 0, w, h};
  if (!mbFullScreen || !aspectAdjust || mScreenSize.mHeight == 0 || h == 0) return;
  const f32 aspect = f32(mScreenSize.mWidth) / f32(mScreenSize.mHeight);
  if (aspect < 0.5f || aspect > 2.0f) return;
  const f32 current = f32(w) / f32(h);
  if (current > aspect) {
    const s32 vw = s32(f32(h) * aspect);
    mViewport = {(w - vw) / 2, 0, (w - vw) / 2 + vw, h};
  } else {
    const s32 vh = s32(f32(w) / aspect);
    mViewport = {0, (h - vh) / 2, w, (h - vh) / 2 + vh};
  }
}

bool sRender::toggleFullScreen(bool* stateChanged) {
  *stateChanged = false;
  if (!mbSwapChain) return false;
  sApp::Size size = {s32(mBackBufferWidth), s32(mBackBufferHeight)};
  sApp::Size screen = mScreenSize;
  bool target;
  if (mbFullScreen) {
    target = false;
    if (size.mWidth == 0 || size.mHeight == 0) {
      size = sApp::get() ? sApp::get()->mWindowSize : size;
      const s32 mode = findNearestDisplayMode(size);
      if (mode >= 0) size = mDisplayModes[size_t(mode)].mSize;
    }
  } else if (mbFullScreenEnable) {
    const s32 mode = findNearestDisplayMode(size);
    if (mode < 0) return false;
    size = mDisplayModes[size_t(mode)].mSize;
    screen = mDisplayModes[size_t(mode)].mScreenSize;
    mSelectedMode = mode;
    target = true;
  } else {
    target = false;
    mSelectedMode = -1;
  }

  const s32 nearest = findNearestDisplayMode(size);
  if (nearest >= 0) {
    const DisplayMode& m = mDisplayModes[size_t(nearest)];
    s32 bestDiff = -1;
    for (u32 i = 0; i < m.mRefreshRateNum; ++i) {
      const s32 d = renderAbs(s32(m.mRefreshRates[i]) - s32(mRefreshRate));
      if (bestDiff < 0 || d < bestDiff) {
        bestDiff = d;
        mRefreshRate = m.mRefreshRates[i];
      }
    }
  }
  if (size.mWidth != s32(mBackBufferWidth) || size.mHeight != s32(mBackBufferHeight) ||
      screen.mWidth != mScreenSize.mWidth || screen.mHeight != mScreenSize.mHeight) {
    mChangeFlags |= kChangeSize;
    mBackBufferWidth = u32(size.mWidth);
    mBackBufferHeight = u32(size.mHeight);
    mScreenSize = screen;
  }
  if (target != mbFullScreen) {
    mChangeFlags |= kChangeMode;
    mbFullScreen = target;
    if (!target) mChangeFlags = (mChangeFlags & ~kChangeFullScreenBit) | kChangeMode | kChangeWindowed;
    *stateChanged = true;
  }
  return true;
}
