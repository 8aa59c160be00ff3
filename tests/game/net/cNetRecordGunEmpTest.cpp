// The mounted guns' co-op records (item events 14 and 5): the bytes they
// write, crafted records refused by validate with one diagnostic and nothing
// filled, and the enemy take handing the gun to the enemy.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "game/enemy/humanoid/uEm10.h"
#include "game/flow/info/cGameSys.h"
#include "game/flow/info/sInfoMan.h"
#include "game/net/cNetRecordGunEmp.h"
#include "game/pawn/weapon/uWp.h"
#include "tests/game/net/NetRecordTestPeers.h"

namespace {

// Checks two records in both directions: fields written to bytes are compared with hand-written
// arrays, and the same arrays are read back through validate. The tables of crafted bytes then
// feed validate input it must refuse, watching the report counter and the record's fields. The
// last test goes one step further and applies a validated enemy take to live units. Units are
// found through the lookup callback, which reads a global that the fixture points at its own units
// for the length of each test.
constexpr s32 kItemTable = 64, kEnemyTable = 16;
// A net id holds the kind in its top nibble and the work id in the low 12 bits: 0x4003 is kind 4,
// work id 3. lookup receives the two parts separately.
constexpr u32 kGunId = 0x4003, kEnemyId = 0x2005;

// Item 3 a stand gun, item 4 a vehicle gun, enemy 5 a common humanoid
// enemy, enemy 6 a unit of another kind.
struct Units {
  uWp2f mGun;
  uWp2d mJeep;
  uEm10 mEnemy;
  // A weapon class that lookup returns under the enemy kind, so a check of the kind alone would
  // accept it; the refusal has to come from the unit's real class.
  uWp2c mOther;
};
// Global because lookup is passed as a plain function and can capture nothing.
Units* gUnits = nullptr;

// Call only while gUnits is set: for a known id it forms an address from gUnits without testing it
// for null.
cUnit* lookup(u8 kind, u32 workId) {
  if (kind == cNetRecord::kNetKindItem && workId == 3) return &gUnits->mGun;
  if (kind == cNetRecord::kNetKindItem && workId == 4) return &gUnits->mJeep;
  if (kind == cNetRecord::kNetKindEnemy && workId == 5) return &gUnits->mEnemy;
  if (kind == cNetRecord::kNetKindEnemy && workId == 6) return &gUnits->mOther;
  return nullptr;
}

// Member 1 owns the stand gun (item 3).
s32 gunOwner(u32 workId) { return workId == 3 ? 1 : -1; }

std::vector<u8> bytes(std::initializer_list<u8> list) { return std::vector<u8>(list); }

class GunEmpRecord : public net_record_test::GuestSlotFixture {
protected:
  // gUnits is set before the base SetUp and cleared after the base TearDown, so lookup works
  // throughout both.
  void SetUp() override {
    gUnits = &mUnits;
    GuestSlotFixture::SetUp();
  }
  void TearDown() override {
    GuestSlotFixture::TearDown();
    gUnits = nullptr;
  }
  Units mUnits;
};

// Header: member 1, the item channel (8), the type.
const std::vector<u8> kTake = bytes({0x10, 0x04, 0x00, 0x0e, 0x03, 0x40, 0, 0, 1, 0, 0, 0});
// The enemy take: the gun's work id 3 in the target, enemy 5, yaw 0.5.
const std::vector<u8> kEnemyTake = bytes({0x10, 0x34, 0x00, 0x05, 0x05, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x3f});

TEST_F(GunEmpRecord, WritesTheBytesByHand) {
  cNetRecordGunEmpTake take;
  take.mMember = 1, take.mGunNetId = kGunId, take.mSlot = 1;
  u8 out[16] = {};
  ASSERT_EQ(take.write(out, sizeof out), kTake.size());
  EXPECT_EQ(std::memcmp(out, kTake.data(), kTake.size()), 0);
  // 11 is one byte less than the record's 12.
  EXPECT_EQ(take.write(out, 11), 0u) << "too small a buffer writes nothing";
  cNetRecordGunEmpEnemyTake enemy;
  // Both ids are full net ids here, but the bytes carry only work ids: 3 goes into the header's
  // target, 5 into the next two bytes.
  enemy.mMember = 1, enemy.mGunNetId = kGunId, enemy.mEnemyNetId = kEnemyId, enemy.mYaw = 0.5f;
  ASSERT_EQ(enemy.write(out, sizeof out), kEnemyTake.size());
  EXPECT_EQ(std::memcmp(out, kEnemyTake.data(), kEnemyTake.size()), 0);

  cNetRecordGunEmpTake readTake;
  ASSERT_TRUE(readTake.validate(kTake.data(), kTake.size(), kItemTable, &lookup));
  EXPECT_EQ(readTake.mGunNetId, kGunId);
  EXPECT_EQ(readTake.mSlot, 1);
  EXPECT_EQ(readTake.mMember, 1);
  cNetRecordGunEmpEnemyTake readEnemy;
  ASSERT_TRUE(readEnemy.validate(kEnemyTake.data(), kEnemyTake.size(), kItemTable, kEnemyTable, &lookup, &gunOwner));
  // The bytes hold just 5, so validate has to put the enemy kind back to give 0x2005.
  EXPECT_EQ(readEnemy.mEnemyNetId, kEnemyId);
  EXPECT_EQ(readEnemy.mGunNetId, kGunId);
  EXPECT_EQ(readEnemy.mYaw, 0.5f);
}

// Each crafted record: one diagnostic, and the record object untouched.
TEST_F(GunEmpRecord, CraftedTakeRequestsAreRefused) {
  // Apart from the short record and the other type, each row is kTake with one field changed. The
  // id limit is exclusive: 0x40 is 64, equal to kItemTable, and is refused.
  const struct {
    const char* mpWhat;
    std::vector<u8> mBytes;
  } cases[] = {
      {"short", bytes({0x50, 14, 0x81, 0x00, 0x03, 0x40, 0, 0, 1, 0, 0})},
      {"sender not present", bytes({0x30, 0x04, 0x00, 0x0e, 0x03, 0x40, 0, 0, 1, 0, 0, 0})},
      {"enemy kind nibble", bytes({0x10, 0x04, 0x00, 0x0e, 0x03, 0x20, 0, 0, 1, 0, 0, 0})},
      {"bits above the id", bytes({0x10, 0x04, 0x00, 0x0e, 0x03, 0x40, 1, 0, 1, 0, 0, 0})},
      {"work id 0", bytes({0x10, 0x04, 0x00, 0x0e, 0x00, 0x40, 0, 0, 1, 0, 0, 0})},
      {"work id past the table", bytes({0x10, 0x04, 0x00, 0x0e, 0x40, 0x40, 0, 0, 1, 0, 0, 0})},
      {"slot 4", bytes({0x10, 0x04, 0x00, 0x0e, 0x03, 0x40, 0, 0, 4, 0, 0, 0})},
      {"slot -1", bytes({0x10, 0x04, 0x00, 0x0e, 0x03, 0x40, 0, 0, 0xff, 0xff, 0xff, 0xff})},
      {"a slot the sender does not drive", bytes({0x10, 0x04, 0x00, 0x0e, 0x03, 0x40, 0, 0, 0, 0, 0, 0})},
      {"a vehicle gun", bytes({0x10, 0x04, 0x00, 0x0e, 0x04, 0x40, 0, 0, 1, 0, 0, 0})},
      {"no unit", bytes({0x10, 0x04, 0x00, 0x0e, 0x09, 0x40, 0, 0, 1, 0, 0, 0})},
      {"the other type", kEnemyTake},
  };
  for (const auto& c : cases) {
    cNetRecordGunEmpTake take;
    // 77 is neither a slot used in the table nor a valid one, so finding it afterwards shows that
    // validate did not write the field.
    take.mSlot = 77;
    // The counter keeps rising across cases, so it is read afresh for each one.
    const u32 reports = cNetRecord::getReportCount();
    EXPECT_FALSE(take.validate(c.mBytes.data(), c.mBytes.size(), kItemTable, &lookup)) << c.mpWhat;
    EXPECT_EQ(cNetRecord::getReportCount(), reports + 1) << c.mpWhat;
    EXPECT_EQ(take.mSlot, 77) << c.mpWhat;
    EXPECT_EQ(take.mGunNetId, 0u) << c.mpWhat;
  }
}

TEST_F(GunEmpRecord, CraftedEnemyTakesAreRefused) {
  // The header's target starts at bit 12, so bytes 0x04, 0x04 after the first give 0x040, which is
  // 64 and just past the item table. Enemy id 0x10 is 16, just past its own. The bytes 0xc0, 0x7f
  // end a NaN.
  const struct {
    const char* mpWhat;
    std::vector<u8> mBytes;
  } cases[] = {
      {"sender not present", bytes({0x00, 0x34, 0x00, 0x05, 0x05, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x3f})},
      {"gun past its table", bytes({0x10, 0x04, 0x04, 0x05, 0x05, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x3f})},
      {"enemy work id above 12 bits", bytes({0x10, 0x34, 0x00, 0x05, 0x05, 0x20, 0x00, 0x00, 0x00, 0x00, 0x00, 0x3f})},
      {"enemy past its table", bytes({0x10, 0x34, 0x00, 0x05, 0x10, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x3f})},
      {"a vehicle gun", bytes({0x10, 0x44, 0x00, 0x05, 0x05, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x3f})},
      {"not a common humanoid enemy", bytes({0x10, 0x34, 0x00, 0x05, 0x06, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x3f})},
      {"zero bytes", bytes({0x10, 0x34, 0x00, 0x05, 0x05, 0x00, 0x01, 0x00, 0x00, 0x00, 0x00, 0x3f})},
      {"yaw not finite", bytes({0x10, 0x34, 0x00, 0x05, 0x05, 0x00, 0x00, 0x00, 0x00, 0x00, 0xc0, 0x7f})},
      {"long", bytes({0x10, 0x34, 0x00, 0x05, 0x05, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x3f, 0x00})},
      {"not the gun's owner", bytes({0x20, 0x34, 0x00, 0x05, 0x05, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x3f})},
  };
  for (const auto& c : cases) {
    cNetRecordGunEmpEnemyTake take;
    const u32 reports = cNetRecord::getReportCount();
    EXPECT_FALSE(take.validate(c.mBytes.data(), c.mBytes.size(), kItemTable, kEnemyTable, &lookup, &gunOwner)) << c.mpWhat;
    // Some rows break more than one rule: gun 4 is a vehicle gun and gunOwner also gives it no
    // owner. The count must still rise by exactly one.
    EXPECT_EQ(cNetRecord::getReportCount(), reports + 1) << c.mpWhat;
    EXPECT_EQ(take.mEnemyNetId, 0u) << c.mpWhat;
  }
}

TEST_F(GunEmpRecord, TheEnemyTakeHandsTheGunToTheEnemy) {
  cNetRecordGunEmpEnemyTake take;
  ASSERT_TRUE(take.validate(kEnemyTake.data(), kEnemyTake.size(), kItemTable, kEnemyTable, &lookup, &gunOwner));
  // apply is given the lookup again and finds the units at that moment, so a record that passed
  // validate can still fail here.
  EXPECT_TRUE(take.apply(&lookup));
  EXPECT_EQ(mUnits.mEnemy.mpWeapon.get(), &mUnits.mGun);
  EXPECT_EQ(mUnits.mEnemy.mWepUse, uWp2f::kEnemyWepUseGunEmp);
  EXPECT_EQ(mUnits.mGun.getParentWork(), &mUnits.mEnemy);
  // Both low request bits must be set; the mask leaves the other bits unchecked.
  EXPECT_EQ(mUnits.mGun.mRequestByte & 0x3, 0x3);
  EXPECT_NEAR(mUnits.mGun.getAngleY(), 0.5f, 1e-5f) << "the gun takes the sent yaw";
  // Gone since: nothing happens.
  gUnits = nullptr;
  EXPECT_FALSE(take.apply([](u8, u32) -> cUnit* { return nullptr; }));
  // Restored so that the base TearDown runs with lookup usable, as in the other tests.
  gUnits = &mUnits;
  // Drops the enemy's link to the gun while both units still exist, before the fixture destroys
  // them.
  mUnits.mEnemy.mpWeapon = nullptr;
}

}  // namespace
