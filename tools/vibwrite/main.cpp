// vibwrite: writes a small vibration table for tests, fuzz seeds and the demo tree.
//   vibwrite <out.vib>
#include <cstdio>

#include "tools/formats/FormatBytes.h"
#include "tools/vibwrite/VibWriter.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: vibwrite <out.vib>\n");
    return 2;
  }
  if (writeFormatFile(argv[1], writeVib(sampleVib()))) return 0;
  std::fprintf(stderr, "vibwrite: cannot write %s\n", argv[1]);
  return 1;
}
