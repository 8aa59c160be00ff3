// The unit helpers' property copy: objects copied through their property
// lists, deeply for owned sub-objects and arrays, sharing resources; clones;
// and the swap of resources for their derived forms before a save.
#include <cstring>
#include <vector>

#include "core/ZeError.h"
#include "core/ZeString.h"
#include "core/object/ZeArray.h"
#include "core/object/ZePropertyList.h"
#include "core/unit/cUnit.h"
#include "game/pawn/sub/cSub.h"
#include "resource/cResource.h"
#include "resource/sResource.h"

namespace {
constexpr u16 kAttrSkipDerive = 0x1 | 0x2;
constexpr u16 kAttrResize = 0x80;
constexpr u32 kDeriveFlags = 1;
constexpr const char* kCycleText = "cSub: a copy cycle through %s is refused";

// The objects the current thread is copying from (or deriving), outermost
// first: one of them met again is a cycle.
class Chain {
public:
  explicit Chain(ZeObject* object) : mChain(chain()) {
    for (const ZeObject* entry : mChain)
      if (entry == object) {
        ZeMessageSink::report(ZeMessageSink::kOutputError, kCycleText, object->getDTI()->getName());
        return;
      }
    mChain.push_back(object);
    mbEntered = true;
  }
  ~Chain() {
    if (mbEntered) mChain.pop_back();
  }
  Chain(const Chain&) = delete;
  Chain& operator=(const Chain&) = delete;
  bool entered() const { return mbEntered; }

private:
  static std::vector<const ZeObject*>& chain() {
    thread_local std::vector<const ZeObject*> objects;
    return objects;
  }
  std::vector<const ZeObject*>& mChain;
  bool mbEntered = false;
};

bool isResource(ZeObject* object) { return object && object->castTo<cResource>(); }

// The old elements of a destination array go by kind: resources are given
// back, units killed, anything else destroyed.
void emptyArray(ZeArray& array) {
  for (u32 i = 0; i < array.mLength; ++i) {
    ZeObject* element = array.mpArray[i];
    if (!element) continue;
    if (cResource* resource = element->castTo<cResource>())
      resource->release();
    else if (cUnit* unit = element->castTo<cUnit>())
      unit->kill();
    else
      delete element;
  }
  array.clear();
}

void copyArray(ZeArray& dst, const ZeArray& src, u16 skipMask) {
  emptyArray(dst);
  if (!dst.resize(src.mLength)) return;
  for (u32 i = 0; i < src.mLength; ++i) {
    ZeObject* element = src.mpArray[i];
    if (cResource* resource = element ? element->castTo<cResource>() : nullptr) {
      resource->addRef();
      dst.mpArray[i] = resource;
    } else {
      dst.mpArray[i] = cSub::cloneObject(element, skipMask);
    }
  }
}

// Type codes 1 and 58: an object the destination holds or shares.
void copyObjectElement(ZeProperty& r, const ZeProperty& q, u16 skipMask) {
  ZeObject* s = q.getObject();
  ZeObject* d = r.getObject();
  if (!s) {
    r.setObject(nullptr);
  } else if (isResource(s)) {
    r.setObject(s);  // shared: the property's own setter decides on references
  } else if (ZeArray* sourceArray = s->castTo<ZeArray>()) {
    if (ZeArray* array = d ? d->castTo<ZeArray>() : nullptr) copyArray(*array, *sourceArray, skipMask);
  } else {
    cSub::copyProperties(d, s, skipMask);
  }
}

// The plain value types, read and written at their own width.
void copyValueElement(ZeProperty& r, const ZeProperty& q) {
  switch (q.mType) {
    case ZeProperty::kBool:
    case ZeProperty::kU8:
    case ZeProperty::kS8:
      r.setU8(q.getU8());
      break;
    case ZeProperty::kU16:
    case ZeProperty::kS16:
      r.setU16(q.getU16());
      break;
    case ZeProperty::kU32:
    case ZeProperty::kS32:
    case ZeProperty::kColor:
      r.setU32(q.getU32());
      break;
    case ZeProperty::kU64:
    case ZeProperty::kS64:
      r.setU64(q.getU64());
      break;
    case ZeProperty::kF32:
      r.setF32(q.getF32());
      break;
    case ZeProperty::kF64:
      r.setF64(q.getF64());
      break;
    case ZeProperty::kString:
      r.setString(ZeString(q.getString()));
      break;
    case ZeProperty::kProperty: {
      ZeProperty value;
      if (q.getProperty(&value)) r.setProperty(value);
      break;
    }
    default: {
      alignas(16) u8 buffer[ZeProperty::kValueBufferSize];
      const u32 size = q.valueSize();
      if (size <= sizeof buffer && q.getValue(buffer, size)) r.setValue(buffer, size);
      break;
    }
  }
}

bool isValueType(u16 type) {
  return (type >= ZeProperty::kBool && type <= ZeProperty::kProperty) ||
         (type >= ZeProperty::kTime && type < ZeProperty::kCustom);
}

void copyElement(ZeProperty& r, const ZeProperty& q, u16 skipMask) {
  if (q.mType == ZeProperty::kClass || ZeProperty::isCustomType(q.mType)) {
    copyObjectElement(r, q, skipMask);
  } else if (q.mType == ZeProperty::kClassRef) {
    if (ZeObject* s = q.getObject()) r.setObject(cSub::cloneObject(s, skipMask));
  } else if (isValueType(q.mType)) {
    copyValueElement(r, q);
  }
}

void copyProperty(ZeProperty& r, ZeProperty& q, u16 skipMask) {
  if ((r.mAttribute & skipMask) || (q.mAttribute & skipMask)) return;
  const u32 count = q.isArray() ? q.getCount() : 1;
  if (q.mAttribute & kAttrResize) r.setCount(count);
  for (u32 i = 0; i < count; ++i) {
    q.mIndex = i;
    r.mIndex = i;
    copyElement(r, q, skipMask);
  }
}

// A derived form for a resource that may change its form, with its own
// references derived too; the property then holds it and the old one is given back.
void deriveElement(ZeProperty& p) {
  ZeObject* object = p.getObject();
  if (!object) return;
  cResource* resource = object->castTo<cResource>();
  if (!resource) return cSub::deriveResources(object);
  if (resource->mAttr & cResource::kAttrNative) return;
  sResource* manager = sResource::get();
  cResource* derived = manager ? manager->getDerivedResource(resource, kDeriveFlags) : nullptr;
  if (!derived) return;
  cSub::deriveResources(derived);
  p.setObject(derived);
  resource->release();
}
}  // namespace

