// The test stage end to end: the whole main system, frame by frame, boots into
// the demo area, plays a story session on stage 100 through the in-game area
// and the stage area, retries from the checkpoint and quits back to the demo
// area, leaving nothing of the stage behind.
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>
#include <thread>

#include "core/app/ZeRegistry.h"
#include "core/app/sApp.h"
#include "core/unit/cUnit.h"
#include "core/unit/sUnit.h"
#include "game/flow/aDemo.h"
#include "game/flow/aGame.h"
#include "game/flow/aStageBase.h"
#include "game/flow/cGameInfo.h"
#include "game/flow/cGameSys.h"
#include "game/flow/sInfoMan.h"
#include "game/flow/sLoadMan.h"
#include "game/flow/sNoxArea.h"
#include "game/flow/sNoxMain.h"
#include "game/interface/uIdScreens.h"
#include "geometry/collision/sCollision.h"
#include "geometry/collision/rCollision.h"
#include "platform/os/Clock.h"
#include "resource/sResource.h"
#include "tests/game/flow/BootArchivesTestSupport.h"
#include "tests/game/flow/ModelRootTestSupport.h"
#include "tools/arcwrite/ArcWriter.h"
#include "tools/formats/TexWriter.h"
#include "tools/stage/StageWriter.h"

namespace {

class StageEndToEnd : public ::testing::Test {
protected:
  void SetUp() override {
    // A small window keeps the null device's per-frame clears cheap; the
    // settings file says the program runs windowed.
    mSavedRegistryPath = ZeRegistry::get().getPath();
    const std::string config = mRoot.string() + "/config.ini";
    std::ofstream(config) << "[DISPLAY]\nFullScreen=off\n";
    ZeRegistry::get().setLocation(ZeRegistry::kKindPath, config.c_str());
    mApp.mWindowSize = {320, 180};
    mpMain = std::make_unique<sNoxMain>();
    // A real white texture in place of the root's placeholder: every model
    // unit asks for it.
    ASSERT_TRUE(ArcWriter::writeFile(mRoot.string() + "/nativePC/system/texture/NullWhite.tex", texWriter::sample()));
    sResource::get()->setRootDirectory(mRoot.string().c_str());
    ASSERT_TRUE(gametest::writeBootArchives(mRoot.string()));
    ASSERT_TRUE(stagetool::writeStage100(mRoot.string()));
    writePlayerAndItemArchives(&ZeObject::DTI);
    mBaseCollision = sCollision::get() ? sCollision::get()->getRegisteredNum() : 0;
    // The item arrangement before the stage is confirmed as it opens.
    uIdScreens::reset();
    uIdScreens::setScript("uIdItemBox00", [](uIdBase& screen) {
      auto& box = static_cast<uIdItemBox00&>(screen);
      box.mConfirm[0] = 1;
      box.mDone = 1;
    });
  }
  void TearDown() override {
    mpMain.reset();
    uIdScreens::reset();
    ZeRegistry::get().setLocation(ZeRegistry::kKindPath, mSavedRegistryPath.c_str());
  }


  // The asset tree holds an archive for every player and item class the
  // program knows; the stand-in units take nothing from them, so they are
  // empty.
  void writePlayerAndItemArchives(ZeDTI* record) {
    for (ZeDTI* child = record->getChild(); child; child = child->getNext()) {
      const u32 kind = child->getId() >> 24;
      if (kind == kKindPlayer || kind == kKindItem) {
        ASSERT_TRUE(gametest::writeEmptyArchive(mRoot.string(), sLoadMan::archivePath(child->getName())));
      }
      writePlayerAndItemArchives(child);
    }
  }
  static constexpr u32 kKindPlayer = 0x01;
  static constexpr u32 kKindItem = 0x07;

  // Runs main-system frames until `done` answers true; false when `limit`
  // frames pass first. Frames while the loader works are not counted.
  template <class Done>
  bool runUntil(Done done, u32 limit) {
    u32 loading = 0;
    for (u32 i = 0; i < limit; ++i) {
      if (done()) return true;
      frame();
      if (sLoadMan::get()->isLoading() && ++loading < 100000) --i;
    }
    return done();
  }
  // One frame of the main system, a sixtieth of a second after the last.
  void frame() {
    mClock.advance(os::kClockFrequency / 60);
    mpMain->move();
    std::this_thread::yield();
  }

  sNoxArea& areas() { return *sNoxArea::get(); }
  cGameSys& session() { return *sInfoMan::env().mpGameSys; }
  cGameInfo& live() { return sInfoMan::get()->getLiveGameInfo(); }

