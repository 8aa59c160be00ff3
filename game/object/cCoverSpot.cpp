// The cover spots' distances to the players.
#include "game/object/cCoverSpot.h"

#include "core/math/ZeVector.h"
#include "game/flow/manager/sPlayer.h"
#include "game/pawn/player/uPlayer.h"

void cCoverSpot::renewDistances(const ZeVector3& spot) {
  const sPlayer* players = sPlayer::get();
  for (s32 n = 0; n < kSlotNum; ++n) {
    const uPlayer* p = players ? players->getPlayer(n) : nullptr;
    mPlDistSq[n] = p ? (p->mPos - spot).lengthSq() : -1.0f;
  }
}
