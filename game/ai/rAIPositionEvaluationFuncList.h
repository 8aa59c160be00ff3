// Position evaluation function list resources ("pef"): a list of the position
// pick-up's named queries kept as data, which the pick-up module can take in
// place of the list the game builds in code. This form holds the list and
// who owns it; reading the list from a file is not here yet.
#pragma once

#include "resource/cResource.h"

class cAIPositionEvaluationFuncList;

class rAIPositionEvaluationFuncList : public cResource {
  ZE_DTI_DECLARE(rAIPositionEvaluationFuncList)
public:
  static constexpr const char* kExtension = "pef";
  // A given list is used as it is and stays its giver's.
  explicit rAIPositionEvaluationFuncList(cAIPositionEvaluationFuncList* list = nullptr);
  ~rAIPositionEvaluationFuncList() override;
  const char* getExtension() override { return kExtension; }

  // An empty list owned by the resource; false (and none) when it cannot be made.
  bool createFuncList();
  // Deletes the list the resource owns, then uses the given one as its giver's.
  void setFuncList(cAIPositionEvaluationFuncList* list);
  cAIPositionEvaluationFuncList* getFuncList() const { return mpFuncList; }
  bool isExternal() const { return mbExternal; }

private:
  void dropOwnList();

  cAIPositionEvaluationFuncList* mpFuncList = nullptr;
  bool mbExternal = false;
};
