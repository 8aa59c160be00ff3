// Archive loading with 1 and 3 workers beside zlib's uncompress of the same
// entries on as many threads of an OpenMP team (both give the same bytes,
// checked before timing), cache hits beside std::unordered_map, and load-now
// of many small loose files.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <mutex>
#include <thread>
#include <unordered_map>
#include <vector>
#include <zlib.h>

#include "bench/common/BenchRatio.h"
#include "core/io/ZeStream.h"
#include "platform/os/File.h"
#include "resource/rArchive.h"
#include "resource/sResource.h"
#include "tools/arcwrite/ArcWriter.h"

namespace {
// While a check list is set, each loaded entry's CRC-32 goes into it (the
// check pass only: the timed loads do no more than read).
std::mutex gBenchCheckLock;
std::vector<uLong>* gpBenchCheck = nullptr;
}  // namespace

// Inflated into a reused buffer of its thread, as the zlib reference does, so
// that the load measures the archive path and not fresh memory.
class rBenchBlob : public cResource {
  ZE_DTI_DECLARE(rBenchBlob)
public:
  rBenchBlob() { mAttr = kAttrNative; }
  const char* getExtension() override { return "bench"; }
  bool load(ZeStream* stream) override {
    thread_local std::vector<u8> scratch;
    const u32 size = stream->getSize();
    if (scratch.size() < size) scratch.resize(size);
    if (stream->read(scratch.data(), size) != size) return false;
    std::lock_guard<std::mutex> guard(gBenchCheckLock);
    if (gpBenchCheck) gpBenchCheck->push_back(crc32(0, scratch.data(), size));
    return true;
  }
};
ZE_DTI_DEFINE(rBenchBlob, cResource, 0, 0)

