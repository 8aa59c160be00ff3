// Move type 2, the oriented quad: its birth (the flip mode, the values of
// the vector rule and the aim angles, the two dimensions by range or
// curve) and its per-step update (curves over velocities, the stop request
// by the record's axis bits, the answer's written bit). Move type 5, the
// model part: the frame and its part at birth, the scroll bits, the frame's
// run through the parts, the scroll's wrap and the stop request. Move type
// 10, the synchronised light: made first or the particle dies, its ranges
// and cones, the light killed with its particle.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "core/unit/sUnit.h"
#include "effect/particle/rEffectList.h"
#include "effect/particle/uEffectVFR.h"
#include "effect/system/sEffectVFR.h"
#include "render/decal/uSynchroAdhesion.h"
#include "render/filter/uMultiRadialBlurFilter.h"
#include "render/light/uSynchroLight.h"
#include "render/resource/rModel.h"
#include "tests/effect/UnitHeapRefused.h"
#include "tests/geometry/collision/sCollisionQueryFixture.h"
#include "tests/effect/particle/BirthRig.h"

namespace effectorientedtest {

using effecttest::BirthRig;
using effecttest::putAt;
using effecttest::unitAfter;
using Oriented = uEffectVFR::OrientedParticle;

// Record fields of type 2.
constexpr u32 kSize = 32, kColourRange = 72, kCounterFlags = 80, kStartFrame = 84, kAngles = 368,
              kAngularSpeeds = 392, kCodes = 416, kAngleCurve = 420, kWidthCurve = 424,
              kWidth = 432, kHeight = 440, kWidthSpeed = 448, kHeightSpeed = 456;
constexpr u32 kCurveAt = 600, kSecondCurveAt = 700;
constexpr u32 kBirthOnly = 0x80000000u;

// A one-key float curve: base + range x the key's random factor.
void floatCurve(std::vector<u8>& r, u32 at, f32 base, f32 range, u32 header = 1) {
  putAt<u32>(r, at, header);
  putAt<f32>(r, at + 8, base);
  putAt<f32>(r, at + 12, range);
}
// A one-key scaled vector curve: base + scale x the axis's random factor.
void vectorCurve(std::vector<u8>& r, u32 at, const f32 base[3], f32 scale, u32 header = 1) {
  putAt<u32>(r, at, header);
  for (u32 a = 0; a < 3; ++a) {
    putAt<f32>(r, at + 8 + 8 * a, base[a]);
    putAt<f32>(r, at + 12 + 8 * a, scale);
  }
}

struct OrientedRig : BirthRig {
  // No move data: the record is longer than the rig's room before it.
  OrientedRig() {
    useMoveRecord(2);
    mGroup.mpMotionBlock = nullptr;
    mGroup.mBlockOffset[3] = 0;
  }
  Oriented& bear(const ZeVector3& direction = {0, 0, 0}, u32 flags = 0) {
    auto* p = take();
    mUnit.initMoveOriented(mGroup, bytes(p), 1.0f, direction, flags);
    return as<Oriented>(p);
  }
};


TEST(EffectOrientedBirth, RangesGiveTheAnglesSpeedsAndDimensionsAndTheirFlags) {
  OrientedRig rig;
  std::vector<u8>& r = rig.mMoveRecord;
  putAt<u16>(r, kCounterFlags, 0x100);  // U flipped
  putAt<u16>(r, kStartFrame, 3);
  putAt<u32>(r, kColourRange, 0xFF102030u);
  putAt<f32>(r, kSize, 1.5f);
  const f32 angles[3] = {0.1f, 0.2f, 0.3f}, speeds[3] = {0.01f, 0.0f, -0.02f};
  for (u32 a = 0; a < 3; ++a) {
    putAt<f32>(r, kAngles + 8 * a, angles[a]);
    putAt<f32>(r, kAngularSpeeds + 8 * a, speeds[a]);
  }
  putAt<f32>(r, kWidth, 4.0f);
  putAt<f32>(r, kWidthSpeed, 0.5f);
  putAt<f32>(r, kHeight, 2.0f);  // no height speed
  Oriented& p = rig.bear(ZeVector3(0, 1, 0), 0x80);
  EXPECT_EQ(p.mCounter.mFrame, 3.0f) << "the start frame's draw";
  for (u32 k = 0; k < 2; ++k) {
    EXPECT_EQ(p.mKey[k].mFrame, 3.0f);
    EXPECT_EQ(p.mColour[k], 0xFF102030u);
    EXPECT_EQ(p.mSize[k], 1.5f) << "kept unscaled";
    EXPECT_EQ(p.mKey[k].mWidth, 4.0f);
    EXPECT_EQ(p.mKey[k].mHeight, 2.0f);
    for (u32 a = 0; a < 3; ++a) EXPECT_EQ(p.mAngles[k][a], angles[a]);
    EXPECT_EQ(p.mDirection[k][1], 1.0f);
  }
  for (u32 a = 0; a < 3; ++a) EXPECT_EQ(p.mAngularVelocity[a], speeds[a]);
  EXPECT_EQ(p.mWidthVelocity, 0.5f);
  EXPECT_EQ(p.mFlags & 0xF000, 0x1000) << "a width speed, no height speed";
  EXPECT_EQ(p.mFlags & 0x80, 0);
  EXPECT_EQ(p.mCornerOrder, 4) << "the U flip's corner order";
  EXPECT_EQ(p.mSpareByte, 0xFF) << "one flip turns the winding over";
  EXPECT_EQ(p.mStepBits, 0x80);

  // Group flag 0x200000 adds the aim angles toward the spawn direction.
  OrientedRig aimed;
  aimed.mMoveRecord = r;
  aimed.useMoveRecord(2);
  putAt<u32>(aimed.mMoveRecord, kCodes, 4u << 8);  // aim axis +Z, order 0
  aimed.mGroup.mFlags |= 0x200000;
  const ZeVector3 direction(1, 0, 0);
  ZeVector3 add;
  aimed.mUnit.calcFacingAngles(direction, 0x80, &add, aimed.mGroup, 0, 4);
  ASSERT_GT(add.length(), 1.0f) << "a quarter turn to aim +Z along +X";
  Oriented& q = aimed.bear(direction, 0x80);
  EXPECT_FLOAT_EQ(q.mAngles[0][0], angles[0] + add.x);
  EXPECT_FLOAT_EQ(q.mAngles[1][1], angles[1] + add.y);
  EXPECT_FLOAT_EQ(q.mAngles[0][2], angles[2] + add.z);
}

TEST(EffectOrientedBirth, CurvesKeepTheirKeysAndFlagUnlessBirthOnly) {
  const struct {
    u32 mHeader;
    u16 mFlags;  // 0x80 angles, 0x4000 width by curve
  } cases[] = {{1, 0x4080}, {1 | kBirthOnly, 0}};
  for (const auto& c : cases) {
    OrientedRig rig;
    std::vector<u8>& r = rig.mMoveRecord;
    const f32 base[3] = {1.0f, 2.0f, 3.0f};
    vectorCurve(r, kCurveAt, base, 0.5f, c.mHeader);
    putAt<s32>(r, kAngleCurve, s32(kCurveAt));
    floatCurve(r, kSecondCurveAt, -1.0f, 0.0f, c.mHeader);  // negative: 0
    putAt<s32>(r, kWidthCurve, s32(kSecondCurveAt));
    Oriented& p = rig.bear();
    EXPECT_EQ(p.mFlags & 0xF080, c.mFlags) << std::hex << c.mHeader;
    EXPECT_EQ(p.mKey[0].mWidth, 0.0f);
    for (u32 a = 0; a < 3; ++a) {
      EXPECT_GE(p.mAngles[0][a], base[a]);
      EXPECT_LT(p.mAngles[0][a], base[a] + 0.5f);
      EXPECT_EQ(p.mAngles[1][a], p.mAngles[0][a]);
      if (c.mFlags) {
        EXPECT_FLOAT_EQ(p.mAngles[0][a], base[a] + 0.5f * p.mAngularVelocity[a]) << "the key in the speed's place";
      }
    }
  }
}

TEST(EffectOrientedBirth, ARecordTooShortForTheTypeIsLeftAlone) {
  OrientedRig rig;
  putAt<f32>(rig.mMoveRecord, kSize, 1.5f);
  rig.mGroup.mParticleRoom = kHeightSpeed;
  const u32 before = rig.mGroup.mRandomCounter;
  Oriented& p = rig.bear();
  EXPECT_EQ(rig.mGroup.mRandomCounter, before);
  EXPECT_EQ(p.mSize[0], 0.0f);
}

// A pass over one oriented particle without move data.
struct OrientedPass : OrientedRig {
  Oriented& particle;
  OrientedPass() : particle(bear()) {}
  u32 step() {
    particle.mKeySelect ^= 1;
    ++particle.mAge;
    return mUnit.updateOriented(mGroup, particle);
  }
};

TEST(EffectOrientedUpdate, CurvesWinOverVelocitiesAndTheAnswerSaysWhatWasWritten) {
  OrientedPass f;
  Oriented& p = f.particle;
  p.mKey[0].mWidth = p.mKey[1].mWidth = 2.0f;
  p.mWidthVelocity = 0.25f;
  p.mHeightVelocity = -2.0f;
  p.mKey[0].mHeight = p.mKey[1].mHeight = 1.5f;
  p.mAngularVelocity[2] = 0.5f;
  // Velocities only: the width grows, the angle turns, nothing is written by curve.
  p.mFlags = 0x1000;
  u32 bits = f.step();
  EXPECT_EQ(bits & uEffectVFR::kOrientedWritten, 0u);
  EXPECT_EQ(p.mKey[p.mKeySelect].mWidth, 2.25f);
  EXPECT_EQ(p.mAngles[p.mKeySelect][2], 0.5f);
  // Both flags 0x1000 and 0x4000: the curve's 5 wins.
  floatCurve(f.mMoveRecord, kCurveAt, 5.0f, 0.0f);
  putAt<s32>(f.mMoveRecord, kWidthCurve, s32(kCurveAt));
  p.mFlags = 0x5000;
  bits = f.step();
  EXPECT_EQ(p.mKey[p.mKeySelect].mWidth, 5.0f);
  EXPECT_NE(bits & uEffectVFR::kOrientedWritten, 0u);
  // A height that runs out ends the particle.
  p.mFlags = 0x2000;
  EXPECT_EQ(f.step(), 0u);
  EXPECT_EQ(p.mbAlive, 0);
  // A following group always answers the written bit.
  OrientedPass g;
  g.mGroup.mFlags |= uEffectVFR::Group::kFollow;
  EXPECT_NE(g.step() & uEffectVFR::kOrientedWritten, 0u);
}

TEST(EffectOrientedUpdate, AStopRequestZeroesOnlyTheAnglesTheRecordNames) {
  const struct {
    u32 mCodes;
    bool mZeroed[3];
  } cases[] = {{0x1000, {true, false, false}}, {0x2000, {false, true, false}}, {0x7000, {true, true, true}},
               {0, {false, false, false}}};
  for (const auto& c : cases) {
    OrientedPass f;
    Oriented& p = f.particle;
    putAt<u32>(f.mMoveRecord, kCodes, c.mCodes);
    for (u32 k = 0; k < 2; ++k)
      for (u32 a = 0; a < 3; ++a) p.mAngles[k][a] = 1.0f + f32(a);
    for (f32& v : p.mAngularVelocity) v = 0.5f;
    p.mFlags = 0x80;  // the angle curve's flag: cleared by the request
    f.mGroup.mBaseStepFlags = uEffectVFR::kStepStopRotation;
    const u32 bits = f.step();
    EXPECT_NE(bits & uEffectVFR::kOrientedWritten, 0u);
    EXPECT_EQ(p.mFlags & 0x80, 0);
    for (u32 a = 0; a < 3; ++a) {
      const f32 want = c.mZeroed[a] ? 0.0f : 1.0f + f32(a);
      EXPECT_EQ(p.mAngles[0][a], want) << std::hex << c.mCodes << " axis " << a;
      EXPECT_EQ(p.mAngles[1][a], want) << std::hex << c.mCodes << " axis " << a;
      EXPECT_EQ(p.mAngularVelocity[a], 0.0f);
    }
  }
}

}  // namespace effectorientedtest

