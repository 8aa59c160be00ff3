// getWeight for 256 tracks x 100 frames, once per interpolation kind, beside
// the same lookup written with std::upper_bound over plain key arrays and the
// same evaluation. Both give the same weights; ours must keep at least 0.9 of
// the reference's speed and allocate nothing.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <vector>

#include "bench/common/BenchHeapCount.h"
#include "bench/common/BenchRatio.h"
#include "core/io/ZeMemoryStream.h"
#include "render/resource/rShapeWeight.h"
#include "tools/formats/ShapeWeightWriter.h"

namespace {

constexpr u32 kTrackNum = 256;
constexpr u32 kFrameNum = 100;
constexpr u32 kKeyNum = 12;
constexpr u32 kKindNum = 5;
// Not zero, so that both lookups have to subtract the first id: id 1005 is entry 5 of the table.
constexpr u32 kFirstId = 1000;

struct PlainTrack {
  f32 rest;
  std::vector<cWeightKey> keys;
};

struct KindSet {
  rShapeWeight weights;
  u32 firstId = 0;
  std::vector<s32> ids;  // track per id from firstId, as the file's table
  std::vector<PlainTrack> plain;
};

// The samples run from -4 to about 131.6 in steps of 1.37, so they mostly fall between the
// whole-numbered keys and exercise the interpolation.
std::vector<f32>& frames() {
  static std::vector<f32> f = [] {
    std::vector<f32> out;
    // From before the first key to past the last.
    for (u32 i = 0; i < kFrameNum; ++i) out.push_back(-4.0f + 1.37f * f32(i));
    return out;
  }();
  return f;
}

// The first call builds the sets of all five kinds, each from its own fixed seed, so the data is
// the same in each run. checkSameWeights makes that call, which keeps the building out of the
// timings.
KindSet& kindSet(u32 kind) {
  static KindSet* sets = [] {
    auto* all = new KindSet[kKindNum];
    for (u32 k = 0; k < kKindNum; ++k) {
      std::mt19937 rng(2110 + k);
      std::uniform_real_distribution<f32> unit(-1.0f, 1.0f);
      std::uniform_int_distribution<s32> step(1, 20);
      shapeWeightWriter::Weights w;
      w.frameNum = 140;
      w.firstId = kFirstId;
      w.lastId = kFirstId + kTrackNum - 1;
      for (u32 t = 0; t < kTrackNum; ++t) {
        w.ids.push_back(s32(t));
        all[k].ids.push_back(s32(t));
        all[k].firstId = kFirstId;
        shapeWeightWriter::Track track;
        track.rest = unit(rng);
        // The first key lies between -9 and 10, so some tracks have samples before it and some do
        // not.
        s32 frame = step(rng) - 10;
        for (u32 i = 0; i < kKeyNum; ++i) {
          shapeWeightWriter::Key key;
          key.frame = frame;
          // All keys of a set share one kind, so a benchmark's argument selects exactly one
          // interpolation.
          key.interpolation = k;
          key.value = unit(rng);
          key.tangentOut = unit(rng);
          key.tangentIn = unit(rng);
          key.valueOut = unit(rng);
          key.valueIn = unit(rng);
          key.framesOut = 2.0f * unit(rng);
          key.framesIn = 2.0f * unit(rng);
          track.keys.push_back(key);
          // Steps of at least 1 keep the frames strictly rising, as the binary search needs, and
          // no two keys share a frame.
          frame += step(rng);
        }
        // The plain track is copied from the very keys that go into the file, so any difference
        // comes from loading or lookup and not from the data.
        PlainTrack plain{track.rest, {}};
        for (const shapeWeightWriter::Key& key : track.keys)
          plain.keys.push_back({key.frame, key.interpolation, key.value, key.tangentOut, key.tangentIn, key.valueOut,
                                key.valueIn, key.framesOut, key.framesIn});
        all[k].plain.push_back(plain);
        w.tracks.push_back(track);
      }
      const std::vector<u8> bytes = shapeWeightWriter::build(w);
      ZeMemoryStream stream(const_cast<u8*>(bytes.data()), u32(bytes.size()), ZeMemoryStream::kReadable);
      if (!all[k].weights.load(&stream)) std::abort();
    }
    return all;
  }();
  return sets[kind];
}

// The same lookup: the id through its table, then the keys by std::upper_bound.
f32 upperBoundWeight(const KindSet& s, u32 id, f32 frame) {
  // The lower bound is tested first, because the unsigned subtraction would wrap for a smaller id.
  // A negative table entry means the id has no track, and its weight is 0.
  if (id < s.firstId || id - s.firstId >= s.ids.size() || s.ids[id - s.firstId] < 0) return 0.0f;
  const PlainTrack& track = s.plain[u32(s.ids[id - s.firstId])];
  const cWeightKey* begin = track.keys.data();
  const cWeightKey* end = begin + track.keys.size();
  // Finds the first key strictly later than the frame, so a frame equal to a key belongs to the
  // span that key begins. With keys at 3, 10 and 20, frame 10 gives the pair 10 and 20.
  const cWeightKey* next =
      std::upper_bound(begin, end, frame, [](f32 f, const cWeightKey& key) { return f < f32(key.mFrame); });
  // Also catches a track without keys, where begin equals end. It must therefore stay ahead of the
  // next test, which reads end[-1].
  if (next == begin) return track.rest;
  // At or after the last key its value is held.
  if (next == end) return end[-1].mValue;
  return cWeightKey::interpolate(next[-1], next[0], track.rest, frame);
}

// Compares 5 x 256 x 100 weights for exact equality with no tolerance, so both sides must evaluate
// in the same way down to the last bit.
void checkSameWeights() {
  for (u32 k = 0; k < kKindNum; ++k) {
    KindSet& s = kindSet(k);
    for (u32 t = 0; t < kTrackNum; ++t)
      for (f32 frame : frames())
        if (s.weights.getWeight(kFirstId + t, frame) != upperBoundWeight(s, kFirstId + t, frame)) {
          std::fprintf(stderr, "getWeight and the reference differ: kind %u track %u frame %g\n", k, t, frame);
          std::exit(1);
        }
  }
}

void BM_GetWeight(benchmark::State& state) {
  const KindSet& s = kindSet(u32(state.range(0)));
  const std::vector<f32>& f = frames();
  // Taken after the set and the frames have been fetched, so building them cannot show up in the
  // counter.
  const u64 heapBefore = benchHeapAllocations();
  for (auto _ : state) {
    // Summing the weights and handing over the total keeps the compiler from dropping the calls.
    f32 sum = 0;
    for (u32 t = 0; t < kTrackNum; ++t)
      for (f32 frame : f) sum += s.weights.getWeight(kFirstId + t, frame);
    benchmark::DoNotOptimize(sum);
  }
  // A total over all iterations and not an average; as the limit is 0, a single allocation is
  // enough to exceed it.
  state.counters["heap_allocs"] = double(benchHeapAllocations() - heapBefore);
  state.SetItemsProcessed(state.iterations() * kTrackNum * kFrameNum);
}
// Both ends are included, so this registers the kinds 0 to 4.
BENCHMARK(BM_GetWeight)->DenseRange(0, kKindNum - 1);

void BM_GetWeightUpperBound(benchmark::State& state) {
  const KindSet& s = kindSet(u32(state.range(0)));
  const std::vector<f32>& f = frames();
  for (auto _ : state) {
    f32 sum = 0;
    for (u32 t = 0; t < kTrackNum; ++t)
      for (f32 frame : f) sum += upperBoundWeight(s, kFirstId + t, frame);
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * kTrackNum * kFrameNum);
}
BENCHMARK(BM_GetWeightUpperBound)->DenseRange(0, kKindNum - 1);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  checkSameWeights();
  // Indexed by the interpolation number stored in the keys, so the order must follow those values.
  static const char* const kKinds[kKindNum] = {"rest", "step", "linear", "Bezier", "Hermite"};
  std::vector<BenchRatio> ratios;
  std::vector<BenchCounterLimit> limits;
  for (u32 k = 0; k < kKindNum; ++k) {
    char ours[64], reference[64], label[96];
    // Gives the name the benchmark library reports for an argument, such as BM_GetWeight/2 for
    // linear.
    std::snprintf(ours, sizeof ours, "BM_GetWeight/%u", k);
    std::snprintf(reference, sizeof reference, "BM_GetWeightUpperBound/%u", k);
    std::snprintf(label, sizeof label, "getWeight, 256 tracks x 100 frames, %s vs std::upper_bound", kKinds[k]);
    ratios.push_back({ours, reference, 0.9, label});
    limits.push_back({ours, "heap_allocs", 0, "getWeight allocates nothing"});
  }
  return runBenchmarksWithRatios(ratios, limits);
}
