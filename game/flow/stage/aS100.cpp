// Stage 100: the carrier pairs, the stage's tuning and its notice task.
#include "game/flow/stage/aS100.h"

#include "core/object/ZePropertyList.h"
#include "game/enemy/humanoid/uEm1d.h"
#include "game/flow/manager/sEnemy.h"
#include "game/flow/manager/sObjModel.h"
#include "game/flow/stage/aStageScript.h"
#include "game/flow/system/cNoxMainState.h"
#include "game/flow/system/sFps.h"
#include "game/object/uOmCrank.h"
#include "game/object/uOmFollow.h"
#include "game/object/uOmKickSwitch.h"
#include "game/object/uOmSwitch.h"
#include "game/pawn/work/uPawn.h"
#include "game/view/model/uScrModel.h"
#include "render/cloth/uCloth.h"
#include "resource/uScheduler.h"

ZE_DTI_DEFINE(aS100, aStageBase, 0, 0)

const aS100::Carrier aS100::kCarriers[kCarrierNum] = {
    {0, 3, 1, 8}, {1, 3, 2, 8}, {2, 4, 1, 8}, {3, 2, 2, 8}, {4, 4, 2, 13}, {5, 7, 1, 13},
};

namespace {
// The pawns' fade distances on this stage (the base start sets the defaults).
constexpr uPawn::TransDist kStageTransDist{80.0f, 120.0f, 30.0f, 50.0f, 100.0f, 140.0f, 5.0f};
constexpr u32 kStepQuiet = 0, kStepLod = 1, kStepSeaGrid = 2, kStepBanner = 3;

// A cleared pair is done with: its crate, left hidden where it fell, would
// otherwise be found again beside a dead carrier and hold every later frame.
void retire(aS100::Pair& pair) {
  pair.mpObject.clear();
  pair.mpEnemy.clear();
  pair.mStep = aS100::kPairDone;
}
}  // namespace

void aS100::update() {
  if (!updateBase()) return;
  updateWinch();
  updateControlCorner();
  if (!updateCarriers()) return;
  if (!mStep[kStepQuiet]) {
    mStep[kStepQuiet] = 1;
    quietHumanoids();
    // The yard is fought in a crowd: the play cameras keep in front of the
    // enemies between them and their players.
    uEnemy::sCameraPushSwitch = 1;
    uPawn::setGlobalParams(kStageTransDist);
  }
  if (!mStep[kStepSeaGrid] && setSeaGrid()) mStep[kStepSeaGrid] = 1;
  if (!mStep[kStepBanner] && keepBannerMoving()) mStep[kStepBanner] = 1;
  if (!mStep[kStepLod]) {
    mStep[kStepLod] = 1;
    if (sEnemy* enemies = sEnemy::get()) {
      enemies->mLodCtrl.mLength[0] = kLodNear;
      enemies->mLodCtrl.mLength[1] = kLodFar;
      enemies->mLodCtrl.mLength[2] = kLodThird;
    }
  }
}

bool aS100::updateCarriers() {
  for (u32 n = 0; n < kCarrierNum; ++n) {
    Pair& pair = mPair[n];
    const Carrier& row = kCarriers[n];
    if (pair.mStep == kPairWaiting) {
      uNoxModel* object = aStageScript::findObject(kCarrierRoomA, kCarrierRoomB, row.mObjectSet);
      if (!object) continue;
      uPawn* enemy = aStageScript::findEnemy(row.mEnemyGroup, row.mEnemySet);
      if (!enemy) {
        hideWaitingCrates(n);
        return false;
      }
      // Parents are compared first: a write that changes nothing is skipped.
      if (object->getParent() != enemy || object->mParentNo != row.mJoint) object->setParent(enemy, row.mJoint);
      object->show();
      pair.mpObject = object;
      pair.mpEnemy = enemy;
      pair.mStep = kPairRiding;
      continue;
    }
    if (pair.mStep != kPairRiding) continue;
    uNoxModel* object = pair.mpObject.get();
    if (!object || !object->isAlive()) {
      retire(pair);
      continue;
    }
    if (!aStageScript::isLivePawn(pair.mpEnemy.get(), true)) {
      object->setParent(nullptr, -1);
      object->setDrawEnable(false);
      retire(pair);
    }
  }
  return true;
}

void aS100::updateWinch() {
  auto* crank = aStageScript::findObjectOf<uOmCrank>(kYardRoomA, kYardRoomB, kCrankSet);
  auto* shutter = aStageScript::findObjectOf<uOmFollow>(kYardRoomA, kYardRoomB, kShutterSet);
  if (crank && shutter) shutter->mVol[0] = crank->getProgressPercent();
}

