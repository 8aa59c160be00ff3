// The closing lift cage: rows, collision nodes and stage parts, the host's
// grant of a press, its three actions and what it carries.
#include "game/object/uOm08b8_Limited.h"

#include <cmath>

#include "core/math/ZeMatrixInverse.h"
#include "core/unit/sUnit.h"
#include "game/flow/info/cGameSys.h"
#include "game/flow/info/sInfoMan.h"
#include "game/flow/manager/sAreaHit.h"
#include "game/flow/script/areahit/AreaHitShape.h"
#include "game/flow/script/areahit/cAreaHit.h"
#include "game/flow/script/areahit/rAreaHitShape.h"
#include "game/flow/script/order/cFSMOrder.h"
#include "game/flow/script/resource/rCommonEffect.h"
#include "game/flow/script/resource/rHit.h"
#include "game/flow/script/resource/rObjAdj.h"
#include "game/flow/script/resource/rSoundMotionSe.h"
#include "game/flow/script/scenario/cScenario.h"
#include "game/flow/script/sScenario.h"
#include "game/flow/stage/aStageBase.h"
#include "game/flow/system/sFps.h"
#include "game/interface/sActionButton.h"
#include "game/net/sNoxNetwork.h"
#include "game/object/uOmElevator.h"
#include "game/pawn/player/uPlayer.h"
#include "game/pawn/sub/cSub.h"
#include "game/pawn/weapon/uWpMine.h"
#include "game/view/effect/sNoxEffect.h"
#include "geometry/collision/sCollisionCollider.h"
#include "render/resource/rModel.h"
#include "resource/rMotionList.h"
#include "sound/rSoundRequest.h"

using Cage = uOm08b8_Limited;

// Runs a cage between two stops as a cycle of wait, close and leave actions, with one class of
// each serving both directions through mArg. A prompt press becomes a request, the reservation
// decides it, and onNetEvent starts the closing; a blocked door leads back to the same wait, a
// shut one to the ride. Actions only set mStageUpdate, and update later moves the stage parts and
// clears it. The ride attaches players and mines to the cage joint, and its end releases them at
// their world places.
ZE_DTI_DEFINE(uOm08b8_Limited, uObjModel, 0, Cage::kKindId)
ZE_DTI_DEFINE(uOm08b8_Limited::cActBase, cAction, 0, 0)
ZE_DTI_DEFINE(uOm08b8_Limited::cActWait, uOm08b8_Limited::cActBase, 0, 0)
ZE_DTI_DEFINE(uOm08b8_Limited::cActClose, uOm08b8_Limited::cActBase, 0, 0)
ZE_DTI_DEFINE(uOm08b8_Limited::cActLeave, uOm08b8_Limited::cActBase, 0, 0)

namespace om08b8 {

constexpr uWork::ResourceRow kRows[9] = {
    {"pawn\\om\\om08b8\\model\\om08b8", &rModel::DTI},       {"pawn\\om\\om08b8\\motion\\om08b8", &rMotionList::DTI},
    {"pawn\\om\\om08b8\\soft\\om08b8", &rHit::DTI},          {"pawn\\om\\om08b8\\soft\\om08b8", &rObjAdj::DTI},
    {"pawn\\om\\om08b8\\soft\\om08b8", &rAreaHitShape::DTI}, {"effect\\cef\\om\\om08b8", &rCommonEffect::DTI},
    {"sound\\se\\om\\se_om08b8", &rSoundRequest::DTI},       {"sound\\se\\om\\se_om08b8", &rSoundMotionSe::DTI},
    {"", &ZeObject::DTI},
};

// The index is the Act value, and the second number repeats it. The actions compare mArg with
// these values to tell the direction.
const uPawn::ActionRow kActions[Cage::kActNum] = {
    {&Cage::cActWait::DTI, 0},  {&Cage::cActWait::DTI, 1},  {&Cage::cActClose::DTI, 2},
    {&Cage::cActClose::DTI, 3}, {&Cage::cActLeave::DTI, 4}, {&Cage::cActLeave::DTI, 5},
};

// Parts 0-4 of group 0 at stop A, at stop B and on the way.
constexpr bool kPartsA[5] = {false, true, true, false, true};
// Differs from stop A only in parts 3 and 4, which change places.
constexpr bool kPartsB[5] = {false, true, true, true, false};
// Part 0 is on only during the ride, parts 1 and 2 only at the stops, while 3 and 4 are both on.
constexpr bool kPartsRide[5] = {true, false, false, true, true};

// The versus mode's second prompt zone, by stop.
const ZeVector3 kVersusZone[2] = {{932, -2502, 403}, {943, -485, 396}};

bool sessionUp() {
  const sNoxNetwork* network = sNoxNetwork::get();
  return network && network->isSessionUp();
}

// Both matrices are rebuilt first, so the answer follows the parent's present place and not a
// position left from before.
ZeVector3 worldPosOf(uCoord& unit) {
  unit.updateLocalMatrix();
  unit.updateWorldMatrix();
  return ZeVector3(unit.mWorldMat.m[3].x, unit.mWorldMat.m[3].y, unit.mWorldMat.m[3].z);
}

void detachPlayer(uPlayer& player) {
  // While attached, mPos is relative to the cage joint. Handing over the world position keeps the
  // player where he stands when the parent goes.
  player.setParentJoint(worldPosOf(player), nullptr, -1);
  player.setRideFlag(0);
}

}  // namespace om08b8