namespace effectmodeltest {

using effecttest::BirthRig;
using effecttest::putAt;
using Model = uEffectVFR::ModelParticle;

// Type 5's record fields.
constexpr u32 kPacked = 240, kFrameSpeed = 248, kModelBits = 252, kScrollU = 256, kScrollV = 264;

// A rig of type 5 whose entry's model has parts numbered `ids`.
struct ModelRig : BirthRig {
  rModel mModel;
  EffectList::EntryResources mResources;
  explicit ModelRig(std::initializer_list<u32> ids) {
    useMoveRecord(5);
    mGroup.mpMotionBlock = nullptr;
    mGroup.mBlockOffset[3] = 0;
    for (u32 id : ids) mModel.mPart.push_back(rModel::Part{id, {}, {}, 0});
    mResources.mpAnimOrModel = &mModel;
    mGroup.mpResources = &mResources;
  }
  ~ModelRig() { mResources.mpAnimOrModel = nullptr; }
  Model& bear() {
    auto* p = take();
    mUnit.initMoveMeshFrame(mGroup, bytes(p), 1.0f, ZeVector3(0, 0, 1), 0x80);
    return as<Model>(p);
  }
  u32 step(Model& p) {
    p.mKeySelect ^= 1;
    ++p.mAge;
    return mUnit.updateModel(mGroup, p);
  }
};

TEST(EffectModelBirth, ThePackedWordPicksTheFrameAndItsPartAndTheScrollSpeedsSetTheirBits) {
  const struct {
    u32 mBase;
    u32 mPart;  // the part word's low bits
  } cases[] = {{2, 1}, {9, 0}};  // part 2 is the table's second; 9 is not in it: entry 0
  for (const auto& c : cases) {
    ModelRig rig({0, 2, 5});
    putAt<u32>(rig.mMoveRecord, kPacked, c.mBase << 12);  // spread 0
    rig.mMoveRecord[kModelBits] = 0x11;                   // runs, scrolls
    putAt<f32>(rig.mMoveRecord, kFrameSpeed, 0.5f);
    putAt<f32>(rig.mMoveRecord, kScrollU, -0.25f);
    putAt<f32>(rig.mMoveRecord, kScrollV, 0.1f);
    const u32 before = rig.mGroup.mRandomCounter;
    Model& p = rig.bear();
    EXPECT_EQ(p.mModelFrame, f32(c.mBase));
    EXPECT_EQ(p.mPartWord & Model::kPartMask, c.mPart) << c.mBase;
    EXPECT_EQ(p.mPartWord >> 28, 0x1u | 0x2u | 0x4u) << "U on and down, V on";
    EXPECT_EQ(p.mFrameSpeed, 0.5f);
    EXPECT_EQ(p.mFlags & 0x3000, 0x3000);
    EXPECT_GT(rig.mGroup.mRandomCounter, before) << "the frame's draw is taken even with no spread";
  }
}

TEST(EffectModelUpdate, TheFrameRunsThroughTheModelsPartsByItsFlags) {
  const struct {
    u8 mBits;  // byte 252: 0x1 animated, 0x2 loop, 0x4 reverse, 0x8 end
    f32 mFrame, mSpeed;
    bool mAlive, mRuns;
    f32 mAfter;
    u32 mPart;
  } cases[] = {
      {0x1, 3.0f, 1.0f, true, false, 3.0f, 3},   // held at the last part
      {0x9, 3.0f, 1.0f, false, false, 0, 0},     // the end bit ends it
      {0x3, 3.75f, 1.0f, true, true, 0.75f, 0},  // looped
      {0x5, 2.5f, 1.0f, true, true, 1.5f, 2},    // reverse: a fraction above 0.1 shows the next part
      {0x5, 1.05f, 1.0f, true, true, 0.05f, 0},
      {0x5, 0.5f, 1.0f, true, false, 0.0f, 0},   // held at the first
  };
  for (const auto& c : cases) {
    ModelRig rig({0, 1, 2, 3});
    rig.mMoveRecord[kModelBits] = c.mBits;
    Model& p = rig.bear();
    p.mFlags = 0x2000;  // running, not held
    p.mModelFrame = c.mFrame;
    p.mFrameSpeed = c.mSpeed;
    EXPECT_EQ(rig.step(p), c.mAlive) << int(c.mBits) << " " << c.mFrame;
    if (!c.mAlive) continue;
    EXPECT_NEAR(p.mModelFrame, c.mAfter, 1e-5f) << int(c.mBits) << " " << c.mFrame;
    EXPECT_EQ((p.mFlags & 0x2000) != 0, c.mRuns) << int(c.mBits) << " " << c.mFrame;
    EXPECT_EQ(p.mPartWord & Model::kPartMask, c.mPart) << int(c.mBits) << " " << c.mFrame;
  }
  // A part number the table lacks takes position 0; the held flag skips one step.
  ModelRig rig({4, 7});
  rig.mMoveRecord[kModelBits] = 0x1;
  Model& p = rig.bear();
  p.mFlags = 0x3000;
  p.mModelFrame = 1.0f;
  p.mFrameSpeed = 0.5f;
  p.mPartWord = 1;
  rig.step(p);
  EXPECT_EQ(p.mModelFrame, 1.0f);
  EXPECT_EQ(p.mPartWord, 1u) << "held: nothing taken";
  rig.step(p);
  EXPECT_EQ(p.mModelFrame, 1.5f);
  EXPECT_EQ(p.mPartWord, 0u) << "part 1 is no id of the table";
}

TEST(EffectModelUpdate, ScrollWrapsIntoPlusMinusOneAndAStopRequestZeroesTheNamedAngles) {
  ModelRig rig({0});
  putAt<u32>(rig.mMoveRecord, kModelBits, 0x10 | 1u << 21);  // scrolls; stop zeroes Y
  Model& p = rig.bear();
  p.mPartWord = Model::kScrollU;
  p.mScroll[0][0] = p.mScroll[1][0] = 0.7f;
  p.mScrollSpeed[0] = 0.6f;
  p.mScroll[0][1] = p.mScroll[1][1] = 0.2f;
  p.mScrollSpeed[1] = 0.5f;  // V is off: no move
  for (u32 k = 0; k < 2; ++k)
    for (u32 a = 0; a < 3; ++a) p.mAngles[k][a] = 1.0f;
  rig.mGroup.mBaseStepFlags = uEffectVFR::kStepStopRotation;
  ASSERT_TRUE(rig.step(p));
  const u32 k = p.mKeySelect;
  EXPECT_FLOAT_EQ(p.mScroll[k][0], -0.7f);
  EXPECT_EQ(p.mScroll[k][1], 0.2f) << "V is off: its offset is left as it was";
  for (u32 key = 0; key < 2; ++key) {
    EXPECT_EQ(p.mAngles[key][0], 1.0f);
    EXPECT_EQ(p.mAngles[key][1], 0.0f);
    EXPECT_EQ(p.mAngles[key][2], 1.0f);
  }
}

}  // namespace effectmodeltest

