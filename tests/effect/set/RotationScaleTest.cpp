// The basis of model and ring particles: rotation order, the frame it hangs
// on (the element's world matrix, or the turn onto the element's
// direction), row normalisation and the per-row scale.
#include <gtest/gtest.h>

#include <cstring>

#include "core/unit/uCoord.h"
#include "effect/set/uEffectEdit.h"

namespace {

using U = uEffectEdit;
using effectset::ElementWork;

constexpr f32 kHalfPi = 1.5707963f;

TEST(RotationScale, RowsFollowTheOrderTheFrameAndTheScale) {
  uCoord model;
  // A world matrix turning +X onto +Y, scaled by 2, placed at (5, 5, 5).
  const f32 world[16] = {0, 2, 0, 0, -2, 0, 0, 0, 0, 0, 2, 0, 5, 5, 5, 1};
  // Row i of the result is the image of axis i, multiplied by scale component i. A quarter turn
  // about x takes +Y to +Z and +Z to -Y, so scales 2 and 3 give the rows (0, 0, 2) and (0, -3, 0).
  struct Case {
    const char* what;
    ZeVector3 angles;
    u8 order, align;
    u8 kind, entryKind;
    bool bound;
    ZeVector3 scale;
    f32 rows[3][3];
  } cases[] = {
      {"order 0 about x", {kHalfPi, 0, 0}, 0, 0, effectset::kLinear, 0, false, {1, 2, 3}, {{1, 0, 0}, {0, 0, 2}, {0, -3, 0}}},
      {"no turn, scaled", {0, 0, 0}, 0, 0, effectset::kLinear, 0, false, {2, 3, 4}, {{2, 0, 0}, {0, 3, 0}, {0, 0, 4}}},
      {"order 0 about y", {0, kHalfPi, 0}, 0, 0, effectset::kLinear, 0, false, {1, 1, 1}, {{0, 0, -1}, {0, 1, 0}, {1, 0, 0}}},
      {"a zero scale zeroes its row", {0, 0, 0}, 0, 0, effectset::kLinear, 0, false, {1, 0, 1}, {{1, 0, 0}, {0, 0, 0}, {0, 0, 1}}},
      {"order 7: identity, still scaled", {1, 2, 3}, 7, 0, effectset::kLinear, 0, false, {2, 2, 2}, {{2, 0, 0}, {0, 2, 0}, {0, 0, 2}}},
      {"Fixed on a bound model: the world matrix, normalised", {0, 0, 0}, 6, 0, effectset::kFixed, 0, true, {1, 1, 1}, {{0, 1, 0}, {-1, 0, 0}, {0, 0, 1}}},
      {"not Fixed: no world matrix", {0, 0, 0}, 6, 0, effectset::kLinear, 0, true, {1, 1, 1}, {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}},
      {"aligned: +Z onto the element's +X", {0, 0, 0}, 6, 1, effectset::kLinear, 0, false, {1, 1, 1}, {{0, 0, -1}, {0, 1, 0}, {1, 0, 0}}},
      {"entry kind 1 is never aligned", {0, 0, 0}, 6, 1, effectset::kLinear, 1, false, {1, 1, 1}, {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}},
  };
  for (const Case& c : cases) {
    U unit;
    unit.mDirectionFlag = 1;
    // The model is shared by all cases and only marks the unit as bound. The frame itself is read
    // from the element's world matrix.
    if (c.bound) unit.setModel(&model);
    ElementWork e;
    e.mRelationKind = c.kind;
    e.mMode = u8(c.entryKind << ElementWork::kModeEntryKindShift);
    // Each case gets the turned matrix, needed or not, so the unbound and non-Fixed rows show that
    // it is ignored rather than absent.
    std::memcpy(e.mWorldMatrix, world, sizeof world);
    // The direction becomes +X. A z component left in place would tilt the target of the aligned
    // case.
    e.mDirection[0] = 1;
    e.mDirection[2] = 0;
    u8 rotation[16] = {};
    rotation[U::kRotOrder] = c.order;
    // Axis code 4 is +Z, the axis that alignment turns onto the element's direction. It is set in
    // all cases, so the align byte and the entry kind decide whether the turn happens.
    rotation[U::kRotAlignAxis] = 4;
    rotation[U::kRotAlign] = c.align;
    ZeMatrix m;
    EXPECT_EQ(unit.buildRotationScaleMatrix(c.angles, e, &m, rotation, c.scale), &m);
    for (u32 i = 0; i < 3; ++i) {
      EXPECT_NEAR(m.m[i].x, c.rows[i][0], 1e-6f) << c.what << " row " << i;
      EXPECT_NEAR(m.m[i].y, c.rows[i][1], 1e-6f) << c.what << " row " << i;
      EXPECT_NEAR(m.m[i].z, c.rows[i][2], 1e-6f) << c.what << " row " << i;
      EXPECT_EQ(m.m[i].w, 0.0f) << c.what;
    }
    // The world matrix is placed at (5, 5, 5), yet the last row stays (0, 0, 0, 1): the basis
    // takes the turn and leaves the translation out.
    EXPECT_EQ(m.m[3], ZeVector4(0, 0, 0, 1)) << c.what;
    unit.setModel(nullptr);
  }
}

}  // namespace
