// The HUD's weapon, ammunition and item displays: the weapon part of each
// half's snapshot, the three icon tables, the weapon icon with its rounds
// loaded and carried, the heat gauge, the pick-up display, the hand-over
// notices, the key items and the money. Every number is drawn by copying
// digit glyphs into position nodes, every icon by copying an icon's image.
#include <algorithm>
#include <array>

#include "game/flow/info/cGameSys.h"
#include "game/flow/info/sInfoMan.h"
#include "game/flow/param/sParameter.h"
#include "game/interface/hud/uIdCockpit00.h"
#include "game/interface/hud/uIdCockpit00Frame.h"
#include "game/interface/hud/uIdCockpit00Nodes.h"
#include "game/interface/hud/uIdSubScreen00.h"
#include "game/pawn/item/cItemManager.h"
#include "game/pawn/player/action/cOpeWepSlot.h"
#include "game/pawn/player/uPlayer.h"
#include "game/pawn/weapon/uWeapon.h"
#include "game/pawn/weapon/uWpLauncher.h"

using cockpit::node;

namespace {

constexpr f32 kPickUpFrames = 23;
constexpr f32 kHandOverFrames = 20;
constexpr f32 kHeatLoop = 13;
constexpr s32 kIdGold = 0xF008;
constexpr s32 kCueGold = 86;
constexpr s32 kKnifeSlot = 9;
constexpr u32 kAmmoRed = 0xFF0000, kAmmoGreen = 0x00FF00, kAmmoGrey = 0xC8C8C8, kPickUpGrey = 0xC8C8C8;
constexpr u32 kHandOverWhite = 0xFFFFFFFFu;
constexpr u32 kHeatGreen = 0xFF005C00u, kHeatRed = 0xFF5C0000u;
constexpr u32 kIconEmpty = 0x808080, kIconFull = 0xC8C8C8;
// The limits fit the digit places that show them: three for loaded rounds and hand-overs, four for
// the stock, eight for money. Pick-ups have five places but stop at 9999, which leaves one place
// for the sign beside the number.
constexpr s32 kLoadedMax = 999, kStockMax = 9999, kPickUpMax = 9999, kHandOverMax = 999, kMoneyMax = 99999999;
constexpr s32 kKeyItemNum = 8, kKeySlotNum = 4;
// Glyphs are addressed as kItemDigit0 + digit, so the ten item digits must stay consecutive and
// ascending in the node table.
constexpr s32 kItemDigit0 = node("number_00");
constexpr s32 kMoneyGlyph[10] = {node("num_0"), node("num_1"), node("num_2"), node("num_3"), node("num_4"),
                          node("num_5"), node("num_6"), node("num_7"), node("num_8"), node("num_9")};

// ---- Icon tables: id and node, ended by id 0.
struct IconRow {
  // A row with id 0 ends a table, so 0 can never be a real icon id.
  s32 mId;
  s32 mNode;
};

// The node a weapon id 0x01NN ("wpNN") or an item id 0xKKNN ("itKKNN") names.
consteval s32 iconNodeOf(s32 id) {
  constexpr const char* kHex = "0123456789abcdef";
  // Six characters and a terminator; the zero fill also terminates the shorter four-character
  // weapon names.
  char name[7] = {};
  // The second byte picks the form: 0x113 gives "wp13", while 0x503 gives "it0503".
  if ((id >> 8) == 1) {
    name[0] = 'w';
    name[1] = 'p';
    name[2] = kHex[(id >> 4) & 15];
    name[3] = kHex[id & 15];
  } else {
    name[0] = 'i';
    name[1] = 't';
    name[2] = kHex[(id >> 12) & 15];
    name[3] = kHex[(id >> 8) & 15];
    name[4] = kHex[(id >> 4) & 15];
    name[5] = kHex[id & 15];
  }
  return node(name);
}

struct CockpitIdRange {
  // Both ends are inclusive, so a single id is written with mFirst equal to mLast.
  s32 mFirst, mLast;
};
// The order of ranges does not matter to the lookup, which is a linear search, but an id inside a
// range must name a node or the build stops at the assertion below.
constexpr CockpitIdRange kIconRanges[] = {
    {0x101, 0x111}, {0x113, 0x113}, {0x115, 0x117}, {0x119, 0x127}, {0x129, 0x129}, {0x12c, 0x130},
    {0x134, 0x136}, {0x138, 0x138}, {0x139, 0x13e}, {0x201, 0x204}, {0x206, 0x209}, {0x20e, 0x211},
    {0x301, 0x302}, {0x304, 0x307}, {0x309, 0x309}, {0x30f, 0x310}, {0x417, 0x426}, {0x450, 0x454},
    {0x457, 0x45b}, {0x45e, 0x462}, {0x465, 0x469}, {0x46c, 0x470}, {0x473, 0x477}, {0x47a, 0x47e},
    {0x401, 0x403}, {0x503, 0x503}, {0x506, 0x510}, {0x512, 0x517}, {0x51a, 0x51b}, {0x601, 0x601},
    {0x606, 0x608}, {kIdGold, kIdGold}};
// These repeat the 0x5xx ranges of kIconRanges; a new key item has to be entered in both lists to
// be found by findItemIcon and findKeyIcon.
constexpr CockpitIdRange kKeyRanges[] = {{0x503, 0x503}, {0x506, 0x510}, {0x512, 0x517}, {0x51a, 0x51b}};

template <size_t N>
consteval s32 countIds(const CockpitIdRange (&ranges)[N]) {
  s32 n = 0;
  // Counts inclusively: 0x101 to 0x111 adds 17, and 0x113 to 0x113 adds 1.
  for (const CockpitIdRange& r : ranges) n += r.mLast - r.mFirst + 1;
  return n;
}

// The node of an id: the naming rule, with the two shared weapon icons and gold.
consteval s32 tableNodeOf(s32 id) {
  // The exceptions come before the naming rule, which would otherwise spell "wp29" for 0x129 and
  // "wp38" for 0x138.
  if (id == 0x129) return node("wp18");
  if (id == 0x138) return node("wp0d");
  if (id == kIdGold) return node("om08fa");
  return iconNodeOf(id);
}

template <s32 Num, size_t N>
consteval std::array<IconRow, Num + 1> makeIconTable(const CockpitIdRange (&ranges)[N]) {
  // One row more than the ids, for the terminating row written after the loop.
  std::array<IconRow, Num + 1> out{};
  s32 k = 0;
  for (const CockpitIdRange& r : ranges)
    for (s32 id = r.mFirst; id <= r.mLast; ++id) out[k++] = IconRow{id, tableNodeOf(id)};
  out[k] = IconRow{0, -1};
  return out;
}

constexpr s32 kItemIconNum = countIds(kIconRanges);
constexpr auto kItemIcons = makeIconTable<kItemIconNum>(kIconRanges);
constexpr auto kKeyIcons = makeIconTable<countIds(kKeyRanges)>(kKeyRanges);
// Adding or removing an id in kIconRanges changes this count, so the number must be updated with
// it.
static_assert(kItemIconNum == 152, "the item icon table holds 152 pairs");

// Runs at compile time: a negative node on any row but the terminator fails the build instead of
// leaving an icon blank at run time.
consteval bool everyIconNamed() {
  for (const IconRow& r : kItemIcons)
    if (r.mId != 0 && r.mNode < 0) return false;
  return true;
}
static_assert(everyIconNamed(), "every icon id names a node of the layout");

// The ammunition table; 0x209 is listed twice and the first match holds.
constexpr IconRow kAmmoIcons[] = {
    {0x201, node("1p_full01")}, {0x202, node("1p_full04")}, {0x203, node("1p_full02")}, {0x204, node("1p_full03")},
    {0x209, node("1p_full06")}, {0x106, node("1p_full05")}, {0x107, node("1p_full05")}, {0x108, node("1p_full05")},
    {0x10a, node("1p_full05")}, {0x206, node("1p_full05")}, {0x207, node("1p_full05")}, {0x208, node("1p_full05")},
    {0x209, node("1p_full05")}, {0x20e, node("1p_full05")}, {0x20f, node("1p_full05")}, {0x210, node("1p_full05")},
    {0, -1}};

// Answers -1 for an id that is 0 or not in the table; getNode turns that into null, which
// copyImage ignores. The table must end with an id 0 row, since nothing else stops the search.
s32 findIconNode(const IconRow* table, s32 id) {
  if (id == 0) return -1;
  for (; table->mId != 0; ++table)
    if (table->mId == id) return table->mNode;
  return -1;
}

// ---- The weapon display's nodes of each half.
struct WeaponNodes {
  s32 mEmpty;
  s32 mInfinite;
  s32 mLoaded[3];  // hundreds, tens, ones
  s32 mStock[4];   // ones first
  s32 mHeatLoop[4];
};
constexpr WeaponNodes kWeaponNodes[2] = {
    {node("1p_empty"),
     node("number_10"),
     {node("1p_000"), node("1p_00"), node("1p_0")},
     {node("1p_full_0"), node("1p_full_00"), node("1p_full_000"), node("1p_full_0000")},
     {node("1p_laser01"), node("1p_laser02"), node("1p_laser03"), node("1p_laser04")}},
    {node("2p_empty"),
     node("2p_mugen"),
     {node("2p_000"), node("2p_00"), node("2p_0")},
     {node("2p_full_0"), node("2p_full_00"), node("2p_full_000"), node("2p_full_0000")},
     {node("2p_laser01"), node("2p_laser02"), node("2p_laser03"), node("2p_laser04")}},
};
constexpr s32 kOverheatLoop[4] = {node("1p_overheat01"), node("1p_overheat02"), node("1p_overheat03"),
                                  node("1p_overheat04")};
constexpr s32 kOverheatGauge = node("1p_overheat05");
constexpr s32 kOverheatCool[2] = {node("1p_overheat06"), node("1p_overheat07")};

// The pick-up display's twelve list positions by side and half.
#define GW_PICKUP(null, p, a, b, c, d, e, f, g, h, i, j, k)                                                    \
  {                                                                                                            \
    node(null), node(p a), node(p b), node(p c), node(p d), node(p e), node(p f), node(p g), node(p h),        \
        node(p i), node(p j), node(p k)                                                                        \
  }
// Positions 0-4 are shown for any pick-up and 11 is the icon. Positions 6-10 hold the count, with
// the ones at 10 and higher digits toward 6. Positions 5 and 6 also supply the picture of the sign
// placed after the number.
constexpr s32 kPickUpNodes[2][2][12] = {
    {GW_PICKUP("null_1p_item", "1p_item", "01", "02", "03", "04", "05", "21", "06", "07", "08", "20", "09"),
     GW_PICKUP("null_2p_item", "2p_item", "01", "02", "03", "04", "05", "21", "06", "07", "08", "20", "09")},
    {GW_PICKUP("null_1p_2p_item", "1p_item", "10", "11", "12", "13", "14", "22", "15", "16", "17", "19", "18"),
     GW_PICKUP("null_2p_2p_item", "2p_item", "10", "11", "12", "13", "14", "22", "15", "16", "17", "19", "18")},
};
#undef GW_PICKUP

// The received and passed notices by side.
struct HandOverNodes {
  s32 mShown[5];
  s32 mDigit[3];  // ones first
  s32 mSign;
  s32 mIcon;
};
#define GW_HANDOVER(k, s)                                                                                   \
  {                                                                                                         \
    {node(k "01_" s), node(k "02_" s), node(k "03_" s), node(k "04_" s), node(k "05_" s)},                  \
        {node(k "_0_" s), node(k "_00_" s), node(k "_000_" s)}, node(k "07_" s), node(k "06_" s)            \
  }
constexpr HandOverNodes kReceived[2] = {GW_HANDOVER("receive", "1p"), GW_HANDOVER("receive", "2p")};
constexpr HandOverNodes kPassed[2] = {GW_HANDOVER("pass", "1p"), GW_HANDOVER("pass", "2p")};
#undef GW_HANDOVER
constexpr s32 kFullNode = node("pass_1p_full");

// Key items: the frame and its four slots.
constexpr s32 kKeyNull = node("null_keyitem");
// The slot nulls are placed by layoutKeyItems; the slot, its back and its icon are only tinted and
// shown by composeKeyItems.
constexpr s32 kKeySlotNull[kKeySlotNum] = {node("null_slot01"), node("null_slot02"), node("null_slot03"),
                                           node("null_slot04")};
constexpr s32 kKeySlot[kKeySlotNum] = {node("slot01"), node("slot02"), node("slot03"), node("slot04")};
constexpr s32 kKeySlotBack[kKeySlotNum] = {node("slot01_bak"), node("slot02_bak"), node("slot03_bak"),
                                           node("slot04_bak")};
constexpr s32 kKeyIcon[kKeySlotNum] = {node("keyitem01"), node("keyitem02"), node("keyitem03"), node("keyitem04")};
// Offsets for the left side, 84 apart; the right side uses them negated.
constexpr f32 kKeySlotX[kKeySlotNum] = {42, 126, 210, 294};
constexpr f32 kKeySlotY = 42;
// Frame positions by side and view number 0-2.
constexpr f32 kKeyFrameX[2][3] = {{128, 8, 8}, {1152, 736, 792}};
constexpr f32 kKeyFrameY[3] = {102, 60, 8};

// The money display.
constexpr s32 kMoneyShown[3] = {node("money_01"), node("money_02"), node("money_03")};
constexpr s32 kMoneyDigit[8] = {node("money0"),     node("money00"),     node("money_0"),
                                node("money_00"),   node("money_000"),   node("money_0000"),
                                node("money_00000"), node("money_000000")};
constexpr s32 kMoneySign = node("w");

bool isPlayerUnit(const uPlayer* unit) { return cockpit::isPlayer(unit); }

// The lower bound matters as much as the upper one: a negative count would give a negative n % 10
// and index before the glyph list.
s32 clampCount(s32 n, s32 max) { return std::clamp(n, 0, max); }

// The interface display kind of an id's item row (unchanged without one).
void readAmmoKind(s32 id, s32* kind) {
  if (u32(id) == cItem::kNoId) return;
  // An id without a row leaves *kind as it was, so the caller's earlier value survives.
  if (const sParameter::ITEM_INFO_STRUCT* row = sParameter::findItemInfo(u32(id))) *kind = s32(row->mIdDispFlag);
}

// Weapons show a count only if listed here. Otherwise the second byte decides: kinds 2 and 3 show
// it for both halves, kind 4 for half 0 only, so 0x417 has a number for the owner and none for the
// partner.
bool pickUpShowsCount(s32 id, s32 half) {
  switch (id) {
    case 0x106: case 0x107: case 0x108: case 0x10A: case 0x136: case 0x13C: case 0x13D: case 0x13E: return true;
    default: break;
  }
  const s32 kind = (id >> 8) & 0xFF;
  return kind == 2 || kind == 3 || (kind == 4 && half == 0);
}

// The three kind 4 ids that show their real count and take the other sign picture; the remaining
// kind 4 ids are shown as 1.
bool isTreasureCount(s32 id) { return id >= 0x401 && id <= 0x403; }

}  // namespace

