// Enemy 22's actions on the test world at frame steps 1.0 and 2.0: the wait
// timer, the door breaking's single request, the frenzy attack's sparks, the
// false death and the rise, the reactions' button offers, the turn-around,
// and the cutting grab's player side (pad shakes, the kill once at frame 40).
#include "game/enemy/humanoid/em22/cEm22Action.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "game/enemy/humanoid/em22/uEm22.h"
#include "game/flow/info/cGameSys.h"
#include "game/flow/info/sInfoMan.h"
#include "game/flow/manager/sEnemy.h"
#include "game/flow/script/areahit/cAreaHit.h"
#include "game/flow/manager/sObjModel.h"
#include "game/flow/manager/sPlayer.h"
#include "game/flow/system/cNoxMainState.h"
#include "game/flow/system/sFps.h"
#include "game/object/uObjModel.h"
#include "game/object/uOmDoor.h"
#include "game/pawn/player/uPlayer.h"
#include "game/pawn/weapon/uWp.h"
#include "game/pawn/work/cActionButton.h"
#include "game/view/effect/sNoxEffect.h"
#include "render/model/uModel.h"
#include "render/resource/rModel.h"
#include "resource/rMotionList.h"
#include "tests/game/view/effect/EffectListTestSupport.h"
#include "tests/resource/cFileImageTestSupport.h"
#include "tools/model/Em22SetBuilder.h"
#include "tests/game/enemy/IntelTestWorld.h"

namespace em22test {

// Doors of a breakable variant (9) and of another (8) that count the calls.
class CountingDoor : public uOmDoor {
  ZE_DTI_DECLARE(CountingDoor)
public:
  s32 onEnemyBreak(ZeVector3* position, ZeVector3* angle, bool side) const override {
    ++mBreakAsks;
    *position = mStand;
    *angle = ZeVector3(0.0f, 1.0f, 0.0f);
    return mAnswer;
  }
  bool requestOpenByEnemy(cUnit* enemy, s32 mode) override {
    mOpenRequests.push_back(mFrameNo);
    mLastMode = mode;
    return true;
  }
  void openLinkedDoor() override { mLinkedOpens.push_back(mFrameNo); }
  s32 mAnswer = 1;
  ZeVector3 mStand{0, 0, 50};
  mutable s32 mBreakAsks = 0;
  s32 mFrameNo = 0;
  s32 mLastMode = 0;
  std::vector<s32> mOpenRequests, mLinkedOpens;
};
class CountingDoor8 : public CountingDoor {
  ZE_DTI_DECLARE(CountingDoor8)
};

}  // namespace em22test

ZE_DTI_DEFINE(em22test::CountingDoor, uOmDoor, 0, 0x06fe2209u)
ZE_DTI_DEFINE(em22test::CountingDoor8, em22test::CountingDoor, 0, 0x06fe2208u)

namespace em22test {
namespace {

constexpr f32 kFrameSec = 1.0f / 30.0f;

class Em22Action : public testing::TestWithParam<f32> {
protected:
  void SetUp() override { addLists(); }
  Em22Action() { setStep(GetParam()); }
  void TearDown() override {
    sInfoMan::get()->getLiveGameInfo().mProgress.mStage = 0;
    sInfoMan::get()->getLiveGameInfo().mProgress.mProgress = 0;
  }
  void setStep(f32 step) {
    mStep = step;
    mWorld.setDeltaSec(kFrameSec * step);
    sFps::get()->mTimeSpeed = 1.0f;
  }
  uEm22* makeEnemy() {
    auto* e = static_cast<uEm22*>(sEnemy::get()->create(&uEm22::DTI, sEnemy::kMoveLine, true, 1));
    EXPECT_NE(e, nullptr);
    e->setState(cUnit::kStateActive);
    e->buildActionTable(e->getActionTable(), e->getActionCount());
    e->mDeltaTime = mStep;
    sEnemy::get()->update();
    return e;
  }
  template <class T>
  T* start(uEnemy* e, s32 arg = 0) {
    auto* action = new T;
    mActions.emplace_back(action);
    action->setOwner(e);
    action->mArg = arg;
    action->start();
    return action;
  }
  // The motion state of layer 0 for the next move: the frame before, the
  // frame now, the end flag and the event bits.
  static void motion(uModel* e, f32 frame, bool end = false, u32 events = 0) {
    auto* enemy = static_cast<uEnemy*>(e);
    enemy->mMotFrameOld = e->mMotion[0].mFrame;
    e->mMotion[0].mFrame = frame;
    e->mMotion[0].mState = end ? uModel::Motion::kStateReachedEnd : 0;
    e->mMotion[0].mSequence[0] = events;
  }
  // Moves until the enemy reports done; the number of moves (0 when it never did within `limit`).
  static s32 movesUntilDone(uEnemy* e, cAction* a, s32 limit) {
    for (s32 n = 1; n <= limit; ++n) {
      a->move();
      if (e->mbActEnd) return n;
    }
    return 0;
  }
  // The listed spawns of the list's entry, on a unit or at a point (their
  // list files written first).
  static u32 countSpawns(u32 entry) {
    return u32(effecttest::listedOf(listKeyOf(entry)).size());
  }
  static sNoxEffect::EffectKey listKeyOf(u32 entry) { return effecttest::keyOf(3, 0, u32(uEm22::kEffectList), entry); }
  static void addLists() {
    for (u32 entry : {6u, 16u, 91u}) effecttest::addListUnderRoot(listKeyOf(entry));
  }

