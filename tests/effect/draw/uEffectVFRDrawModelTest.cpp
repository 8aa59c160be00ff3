// Draw types 5 and 23, the model parts, on the null batcher with the model
// draw recorded: one draw a particle with its part, colour, brightness and
// texture offset; the push away from the camera; the faded form's alpha,
// group fade and occlusion records; the blends of the interpolating routine.
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <vector>

#include "effect/draw/uEffectVFRDrawQuad.h"
#include "effect/particle/rEffectList.h"
#include "effect/particle/uEffectVFR.h"
#include "effect/system/sEffectVFR.h"
#include "render/resource/rModel.h"
#include "tests/effect/draw/CommandDecoder.h"

namespace {

using U = uEffectVFR;
using Model = uEffectVFR::ModelParticle;

// The caller names T, which sets how many bytes are written. The copy works at any offset, aligned
// or not, but at + sizeof v must stay within b.
template <class T>
void put(std::vector<u8>& b, u32 at, T v) {
  std::memcpy(&b[at], &v, sizeof v);
}

// What one recorded draw was given. The offset is copied out of its pointer, so the record stays
// valid after the call returns.
struct ModelCall {
  ZeMatrix mWorld;
  u32 mPrimitive, mColour, mIntensity, mWord0, mPattern;
  f32 mOffset[2];
};
// Global because the recorder is a free function with no object to write to; SetUp and each frame
// clear it.
std::vector<ModelCall> gCalls;
bool recordCall(sPrim::Context*, const ZeMatrix& world, u32 primitive, u32 colour, u32 intensity,
                const sPrim::Param& state, u32 pattern, f32, const f32 offset[2]) {
  gCalls.push_back({world, primitive, colour, intensity, state.mWord0, pattern, {offset[0], offset[1]}});
  return true;
}

// One group of model parts 100 in front of a camera at the origin, its model
// with one material.
class EffectDrawModel : public ::testing::Test {
protected:
  static constexpr u32 kCapacity = 4, kFadeAt = 600;
  // The block starts as zeros, so each flag and the fade offset are off until a test writes them.
  // The group keeps a raw pointer into it: write in place and do not resize it afterwards.
  void SetUp() override {
    gCalls.clear();
    mSaved = effectdraw::gModelDraw;
    effectdraw::gModelDraw = recordCall;
    mModel.mMaterial.resize(1);
    mResources.mpAnimOrModel = &mModel;
    mBlock.assign(1024, 0);
    mGroup = mUnit.addGroup(nullptr, 0);
    mGroup->mpParticleBlock = mBlock.data();
    mGroup->mParticleRoom = u32(mBlock.size());
    mGroup->mpResources = &mResources;
    mGroup->mFlags = 1;
    mGroup->mBlendKind = 8;
    mGroup->mDrawType = 5;
    mGroup->mParticleType = 5;
    U::initGroup(*mGroup, mPool.data(), sizeof(Model), kCapacity);
    mGroup->mMatrix.m[3] = ZeVector4(0, 0, -100, 1);
    mUnit.setCullingGroup(8);
  }
  // The hook is global and would otherwise go on recording in later tests. The model is a member
  // of the fixture, so the resources let go of it before any destructor runs.
  void TearDown() override {
    effectdraw::gModelDraw = mSaved;
    mResources.mpAnimOrModel = nullptr;
  }
  cTrans::PassState& pass() { return *mBench.trans().mpState; }
  // Both key slots get the same values, so plain and interpolated draws agree until a test changes
  // one slot. The reference points into the group's pool.
  Model& part(const ZeVector3& p, u32 colour = 0xFF336699u) {
    auto& m = *static_cast<Model*>(U::takeParticle(*mGroup));
    for (u32 k = 0; k < 2; ++k) {
      m.mPos[k] = p;
      m.mSize[k] = 1.0f;
      m.mColour[k] = colour;
      m.mValueKey[k] = 2.5f;
      for (f32& s : m.mScale[k]) s = 1.0f;
    }
    // Part 2 in the low bits, with high bits set as well to show that they are masked off.
    m.mPartWord = 0x30000002u;
    m.mScroll[0][0] = m.mScroll[1][0] = 0.5f;
    return m;
  }
  void draw() {
    gCalls.clear();
    mBench.begin();
    pass().mPassFlags = cTrans::kPassOrdinary;
    // With a zero normal and w 1, a plane gives 1 for any point, so no particle is culled by its
    // position. This comes after begin, which sets the view again.
    for (ZeVector4& p : pass().mPlane) p = ZeVector4(0, 0, 0, 1);
    mUnit.draw(&mBench.trans());
  }

