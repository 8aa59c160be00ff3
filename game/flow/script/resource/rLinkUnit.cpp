// Link-unit lists.
#include "game/flow/script/resource/rLinkUnit.h"

#include "core/io/ZeObjectSerializer.h"
#include "core/object/ZePropertyList.h"
#include "game/flow/script/scenario/cLinkUnit.h"
#include "game/flow/script/resource/rScenario.h"

// Stores a stage's link records in a vector of plain objects and shows it to the document code as
// an array property. Replacing, resizing and loading go through the shared stagerecords helpers,
// with kRecordMax handed over as the limit for the last two. Class filtering happens on reading,
// in getLinkUnit.
ZE_DTI_DEFINE(rLinkUnit, cResource, 0, 0)

namespace {
// Native file, as the other stage placement lists.
constexpr u32 kLinkUnitAttr = 0x12;
}  // namespace

rLinkUnit::rLinkUnit() { mAttr = kLinkUnitAttr; }

rLinkUnit::~rLinkUnit() { resize(0); }

void rLinkUnit::registerProperties(ZePropertyList* list) {
  cResource::registerProperties(list);
  if (ZeProperty* p = list->addArrayAccessor<&rLinkUnit::getAt, &rLinkUnit::setAt, &rLinkUnit::getCount,
                                             &rLinkUnit::resize>(this, "mArray", ZeProperty::kClassRef))
    p->mpClass = &cLinkUnit::DTI;
}

cLinkUnit* rLinkUnit::getLinkUnit(u32 n) const {
  // Bad indices and empty slots both become null here, before getDTI is called. The static cast
  // relies on the class test, because addRecord takes any object.
  ZeObject* record = n < mArray.size() ? mArray[n] : nullptr;
  return record && record->getDTI()->isKindOf(&cLinkUnit::DTI) ? static_cast<cLinkUnit*>(record) : nullptr;
}

void rLinkUnit::setAt(ZeObject* record, u32 n) { stagerecords::setAt(mArray, record, n); }

bool rLinkUnit::resize(u32 n) { return stagerecords::resize(mArray, n, kRecordMax); }

bool rLinkUnit::load(ZeStream* stream) { return stagerecords::load(this, mArray, kRecordMax, kTag, stream); }

// Answers true whatever the serializer did.
bool rLinkUnit::save(ZeStream* stream) {
  ZeObjectSerializer serializer;
  serializer.saveBinary(stream, kTag, this, ZeObjectSerializer::kKindScene);
  return true;
}
