// The overlays' demo layouts.
#include "tools/interface/OverlayLayouts.h"

#include <cstdio>
#include <set>
#include <string>

#include "game/interface/sActionButton.h"

#include "tools/interface/CockpitLayout.h"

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
  return rows;
}

namespace {
// The pad's face buttons in their usual colours; shoulders, sticks and the
// keyboard's keys a light grey cap.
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
  std::set<std::string> named{"SysRoot"};
  for (u32 n = 0; n < sActionButton::kArtNum; ++n) {
    const char* art = sActionButton::getArtName(n);
    if (!art || !named.insert(art).second) continue;
    rows.push_back(scopeRow(art, 0, ZeRect{-32, -32, 32, 32}, kWhiteCell, capColour(art)));
  }
  // Tinted quads of the null-white texture, which every tree that plays a
  // stage holds (the cockpit sheet is not in every test tree).
  for (SpriteRow& row : rows) {
    row.mTexture = kNullWhiteTexture;
    row.mImageRect = ZeRect{0, 0, 4, 4};
  }
  return rows;
}

}  // namespace overlayLayouts
