// The colour corrector's matrices by type and their chain; the colour-correct
// filter's mode, its lookup-table passes and in-place pass as recorded, its
// resources and properties, and its fault cases (equal input levels, a
// table the device refused, no scene target).
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "core/object/ZePropertyList.h"
#include "render/filter/uColorCorrectFilter.h"
#include "render/shader/sShader.h"
#include "render/trans/cTransCommand.h"
#include "tests/render/filter/FilterTestSupport.h"

namespace colorcorrecttest {

using F = uColorCorrectFilter;
using C = uColorCorrectFilter::Corrector;

void set(C& c, u32 type, ZeVector3 f = {0.5f, 0.5f, 0.5f}, ZeVector3 g = {1, 1, 1}, bool on = true) {
  c.mEnable = on;
  c.mType = type;
  c.mFactor = f;
  c.mFactor2 = g;
}

ZeMatrix matrixOf(u32 type, ZeVector3 f = {0.5f, 0.5f, 0.5f}, ZeVector3 g = {1, 1, 1}) {
  C c;
  set(c, type, f, g);
  ZeMatrix m;
  EXPECT_EQ(c.getMatrix(&m), &m);
  return m;
}

ZeMatrix diag(f32 a, f32 b, f32 c, ZeVector4 offset = {0, 0, 0, 1}) {
  ZeMatrix m = ZeMatrix::identity();
  m.m[0][0] = a;
  m.m[1][1] = b;
  m.m[2][2] = c;
  m.m[3] = offset;
  return m;
}

// Rows 0-2 as given (column 3 zero), row 3 (0, 0, 0, 1).
ZeMatrix rows(ZeVector4 r0, ZeVector4 r1, ZeVector4 r2) { return ZeMatrix{{r0, r1, r2, {0, 0, 0, 1}}}; }

f32 maxDiff(const ZeMatrix& a, const ZeMatrix& b) {
  f32 d = 0;
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) d = std::fmax(d, std::fabs(a.m[r][c] - b.m[r][c]));
  return d;
}

ZeVector4 apply(const ZeMatrix& m, ZeVector4 v) {
  ZeVector4 out(0, 0, 0, 0);
  for (int j = 0; j < 4; ++j) out[j] = v.x * m.m[0][j] + v.y * m.m[1][j] + v.z * m.m[2][j] + v.w * m.m[3][j];
  return out;
}

