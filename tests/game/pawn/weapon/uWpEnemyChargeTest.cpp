// The timed charge: its start, its fuse, a player's strike, the explosion on
// any machine once a trigger bit or the shared explosion request is set, and
// the blast frames after it; the charges any blow sets off; the floating
// charge and the fire bottles.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "core/unit/cArea.h"
#include "core/unit/sArea.h"
#include "game/enemy/uOmRider2.h"
#include "game/flow/stage/aStageBase.h"
#include "game/object/uOmBoatAir.h"
#include "game/pawn/hit/DmgInfo.h"
#include "game/pawn/weapon/uWp.h"
#include "sound/rSoundRequest.h"
#include "game/pawn/weapon/uWpEnemyHeld.h"
#include "tests/game/flow/script/resource/CommonEffectTestSupport.h"
#include "tests/game/pawn/weapon/WeaponTestRig.h"
#include "tests/game/view/effect/EffectListTestSupport.h"

// An empty area whose type the stage below names as its host. It has no work of its own, and it
// exists so that the floating charge's tests can have a current stage.
class tuWpFloatHost : public cArea {
  ZE_DTI_DECLARE(tuWpFloatHost)
public:
  // Returning true reports the load as finished on the first call, so the jump does not have to
  // wait.
  bool load() override { return true; }
  void start() override {}
  void update() override {}
  void end() override {}
};
ZE_DTI_DEFINE(tuWpFloatHost, cArea, 0, 0)

class tuWpFloatStage : public aStageBase {
  ZE_DTI_DECLARE(tuWpFloatStage)
public:
  bool load() override { return true; }
  void start() override {}
  void update() override {}
  void end() override {}
  // Ties the two types together: a jump to this stage names the empty area as its host.
  ZeDTI* getHostArea() override { return &tuWpFloatHost::DTI; }
};
ZE_DTI_DEFINE(tuWpFloatStage, aStageBase, 0, 0)

namespace {

class TimedCharge : public weapontest::WeaponRig {
protected:
  // Builds a live timed charge with a sound bank, a ground effect set and a hit table. The charge
  // is not started, so each test picks what sets it off: the start request, a blow or a trigger
  // bit.
  void SetUp() override {
    WeaponRig::SetUp();
    mBank = new rSoundRequest;
    mCharge.setState(cUnit::kStateActive);
    mCharge.mSoundResource.set(mBank);
    // The returned list is kept because it is how the tests later recognise the units that the
    // ground effect made.
    mGroundList = commoneffecttest::addEffectList(*mCommon, 2, 0);
    mCharge.mCommonEffectResource.set(mCommon);
    ASSERT_TRUE(mCharge.mHit.createTable(3, true));
    mpPlayer = hold(nullptr, weapontest::Holder::kMan);
    // List 84 is the timed charge's fuse effect and 128 the held charge's. Variants 0 to 3 of both
    // are registered, so a spawn makes a unit whichever of them is picked.
    for (const u32 list : {84u, 128u})
      for (u32 v = 0; v < 4; ++v) addList(wp_enemy::effectKeyOf(list, v));
  }
  // The listed effects of the weapon list, whatever the variant.
  static u32 listSpawns(u32 list) {
    // Each match adds 1, as plays gives a truth value, so the sum over the variants counts an
    // effect once when it plays one of them.
    u32 n = 0;
    for (const uNoxEffect* e : effecttest::listed())
      for (u32 v = 0; v < 4; ++v) n += effecttest::plays(e, wp_enemy::effectKeyOf(list, v));
    return n;
  }
  // The charge lets go of its resources before the fixture drops its own references, and the rig
  // goes last.
  void TearDown() override {
    mCharge.mSoundResource.release();
    mCharge.mCommonEffectResource.release();
    mCommon->release();
    mBank->release();
    WeaponRig::TearDown();
  }
  // Leaves a blow on the charge's record. No damage points are set, because these charges go by
  // who struck and by the attribute flags. The blow stays until the flag is cleared.
  void strike(cUnit* by, u32 flags) {
    DmgInfo* record = mCharge.mHit.getDmgInfo();
    record->Flag = true;
    record->mpAttacker = by;
    record->Attribute1 = flags;
  }
  void calm() { mCharge.mHit.getDmgInfo()->Flag = false; }
  // The step is the third byte of mRno: 0x00020000 gives 2.
  u8 state() const { return u8(mCharge.mRno >> 16); }
  // The newest of the charges' ground effects (their common set 2; the
  // surface word is its second generator mask).
  const uNoxEffect* common() const {
    const std::vector<uNoxEffect*> list = effecttest::playing(mGroundList);
    return list.empty() ? nullptr : list.back();
  }
  rCommonEffect* mCommon = new rCommonEffect;
  const rEffectList* mGroundList = nullptr;

