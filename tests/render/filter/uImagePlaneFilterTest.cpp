// The image plane filter: its texture-coordinate transform as one table of
// settings, the blend words and the refused blend codes, the HDR-pass and
// cube variants, the cached-frame draw and its colour word, and the draws
// without a texture or a colour target.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "core/object/ZePropertyList.h"
#include "render/filter/uImagePlaneFilter.h"
#include "render/resource/rTexture.h"
#include "render/shader/sShader.h"
#include "render/trans/cTransCommand.h"
#include "tests/render/filter/FilterTestSupport.h"

namespace imageplanetest {

using P = uImagePlaneFilter;

// The largest absolute difference over the 16 elements, so one upper bound on the result holds for
// each of them.
f32 maxDiff(const ZeMatrix& a, const ZeMatrix& b) {
  f32 d = 0;
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) d = std::fmax(d, std::fabs(a.m[r][c] - b.m[r][c]));
  return d;
}

class ImagePlaneFilter : public ScreenFixture {
protected:
  // The planes are deleted before the textures they were given, and the base is taken down last.
  // Both lists are emptied so that no dead pointer stays behind.
  void TearDown() override {
    for (cUnit* u : mOwned) delete u;
    mOwned.clear();
    for (rTexture* t : mTextures) t->release();
    mTextures.clear();
    ScreenFixture::TearDown();
  }
  // A texture resource of the size, a cube when `cube`, the encoding `enc`.
  rTexture* texture(u32 w, u32 h, bool cube = false, u32 enc = 0) {
    auto* t = new rTexture;
    // This one reference belongs to the test and is given up in TearDown.
    t->mRefCount = 1;
    // A cube takes its edge from w alone; h then matters just for the resource's mHeight. The cast
    // gives both branches the common base type.
    cTrans::TextureBase* device = cube ? static_cast<cTrans::TextureBase*>(new cTrans::CubeTexture(w, 1, 28, 0, 0))
                                       : new cTrans::Texture(w, h, 1, 28, 0, 0, 0);
    // The encoding sits from bit 17 of the description word, so 2 becomes 0x40000. The cube test
    // picks its shader variation through it.
    device->mDesc |= enc << 17;
    t->mpTexture = device;
    t->mWidth = w;
    t->mHeight = h;
    mTextures.push_back(t);
    return t;
  }
  P* plane(rTexture* t) {
    P* f = make<P>();
    f->setTexture(t);
    return f;
  }
  // The quad's first texture coordinates, corner by corner.
  std::vector<f32> uvs() const {
    const auto d = draws();
    if (d.size() != 1) return {};
    const uFilter::ScreenVertex* v = quad(d[0]);
    std::vector<f32> out;
    for (int i = 0; i < 4; ++i) {
      out.push_back(v[i].mU0);
      out.push_back(v[i].mV0);
    }
    return out;
  }
  long targetCount() const {
    const std::vector<u32> c = codes();
    return std::count(c.begin(), c.end(), u32(CMD_TARGET));
  }
  std::vector<rTexture*> mTextures;
};

TEST_F(ImagePlaneFilter, TextureCoordinatesBySettings) {
  const struct {
    const char* what;
    u32 tw, th;
    void (*setup)(P*);
    std::vector<f32> uv;  // corners (left, top), (left, bottom), (right, top), (right, bottom)
  } cases[] = {
      {"defaults", 64, 64, [](P*) {}, {0, 0, 0, 1, 1, 0, 1, 1}},
      {"moved a quarter right", 64, 64, [](P* f) { f->mPos = ZeVector2(0.25f, 0); },
       {-0.25f, 0, -0.25f, 1, 0.75f, 0, 0.75f, 1}},
      {"twice as high", 64, 64, [](P* f) { f->mScale = ZeVector2(1, 2); },
       {0, 0.25f, 0, 0.75f, 1, 0.25f, 1, 0.75f}},
      {"turned half round", 64, 64, [](P* f) { f->mAngle = 180; }, {1, 1, 1, 0, 0, 1, 0, 0}},
      {"16:9 kept on 4:3", 64, 64, [](P* f) { f->mKeepAspect = true; },
       {0, -0.1666667f, 0, 1.1666667f, 1, -0.1666667f, 1, 1.1666667f}},
      {"no width", 64, 64, [](P* f) { f->mScale = ZeVector2(0, 1); }, {0.5f, 0, 0.5f, 1, 0.5f, 0, 0.5f, 1}},
      {"quarter turn, twice as high as wide", 32, 64, [](P* f) { f->mAngle = 90; },
       {1.5f, 0.25f, -0.5f, 0.25f, 1.5f, 0.75f, -0.5f, 0.75f}},
      {"moved down on a tall texture", 32, 64, [](P* f) { f->mPos = ZeVector2(0, 0.1f); },
       {0, -0.05f, 0, 0.95f, 1, -0.05f, 1, 0.95f}},
      {"region of the viewport", 64, 64, [](P* f) { f->mRegionAdjust = true; },
       {12.0f / 64, 0.25f, 12.0f / 64, 0.75f, 38.0f / 64, 0.25f, 38.0f / 64, 0.75f}},
  };
  // This 4:3 size is what the aspect row depends on: (16 / 9) / (4 / 3) = 1.3333, and 0.5 - 0.5 *
  // 1.3333 = -0.1667.
  mpRender->mScreenSize = {1024, 768};
  for (const auto& c : cases) {
    P* f = plane(texture(c.tw, c.th));
    c.setup(f);
    restartView(0);
    // V over the 1280 x 720 target: (256, 180) to (768, 540).
    setView(ZeMatrix::identity(), ZeMatrix::identity(), {256, 180, 768, 540}, true);
    f->draw(&mCtx);
    const std::vector<f32> got = uvs();
    ASSERT_EQ(got.size(), 8u) << c.what;
    for (int i = 0; i < 8; ++i) EXPECT_NEAR(got[i], c.uv[i], 2e-6f) << c.what << " [" << i << "]";
    destroy(f);
  }
}

