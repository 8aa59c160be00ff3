// The ladder's taking on of an enemy.
#include "game/object/uOmLadder.h"

#include "game/object/cOmLadderEvent.h"

ZE_DTI_DEFINE(uOmLadder, uObjModel, 0, uOmLadder::kKindId)
ZE_DTI_DEFINE(cOmLadderEvent, cEventAct, 0, 0)
ZE_DTI_DEFINE(cOmLadderEvent_climb, cOmLadderEvent, 0, 0)
ZE_DTI_DEFINE(cOmLadderEventV_climb, cOmLadderEvent, 0, 0)

bool uOmLadder::acceptEnemy(cUnit* enemy) {
  if (!enemy || !isAlive()) return false;
  const cUnit* climber = mpClimber.get();
  if (climber && climber != enemy) return false;
  mpClimber = enemy;
  ++mAcceptCount;
  return true;
}
