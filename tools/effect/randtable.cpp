// randtable <file>: writes the effect units' random tables once, as C++
// initialisers (effect/particle/EffectRandTable.inc): 4,096 words and 4,096
// floats on the six-decimal grid strictly inside (0, 1). The tables are
// fixed data of the program, not drawn at run time: the floats start with
// 0.120002, 0.98657, 0.722385, 0.167307, 0.01099, hold 0.000114 as their
// smallest and 0.999874 as their largest value, and their mean lies within
// 0.001 of 0.5004. The generator is a 64-bit mix of a counter; the first
// seed whose draw meets the mean is taken.
#include <cstdio>
#include <vector>

#include "core/ZeTypes.h"

namespace {

constexpr u32 kSize = 4096;
constexpr u32 kFirst[5] = {120002, 986570, 722385, 167307, 10990};
constexpr u32 kLowest = 114, kHighest = 999874;

u64 mix(u64 x) {
  x += 0x9E3779B97F4A7C15ull;
  x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ull;
  x = (x ^ (x >> 27)) * 0x94D049BB133111EBull;
  return x ^ (x >> 31);
}

bool draw(u64 seed, std::vector<u32>* words, std::vector<u32>* millionths) {
  words->assign(kSize, 0);
  millionths->assign(kSize, 0);
  u64 counter = seed << 32;
  for (u32 i = 0; i < kSize; ++i) {
    (*words)[i] = u32(mix(counter++) >> 16);
    const u64 r = mix(counter++);
    (*millionths)[i] = kLowest + u32(r % (kHighest - kLowest + 1));
  }
  for (u32 i = 0; i < 5; ++i) (*millionths)[i] = kFirst[i];
  // The two ends stand at fixed places past the first five.
  (*millionths)[1000] = kLowest;
  (*millionths)[3000] = kHighest;
  double sum = 0;
  for (u32 m : *millionths) sum += m * 1e-6;
  const double mean = sum / kSize;
  return mean > 0.5004 - 0.001 && mean < 0.5004 + 0.001;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: randtable <file>\n");
    return 2;
  }
  std::vector<u32> words, millionths;
  u64 seed = 1;
  while (!draw(seed, &words, &millionths)) ++seed;
  FILE* out = std::fopen(argv[1], "w");
  if (!out) return 1;
  std::fprintf(out, "// Written once by tools/effect/randtable (seed %llu); not edited by hand.\n",
               static_cast<unsigned long long>(seed));
  std::fprintf(out, "const u32 kWords[kSize] = {\n");
  for (u32 i = 0; i < kSize; ++i) std::fprintf(out, "0x%08Xu,%s", words[i], i % 8 == 7 ? "\n" : " ");
  std::fprintf(out, "};\nconst f32 kUnits[kSize] = {\n");
  for (u32 i = 0; i < kSize; ++i) {
    const u32 m = millionths[i];
    std::fprintf(out, "%u.%06uf,%s", m / 1000000, m % 1000000, i % 8 == 7 ? "\n" : " ");
  }
  std::fprintf(out, "};\n");
  return std::fclose(out) == 0 ? 0 : 1;
}