// One plane goes through three passes, and fields set for one stay set for the next. The blend
// codes chosen here are therefore still in force when the later passes are drawn.
TEST_F(ImagePlaneFilter, BlendWordsPassesAndRefusedCodes) {
  rTexture* t = texture(64, 64);
  P* f = plane(t);
  EXPECT_EQ(f->mPass, 5u);
  EXPECT_EQ(f->mPriority, 1u);
  EXPECT_EQ(f->getBlendWord(P::kPlaneAlphaPart), 0x1220625u);
  EXPECT_EQ(f->getBlendWord(P::kFrameAlphaPart), 0x2210625u);
  // Codes outside the tables are refused, the old value kept, by property too.
  EXPECT_FALSE(f->setSrcBlend(0));
  EXPECT_FALSE(f->setDstBlend(7));
  EXPECT_FALSE(f->setBlendOp(6));
  ZePropertyList list;
  f->registerProperties(&list);
  const u32 bad = 9;
  // The property takes the same refusal as the setters: 9 leaves the blend word as it was.
  list.findByName("mSrcBlend")->setValue(&bad, sizeof bad);
  EXPECT_EQ(f->getBlendWord(P::kPlaneAlphaPart), 0x1220625u);
  EXPECT_TRUE(f->setSrcBlend(2));
  EXPECT_TRUE(f->setDstBlend(2));
  EXPECT_TRUE(f->setBlendOp(1));
  // The three codes change the low twelve bits alone, 0x625 to 0x222, for both alpha parts; the
  // upper bits still tell plane from frame.
  EXPECT_EQ(f->getBlendWord(P::kPlaneAlphaPart), 0x1220222u);
  EXPECT_EQ(f->getBlendWord(P::kFrameAlphaPart), 0x2210222u);

  // In "FILTER": T as the target, colour-only raster word, its blend.
  f->mColor = ZeVector4(0.5f, 0.25f, 1, 0.75f);
  restartView(0);
  f->draw(&mCtx);
  EXPECT_EQ(markers(), (std::vector<std::string>{"ImagePlane", "end"}));
  auto d = draws();
  ASSERT_EQ(d.size(), 1u);
  EXPECT_EQ(d[0]->mDepthWord, 0x5C842A0u);
  EXPECT_EQ(d[0]->mBlendWord, 0x1220222u);
  EXPECT_EQ(mCtx.mTechnique, tQdFilterImagePlane);
  EXPECT_EQ(selectedVariation(), 0u);
  EXPECT_EQ(lighttest::vector(mCtx, gQdTextureColor), ZeVector4(0.5f, 0.25f, 1, 0.75f));
  EXPECT_EQ(boundView(PointSampler0), t->mpTexture->mpSRView[0]);
  EXPECT_EQ(boundView(LinearSampler0), t->mpTexture->mpSRView[0]);
  EXPECT_EQ(targetCount(), 1);

  // Before "FILTER": the HDR technique, opaque, the target left alone.
  f->mPass = 3;
  restartView(0);
  f->draw(&mCtx);
  d = draws();
  ASSERT_EQ(d.size(), 1u);
  EXPECT_EQ(mCtx.mTechnique, tQdFilterImagePlaneLHDR);
  EXPECT_EQ(d[0]->mDepthWord, 0x7C842A0u);
  // The codes set above would give 0x1220222, so this word shows that the plane's own blend is
  // left out before "FILTER".
  EXPECT_EQ(d[0]->mBlendWord, 0x1220122u);
  EXPECT_EQ(targetCount(), 0);

  // The start-up screens' plane: "SCREEN", into its own rectangle.
  f->mPass = 6;
  f->mEnableViewRect = true;
  f->mViewRect[0] = 0;
  f->mViewRect[1] = 96;
  f->mViewRect[2] = 1024;
  f->mViewRect[3] = 672;
  restartView(0);
  f->draw(&mCtx);
  d = draws();
  ASSERT_EQ(d.size(), 1u);
  // The viewport follows mViewRect and not the view's rectangle. The four values are edges: a band
  // 1024 wide and 672 - 96 = 576 high.
  EXPECT_EQ(std::vector<s32>(d[0]->mpViewport->mRect[0], d[0]->mpViewport->mRect[0] + 4),
            (std::vector<s32>{0, 96, 1024, 672}));
  // Item 0 is the opening marker, so this reads the key of the command after it.
  EXPECT_EQ(lighttest::items(mCtx)[1].mGroup, 13u);
}

