// Scenario lists, and the owned record array the stage placement lists share.
#include "game/flow/rScenario.h"

#include "core/io/ZeObjectSerializer.h"
#include "core/object/ZePropertyList.h"
#include "game/flow/cScenario.h"

ZE_DTI_DEFINE(rScenario, cResource, 0, 0)

bool stagerecords::resize(std::vector<ZeObject*>& array, u32 n, u32 max) {
  // The limit is tested before anything is deleted, so a refused size changes nothing.
  if (n > max) return false;
  // Records past the new end are deleted before their slots go; from 5 records to 3, the last two
  // are freed, last one first.
  while (array.size() > n) {
    delete array.back();
    array.pop_back();
  }
  array.resize(n, nullptr);
  return true;
}

void stagerecords::setAt(std::vector<ZeObject*>& array, ZeObject* record, u32 n) {
  // Without the equality test, setting a slot to its own record would delete it and leave a
  // dangling pointer. An index past the end neither grows the array nor takes the record.
  if (n >= array.size() || array[n] == record) return;
  delete array[n];
  array[n] = record;
}

bool stagerecords::load(cResource* list, std::vector<ZeObject*>& array, u32 max, u16 tag, ZeStream* stream) {
  // Old records go first, so a load replaces the list and never adds to it.
  resize(array, 0, max);
  ZeObjectSerializer serializer;
  if (serializer.loadBinary(stream, tag, list)) return true;
  // Drops whatever was read before the failure.
  resize(array, 0, max);
  return false;
}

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

// A record of another class reads as null here, though it still occupies its slot.
cScenarioData* rScenario::getData(u32 n) const {
  ZeObject* record = getRecord(n);
  return record && record->getDTI()->isKindOf(&cScenarioData::DTI) ? static_cast<cScenarioData*>(record)
                                                                   : nullptr;
}

void rScenario::setAt(ZeObject* record, u32 n) { stagerecords::setAt(mArray, record, n); }

bool rScenario::resize(u32 n) { return stagerecords::resize(mArray, n, kRecordMax); }

bool rScenario::load(ZeStream* stream) { return stagerecords::load(this, mArray, kRecordMax, kTag, stream); }

bool rScenario::save(ZeStream* stream) {
  ZeObjectSerializer serializer;
  return serializer.saveBinary(stream, kTag, this, ZeObjectSerializer::kKindScene);
}
