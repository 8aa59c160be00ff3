// The common humanoid enemy's body: the neck binding rule, the motion-event
// voices, the head explosion of the request path, the weapons dropped at
// death, the destroy hook's carried units and cover spots, the kills, the
// follow-up prompt test, the laser sight's frames, and the hooks of the
// scripts and actions (look rotation, intel pass-throughs, the scripted
// order, joint-slot sounds and voice entries).
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>

#include "core/unit/QuatOfRotation.h"
#include "core/unit/sArea.h"
#include "game/enemy/humanoid/cFSMOrderEm10.h"
#include "game/enemy/humanoid/uEm10.h"
#include "game/enemy/humanoid/uEm10Kinds.h"
#include "game/enemy/intel/uEmIntel10.h"
#include "game/flow/info/sInfoMan.h"
#include "game/flow/manager/sEnemy.h"
#include "game/flow/manager/sItem.h"
#include "game/flow/manager/sObjModel.h"
#include "game/flow/script/order/cFSMOrderEnemy.h"
#include "game/flow/stage/aStageBase.h"
#include "game/flow/system/cNoxMainState.h"
#include "game/view/sound/sNoxSound.h"
#include "game/object/uOmCrouch.h"
#include "game/object/uOmWallStick.h"
#include "game/pawn/hit/DmgInfo.h"
#include "game/pawn/hit/cHit.h"
#include "game/pawn/player/uPlayer.h"
#include "game/pawn/weapon/uWp.h"
#include "game/view/light_linker/sLightLinker.h"
#include "game/view/effect/sNoxEffect.h"
#include "game/view/camera/uCameraCtrl.h"
#include "game/view/effect/uLaserSight.h"
#include "resource/rMotionList.h"
#include "sound/rSoundRequest.h"
#include "tests/game/enemy/IntelTestWorld.h"
#include "tests/game/pawn/work/ResourceRowFiles.h"
#include "tests/game/view/effect/EffectListTestSupport.h"

// The class adds nothing to cArea but its own DTI. The stage below returns that DTI from
// getHostArea(), so the host has to be defined ahead of it.
class tEm10FallHost : public cArea {
  ZE_DTI_DECLARE(tEm10FallHost)
};
ZE_DTI_DEFINE(tEm10FallHost, cArea, 0, 0)

class tEm10FallStage : public aStageBase {
  // The life-cycle hooks do nothing and load() reports success at once, so a jump to this stage
  // needs no resources and the test alone decides its state.
  ZE_DTI_DECLARE(tEm10FallStage)
public:
  bool load() override { return true; }
  void start() override {}
  void update() override {}
  void end() override {}
  ZeDTI* getHostArea() override { return &tEm10FallHost::DTI; }
  // Writes the inherited stage number directly, so one stage object can serve as stage 0 and then
  // as stage 407 without a second area jump.
  void setStageNo(s32 n) { mStageNo = n; }
};
ZE_DTI_DEFINE(tEm10FallStage, aStageBase, 0, 0)

