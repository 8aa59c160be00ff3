// The player's placement work per frame, side by side with plain code:
// - the 4 x 4 inverse that parenting to a joint takes (ZeGeomMath::inverse)
//   beside Eigen's Matrix4f::inverse() on the same seeded joint matrices
//   (rotation, scale and translation), both answers agreeing to 1e-5 first;
// - four players' movement sampler, their five smoothing slots and the view
//   fade of 64 materials each frame, beside hand-written loops over plain
//   records doing the same writes (the same material setters), the values of
//   both sides agreeing after a few hundred frames first; no heap allocation
//   per frame.
#include <benchmark/benchmark.h>

#include <Eigen/Dense>
#include <cmath>
#include <cstdio>
#include <memory>
#include <random>
#include <vector>

#include "bench/common/BenchFrameAllocations.h"
#include "bench/common/BenchHeapCount.h"
#include "bench/common/BenchRatio.h"
#include "core/app/sMain.h"
#include "game/flow/system/cNoxMainState.h"
#include "game/pawn/player/uPlayer.h"
#include "game/pawn/sub/cSub.h"
#include "geometry/ZeGeomMath.h"
#include "render/material/cMaterial.h"

namespace {

constexpr u32 kMatrices = 256;
constexpr u32 kPlayers = 4;
// The fade names materials up to index 14, so this must stay above 14. It must also stay at or
// below 196, so that the base value 60 + i still fits a byte.
constexpr u32 kMaterials = 64;
constexpr u32 kSeed = 0x51D0u;

// sMain is listed first, so it is already constructed when cNoxMainState receives this.
struct Main : sMain, cNoxMainState {
  Main() : cNoxMainState(this) {}
};

// ---- The inverse

struct Matrices {
  Matrices() {
    std::mt19937 rng(kSeed);
    std::uniform_real_distribution<f32> angle(-3.0f, 3.0f), scale(0.5f, 2.0f), move(-500.0f, 500.0f);
    for (u32 i = 0; i < kMatrices; ++i) {
      // Each draw has its own declarator, which fixes the order of the calls to rng. Drawn inside
      // an argument list, the order would be unspecified and the matrices could differ between
      // compilers.
      const f32 ax = angle(rng), ay = angle(rng), az = angle(rng);
      const f32 s = scale(rng);
      const f32 tx = move(rng), ty = move(rng), tz = move(rng);
      ZeMatrix m;
      ZeMatrix::makeEulerRotation(m, ZeVector3(ax, ay, az), ZeVector3(tx, ty, tz));
      // Row 3 holds the translation and is left out, so the joint is scaled without being moved.
      for (int r = 0; r < 3; ++r) {
        m[r].x *= s;
        m[r].y *= s;
        m[r].z *= s;
      }
      ours.push_back(m);
      Eigen::Matrix4f e;
      // Copied entry by entry through e(r, c), so Eigen's column-major storage does not transpose
      // the matrix. Reading x as the start of an array relies on the four floats of a row lying
      // next to each other.
      for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) e(r, c) = (&m[r].x)[c];
      eigen.push_back(e);
    }
  }
  std::vector<ZeMatrix> ours;
  // Eigen's fixed-size matrices may need stricter alignment than the default allocator gives
  // before C++17.
  std::vector<Eigen::Matrix4f, Eigen::aligned_allocator<Eigen::Matrix4f>> eigen;
};

// Built on the first call, which is the check in main, so neither timed loop pays for filling the
// matrices.
Matrices& matrices() {
  static Matrices m;
  return m;
}

bool inversesAgree() {
  Matrices& m = matrices();
  for (u32 i = 0; i < kMatrices; ++i) {
    const ZeMatrix a = ZeGeomMath::inverse(m.ours[i]);
    const Eigen::Matrix4f b = m.eigen[i].inverse();
    // Relative to the largest entry of the row: the translation row's small
    // entries are differences of large products, exact in neither side.
    for (int r = 0; r < 4; ++r) {
      // Starting at 1 keeps the tolerance from shrinking below 1e-5 for rows of small entries. A
      // row whose largest entry is 400 is allowed a difference of 4e-3.
      f32 scale = 1.0f;
      for (int c = 0; c < 4; ++c) scale = std::fmax(scale, std::fabs(b(r, c)));
      for (int c = 0; c < 4; ++c) {
        const f32 x = (&a[r].x)[c], y = b(r, c);
        // Written as a negated <= so that a NaN on either side counts as a mismatch.
        if (!(std::fabs(x - y) <= 1e-5f * scale)) {
          std::fprintf(stderr, "matrix %u (%d, %d): ours %g, Eigen %g\n", i, r, c, double(x), double(y));
          return false;
        }
      }
    }
  }
  return true;
}

