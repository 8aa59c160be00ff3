// The crank's members and properties, its life, winding arithmetic, the
// prompts' callbacks, co-op routing, the stage hints, the camera callback
// and the four classes with their rows.
#include "game/object/uOmCrank.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <iterator>

#include "core/object/ZePropertyList.h"
#include "game/flow/area/aGame.h"
#include "game/flow/info/sInfoMan.h"
#include "game/flow/manager/sAreaHit.h"
#include "game/flow/manager/sPlayer.h"
#include "game/flow/script/areahit/AreaHitShape.h"
#include "game/flow/script/areahit/cAreaHit.h"
#include "game/flow/script/areahit/rAreaHitShape.h"
#include "game/flow/script/resource/rObjAdj.h"
#include "game/flow/script/sScenario.h"
#include "game/flow/system/cNoxMainState.h"
#include "game/flow/system/sFps.h"
#include "game/interface/sActionButton.h"
#include "game/pawn/work/cActionButton.h"
#include "game/net/sNoxNetwork.h"
#include "game/object/cOmEventPL_ActPre.h"
#include "game/pawn/player/uPlayer.h"
#include "game/pawn/sub/cSub.h"
#include "game/view/pad/sNoxPad.h"
#include "game/view/sound/sNoxSound.h"
#include "render/resource/rModel.h"
#include "resource/rMotionList.h"
#include "sound/rSoundRequest.h"

// Turns a player's button presses into a wound amount, mVol, running from 0 to mMaxVol. The prompt
// callbacks send requests, onRequest grants the crank to one player, and onNetEvent starts the
// winding or the leaving. Presses set mbPressed, update samples it into a ring of ticks,
// getWindSpeed takes the pressed share as the speed, and addVol moves and shares the amount. Peers
// follow through two shared words, the amount and the speed, both stored as float bits. init must
// load the resources before it works out mMaxVol, because levers derive it from the length of
// their motion.
ZE_DTI_DEFINE_NOINSTANCE(uOmCrank, uObjModel, 1, 0)
ZE_DTI_DEFINE(uOm0872, uOmCrank, 0, 0x06087200u)
ZE_DTI_DEFINE(uOm08a6, uOmCrank, 0, 0x06087201u)
ZE_DTI_DEFINE(uOm08eb, uOmCrank, 0, 0x06087202u)
ZE_DTI_DEFINE(uOm08df, uOmCrank, 0, 0x06087203u)

namespace omcrank {

const uPawn::ActionRow kRows[uOmCrank::kActionNum] = {
    {&uOmCrank::cActWait::DTI, 0},
    {&uOmCrank::cActWind::DTI, 0},
    {&uOmCrank::cActRewind::DTI, 0},
};

// Sound kinds 0-4 by variant pair; -1 plays nothing.
constexpr s32 kSoundEntry[2][uOmCrank::kSeKindNum] = {{0, 1, 4, 9, 5}, {-1, 1, 0, 2, -1}};

constexpr u32 kCrankObjectId = 0x0872;
constexpr s32 kStage201 = 201, kStage107 = 107, kStage202 = 202, kStage207 = 207;
constexpr f32 kRate201 = 0.35f, kKeyboardRate = 1.5f;
constexpr f32 kStand201Raise = 30.0f;
constexpr s32 kProgress201 = 4429;
constexpr u32 kFlagOrdered201 = 68;
constexpr u32 kSystemBitHints207 = 0x8;

// The four classes are registered as 0x06087200 to 0x06087203, so they share the leading 0x06 and
// the 0872, and differ in the last byte.
bool isCrankKind(const uOmCrank& crank) {
  return (crank.getKindId() >> 24) == 0x06 && crank.getObjectId() == kCrankObjectId;
}

uOmCrank* crankOf(cUnit* owner) { return owner ? owner->castTo<uOmCrank>() : nullptr; }

// Without a main state the flag reads as clear.
bool gameFlag(u32 n) {
  const cNoxMainState* state = cNoxMainState::get();
  return state && state->checkGameFlag(n);
}

// Area hit 0 of the scenario's area-hit list 2 is active (stage 201's
// winding area).
bool stage201AreaActive() {
  const sScenario* scenario = sScenario::get();
  const SCE_AH_LIST* list = scenario ? scenario->getAHList(2) : nullptr;
  return list && list->isActive(0);
}

}  // namespace omcrank

const uPawn::ActionRow* uOmCrank::getActionTable() { return omcrank::kRows; }

// ---- Life

uOmCrank::uOmCrank() {
  for (ZeVector3& p : mStandPos) p = ZeVector3(0, 0, 0);
}

uOmCrank::~uOmCrank() {
  mpAreaHit.remove();
  freeHistory();
  clearActions();
}