  uWp54 mCharge;
  uPlayer* mpPlayer = nullptr;
  rSoundRequest* mBank = nullptr;
};

TEST_F(TimedCharge, TheFuseRunsSixAndAHalfSecondsThenItBlasts) {
  // Half-second frames are exact in floating point, so the timer can be compared for equality all
  // the way down to 0.
  setFrameSec(0.5f);
  mCharge.mbStartRequest = 1;
  mCharge.moveActive();
  EXPECT_EQ(mCharge.mbStarted, 1);
  EXPECT_EQ(mCharge.mbStartRequest, 0);
  EXPECT_EQ(mCharge.mbEffectOn, 1);
  // The frame that takes the start request also counts: 6.5 - 0.5 = 6.0.
  EXPECT_EQ(mCharge.mTimer, 6.0f);
  ASSERT_EQ(effecttest::listed().size(), 1u);
  EXPECT_EQ(listSpawns(84), 1u);
  const s32 fuse = mCharge.mEffect;
  // A second start request changes nothing.
  mCharge.mbStartRequest = 1;
  mCharge.moveActive();
  // A restart would have shown 6.0 again. mbStarted keeps the fuse running from where it was.
  EXPECT_EQ(mCharge.mTimer, 5.5f);
  // 11 frames of 0.5 s use up the remaining 5.5 s.
  for (s32 n = 0; n < 11; ++n) mCharge.moveActive();
  EXPECT_EQ(mCharge.mTimer, 0.0f);
  // Running out only leaves the trigger bit. The charge is still live at the end of this frame and
  // explodes in the next one, which finds the bit and adds the shared request, bit 0.
  EXPECT_EQ(mCharge.mRequestByte, 0x4) << "the fuse sets trigger bit 2 on its owner";
  EXPECT_EQ(state(), uWp54::kStateLive);
  mCharge.moveActive();
  EXPECT_EQ(state(), uWp54::kStateExploded);
  EXPECT_EQ(mCharge.mRequestByte & 1, 1);
  EXPECT_EQ(mCharge.mbStruck, 0);
  EXPECT_EQ(mCharge.mbEffectOn, 0);
  EXPECT_FALSE(listedHandle(fuse)) << "the fuse effect ends";
  ASSERT_NE(common(), nullptr);
  // The charge is still drawn one frame after the explosion. The frame after that enters the blast
  // step and hides it.
  mCharge.moveActive();
  EXPECT_TRUE(mCharge.isDraw());
  mCharge.moveActive();
  EXPECT_EQ(state(), uWp54::kStateBlast);
  EXPECT_FALSE(mCharge.isDraw());
  // With the two frames above, 2 + 27 = 29 frames have passed since the explosion and the charge
  // remains. The 30th asks for the erase.
  for (s32 n = 0; n < 27; ++n) mCharge.moveActive();
  EXPECT_EQ(mCharge.mbEraseRequest, 0);
  mCharge.moveActive();
  EXPECT_EQ(mCharge.mbEraseRequest, 1);
}

TEST_F(TimedCharge, OnlyAPlayersFreeBlowOrAShellSetsItOff) {
  const struct {
    const char* mpWhat;
    u32 mFlags;
    bool mbOff;
  } cases[] = {{"plain blow", 0, true},
               {"flag 0x800", 0x800, false},
               {"flag 0x1000000", 0x1000000, false},
               {"flag 0x2000000", 0x2000000, false},
               {"second byte bit 1", 0x200, false},
               {"other bits", 0x100, true}};
  // Each case gets its own charge, since mbExploded stays set once a blow has counted.
  for (const auto& c : cases) {
    uWp54 charge;
    charge.setState(cUnit::kStateActive);
    ASSERT_TRUE(charge.mHit.createTable(1, true));
    DmgInfo* record = charge.mHit.getDmgInfo();
    record->Flag = true;
    record->mpAttacker = mpPlayer;
    record->Attribute1 = c.mFlags;
    // The check is called directly, not through moveActive, so the test sees just the flags it
    // sets and no step change or effect.
    charge.onDamageCheck();
    EXPECT_EQ(charge.mbExploded, c.mbOff) << c.mpWhat;
    EXPECT_EQ(charge.mbStruck, c.mbOff) << c.mpWhat;
  }
  // Its own record, or an enemy's blow, does nothing.
  strike(&mCharge, 0);
  mCharge.onDamageCheck();
  strike(enemy(), 0);
  mCharge.onDamageCheck();
  EXPECT_EQ(mCharge.mbExploded, 0);
}

TEST_F(TimedCharge, AStruckChargeExplodesAtOnceMarkedStruck) {
  // The charge was never started, so a player's blow needs no running fuse: it explodes in the
  // very frame that finds the blow.
  strike(mpPlayer, 0);
  mCharge.moveActive();
  EXPECT_EQ(state(), uWp54::kStateExploded);
  EXPECT_EQ(mCharge.mbStruck, 1);
  ASSERT_NE(common(), nullptr);
  EXPECT_EQ(common()->mGeneratorMask[1], 0x10000000u);
  EXPECT_EQ(mSound->mLastSe.mRequest, 2) << "not landed on soft ground";
}

// Landed on a surface whose attribute word (the triangle's) has 0x80000, the
// blast has its own sound (in the air, the plain one: see above).
TEST_F(TimedCharge, ALandedChargeOnSoftGroundBlastsWithItsOwnSound) {
  // The soft-ground bit is added to the floor's usual attribute word, so the other bits stay as
  // the remaining tests have them.
  mWorld.setFilter(pawntest::TestWorld::kMeshFloor, pawntest::kTestAttr | 0x80000);
  mCharge.mContactWord = 0x1;
  strike(mpPlayer, 0);
  mCharge.moveActive();
  EXPECT_EQ(state(), uWp54::kStateExploded);
  EXPECT_EQ(mSound->mLastSe.mRequest, 22);
  // Puts the floor's plain attribute word back, so nothing after this sees soft ground.
  mWorld.setFilter(pawntest::TestWorld::kMeshFloor, pawntest::kTestAttr);
}

TEST_F(TimedCharge, ATriggerBitOrTheSharedRequestSetsItOffOnAnyMachine) {
  // Bit 0x1 is the shared request itself, 0x2 and 0x8 are trigger bits, and 0x4 is left to the
  // fuse test. Whichever starts it, bit 0 ends up set: 0x2 becomes 0x3.
  for (u8 bits : {u8(0x1), u8(0x2), u8(0x8)}) {
    uWp54 charge;
    charge.setState(cUnit::kStateActive);
    charge.mRequestByte = bits;
    charge.moveActive();
    EXPECT_EQ(u8(charge.mRno >> 16), uWp54::kStateExploded) << int(bits);
    EXPECT_EQ(charge.mRequestByte & 1, 1) << int(bits);
  }
  // Without a start the fuse never runs.
  setFrameSec(1.0f);
  // Ten seconds pass, well over the 6.5 of the fuse, so a charge without a start request would
  // have gone off here if its timer ran.
  for (s32 n = 0; n < 10; ++n) mCharge.moveActive();
  EXPECT_EQ(state(), uWp54::kStateLive);
  EXPECT_EQ(mCharge.mRequestByte, 0);
}

// Any blow sets a loose uWp6d or uWp6e off; the 6d's blast goes 30 frames
// later, the 6e's a second later. Held, blows do nothing.
TEST_F(TimedCharge, BlowChargesGoOffLooseAndEraseAfterTheirBlast) {
  setFrameSec(0.25f);
  uWp6d d;
  uWp6e e;
  for (uWeapon* c : {static_cast<uWeapon*>(&d), static_cast<uWeapon*>(&e)}) {
    c->setState(cUnit::kStateActive);
    ASSERT_TRUE(c->mHit.createTable(1, true));
    DmgInfo* record = c->mHit.getDmgInfo();
    record->Flag = true;
    // The attacker is an enemy, whose blow the timed charge ignores. These two accept it.
    record->mpAttacker = enemy();
  }
  uPawn* holder = enemy();
  d.setParent(holder, -1);
  d.moveActive();
  EXPECT_EQ(u8(d.mRno >> 16), uWp6d::kStateLive) << "held: blows do nothing";
  // The record was not cleared, so the same blow that did nothing in the holder's hand sets the
  // charge off as soon as it is loose.
  d.setParent(nullptr, -1);
  d.moveActive();
  e.moveActive();
  for (const uWeapon* c : {static_cast<const uWeapon*>(&d), static_cast<const uWeapon*>(&e)}) {
    EXPECT_EQ(u8(c->mRno >> 16), uWp6d::kStateExploded);
    EXPECT_FALSE(c->isDraw());
    EXPECT_EQ(c->mRequestByte, 0) << "no shared request";
  }
  // Three frames of 0.25 s make 0.75 s, so the 6e is still there. The fourth completes its second.
  for (s32 n = 0; n < 3; ++n) {
    d.moveActive();
    e.moveActive();
  }
  EXPECT_EQ(e.mbEraseRequest, 0);
  e.moveActive();
  EXPECT_EQ(e.mbEraseRequest, 1);
  // The 6d counts frames, not time: 3 above and 26 here make 29, and the next is the 30th.
  for (s32 n = 4; n < 30; ++n) d.moveActive();
  EXPECT_EQ(d.mbEraseRequest, 0);
  d.moveActive();
  EXPECT_EQ(d.mbEraseRequest, 1);
}

TEST_F(TimedCharge, ABlowChargesFuseRunsThreeAndAHalfSeconds) {
  setFrameSec(0.5f);
  uWp6d d;
  d.setState(cUnit::kStateActive);
  d.mCommonEffectResource.set(mCommon);
  d.mbStartRequest = 1;
  // Six frames of 0.5 s reach 3.0 of the 3.5 s. The seventh ends the fuse and explodes in the same
  // frame, where the timed charge needs one more.
  for (s32 n = 0; n < 6; ++n) d.moveActive();
  EXPECT_EQ(u8(d.mRno >> 16), uWp6d::kStateLive);
  d.moveActive();
  EXPECT_EQ(u8(d.mRno >> 16), uWp6d::kStateExploded);
  ASSERT_NE(common(), nullptr);
  EXPECT_EQ(common()->mGeneratorMask[1], 0u) << "the stage's floor under it";
  // High above the floor the probe finds nothing: the flag word is set.
  uWp6d high;
  high.setState(cUnit::kStateActive);
  high.mCommonEffectResource.set(mCommon);
  high.mPos = {0, 5000, 0};
  // The position and the world matrix are set to agree, as no parent or earlier frame has brought
  // them together.
  high.mWorldMat.m[3] = ZeVector4(0, 5000, 0, 1);
  high.mbStartRequest = 1;
  for (s32 n = 0; n < 7; ++n) high.moveActive();
  ASSERT_EQ(u8(high.mRno >> 16), uWp6d::kStateExploded);
  // The first charge's effect came from the same list, so this relies on common() returning the
  // newest one.
  EXPECT_EQ(common()->mGeneratorMask[1], 0x10000000u);
}

// The held charge: a strike counts only while its hold effect lives and
// only from a live player or a managed unit; a trigger bit sets it off on
// any machine; it blasts the next frame and goes a second later.
TEST_F(TimedCharge, TheHeldChargeBlastsTheFrameAfterItGoesOff) {
  setFrameSec(0.25f);
  uWp62 held;
  held.setState(cUnit::kStateActive);
  held.mCommonEffectResource.set(mCommon);
  held.mSoundResource.set(mBank);
  ASSERT_TRUE(held.mHit.createTable(2, true));
  DmgInfo* record = held.mHit.getDmgInfo();
  record->Flag = true;
  record->mpAttacker = mpPlayer;
  // The blow is on the record from the first frame, but it is ignored until the hold effect runs.
  held.moveActive();
  EXPECT_EQ(held.mbExploded, 0) << "no hold effect yet";
  // Counted before the start, so the check below measures what the two calls add: one effect, not
  // two.
  const u32 spawns = listSpawns(128);
  held.startHoldEffect();
  ASSERT_NE(held.mEffect, 0);
  const s32 effect = held.mEffect;
  held.startHoldEffect();
  ASSERT_EQ(listSpawns(128), spawns + 1) << "once";
  EXPECT_EQ(held.mEffect, effect);
  // Now the hold effect lives and the same blow is still waiting, so what refuses it is the
  // attacker, who is not among the players the system lists.
  held.moveActive();
  EXPECT_EQ(u8(held.mRno >> 16), uWp62::kStateLive) << "a player the player system does not list";
  held.mRequestByte |= 0x2;
  held.moveActive();
  EXPECT_EQ(u8(held.mRno >> 16), uWp62::kStateExploded);
  EXPECT_EQ(held.mRequestByte & 1, 1);
  // mbExploded stays 0 because a trigger bit set the charge off and no strike did.
  EXPECT_EQ(held.mbExploded, 0);
  EXPECT_EQ(mSound->mLastSe.mRequest, 40);
  ASSERT_NE(common(), nullptr);
  EXPECT_EQ(common()->mGeneratorMask[1], 0x10000000u);
  held.moveActive();
  EXPECT_EQ(u8(held.mRno >> 16), uWp62::kStateBlast);
  EXPECT_FALSE(held.isDraw());
  // The second runs from the blast step: three frames of 0.25 s leave the charge in place, and the
  // fourth reaches 1.0 s.
  for (s32 n = 0; n < 3; ++n) held.moveActive();
  EXPECT_EQ(held.mbEraseRequest, 0);
  held.moveActive();
  EXPECT_EQ(held.mbEraseRequest, 1);
  // The sound bank belongs to the fixture, so the local charge lets go of it before TearDown drops
  // the last reference.
  held.mSoundResource.release();
}

// ---- The floating charge and the fire bottles

class ThrownCharge : public weapontest::WeaponRig {
protected:
  // Brings up a real current stage on top of the weapon rig, because the sinking test needs a fall
  // plane to set its height on.
  void SetUp() override {
    WeaponRig::SetUp();
    mBank = new rSoundRequest;
    mArea = std::make_unique<sArea>();
    mArea->requestJump(&tuWpFloatStage::DTI);
    // The jump request is only carried out by move, so the current stage can be read after this
    // call and not before.
    mArea->move();
    mStage = aStageBase::getCurrent();
    ASSERT_NE(mStage, nullptr);
    mGroundList = commoneffecttest::addEffectList(*mCommon, 2, 0);
  }
  void TearDown() override {
    for (uWeapon* w : mBanked) w->mSoundResource.release(), w->mCommonEffectResource.release();
    mCommon->release();
    mBank->release();
    // The area system was made after the rig, so it goes before it.
    mArea.reset();
    WeaponRig::TearDown();
  }
  // Attack nodes 0-2 and damage node 3, a sound bank, active.
  void rig(uWeapon& w) {
    w.setState(cUnit::kStateActive);
    ASSERT_TRUE(w.mHit.setup(&w, 4, true));
    for (s32 type : {cHit::Node::kTypeAttack, cHit::Node::kTypeAttack, cHit::Node::kTypeAttack,
                     cHit::Node::kTypeDamage}) {
      // Nodes are numbered in the order they are added, and the tests look them up by that number,
      // so the three attack nodes must come before the damage node.
      cHit::Node* node = w.mHit.addNode(type, cNoxTree::kShapeCapsule);
      ASSERT_NE(node, nullptr);
      node->setUnit(&w);
      node->mpHit = &w.mHit;
      // All four nodes share the weapon's one damage record, the same one the tests write their
      // blows into.
      node->mpDmgInfo = w.mHit.getDmgInfo();
    }
    w.mSoundResource.set(mBank);
    w.mCommonEffectResource.set(mCommon);  // set 2: the weapon's own effects as it goes off
    mBanked.push_back(&w);
    w.buildActionTable(w.getActionTable(), w.getActionCount());
  }
  // Tells whether a node takes part in hit checks now. The tests use it to see which attack node a
  // weapon has switched on for its current phase.
  static bool entered(const uWeapon& w, u32 n) { return w.mHit.getNode(n)->mEntry; }
  static u8 state(const uWeapon& w) { return u8(w.mRno >> 16); }
  std::vector<uNoxEffect*> goneOff() const { return effecttest::playing(mGroundList); }
  rCommonEffect* mCommon = new rCommonEffect;
  const rEffectList* mGroundList = nullptr;
  // The variants of a list spawned at a point, in spawn order (the list
  // files of list 116's eight variants are written for them).
  std::vector<u32> spawnedVariants(u32 list) const {
    // The parent test sits in the loop condition, so an effect attached to a unit is passed over
    // without comparing any variant. The function variants below takes just those and leaves these
    // out.
    std::vector<u32> out;
    for (const uNoxEffect* e : effecttest::listed())
      for (u32 v = 0; v < kListVariants && !e->getParent(); ++v)
        if (effecttest::plays(e, wp_enemy::effectKeyOf(list, v))) out.push_back(v);
    return out;
  }
  static constexpr u32 kListVariants = 8;
  // The lambda runs while the fixture is being built, before SetUp and before a weapon can spawn
  // anything. List 116 belongs to the floating charge, 92 to the rider's bottle and 108 to the
  // fire bottle.
  std::unique_ptr<effecttest::KeyLists> mpLists = [] {
    auto lists = std::make_unique<effecttest::KeyLists>();
    for (u32 v = 0; v < kListVariants; ++v) lists->add(wp_enemy::effectKeyOf(116, v));
    for (const u32 list : {92u, 108u})
      for (u32 v = 0; v < kListVariants; ++v) lists->add(wp_enemy::effectKeyOf(list, v));
    return lists;
  }();
  // The variants of a list on the listed effects on a unit (those still running), oldest first.
  static std::vector<u32> variants(u32 list) {
    // An attached effect that has ended is no longer listed, so a result of one variant also shows
    // that the effect it replaced is gone.
    std::vector<u32> out;
    for (const uNoxEffect* e : effecttest::listed())
      for (u32 v = 0; v < kListVariants && e->getParent(); ++v)
        if (effecttest::plays(e, wp_enemy::effectKeyOf(list, v))) out.push_back(v);
    return out;
  }
  s32 lastSe() const { return mSound->mLastSe.mRequest; }

