// Message tables for tests, fuzz seeds and the demo tree.
#include "tools/interface/MsgWriter.h"

#include <cstdio>
#include <cstring>
#include <mutex>
#include <set>
#include <string>

#include "game/interface/base/sMessage.h"
#include "game/flow/area/aInit.h"
#include "game/interface/sActionButton.h"
#include "game/object/uOmJoke.h"
#include "tools/interface/MessageFontSheet.h"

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
    // Stage 100's card reader beside the locked door: its check and open
    // events.
    {5, "A card reader. It wants a key card."},
    {6, "The padlock springs open."},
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
    // A door the players may not use, pressed.
    {256, "It won't open."},
    // What a player reads when examining a crate on stage 115, by character.
    {267, "An old supply crate. Something rattles inside."},
    {269, "A supply crate. It might hold something useful."},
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
    // The item box: the top menu and the panel headers by activity, the slot
    // and stock menus, the stock pages, the shop pages' questions and
    // results, the upgrade kinds' names and descriptions, the attribute
    // units and the waiting and partner windows. 398 names the arranging of a
    // panel without the stock right (its top entry and header) and is the
    // stock menu's one take-out entry when it lists no player: a word that
    // reads as a heading and as where the item goes. 305 is the no of every
    // question; 685 follows a price.
    {381, "Arrange"},
    {382, "Shop"},
    {383, "Sell"},
    {384, "Upgrade"},
    {396, "Finish"},
    {398, "Inventory"},
    {361, "Move"},
    {362, "Combine"},
    {363, "Put into stock"},
    {385, "Give"},
    {386, "Items"},
    {387, "Treasures"},
    {299, "Upgrade"},
    {303, "Buy"},
    {304, "Sell"},
    {305, "No"},
    {312, "Buy this item?"},
    {313, "Bought."},
    {314, "The item stock is full."},
    {315, "Not enough money."},
    {317, "How many will you sell?"},
    {318, "Sell this item?"},
    {319, "Sold."},
    {327, "Upgrade this weapon?"},
    {328, "This level is not available yet."},
    {335, "Sell all treasures?"},
    {342, "Already at the maximum level."},
    {369, "Upgraded."},
    {372, "Waiting for your partner..."},
    {373, "Your partner is choosing items."},
    {290, "Firepower"},
    {292, "Reload speed"},
    {293, "Capacity"},
    {282, "Critical hits"},
    {283, "Piercing"},
    {284, "Range"},
    {285, "Scope"},
    {286, "Special"},
    {320, "Rapid fire"},
    {321, "Raises the damage of every shot."},
    {322, "A feature of this weapon that needs no upgrade."},
    {323, "Shortens the time a reload takes."},
    {324, "Raises the rounds the weapon holds."},
    {352, "Raises the chance of a critical hit."},
    {353, "Lets shots pass through more targets."},
    {354, "Extends the distance shots reach."},
    {355, "Raises the scope's magnification."},
    {356, "A feature that needs no upgrade."},
    {302, " > "},
    {392, ""},
    {393, " s"},
    {394, " rounds"},
    {685, " gold"},
    {1030, "To player 1"},
    {1031, "To player 2"},
    // The exchange screen: its question, its results, its yes and the mark of
    // an owned row.
    {278, "Points"},
    {279, "Choose a feature to exchange your points for."},
    {300, "Exchange"},
    {368, "Exchange your points for this?"},
    {370, "Exchanged."},
    {371, "Not enough points."},
    {391, "Owned"},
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
    {652, "Online play is not available now."},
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
    // The bonus hub and the library: entries, help lines, document titles.
    {1556, "Extras"},
    {1557, "Library"},
    {1558, "Figure gallery"},
    {1559, "Event theatre"},
    {1560, "Read the documents you have found."},
    {1561, "Look at the figures you have exchanged."},
    {1562, "Watch the events you have seen again."},
    {1563, "Field orders"},
    {1564, "The harbour log"},
    {1565, "A letter home"},
    {1566, "Supply report"},
    {1567, "Research notes"},
    {1568, "The mayor's diary"},
    {1569, "Radio transcript"},
    {1570, "Torn page"},
    {1571, "Medical record"},
    {1572, "Engineer's manual"},
    {1573, "Last broadcast"},
    {1574, "Final report"},
    // The figure gallery: the figures' names, the view's guides and its
    // control table.
    {1576, "Dorin"},
    {1577, "Ilse"},
    {1578, "Pell"},
    {1579, "Harbour guard"},
    {1580, "Twin hounds"},
    {1581, "Linnet"},
    {1582, "Osric"},
    {1583, "Tobiah"},
    {1584, "Varn"},
    {1585, "Rook"},
    {1586, "Bram"},
    {1587, "The Butcher"},
    {1588, "Grey soldier"},
    {1589, "Grey rifleman"},
    {1590, "Grey gunner"},
    {1591, "Grey brute"},
    {1592, "Grey captain"},
    {1593, "Shore walker"},
    {1594, "Shield bearer"},
    {1595, "Flame carrier"},
    {1596, "Spear thrower"},
    {1597, "Net caster"},
    {1598, "Tide crawler"},
    {1599, "Twin blades"},
    {1600, "Swamp beast"},
    {1601, "Stone crab"},
    {1602, "Hive mother"},
    {1603, "Drummer"},
    {1604, "Axeman"},
    {1605, "Lancer"},
    {1606, "Grey officer"},
    {1607, "Bone crawler"},
    {1608, "Ash crow"},
    {1609, "Parasite"},
    {1610, "Larva"},
    {1611, "Rot hound"},
    {1612, "Brood"},
    {1613, "Gatekeeper"},
    {1614, "Colossus"},
    {1615, "Shade"},
    {1616, "Wraith"},
    {1617, "Lantern bearer"},
    {1618, "Grey cannon"},
    {1619, "Grey mortar"},
    {1620, "Mara"},
    {1621, "The last pair"},
    {670, "LT"},
    {671, "RT"},
    {677, "START"},
    {678, "Left stick"},
    {679, "Right stick"},
    {680, "D-pad"},
    {2334, "F1 or BACK: Controls"},
    {2388, "Controls"},
    {2389, "Do"},
    {2390, "Pad"},
    {2391, "What"},
    {2392, "Keys"},
    {2393, "Turn, tilt"},
    {2394, "Zoom"},
    {2395, "Move"},
    {2396, "Faster"},
    {2397, "Slower"},
    {2398, "Arrow keys"},
    {2399, "PgUp / PgDn"},
    {2400, "W A S D"},
    {2401, "R: Reset"},
    {2402, "V: Music"},
    {2412, "Mouse drag"},
    {2413, "Wheel"},
    {2414, "Right click: Music"},
    // The event theatre: the events' names, the bar's keyboard and pad
    // guides, and the list's help.
    {1626, "Arrival"},
    {1628, "The east gate"},
    {1629, "Market square"},
    {1630, "The old mill"},
    {1631, "Night patrol"},
    {1632, "The bridge"},
    {1633, "Under the wall"},
    {1634, "The harbour"},
    {1635, "Fog bank"},
    {1636, "Lighthouse"},
    {1637, "The ferry"},
    {1638, "The chapel"},
    {1639, "Bell tower"},
    {1640, "Cellars"},
    {1641, "Flooded street"},
    {1642, "The mayor's house"},
    {1643, "Barricade"},
    {1644, "Rooftops"},
    {1645, "The pumps"},
    {1646, "Warehouse"},
    {1647, "The crossing"},
    {1648, "Cold room"},
    {1649, "Signal fire"},
    {1651, "Grey shore"},
    {1652, "Grey shore"},
    {1653, "The wreck"},
    {1654, "Shanty town"},
    {1655, "The tannery"},
    {1656, "The dam"},
    {1657, "The mine"},
    {1658, "Deep shaft"},
    {1659, "The siege"},
    {1660, "Breakout"},
    {1661, "Quarantine"},
    {1662, "The ward"},
    {1663, "Fever"},
    {1664, "Last train"},
    {1665, "The yard"},
    {1666, "Depot"},
    {1667, "Blackout"},
    {1668, "The tunnels"},
    {1669, "The spire"},
    {1670, "Stormfront"},
    {1671, "Ashfall"},
    {1672, "The core"},
    {1673, "The hive"},
    {1674, "Rescue"},
    {1675, "Dawn"},
    {1676, "Homecoming"},
    {1677, "The broadcast"},
    {1678, "Farewell"},
    {1679, "Epilogue"},
    {1680, "The last stand"},
    {1681, "START: Show or hide this bar   A: Skip   B: Leave"},
    {2371, "Z: Hide the bar"},
    {2372, "Enter: Skip"},
    {2373, "Esc: Leave"},
    {1682, "Document "},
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
    // The tutorial sets' titles and their pages' texts (pad forms, then the
    // keyboard forms from 861).
    {856, "Getting up"},
    {857, "The ring"},
    {858, "Your partner"},
    {859, "Cover"},
    {860, "Close combat"},
    {836, "When you fall, crawl to your partner."},
    {837, "Your partner can lift you up."},
    {838, "Help your partner up the same way."},
    {839, "Open the ring to pick a weapon or an item."},
    {840, "Turn the ring to a slot and take it in hand."},
    {841, "Items can be combined or given to your partner."},
    {842, "Your partner follows your orders."},
    {843, "Call your partner to keep close."},
    {844, "Press against a wall to take cover."},
    {845, "Up close, strike instead of shooting."},
    {846, "A staggered enemy can be thrown."},
    {847, "Strike again while it reels."},
    {848, "Finish it before it stands."},
    {849, "A: Close"},
    {850, "A: Next"},
    {851, "A: Next   B: Back"},
    {852, "A: Close   B: Back"},
    {853, "Some items work only in hand."},
    {861, "Press Tab to open the ring."},
    {862, "Turn the ring with the mouse wheel."},
    {863, "Some items work only in hand."},
    {864, "Hold Shift against a wall to take cover."},
    {865, "When you fall, crawl to your partner."},
    {866, "Your partner can lift you up."},
    // The chapter start's second lines, by chapter (0-10, then 11-15 from 1725).
    {1707, "The harbour, before dawn"},
    {1708, "Where the tide left the town"},
    {1709, "Nothing is sold here now"},
    {1710, "The old drains still run"},
    {1711, "Twelve miles to the gate"},
    {1712, "The works never stopped"},
    {1713, "The wheel turns under water"},
    {1714, "Rust grows like ivy"},
    {1715, "Coal smoke and quiet"},
    {1716, "Someone is still calling"},
    {1717, "Open ground, no cover"},
    {1725, "Straw and old iron"},
    {1726, "The hill remembers"},
    {1727, "The first of the walls"},
    {1728, "Where the order was given"},
    {1729, "The end of the grey"},
    // The versus rules (the match start's first line names them), then the
    // stages by stage word (its second line).
    {1956, "Free for all"},
    {1957, "Last one standing"},
    {1959, "Team battle"},
    {1960, "Last team standing"},
    {1931, "Harbour Yard"},
    {1932, "Drowned Mill"},
    {1933, "Cinder Yard"},
    {1934, "Hill Fort"},
    {1935, "Shanty Town"},
    {1936, "Assembly Place"},
    {1937, "The Outer Wall"},
    {1938, "The Keep"},
    // The saving notice's two variants.
    {1718, "Saving..."},
    {1719, "Saving the system data..."},
    {1720, "Chapter 5-2: Stone Barns"},
    {1721, "Chapter 5-3: The Hill Fort"},
    {1722, "Chapter 6-1: The Outer Wall"},
    {1723, "Chapter 6-2: The Keep"},
    {1724, "Chapter 6-3: Last Light"},
    {1740, "A: Next"},
    // The chapter results: row labels, units, the chapters' titles and what a chapter unlocks.
    {1732, "Accuracy"},
    {1733, "Kills"},
    {1734, "Deaths"},
    {1735, "Time"},
    {1789, "Total"},
    {1737, "%"},
    {1738, " deaths"},
    {395, " pts"},
    {1742, "Chapter 1-1: Landfall"},
    {1743, "Chapter 1-2: The Grey Shore"},
    {1744, "Chapter 2-1: Market of Ashes"},
    {1745, "Chapter 2-2: Under the Wall"},
    {1746, "Chapter 2-3: The Long Road"},
    {1747, "Chapter 3-1: Rain Works"},
    {1748, "Chapter 3-2: The Drowned Mill"},
    {1749, "Chapter 3-3: Iron Gardens"},
    {1750, "Chapter 4-1: Cinder Yard"},
    {1751, "Chapter 4-2: The Signal"},
    {1752, "Chapter 5-1: Grey Fields"},
    {1753, "Chapter 5-2: Stone Barns"},
    {1754, "Chapter 5-3: The Hill Fort"},
    {1755, "Chapter 6-1: The Outer Wall"},
    {1756, "Chapter 6-2: The Keep"},
    {1757, "Chapter 6-3: Last Light"},
    {1758, "Unlocked: New chapter open"},
    {1759, "Unlocked: New costume: Dorin"},
    {1760, "Unlocked: New costume: Ilva"},
    {1761, "Unlocked: New weapon in the shop"},
    {1762, "Unlocked: New difficulty: Expert"},
    {1763, "Unlocked: Figures open in the records"},
    {1764, "Unlocked: New costume set"},
    {1765, "Unlocked: Bonus weapons open"},
    {1766, "Unlocked: Bonus art open"},
    {1767, "Unlocked: New partner voice"},
    {1768, "Unlocked: Extra stage open"},
    {1769, "Unlocked: Infinite ammunition open"},
    {1770, "Unlocked: Weapon upgrades open"},
    {1792, "Unlocked: theatre mode"},
    {1793, "Unlocked: all chapters"},
    {3967, " seconds left to choose"},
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
    // A story game's quit lands on the start-up menus' top menu (the story
    // set-up's menu return); the other modes' question is 1870.
    {1848, "Return to the top menu."},
    {1849, "Quit and return to the top menu?"},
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
    // Name-first texts: a player's name, then the text. The join notices of
    // the item arrangement's boxes and of play: who asks to join, who gave
    // up joining, who came in, who left; the accept line of play.
    {1882, " asks to join your game."},
    {1883, " stopped joining."},
    {1884, " is waiting to join."},
    {1885, "Enter or Back: let your partner in (the stage starts again)."},
    {1886, " joins your game."},
    {1887, " has left the game."},
    {1892, " is starting..."},
    {1894, "Quit the game?"},
    // The line of play that tells a co-op game its lobby went away.
    {1891, "The lobby is gone: co-op goes on; nobody can join until it returns."},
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
    {2214, "Display settings"},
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
    {2360, "Enter: Next"},
    {2363, "Q: Previous"},
    {2364, "E: Next"},
    {2365, "A: Left"},
    {2366, "D: Right"},
    {2367, "Space: Jump"},
    {2368, "Arrow keys: Choose"},
    {2369, "Z: Default settings"},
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
    // The benchmark screens: the frame-rate unit, the result's title, its
    // average, the parts and the grades' comments.
    {2342, "FPS"},
    {2343, "Benchmark results"},
    {2344, "Average frame rate"},
    {2345, "Part 1"},
    {2346, "Part 2"},
    {2347, "Part 3"},
    {2348, "Part 4"},
    {2349, "Excellent: the game runs smoothly."},
    {2350, "Good: the game runs well."},
    {2351, "Fair: lower some settings."},
    {2352, "Slow: lower the display settings."},
    {2408, "Q/E: Switch"},
    {2409, "Enter: Select"},
    {2410, "Esc: Cancel"},
    {2411, "Enter: OK"},
    {2416, "Partner ready - press Enter"},
    // The options screens, the keyboard page's key names (441 + key), the
    // display page, and the records screen.
    {1326, "Options"},
    {1327, "Controller"},
    {2212, "Keyboard and mouse"},
    {1405, "Game settings"},
    {1329, "Sound"},
    {1328, "Brightness"},
    {1330, "Restore defaults"},
    {1331, "Change the controller settings."},
    {2213, "Change the keys and the mouse."},
    {1406, "Change the game settings."},
    {1333, "Change the sound levels."},
    {1332, "Change the screen brightness."},
    {2215, "Change the display settings."},
    {1334, "Put every setting back to its default."},
    {1384, "Put every setting back to its default?"},
    {2312, "Input: game pad"},
    {2313, "Input: keyboard and mouse"},
    {1415, "Vibration"},
    {1366, "On"},
    {1367, "Off"},
    {1416, "Turn the pad's vibration on or off."},
    {1335, "Camera"},
    {1336, "Normal"},
    {1337, "Invert up and down"},
    {1338, "Invert left and right"},
    {1339, "Invert both"},
    {1340, "Choose how the camera follows the stick."},
    {1345, "Camera speed"},
    {1417, "Slowest"},
    {1346, "Slow"},
    {1347, "Normal"},
    {1348, "Fast"},
    {1418, "Fastest"},
    {1349, "Set how fast the camera turns."},
    {1353, "Button layout"},
    {1354, "Type A"},
    {1355, "Type B"},
    {1356, "Type C"},
    {1357, "Type D"},
    {1359, "Layout: type A"},
    {1360, "Layout: type B"},
    {1361, "Layout: type C"},
    {1362, "Layout: type D"},
    {1387, "A "},
    {1388, "B "},
    {1389, "X "},
    {1390, "Y "},
    {1391, "LB "},
    {1392, "RB "},
    {1393, "LT "},
    {1394, "RT "},
    {1395, "START "},
    {1411, "BACK "},
    {1396, "Action"},
    {1397, "Dodge"},
    {1398, "Reload"},
    {1399, "Partner"},
    {1400, "Weapons"},
    {1401, "Run"},
    {1402, "Ready"},
    {1403, "Fire"},
    {1404, "Pause"},
    {1414, "Map"},
    {1407, "LB "},
    {1408, "Y "},
    {1409, "RB "},
    {1410, "START "},
    {1412, "Cover"},
    {1413, "Aim"},
    {1363, "Brightness"},
    {1364, "Set it so the square on the left is just visible."},
    {1380, "Music"},
    {1381, "Set the music volume."},
    {1382, "Sound effects"},
    {1383, "Set the volume of the sound effects."},
    {1365, "Subtitles"},
    {1368, "Show the words of what is said."},
    {1369, "Action guide"},
    {1370, "Show the action buttons on screen."},
    {2253, "Control style"},
    {2254, "Standard"},
    {2255, "Keep the sight"},
    {2353, "The mouse turns the player as he moves."},
    {2354, "The sight stays where it was when leaving cover."},
    {2259, "Mouse speed"},
    {2260, "Set how fast the mouse turns the camera."},
    {2261, "Mouse direction"},
    {2262, "Choose how the camera follows the mouse."},
    {2263, "Swap mouse buttons"},
    {2264, "Swap the first and second mouse buttons."},
    {2324, "Keyboard mode"},
    {2325, "Full"},
    {2326, "Simple"},
    {2327, "Choose how the keys are read."},
    {2290, "Press Enter, then the key to use."},
    {2291, "Press a key. Esc: cancel"},
    {2292, "This key is used twice."},
    {2415, "This combination follows the keys above it."},
    // The key rows' labels, in the options page's row order. Rows 5-18
    // edit the assignments of game actions 0-13, row 19 action 39, rows
    // 20-44 actions 14-38: each label says what its action does in play
    // (the control step, the pad record's key bits, the prompts, the ring
    // and the partner signals read them). Rows 9, 10 and 23 show the key
    // pairs "W + Shift", "S + Shift" and "right button + Shift".
    {2265, "Move forward"},
    {2266, "Move back"},
    {2267, "Move left"},
    {2268, "Move right"},
    {2272, "Run"},
    {2297, "Quick turn"},
    {2309, "Turn around"},
    {2284, "Look up"},
    {2285, "Look down"},
    {2286, "Turn left"},
    {2287, "Turn right"},
    {2288, "Look at partner"},
    {2269, "Aim"},
    {2270, "Ready knife"},
    {2289, "Knife attack"},
    {2306, "Fire"},
    {2271, "Action / pick up"},
    {2294, "Call partner, hold: signals"},
    {2298, "Reload while aiming"},
    {2310, "Reload"},
    {2307, "Zoom in"},
    {2308, "Zoom out"},
    {2274, "Map"},
    {2273, "Weapon ring"},
    {2275, "Weapon 1"},
    {2276, "Weapon 2"},
    {2277, "Weapon 3"},
    {2278, "Weapon 4"},
    {2279, "Weapon 5"},
    {2280, "Weapon 6"},
    {2281, "Weapon 7"},
    {2282, "Weapon 8"},
    {2283, "Weapon 9"},
    {2295, "Previous weapon"},
    {2296, "Next weapon"},
    {2299, "Partner signal 1"},
    {2300, "Partner signal 2"},
    {2301, "Partner signal 3"},
    {2302, "Call partner"},
    {2303, "Taunt"},
    {441, "-"},
    {442, "Backspace"},
    {443, "Tab"},
    {444, "Enter"},
    {445, "Left Shift"},
    {446, "Right Shift"},
    {447, "Left Ctrl"},
    {448, "Right Ctrl"},
    {449, "Left Alt"},
    {450, "Right Alt"},
    {451, "Space"},
    {452, "Page Up"},
    {453, "Page Down"},
    {454, "End"},
    {455, "Home"},
    {456, "Left"},
    {457, "Up"},
    {458, "Right"},
    {459, "Down"},
    {460, "Insert"},
    {461, "Delete"},
    {462, "0"},
    {463, "1"},
    {464, "2"},
    {465, "3"},
    {466, "4"},
    {467, "5"},
    {468, "6"},
    {469, "7"},
    {470, "8"},
    {471, "9"},
    {472, "A"},
    {473, "B"},
    {474, "C"},
    {475, "D"},
    {476, "E"},
    {477, "F"},
    {478, "G"},
    {479, "H"},
    {480, "I"},
    {481, "J"},
    {482, "K"},
    {483, "L"},
    {484, "M"},
    {485, "N"},
    {486, "O"},
    {487, "P"},
    {488, "Q"},
    {489, "R"},
    {490, "S"},
    {491, "T"},
    {492, "U"},
    {493, "V"},
    {494, "W"},
    {495, "X"},
    {496, "Y"},
    {497, "Z"},
    {498, "Num 0"},
    {499, "Num 1"},
    {500, "Num 2"},
    {501, "Num 3"},
    {502, "Num 4"},
    {503, "Num 5"},
    {504, "Num 6"},
    {505, "Num 7"},
    {506, "Num 8"},
    {507, "Num 9"},
    {508, "Num Multiply"},
    {509, "Num +"},
    {510, "Num -"},
    {511, "Num ."},
    {512, "Num /"},
    {513, "F1"},
    {514, "F2"},
    {515, "F3"},
    {516, "F4"},
    {517, "F5"},
    {518, "F6"},
    {519, "F7"},
    {520, "F8"},
    {521, "F9"},
    {522, "F10"},
    {523, "F11"},
    {524, "F12"},
    {525, ";"},
    {526, "="},
    {527, ","},
    {528, "-"},
    {529, "."},
    {530, "/"},
    {531, "`"},
    {532, "["},
    {533, "Backslash"},
    {534, "]"},
    {535, "'"},
    {536, "Less than"},
    {537, "Left button"},
    {538, "Right button"},
    {539, "Middle button"},
    {540, "Wheel up"},
    {541, "Wheel down"},
    {2216, "Resolution"},
    {2217, "Choose the size of the picture."},
    {2218, "Screen"},
    {2219, "Window"},
    {2220, "Full screen"},
    {2221, "Play in a window or on the full screen."},
    {2226, "Refresh rate"},
    {2227, " Hz"},
    {2228, "Choose how often the screen is redrawn."},
    {2222, "Vertical sync"},
    {2225, "Wait for the screen before each picture."},
    {2229, "Frame rate"},
    {2231, "30"},
    {2230, "60"},
    {2232, "Variable"},
    {2233, "Choose the game's frame rate."},
    {2234, "Anti-aliasing"},
    {2224, "Off"},
    {2239, "Smooth the edges of the picture."},
    {2240, "Motion blur"},
    {2245, "Blur fast movement."},
    {2246, "Shadows"},
    {2241, "Low"},
    {2242, "Medium"},
    {2243, "High"},
    {2244, "Custom"},
    {2247, "Choose the shadow quality."},
    {2248, "Texture detail"},
    {2249, "Choose the texture detail."},
    {2251, "Picture quality"},
    {2252, "Choose a quality preset."},
    {2337, "Keep these display settings?"},
    {1426, "Records"},
    {1427, "Summary"},
    {1428, "Weapons"},
    {1429, "Accuracy"},
    {1430, "Enemies"},
    {1431, "Deaths"},
    {1440, "Completion"},
    {1506, "Collection"},
    {1507, " found"},
    {1446, "Partner rescues"},
    {1449, "Partner revives"},
    {1452, "Co-op sessions"},
    {1435, " times"},
    {1434, " kills"},
    {1508, " shots"},
    {1509, "Play time"},
    {1505, "Knife"},
    {1441, "Easy"},
    {1442, "Normal"},
    {1443, "Hard"},
    {1444, "Expert"},
    {1447, "Rescued the partner"},
    {1448, "Rescued by the partner"},
    {1450, "Revived the partner"},
    {1451, "Revived by the partner"},
    {1436, "Average"},
    {1437, " s"},
    {1455, "Kills"},
    {1457, "Special kills"},
    {1459, "Kind"},
    {1462, "Kind"},
};
constexpr TextRow kItemTexts[] = {
    {0, "Nothing"},   {1, "Rifle"},     {2, "Knife"},     {3, "Handgun"},   {4, "Machine gun"},
    {5, "Shotgun"},   {6, "Sniper rifle"}, {7, "Hand grenade"}, {201, "Handgun rounds"}, {202, "Machine gun rounds"},
    {203, "Shotgun shells"}, {204, "Rifle rounds"}, {239, "Spray"}, {240, "Spray"}, {241, "Spray"},
    {242, "Spray"},   {243, "First aid kit"}, {244, "First aid kit"}, {403, "Key card"},
    {389, "key card"},
    {200, "Medkit"},  {238, "Grenade"}, {257, "Key card"},
    {264, "Red key"}, {386, "Armour"},  {453, "Map"},     {606, "Radio"},   {670, "Rifle icon"},
    {714, "Medkit icon"}, {844, "Card icon"}, {982, "Armour icon"},
};
// The names of the items the shop can list and the item box can hold that
// the first rows do not name (name message numbers of the item tables):
// weapons, throwables, the launcher's shells, aid kits, armour and the
// loose treasures.
constexpr TextRow kShopItemTexts[] = {
    {17, "Compact pistol"}, {18, "Heavy pistol"},   {31, "Custom handgun"}, {23, "Pump shotgun"},
    {24, "Combat shotgun"}, {26, "Custom shotgun"}, {30, "Assault rifle"},  {20, "Submachine gun"},
    {10, "Machine pistol"}, {33, "Hunting rifle"},  {29, "Marksman rifle"}, {12, "Magnum"},
    {27, "Long magnum"},    {28, "Custom magnum"},  {38, "Grenade launcher"}, {39, "Grenade launcher"},
    {40, "Grenade launcher"}, {58, "Grenade launcher"}, {59, "Grenade launcher"}, {60, "Grenade launcher"},
    {14, "Flamethrower"},   {35, "Stun rod"},       {22, "Minigun"},        {16, "Laser rifle"},
    {8, "Fire grenade"},    {9, "Flash grenade"},   {11, "Frag grenade"},   {55, "Remote mine"},
    {61, "Smoke grenade"},  {62, "Sticky grenade"}, {63, "Cluster grenade"}, {209, "Magnum rounds"},
    {206, "Blast shells"},  {207, "Fire shells"},   {208, "Acid shells"},   {214, "Ice shells"},
    {215, "Flash shells"},  {216, "Shock shells"},  {245, "Mixed aid kit"}, {247, "Strong aid kit"},
    {501, "Body armour"},   {506, "Heavy armour"},  {280, "Gold bar"},      {281, "Ruby"},
    {282, "Emerald"},       {283, "Sapphire"},      {284, "Pearl string"},  {285, "Silver goblet"},
    {286, "Gold bracelet"}, {287, "Jade figure"},   {288, "Old coin"},      {289, "Ivory comb"},
    {290, "Amber brooch"},  {291, "Diamond"},       {292, "Bronze bell"},   {293, "Silver mirror"},
    {294, "Gold mask"},
};
// The exchange screen's features in the item table: names, descriptions and
// the locked descriptions (100 after them) at the numbers the feature codes
// map to, and the text a weapon finish shows until it is owned.
struct FeatureRange {
  u32 mFirstCode, mCount, mName, mDescription;
  const char* mNameFormat;
  const char* mDescription0;
};
constexpr FeatureRange kFeatureRanges[] = {
    {0x1000, 6, 596, 926, "Outfit %d", "A new outfit for the story's players."},
    {0x1100, 3, 606, 936, "Play mode %d", "A new way to play the story."},
    {0x1200, 18, 576, 906, "Weapon finish %d", "A finish for a fully upgraded weapon."},
    {0x1400, 46, 526, 856, "Figure %d", "A figure for the gallery."},
};
constexpr const char* kFeatureNames[] = {"Field outfit",   "Winter outfit", "Desert outfit",     "Night outfit",
                                         "Classic outfit", "Parade outfit", "Hard play",         "Veteran play",
                                         "Endless rounds"};
