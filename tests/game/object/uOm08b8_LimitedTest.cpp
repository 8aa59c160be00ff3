// The closing lift cage: a press at stop A closes the door, the cage leaves
// a second after it shut and waits at stop B with the other prompt; a door
// that catches a living unit or whose floor zone is blocked opens again at
// the same stop; riders inside the floor zone are carried with the ride
// flag and one who steps out is let go at once; a laid mine rides along;
// bad requests are dropped. No motion files: every motion ends at once.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "game/flow/manager/sObjModel.h"
#include "game/flow/manager/sPlayer.h"
#include "game/flow/script/areahit/AreaHitShape.h"
#include "game/flow/script/scenario/cScenario.h"
#include "game/flow/script/sScenario.h"
#include "game/flow/system/sFps.h"
#include "game/interface/sActionButton.h"
#include "game/object/uOm08b8_Limited.h"
#include "core/unit/sUnit.h"
#include "game/pawn/item/uItem.h"
#include "game/pawn/player/uPlayer.h"
#include "game/pawn/weapon/uWpMine.h"
#include "resource/sResource.h"
#include "tests/game/flow/area/aGameCoopTestSupport.h"
#include "tests/game/flow/manager/ModelRootTestSupport.h"
#include "tests/game/pawn/player/PlainPlayerTestSupport.h"

