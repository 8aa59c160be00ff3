// The common humanoid enemy's damage rules on crafted hit records: the
// damage stock and its staggers per variant, the refusals, the hit bits to
// damage bits table, the forced staggers, the guard by motion events, the
// head break and the parasite's emergence, and the hit reaction's plan.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>

#include "game/enemy/humanoid/uEm10.h"
#include "game/enemy/humanoid/uEm10Kinds.h"
#include "game/flow/info/sInfoMan.h"
#include "game/flow/manager/sEnemy.h"
#include "game/flow/param/sParameter.h"
#include "game/flow/param/sParameterRecords.h"
#include "game/net/cNetRecord.h"
#include "game/pawn/hit/DmgInfo.h"
#include "game/pawn/player/uPlayer.h"
#include "resource/rMotionList.h"
#include "tests/game/enemy/IntelTestWorld.h"

namespace {

// Part map: node 0 body (kind 1), node 1 head (kind 2), node 2 arm (kind 7), node 3 kind 11.
const s32 kParts[] = {1, 2, 7, 11};
// The numbers are indices into kParts, so a hit on kNodeArm has kind 7. Adding 60 to one of them
// addresses the same part on the parasite head.
constexpr u8 kNodeBody = 0, kNodeHead = 1, kNodeArm = 2, kNodeKind11 = 3;

class Em10Damage : public testing::Test {
protected:
  // The part table goes in right after creation, because the damage rules look up the kind of the
  // part that was hit through it.
  uEm10* make(const ZeDTI& dti = uEm10::DTI) {
    auto* e = static_cast<uEm10*>(sEnemy::get()->create(&dti, sEnemy::kMoveLine, true, 1));
    EXPECT_NE(e, nullptr);
    e->mHit.setPartTable(kParts, 4);
    return e;
  }
  // A hit with no attacker (so no forced stagger and no rank event).
  static DmgInfo hit(s32 points, u8 node = kNodeBody, u32 hitBits = 0, u32 extraBits = 0) {
    DmgInfo r;
    r.Flag = true;
    r.DmgPoint = points;
    r.NodeNo = node;
    r.Attribute2 = hitBits;
    r.Attribute1 = extraBits;
    // A ratio of 0 gives a head break value of 0, so a head breaks through its value only in tests
    // that set the ratio themselves.
    r.CriticalRatio = 0.0f;
    return r;
  }
  // The parasite head out and past its first frame (the rules touch it only
  // while the enemy system reports it active).
  static void emergeHead(uEm10* e, u32 kind) {
    e->mSkarnType = kind;
    ASSERT_TRUE(e->emergeSkarnHead());
    ASSERT_NE(e->mpSkarnUnit.get(), nullptr);
    // Both steps are needed: the head is made active and the manager updated, after which
    // getSkarnHead() returns it.
    e->mpSkarnUnit.get()->setState(cUnit::kStateActive);
    sEnemy::get()->update();
    ASSERT_NE(e->getSkarnHead(), nullptr);
  }
  // The stage is shared game info, so tests that change it set it back to 0 at their end.
  static void setStage(s32 stage) {
    if (sInfoMan* info = sInfoMan::get()) info->getLiveGameInfo().mProgress.mStage = stage;
  }
  inteltest::IntelTestWorld mWorld;
};

TEST_F(Em10Damage, StockStaggersPerVariant) {
  // The stock takes twice the points of a plain hit. uEm13 reaches 500, 1000 and then 1500, past
  // its 1200 at the third hit. With 0x800 it gains 375 a hit, so 1125 after three is still short
  // and the fourth staggers. uEm23 stands at 1400, 2800 and 4200, past 3600 at the third. On stage
  // 505 the second is enough.
  const struct {
    const char* mName;
    const ZeDTI* mpClass;
    s32 mPoints;
    u32 mHitBits;
    s32 mStage;
    s32 mStaggerAt;  // the hit that staggers; 0 none within six
  } cases[] = {
      {"uEm24 1400", &uEm24::DTI, 300, 0, 0, 3},       // 600, 1200, 1800
      {"uEm13 half with 0x800", &uEm13::DTI, 250, 0x800, 0, 4},  // 375 a hit
      {"uEm13 1200", &uEm13::DTI, 250, 0, 0, 3},
      {"uEm23 3600", &uEm23::DTI, 700, 0, 0, 3},
      {"uEm23 stage 505", &uEm23::DTI, 700, 0, 505, 2},
      {"uEm14 200 at once", &uEm14::DTI, 200, 0, 0, 1},
      {"uEm14 199", &uEm14::DTI, 199, 0, 0, 2},
      {"plain never", &uEm10::DTI, 5000, 0, 0, 0},
  };
  for (const auto& c : cases) {
    setStage(c.mStage);
    uEm10* e = make(*c.mpClass);
    s32 staggered = 0;
    for (s32 n = 1; n <= 6 && !staggered; ++n) {
      // The request bits are cleared before each hit, so a stagger is counted for the hit that
      // caused it.
      e->mDmgReq = 0;
      // The record is built anew each time, because onHit() may change the points in it.
      DmgInfo r = hit(c.mPoints, kNodeBody, c.mHitBits);
      ASSERT_TRUE(e->onHit(&r)) << c.mName;
      if (e->mDmgReq & uEm10::kDmgStagger) staggered = n;
    }
    EXPECT_EQ(staggered, c.mStaggerAt) << c.mName;
    if (staggered) {
      EXPECT_EQ(e->mDamageStock, 0) << c.mName << ": the stock restarts";
    }
    e->kill();
  }
  setStage(0);
}

TEST_F(Em10Damage, ParasiteHeadStaggersTheStockAndAHitResetsTheWindow) {
  uEm10* e = make();
  emergeHead(e, 1);
  EXPECT_TRUE(e->mFlag3 & uEm10::kPlaceSkarnOut);
  // A window that has run for a while, so that the 0 after the hit shows it was started again.
  e->mDamageStockTimer = 170.0f;
  DmgInfo r = hit(250);
  ASSERT_TRUE(e->onHit(&r));
  EXPECT_EQ(e->mDamageStockTimer, 0.0f);
  // 250 points go in as 500, below the limit of 1000. The second hit brings the stock to exactly
  // 1000, which is enough to stagger and sets it back to 0.
  EXPECT_EQ(e->mDamageStock, 500);
  EXPECT_FALSE(e->mDmgReq & uEm10::kDmgStagger);
  ASSERT_TRUE(e->onHit(&r));
  EXPECT_TRUE(e->mDmgReq & uEm10::kDmgStagger) << "kind 1 staggers at 1000";
  EXPECT_EQ(e->mDamageStock, 0);
}

TEST_F(Em10Damage, StockSaturates) {
  // A plain sum would overflow a signed integer here, which C++ leaves undefined, so the stock
  // stops at the end of the range, at either end.
  EXPECT_EQ(uEm10::addStock(INT_MAX - 5, 100), INT_MAX);
  EXPECT_EQ(uEm10::addStock(INT_MIN + 5, -100), INT_MIN);
  EXPECT_EQ(uEm10::addStock(10, 20), 30);
  uEm10* e = make();
  // Only 10 are left before the limit and the hit is far larger. A plain enemy does not stagger
  // from its stock, so the full value stays there to be read.
  e->mDamageStock = INT_MAX - 10;
  DmgInfo r = hit(INT_MAX);
  ASSERT_TRUE(e->onHit(&r));
  EXPECT_EQ(e->mDamageStock, INT_MAX);
}

TEST_F(Em10Damage, RefusalsAndDieAtOnce) {
  uEm10* e = make(uEm24::DTI);
  EXPECT_FALSE(e->onHit(nullptr));
  DmgInfo head = hit(100, kNodeHead);
  EXPECT_FALSE(e->onHit(&head)) << "a uEm24's head refuses a hit without 0x2002";
  // The exact comparison shows that a refused hit raises this one bit and no other. The stock is
  // not touched either.
  EXPECT_EQ(e->mDmgReq, u32(uEm10::kDmgGuarded));
  EXPECT_EQ(e->mDamageStock, 0);
  // One bit of 0x2002 is enough to get through to the head.
  DmgInfo through = hit(100, kNodeHead, 0x2000);
  EXPECT_TRUE(e->onHit(&through));

  uEm10* plain = make();
  DmgInfo once = hit(10, kNodeBody, 0, 0x40);
  ASSERT_TRUE(plain->onHit(&once));
  EXPECT_EQ(plain->mbDieAtOnce, 1);
}

// Step 10: hit bits and extra bits to damage bits, on a plain enemy without
// attacker or motion events, so nothing else raises a bit.
TEST_F(Em10Damage, HitBitsToDamageBits) {
  // The results are compared as whole words, so a stray bit fails too. Bits add up: 0x2 alone
  // gives 0x4040, and extra bit 0x10000 adds 0x10 to make 0x4050. They can also hold each other
  // back: extra bit 0x800 gives 0x40000 alone but nothing beside hit bit 0x8000.
  const struct {
    const ZeDTI* mpClass;
    u32 mHit, mExtra, mWant;
  } cases[] = {
      {&uEm10::DTI, 0x8000, 0, 0x8000},
      {&uEm10::DTI, 0x1000000, 0, 0x2},
      {&uEm10::DTI, 0x4000000, 0, 0x10000},
      {&uEm10::DTI, 0x8000000, 0, 0x20000},
      {&uEm10::DTI, 0x800000, 0, 0x20000000},
      {&uEm10::DTI, 0x10000000, 0, 0x20000000},
      {&uEm10::DTI, 0x2, 0, 0x4040},
      {&uEm10::DTI, 0x2, 0x10000, 0x4050},
      {&uEm10::DTI, 0x2, 0x8, 0x10004040},
      {&uEm10::DTI, 0x4, 0, 0x4001},
      {&uEm10::DTI, 0x8, 0, 0x8000000},
      {&uEm10::DTI, 0, 0x2000000, 0x8},
      {&uEm10::DTI, 0, 0x40000000, 0x800},
      {&uEm10::DTI, 0, 0x800, 0x40000},
      {&uEm10::DTI, 0x8000, 0x800, 0x8000},
      {&uEm10::DTI, 0x2000000, 0, 0x4},
      {&uEm13::DTI, 0x8, 0, 0},
      {&uEm24::DTI, 0x2000000, 0, 0},
      {&uEm23::DTI, 0x2000000, 0, 0},  // the helmet still stands
      {&uEm14::DTI, 0x2000000, 0, 0x4},
  };
  for (const auto& c : cases) {
    uEm10* e = make(*c.mpClass);
    // A single point keeps the stock far below every variant's limit, so no stagger bit mixes into
    // the result.
    DmgInfo r = hit(1, kNodeBody, c.mHit, c.mExtra);
    ASSERT_TRUE(e->onHit(&r));
    EXPECT_EQ(e->mDmgReq, c.mWant) << std::hex << c.mHit << " " << c.mExtra << " " << c.mpClass->getName();
    e->kill();
  }
}

TEST_F(Em10Damage, ForcedStaggersOfTheHeavyVariants) {
  uPlayer* attacker = mWorld.player(0);
  ASSERT_NE(attacker, nullptr);
  // An enemy class counts as a weapon (it has a drop parameter); 0 as none.
  constexpr u32 kWeapon = uEm10::kKindId, kBare = 0;
  // Rows are meant to be read in pairs. For uEm13 a weapon's 0x8000 does nothing until 0x80000
  // joins it. For uEm24 the hit 0x1080000 staggers bare-handed but not with a weapon. For uEm23
  // the hit 0x2000000 counts only once the helmet is gone.
  const struct {
    const ZeDTI* mpClass;
    u32 mAttackerClass, mHit, mExtra;
    u8 mHelmetGone;
    bool mbStagger;
    u32 mAlso;
  } cases[] = {
      {&uEm13::DTI, kBare, 0x2000000, 0, 0, true, 0},
      {&uEm13::DTI, kWeapon, 0x2000000, 0, 0, true, 0},
      {&uEm13::DTI, kWeapon, 0x8000, 0, 0, false, 0},
      {&uEm13::DTI, kWeapon, 0x88000, 0, 0, true, 0},
      {&uEm13::DTI, kBare, 0, 0x4000, 0, true, 0x20000000},
      {&uEm24::DTI, kWeapon, 0x800000, 0, 0, true, 0x4},
      {&uEm24::DTI, kWeapon, 0x1080000, 0, 0, false, 0},
      {&uEm24::DTI, kBare, 0x1080000, 0, 0, true, 0},
      {&uEm23::DTI, kWeapon, 0x2000000, 0, 0, false, 0},
      {&uEm23::DTI, kWeapon, 0x2000000, 0, 1, true, 0x4},
      {&uEm23::DTI, kBare, 0, 0x200, 0, true, 0x20000000},
  };
  for (const auto& c : cases) {
    uEm10* e = make(*c.mpClass);
    // The stock starts above zero so that its reset can be seen. A forced stagger empties it just
    // as a full stock does.
    e->mDamageStock = 50;
    e->mPartFlag = c.mHelmetGone ? 0x4 : 0;
    DmgInfo r = hit(1, kNodeBody, c.mHit, c.mExtra);
    r.setAttacker(attacker);
    r.mAttackerKindId = c.mAttackerClass;
    ASSERT_TRUE(e->onHit(&r));
    EXPECT_EQ((e->mDmgReq & uEm10::kDmgStagger) != 0, c.mbStagger) << c.mpClass->getName() << std::hex << " " << c.mHit;
    if (c.mbStagger) {
      EXPECT_EQ(e->mDamageStock, 0);
    }
    EXPECT_EQ(e->mDmgReq & c.mAlso, c.mAlso) << c.mpClass->getName();
    // The attacker is marked with one bit per player, found by shifting the first player's bit by
    // the player number.
    EXPECT_TRUE(e->mDmgReq & (uEm10::kDmgPlayer0 << attacker->mPlayerNo));
    e->kill();
  }
}

TEST_F(Em10Damage, GuardByMotionEvents) {
  rMotionList::Sequence sequence{};
  // Event 16 is bit 0x10000 and event 19 is bit 0x80000. For event 16 the value 1 guards against a
  // plain hit, the value 0 only when hit bit 0x200 is set, and the value 2 not even then.
  const struct {
    u32 mEvents;
    u16 mValue16, mValue19;
    u32 mHit;
    s32 mDifficulty;
    bool mbGuarded;
  } cases[] = {
      {0x10000, 1, 0, 0, 0, true},
      {0x10000, 0, 0, 0x200, 0, true},
      {0x10000, 0, 0, 0x202, 0, false},  // hit bit 2 raises 0x4000: no guard test
      {0x10000, 0, 0, 0, 0, false},
      {0x10000, 2, 0, 0x200, 0, false},
      {0x80000, 0, 1, 0, 1, true},
      {0x80000, 0, 1, 0, 0, false},  // event 19 guards only from difficulty 1
      {0, 1, 1, 0x200, 1, false},
  };
  for (const auto& c : cases) {
    if (sInfoMan* info = sInfoMan::get()) info->getLiveGameInfo().mProgress.mDifficulty = c.mDifficulty;
    uEm10* e = make();
    sequence.mParam[8] = c.mValue16;        // event 16: low half of word 8
    sequence.mParam[9] = u32(c.mValue19) << 16;  // event 19: high half of word 9
    e->mMotion[0].mpSequenceTable[0] = &sequence;
    e->mMotion[0].mSequence[0] = c.mEvents;
    DmgInfo r = hit(1, kNodeBody, c.mHit);
    ASSERT_TRUE(e->onHit(&r));
    EXPECT_EQ((e->mDmgReq & uEm10::kDmgGuarded) != 0, c.mbGuarded) << std::hex << c.mEvents << " " << c.mHit;
    // The sequence belongs to this test, so the enemy's table lets go of it before the enemy is
    // killed.
    e->mMotion[0].mpSequenceTable[0] = nullptr;
    e->kill();
  }
}

TEST_F(Em10Damage, HeadBreakValueCountsNaNAndOutOfRangeAsZero) {
  // The fraction is cut off towards zero, so -1.5 gives -1. A float that does not fit an s32 has
  // no defined conversion in C++, so such values count as 0. The last row, 2147483520, is the
  // largest float below 2^31 and still has to come through whole.
  const struct {
    f32 mRatio;
    s32 mWant;
  } cases[] = {
      {2.5f, 2}, {0.0f, 0}, {-1.5f, -1}, {std::numeric_limits<f32>::quiet_NaN(), 0},
      {std::numeric_limits<f32>::infinity(), 0}, {3e9f, 0}, {-3e9f, 0}, {2147483520.0f, 2147483520},
  };
  for (const auto& c : cases) EXPECT_EQ(uEm10::headBreakValue(c.mRatio), c.mWant) << c.mRatio;
}

TEST_F(Em10Damage, HeadBreakByValueDivisorAndDeath) {
  // For uEm92 the value 2.5 counts as 2 and the random number is taken mod 12: 25 leaves 1, which
  // is below 2 and breaks the head, while 26 leaves 2 and does not. A fatal hit goes by bit 0 of
  // the random number, so 2 breaks and 3 does not. uEm13 and uEm24 keep their heads even at a
  // value of 100.
  const struct {
    const char* mName;
    const ZeDTI* mpClass;
    s32 mPoints;
    f32 mValue;
    u32 mRandom;
    bool mbBreaks;
  } cases[] = {
      {"uEm92 w 12: 25 mod 12 below 2", &uEm92::DTI, 100, 2.5f, 25, true},
      {"uEm92 w 12: 26 mod 12 not", &uEm92::DTI, 100, 2.5f, 26, false},
      {"fatal head hit, bit 0 clear", &uEm10::DTI, 2000, 0.0f, 2, true},
      {"fatal head hit, bit 0 set", &uEm10::DTI, 2000, 0.0f, 3, false},
      {"value 0, no other cause", &uEm10::DTI, 100, 0.0f, 0, false},
      {"NaN value", &uEm10::DTI, 100, std::numeric_limits<f32>::quiet_NaN(), 1, false},
      {"uEm13 never", &uEm13::DTI, 5000, 100.0f, 0, false},
      {"uEm24 never", &uEm24::DTI, 5000, 100.0f, 0, false},
  };
  for (const auto& c : cases) {
    uEm10* e = make(*c.mpClass);
    e->mActRandom = c.mRandom;
    // The bits 0x2002 are set in every row, as a uEm24 would otherwise refuse the head hit in
    // onHit().
    DmgInfo r = hit(c.mPoints, kNodeHead, 0x2002);
    r.CriticalRatio = c.mValue;
    ASSERT_TRUE(e->onHit(&r)) << c.mName;
    const s32 d = e->calcDamage(&r);
    // A uEm24's head takes nothing without hit bit 0x1.
    EXPECT_EQ(d, c.mpClass == &uEm24::DTI ? 0 : c.mPoints) << c.mName;
    EXPECT_EQ((e->mBreakRegionBit & 1) != 0, c.mbBreaks) << c.mName;
    EXPECT_EQ((e->mDmgReq & uEm10::kDmgHeadBroken) != 0, c.mbBreaks) << c.mName;
    EXPECT_EQ((r.Attribute1 & uEm10::kExtraMarked) != 0, c.mbBreaks) << c.mName << ": a broken head kills";
    if (c.mbBreaks) {
      EXPECT_EQ(e->mBreakRegionReq & 1, 1) << c.mName;
      EXPECT_NE(e->mpHeadStump.get(), nullptr) << c.mName;
      EXPECT_NE(e->mpChildModel.get(), nullptr) << c.mName;
      // The move step then only clears the request: the region is already broken.
      e->mBreakRegionReq = 1;
      const s16 life = e->mLife;
      e->move();
      EXPECT_EQ(e->mBreakRegionReq, 0) << c.mName;
      EXPECT_EQ(e->mLife, life) << c.mName;
    }
    e->kill();
  }
}

TEST_F(Em10Damage, ParasiteComesOutInsteadOfDeathWhileTheCounterHasRoom) {
  sEnemy* enemies = sEnemy::get();
  // Kinds 1 and 2 cancel the points and give the enemy a new, larger life. Kind 8 lets the 100
  // points stand and keeps the life at 1500, yet it still takes a place in the counter. When the
  // counter is full, or a kind 2 is in the air, the head breaks in the ordinary way.
  const struct {
    const char* mName;
    const ZeDTI* mpClass;
    u32 mSkarn;
    u32 mGround;
    s32 mCounterMax;
    s32 mWantPoints;
    s16 mWantLife;
    u32 mWantBit;
  } cases[] = {
      {"kind 1", &uEm10::DTI, 1, 0, 4, 0, 3000, uEm10::kDmgSkarnHead1},
      {"kind 1 uEm92", &uEm92::DTI, 1, 0, 4, 0, 4000, uEm10::kDmgSkarnHead1},
      {"kind 1 counter full", &uEm10::DTI, 1, 0, 0, 100, 1500, uEm10::kDmgHeadBroken},
      {"kind 2 on ground", &uEm10::DTI, 2, 1, 4, 0, 6000, uEm10::kDmgSkarnHead2},
      {"kind 2 in the air", &uEm10::DTI, 2, 0, 4, 100, 1500, uEm10::kDmgHeadBroken},
      {"kind 8 on ground", &uEm10::DTI, 8, 2, 4, 100, 1500, uEm10::kDmgSkarnForm8},
  };
  for (const auto& c : cases) {
    enemies->setCounterMaxAll(c.mCounterMax);
    // The counters are read before the enemy is made and compared as a sum, so it does not matter
    // which of the two went up.
    const s32 before = enemies->getCounter(0) + enemies->getCounter(2);
    uEm10* e = make(*c.mpClass);
    e->mSkarnType = c.mSkarn;
    e->mThinkAttr = 0x400;
    // Bit 0 of 25 is set as well, which rules out the break that a fatal head hit makes when that
    // bit is clear.
    e->mActRandom = 25;  // bit 3 set
    e->mScrAdj.mHitFlag = c.mGround;
    DmgInfo r = hit(100, kNodeHead, 0x2002);
    ASSERT_TRUE(e->onHit(&r)) << c.mName;
    EXPECT_EQ(e->calcDamage(&r), c.mWantPoints) << c.mName;
    EXPECT_EQ(e->mLife, c.mWantLife) << c.mName;
    EXPECT_TRUE(e->mDmgReq & c.mWantBit) << c.mName;
    const bool took = c.mWantBit != uEm10::kDmgHeadBroken;
    EXPECT_EQ(enemies->getCounter(0) + enemies->getCounter(2), before + (took ? 1 : 0)) << c.mName;
    e->kill();
  }
}

// In a session the owner's head break tells the peer: the head shot of the
// player (player message 28) and the head break (enemy message 7).
TEST_F(Em10Damage, HeadBreakTellsThePeer) {
  // The session has to be open before the enemy is made. The ASSERT on the work id checks that it
  // can be named to the peer.
  mWorld.openCoop(0);
  uEm10* e = make();
  ASSERT_NE(e->mWorkId, 0);
  uPlayer* shooter = mWorld.player(0);
  e->mActRandom = 1;
  DmgInfo r = hit(100, kNodeHead, 0x2002);
  r.setAttacker(shooter);
  // The value counts as 8, and a random number of 1 leaves at most 1 whatever the divisor, so the
  // head is certain to break.
  r.CriticalRatio = 8.0f;
  ASSERT_TRUE(e->onHit(&r));
  e->calcDamage(&r);
  ASSERT_TRUE(e->mDmgReq & uEm10::kDmgHeadBroken);
  bool headShot = false, headBreak = false;
  // The whole list is searched, since other records may lie between the two and their order is not
  // part of the rule.
  for (u32 i = 0; i < mWorld.sentRecordNum(); ++i) {
    headShot |= mWorld.getSentChannel(i) == cNetRecord::kChannelPlayer && mWorld.getSentType(i) == 28;
    headBreak |= mWorld.getSentChannel(i) == cNetRecord::kChannelEnemy && mWorld.getSentType(i) == 7;
  }
  EXPECT_TRUE(headShot);
  EXPECT_TRUE(headBreak);
}

// Through the enemy's hit handling: a refused hit takes nothing, a broken
// head kills (its mark is the kill-at-once bit), a plain hit takes its points.
TEST_F(Em10Damage, HitHandlingTakesWhatTheRulesGive) {
  uEm10* armoured = make(uEm24::DTI);
  DmgInfo refused = hit(400, kNodeHead);
  // applyHit() goes through the whole path, from the intake to the loss of life, where the other
  // tests call onHit() and calcDamage() one by one.
  armoured->applyHit(&refused);
  EXPECT_EQ(armoured->mLife, 1500);
  uEm10* e = make();
  DmgInfo plain = hit(400);
  e->applyHit(&plain);
  EXPECT_EQ(e->mLife, 1100);
  e->mActRandom = 1;
  DmgInfo head = hit(100, kNodeHead, 0x2002);
  head.CriticalRatio = 8.0f;
  e->applyHit(&head);
  EXPECT_TRUE(e->mBreakRegionBit & 1);
  // The hit is worth only 100 points against 1100 left, so the life of 0 comes from the kill mark
  // and not from the points.
  EXPECT_EQ(e->mLife, 0);
}

TEST_F(Em10Damage, MarksAndTheUntouchableStage500Enemy) {
  uEm10* e = make();
  DmgInfo r = hit(100, kNodeBody, 0, 0x200);
  ASSERT_TRUE(e->onHit(&r));
  EXPECT_EQ(e->calcDamage(&r), 100);
  EXPECT_TRUE(e->mDmgReq & 0x20);
  EXPECT_TRUE(r.Attribute1 & uEm10::kExtraMarked);

  setStage(500);
  // Set group, set number and stage together pick out this one enemy. It takes nothing at a height
  // of 12, the full 100 at 9, and nothing again at 9 once it is flying.
  e->mSetGroup = 8;
  e->mSetNo = 9;
  e->mPos = {0, 12, 0};
  DmgInfo up = hit(100);
  EXPECT_EQ(e->calcDamage(&up), 0);
  e->mPos = {0, 9, 0};
  EXPECT_EQ(e->calcDamage(&up), 100);
  e->mIsFly = true;
  EXPECT_EQ(e->calcDamage(&up), 0);
  setStage(0);
}

TEST_F(Em10Damage, AParasiteHeadBlocksTheHeadBreak) {
  uEm10* e = make();
  emergeHead(e, 1);
  e->mThinkAttr = 0x400;
  // The hit and think bits used for the head breaks elsewhere are set here too, so the whole head
  // is owed to the parasite that is already out.
  DmgInfo r = hit(100, kNodeHead, 0x2002, 0x10000);
  ASSERT_TRUE(e->onHit(&r));
  e->calcDamage(&r);
  EXPECT_EQ(e->mBreakRegionBit & 1, 0);
  EXPECT_EQ(e->mpHeadStump.get(), nullptr);
}

// A kind-2 parasite head takes hits on its own parts (60 on): its armoured
// parts take nothing, the others only from hit bit 0x8000, and the reaction
// places the head's effects by its part.
TEST_F(Em10Damage, KindTwoHeadPartsDamageAndEffects) {
  uEm10* e = make();
  emergeHead(e, 2);
  uEnemy* head = e->getSkarnHead();
  // Nodes from 60 on are looked up on the parasite head's own hit object, so it needs the same
  // part map as its host.
  head->mHit.setPartTable(kParts, 4);
  // The points pass two stages, and both are checked. Hit bit 0x10000000 raises 100 to 3000 at the
  // intake, but calcDamage() still gives 0 because 0x8000 is missing. With 0x8000 the intake
  // leaves 100 and calcDamage() makes 600.
  const struct {
    u8 mNode;
    u32 mHit;
    s32 mAction;
    s32 mWantIntake;  // points after the intake
    s32 mWantPoints;  // after calcDamage
  } cases[] = {
      {60 + kNodeArm, 0, 0, 0, 0},                  // kind 7
      {60 + kNodeBody, 0, 0, 0, 0},                 // kind 1 without 0x8000
      {60 + kNodeBody, 0x8000, 0, 100, 600},        // times 6
      {60 + kNodeBody, 0x10000000, 0, 3000, 0},     // 3000, then nothing without 0x8000
      {60 + kNodeKind11, 0, 133, 100, 50},          // halved in action 133
      {kNodeBody, 0, 0, 100, 100},
  };
  for (const auto& c : cases) {
    e->mActionNo = c.mAction;
    DmgInfo r = hit(100, c.mNode, c.mHit);
    ASSERT_TRUE(e->onHit(&r));
    EXPECT_EQ(r.DmgPoint, c.mWantIntake) << int(c.mNode) << " " << std::hex << c.mHit;
    EXPECT_EQ(e->calcDamage(&r), c.mWantPoints) << int(c.mNode) << " " << std::hex << c.mHit;
  }
  e->mActionNo = 101;
  DmgInfo bite = hit(100, 60 + kNodeKind11);
  ASSERT_TRUE(e->onHit(&bite));
  EXPECT_TRUE(e->mDmgReq & 0x1000000);

  // The plan also goes by the damage bits, so those left from the hits above are cleared to leave
  // the part as the only cause.
  e->mDmgReq = 0;
  DmgInfo r = hit(1, kNodeArm);  // part 2 of the head itself: counted from 60
  r.DmgPos = {4, 5, 6};
  uEm10::HitReaction plan = e->planHitReaction(&r, head);
  ASSERT_EQ(plan.mNum, 1u);
  EXPECT_EQ(plan.mEntry[0].mKind, uEm10::HitReaction::kEffectAt);
  EXPECT_EQ(plan.mEntry[0].mKey[2], 16u);
  EXPECT_EQ(plan.mEntry[0].mKey[3], 0u);
  EXPECT_EQ(plan.mEntry[0].mPos.y, 5.0f);
  r.NodeNo = 60 + kNodeKind11;
  // Here the enemy is passed as the unit that was hit, with a node from 60 on. The plan still
  // attaches the effect to the parasite head.
  plan = e->planHitReaction(&r, e);
  ASSERT_EQ(plan.mNum, 1u);
  EXPECT_EQ(plan.mEntry[0].mKind, uEm10::HitReaction::kEffectOnUnit);
  EXPECT_EQ(plan.mEntry[0].mpUnit, head);
  r.NodeNo = 60 + kNodeBody;
  plan = e->planHitReaction(&r, e);
  ASSERT_EQ(plan.mNum, 1u);
  EXPECT_EQ(plan.mEntry[0].mKey[2], 14u);
  EXPECT_EQ(plan.mEntry[0].mKey[3], 5u);
}

// The reaction's plan: sounds by the attacker's category, the system sounds
// and the effect by damage bits.
TEST_F(Em10Damage, HitReactionPlan) {
  // Finds some weapon of the wanted category by trying the ids 0x100 to 0x18f, each packed with
  // 0x07 in the top byte and the id shifted up by 8. It returns 0 if there is none, and the loop
  // below then skips that row.
  auto classOfGroup = [](u32 group) -> u32 {
    for (u32 id = 0x100; id < 0x190; ++id) {
      const u32 classId = (0x07u << 24) | (id << 8);
      if (sParameter::getWepGroupOf(classId) == group) return classId;
    }
    return 0;
  };
  uEm10* e = make();
  e->mPos = {1, 2, 3};
  DmgInfo r = hit(1);
  r.DmgPos = {5, 6, 7};
  r.mAttackerKindId = 0;
  // Three bits at once give three entries in a fixed order: two system sounds, then the effect on
  // the unit.
  e->mDmgReq = 0x2 | 0x8000 | 0x40;
  uEm10::HitReaction plan = e->planHitReaction(&r, e);
  ASSERT_EQ(plan.mNum, 3u) << "no sound for an attacker without category";
  EXPECT_EQ(plan.mEntry[0].mKind, uEm10::HitReaction::kSystemSeAt);
  EXPECT_EQ(plan.mEntry[0].mNumber, 501);
  // The system sound is placed at the enemy's own position (1, 2, 3), not at the hit position (5,
  // 6, 7).
  EXPECT_EQ(plan.mEntry[0].mPos.x, 1.0f);
  EXPECT_EQ(plan.mEntry[1].mNumber, 503);
  EXPECT_EQ(plan.mEntry[2].mKind, uEm10::HitReaction::kEffectOnUnit);
  EXPECT_EQ(plan.mEntry[2].mKey[2], 16u);
  EXPECT_EQ(plan.mEntry[2].mKey[3], 14u);
  EXPECT_EQ(e->planHitReaction(nullptr, e).mNum, 0u);

  // Without damage bits the attacker's category is the only thing left that can add an entry, so
  // the count of one below is exact.
  e->mDmgReq = 0;
  const struct {
    u32 mGroup;
    s32 mWant;
  } sounds[] = {{1, 251}, {2, 251}, {4, 260}, {0x20000, 260}};
  for (const auto& s : sounds) {
    const u32 classId = classOfGroup(s.mGroup);
    if (!classId) continue;  // no weapon of that category in the table
    r.mAttackerKindId = classId;
    plan = e->planHitReaction(&r, e);
    ASSERT_EQ(plan.mNum, 1u) << s.mGroup;
    EXPECT_EQ(plan.mEntry[0].mKind, uEm10::HitReaction::kSeAt);
    EXPECT_EQ(plan.mEntry[0].mNumber, s.mWant) << s.mGroup;
    EXPECT_EQ(plan.mEntry[0].mpUnit, e);
    // Unlike the system sounds, the category's sound is placed where the hit landed, so z is 7 and
    // not 3.
    EXPECT_EQ(plan.mEntry[0].mPos.z, 7.0f);
  }
}

}  // namespace