  inteltest::IntelTestWorld mWorld;
  f32 mStep = 1.0f;
  std::vector<std::unique_ptr<cAction>> mActions;
};

TEST_P(Em22Action, WaitEndsWhenItsTimeRunsOutAndLooks) {
  uEm22* e = makeEnemy();
  e->mWaitTime = 0.49f;
  auto* wait = start<cEm22ActWait>(e, 1);
  // 0.49 s takes 15 frames at step 1.0 and 8 at step 2.0.
  const s32 expected = mStep == 1.0f ? 15 : 8;
  EXPECT_EQ(movesUntilDone(e, wait, 40), expected);
  EXPECT_EQ(e->mbLookAtTarget, 1);
}

// The door is asked to open exactly once, on the frame after the swing
// crossed frame 35; the linked door opens on the crossing itself.
TEST_P(Em22Action, BreakDoorAsksABreakableDoorOnceTheFrameAfterFrame35) {
  sObjModel::get()->mbActive = 1;
  for (bool breakable : {true, false}) {
    SCOPED_TRACE(breakable);
    ZeDTI* cls = breakable ? static_cast<ZeDTI*>(&CountingDoor::DTI) : static_cast<ZeDTI*>(&CountingDoor8::DTI);
    uNoxModel* made = sObjModel::get()->create(cls, sObjModel::kMoveLine, true, 0);
    auto* door = made ? made->castTo<CountingDoor>() : nullptr;
    ASSERT_NE(door, nullptr);
    EXPECT_EQ(cEm22Action::isBreakableVariant(door->getVariantByte()), breakable);
    uEm22* e = makeEnemy();
    e->mpTarget = door;
    auto* act = start<cEm22ActBreakDoor>(e);
    EXPECT_EQ(door->mBreakAsks, 1);
    // The approach: 0.2 s at the frame time.
    s32 guard = 0;
    while (act->step() == 0 && guard++ < 20) act->move();
    ASSERT_EQ(act->step(), 1);
    EXPECT_NEAR(e->mPos.z, 50.0f, 1e-3f);
    EXPECT_NEAR(e->getAngle().y, 1.0f, 1e-4f);
    f32 frame = 0.0f;
    for (s32 n = 1; n <= 30; ++n) {
      door->mFrameNo = n;
      frame += 2.0f * mStep;
      motion(e, frame);
      act->move();
    }
    if (breakable) {
      // Frame 35 is crossed on move ceil(35 / (2 step)).
      const s32 crossing = s32(std::ceil(35.0f / (2.0f * mStep)));
      ASSERT_EQ(door->mLinkedOpens.size(), 1u);
      EXPECT_EQ(door->mLinkedOpens[0], crossing);
      ASSERT_EQ(door->mOpenRequests.size(), 1u);
      EXPECT_EQ(door->mOpenRequests[0], crossing + 1);
      EXPECT_EQ(door->mLastMode, 1);
    } else {
      EXPECT_TRUE(door->mLinkedOpens.empty());
      EXPECT_TRUE(door->mOpenRequests.empty());
    }
  }
}

TEST_P(Em22Action, BreakDoorWithoutAStandPointSwingsAtOnce) {
  sObjModel::get()->mbActive = 1;
  uNoxModel* made = sObjModel::get()->create(&CountingDoor::DTI, sObjModel::kMoveLine, true, 0);
  auto* door = made->castTo<CountingDoor>();
  door->mAnswer = 0;
  uEm22* e = makeEnemy();
  e->mPos = {1, 2, 3};
  e->mpTarget = door;
  auto* act = start<cEm22ActBreakDoor>(e);
  act->move();
  EXPECT_EQ(act->step(), 1);
  EXPECT_EQ(e->mPos, ZeVector3(1, 2, 3));
}

// The engine start: the running-engine effect as frame 55 is crossed, the
// weapon's arm byte as frame 60 is.
TEST_P(Em22Action, EngineStartsItsEffectAt55AndArmsAt60) {
  uEm22* e = makeEnemy();
  e->mpWeapon = e->createWeapon(uEm22::kWeaponId, {-29, -2, -7}, {0, -1.43117f, -1.5707964f}, false);
  uPawn* weapon = e->mpWeapon.get();
  ASSERT_NE(weapon, nullptr);
  auto* saw = weapon->castTo<uWp5b>();
  ASSERT_NE(saw, nullptr);
  EXPECT_EQ(weapon->mPos, ZeVector3(-29, -2, -7));
  auto* act = start<cEm22ActEngine>(e);
  sNoxEffect::get()->killAllEffects();
  const f32 d = 2.0f * mStep;
  f32 frame = 50.0f;
  s32 effectAt = -1, armedAt = -1;
  for (s32 n = 0; n < 10; ++n) {
    frame += d;
    motion(e, frame);
    act->move();
    if (effectAt < 0 && countSpawns(91) > 0) effectAt = s32(frame);
    if (armedAt < 0 && saw->mIsUV) armedAt = s32(frame);
  }
  EXPECT_EQ(countSpawns(91), 2u) << "variants 0 and 1";
  EXPECT_GE(effectAt, 55);
  EXPECT_LT(effectAt, 55 + s32(d));
  EXPECT_GE(armedAt, 60);
  EXPECT_LT(armedAt, 60 + s32(d));
  EXPECT_NE(e->mpEngineEffect, 0);
  motion(e, frame, true);
  act->move();
  EXPECT_EQ(e->mbActEnd, 1);
}

// The same over the motion list of the test set, its frames advanced by the
// unit's own update: each crossing happens once.
TEST_P(Em22Action, EngineCrossingsFireOnceOverTheRealMotion) {
  uEm22* e = makeEnemy();
  e->mpWeapon = e->createWeapon(uEm22::kWeaponId, {0, 0, 0}, {0, 0, 0}, false);
  auto* saw = e->mpWeapon.get() ? e->mpWeapon.get()->castTo<uWp5b>() : nullptr;
  ASSERT_NE(saw, nullptr);
  rModel* model = new rModel;
  ASSERT_TRUE(loadBytes(*model, modelWriter::build(em22Build::model())));
  e->setModelResource(model);
  model->release();
  rMotionList* list = new rMotionList;
  ASSERT_TRUE(loadBytes(*list, motionWriter::buildLmt(em22Build::motions())));
  e->setMotionList(list, 0);
  list->release();
  ASSERT_EQ(e->mJointNum, em22Build::kJointNum);
  auto* act = start<cEm22ActEngine>(e);
  sNoxEffect::get()->killAllEffects();
  s32 arms = 0, n = 0;
  u8 armed = 0;
  while (!e->mbActEnd && n < 200) {
    e->update();
    act->move();
    e->mDeltaTime = mStep;
    if (saw->mIsUV && !armed) ++arms;
    armed = saw->mIsUV;
    saw->mIsUV = false;  // a second crossing would arm it again
    ++n;
  }
  EXPECT_EQ(e->mbActEnd, 1);
  EXPECT_EQ(countSpawns(91), 2u) << "one engine start: variants 0 and 1";
  EXPECT_EQ(arms, 1);
  // The motion step runs two motion frames a frame step.
  EXPECT_NEAR(n, f32(em22Build::motionFrames(70)) / (2.0f * mStep), 2.0f);
}

TEST_P(Em22Action, SparkIntervalAndOffsetBySignedRemainders) {
  const struct {
    s32 mRandom;
    f32 mInterval;
    ZeVector3 mOffset;
  } cases[] = {
      {1234, 0.2f, {-7.0f, 3.4f, 53.4f}},           // 1234 % 8 = 2, % 300 = 34, % 500 = 234
      {0, 4.0f / 30.0f, {-7.0f, 0.0f, 30.0f}},
      {7, 11.0f / 30.0f, {-7.0f, 0.7f, 30.7f}},
      {-13, -1.0f / 30.0f, {-7.0f, -1.3f, 28.7f}},  // -13 % 8 = -5: every frame
      {-4, 0.0f, {-7.0f, -0.4f, 29.6f}},
  };
  for (const auto& c : cases) {
    EXPECT_NEAR(em22::sparkInterval(c.mRandom), c.mInterval, 1e-6f) << c.mRandom;
    const ZeVector3 o = em22::sparkOffset(c.mRandom);
    EXPECT_NEAR(o.x, c.mOffset.x, 1e-5f);
    EXPECT_NEAR(o.y, c.mOffset.y, 1e-5f) << c.mRandom;
    EXPECT_NEAR(o.z, c.mOffset.z, 1e-4f) << c.mRandom;
  }
}

// Over one second of the frenzy attack: sparks at the word's interval (every
// frame for a negative word) and the engine sound every 0.15 s.
TEST_P(Em22Action, FrenzyAttackSparksAtItsInterval) {
  const struct {
    u32 mRandom;
    u32 mSparks[2];  // at step 1.0 and 2.0
    u32 mSlack;  // sparks on a frame boundary may land one frame either side
  } cases[] = {{1234, {5, 5}, 1}, {u32(-13), {28, 14}, 0}};  // the first after 0.1 s
  for (const auto& c : cases) {
    uEm22* e = makeEnemy();
    e->mpWeapon = mWorld.makeEnemy({0, 0, 0});
    e->mActRandom = c.mRandom;
    e->mbRanbuFlag = 1;
    auto* act = start<cEm22ActAtkRanbu>(e);
    EXPECT_EQ(e->mbRanbuFlag, 0);
    sNoxEffect::get()->killAllEffects();
    const s32 frames = s32(30.0f / mStep);
    for (s32 n = 0; n < frames; ++n) act->move();
    const u32 sparks = countSpawns(6), want = c.mSparks[mStep == 1.0f ? 0 : 1];
    EXPECT_LE(sparks, want + c.mSlack) << c.mRandom;
    EXPECT_GE(sparks + c.mSlack, want) << c.mRandom;
  }
}

// 6,500 life hit for 5,000 leaves 1,500, at or below the rising life: the
// false death sets the life to 2,000 and the frenzy; no damage node is open
// while lying; it rises after "mDieLieTime".
TEST_P(Em22Action, FalseDeathSetsTheFrenzyAndRisesAfterTheLyingTime) {
  uEm22* e = makeEnemy();
  e->mIsRanbuOk = true;
  e->afterAction();
  DmgInfo record;
  record.Flag = true;
  e->takeDamage(&record, 5000);
  EXPECT_EQ(e->mLife, 1500);
  e->mDieLieTime = 0.99f;
  auto* lie = start<cEm22ActDieLie>(e);
  EXPECT_TRUE(e->mIsRanbu);
  EXPECT_EQ(e->mLife, 2000);
  EXPECT_EQ(e->mPawnState & 0x4u, 0x4u);
  motion(e, 30, true);
  lie->move();
  ASSERT_EQ(lie->step(), 1);
  motion(e, 0, false);
  const s32 expected = mStep == 1.0f ? 30 : 15;
  EXPECT_EQ(movesUntilDone(e, lie, 60), expected);
  EXPECT_EQ(e->mPawnState & 0x4u, 0u);
  // Frenzied: the weak nodes stay closed and the keep-alive is off.
  e->mbKeepAlive = 0;
  e->afterAction();
  EXPECT_EQ(e->mbKeepAlive, 0);
}

TEST_P(Em22Action, FalseDeathInTheKeyedStageWaitsForGameFlag9) {
  sInfoMan::get()->getLiveGameInfo().mProgress.mStage = 105;
  uEm22* e = makeEnemy();
  e->mDieLieTime = 0.0f;
  auto* lie = start<cEm22ActDieLie>(e);
  motion(e, 30, true);
  lie->move();
  motion(e, 0, false);
  EXPECT_EQ(movesUntilDone(e, lie, 10), 0) << "no game flag 9 yet";
  EXPECT_EQ(sInfoMan::get()->getLiveGameInfo().mProgress.mProgress, 2441);
}

TEST_P(Em22Action, TurnAroundFacesAwayInOneFrame) {
  uEm22* e = makeEnemy();
  e->setAngle({0, 0.5f, 0});
  e->mDestDir = 0.5f;
  start<cEm22ActDmg>(e, 30);
  EXPECT_NEAR(e->mDestDir, 0.5f - 3.14159265f, 1e-5f);
  EXPECT_NEAR(e->getAngle().y, 0.5f - 3.14159265f, 1e-4f);
  EXPECT_EQ(e->mActFlag & 1u, 1u);
}

// The knock-back offers a straight attack to each present player except
// the one whose skip bit is set (the bit is cleared instead).
TEST_P(Em22Action, KnockBackOffersButtonsExceptTheSkippedSlot) {
  uEm22* e = makeEnemy();
  e->mButtonSkip = 0x4;  // slot 1
  auto* act = start<cEm22ActDmgActBtn>(e, 27);
  EXPECT_EQ(e->mButtonSkip, 0u);
  for (s32 slot = 0; slot < 4; ++slot) {
    cActionButton* b = act->mpButton[slot];
    if (slot == 1) {
      EXPECT_EQ(b, nullptr);
      continue;
    }
    ASSERT_NE(b, nullptr) << slot;
    EXPECT_EQ(b->mKindNo, 25);
    EXPECT_EQ(b->mMode, 3);
    EXPECT_EQ(b->mCheckCode, 257);
    EXPECT_EQ(b->mMessage, 73);
    EXPECT_EQ(e->mActButtonOn[slot], 1);
    EXPECT_EQ(e->mActButtonArt[slot], 73);
  }
  EXPECT_NE(act->mpZone, nullptr);
  EXPECT_EQ(e->mActFlag & 0x2001u, 0x2001u);
  act->end();
  for (s32 slot = 0; slot < 4; ++slot) EXPECT_EQ(e->mActButtonArt[slot], uEnemy::kNoButtonArt);
  EXPECT_EQ(act->mpZone, nullptr);
}

TEST_P(Em22Action, StaggersEnableTheirButtonsUntilFrame60OfTheThirdMotion) {
  uEm22* e = makeEnemy();
  auto* act = start<cEm22ActDmgStaggers>(e, 26);
  ASSERT_NE(act->mpButton[0], nullptr);
  EXPECT_EQ(act->mpButton[0]->mMessage, 11);
  motion(e, 10, true);
  act->move();
  EXPECT_EQ(act->step(), 1);
  EXPECT_EQ(act->mpButton[0]->mEnable, 1);
  const s32 expected = mStep == 1.0f ? 150 : 75;  // 5 s
  s32 n = 0;
  while (act->step() == 1 && n < 400) {
    motion(e, 0);
    act->move();
    ++n;
  }
  EXPECT_NEAR(n, expected, 1);
  motion(e, 59);
  act->move();
  EXPECT_EQ(act->mpButton[0]->mEnable, 1);
  motion(e, 60);
  act->move();
  EXPECT_EQ(act->mpButton[0]->mEnable, 0);
}

// Both reactions' zones lie at the enemy, wherever it stands: the stagger's
// (no follow bit) at its place when the stagger starts, the knock-back's
// (following) from its place at the zone's update; never at the origin.
TEST_P(Em22Action, ReactionZonesSitAtTheEnemyAwayFromTheOrigin) {
  const ZeVector3 place(800.0f, 0.0f, -600.0f), raised(0.0f, 25.0f, 0.0f);
  for (const bool stagger : {true, false}) {
    SCOPED_TRACE(stagger ? "stagger" : "knock-back");
    uEm22* e = makeEnemy();
    e->mPos = place;
    cEm22Action* act = stagger ? static_cast<cEm22Action*>(start<cEm22ActDmgStaggers>(e, 25))
                               : static_cast<cEm22Action*>(start<cEm22ActDmgActBtn>(e, 27));
    ASSERT_NE(act->mpZone, nullptr);
    act->mpZone->update();
    EXPECT_TRUE(act->mpZone->isPointInside(place + raised, 0.0f));
    EXPECT_FALSE(act->mpZone->isPointInside(raised, 0.0f)) << "the zone is at the stage's origin";
    act->end();
  }
}

TEST_P(Em22Action, GrabWithoutALivePlayerEndsAtOnce) {
  uEm22* e = makeEnemy();
  e->mpTarget = mWorld.makeEnemy({0, 0, 0});
  start<cEm22ActAtkCutting>(e);
  EXPECT_EQ(e->mbActEnd, 1);
  uEm22* f = makeEnemy();
  start<cEm22ActAtkCutsDown>(f);
  EXPECT_EQ(f->mbActEnd, 1);
}

// A live player target: the enemy closes its push-out to 60 and takes no
// hits; when the player is not (or no longer) in its event the grab ends,
// and the end gives the push-out radius and the view fade back.
TEST_P(Em22Action, CuttingGrabRestoresItsPushOutWhenThePlayerLeaves) {
  uEm22* e = makeEnemy();
  uPlayer* p = mWorld.player(0);
  p->mLife = p->mLifeMax = 100;
  e->mpTarget = p;
  auto* act = start<cEm22ActAtkCutting>(e);
  EXPECT_EQ(e->mbActEnd, 0);
  EXPECT_EQ(e->mScrAdj.mRadius, 60.0f);
  EXPECT_EQ(e->mbHitSuppress, 1);
  EXPECT_TRUE(e->mObjAdj.mbSleep);
  if (!p->isEventActionOf(&cEm22ActAtkCutting_PL::DTI)) {
    act->move();
    EXPECT_EQ(e->mbActEnd, 1);
    EXPECT_EQ(e->mIsHitMuteki, 1);
  }
  act->end();
  EXPECT_EQ(e->mScrAdj.mRadius, 40.0f);
  EXPECT_EQ(e->mbHitSuppress, 0);
  EXPECT_EQ(e->mIsHitMuteki, 0);
  EXPECT_FALSE(e->mObjAdj.mbSleep);
}

// The seized player follows the enemy, feels a pad shake every 30 frame
// steps, plays the finisher and is killed once, from its frame 40.
TEST_P(Em22Action, CuttingGrabPlayerSideShakesAndKillsOnce) {
  uEm22* e = makeEnemy();
  e->mPos = {10, 0, 20};
  e->setAngle({0, 1.25f, 0});
  uPlayer* p = mWorld.player(0);
  p->mLife = p->mLifeMax = 100;
  cEm22ActAtkCutting_PL event;
  event.setOwner(p);
  event.init(e, 0);
  ASSERT_NE(cNoxMainState::get(), nullptr);
  ASSERT_EQ(cNoxMainState::get()->mRegion, 1u);
  event.start();
  EXPECT_EQ(e->mbGrabSync, 1);
  // The second region's display switch.
  EXPECT_EQ(p->mbRegionDisplay, 1);
  EXPECT_EQ(p->mPos, ZeVector3(10, 0, 20));
  EXPECT_NEAR(p->getAngle().y, 1.25f, 1e-5f);
  EXPECT_TRUE(p->mObjAdj.mbSleep);
  const u32 shakes0 = p->mVibrationRequests;
  p->mMotion[0].mState = 0;
  const s32 frames = s32(60.0f / mStep);  // two seconds of frame steps
  for (s32 n = 0; n < frames; ++n) EXPECT_EQ(event.eventMove(), s32(cEventAct::kStateRunning));
  EXPECT_EQ(p->mVibrationRequests - shakes0, 2u);
  EXPECT_EQ(p->mVibrationNo, 34);
  p->mMotion[0].mState = uModel::Motion::kStateReachedEnd;
  event.eventMove();
  EXPECT_EQ(event.mStep[0], 1);
  EXPECT_EQ(p->mVibrationNo, 33);
  p->mMotion[0].mState = 0;
  p->mMotion[0].mFrame = 39;
  event.eventMove();
  EXPECT_EQ(p->mLife, 100);
  p->mMotion[0].mFrame = 40;
  event.eventMove();
  EXPECT_EQ(p->mLife, 0);
  EXPECT_EQ(event.mbFinished, 1);
  p->mMotion[0].mState = uModel::Motion::kStateReachedEnd;
  EXPECT_EQ(event.eventMove(), s32(cEventAct::kStateFinished));
  EXPECT_FALSE(p->mObjAdj.mbSleep);
}

TEST_P(Em22Action, CuttingGrabPlayerSideAbortsWhenTheEnemyIsGone) {
  uEm22* e = makeEnemy();
  uPlayer* p = mWorld.player(1);
  cEm22ActAtkCutsDown_PL event;
  event.setOwner(p);
  event.init(e, 0);
  // The first region leaves the display switch off.
  p->mbRegionDisplay = 1;
  cNoxMainState::get()->mRegion = 0;
  event.start();
  cNoxMainState::get()->mRegion = 1;
  EXPECT_EQ(p->mbRegionDisplay, 0);
  EXPECT_EQ(e->mbGrabSync, 1);
  e->setState(cUnit::kStateKill);
  EXPECT_EQ(event.eventMove(), s32(cEventAct::kStateAborted));
}

// A jump: the interpolation to "mDestPos" over a second, the air motion
// for the argument with hits off, the landing on ground contact.
TEST_P(Em22Action, JumpTravelsToItsGoalAndLandsOnContact) {
  const struct {
    s32 mArg;
    u32 mAir;
  } cases[] = {{7, 5}, {9, 35}, {11, 37}};
  for (const auto& c : cases) {
    uEm22* e = makeEnemy();
    e->mPos = {0, 0, 0};
    e->mDestPos = {0, 100, 300};
    e->mDestDir = 0.5f;
    auto* act = start<cEm22ActJump>(e, c.mArg);
    EXPECT_EQ(e->mActFlag & 0x1009u, 0x1009u);
    s32 n = 0;
    while (act->step() <= 1 && n < 100) {
      act->move();
      ++n;
    }
    EXPECT_NEAR(n, 30.0f / mStep, 1.0f) << c.mArg;
    EXPECT_NEAR(e->mPos.z, 300.0f, 1e-2f);
    EXPECT_NEAR(e->getAngle().y, 0.5f, 1e-4f);
    EXPECT_EQ(e->mMotion[0].mMotionNo & 0xffu, c.mAir) << c.mArg;
    EXPECT_TRUE(e->mIsFly);
    EXPECT_EQ(e->mbHitSuppress, 1);
    motion(e, 72);
    act->move();
    EXPECT_EQ(act->step(), 3);
    sNoxEffect::get()->killAllEffects();
    e->mScrAdj.mHitFlag = 1;
    motion(e, 80);
    act->move();
    EXPECT_EQ(act->step(), 4);
    EXPECT_FALSE(e->mIsFly);
    EXPECT_EQ(e->mbHitSuppress, 0);
    EXPECT_EQ(countSpawns(16), 1u);
    motion(e, 20, true);
    act->move();
    EXPECT_EQ(e->mbActEnd, 1);
  }
}

// The side jump turns until it faces "mDestDir" within 0.01 rad, then
// takes off; it waits past its frame limit 62 before the landing counts.
TEST_P(Em22Action, SideJumpTakesOffFacingAndLandsOnlyPastItsFrameLimit) {
  uEm22* e = makeEnemy();
  e->setAngle({0.0f, 0.0f, 0.0f});
  e->mDestDir = 0.5f;
  auto* act = start<cEm22ActSideJump>(e);
  EXPECT_EQ(e->mActFlag & 0x1009u, 0x1009u);
  act->move();
  EXPECT_EQ(act->step(), 0);
  EXPECT_GT(e->getAngle().y, 0.0f);
  e->setAngle({0.0f, 0.495f, 0.0f});
  act->move();
  ASSERT_EQ(act->step(), 1);
  EXPECT_EQ(e->mMotion[0].mMotionNo & 0xffu, 40u);
  EXPECT_EQ(act->mFrameLimit, 62.0f);
  EXPECT_EQ(e->mScrAdj.mFilter, 0x3ff3b300u);
  EXPECT_TRUE(e->mIsFly);
  EXPECT_EQ(e->mActFlag & 0x20800u, 0x20800u);
  e->mScrAdj.mHitFlag = 1;
  motion(e, 62);
  act->move();
  EXPECT_EQ(act->step(), 1);
  motion(e, 63);
  act->move();
  ASSERT_EQ(act->step(), 2);
  act->move();
  EXPECT_EQ(act->step(), 3);
  EXPECT_EQ(e->mMotion[0].mMotionNo & 0xffu, 42u);
  EXPECT_FALSE(e->mIsFly);
  EXPECT_EQ(e->mActFlag & 0x20800u, 0u);
  motion(e, 20, true);
  act->move();
  EXPECT_EQ(e->mbActEnd, 1);
  EXPECT_EQ(e->mScrAdj.mFilter, 0x3fffff00u);
}

// The death: in the story the body stays once its motion ends; in the
// other modes the death effects run, the body goes and three seconds later
// the unit is marked for removal. The engine stops either way.
TEST_P(Em22Action, DeathKeepsTheBodyInTheStoryAndRemovesItElsewhere) {
  for (s32 mode : {cGameSys::kModeStory, cGameSys::kModeVersus}) {
    SCOPED_TRACE(mode);
    sInfoMan::env().mpGameSys->mPlayMode = mode;
    uEm22* e = makeEnemy();
    e->mpWeapon = e->createWeapon(uEm22::kWeaponId, {0, 0, 0}, {0, 0, 0}, false);
    auto* saw = e->mpWeapon.get() ? e->mpWeapon.get()->castTo<uWp5b>() : nullptr;
    ASSERT_NE(saw, nullptr);
    saw->mIsUV = true;
    auto* act = start<cEm22ActDie>(e);
    const bool story = mode == cGameSys::kModeStory;
    EXPECT_EQ((e->mActFlag & 0x800000u) != 0, !story);
    motion(e, 50);
    act->move();
    EXPECT_FALSE(e->mFootAdjust);
    motion(e, 60, true);
    act->move();
    EXPECT_FALSE(saw->mIsUV);
    act->move();
    if (story) {
      EXPECT_EQ(e->mbActEnd, 1);
      act->move();
      EXPECT_TRUE(e->isDraw());
      EXPECT_EQ(e->mbDeathEnd, 0);
      continue;
    }
    act->move();
    EXPECT_FALSE(e->isDraw());
    EXPECT_EQ(e->mbHitSuppress, 1);
    const s32 expected = s32(std::ceil(90.0f / mStep));
    s32 n = 0;
    while (!e->mbDeathEnd && n < 200) {
      act->move();
      ++n;
    }
    EXPECT_NEAR(n, expected, 1);
  }
  sInfoMan::env().mpGameSys->mPlayMode = cGameSys::kModeStory;
}

TEST_P(Em22Action, BombDeathVanishesAtOnceAndEndsAfterThreeSeconds) {
  uEm22* e = makeEnemy();
  auto* act = start<cEm22ActDieBomb>(e);
  EXPECT_FALSE(e->isDraw());
  EXPECT_EQ(e->mbHitSuppress, 1);
  EXPECT_EQ(e->mMotion[0].mSpeed, 0.0f);
  s32 n = 0;
  while (!e->mbDeathEnd && n < 200) {
    act->move();
    ++n;
  }
  EXPECT_NEAR(n, 90.0f / mStep + 1.0f, 1.0f);
}

INSTANTIATE_TEST_SUITE_P(Steps, Em22Action, testing::Values(1.0f, 2.0f));

}  // namespace
}  // namespace em22test
