// Light-space perspective fitting: the warp's parameter, the slice depths,
// the casters behind the slice, the degenerate camera and light, and the
// slice's corners landing in the map's volume for seeded cameras and lights.
#include <gtest/gtest.h>

#include <cmath>

#include "core/math/ZeRandom.h"
#include "geometry/ZeGeomMath.h"
#include "tests/render/shadow/ShadowTestSupport.h"

namespace {

// Runs the light-space fit on cameras built here and checks its matrices against slice corners
// worked out separately. camera() builds a view and projection, sliceCorners() turns a depth range
// of that camera into eight world points, and project() takes such points through the fitted
// matrices. A good fit puts them within -1 to 1 in x and y and 0 to 1 in z. Points are row
// vectors, so a product reads left to right: view, then projection. The ShadowFit tests call the
// static fit with plain matrices, while the ShadowFitUnit test goes through a unit and the
// viewport's camera and so needs the fixture.
constexpr f32 kFitPi = 3.14159265f;

struct Camera {
  ZeMatrix view, projection;
};

// The field of view is in degrees. The up vector is fixed at (0, 1, 0), so the line from eye to
// target must not run exactly along y; the straight-down case below therefore moves its target by
// 0.0001 in z.
Camera camera(const ZeVector3& eye, const ZeVector3& target, f32 nearZ = 5.0f, f32 farZ = 5000.0f, f32 fov = 50.0f) {
  Camera c;
  ZeMatrix::makeLookAt(c.view, eye, target, ZeVector3(0, 1, 0));
  ZeMatrix::makePerspective(c.projection, nearZ, farZ, fov * kFitPi / 180.0f, 16.0f / 9.0f);
  return c;
}

// The world corners of the camera's slice [n, f] (depths clamped as the fit clamps them).
std::vector<ZeVector3> sliceCorners(const Camera& c, f32 n, f32 f) {
  const ZeMatrix vp = c.view * c.projection, inverse = ZeGeomMath::inverse(vp);
  const ZeMatrix vi = ZeGeomMath::inverse(c.view);
  // The inverse view's last row holds the eye. The camera looks along its negative z axis, so the
  // forward direction is the negated third column of the view matrix.
  const ZeVector3 eye(vi.m[3].x, vi.m[3].y, vi.m[3].z);
  const ZeVector3 d = ZeGeomMath::normalizeOrKeep(ZeVector3(-c.view.m[0][2], -c.view.m[1][2], -c.view.m[2][2]));
  const auto depth = [&](f32 t) {
    const ZeVector4 q = ZeGeomMath::transform4(ZeVector4(eye.x + d.x * t, eye.y + d.y * t, eye.z + d.z * t, 1), vp);
    return q.z / q.w;
  };
  // Keeps the slice between the camera's own planes. With a near plane at 20 and a far one at
  // 5000, a start of 1 has a depth of about -19, which becomes 0, so the slice really begins at
  // 20.
  const f32 zn = std::max(depth(n), 0.0f), zf = std::min(depth(f), 1.0f);
  std::vector<ZeVector3> out;
  for (int i = 0; i < 8; ++i) {
    // The bits of i choose the corner: bit 0 right or left, bit 1 top or bottom, bit 2 far or
    // near. Corner 0 is thus the left, bottom, near one.
    const ZeVector4 q =
        ZeGeomMath::transform4(ZeVector4(i & 1 ? 1.0f : -1.0f, i & 2 ? 1.0f : -1.0f, i & 4 ? zf : zn, 1), inverse);
    out.push_back({q.x / q.w, q.y / q.w, q.z / q.w});
  }
  return out;
}

// The division by w is needed because a warped projection has a w that changes from point to
// point.
ZeVector3 project(const ZeVector3& p, const ZeMatrix& m) {
  const ZeVector4 q = ZeGeomMath::transform4(ZeVector4(p.x, p.y, p.z, 1), m);
  return {q.x / q.w, q.y / q.w, q.z / q.w};
}

bool finite(const ZeMatrix& m) {
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c)
      if (!std::isfinite(m.m[r][c])) return false;
  return true;
}

