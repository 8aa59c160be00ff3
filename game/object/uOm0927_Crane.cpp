// The gantry crane of stage 500: rows, ladders, the waits with their
// switch prompt, the set-up, the carrying and empty moves and the switch
// press that starts the move A to C.
#include "game/object/uOm0927_Crane.h"

#include <algorithm>

#include "game/flow/manager/sObjModel.h"
#include "game/flow/script/resource/rObjAdj.h"
#include "game/flow/script/resource/rSoundMotionSe.h"
#include "game/flow/stage/aStageScript.h"
#include "game/interface/hud/uIdMap00.h"
#include "game/object/uOm0926_Container.h"
#include "game/object/uOmLadderV.h"
#include "game/pawn/player/uPlayer.h"
#include "game/view/effect/sNoxEffect.h"
#include "render/resource/rModel.h"
#include "resource/rMotionList.h"
#include "sound/rSoundRequest.h"

using Om0927 = uOm0927_Crane;

// Runs the gantry crane as a chain of actions: set-up, a wait with its prompt, a carrying or empty
// move, then the next wait. onNetEvent turns an accepted press into a switch press or an empty
// move, chosen by mCraneState, which the set-up, wait and move actions write as they start.
// Carrying moves read a table row and start the container's motion together with the crane's,
// moving its spot and path marks on at set frames. The crane owns its two ladders and its loop
// effect, but merely refers to the containers.
ZE_DTI_DEFINE(uOm0927_Crane, uOmSwitch, 0, uOm0927_Crane::kKindId)
ZE_DTI_DEFINE(uOm0927_Crane::cActCraneBase, uOmSwitch::cActBase, 0, 0)
ZE_DTI_DEFINE(uOm0927_Crane::cActWaitInit, uOm0927_Crane::cActCraneBase, 0, 0)
ZE_DTI_DEFINE(uOm0927_Crane::cActMoveInit, uOm0927_Crane::cActCraneBase, 0, 0)
ZE_DTI_DEFINE(uOm0927_Crane::cActQuitInit, uOm0927_Crane::cActCraneBase, 0, 0)
ZE_DTI_DEFINE(uOm0927_Crane::cActWaitBase, uOmSwitch::cActWaitToOn, 0, 0)
ZE_DTI_DEFINE(uOm0927_Crane::cActWait6, uOm0927_Crane::cActWaitBase, 0, 0)
ZE_DTI_DEFINE(uOm0927_Crane::cActWait3, uOm0927_Crane::cActWaitBase, 0, 0)
ZE_DTI_DEFINE(uOm0927_Crane::cActWait3Alt, uOm0927_Crane::cActWaitBase, 0, 0)
ZE_DTI_DEFINE(uOm0927_Crane::cActCarry, uOm0927_Crane::cActCraneBase, 0, 0)
ZE_DTI_DEFINE(uOm0927_Crane::cActMoveAB, uOm0927_Crane::cActCarry, 0, 0)
ZE_DTI_DEFINE(uOm0927_Crane::cActMoveBA, uOm0927_Crane::cActCarry, 0, 0)
ZE_DTI_DEFINE(uOm0927_Crane::cActMoveCD, uOm0927_Crane::cActCarry, 0, 0)
ZE_DTI_DEFINE(uOm0927_Crane::cActMoveDC, uOm0927_Crane::cActCarry, 0, 0)
ZE_DTI_DEFINE(uOm0927_Crane::cActMoveAC, uOm0927_Crane::cActCarry, 0, 0)
ZE_DTI_DEFINE(uOm0927_Crane::cActMoveEmpty, uOm0927_Crane::cActCraneBase, 0, 0)
ZE_DTI_DEFINE(uOm0927_Crane::cActMove63, uOm0927_Crane::cActMoveEmpty, 0, 0)
ZE_DTI_DEFINE(uOm0927_Crane::cActMove36, uOm0927_Crane::cActMoveEmpty, 0, 0)
ZE_DTI_DEFINE(uOm0927_Crane::cActSwitchOn, uOmSwitch::cActSwitchOn, 0, 0)

