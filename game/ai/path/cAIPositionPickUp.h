// Position pick-up of the AI system: answers named questions ("CoverPoint",
// "NpcNearPoint", ...) over the stage's way points, those the way-point module
// holds. A named evaluation function of its list keeps candidates through its
// filter and scores them with its weighted evaluations; the kept way points go
// into the caller's work record, best total first.
#pragma once

#include "game/ai/cAIPositionEvaluationFunc.h"
#include "game/ai/toolkit/cAIWayPoint.h"
#include "resource/cResourceRef.h"

class cAIPositionPickUpWork;
class rAIPositionEvaluationFuncList;

class cAIPositionPickUp : public cAIModule {
  ZE_DTI_DECLARE(cAIPositionPickUp)
public:
  cAIPositionPickUp() = default;
  // The candidates come from `source`'s way points; the module owns `list`
  // and deletes it with itself, whatever list it uses by then.
  cAIPositionPickUp(const char* name, cAIWayPoint* source, cAIPositionEvaluationFuncList* list);
  // Holds the resource by one reference and uses its list.
  cAIPositionPickUp(const char* name, cAIWayPoint* source, rAIPositionEvaluationFuncList* resource);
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

  // Runs the function of that exact name; false when the work, the source,
  // its way points, the list, the function or the querying unit is missing.
  // The first three leave the old results as they were.
  bool pickUp(cAIPositionPickUpWork* work, const char* name);
  // Runs one function over every way point.
  bool evaluate(cAIPositionPickUpWork* work, const cAIPositionEvaluationFunc* func);

private:
  const rAIWayPoint* getWayPoints() const;

  cAIWayPoint* mpSource = nullptr;
  cAIPositionEvaluationFuncList* mpOwnList = nullptr;
  cAIPositionEvaluationFuncList* mpFuncList = nullptr;
  cResourceRef mFuncListResource;
};
