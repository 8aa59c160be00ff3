// Area-hit system: numbering, the list through remove, purge, clear and
// cleanup, zones built from descriptors, and the per-frame update split into
// shares that run on the job threads (any number of zones or threads).
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <memory>
#include <vector>

#include "core/app/sMain.h"
#include "core/unit/uCoord.h"
#include "game/flow/script/areahit/AreaHitShape.h"
#include "game/flow/script/areahit/cAreaHit.h"
#include "game/flow/manager/sAreaHit.h"
#include "tests/game/flow/manager/AreaHitMixedZonesTestSupport.h"
#include "tests/game/pawn/PawnTestWorld.h"

namespace {

class areaHitTestMain : public sMain {
  ZE_DTI_DECLARE(areaHitTestMain)
};

// Player 0 of the zones' updates; the updates count themselves and note
// whether they ran inside a parallel job run.
struct AreaHitPlayers {
  static uCoord* spPlayer;
  static std::atomic<u32> sCalls;
  static std::atomic<u32> sParallelCalls;
  static cUnit* get(s32 slot) {
    ++sCalls;
    if (cSystem::isParallelJobs()) ++sParallelCalls;
    return slot == 0 ? spPlayer : nullptr;
  }
};
uCoord* AreaHitPlayers::spPlayer = nullptr;
std::atomic<u32> AreaHitPlayers::sCalls{0};
std::atomic<u32> AreaHitPlayers::sParallelCalls{0};

struct AreaHitFixture : ::testing::Test {
  void SetUp() override {
    mSaved = cAreaHit::getPlayerFunc();
    cAreaHit::setPlayerFunc(&AreaHitPlayers::get);
    AreaHitPlayers::spPlayer = &mPlayer;
    AreaHitPlayers::sCalls = 0;
    AreaHitPlayers::sParallelCalls = 0;
    mPlayer.mPos = ZeVector3(0, 0, 0);
    mAreaHit.clear();
  }
  void TearDown() override {
    cAreaHit::setPlayerFunc(mSaved);
    AreaHitPlayers::spPlayer = nullptr;
  }
  // A sphere of radius 100 at the origin that tests player slot 0.
  cAreaHit* makeZone() {
    sAreaHit::Desc desc;
    desc.mType = AreaHitShape::kSphere;
    desc.mFlags = cAreaHit::kFlagPlayer | 0x1;
    desc.mShapeSize = 100.0f;
    return mAreaHit.createFromDesc(desc, nullptr);
  }
  // A main system with `threads` job threads (taking effect at its timing step).
  void makeMain(u32 threads) {
    mMain = std::make_unique<areaHitTestMain>();
    mMain->mCPULogicalProcessorNum = 8;
    mMain->setJobThreadNum(threads);
    mMain->move();
    mMain->mJobThreadNum = threads;  // past the usual cap when the test asks
  }
  std::unique_ptr<areaHitTestMain> mMain;
  cAreaHit::PlayerFunc mSaved = nullptr;
  uCoord mPlayer;
  sAreaHit mAreaHit;
};

TEST_F(AreaHitFixture, IdsCountFromOneAndRestartAfterClear) {
  std::vector<cAreaHit*> orphans;
  for (u16 id = 1; id <= 3; ++id) {
    cAreaHit* zone = mAreaHit.create(AreaHitShape::kBox, nullptr);
    ASSERT_NE(zone, nullptr);
    EXPECT_EQ(zone->mId, id);
    orphans.push_back(zone);
  }
  mAreaHit.clear();
  EXPECT_EQ(mAreaHit.getNum(), 0u);
  EXPECT_EQ(mAreaHit.mEntryCapacity, sAreaHit::kReserveNum);
  EXPECT_EQ(mAreaHit.create(AreaHitShape::kBox, nullptr)->mId, 1);
  // The clear frees the list only: the zones that were in it are the caller's.
  for (cAreaHit* zone : orphans) delete zone;

  mAreaHit.cleanup();
  EXPECT_EQ(mAreaHit.getNum(), 0u);
  EXPECT_EQ(mAreaHit.create(AreaHitShape::kSphere, nullptr)->mId, 1);
}

TEST_F(AreaHitFixture, NoReallocationUpTo2048ZonesThenTheListGrowsTo2nPlus2) {
  cAreaHit* first = mAreaHit.create(AreaHitShape::kSphere, nullptr);
  const cAreaHit* const* storage = mAreaHit.getList().data();
  for (u32 i = 1; i < sAreaHit::kReserveNum; ++i) mAreaHit.create(AreaHitShape::kSphere, nullptr);
  EXPECT_EQ(mAreaHit.getList().data(), storage);
  EXPECT_EQ(mAreaHit.getNum(), sAreaHit::kReserveNum);
  mAreaHit.create(AreaHitShape::kSphere, nullptr);
  EXPECT_EQ(mAreaHit.mEntryCapacity, 2 * sAreaHit::kReserveNum + 2);
  EXPECT_EQ(mAreaHit.getAreaHit(0), first);
  EXPECT_EQ(mAreaHit.getAreaHit(sAreaHit::kReserveNum)->mId, sAreaHit::kReserveNum + 1);
}

TEST_F(AreaHitFixture, RemoveLeavesLockedUnknownAndNullZonesAlone) {
  cAreaHit* a = makeZone();
  cAreaHit* locked = makeZone();
  cAreaHit* c = makeZone();
  locked->mbLock = true;
  locked->mResult = 0x11;
  cAreaHit stranger;

  EXPECT_FALSE(mAreaHit.remove(nullptr));
  EXPECT_FALSE(mAreaHit.remove(&stranger));
  EXPECT_TRUE(stranger.mbEnable) << "a zone not in the list is not touched";
  EXPECT_FALSE(mAreaHit.remove(locked));
  EXPECT_TRUE(locked->mbEnable);
  EXPECT_EQ(locked->mResult, 0x11u);
  EXPECT_EQ(mAreaHit.getNum(), 3u);

  EXPECT_TRUE(mAreaHit.remove(a));
  EXPECT_FALSE(mAreaHit.remove(a)) << "already gone";
  ASSERT_EQ(mAreaHit.getNum(), 2u);
  EXPECT_EQ(mAreaHit.getAreaHit(0), locked);
  EXPECT_EQ(mAreaHit.getAreaHit(1), c);
}

// A removed zone is kept for the next one and comes back as a new zone:
// nothing of its owner, flags, result, target or shape survives, whether the
// next zone has its shape's type or another.
TEST_F(AreaHitFixture, AKeptZoneComesBackFresh) {
  uCoord owner;
  for (const s32 type : {AreaHitShape::kSphere, AreaHitShape::kBoxRotate}) {
    SCOPED_TRACE(type);
    cAreaHit* old = makeZone();
    old->mResult = 0x5;
    old->mpTarget = &owner;
    old->setPos({10, 20, 30});
    ASSERT_TRUE(mAreaHit.remove(old));
    sAreaHit::Desc desc;
    desc.mType = type;
    cAreaHit* next = mAreaHit.createFromDesc(desc, nullptr);
    ASSERT_NE(next, nullptr);
    EXPECT_EQ(next->mFlags, 0u);
    EXPECT_EQ(next->mResult, 0u);
    EXPECT_EQ(next->mpTarget.get(), nullptr);
    EXPECT_EQ(next->mpOwner.get(), nullptr);
    EXPECT_EQ(next->mPosition, ZeVector3(0, 0, 0));
    ASSERT_NE(next->getShape(), nullptr);
    EXPECT_EQ(next->getShape()->getType(), type);
    EXPECT_EQ(next->getShape()->getPos(), ZeVector3(0, 0, 0));
    EXPECT_TRUE(mAreaHit.remove(next));
  }
}

TEST_F(AreaHitFixture, PurgeKeepsOnlyTheLockedZonesInOrder) {
  std::vector<cAreaHit*> zones;
  for (int i = 0; i < 6; ++i) zones.push_back(makeZone());
  zones[1]->mbLock = true;
  zones[4]->mbLock = true;
  mAreaHit.purge();
  ASSERT_EQ(mAreaHit.getNum(), 2u);
  EXPECT_EQ(mAreaHit.getAreaHit(0), zones[1]);
  EXPECT_EQ(mAreaHit.getAreaHit(1), zones[4]);
  EXPECT_EQ(mAreaHit.create(AreaHitShape::kBox, nullptr)->mId, 7) << "a purge keeps the id counter";

  mAreaHit.cleanup();
  EXPECT_EQ(mAreaHit.getNum(), 0u) << "cleanup destroys locked zones too";
}

TEST_F(AreaHitFixture, ADescriptorSetsTheZoneAndItsShape) {
  struct Case {
    s32 type;
    s32 shapeType;
  } cases[] = {{1, 1}, {2, 2}, {3, 3}, {4, 4}, {5, 5}, {6, 6}, {0, 0}, {7, 0}, {-1, 0}};
  for (const Case& c : cases) {
    sAreaHit::Desc desc;
    desc.mType = c.type;
    desc.mFlags = 0x8010;
    desc.mPos = ZeVector3(10, 20, 30);
    desc.mAngle = ZeVector3(0, 0.5f, 0);
    desc.mBoxSize = ZeVector3(40, 50, 60);
    desc.mShapeSize = 70.0f;
    desc.mHeight = 80.0f;
    desc.mParam1 = 2;
    desc.mParam2 = 3;
    cAreaHit* zone = mAreaHit.createFromDesc(desc, nullptr);
    ASSERT_NE(zone, nullptr) << c.type;
    EXPECT_TRUE(zone->mbEnable);
    EXPECT_FALSE(zone->mbLock);
    EXPECT_EQ(zone->mFlags, 0x8010u);
    EXPECT_EQ(zone->getShapeType(), c.shapeType) << c.type;
    EXPECT_EQ(zone->mPosition, desc.mPos);
    EXPECT_EQ(zone->mCheckAngle, 2.0f);
    EXPECT_EQ(zone->mCheckRange, 3.0f);
    AreaHitShape* shape = zone->getShape();
    if (!shape) continue;
    EXPECT_EQ(shape->CheckAngle, 2.0f);
    EXPECT_EQ(shape->CheckRange, 3.0f) << "parameter 2 also reaches the shape";
    const ZeVector3 centre = zone->getCenterPos();
    EXPECT_NEAR(centre.x, 10.0f, 1e-4f) << c.type;
    EXPECT_NEAR(centre.y, 20.0f, 1e-4f) << c.type;
    EXPECT_NEAR(centre.z, 30.0f, 1e-4f) << c.type;
  }
  const auto shapeOf = [&](u32 n) { return mAreaHit.getAreaHit(n)->getShape(); };
  const auto* box = shapeOf(0)->castTo<AHShapeBox>();
  EXPECT_EQ(box->mHeight, 50.0f);
  EXPECT_EQ(box->mPos[0], ZeVector3(-10, 20, 60)) << "half sizes around the position";
  EXPECT_EQ(box->mPos[2], ZeVector3(30, 20, 0));
  EXPECT_EQ(shapeOf(1)->castTo<AHShapeSphere>()->mRadius, 70.0f);
  EXPECT_EQ(shapeOf(2)->castTo<AHShapeCylinder>()->mRadius, 70.0f);
  EXPECT_EQ(shapeOf(2)->castTo<AHShapeCylinder>()->mHeight, 80.0f);
  EXPECT_EQ(shapeOf(4)->castTo<AHShapeBoxRotate>()->getAngle(), ZeVector3(0, 0.5f, 0));
  EXPECT_EQ(shapeOf(4)->castTo<AHShapeBoxRotate>()->mHeight, 50.0f);
  EXPECT_EQ(shapeOf(5)->castTo<AHShapeCone>()->mBottomRadius, 70.0f);
  EXPECT_EQ(shapeOf(5)->castTo<AHShapeCone>()->mTopRadius, 0.0f);
  EXPECT_EQ(shapeOf(5)->castTo<AHShapeCone>()->mHeight, 300.0f) << "the height is the cylinder's only";
}

TEST_F(AreaHitFixture, DisabledZonesStayListedAndUntested) {
  cAreaHit* on = makeZone();
  cAreaHit* off = makeZone();
  off->mbEnable = false;
  off->mResult = 0x99;
  mAreaHit.move();
  EXPECT_EQ(on->mResult, 0x11u) << "player 0 inside: bit 0 and 0x10";
  EXPECT_EQ(off->mResult, 0x99u);
  EXPECT_EQ(mAreaHit.getNum(), 2u);
  EXPECT_EQ(mAreaHit.getJobListNum(), 1u);

  mPlayer.mPos = ZeVector3(500, 0, 0);
  mAreaHit.move();
  EXPECT_EQ(on->mResult, 0u);
}

TEST_F(AreaHitFixture, StopPauseAndTheNoJobModeTestAsTheFlagsSay) {
  makeMain(2);
  cAreaHit* zone = makeZone();
  mAreaHit.mbStop = true;
  mAreaHit.move();
  EXPECT_EQ(zone->mResult, 0u);
  mAreaHit.mbStop = false;
  mMain->setPause(true);
  mAreaHit.move();
  EXPECT_EQ(zone->mResult, 0u) << "paused";
  mMain->setPause(false);
  mAreaHit.mbJob = false;
  mAreaHit.move();
  EXPECT_EQ(zone->mResult, 0x11u);
  EXPECT_EQ(mAreaHit.getJobArgNum(), 0u) << "tested at once, no shares";
  EXPECT_EQ(AreaHitPlayers::sParallelCalls.load(), 0u);
}

// The frame's job list is rebuilt over last frame's: after zones are
// disabled, enabled again, removed and added, it holds exactly this frame's
// enabled zones in list order, and only they are tested.
TEST_F(AreaHitFixture, TheJobListFollowsTheEnabledZonesFromFrameToFrame) {
  makeMain(1);
  std::vector<cAreaHit*> zones;
  for (u32 i = 0; i < 6; ++i) zones.push_back(makeZone());
  const auto expectJobs = [&](const std::vector<cAreaHit*>& expected) {
    for (cAreaHit* zone : mAreaHit.getList()) zone->mResult = zone->mbEnable ? 0xDEAD : 0x99;
    mAreaHit.move();
    ASSERT_EQ(mAreaHit.getJobListNum(), expected.size());
    const sAreaHit::JobArg* share = mAreaHit.getJobArg(0);
    ASSERT_NE(share, nullptr);
    ASSERT_EQ(share->mNum, expected.size());
    for (size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(share->mpList[i], expected[i]) << i;
    for (cAreaHit* zone : mAreaHit.getList()) EXPECT_EQ(zone->mResult, zone->mbEnable ? 0x11u : 0x99u);
  };
  expectJobs(zones);
  zones[1]->mbEnable = false;
  zones[4]->mbEnable = false;
  expectJobs({zones[0], zones[2], zones[3], zones[5]});
  zones[1]->mbEnable = true;
  ASSERT_TRUE(mAreaHit.remove(zones[3]));
  cAreaHit* added = makeZone();
  expectJobs({zones[0], zones[1], zones[2], zones[5], added});
  zones[4]->mbEnable = true;
  expectJobs({zones[0], zones[1], zones[2], zones[4], zones[5], added});
  for (cAreaHit* zone : mAreaHit.getList()) zone->mbEnable = false;
  mAreaHit.move();
  EXPECT_EQ(mAreaHit.getJobListNum(), 0u);
  EXPECT_EQ(mAreaHit.getJobArgNum(), 0u) << "nothing enabled: no shares";
}

// At one job thread the zones are tested in the walk that lists them, with
// the one share recorded as before; a job queued by someone else before the
// move still runs in the move's job run, beside the share.
TEST_F(AreaHitFixture, OneJobThreadTestsInTheWalkAndKeepsOthersJobs) {
  makeMain(1);
  std::vector<cAreaHit*> zones;
  for (u32 i = 0; i < 3; ++i) zones.push_back(makeZone());
  zones[1]->mbEnable = false;
  zones[1]->mResult = 0x99;
  for (int pass = 0; pass < 2; ++pass) {
    SCOPED_TRACE(pass == 0 ? "alone" : "with a queued job");
    static std::atomic<u32> sOtherRuns{0};
    sOtherRuns = 0;
    if (pass == 1) {
      ASSERT_TRUE(mMain->addJob(
          this, [](void*, std::uintptr_t) { ++sOtherRuns; }, 0));
    }
    zones[0]->mResult = zones[2]->mResult = 0xDEAD;
    AreaHitPlayers::sCalls = 0;
    mAreaHit.move();
    EXPECT_EQ(zones[0]->mResult, 0x11u);
    EXPECT_EQ(zones[1]->mResult, 0x99u) << "disabled: untested";
    EXPECT_EQ(zones[2]->mResult, 0x11u);
    EXPECT_EQ(AreaHitPlayers::sCalls.load(), 4u) << "the players read once";
    ASSERT_EQ(mAreaHit.getJobArgNum(), 1u);
    EXPECT_EQ(mAreaHit.getJobArg(0)->mNum, 2u);
    EXPECT_EQ(mAreaHit.getJobArg(0)->mpList[1], zones[2]);
    EXPECT_EQ(sOtherRuns.load(), pass == 1 ? 1u : 0u);
    EXPECT_EQ(mMain->getJobCount(), 0u) << "no job left queued";
  }
}

// Shares for n job threads: total / n each, the last taking the rest. More
// than 1,024 zones or more than 8 threads get shares of their own.
TEST_F(AreaHitFixture, SharesFollowTheJobThreadCountAndRunOnTheJobThreads) {
  struct Case {
    u32 threads;
    u32 zones;
    u32 each;
    u32 last;
  } cases[] = {{3, 10, 3, 4}, {1, 5, 5, 5}, {4, 3, 0, 3}, {8, 1500, 187, 191}, {12, 30, 2, 8}, {4, 2048, 512, 512}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.threads << " threads, " << c.zones << " zones");
    mAreaHit.cleanup();
    makeMain(c.threads);
    std::vector<cAreaHit*> zones;
    for (u32 i = 0; i < c.zones; ++i) zones.push_back(makeZone());
    for (cAreaHit* zone : zones) zone->mResult = 0xDEAD;  // each must be tested again
    AreaHitPlayers::sCalls = 0;
    AreaHitPlayers::sParallelCalls = 0;
    mAreaHit.move();
    ASSERT_EQ(mAreaHit.getJobArgNum(), c.threads);
    u32 sum = 0;
    for (u32 i = 0; i < c.threads; ++i) {
      const sAreaHit::JobArg* share = mAreaHit.getJobArg(i);
      EXPECT_EQ(share->mNum, i + 1 < c.threads ? c.each : c.last) << i;
      EXPECT_EQ(share->mpList, mAreaHit.getJobArg(0)->mpList + sum) << "shares follow each other";
      sum += share->mNum;
    }
    EXPECT_EQ(sum, c.zones);
    for (cAreaHit* zone : zones) EXPECT_EQ(zone->mResult, 0x11u);
    const u32 busyShares = c.each ? c.threads : 1;
    EXPECT_EQ(AreaHitPlayers::sCalls.load(), 4 * busyShares)
        << "each share with zones reads the four player slots once, before move returned";
    if (c.threads > 1 && busyShares > 1) {
      EXPECT_EQ(AreaHitPlayers::sParallelCalls.load(), 4 * busyShares) << "inside the parallel job run";
    }
    mMain.reset();
  }
}

// Zones of every kind, a quarter following moving owners and a quarter
// asking for the stage's line of sight, give the same results on 1, 2, 4 and
// 8 job threads: every update writes only its own zone and its line tests
// only read the stage.
TEST_F(AreaHitFixture, MixedZonesGiveEqualResultsOnAnyNumberOfJobThreads) {
  static uCoord players[4];
  cAreaHit::setPlayerFunc([](s32 slot) -> cUnit* { return slot >= 0 && slot < 4 ? &players[slot] : nullptr; });
  pawntest::TestWorld world;  // the wall at x = 100 and the ceiling at 300
  constexpr u32 kZones = 2048;
  areahittest::MixedZones mixed;
  areahittest::scatterMixedZones(mAreaHit, players, 0x13579BDFu, kZones, true, &mixed);
  const std::vector<cAreaHit*>& zones = mixed.mZones;
  std::vector<u32> first;
  u32 inside = 0;
  for (u32 threads : {1u, 2u, 4u, 8u}) {
    SCOPED_TRACE(threads);
    makeMain(threads);
    for (cAreaHit* zone : zones) zone->mResult = 0xDEAD;
    mAreaHit.move();
    std::vector<u32> results;
    for (cAreaHit* zone : zones) results.push_back(zone->mResult);
    if (first.empty()) first = results;
    EXPECT_EQ(results, first);
    mMain.reset();
  }
  for (u32 r : first) inside += r != 0;
  EXPECT_GT(inside, 50u) << "the scatter puts players inside many zones";
  EXPECT_LT(inside, kZones);
  mAreaHit.cleanup();
}

// The update's player slots: bits 0-3 choose them, none chooses all four;
// the result has a bit per player inside and 0x10 when any is.
TEST(AreaHitUpdate, PlayerSlotsAndTheBoundUnitFillTheResult) {
  static uCoord players[4];
  for (uCoord& p : players) p.mPos = ZeVector3(0, 0, 0);
  players[2].mPos = ZeVector3(0, 500, 0);  // outside
  const cAreaHit::PlayerFunc saved = cAreaHit::getPlayerFunc();
  cAreaHit::setPlayerFunc([](s32 slot) -> cUnit* { return slot >= 0 && slot < 4 ? &players[slot] : nullptr; });
  struct Case {
    u32 flags;
    u32 result;
  } cases[] = {{0x10, 0x1B}, {0x13, 0x13}, {0x14, 0}, {0x0F, 0}, {0x18, 0x18}};
  for (const Case& c : cases) {
    cAreaHit zone;
    zone.init(AreaHitShape::kSphere, nullptr);
    zone.mFlags = c.flags;
    zone.update();
    EXPECT_EQ(zone.mResult, c.result) << std::hex << c.flags;
  }
  cAreaHit bound;
  bound.init(AreaHitShape::kSphere, nullptr);
  bound.mFlags = cAreaHit::kFlagTarget;
  bound.update();
  EXPECT_EQ(bound.mResult, 0u) << "no bound unit";
  bound.setTarget(&players[0]);
  bound.update();
  EXPECT_EQ(bound.mResult, u32(cAreaHit::kResultTarget));
  bound.mbEnable = false;
  bound.update();
  EXPECT_EQ(bound.mResult, 0u) << "a disabled zone only clears its result";
  cAreaHit::setPlayerFunc(saved);
}

TEST(AreaHitUpdate, AnOwnedZonesShapeFollowsTheAngleBit) {
  uCoord owner;
  cAreaHit owned;
  owned.init(AreaHitShape::kSphere, &owner);
  cAreaHit free;
  free.init(AreaHitShape::kSphere, nullptr);
  for (cAreaHit* zone : {&owned, &free}) {
    zone->mFlags = cAreaHit::kFlagAngle;
    zone->update();
  }
  EXPECT_TRUE(owned.getShape()->AngleFlag);
  EXPECT_FALSE(free.getShape()->AngleFlag);
  owned.mFlags = 0;
  owned.update();
  EXPECT_FALSE(owned.getShape()->AngleFlag);
}

// The update that reads the players once (the shares' form, and update()
// itself) decides as the per-slot unit test does, for every kind, slot mask,
// offset and angle window. Seeded scatter: players around zones of each kind.
TEST(AreaHitUpdate, OneReadOfThePlayersDecidesAsTheUnitTestPerSlot) {
  static uCoord players[4];
  static bool present[4];
  const cAreaHit::PlayerFunc saved = cAreaHit::getPlayerFunc();
  cAreaHit::setPlayerFunc([](s32 slot) -> cUnit* {
    return slot >= 0 && slot < 4 && present[slot] ? &players[slot] : nullptr;
  });
  uCoord owner;  // owned zones follow the angle bit
  u32 state = 0x2468ACE1u;
  auto draw = [&state](f32 range) {
    state = state * 1664525u + 1013904223u;
    return (f32(state >> 8) / f32(1u << 24) * 2.0f - 1.0f) * range;
  };
  const u32 flagSets[] = {0x10, 0x13, 0x1C, 0x10 | cAreaHit::kFlagAngle, 0x15 | cAreaHit::kFlagAngle, 0x0F, 0};
  u32 insideSeen = 0;
  for (s32 type = AreaHitShape::kBox; type < AreaHitShape::kTypeNum; ++type) {
    for (u32 flags : flagSets) {
      for (u32 round = 0; round < 40; ++round) {
        for (u32 n = 0; n < 4; ++n) {
          const f32 x = draw(250.0f);
          const f32 y = draw(250.0f);
          const f32 z = draw(250.0f);
          const f32 yaw = draw(3.0f);
          players[n].mPos = ZeVector3(x, y, z);
          players[n].setAngle(ZeVector3(0, yaw, 0));
          present[n] = (round + n) % 7 != 0;
        }
        cAreaHit zone;
        zone.init(type, &owner);
        zone.mFlags = flags;
        zone.mOffset = ZeVector3(draw(40.0f), 0, draw(40.0f));
        zone.setShapeParam1(draw(3.0f));
        zone.setShapeParam2(std::fabs(draw(6.0f)));
        zone.update();
        // The reference: the virtual unit test, slot by slot.
        const u32 slots = (flags & 0x0F) ? (flags & 0x0F) : 0xF;
        u32 expected = 0;
        for (s32 n = 0; n < 4; ++n)
          if ((flags & cAreaHit::kFlagPlayer) && (slots & (1u << n)) && present[n] && zone.isUnitInside(&players[n]))
            expected |= 1u << n;
        if (expected) expected |= cAreaHit::kResultPlayer;
        EXPECT_EQ(zone.mResult, expected) << "type " << type << " flags " << std::hex << flags << " round " << round;
        cAreaHit::PlayerPoints points;
        cAreaHit::readPlayerPoints(&points);
        zone.mResult = 0xDEAD;
        zone.updateWith(points);
        EXPECT_EQ(zone.mResult, expected) << "type " << type << " flags " << std::hex << flags << " round " << round;
        insideSeen |= expected;
      }
    }
  }
  EXPECT_EQ(insideSeen & 0x1F, 0x1Fu) << "the scatter reaches every slot inside some zone";
  cAreaHit::setPlayerFunc(saved);
}

}  // namespace

ZE_DTI_DEFINE(areaHitTestMain, sMain, 0, 0)
