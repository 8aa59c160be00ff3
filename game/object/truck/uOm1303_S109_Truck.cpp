// Stage 109's chase truck: its record and what its parts take from it.
#include "game/object/truck/uOm1303_S109_Truck.h"

#include "game/flow/stage/aStageRows.h"
#include "game/view/area/sNoxArea.h"
#include "game/view/sound/sNoxSound.h"

ZE_DTI_DEFINE(uOm1303_S109_Truck, uObjModel, 0, uOm1303_S109_Truck::kKindId)

uOm1303_S109_Truck::uOm1303_S109_Truck() {
  mHitSetGroup[0] = kHitTarget;
  mHitSetGroup[1] = kHitGroup;
  mLife = mLifeMax = kLife;
}

aS109* uOm1303_S109_Truck::getStage() const {
  const sNoxArea* areas = sNoxArea::get();
  aStageBase* stage = areas ? areas->getStageArea() : nullptr;
  return stage ? stage->castTo<aS109>() : nullptr;
}

void uOm1303_S109_Truck::playStageSound(s32 n, const ZeVector3& at) {
  const aS109* stage = getStage();
  cResource* requests = stage ? stage->getStageSe() : nullptr;
  sNoxSound* sound = requests ? sNoxSound::get() : nullptr;
  if (!sound) return;
  const f32 position[3] = {at.x, at.y, at.z};
  sound->playSeAt(requests, n, this, position);
}

s32 uOm1303_S109_Truck::lifeAfterPartHit(s32 life, f32 invincible, u8 moveType, s32 points) {
  if (invincible > 0.0f) return life;
  const s32 left = life - points;
  return moveType == kMoveTypeBarricade && left < 1 ? 1 : left;
}

void uOm1303_S109_Truck::takePartDamage(s32 points) {
  setLife(lifeAfterPartHit(mLife, mMutekiTimer, mMoveType, points));
}
