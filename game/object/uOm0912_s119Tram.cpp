// The tram of stage 119: records and rows, its prompts and zones, the host's
// decision on a press, the ride step machine, and the players' fall onto the
// roof and jump off onto the ledge.
#include "game/object/uOm0912_s119Tram.h"

#include <cmath>

#include "core/object/ZePropertyList.h"
#include "core/unit/sUnit.h"
#include "game/flow/manager/sItem.h"
#include "game/flow/script/areahit/cAreaHit.h"
#include "game/flow/script/areahit/rAreaHitShape.h"
#include "game/flow/script/order/cFSMOrder.h"
#include "game/flow/script/resource/rHit.h"
#include "game/flow/script/resource/rSoundMotionSe.h"
#include "game/flow/script/sScenario.h"
#include "game/flow/stage/aStageBase.h"
#include "game/flow/system/sFps.h"
#include "game/interface/sActionButton.h"
#include "game/net/sNoxNetwork.h"
#include "game/object/cOmEventPL_ActPre.h"
#include "game/object/uOmElevator.h"
#include "game/pawn/player/uPlayer.h"
#include "game/view/effect/sNoxEffect.h"
#include "render/resource/rModel.h"
#include "resource/rMotionList.h"
#include "sound/rSoundRequest.h"

// Runs a tram that players drop onto, ride and jump off. A waiting action shows a prompt, a press
// becomes a request, onRequest decides it and onNetEvent starts either a go action on the tram or
// the jump on the player. The go action of the first boarder sets mRider and mbRide; from then on
// moveObject advances the ride through mRideStep, independent of which action the tram is in. The
// player's fall event sets mbLanded, which lets the ride depart, and docking brings up the jump
// prompt.
ZE_DTI_DEFINE(uOm0912_s119Tram, uObjModel, 0, uOm0912_s119Tram::kKindId)
ZE_DTI_DEFINE(uOm0912_s119Tram::cActBase, cAction, 0, 0)
ZE_DTI_DEFINE(uOm0912_s119Tram::cActWait, uOm0912_s119Tram::cActBase, 0, 0)
ZE_DTI_DEFINE(uOm0912_s119Tram::cActGo, uOm0912_s119Tram::cActBase, 0, 0)
ZE_DTI_DEFINE(uOm0912_s119Tram::cActReady, uOm0912_s119Tram::cActBase, 0, 0)
ZE_DTI_DEFINE(uOm0912_s119Tram::cActPlBase, cEventAct, 0, 0)
ZE_DTI_DEFINE(uOm0912_s119Tram::cActPlFall, uOm0912_s119Tram::cActPlBase, 0, 0)
ZE_DTI_DEFINE(uOm0912_s119Tram::cActPlJump, uOm0912_s119Tram::cActPlBase, 0, 0)

using Tram = uOm0912_s119Tram;

const ZeVector3 Tram::kFallPos(11963.655f, 264.326f, -8022.873f);
const ZeVector3 Tram::kFallAngles(0.0f, 1.9634955f, 0.0f);
const ZeVector3 Tram::kJumpPos(15007.228f, -318.22f, -9767.43f);
const ZeVector3 Tram::kJumpAngles(0.0f, -1.0594149f, 0.0f);
const ZeVector3 Tram::kEndPos(15033.602f, -382.15796f, -9784.895f);

