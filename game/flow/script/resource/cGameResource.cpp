// The game resource types' documents, the owner check and the array loan of
// the XML twins.
#include "game/flow/script/resource/cGameResource.h"

#include <unordered_set>
#include <vector>

#include "core/io/ZeObjectReadScope.h"
#include "core/io/ZeObjectSerializer.h"
#include "core/object/ZeArray.h"
#include "core/object/ZePropertyList.h"
#include "game/flow/physics/cHavokDocument.h"
#include "resource/cResourceRef.h"
#include "resource/sResource.h"

namespace {

// Objects met in owning slots; the first holder keeps an object.
struct OwnerWalk {
  std::unordered_set<const ZeObject*> mMet;
  bool mbShared = false;

  void walk(ZeObject* object, u32 depth) {
    if (!object || mbShared || depth > cGameResource::kOwnerDepthMax) return;
    ZePropertyList list;
    object->registerProperties(&list);
    for (ZeProperty* p = list.getLast(); p && !mbShared; p = p->mpNewer) {
      const bool embedded = p->mType == ZeProperty::kClass;
      if (!embedded && p->mType != ZeProperty::kClassRef) continue;
      if (p->mAttribute & ZeProperty::kAttrReference) continue;
      const u32 count = p->isArray() ? p->getCount() : 1;
      for (u32 i = 0; i < count && !mbShared; ++i) {
        p->mIndex = i;
        ZeObject* held = p->getObject();
        if (!held || held->castTo<cResource>()) continue;
        // An embedded object lives in its owner; only what it holds counts.
        if (!embedded && !mMet.insert(held).second) {
          mbShared = true;
          return;
        }
        walk(held, depth + 1);
      }
    }
  }
};

// Every object held in an owning slot below the root, each once, and every
// holder of such slots (the root, the objects, the members embedded in them).
struct HolderWalk {
  std::unordered_set<const ZeObject*> mMet;
  std::vector<ZeObject*> mOwned;
  std::vector<ZeObject*> mHolders;

  void walk(ZeObject* object, u32 depth) {
    if (!object || depth > cGameResource::kOwnerDepthMax) return;
    mHolders.push_back(object);
    ZePropertyList list;
    object->registerProperties(&list);
    for (ZeProperty* p = list.getLast(); p; p = p->mpNewer) {
      const bool embedded = p->mType == ZeProperty::kClass;
      if (!embedded && p->mType != ZeProperty::kClassRef) continue;
      if (p->mAttribute & ZeProperty::kAttrReference) continue;
      const u32 count = p->isArray() ? p->getCount() : 1;
      for (u32 i = 0; i < count; ++i) {
        p->mIndex = i;
        ZeObject* held = p->getObject();
        if (!held || held->castTo<cResource>() || !mMet.insert(held).second) continue;
        if (!embedded) mOwned.push_back(held);
        walk(held, depth + 1);
      }
    }
  }
};

// Empties the owning class-reference slots of one holder; arrays from their
// last element down, so that a setter that closes up the store skips none.
void emptyOwningSlots(ZeObject& holder) {
  ZePropertyList list;
  holder.registerProperties(&list);
  for (ZeProperty* p = list.getLast(); p; p = p->mpNewer) {
    if (p->mType != ZeProperty::kClassRef || (p->mAttribute & ZeProperty::kAttrReference)) continue;
    for (u32 i = p->isArray() ? p->getCount() : 1; i-- > 0;) {
      if (p->isArray() && i >= p->getCount()) continue;
      p->mIndex = i;
      ZeObject* held = p->getObject();
      if (held && !held->castTo<cResource>()) p->setObject(nullptr);
    }
  }
}

}  // namespace