namespace {

// gtest builds a new fixture for each test, so mWorld and the units placed in it start afresh
// every time. Values written to shared singletons are put back by the tests that change them.
class Em10Body : public testing::Test {
protected:
  // Creates the enemy through the manager's move line, as a unit the manager owns, and builds its
  // action table so that stepAction() has rows to run. It does not call init(): tests that need
  // the intel or the view lock call that themselves.
  uEm10* make(const ZeDTI& dti = uEm10::DTI) {
    auto* e = static_cast<uEm10*>(sEnemy::get()->create(&dti, sEnemy::kMoveLine, true, 1));
    EXPECT_NE(e, nullptr);
    e->buildActionTable(e->getActionTable(), e->getActionCount());
    return e;
  }
  inteltest::IntelTestWorld mWorld;
};

TEST_F(Em10Body, NeckJointsByKindAndMontage) {
  // The rows sit on the edges of the rule. For the plain kind, montage 24 binds and 25, 26 and 28
  // do not, 29 binds again, and 48 binds where 49 does not. Montage 26 then shows that the kind
  // counts too: it binds for kKindEm14 but not for kKindEm12.
  const struct {
    u32 mKind;
    s32 mMontage;
    bool mbBinds;
  } cases[] = {
      {uEm10::kKindId, 0, true},  {uEm10::kKindId, 24, true}, {uEm10::kKindId, 25, false},
      {uEm10::kKindId, 26, false}, {uEm10::kKindId, 28, false}, {uEm10::kKindId, 29, true},
      {uEm10::kKindId, 48, true}, {uEm10::kKindId, 49, false}, {uEm10::kKindEm14, 26, true},
      {uEm10::kKindEm12, 26, false},
  };
  for (const auto& c : cases) EXPECT_EQ(uEm10::bindsNeck(c.mKind, c.mMontage), c.mbBinds) << std::hex << c.mKind << " " << c.mMontage;
}

TEST_F(Em10Body, MotionVoicesOfTheRaisedEvents) {
  uEm10* e = make();
  rMotionList::Sequence sequence{};
  // Each parameter word carries the values of two events, the even event in the low half and the
  // odd one in the high half. Here event 0 has 299 and event 1 has 300.
  sequence.mParam[0] = 299u | (300u << 16);  // events 0 and 1
  sequence.mParam[1] = 12u | (345u << 16);   // events 2 and 3
  e->mMotion[0].mpSequenceTable[0] = &sequence;
  // Bits 0 to 3 are raised now and bit 3 was raised before, so events 0, 1 and 2 are new. Of their
  // values 299, 300 and 12 only 300 gives a voice, and the 345 of event 3 is left out because it
  // is not new.
  e->mMotion[0].mSequence[0] = 0xf;
  e->mMotion[0].mPrevSequence[0] = 0x8;  // event 3 was already raised
  s32 voices[32];
  ASSERT_EQ(e->collectMotionVoices(voices, 32), 1u);
  EXPECT_EQ(voices[0], 300);
  e->mMotion[0].mSpeed = 0.0f;
  EXPECT_EQ(e->collectMotionVoices(voices, 32), 0u) << "a still motion says nothing";
  // The speed goes back to 1 first, so that the empty result below can come only from the missing
  // head and not from the still motion.
  e->mMotion[0].mSpeed = 1.0f;
  e->attachHeadStump();
  ASSERT_NE(e->mpHeadStump.get(), nullptr);
  EXPECT_EQ(e->collectMotionVoices(voices, 32), 0u) << "no voices without a head";
  // The sequence is a local of this test. The enemy outlives it in the manager, so the table must
  // not keep pointing at it.
  e->mMotion[0].mpSequenceTable[0] = nullptr;
}

TEST_F(Em10Body, RequestedHeadExplosion) {
  // The enemy lists' effects of the groups these actions use.
  for (u32 group = 0; group < 0x30; ++group)
    for (u32 entry = 0; entry < 64; ++entry) effecttest::addListUnderRoot(effecttest::keyOf(3, 0, group, entry));
  uEm10* e = make();
  // The request is written by hand, with no hit behind it, so everything checked below is the work
  // of this one move() call.
  e->mBreakRegionReq = 1;
  e->move();
  EXPECT_EQ(e->mBreakRegionReq, 0);
  EXPECT_EQ(e->mBreakRegionBit & 1, 1);
  EXPECT_EQ(e->mLife, 0);
  EXPECT_NE(e->mpHeadStump.get(), nullptr);
  // An ASSERT, because the next check reads through the pointer.
  ASSERT_NE(e->mpChildModel.get(), nullptr);
  EXPECT_EQ(e->mpChildModel.get()->mParentNo, 2) << "the head piece moves to joint 2";
  EXPECT_NE(e->mHeadBreakEffect, 0);
}

TEST_F(Em10Body, DropWeaponsAndTheDestroyHook) {
  uEm10* e = make();
  uEnemy* weapon = mWorld.makeEnemy({0, 0, 0});
  e->mpWeapon = weapon;
  // Type and number start nonzero so that the zeroes after the drop prove a reset. The parasite
  // type of 1 is what gives dropWeapons() a head to bring out.
  e->mWepType = 3;
  e->mWepNum = 2;
  e->mSkarnType = 1;
  e->dropWeapons();
  EXPECT_EQ(e->mpWeapon.get(), nullptr);
  EXPECT_EQ(weapon->getState(), cUnit::kStateKill);
  EXPECT_EQ(e->mWepNum, 0);
  EXPECT_EQ(e->mWepType, 0);
  EXPECT_TRUE(e->mFlag3 & uEm10::kPlaceWeaponDropped);
  ASSERT_NE(e->mpSkarnUnit.get(), nullptr) << "the parasite head comes out as the weapons drop";
  EXPECT_TRUE(e->mFlag3 & uEm10::kPlaceSkarnOut);
  // The parasite head is held in two places, as mpSkarnUnit and as the first sub part, so the
  // destroy hook has to clear the sub part slot as well.
  EXPECT_EQ(e->mpSubPart[0].get(), e->mpSkarnUnit.get());

  e->attachHeadStump();
  // Plain pointers are taken before destroy(), because the enemy's own references may be empty
  // afterwards. The units are only put into the kill state by the hook, so their state can still
  // be read through these copies.
  uPawn* stump = e->mpHeadStump.get();
  uPawn* piece = e->createChildModel();
  uEnemy* head = e->mpSkarnUnit.get();
  e->mpLaserSight = uLaserSight::create();
  uLaserSight* laser = e->mpLaserSight.get();
  ASSERT_TRUE(stump && piece && laser);
  e->destroy();
  EXPECT_EQ(stump->getState(), cUnit::kStateKill);
  EXPECT_EQ(piece->getState(), cUnit::kStateKill);
  EXPECT_EQ(head->getState(), cUnit::kStateKill);
  EXPECT_EQ(laser->getState(), cUnit::kStateKill);
  EXPECT_EQ(e->mpSubPart[0].get(), nullptr);
  EXPECT_EQ(e->mpNetSync, nullptr);
  // With the sync object gone there is nothing to send: writeNet() returns 0 and copes with a null
  // buffer of size 0.
  EXPECT_EQ(e->writeNet(nullptr, 0), 0u);
  e->destroy();  // the manager runs the hook once more
}

TEST_F(Em10Body, CarriedUnitsFollowTheSwitchesAndTheMove) {
  uEm10* e = make();
  e->attachHeadStump();
  uPawn* piece = e->createChildModel();
  uPawn* weapon = mWorld.makeEnemy({0, 0, 0});
  e->mpWeapon = weapon;
  e->mpLaserSight = uLaserSight::create();
  uLaserSight* laser = e->mpLaserSight.get();
  ASSERT_TRUE(piece && laser && e->mpHeadStump.get());
  // The draw switch is read from kFlagTrans of each carried unit, not from the enemy, so the test
  // sees whether the switch was passed on.
  auto drawn = [](const cUnit* u) { return (u->mFlags & cUnit::kFlagTrans) != 0; };
  e->setDrawEnable(false);
  EXPECT_FALSE(drawn(e->mpHeadStump.get()));
  EXPECT_FALSE(drawn(piece));
  EXPECT_FALSE(drawn(weapon));
  EXPECT_FALSE(drawn(laser)) << "the sight goes with a held weapon";
  e->setDrawEnable(true);
  EXPECT_TRUE(drawn(piece));
  EXPECT_TRUE(drawn(laser));
  // The move switch is a separate flag from the draw switch, and it too has to reach both the
  // child model and the held weapon.
  e->setMoveEnable(false);
  EXPECT_FALSE(piece->mFlags & cUnit::kFlagMove);
  EXPECT_FALSE(weapon->mFlags & cUnit::kFlagMove);
  e->setMoveEnable(true);
  EXPECT_TRUE(weapon->mFlags & cUnit::kFlagMove);
}

TEST_F(Em10Body, BodyDropEffectsFindTheGround) {
  // The effect on the body and the ground effect.
  for (u32 n : {31u, 35u}) effecttest::addListUnderRoot(effecttest::keyOf(3, 0, 16, n));
  uEm10* e = make();
  e->mPos = {0, 0, 0};
  // Both calls are measured from this one count: the first adds one effect, the second adds two
  // more once the floor at y = -5 lies under the enemy, which makes before + 3.
  const u32 before = mWorld.getEffectNum();
  e->spawnBodyDropEffects();
  EXPECT_EQ(mWorld.getEffectNum(), before + 1) << "no ground: only the effect on the unit";
  mWorld.addQuad({-100, -5, -100}, {-100, -5, 100}, {100, -5, 100}, {100, -5, -100});
  e->spawnBodyDropEffects();
  EXPECT_EQ(mWorld.getEffectNum(), before + 3);
}

// The landing's ledge test: a floor ending at x = 30 and a strip ending at
// z = 30; 70 from the body a probe finds floor, a wall or a drop.
TEST_F(Em10Body, LandingOnALedgeLipGoesOverTheFirstDrop) {
  // The floor covers x from -200 to 30 and the strip covers x from 970 to 1030. They lie so far
  // apart that a probe of 70 from one cannot land on the other.
  mWorld.addQuad({-200, 0, -200}, {-200, 0, 200}, {30, 0, 200}, {30, 0, -200});
  mWorld.addQuad({970, 0, -200}, {970, 0, 30}, {1030, 0, 30}, {1030, 0, -200});
  constexpr u32 kMask = 0x3fffff00;
  // This is a quarter turn in radians, so 2 * half in the table is the half turn that swaps the
  // left and right probes.
  const f32 half = 1.5707964f;
  // From (0, 5, 0) at yaw 0 the forward probe at z = 70 still finds floor, but the side one at x =
  // 70 is past the edge at 30, so the result is (70, 5, 0) with the height kept. On the strip the
  // sides at 930 and 1070 miss as well as the forward probe at z = 70. The answer (1000, 5, 70)
  // therefore shows that forward is tested first.
  const struct {
    const char* mWhat;
    ZeVector3 mPos;
    f32 mYaw;
    u32 mMask;
    bool mFixed;
    ZeVector3 mOut;
  } cases[] = {
      {"floor all round", {-100, 5, 0}, 0.0f, kMask, false, {}},
      {"the right probe over the edge", {0, 5, 0}, 0.0f, kMask, true, {70, 5, 0}},
      {"turned half round: the left probe", {0, 5, 0}, 2 * half, kMask, true, {70, 5, 0}},
      {"the forward drop is found before the side ones", {1000, 5, 0}, 0.0f, kMask, true, {1000, 5, 70}},
      {"a mask that leaves the stage out", {-100, 5, 0}, 0.0f, 0x1000, true, {-100, 5, 70}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.mWhat);
    // The start value of -1 matches none of the expected positions, so a call that returned true
    // without writing its output would fail below.
    ZeVector3 out(-1, -1, -1);
    EXPECT_EQ(uEm10::fixLandingPos(c.mYaw, c.mPos, &out, c.mMask), c.mFixed);
    // Where nothing is corrected the output has no agreed value, so only the returned flag is
    // checked.
    if (!c.mFixed) continue;
    EXPECT_NEAR(out.x, c.mOut.x, 1e-3f);
    EXPECT_NEAR(out.y, c.mOut.y, 1e-3f);
    EXPECT_NEAR(out.z, c.mOut.z, 1e-3f);
  }
  // A wall 12 up counts as found: nothing to correct.
  mWorld.addWallX(20, -200, 200, 100);
  // The same spot and yaw gave a correction to (70, 5, 0) in the table above. With the wall at x =
  // 20 standing in the way of that probe, there is none.
  ZeVector3 out;
  EXPECT_FALSE(uEm10::fixLandingPos(0.0f, {0, 5, 0}, &out, kMask));
  // The output pointer may be null, at least when no correction is found.
  EXPECT_FALSE(uEm10::fixLandingPos(0.0f, {0, 5, 0}, nullptr, kMask));
}

// The torch's set-up carries its flame object in the off hand, once.
TEST_F(Em10Body, TorchCarriesItsFlame) {
  uEm10* e = make();
  const uEm10::WeaponRecord* torch = uEm10::findWeaponRecord(0x70154);
  // ASSERTs here and on the hook, because both are used straight away in the call below.
  ASSERT_NE(torch, nullptr);
  ASSERT_NE(torch->mpSetUp, nullptr);
  torch->mpSetUp(e, nullptr, torch);
  uPawn* flame = e->mpSubWeapon.get();
  ASSERT_NE(flame, nullptr);
  EXPECT_TRUE(flame->isKindOf(&uOm1206::DTI));
  EXPECT_EQ(flame->mParentNo, 13);
  EXPECT_EQ(flame->mPos.x, -3.0f);
  // The hook runs a second time on the same enemy. Getting the same pointer back shows that the
  // flame was neither replaced nor made twice.
  torch->mpSetUp(e, nullptr, torch);
  EXPECT_EQ(e->mpSubWeapon.get(), flame) << "nothing more while one is carried";
}

// Releasing a managed uWp62 lets go of the child item it carries.
TEST_F(Em10Body, ReleaseLetsAManagedWeaponDropItsChild) {
  uEm10* e = make();
  uItem* gun = sItem::get()->createById(7, 0x162, 0, 1);
  ASSERT_NE(gun, nullptr);
  // castTo() checks the class at run time, so a different item behind this id stops the test here
  // and not at the write to mpChild.
  uWp62* wp62 = gun->castTo<uWp62>();
  ASSERT_NE(wp62, nullptr);
  uEnemy* child = mWorld.makeEnemy({0, 0, 0});
  wp62->mpChild = child;
  // The manager's update comes before the release, since the rule under test is for a weapon the
  // manager holds. The ASSERT after it makes sure of that precondition.
  sItem::get()->update();
  ASSERT_TRUE(sItem::get()->isManaged(gun));
  e->mpWeapon = gun;
  // The return value stands for an empty hand, while the child is both let go by the weapon and
  // killed.
  EXPECT_EQ(e->releaseWeapon(), uEm10::kEmptyWeaponKey);
  EXPECT_EQ(wp62->mpChild.get(), nullptr);
  EXPECT_EQ(child->getState(), cUnit::kStateKill);
}

// The shotgun arm lets go of its holder's joints; the mounted gun lets go of
// the enemy manning it, also when a hit asks for it (think bit 18), but not
// for a hit with extra bit 0x40000000.
TEST_F(Em10Body, ReleaseFreesTheShotgunArmAndTheMountedGun) {
  uEm10* e = make();
  uItem* made = sItem::get()->createById(7, 0x15d, 0, 1);
  // The conditional keeps castTo() from being called on a null item, so the one ASSERT below
  // covers a failed creation as well as a wrong class.
  uWp5d* arm = made ? made->castTo<uWp5d>() : nullptr;
  ASSERT_NE(arm, nullptr);
  // Every constraint is tied to the holder, so that releasing just the first one would be caught
  // by the loop after releaseWeapon().
  for (wp_table::BoundJoint& c : arm->mConstraint) {
    c.mpHost = e;
    c.mHostJoint = 3;
  }
  sItem::get()->update();
  e->mpWeapon = arm;
  e->releaseWeapon();
  for (const wp_table::BoundJoint& c : arm->mConstraint) EXPECT_FALSE(c.isBound());

  const struct {
    u32 mExtra;
    bool mbReleased;
  } hits[] = {{0, true}, {0x40000000, false}};
  // Both rounds use the same enemy, so each one has to end with no weapon held and the think bits
  // cleared.
  for (const auto& h : hits) {
    SCOPED_TRACE(h.mExtra);
    uItem* item = sItem::get()->createById(7, 0x12f, 0, 1);
    uWp2f* gun = item ? item->castTo<uWp2f>() : nullptr;
    ASSERT_NE(gun, nullptr);
    sItem::get()->update();
    // The gun itself hooks up both sides: it becomes the enemy's weapon and takes the enemy as its
    // parent. The checks after the hit look at both ends.
    gun->takeByEnemy(e);
    ASSERT_EQ(e->mpWeapon.get(), gun);
    e->mThinkAttr = 0x40000;
    // The enemy is moved after taking the gun, so mScrAdj.mOld can match this position only if the
    // release writes it again.
    e->mPos = {10, 0, 20};
    DmgInfo record{};
    record.Attribute1 = h.mExtra;
    e->onHit(&record);
    EXPECT_EQ(e->mpWeapon.get() == nullptr, h.mbReleased);
    EXPECT_EQ(gun->getParentWork() == nullptr, h.mbReleased);
    if (h.mbReleased) {
      EXPECT_EQ(e->mWepUse, 0);
      EXPECT_EQ(e->mScrAdj.mOld, e->mPos) << "the stage push-out starts again where the enemy is";
    }
    // The gun is put back by hand so that releaseWeapon() runs in both rounds. In the round with
    // 0x40000000 the gun still has its parent and this call frees it. In the other the parent is
    // already gone and the call must do no harm.
    e->mpWeapon = gun;
    e->releaseWeapon();
    EXPECT_EQ(gun->getParentWork(), nullptr);
    e->mThinkAttr = 0;
  }
}

// Init makes the intel and locks the view of the exact plain kinds (view 1
// on stage 100); the headless and the inert carry their model flags.
TEST_F(Em10Body, InitIntelViewLockAndModelFlags) {
  pawntest::writeUnreadableRows(uEm10::DTI);
  pawntest::writeUnreadableRows(uEm13::DTI);
  EXPECT_TRUE(uEm10::locksView(uEm10::kKindId));
  EXPECT_TRUE(uEm10::locksView(uEm10::kKindEm12));
  EXPECT_TRUE(uEm10::locksView(uEm10::kKindEm14));
  EXPECT_FALSE(uEm10::locksView(uEm10::kKindEm13));
  EXPECT_FALSE(uEm10::locksView(uEm10::kKindEm1d));
  // The stage is read from the shared game info. It is set before init(), which picks the view
  // from it, and goes back to 0 before the next enemy is made.
  sInfoMan::get()->getLiveGameInfo().mProgress.mStage = 100;
  uEm10* e = make();
  e->init();
  // The intel pointer is tested before the cast, so an init() that made no intel fails at the
  // ASSERT and not inside castTo().
  const uEmIntel10* intel = e->getIntel() ? e->getIntel()->castTo<uEmIntel10>() : nullptr;
  ASSERT_NE(intel, nullptr);
  EXPECT_EQ(intel->getOwner(), e);
  EXPECT_EQ(e->mbViewLock, 1);
  EXPECT_EQ(e->mViewNo, 1);
  sInfoMan::get()->getLiveGameInfo().mProgress.mStage = 0;
  uEm10* e13 = make(uEm13::DTI);
  e13->init();
  EXPECT_EQ(e13->mbViewLock, 0);
  EXPECT_EQ(e13->mViewNo, 0);

  // Cleared by hand so that the three updates show which condition brings which flag: none at
  // first, then headless once the stump is on, then inert added to it.
  e->mModelFlag = 0;
  e->update();
  EXPECT_EQ(e->mModelFlag, 0u);
  e->attachHeadStump();
  e->update();
  EXPECT_EQ(e->mModelFlag, uEm10::kModelFlagHeadless);
  e->mThinkAttr = uEm10::kThinkInert;
  e->update();
  EXPECT_EQ(e->mModelFlag, uEm10::kModelFlagHeadless | uEm10::kModelFlagInert);
}

// The other two conditions that lock the view to view 1: the effect system's
// view option 1 and the "Joint" display setting low; neither alone is needed.
TEST_F(Em10Body, ViewOneByEffectOptionOrLowJointSetting) {
  pawntest::writeUnreadableRows(uEm10::DTI);
  sNoxEffect* effects = sNoxEffect::get();
  cNoxMainState* main = cNoxMainState::get();
  ASSERT_NE(effects, nullptr);
  ASSERT_NE(main, nullptr);
  // The quality setting belongs to the shared main state, so it is kept here and put back after
  // the loop.
  const s32 savedJoint = main->mJointQuality;
  // With the joint setting at 1, option 1 gives view 1 but options 0 and 2 do not. With the
  // setting at 0 the view is 1 even under option 0. The lock is on in every row and only the view
  // number changes.
  const struct {
    u8 mOption;
    s32 mJoint;
    s32 mView;
  } cases[] = {{0, 1, 0}, {1, 1, 1}, {2, 1, 0}, {0, 0, 1}, {1, 0, 1}};
  for (const auto& c : cases) {
    effects->mViewOption = c.mOption;
    main->mJointQuality = c.mJoint;
    uEm10* e = make();
    e->init();
    EXPECT_EQ(e->mbViewLock, 1);
    EXPECT_EQ(e->mViewNo, c.mView) << int(c.mOption) << " " << c.mJoint;
    // Each enemy is killed before the next round, so only one of them is live for each pair of
    // settings.
    e->kill();
  }
  effects->mViewOption = 0;
  main->mJointQuality = savedJoint;
}

// Push-out nodes take attribute 7; under the enemies' push-out option a
// weapon in state 6 makes node 0 kind 49 with its second word clear.
TEST_F(Em10Body, PushOutNodesAndTheKind49Option) {
  const struct {
    // Option and weapon state are both needed: option 0 with state 6 and option 1 with state 5
    // each leave node 0 at attribute 7 with its second word kept.
    u8 mOption;
    s32 mWepType;
    u32 mNode0Attr1, mNode0Attr2;
  } cases[] = {{0, 6, 7, 5}, {1, 6, 49, 0}, {1, 5, 7, 5}};
  for (const auto& c : cases) {
    uEm10* e = make();
    ASSERT_TRUE(e->mObjAdj.setup(e, 2));
    // Both nodes start with 5 in the second word. A 0 afterwards therefore means the word was
    // cleared, and a 5 means it was left alone.
    for (u32 i = 0; i < 2; ++i)
      if (cObjAdj::Node* node =
              e->mObjAdj.addNode(cObjAdj::Node::kTypeActive, cObjAdj::Node::kDefaultPri, cNoxTree::kShapeSphere))
        node->mAttr2 = 5;
    ASSERT_NE(e->mObjAdj.getNode(1), nullptr);
    sEnemy::get()->mbPushOutKindOption = c.mOption;
    e->mWepType = c.mWepType;
    e->setUpPushOutNodes();
    EXPECT_EQ(e->mObjAdj.getNode(0)->mAttr1, c.mNode0Attr1) << int(c.mOption) << " " << c.mWepType;
    EXPECT_EQ(e->mObjAdj.getNode(0)->mAttr2, c.mNode0Attr2);
    // Node 1 is the control: whatever the option does to node 0, this one takes the ordinary
    // attribute and keeps its second word.
    EXPECT_EQ(e->mObjAdj.getNode(1)->mAttr1, 7u);
    EXPECT_EQ(e->mObjAdj.getNode(1)->mAttr2, 5u);
    e->kill();
  }
  // The option lives in the shared enemy manager, so it must not stay on for other tests.
  sEnemy::get()->mbPushOutKindOption = 0;
}

// While the light linker links, the entries in state 1 take both region
// settings at 120 above the unit; other entries and other modes keep theirs.
TEST_F(Em10Body, LightLinksFollowTheirRegionWhileLinking) {
  sLightLinker* linker = sLightLinker::get();
  ASSERT_NE(linker, nullptr);
  uEm10* e = make();
  // A value that differs from white in every component, so that an entry which was written cannot
  // be mistaken for one which was kept.
  const ZeVector4 kept(0.5f, 0.25f, 0.125f, 2.0f);
  for (uEm10::LightLink& link : e->mLightLink) link.mRegionA = link.mRegionB = kept;
  // Entry 3 is the one that follows. Entry 14 in state 2 and the untouched entry 0 are there to
  // show that nothing else is written.
  e->mLightLink[3].mState = uEm10::kLinkFollow;
  e->mLightLink[14].mState = 2;
  // The first move() runs with linking off and must leave even the following entry alone. The
  // second differs only in this switch.
  linker->mEnableLightLinker = false;
  e->move();
  EXPECT_EQ(e->mLightLink[3].mRegionA, kept);
  linker->mEnableLightLinker = true;
  e->move();
  EXPECT_EQ(e->mLightLink[3].mRegionA, ZeVector4(1, 1, 1, 1)) << "white without links";
  EXPECT_EQ(e->mLightLink[3].mRegionB, ZeVector4(1, 1, 1, 1)) << "white without links";
  EXPECT_EQ(e->mLightLink[14].mRegionA, kept);
  EXPECT_EQ(e->mLightLink[0].mRegionB, kept);
  linker->mEnableLightLinker = false;
}

// Dropping below the stage's fall plane splashes once, 55 ahead on the
// plane, with sound 9 (10 for a heavy fall); stage 407 splashes its own way.
TEST_F(Em10Body, FallPlaneSplashesOnceAheadOnThePlane) {
  sArea area;
  // The jump is only asked for here. The stage becomes the current one when area.move() runs, so
  // getCurrent() has to come after it.
  area.requestJump(&tEm10FallStage::DTI);
  area.move();
  auto* stage = aStageBase::getCurrent() ? aStageBase::getCurrent()->castTo<tEm10FallStage>() : nullptr;
  ASSERT_NE(stage, nullptr);
  stage->mbFallPlane = true;
  // The rows at -49 and -51 lie one unit above and one below this plane.
  stage->mFallPlaneHeight = -50.0f;
  const struct {
    s32 mStage;
    f32 mY;
    u8 mbHeavy;
    s32 mSe;  // -1: no splash
  } cases[] = {{0, -49.0f, 0, -1}, {0, -51.0f, 0, 9}, {0, -51.0f, 1, 10}, {407, -51.0f, 0, -1}};
  effecttest::addListUnderRoot(effecttest::keyOf(0, 0, 0, 78));
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.mStage << " " << c.mY << " " << int(c.mbHeavy));
    stage->setStageNo(c.mStage);
    uEm10* e = make();
    e->mPos = {100, c.mY, 200};
    // Facing +x, the point 55 ahead of x = 100 is x = 155 while z stays at 200. The height of the
    // splash is the plane's -50, not the enemy's -51.
    e->setAngle({0, 1.5707964f, 0});  // facing +x
    e->mbFallEffect = c.mbHeavy;
    // Effects of the round before are removed first, so the list holds only what this enemy adds.
    sNoxEffect::get()->killAllEffects();
    const u32 sounds = mWorld.getSoundNum();
    // For stage 407 the call returns false and lists no effect, even though the enemy is below the
    // plane.
    EXPECT_EQ(e->checkFallPlane(), c.mSe >= 0);
    if (c.mSe < 0) {
      EXPECT_EQ(effecttest::listed().size(), 0u);
      continue;
    }
    ASSERT_EQ(effecttest::listed().size(), 1u);
    const std::vector<uNoxEffect*> splash = effecttest::listedOf(effecttest::keyOf(0, 0, 0, 78));
    ASSERT_EQ(splash.size(), 1u);
    EXPECT_NEAR(splash[0]->mPlacePos.x, 155.0f, 1e-3f);
    EXPECT_NEAR(splash[0]->mPlacePos.y, -50.0f, 1e-3f);
    EXPECT_NEAR(splash[0]->mPlacePos.z, 200.0f, 1e-3f);
    EXPECT_EQ(mWorld.getSoundNum(), sounds + 1);
    EXPECT_EQ(sNoxSound::get()->mLastSe.mRequest, c.mSe);
    // The enemy is still below the plane here, so the false result comes from the splash having
    // been made already.
    EXPECT_FALSE(e->checkFallPlane()) << "once";
  }
}

