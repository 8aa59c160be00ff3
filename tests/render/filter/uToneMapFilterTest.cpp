// The tone-map filter: its resources, the clears and the step cycle run
// through the recorded calls, the key values, the final pass's variation and
// values, and the glare (tables, setters, bright pass, bloom, star, ghost).
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "core/object/ZePropertyList.h"
#include "render/filter/uToneMapFilter.h"
#include "render/resource/rTexture.h"
#include "render/shader/sShader.h"
#include "render/trans/cTransCommand.h"
#include "tests/render/filter/FilterTestSupport.h"

namespace {

using F = uToneMapFilter;

// Runs the filter against a 1280 by 720 view with a 320 by 180 quarter-size copy, and reads back
// what each draw recorded. The filter's step, adaptation index and clear mask change only when
// executeCalls runs the callbacks in the recording, so the tests of the cycle go through frame,
// draw and executeCalls in that order. Tests of single effects call drawBrightPass, drawBloom,
// drawStar or drawGhost directly. Shader parameters hold only their last value, so a test sees
// those of the last pass that set them.
class ToneMapFilter : public ScreenFixture {
protected:
  void SetUp() override {
    ScreenFixture::SetUp();
    mpQuarter = new cTrans::Texture(320, 180, 1, 28, cTrans::Element::kFlagRenderTarget, 0, 0);
    frame();
  }
  void TearDown() override {
    // The filters are deleted before the quarter-size copy and the base fixture that they were
    // drawn with.
    for (cUnit* u : mOwned) delete u;
    mOwned.clear();
    mpQuarter->release();
    ScreenFixture::TearDown();
  }
  // A new recording of view 0 at V, with the quarter-size copy.
  void frame(std::vector<s32> rect = {0, 0, 1280, 720}) {
    restartView(0);
    setView(ZeMatrix::identity(), ZeMatrix::identity(), rect, true);
    mCtx.getState()->mpRefQuarterTexture = mpQuarter;
  }
  // A filter whose first clear is done, glare off unless asked for.
  F* filter(bool glare = false) {
    auto* f = make<F>();
    // A new filter asks for its targets to be cleared, which would add clears and callbacks to the
    // first draw and upset the counts.
    f->mClearMask = 0;
    if (!glare) f->mFlags &= ~(F::kBloom | F::kGhost | F::kStar);
    return f;
  }
  std::vector<u32> clearColours() const {
    std::vector<u32> out;
    for (const lighttest::Item& i : lighttest::items(mCtx))
      if (i.mCode == CMD_CLEAR) out.push_back(i.as<cTransClear>().mColour);
    return out;
  }
  std::vector<u32> blends() const {
    std::vector<u32> out;
    for (const cTrans::DrawHeader* d : draws()) out.push_back(d->mBlendWord);
    return out;
  }
  // The view of the copy the texture currently uses, for comparison with what a sampler has bound.
  static const void* viewOf(const cTrans::TextureBase* t) { return t ? t->mpSRView[t->getCopy()] : nullptr; }
  f32 param(u32 id) const { return mCtx.getParam(id).asF32(); }

  cTrans::Texture* mpQuarter = nullptr;
};

TEST_F(ToneMapFilter, ResourcesAndDefaults) {
  auto* f = make<F>();
  const u32 sizes[F::kLuminanceNum] = {256, 64, 16, 4, 1, 1, 1};
  for (u32 i = 0; i < F::kLuminanceNum; ++i) {
    ASSERT_NE(f->mpLuminance[i], nullptr) << i;
    EXPECT_EQ(f->mpLuminance[i]->getWidth(), sizes[i]) << i;
    EXPECT_EQ(f->mpLuminance[i]->getHeight(), sizes[i]) << i;
    EXPECT_EQ(f->mpLuminance[i]->getFormat(), i == 0 ? 41u : 16u) << i;
  }
  for (cTrans::Texture* t : f->mpGlare) {
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->getFormat(), 28u);
    EXPECT_TRUE(t->getFlags() & cTrans::Element::kFlagScreenRelative);
  }
  EXPECT_NE(f->mpGlare[F::kBloomTarget], f->mpGlare[F::kStarTarget]) << "one target per name";
  // The three effect bits make up 0x70, which together with 0x0D gives 0x7D.
  EXPECT_EQ(f->mFlags, 0x7Du) << "0x0D and the three effects of glare type 1";
  EXPECT_EQ(f->mClearMask, 31u);
  EXPECT_EQ(f->mPass, 5u);
  EXPECT_EQ(f->mPriority, 1u);
  EXPECT_FLOAT_EQ(f->mGlare.mBloomScale, 1.2f);
  EXPECT_FLOAT_EQ(f->mGhostScaling[3], 7.0f);
}

