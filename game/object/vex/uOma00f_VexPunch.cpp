// The creature arm: wait, strike, the dodge prompt and the players' dodge.
#include "game/object/vex/uOma00f_VexPunch.h"

#include "game/flow/param/sParameter.h"
#include "game/flow/script/areahit/cAreaHit.h"
#include "game/flow/script/areahit/rAreaHitShape.h"
#include "game/flow/script/resource/rCommonEffect.h"
#include "game/flow/script/resource/rHit.h"
#include "game/flow/script/resource/rObjAdj.h"
#include "game/flow/script/resource/rPathList.h"
#include "game/flow/script/resource/rSoundMotionSe.h"
#include "game/flow/script/scenario/cScenario.h"
#include "game/flow/script/sScenario.h"
#include "game/flow/system/sFps.h"
#include "game/interface/sActionButton.h"
#include "game/net/sNoxNetwork.h"
#include "game/object/CoopObjectHelpers.h"
#include "game/pawn/hit/DmgInfo.h"
#include "game/pawn/hit/cHitParam.h"
#include "game/pawn/player/uPlayer.h"
#include "game/pawn/sub/cSub.h"
#include "render/resource/rModel.h"
#include "render/resource/rModelMontage.h"
#include "resource/rMotionList.h"
#include "sound/rSoundRequest.h"

// Runs the arm as a loop of two actions, with a third action placed on the player who dodges. The
// wait action watches a zone, and the host alone turns a player's entry into a punch, handing over
// the nearest player as the action's partner. The punch then steps through wind-up, grab, blow and
// rest, driven by event bits from the motion, and asks for the wait again. Its prompt calls back
// into onDodgePress, which starts the dodge on the pressing player and sends a request so that
// onRequest2 can start it on the player's network-controlled copies.
ZE_DTI_DEFINE(uOma00f_VexPunch, uOmVex_S504, 0, uOma00f_VexPunch::kKindId)
ZE_DTI_DEFINE(uOma00f_VexPunch::cActBase, cAction, 0, 0)
ZE_DTI_DEFINE(uOma00f_VexPunch::cActPlBase, cEventAct, 0, 0)
ZE_DTI_DEFINE(uOma00f_VexPunch::cActWait, uOma00f_VexPunch::cActBase, 0, 0)
ZE_DTI_DEFINE(uOma00f_VexPunch::cActPunch, uOma00f_VexPunch::cActBase, 0, 0)
ZE_DTI_DEFINE(uOma00f_VexPunch::cActPlEvade, uOma00f_VexPunch::cActPlBase, 0, 0)

using Arm = uOma00f_VexPunch;

namespace vexpunch {

// The rows stand in the order of the Action enum, so a new action needs its row at the same place
// as its enum value.
const uPawn::ActionRow kActions[Arm::kActionNum] = {{&Arm::cActWait::DTI, 0}, {&Arm::cActPunch::DTI, 0}};

// getResourceCount in the header returns the length as a plain number, so adding or dropping a row
// means changing both.
const uWork::ResourceRow kResources[14] = {
    {"pawn\\em\\em41\\model\\em4105", &rModel::DTI},
    {"pawn\\em\\em41\\model\\em4105", &rModelMontage::DTI},
    {"pawn\\om\\oma00f\\motion\\oma00f", &rMotionList::DTI},
    {"pawn\\om\\oma00f\\motion\\oma00f_pm", &rMotionList::DTI},
    {"pawn\\om\\oma00f\\motion\\oma00f_pf", &rMotionList::DTI},
    {"pawn\\om\\oma00f\\soft\\oma00f", &rAreaHitShape::DTI},
    {"pawn\\om\\oma00e\\soft\\oma00e", &rHit::DTI},
    {"pawn\\om\\oma00e\\soft\\oma00e", &rObjAdj::DTI},
    {"pawn\\em\\em40\\path\\pl0000_Path\\pl0000", &rPathList::DTI},
    {"pawn\\em\\em40\\path\\pl0100_path\\pl0100", &rPathList::DTI},
    {"sound\\se\\em\\se_em41s504", &rSoundRequest::DTI},
    {"sound\\se\\em\\se_em41s504", &rSoundMotionSe::DTI},
    {"effect\\cef\\om\\oma00f", &rCommonEffect::DTI},
    {"", &ZeObject::DTI},
};

// With no network object or no session up, this machine counts as the host, so the arm still
// decides its strikes in a game played alone.
bool isHost() {
  const sNoxNetwork* network = sNoxNetwork::get();
  return !network || !network->isSessionUp() || network->isHost();
}

// The trigger while the scenario system still lists it (it deletes the
// ones it is done with).
cScenario* listed(cScenario* trigger) {
  // The pointer is only compared with the listed ones and never followed, so a trigger that the
  // scenario system has already deleted can be passed in. Callers must use the returned pointer,
  // not the one they kept.
  const sScenario* scenario = sScenario::get();
  if (!trigger || !scenario) return nullptr;
  for (u32 n = 0; n < scenario->getRowNum(sScenario::kRecordRow); ++n)
    if (scenario->getRowTrigger(sScenario::kRecordRow, n) == trigger) return trigger;
  return nullptr;
}

// Without the frame rate system the step is 0, so the punch's timers stand still instead of
// jumping.
f32 frameSeconds() {
  const sFps* fps = sFps::get();
  return fps ? fps->mDeltaSec : 0.0f;
}

}  // namespace vexpunch

