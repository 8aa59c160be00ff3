// Scenario lists.
#include "game/flow/rScenario.h"

#include "core/io/ZeObjectSerializer.h"
#include "core/object/ZePropertyList.h"
#include "game/flow/cScenario.h"

ZE_DTI_DEFINE(rScenario, cResource, 0, 0)

namespace {
// Native file, as the other stage placement lists.
constexpr u32 kScenarioAttr = 0x12;
}  // namespace

rScenario::rScenario() { mAttr = kScenarioAttr; }

rScenario::~rScenario() { resize(0); }

void rScenario::registerProperties(ZePropertyList* list) {
  cResource::registerProperties(list);
  if (ZeProperty* p = list->addArrayAccessor<&rScenario::getAt, &rScenario::setAt, &rScenario::getCount,
                                             &rScenario::resize>(this, "mArray", ZeProperty::kClassRef))
    p->mpClass = &cScenarioData::DTI;
}

cScenarioData* rScenario::getData(u32 n) const {
  ZeObject* record = getRecord(n);
  return record && record->getDTI()->isKindOf(&cScenarioData::DTI) ? static_cast<cScenarioData*>(record)
                                                                   : nullptr;
}

void rScenario::setAt(ZeObject* record, u32 n) {
  if (n >= mArray.size() || mArray[n] == record) return;
  delete mArray[n];
  mArray[n] = record;
}

bool rScenario::resize(u32 n) {
  if (n > kRecordMax) return false;
  while (mArray.size() > n) {
    delete mArray.back();
    mArray.pop_back();
  }
  mArray.resize(n, nullptr);
  return true;
}

bool rScenario::load(ZeStream* stream) {
  resize(0);
  ZeObjectSerializer serializer;
  if (serializer.loadBinary(stream, kTag, this)) return true;
  resize(0);
  return false;
}

bool rScenario::save(ZeStream* stream) {
  ZeObjectSerializer serializer;
  serializer.saveBinary(stream, kTag, this, ZeObjectSerializer::kKindScene);
  return true;
}
