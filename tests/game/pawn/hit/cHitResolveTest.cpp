// The hit sets' frame on code-built pawns over a stage with a wall: target
// choice, the stronger attack, the wall cut, shields and limits, the repeat
// guard, part ratios, single-target records, lines of sight, attack
// directions, hit-effect order and the attacker slots of the damage record.
#include "game/pawn/hit/cHit.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "game/flow/script/resource/rCommonEffect.h"
#include "game/view/effect/sNoxEffect.h"
#include "game/view/effect/uNoxEffect.h"
#include "tests/game/flow/script/resource/CommonEffectTestSupport.h"
#include "tests/game/pawn/hit/HitTestSupport.h"
#include "tests/game/view/effect/JointRigTestSupport.h"

// An attacker of the object kind, whose hits take the hurt pawn's contact effects.
class tObjectAttacker : public hittest::TestPawn {
  ZE_DTI_DECLARE(tObjectAttacker)
};
// The parent type is uPawn because TestPawn, the C++ base, declares no type of its own. The top
// byte of the word, 6, is the kind value of the placed objects.
ZE_DTI_DEFINE(tObjectAttacker, uPawn, 0, 0x06FFD700u)

namespace {

using hittest::HitStage;
using hittest::ScopedHitParam;
using hittest::TestPawn;
using Node = cHit::Node;

// Rows of the built-in table that the fixture overwrites; addAttack takes these numbers as its hit
// record. Rows 14 and 15 are overwritten inside the tests that need them.
constexpr u32 kRowWeak = 10, kRowStrong = 11, kRowMulti = 12, kRowGuardless = 13;

// Members go in reverse order of declaration: the table rows are restored first, then the pawns
// go, then the effect and collision systems they worked with. Keep mPawns below mStage and
// mEffects.
class HitResolveTest : public ::testing::Test {
protected:
  // The pawn belongs to mPawns. The pointer stays good while the vector grows, because the vector
  // holds unique_ptrs, but not past mPawns.clear(). The order of the calls is the order in which
  // the sets start and resolve their frame. `nodes` is the size of the hit set, so a test that
  // adds more than four shapes to one pawn has to pass a larger number.
  TestPawn* pawn(const ZeVector3& at, u32 nodes = 4) {
    mPawns.push_back(std::make_unique<TestPawn>());
    TestPawn* p = mPawns.back().get();
    p->place(at);
    p->buildHit(nodes);
    return p;
  }
  void frame() { mStage.frame(mPawns); }
  static const cDmgParam* block(const Node* node) { return node->getDmgParam(); }

