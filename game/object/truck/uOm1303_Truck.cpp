// Stage 104's truck: its records, parts, zones, hits, requests and actions.
#include "game/object/truck/uOm1303_Truck.h"

#include <cmath>

#include "game/flow/info/sInfoMan.h"
#include "game/flow/manager/sObjModel.h"
#include "game/flow/manager/sPlayer.h"
#include "game/flow/script/areahit/cAreaHit.h"
#include "game/flow/script/resource/rAdhesion.h"
#include "game/flow/script/resource/rCommonEffect.h"
#include "game/flow/script/resource/rHit.h"
#include "game/flow/script/resource/rObjAdj.h"
#include "game/flow/script/resource/rSoundMotionSe.h"
#include "game/flow/script/sScenario.h"
#include "game/flow/script/scenario/cScenario.h"
#include "game/flow/stage/aS104.h"
#include "game/flow/stage/aStageScript.h"
#include "game/flow/info/cGameSys.h"
#include "game/net/sNoxNetwork.h"
#include "game/object/cActRanOver.h"
#include "game/object/truck/TruckParts.h"
#include "game/object/uOmHitCheck.h"
#include "game/pawn/hit/DmgInfo.h"
#include "game/pawn/hit/cHitParam.h"
#include "game/pawn/player/uPlayer.h"
#include "game/view/area/sNoxArea.h"
#include "game/view/camera/sNoxCamera.h"
#include "game/view/camera/uCameraCtrl.h"
#include "game/view/effect/sNoxEffect.h"
#include "render/resource/rModel.h"
#include "render/resource/rModelMontage.h"
#include "resource/rMotionList.h"
#include "sound/rSoundRequest.h"

// Runs the set piece as a chain of actions: wait, drive, then the ram or the crash, with a last
// action that poses the finished wreck directly when the story is already past it. Each frame
// moveObject books damage and weak point hits first and steps the action after, so the action sees
// that frame's state. The marks, the truck's life and the driver's life are stored during the
// drive and judged once at its end. The parts are held by handles that may be empty, and the
// actions do nothing while the stage pointer is null.
ZE_DTI_DEFINE(uOm1303_Truck, uObjModel, 0, uOm1303_Truck::kKindId)
ZE_DTI_DEFINE_NOINSTANCE(uOm1303_Truck::cActBase, cAction, 1, 0)
ZE_DTI_DEFINE(uOm1303_Truck::cActWait, uOm1303_Truck::cActBase, 0, 0)
ZE_DTI_DEFINE(uOm1303_Truck::cActMain, uOm1303_Truck::cActBase, 0, 0)
ZE_DTI_DEFINE(uOm1303_Truck::cActAttack, uOm1303_Truck::cActBase, 0, 0)
ZE_DTI_DEFINE(uOm1303_Truck::cActBreak, uOm1303_Truck::cActBase, 0, 0)
ZE_DTI_DEFINE(uOm1303_Truck::cActEnd, uOm1303_Truck::cActBase, 0, 0)

namespace truck104 {

aS104* findStage() {
  const sNoxArea* areas = sNoxArea::get();
  aStageBase* stage = areas ? areas->getStageArea() : nullptr;
  return stage ? stage->castTo<aS104>() : nullptr;
}

// Has to run before a setMotion that uses the stage's motions, which is why playOn104 calls it
// ahead of each one. A null stage, or a list of another class, leaves the model's lists as they
// were.
void useStageMotions(uModel& model, const aS104* stage) {
  if (!stage) return;
  if (auto* list = stage->getMotionList() ? stage->getMotionList()->castTo<rMotionList>() : nullptr)
    model.setMotionList(list, 15);
}

// Read when a motion is started, so a changed stage value takes effect with the next motion, not
// in the one playing.
f32 motionSpeed(const aS104* stage) { return stage ? stage->mTestTruckSpeed : 1.0f; }

// Keeps only bits that are set now and were clear before: with 0x05 now and 0x01 before it gives
// 0x04. A bit held over several frames is therefore reported once.
u32 raisedEvents(const uModel& model) { return model.mMotion[0].mSequence[0] & ~model.mMotion[0].mPrevSequence[0]; }

namespace {

void playOn104(uModel& model, const aS104* stage, u32 motion, f32 blend, f32 frame, f32 speed, u16 attr) {
  useStageMotions(model, stage);
  model.setMotion(0, motion, blend, frame, speed, attr);
}

}  // namespace
}  // namespace truck104
using namespace truck104;

