// The corpses: their classes and rows, where the collisions go, the wait
// without bodies, the ragdoll with its fix mask, the fixed variant's
// settling sounds, the push of shots and blasts by their source (scales, the
// cap and its cool-down) and the montage number's clamp.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "core/object/ZePropertyList.h"
#include "game/flow/physics/sHavok.h"
#include "game/flow/system/sFps.h"
#include "game/object/uOmDead.h"
#include "game/object/uOmExplosive.h"
#include "game/pawn/enemy/uEnemy.h"
#include "game/pawn/weapon/uWpLauncher.h"
#include "game/view/effect/sNoxEffect.h"
#include "resource/sResource.h"
#include "tests/game/flow/manager/ModelRootTestSupport.h"
#include "tests/game/flow/physics/NoxHavokTestSupport.h"
#include "tests/game/object/BareObjectTestSupport.h"
#include "tests/game/pawn/PawnTestWorld.h"

namespace {

// A weapon of an id no table lists, whose drop word the test writes, and a
// launcher for its shots.
class tCorpseWeapon : public uWeapon {
  ZE_DTI_DECLARE(tCorpseWeapon)
};
// The push test reads its effect parameters under 0x0701EE, which is this id without its low byte,
// so the two numbers have to change together.
ZE_DTI_DEFINE(tCorpseWeapon, uWeapon, 0, 0x0701EE00)
class tCorpseLauncher : public uWpLauncher {
  ZE_DTI_DECLARE(tCorpseLauncher)
};
ZE_DTI_DEFINE(tCorpseLauncher, uWpLauncher, 0, 0)

// Five box bodies in one system, two constraints.
cHkxPackfile corpseFile() {
  cHkxPackfile file;
  cHkxPackfile::Shape box;
  box.mKind = cHkxPackfile::kBox;
  box.mValues[0] = box.mValues[1] = box.mValues[2] = 0.1f;
  file.mShapes.push_back(box);
  const char* names[5] = {"pelvis_0", "spine_1", "head_2", "arm_3", "leg_4"};
  for (u32 i = 0; i < 5; ++i) {
    cHkxPackfile::Body body;
    // The offset is taken before the name is appended, so it points at the name's first character.
    // "pelvis_0" takes eight bytes and its closing zero, which puts "spine_1" at offset 9.
    body.mNameOffset = u32(file.mNames.size());
    body.mName = names[i];
    file.mNames.insert(file.mNames.end(), body.mName.begin(), body.mName.end());
    file.mNames.push_back(0);
    body.mPosition[0] = 0.5f * f32(i);
    body.mPosition[1] = 1.0f;
    body.mMass = 2.0f;
    file.mBodies.push_back(body);
  }
  // Body 1 is tied to body 0 and body 2 to body 1. Bodies 3 and 4 stay loose, so the file holds
  // both jointed and free bodies.
  for (u32 i = 1; i < 3; ++i) {
    cHkxPackfile::Constraint joint;
    joint.mBodyA = i;
    joint.mBodyB = i - 1;
    file.mConstraints.push_back(joint);
  }
  // The system is added last because its final number is the length of the finished constraint
  // list, 2 here.
  file.mSystems.push_back({0, 5, 0, u32(file.mConstraints.size())});
  return file;
}

class Corpses : public testing::Test {
protected:
  void SetUp() override {
    // A resource manager or frame clock that already exists is reused and its holder here stays
    // empty, so the fixture destroys only what it made itself.
    if (!sResource::get()) mpResources = std::make_unique<sResource>(sResource::kRingSize, 1);
    mSavedRoot = sResource::get()->getRootDirectory();
    sResource::get()->setRootDirectory(mRoot.string().c_str());
    if (!sFps::get()) mpFps = std::make_unique<sFps>();
    sFps::get()->mDeltaSec = 1.0f / 30.0f;
    // The cap is a static shared by all corpses, so it is set afresh for each test. It counts in
    // hundredths: 3000 limits a push to 30.
    uOmDead::sImpulseMax = 3000.0f;
  }
  void TearDown() override { sResource::get()->setRootDirectory(mSavedRoot.c_str()); }

