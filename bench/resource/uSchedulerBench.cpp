// 100 scheduler units, each playing 50 value tracks into a unit of its own,
// one frame per step, beside a hand-written loop that does the same key
// search and interpolation straight into the members. Ours may take at most
// twice as long and allocates nothing while it plays.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <vector>

#include "bench/common/BenchHeapCount.h"
#include "bench/common/BenchRatio.h"
#include "core/io/ZeMemoryStream.h"
#include "core/math/ZeVector.h"
#include "core/object/ZePropertyList.h"
#include "core/unit/sUnit.h"
#include "resource/rScheduler.h"
#include "resource/uScheduler.h"
#include "tools/formats/SdlWriter.h"

// Generates random linear tracks once and stores each key twice, in the resource that the
// schedulers play and in plain arrays for the hand-written loop. Both sides write into objects of
// the same class, so their results can be compared as raw memory. The scene keeps its playing
// state between calls: the check runs first and leaves both sides at the same frame, and the
// benchmarks go on from there.
constexpr u32 kBenchFloatTracks = 40;
constexpr u32 kBenchVectorTracks = 10;

// The played unit: 40 floats and 10 vectors, each a named member.
class tuSdlBenchTarget : public cUnit {
  ZE_DTI_DECLARE(tuSdlBenchTarget)
public:
  static const char* floatName(u32 i);
  static const char* vectorName(u32 i);
  // Registers the members under the names that the scheduler's tracks carry, which is how a track
  // finds its member. The names must be filled in before this runs.
  void registerProperties(ZePropertyList* list) override {
    cUnit::registerProperties(list);
    for (u32 i = 0; i < kBenchFloatTracks; ++i) list->addMember(this, floatName(i), ZeProperty::kF32, &mFloat[i]);
    for (u32 i = 0; i < kBenchVectorTracks; ++i)
      list->addMember(this, vectorName(i), ZeProperty::kVector4, &mVector[i]);
  }
  f32 mFloat[kBenchFloatTracks] = {};
  ZeVector4 mVector[kBenchVectorTracks];
};
ZE_DTI_DEFINE(tuSdlBenchTarget, cUnit, 0, 0x5D1EBE01)

namespace {

constexpr u32 kSchedulerNum = 100;
constexpr u32 kTrackNum = kBenchFloatTracks + kBenchVectorTracks;
constexpr u32 kFrameNum = 240;
constexpr u32 kKeyNum = 16;

// Shared by the class and the tracks, and filled at the start of scene(). "mF39" takes five of the
// eight bytes.
char sNames[kTrackNum][8];

}  // namespace

const char* tuSdlBenchTarget::floatName(u32 i) { return sNames[i]; }
// Vector names follow the floats and continue their numbering, so vector 0 is "mV40".
const char* tuSdlBenchTarget::vectorName(u32 i) { return sNames[kBenchFloatTracks + i]; }

