// The player's start-point check of shots that leave it away from its shot
// origin (the shotgun's pellets).
#include "game/pawn/player/uPlayer.h"

#include "geometry/collision/sCollisionQuery.h"

namespace player_shot_start {

// The stage walls a shot stops at: collision groups 8 and up, the shots'
// attribute mask.
constexpr u64 kWallGroupMask = 0x3FFFFF00u;
constexpr u32 kWallAttrMask = 0x80005400u;

}  // namespace player_shot_start

s32 uPlayer::checkShotStart(const ZeVector3& origin, ZeVector3& start) const {
  sCollision* stage = sCollision::get();
  if (!stage) return 0;
  sCollision::QueryInfo query = sCollision::QueryInfo::kDefault;
  query.mGroupMask = player_shot_start::kWallGroupMask;
  query.mAttrMask = player_shot_start::kWallAttrMask;
  sCollision::HitInfo hit;
  if (!stage->findSegment(ZeSegment(origin, start), 0, &hit, &query)) return 0;
  start = hit.mPoint;
  return kShotStartBlocked;
}