void BM_ParentInverse(benchmark::State& state) {
  Matrices& m = matrices();
  for (auto _ : state) {
    for (const ZeMatrix& j : m.ours) {
      ZeMatrix inv = ZeGeomMath::inverse(j);
      // Without this the unused inverse could be removed and the loop would time nothing.
      benchmark::DoNotOptimize(inv);
    }
  }
}
BENCHMARK(BM_ParentInverse);

void BM_EigenInverse(benchmark::State& state) {
  Matrices& m = matrices();
  for (auto _ : state) {
    for (const Eigen::Matrix4f& j : m.eigen) {
      Eigen::Matrix4f inv = j.inverse();
      benchmark::DoNotOptimize(inv);
    }
  }
}
BENCHMARK(BM_EigenInverse);

// ---- The frame: sampler, smoothing and material fade

// The hand-written side's records.
struct RefSampler {
  // The next entry to overwrite; the window is a ring, and its unfilled entries count as zero in
  // the averages of the first frames.
  u32 index = 0;
  f32 dist[uPlayer::kMoveSampleWindow] = {}, dir[uPlayer::kMoveSampleWindow] = {};
  f32 average = 0.0f, turnAverage = 0.0f;
  u32 band = 0;
};
// While on is set, value moves by step each frame and remaining counts down the frames left.
struct RefSlot {
  f32 value = 0.0f, target = 0.0f, step = 0.0f, remaining = 0.0f;
  bool on = false;
};
struct RefPlayer {
  ZeVector3 pos{0, 0, 0}, previous{0, 0, 0};
  f32 yaw = 0.0f;
  RefSampler sampler[uPlayer::kMoveSamplerNum];
  RefSlot slot[uPlayer::kSmoothNum];
};

struct Materials {
  Materials() {
    for (u32 i = 0; i < kMaterials; ++i) {
      own[i] = std::make_unique<cMaterial>();
      // Multiples of 3 start as blending. Of the four materials the fade switches, 6 and 12
      // therefore start blending, and 10 and 14 start solid.
      own[i]->setType(i % 3 ? cMaterial::kTypeSolid : cMaterial::kTypeBlendAlphaTest);
      list[i] = own[i].get();
      base[i] = u8(60 + i);
    }
  }
  // Owns the materials; list holds the same pointers raw, in the form fadeMaterials takes.
  std::unique_ptr<cMaterial> own[kMaterials];
  cMaterial* list[kMaterials] = {};
  u8 base[kMaterials] = {};
};

// Each player walks its own seeded path (a speed and a heading a frame); each slot restarts toward a new
// seeded target when it ends; the fade factor runs down and up again.
struct World {
  World() {
    std::mt19937 rng(kSeed + 1);
    std::uniform_real_distribution<f32> speed(0.0f, 12.0f), heading(-3.0f, 3.0f), target(-3.0f, 3.0f);
    for (u32 p = 0; p < kPlayers; ++p) {
      players.push_back(std::make_unique<uPlayer>());
      uPlayer& u = *players.back();
      u.mStatus |= uPlayer::kStatusMoveSample;
      for (u32 f = 0; f < kPath; ++f) {
        const f32 s = speed(rng), t = heading(rng);
        stepSpeed[p][f] = s;
        stepTurn[p][f] = t;
      }
      for (u32 f = 0; f < kPath; ++f) {
        const f32 v = target(rng);
        targets[p][f] = v;
      }
    }
  }
  static constexpr u32 kPath = 64;
  static constexpr f32 kLerpFrames = 6.0f;

  // Repeats every 40 frames: phase 0 gives 1.0, phase 10 gives 0.5, phase 20 gives 0 and phase 39
  // gives 0.95. The factor is thus full on one frame in 40, which exercises the switch to solid
  // and back.
  f32 fadeAt(u32 frame) const {
    const u32 phase = frame % 40;
    return phase < 20 ? 1.0f - f32(phase) * 0.05f : f32(phase - 20) * 0.05f;
  }

