// The stage-driven objects' class records and properties.
#include "game/object/uOmStageProps.h"

#include "core/object/ZePropertyList.h"
#include "game/net/cNetRecordObjModel.h"
#include "game/net/sNoxNetwork.h"

ZE_DTI_DEFINE(uOmGlass, uObjModel, 0, 0)
ZE_DTI_DEFINE(uOmJoke, uObjModel, 0, 0)

void uOmGlass::sendBreak() {
  if (!isDrivenHere()) return;
  cNetRecordObjModel::Message m;
  m.mType = cNetRecordObjModel::kTypeGlass;
  m.mWord = mPhysicsState;
  m.mArgs = cNetRecordObjModel::packArgs(s32(mShared[0] & 0xff), s32(mShared[1] & 0xff), 0);
  if (sNoxNetwork* network = sNoxNetwork::get()) network->sendObjModelMessage(this, m);
}

bool uOmGlass::takeBreak(u32 physicsState, u8 word0, u8 word1) {
  if (mbBroken) return false;
  // Broken at once, not a frame later: a second message in the same frame
  // finds the pane broken too.
  mbBroken = 1;
  mPhysicsState = physicsState;
  mShared[0] = word0;
  mShared[1] = word1;
  setLife(0);
  requestAction(1, kNetFlagLocal, nullptr, -1, 0);
  return true;
}
