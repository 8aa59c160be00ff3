// The projection shadow: its parameters, the light-mask draw's states, the
// far side of the projection box or the screen quad, and what it refuses.
#include <gtest/gtest.h>

#include "core/object/ZePropertyList.h"
#include "geometry/ZeGeomMath.h"
#include "render/resource/rTexture.h"
#include "render/shadow/uProjectionShadow.h"
#include "render/trans/cTransTexture.h"
#include "tests/render/shadow/ShadowTestSupport.h"

namespace {

// Draws a projection shadow into a recording context and checks the commands, parameters and state
// found there afterwards. SetUp makes the projected texture and two scene textures, and puts the
// scene pair into the context's state, where the unit's draw looks for them. The tests adjust a
// unit's fields, draw, and read the result back through draws(), which keeps just the two draw
// codes out of the recorded items. A test that begins another scene pass binds the scene pair
// again before it draws. TearDown drops the fixture's own references before the base fixture is
// taken down.
class ProjectionShadow : public ShadowFixture {
protected:
  void SetUp() override {
    ShadowFixture::SetUp();
    mpTex = new rTexture;
    mpTex->mpTexture = new cTrans::Texture(8, 8, 1, gpu::kFormatR8G8B8A8Unorm, 0, 0, 0);
    mpColour = new cTrans::Texture(16, 16, 1, gpu::kFormatR8G8B8A8Unorm, 0, 0, 0);
    mpDepth = new cTrans::Texture(16, 16, 1, gpu::kFormatR32Float, 0, 0, 0);
    bindScene();
  }
  void TearDown() override {
    mpTex->release();
    mpColour->release();
    mpDepth->release();
    ShadowFixture::TearDown();
  }
  void bindScene() {
    mCtx.getState()->mpRefTexture = mpColour;
    mCtx.getState()->mpRefDepthTexture = mpDepth;
  }
  // Gives the unit its texture at once, because draw records nothing for a unit without one.
  uProjectionShadow* makeUnit() {
    auto* u = make<uProjectionShadow>();
    u->setTexture(mpTex);
    return u;
  }
  std::vector<lighttest::Item> draws() const {
    std::vector<lighttest::Item> out;
    for (const lighttest::Item& i : lighttest::items(mCtx))
      if (i.mCode == CMD_DRAW || i.mCode == CMD_DRAW_INDEXED) out.push_back(i);
    return out;
  }
  // An axis-aligned box: from the origin along +z, z 100 to 200, 100 × 100.
  static void alignBox(uProjectionShadow* u) {
    u->mLightPos = {0, 0, 0};
    u->mLightDir = {0, 0, 1};
    u->mNear = 100;
    u->mFar = 200;
    u->mWidth = u->mHeight = 100;
  }