TEST(ColorCorrector, MatrixByType) {
  const ZeMatrix id = ZeMatrix::identity();
  const ZeMatrix black = rows({0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0});
  const struct {
    u32 type;
    ZeVector3 f, g;
    ZeMatrix want;
    f32 eps;  // 0: exact
  } cases[] = {
      {8, {0.5f, 1, 2}, {1, 1, 1}, diag(0.5f, 1, 2), 0},
      {12, {0.1f, 0.2f, 0.3f}, {0.9f, 0.8f, 0.7f}, diag(0.8f, 0.6f, 0.4f, {0.1f, 0.2f, 0.3f, 1}), 1e-6f},
      {6, {0.25f, 0.5f, 0.75f}, {1, 1, 1}, diag(0.5f, 1, 0.5f, {0, 0, 0.5f, 1}), 0},
      {10, {0.2f, 0.2f, 0.2f}, {0.6f, 0.6f, 0.6f}, diag(2.5f, 2.5f, 2.5f, {-0.5f, -0.5f, -0.5f, 1}), 1e-6f},
      {16, {0.5f, 0.5f, 0.5f}, {1, 1, 1}, diag(-1, -1, -1, {1, 1, 1, 1}), 0},
      {18, {1, 2, 1}, {1, 1, 1}, rows({0.25f, 0.25f, 0.25f, 0}, {0.5f, 0.5f, 0.5f, 0}, {0.25f, 0.25f, 0.25f, 0}), 0},
      // A sum that is not positive multiplies: -1 x -1.
      {18, {-1, 0, 0}, {1, 1, 1}, rows({1, 1, 1, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}), 0},
      {18, {0, 0, 0}, {1, 1, 1}, black, 0},
      {19, {0.2f, 0.5f, 0.3f}, {1, 1, 1}, rows({0.2f, 0, 0, 0}, {0.5f, 1, 0, 0}, {0.3f, 0, 1, 0}), 0},
      {21, {0.2f, 0.5f, 0.3f}, {1, 1, 1}, rows({1, 0, 0.2f, 0}, {0, 1, 0.5f, 0}, {0, 0, 0.3f, 0}), 0},
      {22, {0.5f, 0.5f, 0.5f}, {1, 1, 1}, black, 0},
      // Neutral settings: exact for the per-channel kinds, within rounding
      // for the hue turn, within the luma pair's own error for the luma kinds.
      {2, {0.5f, 0.5f, 0.5f}, {1, 1, 1}, id, 0},
      {4, {0.5f, 0.5f, 0.5f}, {1, 1, 1}, id, 0},
      {5, {0.5f, 0.5f, 0.5f}, {1, 1, 1}, id, 0},
      {14, {0.5f, 0.5f, 0.5f}, {1, 1, 1}, id, 0},
      {15, {0.5f, 0.5f, 0.5f}, {1, 1, 1}, id, 0},
      {1, {0.5f, 0.5f, 0.5f}, {1, 1, 1}, id, 1e-6f},
      {3, {0.5f, 0.5f, 0.5f}, {1, 1, 1}, id, 0.0005f},
      {7, {0.5f, 0.5f, 0.5f}, {1, 1, 1}, id, 0.0005f},
      {9, {1, 1, 1}, {1, 1, 1}, id, 0.0005f},
      {11, {0, 0, 0}, {1, 1, 1}, id, 0.0005f},
      {13, {0, 0, 0}, {1, 1, 1}, id, 0.0005f},
      {0, {0.3f, 0.3f, 0.3f}, {0.7f, 0.7f, 0.7f}, id, 0},
      {23, {0.3f, 0.3f, 0.3f}, {0.7f, 0.7f, 0.7f}, id, 0},
      // Equal low and high input levels: that corrector does nothing (the
      // other channels' levels go with it) rather than dividing by zero.
      {10, {0.2f, 0.4f, 0.2f}, {0.6f, 0.4f, 0.6f}, id, 0},
      {11, {0.3f, 0.3f, 0.3f}, {0.3f, 0.9f, 0.9f}, id, 0},
  };
  for (const auto& c : cases) {
    const ZeMatrix m = matrixOf(c.type, c.f, c.g);
    if (c.eps == 0)
      EXPECT_TRUE(sameMatrix(m, c.want)) << "type " << c.type << " f.x " << c.f.x;
    else
      EXPECT_LE(maxDiff(m, c.want), c.eps) << "type " << c.type;
    for (int r = 0; r < 4; ++r) EXPECT_FALSE(std::isnan(m.m[r][0] + m.m[r][1] + m.m[r][2])) << c.type;
  }
  // The luma kinds leave the chroma: luma negative turns white black and
  // black white, grey 0.5 stays (within the luma pair's error).
  const ZeMatrix neg = matrixOf(17);
  EXPECT_LE(maxDiff(rows(apply(neg, {1, 1, 1, 1}), {}, {}), rows({0, 0, 0, 1}, {}, {})), 0.001f);
  EXPECT_LE(maxDiff(rows(apply(neg, {0, 0, 0, 1}), {}, {}), rows({1, 1, 1, 1}, {}, {})), 0.001f);
  // A third of a hue turn takes red to green; grey never moves.
  const ZeMatrix hue = matrixOf(1, {0.5f + 1.0f / 3.0f, 0, 0});
  EXPECT_LE(maxDiff(rows(apply(hue, {1, 0, 0, 1}), {}, {}), rows({0, 1, 0, 1}, {}, {})), 1e-5f);
  EXPECT_LE(maxDiff(rows(apply(matrixOf(1, {0.1f, 0, 0}), {0.4f, 0.4f, 0.4f, 1}), {}, {}),
                    rows({0.4f, 0.4f, 0.4f, 1}, {}, {})),
            1e-6f);
  // Full sepia: white becomes the tint (the luma weights add up to 1);
  // the offset form's row 3 is (40, 0, -20) / 255.
  const ZeVector4 tint = apply(matrixOf(14, {0, 0, 0}), {1, 1, 1, 1});
  EXPECT_NEAR(tint.x, 240.0f / 255, 1e-6f);
  EXPECT_NEAR(tint.y, 200.0f / 255, 1e-6f);
  EXPECT_NEAR(tint.z, 145.0f / 255, 1e-6f);
  EXPECT_EQ(matrixOf(15, {0, 0, 0}).m[3], ZeVector4(0.15686275f, 0, -0.078431375f, 1));
}

