// The demo area: everything between boot and play. It holds one title-flow
// step at a time (logos, logo movie, title, attract movie, start-up menus,
// sign-out wait) and swaps it whenever the session settings ask for another
// demo step; the title screen unit lives as long as the area.
#pragma once

#include "core/unit/cArea.h"
#include "core/unit/cUnitHandle.h"

class cDemoBase;
class uIdTitle00;

class aDemo : public cArea {
  ZE_DTI_DECLARE(aDemo)
public:
  // Demo steps (the session settings' mDemoStep).
  enum Step : s32 {
    kStepLogo = 0,
    kStepLogoMovie = 1,
    kStepTitle = 2,
    kStepLoopMovie = 3,
    kStepIdle = 4,
    kStepStartUp = 5,
    kStepGame = 6,
    kStepWaitSignOut = 7,
    kStepBenchmark = 8,
    kStepNone = 9,
  };
  static constexpr u32 kTitleLine = 0;
  static constexpr const char* kGameArea = "aGame";
  // Area-sound requests of the title call, by region (0, others).
  static constexpr s32 kTitleVoiceRegion0 = 158;
  static constexpr s32 kTitleVoiceOther = 157;

  aDemo() = default;
  ~aDemo() override;

  bool load() override { return true; }
  void start() override;
  void update() override;
  void end() override;

  // The running demo area (started and not yet ended), or null. Every
  // operation below acts on it and does nothing (or answers its default)
  // without one.
  static aDemo* get() { return spRunning; }

  // ---- The title screen unit (requested routine, done byte, result).
  static void setTitleRoutine(u8 mode);
  static u8 getTitleRoutine();     // 0 without a unit
  static u8 isTitleDone();      // 1 without a unit
  static s32 getTitleResult();  // 1 without a unit

  // ---- The title call and the area sounds.
  static void playTitleBgm();
  // True when the title music plays, has finished, or is absent (no stream
  // set held, no such request): the title never waits on silence. False
  // while it is still starting.
  static bool isTitleBgmStarted();
  static bool isTitleVoiceDone();
  // The request state, or the negative request number when none is held.
  static s32 getTitleVoiceState();
  static void stopTitleBgm();
  static void playAreaSound(s32 request);
  // Request 0 when `flag` is set, else 1.
  static void playMenuClose(bool flag);

  u8 getRoutine() const { return u8(mRno); }
  cDemoBase* getStep() const { return mpStep; }
  s32 getStepNo() const { return mStepNo; }
  uIdTitle00* getTitle() const;
  s32 getTitleVoice() const { return mTitleVoice; }

  // Cleared at start; the title step clears it when start is taken.
  s32 mSpareWord = 0;

private:
  void destroyStep();
  void killTitle();
  void makeTitle();
  void makeStep();

  cDemoBase* mpStep = nullptr;  // owned
  s32 mStepNo = kStepNone;
  cUnitHandle mpTitle;
  s32 mTitleVoice = -1;
  u32 mTitleBgmFrames = 0;  // frames since the title music was asked for

  static aDemo* spRunning;
};