  effectdraw::ModelDraw mSaved = nullptr;
  drawtest::Bench mBench;
  sEffectVFR mEffects;
  uEffectVFR mUnit;
  U::Group* mGroup = nullptr;
  std::vector<u8> mBlock;
  alignas(16) std::array<u8, sizeof(Model) * kCapacity> mPool{};
  rModel mModel;
  EffectList::EntryResources mResources;
};

TEST_F(EffectDrawModel, EachPartIsOneModelDrawWithItsPartColourBrightnessAndOffset) {
  ASSERT_EQ(U::getDrawRoutine(5, false), &U::drawType5);
  ASSERT_EQ(U::getDrawRoutine(23, true), &U::drawType23Lerp);
  Model& m = part(ZeVector3(3, 0, -100));
  m.mDrawState[0] = 0x1234;
  draw();
  ASSERT_EQ(gCalls.size(), 1u);
  EXPECT_EQ(gCalls[0].mPrimitive, 2u) << "the scroll bits are not the part's";
  EXPECT_EQ(gCalls[0].mColour, 0xFF336699u);
  EXPECT_EQ(gCalls[0].mIntensity, 640u) << "2.5 x 256";
  EXPECT_EQ(gCalls[0].mWord0, 0x1234u);
  EXPECT_EQ(gCalls[0].mWorld.m[3].x, 3.0f);
  EXPECT_EQ(gCalls[0].mOffset[0], 0.0f) << "the zero offset without the model flag";
  // Only the flag word changes between the two frames; the same particle, with its scroll of 0.5,
  // is drawn again.
  put<u32>(mBlock, 4, 0x10);
  draw();
  ASSERT_EQ(gCalls.size(), 1u);
  EXPECT_EQ(gCalls[0].mOffset[0], 0.5f);
  // A model without a material draws nothing.
  mModel.mMaterial.clear();
  draw();
  EXPECT_TRUE(gCalls.empty());
}

// The first part lies along -z from the camera, so 10 more units take it from -100 to -110. The
// second is at the camera, where the line has no direction: it must stay put, and a division by
// its zero length would show here.
TEST_F(EffectDrawModel, TheCameraOffsetPushesAPartAlongTheLineFromTheCameraButNotOneAtIt) {
  put<u32>(mBlock, 4, 0x10000);
  put<f32>(mBlock, 280, 10.0f);
  part(ZeVector3(0, 0, -100));
  part(ZeVector3(0, 0, 0));
  draw();
  ASSERT_EQ(gCalls.size(), 2u);
  EXPECT_FLOAT_EQ(gCalls[0].mWorld.m[3].z, -110.0f);
  EXPECT_FLOAT_EQ(gCalls[0].mWorld.m[3].w, 1.0f);
  EXPECT_EQ(gCalls[1].mWorld.m[3].z, 0.0f);
}

TEST_F(EffectDrawModel, TheFadedFormScalesAlphaLeavesOcclusionRecordsAndAGroupFadeOfZeroDrawsNone) {
  mGroup->mDrawType = 23;
  std::vector<u8> fade(U::FadeField::kSize, 0);
  fade[0] = 0x2;  // occlusion
  put<u16>(fade, U::FadeField::kFlags, 0x2000);
  put<f32>(fade, U::FadeField::kNearStart, 100), put<f32>(fade, U::FadeField::kNearEnd, 200);
  put<f32>(fade, U::FadeField::kFarStart, 1000), put<f32>(fade, U::FadeField::kFarEnd, 1400);
  put<f32>(fade, U::FadeField::kOcclusion, 7.0f);
  // The fade record is placed in the block first, then the u16 at 70 is set to its offset.
  std::memcpy(&mBlock[kFadeAt], fade.data(), fade.size());
  put<u16>(mBlock, 70, u16(kFadeAt));
  mEffects.setOcclusionParticleTrans(true);
  part(ZeVector3(0, 0, -100));
  part(ZeVector3(5, 0, -100));
  const struct {
    f32 mDistance;
    u32 mCalls, mAlpha;
  } cases[] = {{130, 2, 76}, {100, 0, 0}};  // fade 0.3, then 0
  // The fade follows the group's distance, not the parts', which stay at -100: (130 - 100) / (200
  // - 100) = 0.3, and 255 x 0.3 = 76.5 is cut to 76. At 100 the fade is 0 and neither part is
  // drawn.
  for (const auto& c : cases) {
    mGroup->mMatrix.m[3] = ZeVector4(0, 0, -c.mDistance, 1);
    draw();
    ASSERT_EQ(gCalls.size(), c.mCalls) << c.mDistance;
    for (const ModelCall& call : gCalls) EXPECT_EQ(call.mColour >> 24, c.mAlpha) << "255 x 0.3, truncated";
  }
  // The loop ended on a frame without draws, so a visible one is drawn before the occlusion record
  // is read. Its w is the 7 from the fade record.
  mGroup->mMatrix.m[3] = ZeVector4(0, 0, -130, 1);
  draw();
  const ZeVector4* occlusion = mBench.batch()->mState.mpOcclusion;
  ASSERT_NE(occlusion, nullptr);
  EXPECT_EQ(*occlusion, ZeVector4(5, 0, -100, 7)) << "the last drawn part's";
}

TEST_F(EffectDrawModel, TheInterpolatingRoutineKeepsASharedAlphaAndBlendsOffsetsAcrossTheWrap) {
  put<u32>(mBlock, 4, 0x10);
  Model& m = part(ZeVector3(0, 0, -100));
  m.mKeySelect = 0;  // slot 1 drawn, slot 0 the latest
  // Blue goes from 0 in the drawn slot to 255 in the latest: a quarter of the way is 63.75, cut to
  // 63, or 0x3F.
  m.mColour[1] = 0x80000000u, m.mColour[0] = 0x800000FFu;
  // The offset wraps with a span of 2, so -0.9 counts as 1.1 and a quarter of the 0.2 between
  // gives 0.95. A straight blend would give 0.45.
  m.mScroll[1][0] = 0.9f, m.mScroll[0][0] = -0.9f;  // U runs up through +1
  mUnit.mControl |= U::kStatusFraction;
  mUnit.mTimeInterpolationRate = 0.25f;
  draw();
  ASSERT_EQ(gCalls.size(), 1u);
  EXPECT_EQ(gCalls[0].mColour, 0x8000003Fu) << "alpha 0x80 kept, blue 255 x 0.25";
  EXPECT_NEAR(gCalls[0].mOffset[0], 0.95f, 1e-5f) << "0.9 to 1.1, the short way";
}

TEST_F(EffectDrawModel, PawnFadedMeshesAtFullFadeAreTheStandardAndTheDistanceFadedSkipOnTheDistanceAlone) {
  std::vector<u8> fade(U::FadeField::kSize, 0);
  fade[0] = 0x2;  // occlusion
  put<u16>(fade, U::FadeField::kFlags, 0x2000);
  put<f32>(fade, U::FadeField::kNearStart, 100), put<f32>(fade, U::FadeField::kNearEnd, 200);
  put<f32>(fade, U::FadeField::kFarStart, 1000), put<f32>(fade, U::FadeField::kFarEnd, 1400);
  std::memcpy(&mBlock[kFadeAt], fade.data(), fade.size());
  put<u16>(mBlock, 70, u16(kFadeAt));
  mEffects.setOcclusionParticleTrans(true);
  mGroup->mMatrix.m[3] = ZeVector4(0, 0, -130, 1);  // fade 0.3
  Model& m = part(ZeVector3(0, 0, -100), 0xFF336699u);
  // The two slots now differ in position and colour, so the plain and the interpolating routines
  // have different results to match.
  m.mKeySelect = 0;
  m.mPos[0] = ZeVector3(4, 0, -100);
  m.mColour[0] = 0xFF0000FFu;
  mUnit.mTimeInterpolationRate = 0.5f;
  // A negative f asks for the standard routine, 0 or more for the pawn-faded one. The calls are
  // returned as a copy, since the next frame clears the list.
  auto frame = [&](f32 f) {
    gCalls.clear();
    mBench.begin();
    pass().mPassFlags = cTrans::kPassOrdinary;
    for (ZeVector4& p : pass().mPlane) p = ZeVector4(0, 0, 0, 1);
    mUnit.drawGroup(&mBench.trans(), *mGroup, f, nullptr);
    return gCalls;
  };
  for (u8 type : {u8(5), u8(23)})
    for (u32 control : {0u, U::kStatusFraction}) {
      mGroup->mDrawType = type;
      mUnit.mControl = control;
      const std::vector<ModelCall> standard = frame(-1.0f), faded = frame(1.0f);
      ASSERT_EQ(standard.size(), 1u) << u32(type);
      ASSERT_EQ(faded.size(), 1u) << u32(type);
      const ModelCall &a = faded[0], &b = standard[0];
      // Compared byte by byte: a fade of 1 must not change even the last bit of the matrix.
      EXPECT_EQ(std::memcmp(&a.mWorld, &b.mWorld, sizeof a.mWorld), 0) << u32(type);
      EXPECT_TRUE(a.mPrimitive == b.mPrimitive && a.mColour == b.mColour && a.mIntensity == b.mIntensity &&
                  a.mWord0 == b.mWord0 && a.mPattern == b.mPattern && a.mOffset[0] == b.mOffset[0] &&
                  a.mOffset[1] == b.mOffset[1])
          << "type " << u32(type) << (control ? " interpolating" : "");
    }
  // Both keys' alpha 255 is kept by the blend; alpha x f on type 5.
  mGroup->mDrawType = 5;
  EXPECT_EQ(frame(1.0f)[0].mColour >> 24, 255u);
  // The loop left the interpolating control set, so this is the blended alpha 255 x 0.5 = 127.5,
  // cut to 127.
  EXPECT_EQ(frame(0.5f)[0].mColour >> 24, 127u);
  // Type 23 at f = 0 still draws inside the band, with alpha 0, and leaves
  // its occlusion record; alpha 255 x 0.3 x 0.5 = 38.25.
  mGroup->mDrawType = 23;
  mUnit.mControl = 0;
  // The batch keeps its state across frames, so the record left by an earlier frame is cleared;
  // otherwise the check below could pass on the old one.
  mBench.batch()->mState.mpOcclusion = nullptr;
  const std::vector<ModelCall> none = frame(0.0f);
  // The skip looks at the distance fade of 0.3 alone, before f is multiplied in, so a part with
  // alpha 0 still counts as one draw.
  ASSERT_EQ(none.size(), 1u);
  EXPECT_EQ(none[0].mColour, 0x00336699u);
  EXPECT_NE(mBench.batch()->mState.mpOcclusion, nullptr);
  EXPECT_EQ(frame(0.5f)[0].mColour >> 24, 38u);
}

}  // namespace