TEST(ColorCorrector, ChainFoldsInIndexOrderAndSkipsOffOnes) {
  C chain[4];
  set(chain[0], 8, {2, 1, 1});  // gain
  set(chain[3], 16);            // negative
  const ZeMatrix want = diag(-2, -1, -1, {1, 1, 1, 1});
  EXPECT_TRUE(sameMatrix(F::foldCorrectors(chain, 4), want));
  // Between them: a type-0 one (enabled by default), a disabled negative.
  set(chain[1], 0, {0.1f, 0.1f, 0.1f});
  set(chain[2], 16, {0.5f, 0.5f, 0.5f}, {1, 1, 1}, false);
  EXPECT_TRUE(sameMatrix(F::foldCorrectors(chain, 4), want));
  // Reversed: the negative's offset is scaled by the gain.
  set(chain[0], 16);
  set(chain[3], 8, {2, 1, 1});
  EXPECT_EQ(F::foldCorrectors(chain, 4).m[3], ZeVector4(2, 1, 1, 1));
  EXPECT_TRUE(sameMatrix(F::foldCorrectors(chain, 0), ZeMatrix::identity()));
}

class ColorCorrectFilter : public ScreenFixture {
protected:
  void SetUp() override {
    ScreenFixture::SetUp();
    frame();
  }
  // A new recording of view 0 with the scene size given.
  void frame(std::vector<s32> rect = {0, 0, 1280, 720}, u32 sceneWidth = 1280, u32 sceneHeight = 720) {
    restartView(0);
    setView(ZeMatrix::identity(), ZeMatrix::identity(), rect, true);
    mCtx.getState()->mRefWidth = sceneWidth;
    mCtx.getState()->mRefHeight = sceneHeight;
  }
  void run(F* f) {
    f->move();
    f->draw(&mCtx);
  }
  std::vector<lighttest::Item> ofCode(u32 code) const {
    std::vector<lighttest::Item> out;
    for (const lighttest::Item& i : lighttest::items(mCtx))
      if (i.mCode == code) out.push_back(i);
    return out;
  }
  static const void* srvOf(const cTrans::TextureBase* t) { return t->mpSRView[t->getCopy()]; }
  static const void* rtvOf(const cTrans::Texture* t) { return t->getRTView(t->getCopy(), 0); }
  static ZeHermiteCurve bent() {
    ZeHermiteCurve c;
    c.mValue[8 + 1] = 0.8f;  // y1
    return c;
  }
};

