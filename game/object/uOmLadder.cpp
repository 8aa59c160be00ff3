// The ladder's taking on of an enemy.
#include "game/object/uOmLadder.h"

ZE_DTI_DEFINE(uOmLadder, uObjModel, 0, uOmLadder::kKindId)

bool uOmLadder::acceptEnemy(cUnit* enemy) {
  if (!enemy || !isAlive()) return false;
  const cUnit* climber = mpClimber.get();
  if (climber && climber != enemy) return false;
  mpClimber = enemy;
  ++mAcceptCount;
  return true;
}
