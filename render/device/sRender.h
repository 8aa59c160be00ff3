// Render system (start-up form): display modes, full-screen state and the
// change flags that the swap chain follows, the shader warm-up request, and
// the render settings items. The device and the passes join it later.
#pragma once

#include <string>
#include <vector>

#include "core/app/cSystem.h"
#include "core/app/sApp.h"

class sRender : public cSystem {
  ZE_DTI_DECLARE(sRender)
public:
  // Change-flag bits that make the swap chain rebuild.
  enum : u32 { kChangeMode = 0x01, kChangeFullScreenBit = 0x02, kChangeSize = 0x04, kChangeWindowed = 0x08,
               kChangeForcedWindowed = 0x200 };
  static constexpr u32 kRefreshRateMax = 256;
  struct DisplayMode {
    sApp::Size mSize;
    sApp::Size mScreenSize;
    u8 mRefreshRates[kRefreshRateMax];
    u32 mRefreshRateNum;
  };

  sRender();
  ~sRender() override;
  static sRender* get() { return spInstance; }

  bool preFrame();
  void setDisplayMode(sApp::Size size, bool fullScreen, bool force);
  s32 findNearestDisplayMode(sApp::Size size) const;
  void updateViewport(bool aspectAdjust);
  void presentNow() { ++mPresentCount; }
  // Alt+Enter: see the shell's full-screen toggle.
  bool toggleFullScreen(bool* stateChanged);

  bool mbFullScreen = false;
  u32 mBackBufferWidth = 0;
  u32 mBackBufferHeight = 0;
  sApp::Size mScreenSize = {};
  bool mbFullScreenEnable = true;
  bool mbAspectAdjust = false;
  std::vector<DisplayMode> mDisplayModes;
  s32 mSelectedMode = -1;
  u32 mRefreshRate = 60;
  u32 mChangeFlags = 0;
  bool mbSwapChain = true;  // a swap chain exists and accepts a test present
  bool mbWarmUpRequest = false;
  bool mbWarmUpDone = false;
  u32 mVideoMemoryMB = 1024;
  u32 mRenderFrame = 0;
  u32 mPresentCount = 0;
  sApp::Rect mViewport = {};

  // Settings.
  bool mbRenderingThread = false;
  bool mbSLI = false;
  bool mbStereo = false;
  s32 mHDR = 3;
  s32 mMSAA = 0;
  s32 mResolution = 0;   // display mode index
  s32 mRefreshRateChoice = 60;
  bool mbVSync = true;

private:
  void registerItems();
  void applyChanges();
  static sRender* spInstance;
  std::vector<std::string> mResolutionTexts;
  std::vector<sApp::Choice> mResolutionChoices;
  std::vector<std::string> mRefreshTexts;
  std::vector<sApp::Choice> mRefreshChoices;
};