TEST_F(ColorCorrectFilter, ResourcesDefaultsAndProperties) {
  auto* f = make<F>();
  EXPECT_EQ(f->mPass, 5u);
  EXPECT_EQ(f->mPriority, 26000u);
  EXPECT_FALSE(f->mbForceToneCurve);
  for (const C& c : f->mCorrector) {
    EXPECT_TRUE(c.mEnable);
    EXPECT_EQ(c.mType, 0u);
    EXPECT_EQ(c.mFactor, ZeVector3(0.5f, 0.5f, 0.5f));
    EXPECT_EQ(c.mFactor2, ZeVector3(1, 1, 1));
  }
  EXPECT_EQ(std::string(C::DTI.getName()), "uColorCorrectFilter::Corrector");
  ASSERT_NE(f->mpToneMap, nullptr);
  EXPECT_EQ(f->mpToneMap->getWidth(), 256u);
  EXPECT_EQ(f->mpToneMap->getHeight(), 1u);
  EXPECT_EQ(f->mpToneMap->getLevelCount(), 1u);
  EXPECT_EQ(f->mpToneMap->getFormat(), 28u);
  EXPECT_TRUE(f->mpToneMap->getFlags() & 4u);
  EXPECT_EQ(f->mpToneMap->mClearColour, 0xFF000000u);

  ZePropertyList list;
  f->registerProperties(&list);
  std::vector<std::string> names;
  std::vector<u16> attrs;
  bool own = false;
  for (const ZeProperty* p = list.getLast(); p; p = p->mpNewer) {
    own = own || std::string(p->mpName) == "LinearCorrector";
    if (!own) continue;
    names.push_back(p->mpName);
    attrs.push_back(p->mAttribute);
  }
  EXPECT_EQ(names, (std::vector<std::string>{"LinearCorrector", "mCorrector", "ToneCurve", "ToneCurveRGB", "mGamma",
                                             "mpToneMap", "ChannelToneCurve", "mToneCurveR", "mToneCurveG",
                                             "mToneCurveB"}));
  EXPECT_EQ(attrs, (std::vector<u16>{6, 0x20, 6, 0x82, 0, 3, 2, 0, 0, 0}));
  EXPECT_EQ(list.findByName("mCorrector")->getCount(), 16u);

  // "ToneCurveRGB" writes all three and reads red.
  ZeProperty* rgb = list.findByName("ToneCurveRGB");
  ASSERT_NE(rgb, nullptr);
  const ZeHermiteCurve b = bent();
  EXPECT_TRUE(rgb->setValue(&b, sizeof b));
  EXPECT_EQ(f->mToneCurveR, b);
  EXPECT_EQ(f->mToneCurveG, b);
  EXPECT_EQ(f->mToneCurveB, b);
  f->mToneCurveG = ZeHermiteCurve::identity();
  f->mToneCurveR.mValue[9] = 0.6f;
  ZeHermiteCurve out;
  EXPECT_TRUE(rgb->getValue(&out, sizeof out));
  EXPECT_EQ(out.mValue[9], 0.6f);
}

TEST_F(ColorCorrectFilter, ModeBySettings) {
  const struct {
    const char* what;
    bool matrix, gamma, forced;
    int curveByte;  // -1: straight curves; otherwise the value changed in green
    u32 mode;
  } cases[] = {
      {"defaults", false, false, false, -1, 0},
      {"gamma only", false, true, false, -1, 4},
      {"matrix only", true, false, false, -1, 1},
      {"matrix and gamma", true, true, false, -1, 4},
      {"a used knot", false, false, false, 9, 3},
      {"a knot past the used ones", false, false, false, 7, 3},
      {"curve and gamma", true, true, false, 9, 3},
      {"forced", false, false, true, -1, 3},
  };
  for (const auto& c : cases) {
    auto* f = make<F>();
    if (c.matrix) set(f->mCorrector[5], 8, {0.5f, 1, 1});
    if (c.gamma) f->mGamma = ZeVector3(1, 1, 2);
    f->mbForceToneCurve = c.forced;
    if (c.curveByte >= 0) f->mToneCurveG.mValue[c.curveByte] = 0.75f;
    frame();
    run(f);
    EXPECT_EQ(f->getMode(), c.mode) << c.what;
    const auto m = markers();
    if (c.mode == 0) {
      EXPECT_TRUE(lighttest::items(mCtx).empty()) << c.what << ": nothing recorded";
      continue;
    }
    EXPECT_EQ(selectedVariation(), c.mode) << c.what;
    EXPECT_EQ(m.front() == "ColorTable", c.mode == 3) << c.what;
    EXPECT_EQ(m.back(), "end");
    EXPECT_EQ(m[m.size() - 2], "ColorCorrectFilter") << c.what;
    if (c.gamma) {
      EXPECT_EQ(lighttest::vector(mCtx, gQdInGamma), ZeVector4(1, 1, 0.5f, 1)) << c.what;
    }
    if (c.matrix) {
      EXPECT_EQ(lighttest::matrix(mCtx, gQdConversionMatrix).m[0], ZeVector4(0.5f, 0, 0, 0)) << c.what;
    }
  }
}