namespace effectlighttest {

using effecttest::BirthRig;
using effecttest::putAt;
using Light = uEffectVFR::LightParticle;
using Spot = uEffectVFR::LightSpotPart;

// Type 10's record fields.
constexpr u32 kSize = 32, kMode = 68, kRangeA = 80, kRangeAVelocity = 88, kRangeB = 96, kRangeBVelocity = 104,
              kAttr = 112, kGroup = 116, kDiffuse = 120, kSpotCurve = 126, kConeA = 176, kConeAVelocity = 184,
              kConeB = 192, kConeBVelocity = 200;
constexpr u32 kSpotAt = 192;  // the spot part in the rig's record

// A rig of type 10 on a unit manager and an effect system.
struct LightRig {
  sUnit mUnits;
  sEffectVFR mEffects;
  BirthRig mRig;
  explicit LightRig(bool spot = false) {
    mRig.useMoveRecord(10);
    mRig.mGroup.mpMotionBlock = nullptr;
    mRig.mGroup.mBlockOffset[3] = 0;
    if (spot) {
      putAt<u32>(mRig.mMoveRecord, kMode, 1u << 8);
      mRig.mGroup.mBlockOffset[0] = kSpotAt;
    }
    putAt<f32>(mRig.mMoveRecord, kSize, 2.0f);
  }
  Light& bear() {
    auto* p = mRig.take();
    mRig.mUnit.initMoveLight(mRig.mGroup, mRig.bytes(p), 1.0f, ZeVector3(0, -1, 0), 0x80);
    return mRig.as<Light>(p);
  }
  Spot& spot(Light& p) { return *reinterpret_cast<Spot*>(reinterpret_cast<u8*>(&p) + kSpotAt); }
  bool step(Light& p) {
    p.mKeySelect ^= 1;
    ++p.mAge;
    return mRig.mUnit.updateSynchroLight(mRig.mGroup, p);
  }
};

TEST(EffectLightBirth, TheLightIsMadeFirstWithTheRecordsValuesAndTheRangesScaledBySize) {
  for (bool spot : {false, true}) {
    LightRig f(spot);
    std::vector<u8>& r = f.mRig.mMoveRecord;
    putAt<f32>(r, kRangeA, 100.0f);
    putAt<f32>(r, kRangeB, 300.0f);
    putAt<f32>(r, kRangeBVelocity, -5.0f);
    putAt<u32>(r, kAttr, 0x3);
    putAt<u32>(r, kGroup, 9);
    putAt<f32>(r, kDiffuse, 0.5f);
    f.mRig.mGroup.mParticleScale = 1.5f;
    Light& p = f.bear();
    ASSERT_EQ(p.mbAlive, 1);
    cUnit* light = p.mLight.get();
    ASSERT_NE(light, nullptr);
    EXPECT_EQ(light->castTo<uSynchroSpotLight>() != nullptr, spot);
    EXPECT_EQ(light->castTo<uSynchroPointLight>() != nullptr, !spot);
    auto* lit = static_cast<uLight*>(light);
    EXPECT_EQ(lit->mGroup, 9u);
    EXPECT_EQ(lit->getDiffuseFactor(), 0.5f);
    for (u32 k = 0; k < 2; ++k) {
      EXPECT_EQ(p.mRangeAKey[k], 2.0f * 1.5f * 100.0f);
      EXPECT_EQ(p.mRangeBKey[k], 2.0f * 1.5f * 300.0f);
    }
    EXPECT_EQ(p.mFlags & 0x1000, 0x1000) << "a range velocity";
    EXPECT_EQ(light->getMoveLine(), f.mEffects.getUnitMoveLine(12));
  }
}

TEST(EffectLightBirth, ALightThatCannotBeMadeLeavesTheParticleDead) {
  {
    // No unit manager.
    BirthRig rig;
    sEffectVFR effects;
    rig.useMoveRecord(10);
    auto* p = rig.take();
    rig.mUnit.initMoveLight(rig.mGroup, rig.bytes(p), 1.0f, ZeVector3(0, 1, 0), 0);
    EXPECT_EQ(p->mbAlive, 0);
    EXPECT_FALSE(rig.as<Light>(p).mLight);
  }
  {
    // The unit heap full.
    LightRig f;
    effecttest::UnitHeapRefused refused;
    Light& p = f.bear();
    EXPECT_EQ(p.mbAlive, 0);
    EXPECT_FALSE(p.mLight);
  }
}

TEST(EffectLightUpdate, RangesClampAtZeroAndTheLightEndsWithItsParticle) {
  LightRig f;
  std::vector<u8>& r = f.mRig.mMoveRecord;
  putAt<f32>(r, kRangeA, 10.0f);
  putAt<f32>(r, kRangeAVelocity, -6.0f);
  putAt<f32>(r, kRangeB, 5.0f);
  putAt<f32>(r, kRangeBVelocity, 1.0f);
  Light& p = f.bear();
  cUnit* light = p.mLight.get();
  ASSERT_NE(light, nullptr);
  ASSERT_TRUE(f.step(p));
  EXPECT_EQ(p.mRangeA, 4.0f);
  EXPECT_EQ(p.mRangeBKey[p.mKeySelect], 6.0f * 2.0f);
  auto* point = light->castTo<uSynchroPointLight>();
  ASSERT_NE(point, nullptr);
  EXPECT_EQ(point->mEnd, 12.0f) << "the light takes the ranges";
  ASSERT_TRUE(f.step(p));
  EXPECT_EQ(p.mRangeA, 0.0f) << "clamped";
  // Both ranges at 0: the light is killed and the particle ends.
  p.mRangeBVelocity = -100.0f;
  EXPECT_FALSE(f.step(p));
  EXPECT_EQ(p.mbAlive, 0);
  EXPECT_EQ(light->getState(), cUnit::kStateKill);
  EXPECT_FALSE(p.mLight);
}

TEST(EffectLightUpdate, SpotConesStayWithinHalfATurnAndADirectionCurveKeepsItsKeys) {
  LightRig f(true);
  std::vector<u8>& r = f.mRig.mMoveRecord;
  putAt<f32>(r, kConeA, 170.0f);
  putAt<f32>(r, kConeAVelocity, 20.0f);
  putAt<f32>(r, kConeB, 10.0f);
  putAt<f32>(r, kConeBVelocity, -30.0f);
  // A direction curve that is not birth-only: its three keys kept, flag 0x80.
  constexpr u32 kCurveAt = 600;
  putAt<u32>(r, kCurveAt, 1);
  for (u32 a = 0; a < 3; ++a) putAt<f32>(r, kCurveAt + 12 + 8 * a, 1.0f);
  putAt<u16>(r, kSpotCurve, u16(kCurveAt));
  Light& p = f.bear();
  Spot& s = f.spot(p);
  EXPECT_EQ(p.mFlags & 0x2080, 0x2080);
  for (u32 a = 0; a < 3; ++a) EXPECT_FLOAT_EQ(s.mAngles[0][a], s.mAngularVelocity[a]) << "angle = the key x 1";
  EXPECT_EQ(s.mDirection[1][1], -1.0f);
  ASSERT_TRUE(f.step(p));
  EXPECT_EQ(s.mConeA[p.mKeySelect], 180.0f);
  EXPECT_EQ(s.mConeB[p.mKeySelect], 0.0f);
}


// The kind step: what each light takes of its particle between the keys.
TEST(EffectLightKindStep, TheLightTakesTheInterpolatedColourPlaceAndRangesAndTheUnitsCulling) {
  LightRig f;
  std::vector<u8>& r = f.mRig.mMoveRecord;
  putAt<u32>(r, kAttr, 0x08);  // per pixel
  putAt<u32>(r, kGroup, 0x55);
  Light& p = f.bear();
  auto* light = p.mLight.get()->castTo<uSynchroPointLight>();
  ASSERT_NE(light, nullptr);
  p.mKeySelect = 1;
  p.mColour[0] = p.mColour[1] = 0xC0FF8000u;
  p.mValueKey[0] = 0.0f, p.mValueKey[1] = 1.0f;  // 0.5 halfway
  p.mPos[0] = ZeVector3(0, 0, 0), p.mPos[1] = ZeVector3(10, 20, 30);
  p.mRangeAKey[0] = 100.0f, p.mRangeAKey[1] = 200.0f;
  p.mRangeBKey[0] = 300.0f, p.mRangeBKey[1] = 500.0f;
  f.mRig.mGroup.mMatrix.m[3] = ZeVector4(7, 8, 9, 1);
  f.mRig.mUnit.mTimeInterpolationRate = 0.5f;
  f.mRig.mUnit.stepSynchroLights(f.mRig.mGroup);
  EXPECT_EQ(light->getAttr(), 0x48u);
  EXPECT_EQ(light->mGroup, 0x55u);
  EXPECT_NEAR(light->mColor.x, 0.37647f, 1e-5f);
  EXPECT_NEAR(light->mColor.y, 0.18897f, 1e-5f);
  EXPECT_EQ(light->mColor.z, 0.0f);
  EXPECT_EQ(light->mPos, ZeVector3(5, 10, 15));
  EXPECT_EQ(light->mStart, 150.0f);
  EXPECT_EQ(light->mEnd, 400.0f);
  EXPECT_EQ(light->mLink.mDistanceCull, 0u) << "culling group 8: none";

  // A culling group: the group's distance round the emitter; a light
  // without a kind loses its per-pixel bit.
  f.mRig.mUnit.setCullingGroup(3);
  light->mLightKind = uLight::kKindNone;
  f.mRig.mUnit.stepSynchroLights(f.mRig.mGroup);
  EXPECT_EQ(light->getAttr(), 0x40u);
  EXPECT_EQ(light->mLink.mDistanceCull, 1u);
  EXPECT_EQ(light->mLink.mCullRangeSq, f.mEffects.mCullDist[3].mSquare);
  EXPECT_EQ(light->mLink.mPos, ZeVector3(7, 8, 9));

  // A light killed elsewhere is let go and no longer written.
  light->kill();
  light->mStart = -1.0f;
  f.mRig.mUnit.stepSynchroLights(f.mRig.mGroup);
  EXPECT_FALSE(p.mLight);
  EXPECT_EQ(light->mStart, -1.0f);
}

TEST(EffectLightKindStep, ASpotTakesItsConesAndTheCodesAxisTurnedByTheParticlesMatrix) {
  LightRig f(true);
  std::vector<u8>& r = f.mRig.mMoveRecord;
  // Axis code 4 (+Z), no facing turn.
  putAt<u32>(r, 124, 4u | (6u << 8));
  Light& p = f.bear();
  auto* light = p.mLight.get()->castTo<uSynchroSpotLight>();
  ASSERT_NE(light, nullptr);
  Spot& part = f.spot(p);
  p.mKeySelect = 1;
  p.mSize[0] = p.mSize[1] = 1.0f;
  part.mConeA[0] = 20.0f, part.mConeA[1] = 40.0f;
  part.mConeB[0] = 4.0f, part.mConeB[1] = 8.0f;
  // A quarter turn about Y in both keys.
  for (auto& a : part.mAngles) a[0] = 0.0f, a[1] = 1.5707964f, a[2] = 0.0f;
  f.mRig.mUnit.mTimeInterpolationRate = 0.5f;
  light->mRTMode = true;
  f.mRig.mUnit.stepSynchroLights(f.mRig.mGroup);
  EXPECT_EQ(light->mCone, 30.0f);
  EXPECT_EQ(light->mSpread, 6.0f);
  EXPECT_FALSE(light->mRTMode) << "the axis, not the angles";
  EXPECT_NEAR(std::fabs(light->mDir.x), 1.0f, 1e-5f) << "+Z turned onto the X axis";
  EXPECT_NEAR(light->mDir.y, 0.0f, 1e-5f);
  EXPECT_NEAR(light->mDir.z, 0.0f, 1e-5f);
}

}  // namespace effectlighttest

