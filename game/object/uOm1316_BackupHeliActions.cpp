// The backup helicopters' actions and their gunner's: the free one flies to
// a flagged area, turns to its shooting heading and fires; the second
// appears on its game flag and follows its authored flights between points.
#include <cmath>

#include "game/flow/script/resource/rCommonEffect.h"
#include "game/flow/stage/aStageScript.h"
#include "game/flow/system/sFps.h"
#include "game/net/sNoxNetwork.h"
#include "game/object/CoopObjectHelpers.h"
#include "game/object/uOm1316_BackupHeli.h"
#include "game/object/uOmHeli_Opt.h"
#include "game/pawn/item/uItem.h"
#include "game/pawn/sub/cSub.h"
#include "game/view/sound/sNoxSound.h"
#include "render/resource/rModel.h"
#include "render/resource/rModelMontage.h"
#include "resource/rMotionList.h"
#include "sound/rSoundRequest.h"

// Runs each helicopter as a chain of actions in which one stores what the next reads. The free one
// waits for an area's flag, keeps the index in mAreaNo, flies there and attacks if the flag is
// still up; the second does the same with a point index in its shared word. The shot is a
// handshake over two flags, both named mbShootFlag: the gunner's says it is ready, the
// helicopter's that the shell may leave. The gunner's event actions raise them and heliAttackStep
// waits on them.
ZE_DTI_DEFINE_NOINSTANCE(uOm1316_BackupHeli::cActBase, cAction, 0, 0)
ZE_DTI_DEFINE(uOm1316_BackupHeli::cActWait, uOm1316_BackupHeli::cActBase, 0, 0)
ZE_DTI_DEFINE(uOm1316_BackupHeli::cActMove, uOm1316_BackupHeli::cActBase, 0, 0)
ZE_DTI_DEFINE(uOm1316_BackupHeli::cActAttack, uOm1316_BackupHeli::cActBase, 0, 0)
ZE_DTI_DEFINE_NOINSTANCE(uOm1316_BackupHeli::cEvActBase, cEventAct, 0, 0)
ZE_DTI_DEFINE(uOm1316_BackupHeli::cEvActOptA_Wait, uOm1316_BackupHeli::cEvActBase, 0, 0)
ZE_DTI_DEFINE(uOm1316_BackupHeli::cEvActOptA_Shoot, uOm1316_BackupHeli::cEvActBase, 0, 0)
ZE_DTI_DEFINE_NOINSTANCE(uOm1316_BackupHeli2::cActBase, cAction, 0, 0)
ZE_DTI_DEFINE(uOm1316_BackupHeli2::cActAppear, uOm1316_BackupHeli2::cActBase, 0, 0)
ZE_DTI_DEFINE(uOm1316_BackupHeli2::cActWait, uOm1316_BackupHeli2::cActBase, 0, 0)
ZE_DTI_DEFINE(uOm1316_BackupHeli2::cActPoint, uOm1316_BackupHeli2::cActBase, 0, 0)
ZE_DTI_DEFINE(uOm1316_BackupHeli2::cActAttack, uOm1316_BackupHeli2::cActBase, 0, 0)

