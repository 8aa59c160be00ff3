// The cockpit layout's node names, by node index: the HUD looks each one up
// once, and the layout writer of the demo tree writes the same names. The
// names are the layout's own, misspellings and the one-letter "w" included;
// 587 and 588 are the HUD's two icon copies, not looked up.
#pragma once

#include <string_view>

#include "core/ZeTypes.h"

namespace cockpit {

// Maps layout node names to fixed numbers while the program compiles, so HUD code can write a name
// and pay only for an integer. A name's number is its place in the table, and the search returns
// that place. The HUD's source files keep the results in constants and lists and hand them to
// calls such as getNode and setNodeDisp. The count here sizes the table and bounds the search, so
// it must grow with the table: one name too many stops the compile, while one too few leaves a
// null entry, which the search passes over.
inline constexpr s32 kNodeNum = 597;

// The position is the meaning: inserting, removing or swapping an entry renumbers every node
// behind it, so the order has to stay that of the layout. Some code depends on runs as well as on
// single names. The timer adds a digit to the index of "count_00", so "count_00" to "count_09"
// must stay together and in order, at 276 to 285. Other families are not in numeric order:
// "2p_gauge02_death" is 194 and "2p_gauge01_death" 195, and "emotion06" stands at 586, far from
// "emotion05". Look such names up one by one and don't count on from the first.
inline constexpr const char* kNodeNames[kNodeNum] = {
    // 0-3
    "SysRoot", "null", "1p_null", "2p_null",
    // 4-45
    "it0201", "it0202", "it0203", "it0204", "it0206", "it0207", "it0208", "it0209", "it020e", "it020f", "it0210",
    "it0211", "it0304", "it0305", "it0306", "it0307", "it0309", "it030f", "it0310", "it0503", "it0506", "it0507",
    "it0508", "it0509", "it050a", "it050b", "it050c", "it050d", "it050e", "it050f", "it0510", "it0512", "it0513",
    "it0514", "it0515", "it0516", "it0517", "it0518", "it051a", "it051b", "it0601", "it0606",
    // 46-96
    "wp01", "wp02", "wp03", "wp04", "wp05", "wp06", "wp07", "wp08", "wp09", "wp0a", "wp0b", "wp0c", "wp0d", "wp0e",
    "wp0f", "wp10", "wp11", "wp13", "wp15", "wp16", "wp17", "wp18", "wp19", "wp1a", "wp1b", "wp1c", "wp1d", "wp1e",
    "wp1f", "wp20", "wp21", "wp22", "wp23", "wp24", "wp25", "wp26", "wp27", "wp2c", "wp2d", "wp2e", "wp2f", "wp30",
    "wp34", "wp35", "wp36", "wp39", "wp3a", "wp3b", "wp3c", "wp3d", "wp3e",
    // 97-99
    "wp35_empty", "1p_itemend", "2p_item",
    // 100-110
    "number_00", "number_01", "number_02", "number_03", "number_04", "number_05", "number_06", "number_07",
    "number_08", "number_09", "number_10",
    // 111-117
    "1p_000", "1p_00", "1p_0", "2p_000", "2p_00", "2p_0", "2p_mugen",
    // 118-143
    "1p_gauge01_birth", "1p_gauge02_birth", "1p_gauge03_birth", "1p_gauge04_birth", "1p_gauge05_birth",
    "1p_gauge06_birth", "1p_gauge07_birth", "1p_gauge08_birth", "1p_gauge09_birth", "1p_gauge00_birth",
    "1p_cockpit03_birth", "1p_gauge10_birth", "1p_gauge_sitaji06_birth", "1p_cockpit01_birth", "1p_cockpit02_birth",
    "1p_cockpit04_birth", "1p_cockpit05_birth", "1p_cockpit06_birth", "1p_cockpit_birth", "1p_null_name",
    "1p_dorin_birth", "1p_ilva_birth", "1p_vehicle_birth", "1p_mara_birth", "1p_halloran_birth", "1p_name_birth",
    // 144-171
    "2p_gauge00_birth", "2p_gauge01_birth", "2p_gauge02_birth", "2p_gauge03_birth", "2p_gauge04_birth",
    "2p_gauge05_birth", "2p_gauge06_birth", "2p_gauge07_birth", "2p_gauge08_birth", "2p_gauge09_birth",
    "2p_cockpit03_birth", "2p_gauge10_birth", "2p_gauge_sitaji06_birth", "2p_cockpit01_birth", "2p_cockpit02_birth",
    "2p_cockpit05_birth", "2p_cockpit06_birth", "2p_cockpit07_birth", "2p_cockpit08_birth", "2p_cockpit09_birth",
    "2p_cockpit10_birth", "2p_cockpit_birth", "2p_null_name", "2p_dorin_birth", "2p_ilva_birth", "2p_mara_birth",
    "2p_halloran_birth", "2p_name_birth",
    // 172-192
    "1p_gauge01_death", "1p_gauge02_death", "1p_gauge03_death", "1p_gauge04_death", "1p_gauge05_death",
    "1p_gauge06_death", "1p_gauge07_death", "1p_gauge08_death", "1p_gauge09_death", "1p_gauge00_death",
    "1p_gauge10_death", "1p_gauge_sitaji06_death", "1p_cockpit01_death", "1p_cockpit02_death", "1p_cockpit_death",
    "1p_dorin_death", "1p_ilva_death", "1p_mara_death", "1p_halloran_death", "1p_vehicle_death", "1p_name_death",
    // 193-212
    "2p_gauge00_death", "2p_gauge02_death", "2p_gauge01_death", "2p_gauge03_death", "2p_gauge04_death",
    "2p_gauge05_death", "2p_gauge06_death", "2p_gauge07_death", "2p_gauge08_death", "2p_gauge09_death",
    "2p_gauge10_death", "2p_gauge_sitaji06_death", "2p_cockpit01_death", "2p_cockpit02_death", "2p_cockpit_death",
    "2p_dorin_death", "2p_ilva_death", "2p_mara_death", "2p_halloran_death", "2p_name_death",
    // 213-222
    "1p_dying_mark", "1p_dying_hamon01", "1p_dying_hamon02", "1p_dying", "1p_empty", "2p_dying_mark",
    "2p_dying_hamon01", "2p_dying_hamon02", "2p_dying", "2p_empty",
    // 223-250
    "1p_help01", "1p_help02", "1p_help03", "1p_help04", "1p_ready01", "1p_ready02", "1p_ready03", "1p_ready04",
    "1p_ready05", "1p_laser01", "1p_laser02", "1p_laser03", "1p_laser04", "1p_laser05", "2p_help01", "2p_help02",
    "2p_help03", "2p_help04", "2p_ready01", "2p_ready02", "2p_ready03", "2p_ready04", "2p_ready05", "2p_laser01",
    "2p_laser02", "2p_laser03", "2p_laser04", "2p_laser05",
    // 251-274
    "null_1p_item", "1p_item01", "1p_item02", "1p_item03", "1p_item04", "1p_item05", "1p_item06", "1p_item07",
    "1p_item08", "1p_item09", "1p_item20", "1p_item21", "null_2p_item", "2p_item01", "2p_item02", "2p_item03",
    "2p_item04", "2p_item05", "2p_item06", "2p_item07", "2p_item08", "2p_item09", "2p_item20", "2p_item21",
    // 275-293
    "null_count", "count_00", "count_01", "count_02", "count_03", "count_04", "count_05", "count_06", "count_07",
    "count_08", "count_09", "count00", "count01", "count02", "count03", "count04", "count05", "comma01", "comma02",
    // 294-304
    "null_num", "num_1", "num_2", "num_3", "num_4", "num_5", "num_6", "num_7", "num_8", "num_9", "num_0",
    // 305-322
    "null_full", "1p_full_00000", "1p_full_0000", "1p_full_000", "1p_full_00", "1p_full_0", "1p_full01", "1p_full02",
    "1p_full03", "1p_full04", "1p_full05", "1p_full06", "1p_danger01", "1p_danger02", "1p_danger03", "2p_danger01",
    "2p_danger02", "2p_danger03",
    // 323-336
    "null_request", "request_sitaji1", "request_sitaji2", "request", "request_sitaji3", "request_ef01",
    "request_ef02", "request_ef03", "request_ef04", "request_ef05", "request_ef06", "request_ef07", "request_ef08",
    "request_item",
    // 337-362
    "null_tutorial", "tutorial_01", "tutorial_02", "tutorial_03", "tutorial_04", "null_keyitem", "null_slot01",
    "null_slot02", "null_slot03", "null_slot04", "slot01", "slot02", "slot03", "slot04", "slot01_bak", "slot02_bak",
    "slot03_bak", "slot04_bak", "slot01_x", "slot02_x", "slot03_x", "slot04_x", "keyitem01", "keyitem02", "keyitem03",
    "keyitem04",
    // 363-376
    "null_emotion", "emotion01", "emotion02", "emotion07", "emotion03", "emotion08", "emotion05", "emotion09",
    "emotion04", "emotion10", "emotion11", "emotion12", "emotion13", "emotion14",
    // 377-390
    "null_money", "money_01", "money_02", "money_03", "w", "money_000000", "money_00000", "money_0000", "money_000",
    "money_00", "money_0", "money00", "money0", "file00",
    // 391-414
    "null_1p_2p_item", "1p_item10", "1p_item11", "1p_item12", "1p_item13", "1p_item14", "1p_item15", "1p_item16",
    "1p_item17", "1p_item18", "1p_item19", "1p_item22", "null_2p_2p_item", "2p_item10", "2p_item11", "2p_item12",
    "2p_item13", "2p_item14", "2p_item15", "2p_item16", "2p_item17", "2p_item18", "2p_item19", "2p_item22",
    // 415-460
    "null_receive_1p", "receive01_1p", "receive02_1p", "receive03_1p", "receive04_1p", "receive05_1p", "receive06_1p",
    "receive07_1p", "receive_0_1p", "receive_000_1p", "receive_00_1p", "null_pass_1p", "pass01_1p", "pass02_1p",
    "pass03_1p", "pass04_1p", "pass05_1p", "pass06_1p", "pass07_1p", "pass_0_1p", "pass_000_1p", "pass_00_1p",
    "pass_1p_full", "null_receive_2p", "receive01_2p", "receive02_2p", "receive03_2p", "receive04_2p", "receive05_2p",
    "receive06_2p", "receive07_2p", "receive_0_2p", "receive_000_2p", "receive_00_2p", "null_pass_2p", "pass01_2p",
    "pass02_2p", "pass03_2p", "pass04_2p", "pass05_2p", "pass06_2p", "pass07_2p", "pass_0_2p", "pass_000_2p",
    "pass_00_2p", "pass_2p_full",
    // 461-472
    "null_2pfull", "2p_full_00000", "2p_full_0000", "2p_full_000", "2p_full_00", "2p_full_0", "2p_full01",
    "2p_full02", "2p_full03", "2p_full04", "2p_full05", "2p_full06",
    // 473-476
    "null_treasure", "treasure_01", "treasure_02", "treasure_03",
    // 477-509
    "null_attention01", "attention00", "attention01", "attention02", "attention03", "null_attention02", "attention04",
    "attention05", "attention06", "attention07", "attention20", "attention24", "null_attention03", "attention08",
    "attention09", "attention10", "attention11", "attention21", "attention25", "null_attention04", "attention12",
    "attention13", "attention14", "attention15", "attention22", "attention26", "null_attention05", "attention16",
    "attention17", "attention18", "attention19", "attention23", "attention27",
    // 510-521
    "1p_overheat01", "1p_overheat02", "1p_overheat03", "1p_overheat04", "1p_overheat05", "1p_overheat06",
    "1p_overheat07", "2p_overheat01", "2p_overheat02", "2p_overheat03", "2p_overheat04", "2p_overheat05",
    // 522-580
    "it0417", "it0418", "it0419", "it041a", "it041b", "it041c", "it041d", "it041e", "it041f", "it0420", "it0421",
    "it0422", "it0423", "it0424", "it0425", "it0426", "it0450", "it0451", "it0452", "it0453", "it0454", "it0457",
    "it0458", "it0459", "it045a", "it045b", "it045e", "it045f", "it0460", "it0461", "it0462", "it0465", "it0466",
    "it0467", "it0468", "it0469", "it046c", "it046d", "it046e", "it046f", "it0470", "it0473", "it0474", "it0475",
    "it0476", "it0477", "it047a", "it047b", "it047c", "it047d", "it047e", "om08fa", "it0401", "it0402", "it0403",
    "it0608", "it0301", "it0302", "it0607",
    // 581-586
    "aim", "tag1p", "tag2p", "tag3p", "tag4p", "emotion06",
    // 587-588
    nullptr, nullptr,
    // 589-596
    "aim1", "aim2", "aim3", "aim4", "aim5", "aim6", "aim7", "aim8",
};

// The index of a node name, found while compiling; -1 for a name not in the table.
consteval s32 node(std::string_view name) {
  // A plain scan from the front is enough, because consteval makes it run in the compiler and
  // nowhere else; a name known only at run time cannot be passed. The null test has to come before
  // the comparison, since entries 587 and 588 hold no string and building a string_view from a
  // null pointer is undefined. The comparison covers the whole length, so "1p_0" does not stop at
  // "1p_000", which comes earlier in the table, but runs on to its own entry at 113. If a name
  // stood in the table twice, the first one would win.
  for (s32 i = 0; i < kNodeNum; ++i)
    if (kNodeNames[i] && name == kNodeNames[i]) return i;
  // An unknown name does not stop the compile by itself; the -1 goes into whatever constant asked
  // for it. That matters most in the node lists of the player panels, which end at the first
  // negative entry: a misspelled name in the middle of such a list would cut off the nodes behind
  // it with no message. After renaming an entry or adding a list, check the new constants, for
  // instance with a static_assert on the expected index, as the panel code does for 194, 195 and
  // 364.
  return -1;
}

}  // namespace cockpit
