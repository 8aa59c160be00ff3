// The cockpit layout of the demo tree.
#include "tools/interface/CockpitLayout.h"

#include <map>
#include <string>

#include "game/interface/hud/uIdCockpit00.h"
#include "game/interface/hud/uIdCockpit01.h"
#include "tools/art/Silhouettes.h"
#include "tools/formats/TexWriter.h"

namespace cockpitLayout {

namespace {

constexpr u32 kTextureCode = 21;  // 32-bit RGBA, one level
constexpr std::string_view kEmotionNull = "null_emotion";
// A gauge quarter is a spoke from the ring's centre that the HUD turns; the
// cap and the other nodes are small squares.
constexpr ZeRect kSpoke{0, -6, 80, 6};
constexpr ZeRect kSquare{-12, -12, 12, 12};
constexpr ZeRect kNothing{0, 0, 0, 0};
constexpr ZeRect kDigitRect{-9, -12, 9, 12};
constexpr ZeRect kIconRect{-32, -16, 32, 16};
constexpr ZeRect kPanelRect{-104, -24, 104, 24};
constexpr u32 kPanelColour = 0xA0101010u;
// The plate under a key-item slot's icon (the slots stand 84 apart).
constexpr ZeRect kKeyPlateRect{-38, -20, 38, 20};

bool isQuarter(std::string_view name) {
  return name.size() == 16 && name.substr(2, 7) == "_gauge0" && name[9] >= '1' && name[9] <= '8' &&
         name.substr(10) == "_birth";
}

bool startsWith(std::string_view s, std::string_view p) { return s.substr(0, p.size()) == p; }

// "slot01".."slot04" and their "_bak" plates (not the "_x" marks).
bool isKeySlot(std::string_view name) {
  return startsWith(name, "slot0") && name.size() >= 6 && (name.size() == 6 || name.substr(6) == "_bak");
}

// The vehicle HUD's own weapon icons ("1p_Knife", "1p_Rifle_bullet"...).
s32 vehicleIconOf(std::string_view name) {
  if (!startsWith(name, "1p_") || name.size() < 4 || name[3] < 'A' || name[3] > 'Z') {
    if (name == "1p_rocket") return kIconLauncher;
    if (name == "1p_right") return kIconHandgun;
    if (name == "1p_green" || name == "1p_red" || name == "1p_green_green" || name == "1p_green_red")
      return kIconFirstAid;
    return -1;
  }
  if (name.ends_with("_bullet")) return kIconAmmo;
  const std::string_view kind = name.substr(3);
  if (kind == "Knife") return kIconKnife;
  if (kind == "Machinegun") return kIconMachineGun;
  if (kind == "Shotgun" || kind == "Rifle") return kIconRifle;
  if (kind == "Pineaple" || kind == "Shell" || kind == "Flash" || kind == "Landmine") return kIconGrenade;
  if (kind == "Spray") return kIconSpray;
  return kIconHandgun;
}

// Two hexadecimal digits of a "wpNN" name; -1 for another name.
s32 weaponOf(std::string_view name) {
  if (name.size() != 4 || !startsWith(name, "wp")) return -1;
  s32 v = 0;
  for (char c : name.substr(2)) {
    if (c >= '0' && c <= '9') v = v * 16 + (c - '0');
    else if (c >= 'a' && c <= 'f') v = v * 16 + (c - 'a' + 10);
    else return -1;
  }
  return v;
}

// The pick-up display's item number of a "1p_itemNN"/"2p_itemNN" name; -1 otherwise.
s32 pickUpItemOf(std::string_view name) {
  if (name.size() != 9 || name.substr(2, 5) != "_item") return -1;
  return (name[7] - '0') * 10 + (name[8] - '0');
}

// The parent's name of a node ("" for the root itself).
std::string parentOf(std::string_view name) {
  if (name == "SysRoot") return "";
  if (name == "null") return "SysRoot";
  if (name == "1p_null" || name == "2p_null") return "null";
  // The vehicle HUD's icons hang beside the gauge's anchor, not under it.
  if (vehicleIconOf(name) >= 0) return "null";
  // The pick-up displays hang under their anchors: items 1-9, 20, 21 under
  // the side-0 anchors, 10-19 and 22 under the side-1 ones.
  if (const s32 item = pickUpItemOf(name); item >= 0) {
    const bool side1 = (item >= 10 && item <= 19) || item == 22;
    return std::string(side1 ? (name[0] == '1' ? "null_1p_2p_item" : "null_2p_2p_item")
                             : (name[0] == '1' ? "null_1p_item" : "null_2p_item"));
  }
  if (name == "it0201") return "1p_null";  // the first icon copy's place
  for (std::string_view kind : {"receive", "pass"})
    for (std::string_view side : {"1p", "2p"})
      if (startsWith(name, kind) && name.find(side) != std::string_view::npos && !startsWith(name, "null"))
        return "null_" + std::string(kind) + "_" + std::string(side);
  if (startsWith(name, "count") || startsWith(name, "comma")) return "null_count";
  if (startsWith(name, "tutorial_")) return "null_tutorial";
  if (startsWith(name, "money") || name == "w") return "null_money";
  if (startsWith(name, "null_slot")) return "null_keyitem";
  if (startsWith(name, "slot") || startsWith(name, "keyitem"))
    return "null_slot0" + std::string(1, name[startsWith(name, "slot") ? 5 : 8]);
  if (startsWith(name, "1p_")) return "1p_null";
  if (startsWith(name, "2p_")) return "2p_null";
  // The command panel's signs hang under their group node, and the group
  // under player 0's gauge: the panel places them relative to it and they
  // show and hide with it (at the layout's root they showed as a square in
  // the picture's corner whatever the HUD showed).
  if (name == kEmotionNull) return "1p_null";
  if (startsWith(name, "emotion")) return std::string(kEmotionNull);
  return "SysRoot";
}

struct Place {
  f32 mX, mY;
};

// Where the weapon display's, the notices' and the timer's nodes sit under
// their parents; (0, 0) for the rest.
Place placeOf(std::string_view name) {
  static const std::map<std::string, Place, std::less<>> kPlaces = {
      // The weapon display beside the gauge's ring (its quarters turn
      // through the ring), right of the player's gauge and left of the
      // partner's: the icon, then the rounds loaded and the rounds carried,
      // ones on the right. The player's counts stand under his icon; the
      // partner's gauge sits above and right of the player's, so his counts
      // stand over his icon, clear of the player's ring.
      {"it0201", {150, -4}}, {"2p_item", {-150, -4}},
      {"1p_000", {132, 28}}, {"1p_00", {150, 28}}, {"1p_0", {168, 28}},
      {"2p_000", {-168, -36}}, {"2p_00", {-150, -36}}, {"2p_0", {-132, -36}},
      {"number_10", {150, 28}}, {"2p_mugen", {-150, -36}}, {"1p_empty", {104, 28}}, {"2p_empty", {-196, -36}},
      {"1p_full_0", {186, 54}}, {"1p_full_00", {168, 54}}, {"1p_full_000", {150, 54}}, {"1p_full_0000", {132, 54}},
      {"2p_full_0", {-114, -62}}, {"2p_full_00", {-132, -62}}, {"2p_full_000", {-150, -62}}, {"2p_full_0000", {-168, -62}},
      // The timer: mm'ss"hh.
      {"count00", {-66, 0}}, {"count01", {-48, 0}}, {"comma01", {-33, 0}}, {"count02", {-18, 0}},
      {"count03", {0, 0}}, {"comma02", {15, 0}}, {"count04", {30, 0}}, {"count05", {48, 0}},
      {"aim", {0, 0}}};
  if (auto it = kPlaces.find(name); it != kPlaces.end()) return it->second;
  // The vehicle HUD's icon stands where the cockpit's first icon copy does,
  // right of the gauge's anchor ("1p_null" at (97, 185) under "null").
  if (vehicleIconOf(name) >= 0) return {97 + 150, 185 - 4};
  // The pick-up display: its panel, the icon on the left, the count's
  // places from the right (ones at item 20).
  if (const s32 item = pickUpItemOf(name); item >= 0) {
    static const std::map<s32, f32> kItemX = {{9, -56}, {18, -56}, {21, 8}, {22, 8}, {6, 26}, {15, 26},
                                              {7, 44},  {16, 44},  {8, 62}, {17, 62}, {20, 80}, {19, 80}};
    if (auto it = kItemX.find(item); it != kItemX.end()) return {it->second, 0};
  }
  for (std::string_view kind : {"receive", "pass"}) {
    if (!startsWith(name, kind)) continue;
    const std::string_view rest = name.substr(kind.size());
    if (startsWith(rest, "06")) return {-56, 0};
    if (startsWith(rest, "07")) return {8, 0};
    if (startsWith(rest, "_000")) return {26, 0};
    if (startsWith(rest, "_00")) return {44, 0};
    if (startsWith(rest, "_0")) return {62, 0};
  }
  return {0, 0};
}

ZeRect sprRectOf(std::string_view name) {
  if (isQuarter(name)) return kSpoke;
  if (startsWith(name, "null") || name == "2p_null" || name == "1p_null" || startsWith(name, "SysRoot"))
    return kNothing;
  if (glyphOf(name) >= 0) return kDigitRect;
  if (iconOf(name) >= 0) return kIconRect;
  if (name == "1p_item01" || name == "2p_item01" || name == "1p_item10" || name == "2p_item10" ||
      ((startsWith(name, "receive01") || startsWith(name, "pass01"))))
    return kPanelRect;
  if (startsWith(name, "tutorial_0")) return name == "tutorial_02" ? ZeRect{0, 0, 1, 40} : ZeRect{0, 0, 12, 40};
  // The other frames of the item displays draw nothing of their own.
  if (pickUpItemOf(name) >= 0 || startsWith(name, "receive0") || startsWith(name, "pass0")) return kNothing;
  if (startsWith(name, "aim") && name.size() == 4) return ZeRect{-3, -3, 3, 3};
  // A key-item slot: a dark plate under the icon; its frame node draws nothing.
  if (isKeySlot(name)) return name.ends_with("_bak") ? kKeyPlateRect : kNothing;
  return kSquare;
}

u32 colourOf(std::string_view name) {
  const ZeRect r = sprRectOf(name);
  if (r == kPanelRect || r == kKeyPlateRect || startsWith(name, "tutorial_0")) return kPanelColour;
  return 0xFFFFFFFFu;
}

}  // namespace

ZeRect glyphCell(s32 glyph) {
  ZeRect r;
  r.setPointSize(glyph * kGlyphW, kGlyphTop, kGlyphW, kGlyphH);
  return r;
}

ZeRect iconCell(s32 icon) {
  ZeRect r;
  r.setPointSize(icon % kIconsPerRow * kIconW, kIconTop + icon / kIconsPerRow * kIconH, kIconW, kIconH);
  return r;
}

s32 glyphOf(std::string_view name) {
  for (std::string_view prefix : {"number_0", "count_0", "num_"}) {
    if (!startsWith(name, prefix) || name.size() != prefix.size() + 1) continue;
    const char c = name.back();
    if (c >= '0' && c <= '9') return c - '0';
  }
  if (name == "number_10" || name == "2p_mugen") return kGlyphInfinity;
  if (name == "w") return kGlyphMoney;
  if (name == "comma01") return kGlyphMinute;
  if (name == "comma02") return kGlyphSecond;
  if (name == "aim") return kGlyphPlus;
  if (name == "1p_empty" || name == "2p_empty") return kGlyphEmpty;
  // The pick-up display: the signs before a count (list positions 5 and 6)
  // and the count's places.
  switch (pickUpItemOf(name)) {
    case 5: case 14: case 21: case 22: return kGlyphTimes;
    case 6: case 7: case 8: case 20: case 15: case 16: case 17: case 19: return 0;
    default: break;
  }
  if (startsWith(name, "receive07") || startsWith(name, "pass07")) return kGlyphTimes;
  if (startsWith(name, "receive_") || startsWith(name, "pass_0")) return 0;
  if ((startsWith(name, "1p_full_") || startsWith(name, "2p_full_")) && name.size() > 8) return 0;
  if ((startsWith(name, "1p_0") || startsWith(name, "2p_0")) && name.size() <= 6) return 0;
  if ((startsWith(name, "1p_full0") || startsWith(name, "2p_full0")) && name.size() == 9) return kGlyphAmmo;
  if (startsWith(name, "money") && name != "money_01" && name != "money_02" && name != "money_03") return 0;
  return -1;
}

bool keyItemCovers(f32 x, f32 y) {
  using artSilhouettes::inBox;
  return artSilhouettes::inRing(x, y, 16, 16, 4, 9) || inBox(x, y, 24, 13.5f, 56, 18.5f) ||
         inBox(x, y, 42, 18.5f, 46, 25) || inBox(x, y, 49, 18.5f, 53, 23);
}

s32 iconOf(std::string_view name) {
  if (name == "wp35_empty") return kIconLauncher;
  // The key-item slots show a key until the HUD copies an item's own icon in.
  if (startsWith(name, "keyitem")) return kIconKeyItem;
  if (const s32 v = vehicleIconOf(name); v >= 0) return v;
  if (const s32 w = weaponOf(name); w >= 0) {
    switch (w) {
      case 0x01: return kIconKnife;
      case 0x03: case 0x04: case 0x0b: return kIconMachineGun;
      case 0x05: case 0x0d: case 0x0e: return kIconRifle;
      case 0x06: case 0x07: case 0x08: case 0x0a: return kIconGrenade;
      case 0x0c: case 0x25: case 0x26: case 0x27: case 0x39: case 0x3a: case 0x3b: return kIconLauncher;
      default: return kIconHandgun;
    }
  }
  if (name == "om08fa") return kIconCoin;
  if (name == "2p_item") return kIconAmmo;
  if (const s32 item = pickUpItemOf(name); item == 9 || item == 18) return kIconBox;
  if (name.size() == 6 && startsWith(name, "it")) {
    if (startsWith(name, "it02")) return kIconAmmo;
    if (name == "it0306" || name == "it0307") return kIconFirstAid;
    if (startsWith(name, "it03")) return kIconSpray;
    if (startsWith(name, "it04")) return kIconGem;
    if (startsWith(name, "it05")) return kIconKeyCard;
    return kIconBox;
  }
  return -1;
}

std::vector<layoutWriter::SpriteRow> rows() {
  // The cockpit's names in its node order, then the vehicle HUD's that the
  // cockpit lacks.
  std::vector<const char*> names;
  std::map<std::string, s32, std::less<>> rowOf;
  auto add = [&](const char* name) {
    if (!name || rowOf.count(name)) return;
    rowOf[name] = s32(names.size());
    names.push_back(name);
  };
  for (s32 n = 0; n < uIdCockpit00::kNodeNum; ++n) add(uIdCockpit00::getNodeName(n));
  for (s32 n = 0; n < uIdCockpit01::kNodeNum; ++n) add(uIdCockpit01::getNodeName(n));
  std::vector<layoutWriter::SpriteRow> out;
  for (const char* name : names) {
    layoutWriter::SpriteRow row;
    row.mName = name;
    const std::string parent = parentOf(name);
    auto found = rowOf.find(parent);
    row.mParent = found == rowOf.end() ? -1 : found->second;
    const s32 glyph = glyphOf(name), icon = iconOf(name);
    row.mImageRect = glyph >= 0 ? glyphCell(glyph) : icon >= 0 ? iconCell(icon) : kWhiteCell;
    row.mSprRect = sprRectOf(name);
    row.mColor = colourOf(name);
    const Place at = placeOf(name);
    row.mPos = ZeVector3(at.mX, at.mY, 0);
    row.mTexture = kTexturePath;
    out.push_back(row);
  }
  return out;
}

std::vector<u8> texture() {
  texWriter::Texture t;
  t.width = t.height = kTextureSize;
  t.code = kTextureCode;
  t.runs.push_back(std::vector<u8>(size_t(kTextureSize) * kTextureSize * 4, 0xFF));
  return texWriter::build(t);
}

}  // namespace cockpitLayout
