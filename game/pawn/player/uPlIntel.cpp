// The control unit's class record and factory.
#include "game/pawn/player/uPlIntel.h"

#include "core/unit/sUnit.h"
#include "game/pawn/player/uPlayer.h"

ZE_DTI_DEFINE(uPlIntel, cUnit, 0, 0)

uPlIntel* uPlIntel::create(uPlayer* owner) {
  auto* unit = new uPlIntel;
  if (!unit) return nullptr;
  unit->mpOwner = owner;
  unit->setFix(true);
  sUnit* units = sUnit::get();
  if (!units || !units->addUnit(kMoveLine, unit)) {
    delete unit;
    return nullptr;
  }
  return unit;
}
