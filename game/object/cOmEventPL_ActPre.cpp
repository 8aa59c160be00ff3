// The pre-event player actions.
#include "game/object/cOmEventPL_ActPre.h"

#include "game/flow/manager/sPlayer.h"
#include "game/flow/system/sFps.h"
#include "game/net/sNoxNetwork.h"
#include "game/pawn/player/uPlayer.h"

// Holds a player still until another event takes over or the hold ends. start stores the player in
// mpPlayer, which eventMove and end look up again on each call because the unit may be gone by
// then. The two virtual hooks let the derived class drop the stand motion and choose another
// action to go back to. mbWait is raised in start and lowered in end.
ZE_DTI_DEFINE(cOmEventPL_ActPre, cEventAct, 0, 0)
ZE_DTI_DEFINE(cOmEventPL_ActPreNoMot, cOmEventPL_ActPre, 0, 0)

namespace {
// The walk, run and back-step actions a stand can follow in step.
bool isStepAction(s32 no) { return no == 2 || no == 5 || no == 6; }
}  // namespace

uPlayer* cOmEventPL_ActPre::getPlayer() const {
  cUnit* unit = mpPlayer.get();
  return unit ? unit->castTo<uPlayer>() : nullptr;
}

f32 cOmEventPL_ActPre::standFrameAfterWalk(f32 frame, f32 length) {
  // Folds the walk into two equal halves, so the result falls from 16 to 0 and rises again. For a
  // 40-frame walk, frame 10 gives t = 0.5 and so 8, frame 20 gives 0, and frame 30 folds back to
  // 8. A length of 0 gives 16.
  f32 t = length > 0.0f ? 2.0f * frame / length : 0.0f;
  if (t > 1.0f) t = 2.0f - t;
  return (1.0f - t) * kStandFrameScale;
}

void cOmEventPL_ActPre::start() {
  cEventAct::start();
  // When the base start has aborted, the player must not be stopped or changed.
  if (mState == kStateAborted) return;
  cUnit* owner = getOwner();
  uPlayer* player = owner ? owner->castTo<uPlayer>() : nullptr;
  mpPlayer = player;
  if (!player) return;
  const bool full = !(player->mStatus & kStatusPartialStop);
  player->stopForEvent(full ? 1 : 0, 0, 1);
  player->mHit.enableAllDamageNodes(false, 0, 0);
  player->mObjAdj.setAllSkip(true);
  if (player->mStatus & kStatusWeaponAway) player->setWeaponDraw(0, playsStandMotion() ? 1 : 0, 1);
  player->resetLayerWeights();
  if (playsStandMotion()) {
    // The old motion's frame and length are read as arguments, before playMotion replaces them.
    const uModel::Motion& layer = player->mMotion[0];
    if (isStepAction(player->mActionPrev))
      player->playMotion(kMotionStandFromWalk, kStandBlend, standFrameAfterWalk(layer.mFrame, layer.mFrameMax), 1.0f,
                         4);
    else
      player->playMotion(kMotionStand, kStandBlend, 0.0f, 1.0f, 0);
  }
  mHoldTimer = kHoldSeconds;
  player->mbWait = 1;
}

s32 cOmEventPL_ActPre::getWaitAction(const uPlayer&) const { return 0; }

s32 cOmEventPL_ActPreNoMot::getWaitAction(const uPlayer& player) const {
  return (player.mStatus & kStatusWeaponAway) ? kActBoatAirWait : 0;
}

s32 cOmEventPL_ActPre::eventMove() {
  const sPlayer* players = sPlayer::get();
  uPlayer* player = getPlayer();
  if (!player || !players || !players->isPlayer(player)) return kStateFinished;
  // Keeps the action from being requested a second time if eventMove is called again.
  if (mbRequested) return mState;
  const sFps* fps = sFps::get();
  mHoldTimer -= fps ? fps->mDeltaSec : 0.0f;
  const sNoxNetwork* network = sNoxNetwork::get();
  // Without a session this fails on the first call, so the hold time counts only in a session.
  if (mHoldTimer > 0.0f && network && network->isSessionUp()) return mState;
  player->requestAction(getWaitAction(*player), 0, nullptr, -1, 0);
  mbRequested = 1;
  return kStateFinished;
}

void cOmEventPL_ActPre::end() {
  cEventAct::end();
  if (uPlayer* player = getPlayer()) player->mbWait = 0;
}
