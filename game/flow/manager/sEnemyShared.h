// What the enemy manager's sources ask of the rest of the game: the main
// system, the session settings, the live stage number, the frame's time and
// the player slots. Inline, for the manager's sources only.
#pragma once

#include "core/app/sMain.h"
#include "game/flow/info/cGameSys.h"
#include "game/flow/info/sInfoMan.h"
#include "game/flow/manager/sPlayer.h"
#include "game/flow/system/cNoxMainState.h"
#include "game/flow/system/sFps.h"
#include "game/pawn/player/uPlayer.h"

namespace enemyshared {

inline cGameSys* gameSys() { return sInfoMan::env().mpGameSys; }

// The live game record's stage number; 0 without an information manager.
inline s32 stageNo() {
  sInfoMan* info = sInfoMan::get();
  return info ? info->getLiveGameInfo().mProgress.mStage : 0;
}

// This frame's length in frames at the base rate (frame timers).
inline f32 deltaFrames() {
  const sMain* main = sMain::get();
  return main ? main->mDeltaTime : 1.0f;
}

// This frame's length in seconds as the game uses it.
inline f32 deltaSec() {
  const sFps* fps = sFps::get();
  return fps ? fps->mDeltaSec : 0.0f;
}

inline uPlayer* playerOf(s32 slot) {
  sPlayer* players = sPlayer::get();
  return players ? players->getPlayer(slot) : nullptr;
}

// Slot n holds a player that is waiting for its init or active.
inline bool isPlayerActive(s32 slot) {
  sPlayer* players = sPlayer::get();
  return players && players->isPlayerActive(slot);
}

inline bool isPlayer(const cUnit* unit) {
  sPlayer* players = sPlayer::get();
  return players && players->isPlayer(unit);
}

}  // namespace enemyshared
