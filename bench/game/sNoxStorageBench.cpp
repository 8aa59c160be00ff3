// The save path beside a plain write: build the image (checksum included),
// protect its head, lay out the file and replace it safely on the transfer
// worker, against stdio's fwrite of the same bytes into the same folder.
// Argument 0 leaves fsync out on both sides, 1 puts it in on both. Wall time:
// the save path's work runs on the transfer worker.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

#include "bench/common/BenchRatio.h"
#include "game/flow/sInfoMan.h"
#include "game/flow/sLoadMan.h"
#include "game/net/sNoxStorage.h"
#include "platform/online/LocalOnline.h"
#include "platform/os/FileTransfer.h"

namespace {

std::string& benchRoot() {
  static std::string root;
  return root;
}
std::string benchDocuments() { return benchRoot() + "/docs"; }

struct SaveBenchWorld {
  online::LocalOnline mService;
  sLoadMan mLoader;
  sInfoMan mInfo;
  sNoxStorage mStorage;
  std::string mFolder;
};

SaveBenchWorld& world() {
  static SaveBenchWorld* w = [] {
    char pattern[] = "/tmp/gw_savebench_XXXXXX";
    if (!::mkdtemp(pattern)) std::abort();
    benchRoot() = pattern;
    const std::string profile = benchRoot() + "/profile";
    std::filesystem::create_directories(profile);
    std::filesystem::create_directories(benchDocuments());
    std::ofstream(profile + "/profile.ini") << "name=Bench\nid=0000000000000001\n";
    sStorage::setFolderSource(benchDocuments);
    auto* made = new SaveBenchWorld;
    if (!made->mService.open(profile)) std::abort();
    online::set(&made->mService);
    made->mStorage.setDefaultUser(0);
    if (made->mStorage.createSaveFolder() != 0) std::abort();
    made->mFolder = made->mStorage.getSaveFolder();
    return made;
  }();
  return *w;
}

void BM_SavePath(benchmark::State& state) {
  SaveBenchWorld& w = world();
  os::FileTransfer transfer;
  transfer.setSync(state.range(0) != 0);
  std::vector<u8> file(sNoxStorage::kFileMax);
  for (auto _ : state) {
    w.mStorage.buildImage();
    const u8* image = w.mStorage.getImage();
    const u32 n = w.mStorage.protect(image, sNoxStorage::kHeadSize, file.data() + 4, sNoxStorage::kBlockCapacity);
    std::memcpy(file.data(), &n, 4);
    std::memcpy(file.data() + 4 + n, image + sNoxStorage::kHeadSize, sNoxStorage::kClearSize);
    transfer.startReplace(w.mFolder, "savedata.bin", std::vector<u8>(file.begin(), file.begin() + 4 + n +
                                                                        sNoxStorage::kClearSize),
                          false);
    transfer.wait();
    if (transfer.getResult() != os::TransferResult::kOk) state.SkipWithError("save failed");
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * (sNoxStorage::kClearSize + 60));
}
BENCHMARK(BM_SavePath)->Arg(0)->Arg(1)->UseRealTime()->Unit(benchmark::kMicrosecond);

void BM_PlainWrite(benchmark::State& state) {
  SaveBenchWorld& w = world();
  const std::vector<u8> bytes(sNoxStorage::kClearSize + 60, 0x5A);
  const std::string path = w.mFolder + "/plain.bin";
  for (auto _ : state) {
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) {
      state.SkipWithError("open failed");
      break;
    }
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fflush(f);
    if (state.range(0) != 0) ::fsync(::fileno(f));
    std::fclose(f);
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes.size()));
}
BENCHMARK(BM_PlainWrite)->Arg(0)->Arg(1)->UseRealTime()->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  const int code = runBenchmarksWithRatios(
      {{"BM_SavePath/0/real_time", "BM_PlainWrite/0/real_time", 0.8, "save path vs fwrite, fsync excluded"},
       {"BM_SavePath/1/real_time", "BM_PlainWrite/1/real_time", 0.8, "save path vs fwrite, fsync included"}});
  std::error_code ignored;
  std::filesystem::remove_all(benchRoot(), ignored);
  return code;
}