void cGameResource::releaseRecords(cResource* resource) {
  HolderWalk walk;
  walk.walk(resource, 0);
  // A resource a document put in an array holds the array's one reference.
  std::unordered_set<cResource*> released;
  for (ZeObject* holder : walk.mHolders)
    if (auto* array = holder->castTo<ZeArray>())
      for (u32 i = 0; i < array->mLength; ++i)
        if (cResource* held = array->mpArray[i] ? array->mpArray[i]->castTo<cResource>() : nullptr)
          if (released.insert(held).second) held->release();
  // A setter that deletes what it lets go of whatever the scope says, or a
  // destructor, may free an object of the walk: it is neither visited nor
  // deleted again.
  const ZeObject::DestroyWatch watch;
  {
    // The owning setters leave what they let go of to this clean-up.
    const ZeObjectReadScope quiet;
    for (ZeObject* holder : walk.mHolders) {
      if (watch.hasDestroyed(holder)) continue;
      if (auto* array = holder->castTo<ZeArray>()) {
        array->clear();
        continue;
      }
      emptyOwningSlots(*holder);
    }
  }
  for (ZeObject* object : walk.mOwned)
    if (!watch.hasDestroyed(object)) delete object;
}

bool cGameResource::holdsNoResource(const ZeArray& array) {
  for (u32 i = 0; i < array.mLength; ++i)
    if (array.mpArray[i] && array.mpArray[i]->castTo<cResource>()) return false;
  return true;
}

void cGameResource::registerResourcePart(ZePropertyList* list, cResource* resource) {
  cHavokDocument::registerResourcePart(list, resource);
}

bool cGameResource::loadBinary(ZeStream* stream, u16 tag, cResource* resource) {
  if (!stream || !resource) return false;
  ZeObjectSerializer serializer;
  if (serializer.loadBinary(stream, tag, resource) == resource) return true;
  cHavokDocument::diagnostic("%s: \"%s\" is not a document of format tag %u for this class",
                             resource->getDTI()->getName(), resource->getPath(), u32(tag));
  return false;
}

bool cGameResource::saveBinary(ZeStream* stream, u16 tag, cResource* resource) {
  ZeObjectSerializer serializer;
  return stream && resource && serializer.saveBinary(stream, tag, resource, ZeObjectSerializer::kKindScene);
}

bool cGameResource::loadXml(ZeStream* stream, const char* rootName, cResource* resource) {
  return cHavokDocument::loadXml(stream, rootName, resource);
}

bool cGameResource::saveXml(ZeStream* stream, const char* rootName, cResource* resource) {
  return cHavokDocument::saveXml(stream, rootName, resource);
}

bool cGameResource::holdsEachOnce(cResource* resource) {
  OwnerWalk walk;
  walk.walk(resource, 0);
  if (walk.mbShared)
    cHavokDocument::diagnostic("%s: \"%s\" refused: a record is held twice", resource->getDTI()->getName(),
                               resource->getPath());
  return !walk.mbShared;
}

void cGameResource::lendArrays(ZeArray* const* from, ZeArray* const* to, u32 n) {
  // assign copies the pointer list only; the owning flag is copied back so
  // that the document the borrower writes is the lender's. The borrower's
  // lists are emptied before it is destroyed (takeArraysBack).
  for (u32 i = 0; i < n; ++i) {
    to[i]->assign(*from[i]);
    to[i]->mAutoDelete = from[i]->mAutoDelete;
  }
}

void cGameResource::takeArraysBack(ZeArray* const* lent, u32 n) {
  for (u32 i = 0; i < n; ++i) lent[i]->clear();
}

void cGameResource::holdBinaryForm(cResourceRef& held) {
  cResource* resource = held.get();
  sResource* manager = sResource::get();
  if (!resource || !(resource->mAttr & cResource::kAttrDerived) || !manager) return;
  cResource* binary = manager->getDerivedResource(resource, sResource::kLoadNow);
  if (!binary) return;
  held.set(binary);
  binary->release();
}

bool cGameResource::addOwned(ZeArray& array, ZeObject* record, u32 max) {
  if (!record) return false;
  if (array.mLength < max && array.push(record)) return true;
  delete record;
  return false;
}
