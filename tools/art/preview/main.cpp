// artpreview <demo root> <folder>: draws every preview subject of the demo
// tree into PNG files in the folder and prints each picture's measures.
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "core/app/ZeRegistry.h"
#include "tools/art/preview/ArtPreview.h"
#include "tools/art/preview/PngFile.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: artpreview <demo root> <folder>\n");
    return 2;
  }
  namespace fs = std::filesystem;
  const fs::path folder = argv[2];
  std::error_code ec;
  fs::create_directories(folder, ec);
  // A windowed renderer of its own settings: the user's config is not read.
  const fs::path config = folder / "config.ini";
  std::ofstream(config) << "[DISPLAY]\nFullScreen=off\n";
  ZeRegistry::get().setLocation(ZeRegistry::kKindPath, config.string().c_str());
  artPreview::Studio studio(argv[1]);
  if (!studio.isUp()) {
    std::fprintf(stderr, "artpreview: no GL device (no X display or no GL 3.3 driver)\n");
    return 1;
  }
  int status = 0;
  for (const artPreview::Subject& s : artPreview::subjects()) {
    std::vector<artPreview::Picture> pictures;
    if (!studio.shoot(s, &pictures)) {
      std::fprintf(stderr, "artpreview: %s: its models did not load or draw\n", s.mName);
      status = 1;
    }
    for (const artPreview::Picture& p : pictures) {
      const artPreview::Measure m = artPreview::measure(p);
      const fs::path file = folder / (p.mName + ".png");
      if (!pngFile::write(file.string(), p.mRgba, p.mWidth, p.mHeight)) status = 1;
      std::printf("%s fill %.2f solidity %.2f hues %u\n", file.string().c_str(), m.mFill, m.mSolidity, m.mHues);
    }
  }
  return status;
}
