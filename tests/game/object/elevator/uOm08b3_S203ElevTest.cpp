// The stage elevators of the S2xx stages: the cage with its own ride prompt
// word and camera, and the stage-203 lift from its closed gate (game flag
// 10) through the shared ride prompt (held by the lock byte) to the rise
// with the players at their spots, and a load straight into its top pose.
// No motion files: every motion ends at once.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "game/flow/info/sInfoMan.h"
#include "game/flow/manager/sObjModel.h"
#include "game/flow/manager/sPlayer.h"
#include "game/flow/system/cNoxMainState.h"
#include "game/flow/system/sFps.h"
#include "game/interface/sActionButton.h"
#include "game/object/elevator/uOm0892_Elev.h"
#include "game/object/elevator/uOm08b3_S203Elev.h"
#include "game/pawn/player/uPlayer.h"
#include "resource/sResource.h"
#include "tests/game/flow/area/aGameCoopTestSupport.h"
#include "tests/game/flow/manager/ModelRootTestSupport.h"
#include "tests/game/pawn/player/PlainPlayerTestSupport.h"

namespace {

using S203 = uOm08b3_S203Elev;

// Fixture for the S2xx lifts. It owns every lift a test makes and drives them and the players by
// hand through frames(). The singletons it changes (resource root, stage number, game flag, status
// bits) outlive a test, so TearDown undoes what would leak into the next one.
class S2xxElevator : public cooptest::CoopWorld {
protected:
  void SetUp() override {
    CoopWorld::SetUp();
    // The old root is saved before the switch to the test's own folder, and TearDown puts it back.
    mSavedRoot = sResource::get()->getRootDirectory();
    sResource::get()->setRootDirectory(mRoot.string().c_str());
    sFps::get()->mDeltaSec = 1.0f / 30.0f;
    sInfoMan::get()->getLiveGameInfo().mProgress.mStage = 203;
  }
  void TearDown() override {
    // Players go first: a rider may still have a lift as parent and run one of its wait actions,
    // and both must be cut before the lifts are deleted below.
    for (s32 slot = 0; slot < 4; ++slot)
      if (uPlayer* p = sPlayer::get()->getPlayer(slot)) {
        p->setParent(nullptr, -1);
        p->clearActions();
      }
    // Unit ids are released while the lifts still exist; mLifts.clear() then deletes them.
    for (auto& lift : mLifts) {
      sObjModel::get()->releaseUnitIds(lift.get());
      lift->clearActions();
    }
    mLifts.clear();
    cNoxMainState::get()->clearGameFlag(S203::kOpenFlag);
    cNoxMainState::get()->mStatusFlag = 0;
    sResource::get()->setRootDirectory(mSavedRoot.c_str());
    CoopWorld::TearDown();
  }
  // Builds a lift of class T, owned by mLifts, and takes it through its first step, so a test's
  // own frame counts start after one step has been made.
  template <class T> T& make() {
    auto* lift = new T;
    mLifts.emplace_back(lift);
    lift->setState(cUnit::kStateActive);
    lift->mPos = ZeVector3(4570, 300, -450);
    // Set before init(), so a camera type read later is either this one or one the lift wrote from
    // init() on.
    lift->mRideCamera.mType = uOmElevator::kCamNone;
    // The entry has to exist before its owner can be set on the next line.
    sObjModel::get()->entryWorkId(lift, 0, 1);
    sObjModel::get()->getEntryOf(lift)->mOwner = kHost;
    lift->init();
    // Set again after init(), so the first step runs on an active lift whatever state init() left.
    lift->setState(cUnit::kStateActive);
    lift->stepAction();
    return *lift;
  }
  // Returns the player of a slot, made on first use and reset to full life on every call. Other
  // slots stay empty, so a test can leave gaps between players.
  uPlayer* player(s32 slot) {
    uPlayer* p = sPlayer::get()->getPlayer(slot);
    if (!p) p = sPlayer::get()->createPlayer(&tPlainPlayer::DTI, slot);
    p->mControlKind = uPlayer::kControlPad;
    if (!p->getActionTableNum()) p->buildActionTable(p->getActionTable(), p->getActionCount());
    p->setState(cUnit::kStateActive);
    p->mLife = p->mLifeMax = 1000;
    // Slots stand 40 apart along x at the lift's height: slot 0 at 4500, slot 2 at 4580, with the
    // lift at 4570.
    p->mPos = ZeVector3(4500.0f + 40.0f * f32(slot), 300, -450);
    return p;
  }
  // Each pass steps the players first and the lifts after them, so a lift sees the players as they
  // are after that frame's step.
  void frames(s32 n) {
    for (s32 i = 0; i < n; ++i) {
      for (s32 slot = 0; slot < 4; ++slot)
        if (uPlayer* p = sPlayer::get()->getPlayer(slot)) p->stepAction();
      for (auto& lift : mLifts) lift->stepActionHook();
    }
  }
  // World position of a player whether parented or not: the local matrix is rebuilt first because
  // the world matrix is made from it, and its last row holds the translation.
  static ZeVector3 worldOf(uPlayer& p) {
    p.updateLocalMatrix();
    p.updateWorldMatrix();
    return ZeVector3(p.mWorldMat.m[3].x, p.mWorldMat.m[3].y, p.mWorldMat.m[3].z);
  }

