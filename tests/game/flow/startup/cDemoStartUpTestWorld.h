// Shared by the start-up menu tests: a whole main system over a scripted
// online service in a temporary HOME, the start-up controller driven frame
// by frame, and screens that answer from a per-class queue of results (each
// result may write the choice words of the session settings first).
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "tests/game/interface/hud/AlertStandIn.h"
#include "core/unit/sUnit.h"
#include "game/flow/info/cGameSys.h"
#include "game/flow/info/cSystemInfo.h"
#include "game/flow/info/sInfoMan.h"
#include "game/flow/startup/cDemoStartUp.h"
#include "game/flow/system/sFps.h"
#include "game/flow/system/sLoadMan.h"
#include "game/flow/system/sNoxMain.h"
#include "game/interface/screen/uIdScreens.h"
#include "game/net/sNoxStorage.h"
#include "platform/os/Clock.h"
#include "resource/sResource.h"
#include "tests/game/net/StorageTestWorld.h"
#include "tools/arcwrite/ArcWriter.h"
#include "tools/interface/MenuPageLayouts.h"
#include "tests/game/interface/screen/SceneTestSupport.h"
#include "tests/game/flow/system/LoaderWait.h"

namespace startuptest {

// Results a scripted screen gives (the bytes it sets with its done byte).
enum Result : s32 { kDone = 1, kCancel = -1, kBack = -2, kOpen = 0 };

struct Answer {
  Result mResult = kDone;
  std::function<void(cGameSys&, uIdBase&)> mWrite;  // choices written before the done byte
};

// Scripted screens' answers of these results, in turn.
inline std::vector<Answer> results(std::initializer_list<Result> list) {
  std::vector<Answer> out;
  for (Result r : list) out.push_back(Answer{r, nullptr});
  return out;
}

// What the hooks of the controller saw.
struct HookLog {
  bool mbOnline = false;
  bool mbKeyboard = false;
  s32 mMember = 0;
  u32 mClearCoop = 0, mHostRequests = 0, mLobbyRecords = 0, mBenchmarkStarts = 0, mBenchmarkClears = 0;
  s32 mLastHostRequest = -1;
};
inline HookLog& hookLog() {
  static HookLog log;
  return log;
}

class StartUpWorld {
public:
  // `signedIn`: user 0 of the scripted service is signed in and the storage
  // system's default user.
  explicit StartUpWorld(bool signedIn = true) {
    if (signedIn) mService.signIn(0, "Tess");
    mService.mOfflineId[0] = 0x2424;
    online::set(&mService);
    uIdScreens::reset();
    hookLog() = HookLog();
    cDemoStartUp::hooks() = {
        [] { return hookLog().mbOnline; },
        [] { ++hookLog().mClearCoop; },
        [] { return hookLog().mMember; },
        [](s32 n) {
          ++hookLog().mHostRequests;
          hookLog().mLastHostRequest = n;
        },
        [] { ++hookLog().mLobbyRecords; },
        [] { ++hookLog().mBenchmarkStarts; },
        [] { ++hookLog().mBenchmarkClears; },
        [] { return hookLog().mbKeyboard; },
    };
    mCwd = std::filesystem::current_path();
    mpMain = std::make_unique<sNoxMain>();
    writeMenuArchives();
    sFps::get()->mDeltaSec = 1.0f / 60.0f;
    sFps::get()->mDeltaFrame = 1.0f;
    storage().setFrameSeconds(0.25f);
    if (signedIn) {
      storage().setDefaultUser(0);
      loadProfile();
    }
    game().mDemoStep = 5;
  }
  ~StartUpWorld() {
    mpStartUp.reset();
    mpMain.reset();
    std::filesystem::current_path(mCwd);  // the resource manager works from inside its root
    uIdScreens::reset();
    cDemoStartUp::hooks() = cDemoStartUp::defaultHooks();
    online::set(nullptr);
  }
  StartUpWorld(const StartUpWorld&) = delete;
  StartUpWorld& operator=(const StartUpWorld&) = delete;

  cGameSys& game() { return *sInfoMan::env().mpGameSys; }
  sNoxMain& main() { return *mpMain; }
  sNoxStorage& storage() { return *sNoxStorage::get(); }
  sInfoMan& info() { return *sInfoMan::get(); }
  cDemoStartUp& startUp() {
    if (!mpStartUp) mpStartUp = std::make_unique<cDemoStartUp>();
    return *mpStartUp;
  }
  // Ends the controller (its units are deleted two unit frames later) and
  // forgets the screens made and the scripts: the next startUp() is new.
  void restartStartUp() {
    mpStartUp.reset();
    for (int n = 0; n < 3; ++n) sUnit::get()->move();
    uIdScreens::reset();
    mAnswers.clear();
    mScripted.clear();
  }