namespace omtram {

constexpr uWork::ResourceRow kRows[7] = {
    {"pawn\\om\\om0912\\model\\om0912", &rModel::DTI},         {"pawn\\om\\om0912\\motion\\om0912", &rMotionList::DTI},
    {"pawn\\om\\om0912\\soft\\om0912", &rHit::DTI},            {"pawn\\om\\om0912\\soft\\om0912", &rAreaHitShape::DTI},
    {"sound\\se\\om\\se_om0912", &rSoundRequest::DTI},         {"sound\\se\\om\\se_om0912", &rSoundMotionSe::DTI},
    {nullptr, &ZeObject::DTI},
};

// The wait and go classes each serve two rows and tell the first boarding from the second by mArg.
const uPawn::ActionRow kActions[5] = {
    {&Tram::cActWait::DTI, 0}, {&Tram::cActGo::DTI, 1},   {&Tram::cActBase::DTI, 0},
    {&Tram::cActWait::DTI, 3}, {&Tram::cActGo::DTI, 4},
};

bool sessionUp() {
  const sNoxNetwork* network = sNoxNetwork::get();
  return network && network->isSessionUp();
}

// Seconds scaled by the unit's own time: at time scale 0.5 a frame of 0.04 s counts as 0.02 s.
// Without a frame clock the step is 0, so the timers stand still.
f32 stepOf(const uPawn& unit) {
  const sFps* fps = sFps::get();
  return unit.mTimeScale * (fps ? fps->mDeltaSec : 0.0f);
}

// The motion of layer 0 has played through (or there is none to play).
bool layer0Over(const uModel& model) {
  const uModel::Motion& layer = model.mMotion[0];
  return uOmSwitch::isMotionEnded(model) || (layer.mState & uModel::Motion::kStatePassEnd);
}

// The world position of a unit, parented or not.
ZeVector3 worldPosOf(uCoord& unit) {
  unit.updateLocalMatrix();
  unit.updateWorldMatrix();
  return ZeVector3(unit.mWorldMat.m[3].x, unit.mWorldMat.m[3].y, unit.mWorldMat.m[3].z);
}

void putAtLedge(uPlayer& player) {
  player.setPosChecked(Tram::ledgeOf(s32(player.mPlayerNo)));
  player.resetPosition();
}

}  // namespace omtram


// Player number 1 has a place of its own and every other number shares the second one, so players
// 0 and 1 do not end up in the same spot.
ZeVector3 Tram::ledgeOf(s32 playerNo) {
  return playerNo == 1 ? ZeVector3(14859.5f, -390.0f, -9668.0f) : ZeVector3(14907.5f, -390.0f, -9729.0f);
}

Tram::uOm0912_s119Tram() { setHitMasks(31, 0); }

Tram::~uOm0912_s119Tram() { preDelete(); }

const uWork::ResourceRow* Tram::getResourceTable() { return omtram::kRows; }
const uPawn::ActionRow* Tram::getActionTable() { return omtram::kActions; }

void Tram::registerProperties(ZePropertyList* list) {
  // Exposes the speed at which stepRide plays the tram's motion, and with it how long the ride
  // takes.
  list->addMember(this, "mTramSpeed", ZeProperty::kF32, &mTramSpeed);
  uObjModel::registerProperties(list);
}

bool Tram::isStageOn() { return sItem::getStageNo() == kStage; }

void Tram::init() {
  uObjModel::init();
  // The car goes where its motion takes it: the stage never pushes it out
  // (on the track's pads, the lift's deck or beside the ledge it would be).
  setStageAdjust(false);
  loadResources(getResourceTable(), getResourceCount());
  buildActionTable(getActionTable(), getActionCount());
  requestAction(kActWaitFirst, kNetFlagLocal, nullptr, -1, 0);
  // Elsewhere the tram still has its model and its waiting action, but it gets no zones and
  // touches no stage collision; cActWait::start makes the same test before it shows a prompt.
  if (!isStageOn()) return;
  if (aStageBase* stage = cFSMOrder::getStageArea()) {
    stage->setCollisionPartEnable(0, 1, false);
    stage->setCollisionPartEnable(1, 1, false);
  }
  placeSlot(0, true);
  placeSlot(1, true);
  for (s32 n = 0; n < 2; ++n)
    if (AreaHitShape* shape = getAreaShape(u32(n)))
      mZone[n].set(setZoneFromShape(nullptr, shape, kZoneShapeFlags, kZonePlainFlags));
}

// Repeatable, since the destructor calls it again: the effect handle is reset after use.
void Tram::preDelete() {
  clearActions();
  for (cOmPromptRef& button : mButton) button.remove();
  for (cOmZoneRef& zone : mZone) zone.remove();
  if (sNoxEffect* effects = sNoxEffect::get(); effects && mRideEffect >= 0) effects->endOwnerEffect(mRideEffect);
  mRideEffect = -1;
}

