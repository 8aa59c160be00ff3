// The wall spot: who its stick prompt goes to, its places by side, and a
// player's way through it: the press, the grant, the release prompt, the
// per-player pauses and the ways the spot is let go again.
#include <gtest/gtest.h>

#include <string>

#include "game/flow/manager/sObjModel.h"
#include "game/flow/manager/sPlayer.h"
#include "game/flow/script/areahit/AreaHitShape.h"
#include "game/flow/script/areahit/cAreaHit.h"
#include "game/flow/system/cNoxMainState.h"
#include "game/flow/system/sFps.h"
#include "game/interface/sActionButton.h"
#include "game/object/uOmWallStick.h"
#include "game/pawn/player/uPlayer.h"
#include "game/pawn/work/cActionButton.h"
#include "resource/sResource.h"
#include "tests/game/flow/area/aGameCoopTestSupport.h"
#include "tests/game/flow/manager/ModelRootTestSupport.h"
#include "tests/game/pawn/player/PlainPlayerTestSupport.h"

namespace {

// The wall spot's tests run in a coop world with a single spot at a time. They call its static
// callbacks directly where a button press would, then step it by hand with stepAction or move.
// Control goes from the wait row, which offers the stick prompt, to the stick row, which offers
// the release prompt, and back to the wait on a release or when the holder leaves the wall. spot()
// has to run before waitRow, stickRow or canUse, because all three read mSpot.
class WallSpot : public cooptest::CoopWorld {
protected:
  void SetUp() override {
    CoopWorld::SetUp();
    // The object base's init reads the shared textures.
    mSavedRoot = sResource::get()->getRootDirectory();
    // The resource manager outlives the test, so its old root is saved first and TearDown puts it
    // back.
    sResource::get()->setRootDirectory(mRoot.string().c_str());
    // With a fixed step of 1/30 s, pauses can be counted in frames: 0.5 s is 15 of them.
    sFps::get()->mDeltaSec = 1.0f / 30.0f;
    ASSERT_NE(sActionButton::get(), nullptr);
  }
  void TearDown() override {
    // Actions are cleared before CoopWorld::TearDown, while the world they ran in still stands.
    for (s32 slot = 0; slot < 4; ++slot)
      if (uPlayer* p = sPlayer::get()->getPlayer(slot)) p->clearActions();
    sResource::get()->setRootDirectory(mSavedRoot.c_str());
    CoopWorld::TearDown();
  }
  // The slot's player is created on the first call and reused afterwards, so a test can call this
  // again just to move it or change its control. mState is zeroed on each call; a test that needs
  // a state flag has to set it on the returned player.
  uPlayer* player(s32 slot, ZeVector3 at, s32 control = uPlayer::kControlPad) {
    uPlayer* p = sPlayer::get()->getPlayer(slot);
    if (!p) p = sPlayer::get()->createPlayer(&tPlainPlayer::DTI, slot);
    p->mControlKind = control;
    if (!p->getActionTableNum()) p->buildActionTable(p->getActionTable(), p->getActionCount());
    p->setState(cUnit::kStateActive);
    p->mPos = at;
    p->mState = 0;
    return p;
  }
  // A spot of the object manager (its work id holds the reservation) at
  // the origin facing +z, serving side 0 ("Stick Pos" (-30, 0, 20)), with a
  // zone box round it. The one made before is killed.
  uOmWallStick& spot(u8 users, u8 side = 0) {
    sObjModel* objects = sObjModel::get();
    // Without this kill, the spot of the previous case would stay in the object manager beside the
    // new one.
    if (mSpot) mSpot->setState(cUnit::kStateKill);
    objects->mbActive = 1;
    mSpot = static_cast<uOmWallStick*>(objects->create(&uOmWallStick::DTI, sObjModel::kMoveLine, true, 1));
    EXPECT_NE(mSpot, nullptr);
    mSpot->setState(cUnit::kStateActive);
    objects->update();
    EXPECT_NE(mSpot->mWorkId, 0u);
    // Users, side and zone are all in place before init runs, so a test that wants another side
    // makes a new spot instead of changing this one.
    mSpot->mCover.mUsers = users;
    mSpot->mbStickSide = side;
    AHShapeBoxRotate box;
    mSpot->setAreaShape(&box);
    mSpot->init();
    return *mSpot;
  }
  // Null means either that nothing runs or that the running action is another row, so callers test
  // the result before reading the prompt.
  const uOmWallStick::cActWait* waitRow() const {
    cAction* running = mSpot->getRunningAction();
    return running ? running->castTo<uOmWallStick::cActWait>() : nullptr;
  }
  const uOmWallStick::cActWallStick* stickRow() const {
    cAction* running = mSpot->getRunningAction();
    return running ? running->castTo<uOmWallStick::cActWallStick>() : nullptr;
  }
  s32 canUse(s32 n) { return uOmWallStick::canPlayerStick(mSpot, n, 0); }

