// The shotgun's shot: the seeded pellet fan recomputed in double precision,
// the stage's length factor, the range level's pellet count and yaw spread,
// the start-point check, segment shortening and the pellets' shells.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "core/math/ZeRandom.h"
#include "game/pawn/hit/cHitParam.h"
#include "game/pawn/weapon/uWp.h"
#include "tests/game/pawn/weapon/ShellTestRig.h"

namespace {

using namespace shelltest;

struct V3 {
  double x, y, z;
};
// Row-vector turns, as the engine's matrices apply them.
V3 turnX(const V3& v, double a) {
  return {v.x, v.y * std::cos(a) - v.z * std::sin(a), v.y * std::sin(a) + v.z * std::cos(a)};
}
V3 turnY(const V3& v, double a) {
  return {v.x * std::cos(a) + v.z * std::sin(a), v.y, -v.x * std::sin(a) + v.z * std::cos(a)};
}
// The aim frame: pitch (negative looks up) then yaw, from origin to target.
V3 toAim(const V3& v, const ZeVector3& origin, const ZeVector3& target) {
  const double dx = double(target.x) - origin.x, dy = double(target.y) - origin.y, dz = double(target.z) - origin.z;
  const double pitch = -std::atan2(dy, std::sqrt(dx * dx + dz * dz));
  const double yaw = std::atan2(dx, dz);
  return turnY(turnX(v, pitch), yaw);
}

class ShotGun : public ShellRig {
protected:
  void SetUp() override {
    ShellRig::SetUp();
    mPool = std::make_unique<sShell>();
    mPool->createShells();
    for (s32 i = 0; i < sShell::kShellNum; ++i) mPool->getShell(i)->init();
    mGun = std::make_unique<uWp04>();
    mGun->setState(cUnit::kStateActive);
    mPlayer = hold(mGun.get(), Holder::kMan);
    mPlayer->mHitSetGroup[0] = 0x1234;
    mPlayer->mHitSetGroup[1] = 0x5678;
    mEntry.Id = 0x104;
    mEntry.mLevel[cItem::kLvPower] = 2;
    mEntry.mLevel[cItem::kLvThrough] = 0;
    mEntry.mLevel[cItem::kLvRange] = 2;
    mWorld->getEntry(mWorld.mWall)->mGroup = 8;  // a wall the shots stop at
  }
  void TearDown() override {
    mGun->setParentWork(nullptr);
    mGun.reset();
    mPool->killAllShells();
    mPool.reset();
    ShellRig::TearDown();
  }
  // Fires once; the shells the shot took, in order.
  std::vector<uWpShellCommon*> fire(const ZeVector3& origin, const ZeVector3& target) {
    const s32 first = mPool->getNextIndex();
    mGun->fire(&mEntry, origin, target);
    std::vector<uWpShellCommon*> taken;
    for (s32 i = first; i != mPool->getNextIndex(); i = (i + 1) % sShell::kShellNum) taken.push_back(mPool->getShell(i));
    return taken;
  }
  static f32 laserLength() { return sParameter::findWeaponInfo(0x104)->mLaserLength; }

