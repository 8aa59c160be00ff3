// Shared by the title-flow tests: a whole main system over the local online
// profile, HOME and the XDG folders in a temporary folder, the resource root
// there too, a frame that runs the systems the title flow talks to (frame
// rate, storage, the area, transitions, units, loading) at 30 frames a
// second of the main system's frame delta (never the clock), and an alert
// window that answers as a script says.
#pragma once

#include <gtest/gtest.h>

#include <deque>
#include <filesystem>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "tests/game/interface/hud/AlertStandIn.h"
#include "core/app/ZeRegistry.h"
#include "core/unit/cArea.h"
#include "core/unit/sUnit.h"
#include "game/flow/info/cGameSys.h"
#include "game/flow/info/sInfoMan.h"
#include "game/flow/startup/cDemoSteps.h"
#include "game/flow/system/sFps.h"
#include "game/flow/system/sLoadMan.h"
#include "game/flow/system/sNoxMain.h"
#include "game/flow/system/sTransition.h"
#include "game/interface/sNoxScreens.h"
#include "game/interface/screen/uIdScreens.h"
#include "game/net/sNoxStorage.h"
#include "platform/online/LocalOnline.h"
#include "resource/sResource.h"
#include "tests/game/interface/screen/SceneTestSupport.h"
#include "tests/game/net/StorageTestWorld.h"
#include "tools/arcwrite/ArcWriter.h"
#include "tools/interface/MenuPageLayouts.h"
#include "tests/game/flow/system/LoaderWait.h"

namespace demotest {

namespace fs = std::filesystem;

// The locale the logo step reads.
inline std::string& localeName() {
  static std::string name = "en_GB.UTF-8";
  return name;
}
inline std::string testLocale() { return localeName(); }

class World {
public:
  // Over the local profile "Tess", or over the given service.
  explicit World(online::Online* service = nullptr) {
    mCwd = fs::current_path();
    if (service) {
      mbOnline = true;
      online::set(service);
    } else {
      const std::string profile = online::LocalOnline::defaultFolder();
      fs::create_directories(profile);
      std::ofstream(profile + "/profile.ini") << "name=Tess\nid=00000000000000ab\n";
      mbOnline = mService.open(profile);
      online::set(&mService);
    }
    sNoxScreens::calls() = sNoxScreens::defaults();
    sNoxScreens::sOverlay = 0;
    uIdScreens::reset();
    sNoxStorage::setTimeSource(storagetest::fixedSaveTime);
    cDemoLogo::setLocaleSource(testLocale);
    localeName() = "en_GB.UTF-8";
    // The program runs windowed: the settings file says so.
    mSavedRegistryPath = ZeRegistry::get().getPath();
    const std::string config = mHome.mPath + "/config.ini";
    std::ofstream(config) << "[DISPLAY]\nFullScreen=off\n";
    ZeRegistry::get().setLocation(ZeRegistry::kKindPath, config.c_str());
    mRoot = fs::path(mHome.mPath) / "root";
    fs::create_directories(mRoot / "nativePC");
    scenetest::writeSceneAssets(mRoot / "nativePC");
    menuPageLayouts::writeAll(mRoot.string());
    makeMain();
    writeArchive(sLoadMan::archivePath("TitleResource"));
  }
  // A new main system in place of the old one: the program run again.
  void makeMain() {
    delete mpMain;
    fs::current_path(mCwd);
    mpMain = new sNoxMain;
    sResource::get()->setRootDirectory(mRoot.string().c_str());
    mpMain->mFps = 30.0f;
    mpMain->mDeltaTime = 1.0f;
    mpMain->mRegion = 1;
    sInfoMan::env().mMainUser = 0;
  }
  const std::string& home() const { return mHome.mPath; }
  ~World() {
    delete mpMain;
    online::set(nullptr);
    uIdScreens::reset();
    sNoxScreens::calls() = sNoxScreens::defaults();
    sNoxStorage::setTimeSource(nullptr);
    cDemoLogo::setLocaleSource(nullptr);
    cDemoMovie::setFetch(nullptr);
    cDemoTitle::setCloseWindow(nullptr);
    fs::current_path(mCwd);
    ZeRegistry::get().setLocation(ZeRegistry::kKindPath, mSavedRegistryPath.c_str());
  }
  World(const World&) = delete;
  World& operator=(const World&) = delete;

  sNoxMain& main() { return *mpMain; }
  cGameSys& game() { return *sInfoMan::env().mpGameSys; }
  bool isOnline() const { return mbOnline; }

  void writeArchive(std::string path) {
    for (char& c : path)
      if (c == '\\') c = '/';
    const fs::path file = mRoot / "nativePC" / (path + ".arc");
    fs::create_directories(file.parent_path());
    ASSERT_TRUE(ArcWriter().write(file.string()));
  }

  // One frame, in the main system's order for these systems; then the alert
  // window answers what was asked of it.
  void frame(cArea* area) {
    ++mFrame;
    sFps::get()->move();
    sNoxStorage::get()->move();
    if (area) area->update();
    sTransition::get()->move();
    sUnit::get()->move();
    sLoadMan::get()->move();
    answerAlerts();
    std::this_thread::yield();
  }
  // Frames until `done` holds (false when it does not within `limit`).
  // Frames while the loading manager waits for the loader thread do not
  // count: how many of them pass depends on the machine's load alone.
  template <class Done>
  bool runUntil(cArea* area, Done done, u32 limit = 20000) {
    loaderwait::LoaderWait wait;
    for (u32 i = 0; i < limit; ++i) {
      if (done()) return true;
      frame(area);
      if (wait.uncounted()) --i;
    }
    return done();
  }

  void answerAlerts() {
    sInfoMan& info = *sInfoMan::get();
    if (info.mbSubRequestPending) {
      info.mbSubRequestPending = 0;
      info.mSubState = 0;
    }
    if (!info.mbRequestPending) return;
    info.mbRequestPending = 0;
    const s32 type = info.mType;
    if (type == 0) return;
    mAlerts.push_back(type);
    auto it = mAnswers.find(type);
    if (it != mAnswers.end() && !it->second.empty()) {
      info.mAnswer = it->second.front();
      it->second.pop_front();
    } else if (!selfCloses(type)) {
      info.mAnswer = 1;
    }
  }
  static bool selfCloses(s32 type) {
    return type == sNoxStorage::kAlertSaving || type == sNoxStorage::kAlertLoading ||
           type == sNoxStorage::kAlertReturning;
  }

  std::vector<s32> mAlerts;
  std::map<s32, std::deque<s32>> mAnswers;  // answers by alert type, in turn (1 when none is left)
  u32 mFrame = 0;

private:
  storagetest::TempHome mHome;
  online::LocalOnline mService;
  bool mbOnline = false;
  fs::path mCwd;
  fs::path mRoot;
  std::string mSavedRegistryPath;
  AlertStandIn mAlertStandIn;  // the world answers alerts itself
  sNoxMain* mpMain = nullptr;
};

}  // namespace demotest