// Both slots take the tram's own world matrix, rebuilt here so that a position set just before
// counts. Callers pass reset as true where the tram is put in place and false while it travels.
void Tram::placeSlot(s32 n, bool reset) {
  aStageBase* stage = cFSMOrder::getStageArea();
  if (!stage) return;
  updateLocalMatrix();
  updateWorldMatrix();
  stage->setCollisionPartState(n, 0, &mWorldMat, reset);
}

// ---- Prompts

void Tram::showButton(s32 button) {
  if (button < 0 || button >= kButtonNum) return;
  // The old prompt goes first, so showing a button twice leaves one entry and not two.
  removeButton(button);
  sActionButton* buttons = sActionButton::get();
  // Both boarding prompts share zone 0; the jump prompt has zone 1.
  cAreaHit* zone = mZone[button == kButtonJump ? 1 : 0].get();
  if (!buttons) return;
  // Indexed by button, so the order must follow the button numbers.
  static constexpr cActionButton::Callback kCallbacks[kButtonNum] = {&onPressFirst, &onPressSecond, &onPressJump};
  mButton[button].set(buttons->entry(this, 1, 4, 33, 1, 257, 9, 0.0f, zone, nullptr, 0, nullptr, -1,
                                     kCallbacks[button], 0, 0, 0.0f, nullptr, 0));
}

void Tram::removeButton(s32 button) {
  if (button >= 0 && button < kButtonNum) mButton[button].remove();
}

namespace omtram {
void press(cUnit* owner, s32 slot, s32 button, s32 kind) {
  Tram* tram = owner ? owner->castTo<Tram>() : nullptr;
  uPlayer* player = uOmSwitch::playerOf(slot);
  if (!tram || !player) return;
  // The player is put into the preparing event at once, before the request is decided. A refusal
  // therefore has to release the player again, which onNetEvent does.
  player->startEventAction(&cOmEventPL_ActPre::DTI, tram, 0);
  // The prompt is switched off right away rather than when the answer comes, so that it is not
  // offered while the request is under way.
  if (cActionButton* p = tram->mButton[button].get()) {
    p->mEnable = 0;
    p->mArmed = 0;
  }
  tram->request(slot, kind, 0);
}
}  // namespace omtram

void Tram::onPressFirst(cUnit* owner, s32 slot, s32, s32, f32) { omtram::press(owner, slot, kButtonFirst, kBoardFirst); }
void Tram::onPressSecond(cUnit* owner, s32 slot, s32, s32, f32) { omtram::press(owner, slot, kButtonSecond, kBoardSecond); }
void Tram::onPressJump(cUnit* owner, s32 slot, s32, s32, f32) { omtram::press(owner, slot, kButtonJump, kJumpOff); }

// ---- The host's decision and every member's side

void Tram::onRequest(s32 n, s32 kind, s32) {
  if (kind < 0 || kind >= kKindNum || !uOmSwitch::playerOf(n)) {
    ++mDroppedRequests;
    return;
  }
  // Only the first boarding can be refused, when the reservation fails; the second boarding and
  // the jump pass whenever the kind and the player are valid.
  const s32 refused = kind == kBoardFirst && !tryReserveShared(n) ? 1 : 0;
  // In a session the result goes out as a net request; alone, the event is handled directly, so
  // both ways lead through the same code.
  if (omtram::sessionUp())
    sendNetRequest(n, kind, refused);
  else
    onNetEvent(n, kind, refused);
}

void Tram::onNetEvent(s32 n, s32 kind, s32 refused) {
  // Kind and player are checked again here, because this can run later than the request and the
  // player may be gone by then.
  uPlayer* player = kind >= 0 && kind < kKindNum ? uOmSwitch::playerOf(n) : nullptr;
  if (!player) {
    ++mDroppedRequests;
    return;
  }
  if (refused) {
    // Action 0 takes the refused player out of the preparing event begun by the press.
    player->requestAction(0, kNetFlagLocal, nullptr, -1, 0);
    return;
  }
  switch (kind) {
    case kBoardFirst:
      requestAction(kActGoFirst, kNetFlagLocal, player, -1, 0);
      break;
    case kBoardSecond:
      requestAction(kActGoSecond, kNetFlagLocal, player, -1, 0);
      break;
    default:
      // The jump belongs to the player alone: the tram is only its partner and keeps its current
      // action.
      player->startEventAction(&cActPlJump::DTI, this, 2);
      break;
  }
}

