// Property lists of the resource classes and the manager, and the "resource"
// custom property type that stores a resource reference as its class and path.
#include <cstring>

#include "core/object/ZeDTI.h"
#include "core/object/ZePropertyList.h"
#include "resource/rArchive.h"
#include "resource/sResource.h"

namespace {

constexpr const char* kResourceTypeName = cResource::kPropertyTypeName;
// The writer puts out these two names and the reader compares against them, so changing either one
// stops named pairs in existing documents from matching.
constexpr const char* kResourceClassField = "rtype";
constexpr const char* kResourcePathField = "path";
constexpr const char* kNoResourceClass = "null";

// Turns a resource reference into two texts and back. Writing needs only the object the property
// holds; reading goes through the manager, so without one each reference reads back as null.
class ResourcePropertyType final : public ZePropertyCustomType {
public:
  const char* getTypeName() const override { return kResourceTypeName; }

  u32 write(const ZeProperty* property, ZePropertyText* pairs, u32 capacity) override {
    // Both pairs go out or neither does: a buffer with room for one gets nothing and the count
    // returned is 0.
    if (capacity < 2) return 0;
    ZeObject* object = property->getObject();
    cResource* resource = object ? object->castTo<cResource>() : nullptr;
    pairs[0].mName = kResourceClassField;
    // The class comes from the object itself, not from the property, so a reference to a derived
    // class is restored as that derived class. An empty property, or an object that is no
    // cResource, is written as "null" with an empty path.
    pairs[0].mText = resource ? resource->getDTI()->getName() : kNoResourceClass;
    pairs[1].mName = kResourcePathField;
    pairs[1].mText = resource ? resource->mPath : "";
    return 2;
  }

  void read(ZeProperty* property, const ZePropertyText* pairs, u32 count) override {
    // Stays null when no pair gives a class; the manager is then not asked and the property ends
    // up null.
    const char* className = nullptr;
    const char* path = "";
    for (u32 i = 0; i < count; ++i) {
      // Binary documents carry the texts alone, in the order they were
      // written: class first, then path.
      const char* name = pairs[i].mName.getText();
      const bool named = name[0] != 0;
      // A named pair is matched by its name wherever it stands, and an unknown name is skipped. A
      // nameless pair goes by its index: 0 is the class, 1 the path, and a third would be ignored.
      if (named ? std::strcmp(name, kResourceClassField) == 0 : i == 0) className = pairs[i].mText.getText();
      if (named ? std::strcmp(name, kResourcePathField) == 0 : i == 1) path = pairs[i].mText.getText();
    }
    ZeDTI* dti = className ? ZeDTI::findByName(className, &cResource::DTI) : nullptr;
    sResource* manager = sResource::get();
    // The load happens within this call, and the reference that comes back is owned here until it
    // is handed on or released below.
    cResource* resource = dti && manager ? manager->getResource(dti, path, sResource::kLoadNow) : nullptr;
    if (property->isAccessor()) {
      // The setter takes its own reference; ours goes back.
      property->setObject(resource);
      if (resource) resource->release();
      return;
    }
    // A plain member owns its reference, so the old one is released and the new one moves in
    // without a further count. The new reference was taken first: if both are the same resource
    // held only here, its count goes 1, 2, 1 and never touches zero in between. A failed lookup
    // still releases the old resource and leaves the property null.
    ZeObject* old = property->getObject();
    if (cResource* oldResource = old ? old->castTo<cResource>() : nullptr) oldResource->release();
    property->setObject(resource);
  }
};

// Registration hands out this object's address, so it lives at file scope rather than inside a
// manager.
ResourcePropertyType sResourcePropertyType;

}  // namespace

void cResource::registerProperties(ZePropertyList* list) {
  ZeObject::registerProperties(list);
  list->addAccessor<&cResource::getPath>(this, "mPath", ZeProperty::kCString, 0x03);
  list->addMarker(this, ZeProperty::kGroup, "Desc");
  list->addMember(this, "mID", ZeProperty::kU64, &mID, 0x03);
  list->addMember(this, "mRefCount", ZeProperty::kS32, &mRefCount, 0x03);
  list->addMember(this, "mSize", ZeProperty::kU32, &mSize, 0x03);
  list->addMember(this, "mAttr", ZeProperty::kU32, &mAttr, 0x03);
  list->addAccessor<&cResource::getStateWord, &cResource::setStateWord>(this, "mState", ZeProperty::kU32);
  list->addAccessor<&cResource::getQuality, &cResource::setQuality>(this, "mQuality", ZeProperty::kU32, 0x11);
  // Closes "Desc" so that what a derived class appends after calling this, as rArchive does, falls
  // outside the group.
  list->addMarker(this, ZeProperty::kGroupEnd, "");
}

u64 cResource::getFileTime(const char* path) {
  ZeFile::FileInfo info;
  // Zero stands for a file that was not found.
  return info.find(path) ? u64(info.mLastWrite) : 0;
}