Cage::uOm08b8_Limited() = default;

// The collision nodes and their boxes go with the members, last to first.
Cage::~uOm08b8_Limited() { preDelete(); }

void Cage::preDelete() {
  // Comes first, while the cage joint that the riders' world places depend on is still there.
  releaseAll();
  clearActions();
  endDoorEffect();
}

const uWork::ResourceRow* Cage::getResourceTable() { return om08b8::kRows; }
const uPawn::ActionRow* Cage::getActionTable() { return om08b8::kActions; }

bool Cage::isVersus() {
  const cGameSys* sys = sInfoMan::env().mpGameSys;
  return sys && sys->mPlayMode == cGameSys::kModeVersus;
}

SCE_AH_LIST* Cage::getFloorList() {
  sScenario* scenario = sScenario::get();
  return scenario ? scenario->getAHList(kFloorList) : nullptr;
}

void Cage::init() {
  uObjModel::init();
  // The cage goes where its motions take it: left to the stage's push-out,
  // it stood on its own floor part (placed 5 above its cage joint) and
  // climbed with it, a little every frame of a ride.
  setStageAdjust(false);
  loadResources(getResourceTable(), getResourceCount());
  buildActionTable(getActionTable(), getActionCount());
  requestAction(kActWaitA, kNetFlagLocal, nullptr, -1, 0);
  mObjAdj.setAllSkip(true);
}

void Cage::setParts(const bool (&on)[5]) {
  aStageBase* stage = cFSMOrder::getStageArea();
  for (s32 n = 0; stage && n < 5; ++n) stage->setCollisionPartEnable(n, 0, on[n]);
}

void Cage::update() {
  // The base update runs first, so the joint matrix below is read after it.
  uObjModel::update();
  if (mStageUpdate == kUpdateNone) return;
  if (aStageBase* stage = cFSMOrder::getStageArea()) {
    ZeMatrix m = getJointMatrix(kCageJoint);
    // The matrix is a copy, so the joint itself stays put: with the joint at height 100 the parts
    // go to 105.
    m.m[3].y += kFloorRaise;
    stage->setCollisionPartState(0, 0, &m, true);
    stage->setCollisionPartState(1, 0, &m, true);
  }
  mStageUpdate = kUpdateNone;
}

void Cage::moveObject() {
  uObjModel::moveObject();
  refreshNodes();
}

s32 Cage::refreshNodes() {
  // All or nothing: if one masked node still lacks its shape, no node is entered this frame. Once
  // passed, the test is not made again.
  if (mSetupStep == 0) {
    for (u32 n = 0; n < u32(kNodeNum); ++n) {
      // 99 is 64 + 32 + 2 + 1, so bits 0, 1, 5 and 6 are looked at.
      if (!(mNodeMask >> n & 1u)) continue;
      const cObjAdj::Node* node = mObjAdj.getNode(n);
      if (!node || !node->mEntry || !node->getShapeNum()) return 0;
    }
    mSetupStep = 1;
  }
  sCollision* system = sCollision::get();
  if (!system) return 0;
  s32 count = 0;
  // Held to 8, the size of mNode and mObb. The mask no longer counts here: any node below the
  // limit that has a box is entered.
  const u32 num = mObjAdj.getNum() < u32(kNodeNum) ? mObjAdj.getNum() : u32(kNodeNum);
  for (u32 n = 0; n < num; ++n) {
    cObjAdj::Node* node = mObjAdj.getNode(n);
    if (!node || !node->mEntry || !node->getShapeNum()) continue;
    if (node->mShape == cNoxTree::kShapeOrientedBox) node->update();
    const ZeGeometry* shape = node->getShape(0);
    // The cast below is valid only for this kind of shape.
    if (!shape || shape->mType != ZeGeometry::kKindOBB) continue;
    mObb[n].mOBB = static_cast<const ZeGeomOBB*>(shape)->mOBB;
    if (!mNode[n].setShape(&mObb[n], 0)) continue;
    mNode[n].updateAABB();
    count += system->registerNode(&mNode[n], sCollision::Collider::kQueryListBit) ? 1 : 0;
  }
  return count;
}