// ---- The frame and the ride

namespace omtram {
// Calls f on every live unit of the unit manager's lines until it answers true.
template <class F> void forEachLive(F&& f) {
  // The next link is read after f returns, so f must not delete the unit or take it off its line.
  // An answer of true ends the walk over all lines, not just the current one.
  sUnit* units = sUnit::get();
  for (u32 line = 0; units && line < sUnit::kLineNum; ++line) {
    sUnit::MoveLine* moveLine = units->getLine(line);
    for (cUnit* unit = moveLine ? moveLine->getTop() : nullptr; unit; unit = unit->mpNext)
      if (unit->isAlive() && f(*unit)) return;
  }
}
}  // namespace omtram

uOmElevator* Tram::findLift() const {
  uOmElevator* found = nullptr;
  // Stops at the first live lift with the wanted set number; the result is null if there is none,
  // and callers have to test it.
  omtram::forEachLive([&](cUnit& unit) {
    uOmElevator* lift = unit.castTo<uOmElevator>();
    if (lift && lift->mSetNo == kElevatorSetNo) found = lift;
    return found != nullptr;
  });
  return found;
}

uPlayer* Tram::getRider() const { return mRider >= 0 ? uOmSwitch::playerOf(mRider) : nullptr; }

bool Tram::isJumping(const uPlayer& player) {
  return player.mActionNo >= kJumpActFirst && player.mActionNo <= kJumpActLast;
}

void Tram::moveObject() {
  uObjModel::moveObject();
  if (!isStageOn()) return;
  // During the ride the rescue below is skipped; it resumes once kStepLift clears mbRide.
  if (mbRide) {
    stepRide();
    return;
  }
  const SCE_AH_LIST* list = sScenario::get() ? sScenario::get()->getAHList(0) : nullptr;
  for (s32 n = 0; list && n < 2; ++n) {
    uPlayer* player = uOmSwitch::playerOf(n);
    // Puts back a player who is in the area but has dropped below the limit. Parented players are
    // left out, as their mPos is relative to the parent and cannot be compared with a world
    // height.
    if (player && !player->getParent() && list->isPlayerInAreaHit(0, n) && player->mPos.y < kFallBelow)
      omtram::putAtLedge(*player);
  }
}

