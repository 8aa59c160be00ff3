// Shared start of the game-side fuzz targets: the game's main system on the
// null devices over a throw-away resource root, made once for the run. Every
// model unit asks for the null-white texture when it is made; a placeholder
// file there lets that request fail softly.
#pragma once

#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <string>

#include "core/app/ZeRegistry.h"
#include "fuzz/FuzzResource.h"
#include "game/flow/system/sNoxMain.h"
#include "platform/os/Clock.h"
#include "resource/sResource.h"

namespace fuzz {

class GameWorld {
public:
  // Made on first use; ended at exit, the systems before their root folder.
  static GameWorld& get() {
    static GameWorld world;
    return world;
  }
  sNoxMain& main() { return *mpMain; }

  ~GameWorld() {
    mpMain.reset();
    std::error_code ignored;
    std::filesystem::current_path(mCwd, ignored);  // the root became the working folder
    std::filesystem::remove_all(mRoot, ignored);
  }

private:
  GameWorld() {
    silenceDiagnostics();
    // Settings are read from a folder that does not exist: defaults only.
    ZeRegistry::get().setLocation(ZeRegistry::kKindPath, "/nonexistent/gw_fuzz/config.ini");
    std::error_code ignored;
    mCwd = std::filesystem::current_path(ignored);
    mRoot = std::filesystem::temp_directory_path() / ("gw_fuzz_game_" + std::to_string(std::random_device()()));
    const std::filesystem::path texture = mRoot / "nativePC" / "system" / "texture" / "NullWhite.tex";
    std::filesystem::create_directories(texture.parent_path());
    std::ofstream(texture, std::ios::binary) << "placeholder";
    mClock.setStepPerRead(1000000);  // 1 ms at every read: the frame pacing's waits end
    mClock.keepTimeOnThisThread();
    mpMain = std::make_unique<sNoxMain>();
    mpMain->setClock(&mClock);
    sResource::get()->setRootDirectory(mRoot.string().c_str());
  }

  std::filesystem::path mCwd;
  std::filesystem::path mRoot;
  os::ManualClock mClock;  // the main system's
  std::unique_ptr<sNoxMain> mpMain;
};

}  // namespace fuzz