  // Queues results for the next screens of a class, in turn; a screen with
  // no result left stays open.
  void answer(const char* screen, std::vector<Answer> answers) {
    auto& queue = mAnswers[screen];
    const bool first = queue.empty() && !mScripted.count(screen);
    for (Answer& a : answers) queue.push_back(std::move(a));
    if (!first) return;
    mScripted[screen] = true;
    const std::string name = screen;
    uIdScreens::setScript(screen, [this, name](uIdBase& s) {
      auto& q = mAnswers[name];
      if (s.mDone || q.empty()) return;
      Answer a = std::move(q.front());
      q.pop_front();
      if (a.mResult == kOpen) return;
      if (a.mWrite) a.mWrite(game(), s);
      s.mCancel = a.mResult == kCancel;
      s.mBackToTop = a.mResult == kBack;
      s.mDone = 1;
    });
  }
  void done(const char* screen, std::function<void(cGameSys&)> write = nullptr) {
    Answer a;
    if (write) a.mWrite = [write](cGameSys& g, uIdBase&) { write(g); };
    answer(screen, {std::move(a)});
  }
  void result(const char* screen, Result r) { answer(screen, {Answer{r, nullptr}}); }

  // One frame: the controller, the units (screens and fades), the storage
  // and loading systems, and an alert window that answers yes at once.
  void frame() {
    startUp().move();
    systemsFrame();
  }
  void systemsFrame() {
    sUnit::get()->move();
    storage().move();
    sLoadMan::get()->move();
    sInfoMan& i = info();
    if (i.mbSubRequestPending) {
      i.mbSubRequestPending = 0;
      i.mSubState = 0;
    }
    if (i.mbRequestPending) {
      i.mbRequestPending = 0;
      if (i.mType != sNoxStorage::kAlertClose) mAlerts.push_back(i.mType);
      if (!storagetest::World::selfCloses(i.mType)) i.mAnswer = 1;
    }
    ++mFrames;
  }
  // Frames until `done` answers true; false when it does not within the
  // limit. Frames while the loading manager waits for the loader thread do
  // not count: how many of them pass depends on the machine's load alone.
  bool runUntil(const std::function<bool()>& done, int limit = 2000) {
    loaderwait::LoaderWait wait;
    for (int n = 0; n < limit; ++n) {
      if (done()) return true;
      frame();
      if (wait.uncounted()) {
        --n;
        std::this_thread::yield();
      }
    }
    return done();
  }
  bool runToHandOver() {
    return runUntil([this] { return game().mDemoStep == 6; });
  }
  // Runs until a screen of that class is the one open; false when it never is.
  bool runToScreen(const char* screen) {
    return runUntil([this, screen] {
      uIdBase* s = startUp().mpScreen.get();
      return s && std::string(s->getDTI()->getName()) == screen;
    });
  }
  // The screens made so far, the top-menu scene left out.
  std::vector<std::string> screens() const {
    std::vector<std::string> out;
    for (const char* name : uIdScreens::madeLog())
      if (std::string(name) != "uIdTopMenu00") out.push_back(name);
    return out;
  }
  // What the title does before the menus: the signed-in user's name and
  // the profile load (a new save made when there is none).
  void loadProfile() {
    info().refreshSigninInfo();
    storage().resetSaveData();
    storage().requestLoad();
    // Frames while the new save's file is being written do not count.
    loaderwait::LoaderWait wait;
    for (int n = 0; n < 400 && (storage().mBusy || storage().mRequest); ++n) {
      systemsFrame();
      if (wait.uncounted()) {
        --n;
        std::this_thread::yield();
      }
    }
    mAlerts.clear();
  }
  bool sawAlert(s32 type) const { return std::find(mAlerts.begin(), mAlerts.end(), type) != mAlerts.end(); }
  // The menu phases' archives, empty, under a resource root in HOME.
  void writeMenuArchives() {
    const std::filesystem::path root = std::filesystem::path(mHome.mPath) / "root";
    const std::filesystem::path folder = root / "nativePC" / "Image" / "Archive";
    std::filesystem::create_directories(folder);
    std::filesystem::create_directories(root / "resource");
    for (const char* name : {"TitleResource", "MenuResource", "SkirmResource"})
      ArcWriter().write((folder / (std::string(name) + ".arc")).string());
    scenetest::writeSceneAssets(root / "nativePC");
    menuPageLayouts::writeAll(root.string());
    sResource::get()->setRootDirectory(root.string().c_str());
  }
  bool hasFlag(u32 flag) const { return mpMain->mSystemFlag & flag; }
  bool hasStatus(u32 flag) const { return mpMain->mStatusFlag & flag; }
  // Sets every chapter cleared at some difficulty in the live system record
  // and its saved tail, so the restore at construction keeps it.
  void clearAllChapters() {
    cSystemInfo& sys = info().getLiveSystemInfo();
    sys.mLive.mClearMask[0] = 0xFFFF;
    sys.commit();
  }

  storagetest::TempHome mHome;
  os::ManualClock mClock;
  os::ScopedClock mScopedClock{mClock};
  online::ScriptedOnline mService;
  std::vector<s32> mAlerts;
  u32 mFrames = 0;

private:
  std::filesystem::path mCwd;
  AlertStandIn mAlertStandIn;  // the world answers alerts itself
  std::unique_ptr<sNoxMain> mpMain;
  std::unique_ptr<cDemoStartUp> mpStartUp;
  std::map<std::string, std::deque<Answer>> mAnswers;
  std::map<std::string, bool> mScripted;
};

}  // namespace startuptest
