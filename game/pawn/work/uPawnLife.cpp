// The pawn's life and damage: 16-bit life that saturates, then is clamped to
// 0 ... max life; the invincibility timer; the player behind a recorded hit.
#include <algorithm>

#include "game/pawn/hit/DmgInfo.h"
#include "game/pawn/hit/cHit.h"
#include "game/pawn/player/uPlayer.h"
#include "game/pawn/work/uPawn.h"

namespace pawnlife {
// Saturates to 16 bits (a large heal never wraps negative), then clamps to
// 0 ... max, the upper clamp last so a max of 0 keeps life at 0.
s16 clampLife(s32 value, s16 max) {
  const s32 saturated = std::clamp<s32>(value, -32768, 32767);
  s32 life = std::max<s32>(saturated, 0);
  if (life > max) life = max;
  return s16(life);
}
}  // namespace pawnlife

using namespace pawnlife;

void uPawn::setLife(s32 n) { mLife = clampLife(n, mLifeMax); }
void uPawn::addLife(s32 n) { mLife = clampLife(s32(mLife) + n, mLifeMax); }
void uPawn::subLife(s32 n) { mLife = clampLife(s32(mLife) - n, mLifeMax); }

bool uPawn::damage(s32 points, f32 timer) {
  mMutekiTimer = timer;
  subLife(points);
  return mLife <= 0;
}

s32 uPawn::recordAttacker(const DmgInfo* record) {
  if (!record) return -1;
  uCoord* root = cHit::getAttackerRoot(record);
  if (uWork* work = root ? root->castTo<uWork>() : nullptr; work && work->getParentWork()) root = work->getRootWork();
  uPlayer* player = root ? root->castTo<uPlayer>() : nullptr;
  if (!player) return -1;
  mLastAttacker = player->mPlayerNo;
  return mLastAttacker;
}
