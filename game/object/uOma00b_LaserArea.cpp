// The sweeping laser trap: its records, path copies and zone, the wait,
// sweep and sleep actions, the beam's effects and its attack nodes.
#include "game/object/uOma00b_LaserArea.h"

#include <cmath>

#include "core/object/ZePropertyList.h"
#include "effect/particle/uEffectVFR.h"
#include "game/flow/script/areahit/AreaHitShape.h"
#include "game/flow/script/areahit/cAreaHit.h"
#include "game/object/uOmSwitch.h"
#include "game/pawn/hit/cHitParam.h"
#include "game/pawn/sub/cSub.h"
#include "game/view/effect/sNoxEffect.h"
#include "game/view/effect/uNoxEffect.h"
#include "game/view/sound/sNoxSound.h"
#include "sound/rSoundRequest.h"

// Actions drive the trap, while the trap holds the state they share: phase, point index, timer,
// duration, spot and effect handles. The wait action polls the zone, the laser action walks the
// path segment by segment through its phases, and the sleep action counts time before asking for
// the wait again. Transitions are requested only where isHostHere is true; timers, effects and hit
// nodes run wherever the actions run. The laser action keeps raw pointers into the trap's own path
// copies, so the path has to be set before a sweep and stay unchanged during it.
ZE_DTI_DEFINE(uOma00b_LaserArea, uObjModel, 0, uOma00b_LaserArea::kKindId)
ZE_DTI_DEFINE(uOma00b_LaserArea::Pos, ZeObject, 0, 0)
ZE_DTI_DEFINE(uOma00b_LaserArea::cActBase, cAction, 0, 0)
ZE_DTI_DEFINE(uOma00b_LaserArea::cActWait, uOma00b_LaserArea::cActBase, 0, 0)
ZE_DTI_DEFINE(uOma00b_LaserArea::cActLaser, uOma00b_LaserArea::cActBase, 0, 0)
ZE_DTI_DEFINE(uOma00b_LaserArea::cActSleep, uOma00b_LaserArea::cActBase, 0, 0)

namespace laserarea {

using Trap = uOma00b_LaserArea;

// The rows follow the order of the Action enum. Both sleep rows share one class, and the second
// value tells them apart when cActSleep reads mArg.
const uPawn::ActionRow kTrapRows[Trap::kActionNum] = {
    {&Trap::cActWait::DTI, 0},
    {&Trap::cActLaser::DTI, 0},
    {&Trap::cActSleep::DTI, Trap::kActSleep},
    {&Trap::cActSleep::DTI, Trap::kActSleepHit},
};

// The null row is included in the 2 that getResourceCount returns.
const uWork::ResourceRow kTrapResources[] = {
    {"sound\\se\\om\\se_om0952", &rSoundRequest::DTI},
    {nullptr, nullptr},
};

const ZeVector3 kProjector[2] = {ZeVector3(-1195, 2820, 10890), ZeVector3(1080, 2820, 10890)};

sNoxEffect::EffectKey stageKey(u32 number) {
  sNoxEffect::EffectKey key;
  key.mWord[sNoxEffect::EffectKey::kKind] = sNoxEffect::kKindStage;
  key.mWord[sNoxEffect::EffectKey::kIdLow] = Trap::kEffectStage;
  key.mWord[sNoxEffect::EffectKey::kNo] = number;
  return key;
}

// The bounds are exclusive, and a single NaN, infinite or too large coordinate rejects the whole
// point.
bool inRange(const ZeVector3& p) {
  const auto in = [](f32 v) { return std::isfinite(v) && v > -1e8f && v < 1e8f; };
  return in(p.x) && in(p.y) && in(p.z);
}

void requestTrapAction(Trap& trap, s32 action) { trap.requestAction(action, 0, nullptr, -1, 0); }

}  // namespace laserarea

// ---- Records

void uOma00b_LaserArea::Pos::registerProperties(ZePropertyList* list) {
  ZeObject::registerProperties(list);
  list->addMember(this, "mPos", ZeProperty::kVector3, &mPos);
  list->addMember(this, "mSec", ZeProperty::kF32, &mSec);
  list->addMember(this, "mHitRad", ZeProperty::kF32, &mHitRad);
}

uOma00b_LaserArea::uOma00b_LaserArea() { setHitMasks(kAttackWord, kDamageWord); }

// Repeats the teardown of preDelete for a trap destroyed without it. Actions go before the path
// list because a running cActLaser points into it.
uOma00b_LaserArea::~uOma00b_LaserArea() {
  clearActions();
  endEffects();
  mPosList.deleteAll();
  removeZone(mpZone);
}

