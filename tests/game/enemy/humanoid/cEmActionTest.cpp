// The enemy action base: what every start resets, the turn limit with its
// jitter and time scale, the short-way and pending turns, the aim ratios and
// the level scaling, and the refusal of an owner that is no enemy.
#include "game/enemy/humanoid/cEmAction.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "game/enemy/em10/cEm10ActDmg.h"
#include "game/enemy/em10/cEm10ActMove.h"
#include "game/enemy/em10/cEm10Action.h"
#include "game/enemy/humanoid/uEm10.h"
#include "game/flow/area/aGame.h"
#include "game/flow/info/cGameSys.h"
#include "game/flow/info/sInfoMan.h"
#include "game/flow/manager/sEnemy.h"
#include "game/flow/manager/sPlayer.h"
#include "game/pawn/player/uPlayer.h"
#include "game/pawn/sub/cSub.h"
#include "tests/core/app/AppTestSupport.h"
#include "tests/game/enemy/IntelTestWorld.h"

namespace emactiontest {
// A player class with the player kind word (kind byte 1).
class KindPlayer : public uPlayer {
  // Gets its own type record so sPlayer can create it by class in the level test.
  ZE_DTI_DECLARE(KindPlayer)
};
}  // namespace emactiontest
// The kind byte 1 sits in the top byte of the last argument. getPlayerLevel depends on it: a
// player without that kind reads as level 0 whatever level the game holds for its slot.
ZE_DTI_DEFINE(emactiontest::KindPlayer, uPlayer, 0, 0x0100ee00)

