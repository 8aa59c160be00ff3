// layoutwrite: writes the demo tree's interface layouts.
//   layoutwrite icons OUT.lsp OUT.tex   the message icons and their texture
//   layoutwrite sample OUT.lsp          the small sample layout
//   layoutwrite cockpit OUT.lsp OUT.tex the HUD's cockpit layout and its texture
//   layoutwrite page NAME OUT.lsp       a start-up page's layout ("top26" ...)
//   layoutwrite title OUT.lsp OUT.sdl   the title's layout and its scene schedule
//   layoutwrite loading OUT.lsp         the loading screen's layout
#include <cstdio>
#include <cstring>
#include <string>

#include "tools/formats/FormatBytes.h"
#include "tools/interface/CockpitLayout.h"
#include "tools/interface/IconArt.h"
#include "tools/interface/LayoutWriter.h"
#include "tools/interface/MenuPageLayouts.h"
#include "tools/interface/StartUpScreenLayouts.h"

namespace {

int usage() {
  std::fprintf(stderr,
               "usage: layoutwrite icons OUT.lsp OUT.tex | layoutwrite sample OUT.lsp | layoutwrite cockpit OUT.lsp "
               "OUT.tex | layoutwrite page NAME OUT.lsp | layoutwrite title OUT.lsp OUT.sdl | layoutwrite loading "
               "OUT.lsp\n");
  return 2;
}

bool write(const char* file, const std::vector<u8>& bytes) {
  if (!bytes.empty() && writeFormatFile(file, bytes)) return true;
  std::fprintf(stderr, "layoutwrite: cannot write %s\n", file);
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 4 && std::strcmp(argv[1], "icons") == 0)
    return write(argv[2], layoutWriter::build(layoutWriter::messageIcons())) && write(argv[3], iconArt::build()) ? 0
                                                                                                                 : 1;
  if (argc == 4 && std::strcmp(argv[1], "cockpit") == 0)
    return write(argv[2], layoutWriter::build(cockpitLayout::rows())) && write(argv[3], cockpitLayout::texture()) ? 0
                                                                                                                  : 1;
  if (argc == 4 && std::strcmp(argv[1], "page") == 0) {
    const std::vector<layoutWriter::SpriteRow> rows = menuPageLayouts::rows(argv[2]);
    return !rows.empty() && write(argv[3], layoutWriter::build(rows)) ? 0 : 1;
  }
  if (argc == 4 && std::strcmp(argv[1], "title") == 0)
    return write(argv[2], layoutWriter::build(startUpScreenLayouts::title())) &&
                   write(argv[3], startUpScreenLayouts::titleSchedule())
               ? 0
               : 1;
  if (argc == 3 && std::strcmp(argv[1], "loading") == 0)
    return write(argv[2], layoutWriter::build(startUpScreenLayouts::loading())) ? 0 : 1;
  if (argc == 3 && std::strcmp(argv[1], "sample") == 0)
    return write(argv[2], layoutWriter::build(layoutWriter::sample())) ? 0 : 1;
  return usage();
}
