// Binary form of the object serializer: hand-written golden documents, shared
// and reference-only objects, document kinds, skipped records, and refusals.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "core/ZeError.h"
#include "core/io/ZeMemoryStream.h"
#include "core/io/ZeMemoryStreamBytes.h"
#include "core/io/ZeObjectSerializer.h"
#include "core/math/ZeVector.h"
#include "core/object/ZeArray.h"
#include "core/object/ZeFCurve.h"
#include "core/object/ZePropertyList.h"
#include "core/object/cSystem.h"
#include "tests/core/io/HandBytesTestSupport.h"

namespace {

class serLeaf : public ZeObject {
  ZE_DTI_DECLARE(serLeaf)
public:
  void registerProperties(ZePropertyList* list) override { list->addMember(this, "mValue", ZeProperty::kU32, &mValue); }
  u32 mValue = 5;
};

class serPair : public ZeObject {
  ZE_DTI_DECLARE(serPair)
public:
  void registerProperties(ZePropertyList* list) override {
    list->addMember(this, "mpA", ZeProperty::kClassRef, &mpA);
    list->addMember(this, "mpB", ZeProperty::kClassRef, &mpB);
    list->addMember(this, "mpRef", ZeProperty::kClassRef, &mpRef, ZeProperty::kAttrReference);
    list->addMember(this, "mPos", ZeProperty::kVector3, &mPos);
    list->addMember(this, "mName", ZeProperty::kString, &mName);
    list->addArray(this, "mList", ZeProperty::kU16, mList);
    list->addMember(this, "mFlag", ZeProperty::kBool, &mFlag);
    list->addMember(this, "mProp", ZeProperty::kProperty, &mProp);
  }
  serLeaf* mpA = nullptr;
  serLeaf* mpB = nullptr;
  serLeaf* mpRef = nullptr;
  ZeVector3 mPos;
  ZeString mName;
  u16 mList[3] = {};
  bool mFlag = false;
  ZeProperty mProp;
};

class serKinds : public ZeObject {
  ZE_DTI_DECLARE(serKinds)
public:
  void registerProperties(ZePropertyList* list) override {
    list->addMember(this, "mConfig", ZeProperty::kU32, &mConfig, ZeProperty::kAttrDocument1);
    list->addMember(this, "mScene", ZeProperty::kU32, &mScene, ZeProperty::kAttrDocument0);
    list->addMember(this, "mPlain", ZeProperty::kU32, &mPlain);
    list->addMember(this, "mHidden", ZeProperty::kU32, &mHidden, ZeProperty::kAttrNotStored);
    list->addMember(this, "mPos", ZeProperty::kU32, &mPos);
  }
  u32 mConfig = 1, mScene = 2, mPlain = 3, mHidden = 4, mPos = 5;
};

class serChain : public ZeObject {
  ZE_DTI_DECLARE(serChain)
public:
  void registerProperties(ZePropertyList* list) override {
    list->addMember(this, "mpNext", ZeProperty::kClassRef, &mpNext);
  }
  ~serChain() override { delete mpNext; }
  serChain* mpNext = nullptr;
};

// Counts its live instances, so a test sees every object a read makes and frees.
class serCounted : public ZeObject {
  ZE_DTI_DECLARE(serCounted)
public:
  serCounted() { ++sLive; }
  ~serCounted() override { --sLive; }
  void registerProperties(ZePropertyList* list) override { list->addMember(this, "mValue", ZeProperty::kU32, &mValue); }
  static inline int sLive = 0;
  u32 mValue = 0;
};

// Owns what it holds as a curve owns its keys: two counted items from its
// constructor in a non-owning array, an owned child and an owned serOwner; its
// parent is a reference only.
class serOwner : public ZeObject {
  ZE_DTI_DECLARE(serOwner)
public:
  serOwner() {
    mItems.push(new serCounted);
    mItems.push(new serCounted);
  }
  ~serOwner() override {
    mItems.deleteAll();
    delete mpChild;
    delete mpOwned;
  }
  void registerProperties(ZePropertyList* list) override {
    list->addMember(this, "mItems", ZeProperty::kClass, &mItems);
    list->addMember(this, "mpChild", ZeProperty::kClassRef, &mpChild);
    list->addMember(this, "mpOwned", ZeProperty::kClassRef, &mpOwned);
    list->addMember(this, "mpParent", ZeProperty::kClassRef, &mpParent, ZeProperty::kAttrReference);
  }
  ZeArray mItems;
  serCounted* mpChild = nullptr;
  serOwner* mpOwned = nullptr;
  serOwner* mpParent = nullptr;
};

// Holds its nodes by value, as the editable navigation mesh does: the
// element setter copies, and a resize makes every node afresh.
class serValueStore : public ZeObject {
  ZE_DTI_DECLARE(serValueStore)
public:
  void registerProperties(ZePropertyList* list) override {
    if (ZeProperty* p = list->addArrayAccessor<&serValueStore::getNode, &serValueStore::setNode,
                                               &serValueStore::getNodeCount, &serValueStore::resizeNodes>(
            this, "mNodes", ZeProperty::kClassRef))
      p->mpClass = &serLeaf::DTI;
  }
  ZeObject* getNode(u32 n) { return n < mNodes.size() ? &mNodes[n] : nullptr; }
  void setNode(ZeObject* node, u32 n) {
    if (node && n < mNodes.size() && node != &mNodes[n]) mNodes[n].mValue = static_cast<serLeaf*>(node)->mValue;
  }
  u32 getNodeCount() { return u32(mNodes.size()); }
  bool resizeNodes(u32 n) {
    std::vector<serLeaf> fresh(n);
    mNodes.swap(fresh);
    return true;
  }
  std::vector<serLeaf> mNodes;
};

// Deletes the child it lets go of whatever a read under way would have it do,
// as some owning setters do.
class serEager : public ZeObject {
  ZE_DTI_DECLARE(serEager)
public:
  serEager() { ++sLive; }
  ~serEager() override {
    delete mpChild;
    --sLive;
  }
  void registerProperties(ZePropertyList* list) override {
    list->addAccessor<&serEager::getChild, &serEager::setChild>(this, "mpChild", ZeProperty::kClassRef);
  }
  ZeObject* getChild() const { return mpChild; }
  void setChild(ZeObject* child) {
    if (child == mpChild) return;
    delete mpChild;
    mpChild = child;
  }
  static inline int sLive = 0;
  ZeObject* mpChild = nullptr;
};

class serAbstract : public ZeObject {
  ZE_DTI_DECLARE(serAbstract)
};

class serSystem : public cSystem {
  ZE_DTI_DECLARE(serSystem)
};

}  // namespace

