// layoutwrite: writes the demo tree's interface layouts.
//   layoutwrite icons OUT.lsp OUT.tex   the message icons and their texture
//   layoutwrite sample OUT.lsp          the small sample layout
//   layoutwrite cockpit OUT.lsp OUT.tex the HUD's cockpit layout and its texture
//   layoutwrite scope OUT.lsp           the scope overlay's layout
//   layoutwrite saving OUT.lsp          the saving notice's layout
//   layoutwrite ring OUT.lsp            the weapon-slot ring's layout
//   layoutwrite map OUT.lsp             the map's icon layout
//   layoutwrite gameover OUT.lsp        the game-over screen's layout
//   layoutwrite gameover2 OUT.lsp       the game over's second animation layout
//   layoutwrite chapterend OUT.lsp      the chapter results' layout (chapter 0)
//   layoutwrite chapterbanner OUT.lsp   the chapter's end banner
//   layoutwrite page NAME OUT.lsp       a start-up page's layout ("top26" ...)
//   layoutwrite title OUT.lsp OUT.sdl   the title's layout and its scene schedule
//   layoutwrite loading OUT.lsp         the loading screen's layout
//   layoutwrite show OUT.lsp            the loading screen's show layout
//   layoutwrite pads DIR                its 36 controller pictures into DIR
//   layoutwrite itembox OUT.lsp OUT.tex the item box's layout and its sheet
//   layoutwrite bonusart FIG.tex EV.tex PAPER.tex the extras' figure, event and paper sheets
//   layoutwrite portraits OUT.tex       the characters' portraits of the menus
//   layoutwrite stages OUT.tex          the score-attack stages' pictures
//   layoutwrite nameplates OUT.tex      the character selection's name plates
//   layoutwrite menuart OUT.tex         the menus' arrows, rank badges and question panel
//   layoutwrite chapters OUT.tex        the chapters' pictures of the start-up menus
#include <cstdio>
#include <cstring>
#include <string>

#include "game/interface/screen/uIdNowLoading00.h"
#include "tools/formats/FormatBytes.h"
#include "tools/interface/BonusArt.h"
#include "tools/interface/CockpitLayout.h"
#include "tools/interface/IconArt.h"
#include "tools/interface/ItemBoxLayout.h"
#include "tools/interface/LayoutWriter.h"
#include "tools/interface/MenuArt.h"
#include "tools/interface/MenuPageLayouts.h"
#include "tools/interface/NamePlateArt.h"
#include "tools/interface/OverlayLayouts.h"
#include "tools/interface/StartUpScreenLayouts.h"
#include "tools/model/ChapterArt.h"
#include "tools/model/PortraitArt.h"
#include "tools/model/StageArt.h"

