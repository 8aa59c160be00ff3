// The enemy's damage intake: direction sectors, the weapon map and flinch
// weights as full tables, part breaks, the death rules, per-attacker
// invincibility, self-hits, flinch accumulation and decay, and the co-op
// decision of checkHit.
#include <gtest/gtest.h>

#include <array>
#include <initializer_list>
#include <utility>

#include "core/unit/sUnit.h"
#include "game/enemy/humanoid/uEm10.h"
#include "game/flow/info/cGameSys.h"
#include "game/flow/info/sInfoMan.h"
#include "game/flow/manager/sEnemy.h"
#include "game/flow/manager/sPlayer.h"
#include "game/flow/system/sFps.h"
#include "game/flow/system/sNoxMain.h"
#include "game/net/sNoxNetwork.h"
#include "game/object/uOmExplosive.h"
#include "game/pawn/enemy/uEnemy.h"
#include "game/pawn/hit/DmgInfo.h"
#include "game/pawn/player/uPlayer.h"
#include "game/pawn/weapon/uWeapon.h"
#include "game/pawn/weapon/uWp.h"
#include "resource/sResource.h"
#include "tests/game/flow/manager/ModelRootTestSupport.h"
#include "tests/game/pawn/player/PlainPlayerTestSupport.h"
#include "tests/game/net/RecordingSessionManager.h"

namespace {

// An enemy that counts the reaction-only hook.
class uEnemyDamageProbe : public uEnemy {
  ZE_DTI_DECLARE(uEnemyDamageProbe)
public:
  // Replaces the base reaction with a count, which the co-op table uses to tell a refused hit from
  // one that is only reacted to.
  void onRemoteHit(const DmgInfo* record, uPawn* part) override { ++mRemoteHits; }
  s32 mRemoteHits = 0;
};

}  // namespace

ZE_DTI_DEFINE(uEnemyDamageProbe, uEnemy, 0, 0x03007f00)

namespace {

// Gives each test a fresh enemy with 100 life and one hit record, on a machine whose member index
// equals the host index.
struct EnemyDamage : ::testing::Test {
  EnemyDamage() {
    sResource::get()->setRootDirectory(mRoot.string().c_str());
    sys().mMemberIndex = 0;
    sys().mHostIndex = 0;
    // No time passes by itself; the decay test sets its own frame time.
    sFps::get()->mDeltaSec = 0.0f;
    mEnemy = static_cast<uEnemyDamageProbe*>(sEnemy::get()->create(&uEnemyDamageProbe::DTI, sEnemy::kMoveLine, true, 1));
    // Must run before record() is used, which dereferences the record without a check.
    mEnemy->mHit.setup(mEnemy, 1, true);
    mEnemy->mLifeMax = 100;
    mEnemy->mLife = 100;
  }
  static cGameSys& sys() { return *sInfoMan::env().mpGameSys; }
  DmgInfo& record() { return *mEnemy->mHit.getDmgInfo(); }
  // A hit record of this frame by the unit.
  DmgInfo& hitBy(cUnit* attacker, s32 points, f32 muteki = 0.0f) {
    // The enemy has a single record, so each call overwrites the last hit. Only these four fields
    // are written: Attribute1, NodeNo or mAttackerKindId set by a test stay until the test changes
    // them.
    DmgInfo& r = record();
    r.Flag = true;
    r.mpAttacker = attacker;
    r.DmgPoint = points;
    r.MutekiTimer = muteki;
    return r;
  }
  uPlayer* player(s32 slot, s32 control = 0) {
    uPlayer* p = sPlayer::get()->createPlayer(&tPlainPlayer::DTI, slot);
    // The tests use 0 for the local human, 1 for the partner and 2 for a remote player.
    p->mControlKind = control;
    return p;
  }

