// The shadow-light shapes: intensity fall-offs, parents that carry and then
// end, a box on a turning joint, the bounds, the property tables, and the
// darkening they give a light through the registry.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "core/object/ZePropertyList.h"
#include "render/light/uPointLight.h"
#include "render/light/uShadowLightKinds.h"
#include "tests/render/light/LightTestSupport.h"

namespace shadowkindstest {

// A parent whose joint 2 turns about y by mAngle and moves by mMove; its
// world matrix is a plain translation by (10, 20, 30).
class tTurningJoint : public uCoord {
public:
  // The world matrix never turns, so a result that shows a rotation can only have come through
  // joint 2.
  tTurningJoint() {
    setState(kStateActive);
    mWorldMat.m[3] = {10, 20, 30, 1};
  }
  const ZeMatrix& getJointMatrix(s32 no) override {
    if (no != 2) return mWorldMat;
    // The rotation replaces the whole matrix, so the translation row has to be written after it. A
    // point is therefore turned first and then moved.
    mJoint = ZeMatrix::rotationY(mAngle);
    mJoint.m[3] = {mMove.x, mMove.y, mMove.z, 1};
    return mJoint;
  }
  // In radians. The angle and mMove are read at each getJointMatrix call, so a test changes them
  // first and then calls move() on the light.
  f32 mAngle = 0;
  ZeVector3 mMove{0, 0, 0};
  // Holds the last matrix built for joint 2; the returned reference sees any later rebuild.
  ZeMatrix mJoint;
};

using namespace lighttest;

class ShadowLightShapes : public LightFixture {};

TEST_F(ShadowLightShapes, RegistrationKindsAndDefaults) {
  // Counting from a starting value keeps the checks independent of shadow lights already
  // registered.
  const u32 before = mpLights->getShadowLightNum();
  uShadowLight* kinds[] = {make<uPointShadowLight>(), make<uSpotShadowLight>(), make<uCapsuleShadowLight>(),
                           make<uCuboidShadowLight>()};
  EXPECT_EQ(mpLights->getShadowLightNum(), before + 4);
  for (u32 k = 0; k < 4; ++k) {
    // Kinds run from 1 to 4 in the order of the array, so its order is part of the check.
    EXPECT_EQ(kinds[k]->mLightKind, k + 1);
    EXPECT_EQ(kinds[k]->mGroup, 3);
    EXPECT_EQ(kinds[k]->mIntensity, 1.0f);
    EXPECT_EQ(kinds[k]->getDTI()->getParent(), &uShadowLight::DTI);
  }
  // The inverse of the fading part of each half axis: a fade that starts at 0.8 gives 1 / (1 -
  // 0.8) = 5.
  for (int i = 0; i < 3; ++i) EXPECT_NEAR(static_cast<uCuboidShadowLight*>(kinds[3])->mInvDecay[i], 5.0f, 1e-5f);
  // This leaves kinds[1] dangling, so only the count is looked at afterwards.
  destroy(kinds[1]);
  EXPECT_EQ(mpLights->getShadowLightNum(), before + 3);
  EXPECT_EQ(uShadowLight::DTI.newInstance(), nullptr);
}

TEST_F(ShadowLightShapes, PointAndSpotIntensity) {
  auto* p = make<uPointShadowLight>();
  p->mIntensity = 0.8f;
  p->mStart = 200;
  p->mEnd = 1200;
  p->mPos = {0, 0, 500};
  p->move();
  // The light and the sample points share y = 0 and z = 500, so d is the distance itself. At 700
  // the result is 0.8 x (1200 - 700) / 1000 = 0.4.
  struct Case {
    f32 d, want;
  } cases[] = {{100, 0.8f}, {700, 0.4f}, {1200, 0.0f}, {1201, 0.0f}};
  for (const Case& c : cases) EXPECT_NEAR(p->getIntensityAt({c.d, 0, 500}), c.want, 1e-6f) << c.d;
  p->mEnd = 150;  // an end before the start: full strength up to the end
  EXPECT_NEAR(p->getIntensityAt({150, 0, 500}), 0.8f, 1e-6f);
  EXPECT_EQ(p->getIntensityAt({151, 0, 500}), 0.0f);

  auto* s = make<uSpotShadowLight>();
  s->mIntensity = 0.6f;
  s->mPos = {0, 100, 0};
  s->mDir = {1, 0, 0};
  s->move();
  EXPECT_EQ(s->mWorldDir, ZeVector3(1, 0, 0));
  EXPECT_NEAR(s->getIntensityAt({50, 100, 0}), 0.6f, 1e-6f) << "on the axis inside mStart";
  // The default range runs from 100 to 3000, so 1550 is its middle: 0.6 x (3000 - 1550) / 2900 =
  // 0.3.
  EXPECT_NEAR(s->getIntensityAt({1550, 100, 0}), 0.3f, 1e-6f) << "on the axis, half way";
  EXPECT_EQ(s->getIntensityAt({3001, 100, 0}), 0.0f) << "beyond mEnd";
  // The cone is a full angle, so its edge lies 15 degrees off the axis. The distance of 1000 is
  // well inside the range, which leaves the cone as the only reason for a zero.
  const f32 outer = 15.5f * 0.017453292f;  // just outside the 30-degree cone
  EXPECT_EQ(s->getIntensityAt({1000 * std::cos(outer), 100 + 1000 * std::sin(outer), 0}), 0.0f);
  const f32 edge = 12.5f * 0.017453292f;  // in the soft edge
  const f32 soft = s->getIntensityAt({1000 * std::cos(edge), 100 + 1000 * std::sin(edge), 0});
  EXPECT_GT(soft, 0.0f);
  // The bound is what the range fade alone gives at distance 1000, about 0.414. Falling below it
  // shows that the cone's soft edge multiplies in as well.
  EXPECT_LT(soft, 0.6f * (1 - 900.0f / 2900.0f));
  // Target mode: the axis towards the target point.
  s->mTargetMode = true;
  // The target lies 50 along -z from the apex at (0, 100, 0), and the offset is normalised. The
  // old mDir of +x no longer counts, but mWorldDir changes only at the next move().
  s->mTargetPos = {0, 100, -50};
  s->move();
  EXPECT_EQ(s->mWorldDir, ZeVector3(0, 0, -1));
}

TEST_F(ShadowLightShapes, ParentsCarryUntilTheyEnd) {
  auto* parent = new tTurningJoint;
  auto* p = make<uPointShadowLight>();
  auto* s = make<uSpotShadowLight>();
  auto* c = make<uCapsuleShadowLight>();
  p->mPos = s->mPos = c->mPosA = {1, 2, 3};
  c->mPosB = {4, 5, 6};
  s->mDir = {1, 0, 0};
  for (uShadowLight* u : {static_cast<uShadowLight*>(p), static_cast<uShadowLight*>(s), static_cast<uShadowLight*>(c)})
    u->setParent(parent);
  // Only the spot follows joint 2. The other two keep the default joint number and so get the
  // parent's plain world translation.
  s->mParentNo = 2;
  parent->mAngle = 1.5707964f;  // +x turns to -z
  parent->mMove = {100, 0, 0};
  p->move();
  s->move();
  c->move();
  EXPECT_EQ(p->mWorldPos, ZeVector3(11, 22, 33));
  EXPECT_EQ(c->mWorldPosA, ZeVector3(11, 22, 33));
  EXPECT_EQ(c->mWorldPosB, ZeVector3(14, 25, 36));
  EXPECT_NEAR(s->mWorldDir.z, -1.0f, 1e-6f) << "the axis turns with the joint";
  // The quarter turn that takes +x to -z takes +z to +x, so the 3 in mPos.z lands on x and the
  // joint's 100 is added.
  EXPECT_NEAR(s->mWorldPos.x, 100 + 3.0f, 1e-4f);

  parent->kill();
  // The three lights drop the parent in their own move(), so each has to be moved before the
  // parent is deleted below.
  p->move();
  s->move();
  c->move();
  EXPECT_EQ(p->getParent(), nullptr) << "an ended parent is dropped";
  EXPECT_EQ(p->mWorldPos, p->mPos);
  EXPECT_EQ(s->mWorldPos, s->mPos);
  EXPECT_EQ(s->mWorldDir, s->mDir);
  EXPECT_EQ(c->mWorldPosA, c->mPosA);
  EXPECT_EQ(c->mWorldPosB, c->mPosB);
  delete parent;

  // A deleted parent reads as gone.
  auto* gone = new tTurningJoint;
  p->setParent(gone);
  // Deleted without kill(): the next move() must find the link empty and use mPos as a world
  // position.
  delete gone;
  p->move();
  EXPECT_EQ(p->mWorldPos, p->mPos);
}

TEST_F(ShadowLightShapes, BoxOnATurningJoint) {
  auto* parent = new tTurningJoint;
  auto* b = make<uCuboidShadowLight>();
  b->mIntensity = 0.5f;
  b->setParent(parent);
  b->mParentNo = 2;
  // Faces are distances from mCenter, so unequal ones shift the middle of the box: the centre of x
  // becomes (900 - 500) / 2 = 200 and its half size 700. mCenter itself stays at x = 0.
  b->mRightFace = 900;  // x from -500 to 900 in the joint's space
  b->mCenter = {0, 0, 100};
  const ZeVector3 local(800, 450, 150);  // in the x and y fades, inside the z inner box
  f32 first = 0;
  // Angle 0 has to come first: it sets the value that the other angles are compared with.
  for (f32 angle : {0.0f, 0.7f, 2.5f, -1.2f}) {
    parent->mAngle = angle;
    parent->mMove = {300, -40, 70};
    b->move();
    // The sample point rides on the same joint as the box, so its place within the box, and with
    // it the intensity, must not change with the angle.
    const ZeVector3 world = parent->getJointMatrix(2).transformPoint(local);
    const f32 got = b->getIntensityAt(world);
    if (angle == 0.0f) {
      first = got;
      // x: centre 200, half 700: b = 600 / 700, fade (1 - (0.857 - 0.8) x 5); y: 0.9 -> 0.5; z: 0.1 -> 1.
      EXPECT_NEAR(got, 0.5f * (1 - (600.0f / 700.0f - 0.8f) * 5) * 0.5f, 1e-5f);
    }
    EXPECT_NEAR(got, first, 1e-5f) << angle;
  }
  // 950 lies past the right face at 900, though y and z are at the middle of the box.
  EXPECT_EQ(b->getIntensityAt(parent->getJointMatrix(2).transformPoint({950, 0, 100})), 0.0f) << "outside";
  ZeVector3 sphere;
  ASSERT_TRUE(b->getPosition(&sphere));
  // The sphere sits at the middle of the faces, x = 200, not at mCenter.
  const ZeVector3 centre = parent->getJointMatrix(2).transformPoint({200, 0, 100});
  EXPECT_NEAR((sphere - centre).length(), 0.0f, 1e-3f);
  // Half the box's diagonal, from half sizes 700, 500 and 500: about 995.
  EXPECT_NEAR(sphere.w, std::sqrt(700.0f * 700 + 500 * 500 + 500 * 500), 1e-2f);
  parent->kill();
  b->move();
  // mParentNo is still 2, but without a parent the local coordinates are world ones, so the
  // untransformed point gives the first value again.
  EXPECT_NEAR(b->getIntensityAt({800, 450, 150}), first, 1e-5f) << "dropped: the box in the world";
  delete parent;
}

TEST_F(ShadowLightShapes, Bounds) {
  auto* p = make<uPointShadowLight>();
  p->mPos = {100, 0, 0};
  p->mEnd = 1000;
  p->move();
  auto* s = make<uSpotShadowLight>();
  s->mPos = {0, 0, 0};
  s->mDir = {0, 1, 0};
  s->mEnd = 2000;
  s->move();
  auto* c = make<uCapsuleShadowLight>();
  // mPosA stays at the origin, so the segment is 1000 long. The bounding sphere sits at its middle
  // with half the length plus the default mEnd as radius: 500 + 3000 = 3500.
  c->mPosB = {0, 1000, 0};
  c->move();
  ZeVector3 sphere;
  ASSERT_TRUE(p->getPosition(&sphere));
  EXPECT_EQ(sphere, ZeVector3(100, 0, 0));
  EXPECT_EQ(sphere.w, 1000.0f);
  ASSERT_TRUE(s->getPosition(&sphere));
  EXPECT_EQ(sphere, ZeVector3(0, 1000, 0)) << "mWorldPos + mWorldDir x mEnd / 2";
  EXPECT_EQ(sphere.w, 1000.0f);
  ASSERT_TRUE(c->getPosition(&sphere));
  EXPECT_EQ(sphere, ZeVector3(0, 500, 0));
  EXPECT_EQ(sphere.w, 3500.0f);

  // Touching counts: the centres are 1050 apart, exactly 1000 + 50. One unit more and the test
  // fails.
  EXPECT_TRUE(p->containsPoint(ZeSphere({1150, 0, 0}, 50)));
  EXPECT_FALSE(p->containsPoint(ZeSphere({1151, 0, 0}, 50)));
  // The nearest corner is (900, 900, 900) from the light, about 1559 away, so a hit shows that the
  // box is tested against a cube of half side mEnd.
  EXPECT_TRUE(p->intersectsBox(ZeAABB({1000, 900, 900}, {1200, 1000, 1000})));
  EXPECT_FALSE(p->intersectsBox(ZeAABB({1101, 0, 0}, {1200, 1, 1})));
  EXPECT_TRUE(s->containsPoint(ZeSphere({0, 1500, 0}, 10)));
  EXPECT_FALSE(s->containsPoint(ZeSphere({1500, 100, 0}, 10))) << "beside the cone";
  EXPECT_TRUE(s->intersectsBox(ZeAABB({-10, 1000, -10}, {10, 1010, 10})));
  EXPECT_FALSE(s->intersectsBox(ZeAABB({-10, -500, -10}, {10, -400, 10})) ) << "behind the apex";
  // The capsule is tested by its bounding sphere: 3600 = 3500 + 100 touches, although the
  // capsule's own surface is only 3000 from the segment here.
  EXPECT_TRUE(c->containsPoint(ZeSphere({3600, 500, 0}, 100)));
  EXPECT_FALSE(c->containsPoint(ZeSphere({3601, 500, 0}, 100)));
  EXPECT_FALSE(c->intersectsBox(ZeAABB({3501, 400, -10}, {3600, 600, 10})));
}

TEST_F(ShadowLightShapes, PropertyTables) {
  using P = ZeProperty;
  struct Entry {
    const char* name;
    u16 type;
  };
  // Compares only the entries a shape adds to the base table, in order, by name and type. The
  // ASSERT inside leaves the lambda, not the test, so the later tables are still checked.
  auto expectTable = [](uShadowLight* s, std::vector<Entry> want) {
    ZePropertyList base, list;
    // The qualified call skips the override and gives the base table alone. Its length is the
    // index of the shape's first own entry, which holds as long as a shape registers the base
    // entries first.
    s->uShadowLight::registerProperties(&base);
    s->registerProperties(&list);
    ASSERT_EQ(list.count() - base.count(), want.size()) << s->getName();
    for (size_t n = 0; n < want.size(); ++n) {
      const ZeProperty* got = list.getAt(u32(base.count() + n));
      EXPECT_STREQ(got->mpName, want[n].name) << s->getName() << " " << n;
      EXPECT_EQ(got->mType, want[n].type) << want[n].name;
    }
  };
  expectTable(make<uPointShadowLight>(), {{"Coord", P::kGroup},
                                          {"mPos", P::kVector3},
                                          {"Attenuation", P::kGroup},
                                          {"mStart", P::kF32},
                                          {"mEnd", P::kF32}});
  // The spot closes both of its groups with a kGroupEnd entry; the other three shapes leave theirs
  // open.
  expectTable(make<uSpotShadowLight>(),
              {{"Coord", P::kGroup},     {"mPos", P::kVector3},        {"mDir", P::kVector3},
               {"mTargetPos", P::kVector3}, {"mTargetMode", P::kBool}, {"mpTarget", P::kClassRef},
               {"mTargetNo", P::kS32},    {"", P::kGroupEnd},           {"Attenuation", P::kGroup},
               {"mStart", P::kF32},       {"mEnd", P::kF32},            {"mCone", P::kF32},
               {"mSpread", P::kF32},      {"", P::kGroupEnd}});
  expectTable(make<uCapsuleShadowLight>(), {{"Coord", P::kGroup},
                                            {"mPosA", P::kVector3},
                                            {"mPosB", P::kVector3},
                                            {"Attenuation", P::kGroup},
                                            {"mStart", P::kF32},
                                            {"mEnd", P::kF32}});
  auto* box = make<uCuboidShadowLight>();
  expectTable(box, {{"Coord", P::kGroup},       {"mCenter", P::kVector3},     {"mAngle", P::kVector3},
                    {"mQuat", P::kQuaternion},  {"mTopFace", P::kF32},        {"mBottomFace", P::kF32},
                    {"mFrontFace", P::kF32},    {"mBackFace", P::kF32},       {"mLeftFace", P::kF32},
                    {"mRightFace", P::kF32},    {"Adjust center", P::kEvent}, {"Attenuation", P::kGroup},
                    {"mDecayStart", P::kVector3}});
  ZePropertyList list;
  box->registerProperties(&list);
  ASSERT_TRUE(list.findByName("mAngle")->set(ZeVector3(0, 1.5707964f, 0)));
  // Setting the angles through the property also rebuilds the quaternion: a quarter turn about y
  // gives y = sin(45 degrees).
  EXPECT_NEAR(box->mQuat.y, std::sqrt(0.5f), 1e-6f);
  box->mTopFace = 800;
  box->mBottomFace = 200;
  // The event moves mCenter to the middle between the faces: (800 - 200) / 2 = 300 up, with the
  // other two pairs still even.
  list.findByName("Adjust center")->invokeEvent();
  EXPECT_EQ(box->mCenter, ZeVector3(0, 300, 0));
  ASSERT_TRUE(list.findByName("mGroup")->setU32(0x12345));
  EXPECT_EQ(box->mGroup, 0x2345);
}

TEST_F(ShadowLightShapes, DarkenALightThroughTheRegistry) {
  auto* lit = make<uPointLight>();
  lit->mAttr = uLight::kAttrPerPixel | uLight::kAttrBounded | uLight::kAttrSH;
  lit->mGroup = 1;
  lit->mColor = {0.5f, 1.0f, 2.0f, 1.0f};
  lit->move();
  // Returns the first per-pixel record and passes the w of the first SH constant out through the
  // pointer, so one call shows both paths by which the light reaches the shader.
  auto readings = [&](f32* ambient) {
    restart(0);
    mpLights->setupLightingAt(&mCtx, {0, 0, 0}, 0xFFFFFFFF, 0x1A, nullptr);
    *ambient = array(mCtx, gQdSHc)[0].w;
    return array(mCtx, gQdLightParam)[0];
  };
  f32 full = 0;
  // Has to be read before the shadow light exists, as making one already registers it.
  const ZeVector4 bright = readings(&full);
  auto* s = make<uPointShadowLight>();
  // Put in the same group as the light it is to darken.
  s->mGroup = 1;
  s->mIntensity = 0.8f;
  s->move();
  f32 dim = 0;
  const ZeVector4 record = readings(&dim);
  // The light is scaled by 1 minus the intensity: 1 - 0.8 = 0.2 on each colour channel.
  EXPECT_NEAR(record.x, 0.2f * bright.x, 1e-6f);
  EXPECT_NEAR(record.y, 0.2f * bright.y, 1e-6f);
  EXPECT_NEAR(record.z, 0.2f * bright.z, 1e-6f);
  EXPECT_NEAR(dim, 0.2f * full, 1e-6f) << "the SH too";
  // Beyond its range it darkens nothing; above 1 no further than black.
  s->mPos = {5000, 0, 0};
  s->move();
  // Compared exactly: out of range, the shadow light must leave the value untouched, not nearly
  // so.
  EXPECT_EQ(readings(&dim).x, bright.x);
  s->mPos = {0, 0, 0};
  s->mIntensity = 1.5f;
  s->move();
  // 1 - 1.5 would turn the colour negative; the factor stops at 0 instead.
  EXPECT_EQ(readings(&dim).x, 0.0f);
  EXPECT_NEAR(dim, 0.0f, 1e-6f);
}

}  // namespace shadowkindstest
