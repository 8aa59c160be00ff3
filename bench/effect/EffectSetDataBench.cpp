// The effect set resources and the effect set unit's own move:
// - a 64 KiB set data (esd) and a 64 KiB set data list (esl of 64 sets)
//   loaded from memory beside fread of the same bytes and a memcpy into the
//   place they are kept; the loaded block equals the file's bytes first. A
//   set data load allocates its image and its block, a list load its
//   image, its links array and its block;
// - 10,000 idle effect set units moved a frame (the time base, the life
//   countdown and the second pass's timer; their elements have nothing to
//   do) beside a plain loop doing the same float steps over small records.
//   The two give the same steps, fractions and timers for 200 frames first,
//   and the units' frame allocates nothing.
// Both sides allocate from glibc's heap, set here to keep the pages it
// frees (trim and mmap thresholds of 64 MiB): with the defaults, whether
// freeing a load's 64 KiB blocks hands the top of the heap back to the
// system hangs on a few kilobytes (the list's links array tips it), and
// the next load then pays a page fault a page.
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

#include "bench/common/BenchFrameAllocations.h"
#include "bench/common/BenchFreadCopy.h"
#include "bench/common/BenchHeapCount.h"
#include "bench/common/BenchRatio.h"
#include "core/io/ZeMemoryStream.h"
#include "effect/resource/rEffectSetData.h"
#include "effect/resource/rEffectSetDataList.h"
#include "effect/set/uEffectEdit.h"
#include "tools/effect/EffectKit.h"

