// logowrite OUT.tex [VARIANT]: writes one logo screen of the demo tree.
#include <cstdio>
#include <cstdlib>

#include "tools/formats/FormatBytes.h"
#include "tools/logo/LogoArt.h"

int main(int argc, char** argv) {
  if (argc != 2 && argc != 3) {
    std::fprintf(stderr, "usage: logowrite OUT.tex [VARIANT]\n");
    return 2;
  }
  const u32 variant = argc == 3 ? u32(std::strtoul(argv[2], nullptr, 10)) : 0;
  if (!writeFormatFile(argv[1], logoArt::build(variant))) {
    std::fprintf(stderr, "logowrite: cannot write %s\n", argv[1]);
    return 1;
  }
  return 0;
}