// A requested hit-set switch turns attack node 22 on with its hit
// parameter, once.
TEST_F(Em10Body, HitSetSwitchTurnsNode22On) {
  uEm10* e = make();
  // The hit object is emptied and given exactly 23 places, so that node 22 exists and is the last
  // one.
  e->mHit.clear();
  ASSERT_TRUE(e->mHit.setup(e, 23, true));
  for (u32 n = 0; n < 23; ++n)
    ASSERT_NE(e->mHit.addNode(cHit::Node::kTypeAttack, cNoxTree::kShapeSphere), nullptr);
  // A step without a request comes first, to show that the node is off on its own and that
  // afterAction() alone does not turn it on.
  e->afterAction();
  EXPECT_FALSE(e->mHit.getNode(22)->mEntry);
  e->requestHitSetChange();
  e->afterAction();
  const cHit::Node* node = e->mHit.getNode(22);
  EXPECT_TRUE(node->mEntry);
  EXPECT_EQ(node->mAttackMask, 512u);
  EXPECT_EQ(node->getHitParamId(), 0x1002f);
  EXPECT_EQ(e->mbHitSetChangeReq, 0);
  // The neighbouring node stays off, so the switch touches node 22 and does not sweep over the
  // set.
  EXPECT_FALSE(e->mHit.getNode(21)->mEntry);
}

