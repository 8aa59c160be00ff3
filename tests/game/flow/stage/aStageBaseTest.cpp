// The stage area base: resource routing by (kind, path), layout registration
// by play mode, the stage tables, collision slots, moving collision with weak
// parents, schedulers, acts, the start/update/end rules (group masks, forced
// graphics written back, battle countdown, players restarted once) and the
// host's battle record.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "core/app/ZeRegistry.h"
#include "core/app/sApp.h"
#include "core/io/ZeMemoryStream.h"
#include "core/unit/cUnit.h"
#include "core/unit/sArea.h"
#include "core/unit/sUnit.h"
#include "game/ai/resource/rAIFSM.h"
#include "game/flow/info/cGameSys.h"
#include "game/flow/info/sInfoMan.h"
#include "game/flow/script/cFSMTaskCtrl.h"
#include "game/flow/script/order/cFSMOrder.h"
#include "game/flow/script/uFSMTask.h"
#include "game/flow/stage/aS100.h"
#include "game/flow/stage/aStageBase.h"
#include "game/object/uOmBoatAir.h"
#include "game/flow/system/sNoxMain.h"
#include "game/view/sNoxVibration.h"
#include "game/net/cNetRecordStage.h"
#include "game/net/sNoxNetwork.h"
#include "game/pawn/adjust/cScrAdj.h"
#include "game/view/collision/sNoxCollision.h"
#include "geometry/collision/rCollision.h"
#include "geometry/collision/sCollision.h"
#include "geometry/collision/sCollisionSbc.h"
#include "input/rVibration.h"
#include "platform/os/Clock.h"
#include "resource/cResource.h"
#include "resource/sResource.h"
#include "tests/game/flow/manager/ModelRootTestSupport.h"
#include "tools/collision/SbcBuilder.h"
#include "tools/collision/SbcTestMeshes.h"
#include "tests/game/net/RecordingSessionManager.h"