// ---- The truck.

const uWork::ResourceRow* uOm1303_Truck::getResourceTable() {
  static const ResourceRow kRows[12] = {
      {"pawn\\om\\om1303\\model\\om1303", &rModel::DTI},
      {"pawn\\om\\om1303\\soft\\om1303", &rHit::DTI},
      {"pawn\\om\\om1303\\soft\\om1303", &rObjAdj::DTI},
      {"sound\\se\\om\\se_om1303", &rSoundRequest::DTI},
      {"sound\\se\\om\\se_om1303", &rSoundMotionSe::DTI},
      {"effect\\cef\\om\\om1303", &rCommonEffect::DTI},
      {nullptr, &rAdhesion::DTI},
      {"pawn\\em\\em10\\model\\em1000", &rModel::DTI},
      {"pawn\\em\\em10\\model\\em1000", &rModelMontage::DTI},
      {"pawn\\em\\em10\\soft\\em10", &rObjAdj::DTI},
      {"effect\\adh\\em\\em10", &rAdhesion::DTI},
      {"effect\\cef\\em\\em10", &rCommonEffect::DTI},
  };
  return kRows;
}

const uPawn::ActionRow* uOm1303_Truck::getActionTable() {
  // The rows stand in the order of Act, so that kActBreak (3) names the fourth one. A new action
  // needs its place in both, and a higher getActionCount.
  static const ActionRow kRows[5] = {{&cActWait::DTI, 0}, {&cActMain::DTI, 0}, {&cActAttack::DTI, 0},
                                     {&cActBreak::DTI, 0}, {&cActEnd::DTI, 0}};
  return kRows;
}

uOm1303_Truck::~uOm1303_Truck() { clearActions(); }

// The four getters can return null: the handle stays empty when makePart gave nothing, and a part
// can go away later. Callers test the result on each use.
uOmS104_Driver* uOm1303_Truck::getDriver() const { return truckparts::unitAs<uOmS104_Driver>(mpDriver); }
uOmHitCheck* uOm1303_Truck::getWeakA() const { return truckparts::unitAs<uOmHitCheck>(mpWeakA); }
uOmHitCheck* uOm1303_Truck::getWeakB() const { return truckparts::unitAs<uOmHitCheck>(mpWeakB); }
uOm1317_Glass* uOm1303_Truck::getGlass() const { return truckparts::unitAs<uOm1317_Glass>(mpGlass); }

void uOm1303_Truck::init() {
  uObjModel::init();
  loadResources(getResourceTable(), kLoadedRows);
  buildActionTable(getActionTable(), getActionCount());
  // The stage's motions carry the truck through the world from the origin:
  // a stage-collision sweep from its waiting place to there would stop it
  // at the first wall between them.
  mScrAdj.mbSleep = true;
  mObjAdj.setAllSkip(false);
  for (u32 n = 0; n < mObjAdj.getNum(); ++n)
    if (cObjAdj::Node* node = mObjAdj.mppNode[n]) node->mType = 1;
  requestAction(kActWait, 0, nullptr, -1, 0);
  // Has to come before makeParts, which copies the pointer into the driver.
  mpStage = findStage();
  makeParts();
  // The mark is the one stepCrash leaves in mFlag3; a truck that already carries it at init is
  // sent to the crash instead of waiting for the trigger zone.
  if (mFlag3 & kBrokenMark) requestAction(kActBreak, 0, nullptr, -1, 0);
  takeZones();
}

