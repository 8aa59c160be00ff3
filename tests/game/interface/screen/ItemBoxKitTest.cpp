// What the demo tree gives the item box: its layout read back with every
// node family of both panels, an icon with a picture for every item of the
// order table, the id maps standing on the layout's nodes, the box's words
// and the two preview stands.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "core/io/ZeMemoryStream.h"
#include "game/interface/base/rLayoutSpr.h"
#include "game/interface/base/sId.h"
#include "game/interface/screen/uIdItemBox00.h"
#include "tools/formats/ModelWriter.h"
#include "tools/interface/IdmWriter.h"
#include "tools/interface/ItemBoxLayout.h"
#include "tools/interface/LayoutWriter.h"
#include "tools/interface/MsgWriter.h"
#include "tools/model/HeldModels.h"

namespace {

// The names the screen builds, through the writer's own formatter; the
// literal names below check the formatting itself.
std::string itemBoxKitName(const char* format, s32 n) { return layoutWriter::numberedName(format, n); }

template <class Resource>
bool itemBoxKitLoad(Resource& resource, const std::vector<u8>& bytes) {
  ZeMemoryStream stream(const_cast<u8*>(bytes.data()), u32(bytes.size()), ZeMemoryStream::kReadable);
  return resource.load(&stream);
}

const cSprite* itemBoxKitFind(const cLayoutSprite& tree, const std::string& name) {
  for (u32 i = 0; i < tree.getSpriteNum(); ++i)
    if (name == tree.getSprite(s32(i))->mName.getText()) return tree.getSprite(s32(i));
  return nullptr;
}

class ItemBoxKitLayout : public ::testing::Test {
protected:
  void SetUp() override { ASSERT_TRUE(itemBoxKitLoad(mLayout, layoutWriter::build(itemBoxLayout::rows()))); }
  const cSprite* find(const std::string& name) const { return itemBoxKitFind(mLayout.mLayoutSpr, name); }
  rLayoutSpr mLayout;
};

// The names the screen builds, as the screen's drawing names them: fixed
// ones, and families whose panel 1 node lies a fixed step past panel 0's.
TEST_F(ItemBoxKitLayout, HoldsEveryNodeFamilyOfBothPanelsOnceEach) {
  const cLayoutSprite& tree = mLayout.mLayoutSpr;
  std::set<std::string> names;
  for (u32 i = 0; i < tree.getSpriteNum(); ++i) {
    const cSprite* s = tree.getSprite(s32(i));
    EXPECT_TRUE(names.insert(s->mName.getText()).second) << "held twice: " << s->mName.getText();
    // Every picture lies on the sheet; only the root is shown.
    EXPECT_GE(s->mImageRect.left, 0) << s->mName.getText();
    EXPECT_LE(s->mImageRect.right, s32(itemBoxLayout::kSheetSize)) << s->mName.getText();
    EXPECT_LE(s->mImageRect.bottom, s32(itemBoxLayout::kSheetSize)) << s->mName.getText();
    EXPECT_EQ(s->mIsDisp, i == 0) << s->mName.getText();
  }
  ASSERT_EQ(tree.findSysRoot(), tree.getSprite(0));
  for (const char* name : {"haikei_000", "menu_00c", "new_j", "new_g", "new_f", "new_s", "new_i", "new_r", "new_p",
                           "new_c"})
    EXPECT_NE(find(name), nullptr) << name;
  const struct {
    const char* mFormat;
    s32 mFirst;  // panel 0's first number
    s32 mCount;  // nodes of the family per panel
    s32 mStep;   // panel 1's distance
  } families[] = {
      {"menu_%03x", 465, 4, 4},      // headers by activity
      {"help_%03x", 442, 1, 1},      // help windows
      {"haikei_%03x", 1, 1, 1},      // panel frames
      {"blade_%03x", 0, 1, 1},
      {"top_%03x", 0, 3, 3},         // entries
      {"top_%03x", 6, 1, 1},         // cursor
      {"slot_%03x", 0, 18, 18},      // frames of both grids
      {"slot_%03x", 0x40, 9, 0x10},  // backgrounds
      {"slot_%03x", 0x60, 1, 1},     // cursor
      {"slot_%03x", 0x62, 1, 1},     // move mark
      {"upgrade_%02d", 0, 9, 9},
      {"menu_%03x", 0x20, 10, 0x10},  // slot menu
      {"menu_%03x", 0x60, 6, 0x10},   // stock menu
      {"bai_%03x", 0, 1, 1},
      {"kai_%03x", 0, 1, 1},
      {"stockbai_%03x", 0, 1, 1},
      {"stockkai_%03x", 0, 1, 1},
      {"stock_%03x", 0, 18, 18},      // cells
      {"stock_%03x", 0x40, 8, 0x10},  // window, cursor, tabs, arrows, bar
      {"buy_%03x", 0, 0xb, 0x20},
      {"new_%02d", 0, 5, 5},
      {"shosai_%03x", 0, 0x13, 0x20},
      {"menu_%03x", 0x80, 1, 1},  // waiting window
      {"menu_%03x", 0x82, 1, 1},  // partner window
  };
  for (const auto& f : families)
    for (s32 panel = 0; panel < 2; ++panel)
      for (s32 n = 0; n < f.mCount; ++n) {
        const std::string name = itemBoxKitName(f.mFormat, f.mFirst + panel * f.mStep + n);
        EXPECT_NE(find(name), nullptr) << name;
      }
  for (s32 n = 0x19b; n <= 0x1aa; ++n) EXPECT_NE(find(itemBoxKitName("icon_%03x", n)), nullptr) << n;
  for (s32 d = 0; d < 10; ++d) EXPECT_NE(find(itemBoxKitName("count_%03x", 431 + d)), nullptr) << d;
  // A few names and places written out by hand: the headers of panel 0
  // upgrading and panel 1 arranging, over their panels' centres.
  const struct {
    const char* mName;
    f32 mX;
  } headers[] = {{"menu_1d4", 384}, {"menu_1d5", 894}, {"menu_1d1", 384}, {"menu_1d8", 894}};
  for (const auto& h : headers) {
    const cSprite* s = find(h.mName);
    ASSERT_NE(s, nullptr) << h.mName;
    EXPECT_EQ(s->mPos, ZeVector3(h.mX, 72, 0)) << h.mName;
  }
  // The grids and stock windows stand where the screen slides them from.
  EXPECT_EQ(find("slot_000")->mPos, ZeVector3(276 + 36, 108 + 36, 0));
  EXPECT_EQ(find("slot_012")->mPos, ZeVector3(786 + 36, 108 + 36, 0));
  EXPECT_EQ(find("slot_009")->mPos, find("slot_012")->mPos);  // panel 0's view of the other grid
  EXPECT_EQ(find("stock_000")->mPos, ZeVector3(168 + 36, 388 + 36, 0));
  EXPECT_EQ(find("stock_023")->mPos, ZeVector3(680 + 5 * 72 + 36, 388 + 2 * 72 + 36, 0));
}

// Every item the order table lists has its icon by image number, and the
// icon's picture has something on it; the unknown item's too. Items of
// different kinds do not share a picture, items of one weapon kind do.
TEST_F(ItemBoxKitLayout, EveryOrderTableIconHasAPictureOnTheSheet) {
  const std::vector<u8> sheet = itemBoxLayout::texels();
  ASSERT_EQ(sheet.size(), size_t(itemBoxLayout::kSheetSize) * itemBoxLayout::kSheetSize * 4);
  const auto coveredTexels = [&](const ZeRect& r) {
    u32 n = 0;
    for (s32 y = r.top; y < r.bottom; ++y)
      for (s32 x = r.left; x < r.right; ++x) n += sheet[(size_t(y) * itemBoxLayout::kSheetSize + size_t(x)) * 4 + 3] > 0;
    return n;
  };
  std::vector<u32> images;
  for (const uIdItemBox00::OrderRow& row : uIdItemBox00::kOrderTable)
    if (row.mId != 0) images.push_back(row.mImage);
  images.push_back(uIdItemBox00::kUnknownImage);
  for (u32 image : images) {
    const std::string name = itemBoxKitName("item_%03x", s32(image));
    const cSprite* icon = find(name);
    ASSERT_NE(icon, nullptr) << name;
    EXPECT_GT(coveredTexels(icon->mImageRect), 100u) << name;
  }
  // Three order rows by their image numbers in hexadecimal: a handgun
  // (image 292), a herb (348) and a set piece (376).
  for (const char* name : {"item_124", "item_15c", "item_178"}) EXPECT_NE(find(name), nullptr) << name;
  const auto pictureOf = [&](u32 id) { return find(itemBoxKitName("item_%03x", s32(uIdItemBox00::getIconImage(id))))->mImageRect; };
  EXPECT_NE(pictureOf(258), pictureOf(260));   // a handgun and a machine gun
  EXPECT_NE(pictureOf(513), pictureOf(518));   // rounds and a launcher's shell
  EXPECT_NE(pictureOf(773), pictureOf(1047));  // a herb and a treasure
  EXPECT_EQ(pictureOf(258), pictureOf(272));   // two handguns
  EXPECT_EQ(pictureOf(258), find("item_124")->mImageRect);
  EXPECT_EQ(pictureOf(773), find("item_15c")->mImageRect);
  EXPECT_EQ(pictureOf(1104), find("item_178")->mImageRect);
  // Texels of the marks written out by hand: the white block, the frame's
  // 3-texel border and empty middle, the up arrow's shaft and its empty
  // corner (RGBA bytes).
  const struct {
    s32 mX, mY;
    u8 mRgba[4];
  } texels[] = {{0, 0, {0xFF, 0xFF, 0xFF, 0xFF}},   {15, 15, {0xFF, 0xFF, 0xFF, 0xFF}},
                {16, 0, {0xFF, 0xFF, 0xFF, 0xFF}},  {18, 20, {0xFF, 0xFF, 0xFF, 0xFF}},
                {47, 31, {0xFF, 0xFF, 0xFF, 0xFF}}, {32, 16, {0, 0, 0, 0}},
                {19, 19, {0, 0, 0, 0}},             {64, 20, {0xFF, 0xFF, 0xFF, 0xFF}},
                {49, 7, {0, 0, 0, 0}},              {64, 3, {0, 0, 0, 0}}};
  for (const auto& t : texels) {
    const u8* at = &sheet[(size_t(t.mY) * itemBoxLayout::kSheetSize + size_t(t.mX)) * 4];
    EXPECT_EQ(std::vector<u8>(at, at + 4), std::vector<u8>(t.mRgba, t.mRgba + 4)) << t.mX << "," << t.mY;
  }
  // An id the table does not know shows the unknown item's picture.
  EXPECT_EQ(pictureOf(999), find("item_094")->mImageRect);
  EXPECT_NE(pictureOf(999), pictureOf(258));
}

// The panels' maps: each entry over the node it stands for, per state's
// entry count, the co-op grids of panel 1 with its own slots first.
TEST(ItemBoxKitMaps, EveryMapOfThePanelsStandsOnItsNodes) {
  rLayoutSpr layout;
  ASSERT_TRUE(itemBoxKitLoad(layout, layoutWriter::build(itemBoxLayout::rows())));
  sId::rIdMapList list;
  ASSERT_TRUE(itemBoxKitLoad(list, idmWriter::build(idmWriter::menu())));
  const struct {
    s32 mMap;
    u32 mEntries;
  } counts[] = {{21, 3},  {208, 3}, {27, 18}, {219, 18}, {221, 18}, {29, 23}, {220, 23}, {222, 23},
                {30, 8},  {31, 4},  {223, 4}, {224, 4},  {34, 10},  {210, 10}, {35, 2},  {211, 2},
                {36, 4},  {212, 4}, {37, 10}, {207, 10}, {38, 2},   {39, 2},   {209, 2}};
  for (const auto& c : counts) {
    const sId::Map* map = list.getMap(c.mMap);
    ASSERT_NE(map, nullptr) << c.mMap;
    EXPECT_EQ(map->getEntryCount(), c.mEntries) << c.mMap;
  }
  const auto centreOf = [](const ZeRect& r) { return ZeVector3(f32(r.left + r.right) / 2, f32(r.top + r.bottom) / 2, 0); };
  const auto expectOn = [&](s32 map, s32 entry, const std::string& node) {
    const cSprite* s = itemBoxKitFind(layout.mLayoutSpr, node);
    ASSERT_NE(s, nullptr) << node;
    EXPECT_EQ(centreOf(list.getMap(map)->getEntry(entry)->mRect), s->mPos) << "map " << map << " entry " << entry;
  };
  for (s32 s = 0; s < 9; ++s) {
    expectOn(27, s, itemBoxKitName("slot_%03x", s));
    expectOn(27, 9 + s, itemBoxKitName("slot_%03x", 9 + s));
    expectOn(221, s, itemBoxKitName("slot_%03x", 18 + s));
    expectOn(221, 9 + s, itemBoxKitName("slot_%03x", 27 + s));
  }
  for (s32 c = 0; c < 18; ++c) {
    expectOn(220, c, itemBoxKitName("stock_%03x", c));
    expectOn(222, c, itemBoxKitName("stock_%03x", 18 + c));
  }
  for (s32 i = 0; i < 3; ++i) {
    expectOn(21, i, itemBoxKitName("top_%03x", i));
    expectOn(208, i, itemBoxKitName("top_%03x", 3 + i));
  }
  expectOn(220, 18, "stock_042");  // the page tabs
  expectOn(222, 19, "stock_053");
  for (s32 r = 0; r < 5; ++r) expectOn(207, r, itemBoxKitName("buy_%03x", 0x20 + r));
  expectOn(209, 0, "shosai_024");  // the details window's yes of panel 1
  // The upgrade page's kind rows and its yes and no lie inside the panel's
  // details window.
  for (const auto& [map, window] : {std::pair<s32, const char*>{34, "shosai_000"}, {210, "shosai_020"}}) {
    const cSprite* w = itemBoxKitFind(layout.mLayoutSpr, window);
    ASSERT_NE(w, nullptr) << window;
    const ZeRect box{s32(w->mPos.x) + w->mSprRect.left, s32(w->mPos.y) + w->mSprRect.top,
                     s32(w->mPos.x) + w->mSprRect.right, s32(w->mPos.y) + w->mSprRect.bottom};
    const sId::Map* m = list.getMap(map);
    for (u32 e = 0; e < m->getEntryCount(); ++e) {
      const ZeRect& r = m->getEntry(s32(e))->mRect;
      EXPECT_TRUE(r.left >= box.left && r.right <= box.right && r.top >= box.top && r.bottom <= box.bottom)
          << "map " << map << " entry " << e;
    }
  }
  // The shared stock's cells are centred on the view.
  EXPECT_EQ(list.getMap(29)->getEntry(0)->mRect, (ZeRect{423 + 2, 388 + 2, 423 + 70, 388 + 70}));
}

// The words the item box reads are written, in English; the partner's
// notices name the item through the name code.
TEST(ItemBoxKitWords, EveryMessageOfTheBoxHasItsText) {
  const msgWriter::Table table = msgWriter::demoTable(0);
  const struct {
    u32 mNumber;
    const char* mText;
  } named[] = {{381, "Arrange"}, {382, "Shop"}, {396, "Finish"}, {383, "Sell"}, {384, "Upgrade"},
               {386, "Items"},   {387, "Treasures"}, {1030, "To player 1"}, {1031, "To player 2"}};
  for (const auto& c : named) EXPECT_EQ(table.mMessages.at(c.mNumber), msgWriter::text(c.mText)) << c.mNumber;
  const u32 used[] = {282, 283, 284, 285, 286, 290, 292, 293, 299, 302, 303, 304, 305, 312, 313, 314, 315, 317,
                      318, 319, 320, 321, 322, 323, 324, 327, 328, 335, 342, 352, 353, 354, 355, 356, 361, 362,
                      363, 369, 372, 373, 385, 393, 394, 398, 685, 2356, 2357};
  const std::vector<u32> unwritten{msgWriter::glyph(282)};
  for (u32 n : used) {
    EXPECT_NE(table.mMessages.at(n), unwritten) << n;
    EXPECT_FALSE(table.mMessages.at(n).empty()) << n;
  }
  for (u32 n : {337u, 338u, 339u}) {
    ASSERT_GT(table.mMessages.at(n).size(), 1u) << n;
    EXPECT_EQ(table.mMessages.at(n).back(), msgWriter::control(43)) << n;
  }
}

// Every item the shop can list (the buyable rows of the catalogue, each
// shown once unlocked) and every item the order table can put on the sell
// and upgrade pages is named in the demo's item words: the list drew "_"
// (the empty message) for the grenades' row.
TEST(ItemBoxKitWords, EveryItemTheShopListsHasAName) {
  const msgWriter::Table items = msgWriter::demoTable(uIdBase::kIconTable);
  const std::vector<u32> unwritten{msgWriter::glyph(282)};
  const auto expectNamed = [&](u32 id, const char* where) {
    u32 table = 0, number = 0;
    ASSERT_TRUE(uIdBase::mapMessageId(id, &table, &number)) << where << " id " << id << " has no name message";
    ASSERT_EQ(table, uIdBase::kIconTable) << where << " id " << id;
    ASSERT_LT(number, items.mMessages.size()) << where << " id " << id;
    EXPECT_NE(items.mMessages[number], unwritten) << where << " id " << id << " (message " << number << ") is unnamed";
  };
  for (u32 row = 0; row < uIdShop::kBuyableRows; ++row) expectNamed(uIdShop::kCatalogue[row].mId, "buy row");
  for (const uIdItemBox00::OrderRow& row : uIdItemBox00::kOrderTable)
    if (row.mId != 0 && row.mId < 4096) expectNamed(row.mId, "order row");
}

// The two stands: the turntable and the case as parts 1 and 2, in
// different trims, and both written into the demo tree by the model writer.
TEST(ItemBoxKitModels, ThePreviewStandsHaveATurntableAndACase) {
  for (bool partner : {false, true}) {
    const modelWriter::Model m = heldModels::previewBox(partner);
    std::set<u32> parts;
    for (const modelWriter::Primitive& p : m.primitives) parts.insert(p.partNo);
    EXPECT_EQ(parts, (std::set<u32>{heldModels::kPreviewTablePart, heldModels::kPreviewCasePart})) << partner;
    EXPECT_FALSE(modelWriter::build(m).empty());
  }
  EXPECT_NE(modelWriter::build(heldModels::previewBox(false)), modelWriter::build(heldModels::previewBox(true)));
}

// The fuzz target's id-map seed is an id-map list that holds at least the
// box's maps (the writer's build regenerates it; this only checks its form).
TEST(ItemBoxKitMaps, TheIdMapSeedLoadsAsAnIdMapList) {
  std::ifstream in(std::string(GW_SOURCE_ROOT) + "/fuzz/corpus/rIdMapList/menu.idm", std::ios::binary);
  const std::vector<u8> held((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  sId::rIdMapList seed;
  ASSERT_TRUE(itemBoxKitLoad(seed, held));
  EXPECT_GE(seed.getMapCount(), 225u);  // the box's last map is 224
}

}  // namespace
