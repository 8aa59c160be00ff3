// The common enemy intel's damage and death reactions: the choice of the
// damage and the death action from the hit's bits, part, kind, parasite and
// seed, the ledge falls, the end of a damage action, the dying routine, and
// the kills by falling out of the world.
#include <gtest/gtest.h>

#include <memory>

#include "core/math/ZeRandom.h"
#include "core/unit/sArea.h"
#include "game/enemy/humanoid/uEmVariant.h"
#include "game/enemy/intel/uEmIntel10.h"
#include "game/flow/stage/aS201.h"
#include "game/pawn/hit/DmgInfo.h"
#include "game/pawn/weapon/uWp.h"
#include "tests/game/enemy/intel/Intel10TestSupport.h"

namespace em10test {

namespace {
// Builds a one-bit mask, so dbit(12) is 0x1000; n must stay below 32. The same helper fills both
// the damage word and the action-flag word, where one index has unrelated meanings: bit 2 is the
// flash hit in mR and the down state in mF.
constexpr u32 dbit(u32 n) { return 1u << n; }
// Node n of the test hit set is part n.
constexpr s32 kDmgTestParts[12] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11};

// One row of hit state, filled by position, so the field order must match each initializer below.
// The table loops compare mExpected; the cases written inline pass 0 there as filler and state the
// expected action in the check itself.
struct DmgCase {
  const char* mName;
  u32 mR;  // damage bits
  u32 mF;  // action flags
  s32 mPart;
  s32 mKind;      // weapon kind
  u32 mSeed;
  bool mLefty;
  s32 mExpected;
};
}  // namespace

// Fixture for the choice tests. The helpers write the owner's fields directly and then ask the
// intel for an action number, so no real attack or collision has to be staged to reach a given
// branch.
class Intel10Damage : public Intel10Test {
protected:
  // The base SetUp must run first, since prepare() dereferences the enemy and the intel at once.
  void SetUp() override {
    Intel10Test::SetUp();
    prepare(mEnemy, mIntel);
  }
  // Static and parameterised so that enemies made inside a test get the same start as the
  // fixture's own: a hit set with twelve parts, life 100 of 100 and combat think. Tests about idle
  // think or other life values must set those after this call.
  static void prepare(uEm10* e, uEmIntel10* intel) {
    e->mHit.setup(e, 1, true);
    e->mHit.setPartTable(kDmgTestParts, 12);
    e->mLife = 100;
    e->mLifeMax = 100;
    intel->mThinkMode = uEmIntel10::kThinkCombat;
  }
  // The hit's state on the owner: bits, part (node), kind, seed, hand.
  static void hit(uEm10* e, const DmgCase& c) {
    // ASSERT_NE leaves only this function, not the calling test, and needs a void return type. It
    // keeps the writes below from going through a null pointer, but the caller still goes on to
    // ask for an action.
    DmgInfo* latest = e->mHit.getDmgInfo();
    ASSERT_NE(latest, nullptr);
    // The part is not set directly: the node number is looked up in the part table given in
    // prepare(). With mPart 7, node 7 resolves to part 7. Values must stay in 0 to 11, the size of
    // that table.
    latest->NodeNo = u8(c.mPart);
    e->mDmgReq = c.mR;
    // The whole flag word is replaced, so flags left by an earlier choice are gone before the next
    // one. Life, mbDmgBlow, the ladder state, mThinkAttr and the parasite are not touched here and
    // carry over from case to case until a test resets them.
    e->mActFlag = c.mF;
    e->mWepType = c.mKind;
    e->mUnitSeed = c.mSeed;
    e->mbLefty = c.mLefty;
    e->mActReqFlags = 0;
    e->mIsHit = 1;
  }
  // Checks the returned number against mReaction as well, so every case also covers the stored
  // copy, including -1 when no action is chosen.
  s32 damage(uEm10* e, uEmIntel10* intel, const DmgCase& c) {
    hit(e, c);
    const s32 n = intel->getDamageActionNo();
    EXPECT_EQ(intel->mReaction, n) << c.mName;
    return n;
  }
  // Life is zeroed after the hit is set up because this choice is tested for a dead owner. It
  // stays 0 afterwards, so a test that goes on to damage choices with the same enemy has to
  // restore it first.
  s32 death(uEm10* e, uEmIntel10* intel, const DmgCase& c) {
    hit(e, c);
    e->mLife = 0;
    const s32 n = intel->getDeathActionNo();
    EXPECT_EQ(intel->mReaction, n) << c.mName;
    return n;
  }
  // Used by tests that read mActionNo after the intel has requested an action, where the choice
  // tests only read a return value. It is created through sEnemy, activated and placed before the
  // manager's update runs.
  DmgRequestEm10* makeRequestEnemy() {
    auto* e = static_cast<DmgRequestEm10*>(sEnemy::get()->create(&DmgRequestEm10::DTI, sEnemy::kMoveLine, true, 1));
    e->setState(cUnit::kStateActive);
    place(e, {0, 0, 0});
    sEnemy::get()->update();
    return e;
  }
  // A second enemy standing in as a parasite of the type.
  void giveSkarn(u32 type) {
    mEnemy->mpSkarnUnit = makeEnemy({0, 0, -3000});
    mEnemy->mSkarnType = type;
  }
  // A wall across the line `z` (x in -100 … 100) of the surface attribute,
  // both faces.
  void wallAtZ(f32 z, u32 attr) {
    // The two quads share their corners in opposite order, which turns their normals opposite
    // ways, so a probe meets a front face from either side.
    mWorld.addQuad({-100, 0, z}, {-100, 100, z}, {100, 100, z}, {100, 0, z}, 0, inteltest::kStageAttr | attr);
    mWorld.addQuad({100, 0, z}, {100, 100, z}, {-100, 100, z}, {-100, 0, z}, 0, inteltest::kStageAttr | attr);
  }
};

