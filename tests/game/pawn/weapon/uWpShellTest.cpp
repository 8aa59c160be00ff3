// The projectile unit: defaults and sound classes, the kinds' constructor
// rows, the muzzle launch, the flight step (value words, masks, move, sweep,
// life, surface, rays) and the impact (effects, explosion, burn-out, removal).
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "game/enemy/uEm80.h"
#include "game/flow/param/sParameterRecords.h"
#include "game/pawn/hit/cHitParam.h"
#include "game/pawn/item/cItemManager.h"
#include "game/pawn/weapon/uWpShellKind.h"
#include "game/view/pad/sNoxPad.h"
#include "sound/rSoundRequest.h"
#include "tests/game/flow/script/resource/CommonEffectTestSupport.h"
#include "tests/game/pawn/weapon/ShellTestRig.h"
#include "tests/game/view/effect/EffectListTestSupport.h"
#include "tests/game/net/RecordingSessionManager.h"

namespace {

using namespace shelltest;

constexpr f32 kPi = 3.14159265f;

// A vector turned about +Y by t (right-handed, as the engine's yaw turns).
ZeVector3 yawed(const ZeVector3& v, double t) {
  // For example, (-1, 0, 0) turned by a quarter becomes (0, 0, 1). The launch tests compute the
  // expected nose and muzzle with this, apart from the engine's own matrices.
  return ZeVector3(f32(v.x * std::cos(t) + v.z * std::sin(t)), v.y, f32(-v.x * std::sin(t) + v.z * std::cos(t)));
}

void expectNear(const ZeVector3& a, const ZeVector3& b, f32 eps, const char* what) {
  EXPECT_NEAR(a.x, b.x, eps) << what;
  EXPECT_NEAR(a.y, b.y, eps) << what;
  EXPECT_NEAR(a.z, b.z, eps) << what;
}


TEST(ShellUnit, DefaultsAndSoundClassesById) {
  // Built without an id, so these are the values of the base alone. In the tables -1 stands for a
  // node without an attack number and 255 for no effect.
  uWpShell shell;
  EXPECT_EQ(shell.mLifeTime, 3.0f);
  EXPECT_EQ(shell.mEndWait, 0.1f);
  EXPECT_EQ(shell.mVelocity.x, -65.0f);
  EXPECT_EQ(shell.mExplodeSpecial, 2);
  EXPECT_EQ(shell.mExplode, 1);
  EXPECT_EQ(shell.mVisible, 1);
  for (s32 n : shell.mAtkParamNo) EXPECT_EQ(n, -1);
  for (s32 n : shell.mHitEffectNo) EXPECT_EQ(n, 255);
  for (s32 n : shell.mTrailEffectNo) EXPECT_EQ(n, 255);
  EXPECT_EQ(shell.mHitSetGroup[0], 0xFFFF09F0u);
  EXPECT_EQ(shell.mHitSetGroup[1], 15u);
  EXPECT_EQ(shell.mHitEffectInterval, 0.3f);
  // The second sound set is an extra property beside the class: of the ids listed, 0x188 and 0x183
  // have it and both are loud, while 0x141 and 0x14F are loud without it.
  const struct {
    u32 mId;
    uWpShell::ShellClass mClass;
    bool mbSecond;
  } cases[] = {{0x133, uWpShell::kClassSilent, false}, {0x18B, uWpShell::kClassSilent, false},
               {0x141, uWpShell::kClassLoud, false},   {0x14F, uWpShell::kClassLoud, false},
               {0x188, uWpShell::kClassLoud, true},    {0x183, uWpShell::kClassLoud, true},
               {0x131, uWpShell::kClassPlain, false},  {0x145, uWpShell::kClassPlain, false},
               {0x18D, uWpShell::kClassPlain, false},  {0x189, uWpShell::kClassPlain, false}};
  for (const auto& c : cases) {
    EXPECT_EQ(uWpShell::getShellClass(c.mId), c.mClass) << std::hex << c.mId;
    EXPECT_EQ(uWpShell::isSecondSoundSet(c.mId), c.mbSecond) << std::hex << c.mId;
  }
}

class ShellKinds : public ShellRig {};

TEST_F(ShellKinds, ConstructorRowsOverTheDefaults) {
  // Typed from the kinds' list, independently of the code's rows.
  const struct {
    u32 mId;
    // One number for each of the six nodes. Nodes 0 to 3 belong to the explosion and 4 and 5 to
    // the flight, so a kind that does not explode has -1 in the first four.
    s32 mAtk[6];
    u8 mExplode, mVisible, mFollow;
    ZeVector3 mVelocity;
    f32 mLife, mEndWait;
    s32 mSpecial, mHit[2], mTrail[2];
    u32 mGroup2;
  } cases[] = {
      {0x132, {-1, -1, -1, -1, -1, 134}, 0, 0, 0, {-150, 0, 0}, 1.5f, 0.1f, 2, {255, 255}, {255, 255}, 15},
      {0x141, {100, 101, 102, 103, -1, 104}, 1, 1, 1, {-65, 0, 0}, 3.0f, 0.1f, 0, {70, 80}, {255, 255}, 15},
      {0x143, {-1, -1, -1, -1, -1, -1}, 1, 1, 0, {-65, 0, 0}, 3.0f, 0.1f, 2, {255, 255}, {255, 255}, 15},
      {0x144, {125, 126, 128, 129, -1, 130}, 1, 1, 1, {-65, 0, 0}, 10.0f, 0.1f, 2, {65, 66}, {0, 1}, 15},
      {0x145, {-1, -1, -1, -1, -1, 144}, 0, 1, 1, {0, 0, 100}, 3.0f, 0.1f, 2, {255, 255}, {255, 255}, 15},
      {0x149, {-1, -1, -1, -1, -1, 136}, 0, 0, 1, {-150, 0, 0}, 3.0f, 0.1f, 2, {255, 255}, {255, 255}, 15},
      {0x14A, {-1, -1, -1, -1, -1, 137}, 0, 1, 0, {-95, 0, 0}, 10.0f, 0.1f, 2, {3, 4}, {255, 255}, 15},
      {0x14E, {115, 116, 117, 118, -1, 119}, 1, 1, 1, {-65, 0, 0}, 3.0f, 1.0f, 2, {89, 255}, {255, 255}, 15},
      {0x183, {0x10030, 0x10031, 0x10033, 0x10034, 0x10030, -1}, 1, 1, 1, {-65, 0, 0}, 3.0f, 0.1f, 2, {65, 66}, {255, 255}, 16},
      {0x185, {-1, -1, -1, -1, 0x10018, -1}, 0, 0, 1, {-260, 0, 0}, 3.0f, 0.1f, 2, {255, 255}, {255, 255}, 15},
      {0x18B, {-1, -1, -1, -1, 0x16000E, -1}, 0, 0, 0, {-130, 0, 0}, 3.0f, 0.1f, 2, {255, 255}, {255, 255}, 15},
      // Kept at the defaults until their own round.
      {0x188, {-1, -1, -1, -1, -1, -1}, 1, 1, 0, {-65, 0, 0}, 3.0f, 0.1f, 2, {255, 255}, {255, 255}, 15},
  };
  for (const auto& c : cases) {
    uWpShell* s = shell(c.mId);
    ASSERT_NE(s, nullptr);
    for (int n = 0; n < 6; ++n) EXPECT_EQ(s->mAtkParamNo[n], c.mAtk[n]) << std::hex << c.mId << " node " << n;
    EXPECT_EQ(s->mExplode, c.mExplode) << std::hex << c.mId;
    EXPECT_EQ(s->mVisible, c.mVisible) << std::hex << c.mId;
    EXPECT_EQ(s->mNodeFollow, c.mFollow) << std::hex << c.mId;
    // A tolerance of zero, since these values are plain constants that no calculation has touched.
    expectNear(s->mVelocity, c.mVelocity, 0.0f, "velocity");
    EXPECT_EQ(s->mLifeTime, c.mLife) << std::hex << c.mId;
    EXPECT_EQ(s->mEndWait, c.mEndWait) << std::hex << c.mId;
    EXPECT_EQ(s->mExplodeSpecial, c.mSpecial) << std::hex << c.mId;
    EXPECT_EQ(s->mHitEffectNo[0], c.mHit[0]) << std::hex << c.mId;
    EXPECT_EQ(s->mHitEffectNo[1], c.mHit[1]) << std::hex << c.mId;
    EXPECT_EQ(s->mTrailEffectNo[0], c.mTrail[0]) << std::hex << c.mId;
    EXPECT_EQ(s->mTrailEffectNo[1], c.mTrail[1]) << std::hex << c.mId;
    EXPECT_EQ(s->mHitSetGroup[1], c.mGroup2) << std::hex << c.mId;
  }
  EXPECT_NE(dynamic_cast<uWpShellMissile*>(shell(0x145)), nullptr);
  EXPECT_NE(dynamic_cast<uWpShellTimed*>(shell(0x148)), nullptr);
  EXPECT_NE(dynamic_cast<uWpShellRearm*>(shell(0x184)), nullptr);
  // 0x184 and 0x185 are neighbours, yet only the first has the re-arming class, so the class goes
  // by the exact id.
  EXPECT_EQ(dynamic_cast<uWpShellRearm*>(shell(0x185)), nullptr);
}

// ---- Launch

class ShellLaunch : public ShellRig {
protected:
  void SetUp() override {
    ShellRig::SetUp();
    ASSERT_TRUE(mRow.isOpen());
    // The entry has to name the weapon that gun() makes, because the launch looks up the weapon's
    // row by this id.
    mEntry.Id = 0x103;
  }
  uWeapon* gun(const ZeVector3& pos, f32 yaw) {
    uWeapon* weapon = make(0x103);
    weapon->mPos = pos;
    weapon->setAngle(ZeVector3(0, yaw, 0));
    weapon->updateLocalMatrix();
    weapon->updateWorldMatrix();
    return weapon;
  }
  uWpShell* fresh(u32 id) {
    uWpShell* s = shell(id);
    // Both flags are put on here, so that the launch can be seen to clear them.
    s->setFix(true);  // as the item system creates it
    s->setDraw(true);
    return s;
  }
  // The test skeleton's muzzle (joint 100) in the weapon's space.
  static constexpr f32 kMuzzle[3] = {1, 1, 21};

