// The shot and blast passes: pushes by weapon class, pierce, nearest-first
// order, chain links, object groups' sounds and effects, blast kinds, lines
// of sight through the stage, object timers, piles, the long blade, and
// owners and bodies that a push takes away.
#include <gtest/gtest.h>

#include <string>

#include <cmath>
#include <functional>

#include "game/flow/param/sParameter.h"
#include "game/pawn/enemy/uEnemy.h"
#include "game/object/uOmBreak.h"
#include "game/pawn/player/uPlayer.h"
#include "game/pawn/weapon/uWeapon.h"
#include "game/pawn/weapon/uWp.h"
#include "tests/game/flow/physics/NoxHavokTestSupport.h"

namespace {

struct PassPushSeen {
  phys::Handle mBody;
  ZeVector3 mImpulse, mPoint;
  cUnit* mpSource;
};

// Every target records its pushes and may run a hook on them; its rig holds
// the joint its contact effects go to.
#define GW_PASS_TARGET(Name, Base)                                                                              \
  class Name : public Base {                                                                                    \
    ZE_DTI_DECLARE(Name)                                                                                        \
  public:                                                                                                       \
    void onHavokImpulse(phys::Handle body, const ZeVector3& impulse, const ZeVector3& point, cUnit* source,     \
                        bool atPoint) override {                                                                \
      EXPECT_FALSE(atPoint);                                                                                    \
      mPushes.push_back({body, impulse, point, source});                                                        \
      Base::onHavokImpulse(body, impulse, point, source, atPoint);                                              \
      if (mOnPush) mOnPush();                                                                                   \
    }                                                                                                           \
    std::vector<PassPushSeen> mPushes;                                                                              \
    std::function<void()> mOnPush;                                                                              \
    effecttest::JointRig mRig;                                                                                  \
  };

GW_PASS_TARGET(PassCrate, uOmHavok)
GW_PASS_TARGET(PassDoor, uOmHavok)
GW_PASS_TARGET(PassCoopDoor, uOmHavok)
GW_PASS_TARGET(PassPile, uOmHavok)
GW_PASS_TARGET(PassChain, uOmHavok)
GW_PASS_TARGET(PassBreak, uOmBreak)
GW_PASS_TARGET(PassBldg, uOmBldg)
#undef GW_PASS_TARGET

// Weapons by their parameter rows: 0x102 has class bits 4, 0x10a 0x100, 0x107 0x80.
class PassRifle : public uWeapon {
  ZE_DTI_DECLARE(PassRifle)
};
class PassShell100 : public uWpShell {
  ZE_DTI_DECLARE(PassShell100)
};
class PassShell80 : public uWpShell {
  ZE_DTI_DECLARE(PassShell80)
};

}  // namespace

ZE_DTI_DEFINE(PassCrate, uOmHavok, 0, 0x06F900F0)
ZE_DTI_DEFINE(PassDoor, uOmHavok, 0, 0x061000F0)
ZE_DTI_DEFINE(PassCoopDoor, uOmHavok, 0, 0x061010F0)
ZE_DTI_DEFINE(PassPile, uOmHavok, 0, 0x06F803F0)
ZE_DTI_DEFINE(PassChain, uOmHavok, 0, 0x06F806F0)
ZE_DTI_DEFINE(PassBreak, uOmBreak, 0, 0x06F802F0)
ZE_DTI_DEFINE(PassBldg, uOmBldg, 0, 0x06F805F0)
ZE_DTI_DEFINE(PassRifle, uWeapon, 0, 0x070102F1)
ZE_DTI_DEFINE(PassShell100, uWpShell, 0, 0x07010AF0)
ZE_DTI_DEFINE(PassShell80, uWpShell, 0, 0x070107F0)