  HitStage mStage;
  sNoxEffect mEffects;
  std::vector<std::unique_ptr<TestPawn>> mPawns;
  // The arguments are AtckPoint, MutekiTimer, CriticalRatio and Attribute1 to Attribute3.
  ScopedHitParam mWeak{kRowWeak, HIT_PARAM(10, 0.5f, 1.0f, 0, 0, 0)};
  ScopedHitParam mStrong{kRowStrong, HIT_PARAM(25, 2.0f, 1.5f, 0x4, 0, 0)};
  // Attribute1 0x10 selects the multi-target records, one per victim pawn; Attribute2 0x20000
  // switches off their line-of-sight test, so the limit and shield tests depend on distance alone.
  ScopedHitParam mMulti{kRowMulti, HIT_PARAM(7, 0, 1.0f, 0x10, 0x20000, 0)};
  // Attribute3 0x10 takes the attack out of the repeat guard.
  ScopedHitParam mGuardless{kRowGuardless, HIT_PARAM(5, 0, 1.0f, 0, 0, 0x10)};
};

TEST_F(HitResolveTest, APawnNeverHitsItself) {
  TestPawn* self = pawn({0, 0, -500});
  Node* damage = self->addDamage({0, 50, 0}, 30);
  // The capsule runs from x -40 to 40 straight through the damage sphere, and both use mask 1, so
  // the shared owner is the one thing that keeps them apart.
  self->addAttack({-40, 50, 0}, {40, 50, 0}, 20, s32(kRowWeak));
  frame();
  EXPECT_EQ(block(damage)->mHitNum, 0u);
  EXPECT_FALSE(self->mHit.getDmgInfo()->Flag);
}

TEST_F(HitResolveTest, StrongerAttackKeptAndPointsSummed) {
  TestPawn* victim = pawn({0, 0, -500});
  Node* damage = victim->addDamage({0, 50, 0}, 30);
  TestPawn* weak = pawn({-60, 0, -500});
  // Reaches from x -60 to -10 with radius 10, into the victim's sphere of radius 30; the strong
  // capsule mirrors it from the other side. The weak set resolves first, so the strong hit has to
  // replace a record already written.
  weak->addAttack({0, 50, 0}, {50, 50, 0}, 10, s32(kRowWeak));
  TestPawn* strong = pawn({60, 0, -500});
  strong->addAttack({0, 50, 0}, {-50, 50, 0}, 10, s32(kRowStrong));
  frame();
  EXPECT_EQ(block(damage)->mHitNum, 2u);
  // The node keeps the parameters of the stronger attack while its hit count covers both.
  EXPECT_EQ(block(damage)->mHitParam.AtckPoint, 25);
  EXPECT_EQ(block(damage)->mHitParamId, s32(kRowStrong));
  const DmgInfo& record = *victim->mHit.getDmgInfo();
  EXPECT_TRUE(record.Flag);
  // DmgPoint sums the attackers, 10 + 25 = 35, while mRecordPoint and the attacker belong to the
  // strongest single hit.
  EXPECT_EQ(record.DmgPoint, 35);
  EXPECT_EQ(record.mRecordPoint, 25);
  EXPECT_EQ(record.mpAttacker.get(), strong);
  EXPECT_EQ(record.Attribute1, 0x4u);
  EXPECT_EQ(record.NodeNo, 0);
  // An attacker learns its victim even when a stronger hit holds the record.
  EXPECT_EQ(weak->mHit.getVictim(), victim);
  EXPECT_EQ(strong->mHit.getVictim(), victim);
}

TEST_F(HitResolveTest, CapsuleThroughAWallIsCutAndMissesBehindIt) {
  TestPawn* attacker = pawn({0, 0, 0});
  Node* sword = attacker->addAttack({50, 50, 0}, {250, 50, 0}, 10, s32(kRowWeak));
  TestPawn* behind = pawn({180, 0, 0});
  Node* hidden = behind->addDamage({0, 50, 0}, 30);
  frame();
  const cAtkParam* p = sword->getAtkParam();
  EXPECT_EQ(p->mStageHit, 1u);
  // The swing starts at x 50 and meets the wall at x 100, so the cut lies 50 along it. The hidden
  // sphere spans x 150 to 210, out of reach of a capsule that ends at 100 with radius 10.
  EXPECT_NEAR(p->mStageDist, 50.0f, 1e-3f);
  EXPECT_NEAR(p->mStagePos.x, hittest::kWallX, 1e-3f);
  // The absolute value leaves open which way the reported normal points.
  EXPECT_NEAR(std::fabs(p->mStageNormal.x), 1.0f, 1e-5f);
  EXPECT_EQ(block(hidden)->mHitNum, 0u);
  // In front of the wall the same swing hits.
  behind->place({80, 0, 0});
  // The first frame made no contact, so the repeat guard does not hold this hit back.
  frame();
  EXPECT_EQ(block(hidden)->mHitNum, 1u);
}

TEST_F(HitResolveTest, NearerShieldStopsTheHitAndZeroesAFiniteLimit) {
  for (const s8 limit : {s8(2), cAtkParam::kLimitNone}) {
    SCOPED_TRACE(int(limit));
    // New pawns for each case, so that no contact of the case before it sets off the repeat guard.
    mPawns.clear();
    TestPawn* attacker = pawn({0, 0, -800});
    Node* spear = attacker->addAttack({0, 50, 0}, {300, 50, 0}, 20, s32(kRowMulti));
    spear->getAtkParam()->mLimit = limit;
    TestPawn* guard = pawn({80, 0, -800});
    Node* shield = guard->addDamage({0, 50, 0}, 20);
    // Attr2 bit 0x40000 marks the node as a shield.
    shield->mAttr2 = 0x40000;
    TestPawn* victim = pawn({200, 0, -800});
    Node* body = victim->addDamage({0, 50, 0}, 20);
    frame();
    EXPECT_EQ(block(shield)->mHitNum, 1u);
    // The spear reaches x 300 and the body stands at 200, and a limit of 2 would allow both hits,
    // so it is the shield at 80 that stops this one.
    EXPECT_EQ(block(body)->mHitNum, 0u);
    // One hit would leave 1 of the limit of 2; the shield takes it to 0. An unlimited attack keeps
    // its negative limit.
    EXPECT_EQ(spear->getAtkParam()->mLimit, limit < 0 ? limit : 0);
  }
}

TEST_F(HitResolveTest, LimitOfTwoHitsTheTwoNearest) {
  TestPawn* attacker = pawn({0, 0, -800});
  Node* spear = attacker->addAttack({0, 50, 0}, {400, 50, 0}, 20, s32(kRowMulti));
  spear->getAtkParam()->mLimit = 2;
  Node* bodies[3];
  // The bodies are entered farthest first, at x 300, 200 and 100, so taking the first two in order
  // of entry would give the wrong pair.
  for (u32 i = 0; i < 3; ++i) bodies[i] = pawn({f32(300 - 100 * i), 0, -800})->addDamage({0, 50, 0}, 20);
  frame();
  EXPECT_EQ(block(bodies[0])->mHitNum, 0u);  // the farthest
  EXPECT_EQ(block(bodies[1])->mHitNum, 1u);
  EXPECT_EQ(block(bodies[2])->mHitNum, 1u);
  EXPECT_EQ(spear->getAtkParam()->mLimit, 0);
  frame();  // a spent limit hits nothing until it is set again
  EXPECT_EQ(block(bodies[2])->mHitNum, 0u);
}

// Limits 128-254 (negative bytes) count as unlimited; a limit of 1 takes the
// nearer of two targets less than one unit apart (compared as floats, not as
// a truncated difference).
TEST_F(HitResolveTest, LimitsOutsideTheTargetRangeAndCloseDistances) {
  // As signed bytes 200 is -56 and 128 is -128. Hits do not count such limits down, so mLeft
  // equals mLimit there, while the limit of 1 ends at 0.
  const struct {
    s8 mLimit;
    u32 mNearHits, mFarHits;
    s8 mLeft;
  } cases[] = {{s8(200), 1, 1, s8(200)}, {s8(128), 1, 1, s8(128)}, {1, 1, 0, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(int(c.mLimit));
    mPawns.clear();
    TestPawn* attacker = pawn({0, 0, -800});
    Node* spear = attacker->addAttack({0, 50, 0}, {400, 50, 0}, 20, s32(kRowMulti));
    spear->getAtkParam()->mLimit = c.mLimit;
    Node* near = pawn({200.0f, 0, -800})->addDamage({0, 50, 0}, 20);
    Node* far = pawn({200.6f, 0, -800})->addDamage({0, 50, 0}, 20);
    frame();
    EXPECT_EQ(block(near)->mHitNum, c.mNearHits);
    EXPECT_EQ(block(far)->mHitNum, c.mFarHits);
    EXPECT_EQ(spear->getAtkParam()->mLimit, c.mLeft);
  }
}

TEST_F(HitResolveTest, SensorReportsTheNearestWithoutDamage) {
  TestPawn* watcher = pawn({0, 0, -500});
  // Built by hand because the TestPawn helpers make only damage and attack nodes. The sensor needs
  // its joint, its owner set and a mask that meets the mask 1 of the damage nodes.
  Node* sensor = watcher->mHit.addNode(Node::kTypeSensor, cNoxTree::kShapeSphere);
  sensor->setJnt0(cNoxTree::Node::kJointWorld);
  sensor->setOffset(0, ZeVector3(0, 50, 0));
  sensor->mRadius = 150;
  sensor->mpHit = &watcher->mHit;
  sensor->mAttackMask = 1;
  // Stands in for the enableAttackNode call that addAttack makes for an attack node.
  watcher->mHit.enablePassiveNodes();
  // The farther body is entered first, so the nearest, 60 away against 120, has to be found by
  // distance. Both lie within the sensor's radius of 150.
  Node* far = pawn({120, 0, -500})->addDamage({0, 50, 0}, 20);
  Node* near = pawn({-60, 0, -500})->addDamage({0, 50, 0}, 20);
  frame();
  EXPECT_TRUE(sensor->mResult);
  EXPECT_EQ(sensor->getAtkParam()->mpNearest, near);
  EXPECT_EQ(block(near)->mHitNum, 0u);
  EXPECT_EQ(block(far)->mHitNum, 0u);
  sensor->mAttr1 = 0x1;  // sits out a frame: no result, the bit stays for the pass
  frame();
  EXPECT_FALSE(sensor->mResult);
  EXPECT_FALSE(sensor->mActiveOld);
}

TEST_F(HitResolveTest, RepeatGuardHoldsWhileTheContactLasts) {
  for (const u32 row : {kRowWeak, kRowGuardless}) {
    SCOPED_TRACE(row);
    mPawns.clear();
    TestPawn* victim = pawn({0, 0, -500});
    Node* body = victim->addDamage({0, 50, 0}, 30);
    TestPawn* attacker = pawn({-60, 0, -500});
    attacker->addAttack({0, 50, 0}, {50, 50, 0}, 10, s32(row));
    const bool guarded = row == kRowWeak;
    // Guarded, the frames give 1, 0, 0, 0, 1: one hit at first touch, none while the contact
    // lasts, none while apart, and a new hit once a frame without contact has gone by. Guardless
    // they give 1, 1, 1, 0, 1.
    const u32 expected[] = {1, guarded ? 0u : 1u, guarded ? 0u : 1u, 0, 1};
    for (u32 f = 0; f < 5; ++f) {
      attacker->place({f == 3 ? -500.0f : -60.0f, 0, -500});  // frame 3: the contact breaks
      frame();
      EXPECT_EQ(block(body)->mHitNum, expected[f]) << "frame " << f;
    }
  }
}

TEST_F(HitResolveTest, PartRatiosScaleThePoints) {
  static const cHit::RatioEntry kRatios[] = {{1, 0.7f}, {2, 0.0f}};
  static const cHit::RatioTable kTable = {2, kRatios};
  // Node i belongs to part kParts[i]: node 0 to part 1 with ratio 0.7, node 1 to part 2 with ratio
  // 0, node 2 to part 3, which has no ratio entry.
  static const s32 kParts[] = {1, 2, 3};
  ScopedHitParam fifteen(14, HIT_PARAM(15, 0, 1.0f, 0, 0, 0));
  const struct {
    u32 mNode;
    s32 mPoints;
  } cases[] = {{0, 10}, {1, 0}, {2, 15}};  // 10.5 truncated; ratio 0; no entry: x1.0
  for (const auto& c : cases) {
    SCOPED_TRACE(c.mNode);
    mPawns.clear();
    TestPawn* victim = pawn({0, 0, -500});
    // The three spheres lie in the same place; switching mEntry off on the other two leaves just
    // the tested node to be hit.
    for (u32 i = 0; i < 3; ++i) victim->addDamage({0, 50, 0}, 30)->mEntry = i == c.mNode;
    victim->mHit.setPartTable(kParts, 3);
    victim->mHit.setPartRatioTable(&kTable);
    pawn({-60, 0, -500})->addAttack({0, 50, 0}, {50, 50, 0}, 10, 14);
    frame();
    EXPECT_EQ(victim->mHit.getDmgInfo()->DmgPoint, c.mPoints);
    // With ratio 0 the hit adds no points, yet the record still names the node that was struck.
    EXPECT_EQ(victim->mHit.getDmgInfo()->NodeNo, c.mNode);
  }
}

// Single-target records: each row delivers contacts in order (x of the
// damage sphere, with the second-target flag or not) and names what records
// 0 and 1 hold afterwards (x, 0 for none) and the count.
TEST_F(HitResolveTest, SingleTargetRecordRules) {
  struct Contact {
    f32 mX;
    bool mSecond;
  };
  // A nearer plain contact takes record 0 alone. A nearer one with the second-target flag moves
  // the old record 0 to record 1. A farther contact gets into record 1 only if the node in record
  // 0 has the flag and, when record 1 is in use, if it is nearer than that one.
  const struct {
    const char* mName;
    std::vector<Contact> mContacts;
    f32 mR0, mR1;
    u32 mCount;
  } cases[] = {
      {"first", {{200, false}}, 200, 0, 1},
      {"plain, nearer plain replaces", {{200, false}, {150, false}}, 150, 0, 1},
      {"plain, farther plain kept out", {{200, false}, {250, false}}, 200, 0, 1},
      {"plain, nearer second pushes", {{200, false}, {150, true}}, 150, 200, 2},
      {"plain, farther second kept out", {{200, false}, {250, true}}, 200, 0, 1},
      {"second, nearer plain replaces", {{200, true}, {150, false}}, 150, 0, 1},
      {"second, farther plain held second", {{200, true}, {250, false}}, 200, 250, 2},
      {"second, nearer second pushes", {{200, true}, {150, true}}, 150, 200, 2},
      {"second, farther second held second", {{200, true}, {250, true}}, 200, 250, 2},
      {"two, nearer plain", {{200, true}, {250, true}, {150, false}}, 150, 250, 1},
      {"two, nearer second", {{200, true}, {250, true}, {150, true}}, 150, 200, 2},
      {"two, between", {{200, true}, {300, true}, {250, false}}, 200, 250, 2},
      {"two, beyond both", {{200, true}, {250, true}, {350, false}}, 200, 250, 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.mName);
    mPawns.clear();
    TestPawn* attacker = pawn({0, 0, 0});
    Node* a = attacker->addAttack({0, 50, 0}, {400, 50, 0}, 5, s32(kRowWeak));
    cAtkParam* p = a->getAtkParam();
    // No frame runs here, so the reset and the segment start that a frame would give are set by
    // hand. The start lies at x 0, so a contact's x is also its distance.
    p->reset();
    p->mSegStart = ZeVector3(0, 50, 0);
    std::vector<std::pair<f32, Node*>> nodes;
    for (const Contact& contact : c.mContacts) {
      TestPawn* victim = pawn({contact.mX, 0, 0});
      Node* d = victim->addDamage({0, 50, 0}, 10);
      d->mAttr2 = contact.mSecond ? 0x10000 : 0;
      // Puts the sphere in its place, since no frame start does it.
      d->update();
      nodes.emplace_back(contact.mX, d);
      ZeContact hit;
      hit.point = ZeVector3(contact.mX, 50, 0);
      cHit::testAttackPair(&attacker->mHit, 0, a, d, &hit, 0, 0, 0, 0);
    }
    // Turns a node back into the x of its contact. Null gives 0, which no contact uses.
    auto xOf = [&](const Node* node) {
      for (const auto& [x, n] : nodes)
        if (n == node) return x;
      return 0.0f;
    };
    EXPECT_EQ(p->mHitNum, c.mCount);
    EXPECT_EQ(xOf(p->mHitUnit[0].mpNode), c.mR0);
    // After "two, nearer plain" the count falls back from 2 to 1, so record 1 no longer counts as
    // a target and is not compared.
    if (c.mCount == 2) {
      EXPECT_EQ(xOf(p->mHitUnit[1].mpNode), c.mR1);
    }
  }
}

// Lines of sight of a multi-target attack: a sphere attack (no stage cut)
// around a victim behind the wall, its source in front of it.
TEST_F(HitResolveTest, LineOfSightFilters) {
  // The source stands at x 0 and both spheres at x 200, so a line passes only if it starts behind
  // the wall at 100 or if the test is off. In the third row 0x110000 & ~0x10000 is 0x100000, the
  // bit for a line from end point 0.
  const struct {
    const char* mName;
    u32 mAttr1, mAttr2;
    bool mMovedStart;  // the source stood behind the wall at frame start
    bool mHit;
  } cases[] = {
      {"from the source: blocked", 0x10, 0, false, false},
      {"no line test", 0x10, 0x20000, false, true},
      {"from end point 0", 0x110000 & ~0x10000u, 0, false, true},
      {"from the centre to the body", 0x200010, 0, false, true},
      {"from the frame-start position: blocked", 0x80010, 0, false, false},
      {"from the frame-start position behind the wall", 0x80010, 0, true, true},
      {"from the source model: blocked", 0x400010, 0, false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.mName);
    mPawns.clear();
    // Lives inside the loop, so row 15 is put back before the next case writes its own bits.
    ScopedHitParam row(15, HIT_PARAM(3, 0, 1.0f, c.mAttr1 | 0x10, c.mAttr2, 0));
    TestPawn* attacker = pawn({0, 0, 0});
    attacker->addAttack({200, 50, 0}, {200, 50, 0}, 30, 15, 1, cNoxTree::kShapeSphere);
    // Has to follow pawn(), because place() writes the frame-start position as well. From x 300
    // the line to 200 does not pass the wall.
    if (c.mMovedStart) attacker->mPosBeforeMotion = ZeVector3(300, 0, 0);
    Node* body = pawn({200, 0, 0})->addDamage({0, 50, 0}, 30);
    frame();
    EXPECT_EQ(block(body)->mHitNum, c.mHit ? 1u : 0u);
  }
}

TEST_F(HitResolveTest, AttackDirectionRules) {
  TestPawn* attacker = pawn({0, 0, 0});
  Node* a = attacker->addAttack({10, 50, 0}, {110, 50, 0}, 5, s32(kRowWeak));
  // No frame runs in this test, so the end points are brought to their world positions here.
  a->update();
  TestPawn* victim = pawn({300, 0, 40});
  Node* d = victim->addDamage({0, 50, 0}, 10);
  cAtkParam* p = a->getAtkParam();
  // The two directions differ from each other and from the results computed below, so each case
  // shows which source was used.
  p->mStoredDir = ZeVector3(0, -1, 0);
  p->mDir = ZeVector3(0, 0, 1);
  attacker->mPosBeforeMotion = ZeVector3(-20, 0, 0);
  const ZeVector3 at(100, 50, 0);
  // The computed vectors run from the chosen origin to the contact (100, 50, 0). The centre of the
  // capsule is at x (10 + 110) / 2 = 60, which gives (40, 0, 0); from the frame-start x of -20 it
  // is (120, 50, 0). The source-to-source case ignores the contact, and the facing case keeps only
  // the z part of its (300, 0, 40).
  const struct {
    u32 mAttr1;
    ZeVector3 mDir;
  } cases[] = {
      {0x1000, {0, -1, 0}},          // the stored direction
      {0x100000, {90, 0, 0}},        // from end point 0
      {0x80000, {120, 50, 0}},       // from the frame-start position
      {0x200000, {40, 0, 0}},        // from the centre
      {0x400000, {300, 0, 40}},      // source to source
      {0x800000, {0, 0, 40}},        // along the facing (no turn)
      {0, {100, 50, 0}},             // from the source's position
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.mAttr1);
    a->mAttr1 = c.mAttr1;
    const ZeVector3 v = cHit::getAttackDirection(a, d, p, at);
    EXPECT_NEAR(v.x, c.mDir.x, 1e-3f);
    EXPECT_NEAR(v.y, c.mDir.y, 1e-3f);
    EXPECT_NEAR(v.z, c.mDir.z, 1e-3f);
  }
  attacker->setState(cUnit::kStateKill);  // a dead source: the block's direction
  a->mAttr1 = 0;
  EXPECT_EQ(cHit::getAttackDirection(a, d, p, at), ZeVector3(0, 0, 1));
}

// Kept at namespace scope because the callback is a plain function and receives no test data; each
// case sets both again.
bool sHandled = false;
u32 sCallbackCount = 0;
// True reports the effect as handled and keeps the default effect from being made.
bool countHit(Node*, uPawn*, Node*, uPawn*, const ZeVector3&, const ZeVector3&) {
  ++sCallbackCount;
  return sHandled;
}

// Each case turns on at most one way to replace or suppress the default effect and counts the
// default effects that remain. The hit itself must be recorded in every case, also for an
// invincible victim.
TEST_F(HitResolveTest, HitEffectOrder) {
  static const cHit::EffectEntry kPaths[] = {{0, "effect\\efl\\core\\cr0053"}};
  static const cHit::EffectTable kTable = {1, kPaths};
  const struct {
    const char* mName;
    bool mCallback, mHandled, mPartPath, mInvincible;
    u32 mDefaults;
  } cases[] = {
      {"default effect", false, false, false, false, 1},
      {"callback declines: default", true, false, false, false, 1},
      {"callback handles it", true, true, false, false, 0},
      {"part effect list", false, false, true, false, 0},
      {"invincible: nothing", false, false, false, true, 0},
  };
  // The victim's contact set: one list, spawned on its one joint.
  rCommonEffect* contacts = new rCommonEffect;
  const rEffectList* contactList = commoneffecttest::addEffectList(*contacts, 0, 0);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.mName);
    mPawns.clear();
    // The effect system lasts for the whole test, so effects left by the case before would be
    // counted again.
    mEffects.killAllEffects();
    sHandled = c.mHandled;
    sCallbackCount = 0;
    TestPawn* victim = pawn({0, 0, -500});
    victim->addDamage({0, 50, 0}, 30);
    victim->mCommonEffectResource.set(contacts);
    // Joint 0 sits at the centre of the damage sphere; the default effect has to hang on it.
    effecttest::JointRig rig(victim, {{0, {0, 50, -500}}});
    if (c.mCallback) victim->mHit.mpHitCallback = &countHit;
    if (c.mPartPath) victim->mHit.setPartEffectTable(&kTable);
    if (c.mInvincible) victim->mMutekiTimer = 1.0f;
    // Built without pawn(), which makes plain TestPawns: the contact effects are taken for an
    // attacker of the object kind.
    mPawns.push_back(std::make_unique<tObjectAttacker>());
    TestPawn* attacker = mPawns.back().get();
    attacker->place({-60, 0, -500});
    attacker->buildHit(4);
    attacker->addAttack({0, 50, 0}, {50, 50, 0}, 10, s32(kRowWeak));
    frame();
    // The default is the physics contact's effect of an object's blow, on
    // the victim's joint.
    u32 defaults = 0;
    // Counts only effects made from the contact list, so an effect of the part list does not pass
    // for a default.
    for (const uNoxEffect* e = mEffects.getEffectTop(); e; e = e->mpNext)
      if (e->getEffectList() == contactList) {
        ++defaults;
        EXPECT_EQ(e->getParent(), victim);
        EXPECT_EQ(e->getJoint(), 0);
      }
    EXPECT_EQ(defaults, c.mDefaults);
    EXPECT_EQ(sCallbackCount, c.mCallback ? 1u : 0u);
    // The hit counts whatever the effect did.
    EXPECT_TRUE(victim->mHit.getDmgInfo()->Flag);
  }
  // The effects and the victim refer to the contact set, so both go before the test gives up its
  // own reference.
  mEffects.killAllEffects();
  mPawns.clear();
  contacts->release();
}

