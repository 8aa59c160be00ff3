// The rolling boulder: the rank table and the set-up by side (a side from a
// peer that is neither chute requests nothing), the roll's rules as a table,
// the walls that turn it and break it on its rank's count, the touches that
// break it or not, and a roll down a slope built in code to past the end line
// and its break.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "game/flow/system/sFps.h"
#include "game/object/uOm0026.h"
#include "game/view/collision/sNoxCollision.h"
#include "geometry/collision/rCollision.h"
#include "resource/sResource.h"
#include "tests/game/flow/area/aGameCoopTestSupport.h"
#include "tests/game/flow/manager/ModelRootTestSupport.h"
#include "tests/game/object/BareObjectTestSupport.h"
#include "tests/game/object/VectorExpectTestSupport.h"
#include "tests/game/pawn/player/PlainPlayerTestSupport.h"
#include "tools/collision/SbcBuilder.h"

namespace {

class Boulder : public cooptest::CoopWorld {
protected:
  void SetUp() override {
    CoopWorld::SetUp();
    mSavedRoot = sResource::get()->getRootDirectory();
    sResource::get()->setRootDirectory(mRoot.string().c_str());
    sFps::get()->mDeltaSec = 1.0f / 30.0f;
    uOm0026::sTuning = uOm0026::Tuning();
  }
  void TearDown() override {
    uOm0026::sTuning = uOm0026::Tuning();
    if (sNoxCollision* stage = sNoxCollision::get())
      for (u32 handle : mHandles) stage->releaseSbc(handle & 0xFFFFu);
    mMeshes.clear();  // before the game's heaps go
    sResource::get()->setRootDirectory(mSavedRoot.c_str());
    CoopWorld::TearDown();
  }
  std::unique_ptr<uOm0026> make(u32 side) {
    auto b = std::make_unique<Bare<uOm0026>>();
    b->mSideWord = side;
    b->setState(cUnit::kStateActive);
    b->init();
    return b;
  }
  // Released and rolling: the release motion (none in the test tree) ends at
  // once, then the roll starts with the velocity given, from the place given.
  std::unique_ptr<uOm0026> rolling(const ZeVector3& at, const ZeVector3& velocity) {
    auto b = make(0);
    b->stepAction();
    b->stepAction();
    EXPECT_EQ(b->mActionNo, uOm0026::kActMove);
    b->mPos = at;
    b->mPendingVelocity = velocity;
    return b;
  }
  static void frame(uOm0026& b) {
    b.stepAction();
    b.updateLocalMatrix();
    b.updateWorldMatrix();
    b.applyMove();
  }
  // A slope 800 wide falling toward -z from (y 240, z 38400) to (y 0, z
  // 36800), a level run on to z 35000, and walls 600 high at x +-400.
  void buildSlope() {
    SbcBuilder::Mesh mesh;
    mesh.mParts.resize(1);
    SbcBuilder::Part& part = mesh.mParts[0];
    part.addQuad({-400, 240, 38400}, {400, 240, 38400}, {400, 0, 36800}, {-400, 0, 36800}, 0x100);
    part.addQuad({-400, 0, 36800}, {400, 0, 36800}, {400, 0, 35000}, {-400, 0, 35000}, 0x100);
    part.addQuad({400, 0, 35000}, {400, 0, 39000}, {400, 600, 39000}, {400, 600, 35000}, 0x100);
    part.addQuad({-400, 0, 35000}, {-400, 600, 35000}, {-400, 600, 39000}, {-400, 0, 39000}, 0x100);
    mMeshes.push_back(std::make_unique<rCollision>());
    ASSERT_TRUE(SbcBuilder::buildInto(mesh, *mMeshes.back()));
    mHandles.push_back(sNoxCollision::get()->registerSbc(mMeshes.back().get(), 3, true, 0));
  }
  // A wall across z 2000, 1200 wide and 1000 high.
  void buildWall() {
    SbcBuilder::Mesh mesh;
    mesh.mParts.resize(1);
    mesh.mParts[0].addQuad({-600, 0, 2000}, {600, 0, 2000}, {600, 1000, 2000}, {-600, 1000, 2000}, 0x100);
    mMeshes.push_back(std::make_unique<rCollision>());
    ASSERT_TRUE(SbcBuilder::buildInto(mesh, *mMeshes.back()));
    mHandles.push_back(sNoxCollision::get()->registerSbc(mMeshes.back().get(), 3, true, 0));
  }
  static f32 slopeY(f32 z) {
    if (z <= 36800.0f) return 0.0f;
    return 240.0f * (z - 36800.0f) / 1600.0f;
  }

