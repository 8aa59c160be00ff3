// Shared by the object-model tests: the main system over a throw-away
// resource root. Every model unit asks for the null-white texture when it is
// made; a placeholder file lets that request fail softly instead of ending
// the program.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "game/flow/system/sNoxMain.h"
#include "platform/os/Clock.h"
#include "resource/sResource.h"
#include "tests/game/flow/manager/ModelRootTestSupport.h"

namespace objmodeltest {

struct MainWorld : ::testing::Test {
  MainWorld() : mSavedRoot(sResource::get()->getRootDirectory()) {
    sResource::get()->setRootDirectory(mRoot.string().c_str());
  }
  // The main system ends in its resource root: that must be the one it began with.
  ~MainWorld() override { sResource::get()->setRootDirectory(mSavedRoot.c_str()); }
  os::ManualClock mClock;
  os::ScopedClock mScopedClock{mClock};
  gametest::ModelRoot mRoot;
  sNoxMain mMain;
  std::string mSavedRoot;
};

}  // namespace objmodeltest
