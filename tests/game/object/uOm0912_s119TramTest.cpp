// The tram of stage 119: its rows and prompts (none outside stage 119), the
// host's decision on a press (a refused first board, bad requests dropped),
// the fall onto the roof with the ride waiting for the landing, a rider who
// jumps off mid-ride, the dock on the lift with the items left in place, and
// the jump onto the ledge. No motion files: every motion ends at once.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "core/object/ZePropertyList.h"
#include "game/flow/info/sInfoMan.h"
#include "game/flow/manager/sObjModel.h"
#include "game/flow/manager/sPlayer.h"
#include "game/flow/system/sFps.h"
#include "game/interface/sActionButton.h"
#include "game/flow/script/areahit/AreaHitShape.h"
#include "game/flow/script/scenario/cScenario.h"
#include "game/flow/script/sScenario.h"
#include "game/object/cOmEventPL_ActPre.h"
#include "game/object/uOm0912_s119Tram.h"
#include "game/object/uOmElevator.h"
#include "core/unit/sUnit.h"
#include "game/pawn/item/uItem.h"
#include "game/pawn/player/uPlayer.h"
#include "game/pawn/weapon/uWpMine.h"
#include "resource/sResource.h"
#include "tests/game/flow/area/aGameCoopTestSupport.h"
#include "tests/game/flow/manager/ModelRootTestSupport.h"
#include "tests/game/pawn/player/PlainPlayerTestSupport.h"

namespace {

using Tram = uOm0912_s119Tram;

// Holds the one tram under test and drives it by hand. make() builds and enters it, player() fills
// a slot, frame() steps both, and TearDown() takes the links apart before anything is destroyed.
class OmTram : public cooptest::CoopWorld {
protected:
  void SetUp() override {
    CoopWorld::SetUp();
    // The root directory belongs to a singleton that outlives the test, so the old value is kept
    // here and put back in TearDown().
    mSavedRoot = sResource::get()->getRootDirectory();
    sResource::get()->setRootDirectory(mRoot.string().c_str());
    // A fixed step turns frame counts into times: 30 frames are one second, so frames(100) is
    // about 3.3 seconds of tram time.
    sFps::get()->mDeltaSec = 1.0f / 30.0f;
    // The stage has to be written before make(), because the tram decides on its prompts while it
    // is being set up.
    sInfoMan::get()->getLiveGameInfo().mProgress.mStage = Tram::kStage;
  }
  void TearDown() override {
    // A player may still hang on the tram or run one of its event actions, so both ties are cut
    // while the tram is alive. Empty slots are skipped.
    for (s32 slot = 0; slot < 4; ++slot)
      if (uPlayer* p = sPlayer::get()->getPlayer(slot)) {
        p->setParent(nullptr, -1);
        p->clearActions();
      }
    if (mTram) {
      // make() entered the tram in the model manager by hand, so its ids are given back by hand
      // before the object is destroyed. A test that made no tram skips this.
      sObjModel::get()->releaseUnitIds(mTram.get());
      mTram->clearActions();
    }
    mTram.reset();
    sResource::get()->setRootDirectory(mSavedRoot.c_str());
    CoopWorld::TearDown();
  }
  // The order matters: the entry must exist before getEntryOf() is dereferenced, and the host is
  // named as its owner before init() runs. One action step follows, so that a test finds the first
  // wait already running when this returns.
  Tram& make() {
    mTram = std::make_unique<Tram>();
    mTram->setState(cUnit::kStateActive);
    sObjModel::get()->entryWorkId(mTram.get(), 0, 1);
    sObjModel::get()->getEntryOf(mTram.get())->mOwner = kHost;
    mTram->init();
    mTram->setState(cUnit::kStateActive);
    mTram->stepAction();
    return *mTram;
  }
  // Returns the slot's player, creating it on the first call. Calling it again for the same slot
  // reuses the player but resets life, state and position.
  uPlayer* player(s32 slot) {
    uPlayer* p = sPlayer::get()->getPlayer(slot);
    if (!p) p = sPlayer::get()->createPlayer(&tPlainPlayer::DTI, slot);
    p->mControlKind = uPlayer::kControlPad;
    // An empty table means a freshly created player; one that already has its actions is not built
    // again.
    if (!p->getActionTableNum()) p->buildActionTable(p->getActionTable(), p->getActionCount());
    p->setState(cUnit::kStateActive);
    p->mLife = p->mLifeMax = 1000;
    // Slots stand 40 apart along x, so slot 0 is at 11900 and slot 1 at 11940.
    p->mPos = ZeVector3(11900.0f + 40.0f * f32(slot), 300, -8000);
    return p;
  }
  // One game frame in miniature: players step first, so the tram sees in the same frame what their
  // actions have just done, such as a landing. Nothing else is stepped, so a lift or a mine stays
  // as the test left it.
  void frame() {
    for (s32 slot = 0; slot < 4; ++slot)
      if (uPlayer* p = sPlayer::get()->getPlayer(slot)) p->stepAction();
    if (mTram) mTram->moveObject();
  }
  void frames(s32 n) {
    for (s32 i = 0; i < n; ++i) frame();
  }
  // Counts the requests owned by this tram. The list can hold null entries and other objects'
  // prompts, and both are passed over.
  static s32 promptCount(const Tram& tram) {
    sActionButton* buttons = sActionButton::get();
    s32 n = 0;
    for (u32 i = 0; i < buttons->getRequestCount(); ++i)
      if (cActionButton* p = buttons->getRequest(i); p && p->mOwner.get() == &tram) ++n;
    return n;
  }