// A broken head the partner's camera sees (a sphere of 30, 180 above the
// enemy) cues the partner's voice (kind 2, 3); out of its view, or without a
// partner, nothing.
TEST_F(Em10Body, HeadBreakCuesThePartnerThatSeesIt) {
  uEm10* e = make();
  e->mPos = {0, 0, 0};
  uPlayer* player = mWorld.player(0);
  uPlayer* partner = mWorld.player(1);
  uCameraCtrl camera;
  // The camera stands at z = -700. Looking at z = 0 it faces the enemy, while looking at z = -1400
  // it faces the other way and leaves the head behind it.
  camera.mCameraPos = {0, 200, -700};
  camera.mCameraUp = {0, 1, 0};
  const struct {
    bool mbPartner;
    ZeVector3 mLookAt;
    bool mbCued;
  } cases[] = {{true, {0, 180, 0}, true}, {true, {0, 180, -1400}, false}, {false, {0, 180, 0}, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.mbPartner << " " << c.mLookAt.z);
    camera.mTargetPos = c.mLookAt;
    // The frustum is worked out from the camera's position and target, so it must be updated after
    // each change of target and before the cue is tested.
    camera.updateFrustum();
    partner->setCameraCtrl(&camera);
    // Both cue fields are cleared every round, so a cue left by the first row cannot pass for a
    // new one.
    partner->mVoiceCueKind = 0;
    partner->mVoiceCueTime = 0;
    player->mpPartner[1] = c.mbPartner ? partner : nullptr;
    player->cueVoiceOnContact(e);
    EXPECT_EQ(partner->mVoiceCueKind, c.mbCued ? 2 : 0);
    EXPECT_EQ(partner->mVoiceCueTime, c.mbCued ? 3 : 0);
  }
  player->mpPartner[1] = nullptr;
  // The camera is a local, so the partner has to let go of it before the test returns.
  partner->setCameraCtrl(nullptr);
}