  std::vector<std::unique_ptr<rCollision>> mMeshes;
  std::vector<u32> mHandles;
  gametest::ModelRoot mRoot;
  std::string mSavedRoot;
};

TEST_F(Boulder, RankTableAndTheSetUpOfEachSide) {
  const struct {
    s32 mRank, mBreaks;
    f32 mSpeedMax;
  } ranks[] = {{1, 4, 300}, {2, 4, 300}, {3, 6, 500}, {6, 6, 500}, {7, 10, 1000}, {-1, 10, 1000}, {0, 10, 1000}};
  for (const auto& r : ranks) {
    uOm0026::setGameRank(r.mRank);
    EXPECT_EQ(uOm0026::sTuning.mGameRank, r.mRank);
    EXPECT_EQ(uOm0026::sTuning.mBreakCntMax, r.mBreaks) << r.mRank;
    EXPECT_EQ(uOm0026::sTuning.mSpeedMax, r.mSpeedMax) << r.mRank;
  }
  EXPECT_EQ(uOm0026().getActionCount(), 7u);
  EXPECT_EQ(uOm0026().getResourceCount(), 8u);
  EXPECT_STREQ(uOm0026().getResourceTable()[7].mpPath, "effect\\cef\\om\\om0026");
  EXPECT_EQ(uOm0026().getResourceTable()[4].mpPath, nullptr);

  const struct {
    u32 mSide;
    s32 mAction;
    ZeVector3 mVelocity;
    u32 mIdle;
  } sides[] = {{0, uOm0026::kActWaitL, {100, -50, 100}, 0},
               {1, uOm0026::kActWaitR, {-100, -50, 100}, 0},
               {7, 0, {-100, -50, 100}, 1}};  // the side's low bit picks the start row
  for (const auto& s : sides) {
    SCOPED_TRACE(s.mSide);
    const u32 idle = uOm0026::getIdleSideCount();
    auto b = make(s.mSide);
    EXPECT_EQ(b->mActionNo, s.mAction);
    EXPECT_TRUE(b->mPendingVelocity == s.mVelocity);
    EXPECT_TRUE(b->mPos == ZeVector3(0, 0, 0));
    EXPECT_EQ(b->mLife, 1000);
    EXPECT_EQ(b->mLifeMax, 1000);
    EXPECT_EQ(uOm0026::getIdleSideCount(), idle + s.mIdle);
    b->stepAction();
    b->stepAction();
    EXPECT_EQ(b->mActionNo, s.mIdle ? 0 : uOm0026::kActMove) << "the release motion ends in the roll";
  }
}

TEST_F(Boulder, TheRollsRulesAsATable) {
  const ZeVector3 up(0, 1, 0);
  expectNearVector(uOm0026::acceleration(true, up), {0, -1960, 0});
  expectNearVector(uOm0026::acceleration(false, up), {0, -980, 0});
  // Along a 30-degree plane: its part along the plane is gravity's.
  const ZeVector3 n(0, std::cos(0.5235988f), std::sin(0.5235988f));
  const ZeVector3 a = uOm0026::acceleration(true, n);
  const ZeVector3 along = a - n * a.dot(n);
  const ZeVector3 g(0, -980, 0);
  expectNearVector(along, g - n * g.dot(n), 0.05f);

  const struct {
    ZeVector3 mIn, mOut;
    bool mLoud;
  } bounces[] = {{{0, -300, 200}, {0, 150, 200}, true}, {{0, -200, 100}, {0, 100, 100}, false},
                 {{0, -240, 0}, {0, 120, 0}, true}};
  for (const auto& c : bounces) {
    bool loud = !c.mLoud;
    expectNearVector(uOm0026::bounceOff(c.mIn, up, &loud), c.mOut);
    EXPECT_EQ(loud, c.mLoud) << c.mIn.y;
  }
  expectNearVector(uOm0026::wallOff({300, 0, 50}, {-1, 0, 0}), {-270, 0, 50});

  const struct {
    ZeVector3 mIn;
    bool mBounced;
    ZeVector3 mOut;
  } limits[] = {
      {{400, 0, 400}, false, {353.5534f, 0, 353.5534f}},
      {{100, -20, 0}, true, {150, -20, 0}},
      {{100, -20, 0}, false, {100, -20, 0}},  // no bounce: no minimum
      {{0, -50, 0}, true, {0, -50, 0}},       // no horizontal speed: left as it is
      {{200, 0, 0}, true, {200, 0, 0}},
  };
  for (const auto& c : limits) {
    ZeVector3 v = c.mIn;
    uOm0026::limitSpeed(v, c.mBounced, 500.0f, 150.0f);
    expectNearVector(v, c.mOut);
    EXPECT_TRUE(std::isfinite(v.x) && std::isfinite(v.z));
  }

  auto b = make(0);
  ZeVector3 axis;
  f32 angle = 0.0f;
  ASSERT_TRUE(b->spinOf({0, 0, -280}, &axis, &angle));
  expectNearVector(axis, {-1, 0, 0});
  EXPECT_NEAR(angle, 2.0f, 1e-5f);
  // Straight down: the axis kept from before.
  ASSERT_TRUE(b->spinOf({0, -14, 0}, &axis, &angle));
  expectNearVector(axis, {-1, 0, 0});
  EXPECT_NEAR(angle, 0.1f, 1e-5f);
  // No move, a tiny one, or a move of NaN: no spin at all.
  for (const ZeVector3& d : {ZeVector3(0, 0, 0), ZeVector3(5e-5f, 0, 0), ZeVector3(NAN, 0, 0)})
    EXPECT_FALSE(b->spinOf(d, &axis, &angle));
}

TEST_F(Boulder, WallsTurnItAndTheRanksCountOfHitsBreaksIt) {
  uOm0026::setGameRank(3);
  auto b = rolling({0, 140, 40000}, {0, 0, -300});
  frame(*b);  // the roll starts
  for (s32 hit = 1; hit <= 6; ++hit) {
    SCOPED_TRACE(hit);
    b->mContactFlags = uOm0026::kWallBit | uOm0026::kContactBit;
    b->mContactNormal = ZeVector3(-1, 0, 0);
    b->mSpeed = ZeVector3(300, 0, -100);
    b->stepAction();
    EXPECT_EQ(b->mWallHits, hit);
    if (hit < 6) {
      EXPECT_EQ(b->mActionNo, uOm0026::kActMove);
      expectNearVector(b->mPendingVelocity, {-270, 0, -100});
      EXPECT_LT(b->mSpeed.x, 0.0f) << "the restart took the turned velocity";
    } else {
      EXPECT_EQ(b->mLife, 0);
      EXPECT_EQ(b->mActionNo, uOm0026::kActBreak);
    }
  }

  // No wall: a displacement with all three components redirects the roll;
  // one with a zero component leaves the pending velocity.
  auto c = rolling({0, 140, 40000}, {0, 0, -300});
  frame(*c);
  c->mContactFlags = 0;
  c->mSpeed = ZeVector3(0, 0, -300);
  c->mDisplacement = ZeVector3(3, -4, 0);
  c->mPendingVelocity = ZeVector3(0, 0, -300);
  c->stepAction();
  expectNearVector(c->mPendingVelocity, {0, 0, -300});
  c->mDisplacement = ZeVector3(2, -1, -2);  // length 3
  c->mSpeed = ZeVector3(0, 0, -300);
  c->stepAction();
  expectNearVector(c->mPendingVelocity, {200, -100, -200}, 0.05f);
}

TEST_F(Boulder, ALocalOrPartnerPlayerBreaksItARemoteOneDoesNot) {
  const struct {
    s32 mKind;
    bool mBreaks;
  } cases[] = {{uPlayer::kControlPad, true}, {uPlayer::kControlComputer, true}, {uPlayer::kControlNetwork, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.mKind);
    auto player = std::make_unique<tPlainPlayer>();
    player->setState(cUnit::kStateActive);
    player->mLife = 100;
    player->mControlKind = c.mKind;
    auto b = rolling({0, 140, 40000}, {0, 0, -300});
    frame(*b);
    b->mHit.mpVictim = player.get();
    b->stepAction();
    EXPECT_EQ(b->mActionNo, c.mBreaks ? uOm0026::kActBreak : uOm0026::kActMove);
    b->mHit.mpVictim.clear();
  }
}

TEST_F(Boulder, RollsDownACodeBuiltSlopeAndBreaksPastTheEndLine) {
  buildSlope();
  // A little across the slope: a move with all three components steers the roll.
  auto b = rolling({0, 240 + 140 + 5, 38300}, {30, 0, -100});
  f32 lowest = 1e9f;
  f32 fastest = 0.0f;
  f32 lastZ = b->mPos.z;
  u32 frames = 0;
  while (b->mActionNo == uOm0026::kActMove && frames < 30 * 60) {
    frame(*b);
    ++frames;
    lowest = std::min(lowest, b->mPos.y - uOm0026::kRadius - slopeY(b->mPos.z));
    fastest = std::max(fastest, std::sqrt(b->mSpeed.x * b->mSpeed.x + b->mSpeed.z * b->mSpeed.z));
    EXPECT_LE(b->mPos.z, lastZ + 0.5f) << "always downhill, frame " << frames;
    lastZ = b->mPos.z;
  }
  EXPECT_EQ(b->mActionNo, uOm0026::kActBreak) << "after " << frames << " frames at z " << b->mPos.z;
  EXPECT_LE(b->mPos.z, uOm0026::kEndLineZ);
  EXPECT_GT(lowest, -2.0f) << "never sunk into the ground";
  EXPECT_LE(fastest, 500.0f + 0.01f);
  EXPECT_GT(fastest, 100.0f) << "gravity sped it up";
  EXPECT_FALSE(b->mQuat.w == 1.0f) << "it turned as it rolled";
  EXPECT_NEAR(b->mQuat.x * b->mQuat.x + b->mQuat.y * b->mQuat.y + b->mQuat.z * b->mQuat.z + b->mQuat.w * b->mQuat.w,
              1.0f, 1e-3f);
  // The break: hidden, push-out and hits off, killed 1.0 s later.
  frame(*b);
  EXPECT_FALSE(b->isDraw());
  EXPECT_TRUE(b->mHit.mSleep);
  u32 waited = 1;
  while (b->getState() != cUnit::kStateKill && waited < 90) {
    frame(*b);
    ++waited;
  }
  EXPECT_NEAR(f32(waited), 31.0f, 2.0f);
}

// The release's root track carries the boulder far from its start place
// (the origin) in steps; the frame its release ends already runs action 5,
// and that frame's sweep starts at the release's last place: a wall between
// the origin and there does not pull it back.
TEST_F(Boulder, TheFirstRollFrameSweepsOnFromWhereTheReleaseLeftIt) {
  ASSERT_NO_FATAL_FAILURE(buildWall());
  auto b = make(0);
  b->mScrAdj.mbSleep = true;  // the root track's own steps are not this case's
  ASSERT_EQ(b->mActionNo, uOm0026::kActWaitL);
  const ZeVector3 released(0, 500, 5000);
  b->mPos = released;
  b->applyMove();
  b->requestAction(uOm0026::kActMove, 0);  // as the release's end does
  b->mPos = released + ZeVector3(0, 0, -3);
  b->applyMove();
  EXPECT_NEAR(b->mPos.z, 4997.0f, 1.0f) << "swept from the start place into the wall";
  EXPECT_NEAR(b->mPos.y, 500.0f, 1.0f);
}

}  // namespace
