// One booted program per test process: the main system made once, on the
// test's clock, and kept across cases. A case starts it again from the boot
// area as a second boot does (the areas ended, the boot area asked for):
// the boot area finds the core archive held and loads nothing, the demo area
// makes the live user's records fresh and begins with the logos, so the
// case's frames from there are those of a new program's boot less the
// loading. What a second boot does not make fresh, the program puts back
// before each case (beginCase): the saves and the settings file, the clock's
// pacing, the window's focus, the main system's display settings, the light
// linker's shadow quality, the GL configuration, the main system's flag
// words (the edition bits, the status and stop bits).
//
// A case that needs a new main system (one that checks what only its
// construction or its first boot does, or sets up what no second boot
// clears) asks for a fresh boot: the program is made again for it and
// dropped after it, in the same process, which costs a boot but no process.
// A change of boot kind (the GL or the null device, the sound output) makes
// it again too, and so does a case's fatal failure.
//
// Everything runs on one ManualClock for the process's life: the main
// system's frames, and every part of the program that reads the clock (the network's timeouts, the pads'
// detection, a notice's time). Its time only moves forward, so what one
// case's program timed stays in order for the next.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/app/ZeRegistry.h"
#include "core/app/sApp.h"
#include "tests/app/DemoTreeMirror.h"
#include "core/object/ZeObject.h"
#include "game/flow/system/cNoxMainState.h"
#include "game/flow/system/sLoadMan.h"
#include "game/flow/system/sNoxMain.h"
#include "game/view/area/sNoxArea.h"
#include "game/view/light_linker/sLightLinker.h"
#include "platform/audio/CaptureAudioDevice.h"
#include "platform/gpu/GlDevice.h"
#include "platform/input/Input.h"
#include "platform/online/LocalOnline.h"
#include "platform/os/Clock.h"
#include "render/device/sRender.h"

namespace apptest {

namespace fs = std::filesystem;

// What a boot is made of: cases of one kind share a program.
struct BootKind {
  // The GL device with the presented frame kept for reading back; else the
  // null device (SDL's dummy drivers).
  bool mbGl = false;
  // The sound system on a capture output with its threads stopped, which
  // the case steps itself.
  bool mbSoundCapture = false;
  sApp::Size mWindow = {320, 180};
  // The main loop's rate cap (0: the program's own, 120 a second): a frame
  // the loop paces itself, with no case moving the clock, is as long as
  // the cap's shortest.
  f32 mFrameCap = 0.0f;
  // The window has the focus from the start of each case (an unfocused one
  // pauses play once the stage has faded in).
  bool mbActive = true;
  // What the program is made of (the window's focus is set for each case).
  bool madeAlike(const BootKind& o) const {
    return mbGl == o.mbGl && mbSoundCapture == o.mbSoundCapture && mWindow.mWidth == o.mWindow.mWidth &&
           mWindow.mHeight == o.mWindow.mHeight && mFrameCap == o.mFrameCap;
  }
};

class SharedProgram {
public:
  // The process's program (made by the first case that asks).
  static SharedProgram& get() {
    if (!spProgram) spProgram = new SharedProgram;
    return *spProgram;
  }
  // A case that runs a program's whole life itself (its own application
  // shell and main system) has the shared one's main system and shell
  // ended first; the next case that asks makes them again.
  static void standAside() {
    if (!spProgram) return;
    spProgram->shutDown();
    spProgram->mApp.reset();
  }

