// Renderer display side: the table of display modes and refresh rates, the
// display settings items, the requests that change the screen size, the
// presentation, the refresh rate, the anti-aliasing mode and the format
// class, and the rectangle the finished frame is presented into.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

#include "core/app/sApp.h"
#include "core/app/sAppHooks.h"
#include "platform/gpu/Device.h"
#include "platform/online/Overlay.h"
#include "platform/window/Window.h"
#include "render/camera/sCamera.h"
#include "render/device/sRender.h"

namespace {

constexpr const char kDisplayResolutionKey[] = "Resolution";
constexpr const char kDisplayRefreshRateKey[] = "RefreshRate";
constexpr const char kDisplayFullScreenKey[] = "FullScreen";
constexpr const char kDisplayVSyncKey[] = "VSYNC";
// Passed to checkHResult with the call's result. The two calls of getDisplayModeList carry
// different texts so that a message can tell the count query from the fill.
constexpr const char kCallDisplayModeCount[] = "sRender: Output::getDisplayModeList (count)";
constexpr const char kCallDisplayModeList[] = "sRender: Output::getDisplayModeList";
constexpr const char kCallDisplayFullScreen[] = "sRender: SwapChain::setFullscreenState";
constexpr const char kCallDisplayResizeBuffers[] = "sRender: SwapChain::resizeBuffers";
constexpr const char kCallDisplayResizeTarget[] = "sRender: SwapChain::resizeTarget";
constexpr const char kCallDisplayGetBuffer[] = "sRender: SwapChain::getBuffer (display change)";
constexpr const char kCallDisplayBackBufferView[] = "sRender: createRenderTargetView (display change)";
constexpr u32 kPresentTestOnly = 1;
constexpr u32 kFallbackRate = 60;

// The values are format classes as setHdrMode takes them, and value n is enabled by bit n of the
// mask from getHdrChoices. The null name ends the list.
constexpr sApp::Choice kDisplayHdrChoices[] = {{"LOW", 0}, {"HIGH", 3}, {nullptr, 0}};
// Values 1 to 3 are matched by the plain multisample bits of getAntiAliasingChoices, values 5 to 8
// by the bits it shifts up from the second mask.
constexpr sApp::Choice kDisplayMsaaChoices[] = {{"NONE", 0}, {"2X", 1},    {"4X", 2},
                                                {"8X", 3},   {"C8X", 5},   {"C8XQ", 6},
                                                {"C16X", 7}, {"C16XQ", 8}, {nullptr, 0}};

s32 displayAbs(s32 v) { return v < 0 ? -v : v; }
bool sameSize(sRender::Size a, sRender::Size b) { return a.mWidth == b.mWidth && a.mHeight == b.mHeight; }

}  // namespace

// ---- Display modes

