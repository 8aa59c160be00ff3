// The flying parasite's unit: construction and tables, set-up by appear
// kind, the flight model at frame steps 1 and 2, the steering helpers, the
// ground probe, the damage hooks, the carrier, the spawn from a host and the
// tentacles.
#include "game/enemy/humanoid/em0c/uEm0c.h"

#include <gtest/gtest.h>

#include <cmath>

#include "core/unit/sUnit.h"
#include "game/enemy/humanoid/em0c/cEm0cAction.h"
#include "game/flow/manager/sEnemy.h"
#include "game/net/cNetEm0c.h"
#include "game/pawn/hit/DmgInfo.h"
#include "game/pawn/player/uPlayer.h"
#include "render/resource/rModel.h"
#include "resource/rMotionList.h"
#include "tests/game/enemy/IntelTestWorld.h"
#include "tests/game/enemy/humanoid/em0c/Em0cTestSupport.h"

namespace em0c_test {

// A negative kind skips init() and only builds the action table, which leaves an enemy that can
// take action requests but has had no set-up. Zero or above stores the kind first, because init()
// reads it to choose the start action and height.
uEm0c* makeEm0c(s32 appearKind) {
  auto* e = static_cast<uEm0c*>(sEnemy::get()->create(&Em0cNoFiles::DTI, sEnemy::kMoveLine, true, 0));
  if (!e) return nullptr;
  if (appearKind >= 0) {
    e->mAppearKind = appearKind;
    e->init();
  } else {
    e->buildActionTable(e->getActionTable(), e->getActionCount());
  }
  e->setState(cUnit::kStateActive);
  return e;
}

// Tests take their enemies from make(), which builds them through the enemy manager, while mWorld
// supplies the stage, players and hosts.
class Em0c : public testing::Test {
protected:
  uEm0c* make(s32 appearKind = -1) {
    // Any run that will reach init() uses Em0cNoFiles; the plain uEm0c serves the tests that never
    // set the enemy up. A test that calls init() by hand after make(-1) must set mbNoFiles first,
    // since the kind alone would pick uEm0c.
    const ZeDTI* kind = appearKind >= 0 || mbNoFiles ? static_cast<const ZeDTI*>(&Em0cNoFiles::DTI) : &uEm0c::DTI;
    auto* e = static_cast<uEm0c*>(sEnemy::get()->create(kind, sEnemy::kMoveLine, true, 0));
    EXPECT_NE(e, nullptr);
    if (appearKind >= 0) {
      e->mAppearKind = appearKind;
      e->init();
    } else {
      e->buildActionTable(e->getActionTable(), e->getActionCount());
    }
    e->setState(cUnit::kStateActive);
    return e;
  }
  bool mbNoFiles = false;
  inteltest::IntelTestWorld mWorld;
};

TEST_F(Em0c, ConstructionValuesAndTables) {
  uEm0c* e = make();
  EXPECT_EQ(e->getKindId(), 0x03000c00u);
  EXPECT_EQ(e->mLife, 1000);
  EXPECT_EQ(e->mLifeMax, 1000);
  EXPECT_TRUE(e->mIsFly);
  EXPECT_EQ(e->mSex, 1);
  EXPECT_EQ(e->mScrAdj.mRadius, 40.0f);
  EXPECT_EQ(e->mScrAdj.mHeight, 12.0f);
  EXPECT_EQ(e->mScrAdj.mOfs.y, -48.0f);
  EXPECT_EQ(e->mScrAdj.mFilter, 0x3be3b300u);
  EXPECT_EQ(e->getScrAdjParam(1)[0], 50.0f);
  EXPECT_EQ(e->getScrAdjParam(1)[1], 5.0f);
  ASSERT_NE(e->getNet(), nullptr);
  EXPECT_EQ(e->getNet()->mpOwner.get(), e);

  ASSERT_EQ(e->getResourceCount(), 13u);
  const uWork::ResourceRow* rows = e->getResourceTable();
  u32 lists = 0;
  // The comparison adds 1 for each motion list row, so the sum counts them.
  for (u32 i = 0; i < 13; ++i) lists += rows[i].mpClass == &rMotionList::DTI;
  EXPECT_EQ(lists, 3u);
  EXPECT_STREQ(rows[0].mpPath, "pawn\\em\\em0c\\model\\em0c00");
  EXPECT_STREQ(rows[10].mpPath, "pawn\\em\\em0c\\model\\em0c01");
  EXPECT_EQ(rows[10].mpClass, &rModel::DTI);
  EXPECT_STREQ(rows[12].mpPath, "pawn\\em\\em0c\\motion\\em0c02");

  ASSERT_EQ(e->getActionCount(), 34u);
  const uPawn::ActionRow* actions = e->getActionTable();
  const struct {
    u32 mNo;
    const char* mName;
    s32 mArg;
  } named[] = {{0, "cEm0cActWait", 0},     {4, "cEm0cActStep", 3},       {10, "cEm0cActCatch", 0},
               {11, "cEm0cActRelease", 0}, {15, "cEm0cActDmgBack", 3},   {17, "cEm0cActDmgBlow", 1},
               {23, "cEm0cActDieBlow", 3}, {26, "cEm0cActDieBlowFreeze", 2}, {29, "cEm0cActDieExplosion", 0},
               {30, "cEm0cActErase", 0},   {31, "cEm0cActAppear", 1},    {33, "cEm0cActAppear", 3}};
  for (const auto& n : named) {
    EXPECT_STREQ(actions[n.mNo].mpClass->getName(), n.mName) << n.mNo;
    EXPECT_EQ(actions[n.mNo].mArg, n.mArg) << n.mNo;
  }
  // The named rows above are samples; this loop covers the whole table, so a row with a class from
  // another family fails by its number.
  for (u32 i = 0; i < 34; ++i) EXPECT_TRUE(actions[i].mpClass->isKindOf(&cEm0cAction::DTI)) << i;
}

TEST_F(Em0c, SetUpByAppearKind) {
  // init() is called by hand below, after the position is set, so make(-1) has to be told to use
  // the class without files.
  mbNoFiles = true;
  uEm0c* placed = make(-1);
  placed->mPos = {10, 20, 30};
  placed->mAppearKind = 0;
  placed->init();
  // Kind 0 is lifted by 300 at set-up: 20 becomes 320. The other kinds below keep their height of
  // 5.
  EXPECT_EQ(placed->mPos.y, 320.0f);
  EXPECT_TRUE(placed->isDraw());
  EXPECT_EQ(placed->mActionNo, 0);
  for (u32 i = 0; i < uEm0c::kTentacleNum; ++i) {
    uEm0c::uTentacle* t = placed->getTentacle(i);
    ASSERT_NE(t, nullptr) << i;
    EXPECT_EQ(t->getParent(), placed);
    // The tentacles hang on consecutive parent joints, counted from 100 in index order.
    EXPECT_EQ(t->mParentNo, 100 + s32(i));
    EXPECT_EQ(t->mpOwner.get(), placed);
  }
  const struct {
    s32 mKind;
    s32 mAction;
  } kinds[] = {{1, 31}, {2, 32}, {3, 33}};
  // Kinds 1 to 3 start hidden in the action numbered 30 plus the kind, so kind 2 begins in action
  // 32.
  for (const auto& k : kinds) {
    uEm0c* e = make(-1);
    e->mPos = {0, 5, 0};
    e->mAppearKind = k.mKind;
    e->init();
    EXPECT_EQ(e->mActionNo, k.mAction) << k.mKind;
    EXPECT_EQ(e->mPos.y, 5.0f) << k.mKind;
    EXPECT_FALSE(e->isDraw()) << k.mKind;
  }
}

// The flight model keeps 15/16 of the old motion and takes 1/16 of the wanted.
TEST_F(Em0c, FlightModelBlendsTowardTheWantedMotion) {
  // From a velocity of 16, the kept part is 16 * 15/16 = 15. A wanted speed of 32 adds 32/16 = 2,
  // giving 17. The frame step scales only the distance moved: at step 2 the enemy moves 30 while
  // its velocity is still 15.
  const struct {
    f32 mStep;
    f32 mSpeed;
    f32 mMoved;
    f32 mVelocity;
  } cases[] = {{1.0f, 0.0f, 15.0f, 15.0f}, {2.0f, 0.0f, 30.0f, 15.0f}, {1.0f, 32.0f, 17.0f, 17.0f}};
  for (const auto& c : cases) {
    uEm0c* e = make();
    e->mDeltaTime = c.mStep;
    e->setFly(true);
    e->mVelocity = {16, 0, 0};
    e->mFlyDir = {1, 0, 0};
    e->mFlySpeed = c.mSpeed;
    e->update();
    EXPECT_FLOAT_EQ(e->mPos.x, c.mMoved) << c.mStep << " " << c.mSpeed;
    EXPECT_FLOAT_EQ(e->mVelocity.x, c.mVelocity) << c.mStep;
    // The wanted speed is used up by the update, so an action has to set it again every frame or
    // the enemy falls back to gliding.
    EXPECT_EQ(e->mFlySpeed, 0.0f);
  }
  // Holding a player, or with the flight off, nothing moves.
  uEm0c* held = make();
  held->setFly(true);
  held->mVelocity = {16, 0, 0};
  // The flight stays switched on here; the state bit alone has to stop the movement.
  held->mStateFlag = uEm0c::kStateHolding;
  held->update();
  EXPECT_EQ(held->mPos.x, 0.0f);
  // Switching the flight off also clears the velocity, so no old glide returns when it is switched
  // on again.
  held->setFly(false);
  EXPECT_EQ(held->mVelocity.x, 0.0f);
  // A glide loses 1/16 a frame and never quite stops.
  uEm0c* glide = make();
  glide->setFly(true);
  glide->mVelocity = {16, 0, 0};
  // After 200 updates 16 * (15/16)^200 leaves about 0.00004, which is small but still above zero.
  for (int i = 0; i < 200; ++i) glide->update();
  EXPECT_GT(glide->mVelocity.x, 0.0f);
  EXPECT_LT(glide->mVelocity.x, 0.01f);
}

TEST_F(Em0c, ApproachPointAndClimb) {
  uEm0c* e = make();
  e->mDeltaTime = 2.0f;
  // The point is 50 away, a 3-4-5 triangle, so the direction is 30/50 and 40/50. The speed is
  // scaled by the frame step: 5 * 2 = 10.
  e->mDestPos = {30, 0, 40};
  e->approachPoint(5.0f);
  EXPECT_FLOAT_EQ(e->mFlySpeed, 10.0f);
  EXPECT_FLOAT_EQ(e->mFlyDir.x, 0.6f);
  EXPECT_FLOAT_EQ(e->mFlyDir.z, 0.8f);
  // 100 * 2 = 200 would overshoot, so the speed is cut to the 50 that remain.
  e->approachPoint(100.0f);
  EXPECT_FLOAT_EQ(e->mFlySpeed, 50.0f);
  // At the point there is no direction: zero direction and speed, no NaN.
  e->mDestPos = {0, 0, 0.00005f};
  e->approachPoint(5.0f);
  EXPECT_EQ(e->mFlySpeed, 0.0f);
  EXPECT_EQ(e->mFlyDir.x, 0.0f);
  EXPECT_EQ(e->mFlyDir.z, 0.0f);

  // Climb limited to 20 degrees a frame step, along the yaw.
  e->mDeltaTime = 1.0f;
  e->setAngleY(0.0f);
  // The point lies about 89 degrees up, so the pitch is cut to 20 degrees (0.349 rad). The
  // direction stays a unit vector, with the sine in y and the cosine in z at yaw 0.
  e->mDestPos = {0, 1000, 10};
  e->flyAlongYaw(14.0f);
  EXPECT_NEAR(std::asin(e->mFlyDir.y), 0.34906587f, 1e-5f);
  EXPECT_NEAR(e->mFlyDir.z, std::cos(0.34906587f), 1e-5f);
  EXPECT_FLOAT_EQ(e->mFlySpeed, 14.0f);
  // A slope of about -0.001 rad is well within the limit and is used unchanged.
  e->mDestPos = {0, -1, 1000};
  e->flyAlongYaw(14.0f);
  EXPECT_NEAR(e->mFlyDir.y, std::sin(std::atan2(-1.0f, 1000.0f)), 1e-6f);
}

TEST_F(Em0c, SteerLeanAndTurnSpeed) {
  uEm0c* e = make();
  // The yaw error of 4 degrees is half the turn speed of 8, so the wanted lean is 0.5. One frame
  // step covers an eighth of the way from 0: 0.5 / 8 = 0.0625. Layer 1 takes that weight and layer
  // 0 the rest, so the weights still add up to 1.
  e->steerLean(0.0f, 0.0698132f, 0.13962634f, 8.0f);
  EXPECT_NEAR(e->mLean, 0.0625f, 1e-6f);
  EXPECT_NEAR(e->mMotion[0].mBlend, 0.9375f, 1e-6f);
  EXPECT_NEAR(e->mMotion[1].mBlend, 0.0625f, 1e-6f);
  EXPECT_EQ(e->mMotion[2].mBlend, 0.0f);
  // An error beyond the turn speed aims at a full lean; the other side is negative.
  e->mLean = 0.0f;
  // The wanted lean is held at -1, and an eighth of it is -0.125. A negative lean is shown by
  // layer 2, with its size as the weight.
  e->steerLean(0.0f, -1.0f, 0.13962634f, 8.0f);
  EXPECT_NEAR(e->mLean, -0.125f, 1e-6f);
  EXPECT_NEAR(e->mMotion[2].mBlend, 0.125f, 1e-6f);
  // The lean never leaves [-1, 1].
  e->mDeltaTime = 100.0f;
  e->steerLean(0.0f, 1.0f, 0.13962634f, 8.0f);
  EXPECT_EQ(e->mLean, 1.0f);
  e->mDeltaTime = 1.0f;
  e->mTurnSpeed = 0.5f;
  e->mLean = 0.5f;
  e->setAngleY(0.0f);
  // The yaw gains lean * turn speed * frame step: 0.5 * 0.5 * 1 = 0.25.
  e->applyLean();
  EXPECT_FLOAT_EQ(e->getAngleY(), 0.25f);
  e->mTurnSpeed = 0.0f;
  e->mTurnSpeedTarget = 1.0f;
  // The rate is negative while the target lies above, yet the speed rises to 0.25: the target
  // gives the direction and the rate only the size.
  e->mTurnSpeedRate = -0.25f;
  e->stepTurnSpeed();
  EXPECT_FLOAT_EQ(e->mTurnSpeed, 0.25f);
  e->resetLean();
  EXPECT_EQ(e->mLean, 0.0f);
  EXPECT_EQ(e->mMotion[0].mBlend, 1.0f);
  EXPECT_EQ(e->mMotion[1].mBlend, 0.0f);
}

TEST_F(Em0c, MotionDoneWithAndWithoutHold) {
  uEm0c* e = make();
  // Attribute 4 marks a motion that holds its last frame. With it, frame 48.5 of 50 already counts
  // as done and 47 does not; without it, the frame number is ignored.
  uModel::Motion& m = e->mMotion[0];
  m.mFrameMax = 50.0f;
  m.mFrame = 48.5f;
  m.mAttr = 0;
  EXPECT_FALSE(e->isMotionDone(0));
  m.mAttr = 4;
  EXPECT_TRUE(e->isMotionDone(0));
  m.mFrame = 47.0f;
  EXPECT_FALSE(e->isMotionDone(0));
  // Passing the end counts only for a holding motion, whereas reaching the end counts for both.
  m.mState = uModel::Motion::kStatePassEnd;
  EXPECT_TRUE(e->isMotionDone(0));
  m.mAttr = 0;
  EXPECT_FALSE(e->isMotionDone(0));
  m.mState = uModel::Motion::kStateReachedEnd;
  EXPECT_TRUE(e->isMotionDone(0));
  // Layer 0 stands at its end here, but a query for layer 9 still answers false.
  EXPECT_FALSE(e->isMotionDone(9));
}

// The probe: contact first; else the centre line and two of three side lines.
TEST_F(Em0c, DropToGround) {
  constexpr u32 kCentre = 0x4000, kSide = inteltest::kStageAttr;
  // A centre pad around the origin, and pads under the side points (18, 2) and (-18, 2).
  mWorld.addQuad({-3, 0, -3}, {-3, 0, 3}, {3, 0, 3}, {3, 0, -3}, 0, kCentre);
  mWorld.addQuad({15, 0, -1}, {15, 0, 5}, {21, 0, 5}, {21, 0, -1}, 0, kSide);
  uEm0c* e = make();
  // The move from 30 down to -10 crosses the ground at height 0 within one frame, which is what
  // the lines have to catch.
  e->mPrevPos = {0, 30, 0};
  e->mPos = {0, -10, 0};
  e->updateLocalMatrix();
  e->updateWorldMatrix();
  EXPECT_FALSE(e->dropToGround(true));  // one side line only
  EXPECT_EQ(e->mGroundState, 0);
  mWorld.addQuad({-21, 0, -1}, {-21, 0, 5}, {-15, 0, 5}, {-15, 0, -1}, 0, kSide);
  EXPECT_TRUE(e->dropToGround(true));
  EXPECT_EQ(e->mGroundState, 2);
  EXPECT_NEAR(e->mPos.y, 0.0f, 1e-3f);  // the centre line's hit
  // No centre hit: false even with the sides.
  uEm0c* off = make();
  // At z 6 the centre line misses its pad, which ends at z 3.
  off->mPrevPos = {0, 30, 6};
  off->mPos = {0, -10, 6};
  EXPECT_FALSE(off->dropToGround(true));
  // Contact reported by the stage push-out: ground state 1 only when marking.
  off->mScrAdj.mHitFlag = 1;
  EXPECT_TRUE(off->dropToGround(false));
  EXPECT_EQ(off->mGroundState, 0);
  EXPECT_TRUE(off->dropToGround(true));
  EXPECT_EQ(off->mGroundState, 1);
}

TEST_F(Em0c, DamageRuleAndKinds) {
  // Bit 0x8000 multiplies the damage by six, 7 to 42, unless 0x8000000 or 0x2000000 comes with it;
  // the result is 1 either way. In the first attribute 0x2200 gives result 2 and wins over 0x8000,
  // while 0x2000 alone does nothing.
  const struct {
    u32 mA1, mA2;
    s32 mDamage, mResult, mAfter;
  } rules[] = {
      {0, 0x8000, 7, 1, 42},          {0, 0x8000 | 0x8000000, 7, 1, 7}, {0, 0x2000000 | 0x8000, 7, 1, 7},
      {0x2200, 0x8000, 7, 2, 7},      {0x2000, 0, 7, 0, 7},             {0, 0, 7, 0, 7},
  };
  for (const auto& r : rules) {
    s32 damage = r.mDamage;
    EXPECT_EQ(uEm0c::adjustDamage(damage, r.mA1, r.mA2), r.mResult) << std::hex << r.mA1 << " " << r.mA2;
    EXPECT_EQ(damage, r.mAfter) << std::hex << r.mA1 << " " << r.mA2;
  }
  // The kinds are bit sets that add up: the last row joins 0x07 and 0x21 into 0x27 and keeps both
  // sounds, each in its own slot.
  const struct {
    u32 mA1, mA2, mKind;
    s32 mSe0, mSe1;
  } kinds[] = {
      {0, 0x1000000, 0x07, 501, 0}, {0, 0x2000000, 0x0b, 0, 0},   {0, 0x4000000, 0x13, 0, 0},
      {0, 0x8000, 0x21, 0, 503},    {0, 0x8000000, 0x41, 0, 0},   {0, 0x800000, 0x03, 0, 0},
      {0x40, 0, 0x03, 0, 0},        {0x800, 0, 0x01, 0, 0},       {0x2200, 0, 0x80, 0, 0},
      {0x2000, 0, 0, 0, 0},         {0, 0x1008000, 0x27, 501, 503},
  };
  for (const auto& k : kinds) {
    // The array is left unset on purpose of the check below: damageKindOf has to write both slots,
    // with 0 where there is no sound.
    s32 se[2];
    EXPECT_EQ(uEm0c::damageKindOf(k.mA1, k.mA2, se), k.mKind) << std::hex << k.mA1 << " " << k.mA2;
    EXPECT_EQ(se[0], k.mSe0);
    EXPECT_EQ(se[1], k.mSe1);
  }
  // The hit quarter of the damage rows: sectors 1, 3, 2, 4 are quarters 0-3.
  const s32 quarters[5][2] = {{1, 0}, {3, 1}, {2, 2}, {4, 3}, {0, 0}};
  for (const auto& q : quarters) EXPECT_EQ(uEm0c::quarterOfSector(q[0]), q[1]) << q[0];
  uEm0c* e = make();
  DmgInfo hit;
  hit.DmgVec = {0, 0, -1};
  hit.Attribute2 = 0x8000000;
  EXPECT_FALSE(e->onHit(&hit));
  EXPECT_EQ(e->mDmgReq, 0x41u);
  // A hit without a kind returns true and leaves the request of the earlier hit standing.
  hit.Attribute2 = 0;
  EXPECT_TRUE(e->onHit(&hit));
  EXPECT_EQ(e->mDmgReq, 0x41u);
  hit.DmgPoint = 10;
  hit.Attribute2 = 0x8000;
  // The sixfold rule applies here too: 10 becomes 60, and the rule's result is kept in
  // mDamageResult.
  EXPECT_EQ(e->calcDamage(&hit), 60);
  EXPECT_EQ(e->mDamageResult, 1);
}

TEST_F(Em0c, HitSoundForThePlayersOwnAttacks) {
  DmgInfo hit;
  hit.mpAttacker = mWorld.player(0);
  const struct {
    s32 mNumber, mSe;
  } cases[] = {{22, 251}, {38, 251}, {53, 251}, {68, 251}, {20, 0}, {66, 0}};
  for (const auto& c : cases) {
    hit.mHitParamId = uEnemy::makeAttackId(3, c.mNumber);
    EXPECT_EQ(uEm0c::hitSeOf(&hit), c.mSe) << c.mNumber;
  }
  // With an enemy as the attacker there is no sound, and a null hit is answered with 0 as well.
  uEm0c* other = make();
  hit.mpAttacker = other;
  hit.mHitParamId = 22;
  EXPECT_EQ(uEm0c::hitSeOf(&hit), 0);
  EXPECT_EQ(uEm0c::hitSeOf(nullptr), 0);
}

TEST_F(Em0c, CarrierFollowAndLetGo) {
  uEm0c* e = make();
  inteltest::TestEnemy* host = mWorld.makeEnemy({100, 0, 50});
  // The host's matrices are brought up to date before the follow, so its joints stand at the new
  // place.
  host->updateLocalMatrix();
  host->updateWorldMatrix();
  e->setCarrier(host);
  e->adjustMovement();
  EXPECT_EQ(e->mPos.x, 100.0f);
  EXPECT_EQ(e->mPos.z, 50.0f);
  // Letting go has to wake the object push-out, so it is put to sleep by hand first.
  e->mObjAdj.mbSleep = true;
  e->updateLocalMatrix();
  e->updateWorldMatrix();
  e->setCarrier(nullptr);
  EXPECT_FALSE(e->mObjAdj.mbSleep);
  EXPECT_EQ(e->getCarrier(), nullptr);
}

TEST_F(Em0c, SpawnFromHost) {
  EXPECT_EQ(uEm0c::spawnFromHost(1, nullptr), nullptr);
  inteltest::TestEnemy* host = mWorld.makeEnemy({100, 0, 50}, 1.0f);
  uEm0c* e = uEm0c::spawnFromHost(2, host);
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(e->mAppearKind, 2);
  EXPECT_EQ(e->getCarrier(), host);
  EXPECT_EQ(e->mPos.x, 100.0f);
  EXPECT_NEAR(e->getAngleY(), 1.0f, 1e-6f);
  sEnemy* enemies = sEnemy::get();
  // The new enemy takes the id after its host's. This part runs only when the host has an id and
  // the next one still lies inside the table.
  if (host->mWorkId != 0 && s32(host->mWorkId + 1) < enemies->getWorkIdNum()) {
    uEm0c* withId = uEm0c::spawnFromHost(1, host);
    ASSERT_NE(withId, nullptr);
    EXPECT_EQ(withId->mWorkId, host->mWorkId + 1);
  }
  // A host id at the end of the table: no id for the new enemy.
  host->mWorkId = u32(enemies->getWorkIdNum() - 1);
  uEm0c* past = uEm0c::spawnFromHost(1, host);
  ASSERT_NE(past, nullptr);
  EXPECT_EQ(past->mWorkId, 0u);
}

// The tentacle model goes to the four tentacles (its path matched without
// case); any other model is the enemy's own.
TEST_F(Em0c, TentacleModelGoesToTheTentacles) {
  // Kind 0 runs init(), which creates the tentacles that receive the model.
  uEm0c* e = make(0);
  auto* tentacle = new rModel;
  tentacle->setPath("PAWN\\EM\\em0c\\Model\\EM0C01");
  EXPECT_TRUE(e->setResource(tentacle, 0));
  for (u32 i = 0; i < uEm0c::kTentacleNum; ++i) EXPECT_EQ(e->getTentacle(i)->mpModel, tentacle) << i;
  EXPECT_NE(e->mpModel, tentacle);
  auto* body = new rModel;
  body->setPath("pawn\\em\\em0c\\model\\em0c00");
  e->setResource(body, 0);
  EXPECT_EQ(e->getTentacle(0)->mpModel, tentacle);
  // The test gives back its own references only after the last pointer comparison.
  tentacle->release();
  body->release();
}

// The hover sound's states by the target player's distance: near under 480,
// far beyond 650, repeated every 5 s in between; another target resets it.
TEST_F(Em0c, HoverSoundStates) {
  uEm0c* e = make();
  uPlayer* p = mWorld.player(0);
  e->mpTarget = p;
  // The rows run in order on one enemy, so each starts from the state the last one left. At 400
  // the sound starts with 5 s; 2 s at 600 leave 3, and 3 more use it up and set it to 5 again. At
  // 700 the state drops to 0 but the timer keeps its 5.
  const struct {
    f32 mDistance;
    f32 mDt;
    s32 mState;
    f32 mTimer;
  } steps[] = {{600, 1, 0, 0}, {400, 1, 1, 5}, {600, 2, 1, 3}, {600, 3, 1, 5}, {700, 1, 0, 5}, {300, 1, 1, 5}};
  for (const auto& st : steps) {
    p->mPos = {0, 0, st.mDistance};
    // The matrices are refreshed after each move, so the distance is never measured from an old
    // place.
    p->updateLocalMatrix();
    p->updateWorldMatrix();
    e->updateHoverSe(st.mDt);
    EXPECT_EQ(e->mHoverSeState, st.mState) << st.mDistance;
    EXPECT_FLOAT_EQ(e->mHoverSeTimer, st.mTimer) << st.mDistance;
  }
  // The last row left the state at 1, so the 0 below comes from the target no longer being a
  // player.
  e->mpTarget = mWorld.makeEnemy({0, 0, 0});
  e->updateHoverSe(1.0f);
  EXPECT_EQ(e->mHoverSeState, 0);
}

TEST_F(Em0c, TentaclesFollowAndLeaveWithTheOwner) {
  uEm0c* e = make(0);
  for (u32 i = 0; i < uEm0c::kTentacleNum; ++i) {
    uEm0c::uTentacle* t = e->getTentacle(i);
    ASSERT_NE(t, nullptr);
    t->init();
    EXPECT_GE(t->mSwitchTimer, 1.0f);
    EXPECT_LE(t->mSwitchTimer, 4.0f);
    // Five seconds are longer than the longest timer of 4, so this move is certain to switch.
    mWorld.setDeltaSec(5.0f);
    t->move();
    EXPECT_GE(t->mSwitchTimer, 1.0f) << "switched and rewound";
    EXPECT_TRUE(t->mFlags & cUnit::kFlagTrans) << "drawn with the visible owner";
  }
  mWorld.setDeltaSec(0.0f);
  uEm0c::uTentacle* first = e->getTentacle(0);
  // The handle allows the tentacle to be checked after the owner is destroyed, when the plain
  // pointer may no longer be valid.
  const cUnitHandle keep(first);
  sEnemy* enemies = sEnemy::get();
  enemies->setCounterMaxAll(10);
  // The counter is raised to 2, so a second give-back would show as 0 instead of 1.
  enemies->incCounter(1);
  enemies->incCounter(1);
  e->destroy();
  e->destroy();  // the counter is given back once
  EXPECT_EQ(enemies->getCounter(1), 1);
  EXPECT_EQ(e->getTentacle(0), nullptr);
  // Both outcomes are accepted: the tentacle is already gone, or it has left the active state.
  EXPECT_NE(keep.get() ? keep.get()->getState() : u32(cUnit::kStateKill), u32(cUnit::kStateActive));
  EXPECT_EQ(e->getNet(), nullptr);
  // A tentacle whose owner is gone kills itself in its next pass.
  uEm0c* other = make(0);
  // The pointer is fetched while the owner still lives, because the owner is the only way to reach
  // the tentacle.
  uEm0c::uTentacle* orphan = other->getTentacle(1);
  other->kill();
  orphan->moveLast();
  EXPECT_EQ(orphan->getState(), u32(cUnit::kStateKill));
}

}  // namespace em0c_test

// This stands outside the namespace and so spells out the full class name; uEm0c is named as the
// parent class.
ZE_DTI_DEFINE(em0c_test::Em0cNoFiles, uEm0c, 0, 0x03007c0c)