// The backdrop is placed by the camera itself. The view handed in is the inverse of `camera`, and
// the filter has to arrive back at `camera` as its world matrix, turn and position included.
TEST_F(ImagePlaneFilter, CubeBackdrop) {
  const struct {
    u32 enc, variation;
  } cases[] = {{0, 1}, {1, 3}, {2, 5}};
  ZeMatrix camera = ZeMatrix::rotationY(0.5f);
  camera.m[3] = ZeVector4(10, 20, 30, 1);
  for (const auto& c : cases) {
    rTexture* t = texture(16, 16, true, c.enc);
    t->mpTexture->mRange[0] = 2.0f;
    P* f = plane(t);
    restartView(0);
    setView(ScreenFixture::inverseRigid(camera), ZeMatrix::identity(), {0, 0, 1280, 720}, true);
    f->draw(&mCtx);
    EXPECT_EQ(selectedVariation(), c.variation) << c.enc;
    EXPECT_EQ(boundView(CubeSampler), t->mpTexture->mpSRView[0]);
    // The flat sampler stays unbound, so a cube never lands in a slot meant for a plain texture.
    EXPECT_EQ(boundView(PointSampler0), nullptr);
    EXPECT_LT(maxDiff(lighttest::matrix(mCtx, gQdWorld), camera), 1e-5f);
    // The range set above is looked for with encoding 2 alone, where its first value becomes the x
    // of the scale.
    if (c.enc == 2) {
      EXPECT_EQ(lighttest::vector(mCtx, gQdBaseMapScale), ZeVector4(2, 1, 1, 1));
    }
    destroy(f);
  }
  // Mirrored: the camera with x turned over.
  P* f = plane(texture(16, 16, true));
  restartView(0);
  setView(ScreenFixture::inverseRigid(camera), ZeMatrix::identity(), {0, 0, 1280, 720}, true);
  // Added after setView and with |=, so the flag joins the state of the new view and leaves its
  // other flags standing.
  mCtx.getState()->mPassFlags |= cTrans::kPassFlipCulling;
  f->draw(&mCtx);
  const ZeMatrix world = lighttest::matrix(mCtx, gQdWorld);
  ZeMatrix mirror = ZeMatrix::identity();
  mirror.m[0][0] = -1;
  // Multiplying from the left negates row 0, the camera's x axis; the position in row 3 stays as
  // it was.
  EXPECT_LT(maxDiff(world, mirror * camera), 1e-5f);
}

TEST_F(ImagePlaneFilter, CachedFrameAndMissingInputs) {
  // Channels are clamped to 0..1, multiplied by 255 and cut off, not rounded: 0.5 gives 127.5 and
  // so 0x7F, 0.25 gives 63.75 and so 0x3F. Alpha fills the top byte, then red, green and blue.
  EXPECT_EQ(P::colourWord(ZeVector4(1.5f, 0.5f, 0.25f, 1)), 0xFFFF7F3Fu);
  EXPECT_EQ(P::colourWord(ZeVector4(-0.5f, NAN, 0, 2)), 0xFF000000u) << "below 0 and NaN are 0";

  // The cached frame is the source of the restore draw, so the test stops here if there is none.
  ASSERT_NE(mpRender->mpCacheFrameTexture, nullptr);
  P* f = plane(texture(64, 64));
  f->mRestoreFrame = true;
  f->mColor = ZeVector4(1.5f, 0.5f, 0.25f, 1);
  restartView(0);
  f->draw(&mCtx);
  auto d = draws();
  ASSERT_EQ(d.size(), 1u);
  // The word getBlendWord gives for kFrameAlphaPart with default codes, where the plane's own
  // would be 0x1220625.
  EXPECT_EQ(d[0]->mBlendWord, 0x2210625u);
  EXPECT_EQ(markers(), (std::vector<std::string>{"ImagePlane", "end"}));

  // No texture: the markers and the target only.
  f->mRestoreFrame = false;
  f->setTexture(nullptr);
  restartView(0);
  f->draw(&mCtx);
  EXPECT_TRUE(draws().empty());
  EXPECT_EQ(markers(), (std::vector<std::string>{"ImagePlane", "end"}));
  // No colour target: nothing.
  restartView(0);
  setView(ZeMatrix::identity(), ZeMatrix::identity(), {0, 0, 1280, 720}, false);
  f->draw(&mCtx);
  EXPECT_TRUE(lighttest::items(mCtx).empty());
  // The default texture is the shader system's first.
  P* g = make<P>();
  // No setTexture call comes before this, so the texture is the one the filter took when it was
  // made.
  EXPECT_EQ(g->getTexture(), mpShader->getSystemTexture(0));
}

}  // namespace imageplanetest