void sRender::enumerateDisplayModes() {
  // Rebuilds the mode table, the refresh table and both choice lists from the output that holds
  // the swap chain. The tables are fixed arrays overwritten in place, so a mode index kept from
  // before may name another mode afterwards. Callers run syncItems later to bring the settings
  // lists up to date.
  mDisplaySize = {0, 0};
  mModeCount = mRefreshCount = 0;
  mModeChoices[0] = {nullptr, 0};
  mRefreshChoices[0] = {nullptr, 0};
  u32 modeChoices = 0, refreshChoices = 0;
  gpu::Output* output = nullptr;
  // Without a swap chain or an output there is nothing to query: four fixed sizes and one rate are
  // listed, and full screen is marked unavailable, which makes the setters below refuse or drop
  // it.
  if (!mpSwapChain || gpu::failed(mpSwapChain->getContainingOutput(&output)) || !output) {
    mFullScreenAvailable = false;
    static constexpr Size kFallback[] = {{800, 600}, {1024, 768}, {1152, 720}, {1280, 720}};
    for (const Size& s : kFallback) {
      ModeEntry& m = mModes[mModeCount];
      m = ModeEntry{};
      std::snprintf(m.mName, sizeof(m.mName), "%dx%d", s.mWidth, s.mHeight);
      // In a fallback entry the back buffer equals the screen, so there is no letterbox.
      m.mBackBuffer = m.mScreen = s;
      m.mFormat = gpu::kFormatR8G8B8A8Unorm;
      mModeChoices[modeChoices++] = {m.mName, s32(mModeCount)};
      ++mModeCount;
    }
    mRefresh[0] = RefreshEntry{};
    std::snprintf(mRefresh[0].mName, sizeof(mRefresh[0].mName), "%uHz", kFallbackRate);
    mRefresh[0].mRate = kFallbackRate;
    mRefreshChoices[refreshChoices++] = {mRefresh[0].mName, s32(kFallbackRate)};
    mRefreshCount = 1;
    mModeChoices[modeChoices] = {nullptr, 0};
    mRefreshChoices[refreshChoices] = {nullptr, 0};
    return;
  }
  mFullScreenAvailable = true;
  u32 count = 0;
  // Two calls: the first, with a null array, asks for the count, and the second fills a vector of
  // that size.
  checkHResult(output->getDisplayModeList(gpu::kFormatR8G8B8A8Unorm, 0, &count, nullptr),
               kCallDisplayModeCount);
  std::vector<gpu::ModeDesc> modes(count);
  if (count)
    checkHResult(output->getDisplayModeList(gpu::kFormatR8G8B8A8Unorm, 0, &count, modes.data()),
                 kCallDisplayModeList);
  // The second call writes its own count. Taking the smaller of the two drops unfilled entries
  // when fewer modes came back, and adds no blank ones when more are reported.
  modes.resize(std::min<size_t>(count, modes.size()));
  // Every mode is offered at 16:9, 16:10 and 4:3 of its width (shown
  // letterboxed inside the real mode) besides its own size.
  for (u32 pass = 0; pass < 4; ++pass) {
    for (const gpu::ModeDesc& mode : modes) {
      const u32 w = mode.mWidth, h = mode.mHeight;
      // Modes below 640 x 480 are dropped, and so are widths that are not a multiple of 8: 1360
      // stays, 1366 (remainder 6) goes.
      if (w < 640 || h < 480 || w % 8) continue;
      // A 1280 x 1024 mode gives heights 720, 800, 960 and 1024 over the four passes. Of a 1920 x
      // 1080 mode the heights 1200 and 1440 are refused further down because they do not fit, and
      // the last pass meets the 1080 of the first again.
      u32 target = pass == 0 ? w * 9 / 16 : pass == 1 ? w * 10 / 16 : pass == 2 ? w * 3 / 4 : h;
      // Rounds up to an even height: 1360 * 9 / 16 is 765 and becomes 766.
      target = (target + 1) & ~1u;
      // The rate in tenths of a hertz, rounded to whole hertz: 59940 / 1000 gives 599, the last
      // digit 9 adds 10, and 609 / 10 is 60. A zero denominator gives rate 0 instead of a division
      // by zero.
      u64 x = mode.mRefreshDenominator ? u64(mode.mRefreshNumerator) * 10 / mode.mRefreshDenominator : 0;
      if (x % 10 >= 5) x += 10;
      // A rate kept in a byte: anything above 255 Hz is listed as 255.
      const u32 rate = u32(std::min<u64>(x / 10, 255));
      // The largest mode by area stands for the display's own size, which updatePresentRect uses
      // for the pixel shape. This comes before the height test so that a mode counts even when the
      // shape of this pass does not fit it. The products are 64-bit to avoid overflow.
      if (u64(w) * h > u64(u32(mDisplaySize.mWidth)) * u32(mDisplaySize.mHeight))
        mDisplaySize = {s32(w), s32(h)};
      if (target > h) continue;
      // The refresh table holds just the rates offered at the current mScreenSize, so it has to be
      // rebuilt whenever that size changes.
      if (s32(w) == mScreenSize.mWidth && s32(target) == mScreenSize.mHeight) {
        RefreshEntry* found = nullptr;
        for (u32 i = 0; i < mRefreshCount && !found; ++i)
          if (mRefresh[i].mRate == rate) found = &mRefresh[i];
        // Rates that round to the same number share one entry, which keeps the exact fraction of
        // the first mode seen: 60/1 and 59940/1000 both land on 60.
        if (found) {
          ++found->mCount;
        } else if (mRefreshCount < kRefreshMax) {
          RefreshEntry& r = mRefresh[mRefreshCount++];
          r = RefreshEntry{};
          std::snprintf(r.mName, sizeof(r.mName), "%uHz", rate);
          r.mRate = rate;
          r.mCount = 1;
          r.mNumerator = mode.mRefreshNumerator;
          r.mDenominator = mode.mRefreshDenominator;
          mRefreshChoices[refreshChoices++] = {r.mName, s32(rate)};
        }
      }
      ModeEntry* entry = nullptr;
      for (u32 i = 0; i < mModeCount && !entry; ++i)
        if (mModes[i].mScreen.mWidth == s32(w) && mModes[i].mScreen.mHeight == s32(target))
          entry = &mModes[i];
      if (entry) {
        // The same shown size can come from several real modes, and the smallest one that holds it
        // wins, for the narrowest border. For 1280 x 720, a 1280 x 800 mode replaces a 1280 x 1024
        // one. Equal sizes also replace, so the last one listed sets the scanline order and
        // scaling.
        if (entry->mBackBuffer.mWidth >= s32(w) && entry->mBackBuffer.mHeight >= s32(h)) {
          entry->mBackBuffer = {s32(w), s32(h)};
          entry->mScanlineOrdering = mode.mScanlineOrdering;
          entry->mScaling = mode.mScaling;
        }
        // The four passes and the different real modes bring the same rate repeatedly; it is
        // stored once. Rates beyond the table's capacity are dropped.
        bool present = false;
        for (u32 i = 0; i < entry->mRateCount; ++i) present = present || entry->mRates[i] == rate;
        if (!present && entry->mRateCount < kRefreshMax) entry->mRates[entry->mRateCount++] = u8(rate);
      } else if (mModeCount < kModeMax) {
        ModeEntry& m = mModes[mModeCount];
        m = ModeEntry{};
        std::snprintf(m.mName, sizeof(m.mName), "%ux%u", w, target);
        m.mBackBuffer = {s32(w), s32(h)};
        m.mScreen = {s32(w), s32(target)};
        m.mFormat = mode.mFormat;
        m.mScanlineOrdering = mode.mScanlineOrdering;
        m.mScaling = mode.mScaling;
        m.mRates[0] = u8(rate);
        m.mRateCount = 1;
        // The choice's value is the index into mModes, not the position in the list, and its name
        // points into the entry itself.
        mModeChoices[modeChoices++] = {m.mName, s32(mModeCount)};
        ++mModeCount;
      }
    }
  }
  // Only the choice lists are sorted. mModes must keep its order because the choice values and
  // mModeIndex are indices into it.
  std::stable_sort(mRefreshChoices, mRefreshChoices + refreshChoices,
                   [](const Choice& a, const Choice& b) { return a.mValue < b.mValue; });
  // Sorts by width, then height, packed into one number: 1280 x 720 comes before 1280 x 800, and
  // both before 1360 x 768.
  std::stable_sort(mModeChoices, mModeChoices + modeChoices, [this](const Choice& a, const Choice& b) {
    auto key = [this](const Choice& c) {
      return u32(mModes[c.mValue].mScreen.mWidth) * 65536u + u32(mModes[c.mValue].mScreen.mHeight);
    };
    return key(a) < key(b);
  });
  // The null pair goes in after the sort, which must not see it since its value would be read as
  // mode 0. The arrays have one slot more than the table for it.
  mModeChoices[modeChoices] = {nullptr, 0};
  mRefreshChoices[refreshChoices] = {nullptr, 0};
  output->release();
}

