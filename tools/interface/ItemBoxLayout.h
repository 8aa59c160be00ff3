// The demo tree's item box: its layout "id\jpn\itembox\itembox_360", the
// picture sheet its sprites draw from and the id maps its panels put into
// the mouse's request slots. The sprites are hidden (the screen shows what
// it draws) and stand where panel 0's and panel 1's windows stand on the
// 1280 x 720 view; panel 1's node of a family is panel 0's plus the
// family's panel step. Node names, by family (numbers in hexadecimal):
//   haikei_000 the back, menu_00c the screen's band
//   haikei_001 + p, blade_000 + p          a panel's frame and its edge
//   menu_1d1 + 4p + activity               the headers
//   top_000 + 3p + entry, top_006 + p      the top menu's entries and cursor
//   slot_000 + 18p + 9 grid + slot         the slot frames of the panel's own
//                                          grid (0) and the other player's (1,
//                                          where the other panel stands);
//                                          slot_040 + 10p + slot the own
//                                          grid's backgrounds, slot_060 + p
//                                          the cursor, slot_062 + p the mark
//                                          of a slot being moved
//   upgrade_00 + 9p + slot (decimal)       a slot's upgrade mark
//   menu_020 + 10p, + 1, + 2 + entry       the slot menu's window, cursor, rows
//   menu_060 + 10p, + 1, + 2 + entry       the stock menu's
//   bai_000 + p, kai_000 + p               the slot menu's sell and upgrade
//                                          marks; stockbai_, stockkai_ the
//                                          stock menu's
//   stock_000 + 18p + cell                 the 18 cells; stock_040 + 10p the
//                                          window, + 1 the cursor, + 2 and
//                                          + 3 the page tabs, + 4 and + 5 the
//                                          up and down arrows, + 6 the scroll
//                                          bar, + 7 its thumb
//   new_j, new_g ... new_c                 the treasure tab's new mark by
//                                          language letter
//   buy_000 + 20p + row                    the five rows; + 5 the cursor,
//                                          + 6 and + 7 the arrows, + 8 the
//                                          window, + 9 the bar, + a its thumb
//   new_00 + 5p + row (decimal)            the rows' new marks
//   icon_19b + kind                        the buy list's sixteen kind icons
//   shosai_000 + 20p + n                   the details window: 0 window,
//                                          1 preview, 2 name, 3 description,
//                                          4 yes, 5 no, 6 choice cursor,
//                                          7 and 8 the quantity arrows,
//                                          9 close, a-11 the level bars of
//                                          kinds 0-7, 12 the count plate
//   help_1ba + p                           the help window
//   menu_080 + p, menu_082 + p             the waiting and partner windows
//   count_1af + digit                      the wait timer's digits
//   item_%03x                              an item icon by its image number
#pragma once

#include <string>
#include <vector>

#include "core/ZeTypes.h"
#include "core/math/ZeRect.h"
#include "game/interface/screen/ItemBoxGeometry.h"
#include "tools/art/Silhouettes.h"
#include "tools/interface/IdmWriter.h"
#include "tools/interface/LayoutWriter.h"

namespace itemBoxLayout {

constexpr const char* kLayoutPath = "id\\jpn\\itembox\\itembox_360";
constexpr const char* kTexturePath = "id\\jpn\\itembox\\itembox_tex";

// ---- Where things stand: the screen's own geometry (left edges of the
// grids and stock windows, windows centred on their grid).
using namespace itemBoxGeometry;
constexpr s32 kStockCells = 18, kBuyRows = 5, kMenuRows = 8;

Point slotCentre(u32 panel, u32 slot);

// ---- The sheet (512 x 512): the white block the plain nodes tint, a
// frame, two arrows, the ten digits and a cell per silhouette drawn at twice
// the icon's size.
constexpr u32 kSheetSize = 512;
constexpr ZeRect kWhiteCell{0, 0, 16, 16};
constexpr ZeRect kFrameCell{16, 0, 48, 32};
constexpr ZeRect kArrowUpCell{48, 0, 80, 32};
constexpr ZeRect kArrowDownCell{80, 0, 112, 32};
constexpr s32 kDigitW = 24, kDigitH = 32, kDigitTop = 32;
constexpr s32 kShapeScale = 2, kShapeTop = 64;
ZeRect digitCell(u32 digit);
ZeRect shapeCell(artSilhouettes::Shape shape);

// The silhouette of an item id, and of an icon image number (the order
// table's; an unknown number, 148 among them, is the question mark).
artSilhouettes::Shape shapeOfItem(u32 id);
artSilhouettes::Shape shapeOfImage(u32 image);
// The silhouette of the buy list's kind icon (the catalogue's category 0-15).
artSilhouettes::Shape shapeOfCategory(u32 category);
// Every icon image number the layout has a sprite for: the order table's
// (but 0, the empty slot's) and the unknown item's.
std::vector<u32> iconImages();

std::vector<layoutWriter::SpriteRow> rows();
// The id maps of the panels' states.
std::vector<idmWriter::MapRow> maps();

// RGBA8 texels of the sheet, rows top down; empty when the font cannot be
// opened. The texture file of it.
std::vector<u8> texels();
std::vector<u8> texture();

}  // namespace itemBoxLayout
