// 2D generators and particles: emission by states, burst growth, the pool's
// limit, the seed, the spread along a shape, the life envelope, linear
// motion, the deaths by size and animation, the per-channel colour weights
// and the order of a creation's random draws.
#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "effect/set/uEffectEdit.h"
#include "tests/effect/twod/Effect2DRig.h"

namespace {

using namespace effect2dtest;
using E2 = uEffect2D;

class Effect2DParticles : public Rig {
protected:
  void TearDown() override {
    uEffectEdit::sRandomWord = mWords;
    uEffectEdit::sRandomUnit = mUnits;
    Rig::TearDown();
  }
  // Plays one entry: the first move runs one step, as every later one does.
  void play(const E2dEntry& e, u32 moves, std::vector<u32>* created = nullptr) {
    load({e});
    mUnit.setEffect2D(&mEffect);
    ASSERT_EQ(mUnit.getGeneratorNum(), 1u);
    for (u32 m = 0; m < moves; ++m) {
      const u32 before = gen().mSpawned;
      mUnit.move();
      if (created) created->push_back(gen().mSpawned - before);
    }
  }
  // Tables whose entry i reads i / 4096 and word i: a value names its draw.
  void countingTables() {
    for (u32 i = 0; i < 4096; ++i) mCountingUnits[i] = f32(i) / 4096.0f, mCountingWords[i] = i;
    uEffectEdit::sRandomWord = mCountingWords.data();
    uEffectEdit::sRandomUnit = mCountingUnits.data();
  }
  const u32* mWords = uEffectEdit::sRandomWord;
  const f32* mUnits = uEffectEdit::sRandomUnit;
  std::array<u32, 4096> mCountingWords{};
  std::array<f32, 4096> mCountingUnits{};
};

TEST_F(Effect2DParticles, EmissionRunsItsStates) {
  struct Case {
    const char* name;
    u8 kind;
    E2dGenerator g;
    std::vector<u32> created;  // per step
    u32 doneAt;                // the step whose end marks emission done
  };
  E2dGenerator bursts;
  bursts.bursts = {3, 0}, bursts.burstLength = {1, 0}, bursts.pause = {2, 0};
  bursts.perFrame = {2, 0}, bursts.startDelay = {1, 0};
  E2dGenerator single;
  single.startDelay = {3, 0};
  E2dGenerator pairs;
  pairs.bursts = {2, 0}, pairs.burstLength = {2, 0}, pairs.pause = {1, 0};
  const Case cases[] = {
      {"3 bursts of 1, pause 2, 2 a frame, delay 1", 1, bursts, {0, 2, 0, 0, 2, 0, 0, 2, 0, 0, 0}, 10},
      {"kind 0 with delay 3", 0, single, {0, 0, 0, 1, 0}, 4},
      {"2 bursts of 2, pause 1", 1, pairs, {1, 1, 0, 1, 1, 0, 0}, 6},
  };
  for (const Case& c : cases) {
    mUnit.clear();
    std::vector<u32> created;
    u32 doneAt = 0;
    load({entry(c.g, steadyParticle(), c.kind)});
    mUnit.setEffect2D(&mEffect);
    for (u32 step = 1; step <= c.created.size(); ++step) {
      const u32 before = gen().mSpawned;
      mUnit.move();
      created.push_back(gen().mSpawned - before);
      if (!doneAt && (gen().mFlags & E2::kGenDone)) doneAt = step;
    }
    EXPECT_EQ(created, c.created) << c.name;
    EXPECT_EQ(doneAt, c.doneAt) << c.name;
  }
}

TEST_F(Effect2DParticles, BurstLengthsGrowOrShrinkWithinTheirRange) {
  for (const auto& [growth, lengths] :
       {std::pair<f32, std::vector<u32>>{2.0f, {3, 5, 6, 6}}, {-2.0f, {6, 4, 3, 3}}, {0.0f, {}}}) {
    E2dGenerator g;
    g.burstLength = {3, 3};
    g.burstGrowth = growth;
    load({entry(g, steadyParticle())});
    mUnit.setEffect2D(&mEffect);
    if (lengths.empty()) {
      // Without growth every length is drawn within the range.
      for (u32 i = 0; i < 8; ++i) {
        const u32 n = gen().nextBurstLength(mUnit);
        EXPECT_GE(n, 3u);
        EXPECT_LE(n, 6u);
      }
      continue;
    }
    std::vector<u32> got;
    for (u32 i = 0; i < 4; ++i) got.push_back(gen().nextBurstLength(mUnit));
    EXPECT_EQ(got, lengths) << growth;
  }
}

TEST_F(Effect2DParticles, AFullPoolCreatesOnlyWhatIsFreeAndTheSeedReplaysAfterRestart) {
  E2dGenerator g;
  g.poolSize = 3, g.perFrame = {2, 0}, g.bursts = {0, 0};
  std::vector<u32> created;
  play(entry(g, steadyParticle()), 3, &created);
  EXPECT_EQ(created, (std::vector<u32>{2, 1, 0}));
  EXPECT_EQ(live(), 3u);

  // Seed 77: the same particles after "Restart".
  E2dGenerator seeded;
  seeded.seed = 77, seeded.perFrame = {3, 0}, seeded.halfWidth = 100, seeded.halfHeight = 50,
  seeded.shape = 1;
  E2dParticle p = steadyParticle();
  p.rotation = {0, 3}, p.size = {1, 2};
  play(entry(seeded, p), 1);
  std::vector<std::array<f32, 4>> first;
  for (auto* q = gen().mpActiveHead; q; q = q->mpNext)
    first.push_back({q->mPos[0][0], q->mPos[0][1], q->mRotation[0], q->mSize});
  mUnit.restart();
  EXPECT_EQ(live(), 0u) << "a restart frees every particle";
  mUnit.move();
  std::vector<std::array<f32, 4>> again;
  for (auto* q = gen().mpActiveHead; q; q = q->mpNext)
    again.push_back({q->mPos[0][0], q->mPos[0][1], q->mRotation[0], q->mSize});
  ASSERT_EQ(first.size(), 3u);
  EXPECT_EQ(again, first);
}

TEST_F(Effect2DParticles, EvenSpreadPlacesSerialsAlongTheShape) {
  E2dGenerator g;
  g.shape = 1, g.divisions = 3, g.halfWidth = 30, g.halfHeight = 0, g.perFrame = {4, 0};
  g.offset[0] = 100;
  play(entry(g, steadyParticle()), 1);
  std::vector<f32> xs;
  for (auto* q = gen().mpActiveHead; q; q = q->mpNext) xs.push_back(q->mPos[0][0]);
  // d = 0, 1/3, 2/3, 1 across (2d - 1) x 30 around x 100.
  ASSERT_EQ(xs.size(), 4u);
  const f32 expected[] = {70, 90, 110, 130};
  for (u32 i = 0; i < 4; ++i) EXPECT_NEAR(xs[i], expected[i], 1e-4f) << i;
}

TEST_F(Effect2DParticles, TheEnvelopeFadesInHoldsAndFadesOut) {
  struct Case {
    E2dEnvelope e;
    std::vector<f32> weights;  // the alpha byte / 255 after each step
  };
  E2dEnvelope a, b;
  a.fadeIn = {2, 0}, a.hold = {1, 0}, a.fadeOut = {3, 0};
  b.fadeIn = {4, 0}, b.hold = {2, 0}, b.fadeOut = {2, 0};
  const Case cases[] = {{a, {0.5f, 1, 1, 0.667f, 0.333f, 0}}, {b, {0.25f, 0.5f, 0.75f, 1, 1, 1, 0.5f, 0}}};
  for (const Case& c : cases) {
    E2dGenerator g;
    g.bursts = {1, 0};
    E2dEntry e = entry(g, steadyParticle());
    e.blocks[2] = effectkit::buildE2dEnvelope(c.e);
    e.kinds[2] = 1;
    load({e});
    mUnit.setEffect2D(&mEffect);
    for (u32 step = 0; step < c.weights.size(); ++step) {
      mUnit.move();
      auto* p = gen().mpActiveHead;
      if (step + 1 == c.weights.size()) {
        EXPECT_EQ(p, nullptr) << "dead in its step " << step + 1;
        break;
      }
      ASSERT_NE(p, nullptr) << step;
      // The step's weight lies on the alpha byte (colour A is white).
      EXPECT_NEAR(f32(p->mColor[p->cur()] >> 24) / 255.0f, c.weights[step], 0.005f) << step;
    }
  }
}

TEST_F(Effect2DParticles, LinearMotionDampsAndTheParticleStepsInItsOwnStep) {
  E2dGenerator g;
  g.offset[0] = 10;
  E2dEntry e = entry(g, steadyParticle());
  E2dMotion m;
  m.speed = {4, 0}, m.last = {0.5f, 0};  // angle 0, damping 0.5
  e.blocks[3] = effectkit::buildE2dMotion(m);
  e.kinds[3] = 2;
  load({e});
  mUnit.setEffect2D(&mEffect);
  std::vector<f32> xs;
  for (u32 i = 0; i < 3; ++i) {
    mUnit.move();
    auto* p = gen().mpActiveHead;
    xs.push_back(p->mPos[p->cur()][0]);
  }
  EXPECT_EQ(xs, (std::vector<f32>{14, 16, 17})) << "+4 in the step it was made, then +2, +1";
}

TEST_F(Effect2DParticles, SizeAndAnimationEndsKillTheParticle) {
  E2dParticle shrinking = steadyParticle();
  shrinking.size = {1, 0}, shrinking.sizeChange = {-0.5f, 0};
  play(entry({}, shrinking), 1);
  EXPECT_EQ(live(), 1u) << "size 0.5 after its first step";
  mUnit.move();
  EXPECT_EQ(live(), 0u) << "size 0 dies";

  // A counter that ends its particle at the animation's end (flag 8, no
  // loop), one frame a step over 4 frames; without flag 8 it holds.
  for (const auto& [flags, lastStep] : {std::pair<u16, u32>{0x9, 4}, {0x1, 0}}) {
    E2dParticle p = steadyParticle();
    p.counterFlags = flags, p.frameSpeed = 1;
    play(entry({}, p), 3);
    EXPECT_EQ(live(), 1u) << flags;
    mUnit.move();
    EXPECT_EQ(live(), lastStep ? 0u : 1u) << flags;
  }
}

TEST_F(Effect2DParticles, ColourModeWithBit4BlendsEachChannelByItsOwnDraw) {
  countingTables();
  // Colour A 0, colour B 0xFF in every byte: byte k reads the weight of its
  // draw; the four are drawn for bytes 3, 0, 1, 2.
  const u32 a = 0x00000000u, b = 0xFFFFFFFFu;
  E2dParticle p = steadyParticle();
  p.colourMode = 0x11, p.colourA = a, p.colourB = b;
  E2dGenerator g;
  g.seed = 1000;
  load({entry(g, p)});
  mUnit.setEffect2D(&mEffect);
  mUnit.mpRandomCounter = &gen().mCursor;
  const u32 colour = mUnit.blendColorChannels(a, b, std::array<f32, 4>{0.25f, 0.5f, 0.75f, 1.0f}.data());
  EXPECT_EQ(colour, 0xFFBF7F3Fu);
  // Weights 2001..2004 / 4096: alpha first, then red... byte 0, 1, 2.
  u32 got = 0;
  {
    gen().mCursor = 2000;
    mUnit.initParticle(gen(), gen().allocParticle());
    got = gen().mpActiveTail->mBaseColor;
  }
  // The draws before the colour: d (divisions 0), start frame, animation,
  // alpha; so the colour's four are the next four.
  const u32 first = 2000 + 4 + 1;
  const auto byteOf = [](u32 draw) { return u32(f32(draw & 4095) / 4096.0f * 255.0f); };
  EXPECT_EQ(got >> 24, byteOf(first));
  EXPECT_EQ(got & 0xFF, byteOf(first + 1));
  EXPECT_EQ((got >> 8) & 0xFF, byteOf(first + 2));
  EXPECT_EQ((got >> 16) & 0xFF, byteOf(first + 3));
}

TEST_F(Effect2DParticles, ACreationDrawsInItsOrder) {
  countingTables();
  // Every pair has range 1, so each value is its draw's number / 4096 (or
  // its word mod 2): the order of the fields is the order of the draws.
  E2dGenerator g;
  g.shape = 1, g.halfWidth = 4096, g.halfHeight = 4096;
  E2dParticle p = steadyParticle();
  p.alpha = {0, 1}, p.size = {0, 1}, p.sizeChange = {0, 1};
  p.scaleX = {0, 1}, p.scaleXChange = {0, 1}, p.scaleY = {0, 1}, p.scaleYChange = {0, 1};
  p.rotation = {0, 1}, p.rotationChange = {0, 1};
  E2dEnvelope life;
  life.fadeIn = {0, 1}, life.hold = {0, 1}, life.fadeOut = {0, 1};
  E2dMotion m;
  m.angle = {0, 1}, m.speed = {0, 1}, m.driftX = {0, 1}, m.driftY = {0, 1}, m.last = {0, 1};
  E2dEntry e = entry(g, p);
  e.blocks[2] = effectkit::buildE2dEnvelope(life);
  e.kinds[2] = 1;
  e.blocks[3] = effectkit::buildE2dMotion(m);
  e.kinds[3] = 2;
  load({e});
  mUnit.setEffect2D(&mEffect);
  mUnit.mpRandomCounter = &gen().mCursor;
  gen().mCursor = 100;
  E2::Particle* q = gen().allocParticle();
  mUnit.initParticle(gen(), q);
  const auto at = [](u32 n) { return f32(n) / 4096.0f; };
  auto* motion = gen().motion<E2::MotionLinear>(q);
  // 101-103 the envelope's three words, 104 d, 105 r (the shape), 106 the
  // angle, 107 speed, 108 damping, 109-110 the acceleration changes, 111
  // start frame, 112 animation, 113 alpha, 114 size, 115 size change, 116
  // scale y, 117 scale x, 118 change y, 119 change x, 120 rotation, 121
  // its change.
  const E2::LifeState* l = gen().life(q);
  EXPECT_EQ(l->mFadeIn, 101u % 2);
  EXPECT_EQ(l->mHold, 102u % 2);
  EXPECT_EQ(l->mFadeOut, 103u % 2);
  EXPECT_NEAR(q->mPos[0][0], (2 * at(104) - 1) * 4096, 1e-2f);
  EXPECT_NEAR(q->mPos[0][1], (2 * at(105) - 1) * 4096, 1e-2f);
  EXPECT_FLOAT_EQ(motion->mSpeed, at(107));
  EXPECT_FLOAT_EQ(motion->mDamping, at(108));
  EXPECT_FLOAT_EQ(motion->mAccelChange[0], at(109));
  EXPECT_FLOAT_EQ(motion->mAccelChange[1], at(110));
  EXPECT_FLOAT_EQ(q->mAlpha, at(113));
  EXPECT_FLOAT_EQ(q->mSize, at(114));
  EXPECT_FLOAT_EQ(q->mSizeChange, at(115));
  EXPECT_FLOAT_EQ(q->mScale[1], at(116));
  EXPECT_FLOAT_EQ(q->mScale[0], at(117));
  EXPECT_FLOAT_EQ(q->mScaleChange[1], at(118));
  EXPECT_FLOAT_EQ(q->mScaleChange[0], at(119));
  EXPECT_FLOAT_EQ(q->mRotation[0], at(120));
  EXPECT_FLOAT_EQ(q->mRotationChange, at(121));
  EXPECT_EQ(gen().mCursor, 121u) << "21 draws";
}

}  // namespace