// The distance is the width difference plus the height difference: for 1366 x 768, the mode 1280 x
// 720 is 134 away and 1360 x 768 is 6 away. The first of equal modes wins, and an empty table
// gives -1, which callers must test before indexing.
s32 sRender::findNearestDisplayMode(Size size) const {
  s32 best = -1, bestDistance = 0;
  for (u32 i = 0; i < mModeCount; ++i) {
    const s32 d = displayAbs(mModes[i].mScreen.mWidth - size.mWidth) +
                  displayAbs(mModes[i].mScreen.mHeight - size.mHeight);
    if (best < 0 || d < bestDistance) {
      best = s32(i);
      bestDistance = d;
    }
  }
  return best;
}

u32 sRender::findNearestRefreshRate(const ModeEntry& mode) const {
  u32 best = 0;
  // A negative distance means that no rate has been looked at yet, so the first one is taken
  // whatever its distance.
  s64 bestDistance = -1;
  for (u32 i = 0; i < mode.mRateCount && i < kRefreshMax; ++i) {
    const s64 d = s64(mode.mRates[i]) - s64(mRefreshRate);
    const s64 distance = d < 0 ? -d : d;
    if (bestDistance < 0 || distance < bestDistance) {
      best = mode.mRates[i];
      bestDistance = distance;
    }
  }
  return best;
}

// ---- Settings items

u32 sRender::getHdrChoices() const {
  // Bit n allows the choice with value n. The capability bits are numbered differently: 0x4 stands
  // for class 1 and 0x2 for class 3, the same pairs as in setHdrMode.
  u32 mask = 0x1;
  if (mCaps.mRTFormat & 0x4) mask |= 0x2;
  if (mCaps.mRTFormat & 0x2) mask |= 0x8;
  return mask;
}

