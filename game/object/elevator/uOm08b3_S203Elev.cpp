// The lift of stage 203: rows, the host's answer to the ride prompt, and the
// five actions from the closed gate to the top.
#include "game/object/elevator/uOm08b3_S203Elev.h"

#include <cmath>

#include "core/math/ZeMatrixInverse.h"
#include "game/flow/physics/rHkCollision.h"
#include "game/flow/script/areahit/cAreaHit.h"
#include "game/flow/script/areahit/rAreaHitShape.h"
#include "game/flow/script/resource/rCommonEffect.h"
#include "game/flow/script/resource/rHit.h"
#include "game/flow/script/resource/rObjAdj.h"
#include "game/flow/script/resource/rSoundMotionSe.h"
#include "game/flow/system/cNoxMainState.h"
#include "game/interface/sActionButton.h"
#include "game/pawn/player/uPlayer.h"
#include "game/pawn/sub/cSub.h"
#include "render/resource/rModel.h"
#include "resource/rMotionList.h"
#include "sound/rSoundRequest.h"

using Lift = uOm08b3_S203Elev;

// Takes a lift from a closed gate to its top stop through five actions that request one another in
// order. The move() methods count their steps in mSub, so that a motion or a request is started
// once and later calls just wait for it. The press of the ride prompt comes back through
// onRequest(), which accepts it while the waiting action is current. placeRiders() puts players 0
// to 2 on fixed spots, low when the rise starts and high once its third motion runs.
ZE_DTI_DEFINE(uOm08b3_S203Elev, uOmElevator, 0, Lift::kKindId)
ZE_DTI_DEFINE(uOm08b3_S203Elev::cActWaitOpen, uOmElevator::cActBase, 0, 0)
ZE_DTI_DEFINE(uOm08b3_S203Elev::cActOpen, uOmElevator::cActBase, 0, 0)
ZE_DTI_DEFINE(uOm08b3_S203Elev::cActWaitRise, uOmElevator::cActBase, 0, 0)
ZE_DTI_DEFINE(uOm08b3_S203Elev::cActRise, uOmElevator::cActBase, 0, 0)
ZE_DTI_DEFINE(uOm08b3_S203Elev::cActRiseEnd, uOmElevator::cActBase, 0, 0)

namespace oms203elev {

constexpr uWork::ResourceRow kRows[9] = {
    {"pawn\\om\\om08b3\\model\\om08B3", &rModel::DTI},       {"pawn\\om\\om08b3\\motion\\om08b3", &rMotionList::DTI},
    {"sound\\se\\om\\se_om08b3", &rSoundRequest::DTI},       {"sound\\se\\om\\se_om08b3", &rSoundMotionSe::DTI},
    {"pawn\\om\\om08b3\\soft\\om08b3", &rAreaHitShape::DTI}, {"pawn\\om\\om08b3\\soft\\om08b3", &rObjAdj::DTI},
    {"pawn\\om\\om08b3\\soft\\om08b3", &rHit::DTI},          {"pawn\\om\\om08b1\\havok\\om08B1", &rHkCollision::DTI},
    {"effect\\cef\\om\\om08b3", &rCommonEffect::DTI},
};

// The rows stand in the order of the Act enum, because requestAction() is given those values; a
// new action needs its row at the same index.
const uPawn::ActionRow kActions[Lift::kActNum] = {
    {&Lift::cActWaitOpen::DTI, 0}, {&Lift::cActOpen::DTI, 0},     {&Lift::cActWaitRise::DTI, 0},
    {&Lift::cActRise::DTI, 0},     {&Lift::cActRiseEnd::DTI, 0},
};

const ZeVector3 kSpots[Lift::kSpotNum] = {{4578, 0, -386}, {4511, 0, -498}, {4617, 0, -497}};
// Radians, one for each spot above: about 110, 81 and 29 degrees.
constexpr f32 kYaws[Lift::kSpotNum] = {1.9198623f, 1.4137168f, 0.5061455f};

// Null when the action has no elevator or it is of another class, so the actions test the result
// before using it.
Lift* liftOf(const uOmElevator::cActBase& action) {
  uOmElevator* lift = action.getElevator();
  return lift ? lift->castTo<Lift>() : nullptr;
}

bool ended(const uModel& model) { return uOmSwitch::isMotionEnded(model); }

}  // namespace oms203elev


