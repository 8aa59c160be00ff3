// The effect set engine's element work:
// - 10 million unit draws from the effect tables beside std::mt19937 with
//   std::uniform_real_distribution<float>;
// - a 4-key cubic colour track and a 4-key cubic vec3 track evaluated over
//   their frames beside a plain scalar loop of the same basis products (the
//   values compared first, to 1e-4), with the allocations counted;
// - the particle pass over 10,000 value particles of which a tenth die each
//   pass (and are spawned again) beside std::list with splice to a free
//   list, each list node stepping the same value;
// - a list build of 5 elements, which makes one allocation.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <list>
#include <memory>
#include <random>
#include <vector>

#include "bench/common/BenchHeapCount.h"
#include "bench/common/BenchRatio.h"
#include "core/io/ZeMemoryStream.h"
#include "effect/resource/rEffectSetDataList.h"
#include "effect/set/uEffectEdit.h"
#include "effect/system/sEffect.h"
#include "tools/effect/EffectKit.h"

namespace {

using effectset::ElementWork;
using effectset::LifeRecord;
using effectset::Particle;

// ---- random draws ----

constexpr u32 kDraws = 10000000;

void BM_EffectUnitDraws(benchmark::State& state) {
  // One unit serves the whole benchmark, so making it stays out of the timing and whatever state
  // the draws keep carries over between iterations.
  uEffectEdit unit;
  for (auto _ : state) {
    f32 sum = 0;
    for (u32 i = 0; i < kDraws; ++i) sum += unit.randomUnit();
    // Using the sum keeps the compiler from dropping the draws as dead work; the rival loop does
    // the same, so both pay for the additions.
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(s64(state.iterations()) * kDraws);
}
BENCHMARK(BM_EffectUnitDraws)->Unit(benchmark::kMillisecond);

void BM_Mt19937UnitDraws(benchmark::State& state) {
  std::mt19937 random(173);
  std::uniform_real_distribution<float> unit(0.0f, 1.0f);
  for (auto _ : state) {
    f32 sum = 0;
    for (u32 i = 0; i < kDraws; ++i) sum += unit(random);
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(s64(state.iterations()) * kDraws);
}
BENCHMARK(BM_Mt19937UnitDraws)->Unit(benchmark::kMillisecond);

// ---- key tracks ----

constexpr u32 kTrackFrames = 30;  // frames 0..29 over keys at 0, 10, 20, 30
// One iteration is 1,000 rounds of 30 frames, 30,000 items, and an item is one colour plus one
// vec3 evaluation.
constexpr u32 kTrackRounds = 1000;

// Holds the same four keys twice: as built tracks for the engine's evaluators and as plain floats
// for PlainCubic. Both forms must be filled from the same values or checkSameTracks fails.
struct Tracks {
  std::vector<u8> colour, vec3;
  f32 colours[4][4];  // key k: red, green, blue, alpha
  f32 vectors[4][3];
  Tracks() {
    std::vector<effectkit::TrackKey> ck, vk;
    const u32 words[4] = {0xFF102030u, 0x80F0E0D0u, 0x40808080u, 0xFF00FF00u};
    for (u32 k = 0; k < 4; ++k) {
      ck.push_back({10 * k, effectkit::keyColour(words[k], words[k])});
      for (u32 c = 0; c < 4; ++c) {
        static constexpr u32 kShift[4] = {16, 8, 0, 24};
        // Takes the channels out of the word in the order red, green, blue, alpha: 0xFF102030
        // becomes 16, 32, 48, 255.
        colours[k][c] = f32((words[k] >> kShift[c]) & 0xFF);
      }
      // The plain side has no spread, so it is zero here and the centres alone are compared. Key 2
      // has the centre (2, 4, 3).
      const f32 centre[3] = {f32(k), f32(k * k), 5.0f - f32(k)}, spread[3] = {0, 0, 0};
      vk.push_back({10 * k, effectkit::keyVec3F32(centre, spread)});
      for (u32 c = 0; c < 3; ++c) vectors[k][c] = centre[c];
    }
    colour = effectkit::buildKeyTrack({0, 2}, ck);
    vec3 = effectkit::buildKeyTrack({0, 2}, vk);
  }
};
// The tracks are built on the first call, which main makes through checkSameTracks, so neither the
// timing nor the allocation count of a benchmark includes the build.
const Tracks& tracks() {
  static const Tracks t;
  return t;
}

// The plain loop: the same window and basis products per component.
struct PlainCubic {
  // Evaluates one component at a frame. p points at that component in key 0 and stride is the
  // number of floats from one key to the next.
  static f32 eval(const f32* p, u32 stride, u32 frame) {
    // The segment stops at 2, the last one between two keys: frame 29 gives segment 2 and u = 0.9,
    // and frame 30 would give segment 2 and u = 1.
    const u32 i = frame / 10 > 2 ? 2 : frame / 10;
    const f32 u = f32(frame - 10 * i) / 10.0f;
    // On a key its own value, as the tracks read it.
    if (u == 0.0f) return p[i * stride];
    // With four keys the window starts at key 0 for each segment, and t is the place in it counted
    // in keys: frame 15 has segment 1 and u = 0.5, so t = 1.5.
    const u32 w0 = i == 0 ? 0 : i == 2 ? 0 : i - 1;
    const f32 t = i == 0 ? u : i == 2 ? u + 2 : u + 1;
    const f32 p0 = p[w0 * stride], p1 = p[(w0 + 1) * stride], p2 = p[(w0 + 2) * stride], p3 = p[(w0 + 3) * stride];
    // Coefficients of the cubic that passes through p0 to p3 at t = 0, 1, 2, 3. For the y values
    // 0, 1, 4, 9 they come to c0 = 0, c1 = 0, c2 = 1, c3 = 0 up to rounding, so frame 15 gives 1.5
    // * 1.5 = 2.25.
    const f32 c0 = p0, c1 = -1.8333334f * p0 + 3 * p1 - 1.5f * p2 + 0.33333334f * p3;
    const f32 c2 = p0 - 2.5f * p1 + 2 * p2 - 0.5f * p3, c3 = -0.16666667f * p0 + 0.5f * p1 - 0.5f * p2 + 0.16666667f * p3;
    return ((c3 * t + c2) * t + c1) * t + c0;
  }
  static u32 colour(const Tracks& k, u32 frame) {
    f32 c[4];
    for (u32 n = 0; n < 4; ++n) c[n] = eval(&k.colours[0][n], 4, frame);
    return sEffect::packColor(c);
  }
  static ZeVector3 vec3(const Tracks& k, u32 frame) {
    return ZeVector3(eval(&k.vectors[0][0], 3, frame), eval(&k.vectors[0][1], 3, frame), eval(&k.vectors[0][2], 3, frame));
  }
};

bool checkSameTracks() {
  const Tracks& k = tracks();
  for (u32 f = 0; f < kTrackFrames; ++f) {
    const u32 a = sEffect::evalKeyColor(k.colour.data(), f, 0), b = PlainCubic::colour(k, f);
    const ZeVector3 va = sEffect::evalKeyVec3F(k.vec3.data(), f, 0.5f, 0.5f, 0.5f), vb = PlainCubic::vec3(k, f);
    // Packed colours must match bit for bit; the tolerance is for the vector components alone.
    if (a != b || std::fabs(va.x - vb.x) > 1e-4f || std::fabs(va.y - vb.y) > 1e-4f || std::fabs(va.z - vb.z) > 1e-4f) {
      std::fprintf(stderr, "key tracks differ at frame %u: %08X / %08X, (%g %g %g) / (%g %g %g)\n", f, a, b, va.x,
                   va.y, va.z, vb.x, vb.y, vb.z);
      return false;
    }
  }
  return true;
}

void BM_KeyTracks(benchmark::State& state) {
  const Tracks& k = tracks();
  // Read after tracks() so that building the keys cannot count. The counter is a total over the
  // iterations, not an average, so a single allocation breaks main's limit of 0.
  const u64 before = benchHeapAllocations();
  for (auto _ : state)
    for (u32 r = 0; r < kTrackRounds; ++r)
      for (u32 f = 0; f < kTrackFrames; ++f) {
        benchmark::DoNotOptimize(sEffect::evalKeyColor(k.colour.data(), f, 0));
        benchmark::DoNotOptimize(sEffect::evalKeyVec3F(k.vec3.data(), f, 0.5f, 0.5f, 0.5f));
      }
  state.counters["allocs"] = double(benchHeapAllocations() - before);
  state.SetItemsProcessed(s64(state.iterations()) * kTrackRounds * kTrackFrames);
}
BENCHMARK(BM_KeyTracks)->Unit(benchmark::kMicrosecond);

void BM_KeyTracksPlainLoop(benchmark::State& state) {
  const Tracks& k = tracks();
  for (auto _ : state)
    for (u32 r = 0; r < kTrackRounds; ++r)
      for (u32 f = 0; f < kTrackFrames; ++f) {
        benchmark::DoNotOptimize(PlainCubic::colour(k, f));
        benchmark::DoNotOptimize(PlainCubic::vec3(k, f));
      }
  state.SetItemsProcessed(s64(state.iterations()) * kTrackRounds * kTrackFrames);
}
BENCHMARK(BM_KeyTracksPlainLoop)->Unit(benchmark::kMicrosecond);

// ---- the particle pass ----

constexpr u32 kParticles = 10000;
constexpr u16 kLifeAt = 80;  // after the value body
constexpr u32 kRecord = 96;
constexpr f32 kValueSpeed = 1.0f, kValueMax = 100.0f;

// Value particles (the smallest body: their value steps up to its cap)
// that fade out over 10 steps, staggered, so a tenth die in each pass; the
// dead are spawned again after it.
struct PassScene {
  // The 16 spare bytes leave room to move the pool's start up to a multiple of 16.
  std::unique_ptr<u8[]> storage{new u8[kParticles * kRecord + 16]};
  std::vector<u8> param = std::vector<u8>(480, 0);
  ElementWork element;
  uEffectEdit unit;
  PassScene() {
    // An address ending in 8 moves up by 8; the outer remainder turns the 16 of an already aligned
    // address into 0.
    u8* pool = storage.get() + (16 - reinterpret_cast<uintptr_t>(storage.get()) % 16) % 16;
    uEffectEdit::initElementWork(&element, pool, kRecord, kParticles);
    std::memcpy(&param[196], &kValueMax, 4);
    std::memcpy(&param[200], &kValueSpeed, 4);
    element.mpParam = param.data();
    element.mType = effectset::kValue;
    element.mLifeMode = effectset::kLifeFrameAlpha;
    element.mLifeOffset = kLifeAt;
    // Counters 1 to 10 go to 1,000 particles each, so a different thousand runs out in each pass.
    for (u32 i = 0; i < kParticles; ++i) spawn(s16(i % 10 + 1));
  }
  // Needs a free particle, as the result of takeParticle is used unchecked: the constructor takes
  // exactly kParticles and pass() asks only while the free list has an entry.
  void spawn(s16 counter) {
    Particle* p = uEffectEdit::takeParticle(&element);
    *p->block<LifeRecord>(kLifeAt) = LifeRecord{0, 0, 10, counter, 0, LifeRecord::kFadingOut, 0, 1};
  }
  // The dead come back with a counter of 10, behind the nine groups still counting down, which
  // keeps the stagger. Each pass therefore starts with all 10,000 alive.
  void pass() {
    unit.runParticlePass(&element);
    while (element.mpFreeFirst) spawn(10);
  }
};

// Keeps two values and lets buffer say which one is current, so a step reads the old value and
// writes the other.
struct ListParticle {
  u32 age = 0;
  u8 buffer = 0;
  s16 counter = 0;
  f32 factor = 1;
  f32 value[2] = {0, 0};
};

void BM_ParticlePass(benchmark::State& state) {
  PassScene s;
  for (auto _ : state) s.pass();
  state.SetItemsProcessed(s64(state.iterations()) * kParticles);
}
BENCHMARK(BM_ParticlePass)->Unit(benchmark::kMicrosecond);

void BM_ParticlePassStdList(benchmark::State& state) {
  std::list<ListParticle> live, free;
  for (u32 i = 0; i < kParticles; ++i) live.push_back({0, 0, s16(i % 10 + 1), 1});
  for (auto _ : state) {
    for (auto it = live.begin(); it != live.end();) {
      // Taken before the splice: afterwards the node belongs to the free list, and stepping on
      // from it would walk that list instead.
      auto next = std::next(it);
      it->buffer ^= 1;
      ++it->age;
      // buffer was flipped above, so it now names the slot to write and buffer ^ 1 the previous
      // value: going from 0 to 1, value[1] becomes value[0] + 1, capped at 100.
      it->value[it->buffer] = std::min(it->value[it->buffer ^ 1] + kValueSpeed, kValueMax);
      // A counter of 10 drops to 9 and gives a factor of 0.9; a counter of 1 drops to 0 and the
      // node moves to the free list without being freed.
      if (--it->counter > 0) {
        it->factor = f32(it->counter) / 10.0f;
      } else {
        it->factor = 0;
        free.splice(free.end(), live, it);
      }
      it = next;
    }
    while (!free.empty()) {
      // The same fresh start as PassScene::spawn(10), and splicing moves the node back without an
      // allocation.
      free.front() = {0, 0, 10, 1, {0, 0}};
      live.splice(live.end(), free, free.begin());
    }
    benchmark::DoNotOptimize(live.size());
  }
  state.SetItemsProcessed(s64(state.iterations()) * kParticles);
}
BENCHMARK(BM_ParticlePassStdList)->Unit(benchmark::kMicrosecond);

// ---- a list build ----

// Counts the work allocator's calls: the block and any relation buffers.
class CountingUnit : public uEffectEdit {
public:
  void* allocWork(u32 size) override {
    ++mAllocs;
    return uEffectEdit::allocWork(size);
  }
  u64 mAllocs = 0;
};

void BM_ListBuildOfFive(benchmark::State& state) {
  // The library may run this function several times while it settles the iteration count; being
  // static, one sEffect serves all those runs.
  static sEffect effects;
  effectkit::SetList l;
  for (u32 i = 0; i < 5; ++i) {
    effectkit::SetData& set = l.sets.emplace_back();
    set.type = effectset::kValue;
    set.recordBytes = {{14, u8(8 + i)}};
  }
  std::vector<u8> bytes = effectkit::buildSetDataList(l);
  rEffectSetDataList list;
  ZeMemoryStream stream(bytes.data(), u32(bytes.size()), ZeMemoryStream::kReadable);
  // Checked before the timing loop, since after SkipWithError the function must return without
  // entering it.
  if (!list.load(&stream)) {
    state.SkipWithError("the list does not load");
    return;
  }
  CountingUnit unit;
  u64 builds = 0;
  for (auto _ : state) {
    unit.setSetDataList(&list);
    if (unit.mElementNum != 5) state.SkipWithError("the list did not build five elements");
    ++builds;
  }
  // Averaged over all builds of this run, so an extra allocation in just one of them still lifts
  // the result above 1.
  state.counters["allocs/build"] = builds ? double(unit.mAllocs) / double(builds) : 0;
  unit.clear();
}
BENCHMARK(BM_ListBuildOfFive)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  // Runs before any timing: a speed ratio means nothing if the two sides compute different values,
  // so a mismatch ends the program with exit code 1.
  if (!checkSameTracks()) return 1;
  // The number in a ratio is the least allowed time of the second benchmark divided by the
  // first's: 3.0 asks the std::mt19937 draws to take three times as long. The strings repeat
  // benchmark and counter names, so a rename must be made here too.
  return runBenchmarksWithRatios(
      {{"BM_EffectUnitDraws", "BM_Mt19937UnitDraws", 3.0,
        "10 million unit draws from the effect tables vs std::mt19937 + uniform_real_distribution"},
       {"BM_KeyTracks", "BM_KeyTracksPlainLoop", 1.0, "a 4-key cubic colour and vec3 track vs a plain scalar loop"},
       {"BM_ParticlePass", "BM_ParticlePassStdList", 2.0,
        "the particle pass over 10,000 particles, a tenth dying, vs std::list with splice"}},
      {{"BM_KeyTracks", "allocs", 0, "key track evaluation allocates nothing"},
       {"BM_ListBuildOfFive", "allocs/build", 1, "a list build of 5 elements makes one allocation"}});
}
