// The light and radial-blur element passes: a light takes its particle's
// colour, intensity, place and ranges at the display time and is dropped
// once it ended from outside; a sleeping unit gives back every claim of its
// radial-blur slots and marks their particles, which die at their next
// step; a slot byte keeps the element apart.
#include <gtest/gtest.h>

#include <vector>

#include "core/unit/sUnit.h"
#include "effect/set/ParticleBodies.h"
#include "effect/set/uEffectEdit.h"
#include "effect/system/sEffect.h"
#include "render/light/uSynchroLight.h"
#include "tests/effect/set/ParticlePool.h"

namespace {

using effectset::ElementWork;
using effectset::Particle;
using U = uEffectEdit;

struct PassFixture {
  sUnit units;
  sEffect effects;
  effecttest::ParticlePool pool{4, 176};
  std::vector<u8> param = std::vector<u8>(480, 0);
  ElementWork& e = pool.element;
  // On a move line (a claim's filter goes on the next one); the manager
  // deletes it.
  U& unit = *new U;
  explicit PassFixture(u8 type) {
    e.mType = type;
    e.mState = ElementWork::kStateRunning;
    e.mpParam = param.data();
    unit.mpElementWork = &e;
    unit.mElementNum = 1;
    unit.mTimeInterpolationRate = 0.0f;
    units.addUnit(8, &unit);
    unit.setState(cUnit::kStateActive);
  }
  ~PassFixture() {
    unit.mpElementWork = nullptr;
    unit.mElementNum = 0;
  }
};

TEST(LightBlurPasses, ALightTakesItsParticlesColourPlaceAndRangesAtTheDisplayTime) {
  PassFixture f(effectset::kLightUnit);
  f.param[192] = 0x0C;
  f.param[170] = 6;  // light group
  Particle* p = f.pool.take();
  auto& b = *p->block<effectset::LightUnitBody>(effectset::kBodyAt);
  auto* light = new uSynchroPointLight(&f.unit);
  f.units.addUnit(9, light);
  light->setState(cUnit::kStateActive);
  b.mpLight = light;
  // The drawn copy (buffer 1's other, 0) and the built one (1).
  p->mBuffer = 1;
  b.mColor[0] = 0x80FF8000u, b.mColor[1] = 0x80FF8000u;  // A 128, R 255, G 128, B 0
  b.mValue[0] = 2.0f, b.mValue[1] = 4.0f;
  b.mInner[0] = 10, b.mInner[1] = 20, b.mOuter[0] = 100, b.mOuter[1] = 200;
  p->mPos[0][0] = 0, p->mPos[1][0] = 8;
  light->mColor.w = 0.25f;
  light->mLightKind = 0;
  f.unit.runPreDrawPasses();
  EXPECT_NEAR(light->mColor.x, 1.0039f, 1e-4f);
  EXPECT_NEAR(light->mColor.y, 0.5039f, 1e-4f);
  EXPECT_EQ(light->mColor.z, 0.0f);
  EXPECT_EQ(light->mColor.w, 0.25f) << "alpha untouched";
  EXPECT_EQ(light->mAttr, 0x44u) << "bit 3 cleared without a kind";
  EXPECT_EQ(light->mGroup, 6u);
  EXPECT_EQ(light->mStart, 10.0f) << "t 0: the drawn copy";
  // Halfway: place, intensity and ranges between the copies.
  f.unit.mTimeInterpolationRate = 0.5f;
  light->mLightKind = uLight::kKindPoint;
  f.unit.runPreDrawPasses();
  EXPECT_EQ(light->mAttr, 0x4Cu);
  EXPECT_EQ(light->mPos.x, 4.0f);
  EXPECT_EQ(light->mStart, 15.0f);
  EXPECT_EQ(light->mEnd, 150.0f);
  EXPECT_NEAR(light->mColor.x, 3.0f * 255.0f * 128.0f / 65025.0f, 1e-4f);
  // Killed from outside: dropped, never written again.
  light->setState(cUnit::kStateKill);
  light->mStart = -1;
  f.unit.runPreDrawPasses();
  EXPECT_EQ(b.mpLight.get(), nullptr);
  EXPECT_EQ(light->mStart, -1.0f);
}

TEST(LightBlurPasses, ASleepingUnitGivesItsClaimsBackAndMarksItsParticles) {
  PassFixture f(effectset::kSystemSlot);
  Particle* p = f.pool.take();
  auto& b = *p->block<effectset::SystemSlotBody>(effectset::kBodyAt);
  b.mFrame = 3;
  ASSERT_TRUE(f.effects.claimRadialBlur(&f.unit, reinterpret_cast<sEffect::Key>(p), b.mFrame, 10));
  // Held: the pass feeds the claim the blended place and fade.
  p->mBuffer = 1;
  p->mPos[0][1] = 10, p->mPos[1][1] = 30;
  b.mLife[0] = 0.2f, b.mLife[1] = 0.6f;
  f.unit.mTimeInterpolationRate = 0.5f;
  f.unit.runPreDrawPasses();
  EXPECT_NEAR(f.effects.getRadialBlurControl().mFade, 0.4f, 1e-6f);
  EXPECT_EQ(f.effects.getRadialBlurControl().mPosition.y, 20.0f);
  // A slot byte: neither released nor fed.
  f.param[192] = 1;
  f.unit.releaseRadialBlur();
  EXPECT_TRUE(f.effects.getRadialBlurControl().isHeld());
  EXPECT_EQ(p->mKeyFlags & Particle::kKeyLightRange, 0u);
  f.param[192] = 0;
  // Asleep: one move gives every claim back and marks the particle.
  f.unit.mControl |= U::kSleep;
  f.unit.move();
  EXPECT_FALSE(f.effects.getRadialBlurControl().isHeld());
  EXPECT_NE(p->mKeyFlags & Particle::kKeyLightRange, 0u);
  // Its next step ends it.
  f.unit.updateParticle(&f.e, p);
  EXPECT_EQ(p->mAlive, 0);
}

}  // namespace