ZE_DTI_DEFINE(serLeaf, ZeObject, 0, 0)
ZE_DTI_DEFINE(serPair, ZeObject, 0, 0)
ZE_DTI_DEFINE(serKinds, ZeObject, 0, 0)
ZE_DTI_DEFINE(serChain, ZeObject, 0, 0)
ZE_DTI_DEFINE(serCounted, ZeObject, 0, 0)
ZE_DTI_DEFINE(serOwner, ZeObject, 0, 0)
ZE_DTI_DEFINE(serValueStore, ZeObject, 0, 0)
ZE_DTI_DEFINE(serEager, ZeObject, 0, 0)
ZE_DTI_DEFINE(serAbstract, ZeObject, ZeDTI::kAbstract, 0)
ZE_DTI_DEFINE(serSystem, cSystem, 0, 0)

namespace {

// Bytes written out from the document layout by hand.
using handbytes::Bytes;

std::vector<u8> saveBinary(ZeObject* root, u16 tag, u32 kind = 0, bool* ok = nullptr) {
  ZeMemoryStream stream;
  ZeObjectSerializer serializer;
  bool result = serializer.saveBinary(&stream, tag, root, kind);
  if (ok) *ok = result;
  return writtenBytes(stream);
}

ZeObject* loadBinary(std::vector<u8>& bytes, u16 tag, ZeObject* object) {
  ZeMemoryStream stream(bytes.data(), u32(bytes.size()), ZeMemoryStream::kReadable);
  ZeObjectSerializer serializer;
  return serializer.loadBinary(&stream, tag, object, 0);
}

u32 wordAt(const std::vector<u8>& bytes, size_t offset) {
  u32 v;
  std::memcpy(&v, bytes.data() + offset, 4);
  return v;
}

// A document of one serLeaf whose mValue is 0x11223344.
Bytes goldenLeafDocument(u16 tag) {
  Bytes d;
  d.text("QDS").u16v(6).u16v(tag).u32v(1).u32v(44);
  d.u32v(4);                                     // entry offset
  d.u32v(serLeaf::DTI.getId()).u32v(1);          // id, one descriptor
  d.u32v(36).u32v(6 | 0 << 8 | 4 << 16).zeros(16);  // "mValue": u32, 4 bytes
  d.text("mValue").zeros(1);                     // name area padded to 8
  d.u32v(1).u32v(12).u32v(1).u32v(0x11223344);   // root: contents, length 12, one value
  return d;
}

TEST(ZeObjectSerializerBinary, WritesTheGoldenLayout) {
  serLeaf leaf;
  leaf.mValue = 0x11223344;
  std::vector<u8> written = saveBinary(&leaf, 7);
  EXPECT_EQ(written, goldenLeafDocument(7).b);
}

TEST(ZeObjectSerializerBinary, ReadsTheGoldenLayoutAndChecksTheHeader) {
  std::vector<u8> doc = goldenLeafDocument(3).b;
  serLeaf leaf;
  EXPECT_EQ(loadBinary(doc, 2, &leaf), nullptr);  // another tag
  EXPECT_EQ(leaf.mValue, 5u);
  EXPECT_EQ(loadBinary(doc, 3, &leaf), &leaf);
  EXPECT_EQ(leaf.mValue, 0x11223344u);
  ZeObject* created = loadBinary(doc, 3, nullptr);
  ASSERT_NE(created, nullptr);
  EXPECT_EQ(static_cast<serLeaf*>(created->castTo(&serLeaf::DTI))->mValue, 0x11223344u);
  delete created;
  std::vector<u8> badVersion = doc;
  badVersion[4] = 5;
  leaf.mValue = 9;
  EXPECT_EQ(loadBinary(badVersion, 3, &leaf), nullptr);
  EXPECT_EQ(leaf.mValue, 9u);
  // An object of another class is not filled.
  serKinds other;
  EXPECT_EQ(loadBinary(doc, 3, &other), nullptr);
  EXPECT_EQ(other.mPlain, 3u);
}

TEST(ZeObjectSerializerBinary, SharedObjectsReferencesAndValues) {
  serLeaf shared, refOnly;
  shared.mValue = 77;
  refOnly.mValue = 88;
  serPair pair;
  pair.mpA = pair.mpB = &shared;
  pair.mpRef = &refOnly;
  pair.mPos = ZeVector3(1, 2, 3);
  pair.mName = "text";
  pair.mList[0] = 10, pair.mList[1] = 11, pair.mList[2] = 12;
  pair.mFlag = true;
  std::vector<u8> doc = saveBinary(&pair, 1);

  // After the class table: root head, length, then mpA's count and records.
  const u32 root = 16 + wordAt(doc, 12);
  EXPECT_EQ(wordAt(doc, root), 1u);
  EXPECT_EQ(wordAt(doc, root + 8), 1u);                        // mpA: one element
  EXPECT_EQ(wordAt(doc, root + 12), 1u | 1u << 1 | 1u << 16);  // shared leaf with contents
  EXPECT_EQ(wordAt(doc, root + 16), 12u);
  EXPECT_EQ(wordAt(doc, root + 28), 1u);                       // mpB
  EXPECT_EQ(wordAt(doc, root + 32), 1u << 1 | 1u << 16);       // the same leaf, a reference
  EXPECT_EQ(wordAt(doc, root + 40), 1u << 1 | 2u << 16);       // mpRef: reference only
  EXPECT_EQ(wordAt(doc, root + 44), 1u);                       // mPos: 1, 2, 3 and a zero word
  EXPECT_EQ(wordAt(doc, root + 48), 0x3F800000u);
  EXPECT_EQ(wordAt(doc, root + 56), 0x40400000u);
  EXPECT_EQ(wordAt(doc, root + 60), 0u);
  // mProp holds no owner: 0xFFFE, its type byte and name.
  const u8 propRef[] = {0xFE, 0xFF, 0x00, 0x00, ZeProperty::kUndefined, 0};
  EXPECT_NE(std::search(doc.begin(), doc.end(), propRef, propRef + 6), doc.end());

  serPair back;
  ASSERT_EQ(loadBinary(doc, 1, &back), &back);
  ASSERT_NE(back.mpA, nullptr);
  EXPECT_EQ(back.mpA, back.mpB);
  EXPECT_EQ(back.mpA->mValue, 77u);
  // A reference-only object that nothing stores is made anew with its constructor's values.
  ASSERT_NE(back.mpRef, nullptr);
  EXPECT_EQ(back.mpRef->mValue, 5u);
  EXPECT_EQ(back.mPos.x + back.mPos.y + back.mPos.z, 6.0f);
  EXPECT_STREQ(back.mName.getText(), "text");
  EXPECT_EQ(back.mList[2], 12u);
  EXPECT_TRUE(back.mFlag);
  // A reference slot that already holds an object of its class keeps it.
  serLeaf kept;
  kept.mValue = 99;
  serPair again;
  again.mpRef = &kept;
  ASSERT_EQ(loadBinary(doc, 1, &again), &again);
  EXPECT_EQ(again.mpRef, &kept);
  EXPECT_EQ(kept.mValue, 99u);
  delete back.mpA;
  delete back.mpRef;
  delete again.mpA;
}

TEST(ZeObjectSerializerBinary, TheHighestObjectIndexStillNamesOneObject) {
  // The shared leaf of a pair, moved from index 1 to the table's last index.
  serLeaf shared;
  shared.mValue = 77;
  serPair pair;
  pair.mpA = pair.mpB = &shared;
  std::vector<u8> doc = saveBinary(&pair, 1);
  const u32 root = 16 + wordAt(doc, 12);
  for (u32 head : {root + 12, root + 32}) {
    const u32 moved = (wordAt(doc, head) & 0xFFFFu) | 0xFFFFu << 16;
    std::memcpy(&doc[head], &moved, 4);
  }
  serPair back;
  ASSERT_EQ(loadBinary(doc, 1, &back), &back);
  ASSERT_NE(back.mpA, nullptr);
  EXPECT_EQ(back.mpA, back.mpB);
  EXPECT_EQ(back.mpA->mValue, 77u);
  delete back.mpA;
}

TEST(ZeObjectSerializerBinary, NullReferenceIsTheNullHead) {
  serPair pair;
  std::vector<u8> doc = saveBinary(&pair, 1);
  const u32 root = 16 + wordAt(doc, 12);
  EXPECT_EQ(wordAt(doc, root + 12), 0xFFFEu);
  serLeaf leaf;
  serPair back;
  back.mpA = &leaf;
  ASSERT_EQ(loadBinary(doc, 1, &back), &back);
  EXPECT_EQ(back.mpA, nullptr);
}

TEST(ZeObjectSerializerBinary, DocumentKindsSelectProperties) {
  serKinds object;
  struct Case {
    u32 kind;
    u32 descriptors;
  };
  for (const Case& c : {Case{1, 1}, Case{0, 3}, Case{5, 4}}) {
    std::vector<u8> doc = saveBinary(&object, 1, c.kind);
    EXPECT_EQ(wordAt(doc, 16 + 4 + 4) & 0x7FFF, c.descriptors) << c.kind;
  }
  serKinds back;
  back.mConfig = back.mScene = back.mPlain = back.mHidden = 0;
  std::vector<u8> config = saveBinary(&object, 1, 1);
  ASSERT_EQ(loadBinary(config, 1, &back), &back);
  EXPECT_EQ(back.mConfig, 1u);
  EXPECT_EQ(back.mScene + back.mPlain + back.mHidden, 0u);
}

TEST(ZeObjectSerializerBinary, NamesAreStoredOnce) {
  // serPair and serKinds both have "mPos".
  serPair pair;
  std::vector<u8> a = saveBinary(&pair, 1);
  std::string text(a.begin(), a.end());
  EXPECT_EQ(text.find("mPos"), text.rfind("mPos"));
}

TEST(ZeObjectSerializerBinary, UnknownNestedClassIsSkippedExactly) {
  // Root serPair-like entry with "mpA" (classref) then "mValue" (u32); the
  // nested record's class id is known to nobody.
  Bytes d;
  const u32 entriesSize = (8 + 2 * 24) + (8 + 24);
  const char names[] = "mpA\0mValue\0\0";  // 12 bytes, padded
  d.text("QDS").u16v(6).u16v(1).u32v(2).u32v(8 + entriesSize + 12);
  d.u32v(8).u32v(8 + 8 + 48);
  const u32 nameBase = 8 + entriesSize;
  d.u32v(serLeaf::DTI.getId()).u32v(2);
  d.u32v(nameBase).u32v(2 | 4 << 16).zeros(16);
  d.u32v(nameBase + 4).u32v(6 | 4 << 16).zeros(16);
  d.u32v(0x7ABCDEF0).u32v(1);
  d.u32v(nameBase + 4).u32v(6 | 4 << 16).zeros(16);
  d.b.insert(d.b.end(), names, names + 12);
  // Root (class 0) with contents: mpA = one record of class 1, then mValue.
  d.u32v(1).u32v(4 + 4 + 4 + 4 + 4 + 4 + 4 + 4);
  d.u32v(1).u32v(1 | 1 << 1 | 1 << 16).u32v(12).u32v(1).u32v(0xDEAD);
  d.u32v(1).u32v(4242);
  serLeaf leaf;
  ASSERT_EQ(loadBinary(d.b, 1, &leaf), &leaf);
  EXPECT_EQ(leaf.mValue, 4242u);
}

TEST(ZeObjectSerializerBinary, RefusedDocumentsLeaveTheObjectUntouched) {
  serLeaf shared;
  serPair pair;
  pair.mpA = pair.mpB = &shared;
  pair.mName = "name";
  std::vector<u8> doc = saveBinary(&pair, 1);
  // Every cut of the document is refused.
  for (size_t cut = 0; cut < doc.size(); ++cut) {
    std::vector<u8> part(doc.begin(), doc.begin() + long(cut));
    serPair target;
    target.mName = "keep";
    EXPECT_EQ(loadBinary(part, 1, &target), nullptr) << cut;
    EXPECT_STREQ(target.mName.getText(), "keep");
    EXPECT_EQ(target.mpA, nullptr);
  }
  // Class index out of the table, an entry offset past it, a name without end.
  struct Patch {
    size_t offset;
    u32 value;
  };
  const u32 root = 16 + wordAt(doc, 12);
  for (Patch p : {Patch{root, 1u | 9u << 1}, Patch{16, 0xFFFFFF00u}, Patch{12, 0x7FFFFFFFu},
                  Patch{root + 4, 3u}, Patch{root + 4, 0xFFFFFFF0u}, Patch{8, 0x7FFF}}) {
    std::vector<u8> bad = doc;
    std::memcpy(bad.data() + p.offset, &p.value, 4);
    serPair target;
    EXPECT_EQ(loadBinary(bad, 1, &target), nullptr) << p.offset;
    EXPECT_EQ(target.mpA, nullptr);
  }
  // Random damage never crashes; whatever is read is read inside the document.
  std::mt19937 random(11);
  for (int trial = 0; trial < 3000; ++trial) {
    std::vector<u8> bad = doc;
    for (int flips = 1 + trial % 4; flips > 0; --flips) bad[16 + random() % (bad.size() - 16)] ^= u8(1 << random() % 8);
    serPair target;
    ZeObject* got = loadBinary(bad, 1, &target);
    if (got && target.mpA != &shared) delete target.mpA;
    if (got && target.mpB != target.mpA && target.mpB != &shared) delete target.mpB;
    if (got && target.mpRef) delete target.mpRef;
  }
}

TEST(ZeObjectSerializerBinary, NestingLimitsOnWriteAndRead) {
  auto chain = [](int n) {
    auto* head = new serChain;
    serChain* at = head;
    for (int i = 1; i < n; ++i) at = at->mpNext = new serChain;
    return head;
  };
  serChain* fits = chain(63);
  bool ok = false;
  std::vector<u8> doc = saveBinary(fits, 1, 0, &ok);
  EXPECT_TRUE(ok);
  serChain* deep = chain(64);
  saveBinary(deep, 1, 0, &ok);
  EXPECT_FALSE(ok);
  ZeObject* back = loadBinary(doc, 1, nullptr);
  ASSERT_NE(back, nullptr);
  int depth = 0;
  for (serChain* at = static_cast<serChain*>(back); at; at = at->mpNext) ++depth;
  EXPECT_EQ(depth, 63);
  delete static_cast<serChain*>(back);
  // A document nested deeper by hand is refused.
  Bytes d;
  d.text("QDS").u16v(6).u16v(1).u32v(1).u32v(4 + 32 + 8);
  d.u32v(4).u32v(serChain::DTI.getId()).u32v(1).u32v(36).u32v(2 | 4 << 16).zeros(16).text("mpNext").zeros(1);
  const int levels = 70;
  for (int i = 0; i < levels; ++i) d.u32v(1 | u32(i) << 16).u32v(4 + 4 + (levels - 1 - i) * 12 + 4).u32v(1);
  d.u32v(0xFFFE);
  EXPECT_EQ(loadBinary(d.b, 1, nullptr), nullptr);
  delete fits;
  delete deep;
}

TEST(ZeObjectSerializerBinary, DocumentsCreateNoSystemsAndNoAbstractClasses) {
  EXPECT_FALSE(ZeObjectSerializer::isCreatable(&serSystem::DTI));
  EXPECT_FALSE(ZeObjectSerializer::isCreatable(&serAbstract::DTI));
  EXPECT_TRUE(ZeObjectSerializer::isCreatable(&serLeaf::DTI));
  Bytes d;
  d.text("QDS").u16v(6).u16v(1).u32v(1).u32v(12).u32v(4).u32v(serSystem::DTI.getId()).u32v(0);
  d.u32v(1).u32v(4);
  EXPECT_EQ(loadBinary(d.b, 1, nullptr), nullptr);
}

TEST(ZeObjectSerializerBinary, UnwritableStreamAndNullRoot) {
  u8 block[4];
  ZeMemoryStream readOnly(block, 4, ZeMemoryStream::kReadable);
  ZeObjectSerializer serializer;
  serLeaf leaf;
  EXPECT_FALSE(serializer.saveBinary(&readOnly, 1, &leaf, 0));
  ZeMemoryStream writeOnly;
  EXPECT_EQ(serializer.loadBinary(&writeOnly, 1, &leaf), nullptr);
  std::vector<u8> doc = saveBinary(nullptr, 1);
  EXPECT_EQ(doc.size(), 20u);
  EXPECT_EQ(wordAt(doc, 16), 0xFFFEu);
  EXPECT_EQ(loadBinary(doc, 1, nullptr), nullptr);
}

// ---- Sizes, ownership and leftovers, in both forms --------------------------------

// The header of a document whose class table claims 1 GB that the document does not hold.
const u8 kHugeTableHeader[16] = {0x51, 0x44, 0x53, 0x00, 0x06, 0x00, 0x34, 0x12,
                                 0x00, 0x00, 0x00, 0x00, 0xFF, 0xFF, 0xFF, 0x3F};

TEST(ZeObjectSerializerLimits, RefusesCountsAndSizesTheDocumentCannotFill) {
  serPair pair;
  pair.mName = "n";
  std::vector<u8> doc = saveBinary(&pair, 1);
  const u32 root = 16 + wordAt(doc, 12);
  struct Case {
    const char* what;
    std::vector<u8> bytes;
  };
  std::vector<Case> cases;
  cases.push_back({"table larger than the document", std::vector<u8>(kHugeTableHeader, kHugeTableHeader + 16)});
  {
    // Two class entries at one offset: 0x7FFF descriptors each would be counted twice.
    Bytes d;
    d.text("QDS").u16v(6).u16v(0x1234).u32v(2).u32v(8 + 8 + 24 + 8);
    d.u32v(8).u32v(8).u32v(serLeaf::DTI.getId()).u32v(1).u32v(40).u32v(6 | 4 << 16).zeros(16).text("mValue").zeros(1);
    d.u32v(1).u32v(12).u32v(1).u32v(7);
    cases.push_back({"entries over each other", d.b});
  }
  {
    // An entry whose descriptors run past the table.
    std::vector<u8> bad = doc;
    const u32 countWord = 0x7FFF;
    std::memcpy(bad.data() + 16 + 4 + 4, &countWord, 4);
    cases.push_back({"descriptors past the table", bad});
  }
  {
    // mList's element count far above what the record holds.
    std::vector<u8> bad = doc;
    const u8 listCount[] = {3, 0, 0, 0, 10, 0, 11, 0, 12, 0};
    pair.mList[0] = 10, pair.mList[1] = 11, pair.mList[2] = 12;
    bad = saveBinary(&pair, 1);
    auto at = std::search(bad.begin() + root, bad.end(), listCount, listCount + sizeof listCount);
    ASSERT_NE(at, bad.end());
    const u32 huge = 0x40000000;
    std::memcpy(&*at, &huge, 4);
    cases.push_back({"array count above the record", bad});
  }
  {
    // A bool descriptor of 4 bytes: the checker and the reader would step apart.
    Bytes d;
    d.text("QDS").u16v(6).u16v(1).u32v(1).u32v(4 + 32 + 8);
    d.u32v(4).u32v(serPair::DTI.getId()).u32v(1).u32v(36).u32v(3 | 4 << 16).zeros(16).text("mFlag").zeros(2);
    d.u32v(1).u32v(12).u32v(1).u32v(1);
    cases.push_back({"bool of four bytes", d.b});
  }
  {
    // A plain type of no size with elements: nothing would bound the count.
    Bytes d;
    d.text("QDS").u16v(6).u16v(1).u32v(1).u32v(4 + 32 + 8);
    d.u32v(4).u32v(serLeaf::DTI.getId()).u32v(1).u32v(36).u32v(6 | 0 << 16).zeros(16).text("mValue").zeros(1);
    d.u32v(1).u32v(8).u32v(0x10000000);
    cases.push_back({"elements of no size", d.b});
  }
  for (Case& c : cases) {
    const u16 tag = u16(c.bytes[6] | c.bytes[7] << 8);
    serPair target;
    target.mName = "keep";
    EXPECT_EQ(loadBinary(c.bytes, tag, &target), nullptr) << c.what;
    EXPECT_STREQ(target.mName.getText(), "keep") << c.what;
  }
}

TEST(ZeObjectSerializerLimits, DiagnosticsGoThroughTheMessageSink) {
  ZeMessageSink& sink = ZeMessageSink::global();
  const ZeMessageSink saved = sink;
  static std::string lines;
  lines.clear();
  sink.mOutput[ZeMessageSink::kOutputError] = [](const char* text, void*) { lines += text; };
  std::vector<u8> doc(kHugeTableHeader, kHugeTableHeader + 16);
  EXPECT_EQ(loadBinary(doc, 0x1234, nullptr), nullptr);
  sink = saved;
  EXPECT_EQ(lines.rfind("serializer: refused: class table", 0), 0u) << lines;
  EXPECT_EQ(std::count(lines.begin(), lines.end(), '\n'), 1);
}

// Both forms through the project's writer, read back with no object given.
struct Form {
  const char* name;
  bool binary;
};
const Form kForms[] = {{"binary", true}, {"xml", false}};

ZeObject* roundTrip(const Form& form, ZeObject* root) {
  ZeMemoryStream stream;
  ZeObjectSerializer writer;
  const bool saved = form.binary ? writer.saveBinary(&stream, 1, root, 0) : writer.saveXml(&stream, "t", root, 0);
  EXPECT_TRUE(saved);
  ZeMemoryStream in(stream.getBuffer(), stream.tell(), ZeMemoryStream::kReadable);
  ZeObjectSerializer reader;
  return form.binary ? reader.loadBinary(&in, 1, nullptr, 0) : reader.loadXml(&in, "t", nullptr, 0);
}

template <class T>
T* as(ZeObject* object) {
  return object ? static_cast<T*>(object->castTo(&T::DTI)) : nullptr;
}

TEST(ZeObjectSerializerOwnership, NoObjectIsReadIntoItsOwnSlots) {
  for (const Form& form : kForms) {
    // The owner holds itself as its last item and as its owned object; the
    // writer stores those as references to the root.
    auto* owner = new serOwner;
    owner->mItems.push(owner);
    owner->mpOwned = owner;
    ZeObject* read = roundTrip(form, owner);
    owner->mItems.eraseAt(2);
    owner->mpOwned = nullptr;
    delete owner;
    serOwner* back = as<serOwner>(read);
    ASSERT_NE(back, nullptr) << form.name;
    ASSERT_EQ(back->mItems.mLength, 3u) << form.name;
    EXPECT_NE(back->mItems.at(0), nullptr) << form.name;
    EXPECT_EQ(back->mItems.at(2), nullptr) << form.name;
    EXPECT_EQ(back->mpOwned, nullptr) << form.name;
    delete back;  // an ordinary delete, as any caller does
    EXPECT_EQ(serCounted::sLive, 0) << form.name;
  }
}

TEST(ZeObjectSerializerOwnership, CurveWhoseKeysNameTheCurveItselfIsReadWithoutIt) {
  // Written out by hand as the document would come from outside: the first key
  // of the curve's list is the curve being read.
  const std::string xml =
      "<class name=\"x\" type=\"ZeFCurve\" id=\"0\"><class name=\"mKeys\" type=\"ZeArray\" id=\"1\">"
      "<array name=\"mpArray\" type=\"classref\" count=\"2\"><classref type=\"ZeFCurve\" id=\"0\"/>"
      "<classref type=\"ZeFCurve::Key\" id=\"2\"><s32 name=\"frame\" value=\"30\"/></classref></array></class></class>";
  ZeMemoryStream stream(const_cast<char*>(xml.data()), u32(xml.size()), ZeMemoryStream::kReadable);
  ZeObjectSerializer serializer;
  auto* curve = as<ZeFCurve>(serializer.loadXml(&stream, "", nullptr, 0));
  ASSERT_NE(curve, nullptr);
  ASSERT_EQ(curve->getKeyNum(), 2u);
  EXPECT_EQ(curve->getKey(0), nullptr);
  ASSERT_NE(curve->getKey(1), nullptr);
  EXPECT_EQ(curve->getKey(1)->frame, 30);
  delete curve;
}

TEST(ZeObjectSerializerOwnership, ReferenceOnlySlotsMayNameTheObjectBeingRead) {
  for (const Form& form : kForms) {
    serOwner root;
    auto* kid = new serOwner;
    root.mpOwned = kid;
    kid->mpParent = &root;
    serOwner* back = as<serOwner>(roundTrip(form, &root));
    ASSERT_NE(back, nullptr) << form.name;
    ASSERT_NE(back->mpOwned, nullptr) << form.name;
    EXPECT_EQ(back->mpOwned->mpParent, back) << form.name;
    delete back;
  }
  EXPECT_EQ(serCounted::sLive, 0);
}

TEST(ZeObjectSerializerOwnership, WhatTheDocumentReplacesIsFreed) {
  for (const Form& form : kForms) {
    // One item where the constructor makes two: the second is freed by the read.
    serOwner one;
    delete one.mItems.at(1);
    one.mItems.eraseAt(1);
    serOwner* back = as<serOwner>(roundTrip(form, &one));
    ASSERT_NE(back, nullptr) << form.name;
    EXPECT_EQ(back->mItems.mLength, 1u) << form.name;
    EXPECT_EQ(serCounted::sLive, 1 + 1) << form.name;  // `one`'s item and the read's
    delete back;
    EXPECT_EQ(serCounted::sLive, 1) << form.name;
  }
}

TEST(ZeObjectSerializerOwnership, NoObjectIsMadeForASlotThatWouldRefuseIt) {
  // An array of two with four elements; a child slot of serCounted named as a
  // serOwner; an owned slot named by a member's id.
  const std::string xml =
      "<class name=\"x\" type=\"serOwner\" id=\"0\"><class name=\"mItems\" type=\"ZeArray\" id=\"1\">"
      "<array name=\"mpArray\" type=\"classref\" count=\"2\">"
      "<classref type=\"serCounted\" id=\"2\"/><classref type=\"serCounted\" id=\"3\"/>"
      "<classref type=\"serCounted\" id=\"4\"/><classref type=\"serOwner\" id=\"5\"/></array></class>"
      "<classref name=\"mpChild\" type=\"serOwner\" id=\"6\"/>"
      "<classref name=\"mpOwned\" type=\"ZeArray\" id=\"1\"/></class>";
  ZeMemoryStream stream(const_cast<char*>(xml.data()), u32(xml.size()), ZeMemoryStream::kReadable);
  ZeObjectSerializer serializer;
  auto* back = as<serOwner>(serializer.loadXml(&stream, "", nullptr, 0));
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->mItems.mLength, 2u);
  EXPECT_EQ(back->mpChild, nullptr);
  EXPECT_EQ(back->mpOwned, nullptr);
  EXPECT_EQ(serCounted::sLive, 2);  // the constructor's two, taken by ids 2 and 3; nothing else
  delete back;
  EXPECT_EQ(serCounted::sLive, 0);
}

