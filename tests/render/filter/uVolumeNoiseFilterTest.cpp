// The volume noise and noise fog filters: the shared move's drift, drag and
// wrap, the blend settings and their word, each draw's variation, bindings
// and values, and what a missing target or volume does.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/object/ZePropertyList.h"
#include "render/filter/uVolumeNoiseFilter.h"
#include "render/resource/rTexture.h"
#include "render/shader/sShader.h"
#include "render/trans/cTransCommand.h"
#include "tests/render/filter/FilterTestSupport.h"

namespace {

class VolumeNoiseFilters : public ScreenFixture {
protected:
  u32 countOfCode(u32 code) const {
    u32 n = 0;
    for (const lighttest::Item& i : lighttest::items(mCtx)) n += i.mCode == code;
    return n;
  }
  // A camera at `eye` looking along world +x (view rows: x -> -z).
  void cameraAt(const ZeVector3& eye) {
    ZeMatrix view = ZeMatrix::identity();
    view.m[0][0] = 0;
    view.m[0][2] = 1;
    view.m[2][0] = 1;
    view.m[2][2] = 0;
    view.m[3][0] = -eye.z;
    view.m[3][1] = -eye.y;
    view.m[3][2] = -eye.x;
    setView(view, ZeMatrix::identity(), {0, 0, 1280, 720}, true);
  }
};

// The move (f = 1): drift, the eye's step between the last two draws, and
// the wrap after both.
TEST_F(VolumeNoiseFilters, MoveDriftsDragsAndWraps) {
  struct Case {
    ZeVector3 start;
    ZeVector4 direction;
    ZeVector3 prevEye, eye;
    f32 moveScale;
    ZeVector3 end;
  } cases[] = {
      {{0, 0.9995f, 0}, {0, 1, 0, 0}, {}, {}, 0, {0, -1, 0}},  // 1.0005 wraps in the same move
      {{0.9995f, 0, 0}, {1, 0, 0, 0}, {}, {}, 0, {-1, 0, 0}},
      {{0, 0, -0.9996f}, {0, 0, -1, 0}, {}, {}, 0, {0, 0, 1}},                 // past -1 wraps to 1
      {{1, -1, 0}, {0, 0, 0, 0}, {}, {}, 0, {1, -1, 0}},                       // exactly +-1 stays
      {{0, 0, -0.5f}, {0, 0, 0, 0}, {0, 0, 0}, {0, 0, 640}, 2, {0, 0, 0.5f}},  // the drag adds 1.0
      {{0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0}, {1280, 0, 0}, 1, {1, 0, 0}},
      {{0, 0, 0.5f}, {0, 0, 0, 0}, {0, 0, 0}, {0, 0, 640}, 2, {0, 0, -1}},    // 1.5 wraps
      {{0.2f, 0, 0}, {0, 0, 0, 0}, {0, 0, 0}, {900, 0, 0}, 0, {0.2f, 0, 0}},  // no drag at scale 0
  };
  for (bool fog : {false, true}) {
    for (const Case& c : cases) {
      uVolumeNoiseFilterBase* f =
          fog ? static_cast<uVolumeNoiseFilterBase*>(make<uNoiseFogFilter>()) : make<uVolumeNoiseFilter>();
      f->mUVWOffset = c.start;
      f->mDirection = c.direction;
      f->mSpeed = 0.001f;
      f->mMoveScale = c.moveScale;
      f->mPrevEye = c.prevEye;
      f->mEye = c.eye;
      f->move();
      EXPECT_NEAR(f->mUVWOffset.x, c.end.x, 2e-6f)
          << fog << " " << c.start.x << "," << c.start.y << "," << c.start.z;
      EXPECT_NEAR(f->mUVWOffset.y, c.end.y, 2e-6f) << fog;
      EXPECT_NEAR(f->mUVWOffset.z, c.end.z, 2e-6f) << fog;
      EXPECT_EQ(f->mPrevEye, c.eye) << "the eye becomes the previous eye";
    }
  }
  // The eye is stored only by a draw: a move alone keeps it.
  auto* f = make<uVolumeNoiseFilter>();
  f->mMoveScale = 1.0f;
  cameraAt({100, 20, 30});
  f->move();
  EXPECT_EQ(f->mEye, ZeVector3(0, 0, 0));
  f->draw(&mCtx);
  EXPECT_NEAR(f->mEye.x, 100.0f, 1e-4f);
  EXPECT_NEAR(f->mEye.y, 20.0f, 1e-4f);
  EXPECT_NEAR(f->mEye.z, 30.0f, 1e-4f);
}

// The blend settings refuse codes outside the tables and keep the old
// value; the noise fog also refuses 0 (it has no opaque case).
TEST_F(VolumeNoiseFilters, BlendSettingsAndWord) {
  auto* noise = make<uVolumeNoiseFilter>();
  auto* fog = make<uNoiseFogFilter>();
  EXPECT_EQ(noise->blendWord(), 0x2A20605u) << "defaults (5, 6, 0)";
  EXPECT_EQ(fog->blendWord(), 0x2A20625u) << "defaults (5, 6, 1)";
  for (uVolumeNoiseFilterBase* f : std::initializer_list<uVolumeNoiseFilterBase*>{noise, fog}) {
    ZePropertyList list;
    f->registerProperties(&list);
    ZeProperty* src = list.findByName("mSrcBlend");
    ZeProperty* dst = list.findByName("mDstBlend");
    ZeProperty* op = list.findByName("mBlendOp");
    ASSERT_TRUE(src && dst && op);
    const struct {
      ZeProperty* p;
      u32 value;
      bool taken;
    } sets[] = {{src, 0, false}, {src, 14, false}, {src, 13, true}, {dst, 0, false},
                {dst, 12, true}, {op, 6, false},   {op, 5, true},   {op, 0, f == noise}};
    for (const auto& s : sets) {
      u32 before = 0, after = 0;
      s.p->get(&before);
      s.p->setU32(s.value);
      s.p->get(&after);
      EXPECT_EQ(after, s.taken ? s.value : before) << s.p->mpName << " " << s.value << " fog " << (f == fog);
    }
  }
  noise->mSrcBlend = 5;
  noise->mDstBlend = 13;
  noise->mBlendOp = 1;
  EXPECT_EQ(noise->blendWord(), 0x2A20F25u);
  noise->mDstBlend = 12;
  EXPECT_EQ(noise->blendWord() >> 8 & 0x1F, 14u) << "12 is the blend-factor constant";
  // A value written behind the setters reads through the helper's fallback.
  fog->mSrcBlend = 40;
  fog->mDstBlend = 6;
  fog->mBlendOp = 9;
  EXPECT_EQ(fog->blendWord(), 0x2A20600u);
}

// The volume noise: opaque at operation 0, blended with the members' word
// otherwise; T and Z bound; its own ease and focus.
TEST_F(VolumeNoiseFilters, VolumeNoiseDraw) {
  auto* f = make<uVolumeNoiseFilter>();
  EXPECT_EQ(f->mPriority, 8u);
  EXPECT_EQ(f->mPass, 5u);
  EXPECT_EQ(f->mMoveScale, 0.0f);
  EXPECT_EQ(f->mpVolumeNoiseTexture.get(), nullptr) << "no volume in the test tree";
  f->mUVWOffset = {0.1f, 0.2f, 0.3f};
  f->mTexScale = 0.7f;
  f->mColor = {0.5f, 0.6f, 0.7f, 0.8f};
  f->mBias = 0.25f;
  f->mEaseCurve = {0.2f, 0.9f};
  f->mDepthCenter = 0.75f;
  const struct { u32 op, variation, word; } cases[] = {{0, 0, uFilter::kOpaqueBlendWord}, {1, 1, 0x2A20625u}};
  for (const auto& c : cases) {
    f->mBlendOp = c.op;
    restartView(0);
    cameraAt({10, 20, 30});
    f->draw(&mCtx);
    EXPECT_EQ(markers(), (std::vector<std::string>{"VolumeNoiseFilter", "end"}));
    EXPECT_EQ(mCtx.mTechnique, tQdFilterVolumeNoise);
    EXPECT_EQ(selectedVariation(), c.variation);
    ASSERT_EQ(draws().size(), 1u);
    EXPECT_EQ(draws()[0]->mBlendWord, c.word);
    EXPECT_EQ(countOfCode(CMD_COPY), 1u);
  }
  EXPECT_EQ(boundView(PointSampler0), mpScene->mpSRView[0]);
  EXPECT_EQ(boundView(LinearSampler1), mpDepth->mpSRView[0]);
  EXPECT_EQ(boundView(VolumeSampler), nullptr) << "no volume: nothing bound, the pass recorded";
  EXPECT_EQ(lighttest::vector(mCtx, gQdTVNoiseUVOffset), ZeVector4(0.1f, 0.2f, 0.3f, 0));
  EXPECT_EQ(lighttest::vector(mCtx, gQdNoiseUVWOffset), ZeVector4(0.1f, 0.2f, 0.3f, 0.7f));
  EXPECT_EQ(lighttest::vector(mCtx, gQdNoiseColor), ZeVector4(0.5f, 0.6f, 0.7f, 0.8f));
  EXPECT_EQ(lighttest::vector(mCtx, gQdPixelSizeHigh), ZeVector4(1280, 720, 0, 0));
  EXPECT_EQ(lighttest::vector(mCtx, gQdEase), ZeVector4(0.2f, 0.9f, 0, 0));
  EXPECT_EQ(lighttest::scalarF32(mCtx, gQdFocus), 0.75f);
  EXPECT_EQ(lighttest::scalarF32(mCtx, gQdNoiseBias), 0.25f);
  EXPECT_TRUE(lighttest::near(lighttest::vector(mCtx, gQdDirection), ZeVector4(1, 0, 0, 0), 1e-6f))
      << "the camera's z axis in the world";
  EXPECT_TRUE(lighttest::near(lighttest::vector(mCtx, gQdEyePos), ZeVector4(10, 20, 30, 1), 1e-4f));
  EXPECT_TRUE(sameMatrix(lighttest::matrix(mCtx, gQdViewI), mCtx.getState()->mViewI));

  // No T or no Z: nothing, the eye kept.
  for (bool noDepth : {false, true}) {
    restartView(0);
    cameraAt({500, 0, 0});
    if (noDepth)
      mCtx.getState()->mpRefDepthTexture = nullptr;
    else
      mCtx.getState()->mpRefTexture = nullptr;
    f->draw(&mCtx);
    EXPECT_TRUE(lighttest::items(mCtx).empty());
    EXPECT_NEAR(f->mEye.x, 10.0f, 1e-4f);
  }
}

// The noise fog: variation 5, always blended, only Z bound, the depth and
// height ramp with 0 for an empty range.
TEST_F(VolumeNoiseFilters, NoiseFogDraw) {
  auto* f = make<uNoiseFogFilter>();
  EXPECT_EQ(f->mPriority, 8u);
  EXPECT_EQ(f->mMoveScale, 1.0f);
  const struct {
    f32 depthStart, depthEnd, heightStart, heightEnd;
    ZeVector4 factor;
  } cases[] = {
      {500, 4500, 150, 50, {500, 0.00025f, 150, -0.01f}},
      {800, 800, 100, 0, {800, 0, 100, -0.01f}},
      {1000, 30000, 20, 20, {1000, 1.0f / 29000.0f, 20, 0}},
  };
  for (const auto& c : cases) {
    f->mDepthStart = c.depthStart;
    f->mDepthEnd = c.depthEnd;
    f->mHeightStart = c.heightStart;
    f->mHeightEnd = c.heightEnd;
    restartView(0);
    const void* ease = mCtx.getParam(gQdEase).asPointer();
    f->draw(&mCtx);
    EXPECT_EQ(mCtx.getParam(gQdEase).asPointer(), ease) << "no ease";
    EXPECT_TRUE(lighttest::near(lighttest::vector(mCtx, gQdDepthHeightFactor), c.factor, 1e-9f))
        << lighttest::vector(mCtx, gQdDepthHeightFactor);
  }
  EXPECT_EQ(markers(), (std::vector<std::string>{"NoiseFogFilter", "end"}));
  EXPECT_EQ(selectedVariation(), 5u);
  ASSERT_EQ(draws().size(), 1u);
  EXPECT_EQ(draws()[0]->mBlendWord, 0x2A20625u);
  EXPECT_EQ(countOfCode(CMD_COPY), 1u);
  EXPECT_EQ(boundView(PointSampler0), nullptr) << "T is not bound";
  EXPECT_EQ(boundView(PointSampler1), mpDepth->mpSRView[0]);
  EXPECT_EQ(boundView(VolumeSampler), nullptr);
}

}  // namespace
