// Replay driver: runs the fuzz target named first on the command line over
// every file of the folders (or files) after it, so the seed corpora run as
// ordinary tests.
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "fuzz/FuzzReplayTable.h"

namespace {
int replayFile(int (*run)(const uint8_t*, size_t), const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    std::fprintf(stderr, "cannot read %s\n", path.string().c_str());
    return 1;
  }
  std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  run(bytes.data(), bytes.size());
  return 0;
}
}  // namespace

int main(int argc, char** argv) {
  int (*run)(const uint8_t*, size_t) = nullptr;
  for (size_t i = 0; argc > 1 && i < kFuzzReplayCount; ++i)
    if (std::strcmp(kFuzzReplays[i].mpName, argv[1]) == 0) run = kFuzzReplays[i].mpRun;
  if (!run) {
    std::fprintf(stderr, "usage: fuzz_replay <target> <file or folder>...; no target named %s\n",
                 argc > 1 ? argv[1] : "");
    return 2;
  }
  int failures = 0, runs = 0;
  // Made absolute first: a target may change the working folder (the resource
  // manager makes its root the current one).
  std::vector<std::filesystem::path> args;
  for (int i = 2; i < argc; ++i) args.push_back(std::filesystem::absolute(argv[i]));
  for (const std::filesystem::path& arg : args) {
    if (std::filesystem::is_directory(arg)) {
      for (const auto& entry : std::filesystem::recursive_directory_iterator(arg)) {
        if (!entry.is_regular_file()) continue;
        failures += replayFile(run, entry.path());
        ++runs;
      }
    } else {
      failures += replayFile(run, arg);
      ++runs;
    }
  }
  std::printf("replayed %d inputs\n", runs);
  return failures == 0 && runs > 0 ? 0 : 1;
}
