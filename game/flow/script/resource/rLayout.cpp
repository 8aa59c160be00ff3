// Placement lists: the entries, their document form, and the baking of held
// references into their native form before a list is written.
#include "game/flow/script/resource/rLayout.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "core/ZeError.h"
#include "core/io/ZeObjectSerializer.h"
#include "core/object/ZePropertyList.h"
#include "game/flow/script/scenario/cSetInfo.h"
#include "game/flow/script/resource/rScenario.h"
#include "resource/sResource.h"

ZE_DTI_DEFINE(rLayout, cResource, 0, 0)
ZE_DTI_DEFINE(rLayout::SetInfo, ZeObject, 0, 0)

namespace rLayoutBake {
// Native file, as the other stage placement resources.
constexpr u32 kLayoutAttr = 0x16;
constexpr const char* kResourceTypeName = "resource";

bool isResourceProperty(const ZeProperty& p) {
  if (!ZeProperty::isCustomType(p.mType)) return false;
  const ZePropertyCustomType* type = ZeProperty::getCustomType(p.mType);
  return type && std::strcmp(type->getTypeName(), kResourceTypeName) == 0;
}

// The first class of the tree under `base` (itself first, then its children
// in order) whose type the manager keeps in native form.
const ZeDTI* findNativeClass(sResource* manager, const ZeDTI* base) {
  const sResource::TypeInfo* type = manager->getTypeInfo(base);
  if (type && (type->mAttr & cResource::kAttrNative)) return base;
  for (const ZeDTI* child = base->getChild(); child; child = child->getNext())
    if (const ZeDTI* found = findNativeClass(manager, child)) return found;
  return nullptr;
}

// A held resource that is not in native form gives way to the native
// resource of the same path, when there is one.
void bakeHeldResource(sResource* manager, ZeProperty& p) {
  ZeObject* held = p.getObject();
  cResource* resource = held ? held->castTo<cResource>() : nullptr;
  if (!resource || (resource->mAttr & cResource::kAttrNative)) return;
  cResource* native = manager->getDerivedResource(resource, sResource::kLoadNow);
  if (!native) return;
  if (!p.setObject(native)) {
    native->release();
    return;
  }
  resource->release();
}

// A "resource" value is fetched again as the first native class of its
// class, from the same path, at once.
void bakeResourceValue(sResource* manager, ZeProperty& p) {
  ZeObject* held = p.getObject();
  cResource* resource = held ? held->castTo<cResource>() : nullptr;
  if (!resource || !resource->mPath[0]) return;
  // The property's own resource class when it names one; a property open to
  // any resource searches from the held resource's class instead, so that it
  // never loads the path as some unrelated class.
  const bool ownClass = p.mpClass && p.mpClass != &cResource::DTI && resource->isKindOf(p.mpClass);
  const ZeDTI* base = ownClass ? p.mpClass : resource->getDTI();
  const ZeDTI* native = findNativeClass(manager, base);
  if (!native) return;
  char path[cResource::kPathSize];
  std::snprintf(path, sizeof path, "%s", resource->mPath);
  cResource* fresh = manager->getResource(native, path, sResource::kLoadNow);
  if (!fresh) return;
  if (p.isAccessor()) {
    // The setter takes its own reference and gives back the old one.
    p.setObject(fresh);
    fresh->release();
    return;
  }
  p.setObject(fresh);
  resource->release();
}

void walk(sResource* manager, ZeObject* object, u32 depth) {
  ZePropertyList list;
  object->registerProperties(&list);
  for (ZeProperty* p = list.getLast(); p; p = p->mpNewer) {
    const bool resourceValue = isResourceProperty(*p);
    if (!resourceValue && p->mType != ZeProperty::kClass && p->mType != ZeProperty::kClassRef) continue;
    const u32 count = p->isArray() ? p->getCount() : 1;
    for (u32 i = 0; i < count; ++i) {
      p->mIndex = i;
      if (resourceValue) {
        bakeResourceValue(manager, *p);
        continue;
      }
      if (p->mType == ZeProperty::kClassRef) bakeHeldResource(manager, *p);
      ZeObject* held = p->getObject();
      if (held && depth < rLayout::kBakeDepthMax) walk(manager, held, depth + 1);
    }
  }
}
}  // namespace rLayoutBake

rLayout::SetInfo::SetInfo(const char* unitClass, cSetInfo* info) : mUnitClass(unitClass), mpInfo(info) {
  if (info) mInfoClass = info->getDTI()->getName();
}