  WeaponRowPatch mRow;
  cItem mEntry;
};

TEST_F(ShellLaunch, TheYawCodeTurnsTheNoseAndTheShellLeavesItsMaker) {
  const struct {
    u32 mCode;
    f64 mTurn;
  } cases[] = {{0, 0.0}, {1, kPi / 2}, {2, -kPi / 2}, {3, 0.0}};
  for (const auto& c : cases) {
    mRow->mLaserDir = c.mCode;
    const f32 yaw = 0.3f;
    uWeapon* weapon = gun(ZeVector3(-200, 100, 50), yaw);
    // A hit waiting on the weapon moves to the projectile and leaves 0 behind, so that it cannot
    // be counted twice.
    weapon->mPendingHit = 0x55;
    uWpShell* s = fresh(0x140);
    uWeapon::launchShell(weapon, s, &mEntry, 0);
    const ZeVector3 muzzle = ZeVector3(-200, 100, 50) + yawed(ZeVector3(kMuzzle[0], kMuzzle[1], kMuzzle[2]), yaw);
    expectNear(s->mPos, muzzle, 1e-3f, "at the muzzle");
    // The nose is -X at yaw 0, and the code adds its quarter turn to the weapon's yaw. Code 3
    // turns nothing, the same as code 0.
    expectNear(noseOf(s), yawed(ZeVector3(-1, 0, 0), yaw + c.mTurn), 1e-4f, "nose");
    EXPECT_FALSE(s->isFix()) << c.mCode;
    // Hidden by the launch and shown again by aliveStart, so the projectile is not drawn before it
    // has been placed.
    EXPECT_FALSE(s->isDraw()) << c.mCode;
    EXPECT_EQ(s->getParentWork(), weapon) << c.mCode;
    EXPECT_EQ(s->mPendingHit, 0x55u) << c.mCode;
    EXPECT_EQ(weapon->mPendingHit, 0u) << c.mCode;
    EXPECT_EQ(s->mDetonate, 0) << c.mCode;
  }
}

TEST_F(ShellLaunch, AnOppositeNoseTakesTheHalfTurn) {
  mRow->mLaserDir = 0;
  // At a yaw of 180 degrees the wanted nose, +X, is exactly opposite to the nose axis, -X. The
  // cross product of the two is zero and gives no axis to turn about, so this direction needs a
  // half turn of its own.
  uWeapon* weapon = gun(ZeVector3(-200, 100, 50), kPi);
  uWpShell* s = fresh(0x140);
  uWeapon::launchShell(weapon, s, &mEntry, 0);
  const ZeQuaternion q = s->mQuat;
  // A turn built on a zero axis would lose its length or become NaN, and this check catches both.
  EXPECT_NEAR(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w, 1.0f, 1e-5f);
  expectNear(noseOf(s), ZeVector3(1, 0, 0), 1e-4f, "nose along +X");
}

TEST_F(ShellLaunch, MouseAimOffThePadTurnsAtMostTwentyDegreesEachWay) {
  mRow->mLaserDir = 0;
  sNoxPad pad;
  uWeapon* weapon = gun(ZeVector3(-200, 100, 50), 0.0f);
  uPlayer* player = hold(weapon, Holder::kMan);
  const ZeVector3 muzzle = ZeVector3(-200 + kMuzzle[0], 100 + kMuzzle[1], 50 + kMuzzle[2]);
  // Far to the side and far up: both turns clamp.
  player->mShotTarget = muzzle + ZeVector3(-100, 300, 300);
  uWpShell* s = fresh(0x140);
  uWeapon::launchShell(weapon, s, &mEntry, 1);
  const ZeVector3 nose = noseOf(s);
  const f32 limit = 0.34906587f;
  EXPECT_NEAR(std::atan2(nose.y, std::sqrt(nose.x * nose.x + nose.z * nose.z)), limit, 1e-4f);
  // The heading is measured from +Z, so the muzzle's own direction is -90 degrees, and the clamped
  // turn towards +Z leaves -70.
  EXPECT_NEAR(std::atan2(nose.x, nose.z), -kPi / 2 + limit, 1e-4f);
  // Without the aim flag the muzzle's own direction.
  uWpShell* plain = fresh(0x140);
  uWeapon::launchShell(weapon, plain, &mEntry, 0);
  expectNear(noseOf(plain), ZeVector3(-1, 0, 0), 1e-5f, "no aim");
}

TEST_F(ShellLaunch, WithoutRowOrJointsTheShellIsUntouched) {
  uWeapon* weapon = gun(ZeVector3(0, 100, 0), 0.0f);
  cItem noRow;
  noRow.Id = 0x1FE;
  ASSERT_EQ(sParameter::findWeaponInfo(0x1FE), nullptr);
  // The same projectile goes through all the refused launches below, so the checks at the end
  // cover every one of them together.
  uWpShell* s = fresh(0x140);
  uWeapon::launchShell(weapon, s, &noRow, 0);
  uWeapon::launchShell(weapon, s, nullptr, 0);
  uWeapon::launchShell(nullptr, s, &mEntry, 0);
  u8 map[256];
  std::memcpy(map, weapon->mpJointNoMap, sizeof(map));
  const u8* saved = weapon->mpJointNoMap;
  // Both joints are needed, the muzzle for the place and the tip for the wall test, so taking away
  // either one must stop the launch.
  for (s32 joint : {uWpShell::kJointMuzzle, uWpShell::kJointTip}) {
    u8 without[256];
    std::memcpy(without, map, sizeof(without));
    without[joint] = uModel::kNoJoint;
    weapon->mpJointNoMap = without;
    uWeapon::launchShell(weapon, s, &mEntry, 0);
    // Put back within each pass, because the changed map ends with the loop body and the weapon
    // would be left with a dangling pointer.
    weapon->mpJointNoMap = saved;
  }
  // The refusals come before the first write: the projectile is still fixed, has no parent and
  // stands where it was made.
  EXPECT_TRUE(s->isFix());
  EXPECT_EQ(s->getParentWork(), nullptr);
  expectNear(s->mPos, ZeVector3(0, 100, 0), 0.0f, "not moved");
}

TEST_F(ShellLaunch, AMuzzleInAWallStartsAtTheWallAndExplodesInItsFirstStep) {
  mRow->mLaserDir = 0;
  // Turned a quarter so the barrel points along -X toward the wall's face:
  // the muzzle stands at x 99, the test runs from 20 behind the tip (x 77)
  // to 20 past the muzzle (x 119) and meets the wall at x 100.
  uWeapon* weapon = gun(ZeVector3(120, 100, 0), -kPi / 2);
  uWpShell* s = fresh(0x140);
  uWeapon::launchShell(weapon, s, &mEntry, 0);
  EXPECT_NEAR(s->mPos.x, kWallX, 1e-3f);
  EXPECT_EQ(s->mDetonate, 1);
  // The speed of the kind is replaced by 1 along the nose, so the first step cannot carry the
  // projectile away from the wall before it explodes.
  expectNear(s->mVelocity, ZeVector3(-1, 0, 0), 0.0f, "velocity");
  // The flight step finds the detonation mark and goes through the explosion to the burn-out in a
  // single frame, without needing a hit of its own.
  frame(s);
  EXPECT_EQ(s->mExploded, 1);
  EXPECT_EQ(s->getStep(), uWpShell::kStageBurnOut);
  EXPECT_TRUE(s->mHit.getNode(0)->mEntry) << "explosion node on";
  EXPECT_EQ(s->mHit.getNode(0)->mAttackMask, 79u) << "0x140's special node 0";
}

// ---- Network registration

class ShellNet : public ShellRig {};

TEST_F(ShellNet, ANetworkDrivenPlayersShellDiesAndALocalOneGetsAWorkId) {
  uWeapon* weapon = make(0x10d);
  // The projectile of a player driven by another machine is killed at registration, before it is
  // given an id, so it cannot act here as well.
  uPlayer* remote = hold(weapon, Holder::kMan, uPlayer::kControlNetwork, 1);
  uWpShell* killed = shell(0x140);
  uWeapon::registerShellNet(weapon, killed);
  EXPECT_EQ(killed->getState(), cUnit::kStateKill);
  EXPECT_EQ(killed->mWorkId, 0);
  // The same player becomes a local one, so the control kind is the only difference between the
  // killed projectile and the registered one.
  remote->mControlKind = uPlayer::kControlPad;
  uWpShell* local = shell(0x140);
  uWeapon::registerShellNet(weapon, local);
  EXPECT_TRUE(local->isAlive());
  EXPECT_NE(local->mWorkId, 0);
  EXPECT_EQ(nettest::sentLog().num(), 0u) << "co-op is off";
  // A session without co-op play (and a player the player manager does not
  // hold) tells nobody; the shell still takes its id from the member's base.
  // What goes in co-op play (message 14 or 20) is the co-op layer's test.
  ASSERT_TRUE(mNetwork->openSession(1, 0, &nettest::sentLog()));
  for (bool alt : {false, true}) {
    // The log is emptied in each pass, so that each of the two ways to register is judged by its
    // own messages.
    nettest::sentLog().forget();
    uWpShell* told = shell(0x140);
    if (alt)
      uWeapon::registerShellNetAlt(weapon, told);
    else
      uWeapon::registerShellNet(weapon, told);
    EXPECT_EQ(nettest::sentLog().num(), 0u);
    // With a session open the id comes from the member's own range, which for this member starts
    // at 256.
    EXPECT_GE(told->mWorkId, 1 << 8) << "ids from the member's base";
  }
  // Without a player at the root: nothing at all.
  uWeapon* held = make(0x103);
  // The parent chain ends at an enemy instead of a player, so the projectile gets no id but,
  // unlike that of a remote player, it stays alive.
  held->setParentWork(enemy());
  uWpShell* enemyShell = shell(0x185);
  uWeapon::registerShellNet(held, enemyShell);
  EXPECT_EQ(enemyShell->mWorkId, 0);
  EXPECT_TRUE(enemyShell->isAlive());
}

// ---- Flight

class ShellFlight : public ShellRig {
protected:
  // A projectile of the base's values (a loud one) at a point in free space.
  uWpShell* plain(const ZeVector3& pos = {0, 150, 0}) { return shell(0x143, pos); }
};

TEST_F(ShellFlight, FlightNodeValueWordsByShooter) {
  const struct {
    const char* mName;
    bool mbPlayer;
    // The attack number of node 5. With 0x85 the node keeps its word whoever fired, while node 4
    // still takes the shooter's number.
    s32 mNode5;
    // The shooter's number goes into the lowest four bits: for 2, 0xF0 becomes 0xF2 and 0xAF
    // becomes 0xA2. Without a player both words stay as the constructor left them.
    u32 mWord5, mWord4;
  } cases[] = {
      {"no shooter", false, 99, 0xFFFF09F0u, 0xFFFF09AFu},
      {"player 2", true, 99, 0xFFFF09F2u, 0xFFFF09A2u},
      {"kept word", true, 0x85, 0xFFFF09F0u, 0xFFFF09A2u},
  };
  for (const auto& c : cases) {
    uWpShell* s = plain();
    if (c.mbPlayer) {
      uWeapon* weapon = make(0x10d);
      uPlayer* player = hold(weapon, Holder::kMan, 0, 2);
      player->mHitSetGroup[0] = 0x12345672u;
      s->setParentWork(weapon);
    }
    s->mAtkParamNo[5] = c.mNode5;
    s->mAtkParamNo[4] = 0x10018;
    frame(s);
    EXPECT_TRUE(s->mHit.getNode(5)->mEntry) << c.mName;
    EXPECT_EQ(s->mHit.getNode(5)->mAttackMask, c.mWord5) << c.mName;
    EXPECT_EQ(s->mHit.getNode(4)->mAttackMask, c.mWord4) << c.mName;
    // Node 3 has no attack number, and a node with -1 is not switched on.
    EXPECT_FALSE(s->mHit.getNode(3)->mEntry) << c.mName;
  }
}

TEST_F(ShellFlight, TheNodesRecordWidensTheWallMask) {
  // The wall now answers only to the wide mask, so an ordinary projectile flies through it.
  mWorld.setFilter(pawntest::TestWorld::kMeshWall, kFilterWideOnly);
  // The record belongs to the table that everything shares, so its old value has to be put back.
  // The checks inside the loop are EXPECTs for this reason: an ASSERT that fails there would
  // return before the restore.
  HIT_PARAM* record = const_cast<HIT_PARAM*>(HIT_PARAM::find(99));
  ASSERT_NE(record, nullptr);
  const u32 saved = record->Attribute1;
  for (bool wide : {false, true}) {
    record->Attribute1 = wide ? (saved | uWpShell::kHitRecordWide) : (saved & ~uWpShell::kHitRecordWide);
    uWpShell* s = plain(ZeVector3(90, 150, 0));
    s->setAngle(ZeVector3(0, kPi, 0));  // the nose along +X
    s->mAtkParamNo[5] = 99;
    frame(s);
    EXPECT_EQ(s->getStep(), wide ? uWpShell::kStageBurnOut : uWpShell::kStageFlight) << wide;
    // One frame covers 65, from x 90 to x 155. With the wide bit the sweep meets the wall on the
    // way and the projectile stops at x 100.
    EXPECT_NEAR(s->mPos.x, wide ? kWallX : 155.0f, 1e-3f) << wide;
  }
  record->Attribute1 = saved;
}

TEST_F(ShellFlight, VelocityTurnsWithTheShellAndTheDriftAddsPerSecond) {
  // Half the usual frame time, which separates the two units: the velocity is meant per 1/30 s, so
  // half of it is applied, and the drift per second, so it adds (0.5, -1, 1.5).
  setFrameSec(1.0f / 60.0f);
  uWpShell* s = plain(ZeVector3(10, 150, -20));
  const f32 yaw = 0.5f;
  s->setAngle(ZeVector3(0, yaw, 0));
  s->mVelocity = ZeVector3(-65, 3, 7);
  s->mCarrierVel = ZeVector3(30, -60, 90);
  frame(s);
  // Only the velocity is turned by the projectile's yaw; the carrier's drift is already in world
  // axes.
  const ZeVector3 expected =
      ZeVector3(10, 150, -20) + yawed(ZeVector3(-65, 3, 7), yaw) * 0.5f + ZeVector3(30, -60, 90) * (1.0f / 60.0f);
  expectNear(s->mPos, expected, 1e-3f, "moved");
  EXPECT_NEAR(s->mFlyTime, 1.0f / 60.0f, 1e-7f);
}

TEST_F(ShellFlight, AShellThatStandsStillTestsNothingAndNeverAges) {
  uWpShell* s = plain();
  s->mVelocity = ZeVector3(0, 0, 0);
  // Shorter than a single frame, so any ageing at all would end the flight on the first step.
  s->mLifeTime = 0.01f;
  pawntest::Counting counting(mWorld.collision());
  for (int i = 0; i < 3; ++i) frame(s);
  EXPECT_EQ(s->mFlyTime, 0.0f);
  EXPECT_EQ(s->getStep(), uWpShell::kStageFlight);
  // With no distance to cover, the step leaves before the sweep, the ray and the clock. A
  // projectile at rest therefore never ends by age and needs some other event.
  EXPECT_EQ(counting.queries(), 0u);
  EXPECT_EQ(rays(), 0u);
}

TEST_F(ShellFlight, TheEndOfLifeIsQuietForThreeKinds) {
  const struct {
    u32 mId;
    bool mbBlast;
    u32 mEffects;
  } cases[] = {{0x140, true, 2}, {0x144, false, 0}, {0x14A, false, 0}, {0x14C, false, 0}};
  effecttest::KeyLists lists;
  for (const auto& c : cases) {
    mEffects->killAllEffects();
    uWpShell* s = shell(c.mId, ZeVector3(0, 150, 0));
    // Lists are registered for the effects the kind really names, so that a blast could be found
    // if one were made.
    for (s32 n : s->mHitEffectNo)
      if (n != uWpShell::kNoEffect) lists.add(coreKey(u32(n)));
    s->mLifeTime = 0.01f;
    // It has to move a little, because a projectile that stands still does not age and would never
    // reach the end of its life.
    s->mVelocity = ZeVector3(0, -1, 0);
    frame(s);
    // All four kinds leave the flight when their time is up. The difference is only whether the
    // explosion nodes and the effects come with it.
    EXPECT_EQ(s->getStep(), uWpShell::kStageBurnOut) << std::hex << c.mId;
    EXPECT_EQ(s->mHit.getNode(0)->mEntry, c.mbBlast) << std::hex << c.mId;
    u32 blasts = 0;
    for (s32 n : s->mHitEffectNo)
      if (n != uWpShell::kNoEffect) blasts += u32(effecttest::listedOf(coreKey(u32(n))).size());
    EXPECT_EQ(blasts, c.mEffects) << std::hex << c.mId;
  }
}

TEST_F(ShellFlight, AShotSetsOffALoudShellOnly) {
  for (u32 id : {0x140u, 0x149u}) {
    uWpShell* s = shell(id, ZeVector3(0, 150, 0));
    // A timer that is still running stands for a shot that has just hit the projectile, so no real
    // bullet is needed.
    s->mHitEffectTimer = 0.2f;
    frame(s);
    EXPECT_EQ(s->getStep(), id == 0x140 ? uWpShell::kStageBurnOut : uWpShell::kStageFlight) << std::hex << id;
  }
}

TEST_F(ShellFlight, AWallHitSnapsToThePointAndMakesTheExplosion) {
  // The shot-hit set (set 4) of the shell's common effects, placed at the hit.
  effecttest::KeyLists lists;
  // The list for the kind's own effect is present on purpose, so that its absence at the end is a
  // decision of the impact and not a missing resource.
  lists.add(coreKey(69));
  rCommonEffect* common = new rCommonEffect;
  const cResource* shotHit = commoneffecttest::addEffectList(*common, 4, 0);
  // A flag word of the test's own choosing, which has to come back unchanged in the generator mask
  // of the effect placed at the hit.
  mWorld.setAttrWords(pawntest::TestWorld::kMeshWall, 0x100);
  uWpShell* s = shell(0x142, ZeVector3(90, 150, 0));
  s->mCommonEffectResource.set(common);
  common->release();
  s->setAngle(ZeVector3(0, kPi, 0));
  // The step would end at x 155, but the sweep meets the wall, and the projectile, the shot-hit
  // effect and the explosion all take their place from the hit point at x 100.
  frame(s);
  EXPECT_NEAR(s->mPos.x, kWallX, 1e-3f);
  std::vector<uNoxEffect*> hits;
  for (uNoxEffect* e : effecttest::listed())
    if (e->getEffectList() == shotHit) hits.push_back(e);
  ASSERT_EQ(hits.size(), 1u);
  EXPECT_NEAR(hits[0]->mPlacePos.x, kWallX, 1e-3f);
  EXPECT_EQ(hits[0]->mGeneratorMask[1], 0x100u) << "mask B the wall's flag word";
  // 0x142: the special node is 2.
  const u32 words[4] = {15, 15, 0xFFFF09F0u, 0xFFFF09B0u};
  for (u32 n = 0; n < 4; ++n) {
    EXPECT_TRUE(s->mHit.getNode(n)->mEntry) << n;
    EXPECT_EQ(s->mHit.getNode(n)->mAttackMask, words[n]) << n;
  }
  EXPECT_FALSE(s->isDraw());
  EXPECT_EQ(s->mExploded, 1);
  EXPECT_EQ(mHavok->getQueryCount(), 1u) << "the push of node 3's size";
  EXPECT_TRUE(effecttest::listedOf(coreKey(69)).empty()) << "on a wall the shot-hit effect stands for its own";
  // Lets go of the common effects, whose only remaining reference is the projectile's, since the
  // test gave up its own above.
  s->mCommonEffectResource.set(nullptr);
}

TEST_F(ShellFlight, TheRemovalCountsFramesFromTheBurnOut) {
  const struct {
    u32 mId;
    u32 mFrames;
  } cases[] = {{0x14E, 4}, {0x140, 5}};
  for (const auto& c : cases) {
    uWpShell* s = shell(c.mId);
    s->setDetonate(1);
    // The guard ends the loop after 100 frames, so a projectile stuck before the removal fails the
    // count below and does not hang the test.
    int guard = 0;
    while (s->getStep() != uWpShell::kStageRemoval && ++guard < 100) frame(s);
    u32 frames = 0;
    while (!s->mbEraseRequest && frames < 10) {
      frame(s);
      ++frames;
    }
    EXPECT_EQ(frames, c.mFrames) << std::hex << c.mId;
    // The removal asks for the erase and leaves the projectile unfixed while it waits for it.
    EXPECT_FALSE(s->isFix());
  }
}

TEST_F(ShellFlight, TheRayCastsTheLastSegmentAndReachesPastTheImpact) {
  uWpShell* s = plain(ZeVector3(-100, 150, 0));
  s->setAngle(ZeVector3(0, kPi, 0));
  s->mAtkParamNo[5] = 99;
  // The ray is always one step behind: a frame casts the segment of the frame before and then
  // moves. In the first frame there is no such segment yet, so both ends are zero and the ray does
  // not pierce.
  frame(s);
  ASSERT_EQ(rays(), 1u);
  expectNear(metres(ray(0)->mFrom), ZeVector3(0, 0, 0), 1e-4f, "the constructor's zero segment");
  expectNear(metres(ray(0)->mTo), ZeVector3(0, 0, 0), 1e-4f, "the constructor's zero segment");
  EXPECT_EQ(ray(0)->mPierce, 0);
  frame(s);  // from -35 to 30
  ASSERT_EQ(rays(), 2u);
  expectNear(metres(ray(1)->mFrom), ZeVector3(-100, 150, 0), 1e-2f, "the first step");
  expectNear(metres(ray(1)->mTo), ZeVector3(-35, 150, 0), 1e-2f, "the first step");
  EXPECT_EQ(ray(1)->mPierce, 1);
  EXPECT_EQ(ray(1)->mpOwner, s);
  frame(s);  // to 95
  // The projectile stands at x 95 and the wall is 5 ahead, so this step ends in the impact. A ray
  // that stayed one step behind would never cover this last stretch, because no flight step
  // follows.
  frame(s);  // into the wall
  ASSERT_EQ(s->getStep(), uWpShell::kStageBurnOut);
  ASSERT_EQ(rays(), 4u);
  // From the step before to the wall point, pushed 15 on.
  expectNear(metres(ray(3)->mFrom), ZeVector3(30, 150, 0), 1e-2f, "impact ray");
  expectNear(metres(ray(3)->mTo), ZeVector3(kWallX + 15.0f, 150, 0), 1e-2f, "impact ray");
  frame(s);
  EXPECT_EQ(rays(), 4u) << "no ray once the flight is over";
}

TEST_F(ShellFlight, ASurfaceCrossingEndsTheLoopAndIsTheImpactOfTheSurfaceShell) {
  // With this filter the floor counts as a surface to cross and not as a wall, so the projectile
  // goes through it and the crossing is only noted.
  mWorld.setFilter(pawntest::TestWorld::kMeshFloor, kFilterSurface);
  mWorld.setAttrWords(pawntest::TestWorld::kMeshFloor, 0x00040000);
  // 0x140: the loud kind's loop ends with the surface sound, no explosion.
  uWpShell* loud = shell(0x140, ZeVector3(0, 30, 0));
  // Straight down from y 30 with 65 per frame, so the first step already passes the surface at y
  // 0.
  loud->mVelocity = ZeVector3(0, -65, 0);
  frame(loud);  // loop started
  EXPECT_EQ(mSound->mLastSe.mRequest, 80);
  EXPECT_EQ(loud->mLoopSeStep, uWpShell::kLoopPlaying);
  EXPECT_EQ(loud->mSurfaceHit, 1);
  // The crossing is noted in one frame and acted on in the next, which is why the loop is still
  // playing after the first frame and stops only here.
  frame(loud);
  EXPECT_EQ(loud->mLoopSeStep, uWpShell::kLoopStopped);
  EXPECT_EQ(mSound->mSeStopNum, 1u);
  EXPECT_EQ(mSound->mLastSeStop.mRequest, 80);
  EXPECT_EQ(mSound->mLastSeStop.mMode, 3u);
  EXPECT_EQ(loud->getStep(), uWpShell::kStageFlight);
  // 0x14D: the crossing is its impact, with effect 85 and no blast nodes.
  effecttest::KeyLists lists;
  lists.add(coreKey(85));
  mEffects->killAllEffects();
  uWpShell* surface = shell(0x14D, ZeVector3(0, 30, 0));
  surface->mVelocity = ZeVector3(0, -65, 0);
  // The counter is read just before the step, so the sounds of the loud projectile above are not
  // taken for the contact sound.
  const u32 sounds = mSound->mSeRequestNum;
  frame(surface);
  EXPECT_EQ(surface->getStep(), uWpShell::kStageBurnOut);
  const std::vector<uNoxEffect*> crossing = effecttest::listedOf(coreKey(85));
  ASSERT_EQ(crossing.size(), 1u);
  EXPECT_NEAR(crossing[0]->mPlacePos.y, 0.0f, 1e-3f) << "at the crossing, on the surface";
  EXPECT_GT(mSound->mSeRequestNum, sounds) << "the surface's contact sound";
  // The crossing ends the flight with its own effect and sound, but the explosion nodes stay off.
  EXPECT_FALSE(surface->mHit.getNode(0)->mEntry);
}

TEST_F(ShellFlight, EnemyEightyDeflectsOrCatches) {
  uEm80 em80;
  em80.setState(cUnit::kStateActive);
  for (u8 state : {uEm80::kShellDeflect, uEm80::kShellCatch}) {
    em80.mShellState = state;
    uWpShell* s = shell(0x140);
    // The hit is written straight into the damage record, with the enemy as the attacker, and the
    // flight step then reads it as if the two had met.
    DmgInfo* record = s->mHit.getDmgInfo();
    record->Flag = true;
    record->mpAttacker = &em80;
    record->DmgPos = ZeVector3(5, 150, 0);
    frame(s);
    // Neither answer lets the projectile explode. Deflected, it still goes to the burn-out;
    // caught, its impact is taken back and it stays in the flight stage.
    EXPECT_FALSE(s->mHit.getNode(0)->mEntry) << int(state);
    if (state == uEm80::kShellDeflect) {
      EXPECT_TRUE(s->mShellStatus & uWpShell::kStatusDeflected);
      EXPECT_EQ(s->getStep(), uWpShell::kStageBurnOut);
    } else {
      EXPECT_FALSE(s->mShellStatus & uWpShell::kStatusImpact) << "the impact is cancelled";
      EXPECT_EQ(s->getStep(), uWpShell::kStageFlight);
    }
  }
}

}  // namespace