  gametest::ModelRoot mRoot;
  std::string mSavedRoot;
  // The fixture owns the tram, and the model manager holds just an entry for it. Calling make()
  // twice therefore needs the first tram released in between.
  std::unique_ptr<Tram> mTram;
};

TEST_F(OmTram, RowsPropertyAndPromptsOnlyInItsStage) {
  EXPECT_EQ(Tram::DTI.getId(), 0x06091200u);
  Tram& tram = make();
  EXPECT_EQ(tram.getResourceCount(), 7u);
  EXPECT_STREQ(tram.getResourceTable()[0].mpPath, "pawn\\om\\om0912\\model\\om0912");
  // The seventh row has no path, although it counts towards the 7 above.
  EXPECT_EQ(tram.getResourceTable()[6].mpPath, nullptr);
  EXPECT_EQ(tram.getActionCount(), 5u);
  EXPECT_EQ(tram.getActionTable()[2].mpClass, &Tram::cActBase::DTI);
  EXPECT_EQ(tram.mHitSetGroup[0], 31u);
  ZePropertyList list;
  tram.registerProperties(&list);
  ASSERT_NE(list.findByName("mTramSpeed"), nullptr);
  ASSERT_NE(list.getLast(), nullptr);
  EXPECT_STREQ(list.getLast()->mpName, "mTramSpeed") << "before the object's own";
  EXPECT_FLOAT_EQ(tram.mTramSpeed, 0.5f);
  EXPECT_EQ(tram.mActionNo, Tram::kActWaitFirst);
  EXPECT_EQ(promptCount(tram), 1) << "the first board prompt";
  const cActionButton* prompt = tram.mButton[Tram::kButtonFirst].get();
  ASSERT_NE(prompt, nullptr);
  EXPECT_EQ(prompt->mKindNo, 33);
  EXPECT_EQ(prompt->mPlayer, 4);
  EXPECT_EQ(prompt->mCheckCode, 257);
  EXPECT_EQ(prompt->mMessage, 9);

  // The first tram leaves the manager before it is destroyed, since the next make() enters its own
  // under the same numbers. The references tram and prompt must not be used after this.
  sObjModel::get()->releaseUnitIds(mTram.get());
  mTram->clearActions();
  mTram.reset();
  sInfoMan::get()->getLiveGameInfo().mProgress.mStage = 118;
  Tram& elsewhere = make();
  EXPECT_EQ(promptCount(elsewhere), 0) << "scenery outside stage 119";
}

TEST_F(OmTram, ARefusedOrBadRequestChangesNothingAndIsCounted) {
  uPlayer* p0 = player(0);
  player(1);
  Tram& tram = make();
  // Another member holds the tram: the first board is refused.
  ASSERT_TRUE(tram.tryReserveShared(1));
  // The press callback is called directly with player 0, while the reservation above belongs to
  // player 1.
  Tram::onPressFirst(&tram, 0, 0, 0, 0.0f);
  EXPECT_EQ(tram.mActionNo, Tram::kActWaitFirst);
  EXPECT_EQ(p0->mActionNo, 0) << "sent back to its free action";
  EXPECT_EQ(tram.mbRide, 0);
  const struct {
    s32 mPlayer, mKind;
  } bad[] = {{-1, 0}, {4, 0}, {3, 0}, {0, 3}, {0, -1}};
  for (const auto& c : bad) tram.onRequest(c.mPlayer, c.mKind, 0);
  tram.onNetEvent(7, 0, 0);
  // Five bad requests and one net event with slot 7 make 6. The refused press above is not among
  // them: it was a valid request that lost.
  EXPECT_EQ(tram.mDroppedRequests, 6u);
  EXPECT_EQ(tram.mActionNo, Tram::kActWaitFirst);
}

TEST_F(OmTram, TheRideWaitsForTheLandingAndCarriesTheRiderToTheLift) {
  uPlayer* p0 = player(0);
  Tram& tram = make();
  auto* lift = static_cast<uOm08b1*>(sObjModel::get()->create(&uOm08b1::DTI, sObjModel::kMoveLine, true, 1));
  ASSERT_NE(lift, nullptr);
  // findLift() goes by this set number, so it is written before the lookup is checked.
  lift->mSetNo = Tram::kElevatorSetNo;
  lift->setState(cUnit::kStateActive);
  lift->mPos = ZeVector3(15033.602f, -500.0f, -9784.895f);
  // frame() does not step the lift, so its matrices are made here. Docking makes the tram a child
  // of the lift, and the tram's world position is then worked out through them.
  lift->updateLocalMatrix();
  lift->updateWorldMatrix();
  ASSERT_EQ(tram.findLift(), lift);

  Tram::onPressFirst(&tram, 0, 0, 0, 0.0f);
  frame();
  EXPECT_EQ(tram.mActionNo, Tram::kActGoFirst);
  EXPECT_EQ(tram.mRider, 0);
  EXPECT_EQ(tram.mbRide, 1);
  ASSERT_TRUE(p0->isEventActionOf(&Tram::cActPlFall::DTI));
  EXPECT_EQ(tram.mRideStep, Tram::kStepWait) << "pressed, not landed";
  EXPECT_EQ(lift->mbRideFlag, 0);
  // Six frames are enough for the whole fall, because its motions end at once. The landing then
  // sets mbLanded, which is what lets the ride leave kStepWait.
  frames(6);
  EXPECT_NEAR(p0->mPos.x, Tram::kFallPos.x, 1e-2f);
  // The angle is in radians; 1.9634955 is 112.5 degrees.
  EXPECT_NEAR(p0->getAngle().y, 1.9634955f, 1e-4f);
  EXPECT_FLOAT_EQ(p0->mPos.y, -222.58f) << "the first passenger's landing";
  EXPECT_EQ(tram.mbLanded, 1);
  // At least kStepCarry, not exactly: with no ride motion to wait for, the tram may already be
  // further on.
  EXPECT_GE(tram.mRideStep, Tram::kStepCarry);
  EXPECT_EQ(lift->mbRideFlag, 1);
  frames(3);
  EXPECT_EQ(p0->mActionNo, 0) << "the fall hands the player back";

  // Three seconds after the board the second prompt shows.
  frames(100);
  EXPECT_EQ(tram.mActionNo, Tram::kActWaitSecond);
  EXPECT_NE(tram.mButton[Tram::kButtonSecond].get(), nullptr);
  // No ride motion: it ends at once, docks on the lift and offers the jump.
  EXPECT_EQ(tram.mRideStep, Tram::kStepDone);
  EXPECT_EQ(tram.mbArrived, 1);
  EXPECT_TRUE(tram.getOmFlag());
  EXPECT_EQ(tram.getParent(), lift);
  EXPECT_EQ(lift->mbRideFlag, 0);
  // As a child of the lift the tram now has a local position, so its matrices are rebuilt and the
  // end point is compared in world space.
  tram.updateLocalMatrix();
  tram.updateWorldMatrix();
  EXPECT_NEAR(tram.mWorldMat.m[3].x, Tram::kEndPos.x, 1e-2f);
  EXPECT_NEAR(tram.mWorldMat.m[3].y, Tram::kEndPos.y, 1e-2f);
  EXPECT_EQ(p0->getParent(), nullptr) << "let go at the dock";
  ASSERT_NE(tram.mButton[Tram::kButtonJump].get(), nullptr);

  Tram::onPressJump(&tram, 0, 0, 0, 0.0f);
  frame();
  ASSERT_TRUE(p0->isEventActionOf(&Tram::cActPlJump::DTI));
  frames(8);
  EXPECT_EQ(p0->mActionNo, 0);
  EXPECT_TRUE(p0->mPos == Tram::ledgeOf(0)) << "on the ledge";
  // The lift is not the fixture's to destroy, so the tram lets go of it before TearDown() deletes
  // the tram.
  mTram->setParent(nullptr, -1);
}

TEST_F(OmTram, TheSecondPassengerLandsLowerAndAJumpingRiderIsLetGo) {
  uPlayer* p0 = player(0);
  uPlayer* p1 = player(1);
  Tram& tram = make();
  // A ride motion that never ends here: the rider stays carried.
  tram.mbRide = 1;
  tram.mRider = 0;
  tram.mbLanded = 1;
  tram.mRideStep = Tram::kStepCarry;
  tram.mMotion[0].mMotionNo = 0;
  tram.mMotion[0].mFrameMax = 100.0f;
  tram.mMotion[0].mState = 0;
  frame();
  EXPECT_EQ(p0->getParent(), &tram);
  // The position is relative to the tram, now that the tram is the parent.
  EXPECT_TRUE(p0->mPos == ZeVector3(0, Tram::kRiderHeight, 0)) << "held above the seat";

  tram.requestAction(Tram::kActGoSecond, uPawn::kNetFlagLocal, p1, -1, 0);
  frame();
  ASSERT_TRUE(p1->isEventActionOf(&Tram::cActPlFall::DTI));
  EXPECT_EQ(tram.mRider, 0) << "the ride is not restarted";
  frames(6);
  // The first passenger lands at -222.58, so the second ends 69.21 lower.
  EXPECT_FLOAT_EQ(p1->mPos.y, -291.79f);

  // Writing the action number is enough to pass for a jump: the tram looks at the number its rider
  // is in, and this one lies inside the jump range.
  p0->mActionNo = Tram::kJumpActFirst + 2;
  frame();
  EXPECT_EQ(p0->getParent(), nullptr);
  EXPECT_EQ(tram.mRideStep, Tram::kStepAlone) << "the ride goes on";
  EXPECT_EQ(tram.mbRide, 1);
}

TEST_F(OmTram, AMineLaidOnTheRoofIsLeftWhereItLiesAtTheDock) {
  Tram& tram = make();
  tram.mPos = Tram::kEndPos;
  tram.updateLocalMatrix();
  tram.updateWorldMatrix();
  ZeDTI* record = ZeDTI::findById(uItem::kindWordOf(0x10A));
  ASSERT_NE(record, nullptr);
  std::unique_ptr<uWpMine> mine(static_cast<uWpMine*>(record->newInstance()));
  mine->setState(cUnit::kStateActive);
  mine->setParent(&tram, -1);
  // The parent is set first, so this is an offset from the tram and not a place in the world.
  mine->mPos = ZeVector3(20, 64, -10);
  ASSERT_TRUE(sUnit::get()->addUnit(12, mine.get()));
  mine->updateLocalMatrix();
  mine->updateWorldMatrix();
  // The world position is noted while the mine is still a child. Letting go must turn the local
  // offset into this same place, or the mine would jump to (20, 64, -10).
  const ZeVector3 lying(mine->mWorldMat.m[3].x, mine->mWorldMat.m[3].y, mine->mWorldMat.m[3].z);
  tram.mbRide = 1;
  tram.mRideStep = Tram::kStepDock;
  frame();
  EXPECT_EQ(mine->getParent(), nullptr);
  mine->updateLocalMatrix();
  mine->updateWorldMatrix();
  EXPECT_NEAR(mine->mWorldMat.m[3].x, lying.x, 1e-2f);
  EXPECT_NEAR(mine->mWorldMat.m[3].y, lying.y, 1e-2f);
  EXPECT_NEAR(mine->mWorldMat.m[3].z, lying.z, 1e-2f);
  // The unique_ptr owns the mine, so it leaves the unit list before the pointer destroys it.
  sUnit::get()->removeUnit(mine.get());
}

TEST_F(OmTram, APlayerWhoFellBelowTheTrackInsideTheZoneGoesBackToHisLedge) {
  // Scenario list 0, entry 0: the track's zone, a sphere round (14000, -320, -9000).
  auto* list = new SCE_AH_LIST;
  cScenario* zone = sScenario::get()->createTrigger(0);
  auto* sphere = new AHShapeSphere;
  sphere->mCenterPos = ZeVector3(14000, -320, -9000);
  sphere->mRadius = 400.0f;
  zone->setShape(sphere);
  list->appendEntry(zone);
  sScenario::get()->mAccessList[0] = list;
  uPlayer* p1 = player(1);
  make();
  const struct {
    f32 mHeight;
    bool mBack;
  } cases[] = {{-320.0f, true}, {-318.0f, false}, {-600.0f, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.mHeight);
    const ZeVector3 at(14000, c.mHeight, -9000);
    p1->mPos = at;
    p1->updateLocalMatrix();
    p1->updateWorldMatrix();
    frame();
    EXPECT_TRUE(p1->mPos == (c.mBack ? Tram::ledgeOf(1) : at));
  }
  // Outside the zone nobody is moved, however low.
  const ZeVector3 away(9000, -900, -9000);
  p1->mPos = away;
  frame();
  EXPECT_TRUE(p1->mPos == away);
}

}  // namespace
