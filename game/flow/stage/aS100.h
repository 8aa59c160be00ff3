// Stage 100, the test stage: the bare stage area that the stage scripts extend.
#pragma once

#include "game/flow/stage/aStageBase.h"

class aS100 : public aStageBase {
  ZE_DTI_DECLARE(aS100)
public:
  aS100() = default;
  void update() override { aStageBase::update(); }
  void end() override { aStageBase::end(); }
};
