// The type bodies of new particles: draw words, the billboard's channels in
// their draw order, the size and sequence rules, the point chain's shared
// height, and the two types that can die at spawn (the radial-blur slot
// and the light unit).
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "core/unit/sUnit.h"
#include "effect/set/ParticleBodies.h"
#include "effect/set/uEffectEdit.h"
#include "effect/system/sEffect.h"
#include "render/light/uSynchroLight.h"
#include "render/resource/rModel.h"
#include "tests/effect/set/ParticlePool.h"
#include "tools/effect/EffectKit.h"

namespace {

using U = uEffectEdit;
using effectset::ElementWork;
using effectset::Particle;

// T sets how many bytes are written, so a plain literal for a 16-bit field needs setField<u16>.
// The record does not grow: at + sizeof v has to stay inside it.
template <class T>
void setField(std::vector<u8>& r, u32 at, T v) {
  std::memcpy(&r[at], &v, sizeof v);
}

// An element of `type` with a 480-byte record and the known tables
// (unit i = i / 4096, word i = i), counter 0.
struct BodyFixture {
  // Declared first, so the known tables are in place before the constructor takes its particle and
  // go away last.
  effecttest::RandomTableScope tables;
  effecttest::ParticlePool pool{1, 400};
  std::vector<u8> param = std::vector<u8>(480, 0);
  // A reference into the pool, which therefore has to be declared above it.
  ElementWork& e = pool.element;
  Particle* p;
  // The type and the record are set before the particle is taken. The element points into param,
  // so tests may change its bytes but must not resize it.
  explicit BodyFixture(u8 type) {
    e.mType = type;
    e.mpParam = param.data();
    p = U::takeParticle(&e);
  }
  // The counter starts at 0, so its value is the number of draws made so far.
  u32 draws() const { return e.mRandomCounter; }
  // This is an unchecked view of the particle's bytes; T has to be the body that belongs to the
  // fixture's type.
  template <class T>
  T& body() {
    return *p->block<T>(effectset::kBodyAt);
  }
};

TEST(ParticleBody, DrawWordsPackTheBlendAndThePatternFlags) {
  // Word 0 packs dst at bit 12, src at bit 8 and op at bit 5: 2, 3, 1 gives 0x200 + 0x3000 + 0x20.
  // Word 1 adds 0x8000, 0x2000 and 0x4000 to the draw flags for pattern flags 2, 4 and 8; flags
  // 0x81 add nothing.
  struct Case {
    u8 src, dst, op, flags;
    u32 drawFlags, word0, word1;
  } cases[] = {
      {4, 1, 0, 0x04, 0x103, 0x1400, 0x103 + 0x2000},
      {15, 15, 7, 0x02, 0, 0xFFE0, 0x8000},
      {0, 0, 0, 0x08 | 0x02 | 0x04, 0x1, 0, 0x1 + 0x8000 + 0x2000 + 0x4000},
      {2, 3, 1, 0x81, 0, 0x3220, 0},
  };
  for (const Case& c : cases) {
    BodyFixture f(effectset::kBillboard);
    f.param[172] = c.src;
    f.param[173] = c.dst;
    f.param[174] = c.op;
    f.e.mDrawFlags = c.drawFlags;
    u32 words[2];
    U::packDrawWords(f.e, c.flags, words);
    EXPECT_EQ(words[0], c.word0) << std::hex << c.word0;
    EXPECT_EQ(words[1], c.word1) << std::hex << c.word1;
  }
}

TEST(ParticleBody, TheBillboardDrawsItsChannelsInOrder) {
  BodyFixture f(effectset::kBillboard);
  // Pairs of range 1 for the sequence and the start (two words), a colour
  // pair moved on red (one draw), then spreads of 1 around 0: each value is
  // 2 x its draw - 1.
  f.param[273] = 1;
  f.param[275] = 1;
  setField<u32>(f.param, 160, 0xFF000000u);
  setField<u32>(f.param, 164, 0xFFFF0000u);
  f.param[168] = 0x1;
  // Zero spreads would hide a swapped order, since every result would be its centre. With a spread
  // of 1, a value tells which draw produced it.
  for (u32 at : {188u, 292u, 300u, 308u, 316u}) setField(f.param, at, 1.0f);
  setField<u16>(f.param, 282, 2);  // angle 0 +- 2: one word
  f.e.mLifeMode = effectset::kLifeFrameAlpha;
  U unit;
  // The unit draws through the element's counter, the one that draws() reads.
  unit.mpRandomCounter = &f.e.mRandomCounter;
  unit.initBillboard(&f.e, f.p, 0.5f);
  auto& b = f.body<effectset::BillboardBody>();
  // The first draw reads entry 1, not entry 0, so draw(i) is the value of the i-th draw.
  auto draw = [](u32 i) { return 2.0f * f32(i) / 4096.0f - 1.0f; };
  EXPECT_EQ(b.mPattern.mEntry, effectset::PatternRecord::kNoPattern) << "no animation: no pattern";
  // 0xFF x 0.5 = 127.5, cut to 0x7F.
  EXPECT_EQ(b.mColor[0] >> 24, 0x7Fu) << "faded by the start factor (life mode 1: alpha)";
  EXPECT_FLOAT_EQ(b.mDraw[0][effectset::BillboardBody::kValue], draw(4)) << "after sequence, start and colour";
  EXPECT_EQ(b.mDraw[0][effectset::BillboardBody::kAngle], f32(5 % 5 - 2)) << "word 5 picks from -2..2";
  EXPECT_EQ(b.mDraw[1][effectset::BillboardBody::kAngle], b.mDraw[0][effectset::BillboardBody::kAngle]);
  // The size is the sixth draw, 12 / 4096 - 1, which is below zero and so starts at 0.
  EXPECT_FLOAT_EQ(b.mDraw[0][effectset::BillboardBody::kSize], 0.0f) << "a negative size is 0";
  EXPECT_TRUE(f.p->mKeyFlags & Particle::kKeySizeEveryFrame);
  EXPECT_FLOAT_EQ(b.mSizeSpeed, draw(7));
  EXPECT_FLOAT_EQ(b.mDraw[0][effectset::BillboardBody::kAlpha], draw(8));
  EXPECT_FLOAT_EQ(b.mAlphaSpeed, draw(9));
  // Three draws come before the value; then value, angle, size, size speed, alpha and alpha speed
  // take one each.
  EXPECT_EQ(f.draws(), 9u);
}

TEST(ParticleBody, SizesBelowZeroStartAtZeroAndFlagTheirKey) {
  // The spread stays 0, so the centre is the size: -2 is raised to 0 and sets the flag, 3 is kept
  // and sets none.
  struct Case {
    f32 centre;
    f32 size;
    u32 flags;
  } cases[] = {{-2, 0, Particle::kKeySizeEveryFrame}, {3, 3, 0}};
  for (const Case& c : cases) {
    BodyFixture f(effectset::kBillboard);
    setField(f.param, 288, c.centre);
    U unit;
    unit.mpRandomCounter = &f.e.mRandomCounter;
    unit.initBillboard(&f.e, f.p, 1.0f);
    EXPECT_EQ(f.body<effectset::BillboardBody>().mDraw[1][effectset::BillboardBody::kSize], c.size);
    EXPECT_EQ(f.p->mKeyFlags, c.flags) << c.centre;
  }
}

TEST(ParticleBody, AnAnimatedSequenceIsCappedAndCheckedAgainstTheAnimation) {
  // The sequence track answers 9; byte 278 caps it.
  const std::vector<u8> table = effectkit::buildKeyTable(
      20, {{3, effectkit::buildKeyTrack({}, {{0, effectkit::keyPair16(9, 0)}})}});
  // One cap lies below the track's 9 and one above it, so the smaller of the two has to win: 2,
  // then 9. The pair's range is 0, so the random word has no say.
  for (u8 cap : {2, 20}) {
    BodyFixture f(effectset::kBillboard);
    f.e.mpKeyTableA = table.data();
    f.param[278] = cap;
    U unit;
    unit.mpRandomCounter = &f.e.mRandomCounter;
    unit.initBillboard(&f.e, f.p, 1.0f);
    const auto& pattern = f.body<effectset::BillboardBody>().mPattern;
    EXPECT_EQ(pattern.mSequence, cap < 9 ? cap : 9);
    EXPECT_EQ(pattern.mStart, 0);
    EXPECT_EQ(pattern.mEntry, effectset::PatternRecord::kNoPattern) << "no animation to play it";
  }
}

TEST(ParticleBody, AModelParticleTakesAPrimitiveOnlyWhereTheModelHasOne) {
  rModel model;
  rEffectSetData::ResourceLinks links;
  // A primitive needs both a linked model and a primitive count above zero; the last two cases
  // each take one of these away.
  struct Case {
    u32 primitives;
    bool linked;
    u32 primitive;
  } cases[] = {{3, true, 0}, {0, true, effectset::ModelBody::kNoPrimitive},
               {3, false, effectset::ModelBody::kNoPrimitive}};
  for (const Case& c : cases) {
    BodyFixture f(effectset::kModel);
    model.mPrimitiveNum = c.primitives;
    links.mpPrimary = c.linked ? &model : nullptr;
    f.e.mpLinks = &links;
    U unit;
    unit.mpRandomCounter = &f.e.mRandomCounter;
    unit.initModel(&f.e, f.p, 1.0f);
    EXPECT_EQ(f.body<effectset::ModelBody>().mPrimitive, c.primitive) << c.primitives << " primitives";
  }
  // Links is destroyed before model, as it was declared later. Both are emptied first, so no
  // destructor meets a pointer to the stack model or a count with no primitives behind it.
  links.mpPrimary = nullptr;
  model.mPrimitiveNum = 0;
}

TEST(ParticleBody, APointChainWithoutItsHeightByteSharesTheWidth) {
  // The record holds a height of 7 in both passes; with the byte at 0 it has to be ignored in
  // favour of the width.
  for (u8 ownHeight : {0, 1}) {
    BodyFixture f(effectset::kPointChain);
    f.param[292] = ownHeight;
    setField(f.param, 304, 4.0f);   // width
    setField(f.param, 320, 0.5f);   // width speed
    setField(f.param, 312, 7.0f);   // height
    setField(f.param, 328, 0.25f);  // height speed
    U unit;
    unit.mpRandomCounter = &f.e.mRandomCounter;
    unit.initPointChain(&f.e, f.p, 1.0f, 0, nullptr);
    const auto& b = f.body<effectset::PointChainBody>();
    EXPECT_EQ(b.mDraw[0][effectset::PointChainBody::kWidth], 4.0f);
    EXPECT_EQ(b.mDraw[0][effectset::PointChainBody::kHeight], ownHeight ? 7.0f : 4.0f);
    EXPECT_EQ(b.mHeightSpeed, ownHeight ? 0.25f : 0.5f);
    EXPECT_EQ(f.draws(), ownHeight ? 5u : 3u) << "value, width, width speed (and height, height speed)";
    // 0x1000 goes with the width speed and 0x2000 with the height's own. A shared height copies
    // the speed 0.5 but does not set the second flag.
    EXPECT_EQ(f.p->mKeyFlags, ownHeight ? 0x3000u : 0x1000u) << "non-zero speeds";
  }
}

// A plain unit to hold the first claim, so that the claimant under test is a different unit.
class tOwner : public cUnit {};

TEST(ParticleBody, ASystemSlotClaimsTheRadialBlurByPriority) {
  sUnit units;
  sEffect effects;
  auto* holder = new tOwner;
  units.addUnit(8, holder);
  holder->setState(cUnit::kStateActive);
  // The holder claims with priority 5: 3 loses, an equal 5 takes the slot over, and 9 fails
  // because its record's byte 192 keeps it from living.
  struct Case {
    u8 noBlur;
    u16 priority;
    bool lives;
  } cases[] = {{0, 3, false}, {0, 5, true}, {1, 9, false}};
  for (const Case& c : cases) {
    // Drops the claim left by the previous case, so the holder starts out holding the slot again.
    effects.cleanup();
    ASSERT_TRUE(effects.claimRadialBlur(holder, 1, 2, 5));
    auto* unit = new U;
    units.addUnit(8, unit);
    unit->setState(cUnit::kStateActive);
    BodyFixture f(effectset::kSystemSlot);
    f.param[192] = c.noBlur;
    setField(f.param, 196, c.priority);
    unit->initSystemSlot(&f.e, f.p, 0.75f);
    EXPECT_EQ(f.p->mAlive, c.lives ? 1 : 0) << c.priority;
    if (c.lives) {
      EXPECT_EQ(f.body<effectset::SystemSlotBody>().mLife[1], 0.75f);
      // Feeding the claim works only if unit, particle address and frame match what initSystemSlot
      // registered.
      EXPECT_TRUE(effects.setRadialBlurParams(unit, reinterpret_cast<sEffect::Key>(f.p),
                                              f.body<effectset::SystemSlotBody>().mFrame, {0, 0, 0}, 1.0f, {}))
          << "the particle's address is the claim's first key";
    }
    unit->kill();
  }
}

TEST(ParticleBody, ALightUnitWithoutItsLightDiesAtSpawn) {
  {
    BodyFixture f(effectset::kLightUnit);
    U unit;
    unit.initLightUnit(&f.e, f.p, 1.0f);
    EXPECT_EQ(f.p->mAlive, 0) << "no unit manager: no light";
    EXPECT_EQ(f.body<effectset::LightUnitBody>().mpLight.get(), nullptr);
  }
  // The managers are created only now, since the block above needs a spawn without them.
  sUnit units;
  sEffect effects;
  BodyFixture f(effectset::kLightUnit);
  f.param[192] = 0x10;
  setField<u16>(f.param, 170, 6);
  // The size scales both ranges: 5 x 2 = 10 inside and 9 x 2 = 18 outside.
  setField(f.param, 240, 2.0f);  // size
  setField(f.param, 208, 5.0f);  // inner base
  setField(f.param, 224, 9.0f);  // outer base
  U unit;
  unit.mpRandomCounter = &f.e.mRandomCounter;
  unit.initLightUnit(&f.e, f.p, 1.0f);
  ASSERT_EQ(f.p->mAlive, 1);
  auto& b = f.body<effectset::LightUnitBody>();
  auto* light = b.mpLight ? b.mpLight.get()->castTo<uSynchroPointLight>() : nullptr;
  ASSERT_NE(light, nullptr);
  // 0x10 comes from byte 192 of the record and 0x40 is added at spawn.
  EXPECT_EQ(light->getAttr() & 0x50, 0x50u) << "the record's attribute with 0x40";
  EXPECT_EQ(light->mGroup, 6u);
  EXPECT_EQ(light->getDiffuseFactor(), 1.0f);
  EXPECT_EQ(b.mInner[0], 10.0f) << "inner base x size";
  EXPECT_EQ(b.mOuter[1], 18.0f);
  // Releasing also clears the body's reference, so the particle keeps no hold on the light.
  U::releaseParticleLight(f.p);
  EXPECT_EQ(b.mpLight.get(), nullptr);
}

}  // namespace