u32 sRender::getAntiAliasingChoices() const {
  // The capability masks differ by format class, so the answer changes with mHdrMode.
  const bool hdr = mHdrMode == 3 || mHdrMode == 4;
  const bool mdr = mHdrMode == 1 || mHdrMode == 2;
  const u32 msaa = hdr ? mCaps.mHDRMSAA : mdr ? mCaps.mMDRMSAA : mCaps.mLDRMSAA;
  const u32 csaa = hdr ? mCaps.mHDRCSAA : mdr ? mCaps.mMDRCSAA : mCaps.mLDRCSAA;
  // Bit 0, no anti-aliasing, is always offered. Bits 1 to 4 are taken over in place, and the low
  // four bits of the second mask move up to 5 to 8 on devices whose name has the vendor's string.
  // With masks 0x6 and 0x3 the result is 0x67: values 0, 1, 2, 5 and 6.
  u32 mask = 0x1 | (msaa & 0x1E);
  if (std::strstr(mCaps.mDeviceName, "NVIDIA")) mask |= (csaa & 0xF) << 5;
  return mask;
}

// The copies the settings items read follow the display state; the choice
// lists are rebuilt in place (their storage never moves, the items keep it).
void sRender::syncItems() {
  mResolutionItems.clear();
  for (u32 i = 0; i < kModeMax && mModeChoices[i].mpName; ++i)
    mResolutionItems.push_back({mModeChoices[i].mpName, u32(mModeChoices[i].mValue)});
  mResolutionItems.push_back({nullptr, 0});
  mRefreshItems.clear();
  for (u32 i = 0; i < kRefreshMax && mRefreshChoices[i].mpName; ++i)
    mRefreshItems.push_back({mRefreshChoices[i].mpName, u32(mRefreshChoices[i].mValue)});
  mRefreshItems.push_back({nullptr, 0});
  // This is -1 when the screen size matches no listed mode.
  mResolution = getResolution();
  mRefreshRateChoice = s32(mRefreshRate);
  mbFullScreenEnable = mFullScreen;
  mbVSync = getVSync();
  mHdrChoice = s32(mHdrMode);
  // Takes the effective mode, which is 0 when mAntiAliasing is not supported, rather than the
  // stored one.
  mAntiAliasingChoice = s32(getAntiAliasing());
  mbAdjustAspectItem = mAdjustAspect;
}

void sRender::registerItems() {
  // Room for a full table and its null entry, reserved before the first fill. The items below are
  // given data() pointers, and a push_back that had to grow the vector later would leave them
  // dangling.
  mResolutionItems.reserve(kModeMax + 1);
  mRefreshItems.reserve(kRefreshMax + 1);
  syncItems();
  sApp* app = sApp::get();
  if (!app) return;
  auto bind = [this](const char* key, void* field) { return sApp::bindField(this, key, field); };
  // Binds a field whose writes go through a setter. The setter is a plain function pointer, so the
  // lambdas below capture nothing and get the renderer as the owner argument.
  auto bindSetter = [this](const char* key, s32* field, void (*setter)(void*, s32)) {
    sApp::Binding b = sApp::bindField(this, key, field);
    b.mpSetInt = setter;
    return b;
  };
  const sApp::PermissionFunc fullScreenAvailable = [](void* owner) {
    return static_cast<sRender*>(owner)->isFullScreenAvailable();
  };
  // These three switches are bound to the renderer's own members, so a write takes effect without
  // a step in preFrame.
  app->addItem(bind("RenderingThread", &mParallelRendering), sApp::kGroupCpu, sApp::kItemSwitch);
  app->addItem(bind("SLI", &mSLI), sApp::kGroupGraphics, sApp::kItemSwitch);
  app->addItem(bind("Stereo", &mStereo), sApp::kGroupGraphics, sApp::kItemSwitch);
  app->addChoiceItem(bindSetter("HDR", &mHdrChoice,
                                [](void* owner, s32 v) {
                                  sRender* r = static_cast<sRender*>(owner);
                                  r->setHdrMode(u32(v));
                                  // setHdrMode may refuse the value. Copying the state back then
                                  // returns the item to the mode really in use; the setters below
                                  // do the same.
                                  r->syncItems();
                                }),
                     sApp::kGroupGraphics, kDisplayHdrChoices,
                     [](void* owner) { return static_cast<sRender*>(owner)->getHdrChoices(); });
  app->addChoiceItem(bindSetter("MSAA", &mAntiAliasingChoice,
                                [](void* owner, s32 v) {
                                  sRender* r = static_cast<sRender*>(owner);
                                  r->setAntiAliasing(u32(v));
                                  r->syncItems();
                                }),
                     sApp::kGroupGraphics, kDisplayMsaaChoices,
                     [](void* owner) { return static_cast<sRender*>(owner)->getAntiAliasingChoices(); });
  app->addChoiceItem(bindSetter(kDisplayResolutionKey, &mResolution,
                                [](void* owner, s32 v) {
                                  sRender* r = static_cast<sRender*>(owner);
                                  r->setResolution(v);
                                  r->syncItems();
                                }),
                     sApp::kGroupDisplay, mResolutionItems.data());
  app->addChoiceItem(bindSetter(kDisplayRefreshRateKey, &mRefreshRateChoice,
                                [](void* owner, s32 v) {
                                  sRender* r = static_cast<sRender*>(owner);
                                  r->setRefreshRate(v < 0 ? 0u : u32(v));
                                  r->syncItems();
                                }),
                     sApp::kGroupDisplay, mRefreshItems.data(), nullptr, fullScreenAvailable);
  // The switches for full screen, vertical sync and aspect write copies, which preFrame compares
  // with the real state.
  app->addItem(bind(kDisplayFullScreenKey, &mbFullScreenEnable), sApp::kGroupDisplay, sApp::kItemSwitch,
               fullScreenAvailable);
  app->addItem(bind(kDisplayVSyncKey, &mbVSync), sApp::kGroupDisplay, sApp::kItemSwitch);
  app->addItem(bind("AdjustAspect", &mbAdjustAspectItem), sApp::kGroupDisplay, sApp::kItemSwitch);
}

