// The crouch points of the boat ride: each point's own player, its zone and
// prompt, the beam that stays armed and sparks on what it strikes (with the
// struck player's cry by slot), the host's decision on a press (accepted,
// refused, bad requests dropped) and the three-motion duck back to normal.
#include "game/object/cOmEventPL_ActPre.h"
#include "game/object/uOmS204CrouchPoint.h"
#include "game/pawn/hit/cHitParam.h"
#include "tests/game/object/s508/S508TestSupport.h"

// Calls the points' entry points directly (a press, a request, a net event, a hit reaction), then
// steps the world with frame() and reads back what the point and the player are doing. The
// template strips the resource rows from the real point classes, so the fixture can make them
// without files and add the attack box by hand. Actions change on the next frame, not inside the
// call, so a frame() stands between most calls and their checks.
template <class T> class tCrouch : public T {
public:
  u32 getResourceCount() override { return 0; }
};
class tCrouch0 : public tCrouch<uOma011_CrouchPoint> {
  ZE_DTI_DECLARE(tCrouch0)
};
class tCrouch1 : public tCrouch<uOma012_CrouchPoint> {
  ZE_DTI_DECLARE(tCrouch1)
};
ZE_DTI_DEFINE(tCrouch0, uOma011_CrouchPoint, 0, 0x7FA01100u)
ZE_DTI_DEFINE(tCrouch1, uOma012_CrouchPoint, 0, 0x7FA01101u)

