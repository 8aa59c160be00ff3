// The shop base: the catalogue and upgrade tables against a second copy in
// the notation they were published in, the entry rules, capacities, upgrade
// state and sale values, the attribute displays and the unlock steps, over
// the live user's records.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "core/unit/sUnit.h"
#include "game/flow/info/sInfoMan.h"
#include "game/interface/screen/uIdShop.h"

namespace {

// clang-format off
// The catalogue as id:category:price:availability, rows in order.
constexpr const char* kShopCatalogueText =
    "258:1:2000:1; 272:1:4000:4; 273:1:4000:9; 286:1:30000:255; 260:4:2000:1; 278:4:4000:7; 279:4:4000:15; "
    "281:4:30000:255; 259:2:2000:1; 285:2:4000:12; 275:2:2000:4; 265:2:4000:12; 261:3:2000:4; 288:3:4000:4; "
    "284:3:4000:12; 267:0:4000:7; 282:0:5000:12; 283:0:30000:255; 293:10:10000:8; 269:12:10000:7; 290:11:3000:4; "
    "277:13:50000:254; 271:14:50000:253; 266:5:300:4; 518:15:400:8; 519:15:200:8; 520:15:400:15; 526:15:200:15; "
    "527:15:50:8; 528:15:100:15; 772:6:1000:1; 1537:9:10000:1; 1542:9:10000:9; 262:5:2500:99; 263:5:2000:99; "
    "264:5:1000:99; 310:5:20000:99; 316:5:2500:99; 317:5:5000:99; 318:5:10000:99; 513:7:20:99; 514:7:10:99; "
    "515:7:50:99; 516:7:60:99; 521:7:200:99; 773:6:1000:99; 774:6:2000:99; 775:6:4000:99; 777:6:5000:99; "
    "1047:8:50000:99; 1048:8:20000:99; 1049:8:30000:99; 1050:8:20000:99; 1051:8:20000:99; 1052:8:30000:99; "
    "1053:8:20000:99; 1054:8:30000:99; 1055:8:40000:99; 1056:8:20000:99; 1057:8:10000:99; 1058:8:20000:99; "
    "1059:8:50000:99; 1060:8:10000:99; 1061:8:30000:99; 1062:8:99:99; 1104:8:10000:99; 1105:8:10000:99; "
    "1106:8:10000:99; 1107:8:10000:99; 1108:8:20000:99; 1111:8:10000:99; 1112:8:10000:99; 1113:8:10000:99; "
    "1114:8:10000:99; 1115:8:20000:99; 1118:8:20000:99; 1119:8:20000:99; 1120:8:20000:99; 1121:8:20000:99; "
    "1122:8:40000:99; 1125:8:20000:99; 1126:8:20000:99; 1127:8:20000:99; 1128:8:20000:99; 1129:8:40000:99; "
    "1132:8:50000:99; 1133:8:25000:99; 1134:8:30000:99; 1135:8:100000:99; 1136:8:100000:99; 1139:8:30000:99; "
    "1140:8:30000:99; 1141:8:30000:99; 1142:8:30000:99; 1143:8:50000:99; 1146:8:25000:99; 1147:8:25000:99; "
    "1148:8:25000:99; 1149:8:25000:99; 1150:8:40000:99";

// The upgrade tables, one line each: the weapon, then "kind K:" and its
// levels as price/progress ("-" for a kind without levels).
constexpr const char* kShopUpgradeText[] = {
    "258 kind 0: 2000/0 3000/1 4000/2 5000/3 6000/5 kind 1: 1500/0 2000/1 2500/2 kind 2: 500/0 500/1 500/2 500/3 "
    "1000/5 1000/6 1000/7 2000/8 2000/9 4000/10 5000/11 5000/12 12000/13 kind 3: 3000/0 8000/1 13000/2",
    "272 kind 0: 2000/0 2000/1 3000/2 4000/3 4000/5 5000/6 6000/7 kind 1: 2000/0 3000/1 3000/2 3000/3 7000/5 "
    "kind 2: 500/0 500/1 1000/2 2000/3 2000/5 3000/6 5000/7 kind 4: 5000/0 9000/1 12000/2",
    "273 kind 0: 1000/0 2000/1 2000/2 3000/3 3000/5 4000/6 4000/7 5000/8 5000/9 7000/10 7000/11 10000/12 15000/13 "
    "kind 1: 2000/0 kind 2: 1000/0 1000/1 2000/2 3000/3 4000/5",
    "286 kind 0: 2000/0 2000/1 3000/2 3000/3 4000/5 4000/6 5000/7 5000/8 7000/9 8000/10 15000/11 kind 1: 1000/0 "
    "2000/1 3000/2 kind 2: 500/0 1000/1 1500/2 1500/3 2000/5 2000/6 2500/7 3000/8 8000/9 kind 7: -",
    "260 kind 0: 2000/0 2000/1 3000/2 3000/3 5000/5 9000/6 kind 1: 500/0 1000/1 3000/2 kind 2: 500/0 500/1 500/2 "
    "500/3 1000/5 1000/6 1500/7 2000/8 3000/9 4000/10 5000/11 7000/12 10000/13 kind 3: 5000/0",
    "278 kind 0: 1000/0 1000/1 2000/2 2000/3 3000/5 3000/6 4000/7 4000/8 5000/9 5000/10 8000/11 10000/12 12000/13 "
    "kind 1: 3000/0 kind 2: 1000/0 1500/1 2000/2 2500/3 3000/5",
    "279 kind 0: 2000/0 3000/1 4000/2 7000/3 10000/5 kind 1: 500/0 1500/1 2000/2 5000/3 7000/5 kind 2: 1000/0 "
    "1000/1 1500/2 1500/3 2000/5 2000/6 3000/7 4000/8 6000/9 kind 5: 6000/0 15000/1",
    "281 kind 0: 2000/0 3000/1 3000/2 4000/3 4000/5 5000/6 5000/7 7000/8 7000/9 10000/10 13000/11 kind 1: 2000/0 "
    "kind 2: 1000/0 1000/1 1000/2 1500/3 1500/5 2000/6 kind 5: 6000/0 15000/1",
    "259 kind 0: 2000/0 2000/1 4000/2 kind 1: 1000/0 1000/1 2000/2 kind 2: 500/0 500/1 1000/2 1000/3 1500/5 1500/6 "
    "2000/7 3000/8 4000/9 5000/10 6000/11 7000/12 10000/13 kind 3: 5000/0 15000/1",
    "285 kind 0: 2000/0 2000/1 3000/2 3000/3 3000/5 3000/6 4000/7 5000/8 5000/9 6000/10 8000/11 10000/12 10000/13 "
    "kind 1: 3000/0 kind 2: 500/0 1000/1 1500/2 3000/3",
    "275 kind 0: 2000/0 3000/1 4000/2 6000/3 8000/5 kind 1: 1000/0 2000/1 3000/2 kind 2: 500/0 500/1 1000/2 2000/3 "
    "2000/5 3000/6 4000/7 4000/8 6000/9 kind 4: 3000/0 12000/1",
    "265 kind 0: 2000/0 2000/1 3000/2 3000/3 4000/5 4000/6 6000/7 8000/8 12000/9 kind 1: 1000/0 2000/1 2000/2 "
    "3000/3 4000/5 kind 2: 500/0 500/1 1000/2 1000/3 2000/5 4000/6 6000/7",
    "261 kind 0: 1000/0 1000/1 2000/2 2000/3 2000/5 3000/6 3000/7 3000/8 4000/9 5000/10 5000/11 8000/12 12000/13 "
    "kind 1: 3000/0 kind 2: 500/0 500/1 1000/2 1000/3 2000/5 2000/6 3000/7 4000/8 4000/9 8000/10 10000/11",
    "288 kind 0: 2000/0 2000/1 3000/2 3000/3 4000/5 5000/6 5000/7 8000/8 12000/9 kind 1: 500/0 1000/1 1500/2 "
    "kind 2: 500/0 500/1 1000/2 2000/3 2000/5 3000/6 6000/7 kind 7: -",
    "284 kind 0: 1000/0 2000/1 3000/2 3000/3 4000/5 5000/6 7000/7 kind 1: 1000/0 2000/1 2000/2 3000/3 5000/5 "
    "kind 2: 1000/0 2000/1 3000/2 4000/3 5000/5 kind 6: 3000/0 8000/1 kind 7: -",
    "267 kind 0: 2000/0 3000/1 4000/2 6000/3 8000/5 10000/6 kind 1: 1000/0 2000/1 3000/2 kind 2: 3000/0 4000/1 "
    "6000/2 6000/3 7000/5 10000/6 kind 4: 3000/0",
    "282 kind 0: 2000/0 3000/1 4000/2 6000/3 8000/5 12000/6 kind 1: 2000/0 3000/1 4000/2 6000/3 kind 2: 1000/0 "
    "2000/1 3000/2 kind 4: 5000/0 10000/1",
    "283 kind 0: 2000/0 2000/1 3000/2 4000/3 4000/5 5000/6 6000/7 6000/8 8000/9 8000/10 10000/11 10000/12 15000/13 "
    "kind 1: 2000/0 kind 2: 2000/0 kind 4: 2000/0",
};
// clang-format on

// One table of the text as kinds and price/progress pairs.
struct ShopTextAttribute {
  int mKind = -1;
  std::vector<std::pair<unsigned, unsigned>> mLevels;
};

// Reads word by word: the first is the weapon, "kind" opens a new attribute, "-" adds nothing, and
// anything else is a price/progress pair for the attribute opened last. A pair before the first
// "kind" would have no attribute to join, so the text must not contain one.
std::vector<ShopTextAttribute> parseShopUpgradeLine(const std::string& line, unsigned* weapon) {
  std::istringstream in(line);
  in >> *weapon;
  std::vector<ShopTextAttribute> out;
  std::string word;
  while (in >> word) {
    if (word == "kind") {
      std::string kind;
      in >> kind;  // "K:"
      // stoi stops at the colon, so "K:" needs no trimming.
      out.push_back(ShopTextAttribute{std::stoi(kind), {}});
    } else if (word != "-") {
      unsigned price = 0, progress = 0;
      // EXPECT rather than ASSERT, because a fatal assertion can only be used in a function that
      // returns void.
      EXPECT_EQ(std::sscanf(word.c_str(), "%u/%u", &price, &progress), 2) << word;
      out.back().mLevels.emplace_back(price, progress);
    }
  }
  return out;
}

TEST(ShopTables, TheCatalogueIsTheWrittenOne) {
  std::istringstream in(kShopCatalogueText);
  std::string row;
  u32 n = 0;
  while (std::getline(in, row, ';')) {
    unsigned id = 0, category = 0, price = 0, availability = 0;
    ASSERT_EQ(std::sscanf(row.c_str(), " %u:%u:%u:%u", &id, &category, &price, &availability), 4) << row;
    // Has to come before the row is read, or a text longer than the table would index past its
    // end.
    ASSERT_LT(n, uIdShop::kCatalogueRows);
    const uIdShop::CatalogueRow& got = uIdShop::kCatalogue[n];
    EXPECT_EQ(got.mId, id) << "row " << n;
    EXPECT_EQ(got.mCategory, category) << "row " << n;
    EXPECT_EQ(got.mPrice, price) << "row " << n;
    EXPECT_EQ(got.mAvailability, availability) << "row " << n;
    ++n;
  }
  EXPECT_EQ(n, uIdShop::kCatalogueRows);
}

TEST(ShopTables, TheUpgradeTablesAreTheWrittenOnes) {
  // Checked first, because the loop indexes the text by the table's own count.
  ASSERT_EQ(std::size(kShopUpgradeText), size_t(uIdShop::kUpgradeTableNum));
  for (u32 t = 0; t < uIdShop::kUpgradeTableNum; ++t) {
    unsigned weapon = 0;
    const std::vector<ShopTextAttribute> want = parseShopUpgradeLine(kShopUpgradeText[t], &weapon);
    const uIdShop::UpgradeTable& got = uIdShop::kUpgradeTables[t];
    EXPECT_EQ(got.mWeaponId, weapon) << "table " << t;
    u32 a = 0;
    // A table with fewer kinds than kUpgradeKindMax ends its list with a negative kind; a full one
    // ends at the bound.
    for (; a < uIdShop::kUpgradeKindMax && got.mAttribute[a].mKind >= 0; ++a) {
      ASSERT_LT(a, want.size()) << "table " << t;
      const uIdShop::UpgradeAttribute& attribute = got.mAttribute[a];
      EXPECT_EQ(attribute.mKind, want[a].mKind) << "table " << t;
      // This has to be fatal: the loop below runs to the table's level count while it indexes the
      // text's levels.
      ASSERT_EQ(attribute.mLevelCount, want[a].mLevels.size()) << "table " << t << " kind " << want[a].mKind;
      for (u32 l = 0; l < attribute.mLevelCount; ++l) {
        EXPECT_EQ(attribute.mLevel[l].mPrice, want[a].mLevels[l].first) << "table " << t << " level " << l;
        EXPECT_EQ(attribute.mLevel[l].mProgress, want[a].mLevels[l].second)
            << "table " << t << " level " << l;
      }
    }
    // The loop stops at the table's end, so kinds that only the text has would go unseen without
    // this.
    EXPECT_EQ(a, want.size()) << "table " << t << " ends its list where the text does";
  }
}

// An unknown id is answered with category 8, price 0 and index -1 instead of a failure. Price and
// index are separate questions: 262 has a price of 2500 from row 33, yet its index is -1, because
// only rows 0 to 32 have an unlock flag.
TEST(ShopTables, CatalogueLookups) {
  const struct {
    u32 mId;
    u16 mCategory;
    u32 mPrice;
    s32 mIndex;
  } cases[] = {
      {258, 1, 2000, 0},    {1542, 9, 10000, 32}, {262, 5, 2500, -1},   // row 33: no unlock flag
      {1150, 8, 40000, -1}, {293, 10, 10000, 18}, {294, 8, 10000, -1},  // the launcher's forms: 293's price
      {295, 8, 10000, -1},  {313, 8, 10000, -1},  {315, 8, 10000, -1},
      {316, 5, 2500, -1},   {999, 8, 0, -1},      {0, 8, 0, -1},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(uIdShop::getCategory(c.mId), c.mCategory) << c.mId;
    EXPECT_EQ(uIdShop::getPrice(c.mId), c.mPrice) << c.mId;
    EXPECT_EQ(uIdShop::findCatalogueIndex(c.mId), c.mIndex) << c.mId;
  }
  // 99 is the last catalogue row. An index outside the table on either side gives id 0.
  EXPECT_EQ(uIdShop::getCatalogueId(99), 1150u);
  EXPECT_EQ(uIdShop::getCatalogueId(100), 0u);
  EXPECT_EQ(uIdShop::getCatalogueId(-1), 0u);
  // Table 17 is the last of the eighteen. Weapon 293 is in the catalogue but cannot be upgraded,
  // so it has no table.
  EXPECT_EQ(uIdShop::findUpgradeTable(283), 17);
  EXPECT_EQ(uIdShop::findUpgradeTable(293), -1);
  // Each entry is kind, weapon, text number. Kind 7 is the one whose text changes with the weapon
  // here: 285 + 1 for 284, but 320 for 286. The 293 given for kind 2 is a text number, not the
  // item. A kind without a text gives 0.
  const u32 texts[][3] = {{0, 258, 290}, {1, 258, 292}, {2, 258, 293}, {6, 284, 285},
                          {7, 284, 286}, {7, 286, 320}, {8, 258, 0}};
  for (const auto& t : texts) EXPECT_EQ(uIdShop::getAttributeText(t[0], t[1]), t[2]) << t[0] << " " << t[1];
}

// Capacities from the parameter tables: weapon 258's magazine curve is 10,
// 13, 16, 20, 25, 30, … 100; item 518 stacks to 50 and comes in packs of 10.
TEST(ShopTables, ItemCapacities) {
  // Two different answers stand for missing data: an id without an item row holds 1, while one
  // that lacks only its level row holds 0. Callers have to tell that 0, meaning no maximum, from a
  // real capacity.
  const struct {
    u32 mId, mLevel;
    s32 mMax;
  } cases[] = {
      {258, 0, 10},  {258, 5, 30},   {258, 13, 100}, {258, 200, 100},  // a level past the curve takes its top
      {518, 0, 50},  {0xffff, 0, 1}, {336, 0, 0},    {0x1ff, 3, 0},    // 336, 0x1ff: no level row
      {0x7ff, 0, 1},                                                   // no item row
  };
  for (const auto& c : cases)
    EXPECT_EQ(uIdShop::getMaxCountOf(c.mId, c.mLevel), c.mMax) << c.mId << " " << c.mLevel;
}

// The live user's records, in a made info manager.
class ShopRecords : public ::testing::Test {
protected:
  // The shop functions under test are static and take no info manager, so they work on the one
  // made here. The environment is reset before and after, so that nothing set in it passes from
  // one test to another.
  void SetUp() override {
    sInfoMan::env() = sInfoMan::Environment();
    mUnits = std::make_unique<sUnit>();
    mInfo = std::make_unique<sInfoMan>();
  }
  void TearDown() override {
    // Taken down in the reverse of the order in which they were made, and before the environment
    // is reset.
    mInfo.reset();
    mUnits.reset();
    sInfoMan::env() = sInfoMan::Environment();
  }
  cSystemInfo& sys() { return mInfo->getLiveSystemInfo(); }
  // Slots of the live block are what the shop calls set 0, those of the checkpoint block set 1.
  cPlayerInfo::Item& entry(u32 player, u32 slot, cPlayerInfo::Block block = cPlayerInfo::kLive) {
    return mInfo->getLiveGameInfo().mPlayer.block(block).mItem[player][slot];
  }
  // upTo is inclusive and the bits go to difficulty 1 only, so clearChapters(7) sets 0xFF there.
  void clearChapters(s32 upTo) {
    for (s32 c = 0; c <= upTo; ++c) sys().mLive.mClearMask[1] |= 1u << c;
  }
  // Levels are given in the order of the kinds, starting at kind 0; kinds left out keep the
  // record's default. The list must not be longer than mLevel, since nothing checks it.
  static cShopItem weapon(u16 id, std::initializer_list<u8> levels) {
    cShopItem r;
    r.mId = id;
    u32 k = 0;
    for (u8 l : levels) r.mLevel[k++] = l;
    return r;
  }
  std::unique_ptr<sUnit> mUnits;
  std::unique_ptr<sInfoMan> mInfo;
};

TEST_F(ShopRecords, EntriesOfBothSetsAndTheirBounds) {
  // Slot 23 is the last of a player's 24, so this also tests the upper edge.
  uIdShop::setItemKind(1, 23, 258, 1);
  uIdShop::setItemCount(1, 23, 7, 1);
  EXPECT_EQ(entry(1, 23, cPlayerInfo::kCheckpoint).mId, 258u);
  EXPECT_EQ(uIdShop::getItemCount(1, 23, 1), 7);
  EXPECT_EQ(uIdShop::getItemKind(1, 23, 0), 0u) << "set 0 is another table";
  // Each triple breaks a single bound: players run 0 to 3, slots 0 to 23, sets 0 to 1.
  for (const auto& bad : {std::array<s32, 3>{4, 0, 0}, {-1, 0, 0}, {0, 24, 0}, {0, -1, 0}, {0, 0, 2}})
    EXPECT_EQ(uIdShop::getItemEntry(bad[0], bad[1], bad[2]), nullptr);
  uIdShop::setItemKind(4, 0, 258);  // nothing to write, nothing breaks

  cPlayerInfo::Item& e = entry(0, 2);
  e.mId = 518, e.mCount = 30, e.mEquip = 1;
  uIdShop::setItemCount(0, 2, 0);
  EXPECT_EQ(e.mId, 0u) << "a count of 0 empties the entry";
  EXPECT_EQ(e.mEquip, 0);
  // Filled again because the count of 0 above has already emptied the entry, and the next call
  // would otherwise have nothing to clear.
  e.mId = 518, e.mCount = 30, e.mEquip = 1;
  uIdShop::clearItemEntry(0, 2);
  EXPECT_EQ(e.mId | u32(e.mCount) | u32(e.mEquip), 0u);

  // Stock: id, count, the capacity at the third level byte.
  cSystemInfo::StockEntry& s = sys().mLive.mStock[53];
  // 53 is the last stock entry, as the read of 54 below shows.
  uIdShop::setStockKind(53, 258);
  // The count field has 16 bits. Stored unchecked, 70,000 would wrap to 4,464.
  uIdShop::setStockCount(53, 70000);
  EXPECT_EQ(s.mId, 258);
  EXPECT_EQ(s.mCount, 0xffff) << "a count beyond the field is held at its top";
  // Level 5 of weapon 258 has a magazine of 30, the maximum expected on the next line.
  s.mState[2] = 5;
  EXPECT_EQ(uIdShop::getStockMaxCount(53), 30);
  EXPECT_EQ(uIdShop::getStockKind(54), 0u);
  // Indexes outside the stock, below or above, read as 0 and touch no entry.
  EXPECT_EQ(uIdShop::getStockMaxCount(-1), 0);
}

// The entry keeps as much as its maximum allows and the return value is what did not fit: 75
// rounds into a magazine of 30 keep 30 and answer 45. A maximum of 0 means no limit, so there the
// whole count is kept and the rest is 0.
TEST_F(ShopRecords, PuttingARecordKeepsTheCapacityAndAnswersTheRest) {
  const struct {
    u16 mId;
    u8 mCapacityLevel;
    s16 mCount;
    s32 mKept, mMax, mRest;
  } cases[] = {
      {258, 5, 75, 30, 30, 45},  // magazine 30
      {258, 5, 30, 30, 30, 0},   // exactly full
      {258, 5, 12, 12, 30, 0},
      {518, 0, 60, 50, 50, 10},  // stack of 50
      // No maximum: the whole count is kept, for a weapon id without a row
      // and for a weapon without a magazine alike.
      {400, 0, 60, 60, 0, 0},
      {320, 0, 1, 1, 0, 0},
  };
  for (const auto& c : cases) {
    cPlayerInfo::Item& e = entry(0, 4);
    e = cPlayerInfo::Item();
    // The entry starts equipped so that the check below can see the flag being cleared.
    e.mEquip = 1;
    e.mState[0] = 9;  // a level the shop does not sell stays
    // Seven different levels, one for each kind from 0 to 6, so that a level stored in the wrong
    // byte shows up.
    cShopItem r = weapon(c.mId, {1, 2, c.mCapacityLevel, 3, 4, 5, 6});
    r.mCount = c.mCount;
    EXPECT_EQ(uIdShop::putItemEntry(0, 4, r), c.mRest) << c.mId << " " << c.mCount;
    EXPECT_EQ(e.mId, c.mId);
    EXPECT_EQ(e.mCount, c.mKept) << c.mId << " " << c.mCount;
    // The maximum is stored with the entry, and it is 0 where the item has none.
    EXPECT_EQ(e.mValue[0], c.mMax);
    EXPECT_EQ(e.mSlotNo, 4);
    EXPECT_EQ(e.mEquip, 0) << "flag word cleared";
    // Kinds 0-2 at bytes 0, 2, 3 of the level word; kinds 3-6 state bytes 1-4.
    EXPECT_EQ(e.mLevelWord, 0x00000001u | 2u << 16 | u32(c.mCapacityLevel) << 24);
    // The first state byte keeps its 9, and kinds 3 to 6 follow it with their levels 3, 4, 5 and
    // 6.
    EXPECT_EQ(std::vector<u8>(e.mState, e.mState + 5), (std::vector<u8>{9, 3, 4, 5, 6}));
  }
  // Slot 24 is out of range, so nothing is stored and the whole count comes back, which is 0 in
  // this record.
  EXPECT_EQ(uIdShop::putItemEntry(0, 24, weapon(258, {})), 0) << "no entry: the record's count back (0)";
}

// A level is available once its progress number is reached. At progress 3 that holds for 0, 1, 2
// and 3, which makes four levels; progress 4 adds none, because the fifth level waits for 5. The
// return value is the sum spent on the levels held.
TEST_F(ShopRecords, UpgradeStateFollowsTheProgress) {
  // Weapon 258, kind 0 levels need chapters 0, 1, 2, 3, 5.
  const struct {
    s32 mProgress;
    u8 mLevel;
    u8 mAvailable;
    // Maxed means that nothing more can be bought at this progress, not that the table is
    // finished. At progress 4 and level 4 it is set, although a fifth level for 6000 still exists.
    bool mMaxed;
    // The price of the level after the one held, given even while progress still withholds it. It
    // is 0 only at the top of the table.
    s32 mNext;
  } cases[] = {
      {-1, 0, 0, true, 2000},  // nothing before the first chapter, not even progress-0 levels
      {0, 0, 1, false, 2000}, {3, 0, 4, false, 2000},
      {4, 4, 4, true, 6000},  {15, 5, 5, true, 0},  // at the top: no next price
      {15, 40, 5, true, 0},                         // a level beyond the table counts as the top
  };
  for (const auto& c : cases) {
    cShopItem r = weapon(258, {c.mLevel});
    const s32 spent = uIdShop::calcUpgradeState(r, c.mProgress);
    EXPECT_EQ(r.mAvailable[0], c.mAvailable) << c.mProgress << " " << int(c.mLevel);
    EXPECT_EQ((r.mMaxedMask & 1) != 0, c.mMaxed) << c.mProgress << " " << int(c.mLevel);
    EXPECT_EQ(r.mNextPrice[0], c.mNext) << c.mProgress << " " << int(c.mLevel);
    // Four levels cost 2000 + 3000 + 4000 + 5000 = 14,000, and the fifth adds 6000. The other
    // kinds are at level 0 and add nothing. A level of 40 is charged as 5.
    EXPECT_EQ(spent, c.mLevel >= 4 ? (c.mLevel >= 5 ? 20000 : 14000) : 0);
    // Bit n stands for kind n. Weapon 258 has kinds 0 to 3, which gives 0x0f.
    EXPECT_EQ(r.mKindMask, 0x0f);
    EXPECT_EQ(r.mUpgradableMask, 0x0f);
    EXPECT_EQ(r.mLevelCount[2], 13);
  }
  // A kind listed without levels is in the kind mask, not upgradable.
  cShopItem r = weapon(286, {});
  uIdShop::calcUpgradeState(r, 15);
  // Kinds 0, 1, 2 and 7 set bits 0x01, 0x02, 0x04 and 0x80.
  EXPECT_EQ(r.mKindMask, 0x87);
  EXPECT_EQ(r.mUpgradableMask, 0x07);
  cShopItem none = weapon(293, {3});
  // Filled on purpose, to show that masks left from an earlier use do not survive for a weapon
  // without a table.
  none.mMaxedMask = 0xff;
  EXPECT_EQ(uIdShop::calcUpgradeState(none, 15), 0);
  EXPECT_EQ(none.mKindMask | none.mMaxedMask, 0) << "no table: nothing set, old masks cleared";
}

// The sale value is a quarter of what was spent on upgrades plus a tenth of the catalogue price.
// For 258 at level 2 of kind 0 that is 5000 / 4 + 2000 / 10 = 1250 + 200. An id that is not in the
// catalogue is worth 0.
TEST_F(ShopRecords, SaleValueOfAReadEntry) {
  const struct {
    u32 mId;
    u8 mLevels[3];
    s32 mCount;
    s32 mWantCount, mPrice;
  } cases[] = {
      {258, {2, 0, 0}, 10, 10, 5000 / 4 + 2000 / 10},  // 1,450
      {260, {0, 0, 3}, 5, 5, 1500 / 4 + 2000 / 10},    // 575
      {260, {0, 0, 99}, 5, 5, 36500 / 4 + 200},        // a saved level past the table: the top's spend
      {518, {0, 0, 0}, -1, 10, 400 / 10},              // -1: the item row's default count
      {999, {0, 0, 0}, 3, 3, 0},
  };
  for (const auto& c : cases) {
    cPlayerInfo::Item e;
    e.mId = c.mId;
    e.mCount = c.mCount;
    e.mEquip = 1;
    // Packs kinds 0, 1 and 2 into bytes 0, 2 and 3, the layout inventory entries use. Byte 1 stays
    // zero.
    e.mLevelWord = u32(c.mLevels[0]) | u32(c.mLevels[1]) << 16 | u32(c.mLevels[2]) << 24;
    cShopItem r;
    // Turns a saved entry into a shop record with its levels, count, equip state and sale value.
    // The levels are held to the table first, so a saved 99 is priced as 13.
    uIdShop::readItemRecord(r, e);
    EXPECT_EQ(r.mPrice, c.mPrice) << c.mId;
    EXPECT_EQ(r.mCount, c.mWantCount) << c.mId;
    EXPECT_TRUE(r.isEquipped());
    EXPECT_LE(r.mLevel[2], 13) << "levels from saves are clamped";
  }
}

// A weapon counts as fully upgraded when every kind in its table that has levels is at its top.
// Inventory entries and stock entries are tested apart because they store the levels differently.
TEST_F(ShopRecords, FullyUpgradedWeapons) {
  cPlayerInfo::Item e;
  e.mId = 273;  // kinds 0 (13 levels), 1 (1), 2 (5)
  e.mLevelWord = 13u | 1u << 16 | 5u << 24;
  EXPECT_TRUE(uIdShop::isInventoryWeaponMaxed(e));
  // Kind 2 is one level below its five while the others are full, and one such kind is enough to
  // fail.
  e.mLevelWord = 13u | 1u << 16 | 4u << 24;
  EXPECT_FALSE(uIdShop::isInventoryWeaponMaxed(e));
  e.mId = 293;
  EXPECT_FALSE(uIdShop::isInventoryWeaponMaxed(e)) << "no table";
  cSystemInfo::StockEntry s;
  s.mId = 284;  // kinds 0 (7), 1 (5), 2 (5), 6 (2), 7 (none)
  // Stock entries hold one byte for each kind, indexed by the kind itself, so kind 6 is at byte 6
  // and the kinds that 284 lacks leave zeros between. Kind 7 has no levels and does not hold the
  // weapon back.
  const u8 levels[] = {7, 5, 5, 0, 0, 0, 2};
  std::copy(std::begin(levels), std::end(levels), s.mState);
  EXPECT_TRUE(uIdShop::isStockWeaponMaxed(s));
  s.mState[6] = 1;
  EXPECT_FALSE(uIdShop::isStockWeaponMaxed(s));
}

// The return value tells whether this pass opened anything, so a second call without new progress
// answers false. Each row opened is set in both kUnlockSet and kNewSet.
TEST_F(ShopRecords, UnlockByProgress) {
  EXPECT_FALSE(uIdShop::unlockByProgress()) << "no chapter cleared: nothing";
  clearChapters(7);
  EXPECT_TRUE(uIdShop::unlockByProgress());
  for (u32 n = 0; n < uIdShop::kBuyableRows; ++n) {
    const uIdShop::CatalogueRow& row = uIdShop::kCatalogue[n];
    // The special availabilities 253, 254 and 255 are far above 7, so the plain comparison leaves
    // those rows out as well.
    const bool want = row.mAvailability <= 7;
    EXPECT_EQ(sys().testBit(uIdShop::kUnlockSet, n), want) << row.mId;
    EXPECT_EQ(sys().testBit(uIdShop::kNewSet, n), want) << row.mId;
  }
  EXPECT_FALSE(uIdShop::unlockByProgress()) << "nothing twice";

  // At chapter 15: 520, 526 and 528 wait for the launcher's row.
  sys().mLive.mClearMask[1] = 0x7fff;  // chapters 0-14
  // The difficulties are taken together: chapter 15 counts although it was cleared on another one.
  // With difficulty 1 alone, progress would end at 14 and the rows that wait for 15 would stay
  // closed.
  sys().mLive.mClearMask[2] = 0x8000;  // 15 on another difficulty
  EXPECT_TRUE(uIdShop::unlockByProgress());
  EXPECT_TRUE(sys().testBit(uIdShop::kUnlockSet, 18)) << "293 needs chapter 8";
  // Row 18 is opened earlier in the pass than row 26 is looked at, so a single call is enough for
  // both.
  EXPECT_TRUE(sys().testBit(uIdShop::kUnlockSet, 26)) << "520 after 293 in the same pass";
  EXPECT_FALSE(sys().testBit(uIdShop::kUnlockSet, 3)) << "availability 255 never";
  EXPECT_FALSE(sys().testBit(uIdShop::kUnlockSet, 21)) << "254 needs weapon 259 fully upgraded";

  // 259 fully upgraded in player 1's set 0 opens row 21 (254); 261 in the stock row 22 (253).
  cPlayerInfo::Item& held = entry(1, 20);
  held.mId = 259;
  held.mLevelWord = 3u | 3u << 16 | 13u << 24;
  // Kind 3 has its level in state byte 1. With 3, 3 and 13 in the level word, this completes the
  // four kinds of weapon 259.
  held.mState[1] = 2;
  EXPECT_TRUE(uIdShop::unlockByProgress());
  EXPECT_TRUE(sys().testBit(uIdShop::kUnlockSet, 21));
  EXPECT_FALSE(sys().testBit(uIdShop::kUnlockSet, 22));
  cPlayerInfo::Item& third = entry(2, 0);
  third.mId = 261;
  // All levels of 261 are bought here (13, 1 and 11), so only the owner can be the reason for the
  // refusal below.
  third.mLevelWord = 13u | 1u << 16 | 11u << 24;
  EXPECT_FALSE(uIdShop::unlockByProgress()) << "player 2's inventory does not count";
  cSystemInfo::StockEntry& s = sys().mLive.mStock[10];
  s.mId = 261;
  // The same three tops as in the inventory entry above, this time as plain bytes in the order of
  // the kinds.
  const u8 levels[] = {13, 1, 11};
  std::copy(std::begin(levels), std::end(levels), s.mState);
  EXPECT_TRUE(uIdShop::unlockByProgress());
  EXPECT_TRUE(sys().testBit(uIdShop::kUnlockSet, 22));
}

// Opening the launcher also opens what belongs to it: row 18 is 293 itself, and rows 24, 25 and 28
// are items 518, 519 and 527. Row 26 is left to unlockByProgress().
TEST_F(ShopRecords, UnlockingByIdAndTheRowsWithoutFlags) {
  // Both sets are emptied so that every bit found afterwards comes from the calls of this test.
  sys().mLive.mSetC[0] = sys().mLive.mSetC[1] = 0;
  sys().mLive.mSetD[0] = sys().mLive.mSetD[1] = 0;
  EXPECT_TRUE(uIdShop::unlockItemById(268)) << "the launcher's kind counts as 293";
  for (const u32 row : {18u, 24u, 25u, 28u}) EXPECT_TRUE(sys().testBit(uIdShop::kUnlockSet, row)) << row;
  EXPECT_FALSE(sys().testBit(uIdShop::kUnlockSet, 26)) << "520 is not one of the launcher's three";
  EXPECT_FALSE(uIdShop::unlockItemById(293)) << "already open";
  EXPECT_FALSE(uIdShop::unlockCatalogueItem(262)) << "row 33 has no flag";
  // Row 32 is bit 0 of the second word. Shifting it out leaves the bits of rows 33 and up, and the
  // refused 262 must not have set one.
  EXPECT_EQ(sys().mLive.mSetC[1] >> 1, 0u) << "no bit past row 32";
  // Takes the new mark away as if the row had been seen, so that the repeated unlock would show if
  // it set the mark again.
  sys().clearBit(uIdShop::kNewSet, 18);
  EXPECT_FALSE(uIdShop::unlockCatalogueItem(293)) << "an unlocked row is not marked new again";
  EXPECT_FALSE(sys().testBit(uIdShop::kNewSet, 18));
}

// Weapon 258: power 150, 170, 190, …; reload factor 1.0, 0.95, 0.9, 0.8 of
// 62 frames; magazine 10, 13, 16, 20, 25, 30.
TEST_F(ShopRecords, AttributeDisplays) {
  // Display 0 is the power, shown on a scale of 5000. Display 1 is the reload time in seconds,
  // whose gauge is fuller the shorter it is, on a scale of 4. Display 2 is the magazine on a scale
  // of 200. Display 3 has no text and an empty gauge.
  const struct {
    s32 mDisplay;
    u32 mId, mLevel;
    s32 mLanguage;
    const char* mText;
    // For 258 at level 2 the reload is 0.9 * 62 = 55.8 frames, which at 60 a second is 0.93
    // seconds. The added 0.0001 is part of the value, hence 1 - 0.9301 / 4.
    f32 mGauge;
  } cases[] = {
      {0, 258, 2, 1, "190", 190.0f / 5000.0f},
      {1, 258, 2, 1, "0.93", 1.0f - 0.9301f / 4.0f},
      {1, 258, 0, 2, "1,03", 1.0f - (62.0f / 60.0f + 0.0001f) / 4.0f},  // the language's decimal point
      {2, 258, 5, 1, "30", 30.0f / 200.0f},
      {2, 258, 13, 1, "100", 0.5f},
      {0, 518, 0, 1, "0", 0.0f},  // not a weapon
      {3, 258, 0, 1, "", 0.0f},
  };
  for (const auto& c : cases) {
    // Starts with a character in it, so a display that gives an empty text must really write one.
    char text[32] = "x";
    const s32 n = uIdShop::formatAttributeValue(text, sizeof text, c.mDisplay, c.mId, c.mLevel, c.mLanguage);
    EXPECT_STREQ(text, c.mText) << c.mDisplay << " " << c.mId << " " << c.mLevel;
    // The return value is the number of characters, without the terminating zero.
    EXPECT_EQ(n, s32(std::string(c.mText).size()));
    EXPECT_NEAR(uIdShop::getAttributeGauge(c.mDisplay, c.mId, c.mLevel), c.mGauge, 1e-4f) << c.mDisplay;
  }
  // Three bytes hold two characters and the terminating zero, so "190" is cut to "19" and the
  // string still ends properly.
  char small[3] = "x";
  uIdShop::formatAttributeValue(small, sizeof small, 0, 258, 2, 1);
  EXPECT_STREQ(small, "19") << "cut to the buffer";
}

TEST_F(ShopRecords, PlaySettingSettersWriteTheLiveUser) {
  // Any user other than 0 will do, as long as user 0 is left to compare with at the end.
  mInfo->setLiveUser(2);
  mInfo->setPlayerOutfitChoice(0, 3);
  mInfo->setPlayerOutfitChoice(1, 5);
  // Only choices 0 and 1 exist. An index of 2 is ignored, and the two values already written must
  // still stand below.
  mInfo->setPlayerOutfitChoice(2, 9);  // no third choice
  mInfo->setFourWayChoice(2);
  mInfo->setWeaponSwitch(1);
  const cSystemInfo& live = mInfo->getLiveSystemInfo();
  EXPECT_EQ(live.mPlayerOutfitChoice[0], 3);
  EXPECT_EQ(live.mPlayerOutfitChoice[1], 5);
  EXPECT_EQ(live.mFourWayChoice, 2);
  EXPECT_EQ(live.mWeaponSwitch, 1);
  mInfo->setLiveUser(0);
  // The record is fetched again because the reference taken above still refers to user 2.
  EXPECT_EQ(mInfo->getLiveSystemInfo().mFourWayChoice, 0) << "another user untouched";
}

}  // namespace
