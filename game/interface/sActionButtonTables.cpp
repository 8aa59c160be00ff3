// The action-button system's compiled-in tables: the button table, the art
// element names, the challenge codes by kind and player level, the keyboard
// remap of prompt art and the item preview records.
#include <array>

#include "core/math/ZeRandom.h"
#include "core/unit/cUnit.h"
#include "game/flow/info/cGameSys.h"
#include "game/flow/info/sInfoMan.h"
#include "game/interface/sActionButton.h"

namespace actionbuttontables {

// Holds the constant data behind button prompts and the lookups that check an index before reading
// it. A challenge code is picked in steps: control type chooses a column, the column's letter for
// the challenge kind chooses a list, the player's level chooses a pair, and a random bit chooses
// one of its two codes. In keyboard mode, remapForKeyboard asks getKeyboardOption for a key
// assignment or a fixed picture and turns it into an art number. Item view records lie in one flat
// array, found by adding up the counts of the kinds before.
constexpr sActionButton::ButtonInfo kButtons[sActionButton::kButtonIndexNum] = {
    {0, 0, 255},           {0x8000, 0x1, 69},     {0x1000, 0x2, 71},     {0x4000, 0x4, 70},
    {0x2000, 0x8, 73},     {0x400, 0x10, 65},     {0x800, 0x20, 66},     {0x100, 0x40, 67},
    {0x200, 0x80, 68},     {0x8000, 0x1ff, 33},   {0x1000, 0x1ff, 36},   {0x4000, 0x1ff, 34},
    {0x2000, 0x1ff, 35},   {0x9000, 0x1ff, 49},   {0x6000, 0x1ff, 50},   {0xc000, 0x1ff, 51},
    {0x3000, 0x1ff, 52},   {0xc00, 0x1ff, 53},    {0x300, 0x1ff, 54},    {0xc00, 0x1ff, 55},
    {0, 0x1ff, 17},        {0, 0x1ff, 18},        {0x8000, 0x1ff, 97},   {0x1000, 0x1ff, 100},
    {0x4000, 0x1ff, 98},   {0x2000, 0x1ff, 99},   {0, 0x1ff, 19},        {0, 0x1ff, 20},
    {0, 0x1ff, 18},        {0x8001, 0x1ff, 128},
};

// Stick directions in rotation order.
constexpr u32 kStickDirs[8] = {0x10000, 0x90000, 0x80000, 0xc0000, 0x40000, 0x60000, 0x20000, 0x30000};

// The position is the art number, so a name inserted in the middle shifts the numbers that
// getKeyboardOption has written out: 14 is "ab", 149 "pc_emergency" and 153 "pc_l_r".
constexpr const char* kArtNames[sActionButton::kArtNum] = {
    "SysRoot", "X", "Y", "A", "B", "LT", "RT", "LB", "RB", "S_X", "S_Y", "S_A", "S_B", "SysRoot", "ab", "AX",
    "SysRoot", "LTRT", "SysRoot", "LTRT", "G_STICK", "ROT_L_STICK", "R_X", "SysRoot", "R_A", "R_B", "STICK_L_R",
    "STICK_U_D", "STICK_RO", "SysRoot", "s_dorin", "s_ilva",
    "pc_backspace", "pc_tab", "pc_enter", "pc_enter_ten", "pc_shift_left", "pc_shift_right", "pc_ctrl_left",
    "pc_ctrl_right", "pc_alt_left", "pc_alr_right", "pc_esc", "pc_space", "pc_pageup", "pc_pagedown", "pc_end",
    "pc_home", "pc_left", "pc_up", "pc_right", "pc_down", "pc_insert", "pc_delete",
    "pc_0", "pc_1", "pc_2", "pc_3", "pc_4", "pc_5", "pc_6", "pc_7", "pc_8", "pc_9",
    "pc_a", "pc_b", "pc_c", "pc_d", "pc_e", "pc_f", "pc_g", "pc_h", "pc_i", "pc_j", "pc_k", "pc_l", "pc_m",
    "pc_n", "pc_o", "pc_p", "pc_q", "pc_r", "pc_s", "pc_t", "pc_u", "pc_v", "pc_w", "pc_x", "pc_y", "pc_z",
    "pc_0_ten", "pc_1_ten", "pc_2_ten", "pc_3_ten", "pc_4_ten", "pc_5_ten", "pc_6_ten", "pc_7_ten", "pc_8_ten",
    "pc_9_ten", "pc_mult_ten", "pc_plus_ten", "pc_minus_ten", "pc_point_ten", "pc_divi_ten",
    "pc_f1", "pc_f2", "pc_f3", "pc_f4", "pc_f5", "pc_f6", "pc_f7", "pc_f8", "pc_f9", "pc_f10", "pc_f11", "pc_f12",
    "pc_colon", "pc_semicolon", "pc_comma", "pc_hyphen", "pc_period", "pc_slash", "pc_atsign", "pc_bracket_left",
    "pc_en", "pc_bracket_right", "pc_caret", "pc_backslash", "pc_maus_left", "pc_maus_right", "pc_wheel",
    "pc_wheelup", "pc_wheeldown", "pc_shift", "pc_space", "pc_enter", "pc_tab", "pc_shift_space", "pc_w_s",
    "pc_lt_rt", "pc_r_shift", "pc_r_space", "pc_r_enter", "pc_g_stick", "pc_stick_l_r", "pc_stick_u_d",
    "pc_stick_ro", "pc_stick_ro2", "pc_emergency", "pc_simultaneous", "pc_hitting", "pc_avoids", "pc_l_r",
};
// With too few names the places left over would be null, and the last one shows it.
static_assert(kArtNames[sActionButton::kArtNum - 1] != nullptr, "every art element is named");

// Challenge codes: per list, a pair for each level range (0-3, 4, 5-6, 7-10).
struct CodePair {
  // getButtonCode takes one of the two at random; equal values make the answer fixed.
  s16 mCode[2];
};
using CodeList = std::array<CodePair, 4>;
// The row order must match listIndex: with no row for d, 'e' is row 3 and 'r' is row 16.
constexpr CodeList kCodeLists[] = {
    {{{787, 787}, {787, 787}, {787, 783}, {787, 783}}},  // a
    {{{783, 783}, {783, 783}, {787, 783}, {787, 783}}},  // b
    {{{787, 787}, {787, 787}, {787, 787}, {787, 783}}},  // c (d reads the same)
    {{{787, 787}, {787, 783}, {787, 783}, {787, 783}}},  // e
    {{{787, 787}, {787, 787}, {787, 787}, {787, 787}}},  // f
    {{{783, 783}, {783, 782}, {783, 782}, {783, 782}}},  // g
    {{{782, 782}, {782, 782}, {782, 782}, {782, 787}}},  // h
    {{{783, 783}, {783, 783}, {783, 783}, {783, 782}}},  // i
    {{{265, 265}, {265, 265}, {265, 267}, {265, 267}}},  // j
    {{{267, 267}, {267, 267}, {267, 265}, {267, 265}}},  // k
    {{{265, 265}, {265, 265}, {265, 268}, {265, 268}}},  // l
    {{{265, 265}, {265, 265}, {265, 265}, {265, 267}}},  // m
    {{{265, 265}, {265, 267}, {265, 267}, {265, 267}}},  // n
    {{{265, 265}, {265, 265}, {265, 265}, {265, 265}}},  // o
    {{{267, 267}, {267, 268}, {267, 268}, {267, 268}}},  // p
    {{{268, 268}, {268, 268}, {268, 268}, {268, 265}}},  // q
    {{{267, 267}, {267, 267}, {267, 267}, {267, 268}}},  // r
};
constexpr s32 listIndex(char c) {
  // Lists a..r without a separate d (which equals c).
  return c <= 'c' ? c - 'a' : c == 'd' ? 2 : c - 'a' - 1;
}
// The character at a challenge kind's position names its list: kind 24 reads 'g' here (row 5) and
// 'p' in column B (row 14).
constexpr char kColumnA[] = "aaaabaaaababaaacccbaadefgeefgehdifaaaa";
constexpr char kColumnB[] = "jjjjkjjjjkjkjjjlllkjjmnopnnopnqmrojjjj";
// The size of a string literal counts its closing zero, hence the minus one.
static_assert(sizeof(kColumnA) - 1 == sActionButton::kChallengeKindNum, "a row per challenge kind");
static_assert(sizeof(kColumnB) - 1 == sActionButton::kChallengeKindNum, "a row per challenge kind");

constexpr s32 levelRange(s32 level) { return level <= 3 ? 0 : level == 4 ? 1 : level <= 6 ? 2 : 3; }

// Item preview records: tables for item kinds 0-6.
constexpr u32 kItemViewCount[sActionButton::kItemKindNum] = {0, 144, 18, 19, 129, 64, 16};
// Must stay the sum of kItemViewCount (390), since getItemViewRecord adds up those counts to index
// the array.
constexpr u32 kItemViewTotal = 0 + 144 + 18 + 19 + 129 + 64 + 16;
constexpr u32 kItemViewWords = 16;
enum : u32 { kViewA = 0, kViewB = 4, kViewC = 8, kViewD = 9, kViewE = 12 };
// Kind 5's record 3: the kinds before it hold 0 + 144 + 18 + 19 + 129.
constexpr u32 kKeyCardView = 310 + 3;
struct ItemViewTable {
  f32 mRecord[kItemViewTotal][kItemViewWords];
};
constexpr ItemViewTable makeItemViews() {
  // Zeroes every word first, so whatever is not set below reads as 0.
  ItemViewTable t{};
  for (auto& r : t.mRecord) {
    r[kViewC] = 25.0f;
    r[kViewD] = 1.0f;
  }
  // Kind 1 starts the list: record 0 is the bare hand, record 1 the first weapon.
  f32* hand = t.mRecord[0];
  // Kind 0 has no records, so id 0x100 is flat index 0 and 0x101 is index 1. The hand keeps the
  // 25.0 set by the loop.
  hand[kViewD] = 4.0f;
  f32* first = t.mRecord[1];
  first[kViewA + 0] = 19.0f;
  first[kViewA + 1] = -4.2f;
  first[kViewA + 2] = 161.0f;
  first[kViewB + 0] = -24.0f;
  first[kViewB + 1] = -42.0f;
  first[kViewB + 2] = 64.0f;
  first[kViewC] = 20.0f;
  first[kViewD] = 3.0f;
  // The key card (0x503) in its notice's picture: lowered to its middle and
  // framed close (a narrow field of view from the picture's camera).
  f32* card = t.mRecord[kKeyCardView];
  card[kViewA + 1] = -6.0f;
  card[kViewC] = 8.0f;
  return t;
}
constexpr ItemViewTable kItemViews = makeItemViews();

}  // namespace actionbuttontables