Arm::uOma00f_VexPunch() { setHitMasks(kHitAttack, kHitDamage); }
// A virtual call inside a destructor runs this class's own preDelete, which clears the actions
// before the base class is torn down.
Arm::~uOma00f_VexPunch() { preDelete(); }

const uWork::ResourceRow* Arm::getResourceTable() { return vexpunch::kResources; }
const uPawn::ActionRow* Arm::getActionTable() { return vexpunch::kActions; }

void Arm::init() {
  uOmVex_S504::init();
  loadResources(getResourceTable(), getResourceCount());
  buildActionTable(getActionTable(), getActionCount());
  requestAction(kActWait, kNetFlagLocal, nullptr, -1, 0);
  mObjAdj.mbOff = true;
  mObjAdj.setAllSkip(true);
  // The yaw the stage placed the arm at. The wait action turns the arm back to it, which undoes
  // the turns that faceAbout and turnToward made for a strike.
  mInitialYaw = getAngle().y;
  setMontageNo(3);
  setWallFleshUV();
}

void Arm::initRenderFlags() {
  uOmVex_S504::initRenderFlags();
  mDrawWord = kDrawWord;
  setTransMode(kDrawPass);
}

void Arm::preDelete() {
  // The actions hold a zone and a prompt made for this arm, so they are cleared before the base
  // part goes.
  clearActions();
  uOmVex_S504::preDelete();
}

void Arm::moveObject() {
  uOmVex_S504::moveObject();
  updateDamage();
}

bool Arm::onDamage() {
  const DmgInfo* record = mHit.getDmgInfo();
  if (!record || !record->Flag) return false;
  const u32 bits = sParameter::getDropItemOf(record->mAttackerKindId);
  // The value must equal one of the four bits exactly. A mix such as 0x3, or 0 for no bit at all,
  // plays the heavy sound.
  const bool light = bits == 0x1 || bits == 0x2 || bits == 0x4000 || bits == 0x8000;
  playSeAt(light ? kSeLight : kSeHeavy, record->DmgPos);
  return true;
}

void Arm::onRequest2(s32 a, s32 b, s32 c) {
  uPlayer* p = coopobject::playerOf(a);
  // The player number may name nobody on this machine; such a request is counted and dropped.
  if (!p) {
    ++mDroppedRequests;
    return;
  }
  if (b == 0) {
    startDrag(a, kDragFrames, false);
    playSeEx(kSeGrab, p, -1);
  } else if (b == 1 && p->isNetworkControlled()) {
    // The machine where the button was pressed has already started the dodge in onDodgePress.
    // Restricting this to network-controlled players keeps the request from starting it a second
    // time there.
    p->startEventAction(&cActPlEvade::DTI, this, 0, 0);
  }
}

