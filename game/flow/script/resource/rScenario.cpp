// Scenario lists, and the owned record array the stage placement lists share.
#include "game/flow/script/resource/rScenario.h"

#include <cstdio>

#include "core/ZeError.h"
#include "core/io/ZeObjectSerializer.h"
#include "core/object/ZePropertyList.h"
#include "game/flow/script/scenario/cScenario.h"

ZE_DTI_DEFINE(rScenario, cResource, 0, 0)

bool stagerecords::resize(std::vector<ZeObject*>& array, u32 n, u32 max) {
  if (n > max) return false;
  while (array.size() > n) {
    delete array.back();
    array.pop_back();
  }
  array.resize(n, nullptr);
  return true;
}

// The document reader's way in: no search for the record at other indices
// (an array of many records would take quadratic time); the load checks the
// whole array once afterwards instead.
void stagerecords::setAt(std::vector<ZeObject*>& array, ZeObject* record, u32 n) {
  if (n >= array.size() || array[n] == record) return;
  ZeObject* old = array[n];
  array[n] = record;
  if (record) delete old;
}

bool stagerecords::releaseRepeats(std::vector<ZeObject*>& array) {
  Holders records;
  bool repeated = false;
  for (ZeObject*& record : array) {
    if (!records.heldBefore(record)) continue;
    record = nullptr;  // the first index keeps it
    repeated = true;
  }
  return repeated;
}

bool stagerecords::load(cResource* list, std::vector<ZeObject*>& array, u32 max, u16 tag, ZeStream* stream,
                        bool (*releaseSharedParts)(std::vector<ZeObject*>& array)) {
  resize(array, 0, max);
  ZeObjectSerializer serializer;
  if (!serializer.loadBinary(stream, tag, list)) {
    resize(array, 0, max);
    return false;
  }
  // Both checks run, records first (a record at two indices would seem to
  // share its parts with itself); each lets the later holders go, so that
  // emptying the array frees every object once.
  const bool repeated = releaseRepeats(array);
  const bool shared = releaseSharedParts && releaseSharedParts(array);
  if (!repeated && !shared) return true;
  ZeMessageSink::report(ZeMessageSink::kOutputError, "%s: \"%s\" refused: a record or a part of one is held twice\n",
                        list->getDTI()->getName(), list->mPath);
  resize(array, 0, max);
  return false;
}

namespace rScenarioParts {
// Native file, as the other stage placement lists.
constexpr u32 kScenarioAttr = 0x12;

// A scenario record owns its parameter block, shape and argument; a part that
// an earlier record holds is let go by the later one.
bool releaseShared(std::vector<ZeObject*>& array) {
  stagerecords::Holders parts;
  bool shared = false;
  auto letGo = [&](auto*& part) {
    if (!parts.heldBefore(part)) return;
    part = nullptr;
    shared = true;
  };
  for (ZeObject* record : array) {
    cScenarioData* data = record ? record->castTo<cScenarioData>() : nullptr;
    if (!data) continue;
    letGo(data->mpParam);
    letGo(data->mpShape);
    letGo(data->mpArg);
  }
  return shared;
}
}  // namespace rScenarioParts

rScenario::rScenario() { mAttr = rScenarioParts::kScenarioAttr; }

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

void rScenario::setAt(ZeObject* record, u32 n) { stagerecords::setAt(mArray, record, n); }

bool rScenario::resize(u32 n) { return stagerecords::resize(mArray, n, kRecordMax); }

bool rScenario::load(ZeStream* stream) {
  if (!stagerecords::load(this, mArray, kRecordMax, kTag, stream, &rScenarioParts::releaseShared)) return false;
  // A prompt priority left at its default takes the one of the task: the
  // message prompt's (2), else the state-machine prompt's (1).
  for (u32 n = 0; n < getRecordNum(); ++n) {
    cScenarioData* data = getData(n);
    cScenarioParam* param = data ? data->mpParam : nullptr;
    if (param && param->mActBtnScePrio == 4) param->mActBtnScePrio = param->mTaskType == 3 ? 2 : 1;
  }
  return true;
}

const char* const rScenario::kKindSuffix[kKindNum] = {"sce", "door", "npc",    "mes",   "flag",
                                                      "chp", "fsm",  "noitem", "custom"};

void rScenario::makeFileName(char* out, s32 stage, s32 kind) {
  if (!out) return;
  out[0] = 0;
  if (stage < 0 || stage >= 1000 || kind < 0 || kind >= s32(kKindNum)) return;
  std::snprintf(out, kFileNameSize, "s%03d%c%s", stage, '_', kKindSuffix[kind]);
}

// Answers true whatever the serializer did.
bool rScenario::save(ZeStream* stream) {
  ZeObjectSerializer serializer;
  serializer.saveBinary(stream, kTag, this, ZeObjectSerializer::kKindScene);
  return true;
}