TEST_F(Em10Body, KillsAndErase) {
  uEm10* e = make();
  e->killWithVoice();
  EXPECT_EQ(e->mLife, 0);
  // A second enemy is used, since the first has no life left to lose. Beyond taking the life,
  // eraseNow() also puts the unit into mode 2, sub mode 0.
  uEm10* f = make();
  f->eraseNow();
  EXPECT_EQ(f->mLife, 0);
  EXPECT_EQ(f->getMode(), 2);
  EXPECT_EQ(f->getSubMode(), 0);
}

TEST_F(Em10Body, PromptNeedsAPlayerAClearLineAndLife) {
  uEm10* e = make();
  e->mPos = {0, 0, 0};
  e->mLife = 100;
  uPlayer* player = mWorld.player(0);
  ASSERT_NE(player, nullptr);
  mWorld.placePlayer(0, {200, 0, 0});
  // The accepted case comes first. Each refusal after it changes one condition only, so its cause
  // is plain.
  EXPECT_TRUE(uEm10::canPrompt(player, e));
  EXPECT_FALSE(uEm10::canPrompt(e, e)) << "only players ask";
  EXPECT_FALSE(uEm10::canPrompt(nullptr, e));
  e->mLife = 0;
  EXPECT_FALSE(uEm10::canPrompt(player, e));
  // Life is restored before the wall goes up at x = 100, half way to the player at 200, so that
  // the last refusal comes from the wall.
  e->mLife = 100;
  mWorld.addWallX(100, -500, 500, 300);
  EXPECT_FALSE(uEm10::canPrompt(player, e)) << "a wall between them";
}

