// The way-point module.
#include "game/ai/toolkit/cAIWayPoint.h"

#include "game/ai/resource/rAIWayPoint.h"

// Registers the class beneath cAIModule, so kind tests against that parent accept it too.
ZE_DTI_DEFINE(cAIWayPoint, cAIModule, 0, 0)

void cAIWayPoint::setWayPoint(rAIWayPoint* resource) { mWayPoint.set(resource); }

rAIWayPoint* cAIWayPoint::getWayPoint() const { return mWayPoint.getAs<rAIWayPoint>(); }