// ---- Key-item words of the live user's game information (0 without it).
namespace cockpit {
u32 keyItemWord(s32 n) {
  sInfoMan* info = sInfoMan::get();
  // A negative n is refused before the cast, which would turn it into a huge index.
  return info && n >= 0 ? info->getLiveGameInfo().getKeyItemWord(u32(n)) : 0;
}

// Only the launcher id is mapped, and a shell outside the list keeps it too, so the result can
// always be used as an id.
s32 launcherShownId(s32 id, s32 shell) {
  if (u32(id) != cItemManager::kLauncherId) return id;
  switch (shell) {
    case 320: return 0x125;
    case 321: return 0x126;
    case 322: return 0x127;
    case 333: return 0x139;
    case 334: return 0x13A;
    case 335: return 0x13B;
    default: return id;
  }
}

// Fills the fields step by step and returns as soon as the entry has no more to give, so the
// answer tells the caller which fields are fresh. The references point into the caller's record;
// whatever is not written keeps last frame's value.
WeaponRead readWeapon(cItemManager& items, const WeaponFields& f, u32* entryId) {
  cItem* entry = items.getSlot(cItemManager::kSelectEquip1);
  uWeapon* weapon = items.getWeaponUnit(cItemManager::kSelectEquip1);
  // With the knife in the first equip slot, both entry and unit are taken again from the second,
  // so the two always describe the same slot.
  if (entry && s32(entry->SlotNo) == kKnifeSlot) {
    entry = items.getSlot(cItemManager::kSelectEquip2);
    weapon = items.getWeaponUnit(cItemManager::kSelectEquip2);
    // Returns before any field is written, which is what keeps the previous weapon on display
    // while only the knife is held.
    if (!entry) return WeaponRead::kKept;
  }
  if (!entry) {
    f.mWeaponId = f.mEntryCount = f.mLoaded = f.mCapacity = f.mAmmoId = f.mStock = f.mAmmoKind = 0;
    f.mEmpty = 1;
    f.mInfinite = 0;
    f.mHasUnit = 0;
    return WeaponRead::kNone;
  }
  // Reached only with an entry in hand: after kKept or kNone the caller's *entryId is untouched.
  if (entryId) *entryId = entry->Id;
  f.mEmpty = 0;
  f.mWeaponId = s32(entry->Id);
  // Only the shown id changes with the shell; entry->Id stays the launcher's, and *entryId already
  // holds that one.
  if (entry->Id == cItemManager::kLauncherId && weapon)
    if (const uWpLauncher* launcher = weapon->castTo<uWpLauncher>())
      f.mWeaponId = launcherShownId(f.mWeaponId, s32(launcher->mShellId));
  f.mEntryCount = entry->Num;
  f.mInfinite = cItemManager::isBulletInfinite(entry) ? 1 : 0;
  // Looked up by the shown id, so a launcher takes the display kind of its loaded shell. It comes
  // before the unit test because entries without a unit need it too.
  readAmmoKind(f.mWeaponId, &f.mAmmoKind);
  if (!weapon) {
    f.mHasUnit = 0;
    f.mLoaded = entry->Num;
    f.mCapacity = entry->Max;
    return WeaponRead::kEntry;
  }
  f.mHasUnit = 1;
  if (!entry->isWeapon()) return WeaponRead::kOtherUnit;
  f.mLoaded = cItemManager::getEntryNum(entry);
  f.mCapacity = cItemManager::getCapacity(entry);
  // The row of the shown id is preferred, with the entry's own id as fallback; with neither, the
  // ammunition id becomes 0.
  const sParameter::WEAPON_INFO_STRUCT* row = sParameter::findWeaponInfo(u32(f.mWeaponId));
  if (!row) row = sParameter::findWeaponInfo(entry->Id);
  f.mAmmoId = row ? s32(row->mBulletId) : 0;
  f.mStock = items.sumNum(u32(f.mAmmoId));
  // Needs the ammunition kind, loaded count and stock set above. Infinite weapons and those of
  // kind 0 never count as empty, and a weapon with 0 loaded but 30 carried is not empty either.
  f.mEmpty = !f.mInfinite && f.mAmmoKind != 0 && f.mLoaded == 0 && f.mStock == 0;
  return WeaponRead::kWeaponUnit;
}

// Entering the overheated state shows the full gauge for that frame; the
// loop (and its gauge value) belongs to the frames that start overheated,
// the one that leaves it included.
HeatFrame heatForm(u8* state, f32* timer, bool overheated, f32 heat, f32 delta, bool charge) {
  HeatFrame out;
  // The entering frame sets the timer to 0 and returns without advancing it, so the loop first
  // shows one delta later.
  if (*state == 0) {
    if (overheated) {
      *state = 1;
      *timer = 0;
      out.mValue = 1;
    } else {
      out.mValue = heat;
      out.mCool = !charge;
    }
    return out;
  }
  // Only the state is reset; the code below still runs, so the leaving frame shows the loop once
  // more.
  if (!overheated) *state = 0;
  *timer += delta;
  if (charge) {
    // The charge gauge refills as the heat falls: heat 0.25 gives 0.75. On the leaving frame it
    // reads 0.
    out.mValue = overheated ? 1 - heat : 0;
    // The charge loop carries the excess over, so 13.5 becomes 0.5, while the heat loop below
    // restarts at 0 and does so already at exactly 13.
    if (*timer > kHeatLoop) *timer -= kHeatLoop;
  } else {
    out.mValue = 0;
    if (*timer >= kHeatLoop) *timer = 0;
  }
  out.mLoop = true;
  return out;
}
}  // namespace cockpit