namespace effectshapetest {

using effecttest::BirthRig;
using effecttest::putAt;
using Shape = uEffectVFR::ShapeParticle;
using effectorientedtest::floatCurve;

// Type 6's record fields.
constexpr u32 kColourRange = 72, kCodes = 368, kSecondColour = 370, kStopBits = 374, kSecondColourRange = 376,
              kScale = 400, kScaleSpeeds = 424, kAngles = 448, kAngularSpeeds = 472, kSecondColourCurve = 576,
              kShapeCurve = 588;
constexpr u32 kShapeRange[4] = {496, 504, 528, 536}, kShapeSpeed[4] = {512, 520, 544, 552};
constexpr u32 kCurveAt = 800, kColourCurveAt = 900;

struct ShapeRig : BirthRig {
  ShapeRig() {
    useMoveRecord(6);
    mGroup.mpMotionBlock = nullptr;
    mGroup.mBlockOffset[3] = 0;
  }
  Shape& bear(const ZeVector3& direction = {0, 0, 1}, u32 flags = 0x80) {
    auto* p = take();
    mUnit.initMoveTransform(mGroup, bytes(p), 1.0f, direction, flags);
    return as<Shape>(p);
  }
  bool step(Shape& p) {
    p.mKeySelect ^= 1;
    ++p.mAge;
    return mUnit.updateShape(mGroup, p);
  }
};

// The ranges give the scale, the angles and the four shape values; their
// speeds set no flag (the update always adds them); a curve for value 2
// that is not birth-only flags 0x4000 and keeps its negative value; the
// second colour is the first's unless byte 370 says it is in use.
TEST(EffectShapeBirth, RangesGiveScaleAnglesAndShapeValuesAndTheSecondColourOnlyWhenInUse) {
  for (bool second : {false, true}) {
    SCOPED_TRACE(second);
    ShapeRig rig;
    std::vector<u8>& r = rig.mMoveRecord;
    putAt<u32>(r, kColourRange, 0xFF102030u);
    putAt<u32>(r, kSecondColourRange, 0x80405060u);
    r[kSecondColour] = second ? 1 : 0;
    const f32 scale[3] = {1.0f, 2.0f, 3.0f}, angles[3] = {0.1f, 0.2f, 0.3f};
    for (u32 a = 0; a < 3; ++a) {
      putAt<f32>(r, kScale + 8 * a, scale[a]);
      putAt<f32>(r, kScaleSpeeds + 8 * a, 0.5f);
      putAt<f32>(r, kAngles + 8 * a, angles[a]);
      putAt<f32>(r, kAngularSpeeds + 8 * a, -0.25f);
    }
    const f32 values[4] = {12.0f, 36.0f, -4.0f, 2.0f}, speeds[4] = {1.0f, 0.0f, 0.0f, -3.0f};
    for (u32 i = 0; i < 4; ++i) {
      putAt<f32>(r, kShapeRange[i], values[i]);
      putAt<f32>(r, kShapeSpeed[i], speeds[i]);
    }
    floatCurve(r, kCurveAt, -7.0f, 0.0f);
    putAt<s32>(r, kShapeCurve + 8, s32(kCurveAt));  // value 2
    Shape& p = rig.bear(ZeVector3(0, 0, 1), 0x80);
    for (u32 k = 0; k < 2; ++k) {
      EXPECT_EQ(p.mColour[k][0], 0xFF102030u);
      EXPECT_EQ(p.mColour[k][1], second ? 0x80405060u : 0xFF102030u);
      for (u32 a = 0; a < 3; ++a) {
        EXPECT_EQ(p.mScale[k][a], scale[a]);
        EXPECT_EQ(p.mAngles[k][a], angles[a]);
      }
      EXPECT_EQ(p.mShapeKey[k][0], 12.0f);
      EXPECT_EQ(p.mShapeKey[k][1], 36.0f);
      EXPECT_EQ(p.mShapeKey[k][2], -7.0f) << "the curve's value, not clamped";
      EXPECT_EQ(p.mShapeKey[k][3], 2.0f);
      EXPECT_EQ(p.mDirection[k][2], 1.0f);
    }
    EXPECT_EQ(p.mShapeVelocity[0], 1.0f);
    EXPECT_EQ(p.mShapeVelocity[3], -3.0f);
    EXPECT_EQ(p.mScaleVelocity[1], 0.5f);
    EXPECT_EQ(p.mAngularVelocity[2], -0.25f);
    EXPECT_EQ(p.mFlags & 0xF2D0, 0x4000) << "only value 2's curve flags: speeds set none";
    EXPECT_EQ(p.mStepBits, 0x80u);
  }
  // A second colour curve that is not birth-only: flag 0x10, its key kept.
  ShapeRig rig;
  std::vector<u8>& r = rig.mMoveRecord;
  r[kSecondColour] = 1;
  putAt<u32>(r, kColourCurveAt, 1);
  putAt<u32>(r, kColourCurveAt + 8, 0xFF00FF00u);  // both ends of the key
  putAt<u32>(r, kColourCurveAt + 12, 0xFF00FF00u);
  putAt<s32>(r, kSecondColourCurve, s32(kColourCurveAt));
  const u32 counter = rig.mGroup.mRandomCounter;
  Shape& p = rig.bear();
  EXPECT_EQ(p.mFlags & 0x10, 0x10);
  EXPECT_EQ(p.mColourRandom[1], effecttest::unitAfter(counter + 1)) << "after the first colour's draw";
}

TEST(EffectShapeBirth, TheAimAnglesUseTheCodesOfWord368AndAShortRecordIsLeftAlone) {
  ShapeRig rig;
  putAt<u32>(rig.mMoveRecord, kCodes, 4u << 12);  // order 0, aim axis +Z
  rig.mGroup.mFlags |= 0x200000;
  const ZeVector3 direction(1, 0, 0);
  ZeVector3 add;
  rig.mUnit.calcFacingAngles(direction, 0x80, &add, rig.mGroup, 0, 4);
  ASSERT_GT(add.length(), 1.0f);
  Shape& p = rig.bear(direction, 0x80);
  EXPECT_FLOAT_EQ(p.mAngles[0][0], add.x);
  EXPECT_FLOAT_EQ(p.mAngles[1][1], add.y);
  EXPECT_FLOAT_EQ(p.mAngles[0][2], add.z);

  ShapeRig shortRig;
  putAt<f32>(shortRig.mMoveRecord, 32, 1.5f);
  shortRig.mGroup.mParticleRoom = 600;
  const u32 before = shortRig.mGroup.mRandomCounter;
  Shape& q = shortRig.bear();
  EXPECT_EQ(shortRig.mGroup.mRandomCounter, before);
  EXPECT_EQ(q.mSize[0], 0.0f);
}

TEST(EffectShapeUpdate, ShapeValuesRunUnclampedByCurveOrSpeedAndTheStopZeroesTheAnglesOfByte374) {
  ShapeRig rig;
  std::vector<u8>& r = rig.mMoveRecord;
  putAt<f32>(r, 32, 1.0f);  // size
  rig.mMoveRecord[kStopBits] = 0x4;  // Z
  Shape& p = rig.bear();
  for (u32 k = 0; k < 2; ++k) {
    const f32 key[4] = {1.0f, 2.0f, 3.0f, 4.0f};
    std::memcpy(p.mShapeKey[k], key, sizeof key);
    for (u32 a = 0; a < 3; ++a) p.mAngles[k][a] = 1.0f, p.mScale[k][a] = 1.0f;
  }
  const f32 velocity[4] = {-2.0f, 0.5f, 0.0f, 0.0f};
  std::memcpy(p.mShapeVelocity, velocity, sizeof velocity);
  for (f32& v : p.mScaleVelocity) v = 0.25f;
  floatCurve(r, kCurveAt, 9.0f, 0.0f);
  putAt<s32>(r, kShapeCurve + 12, s32(kCurveAt));  // value 3 by curve
  p.mFlags = 0x8000;
  ASSERT_TRUE(rig.step(p));
  u32 k = p.mKeySelect;
  EXPECT_EQ(p.mShapeKey[k][0], -1.0f) << "below 0 and still alive";
  EXPECT_EQ(p.mShapeKey[k][1], 2.5f);
  EXPECT_EQ(p.mShapeKey[k][2], 3.0f);
  EXPECT_EQ(p.mShapeKey[k][3], 9.0f) << "the curve";
  EXPECT_EQ(p.mScale[k][1], 1.25f);
  ASSERT_TRUE(rig.step(p));
  k = p.mKeySelect;
  EXPECT_EQ(p.mShapeKey[k][0], -3.0f) << "each key adds to the other's";
  // A stop request zeroes Z in both keys only, and the turn stops.
  for (f32& v : p.mAngularVelocity) v = 0.5f;
  p.mFlags = u16(p.mFlags | 0x80);
  rig.mGroup.mBaseStepFlags = uEffectVFR::kStepStopRotation;
  ASSERT_TRUE(rig.step(p));
  EXPECT_EQ(p.mFlags & 0x80, 0);
  for (u32 key = 0; key < 2; ++key) {
    EXPECT_EQ(p.mAngles[key][0], 1.0f);
    EXPECT_EQ(p.mAngles[key][2], 0.0f);
  }
  EXPECT_NE(p.mStepBits & uEffectVFR::kStepStopRotation, 0u) << "the step bits kept for the draw";
}

TEST(EffectShapeUpdate, TheSecondColourIsTheFirstUnlessInUseAndThenFollowsItsCurve) {
  ShapeRig rig;
  std::vector<u8>& r = rig.mMoveRecord;
  putAt<f32>(r, 32, 1.0f);
  putAt<u32>(r, kColourRange, 0xFF000000u);
  Shape& off = rig.bear();
  off.mBaseColour[1] = 0xFF00FF00u;
  ASSERT_TRUE(rig.step(off));
  EXPECT_EQ(off.mColour[off.mKeySelect][1], 0xFF000000u) << "not in use: the first colour";

  r[kSecondColour] = 1;
  putAt<u32>(r, kColourCurveAt, 1);
  putAt<u32>(r, kColourCurveAt + 8, 0xFF0000FFu);  // both ends of the key
  putAt<u32>(r, kColourCurveAt + 12, 0xFF0000FFu);
  putAt<s32>(r, kSecondColourCurve, s32(kColourCurveAt));
  Shape& on = rig.bear();
  ASSERT_EQ(on.mFlags & 0x10, 0x10);
  on.mBaseColour[1] = 0;
  ASSERT_TRUE(rig.step(on));
  EXPECT_EQ(on.mBaseColour[1], 0xFF0000FFu);
  EXPECT_EQ(on.mColour[on.mKeySelect][1], 0xFF0000FFu);
}

}  // namespace effectshapetest

