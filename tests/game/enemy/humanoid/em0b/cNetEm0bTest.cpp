// The 0b's sync record: its 52 bytes against a layout written out by hand, a
// record carried from one enemy to another with its pose rule per action,
// the walk message instead of a record, and crafted records that are refused
// without changing anything.
#include "game/net/cNetEm0b.h"

#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <vector>

#include "game/enemy/humanoid/em0b/uEm0b.h"
#include "game/flow/manager/sEnemy.h"
#include "game/net/cNetRecord.h"
#include "game/net/sNoxNetwork.h"
#include "tests/game/enemy/IntelTestWorld.h"
#include "tests/game/net/RecordingSessionManager.h"

namespace {

using Bytes = std::vector<u8>;

void putU32(Bytes& b, u32 v) {
  for (int i = 0; i < 4; ++i) b.push_back(u8(v >> (8 * i)));
}
void putF32(Bytes& b, f32 f) {
  u32 v;
  std::memcpy(&v, &f, 4);
  putU32(b, v);
}

// A record for the action written by hand from the layout.
Bytes byHand(s32 action, f32 destDir, ZeVector3 destPos) {
  Bytes b;
  putU32(b, u32(action));
  b.push_back(0x84), b.push_back(0x03);  // life 900
  b.push_back(0xe8), b.push_back(0x03);  // maximum life 1000
  b.push_back(0);                        // state flags
  b.push_back(0xff);                     // sync byte -1
  b.push_back(0), b.push_back(0);        // target
  putF32(b, 10.0f);
  putF32(b, 20.0f);
  putF32(b, 30.0f);
  putF32(b, 0.5f);    // yaw
  putU32(b, 0x1234);  // second sync word
  putU32(b, 77);      // random word
  putF32(b, destDir);
  putF32(b, destPos.x);
  putF32(b, destPos.y);
  putF32(b, destPos.z);
  return b;
}

class NetEm0b : public testing::Test {
protected:
  uEm0b* make() {
    auto* e = static_cast<uEm0b*>(sEnemy::get()->create(&uEm0b::DTI, sEnemy::kMoveLine, true, 1));
    EXPECT_NE(e, nullptr);
    e->buildActionTable(e->getActionTable(), e->getActionCount());
    e->setState(cUnit::kStateActive);  // past its first frame
    return e;
  }
  inteltest::IntelTestWorld mWorld;
};

TEST_F(NetEm0b, WritesTheLayoutByHandAndReadsItBack) {
  uEm0b* e = make();
  e->mActionNo = 11;
  e->mActionPrev = 0;
  e->mLife = 900;
  e->mSyncByte = -1;
  e->mSyncWord2 = 0x1234;
  e->mPos = {10, 20, 30};
  e->setAngle({0, 0.5f, 0});
  e->mActRandom = 77;
  e->mDestDir = 1.25f;
  e->mDestPos = {4, 5, 6};
  u8 out[64] = {};
  const u32 n = e->writeNet(out, sizeof out);
  ASSERT_EQ(n, 52u);
  const Bytes expect = byHand(11, 1.25f, {4, 5, 6});
  // The yaw goes through the rotation: compare it loosely, the rest exactly.
  EXPECT_EQ(Bytes(out, out + 24), Bytes(expect.begin(), expect.begin() + 24));
  EXPECT_EQ(Bytes(out + 28, out + 52), Bytes(expect.begin() + 28, expect.end()));
  f32 yaw;
  std::memcpy(&yaw, out + 24, 4);
  EXPECT_NEAR(yaw, 0.5f, 1e-6f);

  uEm0b* peer = make();
  EXPECT_TRUE(peer->mpNet->read(expect.data(), u32(expect.size())));
  EXPECT_EQ(peer->mLife, 900);
  EXPECT_EQ(peer->mActRandom, 77u);
  EXPECT_EQ(peer->mDestDir, 1.25f);
  EXPECT_EQ(peer->mDestPos, ZeVector3(4, 5, 6));
  EXPECT_EQ(peer->mActionNo, 11);
  // Action 11 snaps to the received pose.
  EXPECT_EQ(peer->mPos, ZeVector3(10, 20, 30));
}

// A buffer too short for the record answers 0 and holds the whole fields
// that fit, as a full write has them, and nothing past the last of them.
TEST_F(NetEm0b, ShortBufferKeepsTheFieldsThatFit) {
  uEm0b* e = make();
  e->mActionNo = 11;
  e->mActionPrev = 0;
  e->mLife = 900;
  e->mPos = {10, 20, 30};
  e->mActRandom = 77;
  e->mDestPos = {4, 5, 6};
  u8 full[52];
  ASSERT_EQ(e->writeNet(full, sizeof full), 52u);
  const struct { u32 mRoom, mWritten; } cases[] = {{3, 0}, {30, 28}, {40, 40}, {51, 48}};
  for (const auto& c : cases) {
    u8 out[52];
    std::memset(out, 0xaa, sizeof out);
    EXPECT_EQ(e->writeNet(out, c.mRoom), 0u) << c.mRoom;
    EXPECT_EQ(Bytes(out, out + c.mWritten), Bytes(full, full + c.mWritten)) << c.mRoom;
    EXPECT_EQ(Bytes(out + c.mWritten, out + 52), Bytes(52 - c.mWritten, 0xaa)) << c.mRoom;
  }
}

TEST_F(NetEm0b, PoseRuleByAction) {
  const struct {
    s32 mAction;
    bool mEasing;  // the position easing still runs
    bool mSnapped;
  } cases[] = {{0, false, false}, {10, false, false}, {1, true, false},
               {4, true, false},  {5, false, true},   {28, false, true}};
  for (const auto& c : cases) {
    uEm0b* e = make();
    e->mPos = {0, 0, 0};
    const Bytes rec = byHand(c.mAction, 0.0f, {0, 0, 0});
    ASSERT_TRUE(e->mpNet->read(rec.data(), u32(rec.size()))) << c.mAction;
    EXPECT_EQ((e->mNetFlags & uPawn::kNetPosOn) != 0, c.mEasing) << c.mAction;
    EXPECT_EQ(e->mPos == ZeVector3(10, 20, 30), c.mSnapped) << c.mAction;
    EXPECT_EQ(e->mActionNo, c.mAction);
  }
}

TEST_F(NetEm0b, WalkingOnSendsTheWalkMessageInsteadOfARecord) {
  mWorld.openCoop(0);
  uEm0b* e = make();
  nettest::sentLog().forget();
  e->mActionNo = 1;
  e->mActionPrev = 0;
  u8 out[64];
  EXPECT_EQ(e->writeNet(out, sizeof out), 52u);
  EXPECT_EQ(nettest::sentLog().num(), 0u);
  e->mActionPrev = 1;
  EXPECT_EQ(e->writeNet(out, sizeof out), 0u);
  ASSERT_EQ(nettest::sentLog().num(), 1u);
  EXPECT_EQ(mWorld.getSentChannel(0), u32(cNetRecord::kChannelEnemy));
  EXPECT_EQ(mWorld.getSentType(0), 16u);
  // No room: nothing.
  e->mActionPrev = 0;
  EXPECT_EQ(e->writeNet(out, 40), 0u);
}

TEST_F(NetEm0b, RefusedRecordsChangeNothing) {
  const f32 nan = std::numeric_limits<f32>::quiet_NaN();
  struct Case {
    const char* mWhat;
    Bytes mBytes;
  };
  Bytes shortRec = byHand(0, 0, {0, 0, 0});
  shortRec.resize(51);
  const Case cases[] = {
      {"short", shortRec},
      {"action past the table", byHand(29, 0, {0, 0, 0})},
      {"negative action", byHand(-3, 0, {0, 0, 0})},
      {"event action", byHand(uPawn::kEventAction, 0, {0, 0, 0})},
      {"direction not a number", byHand(0, nan, {0, 0, 0})},
      {"destination out of range", byHand(0, 0, {0, 2e8f, 0})},
      {"destination infinite", byHand(0, 0, {0, 0, -std::numeric_limits<f32>::infinity()})},
  };
  for (const Case& c : cases) {
    uEm0b* e = make();
    e->mLife = 500;
    e->mActRandom = 5;
    e->mDestPos = {1, 2, 3};
    e->mActionNo = 19;
    EXPECT_FALSE(e->mpNet->read(c.mBytes.data(), u32(c.mBytes.size()))) << c.mWhat;
    EXPECT_EQ(e->mLife, 500) << c.mWhat;
    EXPECT_EQ(e->mActRandom, 5u) << c.mWhat;
    EXPECT_EQ(e->mDestPos, ZeVector3(1, 2, 3)) << c.mWhat;
    EXPECT_EQ(e->mActionNo, 19) << c.mWhat;
  }
  // A missing buffer is refused, whatever length comes with it.
  uEm0b* e = make();
  EXPECT_FALSE(e->mpNet->read(nullptr, 52));
  // A longer record is taken: the length is a floor.
  Bytes longer = byHand(3, 0, {0, 0, 0});
  longer.push_back(0);
  EXPECT_TRUE(e->mpNet->read(longer.data(), u32(longer.size())));
  // Without an owner nothing is written or read.
  cNetEm0b orphan;
  u8 out[64];
  EXPECT_EQ(orphan.write(out, sizeof out), 0u);
  EXPECT_FALSE(orphan.read(longer.data(), u32(longer.size())));
}

}  // namespace
