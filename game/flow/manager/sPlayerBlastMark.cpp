// The blast marks bombs and mines leave: a ring of three effect slots.
#include "game/flow/manager/sPlayer.h"

#include "core/unit/uCoord.h"
#include "game/flow/stage/aStageBase.h"
#include "game/pawn/weapon/uWeapon.h"
#include "game/view/collision/sNoxCollision.h"
#include "game/view/effect/sNoxEffect.h"

void sPlayer::spawnBlastMark(uCoord* unit) {
  sNoxEffect* effects = sNoxEffect::get();
  if (!unit || !effects) return;
  // Held by reference so the new handle lands in this entry although the index moves on first:
  // with the index at 2, entry 2 is reused and the next call takes entry 0.
  s32& slot = mBlastMark[mBlastMarkNext];
  mBlastMarkNext = (mBlastMarkNext + 1) % kBlastMarkNum;
  if (slot != 0) effects->killOwnerEffect(slot);
  ZeVector3 at = unit->mPos;
  u32 surface = 0;
  if (uWeapon::isBelowFallPlane(unit)) {
    at.y = aStageBase::getCurrent()->mFallPlaneHeight;
    surface = kFallPlaneSurface;
  } else {
    sNoxCollision::LineHit under;
    // Only the attribute is taken from the hit; without one, the mark still spawns at the unit's
    // position with surface 0.
    if (sNoxCollision::checkLineSimple(unit->mPos, ZeVector3(0, 1, 0), &under, nullptr)) surface = under.mAttr;
  }
  sNoxEffect::EffectKey key;
  key.mWord[3] = kBlastMarkEffect;
  slot = effects->spawnById(key, at, ZeVector3(0, unit->getAngle().y, 0), 4, sNoxEffect::maskB(surface));
}