namespace abt = actionbuttontables;

const sActionButton::ButtonInfo& sActionButton::getButtonInfo(s32 index) {
  // A bad index gets entry 0, so the reference returned is valid for any input.
  return abt::kButtons[index >= 0 && u32(index) < kButtonIndexNum ? index : 0];
}

s32 sActionButton::readButtonIndex(const cActionButton* request) {
  const s32 index = request->getButtonIndex();
  // As unsigned, a negative index becomes huge and fails the same test. The request itself must
  // not be null.
  return u32(index) < kButtonIndexNum ? index : 0;
}

const char* sActionButton::getArtName(u32 n) { return n < kArtNum ? abt::kArtNames[n] : nullptr; }

// Needs an exact match: 0x90000 left after the mask gives 1, while a centred stick or a
// combination outside the table gives -1.
s32 sActionButton::getStickDirIndex(u32 on) {
  const u32 bits = on & kStickMask;
  for (s32 i = 0; i < 8; ++i) {
    if (abt::kStickDirs[i] == bits) return i;
  }
  return -1;
}

s32 sActionButton::getButtonCode(s32 kind, s32 slot) {
  PlayerState player;
  if (!link().getPlayerState(slot, &player) || !player.mbExists) return kNoCode;
  if (kind < 0 || kind >= kChallengeKindNum) return kNoCode;
  bool columnB = false;
  const bool local = player.mControlKind == cGameSys::kControlLocal;
  // A local player on the pad takes column A without a look at the control type. Otherwise types 1
  // and 3 take column B, 0 and 2 take A, and any other type has no code; without a game system the
  // type counts as 0.
  if (!local || link().isKeyboardMode()) {
    const cGameSys* game = sInfoMan::env().mpGameSys;
    const s32 type = game ? game->getControlType(slot) : 0;
    if (type == 1 || type == 3) columnB = true;
    else if (type != 0 && type != 2) return kNoCode;
  }
  const char list = columnB ? abt::kColumnB[kind] : abt::kColumnA[kind];
  s32 level = link().getPlayerLevel(slot);
  level = level < 0 ? 0 : level > 10 ? 10 : level;
  const abt::CodePair& pair = abt::kCodeLists[abt::listIndex(list)][size_t(abt::levelRange(level))];
  // Kind 24 at level 5 in column A reads list g, range 2, the pair 783 and 782. Each call draws
  // again, so a caller that needs one steady code must keep the result.
  return pair.mCode[ZeRandom::next() & 1];
}