// The first draw's clears and calls, in recording order; the state moves only
// once the context is executed.
TEST_F(ToneMapFilter, FirstDrawClearsThroughItsCalls) {
  auto* f = make<F>();
  f->mFlags &= ~(F::kBloom | F::kGhost | F::kStar);
  f->draw(&mCtx);
  const std::vector<u32> c = codes();
  // The head is the pass marker, the reset callback, seven pairs of target and clear, and the
  // callback that empties the mask: 1 + 1 + 14 + 1 = 17.
  const std::vector<u32> head(c.begin(), c.begin() + 17);
  std::vector<u32> expected = {CMD_PASS, CMD_CALLBACK};
  for (int i = 0; i < 7; ++i) expected.insert(expected.end(), {CMD_TARGET, CMD_CLEAR});
  expected.push_back(CMD_CALLBACK);
  EXPECT_EQ(head, expected);
  EXPECT_EQ(clearColours(), (std::vector<u32>{0, 0xFFFF0000u, 0xFFFF0000u, 0xFFFF0000u, 0xFFFF0000u, 0xFFFF0000u,
                                              0xFFFF0000u}));
  EXPECT_EQ(f->mClearMask, 31u) << "not executed yet";
  EXPECT_EQ(executeCalls(), 4u) << "reset, clear mask, step, swap";
  EXPECT_EQ(f->mClearMask, 0u);
  EXPECT_EQ(f->mStep, 1u);
  EXPECT_EQ(f->mAdaptIndex, 1u);
  EXPECT_EQ(markers(), (std::vector<std::string>{"ToneMapFilter", "end"}));
}

TEST_F(ToneMapFilter, NothingWithoutAColourTarget) {
  auto* f = make<F>();
  setView(ZeMatrix::identity(), ZeMatrix::identity(), {0, 0, 1280, 720}, false);
  f->draw(&mCtx);
  EXPECT_TRUE(lighttest::items(mCtx).empty());
  // The request to clear must survive a draw that recorded nothing, so that the next real draw
  // still makes it.
  EXPECT_EQ(f->mClearMask, 31u);
}

// The steps the draws see, each draw's calls executed before the next: the
// first draw's viewport tells the step (256, 64, 16 or 1 wide; the empty
// step draws only the adaptation and the final pass).
TEST_F(ToneMapFilter, StepCycle) {
  struct Case {
    // The cycle is mPerFrame + 2 steps long, and stereo doubles mPerFrame: 3 gives steps 0 to 4, 0
    // gives 0 and 1, and 3 in stereo gives 3 x 2 + 2 = 8 steps.
    u32 perFrame;
    bool stereo;
    u32 eye;
    std::vector<u32> steps;
  } cases[] = {
      {3, false, 0, {0, 1, 2, 3, 4, 0, 1}},
      {1, false, 0, {0, 1, 2, 0, 1, 2}},
      {0, false, 0, {0, 1, 0, 1}},
      {3, true, 1, {0, 1, 2, 3, 4, 5, 6, 7, 0}},
  };
  for (const Case& k : cases) {
    setStereo(k.stereo, k.eye);
    F* f = filter();
    f->mPerFrame = k.perFrame;
    for (size_t n = 0; n < k.steps.size(); ++n) {
      frame();
      EXPECT_EQ(f->mStep, k.steps[n]) << k.perFrame << " draw " << n;
      f->draw(&mCtx);
      const auto d = draws();
      // Up to step 3 a draw has its reduction, the adaptation and the final pass. Step 2 has one
      // quad more; the widths by step go from 16 to 1, past the 4 by 4 target.
      const u32 expectDraws = k.steps[n] == 2 ? 4 : k.steps[n] <= 3 ? 3 : 2;
      EXPECT_EQ(d.size(), expectDraws) << k.perFrame << " draw " << n;
      const s32 widths[4] = {256, 64, 16, 1};
      if (k.steps[n] <= 3 && !d.empty()) {
        EXPECT_EQ(d[0]->mpViewport->mRect[0][2], widths[k.steps[n]]);
      }
      // Without this the next draw would see the same step again, as the step advances in a
      // recorded callback.
      executeCalls();
    }
  }
  setStereo(false);
}