void uOma00b_LaserArea::registerProperties(ZePropertyList* list) {
  // The pawn's, not the object base's: the trap has no model to show them.
  uPawn::registerProperties(list);
  list->addMember(this, "mSleepSec", ZeProperty::kF32, &mSleepSec);
  list->addMember(this, "mProjector", ZeProperty::kU8, &mProjector);
}

const uWork::ResourceRow* uOma00b_LaserArea::getResourceTable() { return laserarea::kTrapResources; }
const uPawn::ActionRow* uOma00b_LaserArea::getActionTable() { return laserarea::kTrapRows; }

void uOma00b_LaserArea::init() {
  uObjModel::init();
  loadResources(getResourceTable(), getResourceCount());
  mScrAdj.mbSleep = true;
  buildActionTable(getActionTable(), getActionCount());
  // The first wait is requested locally and without a host check; later transitions go through
  // requestTrapAction on the host.
  requestAction(kActWait, uPawn::kNetFlagLocal, nullptr, -1, 0);
  // Takes effect only if setPosList ran before init. With an empty path or an out-of-range first
  // point, mPos stays as it was.
  if (const Pos* first = getPos(0); first && laserarea::inRange(first->mPos)) mPos = first->mPos;
}

void uOma00b_LaserArea::preDelete() {
  removeZone(mpZone);
  // Nulled so that the destructor does not hand the same zone to removeZone again.
  mpZone = nullptr;
  clearActions();
  endEffects();
  mPosList.deleteAll();
  uObjModel::preDelete();
}

void uOma00b_LaserArea::setZoneShape(AreaHitShape* shape) {
  // A rejected shape leaves the zone set earlier in place.
  if (!shape || !shape->castTo<AHShapeBoxRotate>()) return;
  mpZone = setZoneFromShape(mpZone, shape, kZoneAngle, kZonePlain);
}

// Replaces the whole path, even when the new list holds no usable point. Call it only while no
// sweep runs, since cActLaser's mpStart and mpEnd point at the copies deleted here.
void uOma00b_LaserArea::setPosList(const ZeArray& list) {
  mPosList.deleteAll();
  bool cut = false;
  for (u32 n = 0; n < list.mLength; ++n) {
    ZeObject* entry = list.at(n);
    if (!entry || !entry->castTo<Pos>()) continue;
    // The point index is a byte: a longer path would wrap it.
    if (mPosList.mLength >= kPosMax) {
      // Reached only when a further valid point turns up after 255 are stored, so a path of
      // exactly 255 does not count as cut.
      cut = true;
      break;
    }
    ZeObject* copy = cSub::cloneObject(entry, ZeProperty::kAttrReadOnly | ZeProperty::kAttrNotStored);
    if (copy && copy->castTo<Pos>())
      mPosList.push(copy);
    else
      delete copy;
  }
  // Counts one per call, however many points were dropped.
  if (cut) ++mCutPaths;
}

// Null past the last point is a normal answer: the laser action reads it as the end of the path.
const uOma00b_LaserArea::Pos* uOma00b_LaserArea::getPos(u32 n) const {
  ZeObject* entry = n < mPosList.mLength ? mPosList.at(n) : nullptr;
  return entry ? entry->castTo<Pos>() : nullptr;
}

ZeVector3 uOma00b_LaserArea::getProjectorPos() const {
  // mProjector is an editable byte, so values from 2 up fall back to the origin instead of reading
  // past the table.
  return mProjector < 2 ? laserarea::kProjector[mProjector] : ZeVector3(0, 0, 0);
}

bool uOma00b_LaserArea::isSweeping() const {
  if (!isMove() || mActionNo != kActLaser) return false;
  // Only the delay of the first segment needs the time test. With a first stamp of 2 s, this turns
  // true once the timer reaches about 1.9 s.
  return mPosIndex > 0 || mPhase != kPhaseDelay || mDuration - mLaserTimer <= kSweepLead;
}

bool uOma00b_LaserArea::isBusy() const { return isMove() && mActionNo != kActWait; }

// The trap stores handles, not pointers, and looks the effect up on each use because it may have
// ended meanwhile. Handle 0 marks an empty slot.
uNoxEffect* uOma00b_LaserArea::getEffect(u32 index) const {
  sNoxEffect* effects = sNoxEffect::get();
  return effects && index < kEffNum && mEffect[index] ? effects->findOwnerEffect(mEffect[index]) : nullptr;
}