// ---- Requests

bool sRender::testPresent() const {
  // Compares with kOk instead of testing for failure, so any other result, even a non-failing
  // status, counts as unable to present.
  return mpSwapChain && mpSwapChain->present(0, kPresentTestOnly) == gpu::kOk;
}

void sRender::blockSystemKeys(bool on) {
  if (sAppInputHook* input = sApp::getInputHook()) input->setBlockSystemKeys(on);
}

// Records a wanted presentation; the swap chain is left alone until applyDisplayChanges reads the
// change bits. A size with a zero side means: keep the screen size in full screen, or take the
// listed size nearest to the window's. A restore skips the present test, so it is recorded even
// while the swap chain cannot present.
void sRender::changeDisplayMode(Size size, bool fullScreen, bool restore) {
  if (!mFullScreenAvailable) fullScreen = false;
  if (!restore && !testPresent()) return;
  Size wanted = size;
  if (size.mWidth == 0 || size.mHeight == 0) {
    if (fullScreen) {
      wanted = mScreenSize;
    } else {
      wanted = sApp::get() ? sApp::get()->mWindowSize : mScreenSize;
      const s32 n = findNearestDisplayMode(wanted);
      if (n >= 0) wanted = mModes[n].mScreen;
    }
  }
  Size back = wanted;
  s32 modeIndex = -1;
  if (fullScreen) {
    modeIndex = findNearestDisplayMode(wanted);
    // Leaves before any member has been changed, so a failed request leaves no half-recorded
    // state.
    if (modeIndex < 0) return;
    // In full screen the size snaps to a listed mode, and the back buffer takes the real mode
    // around it: 1280 x 720 may sit in a 1280 x 1024 buffer.
    wanted = mModes[modeIndex].mScreen;
    back = mModes[modeIndex].mBackBuffer;
  } else if (restore) {
    mChangeFlags |= kChangeRestore;
  }
  mModeIndex = modeIndex;
  const s32 nearest = findNearestDisplayMode(wanted);
  // The mode may lack the current rate, so the rate moves to the nearest one it lists.
  if (nearest >= 0) mRefreshRate = findNearestRefreshRate(mModes[nearest]);
  if (!sameSize(back, mBackBufferSize) || !sameSize(wanted, mScreenSize)) {
    mChangeFlags |= kChangeSize;
    mBackBufferSize = back;
    mScreenSize = wanted;
  }
  if (fullScreen != mFullScreen) {
    mChangeFlags |= kChangeFullScreen;
    mFullScreen = fullScreen;
    // A refresh rate request has no meaning for a window and is withdrawn, while the window needs
    // its frame again.
    if (!fullScreen) mChangeFlags = (mChangeFlags & ~u32(kChangeRefreshRate)) | kChangeWindowFrame;
    blockSystemKeys(fullScreen);
  }
  updatePresentRect(mAdjustAspect);
}