namespace {
constexpr f32 kHeliActPi = 3.14159265358979f;
// Motion frames a second, used to turn the brake motion's length into seconds.
constexpr f32 kHeliMotionRate = 60.0f;

bool heliGameFlag(u32 n) { return aStageScript::gameFlag(n); }
void heliSetGameFlag(u32 n, bool on) { aStageScript::setGameFlag(n, on); }
// True for the one member that may decide for the session; with no network object or no session
// up, the local game decides.
bool heliIsHostOrOffline() {
  const sNoxNetwork* network = sNoxNetwork::get();
  return !network || !network->isSessionUp() || network->isHost();
}
// Layer 0's motion ended, or none plays there (a helicopter without its
// motion files cannot hang its actions).
bool heliMotionOver(const uModel& model) {
  const u16 no = model.mMotion[0].mMotionNo;
  return no == uModel::kNoMotion || !model.findMotion(no) || coopobject::isMotionOver(model);
}
// Answers 0 for a motion that is not found, so a caller must not take the result as a usable
// duration unchecked.
f32 heliMotionFrames(const uModel& model, u32 motionNo) {
  const auto* motion = static_cast<const rMotionList::Motion*>(model.findMotion(motionNo));
  return motion ? f32(motion->mFrameNum) : 0.0f;
}
// The gunner starts its shot with the helicopter as partner.
void heliStartShoot(uOmBackupHeliBase& heli) {
  if (uOmHeli_Opt* gunner = heli.getGunner())
    gunner->startEventAction(&uOm1316_BackupHeli::cEvActOptA_Shoot::DTI, &heli, 0);
}
// One attack frame: the gunner's shot once it is ready, the shell once the
// helicopter's flag says it leaves; answers true once the wait ran out.
bool heliAttackStep(uOmBackupHeliBase& heli, u8* step, f32* timer, const ZeVector3& target, bool fireSound) {
  switch (*step) {
    case 0: {
      // The gunner raises its flag when its wait action starts, so an attack that comes while it
      // is still recovering from the last shot holds here.
      const uOmHeli_Opt* gunner = heli.getGunner();
      if (gunner && gunner->mbShootFlag) {
        heliStartShoot(heli);
        *step = 1;
      } else if (!gunner) {
        *step = 1;
      }
      return false;
    }
    case 1:
      // The gunner's shoot action raises the helicopter's flag when the aim motion is over. If the
      // gunner is gone nobody would raise it, so the shell is fired without waiting.
      if (!heli.mbShootFlag && heli.getGunner()) return false;
      if (uItem* shell = heli.fireShell(target); shell && fireSound) {
        if (uOmHeli_Opt* gun = heli.getGun()) gun->playSeAt(uOm1316_BackupHeli2::cActAttack::kFireSound, shell->mPos);
      }
      *step = 2;
      return false;
    case 2:
      // The timer runs only from the shell's frame on, not while waiting for the gunner. It is
      // tested before it is lowered, so the frame that uses it up still answers false and the next
      // one answers true.
      if (*timer <= 0.0f) {
        *step = 3;
        return true;
      }
      *timer -= heli.getObjectStep();
      return false;
    // Step 3 answers false, so the end of the attack is reported once and the caller makes one
    // request for it.
    default:
      return false;
  }
}
}  // namespace

// ---- The free helicopter.

uOm1316_BackupHeli::Area* uOm1316_BackupHeli::getArea(s32 index) const {
  // An mAreaNo of -1 ends here as null, and the actions that read it then do nothing.
  if (index < 0 || u32(index) >= mAreaList.mLength) return nullptr;
  ZeObject* element = mAreaList.at(u32(index));
  return element ? element->castTo<Area>() : nullptr;
}

s32 uOm1316_BackupHeli::findRequestedArea() const {
  // With several flags up the lowest index wins; the others stay up and are found by a later wait.
  for (u32 n = 0; n < mAreaList.mLength; ++n)
    if (const Area* area = getArea(s32(n)); area && checkRequest(*area)) return s32(n);
  return -1;
}

bool uOm1316_BackupHeli::checkRequest(const Area& area) { return heliGameFlag(area.mRSF); }
// The flag belongs to the stage script, so areas given the same mRSF are requested and cleared
// together.
void uOm1316_BackupHeli::setRequest(const Area& area, bool on) { heliSetGameFlag(area.mRSF, on); }

namespace {
// The row order must match kActWait, kActMove and kActAttack, and the row count getActionCount.
const uPawn::ActionRow kHeliRows[3] = {{&uOm1316_BackupHeli::cActWait::DTI, 0},
                                       {&uOm1316_BackupHeli::cActMove::DTI, 0},
                                       {&uOm1316_BackupHeli::cActAttack::DTI, 0}};
// Ordered as kActAppear, kActWait, kActPoint and kActAttack, so the numbers differ from the free
// helicopter's: 1 is its move but this one's wait.
const uPawn::ActionRow kHeli2Rows[4] = {{&uOm1316_BackupHeli2::cActAppear::DTI, 0},
                                        {&uOm1316_BackupHeli2::cActWait::DTI, 0},
                                        {&uOm1316_BackupHeli2::cActPoint::DTI, 0},
                                        {&uOm1316_BackupHeli2::cActAttack::DTI, 0}};
}  // namespace

