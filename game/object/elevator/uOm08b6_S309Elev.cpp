// Stage 309's rising elevator: its records and its rise.
#include "game/object/elevator/uOm08b6_S309Elev.h"

#include "game/flow/script/areahit/rAreaHitShape.h"
#include "game/flow/script/resource/rObjAdj.h"
#include "game/flow/script/resource/rSoundMotionSe.h"
#include "game/flow/system/sTransition.h"
#include "game/object/elevator/ElevatorActions.h"
#include "render/resource/rModel.h"
#include "resource/rMotionList.h"
#include "sound/rSoundRequest.h"

// Replaces the generic elevator's action 4 with a rise that covers the cage's jump in height by a
// screen fade. One move() walks mSub from 0 to 6, and mTimer counts down the seconds between the
// ride motion, the fade and the jump.
ZE_DTI_DEFINE(uOm08b6_S309Elev, uOmElevator, 0, 0x0608b082u)
ZE_DTI_DEFINE(uOm08b6_S309Elev::cActRise, uOmElevator::cActBase, 0, 0)

namespace s309elev {

using Elev = uOm08b6_S309Elev;

// The generic table with the rise as row 4.
const uPawn::ActionRow kRows[uOmElevator::kActionNum] = {
    {&uOmElevator::cActWait::DTI, 0},  {&uOmElevator::cActWait::DTI, 1}, {&uOmElevator::cActOpenReady::DTI, 0},
    {&uOmElevator::cActOpen::DTI, 0},  {&Elev::cActRise::DTI, 0},        {&uOmElevator::cActGo::DTI, 1},
    {&uOmElevator::cActLeft::DTI, 0},  {&uOmElevator::cActCalled::DTI, 0},
};

// No sound set of its own.
const uWork::ResourceRow kResources[] = {
    {"pawn\\om\\om08b6\\model\\om08B6", &rModel::DTI},
    {"pawn\\om\\om08b1\\motion\\om08b1", &rMotionList::DTI},
    {nullptr, &rSoundRequest::DTI},
    {nullptr, &rSoundMotionSe::DTI},
    {"pawn\\om\\om08b1\\soft\\om08b1", &rAreaHitShape::DTI},
    {"pawn\\om\\om08b1\\soft\\om08b1", &rObjAdj::DTI},
    {nullptr, nullptr},
};

}  // namespace s309elev

const uWork::ResourceRow* uOm08b6_S309Elev::getResourceTable() { return s309elev::kResources; }
const uPawn::ActionRow* uOm08b6_S309Elev::getActionTable() { return s309elev::kRows; }

void uOm08b6_S309Elev::cActRise::move() {
  uOmElevator* lift = getElevator();
  if (!lift) return;
  switch (mSub) {
    case 0:
      mSub = 1;
      [[fallthrough]];
    case 1:
      // The layout's pending evaluation of the cage is dropped: it rises
      // out of the layout it stood in.
      lift->mLotRequest = 0;
      lift->boardEverybody();
      lift->setLinkedAreas(true);
      lift->setMotionLayer0(1, 0.0f, 0.0f, 1.0f, 4);
      mSub = 2;
      break;
    case 2:
      if (!omelevatoract::motionOver(*lift)) break;
      lift->setMotionLayer0(2, 0.0f, 0.0f, 1.0f, 4);
      lift->setMoveEffect(0);
      // The step at the bottom already takes time off in this call. With steps of 0.25 s the timer
      // leaves here at 0.75, and the fade starts on the fifth call after this one, when it reads
      // -0.25.
      mTimer = 1.0f;
      mSub = 3;
      break;
    case 3:
      if (mTimer < 0.0f) {
        if (sTransition* transition = sTransition::get()) transition->startFadeOut(kFadeSec, kFadeArgument);
        mTimer = kFadeSec;
        mSub = 4;
      }
      break;
    case 4:
      // Whichever comes first moves on, so a ride motion longer than the fade is cut off about a
      // second after the fade began.
      if (omelevatoract::motionOver(*lift) || mTimer < 0.0f) {
        lift->setMotionLayer0(4, 0.0f, 0.0f, 1.0f, 4);
        if (sTransition* transition = sTransition::get()) transition->startFadeSeconds(kFadeSec, kFadeArgument);
        lift->setPosChecked(ZeVector3(lift->mPos.x, kRiseHeight, lift->mPos.z));
        mSub = 5;
      }
      break;
    case 5:
      if (!omelevatoract::motionOver(*lift)) break;
      // The riders are let go after motion 4 and not at the jump, so they are still held while the
      // cage changes height.
      lift->releaseRiders();
      lift->setMotionLayer0(0, 0.0f, 0.0f, 1.0f, 4);
      mSub = 6;
      break;
    default:
      return;
  }
  // Runs after steps 0 to 5, even when the step has just set the timer. Step 6 returns above it,
  // so a finished rise stops counting.
  mTimer -= omelevatoract::step(*lift);
}
