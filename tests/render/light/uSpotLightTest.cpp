// The spot light: the cone contribution and its soft edge, the three
// direction modes and their links, the bounding sphere, the sphere and
// pyramid tests, and the registry's spot record.
#include <gtest/gtest.h>

#include <cmath>

#include "render/light/uSpotLight.h"
#include "tests/render/light/LightTestSupport.h"

namespace {

constexpr f32 kSpotTestPi = 3.14159265f;

ZeVector3 offAxis(f32 degrees, f32 distance) {
  const f32 r = degrees * kSpotTestPi / 180.0f;
  return ZeVector3(std::sin(r) * distance, 0, std::cos(r) * distance);
}

class tTargetCoord : public uCoord {
public:
  tTargetCoord() { setState(kStateActive); }
};

class SpotLight : public LightFixture {
protected:
  uSpotLight* spot() {
    uSpotLight* s = make<uSpotLight>();
    s->move();
    return s;
  }
  // The strength of the red band-0 coefficient, or -1 when the light adds nothing.
  f32 strength(uSpotLight* s, const ZeVector3& p) {
    f32 sample[36];
    return s->evaluateSH(p, sample) ? sample[0] / 0.8340965f : -1.0f;
  }
};

TEST_F(SpotLight, ConeAndRangeFallOff) {
  uSpotLight* s = spot();
  EXPECT_EQ(s->mAttr, 0x48);
  EXPECT_EQ(s->mLightKind, 3);
  s->mStart = 200;
  s->mEnd = 1200;
  EXPECT_NEAR(strength(s, {0, 0, 150}), 1.0f, 1e-6f);
  EXPECT_NEAR(strength(s, {0, 0, 700}), 0.5f, 1e-6f);
  EXPECT_NEAR(strength(s, {0, 0, 1200}), 0.0f, 1e-6f);
  EXPECT_EQ(strength(s, {0, 0, 1200.5f}), -1.0f);
  // Cone 40, spread 20: full strength within 10 degrees, none past 20.
  s->mCone = 40;
  s->mSpread = 20;
  struct Case {
    f32 degrees, strength;
  } cases[] = {{0, 1}, {9.9f, 1}, {15, 0.5814724f}, {19.9f, 0.0132f}, {21, -1}};
  for (const Case& c : cases) EXPECT_NEAR(strength(s, offAxis(c.degrees, 50)), c.strength, 2e-3f) << c.degrees;
  EXPECT_NEAR(strength(s, offAxis(15, 50)), 0.5814724f, 1e-5f);
  // No spread: a hard edge at the cone.
  s->mSpread = 0;
  EXPECT_NEAR(strength(s, offAxis(19.5f, 50)), 1.0f, 1e-6f);
  EXPECT_EQ(strength(s, offAxis(20.5f, 50)), -1.0f);
  // A range whose end is not beyond its start: full strength up to the end.
  s->mStart = 1500;
  EXPECT_NEAR(strength(s, {0, 0, 1100}), 1.0f, 1e-6f);
}

TEST_F(SpotLight, DirectionModes) {
  uSpotLight* s = spot();
  auto* parent = new tTargetCoord;
  parent->mWorldMat = ZeMatrix::rotationY(kSpotTestPi / 2);  // +z turns to +x
  parent->mWorldMat.m[3] = {100, 0, 0, 1};
  auto* target = new tTargetCoord;
  target->mWorldMat.m[3] = {0, 500, 0, 1};

  // Fixed mode: mDir through the parent's rows, not normalised.
  s->mDir = {0, 0, 2};
  s->setParent(parent);
  s->move();
  EXPECT_NEAR(s->mWorldDir.x, 2.0f, 1e-6f);
  EXPECT_NEAR(s->mWorldDir.z, 0.0f, 1e-6f);
  EXPECT_EQ(s->mWorldPos, ZeVector3(100, 0, 0));

  // Target mode: normalised towards the target's point.
  s->setParent(nullptr);
  s->mTargetMode = true;
  s->mTargetPos = {0, 0, 0};
  s->setTarget(target);
  s->move();
  EXPECT_EQ(s->mWorldDir, ZeVector3(0, 1, 0));
  // The target at the apex: the zero vector, and no light anywhere.
  s->setTarget(nullptr);
  s->mPos = {0, 0, 0};
  s->move();
  EXPECT_EQ(s->mWorldDir, ZeVector3(0, 0, 0));
  for (const ZeVector3& p : {ZeVector3(0, 0, 50), ZeVector3(50, 0, 0), ZeVector3(0, -50, 0)})
    EXPECT_EQ(strength(s, p), -1.0f);

  // Rotation mode wins: (0, 0, 1) x Ry(pi/2) in order 0 is +x.
  s->mRTMode = true;
  s->mRot = {0, kSpotTestPi / 2, 0};
  s->mRotOrder = ZeMatrix::kOrderXYZ;
  s->move();
  EXPECT_NEAR(s->mWorldDir.x, 1.0f, 1e-6f);
  EXPECT_NEAR(s->mWorldDir.z, 0.0f, 1e-6f);
  s->mRotOrder = 7;  // no order: no rotation
  s->move();
  EXPECT_EQ(s->mWorldDir, ZeVector3(0, 0, 1));
  // The parent's rotation first, then the angles: (0,0,1) -> +x -> Ry(pi/2) -> -z.
  s->mRotOrder = ZeMatrix::kOrderXYZ;
  s->setParent(parent);
  s->move();
  EXPECT_NEAR(s->mWorldDir.z, -1.0f, 1e-6f);

  // Ending links are dropped: the values are taken as world values.
  s->mRTMode = false;
  s->mTargetMode = false;
  s->mDir = {0, 0, 1};
  parent->kill();
  s->move();
  EXPECT_EQ(s->getParent(), nullptr);
  EXPECT_EQ(s->mWorldDir, ZeVector3(0, 0, 1));
  delete parent;
  delete target;
}

TEST_F(SpotLight, BoundingSphereAndVolumeTests) {
  uSpotLight* s = spot();
  s->mPos = {0, 100, 0};
  s->mDir = {0, 0, 1};
  s->mEnd = 1000;
  s->mCone = 30;
  s->move();
  ZeVector3 sphere;
  ASSERT_TRUE(s->getPosition(&sphere));
  EXPECT_EQ(sphere, ZeVector3(0, 100, 500));
  EXPECT_EQ(sphere.w, 500.0f);

  struct SphereCase {
    const char* what;
    ZeVector3 c;
    f32 r;
    bool hit;
  } spheres[] = {
      {"apex inside, facing away", {0, 100, -5}, 10, true},
      {"on the axis", {0, 100, 500}, 1, true},
      {"beside the cone, reaching in", {200, 100, 500}, 100, true},
      {"beside the cone, short of it", {300, 100, 500}, 100, false},
      {"behind the apex", {0, 100, -500}, 10, false},
      {"beyond the range", {0, 100, 1100}, 50, false},
  };
  for (const SphereCase& c : spheres) EXPECT_EQ(s->containsPoint(ZeSphere(c.c, c.r)), c.hit) << c.what;

  struct BoxCase {
    const char* what;
    ZeVector3 lo, hi;
    bool hit;
  } boxes[] = {
      {"on the axis", {-10, 90, 400}, {10, 110, 420}, true},
      {"straight behind the apex", {-10, 90, -50}, {10, 110, -20}, false},
      {"within the first unit", {-0.1f, 99.9f, 0.1f}, {0.1f, 100.1f, 0.5f}, false},
      {"beyond the range", {-10, 90, 1010}, {10, 110, 1100}, false},
      {"beside the pyramid", {400, 90, 400}, {450, 110, 420}, false},
      {"across the far corner", {260, 350, 990}, {300, 400, 1000}, true},
  };
  for (const BoxCase& c : boxes) EXPECT_EQ(s->intersectsBox(ZeAABB(c.lo, c.hi)), c.hit) << c.what;

  // Looking straight down: the reference (0, 0, 1) still gives a pyramid around the axis.
  s->mDir = {0, -1, 0};
  s->move();
  EXPECT_TRUE(s->intersectsBox(ZeAABB(ZeVector3(-10, -600, -10), ZeVector3(10, -590, 10))));
  EXPECT_TRUE(s->intersectsBox(ZeAABB(ZeVector3(240, -901, -10), ZeVector3(250, -890, 10))));
  EXPECT_FALSE(s->intersectsBox(ZeAABB(ZeVector3(300, -610, -10), ZeVector3(320, -590, 10))));
  EXPECT_FALSE(s->intersectsBox(ZeAABB(ZeVector3(-10, 200, -10), ZeVector3(10, 300, 10))));
}

TEST_F(SpotLight, RegistryRecord) {
  uSpotLight* s = spot();
  s->mPos = {1, 2, 3};
  s->mDir = {0, -1, 0};
  s->mCone = 40;
  s->mSpread = 20;
  s->mStart = 200;
  s->mEnd = 1200;
  s->mColor = {1, 0.5f, 0.25f, 0.75f};
  s->move();
  mpLights->setupLightingAt(&mCtx, ZeVector3(1, -100, 3), ~0u, 0x08, nullptr);
  const std::vector<ZeVector4> r = lighttest::array(mCtx, gQdLightParam);
  ASSERT_EQ(r.size(), 4u);
  EXPECT_EQ(r[0], ZeVector4(1, 0.5f, 0.25f, 200));
  EXPECT_EQ(r[1], ZeVector4(1, 2, 3, 1.0f / 1000));
  EXPECT_EQ(r[2], ZeVector4(0, -1, 0, 1));
  EXPECT_TRUE(lighttest::near(r[3], ZeVector4(0.9396926f, 22.16551f, 0.75f, 0), 2e-4f)) << r[3];
  // No spread: a hard edge, never an infinite slope.
  s->mSpread = 0;
  mpLights->setupLightingAt(&mCtx, ZeVector3(1, -100, 3), ~0u, 0x08, nullptr);
  const f32 slope = lighttest::array(mCtx, gQdLightParam)[3].y;
  EXPECT_TRUE(std::isfinite(slope));
  EXPECT_GE(slope, 1e5f);
}

}  // namespace