// Does the same work as the destructor, which may follow it: freeHistory leaves a null pointer,
// and freeing null does nothing.
void uOmCrank::preDelete() {
  mpAreaHit.remove();
  freeHistory();
  clearActions();
}

void uOmCrank::freeHistory() {
  std::free(mHistory);
  mHistory = nullptr;
}

void uOmCrank::registerProperties(ZePropertyList* list) {
  list->addMember(this, "mAccel", ZeProperty::kVector3, &mAccel);
  list->addAccessor<&uOmCrank::getProgressPercent, &uOmCrank::setProgressPercent>(this, "Vol%", ZeProperty::kF32);
  list->addMember(this, "mVol", ZeProperty::kF32, &mVol);
  list->addMember(this, "mVolDisp", ZeProperty::kF32, &mVolDisp);
  list->addAccessor<&uOmCrank::getMaxVol, &uOmCrank::setMaxVol>(this, "mMaxVol", ZeProperty::kF32);
  list->addMember(this, "mAttr", ZeProperty::kU32, &mAttr);
  list->addAccessor<&uOmCrank::getWindNum, &uOmCrank::setWindNum>(this, "mWindNum", ZeProperty::kF32);
  // The byte is exposed through a bool pointer, so it must hold nothing but 0 or 1.
  list->addMember(this, "mbUseCamera", ZeProperty::kBool, reinterpret_cast<bool*>(&mbUseCamera));
  if (ZeProperty* p = list->addAccessor<&uOmCrank::getTargetModelObject, &uOmCrank::setTargetModelObject>(
          this, "mpTargetModel", ZeProperty::kClassRef))
    p->mpClass = &uObjModel::DTI;
  // The class is set so that the property refers to uObjModel objects; the setter casts as well
  // and stores null for another class.
  list->addMember(this, "mTargetJointNo", ZeProperty::kS32, &mTargetJointNo);
  list->addMember(this, "mTargetOffset[0]", ZeProperty::kVector3, &mTargetOffset[0]);
  list->addMember(this, "mTargetOffset[1]", ZeProperty::kVector3, &mTargetOffset[1]);
  if (ZeProperty* p = list->addAccessor<&uOmCrank::getCameraModelObject, &uOmCrank::setCameraModelObject>(
          this, "mpCameraModel", ZeProperty::kClassRef))
    p->mpClass = &uObjModel::DTI;
  list->addMember(this, "mCameraJointNo", ZeProperty::kS32, &mCameraJointNo);
  list->addMember(this, "mCameraOffset[0]", ZeProperty::kVector3, &mCameraOffset[0]);
  list->addMember(this, "mCameraOffset[1]", ZeProperty::kVector3, &mCameraOffset[1]);
  list->addMember(this, "mFov", ZeProperty::kF32, &mFov);
  uObjModel::registerProperties(list);
}

ZeObject* uOmCrank::getTargetModelObject() const { return mpTargetModel.get(); }
// A null target is allowed: cameraCallback then uses the crank itself as the model.
void uOmCrank::setTargetModelObject(ZeObject* object) {
  mpTargetModel = object ? object->castTo<uObjModel>() : nullptr;
}
ZeObject* uOmCrank::getCameraModelObject() const { return mpCameraModel.get(); }
void uOmCrank::setCameraModelObject(ZeObject* object) {
  mpCameraModel = object ? object->castTo<uObjModel>() : nullptr;
}

void uOmCrank::init() {
  uObjModel::init();
  loadResources(getResourceTable(), getResourceCount());
  buildActionTable(getActionTable(), getActionCount());
  requestAction(kActWait, kNetFlagLocal, nullptr, -1, 0);
  createZone();
  mObjAdj.setAllSkip(true);
  freeHistory();
  // The length serves as a modulus in update and as a divisor in getWindSpeed, so zero is not
  // allowed.
  if (mHistoryLen == 0) mHistoryLen = 1;
  // std::aligned_alloc wants a size that is a multiple of the alignment: a length of 24 becomes 32
  // bytes, and 32 stays 32.
  const size_t bytes = (size_t(mHistoryLen) + 15) & ~size_t(15);
  mHistory = static_cast<u8*>(std::aligned_alloc(16, bytes));
  if (mHistory) std::memset(mHistory, 0, bytes);
  mHistoryPos = 0;
  // The motion's own speed is zero for both kinds, because the pose follows mVol and not time.
  if (isWheel())
    mMotion[0].mSpeed = 0.0f;
  else if (getVariant() <= 1)
    setMotionLayer0(0, 0.0f, 0.0f, 0.0f, 0);
  // Repeated here because the maximum of a lever depends on the frame count of motion 0, which is
  // known only after the resources are loaded.
  setWindNum(mWindNum);
  // The amount comes from the shared word, so a crank that peers have already wound starts in
  // their state, and the pose is set to match.
  mVol = getSharedVol();
  syncPose();
  if (liveStageNo() == omcrank::kStage201)
    for (ZeVector3& p : mStandPos) p.x += omcrank::kStand201Raise;
  // A crank that locks when full is closed here, before the part below could put a player back to
  // winding it.
  if (isDone() && (mAttr & kAttrLockFull)) {
    mAttr |= kAttrLocked;
    return;
  }
  // A player bit already set means somebody is at the crank, so the winding is taken up again for
  // that player.
  const s32 slot = getFirstPlayerBit();
  if (uPlayer* player = slot >= 0 ? playerOf(slot) : nullptr) {
    mUser = u8(slot);
    requestAction(kActWind, kNetFlagLocal, player, -1, 0);
  }
}