// A part that can't be made is skipped and its handle stays empty. For the driver this has an
// effect on play: shouldBreak counts a missing driver as a dead one, so the drive then ends in the
// crash.
void uOm1303_Truck::makeParts() {
  const s32 joints[2] = {kJointA, kJointB};
  cUnitHandle* handles[2] = {&mpWeakA, &mpWeakB};
  for (s32 n = 0; n < 2; ++n) {
    auto* weak = truckparts::makePart<uOmHitCheck>(&uOmHitCheck::DTI, kPartLine);
    if (!weak) continue;
    *handles[n] = weak;
    truckparts::attachTo(*weak, this, joints[n]);
    weak->mShape = 0;
    weak->setCheckWord(kWeakRadius);
    weak->setCheckPointA(ZeVector3(0.0f, -20.0f, 0.0f));
    weak->setHitWordB(kWeakGroup);
  }
  if (auto* driver = truckparts::makePart<uOmS104_Driver>(&uOmS104_Driver::DTI, kPartLine)) {
    mpDriver = driver;
    driver->mpStage = mpStage;
    truckparts::attachTo(*driver, this, kJointCab);
  }
  if (auto* glass = truckparts::makePart<uOm1317_Glass>(&uOm1317_Glass::DTI, kPartLine)) {
    mpGlass = glass;
    truckparts::attachTo(*glass, this, kJointCab);
  }
}

// Claims the two zones that runOver later tests players against, with joint 0 as their shape
// joint. An entry missing from list 0 when init calls this is passed over.
void uOm1303_Truck::takeZones() {
  const sScenario* scenario = sScenario::get();
  const SCE_AH_LIST* list = scenario ? scenario->getAHList(0) : nullptr;
  if (!list) return;
  for (u32 n : {kZoneRunA, kZoneRunB}) {
    const cScenario* entry = list->getAreaHit(n);
    cAreaHit* zone = entry ? entry->getAreaHit() : nullptr;
    if (!zone) continue;
    zone->mpOwner = this;
    zone->mOwnerClassId = getKindId();
    zone->mShapeJointNo = 0;
    zone->mFlags |= kZoneFollow;
  }
}

void uOm1303_Truck::moveObject() {
  updateDamage();
  // The mark makes this a one-time step: the smoke is spawned on the first frame the hit is seen,
  // and a hit flag that stays set spawns no more.
  if (uOmHitCheck* a = getWeakA(); a && a->mbHit && !mbWeakAHit) {
    mbWeakAHit = 1;
    mEffectA = spawnEffect(kFxSmokeA, false);
  }
  if (uOmHitCheck* b = getWeakB(); b && b->mbHit && !mbWeakBHit) {
    mbWeakBHit = 1;
    mEffectB = spawnEffect(kFxSmokeB, false);
  }
  // Drops handles whose unit no longer resolves, ahead of the action step.
  if (!getDriver()) mpDriver.clear();
  if (!getWeakA()) mpWeakA.clear();
  if (!getWeakB()) mpWeakB.clear();
  stepAction();
}

bool uOm1303_Truck::onDamage() {
  DmgInfo* record = mHit.getDmgInfo();
  if (!record || !record->Flag) return false;
  uPawn::damage(record->DmgPoint, record->MutekiTimer);
  // An explosive object's blast wrecks the truck whatever its points.
  const cUnit* attacker = record->mpAttacker.get();
  // Example: kind 0x06001800 has top byte 6 and middle 16 bits 0x0018, so it matches; the low byte
  // is ignored. Without an attacker the kind is 0 and can't match. The life is set to 0 after
  // damage(), so the result doesn't depend on the points taken there.
  const u32 kind = attacker ? attacker->getDTI()->getId() : 0;
  if ((kind >> 24) == 6 && ((kind >> 8) & 0xFFFFu) == kExplosiveObjectId) setLife(0);
  return true;
}

bool uOm1303_Truck::shouldBreak() const {
  const uOmS104_Driver* driver = getDriver();
  return mLife <= 0 || !driver || driver->mLife <= 0 || mbWeakAHit || mbWeakBHit;
}

// The slot's bit in the mask bars a second run-over: slot 2 sets 0x04. Both the local path and the
// network path test it before they come here, and no method of the truck clears it.
void uOm1303_Truck::startRunOver(uPlayer& player, s32 slot) {
  player.startEventAction(&cActRanOver::DTI, this, 0, 0);
  player.mStatus |= kRunOverStatus;
  player.mMutekiTimer = kRunOverInvincible;
  mRanOverMask = u8(mRanOverMask | 1u << slot);
}

