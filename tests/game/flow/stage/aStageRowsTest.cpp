// The stage rows and the frame every stage shares: one class per row found by
// its name (none for the stages without an area), each starting, updating
// and ending without units and holding still while the storage system
// works; the act tables and the act life; the set-up order; the placement
// pairs; the resource claims; the grey item light.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "core/app/ZeRegistry.h"
#include "core/app/sApp.h"
#include "core/unit/sUnit.h"
#include "game/flow/area/aGame.h"
#include "game/flow/info/cGameSys.h"
#include "game/flow/info/sInfoMan.h"
#include "game/flow/stage/aS100.h"
#include "game/flow/stage/aStageRows.h"
#include "game/flow/system/cNoxMainState.h"
#include "game/flow/system/sNoxMain.h"
#include "game/view/light/uItemLight.h"
#include "platform/os/Clock.h"
#include "resource/cResource.h"

namespace {

// A unit an act can run on.
class tuRowsPawn : public cUnit {
  ZE_DTI_DECLARE(tuRowsPawn)
};

// A resource whose file type a test chooses.
class trRowsResource : public cResource {
  ZE_DTI_DECLARE(trRowsResource)
public:
  const char* getExtension() override { return mKind; }
  // The field is zeroed first and at most its own size is copied, so a short text ends in zeros,
  // while a text that fills the field is left without a terminator. The claims test relies on this
  // for its unended path.
  void setPathBytes(const char* text) {
    std::memset(mPath, 0, sizeof mPath);
    std::memcpy(mPath, text, std::min(std::strlen(text), sizeof mPath));
  }
  const char* mKind = "oba";
};

// A stage act with a script of its own: it notes the state its move hands
// it and finishes.
class tuRowsScriptedAct : public aStageBase::cStageAct {
  ZE_DTI_DECLARE(tuRowsScriptedAct)
public:
  // The answer given here becomes the act's mState, so a test can tell the state handed in (mSeen)
  // from the state left behind.
  s32 eventMove() override {
    mSeen.push_back(mState);
    return kStateFinished;
  }
  std::vector<s32> mSeen;
};

// A stage that records its set-up hooks.
class taRowsSetup : public aStageShell {
  ZE_DTI_DECLARE(taRowsSetup)
public:
  taRowsSetup() : aStageShell(100) {}
  void setupBegin() override { mLog += "begin "; }
  // The first poll answers false and the second true, so the set-up has to stay in its waiting
  // step for one more call before it may end.
  bool setupWait() override {
    mLog += "wait ";
    return ++mWaits >= 2;
  }
  void setupEnd() override { mLog += "end "; }
  // Takes any resource without adding a reference, so a resource on the test's stack can be
  // dispatched and nothing releases it later.
  bool claimResource(cResource* resource) override {
    mLog += "claim ";
    return true;
  }
  bool runSetup() { return loadSetup(); }
  std::string mLog;
  s32 mWaits = 0;
};

}  // namespace

ZE_DTI_DEFINE(tuRowsPawn, cUnit, 0, 0)
ZE_DTI_DEFINE(trRowsResource, cResource, 0, 0)
ZE_DTI_DEFINE(tuRowsScriptedAct, aStageBase::cStageAct, 0, 0)
ZE_DTI_DEFINE(taRowsSetup, aStageBase, 0, 0)