TEST_F(Em10Body, LaserSightOneFrameInTenBySlot) {
  uEm10* e = make();
  // The slot picks the frame by its last digit: 13 mod 10 is 3, so the counters 3, 13 and 23 match
  // while 4 and 0 do not.
  e->setManagerSlot(13);
  const struct {
    u32 mCounter;
    bool mbRay;
  } frames[] = {{3, true}, {13, true}, {4, false}, {0, false}, {23, true}};
  for (const auto& f : frames) {
    e->mFrameCounter = f.mCounter;
    EXPECT_EQ(e->isLaserFrame(), f.mbRay) << f.mCounter;
  }
  e->mpLaserSight = uLaserSight::create();
  e->mpWeapon = mWorld.makeEnemy({0, 0, 0});
  e->mbFiring = 1;
  // A small starting distance makes a new measurement visible. On frame 4 the colour is set but
  // this value stays at 1. On frame 3 it grows, up to kFireClearDist at most.
  e->mFireClearDist = 1.0f;
  e->mFrameCounter = 4;
  e->updateLaserSight();
  EXPECT_EQ(e->mpLaserSight.get()->mColour[2].y, 0.565f);
  EXPECT_EQ(e->mFireClearDist, 1.0f) << "not this enemy's frame";
  e->mFrameCounter = 3;
  e->updateLaserSight();
  EXPECT_GT(e->mFireClearDist, 1.0f);
  EXPECT_LE(e->mFireClearDist, uEm10::kFireClearDist);
}