void rArchive::registerProperties(ZePropertyList* list) {
  cResource::registerProperties(list);
  list->addAccessor<&rArchive::getResourceNum>(this, "ResourceNum", ZeProperty::kU32, 0x01);
  list->addAccessor<&rArchive::getTotalSize>(this, "TotalSize", ZeProperty::kU32, 0x01);
  list->addMarker(this, ZeProperty::kGroup, "ResourceList");
  // The null argument is the setter's place, so entries can be listed but not replaced; the length
  // comes from the same getter as "ResourceNum".
  list->addArrayAccessor<&rArchive::getResource, nullptr, &rArchive::getResourceNum>(this, "Resources",
                                                                                      ZeProperty::kClassRef);
}

const char* sResource::TypeInfo::getName() const { return mpDTI ? mpDTI->getName() : ""; }

const char* sResource::TypeInfo::getSuperName() const {
  // Gives an empty text in three cases: no class set, a class without a parent, and a parent
  // without a name.
  return mpDTI && mpDTI->getParent() && mpDTI->getParent()->getName() ? mpDTI->getParent()->getName() : "";
}

u32 sResource::TypeInfo::getSize() const { return mpDTI ? mpDTI->getSize() : 0; }

// The name, parent and size are worked out from mpDTI at each query. mbOwnInstance and
// mInstanceAttr are not listed, so an edit of mAttr here leaves the record of the fresh instance
// alone.
void sResource::TypeInfo::registerProperties(ZePropertyList* list) {
  ZeObject::registerProperties(list);
  list->addMember(this, "mAttr", ZeProperty::kU32, &mAttr);
  list->addAccessor<&TypeInfo::getExt>(this, "mExt", ZeProperty::kCString);
  list->addAccessor<&TypeInfo::getName>(this, "mName", ZeProperty::kCString, 0x01);
  list->addAccessor<&TypeInfo::getSuperName>(this, "mSuper", ZeProperty::kCString, 0x01);
  list->addAccessor<&TypeInfo::getSize>(this, "mSize", ZeProperty::kU32, 0x01);
}

void sResource::RemoteInfo::registerProperties(ZePropertyList* list) {
  ZeObject::registerProperties(list);
  list->addMember(this, "mPCName", ZeProperty::kString, &mPCName);
  list->addMember(this, "mFolderName", ZeProperty::kString, &mFolderName);
}

void sResource::registerProperties(ZePropertyList* list) {
  cSystem::registerProperties(list);
  list->addMarker(this, ZeProperty::kGroup, "Load");
  list->addMember(this, "mAsyncPriority", ZeProperty::kU32, &mAsyncPriority);
  list->addMember(this, "mAutoUpdate", ZeProperty::kBool, &mAutoUpdate);
  list->addMember(this, "mOptimizeEnable", ZeProperty::kBool, &mOptimizeEnable);
  list->addMember(this, "mForceHDDCache", ZeProperty::kBool, &mForceHDDCache);
  list->addMember(this, "mForceBackGround", ZeProperty::kBool, &mForceBackGround);
  list->addMarker(this, ZeProperty::kGroup, "BuildResource");
  list->addEvent<&sResource::buildArchives>(this, "Build Archive");
  list->addMember(this, "mBuildComplete", ZeProperty::kBool, &mBuildComplete);
  list->addMarker(this, ZeProperty::kGroup, "TargetConvert");
  list->addMember(this, "mConvertDirectory", ZeProperty::kString, &mConvertDirectory);
  list->addMember(this, "mConvertResource", ZeProperty::kU32, &mConvertResource);
  list->addMember(this, "mConvertTarget", ZeProperty::kU32, &mConvertTarget);
  list->addMember(this, "mConvertAlways", ZeProperty::kBool, &mConvertAlways);
  list->addEvent<&sResource::convertResources>(this, "Convert");
  list->addMarker(this, ZeProperty::kGroup, "Path");
  list->addMember(this, "mRootDirectory", ZeProperty::kString, &mRootDirectory);
  list->addMember(this, "mResourceFolder", ZeProperty::kString, &mResourceFolder);
  list->addMember(this, "mNativeFolder", ZeProperty::kString, &mNativeFolder);
  list->addMember(this, "mResourcePath", ZeProperty::kString, &mResourcePath);
  list->addMember(this, "mNativePath", ZeProperty::kString, &mNativePath);
  list->addMarker(this, ZeProperty::kGroup, "RemotePC");
  // Listed as a nested object, whose own registerProperties supplies the two strings.
  list->addMember(this, "mRemoteInfo", ZeProperty::kClass, &mRemoteInfo);
  list->addEvent<&sResource::saveRemoteInfo>(this, "SaveRemote");
  list->addMarker(this, ZeProperty::kGroup, "TypeInfo");
  // Passes the filled count, not kTypeMax: with 40 types, entries 0 to 39 are listed and the blank
  // rest stays out.
  list->addArray(this, "mTypeInfo", ZeProperty::kClass, mTypeInfo, mTypeCount);
}

// The custom type is registered once for the process: managers come and go in
// tools and tests, and the 16 slots are never given back.
void sResource::registerResourcePropertyType() {
  // The lookup goes by type name, so a second manager finds the first registration and takes no
  // further slot.
  if (!ZeProperty::findCustomType(kResourceTypeName)) ZeProperty::registerCustomType(&sResourcePropertyType);
}