namespace {

struct StageRowsWorld : ::testing::Test {
  void SetUp() override {
    // The folder carries the name of the running test, so two tests of this fixture don't share a
    // config.ini.
    mFolder = std::filesystem::temp_directory_path() /
              (std::string("gw_stagerows_") + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(mFolder);
    // This has to come before sApp is built, so that settings used from its constructor on go to
    // the test's folder.
    ZeRegistry::get().setLocation(ZeRegistry::kKindPath, (mFolder / "config.ini").string().c_str());
    mApp = std::make_unique<sApp>();
    mMain = std::make_unique<sNoxMain>();
    // The environment is shared by the whole program. It is reset before each test so nothing is
    // inherited, then pointed at this fixture's own mGameSys; TearDown resets it again because
    // that pointer would dangle once the fixture is gone.
    sInfoMan::env() = sInfoMan::Environment();
    sInfoMan::env().mpGameSys = &mGameSys;
    mUnits = std::make_unique<sUnit>();
  }
  void TearDown() override {
    // The reverse of the order in SetUp: the units go while the main system and the application
    // still exist.
    mUnits.reset();
    mMain.reset();
    mApp.reset();
    sInfoMan::env() = sInfoMan::Environment();
    // With an error code remove_all reports a failure instead of throwing, so a leftover file
    // can't fail the test.
    std::error_code ec;
    std::filesystem::remove_all(mFolder, ec);
  }
  // Replaces the whole flag word instead of adding a bit: 0x400 after 0x100 leaves 0x400 alone,
  // and 0 ends the hold.
  void setSystemFlag(u32 flag) { cNoxMainState::get()->mSystemFlag = flag; }
  // Goes from stage number to class to object, as the rows describe it, and gives the caller
  // ownership. A stage without a class yields null.
  std::unique_ptr<aStageBase> make(s32 stage) {
    ZeDTI* dti = aStageShell::findClass(stage);
    ZeObject* object = dti ? dti->newInstance() : nullptr;
    aStageBase* area = object ? object->castTo<aStageBase>() : nullptr;
    // An object that isn't a stage would leak here, since only the cast pointer is handed on.
    // Deleting null does nothing.
    if (!area) delete object;
    return std::unique_ptr<aStageBase>(area);
  }

  // Must be declared before mScopedClock, which holds on to it: members are built in this order
  // and destroyed in reverse. Both also outlive the systems below.
  os::ManualClock mClock;
  os::ScopedClock mScopedClock{mClock};
  std::filesystem::path mFolder;
  cGameSys mGameSys;
  std::unique_ptr<sApp> mApp;
  std::unique_ptr<sNoxMain> mMain;
  std::unique_ptr<sUnit> mUnits;
};

using StageRows = StageRowsWorld;

TEST(StageRowTable, EveryStageHasOneClassByNameAndTheStagesWithoutAnAreaHaveNone) {
  ASSERT_EQ(std::size(aStageShell::kRows), 81u);
  s32 last = 0;
  for (const aStageShell::Row& row : aStageShell::kRows) {
    SCOPED_TRACE(row.mStage);
    // Strictly greater, starting from 0, also rules out duplicate rows and stage numbers of zero
    // or less.
    EXPECT_GT(row.mStage, last) << "rows in registration order";
    last = row.mStage;
    // The game area finds a stage's class by its name.
    char name[8];
    std::snprintf(name, sizeof name, aGame::kStageAreaFormat, int(row.mStage));
    const ZeDTI* dti = ZeDTI::findByName(name, &cArea::DTI);
    ASSERT_NE(dti, nullptr);
    // The lookup by name, the row and findClass must all give the same descriptor, so the pointers
    // are compared and not just the names.
    EXPECT_EQ(dti, row.mpClass);
    EXPECT_EQ(aStageShell::findClass(row.mStage), dti);
    EXPECT_STREQ(dti->getName(), name);
    EXPECT_EQ(dti->getParent(), &aStageBase::DTI);
    EXPECT_EQ(dti->getFlags(), 0u);
    // The address is compared: findRow must answer the entry of the table itself, not a copy.
    EXPECT_EQ(aStageShell::findRow(row.mStage), &row);
  }
  // Mostly gaps between existing stages; 99 and 805 sit right beside stages 100 and 804, and 0 and
  // -1 cover numbers no stage has.
  for (s32 stage : {101, 110, 112, 206, 208, 306, 502, 608, 99, 805, 0, -1}) {
    char name[16];
    std::snprintf(name, sizeof name, aGame::kStageAreaFormat, int(stage));
    EXPECT_EQ(ZeDTI::findByName(name, &cArea::DTI), nullptr) << stage;
    EXPECT_EQ(aStageShell::findClass(stage), nullptr) << stage;
    EXPECT_EQ(aStageShell::findRow(stage), nullptr) << stage;
  }
}

TEST(StageRowTable, ActTablesAndTheStagesOtherActClassesWithTheirParents) {
  struct Case {
    s32 mStage;
    s32 mCount;
    std::vector<const char*> mNames;  // null: an empty entry
  };
  const Case cases[] = {
      {103, 3, {"aS103::cActVexBurnt", "aS103::cActPlJumpOut", "aS103::cActPreVexBurnt"}},
      {104, 2, {nullptr, nullptr}},
      {109, 9, {"aS109::cActJeepEv00", "aS109::cActJeepRideOn", "aS109::cActJeepEv01", "aS109::cActJeepRestart",
                "aS109::cActBarricadeBattleStart", "aS109::cActBarricadeBattleEnd", "aS109::cActEvBikeAppear",
                "aS109::cActEvJeepBikeAppear", "aS109::cActJeepContinue"}},
      {111, 1, {"aS111::cActJeepRideOn"}},
      {200, 1, {"aS200::cActEvBoatAirRideOff"}},
  };
  for (const Case& c : cases) {
    const aStageShell::Row* row = aStageShell::findRow(c.mStage);
    ASSERT_NE(row, nullptr);
    // This stops the test on a mismatch, because the loop below indexes both mpActs and mNames up
    // to the expected count.
    ASSERT_EQ(row->mActCount, c.mCount) << c.mStage;
    for (s32 n = 0; n < c.mCount; ++n) {
      const ZeDTI* dti = row->mpActs[n].mpClass;
      EXPECT_EQ(row->mpActs[n].mArgument, 0);
      if (!c.mNames[n]) {
        EXPECT_EQ(dti, nullptr);
        continue;
      }
      ASSERT_NE(dti, nullptr);
      EXPECT_STREQ(dti->getName(), c.mNames[n]);
      EXPECT_EQ(dti->getParent(), &aStageBase::cStageAct::DTI);
    }
  }
  const s32 noTable[] = {100, 102, 105, 113, 116, 202, 601, 800};
  // A count of -1 means no table at all, which differs from a table of empty entries: stage 104
  // has a count of 2 with both classes null.
  for (s32 stage : noTable) EXPECT_EQ(aStageShell::findRow(stage)->mActCount, -1) << stage;
  struct Other {
    const char* mName;
    const char* mParent;
  };
  // These acts are reached by name. Read together, the rows give whole chains, such as
  // aS109::cActEvPlBikeAppear to aS109::cActPlBase to aStagePlayerAct to cEventAct.
  const Other others[] = {{"aS109::cActPlBase", "aStagePlayerAct"},
                          {"aS109::cActEvPlBikeAppear", "aS109::cActPlBase"},
                          {"aS116::cActCloseBolt", "aStageBase::cStageAct"},
                          {"aS200::cActPlBase", "aStagePlayerAct"},
                          {"aS200::cActEvPlBoatAirRideOff", "aS200::cActPlBase"},
                          {"aS202::cActFallBridge", "aStagePlayerAct"},
                          {"aStagePlayerAct", "cEventAct"}};
  for (const Other& o : others) {
    const ZeDTI* dti = ZeDTI::findByName(o.mName, nullptr);
    ASSERT_NE(dti, nullptr) << o.mName;
    EXPECT_STREQ(dti->getParent()->getName(), o.mParent) << o.mName;
  }
  // The player-side acts are event acts without the order's layer.
  EXPECT_FALSE(aS109::cActEvPlBikeAppear::DTI.isKindOf(&cFSMAct::DTI));
  EXPECT_TRUE(aS109::cActEvPlBikeAppear::DTI.isKindOf(&cEventAct::DTI));
}

TEST(StageRowTable, PlacementPairsEndAtMinusOneAndOtherStagesTakeTheEmptyTable) {
  struct Case {
    s32 mStage;
    std::vector<s32> mPairs;
  };
  const Case cases[] = {
      {114, {1, 1331}},
      {301, {10, 6210}},
      {303, {10, 7230, 20, 7240, 30, 7250, 40, 7260}},
      {308, {10, 8520}},
      {501, {10, 10320}},
      {100, {}},
      {302, {}},
  };
  for (const Case& c : cases) {
    const aStageShell::Row* row = aStageShell::findRow(c.mStage);
    ASSERT_NE(row, nullptr);
    std::vector<s32> pairs;
    // Only the first number of a pair is tested for the end mark, and a null table counts as
    // empty. Stage 303 takes four passes, collects eight numbers and stops at the -1 after 7260.
    for (const s32* p = row->mpPlacement; p && p[0] != -1; p += 2) pairs.insert(pairs.end(), {p[0], p[1]});
    EXPECT_EQ(pairs, c.mPairs) << c.mStage;
  }
}

TEST_F(StageRows, EveryRowStartsUpdatesAndEndsWithoutUnitsAndHoldsWhileTheStorageSystemWorks) {
  for (const aStageShell::Row& row : aStageShell::kRows) {
    SCOPED_TRACE(row.mStage);
    std::unique_ptr<aStageBase> stage = make(row.mStage);
    ASSERT_NE(stage, nullptr);
    EXPECT_FALSE(stage->returnFalse(0));
    EXPECT_TRUE(stage->setupWait());
    stage->start();
    // Either bit alone has to hold the stage, so each is set by itself for three updates.
    for (u32 flag : {0x100u, 0x400u}) {
      setSystemFlag(flag);
      for (s32 i = 0; i < 3; ++i) stage->update();
      EXPECT_EQ(stage->getStartFrame(), 0u) << "the base update waits too, flag " << flag;
      for (u8 step : stage->mStep) EXPECT_EQ(step, 0u);
    }
    setSystemFlag(0);
    stage->update();
    // The count is 1 after seven updates, so the six held ones left no trace.
    EXPECT_EQ(stage->getStartFrame(), 1u);
    stage->end();
    stage.reset();
    // Gives the unit system time to work off what the ended stage let go, before the next row
    // starts in the same world.
    mUnits->move();
    mUnits->move();
  }
}

TEST_F(StageRows, BuildActAnswersOnlyActsOfTheTableAndTheirStatesRunFiveZeroOneTwoOrFour) {
  std::unique_ptr<aStageBase> s109 = make(109), s104 = make(104), s100 = make(100), s202 = make(202);
  // The table of stage 109 has entries 0 to 8, so 9 is the first index past it and -1 the last one
  // before it.
  for (s32 n : {-1, 9, 100}) EXPECT_EQ(s109->buildAct(n), nullptr) << n;
  for (s32 n : {0, 1}) EXPECT_EQ(s104->buildAct(n), nullptr) << "empty entry " << n;
  EXPECT_EQ(s100->buildAct(0), nullptr) << "no table";
  EXPECT_EQ(s202->buildAct(0), nullptr) << "its fall bridge is in no table";

  aS109::cActJeepRideOn fresh;
  // A plainly constructed act is new; buildAct hands its act over ready, with the stage and the
  // row's argument already filled in.
  EXPECT_EQ(fresh.mState, cEventAct::kStateNew);
  aStageBase::cStageAct* act = s109->buildAct(1);
  ASSERT_NE(act, nullptr);
  EXPECT_EQ(act->getDTI(), &aS109::cActJeepRideOn::DTI);
  EXPECT_EQ(act->mpStage, s109.get());
  EXPECT_EQ(act->mArg, 0);
  EXPECT_EQ(act->mState, cEventAct::kStateReady);

  // On a unit: running, then the shell's script finishes at once and the
  // act ends in the same move.
  cUnit* pawn = new tuRowsPawn;
  // From here on the unit system owns the pawn, so the test kills it later instead of deleting it.
  ASSERT_TRUE(mUnits->addUnit(3, pawn));
  // The argument given to init replaces the 0 that came from the table.
  act->init(pawn, 31);
  EXPECT_EQ(act->mArg, 31);
  act->start();
  EXPECT_EQ(act->mState, cEventAct::kStateReady);
  act->move();
  EXPECT_EQ(act->mState, cEventAct::kStateFinished);
  // An act from buildAct belongs to the caller.
  delete act;

  // Its unit gone, the act is aborted and stays so.
  act = s109->buildAct(0);
  ASSERT_NE(act, nullptr);
  // The act is bound while the pawn still lives. The kill and the two moves then take the unit
  // away, and pawn must not be used after them.
  act->init(pawn, 0);
  pawn->kill();
  mUnits->move();
  mUnits->move();
  act->start();
  EXPECT_EQ(act->mState, cEventAct::kStateAborted);
  act->move();
  EXPECT_EQ(act->mState, cEventAct::kStateAborted);
  delete act;

  // So is a player-side act (no order layer) with no unit.
  aS202::cActFallBridge bridge;
  bridge.init(nullptr, 0);
  bridge.start();
  bridge.move();
  EXPECT_EQ(bridge.mState, cEventAct::kStateAborted);
  aS109::cActEvPlBikeAppear bike;
  bike.init(nullptr, 0);
  // Without a start() the move alone has to notice the missing unit.
  bike.move();
  EXPECT_EQ(bike.mState, cEventAct::kStateAborted);

  // An act with a script still runs it on the abort (to let its units go),
  // and its answer stands.
  tuRowsScriptedAct scripted;
  scripted.init(nullptr, 0);
  scripted.move();
  EXPECT_EQ(scripted.mSeen, std::vector<s32>{cEventAct::kStateAborted});
  EXPECT_EQ(scripted.mState, cEventAct::kStateFinished);
}

TEST_F(StageRows, SetUpBeginsOnceWaitsFromTheNextFrameAndEndsOnceAndClaimsComeFirst) {
  taRowsSetup stage;
  // The first call only begins and doesn't poll. The second polls and gets false; the third polls,
  // gets true and ends within the same call.
  EXPECT_FALSE(stage.runSetup());
  EXPECT_EQ(stage.mLog, "begin ");
  EXPECT_FALSE(stage.runSetup());
  EXPECT_TRUE(stage.runSetup());
  EXPECT_EQ(stage.mLog, "begin wait wait end ");
  // The claiming stage keeps a resource from its receiver.
  trRowsResource resource;
  // An unclaimed lmt resource would become the stage's motion list, so a null list below shows
  // that the claim is asked first.
  resource.mKind = "lmt";
  resource.setPathBytes("stage\\s100\\soft\\s100");
  stage.dispatchResource(&resource);
  EXPECT_EQ(stage.getMotionList(), nullptr);
  EXPECT_EQ(stage.mLog, "begin wait wait end claim ");
}

TEST_F(StageRows, ClaimsCompareTypeAndPathWithoutCaseInsideTheirFieldsAndRefuseNull) {
  std::unique_ptr<aStageBase> s103 = make(103), s309 = make(309), s100 = make(100);
  struct Case {
    aStageBase* mpStage;
    const char* mKind;
    const char* mPath;
    bool mClaimed;
  };
  // Fills the path field to its last byte with no terminator, so the comparison has to stop at the
  // end of the field by itself.
  const std::string unended(cResource::kPathSize, 'a');
  const Case cases[] = {
      {s103.get(), "oba", "stage\\s103\\soft\\s103", true},
      {s103.get(), "OBA", "STAGE\\S103\\SOFT\\S103", true},
      {s103.get(), "oba", "stage\\s103\\soft\\s1030", false},
      {s103.get(), "obb", "stage\\s103\\soft\\s103", false},
      {s103.get(), "oba", unended.c_str(), false},
      {s309.get(), "ahs", "Stage\\s309\\Soft\\s309_EM84", true},
      {s309.get(), "oba", "stage\\s103\\soft\\s103", false},
      {s100.get(), "oba", "stage\\s103\\soft\\s103", false},
  };
  for (const Case& c : cases) {
    trRowsResource* resource = new trRowsResource;
    resource->mKind = c.mKind;
    resource->setPathBytes(c.mPath);
    EXPECT_EQ(c.mpStage->claimResource(resource), c.mClaimed) << c.mKind << " " << c.mPath;
    // A new resource starts with one reference, the test's own, and a claim adds the stage's.
    // After the release below a claimed one lives on with the stage's reference, while a refused
    // one has none left.
    EXPECT_EQ(resource->mRefCount, c.mClaimed ? 2 : 1);
    resource->release();
  }
  EXPECT_FALSE(s103->claimResource(nullptr));
  // The claimed resource is held until the stage goes (no leak, no double release).
}

TEST_F(StageRows, StageFiveHundredFourStartsWithAGreyItemLightAndTheOthersWithABrightOne) {
  for (auto [stage, level] : {std::pair{504, 0.8f}, std::pair{100, 1.5f}, std::pair{503, 1.5f}}) {
    std::unique_ptr<aStageBase> area = make(stage);
    area->start();
    uItemLight* light = nullptr;
    // Keeps the last living light on the line, so a light left from the stage before could be
    // taken for this one's.
    for (cUnit* unit = mUnits->getLine(uItemLight::kMoveLine)->getTop(); unit; unit = unit->mpNext)
      if (unit->isAlive() && unit->castTo<uItemLight>()) light = unit->castTo<uItemLight>();
    ASSERT_NE(light, nullptr) << stage;
    EXPECT_FLOAT_EQ(light->mColor.x, level) << stage;
    EXPECT_FLOAT_EQ(light->mColor.z, level) << stage;
    area->end();
    area.reset();
    // Clears the ended stage's light off the line before the next pass searches it.
    mUnits->move();
    mUnits->move();
  }
}

}  // namespace