void uOmCrank::createZone() {
  AreaHitShape* shape = getAreaShape(0);
  if (!shape) return;
  // Each of the shape's two flags adjusts the zone's flags on its own: one picks the base set, the
  // other adds bits to it.
  u32 flags = shape->AngleFlag ? kZoneFlagsFirst : kZoneFlags;
  if (shape->TowardFlag) flags |= kZoneFlagsSecond;
  // The shape's centre is its offset in the crank's frame, which the
  // zone's follow bits turn and add to the crank's place every update; a
  // placement record's zone instead carries a stage point there, which
  // is why the common set-up (setZoneFromShape) is not used here.
  sAreaHit* zones = sAreaHit::get();
  if (cAreaHit* zone = zones ? zones->create(0, this) : nullptr) {
    zone->setShapeFrom(shape);
    zone->mFlags = flags;
    mpAreaHit.set(zone);
  }
}

void uOmCrank::update() {
  uObjModel::update();
  const sFps* fps = sFps::get();
  const f32 dt = fps ? fps->mDeltaSec : 0.0f;
  mTickTime += dt;
  // At most one tick is recorded per update. Several presses within a tick count as one, since
  // mbPressed is a latch that is cleared here.
  if (mTickTime >= kTick) {
    mHistoryPos = u8((u32(mHistoryPos) + 1) % mHistoryLen);
    setHistory(mHistoryPos, mbPressed);
    mbPressed = 0;
    // Subtracting the tick and not zeroing the timer carries the surplus over, so the sampling
    // rate does not drift with the frame rate.
    mTickTime -= kTick;
  }
  if (mOrderWait > 0.0f) mOrderWait -= mDeltaTime * dt;
}

// ---- Winding arithmetic

void uOmCrank::setWindNum(f32 n) {
  if (isWheel()) {
    mMaxVol = n * 50.0f;
  } else if (getVariant() <= 1) {
    if (const u32 frames = getMotion0Frames()) mMaxVol = f32(frames / 2) * n * 0.5f;
  }
  // The maximum must stay above zero, as cameraCallback divides by it.
  if (mMaxVol <= 0.0f) mMaxVol = 1.0f;
  mWindNum = n;
}

u32 uOmCrank::getMotion0Frames() const {
  const rMotionList* list = mpMotionList[0];
  const rMotionList::Motion* motion = list ? list->getMotion(0) : nullptr;
  return motion ? motion->mFrameNum : 0u;
}

// With x = 1 and a time scale of 1 the amount grows by 30 per second, or 0.5 in a frame of 1/60 s.
// A negative x unwinds, and the clamp keeps the result between 0 and mMaxVol.
void uOmCrank::addVol(f32 x) {
  const sFps* fps = sFps::get();
  // The unit's time scale times the frame's seconds: the frame's seconds
  // already hold the frame's length (the delta time counts base frames).
  mVol += mTimeScale * (fps ? fps->mDeltaSec : 0.0f) * x * 30.0f;
  mVol = std::clamp(mVol, 0.0f, mMaxVol);
  setSharedVol(mVol);
}

// The shared words are raw 32-bit values, so the float's bits are stored unchanged. A cleared word
// reads as 0.0, an unwound crank at rest.
f32 uOmCrank::getSharedVol() const { return std::bit_cast<f32>(mShared[0]); }
void uOmCrank::setSharedVol(f32 v) { mShared[0] = std::bit_cast<u32>(v); }
f32 uOmCrank::getSharedSpeed() const { return std::bit_cast<f32>(mShared[1]); }
void uOmCrank::setSharedSpeed(f32 v) { mShared[1] = std::bit_cast<u32>(v); }

void uOmCrank::resetVol() {
  mVol = 0.0f;
  setSharedVol(0.0f);
}

