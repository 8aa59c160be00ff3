// The motor boat of the river stage: its rows, the deck that follows the
// hull, the route legs with their speed sampling and wake, and the
// helmsman's two event actions.
#include "game/object/uOm1307_Boat.h"

#include <algorithm>
#include <cmath>

#include "core/object/ZePropertyList.h"
#include "game/flow/info/sInfoMan.h"
#include "game/flow/manager/sEnemy.h"
#include "game/flow/script/order/cFSMOrder.h"
#include "game/flow/script/resource/rHit.h"
#include "game/flow/script/resource/rObjAdj.h"
#include "game/flow/script/resource/rSoundEngine.h"
#include "game/flow/stage/aStageBase.h"
#include "game/flow/system/sFps.h"
#include "game/object/uOmSwitch.h"
#include "game/pawn/player/cPadEx.h"
#include "game/pawn/player/uPlayer.h"
#include "game/view/effect/sNoxEffect.h"
#include "game/view/sound/uSoundEngine.h"
#include "render/resource/rModel.h"
#include "render/resource/rModelMontage.h"
#include "resource/rMotionList.h"
#include "sound/rSoundRequest.h"

using Om1307 = uOm1307_Boat;

// Moves the boat along its route as numbered actions, waits and moves in turn, whose motions and
// follow-ups come from kLegs. Each of these legs resets the boat's own position and lets the root
// joint's motion carry it, while the deck collision, engine sound and hull attack are renewed from
// the frame functions. A leg's start also gives the driver an event action, owned by the player
// with the boat as partner. A move with a follow-up asks for the next wait when its motion ends,
// but a wait does not ask for the move after it. The actions for legs 6 and 7 bypass the table and
// the driver.
ZE_DTI_DEFINE(uOm1307_Boat, uObjModel, 0, uOm1307_Boat::kKindId)
ZE_DTI_DEFINE(uOm1307_Boat::cActBase, cAction, 0, 0)
ZE_DTI_DEFINE(uOm1307_Boat::cActWait, uOm1307_Boat::cActBase, 0, 0)
ZE_DTI_DEFINE(uOm1307_Boat::cActMove, uOm1307_Boat::cActBase, 0, 0)
ZE_DTI_DEFINE(uOm1307_Boat::cActWait_Start, uOm1307_Boat::cActWait, 0, 0)
ZE_DTI_DEFINE(uOm1307_Boat::cActMove_Start_C, uOm1307_Boat::cActMove, 0, 0)
ZE_DTI_DEFINE(uOm1307_Boat::cActWait_C, uOm1307_Boat::cActWait_Start, 0, 0)
ZE_DTI_DEFINE(uOm1307_Boat::cActMove_C_E, uOm1307_Boat::cActMove_Start_C, 0, 0)
ZE_DTI_DEFINE(uOm1307_Boat::cActWait_E, uOm1307_Boat::cActWait_Start, 0, 0)
ZE_DTI_DEFINE(uOm1307_Boat::cActMove_E_End, uOm1307_Boat::cActMove_Start_C, 0, 0)
ZE_DTI_DEFINE(uOm1307_Boat::cActWait_Em, uOm1307_Boat::cActWait, 0, 0)
ZE_DTI_DEFINE(uOm1307_Boat::cActMove_Em, uOm1307_Boat::cActMove, 0, 0)
ZE_DTI_DEFINE(uOm1307_Boat::cEventActBase, cEventAct, 0, 0)
ZE_DTI_DEFINE(uOm1307_Boat::cEventActDriving, uOm1307_Boat::cEventActBase, 0, 0)
ZE_DTI_DEFINE(uOm1307_Boat::cEventActWaiting, uOm1307_Boat::cEventActBase, 0, 0)

// The route legs by action number: the leg written, the layer-0 motion with
// its blend and speed, and what a Move leg asks for at its motion's end.
const Om1307::LegRow Om1307::kLegs[6] = {
    {0, false, false, 0, 0.0f, 0.0f, -1}, {1, true, false, 0, 10.0f, 0.6f, kActWaitC},
    {2, false, false, 2, 10.0f, 1.0f, -1}, {3, true, true, 4, 10.0f, 0.8f, kActWaitE},
    {4, false, false, 5, 10.0f, 1.0f, -1}, {5, true, true, 6, 10.0f, 1.0f, -1},
};