namespace {

int usage() {
  std::fprintf(
      stderr,
      "usage: layoutwrite icons OUT.lsp OUT.tex | layoutwrite sample OUT.lsp | layoutwrite cockpit OUT.lsp "
      "OUT.tex | layoutwrite scope OUT.lsp | layoutwrite saving OUT.lsp | layoutwrite ring OUT.lsp | "
      "layoutwrite map OUT.lsp | layoutwrite gameover OUT.lsp | layoutwrite gameover2 OUT.lsp | layoutwrite "
      "chapterend OUT.lsp | layoutwrite chapterbanner OUT.lsp | layoutwrite page NAME OUT.lsp | layoutwrite "
      "title OUT.lsp OUT.sdl | layoutwrite loading "
      "OUT.lsp | layoutwrite show OUT.lsp | layoutwrite pads DIR | layoutwrite itembox OUT.lsp OUT.tex | "
      "layoutwrite bonusart FIG.tex EV.tex PAPER.tex | "
      "layoutwrite portraits OUT.tex | layoutwrite stages OUT.tex | layoutwrite nameplates OUT.tex | "
      "layoutwrite menuart OUT.tex | layoutwrite chapters OUT.tex\n");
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
  if (argc == 4 && std::strcmp(argv[1], "itembox") == 0)
    return write(argv[2], layoutWriter::build(itemBoxLayout::rows())) && write(argv[3], itemBoxLayout::texture()) ? 0
                                                                                                                 : 1;
  if (argc == 5 && std::strcmp(argv[1], "bonusart") == 0)
    return write(argv[2], bonusArt::figureTexture()) && write(argv[3], bonusArt::eventTexture()) &&
                   write(argv[4], bonusArt::paperTexture())
               ? 0
               : 1;
  if (argc == 3 && std::strcmp(argv[1], "portraits") == 0) return write(argv[2], portraitArt::texture()) ? 0 : 1;
  if (argc == 3 && std::strcmp(argv[1], "stages") == 0) return write(argv[2], stageArt::texture()) ? 0 : 1;
  if (argc == 3 && std::strcmp(argv[1], "nameplates") == 0) return write(argv[2], namePlateArt::texture()) ? 0 : 1;
  if (argc == 3 && std::strcmp(argv[1], "menuart") == 0) return write(argv[2], menuArt::texture()) ? 0 : 1;
  if (argc == 3 && std::strcmp(argv[1], "chapters") == 0)
    return write(argv[2], chapterArt::texture()) ? 0 : 1;
  if (argc == 4 && std::strcmp(argv[1], "cockpit") == 0)
    return write(argv[2], layoutWriter::build(cockpitLayout::rows())) && write(argv[3], cockpitLayout::texture()) ? 0
                                                                                                                  : 1;
  if (argc == 3 && std::strcmp(argv[1], "scope") == 0)
    return write(argv[2], layoutWriter::build(overlayLayouts::scope())) ? 0 : 1;
  if (argc == 3 && std::strcmp(argv[1], "saving") == 0)
    return write(argv[2], layoutWriter::build(overlayLayouts::saving())) ? 0 : 1;
  if (argc == 3 && std::strcmp(argv[1], "chapterend") == 0)
    return write(argv[2], layoutWriter::build(overlayLayouts::chapterEnd())) ? 0 : 1;
  if (argc == 3 && std::strcmp(argv[1], "chapterbanner") == 0)
    return write(argv[2], layoutWriter::build(overlayLayouts::chapterBanner())) ? 0 : 1;
  if (argc == 3 && std::strcmp(argv[1], "ring") == 0)
    return write(argv[2], layoutWriter::build(overlayLayouts::ring())) ? 0 : 1;
  if (argc == 3 && std::strcmp(argv[1], "map") == 0)
    return write(argv[2], layoutWriter::build(overlayLayouts::mapIcons())) ? 0 : 1;
  if (argc == 3 && std::strcmp(argv[1], "gameover") == 0)
    return write(argv[2], layoutWriter::build(overlayLayouts::gameOver())) ? 0 : 1;
  if (argc == 3 && std::strcmp(argv[1], "gameover2") == 0)
    return write(argv[2], layoutWriter::build(overlayLayouts::gameOverSecond())) ? 0 : 1;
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
  if (argc == 3 && std::strcmp(argv[1], "show") == 0)
    return write(argv[2], layoutWriter::build(startUpScreenLayouts::show())) ? 0 : 1;
  if (argc == 3 && std::strcmp(argv[1], "pads") == 0) {
    for (s32 type = 0; type < 4; ++type)
      for (s32 language = 0; language < 9; ++language) {
        char path[uIdNowLoading00::kPadPicturePathBytes];
        uIdNowLoading00::getPadPicturePath(type, language, path);
        // The resource path's file part, as a loose file.
        const std::string file = std::string(argv[2]) + "/" + (std::strchr(path, '\\') + 1) + ".tex";
        if (!write(file.c_str(), startUpScreenLayouts::padPicture(u32(type), u32(language)))) return 1;
      }
    return 0;
  }
  if (argc == 3 && std::strcmp(argv[1], "sample") == 0)
    return write(argv[2], layoutWriter::build(layoutWriter::sample())) ? 0 : 1;
  return usage();
}
