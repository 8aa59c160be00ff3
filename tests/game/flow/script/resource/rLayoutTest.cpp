// Placement lists: their entries, the document they load from and save to,
// damaged documents, and the baking of held references before a save.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "core/io/ZeMemoryStream.h"
#include "core/io/ZeMemoryStreamBytes.h"
#include "core/object/ZePropertyList.h"
#include "game/flow/script/scenario/cSetInfo.h"
#include "game/flow/script/scenario/cSetInfoEnemy.h"
#include "game/flow/script/resource/rLayout.h"
#include "game/flow/script/resource/rStartPos.h"
#include "game/flow/script/scenario/cSetInfoItem.h"
#include "game/object/uOmDoor.h"
#include "resource/sResource.h"
#include "tests/game/flow/manager/ModelRootTestSupport.h"
#include "tests/game/flow/script/HandDocumentTestSupport.h"

namespace {

// A placement record that counts its live instances.
class tlCountedInfo : public cSetInfoCoord {
  ZE_DTI_DECLARE(tlCountedInfo)
public:
  tlCountedInfo() { ++sLive; }
  ~tlCountedInfo() override { --sLive; }
  static inline int sLive = 0;
};

// An XML-form resource whose child class reads the native form of the same path.
class tlLotForm : public cResource {
  ZE_DTI_DECLARE(tlLotForm)
public:
  tlLotForm() { mAttr = kAttrDerived; }
  const char* getExtension() override { return "ltf.xml"; }
  bool load(ZeStream*) override { return true; }
};

class tlLotFormNative : public tlLotForm {
  ZE_DTI_DECLARE(tlLotFormNative)
public:
  tlLotFormNative() { mAttr = kAttrNative; }
  const char* getExtension() override { return "ltf"; }
};

// A placement record holding resources: as a class reference, as
// "resource" values of one class and of any class, and a further record
// below it.
class tlHoldingInfo : public cSetInfo {
  ZE_DTI_DECLARE(tlHoldingInfo)
public:
  ~tlHoldingInfo() override {
    if (mpHeld) mpHeld->release();
    if (mpValue) mpValue->release();
    if (mpAny) mpAny->release();
    delete mpNext;
  }
  void registerProperties(ZePropertyList* list) override {
    cSetInfo::registerProperties(list);
    list->addMember(this, "mpHeld", ZeProperty::kClassRef, &mpHeld);
    list->addCustom(this, "mpValue", "resource", &mpValue);
    list->addCustom(this, "mpAny", "resource", &mpAny);
    list->addMember(this, "mpNext", ZeProperty::kClassRef, &mpNext);
  }
  cResource* mpHeld = nullptr;
  tlLotForm* mpValue = nullptr;
  cResource* mpAny = nullptr;  // any resource class
  tlHoldingInfo* mpNext = nullptr;
};

}  // namespace

ZE_DTI_DEFINE(tlCountedInfo, cSetInfoCoord, 0, 0)
ZE_DTI_DEFINE(tlLotForm, cResource, 0, 0)
ZE_DTI_DEFINE(tlLotFormNative, tlLotForm, 0, 0)
ZE_DTI_DEFINE(tlHoldingInfo, cSetInfo, 0, 0)

