// The element step: the emission state machine over bursts, periods,
// intervals and start delays, DecreaseMode's thinning, a full pool, the
// element that stops being stepped, and the strip path's length table.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "effect/resource/rEffectStrip.h"
#include "effect/set/uEffectEdit.h"
#include "effect/system/sEffect.h"
#include "tests/effect/resource/EffectTestFiles.h"
#include "tools/effect/EffectKit.h"
#include "tests/effect/set/ParticlePool.h"

namespace {

using effectset::ElementWork;

template <class T>
void putStepField(std::vector<u8>& r, u32 at, T v) {
  // Copies bytes, so the offset needs no alignment. Name T at the call: a plain int literal would
  // otherwise write four bytes and run over the next field.
  std::memcpy(&r[at], &v, sizeof v);
}

// The numbers of one emission run. bursts of 0 means no limit; interval is the pause after each
// burst, the last one included; delay counts steps before the first spawn.
struct EmissionCase {
  u16 spawn, bursts, period, interval, delay;
  bool decrease, decreaseWait;
};

// The spawn counts of `steps` element steps, and the step (1-based) in
// which the element finished (0: never).
std::vector<u32> runEmission(const EmissionCase& m, u32 steps, u32* finishedAt, u32* frameAtFirstSpawn = nullptr) {
  effecttest::RandomTableScope tables;
  // A zeroed record keeps everything but the four fields below at 0, so the counts depend on the
  // case alone.
  std::vector<u8> param(480, 0);
  putStepField<u16>(param, 128, m.spawn);
  putStepField<u16>(param, 132, m.bursts);
  putStepField<u16>(param, 136, m.period);
  putStepField<u16>(param, 140, m.interval);
  ElementWork e;
  e.mpParam = param.data();
  // The delay belongs to the element and not to the record, because a build works it out
  // beforehand.
  e.mStartDelay = m.delay;
  uEffectEdit unit;
  if (m.decrease) unit.mControl |= uEffectEdit::kDecreaseMode;
  if (m.decreaseWait) unit.mModeBits |= uEffectEdit::kDecreaseWaitMode;
  // stepEmission is called directly here, without moveElement around it, so the test itself points
  // the unit at the element's random counter.
  unit.mpRandomCounter = &e.mRandomCounter;
  std::vector<u32> out;
  *finishedAt = 0;
  for (u32 s = 1; s <= steps; ++s) {
    const u32 n = unit.stepEmission(&e);
    // Keeps the first spawning step only. It uses 0 as "not yet seen", so the caller must pass in
    // a frame of 0.
    if (n && frameAtFirstSpawn && !*frameAtFirstSpawn) *frameAtFirstSpawn = e.mElementFrame;
    out.push_back(n);
    if (!*finishedAt && (e.mState & ElementWork::kStateFinished)) *finishedAt = s;
  }
  return out;
}

TEST(ElementStep, EmissionRunsBurstsPeriodsIntervalsAndDelays) {
  struct Case {
    const char* name;
    EmissionCase m;
    std::vector<u32> counts;
    // The last interval counts before the element finishes. Two bursts of 3 with pauses of 2 end
    // at 2 * (3 + 2) = 10, a burst of 1 with a pause of 5 at 6, and a delay of 2 before a burst of
    // 2 without a pause at 4.
    u32 finishedAt;
  } cases[] = {
      {"two bursts of 3 with intervals of 2", {1, 2, 3, 2, 0, false, false}, {1, 1, 1, 0, 0, 1, 1, 1, 0, 0, 0, 0}, 10},
      {"a start delay of 2, one burst of 2", {3, 1, 2, 0, 2, false, false}, {0, 0, 3, 3, 0, 0}, 4},
      {"bursts (0, 0) never run out", {1, 0, 1, 1, 0, false, false}, {1, 0, 1, 0, 1, 0, 1, 0}, 0},
      {"one burst of one period", {2, 1, 1, 5, 0, false, false}, {2, 0, 0, 0, 0, 0, 0}, 6},
      {"DecreaseMode splits 7 into 3 and 4", {7, 0, 100, 0, 0, true, false}, {3, 4, 3, 4}, 0},
      {"DecreaseMode splits 5 into 2 and 3", {5, 0, 100, 0, 0, true, false}, {2, 3, 2, 3}, 0},
      {"DecreaseWaitMode after a count of 1", {1, 0, 100, 0, 0, true, true}, {1, 0, 1, 0}, 0},
  };
  for (const Case& c : cases) {
    u32 finished;
    EXPECT_EQ(runEmission(c.m, u32(c.counts.size()), &finished), c.counts) << c.name;
    EXPECT_EQ(finished, c.finishedAt) << c.name;
  }
  u32 finished, frame = 0;
  // With a delay of 3 the first spawn falls in step 4, yet the element frame is 1 there.
  runEmission({3, 1, 2, 0, 3, false, false}, 6, &finished, &frame);
  EXPECT_EQ(frame, 1u) << "the element frame does not advance during the delay";
}

TEST(ElementStep, AFullPoolCountsTheBurstAndAFinishedElementStops) {
  effecttest::RandomTableScope tables;
  effecttest::ParticlePool pool{0, 96};  // no record free
  std::vector<u8> param(480, 0);
  putStepField<u16>(param, 128, 2);
  putStepField<u16>(param, 132, 1);
  putStepField<u16>(param, 136, 2);
  ElementWork& e = pool.element;
  e.mpParam = param.data();
  uEffectEdit unit;
  // The step reports true although nothing could be spawned: the burst has a period of 2, so
  // emission has not finished yet.
  EXPECT_TRUE(unit.moveElement(&e));
  EXPECT_EQ(e.mEmitted, 0u);
  EXPECT_EQ(e.mBurstsEmitted, 1u) << "a spent pool skips the spawns, the burst counts";
  EXPECT_EQ(unit.mpRandomCounter, &unit.mRandomCounter) << "the unit's counter is back after the step";
  EXPECT_FALSE(unit.moveElement(&e)) << "finished with no particle";
  EXPECT_EQ(e.mState & (ElementWork::kStateRunning | ElementWork::kStateReset), 0);
  // The counter rises with each emitting step of a period, not once per whole burst, so a single
  // burst with a period of 2 ends at 2.
  EXPECT_EQ(e.mBurstsEmitted, 2u);
}

TEST(ElementStep, HermiteSegmentsMeasureTheirCurve) {
  // Three points on a line: the Hermite segment is the straight line from
  // p0 to p1, sampled evenly.
  const ZeVector3 line[3] = {{0, 0, 0}, {4, 0, 0}, {8, 0, 0}};
  f32 out[4];
  // The last argument is the length already covered, and the samples are running totals. A segment
  // of length 4 in four samples after 1.0 gives 2, 3, 4, 5, and the result equals the last one.
  EXPECT_FLOAT_EQ(uEffectEdit::measureHermiteSegment(line, 4, out, 1.0f), 5.0f);
  EXPECT_FLOAT_EQ(out[0], 2.0f);
  EXPECT_FLOAT_EQ(out[3], 5.0f);
  // A bend: longer than the chord, shorter than the two tangents' sum.
  const ZeVector3 bend[3] = {{0, 0, 0}, {4, 0, 0}, {4, 4, 0}};
  f32 samples[16];
  const f32 length = uEffectEdit::measureHermiteSegment(bend, 16, samples, 0.0f);
  EXPECT_GT(length, 4.0f);
  EXPECT_LT(length, 8.0f);
  EXPECT_EQ(samples[15], length);
}

TEST(ElementStep, StripPathLengthsOfOpenAndClosedPolylines) {
  effectkit::Strip s;
  s.parts.resize(1);
  // The points become (0, 0), (3, 0) and (3, 4). The sides are 3 and 4 and the closing one is 5,
  // so the running lengths are 3, 7 and, when closed, 12.
  s.parts[0].points.resize(3);
  s.parts[0].points[1].pos[0] = 3;
  s.parts[0].points[2].pos[0] = 3;
  s.parts[0].points[2].pos[1] = 4;
  rEffectStrip strip;
  ASSERT_TRUE(effecttest::loadBytes(strip, effectkit::buildStrip(s)));
  rEffectSetData::ResourceLinks links;
  links.mpRelationStrip = &strip;
  struct Case {
    bool closed;
    u32 scratch;  // bytes of a slice; 0: no effect system
    std::vector<f32> table;
  } cases[] = {
      {false, 4096, {3, 7}},
      {true, 4096, {3, 7, 12}},
      // No slice, or one too small for the three points: the table is zeroed.
      {false, 0, {0, 0}},
      {true, 32, {0, 0, 0}},
  };
  for (const Case& c : cases) {
    // A null pointer stands for the case without an effect system. The system is created anew in
    // each round and destroyed at its end, so no case sees the slice size of another.
    std::unique_ptr<sEffect> effects(c.scratch ? new sEffect : nullptr);
    if (effects) effects->setViewBufferSize(c.scratch);
    std::vector<u8> relation(160, 0);
    relation[113] = 1;  // linear
    if (c.closed) relation[114] = 0x8;
    ElementWork e;
    e.mRelationKind = effectset::kStripPath;
    e.mpLinks = &links;
    e.mpRelationParam = relation.data();
    // Filled with 99 so that an entry left untouched cannot pass for a zeroed one.
    std::vector<f32> table(3, 99.0f);
    e.mpRelationBuffer = reinterpret_cast<u8*>(table.data());
    uEffectEdit unit;
    unit.prepareRelation(&e, false);
    EXPECT_EQ(e.mRelationPrepared, 1);
    // An open line of three points has only two segments. The third entry is cut off before
    // comparing, so nothing is claimed about it.
    table.resize(c.table.size());
    EXPECT_EQ(table, c.table) << c.closed << c.scratch;
  }
  strip.unload();
}

}  // namespace
