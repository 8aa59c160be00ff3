// The humanoid variants' own rules on crafted hit records: behaviour types
// and names, the armoured enemy's armour by montage and side, the large
// enemy's damage points, the heavy's armour pieces and the helmeted enemy's
// head gear.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "game/enemy/humanoid/uEm10Kinds.h"
#include "game/enemy/humanoid/uEm1d.h"
#include "game/enemy/humanoid/uEmVariant.h"
#include "game/flow/info/sInfoMan.h"
#include "game/flow/manager/sEnemy.h"
#include "game/pawn/adjust/rNeck.h"
#include "game/pawn/enemy/cJointEx.h"
#include "game/pawn/hit/DmgInfo.h"
#include "game/view/model/uChainEx.h"
#include "render/trans/cTrans.h"
#include "tests/game/view/effect/EffectListTestSupport.h"
#include "tests/game/enemy/IntelTestWorld.h"
#include "tests/game/pawn/work/ResourceRowFiles.h"

namespace emvarianttest {

// Part map: node 0 body (kind 1), node 1 head (kind 2), node 2 arm (kind 7), node 3 leg (kind 3).
const s32 kParts[] = {1, 2, 7, 3};
// These are indices into kParts, while guards and isGuarded take the part kind stored there: a hit
// on kNodeArm (2) is looked up as kind 7, and kNodeHead (1) as kind 2.
constexpr u8 kNodeBody = 0, kNodeHead = 1, kNodeArm = 2, kNodeLeg = 3;
// A shot travelling along +z meets the (identity-facing) unit from behind.
const ZeVector3 kFromBehind{0, 0, 1}, kFromFront{0, 0, -1};

// Googletest builds a fresh fixture for each TEST_F, so mWorld and the units made in one test are
// not handed on to the next.
class EmVariant : public testing::Test {
protected:
  // Creates the unit through sEnemy by its class descriptor, so the static_cast relies on T
  // matching T::DTI. The part table goes in here because the crafted hits name nodes by number.
  // EXPECT_NE is used since the ASSERT macros need a function returning void.
  template <class T>
  T* make() {
    auto* e = static_cast<T*>(sEnemy::get()->create(&T::DTI, sEnemy::kMoveLine, true, 1));
    EXPECT_NE(e, nullptr);
    e->mHit.setPartTable(kParts, 4);
    return e;
  }
  // Fills the fields the damage code is given in these tests. Travel defaults to the front, so a
  // hit from behind has to pass kFromBehind. DmgPos is not set here; a test whose result depends
  // on the struck side of the armour sets it on the returned record.
  static DmgInfo hit(s32 points, u8 node, u32 hitBits, const ZeVector3& travel = kFromFront) {
    DmgInfo r;
    r.Flag = true;
    r.DmgPoint = points;
    r.NodeNo = node;
    r.Attribute2 = hitBits;
    r.DmgVec = travel;
    return r;
  }
  // Writes the live stage number that calcDamage and init are tested against. The value stays
  // until the next call, and without an sInfoMan instance the call does nothing.
  static void setStage(s32 stage) {
    if (sInfoMan* info = sInfoMan::get()) info->getLiveGameInfo().mProgress.mStage = stage;
  }
  inteltest::IntelTestWorld mWorld;
};

// The base type does not always follow the class name: uEm1d and uEm21 report 0x10, uEm1e and
// uEm92 report 0x11. A new variant therefore needs its own row instead of a value derived from its
// name.
TEST_F(EmVariant, BehaviourTypesAndNames) {
  const struct {
    const ZeDTI* mpClass;
    s32 mBaseType;
    const char* mName;
  } cases[] = {
      {&uEm11::DTI, 0x11, "Em11"}, {&uEm12::DTI, 0x12, "Em12"}, {&uEm24::DTI, 0x24, "Em24"},
      {&uEm13::DTI, 0x13, "Em13"}, {&uEm14::DTI, 0x14, "Em14"}, {&uEm1d::DTI, 0x10, "Em1d"},
      {&uEm1e::DTI, 0x11, "Em1e"}, {&uEm21::DTI, 0x10, "Em21"}, {&uEm23::DTI, 0x23, "Em23"},
      {&uEm92::DTI, 0x11, "Em92"},
  };
  for (const auto& c : cases) {
    // All the variants are handled through uEm10, so getBaseType and getName are called on the
    // common base and must still give the variant's own answer.
    auto* e = static_cast<uEm10*>(sEnemy::get()->create(c.mpClass, sEnemy::kMoveLine, true, 1));
    ASSERT_NE(e, nullptr) << c.mName;
    EXPECT_EQ(e->getBaseType(), c.mBaseType) << c.mName;
    EXPECT_STREQ(e->getName(), c.mName);
    e->kill();
  }
}

TEST_F(EmVariant, ArmouredEnemyGuardsByMontageAndSide) {
  // The montages sit on the edges of the armour ranges, where an off-by-one would show: 22 is bare
  // and 23 guards the head, 33 guards the head and 34 does not. Side matters as well: 26 guards
  // the head from the front only, 25 also from behind.
  const struct {
    s32 mMontage;
    s32 mPartKind;
    bool mbBehind;
    bool mbGuards;
  } cases[] = {
      {0, 2, false, false},
      {22, 1, false, false},
      {24, 2, false, false},
      {23, 2, false, true},
      {23, 1, false, false},
      {26, 2, false, true},
      {26, 2, true, false},
      {31, 2, true, false},
      {25, 2, true, true},
      {33, 2, true, true},
      {33, 1, true, true},
      {33, 7, false, true},
      {33, 8, true, false},
      {33, 3, false, false},
      {34, 2, false, false},
      {37, 8, false, true},
      {38, 1, false, false},
      {41, 7, false, true},
      {42, 1, false, true},
      {43, 7, false, false},
      {47, 2, true, true},
      {48, 1, false, true},
      {51, 2, false, false},
      {52, 7, false, true},
      {55, 1, false, false},
      // A montage outside the table guards nothing.
      {-1, 2, false, false},
      {56, 1, false, false},
      {1000, 7, false, false},
  };
  // guards is static and works from montage, part kind and side alone, so the whole table runs
  // before a unit exists.
  for (const auto& c : cases)
    EXPECT_EQ(uEm14::guards(c.mMontage, c.mPartKind, c.mbBehind), c.mbGuards)
        << c.mMontage << " kind " << c.mPartKind << (c.mbBehind ? " behind" : " front");
  uEm14* e = make<uEm14>();
  // The head state follows the head's armour and not armour in general: montage 48 guards the body
  // (kind 1) in the table above, yet queryHeadState is false for it.
  for (s32 montage : {23, 33, 47}) {
    e->mMontageNo = montage;
    EXPECT_TRUE(e->queryHeadState()) << montage;
  }
  for (s32 montage : {0, 34, 48, -1, 56}) {
    e->mMontageNo = montage;
    EXPECT_FALSE(e->queryHeadState()) << montage;
  }
}

// Montage 33 armours head, body and limbs: from the front every plain hit
// is refused; from behind the head still is, the limbs are not.
TEST_F(EmVariant, ArmouredEnemyRefusesPlainHitsOnItsArmour) {
  uEm14* e = make<uEm14>();
  e->mMontageNo = 33;
  // These are hit points 40 units before and behind the unit along z. Each row keeps the default
  // frontal travel, so the differing results for the arm show that onHit judges the side by DmgPos
  // and not by DmgVec.
  const ZeVector3 front{0, 100, 40}, back{0, 100, -40};
  const struct {
    u8 mNode;
    ZeVector3 mPoint;
    u32 mHit;
    bool mbTaken;
  } cases[] = {
      {kNodeBody, front, 0, false}, {kNodeHead, front, 0, false},  {kNodeArm, front, 0, false},
      {kNodeHead, back, 0, false},  {kNodeArm, back, 0, true},     {kNodeBody, back, 0, false},
      {kNodeLeg, front, 0, true},   {kNodeBody, front, 0x2, true},  // piercing
  };
  for (const auto& c : cases) {
    // The guarded bit would otherwise stay set from a refused row and spoil the check on the next
    // accepted one.
    e->mDmgReq = 0;
    DmgInfo r = hit(100, c.mNode, c.mHit);
    r.DmgPos = c.mPoint;
    EXPECT_EQ(e->onHit(&r), c.mbTaken) << int(c.mNode) << " " << c.mPoint.z;
    // Refusal and the guarded request go together: a hit is either taken with the bit clear or
    // refused with it set, so a caller can tell a guarded hit from mDmgReq alone.
    EXPECT_EQ((e->mDmgReq & uEm10::kDmgGuarded) != 0, !c.mbTaken) << int(c.mNode) << " " << c.mPoint.z;
  }
  // With montage 0 the same frontal head hit that montage 33 refused is taken, which ties the
  // refusal to the montage and not to the class.
  e->mMontageNo = 0;
  DmgInfo bare = hit(100, kNodeHead, 0);
  bare.DmgPos = front;
  EXPECT_TRUE(e->onHit(&bare));
}

TEST_F(EmVariant, LargeEnemyDamagePoints) {
  // The 0x2000 rows show the stage factor and the bonus from behind. In stages 305 and 399 the
  // factor is 0.65: 500 gives 325 from the front and, times 1.2, 390 from behind. In stages 200
  // and 400 it is 0.8: 400 from the front and 480 from behind. The 0x800 and 0x1000 rows use 0.33,
  // so 1000 gives 330, or 396 with the bonus. A plain 301 is halved and cut to 150.
  const struct {
    const char* mName;
    s32 mPoints;
    u8 mNode;
    u32 mHit;
    ZeVector3 mTravel;
    s32 mStage;
    s32 mWant;
  } cases[] = {
      {"behind, 0x2000, stage 305", 500, kNodeLeg, 0x2000, kFromBehind, 305, 390},
      {"behind, 0x2000, stage 200", 500, kNodeLeg, 0x2000, kFromBehind, 200, 480},
      {"front, 0x2000, stage 399", 500, kNodeLeg, 0x2000, kFromFront, 399, 325},
      {"front, 0x2000, stage 400", 500, kNodeLeg, 0x2000, kFromFront, 400, 400},
      {"0x800 before 0x2000", 1000, kNodeBody, 0x2800, kFromFront, 0, 330},
      {"behind body, 0x1000", 1000, kNodeBody, 0x1000, kFromBehind, 0, 396},
      {"plain halves", 301, kNodeBody, 0, kFromFront, 0, 150},
      {"0x80000 keeps", 301, kNodeBody, 0x80000, kFromFront, 0, 301},
      {"arm from behind: no bonus", 300, kNodeArm, 0x80000, kFromBehind, 0, 300},
      {"head without bit 0x1", 1000, kNodeHead, 0x80002, kFromFront, 0, 0},
      {"head with bit 0x1", 1000, kNodeHead, 0x80003, kFromFront, 0, 1000},
  };
  uEm24* e = make<uEm24>();
  for (const auto& c : cases) {
    // The stage has to be set before calcDamage, which picks its factor by it; the rows change it
    // freely, so none may rely on the one before.
    setStage(c.mStage);
    DmgInfo r = hit(c.mPoints, c.mNode, c.mHit, c.mTravel);
    EXPECT_EQ(e->calcDamage(&r), c.mWant) << c.mName;
  }
  EXPECT_FALSE(e->queryHeadState());
  // Part kind 2, the head, counts as guarded while the body does not, which agrees with the head
  // rows above: without bit 0x1 a head hit gives 0 points.
  EXPECT_TRUE(e->isGuarded(2, {}));
  EXPECT_FALSE(e->isGuarded(1, {}));
}

TEST_F(EmVariant, HeavyPicksOnePieceStillOn) {
  // Bits 1 to 3 of mPartFlag are the three pieces, and the result is the piece's index from 0, or
  // -1 for none. A piece that is gone is passed over, so the same word can pick another one: 36
  // gives index 0 with 0xe but index 2 with 0xc. Word 5 picks nothing although all three pieces
  // are on.
  const struct {
    u32 mPartFlag;
    u32 mRandom;
    s32 mWant;
  } cases[] = {
      {0xe, 0, 0},  {0xe, 36, 0},  {0xe, 8, 1},  {0xe, 72, 0}, {0xe, 5, -1},
      {0xc, 36, 2},  // piece 1 gone: the third test decides
      {0xc, 24, 1}, {0xc, 12, -1}, {0x8, 8, -1}, {0x8, 72, 2}, {0x0, 0, -1},
  };
  for (const auto& c : cases)
    EXPECT_EQ(uEm23::pickPiece(c.mPartFlag, c.mRandom), c.mWant)
        << std::hex << c.mPartFlag << " " << std::dec << c.mRandom;
}

// Three head hits on the owning machine: each takes at most one piece, by
// the random word, with its region bit and break effect; the points are a
// third (a quarter with 0x400). A peer knocks nothing off itself, and drops
// a piece once its region bit arrives.
TEST_F(EmVariant, HeavyLosesPiecesToHeadHits) {
  // The enemy lists' effects of the groups these actions use.
  for (u32 group = 0; group < 0x30; ++group)
    for (u32 entry = 0; entry < 64; ++entry) effecttest::addListUnderRoot(effecttest::keyOf(3, 0, group, entry));
  uEm23* e = make<uEm23>();
  // Bits 0x2, 0x4 and 0x8 are pieces 1, 2 and 3, so the unit starts with all of them on.
  e->mPartFlag = 0xe;
  // The rows run in order on one unit, so the expected flags add up. Word 0 takes index 0: 0xe
  // loses 0x2 and region bit 0x4 is set. Word 36 then takes index 2: 0xc loses 0x8 and 0x10 joins
  // the region bits, giving 0x14. In the last row just piece 2 is left, which word 36 does not
  // pick, so nothing changes.
  const struct {
    u32 mRandom;
    u32 mHit;
    s32 mWant;
    u32 mWantPartFlag;
    u8 mWantRegion;
  } hits[] = {
      {0, 0, 33, 0xc, 0x4},        // piece 1
      {36, 0x400, 25, 0x4, 0x14},  // piece 3
      {36, 0x80000, 100, 0x4, 0x14},
  };
  for (const auto& h : hits) {
    // The count is taken afresh before each hit, so the later check sees the effects of this hit
    // alone.
    const u32 effects = mWorld.getEffectNum();
    e->mActRandom = h.mRandom;
    DmgInfo r = hit(100, kNodeHead, h.mHit);
    EXPECT_EQ(e->calcDamage(&r), h.mWant) << h.mRandom;
    EXPECT_EQ(e->mPartFlag, h.mWantPartFlag) << h.mRandom;
    EXPECT_EQ(e->mBreakRegionBit, h.mWantRegion) << h.mRandom;
    // A wanted 100 marks the row that keeps its full points and loses no piece; the other rows
    // must add exactly one break effect.
    EXPECT_EQ(mWorld.getEffectNum(), effects + (h.mWant == 100 ? 0u : 1u)) << h.mRandom;
  }
  // A body hit never knocks a piece off.
  e->mActRandom = 0;
  // Word 0 took a piece on the first head hit, so what protects the remaining piece here is meant
  // to be the struck node.
  DmgInfo body = hit(100, kNodeBody, 0);
  e->calcDamage(&body);
  EXPECT_EQ(e->mPartFlag, 0x4u);

  uEm23* peer = make<uEm23>();
  // From here the world is in co-op, where this unit acts as the peer's copy: calcDamage must
  // leave its pieces alone, though the same head hit with word 0 took piece 1 from the owner's
  // unit.
  mWorld.openCoop(1);
  peer->mPartFlag = 0xe;
  peer->mActRandom = 0;
  DmgInfo head = hit(100, kNodeHead, 0);
  peer->calcDamage(&head);
  EXPECT_EQ(peer->mPartFlag, 0xeu) << "a peer's copy waits for the owner";
  // Setting the bit by hand plays the part of the owner's message. Region bit 0x8 belongs to index
  // 1, so afterAction has to clear 0x4 from mPartFlag: 0xe becomes 0xa.
  peer->mBreakRegionBit = 0x8;  // the helmet's break arrived
  // Taken after calcDamage and before afterAction, so that a rise in the count can come only from
  // the arriving break.
  const u32 sounds = mWorld.getSoundNum();
  peer->afterAction();
  EXPECT_EQ(peer->mPartFlag, 0xau);
  EXPECT_GT(mWorld.getSoundNum(), sounds) << "the helmet's break sound";
  EXPECT_TRUE(peer->queryHeadState() == false);
}

TEST_F(EmVariant, HelmetedEnemyHeadGear) {
  const ZeDTI* gear[] = {&uOm120a::DTI, &uOm120b::DTI, &uOm120c::DTI, &uOm120d::DTI};
  // The kind is an index into four classes; the checks after the loop cover both ends, where -1
  // and 4 must give null instead of reading past the table.
  for (s32 kind = 0; kind < 4; ++kind) EXPECT_EQ(uEm12::headGearClass(kind), gear[kind]) << kind;
  EXPECT_EQ(uEm12::headGearClass(-1), nullptr);
  EXPECT_EQ(uEm12::headGearClass(4), nullptr);

  // The head part runs through 1, 11, 21, 31 for montages 0 to 15, then stays at 1. Montage 17
  // shows that this is not a plain remainder by four, which would give 11. A negative montage also
  // falls back to 1.
  const s32 parts[] = {1, 11, 21, 31, 1, 11, 21, 31, 1, 11, 21, 31, 1, 11, 21, 31, 1, 1};
  for (s32 montage = 0; montage < 18; ++montage)
    EXPECT_EQ(uEm12::headPartOf(montage), parts[montage]) << montage;
  EXPECT_EQ(uEm12::headPartOf(-3), 1);

  // A new uEm12 has no head gear kind yet, so the first half of the test covers the bare head and
  // the second half repeats it with a helmet on.
  uEm12* e = make<uEm12>();
  EXPECT_FALSE(e->wearHeadGear()) << "kind -1 wears nothing";
  EXPECT_TRUE(e->queryHeadState());
  // The hit carries bit 0x2000000 and one point. On a bare head it raises request 0x4; the helmet
  // later turns the same hit into a guarded request. onHit returns true both times, so the helmet
  // changes the reaction and not the acceptance.
  DmgInfo bare = hit(1, kNodeBody, 0x2000000);
  ASSERT_TRUE(e->onHit(&bare));
  EXPECT_TRUE(e->mDmgReq & 0x4);
  EXPECT_FALSE(e->mDmgReq & uEm10::kDmgGuarded);

  // headPartOf(5) is 11, so moveAfter has to set bit 11 of mPartFlag. The flag is worked out in
  // moveAfter, which is why it must run again after the helmet goes on.
  e->setMontage(5);
  e->moveAfter();
  EXPECT_EQ(e->mPartFlag, 1u << 11) << "the bare head's part shows";

  // wearHeadGear reads the kind, so the kind is set first. Kind 1 stands for uOm120b, checked
  // below together with its parent link to the wearer.
  e->mHeadGearKind = 1;
  ASSERT_TRUE(e->wearHeadGear());
  e->moveAfter();
  EXPECT_EQ(e->mPartFlag, 0u) << "the helmet hides it";
  uPawn* helmet = e->mpHeadGear[0].get();
  ASSERT_NE(helmet, nullptr);
  EXPECT_TRUE(helmet->isKindOf(&uOm120b::DTI));
  EXPECT_EQ(helmet->getParent(), e);
  EXPECT_FALSE(e->queryHeadState());
  // Request 0x4 is still set from the bare hit and would make the last check fail.
  e->mDmgReq = 0;
  DmgInfo guarded = hit(1, kNodeBody, 0x2000000);
  ASSERT_TRUE(e->onHit(&guarded));
  EXPECT_TRUE(e->mDmgReq & uEm10::kDmgGuarded);
  EXPECT_FALSE(e->mDmgReq & 0x4);
  e->kill();
}

TEST_F(EmVariant, ResourceRowsDifferFromThePlainEnemy) {
  uEm10* plain = make<uEm10>();
  // The plain enemy's table is the reference for the rows a variant must not change, so the plain
  // unit stays alive through the loop.
  const uWork::ResourceRow* base = plain->getResourceTable();
  // The model path serves rows 1 and 2, the sound path rows 5, 22 and 23. The shape has its own
  // column because it need not follow the model: uEm21 shows em2100 but takes its shape from
  // em1000.
  const struct {
    const ZeDTI* mpClass;
    const char* mpModel;
    const char* mpSound;
    const char* mpAdhesion;
    const char* mpShape;
  } cases[] = {
      {&uEm11::DTI, "pawn\\em\\em11\\model\\em1100", "sound\\se\\em\\se_em11", "effect\\adh\\em\\em11",
       "pawn\\em\\em11\\model\\em1100"},
      {&uEm21::DTI, "pawn\\em\\em10\\model\\em2100", "sound\\se\\em\\se_em21", "effect\\adh\\em\\em21",
       "pawn\\em\\em10\\model\\em1000"},
  };
  for (const auto& c : cases) {
    auto* e = static_cast<uEm10*>(sEnemy::get()->create(c.mpClass, sEnemy::kMoveLine, true, 1));
    ASSERT_NE(e, nullptr);
    // The highest row read below is 26, so a shorter table must stop the test here before it is
    // indexed.
    ASSERT_EQ(e->getResourceCount(), 27u);
    const uWork::ResourceRow* rows = e->getResourceTable();
    EXPECT_EQ(rows[0].mpPath, nullptr) << "no low model";
    EXPECT_STREQ(rows[1].mpPath, c.mpModel);
    EXPECT_STREQ(rows[2].mpPath, c.mpModel);
    EXPECT_EQ(rows[2].mpClass, base[2].mpClass);
    for (u32 row : {5u, 22u, 23u}) EXPECT_STREQ(rows[row].mpPath, c.mpSound) << row;
    EXPECT_STREQ(rows[24].mpPath, c.mpAdhesion);
    EXPECT_STREQ(rows[16].mpPath, c.mpShape);
    EXPECT_STREQ(rows[26].mpPath, "pawn\\em\\em10\\soft\\em10");
    EXPECT_EQ(rows[26].mpClass, &rNeck::DTI);
    // Hit and push-out and the motion lists are the plain enemy's.
    for (u32 row : {3u, 4u, 6u, 13u, 15u}) {
      EXPECT_EQ(rows[row].mpClass, base[row].mpClass) << row;
      // The pointer comparison accepts two null paths and shared strings. The text is compared
      // only when both are non-null, because a std::string cannot be built from null.
      EXPECT_TRUE(rows[row].mpPath == base[row].mpPath ||
                  (rows[row].mpPath && base[row].mpPath && std::string(rows[row].mpPath) == base[row].mpPath))
          << row;
    }
    // The files for this class's rows are written before init runs, as they are ahead of the other
    // init calls in these tests.
    pawntest::writeUnreadableRows(*c.mpClass);
    e->init();
    // The base type is asked again after init to show that init leaves it as it was: 0x11 for
    // uEm11 and 0x10 for uEm21.
    EXPECT_EQ(e->getBaseType(), c.mpClass == &uEm11::DTI ? 0x11 : 0x10);
    e->kill();
  }
}

// The other variants' rows, checked against the table row by row where they
// differ: (row, path, or null for a row without a file).
TEST_F(EmVariant, EveryVariantsRowsDifferWhereItsTableSays) {
  // Rows left out of a variant's list are not compared at all, so a list has to name each row
  // whose path matters.
  struct Row {
    u32 mRow;
    const char* mpPath;
  };
  const char* g07 = "pawn\\em\\em10\\motion\\em10_g07";
  const char* neck = "pawn\\em\\em10\\soft\\em10";
  const struct {
    const ZeDTI* mpClass;
    std::vector<Row> mRows;
    // Row 26 is kept out of the lists because its class may differ from the plain enemy's; this
    // flag says whether it must be rNeck.
    bool mbNeck;
  } cases[] = {
      {&uEm12::DTI,
       {{0, "pawn\\em\\em12\\model\\em1200_low"},
        {1, "pawn\\em\\em12\\model\\em1200"},
        {3, "pawn\\em\\em10\\soft\\em10"},
        {4, "pawn\\em\\em12\\soft\\em12"},
        {8, nullptr},
        {13, g07},
        {15, nullptr},
        {16, nullptr},
        {17, nullptr},
        {23, "sound\\se\\em\\se_em12"},
        {25, "effect\\cef\\em\\em12"}},
       false},
      {&uEm24::DTI,
       {{0, nullptr},
        {1, "pawn\\em\\em24\\model\\em2400"},
        {2, nullptr},
        {3, "pawn\\em\\em24\\soft\\em24"},
        {6, "pawn\\em\\em10\\motion\\em10_g00"},
        {8, nullptr},
        {13, g07},
        {15, nullptr},
        {22, "sound\\se\\em\\se_em24"}},
       true},
      {&uEm13::DTI,
       {{0, nullptr},
        {2, "pawn\\em\\em13\\model\\em1300"},
        {21, "pawn\\em\\em13\\model\\em13"},
        {24, "effect\\adh\\em\\em13"}},
       true},
      {&uEm14::DTI,
       {{0, "pawn\\em\\em14\\model\\em1400_low"},
        {4, "pawn\\em\\em14\\soft\\em14"},
        {8, "pawn\\em\\em14\\motion\\em14_g11"},
        {13, "pawn\\em\\em14\\motion\\em14_g12"},
        {16, nullptr}},
       false},
      {&uEm1d::DTI,
       {{1, "pawn\\em\\em10\\model\\em1001"},
        {4, "pawn\\em\\em10\\soft\\em1d"},
        {6, nullptr},
        {12, nullptr},
        {13, g07},
        {15, nullptr},
        {16, "pawn\\em\\em10\\model\\em1001"},
        {17, "pawn\\em\\em10\\model\\em1000"},
        {22, "sound\\se\\em\\se_em1d"},
        {23, "sound\\se\\em\\se_em10_sandal"},
        {24, "effect\\adh\\em\\em10"}},
       true},
      {&uEm1e::DTI,
       {{1, "pawn\\em\\em11\\model\\em1100"},
        {7, nullptr},
        {13, g07},
        {16, "pawn\\em\\em11\\model\\em1100"},
        {5, "sound\\se\\em\\se_em1e"},
        {23, "sound\\se\\em\\se_em11"},
        {25, "effect\\cef\\em\\em11"}},
       true},
      {&uEm23::DTI,
       {{1, "pawn\\em\\em23\\model\\em2300"},
        {2, nullptr},
        {8, "pawn\\em\\em23\\motion\\em23_g23"},
        {15, "pawn\\em\\em14\\motion\\em14_g12"},
        {21, "pawn\\em\\em23\\model\\em23"}},
       true},
      {&uEm92::DTI,
       {{1, "pawn\\em\\em92\\model\\em9200"},
        {16, "pawn\\em\\em10\\model\\em1000"},
        {18, "pawn\\em\\em92\\model\\em92"},
        {5, "sound\\se\\em\\se_em92"}},
       true},
  };
  uEm10* plain = make<uEm10>();
  const uWork::ResourceRow* base = plain->getResourceTable();
  for (const auto& c : cases) {
    auto* e = static_cast<uEm10*>(sEnemy::get()->create(c.mpClass, sEnemy::kMoveLine, true, 1));
    ASSERT_NE(e, nullptr);
    const std::string name = c.mpClass->getName();
    // The lists index rows up to 25 and the neck check reads row 26, so the count has to hold
    // before either.
    ASSERT_EQ(e->getResourceCount(), 27u) << name;
    const uWork::ResourceRow* rows = e->getResourceTable();
    for (const Row& r : c.mRows) {
      if (r.mpPath) {
        EXPECT_STREQ(rows[r.mRow].mpPath, r.mpPath) << name << " row " << r.mRow;
      } else {
        EXPECT_EQ(rows[r.mRow].mpPath, nullptr) << name << " row " << r.mRow;
      }
      // A variant may swap or drop a listed path but not the resource class, so the class is
      // compared even when the path is null.
      EXPECT_EQ(rows[r.mRow].mpClass, base[r.mRow].mpClass) << name << " row " << r.mRow;
    }
    // This works both ways: a variant with the flag clear must not have the neck class in row 26.
    EXPECT_EQ(rows[26].mpClass == &rNeck::DTI, c.mbNeck) << name;
    if (c.mbNeck) {
      EXPECT_STREQ(rows[26].mpPath, neck) << name;
    }
    e->kill();
  }
  // The reference unit goes last, as base is read on every pass of the loop.
  plain->kill();
}

// Init: each variant's scale (kept as the saved scale), the large enemy's
// push-out and its bare head, the heavy's helmet look by montage.
TEST_F(EmVariant, InitScalesAndLooks) {
  // uEm12 with 1.0 is the control: it shows that init does not enlarge a variant without a scale
  // of its own.
  const struct {
    const ZeDTI* mpClass;
    s32 mMontage;
    f32 mScale;
  } cases[] = {
      {&uEm13::DTI, 0, 1.1f}, {&uEm24::DTI, 0, 1.4f}, {&uEm23::DTI, 0, 1.22f}, {&uEm12::DTI, 0, 1.0f}};
  for (const auto& c : cases) {
    pawntest::writeUnreadableRows(*c.mpClass);
    auto* e = static_cast<uEm10*>(sEnemy::get()->create(c.mpClass, sEnemy::kMoveLine, true, 1));
    ASSERT_NE(e, nullptr);
    // The montage goes in before init, because init may choose the look by it, as the uEm23 part
    // below shows.
    e->setMontage(u32(c.mMontage));
    e->init();
    EXPECT_FLOAT_EQ(e->mScale.x, c.mScale) << c.mpClass->getName();
    EXPECT_FLOAT_EQ(e->mSavedScale.y, c.mScale) << c.mpClass->getName();
    e->kill();
  }
  auto* e24 = make<uEm24>();
  // Gear kind 0 is valid for a uEm12 and would give a uOm120a, and 0x3 asks for region breaks.
  // init must drop both, so a large enemy created with such values still ends up bare.
  e24->mHeadGearKind = 0;
  e24->mBreakRegionReq = 0x3;
  e24->init();
  EXPECT_EQ(e24->mpHeadGear[0].get(), nullptr) << "a uEm24 never wears a helmet";
  EXPECT_EQ(e24->mHeadGearKind, uEm12::kNoHeadGear);
  EXPECT_EQ(e24->mBreakRegionReq, 0);
  EXPECT_FLOAT_EQ(e24->mScrAdj.mRadius, 50.0f);
  EXPECT_FLOAT_EQ(e24->mScrAdj.mHeight, 100.0f);
  EXPECT_EQ(e24->mScrAdj.mFilter, 0x3fffff00u);

  // In contrast to the uEm24 above, init itself puts the gear on here; wearHeadGear is not called
  // by the test. Kind 3 gives uOm120d.
  auto* e12 = make<uEm12>();
  e12->mHeadGearKind = 3;
  e12->init();
  ASSERT_NE(e12->mpHeadGear[0].get(), nullptr);
  EXPECT_TRUE(e12->mpHeadGear[0].get()->isKindOf(&uOm120d::DTI));

  for (s32 montage : {0, 1}) {
    auto* e23 = make<uEm23>();
    e23->setMontage(u32(montage));
    // Set before init so that both outcomes can be seen: montage 0 leaves 0xe alone, while montage
    // 1 ends with 0x18, which drops bits 0x2 and 0x4, keeps 0x8 and adds 0x10.
    e23->mPartFlag = 0xe;
    e23->init();
    EXPECT_EQ(e23->mPartFlag, montage == 1 ? 0x18u : 0xeu) << montage;
    EXPECT_FLOAT_EQ(e23->mLightOfs, -50.0f);
    const ZeVector4 white(1.0f, 1.0f, 1.0f, 1.0f);
    // Montage 1 tints lights 3 and 14 and sets the flag of 14. Montage 0 is checked for white, so
    // a tint applied regardless of montage would fail.
    EXPECT_EQ(e23->mLightLink[14].mColor, montage == 1 ? ZeVector4(0.75f, 0.0f, 0.35f, 1.0f) : white)
        << montage;
    EXPECT_EQ(e23->mLightLink[14].mFlag, montage == 1 ? 1 : 0);
    EXPECT_EQ(e23->mLightLink[3].mColor, montage == 1 ? ZeVector4(0.4f, 0.53f, 0.66f, 1.0f) : white);
  }
}

// The armoured enemy's hit table by montage (with the nodes it armours), the
// filter of every table but the plain one, and the nodes it flags.
TEST_F(EmVariant, Em14HitTableByMontage) {
  // The ranges are tested at their ends: 32 to 33 use table B, 34 to 37 C, 38 to 41 D, 42 to 43 E,
  // 48 to 51 F and 52 to 55 G. Table H serves 23, 25 to 31 and 44 to 47, with the plain 24 as a
  // gap. Montages below 23 or above 55 are plain.
  const struct {
    s32 mMontage;
    uEm14::HitTable mTable;
    std::vector<u8> mNodes;
  } cases[] = {
      {-1, uEm14::kTablePlain, {}},
      {22, uEm14::kTablePlain, {}},
      {23, uEm14::kTableH, {0}},
      {24, uEm14::kTablePlain, {}},
      {25, uEm14::kTableH, {0}},
      {31, uEm14::kTableH, {0}},
      {32, uEm14::kTableB, {0, 1, 2, 9, 11}},
      {33, uEm14::kTableB, {0, 1, 2, 9, 11}},
      {34, uEm14::kTableC, {1, 2, 9, 11}},
      {37, uEm14::kTableC, {1, 2, 9, 11}},
      {38, uEm14::kTableD, {0, 9, 11}},
      {41, uEm14::kTableD, {0, 9, 11}},
      {42, uEm14::kTableE, {0, 1, 2}},
      {43, uEm14::kTableE, {0, 1, 2}},
      {44, uEm14::kTableH, {0}},
      {47, uEm14::kTableH, {0}},
      {48, uEm14::kTableF, {1, 2}},
      {51, uEm14::kTableF, {1, 2}},
      {52, uEm14::kTableG, {9, 11}},
      {55, uEm14::kTableG, {9, 11}},
      {56, uEm14::kTablePlain, {}},
  };
  for (const auto& c : cases) {
    auto* e = make<uEm14>();
    // The unit's hit set-up is replaced by twelve damage spheres, because the tables name nodes up
    // to 11 and applyHitTable needs them present to flag them.
    e->mHit.clear();
    ASSERT_TRUE(e->mHit.setup(e, 12, true));
    for (u32 n = 0; n < 12; ++n)
      ASSERT_NE(e->mHit.addNode(cHit::Node::kTypeDamage, cNoxTree::kShapeSphere), nullptr);
    // The cast turns -1 into 0xffffffff; the table choice must still treat that as outside the
    // ranges and stay plain. applyHitTable comes second since it goes by the montage.
    e->setMontage(u32(c.mMontage));
    e->applyHitTable();
    EXPECT_EQ(e->mHitTable, c.mTable) << c.mMontage;
    for (u32 n = 0; n < 12; ++n) {
      // All twelve nodes are checked, so a bit set on a node that is not listed fails just as a
      // missing one does.
      const bool want = std::find(c.mNodes.begin(), c.mNodes.end(), u8(n)) != c.mNodes.end();
      EXPECT_EQ((e->mHit.getNode(n)->mAttr2 & 0x40000) != 0, want) << c.mMontage << " node " << n;
    }
    DmgInfo r = hit(10, kNodeBody, 0);
    // An object's hit passes under the plain table only. Montage 34 shows that this is the filter
    // and not the armour: table C leaves node 0 unflagged, yet the hit on the body is refused.
    r.mAttackerKindId = 0x06130700;  // an object unit
    EXPECT_EQ(e->onHit(&r), c.mTable == uEm14::kTablePlain) << c.mMontage;
    e->kill();
  }
}

TEST_F(EmVariant, HitFilterRefusesObjectsAndHandWeapons) {
  // The top byte alone decides for 0x06, whatever the lower bytes hold. For 0x07 the second byte
  // counts too: 0x0701 is refused and 0x0702 is not. Id 0, a hit with no pawn behind it, passes.
  const struct {
    u32 mKind;
    bool mRefused;
  } cases[] = {
      {0x06130700, true},       // object unit
      {0x06001802, true},       // object unit with a variant
      {0x07010500, true},       // hand weapon
      {0x07020100, false},      // kind 7 of another id byte
      {uEm24::kKindId, false},  // its own kind
      {0x01000000, false},      // a player
      {0, false},               // no pawn
  };
  for (const auto& c : cases) EXPECT_EQ(uEmHitFilter::refuses(c.mKind), c.mRefused) << std::hex << c.mKind;

  // The same filter is now tried through onHit. Only the attacker id changes between the two
  // calls, so the differing result can come from nothing else in the record.
  auto* e = make<uEm24>();
  DmgInfo r = hit(10, kNodeBody, 0);
  r.mAttackerKindId = 0x07010500;
  EXPECT_FALSE(e->onHit(&r));
  r.mAttackerKindId = 0x01000000;
  EXPECT_TRUE(e->onHit(&r));
}

// The enemy pass's draw word for the large, heavy and chain kinds only; the
// large and heavy kinds draw in pass 15 with render mode 16; the heavy runs
// six motion layers.
TEST_F(EmVariant, DrawSettings) {
  // The draw word and the heavy pass are separate settings: uEm13 and uEm92 have the word 0x8018
  // but keep render mode 1, while uEm23 and uEm24 have both.
  const struct {
    const ZeDTI* mpClass;
    u32 mDrawWord;
    bool mHeavyPass;
  } cases[] = {
      {&uEm13::DTI, 0x8018, false}, {&uEm23::DTI, 0x8018, true}, {&uEm24::DTI, 0x8018, true},
      {&uEm92::DTI, 0x8018, false}, {&uEm11::DTI, 0, false},     {&uEm14::DTI, 0, false},
  };
  for (const auto& c : cases) {
    pawntest::writeUnreadableRows(*c.mpClass);
    auto* e = static_cast<uEm10*>(sEnemy::get()->create(c.mpClass, sEnemy::kMoveLine, true, 1));
    ASSERT_NE(e, nullptr);
    e->init();  // the render set-up runs inside it
    EXPECT_EQ(e->mDrawWord, c.mDrawWord) << c.mpClass->getName();
    if (c.mHeavyPass) {
      EXPECT_EQ(e->getTransMode(), 15u) << c.mpClass->getName();
      EXPECT_EQ(e->mRenderInfo.mRenderMode, 16u) << c.mpClass->getName();
    } else {
      EXPECT_EQ(e->mRenderInfo.mRenderMode, 1u) << c.mpClass->getName();
    }
    e->kill();
  }
  auto* e23 = make<uEm23>();
  // This unit has not been through init, so the six layers must already be there once it is
  // created.
  EXPECT_EQ(e23->mBlendNum, 6u);
}

// In stage 100 the two neck kinds start the stage's stand motion (list 15);
// elsewhere they keep what uEm10's init gave them.
TEST_F(EmVariant, NeckKindsStandInStage100) {
  // Stage 101 is the neighbour that must not match, which shows a test for exactly 100 and not for
  // a range starting there.
  for (s32 stage : {100, 101}) {
    // The stage has to be in place before init, where the motion is chosen.
    setStage(stage);
    const ZeDTI* const kinds[] = {&uEm1d::DTI, &uEm1e::DTI};
    for (const ZeDTI* dti : kinds) {
      pawntest::writeUnreadableRows(*dti);
      auto* e = static_cast<uEm10*>(sEnemy::get()->create(dti, sEnemy::kMoveLine, true, 1));
      ASSERT_NE(e, nullptr);
      e->init();
      EXPECT_EQ(e->mMotion[0].mMotionNo == uEmNeckFields::kStandMotion, stage == 100)
          << dti->getName() << " stage " << stage;
      e->kill();
    }
  }
  // Puts the stage back so that the loop's last value, 101, does not stay in the live game info.
  setStage(0);
}

// The chain kind: its joint helper's tuning; the chain put back when the unit
// moves or the anchor sinks, let go at the motions that throw the body; the
// head part hidden while the stump is carried.
TEST_F(EmVariant, Em92ChainAndJointHelper) {
  pawntest::writeUnreadableRows(uEm92::DTI);
  auto* e = make<uEm92>();
  e->init();
  ASSERT_NE(e->mpJointEx, nullptr);
  EXPECT_EQ(e->mpJointEx->mTuning[0], 3.0f);
  EXPECT_EQ(e->mpJointEx->mTuning[1], 1.0f);
  EXPECT_EQ(e->mpJointEx->mModeWord[0], 2u);
  EXPECT_EQ(e->mpJointEx->mModeWord[1], 2u);
  EXPECT_FLOAT_EQ(e->mLightOfs, -50.0f);

  uChainEx chain;
  // The chain is a local that the unit merely points at; the pointer is cleared again further
  // down, before the chain goes out of scope.
  e->mpChain = &chain;
  e->mPos = ZeVector3(0, 0, 0);
  chain.mAnchorPos = ZeVector3(0, 150, 0);
  e->update();
  EXPECT_EQ(chain.mResetCount, 1u) << "the first frame moved from (1, 1, 1)";
  e->update();
  EXPECT_EQ(chain.mResetCount, 1u) << "standing still with the anchor high";
  // With the unit at y = 0 and standing still, only the anchor can cause the reset. A height of 30
  // still counts as sunk and 31 does not, so the limit includes 30.
  chain.mAnchorPos.y = 30.0f;
  e->update();
  EXPECT_EQ(chain.mResetCount, 2u) << "anchor 30 above";
  chain.mAnchorPos.y = 31.0f;
  e->update();
  EXPECT_EQ(chain.mResetCount, 2u);
  // The anchor stays at 31, which caused no reset, so the third one comes from the movement alone.
  // Later updates leave the position as it is and add no resets of this kind.
  e->mPos.x = 5.0f;
  e->update();
  EXPECT_EQ(chain.mResetCount, 3u) << "moved";

  // Motion 1301 comes twice in a row on purpose: the first update releases the chain and the
  // second must not, so the release belongs to the change of motion and not to the motion being
  // played. 1302 and 1611 are neighbours that do not release.
  const struct {
    u16 mMotion;
    bool mRelease;
  } motions[] = {{1301, true}, {1301, false}, {1302, false}, {1366, true}, {1610, true}, {1611, false}};
  for (const auto& m : motions) {
    // A release clears mbHold, so it is set again for each row; the reset count is likewise
    // compared with its value just before the update.
    chain.mbHold = true;
    const u32 before = chain.mResetCount;
    e->mMotion[0].mMotionNo = m.mMotion;
    e->update();
    EXPECT_EQ(chain.mbHold, !m.mRelease) << m.mMotion;
    EXPECT_EQ(chain.mResetCount - before, m.mRelease ? 1u : 0u) << m.mMotion;
  }
  e->mpChain = nullptr;

  auto* stump = make<uEm12>();
  e->mPartFlag = 0x7;
  // With a stump attached, moveAfter has to take bit 0x2 out of the 0x7 set above.
  e->mpHeadStump = stump;
  e->moveAfter();
  EXPECT_EQ(e->mPartFlag & 0x2u, 0u);
}

// The parasite heads' motion rules: the host state the long-necked head
// sets, and each head's next motion at a motion end.
TEST_F(EmVariant, ParasiteHeadMotionRules) {
  // For motion 14 the state depends on the frame, with both ends included: 95 to 108 gives 3,
  // while 94 and 108.5 give -1. Motion 1 goes by the host's flags instead: 0x8 gives 1 and 0x2
  // gives -1.
  const struct {
    u32 mMotion;
    f32 mFrame;
    u32 mHostActFlag;
    s32 mState;
  } states[] = {
      {14, 94.0f, 0, -1}, {14, 95.0f, 0, 3}, {14, 108.0f, 0, 3}, {14, 108.5f, 0, -1}, {10, 0.0f, 0x4, 0},
      {15, 0.0f, 0, 0},   {11, 0.0f, 0, 1},  {12, 0.0f, 0, 1},   {1, 0.0f, 0x8, 1},   {1, 0.0f, 0x2, -1},
  };
  for (const auto& c : states)
    EXPECT_EQ(uEm0d::hostStateFor(c.mMotion, c.mFrame, c.mHostActFlag), c.mState)
        << c.mMotion << " " << c.mFrame;

  // At the end of motion 1 the host's flag 0x4 leads to 20 even at full life. Without it, life is
  // compared with half the maximum: with 600, a life of 299 gives 12 and 300 gives 3. Motions 3
  // and 14 return to 1.
  const struct {
    u32 mEnded, mHostActFlag;
    s32 mLife;
    u32 mNext;
  } nextD[] = {{1, 0x4, 600, 20}, {1, 0, 299, 12}, {1, 0, 300, 3}, {3, 0, 600, 1}, {14, 0, 600, 1}};
  for (const auto& c : nextD)
    EXPECT_EQ(uEm0d::nextMotion(c.mEnded, c.mHostActFlag, c.mLife, 600), c.mNext)
        << c.mEnded << " " << c.mLife;

  // The next motion depends on the ended motion as well as the host's action: with action 7, 41
  // leads to 40 and 40 then leads to 1, while from motion 1 action 2 leads to 2 and action 6 to 5.
  const struct {
    u32 mEnded;
    s32 mHostAction;
    u32 mNext;
  } nextE[] = {{2, 0, 1}, {2, 1, 1}, {1, 2, 2}, {1, 3, 2}, {1, 6, 5}, {41, 7, 40}, {40, 7, 1}, {41, 4, 40}};
  for (const auto& c : nextE)
    EXPECT_EQ(uEm0e::nextMotion(c.mEnded, c.mHostAction), c.mNext) << c.mEnded << " " << c.mHostAction;
}

// Grown from a host: life 600, the heavy draw pass, the long-necked head's
// joints bound to the host, the loose head's first motion by the host's
// action; dying with its host; counter 0 given back when a head goes.
TEST_F(EmVariant, ParasiteHeadsOnTheirHost) {
  pawntest::writeUnreadableRows(uEm0d::DTI);
  pawntest::writeUnreadableRows(uEm0e::DTI);
  for (s32 hostAction : {0, 133}) {
    auto* host = make<uEm10>();
    // The type selects the head's class: 1 grows a uEm0e and 2 a uEm0d. castTo gives null for
    // another class, so the ASSERT after it checks the choice too.
    host->mSkarnType = 1;
    host->mActionNo = hostAction;
    ASSERT_TRUE(host->emergeSkarnHead());
    auto* head = host->mpSkarnUnit.get()->castTo<uEm0e>();
    ASSERT_NE(head, nullptr);
    head->init();
    EXPECT_EQ(head->mLife, 600);
    EXPECT_EQ(head->mLifeMax, 600);
    EXPECT_EQ(head->getTransMode(), host->getTransMode()) << "the host's draw settings come last";
    EXPECT_EQ(head->mRenderInfo.mRenderMode, 16u);
    EXPECT_TRUE(head->mIsFly);
    EXPECT_EQ(head->mMotion[0].mMotionNo, hostAction == 133 ? 0u : 1u);
  }

  auto* host = make<uEm10>();
  host->mSkarnType = 2;
  ASSERT_TRUE(host->emergeSkarnHead());
  auto* head = host->mpSkarnUnit.get()->castTo<uEm0d>();
  ASSERT_NE(head, nullptr);
  head->init();
  // Two binds tie the head to the same host, its own first two entries going to joints 0 and 100.
  for (u32 i = 0; i < 2; ++i) {
    EXPECT_EQ(head->mBind[i].mpSource.get(), host);
    EXPECT_EQ(head->mBind[i].mTargetJoint, i == 0 ? 0 : 100);
  }
  head->mPos = ZeVector3(100, 0, 0);
  // The host's death reaches the head in its next frameBegin: life drops to 0, motion 22 starts
  // and x goes from 100 to 98 within that one frame.
  host->setLife(0);
  head->frameBegin();
  EXPECT_EQ(head->mLife, 0);
  EXPECT_EQ(head->mMotion[0].mMotionNo, 22u);
  EXPECT_FLOAT_EQ(head->mPos.x, 98.0f);
  // Marks the death motion as finished by hand, so that the next frameBegin takes the ending step
  // without playing the motion through.
  head->mMotion[0].mState |= uModel::Motion::kStateReachedEnd;
  head->frameBegin();
  EXPECT_TRUE(head->mHit.mSleep) << "hidden and asleep after its death motion";

  sEnemy* enemies = sEnemy::get();
  // The limit of 5 leaves room for both increments. The two scoped heads below then go through
  // their destructors, each giving back one: 2, then 1, then 0.
  enemies->setCounterMax(0, 5);
  enemies->incCounter(0);
  enemies->incCounter(0);
  { uEm0d gone; }
  EXPECT_EQ(enemies->getCounter(0), 1);
  { uEm0e gone; }
  EXPECT_EQ(enemies->getCounter(0), 0);
}

// The loose head keeps its host's light colours and eases toward them while
// it rests on the host, back toward white when it moves; both heads take the
// host's view fade for the view they are drawn into.
TEST_F(EmVariant, ParasiteHeadsLightsAndFade) {
  pawntest::writeUnreadableRows(uEm0d::DTI);
  pawntest::writeUnreadableRows(uEm0e::DTI);
  auto* host = make<uEm10>();
  host->mSkarnType = 1;
  // Set before the head is grown and initialised, since init leaves the head with a kept copy of
  // it. Light 0 is left white to serve as the control.
  host->mLightLink[3].mColor = ZeVector4(0.5f, 0.2f, 0.0f, 0.4f);
  ASSERT_TRUE(host->emergeSkarnHead());
  auto* loose = host->mpSkarnUnit.get()->castTo<uEm0e>();
  ASSERT_NE(loose, nullptr);
  const ZeVector4 white(1.0f, 1.0f, 1.0f, 1.0f);
  EXPECT_EQ(loose->mLight[3].mColor, white) << "lights start white";
  loose->init();
  EXPECT_EQ(loose->mLight[3].mKept, host->mLightLink[3].mColor);
  EXPECT_EQ(loose->mLight[0].mKept, white);

  // The rows build on each other, moving a tenth of the way per frame. Red starts at 1 with 0.5
  // kept: 1 - 0.05 = 0.95, then 0.95 - 0.045 = 0.905. Standing turns it toward white: 0.905 +
  // 0.0095 = 0.9145.
  const struct {
    u32 mMotion;
    ZeVector4 mColor;
  } steps[] = {
      {uEm0e::kMotRest, {0.95f, 0.92f, 0.9f, 1.0f}},
      {uEm0e::kMotRestIn, {0.905f, 0.848f, 0.81f, 1.0f}},
      {uEm0e::kMotStand, {0.9145f, 0.8632f, 0.829f, 1.0f}},
  };
  for (const auto& c : steps) {
    loose->mMotion[0].mMotionNo = c.mMotion;
    // Clears the reached-end state so that frameBegin works with the motion given by the row and
    // does not go on to a following one.
    loose->mMotion[0].mState &= ~uModel::Motion::kStateReachedEnd;
    loose->frameBegin();
    const ZeVector4& got = loose->mLight[3].mColor;
    EXPECT_NEAR(got.x, c.mColor.x, 1e-5f) << c.mMotion;
    EXPECT_NEAR(got.y, c.mColor.y, 1e-5f) << c.mMotion;
    EXPECT_NEAR(got.z, c.mColor.z, 1e-5f) << c.mMotion;
    // The kept alpha is 0.4, so easing it with the colours would show here at once.
    EXPECT_EQ(got.w, 1.0f) << "alpha is not eased";
    EXPECT_EQ(loose->mLight[0].mColor, white) << "a white kept light stays white";
  }

  auto* host2 = make<uEm10>();
  host2->mSkarnType = 2;
  ASSERT_TRUE(host2->emergeSkarnHead());
  auto* neck = host2->mpSkarnUnit.get()->castTo<uEm0d>();
  ASSERT_NE(neck, nullptr);
  neck->init();
  cTrans view;
  view.mViewportNo = 1;
  for (uEnemy* head : {static_cast<uEnemy*>(loose), static_cast<uEnemy*>(neck)}) {
    uEnemy* owner = head == loose ? host : host2;
    // The host gets a different fade for each view, so the later checks can tell that the head
    // took the one for viewport 1 and left its own view 0 at 1.0.
    owner->setViewFade(1, 0.25f);
    owner->setViewFade(0, 0.5f);
    head->mbViewHidden[1] = 1;  // ends the draw right after the fade is taken
    s32 planes = 0;
    EXPECT_FALSE(head->cullForDraw(&view, planes));
    EXPECT_EQ(head->getViewFade(1), 0.25f) << head->getName();
    EXPECT_EQ(head->getViewFade(0), 1.0f) << "only the view drawn into";
    // The fade is changed before the host dies, so a head that still copied it would show 0.75
    // instead of the earlier 0.25.
    owner->setViewFade(1, 0.75f);
    owner->setLife(0);
    head->cullForDraw(&view, planes);
    EXPECT_EQ(head->getViewFade(1), 0.25f) << "a dead host's fade is not taken";
  }
}

}  // namespace emvarianttest
