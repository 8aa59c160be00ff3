// Where a particle starts: the spawn shapes in their fixed and key forms
// (values and the draws each takes, counted on the element's counter), the
// spawn direction, and the Euler and alignment turns.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "core/math/ZeMath.h"
#include "effect/set/uEffectEdit.h"
#include "tests/effect/set/ParticlePool.h"
#include "tools/effect/EffectKit.h"

namespace {

using U = uEffectEdit;
using effectset::ElementWork;

constexpr f32 kPi = 3.14159265358979f;

void expectNear(const ZeVector3& v, const ZeVector3& want, const char* what, f32 eps = 1e-4f) {
  EXPECT_NEAR(v.x, want.x, eps) << what;
  EXPECT_NEAR(v.y, want.y, eps) << what;
  EXPECT_NEAR(v.z, want.z, eps) << what;
}

// An element with a spawn shape: kind, even spacing and the six ranges
// (x centre, x range, y centre, y range, z centre, z range).
struct ShapeElement {
  // mpEmitRecord points at this object's own `ranges`, so a copy would still read the original's
  // values. The list must have exactly six entries: fewer leave floats unset, and more write past
  // the array.
  ElementWork e;
  f32 ranges[6];
  ShapeElement(u8 kind, u16 spacing, std::initializer_list<f32> r, u32 counter) {
    std::copy(r.begin(), r.end(), ranges);
    e.mEmitBytes[0] = kind;
    e.mEmitWord = spacing;
    e.mpEmitRecord = reinterpret_cast<const u8*>(ranges);
    e.mRandomCounter = counter;
  }
};

// The counter steps before the table is read, so counter 0 draws 1/4096 first and counter 4095
// wraps to a draw of 0. A drawn or spaced fraction u becomes centre + range * (2u - 1) on a box
// axis.
TEST(SpawnShape, EachKindPlacesItsOffsetWithItsDraws) {
  effecttest::RandomTableScope tables;  // unit i = i / 4096
  const f32 s45 = 0.70710678f;
  struct Case {
    const char* what;
    u8 kind;
    u16 spacing;
    // With even spacing, K is (ordinal % spacing) / spacing and costs no draw. In the first row 7
    // % 5 = 2, so K = 0.4 and x = 100 * (0.8 - 1) = -20. Without spacing K is drawn, which is why
    // that box takes three draws instead of two.
    std::initializer_list<f32> ranges;
    u32 ordinal, counter;
    // A ring's angle is K full turns, while the polar spread of kind 2 covers half a turn. There K
    // = 1/4 gives 45 degrees from +Y, and the draw of 1024/4096 puts the azimuth at a quarter
    // turn, so the offset is (10 * s45, 4 * s45, 0).
    ZeVector3 offset;
    u32 draws;
  } cases[] = {
      {"box along x: K sets x", 0, 5, {0, 100, 0, 0, 0, 0}, 7, 0, {-20, 0, 0}, 2},
      {"box along x: y then z drawn", 0, 5, {0, 0, 0, 1, 0, 1}, 0, 0, {0, 2 / 4096.0f - 1, 4 / 4096.0f - 1}, 2},
      {"box without spacing: K is a draw first", 0, 0, {0, 1, 0, 0, 0, 0}, 0, 2047, {0, 0, 0}, 3},
      {"box along y", 5, 2, {1, 0, 3, 4, 1, 0}, 1, 0, {1, 3, 1}, 2},
      {"box along z", 6, 2, {1, 0, 1, 0, 3, 4}, 1, 0, {1, 1, 3}, 2},
      {"ring about y at ordinal 0: theta 0", 1, 4, {10, 0, 0, 0, 10, 0}, 0, 0, {0, 0, 10}, 2},
      {"ring about y at ordinal 4: theta 0 again", 1, 4, {10, 0, 0, 0, 10, 0}, 4, 0, {0, 0, 10}, 2},
      {"ring about y at ordinal 1: pi / 2", 1, 4, {10, 0, 0, 0, 10, 0}, 1, 0, {10, 0, 0}, 2},
      {"ring: a radial draw of 0 gives factor 1", 1, 4, {0, 0, 0, 0, 0, 5}, 0, 4095, {0, 0, 5}, 2},
      {"ring about x", 3, 8, {2, 0, 10, 0, 10, 0}, 1, 0, {2, 10 * s45, 10 * s45}, 2},
      {"ring about z", 4, 8, {10, 0, 10, 0, 3, 0}, 3, 0, {-10 * s45, 10 * s45, 3}, 2},
      {"sphere, polar spread: azimuth drawn", 2, 4, {10, 0, 4, 0, 10, 0}, 1, 1023, {10 * s45, 4 * s45, 0}, 3},
      {"sphere, azimuth spread: polar drawn", 7, 4, {10, 0, 4, 0, 10, 0}, 1, 2047, {10, 0, 0}, 3},
      {"kind 8: nothing", 8, 4, {1, 1, 1, 1, 1, 1}, 1, 0, {0, 0, 0}, 0},
      {"kind 9: nothing", 9, 0, {1, 1, 1, 1, 1, 1}, 1, 0, {0, 0, 0}, 0},
  };
  for (const Case& c : cases) {
    ShapeElement s(c.kind, c.spacing, c.ranges, c.counter);
    U unit;
    unit.mpRandomCounter = &s.e.mRandomCounter;
    // The offset starts at a value no case expects, so kinds 8 and 9 pass only if the call writes
    // the zeros itself.
    ZeVector3 out(9, 9, 9);
    unit.pickSpawnOffset(s.e, &out, c.ordinal);
    expectNear(out, c.offset, c.what);
    // The unit draws through a pointer to the element's counter, so the difference is the number
    // of draws this call took.
    EXPECT_EQ(s.e.mRandomCounter - c.counter, c.draws) << c.what;
  }
}

TEST(SpawnShape, TheRingOfTheRealTablesReadsIndex1536) {
  // Even spacing 8, ordinal 3: theta = 3 pi / 4, table index 1536.
  ShapeElement s(4, 8, {10, 0, 10, 0, 7, 0}, 40);
  U unit;
  // No replacement random table is installed here. The three ranges are 0, so the drawn values
  // cancel out and the result depends on the angle alone.
  unit.mpRandomCounter = &s.e.mRandomCounter;
  ZeVector3 out;
  unit.pickSpawnOffset(s.e, &out, 3);
  // A full turn is 4096 table entries, so 3/8 of a turn is index 1536. The cosine is read from the
  // same sine table a quarter turn, 1024 entries, further on.
  EXPECT_FLOAT_EQ(out.x, 10 * ZeMath::sinTable[1536 + 1024]);
  EXPECT_FLOAT_EQ(out.y, 10 * ZeMath::sinTable[1536]);
  expectNear(out, {-7.071f, 7.071f, 7}, "ring about z", 1e-3f);
  EXPECT_EQ(s.e.mRandomCounter, 42u) << "one draw for B, one for z";
}

TEST(SpawnShape, TheKeyFormEvaluatesTheShapeKeyOnceWithPerAxisInputs) {
  effecttest::RandomTableScope tables;
  // One track value supplies centre and spread for all three axes. For the box, K = 1/4 gives x =
  // 10 + 2 * (0.5 - 1) = 9. The second draw goes to y and the first to z, the reverse of the fixed
  // form, so the two forms place differently from the same counter.
  const f32 centre[3] = {10, 0, 10}, spread[3] = {2, 1, 2};
  const std::vector<u8> table = effectkit::buildKeyTable(
      20, {{1, effectkit::buildKeyTrack({}, {{0, effectkit::keyVec3F32(centre, spread)}})}});
  struct Case {
    const char* what;
    u8 kind;
    u32 ordinal, counter;
    ZeVector3 offset;
    u32 draws;
  } cases[] = {
      // Inputs (K, u2, u1), K = 1/4, u1 = 1/4096, u2 = 2/4096.
      {"box along x", 0, 1, 0, {10 + 2 * (0.5f - 1), 2 * 2 / 4096.0f - 1, 10 + 2 * (2 / 4096.0f - 1)}, 2},
      // u1 = 0 gives P = 1 on both radial axes; u2 = 1/4096 spreads y.
      {"ring about y at pi / 2", 1, 1, 4095, {12, 2 / 4096.0f - 1, 0}, 2},
      {"kind 8", 8, 1, 0, {0, 0, 0}, 0},
  };
  for (const Case& c : cases) {
    // The fixed ranges are all zero, so a non-zero offset can only have come from the key track.
    ShapeElement s(c.kind, 4, {0, 0, 0, 0, 0, 0}, c.counter);
    s.e.mpKeyTableA = table.data();
    s.e.mKeySlots[1] = 1;
    U unit;
    unit.mpRandomCounter = &s.e.mRandomCounter;
    ZeVector3 out;
    unit.pickSpawnOffsetByKey(s.e, &out, c.ordinal);
    expectNear(out, c.offset, c.what);
    EXPECT_EQ(s.e.mRandomCounter - c.counter, c.draws) << c.what;
  }
}

TEST(SpawnShape, TheDirectionFollowsTheOffsetAndTheUnitsDirection) {
  struct Case {
    const char* what;
    u8 mode, flags;
    // With the flag 0x2 the unit's direction is added to the normalised offset and the sum is
    // normalised again: (-0.6, 1, -0.8) has length 1.4142 and gives (-0.4243, 0.7071, -0.5657).
    ZeVector3 offset, dir, want;
  } cases[] = {
      {"inward", 2, 0, {3, 0, 4}, {0, 0, 1}, {-0.6f, 0, -0.8f}},
      {"outward", 1, 0, {3, 0, 4}, {0, 0, 1}, {0.6f, 0, 0.8f}},
      {"inward plus mDir", 2, 0x2, {3, 0, 4}, {0, 1, 0}, {-0.4243f, 0.7071f, -0.5657f}},
      {"a zero offset keeps the default", 1, 0, {0, 0, 0}, {0, 0, 1}, {0, 5, 0}},
      {"mode 0 keeps the default", 0, 0, {3, 0, 4}, {0, 0, 1}, {0, 5, 0}},
      {"a short offset is used as it is", 1, 0, {1e-8f, 0, 0}, {0, 0, 1}, {1e-8f, 0, 0}},
  };
  // The default (0, 5, 0) is not of unit length, so the rows that keep it also show that it is
  // returned without being normalised. For the 1e-8 offset the tolerance cannot tell the result
  // from zero, but it does rule out a normalised (1, 0, 0).
  for (const Case& c : cases) {
    ElementWork e;
    e.mEmitBytes[2] = c.mode;
    e.mEmitBytes[3] = c.flags;
    U unit;
    unit.mDir = c.dir;
    ZeVector3 out;
    unit.getSpawnDirection(&out, e, c.offset, ZeVector3(0, 5, 0));
    expectNear(out, c.want, c.what, 1e-4f);
  }
}

// A rotation record: axis code, order, alignment axis, align switch.
std::vector<u8> rotation(u8 axis, u8 order, u8 alignAxis, u8 align) {
  // The record is 16 zero bytes, and the align switch is the last of them.
  std::vector<u8> r(16, 0);
  r[U::kRotAxis] = axis;
  r[U::kRotOrder] = order;
  r[U::kRotAlignAxis] = alignAxis;
  r[U::kRotAlign] = align;
  return r;
}

TEST(SpawnShape, EulerDirectionsTurnInTheirOrderThenAlign) {
  const ZeVector3 up(0, 1, 0), x(1, 0, 0), z(0, 0, 1), v(1, 2, 3);
  struct Case {
    const char* what;
    std::vector<u8> record;
    ZeVector3 angles;
    u32 alignSwitch;
    ZeVector3 target;
    const ZeVector3* vector;
    // A null vector means that the axis named by the record's code is turned: 0 is +X, 2 is +Y and
    // 4 is +Z. In the row with both turns, R takes +Z to +X, and the turn of +Z onto +Y happens
    // about X and leaves it there. In the opposite order the result would be +Y.
    ZeVector3 want;
  } cases[] = {
      {"order 2 turns +Z (axis code 4) onto +X", rotation(4, 2, 0, 0), {0, kPi / 2, 0}, 0, z, nullptr, x},
      {"order 6 is the identity", rotation(4, 6, 0, 0), {1, 2, 3}, 0, z, &v, v},
      {"order 0 about x", rotation(2, 0, 0, 0), {kPi / 2, 0, 0}, 0, z, nullptr, {0, 0, 1}},
      {"order 5 about z", rotation(0, 5, 0, 0), {0, 0, kPi / 2}, 0, z, nullptr, {0, 1, 0}},
      {"aligned: the axis turn follows R", rotation(4, 2, 4, 1), {0, kPi / 2, 0}, 1, up, nullptr, x},
      {"aligned onto +X", rotation(4, 6, 4, 1), {0, 0, 0}, 1, x, nullptr, x},
      {"no switch: no alignment", rotation(4, 6, 4, 1), {0, 0, 0}, 0, x, nullptr, z},
      {"record byte 15 clear: no alignment", rotation(4, 6, 4, 0), {0, 0, 0}, 1, x, nullptr, z},
  };
  for (const Case& c : cases) {
    ZeVector3 out;
    // Alignment needs both the argument and the record's align byte. The last two rows clear one
    // of them each and get +Z back unturned.
    U::eulerDirection(c.angles, &out, c.record.data(), c.alignSwitch, c.target, c.vector);
    expectNear(out, c.want, c.what);
  }
  ZeVector3 out;
  // The turn that takes +Z onto x is applied to a vector of length 2, so a result of length 1
  // would mean that the input had been normalised.
  U::alignVector(4, x, &out, ZeVector3(0, 0, 2));
  expectNear(out, {2, 0, 0}, "alignVector: +Z onto +X, length kept");
}

}  // namespace
