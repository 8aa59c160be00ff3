// The grid environment light: the grid's SH tinted by the colour, the held
// reference, and the registry's queries with and without a volume test.
#include <gtest/gtest.h>

#include <vector>

#include "core/object/ZePropertyList.h"
#include "render/light/uGridEnvLight.h"
#include "resource/rGridEnvLight.h"
#include "tests/render/light/LightTestSupport.h"
#include "tests/resource/cFileImageTestSupport.h"
#include "tools/formats/LgeWriter.h"

namespace gridenvlighttest {

using namespace lighttest;

// Lights and the fixture share one grid resource, built in memory. As with a texture, the
// fixture's own reference is the count of 1 that remains once no light holds the grid.
class GridEnvLight : public LightFixture {
protected:
  void SetUp() override {
    LightFixture::SetUp();
    // One volume of 2 x 2 x 2 probes over [-1000, 1000]^3, red rising with x.
    LgeWriter w;
    const f32 centre[3] = {0, 0, 0}, half[3] = {1000, 1000, 1000}, reach[3] = {1000, 1000, 1000};
    const u32 n[3] = {2, 2, 2};
    w.volumes.push_back(LgeWriter::box(centre, half, 0.0f, reach, n));
    std::vector<f32>& probes = w.volumes[0].probes;
    // i / 27 is the probe and i % 27 the coefficient within it. Every value is positive, and each
    // probe lies 0.2 above the one before: coefficient 0 is 0.1 in probe 0 and 0.3 in probe 1.
    for (size_t i = 0; i < probes.size(); ++i) probes[i] = 0.1f + f32(i % 27) * 0.01f + f32(i / 27) * 0.2f;
    for (u32 a = 0; a < 3; ++a) {
      w.min[a] = -1000;
      w.max[a] = 1000;
    }
    w.fillGrid();
    mpGrid = new rGridEnvLight;
    // A failure here skips the test body but not TearDown, which can still release mpGrid because
    // it is set by then.
    ASSERT_TRUE(loadBytes(*mpGrid, w.build()));
  }
  void TearDown() override {
    for (cUnit* u : mOwned) delete u;
    mOwned.clear();
    mpGrid->release();
    LightFixture::TearDown();
  }
  rGridEnvLight* mpGrid = nullptr;
  std::vector<f32> sample = std::vector<f32>(sLight::kShFloats, -1.0f);
};

TEST_F(GridEnvLight, GridTintedByTheColour) {
  auto* l = make<uGridEnvLight>();
  EXPECT_EQ(l->mAttr, 0x02);
  EXPECT_EQ(l->mLightKind, 0);
  EXPECT_FALSE(l->evaluateSH({0, 0, 0}, sample.data())) << "no grid";
  l->setGridEnvLight(mpGrid);
  l->setGridEnvLight(mpGrid);
  EXPECT_EQ(mpGrid->mRefCount, 2) << "one reference for the light";
  const ZeVector3 p(300, -200, 100);
  f32 want[36] = {};
  const f32 at[3] = {p.x, p.y, p.z};
  // The grid's own answer at the same position is the reference, so the test checks the tint and
  // not the interpolation.
  ASSERT_TRUE(mpGrid->getLight(want, at));
  l->mColor = {1, 0, 0, 1};
  ASSERT_TRUE(l->evaluateSH(p, sample.data()));
  for (u32 k = 0; k < 12; ++k) {
    EXPECT_EQ(sample[k], want[k]) << k;
    EXPECT_EQ(sample[12 + k], 0.0f) << k;
    EXPECT_EQ(sample[24 + k], 0.0f) << k;
  }
  // Without this, the comparisons above could pass on an all-zero grid.
  EXPECT_NE(want[0], 0.0f);
  l->mColor = {0.5f, 2, 1, 1};
  ASSERT_TRUE(l->evaluateSH(p, sample.data()));
  // Float 1 is in the red block and float 13 in the green one, so each follows its own colour
  // component.
  EXPECT_EQ(sample[1], want[1] * 0.5f);
  EXPECT_EQ(sample[13], want[13] * 2.0f);
  // The radius changes nothing.
  const std::vector<f32> before = sample;
  // The position is about 374 units from the origin, far beyond this radius, yet the sample must
  // stay identical.
  l->mAffectiveRadius = 1.0f;
  ASSERT_TRUE(l->evaluateSH(p, sample.data()));
  EXPECT_EQ(sample, before);
  // Outside the grid: nothing.
  EXPECT_FALSE(l->evaluateSH({5000, 0, 0}, sample.data()));
  // The light reports no volume even for shapes inside the grid. The next test depends on these
  // refusals.
  EXPECT_FALSE(l->intersectsBox(ZeAABB({-1, -1, -1}, {1, 1, 1})));
  EXPECT_FALSE(l->containsPoint(ZeSphere({0, 0, 0}, 1)));
  ZeVector3 s;
  EXPECT_FALSE(l->getPosition(&s));
  // None releases; the property reaches the same setter; destruction releases.
  l->setGridEnvLight(nullptr);
  EXPECT_EQ(mpGrid->mRefCount, 1);
  ZePropertyList list;
  l->registerProperties(&list);
  EXPECT_EQ(list.findByName("mAffectiveRadius")->getF32(), 1.0f);
  ASSERT_TRUE(list.findByName("mpGridEnvLight")->setObject(mpGrid));
  EXPECT_EQ(mpGrid->mRefCount, 2);
  destroy(l);
  EXPECT_EQ(mpGrid->mRefCount, 1);
}

TEST_F(GridEnvLight, BoundedGridLightsOnlyInPositionQueries) {
  auto* l = make<uGridEnvLight>();
  l->setGridEnvLight(mpGrid);
  l->mAttr = 0x42;
  // Runs one kind of set-up (0 position, 1 sphere, 2 box), all centred on (100, 0, 0), and returns
  // a single float of the SH constants. The value is only compared with that of other calls.
  auto ambient = [&](u32 kind) {
    restart(0);
    if (kind == 0) mpLights->setupLightingAt(&mCtx, {100, 0, 0}, 0xFFFFFFFF, 0x1A, nullptr);
    if (kind == 1) mpLights->setupLightingForPoint(&mCtx, ZeSphere({100, 0, 0}, 10), 0xFFFFFFFF, 0x1A, nullptr);
    if (kind == 2) mpLights->setupLightingForBox(&mCtx, ZeAABB({90, -10, -10}, {110, 10, 10}), 0xFFFFFFFF, 0x1A, nullptr);
    return array(mCtx, gQdSHc)[0].w;
  };
  const f32 lit = ambient(0);
  EXPECT_NE(lit, 0.0f) << "used without a volume test";
  // With the attribute cleared the light takes no part, which gives the baseline. It must differ
  // from `lit`, or the checks for skipping would prove nothing.
  l->mAttr = 0;
  const f32 none = ambient(0);
  EXPECT_NE(lit, none);
  l->mAttr = 0x42;
  // Bit 0x40 makes these set-ups ask the light's volume tests, which return false, so the light
  // drops out.
  EXPECT_EQ(ambient(1), none) << "skipped by the point set-up";
  EXPECT_EQ(ambient(2), none) << "skipped by the box set-up";
  l->mAttr = 0x02;
  EXPECT_EQ(ambient(1), lit) << "no volume test without bit 0x40";
}

}  // namespace gridenvlighttest