namespace {

using Receiver = aStageBase::Receiver;
using Route = aStageBase::Route;
using Context = aStageBase::RouteContext;

// The area number follows the stage number, and the play kind, variant and item set keep the
// defaults of Context. Tests that depend on one of those set it through modeContext.
Context storyContext(s32 stage = 100) {
  Context c;
  c.mStageNo = stage;
  c.mAreaNo = stage;
  c.mPlayMode = cGameSys::kModeStory;
  return c;
}

// Builds on the story context, so the stage and area stay 100 and what differs between two cases
// is the mode, kind, variant or item set. A variant or item set that is left out is 0.
Context modeContext(s32 mode, s32 kind, u8 variant = 0, s32 itemSet = 0) {
  Context c = storyContext();
  c.mPlayMode = mode;
  c.mPlayKind = kind;
  c.mVariant = variant;
  c.mItemSet = itemSet;
  return c;
}

// ---- Routing

TEST(StageRouting, KindAndPathChooseTheReceiver) {
  // An empty Route means that no receiver takes the resource. The second number of a Route is the
  // slot, -1 for a receiver without slots, or a kAuto value for an automatic effect. The "lot" row
  // expects no receiver although the same path gives 'e' in routeLayout, because layouts are
  // chosen by that second function and not by routeResource.
  struct Case {
    const char* mKind;
    const char* mPath;
    Route mRoute;
  } cases[] = {
      {"tex", "stage\\s100\\tex\\a", {}},
      {"lot", "stage\\s100\\scr\\s100_em00", {}},
      {"xyz", "stage\\s100\\anything", {}},
      {"sbc", "stage\\s100\\scr\\s100_scr", {Receiver::kCollision, 0}},
      {"sbc", "stage\\s100\\scr\\s100_eff", {Receiver::kCollision, 1}},
      {"sbc", "stage\\s100\\scr\\s100", {Receiver::kCollision, 0}},  // no "_": "scr"
      {"sbc", "stage\\s100\\scr\\s100_abc", {}},
      {"lmt", "stage\\s100\\soft\\s100", {Receiver::kMotionList, -1}},
      {"lmt", "stage\\s101\\soft\\s101", {}},
      {"stq", "sound\\bgm\\s100_radio", {Receiver::kVoice, -1}},
      {"stq", "sound\\bgm\\s101_radio", {}},
      {"sdl", "stage\\s100\\soft\\s100_03", {Receiver::kStageScheduler, 3}},
      {"sdl", "stage\\s100\\soft\\s100x15", {Receiver::kStageScheduler, 15}},
      {"sdl", "stage\\s100\\soft\\s100_16", {}},             // slot 16
      {"sdl", "stage\\s100\\soft\\s100_3", {}},              // six characters
      {"sdl", "stage\\s100\\soft\\s100_003", {}},            // eight characters
      {"sdl", "stage\\s100\\soft\\s101_03", {}},             // another stage
      {"sdl", "stage\\s100\\LightLnk\\s100_01", {}},
      {"sdl", "effect\\s100\\s100_07", {Receiver::kEffectScheduler, 7}},
      {"sdl", "effect\\s100_ps3\\s100_07", {}},
      {"sdl", "stage\\s100\\camera\\cam_12", {Receiver::kCameraScheduler, 12}},
      {"sdl", "stage\\s100\\camera\\cam_16", {}},
      {"sdl", "other\\s100_01", {}},
      {"srq", "sound\\se\\ze\\se_ze31", {Receiver::kSoundSlot, 31}},
      {"srq", "sound\\se\\ze\\se_ze00", {Receiver::kSoundSlot, 0}},
      {"srq", "sound\\se\\ze\\se_ze32", {}},
      {"srq", "sound\\se\\ze\\se_ze3", {}},
      {"srq", "stage\\s100\\se\\se_s100", {Receiver::kStageSe, -1}},
      {"srq", "stage\\s100\\se\\se_s100_extra", {Receiver::kStageSe, -1}},
      {"srq", "stage\\s101\\se\\se_s101", {}},
      {"fsm", "stage\\s100\\soft\\fsm_fix01", {Receiver::kFsmFixed, -1}},
      {"fsm", "stage\\s100\\soft\\fsm01", {Receiver::kFsm, -1}},
      {"fsm", "stage\\fix\\soft\\fsm01", {Receiver::kFsm, -1}},  // "fix" before "soft\" does not count
      {"lsp", "stage\\s100\\map\\m", {Receiver::kMapLayout, -1}},
      {"lsp", "stage\\s100\\tuto\\t", {Receiver::kTutoLayout, -1}},
      {"lsp", "stage\\s100\\other\\t", {}},
      {"smh", "stage\\s100\\scr\\scr00\\s100water", {Receiver::kScrHidingWater, -1}},
      {"smh", "stage\\s100\\scr\\scr00\\s100", {Receiver::kScrHiding, -1}},
      {"ahs", "stage\\s100\\soft\\s100water", {Receiver::kWaterSet, -1}},
      {"ahs", "stage\\s100\\soft\\s100", {}},
      {"efl", "effect\\auto\\x_cfrain", {Receiver::kAutoEffect, aStageBase::kAutoCamRainF}},
      {"efl", "effect\\auto\\x_cl", {Receiver::kAutoEffect, aStageBase::kAutoCamL}},
      {"efl", "effect\\auto\\x_pl1", {Receiver::kAutoEffect, aStageBase::kAutoPlayer1}},
      {"efl", "effect\\auto\\x", {Receiver::kAutoEffect, aStageBase::kAutoPlain}},
      {"efl", "effect\\stage\\x_cf", {}},
      {"nav", "a", {Receiver::kNavMesh, -1}},
      {"lcm", "a", {Receiver::kKeep, -1}},
      {"hkx", "a", {Receiver::kPhysics, -1}},
      {"rvt", "a", {Receiver::kSoundArea, -1}},
  };
  // The whole table runs as story play on stage 100. That is why the rows for s101 are refused:
  // the motion list, voice, stage sound and stage scheduler names have to carry the number of the
  // running stage.
  const Context context = storyContext();
  for (const Case& c : cases)
    EXPECT_EQ(aStageBase::routeResource(c.mKind, c.mPath, context), c.mRoute) << c.mKind << " " << c.mPath;
}

// A scheduler name has seven characters: "s", the stage as three digits, one separator that is not
// checked, and two digits for the slot. "s000_05" therefore gives 5 on stage 0 and -1 on stage
// 100. A wrong first letter, a letter among the digits or a null name also gives -1.
TEST(StageRouting, StageZeroSchedulersUseDigitsZero) {
  EXPECT_EQ(aStageBase::parseSchedulerName("s000_05", 0), 5);
  EXPECT_EQ(aStageBase::parseSchedulerName("s000_05", 100), -1);
  EXPECT_EQ(aStageBase::parseSchedulerName("t100_05", 100), -1);
  EXPECT_EQ(aStageBase::parseSchedulerName("s1a0_05", 100), -1);
  EXPECT_EQ(aStageBase::parseSchedulerName(nullptr, 100), -1);
}

TEST(StageRouting, OverLongOrMissingTextsAreRefusedNotCut) {
  // A path that would match once cut to the limit is still refused.
  std::string longPath = "sound\\se\\ze\\se_ze01";
  // Adding kPathMax characters to a path that already has some puts the total over the limit,
  // whatever the limit is.
  longPath += std::string(aStageBase::kPathMax, 'x');
  EXPECT_EQ(aStageBase::routeResource("srq", longPath.c_str(), storyContext()), Route{});
  // Exactly kPathMax characters is already too long, so the longest accepted path is shorter than
  // the constant. The "nav" kind takes the path "a" in the table above, so it is the length that
  // gets this one refused.
  std::string longLmt(aStageBase::kPathMax, 'a');
  EXPECT_EQ(aStageBase::routeResource("nav", longLmt.c_str(), storyContext()), Route{});
  // A null kind or a null path gives the empty route, so a caller can pass on what a resource
  // returns without testing it first.
  EXPECT_EQ(aStageBase::routeResource(nullptr, "a", storyContext()), Route{});
  EXPECT_EQ(aStageBase::routeResource("nav", nullptr, storyContext()), Route{});
  EXPECT_EQ(aStageBase::routeLayout(longLmt.c_str(), storyContext()), 0);
}

// The folder under "soft" must fit the running mode. Story play and versus kind 1 read "vss",
// versus kind 2 reads "vsm", and score attack reads "skirm", or "skirmex" once the variant is 1.
// With variant 1 the plain "skirm" file is refused, so the two sets do not get loaded together.
TEST(StageRouting, ScenarioAndStateMachinesFollowTheModeFolder) {
  struct Case {
    Context mContext;
    const char* mPath;
    bool mTaken;
  } cases[] = {
      {storyContext(), "stage\\s100\\soft\\vss\\s100_sce", true},
      {modeContext(cGameSys::kModeVersus, 1), "stage\\s100\\soft\\vss\\s100_sce", true},
      {modeContext(cGameSys::kModeVersus, 0), "stage\\s100\\soft\\vss\\s100_sce", false},
      {modeContext(cGameSys::kModeVersus, 2), "stage\\s100\\soft\\vsm\\s100_sce", true},
      {modeContext(cGameSys::kModeSkirm, 0), "stage\\s100\\soft\\skirm\\s100_sce", true},
      {modeContext(cGameSys::kModeSkirm, 0, 1), "stage\\s100\\soft\\skirm\\s100_sce", false},
      {modeContext(cGameSys::kModeSkirm, 0, 1), "stage\\s100\\soft\\skirmex\\s100_sce", true},
  };
  for (const Case& c : cases) {
    const Route route = aStageBase::routeResource("sce", c.mPath, c.mContext);
    // The comparison is on the receiver alone, so the slot number of a scenario route is left open
    // by this test.
    EXPECT_EQ(route.mReceiver == Receiver::kScenario, c.mTaken) << c.mPath;
  }
}

// The answer is a letter for the manager that takes the layout, or 0 for none. It comes from the
// text after "_" in the file name: "em" gives 'e', "ID" gives 'i' and "it" gives 't'. With item
// set 0 the numbered files "item1" and "item2" are refused while "it05" is taken; with set 2
// "item2" is taken and "item1" is not.
TEST(StageRouting, LayoutsByFolderModeAndItemSet) {
  struct Case {
    Context mContext;
    const char* mPath;
    char mManager;
  } cases[] = {
      // "scr\" layouts in every mode.
      {modeContext(cGameSys::kModeVersus, 0), "stage\\s100\\scr\\s100_em00", 'e'},
      {modeContext(cGameSys::kModeSkirm, 0), "stage\\s100\\scr\\s100_ID01", 'i'},
      // "soft\vss" only in versus kinds 1 and 3 and in story play.
      {modeContext(cGameSys::kModeVersus, 1), "stage\\s100\\soft\\vss\\s100_em01", 'e'},
      {modeContext(cGameSys::kModeVersus, 3), "stage\\s100\\soft\\vss\\s100_em01", 'e'},
      {modeContext(cGameSys::kModeVersus, 0), "stage\\s100\\soft\\vss\\s100_em01", 0},
      {modeContext(cGameSys::kModeSkirm, 0), "stage\\s100\\soft\\vss\\s100_em01", 0},
      {storyContext(), "stage\\s100\\soft\\vss\\s100_em01", 'e'},
      // Item sets in versus kinds 1 and 3.
      {modeContext(cGameSys::kModeVersus, 1, 0, 0), "stage\\s100\\soft\\vss\\s100_item1", 0},
      {modeContext(cGameSys::kModeVersus, 1, 0, 0), "stage\\s100\\soft\\vss\\s100_item2", 0},
      {modeContext(cGameSys::kModeVersus, 1, 0, 0), "stage\\s100\\soft\\vss\\s100_it05", 't'},
      {modeContext(cGameSys::kModeVersus, 3, 0, 2), "stage\\s100\\soft\\vss\\s100_item2", 't'},
      {modeContext(cGameSys::kModeVersus, 3, 0, 2), "stage\\s100\\soft\\vss\\s100_item1", 0},
      {modeContext(cGameSys::kModeVersus, 3, 0, 2), "stage\\s100\\soft\\vss\\s100_em00", 0},
      {modeContext(cGameSys::kModeVersus, 1, 0, 1), "stage\\s100\\soft\\vss\\s100_item1", 't'},
      // Unknown prefixes and names without "_".
      {storyContext(), "stage\\s100\\scr\\s100_zz00", 0},
      {storyContext(), "stage\\s100\\scr\\s100", 0},
  };
  for (const Case& c : cases)
    EXPECT_EQ(aStageBase::routeLayout(c.mPath, c.mContext), c.mManager)
        << c.mPath << " mode " << c.mContext.mPlayMode << " kind " << c.mContext.mPlayKind;
}

// ---- Tables

TEST(StageTables, WaterPlaneAndCameraFloor) {
  // A height of 0 does not mean that there is no water: stage 200 has a plane at height 0, and
  // stage 100 has none but also answers 0. Callers have to ask hasWaterPlane before they use the
  // height. The camera floor is a separate property, since stage 104 has a plane and no floor.
  struct Case {
    s32 mStage;
    bool mPlane;
    f32 mHeight;
    bool mFloor;
  } cases[] = {
      {1, true, 50.0f, true},     {104, true, -468.0f, false}, {107, true, -158.0f, true},
      {200, true, 0.0f, true},    {202, true, 0.0f, true},     {204, true, 0.0f, false},
      {209, true, 0.0f, false},   {313, true, 4080.0f, false}, {407, true, -624.0f, false},
      {505, true, 40.0f, true},   {100, false, 0.0f, false},   {-1, false, 0.0f, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(aStageBase::hasWaterPlane(c.mStage), c.mPlane) << c.mStage;
    // Exact float comparison works because the heights are whole numbers read from a table, with
    // no arithmetic in between.
    EXPECT_EQ(aStageBase::getWaterPlaneHeight(c.mStage), c.mHeight) << c.mStage;
    EXPECT_EQ(aStageBase::hasCameraFloor(c.mStage), c.mFloor) << c.mStage;
  }
}

// Progress rows are found by exact number. 1101 lies between the rows for 1100 and 1150 and gives
// null, not the nearest lower row.
TEST(StageTables, ProgressExtrasAndForcedGraphics) {
  const aStageBase::ProgressRow* row = aStageBase::findProgressRow(1100);
  ASSERT_NE(row, nullptr);
  EXPECT_EQ(row->mEvent, 0);
  row = aStageBase::findProgressRow(1150);
  ASSERT_NE(row, nullptr);
  EXPECT_EQ(row->mHold, 1);
  row = aStageBase::findProgressRow(11638);
  ASSERT_NE(row, nullptr);
  EXPECT_EQ(row->mSkipSets, 1);
  EXPECT_EQ(aStageBase::findProgressRow(1101), nullptr);

  // The count is an output that is written on failure too. The last lookup starts with 1 left over
  // from stage 500 and has to come back as 0 together with the null pointer, so a loop over the
  // count does nothing.
  u32 count = 0;
  const aStageBase::ExtraArchive* extras = aStageBase::findStageExtras(204, &count);
  ASSERT_EQ(count, 4u);
  EXPECT_EQ(extras[2].mKind, 6);
  EXPECT_EQ(extras[2].mId, 40976);
  extras = aStageBase::findStageExtras(500, &count);
  ASSERT_EQ(count, 1u);
  EXPECT_EQ(extras[0].mVariant, 129);
  EXPECT_EQ(aStageBase::findStageExtras(100, &count), nullptr);
  EXPECT_EQ(count, 0u);

  // The masks are sets of bits: 34 is 32 + 2 and 66 is 64 + 2, so bit value 2 is common to the
  // stages listed with a mask. A stage that forces nothing has no row, and the null result is read
  // as mask 0.
  struct Case {
    s32 mStage;
    u32 mMask;
  } cases[] = {{107, 2}, {313, 2}, {301, 34}, {506, 34}, {304, 66}, {504, 66}, {100, 0}};
  for (const Case& c : cases) {
    const aStageBase::ForcedGraphics* forced = aStageBase::findForcedGraphics(c.mStage);
    EXPECT_EQ(forced ? forced->mMask : 0u, c.mMask) << c.mStage;
  }
}

// ---- A live stage

class tuStageAct : public aStageBase::cStageAct {
  ZE_DTI_DECLARE(tuStageAct)
};
// The act table below refers to classes by their DTI. Naming cStageAct as the parent here is what
// lets buildAct accept this class.
ZE_DTI_DEFINE(tuStageAct, aStageBase::cStageAct, 0, 0)

class tuStageNotAct : public ZeObject {
  ZE_DTI_DECLARE(tuStageNotAct)
};
// The parent is ZeObject and not cStageAct, so a table row with this class must be refused by
// buildAct.
ZE_DTI_DEFINE(tuStageNotAct, ZeObject, 0, 0)

class tuStageMover : public cUnit {
  ZE_DTI_DECLARE(tuStageMover)
};
// A unit without behaviour of its own, used as the parent of moving collision records. The tests
// create it with new and pass it to addUnit; from then on the unit system deletes it, and the
// tests do not.
ZE_DTI_DEFINE(tuStageMover, cUnit, 0, 0)

// A stage with two acts (one of a class that is no act).
class tuStageWithActs : public aStageBase {
  ZE_DTI_DECLARE(tuStageWithActs)
public:
  const ActRow* getActTable() override {
    // The table is static because the caller gets a bare pointer to it, which has to stay valid
    // after the return.
    static const ActRow kActs[] = {{&tuStageAct::DTI, 7}, {&tuStageNotAct::DTI, 1}};
    return kActs;
  }
  // Must match the number of rows in kActs, as the pointer from getActTable carries no length.
  s32 getActCount() override { return 2; }
};
ZE_DTI_DEFINE(tuStageWithActs, aStageBase, 0, 0)

struct StageFixture : ::testing::Test {
  // The order matters. The configuration path is set before the main system is made, the
  // environment is replaced after it, and the stage comes last because it lives in the main
  // system's heap and works with the systems made before it.
  void SetUp() override {
    // The folder carries the name of the running test, so tests that write a configuration file do
    // not read one another's settings.
    mFolder = std::filesystem::temp_directory_path() /
              (std::string("gw_stagebase_") + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(mFolder);
    ZeRegistry::get().setLocation(ZeRegistry::kKindPath, (mFolder / "config.ini").string().c_str());
    mApp = std::make_unique<sApp>();
    mMain = std::make_unique<sNoxMain>();
    // After the main system, which installs its own session record.
    sInfoMan::env() = sInfoMan::Environment();
    // The environment holds a pointer into this fixture, so the tests can steer mode, host and
    // member index through mGameSys. TearDown resets the environment before the fixture goes away.
    sInfoMan::env().mpGameSys = &mGameSys;
    mUnits = std::make_unique<sUnit>();
    mCollision = std::make_unique<sCollision>();
    mNetwork = std::make_unique<sNoxNetwork>();
    mStage = std::make_unique<aS100>();  // areas live in the main system's heap
  }
  // Takes things down in the reverse of the order in which they depend on each other. The stage
  // goes first, while the heap it was allocated from and the systems it uses still exist.
  void TearDown() override {
    mStage.reset();
    // Collision entries refer to the mesh, so they are dropped before the mesh is freed on the
    // next line.
    if (mCollision) mCollision->clearEntries();
    mMesh.reset();  // before the systems whose heaps it lives in
    mNetwork.reset();
    mCollision.reset();
    mUnits.reset();
    mMain.reset();
    mApp.reset();
    sInfoMan::env() = sInfoMan::Environment();
    // The query is set on the class and not on one stage, so without this line it would stay
    // installed for the following tests.
    aStageBase::setBattleQuery(nullptr);
    // With an error code the removal reports a failure instead of throwing, so a file that is
    // still open does not fail the test.
    std::error_code ec;
    std::filesystem::remove_all(mFolder, ec);
  }

  // A collision mesh of `n` triangles whose attributes are 100 + index.
  rCollision* makeMesh(u32 n) {
    // The fixture owns the mesh and the caller gets a plain pointer. A second call frees the first
    // mesh, so a test that has registered one must not call this again while the stage still
    // refers to it.
    mMesh = std::make_unique<rCollision>();
    mMesh->setTriangleNum(n);
    // With four triangles the attributes are 100 to 103, so polygon 2 carries 102. Attribute 0
    // stays unused, which lets the tests tell a real polygon from one that could not be found.
    for (u32 i = 0; i < n; ++i) mMesh->mpTriangles[i].mAttr = 100 + i;
    return mMesh.get();
  }
  std::string text(const char* key) const {
    // An unknown key gives null, and building a std::string from null is undefined. The substitute
    // text makes such a comparison fail readably.
    const char* t = mMain->getConfigValueText(key);
    return t ? t : "(null)";
  }

  // The clock is declared before its scope object and before the systems. Members are destroyed in
  // reverse order, so the clock outlives everything that may read it, and time moves when a test
  // moves it.
  os::ManualClock mClock;
  os::ScopedClock mScopedClock{mClock};
  std::filesystem::path mFolder;
  cGameSys mGameSys;
  std::unique_ptr<sApp> mApp;
  std::unique_ptr<sNoxMain> mMain;
  std::unique_ptr<sUnit> mUnits;
  std::unique_ptr<sCollision> mCollision;
  std::unique_ptr<sNoxNetwork> mNetwork;
  std::unique_ptr<rCollision> mMesh;
  std::unique_ptr<aS100> mStage;
};

using StageBase = StageFixture;

// Both kinds of bad number are covered: -1, 32 and 1000 lie outside the 32 slots, while 0 and 5
// are inside but empty. The handle of an empty slot is -1, and the part functions answer 0.
TEST_F(StageBase, CollisionSlotsOutsideTheTableAnswerNothing) {
  for (s32 n : {-1, 32, 1000, 0, 5}) {
    EXPECT_EQ(mStage->getCollisionSlot(n), -1) << n;
    EXPECT_EQ(mStage->setCollisionPartEnable(n, 1, true), 0) << n;
    EXPECT_EQ(mStage->getCollisionPartEnable(n, 1), 0) << n;
    mStage->setCollisionGroupFlag(n, true);  // nothing to switch
  }
}

TEST_F(StageBase, SixteenMovingCollisionRecordsThenNoMore) {
  // One more than the table holds. The seventeenth record, number 216, must be dropped and must
  // not overwrite an earlier one.
  cUnit* movers[17];
  for (u32 i = 0; i < 17; ++i) {
    movers[i] = new tuStageMover();
    ASSERT_TRUE(mUnits->addUnit(1, movers[i]));
    mStage->addCollisionAttrParam(s32(200 + i), movers[i], s32(i));
  }
  EXPECT_EQ(mStage->getMoveScrCount(), 16u);
  // Reading the numbers back as 200 to 215 shows that the records are kept in the order they were
  // added and that none was replaced.
  for (u32 i = 0; i < 16; ++i) EXPECT_EQ(mStage->getMoveScr(i).mMoveScrNo, s32(200 + i));
  // Without a collision entry in slot 0 the polygon's attribute reads 0.
  mStage->addCollisionAttrParam(0, movers[0], 3);  // ignored: all 16 in use
  // Both outputs start with values that would be wrong as an answer, so the null and -1 below
  // prove that a failed search writes them. The polygon's attribute reads 0 and no stored record
  // has the number 0.
  cUnit* parent = movers[5];
  s32 joint = 9;
  mStage->getCollisionAttrParam(4, &parent, &joint);
  EXPECT_EQ(parent, nullptr);
  EXPECT_EQ(joint, -1);
}

// The stage's floor under the game's collision system, registered as the
// stage registers every "sbc" resource: a pawn's stage push-out, with the
// player's probe (lowered by 10 every frame, reaching 30 up and 15 down),
// keeps standing on it and walks over it at floor height.
struct StageFloorFixture : StageFixture {
  // Runs the normal set-up and then exchanges the plain collision system for the game's own. The
  // old one is destroyed first, so that two of them do not exist at the same time. The stage
  // already exists here but has registered nothing yet, so it holds no handle into the old system.
  void SetUp() override {
    StageFixture::SetUp();
    mCollision.reset();
    mCollision = std::make_unique<sNoxCollision>();
  }
  static constexpr u32 kSurfaceAttr = 0x100;  // a bit the stage queries select
  static constexpr f32 kProbeLift = 10.0f, kProbeTop = 30.0f, kStepDown = -15.0f, kSweepDrop = -15.0f;
};
using StageFloor = StageFloorFixture;

TEST_F(StageFloor, APawnStandsOnTheRegisteredFloorAndWalksOverIt) {
  SbcBuilder::Mesh floor = SbcTestMeshes::floor(500.0f, 0.0f);
  // The surface attribute has to be set before the mesh is built. Without a bit that the stage
  // queries select, the floor would be there and the push-out would still pass through it.
  for (SbcBuilder::Triangle& triangle : floor.mParts[0].mTriangles) triangle.mAttr = kSurfaceAttr;
  mMesh = std::make_unique<rCollision>();
  ASSERT_TRUE(SbcBuilder::buildInto(floor, *mMesh));
  // The routing reads the path, so it must be filled in before the dispatch. The ending "_scr"
  // puts the mesh in slot 0.
  std::strcpy(mMesh->mPath, "stage\\s100\\scr\\s100_scr");
  mStage->dispatchResource(mMesh.get());
  ASSERT_NE(mStage->getCollisionSlot(0), -1);
  cScrAdj adj;
  adj.setup(30.0f, 170.0f, {}, cScrAdj::kDefaultFilter);
  ZeVector3 pos(0, 0, 0);
  // Gives the push-out its starting place before the first frame, so that the first move is
  // measured from where the pawn stands.
  adj.setMove(pos, true);
  const ZeQuaternion facing;
  const ZeMatrix world;
  for (u32 frame = 0; frame < 120; ++frame) {
    // Standing for 60 frames, then a step of 5 along x each frame.
    if (frame >= 60) pos.x += 5.0f;
    // One frame traced: y goes from 0 to -10, the probe reaches down 15 from there and up 30,
    // finds the floor at 0 and puts y back to 0. Without the push-out the pawn would be 1200 lower
    // after the 120 frames.
    pos.y -= kProbeLift;
    const u32 contact = adj.adjust(pos, facing, world, kProbeTop, kStepDown, kSweepDrop);
    // Either of the two lowest bits of the result counts as standing on ground.
    ASSERT_NE(contact & 3u, 0u) << "frame " << frame << ": no ground under " << pos.x;
    ASSERT_NEAR(pos.y, 0.0f, 1e-3f) << "frame " << frame;
  }
  // Sixty steps of 5 make 300. The result also shows that the push-out did not shift the pawn
  // sideways or hold it back on the way.
  EXPECT_NEAR(pos.x, 300.0f, 1e-3f);
  EXPECT_EQ(adj.mHitPartsNo, 0);
  mStage->end();
}

TEST_F(StageBase, MovingCollisionFindsTheLastMatchAndForgetsDeadParents) {
  // A null resource must be ignored, and the dispatch of the real mesh below still has to work
  // after it.
  mStage->dispatchResource(nullptr);
  // Register a mesh in slot 0 through the dispatch of an "sbc" resource.
  rCollision* mesh = makeMesh(4);
  std::strcpy(mesh->mPath, "stage\\s100\\scr\\s100_scr");
  mStage->dispatchResource(mesh);
  ASSERT_NE(mStage->getCollisionSlot(0), -1);
  cUnit* first = new tuStageMover();
  cUnit* second = new tuStageMover();
  ASSERT_TRUE(mUnits->addUnit(1, first));
  ASSERT_TRUE(mUnits->addUnit(1, second));
  // Two records get the same number on purpose. Polygon 2 has attribute 102, both records match
  // it, and the one added last wins: the second unit with joint 2.
  mStage->addCollisionAttrParam(102, first, 1);
  mStage->addCollisionAttrParam(102, second, 2);
  cUnit* parent = nullptr;
  s32 joint = 0;
  mStage->getCollisionAttrParam(2, &parent, &joint);
  EXPECT_EQ(parent, second);
  EXPECT_EQ(joint, 2);
  // The outputs still hold the previous answer, so this also checks that a miss clears them and
  // does not leave the old parent behind.
  mStage->getCollisionAttrParam(-1, &parent, &joint);  // no polygon
  EXPECT_EQ(parent, nullptr);
  EXPECT_EQ(joint, -1);
  mStage->getCollisionAttrParam(99, &parent, &joint);  // past the mesh: attribute 0
  EXPECT_EQ(parent, nullptr);
  // The parent is a weak handle: once deleted it reads as null.
  second->kill();
  mUnits->move();
  mUnits->move();
  mStage->getCollisionAttrParam(2, &parent, &joint);
  // The first unit is alive and has a record with the same number, but the search does not fall
  // back to it. The record of the dead parent still matches, so the joint is 2 while the parent is
  // null. Callers have to test the parent even when the joint looks valid.
  EXPECT_EQ(parent, nullptr);
  EXPECT_EQ(joint, 2);
  mStage->end();
  // The end gives the slot back. The mesh belongs to the fixture and is freed later, so the stage
  // must not keep its handle.
  EXPECT_EQ(mStage->getCollisionSlot(0), -1);
}

TEST_F(StageBase, PartMotionIsTheLastStepOfAPartOfSlotZero) {
  // Starts from values that are not the expected result, so an answer that was not written would
  // be noticed.
  ZeVector3 motion(9, 9, 9);
  EXPECT_FALSE(mStage->getPartMotion(0, &motion));  // slot 0 empty
  rCollision* mesh = makeMesh(2);
  ASSERT_TRUE(mesh->setPartsNum(2));
  std::strcpy(mesh->mPath, "stage\\s100\\scr\\s100_scr");
  mStage->dispatchResource(mesh);
  const s32 handle = mStage->getCollisionSlot(0);
  ASSERT_NE(handle, -1);
  sCollision::Sbc* entry = mCollision->getEntry(u32(handle));
  ASSERT_NE(entry, nullptr);
  ZeMatrix first, second;
  first[3] = ZeVector4(1, 2, 3, 1);
  second[3] = ZeVector4(4, 0, -3, 1);
  // Part 1 is placed at (1, 2, 3) and then at (4, 0, -3). The motion is the new place minus the
  // old one: 4 - 1 = 3, 0 - 2 = -2 and -3 - 3 = -6.
  mCollision->setPartMatrix(&first, entry, 1, true);
  mCollision->setPartMatrix(&second, entry, 1, false);
  ASSERT_TRUE(mStage->getPartMotion(1, &motion));
  EXPECT_FLOAT_EQ(motion.x, 3);
  EXPECT_FLOAT_EQ(motion.y, -2);
  EXPECT_FLOAT_EQ(motion.z, -6);
  // The mesh has two parts, so 0 and 1 are valid and 2 is the first number past the end. A missing
  // output pointer is refused in the same way as a bad part number.
  EXPECT_FALSE(mStage->getPartMotion(2, &motion));  // no such part
  EXPECT_FALSE(mStage->getPartMotion(-1, &motion));
  EXPECT_FALSE(mStage->getPartMotion(1, nullptr));
  mStage->end();
}

TEST_F(StageBase, SchedulerNumbersOutsideTheTableAnswerNothing) {
  // -1 and 16 lie outside the table. 0 is a valid number, but the scheduler units have not been
  // built yet, so it must answer like the others.
  for (s32 n : {-1, 16, 0}) {
    EXPECT_EQ(mStage->setSchedulerDraw(n, true), 0u) << n;
    EXPECT_EQ(mStage->setSchedulerMove(n, true), 0u) << n;
    EXPECT_EQ(mStage->setSchedulerViewport(n, 1, true), 0u) << n;
    EXPECT_EQ(mStage->getStageScheduler(n), nullptr) << n;
    EXPECT_EQ(mStage->getEffectSchedulerUnit(n), nullptr) << n;
  }
  // Having no scheduler counts as done, so a script that waits for the camera to finish is not
  // held up on a stage without one. Pausing, in contrast, reports false because there was nothing
  // to pause.
  EXPECT_TRUE(mStage->isSchedulerDone());  // no camera scheduler bound
  EXPECT_FALSE(mStage->pauseCameraScheduler(true));
  mStage->buildSchedulerUnits();
  ASSERT_NE(mStage->getCameraSchedulerUnit(), nullptr);
  EXPECT_TRUE(mStage->isSchedulerDone());  // a unit with nothing bound
  mStage->end();
  // The unit system has to run once after the end before the getter is checked. By then the stage
  // must no longer hand out the unit.
  mUnits->move();
  EXPECT_EQ(mStage->getCameraSchedulerUnit(), nullptr);
}

TEST_F(StageBase, ActsOnlyInsideTheTableAndOfActClasses) {
  for (s32 n : {-1, 0, 1, 5}) EXPECT_EQ(mStage->buildAct(n), nullptr) << n;  // the base count is -1
  // A second stage beside the fixture's, made on the stack. It is destroyed when the test returns,
  // before TearDown removes the main system.
  tuStageWithActs stage;
  aStageBase::cStageAct* act = stage.buildAct(0);
  ASSERT_NE(act, nullptr);
  // A new act is tied to the stage that built it and gets the argument of its table row, here the
  // 7 of row 0.
  EXPECT_EQ(act->mpStage, &stage);
  EXPECT_EQ(act->mArg, 7);
  // The act belongs to the caller, who has to delete it while the systems are still up.
  delete act;
  EXPECT_EQ(stage.buildAct(1), nullptr);  // not an act class
  // 2 is the row count and so the first number past the table. The limit has to come from
  // getActCount, because reading kActs[2] would run off the array.
  EXPECT_EQ(stage.buildAct(2), nullptr);
  EXPECT_EQ(stage.buildAct(-1), nullptr);
}

TEST_F(StageBase, StartSetsGroupMasksAndForcesGraphicsThatEndWritesBack) {
  mMain->applyPreset(0);  // the player's own: "Lighting" LOW, "Specular" OFF
  const std::string lighting = text("Lighting"), specular = text("Specular");
  // The test needs a setting that differs from the forced one. If the player's own value were
  // already HIGH, the write-back at the end could not be told from doing nothing.
  ASSERT_NE(lighting, "HIGH");
  // The load takes the stage number from the live game information, so this object must exist and
  // hold 304 before load() is called.
  sInfoMan info;
  info.getLiveGameInfo().mProgress.mStage = 304;
  // Take the stage number the way the load does.
  for (int i = 0; i < 4; ++i) mStage->load();
  ASSERT_EQ(mStage->getStageNo(), 304);
  mStage->start();
  // 66 is the mask in the forced graphics table for stage 304. After the end it must be 0 again,
  // or the next stage would start with these settings still forced.
  EXPECT_EQ(mMain->mPresetMask, 66u);
  EXPECT_EQ(text("Lighting"), "HIGH");
  EXPECT_EQ(text("Specular"), "ON");
  // Each group has two mask words, and the set bits are single ones: 512 is bit 9, 256 is bit 8,
  // 128 is bit 7 and 32 is bit 5. Group 3 is checked as one that the start leaves at 0.
  const aStageBase::GroupMask& g1 = mStage->getGroupMask(1);
  EXPECT_EQ(g1.mMask[0], 512u);
  EXPECT_EQ(g1.mMask[1], 256u);
  EXPECT_EQ(mStage->getGroupMask(2).mMask[1], 512u);
  EXPECT_EQ(mStage->getGroupMask(8).mMask[0], 128u);
  EXPECT_EQ(mStage->getGroupMask(8).mMask[1], 32u);
  EXPECT_EQ(mStage->getGroupMask(3).mMask[0], 0u);
  mStage->end();
  EXPECT_EQ(mMain->mPresetMask, 0u);
  EXPECT_EQ(text("Lighting"), lighting);
  EXPECT_EQ(text("Specular"), specular);
  // The configuration file holds the player's own settings.
  std::ifstream file(mFolder / "config.ini");
  // The extra parentheses around the first iterator are needed. Without them the line would
  // declare a function and not a string.
  const std::string written((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  EXPECT_NE(written.find("Lighting=" + lighting), std::string::npos) << written;
}

// The display page applies the player's new settings while the stage runs:
// the stage keeps the new texts as the ones to put back and forces its own
// values over them again.
TEST_F(StageBase, ARereadKeepsTheAppliedSettingsUnderTheForcedOnes) {
  mMain->applyPreset(0);
  sInfoMan info;
  info.getLiveGameInfo().mProgress.mStage = 304;
  for (int i = 0; i < 4; ++i) mStage->load();
  mStage->start();
  ASSERT_EQ(text("Lighting"), "HIGH");
  // What the page's apply writes.
  ASSERT_TRUE(mMain->setConfigValue("Lighting", "MEDIUM"));
  ASSERT_TRUE(mMain->setConfigValue("Specular", "OFF"));
  // The reread must store the current texts before it forces its own again. In the other order it
  // would save HIGH as the player's choice and write that back at the end.
  mStage->rereadGraphics();
  EXPECT_EQ(text("Lighting"), "HIGH");
  EXPECT_EQ(text("Specular"), "ON");
  EXPECT_EQ(mMain->mPresetMask, 66u);
  mStage->end();
  EXPECT_EQ(text("Lighting"), "MEDIUM");
  EXPECT_EQ(text("Specular"), "OFF");
}

// A vibration table of one entry: a pad record that runs for a long time.
rVibration* makeLongPadVibration() {
  // The table is written word by word as it would lie in a file: a header of four words, one entry
  // of 16 bytes and one pad record of 44 bytes.
  std::vector<u8> bytes;
  auto put = [&bytes](u32 word) {
    // Lowest byte first. 0x00424956 becomes the bytes 56 49 42 00, which read as "VIB" and a zero.
    for (int i = 0; i < 4; ++i) bytes.push_back(u8(word >> (8 * i)));
  };
  const u32 one = 0x3F800000;  // 1.0f
  put(0x00424956);             // "VIB"
  put(0x20070514);
  // The size has to agree with the words that follow: one word for the pad record and three zeros
  // make 16 bytes, and the eleven words of the last loop make 44.
  put(16 + 44);           // the data block: one entry and one pad record
  // The shift binds tighter than the "or", so this is 60 in the low half and 1 in the high half,
  // 0x0001003C.
  put(60 | 1u << 16);     // 60 frames a second, one entry
  // The low byte is the type, and the bits above it are the record's offset from the start of the
  // data block. 16 skips the single entry, so a second entry would move this offset.
  put(16u << 8 | 1);      // the pad record follows the entry list, type 1
  put(0), put(0), put(0);  // no camera record
  for (u32 w : {0u, 0u, 0u, 0u, one, one, 100000u, 0u, one, one, 100000u}) put(w);
  // The stream is given the vector's own memory, so the vector has to stay alive and unchanged
  // until the load is finished.
  ZeMemoryStream stream(bytes.data(), u32(bytes.size()), ZeMemoryStream::kReadable);
  rVibration* table = new rVibration;
  table->setPath("test.vib");
  // This has to be EXPECT_TRUE. ASSERT_TRUE returns without a value, which does not compile in a
  // function that returns a pointer.
  EXPECT_TRUE(table->load(&stream));
  // The caller receives the one reference that comes with a new resource and has to release it.
  return table;
}

TEST_F(StageBase, EndReleasesEveryVibration) {
  sNoxVibration* vibration = sNoxVibration::get();
  ASSERT_NE(vibration, nullptr);
  rVibration* table = makeLongPadVibration();
  // Every accepted request takes a reference of its own: the test's 1 and three requests make 4.
  // The long record keeps them running, so it is the end of the stage that frees them and not
  // their running out.
  for (int i = 0; i < 3; ++i) ASSERT_GE(vibration->request(0, 0, 1, table), 0);
  EXPECT_EQ(table->mRefCount, 4);
  mStage->end();
  EXPECT_EQ(table->mRefCount, 1);  // every slot gave its table back
  for (u32 slot = 0; slot < sVibration::kRequestNum; ++slot)
    EXPECT_EQ(vibration->getRequest(slot).mpResource, nullptr) << slot;
  // Gives back the test's own reference, the last one left after the slots were emptied.
  table->release();
}

TEST_F(StageBase, NoSpawnAreasAndTheProgressHold) {
  sInfoMan info;
  // The rows sit on the borders: 600 and 699 are areas without spawns, while 599 and 700 are not.
  // Stage 803 is a single extra one. Stage 700 is held through the progress row 1150, and stage
  // 100 loses its spawns through progress 1100 together with a menu return of 2.
  struct Case {
    s32 mStage;
    s32 mProgress;
    s32 mMenuReturn;
    bool mNoSpawn;
    bool mHold;
  } cases[] = {
      {600, 0, 0, true, false}, {699, 0, 0, true, false},  {803, 0, 0, true, false},
      {599, 0, 0, false, false}, {700, 1150, 0, false, true}, {100, 1100, 2, true, false},
  };
  for (const Case& c : cases) {
    info.getLiveGameInfo().mProgress.mStage = c.mStage;
    info.getLiveGameInfo().mProgress.mProgress = c.mProgress;
    mGameSys.mMenuReturn = c.mMenuReturn;
    // A fresh stage for each row, made after the game information is written, because load() takes
    // the number and the progress from there.
    aS100 stage;
    for (int i = 0; i < 4; ++i) stage.load();
    EXPECT_EQ(stage.isNoSpawn(), c.mNoSpawn) << c.mStage;
    EXPECT_EQ(stage.isHoldSpawn(), c.mHold) << c.mStage;
    char expected[32];
    // The number is padded to at least three digits, so stage 600 gives "Image\Archive\s600".
    std::snprintf(expected, sizeof(expected), "Image\\Archive\\s%03d", c.mStage);
    EXPECT_EQ(stage.getArchivePath(), expected);
    stage.end();
  }
}

TEST_F(StageBase, InterruptionMakesTheLoadReadyAtOnce) {
  // While the flag is set, the first call already answers ready. Once it is cleared the same stage
  // answers false again, so the early answer does not count as a finished load.
  mMain->setSystemFlag(0x100);
  EXPECT_TRUE(mStage->load());
  mMain->clearSystemFlag(0x100);
  EXPECT_FALSE(mStage->load());
}

// The query is a plain function pointer and cannot carry state of its own, so the answer it gives
// is kept in a variable that the test changes between updates.
bool gStageBattle = false;
bool stageBattleQuery(aStageBase*) { return gStageBattle; }

TEST_F(StageBase, HostSendsBattleChangesAndHoldsTheFlagSixFrames) {
  aStageBase::setBattleQuery(&stageBattleQuery);
  ASSERT_TRUE(nettest::openRecordedSession(false));
  // Equal indexes make this machine the host. The host asks the battle query and tells the others,
  // whereas a guest waits for the record.
  mGameSys.mMemberIndex = mGameSys.mHostIndex = 0;
  mStage->start();
  gStageBattle = true;
  mStage->update();
  // The record is sent on a change of state and not on each update. The count therefore stays at 1
  // after two updates with the same answer.
  mStage->update();  // no change: nothing more sent
  EXPECT_TRUE(mStage->getBattle());
  EXPECT_TRUE(mMain->mStatusFlag & aStageBase::kStatusBattle);
  ASSERT_EQ(nettest::sentLog().gameFlowNum(), 1u);
  EXPECT_EQ(nettest::sentLog().gameFlowAt(0)->mType, 28u);
  EXPECT_EQ(nettest::sentLog().gameFlowAt(0)->mArgument, 1);
  gStageBattle = false;
  // The state itself drops at once, but the status flag lags behind. It is still up after quiet
  // updates 1 to 5 and goes down on the sixth, so a battle that flickers off briefly does not
  // clear it.
  for (int frame = 1; frame <= 5; ++frame) {
    mStage->update();
    EXPECT_TRUE(mMain->mStatusFlag & aStageBase::kStatusBattle) << frame;
  }
  mStage->update();
  EXPECT_FALSE(mMain->mStatusFlag & aStageBase::kStatusBattle);
  // Leaving the battle sends one more record, with argument 0. The six quiet updates together
  // produce that single message and not one each.
  ASSERT_EQ(nettest::sentLog().gameFlowNum(), 2u);
  EXPECT_EQ(nettest::sentLog().gameFlowAt(1)->mArgument, 0);
  // Not in story play (score attack): no battle check at all.
  mGameSys.mPlayMode = cGameSys::kModeSkirm;
  gStageBattle = true;
  mStage->update();
  EXPECT_FALSE(mStage->getBattle());
  EXPECT_EQ(nettest::sentLog().gameFlowNum(), 2u);
  mStage->end();
}

TEST_F(StageBase, BattleCountdownClearsTheStatusFlagOnTheSixthQuietFrame) {
  // Drive the countdown through the status word directly: the update keeps
  // the flag while the battle holds and for six frames after.
  struct BattleStage : aS100 {
    // The state is set directly through a derived class, in place of a record from the host. It
    // shows that the countdown depends on the state and not on where the state came from.
    void setBattle(bool on) { mBattle = on ? 1 : 0; }
  } stage;
  // As a guest the stage does not overwrite the state in its update. On a host the value set by
  // hand would be replaced by the result of the host's own check.
  mGameSys.mMemberIndex = 1;  // a guest: the battle state comes from the host
  mGameSys.mHostIndex = 0;
  stage.start();
  stage.setBattle(true);
  stage.update();
  EXPECT_TRUE(mMain->mStatusFlag & aStageBase::kStatusBattle);
  stage.setBattle(false);
  for (int frame = 1; frame <= 5; ++frame) {
    stage.update();
    EXPECT_TRUE(mMain->mStatusFlag & aStageBase::kStatusBattle) << frame;
  }
  stage.update();
  EXPECT_FALSE(mMain->mStatusFlag & aStageBase::kStatusBattle);
  stage.end();
}

TEST_F(StageBase, StartFrameRestartsPlayersOnlyOnTheSecondUpdate) {
  mStage->start();
  EXPECT_EQ(mStage->getStartFrame(), 0);
  mStage->update();
  EXPECT_EQ(mStage->getStartFrame(), 1);
  mStage->update();
  EXPECT_EQ(mStage->getStartFrame(), 2);
  // 300 more updates are more than an 8-bit counter can count. The frame number has to stop at 2,
  // because coming past the restart value again would restart the players in the middle of play.
  for (int i = 0; i < 300; ++i) mStage->update();
  EXPECT_EQ(mStage->getStartFrame(), 2);  // never wraps to restart again
}

// A resource of any kind, with a path.
class tuStageResource : public cResource {
  ZE_DTI_DECLARE(tuStageResource)
public:
  // The kind is what the dispatch routes by, so one class can stand for any resource kind. mKind
  // is not owned and has to point to a text that outlives the resource, as the literals used here
  // do.
  const char* getExtension() override { return mKind; }
  const char* mKind = "";
};
ZE_DTI_DEFINE(tuStageResource, cResource, 0, 0)

TEST_F(StageBase, DispatchHandsEachResourceToItsSlot) {
  // The path names s100 while the stage number is still 0, and the mesh is taken all the same.
  // Collision is placed by the ending of the file name, here "_eff" for slot 1, and not by the
  // stage number.
  rCollision* eff = makeMesh(1);
  std::strcpy(eff->mPath, "stage\\s100\\scr\\s100_eff");
  mStage->dispatchResource(eff);
  EXPECT_EQ(mStage->getCollisionSlot(0), -1);
  EXPECT_NE(mStage->getCollisionSlot(1), -1);

  struct Case {
    const char* mKind;
    const char* mPath;
  } cases[] = {
      {"srq", "sound\\se\\ze\\se_ze07"},  {"srq", "sound\\se\\ze\\se_ze40"},
      {"lmt", "stage\\s000\\soft\\s000"}, {"fsm", "stage\\s000\\soft\\fix_a"},
      {"fsm", "stage\\s000\\soft\\b"},    {"lcm", "stage\\s000\\x"},
      {"nav", "stage\\s000\\nav"},  // no receiver in this build: counted
  };
  std::vector<tuStageResource*> resources;
  for (const Case& c : cases) {
    // A new resource starts with the test's own reference. The stage adds one for what it keeps,
    // and the check at the end relies on that difference.
    tuStageResource* resource = new tuStageResource();
    resource->mKind = c.mKind;
    std::strcpy(resource->mPath, c.mPath);
    mStage->dispatchResource(resource);
    resources.push_back(resource);
  }
  // The stage number is 0 before load: its own paths are those of "s000".
  EXPECT_EQ(mStage->getSoundSlot(7), resources[0]);
  // 40 is the number in "se_ze40". It is past the last slot, 31, so the resource was refused, and
  // asking for it must not read beyond the table.
  for (s32 n : {-1, 32, 40}) EXPECT_EQ(mStage->getSoundSlot(n), nullptr) << n;
  EXPECT_EQ(mStage->getMotionList(), resources[2]);
  ASSERT_EQ(mStage->getFixedFsm().size(), 1u);
  EXPECT_EQ(mStage->getFixedFsm()[0], resources[3]);
  // Both machines are in the general list, and "fix_a" is in the fixed list as well. The stage
  // therefore has more than one place to let go of when it ends.
  EXPECT_EQ(mStage->getFsmList().size(), 2u);
  EXPECT_EQ(mStage->getKeptResource(), resources[5]);
  // The count covers resources whose receiver is known but has nothing to take them, here the
  // "nav" one. The refused "se_ze40" has no route at all and is not counted.
  EXPECT_EQ(mStage->getUnplacedCount(), 1u);
  mStage->end();
  EXPECT_EQ(mStage->getSoundSlot(7), nullptr);
  EXPECT_EQ(mStage->getFsmList().size(), 0u);
  // The stage gave back every reference it took: ours is the last.
  for (tuStageResource* resource : resources) {
    EXPECT_EQ(resource->mRefCount, 1) << resource->getPath();
    resource->release();
  }
}

// A stage whose spawn step a test runs on its own.
class tuStageSpawn : public aS100 {
public:
  // loadSpawn() is not open to the test, so a derived class passes the call on. The other load
  // steps are skipped.
  void spawn() { loadSpawn(); }
};

TEST_F(StageBase, SpawnHandsTheFixedStateMachinesToTheTaskController) {
  // The spawn fills the cartridge and shell pools, whose model units ask for a texture.
  gametest::ModelRoot root;
  ASSERT_NE(sResource::get(), nullptr);
  sResource::get()->setRootDirectory(root.string().c_str());
  tuStageSpawn stage;
  auto* fixedA = new rAIFSM;
  std::strcpy(fixedA->mPath, "stage\\s100\\soft\\fsm_fix01");
  fixedA->setFSMName("fix01");
  auto* plain = new rAIFSM;
  std::strcpy(plain->mPath, "stage\\s100\\soft\\fsm01");
  auto* notMachine = new tuStageResource;  // an "fsm" of another class
  notMachine->mKind = "fsm";
  std::strcpy(notMachine->mPath, "stage\\s100\\soft\\fsm_fix02");
  // The three pointers have different types, so the list names the common base. A plain braced
  // list would have no single type to deduce.
  for (cResource* resource : std::initializer_list<cResource*>{fixedA, plain, notMachine}) stage.dispatchResource(resource);
  // The fixed list is filled by file name alone: "fix01" and "fix02" are in it, the second
  // although it is no state machine. "fsm01" is left out.
  ASSERT_EQ(stage.getFixedFsm().size(), 2u);
  stage.spawn();
  cFSMTaskCtrl* tasks = stage.getTaskCtrl();
  // The class is checked at the spawn. Of the two fixed entries one is an rAIFSM, so one task unit
  // is made and the other entry is passed over.
  ASSERT_EQ(tasks->getTaskUnitNum(), 1u);
  const uFSMTask* task = tasks->getTaskUnit(0);
  ASSERT_NE(task->mpOrder, nullptr);
  EXPECT_STREQ(task->mpOrder->getMachineName(), "fix01");
  EXPECT_EQ(task->mpOrder->mAHStarter, cFSMOrder::kNoStarter) << "started by no player";
  EXPECT_NE(tasks->findTask("fix01"), nullptr);
  stage.end();
  // The pointer is still valid because the stage object lives until the test returns; end()
  // empties the controller and does not free it.
  EXPECT_EQ(tasks->getTaskUnitNum(), 0u);
  for (cResource* resource : std::initializer_list<cResource*>{fixedA, plain, notMachine}) {
    EXPECT_EQ(resource->mRefCount, 1) << resource->getPath();  // every reference given back
    resource->release();
  }
}

// Mode 3 takes the eye as given and mode 4 moves it by the joint: (1, 2, 3) + (10, 20, 30) = (11,
// 22, 33). Mode 0 is expected to leave the eye at the origin. The target goes through the joint in
// all three: (0, 0, 5) becomes (10, 20, 35).
TEST_F(StageBase, ScriptCameraFollowsTheJointByMode) {
  ZeMatrix joint;  // a translation by (10, 20, 30)
  joint[3] = ZeVector4{10, 20, 30, 1};
  aStageBase::ScriptCamera record;
  record.mEye = ZeVector3(1, 2, 3);
  record.mTarget = ZeVector3(0, 0, 5);
  record.mFrame = 77;
  struct Case {
    u8 mMode;
    ZeVector3 mEye;
  } cases[] = {{3, ZeVector3(1, 2, 3)}, {4, ZeVector3(11, 22, 33)}, {0, ZeVector3(0, 0, 0)}};
  for (const Case& c : cases) {
    record.mMode = c.mMode;
    // Setting the record again arms the cut once more, which is why the first step of each mode
    // returns true and the second false.
    mStage->setScriptCamera(record);
    ZeVector3 eye, target;
    EXPECT_TRUE(mStage->stepScriptCamera(joint, &eye, &target)) << int(c.mMode);  // a cut on the first frame
    EXPECT_FALSE(mStage->stepScriptCamera(joint, &eye, &target)) << int(c.mMode);
    EXPECT_EQ(eye.x, c.mEye.x) << int(c.mMode);
    EXPECT_EQ(eye.y, c.mEye.y) << int(c.mMode);
    EXPECT_EQ(eye.z, c.mEye.z) << int(c.mMode);
    EXPECT_EQ(target.x, 10.0f);
    EXPECT_EQ(target.z, 35.0f);
  }
  // Stepping does not use the camera up. It stays on until it is cleared.
  EXPECT_TRUE(mStage->getScriptCamera().mbOn);
  mStage->clearScriptCamera();
  EXPECT_FALSE(mStage->getScriptCamera().mbOn);
}

// ---- The host's battle record

// The battle state rides in the header's target (bits 12-23).
std::vector<u8> battleRecord(u8 member, s32 battle) {
  std::vector<u8> bytes;
  // The sender's index starts at bit 4 and the record type, 28, at bit 24. The battle state is
  // masked to 12 bits so that a value such as 0xfff cannot run into the type. Member 2 with state
  // 0 gives 0x1C000120, stored as 20 01 00 1C.
  const u32 header = (u32(member) << 4) | (2u << 7) | ((u32(battle) & 0xfff) << 12) | (28u << 24);
  for (int i = 0; i < 4; ++i) bytes.push_back(u8(header >> (8 * i)));
  return bytes;
}

TEST_F(StageBase, BattleRecordComesOnlyFromTheHostWithZeroOrOne) {
  // This machine is guest 1 and member 0 is the host, the one arrangement in which a battle record
  // is accepted below.
  mGameSys.mMemberIndex = 1;
  mGameSys.mHostIndex = 0;
  cNetRecordStage28 record;
  std::vector<u8> bytes = battleRecord(0, 1);
  ASSERT_TRUE(record.validate(bytes.data(), bytes.size()));
  EXPECT_EQ(record.mBattle, 1);
  // Written back field by field, the bytes are the same: 0x1C001100.
  EXPECT_EQ(bytes, (std::vector<u8>{0x00, 0x11, 0x00, 0x1C}));
  u8 out[4];
  ASSERT_EQ(record.write(out, sizeof(out)), 4u);
  EXPECT_EQ(std::memcmp(out, bytes.data(), 4), 0);

  struct Case {
    std::vector<u8> mBytes;
  } refused[] = {
      {battleRecord(0, 2)},      // not a battle state
      {battleRecord(0, 0xfff)},  //
      {battleRecord(1, 1)},      // our own member index
      {battleRecord(2, 1)},      // not in the session
      {[&] {
         std::vector<u8> b = battleRecord(0, 1);
         b.insert(b.end(), 4, 0);  // a word too many
         return b;
       }()},
  };
  for (Case& c : refused) {
    cNetRecordStage28 r;
    // 5 is not a possible battle state, so finding it unchanged proves that a refused record
    // writes nothing into the object.
    r.mBattle = 5;
    EXPECT_FALSE(r.validate(c.mBytes.data(), c.mBytes.size()));
    EXPECT_EQ(r.mBattle, 5);
  }
  // One byte less than the header is refused, as the extra word was above. The size has to be
  // exactly four bytes.
  std::vector<u8> shortBytes = battleRecord(0, 1);
  shortBytes.pop_back();
  EXPECT_FALSE(record.validate(shortBytes.data(), shortBytes.size()));
  // A joined member who is not the host may not speak for the battle.
  mGameSys.mMemberIndex = 0;
  mGameSys.mHostIndex = 0;
  mGameSys.mJoinMember = 1;
  bytes = battleRecord(1, 0);
  EXPECT_FALSE(record.validate(bytes.data(), bytes.size()));
}

// On a guest the host's battle state reaches the current stage through the
// game-flow channel, and the stage's update raises the battle flag from it;
// a refused record leaves the stage's state as it was.
TEST_F(StageBase, AGuestsStageTakesTheHostsBattleState) {
  sArea areas;
  // The jump is a request and the area is created in the following move. After that getCurrent()
  // returns this new stage, and not the one the fixture made.
  areas.requestJump(&aS100::DTI);
  areas.move();
  aStageBase* stage = aStageBase::getCurrent();
  ASSERT_NE(stage, nullptr);
  mGameSys.mMemberIndex = 1;
  mGameSys.mHostIndex = 0;
  // The session is opened with the same own index and host index as mGameSys, and what would be
  // sent goes to the recording log.
  ASSERT_TRUE(mNetwork->openSession(1, 0, &nettest::sentLog()));
  const u8 name[sNoxNetwork::kMemberRecordBytes] = {'H', 'o', 's', 't'};
  ASSERT_TRUE(mNetwork->addMember(0, name));
  // Member 2 really joins, so its record is turned down because it is not the host's and not
  // because the sender is unknown.
  ASSERT_TRUE(mNetwork->addMember(2, name));
  // The order of the rows counts, as each one starts from the state the previous one left. The
  // host's battle sets the state, the three refused records must leave it set, and the host's calm
  // clears it.
  struct Case {
    const char* mName;
    std::vector<u8> mBytes;
    bool mTaken;
    bool mBattle;  // the stage's state after it
  } cases[] = {
      {"the host's battle", battleRecord(0, 1), true, true},
      {"a third member's calm", battleRecord(2, 0), false, true},
      {"not a battle state", battleRecord(0, 3), false, true},
      {"the old layout (a word after the header)", [] {
         std::vector<u8> b = battleRecord(0, 0);
         b.insert(b.end(), 4, 0);
         return b;
       }(), false, true},
      {"the host's calm", battleRecord(0, 0), true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mName);
    // The sender is read back from bits 4 to 6 of the header, so the member named in the record
    // and the member it arrives from agree. A first byte of 0x20 gives 2.
    const u32 sender = (c.mBytes[0] >> 4) & 7;
    EXPECT_EQ(mNetwork->receiveMessage(sender, c.mBytes.data(), c.mBytes.size()), c.mTaken);
    EXPECT_EQ(stage->getBattle(), c.mBattle);
  }
  // The temporary vector lives until the end of the full expression, so its data stays valid for
  // the whole call.
  ASSERT_TRUE(mNetwork->receiveMessage(0, battleRecord(0, 1).data(), 4));
  stage->update();
  EXPECT_TRUE(mMain->mStatusFlag & aStageBase::kStatusBattle) << "the guest's stage raises the flag";
  EXPECT_EQ(nettest::sentLog().gameFlowNum(), 0u) << "a guest sends no battle state";
}

// The parts of one key of slot 1 go where the matrix puts them, the other
// keys' stay; the boat hands its hull's joint 0 there each update, so the
// deck's collision rides with it. Slots without an entry take nothing.
TEST_F(StageBase, CollisionPartStatePlacesThePartsOfOneKey) {
  SbcBuilder::Mesh deck;
  f32 x = 0.0f;
  // Three boxes 50 wide start at x = 0, 100 and 200. The middle one has another key, so a
  // placement that went by neighbouring part numbers would be noticed.
  for (u32 key : {0u, 3u, 0u}) {
    SbcBuilder::Part part;
    part.mKey = key;
    SbcTestMeshes::addBox(part, ZeVector3(x, 0, 0), ZeVector3(x + 50, 50, 50));
    deck.mParts.push_back(part);
    x += 100.0f;
  }
  mMesh = std::make_unique<rCollision>();
  ASSERT_TRUE(SbcBuilder::buildInto(deck, *mMesh));
  std::strcpy(mMesh->mPath, "stage\\s100\\scr\\s100_eff");
  mStage->dispatchResource(mMesh.get());
  const s32 handle = mStage->getCollisionSlot(1);
  ASSERT_NE(handle, -1);
  const sCollision::Sbc* entry = mCollision->getEntry(u32(handle));
  ASSERT_NE(entry, nullptr);
  ASSERT_EQ(entry->mPartsNum, 3u);

  // The boat, a model unit, asks for a texture.
  gametest::ModelRoot root;
  sResource::get()->setRootDirectory(root.string().c_str());
  uOm1306 boat;
  boat.mPos = ZeVector3(120, 11.34f, -40);
  boat.setAngle(ZeVector3(0, 0.5f, 0));
  // The position and angle reach the matrices through these two calls, the local one first.
  // followHullCollision reads the result, so both have to run before it.
  boat.updateLocalMatrix();
  boat.updateWorldMatrix();
  // Guards the comparison further down. With an unturned hull the rotation would match an identity
  // matrix, and a part that was not turned would pass.
  ASSERT_NE(boat.mWorldMat[0][2], 0.0f) << "the hull turned";
  boat.followHullCollision(mStage.get());
  // Parts 0 and 2 carry key 0. Both get the hull's matrix as it is, so they share one place even
  // though their boxes were built 200 apart.
  for (u32 n : {0u, 2u}) {
    const ZeVector4& at = entry->getPart(n)->getMatrix(0)[3];
    EXPECT_FLOAT_EQ(at.x, 120.0f) << n;
    EXPECT_FLOAT_EQ(at.z, -40.0f) << n;
    for (int r = 0; r < 3; ++r)
      for (int c = 0; c < 3; ++c)
        EXPECT_FLOAT_EQ(entry->getPart(n)->getMatrix(0)[r][c], boat.mWorldMat[r][c]) << "turned with the hull";
  }
  EXPECT_EQ(entry->getPart(1)->getMatrix(0)[3].x, 0.0f) << "key 3 stays";
  // A frame later the part keeps where it was as its last place.
  boat.mPos.x += 10.0f;
  boat.updateLocalMatrix();
  boat.updateWorldMatrix();
  boat.followHullCollision(mStage.get());
  EXPECT_FLOAT_EQ(entry->getPart(0)->getMatrix(0)[3].x, 130.0f);
  // Matrix 0 is the present place and matrix 2 the one before. Their difference, 130 - 120 = 10,
  // is the step the deck made, which is what something standing on it has to be carried by.
  EXPECT_FLOAT_EQ(entry->getPart(0)->getMatrix(2)[3].x, 120.0f);
  ZeMatrix far;
  far.m[3] = ZeVector4(9, 9, 9, 1);
  // Slots 0 and 5 are empty, and -1 and 32 lie outside the table. If one of these calls reached
  // the deck in slot 1, its x would become 9.
  for (s32 n : {0, 5, -1, 32}) mStage->setCollisionPartState(n, 0, &far, true);
  EXPECT_FLOAT_EQ(entry->getPart(0)->getMatrix(0)[3].x, 130.0f) << "another slot's";
  boat.followHullCollision(nullptr);  // no stage running
  // Ends the stage while the mesh is still alive, so the registered entry is gone before TearDown
  // frees it.
  mStage->end();
}

}  // namespace
