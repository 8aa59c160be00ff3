// The cover spots' distances to the players.
#include "game/object/cCoverSpot.h"

#include <cmath>

#include "core/math/ZeVector.h"
#include "game/flow/script/areahit/AreaHitShape.h"
#include "game/flow/manager/sPlayer.h"
#include "game/pawn/player/uPlayer.h"
#include "game/pawn/sub/cSub.h"

// Measures how far the players are from a spot and decides who may use it, from the user bits, the
// way a player is controlled and where the players stand. Only renewDistances writes to the spot;
// the other functions are static and keep nothing between calls. Distances stay squared, which is
// enough for comparing them. Empty player slots and numbers outside 0-3 are refused.
void cCoverSpot::renewDistances(const ZeVector3& spot) {
  const sPlayer* players = sPlayer::get();
  for (s32 n = 0; n < kSlotNum; ++n) {
    const uPlayer* p = players ? players->getPlayer(n) : nullptr;
    mPlDistSq[n] = p ? (p->mPos - spot).lengthSq() : -1.0f;
  }
}

bool cCoverSpot::isZoneShape(const AreaHitShape* shape) {
  return shape && shape->getType() == AreaHitShape::kBoxRotate;
}

bool cCoverSpot::isUsableBy(s32 n, u8 users, const ZeVector3& spot, f32 facing) {
  const sPlayer* players = sPlayer::get();
  const uPlayer* p = players && n >= 0 && n < kSlotNum ? players->getPlayer(n) : nullptr;
  if (!p) return false;
  // The "every player" bit is widened into the two kinds tested below: users 0x1 becomes 0xD.
  if (users & kUserAll) users |= kUserPad | kUserComputer;
  const bool computer = p->isComputerControlled();
  if (!(users & (computer ? kUserComputer : kUserPad))) return false;
  if (!computer) return true;
  constexpr f32 kPi = 3.14159265f;
  const f32 back = cSub::wrapAngle(facing + kPi);
  if (p->mbCoverThreatPoint) return cSub::isYawInRange(spot, p->mCoverThreatPoint, back, p->mCoverHalfAngle);
  // Both angles are turned by pi, so a request angle equal to the spot's facing has a difference
  // of 0.
  return cSub::isAngleInRange(cSub::wrapAngle(p->mCoverThreatAngles.y + kPi), back, p->mCoverHalfAngle);
}

bool cCoverSpot::acceptsControl(s32 controlKind, u8 users, bool network) {
  switch (controlKind) {
    case uPlayer::kControlPad:
      return (users & kUserPad) != 0;
    case uPlayer::kControlComputer:
      return (users & kUserComputer) != 0;
    case uPlayer::kControlNetwork:
      return network && (users & kUserPad) != 0;
    default:
      return false;
  }
}

bool cCoverSpot::isNearestUser(s32 n, u8 users, const ZeVector3& place, const ZeVector3& blockFrom, f32 yaw) {
  const sPlayer* players = sPlayer::get();
  const uPlayer* player = players && n >= 0 && n < kSlotNum ? players->getPlayer(n) : nullptr;
  if (!player) return false;
  const f32 own = (place - player->mPos).lengthSq();
  for (s32 m = 0; m < kSlotNum; ++m) {
    const uPlayer* other = m == n ? nullptr : players->getPlayer(m);
    if (!other) continue;
    const ZeVector3& at = other->mPos;
    const f32 d = (place - at).lengthSq();
    const f32 toward = std::atan2(at.x - blockFrom.x, at.z - blockFrom.z);
    // This test comes before the control kind is looked at, so even a player the spot does not
    // accept blocks it. At 50 units d is 2500, under the limit of 3600.
    if (d < kBlockRadius * kBlockRadius && std::fabs(cSub::angleDiff(toward, yaw)) < 1.5707964f) return false;
    // The lower number breaks a tie so that two players equally near cannot both win: of players 1
    // and 2, player 2 is refused and player 1 passes.
    if (acceptsControl(other->mControlKind, users, true) && (d < own || (d == own && m < n))) return false;
  }
  return true;
}
