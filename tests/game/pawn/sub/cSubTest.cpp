// Shared math routines: angle wrapping, direction sectors, timers, matrix
// builders (checked against Eigen in double), segment crossing, weighted pick.
#include <gtest/gtest.h>

#include <Eigen/Geometry>
#include <bit>
#include <cmath>
#include <random>
#include <vector>

#include "core/math/ZeRandom.h"
#include "core/object/ZeArray.h"
#include "game/flow/system/sFps.h"
#include "game/pawn/sub/cSub.h"

namespace cSubTest {

// Checks the cSub math helpers with hand-worked cases and, for the matrix builders, with
// double-precision Eigen references. Angles are radians and vectors are rows, so a product applies
// its left factor first and a matrix keeps its position in row 3. Seeded inputs go both to the
// helper and to an Eigen twin built by eigenEuler, and expectNear compares the two element by
// element. The timer tests set the frame length through an sFps object that must outlive the
// calls, and the weighted-pick tests read or set the shared ZeRandom state.
constexpr f32 kPi = cSub::kPi;

// Row-vector matrices as the game writes them are the transposes of Eigen's
// column-vector rotations.
Eigen::Matrix4d eigenEuler(const Eigen::Vector3d& a, const char* order, const Eigen::Vector3d& pos) {
  // Each letter must be an uppercase X, Y or Z, since subtracting 'X' gives the axis index 0 to 2.
  // The transposed factors are appended on the right, so with row vectors the letters read in the
  // order the turns are applied: "XYZ" turns about X first.
  Eigen::Matrix3d r = Eigen::Matrix3d::Identity();
  for (const char* c = order; *c; ++c) {
    const int axis = *c - 'X';
    const Eigen::Matrix3d col = Eigen::AngleAxisd(a[axis], Eigen::Vector3d::Unit(axis)).toRotationMatrix();
    r = r * col.transpose();
  }
  Eigen::Matrix4d m = Eigen::Matrix4d::Identity();
  m.topLeftCorner<3, 3>() = r;
  m.block<1, 3>(3, 0) = pos.transpose();
  return m;
}

void expectNear(const ZeMatrix& m, const Eigen::Matrix4d& e, double tol) {
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) EXPECT_NEAR(m[r][c], e(r, c), tol) << "row " << r << " col " << c;
}

// The generator starts from a constant, so a failing iteration comes back on the next run. Adding
// or reordering a draw shifts every input after it.
struct Seeded {
  std::mt19937 gen{1234};
  f32 angle() { return std::uniform_real_distribution<f32>(-3.0f, 3.0f)(gen); }
  f32 coord() { return std::uniform_real_distribution<f32>(-500.0f, 500.0f)(gen); }
  ZeVector3 angles() {
    const f32 x = angle();
    const f32 y = angle();
    const f32 z = angle();
    return {x, y, z};
  }
  ZeVector3 point() {
    const f32 x = coord();
    const f32 y = coord();
    const f32 z = coord();
    return {x, y, z};
  }
};

Eigen::Vector3d toEigen(const ZeVector3& v) { return {v.x, v.y, v.z}; }

// A frame system whose frame lasts `dt` seconds, for the timers.
struct FrameClock {
  // The timer helpers take no time argument; the step reaches them only through this system. A
  // test therefore keeps its clock as a local for its whole body, even though it never names it
  // again.
  explicit FrameClock(f32 dt) { fps.mDeltaSec = dt; }
  sFps fps;
};

TEST(cSubAngles, WrapAngleTable) {
  // The result range is half open: pi itself comes out as -pi, while -pi stays. An input of 4 lies
  // past pi and loses one turn, giving about -2.283.
  struct Case {
    f32 in, out;
  } cases[] = {{4.0f, 4.0f - cSub::k2Pi}, {kPi, -kPi},  {-kPi, -kPi},
               {-kPi / 2, -kPi / 2},      {0.0f, 0.0f}, {7.0f, 7.0f - cSub::k2Pi}};
  for (const Case& c : cases) EXPECT_FLOAT_EQ(cSub::wrapAngle(c.in), c.out) << c.in;
  EXPECT_EQ(cSub::wrapAngle(-kPi), -kPi);
  // Zero comes back as a full turn, not as 0, so callers can't test the result against zero to
  // find "no turn".
  EXPECT_EQ(cSub::wrapAnglePositive(0.0f), cSub::k2Pi);
  EXPECT_FLOAT_EQ(cSub::wrapAnglePositive(-1.0f), cSub::k2Pi - 1.0f);
}

