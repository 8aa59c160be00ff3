// The effect-owned decal unit's second pass.
#include "render/decal/uSynchroAdhesion.h"

ZE_DTI_DEFINE(uSynchroAdhesion, uAdhesion, ZeDTI::kHidden, 0)

void uSynchroAdhesion::moveAfter() {
  if (!mLink.getLiveOwner()) {
    kill();
    return;
  }
  mLink.apply(this);
}
