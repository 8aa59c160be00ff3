// The weapon's range band: the two thresholds of its parameter row.
#include "game/pawn/weapon/uWeapon.h"

#include <gtest/gtest.h>

#include "game/flow/param/sParameter.h"

// A weapon of id 0x018f (a row no stage asks for): kind id word 0x07018f00.
class tuRangeWeapon : public uWeapon {
  ZE_DTI_DECLARE(tuRangeWeapon)
public:
  tuRangeWeapon() = default;
};
// A test class: nothing builds it through its record.
ZE_DTI_DEFINE_NOINSTANCE(tuRangeWeapon, uWeapon, 0, 0x07018f00)

namespace {

TEST(WeaponRangeBand, ThresholdsFromTheSecondDown) {
  const struct {
    f32 mThreshold[2];
    f32 mDistance;
    s32 mBand;
  } cases[] = {
      {{100, 300}, 50, 0},  {{100, 300}, 100, 1}, {{100, 300}, 299, 1}, {{100, 300}, 300, 2},
      {{0, 300}, 150, 0},   {{100, 0}, 5000, 1},  {{0, 0}, 5000, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.mDistance);
    EXPECT_EQ(uWeapon::getRangeBand(c.mThreshold, c.mDistance), c.mBand);
  }
}

TEST(WeaponRangeBand, AWeaponReadsItsOwnRow) {
  const f32(&range)[2] = sParameter::sWeaponTable[0x8f].mRange.mD;
  tuRangeWeapon weapon;
  const f32 far = range[1] != 0 ? range[1] : 1e6f;
  EXPECT_EQ(weapon.getRangeBand(far), uWeapon::getRangeBand(range, far));
  uWeapon plain;  // no id, no row
  EXPECT_EQ(plain.getRangeBand(1e9f), 0);
}

}  // namespace