TEST_F(ToneMapFilter, StereoSkipsLateStepsOnTheSecondEye) {
  setStereo(true, 1);
  F* f = filter();
  f->mPerFrame = 4;
  // In the cycle above the second eye still adapted at step 7. At step 8 it draws the final pass
  // alone and records no callback, so the step stays where it is.
  f->mStep = 8;
  f->draw(&mCtx);
  EXPECT_EQ(draws().size(), 1u) << "the final pass alone";
  EXPECT_EQ(executeCalls(), 0u);
  EXPECT_EQ(f->mStep, 8u);
  setStereo(true, 0);
  frame();
  f->draw(&mCtx);
  EXPECT_EQ(draws().size(), 2u) << "the first eye adapts";
  setStereo(false);
}

TEST_F(ToneMapFilter, UnexecutedContextChangesNothing) {
  F* f = filter();
  // The recording is restarted before its callbacks run, so each of the three draws starts from
  // step 0.
  for (int i = 0; i < 3; ++i) {
    frame();
    f->draw(&mCtx);
  }
  EXPECT_EQ(f->mStep, 0u);
  EXPECT_EQ(f->mAdaptIndex, 0u);
}

// A unit deleted between recording and execution is not called.
TEST_F(ToneMapFilter, CallsOfAKilledUnitAreDropped) {
  // Made with new because the test deletes it itself, between draw and executeCalls. Being new, it
  // still has its clears to make, hence four calls.
  auto* f = new F;
  f->draw(&mCtx);
  delete f;
  EXPECT_EQ(executeCalls(), 4u);  // run, each finding its unit gone
}

TEST_F(ToneMapFilter, ManualAndOffHoldTheCycle) {
  F* f = filter();
  f->setFlag(F::kManual, true);
  f->mStep = 2;
  f->draw(&mCtx);
  EXPECT_EQ(draws().size(), 1u);
  executeCalls();
  EXPECT_EQ(f->mStep, 0u) << "held at 0 by the deferred reset";
  f->setFlag(F::kManual, false);
  f->setFlag(F::kToneMapping, false);
  f->mStep = 2;
  frame();
  f->draw(&mCtx);
  // With tone mapping off and no manual exposure not even the reset is recorded, so the step keeps
  // its 2, unlike the manual case above.
  EXPECT_EQ(executeCalls(), 0u);
  EXPECT_EQ(f->mStep, 2u);
  EXPECT_EQ(selectedVariation(), 90u);
}

TEST_F(ToneMapFilter, KeyValuesAndElapsedTime) {
  struct Case {
    f32 maxLimit, minLimit, middle, upper, key;
  } cases[] = {{0.5f, 0.6f, 0.2f, 0.6f, 0.6f}, {1.0f, 0.05f, 0.18f, 1.0f, 0.18f}, {1.0f, 0.05f, 2.0f, 2.0f, 2.0f}};
  // The key is the larger of middle gray and the lower limit, and the upper value is never below
  // the key. In the first row the limits are crossed: the key is max(0.2, 0.6) = 0.6, which also
  // lifts the upper value from 0.5 to 0.6.
  for (const Case& k : cases) {
    F* f = filter();
    f->mMaxLimit = k.maxLimit;
    f->mMinLimit = k.minLimit;
    f->mMiddleGray = k.middle;
    f32 u, m;
    f->keyValues(u, m);
    EXPECT_FLOAT_EQ(u, k.upper);
    EXPECT_FLOAT_EQ(m, k.key);
  }
  // The elapsed time is a tenth of mDeltaTime, at most 1: 4 gives 0.4, and 12 would give 1.2 but
  // stops at 1.
  const f32 factors[][2] = {{4.0f, 0.4f}, {12.0f, 1.0f}};
  for (const auto& k : factors) {
    F* f = filter();
    f->mDeltaTime = k[0];
    frame();
    f->draw(&mCtx);
    EXPECT_FLOAT_EQ(param(gQdElapsedTime), k[1]);
  }
}