// Below one turn the wrap skips the remainder call: its bits stay those of
// the remainder formula, at the turn's edges, the zeros and a seeded sweep.
TEST(cSubAngles, WrapAngleKeepsTheRemainderFormulasBits) {
  const double turn = double(cSub::k2Pi);
  // Reference formula: the remainder is taken in double, rounded to single, then shifted down a
  // turn when it reaches pi. For -1 it gives 2 pi - 1 = 5.283, then -1 again; for 0 it gives 2 pi,
  // then 0. Rounding before the shift matters, because the shift is then done in single precision
  // and decides the last bits.
  auto formula = [turn](f32 x) {
    f32 r = x > 0.0f ? f32(std::fmod(double(x), turn)) : f32(turn - std::fmod(-double(x), turn));
    if (r >= kPi) r -= cSub::k2Pi;
    return r;
  };
  std::vector<f32> angles = {0.0f, -0.0f, cSub::k2Pi, -cSub::k2Pi, std::nextafter(cSub::k2Pi, 0.0f),
                             std::nextafter(-cSub::k2Pi, 0.0f), kPi, -kPi, 1e30f, -1e30f};
  u32 seed = 0x3a9u;
  for (int n = 0; n < 4000; ++n) {
    // The unsigned product wraps by definition. Dropping four bits leaves 28, so the subtraction
    // centres the value on zero and the scale spreads it over -20 to 20, a little over three turns
    // each way.
    seed = seed * 1664525u + 1013904223u;
    angles.push_back(f32(s32(seed >> 4) - (1 << 27)) * (20.0f / f32(1 << 27)));
  }
  // Bits are compared because float equality would accept -0 for +0.
  for (f32 a : angles) EXPECT_EQ(std::bit_cast<u32>(cSub::wrapAngle(a)), std::bit_cast<u32>(formula(a))) << a;
}

TEST(cSubAngles, DiffAndStepsTakeTheShortWay) {
  // The result is the first angle minus the second, wrapped: -3 - 3 = -6, plus a turn is about
  // 0.283.
  EXPECT_NEAR(cSub::angleDiff(-3.0f, 3.0f), 2 * M_PI - 6.0, 1e-6);
  struct Case {
    f32 from, to, step, out;
  } cases[] = {{0, 3, 0.1f, 0.1f}, {3, -3, 0.1f, 0.1f}, {1, 1, 0.1f, 0.0f}, {0, -0.05f, 0.1f, -0.05f}};
  // Wrapping a small negative angle goes through 2 pi and back: single-precision loss.
  for (const Case& c : cases)
    EXPECT_NEAR(cSub::turnStep(c.from, c.to, c.step), c.out, 1e-6f) << c.from << "->" << c.to;
  // No wrapping: from 3 to -3 goes the long way down.
  EXPECT_FLOAT_EQ(cSub::approachStep(3.0f, -3.0f, 0.1f), -0.1f);
  EXPECT_TRUE(cSub::isAngleInRange(3.0f, -3.0f, 0.3f));
}

TEST(cSubAngles, SplitBlendAndClampedInverses) {
  f32 w0 = 0, wp = 0, wn = 0;
  // The sign picks which side weight gets the magnitude, and the centre keeps the rest: 0.75 + 0 +
  // 0.25 = 1.
  cSub::splitBlend(-0.25f, w0, wp, wn);
  EXPECT_FLOAT_EQ(w0, 0.75f);
  EXPECT_EQ(wp, 0.0f);
  EXPECT_FLOAT_EQ(wn, 0.25f);
  EXPECT_FLOAT_EQ(cSub::acosClamped(1.5f), 0.0f);
  EXPECT_FLOAT_EQ(cSub::asinClamped(-2.0f), -kPi / 2);
}