namespace effectflaretest {

using effecttest::BirthRig;
using effecttest::putAt;
using Flare = uEffectVFR::FlareParticle;

// Type 7's record fields: the element count, axis code and rotation order
// in word 64, the direction curve, the angle ranges, the elements from 272
// (their colour words at 276 + 32 i).
constexpr u32 kWord = 64, kAngleCurve = 68, kAngles = 72, kColours = 276;
constexpr u32 kPointAt = 176;

struct FlareRig : BirthRig {
  explicit FlareRig(u32 elements) {
    useMoveRecord(7);
    mGroup.mpMotionBlock = nullptr;
    mGroup.mBlockOffset[3] = 0;
    mGroup.mBlockOffset[0] = kPointAt;
    mMoveRecord[kWord] = u8(elements);
    for (u32 i = 0; i < elements; ++i) putAt<u32>(mMoveRecord, kColours + 32 * i, 0xFF000000u | (i + 1));
  }
  Flare& bear(f32 start = 1.0f) {
    auto* p = take();
    mUnit.initMoveAxisColors(mGroup, bytes(p), start);
    return as<Flare>(p);
  }
  u32* words(Flare& p) { return reinterpret_cast<u32*>(bytes(&p) + kPointAt); }
  bool step(Flare& p) {
    p.mKeySelect ^= 1;
    ++p.mAge;
    return mUnit.updateFlare(mGroup, p);
  }
};

TEST(EffectFlareBirth, TheAxisTurnsByTheAnglesAndTheEmitterAndBothKeysGetTheColourList) {
  FlareRig rig(3);
  std::vector<u8>& r = rig.mMoveRecord;
  putAt<u32>(r, kWord, 3u | 4u << 8 | 2u << 12);  // 3 elements, axis +Z, order 2
  putAt<f32>(r, kAngles, 1.5707964f);              // a quarter turn about X
  putAt<f32>(r, 32, 2.0f);                         // size
  rig.mGroup.mParticleScale = 1.5f;
  // The emitter's rows: X to -Z, Y to X, Z to Y.
  rig.mGroup.mMatrix.m[0] = ZeVector4(0, 0, -1, 0);
  rig.mGroup.mMatrix.m[1] = ZeVector4(1, 0, 0, 0);
  rig.mGroup.mMatrix.m[2] = ZeVector4(0, 1, 0, 0);
  Flare& p = rig.bear(0.5f);
  ZeVector3 local;
  uEffectVFR::rotateAxisByAngles(2, ZeVector3(1.5707964f, 0, 0), &local, 4);
  ASSERT_NEAR(std::fabs(local.y), 1.0f, 1e-5f) << "+Z turned a quarter about X";
  for (u32 k = 0; k < 2; ++k) {
    EXPECT_NEAR(p.mLocalDirection[k][1], local.y, 1e-6f);
    EXPECT_NEAR(p.mLocalDirection[k][2], local.z, 1e-6f);
    EXPECT_NEAR(p.mWorldDirection[k][0], local.y, 1e-6f) << "Y goes to X";
    EXPECT_NEAR(p.mWorldDirection[k][1], local.z, 1e-6f);
    EXPECT_EQ(p.mFade[k], 0.5f) << "the start value";
    EXPECT_EQ(p.mSize[k], 3.0f) << "size x the group's particle scale";
  }
  const u32* w = rig.words(p);
  for (u32 i = 0; i < 3; ++i) {
    EXPECT_EQ(w[i], 0xFF000000u | (i + 1));
    EXPECT_EQ(w[3 + i], w[i]) << "the second key's copy";
  }
  // A count past the record's room takes only the elements it holds.
  FlareRig cut(5);
  cut.mGroup.mParticleRoom = 272 + 2 * 32;
  Flare& q = cut.bear();
  const u32* v = cut.words(q);
  EXPECT_EQ(v[1], 0xFF000002u);
  EXPECT_EQ(v[2], 0xFF000001u) << "the second key's words start after 2";
  EXPECT_EQ(uEffectVFR::flareElementNum(cut.mGroup), 2u);
}

TEST(EffectFlareUpdate, TheCurveTurnsTheDirectionAndTheElementWordsAreCopiedOnlyWithHookBits) {
  FlareRig rig(2);
  std::vector<u8>& r = rig.mMoveRecord;
  putAt<u32>(r, kWord, 2u | 0u << 8);  // axis +X, order 0
  putAt<f32>(r, 32, 1.0f);
  // A direction curve that is not birth-only: a half turn about Y.
  constexpr u32 kCurveAt = 600;
  putAt<u32>(r, kCurveAt, 1);
  putAt<f32>(r, kCurveAt + 16, 3.1415927f);
  putAt<u16>(r, kAngleCurve, u16(kCurveAt));
  Flare& p = rig.bear(0.25f);
  ASSERT_EQ(p.mFlags & 0x80, 0x80);
  putAt<u32>(r, kColours, 0xFFABCDEFu);
  ASSERT_TRUE(rig.step(p));
  u32 k = p.mKeySelect;
  EXPECT_NEAR(p.mLocalDirection[k][0], -1.0f, 1e-5f) << "+X half turned about Y";
  EXPECT_EQ(p.mFade[k], 1.0f) << "the step's fade factor";
  EXPECT_EQ(rig.words(p)[k * 2], 0xFF000001u) << "no hook bits: the words stay";
  rig.mGroup.mFlags |= 0x100;  // a light channel: the hook runs
  ASSERT_TRUE(rig.step(p));
  k = p.mKeySelect;
  EXPECT_EQ(rig.words(p)[k * 2], 0xFFABCDEFu) << "the current key's words";
  EXPECT_EQ(rig.words(p)[(k ^ 1) * 2], 0xFF000001u) << "the other key's stay";
}

}  // namespace effectflaretest

namespace effectblurtest {

using effecttest::BirthRig;
using effecttest::putAt;
using Blur = uEffectVFR::RadialBlurParticle;
using effectorientedtest::floatCurve;

// Type 9's record fields.
constexpr u32 kStrengthCurve = 48, kMovedOnly = 64, kFlags = 66, kValueC = 76, kValueA = 80, kValueB = 84,
              kTowardZero = 106, kColour = 112, kAccumulates = 129, kIncrementA = 144, kIncrementB = 148;
constexpr u32 kCurveAt = 600, kEnvelopeAt = 160;

// A rig of type 9 on a unit manager and an effect system (the shared filter).
struct BlurRig {
  sUnit mUnits;
  sEffectVFR mEffects;
  BirthRig mRig;
  BlurRig() {
    mRig.useMoveRecord(9);
    mRig.mGroup.mpMotionBlock = nullptr;
    mRig.mGroup.mBlockOffset[3] = 0;
  }
  void colour(f32 r, f32 g, f32 b, f32 a) {
    const f32 c[4] = {r, g, b, a};
    for (u32 i = 0; i < 4; ++i) putAt<f32>(mRig.mMoveRecord, kColour + 4 * i, c[i]);
  }
  Blur& bear(f32 start = 1.0f) {
    auto* p = mRig.take();
    mRig.mUnit.initMoveRadialBlur(mRig.mGroup, mRig.bytes(p), start);
    return mRig.as<Blur>(p);
  }
  bool step(Blur& p) {
    p.mKeySelect ^= 1;
    ++p.mAge;
    return mRig.mUnit.updateRadialBlur(mRig.mGroup, p);
  }
};

TEST(EffectRadialBlurBirth, TheColourIsKeptOrTakesTheStrengthAndTheStartValueByTheFlags) {
  const struct {
    f32 mStrength;  // 0: no strength curve
    u16 mFlags;     // word 66
    f32 mStart;
    f32 mWant[4];
  } cases[] = {
      {0, 0, 1.0f, {3.0f, 1.5f, 0.75f, 1.0f}},   // kept, over-bright and all
      {2, 0, 1.0f, {2.0f, 1.0f, 0.5f, 1.0f}},    // the strength in place of the largest channel
      {0, 0x3, 0.5f, {2.0f, 1.5f, 1.25f, 0.5f}},  // toward 1 by the start value, and the alpha
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.mStrength + c.mFlags);
    BlurRig f;
    f.colour(3.0f, 1.5f, 0.75f, 1.0f);
    putAt<u16>(f.mRig.mMoveRecord, kFlags, c.mFlags);
    if (c.mStrength > 0) {
      floatCurve(f.mRig.mMoveRecord, kCurveAt, c.mStrength, 0.0f);
      putAt<s32>(f.mRig.mMoveRecord, kStrengthCurve, s32(kCurveAt));
    }
    Blur& p = f.bear(c.mStart);
    if (c.mStrength > 0) {
      EXPECT_EQ(p.mFlags & 0x3004, 0x2004) << "the strength's flags";
    }
    for (u32 k = 0; k < 2; ++k)
      for (u32 i = 0; i < 4; ++i) EXPECT_FLOAT_EQ(p.mColour[k][i], c.mWant[i]) << "key " << k << " channel " << i;
  }
}