// The recorded log of one frame in mode 3: the table bake, then the final pass.
TEST_F(ColorCorrectFilter, TablePassesThenTheFinalPass) {
  auto* f = make<F>();
  f->mToneCurveB = bent();
  f->mGamma = ZeVector3(2, 1, 0.5f);
  run(f);
  EXPECT_EQ(markers(), (std::vector<std::string>{"ColorTable", "end", "ColorCorrectFilter", "end"}));
  const auto passes = lighttest::passesNamed(mCtx, "ColorTable");
  ASSERT_EQ(passes.size(), 1u);
  const lighttest::Pass& table = passes[0];
  const lighttest::Item* target = table.first(CMD_TARGET);
  ASSERT_NE(target, nullptr);
  EXPECT_EQ(target->as<cTransTarget>().mpView[0], rtvOf(f->mpToneMap));
  const lighttest::Item* clear = table.first(CMD_CLEAR);
  ASSERT_NE(clear, nullptr);
  EXPECT_EQ(clear->as<cTransClear>().mFlags, 4u);
  EXPECT_EQ(clear->as<cTransClear>().mColour, 0xFF000000u);
  const u32 raster[3] = {0x4480440, 0x4880440, 0x5080440};
  u32 n = 0;
  for (const lighttest::Item& i : table.mItems) {
    EXPECT_EQ(i.mGroup, 11u) << "PREFILTER";
    EXPECT_EQ(i.mOrder, 1000u);
    if (i.mCode != CMD_DRAW) continue;
    ASSERT_LT(n, 3u);
    const auto& d = i.as<cTransDraw>();
    EXPECT_EQ(d.mDepthWord, raster[n]) << n;
    EXPECT_EQ(d.mBlendWord, 0x1220122u);
    EXPECT_EQ(d.mTopologyCount, cTransTopologyCount(2, 2)) << "a line of two vertices";
    EXPECT_EQ(std::vector<s32>(d.mpViewport->mRect[0], d.mpViewport->mRect[0] + 4),
              (std::vector<s32>{0, 0, 256, 1}));
    const uFilter::ScreenVertex* v = quad(&d);
    EXPECT_EQ((std::vector<f32>{v[0].mX, v[0].mY, v[0].mU0, v[1].mX, v[1].mY, v[1].mU0}),
              (std::vector<f32>{-1, 0, 0, 1, 0, 1}));
    EXPECT_EQ(v[0].mColour, 0xFFFFFFFFu);
    EXPECT_EQ(v[1].mU1, 0.0f);
    ++n;
  }
  EXPECT_EQ(n, 3u);
  // The last curve sent is blue's: knots (x, y, 0, 0).
  const std::vector<ZeVector4> knots = lighttest::array(mCtx, gQdHermiteParam);
  ASSERT_EQ(knots.size(), 8u);
  EXPECT_EQ(knots[0], ZeVector4(0, 0, 0, 0));
  EXPECT_EQ(knots[1], ZeVector4(1, 0.8f, 0, 0));
  EXPECT_EQ(knots[7], ZeVector4(1, 1, 0, 0));
  EXPECT_EQ(lighttest::vector(mCtx, gQdInGamma), ZeVector4(0.5f, 1, 2, 1));

  // The final pass in FILTER at the filter's priority, in place.
  const auto d = draws();
  ASSERT_EQ(d.size(), 4u);
  EXPECT_EQ(d[3]->mDepthWord, uFilter::kScreenRasterWord);
  EXPECT_EQ(d[3]->mBlendWord, 0x1220122u);
  const auto finals = lighttest::passesNamed(mCtx, "ColorCorrectFilter");
  ASSERT_EQ(finals.size(), 1u);
  EXPECT_EQ(finals[0].first(CMD_DRAW)->mGroup, 12u);
  EXPECT_EQ(finals[0].first(CMD_DRAW)->mOrder, 26000u);
  EXPECT_EQ(finals[0].first(CMD_TARGET)->as<cTransTarget>().mFlags, uFilter::kOwnColourBuffer);
  EXPECT_EQ(finals[0].count(CMD_COPY), 1u);
  EXPECT_EQ(boundView(TableSampler), srvOf(f->mpToneMap));
}

