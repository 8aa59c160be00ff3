// The trigger argument base.
#include "game/flow/script/scenario/cScenarioArg.h"

#include "core/unit/cUnit.h"
#include "game/flow/script/scenario/cScenario.h"
#include "game/view/sound/sNoxSound.h"

ZE_DTI_DEFINE(cScenarioArg, ZeObject, 0, 0)

bool cScenarioArg::isOwnerLive() const { return mpOwner && mpOwner->isLive(); }

bool cScenarioArg::isOwnerLiveOf(ZeObject* owner, s32 data) {
  (void)data;
  const cScenarioArg* arg = owner ? owner->castTo<cScenarioArg>() : nullptr;
  return arg && arg->isOwnerLive();
}

namespace {
// Delays count in frames at 30 a second.
constexpr f32 kDelayFramesPerSec = 30.0f;

// Counts the delay down; at its end plays the sound or stream by the mode
// and answers 2.
s32 runDelayedSound(cScenarioArg* arg, bool stream) {
  if (!arg) return cScenarioArg::kTaskFinished;
  arg->mDelay -= kDelayFramesPerSec * cScenario::deltaSec();
  if (arg->mDelay > 0.0f) return cScenarioArg::kTaskContinue;
  sNoxSound* sound = sNoxSound::get();
  if (!sound) return cScenarioArg::kTaskFinished;
  const f32 at[3] = {arg->mPos.x, arg->mPos.y, arg->mPos.z};
  cResource* owner = arg->mpSeOwner;
  if (arg->mMode == 0) {
    stream ? sound->playStream(owner, arg->mRequest, arg) : sound->playSe(owner, arg->mRequest, arg);
  } else if (arg->mMode == 1) {
    stream ? sound->playStreamAt(owner, arg->mRequest, arg, at)
           : sound->playSeAt(owner, arg->mRequest, arg, at);
  } else if (arg->mMode == 2) {
    // The unit may have gone while the sound waited: then nothing plays.
    if (cUnit* unit = arg->mUnit.get())
      stream ? sound->playStreamOnJoint(owner, arg->mRequest, unit, unit, arg->mJoint)
             : sound->playSeOnJoint(owner, arg->mRequest, unit, unit, arg->mJoint);
  }
  return cScenarioArg::kTaskFinished;
}
}  // namespace

s32 cScenarioArg::runDelayedSe(cScenarioArg* arg) { return runDelayedSound(arg, false); }

s32 cScenarioArg::runDelayedStream(cScenarioArg* arg) { return runDelayedSound(arg, true); }