// ---- Icons

cSprite* uIdCockpit00::findItemIcon(s32 id) { return getNode(findIconNode(kItemIcons.data(), id)); }
cSprite* uIdCockpit00::findKeyIcon(s32 id) { return getNode(findIconNode(kKeyIcons.data(), id)); }
cSprite* uIdCockpit00::findAmmoIcon(s32 id) { return getNode(findIconNode(kAmmoIcons, id)); }

// The target node shows the source's picture: its texture and image rectangle.
void uIdCockpit00::copyImage(s32 target, const cSprite* source) {
  cSprite* to = getNode(target);
  // Missing nodes are skipped, and so is a node copied onto itself, which composeHandOver relies
  // on when the sign stays in its own place.
  if (!to || !source || to == source) return;
  // Pictures on the same texture differ only in their rectangle, so the texture is set again only
  // when it changes.
  if (to->mprTexture != source->mprTexture) to->setTexture(source->mprTexture);
  to->mImageRect = source->mImageRect;
}

// Writes n into the positions (ones first) as the glyphs of its digits; the
// positions written are shown, in the colour unless alpha255 is negative,
// at the frame unless it is negative. Answers the number of digits written.
s32 uIdCockpit00::writeDigits(const s32* positions, s32 num, s32 n, const s32* glyphs, u32 rgb, f32 alpha255,
                              f32 frame) {
  // 305 is written as 5, 0, 3 into positions 0, 1, 2 and answers 3. The body runs before the test
  // on n, so 0 still shows one digit. Digits beyond num are dropped from the high end, so callers
  // clamp n first; it must not be negative.
  s32 k = 0;
  do {
    if (k >= num) break;
    const s32 pos = positions[k];
    copyImage(pos, getNode(glyphs[n % 10]));
    if (alpha255 >= 0) setNodeColorAlpha(pos, rgb, alpha255);
    if (frame >= 0) setNodeFrame(pos, frame);
    setNodeDisp(pos, true);
    n /= 10;
    ++k;
  } while (n > 0);
  // The count is also the index of the first free position, where callers put a sign or an icon.
  return k;
}

