// The light units: defaults, the attribute and colour properties, the point
// light's parent following, fall-off and range tests, the infinite and
// hemisphere contributions, and the bases that answer nothing.
#include <gtest/gtest.h>

#include "core/object/ZePropertyList.h"
#include "geometry/ZeCurve.h"
#include "render/light/uHemiSphereLight.h"
#include "render/light/uInfiniteLight.h"
#include "render/light/uPointLight.h"
#include "render/light/uShadowLight.h"
#include "tests/render/light/LightTestSupport.h"

namespace {

// A coordinate unit with a matrix per joint: joint n translates by (0, 100 n, 0).
class tJointedCoord : public uCoord {
public:
  // The state is set to active by hand here; the parent tests later end it with kill() to make a
  // light let go.
  tJointedCoord() { setState(kStateActive); }
  // A negative number gives the world matrix itself. Any other number rebuilds mJoint and ignores
  // mWorldMat, so joint 2 puts the local point (1, 2, 3) at (1, 202, 3) whatever the unit's own
  // position is.
  const ZeMatrix& getJointMatrix(s32 no) override {
    if (no < 0) return mWorldMat;
    mJoint = ZeMatrix::identity();
    mJoint.m[3] = {0, 100.0f * f32(no), 0, 1};
    return mJoint;
  }
  // Backs the reference getJointMatrix returns, so a later call for another joint overwrites what
  // an earlier caller still refers to.
  ZeMatrix mJoint;
};

// Overrides nothing, so calls made through it reach the answers of uLight itself; tBareShadow does
// the same for uShadowLight.
class tBareLight : public uLight {};
class tBareShadow : public uShadowLight {};

class LightUnits : public LightFixture {
protected:
  // Three blocks of twelve floats, red at 0, green at 12 and blue at 24, with the first nine of a
  // block compared. The fill of -1 keeps an untouched buffer from passing for a black result.
  std::vector<f32> sample = std::vector<f32>(sLight::kShFloats, -1.0f);
  // Coefficient 0 of the red block: the colour x strength x 0.8340965.
  f32 band0() const { return sample[0]; }
};

TEST_F(LightUnits, ConstructorDefaults) {
  // Rows 0 and 2 are read again by index after the loop, so a new row belongs at the end.
  struct Case {
    uLight* light;
    u8 attr, kind;
  } cases[] = {{make<uInfiniteLight>(), 0x08, 1},
               {make<uPointLight>(), 0x48, 2},
               {make<uHemiSphereLight>(), 0x02, 0},
               {make<tBareLight>(), 0x08, 0}};
  for (const Case& c : cases) {
    EXPECT_EQ(c.light->mAttr, c.attr) << c.light->getName();
    EXPECT_EQ(c.light->mLightKind, c.kind) << c.light->getName();
    EXPECT_EQ(c.light->mGroup, 3u);
    EXPECT_EQ(c.light->mLightMask.x, 1.0f);
    EXPECT_EQ(c.light->mLightMask.y, 0.0f);
  }
  EXPECT_EQ(cases[2].light->mColor, ZeVector4(1, 1, 1, 0)) << "the hemisphere light has no diffuse factor";
  EXPECT_EQ(cases[0].light->mColor, ZeVector4(1, 1, 1, 1));
  // Nothing here registers a light explicitly: make alone has to bring all four into the registry,
  // the bare one included.
  EXPECT_EQ(mpLights->getLightNum(), 4u);
  EXPECT_EQ(uLight::DTI.newInstance(), nullptr) << "abstract";
  EXPECT_EQ(uShadowLight::DTI.newInstance(), nullptr);
}

TEST_F(LightUnits, AttributeAndColourProperties) {
  auto* hemi = make<uHemiSphereLight>();
  auto* sun = make<uInfiniteLight>();
  // The casts give both elements one type, which the braced list needs for its element type to be
  // deduced.
  for (uLight* l : {static_cast<uLight*>(hemi), static_cast<uLight*>(sun)}) {
    ZePropertyList list;
    l->registerProperties(&list);
    // Both lights are given the same two bits. The hemisphere light has kind 0 and keeps only
    // 0x02, while the infinite light has kind 1 and keeps 0x0A.
    ASSERT_TRUE(list.findByName("mAttr")->setU32(0x0A));
    ASSERT_TRUE(list.findByName("mPriority")->setU32(0x12345));
    // mDiffuseFactor and the w of mColor are one value: the 2 written here as w is read back as
    // the factor, and the 0 then written as the factor comes back as w.
    ASSERT_TRUE(list.findByName("mColor")->set(ZeVector4(0.5f, 0.5f, 0.5f, 2)));
    EXPECT_EQ(list.findByName("mDiffuseFactor")->getF32(), 2.0f);
    ASSERT_TRUE(list.findByName("mDiffuseFactor")->setF32(0));
    ZeVector4 colour;
    ASSERT_TRUE(list.findByName("mColor")->get(&colour));
    EXPECT_EQ(colour, ZeVector4(0.5f, 0.5f, 0.5f, 0));
    // The property takes 32 bits but the field keeps the low 16, so 0x12345 becomes 0x2345.
    EXPECT_EQ(l->mPriority, 0x2345);
  }
  EXPECT_EQ(hemi->mAttr, 0x02) << "no per-pixel bit without a kind";
  EXPECT_EQ(sun->mAttr, 0x0A);
}

TEST_F(LightUnits, PointFallOffAndOwnPosition) {
  auto* p = make<uPointLight>();
  p->mPos = {1000, 0, 0};
  // move() derives mWorldPos, from which distances are measured. The range and colour set
  // afterwards take effect without another move.
  p->move();
  p->mStart = 200;
  p->mEnd = 1200;
  p->mColor = {1, 0.5f, 0.25f, 1};
  struct Case {
    f32 distance;
    bool lit;
    // Strength falls in a line from mStart to mEnd: at 700 it is (1200 - 700) / (1200 - 200) =
    // 0.5. At exactly 1200 the light still answers true with strength 0; only past it does it
    // answer false.
    f32 strength;
  } cases[] = {{150, true, 1}, {200, true, 1}, {700, true, 0.5f}, {1200, true, 0}, {1201, false, 0}};
  for (const Case& c : cases) {
    EXPECT_EQ(p->evaluateSH(ZeVector3(1000, c.distance, 0), sample.data()), c.lit) << c.distance;
    if (c.lit) {
      EXPECT_NEAR(band0(), 0.8340965f * c.strength, 1e-6f) << c.distance;
    }
  }
  // At its own position: the direction +x at full colour.
  ASSERT_TRUE(p->evaluateSH(p->mWorldPos, sample.data()));
  f32 want[36] = {};
  // The reference is built by the same SH routine, so the comparison below can be exact.
  ZeSH::evalDirectionalLight(ZeVector3(1, 0, 0), ZeVector3(1, 0.5f, 0.25f), want, want + 12, want + 24);
  for (u32 b = 0; b < 36; b += 12)
    for (u32 k = 0; k < 9; ++k) EXPECT_EQ(sample[b + k], want[b + k]) << b + k;
  // A range whose end is not beyond its start: full strength up to the end.
  p->mStart = 500;
  // With 500 and 300 the linear fade would have a negative length, so the range becomes a plain
  // cut: full at 300, nothing at 301.
  p->mEnd = 300;
  ASSERT_TRUE(p->evaluateSH(ZeVector3(1000, 300, 0), sample.data()));
  EXPECT_NEAR(band0(), 0.8340965f, 1e-6f);
  EXPECT_FALSE(p->evaluateSH(ZeVector3(1000, 301, 0), sample.data()));
}

TEST_F(LightUnits, PointFollowsItsParentUntilItEnds) {
  auto* parent = new tJointedCoord;
  parent->mWorldMat.m[3] = {10, 20, 30, 1};
  auto* p = make<uPointLight>();
  p->mPos = {1, 2, 3};
  p->setParent(parent);
  p->move();
  EXPECT_EQ(p->mWorldPos, ZeVector3(11, 22, 33)) << "joint -1: the world matrix";
  p->mParentNo = 2;
  p->move();
  EXPECT_EQ(p->mWorldPos, ZeVector3(1, 202, 3));
  ZeVector3 sphere;
  ASSERT_TRUE(p->getPosition(&sphere));
  EXPECT_EQ(sphere, ZeVector3(1, 202, 3));
  // The sphere's radius travels in w beside the centre, so it needs a check of its own.
  EXPECT_EQ(sphere.w, 3000.0f);
  // Killed: dropped at the next move, mPos taken as a world position.
  parent->kill();
  // kill() does not free the parent. The light notices the ended state in move(), so until then it
  // still holds the link.
  p->move();
  EXPECT_EQ(p->getParent(), nullptr);
  EXPECT_EQ(p->mWorldPos, ZeVector3(1, 2, 3));
  // Deleted: the handle reads null.
  auto* second = new tJointedCoord;
  p->setParent(second);
  // No kill() comes first, so the light has to learn from its handle alone that the object is
  // gone.
  delete second;
  delete parent;
  p->move();
  EXPECT_EQ(p->mWorldPos, ZeVector3(1, 2, 3));
}

TEST_F(LightUnits, PointRangeTests) {
  auto* p = make<uPointLight>();
  p->mPos = {0, 0, 0};
  p->move();
  p->mEnd = 3000;
  struct Box {
    ZeVector3 lo, hi;
    bool hit;
  } boxes[] = {
      {{2999, 2999, 2999}, {3100, 3100, 3100}, true},  // only the cube's corner: the cube, not the sphere
      {{3001, 0, 0}, {3100, 10, 10}, false},
      {{-5000, -3001, -5000}, {5000, -3000.5f, 5000}, false},
      {{-10, -10, -10}, {10, 10, 10}, true},
  };
  // The box test uses a cube of half side mEnd: the first box starts about 5194 from the centre,
  // well outside a sphere of 3000, and still hits.
  for (const Box& b : boxes)
    EXPECT_EQ(p->intersectsBox(ZeAABB(b.lo, b.hi)), b.hit) << b.lo.x << " " << b.lo.y;
  // The sphere's radius is added to the reach: 3040 - 50 = 2990 is inside 3000, while 3040 - 30 =
  // 3010 is not. A point at exactly 3000 counts as inside.
  EXPECT_TRUE(p->containsPoint(ZeSphere(ZeVector3(3040, 0, 0), 50)));
  EXPECT_FALSE(p->containsPoint(ZeSphere(ZeVector3(3040, 0, 0), 30)));
  EXPECT_TRUE(p->containsPoint(ZeSphere(ZeVector3(0, 3000, 0), 0)));
}

TEST_F(LightUnits, InfiniteAndHemisphereLightEverywhere) {
  auto* sun = make<uInfiniteLight>();
  sun->mDir = {0.36f, 0.8f, 0.48f};
  sun->mColor = {1, 0.95f, 0.85f, 1};
  auto* fill = make<uHemiSphereLight>();
  fill->mColor = {0.35f, 0.4f, 0.5f, 0};
  fill->mRevColor = {0.15f, 0.13f, 0.1f};
  const ZeVector3 anywhere(1e6f, -3, 7);
  // Floats near 1e7 are 1 apart, so adding 1 still gives the box a real size.
  const ZeAABB box(ZeVector3(1e7f, 1e7f, 1e7f), ZeVector3(1e7f + 1, 1e7f + 1, 1e7f + 1));
  f32 want[36];
  ASSERT_TRUE(sun->evaluateSH(anywhere, sample.data()));
  ZeSH::evalDirectionalLight(sun->mDir, ZeVector3(1, 0.95f, 0.85f), want, want + 12, want + 24);
  // Only the blue block is compared here, and only the green one for the hemisphere light below.
  for (u32 k = 0; k < 9; ++k) EXPECT_EQ(sample[24 + k], want[24 + k]);
  ASSERT_TRUE(fill->evaluateSH(anywhere, sample.data()));
  ZeSH::evalHemisphereLight(ZeVector3(0.35f, 0.4f, 0.5f), fill->mRevColor, fill->mDir, want, want + 12,
                            want + 24);
  for (u32 k = 0; k < 9; ++k) EXPECT_EQ(sample[12 + k], want[12 + k]);
  for (uLight* l : {static_cast<uLight*>(sun), static_cast<uLight*>(fill)}) {
    EXPECT_TRUE(l->intersectsBox(box));
    EXPECT_TRUE(l->containsPoint(ZeSphere(anywhere, 0)));
    ZeVector3 sphere;
    EXPECT_FALSE(l->getPosition(&sphere)) << "no bounding sphere";
  }
}

TEST_F(LightUnits, BasesAnswerNothing) {
  auto* bare = make<tBareLight>();
  EXPECT_FALSE(bare->evaluateSH(ZeVector3(), sample.data()));
  EXPECT_FALSE(bare->intersectsBox(ZeAABB(ZeVector3(-1, -1, -1), ZeVector3(1, 1, 1))));
  EXPECT_FALSE(bare->containsPoint(ZeSphere(ZeVector3(), 1)));
  ZeVector3 sphere;
  EXPECT_FALSE(bare->getPosition(&sphere));
  // The bare light's mAttr does hold 0x08, so it is its kind of 0 that keeps the enable value at
  // 0.
  mpLights->setupLightingAt(&mCtx, ZeVector3(), ~0u, 0x1A, nullptr);
  EXPECT_EQ(lighttest::scalar(mCtx, gQdLightEnable0), 0u) << "no kind: no per-pixel record";

  auto* shadow = make<tBareShadow>();
  // The base answers 0 even though its mIntensity is 1, as it has no shape to be inside of.
  EXPECT_EQ(shadow->getIntensityAt(ZeVector3()), 0.0f);
  EXPECT_FALSE(shadow->intersectsBox(ZeAABB(ZeVector3(-1, -1, -1), ZeVector3(1, 1, 1))));
  EXPECT_FALSE(shadow->containsPoint(ZeSphere(ZeVector3(), 1)));
  EXPECT_FALSE(shadow->getPosition(&sphere));
  EXPECT_EQ(shadow->mGroup, 3);
  EXPECT_EQ(shadow->mIntensity, 1.0f);
  ZePropertyList list;
  shadow->registerProperties(&list);
  ASSERT_TRUE(list.findByName("mGroup")->setU32(0x12345));
  EXPECT_EQ(shadow->mGroup, 0x2345) << "16 bits";
  auto* parent = new tJointedCoord;
  shadow->setParent(parent);
  // The parent must outlive the move() that drops it; the test owns it and deletes it last.
  parent->kill();
  shadow->move();
  EXPECT_EQ(shadow->getParent(), nullptr) << "an ending parent is dropped";
  delete parent;
}

}  // namespace