namespace {

// Shared by the fixture and the expected values below, so both sides of a comparison use the same
// frame length.
constexpr f32 kFrame = 1.0f / 30.0f;
constexpr f32 kPi = 3.14159265f;

class EmAction : public testing::Test {
protected:
  EmAction() { mWorld.setDeltaSec(kFrame); }
  // An action owned by the unit, started.
  std::unique_ptr<cEmAction> started(cUnit* owner) {
    auto action = std::make_unique<cEmAction>();
    action->setOwner(owner);
    action->start();
    return action;
  }
  inteltest::IntelTestWorld mWorld;
};

// Each case dirties an enemy, starts an action on it and checks what was reset. The first three
// columns are inputs and the last three are the expected sleep flags. The no-damage bit puts
// mObjAdj and mHit to sleep on the plain enemy but not on a uEm10, and the keep flag leaves
// mScrAdj asleep.
TEST_F(EmAction, StartResetsTheActionStateOfTheEnemy) {
  const struct {
    bool mEm10;
    bool mNoDamage;
    bool mKeepScrAdjOff;
    bool mObjAdjSleep;  // afterwards
    bool mHitSleep;
    bool mScrAdjSleep;
  } cases[] = {
      {false, false, false, false, false, false}, {false, true, false, true, true, false},
      {true, true, false, false, false, false},   {true, false, true, false, false, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "em10 " << c.mEm10 << " no-damage " << c.mNoDamage << " keep "
                                    << c.mKeepScrAdjOff);
    uEnemy* enemy = c.mEm10 ? static_cast<uEnemy*>(sEnemy::get()->create(&uEm10::DTI, sEnemy::kMoveLine, true, 1))
                            : mWorld.makeEnemy({0, 0, 0});
    ASSERT_NE(enemy, nullptr);
    enemy->mActFlag = 0x405;
    // A marker that start has to overwrite with the flags current at that moment.
    enemy->mActFlagOld = 7;
    enemy->mbKeepScrAdjOff = c.mKeepScrAdjOff;
    // The adjusters begin asleep and the hit awake, so a wake-up of the first two, or a sleep of
    // the last, can only come from start.
    enemy->mScrAdj.mbSleep = true;
    enemy->mObjAdj.mbSleep = true;
    enemy->mHit.mSleep = false;
    enemy->mFlag3 = c.mNoDamage ? 0x80 : 0;
    for (s32 i = 0; i < 4; ++i) {
      enemy->mActButtonOn[i] = 1;
      enemy->mActButtonArt[i] = 30 + i;
    }
    cEmAction action;
    action.mStep[0] = 4;
    action.mStep[3] = 9;
    action.setOwner(enemy);
    action.start();
    EXPECT_EQ(action.mpEnemy, enemy);
    // The sum is 0 here when both entries were cleared; leaving either one alone would give 4 or
    // 9.
    EXPECT_EQ(action.mStep[0] + action.mStep[3], 0);
    EXPECT_EQ(enemy->mActFlag, 0u);
    // The current flags move to the old ones before they are cleared; in the other order the old
    // word would read 0.
    EXPECT_EQ(enemy->mActFlagOld, 0x405u);
    EXPECT_EQ(enemy->mScrAdj.mbSleep, c.mScrAdjSleep);
    EXPECT_EQ(enemy->mObjAdj.mbSleep, c.mObjAdjSleep);
    EXPECT_EQ(enemy->mHit.mSleep, c.mHitSleep);
    for (s32 i = 0; i < 4; ++i) {
      EXPECT_EQ(enemy->mActButtonOn[i], 0);
      // The button art resets to 256, not to 0, so an art of 0 does not mean a cleared slot.
      EXPECT_EQ(enemy->mActButtonArt[i], 256);
    }
  }
}

// A player passes as a unit but not as an enemy, so start must leave both the action and the unit
// as they were.
TEST_F(EmAction, AnOwnerThatIsNoEnemyIsRefusedOnce) {
  // The capture has to exist before start runs, or the error text would not be caught.
  SinkCapture sink;
  uPlayer* player = mWorld.player(0);
  player->mObjAdj.mbSleep = true;
  cEmAction action;
  action.mStep[0] = 3;
  action.setOwner(player);
  action.start();
  EXPECT_FALSE(action.hasEnemy());
  EXPECT_EQ(action.mStep[0], 3);  // nothing else is touched
  EXPECT_TRUE(player->mObjAdj.mbSleep);
  const std::string errors = sink.takeErrors();
  EXPECT_NE(errors.find("cEmAction"), std::string::npos);
  // One newline in the captured text means one logged line.
  EXPECT_EQ(std::count(errors.begin(), errors.end(), '\n'), 1);
}

// The limit is the rate plus the random word modulo the jitter, in degrees a second, turned into
// radians and multiplied by time scale and frame time. Example: rate 300, jitter 10, word 25 gives
// 300 + 5 = 305, and at half time scale about 0.0887 radians a frame. A jitter of 0 or below adds
// nothing, which also keeps a zero out of the modulo.
TEST_F(EmAction, TurnLimitByRateJitterAndTimeScale) {
  uEnemy* enemy = mWorld.makeEnemy({0, 0, 0});
  const struct {
    f32 mRate;
    s32 mJitter;
    s32 mRandom;
    f32 mTimeScale;
    // Expected rate after the jitter but before the time scale.
    f32 mDegPerSec;
  } cases[] = {
      {90, 7, -10, 1, 87},   // -10 % 7 = -3: the sign follows the word
      {90, 7, 10, 1, 93},    {90, 0, -10, 1, 90},  {90, -3, 5, 1, 90},
      {90, 5, -4, 1, 86},    {300, 10, 25, 0.5f, 305},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.mRate << " jitter " << c.mJitter << " word " << c.mRandom);
    // The word is stored unsigned; the cast keeps the bits, so the negative cases still come out
    // with a negative remainder.
    enemy->mActRandom = u32(c.mRandom);
    enemy->mTimeScale = c.mTimeScale;
    EXPECT_NEAR(cEmAction::getTurnLimit(enemy, c.mRate, c.mJitter),
                c.mDegPerSec * 0.017453292f * c.mTimeScale * kFrame, 1e-6f);
  }
  enemy->mActRandom = u32(-10);
  enemy->mTimeScale = 1;
  // The same limit as a plain number: 87 degrees a second is about 1.518 radians a second, and a
  // thirtieth of that is 0.0506.
  EXPECT_NEAR(cEmAction::getTurnLimit(enemy, 90, 7), 0.0506f, 1e-4f);
}

