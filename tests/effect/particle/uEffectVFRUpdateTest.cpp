// The particle pass by particle type: the pattern counter, the pass's key
// flip, ageing and unlinking, and what types 0 and 11 animate.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "effect/particle/uEffectVFR.h"

namespace effectupdatetest {

using FrameCounter = uEffectVFR::FrameCounter;
using SpriteParticle = uEffectVFR::SpriteParticle;
using PointParticle = uEffectVFR::PointParticle;

// The counter has 4 frames, 0 to 3. Looping wraps by 4: 3 + 1.5 = 4.5 becomes 0.5, and 0.5 - 1 =
// -0.5 becomes 3.5. Without a loop the frame stops at 3.9, whose whole part is still the last
// frame, or at 0 when running backwards. The end flag changes only the result, to false, not where
// the frame stops. setFrame works on a counter that is not running, as its cases leave that flag
// out.
TEST(EffectFrameCounter, AdvancesWrapsHoldsOrEndsByItsFlags) {
  constexpr u16 run = FrameCounter::kRunning, loop = FrameCounter::kLoop, rev = FrameCounter::kReverse,
                end = FrameCounter::kEndAtEnd;
  const struct {
    u16 mFlags;
    f32 mFrame, mSpeed;
    bool mSet;  // setFrame(mSpeed) instead of advance
    f32 mExpected;
    bool mAlive;
  } cases[] = {
      {run | loop, 3.0f, 1.5f, false, 0.5f, true}, {run, 3.0f, 1.5f, false, 3.9f, true},
      {run | end, 3.0f, 1.5f, false, 3.9f, false}, {run | loop | rev, 0.5f, 1.0f, false, 3.5f, true},
      {run | rev, 0.5f, 1.0f, false, 0.0f, true},  {run | rev | end, 0.5f, 1.0f, false, 0.0f, false},
      {loop, 1.0f, 1.5f, false, 1.0f, true},  // not running
      {loop, 0.0f, 5.2f, true, 1.2f, true},        {loop, 0.0f, -0.5f, true, 3.5f, true},
      {0, 0.0f, 5.2f, true, 3.9f, true},           {end, 0.0f, 5.2f, true, 3.9f, false},
      {end, 0.0f, -1.0f, true, 0.0f, false},       {end, 0.0f, 2.0f, true, 2.0f, true},
  };
  for (const auto& c : cases) {
    FrameCounter counter{c.mFlags, 0, 4, 3, c.mFrame, c.mSet ? 1.0f : c.mSpeed};
    const bool alive = c.mSet ? counter.setFrame(c.mSpeed) : counter.advance();
    EXPECT_FLOAT_EQ(counter.mFrame, c.mExpected)
        << std::hex << c.mFlags << " " << c.mFrame << " " << c.mSpeed;
    EXPECT_EQ(alive, c.mAlive) << std::hex << c.mFlags << " " << c.mFrame << " " << c.mSpeed;
  }
}

// A unit that counts its particle hook's calls.
class HookUnit : public uEffectVFR {
public:
  u32 mHookCalls = 0;
  u32 mColour = 0;
  ZeVector3* mpPosition = nullptr;
  void onParticleUpdated(Group& group, u32* colours, u32 colourNum, void* key, ZeVector3* position) override {
    ++mHookCalls;
    // A colour is kept only when exactly one is passed. Any other count leaves 0, so a wrong count
    // shows up as a wrong colour.
    mColour = colourNum == 1 ? *colours : 0;
    mpPosition = position;
  }
};

template <typename T>
void put(std::vector<u8>& block, u32 offset, T value) {
  std::memcpy(block.data() + offset, &value, sizeof value);
}

// A one-key float curve of the value.
std::vector<u8> flatCurve(f32 value) {
  std::vector<u8> c(16, 0);
  put<u32>(c, 0, 1);
  put<f32>(c, 8, value);
  return c;
}

// A group of one particle type without move data (the particles stay where
// they are), its particle block, and a pool of four records with an
// envelope after the type's record.
struct PassFixture {
  static constexpr u32 kParamSize = 512, kCurveAt = 448;
  HookUnit unit;
  uEffectVFR::Group group;
  std::vector<u8> param = std::vector<u8>(kParamSize, 0);
  // Four records of at most 256 bytes fit here, so the type's record plus its extra blocks must
  // not exceed that.
  alignas(16) u8 pool[4 * 256] = {};