// Runs the plain enemy through the damage choice one row at a time. An expected -1 means that the
// hit starts no damage action. Many rows differ from a neighbour by a single field, so a failure
// points at the one condition that moved.
TEST_F(Intel10Damage, DamageChoicesByBitsPartKindAndSeed) {
  // Bit 12 is the ordinary damage bit in these rows. Alone on a standing enemy it lets the part
  // decide: head 109, arm 110, leg 112, body 108.
  const u32 dmg = dbit(12);
  // Left-handers have parts 3 and 4 exchanged before the arm choice: kind 2 with seed 4 on part 3
  // gives 111 when lefty, the same as part 4 for a right-hander, and seed 5 gives 110 in both.
  // Parts 7 and 8 give 112 whatever the hand. Rows that set several bits fix the precedence: bit
  // 16 alone gives 136, but with bits 15 and 12 added the body result 108 wins.
  const DmgCase cases[] = {
      {"head", dmg, 0, 2, 0, 0, false, 109},
      {"arm", dmg, 0, 3, 0, 0, false, 110},
      {"weapon arm, kind 1 always", dmg, 0, 4, 1, 3, false, 111},
      {"weapon arm, kind 2 seed 4", dmg, 0, 4, 2, 4, false, 111},
      {"weapon arm, kind 2 seed 5", dmg, 0, 4, 2, 5, false, 110},
      {"lefty part 3 is part 4: seed 4", dmg, 0, 3, 2, 4, true, 111},
      {"lefty part 3 is part 4: seed 5", dmg, 0, 3, 2, 5, true, 110},
      {"lefty part 4 is part 3", dmg, 0, 4, 1, 0, true, 110},
      {"leg", dmg, 0, 7, 0, 0, false, 112},
      {"lefty leg stays a leg", dmg, 0, 8, 0, 0, true, 112},
      {"body", dmg, 0, 0, 0, 0, false, 108},
      {"hurt while idle", dmg | dbit(11), 0, 2, 0, 0, false, -1},
      {"action flag 1", dmg, dbit(1), 2, 0, 0, false, -1},
      {"no reaction bit", dmg | dbit(19), 0, 2, 0, 0, false, -1},
      {"airborne", dmg, dbit(8), 2, 0, 0, false, -1},
      {"lying on the face, bit 18", dmg | dbit(18), 0, 2, 0, 0, false, 109},
      {"down: heavy blow", dbit(0), dbit(2), 0, 0, 0, false, 128},
      {"down: no blow", dmg, dbit(2), 0, 0, 0, false, -1},
      {"heavy blow", dbit(0), 0, 0, 0, 0, false, 128},
      {"lying face up", dmg, dbit(3), 0, 0, 0, false, 130},
      {"lying face down", dmg, dbit(3) | dbit(5), 0, 0, 0, false, 131},
      {"lying, ice", dbit(17), dbit(3), 0, 0, 0, false, 135},
      {"rolling, bit 11", dmg, dbit(11), 0, 0, 0, false, 115},
      {"rolling, light hit", dbit(3), dbit(11), 0, 0, 0, false, -1},
      {"fire", dbit(1), 0, 0, 0, 0, false, 134},
      {"flash", dbit(2), 0, 0, 0, 0, false, 137},
      {"sulfate", dbit(16), 0, 0, 0, 0, false, 136},
      {"ice", dbit(17), 0, 0, 0, 0, false, 135},
      {"light hit", dbit(3), 0, 0, 0, 0, false, 124},
      {"light hit while acting", dbit(3), dbit(0), 0, 0, 0, false, -1},
      {"bit 15 covers sulfate", dbit(15) | dbit(16) | dmg, 0, 0, 0, 0, false, 108},
      {"knee", dmg, dbit(9), 2, 0, 0, false, 113},
      {"bit 18 stance", dmg, dbit(18), 2, 0, 0, false, 114},
      {"bit 22", dbit(12), dbit(22), 2, 0, 0, false, -1},
      {"shield kind 8, heavy blow", dbit(0), 0, 2, 8, 0, false, 124},
      {"shield kind 13, heavy blow", dbit(0), 0, 2, 13, 0, false, 129},
      {"shield, light hit", dbit(3) | dbit(0), 0, 2, 8, 0, false, -1},
      {"shield, ice", dbit(17), 0, 2, 13, 0, false, 135},
      {"shield, leg", dmg, 0, 9, 8, 0, false, 112},
      {"sitter", dbit(1), 0, 2, 16, 0, false, 108},
      {"kind 17 head", dmg, 0, 2, 17, 0, false, 109},
      {"kind 17 arm", dmg, 0, 3, 17, 0, false, 112},
      {"kind 17 bit 18", dmg, dbit(18), 3, 17, 0, false, -1},
      {"parasite emerges", dbit(7), 0, 2, 0, 0, false, 132},
      {"parasite emerges, other form", dbit(8), 0, 2, 0, 0, false, 133},
  };
  for (const DmgCase& c : cases) {
    // Action 128 has to raise this flag itself. Without the reset, a flag raised by an earlier 128
    // row would satisfy the check for a later one.
    mIntel->mbSubFlag0 = false;
    EXPECT_EQ(damage(mEnemy, mIntel, c), c.mExpected) << c.mName;
    if (c.mExpected == 128) {
      EXPECT_TRUE(mIntel->mbSubFlag0) << c.mName;
    }
  }
  // No hit pending, no life: nothing.
  hit(mEnemy, cases[0]);
  // The first row yields 109 with a pending hit and some life, so each -1 below can come only from
  // the one field that was changed.
  mEnemy->mIsHit = 0;
  EXPECT_EQ(mIntel->getDamageActionNo(), -1);
  mEnemy->mIsHit = 1;
  mEnemy->mLife = 0;
  EXPECT_EQ(mIntel->getDamageActionNo(), -1);
}