namespace {

// The document of a list with one entry: number 7, placing "uOmDoor" from a
// coordinate record. Classes: 0 the list, 1 the entry, 2 the record. With
// kListTwice the list's class names "mSetInfos" a second time, and the
// second value names the entry already read (object 1) once more; with
// kEntryTwice the list holds the entry at index 0 and again at index 1.
enum class Twice { kNone, kListTwice, kEntryTwice };
std::vector<u8> handWrittenList(Twice twice = Twice::kNone) {
  using gametest::Bytes;
  std::vector<gametest::HandClass::Field> listFields = gametest::resourceFields();
  listFields.push_back({"mSetInfos", ZeProperty::kClassRef, 0xA0, 4});
  if (twice == Twice::kListTwice) listFields.push_back(listFields.back());
  const std::vector<gametest::HandClass> classes = {
      {rLayout::DTI.getId(), listFields},
      {rLayout::SetInfo::DTI.getId(),
       {{"mID", ZeProperty::kS32, 0, 4},
        {"mInfoClass", ZeProperty::kString, 0, 4},
        {"mUnitClass", ZeProperty::kString, 0, 4},
        {"mpInfo", ZeProperty::kClassRef, 0, 4}}},
      {cSetInfoCoord::DTI.getId(),
       {{"mName", ZeProperty::kString, 0x80, 4},
        {"mParentName", ZeProperty::kString, 0, 4},
        {"mParentNo", ZeProperty::kS32, 0, 4},
        {"mOrder", ZeProperty::kU32, 0, 4},
        {"mPosition", ZeProperty::kVector3, 0, 16},
        {"mAngle", ZeProperty::kVector3, 0, 16},
        {"mScale", ZeProperty::kVector3, 0, 16}}}};
  // The entry: number, record class, unit class, and the record: an empty
  // name and parent name, parent number 0, rotation order 4, position and
  // angles zero, scale one (vectors in four words).
  constexpr u32 kOne = 0x3f800000;
  Bytes record;
  record.u32v(1).text("").u32v(1).text("").u32v(1).u32v(0).u32v(1).u32v(4);
  record.u32v(1).zeros(16).u32v(1).zeros(16).u32v(1).u32v(kOne).u32v(kOne).u32v(kOne).u32v(0);
  Bytes entry;
  entry.u32v(1).u32v(7).u32v(1).text("cSetInfoCoord").u32v(1).text("uOmDoor");
  entry.u32v(1).record(2, 2, record);
  // The list: what every resource stores, and the one entry.
  Bytes list;
  gametest::resourceValues(list);
  list.u32v(twice == Twice::kEntryTwice ? 2 : 1).record(1, 1, entry);
  if (twice == Twice::kEntryTwice) list.reference(1, 1);
  if (twice == Twice::kListTwice) list.u32v(1).reference(1, 1);
  return gametest::handDocument(rLayout::kTag, classes, Bytes().record(0, 0, list));
}

std::vector<u8> saved(rLayout& list) {
  ZeMemoryStream stream;
  EXPECT_TRUE(list.save(&stream));
  return writtenBytes(stream);
}

bool loadInto(cResource& resource, std::vector<u8>& bytes) {
  ZeMemoryStream stream(bytes.data(), u32(bytes.size()), ZeMemoryStream::kReadable);
  return resource.load(&stream);
}

cSetInfoCoord* coord(const char* name) {
  cSetInfoCoord* info = new cSetInfoCoord;
  info->mName = name;
  return info;
}

// ---- Entries

TEST(LayoutEntries, NameIsTheCoordinateRecordsOwnElseEmpty) {
  cSetInfoPawn* pawn = new cSetInfoPawn;
  pawn->mName = "pawn01";
  cSetInfoItem* item = new cSetInfoItem;
  item->mName = "item01";  // an item record is a pawn record too
  struct Case {
    cSetInfo* mpInfo;
    const char* mName;
  } cases[] = {{coord("door00"), "door00"}, {pawn, "pawn01"}, {item, "item01"}, {new cSetInfo, ""}, {nullptr, ""}};
  for (const Case& c : cases) {
    rLayout::SetInfo entry("uOmDoor", c.mpInfo);
    EXPECT_STREQ(entry.getName(), c.mName);
    EXPECT_STREQ(entry.mInfoClass.getText(), c.mpInfo ? c.mpInfo->getDTI()->getName() : "");
    EXPECT_EQ(entry.mID, -1);
    // The name is read through the property, and never stored.
    ZePropertyList list;
    entry.registerProperties(&list);
    ZeProperty* name = list.findByName("Name");
    ASSERT_NE(name, nullptr);
    EXPECT_STREQ(name->getString(), c.mName);
    EXPECT_TRUE(name->mAttribute & ZeProperty::kAttrNotStored);
  }
}

TEST(LayoutEntries, ResizeSetAndAddOwnTheirEntries) {
  tlCountedInfo::sLive = 0;
  {
    rLayout list;
    list.addSetInfo(new rLayout::SetInfo("a", new tlCountedInfo));
    list.addSetInfo(new rLayout::SetInfo("b", new tlCountedInfo));
    rLayout::SetInfo* second = list.getSetInfo(1);
    list.addSetInfo(second);  // already held: not added twice
    EXPECT_EQ(list.getSetInfoCount(), 2u);
    EXPECT_EQ(list.getSetInfo(2), nullptr);
    // Setting an entry destroys the one it replaces; an entry held at another
    // index, or an index past the count, is refused.
    EXPECT_TRUE(list.setSetInfo(new rLayout::SetInfo("c", new tlCountedInfo), 0));
    EXPECT_EQ(tlCountedInfo::sLive, 2);
    EXPECT_FALSE(list.setSetInfo(second, 0));
    rLayout::SetInfo* spare = new rLayout::SetInfo("d", new tlCountedInfo);
    EXPECT_FALSE(list.setSetInfo(spare, 2));
    delete spare;
    // Null takes an entry out without destroying it.
    EXPECT_TRUE(list.setSetInfo(nullptr, 1));
    EXPECT_EQ(list.getSetInfo(1), nullptr);
    EXPECT_EQ(tlCountedInfo::sLive, 2);
    delete second;
    // Resizing destroys every entry and its record, then leaves empty entries.
    EXPECT_TRUE(list.resizeSetInfos(3));
    EXPECT_EQ(tlCountedInfo::sLive, 0);
    EXPECT_EQ(list.getSetInfoCount(), 3u);
    for (u32 n = 0; n < 3; ++n) EXPECT_EQ(list.getSetInfo(n), nullptr);
    EXPECT_FALSE(list.resizeSetInfos(rLayout::kSetInfoMax + 1));
    list.setSetInfo(new rLayout::SetInfo("e", new tlCountedInfo), 2);
  }
  EXPECT_EQ(tlCountedInfo::sLive, 0);  // the list's destruction took the last one
}

// ---- The document

TEST(LayoutDocument, WritesAndReadsTheLayoutWrittenByHand) {
  rLayout list;
  rLayout::SetInfo* entry = new rLayout::SetInfo("uOmDoor", new cSetInfoCoord);
  entry->mID = 7;
  list.addSetInfo(entry);
  EXPECT_EQ(saved(list), handWrittenList());

  std::vector<u8> bytes = handWrittenList();
  rLayout back;
  ASSERT_TRUE(loadInto(back, bytes));
  ASSERT_EQ(back.getSetInfoCount(), 1u);
  const rLayout::SetInfo* read = back.getSetInfo(0);
  ASSERT_NE(read, nullptr);
  EXPECT_EQ(read->mID, 7);
  EXPECT_STREQ(read->mInfoClass.getText(), "cSetInfoCoord");
  EXPECT_STREQ(read->mUnitClass.getText(), "uOmDoor");
  ASSERT_NE(read->mpInfo, nullptr);
  EXPECT_EQ(read->mpInfo->getDTI(), &cSetInfoCoord::DTI);
}

TEST(LayoutDocument, AListNamedTwiceKeepsItsEntryWhole) {
  // Sizing the list again for the second value must not destroy the entry
  // the first one made: the reader still holds it and names it again.
  std::vector<u8> bytes = handWrittenList(Twice::kListTwice);
  rLayout list;
  ASSERT_TRUE(loadInto(list, bytes));
  ASSERT_EQ(list.getSetInfoCount(), 1u);
  const rLayout::SetInfo* entry = list.getSetInfo(0);
  ASSERT_NE(entry, nullptr);
  EXPECT_EQ(entry->mID, 7);
  EXPECT_STREQ(entry->mUnitClass.getText(), "uOmDoor");
}

TEST(LayoutDocument, RefusesOneEntryAtTwoIndices) {
  std::vector<u8> bytes = handWrittenList(Twice::kEntryTwice);
  rLayout list;
  EXPECT_FALSE(loadInto(list, bytes));
  EXPECT_EQ(list.getSetInfoCount(), 0u);
}

TEST(LayoutDocument, RoundTripsEveryKindOfEntry) {
  rLayout list;
  cSetInfoItem* item = new cSetInfoItem;
  item->mItemSet.ItemId = 0x20a;
  item->mLife = 4;
  list.addSetInfo(new rLayout::SetInfo("uItem", item));
  list.addSetInfo(new rLayout::SetInfo("uEm10", new cSetInfoEm10));
  list.addSetInfo(new rLayout::SetInfo("uOmDoor", nullptr));  // no record
  list.addSetInfo(new rLayout::SetInfo("", coord("x")));       // no unit class
  list.getSetInfo(1)->mID = 12;
  list.resizeSetInfos(list.getSetInfoCount());  // and then: all empty entries
  list.addSetInfo(new rLayout::SetInfo("uItem", item = new cSetInfoItem));
  item->mItemSet.ItemId = 0x303;
  item->mLife = 9;
  rLayout::SetInfo* em = new rLayout::SetInfo("uEm10", new cSetInfoEm10);
  em->mID = 12;
  list.addSetInfo(em);
  std::vector<u8> bytes = saved(list);

  rLayout back;
  ASSERT_TRUE(loadInto(back, bytes));
  ASSERT_EQ(back.getSetInfoCount(), 6u);
  for (u32 n = 0; n < 4; ++n) EXPECT_EQ(back.getSetInfo(n), nullptr) << n;
  const rLayout::SetInfo* first = back.getSetInfo(4);
  ASSERT_NE(first, nullptr);
  ASSERT_NE(first->mpInfo, nullptr);
  const cSetInfoItem* readItem = first->mpInfo->castTo<cSetInfoItem>();
  ASSERT_NE(readItem, nullptr);
  EXPECT_EQ(readItem->mItemSet.ItemId, 0x303u);
  EXPECT_EQ(readItem->mLife, 9u);
  EXPECT_STREQ(first->mInfoClass.getText(), "cSetInfoItem");
  const rLayout::SetInfo* second = back.getSetInfo(5);
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(second->mID, 12);
  ASSERT_NE(second->mpInfo, nullptr);
  EXPECT_NE(second->mpInfo->castTo<cSetInfoEm10>(), nullptr);
  // Saving what was read gives the same document.
  EXPECT_EQ(saved(back), bytes);

  // Loading again replaces the entries of the first load.
  rLayout one;
  one.addSetInfo(new rLayout::SetInfo("uOmDoor", new cSetInfoCoord));
  std::vector<u8> small = saved(one);
  ASSERT_TRUE(loadInto(back, small));
  EXPECT_EQ(back.getSetInfoCount(), 1u);
}

TEST(LayoutDocument, RefusesDamagedDocumentsAndKeepsNothingOfThem) {
  std::vector<u8> good = handWrittenList();
  // A list document is not a start-position document, nor the reverse.
  {
    rStartPos positions;
    std::vector<u8> bytes = good;
    EXPECT_FALSE(loadInto(positions, bytes));
    rStartPos one;
    one.resizeInfo(1);
    ZeMemoryStream stream;
    ASSERT_TRUE(one.save(&stream));
    std::vector<u8> other = writtenBytes(stream);
    rLayout list;
    EXPECT_FALSE(loadInto(list, other));
  }
  // Every cut of the document is refused and leaves the list empty.
  tlCountedInfo::sLive = 0;
  for (size_t size = 0; size < good.size(); ++size) {
    rLayout list;
    list.addSetInfo(new rLayout::SetInfo("kept", new tlCountedInfo));
    std::vector<u8> cut(good.begin(), good.begin() + ptrdiff_t(size));
    EXPECT_FALSE(loadInto(list, cut)) << size;
    EXPECT_EQ(list.getSetInfoCount(), 0u) << size;
  }
  EXPECT_EQ(tlCountedInfo::sLive, 0);
  // Damaged bytes anywhere: refused or read, never a crash or a leak (the
  // sanitizers watch). Each draw in its own variable.
  std::mt19937 random(20261217);
  for (int round = 0; round < 400; ++round) {
    std::vector<u8> bytes = good;
    const size_t at = random() % bytes.size();
    const u8 value = u8(random());
    bytes[at] = value;
    rLayout list;
    if (loadInto(list, bytes))
      for (u32 n = 0; n < list.getSetInfoCount(); ++n) (void)list.getSetInfo(n);
  }
}

TEST(LayoutDocument, RefusesOneRecordHeldByTwoEntries) {
  // Two entries naming one record: the second names it by reference, as a
  // damaged or hostile file may. Each entry would destroy it.
  tlCountedInfo::sLive = 0;
  std::vector<u8> bytes;
  {
    rLayout list;
    tlCountedInfo* shared = new tlCountedInfo;
    list.addSetInfo(new rLayout::SetInfo("uOmDoor", shared));
    list.addSetInfo(new rLayout::SetInfo("uOmDoor", shared));
    bytes = saved(list);
    list.getSetInfo(1)->mpInfo = nullptr;
  }
  ASSERT_EQ(tlCountedInfo::sLive, 0);
  rLayout back;
  back.setPath("stage\\s100\\scr\\s100_id000");
  EXPECT_FALSE(loadInto(back, bytes));
  EXPECT_EQ(back.getSetInfoCount(), 0u);
  EXPECT_EQ(tlCountedInfo::sLive, 0);
}


// ---- Baking before a save

// A resource manager over a throw-away root holding the XML and the native
// form of "d\\x" and "d\\y".
class LayoutBake : public ::testing::Test {
protected:
  void SetUp() override {
    for (const char* file : {"resource/d/x.ltf.xml", "resource/d/y.ltf.xml", "nativePC/d/x.ltf", "nativePC/d/y.ltf"}) {
      const std::filesystem::path path = std::filesystem::path(mRoot.string()) / file;
      std::filesystem::create_directories(path.parent_path());
      std::ofstream(path, std::ios::binary) << "form";
    }
    mpManager = std::make_unique<sResource>(sResource::kRingSize, 1);
    mpManager->setRootDirectory(mRoot.string().c_str());
  }
  void TearDown() override {
    for (cResource* r : mHeld) r->release();
    mpManager.reset();
  }
  // An XML-form resource; the test keeps a reference of its own.
  cResource* xmlForm(const char* path) {
    cResource* r = mpManager->getResource(&tlLotForm::DTI, path, sResource::kLoadNow);
    EXPECT_NE(r, nullptr);
    if (!r) return nullptr;
    EXPECT_EQ(r->getDTI(), &tlLotForm::DTI);
    r->addRef();
    mHeld.push_back(r);
    return r;
  }