void Tram::stepRide() {
  aStageBase* stage = cFSMOrder::getStageArea();
  uPlayer* rider = getRider();
  // Runs before the switch and relies on the step numbers rising in ride order. The motion's end
  // is not tested in kStepWait, where the ride motion has not been set yet.
  if (mRideStep >= kStepCarry) {
    const u32 group = mRideStep == kStepAlone ? kRideGroupDetached : kRideGroup;
    for (u32 n = 0; n < 4; ++n) mHit.enableAttackNode(n, true, group, kRideHitParam);
    placeSlot(0, false);
    // This overrides carrying and riding alone alike, so the ride finishes even when the rider has
    // left or can't be found.
    if (uOmSwitch::isMotionEnded(*this) && mRideStep < kStepEnd) mRideStep = kStepEnd;
  }
  switch (mRideStep) {
    case kStepWait: {
      // Holds the departure until a fall event reports its landing; otherwise the tram would leave
      // from under the falling player.
      if (!mbLanded) break;
      setMotionLayer0(0, 0.0f, 0.0f, mTramSpeed, 4);
      if (sNoxEffect* effects = sNoxEffect::get()) {
        sNoxEffect::EffectKey key;
        key.mWord[sNoxEffect::EffectKey::kKind] = sNoxEffect::kKindStage;
        key.mWord[sNoxEffect::EffectKey::kIdLow] = u32(kStage);
        key.mWord[sNoxEffect::EffectKey::kNo] = u32(kEffectList);
        mRideEffect = effects->spawnOnUnit(key, this);
      }
      // Slot 1 is off for the journey, because only slot 0 is moved along each frame; docking
      // places both and turns them on again.
      if (stage) {
        stage->addCollisionAttrParam(0, this, kRideJoint);
        stage->setCollisionPartEnable(1, 0, false);
      }
      // The lift at the line's end may be missing: the tram then rides on
      // without flagging it, and stays where its motion ends.
      if (uOmElevator* lift = findLift()) {
        lift->mbRideFlag = 1;
        lift->setMoveEffect(0);
      }
      mRideStep = kStepCarry;
      break;
    }
    case kStepCarry:
      if (!rider) break;
      if (!isJumping(*rider)) {
        // The parent is set once, from the joint's world position. In later frames only the local
        // position is written again, which holds the rider at a fixed height above the joint.
        if (!rider->getParent()) {
          updateLocalMatrix();
          updateWorldMatrix();
          const uModel::Joint* joint = getJoint(kRideJoint);
          const ZeMatrix& m = joint ? joint->mWorldMat : mWorldMat;
          rider->setParentJoint(ZeVector3(m.m[3].x, m.m[3].y + kRiderHeight, m.m[3].z), this,
                                joint ? kRideJoint : -1);
        }
        rider->setPosChecked(ZeVector3(0.0f, kRiderHeight, 0.0f));
        break;
      }
      // The jumping rider is let go at the current world position, which is worked out while the
      // parent still applies. Without it the local offset would be taken as a world place.
      if (stage) stage->setCollisionPartEnable(0, 0, false);
      rider->setParentJoint(omtram::worldPosOf(*rider), nullptr, -1);
      mRideTimer = 0.1f;
      mRideStep = kStepAlone;
      break;
    case kStepAlone:
      mRideTimer -= omtram::stepOf(*this);
      break;
    case kStepEnd:
    case kStepEnd + 1:
      // Lets the end settle before docking. The frame that finds the motion over already counts
      // from kStepEnd to the next step, the following one reaches kStepDock, and docking runs in
      // the frame after that. This needs kStepDock to be kStepEnd + 2.
      ++mRideStep;
      break;
    case kStepDock: {
      // The end position has to be set before the slots are placed, since placeSlot takes the
      // matrix from it.
      setPosChecked(kEndPos);
      placeSlot(0, true);
      placeSlot(1, true);
      if (stage) {
        stage->setCollisionPartEnable(0, 0, true);
        stage->setCollisionPartEnable(1, 0, true);
        stage->addCollisionAttrParam(0, nullptr, -1);
      }
      // A rider who jumped off during the ride no longer has the tram as parent and is not pulled
      // back onto the roof.
      if (rider && rider->getParent() == this) {
        const ZeVector3 top = omtram::worldPosOf(*this) + ZeVector3(0.0f, kRiderHeight, 0.0f);
        rider->setParentJoint(top, nullptr, -1);
        rider->setPosChecked(top);
        rider->resetPosition();
      }
      // Answers false for each unit so that the walk covers them all: several items may be lying
      // on the tram.
      omtram::forEachLive([&](cUnit& unit) {
        uPawn* item = unit.castTo<uPawn>();
        if (item && item->getParent() == this && item->getKindGroup() == kItemKindGroup)
          uOmElevator::detachFromCage(*item);
        return false;
      });
      if (sNoxEffect* effects = sNoxEffect::get(); effects && mRideEffect >= 0) effects->endOwnerEffect(mRideEffect);
      mRideEffect = -1;
      mRideStep = kStepLift;
      break;
    }
    case kStepLift:
      // The jump prompt and the arrival do not depend on the lift; without one the tram is just
      // not attached to a cage.
      if (uOmElevator* lift = findLift()) {
        lift->mbRideFlag = 0;
        lift->setMoveEffect(1);
        lift->attachToCage(*this);
      }
      showButton(kButtonJump);
      mbArrived = 1;
      mbRide = 0;
      mRideStep = kStepDone;
      break;
    default:
      break;
  }
}

// ---- The tram's actions

Tram* Tram::cActBase::getTram() const {
  cUnit* owner = getOwner();
  return owner ? owner->castTo<Tram>() : nullptr;
}

void Tram::cActWait::start() {
  cActBase::start();
  Tram* tram = getTram();
  if (!tram) return;
  tram->returnSharedToHost();
  if (isStageOn()) tram->showButton(mArg == 0 ? kButtonFirst : kButtonSecond);
}

void Tram::cActWait::end() {
  // Uses the same test as start, so the wait removes the prompt that it put up itself.
  if (Tram* tram = getTram()) tram->removeButton(mArg == 0 ? kButtonFirst : kButtonSecond);
}

