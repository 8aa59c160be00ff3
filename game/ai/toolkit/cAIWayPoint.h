// The way-point module: the stage's way points held for the AI users.
#pragma once

#include "game/ai/toolkit/cAIModule.h"
#include "resource/cResourceRef.h"

class rAIWayPoint;

// The stage's way points ("way"), held for the AI users: the position
// pick-up takes its candidates from them.
class cAIWayPoint : public cAIModule {
  ZE_DTI_DECLARE(cAIWayPoint)
public:
  using cAIModule::cAIModule;
  // Holds the resource by one reference and gives back the one held before;
  // null releases it.
  void setWayPoint(rAIWayPoint* resource);
  void releaseWayPoint() { mWayPoint.set(nullptr); }
  rAIWayPoint* getWayPoint() const;

private:
  cResourceRef mWayPoint;
};
