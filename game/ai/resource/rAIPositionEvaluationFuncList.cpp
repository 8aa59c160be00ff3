// Position evaluation function list resources: the held list, its owner and
// the document load.
#include "game/ai/resource/rAIPositionEvaluationFuncList.h"

#include <unordered_set>

#include "core/ZeError.h"
#include "core/io/ZeObjectSerializer.h"
#include "core/object/ZePropertyList.h"
#include "game/ai/cAIPositionEvaluationFunc.h"

ZE_DTI_DEFINE(rAIPositionEvaluationFuncList, cResource, 0, 0)

namespace {
// Whether every function, filter and evaluation of the list has one owner
// only; a later holder of one met before lets it go, so nothing is deleted
// twice.
bool hasSingleOwners(cAIPositionEvaluationFuncList& list) {
  std::unordered_set<const ZeObject*> seen;
  bool single = true;
  auto hold = [&](ZeObject*& slot) {
    if (slot && !seen.insert(slot).second) slot = nullptr, single = false;
  };
  for (ZeObject*& item : list.mFuncList.mItems) {
    hold(item);
    auto* func = static_cast<cAIPositionEvaluationFunc*>(item);
    if (!func) continue;
    ZeObject* filter = func->mpFilter;
    hold(filter);
    func->mpFilter = static_cast<cAIPositionFilterObject*>(filter);
    for (ZeObject*& evaluation : func->mEvaluationList.mItems) hold(evaluation);
  }
  return single;
}
}  // namespace

rAIPositionEvaluationFuncList::rAIPositionEvaluationFuncList(cAIPositionEvaluationFuncList* list)
    : mpFuncList(list), mbExternal(list != nullptr) {
  mAttr = kAttr;
}

rAIPositionEvaluationFuncList::~rAIPositionEvaluationFuncList() { dropOwnList(); }

void rAIPositionEvaluationFuncList::registerProperties(ZePropertyList* list) {
  cResource::registerProperties(list);
  if (ZeProperty* p = list->addAccessor<&rAIPositionEvaluationFuncList::getFuncListObject,
                                        &rAIPositionEvaluationFuncList::setFuncListObject>(this, "mpFuncList",
                                                                                           ZeProperty::kClassRef))
    p->mpClass = &cAIPositionEvaluationFuncList::DTI;
}

ZeObject* rAIPositionEvaluationFuncList::getFuncListObject() { return mpFuncList; }

// The reader's write: a list it made becomes the resource's own. The list
// replaced is not deleted here: the load starts without one, so any list
// replaced is one the reader made, and it frees what the result no longer
// holds (a null takes the list out, as it moves elsewhere).
void rAIPositionEvaluationFuncList::setFuncListObject(ZeObject* object) {
  if (object && !object->isKindOf(&cAIPositionEvaluationFuncList::DTI)) return;
  if (mbExternal && !object) return;
  mpFuncList = static_cast<cAIPositionEvaluationFuncList*>(object);
  mbExternal = false;
}

void rAIPositionEvaluationFuncList::dropOwnList() {
  if (!mbExternal) delete mpFuncList;
  mpFuncList = nullptr;
  mbExternal = false;
}

bool rAIPositionEvaluationFuncList::createFuncList() {
  dropOwnList();
  mpFuncList = new cAIPositionEvaluationFuncList;
  return mpFuncList != nullptr;
}

void rAIPositionEvaluationFuncList::setFuncList(cAIPositionEvaluationFuncList* list) {
  if (list == mpFuncList) {
    mbExternal = list != nullptr;
    return;
  }
  dropOwnList();
  mpFuncList = list;
  mbExternal = true;
}

bool rAIPositionEvaluationFuncList::loadDocument(ZeStream* stream, bool xml) {
  dropOwnList();
  if (!stream) return false;
  ZeObjectSerializer serializer;
  ZeObject* root = xml ? serializer.loadXml(stream, getDTI()->getName(), this, ZeObjectSerializer::kKindScene)
                       : serializer.loadBinary(stream, kTag, this);
  if (root != this) {
    dropOwnList();
    ZeMessageSink::report(ZeMessageSink::kOutputError, "%s: no function list read\n", getPath());
    return false;
  }
  if (!mpFuncList || hasSingleOwners(*mpFuncList)) return true;
  dropOwnList();
  ZeMessageSink::report(ZeMessageSink::kOutputError, "%s refused: one object is held twice\n", getPath());
  return false;
}

bool rAIPositionEvaluationFuncList::load(ZeStream* stream) { return loadDocument(stream, false); }

bool rAIPositionEvaluationFuncList::saveBinary(ZeStream* stream) {
  ZeObjectSerializer serializer;
  return stream && serializer.saveBinary(stream, kTag, this, ZeObjectSerializer::kKindScene,
                                         &rAIPositionEvaluationFuncList::DTI);
}