namespace omboat {

constexpr uWork::ResourceRow kRows[8] = {
    {"pawn\\om\\om1307\\model\\om1307", &rModel::DTI},
    {"pawn\\om\\om1307\\model\\om1307", &rModelMontage::DTI},
    {"pawn\\om\\om1307\\motion\\om1307", &rMotionList::DTI},
    {"pawn\\om\\om1307\\motion\\om1307_npc", &rMotionList::DTI},
    {"pawn\\om\\om1307\\soft\\om1307", &rHit::DTI},
    {nullptr, &rObjAdj::DTI},
    {"sound\\se\\om\\se_om1307", &rSoundRequest::DTI},
    {"sound\\se\\om\\se_om1307", &rSoundEngine::DTI},
};

// The order gives the action numbers: the first six line up with kLegs, whose rows are looked up
// by them. The last four are two classes entered twice, with 0 and 1 telling the entries apart.
const uPawn::ActionRow kActions[Om1307::kActNum] = {
    {&Om1307::cActWait_Start::DTI, 0}, {&Om1307::cActMove_Start_C::DTI, 0}, {&Om1307::cActWait_C::DTI, 0},
    {&Om1307::cActMove_C_E::DTI, 0},   {&Om1307::cActWait_E::DTI, 0},       {&Om1307::cActMove_E_End::DTI, 0},
    {&Om1307::cActWait_Em::DTI, 0},    {&Om1307::cActWait_Em::DTI, 1},      {&Om1307::cActMove_Em::DTI, 0},
    {&Om1307::cActMove_Em::DTI, 1},
};

f32 frameSeconds() {
  const sFps* fps = sFps::get();
  return fps ? fps->mDeltaSec : 0.0f;
}

s32 progressNo() {
  sInfoMan* info = sInfoMan::get();
  return info ? info->getLiveGameInfo().mProgress.mProgress : 0;
}

// Numbers outside the table are pulled to its nearest end, so 7 reads row 5 and -1 reads row 0.
const Om1307::LegRow& legOf(s32 actionNo) { return Om1307::kLegs[std::clamp(actionNo, 0, 5)]; }

template <class T> T* unitAs(const cUnitHandle& handle) {
  cUnit* unit = handle.get();
  return unit ? unit->castTo<T>() : nullptr;
}

}  // namespace omboat

Om1307::uOm1307_Boat() {
  setHitMasks(31, 32);
  // Makes the same test as init, so the leg number agrees with the first action: leg 0 and the
  // starting wait before kProgressAtC, leg 2 and the wait at C from then on. A missing sInfoMan
  // counts as progress 0.
  mLeg = omboat::progressNo() < kProgressAtC ? 0 : 2;
}

Om1307::~uOm1307_Boat() {
  // The sound was given the engine resource, so it is stopped and deleted before that resource is
  // released.
  preDelete();
  mMontage.release();
  mEngineResource.release();
}

const uWork::ResourceRow* Om1307::getResourceTable() { return omboat::kRows; }
const uPawn::ActionRow* Om1307::getActionTable() { return omboat::kActions; }

void Om1307::registerProperties(ZePropertyList* list) {
  uObjModel::registerProperties(list);
  list->addMarker(this, ZeProperty::kGroup, "Speed");
  list->addMember(this, "mSpeedMax", ZeProperty::kF32, &mSpeedMax);
  list->addMember(this, "mSpeedMin", ZeProperty::kF32, &mSpeedMin);
  list->addMarker(this, ZeProperty::kGroupEnd, "");
}

bool Om1307::setResource(cResource* resource, s32 index) {
  if (resource && resource->isKindOf(&rModelMontage::DTI)) {
    mMontage.set(resource);
    return true;
  }
  if (resource && resource->isKindOf(&rSoundEngine::DTI)) {
    mEngineResource.set(resource);
    return true;
  }
  return uObjModel::setResource(resource, index);
}

rModelMontage* Om1307::getMontage() const {
  cResource* resource = mMontage.get();
  return resource ? resource->castTo<rModelMontage>() : nullptr;
}

void Om1307::init() {
  uObjModel::init();
  loadResources(getResourceTable(), getResourceCount());
  buildActionTable(getActionTable(), getActionCount());
  mObjAdj.setAllSkip(false);
  mObjAdj.setNodeAttrAll(1);
  // A montage of no variants has nothing to apply (and no number to take
  // the modulo by).
  if (const rModelMontage* montage = getMontage(); montage && montage->getMontageNum() > 0) {
    mMontageNo = 0 % montage->getMontageNum();
    montage->apply(this, mMontageNo);
  }
  // The boat owns this sound and preDelete deletes it; testing the pointer keeps a second init
  // from making another and losing the first.
  if (rSoundEngine* engine = mEngineResource.getAs<rSoundEngine>(); engine && !mpEngineSound) {
    mpEngineSound = uSoundEngine::create();
    mpEngineSound->setEngine(engine, this, 0);
  }
  requestAction(omboat::progressNo() < kProgressAtC ? kActWaitStart : kActWaitC, kNetFlagLocal, nullptr, -1, 0);
}

