// The cover spots' distances to the players.
#include "game/object/cCoverSpot.h"

#include "core/math/ZeVector.h"
#include "game/flow/manager/sPlayer.h"
#include "game/pawn/player/uPlayer.h"
#include "game/pawn/sub/cSub.h"

void cCoverSpot::renewDistances(const ZeVector3& spot) {
  const sPlayer* players = sPlayer::get();
  for (s32 n = 0; n < kSlotNum; ++n) {
    const uPlayer* p = players ? players->getPlayer(n) : nullptr;
    mPlDistSq[n] = p ? (p->mPos - spot).lengthSq() : -1.0f;
  }
}

bool cCoverSpot::isUsableBy(s32 n, u8 users, const ZeVector3& spot, f32 facing) {
  const sPlayer* players = sPlayer::get();
  const uPlayer* p = players && n >= 0 && n < kSlotNum ? players->getPlayer(n) : nullptr;
  if (!p) return false;
  if (users & kUserAll) users |= kUserPad | kUserComputer;
  const bool computer = p->isComputerControlled();
  if (!(users & (computer ? kUserComputer : kUserPad))) return false;
  if (!computer) return true;
  constexpr f32 kPi = 3.14159265f;
  const f32 back = cSub::wrapAngle(facing + kPi);
  if (p->mbCoverThreatPoint) return cSub::isYawInRange(spot, p->mCoverThreatPoint, back, p->mCoverHalfAngle);
  return cSub::isAngleInRange(cSub::wrapAngle(p->mCoverThreatAngles.y + kPi), back, p->mCoverHalfAngle);
}