TEST_F(Intel10Damage, FlyOffLadderParasitesAndStance) {
  // A pending blow outranks the part: the head hit that would give 109 gives 115. It also reaches
  // a downed enemy, for whom bit 12 without a blow gives -1.
  mEnemy->mbDmgBlow = 1;
  EXPECT_EQ(damage(mEnemy, mIntel, {"blow", dbit(12), 0, 2, 0, 0, false, 0}), 115);
  EXPECT_TRUE(mIntel->mbSubFlag0);
  EXPECT_EQ(damage(mEnemy, mIntel, {"down, blow", dbit(12), dbit(2), 2, 0, 0, false, 0}), 115);
  // An inert enemy skips the blow branch although mbDmgBlow is still set, and the same head hit
  // falls back to 109.
  mEnemy->mThinkAttr = uEm10::kThinkInert;
  EXPECT_EQ(damage(mEnemy, mIntel, {"inert ignores the blow", dbit(12), 0, 2, 0, 0, false, 0}), 109);
  mEnemy->mThinkAttr = 0;
  // Cleared so that the ladder case below is decided by the ladder state alone.
  mEnemy->mbDmgBlow = 0;

  mEnemy->mLadderState = uEm10::kLadderOn;
  EXPECT_EQ(damage(mEnemy, mIntel, {"ladder", dbit(12), 0, 2, 0, 0, false, 0}), 116);
  mEnemy->mLadderState = 0;

  // With type 2 the part no longer matters in the usual way: a head hit gives 112 instead of 109,
  // and a lying owner does not react. Bit 24 gives the counter 138 even without the damage bit.
  giveSkarn(2);
  EXPECT_EQ(damage(mEnemy, mIntel, {"counter", dbit(24), 0, 2, 0, 0, false, 0}), 138);
  EXPECT_EQ(damage(mEnemy, mIntel, {"parasite 2, damage", dbit(12), 0, 2, 0, 0, false, 0}), 112);
  EXPECT_EQ(damage(mEnemy, mIntel, {"parasite 2, lying", dbit(12), dbit(4), 2, 0, 0, false, 0}), -1);
  // Type 1 turns the head hit into no reaction while an arm hit gives the body action 108. Bit 1,
  // which means 134 on an enemy without a parasite, gives nothing here.
  mEnemy->mSkarnType = 1;
  EXPECT_EQ(damage(mEnemy, mIntel, {"parasite 1, head", dbit(12), 0, 2, 0, 0, false, 0}), -1);
  EXPECT_EQ(damage(mEnemy, mIntel, {"parasite 1, arm", dbit(12), 0, 3, 0, 0, false, 0}), 108);
  EXPECT_EQ(damage(mEnemy, mIntel, {"parasite 1, no damage bit", dbit(1), 0, 3, 0, 0, false, 0}), -1);
  mEnemy->mpSkarnUnit.clear();

  // Gun stance 3 at half life or less leaves for cover (not above half).
  mIntel->mGunStance = 3;
  // The limit is half of mLifeMax, here 50 of 100. At 51 the stance must stay 3; at exactly 50 it
  // changes. The returned action is ignored in both calls, since only the side effects on the
  // stance and area are of interest.
  mEnemy->mLife = 51;
  damage(mEnemy, mIntel, {"51", dbit(12), 0, 2, 0, 0, false, 0});
  EXPECT_EQ(mIntel->mGunStance, 3);
  mEnemy->mLife = 50;
  // Set to a nonzero value so that the 0 expected afterwards proves that leaving the stance
  // releases the area.
  mEnemy->mAreaKeepType = 1;
  damage(mEnemy, mIntel, {"50", dbit(12), 0, 2, 0, 0, false, 0});
  EXPECT_EQ(mIntel->mGunStance, 1);
  EXPECT_EQ(mIntel->mCoverTries, 3);
  EXPECT_EQ(mEnemy->mAreaKeepType, 0u);

  // Idle think notices the attacker.
  mIntel->mThinkMode = uEmIntel10::kThinkIdle;
  // Combat think was in force up to here, so the byte is cleared first and the idle hit has to set
  // it.
  mEnemy->mbNoticed = 0;
  damage(mEnemy, mIntel, {"idle", dbit(12), 0, 2, 0, 0, false, 0});
  EXPECT_EQ(mEnemy->mbNoticed, 1);
}

TEST_F(Intel10Damage, GunStaggersAlternateAndMarkTheSecond) {
  const DmgCase gun{"gun", dbit(14) | dbit(21), 0, 2, 0, 0, false, 0};
  // mActionNo stands for the action still playing when the hit lands. From 0 with sector 2 the
  // stagger is 125, and there is no earlier stagger to alternate with, so flag bit 20 stays off.
  mEnemy->mActionNo = 0;
  mEnemy->mHitSector = 2;
  EXPECT_EQ(damage(mEnemy, mIntel, gun), 125);
  // The mask 0x1e keeps request bits 1 to 4. Damage bit 21 ends up as request bit 2, and bit 23 as
  // bit 4 further down, so both drop by 19 places.
  EXPECT_EQ(mEnemy->mActReqFlags & 0x1e, dbit(2)) << "R bit 21 gives Q bit 2";
  EXPECT_FALSE(mEnemy->mActFlag & dbit(20));
  // The earlier action is now 125 and sector 0 gives 126: two different staggers in a row, which
  // raises bit 20. The hit helper wiped the flag word just before, so the bit was set by this very
  // choice.
  mEnemy->mActionNo = 125;
  mEnemy->mHitSector = 0;
  EXPECT_EQ(damage(mEnemy, mIntel, gun), 126);
  EXPECT_TRUE(mEnemy->mActFlag & dbit(20)) << "the second stagger in a row";
  // With 126 already playing, the same sector gives 126 again. Repeating one stagger must not
  // count as a pair.
  mEnemy->mActionNo = 126;
  EXPECT_EQ(damage(mEnemy, mIntel, gun), 126);
  EXPECT_FALSE(mEnemy->mActFlag & dbit(20)) << "the same way twice is no alternation";
  mEnemy->mActReqFlags = 0;
  EXPECT_EQ(damage(mEnemy, mIntel, {"bit 23", dbit(14) | dbit(23), 0, 2, 0, 0, false, 0}), 126);
  EXPECT_EQ(mEnemy->mActReqFlags & 0x1e, dbit(4));
}

// The enemy faces +z at angle 0, so a wall at negative z lies behind it. Each part of the test
// moves to a fresh x position, because walls added earlier stay in the world.
TEST_F(Intel10Damage, LedgeProbesFallOverTheFirstEdge) {
  const DmgCase plain{"plain", dbit(12), 0, 2, 0, 0, false, 0};
  // A plain wall behind is no edge.
  wallAtZ(-50.0f, 0);
  EXPECT_EQ(damage(mEnemy, mIntel, plain), 109);
  // An edge behind: backwards.
  place(mEnemy, {1000, 0, 0});
  // The same kind of wall 40 units behind, now with surface attribute 0x800, counts as an edge.
  // The head hit's 109 is replaced by the backward fall 118.
  mWorld.addQuad({900, 0, -40}, {900, 100, -40}, {1100, 100, -40}, {1100, 0, -40},
                 0, inteltest::kStageAttr | 0x800);
  mWorld.addQuad({1100, 0, -40}, {1100, 100, -40}, {900, 100, -40}, {900, 0, -40},
                 0, inteltest::kStageAttr | 0x800);
  EXPECT_EQ(damage(mEnemy, mIntel, plain), 118);
  // The choice also leaves the target of the fall on the owner: the point on the wall plane and
  // the plane itself. The normal is compared by magnitude because either of the two faces may be
  // the one that was hit.
  EXPECT_NEAR(mEnemy->mDestPos.z, -40.0f, 0.01f);
  EXPECT_NEAR(std::fabs(mEnemy->mDestPlane.z), 1.0f, 0.01f);
  // Turned half round, the same edge lies ahead: forwards.
  mEnemy->setAngleY(3.14159265f);
  place(mEnemy, {1000, 0, 0});
  EXPECT_EQ(damage(mEnemy, mIntel, plain), 117);
  // Edges ahead and behind: the forward probe decides first.
  place(mEnemy, {3000, 0, 0});
  mEnemy->setAngleY(0.0f);
  place(mEnemy, {3000, 0, 0});
  // Both walls at the third spot carry attribute 0x80000, which counts as an edge too. Either one
  // alone would cause a fall, so 117 rather than 118 shows which probe is asked first.
  for (f32 z : {-40.0f, 40.0f}) {
    mWorld.addQuad({2900, 0, z}, {2900, 100, z}, {3100, 100, z}, {3100, 0, z},
                   0, inteltest::kStageAttr | 0x80000);
    mWorld.addQuad({3100, 0, z}, {3100, 100, z}, {2900, 100, z}, {2900, 0, z},
                   0, inteltest::kStageAttr | 0x80000);
  }
  EXPECT_EQ(damage(mEnemy, mIntel, plain), 117);
  // Both edges are still in reach, so the return to 109 comes from the inert attribute alone.
  mEnemy->mThinkAttr = uEm10::kThinkInert;
  EXPECT_EQ(damage(mEnemy, mIntel, plain), 109) << "an inert enemy tests no ledge";
}

