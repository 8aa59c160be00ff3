// The move types' births: the colour range and the fade's start on the
// colour, the random flips, the draw state, the texture animation's start
// by a curve or the pairs, the billboard's speeds and curve flags, the
// post-birth hook, an animation the pattern table lacks, and a move type
// without a birth.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "effect/particle/rEffectList.h"
#include "effect/particle/uEffectVFR.h"
#include "effect/resource/rEffectAnim.h"
#include "tests/effect/particle/BirthRig.h"
#include "tests/effect/resource/EffectTestFiles.h"
#include "tools/effect/EffectKit.h"

namespace effectbirthtest {

using effecttest::BirthRig;
using effecttest::getAt;
using effecttest::putAt;
using effecttest::unitAfter;
using effecttest::wordAfter;

using Sprite = uEffectVFR::SpriteParticle;
using GpuSprite = uEffectVFR::GpuSpriteParticle;
using Custom = uEffectVFR::CustomParticle;
// Record fields.
constexpr u32 kDrawWord = 16, kOptions = 64, kFrameCurve = 68, kColourRange = 72, kCounterFlags = 80,
              kAnimPair = 82, kStartFrame = 84, kFrameSpeed = 88, kFrameMax = 92, kValueBSpeedPair = 392,
              kAngleCurve = 400;

// Takes one 8-bit channel from a packed colour: shift 24 is alpha, 16 red, 8 green and 0 blue.
// channel(0x40302010, 16) is 0x30.
u32 channel(u32 c, u32 shift) { return (c >> shift) & 0xFF; }

// Draws depend only on the group's counter, so a test notes the counter before a call and then
// works out the same numbers with unitAfter or wordAfter. The counter's advance also shows how
// many draws were made, and that number is part of what is being tested.
TEST(EffectBirthRules, ColourRangeBlendsTheChannelsTheFlagsName) {
  BirthRig rig;
  const u8 range[8] = {0x10, 0x20, 0x30, 0x40, 0xF0, 0xE0, 0xD0, 0xC0};  // X 0x40302010, Y 0xC0D0E0F0
  const u32 x = 0x40302010u, y = 0xC0D0E0F0u;
  // The draw weighs X, and its complement weighs Y, so t = 0 gives Y. With t = 0.25 red is 0.75 *
  // 208 + 0.25 * 48 = 168. The result is cut to a whole number, not rounded, so the formula has to
  // match the unit's down to the order of its float operations.
  auto blend = [&](u32 shift, f32 t) { return u32(s32((1.0f - t) * f32(channel(y, shift)) + t * f32(channel(x, shift)))); };
  u32 c = rig.mGroup.mRandomCounter;
  EXPECT_EQ(rig.mUnit.pickColorInRange(range, 0), x);
  EXPECT_EQ(rig.mGroup.mRandomCounter, c) << "no channel: no draw";

  // The low four bits turn on the four channels. They share one draw, so the colour stays on the
  // straight line between X and Y.
  const u32 one = rig.mUnit.pickColorInRange(range, 0x0F);
  const f32 t = unitAfter(c);
  EXPECT_EQ(rig.mGroup.mRandomCounter, c + 1);
  EXPECT_EQ(channel(one, 16), blend(16, t));
  EXPECT_EQ(channel(one, 8), blend(8, t));
  EXPECT_EQ(channel(one, 0), blend(0, t));
  EXPECT_EQ(channel(one, 24), blend(24, t));

  c = rig.mGroup.mRandomCounter;
  // The added bit 0x10 gives each channel its own draw, in the order red, green, blue, alpha. That
  // is the first draw plus three more, so the counter moves by 4.
  const u32 each = rig.mUnit.pickColorInRange(range, 0x1F);
  EXPECT_EQ(rig.mGroup.mRandomCounter, c + 4) << "a draw after each of red, green and blue";
  EXPECT_EQ(channel(each, 16), blend(16, unitAfter(c)));
  EXPECT_EQ(channel(each, 8), blend(8, unitAfter(c + 1)));
  EXPECT_EQ(channel(each, 0), blend(0, unitAfter(c + 2)));
  EXPECT_EQ(channel(each, 24), blend(24, unitAfter(c + 3)));
}

// Kinds 1 and 3 scale alpha alone, kinds 2 and 4 scale the three colour channels and leave alpha,
// and kind 0 changes nothing. At 0.25 an alpha of 0xFF gives 63.75, cut to 0x3F, and a channel of
// 0x80 gives 0x20.
TEST(EffectBirthRules, FadeStartScalesAlphaOrColour) {
  uEffectVFR::Group group;
  const struct {
    u8 mKind;
    u32 mOut;
  } cases[] = {{1, 0x3F808080u}, {3, 0x3F808080u}, {2, 0xFF202020u}, {4, 0xFF202020u}, {0, 0xFF808080u}};
  for (const auto& c : cases) {
    group.mFadeType = c.mKind;
    EXPECT_EQ(uEffectVFR::applyBirthIntensity(0xFF808080u, group, 0.25f), c.mOut) << int(c.mKind);
  }
}

TEST(EffectBirthRules, FlipsDrawnOnlyWhenAsked) {
  BirthRig rig;
  rig.useMoveRecord(0);
  // 0x800 asks for a random 0x200 and 0x400 for a random 0x100. Each takes the lowest bit of its
  // own draw, and the request bits stay in the result.
  putAt<u16>(rig.mMoveRecord, kCounterFlags, 0xC00);
  const u32 c = rig.mGroup.mRandomCounter;
  const u32 flags = rig.mUnit.pickFlipFlags(rig.mMoveRecord.data());
  EXPECT_EQ(rig.mGroup.mRandomCounter, c + 2);
  EXPECT_EQ(flags, 0xC00u | ((wordAfter(c) & 1) ? 0x200u : 0u) | ((wordAfter(c + 1) & 1) ? 0x100u : 0u));
  // 0x100 and 0x200 are set in the record itself here and neither request bit is present, so the
  // flags pass through and the counter stands still.
  putAt<u16>(rig.mMoveRecord, kCounterFlags, 0x1300);
  EXPECT_EQ(rig.mUnit.pickFlipFlags(rig.mMoveRecord.data()), 0x1300u);
  EXPECT_EQ(rig.mGroup.mRandomCounter, c + 2);
}

TEST(EffectBirthRules, DrawStateFromTheRecordWordAndTheCounterFlags) {
  const struct {
    u16 mCounter;
    u32 mWord1;
  } cases[] = {{0x100, 0x12000}, {0x200, 0x14000}, {0x1000, 0x18000}, {0, 0x10000}};
  // Each case sets a single counter flag: 0x100 adds 0x2000 to the second word, 0x200 adds 0x4000
  // and 0x1000 adds 0x8000. The group's 0x10000 has to survive in all of them.
  for (const auto& c : cases) {
    BirthRig rig;
    rig.useMoveRecord(0);
    rig.mGroup.mDrawFlags = 0x10000;
    putAt<u32>(rig.mMoveRecord, kDrawWord, 0x07A50000u);
    putAt<u16>(rig.mMoveRecord, kCounterFlags, c.mCounter);
    auto* p = rig.take();
    rig.mUnit.initMoveBillboard(rig.mGroup, rig.bytes(p), 1.0f);
    // The upper half of the record word is 0x07A5. The expected value is 0xA5 moved up to bits 8
    // to 15, plus 7 << 5 = 0xE0.
    EXPECT_EQ(rig.as<Sprite>(p).mDrawState[0], 0xA5E0u);
    EXPECT_EQ(rig.as<Sprite>(p).mDrawState[1], c.mWord1) << std::hex << c.mCounter;
  }
}

TEST(EffectBirthRules, FrameCurveDrivesTheFrameOrTheSpeed) {
  const struct {
    bool mOnce, mDrivesSpeed;
    u16 mCounterFlags;
    u16 mParticleFlags;
    f32 mFrame, mSpeed;
  } cases[] = {
      {true, false, 0, 0, 3.0f, 0.5f},  // the curve's 9 clamped to the largest start frame
      {false, false, 0x8001, 0x20, 3.0f, 0.5f},
      {false, true, 0x1, 0x20, 2.0f, 9.0f},
      {true, true, 0, 0, 2.0f, 9.0f},
  };
  // The curve gives 9 in all four cases. Driving the frame, it is held to the largest start frame
  // of 3 and the speed keeps the record's 0.5. Driving the speed, it is not clamped, and the frame
  // is the record's start frame of 2.
  for (const auto& c : cases) {
    BirthRig rig;
    rig.useMoveRecord(0);
    std::vector<u8> curve = effectkit::buildFloatCurve({{0, 9.0f, 0.0f}}, 0, false);
    // The top bit of the curve's fourth byte makes it a curve for the birth alone. Neither the
    // particle's 0x20 nor the counter's curve bits are set then, while without it both mark the
    // curve for later use.
    if (c.mOnce) curve[3] |= 0x80;
    std::memcpy(rig.mMoveRecord.data() + 512, curve.data(), curve.size());
    // The curve lies inside the move record and is found by its byte offset from the record's
    // start, so the record must reach past 512 plus the curve's size.
    putAt<u16>(rig.mMoveRecord, kFrameCurve, 512);
    putAt<u32>(rig.mMoveRecord, kOptions, c.mDrivesSpeed ? 0x100u : 0u);
    putAt<u16>(rig.mMoveRecord, kStartFrame, 2);
    putAt<f32>(rig.mMoveRecord, kFrameSpeed, 0.5f);
    putAt<f32>(rig.mMoveRecord, kFrameMax, 3.0f);
    auto* p = rig.take();
    rig.mUnit.initMoveBillboard(rig.mGroup, rig.bytes(p), 1.0f);
    const Sprite& sprite = rig.as<Sprite>(p);
    EXPECT_EQ(sprite.mCounter.mFlags, c.mCounterFlags) << c.mOnce << c.mDrivesSpeed;
    EXPECT_EQ(p->mFlags & 0x20, c.mParticleFlags);
    EXPECT_EQ(sprite.mCounter.mFrame, c.mFrame);
    EXPECT_EQ(sprite.mCounter.mSpeed, c.mSpeed);
    EXPECT_EQ(sprite.mFrame[1], c.mFrame) << "both frame keys";
  }
}

TEST(EffectBirthRules, BillboardSpeedAndCurveFlags) {
  BirthRig rig;
  rig.useMoveRecord(0);
  putAt<f32>(rig.mMoveRecord, kValueBSpeedPair, 0.25f);
  const std::vector<u8> curve = effectkit::buildFloatCurve({{0, 1.5f, 0.0f}}, 0, false);
  std::memcpy(rig.mMoveRecord.data() + 512, curve.data(), curve.size());
  // This offset is a full s32, unlike the 16-bit offset of the frame curve.
  putAt<s32>(rig.mMoveRecord, kAngleCurve, 512);
  auto* p = rig.take();
  rig.mUnit.initMoveBillboard(rig.mGroup, rig.bytes(p), 1.0f);
  const Sprite& sprite = rig.as<Sprite>(p);
  // Two separate flags are covered by the mask, and both must be set: the record has a speed for B
  // as well as a curve for the angle.
  EXPECT_EQ(p->mFlags & 0x3000, 0x3000);
  EXPECT_EQ(sprite.mFourthVelocity, 0.25f);
  EXPECT_EQ(sprite.mKey[1].mAngle, 1.5f) << "the angle from the curve";
  // Where an angle curve is present, this field must not be read as a speed. The value comes from
  // a draw, so only its range is checked.
  const f32 key = sprite.mAngularVelocity;
  EXPECT_GT(key, 0.0f) << "the curve's key kept in the angular speed's place";
  EXPECT_LT(key, 1.0f);
}

// A unit whose particle hook (slot 47) moves the particle and recolours it.
class uHookEffect : public uEffectVFR {
public:
  // Changes only the first colour and the position it is given. If the second key shows the same
  // values afterwards, the birth must have copied key 0 after this call.
  void onParticleUpdated(Group& group, u32* colours, u32 count, void* key, ZeVector3* position) override {
    ++mCalls;
    mCount = count;
    *colours = 0x11223344u;
    position->x = 9.0f;
  }
  u32 mCalls = 0, mCount = 0;
};

TEST(EffectBirthRules, PostBirthHookRunsWithLayerBitsThenKeyZeroIsCopied) {
  for (const u32 layer : {0u, 0x300u}) {
    BirthRig rig;
    uHookEffect unit;
    // The hook needs a unit of its own class in place of the rig's, so its draw counter has to be
    // pointed at the rig's group before the birth makes any draw.
    unit.mpDrawCounter = &rig.mGroup.mRandomCounter;
    rig.useMoveRecord(0);
    // The hook is called only when the group has bits of 0x300 set. The first round leaves them as
    // the rig made them and expects no call.
    rig.mGroup.mFlags |= layer;
    putAt<u32>(rig.mMoveRecord, kColourRange, 0xFF000000u);
    auto* p = rig.take();
    unit.initMoveBillboard(rig.mGroup, rig.bytes(p), 1.0f);
    const Sprite& sprite = rig.as<Sprite>(p);
    EXPECT_EQ(unit.mCalls, layer ? 1u : 0u);
    const u32 colour = layer ? 0x11223344u : 0xFF000000u;
    EXPECT_EQ(sprite.mColour[0], colour);
    EXPECT_EQ(sprite.mColour[1], colour) << "key 1 takes key 0";
    EXPECT_EQ(rig.key(p, 1).x, layer ? 9.0f : 0.0f);
    EXPECT_EQ(sprite.mBaseColour, 0xFF000000u) << "the colour before the hook";
  }
}

// An animation table of one record of 5 frames.
std::vector<u8> animFile() {
  std::vector<u8> block(rEffectAnim::kRecordSize, 0);
  // Byte 4 of a record is its frame count. A count of 5 makes 4 the last frame index, which the
  // birth test below checks in mLast.
  block[4] = 5;
  std::vector<u8> f;
  // The header is four words, with the size of the records in the third, and the records follow
  // directly.
  for (u32 v : {rEffectAnim::kMagic, rEffectAnim::kVersion, u32(block.size()), 0u}) effecttest::putU32(f, v);
  f.insert(f.end(), block.begin(), block.end());
  return f;
}

TEST(EffectBirthRules, AnimationOutsideThePatternTableReadsAnimationZero) {
  rEffectAnim anim;
  ASSERT_TRUE(effecttest::loadBytes(anim, animFile()));
  EffectList::EntryResources resources;
  // The pointer is borrowed: anim lives on the stack and no reference is taken for it.
  resources.mpAnimOrModel = &anim;
  for (const u8 type : {0, 8}) {
    BirthRig rig;
    rig.useMoveRecord(type);
    rig.mGroup.mpResources = &resources;
    // Asks for animation 3 of a table that holds only animation 0. The birth has to fall back to 0
    // and must not read past the single record.
    rig.mMoveRecord[kAnimPair] = 3;
    auto* p = rig.take();
    // Read after take(), so that only the draws of the birth itself are counted.
    const u32 c = rig.mGroup.mRandomCounter;
    if (type == 0)
      rig.mUnit.initMoveBillboard(rig.mGroup, rig.bytes(p), 1.0f);
    else
      rig.mUnit.initMoveBillboardPlain(rig.mGroup, rig.bytes(p), 1.0f);
    const uEffectVFR::FrameCounter& counter = type == 0 ? rig.as<Sprite>(p).mCounter : rig.as<GpuSprite>(p).mCounter;
    EXPECT_EQ(counter.mSequence, 0) << int(type);
    EXPECT_EQ(counter.mCount, 5);
    EXPECT_EQ(counter.mLast, 4);
    // Type 0: start frame, animation, A, size and speed, angle and speed, B
    // and speed; type 8: the animation's base without a draw.
    EXPECT_EQ(rig.mGroup.mRandomCounter - c, type == 0 ? 9u : 4u);
  }
  // Clears the borrowed pointer before resources goes out of scope, since it holds no reference
  // that could be given back.
  resources.mpAnimOrModel = nullptr;
}

TEST(EffectBirthRules, CustomTypeIsBornAsABillboard) {
  rEffectAnim anim;
  ASSERT_TRUE(effecttest::loadBytes(anim, animFile()));
  EffectList::EntryResources resources;
  // A missing table is a valid state: the birth then skips the draws for start frame and animation
  // and leaves the frame count at 0.
  for (const bool withTable : {false, true}) {
    resources.mpAnimOrModel = withTable ? &anim : nullptr;
    BirthRig rig;
    rig.useMoveRecord(16);
    rig.mGroup.mpResources = &resources;
    rig.mGroup.mParticleScale = 1.5f;
    rig.mGroup.mFadeType = 1;
    // Requests one random flip, which costs one draw and may set 0x200. The check of the flags
    // below masks that bit out for this reason.
    putAt<u16>(rig.mMoveRecord, kCounterFlags, 0x800);
    putAt<u32>(rig.mMoveRecord, kDrawWord, 0x07A50000u);
    putAt<f32>(rig.mMoveRecord, 24, 1.25f);  // value
    putAt<f32>(rig.mMoveRecord, 32, 2.0f);   // size
    putAt<u32>(rig.mMoveRecord, kColourRange, 0xFF102030u);
    auto* p = rig.take();
    const u32 c = rig.mGroup.mRandomCounter;
    // Through the move-type dispatch, at a fade start of 0.5.
    rig.mUnit.initMoveType(rig.mGroup, rig.bytes(p), 0.5f, ZeVector3(0, 0, 0), 0);
    // Flip, value, size and its speed; with a table also the start frame and
    // the animation.
    EXPECT_EQ(rig.mGroup.mRandomCounter - c, withTable ? 6u : 4u);
    const Custom& custom = rig.as<Custom>(p);
    // Fade type 1 scales alpha only: 0xFF * 0.5 = 127.5, cut to 0x7F. The base colour checked
    // below keeps its full alpha.
    EXPECT_EQ(custom.mColour[0], 0x7F102030u) << "alpha at the fade's start";
    EXPECT_EQ(custom.mColour[1], 0x7F102030u);
    EXPECT_EQ(custom.mValueKey[0], 1.25f);
    EXPECT_EQ(custom.mDrawState[0], 0xA5E0u);
    EXPECT_EQ(custom.mCounter.mFlags & ~0x200u, 0x800u);
    EXPECT_EQ(custom.mCounter.mCount, withTable ? 5 : 0) << "the frame count";
    EXPECT_EQ(custom.mBaseColour, 0xFF102030u);
    // The size is kept both ways: 2.0 as the record gives it, and 2.0 * 1.5 = 3.0 after the
    // group's particle scale.
    EXPECT_EQ(custom.mUnscaledSize, 2.0f);
    EXPECT_EQ(custom.mSize[1], 3.0f) << "the header's scaled size";
  }
  resources.mpAnimOrModel = nullptr;
}

TEST(EffectBirthRules, TypeEightTakesTheCounterFlagsWhole) {
  BirthRig rig;
  rig.useMoveRecord(8);
  putAt<u16>(rig.mMoveRecord, kCounterFlags, 0xC00);
  auto* p = rig.take();
  // This birth copies the flags without going through the flip choice. 0x400 and 0x800 stay as
  // plain bits, and 0x100 and 0x200 are not added.
  rig.mUnit.initMoveBillboardPlain(rig.mGroup, rig.bytes(p), 1.0f);
  EXPECT_EQ(rig.as<GpuSprite>(p).mCounter.mFlags, 0xC00);
}

TEST(EffectBirthRules, MoveTypeWithoutABirthIsEmittedAndLeftAlone) {
  BirthRig rig;
  rig.useMoveRecord(20);
  rig.mGroup.mEmitMode = 2;
  putAt<u16>(rig.mGenerator, uEffectVFR::GeneratorField::kEmitPair, 1);
  putAt<u16>(rig.mGenerator, uEffectVFR::GeneratorField::kEmitPhase, 10);
  rig.mGenerator[uEffectVFR::GeneratorField::kOptions] = uEffectVFR::GeneratorField::kKeepCapacity;
  // A colour that is not 0, so a birth that wrote the particle's body would show up in mColour[0].
  putAt<u32>(rig.mMoveRecord, kColourRange, 0xFF00FF00u);
  EXPECT_TRUE(rig.mUnit.emitGroup(rig.mGroup));
  EXPECT_EQ(rig.mGroup.mEmitCounter[0], 1u);
  // The particle is taken and linked into the live list even though its move type has no birth.
  // Code that walks the list must therefore expect particles whose body was not filled.
  ASSERT_EQ(rig.liveNum(), 1u);
  EXPECT_EQ(rig.as<Sprite>(rig.mGroup.mpLiveHead).mColour[0], 0u) << "no body written";
}

}  // namespace effectbirthtest
