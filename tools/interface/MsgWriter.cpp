// Message tables for tests, fuzz seeds and the demo tree.
#include "tools/interface/MsgWriter.h"

#include <cstring>
#include <string>

#include "game/interface/base/sMessage.h"

namespace msgWriter {

namespace {

constexpr u32 kHeaderSize = 32;
constexpr u8 kCodeLine = 3;
constexpr u8 kCodePage = 4;
constexpr u16 kGlyphEmpty = 282;
constexpr u8 kArgumentCode = 0xFF;

void putU16(std::vector<u8>& out, u32 at, u16 v) {
  out[at] = u8(v);
  out[at + 1] = u8(v >> 8);
}
void putU32(std::vector<u8>& out, u32 at, u32 v) {
  for (u32 i = 0; i < 4; ++i) out[at + i] = u8(v >> (8 * i));
}

struct TextRow {
  u32 mNumber;
  const char* mText;
};

// The interface texts (table 0) that the screens, windows, the button guide,
// the message boxes, the alerts and the pause menu read; which screen names
// which id is listed in game/interface/ScreenMessages.txt. Pad and keyboard
// guides come in pairs: the keyboard forms replace the pad forms while the
// keyboard is the input.
constexpr TextRow kSystemTexts[] = {
    {0, "Greyward"},
    {1, "Press any button"},
    {2, "Mission start\nGood luck"},
    {3, "First page\fSecond page"},
    // Stage 100's notice board.
    {4, "Notice: the east gate is locked.\nFind the key card."},
    // Pad guides of the menus, the keyboard's one label 2357 stands in for
    // each of them.
    {274, "A: Select   B: Back"},
    {275, "A: OK   B: Back"},
    {276, "A: Buy   B: Back"},
    {277, "A: Sell   B: Back"},
    {280, "A: Use   B: Back"},
    {296, "A: Equip   B: Back"},
    {297, "A: Remove   B: Back"},
    {308, "A: Watch   B: Back"},
    {366, "Y: Show the controls"},
    // The weapon-slot ring: the discard question and the commands.
    {111, "Use"},
    {349, "Discard this item?"},
    {350, "Yes"},
    {351, "No"},
    {374, "Equip"},
    {375, "Move"},
    {376, "Combine"},
    {377, "Discard"},
    {378, "Use"},
    {379, "Give"},
    {380, "Ask for"},
    {397, "Exchange"},
    {399, "B: Cancel"},
    {400, "A: Confirm"},
    // The alert window: questions, notices and their answers.
    {600, "You are not signed in.\nSign in now?"},
    {601, "Sign in"},
    {602, "Not now"},
    {603, "Overwrite the saved game?"},
    {605, "Overwrite"},
    {606, "Cancel"},
    {609, "The saved game could not be loaded.\nTry again?"},
    {610, "There is no saved game.\nCreate one now?"},
    {611, "Return to the title screen?"},
    {613, "The game could not be saved.\nTry again?"},
    {614, "You have been signed out.\nReturning to the title screen."},
    {615, "The saved game is damaged."},
    {616, "Try again"},
    {617, "Back"},
    {618, "Delete the saved game?"},
    {619, "Go ahead"},
    {621, "The saved game has been loaded."},
    {622, "The game has been saved."},
    {623, "Save the game now?"},
    {624, "The storage device was removed."},
    {625, "Online play needs a signed-in profile.\nSign in now?"},
    {626, "The settings have been saved."},
    {627, "Saving...\nDo not close the game."},
    {628, "Loading the saved game..."},
    {629, "Replace the saved game\nwith a new one?"},
    {630, "There is not enough free space to save."},
    {631, "This saved game belongs to another profile."},
    {632, "No saved game was found."},
    {633, "Saving is turned off for this profile."},
    {634, "The downloaded content cannot be used."},
    {635, "You accepted an invitation.\nReturning to the title screen."},
    {636, "The saved game could not be loaded."},
    {637, "The game could not be saved."},
    {638, "Choose where to save the game."},
    {639, "Choose"},
    {640, "Skip"},
    {641, "Free space"},
    {643, "The storage device is full."},
    {646, "Don't save"},
    {649, "The online service is not available."},
    {650, "Online play is no longer possible."},
    {651, "The connection to the network was lost."},
    {652, "This profile may not play online."},
    {658, "You are not connected to the network."},
    {659, "The session is closed to new players."},
    {660, "The session is full."},
    {662, "The session no longer exists."},
    {664, "Yes"},
    {665, "No"},
    {666, "OK"},
    // The answer marks: the decide and the cancel input; 668 is the widest.
    {668, "A/Enter: "},
    {683, "Next"},
    {684, "Close"},
    {687, "Back"},
    {688, "A: Select   B: Back"},
    {689, "A: Select   B: Close"},
    {690, "A: Select   B: Back"},
    {691, "LB/RB: Page   B: Back"},
    {692, "A: Select   B: Back   Y: Details"},
    {694, "Yes"},
    {695, "No"},
    {696, "A: Join   B: Back   X: Refresh"},
    {697, "Y: Player card"},
    {698, "A: Select   B: Back   X: Default"},
    {702, "A: Select   B: Back   LB/RB: Switch"},
    {703, "A: OK   B: Cancel"},
    {706, "A/Enter: "},
    {707, "B/Esc: "},
    {708, "A: Select   B: Back   START: Skip"},
    {709, "A: Select   B: Back   LB/RB: Switch"},
    {710, "A: Join   B: Back"},
    {712, "A: Continue   B: Back"},
    {713, "BACK: Quit the demo"},
    // The start-up pages: the main menu of the story.
    {936, "New game"},
    {937, "Continue"},
    {938, "Chapter select"},
    {939, "Online co-op"},
    {940, "Shop"},
    {941, "Item box"},
    {943, "Score attack"},
    {944, "Play settings"},
    {946, "Start the story from the beginning."},
    {947, "Go on with the story where you left off."},
    {948, "Play any chapter you have reached."},
    {949, "Play the story with a partner online."},
    {950, "Buy weapons and items."},
    {951, "Sort and equip your items."},
    {953, "Fight your way to the best score."},
    {954, "Change outfits and weapon settings."},
    {957, "Locked"},
    {958, "Play again"},
    {959, "Start the story again with what you have earned."},
    {960, "Play the demo"},
    {961, "Co-op demo"},
    {962, "Split-screen demo"},
    {963, "DEMO EDITION"},
    // Difficulty.
    {966, "Difficulty"},
    {967, "Easy"},
    {968, "Normal"},
    {969, "Hard"},
    {970, "Extreme"},
    {971, "For players new to action games."},
    {972, "A fair challenge."},
    {973, "For experienced players."},
    {974, "For those who have cleared the game."},
    // Session settings.
    {996, "Session settings"},
    {997, "Session"},
    {998, "None"},
    {999, "Friends only"},
    {1000, "Public"},
    {1001, "Play alone: nobody can join."},
    {1002, "Only your friends can join your game."},
    {1003, "Anyone can join your game."},
    {1004, "Network"},
    {1006, "Local network"},
    {1008, "Play with others on the local network."},
    {1009, "Clear bonus"},
    {1010, "On"},
    {1011, "Off"},
    {1012, "Play with the rewards for clearing the game."},
    {1013, "Play without the rewards for clearing the game."},
    {1014, "Start"},
    {1015, "Start the story with these settings."},
    // The online steps' message boxes.
    {1016, "Creating a session..."},
    {1017, "The session could not be created."},
    {1018, "Friendly fire"},
    {1019, "Partners cannot hurt each other."},
    {1020, "Partners can hurt each other."},
    // Continue.
    {1026, "Continue"},
    {1028, "Saved: "},
    {1032, "Easy"},
    {1033, "Normal"},
    {1034, "Hard"},
    {1035, "Extreme"},
    // Stage names.
    {1037, "Harbour Gate"},
    {1038, "Fish Market"},
    {1039, "Net Lofts"},
    {1040, "Salt Road"},
    {1041, "Old Quay"},
    {1042, "Lantern Street"},
    {1043, "Boiler House"},
    {1044, "Tide Steps"},
    {1045, "Rope Walk"},
    {1046, "Chapel Square"},
    {1047, "Canal Locks"},
    {1048, "Coal Wharf"},
    {1049, "Dry Dock"},
    {1050, "Customs House"},
    {1051, "Bridge of Crows"},
    {1052, "Jeep Chase"},
    {1053, "Coast Road"},
    {1054, "Ash Market"},
    {1055, "Tanners' Row"},
    {1056, "Shanty Town"},
    {1057, "Clock Yard"},
    {1058, "Wall Gate"},
    {1059, "The Long Road"},
    {1060, "Quarry Camp"},
    {1061, "Rain Works"},
    {1062, "Pump Hall"},
    {1063, "Mill Race"},
    {1064, "Drowned Mill"},
    {1065, "Water Tower"},
    {1066, "Filter Beds"},
    {1067, "Iron Gardens"},
    {1068, "Glass House"},
    {1069, "Cinder Yard"},
    {1070, "Foundry"},
    {1071, "Rail Sidings"},
    {1072, "Signal Box"},
    {1073, "Signal Tower"},
    {1074, "Relay Station"},
    {1075, "Tower Roof"},
    {1076, "Grey Fields"},
    {1077, "Orchard Ruins"},
    {1078, "Stone Barns"},
    {1079, "Wind Pumps"},
    {1080, "Hill Fort"},
    {1081, "Outer Wall"},
    {1082, "Keep Stairs"},
    {1083, "The Keep"},
    {1084, "Last Light"},
    {1085, "Sewer Mouth"},
    {1086, "Slag Heaps"},
    {1087, "Difficulty: "},
    {1088, "Stage: "},
    {1089, "Keep Courtyard"},
    {1106, "Chapter select"},
    {1116, "Choose who you play as."},
    {1120, "Choose the chapter to start from."},
    {1206, "Searching for sessions..."},
    {1207, "No sessions were found."},
    // Name-between boxes: the first text, the session's name, the second.
    {1208, "Joining "},
    {1209, "Waiting for "},
    {1211, "The session of "},
    {1212, "The session could not be joined."},
    {1213, "The search failed."},
    {1214, "B/Esc: Stop waiting"},
    {1215, "Joining was cancelled."},
    {1218, "'s session..."},
    {1219, " to let you in..."},
    {1221, " has ended."},
    {1358, "Switch between the two pad layouts."},
    {1534, "A: OK"},
    {1535, "RB: Next page"},
    {1536, "LB: Previous"},
    {1537, "RB: Next"},
    {1538, "A: Jump"},
    {1539, "Left stick: Left"},
    {1540, "Left stick: Right"},
    {1541, "A: Select   B: Back"},
    {1542, "Sending data..."},
    {1543, "The data could not be sent."},
    {1544, "Receiving data..."},
    {1545, "The data could not be received."},
    {1553, "Y: Player card"},
    {1650, "Stage clear"},
    {1683, "Partner ready - press START"},
    {1684, "Left stick: Choose\nA: Select   B: Back"},
    // Chapter names, by chapter index (1-1 to 5-1, then 5-2 to 6-3).
    {1696, "Chapter 1-1: Landfall"},
    {1697, "Chapter 1-2: The Grey Shore"},
    {1698, "Chapter 2-1: Market of Ashes"},
    {1699, "Chapter 2-2: Under the Wall"},
    {1700, "Chapter 2-3: The Long Road"},
    {1701, "Chapter 3-1: Rain Works"},
    {1702, "Chapter 3-2: The Drowned Mill"},
    {1703, "Chapter 3-3: Iron Gardens"},
    {1704, "Chapter 4-1: Cinder Yard"},
    {1705, "Chapter 4-2: The Signal"},
    {1706, "Chapter 5-1: Grey Fields"},
    // The saving notice's two variants.
    {1718, "Saving..."},
    {1719, "Saving the system data..."},
    {1720, "Chapter 5-2: Stone Barns"},
    {1721, "Chapter 5-3: The Hill Fort"},
    {1722, "Chapter 6-1: The Outer Wall"},
    {1723, "Chapter 6-2: The Keep"},
    {1724, "Chapter 6-3: Last Light"},
    {1740, "BACK: Map"},
    {1741, "Receiving the records..."},
    // The pause menu.
    {1832, "Pause"},
    {1833, "Resume"},
    {1834, "Go back to the game."},
    {1835, "Retry"},
    {1836, "Start this stage again."},
    {1837, "Start this stage again?"},
    {1840, "Options"},
    {1841, "Change the game settings."},
    {1842, "End co-op"},
    {1843, "Play on alone; your partner leaves."},
    {1844, "End co-op play?\nYour partner will leave the game."},
    {1847, "Quit"},
    {1848, "Return to the title screen."},
    {1849, "Quit and return to the title screen?"},
    {1852, "Player 2 options"},
    {1853, "Change the second player's settings."},
    {1859, "Save your progress?"},
    {1862, "Menu"},
    {1863, "Please wait..."},
    {1864, "Your partner has left the game."},
    {1865, "The host has ended the session."},
    {1866, "Returning to the title screen."},
    {1867, "OK"},
    {1869, "Start this round again."},
    {1870, "Quit and return to the menu?"},
    // Session-name-first boxes: the session's name, then the text.
    {1882, " has ended."},
    {1883, " could not be reached."},
    {1886, " is waiting for players..."},
    {1887, " was closed by the host."},
    {1892, " is starting..."},
    {1894, "Quit the game?"},
    {1919, "Play the demo stage alone."},
    {1920, "Play the demo stage with a partner online."},
    {1970, "Main character"},
    {1986, "Your partner's game is a different version."},
    {1988, "Connecting..."},
    {1990, "Play the demo stage with two players on one screen."},
    {1995, "The connection failed."},
    // The loading screen's history: titles 2012 + n, texts 2112 + n.
    {2012, "The Grey Shore"},
    {2013, "The First Wall"},
    {2014, "The Salt Trade"},
    {2015, "The Harbour"},
    {2016, "The Charter"},
    {2017, "The Grey Stone"},
    {2018, "The Great Wall"},
    {2019, "The Guilds"},
    {2020, "The Plague Year"},
    {2021, "The Rebuilding"},
    {2022, "The Canal"},
    {2023, "The Mills"},
    {2024, "The Lighthouse"},
    {2025, "The Flood"},
    {2026, "The Rain Works"},
    {2027, "Coal"},
    {2028, "The Foundry"},
    {2029, "The Railway"},
    {2030, "The Signal Tower"},
    {2031, "The Strikes"},
    {2032, "The New Town"},
    {2033, "The Shanty Town"},
    {2034, "The Storm"},
    {2035, "The Sea Wall"},
    {2036, "The War"},
    {2037, "The Fires"},
    {2038, "The Peace"},
    {2039, "The Long Quiet"},
    {2040, "The Keep"},
    {2041, "The Blackout"},
    {2042, "The Fog"},
    {2043, "The Silence"},
    {2044, "The Cordon"},
    {2045, "The First Reports"},
    {2046, "The Evacuation"},
    {2047, "The Lost Patrol"},
    {2048, "The Wall Holds"},
    {2049, "The Call"},
    {2050, "The Volunteers"},
    {2051, "Dorin"},
    {2052, "Ilva"},
    {2053, "The Plan"},
    {2054, "The Crossing"},
    {2055, "Into the Fog"},
    {2056, "The Grey City"},
    {2057, "Greyward"},
    {2112, "Fishers build huts where the river meets the sea."},
    {2113, "Driftwood and stone keep the winter storms out."},
    {2114, "Salt from the flats brings the first merchants."},
    {2115, "The town digs a harbour deep enough for ships."},
    {2116, "The river towns let Greyward rule itself."},
    {2117, "A quarry in the hills gives the town its name."},
    {2118, "A stone wall twelve metres high rings the town."},
    {2119, "Fishers, tanners and masons form the guilds."},
    {2120, "Sickness empties a third of the town in a summer."},
    {2121, "New streets rise over the burnt quarters."},
    {2122, "A canal joins the harbour to the upper river."},
    {2123, "Mills on the canal grind grain for the coast."},
    {2124, "A light on the point guides ships past the reefs."},
    {2125, "A spring flood drowns the lower mills."},
    {2126, "Pumps and channels hold the river back."},
    {2127, "Coal from the north turns mills into factories."},
    {2128, "The first foundry casts iron for ships."},
    {2129, "Rails reach the town; the salt road falls quiet."},
    {2130, "A signal tower links Greyward with the capital."},
    {2131, "The foundry workers stop the furnaces."},
    {2132, "Houses spread beyond the wall."},
    {2133, "Workers without homes build by the docks."},
    {2134, "A storm wrecks half the fleet in one night."},
    {2135, "A sea wall now guards the harbour mouth."},
    {2136, "The harbour becomes a naval base."},
    {2137, "Fire falls on the docks for three nights."},
    {2138, "The fleet sails away; the town counts its dead."},
    {2139, "The foundry closes; the young leave."},
    {2140, "The old keep on the hill becomes a museum."},
    {2141, "The power station fails; the coast goes dark."},
    {2142, "A grey fog rolls in from the sea and stays."},
    {2143, "Radio and telephone lines to the town go dead."},
    {2144, "Soldiers close the roads around the town."},
    {2145, "Survivors speak of figures moving in the fog."},
    {2146, "Boats carry the last families out."},
    {2147, "A patrol sent into the old town never returns."},
    {2148, "The old wall is sealed with steel and sand."},
    {2149, "A call for help comes from the signal tower."},
    {2150, "A small team agrees to go in."},
    {2151, "A harbour pilot who knows every street."},
    {2152, "An engineer who can open any lock."},
    {2153, "Reach the tower, bring the people out."},
    {2154, "At dawn the team lands at the harbour gate."},
    {2155, "The fog closes behind them at the wall."},
    {2156, "Inside waits a town they no longer know."},
    {2157, "Whatever happens here, the wall must hold."},
    // The title: its menu, the benchmark sub-menu, the top menu's input.
    // The game-over screen's waiting member, after the host's name.
    {1888, " is choosing whether to go on..."},
    {1889, " chose to continue."},
    {1890, " chose to quit."},
    {2214, "Options"},
    {2304, "Input: game pad"},
    {2305, "Input: keyboard and mouse"},
    // The four characters' names on the ring's panels.
    {2316, "Dorin"},
    {2317, "Ilva"},
    {2318, "Maren"},
    {2319, "Tobiah"},
    {2320, "Dorin"},
    {2321, "Ilva"},
    {2331, "Start"},
    {2332, "Benchmark"},
    {2333, "Quit"},
    {2335, "X: Default settings"},
    {2336, "Enter: Set key"},
    {2338, "Keyboard and mouse"},
    {2339, "Game pad"},
    {2340, "Online"},
    {2341, "Esc: End the benchmark"},
    {2355, "Play with others over the online service."},
    // Keyboard labels: 2357 is the one every pad guide gives way to.
    {2356, "Enter: OK"},
    {2357, "Esc: Back"},
    {2360, "Tab: Map"},
    {2363, "Q: Previous"},
    {2364, "E: Next"},
    {2365, "A: Left"},
    {2366, "D: Right"},
    {2367, "Space: Jump"},
    {2368, "Arrow keys: Choose"},
    {2369, "F1: Default settings"},
    {2370, "Esc: Stop"},
    {2374, "X: Player card"},
    {2375, "Z: Refresh"},
    {2376, "Esc: Cancel"},
    {2377, "Enter: Confirm"},
    {2383, "Full benchmark"},
    {2384, "Quick benchmark"},
    {2385, "Four timed parts of the game."},
    {2386, "One short timed part."},
    {2403, "BACK: End the benchmark"},
    {2408, "Q/E: Switch"},
    {2409, "Enter: Select"},
    {2410, "Esc: Cancel"},
    {2411, "Enter: OK"},
    {2416, "Partner ready - press Enter"},
};
constexpr TextRow kItemTexts[] = {
    {0, "Nothing"},   {1, "Rifle"},     {2, "Knife"},     {3, "Handgun"},   {4, "Machine gun"},
    {5, "Shotgun"},   {6, "Sniper rifle"}, {7, "Hand grenade"}, {201, "Handgun rounds"}, {202, "Machine gun rounds"},
    {203, "Shotgun shells"}, {204, "Rifle rounds"}, {239, "Spray"}, {240, "Spray"}, {241, "Spray"},
    {242, "Spray"},   {243, "First aid kit"}, {244, "First aid kit"}, {403, "Key card"},
    {200, "Medkit"},  {238, "Grenade"}, {257, "Key card"},
    {264, "Red key"}, {386, "Armour"},  {453, "Map"},     {606, "Radio"},   {670, "Rifle icon"},
    {714, "Medkit icon"}, {844, "Card icon"}, {982, "Armour icon"},
};
constexpr TextRow kOtherTexts[] = {{0, "Report"}, {1, "Page one\fPage two\fPage three"}};
// Table 9's tutorial prompt of the message windows, and its keyboard form
// (the message after it).
constexpr TextRow kStage2Texts[] = {
    {0, "Report"}, {1, "Page one\fPage two\fPage three"}, {17, "Press A to climb up."}, {18, "Press Space to climb up."}};

constexpr u32 kSystemCount = 2500;
constexpr u32 kItemCount = 1200;
constexpr u32 kOtherCount = 64;
constexpr u32 kStage2Table = 9;

Table fill(u32 count, const TextRow* rows, size_t rowNum) {
  Table table;
  table.mMessages.assign(count, std::vector<u32>{glyph(kGlyphEmpty)});
  for (size_t i = 0; i < rowNum; ++i)
    if (rows[i].mNumber < count - kNumberMessages) table.mMessages[rows[i].mNumber] = text(rows[i].mText);
  // The number glyphs: digits, the two separators, the compact mark, the
  // minus sign, then the compact-form hundreds.
  const char numberChars[kNumberMessages + 1] = "0123456789,:.?-????ABCDEFGHIJKLM";
  for (u32 n = 0; n < kNumberMessages; ++n) {
    const s32 pair = sMessage::getAsciiPair(u8(numberChars[n]));
    table.mMessages[count - kNumberMessages + n] = {glyph(u16(2 * pair))};
  }
  return table;
}

}  // namespace

u32 glyph(u16 number, u8 widthByte, bool fixedWidth) {
  return (fixedWidth ? 0x02000000u : 0u) | (u32(widthByte) << 16) | number;
}

u32 control(u8 code, u16 value) { return 0x04000000u | (u32(code) << 16) | value; }

u32 arg(u16 value) { return control(kArgumentCode, value); }

std::vector<u32> text(const char* ascii) {
  std::vector<u32> units;
  for (const char* c = ascii; *c; ++c) {
    if (*c == '\n') {
      units.push_back(control(kCodeLine));
    } else if (*c == '\f') {
      units.push_back(control(kCodePage));
      units.push_back(arg(0));
    } else if (const s32 pair = sMessage::getAsciiPair(u8(*c)); pair >= 0) {
      units.push_back(glyph(u16(2 * pair)));
    }
  }
  return units;
}

std::vector<u8> build(const Table& table) {
  std::vector<u32> units;
  for (const std::vector<u32>& message : table.mMessages) {
    units.insert(units.end(), message.begin(), message.end());
    units.push_back(control(table.mTerminator));
  }
  std::vector<u8> out(kHeaderSize + units.size() * 4, 0);
  putU32(out, 4, kHeaderSize);
  putU32(out, 8, u32(out.size()));
  putU16(out, 22, table.mTextureWidth);
  putU16(out, 24, table.mCellWidth);
  putU16(out, 26, table.mCellHeight);
  putU16(out, 28, u16(table.mMessages.size()));
  out[30] = table.mTerminator;
  for (size_t i = 0; i < units.size(); ++i) putU32(out, u32(kHeaderSize + i * 4), units[i]);
  return out;
}

// The HUD's button-guide notices 0-31: a keyboard text (800 + n) and one
// pad text for each of the four control types (728 + n x 4 + type).
constexpr const char* kNoticeTexts[][2] = {
    {"WASD: Move   Mouse: Look", "Left stick: Move   Right stick: Look"},
    {"Right mouse button: Aim   Left: Fire", "LT: Aim   RT: Fire"},
    {"R: Reload", "X: Reload"},
    {"E: Pick up", "A: Pick up"},
    {"Tab: Weapon ring", "Y: Weapon ring"},
    {"M: Map", "BACK: Map"},
};
constexpr u32 kNoticeNum = 32, kNoticeKeyBase = 800, kNoticePadBase = 728;

void addNoticeTexts(Table* table) {
  for (u32 n = 0; n < kNoticeNum; ++n) {
    const bool named = n < std::size(kNoticeTexts);
    const std::string key = named ? kNoticeTexts[n][0] : "Guide " + std::to_string(n);
    const std::string pad = named ? kNoticeTexts[n][1] : "Guide " + std::to_string(n);
    table->mMessages[kNoticeKeyBase + n] = text(key.c_str());
    for (u32 type = 0; type < 4; ++type) table->mMessages[kNoticePadBase + n * 4 + type] = text(pad.c_str());
  }
}

Table demoTable(u32 table) {
  if (table == 0) {
    Table system = fill(kSystemCount, kSystemTexts, std::size(kSystemTexts));
    addNoticeTexts(&system);
    return system;
  }
  if (table == 1) return fill(kItemCount, kItemTexts, std::size(kItemTexts));
  if (table == kStage2Table) return fill(kOtherCount, kStage2Texts, std::size(kStage2Texts));
  return fill(kOtherCount, kOtherTexts, std::size(kOtherTexts));
}

Table tagTable() {
  constexpr TextRow kTags[] = {{0, "TAG"}};
  return fill(kOtherCount, kTags, std::size(kTags));
}

}  // namespace msgWriter
