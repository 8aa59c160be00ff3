// The laser sight's class record and creation.
#include "game/view/uLaserSight.h"

#include "core/unit/sUnit.h"

ZE_DTI_DEFINE(uLaserSight, cUnit, 0, 0)

uLaserSight* uLaserSight::create() {
  auto* unit = new uLaserSight;
  if (!unit) return nullptr;
  unit->setFix(true);
  sUnit* units = sUnit::get();
  if (!units || !units->addUnit(kMoveLine, unit)) {
    delete unit;
    return nullptr;
  }
  return unit;
}