void uOma00b_LaserArea::setMoveEnable(bool on) {
  // The base call comes first because syncEffectBits copies the state out of mFlags.
  uObjModel::setMoveEnable(on);
  syncEffectBits();
  if (sNoxSound* sound = sNoxSound::get()) {
    sound->playSe(mSoundResource.get(), kSeEnd, this);
    sound->stopSe(mSoundResource.get(), kSeStopped, this, kSeStopFade);
  }
}

void uOma00b_LaserArea::setDrawEnable(bool on) {
  uObjModel::setDrawEnable(on);
  syncEffectBits();
  if (sNoxSound* sound = sNoxSound::get()) {
    sound->playSe(mSoundResource.get(), kSeEnd, this);
    sound->stopSe(mSoundResource.get(), kSeStopped, this, kSeStopFade);
  }
}

void uOma00b_LaserArea::syncEffectBits() {
  for (u32 i = 0; i < kEffNum; ++i)
    if (uNoxEffect* effect = getEffect(i)) {
      effect->setMove((mFlags & kFlagMove) != 0);
      effect->setDraw((mFlags & kFlagTrans) != 0);
    }
}

void uOma00b_LaserArea::spawnEffects() {
  sNoxEffect* effects = sNoxEffect::get();
  if (!effects) return;
  const u32 numbers[kEffNum] = {kEffectBeam, kEffectSpot, kEffectTravel};
  // Filled slots are skipped, so a repeated call does not replace a handle that endEffects still
  // needs. The effects appear at mSpot, which onStart has set to the first point.
  for (u32 i = 0; i < kEffNum; ++i)
    if (!mEffect[i]) mEffect[i] = effects->spawnById(laserarea::stageKey(numbers[i]), mSpot);
}

void uOma00b_LaserArea::endEffects() {
  // Ended at once, as an owned effect is: on a held line (the game's
  // effects held, or the stage on its way out) a killed one would wait
  // there unreaped.
  sNoxEffect* effects = sNoxEffect::get();
  for (s32& handle : mEffect) {
    if (uNoxEffect* effect = effects && handle ? effects->findOwnerEffect(handle) : nullptr) {
      effects->unlinkEffect(effect);
      uNoxEffect::endOwned(effect);
    }
    // Cleared even when the effect is already gone, so the slot can be filled by the next sweep
    // and a second endEffects finds nothing to do.
    handle = 0;
  }
  mbTravelOn = false;
}

// ---- Actions

uOma00b_LaserArea* uOma00b_LaserArea::cActBase::getTrap() const {
  cUnit* owner = getOwner();
  return owner ? owner->castTo<uOma00b_LaserArea>() : nullptr;
}

// The three hooks look up the trap and pass it on by reference, so the on... methods need no null
// check; with no trap as owner they do nothing.
void uOma00b_LaserArea::cActBase::start() {
  if (uOma00b_LaserArea* trap = getTrap()) onStart(*trap);
}

void uOma00b_LaserArea::cActBase::end() {
  if (uOma00b_LaserArea* trap = getTrap()) onEnd(*trap);
}

void uOma00b_LaserArea::cActBase::move() {
  if (uOma00b_LaserArea* trap = getTrap()) onMove(*trap);
}

void uOma00b_LaserArea::cActWait::onMove(uOma00b_LaserArea& trap) {
  // Without a zone the trap stays in the wait.
  if (uOmSwitch::isHostHere() && trap.mpZone && (trap.mpZone->mResult & cAreaHit::kResultPlayer))
    laserarea::requestTrapAction(trap, kActLaser);
}

void uOma00b_LaserArea::cActLaser::onStart(uOma00b_LaserArea& trap) {
  mbHitPlayer = false;
  // One segment needs two points; a shorter path goes straight back to the wait.
  if (trap.getPosCount() < 2) {
    if (uOmSwitch::isHostHere()) laserarea::requestTrapAction(trap, kActWait);
    return;
  }
  trap.mPosIndex = 0;
  mpStart = trap.getPos(0);
  mpEnd = trap.getPos(1);
  mTrailPos = mpStart->mPos;
  trap.mSpot = mpStart->mPos;
  // Stamps count from the start of the action, so the first one is the delay before the beam.
  // Stamps of 2, 5 and 6 give a 2 s delay, a 3 s segment and a 1 s segment.
  trap.mDuration = mpStart->mSec;
  trap.mLaserTimer = 0.0f;
  trap.mPhase = kPhaseDelay;
  cHit& hit = trap.mHit;
  hit.clear();
  // The phase is already set, so if setup fails the sweep still runs, only without attack nodes.
  if (!hit.setup(&trap, kNodeNum, true)) return;
  // Each pair adds its capsule before its sphere; onMove relies on this order when it takes node 1
  // as a sphere.
  for (u32 pair = 0; pair < 2; ++pair)
    for (u32 shape : {u32(cNoxTree::kShapeCapsule), u32(cNoxTree::kShapeSphere)}) {
      cHit::Node* node = hit.addNode(cHit::Node::kTypeAttack, shape);
      if (!node) continue;
      node->mEntry = true;
      node->mAttackSerial = cHit::newAttackSerial();
      node->mpSource = &trap;
      node->mAttackMask = kAttackValue[pair];
      node->mDamageMask = trap.mHitSetGroup[1];
      node->mpAttackCallback = &cHit::onAttackHit;
      node->mpDmgInfo = hit.getDmgInfo();
      node->mpHit = &hit;
      node->setHitParam(kHitParam[pair]);
      if (shape == cNoxTree::kShapeCapsule) node->mRadius = node->mRadiusBase = kCapsuleRadius;
    }
}

