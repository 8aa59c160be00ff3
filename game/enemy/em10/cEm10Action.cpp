// Class records of the common humanoid enemy's actions.
#include "game/enemy/em10/cEm10Action.h"

#include "game/enemy/humanoid/uEm10.h"

ZE_DTI_DEFINE(cEm10Action, cEmAction, 0, 0)

void cEm10Action::start() {
  cEmAction::start();
  mpEm10 = mpEnemy ? mpEnemy->castTo<uEm10>() : nullptr;
  mbSePlayed = 0;
  if (!mpEnemy) return;
  if (mpEm10) mpEm10->setPushOutMask(cScrAdj::kDefaultFilter);
  mpEnemy->mIsFly = false;
}

#define GW_EM10_ACTION_DEFINE(No, Class) ZE_DTI_DEFINE(Class, cEm10Action, 0, 0)
GW_EM10_ACTION_TABLE(GW_EM10_ACTION_DEFINE)
#undef GW_EM10_ACTION_DEFINE
