// The player's parenting, placement helpers, aim copy, the peer's smoothing
// slots and the movement samplers; the parent link record (type 23) written
// by hand and crafted refusals.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <vector>

#include "game/flow/info/cGameSys.h"
#include "game/flow/info/sInfoMan.h"
#include "game/flow/system/sFps.h"
#include "game/net/cNetRecord.h"
#include "game/net/cNetRecordPawn.h"
#include "game/net/cNetRecordPlayer23.h"
#include "game/net/sNoxNetwork.h"
#include "game/pawn/player/uPlIntel.h"
#include "tests/game/pawn/player/PlayerTestRig.h"
#include "tests/game/net/RecordingSessionManager.h"

namespace uplayerplacetest {

// Builds a world of four players and checks how parent links, aim values, smoothing slots and
// movement samples change a player's fields. Player 0 stands for the local side and player 2 for
// the peer's, so link changes on the first are read back from the sent log, while records for the
// second are packed by hand and fed to the receiving code. The smoothing tests store a target,
// start a slot with a step count and then step it, in that order. The sampler tests set the
// previous and the current position before each sample.
constexpr f32 kPi = 3.14159265f;

// Players 0, 1 and 3 are under local control and player 2 under network control. Tests that need a
// parent use player 3, which leaves the rider and the peer free to be changed.
struct PlayerPlace : ::testing::Test {
  void SetUp() override {
    ASSERT_TRUE(world.createFour(players));
    // Fixes the frame at 1/30 second with normal speed, so step counts and averages do not depend
    // on real time.
    if (sFps* fps = sFps::get()) {
      fps->mTimeSpeed = 1.0f;
      fps->mDeltaSec = 1.0f / 30.0f;
    }
    // One unit of delta time per step makes a smoothing count of n take n steps, unless a test
    // sets another value.
    for (playerrig::tPlayer* p : players) p->mDeltaTime = 1.0f;
    cGameSys& gs = *sInfoMan::env().mpGameSys;
    // This side is member 0 and also the host, member 1 is the one that joins, and mask 0xf marks
    // the four slots active.
    gs.mMemberIndex = 0;
    gs.mHostIndex = 0;
    gs.mJoinMember = 1;
    gs.mActiveMask = 0xf;
    for (s32 n = 0; n < 4; ++n)
      gs.setControlKind(n, n == 2 ? cGameSys::kControlNetwork : cGameSys::kControlLocal);
    // An instance that is already there is kept, and the pointer owns just the one made here.
    // TearDown calls through get() without a null test, so one must exist by then.
    if (!sNoxNetwork::get()) mNetwork = std::make_unique<sNoxNetwork>();
  }
  void TearDown() override { sNoxNetwork::get()->clearSessionState(); }
  uPlayer& local() { return *players[0]; }
  uPlayer& remote() { return *players[2]; }
  // A parent whose joint -1 is its world matrix: turned by the yaw and moved.
  static void placeParent(uPlayer& parent, f32 yaw, const ZeVector3& pos) {
    // Position and angle go in first, then the local matrix and then the world matrix. In another
    // order the world matrix would still describe the old placement.
    parent.mPos = pos;
    parent.setAngle(ZeVector3(0, yaw, 0));
    parent.updateLocalMatrix();
    parent.updateWorldMatrix();
  }
  // Rebuilds both matrices before reading, so the result reflects the current position, angle and
  // parent. Row 3 of the world matrix holds the translation.
  static ZeVector3 worldPos(uPlayer& p) {
    p.updateLocalMatrix();
    p.updateWorldMatrix();
    return ZeVector3(p.mWorldMat[3].x, p.mWorldMat[3].y, p.mWorldMat[3].z);
  }
  // Counts the logged records whose channel and type both match, adding each comparison as 0 or 1.
  // The count runs from the last time the log was forgotten.
  u32 sent23() {
    u32 n = 0;
    for (u32 i = 0; i < nettest::sentLog().num(); ++i) {
      const nettest::SentRecord* r = nettest::sentLog().get(i);
      n += r->mChannel == cNetRecord::kChannelPlayer && r->mType == cNetRecordPlayer23::kType;
    }
    return n;
  }
  playerrig::PlayerWorld world;
  playerrig::tPlayer* players[4] = {};
  std::unique_ptr<sNoxNetwork> mNetwork;
};

// ---- Parenting

TEST_F(PlayerPlace, AttachingKeepsTheWorldTransformAndDetachingRestoresIt) {
  uPlayer& rider = local();
  placeParent(*players[3], 0.7f, ZeVector3(500, 40, -200));
  rider.mPos = ZeVector3(120, 10, 30);
  rider.setAngle(ZeVector3(0, 1.2f, 0));
  // Serves both as the world position handed to setParentJoint and as the value expected after
  // attaching.
  const ZeVector3 before = worldPos(rider);
  rider.setParentJoint(before, players[3], -1);
  EXPECT_EQ(rider.mbParented, 1);
  EXPECT_EQ(rider.getParent(), players[3]);
  const ZeVector3 after = worldPos(rider);
  for (int i = 0; i < 3; ++i) EXPECT_NEAR(after[i], before[i], 1e-3f) << i;
  // With these numbers the local yaw becomes 1.2 - 0.7 = 0.5.
  EXPECT_NEAR(rider.getAngleY(), 1.2f - 0.7f, 1e-5f) << "the local yaw is the world yaw less the parent's";
  // Detached where it stands: its own position and angle are the world ones again.
  const ZeVector3 world = rider.getParentedWorldPos();
  // With no parent the point is taken as it stands, so the world position has to be read while the
  // link still exists, one line earlier.
  rider.setParentJoint(world, nullptr, -1);
  EXPECT_EQ(rider.mbParented, 0);
  EXPECT_EQ(rider.getParent(), nullptr);
  for (int i = 0; i < 3; ++i) EXPECT_NEAR(rider.mPos[i], before[i], 1e-3f) << i;
  EXPECT_NEAR(rider.getAngleY(), 1.2f, 1e-5f);
}

TEST_F(PlayerPlace, ASingularJointActsAsTheIdentityAndFarPointsAreNotTaken) {
  uPlayer& rider = local();
  uPlayer& parent = *players[3];
  // Must precede placeParent, which builds the matrices from the scale. A zero scale leaves a
  // matrix with no inverse.
  parent.uCoord::mScale = ZeVector3(0, 0, 0);  // a zero determinant
  placeParent(parent, 0.0f, ZeVector3(100, 0, 0));
  rider.mPos = ZeVector3(7, 8, 9);
  rider.setParentJoint(ZeVector3(40, 50, 60), &parent, -1);
  // The parent stands at x = 100, yet nothing is subtracted: the given point is stored unchanged
  // because the singular matrix is replaced by the identity.
  EXPECT_EQ(rider.mPos, ZeVector3(40, 50, 60));
  EXPECT_EQ(rider.mbParented, 1);
  // The position and the link are handled separately: a coordinate of 2e8 is refused, but the null
  // parent still detaches the rider.
  rider.setParentJoint(ZeVector3(2e8f, 0, 0), nullptr, -1);
  EXPECT_EQ(rider.mPos, ZeVector3(40, 50, 60)) << "out of range: kept";
  EXPECT_EQ(rider.mbParented, 0) << "the rest still runs";
}

TEST_F(PlayerPlace, OnlyALocalPlayersLinkGoesToThePeerAndThePeersLinkEndsSmoothing) {
  // The players' channel speaks while co-op play runs: the peer's join turns it on.
  ASSERT_TRUE(nettest::openRecordedSession(true));
  // Emptied after the session opens, so that records sent while opening do not enter the counts.
  nettest::sentLog().forget();
  placeParent(*players[3], 0.0f, ZeVector3(0, 0, 0));
  // The remote player goes first, while the log is empty. The later count of 1 then belongs to the
  // local player alone.
  remote().setParentJoint(ZeVector3(1, 2, 3), players[3], -1);
  EXPECT_EQ(sent23(), 0u) << "a remote player sends nothing";
  local().setParentJoint(ZeVector3(1, 2, 3), players[3], -1);
  ASSERT_EQ(sent23(), 1u);
  const nettest::SentRecord* r = nettest::sentLog().get(nettest::sentLog().num() - 1);
  cNetRecordPlayer23 expected;
  expected.mMember = 0;
  expected.mSlot = 0;
  expected.mParentId = cNetRecordPawnTarget::netIdOf(players[3]);
  expected.mJoint = -1;
  u8 bytes[8];
  // A size mismatch stops the test here, before the bytes are compared over that length.
  ASSERT_EQ(expected.write(bytes, sizeof bytes), r->mSize);
  EXPECT_EQ(std::vector<u8>(r->mBytes, r->mBytes + r->mSize), std::vector<u8>(bytes, bytes + 8));
  // 0x7c is 0x4 + 0x8 + 0x10 + 0x20 + 0x40, one bit for each of five slots. Applying a link clears
  // them together, even when the link is a null parent.
  remote().mSmoothFlag = 0x7c;
  remote().applyNetParent(nullptr, -1);
  EXPECT_EQ(remote().mSmoothFlag, 0u);
  EXPECT_EQ(remote().mbParented, 0);
}

// ---- Ground, light groups and the aim copy

TEST_F(PlayerPlace, LightGroupsByBodyType) {
  for (u8 body : {0, 1}) {
    local().mBodyType = body;
    local().setupLightGroups(&local());
    EXPECT_EQ(local().mLightGroup, body == 0 ? 0x2002u : 0x6006u);
    EXPECT_EQ(local().mShadowCastGroup, 3u);
    EXPECT_EQ(local().mShadowRecvGroup, 1u);
    EXPECT_EQ(local().getTransMode(), 0x2fu);
  }
  // Relies on the loop having ended with body type 1: a null model returns without touching the
  // groups, so 0x6006 is still there.
  local().setupLightGroups(nullptr);
  EXPECT_EQ(local().mLightGroup, 0x6006u) << "not a player model";
}

TEST_F(PlayerPlace, AimCopyZeroesTheWaistInWallCoverWithoutAim) {
  uPlIntel* intel = local().mpPlIntel.get();
  ASSERT_NE(intel, nullptr);
  // The five inputs differ from one another, so a value copied into the wrong slot would show.
  intel->mPadEx.mWaistAngleY = 0.4f;
  intel->mPadEx.mAimAngleY = 1.5f;
  intel->mPadEx.mAimRateX = 0.25f;
  intel->mPadEx.mAimRateXOrg = 0.5f;
  intel->mPadEx.mAimRateZoom = 0.75f;
  struct Case {
    u32 state;
    f32 waist;
  };
  // The wall bit alone zeroes the waist. With the ready bit beside it, or with neither bit, the
  // pad's 0.4 passes through, and the other four values are copied in each case.
  const Case cases[] = {{0, 0.4f}, {uPlayer::kStateWall, 0.0f}, {uPlayer::kStateWall | uPlayer::kStateWallReady, 0.4f}};
  for (const Case& c : cases) {
    local().mState = c.state;
    local().takeAimFromPad();
    // Exact comparison holds because the value is copied, not computed.
    EXPECT_EQ(local().mSmooth[uPlayer::kSmoothWaistYaw].mValue, c.waist) << c.state;
    EXPECT_EQ(local().mSmooth[uPlayer::kSmoothAimAngle].mValue, 1.5f);
    EXPECT_EQ(local().mSmooth[uPlayer::kSmoothAimRate].mValue, 0.25f);
    EXPECT_EQ(local().mSmooth[uPlayer::kSmoothAimRateOrg].mValue, 0.5f);
    EXPECT_EQ(local().mSmooth[uPlayer::kSmoothZoom].mValue, 0.75f);
  }
}

// ---- Smoothing

TEST_F(PlayerPlace, SmoothingStepsLinearlyAndClampsTheLastStep) {
  uPlayer& p = remote();
  ASSERT_TRUE(p.setNetLerpTarget(uPlayer::kSmoothAimRate, 1.0f));
  p.mSmooth[uPlayer::kSmoothAimRate].mValue = 0.0f;
  // The step is the distance over the count, (1.0 - 0.0) / 4 = 0.25 for each unit of delta time.
  p.startNetLerpValue10(4.0f);
  EXPECT_EQ(p.mSmoothFlag, 0x10u);
  EXPECT_FLOAT_EQ(p.mSmooth[uPlayer::kSmoothAimRate].mStep, 0.25f);
  // Each step now moves 0.25 * 1.5 = 0.375, so two steps reach 0.75 and use up 3 of the 4 units.
  p.mDeltaTime = 1.5f;
  p.stepNetLerpValue10();
  p.stepNetLerpValue10();
  EXPECT_FLOAT_EQ(p.mSmooth[uPlayer::kSmoothAimRate].mValue, 0.75f);
  EXPECT_EQ(p.mSmoothFlag, 0x10u);
  p.stepNetLerpValue10();  // 1.5 > the 1.0 left: clamped, and the slot ends
  EXPECT_FLOAT_EQ(p.mSmooth[uPlayer::kSmoothAimRate].mValue, 1.0f);
  EXPECT_EQ(p.mSmoothFlag, 0u);
  p.stepNetLerpValue10();
  EXPECT_FLOAT_EQ(p.mSmooth[uPlayer::kSmoothAimRate].mValue, 1.0f) << "an ended slot stays";
  // n <= 1 takes the target at once.
  p.setNetLerpTarget(uPlayer::kSmoothWaistYaw, 0.3f);
  // Set by hand so that the clearing can be seen. With the flag already 0, the check at the end
  // would prove nothing.
  p.mSmoothFlag = 0x4;
  p.startNetLerpValue4(1.0f);
  EXPECT_EQ(p.mSmooth[uPlayer::kSmoothWaistYaw].mValue, 0.3f);
  EXPECT_EQ(p.mSmoothFlag, 0u);
}

TEST_F(PlayerPlace, TheAngleSlotTurnsTheShorterWayRound) {
  struct Case {
    f32 from, to, n, turned;
  };
  // From -3.0 to 3.0 the plain difference is 6.0, longer than half a turn, so the slot turns 6.0 -
  // 6.2832 = -0.2832. From 3.1 to -3.1 it turns -6.2 + 6.2832 = 0.0832. The last case needs no
  // correction.
  const Case cases[] = {{-3.0f, 3.0f, 10.0f, -0.2832f}, {3.1f, -3.1f, 10.0f, 0.0832f}, {0.5f, 1.0f, 5.0f, 0.5f}};
  for (const Case& c : cases) {
    uPlayer& p = remote();
    p.mSmooth[uPlayer::kSmoothAimAngle].mValue = c.from;
    p.setNetLerpTarget(uPlayer::kSmoothAimAngle, c.to);
    p.startNetLerpYaw(c.n);
    // Twenty steps outlast the largest count of 10, and the steps after a slot has ended change
    // nothing.
    for (s32 i = 0; i < 20; ++i) p.stepNetLerpYaw();
    EXPECT_NEAR(p.mSmooth[uPlayer::kSmoothAimAngle].mValue - c.from, c.turned, 2e-3f) << c.from << " -> " << c.to;
    // The value is not wrapped: the first case ends near -3.2832 rather than 3.0. The remainder
    // removes the full turn between them.
    EXPECT_NEAR(std::remainder(p.mSmooth[uPlayer::kSmoothAimAngle].mValue - c.to, 2.0f * kPi), 0.0f, 2e-3f);
  }
}

TEST_F(PlayerPlace, NonFiniteTargetsAndCountsAreRefused) {
  uPlayer& p = remote();
  const f32 inf = std::numeric_limits<f32>::infinity(), nan = std::numeric_limits<f32>::quiet_NaN();
  // Value and target start equal at 0.5, so either a refused target that leaked in or a step that
  // ran would show.
  p.mSmooth[uPlayer::kSmoothZoom] = uPlayer::Smooth{0.5f, 0.5f, 0.0f, 0.0f};
  EXPECT_FALSE(p.setNetLerpTarget(uPlayer::kSmoothZoom, nan));
  EXPECT_FALSE(p.setNetLerpTarget(uPlayer::kSmoothZoom, inf));
  // kSmoothNum is one past the last slot, so the index is refused even though the target is
  // finite.
  EXPECT_FALSE(p.setNetLerpTarget(uPlayer::kSmoothNum, 1.0f));
  EXPECT_EQ(p.mSmooth[uPlayer::kSmoothZoom].mTarget, 0.5f);
  // NaN compares false with every number, so a test for n <= 1 would not catch it. The count has
  // to be checked for being finite, or the step would be spoiled.
  for (f32 n : {nan, inf}) {
    p.startNetLerpValue40(n);
    EXPECT_EQ(p.mSmoothFlag, 0u);
    EXPECT_EQ(p.mSmooth[uPlayer::kSmoothZoom].mValue, 0.5f);
  }
}

// ---- Movement samplers

TEST_F(PlayerPlace, MoveBandsAt30Hz) {
  struct Case {
    f32 perFrame, turn;
    u32 band;
  };
  // The same distance falls in different bands by direction: 5 a frame gives band 2 at a turn of
  // 0.3 and band 4 at half a turn. Backward movement at 4 a frame gives 0, not a slower forward
  // band.
  const Case cases[] = {{10.0f, 0.0f, 3}, {5.0f, 0.3f, 2}, {1.0f, 0.0f, 1}, {0.0f, 0.0f, 0},
                        {5.0f, kPi, 4},   {4.0f, kPi, 0}};
  for (const Case& c : cases) EXPECT_EQ(uPlayer::moveBandOf(c.perFrame, c.turn, 1.0f / 30.0f), c.band) << c.perFrame;
}

TEST_F(PlayerPlace, TheSamplerAveragesItsWindowOfMoves) {
  uPlayer& p = local();
  p.mTimeScale = 1.0f;
  p.mStatus |= uPlayer::kStatusMoveSample;
  p.setAngle(ZeVector3(0, 0, 0));
  // Forward (toward +z at yaw 0) by 10 a frame for a whole window: band 3.
  for (u32 i = 0; i < uPlayer::kMoveSampleWindow; ++i) {
    // The sample is the current position less history entry 1, here (i + 1) * 10 - i * 10 = 10 on
    // each pass.
    p.mHistory[1].mPos = ZeVector3(0, 0, f32(i) * 10.0f);
    p.mPos = ZeVector3(0, 0, f32(i + 1) * 10.0f);
    p.sampleMovement();
  }
  EXPECT_NEAR(p.getMoveAverage(0), 10.0f, 1e-4f);
  EXPECT_NEAR(p.getTurnAverage(1), 0.0f, 1e-4f);
  EXPECT_EQ(p.getMoveBand(0), 3u);
  EXPECT_EQ(p.getMoveBand(1), 3u);
  // Standing still for half the window halves the average: band 2.
  p.mHistory[1].mPos = p.mPos;
  // Each call now adds a zero move, leaving half the window at 10 and half at 0, which averages 5.
  for (u32 i = 0; i < uPlayer::kMoveSampleWindow / 2; ++i) p.sampleMovement();
  EXPECT_NEAR(p.getMoveAverage(0), 5.0f, 1e-4f);
  EXPECT_EQ(p.getMoveBand(0), 2u);
  // Without the sampling bit a move counts as none.
  p.mStatus &= ~uPlayer::kStatusMoveSample;
  // A move of 100 would raise the average if it were counted. A whole window of calls then pushes
  // out the older samples.
  p.mPos = p.mHistory[1].mPos + ZeVector3(0, 0, 100);
  for (u32 i = 0; i < uPlayer::kMoveSampleWindow; ++i) p.sampleMovement();
  EXPECT_EQ(p.getMoveBand(0), 0u);
  EXPECT_EQ(p.getMoveBand(7), 0u) << "no such sampler";
}

// ---- The parent link record

struct ParentRecord : PlayerPlace {
  // The header names the player in its target; u16 parent id, u8 joint
  // (0xff: none), a zero byte. `payload` cuts the record short.
  static std::vector<u8> bytes(u8 member, u32 slot, u32 parentId, u8 joint, u32 payload = 4) {
    // Member 1 and slot 2 give 0x10 | 0x280 | 0x2000 | 0x17000000 = 0x17002290, stored low byte
    // first as 90 22 00 17. The mask keeps the slot within 12 bits, out of the type byte.
    const u32 word = u32(member) << 4 | 5u << 7 | (slot & 0xfff) << 12 | 23u << 24;
    std::vector<u8> out = {u8(word), u8(word >> 8), u8(word >> 16), u8(word >> 24), u8(parentId), u8(parentId >> 8),
                           joint, 0};
    // A payload of 2 leaves 6 bytes, which ends the record after the parent id.
    out.resize(4 + payload);
    return out;
  }
};

// Compares the writer with literal bytes rather than with the helper, so a mistake shared by both
// cannot hide. The id 0x2005 goes out low byte first, as 05 20.
TEST_F(ParentRecord, WriterMatchesHandWrittenBytes) {
  cNetRecordPlayer23 r;
  r.mMember = 1;
  r.mSlot = 2;
  r.mParentId = 0x2005;
  r.mJoint = -1;
  u8 out[8];
  ASSERT_EQ(r.write(out, sizeof out), 8u);
  EXPECT_EQ(std::vector<u8>(out, out + 8), (std::vector<u8>{0x90, 0x22, 0x00, 23, 0x05, 0x20, 0xff, 0}));
  // Stored in one byte, 255 would look the same as -1, so the writer refuses it and returns 0.
  r.mJoint = 255;
  EXPECT_EQ(r.write(out, sizeof out), 0u) << "joint 255 is the none mark";
}

TEST_F(ParentRecord, CraftedRecordsAreRefusedWithOneDiagnosticAndChangeNothing) {
  const u32 rider = cNetRecordPawnTarget::netIdOf(players[3]);
  // Id 0 means no parent in a record, so a rider without an id would turn the cases below into
  // detach requests.
  ASSERT_NE(rider, 0u);
  struct Case {
    const char* name;
    std::vector<u8> data;
  };
  // Each entry spoils one thing in a record that would otherwise be accepted, so a refusal points
  // to a single check.
  const Case cases[] = {
      {"a local slot", bytes(1, 0, rider, 0xff)},
      {"a slot past 3", bytes(1, 9, rider, 0xff)},
      {"an id naming nothing", bytes(1, 2, 0x2fff, 0xff)},
      {"the player itself", bytes(1, 2, cNetRecordPawnTarget::netIdOf(players[2]), 0xff)},
      {"a joint outside the map", bytes(1, 2, rider, 200)},
      {"no parent with a joint", bytes(1, 2, 0, 3)},
      {"short", bytes(1, 2, rider, 0, 2)},
  };
  remote().mPos = ZeVector3(5, 6, 7);
  // An accepted link clears this flag, so a value that stays at 0x8 shows that the record was not
  // applied.
  remote().mSmoothFlag = 0x8;
  for (const Case& c : cases) {
    // The report count carries over between records, so each case compares it with the count taken
    // just before.
    const u32 reports = cNetRecord::getReportCount();
    cNetRecordPlayer23 record;
    EXPECT_FALSE(record.receive(c.data.data(), c.data.size())) << c.name;
    EXPECT_EQ(cNetRecord::getReportCount(), reports + 1) << c.name;
    EXPECT_EQ(remote().getParent(), nullptr) << c.name;
    EXPECT_EQ(remote().mSmoothFlag, 0x8u) << c.name;
  }
  // A remote player whose control kind is not the network's is refused too.
  remote().mControlKind = uPlayer::kControlPad;
  cNetRecordPlayer23 record;
  const std::vector<u8> good = bytes(1, 2, rider, 0xff);
  EXPECT_FALSE(record.validate(good.data(), good.size()));
  // The same bytes pass once the control kind is put back, so the refusal above came from the kind
  // alone.
  remote().mControlKind = uPlayer::kControlNetwork;
  // The sound record: the link and joint on the player, smoothing ended.
  ASSERT_TRUE(record.receive(good.data(), good.size()));
  EXPECT_EQ(remote().getParent(), players[3]);
  EXPECT_EQ(remote().mParentNo, -1);
  EXPECT_EQ(remote().mSmoothFlag, 0u);
  // Id 0 with joint 0xff is the valid way to detach. The table above shows id 0 with joint 3 being
  // refused.
  const std::vector<u8> detach = bytes(1, 2, 0, 0xff);
  ASSERT_TRUE(record.receive(detach.data(), detach.size()));
  EXPECT_EQ(remote().getParent(), nullptr);
  // The session's delivery (with co-op play on: the sender has joined)
  // hands a received link to the same check.
  sNoxNetwork* net = sNoxNetwork::get();
  ASSERT_TRUE(nettest::openRecordedSession(true));
  // The player was detached just before, so finding the parent again proves that this delivery
  // applied the link.
  ASSERT_TRUE(net->receiveMessage(1, good.data(), good.size()));
  EXPECT_EQ(remote().getParent(), players[3]);
}

}  // namespace uplayerplacetest