TEST(EffectRadialBlurBirth, TheValuesAreCopiedTheFilterMadeAndByte64LeavesTheParticleAlone) {
  BlurRig f;
  std::vector<u8>& r = f.mRig.mMoveRecord;
  putAt<f32>(r, kValueA, 0.25f);
  putAt<f32>(r, kValueB, 0.75f);
  putAt<f32>(r, kValueC, 8.0f);
  putAt<u16>(r, kFlags, 0x4);  // C x the start value
  f.mRig.mUnit.mViewportSetting = 2;
  Blur& p = f.bear(0.5f);
  for (u32 k = 0; k < 2; ++k) {
    EXPECT_EQ(p.mBlur[k][0], 0.25f);
    EXPECT_EQ(p.mBlur[k][1], 0.75f);
    EXPECT_EQ(p.mBlur[k][2], 4.0f);
  }
  uMultiRadialBlurFilter* filter = f.mEffects.getRadialBlurFilter();
  ASSERT_NE(filter, nullptr) << "the shared filter is made";
  EXPECT_EQ(filter->getTransView(), 2u) << "on the unit's viewport setting";

  BlurRig alone;
  alone.mRig.mMoveRecord[kMovedOnly] = 1;
  putAt<f32>(alone.mRig.mMoveRecord, kValueA, 0.25f);
  Blur& q = alone.bear();
  EXPECT_EQ(q.mBlur[0][0], 0.0f);
  EXPECT_EQ(alone.mEffects.getRadialBlurFilter(), nullptr);
  q.mBlur[0][0] = q.mBlur[1][0] = 5.0f;
  ASSERT_TRUE(alone.step(q));
  EXPECT_EQ(q.mBlur[q.mKeySelect][0], 5.0f) << "moved and faded only";
}

TEST(EffectRadialBlurUpdate, ValuesAccumulatePerKeyCFollowsTheFadeAndTheColourFadesTowardZero) {
  BlurRig f;
  std::vector<u8>& r = f.mRig.mMoveRecord;
  f.colour(2.0f, 1.0f, 0.5f, 1.0f);
  r[kAccumulates] = 1;
  r[kTowardZero] = 1;
  putAt<f32>(r, kIncrementA, -1.0f);
  putAt<f32>(r, kIncrementB, 0.5f);
  putAt<f32>(r, kValueC, 6.0f);
  putAt<u16>(r, kFlags, 0x5);  // fade the colour, scale C
  Blur& p = f.bear();
  // A fade-out half done: the envelope's factor is 0.5 this step.
  f.mRig.mGroup.mFadeType = 1;
  f.mRig.mGroup.mBlockOffset[2] = kEnvelopeAt;
  uEffectVFR::EnvelopeBlock env{};
  env.mFadeOut = 4, env.mCounter = 3, env.mPhase = 2;
  std::memcpy(f.mRig.bytes(&p) + kEnvelopeAt, &env, sizeof env);
  p.mKeySelect = 1;  // the step takes key 0
  p.mBlur[0][0] = 0.5f, p.mBlur[0][1] = 0.25f;
  p.mBlur[1][0] = 9.0f, p.mBlur[1][1] = 9.0f;
  ASSERT_TRUE(f.step(p));
  ASSERT_EQ(p.mKeySelect, 0);
  EXPECT_EQ(p.mBlur[0][0], 0.0f) << "A never below 0";
  EXPECT_EQ(p.mBlur[0][1], 0.75f) << "B on its own key's value";
  EXPECT_EQ(p.mBlur[1][0], 9.0f) << "the other key is left";
  EXPECT_EQ(p.mBlur[0][2], 3.0f) << "C x the fade";
  // (1, 0.5, 0.25) x 0.5 toward 0, the over-bright part 2 toward 1: 1.5.
  EXPECT_FLOAT_EQ(p.mColour[0][0], 0.75f);
  EXPECT_FLOAT_EQ(p.mColour[0][1], 0.375f);
  EXPECT_FLOAT_EQ(p.mColour[0][3], 1.0f) << "alpha without flag 0x2";
  // With A above B's next value, B is held at A.
  p.mBlur[1][0] = 2.0f, p.mBlur[1][1] = 1.0f;
  putAt<f32>(r, kIncrementA, 1.0f);
  ASSERT_TRUE(f.step(p));
  EXPECT_EQ(p.mBlur[1][0], 3.0f);
  EXPECT_EQ(p.mBlur[1][1], 3.0f);
}


TEST(EffectRadialBlurKindStep, TheFilterVolumeThinsTheSamples) {
  const struct {
    u32 mSamples, mVolume, mWant;
  } cases[] = {{6, 0, 2}, {6, 1, 3}, {6, 2, 6}, {5, 0, 2}, {5, 1, 2}, {5, 2, 5}, {9, 3, 4}};
  for (const auto& c : cases)
    EXPECT_EQ(uEffectVFR::thinBlurSamples(c.mSamples, c.mVolume), c.mWant) << c.mSamples << " at " << c.mVolume;
}

// Type 9's request fields of the kind step.
constexpr u32 kPriorityWord = 68, kBlurStart = 72, kXInner = 88, kYInner = 96, kBlendFactors = 104,
              kBlendOp = 106, kSamples = 107, kThreshold = 108, kMode = 128, kScreenX = 136;

TEST(EffectRadialBlurKindStep, EachParticlePostsARequestOfTheGroupsFieldsAndItsInterpolatedValues) {
  for (const u8 mode : {1, 0}) {
    SCOPED_TRACE(int(mode));
    BlurRig f;
    std::vector<u8>& r = f.mRig.mMoveRecord;
    r[kMode] = mode;
    r[kSamples] = 6;
    r[kBlendOp] = 2;
    putAt<u16>(r, kBlendFactors, 0x0A05);
    putAt<u32>(r, kPriorityWord, 0x12345);
    putAt<f32>(r, kBlurStart, 0.3f);
    putAt<f32>(r, kThreshold, 0.7f);
    const f32 screen[4] = {0.1f, 0.2f, 0.3f, 0.4f};  // x inner, x outer, y inner, y outer
    for (u32 i = 0; i < 4; ++i) putAt<f32>(r, kXInner + 4 * i, screen[i]);
    putAt<f32>(r, kScreenX, 0.25f);
    putAt<f32>(r, kScreenX + 4, 0.75f);
    f.mRig.mUnit.mUnitSerial = 77;
    f.mRig.mUnit.mViewportSetting = 3;
    f.mRig.mUnit.setTransView(3);
    f.mRig.mGroup.mEntryIndex = 5;
    Blur& a = f.bear();
    Blur& b = f.bear();
    for (Blur* p : {&a, &b}) {
      p->mKeySelect = 1;
      p->mPos[0] = ZeVector3(0, 0, 0), p->mPos[1] = ZeVector3(2, 4, 6);
      for (u32 i = 0; i < 4; ++i) p->mBlur[0][i] = 0.0f, p->mBlur[1][i] = f32(i + 1);
      for (u32 i = 0; i < 4; ++i) p->mColour[0][i] = 1.0f, p->mColour[1][i] = 3.0f;
    }
    f.mRig.mUnit.mTimeInterpolationRate = 0.5f;
    f.mRig.mUnit.stepRadialBlur(f.mRig.mGroup);
    uMultiRadialBlurFilter* filter = f.mEffects.getRadialBlurFilter();
    ASSERT_NE(filter, nullptr);
    ASSERT_EQ(filter->mRadialBlurEntry, 2u);
    for (u32 i = 0; i < 2; ++i) {
      const uMultiRadialBlurFilter::Request& q = filter->mpRadialBlurEntry[i];
      EXPECT_EQ(q.mViewMask, 3u);
      EXPECT_EQ(q.mMode, mode);
      EXPECT_EQ(q.mSamples, 6u) << "filter volume 2 keeps them";
      EXPECT_EQ(q.mBlendOp, 2u);
      EXPECT_EQ(q.mSrcBlend, 0x05u);
      EXPECT_EQ(q.mDstBlend, 0x0Au);
      EXPECT_EQ(q.mPriority, 0x2345u);
      EXPECT_EQ(q.mBrightThreshold, 0.7f);
      EXPECT_EQ(q.mBlurStart, 0.3f);
      EXPECT_EQ(q.mBlurWidth, 1.5f) << "the third blur value, halfway";
      for (u32 c = 0; c < 4; ++c) EXPECT_EQ(q.mColor[c], 2.0f);
      EXPECT_EQ(q.mKey[0], 77u);
      EXPECT_EQ(q.mKey[1], 5u);
      EXPECT_EQ(q.mSecondaryPriority, 0xFFFFFFFFu) << "no phase fade";
      if (mode) {
        EXPECT_EQ(q.mPos[0], 1.0f);
        EXPECT_EQ(q.mPos[2], 3.0f);
        EXPECT_EQ(q.mFadeNear, 0.5f);
        EXPECT_EQ(q.mFadeFar, 1.0f);
        EXPECT_EQ(q.mXInner, 0.0f) << "screen values only in screen mode";
      } else {
        EXPECT_EQ(q.mPos[0], 0.25f);
        EXPECT_EQ(q.mPos[1], 0.75f);
        EXPECT_EQ(q.mFadeNear, 0.0f);
        EXPECT_EQ(q.mXInner, 0.1f);
        EXPECT_EQ(q.mXOuter, 0.2f);
        EXPECT_EQ(q.mYInner, 0.3f);
        EXPECT_EQ(q.mYOuter, 0.4f);
      }
    }
    EXPECT_NE(filter->mpRadialBlurEntry[0].mKey[2], filter->mpRadialBlurEntry[1].mKey[2]) << "pool indices";
  }
}

TEST(EffectRadialBlurKindStep, Byte64PostsNothingAndAFullTableDropsTheRest) {
  BlurRig f;
  f.mEffects.mMRBFilterNum = 1;
  f.bear();
  f.bear();
  uMultiRadialBlurFilter* filter = f.mEffects.getRadialBlurFilter();
  ASSERT_NE(filter, nullptr);
  f.mRig.mMoveRecord[kMovedOnly] = 1;
  f.mRig.mUnit.stepRadialBlur(f.mRig.mGroup);
  EXPECT_EQ(filter->mRadialBlurEntry, 0u);
  f.mRig.mMoveRecord[kMovedOnly] = 0;
  f.mRig.mUnit.stepRadialBlur(f.mRig.mGroup);
  EXPECT_EQ(filter->mRadialBlurEntry, 1u) << "two particles, room for one";
}

}  // namespace effectblurtest

