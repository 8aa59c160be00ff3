// Property lists of resources and the manager, and the "resource" custom type.
#include <gtest/gtest.h>

#include "core/object/ZePropertyList.h"
#include "resource/rArchive.h"
#include "resource/sResource.h"
#include "tests/resource/TestResources.h"
#include "tools/arcwrite/ArcWriter.h"

using ResourceProperties = ResourceFixture;

namespace {

// An object that keeps a resource in a plain field, as units do.
class cTestHolder : public ZeObject {
public:
  void registerProperties(ZePropertyList* list) override {
    // The list gets the address of the field, so reading the property replaces the pointer inside
    // this object.
    list->addCustom(this, "mpBlob", "resource", &mpBlob);
  }
  // The holder has no destructor that releases this, so a test has to read null into the property
  // before the holder goes away, or the resource stays in the cache.
  cResource* mpBlob = nullptr;
};

}  // namespace

TEST_F(ResourceProperties, ResourceAndArchiveListsInOrder) {
  writeFile("nativePC/p.blob", "12345");
  cResource* blob = mpManager->getResource(&rTestBlob::DTI, "p", sResource::kLoadNow);
  ZePropertyList list;
  blob->registerProperties(&list);
  // Names are compared by position, so a new property or a changed order fails here. The last
  // entry has an empty name and still counts.
  const char* names[] = {"mPath", "Desc", "mID", "mRefCount", "mSize", "mAttr", "mState", "mQuality", ""};
  ASSERT_EQ(list.count(), std::size(names));
  for (u32 i = 0; i < list.count(); ++i) EXPECT_STREQ(list.getAt(i)->mpName, names[i]) << i;
  EXPECT_STREQ(list.findByName("mPath")->getString(), "p");
  EXPECT_EQ(list.findByName("mSize")->getU32(), 5u);
  // The quality setter writes bits 16-18 of the state word and nothing else.
  ASSERT_TRUE(list.findByName("mQuality")->setU32(3));
  // Comparing the whole state word shows that the ready state survives: 3 << 16 fills bits 16 and
  // 17, and nothing else may have changed.
  EXPECT_EQ(blob->getStateWord(), (3u << 16) | cResource::kStateReady);
  blob->release();

  ArcWriter writer;
  const std::vector<u8> data = independentContent(0, 700);
  writer.add("pa\\x", rTestBlob::DTI.getId(), data.data(), data.size());
  // The second entry reuses the first 300 bytes of the same data. Total size adds up the contents
  // of both entries, 700 + 300 = 1000.
  writer.add("pa\\y", rTestBlob::DTI.getId(), data.data(), 300);
  writeFile("nativePC/pa.arc", writer.build());
  cResource* archive = mpManager->getResource(&rArchive::DTI, "pa", sResource::kLoadNow);
  ZePropertyList archiveList;
  archive->registerProperties(&archiveList);
  EXPECT_EQ(archiveList.findByName("ResourceNum")->getU32(), 2u);
  EXPECT_EQ(archiveList.findByName("TotalSize")->getU32(), 1000u);
  ZeProperty* resources = archiveList.findByName("Resources");
  EXPECT_EQ(resources->getCount(), 2u);
  // An array property returns the element that mIndex points at, so the index has to be set before
  // getObject(); 1 is the second resource.
  resources->mIndex = 1;
  EXPECT_EQ(resources->getObject(), static_cast<rArchive*>(archive)->getResource(1));
  archive->release();
}

TEST_F(ResourceProperties, ManagerEventsRunTheToolOperations) {
  ZePropertyList list;
  mpManager->registerProperties(&list);
  EXPECT_NE(list.findByName("mTypeInfo"), nullptr);
  EXPECT_EQ(list.findByName("mTypeInfo")->getCount(), mpManager->getTypeCount());
  EXPECT_STREQ(list.findByName("mNativeFolder")->getString(), "nativePC");
  // Cleared first, so that a true value afterwards can come from the event alone.
  mpManager->mBuildComplete = false;
  list.findByName("Build Archive")->invokeEvent();
  EXPECT_TRUE(mpManager->mBuildComplete);
  list.findByName("SaveRemote")->invokeEvent();
  EXPECT_TRUE(std::filesystem::exists(mRoot / "remote.xml"));

  ZePropertyList typeList;
  // A type's own list gives its extension, class name and parent class as texts.
  mpManager->getTypeInfo(&rTestFormNative::DTI)->registerProperties(&typeList);
  EXPECT_STREQ(typeList.findByName("mExt")->getString(), "form");
  EXPECT_STREQ(typeList.findByName("mName")->getString(), "rTestFormNative");
  EXPECT_STREQ(typeList.findByName("mSuper")->getString(), "rTestForm");
}

TEST_F(ResourceProperties, ResourceTypeWritesClassAndPathAndReadsByLoading) {
  // The handler is found by the name that cTestHolder registers with, and the property's type
  // number must lead back to the same object.
  ZePropertyCustomType* type = ZeProperty::findCustomType("resource");
  ASSERT_NE(type, nullptr);
  writeFile("nativePC/held/one.blob", "one");
  writeFile("nativePC/held/two.blob", "two");
  cTestHolder holder;
  ZePropertyList list;
  holder.registerProperties(&list);
  ZeProperty* property = list.findByName("mpBlob");
  ASSERT_EQ(ZeProperty::getCustomType(property->mType), type);

  ZePropertyText pairs[4];
  // write() returns how many pairs it filled, two of the four offered. An empty field is written
  // as the class "null" with an empty path.
  ASSERT_EQ(type->write(property, pairs, 4), 2u);
  EXPECT_STREQ(pairs[0].mName.getText(), "rtype");
  EXPECT_STREQ(pairs[0].mText.getText(), "null");
  EXPECT_STREQ(pairs[1].mText.getText(), "");

  // Just the texts are replaced; the names written above stay in the pairs, so read() can match
  // them by name.
  pairs[0].mText = "rTestBlob";
  pairs[1].mText = "held\\one";
  type->read(property, pairs, 2);
  ASSERT_NE(holder.mpBlob, nullptr);
  // Ready straight after read(), so the load has finished by the time the call returns.
  EXPECT_TRUE(holder.mpBlob->isReady());
  cResource* one = holder.mpBlob;
  ASSERT_EQ(type->write(property, pairs, 4), 2u);
  EXPECT_STREQ(pairs[0].mText.getText(), "rTestBlob");
  EXPECT_STREQ(pairs[1].mText.getText(), "held\\one");

  // Reading another value releases the old resource; an unknown class gives null.
  const int destroyed = rTestBlob::sDestroyed;
  pairs[1].mText = "held\\two";
  type->read(property, pairs, 2);
  EXPECT_NE(holder.mpBlob, one);
  EXPECT_EQ(rTestBlob::sDestroyed, destroyed + 1);
  pairs[0].mText = "rNoSuchClass";
  type->read(property, pairs, 2);
  EXPECT_EQ(holder.mpBlob, nullptr);
  // A binary document gives the texts without their names, in written order.
  ZePropertyText unnamed[2];
  unnamed[0].mText = "rTestBlob";
  unnamed[1].mText = "held\\one";
  type->read(property, unnamed, 2);
  ASSERT_NE(holder.mpBlob, nullptr);
  EXPECT_STREQ(holder.mpBlob->mPath, "held\\one");
  type->read(property, pairs, 2);  // the unknown class again: released
  EXPECT_EQ(holder.mpBlob, nullptr);
  // An empty cache shows that each reference taken by read() was given back when the value was
  // replaced.
  EXPECT_EQ(mpManager->getCacheCount(), 0u);
}