// Unit yaws for which the routine sees a target on +Z `degrees` off, searched
// ulp by ulp around the nominal yaw: `onBound` gets one that lands exactly on
// it when one exists, `inside` and `outside` the nearest ones on each side
// (inside = nearer to straight ahead).
struct BoundYaws {
  bool exact = false;
  f32 onBound = 0, inside = 0, outside = 0;
};
BoundYaws yawsAround(f32 degrees) {
  const ZeVector3 a{0, 0, 0}, b{0, 0, 100};
  BoundYaws out;
  f32 bestIn = 1e9f, bestOut = 1e9f;
  // The target lies at yaw 0, so the difference seen is minus the pawn's yaw; hence the negated
  // start value.
  f32 up = -degrees / cSub::kRadToDeg, down = up;
  for (int i = 0; i < 4096; ++i) {
    for (f32 y : {up, down}) {
      const f32 g = cSub::yawDiffTo(a, b, y) * cSub::kRadToDeg;
      // Comparing magnitudes makes "inside" mean nearer to straight ahead for negative bounds too:
      // for -135, a difference of -134.9 is inside and -135.1 outside.
      const f32 off = std::fabs(g) - std::fabs(degrees);
      if (g == degrees) {
        out.exact = true;
        out.onBound = y;
      } else if (off < 0 && -off < bestIn) {
        bestIn = -off;
        out.inside = y;
      } else if (off > 0 && off < bestOut) {
        bestOut = off;
        out.outside = y;
      }
    }
    // One representable float per pass in each direction, so the search covers 4095 neighbours on
    // either side of the nominal yaw.
    up = std::nextafter(up, 10.0f);
    down = std::nextafter(down, -10.0f);
  }
  return out;
}

TEST(cSubDirections, QuadrantSectorsAndTheirBounds) {
  const ZeVector3 a{0, 0, 0}, b{0, 0, 100};
  struct Case {
    f32 degrees;
    s32 inside, outside;
    bool reachable;  // whether single precision can land exactly on the bound
  } cases[] = {{45, 0, 1, true}, {135, 1, 3, true}, {-45, 0, 2, false}, {-135, 2, 3, true}};
  // Sector 0 is ahead, 1 the positive side, 2 the negative side and 3 behind. At -135 the inside
  // sector is therefore 2 and the outside one 3.
  for (const Case& c : cases) {
    const BoundYaws yaws = yawsAround(c.degrees);
    // Reachability is asserted so that the check on the bound can't drop out unnoticed if the
    // angle arithmetic changes its rounding.
    ASSERT_EQ(yaws.exact, c.reachable) << c.degrees;
    // A bound itself belongs to the earlier sector of the test order.
    if (yaws.exact) {
      EXPECT_EQ(cSub::getDirectionQuadrant(a, b, yaws.onBound), c.inside) << c.degrees;
    }
    EXPECT_EQ(cSub::getDirectionQuadrant(a, b, yaws.inside), c.inside) << c.degrees;
    EXPECT_EQ(cSub::getDirectionQuadrant(a, b, yaws.outside), c.outside) << c.degrees;
  }
  struct Plain {
    f32 degrees;
    s32 quadrant;
  } plain[] = {{0, 0}, {90, 1}, {-90, 2}, {170, 3}, {-170, 3}, {180, 3}};
  for (const Plain& c : plain)
    EXPECT_EQ(cSub::getDirectionQuadrant(a, b, -c.degrees / cSub::kRadToDeg), c.quadrant) << c.degrees;
}

TEST(cSubDirections, YawPitchAndSides) {
  const ZeVector3 a{0, 0, 0}, b{0, 10, 10};
  EXPECT_FLOAT_EQ(cSub::yawTo(a, {10, 0, 0}), kPi / 2);
  EXPECT_FLOAT_EQ(cSub::pitchBetween(a, b), kPi / 4);
  EXPECT_FLOAT_EQ(cSub::pitchTo(a, b), -kPi / 4);  // positive when the target is below
  EXPECT_TRUE(cSub::isTargetOnNegSide(a, {-5, 0, 5}, 0.0f));
  EXPECT_FALSE(cSub::isTargetOnNegSide(a, {5, 0, 5}, 0.0f));
  EXPECT_TRUE(cSub::isOnNegSideOf(a, {-1, 0, 1}, {1, 0, 1}));
  bool flag = false;
  // 0.3 lies between the two limits, so the answer depends on the flag's earlier value: a clear
  // flag stays clear and a set one stays set.
  cSub::updateAngleHysteresis(flag, 0.3f, 0.0f, 0.5f, 0.2f);
  EXPECT_FALSE(flag);  // enter limit 0.2
  flag = true;
  cSub::updateAngleHysteresis(flag, 0.3f, 0.0f, 0.5f, 0.2f);
  EXPECT_TRUE(flag);  // stay limit 0.5
}