void uOm1316_BackupHeli::init() { initHeli(kRotorMotion); }
const uPawn::ActionRow* uOm1316_BackupHeli::getActionTable() { return kHeliRows; }

const uWork::ResourceRow* uOm1316_BackupHeli::getResourceTable() {
  // getResourceCount answers 8 with the last row included, so a new row needs the count raised
  // with it.
  static const ResourceRow kRows[] = {
      {"pawn\\om\\om1316\\model\\om1316", &rModel::DTI},
      {"pawn\\om\\om1316\\motion\\om1316", &rMotionList::DTI},
      {"pawn\\om\\om1316\\motion\\om1316_a", &rMotionList::DTI},
      {"effect\\cef\\om\\om1316", &rCommonEffect::DTI},
      {"pawn\\em\\em93\\model\\em9300", &rModel::DTI},
      {"pawn\\wp\\wp0d\\model\\wp0d00", &rModel::DTI},
      {"pawn\\wp\\wp0d\\model\\wp0d", &rModelMontage::DTI},
      {"", &ZeObject::DTI},
  };
  return kRows;
}

uOm1316_BackupHeli* uOm1316_BackupHeli::cActBase::getHeli() const {
  cUnit* owner = getOwner();
  return owner ? owner->castTo<uOm1316_BackupHeli>() : nullptr;
}

void uOm1316_BackupHeli::cActWait::start() {
  mStep[0] = 0;
  if (uOm1316_BackupHeli* heli = getHeli()) heli->setMotion(0, cActMove::kMotionHover, 90.0f, 0.0f, 1.0f, 0);
}

void uOm1316_BackupHeli::cActWait::move() {
  uOm1316_BackupHeli* heli = getHeli();
  if (!heli) return;
  const s32 area = heli->findRequestedArea();
  if (area < 0) return;
  // Stored before the request, because the move action's start reads it to find its destination.
  heli->mAreaNo = area;
  heli->requestAction(kActMove, 0, nullptr, -1, 0);
}

void uOm1316_BackupHeli::cActMove::start() {
  mStep[0] = 0;
  mMotionCount = 0;
  uOm1316_BackupHeli* heli = getHeli();
  const Area* area = heli ? heli->getArea(heli->mAreaNo) : nullptr;
  if (!area) return;
  const ZeVector3 to = area->mHeliPos - heli->mPos;
  // Within 100 of the hover place both the flight and the turn to the shooting angle are skipped,
  // and move goes straight to choosing the next action. The distance includes height.
  if (to.length() <= kNoFlightDist) {
    mStep[0] = kStepDone;
    return;
  }
  // The first turn faces the direction of flight; the shooting angle comes only with the braking.
  heli->startTurn(cSub::yawOfVector(to));
  heli->setMotion(0, kMotionFly, 30.0f, 0.0f, 1.0f, 0);
  mSpeed = kFlightStartSpeed;
}