// ---- Snapshot

void uIdCockpit00::updatePlugWeapon(s32 half) {
  uPlayer* unit = half ? mpPartner.get() : mpPlayer.get();
  // An absent or invalid player leaves the record unchanged, so the last weapon values stay.
  if (!isPlayerUnit(unit)) return;
  Record& r = mPlug.mRecord[half];
  cockpit::readWeapon(unit->mItemManager, {r.mWeaponId, r.mEntryCount, r.mLoaded, r.mCapacity, r.mAmmoId, r.mStock,
                                           r.mAmmoKind, r.mEmpty, r.mInfinite, r.mHasUnit});
}

// ---- Weapon display

void uIdCockpit00::composeWeapon(s32 half) {
  if (half < 0 || half > 1) return;
  const Record& r = mPlug.mRecord[half];
  const WeaponNodes& g = kWeaponNodes[half];
  const f32 alpha = mPanelAlpha * 255.0f;
  const s32 copy = half ? kIconCopy1 : kIconCopy0;
  // Id 0x135 has a separate picture for its empty state; other weapons keep their icon and are
  // only darkened.
  const cSprite* icon = r.mWeaponId == 0x135 && r.mEmpty ? getNode(node("wp35_empty")) : findItemIcon(r.mWeaponId);
  if (icon) {
    copyImage(copy, icon);
    setNodeColorAlpha(copy, r.mEmpty ? kIconEmpty : kIconFull, alpha);
    setNodeDisp(copy, true);
    // The copy is one of the HUD's embedded sprites, not a layout sprite, and its world colour and
    // matrix are computed here, after the picture and colour are set.
    if (cSprite* s = getNode(copy)) {
      s->calcWorldPriColor();
      s->calcWorldMatrix();
    }
  }
  if (r.mEmpty && r.mAmmoKind != 0) {
    setNodeAlpha(g.mEmpty, alpha);
    setNodeDisp(g.mEmpty, true);
  }
  // Kind 0 shows the icon alone, with no numbers and no empty sign.
  if (r.mAmmoKind == 0) return;
  if (r.mInfinite) {
    setNodeColorAlpha(g.mInfinite, kAmmoGreen, alpha);
    setNodeDisp(g.mInfinite, true);
    return;
  }
  // Loaded rounds: hundreds, tens, ones, without leading zeros.
  const s32 n = clampCount(r.mLoaded, kLoadedMax);
  // Compares the unclamped count, so 1200 of 1200 is still green though 999 is drawn. Zero is
  // tested first and stays red even when the capacity is 0.
  const u32 rgb = n == 0 ? kAmmoRed : r.mLoaded == r.mCapacity ? kAmmoGreen : kAmmoGrey;
  const s32 digits[3] = {n / 100, n / 10 % 10, n % 10};
  bool met = false;
  for (s32 k = 0; k < 3; ++k) {
    // Once a digit is met the following zeros are drawn, and the ones always are: 105 shows 1, 0,
    // 5, while 7 and 0 show a single digit.
    met = met || digits[k] != 0 || k == 2;
    if (!met) continue;
    copyImage(g.mLoaded[k], getNode(kItemDigit0 + digits[k]));
    setNodeColorAlpha(g.mLoaded[k], rgb, alpha);
    setNodeDisp(g.mLoaded[k], true);
  }
  // Only kind 2 shows carried rounds, and only with a weapon unit, since the stock is not read for
  // an entry without one.
  if (r.mAmmoKind != 2 || !r.mHasUnit) return;
  // Rounds carried, ones first; the ammunition icon in the first free place.
  const s32 stock = clampCount(r.mStock, kStockMax);
  const s32 glyphs[10] = {kItemDigit0, kItemDigit0 + 1, kItemDigit0 + 2, kItemDigit0 + 3, kItemDigit0 + 4,
                          kItemDigit0 + 5, kItemDigit0 + 6, kItemDigit0 + 7, kItemDigit0 + 8, kItemDigit0 + 9};
  const s32 used = writeDigits(g.mStock, 4, stock, glyphs, stock > 0 ? kAmmoGrey : kAmmoRed, alpha, -1.0f);
  // A four-digit stock fills all the places, so the ammunition icon is left out.
  if (used >= 4) return;
  // The table names half 0's nodes. The shift below reaches half 1's only while the 2p_full icons
  // follow the same order and spacing as the 1p_full ones in the node table.
  s32 ammo = findIconNode(kAmmoIcons, r.mAmmoId);
  // The partner half's icons carry its own prefix.
  if (half == 1 && ammo >= 0) ammo += node("2p_full01") - node("1p_full01");
  const s32 place = g.mStock[used];
  copyImage(place, getNode(ammo));
  setNodeColorAlpha(place, stock > 0 ? kAmmoGrey : kAmmoRed, alpha);
  // Without an icon for the ammunition the place is left hidden, so an old picture does not
  // appear.
  if (getNode(ammo)) setNodeDisp(place, true);
}