namespace effectlinepointtest {

using effecttest::BirthRig;
using effecttest::putAt;
using Point = uEffectVFR::PointParticle;

// The record's start, extent and speed, or the unit's override; the pass
// grows the scaled length to its end and stops there.
TEST(EffectLinePointBirth, TheRecordOrTheOverrideGivesStartSpeedAndEndAndThePassGrowsToTheEnd) {
  BirthRig rig;
  rig.useMoveRecord(11);
  rig.mGroup.mpMotionBlock = nullptr;
  rig.mGroup.mBlockOffset[3] = 0;
  putAt<f32>(rig.mMoveRecord, 64, 2.0f);
  putAt<f32>(rig.mMoveRecord, 68, 6.0f);
  putAt<f32>(rig.mMoveRecord, 72, 1.5f);
  rig.mGroup.mParticleScale = 2.0f;
  auto* h = rig.take();
  uEffectVFR::initMoveLinePoint(rig.as<Point>(h), rig.mGroup);
  Point& p = rig.as<Point>(h);
  EXPECT_EQ(p.mFrame[0], 4.0f);
  EXPECT_EQ(p.mFrame[1], 4.0f);
  EXPECT_EQ(p.mLargest, 8.0f) << "start + extent";
  EXPECT_EQ(p.mFlags & 0x1000, 0x1000);
  for (u32 i = 0; i < 5; ++i) rig.mUnit.runParticlePass(rig.mGroup);
  EXPECT_EQ(p.mLength, 8.0f) << "held at its end";
  EXPECT_EQ(p.mFlags & 0x1000, 0);
  EXPECT_EQ(p.mFrame[p.mKeySelect], 16.0f);

  const f32 override[3] = {1.0f, 0.0f, 3.0f};  // start, speed, extent
  rig.mGroup.mpLineOverride = override;
  auto* g = rig.take();
  uEffectVFR::initMoveLinePoint(rig.as<Point>(g), rig.mGroup);
  Point& q = rig.as<Point>(g);
  EXPECT_EQ(q.mLength, 1.0f);
  EXPECT_EQ(q.mLargest, 4.0f);
  EXPECT_EQ(q.mFlags & 0x1000, 0) << "no speed";
}

}  // namespace effectlinepointtest

namespace effectsegmenttest {

using effecttest::BirthRig;
using effecttest::putAt;
using Ribbon = uEffectVFR::RibbonParticle;
using effectorientedtest::floatCurve;

// Type 15's record fields.
constexpr u32 kSize = 32, kColourRange = 72, kCount = 368, kCodes = 372, kSecondColourCurve = 374, kPivot = 380,
              kSecondColourRange = 384, kLength = 448, kLengthSpeed = 456;
constexpr u32 kTrailAt = 288;  // the point block after the record: 2 points an end

struct SegmentRig : BirthRig {
  SegmentRig() {
    useMoveRecord(15);
    mGroup.mpMotionBlock = nullptr;
    mGroup.mBlockOffset[3] = 0;
    mGroup.mBlockOffset[0] = kTrailAt;
    mMoveRecord[kCount] = 2;
    putAt<f32>(mMoveRecord, kSize, 1.0f);
  }
  Ribbon& bear(const ZeVector3& at) {
    auto* h = take();
    Ribbon& p = as<Ribbon>(h);
    p.mPos[0] = p.mPos[1] = at;
    mUnit.initMoveSegment(mGroup, bytes(h), 1.0f, ZeVector3(0, 0, 1), 0x80);
    return p;
  }
  const ZeVector4* trail(Ribbon& p) { return reinterpret_cast<const ZeVector4*>(bytes(&p) + kTrailAt); }
};

TEST(EffectSegmentBirth, ThePivotSplitsTheLengthAlongTheAxisAndTheTrailStartsOnBothEnds) {
  const struct {
    f32 mPivot;
    f32 mAhead, mBehind;  // the ends' X from the position
  } cases[] = {{0.25f, 6.0f, -2.0f}, {0.0f, 8.0f, 0.0f}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.mPivot);
    SegmentRig rig;
    putAt<u32>(rig.mMoveRecord, kCodes, 6u << 8);  // axis +X, order 0, no aim
    putAt<f32>(rig.mMoveRecord, kPivot, c.mPivot);
    putAt<f32>(rig.mMoveRecord, kLength, 8.0f);
    putAt<f32>(rig.mMoveRecord, kLengthSpeed, 0.5f);
    const ZeVector3 at(10, 2, 0);
    Ribbon& p = rig.bear(at);
    for (u32 k = 0; k < 2; ++k) {
      EXPECT_FLOAT_EQ(p.mEdge[k][0].x, at.x + c.mAhead) << "key " << k;
      EXPECT_FLOAT_EQ(p.mEdge[k][1].x, at.x + c.mBehind) << "key " << k;
      EXPECT_FLOAT_EQ(p.mEdge[k][0].y, 2.0f);
      EXPECT_EQ(p.mKeyRecord[k][1], 8.0f);
    }
    const ZeVector4* t = rig.trail(p);
    for (u32 i = 0; i < 2; ++i) {
      EXPECT_FLOAT_EQ(t[i].x, at.x + c.mAhead) << "the first half on the first end";
      EXPECT_FLOAT_EQ(t[2 + i].x, at.x + c.mBehind) << "the second half on the second";
    }
    EXPECT_EQ(p.mFlags & 0x5000, 0x1000) << "a length speed";
    EXPECT_EQ(p.mWidthVelocity, 0.5f);
  }
}

TEST(EffectSegmentBirth, TheSecondColourIsItsOwnOnlyWithBits8To11OfWord368) {
  for (bool second : {false, true}) {
    SCOPED_TRACE(second);
    SegmentRig rig;
    putAt<u32>(rig.mMoveRecord, kColourRange, 0xFF112233u);
    putAt<u32>(rig.mMoveRecord, kSecondColourRange, 0x80445566u);
    putAt<u32>(rig.mMoveRecord, kCount, 2u | (second ? 1u << 8 : 0u));
    Ribbon& p = rig.bear(ZeVector3(0, 0, 0));
    for (u32 k = 0; k < 2; ++k) {
      EXPECT_EQ(p.mColour[k][0], 0xFF112233u);
      EXPECT_EQ(p.mColour[k][1], second ? 0x80445566u : 0xFF112233u);
    }
  }
  // The second colour's curve is a u16 reference at 374.
  SegmentRig rig;
  std::vector<u8>& r = rig.mMoveRecord;
  putAt<u32>(r, kCount, 2u | 1u << 8);
  constexpr u32 kCurveAt = 700;
  putAt<u32>(r, kCurveAt, 1);
  putAt<u32>(r, kCurveAt + 8, 0xFF00FF00u);
  putAt<u32>(r, kCurveAt + 12, 0xFF00FF00u);
  putAt<u16>(r, kSecondColourCurve, u16(kCurveAt));
  Ribbon& p = rig.bear(ZeVector3(0, 0, 0));
  EXPECT_EQ(p.mColour[0][1], 0xFF00FF00u);
  EXPECT_EQ(p.mFlags & 0x10, 0x10);
}

}  // namespace effectsegmenttest