void uOmCrank::clearHistory() {
  // Clearing mHistoryLen bytes is enough: the buffer may be longer through rounding, but the count
  // never reads past that length.
  if (mHistory) std::memset(mHistory, 0, mHistoryLen);
  setSharedSpeed(0.0f);
}

u32 uOmCrank::countPressedTicks() const {
  if (!mHistory) return 0;
  return u32(std::count_if(mHistory, mHistory + mHistoryLen, [](u8 b) { return b != 0; }));
}

// For a wheel (rate 2.0) on stage 201 a human gets 2.0 * 0.35 = 0.7 with a pad and 0.7 * 1.5 =
// 1.05 with the keyboard. A computer-controlled winder keeps the full rate, and having no pad
// system counts as keyboard.
f32 uOmCrank::getRate() const {
  f32 x = 1.0f;
  if (liveStageNo() == omcrank::kStage201) {
    const uPlayer* winder = getWinder();
    if (!winder || !winder->isComputerControlled()) x = omcrank::kRate201;
  }
  const sNoxPad* pads = sNoxPad::get();
  const bool pad = pads && pads->getInputKind() != sNoxPad::kInputKeyboardMouse;
  return pad ? mWindRate * x : mWindRate * x * omcrank::kKeyboardRate;
}

f32 uOmCrank::getWindSpeed() {
  const uPlayer* winder = getWinder();
  if (!winder) return 0.0f;
  // A remote winder's presses are not counted here; the local crank chases the shared amount
  // instead and, once level with it, runs on at the shared speed.
  if (winder->isNetworkControlled()) {
    const f32 shared = getSharedVol();
    if (mVol < shared) {
      f32 d = (shared - mVol) * (1.0f / 15.0f);
      const f32 step = 1.0f / f32(mHistoryLen);
      // Rounding up to a whole tick share keeps a small gap from closing ever more slowly. With 32
      // ticks a gap of 3 gives 0.2, or 6.4 steps, which becomes 7/32 = 0.21875 before the rate is
      // applied.
      d = std::ceil(d / step) * step;
      return d * getRate();
    }
    return getSharedSpeed();
  }
  // With 8 of 32 ticks pressed and a rate of 2.0 the speed is 0.25 * 2.0 = 0.5.
  const f32 speed = getRate() * (f32(countPressedTicks()) / f32(mHistoryLen));
  // The speed is sent when it changes, so steady pressing causes no traffic.
  if (speed != getSharedSpeed()) {
    setSharedSpeed(speed);
    sendObjType5(1);
  }
  return speed;
}

void uOmCrank::syncPose() {
  const u32 frames = getMotion0Frames();
  // Without frames there is nothing to wrap the pose into.
  if (!frames) return;
  // The pose runs two frames per unit of mVol and wraps at the motion's end: with 120 frames, 90
  // gives 180, which shows as frame 60. A lever's full amount thus covers half as many cycles as
  // it has winds.
  mMotion[0].mFrame = std::fmod(mVol * 2.0f, f32(frames));
}

void uOmCrank::turnWheel(f32 angle) {
  uModel::Joint* joint = getJoint(0);
  if (!joint) return;
  ZeMatrix local = ZeMatrix::rotationZ(angle);
  // The angle is absolute and replaces the joint's former rotation. A pure rotation has no
  // translation, so the joint's own is copied back or the wheel would jump to its parent's origin.
  local[3].x = joint->mTrans.x;
  local[3].y = joint->mTrans.y;
  local[3].z = joint->mTrans.z;
  joint->setLocalMat(local);
}

// Levers use the first table row and wheels the second. Kind 3 gives entry 9 on a lever and 2 on a
// wheel, while kinds 0 and 4 are silent on wheels.
s32 uOmCrank::getSoundEntry(s32 kind) const {
  if (kind < 0 || kind >= kSeKindNum) return -1;
  const u32 v = getVariant();
  if (v > 3) return -1;
  return omcrank::kSoundEntry[v >= 2 ? 1 : 0][kind];
}

void uOmCrank::playSound(s32 kind) {
  const s32 entry = getSoundEntry(kind);
  sNoxSound* sound = sNoxSound::get();
  if (entry < 0 || !sound || !mSoundResource.get()) return;
  sound->playSeOnJoint(mSoundResource.get(), entry, this, this, 0);
}

uPlayer* uOmCrank::playerOf(s32 slot) { return uOmSwitch::playerOf(slot); }