void uIdCockpit00::composeHeat() {
  const uPlayer* player = mpPlayer.get();
  if (!isPlayerUnit(player)) return;
  const uWeapon* weapon = mpPlayer.get()->mItemManager.getWeaponUnit(cItemManager::kSelectEquip1);
  if (!weapon || !weapon->Enable) return;
  const f32 h = std::clamp(weapon->TimerNow, 0.0f, 1.0f);
  const bool hot = weapon->Now != 0;
  const s32 id = mPlug.mRecord[0].mWeaponId;
  const bool charge = id == 0x134;
  const cockpit::HeatFrame heat = cockpit::heatForm(&mHeatState, &mHeatTimer, hot, h, cockpit::deltaFrame(), charge);
  const u32 colour = charge ? kHeatGreen : kHeatRed;
  // Uses mHeatTimer after heatForm has advanced it, so the loop nodes are at this frame's time.
  if (heat.mLoop)
    for (s32 n : charge ? kWeaponNodes[0].mHeatLoop : kOverheatLoop) showNodeAt(n, mHeatTimer);
  if (heat.mCool && id != 0x12C)
    for (s32 n : kOverheatCool) setNodeDisp(n, true);
  const f32 value = heat.mValue;
  // The top byte of the colour is its alpha, here 0xFF and so 255; the low 24 bits are the tint.
  setNodeColorAlpha(kOverheatGauge, colour & 0xFFFFFF, f32(colour >> 24));
  // The gauge's animation runs over 100 frames: a value of 0.5 shows frame 50.
  showNodeAt(kOverheatGauge, value * 100.0f);
  mHeatValue = h;
}

