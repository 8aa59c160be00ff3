// The unit helpers' property copy: matching by name and type, skip marks,
// shared resources, deep copies of owned objects and arrays, clones, the
// swap to derived resources, and copy cycles refused with a diagnostic.
#include <gtest/gtest.h>

#include <string>

#include "core/object/ZeArray.h"
#include "core/object/ZePropertyList.h"
#include "core/unit/cUnit.h"
#include "game/pawn/sub/cSub.h"
#include "resource/cResource.h"
#include "tests/core/DiagnosticsCapture.h"

namespace cSubCopyTest {

// Exercises the property copy with small classes that publish their fields through
// registerProperties. copyProperties pairs the published entries of two objects, cloneObject makes
// a new object of the source's type and fills it the same way, and deriveResources walks the same
// entries to look for resources to swap. The holder mixes a resource pointer, an array, an owned
// pointer and an embedded object, because each has its own ownership rule. Since a clone owns its
// new sub-objects, the tests also check reference counts and free what a destructor leaves alone.
class tCopyLeaf : public ZeObject {
  ZE_DTI_DECLARE(tCopyLeaf)
public:
  void registerProperties(ZePropertyList* list) override {
    list->addMember(this, "mValue", ZeProperty::kS32, &mValue);
    list->addMember(this, "mScale", ZeProperty::kF32, &mScale);
    list->addMember(this, "mPos", ZeProperty::kVector3, &mPos);
    list->addMember(this, "mName", ZeProperty::kString, &mName);
    list->addMember(this, "mFlag", ZeProperty::kBool, &mFlag);
    list->addMember(this, "mKept", ZeProperty::kU32, &mKept, ZeProperty::kAttrNotStored);
  }
  s32 mValue = 0;
  f32 mScale = 0;
  ZeVector3 mPos;
  ZeString mName;
  bool mFlag = false;
  u32 mKept = 0;
};

// The same names with other types, and a name of its own.
class tCopyOther : public ZeObject {
  ZE_DTI_DECLARE(tCopyOther)
public:
  void registerProperties(ZePropertyList* list) override {
    // The leaf publishes mValue as kS32. The differing type alone must keep the two from pairing,
    // even though both are 32 bits wide.
    list->addMember(this, "mValue", ZeProperty::kU32, &mValue);
    list->addMember(this, "mScale", ZeProperty::kF32, &mScale);
    list->addMember(this, "mOwn", ZeProperty::kS32, &mOwn);
  }
  u32 mValue = 0;
  f32 mScale = 0;
  s32 mOwn = 0;
};

// Serves as an array element that the copy must put into the kill state rather than delete.
class tCopyUnit : public cUnit {
  ZE_DTI_DECLARE(tCopyUnit)
};

class tCopyHolder : public ZeObject {
  ZE_DTI_DECLARE(tCopyHolder)
public:
  // Frees by ownership: the owned leaf and plain elements are deleted, while resources in the
  // array give back one reference. mpRes is not released here, so a test that sets it has to
  // release it itself. A null element skips the cast and ends in a harmless delete of null.
  ~tCopyHolder() override {
    delete mpOwned;
    for (u32 i = 0; i < mArray.mLength; ++i) {
      ZeObject* element = mArray.mpArray[i];
      if (cResource* resource = element ? element->castTo<cResource>() : nullptr)
        resource->release();
      else
        delete element;
    }
    // The elements are gone by now, so the array must not keep pointers to them when its own
    // destructor runs.
    mArray.clear();
  }
  void registerProperties(ZePropertyList* list) override {
    list->addCustom(this, "mpRes", cResource::kPropertyTypeName, &mpRes);
    list->addMember(this, "mArray", ZeProperty::kClass, &mArray);
    // kClassRef passes the address of a pointer to an owned object, which a copy replaces with a
    // new one; kClass above and below passes an embedded object, which is filled in place.
    list->addMember(this, "mpOwned", ZeProperty::kClassRef, &mpOwned);
    list->addMember(this, "mLeaf", ZeProperty::kClass, &mLeaf);
  }
  cResource* mpRes = nullptr;
  ZeArray mArray;
  tCopyLeaf* mpOwned = nullptr;
  tCopyLeaf mLeaf;
};

// A node that may own a copy of itself: the chain can close into a cycle.
class tCopyNode : public ZeObject {
  ZE_DTI_DECLARE(tCopyNode)
public:
  void registerProperties(ZePropertyList* list) override {
    list->addMember(this, "mValue", ZeProperty::kS32, &mValue);
    list->addMember(this, "mpNext", ZeProperty::kClassRef, &mpNext);
  }
  s32 mValue = 0;
  // There is no destructor to free this, so a test must delete a cloned chain node by node.
  tCopyNode* mpNext = nullptr;
};

ZE_DTI_DEFINE(tCopyLeaf, ZeObject, 0, 0)
ZE_DTI_DEFINE(tCopyOther, ZeObject, 0, 0)
ZE_DTI_DEFINE(tCopyUnit, cUnit, 0, 0)
ZE_DTI_DEFINE(tCopyHolder, ZeObject, 0, 0)
ZE_DTI_DEFINE(tCopyNode, ZeObject, 0, 0)

tCopyLeaf leafOf(s32 value) {
  tCopyLeaf leaf;
  leaf.mValue = value;
  // The values follow from the argument: 5 gives a scale of 2.5 and z = 5. mKept gets a fixed
  // nonzero value, so that a skipped copy, which leaves 0, can be told from a real one.
  leaf.mScale = 0.5f * f32(value);
  leaf.mPos = ZeVector3(1, 2, f32(value));
  leaf.mName = "leaf";
  leaf.mFlag = true;
  leaf.mKept = 77;
  return leaf;
}

TEST(SubCopy, MatchesByNameAndTypeAndHonoursSkipMarks) {
  tCopyLeaf src = leafOf(5);
  tCopyLeaf dst;
  // mKept carries mark 2, and 3 & 2 is nonzero, so it is left out. The later call with mask 0
  // skips nothing.
  cSub::copyProperties(&dst, &src, 3);
  EXPECT_EQ(dst.mValue, 5);
  EXPECT_EQ(dst.mScale, 2.5f);
  EXPECT_EQ(dst.mPos.z, 5.0f);
  EXPECT_STREQ(dst.mName.getText(), "leaf");
  EXPECT_TRUE(dst.mFlag);
  EXPECT_EQ(dst.mKept, 0u) << "a property marked 2 is skipped under mask 3";
  cSub::copyProperties(&dst, &src, 0);
  EXPECT_EQ(dst.mKept, 77u);

  tCopyOther other;
  other.mOwn = 9;
  cSub::copyProperties(&other, &src, 0);
  EXPECT_EQ(other.mValue, 0u) << "same name, other type";
  EXPECT_EQ(other.mScale, 2.5f);
  EXPECT_EQ(other.mOwn, 9);
  // A null on either side must simply return.
  cSub::copyProperties(nullptr, &src, 0);
  cSub::copyProperties(&dst, nullptr, 0);
}

TEST(SubCopy, ClonesShareResourcesAndOwnNewSubObjects) {
  tCopyHolder src;
  src.mpRes = new cResource;
  auto* arrayRes = new cResource;
  // From here src owns both elements, and its destructor frees them at the end of the test.
  src.mArray.push(new tCopyLeaf(leafOf(1)));
  src.mArray.push(arrayRes);
  src.mpOwned = new tCopyLeaf(leafOf(2));
  src.mLeaf = leafOf(3);

  ZeObject* object = cSub::cloneObject(&src, 3);
  ASSERT_NE(object, nullptr);
  auto* clone = object->castTo<tCopyHolder>();
  ASSERT_NE(clone, nullptr);
  EXPECT_EQ(clone->mpRes, src.mpRes) << "shared";
  EXPECT_EQ(src.mpRes->mRefCount, 1) << "the property's pointer takes no reference";
  ASSERT_EQ(clone->mArray.mLength, 2u);
  EXPECT_NE(clone->mArray.mpArray[0], src.mArray.mpArray[0]) << "a new sub-object";
  EXPECT_EQ(static_cast<tCopyLeaf*>(clone->mArray.mpArray[0])->mValue, 1);
  EXPECT_EQ(clone->mArray.mpArray[1], arrayRes);
  // The count starts at 1 and rises to 2 with the clone; deleting the clone takes it back to 1,
  // and src's destructor drops the last reference.
  EXPECT_EQ(arrayRes->mRefCount, 2) << "an array's resource gains one reference";
  ASSERT_NE(clone->mpOwned, nullptr);
  EXPECT_NE(clone->mpOwned, src.mpOwned);
  EXPECT_EQ(clone->mpOwned->mValue, 2);
  EXPECT_EQ(clone->mLeaf.mValue, 3);
  // The clone holds this resource without a reference of its own, so it lets go of the pointer
  // without a release.
  clone->mpRes = nullptr;
  delete clone;
  EXPECT_EQ(arrayRes->mRefCount, 1);
  // The single reference from the creation is given back by hand, as the holder's destructor does
  // not do it.
  src.mpRes->release();
  src.mpRes = nullptr;
  EXPECT_EQ(cSub::cloneObject(nullptr, 0), nullptr);
}

TEST(SubCopy, OldArrayElementsGoByKind) {
  tCopyHolder src;
  src.mArray.push(new tCopyLeaf(leafOf(4)));
  tCopyHolder dst;
  auto* oldRes = new cResource;
  // The count is now 2: one for the array and one for the test, so it is still valid to read after
  // the copy releases the array's.
  oldRes->addRef();  // the test keeps one to see it given back
  auto* oldUnit = new tCopyUnit;
  oldUnit->setState(cUnit::kStateActive);
  dst.mArray.push(oldRes);
  dst.mArray.push(oldUnit);
  dst.mArray.push(new tCopyLeaf);  // destroyed (the sanitizer sees a leak otherwise)
  // The copy replaces the contents instead of appending: three old elements go and one new leaf
  // comes, leaving a length of 1.
  cSub::copyProperties(&dst, &src, 0);
  EXPECT_EQ(oldRes->mRefCount, 1) << "released";
  EXPECT_EQ(oldUnit->getState(), cUnit::kStateKill) << "killed";
  ASSERT_EQ(dst.mArray.mLength, 1u);
  EXPECT_EQ(static_cast<tCopyLeaf*>(dst.mArray.mpArray[0])->mValue, 4);
  oldRes->release();
  // The copy marked the unit for killing but did not free it, and no unit manager runs here to do
  // so.
  delete oldUnit;
}

TEST(SubCopy, ACopyCycleIsRefusedWithADiagnostic) {
  DiagnosticsCapture capture;
  tCopyNode node;
  node.mValue = 6;
  node.mpNext = &node;  // the node owns itself
  // The outer copy takes the value 6 and creates a new node for mpNext. Filling that one would
  // start a copy from node while the first is still running, so it is refused, and the inner node
  // keeps its default 0 and null.
  ZeObject* object = cSub::cloneObject(&node, 0);
  ASSERT_NE(object, nullptr);
  auto* clone = object->castTo<tCopyNode>();
  EXPECT_EQ(clone->mValue, 6);
  ASSERT_NE(clone->mpNext, nullptr);
  EXPECT_EQ(clone->mpNext->mValue, 0) << "the copy that would close the cycle is refused";
  EXPECT_EQ(clone->mpNext->mpNext, nullptr);
  EXPECT_NE(capture.take().find("copy cycle through tCopyNode"), std::string::npos);
  // The inner node goes first, because it can be reached only through the clone.
  delete clone->mpNext;
  delete clone;
  node.mpNext = nullptr;

  // Without a cycle nothing is said.
  tCopyNode tail, head;
  head.mpNext = &tail;
  tail.mValue = 8;
  auto* copy = cSub::cloneObject(&head, 0)->castTo<tCopyNode>();
  EXPECT_EQ(copy->mpNext->mValue, 8);
  // The earlier take emptied the capture, so only messages from the second clone would show here.
  EXPECT_TRUE(capture.take().empty());
  delete copy->mpNext;
  delete copy;
}

TEST(SubCopy, ResourcesThatKeepTheirFormAreNotVisited) {
  DiagnosticsCapture capture;
  tCopyHolder holder;
  auto* kept = new cResource;
  kept->mAttr = cResource::kAttrNative;
  holder.mpRes = kept;
  holder.mpOwned = new tCopyLeaf;
  cSub::deriveResources(&holder);  // no resource manager: nothing has a derived form
  EXPECT_EQ(holder.mpRes, kept);
  EXPECT_EQ(kept->mRefCount, 1);
  cSub::deriveResources(nullptr);
  tCopyNode node;
  // The walk follows owned pointers too, so a node that owns itself must end in a diagnostic
  // instead of endless recursion.
  node.mpNext = &node;
  cSub::deriveResources(&node);
  EXPECT_NE(capture.take().find("cycle"), std::string::npos);
  node.mpNext = nullptr;
  holder.mpRes = nullptr;
  kept->release();
}

}  // namespace cSubCopyTest
