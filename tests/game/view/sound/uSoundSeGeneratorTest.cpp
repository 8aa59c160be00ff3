// The sound generator over a threadless engine: entry states and groups of a
// layout, triggers with their arming, generator groups, shutout factors,
// reverb zones and keyed enables, with the players handed in per frame.
#include "game/view/sound/uSoundSeGenerator.h"

#include <gtest/gtest.h>

#include <limits>

#include "game/flow/script/resource/rSoundSeGenerator.h"
#include "tests/game/view/sound/SoundUnitTestSupport.h"

namespace {

using soundunit_test::Posted;
using soundunit_test::SoundUnitFixture;
using G = uSoundSeGenerator;
using Info = rSoundSeGenerator::LayoutInfo;
constexpr u32 kGenStart = sSoundN::kCommandStart;

// A box from `lo` to `hi` as a prism (its base at lo.y, hi.y - lo.y high),
// its corners in the layout's winding: S1 along +z from S0, S3 along +x.
Info* segPrism(rSoundSeGenerator& set, ZeVector3 lo, ZeVector3 hi, u32 check, u32 success = 0) {
  auto* info = new Info;
  const ZeVector3 c[4] = {{lo.x, lo.y, lo.z}, {lo.x, lo.y, hi.z}, {hi.x, lo.y, hi.z}, {hi.x, lo.y, lo.z}};
  for (u32 k = 0; k < 4; ++k) info->setSetPos(k, c[k]);
  info->setHeight(hi.y - lo.y);
  info->mBlock.mShape = G::kShapePrism;
  info->mBlock.mCheck = check;
  info->mBlock.mSuccess = success;
  set.addLayoutInfo(info);
  return info;
}

// A wall in the plane x = `x`, from z0 to z1 along the floor and `h` high:
// S0 (x, 0, z0), S1 (x, 0, z1), S2 (x, h, z1), S3 (x, h, z0).
Info* segWall(rSoundSeGenerator& set, f32 x, f32 z0, f32 z1, f32 h, u32 check) {
  auto* info = new Info;
  const ZeVector3 c[4] = {{x, 0, z0}, {x, 0, z1}, {x, h, z1}, {x, h, z0}};
  for (u32 k = 0; k < 4; ++k) info->setSetPos(k, c[k]);
  info->mBlock.mShape = G::kShapeQuad;
  info->mBlock.mCheck = check;
  set.addLayoutInfo(info);
  return info;
}

void segBox(rSoundSeGenerator& set, s16 a, s16 b, ZeVector3 lo, ZeVector3 hi) {
  auto* info = new rSoundSeGenerator::BigBoxInfo;
  info->mBoxNo0 = a;
  info->mBoxNo1 = b;
  info->mBlock.mAABB = ZeAABB(lo, hi);
  set.addBigBoxInfo(info);
}

G::Listener segAt(f32 x, f32 y, f32 z, f32 yaw = 0.0f) { return G::Listener{ZeVector3(x, y, z), yaw}; }

class SoundGenerator : public SoundUnitFixture {
protected:
  void SetUp() override {
    SoundUnitFixture::SetUp();
    mpSet = new rSoundSeGenerator;
  }
  void TearDown() override {
    mUnit.setGenerator(nullptr);
    mpSet->release();
    SoundUnitFixture::TearDown();
  }
  std::vector<Posted> frame(G::Listener p0) {
    mUnit.step(&p0, nullptr);
    std::vector<Posted> se = takeSe();
    drain();
    return se;
  }
  rSoundSeGenerator* mpSet = nullptr;
  G mUnit;
};

TEST_F(SoundGenerator, SetGeneratorBuildsStatesAndDistinctGroups) {
  const u32 on = G::kCheckEnabled;
  segPrism(*mpSet, {0, 0, 0}, {1, 1, 1}, on | G::kCheckNoTrigger);
  segPrism(*mpSet, {0, 0, 0}, {1, 1, 1}, on | G::kCheckArmed | G::kCheckRearm);
  const u32 groups[] = {5, 2, 5, 9};
  for (u32 n = 0; n < 4; ++n) {
    Info* member = segPrism(*mpSet, {0, 0, 0}, {1, 1, 1}, (n == 3 ? 0 : on) | G::kCheckGenerator);
    member->mBlock.mGeneratorNo = groups[n];
    member->setSeResource(mpSe);
    member->mBlock.mSeRequestNo = 7;
  }
  mUnit.setGenerator(mpSet);
  const s32 expected[] = {5, 2, -1, -1, -1, -1};
  for (u32 g = 0; g < 6; ++g) EXPECT_EQ(mUnit.getGroup(g), expected[g]) << g;
  EXPECT_EQ(mUnit.getEntryState(1)->mFlags, on | G::kCheckArmed | G::kCheckRearm);
  EXPECT_FALSE(mUnit.getEntryState(1)->mbGroupMember);
  EXPECT_TRUE(mUnit.getEntryState(2)->mbGroupMember);
  EXPECT_EQ(mUnit.getEntryState(2)->mpSe, mpSe);
  EXPECT_FALSE(mUnit.getEntryState(5)->mbGroupMember) << "a disabled entry is no member";
  EXPECT_EQ(mUnit.getEntryState(5)->mFlags, G::kCheckGenerator);
  EXPECT_EQ(mUnit.getEntryState(6), nullptr);
}

// Entering plays only when armed; "CHECK" bit 4 re-arms on leaving (and an
// SE success sets it); bit 5 fires once.
TEST_F(SoundGenerator, TriggersFireWhenArmedAndInside) {
  const ZeVector3 lo(0, 0, 0), hi(100, 100, 100);
  Info* rearm = segPrism(*mpSet, lo, hi, G::kCheckEnabled | G::kCheckRearm, G::kSuccessSe);
  Info* armedOnce = segPrism(*mpSet, lo, hi, G::kCheckEnabled | G::kCheckArmed | G::kCheckRearm | G::kCheckOnce, G::kSuccessSe);
  Info* armed = segPrism(*mpSet, lo, hi, G::kCheckEnabled | G::kCheckArmed, G::kSuccessSe);
  const u32 numbers[] = {1, 2, 3};
  Info* entries[] = {rearm, armedOnce, armed};
  for (u32 n = 0; n < 3; ++n) {
    entries[n]->setSeResource(mpSe);
    entries[n]->mBlock.mSeRequestNo = numbers[n];
  }
  mUnit.setGenerator(mpSet);
  const G::Listener inside = segAt(50, 50, 50), outside = segAt(500, 50, 50);
  // Per frame: which numbers start.
  const struct {
    bool mInside;
    std::vector<s32> mStarts;
  } frames[] = {
      {true, {2, 3}}, {true, {}}, {false, {}}, {true, {1, 3}}, {true, {}}, {false, {}}, {true, {1, 3}},
  };
  for (u32 f = 0; f < std::size(frames); ++f) {
    const std::vector<Posted> se = frame(frames[f].mInside ? inside : outside);
    std::vector<s32> starts;
    for (const Posted& p : se)
      if (p.mKind == kGenStart) {
        starts.push_back(p.mNumber);
        EXPECT_EQ(p.mOwner, sSoundN::kAnyOwner) << "one-shot triggers are owned by -1";
        EXPECT_EQ(p.mMode, 1);
        EXPECT_EQ(p.mPos[0], frames[f].mInside ? 50.0f : 500.0f);
      }
    EXPECT_EQ(starts, frames[f].mStarts) << "frame " << f;
  }
  EXPECT_TRUE(armed->mBlock.mCheck & G::kCheckRearm) << "an SE success sets the re-arm bit";
  EXPECT_FALSE(mUnit.getEntryState(1)->mFlags & G::kCheckEnabled) << "fired once, disabled";
}

TEST_F(SoundGenerator, AngleCheckWrapsTheYaw) {
  const struct {
    f32 mYawDeg;
    bool mFires;
  } cases[] = {{90, true}, {115, true}, {125, false}, {65, true}, {55, false}, {-270, true}, {450, true}};
  for (const auto& c : cases) {
    rSoundSeGenerator set;
    set.addRef();
    Info* entry = segPrism(set, {0, 0, 0}, {100, 100, 100}, G::kCheckEnabled | G::kCheckArmed | G::kCheckAngle,
                        G::kSuccessSe);
    entry->mBlock.mCheckTargetAngle = 90.0f;
    entry->mBlock.mCheckRangeAngle = 60.0f;
    entry->setSeResource(mpSe);
    G unit;
    unit.setGenerator(&set);
    const G::Listener p = segAt(50, 50, 50, c.mYawDeg * 3.1415927f / 180.0f);
    unit.step(&p, nullptr);
    EXPECT_EQ(count(takeSe(), kGenStart), c.mFires ? 1u : 0u) << c.mYawDeg;
    drain();
    unit.setGenerator(nullptr);
  }
}

// Three walls of one group: one sound at the nearest point of the nearest
// wall, moved (never restarted) as the player moves; player 1 counts too.
TEST_F(SoundGenerator, GroupSoundsAtTheNearestMember) {
  for (f32 x : {100.0f, 200.0f, 300.0f}) {
    Info* member = segWall(*mpSet, x, 0, 100, 100, G::kCheckEnabled | G::kCheckGenerator);
    member->mBlock.mGeneratorNo = 3;
    member->setSeResource(mpSe);
    member->mBlock.mSeRequestNo = 7;
  }
  mUnit.setGenerator(mpSet);
  std::vector<Posted> se = frame(segAt(0, 50, 50));
  ASSERT_EQ(count(se, kGenStart), 1u);
  const Posted* start = find(se, kGenStart);
  EXPECT_EQ(start->mOwner, key(&mUnit));
  EXPECT_EQ(start->mPos[0], 100.0f);
  EXPECT_EQ(start->mPos[1], 50.0f);
  EXPECT_FLOAT_EQ(mUnit.getEntryState(0)->mDistance, 100.0f);
  EXPECT_TRUE(mUnit.getEntryState(1)->mbStarted && mUnit.getEntryState(2)->mbStarted) << "the others never start";

  // Moving beside the walls (crossing none): the sound moves to wall 2.
  se = frame(segAt(160, 50, 500));
  EXPECT_EQ(count(se, kGenStart), 0u);
  const Posted* moved = find(se, sSoundN::kCommandParam, sSoundN::kParamPosition);
  ASSERT_NE(moved, nullptr);
  EXPECT_EQ(moved->mPos[0], 200.0f);
  EXPECT_EQ(moved->mPos[2], 100.0f);

  // Player 1 nearer to wall 3 wins it.
  const G::Listener p0 = segAt(160, 50, 500), p1 = segAt(290, 50, 50);
  mUnit.step(&p0, &p1);
  se = takeSe();
  drain();
  moved = find(se, sSoundN::kCommandParam, sSoundN::kParamPosition);
  ASSERT_NE(moved, nullptr);
  EXPECT_EQ(moved->mPos[0], 300.0f);
  EXPECT_TRUE(mUnit.hasSecondPlayer());

  // Resetting stops the group's sound by its exact key.
  mUnit.setGenerator(nullptr);
  se = takeSe();
  ASSERT_EQ(count(se, sSoundN::kCommandStop), 3u) << "every started state (the nearest and the marked)";
  EXPECT_EQ(se[0].mOwner, key(&mUnit));
  EXPECT_EQ(se[0].mNumber, 7);
}

TEST_F(SoundGenerator, PlayerInsideAMemberPrismPlacesTheSoundOnThePlayer) {
  Info* room = segPrism(*mpSet, {0, 0, 0}, {100, 100, 100}, G::kCheckEnabled | G::kCheckGenerator);
  Info* far = segWall(*mpSet, 1000, 0, 100, 100, G::kCheckEnabled | G::kCheckGenerator);
  for (Info* member : {far, room}) {
    member->mBlock.mGeneratorNo = 4;
    member->setSeResource(mpSe);
  }
  // A sphere member writes nothing of its own (it takes the working point).
  Info* sphere = segPrism(*mpSet, {0, 0, 0}, {1, 1, 1}, G::kCheckEnabled | G::kCheckGenerator);
  sphere->mBlock.mShape = G::kShapeSphere;
  sphere->mBlock.mGeneratorNo = 4;
  mUnit.setGenerator(mpSet);
  const std::vector<Posted> se = frame(segAt(40, 30, 20));
  const Posted* start = find(se, kGenStart);
  ASSERT_NE(start, nullptr);
  EXPECT_EQ(start->mPos[0], 40.0f);
  EXPECT_EQ(start->mPos[1], 30.0f);
  EXPECT_EQ(mUnit.getEntryState(0)->mDistance, 0.0f);
  EXPECT_EQ(count(se, kGenStart), 1u);
}

// Shutout walls: a wall 1000 square in the plane x = 0 (triangle 1 holds
// the half toward S0, edges S0-S1 the floor and S0-S3 the z = 0 side), with
// "SUCCESS SHUTOUT VOLUME" 0.2; the path runs along x through (0, y, z).
TEST_F(SoundGenerator, ShutoutFactorByTheNearEdge) {
  const struct {
    f32 mY, mZ;
    u8 mSide;
    f32 mVolume;
  } cases[] = {
      {10, 100, 0, 1.0f - 0.8f * 0.10f},  // 10 from the open floor edge: t 9.33
      {75, 100, 0, 1.0f - 0.8f * 0.70f},  // c 0.5, t 5
      {10, 30, 0x1, 1.0f - 0.8f * 0.80f}, // floor closed: 30 to the side edge, c 0.6
      {200, 300, 0, 0.2f},                // 150 or more: the full shutout
      {10, 100, 0x9, 0.2f},               // both edges of the half closed
      {70, 100, 0, 1.0f - 0.8f * 0.65f},  // t 5.33: a third of the way from 0.70 to 0.55
  };
  for (const auto& c : cases) {
    rSoundSeGenerator set;
    set.addRef();
    Info* w = segWall(set, 0, 0, 1000, 1000, G::kCheckEnabled);
    w->mBlock.mShutoutVolume = 0.2f;
    w->mBlock.mShutoutSide = c.mSide;
    w->mBlock.mShutoutEq = 4;
    segBox(set, 0, -1, {-100, -100, -100}, {100, 1100, 1100});
    set.mShutoutNum = 1;
    G unit;
    unit.setGenerator(&set);
    f32 volume = -1.0f;
    s8 eq = -1;
    ASSERT_TRUE(unit.computeShutout(&volume, &eq, ZeVector3(-50, c.mY, c.mZ), ZeVector3(50, c.mY, c.mZ)))
        << c.mY << "," << c.mZ;
    EXPECT_NEAR(volume, c.mVolume, 1e-5f) << c.mY << "," << c.mZ << " side " << int(c.mSide);
    EXPECT_EQ(eq, 4);
    // A path that misses the wall, and a point path, are free.
    EXPECT_FALSE(unit.computeShutout(&volume, &eq, ZeVector3(10, c.mY, c.mZ), ZeVector3(50, c.mY, c.mZ)));
    EXPECT_EQ(volume, 1.0f);
    EXPECT_FALSE(unit.computeShutout(&volume, &eq, ZeVector3(0, c.mY, c.mZ), ZeVector3(0, c.mY, c.mZ)));
    unit.setGenerator(nullptr);
  }
}

// One wall id applies once per query; different ids add up to no less than
// 0; box entry numbers outside the layout and disabled walls are passed over.
TEST_F(SoundGenerator, ShutoutIdsApplyOnceAndTheVolumeStopsAtZero) {
  const struct {
    u32 mSecondId;
    bool mSecondEnabled;
    s16 mExtraBox;
    f32 mVolume;
  } cases[] = {
      {7, true, -1, 0.2f}, {8, true, -1, 0.0f}, {8, false, -1, 0.2f}, {8, true, 99, 0.0f}, {8, true, -9, 0.0f},
  };
  for (const auto& c : cases) {
    rSoundSeGenerator set;
    set.addRef();
    Info* a = segWall(set, 0, 0, 1000, 1000, G::kCheckEnabled);
    Info* b = segWall(set, 10, 0, 1000, 1000, c.mSecondEnabled ? G::kCheckEnabled : 0);
    a->mBlock.mShutoutId = 7;
    b->mBlock.mShutoutId = c.mSecondId;
    for (Info* w : {a, b}) w->mBlock.mShutoutVolume = 0.2f;
    segBox(set, 0, 1, {-100, -100, -100}, {100, 1100, 1100});
    segBox(set, c.mExtraBox, 1, {-100, -100, -100}, {100, 1100, 1100});
    set.mShutoutNum = 2;
    G unit;
    unit.setGenerator(&set);
    f32 volume = -1.0f;
    s8 eq = 0;
    EXPECT_TRUE(unit.computeShutout(&volume, &eq, ZeVector3(-50, 200, 300), ZeVector3(50, 200, 300)));
    EXPECT_NEAR(volume, c.mVolume, 1e-6f) << c.mSecondId << c.mSecondEnabled << c.mExtraBox;
    unit.setGenerator(nullptr);
  }
}

// A wall volume outside [0, 1] from a layout is kept to it: above 1 the wall
// shuts out nothing, below 0 fully; NaN counts as no shutout.
TEST_F(SoundGenerator, WallVolumesOutsideTheUnitRangeAreKeptToIt) {
  const struct {
    f32 mWallVolume;
    f32 mVolume;
  } cases[] = {{5.0f, 1.0f}, {-3.0f, 0.0f}, {std::numeric_limits<f32>::quiet_NaN(), 1.0f}, {0.5f, 0.5f}};
  for (const auto& c : cases) {
    rSoundSeGenerator set;
    set.addRef();
    segWall(set, 0, 0, 1000, 1000, G::kCheckEnabled)->mBlock.mShutoutVolume = c.mWallVolume;
    segBox(set, 0, -1, {-100, -100, -100}, {100, 1100, 1100});
    set.mShutoutNum = 1;
    G unit;
    unit.setGenerator(&set);
    f32 volume = -1.0f;
    s8 eq = 0;
    EXPECT_TRUE(unit.computeShutout(&volume, &eq, ZeVector3(-50, 200, 300), ZeVector3(50, 200, 300)));
    EXPECT_EQ(volume, c.mVolume) << c.mWallVolume;
    unit.setGenerator(nullptr);
  }
}

// The players' shutout takes the larger volume; without a layout it is free.
TEST_F(SoundGenerator, PlayerShutoutTakesTheLouderPath) {
  f32 volume = 0.0f;
  EXPECT_FALSE(mUnit.computePlayerShutout(&volume, ZeVector3(0, 0, 0)));
  EXPECT_EQ(volume, 1.0f);
  Info* w = segWall(*mpSet, 0, 0, 1000, 1000, G::kCheckEnabled);
  w->mBlock.mShutoutVolume = 0.2f;
  segBox(*mpSet, 0, -1, {-100, -100, -100}, {100, 1100, 1100});
  mpSet->mShutoutNum = 1;
  mUnit.setGenerator(mpSet);
  const G::Listener behind = segAt(50, 200, 300), front = segAt(-20, 200, 300);
  mUnit.step(&behind, nullptr);
  EXPECT_TRUE(mUnit.computePlayerShutout(&volume, ZeVector3(-50, 200, 300)));
  EXPECT_NEAR(volume, 0.2f, 1e-6f);
  mUnit.step(&behind, &front);
  EXPECT_FALSE(mUnit.computePlayerShutout(&volume, ZeVector3(-50, 200, 300)));
  EXPECT_EQ(volume, 1.0f);
  f32 factor = 0.0f;
  const f32 source[3] = {-50, 200, 300};
  EXPECT_FALSE(mUnit.getReferenceOcclusion(source, &factor));
  EXPECT_EQ(factor, 1.0f);
}

TEST_F(SoundGenerator, ReverbFromTheFirstZoneHoldingThePoint) {
  segWall(*mpSet, 0, 0, 1000, 1000, G::kCheckEnabled)->mBlock.mShutoutVolume = 0.5f;
  Info* skipped = segPrism(*mpSet, {0, 0, 0}, {100, 100, 100}, G::kCheckEnabled | G::kCheckNoTrigger, G::kSuccessReverb);
  Info* corridor = segPrism(*mpSet, {0, 0, 0}, {100, 100, 100}, G::kCheckEnabled, G::kSuccessReverb);
  Info* hall = segPrism(*mpSet, {0, 0, 0}, {500, 100, 100}, G::kCheckEnabled, G::kSuccessReverb);
  skipped->mBlock.mSetReverb = 1;
  corridor->mBlock.mSetReverb = 2;
  hall->mBlock.mSetReverb = 3;
  mpSet->mShutoutNum = 1;
  mpSet->mReverbOfs = 0;
  mUnit.setGenerator(mpSet);
  EXPECT_EQ(mUnit.findReverb(ZeVector3(50, 50, 50)), 2);
  EXPECT_EQ(mUnit.findReverb(ZeVector3(300, 50, 50)), 3);
  EXPECT_EQ(mUnit.findReverb(ZeVector3(900, 50, 50)), 0);
  const f32 point[3] = {50, 50, 50};
  EXPECT_EQ(mUnit.getZoneEffectNo(point), 2);
  mpSet->mReverbOfs = 3;  // the zones start at the larger offset
  EXPECT_EQ(mUnit.findReverb(ZeVector3(50, 50, 50)), 3);
}

// Keyed entries switch by their key; a layout whose shutout count passes
// its entries runs nothing.
TEST_F(SoundGenerator, KeyedEnablesAndOutOfRangeCounts) {
  Info* keyed = segPrism(*mpSet, {0, 0, 0}, {100, 100, 100},
                      G::kCheckEnabled | G::kCheckArmed | G::kCheckRearm | G::kCheckKeyed, G::kSuccessSe);
  keyed->mBlock.mSynchroDelete = 12;
  keyed->setSeResource(mpSe);
  mUnit.setGenerator(mpSet);
  mUnit.setEntriesEnabled(11, false);
  EXPECT_EQ(count(frame(segAt(50, 50, 50)), kGenStart), 1u) << "another key leaves it on";
  frame(segAt(500, 50, 50));
  mUnit.trigger(12, 0);
  EXPECT_EQ(count(frame(segAt(50, 50, 50)), kGenStart), 0u);
  frame(segAt(500, 50, 50));
  mUnit.trigger(12, 1);
  EXPECT_EQ(count(frame(segAt(50, 50, 50)), kGenStart), 1u);
  frame(segAt(500, 50, 50));
  mpSet->mShutoutNum = 40;
  EXPECT_EQ(count(frame(segAt(50, 50, 50)), kGenStart), 0u);
  EXPECT_EQ(mUnit.findReverb(ZeVector3(50, 50, 50)), 0);
}

}  // namespace
