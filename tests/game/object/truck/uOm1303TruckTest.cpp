// Stage 104's truck: its records and parts, the wait and the drive, the
// host's choice between ram and crash, the crash's marks, the run-over of
// local and network players, the player's run-over event to his death, the
// blast of an explosive, and the windscreen's panes.
#include <gtest/gtest.h>

#include <cmath>

#include "game/flow/info/sInfoMan.h"
#include "game/flow/manager/sPlayer.h"
#include "game/flow/script/areahit/AreaHitShape.h"
#include "game/flow/script/areahit/cAreaHit.h"
#include "game/flow/script/scenario/cScenario.h"
#include "game/flow/script/sScenario.h"
#include "game/flow/stage/aS104.h"
#include "game/flow/stage/aStageScript.h"
#include "game/flow/system/sFps.h"
#include "game/object/cActRanOver.h"
#include "game/object/truck/uOm1303_Truck.h"
#include "game/object/uOmExplosive.h"
#include "game/object/uOmHitCheck.h"
#include "game/pawn/hit/DmgInfo.h"
#include "game/pawn/player/uPlayer.h"
#include "tests/game/flow/stage/StageScriptTestWorld.h"
#include "tests/game/object/BareObjectTestSupport.h"
#include "tests/game/pawn/player/PlainPlayerTestSupport.h"