void sRender::setFullScreen(bool on) {
  if (!mFullScreenAvailable) on = false;
  if (on == mFullScreen) return;
  // The way in goes through changeDisplayMode, which may refuse; mFullScreen then stays off.
  if (on) {
    changeDisplayMode(mScreenSize, true, false);
    return;
  }
  if (!testPresent()) return;
  Size size = sApp::get() ? sApp::get()->mWindowSize : mScreenSize;
  const s32 nearest = findNearestDisplayMode(size);
  if (nearest >= 0) {
    size = mModes[nearest].mScreen;
    mRefreshRate = findNearestRefreshRate(mModes[nearest]);
  }
  if (!sameSize(size, mScreenSize) || !sameSize(size, mBackBufferSize)) mChangeFlags |= kChangeSize;
  // In a window the back buffer is exactly the shown size, with no letterbox, and -1 says that no
  // display mode is in use.
  mScreenSize = mBackBufferSize = size;
  mModeIndex = -1;
  mFullScreen = false;
  mChangeFlags = (mChangeFlags & ~u32(kChangeRefreshRate)) | kChangeFullScreen | kChangeWindowFrame;
  blockSystemKeys(false);
  updatePresentRect(mAdjustAspect);
}

void sRender::setResolution(s32 index) {
  if (index < 0 || u32(index) >= mModeCount || !testPresent()) return;
  const ModeEntry& mode = mModes[index];
  // If full screen has become unavailable since it was switched on, the choice is applied as a
  // window and the full-screen state is dropped below.
  const bool fullScreen = mFullScreen && mFullScreenAvailable;
  const Size screen = mode.mScreen;
  const Size back = fullScreen ? mode.mBackBuffer : screen;
  mModeIndex = fullScreen ? index : -1;
  mRefreshRate = findNearestRefreshRate(mode);
  if (!sameSize(back, mBackBufferSize) || !sameSize(screen, mScreenSize)) {
    mChangeFlags |= kChangeSize;
    mBackBufferSize = back;
    mScreenSize = screen;
  }
  if (mFullScreen && !fullScreen) {
    mFullScreen = false;
    mChangeFlags = (mChangeFlags & ~u32(kChangeRefreshRate)) | kChangeFullScreen | kChangeWindowFrame;
    blockSystemKeys(false);
  }
  updatePresentRect(mAdjustAspect);
  // Kept as the window size too, so that a later return from full screen picks this size again.
  if (sApp* app = sApp::get()) app->mWindowSize = screen;
}

s32 sRender::getResolution() const {
  for (u32 i = 0; i < mModeCount; ++i)
    if (sameSize(mModes[i].mScreen, mScreenSize)) return s32(i);
  return -1;
}

void sRender::setRefreshRate(u32 rate) {
  // Ignored while a full-screen switch is pending, and also when the rate is already the wanted
  // one.
  if (!mFullScreenAvailable || (mChangeFlags & kChangeFullScreen) || rate == mRefreshRate || !testPresent())
    return;
  // Set before the calls below because they look for the rate nearest to mRefreshRate; they may
  // replace it with one the mode lists.
  mRefreshRate = rate;
  enumerateDisplayModes();
  if (mFullScreen) {
    mChangeFlags |= kChangeRefreshRate;
    changeDisplayMode(mScreenSize, true, false);
  } else {
    setResolution(findNearestDisplayMode(mScreenSize));
  }
}

void sRender::setHdrMode(u32 formatClass) {
  if (formatClass == mHdrMode) return;
  // The capability bit each class needs; class 4 needs none. Classes past 4
  // have no target format and are refused.
  static constexpr u32 kClassBits[] = {0x1, 0x4, 0x8, 0x2};
  // Class 4 passes this test and skips the table lookup, which has four entries; larger values
  // must not reach it.
  if (formatClass > 4) return;
  if (formatClass < 4 && !(mCaps.mRTFormat & kClassBits[formatClass])) return;
  mHdrMode = formatClass;
  mChangeFlags |= kChangeHdr;
}