// The table's own y is ignored in favour of the height passed in. A number outside 0 to 2 falls
// back to spot 0: player 3 at height 600 gets (4578, 600, -386).
ZeVector3 Lift::spotOf(s32 playerNo, f32 height) {
  const ZeVector3& p = oms203elev::kSpots[playerNo >= 0 && playerNo < kSpotNum ? playerNo : 0];
  return ZeVector3(p.x, height, p.z);
}

f32 Lift::spotYaw(s32 playerNo) { return oms203elev::kYaws[playerNo >= 0 && playerNo < kSpotNum ? playerNo : 0]; }

const uWork::ResourceRow* Lift::getResourceTable() { return oms203elev::kRows; }
const uPawn::ActionRow* Lift::getActionTable() { return oms203elev::kActions; }

void Lift::init() {
  // The generic set-up: its rows and table, the adjuster asleep, the
  // push-out set skipped, the ride zone and the other zones of its shapes.
  uOmElevator::init();
  requestAction(kActWaitOpen, kNetFlagLocal, nullptr, -1, 0);
}

// A boarding request counts while kActWaitRise is current and its argument is kActRise, the value
// the prompt took from getGoAction(). A second press after the rise has begun therefore changes
// nothing.
void Lift::onRequest(s32 n, s32 kind, s32 arg) {
  if (kind != kReqBoard) {
    uOmElevator::onRequest(n, kind, arg);
    return;
  }
  // The shared prompt's press: the whole lift goes, whoever pressed.
  if (isBoardingOpen() && arg == kActRise) requestAction(kActRise, 0, nullptr, -1, 0);
}

void Lift::placeRiders(f32 height, bool turn) {
  for (s32 n = 0; n < kSpotNum; ++n) {
    uPlayer* player = uOmSwitch::playerOf(n);
    if (!player) continue;
    // A held rider rides the cage's joint: his spot goes into its frame.
    ZeVector3 spot = spotOf(n, height);
    if (player->getParent() == this) {
      // The lift's matrices are refreshed before the cage's matrix is read and inverted, so that
      // the spot is not converted with an older placement.
      updateLocalMatrix();
      updateWorldMatrix();
      // With a cage matrix that only moves by (4500, 100, -400), spot 0 at height 600 becomes (78,
      // 500, 14) in the cage's frame.
      cSub::transformPointByMatrix(spot, spotOf(n, height), zemath::inverseOrIdentity(getCageMatrix()));
    }
    player->setPosChecked(spot);
    if (turn) player->setAngleY(spotYaw(n));
    // Comes last, when the position and the optional turn are both in place.
    player->resetPosition();
  }
}

void Lift::cActWaitOpen::move() {
  Lift* lift = oms203elev::liftOf(*this);
  if (!lift) return;
  // The first call sets the closed pose, with motion 1 at its end and speed 0, and returns. A flag
  // that is already set is thus seen one call later.
  if (mSub == 0) {
    lift->holdMotionAtEnd(1);
    lift->mMotion[0].mSpeed = 0.0f;
    lift->setLinkedAreas(true);
    lift->setMoveEffect(1);
    mSub = 1;
    return;
  }
  const cNoxMainState* main = cNoxMainState::get();
  if (mSub == 1 && main && main->checkGameFlag(kOpenFlag)) {
    lift->requestAction(kActOpen, 0, nullptr, -1, 0);
    // Leaves step 1, so the request is not repeated while this action is still current.
    mSub = 2;
  }
}

void Lift::cActOpen::move() {
  Lift* lift = oms203elev::liftOf(*this);
  if (!lift) return;
  if (mSub == 0) {
    lift->setMotionLayer0(0, 0.0f, 0.0f, 1.0f, 4);
    mSub = 1;
  } else if (mSub == 1 && oms203elev::ended(*lift)) {
    // The linked areas, switched on while the gate was closed, stay on until the opening motion
    // has ended.
    lift->setLinkedAreas(false);
    lift->requestAction(kActWaitRise, kNetFlagLocal, nullptr, -1, 0);
    mSub = 2;
  }
}