void Om1307::preDelete() {
  clearActions();
  if (mpEngineSound) {
    mpEngineSound->stopResourceCurve();
    delete mpEngineSound;
    mpEngineSound = nullptr;
  }
}

void Om1307::moveObject() {
  uObjModel::moveObject();
  // Attack nodes go off after every hit pass: from C on the hull is armed
  // again each frame.
  if (mbHullArmed) mHit.enableAttackNode(0, true, kAttackMask, kAttackHitParam);
  updateDamage();
  if (mpEngineSound) mpEngineSound->move();
}

void Om1307::update() {
  uObjModel::update();
  if (getDriver()) placeDeck();
}

void Om1307::placeDeck() {
  aStageBase* stage = cFSMOrder::getStageArea();
  if (!stage) return;
  ZeMatrix deck = getJointMatrix(0);
  // Only the height in the translation row changes, so the deck keeps the hull's tilt and heading
  // and lies kDeckRaise above joint 0.
  deck.m[3].y += kDeckRaise;
  stage->setCollisionPartState(0, 1, &deck, true);
  stage->setCollisionPartState(1, 0, &deck, true);
}

void Om1307::setDriver(uPlayer* driver) { mpDriver = driver; }
// The handle is resolved afresh on each call, and one that leads to no unit, or to something other
// than a uPlayer, gives null.
uPlayer* Om1307::getDriver() const { return omboat::unitAs<uPlayer>(mpDriver); }

// The route's waits and moves call this each frame, which keeps mMutekiTimer at 1 and the adjust
// skip on for as long as the leg runs.
void Om1307::holdDriver() {
  uPlayer* driver = getDriver();
  if (!driver) return;
  if (cPadEx* pad = driver->getPlIntel()) pad->mAimHoldMask &= ~kPadHold;
  driver->mMutekiTimer = 1.0f;
  driver->setWeaponDraw(0, 1, 1);
  driver->mObjAdj.setAllSkip(true);
  mFlags |= kDriverFlag;
}

void Om1307::release() {
  clearPlayerBits();
  returnSharedToHost();
}

// ---- The legs

Om1307* Om1307::cActBase::getBoat() const { return omboat::unitAs<Om1307>(mpOwner); }

void Om1307::cActBase::start() {
  std::fill(std::begin(mStep), std::end(mStep), u8(0));
  Om1307* boat = getBoat();
  if (!boat) return;
  // The route lives in the motions, on the root joint.
  boat->mPos = ZeVector3(0.0f, kBaseY, 0.0f);
  boat->mQuat = ZeQuaternion{0, 0, 0, 1};
  // Both matrices are rebuilt at once, so nothing later in the leg's start works from the previous
  // placing.
  boat->updateLocalMatrix();
  boat->updateWorldMatrix();
}

void Om1307::cActBase::spawnWake(u32 n) {
  Om1307* boat = getBoat();
  sNoxEffect* effects = sNoxEffect::get();
  if (!boat || !effects) return;
  sNoxEffect::EffectKey key;
  key.mWord[sNoxEffect::EffectKey::kKind] = sNoxEffect::kKindObject;
  key.mWord[sNoxEffect::EffectKey::kIdHigh] = 0x13;
  key.mWord[sNoxEffect::EffectKey::kIdLow] = 0x07;
  key.mWord[sNoxEffect::EffectKey::kNo] = n;
  // The number stored here is what endWake needs to stop the effect, so a running wake must be
  // ended before another is spawned.
  mWake = effects->spawnOnUnitJoint(key, boat, 0, ZeVector3(0, 0, 0), ZeVector3(0, 0, 0),
                                    sNoxEffect::kDefaultAxisType, sNoxEffect::SpawnParam());
}

void Om1307::cActMove::switchWake(s32 fast) {
  endWake();
  spawnWake(fast ? kWakeFast : kWakeSlow);
}

void Om1307::cActBase::endWake() {
  if (mWake >= 0)
    if (sNoxEffect* effects = sNoxEffect::get()) effects->endOwnerEffect(mWake);
  mWake = -1;
}

