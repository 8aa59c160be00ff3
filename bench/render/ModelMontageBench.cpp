// Montage numbers: rModelMontage::applyMontageNo(201) on a 512-part model
// (montage 1, then the parts of keys 1, 14, 8 and 9 hidden), beside a plain
// loop over a std::vector of the same entries setting the same display bits.
// The bits are checked equal before timing; ours makes no heap allocation.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <vector>

#include "bench/common/BenchHeapCount.h"
#include "bench/common/BenchRatio.h"
#include "core/io/ZeMemoryStream.h"
#include "render/model/uModel.h"
#include "render/resource/rModelMontage.h"
#include "tools/formats/MontageWriter.h"

namespace {

constexpr u32 kParts = 512;
constexpr u32 kNumber = 201;
// The plain loop's copy of the keys that applyMontageNo hides for kNumber; if the two differ,
// sidesAgree can fail and nothing is timed.
constexpr u16 kHidden[] = {1, 14, 8, 9};

struct Scene {
  Scene() {
    montageWriter::Montage m;
    for (u32 n = 0; n < kParts; ++n) {
      // Keys 1 to 15 in turn, a mask that shows every other choice.
      const u16 key = u16(1 + n % 15);
      // Even parts carry the even mask bits and odd parts the odd ones. Part 0 has key 1 and bit 1
      // clear, so it is hidden; part 15 also has key 1 but bit 1 set, so it is shown.
      m.entries.push_back({u16(n), key, 0x55555555u << (n & 1)});
    }
    m.records.resize(2);
    // Each key chooses its own number, so the mask bit tested for a part is the one at its key.
    for (u32 slot = 1; slot < 16; ++slot) m.records[1].choices[slot] = u8(slot);
    std::vector<u8> bytes = montageWriter::build(m);
    ZeMemoryStream stream(bytes.data(), u32(bytes.size()), ZeMemoryStream::kReadable);
    loaded = montage.load(&stream);
    entries = m.entries;
    choices = m.records[1];
  }

  void reference(uModel* model) const {
    for (const montageWriter::Entry& e : entries)
      if (e.slot != 0) model->setPartDisp(e.mask >> (choices.choices[e.slot] & 31) & 1u, e.part);
    // Has to follow the first pass, which would show these parts again: part 28 (key 14, bit 14
    // set) is shown there and hidden here.
    for (u16 key : kHidden)
      for (const montageWriter::Entry& e : entries)
        if (e.slot == key) model->setPartDisp(false, e.part);
  }

  bool loaded = false;
  rModelMontage montage;
  std::vector<montageWriter::Entry> entries;
  montageWriter::Record choices;
};

// Built on first use, which is sidesAgree in main, so the set-up stays out of the timed loops;
// main releases it on both exits.
std::unique_ptr<Scene> gScene;
Scene& scene() {
  if (!gScene) gScene = std::make_unique<Scene>();
  return *gScene;
}

void BM_ApplyMontageNo(benchmark::State& state) {
  Scene& s = scene();
  uModel* model = new uModel;
  // Read after the scene and model exist, so their allocations are not counted. The counter is a
  // total over all iterations, not a mean.
  const u64 before = benchHeapAllocations();
  for (auto _ : state) {
    s.montage.applyMontageNo(model, kNumber);
    benchmark::DoNotOptimize(model->mPartsDisp);
  }
  state.counters["heap_allocs"] = f64(benchHeapAllocations() - before);
  delete model;
}
BENCHMARK(BM_ApplyMontageNo);

void BM_PlainEntryLoop(benchmark::State& state) {
  Scene& s = scene();
  uModel* model = new uModel;
  for (auto _ : state) {
    s.reference(model);
    benchmark::DoNotOptimize(model->mPartsDisp);
  }
  delete model;
}
BENCHMARK(BM_PlainEntryLoop);

bool sidesAgree() {
  Scene& s = scene();
  uModel* ours = new uModel;
  uModel* plain = new uModel;
  s.montage.applyMontageNo(ours, kNumber);
  s.reference(plain);
  // Starting from the load result makes a failed load count as a disagreement.
  bool same = s.loaded;
  for (u32 n = 0; n < kParts; ++n) same = same && ours->getPartDisp(n) == plain->getPartDisp(n);
  delete ours;
  delete plain;
  return same;
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (!sidesAgree()) {
    std::fprintf(stderr, "the montage and the plain loop disagree\n");
    gScene.reset();
    return 1;
  }
  // The 0.8 is the plain loop's time over the montage's: against 8 us for the loop, the montage
  // may take up to 10 us.
  const int result = runBenchmarksWithRatios(
      {{"BM_ApplyMontageNo", "BM_PlainEntryLoop", 0.8, "montage number 201 on 512 parts"}},
      {{"BM_ApplyMontageNo", "heap_allocs", 0, "heap allocations of applyMontageNo"}});
  gScene.reset();
  return result;
}
