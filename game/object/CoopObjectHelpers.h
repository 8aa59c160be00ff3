// What the two-player objects share beside the object base: the player of a
// slot (none outside 0-3), the end of a unit's layer-0 motion, and the base
// of the players' event actions at a door.
#pragma once

#include "core/unit/cUnitHandle.h"
#include "game/flow/manager/sPlayer.h"
#include "game/flow/param/sParameter.h"
#include "game/flow/param/sParameterRecords.h"
#include "game/net/sNoxNetwork.h"
#include "game/object/uObjModel.h"
#include "game/pawn/work/cEventAct.h"
#include "game/pawn/player/uPlayer.h"
#include "render/model/uModel.h"

class cAreaHit;

namespace coopobject {

inline uPlayer* playerOf(s32 slot) {
  sPlayer* players = sPlayer::get();
  return players && slot >= 0 && slot < 4 ? players->getPlayer(slot) : nullptr;
}

// What the host decided goes on as an object event to every member in a
// session; offline the members' side runs at once.
inline void passOn(uObjModel& object, s32 a, s32 code, s32 c) {
  const sNoxNetwork* network = sNoxNetwork::get();
  if (network && network->isSessionUp())
    object.sendNetRequest(a, code, c);
  else
    object.onNetEvent(a, code, c);
}

// The engaged players whose two-bit state is that side.
inline s32 countOnSide(const uObjModel& object, s32 side) {
  s32 count = 0;
  for (s32 n = 0; n < 4; ++n) count += object.testPlayerBit(n) && s32(object.getPlayerState(n)) == side;
  return count;
}

// The first side with enough engaged players to open the object, once every
// live player is engaged; -1 when there is none.
inline s32 firstSideWithEnough(uObjModel& object, s32 needed) {
  if (!object.areAllPlayersEngaged()) return -1;
  for (s32 side = 0; side < 2; ++side)
    if (countOnSide(object, side) >= needed) return side;
  return -1;
}

// The player record of the player's kind (id and costume), or null.
inline const sParameter::PLAYER_INFO_STRUCT* playerRecordOf(const uPlayer& player) {
  const u32 kind = player.getKindId();
  return sParameter::findPlayerInfo((kind >> 8) & 0xFFFFu, kind & 0xFFu);
}

// A zone pair of the player's record: depth and angle window (degrees).
struct ZonePair {
  f32 mDepth = sParameter::PLAYER_INFO_STRUCT::kCoopZoneDepthDefault;
  f32 mAngleDeg = sParameter::PLAYER_INFO_STRUCT::kCoopZoneAngleDefault;
};
// The side-zone pair (doors) or the push-zone pair (gates) of a player; the
// defaults for a player without a record.
inline ZonePair zonePairOf(const uPlayer& player, bool push) {
  const sParameter::PLAYER_INFO_STRUCT* row = playerRecordOf(player);
  if (!row) return {};
  return push ? ZonePair{row->mPushZoneDepth, row->mPushZoneAngle} : ZonePair{row->mSideZoneDepth, row->mSideZoneAngle};
}

// A side's box zone of a two-player object (centre and box in the object's
// frame, the side's facing yaw), with the angle window the player must face
// the object within (angleDeg either way). Null when no zone could be made.
cAreaHit* makeSideZone(uObjModel& object, s32 kind, u32 flags, const ZeVector3& centre, const ZeVector3& box, f32 yaw,
                       f32 angleDeg);

inline bool isMotionOver(const uModel& model) {
  return (model.mMotion[0].mState & uModel::Motion::kStatePassEnd) != 0;
}

}  // namespace coopobject

// A player's event action at a two-player door: the player and the door are
// held weakly and checked on use; a motion that cannot play (no list or
// entry) counts as ended, so a door without its files cannot hang a player.
class cOmCoopEventPl : public cEventAct {
  ZE_DTI_DECLARE(cOmCoopEventPl)
public:
  uPlayer* getPlayer() const;
  // Holds the owner as the player and the door given; the player, or null
  // when either is missing. Resets the step and the motion flag.
  uPlayer* holdUnits(cUnit* door);
  // Options as the player's layer-0 motion start takes them (3: the face
  // follows and a left-handed player mirrors).
  void play(u32 motion, f32 blend, f32 frame, u32 attr, u32 options = 3);
  bool isMotionOver() const;
  // Written by holdUnits alone (getPlayer relies on it holding a player).
  cUnitHandle mpPlayer;
  cUnitHandle mpDoor;
  u8 mStepNo = 0;
  u8 mbNoMotion = 0;
};