namespace {

constexpr u32 kBenchEntries = 256;
constexpr u32 kBenchEntrySize = 256 * 1024;  // 64 MB in all
constexpr u32 kBenchSmallFiles = 1000;

// Data that deflates about 1.5:1 (175 KB an entry), a hard case for the ring:
// about five entries fit in its reading room.
std::vector<u8> benchEntryData(u32 index) {
  std::vector<u8> out(kBenchEntrySize);
  u32 x = index * 2654435761u + 12345;
  for (u32 i = 0; i < kBenchEntrySize; ++i) {
    x = x * 1664525u + 1013904223u;
    out[i] = (x >> 28) < 5 ? u8(x >> 16) : u8(i / 64 + index);
  }
  return out;
}

struct BenchTree {
  std::filesystem::path root;
  std::vector<std::vector<u8>> compressed;
  BenchTree() {
    root = std::filesystem::temp_directory_path() / "gw_archive_bench";
    std::filesystem::remove_all(root);
    std::filesystem::create_directories(root / "nativePC" / "small");
    ArcWriter writer;
    for (u32 i = 0; i < kBenchEntries; ++i) {
      const std::vector<u8> data = benchEntryData(i);
      writer.add("bench\\e" + std::to_string(i), rBenchBlob::DTI.getId(), data.data(), data.size());
      compressed.push_back(writer.items().back().compressed);
    }
    writer.write((root / "nativePC" / "big.arc").string());
    const std::vector<u8> small(600, 0x5A);
    for (u32 i = 0; i < kBenchSmallFiles; ++i)
      ArcWriter::writeFile((root / "nativePC" / "small" / (std::to_string(i) + ".bench")).string(), small);
    os::setVolumeSectorSizeOverride(512);  // overlapped reading, so the workers inflate
  }
  ~BenchTree() { std::filesystem::remove_all(root); }
};

BenchTree& benchTree() {
  static BenchTree tree;
  return tree;
}

// One load of the archive with `workers` inflating workers, polled as the
// game's loading screen would (there once a frame; here every millisecond,
// which bounds the error to 1 ms a load), leaving the cores to the loader.
bool loadArchive(sResource& manager) {
  cResource* archive = manager.getResource(&rArchive::DTI, "big", sResource::kQueue);
  while (manager.isLoading()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  const bool ready = archive && archive->isReady();
  if (archive) archive->release();
  return ready;
}

void BM_ArchiveLoad(benchmark::State& state) {
  BenchTree& tree = benchTree();
  sResource manager(sResource::kRingSize, u32(state.range(0)));
  manager.setRootDirectory(tree.root.string().c_str());
  for (auto _ : state)
    if (!loadArchive(manager)) state.SkipWithError("archive did not load");
  state.SetBytesProcessed(state.iterations() * u64(kBenchEntries) * kBenchEntrySize);
}
BENCHMARK(BM_ArchiveLoad)->Arg(1)->Arg(3)->Unit(benchmark::kMillisecond)->UseRealTime()->MeasureProcessCPUTime();

// The direct path: the calling thread reads and inflates entry by entry.
void BM_ArchiveLoadNow(benchmark::State& state) {
  BenchTree& tree = benchTree();
  sResource manager(sResource::kRingSize, 1);
  manager.setRootDirectory(tree.root.string().c_str());
  for (auto _ : state) {
    cResource* archive = manager.getResource(&rArchive::DTI, "big", sResource::kLoadNow);
    if (!archive) state.SkipWithError("archive did not load");
    archive->release();
  }
  state.SetBytesProcessed(state.iterations() * u64(kBenchEntries) * kBenchEntrySize);
}
BENCHMARK(BM_ArchiveLoadNow)->Unit(benchmark::kMillisecond)->UseRealTime();

// The reference: every entry inflated by zlib on `threads` threads of an
// OpenMP team, each thread into a reused buffer of its own, entries taken in
// turn as the archive's workers take them. With `check`, the CRC-32 of each
// entry's bytes goes into it.
void zlibUncompressAll(int threads, std::vector<uLong>* check) {
  const std::vector<std::vector<u8>>& compressed = benchTree().compressed;
  bool ok = true;
#pragma omp parallel num_threads(threads) reduction(&& : ok)
  {
    thread_local std::vector<u8> out(kBenchEntrySize);
#pragma omp for schedule(dynamic, 1)
    for (u32 i = 0; i < kBenchEntries; ++i) {
      uLongf size = kBenchEntrySize;
      ok = uncompress(out.data(), &size, compressed[i].data(), uLong(compressed[i].size())) == Z_OK && ok;
      benchmark::DoNotOptimize(out.data());
      if (check) {
        const uLong crc = crc32(0, out.data(), uInt(size));
#pragma omp critical
        check->push_back(crc);
      }
    }
  }
  if (!ok && check) check->clear();
}

void BM_ZlibUncompress(benchmark::State& state) {
  for (auto _ : state) zlibUncompressAll(int(state.range(0)), nullptr);
  state.SetBytesProcessed(state.iterations() * u64(kBenchEntries) * kBenchEntrySize);
}
BENCHMARK(BM_ZlibUncompress)->Arg(1)->Arg(3)->Unit(benchmark::kMillisecond)->UseRealTime()->MeasureProcessCPUTime();

// Both sides with 1 and 3 threads give every entry's bytes as written: the
// same sorted list of CRC-32s as the entries' source data.
bool sameEntries() {
  std::vector<uLong> expected;
  for (u32 i = 0; i < kBenchEntries; ++i) {
    const std::vector<u8> data = benchEntryData(i);
    expected.push_back(crc32(0, data.data(), uInt(data.size())));
  }
  std::sort(expected.begin(), expected.end());
  for (u32 threads : {1u, 3u}) {
    std::vector<uLong> ours, theirs;
    sResource manager(sResource::kRingSize, threads);
    manager.setRootDirectory(benchTree().root.string().c_str());
    gpBenchCheck = &ours;
    const bool loaded = loadArchive(manager);
    gpBenchCheck = nullptr;
    zlibUncompressAll(int(threads), &theirs);
    std::sort(ours.begin(), ours.end());
    std::sort(theirs.begin(), theirs.end());
    if (!loaded || ours != expected || theirs != expected) {
      std::fprintf(stderr, "rArchiveBench: %u thread(s): the %s entries differ from the written ones\n", threads,
                   !loaded || ours != expected ? "archive's" : "zlib reference's");
      return false;
    }
  }
  return true;
}

void BM_CacheHit(benchmark::State& state) {
  BenchTree& tree = benchTree();
  sResource manager(sResource::kRingSize, 1);
  manager.setRootDirectory(tree.root.string().c_str());
  std::vector<cResource*> held;
  for (u32 i = 0; i < 256; ++i)
    held.push_back(
        manager.getResource(&rBenchBlob::DTI, ("small\\" + std::to_string(i)).c_str(), sResource::kLoadNow));
  for (auto _ : state) {
    cResource* r = manager.getResource(&rBenchBlob::DTI, "small\\128", sResource::kFindOnly);
    benchmark::DoNotOptimize(r);
    manager.releaseResource(r);
  }
  for (cResource* r : held) r->release();
}
BENCHMARK(BM_CacheHit);

void BM_UnorderedMapHit(benchmark::State& state) {
  std::unordered_map<u64, int*> map;
  static int values[256];
  for (u32 i = 0; i < 256; ++i)
    map[sResource::makeKey(("small\\" + std::to_string(i)).c_str(), &rBenchBlob::DTI)] = &values[i];
  for (auto _ : state) {
    // The same work as a cache hit: hash the lower-cased path, find, count a reference.
    auto it = map.find(sResource::makeKey("small\\128", &rBenchBlob::DTI));
    ++*it->second;
    benchmark::DoNotOptimize(it);
    --*it->second;
  }
}
BENCHMARK(BM_UnorderedMapHit);

void BM_LoadNowSmallFiles(benchmark::State& state) {
  BenchTree& tree = benchTree();
  sResource manager(sResource::kRingSize, 1);
  manager.setRootDirectory(tree.root.string().c_str());
  std::vector<std::string> paths;
  for (u32 i = 0; i < kBenchSmallFiles; ++i) paths.push_back("small\\" + std::to_string(i));
  std::vector<cResource*> loaded(kBenchSmallFiles);
  for (auto _ : state) {
    for (u32 i = 0; i < kBenchSmallFiles; ++i)
      loaded[i] = manager.getResource(&rBenchBlob::DTI, paths[i].c_str(), sResource::kLoadNow);
    for (cResource* r : loaded) r->release();
  }
  state.SetItemsProcessed(state.iterations() * kBenchSmallFiles);
}
BENCHMARK(BM_LoadNowSmallFiles)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (!sameEntries()) return 1;
  // Goals, as speed = zlib's time / the archive load's on as many threads:
  // at least 0.9x with 1 and with 3 workers (reading through the ring costs
  // at most a tenth over plain inflate). Three workers load at least twice
  // as fast as one where three cores serve them.
  return runBenchmarksWithRatios(
      {{"BM_ArchiveLoad/1/process_time/real_time", "BM_ZlibUncompress/1/process_time/real_time", 0.9,
        "archive 64 MB, 1 worker vs zlib inflate on 1 thread"},
       {"BM_ArchiveLoad/3/process_time/real_time", "BM_ZlibUncompress/3/process_time/real_time", 0.9,
        "archive 64 MB, 3 workers vs zlib inflate on 3 OpenMP threads"},
       {"BM_CacheHit", "BM_UnorderedMapHit", 0, "cache hit vs std::unordered_map"}},
      {},
      {{"BM_ArchiveLoad/3/process_time/real_time", "BM_ArchiveLoad/1/process_time/real_time", 3, 2.0 / 3.0, 0.8,
        "archive 64 MB, 3 workers vs 1"}});
}