TEST(cSubDirections, ReverseAngleIn4096ths) {
  const ZeMatrix m;  // Z axis (0, 0, 1)
  // A full turn is 4096 units. A direction along the facing has its reverse straight behind, half
  // a turn or 2048; one against the facing gives 0, as does a zero vector.
  EXPECT_EQ(cSub::getAngleToReverse12(m, {0, 0, 5}), 2048);
  EXPECT_EQ(cSub::getAngleToReverse12(m, {0, 0, -5}), 0);
  EXPECT_EQ(cSub::getAngleToReverse12(m, {0, 0, 0}), 0);
  // Damage coming along -X: the reverse points to +X, a quarter turn toward growing yaw.
  const u16 quarter = cSub::getAngleToReverse12(m, {-1, 0, 0});
  const u16 other = cSub::getAngleToReverse12(m, {1, 0, 0});
  EXPECT_EQ(quarter + other, 4096);
  EXPECT_TRUE(quarter == 1024 || other == 1024);
  ZeMatrix flat;
  // A Z axis pointing straight up has no heading in the XZ plane, and the answer is then 0
  // whatever the direction.
  flat[2] = {0, 1, 0, 0};
  EXPECT_EQ(cSub::getAngleToReverse12(flat, {0, 0, 5}), 0);
}

TEST(cSubTimers, CountersAtAndPastTheirLimits) {
  FrameClock clock(0.25f);
  f32 t = 0.0f;
  // countDownReached answers true only in the call that brings the timer to zero, so a timer
  // already at zero gives false. countDown answers true there each time. From 0.3 the steps leave
  // 0.05, then a value clamped to 0.
  EXPECT_FALSE(cSub::countDownReached(t));
  EXPECT_EQ(t, 0.0f);
  EXPECT_TRUE(cSub::countDown(t));
  EXPECT_TRUE(cSub::countDown(t));
  t = 0.3f;
  EXPECT_FALSE(cSub::countDownReached(t));
  EXPECT_TRUE(cSub::countDownReached(t));
  EXPECT_EQ(t, 0.0f);

  t = 5.0f;
  // A timer already past its limit is left alone, while one that crosses it in this call is set to
  // the limit: 0.25, 0.5, then 0.6 and not 0.75. countUpPassed below doesn't clamp.
  EXPECT_TRUE(cSub::countUpTo(t, 3.0f));
  EXPECT_EQ(t, 5.0f);
  t = 0.0f;
  EXPECT_FALSE(cSub::countUpTo(t, 0.6f));
  EXPECT_FALSE(cSub::countUpTo(t, 0.6f));
  EXPECT_TRUE(cSub::countUpTo(t, 0.6f));
  EXPECT_EQ(t, 0.6f);
  t = 0.5f;
  EXPECT_TRUE(cSub::countUpPassed(t, 0.6f));
  EXPECT_EQ(t, 0.75f);
}

TEST(cSubTimers, DebounceNeedsTheRequestHeldForTheDelay) {
  FrameClock clock(0.25f);
  bool flag = false;
  f32 t = 0.0f;
  // The first delay is for setting the flag, the second for clearing it. At 0.25 s a frame that
  // takes two held frames to set and four to clear, and the timer restarts from 0 after a switch.
  cSub::updateDebounce(flag, 1, t, 0.5f, 1.0f);
  cSub::updateDebounce(flag, 0, t, 0.5f, 1.0f);  // interrupted: restarts
  EXPECT_EQ(t, 0.0f);
  cSub::updateDebounce(flag, 1, t, 0.5f, 1.0f);
  EXPECT_FALSE(flag);
  cSub::updateDebounce(flag, 1, t, 0.5f, 1.0f);
  EXPECT_TRUE(flag);
  EXPECT_EQ(t, 0.0f);
  for (int i = 0; i < 3; ++i) cSub::updateDebounce(flag, 0, t, 0.5f, 1.0f);
  EXPECT_TRUE(flag);
  cSub::updateDebounce(flag, 0, t, 0.5f, 1.0f);
  EXPECT_FALSE(flag);
}