// The final pass: its variation and the values it sets, as the last draw.
TEST_F(ToneMapFilter, FinalPassTable) {
  // The tone-mapping choice picks a base, and bases lie eight apart to leave room for the glare
  // bits: star adds 1, ghost 2 and bloom 4. With no tone mapping the base is 90, so all three
  // effects give 97; the first row is 50 + 4.
  struct Case {
    u32 flags;
    u32 pass;
    f32 maxLuminance, middleGray;  // NaN: not checked
  } cases[] = {
      {F::kManual | F::kBlueShift | F::kMaxLuminance | F::kBloom, 54, 9.0f, 2.0f},
      {F::kToneMapping | F::kMaxLuminance, 66, 3.0f, 0.18f},
      {F::kToneMapping | F::kBlueShift, 74, NAN, 0.18f},
      {F::kManual, 26, NAN, 2.0f},
      {0, 90, NAN, 0.18f},
      {F::kBloom | F::kStar | F::kGhost, 97, NAN, 0.18f},
      {F::kStar, 91, NAN, 0.18f},
      {F::kGhost, 92, NAN, 0.18f},
  };
  for (const Case& k : cases) {
    F* f = filter();
    f->mFlags = k.flags;
    // Manual exposure passes the square of this value, 3 x 3 = 9, and divides middle gray by the
    // manual luminance, 0.18 / 0.09 = 2.
    f->mManualMaxLuminance = 3.0f;
    f->mManualLuminance = 0.09f;
    frame();
    f->draw(&mCtx);
    EXPECT_EQ(selectedVariation(), k.pass) << std::hex << k.flags;
    if (!std::isnan(k.maxLuminance)) {
      EXPECT_FLOAT_EQ(param(gQdMaxLuminance), k.maxLuminance) << k.pass;
    }
    EXPECT_FLOAT_EQ(param(gQdMiddleGray), k.middleGray) << k.pass;
    EXPECT_EQ(boundView(PointSampler0), viewOf(mpScene));
    // The glare scales of type 1 are passed whatever the flags; the 1.2 is its bloom scale.
    const ZeVector4 scale = lighttest::vector(mCtx, gQdScaleColor);
    EXPECT_TRUE(lighttest::near(scale, ZeVector4(1.2f, 1.0f, 1.0f, 1.0f), 1e-6f)) << scale;
    if (k.flags & F::kBloom) {
      EXPECT_EQ(boundView(PointSampler1), viewOf(f->mpGlare[F::kBloomTarget]));
    }
    // The pass writes the frame's own buffer and copies V back into T.
    const auto c = codes();
    EXPECT_EQ(std::vector<u32>(c.end() - 3, c.end()), (std::vector<u32>{CMD_DRAW, CMD_COPY, CMD_PASS}));
  }
  // A zero manual luminance: finite, never a division by zero.
  F* f = filter();
  f->mFlags = F::kManual;
  // Middle gray is divided by this value, so zero is the case that could give infinity.
  f->mManualLuminance = 0.0f;
  frame();
  f->draw(&mCtx);
  EXPECT_TRUE(std::isfinite(param(gQdMiddleGray)));
}

// ---- Glare

