// gamefmtwrite FOLDER: writes the sample file of each of the game's own
// resource formats into FOLDER (the fuzz targets' seeds).
#include <cstdio>
#include <fstream>

#include "tools/gameformats/GameFormatWriters.h"
#include "tools/gameformats/StageFormatWriters.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: gamefmtwrite FOLDER\n");
    return 2;
  }
  auto samples = gameformats::samples();
  for (auto& sample : gameformats::stageSamples()) samples.push_back(std::move(sample));
  for (const auto& [name, bytes] : samples) {
    std::ofstream out(std::string(argv[1]) + "/" + name, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    if (!out) {
      std::fprintf(stderr, "gamefmtwrite: cannot write %s\n", name.c_str());
      return 1;
    }
  }
  return 0;
}