void uOm1316_BackupHeli::cActMove::move() {
  uOm1316_BackupHeli* heli = getHeli();
  const Area* area = heli ? heli->getArea(heli->mAreaNo) : nullptr;
  if (!area) return;
  const f32 dt = heli->getObjectStep();
  const f32 dist = (area->mHeliPos - heli->mPos).length();
  switch (mStep[0]) {
    case 0: {
      heli->stepTurn();
      const f32 frames = heliMotionFrames(*heli, kMotionBrake);
      // Without the brake motion one frame stands in for its length, which puts the braking point
      // at about 8.3 from the target at full speed. With a motion of 60 frames it is 500 - 75 =
      // 425.
      const f32 brakeSec = frames > 0.0f ? frames / kHeliMotionRate : 1.0f / kHeliMotionRate;
      if (isBeyondBraking(dist, mSpeed, brakeSec)) {
        heli->mPos = stepFlight(heli->mPos, area->mHeliPos, &mSpeed, dt, true);
        return;
      }
      heli->setMotion(0, kMotionBrake, 90.0f, 0.0f, 1.0f, 0);
      // Starts a new turn from the present heading, even if the one toward the flight direction is
      // unfinished. The area's angle is in degrees, the turn in radians. The helicopter does not
      // move in this frame.
      heli->startTurn(area->mShootAngle * kHeliActPi / 180.0f);
      mStep[0] = 1;
      mMotionCount = 0;
      return;
    }
    case 1:
      heli->stepTurn();
      // The speed falls no lower than 10 a second, so the helicopter keeps closing in instead of
      // stopping short.
      if (dist > kArriveDist) {
        heli->mPos = stepFlight(heli->mPos, area->mHeliPos, &mSpeed, dt, false);
      } else if (mMotionCount != 0) {
        mStep[0] = 2;
        mMotionCount = 0;
        return;
      }
      // The count makes each follow-up motion start once. Without it the loop would be set again
      // whenever the last motion is over.
      if (mMotionCount == 0 && heliMotionOver(*heli)) {
        heli->setMotion(0, kMotionBrakeLoop, 10.0f, 0.0f, 1.0f, 0);
        ++mMotionCount;
      }
      return;
    case 2:
      if (mMotionCount == 0 && heliMotionOver(*heli)) {
        heli->setMotion(0, kMotionHover, 90.0f, 0.0f, 1.0f, 0);
        ++mMotionCount;
      }
      // The turn alone ends this step, even if the hover motion has not been set yet.
      if (heli->stepTurn()) mStep[0] = kStepDone;
      return;
    default:
      // The flag is read again because it may have been lowered during the flight, in which case
      // no shot is fired.
      heli->requestAction(checkRequest(*area) ? kActAttack : kActWait, 0, nullptr, -1, 0);
      return;
  }
}

void uOm1316_BackupHeli::cActAttack::start() {
  mStep[0] = 0;
  mTimer = kAttackSec;
  uOm1316_BackupHeli* heli = getHeli();
  if (!heli) return;
  heli->mbShootFlag = 0;
  // Lowered at the start, so the next wait does not pick this area again for the same request,
  // while a flag raised during the attack is still served afterwards.
  if (const Area* area = heli->getArea(heli->mAreaNo)) setRequest(*area, false);
}

void uOm1316_BackupHeli::cActAttack::move() {
  uOm1316_BackupHeli* heli = getHeli();
  const Area* area = heli ? heli->getArea(heli->mAreaNo) : nullptr;
  if (!area) return;
  // No fire sound here: this helicopter's resource table lists no sound requests.
  if (heliAttackStep(*heli, &mStep[0], &mTimer, area->mTargetPos, false))
    heli->requestAction(kActWait, 0, nullptr, -1, 0);
}

// ---- The gunner.

uOmHeli_Opt* uOm1316_BackupHeli::cEvActBase::getGunner() const {
  cUnit* owner = getOwner();
  return owner ? owner->castTo<uOmHeli_Opt>() : nullptr;
}

// Cast to the shared base, since either kind of helicopter can be the partner.
uOmBackupHeliBase* uOm1316_BackupHeli::cEvActBase::getHeli() const {
  cUnit* partner = isPartnerValid() ? getPartner() : nullptr;
  return partner ? partner->castTo<uOmBackupHeliBase>() : nullptr;
}

bool uOm1316_BackupHeli::cEvActBase::isMotionOver() const {
  const uOmHeli_Opt* gunner = getGunner();
  return !gunner || heliMotionOver(*gunner);
}

void uOm1316_BackupHeli::cEvActOptA_Wait::start() {
  cEvActBase::start();
  if (uOmHeli_Opt* gunner = getGunner()) {
    gunner->setMotion(0, 0, 20.0f, 0.0f, 1.0f, 0);
    // Tells heliAttackStep that the next shot may begin.
    gunner->mbShootFlag = 1;
  }
}

s32 uOm1316_BackupHeli::cEvActOptA_Wait::eventMove() {
  // Has no end of its own: it runs until another event action replaces it or one of the two units
  // is gone.
  return getGunner() && getHeli() ? kStateRunning : kStateAborted;
}

