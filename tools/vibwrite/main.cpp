// vibwrite: writes a small vibration table for tests, fuzz seeds and the demo tree.
//   vibwrite <out.vib>
//   vibwrite demo <out.vib>: the demo tree's table
#include <cstdio>
#include <cstring>

#include "tools/formats/FormatBytes.h"
#include "tools/vibwrite/VibWriter.h"

int main(int argc, char** argv) {
  const bool demo = argc == 3 && std::strcmp(argv[1], "demo") == 0;
  if (argc != 2 && !demo) {
    std::fprintf(stderr, "usage: vibwrite [demo] <out.vib>\n");
    return 2;
  }
  const char* out = argv[argc - 1];
  if (writeFormatFile(out, writeVib(demo ? demoVib() : sampleVib()))) return 0;
  std::fprintf(stderr, "vibwrite: cannot write %s\n", out);
  return 1;
}