// A static callback given to the button system: the owner is the arm passed with the prompt entry,
// and the first number is the player who pressed. An owner that is no arm, or a missing player,
// ends it before anything changes.
void Arm::onDodgePress(cUnit* owner, s32 a, s32, s32, f32) {
  Arm* arm = owner ? owner->castTo<Arm>() : nullptr;
  uPlayer* p = arm ? coopobject::playerOf(a) : nullptr;
  if (!p) return;
  p->startEventAction(&cActPlEvade::DTI, arm, 0, 0);
  p->cancelHit();
  // A grab that has not taken hold yet lets go; one already dragging stays.
  if (Drag* d = arm->getDrag(a); d && d->mState == kDragStart) {
    d->mState = kDragIdle;
    d->mbStarted = d->mbNoDamage = 0;
  }
  arm->mPendingGrab = -1;
  // Sent last, after the local player already dodges; onRequest2 takes the 1 as a dodge.
  arm->request(a, 1, 0);
}

// Placement 2 gives 10, or 11 once faceAbout has turned the arm round. Other placements than 0, 2
// and 6 give -1, and the dodge then plays without a scenario trigger.
s32 Arm::getDodgeScenarioValue() const {
  s32 n = -1;
  switch (mSetNo) {
    case 0: n = 6; break;
    case 2: n = 10; break;
    case 6: n = 8; break;
    default: return -1;
  }
  return n + (mbFlipped ? 1 : 0);
}

uPlayer* Arm::findNearestPlayer() const {
  uPlayer* nearest = nullptr;
  f32 best = 100000.0f;
  for (s32 n = 0; n < 4; ++n)
    if (uPlayer* p = coopobject::playerOf(n)) {
      const f32 d = (p->mPos - mPos).length();
      // The strict comparison keeps the lower player number when two stand equally far away.
      if (d < best) best = d, nearest = p;
    }
  return nearest;
}

void Arm::faceAbout(const uPlayer& target) {
  const f32 yaw = getAngle().y;
  if (!cSub::isYawInRange(mPos, target.mPos, yaw, kBehindRange)) {
    // Half a turn is added and wrapped: a yaw of 90 degrees becomes 270, then -90. The flag set
    // here also picks the scenario value of a later dodge.
    setAngleY(cSub::wrapAngle(yaw + cSub::kPi));
    mbFlipped = 1;
  } else {
    mbFlipped = 0;
  }
}

void Arm::turnToward(const uPlayer& target) {
  const f32 yaw = getAngle().y;
  // Wrapping the difference makes the arm turn the short way. From yaw 170 to a target at -170 the
  // raw difference is -340 degrees, which wraps to 20.
  f32 turn = cSub::wrapAngle(cSub::yawTo(mPos, target.mPos) - yaw);
  if (turn > kTurnMax) turn = kTurnMax;
  if (turn < -kTurnMax) turn = -kTurnMax;
  setAngleY(cSub::wrapAngle(yaw + turn));
}

// ---- The arm's actions

Arm* Arm::cActBase::getArm() const {
  // Null when the owner is missing or of another class; start, move and end then skip their hooks.
  cUnit* owner = getOwner();
  return owner ? owner->castTo<Arm>() : nullptr;
}
void Arm::cActBase::start() {
  // The steps are cleared before the hook runs, so that onStart may set a first step of its own.
  mStep[0] = mStep[1] = mStep[2] = mStep[3] = 0;
  if (Arm* a = getArm()) onStart(*a);
}
void Arm::cActBase::move() {
  if (Arm* a = getArm()) onMove(*a);
}
void Arm::cActBase::end() {
  if (Arm* a = getArm()) onEnd(*a);
}

void Arm::cActWait::onStart(Arm& arm) {
  // Motion 0 at speed 0 holds the arm in its first frame; the punch plays the same motion at speed
  // 1.
  arm.setMotionLayer0(0, 0.0f, 0.0f, 0.0f, 4);
  mZone.set(arm.makeZone(kZoneFlags));
  arm.setAngleY(arm.mInitialYaw);
  arm.mScale = ZeVector3(2, 2, 2);
  mbDecided = 0;
}

void Arm::cActWait::onMove(Arm& arm) {
  const cAreaHit* zone = mZone.get();
  if (mbDecided || !vexpunch::isHost() || !zone || !(zone->mResult & kZonePlayer)) return;
  // Set before the request, so a change of action that takes a few frames to come through is not
  // asked for again.
  mbDecided = 1;
  // The nearest player travels as the partner, and the punch reads it back through
  // getPartnerPlayer.
  arm.requestAction(kActPunch, 0, arm.findNearestPlayer(), -1, 0);
}

