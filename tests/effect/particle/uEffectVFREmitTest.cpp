// The emission step and a particle's birth: the births' step fractions,
// the pool's limit, the draws each birth makes and their order, the ground
// probe, the collision block, the end of a group; and the birth's start
// values: the fade envelope's draws, life-frame volume scaling and phases,
// and a fade curve's start value.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "effect/particle/uEffectVFR.h"
#include "geometry/ZeGeomRecords.h"
#include "geometry/collision/sCollisionQuery.h"
#include "tests/effect/particle/BirthRig.h"
#include "tools/effect/EffectKit.h"

namespace effectemittest {

using Group = uEffectVFR::Group;
using Envelope = uEffectVFR::EnvelopeBlock;

// Byte offset of the fade block inside a particle record. The tests pass it through
// mBlockOffset[2] and read the result back from the same place, so it must leave room for the
// block within their 128-byte records.
constexpr u16 kEnvelopeAt = 64;

// Packs a 16-byte fade record: six u16 values at bytes 0 to 11, the curve word at 12 and the last
// word at 14. The last word defaults to a distinctive value so that its copy in the envelope's
// mWord can be recognised.
std::vector<u8> fadeRecord(const u16 pairs[6], u16 curveWord = 0, u16 last = 0xBEEF) {
  std::vector<u8> r(16, 0);
  std::memcpy(r.data(), pairs, 12);
  std::memcpy(r.data() + 12, &curveWord, 2);
  std::memcpy(r.data() + 14, &last, 2);
  return r;
}

// Every range is 0, so the steps are exact. Volume 2 keeps them, 1 halves them (6 and 12 become 3
// and 6) and 0 quarters them (8 and 20 become 2 and 5). The birth starts in the first stage that
// has steps: a fade-in starts at value 0, while hold and fade-out start at 1 with their own length
// as counter. With all three at 0 it starts in phase 2 with a counter of 1, not 0.
TEST(EffectBirthStart, EnvelopeDrawsScalesAndPicksItsPhase) {
  const struct {
    u16 mPairs[6];
    u32 mVolume;
    u32 mHoldFlag;
    u16 mSteps[3];
    u8 mPhase;
    u16 mCounter;
    f32 mValue;
  } cases[] = {
      {{6, 0, 0, 0, 12, 0}, 1, 0, {3, 0, 6}, 0, 0, 0.0f},
      {{8, 0, 0, 0, 20, 0}, 0, 0, {2, 0, 5}, 0, 0, 0.0f},
      {{0, 0, 4, 0, 0, 0}, 2, 0x40000, {0, 4, 0}, 1, 4, 1.0f},
      {{0, 0, 0, 0, 0, 0}, 2, 0, {0, 0, 0}, 2, 1, 1.0f},
      {{0, 0, 0, 0, 7, 0}, 2, 0, {0, 0, 7}, 2, 7, 1.0f},
  };
  for (const auto& c : cases) {
    uEffectVFR unit;
    unit.setLifeFrameVolume(c.mVolume);
    Group group;
    group.mFlags = c.mHoldFlag;
    const std::vector<u8> fade = fadeRecord(c.mPairs);
    group.mpFadeBlock = fade.data();
    group.mFadeRoom = u32(fade.size());
    group.mBlockOffset[2] = kEnvelopeAt;
    std::vector<u8> record(128, 0);
    // The draws are compared as a difference, so the check holds whatever value a new unit's
    // counter starts from.
    const u32 counter = unit.mDrawCounter;
    EXPECT_EQ(unit.initEnvelope(record.data(), group), c.mValue);
    EXPECT_EQ(unit.mDrawCounter, counter + 3) << "a range of 0 still draws";
    Envelope env;
    std::memcpy(&env, record.data() + kEnvelopeAt, sizeof env);
    EXPECT_EQ(env.mFadeIn, c.mSteps[0]);
    EXPECT_EQ(env.mHold, c.mSteps[1]);
    EXPECT_EQ(env.mFadeOut, c.mSteps[2]);
    EXPECT_EQ(env.mPhase, c.mPhase);
    EXPECT_EQ(env.mCounter, c.mCounter);
    EXPECT_EQ(env.mValue, c.mValue);
    EXPECT_EQ(env.mWord, 0xBEEF);
    // Bit 0 of the hold byte mirrors the group's 0x40000 flag. Only that bit is compared, so the
    // byte's other bits are left open.
    EXPECT_EQ(env.mHoldByte & 1, c.mHoldFlag ? 1 : 0);
  }
}

// Without a fade block the start value is 0 and the sequence is not advanced. With a curve, a base
// of -2 is raised to 0, while 0.75 passes unchanged.
TEST(EffectBirthStart, CurveStartIsNeverNegativeAndMarksARepeatedCurve) {
  uEffectVFR unit;
  Group group;
  group.mBlockOffset[2] = kEnvelopeAt;
  std::vector<u8> record(128, 0);
  // This has to run before the loop below gives the group a fade block.
  EXPECT_EQ(unit.initCurveScale(group, record.data()), 0.0f) << "no curve";
  EXPECT_EQ(unit.mDrawCounter, 0u) << "and no draw";

  const struct {
    f32 mBase;
    bool mOnce;
    f32 mExpect;
    u16 mFlags;
  } cases[] = {{-2.0f, false, 0.0f, 0x400}, {0.75f, false, 0.75f, 0x400}, {0.75f, true, 0.75f, 0}};
  for (const auto& c : cases) {
    std::vector<u8> curve = effectkit::buildFloatCurve({{0, c.mBase, 0}}, 0, false);
    // The top bit of the curve's byte 3 marks it as played once, and the header flag 0x400 then
    // stays clear. The other two cases leave the bit alone and expect the flag.
    if (c.mOnce) curve[3] |= 0x80;
    group.mpFadeBlock = curve.data();
    group.mFadeRoom = u32(curve.size());
    // Cleared for each case, since the last one expects no flags and would otherwise see the 0x400
    // left by the case before it.
    std::fill(record.begin(), record.end(), 0);
    EXPECT_EQ(unit.initCurveScale(group, record.data()), c.mExpect) << c.mBase;
    f32 stored, position;
    std::memcpy(&stored, record.data() + kEnvelopeAt, 4);
    std::memcpy(&position, record.data() + kEnvelopeAt + 4, 4);
    EXPECT_EQ(stored, c.mExpect);
    // The word after the value holds the curve's random position. BirthDrawsInItsOrder reads the
    // same word and finds the birth's first draw there.
    EXPECT_GT(position, 0.0f);
    EXPECT_EQ(reinterpret_cast<uEffectVFR::ParticleHeader*>(record.data())->mFlags, c.mFlags) << c.mOnce;
  }
}

using effecttest::BirthRig;
using effecttest::putAt;
using effecttest::unitAfter;
using effecttest::wordAfter;
using GF = uEffectVFR::GeneratorField;
using BF = uEffectVFR::BirthField;

// Continuous emission of `count` particles a step.
void emitEvery(BirthRig& rig, u16 count) {
  rig.mGroup.mEmitMode = 2;
  putAt<u16>(rig.mGenerator, GF::kEmitPair, count);
  putAt<u16>(rig.mGenerator, GF::kEmitPhase, 100);
  // Assigned rather than ORed, so keeping the capacity is the only option set, whatever the rig
  // had there before.
  rig.mGenerator[GF::kOptions] = GF::kKeepCapacity;
}

TEST(EffectEmission, BirthsSpreadOverTheStepAndStopAtThePoolsEnd) {
  BirthRig rig(8);
  emitEvery(rig, 4);
  // The sub-step spread shows each birth's fraction: x = 10 t.
  rig.mGenerator[uEffectVFR::SpawnField::kSubStep] = 1;
  // Fraction 0 lies at the present emitter position and larger fractions reach back towards this
  // previous one. Four births get t = 0, 0.25, 0.5 and 0.75, hence x = 0, 2.5, 5 and 7.5 from the
  // live list's head on.
  rig.mGroup.mPrevEmitterPos = ZeVector3(10, 0, 0);
  EXPECT_TRUE(rig.mUnit.emitGroup(rig.mGroup));
  std::vector<f32> xs;
  for (auto* p = rig.mGroup.mpLiveHead; p; p = p->mpNext) xs.push_back(rig.key(p, 0).x);
  EXPECT_EQ(xs, (std::vector<f32>{0.0f, 2.5f, 5.0f, 7.5f}));
  // The first counter adds up births and the second adds up emission steps, so they part as soon
  // as a step bears more or fewer than one particle.
  EXPECT_EQ(rig.mGroup.mEmitCounter[0], 4u);
  EXPECT_EQ(rig.mGroup.mEmitCounter[1], 1u);

  // Nine births are asked of a pool of six: the step stops at six without failing, and the births
  // that found no record are not counted.
  BirthRig small(6);
  emitEvery(small, 9);
  small.mUnit.emitGroup(small.mGroup);
  EXPECT_EQ(small.liveNum(), 6u);
  EXPECT_EQ(small.mGroup.mEmitCounter[0], 6u);
  EXPECT_EQ(small.mGroup.mEmitCounter[1], 1u);
  // Read after the pool has run dry, so the next step's advance shows what a step costs when it
  // bears nothing.
  const u32 cursor = small.mGroup.mRandomCounter;
  small.mUnit.emitGroup(small.mGroup);
  EXPECT_EQ(small.mGroup.mEmitCounter[0], 6u) << "an empty pool births nothing";
  EXPECT_EQ(small.mGroup.mEmitCounter[1], 2u) << "but the step counts";
  EXPECT_EQ(small.mGroup.mRandomCounter, cursor + 1) << "only the count's draw: no spin over failed takes";
}

TEST(EffectEmission, EachBirthDrawsTheNextStretchOfItsGroupsSequence) {
  BirthRig rig(4);
  emitEvery(rig, 2);
  putAt<f32>(rig.mMotion, 12, 1.0f);  // the wind weight's range: weight = the draw
  // A copy with its own cursor. It must still read 77 after the first group has emitted, which
  // shows that groups do not share a sequence.
  uEffectVFR::Group other = rig.mGroup;
  other.mRandomCounter = 77;
  rig.mUnit.emitGroup(rig.mGroup);
  const u32 end = rig.mGroup.mRandomCounter;
  auto* first = rig.mGroup.mpLiveHead;
  auto* second = first->mpNext;
  uEffectVFR::MoveDataHead a, b;
  std::memcpy(&a, rig.motion(first), sizeof a);
  std::memcpy(&b, rig.motion(second), sizeof b);
  // Each of these births makes a single draw, its wind weight. The two weights are therefore the
  // last two draws of the step, and the older particle at the list's head holds the earlier one.
  EXPECT_EQ(a.mWeight, unitAfter(end - 2));
  EXPECT_EQ(b.mWeight, unitAfter(end - 1));
  EXPECT_EQ(other.mRandomCounter, 77u);
}

// Cursor deltas of one birth by branch.
TEST(EffectEmission, BirthDrawsByBranch) {
  // Each expected count includes the wind weight's draw. The box makes 3 + 1 = 4. A collision
  // block adds one draw for its bounce count even when that is 0, giving 2, and a non-zero count
  // adds the restitution, giving 3. A new draw in any branch shifts all later random values of the
  // group, so these totals are part of the behaviour to preserve.
  const struct Case {
    const char* mWhat;
    u8 mFade, mShape, mDirectionMode, mMotionKind, mType, mPatternCount;
    u16 mBounces;
    bool mCollision;
    u32 mDraws;
  } cases[] = {
      {"bare: the wind weight", 0, 0, 0, 0, 19, 0, 0, false, 1},
      {"envelope: three pairs", 1, 0, 0, 0, 19, 0, 0, false, 4},
      {"box: three draws", 0, 1, 0, 0, 19, 0, 0, false, 4},
      {"collision without bounces", 0, 0, 0, 0, 19, 0, 0, true, 2},
      {"collision with bounces: the restitution", 0, 0, 0, 0, 19, 0, 2, true, 3},
      {"static with a direction: its weight", 0, 0, 3, 0, 19, 0, 0, false, 2},
      {"ballistic: angles, speeds, third", 0, 0, 0, 1, 19, 0, 0, false, 7},
      {"ballistic with a direction: its blend weight", 0, 0, 3, 1, 19, 0, 0, false, 8},
      {"resource path: speed, second, start, angles, index", 0, 0, 0, 3, 19, 0, 0, false, 8},
      {"curve path: angles, index", 0, 0, 0, 5, 19, 0, 0, false, 5},
      {"axis path", 0, 0, 0, 6, 19, 0, 0, false, 8},
      {"pattern count 3", 0, 0, 0, 0, 19, 3, 0, false, 2},
      {"pattern count 0 draws nothing", 0, 0, 0, 0, 19, 0, 0, false, 1},
      {"billboard", 0, 0, 0, 0, 0, 0, 0, false, 10},
      {"plain billboard", 0, 0, 0, 0, 8, 0, 0, false, 5},
  };
  for (const Case& c : cases) {
    BirthRig rig;
    std::vector<u8> fade(16, 0);
    rig.mGroup.mFadeType = c.mFade;
    if (c.mFade) {
      rig.mGroup.mpFadeBlock = fade.data();
      rig.mGroup.mFadeRoom = 16;
      rig.mGroup.mBlockOffset[2] = BirthRig::kEnvelopeAt;
    }
    rig.mGenerator[uEffectVFR::SpawnField::kShapeType] = c.mShape;
    rig.mGenerator[uEffectVFR::SpawnField::kDirectionMode] = c.mDirectionMode;
    rig.mGroup.mMotionKind = c.mMotionKind;
    if (c.mCollision) {
      // The u16 at byte 6 of the motion block is the offset of its collision fields, and a
      // non-zero offset switches them on. The bounce count lies 36 bytes into them.
      putAt<u16>(rig.mMotion, 6, 256);
      putAt<u16>(rig.mMotion, 256 + 36, c.mBounces);
    }
    if (c.mType != 19 || c.mPatternCount) {
      rig.useMoveRecord(c.mType);
      rig.mMoveRecord[57] = c.mPatternCount;
    }
    const u32 before = rig.mGroup.mRandomCounter;
    rig.mUnit.initParticle(rig.mGroup, rig.take(), 0.0f, nullptr);
    EXPECT_EQ(rig.mGroup.mRandomCounter - before, c.mDraws) << c.mWhat;
  }
}

// From cursor c the draws run: fade curve at c, box at c + 1 to c + 3, bounce count at c + 4,
// restitution at c + 5, wind weight at c + 6, pattern at c + 7.
TEST(EffectEmission, BirthDrawsInItsOrder) {
  BirthRig rig;
  // Fade curve, box, collision, wind weight, pattern.
  std::vector<u8> curve = effectkit::buildFloatCurve({{0, 0.5f, 0.5f}}, 0, false);
  rig.mGroup.mFadeType = 3;
  rig.mGroup.mpFadeBlock = curve.data();
  rig.mGroup.mFadeRoom = u32(curve.size());
  rig.mGroup.mBlockOffset[2] = BirthRig::kEnvelopeAt;
  rig.mGenerator[uEffectVFR::SpawnField::kShapeType] = 1;
  putAt<u16>(rig.mMotion, 6, 256);
  // One bounce is enough to make the restitution draw happen; with 0 bounces the wind weight and
  // pattern would each move one draw earlier.
  putAt<u16>(rig.mMotion, 256 + 36, 1);
  // With a range of 1 the stored restitution equals the raw draw, so it can be compared with the
  // sequence directly. The next line does the same for the wind weight.
  putAt<f32>(rig.mMotion, 256 + 44, 1.0f);
  putAt<f32>(rig.mMotion, 12, 1.0f);
  rig.useMoveRecord(19);
  // Byte 56 is the first pattern and byte 57 the number of patterns, so the result lies between 10
  // and 16.
  rig.mMoveRecord[56] = 10;
  rig.mMoveRecord[57] = 7;
  const u32 c = rig.mGroup.mRandomCounter;
  auto* p = rig.take();
  rig.mUnit.initParticle(rig.mGroup, p, 0.0f, nullptr);
  f32 seed;
  std::memcpy(&seed, rig.bytes(p) + BirthRig::kEnvelopeAt + 4, 4);
  EXPECT_EQ(seed, unitAfter(c));
  uEffectVFR::MoveDataHead head;
  std::memcpy(&head, rig.motion(p), sizeof head);
  EXPECT_EQ(head.mRestitution, unitAfter(c + 5)) << "after three shape draws and the bounce count";
  EXPECT_EQ(head.mWeight, unitAfter(c + 6));
  EXPECT_EQ(p->mPattern, 10 + wordAfter(c + 7) % 7);
}

// A switch value of 0 gives state 1, while NaN and -1 both give state 5. Without bounces the
// restitution is stored as 0, although the block names 0.4.
TEST(EffectEmission, CollisionBlockFromTheMoveBlocksCollisionFields) {
  const struct {
    f32 mSwitch;
    u16 mBounces;
    u8 mState;
    f32 mRestitution;
  } cases[] = {{0.0f, 2, 1, 0.4f}, {std::nanf(""), 2, 5, 0.4f}, {-1.0f, 0, 5, 0.0f}};
  for (const auto& c : cases) {
    BirthRig rig;
    putAt<u16>(rig.mMotion, 6, 256);
    putAt<u16>(rig.mMotion, 256 + 2, 7);
    putAt<f32>(rig.mMotion, 256 + 4, c.mSwitch);
    putAt<f32>(rig.mMotion, 256 + 8, 0.25f);
    putAt<u16>(rig.mMotion, 256 + 36, c.mBounces);
    putAt<f32>(rig.mMotion, 256 + 40, 0.4f);
    auto* p = rig.take();
    // The block starts dirty, as a reused record might, so the checks below do not lean on zeroed
    // memory.
    rig.motion(p)[0] = 0xFC;
    rig.mUnit.initCollisionBlock(rig.mGroup, rig.bytes(p));
    uEffectVFR::MoveDataHead head;
    std::memcpy(&head, rig.motion(p), sizeof head);
    EXPECT_EQ(head.mCollision, c.mState) << c.mSwitch;
    EXPECT_EQ(head.mBounces, c.mBounces);
    EXPECT_EQ(head.mHitDelay, 7);
    EXPECT_EQ(head.mRadius, 0.25f);
    EXPECT_EQ(head.mRestitution, c.mRestitution);
  }
  BirthRig bare;
  auto* p = bare.take();
  // Filled with 0xFF to show that a group without collision fields still writes its defaults:
  // state 2 and zero bounces, delay and radius.
  std::memset(bare.motion(p), 0xFF, 16);
  bare.mUnit.initCollisionBlock(bare.mGroup, bare.bytes(p));
  uEffectVFR::MoveDataHead head;
  std::memcpy(&head, bare.motion(p), sizeof head);
  EXPECT_EQ(head.mCollision, 2);
  EXPECT_EQ(head.mBounces, 0);
  EXPECT_EQ(head.mHitDelay, 0);
  EXPECT_EQ(head.mRadius, 0.0f);
}

// The scripted ground: a hit at (1, 2, 3) facing +z, or none.
struct Ground {
  static inline bool sHit = false;
  static inline u32 sCalls = 0;
  static inline ZeSegment sSegment;
  // Counts the call and keeps the segment before deciding, so a miss can be inspected too. On a
  // miss the hit record is left untouched.
  static bool probe(const ZeSegment& segment, uEffectVFR::HitInfo* hit) {
    ++sCalls;
    sSegment = segment;
    if (!sHit) return false;
    hit->mPoint = ZeVector3(1, 2, 3);
    hit->mAway = ZeVector3(0, 0, 1);
    return true;
  }
  Ground(bool hit) {
    // The script is static because the static probe has no Ground object to read. Each new Ground
    // therefore has to reset the call count, and only one can be in use at a time.
    sHit = hit, sCalls = 0;
    uEffectVFR::sGroundProbe = probe;
  }
  // Removes the probe again, so that tests run later in the same process do not query this ground.
  ~Ground() { uEffectVFR::sGroundProbe = nullptr; }
};

void probeOn(BirthRig& rig, u8 flags) {
  rig.mGenerator[BF::kProbeFlags] = flags;
  putAt<f32>(rig.mGenerator, BF::kProbeHalf, 5.0f);
  putAt<f32>(rig.mGenerator, BF::kGroundOffset, 0.5f);
}

TEST(EffectEmission, GroundProbeWithoutAHitDiscardsTheBirth) {
  Ground ground(false);
  BirthRig rig(2);
  emitEvery(rig, 1);
  probeOn(rig, BF::kProbeOn);
  // The birth takes this record from the free list's head. After the discard the same record must
  // be the tail, which proves that it was returned and not lost.
  auto* firstFree = rig.mGroup.mpFreeHead;
  EXPECT_TRUE(rig.mUnit.emitGroup(rig.mGroup));
  EXPECT_EQ(ground.sCalls, 1u);
  EXPECT_EQ(ground.sSegment.a.y, -5.0f);
  EXPECT_EQ(ground.sSegment.b.y, 5.0f);
  EXPECT_EQ(rig.liveNum(), 0u);
  EXPECT_EQ(rig.mGroup.mpFreeTail, firstFree) << "back at the free list's tail";
  EXPECT_EQ(rig.mGroup.mEmitCounter[0], 0u);
  EXPECT_EQ(rig.mGroup.mEmitCounter[1], 1u);
}

// On the normal, the 0.5 offset moves the hit (1, 2, 3) along +z to (1, 2, 3.5), and the direction
// becomes the normal. Otherwise the offset is taken off y, giving (1, 1.5, 3).
TEST(EffectEmission, GroundProbeHitPlacesThePoint) {
  for (const bool onNormal : {true, false}) {
    Ground ground(true);
    BirthRig rig;
    probeOn(rig, u8(BF::kProbeOn | (onNormal ? BF::kProbeOnNormal : 0)));
    rig.mGroup.mMatrix.m[3] = ZeVector4(10, 0, 0, 1);
    // The zero y scale is deliberate: the local offset divides by the scale, and this axis must
    // give 0 instead of a division by zero. On x, (1 - 10) / 2 = -4.5.
    rig.mGroup.mScale = ZeVector3(2, 0, 1);
    putAt<f32>(rig.mGenerator, BF::kDirectionWeight, 1.0f);  // the static kind keeps the direction whole
    auto* p = rig.take();
    ZeVector3 d;
    const u32 flags = rig.mUnit.initParticle(rig.mGroup, p, 0.0f, &d);
    const ZeVector3 w = rig.key(p, 0);
    uEffectVFR::StripState block;
    std::memcpy(&block, rig.motion(p) + 16, sizeof block);
    if (onNormal) {
      EXPECT_EQ(w, ZeVector3(1, 2, 3.5f));
      EXPECT_EQ(d, ZeVector3(0, 0, 1));
      EXPECT_EQ(flags, 0x80u);
      // Local: (W - origin) / scale, a zero scale giving 0.
      EXPECT_EQ(block.mOffset, ZeVector3(-4.5f, 0, 3.5f));
    } else {
      EXPECT_EQ(w, ZeVector3(1, 1.5f, 3));
      EXPECT_EQ(flags, 0u);
    }
    // A newborn's two position keys are equal, so it shows no movement before its first step.
    EXPECT_EQ(rig.key(p, 1), w);
  }
}

// A NaN box size makes the spawn point NaN. Bit 0 of the result tells the caller to discard the
// birth, and the probe stays uncalled although a hit is scripted.
TEST(EffectEmission, NonFiniteSpawnPointIsDiscardedBeforeAnyQuery) {
  Ground ground(true);
  BirthRig rig;
  probeOn(rig, BF::kProbeOn);
  rig.mGenerator[uEffectVFR::SpawnField::kShapeType] = 1;
  putAt<f32>(rig.mGenerator, uEffectVFR::SpawnField::kShapeSize, std::nanf(""));
  EXPECT_EQ(rig.mUnit.initParticle(rig.mGroup, rig.take(), 0.0f, nullptr) & 1, 1u);
  EXPECT_EQ(ground.sCalls, 0u);
}

TEST(EffectEmission, GroupEndsOnceEndingAndItsPassWalksNoParticle) {
  // A billboard that lives on: size 1, no fade.
  BirthRig rig;
  rig.useMoveRecord(0);
  putAt<f32>(rig.mMoveRecord, 32, 1.0f);
  rig.mUnit.initParticle(rig.mGroup, rig.take(), 0.0f, nullptr);
  rig.mGroup.mState |= uEffectVFR::Group::kEnding;
  // Ending is set while running is cleared, so the first step checks that pausing takes precedence
  // over ending.
  rig.mGroup.mState &= u16(~uEffectVFR::Group::kRunning);
  EXPECT_TRUE(rig.mUnit.emitGroup(rig.mGroup)) << "a paused group never ends by itself";
  EXPECT_EQ(rig.mGroup.mpLiveHead->mAge, 0u) << "nor are its particles stepped";
  rig.mGroup.mState |= uEffectVFR::Group::kRunning | 0x3000;
  EXPECT_TRUE(rig.mUnit.emitGroup(rig.mGroup)) << "a live particle keeps it";
  EXPECT_EQ(rig.mGroup.mpLiveHead->mAge, 1u);
  EXPECT_EQ(rig.mGroup.mState & 0x3000, 0) << "the child signals clear every step";
  // The group's end depends on whether the step's pass walked a particle. The step that removes
  // this one therefore still returns true, and only the next, with an empty list, returns false
  // and clears the low three state bits.
  rig.mGroup.mpLiveHead->mbAlive = 0;
  EXPECT_TRUE(rig.mUnit.emitGroup(rig.mGroup)) << "the pass walked the dying particle";
  EXPECT_EQ(rig.liveNum(), 0u);
  EXPECT_FALSE(rig.mUnit.emitGroup(rig.mGroup));
  EXPECT_EQ(rig.mGroup.mState & 0x7, 0);
}

}  // namespace effectemittest