namespace {

TEST_F(ShellFlight, ThePlacedHookDriftsOnceAndAttachesTheTrailsAndTheRemovalEndsThem) {
  for (u32 i = 0; i < 2; ++i) addList(effecttest::keyOf(sNoxEffect::kKindWeapon, 0, 0x44, i));
  uWpShell* s = shell(0x144, ZeVector3(0, 150, 0));
  // The drift is per second, so one frame of 1/30 s moves the projectile by (1, 0, -2). The flight
  // speed is not applied in this call.
  s->mCarrierVel = ZeVector3(30, 0, -60);
  s->aliveStart();
  expectNear(s->mPos, ZeVector3(1, 150, -2), 1e-4f, "one frame of drift");
  // If the history kept the old place, the first segment swept and cast in flight would start
  // where the projectile no longer is.
  expectNear(s->mHistory[0].mPos, s->mPos, 0.0f, "the previous position restarts there");
  EXPECT_TRUE(s->isDraw());
  for (u32 i = 0; i < 2; ++i) {
    // The projectile's own list: "effect\\efl\\wp\\wp44\\wp44nn" of class uWp44.
    const std::vector<uNoxEffect*> trail = spawned(effecttest::keyOf(sNoxEffect::kKindWeapon, 0, 0x44, i));
    ASSERT_EQ(trail.size(), 1u) << i;
    EXPECT_EQ(trail[0]->getParent(), s);
    EXPECT_EQ(s->mTrailEffect[i], trail[0]->mHandle);
  }
  // The handles are copied first, because preDelete resets the projectile's own fields and the
  // effects could not be looked up afterwards.
  const s32 trails[2] = {s->mTrailEffect[0], s->mTrailEffect[1]};
  // The trails are separate effects that hang on the projectile, so they have to be ended, and the
  // loop sound stopped, before it goes.
  s->preDelete();
  for (const s32 trail : trails) EXPECT_FALSE(listedHandle(trail)) << "ended";
  EXPECT_EQ(s->mTrailEffect[0], 0);
  EXPECT_EQ(mSound->mLastSeStop.mRequest, 80) << "the loud kinds' loop stops";
  // A kind with the second sound set plays a sound when it is removed, where 0x144 only stops its
  // loop.
  uWpShell* second = shell(0x183);
  second->preDelete();
  EXPECT_EQ(mSound->mLastSe.mRequest, 11) << "the second set's end sound";
}

TEST_F(ShellFlight, PositionsPastTheLimitOrNotANumberAreNotTaken) {
  uWpShell* s = plain(ZeVector3(0, 150, 0));
  // Both ways to spoil a position at once: NaN in x, and a drift that moves y by about 1.3e8 in
  // one frame. The new position is refused as a whole, so the good z is not taken on its own
  // either.
  s->mVelocity = ZeVector3(std::nanf(""), 0, 0);
  s->mCarrierVel = ZeVector3(0, 4.0e9f, 0);
  s->moveActive();
  expectNear(s->mPos, ZeVector3(0, 150, 0), 0.0f, "kept");
}

TEST_F(ShellLaunch, ASingularMuzzleKeepsTheNoseAxis) {
  uWeapon* weapon = gun(ZeVector3(-200, 100, 50), 0.0f);
  // With a scale of zero the joint's rows have no length, and dividing by it would put NaN into
  // the projectile's rotation. The launch then falls back to the plain nose axis, -X.
  weapon->mScale = ZeVector3(0, 0, 0);
  weapon->updateLocalMatrix();
  weapon->updateWorldMatrix();
  uWpShell* s = fresh(0x140);
  uWeapon::launchShell(weapon, s, &mEntry, 0);
  EXPECT_TRUE(std::isfinite(s->mQuat.x) && std::isfinite(s->mQuat.w));
  expectNear(noseOf(s), ZeVector3(-1, 0, 0), 1e-6f, "the nose axis");
}

TEST_F(ShellKinds, TheShellThatCanBeShotKeepsItsDamageNodesOn) {
  uWpShell* s = shell(0x183);
  s->mHit.clear();
  // The node set is rebuilt with a single damage node, which starts switched off, so the step
  // below must be what turns it on.
  ASSERT_TRUE(s->mHit.setup(s, 1, true));
  ASSERT_NE(s->mHit.addNode(cHit::Node::kTypeDamage, cNoxTree::kShapeSphere), nullptr);
  EXPECT_FALSE(s->mHit.isDamageNodeEnabled(0));
  s->moveActive();
  EXPECT_TRUE(s->mHit.isDamageNodeEnabled(0));
}

}  // namespace