  void ourFrame() {
    const u32 f = frameNo++;
    for (u32 p = 0; p < kPlayers; ++p) {
      uPlayer& u = *players[p];
      const u32 k = f % kPath;
      const f32 yaw = stepTurn[p][k];
      u.setAngleY(yaw);
      // Saved before the move, as r.previous is in refFrame; saved afterwards, it would equal the
      // new position and the step would be lost.
      u.mHistory[1].mPos = u.mPos;
      u.mPos = u.mPos + ZeVector3(std::sin(yaw), 0.0f, std::cos(yaw)) * stepSpeed[p][k];
      u.sampleMovement();
      for (u32 s = 0; s < uPlayer::kSmoothNum; ++s) {
        // A clear bit means the slot is idle, so it is given a target and started, then stepped in
        // the same frame. Adding s gives the slots different targets on the same frame.
        if (!(u.mSmoothFlag & uPlayer::smoothBit(s))) {
          u.setNetLerpTarget(s, targets[p][(f + s) % kPath]);
          u.startNetLerp(s, kLerpFrames);
        }
        u.stepNetLerp(s);
      }
      const f32 fade = fadeAt(f);
      uPlayer::fadeMaterials(ours[p].list, ours[p].base, kMaterials, 0, &special, fade, fade < 1.0f, 0.5f);
    }
  }

  // Signed difference from value to target by the shorter way round, in radians. Both angles
  // become 1/65536ths of a turn, and the cast to s16 wraps the difference into half a turn either
  // way. From 3.0 to -3.0, a is -31291 and b is 31291; the difference -62582 wraps to 2954, about
  // 0.283 rad, where plain subtraction would give -6.
  static f32 shorter(f32 value, f32 target) {
    const s32 a = s32(value * (-65536.0f / (2.0f * 3.14159265358979f)));
    const s32 b = s32(target * (-65536.0f / (2.0f * 3.14159265358979f)));
    return f32(s16(u16(u32(a - b) & 0xffffu))) * (2.0f * 3.14159265358979f / 65536.0f);
  }

  // Keeps its own frame counter but reads the same path and targets as ourFrame, so the two sides
  // match only after equal numbers of calls.
  void refFrame() {
    const u32 f = refFrameNo++;
    for (u32 p = 0; p < kPlayers; ++p) {
      RefPlayer& r = refs[p];
      const u32 k = f % kPath;
      r.yaw = stepTurn[p][k];
      r.previous = r.pos;
      r.pos = r.pos + ZeVector3(std::sin(r.yaw), 0.0f, std::cos(r.yaw)) * stepSpeed[p][k];
      const f32 dist = (r.pos - r.previous).length();
      const f32 dir = std::fabs(cSub::yawDiffTo(r.previous, r.pos, r.yaw));
      for (RefSampler& s : r.sampler) {
        s.dist[s.index] = dist;
        s.dir[s.index] = dir;
        if (++s.index >= uPlayer::kMoveSampleWindow) s.index = 0;
        // Both sums are taken afresh over the whole window, so no rounding error builds up from
        // frame to frame.
        f32 sd = 0.0f, st = 0.0f;
        for (u32 i = 0; i < uPlayer::kMoveSampleWindow; ++i) {
          sd += s.dist[i];
          st += s.dir[i];
        }
        s.average = sd / f32(uPlayer::kMoveSampleWindow);
        s.turnAverage = st / f32(uPlayer::kMoveSampleWindow);
        s.band = uPlayer::moveBandOf(s.average, s.turnAverage, 0.0f);
      }
      for (u32 s = 0; s < uPlayer::kSmoothNum; ++s) {
        RefSlot& slot = r.slot[s];
        if (!slot.on) {
          slot.target = targets[p][(f + s) % kPath];
          slot.on = true;
          slot.remaining = kLerpFrames;
          // The aim angle is the one slot that wraps; the others move straight along the number
          // line.
          const f32 d = s == uPlayer::kSmoothAimAngle ? shorter(slot.value, slot.target) : slot.target - slot.value;
          slot.step = d / kLerpFrames;
        }
        f32 d = 1.0f;
        // With 6 frames to go, six steps of one frame bring remaining to 0. The seventh call finds
        // 1 > 0, clears on and adds nothing, and the eighth picks a new target, so a cycle lasts
        // seven frames.
        if (d > slot.remaining) {
          slot.on = false;
          d = slot.remaining;
        } else {
          slot.remaining -= d;
        }
        slot.value += slot.step * d;
      }
      const f32 fade = fadeAt(f);
      Materials& m = theirs[p];
      const u32 state = fade >= 1.0f ? u32(cMaterial::kTypeSolid) : u32(cMaterial::kTypeBlendAlphaTest);
      for (u32 i = 0; i < kMaterials; ++i) {
        cMaterial* mat = m.list[i];
        // These indices must match the ones in special, or the two sides switch different
        // materials.
        if ((i == 6 || i == 10 || i == 12 || i == 14) && mat->getType() != state) mat->setType(state);
        // Runs after the type switch on purpose: material 10 is solid and skipped at fade 1.0,
        // then turns blending at 0.95 and gets its alpha in that same frame.
        if (mat->getType() != cMaterial::kTypeBlendAlphaTest) continue;
        mat->setAlphaRef(fade < 1.0f ? uPlayer::fadedAlpha(0.5f, m.base[i]) : m.base[i]);
      }
    }
  }