TEST(cSubPositions, RingCylinderAndBounds) {
  const ZeVector3 a{0, 0, 0};
  // The inner radius is exclusive, so even with an inner radius of 0 the centre itself is outside.
  EXPECT_FALSE(cSub::isInRingXZ(a, a, 10.0f, 0.0f));
  EXPECT_FALSE(cSub::isInRingXZ(a, {3, 0, 0}, 10.0f, 3.0f));  // on the inner radius: outside
  EXPECT_TRUE(cSub::isInRingXZ(a, {3.5f, 0, 0}, 10.0f, 3.0f));
  // The XZ distance of (3, 4) is exactly 5 and the height exactly 5: both cylinder limits are
  // inclusive.
  EXPECT_TRUE(cSub::isInCylinder(a, {3, 5, 4}, 5.0f, 5.0f));
  EXPECT_FALSE(cSub::isInCylinder(a, {3, 5.5f, 4}, 5.0f, 5.0f));
  EXPECT_TRUE(cSub::isNearerXZBy(a, {1, 0, 0}, {5, 0, 0}, 4.0f));
  EXPECT_FALSE(cSub::isNearerXZBy(a, {1, 0, 0}, {5, 0, 0}, 4.5f));
  EXPECT_FALSE(cSub::isNearerXZBy(a, {2, 0, 0}, {0, 0, 2}, 0.1f));
  EXPECT_TRUE(cSub::isNearerXZBy(a, {2, 0, 0}, {0, 0, 2}, 0.0f));
  bool in = false;
  // Entering needs the smaller radius, 5, and staying only the larger, 10, so a distance of 8
  // gives either answer depending on the flag.
  cSub::updateRangeHysteresis(in, a, {8, 0, 0}, 10, 5, 10, 10);
  EXPECT_FALSE(in);
  cSub::updateRangeHysteresis(in, a, {4, 0, 0}, 10, 5, 10, 10);
  EXPECT_TRUE(in);
  cSub::updateRangeHysteresis(in, a, {8, 0, 0}, 10, 5, 10, 10);
  EXPECT_TRUE(in);
}

TEST(cSubPositions, LimitMoveAndPlace) {
  ZeVector3 out;
  // The offset has length 50 and is scaled by 10 / 50, which keeps its direction.
  cSub::limitVector(out, {0, 0, 0}, {30, 0, 40}, 10.0f);
  EXPECT_FLOAT_EQ(out.x, 6.0f);
  EXPECT_FLOAT_EQ(out.z, 8.0f);
  cSub::limitVector(out, {1, 1, 1}, {1, 1, 1}, 0.0f);
  EXPECT_EQ(out, ZeVector3(0, 0, 0));  // no NaN from a zero vector
  ZeVector3 p{0, 2, 0};
  cSub::moveAlongYaw(p, 10.0f, kPi / 2);
  EXPECT_NEAR(p.x, 10.0f, 1e-5f);
  EXPECT_EQ(p.y, 2.0f);
  ZeVector3 pos, ang;
  // The offset is turned by the given yaw before it is added: 5 along Z becomes 5 along X, so 10 +
  // 5 = 15. The returned yaw is half a turn from the given one.
  cSub::placeFacingBack({10, 0, 0}, kPi / 2, {0, 1, 5}, pos, ang);
  EXPECT_NEAR(pos.x, 15.0f, 1e-5f);
  EXPECT_NEAR(pos.z, 0.0f, 1e-5f);
  EXPECT_FLOAT_EQ(ang.y, -kPi / 2);
}