namespace om0927 {

constexpr uWork::ResourceRow kRows[7] = {
    {"pawn\\om\\om0927\\model\\om0927", &rModel::DTI},     {"pawn\\om\\om0927\\motion\\om0927", &rMotionList::DTI},
    {"pawn\\om\\om0927\\motion\\om0927_pm", &rMotionList::DTI}, {"pawn\\om\\om0927\\motion\\om0927_pf", &rMotionList::DTI},
    {"pawn\\om\\om0927\\soft\\om0927", &rObjAdj::DTI},     {"sound\\se\\om\\se_om0927", &rSoundRequest::DTI},
    {"sound\\se\\om\\se_om0927", &rSoundMotionSe::DTI},
};

// A row's place is its action number, and actionNoOf depends on it: a class moved here would pick
// another carry row.
const uPawn::ActionRow kActions[Om0927::kActNum] = {
    {&Om0927::cActWaitInit::DTI, 0}, {&Om0927::cActMoveInit::DTI, 0}, {&Om0927::cActQuitInit::DTI, 0},
    {&Om0927::cActWait6::DTI, 0},    {&Om0927::cActMoveAB::DTI, 0},   {&Om0927::cActMoveBA::DTI, 0},
    {&Om0927::cActMove63::DTI, 0},   {&Om0927::cActMove36::DTI, 0},   {&Om0927::cActWait3::DTI, 0},
    {&Om0927::cActMoveCD::DTI, 0},   {&Om0927::cActMoveDC::DTI, 0},   {&Om0927::cActSwitchOn::DTI, 0},
    {&Om0927::cActMoveAC::DTI, 0},   {&Om0927::cActWait3Alt::DTI, 0},
};

// Rows by action: 4 AB, 5 BA, 9 CD, 10 DC, 12 AC.
const Om0927::CarryRow kCarry[5] = {
    {4, 15, 11, 1, 3, Om0927::kSpotA, Om0927::kSpotB, 280.0f, 810.0f, Om0927::kActWait6},
    {5, 16, 12, 1, 4, Om0927::kSpotB, Om0927::kSpotA, 290.0f, 830.0f, Om0927::kActWait6},
    {9, 17, 16, 2, 8, Om0927::kSpotC, Om0927::kSpotD, 200.0f, 750.0f, Om0927::kActWait3},
    {10, 18, 17, 2, 9, Om0927::kSpotD, Om0927::kSpotC, 280.0f, 830.0f, Om0927::kActWait3},
    {11, 18, 18, 1, 10, Om0927::kSpotA, Om0927::kSpotC, 280.0f, 830.0f, Om0927::kActWait3Alt},
};

// The empty moves: state, effect, motion, follow-up.
struct EmptyRow {
  s32 state;
  u32 effect, motion;
  s32 followUp;
};
// Row 0 serves kActMove63 and leads to kActWait3, row 1 serves kActMove36 and leads to kActWait6.
constexpr EmptyRow kEmpty[2] = {{6, 19, 13, Om0927::kActWait3}, {7, 20, 14, Om0927::kActWait6}};

// What the switch press's move type starts.
constexpr s32 kMoveByType[5] = {Om0927::kActMoveAB, Om0927::kActMoveBA, Om0927::kActMoveCD, Om0927::kActMoveDC,
                                Om0927::kActMoveAC};

f32 frameOf(const uModel& m) { return m.mMotion[0].mFrame; }
bool ended(const uModel& m) { return uOmSwitch::isMotionEnded(m); }

// Finds the number by comparing addresses with the owner's actions, which lets one class body
// serve several rows. Returns -1 for an action the owner does not hold.
s32 actionNoOf(const uPawn& owner, const cAction& action) {
  for (s32 n = 0; n < Om0927::kActNum; ++n)
    if (owner.getAction(n) == &action) return n;
  return -1;
}

// The crane's own motion with its default attributes.
void craneMotion(Om0927& crane, u32 no, f32 frame = 0.0f, f32 speed = 1.0f, u16 attr = 4) {
  crane.setMotion(0, no, 0.0f, frame, speed, attr);
}

}  // namespace om0927

