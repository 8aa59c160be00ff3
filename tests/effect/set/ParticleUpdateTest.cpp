// The per-type particle update: the billboard's alpha and size runs, the
// value particle's cap, a landing that stops the rotation for good, the
// keys read only when followed, a pattern sequence that ends, and the light
// unit's colour, ranges and death.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "core/unit/sUnit.h"
#include "effect/resource/rEffectAnimation.h"
#include "effect/set/ParticleBodies.h"
#include "effect/set/uEffectEdit.h"
#include "effect/system/sEffect.h"
#include "render/light/uSynchroLight.h"
#include "tests/effect/resource/EffectTestFiles.h"
#include "tests/effect/set/ParticlePool.h"
#include "tools/effect/EffectKit.h"

namespace {

using effectset::BillboardBody;
using effectset::ElementWork;
using effectset::Particle;

template <class T>
void putUpdateField(std::vector<u8>& r, u32 at, T v) {
  std::memcpy(&r[at], &v, sizeof v);
}

// A unit whose free motion answers scripted flags, one per step.
struct ScriptedUnit : uEffectEdit {
  std::vector<u32> flags;
  u32 step = 0;
  u32 moveLinear(ElementWork*, Particle*, u32) override { return step < flags.size() ? flags[step++] : 0; }
};

// One live particle of `type` on a 480-byte record, kind Linear (scripted),
// no life block.
struct UpdateFixture {
  effecttest::RandomTableScope tables;
  effecttest::ParticlePool pool{1, 400};
  std::vector<u8> param = std::vector<u8>(480, 0);
  ElementWork& e = pool.element;
  Particle* p;
  ScriptedUnit unit;
  explicit UpdateFixture(u8 type) {
    e.mType = type;
    e.mRelationKind = effectset::kLinear;
    e.mRelationOffset = 320;
    e.mpParam = param.data();
    p = uEffectEdit::takeParticle(&e);
    unit.mpRandomCounter = &e.mRandomCounter;
  }
  template <class T>
  T& body() {
    return *p->block<T>(effectset::kBodyAt);
  }
  // One update as the pass runs it: the buffer flips first.
  void update() {
    p->mBuffer ^= 1;
    ++p->mAge;
    unit.updateParticle(&e, p);
  }
};

TEST(ParticleUpdate, BillboardAlphaAndSizeRunOutOrCap) {
  struct Case {
    f32 alpha, alphaSpeed, size, sizeSpeed;
    u32 keyFlags;
    u32 channel;  // BillboardBody::kAlpha or kSize
    std::vector<f32> drawn;  // one per update while alive; then it dies
    bool dies;
  } cases[] = {
      {2.0f, -0.75f, 1, 0, 0, BillboardBody::kAlpha, {1.25f, 0.5f}, true},
      {15.5f, 0.25f, 1, 0, 0, BillboardBody::kAlpha, {15.75f, 15.9375f, 15.9375f}, false},
      {15.0f, 2.0f, 1, 0, 0, BillboardBody::kAlpha, {15.9375f}, false},
      {1.0f, -0.25f, 1, 0, 0, BillboardBody::kAlpha, {0.75f, 0.5f, 0.25f}, true},
      {8.0f, 0, 4, -1.5f, Particle::kKeySizeEveryFrame, BillboardBody::kSize, {2.5f, 1.0f}, true},
      // Without the every-step bit the spawn size stays in both buffers.
      {8.0f, 0, 4, -1.5f, 0, BillboardBody::kSize, {4, 4, 4}, false},
  };
  for (const Case& c : cases) {
    UpdateFixture f(effectset::kBillboard);
    auto& b = f.body<BillboardBody>();
    for (auto& d : b.mDraw) d[BillboardBody::kAlpha] = c.alpha, d[BillboardBody::kSize] = c.size;
    b.mAlphaSpeed = c.alphaSpeed;
    b.mSizeSpeed = c.sizeSpeed;
    f.p->mKeyFlags = c.keyFlags;
    for (size_t i = 0; i < c.drawn.size(); ++i) {
      f.update();
      ASSERT_EQ(f.p->mAlive, 1) << "update " << i + 1;
      EXPECT_FLOAT_EQ(b.mDraw[f.p->mBuffer][c.channel], c.drawn[i]) << "update " << i + 1;
    }
    f.update();
    EXPECT_EQ(f.p->mAlive, c.dies ? 0 : 1) << c.alpha << " " << c.size;
  }
}

TEST(ParticleUpdate, ValueParticlesStepToTheirCapOrDie) {
  struct Case {
    f32 value, speed, max;
    std::vector<f32> drawn;
    bool dies;
  } cases[] = {{2.0f, 0.5f, 3.0f, {2.5f, 3.0f, 3.0f}, false}, {3.0f, -1.0f, 10.0f, {2.0f, 1.0f}, true}};
  for (const Case& c : cases) {
    UpdateFixture f(effectset::kValue);
    putUpdateField(f.param, 196, c.max);
    putUpdateField(f.param, 200, c.speed);
    auto& b = f.body<effectset::ValueBody>();
    b.mValue[0] = b.mValue[1] = c.value;
    for (f32 expected : c.drawn) {
      f.update();
      ASSERT_EQ(f.p->mAlive, 1);
      EXPECT_FLOAT_EQ(b.mValue[f.p->mBuffer], expected);
    }
    f.update();
    EXPECT_EQ(f.p->mAlive, c.dies ? 0 : 1);
  }
}

TEST(ParticleUpdate, ALandingThatStopsTheRotationStopsItForGood) {
  // A billboard turning 10 a step, and a polygon 0.1 per axis a step.
  UpdateFixture f(effectset::kBillboard);
  auto& b = f.body<BillboardBody>();
  for (auto& d : b.mDraw) d[BillboardBody::kAlpha] = 1, d[BillboardBody::kSize] = 1;
  b.mAngularSpeed = 10;
  f.p->mKeyFlags = Particle::kKeyAngle | Particle::kKeyAngularSpeed;
  f.unit.flags = {0, uEffectEdit::kMoveStopRotation, 0};
  f.update();
  EXPECT_EQ(b.mDraw[f.p->mBuffer][BillboardBody::kAngle], 10.0f) << "no angle track: the last angle plus the speed";
  f.update();
  f.update();
  EXPECT_EQ(b.mDraw[f.p->mBuffer][BillboardBody::kAngle], 10.0f);
  EXPECT_EQ(b.mAngularSpeed, 0.0f);
  EXPECT_EQ(f.p->mKeyFlags & (Particle::kKeyAngle | Particle::kKeyAngularSpeed), 0u);

  UpdateFixture g(effectset::kPolygon);
  auto& poly = g.body<effectset::PolygonBody>();
  for (auto& s : poly.mAngularSpeed) s = 0.1f;
  poly.mWidth[0] = poly.mWidth[1] = 1;
  g.p->mKeyFlags = Particle::kKeyRotation;
  g.unit.flags = {uEffectEdit::kMoveStopRotation};
  g.update();
  g.update();
  EXPECT_EQ(poly.mAngles[g.p->mBuffer][2], 0.0f);
  EXPECT_EQ(g.p->mKeyFlags & Particle::kKeyRotation, 0u);
}

TEST(ParticleUpdate, KeysAreReadOnlyWhenTheParticleFollowsThem) {
  // Value track 9 and size track 5 (centre, no spread).
  const std::vector<u8> table = effectkit::buildKeyTable(
      20, {{6, effectkit::buildKeyTrack({}, {{0, effectkit::keyF32(5, 0)}})},
           {17, effectkit::buildKeyTrack({}, {{0, effectkit::keyF32(9, 0)}})}});
  struct Case {
    u32 keyFlags;
    f32 value, size;
  } cases[] = {
      {0, 1, 2},
      {Particle::kKeyValue, 9, 2},
      {Particle::kKeySize, 1, 5},
      {Particle::kKeyValue | Particle::kKeySize, 9, 5},
  };
  for (const Case& c : cases) {
    UpdateFixture f(effectset::kBillboard);
    f.e.mpKeyTableA = table.data();
    f.e.mKeyFlags = 1;  // the element keeps the key randoms
    auto& b = f.body<BillboardBody>();
    for (auto& d : b.mDraw) d[BillboardBody::kAlpha] = 1, d[BillboardBody::kSize] = 2;
    f.p->mValue = 1;
    f.p->mKeyFlags = c.keyFlags;
    f.update();
    EXPECT_EQ(b.mDraw[f.p->mBuffer][BillboardBody::kValue], c.value) << c.keyFlags;
    EXPECT_EQ(b.mDraw[f.p->mBuffer][BillboardBody::kSize], c.size) << c.keyFlags;
    EXPECT_EQ(f.e.mRandomCounter, 0u) << "an update draws nothing";
  }
}

TEST(ParticleUpdate, APatternSequenceStepsJumpsAndEnds) {
  // Sequence 0: entries of 2, 1 and 1 steps, the last one ending it;
  // sequence 1: two entries, the second jumping back one (a loop).
  effectkit::Animation a;
  a.patterns.push_back({0, 0, 16, 16, 0, 0, 0});
  a.sequences = {0, 3};
  a.entries = {{0, 2, 0, 0},
               {0, 1, 0, 0},
               {0, 1, effectkit::SeqEntry::kEnd | effectkit::SeqEntry::kJumpForward, 0},
               {0, 1, 0, 0},
               {0, 1, effectkit::SeqEntry::kJumpForward, 1}};
  rEffectAnimation animation;
  ASSERT_TRUE(effecttest::loadBytes(animation, effectkit::buildAnimation(a)));
  rEffectSetData::ResourceLinks links;
  links.mpPrimary = &animation;
  struct Case {
    u8 sequence;
    std::vector<u32> entries;  // after each step while it plays
    bool ends;
  } cases[] = {{0, {0, 1, 2}, true}, {1, {4, 3, 4, 3, 4}, false}};
  for (const Case& c : cases) {
    UpdateFixture f(effectset::kBillboard);
    f.e.mpLinks = &links;
    auto& b = f.body<BillboardBody>();
    for (auto& d : b.mDraw) d[BillboardBody::kAlpha] = 1, d[BillboardBody::kSize] = 1;
    // As the spawn starts it: the first entry's steps plus one.
    b.mPattern.mSequence = c.sequence;
    b.mPattern.mEntry = animation.getSeqStart(c.sequence);
    b.mPattern.mStepsLeft = u8(animation.getSeqData(c.sequence, 0)->mFlags + 1);
    b.mPattern.mFlags = effectset::PatternRecord::kAnimating;
    // The first update only counts the spawn's extra step down.
    f.update();
    for (u32 entry : c.entries) {
      f.update();
      ASSERT_EQ(f.p->mAlive, 1);
      EXPECT_EQ(b.mPattern.mEntry, entry) << int(c.sequence);
    }
    f.update();
    EXPECT_EQ(f.p->mAlive, c.ends ? 0 : 1) << int(c.sequence);
  }
  // Motion flag 0x4 stops the animation: it no longer advances or ends.
  UpdateFixture f(effectset::kBillboard);
  f.e.mpLinks = &links;
  auto& b = f.body<BillboardBody>();
  for (auto& d : b.mDraw) d[BillboardBody::kAlpha] = 1, d[BillboardBody::kSize] = 1;
  b.mPattern = {0, 0, 0, effectset::PatternRecord::kAnimating, 1};
  f.unit.flags = {uEffectEdit::kMoveStopPattern};
  for (int i = 0; i < 6; ++i) f.update();
  EXPECT_EQ(f.p->mAlive, 1);
  EXPECT_EQ(b.mPattern.mEntry, 0u);
}

TEST(ParticleUpdate, ALightUnitMakesItsLightFeedsItsRangesAndTakesItAlongWhenItDies) {
  sUnit units;
  sEffect effects;
  UpdateFixture f(effectset::kLightUnit);
  auto& b = f.body<effectset::LightUnitBody>();
  b.mBaseColor = 0x80FF0000u;  // alpha 128, red 255
  b.mColor[0] = b.mColor[1] = b.mBaseColor;
  b.mValue[0] = b.mValue[1] = 2.0f;
  f.p->mValue = 2.0f;
  b.mSize = 2.0f;
  b.mSizeSpeed = -1.0f;
  b.mInnerBase = 5, b.mOuterBase = 9;
  b.mInner[0] = b.mInner[1] = 10, b.mOuter[0] = b.mOuter[1] = 18;
  f.p->mKeyFlags = Particle::kKeySizeEveryFrame;
  f.update();
  ASSERT_EQ(f.p->mAlive, 1);
  auto* light = b.mpLight ? b.mpLight.get()->castTo<uSynchroPointLight>() : nullptr;
  ASSERT_NE(light, nullptr) << "a light unit without its light makes one";
  EXPECT_NEAR(light->mColor.x, 255.0f * 128.0f * 2.0f / 65025.0f, 1e-5f);
  EXPECT_NEAR(light->mColor.x, 1.0039f, 1e-4f);
  EXPECT_EQ(light->mColor.y, 0.0f);
  EXPECT_EQ(b.mInner[f.p->mBuffer], 5.0f) << "inner base x size 1";
  EXPECT_EQ(b.mOuter[f.p->mBuffer], 9.0f);
  f.update();
  EXPECT_EQ(f.p->mAlive, 0) << "the size ran out";
  EXPECT_EQ(b.mpLight.get(), nullptr);
  EXPECT_NE(light->getState(), cUnit::kStateActive) << "killed with its particle";
}

}  // namespace
