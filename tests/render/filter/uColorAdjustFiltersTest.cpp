// The colour-adjustment filters: each one's variation, marker and values in
// one table, the colour-space matrix, the levels' infinities and 0-255
// accessors, the tone curve's texture, and which values a second identical
// draw writes again.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "core/object/ZePropertyList.h"
#include "render/filter/uColorAdjustFilters.h"
#include "render/resource/rTexture.h"
#include "render/shader/sShader.h"
#include "render/trans/cTransCommand.h"
#include "tests/render/filter/FilterTestSupport.h"

namespace {

// Draws the colour-adjustment filters one by one into a recording and compares the shader
// constants, samplers and markers with values computed by hand. The base fixture's 1280 x 720
// scene serves as their target, and restartView() clears the recording between cases. Most
// settings turn into constants during the draw, but the colour-space filter builds its matrix in
// move(), which therefore has to run after its angles or scale change. Infinity is an expected
// result where a level range is empty or a gamma is zero, so the tests check for it by name.
constexpr f32 kAdjustInf = std::numeric_limits<f32>::infinity();

// Needs no SetUp of its own, since the base fixture already binds a colour target. A test that
// draws more than once restarts the view itself when it wants the items of one draw alone.
class ColorAdjustFilters : public ScreenFixture {
protected:
  u32 countOf(u32 code) const {
    u32 n = 0;
    for (const lighttest::Item& i : lighttest::items(mCtx)) n += i.mCode == code;
    return n;
  }
  // Taking the rows as a reference to a 4 x 4 array keeps both dimensions in the type, so a table
  // of another shape does not compile.
  static bool rowsNear(const ZeMatrix& m, const f32 (&rows)[4][4], f32 eps) {
    for (int r = 0; r < 4; ++r)
      for (int c = 0; c < 4; ++c)
        if (std::fabs(m.m[r][c] - rows[r][c]) > eps) return false;
    return true;
  }
  // An rTexture over a 256 x 1 element, held once by the test.
  rTexture* curveTexture() {
    auto* t = new rTexture;
    t->mpTexture = new cTrans::Texture(256, 1, 1, 28, 0, 0, 0);
    return t;
  }
};

// Each filter's class record, place, variation, marker and the values it
// sends for one setting: one screen pass and one copy per view.
TEST_F(ColorAdjustFilters, EachFiltersPassAndValues) {
  struct Param {
    u32 id;
    ZeVector4 value;
  };
  struct Case {
    const char* name;
    // A function rather than a filter, so that each filter is built inside the loop, after the
    // recording has been restarted.
    std::function<uFilter*()> make;
    u32 variation;
    const char* label;
    std::vector<Param> params;
  };
  const Case cases[] = {
      {"uHSVFilter",
       [this] {
         auto* f = make<uHSVFilter>();
         // The hue is sent as a fraction of a full turn, 45 / 360 = 0.125, while saturation and
         // value pass unchanged.
         f->mShiftHue = 45.0f;
         f->mShiftSaturation = 0.2f;
         f->mShiftValue = -0.1f;
         return f;
       },
       0,
       "HSVFilter",
       {{gQdShiftHSV, {0.125f, 0.2f, -0.1f, 0.0f}}}},
      {"uHSVFilter",
       [this] {
         auto* f = make<uHSVFilter>();
         f->mShiftHue = 90.0f;
         return f;
       },
       0,
       "HSVFilter",
       {{gQdShiftHSV, {0.25f, 0.0f, 0.0f, 0.0f}}}},
      {"uLevelCorrectFilter",
       [this] {
         auto* f = make<uLevelCorrectFilter>();
         f->mInBlack = {0.1f, 0.1f, 0.1f, 0.0f};
         // White is sent as 1 / (white - black): 1 / 0.8 = 1.25, 1 / 0.7 = 1.4285714 and 1 / 0.5 =
         // 2.
         f->mInWhite = {0.9f, 0.8f, 0.6f, 1.0f};
         // Sent as reciprocals, so 2, 1 and 0.5 become 0.5, 1 and 2; the fourth lane goes through
         // as it is.
         f->mInputGamma = {2.0f, 1.0f, 0.5f, 0.0f};
         f->mOutBlack = {0.05f, 0.05f, 0.05f, 1.0f};
         // Sent as the range above the output black: 1 - 0.05 = 0.95, and 1 - 1 = 0 in the fourth
         // lane.
         f->mOutWhite = {1.0f, 1.0f, 1.0f, 1.0f};
         return f;
       },
       1,
       "LevelCorrectFilter",
       {{gQdInBlack, {0.1f, 0.1f, 0.1f, 0.0f}},
        {gQdInGamma, {0.5f, 1.0f, 2.0f, 0.0f}},
        {gQdInWhite, {1.25f, 1.4285714f, 2.0f, 1.0f}},
        {gQdOutBlack, {0.05f, 0.05f, 0.05f, 1.0f}},
        {gQdOutWhite, {0.95f, 0.95f, 0.95f, 0.0f}}}},
      {"uLevelCorrectFilter",
       [this] { return make<uLevelCorrectFilter>(); },
       1,
       "LevelCorrectFilter",
       {{gQdInWhite, {1.0f, 1.0f, 1.0f, kAdjustInf}}, {gQdOutWhite, {1.0f, 1.0f, 1.0f, 0.0f}}}},
      {"uToneCurveFilter", [this] { return make<uToneCurveFilter>(); }, 2, "ToneCurveFilter", {}},
      {"uColorSpaceFilter", [this] { return make<uColorSpaceFilter>(); }, 3, "ColorSpaceFilter", {}},
  };
  for (const Case& c : cases) {
    // Without the restart the markers, draws and copies of earlier cases would be counted as well.
    restartView(0);
    uFilter* f = c.make();
    const ZeDTI* dti = ZeDTI::findByName(c.name, &uFilter::DTI);
    ASSERT_NE(dti, nullptr) << c.name;
    EXPECT_EQ(dti->getFlags(), 2u) << c.name;
    // The filter has to derive from uFilter directly, not through another class.
    EXPECT_EQ(dti->getParent(), &uFilter::DTI) << c.name;
    EXPECT_EQ(f->mPriority, 32u) << c.name;
    EXPECT_EQ(f->mPass, 5u) << c.name;
    f->draw(&mCtx);
    EXPECT_EQ(markers(), (std::vector<std::string>{c.label, "end"}));
    EXPECT_EQ(mCtx.mTechnique, tQdFilterColorCorrect) << c.label;
    EXPECT_EQ(selectedVariation(), c.variation) << c.label;
    EXPECT_EQ(draws().size(), 1u) << c.label;
    EXPECT_EQ(countOf(CMD_COPY), 1u) << c.label;
    for (const Param& p : c.params) {
      const ZeVector4 got = lighttest::vector(mCtx, p.id);
      // Infinity minus infinity is NaN, which no tolerance accepts, so w is tested for its sign
      // and kind and the finite lanes are compared with w set to zero. The default levels take
      // this path.
      if (std::isinf(p.value.w)) {
        EXPECT_TRUE(std::isinf(got.w) && got.w > 0) << c.label << " " << got;
        EXPECT_TRUE(lighttest::near(ZeVector4(got.x, got.y, got.z, 0),
                                    ZeVector4(p.value.x, p.value.y, p.value.z, 0), 1e-6f))
            << c.label << " " << got;
      } else {
        EXPECT_TRUE(lighttest::near(got, p.value, 1e-6f)) << c.label << " " << p.id << ": " << got;
      }
    }
  }
  // Without a colour target none of them records anything.
  for (uFilter* f : std::initializer_list<uFilter*>{make<uHSVFilter>(), make<uLevelCorrectFilter>(),
                                                    make<uToneCurveFilter>(), make<uColorSpaceFilter>()}) {
    restartView(0);
    setView(ZeMatrix::identity(), ZeMatrix::identity(), {0, 0, 1280, 720}, false);
    f->draw(&mCtx);
    EXPECT_TRUE(lighttest::items(mCtx).empty());
  }
}

// The matrix from angles and scale: rows of diag(scale) x Rx Ry Rz, rebuilt
// by the move and written untransposed on every draw.
TEST_F(ColorAdjustFilters, ColorSpaceMatrix) {
  // A quarter turn, which leaves only 0, 1 and -1 in the rotation rows.
  const f32 h = 1.5707963f;
  struct Case {
    // The last case puts 7 and 9 in the fourth lanes; its expected rows show that neither reaches
    // the matrix.
    ZeVector4 angle, scale;
    // The scale multiplies whole rows: with x turned by a quarter and z scaled by 0.5, the third
    // row is 0.5 x (0, -1, 0) = (0, -0.5, 0).
    f32 rows[4][4];
  } cases[] = {
      {{h, 0, 0, 0}, {2, 1, 0.5f, 0}, {{2, 0, 0, 0}, {0, 0, 1, 0}, {0, -0.5f, 0, 0}, {0, 0, 0, 1}}},
      {{0, 0, h, 0}, {1, 1, 1, 0}, {{0, 1, 0, 0}, {-1, 0, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}},
      {{0, 0, 0, 0}, {2, 1, 0.5f, 0}, {{2, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 0.5f, 0}, {0, 0, 0, 1}}},
      {{0, h, 0, 7}, {1, 1, 1, 9}, {{0, 0, -1, 0}, {0, 1, 0, 0}, {1, 0, 0, 0}, {0, 0, 0, 1}}},
  };
  auto* f = make<uColorSpaceFilter>();
  EXPECT_TRUE(sameMatrix(f->mMatrix, ZeMatrix::identity())) << "built by the constructor";
  for (const Case& c : cases) {
    f->mAngle = c.angle;
    f->mScale = c.scale;
    // Until move() runs, the matrix still belongs to the case before. The angle term leaves the
    // unrotated case out of this check.
    EXPECT_FALSE(rowsNear(f->mMatrix, c.rows, 1e-6f) && c.angle.x + c.angle.y + c.angle.z != 0)
        << "not before the move";
    f->move();
    EXPECT_TRUE(rowsNear(f->mMatrix, c.rows, 1e-6f)) << c.angle;
    restartView(0);
    f->draw(&mCtx);
    // Read as sixteen floats row by row, so entry 6 must equal m[1][2]; a transposed write would
    // put m[2][1] there.
    const f32* written = mCtx.getParam(gQdConversionMatrix).asFloats();
    ASSERT_NE(written, nullptr);
    for (int k = 0; k < 16; ++k) EXPECT_EQ(written[k], f->mMatrix.m[k / 4][k % 4]) << "entry " << k;
  }
  // The same rotation the math library builds from Euler angles.
  const ZeVector3 angles(0.3f, -1.1f, 2.4f);
  ZeMatrix euler;
  ZeMatrix::makeEulerRotation(euler, angles, ZeVector3(0, 0, 0));
  const ZeMatrix ours = uColorSpaceFilter::buildMatrix({angles.x, angles.y, angles.z, 0}, {1, 1, 1, 0});
  // Only the 3 x 3 rotation part is compared.
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c) EXPECT_NEAR(ours.m[r][c], euler.m[r][c], 1e-6f) << r << c;
}

// Equal points and a zero gamma send +infinity in their lane only; the
// 0-255 accessors scale all four lanes both ways.
TEST_F(ColorAdjustFilters, LevelInfinitiesAndByteAccessors) {
  auto* f = make<uLevelCorrectFilter>();
  f->mInBlack = {0.0f, 0.4f, 0.0f, 0.0f};
  // The second lane equals the black point, so its 1 / (0.4 - 0.4) is infinite; the other lanes
  // give 1 / (1 - 0) = 1.
  f->mInWhite = {1.0f, 0.4f, 1.0f, 1.0f};
  f->mInputGamma = {1.0f, 0.0f, 1.0f, 0.0f};
  f->draw(&mCtx);
  const ZeVector4 white = lighttest::vector(mCtx, gQdInWhite), gamma = lighttest::vector(mCtx, gQdInGamma);
  EXPECT_EQ(white, ZeVector4(1.0f, kAdjustInf, 1.0f, 1.0f));
  EXPECT_EQ(gamma, ZeVector4(1.0f, kAdjustInf, 1.0f, 0.0f)) << "the fourth lane is not a gamma";

  ZePropertyList list;
  f->registerProperties(&list);
  // Bytes are divided by 255 on the way in: 51, 102 and 204 become 0.2, 0.4 and 0.8. The fourth
  // lane is scaled like the rest.
  struct Case {
    const char* name;
    ZeVector4 uLevelCorrectFilter::*member;
    ZeVector4 bytes, unit;
  } cases[] = {
      {"mInputBlack", &uLevelCorrectFilter::mInBlack, {51, 102, 204, 255}, {0.2f, 0.4f, 0.8f, 1.0f}},
      {"mInputBlack",
       &uLevelCorrectFilter::mInBlack,
       {255, 128, 0, 255},
       {1.0f, 128.0f / 255.0f, 0.0f, 1.0f}},
      {"mInputWhite", &uLevelCorrectFilter::mInWhite, {0, 255, 51, 0}, {0.0f, 1.0f, 0.2f, 0.0f}},
      {"mOutputBlack",
       &uLevelCorrectFilter::mOutBlack,
       {10, 10, 10, 255},
       {10 / 255.0f, 10 / 255.0f, 10 / 255.0f, 1}},
      {"mOutputWhite", &uLevelCorrectFilter::mOutWhite, {255, 204, 102, 51}, {1.0f, 0.8f, 0.4f, 0.2f}},
  };
  for (const Case& c : cases) {
    ZeProperty* p = list.findByName(c.name);
    ASSERT_NE(p, nullptr) << c.name;
    EXPECT_EQ(p->mAttribute, 0x82u) << c.name;
    ASSERT_TRUE(p->setFromVector4(c.bytes)) << c.name;
    EXPECT_TRUE(lighttest::near(f->*c.member, c.unit, 1e-6f)) << c.name << " " << f->*c.member;
    ZeVector4 back;
    ASSERT_TRUE(p->get(&back));
    // The tolerance is wider than for the member because this value is back on the 0-255 scale.
    EXPECT_TRUE(lighttest::near(back, c.bytes, 1e-4f)) << c.name << " " << back;
  }
}

// The curve goes on its sampler; without one the sampler is empty and the
// pass runs. The filter holds one reference and gives it back once.
TEST_F(ColorAdjustFilters, ToneCurveTexture) {
  auto* f = make<uToneCurveFilter>();
  EXPECT_EQ(f->mpToneCurveTexture.get(), nullptr) << "the test tree has no identity curve";
  f->draw(&mCtx);
  EXPECT_EQ(boundView(ToneCurveSampler), nullptr);
  EXPECT_EQ(draws().size(), 1u);

  rTexture* curve = curveTexture();
  ZePropertyList list;
  f->registerProperties(&list);
  ZeProperty* p = list.findByName("mpToneCurveTexture");
  ASSERT_NE(p, nullptr);
  ASSERT_TRUE(p->setObject(curve));
  EXPECT_EQ(curve->mRefCount, 2);
  // Starts an empty recording, so the bindings below come from the draw with the curve.
  restartView(0);
  f->draw(&mCtx);
  EXPECT_EQ(boundView(ToneCurveSampler), curve->mpTexture->mpSRView[0]);
  EXPECT_EQ(boundView(PointSampler0), mpScene->mpSRView[0]);
  // Destroyed before the test lets go of its own reference, so the count can still be read from a
  // live texture.
  destroy(f);
  EXPECT_EQ(curve->mRefCount, 1) << "released once by the destructor";
  curve->release();
}

// A second identical draw writes no float4 again (the values are compared
// first); the conversion matrix is written on every draw.
TEST_F(ColorAdjustFilters, SecondIdenticalDrawRewritesOnlyTheMatrix) {
  auto* hsv = make<uHSVFilter>();
  hsv->mShiftHue = 30.0f;
  auto* levels = make<uLevelCorrectFilter>();
  levels->mInBlack = {0.1f, 0.2f, 0.3f, 0.0f};
  auto* space = make<uColorSpaceFilter>();
  space->mAngle = {0.1f, 0.2f, 0.3f, 0.0f};
  // Builds the matrix from the angles just set; a draw alone would send the one made by the
  // constructor.
  space->move();
  const u32 vectors[] = {gQdShiftHSV, gQdInBlack, gQdInGamma, gQdInWhite, gQdOutBlack, gQdOutWhite};
  for (uFilter* f : std::initializer_list<uFilter*>{hsv, levels, space}) f->draw(&mCtx);
  std::vector<const void*> first;
  // A parameter's address stands for its last write: a new write stores the value elsewhere, so an
  // unchanged pointer means that the draw skipped it.
  for (u32 id : vectors) first.push_back(mCtx.getParam(id).asPointer());
  const void* matrix = mCtx.getParam(gQdConversionMatrix).asPointer();
  // No restart in between, as the comparison needs the first draw's parameters still in the
  // context.
  for (uFilter* f : std::initializer_list<uFilter*>{hsv, levels, space}) f->draw(&mCtx);
  for (size_t i = 0; i < first.size(); ++i) EXPECT_EQ(mCtx.getParam(vectors[i]).asPointer(), first[i]) << i;
  EXPECT_NE(mCtx.getParam(gQdConversionMatrix).asPointer(), matrix);
  // Both rounds are recorded in full, 2 x 3 draws; only the writes of unchanged values are saved.
  EXPECT_EQ(draws().size(), 6u);
}

}  // namespace