namespace {

using noxphys::Scene;

cHkxPackfile passBox(const char* name = "crate_1") { return noxphys::boxFile(name, 0.5f, 10.0f); }

// Kinematic targets stay where they are put while the frame steps; their
// contact effects go to one joint at their centre.
template <class T>
std::unique_ptr<T> passStanding(Scene& s, const phys::Vec3& at, const char* name = "crate_1") {
  std::unique_ptr<T> unit = s.object<T>(passBox(name), at);
  unit->mHavok.setMotionType(cHavok::kMotionKeyframed);
  s.showContacts(unit.get(), unit->mRig, ZeVector3(at.x, at.y, at.z) * 100.0f);
  return unit;
}

void passExpectNear(const ZeVector3& got, const ZeVector3& want, f32 tolerance, const char* what) {
  EXPECT_NEAR(got.x, want.x, tolerance) << what;
  EXPECT_NEAR(got.y, want.y, tolerance) << what;
  EXPECT_NEAR(got.z, want.z, tolerance) << what;
}

TEST(ShotPass, PierceDecidesHowManyPawnsTheShotPushes) {
  for (s32 pierce : {0, 1}) {
    Scene s;
    PassRifle rifle;
    auto crate = passStanding<PassCrate>(s, {0, 0.5f, -2});
    auto barrel = passStanding<PassCrate>(s, {0, 0.5f, -4});
    s.mHavok.queueRayCast(ZeVector3(0, 50, 0), ZeVector3(0, 50, -1000), &rifle, pierce);
    s.frames(1);
    ASSERT_EQ(crate->mPushes.size(), 1u) << pierce;
    // Class bits 4: 15 along the unit ray; the point in metres.
    passExpectNear(crate->mPushes[0].mImpulse, {0, 0, -15}, 1e-4f, "impulse");
    passExpectNear(crate->mPushes[0].mPoint, {0, 0.5f, -1.5f}, 1e-3f, "point");
    EXPECT_EQ(crate->mPushes[0].mpSource, &rifle);
    EXPECT_EQ(crate->mContactSeNo, 10);
    EXPECT_EQ(crate->mContactSe, uObjModel::kContactAtPos);
    passExpectNear(crate->mContactPos, {0, 50, -150}, 0.1f, "sound at the hit");
    EXPECT_EQ(barrel->mPushes.size(), pierce ? 1u : 0u);
    EXPECT_EQ(barrel->hasPendingContact(), pierce != 0);
    EXPECT_EQ(s.listedNum(), pierce ? 2u : 1u);
    EXPECT_EQ(s.contactsOn(barrel.get()).size(), pierce ? 1u : 0u);
    // The contact on the crate's joint: the hit point in the joint's space,
    // the shot's way back as the direction, the rifle's mask.
    const std::vector<uNoxEffect*> effects = s.contactsOn(crate.get());
    ASSERT_EQ(effects.size(), 1u);
    EXPECT_EQ(effects[0]->getJoint(), 0);
    passExpectNear(effects[0]->mPlaceOffset, {0, 0, 50}, 0.1f, "offset from the joint");
    passExpectNear(effects[0]->mPlaceDir, {0, 0, 1}, 1e-4f, "end to start");
    EXPECT_EQ(effects[0]->mGeneratorMask[1],
              sParameter::getDropItemOf(PassRifle::DTI.getId()) & sNoxEffect::kContactMaskKeep);
  }
}

TEST(ShotPass, NearestFirstWhateverTheCreationOrder) {
  Scene s;
  PassRifle rifle;
  auto far = passStanding<PassCrate>(s, {0, 0.5f, -4});
  auto near = passStanding<PassCrate>(s, {0, 0.5f, -2});
  s.mHavok.queueRayCast(ZeVector3(0, 50, 0), ZeVector3(0, 50, -1000), &rifle, 0);
  s.frames(1);
  EXPECT_EQ(near->mPushes.size(), 1u);
  EXPECT_EQ(far->mPushes.size(), 0u);
}

TEST(ShotPass, StageOnlyAndOwnerlessAndZeroLengthShots) {
  Scene s;
  s.addFloor(SbcTestMeshes::floor(), true);
  PassRifle rifle;
  auto crate = passStanding<PassCrate>(s, {0, 0.5f, -2});
  s.mHavok.queueRayCast(ZeVector3(500, 100, 0), ZeVector3(500, -100, 0), &rifle, 1);  // the floor only
  s.mHavok.queueRayCast(ZeVector3(0, 50, 0), ZeVector3(0, 50, -1000), nullptr, 0);    // no owner
  s.frames(1);
  EXPECT_EQ(crate->mPushes.size(), 0u);
  EXPECT_EQ(crate->mContactSeNo, 10);  // the object still sounds
  EXPECT_EQ(s.listedNum(), 0u);
  // A shot of no length pushes with nothing, never NaN.
  crate->mContactSe = 0;
  s.mHavok.queueRayCast(ZeVector3(0, 50, -200), ZeVector3(0, 50, -200), &rifle, 0);
  s.frames(1);
  for (const PassPushSeen& push : crate->mPushes) EXPECT_EQ(push.mImpulse, ZeVector3());
}

TEST(ShotPass, ChainLinksAndObjectGroups) {
  Scene s;
  PassRifle rifle;
  const struct {
    std::function<std::unique_ptr<uOmHavok>(Scene&, f32 x)> mMake;
    bool mSound, mEffect;
    const char* mName;
  } cases[] = {
      {[](Scene& s, f32 x) { return passStanding<PassChain>(s, {x, 0.5f, -2}, "link_2"); }, false, false, "chain link 2"},
      {[](Scene& s, f32 x) { return passStanding<PassChain>(s, {x, 0.5f, -2}, "link_0"); }, false, false, "chain link 0"},
      {[](Scene& s, f32 x) { return passStanding<PassChain>(s, {x, 0.5f, -2}, "link_3"); }, true, true, "chain link 3"},
      {[](Scene& s, f32 x) { return passStanding<PassDoor>(s, {x, 0.5f, -2}); }, false, true, "door"},
      {[](Scene& s, f32 x) { return passStanding<PassCoopDoor>(s, {x, 0.5f, -2}); }, false, true, "co-op door"},
      {[](Scene& s, f32 x) { return passStanding<PassBldg>(s, {x, 0.5f, -2}); }, false, true, "building"},
      {[](Scene& s, f32 x) { return passStanding<PassBreak>(s, {x, 0.5f, -2}); }, true, true, "breakable"},
  };
  f32 x = 0;
  for (const auto& c : cases) {
    std::unique_ptr<uOmHavok> target = c.mMake(s, x);
    s.mHavok.queueRayCast(ZeVector3(x * 100, 50, 0), ZeVector3(x * 100, 50, -1000), &rifle, 0);
    s.frames(1);
    EXPECT_EQ(target->hasPendingContact(), c.mSound) << c.mName;
    EXPECT_EQ(s.contactsOn(target.get()).size(), c.mEffect ? 1u : 0u) << c.mName;
    // Every one of them is pushed, but a building only drives a body that
    // moves already: its standing body stays.
    phys::Vec3 velocity;
    s.world().getLinearVelocity(target->mHavok.getRigidBody(0), &velocity);
    if (std::string(c.mName) == "building")
      EXPECT_EQ(velocity.z, 0.0f) << c.mName;
    else
      EXPECT_LT(velocity.z, -1.0f) << c.mName;
    x += 3.0f;
  }
}

TEST(ShotPass, PushesThatTakeBodiesAndOwnersAwayLeaveLaterHitsAlone) {
  Scene s;
  PassRifle rifle;
  auto first = passStanding<PassCrate>(s, {0, 0.5f, -2});
  auto second = passStanding<PassCrate>(s, {0, 0.5f, -4});
  auto third = passStanding<PassCrate>(s, {0, 0.5f, -6});
  // The first push deletes the second pawn and removes the third's body.
  first->mOnPush = [&] {
    second.reset();
    third->mHavok.removeAllBodies();
  };
  s.mHavok.queueRayCast(ZeVector3(0, 50, 0), ZeVector3(0, 50, -1000), &rifle, 1);
  s.frames(1);
  EXPECT_EQ(first->mPushes.size(), 1u);
  EXPECT_EQ(third->mPushes.size(), 0u);
  EXPECT_FALSE(third->hasPendingContact());
  EXPECT_EQ(s.contactsOn(first.get()).size(), 1u);
  EXPECT_EQ(s.listedNum(), 1u);
  // The shooter deleted by its own push: the pass carries on without it.
  auto victim = passStanding<PassCrate>(s, {0, 0.5f, -2});
  auto after = passStanding<PassCrate>(s, {0, 0.5f, -4});
  auto shooter = std::make_unique<PassRifle>();
  first.reset();
  victim->mOnPush = [&] { shooter.reset(); };
  s.mEffect.killAllEffects();
  s.mHavok.queueRayCast(ZeVector3(0, 50, 0), ZeVector3(0, 50, -1000), shooter.get(), 1);
  s.frames(1);
  EXPECT_EQ(victim->mPushes.size(), 1u);
  EXPECT_EQ(after->mPushes.size(), 0u);  // no owner left to push with
  EXPECT_EQ(after->mContactSeNo, 10);
  EXPECT_EQ(s.listedNum(), 0u);
}

TEST(BlastPass, SourceKindsByOwner) {
  uWpKnife knife;
  uWp24 blade;
  uWpStunrod rod;
  uEnemy enemy;
  PassShell100 shell100;
  PassShell80 shell80;
  PassRifle rifle;
  PassCrate crate;
  const struct {
    cUnit* mpOwner;
    sNoxHavok::BlastSource mKind;
  } cases[] = {{nullptr, sNoxHavok::kBlastNone}, {&knife, sNoxHavok::kBlastMelee}, {&blade, sNoxHavok::kBlastMelee},
               {&rod, sNoxHavok::kBlastMelee},   {&enemy, sNoxHavok::kBlastEnemy},  {&shell100, sNoxHavok::kBlastOther},
               {&shell80, sNoxHavok::kBlastShell}, {&rifle, sNoxHavok::kBlastOther}, {&crate, sNoxHavok::kBlastOther}};
  for (const auto& c : cases) EXPECT_EQ(sNoxHavok::getBlastSource(c.mpOwner), c.mKind);
}

TEST(BlastPass, ShellLiftsByMassAndDistance) {
  Scene s;
  s.addFloor();
  PassShell100 shell;
  auto crate = s.object<PassCrate>(passBox(), {1.5f, 0.5f, 0});
  s.mHavok.checkSphereOverlap(ZeVector3(0, 50, 0), 200.0f, &shell);
  s.frames(1);
  ASSERT_EQ(crate->mPushes.size(), 1u);
  // 1.5 m away: (1, 0, 0) raised by (0, 2, 0), normalised, times 80 times 10 kg.
  passExpectNear(crate->mPushes[0].mImpulse, ZeVector3(1, 2, 0) * (800.0f / std::sqrt(5.0f)), 1e-2f, "impulse");
  passExpectNear(crate->mPushes[0].mPoint, {1.0f, 0.5f, 0}, 1e-3f, "the near face");
  EXPECT_EQ(crate->mTimer, 0.5f);
  EXPECT_NE(crate->mContactSeNo, 19);  // only melee swings sound (the floor may)
}

TEST(BlastPass, StageBetweenBlocksExceptOnTheOpenStage) {
  for (s32 stage : {0, 108}) {
    Scene s;
    s.addFloor();
    s.addFloor(SbcTestMeshes::wall(75.0f), false);  // a wall at x = 0.75 m
    s.mFrame.mStageNo = stage;
    PassShell100 shell;
    auto crate = s.object<PassCrate>(passBox(), {1.5f, 0.5f, 0});
    s.mHavok.checkSphereOverlap(ZeVector3(0, 50, 0), 200.0f, &shell);
    s.frames(1);
    EXPECT_EQ(crate->mPushes.size(), stage == 108 ? 1u : 0u) << stage;
  }
}

TEST(BlastPass, KnifeTimerPilesAndVibration) {
  Scene s;
  s.addFloor();
  uPlayer player;
  uWp01 knife;  // effects follow contacts of weapon classes
  knife.setParent(&player, -1);
  auto crate = passStanding<PassCrate>(s, {1.0f, 0.5f, 0});
  auto pile = passStanding<PassPile>(s, {-1.0f, 0.5f, 0});
  auto door = passStanding<PassCoopDoor>(s, {0, 0.5f, 1.5f});
  // Two swings at the crate in one frame: the timer of the first holds off the second.
  s.mHavok.checkSphereOverlap(ZeVector3(20, 50, 0), 60.0f, &knife);
  s.mHavok.checkSphereOverlap(ZeVector3(20, 50, 0), 60.0f, &knife);
  // Five swings at the pile: three count, the fourth starts its timer.
  for (int i = 0; i < 5; ++i) s.mHavok.checkSphereOverlap(ZeVector3(-20, 50, 0), 60.0f, &knife);
  s.mHavok.checkSphereOverlap(ZeVector3(0, 50, 80), 60.0f, &knife);
  s.frames(1);
  EXPECT_EQ(crate->mPushes.size(), 1u);
  passExpectNear(crate->mPushes[0].mImpulse, {25, 0, 0}, 1e-3f, "melee push");
  EXPECT_EQ(crate->mTimer, 0.5f);
  EXPECT_EQ(crate->mContactSeNo, 19);
  EXPECT_EQ(pile->mPushes.size(), 4u);
  EXPECT_EQ(pile->mEventWord, 4u);
  EXPECT_EQ(pile->mTimer, 0.5f);
  EXPECT_EQ(door->mPushes.size(), 1u);
  EXPECT_NE(door->mContactSeNo, 19);  // co-op doors make no melee sound
  EXPECT_EQ(s.contactsOn(crate.get()).size(), 1u);
  EXPECT_EQ(s.contactsOn(pile.get()).size(), 3u);
  for (const uNoxEffect* e : s.contactsOn(pile.get()))
    EXPECT_EQ(e->mGeneratorMask[1], sParameter::getDropItemOf(uWp01::DTI.getId()) & sNoxEffect::kContactMaskKeep);
  EXPECT_EQ(player.mVibrationNo, 8);
  EXPECT_EQ(player.mVibrationOption, 1);
  EXPECT_EQ(player.mVibrationRequests, 5u);
}

TEST(BlastPass, BuildingsOnlyOnceBrokenAndTheLongBlade) {
  Scene s;
  PassShell80 shell;
  auto building = passStanding<PassBldg>(s, {1.5f, 0.5f, 0});
  s.mHavok.checkSphereOverlap(ZeVector3(0, 50, 0), 200.0f, &shell);
  s.frames(1);
  EXPECT_EQ(building->mPushes.size(), 0u);
  building->mbBroken = true;
  s.mHavok.checkSphereOverlap(ZeVector3(0, 50, 0), 200.0f, &shell);
  s.frames(1);
  ASSERT_EQ(building->mPushes.size(), 1u);
  // Kind 3 at 1.5 m: factor 100 and no mass for a keyframed body.
  EXPECT_EQ(building->mPushes[0].mImpulse, ZeVector3());

  // A swing centred inside a breakable: a knife's segment starts inside and
  // finds no face; the long blade's starts a metre back and does.
  auto breakable = passStanding<PassBreak>(s, {0, 0.5f, -3});
  uWpKnife knife;
  uWp24 blade;
  s.mHavok.checkSphereOverlap(ZeVector3(0, 50, -270), 40.0f, &knife);
  s.frames(1);
  EXPECT_EQ(breakable->mPushes.size(), 0u);
  s.mHavok.checkSphereOverlap(ZeVector3(0, 50, -270), 40.0f, &blade);
  s.frames(1);
  ASSERT_EQ(breakable->mPushes.size(), 1u);
  passExpectNear(breakable->mPushes[0].mPoint, {0, 0.5f, -2.5f}, 1e-3f, "the face the blade meets");
}

TEST(BlastPass, EnemyLineOfSightStartsAtTheEnemy) {
  Scene s;
  s.addFloor();
  s.addFloor(SbcTestMeshes::wall(75.0f), false);
  uEnemy enemy;
  auto crate = s.object<PassCrate>(passBox(), {1.5f, 0.5f, 0});
  // The blast lands in front of the wall; the enemy stands behind it.
  enemy.mWorldMat[3][0] = 300.0f;
  enemy.mWorldMat[3][2] = 0.0f;
  s.mHavok.checkSphereOverlap(ZeVector3(60, 50, 0), 200.0f, &enemy);
  s.frames(1);
  EXPECT_EQ(crate->mPushes.size(), 1u);
  // From the other side of the wall the stage blocks it.
  enemy.mWorldMat[3][0] = -300.0f;
  s.mHavok.checkSphereOverlap(ZeVector3(60, 50, 0), 200.0f, &enemy);
  s.frames(1);
  EXPECT_EQ(crate->mPushes.size(), 1u);
}

}  // namespace