  gametest::ModelRoot mRoot;
  sNoxMain mMain;
  uEnemyDamageProbe* mEnemy = nullptr;
};

// ---- Sectors

TEST(EnemySector, BoundariesByType) {
  // A full turn is 4096 units. Type 0 has two halves, type 1 four sectors of 1024 and type 2 eight
  // sectors of 512, each centred on its direction. In type 1 the sector ahead therefore ends at
  // 511, and the next runs from 512 to 1535. A lower bound belongs to the sector it opens.
  const struct {
    s32 angle, type, sector;
  } cases[] = {
      {0, 1, 1},    {511, 1, 1},  {512, 1, 3},  {1535, 1, 3},  {1536, 1, 2},  {2559, 1, 2}, {2560, 1, 4},
      {3583, 1, 4}, {3584, 1, 1}, {4095, 1, 1}, {255, 2, 1},   {256, 2, 5},   {767, 2, 5},  {768, 2, 3},
      {1280, 2, 7}, {1792, 2, 2}, {2303, 2, 2}, {2304, 2, 8},  {2816, 2, 4},  {3328, 2, 6}, {3839, 2, 6},
      {3840, 2, 1}, {1023, 0, 1}, {1024, 0, 2}, {3071, 0, 2},  {3072, 0, 1},  {2048, 7, 2},
  };
  for (const auto& c : cases) EXPECT_EQ(uEnemy::sectorOfAngle(c.angle, c.type), c.sector) << c.angle << "/" << c.type;
}

TEST(EnemySector, AheadBehindAndVertical) {
  const ZeMatrix facingZ;  // forward = +Z
  // The vector is the way the hit travels, so -Z against a +Z facing comes from the front. Ahead
  // is 1 and behind is 2 in all three types, which lets one loop check them.
  for (s32 type : {0, 1, 2}) {
    EXPECT_EQ(uEnemy::getHitDirectionSector({0, 0, -1}, facingZ, type), 1) << "from straight ahead";
    EXPECT_EQ(uEnemy::getHitDirectionSector({0, 0, 1}, facingZ, type), 2) << "from straight behind";
    EXPECT_EQ(uEnemy::getHitDirectionSector({0, -1, 0}, facingZ, type), 1) << "no horizontal length";
  }
}

// ---- Weapon kinds and flinch weights, written as the ranges they come in.

struct RangeRow {
  // Both ends are inclusive, so a single entry has first equal to last.
  u32 first, last;
  s32 value;  // value of `first`; a run counts up when `step`
  bool step;
};

// Entries that no row covers keep the fill value. N can't be deduced and must be given, and no row
// may reach N or beyond, as the writes are not bounds-checked. The row {0x06, 0x08, 58, true}
// yields 58, 59, 60.
template <size_t N>
std::array<s32, N> expand(std::initializer_list<RangeRow> rows, s32 fill) {
  std::array<s32, N> out;
  out.fill(fill);
  for (const RangeRow& r : rows)
    for (u32 i = r.first; i <= r.last; ++i) out[i] = r.step ? r.value + s32(i - r.first) : r.value;
  return out;
}

TEST(EnemyWeaponKind, MapIsTheFullTable) {
  // Numbers absent from the rows, such as 0x14 and 0x18, have no kind of their own and must read
  // 111.
  const auto expected = expand<0x90>(
      {{0x00, 0x01, 0, true},   {0x02, 0x02, 5, false},  {0x03, 0x03, 19, false}, {0x04, 0x04, 12, false},
       {0x05, 0x05, 16, false}, {0x06, 0x08, 58, true},  {0x09, 0x09, 21, false}, {0x0a, 0x0a, 61, false},
       {0x0b, 0x0b, 25, false}, {0x0c, 0x0c, 28, false}, {0x0d, 0x0d, 35, false}, {0x0e, 0x0e, 2, false},
       {0x0f, 0x0f, 44, false}, {0x10, 0x12, 6, true},   {0x13, 0x13, 20, false}, {0x15, 0x15, 23, false},
       {0x16, 0x17, 13, true},  {0x19, 0x19, 15, false}, {0x1a, 0x1b, 26, true},  {0x1c, 0x1c, 18, false},
       {0x1d, 0x1d, 22, false}, {0x1e, 0x1f, 9, true},   {0x20, 0x20, 17, false}, {0x21, 0x21, 50, false},
       {0x22, 0x22, 43, false}, {0x23, 0x23, 4, false},  {0x24, 0x24, 3, false},  {0x25, 0x27, 29, true},
       {0x28, 0x29, 62, true},  {0x2a, 0x2a, 24, false}, {0x2c, 0x2c, 51, false}, {0x2d, 0x2e, 48, true},
       {0x2f, 0x2f, 47, false}, {0x32, 0x33, 56, true},  {0x34, 0x34, 46, false}, {0x35, 0x35, 54, false},
       {0x39, 0x3a, 32, false}, {0x3b, 0x3b, 34, false}, {0x40, 0x42, 36, true},  {0x44, 0x44, 42, false},
       {0x45, 0x45, 45, false}, {0x47, 0x49, 55, false}, {0x4a, 0x4b, 52, true},  {0x4d, 0x4f, 39, true},
       {0x50, 0x62, 64, true},  {0x64, 0x68, 83, true},  {0x6a, 0x6f, 88, true},  {0x80, 0x83, 94, true}},
      111);
  for (u32 n = 0; n < 0x90; ++n) {
    EXPECT_EQ(uEnemy::getWeaponMap(n), expected[n]) << std::hex << n;
    // The weapon number sits in bits 8 to 15 of the kind id, so 0x07010400 is weapon 0x04 and
    // gives 12. Both ways of asking must agree.
    EXPECT_EQ(uEnemy::weaponKindOf(0x07010000u | (n << 8), -1), expected[n]) << std::hex << n;
  }
  // The first number past the table gets the same 111 as a gap inside it.
  EXPECT_EQ(uEnemy::getWeaponMap(0x90), 111);
}

// For the 0x060018xx explosives, hit id 26 gives 98 plus the low byte: 0x05 makes 103. Only the
// low half of the hit id counts, so 0x0002001a is still 26, while hit id 27 gives 110. Attackers
// outside the known groups, and weapon number 0x90, fall back to 111.
TEST(EnemyWeaponKind, ExplosivesAndOtherAttackers) {
  const struct {
    u32 kind;
    s32 hitId;
    u16 weaponKind;
  } cases[] = {
      {0x06001805, 0x0002001a, 103}, {0x06001805, 27, 110}, {0x06001800, 26, 98}, {0x06001807, 26, 105},
      {0x07019000, -1, 111},         {0x07020100, -1, 111}, {0x01000000, -1, 111}, {0x06001900, -1, 111},
  };
  for (const auto& c : cases) EXPECT_EQ(uEnemy::weaponKindOf(c.kind, c.hitId), c.weaponKind) << std::hex << c.kind;
}

TEST(EnemyFlinch, WeightsAreTheFullTable) {
  // Kinds without a row weigh 0. Kind 12 is one of them, because its weight comes from the
  // attacker's distance instead.
  const auto expected = expand<111>(
      {{1, 4, 5, false},      {5, 8, 100, false},    {9, 10, 80, false},    {11, 11, 100, false},
       {16, 18, 150, false},  {19, 21, 20, false},   {22, 23, 30, false},   {25, 27, 500, false},
       {29, 29, 250, false},  {30, 30, 300, false},  {31, 31, 500, false},  {32, 32, 300, false},
       {33, 34, 500, false},  {35, 35, 900, false},  {36, 36, 250, false},  {37, 37, 300, false},
       {38, 38, 500, false},  {39, 39, 300, false},  {40, 41, 500, false},  {42, 42, 900, false},
       {43, 43, 100, false},  {44, 45, 300, false},  {46, 46, 900, false},  {47, 49, 200, false},
       {50, 50, 10, false},   {51, 54, 900, false},  {55, 57, 100, false},  {58, 58, 900, false},
       {59, 59, 300, false},  {60, 60, 500, false},  {61, 63, 900, false},  {98, 102, 900, false},
       {103, 103, 500, false}, {104, 104, 300, false}, {106, 106, 900, false}, {108, 109, 900, false},
       {110, 110, 10, false}},
      0);
  for (u16 k = 0; k < 111; ++k) EXPECT_EQ(uEnemy::getFlinchWeight(k), expected[k]) << k;
  // The argument is the squared distance. A limit belongs to the farther band: 300 already gives
  // 100, not 200.
  EXPECT_EQ(uEnemy::getFlinchDistanceWeight(299.0f * 299.0f), 200);
  EXPECT_EQ(uEnemy::getFlinchDistanceWeight(300.0f * 300.0f), 100);
  EXPECT_EQ(uEnemy::getFlinchDistanceWeight(600.0f * 600.0f), 75);
  EXPECT_EQ(uEnemy::getFlinchDistanceWeight(900.0f * 900.0f), 50);
}

// ---- Parts

TEST(EnemyParts, BreaksOnceAndStaysBroken) {
  uEnemy e;
  e.setPartLife(3, 50);
  // True is returned only by the loss that breaks the part: 50 less 50 reaches 0. Later losses
  // still count but return false.
  EXPECT_TRUE(e.addPartLife(3, -50));
  EXPECT_EQ(e.mPart[3].isBreak, 1);
  EXPECT_FALSE(e.addPartLife(3, -10));
  EXPECT_EQ(e.mPart[3].Life, -10) << "a broken part goes below 0";
  // Part number 32 is refused, even with a loss of this size.
  EXPECT_FALSE(e.addPartLife(32, -100));
  // Reviving clears the break mark but leaves the maximum at 50, whatever life is passed. That
  // maximum is what the heal of 5 below restores.
  e.revivePart(3, 20);
  EXPECT_EQ(e.mPart[3].isBreak, 0);
  EXPECT_EQ(e.mPart[3].LifeMax, 50);
  EXPECT_FALSE(e.addPartLife(3, 5));
  EXPECT_EQ(e.mPart[3].Life, 50) << "a heal sets the part back to its maximum";
}

TEST(EnemyParts, HitInvincibilityKeepsAPart) {
  uEnemy e;
  e.setPartLife(0, 10);
  // With this set, a loss of 100 from a part with 10 stops at 1, so the part can't break.
  e.mIsHitMuteki = 1;
  EXPECT_FALSE(e.addPartLife(0, -100));
  EXPECT_EQ(e.mPart[0].Life, 1);
  EXPECT_EQ(e.mPart[0].isBreak, 0);
}

// ---- Death rules

TEST_F(EnemyDamage, DeathRules) {
  uPlayer* human = player(0, 0);
  uPlayer* partner = player(1, 1);
  // Each blow of 500 far exceeds the 100 life, so only the flags decide. The partner flag matters
  // for the partner alone: at 0 he leaves the enemy 1 life, while the human still kills.
  const struct {
    uPlayer* attacker;
    u8 partnerMayKill, hitMuteki, noDeath;
    bool dead;
  } cases[] = {
      {human, 1, 0, 0, true},   {partner, 1, 0, 0, true}, {partner, 0, 0, 0, false},
      {human, 0, 0, 0, true},   {human, 1, 1, 0, false},  {human, 1, 0, 1, false},
  };
  for (const auto& c : cases) {
    // Life and the dead flag are both put back, since the case before may have killed the enemy or
    // left it at 1.
    mEnemy->mLife = 100;
    mEnemy->mbDeadFlag = 0;
    mEnemy->mPartnerMayKill = c.partnerMayKill;
    mEnemy->mIsHitMuteki = c.hitMuteki;
    mEnemy->mNoDeath = c.noDeath;
    mEnemy->takeDamage(&hitBy(c.attacker, 500), 500);
    EXPECT_EQ(mEnemy->isDead(), c.dead);
    EXPECT_EQ(mEnemy->mLife, c.dead ? 0 : 1);
  }
}

TEST_F(EnemyDamage, KillAttributeTakesFullLifeAndPointsClampToShort) {
  DmgInfo& r = hitBy(player(0), 1);
  // With this bit a hit of 1 point is enough to kill from 100 life.
  r.Attribute1 = 0x10000000;
  mEnemy->takeDamage(&r, 1);
  EXPECT_TRUE(mEnemy->isDead());
  mEnemy->mLife = 100;
  mEnemy->mbDeadFlag = 0;
  r.Attribute1 = 0;
  // Without saturation, -100000 cut down to 16 bits would be 31072, a deadly loss instead of a
  // heal. The record still says 1 point, so the amount that counts is the argument.
  mEnemy->takeDamage(&r, -100000);
  EXPECT_EQ(mEnemy->mLife, 100) << "a heal past the s16 range saturates, then clamps to the maximum";
}

TEST_F(EnemyDamage, DirectDamageKeepsOneWithoutOwnership) {
  mEnemy->mNoDeath = 1;
  // No hit record is involved here. The second argument becomes the invincibility time even when
  // the enemy survives.
  EXPECT_FALSE(mEnemy->damage(500, 2.0f));
  EXPECT_EQ(mEnemy->mLife, 1);
  EXPECT_EQ(mEnemy->mMutekiTimer, 2.0f);
  mEnemy->mNoDeath = 0;
  EXPECT_TRUE(mEnemy->damage(500, 0.0f));
  // isDead goes by the flag byte and not by life, so a true result from damage doesn't make it
  // true.
  EXPECT_FALSE(mEnemy->isDead()) << "direct damage sets no flag byte";
}

// ---- The player credited with a hit

// The hit is credited to the player at the top of the attacker's owners: a
// weapon held by player 1 or a shot of that weapon credits player 1; a
// weapon nobody holds credits nobody.
TEST_F(EnemyDamage, AHitIsCreditedToThePlayerAtTheTopOfItsOwners) {
  uPlayer* p1 = player(1);
  uWp01 held, shot, loose;
  held.setParentWork(p1);
  shot.setParentWork(&held);
  const struct {
    cUnit* mpAttacker;
    s32 mCredited;
  } cases[] = {{p1, 1}, {&held, 1}, {&shot, 1}, {&loose, -1}, {nullptr, -1}};
  for (const auto& c : cases) {
    // No case expects 3, so a hit that left the old credit in place would show up, also where -1
    // is due.
    mEnemy->mLastAttacker = 3;
    mEnemy->mLife = 100;
    mEnemy->applyHit(&hitBy(c.mpAttacker, 1));
    EXPECT_EQ(mEnemy->mLastAttacker, c.mCredited) << (c.mpAttacker ? c.mpAttacker->getDTI()->getName() : "none");
  }
}

// ---- Invincibility per attacker

TEST_F(EnemyDamage, TwoHitsKeepTheLargerPendingTimerAndRefuseOnlyThatPlayer) {
  uPlayer* p0 = player(0);
  uPlayer* p1 = player(1);
  mEnemy->applyHit(&hitBy(p0, 1, 0.5f));
  mEnemy->applyHit(&hitBy(p0, 1, 1.5f));
  mEnemy->applyHit(&hitBy(p0, 1, 1.0f));
  // The largest of 0.5, 1.5 and 1.0 stays: neither the last one nor their sum of 3.0.
  EXPECT_EQ(mEnemy->mMutekiPending[0], 1.5f);
  // The order matters: commit moves the pending times into the running timers, and clearing first
  // would lose them.
  mEnemy->commitMutekiTimers();
  mEnemy->clearPendingMuteki();
  EXPECT_EQ(mEnemy->mEmMutekiTimer[0], 1.5f);
  // The record still names player 0 from the last hitBy, so it is his timer that refuses.
  EXPECT_FALSE(mEnemy->checkHit(nullptr)) << "player 0 waits";
  hitBy(p1, 1);
  EXPECT_TRUE(mEnemy->checkHit(nullptr)) << "player 1 does not";
  // 2.0 is more than the 1.5 left, and the timer must stop at 0 rather than go negative.
  mEnemy->tickMutekiTimers(2.0f);
  hitBy(p0, 1);
  EXPECT_TRUE(mEnemy->checkHit(nullptr));
  EXPECT_EQ(mEnemy->mEmMutekiTimer[0], 0.0f);
}

TEST_F(EnemyDamage, RefusalsBeforeTheCoopDecision) {
  uPlayer* p0 = player(0);
  // hitBy hasn't run yet, so the record holds no hit.
  EXPECT_FALSE(mEnemy->checkHit(nullptr)) << "no hit this frame";
  hitBy(p0, 1);
  mEnemy->mIsHitMuteki = 1;
  EXPECT_FALSE(mEnemy->checkHit(nullptr));
  mEnemy->mIsHitMuteki = 0;
  mEnemy->mFlag3 = 0x80;
  EXPECT_FALSE(mEnemy->checkHit(nullptr));
  mEnemy->mFlag3 = 0;
  // Flag stays set and the earlier causes are back at 0, so the lack of an attacker is the only
  // ground left.
  record().mpAttacker.clear();
  EXPECT_FALSE(mEnemy->checkHit(nullptr)) << "no attacker";
}

TEST_F(EnemyDamage, SelfHitsRefusedExceptExplosivesAndTheShootableShell) {
  auto* shell = new uWpShell;
  auto* rocket = new uWp83;
  auto* barrel = new uOmExplosive;
  // The element type is spelled out because the two pointers differ in class and no common type
  // would be deduced.
  for (uWork* w : std::initializer_list<uWork*>{shell, rocket}) {
    sUnit::get()->addUnit(sEnemy::kMoveLine, w);
    w->setParentWork(mEnemy);
  }
  sUnit::get()->addUnit(sEnemy::kMoveLine, barrel);
  // The barrel is tied to the enemy by setParent, not by setParentWork like the two shots.
  barrel->setParent(mEnemy, -1);
  hitBy(shell, 1);
  EXPECT_FALSE(mEnemy->checkHit(nullptr));
  hitBy(rocket, 1);
  EXPECT_TRUE(mEnemy->checkHit(nullptr));
  hitBy(barrel, 1);
  EXPECT_TRUE(mEnemy->checkHit(nullptr));
}

// ---- Flinch

TEST_F(EnemyDamage, FlinchCrossesAHundredAndStartsAgain) {
  // Static because the enemy keeps the pointer and is torn down with the fixture, after the test
  // body has ended.
  static const f32 kRegionWeight[] = {0.2f};
  mEnemy->mpShrinkTable = kRegionWeight;
  mEnemy->mShrinkRegionNum = 1;
  // Weight 5 times the region's 0.2 adds 1, which lands exactly on 100: reaching it is enough to
  // flinch, and the sum restarts at 0.
  mEnemy->mShrinkDmg = 99.0f;
  DmgInfo& r = hitBy(player(0), 1);
  r.mAttackerKindId = 0x07010100;  // weapon 0x01: kind 1, weight 5
  mEnemy->addShrinkDamage(&r);
  EXPECT_EQ(mEnemy->mIsShrink, 1);
  EXPECT_EQ(mEnemy->mShrinkDmg, 0.0f);
  EXPECT_FLOAT_EQ(mEnemy->mShrinkDecTimer, 0.2f);
  r.NodeNo = 60;  // a sub-part's node never flinches the enemy
  mEnemy->mIsShrink = 0;
  // Another 1 point would make 100.5, so only the node number can hold the flinch back.
  mEnemy->mShrinkDmg = 99.5f;
  mEnemy->addShrinkDamage(&r);
  EXPECT_EQ(mEnemy->mIsShrink, 0);
}

TEST_F(EnemyDamage, DistanceWeightedKindsUseTheAttackersDistance) {
  static const f32 kRegionWeight[] = {0.25f};
  mEnemy->mpShrinkTable = kRegionWeight;
  mEnemy->mShrinkRegionNum = 1;
  uPlayer* p = player(0);
  // At 299 the weight is 200 and 200 times 0.25 adds 50; at 300 it is 100 and adds 25.
  for (const auto& [dist, weight] : {std::pair{299.0f, 50.0f}, std::pair{300.0f, 25.0f}}) {
    p->mPos = ZeVector3(dist, 0, 0);
    mEnemy->mShrinkDmg = 0.0f;
    DmgInfo& r = hitBy(p, 1);
    r.mAttackerKindId = 0x07010400;  // weapon 0x04: kind 12
    mEnemy->addShrinkDamage(&r);
    EXPECT_EQ(mEnemy->mShrinkDmg, weight) << dist;
  }
}

TEST_F(EnemyDamage, FlinchDecaysByTheRatePerStepOfOvershoot) {
  // Reaching the timer already counts as one step. From 50, a frame of 0.1 changes nothing, 0.2
  // leaves 25, 0.3 leaves 12.5 and 0.45 leaves 6.25.
  const struct {
    f32 frame;
    int steps;
  } cases[] = {{0.1f, 0}, {0.2f, 1}, {0.3f, 2}, {0.45f, 3}};
  for (const auto& c : cases) {
    // The decay changes the sum, so every case starts from the same state.
    mEnemy->mShrinkDmg = 50.0f;
    mEnemy->mShrinkDecTimer = 0.2f;
    mEnemy->mShrinkDecRate = 0.5f;
    sFps::get()->mDeltaSec = c.frame;
    mEnemy->decayShrinkDamage();
    f32 expected = 50.0f;
    for (int i = 0; i < c.steps; ++i) expected *= 0.5f;
    EXPECT_FLOAT_EQ(mEnemy->mShrinkDmg, expected) << c.frame;
  }
}

// ---- Co-op decision

TEST_F(EnemyDamage, CoopDecisionTable) {
  sNoxNetwork& net = *sNoxNetwork::get();
  net.openSession(0, 0, &nettest::sentLog());
  sEnemy& enemies = *sEnemy::get();
  uPlayer* localPlayer = player(0, 0);
  uPlayer* remotePlayer = player(1, 2);
  auto* localEnemy = static_cast<uEm10*>(enemies.create(&uEm10::DTI, sEnemy::kMoveLine, true, 1));
  auto* remoteEnemy = static_cast<uEm10*>(enemies.create(&uEm10::DTI, sEnemy::kMoveLine, true, 1));
  auto* plainShell = new uWpShell;
  sUnit::get()->addUnit(sEnemy::kMoveLine, plainShell);
  // Shots fired by each player: they stand for him, as his machine sees him.
  auto* localShot = new uWpShell;
  auto* remoteShot = new uWpShell;
  for (auto [shot, by] : {std::pair{localShot, localPlayer}, std::pair{remoteShot, remotePlayer}}) {
    sUnit::get()->addUnit(sEnemy::kMoveLine, shot);
    shot->setState(cUnit::kStateActive);
    shot->setParentWork(by);
  }
  enemies.update();
  // This machine has member index 0, so owner 1 makes this enemy belong to another machine.
  // localEnemy is left as created.
  enemies.getEntryOf(remoteEnemy)->mOwner = 1;
  // kApply means checkHit returns true; the other two return false, and only kReactOnly also calls
  // onRemoteHit, once.
  enum Outcome { kApply, kRefuse, kReactOnly };
  const struct {
    cUnit* attacker;
    // 0 means the struck enemy is ours, 1 that it is another machine's. Local players, their shots
    // and local enemies apply either way. Remote ones are refused on our enemy and only reacted to
    // on the other's. A shell without a parent follows the owner of the struck enemy.
    u8 enemyOwner;
    Outcome outcome;
  } cases[] = {
      {localPlayer, 0, kApply},  {localPlayer, 1, kApply},     {remotePlayer, 0, kRefuse},
      {remotePlayer, 1, kReactOnly}, {localEnemy, 1, kApply},  {remoteEnemy, 0, kRefuse},
      {remoteEnemy, 1, kReactOnly},  {plainShell, 0, kApply},  {plainShell, 1, kReactOnly},
      {localShot, 0, kApply},        {localShot, 1, kApply},   {remoteShot, 0, kRefuse},
      {remoteShot, 1, kReactOnly},
  };
  for (const auto& c : cases) {
    enemies.getEntryOf(mEnemy)->mOwner = c.enemyOwner;
    mEnemy->mRemoteHits = 0;
    hitBy(c.attacker, 1);
    const bool shot = c.attacker == localShot || c.attacker == remoteShot;
    SCOPED_TRACE(shot ? (c.attacker == localShot ? "the local player's shot" : "the remote player's shot") : "");
    // checkHit is called once per case, before the counter is read, since the call itself triggers
    // the reaction.
    EXPECT_EQ(mEnemy->checkHit(nullptr), c.outcome == kApply) << c.attacker->getName() << " " << int(c.enemyOwner);
    EXPECT_EQ(mEnemy->mRemoteHits, c.outcome == kReactOnly ? 1 : 0);
  }
}

}  // namespace