  // The story session the start-up menus would settle: stage 100, progress
  // 1100, one local player in slot 0.
  void startStorySession() {
    session().mPlayMode = cGameSys::kModeStory;
    session().mActiveMask = 1;
    session().setControlKind(0, cGameSys::kControlLocal);
    session().mStageEntryKind = 0;
    live().mProgress.mStage = stagetool::kStageNo;
    live().mProgress.mProgress = s32(stagetool::kProgress);
    areas().requestArea("aGame");
  }

  u32 countUnfixedUnits() {
    u32 count = 0;
    sUnit* units = sUnit::get();
    for (u32 line = 0; units && line < units->getLineNum(); ++line)
      for (cUnit* unit = units->getLine(line)->getTop(); unit; unit = unit->mpNext)
        if (!unit->isFix()) ++count;
    return count;
  }
  bool isStageResourceHeld(const char* path) {
    cResource* found = sResource::get()->getResource(&rCollision::DTI, path, sResource::kFindOnly);
    if (!found) return false;
    sResource::get()->releaseResource(found);
    return true;
  }

  os::ManualClock mClock;
  os::ScopedClock mScopedClock{mClock};
  gametest::ModelRoot mRoot;
  sApp mApp;
  std::unique_ptr<sNoxMain> mpMain;
  u32 mBaseCollision = 0;
  std::string mSavedRegistryPath;
};

TEST_F(StageEndToEnd, AStorySessionPlaysStage100RetriesAndQuitsToTheDemoAreaLeavingNothingBehind) {
  // The demo area has started (its start resets the live records).
  ASSERT_TRUE(runUntil([&] { return areas().getDemoArea() && areas().getDemoArea()->mInit; }, 40));

  startStorySession();
  ASSERT_TRUE(runUntil([&] { return areas().getGameArea() && areas().getGameArea()->isPlaying(); }, 400))
      << "state " << (areas().getGameArea() ? int(areas().getGameArea()->getState()) : -1);
  aStageBase* stage = areas().getStageArea();
  ASSERT_NE(stage, nullptr);
  EXPECT_STREQ(stage->getDTI()->getName(), "aS100");
  EXPECT_TRUE(areas().isStageAreaReady());
  EXPECT_NE(sLoadMan::get()->findStageArchive(stagetool::kStageNo), nullptr);
  EXPECT_TRUE(isStageResourceHeld(stagetool::kCollisionScr));
  EXPECT_GT(sCollision::get()->getRegisteredNum(), mBaseCollision);
  EXPECT_NE(areas().getGameArea()->mpScheduler.get(), nullptr);

  for (u32 i = 0; i < 600; ++i) frame();
  ASSERT_NE(areas().getGameArea(), nullptr);
  EXPECT_TRUE(areas().getGameArea()->isPlaying());
  EXPECT_EQ(areas().getStageArea(), stage);

  // A retry restarts the stage from its checkpoint: a new in-game area and a
  // new stage area, back in play.
  areas().getGameArea()->requestRetry();
  EXPECT_EQ(areas().getGameArea()->getState(), aGame::kStateRetry);
  ASSERT_TRUE(runUntil([&] { return areas().getStageArea() == nullptr; }, 100));
  ASSERT_TRUE(runUntil([&] { return areas().getGameArea() && areas().getGameArea()->isPlaying(); }, 400))
      << "state " << (areas().getGameArea() ? int(areas().getGameArea()->getState()) : -1);
  ASSERT_NE(areas().getStageArea(), nullptr);
  EXPECT_TRUE(areas().isStageAreaReady());
  EXPECT_EQ(live().mProgress.mStage, stagetool::kStageNo);

  areas().getGameArea()->requestQuit();
  ASSERT_TRUE(runUntil([&] { return areas().getDemoArea() && areas().getDemoArea()->mInit; }, 400))
      << "state " << (areas().getGameArea() ? int(areas().getGameArea()->getState()) : -1);
  EXPECT_EQ(areas().getStageArea(), nullptr);
  EXPECT_EQ(countUnfixedUnits(), 0u);
  EXPECT_EQ(sLoadMan::get()->findStageArchive(stagetool::kStageNo), nullptr);
  EXPECT_FALSE(isStageResourceHeld(stagetool::kCollisionScr));
  EXPECT_EQ(sCollision::get()->getRegisteredNum(), mBaseCollision);
}

}  // namespace
