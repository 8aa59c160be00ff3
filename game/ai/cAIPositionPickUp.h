// Position pick-up of the AI system: over the stage's way points (those the
// way-point module holds) it picks the best positions for a request by
// running a named evaluation function of its list. This form holds the list
// and its source; the picking itself is not here yet.
#pragma once

#include "game/ai/cAIPositionEvaluationFunc.h"
#include "game/ai/toolkit/cAIWayPoint.h"

class rAIPositionEvaluationFuncList;

class cAIPositionPickUp : public cAIModule {
  ZE_DTI_DECLARE(cAIPositionPickUp)
public:
  cAIPositionPickUp() = default;
  // The candidates come from `source`'s way points; the module owns `list`
  // and deletes it with itself, whatever list it uses by then.
  cAIPositionPickUp(const char* name, cAIWayPoint* source, cAIPositionEvaluationFuncList* list);
  ~cAIPositionPickUp() override;
  cAIWayPoint* getSource() const { return mpSource; }
  // The list in use: the held resource's, else the one set last.
  cAIPositionEvaluationFuncList* getEvaluationFuncList() const { return mpFuncList; }
  // Holds a function-list resource ("pef") and uses its list (none for null);
  // the resource held before is released.
  void setResource(rAIPositionEvaluationFuncList* resource);
  rAIPositionEvaluationFuncList* getResource() const;
  // Releases the held resource and uses `list`, which stays its giver's.
  void setFuncList(cAIPositionEvaluationFuncList* list);

private:
  cAIWayPoint* mpSource = nullptr;
  cAIPositionEvaluationFuncList* mpOwnList = nullptr;
  cAIPositionEvaluationFuncList* mpFuncList = nullptr;
  cResourceRef mFuncListResource;
};