TEST(ShadowFit, WarpParameterOfALightAcrossTheView) {
  const Camera c = camera(ZeVector3(0, 0, 0), ZeVector3(0, 0, -100));
  ZeMatrix view, projection;
  uShadow::fitLightSpace(c.view, c.projection, ZeVector3(0, -1, 0), 4000, 5, 500, &view, &projection);
  // The nearest corner along the up axis lies at n' = sqrt(n f) + n = 55.
  f32 ymin = 1e30f;
  // With the warp, w equals this y, so its minimum is the smallest divisor among the corners and
  // has to stay above zero.
  for (const ZeVector3& p : sliceCorners(c, 5, 500)) ymin = std::min(ymin, ZeGeomMath::transformPoint(p, view).y);
  EXPECT_NEAR(ymin, 55.0f, 1e-2f);
  EXPECT_EQ(projection.m[1][3], 1.0f) << "w is the up coordinate";
}

TEST(ShadowFit, CornersLandInTheMapsVolume) {
  const u32 seed[4] = {7, 77, 777, 7777};
  // A fixed seed repeats the same forty cameras and lights on each run, so a reported trial number
  // can be reproduced.
  ZeRandom::setState(seed);
  for (int trial = 0; trial < 40; ++trial) {
    const f32 ex = ZeRandom::nextFloat() * 2000 - 1000;
    const f32 ey = ZeRandom::nextFloat() * 500;
    const f32 ez = ZeRandom::nextFloat() * 2000 - 1000;
    const f32 yaw = ZeRandom::nextFloat() * 2 * kFitPi;
    // For random values from 0 to 1 the pitch stays within 0.6 radians, about 34 degrees, well
    // away from the fixed up vector.
    const f32 pitch = ZeRandom::nextFloat() * 1.2f - 0.6f;
    const f32 lx = ZeRandom::nextFloat() * 2 - 1;
    const f32 lz = ZeRandom::nextFloat() * 2 - 1;
    const f32 n = 5 + ZeRandom::nextFloat() * 50;
    // The slice is at least 10 deep. Its start is no nearer than the camera's near plane at 5, and
    // its end is at most 3065, short of the far plane at 5000, so no depth is clamped in these
    // trials.
    const f32 f = n + 10 + ZeRandom::nextFloat() * 3000;
    const ZeVector3 eye(ex, ey, ez);
    const ZeVector3 dir(std::cos(pitch) * std::sin(yaw), std::sin(pitch), std::cos(pitch) * std::cos(yaw));
    const Camera c = camera(eye, eye + dir * 100.0f);
    // The fixed y of -1 keeps the light pointing down and the vector from having zero length.
    const ZeVector3 light = ZeGeomMath::normalizeOrKeep(ZeVector3(lx, -1.0f, lz));
    ZeMatrix view, projection;
    uShadow::fitLightSpace(c.view, c.projection, light, 4000, n, f, &view, &projection);
    ASSERT_TRUE(finite(view) && finite(projection)) << trial;
    const ZeMatrix m = view * projection;
    // The slice is convex, so as long as w stays positive, corners inside the volume mean that the
    // whole slice is inside.
    for (const ZeVector3& p : sliceCorners(c, n, f)) {
      const ZeVector3 q = project(p, m);
      EXPECT_GE(q.x, -1 - 1e-4f) << trial;
      EXPECT_LE(q.x, 1 + 1e-4f) << trial;
      EXPECT_GE(q.y, -1 - 1e-4f) << trial;
      EXPECT_LE(q.y, 1 + 1e-4f) << trial;
      EXPECT_GE(q.z, -1e-4f) << trial;
      EXPECT_LE(q.z, 1 + 1e-4f) << trial;
    }
  }
}