TEST(ZeObjectSerializerOwnership, AnObjectIsStoredByOneArraySlotOnly) {
  // Object 1 named three times: twice by the owning root array, once by an
  // array inside it that the document says does not own (its class may
  // destroy its elements all the same). Each would destroy it.
  const std::string xml =
      "<class name=\"x\" type=\"ZeHeapArray\" id=\"0\"><bool name=\"mAutoDelete\" value=\"true\"/>"
      "<array name=\"mpArray\" type=\"classref\" count=\"3\">"
      "<classref type=\"serCounted\" id=\"1\"/><classref type=\"serCounted\" id=\"1\"/>"
      "<classref type=\"ZeHeapArray\" id=\"2\"><bool name=\"mAutoDelete\" value=\"false\"/>"
      "<array name=\"mpArray\" type=\"classref\" count=\"1\"><classref type=\"serCounted\" id=\"1\"/>"
      "</array></classref></array></class>";
  ZeMemoryStream stream(const_cast<char*>(xml.data()), u32(xml.size()), ZeMemoryStream::kReadable);
  ZeObjectSerializer serializer;
  auto* array = as<ZeHeapArray>(serializer.loadXml(&stream, "", nullptr, 0));
  ASSERT_NE(array, nullptr);
  ASSERT_EQ(array->mLength, 3u);
  EXPECT_NE(array->at(0), nullptr);
  EXPECT_EQ(array->at(1), nullptr);
  auto* inner = as<ZeHeapArray>(array->at(2));
  ASSERT_NE(inner, nullptr);
  ASSERT_EQ(inner->mLength, 1u);
  EXPECT_EQ(inner->at(0), nullptr);
  EXPECT_EQ(serCounted::sLive, 1);
  delete array;
  EXPECT_EQ(serCounted::sLive, 0);
}

