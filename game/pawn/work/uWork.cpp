// The work unit's class record.
#include "game/pawn/work/uWork.h"

#include "game/flow/system/sFps.h"

ZE_DTI_DEFINE_NOINSTANCE(uWork, uNoxModel, 1, 0)

f32 uWork::getDeltaTime() {
  const sFps* fps = sFps::get();
  return mTimeScale * (fps ? fps->mTimeSpeed : 1.0f) * mDeltaTime;
}