// Null for any action that carries nothing, and for the -1 of actionNoOf; the carry methods then
// do nothing.
const Om0927::CarryRow* Om0927::carryRowOf(s32 action) {
  switch (action) {
    case kActMoveAB: return &om0927::kCarry[0];
    case kActMoveBA: return &om0927::kCarry[1];
    case kActMoveCD: return &om0927::kCarry[2];
    case kActMoveDC: return &om0927::kCarry[3];
    case kActMoveAC: return &om0927::kCarry[4];
    default: return nullptr;
  }
}

Om0927::uOm0927_Crane() = default;
Om0927::~uOm0927_Crane() { preDelete(); }

const uWork::ResourceRow* Om0927::getResourceTable() { return om0927::kRows; }
const uPawn::ActionRow* Om0927::getActionTable() { return om0927::kActions; }

void Om0927::init() {
  uObjModel::init();
  loadResources(getResourceTable(), getResourceCount());
  buildActionTable(getActionTable(), getActionCount());
  mObjAdj.setAllSkip(false);
  mObjAdj.setNodeAttrAll(1);
  requestAction(kActWaitInit, kNetFlagLocal, nullptr, -1, 0);
  std::fill(std::begin(mHold), std::end(mHold), u8(0));
  std::fill(std::begin(mHoldOld), std::end(mHoldOld), u8(0));
  struct LadderRow {
    s32 joint;
    f32 yaw, height;
  };
  // The joint each ladder hangs on, its turn about y and its height: joint 4 a quarter turn at
  // 700, joint 5 none at 750.
  static constexpr LadderRow kLadders[2] = {{4, -1.5707964f, 700.0f}, {5, 0.0f, 750.0f}};
  sObjModel* objects = sObjModel::get();
  for (s32 k = 0; k < 2 && objects; ++k) {
    // A ladder still held is kept, so a repeated init does not create a second one.
    if (getLadder(k)) continue;
    uNoxModel* unit = objects->create(&uOmf201::DTI, kLadderLine, true, 1);
    uOmLadderV* ladder = unit ? unit->castTo<uOmLadderV>() : nullptr;
    if (!ladder) continue;
    ladder->setParent(this, kLadders[k].joint);
    ladder->setAngle(ZeVector3(0.0f, kLadders[k].yaw, 0.0f));
    ladder->mHeight = kLadders[k].height;
    mpLadder[k] = ladder;
  }
}

void Om0927::preDelete() {
  clearActions();
  // A handle of -1 means that no loop is running.
  if (mLoopEffect >= 0)
    if (sNoxEffect* effects = sNoxEffect::get()) effects->killOwnerEffect(mLoopEffect);
  mLoopEffect = -1;
  for (cUnitHandle& ladder : mpLadder) {
    // The crane created the ladders in init, so it also removes them.
    if (cUnit* unit = ladder.get()) unit->kill();
    ladder.clear();
  }
}

uOm0926_Container* Om0927::getContainer(s32 k) const {
  // Containers are numbered from 1, unlike the ladders below: 2 reads slot 1, while 0 or 3 gives
  // null.
  cUnit* unit = k == 1 || k == 2 ? mpContainer[k - 1].get() : nullptr;
  return unit ? unit->castTo<uOm0926_Container>() : nullptr;
}

void Om0927::setContainers(uOm0926_Container* first, uOm0926_Container* second) {
  mpContainer[0] = first;
  mpContainer[1] = second;
}

uOmLadderV* Om0927::getLadder(s32 k) const {
  cUnit* unit = k == 0 || k == 1 ? mpLadder[k].get() : nullptr;
  return unit ? unit->castTo<uOmLadderV>() : nullptr;
}

// Any number but 1 writes the second container's spot.
void Om0927::setSpot(s32 k, u8 spot) { (k == 1 ? mSpot1 : mSpot2) = spot; }

// The moves pass 1 once the container is in the air and 0 when it is down again.
void Om0927::markUnder(s32 k, u8 value) {
  if (uOm0926_Container* c = getContainer(k)) c->setNavCostByAdj(0, value, kNavDy);
}