namespace {

[[noreturn]] void fail(const char* what) {
  std::fprintf(stderr, "%s\n", what);
  std::exit(1);
}

// ---- the loads ----

constexpr u32 kFileSize = 64 * 1024;
constexpr u32 kListSets = 64;

// A value element (type 8, a 208-byte record naming nothing) whose key
// block A fills the file.
std::vector<u8> setFile() {
  effectkit::SetData s;
  s.type = 8;
  s.keyA.resize(kFileSize - rEffectSetData::kHeaderSize - rEffectSetData::kElementSize[8]);
  for (u32 i = 0; i < s.keyA.size(); ++i) s.keyA[i] = u8(i * 2654435761u >> 24);
  return effectkit::buildSetData(s);
}

// 64 value sets of 944 bytes each (a 736-byte key block A), their entries,
// the set area padded so that the file is 64 KiB; list kinds 0 and 0.
std::vector<u8> listFile() {
  effectkit::SetList l;
  for (u32 n = 0; n < kListSets; ++n) {
    effectkit::SetData s;
    s.type = 8;
    s.keyA.assign(736, u8(n));
    l.sets.push_back(s);
  }
  l.setAreaSize = kFileSize - rEffectSetDataList::kHeaderSize - rEffectSetDataList::kListParamSize;
  return effectkit::buildSetDataList(l);
}

enum Format : u32 { kSet, kList, kFormatNum };

const std::vector<u8>& file(u32 format) {
  static const std::vector<u8> files[kFormatNum] = {setFile(), listFile()};
  return files[format];
}

struct Loaded {
  rEffectSetData mSet;
  rEffectSetDataList mList;
  bool load(u32 format) {
    const std::vector<u8>& bytes = file(format);
    ZeMemoryStream stream(const_cast<u8*>(bytes.data()), u32(bytes.size()), ZeMemoryStream::kReadable);
    return format == kSet ? mSet.load(&stream) : mList.load(&stream);
  }
  const u8* block(u32 format) const { return format == kSet ? mSet.getElementParam() : mList.getBlock(); }
};

// Each file is 64 KiB, loads into a block equal to its bytes after the
// header and allocates what the format keeps.
void checkLoads() {
  const u64 allocationsOf[kFormatNum] = {2, 3};
  for (u32 f = 0; f < kFormatNum; ++f) {
    const std::vector<u8> bytes = freadAndCopy(file(f));
    if (bytes.size() != kFileSize) fail("an effect set file is not 64 KiB");
    Loaded loaded;
    const u64 before = benchHeapAllocations();
    const bool ok = loaded.load(f);
    const u64 allocations = benchHeapAllocations() - before;
    if (!ok || std::memcmp(loaded.block(f), bytes.data() + 32, kFileSize - 32) != 0)
      fail("a loaded effect set block differs from its file's bytes");
    if (f == kList && loaded.mList.mSetDataNum != kListSets) fail("the list does not hold its 64 sets");
    if (allocations != allocationsOf[f]) {
      std::fprintf(stderr, "format %u: %llu allocations a load, not %llu\n", f,
                   static_cast<unsigned long long>(allocations),
                   static_cast<unsigned long long>(allocationsOf[f]));
      std::exit(1);
    }
  }
}

void BM_SetLoad64K(benchmark::State& state) {
  const u32 format = u32(state.range(0));
  runFramesCountingAllocations(
      state,
      [&] {
        Loaded loaded;
        benchmark::DoNotOptimize(loaded.load(format));
      },
      "allocs/load");
  state.SetBytesProcessed(s64(state.iterations()) * kFileSize);
}
BENCHMARK(BM_SetLoad64K)->Arg(kSet)->Arg(kList)->Unit(benchmark::kMicrosecond);

void BM_SetLoad64KFread(benchmark::State& state) {
  const std::vector<u8>& bytes = file(u32(state.range(0)));
  for (auto _ : state) benchmark::DoNotOptimize(freadAndCopy(bytes));
  state.SetBytesProcessed(s64(state.iterations()) * kFileSize);
}
BENCHMARK(BM_SetLoad64KFread)->Arg(kSet)->Arg(kList)->Unit(benchmark::kMicrosecond);

// ---- the idle units ----

constexpr u32 kUnits = 10000;
constexpr u16 kLife = 60000;
constexpr f32 kReference = 60.0f;
// Rates of the units by index: 1 exactly (the restoration), slower and
// faster than the set's own.
constexpr f32 kCoef[8] = {1.0f, 0.35f, 0.5f, 1.25f, 2.0f, 0.8f, 1.0f, 1.5f};

f32 referenceRate() { return kReference; }

// A unit whose one element has nothing to do: the move is the unit's own.
struct IdleEdit : uEffectEdit {
  IdleEdit() {
    void* work = allocWork(sizeof(ElementWork));
    if (!work) fail("no element work");
    mpElementWork = new (work) ElementWork();
    mElementNum = 1;
    mSetUp = 1;
  }
  bool moveElement(ElementWork*) override { return true; }
};

// The same time base, life countdown and timer, written out.
struct PlainTimer {
  f32 fraction = 1.0f, coef = 1.0f, delta = 1.0f, baseFps = 60.0f, restoration = 0.1f;
  u32 control = uEffectEdit::kFirstMove, timer = 0;
  u16 loop = 1, loopRest = 1, lifeRest = kLife;
  u32 steps() const { return (control & uEffectEdit::kStepMask) >> uEffectEdit::kStepShift; }
};

void plainMove(PlainTimer& t, f32 reference) {
  f32 rate = reference;
  if (!(rate > 0.0f) || !std::isfinite(rate)) rate = t.baseFps;
  f32 stepRate = t.baseFps / rate * t.coef * t.delta;
  if (!std::isfinite(stepRate) || stepRate < 0.0f) stepRate = 0.0f;
  f32 fraction = t.fraction, steps;
  if (t.control & uEffectEdit::kFirstMove) {
    t.control &= ~u32(uEffectEdit::kFirstMove);
    steps = f32(t.loop) + std::floor(fraction) - 1.0f;
  } else {
    fraction += stepRate;
    if (fraction != 1.0f && stepRate == 1.0f)
      fraction = fraction < 1.0f ? std::fmin(fraction + t.restoration, 1.0f) : std::fmax(fraction - t.restoration, 1.0f);
    steps = f32(t.loopRest) + std::floor(fraction) - 1.0f;
    t.loopRest = 1;
  }
  const u32 count = steps <= 0.0f ? 0u : steps >= 600.0f ? 600u : u32(steps);
  fraction -= std::floor(fraction);
  if (!std::isfinite(fraction)) fraction = 0.0f;
  t.fraction = fraction;
  t.control = (t.control & ~(uEffectEdit::kStepMask | uEffectEdit::kBlend)) | (count << uEffectEdit::kStepShift) |
              (fraction != 0.0f ? uEffectEdit::kBlend : 0u);
  t.lifeRest = t.lifeRest > count ? u16(t.lifeRest - count) : 0;
  t.timer += count;
}

struct UnitScene {
  std::vector<std::unique_ptr<IdleEdit>> mUnits;
  std::vector<PlainTimer> mPlain = std::vector<PlainTimer>(kUnits);
  UnitScene() {
    uEffectEdit::setReferenceRate(&referenceRate);
    for (u32 i = 0; i < kUnits; ++i) {
      mUnits.push_back(std::make_unique<IdleEdit>());
      IdleEdit& u = *mUnits.back();
      u.mDeltaTimeCoef = kCoef[i % 8];
      u.setLifeFrame(kLife);
      u.setLoopFrame(1 + i % 3);
      PlainTimer& t = mPlain[i];
      t.coef = kCoef[i % 8];
      t.loop = t.loopRest = u16(1 + i % 3);
    }
  }
  // Life is refreshed a frame on both sides, so that no unit runs out
  // however long the timing runs.
  void unitsFrame() {
    for (const std::unique_ptr<IdleEdit>& u : mUnits) {
      u->mLifeFrameRest = kLife;
      u->move();
      u->moveAfter();
    }
  }
  void plainFrame() {
    const f32 reference = referenceRate();
    for (PlainTimer& t : mPlain) {
      t.lifeRest = kLife;
      plainMove(t, reference);
    }
  }
};

UnitScene& unitScene() {
  static UnitScene* scene = new UnitScene;
  return *scene;
}

void checkSameSteps() {
  UnitScene& s = unitScene();
  for (u32 frame = 0; frame < 200; ++frame) {
    s.unitsFrame();
    s.plainFrame();
    for (u32 i = 0; i < kUnits; ++i) {
      IdleEdit& u = *s.mUnits[i];
      const PlainTimer& t = s.mPlain[i];
      if (!u.isAlive()) fail("an idle unit ended");
      if (u.getSteps() != t.steps() || u.getFraction() != t.fraction || u.mTimer != t.timer ||
          u.mLifeFrameRest != t.lifeRest || (u.mControl & uEffectEdit::kBlend) != (t.control & uEffectEdit::kBlend)) {
        std::fprintf(stderr, "unit %u frame %u: steps %u fraction %.7g timer %u life %u vs %u %.7g %u %u\n", i, frame,
                     u.getSteps(), double(u.getFraction()), u.mTimer, u32(u.mLifeFrameRest), t.steps(),
                     double(t.fraction), t.timer, u32(t.lifeRest));
        std::exit(1);
      }
    }
  }
}

void BM_IdleUnitMoves(benchmark::State& state) {
  UnitScene& s = unitScene();
  runFramesCountingAllocations(state, [&] { s.unitsFrame(); }, "allocs/move", kUnits);
  state.SetItemsProcessed(s64(state.iterations()) * kUnits);
}
BENCHMARK(BM_IdleUnitMoves)->Unit(benchmark::kMicrosecond);

void BM_IdleUnitMovesPlainLoop(benchmark::State& state) {
  UnitScene& s = unitScene();
  for (auto _ : state) {
    s.plainFrame();
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(s64(state.iterations()) * kUnits);
}
BENCHMARK(BM_IdleUnitMovesPlainLoop)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  mallopt(M_TRIM_THRESHOLD, 64 << 20);
  mallopt(M_MMAP_THRESHOLD, 64 << 20);
  benchmark::Initialize(&argc, argv);
  checkLoads();
  checkSameSteps();
  return runBenchmarksWithRatios(
      {{"BM_SetLoad64K/0", "BM_SetLoad64KFread/0", 0.7, "64 KiB effect set data (esd) load vs fread + memcpy"},
       {"BM_SetLoad64K/1", "BM_SetLoad64KFread/1", 0.7, "64 KiB effect set data list (esl) load vs fread + memcpy"},
       {"BM_IdleUnitMoves", "BM_IdleUnitMovesPlainLoop", 0.8,
        "10,000 idle effect set unit moves vs a plain loop of the same float steps"}},
      {{"BM_SetLoad64K/0", "allocs/load", 2, "a set data load allocates its image and block"},
       {"BM_SetLoad64K/1", "allocs/load", 3, "a list load allocates its image, links array and block"},
       {"BM_IdleUnitMoves", "allocs/move", 0, "an idle unit's move allocates nothing"}});
}