// The same hit is answered differently by each kind. A plain head hit with bit 12 gives 108 on
// uEm24, 122 on uEm23 and 108 on uEm13, against 109 on the fixture's enemy; a leg hit gives 112 on
// uEm24 but 123 on uEm23.
TEST_F(Intel10Damage, KindsOfTheFamily) {
  struct KindCase {
    const ZeDTI* mDti;
    DmgCase mCase;
  };
  const KindCase cases[] = {
      {&uEm24::DTI, {"24 gun, bit 4", dbit(14) | dbit(4), 0, 2, 0, 0, false, 121}},
      {&uEm24::DTI, {"24 gun", dbit(14) | dbit(20), 0, 2, 0, 0, false, 120}},
      {&uEm24::DTI, {"24 guard", dbit(13), 0, 2, 0, 0, false, 127}},
      {&uEm24::DTI, {"24 leg", dbit(12), 0, 7, 0, 0, false, 112}},
      {&uEm24::DTI, {"24 body", dbit(12), 0, 2, 0, 0, false, 108}},
      {&uEm24::DTI, {"24 no damage bit", dbit(3), 0, 2, 0, 0, false, -1}},
      {&uEm23::DTI, {"23 gun blow", dbit(14) | dbit(0), 0, 2, 0, 0, false, 120}},
      {&uEm23::DTI, {"23 gun", dbit(14), 0, 2, 0, 0, false, 127}},
      {&uEm23::DTI, {"23 gun, bit 4", dbit(14) | dbit(4), 0, 2, 0, 0, false, 121}},
      {&uEm23::DTI, {"23 leg", dbit(12), 0, 7, 0, 0, false, 123}},
      {&uEm23::DTI, {"23 bit 29", dbit(12) | dbit(29), 0, 2, 0, 0, false, 123}},
      {&uEm23::DTI, {"23 head", dbit(12), 0, 2, 0, 0, false, 122}},
      {&uEm23::DTI, {"23 bit 15", dbit(12) | dbit(15), 0, 2, 0, 0, false, 108}},
      {&uEm13::DTI, {"13 gun blow", dbit(14) | dbit(0), 0, 2, 0, 0, false, 119}},
      {&uEm13::DTI, {"13 fire", dbit(12) | dbit(1), 0, 2, 0, 0, false, 134}},
      {&uEm13::DTI, {"13 bit 29", dbit(12) | dbit(29), 0, 2, 0, 0, false, 112}},
      {&uEm13::DTI, {"13 bit 15", dbit(12) | dbit(15), 0, 2, 0, 0, false, 112}},
      {&uEm13::DTI, {"13 head", dbit(12), 0, 2, 0, 0, false, 108}},
      {&uEm13::DTI, {"13 knee", dbit(12), dbit(9), 7, 0, 0, false, 112}},
  };
  for (const KindCase& k : cases) {
    uEm10* e = makeKind(k.mDti);
    uEmIntel10* intel = attach(e);
    prepare(e, intel);
    // Any nonzero value would do; it makes the clearing by a guarded hit visible.
    e->mGuardWord = 5;
    EXPECT_EQ(damage(e, intel, k.mCase), k.mCase.mExpected) << k.mCase.mName;
    // Action 127 has two sources. uEm23 also gives it for a gun hit with bit 14, which is no
    // guard, so bit 13 is tested as well before the guard word is expected to be 0.
    if (k.mCase.mExpected == 127 && (k.mCase.mR & dbit(13))) {
      EXPECT_EQ(e->mGuardWord, 0) << k.mCase.mName;
    }
    e->kill();
  }
}