void Arm::cActWait::onEnd(Arm&) { mZone.remove(); }

void Arm::cActPunch::onStart(Arm& arm) {
  // The prompt entry takes the zone's pointer, so the zone has to exist first. Without a zone or a
  // button system the strike runs with no prompt.
  mZone.set(arm.makeZone(kZoneFlags));
  if (cAreaHit* zone = mZone.get())
    if (sActionButton* buttons = sActionButton::get())
      mPrompt.set(buttons->entry(&arm, 1, kPromptPlayer, kPromptKind, kPromptMode, kPromptWord, kPromptButton, 0.0f,
                                 zone, nullptr, 0, nullptr, -1, &onDodgePress, 0, 0, 0.0f, nullptr, 0));
  mEvents = 0;
  mTimer = kWindUp;
  // Turning about happens at once, while the finer turn of at most 35 degrees waits until the
  // wind-up is over. Without a partner the arm keeps its yaw.
  if (const uPlayer* target = getPartnerPlayer()) arm.faceAbout(*target);
  arm.attachOwnPath(true);
}

void Arm::cActPunch::onMove(Arm& arm) {
  // The motion's event bits are gathered rather than read fresh, so an event that shows for a
  // single frame still counts in a later step.
  mEvents |= arm.mMotion[0].mSequence[0];
  // Both timers count seconds, scaled by the arm's own time scale.
  const f32 step = arm.mTimeScale * vexpunch::frameSeconds();
  switch (mStep[0]) {
    case 0:
      if (mTimer > 0.0f) mTimer -= step;
      // Tested again after the subtraction, so the strike starts in the frame the timer runs out:
      // with steps of 1/30 second, 0.45 is used up in the 14th frame.
      if (mTimer <= 0.0f) {
        if (const uPlayer* target = getPartnerPlayer()) arm.turnToward(*target);
        if (sNoxEffect* effects = sNoxEffect::get())
          effects->spawnOnUnit(stageEffectKey(kEffectGroup, kEffectStrike), &arm, -1);
        arm.setMotionLayer0(0, 0.0f, 0.0f, 1.0f, 4);
        mStep[0] = 1;
      }
      break;
    case 1:
      // Once the grab event is in, the step falls through, so the attack node is live in that same
      // frame.
      if (!(mEvents & kEventGrab)) break;
      mStep[0] = 2;
      [[fallthrough]];
    case 2:
      arm.mHit.enableAttackNode(kStrikeNode, true, kStrikeValue, kGrabParam);
      if (cHitTree::Node* node = arm.mHit.getNode(kStrikeNode)) node->setAtkPoint(1);
      if (mEvents & kEventBlow) {
        // The blow ends the time for dodging, so the prompt goes away here and not at the end of
        // the action.
        mPrompt.remove();
        mStep[0] = 3;
      }
      break;
    case 3:
      arm.mHit.enableAttackNode(kStrikeNode, true, kStrikeValue, kBlowParam);
      // Either the end of the motion or its done event starts the rest, so a motion without that
      // event cannot hold the arm here.
      if ((arm.mMotion[0].mState & 0x4) || (mEvents & kEventDone)) {
        mTimer = kRest;
        mStep[0] = 4;
      }
      break;
    case 4:
      if (mTimer <= 0.0f) {
        arm.requestAction(kActWait, kNetFlagLocal, nullptr, -1, 0);
        // Step 5 does nothing, which keeps the request for the wait from being repeated until the
        // action changes.
        mStep[0] = 5;
      }
      mTimer -= step;
      break;
    default: break;
  }
  // Read after the switch, so the frame that moves from grab to blow already hands out the blow's
  // contact.
  arm.contactStruckPlayers(kStrikeNode, mStep[0] == 2 ? kGrabContact : kBlowContact);
}

void Arm::cActPunch::onEnd(Arm& arm) {
  // The prompt goes before the zone it points to. After a full strike it has been removed once
  // already; this call covers a punch that ends early.
  mPrompt.remove();
  mZone.remove();
  arm.attachOwnPath(false);
}

// ---- The dodge

