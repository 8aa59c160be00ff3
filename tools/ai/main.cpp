// navwrite FOLDER: writes the one-triangle mesh ("triangle.nav") and a 4 × 4
// grid of linked triangles ("grid.nav") into FOLDER.
#include <cstdio>
#include <fstream>
#include <string>

#include "tools/ai/NavWriter.h"

namespace {
bool writeFile(const std::string& path, const std::vector<u8>& bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
  return bool(out);
}
}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: navwrite FOLDER\n");
    return 2;
  }
  const std::string folder = argv[1];
  if (!writeFile(folder + "/triangle.nav", NavWriter::write(NavWriter::oneTriangle())) ||
      !writeFile(folder + "/grid.nav", NavWriter::write(NavWriter::grid(4, 100.0f, 0x100)))) {
    std::fprintf(stderr, "navwrite: cannot write into %s\n", argv[1]);
    return 1;
  }
  return 0;
}
