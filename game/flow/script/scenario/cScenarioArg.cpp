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

// Counts the delay down; true once it has run out.
bool delayedSoundDue(cScenarioArg* arg) {
  arg->mDelay -= kDelayFramesPerSec * cScenario::deltaSec();
  return arg->mDelay <= 0.0f;
}
}  // namespace

s32 cScenarioArg::runDelayedSe(cScenarioArg* arg) {
  if (!arg) return kTaskFinished;
  if (!delayedSoundDue(arg)) return kTaskContinue;
  sNoxSound* sound = sNoxSound::get();
  if (!sound) return kTaskFinished;
  const f32 at[3] = {arg->mPos.x, arg->mPos.y, arg->mPos.z};
  if (arg->mMode == 0) {
    sound->playSe(arg->mpSeOwner, arg->mRequest, arg);
  } else if (arg->mMode == 1) {
    sound->playSeAt(arg->mpSeOwner, arg->mRequest, arg, at);
  } else if (arg->mMode == 2) {
    // The unit may have gone while the sound waited: then nothing plays.
    if (cUnit* unit = arg->mUnit.get())
      sound->playSeOnJoint(arg->mpSeOwner, arg->mRequest, unit, unit, arg->mJoint);
  }
  return kTaskFinished;
}

s32 cScenarioArg::runDelayedStream(cScenarioArg* arg) {
  if (!arg) return kTaskFinished;
  if (!delayedSoundDue(arg)) return kTaskContinue;
  sNoxSound* sound = sNoxSound::get();
  if (!sound) return kTaskFinished;
  const f32 at[3] = {arg->mPos.x, arg->mPos.y, arg->mPos.z};
  if (arg->mMode == 0) {
    sound->playStream(arg->mpSeOwner, arg->mRequest, arg);
  } else if (arg->mMode == 1) {
    sound->playStreamAt(arg->mpSeOwner, arg->mRequest, arg, at);
  } else if (arg->mMode == 2) {
    if (cUnit* unit = arg->mUnit.get())
      sound->playStreamOnJoint(arg->mpSeOwner, arg->mRequest, unit, unit, arg->mJoint);
  }
  return kTaskFinished;
}
