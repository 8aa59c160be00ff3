// The owner link of units bound to effects.
#include "render/light/SynchroLink.h"

#include "core/unit/cUnit.h"

SynchroLink::Applier SynchroLink::sApplier = nullptr;

cUnit* SynchroLink::getLiveOwner() const {
  cUnit* owner = mOwner.get();
  return owner && owner->isAlive() ? owner : nullptr;
}
