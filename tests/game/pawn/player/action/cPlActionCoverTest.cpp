// The cover actions on the player rig: the step-out table and the saved
// aim's yaw window, the crouch approach (knife put away, no motion before
// arrival, the window from frame 12), standing up in front of the object
// only while facing it, the wall motions by kind and hand, stick_off asked
// again, the wall wait's hidden nodes and partner window, the mirrored
// step-out and its end, and knife_direct ending with the knife.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "game/flow/info/sInfoMan.h"
#include "game/flow/manager/sPlayer.h"
#include "game/flow/param/sParameter.h"
#include "game/flow/system/sFps.h"
#include "game/object/uOmCrouch.h"
#include "game/object/uOmWallStick.h"
#include "game/pawn/player/action/cPlActionCover.h"
#include "game/pawn/sub/cSub.h"
#include "game/view/pad/sNoxPad.h"
#include "tests/game/pawn/player/PlayerTestRig.h"

namespace cPlActionCoverTest {

using namespace plcover;

// One step is a thirtieth of a second, so an approach lasting 0.1 s takes about three steps, and
// the five-step loops in the wall tests cover 0.167 s.
constexpr f32 kDt = 1.0f / 30.0f;
constexpr f32 kDeg = 0.017453292f;

// The rig's player, keeping every layer-0 motion it is asked to play.
class tCoverPlayer : public playerrig::tPlayer {
  ZE_DTI_DECLARE(tCoverPlayer)
public:
  struct Play {
    u32 mNo;
    f32 mFrame, mSpeed;
    u32 mAttr;
  };
  // The request is noted before it is forwarded, so mPlays keeps the order of the requests
  // whatever the base returns. Forwarding keeps the real motion state running, which the actions
  // read back.
  bool playLayerMotion(s32 layer, u32 no, f32 blend, f32 frame, f32 speed, u32 attr) override {
    if (layer == 0) mPlays.push_back({no, frame, speed, attr});
    return uPlayer::playLayerMotion(layer, no, blend, frame, speed, attr);
  }
  std::vector<Play> mPlays;
};
ZE_DTI_DEFINE(tCoverPlayer, playerrig::tPlayer, 0, 0x010000c1u)

ZeVector3 turned(const ZeVector3& origin, f32 yaw, const ZeVector3& offset) {
  // Rotation about y alone: the height is added unturned, and a local +z offset points along (sin
  // yaw, cos yaw). With yaw 0.5 and offset {0, 0, 50}, the point (100, 5, -40) becomes about
  // (123.97, 5, 3.88).
  const f32 c = std::cos(yaw), s = std::sin(yaw);
  return {origin.x + offset.x * c + offset.z * s, origin.y + offset.y, origin.z - offset.x * s + offset.z * c};
}

// Each axis is checked with a non-fatal expectation, so one wrong place reports all its axes and
// the rest of the case still runs.
void expectNear(const ZeVector3& a, const ZeVector3& b, const char* what) {
  EXPECT_NEAR(a.x, b.x, 0.01f) << what;
  EXPECT_NEAR(a.y, b.y, 0.01f) << what;
  EXPECT_NEAR(a.z, b.z, 0.01f) << what;
}

class PlayerCover : public ::testing::Test {
protected:
  void SetUp() override {
    // sFps is shared between tests, so the step length is set again here instead of being taken
    // from whichever test ran before.
    sFps::get()->mDeltaSec = kDt;
    mPlayer = mWorld.create<tCoverPlayer>(0, uPlayer::kControlPad);
    ASSERT_NE(mPlayer, nullptr);
  }
  // Writes the action target directly, with the kind in mWord: the crouch tests pass 0 and the
  // wall tests pass 1 or 2 for the two sides. It has to precede run(), because an action's start
  // works from this target.
  void target(s32 kind, const ZeVector3& pos = kPoint, f32 yaw = kYaw) {
    mPlayer->mActionTarget.mPos = pos;
    mPlayer->mActionTarget.mYaw = yaw;
    mPlayer->mActionTarget.mWord = kind;
  }
  // The request takes effect in the stepAction that follows, which also ends the action before it.
  // That is why run(0) serves as the way to trigger an end. A failed ASSERT here leaves just this
  // helper, not the calling test.
  void run(s32 no, cUnit* partner = nullptr) {
    ASSERT_TRUE(mPlayer->requestAction(no, uPawn::kNetFlagLocal, partner));
    mPlayer->stepAction();
  }
  // One frame at layer-0 frame f, the end flag as given.
  void frame(f32 f, bool end = false) {
    // The clock and the pass-end bit are both written before the step. The bit is cleared
    // explicitly when end is false, or an end reported in one frame would still be seen by the
    // next.
    playerrig::setMotionClock(*mPlayer, f, 60.0f, end);
    u16& state = mPlayer->mMotion[0].mState;
    state = end ? u16(state | uModel::Motion::kStatePassEnd) : u16(state & ~uModel::Motion::kStatePassEnd);
    mPlayer->stepAction();
  }
  // The tests that pass equip 1 rely on the item counting as held without a setEquip call, while
  // equip 0 leaves it merely carried.
  cItem* put(u32 id, u32 slot, u32 equip) {
    cItem* e = mPlayer->mItemManager.takeEntry(cItemManager::kTakeFirstFree);
    e->Id = id;
    e->SlotNo = slot;
    e->Num = 5;
    e->EquipType = equip;
    e->Alive = true;
    return e;
  }
  // Gives the slot number of the held item, not its id: the tests below keep the knife in slot 9
  // and the other weapon in slot 2.
  u32 equipped() { return mPlayer->mItemManager.getSlotNo(cItemManager::kSelectEquip1); }
  f32 yaw() const { return mPlayer->getAngle().y; }

