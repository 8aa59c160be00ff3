// logowrite OUT.tex NAME: writes the logo screen of that name ("logo_maker",
// "ratinglogo_e", ...) of the demo tree, the title's picture sheet for the
// name "title" or its sky for "title_sky".
#include <cstdio>
#include <cstring>

#include "tools/formats/FormatBytes.h"
#include "tools/logo/LogoArt.h"
#include "tools/logo/TitleArt.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: logowrite OUT.tex NAME\n");
    return 2;
  }
  const bool title = std::strcmp(argv[2], "title") == 0, sky = std::strcmp(argv[2], "title_sky") == 0;
  const logoArt::LogoDesign* logo = logoArt::findLogo(argv[2]);
  if (!title && !sky && !logo) {
    std::fprintf(stderr, "logowrite: no logo named %s\n", argv[2]);
    return 2;
  }
  const std::vector<u8> bytes = title ? titleArt::build() : sky ? titleArt::buildSky() : logoArt::build(*logo);
  if (bytes.empty() || !writeFormatFile(argv[1], bytes)) {
    std::fprintf(stderr, "logowrite: cannot write %s\n", argv[1]);
    return 1;
  }
  return 0;
}