void uOma00b_LaserArea::cActLaser::onMove(uOma00b_LaserArea& trap) {
  const bool host = uOmSwitch::isHostHere();
  // What the beam struck in the last hit pass.
  if (cHit::Node* node = trap.mHit.getHittingNode(); node && (node->isAttack() || node->isSensor())) {
    cAtkParam* param = node->getAtkParam();
    const cAtkParam::HitUnit* hitUnit = param ? param->getHitUnit(0) : nullptr;
    if (cUnit* target = hitUnit ? hitUnit->mpUnit.get() : nullptr) {
      const f32 at[3] = {hitUnit->mPos.x, hitUnit->mPos.y, hitUnit->mPos.z};
      if (sNoxSound* sound = sNoxSound::get()) sound->playSeAt(trap.mSoundResource.get(), kSeHit, &trap, at);
      const uPawn* pawn = target->castTo<uPawn>();
      // The top byte of the kind id picks out players; this trap's own 0x06a00b00 gives 0x06 and
      // would not match. The flag stays set until the next sweep starts.
      if (pawn && (pawn->getKindId() >> 24) == 0x01) mbHitPlayer = true;
    }
  }
  // The phase tests are separate ifs in this order, so the end of the delay, the segment setup and
  // the first sweep step all happen in one call.
  if (trap.mPhase == kPhaseDelay) {
    if (trap.mLaserTimer < trap.mDuration) {
      trap.mLaserTimer += trap.getObjectStep();
      return;
    }
    trap.spawnEffects();
    // Must follow spawnEffects, because the hum is attached to the spot effect looked up here.
    if (sNoxSound* sound = sNoxSound::get())
      sound->playSeOnJoint(trap.mSoundResource.get(), kSeHum, &trap, trap.getEffect(kEffSpot), 0);
    trap.mPhase = kPhaseNext;
  }
  if (trap.mPhase == kPhaseNext) {
    // The path has ended. With three points, segments 0-1 and 1-2 run, then index 2 has no end
    // point. The phase does not change here, so the host repeats its request until the action is
    // replaced.
    if (!mpStart || !mpEnd) {
      trap.endEffects();
      if (host) laserarea::requestTrapAction(trap, mbHitPlayer ? kActSleepHit : kActSleep);
      return;
    }
    if (cHit::Node* sphere = trap.mHit.getNode(1)) sphere->mRadius = sphere->mRadiusBase = mpStart->mHitRad;
    mAlong = mpEnd->mPos - mpStart->mPos;
    const f32 length = mAlong.length();
    // Below 10 units the direction stays zero, which avoids dividing by a tiny length and tells
    // sweepStep to hold the spot at the end point.
    mAlongDir = length >= kTravelMinLength ? mAlong * (1.0f / length) : ZeVector3(0, 0, 0);
    // Equal or falling stamps, such as 5 and then 5, give 0.001 s, so sweepStep never divides by
    // zero.
    trap.mDuration = std::fmax(mpEnd->mSec - mpStart->mSec, kMinSegmentSec);
    trap.mLaserTimer = 0.0f;
    trap.mPhase = kPhaseSweep;
  }
  if (trap.mPhase == kPhaseSweep) trap.sweepStep(*this);
}