void Lift::cActWaitRise::start() {
  cActBase::start();
  Lift* lift = oms203elev::liftOf(*this);
  if (!lift) return;
  // A prompt still held from an earlier start is removed before a new one is entered.
  mPrompt.remove();
  if (sActionButton* buttons = sActionButton::get())
    mPrompt.set(buttons->entry(lift, lift->mbStopped ? 0 : 1, 4, kGroupPrompt, 1, getCoopPromptId(),
                               lift->getBoardButton(), 0.0f, lift->getZone(1), nullptr, 0, nullptr, -1,
                               &uOmElevator::onPressBoard, lift->getGoAction(), 0, 0.0f, nullptr, 0));
  lift->setMotionLayer0(1, 0.0f, 0.0f, 0.0f, 4);
  lift->startPlayersRide();
}

void Lift::cActWaitRise::move() {
  Lift* lift = oms203elev::liftOf(*this);
  cActionButton* p = mPrompt.get();
  if (!lift || !p) return;
  // A stopped lift keeps its prompt with both bytes at 0, and they go back to 1 once mbStopped
  // clears. start() uses the same rule for the first value.
  const u8 on = lift->mbStopped ? 0 : 1;
  p->mEnable = on;
  p->mArmed = on;
}

void Lift::cActWaitRise::end() { mPrompt.remove(); }

void Lift::cActRise::start() {
  cActBase::start();
  Lift* lift = oms203elev::liftOf(*this);
  if (!lift) return;
  // The players are put on their spots and turned before boardEverybody() takes them along, so the
  // ride begins from the low height.
  lift->placeRiders(kLowHeight, true);
  lift->clearCage();
  lift->startCageMove();
  lift->boardEverybody();
}

void Lift::cActRise::move() {
  Lift* lift = oms203elev::liftOf(*this);
  if (!lift) return;
  switch (mSub) {
    case 0:
      lift->setMotionLayer0(1, 0.0f, 0.0f, 1.0f, 4);
      mSub = 1;
      break;
    case 1:
      // The end of one motion starts the next: motion 1, then 2, then 3, each begun in a single
      // call.
      if (!oms203elev::ended(*lift)) break;
      lift->setLinkedAreas(true);
      lift->setMotionLayer0(2, 0.0f, 0.0f, 1.0f, 4);
      lift->setMoveEffect(0);
      mSub = 2;
      break;
    case 2:
      if (!oms203elev::ended(*lift)) break;
      lift->startPlayersRide();
      lift->setMotionLayer0(3, 0.0f, 0.0f, 1.0f, 4);
      mSub = 3;
      break;
    case 3:
      // Done once, on the call after motion 3 was started. The step moves on before the fall
      // through, so the end test already runs in the same call but the players are not placed
      // again.
      lift->placeRiders(kTopHeight, false);
      mSub = 4;
      [[fallthrough]];
    case 4:
      // One of the three signs is enough to finish. Step 5 then has no case, which keeps the
      // request from being made twice.
      if ((lift->mMotion[1].mState & uModel::Motion::kStatePassEnd) ||
          (lift->mMotion[0].mState & uModel::Motion::kStateReachedEnd) || oms203elev::ended(*lift)) {
        lift->setLinkedAreas(false);
        lift->requestAction(kActRiseEnd, kNetFlagLocal, nullptr, -1, 0);
        mSub = 5;
      }
      break;
    default:
      break;
  }
}

void Lift::cActRise::end() {
  // Pairs with startCageMove() in start(), at whichever step the action is left.
  if (Lift* lift = oms203elev::liftOf(*this)) lift->endCageMove();
}

void Lift::cActRiseEnd::start() {
  cActBase::start();
  Lift* lift = oms203elev::liftOf(*this);
  if (!lift) return;
  lift->holdMotionAtEnd(3);
  lift->mMotion[0].mSpeed = 1.0f;
  // At the top the held players are let go where they stand.
  lift->releaseRiders();
  // placeRiders() looks at each player's parent itself, so it picks the right frame whether or not
  // the release has already detached him. The angles are left alone.
  lift->placeRiders(kTopHeight, false);
}