// No handle is kept, so neither preDelete nor replaceLoop can stop this effect.
void Om0927::spawnEffect(u32 number) {
  sNoxEffect* effects = sNoxEffect::get();
  if (!effects) return;
  sNoxEffect::EffectKey key;
  key.mWord[sNoxEffect::EffectKey::kKind] = sNoxEffect::kKindStage;
  key.mWord[sNoxEffect::EffectKey::kIdLow] = kEffectStage;
  key.mWord[sNoxEffect::EffectKey::kNo] = number;
  effects->spawnOnUnit(key, this, -1);
}

void Om0927::replaceLoop(u32 number) {
  sNoxEffect* effects = sNoxEffect::get();
  if (!effects) return;
  // The old loop has to be stopped before its handle is overwritten, or nothing could stop it
  // later.
  if (mLoopEffect >= 0) effects->killOwnerEffect(mLoopEffect);
  sNoxEffect::EffectKey key;
  key.mWord[sNoxEffect::EffectKey::kKind] = sNoxEffect::kKindStage;
  key.mWord[sNoxEffect::EffectKey::kIdLow] = kEffectStage;
  key.mWord[sNoxEffect::EffectKey::kNo] = number;
  mLoopEffect = effects->spawnOnUnit(key, this, -1);
}

// The same placing as startCarry gives the container, so that both motions play from one origin.
void Om0927::placeAtOrigin() {
  mPos = ZeVector3(0, 0, 0);
  mQuat = ZeQuaternion{0, 0, 0, 1};
  updateLocalMatrix();
  updateWorldMatrix();
}

void Om0927::showMaps(bool on) {
  for (s32 n = 0; n < 2; ++n)
    if (uIdMap00* map = uIdMap00::getForPlayer(n)) {
      if (on)
        map->mFlags |= kMapDrawBit;
      else
        map->mFlags &= ~kMapDrawBit;
    }
}

void Om0927::onNetEvent(s32 n, s32 kind, s32 accept) {
  uPlayer* player = playerOf(n);
  // playerOf also vets the slot number, which indexes mHold further down.
  if (!player || (kind != kKindSwitch && kind != kKindCall)) {
    ++mDroppedRequests;
    return;
  }
  // A refusal leaves the presser to his pre-action's own time-out.
  if (!accept) return;
  if (kind == kKindSwitch) {
    mHoldOld[n] = mHold[n];
    mHold[n] = 1;
    setPlayerBit(n);
    // Move type 4 is the move A to C. It is set before the request because cActSwitchOn reads it
    // when it starts.
    setMoveWord(4);
    requestAction(kActSwitchOn, 0, player, -1, 0);
    return;
  }
  // A call sends the empty crane to the other wait: from state 3 by kActMove63, from state 8 by
  // kActMove36. In any other state the crane stays put and the player is merely released.
  if (mCraneState == 3) requestAction(kActMove63, 0, player, -1, 0);
  if (mCraneState == 8) requestAction(kActMove36, 0, player, -1, 0);
  player->requestAction(0, kNetFlagLocal, nullptr, -1, 0);
}

// ---- Set-up

Om0927* Om0927::cActCraneBase::getCrane() const {
  cUnit* owner = mpOwner.get();
  return owner ? owner->castTo<Om0927>() : nullptr;
}

void Om0927::cActWaitInit::start() {
  std::fill(std::begin(mStep), std::end(mStep), u8(0));
  if (Om0927* crane = getCrane()) {
    crane->mCraneState = 0;
    crane->mSpot1 = kSpotAir1;
  }
}

void Om0927::cActWaitInit::move() {
  Om0927* crane = getCrane();
  uOm0926_Container* first = crane ? crane->getContainer(1) : nullptr;
  // Holds at step 0 until setContainers has supplied the first container.
  if (!first) return;
  switch (mStep[0]) {
    case 0:
      crane->placeAtOrigin();
      om0927::craneMotion(*crane, 8);
      first->startCarry(0);
      mStep[0] = 1;
      break;
    case 1:
      if (om0927::ended(*crane)) {
        om0927::craneMotion(*crane, 0);
        mStep[0] = 2;
      }
      break;
    case 2:
      if (om0927::ended(*crane)) mStep[0] = 3;
      // No follow-up is requested, so the crane rests in step 3 until another action is asked for.
      break;
    default: break;
  }
}