namespace effectdecaltest {

using effecttest::BirthRig;
using effecttest::putAt;
using Decal = uEffectVFR::DecalParticle;

// Type 18's record: type 2's, the material word at 8 and word 480.
constexpr u32 kMaterial = 8, kAngularSpeeds = 392, kAngleCurve = 420, kDecalWord = 480;

// A rig of type 18 on a unit manager and an effect system.
struct DecalRig {
  sUnit mUnits;
  sEffectVFR mEffects;
  BirthRig mRig;
  DecalRig() {
    mRig.useMoveRecord(18);
    mRig.mGroup.mpMotionBlock = nullptr;
    mRig.mGroup.mBlockOffset[3] = 0;
    putAt<f32>(mRig.mMoveRecord, 32, 1.0f);  // size
    putAt<u32>(mRig.mMoveRecord, kMaterial, 0x1234u);
  }
  Decal& bear() {
    auto* p = mRig.take();
    mRig.mUnit.initMoveDecal(mRig.mGroup, mRig.bytes(p), 1.0f, ZeVector3(0, -1, 0), 0x80);
    return mRig.as<Decal>(p);
  }
  bool step(Decal& p) {
    p.mKeySelect ^= 1;
    ++p.mAge;
    return mRig.mUnit.updateDecal(mRig.mGroup, p);
  }
};

TEST(EffectDecalBirth, TheDecalIsMadeFirstAndItsByteSaysWhetherItTurnsOnItsOwn) {
  const struct {
    f32 mSpeedY;
    u32 mWord480;
    bool mCurve;  // the angles from a curve that is not birth-only
    u8 mBits;
  } cases[] = {{0, 0, false, 1}, {0.2f, 0, false, 5}, {0, 0x100, false, 5}, {0.2f, 0, true, 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.mSpeedY + f32(c.mWord480) + (c.mCurve ? 10.0f : 0.0f));
    DecalRig f;
    std::vector<u8>& r = f.mRig.mMoveRecord;
    putAt<f32>(r, kAngularSpeeds + 8, c.mSpeedY);
    putAt<u32>(r, kDecalWord, c.mWord480);
    if (c.mCurve) {
      constexpr u32 kCurveAt = 600;
      putAt<u32>(r, kCurveAt, 1);
      for (u32 a = 0; a < 3; ++a) putAt<f32>(r, kCurveAt + 12 + 8 * a, 1.0f);
      putAt<s32>(r, kAngleCurve, s32(kCurveAt));
    }
    Decal& p = f.bear();
    ASSERT_EQ(p.mbAlive, 1);
    EXPECT_EQ(p.mDecalBits, c.mBits);
    auto* decal = p.mDecal.get() ? p.mDecal.get()->castTo<uSynchroAdhesion>() : nullptr;
    ASSERT_NE(decal, nullptr);
    EXPECT_EQ(decal->mMaterialWord, 0x1234u);
    EXPECT_EQ(decal->getMoveLine(), f.mEffects.getUnitMoveLine(13));
    EXPECT_EQ(p.mSize[0], 1.0f) << "type 2's birth ran";
  }
}

TEST(EffectDecalBirth, ADecalThatCannotBeMadeLeavesTheParticleDead) {
  {
    // No unit manager.
    BirthRig rig;
    sEffectVFR effects;
    rig.useMoveRecord(18);
    auto* p = rig.take();
    rig.mUnit.initMoveDecal(rig.mGroup, rig.bytes(p), 1.0f, ZeVector3(0, 1, 0), 0);
    EXPECT_EQ(p->mbAlive, 0);
    EXPECT_FALSE(rig.as<Decal>(p).mDecal);
  }
  {
    DecalRig f;
    effecttest::UnitHeapRefused refused;
    Decal& p = f.bear();
    EXPECT_EQ(p.mbAlive, 0);
    EXPECT_FALSE(p.mDecal);
  }
}

TEST(EffectDecalUpdate, TheFirstStepMakesAMissingDecalKeysMarkTheirChangeAndTheDecalEndsWithItsParticle) {
  DecalRig f;
  f.mRig.mUnit.setModeBit(uEffectVFR::kTextureOmitMode, true);
  Decal& p = f.bear();
  ASSERT_TRUE(p.mDecal);
  EXPECT_EQ(p.mDecal.get()->castTo<uSynchroAdhesion>()->mMaterialWord, 0u) << "textures omitted";
  // A decal killed elsewhere reads as none: the next step makes another.
  cUnit* first = p.mDecal.get();
  uEffectVFR::releaseDecal(p);
  EXPECT_EQ(first->getState(), cUnit::kStateKill);
  ASSERT_TRUE(f.step(p));
  ASSERT_TRUE(p.mDecal);
  EXPECT_NE(p.mDecal.get(), first);
  ASSERT_EQ(p.mKeySelect, 1);
  EXPECT_EQ(p.mDecalBits & 0x3, 1) << "key 0's bit from the birth; nothing written by curve: key 1's clear";
  // A size curve writes the size: this key's bit is set.
  const u32 was = p.mDecalBits;
  p.mFlags = u16(p.mFlags | 0x40);
  ASSERT_TRUE(f.step(p));
  EXPECT_EQ(p.mDecalBits & (1u << p.mKeySelect), 1u << p.mKeySelect) << std::hex << was;
  // The particle ends: its decal is killed in that step.
  cUnit* decal = p.mDecal.get();
  p.mFlags = u16((p.mFlags & ~0x40) | 0x1);  // the size grows by a negative speed
  p.mSizeVelocity = -5.0f;
  EXPECT_FALSE(f.step(p));
  EXPECT_EQ(p.mbAlive, 0);
  EXPECT_EQ(decal->getState(), cUnit::kStateKill);
  EXPECT_FALSE(p.mDecal);
}


// The kind step's decal fields of type 18: the projector's codes, the
// mode, near and depth.
constexpr u32 kCodes = 416, kPerTriangle = 480, kNear = 488, kDepth = 492, kWordCopied = 12;

// A decal 100 above a floor of 1000 by 1000 at y 0, projected straight
// down (axis +Y, no facing turn), 50 by 50.
struct DecalStageRig : DecalRig {
  sCollisionTest::Stage mStage;
  DecalStageRig(bool perTriangle, const std::vector<SbcBuilder::Mesh>& meshes = {SbcTestMeshes::floor()}) {
    for (const SbcBuilder::Mesh& mesh : meshes) mStage.add(mesh);
    std::vector<u8>& r = mRig.mMoveRecord;
    putAt<u32>(r, kCodes, 2u | (6u << 8));
    r[kPerTriangle] = perTriangle ? 1 : 0;
    putAt<f32>(r, kNear, 0.0f);
    putAt<f32>(r, kDepth, 200.0f);
    putAt<u32>(r, kWordCopied, 0x77u);
  }
  Decal& place() {
    Decal& p = bear();
    for (u32 k = 0; k < 2; ++k) {
      p.mPos[k] = ZeVector3(0, 100, 0);
      p.mKey[k].mValue = 0.5f;
      p.mKey[k].mWidth = p.mKey[k].mHeight = 50.0f;
      p.mColour[k] = 0xFF336699u;
      for (f32& a : p.mAngles[k]) a = 0.0f;
    }
    p.mSize[0] = p.mSize[1] = 1.0f;
    return p;
  }
  uSynchroAdhesion& decal(Decal& p) { return *p.mDecal.get()->castTo<uSynchroAdhesion>(); }
};

TEST(EffectDecalKindStep, OneDecalOverEveryTriangleOfTheBoxFacingTheProjector) {
  DecalStageRig f(false);
  Decal& p = f.place();
  f.mRig.mUnit.stepDecals(f.mRig.mGroup);
  uSynchroAdhesion& decal = f.decal(p);
  ASSERT_EQ(decal.getLiveNum(), 1u);
  const AdhesionRecord* record = decal.getRecord(0);
  ASSERT_NE(record, nullptr);
  EXPECT_EQ(record->mColor, 0xFF996633u) << "the bytes R, G, B, A in memory order";
  EXPECT_EQ(record->mIntensity, 128u) << "the value x 256";
  EXPECT_EQ(record->mVertexShort, 0x77);
  EXPECT_NEAR(record->mDir.y, 1.0f, 1e-5f) << "from the floor back toward the projector";
  ASSERT_NE(decal.getTriangleHead(), nullptr) << "the floor's clipped triangles";
  // Every clipped point lies on the floor within the 50-wide square.
  for (const AdhesionTriangle* t = decal.getTriangleHead(); t; t = t->mpNext)
    for (const ZeVector3& v : t->mPos) {
      EXPECT_NEAR(v.y, 0.0f, 1e-3f);
      EXPECT_LE(std::fabs(v.x), 50.0f + 1e-2f);
      EXPECT_LE(std::fabs(v.z), 50.0f + 1e-2f);
    }

  // Not moved since: only the look is written, nothing projected again.
  p.mDecalBits = 0;
  p.mColour[0] = p.mColour[1] = 0x80FFFFFFu;
  const AdhesionTriangle* head = decal.getTriangleHead();
  f.mRig.mUnit.stepDecals(f.mRig.mGroup);
  EXPECT_EQ(decal.getRecord(0)->mColor, 0x80FFFFFFu);  // grey: the same either way
  EXPECT_EQ(decal.getTriangleHead(), head);

  // Moved away from every triangle: the last projection stays.
  p.mDecalBits = 1;
  for (auto& pos : p.mPos) pos = ZeVector3(5000, 100, 0);
  f.mRig.mUnit.stepDecals(f.mRig.mGroup);
  EXPECT_EQ(decal.getLiveNum(), 1u);
  EXPECT_EQ(decal.getTriangleHead(), head);
}

TEST(EffectDecalKindStep, PerTriangleModeLeavesOutWhatFacesAwayAndKeepsToTheSlice) {
  // A ceiling 50 above the floor faces away from the projector above it.
  for (const u32 slice : {sEffectBase::kDefaultTempBuffSize, 52u}) {
    SCOPED_TRACE(slice);
    DecalStageRig f(true, {SbcTestMeshes::floor(), SbcTestMeshes::ceiling(50.0f)});
    f.mEffects.setViewBufferSize(slice);
    Decal& p = f.place();
    f.mRig.mUnit.stepDecals(f.mRig.mGroup);
    uSynchroAdhesion& decal = f.decal(p);
    // The floor's two triangles, each a decal of its own; a slice of 52
    // bytes holds one.
    const u32 want = slice == 52u ? 1u : 2u;
    EXPECT_EQ(decal.getLiveNum(), want);
    EXPECT_EQ(decal.getRecordNum(), want) << "pools made for exactly the triangles";
    for (s32 n = 0; n < s32(want); ++n) {
      const AdhesionRecord* record = decal.getRecord(n);
      ASSERT_NE(record, nullptr);
      EXPECT_NEAR(record->mDir.y, 1.0f, 1e-5f) << "toward the eye above the floor";
    }
    for (const AdhesionTriangle* t = decal.getTriangleHead(); t; t = t->mpNext)
      for (const ZeVector3& v : t->mPos) EXPECT_NEAR(v.y, 0.0f, 1e-3f) << "nothing on the ceiling";
  }
}

TEST(EffectDecalKindStep, ADecalEndedElsewhereIsLetGo) {
  DecalStageRig f(false);
  Decal& p = f.place();
  p.mDecal.get()->kill();
  f.mRig.mUnit.stepDecals(f.mRig.mGroup);
  EXPECT_FALSE(p.mDecal);
}

}  // namespace effectdecaltest

namespace effectarctest {

using effecttest::BirthRig;
using effecttest::putAt;
using Oriented = uEffectVFR::OrientedParticle;
using effectorientedtest::floatCurve;

// Type 17 reads its curves and its one dimension after the arc's fields;
// type 2's fields at the same offsets are not its own.
TEST(EffectArcSheet, TheBirthAndStepReadTheArcsOwnFieldsAndNoThirdDimension) {
  BirthRig rig;
  rig.useMoveRecord(17);
  rig.mGroup.mpMotionBlock = nullptr;
  rig.mGroup.mBlockOffset[3] = 0;
  std::vector<u8>& r = rig.mMoveRecord;
  putAt<f32>(r, 32, 1.0f);
  putAt<f32>(r, 432, 99.0f);  // type 2's width and height ranges
  putAt<f32>(r, 440, 7.0f);
  putAt<f32>(r, 480, 4.0f);   // the arc's width range and speed
  putAt<f32>(r, 488, 0.5f);
  putAt<u32>(r, 416, 0x1000);  // type 2 would zero X on a stop request
  auto* h = rig.take();
  rig.mUnit.initMoveOriented(rig.mGroup, rig.bytes(h), 1.0f, ZeVector3(0, 0, 1), 0x80);
  Oriented& p = rig.as<Oriented>(h);
  EXPECT_EQ(p.mKey[0].mWidth, 4.0f);
  EXPECT_EQ(p.mWidthVelocity, 0.5f);
  EXPECT_EQ(p.mKey[0].mHeight, 0.0f) << "no third dimension";
  EXPECT_EQ(p.mFlags & 0x3000, 0x1000);
  // The width curve at 476 under flag 0x4000.
  floatCurve(r, 600, 6.0f, 0.0f);
  putAt<s32>(r, 476, 600);
  p.mFlags = u16(p.mFlags | 0x4000);
  for (u32 k = 0; k < 2; ++k) p.mAngles[k][0] = 1.0f;
  rig.mGroup.mBaseStepFlags = uEffectVFR::kStepStopRotation;
  p.mKeySelect ^= 1;
  ASSERT_NE(rig.mUnit.updateOriented(rig.mGroup, p), 0u);
  EXPECT_EQ(p.mKey[p.mKeySelect].mWidth, 6.0f);
  EXPECT_EQ(p.mAngles[0][0], 1.0f) << "type 17 zeroes no angle";
}

}  // namespace effectarctest
