// The game's area system: requests by class name, the stage slot under its
// host, and dropping the stage area.
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "core/app/sApp.h"
#include "core/unit/cArea.h"
#include "game/flow/area/aDemo.h"
#include "game/flow/area/aGame.h"
#include "game/flow/info/cGameSys.h"
#include "game/flow/info/sInfoMan.h"
#include "game/flow/system/cNoxMainState.h"
#include "game/flow/stage/aStageBase.h"
#include "game/flow/system/sLoadMan.h"
#include "game/view/area/sNoxArea.h"
#include "game/flow/system/sNoxMain.h"
#include "platform/os/Clock.h"
#include "resource/sResource.h"
#include "tests/game/flow/area/BootArchivesTestSupport.h"
#include "tests/game/flow/manager/ModelRootTestSupport.h"
#include "tests/game/flow/system/LoaderWait.h"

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

// Main areas of the demo and in-game kinds that do nothing when they run.
class tNoxDemoHost : public aDemo {
  ZE_DTI_DECLARE(tNoxDemoHost)
public:
  bool load() override { return true; }
  void start() override {}
  void update() override {}
  void end() override {}
};
ZE_DTI_DEFINE(tNoxDemoHost, aDemo, 0, 0)
class tNoxGameHost : public aGame {
  ZE_DTI_DECLARE(tNoxGameHost)
public:
  bool load() override { return true; }
  void start() override {}
  void update() override {}
  void end() override {}
};
ZE_DTI_DEFINE(tNoxGameHost, aGame, 0, 0)

namespace {

class NoxAreaTest : public ::testing::Test {
protected:
  void SetUp() override {
    gAreaLog.clear();
    gStageLoadFrames = 0;
    mAreas.requestArea(nullptr);  // not the boot area it asked for when made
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
  EXPECT_EQ(mAreas.isGameArea(), nullptr);
  EXPECT_EQ(mAreas.isDemoArea(), nullptr);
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
  loaderwait::LoaderWait wait;
  for (u32 i = 0; i < 20 && !areas->isDemoArea(); ++i) {
    main.move();
    std::this_thread::yield();
    if (wait.uncounted()) --i;
  }
  ASSERT_NE(areas->isDemoArea(), nullptr);
  EXPECT_TRUE(main.mbCoreLoaded);
  EXPECT_EQ(areas->getAreaPt(), 1u);
  EXPECT_EQ(areas->isGameArea(), nullptr);
}

TEST(NoxAreaNames, StageNamesAreThreeDigitsAndParsedBack) {
  struct Name {
    s32 n;
    const char* text;
  } names[] = {{601, "s601"}, {45, "s045"}, {7, "s007"}, {0, "s000"}, {999, "s999"}, {-1, ""}, {1000, ""}};
  for (const Name& c : names) {
    char out[8] = "x";
    EXPECT_EQ(sNoxArea::makeStageName(c.n, out), c.text[0] != 0) << c.n;
    EXPECT_STREQ(out, c.text) << c.n;
  }
  // Each call writes its own buffer: a second name leaves the first alone.
  char a[8], b[8];
  sNoxArea::makeStageName(100, a);
  sNoxArea::makeStageName(804, b);
  EXPECT_STREQ(a, "s100");
  struct Parse {
    const char* text;
    s32 n;
  } parses[] = {{"s601", 601}, {"S803", 803}, {"s0455", 45}, {"s60", -1}, {"sx01", -1}, {"s6 1", -1}, {"", -1}};
  for (const Parse& c : parses) EXPECT_EQ(sNoxArea::parseStageNo(c.text), c.n) << c.text;
  EXPECT_EQ(sNoxArea::parseStageNo(nullptr), -1);
  EXPECT_EQ(sNoxArea::parseAreaStageNo("aS804"), 804);
  EXPECT_EQ(sNoxArea::parseAreaStageNo("aS10"), -1);
  EXPECT_EQ(sNoxArea::parseAreaStageNo("aGame"), -1);
}

// A jump to a stage area stores its number; from the title it marks the
// session, from the game it resets the game area and shows the loading
// screen. Cleanup goes back to the boot area.
TEST(NoxAreaJump, AStageJumpByWhereItStarts) {
  os::ManualClock clock;
  os::ScopedClock scoped(clock);
  gametest::ModelRoot root;
  sNoxMain main;
  sResource::get()->setRootDirectory(root.string().c_str());
  sNoxArea* areas = sNoxArea::get();
  cGameSys& session = *sInfoMan::env().mpGameSys;
  const auto liveStage = [] { return sInfoMan::get()->getLiveGameInfo().mProgress.mStage; };
  areas->requestArea("tNoxDemoHost");
  areas->move();
  ASSERT_NE(areas->isDemoArea(), nullptr);
  EXPECT_EQ(areas->isGameArea(), nullptr);
  EXPECT_EQ(areas->isInitArea(), nullptr);
  EXPECT_EQ(areas->isConvertArea(), nullptr);
  session.mSessionState = 1;
  areas->requestArea("aS601");
  EXPECT_EQ(liveStage(), 601);
  EXPECT_EQ(session.mSessionState, sNoxArea::kSessionStageJump);
  EXPECT_FALSE(cNoxMainState::get()->isNowLoading());
  EXPECT_TRUE(areas->isAreaChanging());
  // A jump to the game area itself stores no stage.
  areas->requestArea("tNoxGameHost");
  EXPECT_EQ(liveStage(), 601);
  areas->move();
  aGame* game = areas->isGameArea();
  ASSERT_NE(game, nullptr);
  EXPECT_FALSE(areas->isAreaChanging());
  game->setState(aGame::kStatePlay);
  session.mSessionState = 1;
  areas->requestArea("aS100");
  EXPECT_EQ(liveStage(), 100);
  EXPECT_EQ(session.mSessionState, 1);
  EXPECT_EQ(game->getState(), 0);
  EXPECT_TRUE(cNoxMainState::get()->isNowLoading());
  areas->requestArea(nullptr);
  areas->cleanup();
  EXPECT_EQ(areas->getArea(0), nullptr);
  EXPECT_STREQ(areas->getRequest(), "aInit");
}