TEST_F(Intel10Damage, DeathChoicesByBitsPartKindAndSeed) {
  // No damage bit is needed here: with an empty word the stance, part and seed decide. Seeds 3 and
  // 4 lie on either side of the head's limit (115, then 139), and seeds 10 and 11 on either side
  // of the arm's. Special death bits come before the posture, which only selects the variant: 144
  // standing, 145 down, 146 face down.
  const DmgCase cases[] = {
      {"special death", dbit(9), 0, 2, 0, 0, false, 144},
      {"special death face down", dbit(10), dbit(5), 2, 0, 0, false, 146},
      {"special death down", dbit(9), dbit(2), 2, 0, 0, false, 145},
      {"head burst", dbit(27), 0, 2, 0, 0, false, 149},
      {"bomb", dbit(26), 0, 2, 0, 0, false, 147},
      {"sitter", 0, 0, 2, 16, 0, false, 139},
      {"airborne: none until it lands", 0, dbit(8), 2, 0, 0, false, -1},
      {"shield standing", 0, 0, 2, 8, 0, false, 139},
      {"lying face up", 0, dbit(3), 2, 0, 0, false, 141},
      {"lying face down", 0, dbit(3) | dbit(5), 2, 0, 0, false, 142},
      {"down", 0, dbit(2), 2, 0, 1, false, 115},
      {"rolling", 0, dbit(11), 2, 0, 1, false, 115},
      {"knee", 0, dbit(9), 2, 0, 1, false, 113},
      {"bit 18", 0, dbit(18), 2, 0, 1, false, 114},
      {"fire", dbit(1), 0, 2, 0, 1, false, 134},
      {"ice erases", dbit(17), 0, 2, 0, 1, false, 150},
      {"sulfate", dbit(16), 0, 2, 0, 1, false, 136},
      {"head, seed 3", 0, 0, 2, 0, 3, false, 115},
      {"head, seed 4", 0, 0, 2, 0, 4, false, 139},
      {"arm, seed 10", 0, 0, 5, 0, 10, false, 115},
      {"arm, seed 11", 0, 0, 5, 0, 11, false, 139},
  };
  for (const DmgCase& c : cases) {
    // The hit helper does not write this byte, so it is cleared here to keep a blow from carrying
    // over into the next row.
    mEnemy->mbDmgBlow = 0;
    EXPECT_EQ(death(mEnemy, mIntel, c), c.mExpected) << c.mName;
  }
  // Head broken: (seed >> 3) mod 3 picks 115, 139, 140.
  mEnemy->mBreakRegionBit = 1;
  // Worked through: 0 >> 3 is 0 and gives 115, 8 >> 3 is 1 and gives 139, 16 >> 3 is 2 and gives
  // 140, and 24 >> 3 is 3, which wraps to 0 and gives 115 again.
  for (const auto& [seed, expected] : {std::pair<u32, s32>{0, 115}, {8, 139}, {16, 140}, {24, 115}})
    EXPECT_EQ(death(mEnemy, mIntel, {"head broken", 0, 0, 5, 0, seed, false, 0}), expected) << seed;
  mEnemy->mBreakRegionBit = 0;
  // Erased: drawing off, body flags.
  mEnemy->mBodyFlags = 0;
  // Each way of vanishing or burning leaves its own body flag: bit 5 gives 0x20, bit 25 gives 0x40
  // and fire gives 0x10. The flags are zeroed before each call and compared for equality, so a
  // choice that adds a second flag fails too.
  EXPECT_EQ(death(mEnemy, mIntel, {"erase", dbit(5), 0, 2, 0, 0, false, 0}), 150);
  EXPECT_EQ(mEnemy->mBodyFlags, 0x20u);
  EXPECT_FALSE(mEnemy->isVisible() && mEnemy->isDraw());
  mEnemy->mBodyFlags = 0;
  EXPECT_EQ(death(mEnemy, mIntel, {"erase cold", dbit(25), 0, 2, 0, 0, false, 0}), 150);
  EXPECT_EQ(mEnemy->mBodyFlags, 0x40u);
  mEnemy->mBodyFlags = 0;
  EXPECT_EQ(death(mEnemy, mIntel, {"burn", dbit(1), 0, 2, 0, 1, false, 0}), 134);
  EXPECT_EQ(mEnemy->mBodyFlags, 0x10u);
  mEnemy->mLadderState = uEm10::kLadderOn;
  EXPECT_EQ(death(mEnemy, mIntel, {"ladder", 0, 0, 2, 0, 1, false, 0}), 116);
  mEnemy->mLadderState = 0;
  giveSkarn(2);
  EXPECT_EQ(death(mEnemy, mIntel, {"parasite 2", 0, 0, 2, 0, 1, false, 0}), 143);
  mEnemy->mSkarnType = 1;
  mEnemy->mBreakRegionBit = 1;
  // Only bit 3 of the seed counts here: 8 has it and gives 140, 16 does not and gives 139. That is
  // the reverse of the broken-head rule without a parasite, where 8 gives 139 and 16 gives 140.
  EXPECT_EQ(death(mEnemy, mIntel, {"parasite 1, seed bit 3", 0, 0, 2, 0, 8, false, 0}), 140);
  EXPECT_EQ(death(mEnemy, mIntel, {"parasite 1", 0, 0, 2, 0, 16, false, 0}), 139);
}

// The same inputs that give 115 on a plain enemy, head with seed 3, give 139 on uEm13, so the seed
// branch does not apply to it offline.
TEST_F(Intel10Damage, DeathOfTheTougherKindsOnlineAndOff) {
  uEm10* e = makeKind(&uEm13::DTI);
  uEmIntel10* intel = attach(e);
  prepare(e, intel);
  EXPECT_EQ(death(e, intel, {"13 offline, head seed 3", 0, 0, 2, 0, 3, false, 0}), 139);
  // The online state belongs to the shared system object, not to the enemy, so it is put back
  // before uEm23 is tested. While online, a downed uEm13 lying on its face gives 142 and a rolling
  // one gives no death action yet.
  sys().mOnline = 1;
  EXPECT_EQ(death(e, intel, {"13 online down", 0, dbit(2) | dbit(5), 2, 0, 3, false, 0}), 142);
  EXPECT_EQ(death(e, intel, {"13 online rolling", 0, dbit(11), 2, 0, 3, false, 0}), -1);
  sys().mOnline = 0;
  uEm10* e23 = makeKind(&uEm23::DTI);
  uEmIntel10* intel23 = attach(e23);
  prepare(e23, intel23);
  // Bit 5 erases a plain enemy with 150; uEm23 plays 139 instead. It also has no action for flag
  // bit 18, where a plain enemy gives 114.
  EXPECT_EQ(death(e23, intel23, {"23 erase bit ignored", dbit(5), 0, 2, 0, 0, false, 0}), 139);
  EXPECT_EQ(death(e23, intel23, {"23 bit 18", 0, dbit(18), 2, 0, 0, false, 0}), -1);
}

