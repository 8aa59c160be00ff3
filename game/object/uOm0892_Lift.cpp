// The flag lift: rows, its two actions and the player hold event.
#include "game/object/uOm0892_Lift.h"

#include "game/flow/script/order/cFSMOrder.h"
#include "game/flow/script/resource/rHit.h"
#include "game/flow/script/resource/rObjAdj.h"
#include "game/flow/stage/aStageBase.h"
#include "game/flow/system/cNoxMainState.h"
#include "game/pawn/player/uPlayer.h"
#include "render/resource/rModel.h"
#include "resource/rMotionList.h"

using Lift = uOm0892_Lift;

// Waits on a game flag and then moves the lift, and holds a player through a separate event. init
// requests the wait action; its onMove polls the flag, clears it and requests the move action,
// whose onMove keeps placing the stage collision part at the lift. The action bases look up the
// owner at each call and run their hooks only when it has the right type. The player event keeps
// its two units in handles and resolves them again at each step, so either may vanish while it
// runs.
ZE_DTI_DEFINE(uOm0892_Lift, uObjModel, 0, Lift::kKindId)
ZE_DTI_DEFINE(uOm0892_Lift::cActBase, cAction, 0, 0)
ZE_DTI_DEFINE(uOm0892_Lift::cActWait, uOm0892_Lift::cActBase, 0, 0)
ZE_DTI_DEFINE(uOm0892_Lift::cActMove, uOm0892_Lift::cActBase, 0, 0)
ZE_DTI_DEFINE(uOm0892_Lift::cActPlBase, cEventAct, 0, 0)
ZE_DTI_DEFINE(uOm0892_Lift::cActPlWait, uOm0892_Lift::cActPlBase, 0, 0)

namespace om0892lift {
// The hit and push-out rows have no files: the lift keeps the default sets.
constexpr uWork::ResourceRow kRows[5] = {
    {"pawn\\om\\om0892\\model\\om0892", &rModel::DTI}, {"pawn\\om\\om0892\\motion\\om0892", &rMotionList::DTI},
    {nullptr, &rHit::DTI},                             {nullptr, &rObjAdj::DTI},
    {"", &ZeObject::DTI},
};
// Rows stand in the order of Act: index 0 waits, index 1 moves.
const uPawn::ActionRow kActions[Lift::kActNum] = {{&Lift::cActWait::DTI, 0}, {&Lift::cActMove::DTI, 0}};
}  // namespace om0892lift

Lift::~uOm0892_Lift() { preDelete(); }
void Lift::preDelete() { clearActions(); }
const uWork::ResourceRow* Lift::getResourceTable() { return om0892lift::kRows; }
const uPawn::ActionRow* Lift::getActionTable() { return om0892lift::kActions; }

void Lift::init() {
  uObjModel::init();
  loadResources(getResourceTable(), getResourceCount());
  buildActionTable(getActionTable(), getActionCount());
  requestAction(kActWait, kNetFlagLocal, nullptr, -1, 0);
}

void Lift::placeCollision(bool reset) {
  aStageBase* stage = cFSMOrder::getStageArea();
  if (!stage) return;
  // Only the yaw turns the part; row 3 of the matrix carries the position.
  ZeMatrix m = ZeMatrix::rotationY(getAngleY());
  m.m[3] = {mPos.x, mPos.y, mPos.z, 1.0f};
  stage->setCollisionPartState(kCollisionPart, kCollisionGroup, &m, reset);
}

// ---- The lift's actions

Lift* Lift::cActBase::getLift() const {
  cUnit* owner = getOwner();
  return owner ? owner->castTo<Lift>() : nullptr;
}

void Lift::cActBase::start() {
  mStep = 0;
  if (Lift* lift = getLift()) onStart(*lift);
}
void Lift::cActBase::end() {
  if (Lift* lift = getLift()) onEnd(*lift);
}
void Lift::cActBase::move() {
  if (Lift* lift = getLift()) onMove(*lift);
}

void Lift::cActWait::onStart(Lift& lift) {
  // Speed 0 holds motion 0 at its start. The move action plays the same motion, so it sets off
  // from this pose.
  lift.setMotionLayer0(0, 0.0f, 0.0f, 0.0f, 4);
  lift.placeCollision(true);
}

void Lift::cActWait::onMove(Lift& lift) {
  cNoxMainState* main = cNoxMainState::get();
  if (!main || !main->checkGameFlag(kMoveFlag)) return;
  // Cleared before the request, so one raising of the flag gives one start.
  main->clearGameFlag(kMoveFlag);
  lift.requestAction(kActMove, 0, nullptr, -1, 0);
}

void Lift::cActMove::onStart(Lift& lift) { lift.setMotionLayer0(0, 0.0f, 0.0f, kMoveSpeed, 4); }

void Lift::cActMove::onMove(Lift& lift) { lift.placeCollision(false); }

// ---- The player's side

uPlayer* Lift::cActPlBase::getPlayer() const {
  cUnit* owner = mpPlayer.get();
  return owner ? owner->castTo<uPlayer>() : nullptr;
}

Lift* Lift::cActPlBase::getLift() const {
  cUnit* partner = mpLift.get();
  return partner ? partner->castTo<Lift>() : nullptr;
}

void Lift::cActPlBase::start() {
  cEventAct::start();
  cUnit* owner = getOwner();
  cUnit* partner = getPartner();
  // A unit of the wrong type is stored as null, which the check below and later eventMove both
  // catch.
  mpPlayer = owner && owner->castTo<uPlayer>() ? owner : nullptr;
  mpLift = partner && partner->castTo<Lift>() ? partner : nullptr;
  uPlayer* player = getPlayer();
  Lift* lift = getLift();
  if (!player || !lift) return;
  mStep = 0;
  player->stopForEvent(1, 0, 1);
  player->mObjAdj.setAllSkip(true);
  player->resetLayerWeights();
  onStart(*player, *lift);
}

void Lift::cActPlBase::end() {
  uPlayer* player = getPlayer();
  Lift* lift = getLift();
  // The player's push-out comes back even when the lift is gone; only the hook needs both units.
  if (player) player->mObjAdj.setAllSkip(false);
  if (player && lift) onEnd(*player, *lift);
  cEventAct::end();
}

s32 Lift::cActPlBase::eventMove() {
  uPlayer* player = getPlayer();
  Lift* lift = getLift();
  // Losing either unit answers aborted, because the hook takes references and cannot be given a
  // null.
  if (!player || !lift) return kStateAborted;
  return onEventMove(*player, *lift);
}
