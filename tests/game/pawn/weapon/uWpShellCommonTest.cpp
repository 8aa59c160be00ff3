// The pooled shot: its capsule node, the segment steps toward the aim point,
// pierce and contact, its rays, its return to the pool; and the player-side
// shot of a firearm that launches it.
#include <gtest/gtest.h>

#include <cmath>

#include "game/flow/param/sParameterRecords.h"
#include "game/pawn/hit/cHitParam.h"
#include "game/pawn/item/cItemManager.h"
#include "sound/rSoundRequest.h"
#include "tests/game/pawn/hit/HitTestSupport.h"
#include "tests/game/pawn/weapon/ShellTestRig.h"

namespace {

using namespace shelltest;

// Flies one shot by hand, without the pool. The tests step it with moveActive and write the hit
// results into its contact themselves, where a hit frame would have done so.
class CommonShell : public ShellRig {
protected:
  void SetUp() override {
    ShellRig::SetUp();
    mShot = std::make_unique<uWpShellCommon>();
    mShot->setState(cUnit::kStateActive);
    mShot->init();
  }
  // The shot goes before the rig takes down the managers it was made under.
  void TearDown() override {
    mShot.reset();
    ShellRig::TearDown();
  }
  uWpShellCommon& shot() { return *mShot; }
  cHit::Node* node() { return mShot->mHit.getNode(0); }
  cAtkParam* contact() { return node()->getAtkParam(); }
  // Setting mInUse does what the pool does when it hands a shot out; without it moveActive stays
  // in the start stage. The step is the distance flown in one frame.
  void fly(const ZeVector3& from, const ZeVector3& to, f32 step) {
    mShot->mInUse = 1;
    mShot->launch(from, to, step, nullptr);
  }
  std::unique_ptr<uWpShellCommon> mShot;
};

// The node hangs on no joint, so its two offsets are the ends of the flown segment themselves. The
// masks seen here are those of init; a firearm's shot overwrites them with its holder's.
TEST_F(CommonShell, KindWordAndItsOneCapsuleNode) {
  EXPECT_EQ(uWpShellCommon::DTI.getId(), 0x07012B00u);
  ASSERT_NE(node(), nullptr);
  EXPECT_EQ(node()->mShape, u32(cNoxTree::kShapeCapsule));
  EXPECT_TRUE(node()->isAttack());
  EXPECT_EQ(node()->getJnt0(), cNoxTree::Node::kJointNone);
  EXPECT_EQ(node()->getJnt1(), cNoxTree::Node::kJointNone);
  EXPECT_EQ(node()->getOffset(1).z, 1.0f);
  EXPECT_EQ(node()->getRadius(), 1.0f);
  EXPECT_EQ(node()->mAttackMask, 0xFFFF09F0u);
  EXPECT_EQ(node()->mDamageMask, 15u);
  EXPECT_EQ(node()->getUnit(), &shot());
  EXPECT_EQ(node()->mContactByte, 0);
}

TEST_F(CommonShell, ATargetPastOneStepTakesTwoFramesAndTheShotReturnsTwentyFramesLater) {
  // With 1000 to go and a step of 800, the first frame flies 0 to 800 and the second finds the
  // last 200 within reach. A segment's ray is cast one frame late, after its hit test had a chance
  // to report, so the first frame casts none.
  fly(ZeVector3(0, 100, 0), ZeVector3(1000, 100, 0), 800.0f);
  shot().moveActive();
  EXPECT_EQ(shot().getStep(), uWpShellCommon::kStageFly);
  EXPECT_EQ(shot().mPos.x, 800.0f);
  EXPECT_EQ(node()->getOffset(0).x, 0.0f);
  EXPECT_EQ(node()->getOffset(1).x, 800.0f);
  EXPECT_EQ(node()->mContactByte, 1);
  EXPECT_TRUE(node()->mEntry) << "the segment takes part in the frame's hit test";
  EXPECT_EQ(rays(), 0u);
  node()->mEntry = false;  // the weapon's last pass
  shot().moveActive();
  EXPECT_TRUE(node()->mEntry) << "each new segment again";
  EXPECT_EQ(shot().getStep(), uWpShellCommon::kStageContact);
  EXPECT_EQ(shot().mPos.x, 800.0f) << "the position stays once the target is in reach";
  EXPECT_EQ(node()->getOffset(1).x, 1000.0f);
  ASSERT_EQ(rays(), 1u);
  EXPECT_NEAR(metres(ray(0)->mFrom).x, 0.0f, 1e-3f) << "the previous segment first";
  EXPECT_NEAR(metres(ray(0)->mTo).x, 800.0f, 1e-3f);
  EXPECT_EQ(ray(0)->mPierce, 1);
  EXPECT_EQ(ray(0)->mpOwner, &shot()) << "no owner weapon: the shot itself";
  shot().moveActive();  // the contact stage, straight into the end count
  EXPECT_EQ(shot().getStep(), uWpShellCommon::kStageEnd);
  EXPECT_TRUE(shot().mHit.mbResolved);
  ASSERT_EQ(rays(), 2u);
  EXPECT_NEAR(metres(ray(1)->mTo).x, 1015.0f, 1e-2f) << "pushed 15 on";
  // The end count already stands at 1 after the frame that entered the stage. Eighteen more frames
  // bring it to 19 with the shot still in use, and the next makes 20 and returns it.
  for (int frame = 0; frame < 18; ++frame) shot().moveActive();
  EXPECT_EQ(shot().mInUse, 1);
  shot().moveActive();
  EXPECT_EQ(shot().mInUse, 0) << "twenty frames after the end";
  EXPECT_EQ(shot().getStep(), uWpShellCommon::kStageStart);
  EXPECT_FALSE(shot().isDraw());
  // Used again: its end count starts over.
  fly(ZeVector3(0, 100, 0), ZeVector3(100, 100, 0), 800.0f);
  shot().moveActive();
  shot().moveActive();
  EXPECT_EQ(shot().getStep(), uWpShellCommon::kStageEnd);
  // The target at 100 is reached in the first frame, and the second enters the end stage. A count
  // of 1 there shows that nothing was left over from the first use.
  EXPECT_EQ(shot().mTimer[1], 1.0f);
}

TEST_F(CommonShell, ATargetWithinOneStepGoesStraightToContact) {
  // The distance of 500 is less than the step of 800, so the first frame sets the whole segment
  // and goes to contact without moving the position.
  fly(ZeVector3(0, 100, 0), ZeVector3(0, 100, 500), 800.0f);
  shot().moveActive();
  EXPECT_EQ(shot().getStep(), uWpShellCommon::kStageContact);
  EXPECT_EQ(shot().mPos.z, 0.0f);
  EXPECT_EQ(node()->getOffset(1).z, 500.0f);
}

TEST_F(CommonShell, AShotWaitsWithoutItsNodeOrUntilHandedOut) {
  fly(ZeVector3(0, 100, 0), ZeVector3(1000, 100, 0), 800.0f);
  // The two conditions are tried one after the other: first a shot with its node but not handed
  // out, then one handed out whose node is gone. Neither may leave the start stage.
  shot().mInUse = 0;
  shot().moveActive();
  EXPECT_EQ(shot().getStep(), uWpShellCommon::kStageStart);
  shot().mInUse = 1;
  shot().mHit.clear();
  shot().moveActive();
  EXPECT_EQ(shot().getStep(), uWpShellCommon::kStageStart);
  EXPECT_EQ(shot().mPos.x, 0.0f);
}

TEST_F(CommonShell, PierceGoesOnThroughAStruckUnitAndAStageHitAlwaysEnds) {
  uPawn* target = enemy();
  const struct {
    const char* mName;
    bool mbPierce;
    u8 mCount;
    bool mbUnit, mbStage;
    bool mbFliesOn;
    f32 mEnd;  // where the ending ray reaches, before its 15 on
  } cases[] = {{"no pierce", false, 3, true, false, false, 400},
               {"pierce", true, 3, true, false, true, 0},
               {"pierce spent", true, 0, true, false, false, 400},
               {"stage hit behind the unit", true, 3, true, true, false, 400},
               {"stage hit", true, 3, false, true, false, 300}};
  for (const auto& c : cases) {
    fly(ZeVector3(0, 100, 0), ZeVector3(3000, 100, 0), 800.0f);
    shot().moveActive();  // first segment
    // From here the contact is written as the hit test of the first segment would have left it.
    // The next moveActive reads it before it flies the following segment.
    node()->mFlagByte = c.mbPierce ? cHit::Node::kFlagPierce : 0;
    node()->mPierceCount = c.mCount;
    contact()->mHitNum = c.mbUnit ? 1 : 0;
    contact()->mHitUnit[0].mpUnit = c.mbUnit ? target : nullptr;
    contact()->mHitUnit[0].mPos = ZeVector3(400, 100, 0);
    contact()->mStageHit = c.mbStage ? 1 : 0;
    contact()->mStagePos = ZeVector3(300, 100, 0);
    const u32 before = rays();
    shot().moveActive();
    EXPECT_EQ(shot().getStep(), c.mbFliesOn ? uWpShellCommon::kStageFly : uWpShellCommon::kStageContact) << c.mName;
    ASSERT_EQ(rays(), before + 1) << c.mName;
    if (c.mbFliesOn) {
      // The piercing shot goes from 800 to 1600 and its count drops from 3 to 2, one for the
      // struck unit.
      EXPECT_EQ(shot().mPos.x, 1600.0f) << c.mName << ": the same step on";
      EXPECT_EQ(node()->mPierceCount, c.mCount - 1) << c.mName;
    } else {
      // The ray to the contact (or the stage point) pushed 15 on.
      EXPECT_NEAR(metres(ray(before)->mTo).x, c.mEnd + 15.0f, 1e-2f) << c.mName;
      EXPECT_TRUE(shot().mHit.mbResolved) << c.mName;
    }
    // Both resets are needed between the cases: the shot goes back to its start stage, and no hit
    // of this case is left for the next.
    shot().returnToPool();
    contact()->reset();
  }
}

// Back in the pool a shot forgets the victim and the node of its last contact.
TEST_F(CommonShell, ThePoolForgetsTheLastContactsVictimAndNode) {
  shot().mHit.mpVictim = enemy();
  shot().mHit.mpHitNode = node();
  shot().returnToPool();
  EXPECT_EQ(shot().mHit.getVictim(), nullptr);
  EXPECT_EQ(shot().mHit.getHittingNode(), nullptr);
}

TEST_F(CommonShell, AStruckPlayerHearsSoundOneAtTheContact) {
  rSoundRequest* bank = new rSoundRequest;
  shot().mSoundResource.set(bank);
  uWeapon* weapon = make(0x103);
  uPlayer* player = hold(weapon, Holder::kMan);
  fly(ZeVector3(0, 100, 0), ZeVector3(3000, 100, 0), 800.0f);
  shot().moveActive();
  contact()->mHitNum = 1;
  contact()->mHitUnit[0].mpUnit = player;
  contact()->mHitUnit[0].mPos = ZeVector3(410, 100, 0);
  // True only when the struck unit is a player, and the sound is placed at the contact point, not
  // at the shot. The same contact with an enemy gives false.
  EXPECT_TRUE(shot().playerHitSe());
  EXPECT_EQ(mSound->mLastSe.mRequest, 1);
  EXPECT_EQ(mSound->mLastSe.mPos[0], 410.0f);
  contact()->mHitUnit[0].mpUnit = enemy();
  EXPECT_FALSE(shot().playerHitSe());
  // The shot lets go of the bank before the test drops its own reference.
  shot().mSoundResource.set(nullptr);
  bank->release();
}

TEST_F(CommonShell, AnUntargetedShotOnlyMoves) {
  shot().mInUse = 1;
  shot().mPos = ZeVector3(0, 100, 0);
  // Put straight into flight without a launch, so there is no target to reach. One frame takes x
  // by 65 and adds a thirtieth of the carrier's velocity, 30 to 1 in z; no ray is cast and the
  // stage does not change.
  shot().setStep(uWpShellCommon::kStageFly);
  shot().mCarrierVel = ZeVector3(0, 0, 30);
  shot().moveActive();
  EXPECT_NEAR(shot().mPos.x, -65.0f, 1e-4f);
  EXPECT_NEAR(shot().mPos.z, 1.0f, 1e-4f);
  EXPECT_EQ(shot().getStep(), uWpShellCommon::kStageFly);
  EXPECT_EQ(rays(), 0u);
}

// ---- The player-side shot

class PlayerShot : public ShellRig {
protected:
  void SetUp() override {
    ShellRig::SetUp();
    mPool = std::make_unique<sShell>();
    mPool->createShells();
    // Eight shells are given their nodes here, since fire writes the shot's masks, serial and
    // damage into node 0. No test below takes more than that.
    for (s32 i = 0; i < 8; ++i) mPool->getShell(i)->init();
    ASSERT_TRUE(mRow.isOpen());
    mEntry.Id = 0x103;
    mEntry.mLevel[cItem::kLvPower] = 2;
    mEntry.mLevel[cItem::kLvThrough] = 3;
    mEntry.mLevel[cItem::kLvCritical] = 1;
  }
  void TearDown() override {
    // The shells are killed while the pool and the rig's managers still exist.
    mPool->killAllShells();
    mPool.reset();
    ShellRig::TearDown();
  }
  std::unique_ptr<sShell> mPool;
  WeaponRowPatch mRow;
  cItem mEntry;
};

TEST_F(PlayerShot, TheShotFliesTenPastTheTargetWithTheRangeOfItsGroup) {
  const struct {
    u32 mGroup;
    f32 mRange;
  } cases[] = {{4, 2500}, {16, 2500}, {128, 2500}, {0x20, 800}, {1, 800}};
  uWeapon* weapon = make(0x103);
  uPlayer* player = hold(weapon, Holder::kMan);
  player->mHitSetGroup[0] = 0x1234;
  player->mHitSetGroup[1] = 0x5678;
  u32 serial = ~0u;
  for (const auto& c : cases) {
    mRow->mWepGroup = c.mGroup;
    weapon->mPendingHit = 7;
    weapon->Add = 0;
    // Read before the shot, because fire takes the shell at this index.
    const s32 slot = mPool->getNextIndex();
    weapon->fire(&mEntry, ZeVector3(0, 100, 0), ZeVector3(0, 100, 300));
    uWpShellCommon* shell = mPool->getShell(slot);
    EXPECT_EQ(shell->mStepLength, c.mRange) << c.mGroup;
    EXPECT_EQ(shell->mTargetPos.z, 310.0f) << c.mGroup;
    EXPECT_EQ(shell->mInUse, 1);
    EXPECT_EQ(shell->getParentWork(), weapon);
    EXPECT_EQ(shell->mShotKindWord, weapon->getKindId());
    cHit::Node* node = shell->mHit.getNode(0);
    ASSERT_NE(node, nullptr);
    EXPECT_NE(node->mAttackSerial, serial) << "a new serial each shot";
    serial = node->mAttackSerial;
    EXPECT_EQ(node->mAttackMask, 0x1234u);
    EXPECT_EQ(node->mDamageMask, 0x5678u);
    EXPECT_EQ(node->getSource(), weapon);
    EXPECT_EQ(node->getHitParamId(), s32(mRow->mHitParamNo));
    EXPECT_EQ(node->getAtkParam()->mHitParam.AtckPoint, s32(uWeapon::getLevelPower(0x103, 2)));
    const s32 through = s32(uWeapon::getLevelThrough(0x103, 3));
    EXPECT_EQ(node->mPierceCount, u8(through));
    // A through value of 1 means one target and no piercing; the flag comes only from 2 on, while
    // the count is stored either way.
    EXPECT_EQ((node->mFlagByte & cHit::Node::kFlagPierce) != 0, through > 1);
    // The pending hit is handed over, not copied: the shell gets the 7 and the weapon is left with
    // 0, so the next shot cannot count it again.
    EXPECT_EQ(shell->mPendingHit, 7u);
    EXPECT_EQ(weapon->mPendingHit, 0u);
    EXPECT_EQ(weapon->Add, 1) << "the shot's effects ran";
  }
}

// The handgun's round (its own row: no range bands) takes the same damage to
// a target near or far: a player once saw rounds at some 1,100 units do
// nothing. Each round flies the whole way in one frame of its step length
// and the stage's hit frame resolves it on the target's damage sphere.
// The stage's collision system is made before the shells and outlives them.
class PlayerShotOnAStage : public PlayerShot {
protected:
  // As a member it is constructed before SetUp makes the shells and destroyed after TearDown has
  // killed them.
  hittest::HitStage mStage;
};

TEST_F(PlayerShotOnAStage, AHandgunRoundHurtsAsMuchFarAsNear) {
  constexpr u32 kHandgun = 0x102;
  uWeapon* weapon = make(0x103);
  uPlayer* player = hold(weapon, Holder::kMan);
  player->mHitSetGroup[0] = 1;
  cItem round;
  // The entry says 0x102 though the weapon is a 0x103: the damage follows the entry handed to
  // fire.
  round.Id = kHandgun;
  const s32 power = s32(uWeapon::getLevelPower(kHandgun, 0));
  ASSERT_GT(power, 0);
  // Along z at x = -500, clear of the stage's wall, 100 above its floor,
  // toward the laser's far end 5,000 on: each frame's step spans its whole
  // length, the farthest target past the floor's edge.
  const ZeVector3 muzzle(-500, 100, 0);
  for (const f32 distance : {300.0f, 700.0f, 1100.0f, 2400.0f}) {
    SCOPED_TRACE(distance);
    EXPECT_EQ(uWeapon::getDecayScale(uItem::kindWordOf(kHandgun), distance), 1.0f);
    hittest::TestPawn victim;
    // The victim's origin lies 100 below the muzzle and its damage sphere 100 above that origin,
    // so the sphere is centred on the line of fire at every distance.
    victim.place(muzzle + ZeVector3(0, -100, distance));
    victim.buildHit(1);
    victim.addDamage({0, 100, 0}, 20);
    const s32 slot = mPool->getNextIndex();
    weapon->fire(&round, muzzle, muzzle + ZeVector3(0, 0, 5000));
    uWpShellCommon* shell = mPool->getShell(slot);
    ASSERT_EQ(shell->mStepLength, 2500.0f);
    const DmgInfo& record = *victim.mHit.getDmgInfo();
    s32 hurt = 0;
    // Stops at the first recorded hit, so the damage is taken once. With a step of 2500 even the
    // target at 2400 lies within the first segment; the other frames are only a margin.
    for (s32 frame = 0; frame < 3 && !record.Flag; ++frame) {
      shell->moveActive();
      std::vector<uPawn*> sets = {shell, &victim};
      mStage.frame(sets);
      if (record.Flag) hurt = record.DmgPoint;
    }
    EXPECT_EQ(hurt, power);
  }
}

// Three refusals in turn: a good entry with an enemy as holder, then a player with an entry that
// is no weapon, then a player with none. The pool index must not move and Add stays 0, so the
// shot's effects are held back too, unlike the charge gun, which fires on a null entry.
TEST_F(PlayerShot, NoShotWithoutAWeaponEntryOrAPlayerHolder) {
  uWeapon* weapon = make(0x103);
  const s32 slot = mPool->getNextIndex();
  weapon->setParentWork(enemy());
  weapon->fire(&mEntry, ZeVector3(0, 100, 0), ZeVector3(0, 100, 300));
  hold(weapon, Holder::kMan);
  cItem herb;
  herb.Id = 0x201;
  weapon->fire(&herb, ZeVector3(0, 100, 0), ZeVector3(0, 100, 300));
  weapon->fire(nullptr, ZeVector3(0, 100, 0), ZeVector3(0, 100, 300));
  EXPECT_EQ(mPool->getNextIndex(), slot);
  EXPECT_EQ(mPool->getShell(slot)->mInUse, 0);
  EXPECT_EQ(weapon->Add, 0);
}

}  // namespace
