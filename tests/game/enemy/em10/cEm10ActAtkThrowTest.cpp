// The common humanoid enemy's throws: the reach of each thrown class against
// worked numbers, the held-weapon throw run by the action (landing point,
// scatter by the signed action word, the area the enemy keeps to, release,
// voice), the grenade from cover and its end, and the charge enemy's retake.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "game/enemy/em10/cEm10ActAtk.h"
#include "game/enemy/em10/cEm10ActAtkGun.h"
#include "game/enemy/em10/cEm10ActAtkThrow.h"
#include "game/flow/info/sInfoMan.h"
#include "game/flow/script/areahit/cAreaHit.h"
#include "game/interface/sActionButton.h"
#include "game/object/uObjModel.h"
#include "game/pawn/weapon/uWp.h"
#include "game/pawn/work/cActionButton.h"
#include "tests/game/enemy/em10/Em10ActionTestSupport.h"

namespace em10test {
namespace throwtest {

// Raised for one frame through motion(), this lets the weapon or grenade leave the hand.
constexpr u32 kKey = cEm10Action::kEventActionKey;

// The charge reach is 0.65 of the distance: 2000 gives 1300, 300 would give 195 and is raised to
// 360, and 3000 stops at 1430, which is 2200 x 0.65. The bottle follows the same cap outside the
// tall stage, where it may go the full way up to 3000. A loose mine takes 0.8 of the distance,
// between 1300 and the given maximum. The grenade stops at 1700 x 0.65 = 1105.
TEST(ThrowDist, EachClassCapsScalesAndFloors) {
  EXPECT_FLOAT_EQ(em10::getChargeThrowDist(300), 360);
  EXPECT_FLOAT_EQ(em10::getChargeThrowDist(3000), 1430);
  EXPECT_FLOAT_EQ(em10::getChargeThrowDist(2000), 1300);
  EXPECT_FLOAT_EQ(em10::getBottleThrowDist(4000, true), 3000);
  EXPECT_FLOAT_EQ(em10::getBottleThrowDist(200, true), 360);
  EXPECT_FLOAT_EQ(em10::getBottleThrowDist(1000, true), 1000) << "no factor in the tall stage";
  EXPECT_FLOAT_EQ(em10::getBottleThrowDist(4000, false), 1430);
  EXPECT_FLOAT_EQ(em10::getMineThrowDist(600, 6300, false), 1300);
  EXPECT_FLOAT_EQ(em10::getMineThrowDist(1500, 6300, true), 1300) << "1200 raised to the floor";
  EXPECT_FLOAT_EQ(em10::getMineThrowDist(1700, 6300, true), 1360);
  EXPECT_FLOAT_EQ(em10::getMineThrowDist(9000, 6300, false), 6300);
  EXPECT_FLOAT_EQ(em10::getCoverGrenadeDist(1000), 650);
  EXPECT_FLOAT_EQ(em10::getCoverGrenadeDist(3000), 1105);
  // The last two slots lie outside 0 to 3 and give the mask of four players.
  const s32 slots[] = {0, 1, 2, 3, 4, -1};
  const u32 bits[] = {1, 2, 4, 8, 15, 15};
  for (u32 i = 0; i < 6; ++i) EXPECT_EQ(em10::getPlayerBit(slots[i]), bits[i]) << slots[i];
}

class Throw : public Em10ActionTest {
protected:
  void SetUp() override {
    mEnemy = makeEnemy();
    mTarget = mWorld.player(0);
    mEnemy->mpTarget = mTarget;
  }
  // The stage lives in the shared game information and outlasts the fixture. Left at 111, it would
  // give later tests the tall stage's reach.
  void TearDown() override { sInfoMan::get()->getLiveGameInfo().mProgress.mStage = 0; }
  template <class W>
  W* hold(std::unique_ptr<W>& w) {
    // A weapon leaves the hand when thrown, so each further release needs a new hold(). It also
    // empties the record, which is why tests can expect exactly one landing each time.
    w = std::make_unique<W>();
    w->setState(cUnit::kStateActive);
    mEnemy->mpWeapon = w.get();
    return w.get();
  }
  // One frame of the throw with the release key raised.
  cEm10ActAtkThrow* release() {
    // Starts a new action and runs only its release frame. Anything the throw depends on, such as
    // the random word or the stage, must be set before the call.
    auto* a = start<cEm10ActAtkThrow>(mEnemy);
    motion(mEnemy, 20, false, kKey);
    a->move();
    return a;
  }
  JournalEm10* mEnemy = nullptr;
  uPlayer* mTarget = nullptr;
};

TEST_F(Throw, ChargeLandsShortOfTheIntelTargetWithoutScatterAndLeavesTheHand) {
  std::unique_ptr<Caught<uWp54>> charge;
  hold(charge);
  // With this word a scattered throw would land 120 to the side, so x staying at 0 shows that this
  // class ignores it. The distance of 3000 is cut to the cap of 1430.
  mEnemy->mActRandom = u32(-7);
  mEnemy->mDestPos = {0, 0, 3000};
  mEnemy->mAreaKeepType = 1;
  release();
  ASSERT_EQ(charge->mAt.size(), 1u);
  EXPECT_NEAR(charge->mAt[0].x, 0, 1e-3f);
  EXPECT_NEAR(charge->mAt[0].z, 1430, 1e-2f);
  EXPECT_FLOAT_EQ(charge->mAngle, 0.5235988f);
  EXPECT_EQ(mEnemy->mMotion[0].mAttr & 0x2u, 0x2u) << "an enemy keeping its area holds its motion";
  EXPECT_EQ(mEnemy->mpWeapon.get(), nullptr);
  EXPECT_EQ(mEnemy->mpLastThrown.get(), charge.get());
  EXPECT_EQ(mEnemy->mVoices, std::vector<s32>{16});
}

TEST_F(Throw, BottleScattersBySignedWordAndTheTallStageKeepsItsFullReach) {
  std::unique_ptr<Caught<uWp6c>> bottle;
  hold(bottle);
  mEnemy->mActRandom = u32(-7);  // -7 mod 11 = -7 -> -120; -7 >> 3 = -1 -> -60
  mEnemy->mDestPos = {0, 0, 1000};
  release();
  ASSERT_EQ(bottle->mAt.size(), 1u);
  EXPECT_NEAR(bottle->mAt[0].x, -120, 1e-3f);
  EXPECT_NEAR(bottle->mAt[0].z, 650 - 60, 1e-2f);

  // Stage 111 is the tall one: 4000 is cut to 3000 and the factor of 0.65 is not applied. Outside
  // it the same distance would give 1430.
  sInfoMan::get()->getLiveGameInfo().mProgress.mStage = 111;
  hold(bottle);
  mEnemy->mActRandom = 45;  // 45 mod 11 = 1 -> -40; 45 >> 3 = 5 -> 0
  mEnemy->mDestPos = {0, 0, 4000};
  release();
  ASSERT_EQ(bottle->mAt.size(), 1u);
  EXPECT_NEAR(bottle->mAt[0].x, -40, 1e-3f);
  EXPECT_NEAR(bottle->mAt[0].z, 3000, 1e-2f);
}

TEST_F(Throw, MineFloorLooseThrowAndTheKeptArea) {
  std::unique_ptr<Caught<uWp74>> mine;
  hold(mine);
  // The target is 600 away, below the mine's shortest reach, so the mine flies past it to 1300 in
  // the same direction.
  place(mTarget, {600, 40, 0});
  release();
  ASSERT_EQ(mine->mAt.size(), 1u);
  EXPECT_NEAR(mine->mAt[0].x, 1300, 1e-2f);
  EXPECT_NEAR(mine->mAt[0].y, 40, 1e-3f) << "the target's height";
  EXPECT_FLOAT_EQ(mine->mAngle, 0.12566371f);
  EXPECT_EQ(mEnemy->mpWeapon.get(), nullptr);
  EXPECT_EQ(mEnemy->mpLastThrown.get(), mine.get());

  // A player on an unsteady object: the target moves by (r mod 11) x 120,
  // ((r >> 3) mod 11) x 120 and the throw is loose. r = 0: no move; 1700 x 0.8.
  uObjModel object;
  object.setState(cUnit::kStateActive);
  // The object is linked with its state still at the default, which counts as unsteady. Setting
  // mObjState to 1 below brings back the full 1700.
  mTarget->mpObjLink = &object;
  place(mTarget, {1700, 0, 0});
  hold(mine);
  mEnemy->mActRandom = 0;
  release();
  ASSERT_EQ(mine->mAt.size(), 1u);
  EXPECT_NEAR(mine->mAt[0].x, 1360, 1e-2f);
  object.mObjState = 1;  // steady: full reach
  hold(mine);
  release();
  EXPECT_NEAR(mine->mAt[0].x, 1700, 1e-2f);
  // The object is local to this test, so the link is removed before it goes. The cases that follow
  // also need a player on plain ground.
  mTarget->mpObjLink = nullptr;

  // Attach point 5 at the enemy's feet with a 500 keep distance: never past 500.
  mEnemy->mAreaKeepDist = 500;
  mEnemy->setAttachPos(5, {0, 0, 0});
  // The first would reach 1300, the second lies about 4243 away on the diagonal, and the third is
  // so near that the floor would raise it to 1300. The keep distance is applied after these
  // limits, so each lands 500 from the attach point.
  const ZeVector3 targets[] = {{600, 0, 0}, {3000, 0, 3000}, {-20, 0, 5}};
  for (const ZeVector3& t : targets) {
    place(mTarget, t);
    hold(mine);
    release();
    ASSERT_EQ(mine->mAt.size(), 1u);
    EXPECT_NEAR(std::hypot(mine->mAt[0].x, mine->mAt[0].z), 500, 1e-2f) << t.x;
  }
}

TEST_F(Throw, NothingLeavesBeforeTheKeyOrWithoutAPlayerTarget) {
  std::unique_ptr<Caught<uWp54>> charge;
  hold(charge);
  auto* a = start<cEm10ActAtkThrow>(mEnemy);
  // Frame 10 without the key must leave the weapon in the hand and the action running. Then only
  // the target is removed, and the next move() ends the throw with nothing released.
  motion(mEnemy, 10);
  a->move();
  EXPECT_TRUE(charge->mAt.empty());
  EXPECT_EQ(mEnemy->mpWeapon.get(), charge.get());
  EXPECT_EQ(mEnemy->mbActEnd, 0);
  mEnemy->mpTarget = nullptr;
  a->move();
  EXPECT_EQ(mEnemy->mbActEnd, 1);
  EXPECT_TRUE(charge->mAt.empty());
}

TEST_F(Throw, ChargeEnemyTakesOutItsNextChargeInTheFollowThroughNeverBelowZero) {
  mEnemy->mWepType = cEm10ActAtkThrow::kWepTypeCharges;
  const struct {
    // The window for taking out the next charge includes both its ends: 50 and 150 use one up, 40
    // and 151 do not. At frame 100 with none left the count stays at 0.
    f32 mFrame;
    s32 mBefore, mAfter;
  } cases[] = {{40, 2, 2}, {50, 2, 1}, {150, 1, 0}, {100, 0, 0}, {151, 2, 2}};
  for (const auto& c : cases) {
    // The hand is emptied, and the type and count are set again, so that no pass depends on the
    // one before.
    mEnemy->mpWeapon = nullptr;
    mEnemy->mWepType = cEm10ActAtkThrow::kWepTypeCharges;
    mEnemy->mWepNum = c.mBefore;
    auto* a = start<cEm10ActAtkThrow>(mEnemy);
    motion(mEnemy, c.mFrame);
    a->move();
    EXPECT_EQ(mEnemy->mWepNum, c.mAfter) << c.mFrame;
  }
}

TEST_F(Throw, DashAndTorchEndWithTheirWeaponOrTheirMotion) {
  std::unique_ptr<JournalWeapon> held;
  hold(held);
  auto* dash = start<cEm10ActAtkDashBomb>(mEnemy);
  motion(mEnemy, 10);
  dash->move();
  EXPECT_EQ(mEnemy->mbActEnd, 0);
  // The motion is still at frame 10 and has not ended, so the missing weapon alone must finish the
  // dash.
  mEnemy->mpWeapon = nullptr;  // the charge went off in the hand
  dash->move();
  EXPECT_EQ(mEnemy->mbActEnd, 1);

  mEnemy->mbActEnd = 0;
  hold(held);
  auto* torch = start<cEm10ActAtkTorchDash>(mEnemy);
  // Cleared after the start, so the entry read below can only be the second motion.
  mEnemy->mPlayed.clear();
  motion(mEnemy, 30, true);
  torch->move();
  EXPECT_EQ(torch->step(), 1);
  EXPECT_EQ(mEnemy->mbActEnd, 0) << "the first motion's end starts the second";
  ASSERT_FALSE(mEnemy->mPlayed.empty());
  EXPECT_EQ(mEnemy->mPlayed.back().mNo, 0x1B9u) << "(1, 185)";
  motion(mEnemy, 10);
  torch->move();
  EXPECT_EQ(mEnemy->mbActEnd, 0);
  // The torch dash takes two motion ends: the first leads to step 1, and only this one finishes
  // it.
  motion(mEnemy, 60, true);
  torch->move();
  EXPECT_EQ(mEnemy->mbActEnd, 1);
}

TEST_F(Throw, LongChainOpensAStruggleButtonForEveryPresentPlayer) {
  // One slot is emptied so that the loop below also covers an absent player, who must get no
  // button and no flag.
  mWorld.removePlayer(2);
  mEnemy->setAngleY(0.5f);
  auto* chain = start<cEm10ActAtkChainLong>(mEnemy);
  EXPECT_EQ(chain->mpAreaHit[0], nullptr) << "the start opens nothing itself";
  // Requests are counted from here, so the test can check that opening adds one for each button
  // made and that closing takes the same number away.
  const u32 before = sActionButton::get()->getRequestCount();
  chain->openPrompt();
  cAreaHit* zone = chain->mpAreaHit[0];
  ASSERT_NE(zone, nullptr);
  EXPECT_EQ(zone->getShapeType(), 5);
  EXPECT_EQ(zone->mFlags, 0x0b000010u);
  EXPECT_EQ(zone->getOwner(), mEnemy);
  // Ruling: the descriptor's two vectors (position, angles) are zero and the
  // five values fill box size, shape size and height in field order, so the
  // box's height is its second value.
  EXPECT_EQ(zone->getHeight(), -155.0f);
  u32 made = 0;
  for (s32 slot = 0; slot < 4; ++slot) {
    SCOPED_TRACE(slot);
    cActionButton* b = chain->mpButton[0][slot];
    if (!mWorld.player(slot)) {
      EXPECT_EQ(b, nullptr);
      EXPECT_EQ(mEnemy->mActButtonOn[slot], 0);
      continue;
    }
    ASSERT_NE(b, nullptr);
    ++made;
    // The button belongs to the player who has to press it, while the zone it reads its flag from
    // belongs to the enemy.
    EXPECT_EQ(b->mOwner.get(), mWorld.player(slot));
    EXPECT_EQ(b->mPlayer, slot);
    EXPECT_EQ(b->mKindNo, 25);
    EXPECT_EQ(b->mMode, 3);
    EXPECT_EQ(b->mCheckCode, 785);
    EXPECT_EQ(b->mMessage, 30);
    EXPECT_EQ(b->mValue, 0.0f);
    EXPECT_EQ(b->mpFlagSource, zone);
    EXPECT_EQ(mEnemy->mActButtonOn[slot], 1);
    EXPECT_EQ(mEnemy->mActButtonArt[slot], 30);
  }
  EXPECT_EQ(made, 3u);
  EXPECT_EQ(sActionButton::get()->getRequestCount(), before + made);
  EXPECT_EQ(mEnemy->mbPromptOn, 1);
  // Closing must undo the zone, the requests and the flags of all four slots. The action is ended
  // only after that has been checked.
  chain->closePrompt();
  EXPECT_EQ(sActionButton::get()->getRequestCount(), before);
  EXPECT_EQ(chain->mpAreaHit[0], nullptr);
  for (s32 slot = 0; slot < 4; ++slot) EXPECT_EQ(mEnemy->mActButtonOn[slot], 0);
  chain->end();
}

class CoverGrenade : public Throw {
protected:
  // The grenade goes in the sub weapon while the main weapon link is left alone, because the throw
  // from cover uses the other hand.
  void SetUp() override {
    Throw::SetUp();
    mGrenade = std::make_unique<Caught<uWp6d>>();
    mGrenade->setState(cUnit::kStateActive);
    mEnemy->mpSubWeapon = mGrenade.get();
  }
  std::unique_ptr<Caught<uWp6d>> mGrenade;
};

TEST_F(CoverGrenade, ThrowsFromTheOtherHandShortAndScattered) {
  // The scatter is 0 along x and -20 along z. With 1000 x 0.65 = 650 the grenade lands at 630.
  mEnemy->mActRandom = 27;  // 27 mod 11 = 5 -> 0; 3 -> -20
  mEnemy->mWepNum = 1;
  mEnemy->mDestPos = {0, 0, 1000};
  auto* a = start<cEm10ActAtkGunBombPeepR>(mEnemy);
  // The throw needs two frames: the first moves it to step 1, and only there does the key release
  // the grenade and lead to step 2. The release also uses up one of mWepNum.
  motion(mEnemy, 10);
  a->move();
  ASSERT_EQ(a->step(), 1);
  motion(mEnemy, 20, false, kKey);
  a->move();
  ASSERT_EQ(mGrenade->mAt.size(), 1u);
  EXPECT_NEAR(mGrenade->mAt[0].x, 0, 1e-3f);
  EXPECT_NEAR(mGrenade->mAt[0].z, 650 - 20, 1e-2f);
  EXPECT_EQ(mGrenade->mbStartRequest, 1);
  EXPECT_EQ(mEnemy->mpSubWeapon.get(), nullptr);
  EXPECT_EQ(mEnemy->mWepNum, 0);
  EXPECT_EQ(a->step(), 2);
  EXPECT_EQ(mEnemy->mVoices.back(), 5);
}

TEST_F(CoverGrenade, AnInterruptedThrowLeavesNoGrenade) {
  auto* a = start<cEm10ActAtkGunBombPeepL>(mEnemy);
  motion(mEnemy, 10);
  a->move();
  ASSERT_EQ(a->step(), 1);
  // The action is ended in step 1, before any key. end() has to unlink the grenade and mark it
  // killed, or it would stay in the hand. The test still owns the object, so its state can be read
  // afterwards.
  a->end();
  EXPECT_EQ(mEnemy->mpSubWeapon.get(), nullptr);
  EXPECT_EQ(mGrenade->getState(), cUnit::kStateKill);
}

}  // namespace throwtest
}  // namespace em10test
