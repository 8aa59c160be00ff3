// The enemy weapons thrown as they are: the strike node armed while the throw
// moves sideways, the erase on landing or a player's strike, the whoosh, the
// hit-fall hook, and the breakable thrown charge with its cracks and the
// destroyed bit its owner shares with the other machines.
#include <gtest/gtest.h>

#include <memory>

#include "game/flow/manager/sItem.h"
#include "game/net/cNetRecordItem.h"
#include "game/pawn/enemy/uEnemy.h"
#include "game/pawn/hit/DmgInfo.h"
#include "game/pawn/weapon/uWp.h"
#include "resource/sResource.h"
#include "tests/game/flow/area/aGameCoopTestSupport.h"
#include "tests/game/flow/manager/ModelRootTestSupport.h"
#include "game/pawn/weapon/uWpEnemyHeld.h"
#include "tests/game/pawn/weapon/ShellTestRig.h"
#include "tests/game/view/effect/EffectListTestSupport.h"

namespace {

using weapontest::Holder;

class Thrown : public shelltest::ShellRig {
protected:
  // A thrown weapon of the game's class of the id, with attack node 0 and
  // damage nodes 1 and 2, flying sideways unless `still`.
  uWeapon* thrown(u32 id, const ZeVector3& speed = {300, 50, 0}) {
    uWeapon* w = gameUnit<uWeapon>(id, {0, 100, 0});
    if (!w) return nullptr;
    w->mHit.clear();
    EXPECT_TRUE(w->mHit.setup(w, 3, true));
    for (s32 type : {cHit::Node::kTypeAttack, cHit::Node::kTypeDamage, cHit::Node::kTypeDamage}) {
      cHit::Node* node = w->mHit.addNode(type, cNoxTree::kShapeCapsule);
      EXPECT_NE(node, nullptr);
      if (!node) continue;
      node->setUnit(w);
      node->mpHit = &w->mHit;
      node->mpDmgInfo = w->mHit.getDmgInfo();
    }
    w->mbThrown = true;
    w->mParabola.mMoveSpd = speed;
    w->setFix(true);
    return w;
  }
  static void strike(uWeapon* w, cUnit* by, u32 flags1 = 0, u32 flags2 = 0, s32 points = 0) {
    DmgInfo* record = w->mHit.getDmgInfo();
    record->Flag = true;
    record->mpAttacker = by;
    record->Attribute1 = flags1;
    record->Attribute2 = flags2;
    record->DmgPoint = points;
    record->MutekiTimer = 0.25f;
  }
  static void calm(uWeapon* w) { w->mHit.getDmgInfo()->Flag = false; }
  static bool entered(uWeapon* w, u32 n) { return w->mHit.getNode(n)->mEntry; }
  u32 seCount() const { return mSound->mSeRequestNum; }
  s32 lastSe() const { return mSound->mLastSe.mRequest; }
  void SetUp() override {
    shelltest::ShellRig::SetUp();
    for (u32 v = 0; v < kBurstVariants; ++v) mLists.add(wp_enemy::effectKeyOf(90, v));
  }
  // The variants of effect list 90 spawned, in spawn order.
  std::vector<u32> burstVariants() const {
    std::vector<u32> out;
    for (const uNoxEffect* e : effecttest::listed())
      for (u32 v = 0; v < kBurstVariants; ++v)
        if (effecttest::plays(e, wp_enemy::effectKeyOf(90, v))) out.push_back(v);
    return out;
  }
  static constexpr u32 kBurstVariants = 8;
  effecttest::KeyLists mLists;
};

// Either sideways component arms node 0 (a throw along one axis included);
// a weapon lying still has none; the looping kinds strike with value 15.
TEST_F(Thrown, TheStrikeNodeLivesWhileTheThrowMovesSideways) {
  const struct {
    u32 mId;
    ZeVector3 mSpeed;
    bool mbArmed;
    u32 mValue;
  } cases[] = {{0x150, {300, 0, 0}, true, 47},  {0x150, {0, 0, -300}, true, 47}, {0x175, {10, 0, 20}, true, 47},
               {0x150, {0, -80, 0}, false, 0},   {0x15f, {0, 0, 200}, true, 15},  {0x16f, {5, 0, 0}, true, 15},
               {0x15f, {0, 0, 0}, false, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << c.mId << std::dec << " " << c.mSpeed.x << "," << c.mSpeed.z);
    uWeapon* w = thrown(c.mId, c.mSpeed);
    ASSERT_NE(w, nullptr);
    w->moveActive();
    EXPECT_EQ(entered(w, 0), c.mbArmed);
    if (c.mbArmed) {
      EXPECT_EQ(w->mHit.getNode(0)->mAttackMask, c.mValue);
      EXPECT_EQ(w->mHit.getNode(0)->getHitParamId(), 0x10005);
    }
    EXPECT_TRUE(entered(w, 1) && entered(w, 2)) << "players may strike it";
    EXPECT_EQ(w->mbEraseRequest, 0);
  }
  // Not thrown: its damage nodes are off and nothing is armed.
  uWeapon* held = thrown(0x150);
  held->mbThrown = false;
  held->mHit.getNode(1)->mEntry = true;
  held->moveActive();
  EXPECT_FALSE(entered(held, 0));
  EXPECT_FALSE(entered(held, 1));
  EXPECT_FALSE(entered(held, 2));
}

TEST_F(Thrown, ALandingErasesItWithSoundFourUnlessQuiet) {
  for (bool quiet : {false, true}) {
    SCOPED_TRACE(quiet);
    uWeapon* w = thrown(0x151);
    w->mParabola.mbLanding = true;
    w->mbQuiet = quiet;
    const u32 before = seCount();
    w->moveActive();
    EXPECT_EQ(w->mbEraseRequest, 1);
    EXPECT_FALSE(w->isFix());
    if (quiet) {
      EXPECT_EQ(seCount(), before);
    } else {
      EXPECT_EQ(seCount(), before + 1);
      EXPECT_EQ(lastSe(), 4);
    }
  }
}

// Only a live player's blow: sound 2, the sideways speed gone, erased.
TEST_F(Thrown, ALivePlayersStrikeStopsAndErasesIt) {
  uPlayer* player = hold(nullptr, Holder::kMan);
  uWeapon* w = thrown(0x155, {300, 40, 120});
  strike(w, player);
  w->moveActive();
  EXPECT_EQ(lastSe(), 2);
  EXPECT_EQ(w->mParabola.mMoveSpd.x, 0.0f);
  EXPECT_EQ(w->mParabola.mMoveSpd.z, 0.0f);
  EXPECT_EQ(w->mParabola.mMoveSpd.y, 40.0f);
  EXPECT_EQ(w->mbEraseRequest, 1);
  EXPECT_FALSE(w->isFix());

  uWeapon* byEnemy = thrown(0x155);
  strike(byEnemy, enemy());
  uPlayer* dead = hold(nullptr, Holder::kMan);
  dead->setState(cUnit::kStateKill);
  uWeapon* byDead = thrown(0x155);
  strike(byDead, dead);
  for (uWeapon* other : {byEnemy, byDead}) {
    other->moveActive();
    EXPECT_EQ(other->mbEraseRequest, 0);
    EXPECT_TRUE(other->isFix());
    EXPECT_NE(lastSe(), 2);
  }
}

TEST_F(Thrown, TheWhooshPlaysEveryFifthOfASecondInTheAir) {
  setFrameSec(0.1f);
  uWeapon* w = thrown(0x169);
  const u32 before = seCount();
  w->moveActive();
  EXPECT_EQ(seCount(), before);
  w->moveActive();
  EXPECT_EQ(seCount(), before + 1);
  EXPECT_EQ(lastSe(), 1);
  EXPECT_EQ(static_cast<uWp69*>(w)->mWhooshTimer, 0.0f);
  w->moveActive();
  w->moveActive();
  EXPECT_EQ(seCount(), before + 2);
  w->mbThrown = false;
  for (s32 n = 0; n < 4; ++n) w->moveActive();
  EXPECT_EQ(seCount(), before + 2) << "not in the air";
}

// The hook stops the throw sideways for a live blow that is no sweep.
TEST_F(Thrown, TheHitFallHookKeepsOnlyTheFall) {
  const struct {
    bool mbLive;
    u32 mFlags;
    bool mbStops;
  } cases[] = {{true, 0, true}, {true, 0x1000000, true}, {true, 0x2000000, false}, {false, 0, false}};
  for (u32 id : {0x150u, 0x15fu, 0x173u}) {
    for (const auto& c : cases) {
      SCOPED_TRACE(testing::Message() << std::hex << id << " " << c.mFlags << " " << c.mbLive);
      uWeapon* w = thrown(id, {100, 30, 200});
      strike(w, enemy(), c.mFlags);
      if (!c.mbLive) calm(w);
      const u32 before = seCount();
      w->startHitFall();
      EXPECT_EQ(w->mParabola.mMoveSpd.x, c.mbStops ? 0.0f : 100.0f);
      EXPECT_EQ(w->mParabola.mMoveSpd.z, c.mbStops ? 0.0f : 200.0f);
      EXPECT_EQ(w->mParabola.mMoveSpd.y, 30.0f);
      EXPECT_EQ(seCount(), before + (c.mbStops ? 1 : 0));
      EXPECT_EQ(w->mRequestByte, 0) << "no drop is asked for";
    }
  }
}

// The looping kinds play their held motion again when it ends: motion 10 for
// an enemy holder with its alternate-motion byte, else 0.
class tLoopWp : public uWp5f {
public:
  bool playMotion(u32 no, f32 blend, f32 frame, f32 speed, u32 attr) override {
    mPlayed.push_back(no);
    return true;
  }
  std::vector<u32> mPlayed;
};

TEST_F(Thrown, TheLoopingKindsReplayTheirMotionByTheHolder) {
  struct tEnemy : public uEnemy {};
  const struct {
    bool mbEnemy;
    u8 mAlt;
    bool mbEnded;
    std::vector<u32> mWant;
  } cases[] = {{false, 0, true, {0}}, {true, 0, true, {0}}, {true, 1, true, {10}}, {true, 1, false, {}}};
  for (const auto& c : cases) {
    tLoopWp w;
    w.setState(cUnit::kStateActive);
    tEnemy holder;
    holder.mbAltMotion = c.mAlt;
    if (c.mbEnemy) w.setParentWork(&holder);
    w.mMotion[0].mState = c.mbEnded ? uModel::Motion::kStateReachedEnd : 0;
    w.moveActive();
    EXPECT_EQ(w.mPlayed, c.mWant) << c.mbEnemy << int(c.mAlt) << c.mbEnded;
    w.setParentWork(nullptr);
  }
}

// ---- The breakable thrown charge.

TEST_F(Thrown, TheChargeStartsWithThreeHundredPoints) {
  uWp5a charge;
  EXPECT_EQ(charge.mLife, 300);
  EXPECT_EQ(charge.mLifeMax, 300);
  EXPECT_EQ(charge.mHitSetGroup[0], 15u);
  EXPECT_EQ(charge.mHitSetGroup[1], 16u);
  EXPECT_EQ(charge.mHitEffectInterval, 0.3f);
  EXPECT_EQ(charge.mCrackCount, 0);
  EXPECT_EQ(charge.mWhooshTimer, 0.0f);
}

// A local player's first strike cracks it to 1 point (one crack effect);
// the second destroys it on its owner.
TEST_F(Thrown, AChargeHitOnceCracksAndTheSecondHitDestroysIt) {
  uPlayer* player = hold(nullptr, Holder::kMan);
  auto* c = static_cast<uWp5a*>(thrown(0x15a, {0, 0, 0}));
  strike(c, player);
  c->moveActive();
  EXPECT_EQ(c->mLife, 1);
  EXPECT_EQ(c->mCrackCount, 1);
  EXPECT_TRUE(c->getPartDisp(1));
  EXPECT_FALSE(c->getPartDisp(0));
  EXPECT_EQ(burstVariants(), std::vector<u32>{0});
  EXPECT_EQ(c->mStatus, 0);
  EXPECT_EQ(c->mbStruck, 1);
  c->mbEraseRequest = 0;  // the shared strike step erased it; the charge's own end is tested here
  calm(c);
  c->moveActive();
  EXPECT_EQ(c->mLife, 1) << "nothing without a hit";
  EXPECT_EQ(c->mbStruck, 0);
  strike(c, player);
  c->moveActive();
  EXPECT_EQ(c->mStatus & uWp5a::kStatusDestroyed, uWp5a::kStatusDestroyed);
  EXPECT_EQ(c->mLife, 0);
  EXPECT_FALSE(c->isDraw());
  EXPECT_FALSE(c->getPartDisp(0) || c->getPartDisp(1));
  EXPECT_EQ(burstVariants(), (std::vector<u32>{0, 2})) << "one crack; loose, the burst";
  EXPECT_EQ(c->mbEraseRequest, 1);
}

// The active step's own 150 points come only from a local player; the hook
// deals the record's points unless its second flag word says not to.
TEST_F(Thrown, OnlyTheLocalStrikeAndAPlainRecordHurtTheCharge) {
  const struct {
    s32 mControl;
    s16 mLife;
  } strikes[] = {{uPlayer::kControlNetwork, 300}, {uPlayer::kControlComputer, 1}, {uPlayer::kControlPad, 1}};
  for (const auto& k : strikes) {
    uPlayer* player = hold(nullptr, Holder::kMan, k.mControl);
    auto* c = static_cast<uWp5a*>(thrown(0x15a, {0, 0, 0}));
    c->mMutekiTimer = 10.0f;  // the item's struck step (and so the hook) waits
    strike(c, player);
    c->moveActive();
    EXPECT_EQ(c->mLife, k.mLife) << k.mControl;
    EXPECT_EQ(c->mCrackCount, k.mLife == 1 ? 1 : 0) << k.mControl;
  }
  const struct {
    u32 mFlags2;
    s16 mLife;
  } cases[] = {{0, 260}, {0x1000000, 300}, {0x2000000, 300}, {0x4, 260}};
  for (const auto& k : cases) {
    auto* h = static_cast<uWp5a*>(thrown(0x15a));
    strike(h, enemy(), 0, k.mFlags2, 0x10028);  // only the low 16 bits count: 40
    h->startHitFall();
    EXPECT_EQ(h->mLife, k.mLife) << std::hex << k.mFlags2;
    EXPECT_EQ(h->mbStruck, k.mLife != 300 ? 1 : 0);
    if (k.mLife != 300) {
      EXPECT_EQ(h->mMutekiTimer, 0.25f);
    }
  }
  auto* gone = static_cast<uWp5a*>(thrown(0x15a));
  gone->mStatus = uWp5a::kStatusDestroyed;
  strike(gone, enemy());
  gone->startHitFall();
  EXPECT_EQ(gone->mLife, 300) << "destroyed: the hook does nothing";
}

// The peer's reported strike (the hit-fall flag) cracks it without asking
// back, and once cracked deals 150 more.
TEST_F(Thrown, ThePeersStrikeCracksThenDestroys) {
  auto* c = static_cast<uWp5a*>(thrown(0x15a, {0, 0, 0}));
  c->mbHitFall = 1;
  c->moveActive();
  EXPECT_EQ(c->mLife, 1);
  EXPECT_EQ(c->mCrackCount, 1);
  EXPECT_EQ(c->mbHitFall, 0);
  c->mbHitFall = 1;
  c->moveActive();
  EXPECT_EQ(c->mLife, 0);
  EXPECT_EQ(c->mStatus, uWp5a::kStatusDestroyed);
}

TEST_F(Thrown, ALandedChargeBurstsOnceAndThenRests) {
  uPlayer* player = hold(nullptr, Holder::kMan);
  auto* c = static_cast<uWp5a*>(thrown(0x15a));
  c->mParabola.mbLanding = true;
  c->moveActive();
  EXPECT_EQ(c->mStep, 1);
  EXPECT_EQ(burstVariants(), std::vector<u32>{2});
  EXPECT_EQ(lastSe(), 4);
  c->mParabola.mbLanding = false;
  strike(c, player);
  c->moveActive();
  EXPECT_EQ(c->mLife, 300) << "at rest nothing more happens";
  EXPECT_EQ(burstVariants().size(), 1u);
}

// Destroyed while held: the held burst.
TEST_F(Thrown, DestroyedInHandItBurstsWithTheHeldEffect) {
  auto* c = static_cast<uWp5a*>(thrown(0x15a));
  c->setParent(enemy(), -1);
  c->mStatus = uWp5a::kStatusDestroyed;
  c->moveActive();
  EXPECT_EQ(burstVariants(), std::vector<u32>{1});
  EXPECT_EQ(c->mbEraseRequest, 1);
  EXPECT_FALSE(c->isDraw());
}

// ---- Between machines: only the owner sets the destroyed bit.

class ThrownCoop : public cooptest::CoopWorld {
protected:
  void SetUp() override {
    CoopWorld::SetUp();
    mSavedRoot = sResource::get()->getRootDirectory();
    sResource::get()->setRootDirectory(mRoot.string().c_str());
    mpCharge = std::make_unique<uWp5a>();
    mpCharge->setState(cUnit::kStateActive);
    mpCharge->mbThrown = true;
  }
  void TearDown() override {
    sItem::get()->releaseUnitIds(mpCharge.get());
    mpCharge.reset();
    sResource::get()->setRootDirectory(mSavedRoot.c_str());
    CoopWorld::TearDown();
  }
  void own(u8 owner) {
    ASSERT_NE(sItem::get()->entryWorkId(mpCharge.get(), 0, 1), 0);
    sItem::get()->getEntryOf(mpCharge.get())->mOwner = owner;
  }
  cooptest::Bytes record(u8 type, u8 member, u32 workId) const {
    cNetRecordItemState r;
    r.mType = type;
    r.mMember = member;
    r.mNetId = cNetRecord::makeNetId(cNetRecord::kNetKindItem, workId);
    return bytesOf(r);
  }
  // The owner's explosion of the charge, as it sends it: the item request
  // with a = the explosion state.
  cooptest::Bytes explosion(u8 member, u32 workId) const {
    cNetRecordItemState r;
    r.mType = cNetRecordItemState::kTypeState;
    r.mMember = member;
    r.mNetId = cNetRecord::makeNetId(cNetRecord::kNetKindItem, workId);
    r.mWord = cNetRecordItemState::kStateExplode;
    return bytesOf(r);
  }