  gametest::ModelRoot mRoot;
  std::string mSavedRoot;
  std::vector<std::unique_ptr<uOmElevator>> mLifts;
};

TEST_F(S2xxElevator, RecordsRowsAndTheCageWithItsOwnPromptAndCamera) {
  const struct {
    const ZeDTI* mRecord;
    u32 mId, mRows;
    const char* mModel;
  } cases[] = {{&uOm0892_Elev::DTI, 0x0608b083u, 6, "pawn\\om\\om0892\\model\\om0892"},
               {&S203::DTI, 0x0608b080u, 9, "pawn\\om\\om08b3\\model\\om08B3"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.mRecord->getName());
    EXPECT_EQ(c.mRecord->getId(), c.mId);
    EXPECT_EQ(c.mRecord->getParent(), &uOmElevator::DTI);
    // newInstance() needs a record that is not const, hence the cast. The pointer deletes the
    // instance at the end of each pass.
    std::unique_ptr<uOmElevator> lift(static_cast<uOmElevator*>(const_cast<ZeDTI*>(c.mRecord)->newInstance()));
    // Stops the test on a wrong count, since the next check reads row 0.
    ASSERT_EQ(lift->getResourceCount(), c.mRows);
    EXPECT_STREQ(lift->getResourceTable()[0].mpPath, c.mModel);
  }
  EXPECT_EQ(S203().mCollMask, 60u);
  EXPECT_EQ(S203().getActionCount(), 5u);
  EXPECT_EQ(uOm0892_Elev().getActionCount(), 8u) << "the generic table";

  uOm0892_Elev& cage = make<uOm0892_Elev>();
  frames(1);
  EXPECT_EQ(cage.mActionNo, uOmElevator::kActOpenWait);
  EXPECT_EQ(cage.getBoardButton(), 143);
  EXPECT_EQ(cage.mRideCamera.mType, 1);
  EXPECT_EQ(cage.mRideCamera.mNo, 18);
  EXPECT_TRUE(cage.mRideCamera.mPos == ZeVector3(0, 0, 0));
  EXPECT_FLOAT_EQ(cage.mRideCamera.mFov, 45.0f);
}

TEST_F(S2xxElevator, TheS203LiftOpensOnItsFlagAndItsPromptFollowsTheLockByte) {
  S203& lift = make<S203>();
  // Five frames with the flag unset must leave the lift waiting and its motion at speed 0.
  frames(5);
  EXPECT_EQ(lift.mActionNo, S203::kActWaitOpen) << "closed until flag 10";
  EXPECT_FLOAT_EQ(lift.mMotion[0].mSpeed, 0.0f);
  EXPECT_FALSE(lift.isBoardingOpen());
  cNoxMainState::get()->setGameFlag(S203::kOpenFlag);
  frames(4);
  ASSERT_EQ(lift.mActionNo, S203::kActWaitRise);
  EXPECT_TRUE(lift.isBoardingOpen());
  sActionButton* buttons = sActionButton::get();
  cActionButton* prompt = nullptr;
  // Buttons of other owners are passed over; if several belong to the lift, the last one wins.
  for (u32 i = 0; i < buttons->getRequestCount(); ++i)
    if (cActionButton* p = buttons->getRequest(i); p && p->mOwner.get() == &lift) prompt = p;
  ASSERT_NE(prompt, nullptr);
  EXPECT_EQ(prompt->mPlayer, 4) << "shared by every player";
  EXPECT_EQ(prompt->mMessage, 93);
  EXPECT_EQ(prompt->mKindNo, 33);
  EXPECT_EQ(prompt->mEnable, 1);
  // The same prompt object is read before, during and after the lock, so the lift changes it in
  // place and does not withdraw it.
  lift.mbStopped = 1;
  frames(1);
  EXPECT_EQ(prompt->mEnable, 0);
  EXPECT_EQ(prompt->mArmed, 0) << "listed, not pressable";
  lift.mbStopped = 0;
  frames(1);
  EXPECT_EQ(prompt->mArmed, 1);
}

TEST_F(S2xxElevator, APressRaisesThePlayersAtTheirSpotsAndALoadShowsTheTop) {
  uPlayer* p0 = player(0);
  uPlayer* p2 = player(2);
  S203& lift = make<S203>();
  // Goes straight to the wait for a press, so flag 10 is not needed here.
  lift.requestAction(S203::kActWaitRise, uPawn::kNetFlagLocal, nullptr, -1, 0);
  frames(1);
  // A press by player 2 alone takes the whole lift, slot 1 missing.
  uOmElevator::onPressBoard(&lift, 2, 0, 0, 0.0f);
  frames(1);
  EXPECT_EQ(lift.mActionNo, S203::kActRise);
  EXPECT_TRUE(p0->isEventActionOf(&uOmElevator::cActPlWait::DTI)) << "held";
  EXPECT_EQ(sPlayer::get()->getPlayer(1), nullptr);
  // 0.5061455 radians is 29 degrees: player 2 is already turned one frame after the press.
  EXPECT_NEAR(p2->getAngleY(), 0.5061455f, 1e-5f);
  frames(8);
  EXPECT_EQ(lift.mActionNo, S203::kActRiseEnd);
  frames(2);
  const struct {
    uPlayer* mPlayer;
    s32 mSlot;
  } riders[] = {{p0, 0}, {p2, 2}};
  for (const auto& r : riders) {
    SCOPED_TRACE(r.mSlot);
    // Players started at y 300 and must end at 600, each at the spot of his own slot number; the
    // gap at slot 1 does not move player 2 up.
    const ZeVector3 at = worldOf(*r.mPlayer), spot = S203::spotOf(r.mSlot, 600.0f);
    EXPECT_NEAR(at.x, spot.x, 1e-2f);
    EXPECT_NEAR(at.y, 600.0f, 1e-2f);
    EXPECT_NEAR(at.z, spot.z, 1e-2f);
    EXPECT_EQ(r.mPlayer->getParent(), nullptr) << "let go at the top";
  }

  // A load into action 4 puts the cage at the top pose at once.
  S203& loaded = make<S203>();
  // The first lift is still in mLifts and steps along with this one. One frame has to be enough
  // here, with no rise before it.
  loaded.requestAction(S203::kActRiseEnd, uPawn::kNetFlagLocal, nullptr, -1, 0);
  frames(1);
  EXPECT_EQ(loaded.mActionNo, S203::kActRiseEnd);
  EXPECT_EQ(loaded.mMotion[0].mMotionNo, 3);
}

}  // namespace
