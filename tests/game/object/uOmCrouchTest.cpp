// The crouch spot: who its crouch prompt goes to, the prompt it lists while
// free, and a player's way through it: the press, the grant, the stand-up
// prompt and the ways the spot is let go again.
#include <gtest/gtest.h>

#include <string>

#include "game/flow/manager/sObjModel.h"
#include "game/flow/manager/sPlayer.h"
#include "game/flow/script/areahit/AreaHitShape.h"
#include "game/flow/script/areahit/cAreaHit.h"
#include "game/flow/system/sFps.h"
#include "game/interface/sActionButton.h"
#include "game/object/uOmCrouch.h"
#include "game/object/uOmWallStick.h"
#include "game/pawn/player/uPlayer.h"
#include "game/pawn/work/cActionButton.h"
#include "resource/sResource.h"
#include "tests/game/flow/area/aGameCoopTestSupport.h"
#include "tests/game/flow/manager/ModelRootTestSupport.h"
#include "tests/game/pawn/player/PlainPlayerTestSupport.h"

namespace {

class CrouchSpot : public cooptest::CoopWorld {
protected:
  void SetUp() override {
    CoopWorld::SetUp();
    // The object base's init reads the shared textures.
    mSavedRoot = sResource::get()->getRootDirectory();
    sResource::get()->setRootDirectory(mRoot.string().c_str());
    sFps::get()->mDeltaSec = 1.0f / 30.0f;
    ASSERT_NE(sActionButton::get(), nullptr);
  }
  void TearDown() override {
    for (s32 slot = 0; slot < 4; ++slot)
      if (uPlayer* p = sPlayer::get()->getPlayer(slot)) p->clearActions();
    sResource::get()->setRootDirectory(mSavedRoot.c_str());
    CoopWorld::TearDown();
  }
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
  // the origin facing +z (its place to come in at (0, 0, 50)), with a zone
  // box round it. The one made before is killed.
  uOmCrouch& spot(u8 users) {
    sObjModel* objects = sObjModel::get();
    if (mSpot) mSpot->setState(cUnit::kStateKill);
    objects->mbActive = 1;
    mSpot = static_cast<uOmCrouch*>(objects->create(&uOmCrouch::DTI, sObjModel::kMoveLine, true, 1));
    EXPECT_NE(mSpot, nullptr);
    mSpot->setState(cUnit::kStateActive);
    objects->update();
    EXPECT_NE(mSpot->mWorkId, 0u);
    mSpot->mCover.mUsers = users;
    AHShapeBoxRotate box;
    mSpot->setAreaShape(&box);
    mSpot->init();
    return *mSpot;
  }
  const uOmCrouch::cActWait* waitRow() const {
    cAction* running = mSpot->getRunningAction();
    return running ? running->castTo<uOmCrouch::cActWait>() : nullptr;
  }
  const uOmCrouch::cActCrouch* crouchRow() const {
    cAction* running = mSpot->getRunningAction();
    return running ? running->castTo<uOmCrouch::cActCrouch>() : nullptr;
  }
  s32 canUse(s32 n) { return uOmCrouch::canPlayerUse(mSpot, n, 0); }