namespace {

using CrouchPt = uOmS204CrouchPoint;

class CrouchPoint : public s508test::World {
protected:
  void SetUp() override {
    World::SetUp();
    // The effect list under (204, 8) is the one listed() counts for the sparks.
    effecttest::addListUnderRoot(s508test::stageKey(204, 8));
  }
  // Makes a point with one box as attack node 0, the node the beam checks read, and runs a frame
  // so that the wait action and its prompt exist on return.
  template <class T> T& point() {
    T& p = make<T>(ZeVector3(0, 200, 1000), 0.0f, "point");
    addBox(p, ZeVector3(-300, -50, -20), ZeVector3(300, 50, 20), cHit::Node::kTypeAttack);
    frame();
    return p;
  }
  // Null as soon as the point runs something other than its wait action, which is how the press
  // test sees the prompt go.
  static cActionButton* promptOf(const CrouchPt& p) {
    auto* wait = runningAs<CrouchPt::cActWait>(p);
    return wait ? wait->mPrompt.get() : nullptr;
  }
};

TEST_F(CrouchPoint, EachPointPromptsItsOwnPlayerInsideItsZone) {
  EXPECT_TRUE(CrouchPt::DTI.isAbstract());
  EXPECT_EQ(CrouchPt::DTI.newInstance(), nullptr);
  EXPECT_EQ(uOma011_CrouchPoint::DTI.getId(), 0x06A01100u);
  EXPECT_EQ(uOma012_CrouchPoint::DTI.getId(), 0x06A01101u);
  // The plain class, since the test classes report no rows.
  uOma011_CrouchPoint rows;
  EXPECT_EQ(rows.getResourceCount(), 5u);
  EXPECT_EQ(rows.getResourceTable()[0].mpPath, nullptr);
  EXPECT_STREQ(rows.getResourceTable()[4].mpPath, "pawn\\om\\oma011\\soft\\oma011");

  CrouchPt& first = point<tCrouch0>();
  CrouchPt& second = point<tCrouch1>();
  // Both points stand at the same place, so the player number is what tells their prompts apart.
  for (const CrouchPt* p : {&first, &second}) {
    SCOPED_TRACE(p->mPlayerNo);
    const cActionButton* prompt = promptOf(*p);
    ASSERT_NE(prompt, nullptr);
    EXPECT_EQ(prompt->mPlayer, p == &first ? 0 : 1);
    EXPECT_EQ(prompt->mKindNo, 20);
    EXPECT_EQ(prompt->mMode, 3);
    EXPECT_EQ(prompt->mCheckCode, 257);
    EXPECT_EQ(prompt->mMessage, 29);
    const auto* zone = static_cast<const cAreaHit*>(prompt->mpFlagSource);
    ASSERT_NE(zone, nullptr);
    EXPECT_EQ(zone->mFlags, 0x3200010u);
    EXPECT_FLOAT_EQ(zone->mCheckAngle, 3.1415927f) << "a fraction, not cut to a whole number";
    // A full turn, twice the angle above.
    EXPECT_FLOAT_EQ(zone->mCheckRange, 6.2831855f);
    // The beam is armed again every frame (the hit pass puts attack nodes off).
    ASSERT_NE(p->mHit.getNode(0), nullptr);
    EXPECT_EQ(p->mHit.getNode(0)->mAttackMask, 15u);
  }
}

TEST_F(CrouchPoint, APressDucksThePlayerAndHandsHimBack) {
  mbMotionsPlayOut = true;
  uPlayer* p0 = player(0);
  CrouchPt& p = point<tCrouch0>();
  CrouchPt::onPress(&p, 0, 0, 0, 0.0f);
  frame();
  EXPECT_EQ(p.mActionNo, CrouchPt::kActCrouch);
  EXPECT_EQ(promptOf(p), nullptr);
  EXPECT_TRUE(p0->isEventActionOf(&CrouchPt::cEventActCrouch::DTI));
  // Down, held low for half a second (15 frames of 1/30 s), up, back.
  std::vector<u32> seen;
  u32 lowFrames = 0;
  // Capped at 40 frames so that a duck that does not end fails the checks below instead of
  // hanging.
  for (s32 i = 0; i < 40 && p0->isEventActionOf(&CrouchPt::cEventActCrouch::DTI); ++i) {
    const u32 no = p0->mMotion[0].mMotionNo;
    const bool crouching = no >= CrouchPt::kMotionDown && no <= CrouchPt::kMotionUp;
    // Notes a motion when it changes, not on each frame it lasts, and skips numbers outside the
    // duck. This leans on the low motion lying between down and up in number.
    if (crouching && (seen.empty() || seen.back() != no)) seen.push_back(no);
    lowFrames += no == CrouchPt::kMotionLow;
    frame();
  }
  EXPECT_EQ(seen, (std::vector<u32>{CrouchPt::kMotionDown, CrouchPt::kMotionLow, CrouchPt::kMotionUp}));
  // 0.5 s at 30 frames a second is 15; up to two more are allowed for the changeover.
  EXPECT_GE(lowFrames, 15u);
  EXPECT_LE(lowFrames, 17u);
  frame();
  EXPECT_EQ(p0->mActionNo, 0);
  EXPECT_EQ(p.mActionNo, CrouchPt::kActCrouch) << "the point stays ducked-for until asked again";
}

TEST_F(CrouchPoint, RefusedAndBadRequestsLeaveThePointWaiting) {
  uPlayer* p0 = player(0);
  player(1);
  CrouchPt& p = point<tCrouch0>();
  // Player 1 holds the point first, so the request of player 0 has to be refused.
  ASSERT_TRUE(p.tryReserveShared(1));
  p0->startEventAction(&cOmEventPL_ActPre::DTI, &p, 0, 0);
  frame();
  p.onRequest(0, 0, 0);
  frame();
  EXPECT_EQ(p.mActionNo, CrouchPt::kActWait);
  EXPECT_EQ(p0->mActionNo, 0) << "refused locally: back to normal";
  EXPECT_FALSE(p0->isEventActionOf(&cOmEventPL_ActPre::DTI));

  struct Bad {
    s32 player, kind;
  };
  // Players -1 and 4 lie outside slots 0 to 3, slot 3 is in range but has no player here, and the
  // last two pair a valid player with an unknown kind.
  const Bad bad[] = {{-1, 0}, {4, 0}, {3, 0}, {0, 1}, {0, -7}};
  for (const Bad b : bad) {
    const u32 before = p.mDroppedRequests;
    p.onRequest(b.player, b.kind, 0);
    p.onNetEvent(b.player, b.kind, 1);
    // Both ways in must drop and count the request, hence two more each round.
    EXPECT_EQ(p.mDroppedRequests, before + 2) << b.player << " " << b.kind;
  }
  frame();
  EXPECT_EQ(p.mActionNo, CrouchPt::kActWait);
}

TEST_F(CrouchPoint, TheBeamSparksOnEveryTargetAndTheStruckPlayerCries) {
  struct Cry {
    s32 slot, control, sound;
  };
  // Slot 3 shares the sound of slot 0, and a computer-run player in slot 1 gives 507 instead of
  // the 307 of a pad.
  const Cry cries[] = {{0, uPlayer::kControlPad, 107}, {1, uPlayer::kControlPad, 307},
                       {2, uPlayer::kControlPad, 507}, {3, uPlayer::kControlPad, 107},
                       {1, uPlayer::kControlComputer, 507}};
  for (const Cry c : cries) {
    uPlayer* p = player(c.slot);
    p->mControlKind = c.control;
    EXPECT_EQ(CrouchPt::hitSoundOf(*p), c.sound) << c.slot << " " << c.control;
    // Put back so that later rows and the beam check meet a pad player again.
    p->mControlKind = uPlayer::kControlPad;
  }
  CrouchPt& p = point<tCrouch0>();
  cHit::Node* beam = p.mHit.getNode(0);
  ASSERT_NE(beam, nullptr);
  cAtkParam* param = beam->getAtkParam();
  ASSERT_NE(param, nullptr);
  const u32 before = s508test::World::listed(204, 8);
  // Nothing struck: no sparks.
  p.reactToHits();
  EXPECT_EQ(listed(204, 8), before);
  // Two targets struck in the pass.
  p.mHit.mpVictim = player(0);
  p.mHit.mpHitNode = beam;
  param->mHitNum = 2;
  param->getHitUnit(0)->mPos = ZeVector3(0, 150, 1000);
  param->getHitUnit(1)->mPos = ZeVector3(40, 150, 1000);
  p.reactToHits();
  EXPECT_EQ(listed(204, 8), before + 2);
}

}  // namespace