// ---- Doors

void Cage::endDoorEffect() {
  if (sNoxEffect* effects = sNoxEffect::get(); effects && mDoorEffect >= 0) effects->endOwnerEffect(mDoorEffect);
  // Reset to -1 even without an effect system, so a second call finds nothing to end.
  mDoorEffect = -1;
}

void Cage::startDoorEffect(s32 n) {
  // Ends the last one first, because mDoorEffect can remember a single effect.
  endDoorEffect();
  sNoxEffect* effects = sNoxEffect::get();
  if (!effects) return;
  sNoxEffect::EffectKey key;
  key.set(this, n);
  mDoorEffect = effects->spawnOnUnit(key, this, kCageJoint);
}

// ---- The host's grant

void Cage::onPromptPress(cUnit* owner, s32 slot, s32, s32, f32) {
  Cage* cage = owner ? owner->castTo<Cage>() : nullptr;
  if (!cage) return;
  // The current wait decides which door closes. In any other action the press does nothing, so a
  // late press cannot restart a closing or a ride.
  if (cage->mActionNo == kActWaitA)
    cage->request(slot, kActCloseA, 0);
  else if (cage->mActionNo == kActWaitB)
    cage->request(slot, kActCloseB, 0);
}

void Cage::onRequest(s32 a, s32 b, s32) {
  if (!uOmSwitch::playerOf(a) || (b != kActCloseA && b != kActCloseB)) {
    ++mDroppedRequests;
    return;
  }
  // The reservation lets one press through; the next wait gives it back. In a session the answer
  // is sent even when refused, while offline only a granted press goes on to onNetEvent.
  const bool granted = tryReserveShared(a);
  if (om08b8::sessionUp())
    sendNetRequest(a, b, granted ? 1 : 0);
  else if (granted)
    onNetEvent(a, b, 1);
}

void Cage::onNetEvent(s32 a, s32 b, s32 granted) {
  if (!uOmSwitch::playerOf(a) || (b != kActCloseA && b != kActCloseB)) {
    ++mDroppedRequests;
    return;
  }
  // The request's second number is itself the action: 2 closes at stop A, 3 at stop B.
  if (granted) requestAction(b, kNetFlagLocal, nullptr, -1, 0);
}

// ---- Carrying

void Cage::carryRiders() {
  SCE_AH_LIST* list = getFloorList();
  for (s32 n = 0; n < 4; ++n) {
    uPlayer* player = uOmSwitch::playerOf(n);
    if (!player) {
      mRider[n] = nullptr;
      continue;
    }
    // Without a list nobody counts as inside, so attached players are let go.
    const bool inside = list && list->isPlayerInAreaHit(kFloorEntry, n);
    const bool attached = player->getParent() == this;
    if (inside && attached) {
      // The position is relative to the cage joint here: x and z stay free for walking, while the
      // height is pinned to 5 on each call.
      player->setPosChecked(ZeVector3(player->mPos.x, kFloorRaise, player->mPos.z));
    } else if (inside) {
      player->setParentJoint(om08b8::worldPosOf(*player), this, kCageJoint);
      player->setRideFlag(1);
      mRider[n] = player;
    } else if (attached) {
      om08b8::detachPlayer(*player);
      mRider[n] = nullptr;
    }
  }
}

s32 Cage::getAttachedMineNum() const {
  s32 n = 0;
  for (const cUnitHandle& mine : mMine)
    if (mine.get()) ++n;
  return n;
}