  uOmCrouch* mSpot = nullptr;
  gametest::ModelRoot mRoot;
  std::string mSavedRoot;
};

TEST_F(CrouchSpot, ThePromptGoesToTheNearestEligiblePlayer) {
  constexpr s32 kPad = uPlayer::kControlPad, kCpu = uPlayer::kControlComputer,
                kNet = uPlayer::kControlNetwork;
  struct Other {
    bool present;
    s32 control;
    ZeVector3 at;
  };
  struct Case {
    const char* label;
    u8 users;
    s32 control0;  // player 0, at (0, 0, 200) unless `near0`
    bool near0;
    Other other;  // player 1
    s32 expect0, expect1;
  } cases[] = {
      {"alone on a pad, every player", 0x1, kPad, false, {false, kPad, {}}, 1, 0},
      {"a computer partner, every player", 0x1, kCpu, false, {false, kPad, {}}, 1, 0},
      {"driven over the network", 0x1, kNet, false, {false, kPad, {}}, 0, 0},
      {"enemies only", 0x2, kPad, false, {false, kPad, {}}, 0, 0},
      {"pad players only, a partner", 0x4, kCpu, false, {false, kPad, {}}, 0, 0},
      {"partners only, a pad player", 0x8, kPad, false, {false, kPad, {}}, 0, 0},
      {"a nearer pad player takes it", 0x1, kPad, false, {true, kPad, {0, 0, 120}}, 0, 1},
      {"equally near: the lower number", 0x1, kPad, false, {true, kPad, {0, 0, 200}}, 1, 0},
      {"a nearer network player keeps it from both", 0x1, kPad, false, {true, kNet, {0, 0, 120}}, 0, 0},
      {"a nearer partner not served stays out of it", 0x4, kPad, false, {true, kCpu, {0, 0, 120}}, 1, 0},
      {"one standing in the place hides it", 0x1, kPad, false, {true, kPad, {0, 0, 80}}, 0, 1},
      {"in the place but behind its point", 0x1, kPad, true, {true, kCpu, {0, 0, 20}}, 1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    spot(c.users);
    player(0, c.near0 ? ZeVector3(0, 0, 60) : ZeVector3(0, 0, 200), c.control0);
    // Without a second player, player 1 stands far off, driven over the
    // network: it never takes the prompt and is never the nearer.
    if (c.other.present)
      player(1, c.other.at, c.other.control);
    else
      player(1, ZeVector3(0, 0, 5000), kNet);
    EXPECT_EQ(canUse(0), c.expect0);
    EXPECT_EQ(canUse(1), c.expect1);
  }
  // A player crouching already gets no prompt; nor does a missing one.
  spot(0x1);
  uPlayer* a = player(0, ZeVector3(0, 0, 200));
  a->mState = uPlayer::kStateCrouch;
  EXPECT_EQ(canUse(0), 0);
  EXPECT_EQ(canUse(3), 0);
  EXPECT_EQ(uOmCrouch::canPlayerUse(a, 0, 0), 0) << "the owner must be a spot";
}

// Only the placement's rotated box makes a spot's zone: a sphere, a plain
// box or no shape leave the crouch and the wall spot without one.
TEST_F(CrouchSpot, OnlyARotatedBoxMakesASpotsZone) {
  AHShapeBoxRotate rotated;
  AHShapeSphere sphere;
  AHShapeBox box;
  const struct {
    AreaHitShape* mpShape;
    bool mZone;
  } cases[] = {{&rotated, true}, {&sphere, false}, {&box, false}, {nullptr, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.mpShape ? c.mpShape->getType() : -1);
    uOmCrouch crouch;
    crouch.setAreaShape(c.mpShape);
    EXPECT_EQ(crouch.mpZone != nullptr, c.mZone);
    uOmWallStick stick;
    stick.setAreaShape(c.mpShape);
    EXPECT_EQ(stick.mpZone != nullptr, c.mZone);
  }
}

TEST_F(CrouchSpot, AFreeSpotListsItsCrouchPromptWhileSwitchedOn) {
  uOmCrouch& s = spot(0x1);
  EXPECT_EQ(s.mCover.mUsers, 0x1 | 0x4 | 0x8);
  EXPECT_EQ(s.mAppearPos.z, 50.0f);
  s.stepAction();
  const uOmCrouch::cActWait* wait = waitRow();
  ASSERT_NE(wait, nullptr);
  ASSERT_NE(wait->mpPrompt, nullptr);
  const cActionButton& prompt = *wait->mpPrompt;
  EXPECT_EQ(prompt.mPlayer, 4);
  EXPECT_EQ(prompt.mKindNo, 0x35);
  EXPECT_EQ(prompt.mMode, 3);
  EXPECT_EQ(prompt.mCheckCode, 0x101);
  EXPECT_EQ(prompt.mMessage, 102) << "the action the partner may press by its leave";
  EXPECT_EQ(prompt.mpFlagSource, s.mpZone) << "armed by the spot's zone";
  EXPECT_EQ(prompt.mpTest, &uOmCrouch::canPlayerUse);
  s.mbEnable = 0;
  s.stepAction();
  EXPECT_EQ(waitRow()->mpPrompt, nullptr);
  s.mbEnable = 1;
  s.stepAction();
  EXPECT_NE(waitRow()->mpPrompt, nullptr);
  // A spot for enemies only offers nothing.
  spot(0x2).stepAction();
  EXPECT_EQ(waitRow()->mpPrompt, nullptr);
}

TEST_F(CrouchSpot, APressCrouchesThePlayerAtTheSpotUntilItLetsGo) {
  uOmCrouch& s = spot(0x1);
  s.setAngleY(0.5f);
  s.mPos = ZeVector3(30, 0, 40);
  uPlayer* a = player(0, ZeVector3(30, 0, 200));
  uPlayer* b = player(1, ZeVector3(30, 0, 300));
  s.stepAction();
  uOmCrouch::onButtonPress(&s, 0, 0, 0, 0.0f);
  // Offline the grant runs at once.
  EXPECT_EQ(s.mActionNo, uOmCrouch::kRowCrouch);
  EXPECT_EQ(s.mHolder, 0);
  EXPECT_EQ(a->mActionTarget.mPos, s.mPos);
  EXPECT_FLOAT_EQ(a->mActionTarget.mYaw, 0.5f);
  EXPECT_EQ(a->mActionTarget.mpObject, &s);
  s.stepAction();
  const uOmCrouch::cActCrouch* held = crouchRow();
  ASSERT_NE(held, nullptr);
  EXPECT_EQ(s.mCover.mbFree, 0);
  ASSERT_NE(held->mpPrompt, nullptr);
  EXPECT_EQ(held->mpPrompt->mPlayer, 0) << "the stand-up prompt is the holder's alone";
  EXPECT_EQ(held->mpPrompt->mKindNo, 0x33);
  EXPECT_EQ(held->mpPrompt->mMessage, 60);
  EXPECT_TRUE(s.acceptsPlayer(0));
  EXPECT_FALSE(s.acceptsPlayer(1)) << "held by another";
  // The second player's press comes back refused: back to its idle.
  b->requestAction(3, uPawn::kNetFlagLocal);
  b->stepAction();
  uOmCrouch::onButtonPress(&s, 1, 0, 0, 0.0f);
  b->stepAction();
  b->stepAction();
  EXPECT_EQ(b->mActionNo, 0);
  EXPECT_EQ(s.mHolder, 0);

  // Crouching, the holder keeps the spot; standing up without the prompt
  // lets it go and marks the player as leaving the cover.
  a->mState |= uPlayer::kStateCrouch;
  s.stepAction();
  s.stepAction();
  EXPECT_EQ(s.mActionNo, uOmCrouch::kRowCrouch);
  a->mState &= ~uPlayer::kStateCrouch;
  s.stepAction();
  s.stepAction();
  EXPECT_EQ(s.mActionNo, uOmCrouch::kRowWait);
  EXPECT_EQ(s.mCover.mbFree, 1);
  EXPECT_EQ(s.mHolder, -1);
  EXPECT_NE(a->mState & 0x8000u, 0u);
}

TEST_F(CrouchSpot, TheStandUpPromptFreesTheSpotAndPausesThePrompts) {
  uOmCrouch& s = spot(0x1);
  uPlayer* a = player(0, ZeVector3(0, 0, 200));
  s.stepAction();
  uOmCrouch::onButtonPress(&s, 0, 0, 0, 0.0f);
  s.stepAction();
  a->mState |= uPlayer::kStateCrouch;
  a->mActionNo = uOmCrouch::kActCrouchOn;
  EXPECT_EQ(uOmCrouch::canPlayerRelease(&s, 0, 0), 1);
  struct Case {
    s32 action;
    s32 expect;
  } actions[] = {{10, 1}, {12, 1}, {13, 1}, {14, 1}, {16, 1}, {15, 0}, {0, 0}};
  for (const Case& c : actions) {
    a->mActionNo = c.action;
    EXPECT_EQ(uOmCrouch::canPlayerRelease(&s, 0, 0), c.expect) << c.action;
  }
  a->mActionNo = 12;
  uOmCrouch::onReleasePress(&s, 0, 0, 0, 0.0f);
  EXPECT_EQ(s.mActionNo, uOmCrouch::kRowWait);
  EXPECT_EQ(s.mbSelfRelease, 1);
  EXPECT_FLOAT_EQ(s.mPromptTimer, 0.3f);
  EXPECT_EQ(a->mState & 0x8000u, 0u) << "it stood up by its own prompt";
  EXPECT_EQ(uOmCrouch::canPlayerRelease(&s, 0, 0), 0) << "paused";
  // The crouch prompt comes back once the pause has run out (0.3 s at 1/30 s a frame).
  s32 frames = 0;
  for (; frames < 20 && !(waitRow() && waitRow()->mpPrompt); ++frames) s.move();
  EXPECT_GE(frames, 9);
  EXPECT_LE(frames, 11);
  EXPECT_NE(waitRow()->mpPrompt, nullptr);
}

TEST_F(CrouchSpot, ASpotSwitchedOffOrAskedLetsItsHolderGo) {
  for (bool switchedOff : {true, false}) {
    SCOPED_TRACE(switchedOff ? "switched off" : "asked");
    uOmCrouch& s = spot(0x1);
    uPlayer* a = player(0, ZeVector3(0, 0, 200));
    s.stepAction();
    uOmCrouch::onButtonPress(&s, 0, 0, 0, 0.0f);
    a->mState |= uPlayer::kStateCrouch;
    s.stepAction();
    s.stepAction();
    ASSERT_EQ(s.mActionNo, uOmCrouch::kRowCrouch);
    if (switchedOff)
      s.mbEnable = 0;
    else
      s.requestRelease();
    s.stepAction();
    s.stepAction();
    EXPECT_EQ(s.mActionNo, uOmCrouch::kRowWait);
    EXPECT_EQ(s.mbRelease, 0);
    EXPECT_NE(a->mState & 0x8000u, 0u);
  }
}

}  // namespace
