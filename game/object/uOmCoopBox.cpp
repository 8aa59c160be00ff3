// The co-op box's handles for enemies.
#include "game/object/uOmCoopBox.h"

ZE_DTI_DEFINE(uOmCoopBox, uObjModel, 0, uOmCoopBox::kKindId)

bool uOmCoopBox::takeByEnemy(cUnit* enemy) {
  if (!enemy || mBusy || !isAlive()) return false;
  for (cUnitHandle& handle : mHandle) {
    if (handle.get()) continue;
    handle = enemy;
    mBoxAction = kActEnemyPush;
    mBusy = 1;
    return true;
  }
  return false;
}