void aS100::updateControlCorner() {
  if (auto* power = aStageScript::findObjectOf<uOm08bc>(kYardRoomA, kYardRoomB, kPowerSwitchSet)) {
    power->mbStayOn = 1;
    cNoxMainState* main = cNoxMainState::get();
    if (main && power->getSwitchState() == 1 && !main->checkGameFlag(kLiftPowerFlag)) {
      main->setGameFlag(kLiftPowerFlag);
      // Its placement is recorded as used as well: placed again (a
      // checkpoint's restart), the switch comes back on beside the powered lift.
      if (sObjModel* objects = sObjModel::get()) objects->markSetDestroyed(power->mSetGroup, power->mSetNo);
    }
  }
  auto* plate = aStageScript::findObjectOf<uOmKickSwitch>(kYardRoomA, kYardRoomB, kKickPlateSet);
  if (!plate || plate->mActionNo != uOmKickSwitch::kActKicked) {
    mKickedSeconds = 0.0f;
    return;
  }
  const sFps* fps = sFps::get();
  mKickedSeconds += fps ? fps->mDeltaSec : 0.0f;
  if (mKickedSeconds >= kKickReturnSeconds) {
    mKickedSeconds = 0.0f;
    plate->cancelAction();
  }
}

bool aS100::setSeaGrid() {
  bool playing = false, bound = false;
  for (u32 n = 0; n < kSchedulerNum; ++n) {
    const uScheduler* scheduler = getStageSchedulerUnit(s32(n));
    playing |= scheduler && scheduler->getScheduler();
    const s32 track = scheduler ? scheduler->findTrack(&cUnit::DTI, kSeaUnitName) : -1;
    if (track < 0) continue;
    bound = true;
    cUnit* sea = scheduler->getUnit(u32(track));
    if (!sea) continue;
    // As a scene file sets it: through the unit's own property.
    ZePropertyList list;
    sea->registerProperties(&list);
    ZeProperty* divide = list.findProperty(ZeProperty::kSize, kDivideProperty);
    const s32 cells[2] = {kSeaDivideX, kSeaDivideZ};
    return !divide || divide->setValue(cells, sizeof cells);
  }
  // A track whose unit is not made yet, or timelines still to come, are
  // tried again; playing timelines without the track leave nothing to set.
  return playing && !bound;
}

// Scenery stays stopped while the stage loads, so the banner is first posed
// some frames after its timeline's first frame, where its cloth settled on
// joints not posed yet: a chain dragged from there to the rod can stay
// caught on its angle limits. The cloth settles again from the first pose.
bool aS100::keepBannerMoving() {
  bool playing = false, bound = false;
  for (u32 n = 0; n < kSchedulerNum; ++n) {
    const uScheduler* scheduler = getStageSchedulerUnit(s32(n));
    playing |= scheduler && scheduler->getScheduler();
    const s32 track = scheduler ? scheduler->findTrack(&uScrModel::DTI, kBannerUnitName) : -1;
    if (track < 0) continue;
    bound = true;
    cUnit* unit = scheduler->getUnit(u32(track));
    uScrModel* banner = unit ? unit->castTo<uScrModel>() : nullptr;
    if (!banner) continue;
    banner->mbMoveEveryFrame = true;
    // The sway's frame moves on from 0 with the banner's first pose.
    if (!(banner->mMotion[0].mFrame > 0.0f)) return false;
    const s32 clothTrack = scheduler->findTrack(&uCloth::DTI, kBannerClothName);
    cUnit* clothUnit = clothTrack >= 0 ? scheduler->getUnit(u32(clothTrack)) : nullptr;
    if (uCloth* cloth = clothUnit ? clothUnit->castTo<uCloth>() : nullptr) cloth->mResetScene = true;
    return true;
  }
  return playing && !bound;
}

// An unparented crate stands where its record puts it, which is an offset
// in its carrier's hand (the world origin for the yard's crates): the ones
// still waiting, from pair `first` on, stay hidden until they ride.
void aS100::hideWaitingCrates(u32 first) {
  for (u32 n = first; n < kCarrierNum; ++n) {
    if (mPair[n].mStep != kPairWaiting) continue;
    if (uNoxModel* object = aStageScript::findObject(kCarrierRoomA, kCarrierRoomB, kCarriers[n].mObjectSet))
      object->setDrawEnable(false);
  }
}

void aS100::quietHumanoids() {
  sEnemy* enemies = sEnemy::get();
  if (!enemies) return;
  for (s32 n = 0; n < enemies->getWorkNum(); ++n) {
    uNoxModel* unit = enemies->getWork(n);
    if (!unit || !(unit->isKindOf(&uEm1d::DTI) || unit->isKindOf(&uEm1e::DTI))) continue;
    if (uPawn* pawn = unit->castTo<uPawn>()) pawn->mObjAdj.setAllSkip(true);
  }
}

void aS100::end() {
  aStageBase::end();
  if (sEnemy* enemies = sEnemy::get()) enemies->mLodCtrl.init();
}

bool aS100::eventTask(u32 starter, s32 s0, s32 s1, f32 f0, f32 f1) {
  aStageScript::showNotices(0, aStageScript::kPlayerSlotNum - 1, s0, f0);
  return false;
}
