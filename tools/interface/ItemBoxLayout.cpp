// The item box's demo layout, sheet and id maps.
#include "tools/interface/ItemBoxLayout.h"

#include <algorithm>
#include <cmath>

#include "game/interface/screen/uIdItemBox00.h"
#include "tools/art/CoverageSheet.h"
#include "tools/art/Textures.h"

namespace itemBoxLayout {

namespace {

using artSilhouettes::Shape;
using layoutWriter::SpriteRow;

// Colours (alpha in the top byte) and stacking heights, back to front: a
// higher height draws over a lower one (node() turns it into the engine's
// priority, where lower draws over higher).
constexpr u32 kBack = 0xFF101820, kBand = 0xC0304860, kPanel = 0xB0182838, kBlade = 0xFF5878A0, kHeader = 0xFF284868;
constexpr u32 kBar = 0xC0385878, kCursor = 0xFFF0C040, kFrame = 0xFF8898B0, kSlotBack = 0xFF202C3C, kMark = 0xFFF0D060;
constexpr u32 kWindow = 0xE0142030, kArrow = 0xFFE0E0E0, kNew = 0xFFE04040, kPicture = 0xFF304050, kWhite = 0xFFFFFFFF;
constexpr u32 kBackPri = 60, kPanelPri = 70, kBasePri = 80, kFramePri = 84, kIconPri = 88, kCursorPri = 92,
              kPopupPri = 100, kPopupTopPri = 104;

// The heights above all stay below this, so the unsigned subtraction in node() does not wrap: the
// popup tops get 110 - 104 = 6, the back 110 - 60 = 50.
constexpr u32 kStackTop = 110;
// The cells the screen copies the item pictures into stand where its own
// cell squares expect them.
static_assert(kStackTop - kFramePri == itemBoxGeometry::kCellNodePri);

// x and y are the sprite's centre and w and h its full size: the back at 640, 360 with 1280 x 720
// fills the view. Without a cell the node is a plain block in its colour.
SpriteRow node(const std::string& name, s32 x, s32 y, s32 w, s32 h, u32 colour, u32 height,
               const ZeRect& cell = kWhiteCell) {
  return layoutWriter::centredSprite(name, x, y, w, h, colour, kStackTop - height, kTexturePath, cell);
}

std::string named(const char* format, s32 n) { return layoutWriter::numberedName(format, n); }

// The panel's own rows, by family.
void addPanel(std::vector<SpriteRow>& rows, u32 p) {
  const s32 cx = kWindowX[p], step = s32(p);
  // Half of each width, so that the blade's inner edge meets the frame's outer edge. Panel 0 has
  // its blade on the left, panel 1 on the right.
  const s32 bladeX = kFrameWidth / 2 + kBladeWidth / 2;
  rows.push_back(node(named("haikei_%03x", 1 + step), cx, kFrameY, kFrameWidth, kFrameHeight, kPanel, kPanelPri));
  rows.push_back(node(named("blade_%03x", step), p == 0 ? cx - bladeX : cx + bladeX, kFrameY, kBladeWidth, kFrameHeight,
                      kBlade, kPanelPri + 1));
  // The four headers share one place and differ only by name: 465 is 0x1d1, so panel 0 has
  // menu_1d1 to menu_1d4 and panel 1 menu_1d5 to menu_1d8.
  for (s32 a = 0; a < 4; ++a)
    rows.push_back(node(named("menu_%03x", 465 + 4 * step + a), cx, kHeaderY, kHeaderWidth, kHeaderHeight, kHeader, kBasePri));
  // The top menu stands over the grids and the stock window it leaves in
  // view.
  for (s32 i = 0; i < 3; ++i)
    rows.push_back(node(named("top_%03x", 3 * step + i), cx, kTopMenuY[i], 320, 48, kBar, kPopupPri + 1));
  // Both panels' entries come first in the numbering, top_000 to top_005, which leaves top_006 and
  // top_007 for the cursors.
  rows.push_back(node(named("top_%03x", 6 + step), cx, kTopMenuY[0], 320, 48, kCursor, kPopupTopPri, kFrameCell));
  // The grids: the panel's own and the other player's (where the other
  // panel stands), frames over the icons; backgrounds under its own.
  for (u32 grid = 0; grid < 2; ++grid)
    for (u32 s = 0; s < 9; ++s) {
      // The exclusive or picks whose grid this is: grid 0 gives p itself, grid 1 the other panel
      // (1 ^ 1 = 0).
      const Point c = slotCentre(p ^ grid, s);
      // The steps 18 and 9 are decimal and only the sum prints in hexadecimal: panel 1 starts at
      // slot_012, its second grid at slot_01b, and it ends at slot_023, short of the backgrounds
      // at slot_040.
      rows.push_back(node(named("slot_%03x", 18 * step + 9 * s32(grid) + s32(s)), c.x, c.y, 68, 68, kFrame, kFramePri,
                          kFrameCell));
    }
  for (u32 s = 0; s < 9; ++s) {
    const Point c = slotCentre(p, s);
    rows.push_back(node(named("slot_%03x", 0x40 + 0x10 * step + s32(s)), c.x, c.y, 66, 66, kSlotBack, kBasePri));
    // The mark fills the top right corner of the background: it ends 32 from the centre, the
    // background 33. This family counts in decimal, so panel 1 has upgrade_09 to upgrade_17.
    rows.push_back(node(named("upgrade_%02d", 9 * step + s32(s)), c.x + 24, c.y - 24, 16, 16, kMark, kCursorPri,
                        kArrowUpCell));
  }
  // Cursor and move mark both start on slot 4. At 72 wide they reach 2 past the 68 wide slot frame
  // on each side.
  const Point first = slotCentre(p, 4);
  rows.push_back(node(named("slot_%03x", 0x60 + step), first.x, first.y, 72, 72, kCursor, kCursorPri, kFrameCell));
  rows.push_back(node(named("slot_%03x", 0x62 + step), first.x, first.y, 72, 72, kMark, kCursorPri, kFrameCell));
  // The slot menu and the stock menu over the grid.
  for (s32 base : {0x20, 0x60}) {
    // The base chooses the menu, and 0x10 between the panels leaves each 16 numbers. The slot menu
    // needs ten of them (window, cursor, eight rows): menu_020 to menu_029, then menu_030 to
    // menu_039.
    const s32 n = base + 0x10 * step, rowsIn = base == 0x20 ? kMenuRows : 4, top = base == 0x20 ? kSlotMenuY : kStockMenuY;
    // top is the centre of the first row. Adding half the window's height puts its upper edge 22
    // above that centre, however many rows there are.
    rows.push_back(node(named("menu_%03x", n), cx, top - 22 + (rowsIn * kMenuRowPitch + 10) / 2, 260, rowsIn * kMenuRowPitch + 10, kWindow,
                        kPopupPri));
    rows.push_back(node(named("menu_%03x", n + 1), cx, top, 240, 32, kCursor, kPopupTopPri, kFrameCell));
    // Rows are 4 shorter than their pitch, which leaves a gap between them. menu() in maps() uses
    // the same top, pitch and size, so a change here needs one there.
    for (s32 i = 0; i < rowsIn; ++i)
      rows.push_back(node(named("menu_%03x", n + 2 + i), cx, top + kMenuRowPitch * i, kMenuRowWidth, kMenuRowPitch - 4, kBar, kPopupPri + 1));
  }
  rows.push_back(node(named("bai_%03x", step), cx - 104, kSlotMenuY, 20, 20, kMark, kPopupTopPri));
  rows.push_back(node(named("kai_%03x", step), cx - 104, 306, 20, 20, kMark, kPopupTopPri, kArrowUpCell));
  rows.push_back(node(named("stockbai_%03x", step), cx - 104, kStockMenuY, 20, 20, kMark, kPopupTopPri));
  rows.push_back(node(named("stockkai_%03x", step), cx - 104, 274, 20, 20, kMark, kPopupTopPri, kArrowUpCell));
  // The stock window.
  const s32 sx = kStockX[p], sb = 0x40 + 0x10 * step;
  // Eighteen is decimal here too: panel 0's cells are stock_000 to stock_011 and panel 1's
  // stock_012 to stock_023, clear of the blocks at stock_040 and stock_050.
  for (u32 c = 0; c < u32(kStockCells); ++c) {
    const Point at = stockCellCentre(sx, s32(c));
    rows.push_back(node(named("stock_%03x", kStockCells * step + s32(c)), at.x, at.y, 68, 68, kFrame, kFramePri,
                        kFrameCell));
  }
  // The window reaches 8 past a 432 x 216 area that begins at sx, kStockY: from sx - 8 to sx + 440
  // across. One below kBasePri keeps it behind its own tabs and bar.
  rows.push_back(node(named("stock_%03x", sb), sx + 216, kStockY + 108, 448, 232, kWindow, kBasePri - 1));
  rows.push_back(node(named("stock_%03x", sb + 1), sx + 36, kStockY + 36, 72, 72, kCursor, kCursorPri, kFrameCell));
  for (s32 t = 0; t < 2; ++t)
    rows.push_back(node(named("stock_%03x", sb + 2 + t), sx + kStockTabX[t], kStockY + kStockTabY, kStockTabWidth,
                        kStockTabHeight, kHeader, kBasePri));
  rows.push_back(node(named("stock_%03x", sb + 4), sx + kStockBarX, kStockY + kStockArrowUpY, 16, 16, kArrow,
                      kCursorPri, kArrowUpCell));
  rows.push_back(node(named("stock_%03x", sb + 5), sx + kStockBarX, kStockY + kStockArrowDownY, 16, 16, kArrow,
                      kCursorPri, kArrowDownCell));
  rows.push_back(node(named("stock_%03x", sb + 6), sx + kStockBarX, kStockY + kStockBarTop + kStockBarHeight / 2, 10,
                      kStockBarHeight, kBar, kBasePri));
  rows.push_back(node(named("stock_%03x", sb + 7), sx + kStockBarX, stockThumbCentreY(0), 10, kStockThumbHeight, kArrow,
                      kFramePri));
  // The shop window's list.
  const s32 bb = 0x20 * step;
  // The rows are 48 high and centred at 130, 182, 234, 286 and 338. buy() in maps() repeats these
  // numbers for the mouse.
  for (s32 r = 0; r < kBuyRows; ++r) {
    rows.push_back(node(named("buy_%03x", bb + r), cx, 130 + 52 * r, 400, 48, kBar, kPopupPri + 1));
    // The mark lies in the row's upper left corner, 2 in from its left edge. Its numbers are
    // decimal, five to a panel, so panel 1 has new_05 to new_09.
    rows.push_back(node(named("new_%02d", kBuyRows * step + r), cx - 184, 118 + 52 * r, 28, 14, kNew, kPopupTopPri));
  }
  rows.push_back(node(named("buy_%03x", bb + 5), cx, 130, 400, 48, kCursor, kPopupTopPri, kFrameCell));
  rows.push_back(node(named("buy_%03x", bb + 6), cx + 212, 110, 16, 16, kArrow, kPopupTopPri, kArrowUpCell));
  rows.push_back(node(named("buy_%03x", bb + 7), cx + 212, 358, 16, 16, kArrow, kPopupTopPri, kArrowDownCell));
  // Spans 94 to 374 down, which holds the rows (106 to 362) and both arrows (102 to 118 and 350 to
  // 366).
  rows.push_back(node(named("buy_%03x", bb + 8), cx, 234, 440, 280, kWindow, kPopupPri));
  rows.push_back(node(named("buy_%03x", bb + 9), cx + 212, 234, 10, 220, kBar, kPopupPri + 1));
  rows.push_back(node(named("buy_%03x", bb + 0xa), cx + 212, 150, 10, 40, kArrow, kPopupPri + 2));
  // The details window.
  const s32 db = 0x20 * step;
  // x is an offset from the panel's centre but y is a height on the whole view, so one table
  // serves both panels. The numbers 0xa to 0x11 are left for the eight level bars made after it,
  // which is why the last row is 0x12.
  const struct {
    s32 n, x, y, w, h;
    u32 colour;
    u32 pri;
    ZeRect cell;
  } details[] = {{0, 0, 340, 460, 520, kWindow, kPopupPri, kWhiteCell},
                 {1, 0, 200, 256, 160, kPicture, kPopupPri + 1, kWhiteCell},
                 {2, 0, 300, 420, 36, kHeader, kPopupPri + 1, kWhiteCell},
                 {3, 0, 352, 420, 56, kBar, kPopupPri + 1, kWhiteCell},
                 {4, -kYesNoApart, kYesNoY, 140, 40, kBar, kPopupPri + 1, kWhiteCell},
                 {5, kYesNoApart, kYesNoY, 140, 40, kBar, kPopupPri + 1, kWhiteCell},
                 {6, -kYesNoApart, kYesNoY, 140, 40, kCursor, kPopupTopPri, kFrameCell},
                 {7, 130, 390, 20, 16, kArrow, kPopupTopPri, kArrowUpCell},
                 {8, 130, 414, 20, 16, kArrow, kPopupTopPri, kArrowDownCell},
                 {9, 210, 100, 28, 28, kArrow, kPopupTopPri, kFrameCell},
                 {0x12, 0, 402, 200, 32, kBar, kPopupPri + 1, kWhiteCell}};
  for (const auto& d : details)
    rows.push_back(node(named("shosai_%03x", db + d.n), cx + d.x, d.y, d.w, d.h, d.colour, d.pri, d.cell));
  for (s32 k = 0; k < 8; ++k)
    rows.push_back(node(named("shosai_%03x", db + 0xa + k), cx + 60, 440 + 16 * k, 160, 10, kMark, kPopupPri + 1));
  rows.push_back(node(named("help_%03x", 442 + step), cx, 640, 460, 56, kWindow, kPopupPri));
  // Both windows have the same place, size and height; only the name tells them apart: menu_080
  // and menu_081, then menu_082 and menu_083.
  rows.push_back(node(named("menu_%03x", 0x80 + step), cx, 220, 400, 100, kWindow, kPopupPri));
  rows.push_back(node(named("menu_%03x", 0x82 + step), cx, 220, 400, 100, kWindow, kPopupPri));
}

}  // namespace

// The mask keeps the index within the two grids. The slot is passed on as it is; the callers here
// use 0 to 8.
Point slotCentre(u32 panel, u32 slot) { return slotCentreAt(kGridX[panel & 1], s32(slot)); }

// Takes 0 to 9. Digit 7 starts at 24 * 7 = 168 and its cell runs from 168, 32 to 192, 64. The ten
// end at x = 240, and their lower edge is where the silhouettes begin.
ZeRect digitCell(u32 digit) {
  const s32 x = kDigitW * s32(digit);
  return {x, kDigitTop, x + kDigitW, kDigitTop + kDigitH};
}

// Cells fill the sheet row by row in the order of the enum, as many to a row as fit whole.
// texels() draws into the cell that rows() reads, so a reordered enum stays in step; a longer one
// must still end within the sheet's height.
ZeRect shapeCell(Shape shape) {
  constexpr s32 w = s32(artSilhouettes::kCellWidth) * kShapeScale, h = s32(artSilhouettes::kCellHeight) * kShapeScale;
  constexpr s32 perRow = s32(kSheetSize) / w;
  const s32 x = (s32(shape) % perRow) * w, y = kShapeTop + (s32(shape) / perRow) * h;
  return {x, y, x + w, y + h};
}

// Single ids are tried first, then two ranges; what fits neither, id 0 included, is a question
// mark. So 774 is a herb, 1050 a gem by its range and 1063 a question mark.
Shape shapeOfItem(u32 id) {
  using namespace artSilhouettes;
  switch (id) {
    case 290: return kKnife;
    case 258: case 272: case 273: case 286: return kHandgun;
    case 260: case 278: case 279: case 281: return kMachineGun;
    case 259: case 285: case 275: case 265: return kShotgun;
    case 261: case 288: case 284: return kRifle;
    case 267: case 282: case 283: return kRevolver;
    case 293: case 294: case 295: case 313: case 314: case 315: case 269: case 277: case 271: return kLauncher;
    case 262: case 263: case 264: case 266: case 310: case 316: case 317: case 318: return kGrenade;
    case 513: case 514: case 515: case 516: case 521: return kAmmo;
    case 518: case 519: case 520: case 526: case 527: case 528: return kShell;
    case 772: return kSpray;
    case 773: case 774: return kHerb;
    case 775: case 777: return kFirstAid;
    case 1537: case 1542: return kVest;
    default: break;
  }
  // Both ends belong to each range, and the ranges do not overlap, so their order is free.
  if (id >= 1104 && id <= 1150) return kCrest;
  if (id >= 1047 && id <= 1062) return kGem;
  return kQuestion;
}

Shape shapeOfImage(u32 image) {
  // Goes from the image back to the item and stops at the first row that has it. Rows with id 0
  // are passed over, so an empty slot's row cannot answer for an image.
  for (const uIdItemBox00::OrderRow& row : uIdItemBox00::kOrderTable)
    if (row.mId != 0 && row.mImage == image) return shapeOfItem(row.mId);
  return artSilhouettes::kQuestion;
}

Shape shapeOfCategory(u32 category) {
  using namespace artSilhouettes;
  // The place in the table is the category: 4 gives the machine gun, while 10, 12, 13 and 14 share
  // the launcher.
  constexpr Shape kByCategory[16] = {kRevolver, kHandgun,  kShotgun,  kRifle,    kMachineGun, kGrenade,
                                     kHerb,     kAmmo,     kGem,      kVest,     kLauncher,   kKnife,
                                     kLauncher, kLauncher, kLauncher, kShell};
  return category < 16 ? kByCategory[category] : kQuestion;
}

// rows() makes one item node for each number returned. The table's order is kept, repeats are not
// merged, and the unknown item comes last.
std::vector<u32> iconImages() {
  std::vector<u32> out;
  for (const uIdItemBox00::OrderRow& row : uIdItemBox00::kOrderTable)
    if (row.mId != 0) out.push_back(row.mImage);
  out.push_back(uIdItemBox00::kUnknownImage);
  return out;
}

std::vector<SpriteRow> rows() {
  // The root is the first row and is filled by hand, with an empty rectangle, where node() would
  // give it a size and a priority.
  std::vector<SpriteRow> out(1);
  out[0].mName = "SysRoot";
  out[0].mSprRect = {0, 0, 0, 0};
  out[0].mImageRect = kWhiteCell;
  out[0].mTexture = kTexturePath;
  out.push_back(node("haikei_000", 640, 360, 1280, 720, kBack, kBackPri));
  out.push_back(node("menu_00c", 640, 24, 1280, 48, kBand, kBackPri + 1));
  for (u32 p = 0; p < 2; ++p) addPanel(out, p);
  for (const char letter : std::string("jgfsirpc"))
    out.push_back(node(std::string("new_") + letter, 0, 0, 28, 14, kNew, kPopupTopPri));
  // The pictures the screen draws where it needs them: kind icons, digits
  // and item icons, each at the origin.
  for (u32 kind = 0; kind < 16; ++kind)
    out.push_back(node(named("icon_%03x", 0x19b + s32(kind)), 0, 0, 48, 24, kWhite, kIconPri,
                       shapeCell(shapeOfCategory(kind))));
  // 431 is 0x1af, so the digits are count_1af to count_1b8. They are drawn at their cell's own
  // size.
  for (u32 d = 0; d < 10; ++d)
    out.push_back(node(named("count_%03x", 431 + s32(d)), 0, 0, kDigitW, kDigitH, kWhite, kIconPri, digitCell(d)));
  // Items of one kind share a silhouette cell but keep a node each, as the name comes from the
  // image number.
  for (u32 image : iconImages())
    out.push_back(node(named("item_%03x", s32(image)), 0, 0, 64, 32, kWhite, kIconPri, shapeCell(shapeOfImage(image))));
  return out;
}

// An entry has no name, so its place in the map is all that tells it from the others: keep the
// order when adding one. Where addPanel() has a node for the same thing, a move must be made in
// both.
std::vector<idmWriter::MapRow> maps() {
  // Turns a centre and a size into edges: y = 100 with h = 28 gives 86 to 114. The halves are
  // whole numbers, so an odd size would come out one smaller.
  const auto around = [](s32 x, s32 y, s32 w, s32 h) { return ZeRect{x - w / 2, y - h / 2, x + w / 2, y + h / 2}; };
  const auto topMenu = [&](u32 p) {
    std::vector<ZeRect> e;
    for (s32 y : kTopMenuY) e.push_back(around(kWindowX[p], y, 320, 48));
    return e;
  };
  // A grid map: the own panel's nine slots, then the other's.
  const auto grids = [&](u32 own) {
    std::vector<ZeRect> e;
    // For own = 1 the list is 1, 0. Entries 0 to 8 are thus the own slots and 9 to 17 the other's,
    // the same order as in the slot frames' names.
    for (u32 p : {own, 1 - own})
      for (u32 s = 0; s < 9; ++s) {
        const Point c = slotCentre(p, s);
        e.push_back(around(c.x, c.y, 68, 68));
      }
    return e;
  };
  // A stock map: the 18 cells, the two page tabs, the arrows and the bar.
  const auto stock = [&](s32 sx) {
    std::vector<ZeRect> e;
    for (u32 c = 0; c < u32(kStockCells); ++c) {
      const Point at = stockCellCentre(sx, s32(c));
      e.push_back(around(at.x, at.y, 68, 68));
    }
    for (s32 t = 0; t < 2; ++t) e.push_back(around(sx + kStockTabX[t], kStockY + kStockTabY, kStockTabWidth, kStockTabHeight));
    // After cells 0 to 17 and tabs 18 and 19 come the arrows as 20 and 21 and the bar as 22. These
    // areas are larger than the pictures, 24 against 16 and 20 against 10, so the mouse reaches
    // them from just beside.
    e.push_back(around(sx + kStockBarX, kStockY + kStockArrowUpY, 24, 24));
    e.push_back(around(sx + kStockBarX, kStockY + kStockArrowDownY, 24, 24));
    e.push_back(around(sx + kStockBarX, kStockY + kStockBarTop + kStockBarHeight / 2, 20, kStockBarHeight));
    return e;
  };
  const auto menu = [&](u32 p, s32 top, s32 n) {
    std::vector<ZeRect> e;
    for (s32 i = 0; i < n; ++i) e.push_back(around(kWindowX[p], top + kMenuRowPitch * i, kMenuRowWidth, kMenuRowPitch - 4));
    return e;
  };
  const auto yesNo = [&](u32 p, s32 y) {
    // The same places as the details window's two buttons, yes as the first entry and no as the
    // second.
    return std::vector<ZeRect>{around(kWindowX[p] - kYesNoApart, y, 140, 40), around(kWindowX[p] + kYesNoApart, y, 140, 40)};
  };
  // The upgrade page: the kinds' rows (a kind's name and its level bar,
  // inside the details window), then yes and no.
  const auto upgrade = [&](u32 p) {
    std::vector<ZeRect> e;
    // Sixteen high at a pitch of 16, the rows touch: 432 to 448, then 448 to 464. Yes and no
    // follow as entries 8 and 9.
    for (s32 k = 0; k < 8; ++k) e.push_back(around(kWindowX[p] + 30, 440 + 16 * k, 360, 16));
    for (const ZeRect& r : yesNo(p, kYesNoY)) e.push_back(r);
    return e;
  };
  // The sell quantity's four entries: one more, one less, one, all.
  const auto quantity = [&](u32 p) {
    const s32 x = kWindowX[p];
    // The arrows' areas end at 400 and begin at 404, so they stay apart. The area for one ends 110
    // left of the centre, clear of the count plate, which begins at 100.
    return std::vector<ZeRect>{around(x + 130, 390, 24, 20), around(x + 130, 414, 24, 20), around(x - 130, 402, 40, 32),
                               around(x + 170, 402, 40, 32)};
  };
  // The buy list: its rows, the arrows, the bar, then the question's yes and no.
  const auto buy = [&](u32 p) {
    const s32 x = kWindowX[p];
    std::vector<ZeRect> e;
    // Entries 0 to 4 are the rows, 5 and 6 the arrows, 7 the bar, 8 yes and 9 no.
    for (s32 r = 0; r < kBuyRows; ++r) e.push_back(around(x, 130 + 52 * r, 400, 48));
    e.push_back(around(x + 212, 110, 24, 24));
    e.push_back(around(x + 212, 358, 24, 24));
    e.push_back(around(x + 212, 234, 20, 220));
    for (const ZeRect& r : yesNo(p, kYesNoY)) e.push_back(r);
    return e;
  };
  // Grouped by use, not sorted: the number in each row says which map it is. Equal entries may
  // stand under several numbers, as grids(0) does under 27 and 219.
  return {
      {21, "itembox_top_0", topMenu(0)},
      {208, "itembox_top_1", topMenu(1)},
      {27, "itembox_grids", grids(0)},
      {219, "itembox_grids_coop_0", grids(0)},
      {221, "itembox_grids_coop_1", grids(1)},
      {29, "itembox_stock", stock(kSharedStockX)},
      {220, "itembox_stock_coop_0", stock(kStockX[0])},
      {222, "itembox_stock_coop_1", stock(kStockX[1])},
      {30, "itembox_slot_menu", menu(0, kSlotMenuY, kMenuRows)},
      {31, "itembox_stock_menu", menu(0, kStockMenuY, 4)},
      {223, "itembox_stock_menu_coop_0", menu(0, kStockMenuY, 4)},
      {224, "itembox_stock_menu_coop_1", menu(1, kStockMenuY, 4)},
      {34, "itembox_upgrade_0", upgrade(0)},
      {210, "itembox_upgrade_1", upgrade(1)},
      {35, "itembox_sell_confirm_0", yesNo(0, kYesNoY)},
      {211, "itembox_sell_confirm_1", yesNo(1, kYesNoY)},
      {36, "itembox_sell_count_0", quantity(0)},
      {212, "itembox_sell_count_1", quantity(1)},
      {37, "itembox_buy_0", buy(0)},
      {207, "itembox_buy_1", buy(1)},
      {38, "itembox_details", {around(kWindowX[0] + 210, 100, 28, 28), around(kWindowX[0], 200, 256, 160)}},
      {39, "itembox_finish_0", yesNo(0, kYesNoY)},
      {209, "itembox_finish_1", yesNo(1, kYesNoY)},
  };
}

std::vector<u8> texels() {
  art::CoverageSheet sheet(kSheetSize);
  // Tests each texel at its middle, in coordinates counted from the cell's own corner, so a
  // shape's formula does not depend on where its cell stands.
  const auto fill = [&](const ZeRect& cell, auto inside) {
    for (s32 y = cell.top; y < cell.bottom; ++y)
      for (s32 x = cell.left; x < cell.right; ++x)
        if (inside(f32(x - cell.left) + 0.5f, f32(y - cell.top) + 0.5f)) sheet.put(x, y, 0xFF);
  };
  fill(kWhiteCell, [](f32, f32) { return true; });
  // Three texels on each side: the middles 0.5 to 2.5 and 29.5 to 31.5 pass. The inside is left
  // out, so what a frame or cursor surrounds stays in view.
  fill(kFrameCell, [](f32 x, f32 y) { return x < 3 || y < 3 || x > 29 || y > 29; });
  // A triangle with its point at y = 6. Its half width grows by 0.7 a texel and is 13.65 at the
  // last middle, 25.5, which stays within the 16 on either side.
  fill(kArrowUpCell, [](f32 x, f32 y) { return y >= 6 && y < 26 && std::fabs(x - 16) <= (y - 6) * 0.7f; });
  fill(kArrowDownCell, [](f32 x, f32 y) { return y >= 6 && y < 26 && std::fabs(x - 16) <= (26 - y) * 0.7f; });
  // One digit that cannot be drawn gives up the whole sheet, and texture() takes the empty result
  // as failure.
  for (u32 d = 0; d < 10; ++d)
    if (!sheet.blitText(digitCell(d), std::string(1, char('0' + d)), 30)) return {};
  // The coverage is made at the scale shapeCell() multiplies by, so its width and the cell's
  // agree; change the scale only through kShapeScale.
  for (u32 s = 0; s < artSilhouettes::kShapeNum; ++s) {
    const auto shape = Shape(s);
    const ZeRect cell = shapeCell(shape);
    sheet.blit(cell.left, cell.top, u32(cell.right - cell.left), artSilhouettes::coverage(shape, u32(kShapeScale)));
  }
  return sheet.takeTexels();
}

std::vector<u8> texture() {
  art::Image sheet{kSheetSize, kSheetSize, texels()};
  // Stops a failed sheet here, as the image would otherwise claim 512 x 512 texels and hold none.
  if (sheet.rgba.empty()) return {};
  return art::rgbaTexture(sheet);
}

}  // namespace itemBoxLayout