  // Averages and smoothed values may differ by a small tolerance, while bands and material states
  // must be equal.
  bool agree() const {
    for (u32 p = 0; p < kPlayers; ++p) {
      const uPlayer& u = *players[p];
      const RefPlayer& r = refs[p];
      for (u32 n = 0; n < uPlayer::kMoveSamplerNum; ++n)
        if (std::fabs(u.getMoveAverage(n) - r.sampler[n].average) > 1e-3f || u.getMoveBand(n) != r.sampler[n].band)
          return false;
      for (u32 s = 0; s < uPlayer::kSmoothNum; ++s)
        if (std::fabs(u.mSmooth[s].mValue - r.slot[s].value) > 1e-4f) return false;
      for (u32 i = 0; i < kMaterials; ++i)
        if (ours[p].list[i]->mState != theirs[p].list[i]->mState) return false;
    }
    return true;
  }

  // Declared ahead of the players, so it exists before they are made and is destroyed after them.
  Main main;
  std::vector<std::unique_ptr<uPlayer>> players;
  RefPlayer refs[kPlayers];
  Materials ours[kPlayers], theirs[kPlayers];
  uPlayer::FadeMaterials special{4, {6, 10, 12, 14}};
  f32 stepSpeed[kPlayers][kPath] = {}, stepTurn[kPlayers][kPath] = {}, targets[kPlayers][kPath] = {};
  // Separate counters let each benchmark run its own number of iterations on the shared world.
  u32 frameNo = 0, refFrameNo = 0;
};

std::unique_ptr<World> gWorld;
World& world() {
  if (!gWorld) gWorld = std::make_unique<World>();
  return *gWorld;
}

bool framesAgree() {
  // A world of its own, gone before the timed one is created. 300 frames cover the 64-frame path
  // more than four times and the fade cycle seven times.
  World check;
  for (u32 f = 0; f < 300; ++f) {
    check.ourFrame();
    check.refFrame();
    if (!check.agree()) {
      std::fprintf(stderr, "frame %u: the player's values and the hand-written loop's differ\n", f);
      return false;
    }
  }
  return true;
}

void BM_PlayerPlaceFrame(benchmark::State& state) {
  World& w = world();
  // One frame runs ahead of the counted loop, so first-use work stays out of the allocation
  // figure.
  w.ourFrame();
  runFramesCountingAllocations(state, [&] { w.ourFrame(); });
}
BENCHMARK(BM_PlayerPlaceFrame);

void BM_PlainPlaceFrame(benchmark::State& state) {
  World& w = world();
  for (auto _ : state) {
    w.refFrame();
    // refFrame returns nothing, so this makes the compiler treat its writes to memory as needed.
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_PlainPlaceFrame);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (!inversesAgree() || !framesAgree()) {
    std::fprintf(stderr, "the two sides disagree; nothing is timed\n");
    return 1;
  }
  // The names must match the benchmark functions above, and the counts in the labels are plain
  // text that does not follow the constants.
  const int result = runBenchmarksWithRatios(
      {{"BM_ParentInverse", "BM_EigenInverse", 0.8, "256 joint matrices' 4x4 inverse vs Eigen Matrix4f::inverse"},
       {"BM_PlayerPlaceFrame", "BM_PlainPlaceFrame", 0.9,
        "4 players' sampler, 5 smoothing slots and 64 materials' fade vs hand-written loops"}},
      {{"BM_PlayerPlaceFrame", "allocs/frame", 0, "heap allocations per frame"}});
  // Destroys the players and their Main here, before static destruction begins.
  gWorld.reset();
  return result;
}