TEST(ZeObjectSerializerOwnership, AnOwningStoreResizedByTheDocumentDestroysNothingTheReadHolds) {
  // The document makes the array owning, fills it, and sizes it again: the
  // resize would destroy the object that the second list names once more.
  const std::string xml =
      "<class name=\"x\" type=\"ZeHeapArray\" id=\"0\"><bool name=\"mAutoDelete\" value=\"true\"/>"
      "<array name=\"mpArray\" type=\"classref\" count=\"1\"><classref type=\"serCounted\" id=\"1\">"
      "<u32 name=\"mValue\" value=\"6\"/></classref></array>"
      "<array name=\"mpArray\" type=\"classref\" count=\"2\"><classref type=\"serCounted\" id=\"1\"/>"
      "<classref type=\"serCounted\" id=\"2\"/></array></class>";
  ZeMemoryStream stream(const_cast<char*>(xml.data()), u32(xml.size()), ZeMemoryStream::kReadable);
  ZeObjectSerializer serializer;
  auto* array = as<ZeHeapArray>(serializer.loadXml(&stream, "", nullptr, 0));
  ASSERT_NE(array, nullptr);
  ASSERT_EQ(array->mLength, 2u);
  auto* first = as<serCounted>(array->at(0));
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->mValue, 6u);
  EXPECT_EQ(serCounted::sLive, 2);
  delete array;  // owning: destroys both
  EXPECT_EQ(serCounted::sLive, 0);
}

