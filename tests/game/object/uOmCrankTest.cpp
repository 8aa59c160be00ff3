// The crank: class records and constructor values, the wound amount's
// arithmetic (wind length, percentage, clamps), the press history and the
// rate rules, the sound table, the run-back with its attributes, a wind
// offline through the player's events, bad requests and class mismatches.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "game/flow/info/sInfoMan.h"
#include "game/flow/manager/sObjModel.h"
#include "game/flow/manager/sPlayer.h"
#include "game/flow/script/areahit/AreaHitShape.h"
#include "game/flow/script/areahit/cAreaHit.h"
#include "game/flow/script/areahit/rAreaHitShape.h"
#include "game/flow/system/sFps.h"
#include "game/interface/sActionButton.h"
#include "game/object/cOmEventPL_ActPre.h"
#include "game/object/uOmCrank.h"
#include "game/pawn/player/uPlIntel.h"
#include "game/pawn/player/uPlayer.h"
#include "game/view/pad/sNoxPad.h"
#include "resource/rMotionList.h"
#include "resource/sResource.h"
#include "tests/game/flow/area/aGameCoopTestSupport.h"
#include "tests/game/flow/manager/ModelRootTestSupport.h"
#include "tests/game/pawn/player/PlainPlayerTestSupport.h"
#include "tests/resource/cFileImageTestSupport.h"
#include "tools/formats/MotionWriter.h"

namespace {

class OmCrank : public cooptest::CoopWorld {
protected:
  void SetUp() override {
    CoopWorld::SetUp();
    mSavedRoot = sResource::get()->getRootDirectory();
    sResource::get()->setRootDirectory(mRoot.string().c_str());
    sFps::get()->mDeltaSec = 1.0f / 30.0f;
    setStage(100);
    setInput(sNoxPad::kInputPad);
  }
  void TearDown() override {
    for (s32 slot = 0; slot < 4; ++slot)
      if (uPlayer* p = sPlayer::get()->getPlayer(slot)) {
        p->clearActions();
        if (uPlIntel* intel = p->mpPlIntel.get()) {
          intel->kill();
          p->mpPlIntel.clear();
        }
      }
    for (auto& c : mCranks) {
      sObjModel::get()->releaseUnitIds(c.get());
      c->mpMotionList[0] = nullptr;
      c->clearActions();
    }
    mCranks.clear();
    if (mList) mList->release();
    setInput(sNoxPad::kInputKeyboardMouse);
    sResource::get()->setRootDirectory(mSavedRoot.c_str());
    CoopWorld::TearDown();
  }
  static void setStage(s32 stage) { sInfoMan::get()->getLiveGameInfo().mProgress.mStage = stage; }
  static void setInput(u8 kind) {
    if (sNoxPad* pads = sNoxPad::get()) pads->mInputKind = kind;
  }
  // A motion list whose motion 0 has `frames` frames.
  rMotionList* motion0(u32 frames) {
    if (!mList) {
      mList = new rMotionList;
      motionWriter::Motion m;
      m.frameNum = frames;
      std::vector<std::optional<motionWriter::Motion>> motions{m};
      EXPECT_TRUE(loadBytes(*mList, motionWriter::buildLmt(motions)));
    }
    return mList;
  }
  // A crank at (0, 100, 0) facing +z with a network entry the host drives,
  // its first action running; `frames` gives it an object motion 0.
  template <class T> T& make(u32 frames = 0) {
    auto* c = new T;
    mCranks.emplace_back(c);
    if (frames) c->mpMotionList[0] = motion0(frames);
    c->setState(cUnit::kStateActive);
    c->mPos = ZeVector3(0, 100, 0);
    c->updateLocalMatrix();
    c->updateWorldMatrix();
    sObjModel::get()->entryWorkId(c, 0, 1);
    sObjModel::get()->getEntryOf(c)->mOwner = kHost;
    c->init();
    c->setState(cUnit::kStateActive);
    if (frames) c->mpMotionList[0] = motion0(frames);
    c->setWindNum(c->mWindNum);
    c->stepAction();
    return *c;
  }
  uPlayer* player(s32 slot) {
    uPlayer* p = sPlayer::get()->getPlayer(slot);
    if (!p) p = sPlayer::get()->createPlayer(&tPlainPlayer::DTI, slot);
    p->mControlKind = uPlayer::kControlPad;
    if (!p->getActionTableNum()) p->buildActionTable(p->getActionTable(), p->getActionCount());
    p->setState(cUnit::kStateActive);
    p->mLife = p->mLifeMax = 1000;
    p->mPos = ZeVector3(0, 0, 200);
    return p;
  }
  void frame() {
    for (s32 slot = 0; slot < 4; ++slot)
      if (uPlayer* p = sPlayer::get()->getPlayer(slot)) p->stepAction();
    for (auto& c : mCranks) {
      c->update();
      c->stepAction();
    }
  }
  // One tick per frame at 30 fps: presses in the ticks `pressed` answers
  // true for.
  template <class F> void tick(uOmCrank& c, s32 n, F pressed) {
    for (s32 i = 0; i < n; ++i) {
      if (pressed(i)) c.mbPressed = 1;
      frame();
    }
  }

