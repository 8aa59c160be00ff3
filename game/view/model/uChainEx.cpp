// The game's chain unit.
#include "game/view/model/uChainEx.h"

#include "core/unit/sUnit.h"
#include "game/pawn/character/uNoxModel.h"
#include "game/pawn/work/uPawn.h"
#include "render/chain/rChain.h"

ZE_DTI_DEFINE(uChainEx, uChain, 0, 0)

uChainEx* uChainEx::createAttached(rChain* chain, uNoxModel* target, u32 line, s32 transApplyWorld) {
  if (!chain || !target) return nullptr;
  uChainEx* unit = new uChainEx;
  if (!unit) return nullptr;
  // The chain resource goes in first, because setTargetModel() builds the joint work at once.
  unit->setChainResource(chain);
  unit->setTargetModel(target);
  unit->mTransApplyWorld = transApplyWorld != 0;
  sUnit* units = sUnit::get();
  // Until a line takes the unit it belongs to this function, so a refusal deletes it; after that
  // releaseOwned() ends it with kill().
  if (!units || !units->addUnit(line, unit)) {
    delete unit;
    return nullptr;
  }
  return unit;
}

uChainEx* uChainEx::replaceOwned(cUnitRef<uChainEx>& held, rChain* chain, uNoxModel* target, u32 line, s32 value) {
  // The old chain goes even if the new one then cannot be made.
  releaseOwned(held.get());
  uChainEx* unit = createAttached(chain, target, line, value);
  if (unit) unit->setFix(true);
  held = unit;
  return unit;
}

void uChainEx::releaseOwned(uChainEx* chain) {
  if (!chain) return;
  chain->setFix(false);
  chain->kill();
}

void uChainEx::setTargetModel(uModel* model) {
  uModel* previous = mpTargetModel.get();
  mpTargetModel = model;
  // Setting the same model again rebuilds nothing, and null only clears the target.
  if (model == previous || !model) return;
  model->updateLocalMatrix();
  model->updateWorldMatrix();
  buildJointWork();
}

void uChainEx::setSpeedDump(f32 x) {
  if (x < 0.0f) return;
  // Only the first change is saved: from 0.2, setting 0.5 and then 0.8 still restores 0.2.
  if (!mbSpeedDumpSaved) {
    mSavedSpeedDump = mSpeedDump;
    mbSpeedDumpSaved = 1;
  }
  mSpeedDump = x;
}

void uChainEx::setGravity(f32 x) {
  if (x < 0.0f) return;
  if (!mbGravitySaved) {
    mSavedGravity = mGravity;
    mbGravitySaved = 1;
  }
  mGravity = x;
}

void uChainEx::restoreSpeedDump() {
  if (!mbSpeedDumpSaved) return;
  mSpeedDump = mSavedSpeedDump;
  // Clearing the flag lets the next set save a fresh value.
  mbSpeedDumpSaved = 0;
}

void uChainEx::restoreGravity() {
  if (!mbGravitySaved) return;
  mGravity = mSavedGravity;
  mbGravitySaved = 0;
}

void uChainEx::syncRootToTarget(uChain* chain) const {
  const uModel* target = mpTargetModel.get();
  if (!chain || !target) return;
  ZeVector3 pos;
  target->getWorldPos(&pos, 0);
  if (chain->mBaseJointNo != -1)
    if (const uModel::Joint* joint = target->getJoint(chain->mBaseJointNo)) {
      ZeMatrix m;
      joint->getWorldMat(&m);
      pos = ZeVector3(m.m[3].x, m.m[3].y, m.m[3].z);
    }
  chain->mPrevBasePos = pos;
}

bool uChainEx::isHeldByTarget() const {
  uModel* target = mpTargetModel.get();
  uPawn* pawn = target ? target->castTo<uPawn>() : nullptr;
  // A pawn that is not alive holds nothing, even with mbChainFreeze set.
  if (!pawn || !pawn->isAlive()) return false;
  return pawn->mbChainFreeze || !pawn->isMove();
}

void uChainEx::move() {
  if (isHeldByTarget() || mResetDone) return;
  reset();
  mResetDone = 1;
}

void uChainEx::moveLast() {
  // The base step runs here and not in move(); running it in both would step the chain twice a
  // frame.
  if (!isHeldByTarget()) uChain::move();
}
