// 1,000,000 samples of a track of each key encoding (1, 2, 3, 4, 6, 7, 9),
// played forward in steps of 0.37 frames and restarted at its end, through
// cMotion's samplers beside a hand-written decode loop per encoding that keeps
// its key index in locals and checks nothing. Both give the same values; the
// samplers must keep at least 0.8x the hand-written speed and allocate
// nothing on the heap.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "bench/common/BenchHeapCount.h"
#include "bench/common/BenchMotionKeys.h"
#include "bench/common/BenchRatio.h"
#include "resource/cMotion.h"
#include "tools/formats/MotionWriter.h"

namespace {

// Encodes one test motion into seven tracks, built once by tracks() and kept for the whole run,
// then plays each through two samplers that share the playback loop in play(). main first compares
// the two sides and exits on a difference, and only then registers a pair of benchmarks per track.
// A track's index in tracks() is the benchmark argument, so it ties together the benchmark name,
// its label, its speed ratio and its heap limit.
constexpr u32 kSampleNum = 1000000;
constexpr f32 kStep = 0.37f;
// Playback of these tracks ends at frame 240, where the last key sits, so that key serves only as
// the far end of the last interpolation.
constexpr u32 kFrameKeys = 241;  // frames 0-240 of the per-frame encodings

using benchmotion::BenchTrackView;
using Out = benchmotion::BenchKey;

// Owns the key bytes that track and view() point into. A copy's track would still point at the
// first object's keys, so entries are moved in and then used by reference.
struct TrackData {
  u8 format;
  bool quat;
  f32 end;  // frames played before the restart
  std::vector<u8> keys;
  cMotion::Track track;
  BenchTrackView view() const { return {format, keys.data(), u32(keys.size()), end, track.mReference}; }
};

std::vector<TrackData>& tracks() {
  static std::vector<TrackData>* all = [] {
    auto* out = new std::vector<TrackData>;
    std::vector<ZeVector3> v;
    std::vector<ZeQuaternion> q;
    std::vector<u32> lengths;
    for (u32 i = 0; i < kFrameKeys; ++i) {
      const f32 a = 0.05f * f32(i);
      v.push_back({std::sin(a) * 3.0f, f32(i) * 0.1f, std::cos(a)});
      const f32 h = 0.5f * a, s = std::sin(h);
      // Axis (0.6, 0.8, 0) turning, with the sign flipping now and then.
      const f32 sign = (i % 17) == 16 ? -1.0f : 1.0f;
      // Unit length, since 0.6² + 0.8² = 1. Negating all four components (keys 16, 33, 50 and so
      // on) keeps the same rotation, so neighbouring keys of opposite sign make both decoders deal
      // with the sign.
      q.push_back({sign * 0.6f * s, sign * 0.8f * s, 0.0f, sign * std::cos(h)});
      // Key lengths run 1, 2, 3, 4, 1 and so on, so the keys of encodings 6 and 9 are unevenly
      // spaced.
      lengths.push_back(1 + i % 4);
    }
    // Frame of the last key: 240 lengths averaging 2.5 give 600. The tracks that use it end at
    // 601, so playback also samples the stretch from the last key on.
    f32 walked = 0;
    for (u32 i = 0; i + 1 < kFrameKeys; ++i) walked += f32(lengths[i]);
    // The order of this table sets the benchmark arguments: 0 is encoding 1, 5 is encoding 7.
    // Encodings 2 and 4 get a single key but play for the same 240 frames.
    struct Make {
      u8 format;
      bool quat;
      f32 end;
      std::vector<u8> keys;
    } makes[] = {
        {1, false, f32(kFrameKeys - 1), motionWriter::encodeVectors(v)},
        {2, false, f32(kFrameKeys - 1), motionWriter::encodeVectors({v[3]})},
        {3, true, f32(kFrameKeys - 1), motionWriter::encodeQuatXyz(q)},
        {4, true, f32(kFrameKeys - 1), motionWriter::encodeQuatXyz({q[3]})},
        {6, true, walked + 1.0f, motionWriter::encodeQuatPacked(q, lengths)},
        {7, true, f32(kFrameKeys - 1), motionWriter::encodeQuatPolar(q)},
        {9, false, walked + 1.0f, motionWriter::encodeLinear(v, lengths)},
    };
    // Room for the whole table up front, so push_back never moves an entry already stored.
    out->reserve(std::size(makes));
    for (Make& m : makes) {
      TrackData d{m.format, m.quat, m.end, std::move(m.keys), {}};
      out->push_back(std::move(d));
      TrackData& t = out->back();
      // Filled in only now that the keys are in their final place, because the track keeps a raw
      // pointer to them.
      t.track = {t.format, 0, 2, 0, 1.0f, u32(t.keys.size()), t.keys.data(), {0.1f, 0.2f, 0.3f, 0.9f}};
      if (t.quat) {
        // A rotation's reference must be a unit quaternion: the squares add up to 0.95, so each
        // part is divided by about 0.975. Vector tracks keep the raw numbers.
        const f32 n = std::sqrt(0.1f * 0.1f + 0.2f * 0.2f + 0.3f * 0.3f + 0.9f * 0.9f);
        for (f32& r : t.track.mReference) r /= n;
      }
    }
    return out;
  }();
  return *all;
}

// ---- The two sides, sample by sample.

void oursSample(const TrackData& d, cMotion::TrackCursor* c, f32 f, Out* o) {
  if (d.quat) {
    ZeQuaternion q;
    cMotion::evalQuatTrack(&q, c, f, d.end, ZeQuaternion{0, 0, 0, 1});
    o->v[0] = q.x, o->v[1] = q.y, o->v[2] = q.z, o->v[3] = q.w;
  } else {
    ZeVector3 v;
    cMotion::evalVectorTrack(&v, c, f, d.end, ZeVector3{0, 0, 0});
    // The comparison covers the whole Out, so the unused fourth float needs a fixed value.
    o->v[0] = v.x, o->v[1] = v.y, o->v[2] = v.z, o->v[3] = 0.0f;
  }
}

// Calls sample(frame, restart), with restart true on the first call and after each wrap. The
// overshoot is dropped: a 240-frame track gives 649 samples, up to about frame 239.76, and then
// starts again at exactly 0. Both sides step through this one loop, so they see the same rounded
// frames.
template <class Sample>
void play(const TrackData& d, u32 samples, Sample&& sample) {
  f32 f = 0.0f;
  for (u32 n = 0; n < samples; ++n) {
    sample(f, n == 0 || f == 0.0f);
    f += kStep;
    if (f >= d.end) f = 0.0f;
  }
}

void runOurs(const TrackData& d, u32 samples, Out* sink) {
  cMotion::TrackCursor c;
  play(d, samples, [&](f32 f, bool restart) {
    // The first call always has restart set, so the cursor is initialised before it is read.
    if (restart) cMotion::initCursor(&c, &d.track);
    oursSample(d, &c, f, sink);
    benchmark::DoNotOptimize(sink);
  });
}

void runHand(const TrackData& d, u32 samples, Out* sink) {
  benchmotion::Walk w;
  const BenchTrackView view = d.view();
  play(d, samples, [&](f32 f, bool restart) {
    if (restart) w = benchmotion::Walk{};
    benchmotion::handSample(view, &w, f, sink);
    benchmark::DoNotOptimize(sink);
  });
}

// Both sides agree bit for bit on the first 200,000 samples of each track.
void checkSameValues() {
  for (const TrackData& d : tracks()) {
    cMotion::TrackCursor c;
    benchmotion::Walk w;
    const BenchTrackView view = d.view();
    u32 n = 0;
    play(d, 200000, [&](f32 f, bool restart) {
      if (restart) {
        cMotion::initCursor(&c, &d.track);
        w = benchmotion::Walk{};
      }
      Out a, b;
      oursSample(d, &c, f, &a);
      benchmotion::handSample(view, &w, f, &b);
      // Compares bits, not values: 0.0 and -0.0 count as different.
      if (std::memcmp(&a, &b, sizeof a) != 0) {
        std::fprintf(stderr, "encoding %u differs at sample %u (frame %g): %g %g %g %g vs %g %g %g %g\n",
                     d.format, n, f, a.v[0], a.v[1], a.v[2], a.v[3], b.v[0], b.v[1], b.v[2], b.v[3]);
        std::exit(1);
      }
      ++n;
    });
  }
}

void BM_MotionSampler(benchmark::State& state) {
  const TrackData& d = tracks()[size_t(state.range(0))];
  Out sink;
  // Taken after tracks() has returned, so building the tracks is not counted.
  const u64 before = benchHeapAllocations();
  for (auto _ : state) runOurs(d, kSampleNum, &sink);
  // A total over all iterations, so even one allocation shows. The right side is evaluated first,
  // which keeps the counter's own map entry out of the count.
  state.counters["heap allocations"] = double(benchHeapAllocations() - before);
  state.SetItemsProcessed(int64_t(state.iterations()) * kSampleNum);
  char label[32];
  std::snprintf(label, sizeof label, "encoding %u", u32(d.format));
  state.SetLabel(label);
}

void BM_MotionHandDecode(benchmark::State& state) {
  const TrackData& d = tracks()[size_t(state.range(0))];
  Out sink;
  for (auto _ : state) runHand(d, kSampleNum, &sink);
  state.SetItemsProcessed(int64_t(state.iterations()) * kSampleNum);
  char label[32];
  std::snprintf(label, sizeof label, "encoding %u", u32(d.format));
  state.SetLabel(label);
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  // Must come before the timing: a ratio means nothing if the two sides compute different values.
  checkSameValues();
  std::vector<BenchRatio> ratios;
  std::vector<BenchCounterLimit> limits;
  for (size_t i = 0; i < tracks().size(); ++i) {
    char arg[32], code[16];
    // The library appends the argument to the benchmark's name, so the ratios and limits must ask
    // for "BM_MotionSampler/0", not the bare name.
    std::snprintf(arg, sizeof arg, "/%zu", i);
    std::snprintf(code, sizeof code, "%u", u32(tracks()[i].format));
    benchmark::RegisterBenchmark("BM_MotionSampler", BM_MotionSampler)
        ->Arg(int64_t(i))
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("BM_MotionHandDecode", BM_MotionHandDecode)
        ->Arg(int64_t(i))
        ->Unit(benchmark::kMillisecond);
    ratios.push_back(
        {std::string("BM_MotionSampler") + arg, std::string("BM_MotionHandDecode") + arg, 0.8,
         std::string("1,000,000 samples of encoding ") + code + " vs a hand-written decode loop"});
    limits.push_back({std::string("BM_MotionSampler") + arg, "heap allocations", 0,
                      std::string("encoding ") + code + " sampling"});
  }
  return runBenchmarksWithRatios(ratios, limits);
}