  // The point is off both axes and the yaw is no multiple of a right angle, so a missing rotation
  // or a swapped sign moves the result well beyond the 0.01 tolerance.
  static constexpr ZeVector3 kPoint{100.0f, 0.0f, -40.0f};
  static constexpr f32 kYaw = 0.5f;
  playerrig::PlayerWorld mWorld;
  tCoverPlayer* mPlayer = nullptr;
};

TEST(CoverTable, StepOutOffsetsAndTheSavedAimYawWindow) {
  const ZeVector3 o1{38, 0, 52}, o2{-83, 0, 52};
  struct Step {
    u32 mSex;
    s32 mKind;
    bool mbMirrored;
    f32 mX;
  };
  // Sex 1 takes the negated x of the other kind for sex 0: kind 1 gives 83 where sex 0 with kind 2
  // gives -83, and mirrored 39 against -39. Mirroring shifts x by 39 from o1 and by 44 from o2.
  // Kind 0 falls in with kind 2, as the last row shows.
  const Step steps[] = {{0, 1, false, 38},  {0, 1, true, 77}, {0, 2, false, -83}, {0, 2, true, -39},
                        {1, 1, false, 83},  {1, 1, true, 39}, {1, 2, false, -38}, {1, 2, true, -77},
                        {0, 0, false, -83}};
  for (const Step& s : steps) {
    const ZeVector3 o = stepOutOffset(s.mSex, s.mKind, s.mbMirrored, o1, o2);
    EXPECT_FLOAT_EQ(o.x, s.mX) << s.mSex << " " << s.mKind << " " << s.mbMirrored;
    EXPECT_FLOAT_EQ(o.z, 52.0f);
  }
  struct Yaw {
    f32 mIn, mMin, mMax, mOut;
  };
  // Values are in degrees. The two windows are mirror images, -70 to 25 and -25 to 70, and a yaw
  // outside moves to the nearer limit: 40 becomes 25 in the first window, while 10 stays.
  const Yaw yaws[] = {{40, -70, 25, 25}, {-90, -70, 25, -70}, {10, -70, 25, 10},
                      {100, -25, 70, 70}, {-10, -25, 70, -10}, {-40, -25, 70, -25}};
  for (const Yaw& y : yaws) EXPECT_FLOAT_EQ(clampCoverYaw(y.mIn, y.mMin, y.mMax), y.mOut) << y.mIn;
}

TEST_F(PlayerCover, CrouchSpotPutsTheKnifeAwayAndApproachesBeforeItsMotion) {
  // The knife is in hand while slot 2 is remembered, so finding slot 2 held after the first step
  // shows that the start changed back to the remembered slot.
  put(0x101, 9, 0);
  put(0x103, 2, 1);
  mPlayer->mItemManager.setEquip(9);
  mPlayer->mRememberedSlot = 2;
  mPlayer->mPos = {0, 5, 0};
  auto* spot = new uOmCrouch;
  ASSERT_TRUE(sUnit::get()->addUnit(10, spot));
  spot->mPos = kPoint;
  spot->setAngle({0, kYaw, 0});
  // The request links both sides at once: the player knows the spot and the spot knows its user
  // before the action has taken its first step.
  ASSERT_TRUE(spot->requestCoverAction(mPlayer));
  EXPECT_EQ(mPlayer->getCoverObj(), spot);
  EXPECT_EQ(spot->mpUser.get(), mPlayer);
  mPlayer->stepAction();
  EXPECT_EQ(equipped(), 2u);
  EXPECT_TRUE(mPlayer->mState & kStateCrouch);
  expectNear(mPlayer->mCoverPos, kPoint, "cover copy");
  // 0.1 s at 30 frames: nothing plays while the controller still moves
  // (steps counts the controller's steps, the start's move the first).
  s32 steps = 1;
  // The limit of 10 keeps an approach that does not finish from looping forever; the size check
  // after the loop then fails instead.
  for (; steps < 10 && mPlayer->mPlays.empty(); ++steps) frame(0.0f);
  EXPECT_GE(steps, 3);
  ASSERT_EQ(mPlayer->mPlays.size(), 1u);
  EXPECT_EQ(mPlayer->mPlays[0].mNo, kCrouchOn);
  // At the point's 50 in front, at the player's own height, facing the spot.
  expectNear(mPlayer->mPos, turned({kPoint.x, 5, kPoint.z}, kYaw, {0, 0, 50}), "approach");
  // The difference is taken through angleDiff because 0.5 plus pi is about 3.64, beyond pi, and
  // the same direction may be stored as about -2.64.
  EXPECT_NEAR(cSub::angleDiff(yaw(), kYaw + cSub::kPi), 0.0f, 1e-4f);
  EXPECT_TRUE(mPlayer->mScrAdj.mbSleep);
  // Frames 11 and 12 bracket the switch: the cover-start bit gives way to the window bit in the
  // same step. Neither frame finishes the action, which takes the passed end of the motion.
  frame(11.0f);
  EXPECT_FALSE(mPlayer->mStatus & kStatusWindow);
  EXPECT_TRUE(mPlayer->mStatus & kStatusCoverStart);
  frame(12.0f);
  EXPECT_TRUE(mPlayer->mStatus & kStatusWindow);
  EXPECT_FALSE(mPlayer->mStatus & kStatusCoverStart);
  EXPECT_FALSE(mPlayer->mStatus & cPlAction::kStatusDone);
  frame(30.0f, true);
  EXPECT_TRUE(mPlayer->mStatus & cPlAction::kStatusDone);
}

// The turns of 0.7 and 0.9 radians, about 40 and 52 degrees, lie on either side of the facing
// limit, and the sign of the turn makes no difference.
TEST_F(PlayerCover, CrouchOffBacksAwayOnlyWhileFacingTheObject) {
  struct Case {
    f32 mTurn;  // away from facing the object
    bool mbBack;
  };
  for (const Case& c : {Case{0.7f, true}, Case{-0.7f, true}, Case{0.9f, false}, Case{3.0f, false}}) {
    target(0);
    mPlayer->mPos = {0, 0, 0};
    mPlayer->setAngle({0, cSub::wrapAngle(kYaw + cSub::kPi + c.mTurn), 0});
    run(11);
    EXPECT_FALSE(mPlayer->mState & kStateCrouch);
    // Twenty steps are two thirds of a second, enough for the move back to finish before the place
    // is compared. The cases that stay put run equally long, so a late move would show.
    for (s32 n = 0; n < 20; ++n) frame(1.0f);
    // Backing off ends 100 in front of the object, twice the 50 at which the crouch approach
    // stops. Otherwise the player stays at the origin where the case put him.
    const ZeVector3 expected = c.mbBack ? turned(kPoint, kYaw, {0, 0, 100}) : ZeVector3(0, 0, 0);
    expectNear(mPlayer->mPos, expected, c.mbBack ? "backed off" : "stood up in place");
    EXPECT_EQ(mPlayer->mPlays.back().mNo, kCrouchOff);
    EXPECT_EQ(mPlayer->mPlays.back().mSpeed, 2.0f);
    run(0);
  }
}

// Hand type 1 swaps the stick-on and stick-off motions, but the fail motion depends on the kind
// alone: 0x199 for kind 1 and 0x19a for kind 2. The side offset, -30 or 30, also ignores the hand.
TEST_F(PlayerCover, WallMotionsByKindAndHandType) {
  struct Case {
    s32 mKind;
    u8 mHand;
    u32 mOn, mOff, mFail;
    f32 mOffsetX;
  };
  const Case cases[] = {{1, 0, 0x19a, 0x199, 0x199, -30}, {2, 0, 0x199, 0x19a, 0x19a, 30},
                        {1, 1, 0x199, 0x19a, 0x199, -30}, {2, 1, 0x19a, 0x199, 0x19a, 30}};
  for (const Case& c : cases) {
    mPlayer->mHandType = c.mHand;
    mPlayer->mPos = {0, 0, 0};
    target(c.mKind);
    // The player is handed over as its own partner, which is enough for a request that takes a
    // partner argument.
    run(17, mPlayer);
    for (s32 n = 0; n < 5; ++n) frame(0.0f);
    EXPECT_EQ(mPlayer->mPlays.back().mNo, c.mOn) << c.mKind << " hand " << int(c.mHand);
    expectNear(mPlayer->mPos, turned({kPoint.x, 0, kPoint.z}, kYaw, {c.mOffsetX, 0, 61.2f}), "stick on");
    EXPECT_EQ(mPlayer->mWallSide, c.mKind);
    EXPECT_TRUE((mPlayer->mState & (kStateWall | kStateWallCover)) == (kStateWall | kStateWallCover));
    // Actions 17, 18 and 25 follow one another without a return to 0, so stick-off and fail are
    // checked from the wall state the action before them left. By the time 25 has started,
    // kStateWall is gone.
    run(18);
    EXPECT_EQ(mPlayer->mPlays.back().mNo, c.mOff) << c.mKind << " hand " << int(c.mHand);
    run(25);
    EXPECT_EQ(mPlayer->mPlays.back().mNo, c.mFail) << c.mKind << " hand " << int(c.mHand);
    EXPECT_FALSE(mPlayer->mState & kStateWall);
    run(0);
  }
}

// The wall record has to outlive a stick-off that is replaced by another stick-off. If the end
// cleared it in that case too, the second start would find no wall to leave.
TEST_F(PlayerCover, StickOffAskedAgainKeepsTheWallRecord) {
  target(1);
  run(17, mPlayer);
  for (s32 n = 0; n < 5; ++n) frame(0.0f);
  run(18);
  frame(1.0f);
  EXPECT_EQ(mPlayer->mWallTargetKind, 1);
  expectNear(mPlayer->mWallTargetPos, kPoint, "cover point");
  // The recorded yaw is the target's turned by half a circle and wrapped: 0.5 plus pi becomes
  // about -2.64.
  EXPECT_NEAR(mPlayer->mWallTargetVec.y, cSub::wrapAngle(kYaw + cSub::kPi), 1e-5f);
  run(18);
  EXPECT_EQ(mPlayer->mWallTargetKind, 1);
  EXPECT_TRUE(mPlayer->mState & kStateWallCover);
  // Changing to another action is what drops the record and the cover bit, in contrast to the
  // repeated 18 above.
  run(0);
  EXPECT_EQ(mPlayer->mWallTargetKind, 0);
  EXPECT_FALSE(mPlayer->mState & kStateWallCover);
}

TEST_F(PlayerCover, WallWaitHidesTheWallSideNodesAndOpensForTheCloseReturn) {
  uPlayer* partner = mWorld.create(1, uPlayer::kControlComputer);
  ASSERT_NE(partner, nullptr);
  struct Case {
    s32 mKind;
    u32 mHidden;  // bits of nodes 3-8
    f32 mPartnerDist;
    bool mbWindow;
  };
  // 0x38 holds bits 3, 4 and 5, and 0x1e0 holds bits 5 to 8, so node 5 is hidden for both kinds.
  // The distances 40 and 60 lie on either side of the partner limit.
  const Case cases[] = {{1, 0x38, 40, true}, {2, 0x1e0, 40, true}, {1, 0x38, 60, false}};
  for (const Case& c : cases) {
    target(c.mKind);
    mPlayer->mPos = {0, 0, 0};
    run(26);
    // Action 26 has already replaced the previous case's wait here. Showing every node again means
    // that a node found hidden later was hidden by this case's own start.
    for (u32 n = 3; n <= 8; ++n)
      if (cHit::Node* node = mPlayer->mHit.getNode(n)) node->mEntry = true;
    // The link is made before the request, and mbKeepPartner is raised as well, since run(19)
    // passes no partner of its own.
    mPlayer->setPartnerLink(1, partner);
    mPlayer->mbKeepPartner = 1;
    run(19);
    // Placed after the start, relative to where the player now stands, so the distance is exact
    // whatever the start did to his position.
    partner->mPos = mPlayer->mPos + ZeVector3(c.mPartnerDist, 0, 0);
    for (u32 n = 3; n <= 8; ++n) {
      cHit::Node* node = mPlayer->mHit.getNode(n);
      ASSERT_NE(node, nullptr);
      EXPECT_EQ(node->mEntry == 0, ((c.mHidden >> n) & 1) != 0) << "kind " << c.mKind << " node " << n;
    }
    frame(1.0f, true);
    // mbWindow is compared with kStatusReady here, not with the kStatusWindow bit the other tests
    // look at.
    EXPECT_EQ((mPlayer->mStatus & kStatusReady) != 0, c.mbWindow) << c.mKind << " at " << c.mPartnerDist;
    // Passed ends do not finish the wait; it stays on kStickWait until another action is
    // requested.
    for (s32 n = 0; n < 5; ++n) frame(1.0f, true);
    EXPECT_FALSE(mPlayer->mStatus & cPlAction::kStatusDone);
    EXPECT_EQ(mPlayer->mPlays.back().mNo, kStickWait);
  }
}

TEST_F(PlayerCover, StepOutStanceByHeldItemAndTheStepOutPlace) {
  struct Case {
    u32 mId;
    u8 mSex;
    s32 mKind;
    bool mbMirrored;
    u32 mMotion;
    f32 mX;
  };
  const Case cases[] = {{0x122, 0, 1, true, 0x19b, 77}, {0x122, 1, 2, true, 0x19d, -77},
                        {0x119, 0, 2, true, 0x19d, -39}, {0x119, 1, 2, false, 0x19b, -38},
                        {0x103, 0, 1, false, 0x19d, 38}};
  for (const Case& c : cases) {
    // Without emptying the items, the previous case's weapon would still be there and could decide
    // the stance.
    mPlayer->mItemManager.clearAll();
    put(c.mId, 0, 1);
    mPlayer->mSex = c.mSex;
    mPlayer->mPos = {0, 7, 0};
    target(c.mKind);
    // The end's yaw starts from this angle, about -2.64. The aim turn of 10 degrees adds about
    // 0.175, so the player leaves at about -2.47.
    mPlayer->mWallAngle = {0, cSub::wrapAngle(kYaw + cSub::kPi), 0};
    run(22);
    // The reference points into mPlays, so it may be used only until the next play is recorded:
    // run(0) below can append and move the storage.
    const tCoverPlayer::Play& play = mPlayer->mPlays.back();
    EXPECT_EQ(play.mNo, c.mMotion) << std::hex << c.mId;
    EXPECT_EQ((play.mAttr & kAttrMirror) != 0, c.mbMirrored) << std::hex << c.mId;
    EXPECT_EQ(play.mSpeed, 1.3f);
    // Set after the start and before the end, since the turn is applied when the step-out ends.
    mPlayer->mAimTurn = 10.0f;
    run(0);
    // The player's own height; the yaw out of the wall turned by the aim turn.
    expectNear(mPlayer->mPos, turned({kPoint.x, 7, kPoint.z}, kYaw, {c.mX, 0, 52}), "stepped out");
    EXPECT_NEAR(cSub::angleDiff(yaw(), kYaw + cSub::kPi + 10.0f * kDeg), 0.0f, 1e-4f);
    EXPECT_EQ(mPlayer->mWallTargetKind, 0);
  }
  // The step's speed is the parameter system's member.
  sParameter* parameters = sParameter::get();
  ASSERT_NE(parameters, nullptr);
  // The parameter object is shared, so the old speed is kept and written back at the end;
  // otherwise the tests that expect 1.3 would depend on the order they run in.
  const f32 saved = parameters->mWeaponAction.mCoverStepSpeed;
  parameters->mWeaponAction.mCoverStepSpeed = 1.7f;
  mPlayer->mItemManager.clearAll();
  put(0x103, 0, 1);
  target(1);
  run(22);
  EXPECT_EQ(mPlayer->mPlays.back().mSpeed, 1.7f);
  parameters->mWeaponAction.mCoverStepSpeed = saved;
}

TEST_F(PlayerCover, SavedAimTurnsTheStepOutYawWithinTheWindow) {
  struct Case {
    s32 mKind;
    f32 mToward, mTurn;  // degrees from the yaw the step-out leaves
  };
  // Kind 1 has the window -70 to 25 and kind 2 has -25 to 70. An aim 40 degrees off with kind 1
  // therefore turns the player by just 25, and -10 with kind 2 passes unchanged.
  const Case cases[] = {{1, 40, 25}, {1, -90, -70}, {2, 100, 70}, {2, -10, -10}};
  for (const Case& c : cases) {
    target(c.mKind);
    run(22);
    auto* action = mPlayer->getAction(22)->castTo<cPlAction_pl_act_wall_stick_t_ready>();
    ASSERT_NE(action, nullptr);
    // So far away that the step out and the eye's height do not change the direction.
    constexpr f32 kFar = 1000000.0f;
    const f32 dir = yaw() + c.mToward * kDeg;
    // The saved aim is planted by hand between start and end, so the case does not depend on the
    // conditions under which the start would save one.
    action->mbAimSaved = 1;
    action->mSavedAim = mPlayer->mPos + ZeVector3(kFar * std::sin(dir), -0.1f * kFar, kFar * std::cos(dir));
    // Read before run(0), because the end writes the new yaw and the expected turn is measured
    // from the old one.
    const f32 before = yaw();
    run(0);
    EXPECT_NEAR(cSub::angleDiff(yaw(), before + c.mTurn * kDeg), 0.0f, 1e-3f) << c.mKind << " " << c.mToward;
    // Aiming 0.1 down: the pitch toward it divided by 1.3.
    EXPECT_NEAR(mPlayer->mAimPitchInit, std::atan(0.1f) / 1.3f, 1e-3f);
  }
}

TEST_F(PlayerCover, KnifeDirectEndsWithTheKnifeEvenWhenCutShort) {
  put(0x101, 9, 0);
  put(0x103, 2, 1);
  struct Case {
    f32 mStopFrame;
    bool mbSlash;
  };
  // The count is taken before the cases so that cutting action 24 short can be shown to leave it
  // unchanged.
  const u32 finishLimits = cPlAction::getFinishLimitCount();
  for (const Case& c : {Case{4.0f, false}, Case{9.0f, true}}) {
    // Each case ends with the knife held, so slot 2 has to be put back in hand before the next one
    // starts.
    mPlayer->mItemManager.setEquip(2);
    target(1);
    run(24);
    EXPECT_EQ(mPlayer->mRememberedSlot, 2);
    EXPECT_TRUE(mPlayer->mStatus & kStatusKnife);
    EXPECT_EQ(mPlayer->mPlays.back().mNo, kKnifeDraw[0]);
    frame(c.mStopFrame);
    // At frame 4 the draw still plays and slot 2 is held; at frame 9 the slash has started and the
    // knife is out. Interrupting with action 19 must give slot 9 in both cases, so the action's
    // end has to equip it too.
    EXPECT_EQ(equipped(), c.mbSlash ? 9u : 2u);
    EXPECT_EQ(mPlayer->mPlays.back().mNo, c.mbSlash ? kKnifeSlash[0] : kKnifeDraw[0]);
    run(19);
    EXPECT_EQ(equipped(), 9u) << c.mStopFrame;
    EXPECT_EQ(cPlAction::getFinishLimitCount(), finishLimits);
    run(0);
  }
}

}  // namespace cPlActionCoverTest

