// The overlays' demo layouts.
#include "tools/interface/OverlayLayouts.h"

#include <cstdio>
#include <set>
#include <string>

#include "game/interface/hud/uIdMap00.h"
#include "game/interface/hud/uIdWpSlot00.h"
#include "game/interface/sActionButton.h"

#include "tools/interface/CockpitLayout.h"
#include "tools/interface/KeyCapArt.h"

namespace overlayLayouts {

namespace {

using layoutWriter::SpriteRow;

constexpr u32 kScopeBlack = 0xFF000000u;
constexpr u32 kScopeLine = 0xE0101010u;
constexpr u32 kScopeMark = 0xFFFFD040u;
constexpr u32 kScopeHint = 0xC0FFFFFFu;
constexpr const char* kNullWhiteTexture = "system\\texture\\NullWhite";

SpriteRow scopeRow(const std::string& name, s32 parent, const ZeRect& spr, const ZeRect& image, u32 colour) {
  SpriteRow row;
  row.mName = name;
  row.mParent = parent;
  row.mSprRect = spr;
  row.mImageRect = image;
  row.mColor = colour;
  row.mTexture = cockpitLayout::kTexturePath;
  row.mbShown = false;
  return row;
}

}  // namespace

// Under "null_single" (the view's centre): the ring 720 across, black
// beyond it to the view's edges, the crosshair, the weapons' marks; the
// cinema bars and the button hints at the root.
std::vector<SpriteRow> scope() {
  using cockpitLayout::kScopeRingCell;
  using cockpitLayout::kWhiteCell;
  std::vector<SpriteRow> rows;
  rows.push_back(scopeRow("SysRoot", -1, ZeRect{0, 0, 0, 0}, kWhiteCell, 0xFFFFFFFFu));
  rows.back().mbShown = true;
  rows.push_back(scopeRow("null_single", 0, ZeRect{0, 0, 0, 0}, kWhiteCell, 0xFFFFFFFFu));
  rows.back().mbShown = true;
  const s32 centre = 1;
  rows.push_back(scopeRow("scope_01", centre, ZeRect{-360, -360, 360, 360}, kScopeRingCell, kScopeBlack));
  rows.push_back(scopeRow("scope_02", centre, ZeRect{-1000, -400, -359, 400}, kWhiteCell, kScopeBlack));
  rows.push_back(scopeRow("scope_03", centre, ZeRect{359, -400, 1000, 400}, kWhiteCell, kScopeBlack));
  rows.push_back(scopeRow("scope_04", centre, ZeRect{-330, -1, 330, 1}, kWhiteCell, kScopeLine));
  rows.push_back(scopeRow("scope_05", centre, ZeRect{-1, -330, 1, 330}, kWhiteCell, kScopeLine));
  rows.push_back(scopeRow("scope_06", centre, ZeRect{-3, -3, 3, 3}, kWhiteCell, kScopeMark));
  // Range marks: short ticks under the centre, the weapons' own sets.
  for (s32 n = 7; n <= 67; ++n) {
    if (n >= 51 && n <= 56) continue;  // the charge weapon's frame, below
    char name[16];
    std::snprintf(name, sizeof name, "scope_%02d", n);
    const s32 k = n % 6;
    rows.push_back(scopeRow(name, centre, ZeRect{-12 + k, 30 + k * 24, 12 - k, 32 + k * 24}, kWhiteCell, kScopeLine));
  }
  for (s32 n = 51; n <= 56; ++n) {
    char name[16];
    std::snprintf(name, sizeof name, "scope_%02d", n);
    const ZeRect frames[6] = {{-360, -360, 360, 360}, {-1000, -400, -359, 400}, {359, -400, 1000, 400},
                              {-330, -1, 330, 1},     {-1, -330, 1, 330},       {-4, -4, 4, 4}};
    rows.push_back(scopeRow(name, centre, frames[n - 51], n == 51 ? kScopeRingCell : kWhiteCell,
                            n <= 53 ? kScopeBlack : kScopeLine));
  }
  rows.push_back(scopeRow("cinesco_01", 0, ZeRect{0, 0, 1280, 48}, kWhiteCell, kScopeBlack));
  rows.push_back(scopeRow("cinesco_02", 0, ZeRect{0, 672, 1280, 720}, kWhiteCell, kScopeBlack));
  for (const char* hint : {"r_btn", "l_btn", "r_up", "r_down"})
    rows.push_back(scopeRow(hint, 0, ZeRect{-10, -10, 10, 10}, kWhiteCell, kScopeHint));
  return rows;
}

std::vector<SpriteRow> saving() {
  std::vector<SpriteRow> rows;
  rows.push_back(scopeRow("SysRoot", -1, ZeRect{0, 0, 0, 0}, cockpitLayout::kWhiteCell, 0xFFFFFFFFu));
  rows.back().mbShown = true;
  // A disc turning would be the usual sign; a box is enough to be seen.
  const ZeRect icon = cockpitLayout::iconCell(cockpitLayout::kIconBox);
  rows.push_back(scopeRow("save01", 0, ZeRect{-36, -16, 28, 16}, icon, 0xFFFFFFFFu));
  rows.push_back(scopeRow("save02", 0, ZeRect{-28, -16, 36, 16}, icon, 0xFFFFFFFFu));
  // The chapter title's band, placed by its right edge at the line's end,
  // and the gold rule along its foot (a child, so it follows).
  const s32 band = s32(rows.size());
  rows.push_back(scopeRow("chapter01", 0, ZeRect{-760, -8, 0, 82}, cockpitLayout::kWhiteCell, 0xFF000000u));
  rows.push_back(scopeRow("chapter02", band, ZeRect{-700, 82, 0, 85}, cockpitLayout::kWhiteCell, 0xFFD0A040u));
  return rows;
}

namespace {

// One ring row of the sheet: hidden unless shown by the ring.
SpriteRow ringRow(const char* name, s32 parent, const ZeRect& spr, u32 colour, u32 pri) {
  SpriteRow row = scopeRow(name, parent, spr, cockpitLayout::kWhiteCell, colour);
  row.mPri = pri;
  return row;
}

}  // namespace

std::vector<SpriteRow> ring() {
  using cockpitLayout::glyphCell;
  using cockpitLayout::iconCell;
  std::vector<SpriteRow> rows;
  // The rows in the ring's table order, so a name's row is its index.
  for (s32 n = 0; n < uIdWpSlot00::kNamedNum; ++n)
    rows.push_back(ringRow(uIdWpSlot00::getSpriteName(n), 0, ZeRect{0, 0, 0, 0}, 0xFFFFFFFFu, 0));
  auto row = [&](s32 n) -> SpriteRow& { return rows[size_t(n)]; };
  auto place = [&](s32 n, s32 parent, f32 x, f32 y, const ZeRect& spr, u32 colour, u32 pri) {
    SpriteRow& r = row(n);
    r.mParent = parent;
    r.mPos = ZeVector3(x, y, 0);
    r.mSprRect = spr;
    r.mColor = colour;
    r.mPri = pri;
  };
  row(0).mParent = -1;
  row(0).mbShown = true;
  // Source pictures: icons, digits and the unlimited sign.
  for (s32 n = 1; n <= 94; ++n) {
    const s32 icon = cockpitLayout::iconOf(row(n).mName);
    if (icon >= 0) row(n).mImageRect = iconCell(icon);
  }
  for (s32 d = 0; d <= 9; ++d) {
    SpriteRow& r = row(d == 0 ? uIdWpSlot00::kNum0 : uIdWpSlot00::kNum1 + d - 1);
    r.mImageRect = glyphCell(d);
    r.mSprRect = ZeRect{-6, -8, 6, 8};
  }
  place(uIdWpSlot00::kNumInfinite, 0, 0, 0, ZeRect{-10, -8, 10, 8}, 0xFFFFFFFFu, 3);
  row(uIdWpSlot00::kNumInfinite).mImageRect = glyphCell(cockpitLayout::kGlyphInfinity);

  // The root of the ring and the two panels.
  constexpr s32 kRoot = uIdWpSlot00::kRoot;
  place(kRoot, 0, 0, 0, ZeRect{0, 0, 0, 0}, 0xFFFFFFFFu, 0);
  place(uIdWpSlot00::kPanel0, kRoot, 416, 352, ZeRect{0, 0, 0, 0}, 0xFFFFFFFFu, 0);
  place(uIdWpSlot00::kPanel1, kRoot, 864, 352, ZeRect{0, 0, 0, 0}, 0xFFFFFFFFu, 0);
  for (s32 n = 0; n < uIdWpSlot00::kSlotNum; ++n) {
    const s32 k = n % uIdWpSlot00::kPanelSlots;
    const s32 panel = n < uIdWpSlot00::kPanelSlots ? uIdWpSlot00::kPanel0 : uIdWpSlot00::kPanel1;
    const s32 anchor = uIdWpSlot00::slotAnchor(n);
    place(anchor, panel, f32(k % 3 - 1) * 100.0f, f32(k / 3 - 1) * 84.0f + 4.0f, ZeRect{0, 0, 0, 0}, 0xFFFFFFFFu, 0);
    place(uIdWpSlot00::slotPart(n, 1), anchor, 0, 0, ZeRect{-48, -40, 48, 40}, 0xFF5A6470u, 20);
    place(uIdWpSlot00::slotPart(n, 2), anchor, 0, 0, ZeRect{-46, -38, 46, 38}, 0xD0141A20u, 15);
    place(uIdWpSlot00::slotPart(n, 3), anchor, 0, -6, ZeRect{-32, -16, 32, 16}, 0xFFFFFFFFu, 5);
    row(uIdWpSlot00::slotPart(n, 3)).mImageRect = iconCell(cockpitLayout::kIconBox);
    if (const s32 extra = uIdWpSlot00::slotPart(n, 4); extra >= 0)
      place(extra, anchor, 0, 0, ZeRect{-46, 34, -26, 38}, 0xFF7890A0u, 10);
    // Hundreds, tens, ones from the left, under the icon's right half.
    for (s32 p = 0; p < 3; ++p) {
      place(uIdWpSlot00::slotDigit(n, p), anchor, 36.0f - f32(p) * 12.0f, 26, ZeRect{-6, -8, 6, 8}, 0xFFFFFFFFu, 3);
      row(uIdWpSlot00::slotDigit(n, p)).mImageRect = glyphCell(0);
    }
  }
  // Marks laid on a slot's anchor.
  place(uIdWpSlot00::kEquipE, 0, 0, 0, ZeRect{-46, -38, -32, -24}, 0xFFFFA020u, 2);
  place(uIdWpSlot00::kEquip, 0, 0, 0, ZeRect{-46, 35, 46, 38}, 0xFFFFA020u, 2);
  place(uIdWpSlot00::kCursor, 0, 0, 0, ZeRect{-50, -42, 50, 42}, 0x60FFE060u, 0);
  place(uIdWpSlot00::kRequest, 0, 0, 0, ZeRect{26, -38, 46, -18}, 0xFFFF4040u, 2);
  const u32 mixColour[4] = {0x6060C0FFu, 0x8060C0FFu, 0x6060FF60u, 0x4060FF60u};
  for (s32 k = 0; k < 4; ++k)
    place(uIdWpSlot00::kMix01 + k, 0, 0, 0, ZeRect{-50, -42, 50, 42}, mixColour[k], 1);

  // The panels' frames and name plates: the ring moves each frame node
  // under its panel.
  for (s32 m = 0; m < 2; ++m) {
    const s32 frame = m == 0 ? uIdWpSlot00::kFrame0 : uIdWpSlot00::kFrame1;
    const s32 first = m == 0 ? uIdWpSlot00::kWaku01 : uIdWpSlot00::kWaku04;
    place(frame, kRoot, 0, 0, ZeRect{0, 0, 0, 0}, 0xFFFFFFFFu, 0);
    place(first, frame, 0, 0, ZeRect{-160, -172, 160, 150}, 0xB0101820u, 40);
    place(first + 1, frame, -60, -152, ZeRect{-90, -16, 210, 16}, 0xFF2C3C4Cu, 30);
    place(first + 2, frame, 0, 0, ZeRect{-150, 132, -118, 146}, 0xFF90A0B0u, 30);
    place(first + 3, frame, 0, 0, ZeRect{-150, 132, -118, 146}, 0xFF404850u, 30);
  }
  // The item name's plate under the bottom middle slot.
  place(uIdWpSlot00::kNullName, kRoot, 0, 0, ZeRect{0, 0, 0, 0}, 0xFFFFFFFFu, 0);
  place(uIdWpSlot00::kName00, uIdWpSlot00::kNullName, 0, 74, ZeRect{0, 0, 0, 0}, 0xFFFFFFFFu, 10);
  place(uIdWpSlot00::kName01, uIdWpSlot00::kNullName, 0, 0, ZeRect{-150, 52, 150, 96}, 0xE0101820u, 12);
  for (s32 k = 1; k < 6; ++k)
    place(uIdWpSlot00::kName01 + k, uIdWpSlot00::kNullName, 0, 0, ZeRect{-150 + k * 50, 94, -110 + k * 50, 96},
          0xFF7890A0u, 11);
  // The command list beside the cursor's panel.
  place(uIdWpSlot00::kList, kRoot, 236, -150, ZeRect{0, 0, 0, 0}, 0xFFFFFFFFu, 0);
  for (s32 n = uIdWpSlot00::kList + 1; n < uIdWpSlot00::kListChosen; ++n)
    place(n, uIdWpSlot00::kList, 0, 0, ZeRect{-76, -15, 76, 15}, 0xF0202A34u, 8);
  place(uIdWpSlot00::kListChosen, uIdWpSlot00::kList, 0, 0, ZeRect{-78, -16, 78, 16}, 0x90FFE060u, 4);
  // The discard question's box over the panel, its texts drawn on it.
  place(uIdWpSlot00::kDiscard00, 0, 0, 0, ZeRect{-150, -64, 150, 28}, 0xF0101010u, 6);
  place(uIdWpSlot00::kDiscard01, uIdWpSlot00::kDiscard00, 0, 0, ZeRect{-140, -60, 140, -57}, 0xFF7890A0u, 5);
  return rows;
}

std::vector<SpriteRow> mapIcons() {
  using cockpitLayout::kMapShapeCell;
  using cockpitLayout::kWhiteCell;
  constexpr s32 kMapSpriteNum = 108, kRoot = 42;
  std::vector<SpriteRow> rows;
  for (s32 n = 0; n < kMapSpriteNum; ++n) {
    char name[16];
    std::snprintf(name, sizeof name, "map_%03d", n);
    rows.push_back(scopeRow(n == 0 ? "SysRoot" : name, n == 0 ? -1 : 0, ZeRect{0, 0, 0, 0}, kWhiteCell, 0xFFFFFFFFu));
  }
  rows[0].mbShown = true;
  // The overlay picture is laid over the window in texels of a floor
  // picture's size, so the cockpit sheet would show its glyphs through the
  // floor plan. The demo's overlay is plain white: the map's overlay colour
  // tints the plan evenly.
  rows[size_t(uIdMap00::kOverlay)].mTexture = kNullWhiteTexture;
  rows[size_t(uIdMap00::kOverlay)].mImageRect = ZeRect{0, 0, 4, 4};
  auto place = [&](s32 n, s32 parent, f32 x, f32 y, const ZeRect& spr, const ZeRect& image, u32 colour, u32 pri) {
    SpriteRow& r = rows[size_t(n)];
    r.mParent = parent;
    r.mPos = ZeVector3(x, y, 0);
    r.mSprRect = spr;
    r.mImageRect = image;
    r.mColor = colour;
    r.mPri = pri;
  };
  // Lower priorities draw on top; the picture layers come at 134-136 (the
  // root is given 128), so the window's back goes under them.
  place(kRoot, 0, 0, 0, ZeRect{0, 0, 0, 0}, kWhiteCell, 0xFFFFFFFFu, 0);
  place(67, kRoot, 0, 0, ZeRect{-130, -100, 130, 100}, kWhiteCell, 0xD0141820u, 12);
  const u32 frame = 0xFFB8A888u;
  place(43, kRoot, 0, 0, ZeRect{-134, -104, 134, -100}, kWhiteCell, frame, 4);
  place(45, kRoot, 0, 0, ZeRect{-134, 100, 134, 104}, kWhiteCell, frame, 4);
  place(46, kRoot, 0, 0, ZeRect{-134, -100, -130, 100}, kWhiteCell, frame, 4);
  place(47, kRoot, 0, 0, ZeRect{130, -100, 134, 100}, kWhiteCell, frame, 4);
  place(48, kRoot, 0, 0, ZeRect{-134, -116, -50, -104}, kWhiteCell, frame, 4);
  place(66, kRoot, 112, -82, ZeRect{-9, -9, 9, 9}, kMapShapeCell[cockpitLayout::kMapArrow], 0xFFFF6040u, 2);
  // Players: slot 0 blue, slot 1 red (same floor, other floor, edge).
  const u32 slot[2] = {0xFF4497ECu, 0xFFD65B5Bu};
  for (s32 k = 0; k < 2; ++k) {
    place(68 + k, kRoot, 0, 0, ZeRect{-10, -10, 10, 10}, kMapShapeCell[cockpitLayout::kMapArrow], slot[k], 0);
    place(77 + k, kRoot, 0, 0, ZeRect{-8, -8, 8, 8}, kMapShapeCell[cockpitLayout::kMapArrow], slot[k] & 0x8DFFFFFFu, 3);
    place(79 + k, kRoot, 0, 0, ZeRect{-8, -8, 8, 8}, kMapShapeCell[cockpitLayout::kMapArrow], slot[k], 1);
  }
  for (s32 k = 0; k < 4; ++k) {
    place(83 + k, kRoot, 0, 0, ZeRect{-10, -10, 10, 10}, kMapShapeCell[cockpitLayout::kMapArrow], 0xFFFFFFFFu, 0);
    place(87 + k, kRoot, 0, 0, ZeRect{-8, -8, 8, 8}, kMapShapeCell[cockpitLayout::kMapArrow], 0xFFFFFFFFu, 3);
    place(91 + k, kRoot, 0, 0, ZeRect{-8, -8, 8, 8}, kMapShapeCell[cockpitLayout::kMapArrow], 0xFFFFFFFFu, 1);
  }
  place(98, kRoot, 0, 0, ZeRect{-10, -10, 10, 10}, kMapShapeCell[cockpitLayout::kMapArrow], 0xFFFFFFFFu, 0);
  // The goal: a gold diamond with a ring, paler above or below, an arrow
  // at the edge.
  const u32 gold = 0xFFFFC840u;
  place(70, kRoot, 0, 0, ZeRect{-9, -9, 9, 9}, kMapShapeCell[cockpitLayout::kMapDiamond], gold, 1);
  place(71, kRoot, 0, 0, ZeRect{-14, -14, 14, 14}, kMapShapeCell[cockpitLayout::kMapRing], gold, 2);
  place(75, kRoot, 0, 0, ZeRect{-8, -8, 8, 8}, kMapShapeCell[cockpitLayout::kMapDiamond], 0xFFFFE8A0u, 1);
  place(76, kRoot, 0, 0, ZeRect{-8, -8, 8, 8}, kMapShapeCell[cockpitLayout::kMapDiamond], 0xFFA08030u, 1);
  place(99, kRoot, 0, 0, ZeRect{-9, -9, 9, 9}, kMapShapeCell[cockpitLayout::kMapArrow], gold, 1);
  // Point markers (kinds 1-4) as green, cyan, white and orange discs.
  const s32 points[4] = {72, 100, 74, 81};
  const u32 pointColour[4] = {0xFF60E060u, 0xFF60E0E0u, 0xFFF0F0F0u, 0xFFFF9040u};
  for (s32 k = 0; k < 4; ++k)
    place(points[k], kRoot, 0, 0, ZeRect{-6, -6, 6, 6}, kMapShapeCell[cockpitLayout::kMapDisc], pointColour[k], 1);
  // Tracked units: red.
  place(95, kRoot, 0, 0, ZeRect{-8, -8, 8, 8}, kMapShapeCell[cockpitLayout::kMapDisc], 0xFFFF3030u, 1);
  place(96, kRoot, 0, 0, ZeRect{-6, -6, 6, 6}, kMapShapeCell[cockpitLayout::kMapDisc], 0x90FF3030u, 1);
  place(97, kRoot, 0, 0, ZeRect{-8, -8, 8, 8}, kMapShapeCell[cockpitLayout::kMapArrow], 0xFFFF3030u, 1);
  // Window anchors: full screen right (style 0) or left (style 1), the
  // split views' corners in their half.
  const f32 anchor[6][2] = {{1120, 168}, {160, 168}, {690, 110}, {690, 110}, {110, 110}, {110, 110}};
  for (s32 k = 0; k < 6; ++k) place(102 + k, 0, anchor[k][0], anchor[k][1], ZeRect{0, 0, 0, 0}, kWhiteCell, 0xFFFFFFFFu, 0);
  return rows;
}

namespace {
// A row under the root with its rectangles, colour and priority.
void overlayAddRow(std::vector<SpriteRow>& rows, const char* name, const ZeRect& spr, const ZeRect& image, u32 colour,
                   u32 pri) {
  rows.push_back(scopeRow(name, 0, spr, image, colour));
  rows.back().mPri = pri;
}
}  // namespace

std::vector<SpriteRow> gameOver() {
  using cockpitLayout::kWordCell;
  std::vector<SpriteRow> rows;
  auto add = [&](const char* name, const ZeRect& spr, const ZeRect& image, u32 colour, u32 pri) {
    overlayAddRow(rows, name, spr, image, colour, pri);
  };
  add("SysRoot", ZeRect{0, 0, 0, 0}, cockpitLayout::kWhiteCell, 0xFFFFFFFFu, 0);
  rows.back().mParent = -1;
  rows.back().mbShown = true;
  const ZeRect screen{0, 0, 1280, 720};
  add("die06_birth", screen, cockpitLayout::kWhiteCell, 0xFF000000u, 40);
  add("back", screen, cockpitLayout::kWhiteCell, 0xC0000000u, 40);
  add("back_loop", screen, cockpitLayout::kWhiteCell, 0xC0000000u, 40);
  add("smoke", screen, cockpitLayout::kWhiteCell, 0x60400000u, 36);
  add("con_in", ZeRect{0, 0, 0, 0}, cockpitLayout::kWhiteCell, 0xFFFFFFFFu, 36);
  add("con", ZeRect{0, 0, 0, 0}, cockpitLayout::kWhiteCell, 0xFFFFFFFFu, 36);
  add("con_loop", ZeRect{440, 430, 840, 434}, cockpitLayout::kWhiteCell, 0xFF602020u, 20);
  add("cinesco_01", ZeRect{0, 0, 1280, 72}, cockpitLayout::kWhiteCell, 0xFF000000u, 12);
  add("cinesco_02", ZeRect{0, 648, 1280, 720}, cockpitLayout::kWhiteCell, 0xFF000000u, 12);
  for (s32 k = 1; k <= 9; ++k) {
    char name[16];
    std::snprintf(name, sizeof name, "smoke_%02d", k);
    add(name, ZeRect{k * 128 - 128, 520 - k % 3 * 30, k * 128 + 32, 648}, cockpitLayout::kWhiteCell, 0x30603030u, 34);
  }
  for (s32 k = 1; k <= 8; ++k) {
    char name[16];
    std::snprintf(name, sizeof name, "blood_%02d", k);
    const s32 x = 200 + k * 110, y = 170 + k % 4 * 18;
    add(name, ZeRect{x, y, x + 14 + k % 3 * 6, y + 40 + k % 2 * 30}, cockpitLayout::kWhiteCell, 0xC0800000u, 30);
  }
  // The title, one player or two, and its loop copies.
  const ZeRect title{448, 236, 832, 300};
  for (const char* prefix : {"you", "your"}) {
    const std::string p = prefix;
    add(p.c_str(), title, kWordCell[cockpitLayout::kWordGameOver], 0xFFC01818u, 10);
    add((p + "_loop").c_str(), title, kWordCell[cockpitLayout::kWordGameOver], 0xFFD02020u, 10);
    add((p + "_02_loop").c_str(), ZeRect{448, 304, 832, 308}, cockpitLayout::kWhiteCell, 0xFF801010u, 11);
    for (s32 k = 1; k <= 4; ++k)
      add((p + "_b_0" + char('0' + k)).c_str(), ZeRect{448 + k * 64, 312, 448 + k * 64 + 40, 314},
          cockpitLayout::kWhiteCell, 0xFF601010u, 11);
  }
  // The choices: the loop word dim, the chosen one's word bright with a bar.
  const ZeRect yes{352, 448, 608, 496}, no{736, 448, 864, 496};
  add("yes_loop", yes, kWordCell[cockpitLayout::kWordContinue], 0xFF707070u, 8);
  add("yes_sel", yes, kWordCell[cockpitLayout::kWordContinue], 0xFFFFFFFFu, 6);
  add("yes_02_sel", ZeRect{352, 500, 608, 504}, cockpitLayout::kWhiteCell, 0xFFFFFFFFu, 6);
  add("no_loop", no, kWordCell[cockpitLayout::kWordQuit], 0xFF707070u, 8);
  add("no_sel", no, kWordCell[cockpitLayout::kWordQuit], 0xFFFFFFFFu, 6);
  add("no_02_sel", ZeRect{736, 500, 864, 504}, cockpitLayout::kWhiteCell, 0xFFFFFFFFu, 6);
  return rows;
}

std::vector<SpriteRow> gameOverSecond() {
  using cockpitLayout::kWhiteCell;
  std::vector<SpriteRow> rows;
  auto add = [&](const char* name, const ZeRect& spr, u32 colour, u32 pri) {
    overlayAddRow(rows, name, spr, kWhiteCell, colour, pri);
    rows.back().mbShown = true;
  };
  add("SysRoot", ZeRect{0, 0, 0, 0}, 0xFFFFFFFFu, 0);
  rows.back().mParent = -1;
  // A red wash under the choices (clear of their words) and the drips
  // running from the top bar, behind the title.
  add("die01_wash", ZeRect{0, 520, 1280, 648}, 0x28600000u, 38);
  for (s32 k = 1; k <= 6; ++k) {
    char name[16];
    std::snprintf(name, sizeof name, "die01_drip_%02d", k);
    const s32 x = 120 + k * 170 - k % 2 * 40, length = 60 + k % 3 * 45;
    add(name, ZeRect{x, 72, x + 6 + k % 2 * 4, 72 + length}, 0xD0700000u, 32);
  }
  return rows;
}

namespace {
constexpr u32 kChapterBack = 0xFF101820u, kChapterBar = 0xFF283848u, kChapterGold = 0xFFC8A050u;
constexpr u32 kChapterPlate = 0xFF203040u, kChapterFrame = 0xFF182430u;
constexpr s32 kChapterRowY[5] = {337, 387, 437, 487, 562};
// The grade letters' colours: S gold, A green, B blue, C grey.
constexpr u32 kGradeColour[4] = {0xFFFFD040u, 0xFF60E060u, 0xFF60A0FFu, 0xFFB0B0B0u};
}  // namespace

std::vector<SpriteRow> chapterEnd() {
  using cockpitLayout::kWhiteCell;
  using cockpitLayout::kWordCell;
  std::vector<SpriteRow> rows;
  auto add = [&](const std::string& name, const ZeRect& spr, const ZeRect& image, u32 colour, u32 pri) {
    rows.push_back(scopeRow(name, 0, spr, image, colour));
    rows.back().mPri = pri;
  };
  add("SysRoot", ZeRect{0, 0, 0, 0}, kWhiteCell, 0xFFFFFFFFu, 0);
  rows.back().mParent = -1;
  rows.back().mbShown = true;
  add("haikei_00", ZeRect{0, 0, 1280, 720}, kWhiteCell, kChapterBack, 60);
  add("tbase_00", ZeRect{0, 62, 1280, 128}, kWhiteCell, kChapterBar, 50);
  add("tbase_01", ZeRect{0, 128, 1280, 131}, kWhiteCell, kChapterGold, 48);
  add("mesbase_00", ZeRect{0, 603, 1280, 650}, kWhiteCell, kChapterBar, 50);
  add("mesbase_01", ZeRect{0, 600, 1280, 603}, kWhiteCell, kChapterGold, 48);
  for (s32 r = 0; r < 5; ++r) {
    const std::string name = "base_" + std::to_string(r + 1) + "0";
    add(name, ZeRect{100, kChapterRowY[r] - 6, 460, kChapterRowY[r] + 32}, kWhiteCell, kChapterPlate, 44);
  }
  add("waku_00", ZeRect{100, 318, 1180, 320}, kWhiteCell, kChapterGold, 44);
  // The result frames: one player's values and grades, or two players'.
  const ZeRect columns[4] = {{760, 0, 1090, 0}, {1100, 0, 1170, 0}, {480, 0, 760, 0}, {870, 0, 1150, 0}};
  for (s32 r = 0; r < 5; ++r)
    for (s32 c = 0; c < 4; ++c) {
      const std::string name = "base_" + std::to_string(r + 1) + std::to_string(c + 1);
      add(name, ZeRect{columns[c].left, kChapterRowY[r] - 6, columns[c].right, kChapterRowY[r] + 32}, kWhiteCell,
          kChapterFrame, 44);
    }
  add("nbase_00", ZeRect{760, 268, 1170, 314}, kWhiteCell, kChapterPlate, 44);
  add("nbase_01", ZeRect{480, 268, 830, 314}, kWhiteCell, kChapterPlate, 44);
  add("nbase_02", ZeRect{870, 268, 1220, 314}, kWhiteCell, kChapterPlate, 44);
  // Each column's grade letters, beside its values (the second form of each
  // letter is the one the sixth language names).
  const char* prefixes[3] = {"", "m1_", "m2_"};
  const s32 gradeX[3] = {1112, 770, 1160};
  const char letters[4] = {'S', 'A', 'B', 'C'};
  for (s32 p = 0; p < 3; ++p)
    for (s32 r = 0; r < 5; ++r)
      for (s32 g = 0; g < 4; ++g)
        for (const char* form : {"", "r"}) {
          const std::string name =
              std::string(prefixes[p]) + std::to_string(r + 1) + "0_" + form + std::string(1, letters[g]);
          add(name, ZeRect{gradeX[p], kChapterRowY[r] - 6, gradeX[p] + 38, kChapterRowY[r] + 32},
              kWordCell[cockpitLayout::kWordGradeS + g], kGradeColour[g], 30);
        }
  // The partner wait's digits and the two places they are copied to.
  for (s32 d = 0; d < 10; ++d) {
    char name[16];
    std::snprintf(name, sizeof name, "tex_%02d", d);
    add(name, ZeRect{0, 0, 24, 32}, cockpitLayout::glyphCell(d), 0xFFFFFFFFu, 30);
  }
  add("pos_00", ZeRect{1180, 610, 1204, 642}, cockpitLayout::glyphCell(0), 0xFFFFFFFFu, 30);
  add("pos_01", ZeRect{1204, 610, 1228, 642}, cockpitLayout::glyphCell(0), 0xFFFFFFFFu, 30);
  SpriteRow title = scopeRow("null_title", 0, ZeRect{0, 0, 0, 0}, kWhiteCell, 0x00FFFFFFu);
  title.mPos = ZeVector3{640, 76, 0};
  rows.push_back(title);
  return rows;
}

std::vector<SpriteRow> chapterBanner() {
  using cockpitLayout::kWhiteCell;
  std::vector<SpriteRow> rows;
  rows.push_back(scopeRow("SysRoot", -1, ZeRect{0, 0, 0, 0}, kWhiteCell, 0xFFFFFFFFu));
  const auto add = [&](const char* name, const ZeRect& spr, const ZeRect& image, u32 colour) {
    rows.push_back(scopeRow(name, 0, spr, image, colour));
    rows.back().mbShown = true;
    rows.back().mPri = 4;
  };
  rows.front().mbShown = true;
  add("band", ZeRect{0, 300, 1280, 420}, kWhiteCell, 0xFF101010u);
  add("bar_00", ZeRect{160, 318, 1120, 322}, kWhiteCell, kChapterGold);
  add("bar_01", ZeRect{160, 398, 1120, 402}, kWhiteCell, kChapterGold);
  add("clear", ZeRect{384, 328, 896, 392}, cockpitLayout::kWordCell[cockpitLayout::kWordChapterClear], 0xFFFFFFFFu);
  return rows;
}

namespace {
// The pad's face buttons in their usual colours; shoulders and sticks a
// light grey cap.
u32 capColour(const std::string& name) {
  if (name == "X" || name == "S_X" || name == "R_X") return 0xFF2860D8u;
  if (name == "Y" || name == "S_Y") return 0xFFE8C828u;
  if (name == "A" || name == "S_A" || name == "R_A" || name == "ab" || name == "AX") return 0xFF30B040u;
  if (name == "B" || name == "S_B" || name == "R_B") return 0xFFD83030u;
  return 0xFFD0D0D0u;
}
}  // namespace

std::vector<SpriteRow> actionButtons() {
  using cockpitLayout::kWhiteCell;
  std::vector<SpriteRow> rows;
  rows.push_back(scopeRow("SysRoot", -1, ZeRect{0, 0, 0, 0}, kWhiteCell, 0xFFFFFFFFu));
  rows.back().mbShown = true;
  rows.back().mTexture = kNullWhiteTexture;
  rows.back().mImageRect = ZeRect{0, 0, 4, 4};
  std::set<std::string> named{"SysRoot"};
  for (u32 n = 0; n < sActionButton::kArtNum; ++n) {
    const char* art = sActionButton::getArtName(n);
    if (!art || !named.insert(art).second) continue;
    // The pad's buttons: tinted quads of the null-white texture, which every
    // tree that plays a stage holds. The keys: their cells of the key sheet,
    // written beside this layout.
    if (keyCapArt::hasCell(n)) {
      rows.push_back(scopeRow(art, 0, ZeRect{-32, -32, 32, 32}, keyCapArt::cellOf(n), 0xFFFFFFFFu));
      rows.back().mTexture = keyCapArt::kTexturePath;
    } else {
      rows.push_back(scopeRow(art, 0, ZeRect{-32, -32, 32, 32}, ZeRect{0, 0, 4, 4}, capColour(art)));
      rows.back().mTexture = kNullWhiteTexture;
    }
  }
  return rows;
}

std::vector<SpriteRow> tutorial() {
  using cockpitLayout::kWhiteCell;
  std::vector<SpriteRow> rows;
  auto add = [&](const char* name, s32 parent, f32 x, f32 y, const ZeRect& spr, u32 colour) {
    rows.push_back(scopeRow(name, parent, spr, kWhiteCell, colour));
    rows.back().mPos = ZeVector3(x, y, 0);
    // The stage archive carries the layout without the cockpit sheet: its
    // plates are the null-white texture tinted.
    rows.back().mTexture = kNullWhiteTexture;
    rows.back().mImageRect = ZeRect{0, 0, 4, 4};
  };
  add("SysRoot", -1, 0, 0, ZeRect{0, 0, 0, 0}, 0xFFFFFFFFu);
  rows.back().mbShown = true;
  // The panel's anchor at the view's centre (children take its colour, so
  // it is white and has no area), the dark plate 800 x 360 about it, the
  // title band along its top (the title is written at its corner) and a
  // gold rule above the prompts.
  add("null_00", 0, 640, 360, ZeRect{0, 0, 0, 0}, 0xFFFFFFFFu);
  const s32 panel = 1;
  // Priorities add up from the root's: the plate lies behind the band, and
  // both behind the pages' texts, which draw at the root's own priority.
  add("title_base_01", panel, 0, 0, ZeRect{-400, -180, 400, 180}, 0xD0101418u);
  rows.back().mPri = 2;
  add("title_base_00", panel, -380, -168, ZeRect{-20, -12, 780, 44}, 0xFF3A3020u);
  rows.back().mPri = 1;
  add("title_base_02", panel, 0, 0, ZeRect{-380, 124, 380, 127}, 0xFFD0A040u);
  rows.back().mPri = 1;
  // Each page's root (an empty mark) and the text places: the body's lines
  // from the top left, the prompts on the bottom row.
  for (const char* root : {"null_01", "null_02", "null_03", "null07", "null_10", "null01", "null02"})
    add(root, panel, 0, 0, ZeRect{0, 0, 0, 0}, 0xFFFFFFFFu);
  struct Place {
    const char* name;
    f32 x, y;
  };
  const Place texts[] = {
      {"se01", -370, -100}, {"se02", -370, -50}, {"se03", -370, -100}, {"se06", -370, -100}, {"se07", -370, -100},
      {"se08", -370, -100}, {"se09", -370, -50}, {"se11", -370, -100}, {"se18", -370, -100},
      {"se00", -80, 137},   {"se05", -180, 137}, {"se10", -180, 137}, {"se12", -180, 137}, {"se19", -180, 137},
      {"se21", -180, 137},  {"se22", 20, 137},   {"se23", -180, 137}, {"se24", 20, 137},  {"se50", -80, 137},
      {"se51", -180, 137},  {"se52", 20, 137},   {"se53", -180, 137}, {"se54", 20, 137},
  };
  for (const Place& t : texts) add(t.name, panel, t.x, t.y, ZeRect{0, 0, 0, 0}, 0xFFFFFFFFu);
  return rows;
}

}  // namespace overlayLayouts