// Covers what is posted to the think once a damage action is over. The result is not returned but
// left in mThinkReqNo; the return value only says whether the owner goes on living.
TEST_F(Intel10Damage, DamageEndRules) {
  struct EndCase {
    const char* mName;
    u32 mF;
    s32 mKind;
    s32 mExpected;
  };
  const EndCase cases[] = {
      {"down face up rises", dbit(2), 0, 106},
      {"lying face down rises", dbit(3) | dbit(5), 0, 107},
      {"gun kind 4", 0, 4, 58},
      {"kind 17 without a reload", 0, 17, 158},
      {"otherwise decide", 0, 1, 158},
  };
  for (const EndCase& c : cases) {
    mEnemy->mActFlag = c.mF;
    mEnemy->mWepType = c.mKind;
    // Reset for each row, since two rows in succession expect 158 and a leftover number would hide
    // a call that posted nothing.
    mIntel->mThinkReqNo = -1;
    EXPECT_TRUE(mIntel->endDamageAction()) << c.mName;
    EXPECT_EQ(mIntel->mThinkReqNo, c.mExpected) << c.mName;
  }
  mEnemy->mWepType = 17;
  // A pending reload turns the 158 that kind 17 got in the table into 69.
  mEnemy->mbReloadPending = 1;
  mEnemy->mActFlag = 0;
  mIntel->endDamageAction();
  EXPECT_EQ(mIntel->mThinkReqNo, 69);

  // A bare-handed thrower with weapons left takes one up.
  mEnemy->mWepType = 0;
  // Three conditions meet here: nothing in hand now, an original weapon kind of 6, and a stock
  // that is not used up. Together they give 41.
  mEnemy->mWepTypeOrg = 6;
  mEnemy->mWepNum = 2;
  mIntel->endDamageAction();
  EXPECT_EQ(mIntel->mThinkReqNo, 41);

  // Gun stance 3 at 0.666 of the life or less: sometimes a walk (6).
  mEnemy->mWepType = 1;
  // A maximum of 1000 makes the limit a whole number: 0.666 of it is 666, so 666 qualifies and 667
  // just misses.
  mEnemy->mLifeMax = 1000;
  mIntel->mGunStance = 3;
  // A fixed seed makes the sixty draws per life value the same on every run.
  ZeRandom::seed(7);
  for (const auto& [life, walks] : {std::pair<s32, bool>{666, true}, {667, false}}) {
    mEnemy->mLife = life;
    s32 n6 = 0;
    for (s32 i = 0; i < 60; ++i) {
      mIntel->endDamageAction();
      n6 += mIntel->mThinkReqNo == 6;
    }
    if (walks) {
      // The bounds are loose on purpose: 6 to 39 walks out of 60 show that the walk is neither
      // certain nor absent, without tying the test to an exact chance. Above the limit not a
      // single walk is allowed.
      EXPECT_TRUE(n6 > 5 && n6 < 40) << n6;
    } else {
      EXPECT_EQ(n6, 0);
    }
  }

  // Down and out of life: killed, nothing posted.
  mEnemy->mActFlag = dbit(2);
  mEnemy->mLife = 0;
  mIntel->mThinkReqNo = -1;
  EXPECT_FALSE(mIntel->endDamageAction());
  EXPECT_EQ(mIntel->getRoutine(), uEmIntel::kRoutineDying);
  EXPECT_EQ(mIntel->mThinkReqNo, -1);
}

TEST_F(Intel10Damage, FallOutOfTheWorld) {
  // Previous and current position are equal, so there is no move that could cross a surface and
  // the height alone decides.
  mEnemy->mPrevPos = mEnemy->mPos = {0, -11999, 0};
  EXPECT_FALSE(mIntel->checkFallOut());
  // The limit itself already counts as fallen out, which is why the height is set to exactly this
  // value.
  mEnemy->mPos.y = uEmIntel10::kFallOutHeight;
  EXPECT_TRUE(mIntel->checkFallOut());
  EXPECT_EQ(mEnemy->mLife, 0);
  EXPECT_EQ(mIntel->getRoutine(), uEmIntel::kRoutineDying);
  EXPECT_FALSE(mIntel->checkFallOut()) << "a dead owner falls no more";

  // A kill surface on the last move (prev + 10 to pos - 10).
  uEm10* e = makeEnemy({4000, 0, 0});
  uEmIntel10* intel = attach(e);
  prepare(e, intel);
  mWorld.addQuad({3900, -100, -100}, {3900, -100, 100}, {4100, -100, 100}, {4100, -100, -100},
                 0, inteltest::kStageAttr | 0x2000000);
  // The probe is longer than the move. It runs from y 10 down to y -105 and so crosses the surface
  // at -100, though the enemy has only come to -95. That height is far above the fall-out limit,
  // leaving the surface as the only cause.
  e->mPrevPos = {4000, 0, 0};
  e->mPos = {4000, -95, 0};
  EXPECT_TRUE(intel->checkFallOut());
  EXPECT_EQ(intel->getRoutine(), uEmIntel::kRoutineDying);
  // Plain ground is no kill surface.
  uEm10* f = makeEnemy({6000, 0, 0});
  uEmIntel10* intelF = attach(f);
  prepare(f, intelF);
  mWorld.addQuad({5900, -100, -100}, {5900, -100, 100}, {6100, -100, 100}, {6100, -100, -100});
  // Same heights and same move as above, with a quad that lacks the kill attribute, so the
  // attribute alone makes the difference.
  f->mPrevPos = {6000, 0, 0};
  f->mPos = {6000, -95, 0};
  EXPECT_FALSE(intelF->checkFallOut());
}

TEST_F(Intel10Damage, EventSurfaceCrossingsOnlyInTheRecordingArea) {
  // The surface lies halfway along a move from y 0 to y -100, so the geometry is right from the
  // start and the first false is due to the absent area.
  mWorld.addQuad({-100, -50, -100}, {-100, -50, 100}, {100, -50, 100}, {100, -50, -100},
                 0, inteltest::kStageAttr | 0x40000);
  mEnemy->mPrevPos = {0, 0, 0};
  mEnemy->mPos = {0, -100, 0};
  EXPECT_FALSE(mIntel->checkStageCrossing()) << "no recording area";
  auto areas = std::make_unique<sArea>();
  // The jump is only requested here; the move() that follows carries it out and makes aS201 the
  // current stage. The cast then guards against another stage being current.
  areas->requestJump(&aS201::DTI);
  areas->move();
  aS201* area = aStageBase::getCurrent() ? aStageBase::getCurrent()->castTo<aS201>() : nullptr;
  ASSERT_NE(area, nullptr);
  EXPECT_TRUE(mIntel->checkStageCrossing());
  EXPECT_EQ(area->mCrossingNum, 1u);
  // The recorded point is where the move ended, y -100, not the height -50 at which the surface
  // was crossed.
  EXPECT_EQ(area->mLastCrossing.y, -100.0f);
  // A solid surface before the event surface hides it.
  mWorld.addQuad({-100, -20, -100}, {-100, -20, 100}, {100, -20, 100}, {100, -20, -100});
  EXPECT_FALSE(mIntel->checkStageCrossing());
  // A move that meets no surface records nothing.
  mEnemy->mPrevPos = {0, 100, 0};
  mEnemy->mPos = {0, 50, 0};
  EXPECT_FALSE(mIntel->checkStageCrossing());
  EXPECT_EQ(area->mCrossingNum, 1u);
}

