// The per-id item classes: every record and its three resource rows against
// paths written out here, the item manager making a class from an id, and
// uIt0211's glow.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "game/flow/manager/sItem.h"
#include "game/flow/script/resource/rHit.h"
#include "game/flow/script/resource/rObjAdj.h"
#include "game/pawn/item/uIt.h"
#include "render/resource/rModel.h"
#include "tests/game/pawn/item/ItemTestSupport.h"

namespace {

// Checks the table of item classes against the type registry, then the items made from it. One
// test walks every record for its name, id and row types and counts the paths per group, while
// another compares chosen ids with full paths. ItemClassWorld adds an item manager for creation by
// id and for the put and get calls of uIt0211. Those last tests change a row of the shared item
// table, so the patch has to outlive the item and restore the row afterwards.
constexpr const char* kSoft0000 = "pawn\\it\\it0000\\soft\\it0000";
// Shared by several ids: 0x211, 0x300 and 0x309 below name this path as well as 0x201 itself.
constexpr const char* kSoft0201 = "pawn\\it\\it0201\\soft\\it0201";

// Goes through the type registry alone, so it needs no item manager or world. An id without a
// class gives null.
std::unique_ptr<uItem> makeItem(u32 id) {
  ZeDTI* dti = ZeDTI::findById(uItem::kindWordOf(id));
  ZeObject* made = dti ? dti->newInstance() : nullptr;
  return std::unique_ptr<uItem>(made ? made->castTo<uItem>() : nullptr);
}

// A std::string must not be built from a null pointer, so a row without a path gets a text that
// can be compared.
std::string pathOf(const uWork::ResourceRow& row) { return row.mpPath ? row.mpPath : "(none)"; }

TEST(ItemClasses, EveryClassHasItsRecordNameAndThreeRows) {
  ASSERT_EQ(it_table::getSpecNum(), 109u);
  u32 perGroup[8] = {};
  u32 withObjAdj = 0, withHit = 0, familyModels = 0;
  for (u32 n = 0; n < it_table::getSpecNum(); ++n) {
    const u32 id = it_table::getSpec(n)->mId;
    SCOPED_TRACE(id);
    // Guards the index into perGroup, which has eight slots: 0x50A falls into slot 5.
    ASSERT_LT(id >> 8, 8u);
    ++perGroup[id >> 8];
    // The type id is spelled out instead of taken from kindWordOf, which makeItem uses: 0x50A
    // shifted by 8 gives 0x07050A00.
    const ZeDTI* dti = ZeDTI::findById(0x07000000u | id << 8);
    ASSERT_NE(dti, nullptr);
    EXPECT_EQ(dti->getParent(), &uItem::DTI);
    // Upper-case digits only for 0x50A-0x50F and 0x51A-0x51B.
    const bool upper = (id >= 0x50A && id <= 0x50F) || id == 0x51A || id == 0x51B;
    char name[16];
    // The name comparison is case-sensitive, so the digits' case matters here, while the model
    // paths below are in lower case throughout.
    std::snprintf(name, sizeof name, upper ? "uIt%04X" : "uIt%04x", unsigned(id));
    EXPECT_STREQ(dti->getName(), name);
    std::unique_ptr<uItem> item = makeItem(id);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->getItemId(), id);
    ASSERT_EQ(item->getResourceCount(), 3u);
    const uWork::ResourceRow* rows = item->getResourceTable();
    EXPECT_EQ(rows[0].mpClass, &rModel::DTI);
    EXPECT_EQ(rows[1].mpClass, &rObjAdj::DTI);
    EXPECT_EQ(rows[2].mpClass, &rHit::DTI);
    ASSERT_NE(rows[0].mpPath, nullptr) << "every item has a model";
    char own[40];
    std::snprintf(own, sizeof own, "pawn\\it\\it%04x\\model\\it%04x", unsigned(id), unsigned(id));
    // Counts the ids whose model is not in a folder of their own, such as 0x450, which uses
    // it0407_00.
    if (pathOf(rows[0]) != own) ++familyModels;
    withObjAdj += rows[1].mpPath != nullptr;
    withHit += rows[2].mpPath != nullptr;
  }
  // The groups add up to the 109 records expected at the top, so a new class needs both numbers
  // changed.
  const u32 groups[8] = {1, 0, 12, 8, 54, 20, 5, 9};
  for (u32 g = 0; g < 8; ++g) EXPECT_EQ(perGroup[g], groups[g]) << "group " << g;
  EXPECT_EQ(familyModels, 35u) << "seven families of five";
  // The terms 12 and 8 match the sizes of groups 2 and 3; 0x41d, 0x41f and 0x425 are among the
  // rest.
  EXPECT_EQ(withObjAdj, 12u + 8u + 4u + 1u + 4u);
  EXPECT_EQ(withHit, 54u + 1u) << "group 4 and 0x506";
}

