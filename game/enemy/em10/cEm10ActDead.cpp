// Moves of the common humanoid enemy's parasite-form deaths: the form leaves
// the body, which then lies still.
#include "game/enemy/em10/cEm10ActDead.h"

#include "game/enemy/humanoid/uEm10.h"
#include "game/enemy/humanoid/uEm10Kinds.h"
#include "game/flow/manager/sEnemy.h"

namespace em10_dead {
constexpr u32 kFlagFormLeaving = 16, kFlagFormLeft = 4;
constexpr u32 kFormLine = 10;
constexpr u32 kSkarnParasite = 8;

// The form that leaves the body, at the body's pose and scale. (The
// placement link it takes over comes with the placement records.)
uEnemy* spawnForm(uEm10* body, const ZeDTI* kind, s32 kindValue) {
  sEnemy* enemies = sEnemy::get();
  uNoxModel* unit = enemies ? enemies->create(kind, kFormLine, true, 1) : nullptr;
  auto* form = unit ? unit->castTo<uEnemy>() : nullptr;
  if (!form) return nullptr;
  form->mPos = body->mPos;
  form->setAngle(body->getAngle());
  form->mScale = body->mScale;
  form->mKindValue = kindValue;
  return form;
}
}  // namespace em10_dead

void cEm10ActDeadNormalPF::move() {
  if (!hasEnemy()) return;
  if (step() == 0) {
    mpEnemy->mModelFlag = em10_dead::kFlagFormLeaving;
    if (mpEnemy->mbSkarnFormOut == 1) {
      step() = 1;
      mpEnemy->mModelFlag = em10_dead::kFlagFormLeft;
    }
  } else {
    finish();
  }
}

void cEm10ActDeadFaceUpPF::move() {
  if (!hasEnemy()) return;
  if (mpEm10) mpEm10->settle();
  mpEnemy->mFootAdjust = false;
  switch (step()) {
    case 0:
      if (!isMotionEnd() || !mpEm10) break;
      if (mpEm10->mSkarnType == em10_dead::kSkarnParasite) {
        em10_dead::spawnForm(mpEm10, &uEm0b::DTI, 0);
        mpEnemy->mbSkarnFormOut = 1;
      } else {
        em10_dead::spawnForm(mpEm10, &uEm0c::DTI, 2);
        mpEnemy->mbSkarnFormOut = 0;
      }
      step() = 1;
      break;
    case 1:
      if (mpEnemy->mbSkarnFormOut == 1) mpEnemy->changeLayerMotion(8, 112, 10.0f, 0.0f, 1.0f, 0);
      step() = 2;
      break;
    default:
      finish();
      break;
  }
}

void cEm10ActDeadFaceDownPF::move() {
  if (!hasEnemy()) return;
  if (mpEm10) mpEm10->settle();
  mpEnemy->mFootAdjust = false;
  if (step() == 0) {
    if (mpEnemy->mbSkarnFormOut == 1) {
      mpEnemy->changeLayerMotion(8, 112, 20.0f, 0.0f, 1.0f, 0);
      step() = 1;
    }
  } else {
    finish();
  }
}
