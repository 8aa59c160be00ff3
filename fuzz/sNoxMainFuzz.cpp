// Fuzz target: the game main system's documents, each input read as a scene
// and as a configuration document. A document that loads saves, and its
// saved form loads again; then the frame's timing step runs with what it set.
// The main system's own documents, written at the start, are read back after
// every input, so each input meets the same main system.
#include <cstdint>
#include <vector>

#include "core/io/ZeMemoryStream.h"
#include "core/io/ZeMemoryStreamBytes.h"
#include "fuzz/FuzzGame.h"

namespace {

std::vector<u8> mainDocument(sNoxMain& main, bool config, bool* ok) {
  ZeMemoryStream out;
  *ok = config ? main.saveConfig(&out) : main.saveScene(&out);
  return writtenBytes(out);
}

bool loadMainDocument(sNoxMain& main, bool config, const u8* data, size_t size) {
  ZeMemoryStream in(const_cast<u8*>(data), u32(size), ZeMemoryStream::kReadable);
  return config ? main.loadConfig(&in) : main.loadScene(&in);
}

struct MainDocuments {
  std::vector<u8> mScene, mConfig;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > fuzz::kMaxInput) return 0;
  sNoxMain& main = fuzz::GameWorld::get().main();
  static const MainDocuments pristine = [&main] {
    bool ok = false;
    MainDocuments documents;
    documents.mScene = mainDocument(main, false, &ok);
    documents.mConfig = mainDocument(main, true, &ok);
    return documents;
  }();
  fuzz::writeSeedsOnce([] { return fuzz::Seeds{{"scene.xml", pristine.mScene}, {"config.xml", pristine.mConfig}}; });
  for (bool config : {false, true}) {
    if (!loadMainDocument(main, config, data, size)) continue;
    bool ok = false;
    const std::vector<u8> saved = mainDocument(main, config, &ok);
    if (!ok || !loadMainDocument(main, config, saved.data(), saved.size())) __builtin_trap();
    main.sMain::move();
  }
  loadMainDocument(main, false, pristine.mScene.data(), pristine.mScene.size());
  loadMainDocument(main, true, pristine.mConfig.data(), pristine.mConfig.size());
  main.resetFrame();
  return 0;
}