TEST(ItemClasses, RowsNameTheirPaths) {
  // The family models follow a pattern: each family starts seven ids after the last, from 0x450
  // with it0407_00. The third family, it0409, thus starts at 0x45E, and 0x460 is two further on,
  // hence it0409_02.
  const struct {
    u32 mId;
    const char* mpModel;
    const char* mpObjAdj;  // null: no path
    const char* mpHit;
  } cases[] = {
      {0x0000, "pawn\\it\\it0000\\model\\it0000", nullptr, nullptr},
      {0x0201, "pawn\\it\\it0201\\model\\it0201", kSoft0201, nullptr},
      {0x0211, "pawn\\it\\it0211\\model\\it0211", kSoft0201, nullptr},
      {0x0300, "pawn\\it\\it0300\\model\\it0300", kSoft0201, nullptr},
      {0x0309, "pawn\\it\\it0309\\model\\it0309", kSoft0201, nullptr},
      {0x0424, "pawn\\it\\it0424\\model\\it0424", nullptr, kSoft0000},
      {0x041d, "pawn\\it\\it041d\\model\\it041d", "pawn\\it\\it041b\\soft\\it041b", kSoft0000},
      {0x041f, "pawn\\it\\it041f\\model\\it041f", "pawn\\it\\it041f\\soft\\it041f", kSoft0000},
      {0x0425, "pawn\\it\\it0425\\model\\it0425", kSoft0000, kSoft0000},
      {0x0450, "pawn\\it\\it0407\\model\\it0407_00", nullptr, kSoft0000},
      {0x0452, "pawn\\it\\it0407\\model\\it0407_02", nullptr, kSoft0000},
      {0x045b, "pawn\\it\\it0408\\model\\it0408_04", nullptr, kSoft0000},
      {0x0460, "pawn\\it\\it0409\\model\\it0409_02", nullptr, kSoft0000},
      {0x0469, "pawn\\it\\it040a\\model\\it040a_04", nullptr, kSoft0000},
      {0x046c, "pawn\\it\\it040b\\model\\it040b_00", nullptr, kSoft0000},
      {0x0475, "pawn\\it\\it040c\\model\\it040c_02", nullptr, kSoft0000},
      {0x047e, "pawn\\it\\it040d\\model\\it040d_04", nullptr, kSoft0000},
      {0x0503, "pawn\\it\\it0503\\model\\it0503", nullptr, nullptr},
      {0x0506, "pawn\\it\\it0506\\model\\it0506", nullptr, kSoft0000},
      {0x050a, "pawn\\it\\it050a\\model\\it050a", nullptr, nullptr},
      {0x051b, "pawn\\it\\it051b\\model\\it051b", nullptr, nullptr},
      {0x0608, "pawn\\it\\it0608\\model\\it0608", nullptr, nullptr},
      {0x0709, "pawn\\it\\it0709\\model\\it0709", nullptr, nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.mId);
    std::unique_ptr<uItem> item = makeItem(c.mId);
    ASSERT_NE(item, nullptr);
    const uWork::ResourceRow* rows = item->getResourceTable();
    EXPECT_EQ(pathOf(rows[0]), c.mpModel);
    EXPECT_EQ(pathOf(rows[1]), c.mpObjAdj ? c.mpObjAdj : "(none)");
    EXPECT_EQ(pathOf(rows[2]), c.mpHit ? c.mpHit : "(none)");
  }
  EXPECT_STREQ(uIt050A::DTI.getName(), "uIt050A");
  EXPECT_EQ(uIt050A::kKindId, 0x07050A00u);
}

class ItemClassWorld : public itemunittest::ItemWorld {
protected:
  void SetUp() override {
    ItemWorld::SetUp();
    mItemManager = std::make_unique<sItem>();
  }
  void TearDown() override {
    // The manager is made after the world and goes before it, so it never outlives the world it
    // was set up in.
    mItemManager.reset();
    ItemWorld::TearDown();
  }
  std::unique_ptr<sItem> mItemManager;
};