void Om1307::cActWait::start() {
  cActBase::start();
  spawnWake(kWakeWait);
  if (Om1307* boat = getBoat()) boat->mbMoving = 0;
}

void Om1307::cActWait::move() {
  Om1307* boat = getBoat();
  if (!boat) return;
  boat->setEngineValue(kEngineIdle);
  boat->holdDriver();
  boat->mbMoving = 0;
}

void Om1307::cActWait::end() { endWake(); }

void Om1307::cActMove::start() {
  cActBase::start();
  spawnWake(kWakeSlow);
  mSamples = 0;
  Om1307* boat = getBoat();
  if (!boat) return;
  if (boat->mpEngineSound) boat->mpEngineSound->playResourceCurve();
  boat->mbMoving = 1;
}

void Om1307::cActMove::move() {
  Om1307* boat = getBoat();
  if (!boat) return;
  const f32 dt = omboat::frameSeconds();
  // Sampling comes before the countdown, so it finds mResample as the last frame left it. Without
  // an sFps, dt is 0 and the countdown stands still.
  sample(*boat, dt);
  mResample -= dt;
  boat->holdDriver();
  boat->mbMoving = 1;
}

void Om1307::cActMove::end() { endWake(); }

namespace omboat {

// Step 0 of a route leg: its two motions and the layer-1 weight.
void setLegMotions(Om1307& boat, const Om1307::LegRow& leg) {
  // Layer 0 carries the route, and layer 1 adds motion 1 for a move or 3 for a wait. Leg 3, for
  // example, plays motion 4 at speed 0.8 with a blend of 10 on layer 0, and motion 1 on layer 1.
  boat.setMotion(0, leg.mMotion0, leg.mBlend, 0.0f, leg.mSpeed0, 6);
  boat.setMotion(1, leg.mbMove ? 1 : 3, leg.mBlend, 0.0f, 1.0f, 0);
  boat.mMotion[1].mBlend = 1.0f;
}

void startLeg(Om1307* boat, const Om1307::LegRow& leg) {
  if (!boat) return;
  boat->mLeg = leg.mLeg;
  // Arming is only switched on here: the wait after leg 3 has mbAttack false, yet it leaves the
  // hull armed.
  if (leg.mbAttack) boat->mbHullArmed = 1;
  if (uPlayer* driver = boat->getDriver())
    driver->startEventAction(leg.mbMove ? static_cast<ZeDTI*>(&Om1307::cEventActDriving::DTI)
                                        : static_cast<ZeDTI*>(&Om1307::cEventActWaiting::DTI),
                             boat, 0, 0);
}

// Lets the shared start and move code find its row: the action is matched by address among the
// first six. No match gives 0, the starting wait.
s32 actionNoOf(const Om1307& boat, const cAction& action) {
  for (s32 n = 0; n < 6; ++n)
    if (boat.getAction(n) == &action) return n;
  return 0;
}

}  // namespace omboat

void Om1307::cActWait_Start::start() {
  cActWait::start();
  Om1307* boat = getBoat();
  if (boat) omboat::startLeg(boat, omboat::legOf(omboat::actionNoOf(*boat, *this)));
}

void Om1307::cActWait_Start::move() {
  Om1307* boat = getBoat();
  if (!boat) return;
  if (mStep[0] == 0) {
    omboat::setLegMotions(*boat, omboat::legOf(omboat::actionNoOf(*boat, *this)));
    mStep[0] = 1;
  } else {
    // From the second frame on, the boat is released every frame, so a wait does not keep it
    // reserved.
    boat->release();
  }
  cActWait::move();
}

void Om1307::cActMove_Start_C::start() {
  cActMove::start();
  Om1307* boat = getBoat();
  if (boat) omboat::startLeg(boat, omboat::legOf(omboat::actionNoOf(*boat, *this)));
}

void Om1307::cActMove_Start_C::move() {
  Om1307* boat = getBoat();
  if (!boat) return;
  const LegRow& leg = omboat::legOf(omboat::actionNoOf(*boat, *this));
  // The first frame sets the motions without testing for their end, so the finished motion of the
  // previous leg cannot be taken for this one's.
  if (mStep[0] == 0) {
    omboat::setLegMotions(*boat, leg);
    mStep[0] = 1;
  } else if (uOmSwitch::isMotionEnded(*boat)) {
    // The follow-up is asked once; the release holds for as long as the leg
    // runs (the last leg stays on its last frame).
    if (leg.mFollowUp >= 0 && mStep[1] == 0) boat->requestAction(leg.mFollowUp, kNetFlagLocal, nullptr, -1, 0);
    // Leg 1 shows the flow: at the end of motion 0 it asks for kActWaitC, and this mark stops a
    // second request. Leg 5 has follow-up -1 and asks for nothing.
    mStep[1] = 1;
    boat->release();
  }
  cActMove::move();
}