void uOmCrank::getStandPoint(s32 slot, ZeVector3& point, ZeVector3& angle) {
  // The matrix is brought up to date first because the base point is read straight from it.
  updateWorldMatrix();
  const ZeVector3 base(mWorldMat.m[3].x, mWorldMat.m[3].y, mWorldMat.m[3].z);
  const ZeVector3 offset = slot >= 0 && slot < kSlotNum ? mStandPos[slot] : ZeVector3(0, 0, 0);
  angle = getAngle();
  // The offset is turned by the crank's own angle, so mStandAngle may be added only afterwards; it
  // changes where the player faces and not where it stands. A slot outside the range gets the
  // crank's own place.
  cSub::transformPoint(point, offset, base, angle);
  angle.y = cSub::wrapAngle(angle.y + mStandAngle);
}

// ---- Prompt callbacks

s32 uOmCrank::canWind(cUnit* owner, s32 slot, s32) {
  const uOmCrank* crank = omcrank::crankOf(owner);
  if (!crank || !omcrank::isCrankKind(*crank) || crank->mbNoUse) return 0;
  if (liveStageNo() != omcrank::kStage201) return 1;
  const uPlayer* player = playerOf(slot);
  // On stage 201 a computer-controlled player may wind at any time, while a human needs the
  // winding area to be active.
  if (player && player->isComputerControlled()) return 1;
  return omcrank::stage201AreaActive() ? 1 : 0;
}

void uOmCrank::onPressWind(cUnit* owner, s32 slot, s32, s32, f32) {
  uOmCrank* crank = omcrank::crankOf(owner);
  uPlayer* player = playerOf(slot);
  if (!crank || !player) return;
  player->startEventAction(&cOmEventPL_ActPre::DTI, crank, 0);
  crank->request(slot, kWhatWind, 0);
  // The hint goes with the press itself and does not wait for the grant.
  crank->giveStageHints(*player);
}

s32 uOmCrank::canOrderPartner(cUnit* owner, s32 slot, s32 arg) {
  uOmCrank* crank = omcrank::crankOf(owner);
  if (!crank || !omcrank::isCrankKind(*crank) || crank->mbNoUse || crank->mOrderWait > 0.0f) return 0;
  // For a prompt open to any player the test is repeated per slot, and one slot that passes is
  // enough.
  if (slot == cActionButton::kPlayerAny) {
    for (s32 s = 0; s < kSlotNum; ++s)
      if (canOrderPartner(owner, s, arg)) return 1;
    return 0;
  }
  uPlayer* player = playerOf(slot);
  if (!player) return 0;
  if (liveStageNo() != omcrank::kStage201) return player->canCallPartner(kPartnerCallKind, crank) ? 1 : 0;
  sInfoMan* info = sInfoMan::get();
  const s32 progress = info ? info->getLiveGameInfo().mProgress.mProgress : 0;
  // For a human on stage 201 this is the reverse of canWind: while the winding area is inactive
  // the partner can be ordered, once it is active the player can wind. From progress 4429 on no
  // order is offered there.
  return !player->isComputerControlled() && progress < omcrank::kProgress201 && !omcrank::stage201AreaActive() ? 1
                                                                                                             : 0;
}

void uOmCrank::onOrderPartner(cUnit* owner, s32 slot, s32, s32, f32) {
  uOmCrank* crank = omcrank::crankOf(owner);
  uPlayer* player = playerOf(slot);
  uPlayer* partner = player ? player->getPartner(1) : nullptr;
  if (!crank || !player || !partner) return;
  // The wait is set before the stage cases, so each of them blocks a new order until update has
  // counted it down.
  crank->mOrderWait = kOrderWaitSec;
  if (liveStageNo() != omcrank::kStage201) {
    player->callPartner(kPartnerCallKind, crank);
    return;
  }
  // A human partner cannot be commanded, so the presser sends a message instead, number 3 for
  // player 0 and 23 for the others.
  if (!partner->isComputerControlled()) {
    static constexpr s32 kMessage[2] = {3, 23};
    player->openPlayerMessage(9, 1, kMessage[player->mPlayerNo == 0 ? 0 : 1], -1, 5.0f, 0);
    return;
  }
  player->callPartner(kPartnerCallKind, crank);
  // The first order on stage 201 just sets the flag; later ones find it set and make the partner
  // speak.
  if (omcrank::gameFlag(omcrank::kFlagOrdered201)) {
    partner->requestNpcMessage(9, 1, 56, 41, 5.0f, ~0u, 1.0f);
    return;
  }
  if (aGame* game = aGame::get()) game->setGameFlagSync(omcrank::kFlagOrdered201, true);
}

void uOmCrank::onPressTurn(cUnit* owner, s32, s32, s32, f32) {
  // Nothing moves here; update picks the press up at its next tick.
  if (uOmCrank* crank = omcrank::crankOf(owner)) crank->mbPressed = 1;
}