void Om0927::cActMoveInit::start() {
  std::fill(std::begin(mStep), std::end(mStep), u8(0));
  if (Om0927* crane = getCrane()) {
    crane->mCraneState = 1;
    crane->spawnEffect(14);
  }
}

void Om0927::cActMoveInit::move() {
  Om0927* crane = getCrane();
  if (!crane) return;
  if (mStep[0] == 0) {
    om0927::craneMotion(*crane, 9, 0.0f, 1.2f);
    // Same start frame and speed as the crane, or the container would drift from the hook.
    if (uOm0926_Container* first = crane->getContainer(1)) first->startCarry(1, 0.0f, 1.2f);
    mStep[0] = 1;
    return;
  }
  // mStep[1] is a latch of its own, so the set-down at frame 100 happens once while mStep[0] still
  // waits for the motion's end.
  if (mStep[1] == 0 && om0927::frameOf(*crane) >= 100.0f) {
    mStep[1] = 1;
    crane->mSpot1 = kSpotA;
    crane->markUnder(1, 0);
    crane->mbFirstStart = 0;
  }
  if (mStep[0] == 1 && om0927::ended(*crane)) {
    mStep[0] = 2;
    crane->requestAction(kActWait6, kNetFlagLocal, nullptr, -1, 0);
    crane->clearPlayerBits();
    crane->returnSharedToHost();
  }
}

void Om0927::cActQuitInit::start() {
  std::fill(std::begin(mStep), std::end(mStep), u8(0));
  if (Om0927* crane = getCrane()) crane->mCraneState = 1;
}

// Does in one step what cActMoveInit takes a motion to reach, ending in the same spot, path mark
// and follow-up.
void Om0927::cActQuitInit::move() {
  Om0927* crane = getCrane();
  if (!crane || mStep[0] != 0) return;
  om0927::craneMotion(*crane, 10);
  if (uOm0926_Container* first = crane->getContainer(1)) first->startCarry(2);
  crane->setMotion(1, 0, 0.0f, 0.0f, 1.0f, 4);
  // Full weight for layer 1 lasts until end() sets it back to 0.
  crane->mMotion[1].mBlend = 1.0f;
  crane->mSpot1 = kSpotA;
  crane->markUnder(1, 0);
  crane->mbFirstStart = 0;
  crane->requestAction(kActWait6, kNetFlagLocal, nullptr, -1, 0);
  crane->clearPlayerBits();
  crane->returnSharedToHost();
  mStep[0] = 1;
}

void Om0927::cActQuitInit::end() {
  Om0927* crane = getCrane();
  if (!crane) return;
  // Set again here, so that an action ended before its move step ran still leaves the container at
  // spot A.
  crane->mSpot1 = kSpotA;
  crane->markUnder(1, 0);
  crane->mbFirstStart = 0;
  crane->mMotion[1].mBlend = 0.0f;
}

// ---- Waits

Om0927* Om0927::cActWaitBase::getCrane() const {
  cUnit* owner = mpOwner.get();
  return owner ? owner->castTo<Om0927>() : nullptr;
}

void Om0927::cActWaitBase::start() {
  uOmSwitch::cActWaitToOn::start();
  if (Om0927* crane = getCrane()) crane->replaceLoop(kLoopWait);
}

void Om0927::cActWait6::start() {
  cActWaitBase::start();
  if (Om0927* crane = getCrane()) {
    om0927::craneMotion(*crane, 10);
    // onNetEvent tests this number, and it does not follow the class name: Wait6 is state 3, Wait3
    // is state 8.
    crane->mCraneState = 3;
  }
}

void Om0927::cActWait3::start() {
  cActWaitBase::start();
  if (Om0927* crane = getCrane()) {
    om0927::craneMotion(*crane, 15);
    crane->mCraneState = 8;
  }
}

