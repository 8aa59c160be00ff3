// docwrite: writes the seed documents of the object serializer into a folder.
//   docwrite OUTDIR
#include <cstdio>
#include <string>

#include "tools/docwrite/DocWriter.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: docwrite OUTDIR\n");
    return 2;
  }
  int failures = 0;
  for (const DocFile& file : docWriteSeeds()) {
    const std::string path = std::string(argv[1]) + "/" + file.name;
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f || std::fwrite(file.bytes.data(), 1, file.bytes.size(), f) != file.bytes.size()) {
      std::fprintf(stderr, "docwrite: cannot write %s\n", path.c_str());
      ++failures;
    }
    if (f) std::fclose(f);
  }
  return failures ? 1 : 0;
}