s32 uOmCrank::canTurn(cUnit* owner, s32, s32) {
  const uOmCrank* crank = omcrank::crankOf(owner);
  return crank && !(crank->mAttr & kAttrLeaving) && !crank->isDone() ? 1 : 0;
}

void uOmCrank::onPressLeave(cUnit* owner, s32 slot, s32, s32, f32) {
  uOmCrank* crank = omcrank::crankOf(owner);
  uPlayer* player = playerOf(slot);
  if (!crank || !player) return;
  player->setHitEnable(0, 0);
  player->cancelHit();
  crank->request(slot, kWhatLeave, 0);
  // Set at once, so that canTurn and canLeave refuse further presses before the answer arrives.
  crank->mAttr |= kAttrLeaving;
}

s32 uOmCrank::canLeave(cUnit* owner, s32 slot, s32) {
  const uOmCrank* crank = omcrank::crankOf(owner);
  if (!crank) return 0;
  // A full crank that locks is left through kWhatFull, not by the player's own choice.
  if ((crank->mAttr & kAttrLockFull) && crank->isDone()) return 0;
  if (crank->mAttr & kAttrLeaving) return 0;
  const uPlayer* player = playerOf(slot);
  return player && player->getLinkedStateByte() == 0 ? 1 : 0;
}

// ---- Co-op routing

void uOmCrank::onRequest(s32 playerNo, s32 what, s32 arg) {
  // A peer's slot past the four players names nobody.
  if (!playerOf(playerNo)) return;
  // For winding the incoming argument is replaced by the verdict, 1 if the reservation succeeded
  // and 0 if not; the other requests pass unchanged.
  if (what == kWhatWind) arg = tryReserveShared(playerNo) ? 1 : 0;
  const sNoxNetwork* network = sNoxNetwork::get();
  if (network && network->isSessionUp())
    sendNetRequest(playerNo, what, arg);
  else
    onNetEvent(playerNo, what, arg);
}

void uOmCrank::onNetEvent(s32 playerNo, s32 what, s32 arg) {
  uPlayer* player = playerOf(playerNo);
  if (!player) return;
  switch (what) {
    case kWhatWind:
      if (arg == 1) {
        mUser = u8(playerNo);
        setPlayerBit(playerNo);
        requestAction(kActWind, kNetFlagLocal, player, -1, 0);
      } else {
        // A refused player is still in the preliminary action from onPressWind, and action 0 takes
        // it out again.
        player->requestAction(0, kNetFlagLocal, nullptr, -1, 0);
      }
      break;
    case kWhatLeave:
      leaveSteps(*player);
      break;
    case kWhatFull:
      // Setting the maximum outright brings each machine to the same full state, whatever amount
      // it had reached by itself.
      mVol = mMaxVol;
      if (mAttr & kAttrLockFull) mbDone = 1;
      leaveSteps(*player);
      break;
    case kWhatStageEnd:
      // The stage end fills the crank only during winding and, unlike kWhatFull, does not send the
      // player away.
      if (mActionNo != kActWind) break;
      mVol = mMaxVol;
      if (mAttr & kAttrLockFull) mbDone = 1;
      break;
    default:
      break;
  }
}

void uOmCrank::leaveSteps(uPlayer& player) {
  mAttr |= kAttrLeaving;
  // Wheels have a leaving action of their own for the player, while levers let go straight into
  // action 0.
  if (isWheel())
    player.startEventAction(&cActPlLeave::DTI, this, 0);
  else
    player.requestAction(0, kNetFlagLocal, nullptr, -1, 0);
}

// ---- Stage hints

namespace omcrank {

// The kinds test a computer-controlled presser at a crank beyond a z limit, nothing at all, or the
// game flags named in the row.
enum HintIf : u8 { kIfAiPresserNorth, kIfAlways, kIfFlags };
struct Hint {
  s32 mStage;
  HintIf mIf;
  s32 mClear;  // the flag that must be clear (then set); -1 none
  s32 mSet[2];  // flags that must be set; -1 none
  s32 mList;
  s32 mP[2], mQ[2];  // messages to the presser and its partner (-1: none)
  s32 mTable;
};
// The three rows for stage 207 form a chain through flags 67, 68 and 69. With 67 set and 68 clear
// the first row fails and the second gives its hint, then sets 68 for the third.
constexpr Hint kHints[] = {
    {107, kIfAiPresserNorth, -1, {-1, -1}, 7, {61, 46}, {-1, -1}, 8},
    {202, kIfAlways, -1, {-1, -1}, 2, {59, 44}, {60, 45}, 9},
    {207, kIfFlags, 67, {-1, -1}, 7, {56, 41}, {59, 44}, 9},
    {207, kIfFlags, 68, {67, -1}, 7, {57, 42}, {60, 45}, 9},
    {207, kIfFlags, 69, {67, 68}, 7, {58, 43}, {61, 46}, 9},
};
constexpr f32 kHintSeconds = 5.0f, kHintDelay = 1.0f, kNorthZ = -17000.0f;

}  // namespace omcrank

