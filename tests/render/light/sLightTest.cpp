// The light registry: registration and its limits, the per-draw selection of
// lights by group, attribute, volume, viewport and limit, the shadow
// darkening, the records it writes and the SH packing.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>

#include "core/object/ZePropertyList.h"
#include "render/light/uHemiSphereLight.h"
#include "render/light/uInfiniteLight.h"
#include "render/light/uPointLight.h"
#include "render/light/uShadowLight.h"
#include "tests/render/light/LightTestSupport.h"

namespace {

using namespace lighttest;

// A shadow light of a fixed intensity, everywhere.
class tFlatShadow : public uShadowLight {
public:
  // The position is ignored and mIntensity comes back as it stands, so a test that sets 0.25 knows
  // the exact darkening without working out a falloff.
  f32 getIntensityAt(const ZeVector3&) override { return mIntensity; }
  bool intersectsBox(const ZeAABB&) override { return true; }
  bool containsPoint(const ZeSphere&) override { return true; }
};

// An infinite light that counts the volume tests it is asked.
class tCountingSun : public uInfiniteLight {
public:
  bool intersectsBox(const ZeAABB&) override {
    // Besides being counted, a test answers false, so a registry that asked would also drop the
    // sun and its enable bit would go missing.
    ++mTests;
    return false;
  }
  bool containsPoint(const ZeSphere&) override {
    ++mTests;
    return false;
  }
  u32 mTests = 0;
};

// The seven-constant irradiance evaluation of a packed "gQdSHc" at a unit
// normal: the red channel.
f32 evalSh(const std::vector<ZeVector4>& c, const ZeVector3& n) {
  const ZeVector4 n4(n.x, n.y, n.z, 1.0f);
  const ZeVector4 b(n.x * n.y, n.y * n.z, n.z * n.z, n.z * n.x);
  // Red takes register 0 for the linear and constant terms, register 3 for the products and the x
  // of register 6 for x² - y². At the normal (0, 1, 0) the products are all zero, which leaves
  // c[0].y + c[0].w - c[6].x.
  const f32 linear = c[0].x * n4.x + c[0].y * n4.y + c[0].z * n4.z + c[0].w * n4.w;
  const f32 quadratic = c[3].x * b.x + c[3].y * b.y + c[3].z * b.z + c[3].w * b.w;
  return linear + quadratic + c[6].x * (n.x * n.x - n.y * n.y);
}

// Lights enter the registry as they are constructed, so these helpers never call addLight. They
// set lights up through the fixture's context and read the result back from its parameters.
class Registry : public LightFixture {
protected:
  // The default attributes leave out kAttrSimple, so a light made this way takes a per-pixel slot
  // but no simple one. A test of the simple records has to ask for that bit.
  uPointLight* point(const ZeVector3& at,
                     u8 attr = uLight::kAttrPerPixel | uLight::kAttrBounded | uLight::kAttrSH) {
    auto* p = make<uPointLight>();
    p->mPos = at;
    p->move();
    p->mAttr = attr;
    return p;
  }
  // The default group mask matches a light in any group. Flags 0x1A include bit 0x8, without which
  // a per-pixel light is not picked: 0x12 leaves it out in the selection test below.
  void setupAt(const ZeVector3& p, u32 group = 0xFFFFFFFF, u32 flags = 0x1A) {
    mpLights->setupLightingAt(&mCtx, p, group, flags, nullptr);
  }
  // This is the sphere query, although the registry's method is named for a point; setupAt makes
  // the query that has no volume.
  void setupSphere(const ZeVector3& c, f32 r, u32 group = 0xFFFFFFFF, u32 flags = 0x1A) {
    mpLights->setupLightingForPoint(&mCtx, ZeSphere(c, r), group, flags, nullptr);
  }
  std::vector<ZeVector4> perPixel() { return array(mCtx, gQdLightParam); }
  u32 enabled() {
    const u32 ids[4] = {gQdLightEnable0, gQdLightEnable1, gQdLightEnable2, gQdLightEnable3};
    u32 bits = 0;
    // Slot n becomes bit n, so lights in slots 0 and 1 read as 0x3. Each enable must hold 0 or 1
    // for the bits to stay apart.
    for (u32 n = 0; n < 4; ++n) bits |= scalar(mCtx, ids[n]) << n;
    return bits;
  }
  u32 simpleEnabled() {
    const u32 ids[4] = {gQdSimpleLightEnable0, gQdSimpleLightEnable1, gQdSimpleLightEnable2,
                        gQdSimpleLightEnable3};
    u32 bits = 0;
    for (u32 n = 0; n < 4; ++n) bits |= scalar(mCtx, ids[n]) << n;
    return bits;
  }
  // The x of each per-pixel record's position: which lights took the slots.
  std::vector<f32> slotPositions() {
    std::vector<f32> out;
    const std::vector<ZeVector4> r = perPixel();
    // A record is four registers with the position in its second, so two lights are read at
    // indices 1 and 5.
    for (size_t i = 1; i < r.size(); i += 4) out.push_back(r[i].x);
    return out;
  }
};

TEST_F(Registry, AddRemoveAndClear) {
  uPointLight* l1 = point({1, 0, 0});
  uPointLight* l2 = point({2, 0, 0});
  uPointLight* l3 = point({3, 0, 0});
  ASSERT_EQ(mpLights->getLightNum(), 3u);
  EXPECT_TRUE(mpLights->removeLight(l2));
  EXPECT_FALSE(mpLights->removeLight(l2)) << "only once";
  EXPECT_EQ(mpLights->getLight(1), l3) << "the last entry takes the freed place";
  mpShader->setLighting(1);  // two per-pixel slots
  setupAt({0, 0, 0});
  EXPECT_EQ(slotPositions(), (std::vector<f32>{1, 3}));
  EXPECT_EQ(enabled(), 0x3u);

  // A unit added twice holds two entries; destroying a light removes one.
  EXPECT_TRUE(mpLights->addLight(l1));
  // The table now holds l1, l3 and l1 again, so destroying l3 leaves both entries of l1.
  EXPECT_EQ(mpLights->getLightNum(), 3u);
  destroy(l3);
  EXPECT_EQ(mpLights->getLightNum(), 2u);

  // Clearing forgets the lights but keeps the shadow lights; a later removal finds nothing.
  tFlatShadow* s = make<tFlatShadow>();
  ASSERT_EQ(mpLights->getShadowLightNum(), 1u);
  mpLights->cleanup();
  EXPECT_EQ(mpLights->getLightNum(), 0u);
  EXPECT_EQ(mpLights->getShadowLightNum(), 1u);
  EXPECT_FALSE(mpLights->removeLight(l1));
  EXPECT_EQ(mpLights->getShadowLight(0), s);
  destroy(s);
  EXPECT_EQ(mpLights->getShadowLightNum(), 0u);
  // l2 left the table long ago, so this finds nothing. The fixture still deletes l1 and l2 in its
  // teardown, while the registry exists, and their removals must also cope with finding no entry.
  mpLights->removeLight(l2);
}

TEST_F(Registry, FullTablesRefuseAndUnitsWithoutARegistryStayUnlit) {
  // Null entries fill the table without making 1,024 units, and they give the set-up below a full
  // table to walk with nothing in it to light.
  for (u32 i = 0; i < sLight::kLightMax; ++i) ASSERT_TRUE(mpLights->addLight(nullptr));
  EXPECT_FALSE(mpLights->addLight(nullptr)) << "the 1,025th";
  EXPECT_EQ(mpLights->getRefusedNum(), 1u);
  uPointLight* late = point({0, 0, 0});  // refused: never lights, never found
  EXPECT_EQ(mpLights->getRefusedNum(), 2u);
  EXPECT_EQ(mpLights->getLightNum(), sLight::kLightMax);
  setupAt({0, 0, 0});
  EXPECT_EQ(enabled(), 0u) << "null entries are skipped";
  mpLights->clearLights();
  destroy(late);

  // Made with no registry: counted, unregistered, and its end touches nothing.
  delete mpLights;
  mpLights = nullptr;
  // The counter is static and outlives a registry, so the check is made against its value here and
  // not against zero.
  const u32 before = sLight::getUnregisteredNum();
  auto* orphan = new uPointLight;
  auto* orphanShadow = new tFlatShadow;
  EXPECT_EQ(sLight::getUnregisteredNum(), before + 2);
  // Both are made with plain new, outside mOwned, and deleted before the new registry exists, so
  // their destructors too run without one.
  delete orphan;
  delete orphanShadow;
  mpLights = new sLight;
}

TEST_F(Registry, EmptySceneWritesOnlyTheNeutralShAndClearedEnables) {
  // The nines serve as a marker: had the set-up written an array for zero lights, the size or the
  // values read back would differ.
  const ZeVector4 untouched[1] = {{9, 9, 9, 9}};
  mCtx.setArray(gQdLightParam, untouched, 1);
  setupAt({0, 0, 0});
  EXPECT_EQ(enabled(), 0u);
  EXPECT_EQ(simpleEnabled(), 0u);
  ASSERT_EQ(perPixel().size(), 1u) << "arrays keep what the context held";
  EXPECT_EQ(perPixel()[0], untouched[0]);
  EXPECT_TRUE(array(mCtx, gQdLightSimple).empty());
  const std::vector<ZeVector4> sh = array(mCtx, gQdSHc);
  ASSERT_EQ(sh.size(), 7u);
  for (u32 k = 0; k < 6; ++k) EXPECT_EQ(sh[k], ZeVector4(0, 0, 0, 0)) << k;
  EXPECT_EQ(sh[6], ZeVector4(0, 0, 0, 1));
}

TEST_F(Registry, FifthPerPixelLightAddsOnlyToTheAmbient) {
  for (int i = 1; i <= 5; ++i) point({f32(i), 0, 0});
  setupAt({0, 0, 0});
  // The x of each position is its order of making, so this shows that slots go to the first four
  // lights registered and that the fifth displaces none.
  EXPECT_EQ(slotPositions(), (std::vector<f32>{1, 2, 3, 4}));
  EXPECT_EQ(enabled(), 0xFu);
  EXPECT_EQ(array(mCtx, gQdPerPixelLightMaskEffect).size(), 4u);
  const std::vector<ZeVector4> five = array(mCtx, gQdSHc);
  // The same five as ambient only: the same SH term.
  for (u32 i = 0; i < mpLights->getLightNum(); ++i) mpLights->getLight(i)->mAttr = uLight::kAttrSH;
  restart(0);
  setupAt({0, 0, 0});
  // The comparison is exact. All five lights add to the SH whether or not they hold a slot, so
  // taking the slots away must leave every float unchanged.
  EXPECT_EQ(array(mCtx, gQdSHc), five);
  EXPECT_EQ(enabled(), 0u);
}

TEST_F(Registry, SelectionByGroupAttributeViewportAndLine) {
  uPointLight* l = point({0, 0, 0});
  l->mGroup = 0x4;
  struct Case {
    const char* what;
    u32 group, flags, viewport;
    bool lit;
  } cases[] = {
      {"shares a group", 0x6, 0x1A, 0, true},       {"no shared group", 0x3, 0x1A, 0, false},
      {"attribute not asked", 0x4, 0x12, 0, false}, {"viewport 2 hidden", 0x4, 0x1A, 2, false},
      {"viewport 1 shown", 0x4, 0x1A, 1, true},
  };
  l->setTransView(0xFB);  // every viewport but 2
  for (const Case& c : cases) {
    restart(c.viewport);
    setupAt({0, 0, 0}, c.group, c.flags);
    EXPECT_EQ(enabled(), c.lit ? 1u : 0u) << c.what;
  }
  // Hidden by its draw bit, by its state, or by its move line's draw flag.
  const auto litNow = [&] {
    // The query asks for all groups in viewport 0, which the light's view mask allows, so only the
    // draw bit, the state or the line can turn it off.
    restart(0);
    setupAt({0, 0, 0});
    return enabled() == 1u;
  };
  l->setDraw(false);
  EXPECT_FALSE(litNow());
  l->setDraw(true);
  l->setState(cUnit::kStateInit);
  EXPECT_FALSE(litNow());
  l->setState(cUnit::kStateActive);
  ASSERT_TRUE(mpUnits->addUnit(5, l));
  mpUnits->getLine(5)->setTrans(false);
  EXPECT_FALSE(litNow());
  mpUnits->getLine(5)->setTrans(true);
  EXPECT_TRUE(litNow());
  // The fixture deletes the light through mOwned, so it is taken off its move line first.
  mpUnits->removeUnit(l);
}

TEST_F(Registry, VolumeTestsOfBoundedLightsOnly) {
  uPointLight* p = point({0, 0, 0});
  p->mStart = 100;
  p->mEnd = 1000;
  tCountingSun* sun = make<tCountingSun>();
  // Box queries: a point light whose range cube misses the box is skipped;
  // the infinite light is never tested.
  const ZeAABB far(ZeVector3(1500, 0, 0), ZeVector3(1600, 10, 10)),
      near(ZeVector3(900, 0, 0), ZeVector3(1600, 10, 10));
  mpLights->setupLightingForBox(&mCtx, far, ~0u, 0x18, nullptr);
  // The range cube spans -1000 to 1000 in x, so a box starting at 1500 misses it and one starting
  // at 900 overlaps. The sun was made second yet takes slot 0, since a skipped light uses no slot.
  EXPECT_EQ(enabled(), 0x1u) << "only the sun";
  mpLights->setupLightingForBox(&mCtx, near, ~0u, 0x18, nullptr);
  EXPECT_EQ(enabled(), 0x3u);
  EXPECT_EQ(sun->mTests, 0u);
  // Sphere queries: radius 10 with the centre 5 beyond mEnd reaches the range.
  setupSphere({1005, 0, 0}, 10);
  // The sphere reaches back to x = 995, inside mEnd = 1000; with radius 0 the nearest point is
  // 1005 and the light drops out.
  EXPECT_EQ(enabled(), 0x3u);
  setupSphere({1005, 0, 0}, 0);
  EXPECT_EQ(enabled(), 0x1u);
  // A point query tests nothing.
  setupAt({5000, 0, 0});
  EXPECT_EQ(enabled(), 0x3u);
  EXPECT_EQ(sun->mTests, 0u);
}

TEST_F(Registry, ShadowsDarkenTheLightsOfTheirGroups) {
  uPointLight* lit = point({0, 0, 0});
  lit->mGroup = 1;
  lit->mColor = {0.5f, 1.0f, 2.0f, 3.0f};
  tFlatShadow* s = make<tFlatShadow>();
  s->mGroup = 1;
  struct Case {
    f32 intensity;
    f32 f;
  } cases[] = {{0.0f, 1.0f}, {0.25f, 0.75f}, {1.0f, 0.0f}, {1.5f, 0.0f} /* never negative light */};
  f32 fullAmbient = 0;
  for (const Case& c : cases) {
    s->mIntensity = c.intensity;
    restart(0);
    setupAt({0, 0, 0});
    ASSERT_EQ(enabled(), 1u) << "a dark light keeps its slot";
    // The factor is 1 - intensity, held at 0 from below: 0.25 gives 0.75 and a red of 0.375, while
    // 1.5 gives 0. The w is the light's mStart, which a shadow must not scale.
    EXPECT_EQ(perPixel()[0], ZeVector4(0.5f * c.f, 1.0f * c.f, 2.0f * c.f, 100.0f)) << c.intensity;
    // The red band-0 constant scales with f: nothing from a removed light.
    const f32 ambient = array(mCtx, gQdSHc)[0].w;
    // The case with intensity 0 has to stay first, because the later ones are measured against the
    // ambient stored here.
    if (c.intensity == 0) fullAmbient = ambient;
    EXPECT_NEAR(ambient, fullAmbient * c.f, 1e-6f) << c.intensity;
  }
  EXPECT_GT(fullAmbient, 0.0f);
  // A negative light: -colour x f.
  s->mIntensity = 0.5f;
  lit->mAttr |= uLight::kAttrNegative | uLight::kAttrSimple;
  restart(0);
  setupAt({0, 0, 0});
  EXPECT_EQ(perPixel()[0], ZeVector4(-0.25f, -0.5f, -1.0f, 100.0f));
  EXPECT_EQ(array(mCtx, gQdLightSimple)[0], ZeVector4(-0.25f, -0.5f, -1.0f, 100.0f));
  // Groups only at bit 16 and above never darken.
  lit->mAttr = uLight::kAttrPerPixel;
  lit->mGroup = 0x10000;
  s->mGroup = 0xFFFF;
  s->mIntensity = 1.0f;
  restart(0);
  // Mask 0x10001 selects the light by bit 16 and the shadow light by bit 0. Both take part, yet
  // the full-strength shadow leaves the red at 0.5.
  setupAt({0, 0, 0}, 0x10001);
  EXPECT_EQ(perPixel()[0].x, 0.5f);
  // A hidden or non-matching shadow light darkens nothing.
  lit->mGroup = 1;
  s->mGroup = 2;
  restart(0);
  setupAt({0, 0, 0}, 1);
  EXPECT_EQ(perPixel()[0].x, 0.5f);
}

TEST_F(Registry, ShadowMaximaTakeEveryChannelOfTheShadowLight) {
  tFlatShadow* s = make<tFlatShadow>();
  s->mGroup = 3;
  s->mIntensity = 0.6f;
  tFlatShadow* weak = make<tFlatShadow>();
  weak->mGroup = 1;
  weak->mIntensity = 0.2f;
  f32 maxima[sLight::kGroupCount];
  mpLights->collectShadowMaxima(0, sLight::kQueryPoint, ZeVector3(), ZeSphere(), ZeAABB::kZero, 1, maxima);
  EXPECT_EQ(maxima[0], 0.6f);
  EXPECT_EQ(maxima[1], 0.6f) << "raised though the caller asked for group bit 0 only";
  for (u32 n = 2; n < sLight::kGroupCount; ++n) EXPECT_EQ(maxima[n], 0.0f) << n;
  // Volume tests of the query kind decide which shadow lights count.
  s->setVisible(false);
  mpLights->collectShadowMaxima(0, sLight::kQueryPoint, ZeVector3(), ZeSphere(), ZeAABB::kZero, 1, maxima);
  EXPECT_EQ(maxima[0], 0.2f);
  // The array was not cleared between the calls, so entry 1 going from 0.6 to 0 shows that each
  // call starts its maxima afresh.
  EXPECT_EQ(maxima[1], 0.0f);
}

TEST_F(Registry, LightingSettingLimitsTheSlots) {
  for (int i = 1; i <= 5; ++i) point({f32(i), 0, 0}, uLight::kAttrPerPixel | uLight::kAttrSimple);
  // Each row gives the per-pixel and simple enables for one setting: one, two and four slots. Five
  // lights are made so that even the highest setting has one too many.
  const u32 expected[3][2] = {{0x1, 0x1}, {0x3, 0x3}, {0xF, 0xF}};
  for (u32 level = 0; level < 3; ++level) {
    mpShader->setLighting(level);
    restart(0);
    setupAt({0, 0, 0});
    EXPECT_EQ(enabled(), expected[level][0]) << level;
    EXPECT_EQ(simpleEnabled(), expected[level][1]) << level;
    // A simple record is two registers, so mask 0x3 means two lights and four registers.
    EXPECT_EQ(array(mCtx, gQdLightSimple).size(), 2u * std::popcount(expected[level][1]));
  }
}

TEST_F(Registry, RecordsOfInfinitePointAndMask) {
  auto* sun = make<uInfiniteLight>();
  sun->mDir = {0.6f, 0.8f, 0.0f};
  sun->mColor = {1.0f, 0.5f, 0.25f, 0.75f};
  sun->mLightMask = {0.25f, 0.5f};
  uPointLight* p = point({10, 20, 30}, uLight::kAttrPerPixel | uLight::kAttrSimple);
  p->mStart = 200;
  p->mEnd = 1200;
  p->mColor = {2, 3, 4, 5};
  setupAt({0, 0, 0});
  const std::vector<ZeVector4> r = perPixel();
  ASSERT_EQ(r.size(), 8u);
  EXPECT_EQ(r[0], ZeVector4(1.0f, 0.5f, 0.25f, 0));
  // An infinite light is written as a point 5.0e9 units along mDir, with 0 as its reciprocal
  // range. The next register holds the direction negated.
  EXPECT_EQ(r[1], ZeVector4(0.6f * 5.0e9f, 0.8f * 5.0e9f, 0, 0));
  EXPECT_EQ(r[2], ZeVector4(-0.6f, -0.8f, -0.0f, 0));
  EXPECT_EQ(r[3], ZeVector4(0, 0, 0.75f, 1));
  EXPECT_EQ(r[4], ZeVector4(2, 3, 4, 200));
  // The w is 1 / (mEnd - mStart), here 1 / (1200 - 200) = 0.001.
  EXPECT_EQ(r[5], ZeVector4(10, 20, 30, 1.0f / 1000.0f));
  EXPECT_EQ(r[6], ZeVector4(0, 0, 0, 1));
  EXPECT_EQ(r[7], ZeVector4(0, 0, 5, 1));
  const std::vector<ZeVector4> masks = array(mCtx, gQdPerPixelLightMaskEffect);
  // The mask pair is written twice, in xy and again in zw; the point light below shows the default
  // pair of 1 and 0.
  EXPECT_EQ(masks[0], ZeVector4(0.25f, 0.5f, 0.25f, 0.5f));
  EXPECT_EQ(masks[1], ZeVector4(1, 0, 1, 0));
  const std::vector<ZeVector4> simple = array(mCtx, gQdLightSimple);
  ASSERT_EQ(simple.size(), 2u) << "the point light only";
  EXPECT_EQ(simple[0], r[4]);
  EXPECT_EQ(simple[1], r[5]);
  // A range whose end is not beyond its start: 0 as the reciprocal.
  p->mEnd = 200;
  restart(0);
  setupAt({0, 0, 0});
  // With both ends at 200 the division would be by zero, so the record must carry 0 and not an
  // infinity.
  EXPECT_EQ(perPixel()[5].w, 0.0f);
}

TEST_F(Registry, WhiteSunFromAboveLightsTheUpperSide) {
  auto* sun = make<uInfiniteLight>();
  sun->mDir = {0, 1, 0};
  sun->mAttr = uLight::kAttrSH;
  setupAt({0, 0, 0});
  const std::vector<ZeVector4> sh = array(mCtx, gQdSHc);
  ASSERT_EQ(sh.size(), 7u);
  EXPECT_NEAR(evalSh(sh, {0, 1, 0}), 1.0f, 1e-4f);
  // Nine SH terms only approximate a clamped cosine, so the far side is not quite black: 1/4 - 1/2
  // + 5/16 = 0.0625 against 1.0625 facing the sun, and scaling the latter to 1 leaves 0.0588.
  EXPECT_NEAR(evalSh(sh, {0, -1, 0}), 0.0588f, 1e-4f);
}

TEST(RegistryPacking, MatchesAnIndependentDoublePrecisionPacking) {
  std::ifstream in(GW_PY_SH_PACK, std::ios::binary);
  ASSERT_TRUE(in) << GW_PY_SH_PACK;
  u32 cases = 0;
  in.read(reinterpret_cast<char*>(&cases), 4);
  // Without this check a file holding no cases would pass with nothing compared.
  ASSERT_GT(cases, 1u);
  for (u32 c = 0; c < cases; ++c) {
    f32 input[27];
    double want[28];
    in.read(reinterpret_cast<char*>(input), sizeof input);
    in.read(reinterpret_cast<char*>(want), sizeof want);
    // A failed stream stays failed, so one check after both reads catches a file that ends in
    // either block.
    ASSERT_TRUE(in);
    alignas(16) u8 arena[4096];
    cTrans context;
    context.beginFrame(arena, sizeof arena, nullptr, nullptr, 0, 0, nullptr, nullptr, 0, 0);
    context.beginScene(0, 0);
    // The 27 inputs are three runs of nine, one per channel. The 28 expected doubles are the seven
    // output registers in order, so float 27 is the w of register 6.
    sLight::packShCoefficients(&context, input, input + 9, input + 18);
    const std::vector<ZeVector4> got = array(context, gQdSHc);
    ASSERT_EQ(got.size(), 7u);
    for (u32 k = 0; k < 28; ++k)
      EXPECT_NEAR(got[k / 4][k % 4], want[k], 1e-6) << "case " << c << " float " << k;
  }
}

TEST_F(Registry, PropertiesAndGroupNames) {
  uPointLight* l = point({0, 0, 0});
  tFlatShadow* s = make<tFlatShadow>();
  ZePropertyList list;
  mpLights->registerProperties(&list);
  ASSERT_EQ(list.count(), 3u);
  EXPECT_EQ(list.getAt(0)->mType, ZeProperty::kGroup);
  EXPECT_STREQ(list.getAt(0)->mpName, "Light");
  ZeProperty* lights = list.findByName("mpLight");
  ZeProperty* shadows = list.findByName("mpShadowLight");
  ASSERT_TRUE(lights && shadows);
  EXPECT_EQ(lights->getCount(), 1u);
  EXPECT_EQ(lights->getObject(), l);
  EXPECT_EQ(shadows->getObject(), s);
  lights->setObject(nullptr);
  EXPECT_EQ(mpLights->getLight(0), l) << "read-only: the setter does nothing";
  EXPECT_EQ(mpLights->getGroupCount(), 16u);
  const sLight::GroupName* names = mpLights->getGroupNames();
  for (u32 n = 0; n < 16; ++n) {
    char name[16];
    std::snprintf(name, sizeof name, "GROUP_%u", n);
    EXPECT_STREQ(names[n].mpName, name);
    // Names and bits run together, so GROUP_3 has the value 8.
    EXPECT_EQ(names[n].mValue, 1u << n);
  }
}

}  // namespace
