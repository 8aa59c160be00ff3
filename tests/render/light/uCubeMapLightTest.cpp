// The cube-map lights: the held texture and its coefficients, the colour
// tint, the sphere, capsule and box volumes with their bounds, "Adjust
// center", "mAngle" and the property tables.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "core/object/ZePropertyList.h"
#include "render/light/uCubeMapLight.h"
#include "render/resource/rTexture.h"
#include "tests/render/light/LightTestSupport.h"

namespace cubemaplighttest {

constexpr f32 kPi = std::numbers::pi_v<f32>;

// Adds nothing to uLight, so an instance can stand on the stack in ownProperties and show how many
// entries uLight registers by itself.
class tBareLight : public uLight {};

// Compares exactly, without a tolerance, against a default-constructed matrix. It suits checks
// that the identity was assigned; a matrix that only came out close to it through arithmetic would
// fail.
bool isIdentity(const ZeMatrix& m) {
  const ZeMatrix i;
  for (int r = 0; r < 4; ++r)
    if (!(m.m[r] == i.m[r])) return false;
  return true;
}

// One registered entry of a table: its name, type and attribute.
struct Entry {
  const char* name;
  // 0xFFFF means the type is not compared.
  u16 type;
  // Only the low byte of the registered attribute is compared with this.
  u16 attr;
};

// The entries a light registers after those of uLight.
std::vector<const ZeProperty*> ownProperties(uLight* light, ZePropertyList& list) {
  // The base entries are skipped by count, not by name, so this holds only while a light registers
  // uLight's entries before its own. The result points at entries obtained from `list`, so the
  // caller must keep that list alive while reading them.
  ZePropertyList base;
  tBareLight bare;
  bare.uLight::registerProperties(&base);
  light->registerProperties(&list);
  std::vector<const ZeProperty*> out;
  for (u32 n = base.count(); n < list.count(); ++n) out.push_back(list.getAt(n));
  return out;
}

void expectTable(uLight* light, const std::vector<Entry>& want) {
  ZePropertyList list;
  const std::vector<const ZeProperty*> got = ownProperties(light, list);
  // A fatal check, because the loop below indexes both vectors with the same n. It leaves only
  // this function; the calling test goes on to its next table.
  ASSERT_EQ(got.size(), want.size()) << light->getName();
  for (size_t n = 0; n < want.size(); ++n) {
    EXPECT_STREQ(got[n]->mpName, want[n].name) << light->getName() << " entry " << n;
    if (want[n].type != 0xFFFF) {
      EXPECT_EQ(got[n]->mType, want[n].type) << want[n].name;
    }
    EXPECT_EQ(got[n]->mAttribute & 0xFF, want[n].attr) << want[n].name;
  }
}

// Shares one texture among the lights of a test. The fixture holds one reference itself, so a
// count of 1 means no light holds the texture and 2 means one light does.
class CubeMapLights : public LightFixture {
protected:
  void SetUp() override {
    LightFixture::SetUp();
    mpTexture = new rTexture;
    // Every coefficient is non-zero and different, so a swapped channel or a shifted index shows
    // up. Channel c starts at c * 9: coefficient(1, 0) is 9.5 and coefficient(2, 8) is 26.5.
    for (u32 k = 0; k < 27; ++k) mpTexture->mCubeBlock[k] = 0.5f + f32(k);
  }
  void TearDown() override {
    for (cUnit* u : mOwned) delete u;  // the lights drop their references first
    // The pointers are dangling after the loop, so they are dropped before the base TearDown runs.
    mOwned.clear();
    mpTexture->release();
    LightFixture::TearDown();
  }
  // Coefficient k of channel c as the texture holds it.
  f32 coefficient(u32 c, u32 k) const { return mpTexture->mCubeBlock[c * 9 + k]; }
  // All 36 floats of the sample equal the factors times `strength` (red also
  // times `red`).
  void expectScaled(const uCubeMapLight* l, f32 strength, const std::string& where) {
    // Each factor block is three ZeVector4, read below as 12 consecutive floats starting at [0].x.
    // This covers floats 9-11 too, which do not come from the texture.
    const ZeVector4* blocks[3] = {l->FactorR, l->FactorG, l->FactorB};
    for (u32 c = 0; c < 3; ++c)
      for (u32 k = 0; k < 12; ++k) {
        // The tint is per channel: x scales red, y green and z blue. The colour's w plays no part.
        const f32 lane = c == 0 ? l->mColor.x : (c == 1 ? l->mColor.y : l->mColor.z);
        EXPECT_NEAR(sample[c * 12 + k], (&blocks[c][0].x)[k] * lane * strength, 1e-5f) << where << " " << c * 12 + k;
      }
  }