void Cage::carryMines() {
  SCE_AH_LIST* list = getFloorList();
  sUnit* units = sUnit::get();
  if (!list || !units) return;
  const f32 raise = isVersus() ? kMineRaiseVersus : kMineRaise;
  for (u32 line = 0; line < sUnit::kLineNum; ++line) {
    sUnit::MoveLine* moveLine = units->getLine(line);
    for (cUnit* unit = moveLine ? moveLine->getTop() : nullptr; unit; unit = unit->mpNext) {
      uWpMine* mine = unit->isAlive() ? unit->castTo<uWpMine>() : nullptr;
      if (!mine || mine->getKindGroup() != kMineKindGroup || !mine->isLoose() ||
          !list->checkUnit(kFloorEntry, mine))
        continue;
      // A mine already taken is only set to its height again and must not use up a second slot.
      if (mine->getParent() == this) {
        mine->setPosChecked(ZeVector3(mine->mPos.x, raise, mine->mPos.z));
        continue;
      }
      // Takes the first empty slot. Handles of vanished mines read null, so their slots serve
      // again; with 16 mines held, another is left where it lies.
      cUnitHandle* slot = nullptr;
      for (cUnitHandle& held : mMine)
        if (!held.get()) {
          slot = &held;
          break;
        }
      if (!slot) continue;
      mine->mFlags |= kCarriedBit;
      uOmElevator::attachToJoint(*this, kCageJoint, *mine);
      mine->setPosChecked(ZeVector3(mine->mPos.x, raise, mine->mPos.z));
      *slot = mine;
    }
  }
}

void Cage::releaseAll() {
  for (s32 n = 0; n < 4; ++n) {
    // Players are found by their parent and not through mRider, so whoever is still attached is
    // freed.
    if (uPlayer* player = uOmSwitch::playerOf(n); player && player->getParent() == this) om08b8::detachPlayer(*player);
    mRider[n] = nullptr;
  }
  for (cUnitHandle& held : mMine) {
    uCoord* mine = held.get() ? held.get()->castTo<uCoord>() : nullptr;
    // A mine that has since gained another parent is left alone, and only its handle is dropped.
    if (mine && mine->getParent() == this) {
      mine->mFlags &= ~kCarriedBit;
      uOmElevator::detachFromCage(*mine);
    }
    held = nullptr;
  }
}

// ---- The actions

Cage* Cage::cActBase::getCage() const {
  cUnit* owner = getOwner();
  return owner ? owner->castTo<Cage>() : nullptr;
}

void Cage::cActWait::start() {
  cActBase::start();
  Cage* cage = getCage();
  if (!cage) return;
  const s32 stop = mArg == 0 ? 0 : 1;
  // Gives back the reservation taken for the press, whether the cage has arrived or its door was
  // blocked.
  cage->returnSharedToHost();
  cage->setParts(stop == 0 ? om08b8::kPartsA : om08b8::kPartsB);
  // The close motion of this stop held at speed 0, so the door stands open; cActClose plays the
  // same number at speed 1.
  cage->setMotionLayer0(stop == 0 ? 2 : 3, 0.0f, 0.0f, 0.0f, 4);
  cage->mStageUpdate = kUpdateStop;
  sAreaHit* zones = sAreaHit::get();
  sActionButton* buttons = sActionButton::get();
  // Zones are made before prompts, because each prompt entry is given its zone.
  if (zones)
    if (cAreaHit* zone = zones->create(0, cage)) {
      if (AreaHitShape* shape = cage->getAreaShape(0)) zone->setShapeFrom(shape);
      zone->mFlags = kZoneFlags;
      mZone[0].set(zone);
    }
  if (buttons)
    mPrompt[0].set(buttons->entry(cage, 1, 4, 50, 1, 257, stop == 0 ? 94 : 93, 0.0f, mZone[0].get(), nullptr, 0,
                                  nullptr, -1, &onPromptPress, 0, 0, 0.0f, nullptr, 0));
  cage->startDoorEffect(1);
  if (!isVersus()) return;
  if (zones) {
    sAreaHit::Desc desc;
    desc.mType = 1;
    desc.mFlags = 0x10;
    desc.mPos = om08b8::kVersusZone[stop];
    desc.mBoxSize = ZeVector3(200, 100, 100);
    mZone[1].set(zones->createFromDesc(desc, cage));
  }
  if (buttons)
    mPrompt[1].set(buttons->entry(cage, 1, 4, 33, 1, 257, 0, 0.0f, mZone[1].get(), nullptr, 0, nullptr, -1,
                                  &onPromptPress, 0, 0, 0.0f, nullptr, 0));
}

void Cage::cActWait::end() {
  // Prompts go before the zones they were made with.
  for (cOmPromptRef& prompt : mPrompt) prompt.remove();
  for (cOmZoneRef& zone : mZone) zone.remove();
}

