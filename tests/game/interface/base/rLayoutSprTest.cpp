// Layout documents and id-map lists: the writers' bytes against a document
// written from the file layout alone, the trees read back, and the trees a
// load refuses or mends (objects held twice, parents outside the list,
// parent cycles, damaged files).
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "core/io/ZeMemoryStream.h"
#include "core/io/ZeMemoryStreamBytes.h"
#include "game/interface/base/rLayoutSpr.h"
#include "game/interface/base/sId.h"
#include "tests/core/DiagnosticsCapture.h"
#include "tools/interface/IdmWriter.h"
#include "tools/interface/LayoutWriter.h"

namespace {

// Layouts and id-map lists are built in memory or by the writers, turned into bytes and loaded
// into a fresh resource, whose tree is then compared with what was put in. loadBytes and saveBytes
// carry every such trip through a memory stream. Trees that break a rule are saved on purpose to
// get bytes the loader must refuse or mend. A refused load returns false and, where the tests
// look, leaves the resource empty; a mended one succeeds and reports what it dropped.
std::vector<u8> readFile(const char* path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<u8>(std::istreambuf_iterator<char>(in), {});
}

template <class Resource>
bool loadBytes(Resource& resource, const std::vector<u8>& bytes) {
  // The stream wants a mutable pointer, but it is opened for reading, so the caller's const bytes
  // stay as they are.
  ZeMemoryStream stream(const_cast<u8*>(bytes.data()), u32(bytes.size()), ZeMemoryStream::kReadable);
  return resource.load(&stream);
}

template <class Resource>
std::vector<u8> saveBytes(Resource& resource) {
  ZeMemoryStream stream;
  // A failed save marks the test as failed but does not stop it; the caller still gets whatever
  // was written.
  EXPECT_TRUE(resource.save(&stream));
  return writtenBytes(stream);
}

TEST(LayoutDocument, WriterMatchesTheIndependentDocumentAndReadsBack) {
  const std::vector<u8> independent = readFile(GW_PY_LAYOUT_DOC);
  // readFile gives an empty vector when the file cannot be opened, so a missing document stops the
  // test here rather than at a confusing comparison.
  ASSERT_FALSE(independent.empty());
  EXPECT_EQ(layoutWriter::build(layoutWriter::sample()), independent);

  rLayoutSpr layout;
  ASSERT_TRUE(loadBytes(layout, independent));
  const cLayoutSprite& tree = layout.mLayoutSpr;
  ASSERT_EQ(tree.getSpriteNum(), 3u);
  const cSprite* root = tree.findSysRoot();
  const cSprite* panel = tree.getSprite(1);
  const cSprite* label = tree.getSprite(2);
  EXPECT_EQ(root, tree.getSprite(0));
  // Parents are checked by address: a loaded parent must be the very sprite in the list, not a
  // copy of it.
  EXPECT_EQ(panel->mpParent, root);
  EXPECT_EQ(label->mpParent, panel);
  EXPECT_EQ(panel->mColor, 0xC0FF8040u);
  EXPECT_EQ(panel->mImageRect, (ZeRect{0, 288, 64, 320}));
  EXPECT_EQ(panel->mPos, ZeVector3(100, 50, 0));
  EXPECT_EQ(panel->mPri, 3u);
  EXPECT_FALSE(label->mIsDisp);
  ASSERT_EQ(panel->mAnimPos.getKeyNum(), 2u);
  EXPECT_EQ(panel->mAnimPos.getKeyOf(1)->mValue, ZeVector3(200, 50, 0));
  EXPECT_EQ(panel->mAnimColor.getKeyOf(0)->mMode, 5u);
  EXPECT_EQ(label->mAnimImageRect.getKeyOf(0)->mMode, 2u);
  EXPECT_EQ(label->mAnimRot.getKeyOf(0)->mValue, ZeVector3(0, 0, 45));
  EXPECT_EQ(label->mAnimScale.getKeyNum(), 1u);  // the default key, not a second one
  // Without a resource manager the texture is not loaded; the rest holds.
  EXPECT_EQ(panel->getTexture(), nullptr);
  // Saved again, the same tree gives the same layout.
  rLayoutSpr again;
  // Reading the saved bytes back shows that parent links survive a save, since the new tree has
  // its own sprites and must link them to each other.
  ASSERT_TRUE(loadBytes(again, saveBytes(layout)));
  EXPECT_EQ(again.mLayoutSpr.getSprite(2)->mpParent, again.mLayoutSpr.getSprite(1));
}

TEST(LayoutDocument, MessageIconsAreOneSpritePerIcon) {
  rLayoutSpr layout;
  ASSERT_TRUE(loadBytes(layout, layoutWriter::build(layoutWriter::messageIcons())));
  ASSERT_EQ(layout.mLayoutSpr.getSpriteNum(), layoutWriter::kMessageIconNum);
  const cSprite* wide = layout.mLayoutSpr.getSprite(143);
  EXPECT_EQ(wide->mSprRect, (ZeRect{0, 0, 64, 32}));
  // Icons lie 32 texels apart in the image, so icon 5 starts at 5 * 32 = 160 and ends at 192.
  EXPECT_EQ(layout.mLayoutSpr.getSprite(5)->mImageRect, (ZeRect{160, 0, 192, 32}));
  EXPECT_STREQ(layout.mLayoutSpr.getSprite(42)->mName.getText(), "icon_042");
}

// Documents made from trees no loaded layout may hold: each is written, then
// the test lets go of what it shared before its objects go.
TEST(LayoutDocument, SpritesOrKeysHeldTwiceAreRefused) {
  DiagnosticsCapture diagnostics;
  std::vector<u8> sharedSprite;
  {
    rLayoutSpr layout;
    auto* s = new cSprite;
    layout.mLayoutSpr.addSprite(s);
    // Pushed straight into the array, so that the list holds the same sprite at 0 and 1.
    layout.mLayoutSpr.mSprites.push(s);
    sharedSprite = saveBytes(layout);
    // Emptied before the layout goes out of scope, or the layout would destroy the one sprite
    // twice.
    layout.mLayoutSpr.mSprites.mpArray[1] = nullptr;
  }
  std::vector<u8> sharedKey;
  {
    rLayoutSpr layout;
    auto* a = new cSprite;
    auto* b = new cSprite;
    layout.mLayoutSpr.addSprite(a);
    layout.mLayoutSpr.addSprite(b);
    cAnimBase::KeyBase* key = a->mAnimPos.setLinearKey({1, 2, 3}, 4);
    b->mAnimPos.resizeKeys(1);
    // Both sprites' position tracks now hold the same key, which the saved document records as one
    // object with two holders.
    b->mAnimPos.setKeyAt(key, 0);
    sharedKey = saveBytes(layout);
    // The second track gives the key up, leaving the first as its one owner when the sprites are
    // destroyed.
    b->mAnimPos.releaseKeys();
  }
  for (const std::vector<u8>* bytes : {&sharedSprite, &sharedKey}) {
    rLayoutSpr layout;
    EXPECT_FALSE(loadBytes(layout, *bytes));
    // A refused document leaves no partly read tree behind.
    EXPECT_EQ(layout.mLayoutSpr.getSpriteNum(), 0u);
    EXPECT_NE(diagnostics.take().find("held twice"), std::string::npos);
  }
}

TEST(LayoutDocument, ParentsOutsideTheListAndCyclesAreDropped) {
  DiagnosticsCapture diagnostics;
  std::vector<u8> bytes;
  {
    rLayoutSpr layout;
    cSprite outside;
    outside.mName = "outside";
    auto* child = new cSprite;
    // This parent is saved with the child although it is not in the sprite list; the loader must
    // drop the link and keep the child.
    child->mpParent = &outside;
    auto* a = new cSprite;
    auto* b = new cSprite;
    // The two sprites are each other's parent, so following parents upwards from either would not
    // end.
    a->mpParent = b;
    b->mpParent = a;
    layout.mLayoutSpr.addSprite(child);
    layout.mLayoutSpr.addSprite(a);
    layout.mLayoutSpr.addSprite(b);
    bytes = saveBytes(layout);
  }
  rLayoutSpr layout;
  // Bad parent links are mended, not refused: the load succeeds and all three listed sprites
  // remain.
  ASSERT_TRUE(loadBytes(layout, bytes));
  const std::string text = diagnostics.take();
  EXPECT_NE(text.find("1 parents outside the sprite list dropped"), std::string::npos) << text;
  EXPECT_NE(text.find("1 sprites in parent cycles"), std::string::npos) << text;
  const cLayoutSprite& tree = layout.mLayoutSpr;
  ASSERT_EQ(tree.getSpriteNum(), 3u);
  EXPECT_EQ(tree.getSprite(0)->mpParent, nullptr);
  // Cutting one link is enough to break the cycle. The first sprite of the pair loses its parent,
  // and the second keeps the first as its own.
  EXPECT_EQ(tree.getSprite(1)->mpParent, nullptr);
  EXPECT_EQ(tree.getSprite(2)->mpParent, tree.getSprite(1));
}

TEST(LayoutDocument, DamagedFilesAreRefused) {
  const std::vector<u8> good = layoutWriter::build(layoutWriter::sample());
  DiagnosticsCapture diagnostics;
  // The cuts cover an empty file, one that stops after 15 bytes, one that stops halfway and one
  // that lacks its last byte alone.
  for (size_t cut : {size_t(0), size_t(15), good.size() / 2, good.size() - 1}) {
    rLayoutSpr layout;
    EXPECT_FALSE(loadBytes(layout, std::vector<u8>(good.begin(), good.begin() + std::ptrdiff_t(cut)))) << cut;
    EXPECT_EQ(layout.mLayoutSpr.getSpriteNum(), 0u) << cut;
  }
  std::vector<u8> otherTag = good;
  // One changed byte in a document of full length, so the refusal does not come from the size.
  otherTag[6] = 4;
  rLayoutSpr layout;
  EXPECT_FALSE(loadBytes(layout, otherTag));
  // An id-map list is no layout either.
  EXPECT_FALSE(loadBytes(layout, idmWriter::build(idmWriter::menu())));
}

TEST(IdMapList, WriterListReadsBackWithItsNumberedMaps) {
  sId::rIdMapList list;
  ASSERT_TRUE(loadBytes(list, idmWriter::build(idmWriter::menu())));
  ASSERT_EQ(list.getMapCount(), 231u);
  EXPECT_STREQ(list.getMap(96)->mName.getText(), "title_menu");
  EXPECT_EQ(list.getMap(96)->getEntryCount(), 4u);
  EXPECT_EQ(list.getMap(4)->getEntryCount(), 8u);
  EXPECT_EQ(list.getMap(1)->getEntryCount(), 0u);  // no screen of the menus uses it
  EXPECT_EQ(list.getMap(0)->getEntry(0)->mRect, (ZeRect{0, 0, 1280, 720}));
  // 231 maps are numbered 0 to 230, so 231 is the first number past the end, and it gives null.
  EXPECT_EQ(list.getMap(231), nullptr);
  // The alert's answers and the pause pages: list entries first, back or no last.
  const struct {
    s32 map;
    u32 entries;
    ZeRect last;
  } pages[] = {{3, 1, {520, 448, 760, 488}},   {54, 2, {712, 448, 952, 488}},  {90, 5, {1040, 620, 1200, 660}},
               {225, 6, {1040, 620, 1200, 660}}, {230, 4, {1040, 620, 1200, 660}}, {91, 2, {660, 396, 780, 432}},
               {226, 2, {660, 396, 780, 432}}};
  for (const auto& c : pages) {
    const sId::Map* map = list.getMap(c.map);
    ASSERT_NE(map, nullptr) << c.map;
    ASSERT_EQ(map->getEntryCount(), c.entries) << c.map;
    // Entries count from 0, so the last is at the count minus 1: map 90 has 5 entries and its last
    // is entry 4. Map 3 has a single entry, which is both first and last.
    EXPECT_EQ(map->getEntry(s32(c.entries) - 1)->mRect, c.last) << c.map;
  }
  // The four-entry pause list: its first row on the first entry's line (y 288).
  EXPECT_EQ(list.getMap(90)->getEntry(0)->mRect, (ZeRect{440, 286, 840, 326}));
  // Map 96 has entries 0 to 3; the number just past them gives null.
  EXPECT_EQ(list.getMap(96)->getEntry(4), nullptr);
}

TEST(IdMapList, MapsOrEntriesHeldTwiceAreRefused) {
  DiagnosticsCapture diagnostics;
  std::vector<u8> bytes;
  {
    sId::rIdMapList list;
    auto* map = new sId::Map;
    auto* id = new sId::Id;
    map->addEntry(id);
    // The same entry goes in a second time, so the saved list has one object with two places in
    // the map.
    map->addEntry(id);
    list.addMap(map);
    bytes = saveBytes(list);
    // Takes the second place away again, so that the map destroys the entry once.
    map->mIds.pop_back();
  }
  sId::rIdMapList list;
  EXPECT_FALSE(loadBytes(list, bytes));
  // Refusal empties the whole list, although the fault lies in the entries of one map.
  EXPECT_EQ(list.getMapCount(), 0u);
  EXPECT_NE(diagnostics.take().find("held twice"), std::string::npos);
}

}  // namespace
