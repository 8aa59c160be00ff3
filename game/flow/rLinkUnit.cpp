// Link-unit lists.
#include "game/flow/rLinkUnit.h"

#include "core/io/ZeObjectSerializer.h"
#include "core/object/ZePropertyList.h"
#include "game/flow/cLinkUnit.h"

ZE_DTI_DEFINE(rLinkUnit, cResource, 0, 0)

namespace {
// Native file, as the other stage placement lists.
constexpr u32 kLinkUnitAttr = 0x12;
}  // namespace

rLinkUnit::rLinkUnit() { mAttr = kLinkUnitAttr; }

// The array holds plain pointers, so shrinking to zero is what deletes the records.
rLinkUnit::~rLinkUnit() { resize(0); }

void rLinkUnit::registerProperties(ZePropertyList* list) {
  cResource::registerProperties(list);
  if (ZeProperty* p = list->addArrayAccessor<&rLinkUnit::getAt, &rLinkUnit::setAt, &rLinkUnit::getCount,
                                             &rLinkUnit::resize>(this, "mArray", ZeProperty::kClassRef))
    p->mpClass = &cLinkUnit::DTI;
}

// Null for an index past the end, an empty slot or a record of another class; the class check
// makes the static_cast valid.
cLinkUnit* rLinkUnit::getLinkUnit(u32 n) const {
  ZeObject* record = n < mArray.size() ? mArray[n] : nullptr;
  return record && record->getDTI()->isKindOf(&cLinkUnit::DTI) ? static_cast<cLinkUnit*>(record) : nullptr;
}

void rLinkUnit::setAt(ZeObject* record, u32 n) {
  // Storing the record already in the slot must do nothing, or it would be deleted and kept. With
  // n out of range the record is not taken over.
  if (n >= mArray.size() || mArray[n] == record) return;
  delete mArray[n];
  mArray[n] = record;
}

bool rLinkUnit::resize(u32 n) {
  // A refused size leaves the list as it was.
  if (n > kRecordMax) return false;
  while (mArray.size() > n) {
    delete mArray.back();
    mArray.pop_back();
  }
  // New slots are null until setAt fills them.
  mArray.resize(n, nullptr);
  return true;
}

bool rLinkUnit::load(ZeStream* stream) {
  resize(0);
  ZeObjectSerializer serializer;
  if (serializer.loadBinary(stream, kTag, this)) return true;
  // A failed load leaves an empty list, not a partly filled one.
  resize(0);
  return false;
}

bool rLinkUnit::save(ZeStream* stream) {
  ZeObjectSerializer serializer;
  return serializer.saveBinary(stream, kTag, this, ZeObjectSerializer::kKindScene);
}