void Om1307::cActWait_Em::start() {
  // Neither the base start nor the wait's start is called, so the boat keeps its placing and gets
  // no wake here. Speed 0 below holds the motion still.
  std::fill(std::begin(mStep), std::end(mStep), u8(0));
  Om1307* boat = getBoat();
  if (!boat) return;
  boat->setMotion(0, mArg ? 8 : 7, 0.0f, 0.0f, 0.0f, 6);
  boat->mLeg = 6;
}

void Om1307::cActMove_Em::start() {
  // Calls the base start directly, so the position is reset but neither the engine curve nor
  // mbMoving is touched.
  cActBase::start();
  spawnWake(kWakeEnemy);
  if (Om1307* boat = getBoat()) boat->mLeg = 7;
}

void Om1307::cActMove_Em::move() {
  Om1307* boat = getBoat();
  if (!boat) return;
  if (mStep[0] == 0) {
    boat->setMotion(0, mArg ? 8 : 7, 0.0f, 0.0f, 0.6f, 6);
    boat->setMotion(1, 1, 0.0f, mArg ? 50.0f : 20.0f, 1.0f, 0);
    boat->mMotion[1].mBlend = 1.0f;
    mStep[0] = 1;
  } else if (uOmSwitch::isMotionEnded(*boat)) {
    boat->release();
  }
}

// ---- The helmsman

uPlayer* Om1307::cEventActBase::getDriver() const { return omboat::unitAs<uPlayer>(mpOwner); }
Om1307* Om1307::cEventActBase::getBoat() const { return omboat::unitAs<Om1307>(mpPartner); }

void Om1307::cEventActBase::seat(bool drive) {
  std::fill(std::begin(mStep), std::end(mStep), u8(0));
  uPlayer* driver = getDriver();
  Om1307* boat = getBoat();
  if (!driver || !boat) return;
  driver->setMotionList(boat->getHelmList(), kHelmList);
  // This is a place in the boat's space, since the boat becomes the parent below; the matrices are
  // updated after that, so the world matrix already includes it.
  driver->mPos = ZeVector3(0.0f, 52.0f, -258.0f);
  driver->mQuat = ZeQuaternion{0, 0, 0, 1};
  driver->setParent(boat, 1);
  driver->updateLocalMatrix();
  driver->updateWorldMatrix();
  driver->mHit.mSleep = drive;
  driver->mObjAdj.setAllSkip(drive);
  // The deck under the player is itself stage collision, so the stage's push-out is turned off and
  // the parent decides where the player stands.
  driver->setStageAdjust(false);
}

s32 Om1307::cEventActDriving::eventMove() {
  uPlayer* driver = getDriver();
  if (!driver || !getBoat()) return kStateFinished;
  // One call starts the motion and the next reports finished, so the action ends while the motion
  // it set is left in place.
  if (mStep[0] != 0) return kStateFinished;
  driver->setWaitPosture(0);
  driver->setMotion(0, kMotionDrive, 30.0f, 0.0f, 1.0f, 0);
  mStep[0] = 1;
  return kStateRunning;
}

void Om1307::cEventActWaiting::playWait(uPlayer& driver) {
  const sEnemy* enemies = sEnemy::get();
  // Checked each time the motion is played, so an enemy that appears halfway through changes
  // posture and motion only at the next replay.
  const bool alert = enemies && enemies->getWorkNum() > 0;
  driver.setWaitPosture(alert ? 6 : 0);
  driver.playMotionOpt2(alert ? kMotionAlert : kMotionRelaxed, 30.0f, 0.0f, 1.0f, 4);
}

s32 Om1307::cEventActWaiting::eventMove() {
  uPlayer* driver = getDriver();
  if (!driver || !getBoat()) return kStateFinished;
  if (mStep[0] == 0) {
    playWait(*driver);
    mStep[0] = 1;
  } else if (mStep[0] == 1) {
    if (uOmSwitch::isMotionEnded(*driver)) playWait(*driver);
  } else {
    return kStateFinished;
  }
  return kStateRunning;
}