TEST_F(ItemClassWorld, TheManagerMakesTheClassOfAnId) {
  // Two ids with family models and one whose class name has upper-case digits.
  for (u32 id : {0x460u, 0x452u, 0x50Au}) {
    uItem* item = mItemManager->createById(7, id, 0, 0);
    ASSERT_NE(item, nullptr) << std::hex << id;
    // Compares the exact class, because a cast to uItem would succeed for any of them.
    EXPECT_EQ(item->getDTI(), ZeDTI::findById(uItem::kindWordOf(id)));
    EXPECT_EQ(item->getItemId(), id);
    item->kill();
  }
  EXPECT_NE(mItemManager->createById(7, 0x460, 0, 0)->castTo<uIt0460>(), nullptr);
}

// The recovery item 0x300 has a row in the item table and is handed over
// like the other supplies: the manager makes it, with its own model and
// the supplies' shared push-out shapes.
TEST_F(ItemClassWorld, TheFirstRecoveryItemHasItsClass) {
  EXPECT_NE(sParameter::findItemInfo(0x300), nullptr);
  uItem* item = mItemManager->createById(7, 0x300, 0, 0);
  ASSERT_NE(item, nullptr);
  EXPECT_NE(item->castTo<uIt0300>(), nullptr);
  EXPECT_EQ(item->getDTI()->getId(), 0x07030000u);
  EXPECT_EQ(item->getItemId(), 0x300u);
  item->kill();
}

// 0x211's row, open for a test and restored after it.
class ExSlotPatch {
public:
  // Writes into the shared table itself, hence the const_cast. If the row is missing, nothing is
  // saved and the destructor writes nothing.
  explicit ExSlotPatch(u32 flag)
      : mpRow(const_cast<sParameter::ITEM_INFO_STRUCT*>(sParameter::findItemInfo(0x211))) {
    if (!mpRow) return;
    mSaved = mpRow->mExSlotFlag;
    mpRow->mExSlotFlag = flag;
  }
  ~ExSlotPatch() {
    if (mpRow) mpRow->mExSlotFlag = mSaved;
  }
  // A copy would write the saved flag back a second time, possibly over a later patch.
  ExSlotPatch(const ExSlotPatch&) = delete;
  ExSlotPatch& operator=(const ExSlotPatch&) = delete;
  bool isOpen() const { return mpRow != nullptr; }

private:
  sParameter::ITEM_INFO_STRUCT* mpRow;
  u32 mSaved = 0;
};

TEST_F(ItemClassWorld, TheGlowingItemGlowsOnlyWhileItLies) {
  // Declared before the item, so the row is restored only after the item is gone.
  ExSlotPatch patch(uIt0211::kGlowSlotFlag);
  ASSERT_TRUE(patch.isOpen());
  // Effect 13 is what EffType 3 plays, the type that onPut sets below.
  addList(coreKey(13));
  uIt0211 item;
  // Any value other than 3 would do; it shows that onPut overwrites the type.
  item.mDropItem.mItemSetInfo.EffType = 5;
  item.mbThrown = true;
  item.onPut();
  EXPECT_FALSE(item.mbThrown) << "the throw request is cleared";
  EXPECT_EQ(item.mDropItem.mItemSetInfo.EffType, 3) << "whatever it was before";
  ASSERT_EQ(effecttest::listed().size(), 1u);
  EXPECT_EQ(spawned(coreKey(13)).size(), 1u);
  const s32 glow = item.mDropItem.mEffectHandle;
  EXPECT_GT(glow, 0);
  // Set again because onPut has cleared it, so that onGet's own clearing can be seen.
  item.mbThrown = true;
  item.onGet();
  EXPECT_FALSE(item.mbThrown);
  EXPECT_FALSE(listedHandle(glow)) << "picked up, the glow ends";
  EXPECT_EQ(item.mDropItem.mEffectHandle, cDropItem::kNoHandle);
}

TEST_F(ItemClassWorld, TheGlowingItemWithAnotherSlotMarkIsAPlainItem) {
  ExSlotPatch patch(2);
  ASSERT_TRUE(patch.isOpen());
  // With all 256 numbers registered, an empty list at the end means that no glow was asked for,
  // not that its effect was missing.
  for (u32 no = 0; no < 256; ++no) addList(coreKey(no));
  uIt0211 item;
  item.mDropItem.mItemSetInfo.EffType = 5;
  item.onPut();
  item.onGet();
  // The type set above survives, so with this slot mark onPut leaves the description alone too.
  EXPECT_EQ(item.mDropItem.mItemSetInfo.EffType, 5);
  EXPECT_TRUE(effecttest::listed().empty());
}

}  // namespace