void uOma00b_LaserArea::sweepStep(cActLaser& laser) {
  if (laser.mAlongDir.x != 0.0f || laser.mAlongDir.y != 0.0f || laser.mAlongDir.z != 0.0f) {
    // The timer is advanced after this, so a segment begins exactly at its start point. At 1.5 s
    // of a 3 s segment the spot is halfway.
    mSpot = laser.mpStart->mPos + laser.mAlong * (mLaserTimer / mDuration);
    mTravelDir = laser.mAlongDir;
    mbTravelOn = true;
  } else {
    mSpot = laser.mpEnd->mPos;
    mbTravelOn = false;
  }
  const ZeVector3 projector = getProjectorPos();
  const ZeVector3 ray = mSpot - projector;
  {
    if (uNoxEffect* beam = getEffect(kEffBeam)) {
      beam->setPosChecked(projector);
      beam->setAngle(ZeVector3(0, cSub::yawOfVector(ray) + cSub::kPi / 2, -cSub::pitchOfVector(ray)));
      // The beam stretches along its local x only: a ray of 3000 units gives a scale of 30.
      beam->mScale = ZeVector3(ray.length() * 0.01f, 1, 1);
    }
    if (uNoxEffect* spot = getEffect(kEffSpot)) spot->setPosChecked(mSpot);
    if (uNoxEffect* travel = getEffect(kEffTravel)) {
      if (mbTravelOn) {
        travel->setPosChecked(mSpot);
        travel->startAt(mTravelDir);
      }
      // Hides the travel effect while the spot stands still on a short segment.
      travel->setDraw(mbTravelOn);
    }
  }
  // The scorch marks: a pair at the last trail point every 120 of travel.
  if ((mSpot - laser.mTrailPos).lengthSq() >= kTrailStep * kTrailStep) {
    if (sNoxEffect* effects = sNoxEffect::get()) {
      effects->spawnById(laserarea::stageKey(kEffectScorch), laser.mTrailPos, mTravelDir);
      effects->spawnById(laserarea::stageKey(kEffectEmber), laser.mTrailPos, mTravelDir);
    }
    // The trail jumps to the current spot, not by exactly 120. With steps of 50, marks are left
    // once the spot is 150 away, and the next distance counts from there.
    laser.mTrailPos = mSpot;
  }
  for (u32 n = 0; n < kNodeNum; ++n) {
    cHit::Node* node = mHit.getNode(n);
    if (!node) continue;
    // Capsules cover the beam from projector to spot, spheres only the spot.
    if (node->mShape == cNoxTree::kShapeCapsule) {
      node->setOffset(0, projector);
      node->setOffset(1, mSpot);
      node->setShapeFromPoints(node->mRadius, &projector, &mSpot);
    } else {
      node->setOffset(0, mSpot);
      node->setShapeFromPoints(node->mRadius, &mSpot, nullptr);
    }
    node->mEntry = true;
  }
  mLaserTimer += getObjectStep();
  // Time beyond the end is not carried over; the next segment starts its timer at 0.
  if (mLaserTimer >= mDuration) {
    // Tested before the index moves on, so the sound belongs to the first segment alone.
    if (mPosIndex == 0)
      if (sNoxSound* sound = sNoxSound::get())
        sound->playSeOnJoint(mSoundResource.get(), kSeFirstDone, this, getEffect(kEffSpot), 0);
    ++mPosIndex;
    laser.mpStart = getPos(mPosIndex);
    laser.mpEnd = getPos(u32(mPosIndex) + 1);
    // Restarts the mark spacing at each path point, dropping the distance left from the segment
    // before.
    if (laser.mpStart) laser.mTrailPos = laser.mpStart->mPos;
    mPhase = kPhaseNext;
  }
}

// Also cleans up a sweep that was cut off midway; after a normal finish the effects are already
// gone. The pointers are cleared so none outlives the path copies.
void uOma00b_LaserArea::cActLaser::onEnd(uOma00b_LaserArea& trap) {
  trap.endEffects();
  trap.mHit.clear();
  if (sNoxSound* sound = sNoxSound::get()) sound->playSe(trap.mSoundResource.get(), kSeEnd, &trap);
  trap.mPhase = kPhaseIdle;
  trap.mPosIndex = 0;
  mpStart = mpEnd = nullptr;
}

void uOma00b_LaserArea::cActSleep::onStart(uOma00b_LaserArea& trap) {
  trap.mLaserTimer = 0.0f;
  // With mSleepSec at 5, a plain sleep lasts 5 s and one after a player hit 13 s.
  trap.mDuration = trap.mSleepSec + (mArg == kActSleepHit ? kPlayerSleepExtra : 0.0f);
}

void uOma00b_LaserArea::cActSleep::onMove(uOma00b_LaserArea& trap) {
  if (trap.mLaserTimer >= trap.mDuration) {
    // Holds the timer at the full duration while the trap waits for the action to change.
    trap.mLaserTimer = trap.mDuration;
    if (uOmSwitch::isHostHere()) laserarea::requestTrapAction(trap, kActWait);
  } else {
    trap.mLaserTimer += trap.getObjectStep();
  }
}
