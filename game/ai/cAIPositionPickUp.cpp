// Position pick-up of the AI system: the module and the list it uses.
#include "game/ai/cAIPositionPickUp.h"

#include "game/ai/resource/rAIPositionEvaluationFuncList.h"

// Switches the pick-up between the list it was built with, a held resource's list and a borrowed
// list. The setters move only the pointer in use, so the constructor's list stays alive until the
// destructor deletes it.
ZE_DTI_DEFINE(cAIPositionPickUp, cAIModule, 0, 0)

cAIPositionPickUp::cAIPositionPickUp(const char* name, cAIWayPoint* source, cAIPositionEvaluationFuncList* list)
    : cAIModule(name), mpSource(source), mpOwnList(list), mpFuncList(list) {}

cAIPositionPickUp::~cAIPositionPickUp() { delete mpOwnList; }

void cAIPositionPickUp::setResource(rAIPositionEvaluationFuncList* resource) {
  mFuncListResource.set(resource);
  mpFuncList = resource ? resource->getFuncList() : nullptr;
}

rAIPositionEvaluationFuncList* cAIPositionPickUp::getResource() const {
  return mFuncListResource.getAs<rAIPositionEvaluationFuncList>();
}

void cAIPositionPickUp::setFuncList(cAIPositionEvaluationFuncList* list) {
  // Clearing the reference here keeps getResource() from naming a resource whose list is no longer
  // in use.
  mFuncListResource.set(nullptr);
  mpFuncList = list;
}
