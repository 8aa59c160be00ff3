// What the two-player objects share beside the object base: the player of a
// slot (none outside 0-3) and the end of a unit's layer-0 motion.
#pragma once

#include "game/flow/manager/sPlayer.h"
#include "game/pawn/player/uPlayer.h"
#include "render/model/uModel.h"

namespace coopobject {

inline uPlayer* playerOf(s32 slot) {
  sPlayer* players = sPlayer::get();
  return players && slot >= 0 && slot < 4 ? players->getPlayer(slot) : nullptr;
}

inline bool isMotionOver(const uModel& model) {
  return (model.mMotion[0].mState & uModel::Motion::kStatePassEnd) != 0;
}

}  // namespace coopobject
