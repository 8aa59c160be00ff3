// Stage 500's crane set-up.
#include "game/flow/stage/aS500.h"

#include "game/flow/info/sInfoMan.h"
#include "game/flow/stage/aStageScript.h"
#include "game/flow/system/sFps.h"
#include "game/object/uOm0926_Container.h"
#include "game/object/uOm0927_Crane.h"

// Hands the crane its two containers, then asks it once for its set-up move. Each update looks the
// crane up again and repeats the hand-over while the crane has no container 1. The delay is
// counted afterwards, and only at the set-up progress.
ZE_DTI_DEFINE(aS500, aStageBase, 0, 0)

void aS500::update() {
  if (!updateBase()) return;
  const sFps* fps = sFps::get();
  updateCrane(fps ? fps->mDeltaSec : 0.0f);
}

void aS500::updateCrane(f32 dt) {
  auto* crane = aStageScript::findObjectOf<uOm0927_Crane>(kRoomA, kRoomB, kCraneSet);
  if (!crane) return;
  if (!crane->getContainer(1)) {
    auto* first = aStageScript::findObjectOf<uOm0926_Container>(kRoomA, kRoomB, kContainerSet[0]);
    auto* second = aStageScript::findObjectOf<uOm0926_Container>(kRoomA, kRoomB, kContainerSet[1]);
    if (!first || !second) return;
    crane->setContainers(first, second);
    mCraneSeconds = 0.0f;
  }
  if (mbSetUpAsked) return;
  sInfoMan* info = sInfoMan::get();
  if (!info || info->getLiveGameInfo().mProgress.mProgress != kSetUpProgress) return;
  // Time at another progress doesn't count: if 10250 comes 10 s after the hand-over, the full 4.5
  // s still have to pass.
  mCraneSeconds += dt;
  if (mCraneSeconds < kSetUpSeconds) return;
  // Set before the crane's action is tested, so a crane that has moved on isn't asked later
  // either.
  mbSetUpAsked = 1;
  // A crane a later start has moved on (the set-up skipped) keeps its move.
  if (crane->mActionNo == uOm0927_Crane::kActWaitInit)
    crane->requestAction(uOm0927_Crane::kActMoveInit, 1, nullptr, -1, 0);
}