// ---- The hooks the scripts, the actions and the held weapons use

TEST_F(Em10Body, DestroyFreesTheCoverSpotsItHeld) {
  uEm10* e = make();
  sObjModel* objects = sObjModel::get();
  objects->mbActive = 1;
  auto* crouch = static_cast<uOmCrouch*>(objects->create(&uOmCrouch::DTI, sObjModel::kMoveLine, true, 0));
  auto* wall = static_cast<uOmWallStick*>(objects->create(&uOmWallStick::DTI, sObjModel::kMoveLine, true, 0));
  ASSERT_TRUE(crouch && wall);
  // Both held by the enemy: their holding rows with it.
  for (uObjModel* spot : {static_cast<uObjModel*>(crouch), static_cast<uObjModel*>(wall)}) {
    // Each spot is first brought through its starting action. The request for row 1 names the
    // enemy as partner and takes effect only in the second stepAction(), after which the cover
    // counts as taken.
    spot->setState(cUnit::kStateActive);
    spot->init();
    spot->stepAction();
    spot->requestAction(1, uPawn::kNetFlagLocal, e);
    spot->stepAction();
  }
  e->mpCrouchSpot = crouch;
  e->mpWallSpot = wall;
  EXPECT_EQ(crouch->mCover.mbFree, 0);
  EXPECT_EQ(wall->mCover.mbFree, 0);
  e->destroy();
  // Let go through their holding rows at the next step.
  crouch->stepAction();
  wall->stepAction();
  EXPECT_EQ(crouch->mCover.mbFree, 1) << "another enemy may take it again";
  EXPECT_EQ(wall->mCover.mbFree, 1);
  EXPECT_EQ(crouch->mActionNo, uOmCrouch::kRowWait);
  EXPECT_EQ(e->mpCrouchSpot.get(), nullptr);
  EXPECT_EQ(e->mpWallSpot.get(), nullptr);
}

TEST_F(Em10Body, LookRotationKeepsTheHeadingUpright) {
  uEm10* e = make();
  e->setAngle(ZeVector3(0.3f, 1.0f, 0.4f));  // pitched and rolled
  ZeMatrix body = ZeMatrix::identity(), look = ZeMatrix::identity();
  rotationRowsOfQuat(e->mQuat, body);
  // The result points at a member of the enemy and not at a new object, so a later call writes
  // over it. That is why the second half of the test copies the value.
  ZeQuaternion* q = e->getQuatPtr();
  ASSERT_EQ(q, &e->mLookQuat);
  rotationRowsOfQuat(*q, look);
  // Row 2 of the matrix is the forward axis, row 0 the right and row 1 the up axis. Pitch and yaw
  // must survive in the forward axis, while the roll of 0.4 must go.
  for (s32 k = 0; k < 3; ++k) EXPECT_NEAR(look[2][k], body[2][k], 1e-5f) << "its forward axis, " << k;
  EXPECT_NEAR(look[0][1], 0.0f, 1e-5f) << "no roll: the right axis stays level";
  EXPECT_GT(look[1][1], 0.0f) << "upright";
  // Turned by its yaw alone, the look is its own rotation.
  e->setAngle(ZeVector3(0.0f, -2.0f, 0.0f));
  const ZeQuaternion own = e->mQuat;
  const ZeQuaternion got = *e->getQuatPtr();
  // A quaternion and its negative describe the same rotation, so the size of the dot product is
  // compared with 1 and its sign is ignored.
  const f32 dot = own.x * got.x + own.y * got.y + own.z * got.z + own.w * got.w;
  EXPECT_NEAR(std::fabs(dot), 1.0f, 1e-5f);
}

TEST_F(Em10Body, ScriptsTellTheIntelAndAskItOfAwarePlayersNear) {
  uEm10* e = make();
  e->mPos = {0, 0, 0};
  e->notifyIntel(30);  // without an intel: nothing
  EXPECT_EQ(e->mDestPos, ZeVector3(0, 0, 0));
  EXPECT_FALSE(e->askIntel());
  uEmIntel10* intel = uEmIntel10::create(e);
  e->setIntel(intel);
  e->notifyIntel(30);  // the script's next action: the intel prepares it
  // Action 30 gives a destination 410 above the enemy's own position, here the origin.
  EXPECT_EQ(e->mDestPos, ZeVector3(0, 410, 0));
  uPlayer* player = mWorld.player(0);
  mWorld.placePlayer(0, {0, 0, 2400});
  // The relations have to be worked out again after each placement, since askIntel() goes by what
  // the intel last measured. The two places, 2400 and 2600, lie on either side of the limit.
  intel->updatePlayerRelations();
  EXPECT_FALSE(e->askIntel()) << "near, but not a player it should be aware of";
  player->mStateB |= uPlayer::kStateBNearAware;
  EXPECT_TRUE(e->askIntel());
  mWorld.placePlayer(0, {0, 0, 2600});
  intel->updatePlayerRelations();
  EXPECT_FALSE(e->askIntel()) << "beyond 2500";
  player->mStateB &= ~uPlayer::kStateBNearAware;
}