constexpr const char* kFeatureLocked = "Not available yet.";
constexpr u32 kFeatureLockedStep = 100, kUnownedFinish = 1024;

void addFeatureTexts(Table* items) {
  u32 named = 0;
  for (const FeatureRange& r : kFeatureRanges)
    for (u32 n = 0; n < r.mCount; ++n) {
      char name[40];
      if (r.mFirstCode < 0x1200)
        std::snprintf(name, sizeof name, "%s", kFeatureNames[named++]);
      else
        std::snprintf(name, sizeof name, r.mNameFormat, s32(n + 1));
      items->mMessages[r.mName + n] = text(name);
      items->mMessages[r.mDescription + n] = text(r.mDescription0);
      items->mMessages[r.mDescription + kFeatureLockedStep + n] = text(kFeatureLocked);
    }
  items->mMessages[kUnownedFinish] = text("A weapon finish, yours once exchanged.");
}

// The seven treasure sets: five pieces a set, the sets' items seven ids
// apart from 1104 (name messages from 337), each piece named by its set.
constexpr u32 kSetPieceFirstMessage = 337, kSetStep = 7, kSetPieceNum = 5;
constexpr const char* kSetNames[] = {"Crown", "Sceptre", "Chalice", "Idol", "Shield", "Mirror", "Necklace"};
constexpr TextRow kOtherTexts[] = {{0, "Report"}, {1, "Page one\fPage two\fPage three"}};
// Table 5: the library's twelve documents, each a run of pages from its
// first message; the message after a document's last page is missing.
constexpr u32 kDocumentTable = 5, kDocumentCount = 300;
constexpr TextRow kDocumentTexts[] = {
    {6, "FIELD ORDERS\nHold the east gate until relieved.\nNo one crosses after dark."},
    {7, "The relief column is two days late.\nRations are cut by half from today."},
    {50, "THE HARBOUR LOG\nThe last ship left at dawn.\nThe fog came in behind it."},
    {51, "Lights on the water again tonight.\nNobody will row out to look."},
    {81, "A LETTER HOME\nDo not worry about me.\nThe town is quiet, mostly."},
    {92, "SUPPLY REPORT\nMedkits: 12. Rounds: low.\nFuel: enough for one more run."},
    {119, "RESEARCH NOTES\nThe samples react to light.\nKeep them in the cold room."},
    {120, "Sample 4 is missing.\nThe lock was not forced."},
    {155, "THE MAYOR'S DIARY\nThey ask me to open the gates.\nI will not."},
    {171, "RADIO TRANSCRIPT\n- Grey Ward, do you copy?\n- Copy. Holding the bridge."},
    {182, "TORN PAGE\n... under the old mill ...\nthe key is with the bell."},
    {192, "MEDICAL RECORD\nPatient recovered overnight.\nNo fever. No memory of the bite."},
    {204, "ENGINEER'S MANUAL\nThe pumps start from the west room.\nTurn the red valve first."},
    {230, "LAST BROADCAST\nThis is the ward. If you hear this,\nstay away from the shore."},
    {238, "FINAL REPORT\nThe town is clear.\nWe are coming home."},
    {239, "Signed, the Grey Ward."},
};
// Table 9's tutorial prompt of the message windows, and its keyboard form
// (the message after it).
constexpr TextRow kStage2Texts[] = {
    {0, "Report"}, {1, "Page one\fPage two\fPage three"}, {17, "Press A to climb up."}, {18, "Press Space to climb up."}};