void uOmCrank::giveStageHints(uPlayer& presser) {
  if (mbHintGiven) return;
  const s32 stage = liveStageNo();
  const cNoxMainState* main = cNoxMainState::get();
  uPlayer* partner = presser.getPartner(1);
  if (stage == omcrank::kStage207) {
    if (!main || !(main->mSystemFlag & omcrank::kSystemBitHints207)) return;
    // Seen the bit, the hint counts as given, even with all three flags set.
    mbHintGiven = 1;
  }
  cNoxMainState* state = cNoxMainState::get();
  for (const omcrank::Hint& h : omcrank::kHints) {
    if (h.mStage != stage) continue;
    bool give = false;
    switch (h.mIf) {
      case omcrank::kIfAiPresserNorth:
        give = mWorldMat.m[3].z > omcrank::kNorthZ && presser.isComputerControlled();
        break;
      case omcrank::kIfAlways:
        give = true;
        break;
      case omcrank::kIfFlags:
        give = !omcrank::gameFlag(u32(h.mClear));
        // Entries of -1 are skipped, so a row with no required flags depends on its mClear flag
        // alone.
        for (s32 f : h.mSet)
          if (f >= 0 && !omcrank::gameFlag(u32(f))) give = false;
        break;
    }
    if (!give) continue;
    mbHintGiven = 1;
    presser.requestNpcMessage(h.mTable, h.mList, h.mP[0], h.mP[1], omcrank::kHintSeconds, ~0u, omcrank::kHintDelay);
    if (partner && h.mQ[0] >= 0)
      partner->requestNpcMessage(h.mTable, h.mList, h.mQ[0], h.mQ[1], omcrank::kHintSeconds, ~0u,
                                 omcrank::kHintDelay);
    if (h.mClear >= 0 && state) state->setGameFlag(u32(h.mClear));
    // Stopping here is essential on stage 207: the flag just set would satisfy the next row, and
    // the remaining hints would follow in the same press.
    break;
  }
}

// ---- The camera

s32 uOmCrank::cameraCallback(void* data, uCameraCallback::Request* request) {
  // The data pointer is cast without a check, so the callback has to be registered with the
  // winding action as its data.
  auto* event = static_cast<cActPlWind*>(data);
  uOmCrank* crank = event ? event->getCrank() : nullptr;
  if (!crank || !request) return 0;
  // The wound share drives the camera: at 0 the first offsets apply, at full the second, and at 75
  // of 150 the point halfway between them.
  const f32 t = crank->mVol / crank->mMaxVol;
  const auto through = [crank](const cUnitRef<uObjModel>& ref, s32 jointNo, const ZeVector3& local) {
    uObjModel* model = ref.get();
    if (!model) model = crank;
    model->updateWorldMatrix();
    // A negative or unknown joint falls back to the model's own matrix.
    const uModel::Joint* joint = jointNo >= 0 ? model->getJoint(jointNo) : nullptr;
    ZeVector3 out;
    cSub::transformPointByMatrix(out, local, joint ? joint->mWorldMat : model->mWorldMat);
    return out;
  };
  const auto lerp = [t](const ZeVector3& a, const ZeVector3& b) { return a * (1.0f - t) + b * t; };
  request->mTarget = through(crank->mpTargetModel, crank->mTargetJointNo, lerp(crank->mTargetOffset[0], crank->mTargetOffset[1]));
  request->mEye = through(crank->mpCameraModel, crank->mCameraJointNo, lerp(crank->mCameraOffset[0], crank->mCameraOffset[1]));
  request->mFov = crank->mFov;
  request->mRoll = 0.0f;
  request->mBlendSec = 0.0f;
  request->mTracking = 0.0f;
  // The flag is handed over for one request and then cleared, so later frames carry 0 until it is
  // set again.
  request->mbBlend = crank->mbCameraCut;
  crank->mbCameraCut = 0;
  return 0;
}

// ---- The four classes