TEST(cSubPositions, SegmentsAndLinesInXZ) {
  ZeVector3 out;
  EXPECT_TRUE(cSub::intersectSegmentsXZ({-1, 7, 0}, {1, 7, 0}, {0, 0, -1}, {0, 0, 1}, out));
  EXPECT_EQ(out, ZeVector3(0, 7, 0));
  EXPECT_FALSE(cSub::intersectSegmentsXZ({-1, 0, 0}, {1, 0, 0}, {0, 0, 1}, {0, 0, 2}, out));   // t outside
  EXPECT_FALSE(cSub::intersectSegmentsXZ({-1, 0, 0}, {1, 0, 0}, {2, 0, -1}, {2, 0, 1}, out));  // past p2
  EXPECT_FALSE(cSub::intersectSegmentsXZ({0, 0, 0}, {1, 0, 0}, {0, 0, 1}, {1, 0, 1}, out));    // parallel
  // Each pair holds two points of an endless line, not a point and a direction. The crossing lies
  // outside both pairs, and its height is that of the first line's first point, with no
  // interpolation.
  const ZeVector3 l1[2] = {{0, 3, 0}, {1, 0, 0}};
  const ZeVector3 l2[2] = {{5, 0, 1}, {5, 0, 2}};
  EXPECT_TRUE(cSub::intersectLinesXZ(l1, l2, out));
  EXPECT_EQ(out, ZeVector3(5, 3, 0));
}

TEST(cSubMatrices, QuarterYawTurnsZOntoX) {
  ZeMatrix m;
  cSub::matrixFromPosAngles(m, {0, 0, 0}, {0, kPi / 2, 0});
  ZeVector3 out;
  cSub::transformPointByMatrix(out, {0, 0, 1}, m);
  EXPECT_NEAR(out.x, 1.0f, 1e-6f);
  EXPECT_NEAR(out.z, 0.0f, 1e-6f);
}

TEST(cSubMatrices, BuildersEqualEigenOnSeededInputs) {
  Seeded rnd;
  for (int i = 0; i < 50; ++i) {
    const ZeVector3 angA = rnd.angles();
    const ZeVector3 posA = rnd.point();
    const ZeVector3 angB = rnd.angles();
    const ZeVector3 posB = rnd.point();
    const ZeVector3 p = rnd.point();
    const Eigen::Matrix4d eA = eigenEuler(toEigen(angA), "XYZ", toEigen(posA));
    const Eigen::Matrix4d eB = eigenEuler(toEigen(angB), "XYZ", toEigen(posB));
    ZeMatrix m;
    expectNear(cSub::matrixFromPosAngles(m, posA, angA), eA, 1e-4);
    expectNear(cSub::matrixFromPosAnglesZYX(m, posA, angA), eigenEuler(toEigen(angA), "ZYX", toEigen(posA)),
               1e-4);
    // A is applied first, then B. The tolerance is looser here because positions of up to 500 pass
    // through single-precision rotations.
    expectNear(cSub::composePosAngles(m, posA, angA, posB, angB), eA * eB, 1e-2);
    ZeVector3 out;
    cSub::transformPoint(out, p, posA, angA);
    const Eigen::RowVector4d ep = Eigen::RowVector4d(p.x, p.y, p.z, 1) * eA;
    EXPECT_NEAR(out.x, ep[0], 1e-2);
    EXPECT_NEAR(out.y, ep[1], 1e-2);
    EXPECT_NEAR(out.z, ep[2], 1e-2);
    const double det = (eA * eB).topLeftCorner(3, 3).determinant();
    // m still holds the composed matrix from above, so this check must stay ahead of anything that
    // rewrites m.
    EXPECT_NEAR(cSub::det3(m), det, 1e-4);

    // setMatrixAngles keeps each row's length (over four elements) and row 3.
    ZeMatrix scaled;
    cSub::matrixFromPosAngles(scaled, posA, angA);
    // Doubling row 0 gives the rows unequal lengths, which shows that setMatrixAngles restores
    // each row's own length and not a common one.
    scaled[0] = {scaled[0].x * 2, scaled[0].y * 2, scaled[0].z * 2, 0};
    cSub::setMatrixAngles(scaled, angB);
    const Eigen::Matrix4d zxy = eigenEuler(toEigen(angB), "ZXY", Eigen::Vector3d::Zero());
    for (int c = 0; c < 3; ++c) {
      EXPECT_NEAR(scaled[0][c], 2 * zxy(0, c), 1e-5);
      EXPECT_NEAR(scaled[1][c], zxy(1, c), 1e-5);
    }
    EXPECT_EQ(scaled[3].x, posA.x);
    ZeMatrix unit;
    cSub::setMatrixAngles(unit, angB);
    ZeVector3 back;
    cSub::getMatrixAngles(back, unit);
    ZeMatrix again;
    // The round trip compares matrices, since different angle triples can describe the same
    // rotation.
    cSub::setMatrixAngles(again, back);  // identity rows have length 1
    expectNear(again, zxy, 1e-4);
  }
}

