// The character chain unit: its class record and its creation for an owner.
#include "game/view/model/uChainEx.h"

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

uChainEx* uChainEx::replaceOwned(cUnitRef<uChainEx>& held, rChain* chain, uNoxModel* owner, u32 line, s32 value) {
  releaseOwned(held.get());
  uChainEx* unit = createAttached(chain, owner, line, value);
  if (unit) unit->setFix(true);
  held = unit;
  return unit;
}

void uChainEx::releaseOwned(uChainEx* chain) {
  if (!chain) return;
  chain->setFix(false);
  chain->kill();
}
