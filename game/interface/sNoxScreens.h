// Stand-in for the screens and flow steps that the storage system drives when
// it sends the game back to the title: one table of calls, each reaching the
// system that exists today or recording the call, so tests can script them.
// The title flow, the now-loading screen and the co-op layer replace the
// entries as they arrive.
#pragma once

#include "core/ZeTypes.h"

struct sNoxScreens {
  struct Calls {
    // The main system's overlay byte (1 while the overlay is open or a
    // storage system mode runs).
    void (*mSetOverlay)(bool on);
    bool (*mIsOverlay)();
    void (*mHideNowLoading)();
    // The message system's language.
    void (*mSetMessageLanguage)(s32 language);
    // Re-detects both pads.
    void (*mRedetectPads)();
    // The render system's one-shot byte.
    void (*mRaiseRenderOneShot)();
    // Camera: the layout request raised and the view-layout step run twice,
    // then the view lock cleared.
    void (*mRefreshCameraLayout)();
    // Co-op layer: session work pending, its two busy bytes, and the end of
    // co-op play (idle session task started, any online task cancelled).
    bool (*mHasSessionWork)();
    bool (*mIsNetworkBusy)();
    void (*mEndCoopPlay)();
    // Event player: a running playback told to stop; idle.
    void (*mStopEventPlayback)();
    bool (*mIsEventPlayerIdle)();
    void (*mClearBenchmark)();
    // Ends the in-game area when it exists; the area system steps back when
    // two or more areas are stacked.
    void (*mEndGameArea)();
    // Asks the area system for the demo area (the title flow).
    void (*mRequestDemoArea)();
  };
  // The table in use; defaults() gives the one a new program starts with.
  static Calls& calls();
  static Calls defaults();
  // What the default entries record.
  static u8 sOverlay;
  static u32 sOneShotCount;
  static u32 sLayoutCount;
  static u32 sEndCoopCount;
  static u32 sEndGameAreaCount;
  static u32 sDemoAreaCount;
  static u32 sRedetectCount;
  static s32 sMessageLanguage;
};
