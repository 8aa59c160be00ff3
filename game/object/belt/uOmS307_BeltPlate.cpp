// The belt plate's step: the move by the belt's frame speed, the driving
// member's wrap and once-a-second place, the others' correction towards it,
// and its part of the stage collision.
#include "game/object/belt/uOmS307_BeltPlate.h"

#include <cmath>
#include <cstring>

#include "game/flow/stage/aStageBase.h"
#include "game/object/belt/uOm090a_BeltConvoyer.h"

ZE_DTI_DEFINE(uOmS307_BeltPlate, uObjModel, 0, uOmS307_BeltPlate::kKindId)

void uOmS307_BeltPlate::update() {
  uObjModel::update();
  setAngleY(mHeldYaw);
}

u32 uOmS307_BeltPlate::placeWord(f32 place) {
  u32 word = 0;
  std::memcpy(&word, &place, sizeof word);
  return word;
}

bool uOmS307_BeltPlate::takeSyncedPlace(f32* out) {
  const u32 word = mShared[0];
  if (!word) return false;
  mShared[0] = 0;
  f32 place = 0.0f;
  std::memcpy(&place, &word, sizeof place);
  if (!std::isfinite(place)) {
    ++mRefusedPlaces;
    return false;
  }
  *out = place;
  return true;
}

void uOmS307_BeltPlate::moveObject() {
  uObjModel::moveObject();
  mStepMove = ZeVector3(0, 0, 0);
  uOm090a_BeltConvoyer* belt = getBelt();
  if (!belt || belt->mSleepCnt >= 1) return;
  // The speed's sign is the way of travel; the belt's type lays the plates
  // out and picks the axis.
  const f32 t = belt->getFrameSpeed();
  if (t == 0.0f) return;
  const int axis = int(belt->getAxis());
  const f32 pitch = belt->getAxisPitch();
  const f32 period = pitch * f32(belt->mPlateNum);
  const f32 half = pitch * 0.5f;
  ZeVector3 pos = mPos;
  f32& p = pos[axis];
  f32& m = mStepMove[axis];
  const bool driving = isDrivenHere();
  if (!driving) {
    f32 synced = 0.0f;
    if (takeSyncedPlace(&synced)) {
      const bool ahead = (t > 0.0f && synced > p) || (t < 0.0f && synced < p);
      if (ahead) {
        mCorrectStep = (synced - p) * (1.0f / f32(kCorrectionSteps));
        mCorrectCount = kCorrectionSteps;
      } else {
        // Behind by more than half a pitch is the driving member's wrap:
        // the snap carries nothing standing on the plate.
        if (std::fabs(synced - p) < half) m += synced - p;
        p = synced;
      }
    }
    if (mCorrectCount > 0) {
      p += mCorrectStep;
      m += mCorrectStep;
      --mCorrectCount;
    }
  }
  p += t;
  m += t;
  bool wrapped = false;
  if (driving) {
    if (t > 0.0f && p > belt->mMax[axis] + half) {
      p -= period;
      wrapped = true;
    } else if (t < 0.0f && p < belt->mMin[axis] - half) {
      p += period;
      wrapped = true;
    }
  }
  setPosChecked(pos);
  if (driving) {
    mSyncTimer += getObjectStep();
    if (mSyncTimer >= kSyncSeconds) {
      mShared[0] = placeWord(mPos[axis] == 0.0f ? kZeroPlace : mPos[axis]);
      sendObjType5(0);
      mSyncTimer -= kSyncSeconds;
    }
  }
  applyPart(wrapped);
}

void uOmS307_BeltPlate::applyPart(bool wrapped) {
  aStageBase* stage = aStageBase::getCurrent();
  if (!stage || mKey < 0) return;
  stage->setCollisionPartEnable(0, u32(mKey), !wrapped);
  ZeMatrix m;
  m.m[3] = ZeVector4(mPos.x, mPos.y, mPos.z, 1.0f);
  stage->setCollisionPartState(0, u32(mKey), &m, false);
}