TEST_F(Em10Body, ScriptedActionsReachTheIntelFirst) {
  uEm10* e = make();
  uEmIntel10* intel = uEmIntel10::create(e);
  e->setIntel(intel);
  // createFsmOrder() hands over a new object that the test owns, and the unique_ptr deletes it
  // even when an ASSERT leaves early.
  std::unique_ptr<cFSMOrder> order(e->createFsmOrder());
  auto* em10Order = order ? order->castTo<cFSMOrderEm10>() : nullptr;
  ASSERT_NE(em10Order, nullptr);
  EXPECT_TRUE(order->isKindOf(&cFSMOrderEnemy::DTI));
  e->mPos = {50, 0, 0};
  // The request works in two stages: the intel sets the destination within this call, but the
  // action number changes only when the enemy next steps.
  em10Order->requestMapped(30);
  EXPECT_EQ(e->mDestPos, ZeVector3(50, 410, 0)) << "the intel prepared it";
  e->stepAction();
  EXPECT_EQ(e->mActionNo, 30) << "then the enemy takes it";
}

TEST_F(Em10Body, JointSlotSoundsAndVoiceEntries) {
  uEm10* e = make();
  rSoundRequest* bank = new rSoundRequest;
  e->mSoundResource.set(bank);
  uModel::Joint joints[3];
  u8 map[256];
  // Every number without a joint is left at 0xFF, and only 0, 1 and 2 map to the three joints made
  // here.
  std::memset(map, 0xFF, sizeof(map));
  for (u8 i = 0; i < 3; ++i) {
    joints[i].mNo = i;
    map[i] = i;
  }
  // Row 3 of the matrix holds the translation, so joint 2 is at (7, 80, -3) and its height of 80
  // can be told from the unit's own position.
  joints[2].mWorldMat.m[3] = ZeVector4(7, 80, -3, 1);
  e->mJoint = joints;
  e->mJointNum = 3;
  e->mpJointNoMap = map;
  sNoxSound* sound = sNoxSound::get();
  e->playSeAtJointSlot(26, 2);
  EXPECT_EQ(sound->mLastSe.mRequest, 26);
  EXPECT_EQ(sound->mLastSe.mPos[1], 80.0f) << "at the joint";
  // Stage 307, riding a parent: on the unit, the slot as its joint.
  sInfoMan::get()->getLiveGameInfo().mProgress.mStage = 307;
  uEnemy* carrier = mWorld.makeEnemy({0, 0, 0});
  // The parent matters as well as the stage number. It is set only for this one sound and taken
  // off again before the voices are tested.
  e->setParent(carrier, -1);
  e->playSeAtJointSlot(26, 2);
  EXPECT_EQ(sound->mLastSe.mpOwner, e);
  EXPECT_EQ(sound->mLastSe.mJoint, 2);
  e->setParent(nullptr, -1);
  sInfoMan::get()->getLiveGameInfo().mProgress.mStage = 0;
  e->mVoiceSet = 1;
  e->playVoiceRequest(330);
  EXPECT_EQ(sound->mLastSe.mRequest, 380) << "the voice set's entry";
  // The headless case is checked by the number of requests, because the last request would still
  // show the 380 from before.
  const u32 before = sound->mSeRequestNum;
  e->attachHeadStump();
  e->playVoiceEntry(330);
  EXPECT_EQ(sound->mSeRequestNum, before) << "no voice without a head";
  // Joints and map are locals of this test, so the enemy goes back to having none before they end.
  e->mJoint = nullptr;
  e->mJointNum = 0;
  e->mpJointNoMap = uModel::sNoJointMap;
  e->mSoundResource.release();
  bank->release();
}

// The item hooks make a second item of their own record once, at the pose
// block the alternate grip chooses (3, else 1) or at the fixed placement of
// their record.
TEST_F(Em10Body, ExtraItemHooksPlaceTheirRecordsSecondItem) {
  // The fixed values come in pairs in the table: 353 has both its own position and its own angle,
  // while 352 and 355 replace only the angle and keep the block's position.
  const ZeVector3 turned(0, -1.5707964f, 0), still(0, 0, 0), at353(-2.37f, 0.02f, 0.14f);
  struct Case {
    u32 mId;
    u8 mAltGrip;
    const ZeVector3* mPos;    // null: the pose block's
    const ZeVector3* mAngle;  // null: the pose block's
  };
  // Id 350 runs with both grips, so block 1 and block 3 are each tried on the same record.
  const Case cases[] = {{350, 0, nullptr, nullptr}, {350, 1, nullptr, nullptr}, {352, 1, nullptr, &turned},
                        {353, 0, &at353, &still},   {355, 0, nullptr, &turned}, {364, 1, nullptr, nullptr}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mId);
    uEm10* e = make();
    e->mAltGrip = c.mAltGrip;
    // The key is 0x70000 with the id in its low bits, so 350 (0x15e) looks up 0x7015e.
    const uEm10::WeaponRecord* record = uEm10::findWeaponRecord(0x70000u | c.mId);
    ASSERT_NE(record, nullptr);
    ASSERT_NE(record->mpSetUp, nullptr);
    record->mpSetUp(e, nullptr, record);
    uPawn* item = e->mpSubWeapon.get();
    ASSERT_NE(item, nullptr);
    const uEm10::Grip& block = record->mGrip[c.mAltGrip == 1 ? 3 : 1];
    // The expected pose comes from placeWeapon() itself. The test is therefore about which
    // position and angle the hook chooses, not about the placement sums.
    const uEm10::Attach a = uEm10::placeWeapon(*record, c.mPos ? *c.mPos : block.pos(),
                                               c.mAngle ? *c.mAngle : block.angle(), 1, 0);
    EXPECT_EQ(item->mPos, a.mPos);
    record->mpSetUp(e, nullptr, record);
    EXPECT_EQ(e->mpSubWeapon.get(), item) << "nothing more while the slot holds a unit";
  }
}

}  // namespace