void uOm1316_BackupHeli::cEvActOptA_Shoot::start() {
  cEvActBase::start();
  mStep[0] = 0;
  // Both flags go down together: the gunner is busy, and a flag left from an earlier shot must not
  // release the shell before the aim is over.
  if (uOmHeli_Opt* gunner = getGunner()) gunner->mbShootFlag = 0;
  if (uOmBackupHeliBase* heli = getHeli()) heli->mbShootFlag = 0;
}

namespace {
// A scale of 0 shrinks what hangs on the muzzle joint to nothing and 1 brings it back. The
// matrices are rebuilt at once, from local to world to joints, so the new scale is in them on
// return.
void heliGunMuzzleScale(uOmBackupHeliBase& heli, f32 scale) {
  uOmHeli_Opt* gun = heli.getGun();
  uModel::Joint* joint = gun ? gun->getJoint(uOmBackupHeliBase::kMuzzleJoint) : nullptr;
  if (!joint) return;
  joint->mScale = ZeVector3(scale, scale, scale);
  gun->updateLocalMatrix();
  gun->updateWorldMatrix();
  gun->updateJointMatrices();
}
}  // namespace

s32 uOm1316_BackupHeli::cEvActOptA_Shoot::eventMove() {
  uOmHeli_Opt* gunner = getGunner();
  uOmBackupHeliBase* heli = getHeli();
  if (!gunner || !heli) return kStateAborted;
  switch (mStep[0]) {
    case 0:
      gunner->setMotion(0, kMotionAim, 20.0f, 0.0f, 1.0f, 4);
      mStep[0] = 1;
      break;
    case 1:
      if (!isMotionOver()) break;
      gunner->setMotion(0, kMotionFire, 20.0f, 0.0f, 1.0f, 4);
      heliGunMuzzleScale(*heli, 0.0f);
      // Releases the shell: heliAttackStep is waiting in its step 1 for this.
      heli->mbShootFlag = 1;
      mStep[0] = 2;
      break;
    case 2:
      if (!isMotionOver()) break;
      gunner->setMotion(0, kMotionRecover, 20.0f, 0.0f, 1.0f, 4);
      heliGunMuzzleScale(*heli, 1.0f);
      // The gun is a unit of its own, so its reload motion is started separately from the gunner's
      // recovery.
      if (uOmHeli_Opt* gun = heli->getGun()) gun->setMotion(0, kGunMotionReload, 0.0f, 0.0f, 1.0f, 4);
      mStep[0] = 3;
      break;
    default:
      if (!isMotionOver()) break;
      // The wait action raises the gunner's ready flag again, without which the next attack would
      // stay in its first step.
      gunner->startEventAction(&cEvActOptA_Wait::DTI, heli, 0);
      return kStateFinished;
  }
  return kStateRunning;
}

// ---- The point-following helicopter.

uOm1316_BackupHeli2::Point* uOm1316_BackupHeli2::getPoint(s32 index) const {
  // The index is a place in the list, not a point's mPointNo. Target and old point are kept as
  // indices, while motions are chosen by mPointNo.
  if (index < 0 || u32(index) >= mPointList.mLength) return nullptr;
  ZeObject* element = mPointList.at(u32(index));
  return element ? element->castTo<Point>() : nullptr;
}

uOm1316_BackupHeli2::Point* uOm1316_BackupHeli2::getTargetPoint() const { return getPoint(getTargetIndex()); }

bool uOm1316_BackupHeli2::checkRequest(const Point& point) { return heliGameFlag(point.mRSF); }
void uOm1316_BackupHeli2::setRequest(const Point& point, bool on) { heliSetGameFlag(point.mRSF, on); }

bool uOm1316_BackupHeli2::checkPointRequest() {
  if (!heliIsHostOrOffline()) return false;
  for (u32 n = 0; n < mPointList.mLength; ++n) {
    const Point* point = getPoint(s32(n));
    // An index above 2 is refused by setTargetPoint, and the search then goes on. The target is
    // written before the request, as the point action reads it from the shared word.
    if (!point || !checkRequest(*point) || !setTargetPoint(s32(n))) continue;
    requestAction(kActPoint, 0, nullptr, -1, 0);
    return true;
  }
  return false;
}