  // A case begins: the program of `kind` made when there is none of that
  // kind (or `fresh` asks for a new one), else started again from the boot
  // area; the state a second boot leaves as it was put back. The case's
  // own frames then run the boot. False (with a test failure) when the
  // folder cannot be made.
  bool beginCase(const BootKind& kind, bool fresh) {
    if (mFolder.empty() && !makeFolder()) return false;
    // The folders again: a case that ran a program of its own may have
    // moved them.
    setenv("HOME", mFolder.c_str(), 1);
    unsetenv("XDG_DOCUMENTS_DIR");
    ZeRegistry::get().setLocation(ZeRegistry::kKindPath, (mFolder / "config.ini").string().c_str());
    if (!mApp) mApp.emplace();
    // A case whose fixture held its own application shell replaced this one.
    if (sApp::get() != &*mApp) {
      ADD_FAILURE() << "a fixture made its own sApp: the shared program owns the one application shell (use mApp)";
      return false;
    }
    mClock.keepTimeOnThisThread();
    mClock.setStepPerRead(kStepPerRead);
    // Every part of the program reads the test's clock, not the main
    // system's frames alone: the network's timeouts, the pads' detection.
    os::setClock(&mClock);
    // No saves (a new game writes one, and a boot that finds it offers to
    // continue) and the settings file as at the start.
    std::error_code ec;
    fs::remove_all(mFolder / "Documents", ec);
    writeSettings();
    if (kind.mbGl) gpu::setGlConfig(glConfig());
    fs::current_path(mTree);
    // A main system that has run no frame yet is as fresh as a new one.
    const bool unused = mpMain && mpMain->mFrameCount == 0;
    if (!mpMain || (fresh && !unused) || !kind.madeAlike(mKind)) {
      remake(kind);
    } else if (!unused) {
      putBack();
      sNoxArea::get()->cleanup();
      ++mSecondBoots;
    }
    mApp->mbActive = kind.mbActive;
    return true;
  }
  // A case ends: its clock goes back to the program's. A fresh boot's case
  // leaves no program behind either (what it set up outside the stage goes
  // with it), nor does a case whose test failed fatally (it may have left
  // the program anywhere).
  void endCase(bool fresh) {
    if (!mpMain) return;
    if (fresh || ::testing::Test::HasFatalFailure()) {
      shutDown();
      return;
    }
    mpMain->setClock(&mClock);
    mClock.keepTimeOnThisThread();
    mClock.setStepPerRead(kStepPerRead);
  }
  // The main system ends (at the process's end, or before a new boot).
  void shutDown() {
    mpMain.reset();
    sNoxMain::setSoundOutput(nullptr, true);
  }

  sNoxMain* main() const { return mpMain.get(); }
  sApp& app() {
    if (!mApp) mApp.emplace();
    return *mApp;
  }
  os::ManualClock& clock() { return mClock; }
  // The capture output of a sound-capture boot (null before the first).
  audio::CaptureFactory* soundOutput() const { return mpFactory.get(); }
  // The test's folder (HOME and the settings' folder) and the demo tree's
  // mirror below it, the working folder of every case.
  const fs::path& folder() const { return mFolder; }
  const fs::path& tree() const { return mTree; }
  // Boots of a new main system and second boots so far (told at the end).
  u32 getBootCount() const { return mBoots; }
  u32 getSecondBootCount() const { return mSecondBoots; }

  // Each clock read moves the clock by 10 µs: a frame the main loop paces
  // itself (no case advancing the clock) is its shortest one, however long
  // the machine takes.
  static constexpr u64 kStepPerRead = 10000;

private:
  SharedProgram() {
    mClock.keepTimeOnThisThread();
    mClock.setStepPerRead(kStepPerRead);
    ::testing::AddGlobalTestEnvironment(new Ending(this));
  }
  // At the process's end the main system goes while the application shell
  // it reads is still there.
  class Ending : public ::testing::Environment {
  public:
    explicit Ending(SharedProgram* program) : mpProgram(program) {}
    void TearDown() override { mpProgram->end(); }

  private:
    SharedProgram* mpProgram;
  };
  void end() {
    if (mpMain) std::printf("SharedProgram: %u boots, %u second boots\n", mBoots, mSecondBoots);
    shutDown();
    mpFactory.reset();
    os::setClock(nullptr);
    gpu::resetGlConfig();
    if (!mCwd.empty()) fs::current_path(mCwd);
    std::error_code ec;
    if (!mFolder.empty()) fs::remove_all(mFolder, ec);
    mFolder.clear();
  }

  static gpu::GlConfig glConfig() {
    gpu::GlConfig config;
    config.mCapturePresent = true;
    return config;
  }

  // The folder, the settings, the tree (demotree::mirror).
  bool makeFolder() {
    std::string pattern = (fs::temp_directory_path() / "gw_program_XXXXXX").string();
    if (!mkdtemp(pattern.data())) {
      ADD_FAILURE() << "no test folder";
      return false;
    }
    mFolder = pattern;
    mCwd = fs::current_path();
    setenv("HOME", mFolder.c_str(), 1);
    unsetenv("XDG_DOCUMENTS_DIR");
    ZeRegistry::get().setLocation(ZeRegistry::kKindPath, (mFolder / "config.ini").string().c_str());
    writeSettings();
    mTree = mFolder / "tree";
    if (const std::string why = demotree::mirror(GW_DEMO_TREE, mTree); !why.empty()) {
      ADD_FAILURE() << why;
      return false;
    }
    // Every copy signs in to the local service: the profile's name, the
    // sessions' list.
    if (!online::startLocalService()) ADD_FAILURE() << "the local online service does not start";
    return true;
  }
  void writeSettings() { std::ofstream(mFolder / "config.ini") << "[DISPLAY]\nFullScreen=off\n"; }