// ---- Pick-up display

void uIdCockpit00::showPickUp(s32 half, s32 id, s32 count) {
  if (half < 0 || half > 1) return;
  // Step 1, both timers at 0 and shown: a pick-up during an earlier one replaces it and starts the
  // time again.
  mPickUp[half] = Machine{1, 0, 0, 1};
  mPickUpId[half] = id;
  mPickUpCount[half] = count;
  if (id == kIdGold && half == 0) playSe(0, kCueGold);
}

void uIdCockpit00::stepPickUps() {
  const f32 delta = cockpit::deltaFrame();
  // The timer advances only in step 1 and must exceed 23, whereas a hand-over notice ends on
  // reaching its 20; the reset also clears mShown.
  for (Machine& m : mPickUp)
    if (m.mStep == 1 && (m.mTimerA += delta) > kPickUpFrames) m = Machine{};
}

void uIdCockpit00::composePickUp(s32 half) {
  if (half < 0 || half > 1 || !mPickUp[half].mShown) return;
  const s32* list = kPickUpNodes[mRightSide ? 1 : 0][half];
  const f32 t = mPickUp[half].mTimerA;
  const s32 id = mPickUpId[half];
  for (s32 k = 0; k <= 6; ++k) setNodeFrame(list[k], t);
  for (s32 k = 0; k <= 4; ++k) setNodeDisp(list[k], true);
  if (pickUpShowsCount(id, half)) {
    const bool kind4 = ((id >> 8) & 0xFF) == 4;
    // For a pick-up of 0x417 with count 5 the number is 1; for 0x401 with count 5 it is 5.
    const s32 n = kind4 && !isTreasureCount(id) ? 1 : clampCount(mPickUpCount[half], kPickUpMax);
    // Reversed because writeDigits expects the ones first.
    const s32 places[5] = {list[10], list[9], list[8], list[7], list[6]};
    const s32 glyphs[10] = {kItemDigit0, kItemDigit0 + 1, kItemDigit0 + 2, kItemDigit0 + 3, kItemDigit0 + 4,
                            kItemDigit0 + 5, kItemDigit0 + 6, kItemDigit0 + 7, kItemDigit0 + 8, kItemDigit0 + 9};
    const f32 alpha = mPanelAlpha * 255.0f;
    const s32 used = writeDigits(places, 5, n, glyphs, kPickUpGrey, alpha, t);
    // The count has at most four digits, so a place for the sign remains.
    if (used < 5) {
      const s32 place = places[used];
      copyImage(place, getNode(list[isTreasureCount(id) ? 6 : 5]));
      setNodeColorAlpha(place, kPickUpGrey, alpha);
      setNodeFrame(place, t);
      setNodeDisp(place, true);
    }
  }
  setNodeDisp(list[11], true);
  if (const cSprite* icon = findItemIcon(id)) {
    copyImage(list[11], icon);
    setNodeFrame(list[11], t);
  }
}

