// The common humanoid enemy's order object: its record and its action request.
#include "game/enemy/humanoid/cFSMOrderEm10.h"

#include "game/enemy/humanoid/uEm10.h"

ZE_DTI_DEFINE(cFSMOrderEm10, cFSMOrderEnemy, 0, 0)

void cFSMOrderEm10::setAction(s32 no) {
  uPawn* owner = getOwner();
  if (uEm10* enemy = owner ? owner->castTo<uEm10>() : nullptr) enemy->notifyIntel(no);
  cFSMOrderEnemy::setAction(no);
}