  gametest::ModelRoot mRoot;
  std::string mSavedRoot;
  rMotionList* mList = nullptr;
  std::vector<std::unique_ptr<uOmCrank>> mCranks;
};

TEST_F(OmCrank, ClassRecordsAndConstructorValues) {
  struct Case {
    const ZeDTI* record;
    u32 kind;
    f32 rewind;
    u32 history;
    u32 attr;
    f32 rate, windNum, standYaw;
    ZeVector3 stand0, stand1;
  };
  const f32 pi = 3.1415927f;
  const Case cases[] = {
      {&uOm0872::DTI, 0x06087200u, 0.5f, 24, 0, 1.0f, 6.0f, 0.0f, {58.64f, -100, -53.62f}, {58.64f, -100, -47.33f}},
      {&uOm08a6::DTI, 0x06087201u, 0.1f, 32, 2, 1.0f, 6.0f, 0.0f, {78, -100, -53.62f}, {68, -100, -47.33f}},
      {&uOm08eb::DTI, 0x06087202u, 0.1f, 32, 4, 2.0f, 3.0f, pi, {0, 0, 80}, {0, 0, 80}},
      {&uOm08df::DTI, 0x06087203u, 0.1f, 32, 4, 2.0f, 3.0f, pi, {0, 0, 80}, {0, 0, 80}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.record->getName());
    EXPECT_EQ(c.record->getId(), c.kind);
    EXPECT_STREQ(c.record->getParent()->getName(), "uOmCrank");
    std::unique_ptr<uOmCrank> crank(static_cast<uOmCrank*>(const_cast<ZeDTI*>(c.record)->newInstance()));
    ASSERT_NE(crank, nullptr);
    EXPECT_EQ(crank->getObjectId(), 0x0872u);
    EXPECT_FLOAT_EQ(crank->mRewindAccel, c.rewind);
    EXPECT_EQ(crank->mHistoryLen, c.history);
    EXPECT_EQ(crank->mAttr, c.attr);
    EXPECT_FLOAT_EQ(crank->mWindRate, c.rate);
    EXPECT_FLOAT_EQ(crank->mWindNum, c.windNum);
    EXPECT_FLOAT_EQ(crank->mStandAngle, c.standYaw);
    EXPECT_EQ(crank->mStandPos[0], c.stand0);
    EXPECT_EQ(crank->mStandPos[1], c.stand1);
    EXPECT_FLOAT_EQ(crank->mFov, 40.0f);
    EXPECT_EQ(crank->mTargetJointNo, -1);
    EXPECT_EQ(crank->getActionCount(), 3u);
    EXPECT_EQ(crank->getActionTable()[2].mpClass, &uOmCrank::cActRewind::DTI);
  }
  EXPECT_EQ(ZeDTI::findByName("uOmCrank", &uObjModel::DTI)->newInstance(), nullptr) << "the family is abstract";
}

TEST_F(OmCrank, WindLengthPercentageAndClamps) {
  uOmCrank& wheel = make<uOm08eb>();
  EXPECT_FLOAT_EQ(wheel.mMaxVol, 150.0f) << "3 x 50";
  wheel.setProgressPercent(50.0f);
  EXPECT_FLOAT_EQ(wheel.mVol, 75.0f);
  EXPECT_FLOAT_EQ(wheel.getProgressPercent(), 50.0f);
  wheel.setWindNum(0.0f);
  EXPECT_FLOAT_EQ(wheel.mMaxVol, 1.0f) << "a length at or below 0 becomes 1";
  EXPECT_FLOAT_EQ(wheel.mWindNum, 0.0f);

  // Motion 0 of 60 frames: (60 / 2) x 6 x 0.5 = 90; "Vol%" 40 is 36.
  uOmCrank& hand = make<uOm0872>(60);
  EXPECT_FLOAT_EQ(hand.mMaxVol, 90.0f);
  hand.setProgressPercent(40.0f);
  EXPECT_FLOAT_EQ(hand.mVol, 36.0f);
  // 61 frames round down to 30 as well.
  mList->release();
  mList = nullptr;
  hand.mpMotionList[0] = motion0(61);
  hand.setWindNum(6.0f);
  EXPECT_FLOAT_EQ(hand.mMaxVol, 90.0f);

  // A written "mMaxVol" keeps at least 1; the pose wraps only with frames.
  hand.setMaxVol(-5.0f);
  EXPECT_FLOAT_EQ(hand.mMaxVol, 1.0f);
  uOmCrank& bare = make<uOm08a6>();
  bare.mVol = 7.0f;
  bare.syncPose();  // no motion 0: nothing to wrap into, no division by 0
  EXPECT_FLOAT_EQ(bare.mMaxVol, 1.0f) << "without motion 0 the family's value stays";

  // addVol: dt x 30 x x, clamped, copied to the first shared word.
  hand.setWindNum(6.0f);
  hand.mVol = 0.0f;
  hand.addVol(2.0f);
  EXPECT_FLOAT_EQ(hand.mVol, 2.0f);
  EXPECT_FLOAT_EQ(hand.getSharedVol(), 2.0f);
  hand.addVol(-10.0f);
  EXPECT_FLOAT_EQ(hand.mVol, 0.0f);
  hand.addVol(1000.0f);
  EXPECT_FLOAT_EQ(hand.mVol, 90.0f);
  EXPECT_TRUE(hand.isDone());
  EXPECT_TRUE(hand.getOmFlag());
  // At 60 frames a second (the unit system's delta then half a base frame)
  // a second's winding adds what it adds at 30.
  hand.mVol = 0.0f;
  sFps::get()->mDeltaSec = 1.0f / 60.0f;
  hand.mDeltaTime = 0.5f;
  for (int i = 0; i < 60; ++i) hand.addVol(1.0f);
  EXPECT_NEAR(hand.mVol, 30.0f, 1e-3f) << "a second's winding at 60 frames a second";
  sFps::get()->mDeltaSec = 1.0f / 30.0f;
  hand.mDeltaTime = 1.0f;

  // The history ignores an index past its length.
  hand.setHistory(hand.mHistoryLen, 1);
  hand.setHistory(1000, 1);
  EXPECT_EQ(hand.countPressedTicks(), 0u);
}

TEST_F(OmCrank, WindSpeedFollowsThePressesAndTheRateRules) {
  uOmCrank& c = make<uOm0872>(60);
  uPlayer* p = player(0);
  c.setUser(0);
  EXPECT_FLOAT_EQ(c.getWindSpeed(), 0.0f);
  struct Case {
    s32 every;  // press in every n-th tick; 0 none
    f32 speed;
  };
  const Case cases[] = {{1, 1.0f}, {2, 0.5f}, {0, 0.0f}};
  for (const Case& k : cases) {
    c.clearHistory();
    tick(c, s32(c.mHistoryLen), [&](s32 i) { return k.every && i % k.every == 0; });
    EXPECT_FLOAT_EQ(c.getWindSpeed(), k.speed) << k.every;
    EXPECT_FLOAT_EQ(c.getSharedSpeed(), k.speed) << "the second shared word takes the speed";
  }
  // The rate by input kind, stage and winder.
  struct Rate {
    u8 input;
    s32 stage;
    s32 control;
    f32 rate;
  };
  const Rate rates[] = {
      {sNoxPad::kInputPad, 100, uPlayer::kControlPad, 1.0f},
      {sNoxPad::kInputKeyboardMouse, 100, uPlayer::kControlPad, 1.5f},
      {sNoxPad::kInputPad, 201, uPlayer::kControlPad, 0.35f},
      {sNoxPad::kInputKeyboardMouse, 201, uPlayer::kControlPad, 0.35f * 1.5f},
      {sNoxPad::kInputPad, 201, uPlayer::kControlComputer, 1.0f},
  };
  for (const Rate& r : rates) {
    setInput(r.input);
    setStage(r.stage);
    p->mControlKind = r.control;
    EXPECT_FLOAT_EQ(c.getRate(), r.rate) << int(r.input) << " " << r.stage << " " << r.control;
  }
  setStage(100);
  setInput(sNoxPad::kInputPad);
  // A winder driven over the network: a step toward the shared amount.
  p->mControlKind = uPlayer::kControlNetwork;
  c.mVol = 0.0f;
  c.setSharedVol(3.0f);
  // 3 / 15 = 0.2, raised to a multiple of 1/24 (5/24), times the rate 1.
  EXPECT_NEAR(c.getWindSpeed(), 5.0f / 24.0f, 1e-6f);
  c.mVol = 3.0f;
  c.setSharedSpeed(0.75f);
  EXPECT_FLOAT_EQ(c.getWindSpeed(), 0.75f);
}

TEST_F(OmCrank, SoundEntriesByVariant) {
  const s32 hand[] = {0, 1, 4, 9, 5};
  const s32 wheel[] = {-1, 1, 0, 2, -1};
  uOm0872 a;
  uOm08a6 b;
  uOm08eb c;
  uOm08df d;
  for (s32 kind = 0; kind < uOmCrank::kSeKindNum; ++kind) {
    EXPECT_EQ(a.getSoundEntry(kind), hand[kind]) << kind;
    EXPECT_EQ(b.getSoundEntry(kind), hand[kind]) << kind;
    EXPECT_EQ(c.getSoundEntry(kind), wheel[kind]) << kind;
    EXPECT_EQ(d.getSoundEntry(kind), wheel[kind]) << kind;
  }
  EXPECT_EQ(a.getSoundEntry(5), -1);
  EXPECT_EQ(a.getSoundEntry(-1), -1);
}

TEST_F(OmCrank, WaitingPromptsAndTheOrderWait) {
  uOmCrank& c = make<uOm0872>(60);
  auto* wait = c.getRunningAction() ? c.getRunningAction()->castTo<uOmCrank::cActWait>() : nullptr;
  ASSERT_NE(wait, nullptr);
  const cActionButton* order = wait->mOrder.get();
  const cActionButton* wind = wait->mWind.get();
  ASSERT_TRUE(order && wind);
  EXPECT_EQ(order->mKindNo, 50);
  EXPECT_EQ(order->mMode, 3);
  EXPECT_EQ(order->mCheckCode, 0x104);
  EXPECT_EQ(order->mMessage, 114);
  EXPECT_EQ(wind->mKindNo, 50);
  EXPECT_EQ(wind->mMode, 3);
  EXPECT_EQ(wind->mCheckCode, 0x101);
  EXPECT_EQ(wind->mMessage, 41);
  EXPECT_EQ(wind->mEnable, 1);
  EXPECT_EQ(c.getUser(), uOmCrank::kNoUser);
  // Locked: both off.
  c.mAttr |= uOmCrank::kAttrLocked;
  frame();
  EXPECT_EQ(wait->mWind.get()->mEnable, 0);
  EXPECT_EQ(wait->mOrder.get()->mEnable, 0);
  // An order keeps the order prompt away for 1.5 s.
  c.mAttr = 0;
  c.mOrderWait = 1.5f;
  player(0);
  EXPECT_EQ(uOmCrank::canOrderPartner(&c, 0, 0), 0);
  for (s32 i = 0; i < 46; ++i) frame();
  EXPECT_LE(c.mOrderWait, 0.0f);
  // The usable tests refuse a unit that is not a crank.
  EXPECT_EQ(uOmCrank::canWind(player(0), 0, 0), 0);
  EXPECT_EQ(uOmCrank::canTurn(player(0), 0, 0), 0);
  EXPECT_EQ(uOmCrank::canLeave(nullptr, 0, 0), 0);
}

// The winder's zone comes from the shape in the crank's own frame: its
// centre (here on the paving 100 below the hub) and corners turn and move
// with the crank, wherever it stands, so it holds a player at his stand
// point and none at the stage's origin or above the box.
TEST_F(OmCrank, WinderZoneSitsInTheCranksFrameWhereverItStands) {
  uOmCrank& c = make<uOm0872>(60);
  c.mPos = ZeVector3(-650, 100, -900);
  c.setAngleY(3.14159265f);
  c.updateLocalMatrix();
  c.updateWorldMatrix();
  auto* shapes = new rAreaHitShape;
  auto* box = new AHShapeBoxRotate;
  box->setPos(ZeVector3(0, -100, 0));
  box->setCorner(ZeVector3(-60, 0, -10), 0);
  box->setCorner(ZeVector3(100, 0, -10), 1);
  box->setCorner(ZeVector3(100, 0, -120), 2);
  box->setCorner(ZeVector3(-60, 0, -120), 3);
  box->mHeight = 200.0f;
  shapes->addShape(box);
  c.mAreaHitShapeResource.set(shapes);
  shapes->release();
  c.mpAreaHit.remove();
  c.createZone();
  cAreaHit* zone = c.mpAreaHit.get();
  ASSERT_NE(zone, nullptr);
  EXPECT_EQ(zone->mFlags, uOmCrank::kZoneFlags);
  ZeVector3 stand, angle;
  c.getStandPoint(0, stand, angle);
  EXPECT_NEAR(stand.y, 0.0f, 1e-3f) << "the stand point is on the paving";
  struct Case {
    const char* where;
    ZeVector3 at;
    bool held;
  };
  const Case cases[] = {
      {"at the stand point", stand, true},
      {"at the stage's origin", ZeVector3(0, 0, 0), false},
      {"behind the wheel (the crank's +z)", c.mPos + ZeVector3(0, -100, -60), false},
      {"above the box", stand + ZeVector3(0, 250, 0), false},
  };
  uPlayer* p = player(0);
  for (const Case& k : cases) {
    SCOPED_TRACE(k.where);
    p->mPos = k.at;
    zone->update();
    EXPECT_EQ((zone->mResult & cAreaHit::kResultPlayer) != 0, k.held);
  }
}

// Offline: the press, the host's grant, the player placed and winding in
// every tick, the leave and the run-back to 0.
TEST_F(OmCrank, WindOfflineThenLetGoRunsBackWithGrowingSpeed) {
  uOmCrank& c = make<uOm0872>(60);
  uPlayer* p = player(0);
  uOmCrank::onPressWind(&c, 0, 0, 0, 0.0f);
  frame();
  ASSERT_EQ(c.mActionNo, uOmCrank::kActWind);
  EXPECT_EQ(c.getUser(), 0);
  EXPECT_TRUE(c.testPlayerBit(0));
  frame();
  EXPECT_EQ(c.mPhase, uOmCrank::kPhaseWind);
  auto* event = p->getRunningAction() ? p->getRunningAction()->castTo<uOmCrank::cActPlWind>() : nullptr;
  ASSERT_NE(event, nullptr);
  // Placed at the stand point of slot 0 within a few frames (0.1 s).
  for (s32 i = 0; i < 10; ++i) frame();
  EXPECT_NEAR(p->mPos.x, 58.64f, 1e-3f);
  EXPECT_NEAR(p->mPos.y, 0.0f, 1e-3f);
  EXPECT_NEAR(p->mPos.z, -53.62f, 1e-3f);
  // Pressing in every tick winds at the rate.
  tick(c, 60, [](s32) { return true; });
  const f32 wound = c.mVol;
  EXPECT_GT(wound, 0.0f);
  EXPECT_FLOAT_EQ(c.getSharedVol(), wound);
  // No presses: it stops, but does not run back while he holds it.
  tick(c, 40, [](s32) { return false; });
  EXPECT_FLOAT_EQ(c.getWindSpeed(), 0.0f);
  const f32 held = c.mVol;
  tick(c, 10, [](s32) { return false; });
  EXPECT_FLOAT_EQ(c.mVol, held);
  EXPECT_EQ(c.mActionNo, uOmCrank::kActWind);
  // The leave: a hand crank sends him back to action 0, the event's end
  // asks for the run-back.
  uOmCrank::onPressLeave(&c, 0, 0, 0, 0.0f);
  EXPECT_TRUE(c.mAttr & uOmCrank::kAttrLeaving);
  for (s32 i = 0; i < 3 && c.mActionNo != uOmCrank::kActRewind; ++i) frame();
  ASSERT_EQ(c.mActionNo, uOmCrank::kActRewind);
  frame();
  EXPECT_EQ(c.mPhase, uOmCrank::kPhaseRewind);
  EXPECT_FLOAT_EQ(c.mVol, 0.0f) << "the wound amount drops to 0 at once";
  // The remainder falls by v, v growing by 0.5 a frame: its first step
  // (v 0) ran with the start, then -0.5, -1.0, -1.5 ...
  std::vector<f32> shown;
  for (s32 i = 0; i < 200 && c.mActionNo == uOmCrank::kActRewind; ++i) {
    shown.push_back(c.mVolDisp);
    frame();
  }
  ASSERT_GE(shown.size(), 3u);
  EXPECT_FLOAT_EQ(shown[0], held - 0.5f);
  EXPECT_FLOAT_EQ(shown[1], held - 1.5f);
  EXPECT_FLOAT_EQ(shown[2], held - 3.0f);
  EXPECT_EQ(c.mActionNo, uOmCrank::kActWait);
  EXPECT_EQ(c.getUser(), uOmCrank::kNoUser);
  EXPECT_FALSE(c.testPlayerBit(0));
}

TEST_F(OmCrank, StayWoundKeepsItsAmountAndLockFullLocks) {
  // Bit 1: the run-back keeps the amount.
  uOmCrank& stay = make<uOm08a6>(60);
  stay.mVol = 20.0f;
  stay.setSharedVol(20.0f);
  stay.requestAction(uOmCrank::kActRewind, 0, nullptr, -1, 0);
  frame();
  frame();
  EXPECT_EQ(stay.mActionNo, uOmCrank::kActWait);
  EXPECT_FLOAT_EQ(stay.mVol, 20.0f);
  // Bit 2, full: locked, prompts off, never runs back.
  uOmCrank& wheel = make<uOm08eb>();
  wheel.mVol = wheel.mMaxVol;
  wheel.setSharedVol(wheel.mMaxVol);
  wheel.requestAction(uOmCrank::kActRewind, 0, nullptr, -1, 0);
  frame();
  frame();
  EXPECT_EQ(wheel.mActionNo, uOmCrank::kActWait);
  EXPECT_TRUE(wheel.mAttr & uOmCrank::kAttrLocked);
  EXPECT_FLOAT_EQ(wheel.mVol, wheel.mMaxVol);
  EXPECT_EQ(uOmCrank::canLeave(&wheel, 0, 0), 0);
}

TEST_F(OmCrank, BadRequestsChangeNothing) {
  uOmCrank& c = make<uOm0872>(60);
  player(0);
  // Slots past the players and unknown whats.
  for (s32 slot : {-1, 4, 5, 255}) c.onRequest(slot, uOmCrank::kWhatWind, 1);
  c.onRequest(0, 77, 1);
  frame();
  EXPECT_EQ(c.mActionNo, uOmCrank::kActWait);
  EXPECT_EQ(c.getUser(), uOmCrank::kNoUser);
  // A refused reservation sends the player back to action 0.
  c.onNetEvent(0, uOmCrank::kWhatWind, 0);
  frame();
  EXPECT_EQ(c.mActionNo, uOmCrank::kActWait);
  // An event whose partner is not a crank aborts (state 4).
  uPlayer* p = player(0);
  for (ZeDTI* record : std::initializer_list<ZeDTI*>{&uOmCrank::cActPlWind::DTI, &uOmCrank::cActPlLeave::DTI}) {
    SCOPED_TRACE(record->getName());
    ASSERT_TRUE(p->startEventAction(record, p, 0));
    p->stepAction();
    auto* event = p->getRunningAction() ? p->getRunningAction()->castTo<cEventAct>() : nullptr;
    ASSERT_NE(event, nullptr);
    EXPECT_EQ(event->eventMove(), cEventAct::kStateAborted);
  }
}

}  // namespace
