// The world of the stage script tests: the main system with its real
// managers over a throw-away resource root, and placed objects made by
// room and set number.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "core/app/ZeRegistry.h"
#include "core/app/sApp.h"
#include "game/flow/manager/sEnemy.h"
#include "game/flow/manager/sObjModel.h"
#include "game/flow/system/sNoxMain.h"
#include "game/pawn/sub/cSub.h"
#include "platform/os/Clock.h"
#include "resource/sResource.h"
#include "tests/game/flow/manager/ModelRootTestSupport.h"

struct StageScriptWorld : ::testing::Test {
  void SetUp() override {
    ZeRegistry::get().setLocation(ZeRegistry::kKindPath,
                                  (std::filesystem::path(mRoot.string()) / "config.ini").string().c_str());
    mApp = std::make_unique<sApp>();
    mMain = std::make_unique<sNoxMain>();
    sResource::get()->setRootDirectory(mRoot.string().c_str());
  }
  void TearDown() override {
    sEnemy::get()->destroyAll();
    sObjModel::get()->destroyAll();
    mMain.reset();
    mApp.reset();
  }
  // Placed object (a, b) #set of class T.
  template <class T>
  T* object(s32 set, s32 a = 2, s32 b = 0) {
    auto* unit = static_cast<T*>(sObjModel::get()->create(&T::DTI, 4, true, 1));
    unit->mSetGroup = cSub::packStageRoom(a, b);
    unit->mSetNo = set;
    return unit;
  }

  os::ManualClock mClock;
  os::ScopedClock mScopedClock{mClock};
  gametest::ModelRoot mRoot;
  std::unique_ptr<sApp> mApp;
  std::unique_ptr<sNoxMain> mMain;
};
