// The mirror: yaw snap, grab zone, capsule and glow; the host's decisions
// offline and online and bad requests; the whole hold-turn-release run with
// a player; the turn's timing and roll back; the player's event actions.
#include <array>
#include <cmath>

#include "game/flow/script/areahit/AreaHitShape.h"
#include "game/flow/script/areahit/cAreaHit.h"
#include "game/flow/script/areahit/rAreaHitShape.h"
#include "game/net/cNetRecordObjModel.h"
#include "game/object/cOmEventPL_ActPre.h"
#include "game/pawn/sub/cSub.h"
#include "tests/game/object/laser/LaserTestSupport.h"

namespace {

using Mirror = uOmLaserMirror;
constexpr f32 kRad = 3.14159265f / 180.0f;

class LaserMirror : public lasertest::World {
protected:
  tLaserMirror& mirror(f32 yawDeg = 45.0f) {
    tLaserMirror& m = make<tLaserMirror>(ZeVector3(1500, 0, 0), yawDeg * kRad);
    m.setMotionList(playerMotions(), 1);
    m.setMotionList(playerMotions(), 2);
    return m;
  }
  static s32 running(const uPawn& pawn) { return pawn.mActionNo; }
  template <class T> static T* runningAs(const uPawn& pawn) {
    cAction* a = pawn.getRunningAction();
    return a ? a->castTo<T>() : nullptr;
  }
  // Frames until the test holds (at most `limit`); false when it never did.
  template <class F> bool frameUntil(F done, s32 limit = 200) {
    for (s32 i = 0; i < limit; ++i) {
      if (done()) return true;
      frame();
    }
    return done();
  }
  static f32 yawDeg(const uCoord& unit) { return unit.getAngleY() / kRad; }
};

TEST_F(LaserMirror, YawSnapsToTheDiagonalWithinThirtyDegrees) {
  struct Case {
    f32 in, out;
  };
  const Case cases[] = {{70, 45}, {160, 135}, {-110, -135}, {90, 90}, {20, 45}, {0, 0}, {-20, -45}, {-60, -45},
                        {390, 45}};
  for (const Case& c : cases) EXPECT_NEAR(Mirror::snapYawValue(c.in * kRad) / kRad, c.out, 1e-4f) << c.in;
  tLaserMirror& m = mirror(70.0f);
  EXPECT_NEAR(yawDeg(m), 45.0f, 1e-4f) << "placed at 70 degrees: snapped at init";
}

TEST_F(LaserMirror, GrabZoneFlagsCapsuleAndGlow) {
  for (u8 angleFlag : {u8(0), u8(1)}) {
    tLaserMirror& m = mirror();
    auto* shapes = new rAreaHitShape;
    auto* box = new AHShapeBoxRotate;
    box->AngleFlag = angleFlag;
    shapes->addShape(box);
    m.mAreaHitShapeResource.set(shapes);
    shapes->release();
    m.createGrabZone();
    ASSERT_NE(m.mGrabZone.get(), nullptr);
    EXPECT_EQ(m.mGrabZone.get()->mFlags, angleFlag ? 0x0B200010u : 0x0B000010u);
    m.mGrabZone.remove();
    m.setState(cUnit::kStateRemoved);
  }
  tLaserMirror& m = mirror();
  addSphere(m, ZeVector3(1500, 0, 0), 20.0f);
  frame();
  ASSERT_GT(m.mCollNode.getShapeNum(), 0u);
  EXPECT_EQ(m.mCollNode.getShape(0), &m.mCollCapsule) << "the capsule goes to the stage collision every step";
  EXPECT_EQ(m.mCollCapsule.mCapsule.p0, ZeVector3(1500, 0, 0));
  EXPECT_EQ(m.mCollCapsule.mCapsule.p1, ZeVector3(1500, 200, 0));
  EXPECT_FLOAT_EQ(m.mCollCapsule.mCapsule.r, 100.0f);
  tLaserMirror& off = mirror();
  off.mObjAdj.mbOff = 1;
  frame();
  EXPECT_TRUE(off.mCollNode.getShapeNum() == 0 || off.mCollNode.getShape(0) == nullptr) << "push-out off: units pass through";

  // The glow starts in the step the mirror lights and ends in the first dark one.
  m.mTimer = 0.0f;
  m.mIsHit = true;
  frame();
  EXPECT_TRUE(m.isLit());
  EXPECT_NE(m.mEffect[Mirror::kEffectSlotGlow], 0);
  EXPECT_EQ(listed(Mirror::kEffectGlow), 1u);
  frame();
  EXPECT_FALSE(m.isLit());
  EXPECT_EQ(m.mEffect[Mirror::kEffectSlotGlow], 0);
}

// Two grabs in one step: the first reserves the mirror, the second is
// refused; offline that player is only sent back to action 0.
TEST_F(LaserMirror, TwoGrabsInOneStepOffline) {
  tLaserMirror& m = mirror();
  uPlayer* a = player(0);
  uPlayer* b = player(1);
  frame();
  Mirror::onGrabPress(&m, 0, 0, 0, 0.0f);
  Mirror::onGrabPress(&m, 1, 0, 0, 0.0f);
  EXPECT_EQ(running(m), Mirror::kActReady);
  EXPECT_EQ(m.getSharedBits(), 0x1) << "reserved for player 0";
  EXPECT_EQ(running(*a), uPawn::kEventAction) << "the first waits in its pre-event";
  EXPECT_EQ(running(*b), 0) << "the second is sent back";
  EXPECT_EQ(m.getDroppedRequests(), 0u);
  // The running action's partner read as a player; a mirror as partner is none.
  frame();
  cAction* ready = m.getRunningAction();
  ASSERT_NE(ready, nullptr);
  EXPECT_EQ(ready->getPartnerPlayer(), a);
  ready->setPartner(&m);
  EXPECT_EQ(ready->getPartnerPlayer(), nullptr);
  ready->setPartner(a);
}

TEST_F(LaserMirror, OnlineTheHostAnswersAsObjectEvents) {
  openCoop(kHost);
  tLaserMirror& m = mirror();
  player(0);
  player(1);
  frame();
  nettest::sentLog().forget();
  m.onRequest(0, Mirror::kReqGrab, 0);
  m.onRequest(1, Mirror::kReqGrab, 0);
  m.onRequest(0, Mirror::kReqNone, 0);
  std::vector<std::array<u8, 3>> events;
  for (u32 i = 0; i < nettest::sentLog().num(); ++i) {
    const nettest::SentRecord* r = nettest::sentLog().get(i);
    if (cNetRecordObjModel::isObjectRecord(r->mChannel, r->mType) && r->mType == cNetRecordObjModel::kTypeEvent &&
        r->mSize >= 7)
      events.push_back({r->mBytes[4], r->mBytes[5], r->mBytes[6]});
  }
  ASSERT_EQ(events.size(), 2u) << "type 2 is ignored";
  EXPECT_EQ(events[0], (std::array<u8, 3>{0, 0, 1})) << "the grab accepted";
  EXPECT_EQ(events[1], (std::array<u8, 3>{1, 0, 0})) << "the second refused";
  EXPECT_EQ(running(m), Mirror::kActWait) << "every member acts on the event, the host too";
  m.onNetEvent(0, Mirror::kReqGrab, 1);
  EXPECT_EQ(running(m), Mirror::kActReady);
}

TEST_F(LaserMirror, RequestsNamingNoPlayerOrNoTypeAreDropped) {
  tLaserMirror& m = mirror();
  player(0);
  frame();
  struct Case {
    s32 player, type;
  };
  const Case cases[] = {{-1, 0}, {4, 0}, {7, 1}, {2, 0}, {0, 5}, {0, -1}, {0, 1000}};
  u32 dropped = 0;
  for (const Case& c : cases) {
    m.onRequest(c.player, c.type, 0);
    m.onRequest2(c.player, c.type, 1);
    dropped += 2;
    EXPECT_EQ(m.getDroppedRequests(), dropped) << c.player << " " << c.type;
  }
  EXPECT_EQ(running(m), Mirror::kActWait);
  EXPECT_EQ(m.getSharedBits(), 0) << "nothing was reserved";
}

// The turn rate: h = frames of 0xF03 / speed x 0.5; no motion, a frozen one
// or a bad value gives 1.
TEST_F(LaserMirror, TurnRateFromThePushMotion) {
  uPlayer* p = player(0);
  Mirror::cActTurn turn;
  EXPECT_FLOAT_EQ(turn.getTurnRate(nullptr), 1.0f);
  EXPECT_FLOAT_EQ(turn.getTurnRate(p), 1.0f) << "no motion list 15";
  p->setMotionList(playerMotions(60), 15);
  struct Case {
    f32 speed, h;
  };
  const Case cases[] = {{1.5f, 20.0f}, {1.0f, 30.0f}, {0.0f, 1.0f}, {-2.0f, 1.0f}, {NAN, 1.0f}};
  for (const Case& c : cases) {
    p->mMotion[0].mSpeed = c.speed;
    EXPECT_FLOAT_EQ(turn.getTurnRate(p), c.h) << c.speed;
  }
  p->setMotionList(nullptr, 15);
}

// The whole run offline: grab, take hold, turn up, hold again, let go.
TEST_F(LaserMirror, GrabTurnAndReleaseWithAPlayer) {
  tLaserMirror& m = mirror();
  uPlayer* p = player(0);
  mbMotionsPlayOut = true;
  frame();
  auto* wait = runningAs<Mirror::cActWait>(m);
  ASSERT_NE(wait, nullptr);
  const cActionButton* grab = wait->mPrompt[0].get();
  ASSERT_NE(grab, nullptr);
  EXPECT_EQ(grab->mKindNo, 33);
  EXPECT_EQ(grab->mCheckCode, 0x106);
  EXPECT_EQ(grab->mMessage, 149);
  EXPECT_EQ(wait->mPrompt[1].get(), nullptr) << "no prompt for an empty slot";

  Mirror::onGrabPress(&m, 0, 0, 0, 0.0f);
  ASSERT_TRUE(frameUntil([&] { return running(m) == Mirror::kActCatch; }));
  frame();  // the request is installed in the mirror's next step,
  frame();  // and the player's event in its own after that
  EXPECT_NE(runningAs<Mirror::cActPlCatch>(*p), nullptr);
  EXPECT_NEAR(p->mPos.x, 1500 + 181.5f * std::sin(45 * kRad), 1e-2f);
  auto* hold = runningAs<Mirror::cActCatch>(m);
  ASSERT_NE(hold, nullptr);
  cActionButton* turnPrompt = hold->mPrompt.get();
  ASSERT_NE(turnPrompt, nullptr);
  EXPECT_EQ(turnPrompt->mCheckCode, Mirror::kTurnWord);
  EXPECT_EQ(m.getSharedBits(), 0x1);

  turnPrompt->mResult = Mirror::kPressUp;
  Mirror::onTurnPress(&m, 0, 0, 0, 0.0f);
  EXPECT_EQ(turnPrompt->mResult, 0u) << "the press is taken";
  EXPECT_EQ(running(m), Mirror::kActTurnUp) << "press 0x80000: type 3, the yaw up";
  frame();
  ASSERT_TRUE(frameUntil([&] { return running(m) == Mirror::kActCatch; }, 400));
  frame();
  EXPECT_NEAR(yawDeg(m), 135.0f, 1e-3f) << "a quarter turn up, snapped";
  EXPECT_EQ(m.mHandshake, Mirror::kHsTurnDone);

  Mirror::onReleasePress(&m, 0, 0, 0, 0.0f);
  EXPECT_EQ(running(m), Mirror::kActLeave);
  ASSERT_TRUE(frameUntil([&] { return running(m) == Mirror::kActWait; }));
  frame();
  frame();
  EXPECT_EQ(m.getSharedBits(), 0) << "the shared slot is back with the host";
  EXPECT_NE(running(*p), uPawn::kEventAction);
}

// At 1.5 x a 60-frame push, 3 degrees a 1/30-s frame: the second sound at
// 81 degrees (the 27th frame), 90 and the handshake 2 in the 30th.
TEST_F(LaserMirror, TurnTimingAndTheRollBackWhenCutShort) {
  for (bool cut : {false, true}) {
    SCOPED_TRACE(cut ? "released in the turn" : "a full turn");
    tLaserMirror& m = mirror();
    uPlayer* p = player(0);
    p->startEventAction(&cOmEventPL_ActPre::DTI, &m, 0);
    frame();
    m.requestAction(Mirror::kActTurnDown, uPawn::kNetFlagLocal, p, -1, 0);
    frame();
    ASSERT_NE(runningAs<Mirror::cActTurn>(m), nullptr);
    m.mHandshake = Mirror::kHsPushing;
    p->setMotionList(playerMotions(60), 15);
    auto* turn = runningAs<Mirror::cActTurn>(m);
    s32 frames = 0;
    while (turn->mAngle < 90.0f && frames < 40) {
      p->mMotion[0].mSpeed = 1.5f;
      if (m.mHandshake != Mirror::kHsTurnDone) m.mHandshake = Mirror::kHsPushing;
      m.stepAction();
      ++frames;
      if (frames == 26) {
        EXPECT_EQ(turn->soundPlayed(), 0);
      }
      if (frames == 27) {
        EXPECT_EQ(turn->soundPlayed(), 1) << "81 degrees";
      }
      if (cut && frames == 15) break;
    }
    if (!cut) {
      EXPECT_EQ(frames, 30);
      EXPECT_EQ(m.mHandshake, Mirror::kHsTurnDone);
      EXPECT_NEAR(yawDeg(m), -45.0f, 1e-3f) << "45 turned down by 90";
      m.setState(cUnit::kStateRemoved);
      continue;
    }
    EXPECT_NEAR(turn->mAngle, 45.0f, 1e-3f);
    // Released: the player goes back to 0, the mirror rolls back at 60
    // degrees a second (2 a frame) and waits again.
    Mirror::onReleasePress(&m, 0, 0, 0, 0.0f);
    p->stepAction();
    EXPECT_NE(running(*p), uPawn::kEventAction);
    s32 back = 0;
    while (running(m) == Mirror::kActTurnDown && back < 60) {
      m.stepAction();
      ++back;
    }
    EXPECT_NEAR(back, 24, 1) << "45 degrees at 2 a frame, then the request";
    EXPECT_NEAR(yawDeg(m), 45.0f, 1.01f) << "the last step may pass 0 by less than one";
    m.stepAction();
    EXPECT_NE(runningAs<Mirror::cActWait>(m), nullptr);
    m.stepAction();
    EXPECT_NEAR(yawDeg(m), 45.0f, 1e-3f) << "waiting snaps it back onto the diagonal";
    m.setState(cUnit::kStateRemoved);
  }
}

// The player's actions: where the player stands, the offset, the prompts
// and the damage nodes while pushing.
TEST_F(LaserMirror, PlayerActionsPlaceAndGuardThePlayer) {
  tLaserMirror& m = mirror();
  for (u8 body : {u8(0), u8(1)}) {
    uPlayer* p = player(0);
    p->mSex = body;
    p->startEventAction(&Mirror::cActPlReady::DTI, &m, Mirror::kActReady);
    p->stepAction();
    const f32 d = body ? 179.1f : 181.5f;
    EXPECT_NEAR(p->mPos.x, 1500 + d * std::sin(45 * kRad), 1e-2f) << int(body);
    EXPECT_NEAR(p->mPos.z, d * std::cos(45 * kRad), 1e-2f);
    EXPECT_NEAR(std::fabs(cSub::wrapAngle(p->getAngleY() - 225 * kRad)), 0.0f, 1e-4f) << "facing the mirror";
    EXPECT_EQ(p->mpMotionList[15], m.mpMotionList[body ? 2 : 1]);
  }
  uPlayer* p = player(0);
  p->mSex = 0;
  p->startEventAction(&Mirror::cActPlReady::DTI, &m, Mirror::kActReady);
  p->stepAction();
  EXPECT_NEAR(p->mPos.x, 1628.34f, 1e-2f);
  EXPECT_NEAR(p->mPos.z, 128.34f, 1e-2f);

  p->startEventAction(&Mirror::cActPlCatch::DTI, &m, Mirror::kActCatch);
  p->stepAction();
  p->stepAction();
  EXPECT_EQ(p->mbViewOffsetOn, 1);
  EXPECT_EQ(p->mViewOffsetPos, ZeVector3(0, 35, -20));
  auto* hold = runningAs<Mirror::cActPlCatch>(*p);
  ASSERT_TRUE(hold && hold->mPrompt.get());
  EXPECT_EQ(hold->mPrompt.get()->mCheckCode, 0x206) << "the release words of a pad player";
  EXPECT_EQ(hold->mPrompt.get()->mpCallback, &Mirror::onReleasePress);

  addSphere(*p, p->mPos, 30.0f);
  addSphere(*p, p->mPos, 30.0f);
  p->startEventAction(&Mirror::cActPlTurn::DTI, &m, Mirror::kActTurnUpNow);
  p->stepAction();
  EXPECT_FALSE(p->mHit.isDamageNodeEnabled(0));
  EXPECT_FALSE(p->mHit.isDamageNodeEnabled(1));
  EXPECT_NE(m.mTurnReleasePrompt.get(), nullptr);
  p->stepAction();
  EXPECT_EQ(m.mHandshake, Mirror::kHsPushing) << "arguments 5 and 6 push at once";
  // Cut short: both prompts go and the damage nodes come back.
  p->requestAction(0, uPawn::kNetFlagLocal, nullptr, -1, 0);
  p->stepAction();
  EXPECT_TRUE(p->mHit.isDamageNodeEnabled(0));
  EXPECT_TRUE(p->mHit.isDamageNodeEnabled(1));
  EXPECT_EQ(m.mTurnReleasePrompt.get(), nullptr);
  EXPECT_EQ(p->mbViewOffsetOn, 0);
  p->mHit.clear();
}

}  // namespace