TEST_F(ToneMapFilter, GlareAndStarTables) {
  struct Case {
    s32 type;
    const char* name;
    f32 bloom, ghost, star, inclination;
    s32 starType;
    u32 lines;
    f32 starInclination, attenuation;
  } cases[] = {
      {0, "Disable", 0, 0, 0, 0, 0, 0, 0, 0},
      {1, "Camera", 1.2f, 1.0f, 1.0f, 0, 1, 4, 0, 0.85f},
      {4, "Cross Screen Filter", 2.0f, 1.7f, 1.5f, 0.4363323f, 2, 4, 0, 0.95f},
      {7, "Spectral Snow Cross", 2.0f, 1.7f, 1.8f, 0.6981317f, 3, 6, 0.3490659f, 0.96f},
      {8, "Sunny Cross Filter", 2.0f, 1.7f, 1.5f, 0, 5, 8, 0, 0.88f},
      {10, "Cine Camera Vert Slits", 2.0f, 1.5f, 1.0f, 1.5707964f, 4, 2, 0, 0.96f},
      {12, "Infinite Light Dir", 0, 1.2f, 1.0f, 0, 6, 1, 0, 0.95f},
  };
  for (const Case& k : cases) {
    F::GlareDef g;
    g.mType = k.type;
    // Set before the table row is loaded, to show that loading leaves the length alone.
    g.mStarLength = 2.5f;
    ASSERT_TRUE(g.set());
    EXPECT_STREQ(F::getGlareName(k.type), k.name);
    EXPECT_FLOAT_EQ(g.mBloomScale, k.bloom) << k.type;
    EXPECT_FLOAT_EQ(g.mGhostScale, k.ghost) << k.type;
    EXPECT_FLOAT_EQ(g.mStarScale, k.star) << k.type;
    EXPECT_FLOAT_EQ(g.mStarInclination, k.inclination) << k.type;
    EXPECT_FLOAT_EQ(g.mStarLength, 2.5f) << "not part of the table";
    EXPECT_EQ(g.mStar.mType, k.starType);
    EXPECT_EQ(g.mStar.mLineNum, k.lines);
    EXPECT_FLOAT_EQ(g.mStar.mInclination, k.starInclination);
    // Type 0 has no lines, and the index lines - 1 would wrap around on an unsigned zero.
    if (k.lines) {
      EXPECT_FLOAT_EQ(g.mStar.mAttenuation[0], k.attenuation);
      EXPECT_EQ(g.mStar.mPasses[k.lines - 1], 3);
      // The lines are spread evenly over the full circle, in radians: the last of 4 lies at 3 x
      // 360 / 4 = 270 degrees.
      EXPECT_NEAR(g.mStar.mAngle[k.lines - 1], f32(k.lines - 1) * 360.0f / f32(k.lines) * 0.017453292f, 1e-5f)
          << k.type;
    }
  }
  // The table has rows 0 to 12; a type outside them has no name.
  EXPECT_EQ(F::getGlareName(13), nullptr);
  EXPECT_EQ(F::getGlareName(-1), nullptr);
}

TEST_F(ToneMapFilter, GlareSettersAndEvents) {
  F* f = filter(true);
  ZePropertyList list;
  f->registerProperties(&list);
  const ZeProperty* apply = list.findByName("GlareTypeDefault");
  ASSERT_NE(apply, nullptr);

  f->mFlags &= ~(F::kBloom | F::kGhost | F::kStar);
  f->setGlareType(2);
  EXPECT_EQ(f->mGlare.mType, 2);
  // The 1 is still the ghost scale of type 1: choosing a type only stores it until the event loads
  // the row.
  EXPECT_FLOAT_EQ(f->mGlare.mGhostScale, 1.0f) << "stored, not reloaded";
  apply->invokeEvent();
  EXPECT_EQ(f->mFlags & (F::kBloom | F::kGhost | F::kStar), u32(F::kBloom)) << "only non-zero scales";
  // Type 2 has no star, yet a star bit set by hand outlives the event, because applying a type
  // only adds bits.
  f->mFlags |= F::kStar;
  apply->invokeEvent();
  EXPECT_TRUE(f->mFlags & F::kStar) << "never cleared";

  // Out of the tables: refused, the old value kept, no row read.
  for (s32 bad : {13, -1, 1000}) {
    f->setGlareType(bad);
    EXPECT_EQ(f->getGlareType(), 2);
    EXPECT_EQ(f->mGlare.mType, 2);
  }
  // Unlike the glare type, a star type loads its row in the setter, so the line count changes
  // without an event.
  f->setStarType(5);
  EXPECT_EQ(f->mGlare.mStar.mLineNum, 8u) << "reloaded at once";
  for (s32 bad : {7, -1}) {
    f->setStarType(bad);
    EXPECT_EQ(f->getStarType(), 5);
    EXPECT_EQ(f->mGlare.mStar.mLineNum, 8u);
  }

  list.findByName("setDefaultB")->invokeEvent();
  EXPECT_FLOAT_EQ(f->mGhostScaling[3], 10.0f);
  EXPECT_TRUE(lighttest::near(f->mGhostColorSet[0], ZeVector4(0.85f, 0.79f, 0.84f, 1.0f), 1e-6f));
  list.findByName("setDefaultA")->invokeEvent();
  EXPECT_FLOAT_EQ(f->mGhostScaling[0], -1.0f);
  EXPECT_TRUE(lighttest::near(f->mGhostColorSet[4], ZeVector4(0.2f, 0.2f, 1.0f, 1.0f), 1e-6f));

  // "ClearAverage" and "ClearAllRT" request the clear the next draw makes.
  list.findByName(F::kClearAverageEvent)->invokeEvent();
  // Only the lowest bit is requested here, and filter() had emptied the mask; the other event asks
  // for 31, the mask a new filter starts with.
  EXPECT_EQ(f->mClearMask, 1u);
  list.findByName("ClearAllRT")->invokeEvent();
  EXPECT_EQ(f->mClearMask, 31u);
  EXPECT_EQ(list.findByName(F::kClearAverageEvent)->mType, ZeProperty::kEvent32);
}