namespace {

// Builds one truck by hand, feeds it requests, hits and trigger results, steps it and its parts a
// frame at a time and reads back their actions, lives and marks. A test that needs the trigger or
// barrier zones calls makeZones() before it steps the truck or asks it to run a player over. The
// units also affect one another through state that outlives the fixture: stage flags, the progress
// number, scenario list 0 and the player slots. TearDown therefore clears actions first, then
// frees the truck and the list, then resets the flags, all before the base takes its world down.
struct Truck104 : StageScriptWorld {
  void SetUp() override {
    StageScriptWorld::SetUp();
    // A fixed frame of 1/30 s lets the tests count time in steps: 60 steps are two seconds in the
    // run-over test.
    sFps::get()->mDeltaSec = 1.0f / 30.0f;
    // The wait sends the truck straight to its wreck once progress is past 2239, so a number left
    // by another test must not leak in.
    setProgress(0);
  }
  void TearDown() override {
    // Players go first because a run-over event is started with the truck as its argument; no such
    // event may still be running when the truck is freed.
    for (s32 slot = 0; slot < 4; ++slot)
      if (uPlayer* p = sPlayer::get()->getPlayer(slot)) p->clearActions();
    if (mpTruck) {
      mpTruck->clearActions();
      mpTruck.reset();
    }
    if (mpList) {
      // The singleton outlives the test, so the list is unhooked before it is deleted; otherwise
      // entry 0 would point at freed memory.
      sScenario::get()->mAccessList[0] = nullptr;
      delete mpList;
    }
    // Flags are set through static calls and so survive the fixture; a driving or ramming flag
    // left true would change what the next test sees.
    for (u32 n = 0; n < 70; ++n) aStageScript::setGameFlag(n, false);
    StageScriptWorld::TearDown();
  }
  static void setProgress(s32 n) { sInfoMan::get()->getLiveGameInfo().mProgress.mProgress = n; }
  // A truck without its files on the stage, its parts made.
  uOm1303_Truck& truck() {
    // A second call frees the truck of the first one, so references from the earlier call are dead
    // afterwards. The wait test stops using its first truck once it has made another.
    mpTruck = std::make_unique<Bare<uOm1303_Truck>>();
    uOm1303_Truck& t = *mpTruck;
    t.setState(cUnit::kStateActive);
    t.buildActionTable(t.getActionTable(), t.getActionCount());
    t.mHit.setup(&t, 4, true);
    // Set before makeParts() because the driver ends up with the truck's stage pointer, which the
    // records test compares with this one.
    t.mpStage = &mStage;
    t.makeParts();
    // The parts' actions without their files.
    for (uObjModel* part : {static_cast<uObjModel*>(t.getDriver()), static_cast<uObjModel*>(t.getGlass())}) {
      // The parts run their own actions, so they need their own tables: the crash and wait tests
      // step the driver and the glass separately to see requests the truck passed to them.
      part->buildActionTable(part->getActionTable(), part->getActionCount());
      part->mHit.setup(part, 1, true);
    }
    return t;
  }
  uPlayer* player(s32 slot, s32 control = uPlayer::kControlPad) {
    uPlayer* p = sPlayer::get()->getPlayer(slot);
    // A slot already filled keeps its player, so a repeated call changes his control kind and life
    // but neither replaces him nor builds his action table again.
    if (!p) p = sPlayer::get()->createPlayer(&tPlainPlayer::DTI, slot);
    p->mControlKind = control;
    if (!p->getActionTableNum()) p->buildActionTable(p->getActionTable(), p->getActionCount());
    p->setState(cUnit::kStateActive);
    p->mLife = p->mLifeMax = 1000;
    return p;
  }
  // Scenario list 0: the trigger zone at entry 0, the barrier boxes at 8 and 9.
  cScenario* zone(u32 entry) { return mpList ? mpList->getAreaHit(entry) : nullptr; }
  void makeZones() {
    mpList = new SCE_AH_LIST;
    for (u32 n = 0; n < 10; ++n) {
      // Entries are found by index and appendEntry adds at the end, so seven empty entries fill 1
      // to 7. Without them the barrier boxes would land at 1 and 2.
      if (n != 0 && n != 8 && n != 9) {
        mpList->appendEntry(nullptr);
        continue;
      }
      cScenario* trigger = sScenario::get()->createTrigger(0);
      // Across the road at z -3500; the barrier zones either side of its middle.
      const f32 x0 = n == 0 ? 3000.0f : n == 8 ? 3300.0f : 3900.0f, x1 = n == 0 ? 4600.0f : x0 + 300.0f;
      // Zone 8 thus covers x 3300 to 3600 and zone 9 x 3900 to 4200, both from z -7500 to -6400,
      // with a gap of 300 between them around x 3750.
      const f32 z0 = n == 0 ? -3550.0f : -7500.0f, z1 = n == 0 ? -3450.0f : -6400.0f;
      auto* box = new AHShapeBox;
      // The four corners run round the rectangle, so neighbours in the array share an edge.
      box->mPos[0] = ZeVector3(x0, 0, z0);
      box->mPos[1] = ZeVector3(x0, 0, z1);
      box->mPos[2] = ZeVector3(x1, 0, z1);
      box->mPos[3] = ZeVector3(x1, 0, z0);
      // The height must take in y 0, where the tests place their players.
      box->mPosY = -100.0f;
      box->mHeight = 400.0f;
      trigger->setShape(box);
      mpList->appendEntry(trigger);
    }
    // Hooked in last, when all ten entries are there; TearDown takes it out again.
    sScenario::get()->mAccessList[0] = mpList;
  }
  static void place(uPlayer& p, const ZeVector3& at) {
    // Moving a player without running a frame leaves his matrices at the old place, so both are
    // brought up to date here, local before world.
    p.mPos = at;
    p.updateLocalMatrix();
    p.updateWorldMatrix();
  }
  // Writes a fresh hit into the unit's own record and returns it, so that a caller can add an
  // attacker; null means the unit has no record. Fields not written here keep their values from an
  // earlier hit.
  static DmgInfo* hit(uObjModel& unit, s32 points, u32 attr1 = 0) {
    DmgInfo* record = unit.mHit.getDmgInfo();
    if (!record) return nullptr;
    record->Flag = true;
    record->DmgPoint = points;
    record->Attribute1 = attr1;
    return record;
  }