TEST_F(Intel10Damage, DyingRoutinePlaysTheDeathOut) {
  mEnemy = makeRequestEnemy();
  mIntel = attach(mEnemy);
  prepare(mEnemy, mIntel);
  // Puts the intel into the dying routine, the state in which thinkDying() is meant to run.
  mIntel->killOwner();
  ASSERT_EQ(mIntel->getRoutine(), uEmIntel::kRoutineDying);
  struct DyingCase {
    const char* mName;
    u32 mF;
    s32 mExpected;
  };
  // All three rows end death action 139. Standing, it is followed by 140; with the down flag or
  // flag 1 set, the enemy goes straight to the erase action 150.
  for (const DyingCase& c : {DyingCase{"standing: the last fall", 0, 140}, DyingCase{"down: erased", dbit(2), 150},
                             DyingCase{"flag 1: erased", dbit(1), 150}}) {
    // Set again in each row because the previous one ended with a new action requested.
    mEnemy->mActionNo = 139;
    mEnemy->mActFlag = c.mF;
    mEnemy->mbActEnd = 0;
    mIntel->thinkDying();
    EXPECT_EQ(mEnemy->mActionNo, 139) << c.mName << ": nothing before the action ends";
    mEnemy->mbActEnd = 1;
    mIntel->thinkDying();
    EXPECT_EQ(mEnemy->mActionNo, c.mExpected) << c.mName;
  }
  // An action that shows no death ends without a request.
  mEnemy->mActionNo = 0;
  mEnemy->mbActEnd = 1;
  mIntel->thinkDying();
  EXPECT_EQ(mEnemy->mActionNo, 0);
  // The erase action's end removes a plain enemy at once.
  mEnemy->mActionNo = 150;
  mEnemy->mbActEnd = 1;
  mIntel->thinkDying();
  EXPECT_EQ(mIntel->getRoutine(), uEmIntel::kRoutineEnd);
}

// The reactions to hits on what an enemy carries: a struck shield, a helmet
// hit or knocked off, a struck charge in the hand. Each reaction hands the
// enemy back to the host (its work entry's reservation cleared).
TEST_F(Intel10Damage, RiderAndShieldReactions) {
  enum Owner : u8 { kPlain, kEm12, kEm24 };
  enum Item : u8 { kNoItem, kWp60, kWp61, kWp63 };
  // Each row names the owner class, what it carries and which part of that was struck. No row
  // expects action 0, so 0 in mActionNo can stand for no request.
  struct RiderCase {
    const char* mName;
    Owner mOwner;
    s32 mKind;  // weapon kind
    Item mShield;
    bool mStruck;      // the shield's struck byte
    s32 mShieldLife;
    bool mNotice;      // the helmet-hit byte
    bool mStagger;     // the helmet came off
    bool mCharge;      // a struck charge in the hand
    u32 mF;
    bool mIdle;
    s32 mLife;
    s32 mExpected;     // the action requested, -1 none
    bool mNoticed;
  };
  // A struck shield needs a shield kind (8 or 13) and a living bearer; its own life then picks 129
  // while some is left and 124 at 0. A lost helmet uses the same pair for a shield bearer, 108 for
  // a sitter and 124 otherwise, and gives nothing while down or lying. A helmet hit alone makes an
  // idle enemy notice but requests no action.
  const RiderCase cases[] = {
      {"shield struck", kPlain, 8, kWp60, true, 100, false, false, false, 0, false, 100, 129, false},
      {"shield struck, no life left", kPlain, 13, kWp63, true, 0, false, false, false, 0, false, 100, 124, false},
      {"shotgun arm struck", kPlain, 8, kWp61, true, 100, false, false, false, 0, false, 100, 129, false},
      {"shield not struck", kPlain, 8, kWp60, false, 100, false, false, false, 0, false, 100, -1, false},
      {"struck shield, not a shield kind", kPlain, 3, kWp60, true, 100, false, false, false, 0, false, 100, -1, false},
      {"struck shield, dead bearer", kPlain, 8, kWp60, true, 100, false, false, false, 0, false, 0, -1, false},
      {"helmet off", kEm12, 0, kNoItem, false, 0, false, true, false, 0, false, 100, 124, false},
      {"helmet off, sitter", kEm12, 16, kNoItem, false, 0, false, true, false, 0, false, 100, 108, false},
      {"helmet off, shield standing", kEm12, 8, kWp60, false, 100, false, true, false, 0, false, 100, 129, false},
      {"helmet off, shield gone", kEm12, 8, kWp60, false, 0, false, true, false, 0, false, 100, 124, false},
      {"helmet off, no shield", kEm12, 8, kNoItem, false, 0, false, true, false, 0, false, 100, 124, false},
      {"large enemy staggers", kEm24, 0, kNoItem, false, 0, false, true, false, 0, false, 100, 124, false},
      {"helmet off while down", kEm12, 0, kNoItem, false, 0, false, true, false, dbit(2), false, 100, -1, false},
      {"helmet off while lying", kEm12, 0, kNoItem, false, 0, false, true, false, dbit(3), false, 100, -1, false},
      {"helmet off, dead", kEm12, 0, kNoItem, false, 0, false, true, false, 0, false, 0, -1, false},
      {"helmet hit while idle", kEm12, 0, kNoItem, false, 0, true, false, false, 0, true, 100, -1, true},
      {"helmet hit in combat", kEm12, 0, kNoItem, false, 0, true, false, false, 0, false, 100, -1, false},
      {"helmet hit and off while idle", kEm12, 0, kNoItem, false, 0, true, true, false, 0, true, 100, 124, true},
      {"helmet byte on a plain enemy", kPlain, 0, kNoItem, false, 0, true, true, false, 0, true, 100, -1, false},
      {"charge struck while idle", kPlain, 1, kNoItem, false, 0, false, false, true, 0, true, 100, 124, true},
      {"charge struck in combat", kPlain, 1, kNoItem, false, 0, false, false, true, 0, false, 100, -1, false},
      {"charge struck, not kind 1", kPlain, 2, kNoItem, false, 0, false, false, true, 0, true, 100, -1, false},
      {"helmeted holder of a struck charge", kEm12, 1, kNoItem, false, 0, false, false, true, 0, true, 100, 124, true},
  };
  static uPawn::ActionRow rows[uEmIntel10::kActionNum];
  // Each row carries its own index, and there is one for each action number below kActionNum, so
  // every number a case can request has an entry.
  for (s32 i = 0; i < uEmIntel10::kActionNum; ++i) rows[i] = {nullptr, i};
  // Idle think notices only a player it can see: the target stands ahead.
  place(mWorld.player(0), {0, 0, 300});
  for (const RiderCase& c : cases) {
    // The cast gives both branches of the inner choice one pointer type.
    uEm10* e = c.mOwner == kPlain ? makeRequestEnemy() : makeKind(c.mOwner == kEm12 ? static_cast<const ZeDTI*>(&uEm12::DTI) : &uEm24::DTI);
    ASSERT_EQ(e->buildActionTable(rows, uEmIntel10::kActionNum), u32(uEmIntel10::kActionNum));
    uEmIntel10* intel = attach(e);
    prepare(e, intel);
    intel->setTarget(mWorld.player(0));
    intel->mThinkMode = c.mIdle ? uEmIntel10::kThinkIdle : uEmIntel10::kThinkCombat;
    e->mLife = c.mLife;
    e->mWepType = c.mKind;
    e->mActFlag = c.mF;
    e->mActionNo = 0;
    e->mbNoticed = 0;
    // The weapons are locals of the loop body, so the enemy's pointers to them must be reset
    // before the round ends.
    uWp60 wp60;
    uWp61 wp61;
    uWp63 wp63;
    uWeapon* shield = c.mShield == kWp60 ? static_cast<uWeapon*>(&wp60)
                      : c.mShield == kWp61 ? static_cast<uWeapon*>(&wp61)
                      : c.mShield == kWp63 ? static_cast<uWeapon*>(&wp63)
                                           : nullptr;
    wp60.mbWeak = wp61.mbWeak = wp63.mbWeak = c.mStruck;
    if (shield) {
      shield->setState(cUnit::kStateActive);
      shield->mLife = c.mShieldLife;
      e->mpSubWeapon = shield;
    }
    uWp5a charge;
    DmgInfo strike;
    // Only the strike's flag follows the row. The charge itself is attached every time, so the
    // rows without a strike also show that merely holding it causes no reaction.
    strike.Flag = c.mCharge;
    strike.mpAttacker = mWorld.player(0);
    // The charge's own hit record is kept and put back below. The strike is declared after the
    // charge and is destroyed before it, so the charge would otherwise be left pointing at a dead
    // object.
    DmgInfo* const kept = charge.mHit.mpDmgInfo;
    charge.mHit.mpDmgInfo = &strike;
    charge.setState(cUnit::kStateActive);
    e->mpWeapon = &charge;
    // The cast gives null for a plain enemy, so the row with helmet bytes on one writes nothing.
    // For the uEm24 row it has to succeed, because the stagger byte is the only trigger that row
    // sets.
    if (uEm12* helmeted = e->castTo<uEm12>()) {
      helmeted->mHeadGearByte[uEm12::kGearHit] = c.mNotice;
      helmeted->mbStagger = c.mStagger;
    }
    sWork::WorkIdEntry* entry = sEnemy::get()->getEntryOf(e);
    ASSERT_NE(entry, nullptr) << c.mName;
    // A nonzero marker: a reaction must clear it to 0, and a round without one must leave the 2 in
    // place.
    entry->mReserve = 2;
    const bool reacted = intel->reactAsRider();
    EXPECT_EQ(reacted, c.mExpected >= 0) << c.mName;
    EXPECT_EQ(e->mActionNo, c.mExpected >= 0 ? c.mExpected : 0) << c.mName;
    EXPECT_EQ(entry->mReserve, reacted ? 0 : 2) << c.mName << ": the owner change";
    // Checked apart from the action because the two can differ: a helmet hit while idle notices
    // the attacker, yet returns false and keeps the reservation.
    EXPECT_EQ(e->mbNoticed, c.mNoticed ? 1 : 0) << c.mName;
    charge.mHit.mpDmgInfo = kept;
    e->mpWeapon = nullptr;
    e->mpSubWeapon = nullptr;
    e->kill();
  }
}