TEST_F(HitResolveTest, ThreeAttackerSlots) {
  TestPawn* victim = pawn({0, 0, -500});
  Node* d = victim->addDamage({0, 50, 0}, 30);
  cDmgParam* q = d->getDmgParam();
  TestPawn* attackers[4];
  for (TestPawn*& a : attackers) a = pawn({0, 0, 0});
  const DmgInfo& w = *victim->mHit.getDmgInfo();
  q->mPriority = 1;
  // Calls the record writer directly, with no frame and no contacts, so the points and the order
  // are exactly those given here.
  cHit::writeDamageRecord(d, attackers[0], 5);
  cHit::writeDamageRecord(d, attackers[1], 8);  // more points, same priority: recorded
  cHit::writeDamageRecord(d, attackers[0], 50);  // already counted: no change
  cHit::writeDamageRecord(d, attackers[2], 3);
  cHit::writeDamageRecord(d, attackers[3], 4);  // no slot left: counted, not stored
  // 5 + 8 + 3 + 4 = 20; the repeated attacker's 50 is left out.
  EXPECT_EQ(w.DmgPoint, 20);
  EXPECT_EQ(w.mRecordPoint, 8);
  EXPECT_EQ(w.mpAttacker.get(), attackers[1]);
  EXPECT_EQ(w.mpAttackers[2].get(), attackers[2]);
  q->mPriority = 0;  // a lower priority never replaces the record
  victim->mHit.getDmgInfo()->mpAttackers[2].clear();
  cHit::writeDamageRecord(d, attackers[3], 100);
  EXPECT_EQ(w.mRecordPoint, 8);
  // The points are still added, 20 + 100 = 120, although the lower priority leaves the record at
  // 8.
  EXPECT_EQ(w.DmgPoint, 120);
}

}  // namespace