  rSoundRequest* mBank = nullptr;
  std::vector<uWeapon*> mBanked;
  std::unique_ptr<sArea> mArea;
  aStageBase* mStage = nullptr;
};

TEST_F(ThrownCharge, FloatingChargeIsQuietForTwoSecondsThenATouchSetsItOff) {
  uWp74 c;
  rig(c);
  c.aliveStart();
  EXPECT_EQ(c.mScale.x, 0.7f) << "placed";
  EXPECT_EQ(variants(116), std::vector<u32>{0});
  // A frame before arming: the charge stays placed, its timer keeps its start value, and it does
  // not push other units.
  c.moveActive();
  EXPECT_TRUE(c.mObjAdj.mbSleep) << "unarmed: no push-out";
  EXPECT_EQ(c.mTimer[0], uWp74::kTimerStart) << "unarmed: no fuse";

  c.useAtPoint({0, 0, 500}, ZeVector3(), 0.3f);
  EXPECT_EQ(c.mbArmed, 1);
  EXPECT_EQ(c.mbAttack, 1);
  EXPECT_EQ(variants(116), std::vector<u32>{1}) << "the armed effect in place of the placed one";
  uPlayer* player = hold(nullptr, weapontest::Holder::kMan);
  player->setMode(1);
  // The touch is in place from the first armed frame, so what delays the explosion is the quiet
  // time and not a late contact.
  c.mHit.mpVictim = player;
  setFrameSec(0.5f);
  // Three frames of 0.5 s reach 1.5 s, still inside the quiet time. The fourth completes 2 s, and
  // in that one frame the touch node is entered, the touch is taken and the charge explodes.
  for (s32 n = 0; n < 3; ++n) {
    c.moveActive();
    EXPECT_TRUE(c.mObjAdj.mbSleep) << n;
    EXPECT_FALSE(entered(c, 0)) << n;
    EXPECT_EQ(c.mRequestByte, 0) << "a touch in the first 2 s does nothing";
  }
  c.moveActive();  // 2 s armed
  EXPECT_FALSE(c.mObjAdj.mbSleep);
  EXPECT_TRUE(entered(c, 0));
  EXPECT_EQ(c.mHit.getNode(0)->getHitParamId(), 0x10020);
  // 0x9 is 0x8 for the touch together with 0x1 for the shared request.
  EXPECT_EQ(c.mRequestByte & 0x9, 0x9) << "touched: trigger bit 3 and the explosion request";
  EXPECT_EQ(c.mbTouched, 1);
  EXPECT_EQ(state(c), uWp74::kStateExploded);
  EXPECT_EQ(lastSe(), 3) << "touched on land";
  EXPECT_EQ(spawnedVariants(116), std::vector<u32>{2});
  c.moveActive();
  c.moveActive();
  EXPECT_EQ(state(c), uWp74::kStateBlast);
  EXPECT_FALSE(c.isDraw());
  // Node 2 is the blast's. Node 0, entered before, was the touch node on land.
  EXPECT_TRUE(entered(c, 2));
}

TEST_F(ThrownCharge, FloatingChargeTouchedOnlyByThoseThisMachineDrives) {
  uPlayer* remote = hold(nullptr, weapontest::Holder::kMan);
  // This player is in a live mode, so its network control is the one reason its touch is refused.
  // The other player is refused for its mode, 3.
  remote->mControlKind = uPlayer::kControlNetwork;
  remote->setMode(2);
  uOmBoatAir boat;
  boat.setMode(1);
  uPlayer* resting = hold(nullptr, weapontest::Holder::kMan);
  resting->setMode(3);
  for (cUnit* toucher :
       {static_cast<cUnit*>(remote), static_cast<cUnit*>(&boat), static_cast<cUnit*>(resting)}) {
    uWp74 c;
    rig(c);
    c.useAtPoint({0, 0, 500}, ZeVector3(), 0.3f);
    // The timer is moved past the quiet time by hand, so the first frame can already take a touch.
    // The boat, which does set the charge off, shows that the setup works.
    c.mTimer[0] = 5.0f;
    c.mHit.mpVictim = toucher;
    setFrameSec(0.1f);
    c.moveActive();
    EXPECT_EQ(c.mRequestByte & 0x8, toucher == &boat ? 0x8 : 0) << toucher->getDTI()->getName();
  }
}

TEST_F(ThrownCharge, SunkFloatingChargeFloatsUnderThePlaneAndStillFuses) {
  mStage->mbFallPlane = true;
  mStage->mFallPlaneHeight = 100.0f;
  uWp74 c;
  rig(c);
  c.useAtPoint({0, 0, 500}, ZeVector3(), 0.3f);
  // Height 50 is below the plane at 100, so the next frame finds the charge sunk.
  c.mPos = {30, 50, 40};
  setFrameSec(0.1f);
  c.moveActive();
  EXPECT_EQ(c.mbFloating, 1);
  EXPECT_EQ(c.mRequestByte & 0x2, 0x2);
  // On this weapon bit 0x2 records the sinking and does not explode it, unlike on the timed
  // charge, where the same bit sets it off.
  EXPECT_EQ(c.mRequestByte & 0x1, 0) << "sinking sets nothing off";
  EXPECT_EQ(spawnedVariants(116), std::vector<u32>{3});
  EXPECT_EQ(variants(116), std::vector<u32>{4}) << "the floating effect in place of the armed one";
  EXPECT_EQ(c.mFloatPoint.y, 100.0f);
  // The drop is measured from the plane and not from where the charge was: 100 - 40 = 60, although
  // it stood at 50.
  EXPECT_FLOAT_EQ(c.mPos.y, 60.0f) << "the first float frame sinks by 40";
  EXPECT_EQ(c.mActionNo, 5);
  f32 low = 1e9f, high = -1e9f;
  for (s32 n = 0; n < 200; ++n) {
    // The loop lasts 200 x 0.1 = 20 s, so the timer is put back each frame to keep the fuse from
    // ending it.
    c.mTimer[0] = 5.0f;
    c.moveActive();
    // The first 61 frames are left out, so the dip to 60 does not count. After that the charge has
    // to stay between 84 and 100.9.
    if (n > 60) {
      low = std::min(low, c.mPos.y);
      high = std::max(high, c.mPos.y);
    }
  }
  EXPECT_GE(low, 100.0f - 15.0f - 1.0f);
  EXPECT_LE(high, 100.0f + 0.9f);
  EXPECT_TRUE(entered(c, 1)) << "floating: the touch node is node 1";
  // 0.05 s is less than one frame of 0.1 s, so the next frame uses it up.
  c.mTimer[0] = 0.05f;
  c.moveActive();
  EXPECT_EQ(state(c), uWp74::kStateExploded) << "the fuse still runs";
  // Variant 3 came with the sinking and 5 comes with the explosion while afloat. On land the
  // explosion used variant 2.
  EXPECT_EQ(spawnedVariants(116), (std::vector<u32>{3, 5}));
  EXPECT_EQ(lastSe(), 2);
}

TEST_F(ThrownCharge, RiderBottleGoesOffByAPlayersBlowOrItsLanding) {
  uPlayer* player = hold(nullptr, weapontest::Holder::kMan);
  for (bool byBlow : {true, false}) {
    SCOPED_TRACE(byBlow);
    // Declared before the bottle, so it is destroyed after it and outlives its own child.
    uOmRider2 rider;
    rider.mLife = rider.mLifeMax = 10;
    uWp5c c;
    rig(c);
    c.mbStartRequest = 1;
    c.moveActive();
    // The exact count of two matters in the second pass: effects left over from the first bottle
    // would raise it.
    EXPECT_EQ(variants(92).size(), 2u) << "the last bottle's effects ended as it went";
    c.setParent(&rider, -1);
    c.moveActive();
    // Held and unstruck, the bottle survives a frame, so the explosion below comes from what the
    // branch adds.
    EXPECT_EQ(state(c), uWp5c::kStateLive);
    if (byBlow) {
      DmgInfo* record = c.mHit.getDmgInfo();
      record->Flag = true;
      record->mpAttacker = player;
    } else {
      c.setParent(nullptr, -1);
      // A landing needs both changes, the bottle out of the rider's hand and a hit flag on its
      // flight path.
      c.mParabola.mHitFlag = 0x1;
    }
    // Landing effects are counted before the frame, so the check below sees only what this
    // explosion adds: one for a landing, none for a blow.
    const size_t landings = spawnedVariants(92).size();
    c.moveActive();
    EXPECT_EQ(state(c), uWp5c::kStateExploded);
    EXPECT_EQ(c.mRequestByte, 0) << "it goes off where it is seen";
    EXPECT_FALSE(c.isDraw());
    EXPECT_EQ(lastSe(), 2);
    EXPECT_EQ(rider.mLife, byBlow ? 0 : 10) << "the rider goes with its bottle";
    EXPECT_EQ(rider.mReleaseCount, byBlow ? 1u : 0u);
    EXPECT_EQ(spawnedVariants(92).size(), landings + (byBlow ? 0u : 1u));
    if (byBlow) {
      ASSERT_FALSE(goneOff().empty());
      EXPECT_EQ(goneOff().back()->mGeneratorMask[1], 0x10000000u) << "set off by a strike";
    }
    setFrameSec(0.5f);
    // The hit node is entered in the first frame after the explosion, and two frames of 0.5 s make
    // the second after which the bottle goes.
    c.moveActive();
    EXPECT_TRUE(entered(c, 0));
    EXPECT_EQ(c.mHit.getNode(0)->getHitParamId(), 0x10013);
    EXPECT_EQ(c.mbEraseRequest, 0);
    c.moveActive();
    EXPECT_EQ(c.mbEraseRequest, 1);
  }
}

TEST_F(ThrownCharge, FireBottleGoesOffWhenItLandsOnItsOwner) {
  uPlayer* unlisted = hold(nullptr, weapontest::Holder::kMan);
  uWp6c c;
  rig(c);
  c.mbStartRequest = 1;
  c.moveActive();
  ASSERT_EQ(variants(108), (std::vector<u32>{0, 1}));
  EXPECT_EQ(effecttest::listed().back()->getMoveLine(), 20u) << "effect group 20";
  // The handles are copied while the effects run, so their end can be checked whatever the bottle
  // does with its own fields.
  const s32 flames[2] = {c.mEffect[0], c.mEffect[1]};
  DmgInfo* record = c.mHit.getDmgInfo();
  record->Flag = true;
  record->mpAttacker = unlisted;
  c.moveActive();
  EXPECT_EQ(state(c), uWp6c::kStateLive) << "a player the player system does not list";
  // The blow is taken away, so the explosion further down can come from the landing alone.
  record->Flag = false;
  c.setParent(unlisted, -1);
  c.mParabola.mHitFlag = 0x2;
  c.moveActive();
  EXPECT_EQ(state(c), uWp6c::kStateLive) << "a held bottle has not landed";
  // The hit flag is still set from the frame before. Letting go of the bottle is all it takes for
  // the same flag to count as a landing.
  c.setParent(nullptr, -1);
  c.moveActive();
  EXPECT_EQ(state(c), uWp6c::kStateExploded);
  // Unlike the rider's bottle, which leaves its request byte at 0, this one raises the shared
  // request.
  EXPECT_EQ(c.mRequestByte & 0x3, 0x3) << "landing: trigger bit 1 and the shared request";
  for (const s32 flame : flames) EXPECT_FALSE(listedHandle(flame)) << "both effects end";
  ASSERT_EQ(goneOff().size(), 1u);
  EXPECT_EQ(goneOff().back()->mGeneratorMask[1], 0u) << "a landing is no strike";
  EXPECT_FALSE(c.isDraw());
  setFrameSec(0.5f);
  c.moveActive();
  EXPECT_EQ(c.mHit.getNode(0)->getHitParamId(), 0x1002E);
  // Two frames of 0.5 s lead from the explosion to the blast step, and two more lead from there to
  // the erase.
  c.moveActive();
  EXPECT_EQ(state(c), uWp6c::kStateBlast);
  c.moveActive();
  EXPECT_EQ(c.mbEraseRequest, 0);
  c.moveActive();
  EXPECT_EQ(c.mbEraseRequest, 1);
}

}  // namespace
