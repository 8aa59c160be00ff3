// The game's area system: requests by class name, the stage slot under its
// host, and dropping the stage area.
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "core/app/sApp.h"
#include "core/unit/cArea.h"
#include "game/flow/info/sInfoMan.h"
#include "game/flow/stage/aStageBase.h"
#include "game/flow/system/sLoadMan.h"
#include "game/view/area/sNoxArea.h"
#include "game/flow/system/sNoxMain.h"
#include "platform/os/Clock.h"
#include "resource/sResource.h"
#include "tests/game/flow/area/BootArchivesTestSupport.h"
#include "tests/game/flow/manager/ModelRootTestSupport.h"

namespace {
std::vector<std::string> gAreaLog;
u32 gStageLoadFrames = 0;
}  // namespace

// A main area hosting the test stage.
class tNoxAreaHost : public cArea {
  ZE_DTI_DECLARE(tNoxAreaHost)
public:
  bool load() override { return true; }
  void start() override { gAreaLog.push_back("host start"); }
  void update() override { gAreaLog.push_back("host update"); }
  void end() override { gAreaLog.push_back("host end"); }
};
ZE_DTI_DEFINE(tNoxAreaHost, cArea, 0, 0)

// A stage area that loads over a set number of frames and does nothing else.
class tNoxAreaStage : public aStageBase {
  ZE_DTI_DECLARE(tNoxAreaStage)
public:
  bool load() override {
    gAreaLog.push_back("stage load");
    return gStageLoadFrames == 0 || --gStageLoadFrames == 0;
  }
  void start() override { gAreaLog.push_back("stage start"); }
  void update() override { gAreaLog.push_back("stage update"); }
  void end() override { gAreaLog.push_back("stage end"); }
  ZeDTI* getHostArea() override { return &tNoxAreaHost::DTI; }
};
ZE_DTI_DEFINE(tNoxAreaStage, aStageBase, 0, 0)

namespace {

class NoxAreaTest : public ::testing::Test {
protected:
  void SetUp() override {
    gAreaLog.clear();
    gStageLoadFrames = 0;
  }
  // The log of one frame of the area system.
  std::vector<std::string> frame() {
    gAreaLog.clear();
    mAreas.move();
    return gAreaLog;
  }
  sNoxArea mAreas;
};

using Log = std::vector<std::string>;

TEST_F(NoxAreaTest, ARequestByNameRunsTheAreaAndNullOrAnUnknownNameRequestsNothing) {
  mAreas.requestArea("tNoxAreaHost");
  EXPECT_STREQ(mAreas.getRequest(), "tNoxAreaHost");
  mAreas.requestArea(nullptr);
  EXPECT_EQ(mAreas.getRequest(), nullptr);
  mAreas.requestArea("tNoSuchArea");
  EXPECT_EQ(mAreas.getRequest(), nullptr);
  EXPECT_EQ(frame(), Log{});
  EXPECT_EQ(mAreas.getArea(0), nullptr);

  mAreas.requestArea("tNoxAreaHost");
  EXPECT_EQ(frame(), Log{});  // the jump is taken at the end of the frame
  EXPECT_EQ(mAreas.getRequest(), nullptr);
  EXPECT_EQ(frame(), (Log{"host start", "host update"}));
  EXPECT_EQ(frame(), Log{"host update"});
  // Not an in-game or demo area; no stage runs.
  EXPECT_EQ(mAreas.getGameArea(), nullptr);
  EXPECT_EQ(mAreas.getDemoArea(), nullptr);
  EXPECT_EQ(mAreas.getStageArea(), nullptr);
  EXPECT_FALSE(mAreas.isStageAreaReady());
  EXPECT_FALSE(mAreas.dropStageArea());
}

TEST_F(NoxAreaTest, AStageRunsUnderItsHostInTheStageSlotAndIsDroppedToTheHost) {
  mAreas.requestArea("tNoxAreaStage");
  frame();
  ASSERT_NE(mAreas.getStageArea(), nullptr);
  EXPECT_EQ(mAreas.getStageArea()->mAreaPt, 1u);
  EXPECT_NE(mAreas.getArea(0)->castTo<tNoxAreaHost>(), nullptr);

  gStageLoadFrames = 3;
  EXPECT_EQ(frame(), (Log{"host start", "host update", "stage load"}));
  EXPECT_FALSE(mAreas.isStageAreaReady());
  EXPECT_EQ(frame(), (Log{"host update", "stage load"}));
  EXPECT_EQ(frame(), (Log{"host update", "stage load", "stage start", "stage update"}));
  EXPECT_TRUE(mAreas.isStageAreaReady());

  // Dropping the stage leaves the host running, not restarted.
  EXPECT_TRUE(mAreas.dropStageArea());
  EXPECT_STREQ(mAreas.getRequest(), "tNoxAreaHost");
  EXPECT_EQ(frame(), (Log{"host update", "stage update", "stage end"}));
  EXPECT_EQ(mAreas.getStageArea(), nullptr);
  EXPECT_FALSE(mAreas.isStageAreaReady());
  EXPECT_EQ(frame(), Log{"host update"});

  // Asking for the host again restarts it; ending all ends it.
  mAreas.requestArea("tNoxAreaHost");
  EXPECT_EQ(frame(), (Log{"host update", "host end"}));
  EXPECT_EQ(frame(), (Log{"host start", "host update"}));
  gAreaLog.clear();
  mAreas.endAll();
  EXPECT_EQ(gAreaLog, Log{"host end"});
  EXPECT_EQ(mAreas.getArea(0), nullptr);
}

}  // namespace

// The main system requests the boot area when it is made; the boot loads the
// core archives and hands over to the demo area, all through the area system.
TEST(NoxAreaBoot, TheMainSystemBootsIntoTheDemoArea) {
  os::ManualClock clock;
  os::ScopedClock scoped(clock);
  gametest::ModelRoot root;
  sApp app;
  sNoxMain main;
  sResource::get()->setRootDirectory(root.string().c_str());
  ASSERT_TRUE(gametest::writeBootArchives(root.string()));

  sNoxArea* areas = sNoxArea::get();
  EXPECT_STREQ(areas->getRequest(), "aInit");
  u32 loading = 0;
  for (u32 i = 0; i < 20 && !areas->getDemoArea(); ++i) {
    main.move();
    std::this_thread::yield();
    if (sLoadMan::get()->isLoading() && ++loading < 100000) --i;  // loader frames do not count
  }
  ASSERT_NE(areas->getDemoArea(), nullptr);
  EXPECT_TRUE(main.mbCoreLoaded);
  EXPECT_EQ(areas->getAreaPt(), 1u);
  EXPECT_EQ(areas->getGameArea(), nullptr);
}
