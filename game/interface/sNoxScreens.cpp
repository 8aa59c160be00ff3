// The stand-in call table: what exists today is called, the rest recorded.
#include "game/interface/sNoxScreens.h"

#include "game/view/area/sNoxArea.h"
#include "input/sPad.h"

// Supplies the default call table, whose entries write the static records below, reach the pad or
// area system when it exists, or give a fixed answer. All callers share the one table from
// calls(), so an entry replaced there changes for everyone.
u8 sNoxScreens::sOverlay = 0;
u32 sNoxScreens::sOneShotCount = 0;
u32 sNoxScreens::sLayoutCount = 0;
u32 sNoxScreens::sEndCoopCount = 0;
u32 sNoxScreens::sEndGameAreaCount = 0;
u32 sNoxScreens::sDemoAreaCount = 0;
u32 sNoxScreens::sRedetectCount = 0;
s32 sNoxScreens::sMessageLanguage = -1;

namespace {
constexpr const char* kDemoArea = "aDemo";
}  // namespace

sNoxScreens::Calls sNoxScreens::defaults() {
  Calls c;
  c.mSetOverlay = [](bool on) { sOverlay = on ? 1 : 0; };
  c.mIsOverlay = [] { return sOverlay != 0; };
  c.mHideNowLoading = [] {};
  c.mSetMessageLanguage = [](s32 language) { sMessageLanguage = language; };
  c.mRedetectPads = [] {
    // Counted before the system is looked up, so the request is recorded even without pads.
    ++sRedetectCount;
    if (sPad* pads = sPad::get())
      for (u32 pad = 0; pad < sPad::kPadNum; ++pad) pads->redetectPads(pad, sPad::kAttrXInput | sPad::kAttrDirect);
  };
  c.mRaiseRenderOneShot = [] { ++sOneShotCount; };
  c.mRefreshCameraLayout = [] { ++sLayoutCount; };
  c.mHasSessionWork = [] { return false; };
  c.mIsNetworkBusy = [] { return false; };
  c.mEndCoopPlay = [] { ++sEndCoopCount; };
  c.mStopEventPlayback = [] {};
  c.mIsEventPlayerIdle = [] { return true; };
  c.mClearBenchmark = [] {};
  c.mEndGameArea = [] { ++sEndGameAreaCount; };
  c.mRequestDemoArea = [] {
    ++sDemoAreaCount;
    if (sNoxArea* areas = sNoxArea::get()) areas->requestArea(kDemoArea);
  };
  return c;
}

sNoxScreens::Calls& sNoxScreens::calls() {
  // Built on the first call. Assigning defaults() again restores the entries but leaves the
  // recorded counts as they are.
  static Calls table = defaults();
  return table;
}