namespace {

using Cage = uOm08b8_Limited;

class LiftCage : public cooptest::CoopWorld {
protected:
  void SetUp() override {
    CoopWorld::SetUp();
    mSavedRoot = sResource::get()->getRootDirectory();
    sResource::get()->setRootDirectory(mRoot.string().c_str());
    sFps::get()->mDeltaSec = 1.0f / 30.0f;
  }
  void TearDown() override {
    for (s32 slot = 0; slot < 4; ++slot)
      if (uPlayer* p = sPlayer::get()->getPlayer(slot)) {
        p->setParent(nullptr, -1);
        p->clearActions();
      }
    if (mCage) {
      sObjModel::get()->releaseUnitIds(mCage.get());
      mCage->clearActions();
    }
    mCage.reset();
    sResource::get()->setRootDirectory(mSavedRoot.c_str());
    CoopWorld::TearDown();
  }
  Cage& make() {
    mCage = std::make_unique<Cage>();
    mCage->setState(cUnit::kStateActive);
    mCage->mPos = ZeVector3(3000, 0, 0);
    sObjModel::get()->entryWorkId(mCage.get(), 0, 1);
    sObjModel::get()->getEntryOf(mCage.get())->mOwner = kHost;
    mCage->init();
    mCage->setState(cUnit::kStateActive);
    mCage->stepAction();
    return *mCage;
  }
  uPlayer* player(s32 slot, const ZeVector3& at) {
    uPlayer* p = sPlayer::get()->getPlayer(slot);
    if (!p) p = sPlayer::get()->createPlayer(&tPlainPlayer::DTI, slot);
    p->mControlKind = uPlayer::kControlPad;
    if (!p->getActionTableNum()) p->buildActionTable(p->getActionTable(), p->getActionCount());
    p->setState(cUnit::kStateActive);
    p->mLife = p->mLifeMax = 1000;
    p->mPos = at;
    p->updateLocalMatrix();
    p->updateWorldMatrix();
    return p;
  }
  // Scenario list 7 with its floor zone, entry 11: a sphere of 150 round the cage.
  cScenario* floorZone() {
    if (SCE_AH_LIST* made = sScenario::get()->mAccessList[Cage::kFloorList]) return made->getAreaHit(Cage::kFloorEntry);
    auto* list = new SCE_AH_LIST;
    for (u32 i = 0; i < Cage::kFloorEntry; ++i) list->appendEntry(nullptr);
    cScenario* zone = sScenario::get()->createTrigger(0);
    auto* sphere = new AHShapeSphere;
    sphere->mCenterPos = ZeVector3(3000, 0, 0);
    sphere->mRadius = 150.0f;
    zone->setShape(sphere);
    list->appendEntry(zone);
    sScenario::get()->mAccessList[Cage::kFloorList] = list;
    return zone;
  }
  static cActionButton* promptOf(const Cage& cage) {
    sActionButton* buttons = sActionButton::get();
    for (u32 i = 0; i < buttons->getRequestCount(); ++i)
      if (cActionButton* p = buttons->getRequest(i); p && p->mOwner.get() == &cage) return p;
    return nullptr;
  }
  // Frames of the cage until it runs action `no` (at most n).
  bool runTo(Cage& cage, s32 no, s32 n = 90) {
    for (s32 i = 0; i < n && cage.mActionNo != no; ++i) cage.moveObject();
    cage.moveObject();
    return cage.mActionNo == no;
  }
  gametest::ModelRoot mRoot;
  std::string mSavedRoot;
  std::unique_ptr<Cage> mCage;
};

TEST_F(LiftCage, APressClosesTheDoorAndTheCageRidesToTheOtherStop) {
  EXPECT_EQ(Cage::DTI.getId(), 0x0608b800u);
  player(0, ZeVector3(2000, 0, 0));
  Cage& cage = make();
  EXPECT_EQ(cage.getResourceCount(), 9u);
  EXPECT_EQ(cage.getActionCount(), 6u);
  EXPECT_TRUE(cage.mObjAdj.isAllSkip());
  cage.moveObject();
  const cActionButton* prompt = promptOf(cage);
  ASSERT_NE(prompt, nullptr);
  EXPECT_EQ(prompt->mMessage, 94) << "stop A";
  EXPECT_EQ(prompt->mKindNo, 50);
  EXPECT_EQ(cage.mSetupStep, 0) << "no push-out nodes: no collision nodes";

  Cage::onPromptPress(&cage, 0, 0, 0, 0.0f);
  ASSERT_TRUE(runTo(cage, Cage::kActCloseA, 2));
  EXPECT_EQ(promptOf(cage), nullptr);
  // The door shut at once (no motion); the ride starts a second later.
  s32 frames = 0;
  while (cage.mActionNo == Cage::kActCloseA && frames < 60) {
    cage.moveObject();
    ++frames;
  }
  EXPECT_NEAR(f32(frames), 31.0f, 2.0f);
  EXPECT_EQ(cage.mActionNo, Cage::kActLeaveAB);
  cage.moveObject();
  EXPECT_TRUE(cage.mFlags & Cage::kCarriedBit);
  ASSERT_TRUE(runTo(cage, Cage::kActWaitB));
  EXPECT_FALSE(cage.mFlags & Cage::kCarriedBit);
  ASSERT_NE(promptOf(cage), nullptr);
  EXPECT_EQ(promptOf(cage)->mMessage, 93) << "stop B";
  Cage::onPromptPress(&cage, 0, 0, 0, 0.0f);
  EXPECT_TRUE(runTo(cage, Cage::kActCloseB, 2));
}

TEST_F(LiftCage, ABlockedDoorOpensAgainAtTheSameStop) {
  uPlayer* caught = player(1, ZeVector3(3000, 0, 60));
  const struct {
    bool mStruck, mFloorBlocked;
  } cases[] = {{true, false}, {false, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.mStruck);
    player(0, ZeVector3(2000, 0, 0));
    Cage& cage = make();
    cScenario* zone = floorZone();
    cage.requestAction(Cage::kActCloseA, uPawn::kNetFlagLocal, nullptr, -1, 0);
    cage.stepAction();
    if (c.mStruck) cage.mHit.mpVictim = caught;
    if (c.mFloorBlocked) zone->setStatusBits(Cage::kFloorBlocked, true);
    EXPECT_TRUE(runTo(cage, Cage::kActWaitA, 5)) << "the door reopens";
    EXPECT_FLOAT_EQ(cage.mMotion[0].mFrame, 0.0f);
    cage.mHit.mpVictim = nullptr;
    zone->setStatusBits(Cage::kFloorBlocked, false);
    sObjModel::get()->releaseUnitIds(mCage.get());
    mCage->clearActions();
    mCage.reset();
  }
}

TEST_F(LiftCage, RidersInsideTheFloorAreCarriedAndOneWhoStepsOutIsLetGo) {
  uPlayer* inside = player(0, ZeVector3(3000, 0, 40));
  uPlayer* outside = player(1, ZeVector3(3600, 0, 0));
  Cage& cage = make();
  floorZone();
  cage.requestAction(Cage::kActLeaveAB, uPawn::kNetFlagLocal, nullptr, -1, 0);
  cage.stepAction();
  // A ride motion that has not ended yet.
  cage.mMotion[0].mMotionNo = 0;
  cage.mMotion[0].mFrameMax = 100.0f;
  cage.mMotion[0].mState = 0;
  cage.moveObject();
  EXPECT_EQ(inside->getParent(), &cage);
  EXPECT_EQ(inside->mbRideFlag, 1);
  EXPECT_EQ(outside->getParent(), nullptr);
  EXPECT_EQ(cage.mStageUpdate, Cage::kUpdateRide);
  cage.moveObject();
  EXPECT_FLOAT_EQ(inside->mPos.y, Cage::kFloorRaise) << "held on the floor";

  // Out of the zone: let go at once, his ride flag cleared.
  inside->setParent(nullptr, -1);
  inside->mPos = ZeVector3(3600, 0, 300);
  inside->setParent(&cage, -1);
  cage.moveObject();
  EXPECT_EQ(inside->getParent(), nullptr);
  EXPECT_EQ(inside->mbRideFlag, 0);

  // The second request of a wrong kind or for nobody is dropped.
  cage.onRequest(0, Cage::kActLeaveAB, 0);
  cage.onRequest(7, Cage::kActCloseA, 0);
  cage.onNetEvent(0, Cage::kActWaitB, 1);
  EXPECT_EQ(cage.mDroppedRequests, 3u);
  EXPECT_EQ(cage.mActionNo, Cage::kActLeaveAB);
}

TEST_F(LiftCage, ALaidMineRidesAlongAndOneThatIsGoneIsForgotten) {
  Cage& cage = make();
  floorZone();
  const struct {
    bool mThrown;
    bool mRides;
  } cases[] = {{true, true}, {false, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.mThrown);
    ZeDTI* record = ZeDTI::findById(uItem::kindWordOf(0x10A));
    ASSERT_NE(record, nullptr);
    std::unique_ptr<uWpMine> mine(static_cast<uWpMine*>(record->newInstance()));
    mine->setState(cUnit::kStateActive);
    mine->mbThrown = c.mThrown;
    mine->mPos = ZeVector3(3020, 0, -30);
    mine->updateLocalMatrix();
    mine->updateWorldMatrix();
    ASSERT_TRUE(sUnit::get()->addUnit(12, mine.get()));
    cage.requestAction(Cage::kActLeaveAB, uPawn::kNetFlagLocal, nullptr, -1, 0);
    cage.stepAction();
    cage.mMotion[0].mMotionNo = 0;
    cage.mMotion[0].mFrameMax = 100.0f;
    cage.mMotion[0].mState = 0;
    cage.moveObject();
    EXPECT_EQ(mine->getParent() == &cage, c.mRides);
    if (c.mRides) {
      EXPECT_TRUE(mine->mFlags & Cage::kCarriedBit);
      EXPECT_FLOAT_EQ(mine->mPos.y, Cage::kMineRaise);
      EXPECT_EQ(cage.getAttachedMineNum(), 1);
      // Gone during the ride: the cage's handle reads null and nothing is let go twice.
      sUnit::get()->removeUnit(mine.get());
      mine.reset();
      EXPECT_EQ(cage.getAttachedMineNum(), 0);
      cage.releaseAll();
      continue;
    }
    sUnit::get()->removeUnit(mine.get());
  }
}

}  // namespace