  rTexture* mpTex = nullptr;
  cTrans::Texture* mpColour = nullptr;
  cTrans::Texture* mpDepth = nullptr;
};

TEST_F(ProjectionShadow, DefaultsAndPropertyGroups) {
  auto* u = make<uProjectionShadow>();
  EXPECT_EQ(u->mShadowGroup, 1u);
  EXPECT_EQ(u->mChannel, 3u);
  EXPECT_EQ(u->mNear, 10.0f);
  EXPECT_EQ(u->mFar, 10000.0f);
  EXPECT_EQ(u->mWidth, 1000.0f);
  EXPECT_EQ(u->mHeight, 1000.0f);
  EXPECT_EQ(u->mFadeInEnd, 100.0f);
  EXPECT_EQ(u->mFadeOutStart, 9900.0f);
  EXPECT_EQ(u->mLightPos.y, 1000.0f);
  EXPECT_EQ(u->mLightDir.y, -0.5f);
  EXPECT_EQ(u->mLightDir.z, 0.5f);
  EXPECT_EQ(u->getTransMode(), 1u);
  EXPECT_EQ(u->getTexture(), nullptr);
  ZePropertyList list;
  u->registerProperties(&list);
  std::vector<std::string> groups;
  for (u32 i = 0; i < list.count(); ++i)
    if (list.getAt(i)->mType == ZeProperty::kGroup) groups.push_back(list.getAt(i)->mpName);
  // Takes the last three group names, so groups registered ahead of the unit's own don't matter.
  // The subtraction needs at least three groups in the list.
  const std::vector<std::string> own(groups.end() - 3, groups.end());
  EXPECT_EQ(own, (std::vector<std::string>{"General", "Projection", "Envelope"}));
  EXPECT_NE(list.findByName("mpTexture"), nullptr);
}

TEST_F(ProjectionShadow, FadeAndSelectorTable) {
  struct Case {
    f32 mNear, mFar, mIn, mOut;
    f32 mWantIn, mWantOut;
  } cases[] = {
      {100, 1100, 350, 850, 0.25f, 0.75f},  // the plain case
      {100, 1100, 50, 850, 0.0f, 0.75f},    // fade-in end before near
      {100, 1100, 600, 300, 0.5f, 0.5f},    // fade-out start before fade-in end
      {100, 1100, 350, 5000, 0.25f, 1.0f},  // fade-out start beyond far
  };
  auto* u = make<uProjectionShadow>();
  // Each row is (value - near) / (far - near), limited to 0 to 1, with the second result no
  // smaller than the first. In the plain case (350 - 100) / 1000 = 0.25 and (850 - 100) / 1000 =
  // 0.75. In the third, 300 alone would give 0.2, which is raised to the fade-in end's 0.5.
  for (const Case& c : cases) {
    u->mNear = c.mNear;
    u->mFar = c.mFar;
    u->mFadeInEnd = c.mIn;
    u->mFadeOutStart = c.mOut;
    ZeVector4 f;
    ASSERT_TRUE(u->getFade(&f));
    EXPECT_TRUE(lighttest::near(f, ZeVector4(c.mWantIn, c.mWantOut, 0, 0), 1e-6f)) << f;
  }
  // With far equal to near the divisor is 0, so getFade must report failure rather than produce a
  // value.
  u->mFar = u->mNear;
  ZeVector4 f;
  EXPECT_FALSE(u->getFade(&f));
  const u32 channels[] = {0, 2, 3, 4, 0xFFFFFFFFu};
  const ZeVector4 want[] = {{1, 0, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}, {0, 0, 0, 0}, {0, 0, 0, 0}};
  // A channel from 0 to 3 selects the component of that index, and a larger one gives the zero
  // vector instead of reading outside it. The tolerance of 0 asks for exact ones and zeros.
  for (int k = 0; k < 5; ++k) {
    u->mChannel = channels[k];
    EXPECT_TRUE(lighttest::near(u->getSelector(), want[k], 0)) << channels[k];
  }
}

// Takes away one requirement at a time and restores it before the next, so that each refusal has a
// single cause. The context is not restarted in between, so the one draw counted at the end also
// proves that the earlier calls recorded none.
TEST_F(ProjectionShadow, NothingWithoutTextureSceneTexturesOrCamera) {
  auto* u = make<uProjectionShadow>();
  u->draw(&mCtx);
  EXPECT_TRUE(draws().empty());
  u->setTexture(mpTex);
  mCtx.getState()->mpRefDepthTexture = nullptr;
  u->draw(&mCtx);
  EXPECT_TRUE(draws().empty());
  bindScene();
  mCtx.getState()->mpRefTexture = nullptr;
  u->draw(&mCtx);
  EXPECT_TRUE(draws().empty());
  bindScene();
  mpCameras->setViewportCamera(0, nullptr);
  u->draw(&mCtx);
  EXPECT_TRUE(draws().empty());
  mpCameras->setViewportCamera(0, mpView);
  // Degenerate boxes upload no division by zero.
  u->mFar = u->mNear;
  u->draw(&mCtx);
  // The near distance is still its default of 10, so a far distance of 100 is valid again and the
  // zero width alone must stop the draw.
  u->mFar = 100;
  u->mWidth = 0;
  u->draw(&mCtx);
  EXPECT_TRUE(draws().empty());
  u->mWidth = 100;
  u->draw(&mCtx);
  EXPECT_EQ(draws().size(), 1u);
  EXPECT_EQ(u->mpTexture->mRefCount, 2);  // the test's and the unit's
}

TEST_F(ProjectionShadow, LightMaskStatesByShadowGroup) {
  auto* u = makeUnit();
  // The two bits of the group are repeated in the upper half of the four-bit write mask: bit 0
  // goes to bits 0 and 2, bit 1 to bits 1 and 3. Group 1 gives 1 + 4 = 5 and group 2 gives 2 + 8 =
  // 10.
  const u32 masks[] = {0, 5, 10, 15};
  for (u32 g = 0; g < 4; ++g) {
    beginScenePass();
    bindScene();
    u->mShadowGroup = g;
    // Read after the pass has begun and before the draw, so the comparison at the loop's end shows
    // that draw puts the context's state back.
    const u32 depthBefore = mCtx.getState()->mDepthWord, keyBefore = mCtx.getState()->mKey;
    u->draw(&mCtx);
    const auto d = draws();
    ASSERT_EQ(d.size(), 1u);
    EXPECT_EQ(d[0].mGroup, uProjectionShadow::kLightMaskGroup);
    const auto& h = d[0].as<cTrans::DrawHeader>();
    EXPECT_EQ((h.mDepthWord >> 22) & 0xF, masks[g]) << g;
    EXPECT_EQ(h.mDepthWord & 3, 0u);  // depth test and writes off
    EXPECT_EQ(h.mBlendWord & 0x1F, 2u);         // one
    EXPECT_EQ((h.mBlendWord >> 5) & 7, 5u);     // maximum
    EXPECT_EQ((h.mBlendWord >> 8) & 0xFF, 2u);  // one
    // The upper half repeats the lower one. The three fields above make 2 + (5 << 5) + (2 << 8) =
    // 0x2A2, so the whole word is 0x02A202A2.
    EXPECT_EQ(h.mBlendWord >> 16, h.mBlendWord & 0xFFFF);
    EXPECT_EQ(mCtx.getState()->mDepthWord, depthBefore);
    EXPECT_EQ(mCtx.getState()->mKey, keyBefore);
  }
  EXPECT_EQ(mCtx.mTechnique, u32(u->mTechniqueId));
  EXPECT_EQ(lighttest::scalarF32(mCtx, u->mIntensityId), 1.0f);
}

TEST_F(ProjectionShadow, TextureMatrixMapsTheBoxCentreToTheTextureCentre) {
  auto* u = makeUnit();
  u->mNear = 100;
  u->mFar = 1100;
  u->draw(&mCtx);
  const ZeMatrix m = lighttest::matrix(mCtx, u->mMatrixId);
  // The default direction (0, -0.5, 0.5) is about 0.707 long. Unless it is normalized, a depth of
  // 600 would reach only about 424 units from the light.
  const ZeVector3 d = ZeGeomMath::normalizeOrKeep(u->mLightDir);
  const auto at = [&](f32 depth) {
    const ZeVector3 p = u->mLightPos + d * depth;
    return ZeGeomMath::transform4(ZeVector4(p.x, p.y, p.z, 1), m);
  };
  // Depth 600 is halfway from 100 to 1100, hence 0.5 in z; x and y are 0.5 because the point lies
  // on the box's axis.
  EXPECT_TRUE(lighttest::near(at(600), ZeVector4(0.5f, 0.5f, 0.5f, 1), 1e-4f)) << at(600);
  EXPECT_NEAR(at(100).z, 0.0f, 1e-4f);
  EXPECT_NEAR(at(1100).z, 1.0f, 1e-4f);
}

TEST_F(ProjectionShadow, ScreenQuadInsideTheBoxElseTheFarSide) {
  auto* u = makeUnit();
  alignBox(u);
  struct Case {
    f32 mEyeZ;
    bool mQuad;
  } cases[] = {
      {150, true},     // inside
      {81, true},      // the near plane (20 ahead) cuts into the box
      {80, false},     // the near plane through the first corners: beyond
      {-5000, false},  // far outside
  };
  for (const Case& c : cases) {
    // The target moves along with the eye, so the view direction stays +z and only the position
    // decides. From 81 the near plane lies at 101, inside the box's 100 to 200; from 80 it lies at
    // 100, which just touches the box and still counts as outside.
    mpView->look(ZeVector3(0, 0, c.mEyeZ), ZeVector3(0, 0, c.mEyeZ + 1000), 20.0f);
    beginScenePass();
    bindScene();
    u->draw(&mCtx);
    const auto d = draws();
    ASSERT_EQ(d.size(), 1u) << c.mEyeZ;
    const u32 cull = (d[0].as<cTrans::DrawHeader>().mDepthWord >> 19) & 7;
    if (c.mQuad) {
      EXPECT_EQ(d[0].mCode, u32(CMD_DRAW)) << c.mEyeZ;
      EXPECT_EQ(cull, 1u);
      // The first vertex sits at a corner of clip space, so the quad doesn't depend on where the
      // camera stands.
      const f32* v = reinterpret_cast<const f32*>(mVertices.data());
      EXPECT_EQ(v[0], -1.0f);
      EXPECT_EQ(v[1], 1.0f);
    } else {
      ASSERT_EQ(d[0].mCode, u32(CMD_DRAW_INDEXED)) << c.mEyeZ;
      EXPECT_EQ(cull, 2u);
      const auto& draw = d[0].as<cTransDrawIndexed>();
      const u16* idx = mIndices.data() + draw.mStartIndex;
      // Read as a strip, 18 indices make 16 triangles. The repeated 1 and 6 in the middle make
      // four empty ones that join the two runs, and the other twelve cover the box's six faces.
      const std::vector<u16> got(idx, idx + 18);
      EXPECT_EQ(got, (std::vector<u16>{4, 5, 6, 7, 2, 3, 0, 1, 1, 6, 6, 2, 4, 0, 5, 1, 7, 3}));
    }
  }
}

TEST_F(ProjectionShadow, EqualFadesWriteNoNewValues) {
  auto* a = makeUnit();
  auto* b = makeUnit();
  a->draw(&mCtx);
  const u32 first = mCtx.getUsed();
  b->draw(&mCtx);
  // Measured on the second unit, because the first draw also has to write the fade and selector.
  // This one finds equal values already in the context, so it gives the cost of a draw without
  // them.
  const u32 same = mCtx.getUsed() - first;
  b->mFadeInEnd = 500;
  b->mChannel = 1;
  const u32 before = mCtx.getUsed();
  b->draw(&mCtx);
  const u32 changed = mCtx.getUsed() - before;
  EXPECT_EQ(changed, same + 2 * 16);  // a fade and a selector value more
}

}  // namespace