TEST_F(ToneMapFilter, BrightPassVariations) {
  struct Case {
    u32 flags;
    bool toneMapped, luminance;
    u32 pass;
  } cases[] = {
      {F::kToneMapping, false, false, 7},
      {F::kToneMapping, false, true, 8},
      {0, true, false, 7},
      {F::kToneMapping, true, false, 9},
      {F::kToneMapping | F::kMaxLuminance, true, true, 12},
      {F::kManual, true, false, 13},
      {F::kManual | F::kMaxLuminance, true, true, 16},
  };
  for (const Case& k : cases) {
    F* f = filter();
    f->mFlags = k.flags;
    f->mManualLuminance = 0.3f;
    frame();
    f->drawBrightPass(&mCtx, f->mpGlare[F::kGlareTemp2], k.toneMapped, 2.0f, 1.0f, k.luminance,
                      ZeVector4(0.5f, 1, 1, 1), 1);
    EXPECT_EQ(selectedVariation(), k.pass);
    EXPECT_EQ(mCtx.mTechnique, tQdFilterToneMap);
    EXPECT_FLOAT_EQ(param(gQdBrightPassThreshold), 2.0f);
    EXPECT_EQ(boundView(PointSampler0), viewOf(mpQuarter));
    // Only the four measured variations read the adapted luminance. Nothing has been executed, so
    // the adaptation index is still 0 and the target is kAdapted1.
    if (k.pass >= 9 && k.pass <= 12) {
      EXPECT_EQ(boundView(PointSampler4), viewOf(f->mpLuminance[F::kAdapted1]));
    }
    if (k.pass >= 13) {
      // The bright pass takes the manual luminance as it is, where the final pass divides middle
      // gray by it.
      EXPECT_FLOAT_EQ(param(gQdMiddleGray), 0.3f);
    }
    const auto d = draws();
    ASSERT_EQ(d.size(), 1u);
    EXPECT_EQ(d[0]->mpViewport->mRect[0][2], 320) << "V/4";
    EXPECT_EQ(clearColours(), std::vector<u32>{0});
  }
  setStereo(true);
  F* f = filter();
  frame();
  f->drawBrightPass(&mCtx, f->mpGlare[F::kGlareTemp2], false, 2.0f, 1.0f, false, ZeVector4(1, 1, 1, 1), 0);
  EXPECT_EQ(clearColours().size(), 2u) << "cleared twice under stereo";
  setStereo(false);
}

TEST_F(ToneMapFilter, BloomKernel) {
  struct Case {
    f32 dispersion;
    bool compatible;
    u32 pass, weightRows, offsetRows;
  } cases[] = {{3.0f, false, 3, 2, 8}, {0.5f, true, 2, 1, 4}, {2.0f, true, 3, 2, 8}, {2.0f, false, 2, 1, 4}};
  for (const Case& k : cases) {
    F* f = filter();
    f->mBloomDispersion = k.dispersion;
    f->mCompatibleMode = k.compatible;
    frame();
    ASSERT_TRUE(f->drawBloom(&mCtx, 0));
    EXPECT_EQ(mCtx.mTechnique, tQdFilterToneMapSub);
    EXPECT_EQ(selectedVariation(), k.pass) << k.dispersion;
    const auto w = lighttest::array(mCtx, gQdSampleWeights);
    ASSERT_EQ(w.size(), k.weightRows);
    const auto o = lighttest::array(mCtx, gQdSampleOffsets);
    ASSERT_EQ(o.size(), k.offsetRows);
    const f32 h = f32(f->mpGlare[F::kBloomTarget]->getHeight());
    // Each offset row holds one tap on either side, two texels further out per row: row 0 has -0.5
    // and 1.5, and row 7 ends at 2 x 7 + 1.5 = 15.5 texels.
    EXPECT_FLOAT_EQ(o[0].y, -0.5f / h) << "the vertical pass last";
    EXPECT_FLOAT_EQ(o[0].w, 1.5f / h);
    EXPECT_FLOAT_EQ(o[k.offsetRows - 1].w, (k.offsetRows == 8 ? 15.5f : 7.5f) / h);
    EXPECT_EQ(draws().size(), 3u);
  }
  // No dispersion: every weight on tap 0, nothing undefined.
  for (f32 d : {0.0f, -1.0f, std::numeric_limits<f32>::quiet_NaN()}) {
    F* f = filter();
    f->mBloomDispersion = d;
    f->mCompatibleMode = false;
    frame();
    f->drawBloom(&mCtx, 0);
    const auto w = lighttest::array(mCtx, gQdSampleWeights);
    ASSERT_EQ(w.size(), 1u);
    EXPECT_TRUE(lighttest::near(w[0], ZeVector4(1, 0, 0, 0), 0.0f)) << w[0];
  }
}