// Finds the slot whose living player is this unit; a dead player's unit or any other unit gets
// kNoCode.
s32 sActionButton::getButtonForPawn(s32 kind, cUnit* pawn) {
  if (!pawn) return kNoCode;
  for (s32 slot = 0; slot < kSlotNum; ++slot) {
    PlayerState player;
    if (link().getPlayerState(slot, &player) && player.mbExists && player.mbAlive && link().isPlayerUnit(slot, pawn)) {
      return getButtonCode(kind, slot);
    }
  }
  return kNoCode;
}

// Returns the key assignment for one part of a prompt, or -1 for none. fixedArt is written only
// when part 0 has a fixed picture, so the caller must set it beforehand.
s32 sActionButton::getKeyboardOption(s32 code, s32 part, s32* fixedArt) {
  s32 option = -1;
  // For prompts made of several parts: part 0 is a fixed picture, parts 1 and 2 are the keys
  // beside it.
  auto byPart = [&](s32 a0, s32 o1, s32 o2) {
    if (part == 0) {
      if (a0 >= 0 && fixedArt) *fixedArt = a0;
    } else if (part == 1) {
      option = o1;
    } else if (part == 2) {
      option = o2;
    }
  };
  switch (code) {
    case 1: case 3: if (part == 0) option = 15; break;
    case 4: if (part == 0) option = 16; break;
    case 6: if (part == 0) option = 12; break;
    case 9: case 11: byPart(149, 15, -1); break;
    case 22: case 24: byPart(151, 15, -1); break;
    case 12: byPart(149, -1, -1); break;
    case 25: byPart(151, 16, -1); break;
    case 14: case 15: byPart(150, 15, 16); break;
    case 17: case 19: byPart(150, -1, -1); break;
    case 20: byPart(152, -1, -1); break;
    case 21: case 26: case 28: byPart(153, 2, 3); break;
    case 27: byPart(153, 0, 1); break;
    case 29: if (part == 0) option = 38; break;
    case 30: case 31: break;
    // Any code not listed shows assignment 4 as its only part.
    default: if (part == 0) option = 4; break;
  }
  return option;
}

// Code 15 gives art 150 for part 0, then the key art of assignments 15 and 16 for parts 1 and 2.
s32 sActionButton::remapForKeyboard(s32 code, s32 part) {
  if (!link().isKeyboardMode() || code == 30 || code == 31) return code;
  s32 art = -1;
  const s32 option = getKeyboardOption(code, part, &art);
  if (art >= 0) return art;
  // No assignment: the main part keeps its pad art, a side part becomes 0.
  if (option < 0) return part == 0 ? code : 0;
  const s32 key = link().lookupKeyArt(option);
  return key >= 0 ? key : code;
}

// The high bits of the id are the kind, the low byte the record. 0x503 is kind 5, record 3: 310
// records come before, so index 313. Kind 1 ends at 0x18f, and 0x190 gives null, as does every id
// of kind 0.
const f32* sActionButton::getItemViewRecord(u32 itemId) {
  const u32 table = itemId >> 8;
  const u32 record = itemId & 0xff;
  if (table >= kItemKindNum || record >= abt::kItemViewCount[table]) return nullptr;
  u32 first = 0;
  for (u32 t = 0; t < table; ++t) first += abt::kItemViewCount[t];
  return abt::kItemViews.mRecord[first + record];
}
