// The partner think's follow ranges for 64 think states beside a hand loop
// over a std::vector doing the same squared distance and height tests with
// the same hysteresis (same flags checked first), and 2 partners x 600
// frames of the ranges, move mode, steering output and end of think with
// their heap allocations per frame.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <memory>
#include <vector>

#include "bench/common/BenchFrameAllocations.h"
#include "bench/common/BenchRatio.h"
#include "bench/game/BenchPlainPlayer.h"
#include "core/math/ZeRandom.h"
#include "game/ai/partner/cPlIntelNpcThink.h"
#include "game/flow/system/sFps.h"
#include "game/pawn/player/cPadEx.h"

namespace {

constexpr u32 kThinks = 64;
constexpr u32 kFrames = 600;
constexpr f32 kDt = 1.0f / 30.0f;

// A leader walking a circle and its partner trailing it, by frame.
ZeVector3 leaderAt(u32 i, u32 f) {
  // Each frame turns the circle by 0.01 radian, so 600 frames cover 6 radians, just short of a
  // full turn. The index shifts each pair by one radian.
  const f32 a = f32(f) * 0.01f + f32(i);
  // The height is 0, 90 or 180 by index while the owner stays at 0. A height of 180 lies exactly
  // on the limit for entering a range, so the inclusive comparison is exercised too.
  return ZeVector3(std::sin(a) * 1500.0f, f32(i % 3) * 90.0f, std::cos(a) * 1500.0f);
}
ZeVector3 ownerAt(u32 i, u32 f) {
  // The owner trails by 0.08 to 0.16 radian on a circle 100 units smaller. That puts the flat
  // distance at about 153 units for i % 5 == 0 and about 252 for i % 5 == 4, on both sides of the
  // 180, 200 and 220 limits in Reference.
  const f32 a = f32(f) * 0.01f + f32(i) - 0.08f - 0.02f * f32(i % 5);
  return ZeVector3(std::sin(a) * 1400.0f, 0.0f, std::cos(a) * 1400.0f);
}

struct Ours {
  explicit Ours(u32 n) {
    mFps.mDeltaSec = mFps.mDeltaSecOrg = kDt;
    for (u32 i = 0; i < n; ++i) {
      mOwners.push_back(std::make_unique<uBenchPlainPlayer>());
      mLeaders.push_back(std::make_unique<uBenchPlainPlayer>());
      mPads.push_back(std::make_unique<cPadEx>());
      mThinks.push_back(std::make_unique<cPlIntelNpcThink>());
      // The think gets raw pointers to its owner, pad and leader. The unique_ptrs keep those
      // objects at fixed addresses while the vectors grow, and mThinks is declared last so that
      // the thinks are destroyed before what they point to.
      mThinks[i]->init(mOwners[i].get(), nullptr, mPads[i].get());
      mThinks[i]->mpLeader = mLeaders[i].get();
    }
  }
  void place(u32 f) {
    for (u32 i = 0; i < mThinks.size(); ++i) {
      mOwners[i]->mPos = ownerAt(i, f);
      mLeaders[i]->mPos = leaderAt(i, f);
    }
  }
  // Works on the positions left by the last place(), so place() has to come first for a given
  // frame.
  void ranges() {
    for (auto& t : mThinks) t->updateFollowRanges();
  }
  void frame(u32 f) {
    place(f);
    for (u32 i = 0; i < mThinks.size(); ++i) {
      cPlIntelNpcThink& t = *mThinks[i];
      mPads[i]->beginFrame();
      t.updateFollowRanges();
      // The goal is written again each frame from the leader's position of that same frame, before
      // the steering calls that come after it.
      t.mbMoveGoal = 1;
      t.mMoveGoalPos = leaderAt(i, f);
      t.updateSteering();
      t.steer();
      t.endThink();
    }
  }
  sFps mFps;
  std::vector<std::unique_ptr<uBenchPlainPlayer>> mOwners, mLeaders;
  std::vector<std::unique_ptr<cPadEx>> mPads;
  std::vector<std::unique_ptr<cPlIntelNpcThink>> mThinks;
};

// The reference: the same five banded flags kept in a plain vector.
struct Reference {
  struct Row {
    ZeVector3 a, b;
    f32 dist = 0;
    // The flags carry over from one call to the next. That memory is the hysteresis, so a row has
    // to see the same sequence of frames as the think it is compared with.
    bool flag[5] = {};
  };
  explicit Reference(u32 n) : mRows(n) {}
  void place(u32 f) {
    for (u32 i = 0; i < mRows.size(); ++i) {
      mRows[i].a = ownerAt(i, f);
      mRows[i].b = leaderAt(i, f);
    }
  }
  void ranges() {
    // The columns follow the order of the mine array in sameFlags: near leader, far, near, mid,
    // close. A set flag is tested against the wider kStay radius. At distance 200 the first flag
    // stays set if it was set (200 <= 220) but is not entered if it was clear (200 > 180).
    static constexpr f32 kStay[5] = {220, 2000, 300, 600, 180}, kEnter[5] = {180, 1800, 200, 500, 65};
    for (Row& r : mRows) {
      const f32 dx = r.a.x - r.b.x, dz = r.a.z - r.b.z, dy = std::fabs(r.a.y - r.b.y);
      const f32 d2 = dx * dx + dz * dz;
      // The root is taken only for the distance check in sameFlags; the range tests below compare
      // squares.
      r.dist = std::sqrt(d2);
      for (u32 k = 0; k < 5; ++k) {
        const f32 radius = r.flag[k] ? kStay[k] : kEnter[k], height = r.flag[k] ? 200.0f : 180.0f;
        r.flag[k] = d2 <= radius * radius && dy <= height;
      }
    }
  }
  std::vector<Row> mRows;
};

bool sameFlags() {
  Ours ours(kThinks);
  Reference ref(kThinks);
  // A step of 7 samples 86 frames, from 0 to 595. Both sides skip the same frames, so their
  // remembered flags stay comparable.
  for (u32 f = 0; f < kFrames; f += 7) {
    ours.place(f);
    ref.place(f);
    ours.ranges();
    ref.ranges();
    for (u32 i = 0; i < kThinks; ++i) {
      const cPlIntelNpcThink& t = *ours.mThinks[i];
      const bool mine[5] = {t.mbNearLeader, t.mbLeaderFar, t.mbLeaderNear, t.mbLeaderMid, t.mbLeaderClose};
      for (u32 k = 0; k < 5; ++k)
        if (mine[k] != ref.mRows[i].flag[k]) return false;
      // Flags must match exactly, but the distance may differ by rounding, hence the small
      // tolerance.
      if (std::fabs(t.mLeaderDist - ref.mRows[i].dist) > 1e-2f) return false;
    }
  }
  return true;
}

void BM_PartnerRanges(benchmark::State& state) {
  Ours ours(kThinks);
  u32 f = 0;
  for (auto _ : state) {
    // Placing is timed here and in BM_VectorRanges alike, since both sides need fresh positions
    // for each pass.
    ours.place(f++ % kFrames);
    ours.ranges();
    benchmark::DoNotOptimize(ours.mThinks[0]->mbNearLeader);
  }
}
BENCHMARK(BM_PartnerRanges)->Repetitions(3);

void BM_VectorRanges(benchmark::State& state) {
  Reference ref(kThinks);
  u32 f = 0;
  for (auto _ : state) {
    ref.place(f++ % kFrames);
    ref.ranges();
    benchmark::DoNotOptimize(ref.mRows[0].flag[0]);
  }
}
BENCHMARK(BM_VectorRanges)->Repetitions(3);

void BM_PartnerFrames(benchmark::State& state) {
  Ours ours(2);
  u32 f = 0;
  runFramesCountingAllocations(state, [&] { ours.frame(f++ % kFrames); }, "allocs_per_frame");
  // The rate is inverted, which gives time per unit of work. Iterations are doubled because one
  // frame handles two partners.
  state.counters["ns_per_partner_frame"] =
      benchmark::Counter(double(state.iterations()) * 2.0, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
// The fixed iteration count makes each repetition walk the 600 frames exactly once, starting from
// a newly built Ours.
BENCHMARK(BM_PartnerFrames)->Iterations(kFrames)->Repetitions(3);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  // Timings mean nothing if the two sides compute different ranges, so a mismatch ends the run
  // before any benchmark starts.
  if (!sameFlags()) {
    std::fprintf(stderr, "the think's ranges and the vector loop disagree\n");
    return 2;
  }
  // The names must equal the registered ones with the suffixes the library adds for Repetitions
  // and Iterations. Changing kFrames or a repetition count above means changing these strings too.
  return runBenchmarksWithRatios(
      {{"BM_PartnerRanges/repeats:3", "BM_VectorRanges/repeats:3", 0.8,
        "follow ranges of 64 think states vs the same squared tests over a std::vector"}},
      {{"BM_PartnerFrames/iterations:600/repeats:3", "allocs_per_frame", 0,
        "heap allocations per frame, 2 partners x 600 frames"}});
}