rLayout::SetInfo::~SetInfo() { delete mpInfo; }

void rLayout::SetInfo::registerProperties(ZePropertyList* list) {
  ZeObject::registerProperties(list);
  list->addMember(this, "mID", ZeProperty::kS32, &mID);
  list->addMember(this, "mInfoClass", ZeProperty::kString, &mInfoClass);
  list->addMember(this, "mUnitClass", ZeProperty::kString, &mUnitClass);
  if (ZeProperty* p = list->addMember(this, "mpInfo", ZeProperty::kClassRef, &mpInfo)) p->mpClass = &cSetInfo::DTI;
  list->addAccessor<&SetInfo::getName>(this, "Name", ZeProperty::kString, ZeProperty::kAttrNotStored);
}

const char* rLayout::SetInfo::getName() const {
  const cSetInfoCoord* coord = mpInfo ? mpInfo->castTo<cSetInfoCoord>() : nullptr;
  return coord ? coord->mName.getText() : "";
}

rLayout::rLayout() { mAttr = rLayoutBake::kLayoutAttr; }

rLayout::~rLayout() { resizeSetInfos(0); }

void rLayout::registerProperties(ZePropertyList* list) {
  cResource::registerProperties(list);
  if (ZeProperty* p = list->addArrayAccessor<&rLayout::getSetInfoObject, &rLayout::setSetInfoObject,
                                             &rLayout::countSetInfos, &rLayout::resizeSetInfoList>(
          this, "mSetInfos", ZeProperty::kClassRef))
    p->mpClass = &SetInfo::DTI;
}

bool rLayout::setSetInfo(SetInfo* info, u32 n) {
  if (n >= mSetInfos.size()) return false;
  SetInfo* old = mSetInfos[n];
  if (info == old) return true;
  if (info && std::find(mSetInfos.begin(), mSetInfos.end(), info) != mSetInfos.end()) return false;
  mSetInfos[n] = info;
  if (info) delete old;
  return true;
}

// The document reader's way in: no search for the entry at other indices
// (a list of many entries would take quadratic time); the load checks the
// whole list once afterwards instead.
void rLayout::setSetInfoObject(ZeObject* object, u32 n) {
  SetInfo* info = object ? object->castTo<SetInfo>() : nullptr;
  if ((object && !info) || n >= mSetInfos.size() || mSetInfos[n] == info) return;
  SetInfo* old = mSetInfos[n];
  mSetInfos[n] = info;
  if (info) delete old;
}

bool rLayout::resizeSetInfos(u32 n) {
  if (n > kSetInfoMax) return false;
  for (SetInfo* info : mSetInfos) delete info;
  mSetInfos.assign(n, nullptr);
  return true;
}

void rLayout::addSetInfo(SetInfo* info) {
  if (info && std::find(mSetInfos.begin(), mSetInfos.end(), info) == mSetInfos.end()) mSetInfos.push_back(info);
}

bool rLayout::hasSharedRecords() {
  stagerecords::Holders entries;
  stagerecords::Holders records;
  bool shared = false;
  for (SetInfo*& info : mSetInfos) {
    if (entries.heldBefore(info)) {
      info = nullptr;  // the first index keeps it
      shared = true;
      continue;
    }
    if (info && records.heldBefore(info->mpInfo)) {
      info->mpInfo = nullptr;  // the first holder keeps it
      shared = true;
    }
  }
  return shared;
}

bool rLayout::load(ZeStream* stream) {
  resizeSetInfos(0);
  ZeObjectSerializer serializer;
  const bool read = serializer.loadBinary(stream, kTag, this) != nullptr;
  // A document may name one entry from two indices, or one record from two
  // entries; the list owns its entries and each entry its record, so such a
  // list is refused rather than kept.
  if (read && !hasSharedRecords()) return true;
  if (read)
    ZeMessageSink::report(ZeMessageSink::kOutputError,
                          "rLayout: \"%s\" refused: an entry or a placement record is held twice\n", mPath);
  resizeSetInfos(0);
  return false;
}

bool rLayout::save(ZeStream* stream) {
  bakeReferences();
  ZeObjectSerializer serializer;
  return serializer.saveBinary(stream, kTag, this, ZeObjectSerializer::kKindScene);
}

void rLayout::bakeReferences() {
  sResource* manager = sResource::get();
  if (!manager) return;
  rLayoutBake::walk(manager, this, 0);
}