  std::unique_ptr<sShell> mPool;
  std::unique_ptr<uWp04> mGun;
  uPlayer* mPlayer = nullptr;
  cItem mEntry;
};

TEST_F(ShotGun, PelletFanMatchesADoubleComputationOfTheSeededDraws) {
  // Far from the test meshes: nothing shortens a pellet.
  const ZeVector3 origin(10, 100, 20000), target(-300, 260, 20400);
  // Stage 103's factor is 3; a stage without a row reads 1.
  for (s32 stage : {103, 9999}) {
    SCOPED_TRACE(stage);
    info().mProgress.mStage = stage;
    const double factor = stage == 103 ? 3.0 : 1.0;
    const u32 seedWords[4] = {0x12345678u, 0x9abcdef0u, 0x0badf00du, 0x600df00du};
    ZeRandom::setState(seedWords);
    const std::vector<uWpShellCommon*> shells = fire(origin, target);
    ZeRandom::setState(seedWords);
    ASSERT_EQ(mGun->SHOT_NUM, 9) << "level row 0x104 at range level 2";
    ASSERT_EQ(shells.size(), 9u);
    const double length = double(laserLength()) * factor + 10.0;
    for (u32 n = 0; n < shells.size(); ++n) {
      SCOPED_TRACE(n);
      const double u1 = double(ZeRandom::next()) / 4294967296.0;
      const double u2 = double(ZeRandom::next()) / 4294967296.0;
      const double e1 = u1 * 0.9 + 0.1, e2 = u2 * 0.9 + 0.1;
      const double px = uWpShotGun::kPattern[n][0], py = uWpShotGun::kPattern[n][1];
      const double deg = 0.017453292;
      const double ax = px * deg * 1.0 * 12.0 * e1, ay = py * deg * 0.5 * 12.0 * e2 * 2.0;
      if (n == 3) {
        EXPECT_NEAR(ax, 0.1466077 * e1, 1e-6);
        EXPECT_NEAR(ay, 0.1466077 * e2, 1e-6);
      }
      const V3 end = toAim(turnY(turnX({0, 0, length}, ax), ay), origin, target);
      const ZeVector3& got = shells[n]->mTargetPos;
      EXPECT_NEAR(got.x, origin.x + end.x, 0.02);
      EXPECT_NEAR(got.y, origin.y + end.y, 0.02);
      EXPECT_NEAR(got.z, origin.z + end.z, 0.02);
      const V3 start = toAim({py * 30.0, -px * 30.0, 35.0}, origin, target);
      EXPECT_NEAR(shells[n]->mPos.x, origin.x + start.x, 1e-3);
      EXPECT_NEAR(shells[n]->mPos.y, origin.y + start.y, 1e-3);
      EXPECT_NEAR(shells[n]->mPos.z, origin.z + start.z, 1e-3);
      if (n == 5) {
        // Pattern point 5 starts at (21, 21, 35) in the aim frame.
        EXPECT_NEAR(start.x, toAim({21, 21, 35}, origin, target).x, 1e-5);
      }
    }
    // Pellet 0 flies along the aim line, whatever its draws.
    const ZeVector3 line = target - origin;
    const ZeVector3 along = origin + line * f32(length / line.length());
    EXPECT_NEAR(shells[0]->mTargetPos.x, along.x, 0.02);
    EXPECT_NEAR(shells[0]->mTargetPos.y, along.y, 0.02);
    EXPECT_NEAR(shells[0]->mTargetPos.z, along.z, 0.02);
  }
}

TEST_F(ShotGun, RangeLevelSetsThePelletCountAndOnlyTheYawSpread) {
  // Level (after a clamp: saves and placements may hold anything), pellets,
  // yaw factor.
  const struct {
    u8 mLevel;
    s32 mPellets;
    f32 mYawFactor;
  } cases[] = {{0, 7, 1.0f}, {1, 8, 1.5f}, {2, 9, 2.0f}, {3, 10, 3.0f}, {6, 15, 6.0f}, {200, 0, 6.0f}};
  for (const auto& c : cases) {
    SCOPED_TRACE(int(c.mLevel));
    mEntry.mLevel[cItem::kLvRange] = c.mLevel;
    mGun->SHOT_NUM = 99;
    EXPECT_EQ(uWpShotGun::getRangeYawFactor(c.mLevel), c.mYawFactor);
    const std::vector<uWpShellCommon*> shells = fire(ZeVector3(0, 100, 20000), ZeVector3(0, 100, 21000));
    EXPECT_EQ(mGun->SHOT_NUM, c.mPellets) << "overwritten at every shot";
    EXPECT_EQ(shells.size(), u32(c.mPellets));
  }
  // A level row with more pellets than the pattern holds gives 15.
  auto* row = const_cast<sParameter::WEAPON_LEVEL_STRUCT*>(sParameter::findWeaponLevel(0x104));
  const f32 saved = row->mRange.mD[0];
  row->mRange.mD[0] = 40.0f;
  mEntry.mLevel[cItem::kLvRange] = 0;
  EXPECT_EQ(uWpShotGun::getPelletCount(&mEntry), 15);
  row->mRange.mD[0] = saved;

  // Level 6 spreads four times the yaw of level 1 (6 / 1.5), the pitch
  // alike: with every draw at its top, the yaw-only pellet 1 and the
  // pitch-only pellet 7.
  const ZeVector3 origin(0, 100, 20000), target(0, 100, 21000);
  mGun->RAND_RATE = 0.0f;
  mGun->RAND_BASE = 1.0f;
  f32 yaw[2], pitch[2];
  for (u32 i = 0; i < 2; ++i) {
    mEntry.mLevel[cItem::kLvRange] = i == 0 ? 1 : 6;
    const std::vector<uWpShellCommon*> shells = fire(origin, target);
    ASSERT_GE(shells.size(), 8u);
    const ZeVector3 d1 = shells[1]->mTargetPos - origin, d7 = shells[7]->mTargetPos - origin;
    yaw[i] = std::atan2(d1.x, d1.z);
    pitch[i] = std::atan2(-d7.y, d7.z);
  }
  EXPECT_NEAR(yaw[0], 0.017453292f * 0.5f * 12.0f * 1.5f, 1e-5f);
  EXPECT_NEAR(yaw[1], 4.0f * yaw[0], 1e-5f);
  EXPECT_NEAR(pitch[0], 0.017453292f * 12.0f, 1e-5f);
  EXPECT_NEAR(pitch[1], pitch[0], 1e-6f);
}

TEST_F(ShotGun, WallsMoveTheStartAndShortenTheSegment) {
  // The wall stands at x 100, facing -x. Aimed along +z from x 90, pattern
  // point 5 starts 21 to the left (x 111, behind the wall) and moves onto it;
  // aimed at the wall from x -200, every pellet ends on it.
  mEntry.mLevel[cItem::kLvRange] = 0;
  std::vector<uWpShellCommon*> shells = fire(ZeVector3(90, 100, 0), ZeVector3(90, 100, 1000));
  ASSERT_EQ(shells.size(), 7u);
  EXPECT_NEAR(shells[5]->mPos.x, kWallX, 1e-2f);
  EXPECT_NEAR(shells[5]->mPos.y, 110.0f, 1e-2f);
  EXPECT_NEAR(shells[5]->mPos.z, 35.0f * 10.0f / 21.0f, 1e-2f);
  EXPECT_NEAR(shells[6]->mPos.x, 69.0f, 1e-3f) << "pattern point 6 starts on the near side";
  shells = fire(ZeVector3(-200, 100, 0), ZeVector3(300, 100, 0));
  ASSERT_EQ(shells.size(), 7u);
  for (uWpShellCommon* shell : shells) EXPECT_NEAR(shell->mTargetPos.x, kWallX, 1e-2f);
  // A wall of a group the shots leave out stops nothing.
  mWorld->getEntry(mWorld.mWall)->mGroup = 7;
  shells = fire(ZeVector3(-200, 100, 0), ZeVector3(300, 100, 0));
  ASSERT_EQ(shells.size(), 7u);
  EXPECT_GT(shells[0]->mTargetPos.x, 1000.0f);
}

TEST_F(ShotGun, EachPelletIsAShellWithTheWeaponsAttackNode) {
  mEntry.mLevel[cItem::kLvRange] = 0;
  mEntry.mLevel[cItem::kLvThrough] = 0;
  mGun->HIT_RADIUS = 7.5f;
  mGun->mPendingHit = 9;
  mGun->Add = 0;
  const std::vector<uWpShellCommon*> shells = fire(ZeVector3(0, 100, 20000), ZeVector3(0, 100, 21000));
  ASSERT_EQ(shells.size(), 7u);
  u32 serial = ~0u;
  for (u32 n = 0; n < shells.size(); ++n) {
    SCOPED_TRACE(n);
    uWpShellCommon* shell = shells[n];
    EXPECT_EQ(shell->mStepLength, 500.0f);
    EXPECT_EQ(shell->mInUse, 1);
    EXPECT_EQ(shell->getParentWork(), mGun.get());
    EXPECT_EQ(shell->mShotKindWord, mGun->getKindId());
    cHit::Node* node = shell->mHit.getNode(0);
    ASSERT_NE(node, nullptr);
    EXPECT_NE(node->mAttackSerial, serial);
    serial = node->mAttackSerial;
    EXPECT_EQ(node->mAttackMask, 0x1234u);
    EXPECT_EQ(node->mDamageMask, 0x5678u);
    EXPECT_EQ(node->getSource(), mGun.get());
    EXPECT_EQ(node->getHitParamId(), s32(sParameter::findWeaponInfo(0x104)->mHitParamNo));
    EXPECT_EQ(node->mRadius, 7.5f);
    EXPECT_EQ(node->getAtkParam()->mHitParam.AtckPoint, s32(uWeapon::getLevelPower(0x104, 2)));
    // The network word goes with the first pellet only.
    EXPECT_EQ(shell->mPendingHit, n == 0 ? 9u : 0u);
  }
  EXPECT_EQ(mGun->Add, 1) << "the shot's effects ran once";
}

TEST_F(ShotGun, NoShotWithoutAWeaponEntryAPlayerOrAHitSet) {
  const s32 first = mPool->getNextIndex();
  cItem herb;
  herb.Id = 0x201;
  mGun->fire(&herb, ZeVector3(0, 100, 20000), ZeVector3(0, 100, 21000));
  mGun->fire(nullptr, ZeVector3(0, 100, 20000), ZeVector3(0, 100, 21000));
  mGun->setParentWork(enemy());
  mGun->fire(&mEntry, ZeVector3(0, 100, 20000), ZeVector3(0, 100, 21000));
  EXPECT_EQ(mPool->getNextIndex(), first);
  // A range level whose row has no pellets leaves the hit set without nodes: no shot.
  mGun->setParentWork(mPlayer);
  mEntry.mLevel[cItem::kLvRange] = 200;
  const u32 sounds = mSound->mSeRequestNum;
  mGun->Add = 0;
  mGun->fire(&mEntry, ZeVector3(0, 100, 20000), ZeVector3(0, 100, 21000));
  EXPECT_EQ(mPool->getNextIndex(), first);
  EXPECT_EQ(mGun->Add, 0);
  EXPECT_EQ(mSound->mSeRequestNum, sounds);
}

}  // namespace