// ---- Hand-over notices: a trigger starts (or restarts) a notice for 20 frames.

void uIdCockpit00::stepItemNotices() {
  const f32 delta = cockpit::deltaFrame();
  // Same order as mNotice: received, passed, full.
  u8* triggers[3] = {&mReceivedTrigger, &mPassedTrigger, &mFullTrigger};
  for (s32 i = 0; i < 3; ++i) {
    Machine& m = mNotice[i];
    // The trigger is tested before the time, so a notice that restarts is drawn from frame 0 even
    // if it would have ended now.
    if (*triggers[i]) {
      *triggers[i] = 0;
      m = Machine{1, 0, 0, 1};
    } else if (m.mStep == 1 && (m.mTimerA += delta) >= kHandOverFrames) {
      m = Machine{};
    }
  }
}

void uIdCockpit00::composeHandOver(const void* nodes, s32 count, s32 id, f32 t) {
  // Passed as void because HandOverNodes is local to this file; the pointer must be to a
  // HandOverNodes entry.
  const HandOverNodes& g = *static_cast<const HandOverNodes*>(nodes);
  for (s32 n : g.mShown) showNodeAt(n, t);
  s32 n = clampCount(count, kHandOverMax);
  s32 k = 0;
  // The colour is set white, then the node's own colour keys replace it.
  auto write = [&](s32 place, const cSprite* image) {
    copyImage(place, image);
    setNodeDisp(place, true);
    if (cSprite* s = getNode(place)) s->mColor = kHandOverWhite;
    setNodeFrame(place, t);
  };
  do {
    write(g.mDigit[k], getNode(kItemDigit0 + n % 10));
    n /= 10;
    ++k;
  } while (n > 0 && k < 3);
  // The sign follows the highest digit: 25 uses two digit places and puts it in the third. With
  // three digits it stays in its own node.
  write(k < 3 ? g.mDigit[k] : g.mSign, getNode(g.mSign));
  setNodeDisp(g.mIcon, true);
  copyImage(g.mIcon, findItemIcon(id));
  setNodeFrame(g.mIcon, t);
}

void uIdCockpit00::composeItemNotices() {
  const s32 side = mRightSide ? 1 : 0;
  if (mNotice[0].mShown) composeHandOver(&kReceived[side], mReceivedCount, mReceivedId, mNotice[0].mTimerA);
  if (mNotice[1].mShown) composeHandOver(&kPassed[side], mPassedCount, mPassedId, mNotice[1].mTimerA);
  if (mNotice[2].mShown) showNodeAt(kFullNode, mNotice[2].mTimerA);
}

