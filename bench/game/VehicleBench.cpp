// The boat's driving model: the horizontal and vertical steps of 1,000 boats
// for 1,000 frames beside a plain loop of the same formulas in double
// precision (positions checked to agree first); heap allocations per frame
// counted for ours.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include "bench/common/BenchHeapCount.h"
#include "bench/common/BenchRatio.h"
#include "game/object/cVehicle.h"

namespace {

// Boats and frames make 10^6 boat steps per benchmark iteration. The time step is an f32 that the
// double loop widens, so both sides advance by the same value.
constexpr u32 kBoats = 1000, kFrames = 1000;
constexpr f32 kDt = 1.0f / 60.0f;
constexpr f32 kGround = -200.0f;  // the floor below the water plane
constexpr f64 kPi = 3.14159265358979323846;

// Each boat's inputs, seeded by index: every value drawn on its own.
struct BoatInput {
  f32 mThrottle, mReverse, mSteer;
};
// Throttle runs 0 to 1 in quarters, reverse is fully on for every seventh boat, and steer runs -1
// to 1 in quarters. The periods 5, 7 and 9 share no factor, so the combinations repeat after 315
// boats. Boat 7 gets throttle 0.5, reverse 1 and steer 0.75.
BoatInput inputOf(u32 i) {
  const f32 throttle = f32(i % 5) * 0.25f;
  const f32 reverse = i % 7 == 0 ? 1.0f : 0.0f;
  const f32 steer = f32(i % 9) / 4.0f - 1.0f;
  return {throttle, reverse, steer};
}

struct OursFleet {
  std::vector<cVehicle> mVehicles = std::vector<cVehicle>(kBoats);
  std::vector<ZeVector3> mPos = std::vector<ZeVector3>(kBoats), mPrev, mAngle = std::vector<ZeVector3>(kBoats);
  OursFleet() {
    for (u32 i = 0; i < kBoats; ++i) {
      const BoatInput in = inputOf(i);
      mVehicles[i].mThrottle = in.mThrottle, mVehicles[i].mReverse = in.mReverse, mVehicles[i].mSteer = in.mSteer;
      mPos[i] = ZeVector3(f32(i % 40) * 500.0f, 11.34f, f32(i / 40) * 500.0f);
    }
    // Gives mPrev its size as well as its values; with both heights equal, the first vertical step
    // sees no rise.
    mPrev = mPos;
  }
  void frame() {
    for (u32 i = 0; i < kBoats; ++i) {
      cVehicle& v = mVehicles[i];
      ZeVector3 pos, angle, floated;
      v.stepDrive(kDt, &pos, &angle, mPos[i], mAngle[i], 0.0f);
      v.stepVerticalOver(kDt, &floated, pos, mPrev[i], &kGround);
      // Must come before mPos is overwritten: the next vertical step compares its height with
      // where this frame began.
      mPrev[i] = mPos[i];
      mPos[i] = floated;
      mAngle[i] = angle;
    }
  }
};

// The same formulas, every value a double.
struct PlainBoat {
  f64 t = 0, r = 0, steer = 0, accel = 0, speed = 0, yawRate = 0, yaw = 0, vx = 0, vz = 0, fall = 0, x = 0, y = 0,
      z = 0, prevY = 0;
  s32 state = 0, prevState = 0;
  u8 onSurface = 1;
  void step(f64 dt) {
    const s32 before = state;
    // At a standstill the throttle is tested before reverse, so it wins when both are pressed.
    // Boat 7 then aims at (0.5 - 1) * 120 = -60, drops to -0.5 and is reset to 0 below, so it
    // stays in place.
    if (speed > 0 || (speed == 0 && t > 0)) {
      const bool hi = t > 0.5;
      const f64 grow = hi ? 20.0 : 5.0, cap = hi ? 30.0 : 5.0;
      // The floor of 10 is applied last and beats the low-throttle cap of 5, so acceleration is 10
      // at half throttle or less. Swapping min and max would give 5; std::clamp does not allow a
      // lower bound above the upper one.
      accel = std::max(std::min(accel + (t > 0 ? grow * dt : -5.0 * dt), cap), 10.0);
      const f64 target = (t - r) * 120.0;
      speed = speed < target ? std::min(speed + accel * dt, target) : std::max(speed - 30.0 * dt, target);
      if (t <= 0 && r > 0) speed -= r * 30.0 * dt;
      speed = std::min(speed, 120.0);
      if (speed <= 0) speed = accel = 0;
      state = speed >= 84.0 ? 4 : speed >= 24.0 ? 3 : speed > 0 ? 2 : 1;
    } else if (speed < 0 || (speed == 0 && r > 0)) {
      const f64 f = std::min(2.2 * t, 1.0);
      accel = std::max(std::min(accel + (r > 0 ? 25.0 * dt : -5.0 * dt), 45.0), 0.0);
      const f64 target = (r - f) * -40.0;
      // Mirrors the forward branch with negative speeds: full reverse aims at -40, and the max
      // keeps the boat from overshooting it.
      speed = target < speed ? std::max(speed - accel * dt, target) : std::min(speed + 30.0 * dt, target);
      if (r <= 0 && f > 0) speed += f * 30.0 * dt;
      speed = std::max(speed, -40.0);
      if (speed >= 0) speed = accel = 0;
      state = 5;
    } else {
      state = 1;
    }
    prevState = before;
    // The velocity follows the heading more slowly at speed. At 60, k is 0.375 and b about 0.044
    // per frame; at rest b is 1, which also avoids dividing by zero.
    const f64 k = std::fabs(speed) / 80.0 * 0.5, b = k > 0 ? std::min(dt / k, 1.0) : 1.0;
    vx = vx * (1 - b) + speed * std::sin(yaw) * b;
    vz = vz * (1 - b) + speed * std::cos(yaw) * b;
    x += vx * dt * 27.7, z += vz * dt * 27.7;
    f64 s = -steer;
    yawRate -= yawRate * dt;
    if (speed != 0) {
      // Backing up flips the steering; at zero speed this block is skipped and the yaw rate just
      // decays.
      if (speed < 0) s = -s;
      const f64 limit = dt * (s == 0 ? 70.0 : 130.0);
      yawRate = std::clamp(yawRate + std::clamp(s * 80.0 - yawRate, -limit, limit), -80.0, 80.0);
    }
    // The yaw rate is in degrees per second, the yaw in radians. The velocity above used the old
    // yaw, so this turn shows in the next frame's movement.
    yaw += yawRate * kPi / 180.0 * dt;
    // Floating: the step's y against last frame's, then water or ground.
    const f64 newY = y;
    // A rise while on the surface feeds the fall speed; otherwise it loses 0.5 / 60 * 100 = 0.83 a
    // frame. A boat resting at 11.34 sinks by that much and is put back below, with its fall
    // cleared.
    if (onSurface && newY > prevY)
      fall += newY - prevY;
    else
      fall -= 0.5 * dt * 100.0;
    f64 out = newY + fall;
    onSurface = 0;
    if (out < 11.34) out = 11.34, fall = 0, onSurface = 1;
    if (out < f64(kGround) + 11.34) out = f64(kGround) + 11.34, fall = 0, onSurface = 1;
    prevY = y;
    y = out;
  }
};

struct PlainFleet {
  std::vector<PlainBoat> mBoats;
  PlainFleet() {
    for (u32 i = 0; i < kBoats; ++i) {
      const BoatInput in = inputOf(i);
      PlainBoat b;
      b.t = in.mThrottle, b.r = in.mReverse, b.steer = in.mSteer;
      // Computed in f32 first, then widened, so both fleets start from identical positions.
      b.x = f64(f32(i % 40) * 500.0f), b.y = b.prevY = 11.34f, b.z = f64(f32(i / 40) * 500.0f);
      mBoats.push_back(b);
    }
  }
  void frame() {
    for (PlainBoat& b : mBoats) b.step(f64(kDt));
  }
};

void BM_VehicleSteps(benchmark::State& state) {
  u64 allocations = 0, frames = 0;
  for (auto _ : state) {
    state.PauseTiming();
    OursFleet fleet;
    state.ResumeTiming();
    // Read after the fleet is built, so its vectors do not count as allocations of the frames.
    const u64 before = benchHeapAllocations();
    for (u32 f = 0; f < kFrames; ++f) fleet.frame();
    allocations += benchHeapAllocations() - before;
    frames += kFrames;
    benchmark::DoNotOptimize(fleet.mPos.data());
  }
  state.counters["allocs_per_frame"] = f64(allocations) / f64(frames);
}
// Repetitions add "/repeats:3" to the benchmark's name, and the tables in main look it up by that
// full name.
BENCHMARK(BM_VehicleSteps)->Unit(benchmark::kMillisecond)->Repetitions(3);

void BM_PlainDoubleSteps(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    PlainFleet fleet;
    state.ResumeTiming();
    for (u32 f = 0; f < kFrames; ++f) fleet.frame();
    benchmark::DoNotOptimize(fleet.mBoats.data());
  }
}
BENCHMARK(BM_PlainDoubleSteps)->Unit(benchmark::kMillisecond)->Repetitions(3);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  {
    // The same work first: every boat's place after 1,000 frames within
    // 1e-3 of the double loop's, relative to its distance travelled.
    OursFleet ours;
    PlainFleet plain;
    for (u32 f = 0; f < kFrames; ++f) ours.frame(), plain.frame();
    for (u32 i = 0; i < kBoats; ++i) {
      const PlainBoat& b = plain.mBoats[i];
      const f64 d = std::hypot(f64(ours.mPos[i].x) - b.x, f64(ours.mPos[i].z) - b.z) +
                    std::fabs(f64(ours.mPos[i].y) - b.y);
      // Written as a negated <= so that a NaN distance also fails. The tolerance grows with the
      // boat's coordinates: at x 2000, z 1000 it is about 3 units.
      if (!(d <= 1e-3 * (1.0 + std::fabs(b.x) + std::fabs(b.z)))) {
        std::fprintf(stderr, "boat %u: the model and the double loop disagree by %g\n", i, d);
        return 2;
      }
    }
  }
  return runBenchmarksWithRatios(
      {{"BM_VehicleSteps/repeats:3", "BM_PlainDoubleSteps/repeats:3", 0.8,
        "stepDrive + stepVertical, 1,000 boats x 1,000 frames vs a plain double loop"}},
      {{"BM_VehicleSteps/repeats:3", "allocs_per_frame", 0, "heap allocations per frame"}});
}
