// cockpitart: writes the demo cockpit layout's texture sheet.
//   cockpitart OUT.tex
#include <cstdio>

#include "tools/formats/FormatBytes.h"
#include "tools/interface/CockpitArt.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: cockpitart OUT.tex\n");
    return 2;
  }
  const std::vector<u8> bytes = cockpitArt::build();
  if (bytes.empty() || !writeFormatFile(argv[1], bytes)) {
    std::fprintf(stderr, "cockpitart: cannot write %s\n", argv[1]);
    return 1;
  }
  return 0;
}
