// The save path beside a plain safe replace: ours builds the image (checksum
// included), protects its head, lays out the file and replaces it safely on
// the transfer worker; the reference writes the same file's bytes with stdio
// into a temporary file, keeps the old file as a backup link, renames the new
// one over it, reads it back and drops the backup, as the transfer does. Both
// leave the same file (checked before timing). Argument 0 leaves fsync out on
// both sides, 1 puts it in on both (the file and the folder). Wall time: the
// save path's work runs on the transfer worker.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <unistd.h>
#include <vector>

#include "bench/common/BenchRatio.h"
#include "game/flow/info/sInfoMan.h"
#include "game/flow/system/sLoadMan.h"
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

// One save through the storage system and the transfer worker; false when it failed.
bool savePath(SaveBenchWorld& w, os::FileTransfer& transfer, std::vector<u8>& file) {
  w.mStorage.buildImage();
  const u8* image = w.mStorage.getImage();
  const u32 n = w.mStorage.protect(image, sNoxStorage::kHeadSize, file.data() + 4, sNoxStorage::kBlockCapacity);
  std::memcpy(file.data(), &n, 4);
  std::memcpy(file.data() + 4 + n, image + sNoxStorage::kHeadSize, sNoxStorage::kClearSize);
  transfer.startReplace(w.mFolder, "savedata.bin",
                        std::vector<u8>(file.begin(), file.begin() + 4 + n + sNoxStorage::kClearSize), false);
  transfer.wait();
  return transfer.getResult() == os::TransferResult::kOk;
}

void BM_SavePath(benchmark::State& state) {
  SaveBenchWorld& w = world();
  os::FileTransfer transfer;
  transfer.setSync(state.range(0) != 0);
  std::vector<u8> file(sNoxStorage::kFileMax);
  for (auto _ : state)
    if (!savePath(w, transfer, file)) state.SkipWithError("save failed");
  state.SetBytesProcessed(int64_t(state.iterations()) * (sNoxStorage::kClearSize + 60));
}
BENCHMARK(BM_SavePath)->Arg(0)->Arg(1)->UseRealTime()->Unit(benchmark::kMicrosecond);

std::vector<u8> readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<u8>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The reference's safe replace of `folder`/`name` with `bytes`.
bool plainReplace(const std::string& folder, const std::string& name, const std::vector<u8>& bytes, bool sync) {
  const std::string path = folder + "/" + name, temp = path + ".tmp", backup = path + ".bak";
  std::remove(temp.c_str());
  FILE* f = std::fopen(temp.c_str(), "wbx");
  if (!f) return false;
  bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size() && std::fflush(f) == 0;
  if (ok && sync) ok = ::fsync(::fileno(f)) == 0;
  ok = std::fclose(f) == 0 && ok;
  std::remove(backup.c_str());
  const bool hadOld = ::link(path.c_str(), backup.c_str()) == 0;
  ok = ok && std::rename(temp.c_str(), path.c_str()) == 0;
  if (sync) {
    const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) ::fsync(dir), ::close(dir);
  }
  ok = ok && readFile(path) == bytes;
  if (hadOld) std::remove(backup.c_str());
  return ok;
}

// The file ours writes, taken once from a save (the reference writes these bytes).
const std::vector<u8>& savedFile() {
  static const std::vector<u8> bytes = [] {
    SaveBenchWorld& w = world();
    os::FileTransfer transfer;
    transfer.setSync(false);
    std::vector<u8> file(sNoxStorage::kFileMax);
    if (!savePath(w, transfer, file)) return std::vector<u8>();
    return readFile(w.mFolder + "/savedata.bin");
  }();
  return bytes;
}

void BM_PlainReplace(benchmark::State& state) {
  SaveBenchWorld& w = world();
  const std::vector<u8>& bytes = savedFile();
  for (auto _ : state)
    if (!plainReplace(w.mFolder, "plain.bin", bytes, state.range(0) != 0)) state.SkipWithError("write failed");
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes.size()));
}
BENCHMARK(BM_PlainReplace)->Arg(0)->Arg(1)->UseRealTime()->Unit(benchmark::kMicrosecond);

// Both sides leave the same file.
bool sameFiles() {
  SaveBenchWorld& w = world();
  const std::vector<u8>& ours = savedFile();
  return !ours.empty() && plainReplace(w.mFolder, "plain.bin", ours, false) &&
         readFile(w.mFolder + "/plain.bin") == ours;
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (!sameFiles()) {
    std::fprintf(stderr, "sNoxStorageBench: the save path and the plain replace leave different files\n");
    return 1;
  }
  const int code = runBenchmarksWithRatios(
      {{"BM_SavePath/0/real_time", "BM_PlainReplace/0/real_time", 0.8, "save path vs stdio safe replace, no fsync"},
       {"BM_SavePath/1/real_time", "BM_PlainReplace/1/real_time", 0.8,
        "save path vs stdio safe replace, fsync included"}});
  std::error_code ignored;
  std::filesystem::remove_all(benchRoot(), ignored);
  return code;
}