  rTexture* mpTexture = nullptr;
  // Starts at -1 so that floats an evaluation leaves unwritten do not pass for zeros.
  std::vector<f32> sample = std::vector<f32>(sLight::kShFloats, -1.0f);
};

TEST_F(CubeMapLights, TextureCoefficientsReferencesAndTint) {
  auto* l = make<uCubeMapLight>();
  EXPECT_EQ(l->mAttr, 0x02);
  EXPECT_EQ(l->mLightKind, 0);
  EXPECT_EQ(l->FactorR[0], ZeVector4(0, 0, 0, 0)) << "factor blocks start at zero";
  EXPECT_FALSE(l->evaluateSH({0, 0, 0}, sample.data())) << "no texture";
  // Written before the texture is set, to show that setCubeMap copies nine floats per channel and
  // leaves the last three of each block alone.
  l->FactorR[2].y = 7;  // float 9 of the red block
  l->FactorB[2].w = 8;  // float 11 of the blue block
  l->setCubeMap(mpTexture);
  l->setCubeMap(mpTexture);
  EXPECT_EQ(mpTexture->mRefCount, 2) << "the same texture twice keeps one reference";
  for (u32 k = 0; k < 9; ++k) {
    EXPECT_EQ((&l->FactorR[0].x)[k], coefficient(0, k));
    EXPECT_EQ((&l->FactorG[0].x)[k], coefficient(1, k));
    EXPECT_EQ((&l->FactorB[0].x)[k], coefficient(2, k));
  }
  EXPECT_EQ(l->FactorR[2].y, 7.0f) << "floats 9-11 kept";
  EXPECT_EQ(l->FactorB[2].w, 8.0f);
  // Halving is exact in floating point, so the samples can be compared with EXPECT_EQ.
  l->mColor = {0.5f, 1, 1, 1};
  ASSERT_TRUE(l->evaluateSH({0, 0, 0}, sample.data()));
  for (u32 k = 0; k < 9; ++k) {
    EXPECT_EQ(sample[k], 0.5f * coefficient(0, k)) << "only red halves";
    EXPECT_EQ(sample[12 + k], coefficient(1, k));
    EXPECT_EQ(sample[24 + k], coefficient(2, k));
  }
  // The plain kind has no volume: a box and a sphere a million units away are accepted, and
  // getPosition reports no bounding sphere.
  EXPECT_TRUE(l->intersectsBox(ZeAABB({1e6f, 1e6f, 1e6f}, {2e6f, 2e6f, 2e6f})));
  EXPECT_TRUE(l->containsPoint(ZeSphere({1e6f, 0, 0}, 1)));
  ZeVector3 s;
  EXPECT_FALSE(l->getPosition(&s));
  // None: released, factors kept, no contribution.
  l->setCubeMap(nullptr);
  EXPECT_EQ(mpTexture->mRefCount, 1);
  // The factors are copies and survive the release, yet evaluateSH refuses. Whether the light
  // contributes depends on the held texture, not on the factors.
  EXPECT_EQ(l->FactorG[0].x, coefficient(1, 0));
  EXPECT_FALSE(l->evaluateSH({0, 0, 0}, sample.data()));
  // The property reaches the same setter; destruction releases.
  l->setCubeMap(mpTexture);
  destroy(l);
  EXPECT_EQ(mpTexture->mRefCount, 1);
}

// The strength is 1 up to mStart, then falls linearly to 0 at mEnd. The same case table runs on
// the sphere and on a capsule of zero length, which must agree.
TEST_F(CubeMapLights, SphereAndCapsuleStrengthAndBounds) {
  auto* p = make<uPointCubeMapLight>();
  p->setCubeMap(mpTexture);
  p->mPos = {100, 0, 0};
  p->mStart = 200;
  p->mEnd = 1000;
  struct Case {
    f32 d;
    bool lit;
    f32 a;
  } cases[] = {{100, true, 1}, {600, true, 0.5f}, {1000, true, 0}, {1001, false, 0}};
  // The sample point shares the light's x of 100, so c.d is the distance itself. At 600 the
  // strength is (1000 - 600) / (1000 - 200) = 0.5. At exactly mEnd the light still returns true
  // with a zero sample; one unit further it returns false.
  for (const Case& c : cases) {
    EXPECT_EQ(p->evaluateSH({100, c.d, 0}, sample.data()), c.lit) << c.d;
    if (c.lit) expectScaled(p, c.a, "point at " + std::to_string(c.d));
  }
  ZeVector3 s;
  ASSERT_TRUE(p->getPosition(&s));
  EXPECT_EQ(s, ZeVector3(100, 0, 0));
  EXPECT_EQ(s.w, 1000.0f);
  // Touching counts as inside: the centres are 1050 apart, which equals 1000 + 50. One unit more
  // fails.
  EXPECT_TRUE(p->containsPoint(ZeSphere({1150, 0, 0}, 50)));
  EXPECT_FALSE(p->containsPoint(ZeSphere({1151, 0, 0}, 50)));
  // The box's nearest corner (1000, 900, 900) is about 1559 from the centre, beyond mEnd, but it
  // overlaps the cube that encloses the sphere. That cube ends at x = 1100, so the next box,
  // starting at 1101, misses.
  EXPECT_TRUE(p->intersectsBox(ZeAABB({1000, 900, 900}, {1200, 1000, 1000})) ) << "the cube, not the sphere";
  EXPECT_FALSE(p->intersectsBox(ZeAABB({1101, 0, 0}, {1200, 1, 1})));

  // A capsule with both ends at one point is the sphere kind.
  auto* dot = make<uCapsuleCubeMapLight>();
  dot->setCubeMap(mpTexture);
  // The segment has no length here, so the nearest-point calculation must cope with a zero
  // divisor.
  dot->mPosA = dot->mPosB = p->mPos;
  dot->mStart = p->mStart;
  dot->mEnd = p->mEnd;
  for (const Case& c : cases) {
    EXPECT_EQ(dot->evaluateSH({100, c.d, 0}, sample.data()), c.lit) << c.d;
    if (c.lit) expectScaled(dot, c.a, "dot capsule at " + std::to_string(c.d));
  }

  auto* cap = make<uCapsuleCubeMapLight>();
  cap->setCubeMap(mpTexture);
  // The other fields keep their defaults; the expected values fit mPosA at the origin, mStart 100
  // and mEnd 3000. Beside the segment at 1500 the strength is (3000 - 1500) / 2900 = 0.517.
  cap->mPosB = {0, 1000, 0};
  ASSERT_TRUE(cap->evaluateSH({1500, 500, 0}, sample.data()));
  expectScaled(cap, 0.5172414f, "capsule side");
  ASSERT_TRUE(cap->evaluateSH({0, -50, 0}, sample.data()));
  expectScaled(cap, 1.0f, "capsule beyond A, within mStart");
  // 3001 units beyond end B, just past mEnd.
  EXPECT_FALSE(cap->evaluateSH({0, 4001, 0}, sample.data()));
  ASSERT_TRUE(cap->getPosition(&s));
  EXPECT_EQ(s, ZeVector3(0, 500, 0));
  // The bounding sphere sits at the segment's middle, with half its length plus mEnd as radius:
  // 500 + 3000.
  EXPECT_EQ(s.w, 3500.0f);
  // Both tests go through that sphere, not the capsule.
  EXPECT_TRUE(cap->containsPoint(ZeSphere({3600, 500, 0}, 100)));
  EXPECT_FALSE(cap->containsPoint(ZeSphere({3601, 500, 0}, 100)));
  EXPECT_TRUE(cap->intersectsBox(ZeAABB({3400, 400, -10}, {3600, 600, 10})));
  EXPECT_FALSE(cap->intersectsBox(ZeAABB({3501, 400, -10}, {3600, 600, 10})));
}

// A position is scaled so that the faces lie at 1 on each axis; the fade runs from mDecayStart to
// the face. The matrix and reciprocals are derived, so move() must follow a change of faces,
// centre, rotation or fade start before the strength is read.
TEST_F(CubeMapLights, BoxFadeAndDegenerateBoxes) {
  auto* b = make<uCuboidCubeMapLight>();
  b->setCubeMap(mpTexture);
  EXPECT_TRUE(isIdentity(b->mInvBoxMatrix));
  // 1 / (1 - 0.8), the reciprocal of the fade's width at the default start.
  for (int i = 0; i < 3; ++i) EXPECT_NEAR(b->mInvDecay[i], 5.0f, 1e-5f) << "before the first move";
  b->move();
  // 425 of 500 is 0.85, and (1 - 0.85) * 5 = 0.75.
  ASSERT_TRUE(b->evaluateSH({425, 0, 0}, sample.data()));
  expectScaled(b, 0.75f, "in the fade");
  ASSERT_TRUE(b->evaluateSH({0, 0, 520}, sample.data())) << "true outside, with a zero sample";
  expectScaled(b, 0.0f, "outside");
  ASSERT_TRUE(b->evaluateSH({300, -300, 100}, sample.data()));
  expectScaled(b, 1.0f, "inner box");
  EXPECT_NEAR(b->boxStrength({425, 450, 0}), 0.75f * 0.5f, 1e-6f) << "the fades multiply";

  // Faces at different distances; the rotation carries the offset.
  b->mTopFace = 800;
  b->mBottomFace = 200;
  b->mCenter = {0, 100, 0};
  b->move();
  EXPECT_NEAR(b->boxStrength({0, 1, 0}), 1.0f, 1e-6f);
  EXPECT_NEAR(b->boxStrength({0, -99, 0}), 0.01f, 1e-4f) << "one unit inside the bottom face";
  EXPECT_NEAR(b->boxStrength({0, 899, 0}), 0.0f + 0.01f, 1e-4f) << "one unit inside the top face";
  EXPECT_EQ(b->boxStrength({0, 901, 0}), 0.0f);
  EXPECT_EQ(b->boxStrength({0, -101, 0}), 0.0f);
  ZeVector3 s;
  ASSERT_TRUE(b->getPosition(&s));
  EXPECT_EQ(s, ZeVector3(0, 400, 0));
  // Half the diagonal of a box with half extents of 500.
  EXPECT_NEAR(s.w, std::sqrt(3.0f) * 500.0f, 1e-2f);
  EXPECT_TRUE(b->containsPoint(ZeSphere({0, 400 + s.w + 10, 0}, 10)));
  EXPECT_FALSE(b->intersectsBox(ZeAABB({0, 400 + s.w + 1, 0}, {1, 2000, 1})));
  // Moves the centre to the middle, (800 - 200) / 2 = 300 up, and gives both faces the mean
  // distance of 500. The box in space stays the same.
  b->adjustCenter();
  EXPECT_EQ(b->mCenter, ZeVector3(0, 400, 0)) << "lifted by 300";
  EXPECT_EQ(b->mTopFace, 500.0f);
  EXPECT_EQ(b->mBottomFace, 500.0f);
  b->move();
  EXPECT_NEAR(b->boxStrength({0, 899, 0}), 0.01f, 1e-4f) << "the same box";

  // A fade start at the face: a hard face, never an infinite reciprocal.
  b->mDecayStart = {1.0f, 1.5f, 0.8f};
  b->move();
  EXPECT_EQ(b->mInvDecay.x, 0.0f);
  EXPECT_EQ(b->mInvDecay.y, 0.0f);
  EXPECT_EQ(b->boxStrength({499, 899, 0}), 1.0f);
  EXPECT_EQ(b->boxStrength({501, 400, 0}), 0.0f);
  EXPECT_EQ(b->boxStrength({0, 901, 0}), 0.0f);

  // No extent or no rotation: no inverse, the identity instead.
  auto* flat = make<uCuboidCubeMapLight>();
  // Zero width makes the box matrix singular.
  flat->mLeftFace = flat->mRightFace = 0;
  flat->move();
  EXPECT_TRUE(isIdentity(flat->mInvBoxMatrix));
  auto* unturned = make<uCuboidCubeMapLight>();
  unturned->mQuat = {0, 0, 0, 0};
  unturned->move();
  EXPECT_TRUE(isIdentity(unturned->mInvBoxMatrix));
  // With the identity, world coordinates count directly as scaled box coordinates, so 0.85 gives
  // the same 0.75 as 425 did above.
  EXPECT_NEAR(unturned->boxStrength({0.85f, 0, 0}), 0.75f, 1e-5f) << "the unit cube at the origin";
}

TEST_F(CubeMapLights, AngleToQuaternionAndBack) {
  auto* b = make<uCuboidCubeMapLight>();
  ZePropertyList list;
  b->registerProperties(&list);
  ZeProperty* angle = list.findByName("mAngle");
  ASSERT_TRUE(angle);
  const f32 h = std::sqrt(0.5f);
  struct Case {
    ZeVector3 angles;
    ZeQuaternion q;
  } cases[] = {{{0, kPi / 2, 0}, {0, h, 0, h}},
               {{0, 0, kPi / 2}, {0, 0, h, h}},
               {{0, 0, 5 * kPi / 4}, {0, 0, -0.9238795f, 0.3826834f}},
               {{kPi / 2, 0, 0}, {h, 0, 0, h}}};
  // The quaternion is kept with w not negative. For 5 * kPi / 4 about z the half-angle form is (0,
  // 0, 0.924, -0.383), so the whole quaternion is negated; it is still the same rotation.
  for (const Case& c : cases) {
    ASSERT_TRUE(angle->set(c.angles));
    EXPECT_NEAR(b->mQuat.x, c.q.x, 1e-6f);
    EXPECT_NEAR(b->mQuat.y, c.q.y, 1e-6f);
    EXPECT_NEAR(b->mQuat.z, c.q.z, 1e-6f);
    EXPECT_NEAR(b->mQuat.w, c.q.w, 1e-6f);
    EXPECT_GE(b->mQuat.w, 0.0f);
  }
  // A mixed rotation turns a point the way its matrix does.
  const ZeVector3 mixed(0.3f, -1.1f, 2.0f);
  ASSERT_TRUE(angle->set(mixed));
  ZeMatrix m;
  ZeMatrix::makeEulerOrder(m, ZeMatrix::kOrderZXY, mixed);
  const ZeMatrix q = cLightVolume::rotationOf(b->mQuat);
  for (int r = 0; r < 3; ++r)
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(q.m[r][k], m.m[r][k], 1e-5f) << r << k;
  ZeVector3 back;
  // The angles are worked out from mQuat. The same triple can come back because x, the middle axis
  // of the order, is within a quarter turn and the other two are within a half turn.
  ASSERT_TRUE(angle->get(&back));
  EXPECT_NEAR(back.x, mixed.x, 1e-5f);
  EXPECT_NEAR(back.y, mixed.y, 1e-5f);
  EXPECT_NEAR(back.z, mixed.z, 1e-5f);
  ASSERT_TRUE(angle->set(ZeVector3(0, kPi / 2, 0)));
  ASSERT_TRUE(angle->get(&back));
  EXPECT_NEAR(back.y, kPi / 2, 1e-5f);
  EXPECT_NEAR(back.x, 0.0f, 1e-5f);
  // A turned box: local +X now points along world -Z.
  b->move();
  EXPECT_NEAR(b->boxStrength({0, 0, -425}), 0.75f, 1e-5f);
  // The event reaches adjustCenter.
  b->mLeftFace = 100;
  list.findByName("Adjust center")->invokeEvent();
  EXPECT_EQ(b->mLeftFace, 300.0f);
  EXPECT_NEAR(b->mCenter.z, -200.0f, 1e-3f) << "the centre moved along the turned +X";
}

TEST_F(CubeMapLights, PropertyTables) {
  using P = ZeProperty;
  const u16 any = 0xFFFF;
  const std::vector<Entry> base = {{"mpCubeMap", any, 0x80},       {"SH Factor", P::kGroup, 0x02},
                                   {"FactorR", P::kVector4, 0x21}, {"FactorG", P::kVector4, 0x21},
                                   {"FactorB", P::kVector4, 0x21}, {"", P::kGroupEnd, 0x02}};
  // Derived kinds must register the shared cube-map entries first and their own after them, since
  // expectTable compares by position.
  auto with = [&](std::vector<Entry> tail) {
    std::vector<Entry> all = base;
    all.insert(all.end(), tail.begin(), tail.end());
    return all;
  };
  expectTable(make<uCubeMapLight>(), base);
  expectTable(make<uPointCubeMapLight>(), with({{"Coord", P::kGroup, 0x06},
                                                {"mPos", P::kVector3, 0},
                                                {"Attenuation", P::kGroup, 0x06},
                                                {"mStart", P::kF32, 0},
                                                {"mEnd", P::kF32, 0}}));
  expectTable(make<uCapsuleCubeMapLight>(), with({{"Coord", P::kGroup, 0x06},
                                                  {"mPosA", P::kVector3, 0},
                                                  {"mPosB", P::kVector3, 0},
                                                  {"Attenuation", P::kGroup, 0x06},
                                                  {"mStart", P::kF32, 0},
                                                  {"mEnd", P::kF32, 0}}));
  // mAngle and mQuat are both listed but describe one rotation: mAngle converts to and from mQuat.
  expectTable(make<uCuboidCubeMapLight>(),
              with({{"Coord", P::kGroup, 0x06},     {"mCenter", P::kVector3, 0},    {"mAngle", P::kVector3, 0x82},
                    {"mQuat", P::kQuaternion, 0},   {"mTopFace", P::kF32, 0},       {"mBottomFace", P::kF32, 0},
                    {"mFrontFace", P::kF32, 0},     {"mBackFace", P::kF32, 0},      {"mLeftFace", P::kF32, 0},
                    {"mRightFace", P::kF32, 0},     {"Adjust center", P::kEvent, 0x0a},
                    {"Attenuation", P::kGroup, 0x06}, {"mDecayStart", P::kVector3, 0}}));
  // "mpCubeMap" reaches the setter.
  auto* l = make<uCubeMapLight>();
  ZePropertyList list;
  l->registerProperties(&list);
  ASSERT_TRUE(list.findByName("mpCubeMap")->setObject(mpTexture));
  EXPECT_EQ(l->mpCubeMap, mpTexture);
  EXPECT_EQ(mpTexture->mRefCount, 2);
  EXPECT_EQ(list.findByName("mpCubeMap")->getObject(), mpTexture);
}

}  // namespace cubemaplighttest
