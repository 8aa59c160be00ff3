// The light scattering filter: its coefficients and phase terms against
// values worked by hand, zero parameters, and its in-place pass.
#include <gtest/gtest.h>

#include <vector>

#include "render/filter/uLightScatteringFilter.h"
#include "render/trans/cTransCommand.h"
#include "tests/render/filter/FilterTestSupport.h"

namespace {

using LS = uLightScatteringFilter;
// The fixture adds no state of its own; gtest builds a new fixture object for each test.
class LightScatteringFilter : public ScreenFixture {};

TEST_F(LightScatteringFilter, CoefficientsAndPhaseTerms) {
  auto* f = make<LS>();
  EXPECT_EQ(f->mPriority, 23000u);
  f->mRaylieghScattering = ZeVector3(40, 30, 20);
  f->mMeiScattering = ZeVector3(100, 100, 100);
  f->mMeiDirective = 0.3f;
  f->mSunColor = ZeVector3(1.0f, 0.9f, 0.8f);
  f->mSunDir = ZeVector3(0.6f, -0.8f, 0.0f);
  f->mBlendFactor = 0.5f;
  // Each Rayleigh value is 1 / p^4 of its parameter: 40 gives 1 / 2560000 = 3.90625e-7. The Mie
  // value for 100 equals 100 to the power -3.34.
  const f32 br[3] = {3.90625e-7f, 1.2345679e-6f, 6.25e-6f};
  const f32 bm = 2.0892961e-7f;
  const f32 sun[3] = {1.0f, 0.9f, 0.8f};
  const LS::Factors x = f->factors();
  // The four components are read as an array from x on, so index 3 below is w.
  const f32* f0 = &x.mFactor0.x;
  const f32* f1 = &x.mFactor1.x;
  const f32* f2 = &x.mFactor2.x;
  const f32* sc = &x.mSunColor.x;
  for (int c = 0; c < 3; ++c) {
    EXPECT_NEAR(f0[c], -(br[c] + bm), (br[c] + bm) * 1e-6f) << c;
    // 0.059683103 is 3 / (16 pi) and 0.079577468 is 1 / (4 pi), the usual scale of the two phase
    // functions.
    EXPECT_NEAR(f1[c], br[c] * 0.059683103f, br[c] * 1e-7f) << c;
    EXPECT_NEAR(f2[c], bm * 0.079577468f, bm * 1e-7f) << c;
    EXPECT_NEAR(sc[c], sun[c] / (br[c] + bm), sun[c] / (br[c] + bm) * 1e-6f) << c;
  }
  // With g = 0.3 the w terms are -2g = -0.6, 1 + g^2 = 1.09 and (1 - g)^2 = 0.49.
  EXPECT_NEAR(f0[3], -0.6f, 1e-7f);
  EXPECT_NEAR(f1[3], 1.09f, 1e-7f);
  EXPECT_NEAR(f2[3], 0.49f, 1e-7f);
  EXPECT_EQ(sc[3], 0.5f);
  EXPECT_TRUE(lighttest::near(x.mSunDir, ZeVector4(0.6f, -0.8f, 0, 0), 0.0f));
  // g = 0: the phase terms' w are 0, 1 and 1.
  f->mMeiDirective = 0.0f;
  const LS::Factors g0 = f->factors();
  EXPECT_TRUE(g0.mFactor0.w == 0.0f && g0.mFactor1.w == 1.0f && g0.mFactor2.w == 1.0f);
  // A parameter of 0 gives that coefficient 0, not infinity; both 0, a sun of 0.
  EXPECT_EQ(LS::rayleighOf(0.0f), 0.0f);
  EXPECT_EQ(LS::mieOf(0.0f), 0.0f);
  // Red has both parameters 0, green only the Mie one, blue neither, so the sum that divides the
  // sun is tested empty, partial and full.
  f->mRaylieghScattering = ZeVector3(0, 30, 20);
  f->mMeiScattering = ZeVector3(0, 0, 100);
  const LS::Factors z = f->factors();
  EXPECT_EQ(z.mFactor0.x, 0.0f);
  EXPECT_EQ(z.mSunColor.x, 0.0f);
  EXPECT_NEAR(z.mFactor0.y, -1.2345679e-6f, 1e-12f);
  EXPECT_EQ(z.mFactor2.y, 0.0f);
  for (f32 v : {z.mFactor0.y, z.mFactor1.y, z.mFactor2.z, z.mSunColor.y, z.mSunColor.z}) EXPECT_TRUE(std::isfinite(v));
}

TEST_F(LightScatteringFilter, InPlacePassWithDepthAndNoMarkers) {
  auto* f = make<LS>();
  f->draw(&mCtx);
  EXPECT_TRUE(markers().empty());
  EXPECT_EQ(draws().size(), 1u);
  EXPECT_EQ(selectedVariation(), 0u);
  EXPECT_EQ(mCtx.mTechnique, u32(tQdFilterLightScattering));
  // The shader reads the scene while the pass writes the frame, hence the one copy and the one
  // own-buffer target counted below.
  EXPECT_EQ(boundView(PointSampler0), mpScene->mpSRView[0]);
  EXPECT_EQ(boundView(PointSampler1), mpDepth->mpSRView[0]);
  EXPECT_EQ(boundView(LinearSampler0), nullptr) << "nothing on the linear sampler";
  u32 copies = 0, ownBuffer = 0;
  for (const lighttest::Item& i : lighttest::items(mCtx)) {
    copies += i.mCode == CMD_COPY;
    // The code is tested first because only a target command may be read as cTransTarget.
    ownBuffer += i.mCode == CMD_TARGET && i.as<cTransTarget>().mFlags == uFilter::kOwnColourBuffer;
  }
  EXPECT_EQ(copies, 1u);
  EXPECT_EQ(ownBuffer, 1u);
  EXPECT_TRUE(lighttest::near(lighttest::vector(mCtx, gQdLSSunDir), ZeVector4(1, 0, 0, 0), 0.0f));
  restartView(0);
  // With the last argument false the filter records nothing, not even the copy.
  setView(ZeMatrix::identity(), ZeMatrix::identity(), {0, 0, 1280, 720}, false);
  f->draw(&mCtx);
  EXPECT_TRUE(lighttest::items(mCtx).empty());
}

}  // namespace