  // A corpse set up by its init, its two collisions given in row order.
  std::unique_ptr<uOmDead> make(bool collisions = true) {
    // The collisions have to be in place before init, and the one step after it brings the corpse
    // into its waiting action. Without collisions the same path gives a corpse that can never
    // build bodies.
    auto body = std::make_unique<Bare<uOmde94>>();
    body->mPos = ZeVector3(1600, 0, -350);
    body->setState(cUnit::kStateActive);
    if (collisions) {
      // Each call makes a collision of its own from the same layout. The two holders therefore
      // differ by pointer, which is how the tests tell which one an action built from.
      EXPECT_TRUE(body->setResource(mScene.resource(corpseFile()), 5));
      EXPECT_TRUE(body->setResource(mScene.resource(corpseFile()), 6));
    }
    body->init();
    body->stepAction();
    return body;
  }
  u8 motionOf(uOmDead& body, u32 i) { return mScene.world().getMotionType(body.mHavok.getRigidBody(i)); }
  f32 speedOf(uOmDead& body, u32 i) {
    phys::Vec3 v;
    EXPECT_TRUE(mScene.world().getLinearVelocity(body.mHavok.getRigidBody(i), &v));
    return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
  }

  // Members are destroyed in reverse order, so the physics scene goes first and the resource
  // manager last. The corpses are locals of the test bodies and are gone before any of these.
  std::unique_ptr<sResource> mpResources;
  std::unique_ptr<sFps> mpFps;
  pawntest::TestWorld mWorld;
  gametest::ModelRoot mRoot;
  std::string mSavedRoot;
  noxphys::Scene mScene;
};

TEST_F(Corpses, ClassesRowsAndTheCollisionHolders) {
  const struct {
    std::unique_ptr<uOmDead> mUnit;
    u32 mKind, mRows;
    const char* mModel;
  } cases[] = {{std::make_unique<uOmde94>(), 0x06de0094u, 10, "pawn\\em\\em94\\model\\em9400"},
               {std::make_unique<uOmde99>(), 0x06de0099u, 10, "pawn\\em\\em99\\model\\em9900"},
               {std::make_unique<uOmde9a>(), 0x06de009au, 11, "pawn\\em\\em9a\\model\\em9a00"},
               {std::make_unique<uOmde8a>(), 0x06de008au, 11, "pawn\\em\\em9a\\model\\em8a00"}};
  // Rows 5 and 6 name the same em94 collision files for all four classes, although the models
  // differ. The fixture's make relies on these two positions when it hands over its collisions.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.mUnit->getDTI()->getName());
    EXPECT_EQ(c.mUnit->getKindId(), c.mKind);
    EXPECT_EQ(c.mUnit->getResourceCount(), c.mRows);
    const uWork::ResourceRow* rows = c.mUnit->getResourceTable();
    EXPECT_STREQ(rows[0].mpPath, c.mModel);
    EXPECT_STREQ(rows[5].mpPath, "pawn\\em\\em94\\havok\\em9400");
    EXPECT_STREQ(rows[6].mpPath, "pawn\\em\\em94\\havok\\em9401");
  }
  EXPECT_EQ(uOmde94().getResourceTable()[1].mpPath, nullptr) << "no montage";
  // The first collision to the first holder, the second to the second, a
  // third to the object base.
  uOmde94 body;
  rHkCollision* a = mScene.resource(corpseFile());
  rHkCollision* b = mScene.resource(corpseFile());
  EXPECT_TRUE(body.setResource(a, 5));
  EXPECT_TRUE(body.setResource(b, 6));
  EXPECT_EQ(body.getFirstCollision(), a);
  EXPECT_EQ(body.getSecondCollision(), b);
  body.setResource(mScene.resource(corpseFile()), 7);
  EXPECT_EQ(body.getSecondCollision(), b);
  ZePropertyList list;
  body.registerProperties(&list);
  for (const char* name : {"mprMontage", "MontageNo", "mHavok", "mImpulseMax", "mSetAction"})
    EXPECT_NE(list.findByName(name), nullptr) << name;
}