TEST(ShadowFit, SliceBehindTheNearPlaneAndCastersBehindIt) {
  const Camera c = camera(ZeVector3(0, 100, 0), ZeVector3(0, 100, -100), 20.0f);
  const ZeVector3 light = ZeGeomMath::normalizeOrKeep(ZeVector3(0.3f, -1.0f, 0.2f));
  ZeMatrix v1, p1, v2, p2;
  // A slice that starts in front of the camera's near plane: depth 0 there.
  uShadow::fitLightSpace(c.view, c.projection, light, 4000, 1, 300, &v1, &p1);
  // The reference for the comparison with 8000 below; both use the same slice, starting exactly at
  // the near plane.
  uShadow::fitLightSpace(c.view, c.projection, light, 4000, 20, 300, &v2, &p2);
  ASSERT_TRUE(finite(v1) && finite(p1));
  for (const ZeVector3& p : sliceCorners(c, 1, 300)) {
    const ZeVector3 q = project(p, v1 * p1);
    EXPECT_GE(q.z, -1e-4f);
    EXPECT_LE(std::fabs(q.x), 1 + 1e-4f);
  }
  // More distance behind the slice lowers only the depth minimum.
  ZeMatrix v3, p3;
  uShadow::fitLightSpace(c.view, c.projection, light, 8000, 20, 300, &v3, &p3);
  // Columns 0 and 1 produce x and y and must match. Column 2 produces the depth, which is meant to
  // differ, so it is left out.
  for (int r = 0; r < 4; ++r) {
    EXPECT_EQ(v3.m[r], v2.m[r]);
    EXPECT_NEAR(p3.m[r][0], p2.m[r][0], 1e-6f);
    EXPECT_NEAR(p3.m[r][1], p2.m[r][1], 1e-6f);
  }
  // Goes 6000 against the light, midway between the two distances. The 2000 to spare on either
  // side outweighs the slice's own extent, which is below 700, so the choice of corner doesn't
  // matter.
  const ZeVector3 caster = sliceCorners(c, 20, 300)[0] - light * 6000.0f;
  EXPECT_LT(project(caster, v2 * p2).z, 0.0f) << "beyond 4000 behind: outside";
  EXPECT_GE(project(caster, v3 * p3).z, 0.0f) << "within 8000 behind: inside";
}

TEST(ShadowFit, DegenerateCameraAndLight) {
  // A singular camera: the corners stay the NDC box, and the fit still ends finite.
  Camera flat;
  // Clearing the first row sends each x to 0, so the product of view and projection has
  // determinant 0 and no inverse.
  flat.projection = ZeMatrix();
  flat.projection.m[0] = {0, 0, 0, 0};
  ZeMatrix view, projection;
  uShadow::fitLightSpace(flat.view, flat.projection, ZeVector3(0, -1, 0), 100, 5, 500, &view, &projection);
  EXPECT_TRUE(finite(view) && finite(projection));
  // The light along the view: a plain orthographic fit that still holds the corners.
  const Camera c = camera(ZeVector3(0, 1000, 0), ZeVector3(0, 0, 0.0001f));
  uShadow::fitLightSpace(c.view, c.projection, ZeVector3(0, -1, 0), 100, 20, 900, &view, &projection);
  ASSERT_TRUE(finite(view) && finite(projection));
  EXPECT_EQ(projection.m[1][3], 0.0f) << "no warp";
  for (const ZeVector3& p : sliceCorners(c, 20, 900)) {
    const ZeVector3 q = project(p, view * projection);
    EXPECT_LE(std::fabs(q.x), 1 + 1e-4f);
    EXPECT_LE(std::fabs(q.y), 1 + 1e-4f);
    EXPECT_GE(q.z, -1e-4f);
    EXPECT_LE(q.z, 1 + 1e-4f);
  }
  // An empty slice (n = f): no division by zero.
  uShadow::fitLightSpace(c.view, c.projection, ZeVector3(0.6f, -0.8f, 0), 100, 300, 300, &view, &projection);
  EXPECT_TRUE(finite(view) && finite(projection));
}

class ShadowFitUnit : public ShadowFixture {};

TEST_F(ShadowFitUnit, WithoutACameraTheMatricesStayIdentities) {
  uSingleLSM* s = make<uSingleLSM>();
  ZeMatrix view, projection;
  mpCameras->setViewportCamera(0, nullptr);
  // On failure the outputs must keep what the caller put in them, here the identities of freshly
  // made matrices.
  EXPECT_FALSE(s->fitLightSpacePerspective(&mCtx, 5, 500, &view, &projection));
  EXPECT_EQ(view.m[0], ZeVector4(1, 0, 0, 0));
  EXPECT_EQ(projection.m[3], ZeVector4(0, 0, 0, 1));
  mpCameras->setViewportCamera(0, mpView);
  EXPECT_TRUE(s->fitLightSpacePerspective(&mCtx, 5, 500, &view, &projection));
}

}  // namespace