bool uOm1303_Truck::runOver(s32 slot) {
  uPlayer* player = aStageScript::findPlayer(slot);
  // Network players are left out because their own machine decides for them and reports it;
  // onRequest2 handles that report. The shift binds tighter than the &, so the last test reads the
  // bit of this slot.
  if (!player || player->isNetworkControlled() || (mRanOverMask >> slot & 1)) return false;
  const sScenario* scenario = sScenario::get();
  const SCE_AH_LIST* list = scenario ? scenario->getAHList(0) : nullptr;
  // Only players at z -6500 or below can be taken: one at -6000 is spared even inside a zone, one
  // at -7000 goes on to the zone test.
  if (!list || player->mPos.z > kRunOverZ) return false;
  const cScenario* a = list->getAreaHit(kZoneRunA);
  const cScenario* b = list->getAreaHit(kZoneRunB);
  const cAreaHit* zoneA = a ? a->getAreaHit() : nullptr;
  const cAreaHit* zoneB = b ? b->getAreaHit() : nullptr;
  // Being inside either zone is enough, and a missing zone counts as not inside.
  if (!(zoneA && zoneA->isUnitInside(player)) && !(zoneB && zoneB->isUnitInside(player))) return false;
  startRunOver(*player, slot);
  request(slot, 0, 0);
  return true;
}

void uOm1303_Truck::checkRunOver() {
  const sScenario* scenario = sScenario::get();
  if (!scenario || !scenario->getAHList(0)) return;
  for (s32 slot = 0; slot < aStageScript::kPlayerSlotNum; ++slot) runOver(slot);
}

// In a session the request goes out over the network and arrives through onNetEvent, which calls
// onRequest2. Without one onRequest2 is called directly and drops a locally controlled player,
// whose run-over runOver has already started.
void uOm1303_Truck::onRequest(s32 player, s32 b, s32 c) {
  if (const sNoxNetwork* network = sNoxNetwork::get(); network && network->isSessionUp())
    sendNetRequest(player, b, c);
  else
    onRequest2(player, b, c);
}

void uOm1303_Truck::onRequest2(s32 player, s32, s32) {
  // A peer's player number: only slots 0-3 hold players.
  if (player < 0 || player >= aStageScript::kPlayerSlotNum) return;
  uPlayer* p = aStageScript::findPlayer(player);
  // The reverse of runOver's test: there the player must be local, here network controlled, so one
  // machine never starts the same player by both ways. The range check above has to stay first, as
  // it also keeps this shift within the width of the mask.
  if (!p || !p->isNetworkControlled() || (mRanOverMask >> player & 1)) return;
  startRunOver(*p, player);
}

// Called from the camera steps, the ram and the crash; whichever comes first does the work, and
// the flag keeps the view state from being popped again by the others.
void uOm1303_Truck::finishCamera() {
  if (mbCameraDone) return;
  uCameraCtrl* ctrl = mpStage ? mpStage->getCameraCtrl() : nullptr;
  if (ctrl) ctrl->endRideCamera();
  if (sNoxCamera* cameras = sNoxCamera::get()) cameras->popViewState();
  if (sNoxEffect* effects = sNoxEffect::get()) effects->setEventMode(false);
  mbCameraDone = 1;
}

s32 uOm1303_Truck::spawnEffect(u32 no, bool group20) {
  sNoxEffect* effects = sNoxEffect::get();
  if (!effects) return 0;
  sNoxEffect::EffectKey key;
  key.mWord[sNoxEffect::EffectKey::kKind] = 4;
  key.mWord[sNoxEffect::EffectKey::kIdHigh] = 0x13;
  key.mWord[sNoxEffect::EffectKey::kIdLow] = 0x03;
  key.mWord[sNoxEffect::EffectKey::kNo] = no;
  const s32 handle = group20 ? effects->spawnOnUnitGroup20(key, this) : effects->spawnOnUnit(key, this);
  // Failed spawns become 0, so a stored handle of 0 means no effect, which is what killEffect
  // tests.
  return handle > 0 ? handle : 0;
}

// Zeroes the caller's handle even without an effect manager, so that a second call on it does
// nothing.
void uOm1303_Truck::killEffect(s32& handle) {
  if (handle)
    if (sNoxEffect* effects = sNoxEffect::get()) effects->killOwnerEffect(handle);
  handle = 0;
}

// The mark matters beyond the effect: while it is set, moveObject doesn't spawn that point's
// smoke, so smoke killed here stays gone.
void uOm1303_Truck::markWeakPoint(bool a, bool killEffectToo) {
  if (a) {
    if (killEffectToo) killEffect(mEffectA);
    mbWeakAHit = 1;
  } else {
    if (killEffectToo) killEffect(mEffectB);
    mbWeakBHit = 1;
  }
}

