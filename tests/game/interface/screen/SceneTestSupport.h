// A whole main system over a throw-away asset root that holds the start-up
// scene's demo resources, for the scene and menu-model tests. Frames run
// with injected steps: one base frame and 1/60 s each.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/app/sApp.h"
#include "core/unit/sUnit.h"
#include "game/flow/info/cGameSys.h"
#include "game/flow/info/sInfoMan.h"
#include "game/flow/system/sFps.h"
#include "game/flow/system/sNoxMain.h"
#include "game/interface/screen/uIdScreens.h"
#include "game/interface/screen/uIdTopMenu00.h"
#include "game/view/pad/sNoxPad.h"
#include "platform/os/Clock.h"
#include "resource/sResource.h"
#include "tests/game/flow/manager/ModelRootTestSupport.h"
#include "tools/formats/TexWriter.h"
#include "tools/interface/MenuPageLayouts.h"
#include "tools/model/MenuSceneBuilder.h"

namespace scenetest {

constexpr u32 kSceneLine = 0;

// The texture every model unit asks for when it is made.
inline void writeNullWhite(const std::filesystem::path& nativeFolder) {
  const std::filesystem::path folder = nativeFolder / "system" / "texture";
  std::filesystem::create_directories(folder);
  const std::vector<u8> bytes = texWriter::sample();
  std::ofstream(folder / "NullWhite.tex", std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

// What a flow that reaches the start-up menus needs under its native folder:
// the scene's resources and the null-white texture of its model units.
inline void writeSceneAssets(const std::filesystem::path& nativeFolder) {
  menuScene::writeAssets(nativeFolder.string());
  writeNullWhite(nativeFolder);
}

class SceneWorld : public ::testing::Test {
protected:
  void SetUp() override {
    mApp.mbActive = true;
    mMain.updateWindowState();
    mpGame = sInfoMan::env().mpGameSys;
    ASSERT_NE(mpGame, nullptr);
    writeSceneAssets(std::filesystem::path(mRoot.string()) / "nativePC");
    sResource::get()->setRootDirectory(mRoot.string().c_str());
  }
  void TearDown() override {
    if (mpScene) killScene();
  }
  // What the menu pages' tests set up: no screen left from an earlier case,
  // the pad's decide and cancel bits with pad input, and the menu layouts
  // written under the model root. The pad.
  sNoxPad* setUpMenuPages(u32 decide, u32 cancel) {
    uIdScreens::reset();
    sNoxPad* pad = sNoxPad::get();
    pad->mDecideButton = decide;
    pad->mCancelButton = cancel;
    pad->mInputKind = sNoxPad::kInputPad;
    if (!menuPageLayouts::writeAll(mRoot.string())) ADD_FAILURE() << "the menu layouts were not written";
    sResource::get()->setRootDirectory(mRoot.string().c_str());
    return pad;
  }
  // The scene, made and placed as the start-up controller places it, after
  // two frames: its init, and its units' first moves whatever their lines' order.
  uIdTopMenu00* makeScene() {
    mpScene = new uIdTopMenu00;
    mpScene->setFix(true);
    EXPECT_TRUE(sUnit::get()->addUnit(kSceneLine, mpScene));
    frame();
    frame();
    return mpScene;
  }
  void killScene() {
    mpScene->setFix(false);
    mpScene->kill();
    mpScene = nullptr;
    for (int n = 0; n < 4; ++n) frame();
  }
  void frame(f32 frames = 1.0f) {
    sFps* fps = sFps::get();
    fps->mDeltaFrame = frames;
    fps->mDeltaSec = frames / 60.0f;
    sUnit::get()->move();
  }

  gametest::ModelRoot mRoot;
  os::ManualClock mClock;
  os::ScopedClock mScopedClock{mClock};
  sApp mApp;
  sNoxMain mMain;
  cGameSys* mpGame = nullptr;
  uIdTopMenu00* mpScene = nullptr;
};

}  // namespace scenetest
