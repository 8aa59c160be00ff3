// Integer rectangles: building from a point and a size, intersection.
#include <gtest/gtest.h>

#include "core/math/ZeRect.h"

TEST(ZeRect, SetPointSize) {
  ZeRect r;
  r.setPointSize(10, -5, 30, 20);
  EXPECT_EQ(r, (ZeRect{10, -5, 40, 15}));
}

TEST(ZeRect, Intersect) {
  const struct {
    ZeRect a, b, out;
  } cases[] = {
      {{0, 0, 100, 50}, {20, 10, 200, 40}, {20, 10, 100, 40}},
      {{0, 0, 10, 10}, {20, 0, 30, 10}, {0, 0, 0, 10}},    // apart in x: left and right become 0
      {{0, 0, 10, 10}, {0, 15, 10, 30}, {0, 0, 10, 0}},    // apart in y: top and bottom become 0
      {{0, 0, 10, 10}, {10, 10, 20, 20}, {10, 10, 10, 10}},  // touching corners stay as they are
      {{5, 5, 6, 6}, {0, 0, 100, 100}, {5, 5, 6, 6}},
  };
  for (const auto& c : cases) {
    ZeRect r = c.a;
    r.intersect(c.b);
    EXPECT_EQ(r, c.out) << r.left << "," << r.top << "," << r.right << "," << r.bottom;
  }
  EXPECT_FALSE((ZeRect{1, 2, 3, 4}) == (ZeRect{1, 2, 3, 5}));
}
