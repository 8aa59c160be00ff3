// Stage data formats beside plain references over the same data: loading a
// 2,000-node hit tree beside one fread of the same bytes into packed node
// structs; parsing a 5,000-line ini text beside inih's ini_parse_string; the
// pack search over 1,000 packs of 64 members beside a std::unordered_set
// lookup loop. Each pair is checked to give the same answer before timing.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ini.h>
#include <random>
#include <string>
#include <unordered_set>
#include <vector>

#include "bench/common/BenchHeapCount.h"
#include "bench/common/BenchRatio.h"
#include "core/io/ZeMemoryStream.h"
#include "game/flow/script/resource/rArchivePack.h"
#include "game/flow/script/resource/rHit.h"
#include "game/flow/script/resource/rIni.h"
#include "tools/gameformats/StageFormatWriters.h"

namespace {

using Bytes = std::vector<u8>;

// ---- hit tree ----

constexpr u32 kHitNodes = 2000;

#pragma pack(push, 1)
// Without the packing the compiler would pad before mJnt0 and the size would grow. Packed, the
// fields add up to 1 + 2 + 2 + 1 + 4 + 28 + 4 = 42 bytes.
struct PackedHitNode {
  u8 mShape;
  s16 mJnt0, mJnt1;
  u8 mSpare;
  u32 mAttr;
  f32 mRadius, mX0, mY0, mZ0, mX1, mY1, mZ1;
  u8 mType, mTypeSpare[3];
};
#pragma pack(pop)
// Ties this layout to the loader's record size, since freadNodes reads records straight into an
// array of these structs.
static_assert(sizeof(PackedHitNode) == rHit::Node::kRecordSize);

// Built on the first call and kept. The seed is fixed and each draw has its own statement, so
// every run gets the same tree; an added draw would change all the nodes after it.
const Bytes& hitFile() {
  static const Bytes bytes = [] {
    std::mt19937 random(96);
    std::vector<gameformats::ShapeNode> nodes;
    for (u32 n = 0; n < kHitNodes; ++n) {
      const s8 shape = s8(random() % 2);
      const s8 type = s8(random() % 3);
      const s16 joint = s16(random() % 60);
      const f32 radius = 5.0f + f32(random() % 40);
      const f32 y1 = f32(random() % 100);
      nodes.push_back({shape, type, joint, joint, radius, 0.0f, y1});
    }
    return gameformats::hitTree(nodes);
  }();
  return bytes;
}

// The reference: the header, then every record in one fread.
std::vector<PackedHitNode> freadNodes(const Bytes& bytes) {
  // The cast is only there because fmemopen takes a non-const pointer; mode "rb" never writes to
  // the buffer.
  FILE* file = fmemopen(const_cast<u8*>(bytes.data()), bytes.size(), "rb");
  u8 header[rHit::kHeaderSize];
  std::vector<PackedHitNode> nodes;
  if (file && std::fread(header, 1, sizeof header, file) == sizeof header) {
    u32 count = 0;
    // The node count sits at byte 8 of the header and is copied out in the host's byte order.
    std::memcpy(&count, header + 8, 4);
    nodes.resize(count);
    // A short read gives an empty list rather than a partly filled one, so sameNodes sees a wrong
    // count instead of stale zeros.
    if (std::fread(nodes.data(), sizeof(PackedHitNode), count, file) != count) nodes.clear();
  }
  if (file) std::fclose(file);
  return nodes;
}

bool loadHit(rHit& tree, const Bytes& bytes) {
  ZeMemoryStream stream(const_cast<u8*>(bytes.data()), u32(bytes.size()), ZeMemoryStream::kReadable);
  return tree.load(&stream);
}

bool sameNodes() {
  rHit tree;
  const std::vector<PackedHitNode> plain = freadNodes(hitFile());
  // Equal counts are settled first, so the loop below can index both sides with the same n.
  if (!loadHit(tree, hitFile()) || tree.getNodeNum() != plain.size()) return false;
  for (u32 n = 0; n < plain.size(); ++n) {
    const auto* node = tree.getNode(n)->castTo<rHit::Node>();
    // The raw bytes are unsigned here, so they are cast to signed before comparing; a byte of 0xFF
    // has to count as -1, not 255.
    if (!node || node->mShape != s8(plain[n].mShape) || node->mJnt0 != plain[n].mJnt0 ||
        node->mRadius != plain[n].mRadius || node->mY1 != plain[n].mY1 || node->mType != s8(plain[n].mType))
      return false;
  }
  return true;
}

void BM_HitTreeLoad(benchmark::State& state) {
  // Read after main's check has already built the file bytes, so the count holds only what the
  // loop allocates. kAvgIterations then divides it by the number of iterations.
  const u64 before = benchHeapAllocations();
  for (auto _ : state) {
    // Declared inside the loop, so making and destroying the tree is timed along with the load, as
    // the reference's vector is in freadNodes.
    rHit tree;
    benchmark::DoNotOptimize(loadHit(tree, hitFile()));
  }
  state.counters["heap_allocs"] =
      benchmark::Counter(double(benchHeapAllocations() - before), benchmark::Counter::kAvgIterations);
}
void BM_FreadNodes(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(freadNodes(hitFile()));
}
BENCHMARK(BM_HitTreeLoad)->MinTime(0.2)->Repetitions(5);
BENCHMARK(BM_FreadNodes)->MinTime(0.2)->Repetitions(5);

// ---- ini text ----

constexpr u32 kIniLines = 5000;

// Sections of 49 key lines; values are decimal, hexadecimal, float and quoted
// texts, which inih hands over as they stand.
const std::string& iniText() {
  static const std::string text = [] {
    std::mt19937 random(139);
    std::string out;
    u32 section = 0;
    for (u32 line = 0; line < kIniLines; ++line) {
      if (line % 50 == 0) {
        out += "[Section" + std::to_string(section++) + "]\n";
        continue;
      }
      const u32 kind = random() % 4;
      const u32 value = random() % 100000;
      // The line number makes each key unique in the whole text, so no lookup depends on how
      // duplicates are handled.
      out += "key" + std::to_string(line) + " = ";
      switch (kind) {
        case 0:
          out += std::to_string(value);
          break;
        case 1:
          // Decimal digits are also valid hexadecimal ones, but mean another number: 0x100 reads
          // back as 256. The largest, 0x99999, is 629,145 and fits a u32.
          out += "0x" + std::to_string(value);
          break;
        case 2:
          // A fraction of .25 on at most five digits is exact in an f32, so sameIniValues can
          // compare floats without a tolerance.
          out += "0f" + std::to_string(value) + ".25";
          break;
        default:
          out += "\"text" + std::to_string(value) + "\"";
          break;
      }
      out += "\n";
    }
    return out;
  }();
  return text;
}

struct Triple {
  std::string mSection, mKey, mValue;
};
int collect(void* user, const char* section, const char* key, const char* value) {
  // Copies the three texts, because inih's pointers are good only during the call.
  static_cast<std::vector<Triple>*>(user)->push_back({section, key, value});
  // inih takes zero from a handler as an error, so success has to be nonzero.
  return 1;
}
// The reference's handler only counts the bytes it is handed, as a reader
// that looks values up later would keep them.
int countBytes(void* user, const char* section, const char* key, const char* value) {
  *static_cast<size_t*>(user) += std::strlen(section) + std::strlen(key) + std::strlen(value);
  return 1;
}

bool sameIniValues() {
  std::vector<Triple> triples;
  // Zero means that inih met no error. The count must be 5,000 - 100 = 4,900, one per key line, or
  // the loop below could pass on too few values.
  if (ini_parse_string(iniText().c_str(), collect, &triples) != 0 ||
      triples.size() != kIniLines - kIniLines / 50)
    return false;
  rIni table;
  table.parse(iniText().data(), u32(iniText().size()));
  for (const Triple& t : triples) {
    const std::string name = t.mSection + "." + t.mKey;
    const std::string& v = t.mValue;
    // The kind is told from the raw text's first characters: a quote, 0f or 0x. Anything else
    // counts as decimal.
    const bool text = v[0] == '"', real = v.compare(0, 2, "0f") == 0, hex = v.compare(0, 2, "0x") == 0;
    const u16 type = text   ? ZeProperty::kString
                     : real ? ZeProperty::kF32
                     : hex  ? ZeProperty::kU32
                            : ZeProperty::kS32;
    const ZeProperty* p = table.find(name.c_str(), type);
    if (!p) return false;
    // inih keeps the quotes, so the first and last characters are dropped before comparing.
    if (text && v.substr(1, v.size() - 2) != p->getString()) return false;
    if (real && p->getF32() != std::strtof(v.c_str() + 2, nullptr)) return false;
    if (hex && p->getU32() != u32(std::strtoul(v.c_str() + 2, nullptr, 16))) return false;
    // The decimal is fetched through the unsigned getter, so both sides are cast to s32 to compare
    // as signed values.
    if (!text && !real && !hex && s32(p->getU32()) != s32(std::strtol(v.c_str(), nullptr, 10))) return false;
  }
  return true;
}

void BM_IniParse(benchmark::State& state) {
  const u64 before = benchHeapAllocations();
  for (auto _ : state) {
    rIni table;
    table.parse(iniText().data(), u32(iniText().size()));
    benchmark::DoNotOptimize(table.getPropertyList());
  }
  state.counters["heap_allocs"] =
      benchmark::Counter(double(benchHeapAllocations() - before), benchmark::Counter::kAvgIterations);
}
void BM_InihParse(benchmark::State& state) {
  for (auto _ : state) {
    size_t bytes = 0;
    benchmark::DoNotOptimize(ini_parse_string(iniText().c_str(), countBytes, &bytes));
    benchmark::DoNotOptimize(bytes);
  }
}
BENCHMARK(BM_IniParse)->MinTime(0.2)->Repetitions(5);
BENCHMARK(BM_InihParse)->MinTime(0.2)->Repetitions(5);

// ---- pack search ----

constexpr u32 kPacks = 1000, kMembers = 64, kWanted = 4096, kFullPack = 900;

struct PackData {
  std::vector<gameformats::PackEntry> mPacks;
  std::vector<u32> mWanted;
};

// Pack 900 is wholly wanted, packs 0 to 99 only up to their 41st member, a
// few more hashes of no pack fill the list to 4,096.
const PackData& packData() {
  static const PackData data = [] {
    std::mt19937 random(131);
    PackData d;
    for (u32 n = 0; n < kPacks; ++n) {
      gameformats::PackEntry& pack = d.mPacks.emplace_back();
      pack.mNo = u16(n);
      for (u32 m = 0; m < kMembers; ++m) {
        // Setting the low bit keeps a hash from being 0, a value that setFind leaves out of its
        // set.
        const u32 hash = random() | 1;
        pack.mMembers.push_back(hash);
      }
    }
    // Pack 900 gives 64 hashes and the first hundred packs 40 each, 4,064 together, so the loop
    // below adds 32 more.
    d.mWanted = d.mPacks[kFullPack].mMembers;
    for (u32 n = 0; n < 100; ++n)
      d.mWanted.insert(d.mWanted.end(), d.mPacks[n].mMembers.begin(), d.mPacks[n].mMembers.begin() + 40);
    while (d.mWanted.size() < kWanted) {
      const u32 hash = random() | 1;
      d.mWanted.push_back(hash);
    }
    // Mixes the list so that pack 900's members do not stand together at its front.
    std::shuffle(d.mWanted.begin(), d.mWanted.end(), random);
    return d;
  }();
  return data;
}

rArchivePack& packIndex() {
  // Held by pointer and never deleted, so the index has no destructor to run at exit.
  static rArchivePack* index = [] {
    auto* made = new rArchivePack;
    Bytes bytes = gameformats::archivePack(packData().mPacks);
    ZeMemoryStream stream(bytes.data(), u32(bytes.size()), ZeMemoryStream::kReadable);
    if (!made->load(&stream)) std::abort();
    return made;
  }();
  return *index;
}

s32 oursFind() {
  const std::vector<u32>& wanted = packData().mWanted;
  const rArchivePack::Pack* pack = packIndex().findPack(wanted.data(), u32(wanted.size()));
  // Pack numbers run from 0 to 999, so -1 cannot be mistaken for one.
  return pack ? pack->getNo() : -1;
}

// The reference: the same walk, each member looked up in a hash set of the list.
s32 setFind() {
  const std::vector<u32>& wanted = packData().mWanted;
  // Built anew on each call, so BM_UnorderedSetFind times filling the set as well as the lookups.
  std::unordered_set<u32> set;
  for (u32 hash : wanted)
    if (hash) set.insert(hash);
  s32 result = -1;
  u32 best = 0;
  for (const gameformats::PackEntry& pack : packData().mPacks) {
    u32 j = 0;
    while (j < pack.mMembers.size() && set.count(pack.mMembers[j])) ++j;
    // Only a pack found whole counts, and only if longer than the best so far, so the first of
    // equal length wins and an empty pack never does. Pack 900 reaches j = 64 and is taken; one
    // that stops at j = 40 is passed over.
    if (j == pack.mMembers.size() && j > best) {
      best = j;
      result = pack.mNo;
    }
  }
  return result;
}

void BM_FindPack(benchmark::State& state) {
  oursFind();  // the search's storage grows once
  // Taken after the warm-up call, so that call's allocations stay out of the count.
  const u64 before = benchHeapAllocations();
  for (auto _ : state) benchmark::DoNotOptimize(oursFind());
  state.counters["heap_allocs"] =
      benchmark::Counter(double(benchHeapAllocations() - before), benchmark::Counter::kAvgIterations);
}
void BM_UnorderedSetFind(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(setFind());
}
BENCHMARK(BM_FindPack)->MinTime(0.2)->Repetitions(5);
BENCHMARK(BM_UnorderedSetFind)->MinTime(0.2)->Repetitions(5);

}  // namespace

int main(int argc, char** argv) {
  // The checks also build the shared inputs, which are made on first use, so no benchmark pays for
  // that.
  if (!sameNodes()) {
    std::fprintf(stderr, "StageFormatBench: the hit tree's nodes differ from the plain read\n");
    return 1;
  }
  if (!sameIniValues()) {
    std::fprintf(stderr, "StageFormatBench: the ini table's values differ from inih's\n");
    return 1;
  }
  // Each search is held to 900 rather than to the other's answer, so two that both found nothing
  // would still fail.
  if (oursFind() != s32(kFullPack) || setFind() != s32(kFullPack)) {
    std::fprintf(stderr, "StageFormatBench: the pack searches answer differently\n");
    return 1;
  }
  benchmark::Initialize(&argc, argv);
  return runBenchmarksWithRatios({
      {"BM_HitTreeLoad", "BM_FreadNodes", 0.5, "2,000-node hit tree load vs fread into structs"},
      {"BM_IniParse", "BM_InihParse", 0.8, "5,000-line ini parse vs inih"},
      {"BM_FindPack", "BM_UnorderedSetFind", 0.5, "pack search, 1,000 packs of 64, 4,096 hashes"},
  });
}