void Om0927::cActWait3Alt::start() {
  // The final pose: no prompt.
  Om0927* crane = getCrane();
  if (!crane) return;
  // cActWaitBase::start is left out, which is what keeps the prompt and the wait loop away.
  crane->placeAtOrigin();
  om0927::craneMotion(*crane, 18, 0.0f, 1.0f, 6);
  // Motions 18 and 10 are those of the move A to C, set to their last frames, so crane and
  // container keep the pose in which that move ends.
  crane->mMotion[0].mFrame = crane->mMotion[0].mFrameMax;
  if (uOm0926_Container* first = crane->getContainer(1)) {
    first->startCarry(10);
    first->mMotion[0].mFrame = first->mMotion[0].mFrameMax;
  }
  crane->replaceLoop(kLoopFinal);
  crane->mSpot1 = kSpotC;
  crane->mCraneState = 12;
}

// ---- Carrying moves

void Om0927::cActCarry::start() {
  std::fill(std::begin(mStep), std::end(mStep), u8(0));
  Om0927* crane = getCrane();
  const CarryRow* row = crane ? carryRowOf(om0927::actionNoOf(*crane, *this)) : nullptr;
  // An action without a carry row leaves state and effects alone.
  if (!row) return;
  crane->mCraneState = row->mState;
  crane->spawnEffect(row->mEffect);
}

void Om0927::cActCarry::move() {
  Om0927* crane = getCrane();
  const s32 no = crane ? om0927::actionNoOf(*crane, *this) : -1;
  const CarryRow* row = carryRowOf(no);
  if (!row) return;
  // While it hangs on the crane, a container has an air spot of its own.
  const u8 air = row->mContainer == 1 ? kSpotAir1 : kSpotAir2;
  const f32 frame = om0927::frameOf(*crane);
  switch (mStep[0]) {
    case 0:
      om0927::craneMotion(*crane, row->mCraneMotion);
      if (uOm0926_Container* c = crane->getContainer(row->mContainer)) c->startCarry(row->mContainerMotion);
      mStep[0] = 1;
      return;
    case 1:
      // One branch runs per step, in order. For A to B the spot is A at first, air from frame 280
      // and B from frame 810, where the path mark returns to 0.
      if (mStep[1] == 0) {
        crane->setSpot(row->mContainer, row->mDeparture);
        mStep[1] = 1;
      } else if (mStep[1] == 1 && frame >= row->mLiftOff) {
        crane->setSpot(row->mContainer, air);
        // The final move marks the path one step after the lift-off.
        if (no != kActMoveAC) crane->markUnder(row->mContainer, 1);
        mStep[1] = 2;
      } else if (mStep[1] == 2 && no == kActMoveAC && mStep[2] == 0) {
        // mStep[2] makes this run once; the set-down test below is reached from the next step on.
        crane->markUnder(row->mContainer, 1);
        mStep[2] = 1;
      } else if (mStep[1] == 2 && frame >= row->mSetDown) {
        crane->setSpot(row->mContainer, row->mArrival);
        crane->markUnder(row->mContainer, 0);
        mStep[1] = 3;
      }
      if (om0927::ended(*crane)) {
        // A closing motion plays before the follow-up. The frame count now belongs to that motion,
        // so the spot changes above are over.
        om0927::craneMotion(*crane, 3);
        mStep[0] = 2;
      }
      return;
    case 2:
      if (!om0927::ended(*crane)) return;
      crane->requestAction(row->mFollowUp, kNetFlagLocal, nullptr, -1, 0);
      // Makes sure of the arrival spot even if the motion ended before the set-down branch had its
      // turn.
      crane->setSpot(row->mContainer, row->mArrival);
      crane->clearPlayerBits();
      // Gives back the shared state at the end of the move, so that the next press can reserve it.
      crane->returnSharedToHost();
      mStep[0] = 3;
      return;
    default: return;
  }
}

void Om0927::cActCarry::end() {
  // An interrupted move still leaves its container where it was going.
  Om0927* crane = getCrane();
  const CarryRow* row = crane ? carryRowOf(om0927::actionNoOf(*crane, *this)) : nullptr;
  if (!row) return;
  // After a finished move this writes the same values again.
  crane->setSpot(row->mContainer, row->mArrival);
  crane->markUnder(row->mContainer, 0);
}

