// Vectors compared component by component within a tolerance.
#pragma once

#include <gtest/gtest.h>

#include "core/math/ZeVector.h"

inline void expectNearVector(const ZeVector3& got, const ZeVector3& want, f32 eps = 0.01f) {
  EXPECT_NEAR(got.x, want.x, eps);
  EXPECT_NEAR(got.y, want.y, eps);
  EXPECT_NEAR(got.z, want.z, eps);
}