namespace cPlActionCoverTest {

TEST_F(PlayerCover, RisingAndSteppingBackOpenTheirWindowsAtTheirFrames) {
  // Crouch t_ready: 0x1a2 from frame 14; ready from 10, window and done at 18.
  target(0);
  run(15);
  EXPECT_EQ(mPlayer->mPlays.back().mNo, kCrouchOff);
  EXPECT_EQ(mPlayer->mPlays.back().mFrame, 14.0f);
  EXPECT_TRUE(mPlayer->mState & kStateCrouchAim);
  // The clock is set directly, so frame 9 can be tested although the motion was started from 14.
  // Frames 9, 10 and 18 fall before and on the two limits, and done comes at 18 without a passed
  // end.
  frame(9.0f);
  EXPECT_FALSE(mPlayer->mStatus & (kStatusReady | kStatusWindow));
  frame(10.0f);
  EXPECT_TRUE(mPlayer->mStatus & kStatusReady);
  EXPECT_FALSE(mPlayer->mStatus & (kStatusWindow | cPlAction::kStatusDone));
  frame(18.0f);
  EXPECT_TRUE(mPlayer->mStatus & kStatusWindow);
  EXPECT_TRUE(mPlayer->mStatus & cPlAction::kStatusDone);
  // Wall f_ready: back at the plain step-out place, 0x19c at the step speed;
  // its end faces out of the wall.
  mPlayer->mSex = 0;
  mPlayer->mPos = {0, 3, 0};
  target(2);
  run(26);
  expectNear(mPlayer->mPos, turned({kPoint.x, 3, kPoint.z}, kYaw, {-83, 0, 52}), "stepped back");
  EXPECT_EQ(mPlayer->mPlays.back().mNo, kStepBackOther);
  EXPECT_EQ(mPlayer->mPlays.back().mSpeed, 1.3f);
  frame(20.0f, true);
  EXPECT_TRUE(mPlayer->mStatus & cPlAction::kStatusDone);
  run(0);
  EXPECT_NEAR(cSub::angleDiff(yaw(), kYaw), 0.0f, 1e-5f);
}

TEST_F(PlayerCover, WeaponDirectOpensByTheWeaponRowOrAtOnceWithoutAWeapon) {
  const sParameter::WEAPON_INFO_STRUCT* row = sParameter::findWeaponInfo(0x103);
  ASSERT_NE(row, nullptr);
  struct Case {
    u32 mId;  // 0 nothing in hand
    f32 mFrame;
  };
  const f32 laser = row->mFrameDispLaserReadyBegin, cancel = row->mFrameReadyBeginCancel;
  // The limits come from the weapon's own row, so retuning the table does not break the test. One
  // frame before the earlier of the two must open nothing. Id 0 and 0x301 take the other path,
  // where frame 0 already opens the window.
  const Case cases[] = {{0x103, std::min(laser, cancel) - 1.0f}, {0x103, laser}, {0x103, cancel}, {0, 0.0f},
                        {0x301, 0.0f}};
  for (const Case& c : cases) {
    mPlayer->mItemManager.clearAll();
    if (c.mId) put(c.mId, 0, 1);
    target(1);
    // The start combines both values: 1.0 less 20 degrees, about 0.349, leaves a yaw of about
    // 0.651.
    mPlayer->mWallAngle = {0, 1.0f, 0};
    mPlayer->mAimTurn = -20.0f;
    // A wall record is planted first, so finding kind 0 after the start shows that the start
    // cleared it.
    mPlayer->setWallTarget(1, kPoint, {0, 1, 0});
    run(23);
    EXPECT_NEAR(yaw(), 1.0f - 20.0f * kDeg, 1e-5f);
    EXPECT_EQ(mPlayer->mWallTargetKind, 0);
    EXPECT_EQ(mPlayer->mState & (kStateWallAim | kStateWallDirect), kStateWallAim | kStateWallDirect);
    EXPECT_EQ(mPlayer->mPlays.back().mNo, kDirect[0]);
    frame(c.mFrame);
    // A weapon opens by its row; anything else opens the window at once.
    const u32 bits = c.mId != 0x103 ? kStatusWindow
                                     : (c.mFrame >= laser ? kStatusWindow : 0u) | (c.mFrame >= cancel ? kStatusReady : 0u);
    EXPECT_EQ(mPlayer->mStatus & (kStatusWindow | kStatusReady), bits) << std::hex << c.mId << " " << c.mFrame;
    EXPECT_EQ(mPlayer->mbLaserDisp, c.mId == 0x103 && c.mFrame >= laser ? 1 : 0);
    run(0);
  }
}

}  // namespace cPlActionCoverTest

