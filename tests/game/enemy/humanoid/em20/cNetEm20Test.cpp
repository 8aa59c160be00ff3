// The heavy enemy 20's sync record: its bytes against a layout written out by
// hand (with and without the destination of the jumps), the pose rule per
// received action, and crafted records that are refused without changing
// anything.
#include "game/net/cNetEm20.h"

#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <vector>

#include "game/enemy/humanoid/em20/cEm20Action.h"
#include "game/enemy/humanoid/em20/uEm20.h"
#include "game/pawn/player/uPlayer.h"
#include "game/flow/manager/sEnemy.h"
#include "game/net/cNetRecord.h"
#include "tests/game/enemy/IntelTestWorld.h"

namespace netem20test {
namespace {

using Bytes = std::vector<u8>;

// Appends the value low byte first, whatever the byte order of the machine: 0xbeef becomes ef be
// 00 00.
void putU32(Bytes& b, u32 v) {
  for (int i = 0; i < 4; ++i) b.push_back(u8(v >> (8 * i)));
}
// Copies the bits instead of converting the number, so 0.5f goes in as 0x3f000000 and a NaN
// reaches the record as a NaN, which the refusal cases need.
void putF32(Bytes& b, f32 f) {
  u32 v;
  std::memcpy(&v, &f, 4);
  putU32(b, v);
}

// A record for the action written by hand from the layout; the destination
// only when asked.
Bytes byHand(s32 action, f32 destDir, const ZeVector3* destPos, ZeVector3 pos = {10, 20, 30}) {
  // Byte offsets: action 0, life 4, maximum life 6, state flags 8, sync byte 9, target 10,
  // position 12, yaw 24, second sync word 28, random word 32, direction 36, destination 40. That
  // makes 40 bytes without the destination and 52 with it. Tests below index and slice by these
  // offsets, so a change here must be carried over to them.
  Bytes b;
  // The cast keeps the bit pattern, so action -1 is stored as 0xffffffff.
  putU32(b, u32(action));
  // 0x4650 is 18000, low byte first. The layout test sets no life itself, so a newly made enemy
  // must already have this life and maximum.
  b.push_back(0x50), b.push_back(0x46);  // life 18000
  b.push_back(0x50), b.push_back(0x46);  // maximum life 18000
  b.push_back(0);                        // state flags
  b.push_back(0xfe);                     // sync byte -2
  b.push_back(0), b.push_back(0);        // target
  putF32(b, pos.x);
  putF32(b, pos.y);
  putF32(b, pos.z);
  putF32(b, 0.5f);    // yaw
  putU32(b, 0xbeef);  // second sync word
  putU32(b, 0x01020304);  // random word
  putF32(b, destDir);
  // The pointer alone decides, not the action, so that a test can build records whose size and
  // action disagree.
  if (destPos) {
    putF32(b, destPos->x);
    putF32(b, destPos->y);
    putF32(b, destPos->z);
  }
  return b;
}

class NetEm20 : public testing::Test {
protected:
  uEm20* make() {
    auto* e = static_cast<uEm20*>(sEnemy::get()->create(&uEm20::DTI, sEnemy::kMoveLine, true, 1));
    EXPECT_NE(e, nullptr);
    e->buildActionTable(e->getActionTable(), e->getActionCount());
    e->setState(cUnit::kStateActive);  // past its first frame
    return e;
  }
  inteltest::IntelTestWorld mWorld;
};

// Actions 4 and 10 sit just outside the range that carries a destination, 5 and 9 are its two
// ends.
TEST_F(NetEm20, WritesTheLayoutByHandWithTheDestinationOnlyInTheJumps) {
  const ZeVector3 dest(4, 5, 6);
  const struct {
    s32 mAction;
    bool mDest;
  } cases[] = {{4, false}, {5, true}, {9, true}, {10, false}};
  for (const auto& c : cases) {
    uEm20* e = make();
    e->mActionNo = c.mAction;
    e->mSyncByte = -2;
    e->mSyncWord2 = 0xbeef;
    e->mPos = {10, 20, 30};
    e->setAngle({0, 0.5f, 0});
    e->mActRandom = 0x01020304;
    e->mDestDir = 1.25f;
    e->mDestPos = dest;
    // 64 bytes leave room for the longer record of 52.
    u8 out[64] = {};
    const u32 n = e->writeNet(out, sizeof out);
    const Bytes expect = byHand(c.mAction, 1.25f, c.mDest ? &dest : nullptr);
    ASSERT_EQ(n, expect.size()) << c.mAction;
    EXPECT_EQ(n, c.mDest ? 52u : 40u) << c.mAction;
    // The yaw goes through the rotation: compare it loosely, the rest exactly.
    EXPECT_EQ(Bytes(out, out + 24), Bytes(expect.begin(), expect.begin() + 24)) << c.mAction;
    // Bytes 24 to 27 hold the yaw and are left out of both exact comparisons.
    EXPECT_EQ(Bytes(out + 28, out + n), Bytes(expect.begin() + 28, expect.end())) << c.mAction;
    f32 yaw;
    std::memcpy(&yaw, out + 24, 4);
    EXPECT_NEAR(yaw, 0.5f, 1e-6f);
    // One byte less than needed must give 0, not a shortened record.
    EXPECT_EQ(e->writeNet(out, n - 1), 0u) << "no room";
  }
}

// Three outcomes are told apart: action 0 neither eases nor snaps, 1 and 4 start the easing and
// leave the position for later, and 5, 9, 13 and 38 take the received position at once.
TEST_F(NetEm20, PoseRuleAndDestinationByAction) {
  const ZeVector3 dest(7, 8, 9);
  const struct {
    s32 mAction;
    bool mEasing;  // the position easing still runs
    bool mSnapped;
    bool mDest;
  } cases[] = {{0, false, false, false}, {1, true, false, false}, {4, true, false, false},
               {5, false, true, true},   {9, false, true, true},  {13, false, true, false},
               {38, false, true, false}};
  for (const auto& c : cases) {
    uEm20* e = make();
    e->mPos = {0, 0, 0};
    // A marker unlike the sent destination (7, 8, 9): it must survive a record that carries none.
    e->mDestPos = {1, 1, 1};
    const Bytes rec = byHand(c.mAction, -0.75f, c.mDest ? &dest : nullptr);
    ASSERT_TRUE(e->mpNet->read(rec.data(), u32(rec.size()))) << c.mAction;
    EXPECT_EQ((e->mNetFlags & uPawn::kNetPosOn) != 0, c.mEasing) << c.mAction;
    EXPECT_EQ(e->mPos == ZeVector3(10, 20, 30), c.mSnapped) << c.mAction;
    EXPECT_EQ(e->mDestPos, c.mDest ? dest : ZeVector3(1, 1, 1)) << c.mAction;
    EXPECT_EQ(e->mDestDir, -0.75f);
    EXPECT_EQ(e->mActRandom, 0x01020304u);
    EXPECT_EQ(e->mSyncByte, -2);
    EXPECT_EQ(e->mActionNo, c.mAction);
  }
}

TEST_F(NetEm20, AReceivedEscapeLetsTheHeldPlayerFallOutFirst) {
  uEm20* e = make();
  uPlayer* p = mWorld.player(1);
  ASSERT_NE(p, nullptr);
  e->mpTarget = p;
  // The hold has to be running before the record is read, since the read is expected to replace it
  // with the escape event.
  p->startEventAction(&cEm20ActAtkHanging_PL::DTI, e, 0, 0);
  ASSERT_TRUE(p->isEventActionOf(&cEm20ActAtkHanging_PL::DTI));
  Bytes rec = byHand(25, 0.0f, nullptr);
  // Overwrites the two target bytes at offsets 10 and 11, which byHand leaves at 0.
  rec[10] = u8(p->mPlayerNo), rec[11] = 0x10;  // the target: player 1's network id
  ASSERT_TRUE(e->mpNet->read(rec.data(), u32(rec.size())));
  EXPECT_TRUE(p->isEventActionOf(&cEm20ActAtkHangingEscape_PL::DTI));
  EXPECT_EQ(e->mPos, ZeVector3(10, 20, 30));
  EXPECT_EQ(e->mActionNo, 25);
  // A target not held is left alone.
  uEm20* other = make();
  uPlayer* q = mWorld.player(2);
  // Only the low byte changes; the 0x10 above it stays from the first use of the record. This
  // player was never put in the hold, so its action number must stay as it was.
  rec[10] = u8(q->mPlayerNo);
  const s32 before = q->mActionNo;
  ASSERT_TRUE(other->mpNet->read(rec.data(), u32(rec.size())));
  EXPECT_EQ(q->mActionNo, before);
}

// The cases cover size, action range and number range. Size depends on the action: 40 bytes are
// refused for action 6 and 52 for action 3, though each size is right for other actions. Action 39
// is the first one refused above 38, which the pose test accepts. For numbers, a magnitude of 1e8
// is itself already out of range, on either sign and in a component other than x.
TEST_F(NetEm20, RefusedRecordsChangeNothing) {
  // NaN needs its own cases because every ordered comparison with it is false, so a plain "too
  // large" test would let it through.
  const f32 nan = std::numeric_limits<f32>::quiet_NaN();
  const ZeVector3 dest(0, 0, 0), farDest(0, 1e8f, 0), nanDest(nan, 0, 0);
  struct Case {
    const char* mWhat;
    Bytes mBytes;
  };
  Bytes shortRec = byHand(0, 0, nullptr);
  shortRec.pop_back();
  Bytes longRec = byHand(0, 0, nullptr);
  longRec.push_back(0);
  const Case cases[] = {
      {"short", shortRec},
      {"long", longRec},
      {"jump without its destination", byHand(6, 0, nullptr)},
      {"destination outside the jumps", byHand(3, 0, &dest)},
      {"action past the table", byHand(39, 0, nullptr)},
      {"negative action", byHand(-1, 0, nullptr)},
      {"event action", byHand(uPawn::kEventAction, 0, nullptr)},
      {"direction not a number", byHand(0, nan, nullptr)},
      {"direction at the limit", byHand(0, -1e8f, nullptr)},
      {"destination at the limit", byHand(7, 0, &farDest)},
      {"destination not a number", byHand(8, 0, &nanDest)},
      {"position at the limit", byHand(2, 0, nullptr, {1e8f, 0, 0})},
  };
  for (const Case& c : cases) {
    uEm20* e = make();
    // The start values differ from those in the records (life 500 against 18000, random word 5
    // against 0x01020304), so a field written before the refusal would show up below.
    e->mLife = 500;
    e->mActRandom = 5;
    e->mDestDir = 0.25f;
    e->mDestPos = {1, 2, 3};
    e->mPos = {4, 5, 6};
    e->mActionNo = 29;
    // The counter is shared by all records, so only its growth during this one read is compared.
    const u32 reports = cNetRecord::getReportCount();
    EXPECT_FALSE(e->mpNet->read(c.mBytes.data(), u32(c.mBytes.size()))) << c.mWhat;
    EXPECT_EQ(cNetRecord::getReportCount() - reports, 1u) << c.mWhat;  // one diagnostic
    EXPECT_EQ(e->mLife, 500) << c.mWhat;
    EXPECT_EQ(e->mActRandom, 5u) << c.mWhat;
    EXPECT_EQ(e->mDestDir, 0.25f) << c.mWhat;
    EXPECT_EQ(e->mDestPos, ZeVector3(1, 2, 3)) << c.mWhat;
    EXPECT_EQ(e->mPos, ZeVector3(4, 5, 6)) << c.mWhat;
    EXPECT_EQ(e->mActionNo, 29) << c.mWhat;
  }
  // Without an owner nothing is written or read.
  cNetEm20 orphan;
  // The record is well formed and the buffer is large enough, so the missing owner is the only
  // reason left for both calls to fail.
  const Bytes ok = byHand(0, 0, nullptr);
  u8 out[64];
  EXPECT_EQ(orphan.write(out, sizeof out), 0u);
  EXPECT_FALSE(orphan.read(ok.data(), u32(ok.size())));
}

}  // namespace
}  // namespace netem20test