TEST_F(ColorCorrectFilter, FinalPassValuesAndBindings) {
  auto* f = make<F>();
  set(f->mCorrector[0], 8, {2, 1, 1});
  set(f->mCorrector[9], 16);
  // The scene is the left half of T: the source is the scene size's rectangle.
  frame({0, 0, 640, 360}, 640, 360);
  run(f);
  EXPECT_EQ(selectedVariation(), 1u);
  EXPECT_TRUE(sameMatrix(f->mConversion, diag(-2, -1, -1, {1, 1, 1, 1})));
  const f32* sent = mCtx.getParam(gQdConversionMatrix).asFloats();
  ASSERT_NE(sent, nullptr);
  EXPECT_EQ(std::vector<f32>(sent, sent + 4), (std::vector<f32>{-2, 0, 0, 1})) << "float4 j is column j";
  EXPECT_EQ(std::vector<f32>(sent + 12, sent + 16), (std::vector<f32>{0, 0, 0, 1}));
  EXPECT_EQ(boundView(PointSampler0), srvOf(mpScene));
  EXPECT_NE(boundView(LinearSampler0), srvOf(mpScene)) << "T on the point sampler only";
  EXPECT_EQ(boundView(TableSampler), srvOf(f->mpToneMap)) << "bound in every mode";
  const auto d = draws();
  ASSERT_EQ(d.size(), 1u);
  const uFilter::ScreenVertex* v = quad(d[0]);
  EXPECT_EQ(v[3].mU0, 1.0f) << "640 over the scene's 640, not T's 1280";
  EXPECT_EQ(v[3].mV0, 1.0f);
  EXPECT_EQ(v[3].mU1, 1.0f);
  EXPECT_EQ(ofCode(CMD_COPY).size(), 1u);
  // A move with the correctors back to neutral draws nothing again.
  set(f->mCorrector[0], 0);
  f->mCorrector[9].mEnable = false;
  frame();
  run(f);
  EXPECT_TRUE(lighttest::items(mCtx).empty());
}

TEST_F(ColorCorrectFilter, FaultCases) {
  // No scene target: nothing, whatever the settings.
  auto* f = make<F>();
  f->mbForceToneCurve = true;
  setView(ZeMatrix::identity(), ZeMatrix::identity(), {0, 0, 1280, 720}, false);
  run(f);
  EXPECT_TRUE(lighttest::items(mCtx).empty());

  // A table the device did not make: no table passes; the curves drop to
  // the matrix pass, or to the gamma pass when the gamma is changed.
  const struct {
    bool gamma;
    u32 mode;
  } cases[] = {{false, 1}, {true, 4}};
  for (const auto& c : cases) {
    auto* g = make<F>();
    g->mpToneMap->release();
    g->mpToneMap = nullptr;
    g->mToneCurveR = bent();
    if (c.gamma) g->mGamma = ZeVector3(2, 2, 2);
    frame();
    run(g);
    EXPECT_EQ(g->getMode(), c.mode);
    EXPECT_EQ(selectedVariation(), c.mode);
    EXPECT_EQ(markers(), (std::vector<std::string>{"ColorCorrectFilter", "end"}));
    EXPECT_EQ(boundView(TableSampler), nullptr);
  }
}

}  // namespace colorcorrecttest