void uOm1303_Truck::showWithParts(bool on) {
  setDraw(on);
  if (uOmS104_Driver* driver = getDriver()) driver->setDraw(on);
  if (uOm1317_Glass* glass = getGlass()) glass->setDraw(on);
}

// With enable the part is switched on and then placed; without it only its matrix is renewed,
// which is how the crash moves it along each frame. The unit's own matrix serves when joint 0 is
// missing.
void uOm1303_Truck::placeWreckPart(s32 slot, u32 key, bool enable) {
  if (!mpStage) return;
  if (enable) mpStage->setCollisionPartEnable(slot, key, true);
  ZeMatrix m = mWorldMat;
  if (const uModel::Joint* joint = getJoint(0)) joint->getWorldMat(&m);
  mpStage->setCollisionPartState(slot, key, &m, false);
}

// ---- The truck's actions.

uOm1303_Truck* uOm1303_Truck::cActBase::truck() const {
  // Also null while mpStage is null, which is why the actions use mpStage without a test of their
  // own once they have a truck.
  cUnit* owner = getOwner();
  uOm1303_Truck* t = owner ? owner->castTo<uOm1303_Truck>() : nullptr;
  return t && t->mpStage ? t : nullptr;
}

void uOm1303_Truck::cActWait::move() {
  uOm1303_Truck* t = truck();
  if (!t) return;
  // True from 2240 on; 2239 still waits. Tested before the first step, so a truck made after the
  // crash goes to its wreck pose without being hidden first.
  if (aStageScript::currentProgress() > kProgressCrashed - 1) {
    t->requestAction(kActEnd, 0, nullptr, -1, 0);
    return;
  }
  if (mStep[0] == 0) {
    t->mbWeakAHit = t->mbWeakBHit = 0;
    t->killEffect(t->mEffectA);
    t->killEffect(t->mEffectB);
    t->killEffect(t->mEffectDrive);
    aStageScript::writePosChecked(&t->mPos, ZeVector3(t->mPos.x, kHiddenHeight, t->mPos.z));
    // Not there until it drives in: under the road its roof would show.
    t->showWithParts(false);
    mStep[0] = 1;
    return;
  }
  const sScenario* scenario = sScenario::get();
  const SCE_AH_LIST* list = scenario ? scenario->getAHList(0) : nullptr;
  const cScenario* trigger = list ? list->getAreaHit(kZoneTrigger) : nullptr;
  const cAreaHit* zone = trigger ? trigger->getAreaHit() : nullptr;
  // The zone alone isn't enough: the drive is requested only on the machine that drives this
  // truck.
  if (t->isDrivenHere() && zone && zone->mResult != 0) t->requestAction(kActMain, 0, nullptr, -1, 0);
}

void uOm1303_Truck::cActMain::start() {
  mCameraStep = 0;
  mTimer = 0.0f;
  uOm1303_Truck* t = truck();
  if (!t) return;
  t->setVisible(true);
  t->setTransView(3);
  t->showWithParts(true);
}

// The drive is stepped first because the camera's steps read the truck's current motion number,
// which stepDrive sets.
void uOm1303_Truck::cActMain::move() {
  uOm1303_Truck* t = truck();
  if (!t) return;
  stepDrive(*t);
  if (t->mpStage->getCameraCtrl()) stepCamera(*t);
}