void uIdCockpit00::setHandOver(s32 kind, s32 id, s32 count) {
  switch (kind) {
    // Only the data and trigger are stored here; stepItemNotices starts the notice. A second call
    // of the same kind before that step overwrites the first.
    case 0:
      mReceivedTrigger = 1;
      mReceivedId = id;
      mReceivedCount = count;
      break;
    case 1:
      mPassedTrigger = 1;
      mPassedId = id;
      mPassedCount = count;
      break;
    case 2:
      // The id is not kept for kind 2, because the full notice shows neither an item nor a number.
      mFullTrigger = 1;
      mFullRemainder = count;
      break;
    default: break;
  }
}

// ---- Key items

u8 uIdCockpit00::getKeyItem(u32 n) const { return n < kKeyItemNum ? u8(mKeyItem[n]) : 0; }

void uIdCockpit00::refreshKeyItems() {
  const f32 delta = cockpit::deltaFrame();
  for (s32 n = 0; n < kKeyItemNum; ++n) {
    mKeyItemChanged[n] = 0;
    mKeyItemPrev[n] = mKeyItem[n];
    mKeyItem[n] = s32(cockpit::keyItemWord(n));
    // Fades in over about ten frames at a delta of 1. It runs before the change test, so a new
    // item is put back to 0 below and starts to appear on the next refresh.
    if (mKeyItem[n] != 0) mKeyItemFade[n] = std::min(mKeyItemFade[n] + delta * 0.1f, 1.0f);
    if (mKeyItem[n] == mKeyItemPrev[n]) continue;
    mKeyItemChanged[n] = 1;
    // Only ever set here, not cleared with the per-item flags at the start of the loop.
    mKeyItemAnyChanged = 1;
    if (mKeyItem[n] != 0) {
      mKeyItemFade[n] = 0;
      mKeyItemGone[n] = 0;
    } else {
      mKeyItemGone[n] = 1;
      mKeyItemFade[n] = 1;
    }
  }
}

// The frame's row by view number; views above 2 (the four-view scene) take
// the rows of views 1 and 2 as their halves do.
void uIdCockpit00::layoutKeyItems() {
  const s32 side = mRightSide ? 1 : 0;
  s32 row = mViewNo;
  // View 3 takes row 1 and view 4 row 2; any other number outside 0-2 falls back to row 0.
  if (row == 3 || row == 4) row -= 2;
  if (row < 0 || row > 2) row = 0;
  const f32 scale = row == 0 ? 1.0f : 0.7f;
  placeNode(kKeyNull, kKeyFrameX[side][row], kKeyFrameY[row] + cockpit::virtualTop(), scale);
  calcNodeMatrix(kKeyNull);
  for (s32 k = 0; k < kKeySlotNum; ++k) {
    // The zero scale tells placeNode to leave the slot's own scale alone.
    placeNode(kKeySlotNull[k], side ? -kKeySlotX[k] : kKeySlotX[k], kKeySlotY, 0.0f);
    calcNodeMatrix(kKeySlotNull[k]);
  }
}

void uIdCockpit00::composeKeyItems() {
  s32 slot = 0;
  // Only the first four of the eight words are displayed, and empty ones leave no gap: with word 0
  // empty and word 1 held, word 1 appears in the first slot.
  for (s32 n = 0; n < kKeySlotNum && slot < kKeySlotNum; ++n) {
    if (mKeyItem[n] == 0) continue;
    // A fully faded-in item has alpha 192, not 255.
    const f32 alpha = mKeyItemFade[n] * 192.0f;
    // The word lacks the item kind, so 0x500 is added for the lookup: 0x03 becomes 0x503.
    copyImage(kKeyIcon[slot], findKeyIcon(mKeyItem[n] | 0x500));
    for (s32 target : {kKeyIcon[slot], kKeySlot[slot], kKeySlotBack[slot]}) {
      setNodeAlpha(target, alpha);
      setNodeDisp(target, true);
    }
    ++slot;
  }
}

// ---- Money, while the ring is held open and the sub-screen is not.

void uIdCockpit00::composeMoney() {
  uPlayer* player = mpPlayer.get();
  // Cleared first, so an early return never leaves last frame's value; when only the sub-screen
  // hides the money it stays 1.
  mRingHeld = 0;
  if (!isPlayerUnit(player) || cockpit::gameMode() != cGameSys::kModeStory) return;
  mRingHeld = player->mpOpeWepSlot && player->mpOpeWepSlot->isRingOpen() == 1 ? 1 : 0;
  if (!mRingHeld) return;
  if (const uIdSubScreen00* sub = player->mpIdSubScreen.get(); sub && sub->mShown) return;
  for (s32 n : kMoneyShown) setNodeDisp(n, true);
  const s32 money = clampCount(mPlug.mRecord[0].mMoney, kMoneyMax);
  // The negative alpha and frame leave each node's own colour and frame as they are, so the colour
  // argument 0 is not used.
  const s32 used = writeDigits(kMoneyDigit, 8, money, kMoneyGlyph, 0, -1.0f, -1.0f);
  // An eight-digit amount fills all the places and shows no sign.
  if (used < 8) {
    copyImage(kMoneyDigit[used], getNode(kMoneySign));
    setNodeDisp(kMoneyDigit[used], true);
  }
}