namespace cPlActionCoverTest {

TEST_F(PlayerCover, WallTurnsChangeOnlyTheActionNumbers) {
  target(1);
  run(19);
  // Status, state and place are recorded while the wait runs, and the play list is emptied, so
  // anything the two turns do beyond changing the number shows up.
  const u32 status = mPlayer->mStatus, state = mPlayer->mState;
  const ZeVector3 pos = mPlayer->mPos;
  mPlayer->mPlays.clear();
  for (s32 no : {20, 21}) {
    run(no);
    frame(5.0f, true);
    EXPECT_EQ(mPlayer->mActionNo, no);
    // A null player shows that the turn's own start did not run, although the number is already
    // current.
    EXPECT_EQ(mPlayer->getAction(no)->castTo<cPlAction>()->getPlayer(), nullptr) << no;
  }
  // The wait's own end ran once, clearing only the direct-attack bit.
  EXPECT_EQ(mPlayer->mStatus, status | cPlAction::kStatusDone);
  EXPECT_EQ(mPlayer->mState, state & ~kStateWallDirect);
  EXPECT_TRUE(mPlayer->mPlays.empty());
  expectNear(mPlayer->mPos, pos, "kept");
}

}  // namespace cPlActionCoverTest

namespace cPlActionCoverTest {

TEST_F(PlayerCover, StepOutKeepsTheSightPointForAPointingMouseUserWithAScope) {
  sNoxPad* pads = sNoxPad::get();
  sInfoMan* info = sInfoMan::get();
  ASSERT_NE(pads, nullptr);
  ASSERT_NE(info, nullptr);
  u32 scoped = 0, plain = 0;
  for (u32 id = 0x100; id < 0x150; ++id) {
    const sParameter::WEAPON_INFO_STRUCT* row = sParameter::findWeaponInfo(id);
    // Zero means not found yet, which works because the search begins at 0x100. The reference
    // picks the variable to fill, and the first id of each sort is kept; ids without a row are
    // skipped.
    u32& slot = row && row->mScopeType ? scoped : plain;
    if (row && !slot) slot = id;
  }
  ASSERT_TRUE(scoped && plain);
  struct Case {
    bool mbMouse;
    s32 mStyle;
    bool mbScoped, mbSaved;
  };
  // The sight point is saved only when all three hold: keyboard and mouse input, style 1 and a
  // weapon with a scope. Each of the other rows drops exactly one of them.
  const Case cases[] = {{true, 1, true, true}, {false, 1, true, false}, {true, 0, true, false}, {true, 1, false, false}};
  for (const Case& c : cases) {
    pads->mInputKind = c.mbMouse ? sNoxPad::kInputKeyboardMouse : sNoxPad::kInputPad;
    info->getLiveSystemInfo().mLive.mWordD = c.mStyle;
    mPlayer->mItemManager.clearAll();
    put(c.mbScoped ? scoped : plain, 0, 1);
    // Set before the request because the start of action 22 copies it; the three different numbers
    // would reveal swapped axes.
    mPlayer->mSightEnd = {1, 2, 3};
    target(1);
    run(22);
    auto* action = mPlayer->getAction(22)->castTo<cPlAction_pl_act_wall_stick_t_ready>();
    EXPECT_EQ(action->mbAimSaved != 0, c.mbSaved) << c.mbMouse << " " << c.mStyle << " " << c.mbScoped;
    if (c.mbSaved) expectNear(action->mSavedAim, {1, 2, 3}, "sight point");
    run(0);
  }
}

}  // namespace cPlActionCoverTest