  void remake(const BootKind& kind) {
    shutDown();
    mKind = kind;
    if (kind.mbSoundCapture) {
      // One capture output for the process: a case holds it across a boot.
      if (!mpFactory) mpFactory = std::make_unique<audio::CaptureFactory>();
      sNoxMain::setSoundOutput(mpFactory.get(), false);
    }
    mApp.emplace();
    mApp->mWindowSize = kind.mWindow;
    mpMain = std::make_unique<sNoxMain>();
    mpMain->setClock(&mClock);
    // Two participants in each job run (the frame thread and one job
    // thread), as the tests' configs ask of the program: the default of
    // one per processor but one, up to eight, wakes seven threads for every
    // short job list, which doubles a case's processor time and slows its
    // frames; two still run the lists in parallel.
    mpMain->setJobThreadNum(2);
    if (kind.mFrameCap > 0.0f) mpMain->mMaxFps = kind.mFrameCap;
    if (kind.mbGl)
      if (sRender* render = sRender::get())
        // The device's own window is hidden: a present answers occluded,
        // and the start-up display change would wait for ever.
        render->mChangeFlags = 0;
    mShadowQuality = mpMain->getShadowQuality();
    mLodQuality = mpMain->getLODQuality();
    mFrameRateMode = mpMain->getFrameRateMode();
    mFlags = Flags::of(*mpMain);
    if (sLightLinker* linker = sLightLinker::get()) mLinkerShadowQuality = linker->getShadowQuality();
    ++mBoots;
  }
  // What a second boot keeps from the last case and a new program would
  // have as it was made.
  void putBack() {
    // (The main system's timer goes on: what waits on it, a pad's next
    // detection among them, was timed by it.)
    mpMain->setClock(&mClock);
    if (mpMain->getShadowQuality() != mShadowQuality) mpMain->setShadowQuality(mShadowQuality);
    if (mpMain->getLODQuality() != mLodQuality) mpMain->setLODQuality(mLodQuality);
    if (mpMain->getFrameRateMode() != mFrameRateMode) mpMain->setFrameRateMode(mFrameRateMode);
    mFlags.to(mpMain.get());
    if (sLightLinker* linker = sLightLinker::get()) linker->setShadowQuality(mLinkerShadowQuality);
  }

  static inline SharedProgram* spProgram = nullptr;
  fs::path mFolder, mTree, mCwd;
  os::ManualClock mClock;
  // Made again with each new main system (whose settings it binds), in
  // the same place: a fixture's reference to it stays good.
  std::optional<sApp> mApp{std::in_place};
  std::unique_ptr<audio::CaptureFactory> mpFactory;
  std::unique_ptr<sNoxMain> mpMain;
  BootKind mKind;
  // The main system's flag words as it was made: the edition bits, the
  // status bits (a game over's continue among them), the stop levels.
  struct Flags {
    u32 mSystem = 0, mStatus = 0, mStop[cNoxMainState::kStopLevelNum] = {}, mRmf[4] = {}, mPnf[4] = {};
    static Flags of(const sNoxMain& main) {
      Flags f;
      f.mSystem = main.mSystemFlag;
      f.mStatus = main.mStatusFlag;
      std::copy(std::begin(main.mStopFlag), std::end(main.mStopFlag), f.mStop);
      std::copy(std::begin(main.mRmfFlag), std::end(main.mRmfFlag), f.mRmf);
      std::copy(std::begin(main.mPnfFlag), std::end(main.mPnfFlag), f.mPnf);
      return f;
    }
    void to(sNoxMain* main) const {
      main->mSystemFlag = mSystem;
      main->mStatusFlag = mStatus;
      std::copy(std::begin(mStop), std::end(mStop), main->mStopFlag);
      std::copy(std::begin(mRmf), std::end(mRmf), main->mRmfFlag);
      std::copy(std::begin(mPnf), std::end(mPnf), main->mPnfFlag);
    }
  };
  Flags mFlags;
  u32 mShadowQuality = 0, mLodQuality = 0, mFrameRateMode = 0, mLinkerShadowQuality = 0;
  u32 mBoots = 0, mSecondBoots = 0;
};

}  // namespace apptest
