// The benchmark scenes' updates.
#include "game/flow/stage/aS800.h"

#include "core/unit/sUnit.h"
#include "game/flow/area/aGame.h"
#include "game/flow/stage/aStageScript.h"
#include "game/interface/screen/uIdScreens.h"
#include "game/object/uOmExplosive.h"
#include "game/pawn/player/uPlayer.h"
#include "game/view/area/sNoxArea.h"
#include "render/model/uModel.h"

// Runs each benchmark scene as a small step machine on mStep, built from the shared helpers of
// aStageBench. A step moves on only when its work has succeeded, so units that aren't placed yet
// are looked for again on the next update. At most one step runs per update, and the last step
// leaves nothing but the base update. Scene 803 uses a second counter for its screen, which starts
// after the area jump was requested.
ZE_DTI_DEFINE(aS800, aStageBase, 0, 0)
ZE_DTI_DEFINE(aS801, aStageBase, 0, 0)
ZE_DTI_DEFINE(aS802, aStageBase, 0, 0)
ZE_DTI_DEFINE(aS803, aStageBase, 0, 0)
ZE_DTI_DEFINE(aS804, aStageBase, 0, 0)

namespace {
constexpr s32 kMachineAction = 2;
// The prop plays its motion as a stage prop (bit 0x40 of the motion flags).
constexpr u32 kPropMotionFlag = 0x40;
}  // namespace

bool aStageBench::takeOverPlayers() {
  bool both = true;
  for (s32 slot = 0; slot < 2; ++slot) {
    uPlayer* player = aStageScript::findPlayer(slot);
    if (!player) {
      // The loop goes on after a missing player, so player 1 is taken over even while player 0 is
      // absent; a later call sets the same kind again.
      both = false;
      continue;
    }
    player->mControlKind = uPlayer::kControlComputer;
  }
  return both;
}

void aStageBench::partsOff(u32 slotZeroPart) {
  setCollisionPartEnable(0, slotZeroPart, false);
  setCollisionPartEnable(1, 1, false);
}

bool aStageBench::prepareProp() {
  uNoxModel* prop = aStageScript::findObject(2, 0, kPropSet);
  if (!prop) return false;
  if (uPawn* pawn = prop->castTo<uPawn>()) pawn->mMotionFlag = kPropMotionFlag;
  // The zero scale has to be in place before the matrices are renewed below, as they are built
  // from the joint's values.
  if (uModel::Joint* joint = prop->getJoint(kPropJoint)) joint->mScale = ZeVector3(0, 0, 0);
  prop->updateMotion();
  prop->updateLocalMatrix();
  prop->updateWorldMatrix();
  return true;
}

void aS800::update() {
  if (!updateBase()) return;
  switch (mStep[0]) {
    case 0:
      if (takeOverPlayers()) mStep[0] = 1;
      return;
    case 1: {
      uOm0934* machine = aStageScript::findObjectOf<uOm0934>(2, 0, kMachineSet);
      // The machine is tested first, so the prop isn't touched until the machine is there; its
      // action is requested only once both are ready.
      if (!machine || !prepareProp()) return;
      machine->requestAction(kMachineAction, 1, nullptr, -1, 0);
      mStep[0] = 2;
      return;
    }
    case 2:
      partsOff(1);
      mStep[0] = 3;
      return;
    default:
      return;
  }
}

void aS801::update() {
  if (!updateBase()) return;
  switch (mStep[0]) {
    case 0:
      if (takeOverPlayers()) mStep[0] = 1;
      return;
    case 1:
      partsOff(16);
      mStep[0] = 2;
      return;
    case 2:
      // The request is repeated on each update until it reports success.
      if (aStageScript::openGateByScript(kGateSet, kGateAction)) mStep[0] = 3;
      return;
    default:
      return;
  }
}

void aS802::update() {
  if (!updateBase()) return;
  if (mStep[0] == 0 && takeOverPlayers()) mStep[0] = 1;
}

void aS803::update() {
  if (!updateBase()) return;
  if (mStep[0] == 0) {
    sNoxArea* areas = sNoxArea::get();
    aGame* game = areas ? areas->isGameArea() : nullptr;
    // The jump needs a game area that has a child area and is playing; until then the step stays
    // at 0 and the screen isn't started.
    if (!game || !game->getChildArea() || !game->isPlaying()) return;
    aGame::JumpRecord record;
    record.mJumpNo = kJumpEntry;
    record.mRaiseProgress = 1;
    record.mProgressNo = u16(kJumpProgress);
    game->requestAreaJump(record);
    mStep[0] = 1;
    return;
  }
  // Reached from the update after the jump request on, and repeated until a screen was started.
  if (mStep[1] == 0) startScreen();
}

void aS803::startScreen() {
  sUnit* units = sUnit::get();
  sUnit::MoveLine* line = units ? units->getLine(kScreenLine) : nullptr;
  if (!line) return;
  for (u32 n = 0; n < line->getUnitNum(); ++n) {
    uIdBenchmark00* screen = line->getUnit(n) ? line->getUnit(n)->castTo<uIdBenchmark00>() : nullptr;
    // A screen that already moves or draws is passed over, so the first idle one on the line is
    // started; with none, mStep[1] stays 0.
    if (!screen || screen->isMove() || screen->isDraw()) continue;
    screen->setMove(true);
    screen->setDraw(true);
    screen->mStart = 1;
    mStep[1] = 1;
    return;
  }
}

void aS804::update() {
  if (!updateBase()) return;
  switch (mStep[0]) {
    case 0:
      // The step goes on even when the prop has no joint 2.
      if (prepareProp()) mStep[0] = 1;
      return;
    case 1:
      // The parts go off one update after the prop was prepared, and just once.
      partsOff(1);
      mStep[0] = 2;
      return;
    default:
      return;
  }
}