  aS104 mStage;
  std::unique_ptr<uOm1303_Truck> mpTruck;
  SCE_AH_LIST* mpList = nullptr;
};

TEST_F(Truck104, TheRecordsTablesAndParts) {
  EXPECT_EQ(uOm1303_Truck::DTI.getId(), 0x06A00100u);
  EXPECT_EQ(uOmS104_Driver::DTI.getId(), 0x06A00200u);
  EXPECT_EQ(uOm1317_Glass::DTI.getId(), 0x06A00700u);
  uOm1303_Truck& t = truck();
  // Twelve rows reported; the driver's five follow the truck's own seven.
  EXPECT_EQ(t.uOm1303_Truck::getResourceCount(), 12u);
  EXPECT_EQ(uOm1303_Truck::kLoadedRows, 7u);
  // Index 7 is the first row past kLoadedRows, so it is the first of the driver's five.
  EXPECT_STREQ(t.getResourceTable()[7].mpPath, "pawn\\em\\em10\\model\\em1000");
  EXPECT_EQ(t.getActionTable()[3].mpClass, &uOm1303_Truck::cActBreak::DTI);
  const struct {
    uOmHitCheck* mWeak;
    s32 mJoint;
  } weak[] = {{t.getWeakA(), 4}, {t.getWeakB(), 6}};
  for (const auto& w : weak) {
    SCOPED_TRACE(w.mJoint);
    ASSERT_NE(w.mWeak, nullptr);
    EXPECT_EQ(w.mWeak->getParent(), &t);
    EXPECT_EQ(w.mWeak->mParentNo, w.mJoint);
    EXPECT_FLOAT_EQ(w.mWeak->mRadius, 30.0f);
    EXPECT_TRUE(w.mWeak->mPos0 == ZeVector3(0, -20, 0));
    EXPECT_EQ(w.mWeak->mHitSetGroup[1], 16u);
  }
  ASSERT_NE(t.getDriver(), nullptr);
  ASSERT_NE(t.getGlass(), nullptr);
  EXPECT_EQ(t.getDriver()->mParentNo, 1);
  EXPECT_EQ(t.getGlass()->mParentNo, 1);
  EXPECT_EQ(t.getDriver()->mpStage, &mStage);
  // A part that died is forgotten on the next frame.
  t.getWeakA()->setState(cUnit::kStateKill);
  t.moveObject();
  // The kill state is enough for this: moveObject drops the reference to the dead part, while weak
  // point B, still active, keeps its own.
  EXPECT_EQ(t.mpWeakA.get(), nullptr);
  EXPECT_NE(t.getWeakB(), nullptr);
}

TEST_F(Truck104, TheWaitHidesTheTruckUntilTheTriggerZoneAndEndsAWreckOfAnEarlierVisit) {
  makeZones();
  uOm1303_Truck& t = truck();
  t.mPos = ZeVector3(3750, 0, -9000);
  // The request takes effect in the steps that follow. Two steps later y has gone from 0 to -200
  // and the truck still waits, as the trigger has no result yet.
  t.requestAction(uOm1303_Truck::kActWait, 0, nullptr, -1, 0);
  t.stepAction();
  t.stepAction();
  EXPECT_TRUE(t.mPos == ZeVector3(3750, -200, -9000));
  EXPECT_EQ(t.mActionNo, uOm1303_Truck::kActWait);
  // The result is written straight into the trigger, so no player has to walk into the zone.
  zone(0)->getAreaHit()->mResult = 1;
  t.stepAction();
  t.stepAction();
  EXPECT_EQ(t.mActionNo, uOm1303_Truck::kActMain);
  // The drive's first frame.
  EXPECT_TRUE(aStageScript::gameFlag(uOm1303_Truck::kFlagDriving));
  // The drive sets both lives itself on its first frame; truck() gives neither.
  EXPECT_EQ(t.mLife, 10000);
  EXPECT_EQ(t.getDriver()->mLife, 500);
  EXPECT_EQ(aStageScript::currentProgress(), 2220);
  // Past progress 2239 the truck is the wreck at once.
  setProgress(2240);
  uOm1303_Truck& again = truck();
  again.requestAction(uOm1303_Truck::kActWait, 0, nullptr, -1, 0);
  again.stepAction();
  again.stepAction();
  EXPECT_EQ(again.mActionNo, uOm1303_Truck::kActEnd);
  again.stepAction();
  again.stepAction();
  // Neither weak point was hit here: the end action sets both marks by itself, so the wreck looks
  // the same as one that crashed during this visit.
  EXPECT_TRUE(again.mbWeakAHit && again.mbWeakBHit);
  // The glass acts on the truck's request in its own step, so its pane is read after that.
  again.getGlass()->stepAction();
  EXPECT_EQ(again.getGlass()->mPane, uOm1317_Glass::kCrashed);
}

TEST_F(Truck104, TheHostWrecksTheTruckWhenItOrItsDriverIsDeadOrAWeakPointWasHit) {
  uOm1303_Truck& t = truck();
  uOmS104_Driver* driver = t.getDriver();
  ASSERT_NE(driver, nullptr);
  // Each row after the first changes one value of the healthy state, so a wrong answer points at
  // one condition.
  const struct {
    const char* mName;
    s16 mLife, mDriverLife;
    u8 mWeakA, mWeakB;
    bool mBreak;
  } cases[] = {{"all well: the ram", 100, 100, 0, 0, false}, {"truck dead", 0, 100, 0, 0, true},
               {"driver dead", 100, 0, 0, 0, true},         {"weak point A", 100, 100, 1, 0, true},
               {"weak point B", 100, 100, 0, 1, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.mName);
    t.mLife = c.mLife;
    driver->mLife = c.mDriverLife;
    t.mbWeakAHit = c.mWeakA;
    t.mbWeakBHit = c.mWeakB;
    EXPECT_EQ(t.shouldBreak(), c.mBreak);
  }
  t.mLife = 100;
  driver->mLife = 100;
  t.mbWeakAHit = t.mbWeakBHit = 0;
  // Both lives are 100 and both marks 0 at this point, so the missing driver alone must give true.
  t.mpDriver.clear();
  EXPECT_TRUE(t.shouldBreak()) << "a driver gone";
}

TEST_F(Truck104, AWeakPointHitSmokesAndTheCrashMarksTheWreck) {
  uOm1303_Truck& t = truck();
  // The hit is noted on the weak point; the truck copies it into its own mark in moveObject, not
  // at the moment of the hit.
  t.getWeakA()->mbHit = 1;
  t.moveObject();
  EXPECT_EQ(t.mbWeakAHit, 1);
  EXPECT_EQ(t.mbWeakBHit, 0);
  // Raised beforehand so that the check below proves the crash lowers it.
  aStageScript::setGameFlag(uOm1303_Truck::kFlagDriving, true);
  t.requestAction(uOm1303_Truck::kActBreak, 0, nullptr, -1, 0);
  t.stepAction();
  EXPECT_TRUE(t.mFlag3 & uOm1303_Truck::kBrokenMark);
  EXPECT_FALSE(aStageScript::gameFlag(uOm1303_Truck::kFlagDriving));
  EXPECT_EQ(aStageScript::currentProgress(), 2240);
  t.getDriver()->stepAction();
  EXPECT_EQ(t.getDriver()->mActionNo, uOmS104_Driver::kActCrash);
  // The crash motion's events: 0x01 marks B, 0x08 crashes the glass.
  t.mMotion[0].mPrevSequence[0] = 0;
  // 0x09 is 0x01 | 0x08, both events in one frame. The previous word is 0, so both bits are newly
  // set.
  t.mMotion[0].mSequence[0] = 0x09;
  t.stepAction();
  EXPECT_EQ(t.mbWeakBHit, 1);
  t.getGlass()->stepAction();
  EXPECT_EQ(t.getGlass()->mPane, uOm1317_Glass::kCrashed);
}

TEST_F(Truck104, AnExplosivesBlastWrecksTheTruckWhateverItsPoints) {
  uOm1303_Truck& t = truck();
  t.mLife = t.mLifeMax = 10000;
  ASSERT_NE(hit(t, 30), nullptr);
  EXPECT_TRUE(t.onDamage());
  // An ordinary hit takes its points: 10000 - 30 = 9970.
  EXPECT_EQ(t.mLife, 9970);
  // A barrel of the explosive family (6, 0x0018) as the attacker.
  Bare<uOm0886> barrel;
  ASSERT_EQ(barrel.getKindId() >> 8 & 0xFFFF, 0x0018u);
  // One point would leave 9969; the attacker's family makes it 0 instead.
  hit(t, 1)->mpAttacker = &barrel;
  EXPECT_TRUE(t.onDamage());
  EXPECT_EQ(t.mLife, 0);
  // Without a fresh hit onDamage answers false, even though the record still holds points and an
  // attacker.
  t.mHit.getDmgInfo()->Flag = false;
  EXPECT_FALSE(t.onDamage());
}

TEST_F(Truck104, PlayersInTheBarrierZonesBeyondTheLineAreRunOverOnce) {
  makeZones();
  uOm1303_Truck& t = truck();
  uPlayer* p0 = player(0);
  // Two conditions must hold together: inside zone 8 or 9, and z at -6500 or below. Both zones
  // reach up to z -6400, so the third row is inside the box and fails on the line alone.
  const struct {
    const char* mName;
    ZeVector3 mAt;
    bool mRunOver;
  } cases[] = {{"zone 8 on the line", {3450, 0, -6500}, true},
               {"zone 9 beyond it", {4050, 0, -7200}, true},
               {"inside zone 8 a unit short of the line", {3450, 0, -6499}, false},
               {"between the zones", {3750, 0, -7000}, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.mName);
    // The mask, the event action and the status bits all carry over from the row before; each is
    // reset so that a row shows its own result.
    t.mRanOverMask = 0;
    p0->clearActions();
    p0->buildActionTable(p0->getActionTable(), p0->getActionCount());
    p0->mStatus = 0;
    place(*p0, c.mAt);
    EXPECT_EQ(t.runOver(0), c.mRunOver);
    EXPECT_EQ(t.mRanOverMask, c.mRunOver ? 1 : 0);
    EXPECT_EQ((p0->mStatus & 2) != 0, c.mRunOver);
    if (c.mRunOver) {
      EXPECT_FLOAT_EQ(p0->mMutekiTimer, 9000.0f);
      EXPECT_TRUE(p0->isEventActionOf(&cActRanOver::DTI));
    }
  }
  EXPECT_FALSE(t.runOver(0)) << "never twice";
  // A network player only through the members' message.
  uPlayer* p1 = player(1, uPlayer::kControlNetwork);
  place(*p1, ZeVector3(3450, 0, -7000));
  // He stands inside zone 8 and beyond the line, yet the answer is false because another machine
  // drives him; his bit, value 2, comes with the request below.
  EXPECT_FALSE(t.runOver(1));
  t.onRequest2(1, 0, 0);
  EXPECT_EQ(t.mRanOverMask & 2, 2);
  // The message's player number is a peer's: outside 0-3 or empty, dropped.
  const u8 before = t.mRanOverMask;
  for (s32 n : {-1, 4, 200, 3}) t.onRequest2(n, 0, 0);
  // Player 0 is driven by this machine's pad, and a message about him leaves his bit clear: the
  // mask stays 2.
  t.onRequest2(0, 0, 0);
  EXPECT_EQ(t.mRanOverMask, before);
}

TEST_F(Truck104, TheRunOverPlaneStandsFourHundredFiftyInFrontOfTheTruck) {
  const ZeVector3 truckAt(3750, 0, -7000);
  // The plane is at z -7000 - 450 = -7450. Positions 5 off on either side are pulled onto it; one
  // 20 beyond it and one at the truck itself stay where they are. The reach therefore ends
  // somewhere between 5 and 20, and x is kept throughout.
  const struct {
    f32 mZ, mExpected;
  } cases[] = {{-7455.0f, -7450.0f}, {-7445.0f, -7450.0f}, {-7470.0f, -7470.0f}, {-7000.0f, -7000.0f}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.mZ);
    const ZeVector3 out = cActRanOver::placeOnPlane(truckAt, ZeVector3(3700, 0, c.mZ));
    EXPECT_NEAR(out.z, c.mExpected, 1e-2f);
    EXPECT_NEAR(out.x, 3700.0f, 1e-2f);
  }
}