// Going from -3.0 to 3.0 directly would be a turn of 6.0 radians; the short way is 6.0 - 2 pi =
// -0.283, across the wrap at pi.
TEST_F(EmAction, TurnsTakeTheShortWayAndPendingYawIsKept) {
  uEnemy* enemy = mWorld.makeEnemy({0, 0, 0}, -3.0f);
  enemy->mDestDir = 3.0f;
  cEmAction::turnToTargetYaw(enemy, 3000, 0);  // limit 1.745: the wrapped step is not clamped
  // -3.283 lies outside the range of a yaw, so the expected value is wrapped too and comes out at
  // 3.0.
  EXPECT_NEAR(enemy->getAngle().y, cSub::wrapAngle(-3.0f - 0.2831853f), 1e-4f);

  enemy->setAngleY(0.0f);
  enemy->mDestDir = 0.5f;
  // 90 degrees a second is 3 degrees a frame, or 0.0524 radians. Two turns stay well below 0.5, so
  // both are clamped to the limit.
  const f32 limit = cEmAction::getTurnLimit(enemy, 90, 0);
  cEmAction::turnByPendingYaw(enemy, 90, 0);
  cEmAction::turnByPendingYaw(enemy, 90, 0);
  EXPECT_NEAR(enemy->getAngle().y, 2 * limit, 1e-5f);
  // The turn reads mDestDir and does not count it down, so repeated calls keep working from the
  // same value.
  EXPECT_EQ(enemy->mDestDir, 0.5f);

  // Without this a NaN would spread into the yaw and everything computed from it.
  enemy->mDestDir = NAN;  // a broken step keeps the yaw
  cEmAction::turnToTargetYaw(enemy, 90, 0);
  EXPECT_NEAR(enemy->getAngle().y, 2 * limit, 1e-5f);
}

TEST_F(EmAction, TurnToTargetPlayerAimsAtThePlayerOnly) {
  uEnemy* enemy = mWorld.makeEnemy({0, 0, 0}, 0.0f);
  enemy->updateLocalMatrix();
  enemy->updateWorldMatrix();
  enemy->mDestDir = 1.0f;
  cEmAction::turnToTargetPlayer(enemy, 90, 0);  // no target: nothing
  // With no target even mDestDir keeps its old value, so a stale direction survives the call.
  EXPECT_EQ(enemy->mDestDir, 1.0f);
  EXPECT_NEAR(enemy->getAngle().y, 0.0f, 1e-6f);
  mWorld.placePlayer(0, {1000, 0, 0});  // no joint 1: its position
  enemy->mpTarget = mWorld.player(0);
  // The limit of 1.745 radians is above the quarter turn of 1.571, so one call completes it. Yaw 0
  // looks along +z and a target on +x lies at pi / 2.
  cEmAction::turnToTargetPlayer(enemy, 3000, 0);
  EXPECT_NEAR(enemy->mDestDir, kPi / 2, 1e-5f);
  EXPECT_NEAR(enemy->getAngle().y, kPi / 2, 1e-4f);
}

// A ratio is the angle to the point divided by the given limit, clamped to -1..1. A point 45
// degrees up gives 0.5 against a limit of 90 degrees, and 2.0, clamped to 1, against 22.5. A point
// straight above has no horizontal distance and still counts as 90 degrees.
TEST_F(EmAction, AimRatios) {
  const ZeVector3 origin{0, 0, 0};
  EXPECT_NEAR(cEmAction::getPitchRatio({100, 100, 0}, origin, kPi / 2), 0.5f, 1e-5f);
  EXPECT_NEAR(cEmAction::getPitchRatio({100, 100, 0}, origin, kPi / 8), 1.0f, 1e-6f);
  EXPECT_NEAR(cEmAction::getPitchRatio({0, 100, 0}, origin, kPi), 0.5f, 1e-5f);
  EXPECT_NEAR(cEmAction::getPitchRatio({0, -100, 0}, origin, 1.0f), -1.0f, 1e-6f);
  EXPECT_NEAR(cEmAction::getYawRatio({0, 0, 100}, origin, 0.0f, 1.0f), 0.0f, 1e-5f);
  // Only the size is checked; which side counts as positive is left open here.
  EXPECT_NEAR(std::fabs(cEmAction::getYawRatio({100, 0, 0}, origin, 0.0f, 0.5f)), 1.0f, 1e-6f);
}

