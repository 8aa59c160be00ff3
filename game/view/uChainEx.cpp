// The character chain unit: its class record and its creation for an owner.
#include "game/view/uChainEx.h"

#include "core/unit/sUnit.h"
#include "game/pawn/character/uNoxModel.h"
#include "game/view/rChain.h"

ZE_DTI_DEFINE(uChainEx, uChain, 0, 0)

uChainEx* uChainEx::createAttached(rChain* chain, uNoxModel* owner, u32 line, s32 value) {
  if (!chain || !owner) return nullptr;
  uChainEx* unit = new uChainEx;
  if (!unit) return nullptr;
  unit->setChainResource(chain);
  unit->mpTarget = owner;
  unit->mValue = value;
  sUnit* units = sUnit::get();
  if (!units || !units->addUnit(line, unit)) {
    delete unit;
    return nullptr;
  }
  return unit;
}