TEST_F(ToneMapFilter, StarColoursAndAttenuation) {
  const ZeVector4 red(1.0f, 0.2f, 0.2f, 0.0f);
  // The first argument moves the colour from the given one to a grey of 0.63: 1 keeps it, 2 takes
  // the mean, (1 + 0.63) / 2 = 0.815, and 3 gives the grey alone.
  EXPECT_TRUE(lighttest::near(F::starColour(1, 1.5f, red), red, 1e-6f));
  EXPECT_TRUE(lighttest::near(F::starColour(2, 1.5f, red), ZeVector4(0.815f, 0.415f, 0.415f, 0.0f), 1e-5f));
  EXPECT_TRUE(lighttest::near(F::starColour(3, 1.5f, red), ZeVector4(0.63f, 0.63f, 0.63f, 0.0f), 1e-5f));
  EXPECT_NEAR(F::starAttenuationScale(1024, 768), 0.0889119f, 1e-6f);
  EXPECT_TRUE(std::isfinite(F::starAttenuationScale(0, 0)));
}

TEST_F(ToneMapFilter, StarPasses) {
  F* f = filter();
  f->mCompatibleMode = false;
  frame();
  ASSERT_TRUE(f->drawStar(&mCtx, 0));
  // The bright pass, then three passes per line, the last adding into "Star".
  const std::vector<u32> b = blends();
  // Type 1 has four lines of three passes, and the bright pass comes first: 1 + 4 x 3 = 13.
  ASSERT_EQ(b.size(), 13u);
  for (u32 line = 0; line < 4; ++line) {
    EXPECT_EQ(b[1 + 3 * line], uFilter::kOpaqueBlendWord);
    EXPECT_EQ(b[3 + 3 * line], 0x02A20222u);
  }
  EXPECT_EQ(selectedVariation(), 23u);
  EXPECT_EQ(boundView(BorderSampler), viewOf(f->mpGlare[F::kGlareTemp2]));
  // Normalised weights of the last line's last pass: set 1 x l_s x 3 / sum l.
  const auto w = lighttest::array(mCtx, gQdSampleWeights);
  ASSERT_EQ(w.size(), 8u);
  // A pass takes eight samples and the third pass steps 8 x 8 = 64 times as far as the first, so
  // the attenuation exponent grows by the same factor.
  const f32 a = F::starAttenuationScale(1280, 720) * 64.0f;
  f32 sum = 0.0f;
  for (int s = 0; s < 8; ++s) sum += 0.5f * std::pow(0.85f, a * f32(s));
  EXPECT_NEAR(w[0].x, F::starColour(1, 0.5f, ZeVector4(0.5f, 0.5f, 0.5f, 0.0f)).x * 0.5f * 3.0f / sum, 1e-5f);

  // A streak step that reaches 0.9 of the target: those samples add nothing.
  f->mGlare.mStarLength = 2000.0f;
  frame();
  f->drawStar(&mCtx, 0);
  const auto o = lighttest::array(mCtx, gQdSampleOffsets);
  const auto w2 = lighttest::array(mCtx, gQdSampleWeights);
  ASSERT_EQ(o.size(), 8u);
  // Sample 0 lies on the pixel itself and is left out of the check, since it stays within the
  // target at any length.
  for (int s = 1; s < 8; ++s) {
    EXPECT_TRUE(lighttest::near(o[s], ZeVector4(0, 0, 0, 0), 0.0f)) << s;
    EXPECT_TRUE(lighttest::near(w2[s], ZeVector4(0, 0, 0, 0), 0.0f)) << s;
  }

  // A light at infinity straight into the screen: no streak direction, no NaN.
  f->mGlare.mStarLength = 1.0f;
  f->setStarType(6);
  // The direction has no x or y part, so normalising it on the screen would divide by zero.
  f->mInfiniteDir = ZeVector3(0, 0, 1);
  frame();
  f->drawStar(&mCtx, 0);
  for (const ZeVector4& v : lighttest::array(mCtx, gQdSampleOffsets))
    EXPECT_TRUE(std::isfinite(v.x) && std::isfinite(v.y));
  for (const ZeVector4& v : lighttest::array(mCtx, gQdSampleWeights)) EXPECT_TRUE(std::isfinite(v.x));
}

