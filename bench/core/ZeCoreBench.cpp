// Core lookups and hashing beside the standard library and zlib.
#include <benchmark/benchmark.h>

#include <string>
#include <unordered_map>
#include <vector>
#include <zlib.h>

#include "bench/common/BenchRatio.h"
#include "core/math/ZeCrc.h"
#include "core/object/ZeDTI.h"

namespace {

std::string makeText(size_t n) {
  std::string s(n, 'a');
  for (size_t i = 0; i < n; ++i) s[i] = char('a' + (i * 7) % 26);
  return s;
}

void BM_HashString(benchmark::State& state) {
  std::string s = makeText(size_t(state.range(0)));
  for (auto _ : state) benchmark::DoNotOptimize(ZeCrc::hashString(s.c_str()));
  state.SetBytesProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_HashString)->Arg(16)->Arg(64)->Arg(4096);

void BM_ZlibCrc32(benchmark::State& state) {
  std::string s = makeText(size_t(state.range(0)));
  for (auto _ : state)
    benchmark::DoNotOptimize(crc32(0, reinterpret_cast<const Bytef*>(s.data()), uInt(s.size())));
  state.SetBytesProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_ZlibCrc32)->Arg(16)->Arg(64)->Arg(4096);

// About 4,150 records as the game registers them: a tree a few levels deep,
// and the concrete pawn classes with explicit kind ids that cluster in a few
// id buckets.
struct RecordSet {
  std::vector<std::string> names;
  std::vector<ZeDTI*> records;
  std::unordered_map<std::string, ZeDTI*> byName;
  std::unordered_map<u32, ZeDTI*> byId;

  RecordSet() {
    constexpr int kCount = 4150;
    names.reserve(kCount);
    for (int i = 0; i < kCount; ++i) names.push_back("benchClass" + std::to_string(i));
    for (int i = 0; i < kCount; ++i) {
      ZeDTI* parent = i == 0 ? nullptr : records[size_t((i - 1) / 4)];
      // One record in five gets an explicit kind id: kind byte, 16-bit id, variant.
      u32 id = (i % 5 == 0) ? (0x03000000u | (u32(i / 5) << 8)) : 0;
      auto* r = new ZeDTI(names[size_t(i)].c_str(), parent, 16, id, 0);
      r->registerClass();
      records.push_back(r);
      byName[names[size_t(i)]] = r;
      byId[r->getId()] = r;
    }
  }
};

RecordSet& recordSet() {
  static RecordSet set;
  return set;
}

void BM_FindByName(benchmark::State& state) {
  RecordSet& set = recordSet();
  size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(ZeDTI::findByName(set.names[i].c_str(), &ZeDTI::root()));
    i = (i + 97) % set.names.size();
  }
}
BENCHMARK(BM_FindByName);

void BM_UnorderedMapByName(benchmark::State& state) {
  RecordSet& set = recordSet();
  size_t i = 0;
  for (auto _ : state) {
    // Built from a C string each time, as a lookup by name would be.
    benchmark::DoNotOptimize(set.byName.find(std::string(set.names[i].c_str())));
    i = (i + 97) % set.names.size();
  }
}
BENCHMARK(BM_UnorderedMapByName);

void BM_FindById(benchmark::State& state) {
  RecordSet& set = recordSet();
  size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(ZeDTI::findById(set.records[i]->getId()));
    i = (i + 97) % set.records.size();
  }
}
BENCHMARK(BM_FindById);

void BM_UnorderedMapById(benchmark::State& state) {
  RecordSet& set = recordSet();
  size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(set.byId.find(set.records[i]->getId()));
    i = (i + 97) % set.records.size();
  }
}
BENCHMARK(BM_UnorderedMapById);

// Type test of the deepest record against an ancestor `levels` up the tree.
void BM_IsKindOf(benchmark::State& state) {
  RecordSet& set = recordSet();
  ZeDTI* leaf = set.records.back();
  ZeDTI* target = leaf;
  for (int i = 0; i < state.range(0) && target->getParent(); ++i) target = target->getParent();
  for (auto _ : state) benchmark::DoNotOptimize(leaf->isKindOf(target));
}
BENCHMARK(BM_IsKindOf)->DenseRange(0, 6, 2);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  return runBenchmarksWithRatios({
      {"BM_HashString/16", "BM_ZlibCrc32/16", 0, "CRC-32 of a 16-byte C string vs zlib crc32"},
      {"BM_HashString/4096", "BM_ZlibCrc32/4096", 0, "CRC-32 of a 4096-byte C string vs zlib crc32"},
      {"BM_FindByName", "BM_UnorderedMapByName", 0, "class record by name vs std::unordered_map"},
      {"BM_FindById", "BM_UnorderedMapById", 0, "class record by id vs std::unordered_map"},
  });
}
