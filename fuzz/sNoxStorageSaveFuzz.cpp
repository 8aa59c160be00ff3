// Fuzz target: a save file read through the loading manager's file slot and
// the storage system's checks, with a local profile whose key is fixed, so
// that seeds written by our writer open. With GW_SAVE_FUZZ_SEED set to a
// path, the first run writes a valid save file there (the seed).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

#include "core/ZeError.h"
#include "game/flow/info/sInfoMan.h"
#include "game/flow/system/sLoadMan.h"
#include "game/net/sNoxStorage.h"
#include "platform/online/LocalOnline.h"

namespace {

void quietSaveFuzz(const char*, void*) {}

// Function-local because the exit handler and the folder source are plain functions taking no
// argument; it stays empty until the world's constructor sets it.
std::string& fuzzRoot() {
  static std::string root;
  return root;
}
std::string fuzzDocuments() { return fuzzRoot() + "/docs"; }
void removeFuzzRoot() {
  std::error_code ignored;
  if (!fuzzRoot().empty()) std::filesystem::remove_all(fuzzRoot(), ignored);
}

// Moves at least twice even when nothing reports loading yet, then until loading ends, with 40
// moves as the cap so that no input can hang the run.
void runLoader(sLoadMan& loader) {
  for (int i = 0; i < 40 && (i < 2 || loader.isLoading()); ++i) loader.move();
}

struct SaveFuzzWorld {
  online::LocalOnline mService;
  sLoadMan* mpLoader = nullptr;
  sInfoMan* mpInfo = nullptr;
  sNoxStorage* mpStorage = nullptr;

  SaveFuzzWorld() {
    char pattern[] = "/tmp/gw_savefuzz_XXXXXX";
    if (!::mkdtemp(pattern)) std::abort();
    fuzzRoot() = pattern;
    // Registered after the root string is constructed and before the world is complete, so at exit
    // the world is destroyed first, then the folder is removed, then the string goes.
    std::atexit(removeFuzzRoot);
    const std::string profile = fuzzRoot() + "/profile";
    std::filesystem::create_directories(profile);
    std::filesystem::create_directories(fuzzDocuments());
    // Both streams are temporaries, closed at the end of their statements, so the files are
    // complete before the profile is opened.
    std::ofstream(profile + "/profile.ini") << "name=Fuzz\nid=0000000000000001\n";
    std::ofstream(profile + "/key", std::ios::binary) << std::string(32, '\x5a');
    if (!mService.open(profile)) std::abort();
    online::set(&mService);
    sStorage::setFolderSource(fuzzDocuments);
    mpLoader = new sLoadMan;
    mpInfo = new sInfoMan;
    mpStorage = new sNoxStorage;
    mpStorage->setDefaultUser(0);
    if (mpStorage->createSaveFolder() != 0) std::abort();
    if (const char* seed = std::getenv("GW_SAVE_FUZZ_SEED")) {
      mpStorage->buildImage();
      mpLoader->requestWriteImage();
      runLoader(*mpLoader);
      std::filesystem::copy_file(mpStorage->getSaveFolder() + "/" + sNoxStorage::kFileName, seed,
                                 std::filesystem::copy_options::overwrite_existing);
    }
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // Inputs over 131072 bytes are skipped before any set-up.
  if (size > 0x20000) return 0;
  ZeMessageSink& sink = ZeMessageSink::global();
  // Set before the static world is built, so its set-up is quiet too.
  sink.mOutput[ZeMessageSink::kOutputWarning] = quietSaveFuzz;
  sink.mOutput[ZeMessageSink::kOutputError] = quietSaveFuzz;
  static SaveFuzzWorld world;
  {
    // Truncation keeps a longer earlier input from leaving a tail, and the block's end closes the
    // stream before the read is requested.
    std::ofstream out(world.mpStorage->getSaveFolder() + "/" + sNoxStorage::kFileName,
                      std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), std::streamsize(size));
  }
  if (!world.mpLoader->requestReadImage()) return 0;
  runLoader(*world.mpLoader);
  // The image is rebuilt only after a zero result and a passed check; a refused input ends here.
  if (world.mpLoader->getResult() == 0 && world.mpStorage->checkImage()) world.mpStorage->buildImage();
  return 0;
}
