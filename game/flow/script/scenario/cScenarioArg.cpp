// The trigger argument base.
#include "game/flow/script/scenario/cScenarioArg.h"

#include "game/flow/script/scenario/cScenario.h"

ZE_DTI_DEFINE(cScenarioArg, ZeObject, 0, 0)

bool cScenarioArg::isOwnerLive() const { return mpOwner && mpOwner->isLive(); }

bool cScenarioArg::isOwnerLiveOf(ZeObject* owner, s32 data) {
  (void)data;
  const cScenarioArg* arg = owner ? owner->castTo<cScenarioArg>() : nullptr;
  return arg && arg->isOwnerLive();
}