TEST_F(Truck104, TheRunOverTurnsThePlayerHoldsHimTwoSecondsAndKillsHimWithTheTruck) {
  uOm1303_Truck& t = truck();
  t.mPos = ZeVector3(3750, 0, -7000);
  uPlayer* p = player(0);
  // Five units beyond the plane at -7450, near enough for the event to pull him onto it in its
  // first step.
  place(*p, ZeVector3(3700, 0, -7455));
  // The stage the event finds: the tests' stage is none, so it is given.
  ASSERT_TRUE(p->startEventAction(&cActRanOver::DTI, &t, 0, 0));
  auto* event = static_cast<cActRanOver*>(p->mEventAction.get());
  ASSERT_NE(event, nullptr);
  event->mpStage = &mStage;
  // Raised so that the event's first step can be seen to lower it.
  aStageScript::setGameFlag(uOm1303_Truck::kFlagRamming, true);
  p->stepAction();
  EXPECT_TRUE(aStageScript::gameFlag(cActRanOver::kSceneFlag));
  EXPECT_FALSE(aStageScript::gameFlag(uOm1303_Truck::kFlagRamming));
  EXPECT_NEAR(p->mPos.z, -7450.0f, 1e-2f);
  EXPECT_NEAR(std::cos(p->getAngleY()), -1.0f, 1e-4f) << "facing the truck";
  // With the step above this makes 59 frames, 1.97 s, just short of two seconds. The next loop
  // allows up to five more, so rounding in the timer cannot fail the test.
  for (s32 frame = 0; frame < 58 && !p->isDead(); ++frame) p->stepAction();
  EXPECT_FALSE(p->isDead()) << "two seconds first";
  for (s32 frame = 0; frame < 5 && !p->isDead(); ++frame) p->stepAction();
  EXPECT_TRUE(p->isDead());
  EXPECT_EQ(p->mpKiller.get(), &t);
}

