// The menus' small pictures, painted from shapes and the font kit.
#include "tools/interface/MenuArt.h"

#include <cmath>

#include "tools/art/Blend.h"
#include "tools/font/FontKit.h"
#include "tools/model/SheetPainter.h"

namespace menuArt {

namespace {

// Colours here are written alpha, red, green, blue from the top byte down.
constexpr u32 kArrowInk = 0xFFE8ECF0;
constexpr u32 kBadgeInk = 0xFFFFFFFF;
// The ranks' plates: gold, red, blue, green, and the blank badge's grey.
constexpr u32 kRankPlates[kRankNum] = {0xFFC8A030, 0xFFB04040, 0xFF4068B0, 0xFF409060, 0xFF404850};
// Indexed by Rank like the plates, so both tables must keep the enum's order.
constexpr const char* kRankLetters[kRankNum] = {"S", "A", "B", "C", "-"};

// A triangle's inside test: the point lies on the inner side of all three edges.
auto triangle(f32 ax, f32 ay, f32 bx, f32 by, f32 cx, f32 cy) {
  // The corners are captured by copy because the returned test outlives this call.
  return [=](f32 x, f32 y) {
    const auto side = [&](f32 x0, f32 y0, f32 x1, f32 y1) { return (x1 - x0) * (y - y0) - (y1 - y0) * (x - x0); };
    const f32 d0 = side(ax, ay, bx, by), d1 = side(bx, by, cx, cy), d2 = side(cx, cy, ax, ay);
    // Accepting either sign makes the corners' winding irrelevant, and zero counts edge points as
    // inside. For the left arrow, (16, 16) gives 120, 240, 120 and is inside; (0, 16) gives -72
    // and 624 and is outside.
    return (d0 >= 0 && d1 >= 0 && d2 >= 0) || (d0 <= 0 && d1 <= 0 && d2 <= 0);
  };
}

void paintArrow(art::Image& sheet, Arrow a) {
  const ZeRect c = arrowCell(a);
  const auto ink = [](f32) { return kArrowInk; };
  switch (a) {
    case kLeft: art::paintSampled(sheet, c.left, c.top, 0, 0, 32, 32, triangle(6, 16, 26, 4, 26, 28), ink); break;
    case kRight: art::paintSampled(sheet, c.left, c.top, 0, 0, 32, 32, triangle(26, 16, 6, 4, 6, 28), ink); break;
    case kUp: art::paintSampled(sheet, c.left, c.top, 0, 0, 32, 32, triangle(16, 6, 4, 26, 28, 26), ink); break;
    default: art::paintSampled(sheet, c.left, c.top, 0, 0, 32, 32, triangle(16, 26, 4, 6, 28, 6), ink); break;
  }
}

bool paintBadge(art::Image& sheet, Rank r) {
  const ZeRect c = rankCell(r);
  // The plate is inset by 2 in its 48 x 48 cell, which leaves a margin around it.
  art::paintSampled(sheet, c.left, c.top, 2, 2, 46, 46, art::roundRect(2, 2, 46, 46, 8),
                    [r](f32) { return kRankPlates[r]; });
  std::vector<u8> coverage;
  // The letter's 40 x 40 coverage sits 4 in from each side of the cell. A failure here leaves the
  // plate already painted, and texture() then drops the whole sheet.
  if (!fontKit::renderLine(fontKit::kBold, kRankLetters[r], 36, 40, 40, 4, &coverage)) return false;
  art::blendCoverage(sheet, c.left + 4, c.top + 4, 40, 40, coverage, kBadgeInk);
  return true;
}

void paintPanel(art::Image& sheet) {
  const ZeRect& c = kPanelCell;
  art::paintSampled(sheet, c.left, c.top, 0, 0, 128, 64, art::roundRect(0, 0, 128, 64, 10),
                    [](f32) { return 0xFF8098B0u; });
  // Painted second and 3 smaller on each side, so the first shape stays visible as the rim. The
  // shade changes at half the height.
  art::paintSampled(sheet, c.left, c.top, 3, 3, 125, 61, art::roundRect(3, 3, 125, 61, 8),
                    [](f32 y) { return y < 32 ? 0xF0182430u : 0xF0101820u; });
}

}  // namespace

std::vector<u8> texture() {
  art::Image sheet{kSheetWidth, kSheetHeight, std::vector<u8>(size_t(kSheetWidth) * kSheetHeight * 4, 0)};
  for (u32 a = 0; a < kArrowNum; ++a) paintArrow(sheet, Arrow(a));
  // Five badges of 48 reach x 240 of the sheet's 256, so a sixth would not fit in this row.
  for (u32 r = 0; r < kRankNum; ++r)
    if (!paintBadge(sheet, Rank(r))) return {};
  paintPanel(sheet);
  return art::rgbaTexture(sheet);
}

bool write(const std::string& nativeFolder) {
  // Drawn once a run: every tree written takes the same bytes.
  static const std::vector<u8> kSheet = texture();
  // An empty sheet is kept for the run too, so after a failed first drawing later calls also
  // return false.
  return !kSheet.empty() && sheetPainter::write(nativeFolder, kTextureFile, kSheet);
}

}  // namespace menuArt