  uOmWallStick* mSpot = nullptr;
  gametest::ModelRoot mRoot;
  std::string mSavedRoot;
};

TEST_F(WallSpot, ThePromptGoesToTheNearestEligiblePlayer) {
  constexpr s32 kPad = uPlayer::kControlPad, kCpu = uPlayer::kControlComputer,
                kNet = uPlayer::kControlNetwork;
  // Where both players are present they share x and y, so z alone orders them: 120 is nearer the
  // spot than 200, and 200 against 200 is the tie that the lower number wins.
  struct Case {
    const char* label;
    u8 users;
    s32 control0;  // player 0 at (-30, 0, 200)
    bool other;    // player 1 present
    s32 control1;
    ZeVector3 at1;
    s32 expect0, expect1;
  } cases[] = {
      {"alone on a pad, every player", 0x1, kPad, false, kPad, {}, 1, 0},
      {"a computer partner, every player", 0x1, kCpu, false, kPad, {}, 1, 0},
      {"driven over the network", 0x1, kNet, false, kPad, {}, 0, 0},
      {"enemies only", 0x2, kPad, false, kPad, {}, 0, 0},
      {"a nearer pad player takes it", 0x1, kPad, true, kPad, {-30, 0, 120}, 0, 1},
      {"equally near: the lower number", 0x1, kPad, true, kPad, {-30, 0, 200}, 1, 0},
      {"a nearer network player keeps it from both", 0x1, kPad, true, kNet, {-30, 0, 120}, 0, 0},
      {"one at the stick place in front hides it", 0x1, kPad, true, kPad, {-30, 0, 60}, 0, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    spot(c.users);
    player(0, ZeVector3(-30, 0, 200), c.control0);
    // Player 1 can't simply be left out, as an earlier case may have created it. Network control
    // alone would not make it absent either, since a nearer network player keeps the prompt from
    // both; it is therefore also put 5000 away.
    player(1, c.other ? c.at1 : ZeVector3(0, 0, 5000), c.other ? c.control1 : kNet);
    EXPECT_EQ(canUse(0), c.expect0);
    EXPECT_EQ(canUse(1), c.expect1);
  }
  // A player sticking already gets no prompt.
  spot(0x1);
  player(0, ZeVector3(-30, 0, 200))->mState = uPlayer::kStateWall;
  EXPECT_EQ(canUse(0), 0);
}

TEST_F(WallSpot, ItsPlacesFollowItsSide) {
  for (u8 side : {u8(0), u8(1)}) {
    SCOPED_TRACE(side);
    uOmWallStick& s = spot(0x1, side);
    // Side 1 mirrors x and leaves z alone: the stick place goes from (-30, 0, 20) to (30, 0, 20).
    const f32 sign = side ? -1.0f : 1.0f;
    EXPECT_EQ(s.mAppearPos, ZeVector3(53 * sign, 0, 53));
    EXPECT_EQ(s.mStickPos, ZeVector3(-30 * sign, 0, 20));
    EXPECT_EQ(s.getCoverKind(), side + 1);
    // Distances from the reference point (+-50, 160, 50).
    player(0, ZeVector3(50 * sign, 160, 150));
    // The player shares x and y with the reference point, so the distance move() stores is just
    // 150 - 50 = 100.
    s.move();
    EXPECT_FLOAT_EQ(s.mPlDist[0], 100.0f);
  }
}

TEST_F(WallSpot, APressSticksThePlayerUntilItsReleasePrompt) {
  uOmWallStick& s = spot(0x1, 1);
  uPlayer* a = player(0, ZeVector3(30, 0, 200));
  // The first step starts the wait row, and the prompt checked below exists only after it.
  s.stepAction();
  ASSERT_NE(waitRow()->mpPrompt, nullptr);
  EXPECT_EQ(waitRow()->mpPrompt->mKindNo, 54);
  EXPECT_EQ(waitRow()->mpPrompt->mMessage, 36);
  uOmWallStick::onStickPress(&s, 0, 0, 0, 0.0f);
  EXPECT_EQ(s.mActionNo, uOmWallStick::kRowStick);
  EXPECT_EQ(s.mHolder, 0);
  EXPECT_EQ(a->mActionTarget.mWord, 2) << "side + 1";
  EXPECT_EQ(a->mActionTarget.mpObject, &s);
  EXPECT_EQ(a->mActionNo, uOmWallStick::kActStickOn);
  EXPECT_FLOAT_EQ(s.mPromptTimer[0], 0.5f);
  // The press has already changed the row number and the holder; the stick row itself, with its
  // release prompt, is looked at only after this step.
  s.stepAction();
  ASSERT_NE(stickRow(), nullptr);
  ASSERT_NE(stickRow()->mpPrompt, nullptr);
  EXPECT_EQ(stickRow()->mpPrompt->mPlayer, 0);
  EXPECT_EQ(stickRow()->mpPrompt->mKindNo, 52);
  EXPECT_EQ(stickRow()->mpPrompt->mMessage, 69);
  EXPECT_EQ(s.mCover.mbFree, 0);
  // The release prompt: sticking (0x400) but not ready (0x800), not in the
  // fire-ready or the reload.
  struct Case {
    u32 state;
    s32 action;
    s32 expect;
  } cases[] = {{0x400, 17, 1}, {0x400 | 0x800, 17, 0}, {0, 17, 0},
               {0x400, 26, 0}, {0x400, 31, 0},         {0x400, 19, 1}};
  // Action 19 passes like 17, which shows that 26 and 31 are exclusions and 17 is not the one
  // permitted action.
  for (const Case& c : cases) {
    a->mState = c.state;
    a->mActionNo = c.action;
    EXPECT_EQ(uOmWallStick::canPlayerRelease(&s, 0, 0), c.expect) << c.state << " " << c.action;
  }
  // The table above overwrote the player's state and action, so the wall state is set again before
  // the release.
  a->mState = uPlayer::kStateWall;
  uOmWallStick::onReleasePress(&s, 0, 0, 0, 0.0f);
  EXPECT_EQ(a->mActionNo, uOmWallStick::kActStickOff);
  EXPECT_EQ(s.mActionNo, uOmWallStick::kRowWait);
  EXPECT_EQ(s.mCover.mbFree, 1);
  EXPECT_EQ(s.mHolder, -1);
  // The stick prompt waits out the player's 0.5 s pause.
  s32 frames = 0;
  // The cap of 30 also catches a prompt that never returns: frames would end at 30 and fail the
  // upper bound. The range 14 to 17 leaves room for rounding round the 15 frames of 0.5 s.
  for (; frames < 30 && !(waitRow() && waitRow()->mpPrompt); ++frames) s.move();
  EXPECT_GE(frames, 14);
  EXPECT_LE(frames, 17);
}

TEST_F(WallSpot, AHolderLeavingTheWallIsLetGoUnlessTheMainSystemHoldsEverything) {
  uOmWallStick& s = spot(0x1);
  uPlayer* a = player(0, ZeVector3(-30, 0, 200));
  s.stepAction();
  uOmWallStick::onStickPress(&s, 0, 0, 0, 0.0f);
  // The player's own actions are never stepped here, so the wall state is set by hand.
  a->mState |= uPlayer::kStateWall;
  // These steps run the stick row with its holder on the wall, so that clearing the flag later
  // counts as leaving it.
  s.stepAction();
  s.stepAction();
  ASSERT_EQ(s.mActionNo, uOmWallStick::kRowStick);
  a->mState &= ~uPlayer::kStateWall;
  cNoxMainState* main = cNoxMainState::get();
  ASSERT_NE(main, nullptr);
  main->setStatusFlag(0x80000000u);
  s.stepAction();
  s.stepAction();
  EXPECT_EQ(s.mActionNo, uOmWallStick::kRowStick) << "bit 31 suspends the checks";
  main->clearStatusFlag(0x80000000u);
  // The same two steps left the holder in place while bit 31 was set, so the flag alone makes the
  // difference.
  s.stepAction();
  s.stepAction();
  EXPECT_EQ(s.mActionNo, uOmWallStick::kRowWait);
  EXPECT_EQ(s.mCover.mbFree, 1);
}

}  // namespace
