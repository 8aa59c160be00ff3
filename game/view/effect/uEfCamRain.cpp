// Camera-bound rain: woken and stopped by the area rain around it.
#include "game/view/effect/uEfCamRain.h"

#include "game/flow/script/areahit/AreaHitShape.h"
#include "game/flow/script/areahit/rAHEffect.h"
#include "game/view/light_linker/sLightLinker.h"

ZE_DTI_DEFINE(uEfCamRain, uEfCam, 0, 0)

namespace {

// An entry's rain data, wherever it stands among its records (as the effect
// system finds its zones' data by kind).
AHEffectData* rainDataOf(const EffectArrayElement* entry) {
  for (u32 n = 0; entry && n < entry->mEffectDatas.mLength; ++n)
    if (AHEffectData* data = entry->getEffectData(n); data && data->isKindOf(&AHEffectRain::DTI)) return data;
  return nullptr;
}

}  // namespace

EffectArrayElement* uEfCamRain::findRainEntry(const ZeVector3& point, bool* hasResource) {
  const sLightLinker* linker = sLightLinker::get();
  cResource* held = linker ? linker->getAHEffResource() : nullptr;
  const rAHEffect* list = held ? held->castTo<rAHEffect>() : nullptr;
  if (hasResource) *hasResource = list != nullptr;
  if (!list) return nullptr;
  // The first containing entry in entry order is the smallest number.
  for (u32 n = 0; n < list->getEffectNum(); ++n) {
    EffectArrayElement* entry = list->getEffect(n);
    const AreaHitShape* shape = entry ? entry->getShape() : nullptr;
    if (rainDataOf(entry) && shape && shape->isInsideDirect(point)) return entry;
  }
  return nullptr;
}

s32 uEfCamRain::rainSwitchOf(const EffectArrayElement* entry) {
  AHEffectData* data = rainDataOf(entry);
  const AHEffectRain* rain = data ? data->castTo<AHEffectRain>() : nullptr;
  return rain ? (rain->mRainOn ? 1 : 0) : -1;
}

void uEfCamRain::move() {
  uNoxEffect::move();
  if (mRepeatFlag && !isUnitGenerator()) repeatWrap();
  bool hasResource = false;
  const EffectArrayElement* entry = findRainEntry(getUnitWorldPos(), &hasResource);
  if (!hasResource) return;
  if (mFirstStep == 0) {
    setSleep(true);
    ++mFirstStep;
  }
  const s32 on = entry ? rainSwitchOf(entry) : -1;
  if (on < 0) return;
  if (on == 1) {
    setSleep(false);
    if (!mbRunning) {
      mbRunning = 1;
      restart();
    }
  } else if (mbRunning) {
    mbRunning = 0;
    finish();
  }
}
