// The class records and creation of the player's scope, weapon-ring and
// sub-screen overlays: each joins the interface move line, kept alive until
// its player kills it.
#include "core/unit/sUnit.h"
#include "game/interface/hud/uIdCockpit00.h"
#include "game/interface/hud/uIdScope00.h"
#include "game/interface/hud/uIdSubScreen00.h"
#include "game/interface/hud/uIdWpSlot00.h"

namespace {

// The overlays share the cockpit's move line.
template <class Unit>
Unit* joinInterfaceLine(Unit* unit) {
  if (!unit) return nullptr;
  unit->setFix(true);
  sUnit* units = sUnit::get();
  if (!units || !units->addUnit(uIdCockpit00::kMoveLine, unit)) {
    delete unit;
    return nullptr;
  }
  return unit;
}

}  // namespace

uIdScope00* uIdScope00::create(s32 playerNo, u8 handType, cUnit* owner, bool draw) {
  auto* unit = new uIdScope00;
  if (!unit) return nullptr;
  unit->mPlayerNo = playerNo;
  unit->mHandType = handType;
  unit->mpOwner = owner;
  unit->setDraw(draw);
  return joinInterfaceLine(unit);
}

uIdWpSlot00* uIdWpSlot00::create(s32 playerNo, u8 handType, cUnit* owner) {
  auto* unit = new uIdWpSlot00;
  if (!unit) return nullptr;
  unit->mPlayerNo = playerNo;
  unit->mHandType = handType;
  unit->mpOwner = owner;
  return joinInterfaceLine(unit);
}

uIdSubScreen00* uIdSubScreen00::create(s32 playerNo, cUnit* owner) {
  auto* unit = new uIdSubScreen00;
  if (!unit) return nullptr;
  unit->mPlayerNo = playerNo;
  unit->mpOwner = owner;
  return joinInterfaceLine(unit);
}