// The value is scaled in steps by level: a fifth at level 0, two fifths at 3, four fifths at 7 and
// 8, and the whole at 10.
TEST_F(EmAction, ValuesScaleByTheTargetPlayersLevel) {
  sInfoMan::env().mpGameSys->mActiveMask = 0xf;
  sInfoMan::env().mpGameSys->mPlayMode = cGameSys::kModeStory;
  sInfoMan::get()->getLiveGameInfo().mProgress.mDifficulty = 3;  // levels up to 10
  auto game = std::make_unique<aGame>();
  // The game and its rank points are set up before levels are assigned to the slots.
  game->initRankPoints();
  uEnemy* enemy = mWorld.makeEnemy({0, 0, 0});
  game->setPlayerLevel(0, 10);  // a player without the player kind word counts as level 0
  EXPECT_EQ(cEmAction::getPlayerLevel(mWorld.player(0)), 0);
  // Slot 1 is emptied first so that the player with the kind word can take it.
  mWorld.removePlayer(1);
  uPlayer* kind = sPlayer::get()->createPlayer(&emactiontest::KindPlayer::DTI, 1);
  ASSERT_NE(kind, nullptr);
  kind->setState(cUnit::kStateActive);
  // An enemy without a target and a null unit both fall back to level 0: 250 / 5 = 50.
  EXPECT_NEAR(cEmAction::scaleByPlayerLevel(enemy, 250), 50.0f, 1e-4f);
  EXPECT_NEAR(cEmAction::scaleByPlayerLevel(nullptr, 250), 50.0f, 1e-4f);
  const struct {
    s32 mLevel;
    f32 mValue;
  } cases[] = {{0, 50}, {3, 100}, {7, 200}, {8, 200}, {10, 250}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.mLevel);
    game->setPlayerLevel(1, c.mLevel);
    EXPECT_EQ(cEmAction::getPlayerLevel(kind), c.mLevel);
    // Here the player itself is passed, and its own level sets the scale.
    EXPECT_NEAR(cEmAction::scaleByPlayerLevel(kind, 250), c.mValue, 1e-3f);
  }
}

}  // namespace

namespace {

TEST_F(EmAction, FamilyStartResetsMaskFlyingAndSound) {
  auto* e = static_cast<uEm10*>(sEnemy::get()->create(&uEm10::DTI, sEnemy::kMoveLine, true, 1));
  ASSERT_NE(e, nullptr);
  e->mScrAdj.mFilter = 0x100;
  e->mIsFly = true;
  cEm10ActDmgBody action;
  action.mbSePlayed = 1;
  action.setOwner(e);
  action.start();
  EXPECT_EQ(action.mpEm10, e);
  // The whole filter word is replaced; the 0x100 set above is not merged in separately.
  EXPECT_EQ(e->mScrAdj.mFilter, 0x3fffff00u);
  EXPECT_FALSE(e->mIsFly);
  EXPECT_EQ(action.mbSePlayed, 0);
  // Another enemy kind: the common start only, no common humanoid.
  uEnemy* other = mWorld.makeEnemy({0, 0, 0});
  other->mIsFly = true;
  cEm10ActWait wait;
  wait.setOwner(other);
  wait.start();
  // The humanoid pointer stays null for another enemy kind, so an action must test mpEm10 before
  // using it, even when mpEnemy is set.
  EXPECT_EQ(wait.mpEm10, nullptr);
  EXPECT_EQ(wait.mpEnemy, other);
  // Flying is cleared although mpEm10 is null, so this reset does not depend on the owner being a
  // uEm10.
  EXPECT_FALSE(other->mIsFly);
}

}  // namespace
