// Stage 105's set-up, start, update and event task.
#include "game/flow/stage/aS105.h"

#include "game/flow/script/scenario/cScenarioArg.h"
#include "game/flow/stage/aStageScript.h"
#include "game/object/uObjModel.h"
#include "game/object/uOmDoor.h"
#include "game/object/uOmExplosive.h"
#include "game/object/uOmWindow.h"
#include "game/pawn/work/uPawn.h"
#include "game/view/sound/sNoxSound.h"

ZE_DTI_DEFINE(aS105, aStageBase, 0, 0)

namespace {
// The navigation faces under the unlocked door become passable.
constexpr u32 kNavWord = 0, kNavBits = 1;

// A door and the door it is linked with, each when there.
template <class F>
void forDoorPair(uOmDoor* door, F&& f) {
  if (!door) return;
  f(*door);
  if (uOmDoor* linked = door->mpLinkedDoor.get(); linked && linked != door && linked->isAlive()) f(*linked);
}
}  // namespace

void aS105::setupEnd() { aStageScript::setSoundSlots(kSlotSounds, kFirstSoundSlot); }

void aS105::start() {
  aStageShell::start();
  if (isStorageBusy()) return;
  const bool unlocked = aStageScript::currentProgress() >= kUnlockProgress;
  forDoorPair(aStageScript::findObjectOf<uOmDoor>(2, 0, kLockedDoorSet),
              [&](uOmDoor& door) { door.mLockWord = unlocked ? kUnlockedWord : kLockedWord; });
  // A game resumed at or past the unlock gets the way under the open door
  // too; the flag then keeps the update from marking it again.
  if (unlocked) markUnlocked();
}

void aS105::markUnlocked() {
  aStageScript::setGameFlag(kUnlockFlag, true);
  forDoorPair(aStageScript::findObjectOf<uOmDoor>(2, 0, kLockedDoorSet), [](uOmDoor& door) {
    door.setNavAttrByAdj(0, kNavWord, kNavBits, true, 0.0f, ZeVector3(1, 1, 1));
  });
}

void aS105::update() {
  if (!updateBase()) return;
  // Only the registration waits out the event stop; the riders are seated
  // regardless.
  if (mStep[0] == 0) {
    if (!aStageScript::isEventStopped()) {
      aStageScript::registerCheck(&checkBombWall, nullptr, nullptr);
      aStageScript::registerCheck(&checkWindow, nullptr, nullptr);
      mStep[0] = 1;
    }
  } else if (mStep[0] == 1) {
    updateDoors();
  }
  if (mStep[1] == 0) seatRiders();
}

void aS105::updateDoors() {
  const s32 progress = aStageScript::currentProgress();
  if (progress >= kSwingProgress) {
    forDoorPair(aStageScript::findObjectOf<uOmDoor>(2, 0, kSwingDoorSet), [](uOmDoor& door) {
      door.mDoorSide = door.isBackSide(kChasePoint) ? 1 : 0;
      door.requestAction(kSwingAction, 1, nullptr, -1, 0);
    });
    mStep[0] = 2;
    return;
  }
  if (progress >= kUnlockProgress && !aStageScript::gameFlag(kUnlockFlag)) markUnlocked();
}

void aS105::seatRiders() {
  uNoxModel* bed = aStageScript::findObject(kBedRoomA, kBedRoomB, 0);
  uPawn* riders[kRiderNum] = {};
  for (s32 n = 0; n < kRiderNum; ++n)
    if (!(riders[n] = aStageScript::findEnemy(kRiderGroup, kRiderFirst + n))) return;
  if (!bed) return;
  for (uPawn* rider : riders) rider->setParent(bed, 0);
  mStep[1] = 1;
}

s32 aS105::checkBombWall(cScenarioArg* arg) {
  aStageBase* stage = aStageBase::getCurrent();
  if (!stage) return cScenarioArg::kTaskContinue;
  if (arg->mStep++ == 0) {
    stage->setCollisionPartEnable(0, 0, false);
  } else {
    const uOm0933* bomb = aStageScript::findObjectOf<uOm0933>(2, 0, kBombSet);
    if (bomb && bomb->mbExploded) stage->setCollisionPartEnable(0, 0, true);
  }
  return cScenarioArg::kTaskContinue;
}

s32 aS105::checkWindow(cScenarioArg* arg) {
  // The generator goes off once, on the first frame the glass is broken.
  if (arg->mStep) return cScenarioArg::kTaskContinue;
  const uOmWindow* window = aStageScript::findObjectOf<uOmWindow>(2, 0, kWindowSet);
  sNoxSound* sound = sNoxSound::get();
  if (!window || !window->isBroken() || !sound) return cScenarioArg::kTaskContinue;
  sound->triggerSeGenerator(kGenerator, 0);
  arg->mStep = 1;
  return cScenarioArg::kTaskContinue;
}

bool aS105::eventTask(u32 starter, s32 s0, s32, f32 f0, f32) {
  // A starter that is a player slot is told alone; anyone else tells all four.
  if (starter < u32(aStageScript::kPlayerSlotNum))
    aStageScript::showNotices(s32(starter), s32(starter), s0, f0);
  else
    aStageScript::showNotices(0, aStageScript::kPlayerSlotNum - 1, s0, f0);
  return true;
}
