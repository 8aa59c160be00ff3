// The game effect system's decal records: the stage's one decal unit, a
// record per placed decal group and the fade that frees each group.
#include "core/unit/sUnit.h"
#include "game/view/effect/sNoxEffect.h"
#include "render/decal/uAdhesion.h"

ZE_DTI_DEFINE(sNoxEffect::ADHParam, AdhesionParam, 0, 0)

uAdhesion* sNoxEffect::getAdhesionUnit() const { return static_cast<uAdhesion*>(mpAdhesion.get()); }

bool sNoxEffect::getAdhesion() {
  Lock guard = lock();
  if (!getAdhesionUnit()) {
    uAdhesion* unit = new uAdhesion;
    if (!unit) return false;
    if (!unit->createPools(kAdhRecordNum, 0, kAdhTriangleNum)) {
      delete unit;
      return false;
    }
    unit->setFix(true);
    if (sUnit* units = sUnit::get()) units->addUnit(kAdhesionLine, unit);
    mpAdhesion = unit;
  }
  return getAdhesionUnit()->isAlive();
}

void sNoxEffect::releaseDecal(u32 n) {
  if (!getAdhesionUnit() || n >= kAdhRecordNum) return;
  getAdhesionUnit()->removeTriangles(s32(n));
  getAdhesionUnit()->releaseAdhesion(s32(n));
}

u32 sNoxEffect::addAdhParam(ADHParam* record) {
  Lock guard = lock();
  growWhenFull(mpAdhParams, mAdhParamNum, mAdhParamCapacity);
  mpAdhParams[mAdhParamNum] = record;
  return mAdhParamNum++;
}

void sNoxEffect::setAdhParam(ADHParam* record, u32 n) {
  Lock guard = lock();
  if (n >= mAdhParamNum) return;
  delete mpAdhParams[n];
  mpAdhParams[n] = record;
}

f32 sNoxEffect::decalFade(f32 t, f32 appear, f32 keep, f32 vanish) {
  if (t < appear) return t / appear;
  if (t <= appear + keep) return 1.0f;
  if (vanish <= 0.0f) return 0.0f;
  const f32 f = 1.0f - (t - appear - keep) / vanish;
  return f < 0.0f ? 0.0f : f;
}

void sNoxEffect::updateDecalFades(f32 deltaTime) {
  for (u32 n = 0; n < mAdhParamNum; ++n) {
    ADHParam* record = mpAdhParams[n];
    if (!record) continue;
    record->mFadeTimer += deltaTime;
    const AdhesionParam* src = record->mpSrcParam;
    if (!src) continue;
    if (record->mAdhNum > ADHParam::kAdhMax) record->mAdhNum = 0;
    const f32 t = record->mFadeTimer;
    const f32 end = src->mAppear + src->mKeep + (src->mVanish > 0.0f ? src->mVanish : 0.0f);
    if (record->mAdhNum != 0) {
      const f32 f = decalFade(t, src->mAppear, src->mKeep, src->mVanish);
      const u32 alpha = u32(f32(record->mDecalColor >> 24) * f);
      const u32 color = (record->mDecalColor & 0x00FFFFFFu) | (alpha << 24);
      uAdhesion* unit = getAdhesionUnit();
      for (u32 i = 0; unit && i < record->mAdhNum; ++i)
        if (record->mAdhNo[i] < kAdhRecordNum) unit->setDecalColor(s32(record->mAdhNo[i]), color);
    }
    // A group that holds no decal goes at once, as does one whose fade is over.
    if (record->mAdhNum == 0 || t > end) {
      record->mbAlive = 0;
      for (u32 i = 0; i < record->mAdhNum; ++i) releaseDecal(record->mAdhNo[i]);
      record->mAdhNum = 0;
    }
  }
  // Ended groups leave the array, the later ones moving down one place.
  u32 kept = 0;
  for (u32 n = 0; n < mAdhParamNum; ++n) {
    ADHParam* record = mpAdhParams[n];
    if (record && record->mbAlive) {
      mpAdhParams[kept++] = record;
      continue;
    }
    delete record;
  }
  mAdhParamNum = kept;
}

void sNoxEffect::killAdhesion() {
  uAdhesion* unit = getAdhesionUnit();
  if (!unit) return;
  unit->resetRecords();
  unit->setFix(false);
  unit->kill();
  if (unit->getMoveLine() == cUnit::kNoLine) delete unit;
  mpAdhesion = nullptr;
}