void Tram::cActGo::start() {
  cActBase::start();
  // Set before the partner is checked, as move counts the timer down even if no player came with
  // the action.
  mTimer = kSecondWait;
  mbAsked = 0;
  Tram* tram = getTram();
  cUnit* partner = getPartner();
  uPlayer* player = partner ? partner->castTo<uPlayer>() : nullptr;
  if (!tram || !player) return;
  s32 fallArg = 1;
  // Only the first boarder becomes the rider and starts the ride. A later one just falls, with
  // argument 1 choosing the other landing height, and leaves a ride in progress alone.
  if (mArg == kActGoFirst) {
    tram->mRider = s32(player->mPlayerNo);
    tram->mbRide = 1;
    tram->mRideStep = kStepWait;
    fallArg = 0;
  }
  player->startEventAction(&cActPlFall::DTI, tram, fallArg);
}

void Tram::cActGo::move() {
  Tram* tram = getTram();
  if (!tram) return;
  // The test comes before the countdown, so the request goes out in the frame after the timer runs
  // down, and mbAsked keeps it to one. It follows either boarding, so the second prompt returns
  // after a second boarder too.
  if (mTimer <= 0.0f && !mbAsked) {
    mbAsked = 1;
    tram->requestAction(kActWaitSecond, kNetFlagLocal, nullptr, -1, 0);
  }
  mTimer -= omtram::stepOf(*tram);
}

// ---- The players' side

uPlayer* Tram::cActPlBase::getPlayer() const {
  cUnit* owner = mpPlayer.get();
  return owner ? owner->castTo<uPlayer>() : nullptr;
}

Tram* Tram::cActPlBase::getTram() const {
  cUnit* partner = mpTram.get();
  return partner ? partner->castTo<Tram>() : nullptr;
}

void Tram::cActPlBase::start() {
  cEventAct::start();
  mStep = 0;
  cUnit* owner = getOwner();
  cUnit* partner = getPartner();
  // The types are checked before the units are kept: a wrong or missing owner or partner leaves
  // mbValid at 0. Derived starts must call this first and return when it is 0.
  mpPlayer = owner && owner->castTo<uPlayer>() ? owner : nullptr;
  mpTram = partner && partner->castTo<Tram>() ? partner : nullptr;
  uPlayer* player = getPlayer();
  mbValid = player && getTram() ? 1 : 0;
  if (!mbValid) return;
  player->stopForEvent(1, 0, 1);
  player->mObjAdj.setAllSkip(true);
  player->resetLayerWeights();
}

void Tram::cActPlBase::end() {
  // Undoes the node type 1 that the jump sets; after a fall it does no more than write 0 to the
  // nodes.
  if (uPlayer* player = getPlayer())
    for (u32 i = 0; i < player->mObjAdj.getNum(); ++i)
      if (cObjAdj::Node* node = player->mObjAdj.getNode(i)) node->mType = 0;
  cEventAct::end();
}

s32 Tram::cActPlBase::eventMove() {
  uPlayer* player = getPlayer();
  Tram* tram = getTram();
  // Both units are looked up anew each frame, so the event aborts if either one can't be found any
  // more.
  if (!mbValid || !player || !tram) return kStateAborted;
  return stepEvent(*player, *tram);
}

// Works on copies and writes them back through the setters. True means the glide is still going,
// and the callers stay in their step for as long.
bool Tram::cActPlBase::glide(uPlayer& player) {
  ZeVector3 pos = player.mPos, angles = player.getAngle();
  const bool going = mHokan.step(omtram::stepOf(player), &pos, &angles);
  player.setPosChecked(pos);
  player.setAngle(angles);
  return going;
}

void Tram::cActPlFall::start() {
  cActPlBase::start();
  uPlayer* player = getPlayer();
  if (!mbValid || !player) return;
  player->mHit.mSleep = false;
  player->setHitEnable(1, 1);
  // Kept off until the landing, so that the stage does not push the player off the glide path or
  // out of the fall.
  player->setStageAdjust(false);
  player->mObjAdj.setAllSkip(true);
  const ZeVector3 pos = player->mPos, angles = player->getAngle();
  mHokan.setup(&pos, &angles, &kFallPos, &kFallAngles, kGlideTime, true);
}