namespace {

// The turn's own release prompt: the press of the running direction does
// nothing, the opposite one lets go, and the mirror turns back.
TEST_F(LaserMirror, TheOppositePressCancelsTheTurn) {
  tLaserMirror& m = mirror();
  uPlayer* p = player(0);
  mbMotionsPlayOut = true;
  p->startEventAction(&cOmEventPL_ActPre::DTI, &m, 0);
  frame();
  m.requestAction(Mirror::kActTurnDown, uPawn::kNetFlagLocal, p, -1, 0);
  frame();
  frame();
  ASSERT_NE(runningAs<Mirror::cActPlTurn>(*p), nullptr);
  cActionButton* release = m.mTurnReleasePrompt.get();
  ASSERT_NE(release, nullptr);
  EXPECT_EQ(release->mpCallback, &Mirror::onTurnCancelPress);
  release->mResult = Mirror::kPressDown;
  Mirror::onTurnCancelPress(&m, 0, 0, 0, 0.0f);
  EXPECT_EQ(release->mResult, Mirror::kPressDown) << "the running direction: no cancel, the press stays";
  EXPECT_EQ(running(*p), uPawn::kEventAction);
  release->mResult = Mirror::kPressUp;
  Mirror::onTurnCancelPress(&m, 0, 0, 0, 0.0f);
  EXPECT_EQ(release->mResult, 0u);
  EXPECT_EQ(running(*p), 0) << "sent back to action 0 while the mirror turns";
  ASSERT_TRUE(frameUntil([&] { return running(m) == Mirror::kActWait; }));
  frame();
  frame();
  EXPECT_NEAR(yawDeg(m), 45.0f, 1e-3f) << "turned back onto its diagonal";
  EXPECT_EQ(m.mTurnReleasePrompt.get(), nullptr) << "the push's end removed it";
}

}  // namespace

