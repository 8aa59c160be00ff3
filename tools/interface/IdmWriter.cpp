// The id-map list of the title flow and the start-up menus.
#include "tools/interface/IdmWriter.h"

#include <algorithm>

#include "core/io/ZeMemoryStream.h"
#include "core/io/ZeMemoryStreamBytes.h"
#include "game/interface/base/sId.h"
#include "game/interface/screen/uIdOption.h"
#include "tools/interface/ItemBoxLayout.h"

namespace idmWriter {

namespace {

// A rectangle of the given size around a layout point.
ZeRect around(s32 x, s32 y, s32 w, s32 h) { return {x - w / 2, y - h / 2, x + w / 2, y + h / 2}; }

// The title menu's rows: its texts are 36 high from y, 32 apart.
std::vector<ZeRect> titleRows(s32 firstY, u32 n) {
  std::vector<ZeRect> out;
  for (u32 i = 0; i < n; ++i) out.push_back(around(640, firstY + 18 + 32 * s32(i), 400, 32));
  return out;
}

// Menu rows of text centred at x 640, 50 apart.
std::vector<ZeRect> rows(s32 firstY, u32 n, s32 step = 50) {
  std::vector<ZeRect> out;
  for (u32 i = 0; i < n; ++i) out.push_back(around(640, firstY + step * s32(i), 400, 40));
  return out;
}

// The back button at the bottom right of a page.
constexpr ZeRect kBack{1040, 620, 1200, 660};

std::vector<ZeRect> withBack(std::vector<ZeRect> entries) {
  entries.push_back(kBack);
  return entries;
}

// Left and right arrows of the value rows (entries 2 x row and 2 x row + 1).
std::vector<ZeRect> arrows(s32 firstY, u32 rowNum) {
  std::vector<ZeRect> out;
  for (u32 r = 0; r < rowNum; ++r) {
    const s32 y = firstY + 50 * s32(r);
    out.push_back(around(760, y, 40, 40));
    out.push_back(around(1040, y, 40, 40));
  }
  return out;
}

// The answers of the alert window at y 468: one at x 640, or two at 448
// and 832.
std::vector<ZeRect> answers(u32 n) {
  if (n == 1) return {around(640, 468, 240, 40)};
  return {around(448, 468, 240, 40), around(832, 468, 240, 40)};
}

// The pause list of n entries at glyph 36 in a full view (the block of
// title, entries and help starts at (720 - 36 (n + 3)) / 2, the entries
// 54 lower), then the back entry.
std::vector<ZeRect> pauseList(u32 n) {
  const s32 top = (720 - 36 * (s32(n) + 3)) / 2 + 54;
  return withBack(rows(top + 18, n, 36));
}

// The pause's yes and no at x 560 and 720, y 396: no is the last entry.
std::vector<ZeRect> yesNo() { return {around(560, 414, 120, 36), around(720, 414, 120, 36)}; }

// The chapter select's five visible plates, 270 apart, the middle one large.
std::vector<ZeRect> pictures() {
  return {around(100, 220, 190, 140), around(370, 220, 190, 140), around(640, 220, 220, 160),
          around(910, 220, 190, 140), around(1180, 220, 190, 140)};
}

// The options screens' rows: text rows of a page at the given ys, on the
// left half where the labels stand and across to the values.
std::vector<ZeRect> optionRows(s32 firstY, u32 n, s32 step) {
  std::vector<ZeRect> out;
  for (u32 i = 0; i < n; ++i) out.push_back(around(700, firstY + step * s32(i), 720, step - 4));
  return out;
}

// Entries of a page: its rows, then the given extra entries, then back.
std::vector<ZeRect> optionPage(std::vector<ZeRect> rowsIn, const std::vector<ZeRect>& extra) {
  rowsIn.insert(rowsIn.end(), extra.begin(), extra.end());
  return withBack(rowsIn);
}

// The side arrows of the value under the cursor, then one bar per row.
std::vector<ZeRect> optionArrows(const std::vector<s32>& barYs) {
  std::vector<ZeRect> out{around(uIdOption::kValueX - 150, 250, 40, 40), around(uIdOption::kValueX + 150, 250, 40, 40)};
  for (s32 y : barYs) out.push_back({803, y - 16, 1107, y + 16});
  return out;
}

// The restore button of a page (a page's reset entry) at the bottom left.
constexpr ZeRect kOptionReset{80, 620, 280, 660};
constexpr ZeRect kOptionDecide{560, 620, 720, 660};

std::vector<ZeRect> ringCells() {
  std::vector<ZeRect> out;
  for (const s32 left : {316, 764})
    for (s32 cell = 0; cell < 9; ++cell) out.push_back(around(left + cell % 3 * 100, 272 + cell / 3 * 84, 96, 80));
  return out;
}

}  // namespace

std::vector<u8> build(const std::vector<MapRow>& rowsIn) {
  sId::rIdMapList list;
  u32 count = 0;
  for (const MapRow& row : rowsIn) count = std::max(count, row.mNumber + 1);
  for (u32 i = 0; i < count; ++i) list.addMap(new sId::Map);
  for (const MapRow& row : rowsIn) {
    sId::Map* map = list.getMap(s32(row.mNumber));
    map->mName = row.mName;
    for (const ZeRect& r : row.mEntries) {
      auto* id = new sId::Id;
      id->mRect = r;
      map->addEntry(id);
    }
  }
  ZeMemoryStream stream;
  if (!list.save(&stream)) return {};
  return writtenBytes(stream);
}

std::vector<MapRow> menu() {
  // Entries the screens place at run time (the top menu's model entries)
  // start empty: they hit nothing until a screen sets them.
  const ZeRect none{0, 0, 0, 0};
  std::vector<MapRow> out = {
      {0, "prompt", {{0, 0, 1280, 720}}},
      {2, "start_choice", rows(540, 2, 40)},
      {3, "alert_one", answers(1)},
      {4, "top", {none, none, none, none, none, none, around(1120, 80, 200, 40), kBack}},
      {5, "main", withBack(rows(150, 7))},
      // The records screen: tabs 0-4, list rows 5-14 (summary lines 7-11), back.
      {6, "records", withBack([] {
         std::vector<ZeRect> e;
         for (s32 t = 0; t < 5; ++t) e.push_back(around(215 + 213 * t, 150, 200, 40));
         for (s32 r = 0; r < 10; ++r) e.push_back({120, 190 + 40 * r - 4, 660, 190 + 40 * r + 36});
         return e;
       }())},
      // The bonus hub's three entries, back.
      {9, "bonus", withBack(rows(250, 3))},
      // The figure gallery's 46 cells, back; the view's help button, back;
      // the open help table's back. In the view the whole screen (map 0 in
      // slot 1) takes the wheel and the reset click.
      {123, "figures", withBack([] {
         std::vector<ZeRect> e;
         for (s32 i = 0; i < 46; ++i) e.push_back(around(190 + (i % 10) * 100, 200 + (i / 10) * 80, 80, 64));
         return e;
       }())},
      {124, "figure_view", withBack({around(1150, 640, 160, 40)})},
      {229, "figure_help", withBack({})},
      // The library: the list's arrows (slot 0), its seven rows and back
      // (slot 1); a document's previous arrow, page, next arrow and back.
      {121, "library_arrows", {around(640, 160, 80, 30), around(640, 536, 80, 30)}},
      {120, "library_list", withBack([] {
         std::vector<ZeRect> e;
         for (s32 i = 0; i < 7; ++i) e.push_back(around(640, 198 + 50 * i, 1100, 44));
         return e;
       }())},
      {122, "library_page", withBack({around(60, 370, 80, 120), around(640, 370, 1000, 470), around(1220, 370, 80, 120)})},
      // The theatre: cards 0-5, page markers 6-14, the previous and next
      // page arrows 15 and 16, back. The bar's skip and leave entries (the
      // overlay sets their rectangles).
      {125, "theatre", withBack([] {
         std::vector<ZeRect> e;
         for (s32 a = 0; a < 6; ++a) e.push_back(around(310 + (a % 3) * 330, 222 + (a / 3) * 210, 300, 190));
         for (s32 i = 0; i < 9; ++i) e.push_back(around(460 + 40 * i, 600, 32, 32));
         e.push_back(around(100, 330, 60, 90));
         e.push_back(around(1180, 330, 60, 90));
         return e;
       }())},
      {126, "theatre_bar", {{582, 100, 790, 135}, {810, 100, 974, 135}}},
      // The exchange: list lines 0-7, the up and down arrows, back; its
      // confirmation's yes and no, back.
      {22, "exchange", withBack([] {
         std::vector<ZeRect> e;
         for (s32 i = 0; i < 8; ++i) e.push_back({576, 176 + 40 * i, 1160, 214 + 40 * i});
         e.push_back(around(868, 172, 60, 20));
         e.push_back(around(868, 502, 60, 20));
         return e;
       }())},
      {23, "exchange_confirm", withBack({{480, 594, 640, 638}, {650, 594, 790, 638}})},
      {140, "options_top", optionPage(optionRows(150, 7, 50), {kOptionReset})},
      {141, "options_pad", optionPage(optionRows(150, 4, 36), {kOptionReset})},
      {142, "options_pad_arrows", optionArrows({})},
      {143, "options_list", optionPage(optionRows(uIdOption::kListFirstY, 7, uIdOption::kListStep), {kOptionReset, kOptionDecide})},
      {144, "options_list_arrows", optionArrows({})},
      {145, "options_switch", optionPage(optionRows(250, 2, 50), {kOptionReset})},
      {146, "options_switch_arrows", optionArrows({})},
      {147, "options_sound", optionPage(optionRows(250, 2, 100), {kOptionReset})},
      {148, "options_sound_arrows", optionArrows({250, 350})},
      {149, "options_brightness", optionPage(optionRows(250, 1, 50), {kOptionReset})},
      {150, "options_brightness_arrows", optionArrows({312})},
      {152, "options_keep", {around(560, 400, 140, 40), around(720, 400, 140, 40)}},
      {160, "options_top_game", optionPage(optionRows(150, 7, 50), {})},
      {161, "options_pad_game", optionPage(optionRows(150, 4, 36), {kOptionReset})},
      {162, "options_pad_arrows_game", optionArrows({})},
      {163, "options_list_game", optionPage(optionRows(uIdOption::kListFirstY, 7, uIdOption::kListStep), {kOptionReset, kOptionDecide})},
      {164, "options_list_arrows_game", optionArrows({})},
      {165, "options_switch_game", optionPage(optionRows(250, 2, 50), {kOptionReset})},
      {166, "options_switch_arrows_game", optionArrows({})},
      {167, "options_sound_game", optionPage(optionRows(250, 2, 100), {kOptionReset})},
      {168, "options_sound_arrows_game", optionArrows({250, 350})},
      {169, "options_brightness_game", optionPage(optionRows(250, 1, 50), {kOptionReset})},
      {170, "options_brightness_arrows_game", optionArrows({312})},
      {172, "options_keep_game", {around(560, 400, 140, 40), around(720, 400, 140, 40)}},
      {173, "options_display_game", optionPage(optionRows(uIdOption::kListFirstY, 7, uIdOption::kListStep), {kOptionReset, kOptionDecide})},
      {214, "options_restore_game", {around(560, 400, 140, 40), around(720, 400, 140, 40)}},
      {215, "options_restore", {around(560, 400, 140, 40), around(720, 400, 140, 40)}},
      {228, "options_benchmark", withBack({around(640, 281, 500, 32), around(640, 313, 500, 32)})},
      {18, "continue_load", withBack(rows(300, 2))},
      {19, "chapter", withBack(pictures())},
      {20, "online", withBack({around(640, 200, 400, 40), around(640, 300, 400, 40), around(640, 350, 400, 40)})},
      {24, "settings", rows(250, 3)},
      {40, "player", withBack({around(440, 360, 300, 300), around(840, 360, 300, 300)})},
      {41, "outfit_0", rows(250, 4)},
      {42, "outfit_1", rows(250, 4)},
      {43, "four_way", rows(300, 1)},
      {44, "weapon_switch", {around(520, 360, 40, 40), around(640, 360, 160, 40), around(760, 360, 40, 40)}},
      {45, "difficulty", withBack(rows(250, 4))},
      {46, "rules", withBack(rows(200, 5))},
      {47, "search", withBack(rows(200, 6))},
      {48, "results", rows(150, 13, 34)},
      {49, "results_list", rows(150, 13, 34)},
      {52, "no_results", rows(300, 2)},
      {53, "main_player", withBack({around(440, 360, 300, 300), around(840, 360, 300, 300)})},
      {54, "alert_two", answers(2)},
      {55, "value_arrows", arrows(200, 5)},
      {56, "four_way_arrows", {around(640, 300, 400, 40), around(520, 300, 40, 40), around(760, 300, 40, 40)}},
      {90, "pause_list", pauseList(4)},
      {91, "pause_confirm", yesNo()},
      {96, "title_menu", titleRows(510, 4)},
      {225, "pause_list_host", pauseList(5)},
      {226, "pause_end_coop", yesNo()},
      {227, "title_sub", withBack(titleRows(505, 2))},
      {230, "pause_list_guest", pauseList(3)},
      // The game over's continue and quit; the chapter results' prompt (quit,
      // press on, press on: the screen places them) and its quit question.
      {203, "game_over", {{352, 448, 608, 496}, {736, 448, 864, 496}}},
      {204, "chapter_results", {around(520, 636, 240, 40), around(760, 636, 240, 40), around(760, 636, 240, 40)}},
      {205, "chapter_quit", answers(2)},
      // The weapon ring's cells, where its layout puts them fully open in a
      // single view: the own panel's nine left of the middle, the partner's
      // nine mirrored right of it (row by row, 100 apart, rows 84 apart).
      {200, "weapon_ring", ringCells()},
      // The online menus of score attack and versus: the entry's four rows,
      // the join methods, the search settings (a value row's left arrow,
      // label and right arrow, twice; the search row; the guide's decide).
      {103, "online_entry", withBack({around(640, 250, 900, 40), around(640, 300, 900, 40), around(640, 400, 500, 40),
                                      around(640, 450, 500, 40)})},
      {104, "online_join_method", withBack(rows(250, 2))},
      {105, "online_search", withBack({around(700, 250, 30, 40), around(500, 250, 400, 40), around(960, 250, 30, 40),
                                       around(700, 300, 30, 40), around(500, 300, 400, 40), around(960, 300, 30, 40),
                                       around(640, 450, 500, 40), around(1100, 618, 160, 36)})},
      // The versus menus: the entry's two entries, the search settings'
      // rows (their arrows are map 55's), the session settings' four places.
      {110, "versus_entry", withBack({around(640, 545, 400, 40), around(640, 590, 400, 40)})},
      {112, "versus_search", withBack({around(640, 250, 900, 40), around(640, 300, 900, 40), around(640, 350, 900, 40),
                                       around(640, 450, 500, 40)})},
      {113, "versus_places", withBack({around(382, 247, 500, 220), around(896, 247, 500, 220), around(382, 489, 500, 220),
                                       around(896, 489, 500, 220)})},
  };
  // The item box's maps stand where its layout's nodes stand.
  for (MapRow& row : itemBoxLayout::maps()) out.push_back(std::move(row));
  return out;
}

}  // namespace idmWriter
