// Moves of the common humanoid enemy's bounded waits.
#include "game/enemy/em10/cEm10ActMove.h"

void cEm10ActTimedWait::start() {
  cEm10Action::start();
  mFrameLimit = kNoLimit;
}

void cEm10ActTimedWait::move() {
  if (!hasEnemy()) return;
  if (getMotionFrame() > mFrameLimit) finish();
  finishAtMotionEnd();
}