TEST_F(Corpses, ItWaitsWithoutBodiesThenGoesLimpWithItsFixedBodies) {
  auto body = make();
  EXPECT_EQ(body->mActionNo, uOmDead::kActWait);
  EXPECT_EQ(body->mHavok.getRigidBodyNum(), 0u) << "nothing to push yet";
  EXPECT_TRUE(body->mObjAdj.isAllSkip());
  EXPECT_EQ(body->getActionTableNum(), 7u);
  // The mask goes in before the action starts, because the step that builds the bodies also
  // decides which are fixed. 0x5 is binary 101, hence bodies 0 and 2, and bit 31 has to be ignored
  // with only five bodies.
  body->mFixFlag = 0x5 | 0x80000000u;  // bodies 0 and 2; bit 31 past the bodies
  ASSERT_TRUE(body->requestAction(uOmDead::kActRagdoll, 0));
  body->stepAction();
  ASSERT_EQ(body->mHavok.getRigidBodyNum(), 5u);
  EXPECT_EQ(body->mHavok.getCollision(), body->getSecondCollision()) << "the ragdoll's own collision";
  for (u32 i = 0; i < 5; ++i)
    EXPECT_EQ(motionOf(*body, i), (i == 0 || i == 2) ? cHavok::kMotionFixed : cHavok::kMotionDynamic) << i;
  // The fixed variant builds from the first collision.
  body->mFixFlag = 0;
  // With the mask cleared body 0 has to come back dynamic, which shows that this start made new
  // bodies and did not keep those of the ragdoll.
  ASSERT_TRUE(body->requestAction(uOmDead::kActFixed, 0));
  body->stepAction();
  EXPECT_EQ(body->mHavok.getCollision(), body->getFirstCollision());
  EXPECT_EQ(motionOf(*body, 0), cHavok::kMotionDynamic);
  // Without its collision a start leaves the corpse as it lies.
  auto empty = make(false);
  // The request itself is accepted even without a collision. The missing file shows only in the
  // step, which ends with no bodies.
  ASSERT_TRUE(empty->requestAction(uOmDead::kActRagdoll, 0));
  empty->stepAction();
  EXPECT_EQ(empty->mHavok.getRigidBodyNum(), 0u);
}

TEST_F(Corpses, ShotsAndBlastsPushByTheirSourceAndHeavyOnesAreCappedAndCooled) {
  tCorpseWeapon gun;
  tCorpseLauncher launcher;
  tCorpseWeapon rocket;
  // The rocket is of the same class as the gun and differs only in its parent. With the same drop
  // word 0x10 the rocket keeps its full push and is capped, while the gun is scaled to 0.3 and is
  // not.
  rocket.setParentWork(&launcher);
  uOmExplosive barrel;
  uEnemy enemy;
  sNoxEffect::EffectParam* param = sNoxEffect::getEffectParam(0x0701EE);
  ASSERT_NE(param, nullptr);
  // The parameter record is shared beyond this test, so its word is kept here and put back after
  // the loop. The checks in the loop do not return early, so the restore is always reached.
  const u32 saved = param->mWord[sNoxEffect::EffectParam::kHitEffectMaskWord];
  const struct {
    const char* mName;
    const cUnit* mSource;
    u32 mDrop;
    f32 mScale;
    bool mCapped;
  } cases[] = {
      {"nothing", nullptr, 0, 1.0f, false},      {"a launcher's shot", &rocket, 0x10, 1.0f, true},
      {"a light gun", &gun, 0x10, 0.3f, false},  {"a faint gun", &gun, 0x80, 0.05f, false},
      {"a heavy gun", &gun, 0x400, 1.0f, true},  {"another gun", &gun, 0x20, 1.0f, false},
      {"an explosive", &barrel, 0, 1.0f, true},  {"an enemy", &enemy, 0, 1.0f, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.mName);
    param->mWord[sNoxEffect::EffectParam::kHitEffectMaskWord] = c.mDrop;
    // The flag starts as the opposite of what is expected, so a call that leaves it unwritten
    // fails the check.
    bool capped = !c.mCapped;
    const ZeVector3 out = uOmDead::scaleImpulse(ZeVector3(10, 0, 0), c.mSource, &capped);
    EXPECT_NEAR(out.x, 10.0f * c.mScale, 1e-5f);
    EXPECT_EQ(capped, c.mCapped);
  }
  param->mWord[sNoxEffect::EffectParam::kHitEffectMaskWord] = saved;

  auto body = make();
  body->requestAction(uOmDead::kActRagdoll, 0);
  body->stepAction();
  // The handle can be taken only after the step above, since a waiting corpse has no bodies yet.
  const phys::Handle pelvis = body->mHavok.getRigidBody(0);
  // 60 (6000 in hundredths) from a launcher: half of it, 30.
  body->onHavokImpulse(pelvis, ZeVector3(60, 0, 0), ZeVector3(0, 0, 0), &rocket, false);
  // Speed is impulse over mass: the capped 30 on 2 kg gives 15, where the full 60 would have given
  // 30.
  EXPECT_NEAR(speedOf(*body, 0), 30.0f / 2.0f, 0.05f) << "30 on a 2 kg body";
  EXPECT_EQ(body->mImpulseCount, 1u);
  // A push of 20 is 2000 in hundredths and under the cap, yet it still belongs to the capped kind
  // because of its source. That kind, not its size, makes it subject to the cool-down.
  body->onHavokImpulse(pelvis, ZeVector3(20, 0, 0), ZeVector3(0, 0, 0), &barrel, false);
  EXPECT_EQ(body->mImpulseCount, 2u) << "within the frame every capped push applies";
  // The cool-down begins with the corpse's own step and not with the push, which is why the two
  // pushes before it both counted.
  body->moveObject();
  EXPECT_FLOAT_EQ(body->mImpulseCool, 0.5f);
  body->onHavokImpulse(pelvis, ZeVector3(20, 0, 0), ZeVector3(0, 0, 0), &barrel, false);
  EXPECT_EQ(body->mImpulseCount, 2u) << "after the step: dropped for 0.5 s";
  body->onHavokImpulse(pelvis, ZeVector3(1, 0, 0), ZeVector3(0, 0, 0), nullptr, false);
  EXPECT_EQ(body->mImpulseCount, 3u) << "an uncapped push always applies";
  // Sixteen steps of 1/30 s make about 0.533 s, one step more than the 0.5 s needed, so rounding
  // cannot leave a remainder. The timer has to stop at exactly zero and not run below it.
  for (u32 i = 0; i < 16; ++i) body->moveObject();
  EXPECT_FLOAT_EQ(body->mImpulseCool, 0.0f);
  body->onHavokImpulse(pelvis, ZeVector3(1, 0, 0), ZeVector3(0, 0, 0), &barrel, false);
  EXPECT_EQ(body->mImpulseCount, 4u);
}