TEST(ZeObjectSerializerOwnership, AStoreOfNodesHeldByValueSizedTwiceNamesNoDestroyedNode) {
  // The second list sizes the store again, destroying the node that id 5
  // named; id 5 then names the new node in its place.
  const std::string xml =
      "<class name=\"x\" type=\"serValueStore\" id=\"0\">"
      "<array name=\"mNodes\" type=\"classref\" count=\"2\"><classref type=\"serLeaf\" id=\"5\">"
      "<u32 name=\"mValue\" value=\"7\"/></classref><classref type=\"serLeaf\" id=\"6\"/></array>"
      "<array name=\"mNodes\" type=\"classref\" count=\"1\"><classref type=\"serLeaf\" id=\"5\">"
      "<u32 name=\"mValue\" value=\"8\"/></classref></array></class>";
  ZeMemoryStream stream(const_cast<char*>(xml.data()), u32(xml.size()), ZeMemoryStream::kReadable);
  ZeObjectSerializer serializer;
  auto* store = as<serValueStore>(serializer.loadXml(&stream, "", nullptr, 0));
  ASSERT_NE(store, nullptr);
  ASSERT_EQ(store->mNodes.size(), 1u);
  EXPECT_EQ(store->mNodes[0].mValue, 8u);
  delete store;
}