  gametest::ModelRoot mRoot;
  std::string mSavedRoot;
  std::unique_ptr<uWp5a> mpCharge;
};

// A guest cracks the host's charge: it asks with message 6 (checked against
// hand-written bytes), never sets the bit itself, and only the host's
// explosion state destroys it.
TEST_F(ThrownCoop, AGuestAsksTheOwnerAndTakesItsDestroyedBit) {
  openCoop(kGuest);
  own(kHost);
  ASSERT_TRUE(mpCharge->mHit.createTable(3, true));
  uWp5a other;
  other.setState(cUnit::kStateActive);
  auto strike = [&](s32 points) {
    DmgInfo* record = mpCharge->mHit.getDmgInfo();
    record->Flag = true;
    record->mpAttacker = &other;
    record->DmgPoint = points;
  };
  strike(0);
  mpCharge->moveActive();
  EXPECT_EQ(mpCharge->mLife, 1);
  auto asked = sentRecords(cNetRecord::kChannelItemEvent, cNetRecordItemState::kTypeSix);
  ASSERT_EQ(asked.size(), 1u);
  const u32 id = mpCharge->mWorkId;
  // The item's work id rides in the header's target; then the word.
  const u32 header = cNetRecord::Header{cNetRecord::kChannelItemEvent, 6, kGuest, 0, u16(id), 0}.pack();
  const cooptest::Bytes want{u8(header), u8(header >> 8), u8(header >> 16), u8(header >> 24), 0, 0, 0, 0};
  ASSERT_LT(id, 0x100u);
  EXPECT_EQ(asked[0], want);
  // Below 1 point the guest asks again but leaves the bit to the owner.
  strike(5);
  mpCharge->moveActive();
  EXPECT_LT(mpCharge->mLife, 1);
  EXPECT_EQ(mpCharge->mStatus, 0);
  EXPECT_EQ(sentRecords(cNetRecord::kChannelItemEvent, cNetRecordItemState::kTypeSix).size(), 2u);
  EXPECT_TRUE(sentRecords(cNetRecord::kChannelItemEvent, cNetRecordItemState::kTypeState).empty());
  mpCharge->mHit.getDmgInfo()->Flag = false;
  // A crafted record from a member that does not own it changes nothing.
  EXPECT_FALSE(deliver(explosion(kGuest, id)));
  mpCharge->moveActive();
  EXPECT_EQ(mpCharge->mStatus, 0);
  EXPECT_TRUE(mpCharge->isDraw());
  EXPECT_TRUE(deliver(explosion(kHost, id)));
  mpCharge->moveActive();
  EXPECT_EQ(mpCharge->mStatus, uWp5a::kStatusDestroyed);
  EXPECT_EQ(mpCharge->mLife, 0);
  EXPECT_EQ(mpCharge->mbEraseRequest, 1);
}

// The owner takes a peer's message 6 as the hit-fall flag and then sends
// its explosion state itself; a record naming no live item is refused.
TEST_F(ThrownCoop, TheOwnerTakesThePeersStrikeAndSharesTheBit) {
  openCoop(kHost);
  own(kHost);
  const u32 id = mpCharge->mWorkId;
  const u32 reportsBefore = cNetRecord::getReportCount();
  EXPECT_FALSE(deliver(record(cNetRecordItemState::kTypeSix, kGuest, id + 1)));
  EXPECT_EQ(cNetRecord::getReportCount(), reportsBefore + 1);
  EXPECT_EQ(mpCharge->mbHitFall, 0);
  EXPECT_TRUE(deliver(record(cNetRecordItemState::kTypeSix, kGuest, id)));
  EXPECT_EQ(mpCharge->mbHitFall, 1);
  mpCharge->moveActive();
  EXPECT_EQ(mpCharge->mLife, 1);
  EXPECT_TRUE(sentRecords(cNetRecord::kChannelItemEvent, cNetRecordItemState::kTypeSix).empty());
  EXPECT_TRUE(deliver(record(cNetRecordItemState::kTypeSix, kGuest, id)));
  mpCharge->moveActive();
  EXPECT_EQ(mpCharge->mStatus, uWp5a::kStatusDestroyed);
  EXPECT_EQ(sentRecords(cNetRecord::kChannelItemEvent, cNetRecordItemState::kTypeState).size(), 1u);
}

}  // namespace