TEST_F(ToneMapFilter, GhostPasses) {
  F* f = filter();
  ASSERT_EQ(f->mpGhostMask, nullptr) << "the test tree has no mask";
  ASSERT_TRUE(f->drawGhost(&mCtx, 0));
  const auto d = draws();
  // One bright pass, two blurs and two ghost passes.
  ASSERT_EQ(d.size(), 5u);
  EXPECT_EQ(clearColours().size(), 3u) << "bright pass and the two blurs";
  EXPECT_EQ(selectedVariation(), 25u);
  rTexture* white = mpShader->getSystemTexture(0);
  if (white) {
    // With no mask loaded the white system texture takes its place, so the ghosts are multiplied
    // by 1.
    EXPECT_EQ(boundView(LinearSampler0), viewOf(white->mpTexture));
  }
  const auto scales = lighttest::array(mCtx, gQdSampleScales);
  ASSERT_EQ(scales.size(), 8u);
  // Each entry packs a ghost's colour in xyz and its scaling in w; 7 is the default
  // mGhostScaling[3].
  EXPECT_TRUE(lighttest::near(scales[3], ZeVector4(0.5f, 0.2f, 0.6f, 7.0f), 1e-6f));
  EXPECT_EQ(boundView(BorderSampler), viewOf(f->mpGlare[F::kGlareTemp]));
}

// Quads per frame of the glare alone (tone mapping off: the final pass is
// the one more).
TEST_F(ToneMapFilter, GlareQuadsPerType) {
  // Bloom takes 3 quads, ghost 5, and star 1 plus 3 per line. Type 1 has 4 lines, 3 + 5 + 13 = 21;
  // type 7 has 6, giving 27; type 8 has 8, giving 33.
  const std::pair<s32, size_t> cases[] = {{1, 21}, {7, 27}, {8, 33}, {2, 3}, {0, 0}};
  for (const auto& [type, quads] : cases) {
    F* f = filter(true);
    f->setFlag(F::kToneMapping, false);
    f->setGlareType(type);
    // The effect bits are already on and applying a type does not clear them, so the 3 quads of
    // type 2 and the none of type 0 show that an effect with a zero scale draws nothing.
    f->applyGlareType();
    frame();
    f->draw(&mCtx);
    EXPECT_EQ(draws().size(), quads + 1) << type;
  }
}

// A pooled target missing: that effect alone is skipped and counted, the
// final pass does not read it.
TEST_F(ToneMapFilter, MissingTargetSkipsOnlyItsEffect) {
  F* f = filter(true);
  f->setFlag(F::kToneMapping, false);
  mpRender->releaseTempTexture(f->mpGlare[F::kStarTarget], F::kPoolName, "Star");
  // The pointer is nulled because the target has gone back to the pool and the filter must not use
  // it again.
  f->mpGlare[F::kStarTarget] = nullptr;
  f->draw(&mCtx);
  EXPECT_EQ(f->mSkippedNoTarget, 1u);
  EXPECT_EQ(draws().size(), 3u + 5u + 1u) << "bloom and ghost drawn";
  // Bloom adds 4 and ghost 2, while the star's 1 is left out even though its flag is set.
  EXPECT_EQ(selectedVariation(), 90u + 4u + 2u);

  F* g = filter();
  g->mpLuminance[F::kReduce64]->release();
  g->mpLuminance[F::kReduce64] = nullptr;
  // Step 1 is the one that reduces to 64 by 64, so this draw is the one that meets the missing
  // target.
  g->mStep = 1;
  frame();
  g->draw(&mCtx);
  EXPECT_EQ(g->mSkippedNoTarget, 1u);
  EXPECT_EQ(draws().size(), 2u) << "adaptation and final pass";
}

}  // namespace