TEST(ZeObjectSerializerOwnership, WhatOnlyANonOwningArrayOfTheReadHoldsIsFreed) {
  // The owning root holds an object of its own (id 2) and a non-owning array
  // the document makes, which holds the only object made for it (id 3).
  const std::string xml =
      "<class name=\"x\" type=\"ZeHeapArray\" id=\"0\"><bool name=\"mAutoDelete\" value=\"true\"/>"
      "<array name=\"mpArray\" type=\"classref\" count=\"2\"><classref type=\"serCounted\" id=\"2\"/>"
      "<classref type=\"ZeHeapArray\" id=\"1\"><bool name=\"mAutoDelete\" value=\"false\"/>"
      "<array name=\"mpArray\" type=\"classref\" count=\"1\"><classref type=\"serCounted\" id=\"3\"/>"
      "</array></classref></array></class>";
  ZeMemoryStream stream(const_cast<char*>(xml.data()), u32(xml.size()), ZeMemoryStream::kReadable);
  ZeObjectSerializer serializer;
  auto* array = as<ZeHeapArray>(serializer.loadXml(&stream, "", nullptr, 0));
  ASSERT_NE(array, nullptr);
  EXPECT_NE(as<serCounted>(array->at(0)), nullptr);
  auto* inner = as<ZeHeapArray>(array->at(1));
  ASSERT_NE(inner, nullptr);
  ASSERT_EQ(inner->mLength, 1u);
  EXPECT_EQ(inner->at(0), nullptr);
  EXPECT_EQ(serCounted::sLive, 1);
  delete array;
  EXPECT_EQ(serCounted::sLive, 0);
}

