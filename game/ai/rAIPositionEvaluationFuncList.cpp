// Position evaluation function list resources: the held list and its owner.
#include "game/ai/rAIPositionEvaluationFuncList.h"

#include "game/ai/cAIPositionPickUp.h"

// Holds one function list and a flag saying whose it is: a list made here is deleted on
// replacement or destruction, a given one is left alone.
ZE_DTI_DEFINE(rAIPositionEvaluationFuncList, cResource, 0, 0)

rAIPositionEvaluationFuncList::rAIPositionEvaluationFuncList(cAIPositionEvaluationFuncList* list)
    : mpFuncList(list), mbExternal(list != nullptr) {
  mAttr = 0x12;
}

rAIPositionEvaluationFuncList::~rAIPositionEvaluationFuncList() { dropOwnList(); }

void rAIPositionEvaluationFuncList::dropOwnList() {
  if (!mbExternal) delete mpFuncList;
  mpFuncList = nullptr;
}

bool rAIPositionEvaluationFuncList::createFuncList() {
  dropOwnList();
  mpFuncList = new cAIPositionEvaluationFuncList;
  mbExternal = false;
  return mpFuncList != nullptr;
}

void rAIPositionEvaluationFuncList::setFuncList(cAIPositionEvaluationFuncList* list) {
  // Handing back the list already held must change nothing; dropping first would delete an owned
  // list and then keep its dangling pointer.
  if (list == mpFuncList) return;
  dropOwnList();
  mpFuncList = list;
  mbExternal = true;
}