TEST(cSubMatrices, PositionRowsRotationCopyAndYawPitch) {
  ZeMatrix m;
  cSub::matrixFromPosAngles(m, {1, 2, 3}, {0.3f, 0.2f, 0.1f});
  // A w other than 1 shows that copyRotation carries it over while clearing the position, and that
  // setMatrixPos later resets it to 1.
  m[3].w = 2.0f;
  ZeMatrix r;
  cSub::copyRotation(r, m);
  EXPECT_EQ(r[3], ZeVector4(0, 0, 0, 2));
  EXPECT_EQ(r[1], m[1]);
  ZeVector3 p;
  cSub::getMatrixPos(p, cSub::setMatrixPos(m, {4, 5, 6}));
  EXPECT_EQ(p, ZeVector3(4, 5, 6));
  EXPECT_EQ(m[3].w, 1.0f);

  ZeMatrix look;
  cSub::matrixFromPosAngles(look, {10, 0, 0}, {0.4f, -1.0f, 0});
  ZeVector3 yp;
  cSub::matrixToYawPitch(yp, look);
  EXPECT_NEAR(yp.x, 0.4f, 1e-5f);  // positive x-angle looks down
  EXPECT_NEAR(yp.y, -1.0f, 1e-5f);
  EXPECT_EQ(yp.z, 0.0f);
}

TEST(cSubOther, WeightedPickSkipsZeroWeights) {
  const cSub::WeightedRow rows[] = {{2.0f, 7}, {0.0f, 9}, {0.0f, -1}};
  for (int i = 0; i < 100; ++i) EXPECT_EQ(cSub::pickWeighted(rows), 7);
  // A table with nothing but a negative-valued row returns that value, whatever its weight.
  const cSub::WeightedRow empty[] = {{1.0f, -4}};
  u32 before[4], after[4];
  ZeRandom::getState(before);
  EXPECT_EQ(cSub::pickWeighted(empty), -4);
  ZeRandom::getState(after);
  EXPECT_NE(before[3], after[3]);  // the draw still happened
}

TEST(cSubOther, WeightedPickFollowsTheDraw) {
  const cSub::WeightedRow rows[] = {{1.0f, 10}, {3.0f, 20}, {0.0f, -1}};
  const u32 words[4] = {1, 2, 3, 4};
  ZeRandom::setState(words);
  const f32 u = ZeRandom::nextFloat();
  // Restoring the state makes the pick consume the same draw as u. The weights total 4, so a draw
  // up to 0.25 falls in the first row and a larger one in the second.
  ZeRandom::setState(words);
  EXPECT_EQ(cSub::pickWeighted(rows), u * 4.0f <= 1.0f ? 10 : 20);
}

TEST(cSubOther, LowestBitAndCompaction) {
  EXPECT_EQ(cSub::lowestSetBit(0), -1);
  EXPECT_EQ(cSub::lowestSetBit(0x80000000u), 31);
  EXPECT_EQ(cSub::lowestSetBit(0x28u), 3);
  ZeArray array;
  ZeObject a, b;
  array.push(nullptr);
  array.push(&a);
  array.push(nullptr);
  array.push(&b);
  // Compaction closes the gaps left by null entries, keeps the order of the others and shortens
  // the length from 4 to 2.
  cSub::compactArray(array);
  ASSERT_EQ(array.mLength, 2u);
  EXPECT_EQ(array.at(0), &a);
  EXPECT_EQ(array.at(1), &b);
}

}  // namespace cSubTest
