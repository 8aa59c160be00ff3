// Stage 102's update.
#include "game/flow/stage/aS102.h"

#include "game/flow/stage/aStageScript.h"
#include "game/flow/system/cNoxMainState.h"
#include "game/object/uObjModel.h"

// Watches the door each frame until its object kind and action both match, then raises the flag;
// mStep[0] ends the watch, so a later opening changes nothing.
ZE_DTI_DEFINE(aS102, aStageBase, 0, 0)

void aS102::update() {
  if (!updateBase()) return;
  if (mStep[0]) return;
  uObjModel* door = aStageScript::findObjectOf<uObjModel>(2, 0, kDoorSet);
  if (!door || door->getObjectId() != kDoorKind || door->mActionNo != kDoorOpening) return;
  if (cNoxMainState* main = cNoxMainState::get()) main->setGameFlag(kDoorFlag);
  mStep[0] = 1;
}