// A setter that deletes what it lets go of while the document is read: the
// read neither names such an object again (a later id makes a new one) nor
// visits or deletes it at its end. In the first document the second list
// empties the owning root, so the clean-up empties the holder's slot and the
// setter deletes the child; in the second the setter deletes child 2 when
// child 3 replaces it, and id 2 is named once more.
TEST(ZeObjectSerializerOwnership, ASetterThatDeletesWhatItLetsGoOfFreesNothingTwice) {
  const std::string head =
      "<class name=\"x\" type=\"ZeHeapArray\" id=\"0\"><bool name=\"mAutoDelete\" value=\"true\"/>"
      "<array name=\"mpArray\" type=\"classref\" count=\"1\"><classref type=\"serEager\" id=\"1\">";
  struct Case {
    const char* mWhat;
    std::string mXml;
    u32 mLength;
    int mHolders, mChildren;
  } const cases[] = {
      {"emptied at the end",
       head + "<classref name=\"mpChild\" type=\"serCounted\" id=\"2\"/></classref></array>"
              "<array name=\"mpArray\" type=\"classref\" count=\"0\"></array></class>",
       0, 0, 0},
      {"replaced, then named again",
       head + "<classref name=\"mpChild\" type=\"serCounted\" id=\"2\"/>"
              "<classref name=\"mpChild\" type=\"serCounted\" id=\"3\"/>"
              "<classref name=\"mpChild\" type=\"serCounted\" id=\"2\"/></classref></array></class>",
       1, 1, 1},
  };
  for (const Case& c : cases) {
    ZeMemoryStream stream(const_cast<char*>(c.mXml.data()), u32(c.mXml.size()), ZeMemoryStream::kReadable);
    ZeObjectSerializer serializer;
    auto* array = as<ZeHeapArray>(serializer.loadXml(&stream, "", nullptr, 0));
    ASSERT_NE(array, nullptr) << c.mWhat;
    EXPECT_EQ(array->mLength, c.mLength) << c.mWhat;
    EXPECT_EQ(serEager::sLive, c.mHolders) << c.mWhat;
    EXPECT_EQ(serCounted::sLive, c.mChildren) << c.mWhat;
    if (c.mLength) {
      auto* holder = as<serEager>(array->at(0));
      ASSERT_NE(holder, nullptr) << c.mWhat;
      EXPECT_NE(as<serCounted>(holder->mpChild), nullptr) << c.mWhat;
    }
    delete array;
    EXPECT_EQ(serEager::sLive, 0) << c.mWhat;
    EXPECT_EQ(serCounted::sLive, 0) << c.mWhat;
  }
}

}  // namespace