uPlayer* Arm::cActPlBase::getPlayer() const {
  cUnit* owner = getOwner();
  return owner ? owner->castTo<uPlayer>() : nullptr;
}
Arm* Arm::cActPlBase::getArm() const {
  cUnit* partner = getPartner();
  // The arm can go away during the dodge. A dead partner counts as none, and eventMove then aborts
  // the action.
  return partner && partner->isAlive() ? partner->castTo<Arm>() : nullptr;
}

void Arm::cActPlBase::start() {
  cEventAct::start();
  uPlayer* player = getPlayer();
  Arm* arm = getArm();
  if (!player || !arm) return;
  mStep[0] = mStep[1] = mStep[2] = mStep[3] = 0;
  player->stopForEvent(1, 0, 1);
  player->mObjAdj.setAllSkip(true);
  player->resetLayerWeights();
  // The arm's motion list for this body type goes into the player's slot 15. Bits 8 to 11 of a
  // motion number pick the slot, so 0xF01 means motion 1 of this list.
  player->setMotionList(arm->mpMotionList[player->mBodyType ? 2 : 1], 15);
  onStart(*player, *arm);
}

void Arm::cActPlBase::end() {
  uPlayer* player = getPlayer();
  Arm* arm = getArm();
  // Undone even when the arm is gone, since start switched the skipping on for the player.
  if (player) player->mObjAdj.setAllSkip(false);
  if (player && arm) onEnd(*player, *arm);
  cEventAct::end();
}

s32 Arm::cActPlBase::eventMove() {
  uPlayer* player = getPlayer();
  Arm* arm = getArm();
  if (!player || !arm) return kStateAborted;
  return onEventMove(*player, *arm);
}

void Arm::cActPlEvade::onStart(uPlayer& player, Arm& arm) {
  player.playMotion(0xF00, 10.0f, 0.0f, 1.0f, 4);
  player.mMotionFlag |= kMotionFlagScripted;
  // Cleared before the early return, so that onEventMove and onEnd never meet a pointer from an
  // earlier dodge.
  mpTrigger = nullptr;
  const s32 value = arm.getDodgeScenarioValue();
  if (value < 0) return;
  if (sScenario* scenario = sScenario::get())
    mpTrigger = scenario->addAreaHitTrigger(player.mPlayerNo, 0, 0, u16(value), u16(value), 0.0f, -1, 0, 0, 0,
                                            nullptr, true, 2, 1);
}

s32 Arm::cActPlEvade::onEventMove(uPlayer& player, Arm&) {
  // The pointer is renewed before it is followed, as the scenario system may have deleted the
  // trigger since the last frame.
  mpTrigger = vexpunch::listed(mpTrigger);
  if (mpTrigger && mpTrigger->isStatusDone()) mpTrigger = nullptr;
  const bool ended = (player.mMotion[0].mState & 0x4) != 0;
  switch (mStep[0]) {
    case 0:
      if (!ended) break;
      player.playMotion(0xF01, 10.0f, 0.0f, 1.0f, 0);
      player.mMotionFlag |= kMotionFlagScripted;
      mTimer = kDodgeHold;
      mStep[0] = 1;
      break;
    case 1:
      // The hold is ended by this timer, not by the motion. It counts in the player's delta time,
      // whereas the arm's timers count seconds.
      mTimer -= player.getDeltaTime();
      if (mTimer > 0.0f) break;
      player.playMotion(0xF02, 10.0f, 0.0f, 1.0f, 4);
      player.mMotionFlag |= kMotionFlagScripted;
      mStep[0] = 2;
      break;
    case 2:
      if (!ended) break;
      player.mMotionFlag &= ~kMotionFlagScripted;
      player.requestAction(0, 0, nullptr, -1, 0);
      mStep[0] = 3;
      break;
    default: break;
  }
  // Still running after the last step: the request for action 0 is what takes the player out of
  // the dodge.
  return kStateRunning;
}

void Arm::cActPlEvade::onEnd(uPlayer&, Arm&) {
  // Looked up once more because the action can end between two moves; a trigger that finished
  // earlier is already null here.
  if (cScenario* trigger = vexpunch::listed(mpTrigger)) trigger->setStatusFlag02();
  mpTrigger = nullptr;
}
