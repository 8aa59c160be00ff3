// The flying parasite's sync record: its 48 bytes against a layout written
// out by hand, a record carried from one enemy to another with what each
// action number does on arrival, and crafted records that are refused
// without changing anything.
#include "game/net/cNetEm0c.h"

#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <vector>

#include "game/enemy/humanoid/em0c/uEm0c.h"
#include "game/flow/manager/sEnemy.h"
#include "tests/game/enemy/IntelTestWorld.h"
#include "tests/game/net/NetRecordBytes.h"

namespace netem0c_test {

using netbytes::Bytes;
using netbytes::putF32;
using netbytes::putU16;
using netbytes::putU32;

// Builds live enemies in a test world and feeds them 48-byte records assembled field by field, so
// the writer and the reader are each held to a layout that does not come from their own code. The
// write test compares bytes, the read tests compare the enemy's fields before and after, and the
// last test joins both directions. GoogleTest makes a new fixture, and so a new world, for each
// test.
class NetEm0c : public testing::Test {
protected:
  uEm0c* make() {
    auto* e = static_cast<uEm0c*>(sEnemy::get()->create(&uEm0c::DTI, sEnemy::kMoveLine, true, 1));
    EXPECT_NE(e, nullptr);
    e->buildActionTable(e->getActionTable(), e->getActionCount());
    // An enemy still in its initial state is placed at once and its read ends there, so the action
    // rules would never be reached without this.
    e->setState(cUnit::kStateActive);
    return e;
  }
  // The order of the pushes is the layout: position starts at byte 12, yaw at 24, the direction at
  // 32 and the point at 36, which ends at 48. Tests that patch bytes rely on these offsets.
  static Bytes byHand(s32 action, f32 destDir, ZeVector3 destPos) {
    Bytes b;
    putU32(b, u32(action));
    putU16(b, 700);   // life
    putU16(b, 1000);  // maximum life
    b.push_back(0);   // state flags
    b.push_back(2);   // sync byte
    putU16(b, 0);     // target
    putF32(b, 10.0f);
    putF32(b, 20.0f);
    putF32(b, 30.0f);
    putF32(b, 0.5f);   // yaw
    putU32(b, 0x99);   // second sync word
    putF32(b, destDir);
    putF32(b, destPos.x);
    putF32(b, destPos.y);
    putF32(b, destPos.z);
    return b;
  }
  inteltest::IntelTestWorld mWorld;
};

TEST_F(NetEm0c, WritesTheLayoutWrittenByHand) {
  uEm0c* e = make();
  e->mActionNo = 5;
  e->mLife = 700;
  e->mPos = {10, 20, 30};
  e->setAngleY(0.5f);
  e->mSyncByte = 2;
  e->mSyncWord2 = 0x99;
  e->mDestDir = 1.25f;
  e->mDestPos = {-4, 5, 6};
  u8 out[64] = {};
  ASSERT_EQ(e->writeNet(out, sizeof out), 48u);
  const Bytes expected = byHand(5, 1.25f, {-4, 5, 6});
  ASSERT_EQ(expected.size(), 48u);
  // The yaw goes through Euler angles: compare it apart from the other bytes.
  f32 yaw;
  std::memcpy(&yaw, out + 24, 4);
  EXPECT_NEAR(yaw, 0.5f, 1e-6f);
  Bytes got(out, out + 48);
  // Copying the expected yaw over the written one lets a single comparison cover the other 44
  // bytes exactly.
  std::memcpy(got.data() + 24, expected.data() + 24, 4);
  EXPECT_EQ(got, expected);
  // One byte too little room gives 0, not a cut-off record.
  EXPECT_EQ(e->writeNet(out, 47), 0u);
}

TEST_F(NetEm0c, ReadAppliesByActionNumber) {
  const struct {
    s32 mAction;
    bool mSnap;
  } cases[] = {{0, false}, {1, false}, {5, false}, {6, true}, {33, true}};
  for (const auto& c : cases) {
    uEm0c* e = make();
    e->mPos = {0, 0, 0};
    // Set beforehand so that action 0 can be seen to clear it.
    e->mNetFlags = uPawn::kNetPosOn;
    const Bytes b = byHand(c.mAction, 0.75f, {1, 2, 3});
    ASSERT_TRUE(e->getNet()->read(b.data(), u32(b.size()))) << c.mAction;
    EXPECT_EQ(e->mDestDir, 0.75f);
    EXPECT_EQ(e->mDestPos.z, 3.0f);
    EXPECT_EQ(e->mLife, 700);
    EXPECT_EQ(e->mActionNo, c.mAction);
    // The enemy starts at x 0 and the record says 10, so 10 right after the read means it was
    // placed at once: action 5 leaves 0, action 6 gives 10.
    EXPECT_EQ(e->mPos.x == 10.0f, c.mSnap) << c.mAction;
    if (c.mAction == 0) {
      EXPECT_FALSE(e->mNetFlags & uPawn::kNetPosOn);
    }
  }
}

TEST_F(NetEm0c, RefusesCraftedRecordsAndChangesNothing) {
  const f32 nan = std::numeric_limits<f32>::quiet_NaN();
  struct Case {
    const char* mName;
    Bytes mBytes;
  };
  Bytes shortRecord = byHand(1, 0, {0, 0, 0});
  shortRecord.resize(47);
  Bytes nanPos = byHand(1, 0, {0, 0, 0});
  // byHand has no position parameter, so the x at byte 12 is overwritten here.
  std::memcpy(nanPos.data() + 12, &nan, 4);
  const Case cases[] = {
      {"short", shortRecord},
      {"action past the table", byHand(34, 0, {0, 0, 0})},
      {"negative action", byHand(-2, 0, {0, 0, 0})},
      {"event action", byHand(uPawn::kEventAction, 0, {0, 0, 0})},
      {"NaN direction", byHand(1, nan, {0, 0, 0})},
      {"infinite point", byHand(1, 0, {std::numeric_limits<f32>::infinity(), 0, 0})},
      {"point out of range", byHand(1, 0, {0, 1e8f, 0})},
      {"direction out of range", byHand(1, -2e8f, {0, 0, 0})},
      {"NaN position", nanPos},
  };
  for (const Case& c : cases) {
    uEm0c* e = make();
    // These starting values differ from the record's (life 700, action 1), so a read that stored
    // early fields before meeting a bad later one would fail the checks below.
    e->mLife = 1000;
    e->mDestDir = 0.25f;
    e->mDestPos = {7, 8, 9};
    e->mActionNo = 2;
    EXPECT_FALSE(e->getNet()->read(c.mBytes.data(), u32(c.mBytes.size()))) << c.mName;
    EXPECT_EQ(e->mLife, 1000) << c.mName;
    EXPECT_EQ(e->mDestDir, 0.25f) << c.mName;
    EXPECT_EQ(e->mDestPos.x, 7.0f) << c.mName;
    EXPECT_EQ(e->mActionNo, 2) << c.mName;
  }
  // Without an owner nothing is read or written.
  cNetEm0c lone;
  u8 out[64];
  const Bytes b = byHand(1, 0, {0, 0, 0});
  EXPECT_FALSE(lone.read(b.data(), u32(b.size())));
  EXPECT_EQ(lone.write(out, sizeof out), 0u);
}

TEST_F(NetEm0c, CarriesTheStateFromOneEnemyToAnother) {
  uEm0c* a = make();
  uEm0c* b = make();
  a->mActionNo = 9;
  a->mPos = {100, 200, 300};
  a->mLife = 321;
  a->mDestDir = -1.5f;
  a->mDestPos = {3, 2, 1};
  // Exactly one record long, the smallest buffer the writer accepts.
  u8 buf[48];
  ASSERT_EQ(a->writeNet(buf, sizeof buf), 48u);
  b->readNet(buf, sizeof buf);
  EXPECT_EQ(b->mLife, 321);
  EXPECT_EQ(b->mDestDir, -1.5f);
  EXPECT_EQ(b->mDestPos.x, 3.0f);
  EXPECT_EQ(b->mActionNo, 9);
  // Action 9 is among those that place the enemy at once, so the position already matches without
  // a frame being run.
  EXPECT_EQ(b->mPos.x, 100.0f);
}

}  // namespace netem0c_test