void sRender::updatePresentRect(bool adjustAspect) {
  mAdjustAspect = adjustAspect;
  s32 w = mScreenSize.mWidth, h = mScreenSize.mHeight;
  if (!mFullScreen) {
    // A window's back buffer has the size of the screen, so the frame fills it from the corner.
    mPresentRect = {0, 0, w, h};
    return;
  }
  const s32 bw = mBackBufferSize.mWidth, bh = mBackBufferSize.mHeight;
  // Stretch the frame by how much the display's own pixel shape differs from
  // the back buffer's, while that stays within a factor of two.
  if (mAdjustAspect && bw > 0 && bh > 0 && mDisplaySize.mWidth > 0 && mDisplaySize.mHeight > 0) {
    // With a 1280 x 768 display, and both back buffer and screen 1024 x 768, r is 1.25. The
    // stretched height 960 exceeds 768, so the width shrinks to 819 instead and the rectangle
    // becomes 102, 0, 921, 768.
    const f32 r = (f32(mDisplaySize.mWidth) / f32(bw)) / (f32(mDisplaySize.mHeight) / f32(bh));
    if (r >= 0.5f && r <= 2.0f) {
      const s32 stretched = s32(f32(h) * r);
      if (stretched > bh)
        w = std::min(s32((1.0f / r) * f32(w)), bw);
      else
        h = stretched;
    }
  }
  const s32 left = (bw - w) / 2, top = (bh - h) / 2;
  mPresentRect = {left, top, left + w, top + h};
}

bool sRender::toggleFullScreen(bool* stateChanged) {
  *stateChanged = false;
  // The result tells whether the toggle was attempted; whether the presentation really changed is
  // reported through stateChanged, since setFullScreen may refuse.
  if (!mpSwapChain || isDisplaySwitchBlocked()) return false;
  const bool was = mFullScreen;
  setFullScreen(!mFullScreen);
  *stateChanged = was != mFullScreen;
  // Needed here: with the old value still in mbFullScreenEnable, the next preFrame would take it
  // for a new setting and switch back.
  syncItems();
  return true;
}

// ---- Frame step

// Switches written by the settings store go through their setters here.
bool sRender::preFrame() {
  if (mbFullScreenEnable != mFullScreen) setFullScreen(mbFullScreenEnable);
  if (mbVSync != getVSync()) setVSync(mbVSync);
  if (mbAdjustAspectItem != mAdjustAspect) updatePresentRect(mbAdjustAspectItem);
  // Must follow the comparisons above, or the written values would be lost before they are read.
  // If a setter refused, this puts the switch back to the real state.
  syncItems();
  updateGamma();
  return true;
}

// ---- Applying the changes

