// arcwrite: packs files into an archive.
//   arcwrite OUT.arc CLASS PATH FILE [CLASS PATH FILE ...]
//   arcwrite --keys OUT.arc CLASS PATH [CLASS PATH ...]
// CLASS is a class name (its registered id, or the id its name hashes to) or
// a number such as 0x0A1B2C3D. PATH is the resource path without folder and
// extension; FILE is the file whose bytes become the entry.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "tools/arcwrite/ArcWriter.h"

namespace {

u32 parseClass(const char* text) {
  if (text[0] >= '0' && text[0] <= '9') return u32(std::strtoul(text, nullptr, 0));
  return ArcWriter::classIdOf(text);
}

bool readFile(const char* name, std::vector<u8>* out) {
  FILE* f = std::fopen(name, "rb");
  if (!f) return false;
  u8 buffer[65536];
  size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) out->insert(out->end(), buffer, buffer + n);
  std::fclose(f);
  return true;
}

int usage() {
  std::fprintf(stderr,
               "usage: arcwrite OUT.arc CLASS PATH FILE [CLASS PATH FILE ...]\n"
               "       arcwrite --keys OUT.arc CLASS PATH [CLASS PATH ...]\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc >= 2 && std::strcmp(argv[1], "--keys") == 0) {
    if (argc < 3 || (argc - 3) % 2 != 0) return usage();
    std::vector<u64> keys;
    for (int i = 3; i < argc; i += 2) keys.push_back(ArcWriter::makeKey(argv[i + 1], parseClass(argv[i])));
    if (!ArcWriter::writeFile(argv[2], ArcWriter::buildKeys(keys))) {
      std::fprintf(stderr, "arcwrite: cannot write %s\n", argv[2]);
      return 1;
    }
    return 0;
  }
  if (argc < 2 || (argc - 2) % 3 != 0) return usage();
  ArcWriter writer;
  for (int i = 2; i < argc; i += 3) {
    if (std::strlen(argv[i + 1]) >= 64) {
      std::fprintf(stderr, "arcwrite: path too long: %s\n", argv[i + 1]);
      return 1;
    }
    std::vector<u8> data;
    if (!readFile(argv[i + 2], &data)) {
      std::fprintf(stderr, "arcwrite: cannot read %s\n", argv[i + 2]);
      return 1;
    }
    writer.add(argv[i + 1], parseClass(argv[i]), data.data(), data.size());
  }
  if (writer.items().size() > 0xFFFF || !writer.write(argv[1])) {
    std::fprintf(stderr, "arcwrite: cannot write %s\n", argv[1]);
    return 1;
  }
  return 0;
}