  explicit PassFixture(u8 type) {
    const u32 base = uEffectVFR::getParticleBaseSize(type);
    // The record size given to the pool and the one stored in the group must be the same, because
    // records are found by that stride. The extra 16 bytes hold the envelope, whose offset is
    // therefore the size of the type's own record.
    uEffectVFR::initGroup(group, pool, base + 16, 4);
    group.mRecordSize = u16(base + 16);
    group.mParticleType = type;
    group.mpParticleBlock = param.data();
    group.mParticleRoom = kParamSize;
    group.mBlockOffset[2] = u16(base);
  }
  template <typename T>
  T& take() {
    // Nothing checks the cast: T must be the record type that belongs to the fixture's particle
    // type. The pool allows four particles at most.
    return *static_cast<T*>(static_cast<uEffectVFR::ParticleRecord*>(uEffectVFR::takeParticle(group)));
  }
  // A curve for the particle block's offset field (u32 wide unless told).
  void curve(u32 field, const std::vector<u8>& c, bool wide = true) {
    // The curve has to fit the 64 bytes from 448 to the end of the block. There is room for one
    // curve only; a second call overwrites the first.
    std::memcpy(param.data() + kCurveAt, c.data(), c.size());
    if (wide)
      put<u32>(param, field, kCurveAt);
    else
      put<u16>(param, field, u16(kCurveAt));
  }
  void pass() {
    // The pass adds to this count and does not reset it, so it is cleared here to give the number
    // for one pass.
    group.mWalkedNum = 0;
    unit.runParticlePass(group);
  }
};

TEST(EffectParticlePass, FlipsAgesAndUnlinksTheDeadAtOnceCountingThem) {
  PassFixture f(11);
  PointParticle* p[3];
  for (auto*& q : p) {
    q = &f.take<PointParticle>();
    q->mLargest = 10.0f;
  }
  // Only the middle particle gets the growth flag. Its length becomes 1 - 2 = -1, which ends it,
  // and unlinking it tests the joining of both neighbours.
  p[1]->mFlags = 0x1000;
  p[1]->mLength = 1.0f;
  p[1]->mLengthVelocity = -2.0f;
  f.pass();
  EXPECT_EQ(f.group.mWalkedNum, 3u) << "the dead one is counted";
  EXPECT_EQ(p[1]->mbAlive, 0);
  EXPECT_EQ(f.group.mpLiveHead, p[0]);
  EXPECT_EQ(p[0]->mpNext, p[2]);
  EXPECT_EQ(f.group.mpLiveTail, p[2]);
  EXPECT_EQ(f.group.mpFreeTail, p[1]) << "back in the pool in the same pass";
  for (auto* q : {p[0], p[2]}) {
    EXPECT_EQ(q->mKeySelect, 1);
    EXPECT_EQ(q->mAge, 1u);
  }
  f.pass();
  EXPECT_EQ(f.group.mWalkedNum, 2u);
  EXPECT_EQ(p[0]->mKeySelect, 0);
  EXPECT_EQ(p[0]->mAge, 2u);
}

TEST(EffectParticlePass, TheLineLengthGrowsToItsLargestOnce) {
  PassFixture f(11);
  f.group.mParticleScale = 2.0f;
  // The length goes from 2 to 5, then 8 is cut to the largest, 7. Reaching it clears the growth
  // flag, so the third pass leaves it there. The keys hold 10, 14 and 14.
  auto& p = f.take<PointParticle>();
  p.mFlags = 0x1000;
  p.mLength = 2.0f;
  p.mLengthVelocity = 3.0f;
  p.mLargest = 7.0f;
  const f32 lengths[] = {5.0f, 7.0f, 7.0f};
  for (f32 length : lengths) {
    f.pass();
    EXPECT_FLOAT_EQ(p.mLength, length);
    EXPECT_FLOAT_EQ(p.mFrame[p.mKeySelect], length * 2.0f) << "the key holds the scaled length";
  }
  EXPECT_EQ(p.mFlags & 0x1000, 0);
}

TEST(EffectSpriteUpdate, TheSizeGrowsByADampedVelocityAndEndsAtZero) {
  // The velocity is added first and damped afterwards: 3 + 2 = 5, then + 1 = 6, then + 0.5 = 6.5.
  // With a damping of 1 the velocity stays at -1, and the third step reaches exactly 0, which
  // already ends the particle.
  const struct {
    f32 mVelocity, mDamping;
    f32 mSizes[3];
    int mEndsAt;  // step of the end, 0 none
  } cases[] = {
      {2.0f, 0.5f, {5.0f, 6.0f, 6.5f}, 0},
      {-1.0f, 1.0f, {2.0f, 1.0f, 0.0f}, 3},
  };
  for (const auto& c : cases) {
    PassFixture f(0);
    put<f32>(f.param, 60, c.mDamping);
    auto& p = f.take<SpriteParticle>();
    p.mFlags = 0x1;
    // Both keys start with the same size, since each step builds the current key from the previous
    // one.
    p.mKey[0].mSize = p.mKey[1].mSize = 3.0f;
    p.mSizeVelocity = c.mVelocity;
    for (int step = 1; step <= 3; ++step) {
      f.pass();
      if (step == c.mEndsAt) {
        EXPECT_EQ(p.mbAlive, 0) << "a size of 0 ends the particle";
        break;
      }
      EXPECT_EQ(p.mbAlive, 1);
      EXPECT_FLOAT_EQ(p.mKey[p.mKeySelect].mSize, c.mSizes[step - 1]) << "step " << step;
    }
  }
  // The velocity is in unscaled units: at group scale 2 a step adds 2 x 2.
  PassFixture f(0);
  f.group.mParticleScale = 2.0f;
  put<f32>(f.param, 60, 1.0f);
  auto& p = f.take<SpriteParticle>();
  p.mFlags = 0x1;
  // The size in the key is already scaled, so two steps give 6 + 4 + 4 = 14. The damping of 1
  // keeps the velocity the same.
  p.mKey[0].mSize = p.mKey[1].mSize = 6.0f;
  p.mSizeVelocity = 2.0f;
  f.pass();
  f.pass();
  EXPECT_FLOAT_EQ(p.mKey[p.mKeySelect].mSize, 14.0f);
}

TEST(EffectSpriteUpdate, TheFourthValueClampsAndTheValueCurveStaysInRange) {
  PassFixture f(0);
  auto& p = f.take<SpriteParticle>();
  p.mFlags = 0x1000;
  // 15.5 + 1 = 16.5 is cut to 15.9375. Adding -16 to that gives -0.0625, which is not cut to 0 but
  // ends the particle.
  p.mKey[0].mFourth = p.mKey[1].mFourth = 15.5f;
  p.mFourthVelocity = 1.0f;
  f.pass();
  EXPECT_FLOAT_EQ(p.mKey[p.mKeySelect].mFourth, 15.9375f);
  p.mFourthVelocity = -16.0f;
  f.pass();
  EXPECT_EQ(p.mbAlive, 0) << "below 0 ends";

  PassFixture g(0);
  // The curve gives 140, which is cut to 127 both in the key and in the particle's own value.
  g.curve(48, flatCurve(140.0f));
  auto& q = g.take<SpriteParticle>();
  q.mFlags = 0x4;
  g.pass();
  EXPECT_FLOAT_EQ(q.mKey[q.mKeySelect].mValue, 127.0f);
  EXPECT_FLOAT_EQ(q.mValue, 127.0f);
  // The angle runs on by its velocity; a stop request clears it.
  q.mAngularVelocity = 0.25f;
  // The pass above ran before the velocity was set, so the angle has only these two steps: 2 x
  // 0.25 = 0.5.
  g.pass();
  g.pass();
  EXPECT_FLOAT_EQ(q.mKey[q.mKeySelect].mAngle, 0.5f);
}

TEST(EffectSpriteUpdate, APatternCurveFrameIsKeptWithinTheLargestFrame) {
  // The limit is the largest frame at offset 92, here 5, and not the counter's last frame 7. A
  // frame inside the range keeps its fraction.
  const struct { f32 mCurve, mExpected; } cases[] = {{9.0f, 5.0f}, {-2.0f, 0.0f}, {3.5f, 3.5f}};
  for (const auto& c : cases) {
    PassFixture f(0);
    f.curve(68, flatCurve(c.mCurve), false);
    put<f32>(f.param, 92, 5.0f);
    auto& p = f.take<SpriteParticle>();
    p.mFlags = 0x20;
    p.mCounter = FrameCounter{FrameCounter::kRunning, 0, 8, 7, 0.0f, 0.0f};
    f.pass();
    EXPECT_FLOAT_EQ(p.mFrame[p.mKeySelect], c.mExpected) << c.mCurve;
  }
  // Without a curve the block's pattern speed drives the counter.
  PassFixture f(0);
  // The speed comes from the block, as the counter's own is 0. The frame goes 0.75, 1.5 and then
  // 2.25, past the end of a 2-frame counter, so the third pass ends the particle.
  put<f32>(f.param, 88, 0.75f);
  auto& p = f.take<SpriteParticle>();
  p.mCounter = FrameCounter{FrameCounter::kRunning | FrameCounter::kEndAtEnd, 0, 2, 1, 0.0f, 0.0f};
  f.pass();
  EXPECT_FLOAT_EQ(p.mFrame[p.mKeySelect], 0.75f);
  f.pass();
  f.pass();
  EXPECT_EQ(p.mbAlive, 0) << "the counter passed its end";
}

TEST(EffectSpriteUpdate, TheFadeFactorScalesAlphaOrColourByTheFadeType) {
  const struct {
    u8 mFadeType;
    u32 mColour;
  } cases[] = {{1, 0x7F102030u}, {2, 0xFF081018u}, {0, 0xFF102030u}};
  for (const auto& c : cases) {
    PassFixture f(0);
    f.group.mFadeType = c.mFadeType;
    auto& p = f.take<SpriteParticle>();
    p.mBaseColour = 0xFF102030u;
    uEffectVFR::EnvelopeBlock env{2, 4, 2, 0, 0, 0, 0, 0.0f};  // first step: factor 0.5
    std::memcpy(reinterpret_cast<u8*>(&p) + f.group.mBlockOffset[2], &env, sizeof env);
    f.pass();
    EXPECT_EQ(p.mColour[p.mKeySelect], c.mColour) << int(c.mFadeType);
    EXPECT_EQ(p.mBaseColour, 0xFF102030u) << "a copy is faded";
  }
}

TEST(EffectSpriteUpdate, TheParticleHookRunsOnlyForGroupsWithHookBits) {
  // Either of the two bits is enough on its own to call the hook.
  for (u32 bits : {0x000u, 0x100u, 0x800u}) {
    PassFixture f(0);
    f.group.mFlags = bits;
    auto& p = f.take<SpriteParticle>();
    p.mBaseColour = 0x80112233u;
    f.pass();
    EXPECT_EQ(f.unit.mHookCalls, bits ? 1u : 0u) << std::hex << bits;
    if (bits) {
      EXPECT_EQ(f.unit.mColour, 0x80112233u);
      EXPECT_EQ(f.unit.mpPosition, &p.current());
    }
  }
}

TEST(EffectSpriteUpdate, TheViewAxisOfTheCurrentKeyTurnsWithTheEmitter) {
  PassFixture f(0);
  f.group.mRecordSize = u16(f.group.mRecordSize + 48);
  // The records have become 48 bytes longer, so the pool must be laid out again before a particle
  // is taken; with the old stride neighbouring records would overlap.
  uEffectVFR::initGroup(f.group, f.pool, f.group.mRecordSize, 4);
  f.group.mParticleType = 0;
  f.group.mBlockOffset[1] = u16(f.group.mBlockOffset[2] + 16);
  // A quarter turn about z: x goes to y.
  f.group.mMatrix.m[0] = ZeVector4{0, 1, 0, 0};
  f.group.mMatrix.m[1] = ZeVector4{-1, 0, 0, 0};
  auto& p = f.take<SpriteParticle>();
  auto& axis =
      *reinterpret_cast<uEffectVFR::DirectionBlock*>(reinterpret_cast<u8*>(&p) + f.group.mBlockOffset[1]);
  axis.mLocal = ZeVector3(1, 0, 0);
  axis.mWorld0 = axis.mWorld1 = ZeVector3(1, 0, 0);
  f.pass();
  EXPECT_EQ(axis.mWorld1, ZeVector3(0, 1, 0)) << "the current key's world axis";
  EXPECT_EQ(axis.mWorld0, ZeVector3(1, 0, 0)) << "the previous key's stays";
}

TEST(EffectCustomUpdate, GrowsItsUnscaledSizeAndSkipsThePatternWithoutAnAnimation) {
  PassFixture f(16);
  f.group.mParticleScale = 3.0f;
  put<f32>(f.param, 60, 1.0f);
  put<f32>(f.param, 88, 1.0f);
  auto& p = f.take<uEffectVFR::CustomParticle>();
  p.mFlags = 0x1;
  // The unscaled size grows 2, 3, 4, and only the copy in the header is multiplied by the group
  // scale 3, giving 9 and 12. Scaling the stored size itself would multiply it again at each pass.
  p.mUnscaledSize = 2.0f;
  p.mSizeVelocity = 1.0f;
  p.mValueKey[0] = p.mValueKey[1] = 40.0f;
  // The counter is running and both it and the block have a speed of 1, so only the lack of an
  // animation can keep the frame at 0.
  p.mCounter = FrameCounter{FrameCounter::kRunning, 0, 4, 3, 0.0f, 1.0f};
  const f32 sizes[] = {9.0f, 12.0f};
  for (f32 size : sizes) {
    f.pass();
    EXPECT_FLOAT_EQ(p.mSize[p.mKeySelect], size) << "size x group scale in the header";
  }
  EXPECT_FLOAT_EQ(p.mUnscaledSize, 4.0f);
  EXPECT_FLOAT_EQ(p.mValueKey[p.mKeySelect], 40.0f) << "the value carries on from key to key";
  EXPECT_FLOAT_EQ(p.mCounter.mFrame, 0.0f) << "no animation, no pattern step";
}

}  // namespace effectupdatetest