namespace {

// The whole run as the set pieces' journal tells it: the grab prompt, the
// player's pre-action, Ready, Catch with its turn and release prompts, the
// quarter turn with its effect, back to Catch, the release, Leave and Wait
// with the grab prompt offered again; offline nothing is sent.
TEST_F(LaserMirror, TheJournalOfAGrabTurnAndRelease) {
  tLaserMirror& m = mirror();
  player(0);
  mbMotionsPlayOut = true;
  watchEffect(lasertest::stageKey(Mirror::kEffectTurn), "turn");
  const auto pressTurnUp = [&] {
    auto* hold = runningAs<Mirror::cActCatch>(m);
    ASSERT_TRUE(hold && hold->mPrompt.get());
    hold->mPrompt.get()->mResult = Mirror::kPressUp;
    Mirror::onTurnPress(&m, 0, 0, 0, 0.0f);
  };
  play({{2, [&] { Mirror::onGrabPress(&m, 0, 0, 0, 0.0f); }}}, 30);
  ASSERT_EQ(running(m), Mirror::kActCatch) << dump();
  play({{mFrame + 1, pressTurnUp}}, 90);
  ASSERT_EQ(running(m), Mirror::kActCatch) << dump();
  play({{mFrame + 1, [&] { Mirror::onReleasePress(&m, 0, 0, 0, 0.0f); }}}, 30);
  const std::vector<std::string> expected = {
      "tLaserMirror action 0", "player0 action 0", "tLaserMirror prompt 0x106 kind 33 for 0",
      // The grab: Ready with the player in his event, the grab prompt gone.
      "tLaserMirror action 1", "player0 action event", "tLaserMirror prompt 0x106 kind 33 for 0 gone",
      // Catch: the turn prompt (a stick left-right check) and the player's release.
      "tLaserMirror action 2", "tLaserMirror prompt 0x91a kind 8 for 0", "tLaserMirror prompt 0x206 kind 2 for 0",
      // The turn up: the turn prompt gives way to the turn's cancel, the
      // grinding effect runs while the mirror turns.
      "tLaserMirror action 4", "tLaserMirror prompt 0x91a kind 8 for 0 gone", "tLaserMirror prompt 0x91a kind 2 for 0",
      "effect turn 1", "effect turn 0",
      "tLaserMirror action 2", "tLaserMirror prompt 0x91a kind 8 for 0", "tLaserMirror prompt 0x91a kind 2 for 0 gone",
      // The release: Leave takes both prompts, Wait offers the grab again.
      "tLaserMirror action 7", "tLaserMirror prompt 0x91a kind 8 for 0 gone", "tLaserMirror prompt 0x206 kind 2 for 0 gone",
      "tLaserMirror action 0", "player0 action 0", "tLaserMirror prompt 0x106 kind 33 for 0"};
  EXPECT_EQ(journal(), expected) << dump();
  EXPECT_EQ(frameOf("tLaserMirror action 1"), 2u) << "the grab is not taken in the frame it is pressed";
}

}  // namespace