// The action-button prompts' words: a prompt's message number n reads
// message 2500 + n (sActionButton::kPromptTextFirst), past the screens' own.
constexpr TextRow kPromptTexts[] = {
    {1, "Pick up"},   {71, "Press"},  {92, "Kick"},        {98, "Use"},          {113, "Hand over"},
    {114, "Order partner"}, {119, "Go"}, {147, "Let go"}, {173, "Hand over"}, {191, "Open"},
    // The crank's wind prompt and its turn key.
    {41, "Turn"},
    // A use-item point's prompts: without a fitting item, and with one.
    {0, "Check"}, {72, "Use"},
    // The kick's phases: the pushes, the punches, the upper that knocks its
    // block over; the trap's hanging player's climb.
    {192, "Push"}, {181, "Push harder"}, {183, "Punch"}, {182, "Knock over"}, {126, "Climb up"},
};
constexpr u32 kPromptTextFirst = sActionButton::kPromptTextFirst;
constexpr u32 kSystemCount = kPromptTextFirst + 256 + kNumberMessages;
// The key-item notice's message and the code that puts the named item in.
constexpr u32 kItemGetMessage = 270;
constexpr u8 kCodeName = 43;
constexpr TextRow kNamedItemTexts[] = {{kItemGetMessage, "You got the "},
                                       {337, "Your partner bought: "},
                                       {338, "Your partner sold: "},
                                       {339, "Your partner upgraded: "}};