namespace {

// One track's keys as the hand-written loop keeps them.
struct PlainTrack {
  std::vector<u32> frames;
  std::vector<f32> values;  // 1 or 4 per key
  u32 width;
};

// Members are built in order, so the unit manager exists before scene() creates any unit.
struct Scene {
  sUnit units;
  rScheduler* sdl = new rScheduler;
  std::vector<uScheduler*> players;
  std::vector<PlainTrack> tracks;
  // The hand-written side: a frame, the last key per track and a target per scheduler.
  std::vector<f32> frames;
  // One entry per scheduler and track, at scheduler x 50 + track, because the schedulers share the
  // tracks but stand at different frames.
  std::vector<u32> lastKeys;
  std::vector<tuSdlBenchTarget*> targets;
};

Scene& scene() {
  static Scene* s = [] {
    for (u32 i = 0; i < kTrackNum; ++i)
      std::snprintf(sNames[i], sizeof sNames[i], i < kBenchFloatTracks ? "mF%02u" : "mV%02u", i);
    auto* sc = new Scene;
    std::mt19937 rng(1723);
    std::uniform_real_distribution<f32> value(-10.0f, 10.0f);
    std::uniform_int_distribution<u32> gap(4, 20);
    SdlWriter w;
    w.frameWord = kFrameNum;
    // The unit track goes in ahead of the value tracks, and checkSameValues() fetches the unit it
    // creates with getUnit(0).
    w.tracks.push_back({2, 0, 3, "target", tuSdlBenchTarget::DTI.getId(), {}, {}});
    for (u32 t = 0; t < kTrackNum; ++t) {
      PlainTrack plain;
      plain.width = t < kBenchFloatTracks ? 1 : 4;
      SdlWriter::Track track{u8(plain.width == 1 ? 8 : 7), u8(plain.width == 1 ? ZeProperty::kF32 : ZeProperty::kVector4),
                             0, sNames[t], 0, {}, {}};
      // The first key lies on frame 0 to 16, so a track always has at least one key, which
      // plainFrame() relies on.
      u32 frame = gap(rng) - 4;
      // Sixteen keys could reach frame 316, so a track stops early at the end of the play range.
      // One that ends sooner holds its last value.
      for (u32 k = 0; k < kKeyNum && frame < kFrameNum; ++k) {
        // The frame takes the low 24 bits and the interpolation mode the top 8.
        track.keys.push_back(frame | rScheduler::kModeLinear << 24);
        plain.frames.push_back(frame);
        for (u32 c = 0; c < plain.width; ++c) {
          const f32 v = value(rng);
          SdlWriter::append(track.values, v);
          plain.values.push_back(v);
        }
        frame += gap(rng);
      }
      w.tracks.push_back(track);
      sc->tracks.push_back(plain);
    }
    const std::vector<u8> bytes = w.build();
    ZeMemoryStream stream(const_cast<u8*>(bytes.data()), u32(bytes.size()), ZeMemoryStream::kReadable);
    if (!sc->sdl->load(&stream)) std::abort();
    for (u32 i = 0; i < kSchedulerNum; ++i) {
      auto* player = new uScheduler;
      player->setScheduler(sc->sdl);
      player->setPause(false);
      // Starts the schedulers at frames 0 to 99, so that they work on different keys in the same
      // step.
      player->mFrame = f32(i % kFrameNum);
      player->move();  // creates its unit and binds the tracks
      sc->players.push_back(player);
      sc->targets.push_back(new tuSdlBenchTarget);
      sc->frames.push_back(f32((i + 1) % kFrameNum));  // the move above advanced ours by one
    }
    sc->lastKeys.assign(kSchedulerNum * kTrackNum, 0);
    return sc;
  }();
  return *s;
}

// The same frame step by hand: search from the last key, interpolate, store.
void plainFrame(Scene& s) {
  for (u32 i = 0; i < kSchedulerNum; ++i) {
    const f32 f = s.frames[i];
    // Keys are searched by whole frame, while the interpolation below uses the full value.
    const s32 n = s32(f);
    tuSdlBenchTarget* target = s.targets[i];
    for (u32 t = 0; t < kTrackNum; ++t) {
      const PlainTrack& track = s.tracks[t];
      const u32 keyNum = u32(track.frames.size());
      u32& k = s.lastKeys[i * kTrackNum + t];
      // Going back to frame 0 puts the frame before the remembered key, so the search starts over.
      // Otherwise it only moves forward from the last key, usually by none or one.
      if (s64(n) < s64(track.frames[k])) k = 0;
      while (k + 1 < keyNum && s64(track.frames[k + 1]) <= n) ++k;
      const f32* v0 = &track.values[k * track.width];
      f32 out[4];
      if (k + 1 < keyNum) {
        const f32* v1 = v0 + track.width;
        const u32 span = track.frames[k + 1] - track.frames[k];
        // Frame 25 between keys at 20 and 30 gives 0.5. Before the first key u is negative and the
        // first segment is extended backwards: keys at 10 and 20 give -1 at frame 0. Two keys on
        // one frame would give a span of 0, hence the test.
        const f32 u = span != 0 ? (f - f32(track.frames[k])) / f32(span) : 0;
        // Keep this form: v0 + u * (v1 - v0) can round differently, and the check compares bits.
        for (u32 c = 0; c < track.width; ++c) out[c] = (1 - u) * v0[c] + u * v1[c];
      } else {
        for (u32 c = 0; c < track.width; ++c) out[c] = v0[c];
      }
      if (track.width == 1)
        target->mFloat[t] = out[0];
      else
        target->mVector[t - kBenchFloatTracks] = ZeVector4(out[0], out[1], out[2], out[3]);
    }
    f32 next = f + 1;
    // Frame 239 is the last one played; 240 becomes 0.
    if (next >= f32(kFrameNum)) next = 0;
    s.frames[i] = next;
  }
}

// Both sides write the same values before either is timed.
void checkSameValues() {
  Scene& s = scene();
  // One full round of 240 frames and seven more, so each scheduler passes the wrap and plays on
  // after it.
  for (u32 step = 0; step < kFrameNum + 7; ++step) {
    for (uScheduler* p : s.players) p->move();
    plainFrame(s);
    for (u32 i = 0; i < kSchedulerNum; ++i) {
      const auto* ours = static_cast<const tuSdlBenchTarget*>(s.players[i]->getUnit(0));
      const tuSdlBenchTarget* plain = s.targets[i];
      // A scheduler without a unit counts as a difference. The arrays are compared byte for byte,
      // with no tolerance.
      if (!ours || std::memcmp(ours->mFloat, plain->mFloat, sizeof plain->mFloat) != 0 ||
          std::memcmp(ours->mVector, plain->mVector, sizeof plain->mVector) != 0) {
        std::fprintf(stderr, "scheduler %u and the hand-written loop differ at step %u\n", i, step);
        std::exit(1);
      }
    }
  }
}

void BM_SchedulerFrame(benchmark::State& state) {
  Scene& s = scene();
  // Read after scene(), so the allocations made while building it do not count.
  const u64 before = benchHeapAllocations();
  for (auto _ : state) {
    for (uScheduler* p : s.players) p->move();
    // Makes the compiler treat the members as read, so the stores of each frame are really carried
    // out.
    benchmark::ClobberMemory();
  }
  state.counters["heap allocations"] = double(benchHeapAllocations() - before);
  // One iteration is one frame of 100 schedulers with 50 tracks each, 5,000 track values.
  state.SetItemsProcessed(state.iterations() * kSchedulerNum * kTrackNum);
}
BENCHMARK(BM_SchedulerFrame);

void BM_SchedulerFrameByHand(benchmark::State& state) {
  Scene& s = scene();
  for (auto _ : state) {
    plainFrame(s);
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * kSchedulerNum * kTrackNum);
}
BENCHMARK(BM_SchedulerFrameByHand);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  checkSameValues();
  // The ratio is a speed, so "at most twice as long" is written as 0.5.
  return runBenchmarksWithRatios(
      {{"BM_SchedulerFrame", "BM_SchedulerFrameByHand", 0.5,
        "100 schedulers x 50 value tracks per frame vs the same search and interpolation by hand"}},
      {{"BM_SchedulerFrame", "heap allocations", 0, "scheduler frames allocate nothing"}});
}
