// The AI blackboard: the module where AI users leave facts for one another,
// registered as "BlackBoard". This form is the module alone; its entries are
// not here yet.
#pragma once

#include "game/ai/toolkit/cAIModule.h"

class cAIBlackBoard : public cAIModule {
  ZE_DTI_DECLARE(cAIBlackBoard)
public:
  using cAIModule::cAIModule;
};