void uOm1316_BackupHeli2::playIdle(s32 pointNo) {
  if (pointNo < 0 || pointNo > 2) return;
  // Lets callers ask every frame without restarting the motion. The idle motions carry the point
  // numbers themselves, 0 to 2.
  if (mMotion[0].mMotionNo == u32(pointNo)) return;
  setMotion(0, u32(pointNo), 90.0f, 0.0f, 1.0f, 0x1000);
}

void uOm1316_BackupHeli2::init() {
  initHeli(kRotorMotion);
  if (sNoxSound* sound = sNoxSound::get(); sound && mSoundResource.get())
    sound->playSeOnJoint(mSoundResource.get(), 0, this, this, 0);
}

const uPawn::ActionRow* uOm1316_BackupHeli2::getActionTable() { return kHeli2Rows; }

const uWork::ResourceRow* uOm1316_BackupHeli2::getResourceTable() {
  // The sound row in fifth place moves the models one place down from the free helicopter's table,
  // so indices do not carry over. The count of 10 includes the last row.
  static const ResourceRow kRows[] = {
      {"pawn\\om\\om1316\\model\\om1316", &rModel::DTI},
      {"pawn\\om\\om1316\\motion\\om1316_2", &rMotionList::DTI},
      {"pawn\\om\\om1316\\motion\\om1316_a", &rMotionList::DTI},
      {"effect\\cef\\om\\om1316", &rCommonEffect::DTI},
      {"sound\\se\\om\\se_om1316", &rSoundRequest::DTI},
      {"pawn\\em\\em93\\model\\em9300", &rModel::DTI},
      {"pawn\\wp\\wp0d\\model\\wp0d00", &rModel::DTI},
      {"pawn\\wp\\wp0d\\model\\wp0d", &rModelMontage::DTI},
      {"sound\\se\\wp\\se_wp0d", &rSoundRequest::DTI},
      {"", &ZeObject::DTI},
  };
  return kRows;
}

void uOm1316_BackupHeli2::moveObject() {
  uOmBackupHeliBase::moveObject();
  stepRotor(getObjectStep());
}

void uOm1316_BackupHeli2::stepRotor(f32 dt) {
  // The remainder keeps the angle within one turn, so it does not lose precision over time. A 60th
  // of a second adds about 0.449 radians, or 14 frames to a turn.
  mRotorAngle = std::fmod(mRotorAngle + kRotorRate * dt, 2.0f * kHeliActPi);
  for (s32 no : {1, 2}) {
    uModel::Joint* joint = getJoint(no);
    if (!joint) continue;
    // A turn about the joint's own Y, its place kept.
    ZeMatrix local = ZeMatrix::rotationY(mRotorAngle);
    // A pure rotation carries no offset; without these the rotor would sit at its parent joint's
    // origin.
    local[3].x = joint->mTrans.x;
    local[3].y = joint->mTrans.y;
    local[3].z = joint->mTrans.z;
    joint->setLocalMat(local);
  }
}

uOm1316_BackupHeli2* uOm1316_BackupHeli2::cActBase::getHeli() const {
  cUnit* owner = getOwner();
  return owner ? owner->castTo<uOm1316_BackupHeli2>() : nullptr;
}

void uOm1316_BackupHeli2::cActAppear::start() {
  mStep[0] = 0;
  uOm1316_BackupHeli2* heli = getHeli();
  if (!heli) return;
  heli->mOldPoint = 0;
  // The actions of this kind set no position but the origin; the flights themselves come from the
  // motions.
  heli->mPos = ZeVector3(0, 0, 0);
  heli->setAngle(ZeVector3(0, 0, 0));
  heli->setDrawEnable(false);
  heli->killEffects();
}