void uOm1303_Truck::cActMain::stepDrive(uOm1303_Truck& t) {
  const aS104* stage = t.mpStage;
  const f32 speed = motionSpeed(stage);
  switch (mStep[0]) {
    case 0: {
      aStageScript::setGameFlag(kFlagDriving, true);
      // Both lives are set from the stage as the drive begins, so points lost while waiting don't
      // count.
      t.mLife = t.mLifeMax = stage->mTruckLife;
      t.mPos = ZeVector3(0, 0, 0);
      t.setAngle(ZeVector3(0, 0, 0));
      playOn104(t, stage, kMotionDrive, 0.0f, 0.0f, speed, 4);
      if (sInfoMan* info = sInfoMan::get()) info->setProgressNo(kProgressDrive, true);
      t.mHit.mSleep = false;
      t.mObjAdj.setAllSkip(true);
      t.mEffectDrive = t.spawnEffect(kFxExhaust, true);
      t.spawnEffect(kFxExhaust2, true);
      if (uOmS104_Driver* driver = t.getDriver()) {
        driver->mLife = driver->mLifeMax = stage->mDriverLife;
        driver->requestAction(uOmS104_Driver::kActWait, 0, nullptr, -1, 0);
      }
      mStep[0] = 1;
      break;
    }
    case 1:
      if (!t.isMotionStop()) break;
      playOn104(t, stage, kMotionDrive2, 10.0f, 0.0f, speed, 4);
      t.spawnEffect(kFxDrive, false);
      mStep[0] = 2;
      break;
    case 2:
      if (!t.isMotionStop() || !truckparts::isHostHere()) break;
      // The one place where the outcome is chosen, and by the host alone. A truck whose life
      // reaches 0 early in the drive still drives to the end of the second motion. Step 3 keeps
      // the request from being repeated.
      t.requestAction(t.shouldBreak() ? kActBreak : kActAttack, 0, nullptr, -1, 0);
      mStep[0] = 3;
      break;
    default:
      break;
  }
}

void uOm1303_Truck::cActMain::stepCamera(uOm1303_Truck& t) {
  uCameraCtrl* ctrl = t.mpStage->getCameraCtrl();
  sNoxCamera* cameras = sNoxCamera::get();
  switch (mCameraStep) {
    case 0:
      // The ride camera takes the stage's camera motion; its priority among
      // the controller's entries is the ride camera's own.
      ctrl->startRideCamera(t.mpStage->getCameraMotion(), 0);
      if (cGameSys* sys = sInfoMan::env().mpGameSys) sys->setSceneState(kSceneStateEvent, true);
      if (cameras) {
        cameras->pushViewState();
        cameras->updateViewLayout();
        cameras->updateViewLayout();
        cameras->setCameraForAllViews(ctrl);
      }
      if (sNoxEffect* effects = sNoxEffect::get()) effects->setEventMode(true);
      mTimer = t.mpStage->mTestTruckEvent;
      mCameraStep = 1;
      break;
    case 1:
      mTimer -= t.getObjectStep();
      // The camera's end also waits for the first drive motion to be over: if the timer runs out
      // during kMotionDrive, the camera holds until stepDrive has changed to the next motion.
      if ((!ctrl->isPlayingMotion() || mTimer <= 0.0f) && t.mMotion[0].mMotionNo != kMotionDrive) mCameraStep = 2;
      break;
    case 2:
      t.finishCamera();
      // Moves the truck's current motion to frame 38.5 as the view returns to the players; the
      // test in case 1 makes sure that this isn't the first drive motion.
      t.mMotion[0].mFrame = kCameraJumpFrame;
      mCameraStep = 3;
      break;
    default:
      break;
  }
}

void uOm1303_Truck::cActAttack::move() {
  uOm1303_Truck* t = truck();
  if (!t) return;
  // This and the attack node stand outside the step test, so they go on after the ram motion has
  // stopped and the truck stands still.
  t->checkRunOver();
  t->mHit.enableAttackNode(1, true, kAttackGroupRam, kAttackParamRam);
  if (mStep[0] == 0) {
    t->finishCamera();
    playOn104(*t, t->mpStage, kMotionRam, 0.0f, 0.0f, motionSpeed(t->mpStage), 4);
    t->spawnEffect(kFxRam, false);
    aStageScript::setGameFlag(kFlagRamming, true);
    if (uOmS104_Driver* driver = t->getDriver()) driver->mMotion[0].mSpeed = 0.0f;
    mStep[0] = 1;
  } else if (mStep[0] == 1 && t->isMotionStop()) {
    mStep[0] = 2;
  }
}

// The two halves keep separate step counters. The crash half goes first, since it starts the
// motion whose events and end the collision half reads.
void uOm1303_Truck::cActBreak::move() {
  uOm1303_Truck* t = truck();
  if (!t) return;
  stepCrash(*t);
  stepCollision(*t);
}