void sRender::applyDisplayChanges() {
  if (!mChangeFlags || !mpDevice) return;
  // The translation in flight uses the context and the targets that are released below, so it has
  // to end first.
  finishTranslation();
  if (!testPresent()) return;  // retried after the next present
  gpu::Context& c = mpDevice->getContext();
  c.clearState();
  mGammaDirty = true;
  c.flush();
  cleanup();

  // Nothing may hold the back buffer or a screen-sized target over the resize.
  if (mpBackBufferSurface) mpBackBufferSurface->release();
  // Cleared so that nothing uses the released view if making the new one fails further down.
  mpBackBufferSurface = nullptr;
  releaseFrameTargets();
  releaseDepthViews();
  c.flush();
  releaseDeviceResources();
  c.flush();
  mpSwapChain->present(0, 0);
  mpSwapChain->present(0, 0);

  // A change of format class or anti-aliasing alone leaves the swap chain as it is, but still
  // rebuilds the targets and device resources around this block.
  if (mChangeFlags & (kChangeFullScreen | kChangeRefreshRate | kChangeSize)) {
    gpu::SwapChainDesc desc;
    mpSwapChain->getDesc(&desc);
    bool fullScreenNow = false;
    mpSwapChain->getFullscreenState(&fullScreenNow, nullptr);
    const u32 switchFlag = mFullScreen ? 2 : 0;
    // Without a mode index the order is: leave or enter full screen, then resize the buffers, then
    // the target. With one, the buffers get the mode's size before the full-screen switch.
    if (mModeIndex < 0) {
      const u32 bw = u32(mBackBufferSize.mWidth), bh = u32(mBackBufferSize.mHeight);
      // The swap chain's actual state is asked as well, so a switch that has already happened is
      // not requested again.
      if ((mChangeFlags & kChangeFullScreen) && fullScreenNow != mFullScreen) {
        checkHResult(mpSwapChain->setFullscreenState(mFullScreen, nullptr), kCallDisplayFullScreen);
        if (!mFullScreen) mChangeFlags |= kChangeWindowFrame;
      }
      if ((mChangeFlags & kChangeFullScreen) || desc.mBufferDesc.mWidth != bw ||
          desc.mBufferDesc.mHeight != bh) {
        checkHResult(mpSwapChain->resizeBuffers(1, bw, bh, gpu::kFormatR8G8B8A8Unorm, switchFlag),
                     kCallDisplayResizeBuffers);
        if (!mFullScreen) mChangeFlags |= kChangeWindowFrame;
      }
      gpu::ModeDesc target;
      target.mWidth = bw;
      target.mHeight = bh;
      target.mRefreshDenominator = 0;
      checkHResult(mpSwapChain->resizeTarget(target), kCallDisplayResizeTarget);
    } else {
      // An index past the current table falls back to the first mode.
      const ModeEntry& mode = mModes[u32(mModeIndex) < mModeCount ? mModeIndex : 0];
      const u32 bw = u32(mode.mBackBuffer.mWidth), bh = u32(mode.mBackBuffer.mHeight);
      if ((mChangeFlags & kChangeFullScreen) || desc.mBufferDesc.mWidth != bw ||
          desc.mBufferDesc.mHeight != bh)
        checkHResult(mpSwapChain->resizeBuffers(1, bw, bh, gpu::kFormatR8G8B8A8Unorm, switchFlag),
                     kCallDisplayResizeBuffers);
      if ((mChangeFlags & kChangeFullScreen) && fullScreenNow != mFullScreen)
        checkHResult(mpSwapChain->setFullscreenState(mFullScreen, nullptr), kCallDisplayFullScreen);
      // The target takes the exact fraction of the wanted rate, not the rounded number. If the
      // rate is not listed the first entry serves, and an empty table gives 0/0.
      const RefreshEntry* rate = mRefreshCount ? &mRefresh[0] : nullptr;
      for (u32 i = 0; i < mRefreshCount; ++i)
        if (mRefresh[i].mRate == mRefreshRate) {
          rate = &mRefresh[i];
          break;
        }
      gpu::ModeDesc target;
      target.mWidth = bw;
      target.mHeight = bh;
      target.mFormat = mode.mFormat;
      target.mRefreshNumerator = rate ? rate->mNumerator : 0;
      target.mRefreshDenominator = rate ? rate->mDenominator : 0;
      checkHResult(mpSwapChain->resizeTarget(target), kCallDisplayResizeTarget);
    }
    if (!mFullScreen) mChangeFlags |= kChangeWindowFrame;
    // Read back after the changes, so the overlay is told the size the buffers really have.
    gpu::SwapChainDesc now;
    mpSwapChain->getDesc(&now);
    online::Overlay::get().onResetDevice(now.mBufferDesc.mWidth, now.mBufferDesc.mHeight);
  }

  // The reverse of the teardown, now at the new sizes: frame targets, then the listed device
  // resources, then the back buffer view.
  createFrameTargets();  // the cache frame starts cleared to its fixed colour
  restoreDeviceResources();
  gpu::Texture* backBuffer = nullptr;
  checkHResult(mpSwapChain->getBuffer(0, &backBuffer), kCallDisplayGetBuffer);
  if (backBuffer) {
    gpu::ViewDesc view;
    view.mFormat = gpu::kFormatR8G8B8A8Unorm;
    checkHResult(mpDevice->createRenderTargetView(backBuffer, &view, &mpBackBufferSurface),
                 kCallDisplayBackBufferView);
    // Gives up the reference from getBuffer; if it were kept, it would hold the back buffer over
    // the next resize.
    backBuffer->release();
  }
  // Cleared to black so that the new buffer's undefined contents do not show before the first
  // frame.
  if (mpBackBufferSurface) {
    static constexpr f32 kBlack[4] = {0, 0, 0, 0};
    c.clearRenderTargetView(mpBackBufferSurface, kBlack);
  }
  // The window follows: its saved style and place after a restore, else the
  // style of the new presentation.
  if ((mChangeFlags & (kChangeRestore | kChangeWindowFrame)) && sApp::get()) sApp::get()->applyDisplayStyle();
  // Needed after the resize because the refresh table depends on mScreenSize, and the window may
  // now be on another output.
  enumerateDisplayModes();
  // Cleared only here, because the steps above both read the bits and add to them.
  mChangeFlags = 0;
  syncItems();
  if (sCamera* camera = sCamera::get()) camera->refreshScreenRect();
  // A full-screen window that is not active would otherwise stay hidden behind
  // the desktop after the switch.
  if (mFullScreen && sApp::get() && !sApp::get()->mbActive) platform::window::restore();
}