TEST_F(Intel10Damage, AStruckChargeOfAnInvincibleHolderGivesNoReaction) {
  mEnemy = makeRequestEnemy();
  mIntel = attach(mEnemy);
  prepare(mEnemy, mIntel);
  mIntel->mThinkMode = uEmIntel10::kThinkIdle;
  mEnemy->mWepType = 1;
  uWp5a charge;
  charge.setState(cUnit::kStateActive);
  DmgInfo strike;
  strike.Flag = true;
  DmgInfo* const kept = charge.mHit.mpDmgInfo;
  charge.mHit.mpDmgInfo = &strike;
  mEnemy->mpWeapon = &charge;
  // Each row has a single reason to refuse. The first has a valid attacker but a running
  // invincibility timer; the second has no timer, but the charge is named as its own attacker.
  struct {
    const char* mName;
    uPawn* mAttacker;
    f32 mMuteki;
  } cases[] = {{"invincible", mWorld.player(0), 1.0f}, {"struck by itself", &charge, 0.0f}};
  for (const auto& c : cases) {
    strike.mpAttacker = c.mAttacker;
    charge.mMutekiTimer = c.mMuteki;
    mEnemy->mActionNo = 0;
    EXPECT_FALSE(mIntel->reactAsRider()) << c.mName;
    EXPECT_EQ(mEnemy->mActionNo, 0) << c.mName;
  }
  charge.mHit.mpDmgInfo = kept;
  mEnemy->mpWeapon = nullptr;
}

// In the think step the rider reactions come after the new-hit check and
// before the think by mode: a reaction stops the step, else the decision
// goes on.
TEST_F(Intel10Damage, ARiderReactionStopsTheThinkStep) {
  mEnemy = makeRequestEnemy();
  mIntel = attach(mEnemy);
  prepare(mEnemy, mIntel);
  mIntel->setTarget(mWorld.player(0));
  mEnemy->mWepType = 8;
  uWp60 shield;
  shield.setState(cUnit::kStateActive);
  shield.mLife = 100;
  mEnemy->mpSubWeapon = &shield;
  // The unstruck round shows that the same setup normally reaches the decision, so the 129 of the
  // second round is owed to the struck byte alone.
  for (const bool struck : {false, true}) {
    shield.mbWeak = struck;
    // A pending hit would be handled before the rider reactions and end the step early, so none
    // may be waiting.
    mEnemy->mIsHit = 0;
    mEnemy->mActionNo = 0;
    mEnemy->mbActEnd = 1;
    // Request and routine are set anew in each round, because the step before has moved them on.
    mIntel->mThinkReqNo = uEmIntel10::kReqDecide;
    mIntel->setRoutines(uEmIntel::kRoutineMain, uEmIntel10::kSubStep);
    mIntel->thinkStep();
    if (struck) {
      EXPECT_EQ(mEnemy->mActionNo, 129);
    } else {
      EXPECT_NE(mEnemy->mActionNo, 129);
      // Which action the decision picks is left open; it only has to differ from both the reaction
      // and the starting value.
      EXPECT_NE(mEnemy->mActionNo, 0) << "the decision ran";
    }
  }
  // The shield is a local while the enemy belongs to the fixture, so the link is cut before the
  // shield is destroyed.
  mEnemy->mpSubWeapon = nullptr;
}

}  // namespace em10test

// Defines the type record whose address makeRequestEnemy() passes to create(), with JournalEm10 as
// its parent. It stands outside the namespace, hence the qualified names.
ZE_DTI_DEFINE(em10test::DmgRequestEm10, em10test::JournalEm10, 0, 0)