void uOm1303_Truck::cActBreak::stepCrash(uOm1303_Truck& t) {
  if (mStep[0] == 0) {
    t.finishCamera();
    t.mFlag3 |= kBrokenMark;
    aStageScript::setGameFlag(kFlagDriving, false);
    // This progress number is the one cActWait tests, so a truck that waits after this point goes
    // to kActEnd.
    if (sInfoMan* info = sInfoMan::get()) info->setProgressNo(kProgressCrashed, true);
    if (uOmS104_Driver* driver = t.getDriver()) driver->requestAction(uOmS104_Driver::kActCrash, 0, nullptr, -1, 0);
    playOn104(t, t.mpStage, kMotionCrash, 10.0f, 0.0f, motionSpeed(t.mpStage), 4);
    t.mObjAdj.setAllSkip(false);
    t.spawnEffect(kFxCrash, false);
    mStep[0] = 1;
    return;
  }
  // The crash motion times these through its event bits, and several can come in one frame: 0x05
  // marks weak point B and ends the drive effect together.
  const u32 raised = raisedEvents(t);
  if (raised & 0x01) t.markWeakPoint(false, true);
  if (raised & 0x02) t.markWeakPoint(true, true);
  if (raised & 0x04) t.killEffect(t.mEffectDrive);
  if (raised & 0x08)
    if (uOm1317_Glass* glass = t.getGlass()) glass->requestAction(uOm1317_Glass::kActCrash, 0, nullptr, -1, 0);
}

void uOm1303_Truck::cActBreak::stepCollision(uOm1303_Truck& t) {
  switch (mCollisionStep) {
    case 0:
      t.mHit.enableAttackNode(0, true, kAttackGroupCrash, kAttackParamCrash);
      t.mHit.enableAttackNode(1, true, kAttackGroupRam, kAttackParamRam);
      if (cHit::Node* node = t.mHit.getNode(0)) {
        node->setAtkPoint(3);
        if (cAtkParam* param = node->getAtkParam()) param->mDir = ZeVector3(0, 0, 1);
      }
      // The event bit normally brings the wreck's collision in; the end of the motion's pass does
      // it as well, so the step can't hang on a motion that never raises 0x10.
      if ((raisedEvents(t) & 0x10) || (t.mMotion[0].mState & uModel::Motion::kStatePassEnd)) {
        t.placeWreckPart(0, kWreckKeyA, true);
        mCollisionStep = 1;
      }
      break;
    case 1:
      t.placeWreckPart(0, kWreckKeyA, false);
      if (t.isMotionStop()) mCollisionStep = 2;
      break;
    case 2:
      // Once the motion has stopped the hit set sleeps, ending the attack nodes enabled in case 0.
      // The second collision part comes in, and the first is placed a last time at the resting
      // pose.
      t.mHit.mSleep = true;
      t.placeWreckPart(1, kWreckKeyB, true);
      t.placeWreckPart(0, kWreckKeyA, false);
      mCollisionStep = 3;
      break;
    default:
      break;
  }
}

// Reaches the crash's final state without playing it: the pose is set in one step and the
// collision parts are placed in the next, as they take their matrix from joint 0.
void uOm1303_Truck::cActEnd::move() {
  uOm1303_Truck* t = truck();
  if (!t) return;
  if (mStep[0] == 0) {
    t->mPos = ZeVector3(0, 0, 0);
    t->setAngle(ZeVector3(0, 0, 0));
    if (uOmS104_Driver* driver = t->getDriver()) driver->requestAction(uOmS104_Driver::kActCrash, 0, nullptr, -1, 0);
    useStageMotions(*t, t->mpStage);
    // The last frame: a frame past every motion's end is held at it.
    t->setMotion(0, kMotionCrash, 0.0f, 1.0e6f, 1.0f, 4);
    t->mHit.mSleep = true;
    t->mObjAdj.setAllSkip(false);
    mStep[0] = 1;
  } else if (mStep[0] == 1) {
    if (uOm1317_Glass* glass = t->getGlass()) glass->requestAction(uOm1317_Glass::kActCrash, 0, nullptr, -1, 0);
    // Sets the marks directly, not through markWeakPoint, and so moveObject spawns no smoke for a
    // wreck that is long at rest.
    t->mbWeakAHit = t->mbWeakBHit = 1;
    t->placeWreckPart(1, kWreckKeyB, true);
    t->placeWreckPart(0, kWreckKeyA, true);
    mStep[0] = 2;
  }
}