namespace {

TEST_F(ShellFlight, AWallHitSwitchesOffAFlightNodeThatDoesNotStraddleIt) {
  for (bool straddles : {false, true}) {
    uWpShell* s = plain(ZeVector3(90, 150, 0));
    s->setAngle(ZeVector3(0, kPi, 0));  // the nose along +X: local +X points back
    s->mAtkParamNo[5] = 99;
    // The projectile faces +X, so its local +X points back. This puts one end of the node 100
    // behind the hit point, on the near side of the wall, and the node stays on; without the
    // offset nothing of it reaches back and it is switched off.
    if (straddles) s->mHit.getNode(5)->setOffset(1, ZeVector3(100, 0, 0));
    frame(s);
    ASSERT_EQ(s->getStep(), uWpShell::kStageBurnOut);
    EXPECT_EQ(s->mHit.getNode(5)->mEntry, straddles) << straddles;
  }
}

TEST_F(ShellFlight, TheImpactSoundByKindCarrierAndSurfaceAndTheShootersBlast) {
  rSoundRequest* bank = new rSoundRequest;
  const struct {
    const char* mName;
    u32 mId;
    bool mbCarrier, mbSurface;
    // The request expected last. A surface crossed earlier changes 1 to 60 when a player carries
    // the weapon and 3 to 65 when nobody does, while the second sound set has a number of its own.
    s32 mSe;
  } cases[] = {{"second set", 0x183, true, false, 2},
               {"carrier", 0x140, true, false, 1},
               {"carrier after a surface", 0x140, true, true, 60},
               {"no carrier", 0x140, false, false, 3},
               {"no carrier after a surface", 0x140, false, true, 65}};
  for (const auto& c : cases) {
    uWpShell* s = shell(c.mId, ZeVector3(0, 150, 0));
    s->mSoundResource.set(bank);
    // The loop is marked as finished, because a loop started or stopped in the same frame would be
    // the last sound noted instead of the impact.
    s->mLoopSeStep = uWpShell::kLoopStopped;  // the loop's own sounds are done
    s->mSurfaceHit = c.mbSurface ? 1 : 0;
    // A life shorter than one frame brings the impact in the first step, in free space and without
    // a wall or target that could add sounds.
    s->mLifeTime = 0.01f;
    uPlayer* player = nullptr;
    if (c.mbCarrier) {
      uWeapon* weapon = make(0x10d);
      player = hold(weapon, Holder::kMan);
      player->mSoundResource.set(bank);
      s->setParentWork(weapon);
    }
    frame(s);
    ASSERT_EQ(s->mExploded, 1) << c.mName;
    EXPECT_EQ(mSound->mLastSe.mRequest, c.mSe) << c.mName;
    if (player) {
      // The explosion also reports back to the player who fired: it sets a status bit and leaves
      // its position, so the height must be close to the 150 at which the projectile was made.
      EXPECT_TRUE(player->mStatus & 0x1000000u) << c.mName;
      EXPECT_NEAR(player->mBlastPos.y, 150.0f, 1.0f) << c.mName;
      player->mSoundResource.set(nullptr);
    }
    // The projectile and the player hold references to the shared bank, and both give them up
    // before the test releases its own.
    s->mSoundResource.set(nullptr);
  }
  bank->release();
}

}  // namespace