TEST_F(Corpses, TheFixedVariantSettlesAudiblyOnceASecond) {
  auto body = make();
  body->requestAction(uOmDead::kActFixed, 0);
  body->stepAction();
  // The cast is unchecked and relies on the step above having started the fixed variant, whose
  // timer and last position the loop sets by hand.
  auto* act = static_cast<cOmDeadAction_fixed*>(body->getRunningAction());
  ASSERT_NE(act, nullptr);
  const struct {
    f32 mMove;  // the joint's squared move over the sampled frame
    s32 mSound;
  } cases[] = {{3.0f, uOmDead::kSeSettleHeavy}, {0.3f, uOmDead::kSeSettleLight}, {0.29f, -1}};
  for (const auto& c : cases) {
    // A full second on the timer makes the next move take its sample. The sound is reset to -1 so
    // that the last case can show that nothing was played.
    act->mTimer = 1.0f;
    act->mLastSettle = -1;
    body->mWorldMat.m[3].x = 0.0f;
    // Only x differs between the joint and its last position, so the squared distance is the
    // case's own number: for 3.0 the positions lie sqrt(3) apart.
    act->mLastPos = ZeVector3(std::sqrt(c.mMove), body->mWorldMat.m[3].y, body->mWorldMat.m[3].z);
    body->mHavok.clear();  // the joint is the unit's own matrix, which no body moves
    act->move();
    EXPECT_EQ(act->mLastSettle, c.mSound) << c.mMove;
    EXPECT_NEAR(act->mTimer, 1.0f / 30.0f, 1e-6f) << "the sample restarts the second";
  }
}

TEST_F(Corpses, TheMontageNumberKeepsItsHundredsWithinTheSet) {
  const struct {
    // The hundreds are kept and the rest is limited to the last entry of the set. For 304 with 2
    // entries, 300 stays and 4 drops to 1, giving 301, while 201 with 3 entries already fits. A
    // negative number or an empty set leaves the number as given.
    s32 mNo, mCount, mKept;
  } cases[] = {{304, 2, 301}, {7, 4, 3}, {205, 3, 202}, {201, 3, 201}, {5, 3, 2}, {-1, 3, -1}, {9, 0, 9}};
  for (const auto& c : cases) {
    uOmde94 body;
    body.mMontageSetNum = c.mCount;
    body.setMontageNo(c.mNo);
    EXPECT_EQ(body.getMontageNo(), c.mKept) << c.mNo << " of " << c.mCount;
  }
}

}  // namespace