void Cage::cActClose::start() {
  cActBase::start();
  mCloseStep = 0;
  mElapsed = 0.0f;
  Cage* cage = getCage();
  if (!cage) return;
  cage->setMotionLayer0(mArg == kActCloseA ? 2 : 3, 0.0f, 0.0f, 1.0f, 4);
  cage->startDoorEffect(0);
}

void Cage::cActClose::move() {
  Cage* cage = getCage();
  if (!cage) return;
  // The door can be blocked only while it closes or during the pause after it. Setting the step
  // before the switch makes the reopening begin in this same move.
  if (mCloseStep <= 1) {
    cage->mHit.enableAttackNode(0, true, kDoorAttack, kDoorHitParam);
    cage->mHit.enableAttackNode(1, true, kDoorAttack, kDoorHitParam);
    cUnit* struck = cage->mHit.getVictim();
    const SCE_AH_LIST* list = getFloorList();
    const cScenario* floor = list ? list->getAreaHit(kFloorEntry) : nullptr;
    if ((struck && struck->isAlive()) || (floor && floor->testStatus(kFloorBlocked))) mCloseStep = kStepBlocked;
  }
  const s32 wait = mArg == kActCloseA ? kActWaitA : kActWaitB;
  switch (mCloseStep) {
    case 0:
      if (!uOmSwitch::isMotionEnded(*cage)) break;
      mElapsed = 0.0f;
      mCloseStep = 1;
      break;
    case 1:
      // With steps of 0.25 the total reaches 1.0 after four visits, and the fifth requests the
      // ride.
      if (mElapsed >= kShutWait) {
        cage->requestAction(mArg == kActCloseA ? kActLeaveAB : kActLeaveBA, 0, nullptr, -1, 0);
        // Step 2 has no case of its own, so the ride is requested once.
        mCloseStep = 2;
        break;
      }
      mElapsed += cage->getObjectStep();
      break;
    case kStepBlocked:
      // The door opens again: the close motion played back to its start.
      cage->mMotion[0].mSpeed = -1.0f;
      mCloseStep = kStepBlocked + 1;
      [[fallthrough]];
    case kStepBlocked + 1:
      // Playback runs back from the frame where the door was stopped, so a door caught early opens
      // again sooner. The frame may pass below 0 and is set to exactly 0 next.
      if (cage->mMotion[0].mFrame > 0.0f) break;
      cage->mMotion[0].mFrame = 0.0f;
      cage->mMotion[0].mBlend = 0.0f;
      cage->requestAction(wait, 0, nullptr, -1, 0);
      mCloseStep = kStepBlocked + 2;
      break;
    default:
      break;
  }
}

void Cage::cActLeave::start() {
  cActBase::start();
  mLeaveStep = 0;
  Cage* cage = getCage();
  if (!cage) return;
  // The ride has two motions in a row: 0 then 5 from A to B, 1 then 4 from B to A.
  cage->setMotionLayer0(mArg == kActLeaveAB ? 0 : 1, 0.0f, 0.0f, 1.0f, 4);
  cage->setParts(om08b8::kPartsRide);
  cage->mStageUpdate = kUpdateStop;
  cage->mFlags |= kCarriedBit;
}

void Cage::cActLeave::move() {
  Cage* cage = getCage();
  if (!cage) return;
  cage->carryRiders();
  cage->carryMines();
  // Set again on each move because update clears it; without this the stage parts would stay
  // behind the cage.
  cage->mStageUpdate = kUpdateRide;
  switch (mLeaveStep) {
    case 0:
      if (!uOmSwitch::isMotionEnded(*cage)) break;
      cage->setMotionLayer0(mArg == kActLeaveAB ? 5 : 4, 0.0f, 0.0f, 1.0f, 4);
      mLeaveStep = 1;
      break;
    case 1:
      if (!uOmSwitch::isMotionEnded(*cage)) break;
      // The opposite wait is requested once; mLeaveStep then rests on a value with no case.
      cage->requestAction(mArg == kActLeaveAB ? kActWaitB : kActWaitA, 0, nullptr, -1, 0);
      mLeaveStep = 2;
      break;
    default:
      break;
  }
}

void Cage::cActLeave::end() {
  Cage* cage = getCage();
  if (!cage) return;
  // Asks for one last placing of the parts, so they settle at the cage's final place.
  cage->mStageUpdate = kUpdateStop;
  cage->mFlags &= ~kCarriedBit;
  // Also runs when another action cuts the ride short, so nothing stays attached after it.
  cage->releaseAll();
}