TEST_F(Truck104, TheWindscreenBreaksAtOnceOnAStrongHitOrCracksFirstThenIgnoresHits) {
  // A hit of 64 breaks the pane at once. A hit of 10 cracks it, and 63 breaks it because it is the
  // second hit. The third hit finds a broken pane and changes nothing.
  const struct {
    const char* mName;
    u32 mAttr[3];
    s32 mPane[3];
  } cases[] = {{"a strong hit", {64, 0, 0}, {uOm1317_Glass::kBroken, uOm1317_Glass::kBroken, uOm1317_Glass::kBroken}},
               {"two weaker", {10, 63, 64}, {uOm1317_Glass::kCracked, uOm1317_Glass::kBroken, uOm1317_Glass::kBroken}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.mName);
    Bare<uOm1317_Glass> glass;
    glass.setState(cUnit::kStateActive);
    glass.buildActionTable(glass.getActionTable(), glass.getActionCount());
    glass.mHit.setup(&glass, 1, true);
    glass.requestAction(uOm1317_Glass::kActWait, 0, nullptr, -1, 0);
    // The wait action has to be running before the first hit, since the pane is read after a step
    // that follows onDamage.
    glass.stepAction();
    for (s32 n = 0; n < 3; ++n) {
      hit(glass, 1, c.mAttr[n]);
      glass.onDamage();
      glass.stepAction();
      EXPECT_EQ(glass.mPane, c.mPane[n]) << n;
    }
    EXPECT_EQ(glass.mHitCount, c.mPane[0] == uOm1317_Glass::kBroken ? 1 : 2) << "hits after the break are not counted";
    // The crash also applies to a pane already broken by hits, and takes it out of the draw.
    glass.requestAction(uOm1317_Glass::kActCrash, 0, nullptr, -1, 0);
    glass.stepAction();
    EXPECT_FALSE(glass.mFlags & cUnit::kFlagTrans) << "the crashed pane is not drawn";
    glass.clearActions();
  }
}

}  // namespace
