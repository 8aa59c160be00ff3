// The trigger argument base.
#include "game/flow/script/scenario/cScenarioArg.h"

#include "core/unit/cUnit.h"
#include "game/enemy/uEm80.h"
#include "game/flow/area/aGame.h"
#include "game/flow/manager/sPlayer.h"
#include "game/flow/script/areahit/cAreaHit.h"
#include "game/flow/script/scenario/cScenario.h"
#include "game/flow/script/scenario/cScenarioParam.h"
#include "game/interface/base/sMessage.h"
#include "game/interface/sActionButton.h"
#include "game/pawn/player/uPlayer.h"
#include "game/view/sound/sNoxSound.h"

ZE_DTI_DEFINE(cScenarioArg, ZeObject, 0, 0)

bool cScenarioArg::isOwnerLive() const { return mpOwner && mpOwner->isLive(); }

s32 cScenarioArg::isOwnerLiveOf(ZeObject* owner, s32 slot, s32 data) {
  (void)slot;
  (void)data;
  const cScenarioArg* arg = owner ? owner->castTo<cScenarioArg>() : nullptr;
  return arg && arg->isOwnerLive() ? 1 : 0;
}

namespace {
// Scenario prompts offer themselves to the players inside the trigger's
// zone that pass the availability test.
constexpr s32 kScenarioPromptMode = cActionButton::kModeFlagsTest;
}  // namespace

cActionButton* cScenarioArg::enterPrompt(s32 slot, cScenario* trigger, s32 priority, s32 buttonWord,
                                         cActionButton::ObjectCallback callback, s32 callbackData,
                                         s32 testData) {
  sActionButton* buttons = sActionButton::get();
  const cScenarioParam* param = trigger ? trigger->getParam() : nullptr;
  cAreaHit* zone = trigger ? trigger->getAreaHit() : nullptr;
  if (!buttons || !param || !zone) return nullptr;
  return buttons->entryForObject(this, 1, slot, priority, kScenarioPromptMode, buttonWord, s32(param->mActBtnMesId),
                                 f32(param->mActGachaMass), zone, callback, callbackData, 0, 0.0f,
                                 &cScenarioArg::isOwnerLiveOf, testData);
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

// ---- Message hold.

namespace {
// The stage's partner character (uEm80, or uEm82 derived from it), as the
// message system finds its speaker 7.
uEm80* findHoldPartner() {
  cUnit* unit = sMessage::findPlacedSpeaker();
  return unit ? unit->castTo<uEm80>() : nullptr;
}

void playHoldSound(const cScenarioArg* arg, s32 number) {
  if (!(arg->mHold & cScenarioArg::kHoldSound)) return;
  if (sNoxSound* sound = sNoxSound::get()) sound->playSystemSe(number, arg);
}

bool isHoldMessageOpen(s32 window) {
  const sMessage* messages = sMessage::get();
  if (!messages) return false;
  if (window >= 0) return messages->isMessageShown(u32(window));
  return messages->isMessageShown(0) || messages->isMessageShown(1);
}
}  // namespace

s32 cScenarioArg::runMessageHold(cScenarioArg* arg) {
  aGame* game = aGame::get();
  if (!arg || !game) return kTaskFinished;
  // The low four bits name the slot: players 0-3 or the partner (7); the
  // other values hold nobody.
  const s32 slot = s32(arg->mHold & kHoldSlotMask);
  sPlayer* players = sPlayer::get();
  uPlayer* player = players && slot < 4 ? players->getPlayer(slot) : nullptr;
  if (arg->mStep == 0) {
    if (player) {
      player->stopVoice();
      player->mbMessageHold = 1;
      game->setMessagePlayer(slot);
      playHoldSound(arg, kHoldSoundOn);
      arg->mStep = 1;
      return kTaskContinue;
    }
    if (slot != s32(kHoldPartner)) return kTaskFinished;
    uEm80* partner = findHoldPartner();
    if (!partner) return kTaskFinished;
    game->setMessagePlayer(slot);
    partner->mbTalk = 1;
    arg->mStep = 1;
    return kTaskContinue;
  }
  if (arg->mStep != 1) return kTaskFinished;
  if (game->getMessagePlayer() == slot && isHoldMessageOpen(arg->mWindow)) return kTaskContinue;
  if (player) {
    player->mbMessageHold = 0;
    game->clearMessagePlayer();
    playHoldSound(arg, kHoldSoundOff);
    return kTaskFinished;
  }
  if (slot != s32(kHoldPartner)) return kTaskFinished;
  uEm80* partner = findHoldPartner();
  if (!partner) return kTaskContinue;  // waits for the partner to be found again
  game->clearMessagePlayer();
  partner->mbTalk = 0;
  return kTaskFinished;
}