void uOm1316_BackupHeli2::cActAppear::move() {
  uOm1316_BackupHeli2* heli = getHeli();
  if (!heli) return;
  if (mStep[0] == 0) {
    if (!heliGameFlag(kAppearFlag)) return;
    // The motion is set before drawing is turned on, so the helicopter first shows in its
    // appearing pose. The effects killed in start are made again here.
    heli->setMotion(0, kAppearMotion, 0.0f, 0.0f, 1.0f, 4);
    heli->setDrawEnable(true);
    heli->createCommonEffects();
    mStep[0] = 1;
    return;
  }
  if (heliMotionOver(*heli)) heli->requestAction(kActWait, kNetFlagLocal, nullptr, -1, 0);
}

void uOm1316_BackupHeli2::cActWait::start() {
  mStep[0] = 0;
  mMotionCount = 0;
  if (uOm1316_BackupHeli2* heli = getHeli()) {
    heli->mPos = ZeVector3(0, 0, 0);
    heli->setAngle(ZeVector3(0, 0, 0));
  }
}

void uOm1316_BackupHeli2::cActWait::move() {
  uOm1316_BackupHeli2* heli = getHeli();
  if (!heli) return;
  // The step stops further requests once one has been made. Members that are not the host get
  // false and stay in step 0.
  if (mStep[0] == 0 && heli->checkPointRequest()) mStep[0] = 1;
  if (mMotionCount != 0) return;
  // Runs in the first frame only, even when a request was just made. mOldPoint is an index, so the
  // point is looked up for its number.
  if (const Point* old = heli->getPoint(heli->mOldPoint)) heli->playIdle(old->mPointNo);
  ++mMotionCount;
}

void uOm1316_BackupHeli2::cActPoint::move() {
  uOm1316_BackupHeli2* heli = getHeli();
  const Point* target = heli ? heli->getTargetPoint() : nullptr;
  if (!target) return;
  switch (mStep[0]) {
    case 0: {
      const Point* old = heli->getPoint(heli->mOldPoint);
      const s32 motion = old ? transitionMotion(old->mPointNo, target->mPointNo) : -1;
      // No flight is needed when the helicopter is already at the point, so a repeated request
      // there leads straight to the attack. A missing old point or a number above 2 also ends
      // here.
      if (motion < 0) {
        mStep[0] = kStepDone;
        return;
      }
      heli->setMotion(0, u32(motion), 90.0f, 0.0f, 1.0f, 4);
      mStep[0] = 1;
      return;
    }
    case 1:
      if (heliMotionOver(*heli)) mStep[0] = kStepDone;
      return;
    default:
      heli->playIdle(target->mPointNo);
      // Each member settles into the idle motion, but the host alone picks the next action.
      if (!heliIsHostOrOffline()) return;
      heli->requestAction(checkRequest(*target) ? kActAttack : kActWait, 0, nullptr, -1, 0);
      return;
  }
}

void uOm1316_BackupHeli2::cActPoint::end() {
  // The old point changes only when the action ends, because step 0 needs the point of departure
  // to choose its motion. The index comes from one byte, so it fits the u8.
  if (uOm1316_BackupHeli2* heli = getHeli(); heli && heli->getTargetPoint()) heli->mOldPoint = u8(heli->getTargetIndex());
}

void uOm1316_BackupHeli2::cActAttack::start() {
  mStep[0] = 0;
  mTimer = kAttackSec;
  uOm1316_BackupHeli2* heli = getHeli();
  if (!heli) return;
  heli->mbShootFlag = 0;
  // Clears the request as the attack begins, so the following wait does not send the helicopter to
  // the same point again.
  if (const Point* point = heli->getTargetPoint()) setRequest(*point, false);
}

void uOm1316_BackupHeli2::cActAttack::move() {
  uOm1316_BackupHeli2* heli = getHeli();
  const Point* point = heli ? heli->getTargetPoint() : nullptr;
  if (!point) return;
  // Unlike the free helicopter, this one plays the gun's fire sound at the shell's position.
  if (heliAttackStep(*heli, &mStep[0], &mTimer, point->mTargetPos, true))
    heli->requestAction(kActWait, kNetFlagLocal, nullptr, -1, 0);
}
