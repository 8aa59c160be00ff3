// The boot and utility areas on a whole main system: the boot's steps, its
// resources taken in order in the first idle frame, a second boot that loads
// nothing, and the colour-bar and viewer areas leaving the scene empty.
#include <gtest/gtest.h>

#include <filesystem>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "tests/game/interface/hud/AlertStandIn.h"
#include "core/unit/sUnit.h"
#include "game/flow/area/aColorBar.h"
#include "game/flow/area/aInit.h"
#include "game/flow/area/aViewer.h"
#include "game/flow/info/sInfoMan.h"
#include "game/flow/system/sLoadMan.h"
#include "game/view/area/sNoxArea.h"
#include "game/flow/system/sNoxMain.h"
#include "game/flow/system/sTransition.h"
#include "platform/os/Clock.h"
#include "render/camera/sCamera.h"
#include "render/camera/uFreeCamera.h"
#include "render/light/uHemiSphereLight.h"
#include "resource/sResource.h"
#include "tests/game/flow/area/BootArchivesTestSupport.h"
#include "tests/game/flow/system/LoaderWait.h"

namespace {

namespace fs = std::filesystem;

// One fetch the boot made, with the frame and loader state at the moment of the call, so that the
// test can check order and timing after the boot has run on.
struct BootFetched {
  std::string mClass, mPath;
  u32 mFrame;
  bool mbLoaderIdle;
};
std::vector<BootFetched> sBootFetched;
// Counted up by frame() before the area updates, so a fetch made during the third call carries 3.
// SetUp puts it back to 0 for the next test.
u32 sBootFrame;

// Returns null for each request, so the boot has to reach its hand-over with none of its resources
// found. It asks sLoadMan for its state and so needs a live main system.
cResource* bootRecordFetch(const char* className, const char* path) {
  sBootFetched.push_back({className, path, sBootFrame, !sLoadMan::get()->isLoading()});
  return nullptr;
}

// Counts what is still linked on the move lines, whatever its state: a unit that has been told to
// die counts until it is unlinked.
u32 bootUnitCount() {
  u32 n = 0;
  sUnit* units = sUnit::get();
  for (u32 line = 0; line < sUnit::kLineNum; ++line)
    for (cUnit* u = units->getLine(line)->getTop(); u; u = u->mpNext) ++n;
  return n;
}

class BootTest : public ::testing::Test {
protected:
  AlertStandIn mAlertStandIn;  // the utility areas' unit counts leave the alert window out
  void SetUp() override {
    // The random number and the test's name keep runs side by side out of each other's
    // directories.
    mRoot = fs::temp_directory_path() / ("gw_boot_" + std::to_string(std::random_device()() % 1000000) + "_" +
                                         ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // Taken before the root directory is set, since that changes the working directory.
    mCwd = fs::current_path();
    fs::remove_all(mRoot);
    fs::create_directories(mRoot / "resource");
    mpMain = new sNoxMain;
    sResource::get()->setRootDirectory(mRoot.string().c_str());
    sBootFetched.clear();
    sBootFrame = 0;
    aInit::setBootFetch(bootRecordFetch);
  }
  void TearDown() override {
    // The hook and the boot's resources go while the main system still exists; the directory is
    // removed last, once nothing works inside it.
    aInit::setBootFetch(nullptr);
    aInit::releaseBootResources();
    delete mpMain;
    fs::current_path(mCwd);  // the resource manager works from inside the root
    fs::remove_all(mRoot);
  }
  void writeArchive(const std::string& path) { ASSERT_TRUE(gametest::writeEmptyArchive(mRoot.string(), path)); }
  // Needs mpMain, because the message archive's path comes from sInfoMan. Without the title
  // archive this writes four files: LoadResource, CoreResource, coreEff and MsgResource.
  void writeCoreArchives() { ASSERT_TRUE(gametest::writeBootArchives(mRoot.string(), false)); }
  // One frame of the boot: the area, then the loader.
  void frame(aInit& area) {
    ++sBootFrame;
    area.update();
    sLoadMan::get()->move();
    std::this_thread::yield();
  }

  os::ManualClock mClock;
  // Declared after mClock, which it refers to: members are built in this order and destroyed in
  // reverse.
  os::ScopedClock mScopedClock{mClock};
  fs::path mCwd;
  fs::path mRoot;
  sNoxMain* mpMain = nullptr;
};

TEST_F(BootTest, BootLoadsTheCoreTakesItsResourcesInOrderAndHandsOver) {
  writeCoreArchives();
  // Cleared so that the bits checked after start() can only have been set since; the fade below is
  // likewise set up for start() to end.
  mpMain->mSystemFlag = 0;
  sTransition::get()->setFade(30, 128.0f);
  aInit area;
  area.start();
  EXPECT_EQ(mpMain->mSystemFlag & 0x2A0u, 0x2A0u);
  EXPECT_FALSE(sTransition::get()->isFading());

  frame(area);
  EXPECT_EQ(area.getRoutine(), 1);
  frame(area);
  EXPECT_EQ(area.getSubStep(), 1);
  EXPECT_FALSE(mpMain->isNowLoading());
  // 0 means the core phase has not been seen yet; two frames have already run, so a real frame
  // number cannot be 0.
  u32 coreRequested = 0;
  // How many frames the load takes is not fixed, so the loop runs until the hand-over; the limit
  // turns a boot that never gets there into a failed assertion instead of a hang.
  for (u32 f = 0; f < 200000 && area.getRoutine() < 4; ++f) {
    frame(area);
    if (!coreRequested && area.getSubStep() == 2) {
      coreRequested = sBootFrame;
      EXPECT_TRUE(mpMain->isNowLoading());
    }
  }
  ASSERT_EQ(area.getRoutine(), 4);
  EXPECT_STREQ(sNoxArea::get()->getRequest(), "aDemo");
  EXPECT_TRUE(mpMain->mbCoreLoaded);
  EXPECT_TRUE(mpMain->isNowLoading());  // stays until a later area hides it
  EXPECT_TRUE(sLoadMan::get()->hasCoreArchive());
  // The four archives writeCoreArchives() made.
  EXPECT_EQ(sLoadMan::get()->countLoaded(0), 4u);

  // Class and path are compared together, as one path can serve two classes: mes_tex is taken as a
  // texture and then as a layout.
  const std::vector<std::pair<std::string, std::string>> expected = {
      {"rSoundRequest", "sound\\se\\core\\se_core00"},
      {"rSoundCurveSet", "sound\\se\\nox5_00"},
      {"rSoundDirectionalSet", "sound\\se\\nox5_00"},
      {"rSoundReverb", "sound\\se\\nox5"},
      {"rSoundEQ", "sound\\se\\nox5"},
      {"rSoundStreamRequest", "sound\\bgm\\st_bgm"},
      {"rTexture", "etc\\message\\mes_tex"},
      {"rLayoutSpr", "etc\\message\\mes_tex"},
      {"rTexture", "etc\\message\\font00_j"},
      {"rTexture", "etc\\message\\font01_j"},
      {"rMessage", "etc\\message\\mes_tag"},
      {"rVibration", "etc\\vibration"},
      {"sId::rIdMapList", "id\\jpn\\menu"}};
  // Asserted, not just expected, because the loop below indexes both lists by the same count.
  ASSERT_EQ(sBootFetched.size(), expected.size());
  for (size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(sBootFetched[i].mClass, expected[i].first) << i;
    EXPECT_EQ(sBootFetched[i].mPath, expected[i].second) << i;
    // All in one frame, the first in which the loader is idle after the core phase.
    EXPECT_EQ(sBootFetched[i].mFrame, sBootFetched[0].mFrame) << i;
    EXPECT_TRUE(sBootFetched[i].mbLoaderIdle) << i;
  }
  EXPECT_GT(sBootFetched[0].mFrame, coreRequested);
  // The hand-over comes one frame after the resources.
  EXPECT_EQ(sBootFrame, sBootFetched[0].mFrame + 1);

  // A second boot finds the core archive held: nothing loads, nothing is taken.
  sNoxArea::get()->requestArea(nullptr);
  sBootFetched.clear();
  aInit again;
  again.start();
  frame(again);
  frame(again);
  // Two frames brought the first boot only to sub-step 1 of its loading; here they already reach
  // routine 3, and the third frame hands over.
  EXPECT_EQ(again.getRoutine(), 3);
  EXPECT_FALSE(sLoadMan::get()->isLoading());
  frame(again);
  EXPECT_STREQ(sNoxArea::get()->getRequest(), "aDemo");
  EXPECT_TRUE(sBootFetched.empty());
}

TEST_F(BootTest, UtilityAreasLeaveTheSceneEmpty) {
  // The only archive written here, and the only one the viewer puts in list 0, as checked below.
  writeArchive(sLoadMan::archivePath("LoadResource"));
  sCamera* cameras = sCamera::get();  // the game's camera system
  ASSERT_NE(cameras, nullptr);
  cameras->getViewport(0)->mAttr |= sCamera::kAttrScreen;
  {
    aViewer viewer;
    viewer.start();
    uCamera* camera = cameras->getViewportCamera(0);
    ASSERT_NE(camera, nullptr);
    EXPECT_NE(camera->castTo<uFreeCamera>(), nullptr);
    EXPECT_EQ(camera->getMoveLine(), aViewer::kCameraLine);
    EXPECT_EQ(cameras->getViewport(0)->mClearColor, aViewer::kBackground);
    // The loop walks the whole line but keeps the first hemisphere light it meets.
    uHemiSphereLight* light = nullptr;
    for (cUnit* u = sUnit::get()->getLine(aViewer::kLightLine)->getTop(); u; u = u->mpNext)
      if (!light) light = u->castTo<uHemiSphereLight>();
    ASSERT_NE(light, nullptr);
    EXPECT_EQ(light->mGroup, 127u);
    EXPECT_EQ(sLoadMan::get()->getList(0).size(), 1u);  // the minimal phase
    viewer.end();
    // end() does not unlink the units itself; they leave the lines as the unit system moves, so a
    // few moves come before the count.
    for (int i = 0; i < 3; ++i) sUnit::get()->move();
    EXPECT_EQ(bootUnitCount(), 0u);
    EXPECT_EQ(cameras->getViewportCamera(0), nullptr);
    // Opaque black, in place of the viewer's own background.
    EXPECT_EQ(cameras->getViewport(0)->mClearColor, 0xFF000000u);
  }
  {
    aColorBar bar;
    bar.start();
    // The scene was empty before this block, so the one unit is what the colour bar's start added.
    EXPECT_EQ(bootUnitCount(), 1u);
    EXPECT_EQ(cameras->getViewport(0)->mClearColor, aColorBar::kBackground);
    bar.end();
    for (int i = 0; i < 3; ++i) sUnit::get()->move();
    EXPECT_EQ(bootUnitCount(), 0u);
    EXPECT_EQ(cameras->getViewport(0)->mClearColor, 0xFF000000u);
  }
  // The areas never waited for the archive they asked for, so the loader is run until idle before
  // TearDown deletes the main system and the files.
  for (u32 f = 0; f < loaderwait::kUncountedMax && sLoadMan::get()->isLoading(); ++f) {
    sLoadMan::get()->move();
    std::this_thread::yield();
  }
}

}  // namespace