void cSub::copyProperties(ZeObject* dst, ZeObject* src, u16 skipMask) {
  if (!dst || !src) return;
  const Chain guard(src);
  if (!guard.entered()) return;
  ZePropertyList sourceList, destinationList;
  src->registerProperties(&sourceList);
  dst->registerProperties(&destinationList);
  for (ZeProperty* q = sourceList.getLast(); q; q = q->mpNewer)
    if (ZeProperty* r = destinationList.findProperty(q->mType, q->mpName)) copyProperty(*r, *q, skipMask);
}

ZeObject* cSub::cloneObject(ZeObject* src, u16 skipMask) {
  if (!src) return nullptr;
  ZeObject* copy = src->getDTI()->newInstance();
  copyProperties(copy, src, skipMask);
  return copy;
}

void cSub::deriveResources(ZeObject* object) {
  if (!object) return;
  const Chain guard(object);
  if (!guard.entered()) return;
  ZePropertyList list;
  object->registerProperties(&list);
  for (ZeProperty* p = list.getLast(); p; p = p->mpNewer) {
    if (p->mAttribute & kAttrSkipDerive) continue;
    if (!ZeProperty::isObjectType(p->mType)) continue;
    const u32 count = p->isArray() ? p->getCount() : 1;
    for (u32 i = 0; i < count; ++i) {
      p->mIndex = i;
      deriveElement(*p);
    }
  }
}