constexpr u32 kItemCount = 1200;
constexpr u32 kOtherCount = 64;
constexpr u32 kStage2Table = 9;
// The joke routine's captions, list-coded messages of tables 10 and 12: the
// short routine's, then the long one's; each for the routine's player in slot
// 1 and for any other.
struct CaptionText {
  bool mbLong;
  s32 mSlot;
  const char* mText;
};
constexpr CaptionText kCaptionTexts[] = {
    {false, 0, "Thank you, thank you!\nYou are too kind."},
    {false, 1, "Your partner takes a bow.\nWhat a show!"},
    {true, 0, "And now, the grand finale!\nThank you all!"},
    {true, 1, "Your partner plays the finale.\nBravo!"},
};
// A table with list-coded messages: list 0 as the others' tables, the list
// block from its first message on, and the number glyphs after it.
constexpr u32 kListTableCount = aInit::kListBlockFirst + 32 + kNumberMessages;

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

namespace {
// A character the fonts have no glyph for is left out of its text (it
// would show as an empty box), and said once a run for each character.
void reportMissingGlyph(u8 c, const char* text) {
  static std::mutex sLock;
  static std::set<u8> sTold;
  const std::lock_guard<std::mutex> hold(sLock);
  if (!sTold.insert(c).second) return;
  std::fprintf(stderr, "msgWriter: no glyph for character 0x%02x in \"%s\"; left out\n", c, text);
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
    } else if (messageFontSheet::hasGlyph(u8(*c))) {
      units.push_back(glyph(u16(2 * sMessage::getAsciiPair(u8(*c)))));
    } else {
      reportMissingGlyph(u8(*c), ascii);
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
// pad text for each of the four control types (728 + n x 4 + type). The
// keyboard texts name the default keys of their actions, the pad texts the
// buttons of their actions: control types 0 and 2 aim with RT and fire with
// X, types 1 and 3 (whose remap row moves the triggers) aim with LT and
// fire with RT.
struct NoticeText {
  const char* mKeyboard;
  const char* mPad[2];  // control types 0 and 2, 1 and 3
};
constexpr NoticeText kNoticeTexts[] = {
    {"WASD: Move   Mouse: Look", {"Left stick: Move   Right stick: Look", "Left stick: Move   Right stick: Look"}},
    {"Right mouse button: Aim   Left: Fire", {"RT: Aim   X: Fire", "LT: Aim   RT: Fire"}},
    {"R: Reload", {"A: Reload while aiming", "A: Reload while aiming"}},
    {"F: Pick up", {"X: Pick up", "X: Pick up"}},
    {"E: Weapon ring", {"Y: Weapon ring", "Y: Weapon ring"}},
    {"M: Map", {"RB: Map", "RB: Map"}},
};
constexpr u32 kNoticeNum = 32, kNoticeKeyBase = 800, kNoticePadBase = 728;

// The pad texts of notices 18-31 share their numbers with the keyboard
// texts (728 + 4n + type reaches 800): the keyboard's are written last, so
// the named notices read right on a keyboard.
void addNoticeTexts(Table* table) {
  // Kind 0 the keyboard's text, 1-4 the pad's of control type 0-3.
  const auto noticeText = [](u32 n, u32 kind) {
    if (n >= std::size(kNoticeTexts)) return "Guide " + std::to_string(n);
    const NoticeText& t = kNoticeTexts[n];
    return std::string(kind == 0 ? t.mKeyboard : t.mPad[(kind - 1) & 1]);
  };
  for (u32 n = 0; n < kNoticeNum; ++n)
    for (u32 type = 0; type < 4; ++type)
      table->mMessages[kNoticePadBase + n * 4 + type] = text(noticeText(n, type + 1).c_str());
  for (u32 n = 0; n < kNoticeNum; ++n) table->mMessages[kNoticeKeyBase + n] = text(noticeText(n, 0).c_str());
}

namespace {

// The online pages' words, a table of their own laid over the system texts.
constexpr TextRow kStartUpOnlineTexts[] = {
    // The online menu.
    {1136, "Online"},
    {1137, "Connection"},
    {1138, "The lobby refused the sign-in: LobbyKey in config.ini is not its key."},
    {1139, "Local network"},
    {1141, "Look for sessions on the local network."},
    {1142, "Join a session"},
    {1143, "Search with settings"},
    {1144, "The lobby does not answer: its sessions cannot be listed now."},
    {1145, "List the sessions open now and join one."},
    {1146, "Choose what to look for, then list the sessions."},
    // The search settings.
    {1166, "Search settings"},
    {1167, "Difficulty"},
    {1168, "Any"},
    {1169, "Easy"},
    {1170, "Normal"},
    {1171, "Hard"},
    {1172, "Extreme"},
    {1174, "Chapter"},
    {1176, "Clear bonus"},
    {1177, "On"},
    {1179, "Session"},
    {1180, "Friends only"},
    {1182, "Search"},
    {1184, "Voice chat"},
    // The session lists.
    {1196, "Sessions"},
    {1216, "Host: "},
    {1226, "Session list"},
    {1228, "Host"},
    {1229, "Country"},
    {1230, "Chapter"},
    {1231, "Friends"},
    {1232, "Difficulty"},
    // The play settings.
    {1246, "Play settings"},
    {1247, "Outfits"},
    {1248, "Special setting"},
    {1249, "Weapon switch"},
    {1250, "Choose what each player wears."},
    {1251, "Choose the special setting of the game."},
    {1252, "Switch the unlocked weapons on or off."},
    {1266, "Outfits"},
    {1268, "Field gear"},
    {1269, "Urban gear"},
    {1270, "Desert gear"},
    {2314, "Dress uniform"},
    {1272, "Field gear"},
    {1273, "Desert gear"},
    {1274, "Urban gear"},
    {2315, "Dress uniform"},
    {1286, "Special setting"},
    {1287, "Setting A"},
    {1288, "Setting B"},
    {1289, "Setting C"},
    {1290, "Setting D"},
    {1306, "Weapon switch"},
    {1307, "Unlocked weapons"},
    {1308, "On"},
    {1309, "Off"},
    // The demo edition's stage choice and the show mode's language page.
    {1091, "Assembly Place"},
    {1092, "Shanty Town"},
    {1372, "English"},
    {1378, "Japanese"},
    {1379, "Choose the language of the game."},
    {1924, "Host"},
    {1925, "Guest"},
    {1928, "Open a session and wait for a partner."},
    {1929, "Search for a session and join it."},
    // The score-attack online entry and search settings.
    {1921, "Voice"},
    {1922, "Off"},
    {1923, "On"},
    {1926, "Play without voice chat."},
    {1927, "Talk with your partner while you play."},
    {1955, "Stage"},
    {1982, "Look for sessions on one stage, or on any."},
    {1984, "Look for sessions of one set of rules, or of any."},
    {1181, "Look for every session, or only your friends'."},
    {1183, "List the sessions that match."},
    // The session settings and the score-attack session list.
    {1991, "Session settings"},
    {1979, "Closed"},
    {1981, "Open to all"},
    {1980, "Friends only"},
    {699, "Change who may join"},
    {2404, "Z: Change who may join"},
    {1550, "Host"},
    {1983, "Rules"},
    {1951, "Stage"},
    // The two-player lobby: its title, ready mark, row statuses, rank label
    // and the cursor row's hints.
    {1971, "Stage:"},
    {1972, "READY"},
    {1973, "Waiting for a player"},
    {1974, "Your partner is not ready"},
    {1975, "Start the game?"},
    {1976, "Close the lobby?"},
    {1977, "Leave the lobby?"},
    {1985, "Remove your partner?"},
    {1992, "Rank"},
    {700, "Change character"},
    {701, "Show player card"},
    {705, "Player card / Remove"},
    {711, "Remove partner"},
    {2405, "Z: Change character"},
    {2406, "Z: Player card"},
    {2407, "Del: Remove"},
    // The leaderboards: difficulties, title, board choices, counts, headers.
    {1108, "Easy"},
    {1109, "Normal"},
    {1110, "Hard"},
    {1111, "Very hard"},
    {1526, "Leaderboards"},
    {1527, "Difficulty"},
    {1532, "Chapter"},
    {1533, "All chapters"},
    {1546, "Entries:"},
    {1547, "players"},
    {1548, "No entries on this board yet."},
    {1549, "Rank"},
    {1552, "Time"},
    {1787, "Wins"},
    {1952, "Character"},
    {1954, "Rules"},
    // The online demo's lobby: waiting for a partner, by session rule.
    {1895, "Waiting for a partner to join..."},
    {1897, "Waiting for a friend to join..."},
    {1898, "Waiting for an invitation from a friend..."},
    {1993, "Second player: press START to join."},
    // The score-attack menus: the entry and variant pages, the stage and
    // character choices, the characters' names and the ranks.
    {1912, "Play"},
    {1913, "Leaderboards"},
    {1916, "Choose the rules"},
    {1917, "Offline"},
    {1918, "Online"},
    {2328, "Hard rules"},
    {2329, "Tougher enemies, and a record of their own."},
    {1930, "Choose a stage"},
    {1939, "Best score"},
    {1940, "Left / right: stage   A: Decide"},
    {1941, "Dorin"},
    {1942, "Dorin (coat)"},
    {1943, "Dorin (dress)"},
    {1944, "Ilva"},
    {1945, "Ilva (coat)"},
    {1946, "Ilva (dress)"},
    {1947, "Maren"},
    {1948, "Maren (veteran)"},
    {1949, "Tobiah"},
    {1950, "Tobiah (veteran)"},
    // The score-attack results: row labels, the versus cards prompt and
    // what a result unlocks (a stage, then a character per stage).
    {1787, "Deaths"},
    {1788, "Score"},
    {1790, "Points"},
    {1791, "A: Player card   Start: Next"},
    {1771, "New character: Dorin (coat)"},
    {1772, "New character: Dorin (dress)"},
    {1773, "New character: Ilva (coat)"},
    {1774, "New character: Ilva (coat)"},
    {1775, "New character: Maren"},
    {1776, "New character: Maren (veteran)"},
    {1777, "New character: Dorin (coat)"},
    {1778, "New character: Tobiah (veteran)"},
    {1779, "New stage: Drowned Mill"},
    {1780, "New stage: Cinder Yard"},
    {1781, "New stage: Hill Fort"},
    {1782, "New stage: Shanty Town"},
    {1783, "New stage: Assembly Place"},
    {1784, "New stage: The Outer Wall"},
    {1785, "New stage: The Keep"},
    {1994, "No player signed in"},
    {1997, "SS"},
    {1998, "S"},
    {1999, "A"},
    {2000, "B"},
    {2001, "C"},
    {2002, "D"},
    {2003, "No record"},
    {1962, "Kills"},
    {1963, "Survival"},
    {1964, "Every player for himself; kills score."},
    {1965, "Every player for himself; the last one standing wins."},
    {1967, "Two teams of two; kills score."},
    {1968, "Two teams of two; the last team standing wins."},
};

}  // namespace

Table demoTable(u32 table) {
  if (table == 0) {
    Table system = fill(kSystemCount, kSystemTexts, std::size(kSystemTexts));
    for (const TextRow& row : kStartUpOnlineTexts) system.mMessages[row.mNumber] = text(row.mText);
    addNoticeTexts(&system);
    for (const TextRow& row : kPromptTexts) system.mMessages[kPromptTextFirst + row.mNumber] = text(row.mText);
    // The key-item notice and the item box's partner notices name their
    // item through the name code.
    for (const TextRow& row : kNamedItemTexts) {
      std::vector<u32> units = text(row.mText);
      units.push_back(control(kCodeName));
      system.mMessages[row.mNumber] = units;
    }
    return system;
  }
  if (table == 1) {
    Table items = fill(kItemCount, kItemTexts, std::size(kItemTexts));
    for (const TextRow& row : kShopItemTexts) items.mMessages[row.mNumber] = text(row.mText);
    addFeatureTexts(&items);
    for (u32 set = 0; set < std::size(kSetNames); ++set)
      for (u32 piece = 0; piece < kSetPieceNum; ++piece) {
        const std::string name = std::string(kSetNames[set]) + " piece " + std::to_string(piece + 1);
        items.mMessages[kSetPieceFirstMessage + set * kSetStep + piece] = text(name.c_str());
      }
    return items;
  }
  if (table == kStage2Table) return fill(kOtherCount, kStage2Texts, std::size(kStage2Texts));
  if (table == kDocumentTable) {
    Table documents = fill(kDocumentCount, kDocumentTexts, std::size(kDocumentTexts));
    for (const TextRow& row : kOtherTexts) documents.mMessages[row.mNumber] = text(row.mText);
    return documents;
  }
  if (table == 10 || table == 12) {
    Table listed = fill(kListTableCount, kOtherTexts, std::size(kOtherTexts));
    for (const CaptionText& row : kCaptionTexts) {
      const uOmJoke::Caption caption = uOmJoke::getCaption(row.mbLong, row.mSlot);
      if (caption.mTable == table) listed.mMessages[aInit::kListBlockFirst + caption.mMessage] = text(row.mText);
    }
    return listed;
  }
  return fill(kOtherCount, kOtherTexts, std::size(kOtherTexts));
}

namespace {

const char* lastTextOf(const TextRow* first, const TextRow* last, u32 number) {
  for (const TextRow* row = last; row != first; --row)
    if (row[-1].mNumber == number) return row[-1].mText;
  return nullptr;
}

}  // namespace

std::string interfaceText(u32 number) {
  // The later row wins, as demoTable writes them: the start-up and online
  // rows over the system's.
  if (const char* t = lastTextOf(std::begin(kStartUpOnlineTexts), std::end(kStartUpOnlineTexts), number)) return t;
  if (const char* t = lastTextOf(std::begin(kSystemTexts), std::end(kSystemTexts), number)) return t;
  return {};
}

Table tagTable() {
  constexpr TextRow kTags[] = {{0, "TAG"}};
  return fill(kOtherCount, kTags, std::size(kTags));
}

}  // namespace msgWriter