void Om0927::cActMoveAC::start() {
  cActCarry::start();
  Om0927* crane = getCrane();
  if (!crane) return;
  crane->mbFinal = 1;
  crane->replaceLoop(kLoopFinal);
  showMaps(false);
  // Hangs the partner on joint 1 of the crane, so that he travels with it; without a partner the
  // move runs all the same.
  if (uPlayer* player = getPartnerPlayer()) player->setParentJoint(crane, 1);
  aStageScript::setGameFlag(kFinalFlag, true);
}

void Om0927::cActMoveAC::move() {
  // Runs first, so that the move's own motion has been started before its frame is read; a frame
  // left from the motion before could pass the limits below.
  cActCarry::move();
  Om0927* crane = getCrane();
  if (!crane) return;
  const f32 frame = om0927::frameOf(*crane);
  // The limits are lower bounds, so a frame that skips the exact number still counts: 1029 leaves
  // mbFinal set, 1031 clears it.
  if (frame >= 360.0f) crane->mbFirstStart = 1;
  if (frame >= 1030.0f) crane->mbFinal = 0;
  if (frame >= 1212.0f) aStageScript::setGameFlag(kFinalFlag, false);
}

void Om0927::cActMoveAC::end() {
  cActCarry::end();
  showMaps(true);
  // Covers a move that ends before frame 1212, which would otherwise leave the flag on.
  aStageScript::setGameFlag(kFinalFlag, false);
}

// ---- Empty moves

void Om0927::cActMoveEmpty::start() {
  std::fill(std::begin(mStep), std::end(mStep), u8(0));
  Om0927* crane = getCrane();
  if (!crane) return;
  // Anything but kActMove36 takes row 0.
  const om0927::EmptyRow& row = om0927::kEmpty[om0927::actionNoOf(*crane, *this) == kActMove36 ? 1 : 0];
  crane->mCraneState = row.state;
  crane->spawnEffect(row.effect);
}

void Om0927::cActMoveEmpty::move() {
  Om0927* crane = getCrane();
  if (!crane) return;
  const om0927::EmptyRow& row = om0927::kEmpty[om0927::actionNoOf(*crane, *this) == kActMove36 ? 1 : 0];
  if (mStep[0] == 0) {
    om0927::craneMotion(*crane, row.motion);
    mStep[0] = 1;
  } else if (mStep[0] == 1 && om0927::ended(*crane)) {
    // Unlike a carry, this neither moves a container's spot nor returns the shared state.
    crane->requestAction(row.followUp, kNetFlagLocal, nullptr, -1, 0);
    mStep[0] = 2;
  }
}

// ---- The switch press

void Om0927::cActSwitchOn::start() {
  uOmSwitch::cActSwitchOn::start();
  cUnit* owner = mpOwner.get();
  // The move word is copied at the start, so a later change to it does not alter the press under
  // way.
  if (Om0927* crane = owner ? owner->castTo<Om0927>() : nullptr) mMoveType = crane->getMoveWord();
}

void Om0927::cActSwitchOn::move() {
  cUnit* owner = mpOwner.get();
  Om0927* crane = owner ? owner->castTo<Om0927>() : nullptr;
  if (!crane) return;
  if (mStep[0] == 0) {
    // The press holds here, with no motion begun, until mbReady is 1.
    if (crane->mbReady != 1) return;
    om0927::craneMotion(*crane, 1);
    mStep[0] = 1;
  } else if (mStep[0] == 1 && om0927::ended(*crane)) {
    om0927::craneMotion(*crane, 2, 0.0f, 1.0f, 0);
    // Keeps the index inside kMoveByType; a type outside 0 to 4 ends the press without a move.
    if (mMoveType >= 0 && mMoveType <= 4) {
      const s32 next = om0927::kMoveByType[mMoveType];
      // The move A to C alone is given the partner, whom its start() hangs on the crane.
      crane->requestAction(next, kNetFlagLocal, next == kActMoveAC ? getPartner() : nullptr, -1, 0);
    }
    mStep[0] = 2;
  }
}