namespace omcrank {

const uWork::ResourceRow kRows0872[] = {
    {"pawn\\om\\om0872\\model\\om0872", &rModel::DTI},
    {"pawn\\om\\om0872\\motion\\om0872", &rMotionList::DTI},
    {"pawn\\om\\om0872\\motion\\om0872pl", &rMotionList::DTI},
    {"sound\\se\\om\\se_om0872", &rSoundRequest::DTI},
    {"pawn\\om\\om0872\\soft\\om0872", &rAreaHitShape::DTI},
};
// Has its own model and sounds but shares the motions and the area shape of om0872, so a change to
// those affects both levers.
const uWork::ResourceRow kRows08a6[] = {
    {"pawn\\om\\om08a6\\model\\om08A6", &rModel::DTI},
    {"pawn\\om\\om0872\\motion\\om0872", &rMotionList::DTI},
    {"pawn\\om\\om0872\\motion\\om0872pl", &rMotionList::DTI},
    {"sound\\se\\om\\se_om08A6", &rSoundRequest::DTI},
    {"pawn\\om\\om0872\\soft\\om0872", &rAreaHitShape::DTI},
};
const uWork::ResourceRow kRows08eb[] = {
    {"pawn\\om\\om08eb\\model\\om08EB", &rModel::DTI},
    {"pawn\\om\\om08eb\\motion\\om08eb", &rMotionList::DTI},
    {"pawn\\om\\om08eb\\motion\\om08eb_pl", &rMotionList::DTI},
    {"sound\\se\\om\\se_om08eb", &rSoundRequest::DTI},
    {"pawn\\om\\om08eb\\soft\\om08eb", &rAreaHitShape::DTI},
    {"pawn\\om\\om08eb\\soft\\om08eb", &rObjAdj::DTI},
};
// Shares the motions and the area shape of om08eb; model, sounds and object adjustment are its
// own.
const uWork::ResourceRow kRows08df[] = {
    {"pawn\\om\\om08df\\model\\om08DF", &rModel::DTI},
    {"pawn\\om\\om08eb\\motion\\om08eb", &rMotionList::DTI},
    {"pawn\\om\\om08eb\\motion\\om08eb_pl", &rMotionList::DTI},
    {"sound\\se\\om\\se_om08df", &rSoundRequest::DTI},
    {"pawn\\om\\om08eb\\soft\\om08eb", &rAreaHitShape::DTI},
    {"pawn\\om\\om08df\\soft\\om08df", &rObjAdj::DTI},
};

// The array reference fixes the size, so a call has to supply a stand point for each player slot.
void setStand(uOmCrank& crank, const ZeVector3 (&stand)[uOmCrank::kSlotNum]) {
  std::copy(std::begin(stand), std::end(stand), std::begin(crank.mStandPos));
}

// The wheels (variants 2 and 3).
void setWheel(uOmCrank& crank) {
  crank.mRewindAccel = 0.1f;
  // The history length belongs in the constructor, as init sizes the buffer by it; raising it
  // after init would index past the buffer.
  crank.mHistoryLen = 32;
  crank.mAttr = uOmCrank::kAttrLockFull;
  crank.mWindRate = 2.0f;
  crank.mWindNum = 3.0f;
  for (ZeVector3& p : crank.mStandPos) p = ZeVector3(0, 0, 80);
  // The wheel's stand point is 80 along its z axis, and the half turn gives the player the
  // opposite yaw to the wheel's.
  crank.mStandAngle = cSub::kPi;
}

}  // namespace omcrank

uOm0872::uOm0872() {
  mRewindAccel = 0.5f;
  mHistoryLen = 24;
  // No attribute is set, so unlike the wheels this crank does not lock when it is full.
  mAttr = 0;
  omcrank::setStand(*this, {{58.64f, -100, -53.62f}, {58.64f, -100, -47.33f}, {58.64f, -100, -53.62f},
                            {58.64f, -100, -53.62f}});
}
uOm08a6::uOm08a6() {
  mRewindAccel = 0.1f;
  mHistoryLen = 32;
  mAttr = kAttrStayWound;
  omcrank::setStand(*this, {{78, -100, -53.62f}, {68, -100, -47.33f}, {68, -100, -47.33f}, {78, -100, -53.62f}});
}
uOm08eb::uOm08eb() { omcrank::setWheel(*this); }
uOm08df::uOm08df() { omcrank::setWheel(*this); }

// The count comes from the same array as the table, so adding a row needs no second change; rows
// must be an array, as std::size does not accept a pointer.
#define GW_CRANK_TABLE(name, rows)                                    \
  const uWork::ResourceRow* name::getResourceTable() { return rows; } \
  u32 name::getResourceCount() { return u32(std::size(rows)); }
GW_CRANK_TABLE(uOm0872, omcrank::kRows0872)
GW_CRANK_TABLE(uOm08a6, omcrank::kRows08a6)
GW_CRANK_TABLE(uOm08eb, omcrank::kRows08eb)
GW_CRANK_TABLE(uOm08df, omcrank::kRows08df)
#undef GW_CRANK_TABLE