s32 Tram::cActPlFall::stepEvent(uPlayer& player, Tram& tram) {
  switch (mStep) {
    case 0:
      if (glide(player)) break;
      player.setMotionLayer0(kMotionFall, 10.0f, 0.0f, 1.0f, 4);
      mStep = 1;
      break;
    case 1: {
      const f32 land = kFallLand[mArg == 1 ? 1 : 0];
      const bool frameReached = player.mMotion[0].mFrame >= kLandFrame[player.mbFemale ? 1 : 0] ||
                                uOmSwitch::isMotionEnded(player);
      // Two conditions must hold: the landing frame, or the motion's end, and a height of at most
      // land plus the slack. With land 100 and a slack of 10, say, a player at 111 goes on falling
      // and one at 110 lands.
      if (!frameReached || land < player.mPos.y - kLandSlack) break;
      // This is the signal kStepWait looks for. Only the height is snapped below; x and z stay
      // where the fall has brought the player.
      tram.mbLanded = 1;
      player.setPosChecked(ZeVector3(player.mPos.x, land, player.mPos.z));
      player.setMotionLayer0(kMotionLand, 10.0f, 0.0f, 1.0f, 4);
      player.setStageAdjust(true);
      player.mObjAdj.setAllSkip(false);
      mStep = 2;
      break;
    }
    case 2:
      if (!omtram::layer0Over(player)) break;
      player.requestAction(0, kNetFlagLocal, nullptr, -1, 0);
      // Step 3 has no work, so action 0 is requested once and not again in every frame until it
      // takes over.
      mStep = 3;
      break;
    default:
      break;
  }
  return kStateRunning;
}

// Restores what the landing step restores as well, for a fall that is cut short before it; an
// unfinished glide is switched off too.
void Tram::cActPlFall::end() {
  if (uPlayer* player = getPlayer()) {
    player->setStageAdjust(true);
    player->mObjAdj.setAllSkip(false);
  }
  mHokan.mbActive = 0;
  cActPlBase::end();
}

void Tram::cActPlJump::start() {
  cActPlBase::start();
  uPlayer* player = getPlayer();
  if (!mbValid || !player) return;
  player->setStageAdjust(false);
  for (u32 i = 0; i < player->mObjAdj.getNum(); ++i)
    if (cObjAdj::Node* node = player->mObjAdj.getNode(i)) node->mType = 1;
  // The glide runs to a world place, so it starts from the world position; mPos would be an offset
  // if the player still had a parent.
  const ZeVector3 pos = omtram::worldPosOf(*player), angles = player->getAngle();
  mHokan.setup(&pos, &angles, &kJumpPos, &kJumpAngles, kGlideTime, true);
}

s32 Tram::cActPlJump::stepEvent(uPlayer& player, Tram&) {
  switch (mStep) {
    case 0:
      if (glide(player)) break;
      player.setMotionLayer0(kMotionJump, 10.0f, 0.0f, 1.0f, 4);
      mStep = 1;
      break;
    case 1:
      // Unlike the fall, no height is tested: the frame or the motion's end is enough, and the
      // player is then set to the landing height.
      if (player.mMotion[0].mFrame < kJumpLandFrame && !uOmSwitch::isMotionEnded(player)) break;
      player.setPosChecked(ZeVector3(player.mPos.x, kJumpLand, player.mPos.z));
      player.setMotionLayer0(kMotionLand, 10.0f, 0.0f, 1.0f, 4);
      mStep = 2;
      break;
    case 2:
      if (!omtram::layer0Over(player)) break;
      // Both players glide to the same jump place, so they are parted only here, after the landing
      // motion and before control goes back to action 0.
      omtram::putAtLedge(player);
      player.requestAction(0, kNetFlagLocal, nullptr, -1, 0);
      mStep = 3;
      break;
    default:
      break;
  }
  return kStateRunning;
}

void Tram::cActPlJump::end() {
  // The adjustment stays off through all the steps of the jump and comes back only here, whether
  // the event ran through or was cut short.
  if (uPlayer* player = getPlayer()) player->setStageAdjust(true);
  mHokan.mbActive = 0;
  cActPlBase::end();
}