  gametest::ModelRoot mRoot;
  std::unique_ptr<sResource> mpManager;
  std::vector<cResource*> mHeld;
};

TEST_F(LayoutBake, HeldResourcesTakeTheirNativeFormBeforeTheListIsWritten) {
  cResource* x = xmlForm("d\\x");
  cResource* y = xmlForm("d\\y");
  ASSERT_TRUE(x && y);
  rLayout list;
  tlHoldingInfo* info = new tlHoldingInfo;
  info->mpHeld = x;
  info->mpValue = static_cast<tlLotForm*>(y);
  info->mpAny = xmlForm("d\\x");
  list.addSetInfo(new rLayout::SetInfo("uOmDoor", info));
  ZeMemoryStream stream;
  ASSERT_TRUE(list.save(&stream));
  // Both are now the native form of their path; the XML forms went back.
  ASSERT_NE(info->mpHeld, nullptr);
  EXPECT_EQ(info->mpHeld->getDTI(), &tlLotFormNative::DTI);
  EXPECT_STREQ(info->mpHeld->mPath, "d\\x");
  ASSERT_NE(info->mpValue, nullptr);
  EXPECT_EQ(info->mpValue->getDTI(), &tlLotFormNative::DTI);
  EXPECT_STREQ(info->mpValue->mPath, "d\\y");
  ASSERT_NE(info->mpAny, nullptr);
  EXPECT_EQ(info->mpAny, info->mpHeld);
  EXPECT_EQ(x->mRefCount, 2);  // the test's two
  EXPECT_EQ(y->mRefCount, 1);
  // The document names the native class.
  const std::string text(reinterpret_cast<const char*>(stream.getBuffer()), stream.tell());
  EXPECT_NE(text.find("tlLotFormNative"), std::string::npos);
  // A second save finds nothing left to bake.
  cResource* native = info->mpHeld;
  ZeMemoryStream again;
  ASSERT_TRUE(list.save(&again));
  EXPECT_EQ(info->mpHeld, native);
}

TEST_F(LayoutBake, ObjectsBelowTheTenthListAreNotBaked) {
  // The list's own properties are depth 0, the entry's 1, its record's 2: the
  // record n links down holds its resource in the list of depth n + 2.
  constexpr u32 kChain = 10;
  tlHoldingInfo* records[kChain];
  for (u32 n = 0; n < kChain; ++n) {
    records[n] = new tlHoldingInfo;
    records[n]->mpHeld = xmlForm("d\\x");
    if (n > 0) records[n - 1]->mpNext = records[n];
  }
  rLayout list;
  list.addSetInfo(new rLayout::SetInfo("uOmDoor", records[0]));
  ZeMemoryStream stream;
  ASSERT_TRUE(list.save(&stream));
  for (u32 n = 0; n < kChain; ++n) {
    const bool baked = n + 2 <= rLayout::kBakeDepthMax;
    const ZeDTI* expected = baked ? static_cast<const ZeDTI*>(&tlLotFormNative::DTI) : &tlLotForm::DTI;
    EXPECT_EQ(records[n]->mpHeld->getDTI(), expected) << n;
  }
}

}  // namespace
