// The random source of the effect units, the draws of the shared spawn
// routines, the particle life factor and the particle pass over a
// hand-threaded pool.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "effect/particle/EffectRandTable.h"
#include "effect/set/uEffectEdit.h"
#include "tests/effect/set/ParticlePool.h"
#include "tools/effect/EffectKit.h"

namespace {

using U = uEffectEdit;
using effectset::ElementWork;
using effectset::LifeKeyRecord;
using effectset::LifeRecord;
using effectset::Particle;
using effecttest::ParticlePool;

using TableScope = effecttest::RandomTableScope;

// Byte offset of the life block inside each record. The pool's default records are 96 bytes, so 32
// bytes remain for the block.
constexpr u16 kLifeAt = 64;

TEST(EffectRandom, TheCounterMovesFirstAndWrapsAtTheTableSize) {
  // These four values come from the built-in table, so they must be read before TableScope
  // repoints the static table pointers.
  EXPECT_EQ(U::sRandomUnit[0], 0.120002f);
  EXPECT_EQ(U::sRandomUnit[1], 0.98657f);
  EXPECT_EQ(U::sRandomUnit[2], 0.722385f);
  EXPECT_EQ(U::sRandomUnit[3], 0.167307f);
  TableScope tables;
  // Entry 0 would hold 0 in the known table; 0.25 makes a wrapped read recognisable.
  tables.units[0] = 0.25f;
  U unit;
  // The draw steps the counter to 4096 before masking it, so it reads entry 0. The counter itself
  // is not wrapped: the next draws reach 4097 and 4098 and read entries 1 and 2.
  u32 counter = 4095;
  unit.mpRandomCounter = &counter;
  EXPECT_EQ(unit.randomUnit(), 0.25f) << "entry 4096 AND 4095";
  EXPECT_EQ(counter, 4096u);
  EXPECT_EQ(unit.randomWord(), 1u);
  EXPECT_FLOAT_EQ(unit.randomSigned(), 2.0f * 2 / 4096 - 1);
  EXPECT_EQ(unit.mRandomCounter, 0u) << "draws go through the element's counter";
  EXPECT_EQ(unit.randomRange(5, 0), 5u);
  EXPECT_EQ(counter, 4098u) << "a range of 0 draws nothing";
  EXPECT_EQ(unit.randomRange(5, 3), 5u + 3 % 4);
}

TEST(EffectRandom, SharedSpawnRoutinesDrawTheirCounts) {
  TableScope tables;
  tables.words[1] = 7, tables.words[2] = 8;  // odd, then even
  tables.units[1] = 0.5f;
  // At weight 0.5 the masked channels land halfway between the two colours: red 200 and 0 give 100
  // (0x64), green 100 and 0 give 50 (0x32), alpha 255 and 0 give 127 (0x7F) after truncation.
  // Channels outside the mask keep the value of the first colour.
  const u32 pair[2] = {0xFFC86432u, 0x000000FAu};  // A (200, 100, 50, 255), B (0, 0, 250, 0)
  ElementWork element;
  u8 param[200] = {};
  param[effectset::kParamOscillationSource] = 1;
  element.mpParam = param;
  Particle aged;
  aged.mAge = 4;
  // Four steps at 512 make 2048, half of a 4096-step turn, where the oscillator reads -1. The case
  // casts to s32, which truncates toward zero, so a result even slightly above -1 would fail.
  aged.mOscFrequency = 512;
  Particle still;
  struct Case {
    const char* what;
    std::function<u32(U&)> run;
    u32 value, draws;
  } cases[] = {
      {"pattern flags, mask 0", [](U& u) { return u32(u.randomizePatternFlags(0x8D, 0)); }, 0x8D, 0},
      {"pattern flags, mask 0x5: 0x80 set, 0x04 cleared",
       [](U& u) { return u32(u.randomizePatternFlags(0x04, 0x5)); }, 0x80, 2},
      {"colour, mask 0x3 at weight 0.5", [&](U& u) { return u.randomColor(pair, 0x3); }, 0xFF643232u, 1},
      {"colour, mask 0", [&](U& u) { return u.randomColor(pair, 0x10); }, pair[0], 0},
      {"colour, mask 0x8 keeps the colour channels", [&](U& u) { return u.randomColor(pair, 0x8); }, 0x7FC86432u, 1},
      {"colour, 0x10 draws after red, green and blue", [&](U& u) { return u.randomColor(pair, 0x11); }, 0xFF646432u,
       4},
      {"oscillator at frequency 512, age 4", [&](U& u) { return u32(s32(u.oscillate(element, aged))); }, u32(-1), 0},
      {"oscillator at frequency 0: a signed draw (2 x 0.75 - 1)",
       [&](U& u) {
         // The lambda runs inside the loop below, so it edits the shared table at that moment and
         // puts 0.5 back for any case run after it. The result 0.5 is scaled by 4096 so that it
         // can be compared as the integer 2048.
         tables.units[1] = 0.75f;
         const u32 v = u32(u.oscillate(element, still) * 4096);
         tables.units[1] = 0.5f;
         return v;
       },
       2048, 1},
  };
  for (const Case& c : cases) {
    // A fresh unit has no element counter attached, so it counts in its own mRandomCounter from 0:
    // the first draw reads entry 1, the second entry 2.
    U unit;
    const u32 value = c.run(unit);
    EXPECT_EQ(value, c.value) << c.what;
    EXPECT_EQ(unit.mRandomCounter, c.draws) << c.what;
  }
  param[effectset::kParamOscillationSource] = 4;
  U unit;
  EXPECT_EQ(unit.oscillate(element, aged), 1.0f) << "an unknown phase source counts as 0";
}

TEST(EffectLife, TheFadeScalesAlphaOrColourByMode) {
  ElementWork element;
  // Modes 1 and 3 halve only the alpha, 0x80 to 0x40. Modes 2 and 4 halve the three colour
  // channels and keep the alpha, with 0xFF truncating to 0x7F. Modes 0 and 5 return the colour
  // unchanged.
  const std::pair<u8, u32> cases[] = {{0, 0x80FF4020u}, {1, 0x40FF4020u}, {3, 0x40FF4020u},
                                      {2, 0x807F2010u}, {4, 0x807F2010u}, {5, 0x80FF4020u}};
  for (auto [mode, colour] : cases) {
    element.mLifeMode = mode;
    EXPECT_EQ(U::applyLifeFade(0x80FF4020u, element, 0.5f), colour) << "mode " << u32(mode);
  }
}

// One life and the factor expected from each of its updates. The length of `factors` also fixes
// the update that must report the death.
struct LifeCase {
  const char* what;
  s16 fadeIn, hold, fadeOut, holdWord;
  u8 holdFlag, state, counter;
  bool elementHolds;
  std::vector<f32> factors;  // one per update; the last one's update kills
};

TEST(EffectLife, FrameLifeFadesInHoldsAndFadesOut) {
  // A life takes fade-in plus hold plus fade-out updates, the killing one included: 2 + 3 + 2 = 7
  // in the first row. A fade-out of 0 reached after a hold still takes one update, at factor 1, so
  // a fade-in of 4 alone gives five.
  const LifeCase cases[] = {
      {"fade-in 2, hold 3, fade-out 2", 2, 3, 2, 0, 0, 0, 0, false, {0.5f, 1, 1, 1, 1, 0.5f, 0}},
      {"fade-in 4", 4, 0, 0, 0, 0, 0, 0, false, {0.25f, 0.5f, 0.75f, 1, 1}},
      {"all 0: fading out from 1", 0, 0, 0, 0, 0, LifeRecord::kFadingOut, 1, false, {0}},
      {"the hold word counts while the element holds", 1, 5, 0, 2, 1, 0, 0, true, {1, 1, 1, 1}},
      {"without the flag the hold frames count", 1, 3, 0, 2, 0, 0, 0, true, {1, 1, 1, 1, 1}},
  };
  for (const LifeCase& c : cases) {
    ParticlePool pool(1);
    pool.element.mLifeMode = effectset::kLifeFrameAlpha;
    pool.element.mLifeOffset = kLifeAt;
    // With this bit and the particle's flag both set, the fourth row counts the hold word: 1 + 2 +
    // 1 updates. The fifth row has the bit but no flag and counts its 3 hold frames: 1 + 3 + 1.
    if (c.elementHolds) pool.element.mMode |= ElementWork::kModeHold;
    Particle* p = pool.take();
    LifeRecord& life = *p->block<LifeRecord>(kLifeAt);
    // LifeRecord places the counter before the hold word and the state before the flag, unlike
    // LifeCase, so the arguments do not follow the order of the case.
    life = LifeRecord{c.fadeIn, c.hold, c.fadeOut, c.counter, c.holdWord, c.state, c.holdFlag, 0};
    U unit;
    for (size_t k = 0; k < c.factors.size(); ++k) {
      // No row expects a negative factor, so an update that leaves it unwritten fails. That covers
      // the holding updates too, which must write 1.
      f32 factor = -1;
      const u32 flags = unit.stepLifeAny(0, pool.element, *p, &factor);
      EXPECT_FLOAT_EQ(factor, c.factors[k]) << c.what << ", update " << k + 1;
      EXPECT_EQ(bool(flags & U::kStepDead), k + 1 == c.factors.size()) << c.what << ", update " << k + 1;
    }
  }
}

TEST(EffectLife, AHeldParticleWaitsForTheHoldBitOrALanding) {
  ParticlePool pool(1);
  pool.element.mLifeMode = effectset::kLifeFrameColour;
  pool.element.mLifeOffset = kLifeAt;
  pool.element.mMode |= ElementWork::kModeHold;
  Particle* p = pool.take();
  LifeRecord& life = *p->block<LifeRecord>(kLifeAt);
  // The fade-in of 1 ends on the first update. The hold word is 0, so while flag and element bit
  // are set there is nothing to count down and the hold has no end of its own.
  life = LifeRecord{1, 0, 2, 0, 0, 0, 1, 0};
  U unit;
  f32 factor;
  EXPECT_EQ(unit.stepLife(0, pool.element, *p, &factor), U::kStepFade);
  for (int k = 0; k < 50; ++k) EXPECT_EQ(unit.stepLife(0, pool.element, *p, &factor), 0u) << "holding, no fade";
  EXPECT_EQ(life.mState, LifeRecord::kHolding);
  pool.element.mMode &= u8(~ElementWork::kModeHold);
  unit.stepLife(0, pool.element, *p, &factor);
  EXPECT_EQ(life.mState, LifeRecord::kFadingOut) << "the hold counts down from 1";
  // A landing clears the particle's hold flag.
  life = LifeRecord{1, 0, 2, 0, 0, LifeRecord::kHolding, 1, 1};
  // The bit was cleared above; with it set again, only the landing can release this hold.
  pool.element.mMode |= ElementWork::kModeHold;
  // One frame is left, so the same update that clears the flag also counts the hold out and enters
  // the fade-out.
  life.mCounter = 1;
  unit.stepLife(U::kStepLanded, pool.element, *p, &factor);
  EXPECT_EQ(life.mHoldFlag, 0);
  EXPECT_EQ(life.mState, LifeRecord::kFadingOut);
}

TEST(EffectLife, KeyLifeFollowsTheLifeKey) {
  // The track falls from 1 at time 0 to 0 at time 4 with no spread, so the stored random has no
  // effect and the factor is 1 - age / 4.
  const std::vector<u8> fall = effectkit::buildKeyTrack(
      {}, {{0, effectkit::keyF32(1.0f, 0)}, {4, effectkit::keyF32(0.0f, 0)}});
  const std::vector<u8> table = effectkit::buildKeyTable(12, {{effectset::kLifeKeySlot, fall}});
  ParticlePool pool(1);
  pool.element.mLifeMode = effectset::kLifeKeyAlpha;
  pool.element.mLifeOffset = kLifeAt;
  // The element keeps a bare pointer into `table`, so the vector must outlive the steps below.
  pool.element.mpKeyTableA = table.data();
  Particle* p = pool.take();
  *p->block<LifeKeyRecord>(kLifeAt) = LifeKeyRecord{0, 0.5f};
  U unit;
  const f32 expected[] = {0.75f, 0.5f, 0.25f, 0};
  for (u32 age = 1; age <= 4; ++age) {
    // The key is read at the particle's age, and no pass runs here to advance it.
    p->mAge = age;
    f32 factor = -1;
    const u32 flags = unit.stepLifeAny(0, pool.element, *p, &factor);
    EXPECT_FLOAT_EQ(factor, expected[age - 1]) << "age " << age;
    EXPECT_TRUE(flags & U::kStepFade);
    EXPECT_EQ(bool(flags & U::kStepDead), age == 4) << "age " << age;
  }
  pool.element.mpKeyTableA = nullptr;
  f32 factor = -1;
  // Only the dead flag comes back, whereas a track that runs down to 0 reports the fade and the
  // death together.
  EXPECT_EQ(unit.stepLifeKey(pool.element, *p, &factor, 0), U::kStepDead) << "no life key: dead at once";
  EXPECT_EQ(factor, 0.0f);
}

// A wrong back link adds -1 to the result and a wrong last pointer adds -2, so comparing against
// plain indices checks the links as well.
std::vector<int> order(const Particle* first, const Particle* last) {
  std::vector<int> out;
  ParticlePool::order(first, last, out);
  return out;
}

TEST(ParticlePass, TheDeadGoToTheFreeTailInListOrderAndCountOnce) {
  ParticlePool pool(8);
  ElementWork& e = pool.element;
  e.mType = effectset::kBillboard;
  e.mLifeMode = effectset::kLifeFrameAlpha;
  e.mLifeOffset = kLifeAt;
  // Indices 0 to 4 become live and 5 to 7 stay free. The even ones have 9 hold frames and outlast
  // both passes.
  for (u32 i = 0; i < 5; ++i) {
    Particle* p = pool.take();
    // Particles 1 and 3 are fading out with one frame left.
    *p->block<LifeRecord>(kLifeAt) =
        i % 2 ? LifeRecord{0, 0, 1, 1, 0, LifeRecord::kFadingOut, 0, 1} : LifeRecord{0, 9, 0, 0, 0, 0, 0, 0};
  }
  U unit;
  unit.runParticlePass(&e);
  EXPECT_EQ(e.mLiveNum, 5) << "the dying ones counted in the step they die";
  EXPECT_EQ(order(e.mpLiveFirst, e.mpLiveLast), (std::vector<int>{0, 2, 4}));
  EXPECT_EQ(order(e.mpFreeFirst, e.mpFreeLast), (std::vector<int>{5, 6, 7, 1, 3}));
  EXPECT_EQ(pool.at(0)->mAge, 1u);
  // Each pass flips the buffer index of a live particle: 1 after the first pass, 0 after the
  // second.
  EXPECT_EQ(pool.at(0)->mBuffer, 1);
  unit.runParticlePass(&e);
  EXPECT_EQ(e.mLiveNum, 3);
  EXPECT_EQ(pool.at(2)->mAge, 2u);
  EXPECT_EQ(pool.at(2)->mBuffer, 0);
  EXPECT_EQ(pool.at(1)->mAge, 1u) << "a free particle is not aged";
}

TEST(ParticlePass, AFullPoolSpawnsNothingAndTypesAbove15RunNoPass) {
  ParticlePool pool(2);
  ElementWork& e = pool.element;
  pool.take();
  pool.take();
  EXPECT_EQ(pool.take(), nullptr);
  U unit;
  unit.runParticlePass(&e);
  EXPECT_EQ(e.mLiveNum, 2) << "life mode 0: nothing dies";
  EXPECT_EQ(order(e.mpLiveFirst, e.mpLiveLast), (std::vector<int>{0, 1}));
  e.mType = effectset::kMotion;
  // The pool has 2 live particles, so a 7 that survives the call shows that nothing was counted.
  e.mLiveNum = 7;
  unit.runParticlePass(&e);
  EXPECT_EQ(pool.at(0)->mAge, 1u);
  EXPECT_EQ(e.mLiveNum, 7);
  // The last particle taken empties both ends of the free list.
  ParticlePool one(1);
  EXPECT_NE(one.take(), nullptr);
  EXPECT_EQ(one.element.mpFreeFirst, nullptr);
  EXPECT_EQ(one.element.mpFreeLast, nullptr);
}

}  // namespace
