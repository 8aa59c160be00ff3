// Enemy 22's sync record: its bytes against a layout written out by hand (a
// jump, which carries "mDestPos", and a wait, which does not), the pose rule
// by received action, and crafted records that are refused with one
// diagnostic and change nothing.
#include "game/net/cNetEm22.h"

#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <vector>

#include "game/enemy/humanoid/em22/uEm22.h"
#include "game/flow/manager/sEnemy.h"
#include "game/net/cNetRecord.h"
#include "tests/game/enemy/IntelTestWorld.h"

namespace em22nettest {
namespace {

using Bytes = std::vector<u8>;

// Low byte first, whatever the host's byte order: 0x01020304 is appended as 04 03 02 01.
void putU32(Bytes& b, u32 v) {
  for (int i = 0; i < 4; ++i) b.push_back(u8(v >> (8 * i)));
}
// Copies the bit pattern instead of converting the value, so 1.5f becomes 0x3fc00000, and the
// infinities and not-a-number values used further down reach the reader unchanged.
void putF32(Bytes& b, f32 f) {
  u32 v;
  std::memcpy(&v, &f, 4);
  putU32(b, v);
}

// A record written by hand from the layout: the base, the random word, the
// direction, the wait time and (when asked) the destination.
Bytes byHand(s32 action, f32 destDir, f32 wait, bool withDest, ZeVector3 destPos = {0, 0, 0}) {
  // The base takes 32 bytes, and the random word, direction and wait time bring it to 44; a
  // destination adds 12 for 56. withDest is independent of the action, so a test can also build a
  // record whose length contradicts its action.
  Bytes b;
  putU32(b, u32(action));
  // Low byte first: 0x19 * 256 + 0x64 = 6400 + 100 = 6500.
  b.push_back(0x64), b.push_back(0x19);  // life 6500
  b.push_back(0x64), b.push_back(0x19);  // maximum life 6500
  b.push_back(0);                        // state flags
  b.push_back(0x02);                     // sync byte
  b.push_back(0), b.push_back(0);        // target
  putF32(b, 10.0f);
  putF32(b, 20.0f);
  putF32(b, 30.0f);
  putF32(b, 0.0f);    // yaw
  putU32(b, 0xabcd);  // second sync word
  putU32(b, 0x01020304);  // random word
  putF32(b, destDir);
  putF32(b, wait);
  if (withDest) {
    putF32(b, destPos.x);
    putF32(b, destPos.y);
    putF32(b, destPos.z);
  }
  return b;
}

class NetEm22 : public testing::Test {
protected:
  // Builds the action table and sets the active state by hand, because no frame is run here that
  // could bring the enemy that far.
  uEm22* make() {
    auto* e = static_cast<uEm22*>(sEnemy::get()->create(&uEm22::DTI, sEnemy::kMoveLine, true, 1));
    EXPECT_NE(e, nullptr);
    e->buildActionTable(e->getActionTable(), e->getActionCount());
    e->setState(cUnit::kStateActive);  // past its first frame
    return e;
  }
  inteltest::IntelTestWorld mWorld;
};

// Writer and reader are each compared with the hand-made bytes, not with each other, so the same
// layout mistake made in both cannot cancel out.
TEST_F(NetEm22, WritesTheLayoutByHandAndReadsItBack) {
  // The pairs 12/13 and 16/17 stand on either side of a change in the rule for carrying a
  // destination.
  const struct {
    s32 mAction;
    bool mDest;
  } cases[] = {{7, true}, {12, true}, {15, true}, {16, true}, {1, false}, {13, false}, {17, false}, {35, false}};
  for (const auto& c : cases) {
    uEm22* e = make();
    e->mActionNo = c.mAction;
    e->mLife = 6500;
    e->mSyncByte = 2;
    e->mSyncWord2 = 0xabcd;
    e->mPos = {10, 20, 30};
    e->setAngle({0, 0, 0});
    e->mActRandom = 0x01020304;
    e->mDestDir = 1.5f;
    e->mWaitTime = 2.25f;
    // Set for the waits too: the action alone must decide whether it is written.
    e->mDestPos = {4, 5, 6};
    // Larger than the longest record (56 bytes), so the returned length, not the buffer, ends the
    // comparison.
    u8 out[80] = {};
    const u32 n = e->writeNet(out, sizeof out);
    const Bytes expect = byHand(c.mAction, 1.5f, 2.25f, c.mDest, {4, 5, 6});
    ASSERT_EQ(n, u32(expect.size())) << c.mAction;
    EXPECT_EQ(n, c.mDest ? 56u : 44u);
    EXPECT_EQ(Bytes(out, out + n), expect) << c.mAction;
    EXPECT_EQ(cNetEm22::getRecordBytes(c.mAction), n);

    uEm22* peer = make();
    // A marker unlike the sent {4, 5, 6}: after a record without a destination it must still be
    // there.
    peer->mDestPos = {-1, -1, -1};
    ASSERT_TRUE(peer->mpNet->read(expect.data(), u32(expect.size()))) << c.mAction;
    EXPECT_EQ(peer->mActRandom, 0x01020304u);
    EXPECT_EQ(peer->mDestDir, 1.5f);
    EXPECT_EQ(peer->mWaitTime, 2.25f);
    EXPECT_EQ(peer->mDestPos, c.mDest ? ZeVector3(4, 5, 6) : ZeVector3(-1, -1, -1)) << c.mAction;
    EXPECT_EQ(peer->mSyncByte, 2);
    EXPECT_EQ(peer->mActionNo, c.mAction);
  }
  // No room: nothing.
  uEm22* e = make();
  // Even the shorter record needs 44 bytes, so 40 is too small whichever action the new enemy has;
  // the result is 0, not a partial length.
  u8 small[40];
  EXPECT_EQ(e->writeNet(small, sizeof small), 0u);
}

// The received position is (10, 20, 30). Actions 0 and 2 leave the enemy where it is, 3 and 6 only
// raise kNetPosOn, and from 7 on the tested actions take the position at once.
TEST_F(NetEm22, PoseRuleByAction) {
  const struct {
    s32 mAction;
    bool mEasing;
    bool mSnapped;
  } cases[] = {{0, false, false}, {2, false, false}, {3, true, false},  {6, true, false},
               {7, false, true},  {16, false, true}, {22, false, true}, {35, false, true}};
  for (const auto& c : cases) {
    uEm22* e = make();
    e->mPos = {0, 0, 0};
    // The length has to suit the action, or the reader would refuse the record before the pose
    // rule is reached.
    const bool dest = cNetEm22::carriesDestPos(c.mAction);
    const Bytes rec = byHand(c.mAction, 0.0f, 0.0f, dest);
    ASSERT_TRUE(e->mpNet->read(rec.data(), u32(rec.size()))) << c.mAction;
    EXPECT_EQ((e->mNetFlags & uPawn::kNetPosOn) != 0, c.mEasing) << c.mAction;
    EXPECT_EQ(e->mPos == ZeVector3(10, 20, 30), c.mSnapped) << c.mAction;
  }
}

TEST_F(NetEm22, RefusedRecordsChangeNothingWithOneDiagnostic) {
  const f32 nan = std::numeric_limits<f32>::quiet_NaN(), inf = std::numeric_limits<f32>::infinity();
  Bytes longer = byHand(1, 0, 0, false);
  longer.push_back(0);
  Bytes cut = byHand(7, 0, 0, true);
  cut.resize(cut.size() - 1);
  Bytes baseOnly = byHand(1, 0, 0, false);
  // Exactly the base, which is valid by itself. A reader that applied it before checking the rest
  // would change the life from 500 to 6500 and fail below.
  baseOnly.resize(32);
  // The first five cases break the length rule, the next three the action and the last five a
  // value. The table has 36 rows, so 35 is the last valid action. The limit itself is already
  // refused: 1e8 is exact in f32.
  const struct {
    const char* mWhat;
    Bytes mBytes;
  } cases[] = {
      {"wait with a destination", byHand(1, 0, 0, true)},
      {"jump without its destination", byHand(7, 0, 0, false)},
      {"one byte too many", longer},
      {"one byte short", cut},
      {"base only", baseOnly},
      {"action past the table", byHand(36, 0, 0, false)},
      {"negative action", byHand(-1, 0, 0, false)},
      {"event action", byHand(uPawn::kEventAction, 0, 0, false)},
      {"direction not a number", byHand(1, nan, 0, false)},
      {"direction at the limit", byHand(1, 1e8f, 0, false)},
      {"wait time infinite", byHand(1, 0, inf, false)},
      {"destination below the limit", byHand(8, 0, 0, true, {0, -1e8f, 0})},
      {"destination not a number", byHand(15, 0, 0, true, {nan, 0, 0})},
  };
  for (const auto& c : cases) {
    uEm22* e = make();
    // These values differ from those in the records, so a partly applied record would show.
    e->mLife = 500;
    e->mActRandom = 5;
    e->mDestDir = 0.25f;
    e->mDestPos = {1, 2, 3};
    e->mActionNo = 20;
    // The counter is shared and keeps running, so the difference is compared, not its value.
    const u32 before = cNetRecord::getReportCount();
    EXPECT_FALSE(e->mpNet->read(c.mBytes.data(), u32(c.mBytes.size()))) << c.mWhat;
    EXPECT_EQ(cNetRecord::getReportCount() - before, 1u) << c.mWhat;
    EXPECT_EQ(e->mLife, 500) << c.mWhat;
    EXPECT_EQ(e->mActRandom, 5u) << c.mWhat;
    EXPECT_EQ(e->mDestDir, 0.25f) << c.mWhat;
    EXPECT_EQ(e->mDestPos, ZeVector3(1, 2, 3)) << c.mWhat;
    EXPECT_EQ(e->mActionNo, 20) << c.mWhat;
  }
  // Just inside the limits is taken.
  uEm22* e = make();
  // 99999992 is the largest f32 below 1e8, where neighbouring values lie 8 apart. The destination
  // tests the negative side in the same record.
  const Bytes inside = byHand(9, 99999992.0f, 0, true, {0, -99999992.0f, 0});
  EXPECT_TRUE(e->mpNet->read(inside.data(), u32(inside.size())));
  // A record without a destination does not look at the enemy's own.
  uEm22* lost = make();
  // The range check must look at the received values. If it looked at the enemy's own field, this
  // stale value would block a valid wait record.
  lost->mDestPos = {nan, 0, 0};
  const Bytes wait = byHand(1, 0, 0, false);
  EXPECT_TRUE(lost->mpNet->read(wait.data(), u32(wait.size())));
  // Without an owner nothing is written or read.
  cNetEm22 orphan;
  // Room for the longest record, and the record read below was accepted above, so the missing
  // owner is the only reason left for both refusals.
  u8 out[64];
  EXPECT_EQ(orphan.write(out, sizeof out), 0u);
  EXPECT_FALSE(orphan.read(inside.data(), u32(inside.size())));
}

}  // namespace
}  // namespace em22nettest
