// Stage 109's chase truck: its tables, records, parts, hits and actions.
#include "game/object/truck/uOm1303_S109_Truck.h"

#include <cmath>

#include "core/ZeError.h"
#include "core/math/ZeMatrix.h"
#include "game/enemy/humanoid/uEm10.h"
#include "game/flow/manager/sEnemy.h"
#include "game/flow/manager/sObjModel.h"
#include "game/flow/script/resource/rCommonEffect.h"
#include "game/flow/script/resource/rHit.h"
#include "game/flow/script/resource/rObjAdj.h"
#include "game/flow/script/resource/rSoundEngine.h"
#include "game/flow/stage/aStageRows.h"
#include "game/flow/stage/aStageScript.h"
#include "game/net/sNoxNetwork.h"
#include "game/object/truck/TruckParts.h"
#include "game/object/truck/uOmS109_Crew.h"
#include "game/object/uOmHitCheck.h"
#include "game/object/uOmJeep.h"
#include "game/pawn/hit/DmgInfo.h"
#include "game/pawn/sub/cSub.h"
#include "game/view/area/sNoxArea.h"
#include "game/view/effect/sNoxEffect.h"
#include "game/view/sound/sNoxSound.h"
#include "game/view/sound/uSoundEngine.h"
#include "render/resource/rModel.h"
#include "render/resource/rModelMontage.h"
#include "sound/rSoundRequest.h"

// Runs the trucks of stage 109 as a placed object whose MoveType picks its role and table rows.
// init loads the resources, requests the first action and makes the parts; moveObject then steps
// the sound engine, the weak points, the plates and the current action. A chase truck hides in
// cActWait until the jeep's rail plays the motion of its row, then cActMain crews it and runs it
// along its own rail until cActOverturn or cActBreak takes over. A barricade stands in
// cActBarricade and goes to cActExplosion, or starts wrecked in cActBarricadeBreak. The actions
// reach the truck through truck(), which answers null until init has set mpStage, and reach the
// other units through handles checked again at use.
ZE_DTI_DEFINE(uOm1303_S109_Truck, uObjModel, 0, uOm1303_S109_Truck::kKindId)
ZE_DTI_DEFINE_NOINSTANCE(uOm1303_S109_Truck::cActBase, cAction, 1, 0)
ZE_DTI_DEFINE(uOm1303_S109_Truck::cActWait, uOm1303_S109_Truck::cActBase, 0, 0)
ZE_DTI_DEFINE(uOm1303_S109_Truck::cActMain, uOm1303_S109_Truck::cActBase, 0, 0)
ZE_DTI_DEFINE(uOm1303_S109_Truck::cActBreak, uOm1303_S109_Truck::cActBase, 0, 0)
ZE_DTI_DEFINE(uOm1303_S109_Truck::cActBarricade, uOm1303_S109_Truck::cActBase, 0, 0)
ZE_DTI_DEFINE(uOm1303_S109_Truck::cActExplosion, uOm1303_S109_Truck::cActBase, 0, 0)
ZE_DTI_DEFINE(uOm1303_S109_Truck::cActOverturn, uOm1303_S109_Truck::cActBase, 0, 0)
ZE_DTI_DEFINE(uOm1303_S109_Truck::cActBarricadeBreak, uOm1303_S109_Truck::cActBase, 0, 0)

namespace truck109 {
namespace {
constexpr f32 kPi = 3.14159265358979f;

// Indexed by MoveType 0 to 4: the jeep rail motion that starts the run, the rail's start position,
// the rail's path motion and the cue frames, ended by -1. MoveTypes 2 and 3 share a jeep motion
// and start, so both answer the same jeep run on different paths. Cue frames must rise, because
// stepRun waits on one before looking at the next.
const TruckRunRow kRuns[5] = {
    {0x0001, {77770.0f, 0.0f, 18880.0f}, 0x0F11, {366, 886, 1574, -1, -1}},
    {0x0002, {120000.0f, 0.0f, 90000.0f}, 0x0F12, {318, 708, 1040, 1776, -1}},
    {0x0003, {113000.0f, 0.0f, 170000.0f}, 0x0F13, {370, 840, 1390, 2130, -1}},
    {0x0003, {113000.0f, 0.0f, 170000.0f}, 0x0F14, {450, 1200, 2020, -1, -1}},
    {0x0004, {61000.0f, 0.0f, 268000.0f}, 0x0F15, {700, 1130, 1680, -1, -1}},
};
// The wanted montage entry by MoveType; montageVariant wraps it to the entries the resource really
// has.
constexpr s32 kMontageVariant[6] = {3, 4, 5, 3, 4, 2};
// Indexed by slot: class, joint, offset, angles and part index. Slot and part index differ (slot 3
// carries index 4), and moveObject counts on slots 3 and 4 being the side armour, so the rows
// can't be reordered alone.
const TruckPartRow kParts[5] = {
    {&uOm0020::DTI, 1, {0.0f, 160.0f, 220.0f}, {-0.31415927f, 0.0f, 0.0f}, 0},
    {&uOm0021::DTI, 13, {-130.0f, 90.0f, -290.0f}, {0.0f, -1.5707964f, 0.0f}, 2},
    {&uOm0022::DTI, 13, {130.0f, 90.0f, -290.0f}, {0.0f, -1.5707964f, 0.0f}, 1},
    {&uOm0027::DTI, 1, {0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f}, 4},
    {&uOm0027::DTI, 1, {0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f}, 3},
};
// Seats as offsets from joint 13, with the weapon of the rider in each.
const TruckRiderRow kRiders[5] = {{{-65.0f, 120.0f, -90.0f}, 0x70169},
                                  {{65.0f, 120.0f, -90.0f}, 0x70152},
                                  {{0.0f, 90.0f, -260.0f}, 0x70152},
                                  {{-65.0f, 90.0f, -420.0f}, 0x70169},
                                  {{65.0f, 90.0f, -420.0f}, 0x70152}};
// The jeep's rail frames of MoveType 4 and the event words it writes then.
constexpr f32 kJeepTargetableFrame = 638.0f;
// Must rise and stay paired with kJeepRamWords, since a single counter, mJeepCue, walks both.
constexpr f32 kJeepRamFrames[3] = {819.0f, 1224.0f, 1719.0f};
constexpr s32 kJeepRamWords[3] = {21, 22, 23};
constexpr s32 kJeepEndAction = 30;
constexpr s32 kOwnSoundRam = 10;

void playOn109(uModel& model, const aS109* stage, u32 motion, f32 blend, f32 frame, u16 attr) {
  // The stage's motions go in first because the number given to setMotion is looked up among them.
  // Trucks and rails both start their motions through here.
  useStage109Motions(model, stage);
  model.setMotion(0, motion, blend, frame, 1.0f, attr);
}
}  // namespace
}  // namespace truck109
using namespace truck109;
using truckparts::unitAs;

// ---- Tables.

const TruckRunRow* uOm1303_S109_Truck::runRow(u8 moveType) { return moveType < 5 ? &kRuns[moveType] : nullptr; }
// A slot out of range gets row 0, so the reference is valid for any number; runRow answers null
// instead and its callers test for that.
const TruckPartRow& uOm1303_S109_Truck::partRow(s32 slot) { return kParts[slot < 0 || slot >= kPartNum ? 0 : slot]; }
const TruckRiderRow& uOm1303_S109_Truck::riderRow(s32 n) { return kRiders[n < 0 || n >= kRiderNum ? 0 : n]; }

s32 uOm1303_S109_Truck::montageVariant(u8 moveType, u32 entries) {
  // A montage without entries applies none: there is nothing to take a
  // remainder of.
  if (moveType >= kMoveTypeNum || entries == 0) return -1;
  // MoveType 2 wants entry 5: a montage of 6 entries gives 5, one of 4 entries gives 5 % 4 = 1.
  // The -1 above tells init to apply nothing.
  return s32(u32(kMontageVariant[moveType]) % entries);
}

u16 uOm1303_S109_Truck::overturnAttr(f32 facing, const ZeVector3& truck, const ZeVector3& jeep) {
  // The jeep's direction seen from the truck, less the truck's facing, wrapped so that the sign
  // tells the side. A facing of 0.5 and a direction of 1.5 radians give about 57 degrees, so
  // 0x104; a difference of exactly 0 gives 4. The caller reads bit 0x100 to pick the mirrored
  // effect.
  const f32 diff = cSub::wrapAngle(cSub::yawOfVector(jeep - truck) - facing) * (180.0f / kPi);
  return diff > 0.0f ? 0x104 : 4;
}

// ---- The unit.

uOm1303_S109_Truck::uOm1303_S109_Truck() {
  mHitSetGroup[0] = kHitTarget;
  mHitSetGroup[1] = kHitGroup;
  mLife = mLifeMax = kLife;
}

uOm1303_S109_Truck::~uOm1303_S109_Truck() {
  // destroy() guards itself against a second run, so this is fine after an earlier call. It
  // deletes the sound engine before the engine resource is released below.
  destroy();
  mMontage.release();
  mSoundEngineRes.release();
}

const uWork::ResourceRow* uOm1303_S109_Truck::getResourceTable() {
  // Two paths appear twice on purpose: the class beside the path tells the model from the montage
  // and the sound requests from the engine data.
  static const ResourceRow kRows[7] = {
      {"pawn\\om\\om130a\\model\\om130a", &rModel::DTI},          {"pawn\\om\\om130a\\soft\\om130a", &rHit::DTI},
      {"pawn\\om\\om1303\\soft\\om1303", &rObjAdj::DTI},         {"sound\\se\\om\\se_om130a", &rSoundRequest::DTI},
      {"sound\\se\\om\\se_om130a", &rSoundEngine::DTI},          {"effect\\cef\\om\\om130a", &rCommonEffect::DTI},
      {"pawn\\om\\om130a\\model\\om130a", &rModelMontage::DTI},
  };
  return kRows;
}

const uPawn::ActionRow* uOm1303_S109_Truck::getActionTable() {
  static const ActionRow kRows[7] = {{&cActWait::DTI, 0},      {&cActMain::DTI, 0},      {&cActBreak::DTI, 0},
                                     {&cActBarricade::DTI, 0}, {&cActExplosion::DTI, 0}, {&cActOverturn::DTI, 0},
                                     {&cActBarricadeBreak::DTI, 0}};
  return kRows;
}

bool uOm1303_S109_Truck::setResource(cResource* resource, s32 index) {
  // The engine data and the montage are kept in members of this class, where init reads them back;
  // other resources, and null, go on to the base.
  if (resource && resource->isKindOf(&rSoundEngine::DTI)) {
    mSoundEngineRes.set(resource);
    return true;
  }
  if (resource && resource->castTo<rModelMontage>()) {
    mMontage.set(resource);
    return true;
  }
  return uObjModel::setResource(resource, index);
}

aS109* uOm1303_S109_Truck::getStage() const {
  const sNoxArea* areas = sNoxArea::get();
  aStageBase* stage = areas ? areas->getStageArea() : nullptr;
  // Null without a stage area or when the area is of another class; truck() then keeps the actions
  // idle.
  return stage ? stage->castTo<aS109>() : nullptr;
}

// These getters check life and class at every call, so a unit that died since the last frame reads
// as null. Callers should ask again and not keep the pointer.
uOmS109_Driver* uOm1303_S109_Truck::getDriver() const { return unitAs<uOmS109_Driver>(mpDriver); }
uOmHitCheck* uOm1303_S109_Truck::getWeak(s32 n) const { return unitAs<uOmHitCheck>(n == 0 ? mpWeakA : mpWeakB); }
uObjModel* uOm1303_S109_Truck::getRail() const { return unitAs<uOmS109_Truck_Rail>(mpRail); }
uOmPlate* uOm1303_S109_Truck::getPart(s32 slot) const {
  return slot >= 0 && slot < kPartNum ? unitAs<uOmPlate>(mpPart[slot]) : nullptr;
}
uEm10* uOm1303_S109_Truck::getRider(s32 n) const { return n >= 0 && n < kRiderNum ? unitAs<uEm10>(mpRider[n]) : nullptr; }
uOmJeep* uOm1303_S109_Truck::getJeep() const { return unitAs<uOmJeep>(mpJeep); }

void uOm1303_S109_Truck::init() {
  uObjModel::init();
  loadResources(getResourceTable(), getResourceCount());
  buildActionTable(getActionTable(), getActionCount());
  mObjAdj.setAllSkip(false);
  for (u32 n = 0; n < mObjAdj.getNum(); ++n)
    if (cObjAdj::Node* node = mObjAdj.mppNode[n]) node->mType = 1;
  if (mMoveType >= kMoveTypeNum) {
    // The tables hold six roles: any other stays hidden in its wait.
    ZeMessageSink::report(ZeMessageSink::kOutputError, "stage 109 truck: MoveType %u is past the last role 5\n",
                          u32(mMoveType));
    requestAction(kActWait, 0, nullptr, -1, 0);
    return;
  }
  // The script's progress decides whether the barricade still stands or starts in its wrecked
  // pose.
  if (mMoveType == kMoveTypeBarricade)
    requestAction(aStageScript::currentProgress() < kProgressBarricadeDone ? kActBarricade : kActBarricadeBreak, 0,
                  nullptr, -1, 0);
  else
    requestAction(kActWait, 0, nullptr, -1, 0);
  const rModelMontage* montage = mMontage.get() ? mMontage.get()->castTo<rModelMontage>() : nullptr;
  // Needs the montage from loadResources above; a missing one counts as 0 entries and gives -1.
  mMontageIndex = montageVariant(mMoveType, montage ? montage->getMontageNum() : 0);
  if (montage && mMontageIndex >= 0) montage->apply(this, u32(mMontageIndex));
  mFlags |= kUnitFlagCrew;
  // Until this is set truck() answers null, so no action does its work before this point.
  mpStage = getStage();
  makeParts();
  if (auto* engine = mSoundEngineRes.get() ? mSoundEngineRes.get()->castTo<rSoundEngine>() : nullptr) {
    mpSoundEngine = uSoundEngine::create();
    mpSoundEngine->setEngine(engine, this, 0);
  }
  // The mark is set on the host by stepRun and cActBarricade just before they request a destroying
  // action. A truck that already carries it here is sent to its break, after the request for its
  // role.
  if (mFlag3 & kBrokenMark) requestAction(kActBreak, 0, nullptr, -1, 0);
}

void uOm1303_S109_Truck::makeParts() {
  // A unit that can't be made leaves its handle empty, and the rest are still made; the getters
  // then answer null and the users skip it.
  if (isChase()) {
    cUnitHandle* weak[2] = {&mpWeakA, &mpWeakB};
    // The same two joints that moveObject plays the weak point sound on; change both together.
    const s32 joints[2] = {4, 6};
    for (s32 n = 0; n < 2; ++n) {
      auto* w = truckparts::makePart<uOmHitCheck>(&uOmHitCheck::DTI, kPartLine);
      if (!w) continue;
      *weak[n] = w;
      w->setParent(this, joints[n]);
      w->mShape = 0;
      w->setCheckWord(60.0f);
      w->setCheckPointA(ZeVector3(0, 0, 0));
      w->setCheckPointB(ZeVector3(10, 0, 0));
      w->mLife = w->mLifeMax = 50;
      // Asleep until cActMain wakes the weak points in its first step, so they take no hit while
      // the truck waits.
      w->mHit.mSleep = true;
    }
  }
  for (s32 slot = 0; slot < kPartNum; ++slot) {
    // The side armour plates ride only on the chase trucks.
    if (slot >= 3 && !isChase()) continue;
    const TruckPartRow& row = kParts[slot];
    auto* plate = truckparts::makePart<uOmPlate>(row.mClass, kPartLine);
    if (!plate) continue;
    mpPart[slot] = plate;
    plate->setParent(this, row.mJoint);
    if (truckparts::inRange(row.mOffset)) {
      plate->mPos = row.mOffset;
      plate->setAngle(row.mAngles);
    }
    plate->mPartIndex = row.mPartIndex;
  }
  // The truck hangs on joint 2 of the rail with no offset, so the path motion played on the rail
  // is what carries it through the stage.
  if (isChase())
    if (auto* rail = truckparts::makePart<uObjModel>(&uOmS109_Truck_Rail::DTI, kRailLine)) {
      mpRail = rail;
      setParent(rail, 2);
      mPos = ZeVector3(0, 0, 0);
      setAngle(ZeVector3(0, 0, 0));
    }
}

void uOm1303_S109_Truck::destroy() {
  // The destructor calls this too; the mark makes a second call do nothing.
  if (mbDestroyed) return;
  mbDestroyed = 1;
  // Actions go first, while the driver, parts and riders they reach through the handles still
  // exist.
  clearActions();
  truckparts::removePart(mpDriver);
  for (cUnitHandle& part : mpPart) truckparts::removePart(part);
  truckparts::removePart(mpWeakA);
  truckparts::removePart(mpWeakB);
  truckparts::removePart(mpRail);
  // Riders were created by sEnemy and so go back through it, unlike the parts, which belong to
  // sObjModel.
  for (cUnitHandle& rider : mpRider) {
    if (auto* r = unitAs<uNoxModel>(rider))
      if (sEnemy* enemies = sEnemy::get()) enemies->remove(r);
    rider.clear();
  }
  if (mpSoundEngine) {
    // The curve is stopped while the engine still exists; clearing the pointer afterwards lets the
    // actions' null tests hold.
    mpSoundEngine->stopResourceCurve();
    delete mpSoundEngine;
    mpSoundEngine = nullptr;
  }
}

void uOm1303_S109_Truck::moveObject() {
  if (mpSoundEngine) {
    mpSoundEngine->mCtrlParam = kEngineValue;
    mpSoundEngine->move();
  }
  for (s32 n = 0; n < 2; ++n) {
    uOmHitCheck* w = getWeak(n);
    // The first hit on either point sets both marks, so the pair counts as one weak point: a hit
    // on joint 4 also shuts out joint 6 in the same pass, and the sound plays once.
    if (!w || !w->mbHit || mbWeakHit[0] || mbWeakHit[1]) continue;
    mbWeakHit[0] = mbWeakHit[1] = 1;
    playStageSoundOnJoint(kSoundWeak, n == 0 ? 4 : 6);
  }
  // A broken side armour plate opens its side of the driver's cab.
  const u8 guard[2] = {uOmS109_Driver::kSideB, uOmS109_Driver::kSideA};
  // Slot 3 clears kSideB and slot 4 clears kSideA, leaving the driver's other guard bits as they
  // are. mbSideDone keeps a broken plate from being handled again on later frames.
  for (s32 n = 0; n < 2; ++n) {
    const uOmPlate* plate = getPart(3 + n);
    if (mbSideDone[n] || !plate || plate->mState != uOmPlate::kStateBroken) continue;
    mbSideDone[n] = 1;
    if (uOmS109_Driver* d = getDriver(); d && d->mLife > 0) d->mGuard = u8(d->mGuard & ~guard[n]);
  }
  // The getters already answer null for a dead unit; this drops the stale handles too, before the
  // action below runs.
  if (!getDriver()) mpDriver.clear();
  if (!getWeak(0)) mpWeakA.clear();
  if (!getWeak(1)) mpWeakB.clear();
  for (s32 n = 0; n < kRiderNum; ++n)
    if (!getRider(n)) mpRider[n].clear();
  stepAction();
  if (mObjState & kStatusEnd) setMode(2, 0);
}

bool uOm1303_S109_Truck::onDamage() {
  const DmgInfo* record = mHit.getDmgInfo();
  // Without a record, or with a Flag of 0, nothing was hit: life and sound stay untouched and the
  // caller gets false.
  if (!record || !record->Flag) return false;
  uPawn::damage(record->DmgPoint, record->MutekiTimer);
  // The barricade's life stops at 1 and not at 0. cActBarricade takes 1 or less as destroyed and
  // starts the explosion itself.
  if (mMoveType == kMoveTypeBarricade && mLife < 1) setLife(1);
  playStageSound(kSoundHit, record->DmgPos);
  return true;
}

void uOm1303_S109_Truck::playStageSound(s32 n, const ZeVector3& at) {
  // Looks the stage up again while mpStage is unset; without a stage, its sound requests or the
  // sound system the call is silent.
  const aS109* stage = mpStage ? mpStage : getStage();
  cResource* requests = stage ? stage->getStageSe() : nullptr;
  sNoxSound* sound = requests ? sNoxSound::get() : nullptr;
  if (!sound) return;
  const f32 position[3] = {at.x, at.y, at.z};
  sound->playSeAt(requests, n, this, position);
}

void uOm1303_S109_Truck::playStageSoundOnJoint(s32 n, s32 joint) {
  const aS109* stage = mpStage ? mpStage : getStage();
  cResource* requests = stage ? stage->getStageSe() : nullptr;
  if (sNoxSound* sound = requests ? sNoxSound::get() : nullptr) sound->playSeOnJoint(requests, n, this, this, joint);
}

s32 uOm1303_S109_Truck::lifeAfterPartHit(s32 life, f32 invincible, u8 moveType, s32 points) {
  // While the invincibility time runs, the life comes back unchanged. Otherwise 100 less 30 gives
  // 70. A barricade at 20 hit for 50 would be at -30 and is held at 1, as in onDamage; a chase
  // truck keeps the -30, which stepRun reads as destroyed.
  if (invincible > 0.0f) return life;
  const s32 left = life - points;
  return moveType == kMoveTypeBarricade && left < 1 ? 1 : left;
}

void uOm1303_S109_Truck::takePartDamage(s32 points) {
  setLife(lifeAfterPartHit(mLife, mMutekiTimer, mMoveType, points));
}

bool uOm1303_S109_Truck::jeepRailFrame(u32* motion, f32* frame) const {
  const uOmJeep* jeep = getJeep();
  const uObjModel* rail = jeep ? jeep->getRail(0) : nullptr;
  // On false the outputs are left as they were, so callers set them to 0 beforehand.
  if (!rail) return false;
  *motion = rail->mMotion[0].mMotionNo;
  *frame = rail->mMotion[0].mFrame;
  return true;
}

bool uOm1303_S109_Truck::isJeepAtStart() const {
  const TruckRunRow* row = runRow(mMoveType);
  u32 motion = 0;
  f32 frame = 0.0f;
  // True once the jeep's rail plays this row's motion: MoveType 1 waits for motion 2. No row, no
  // jeep or a jeep without a rail all read as not yet.
  return row && jeepRailFrame(&motion, &frame) && motion == row->mJeepMotion && frame >= 0.0f;
}

void uOm1303_S109_Truck::setTargetable(bool on) {
  // The bit excludes the truck as a target, so turning targeting on clears it; the other exclusion
  // bits are kept.
  mExcludeFlag[0] = on ? mExcludeFlag[0] & ~kExcludeTarget0 : mExcludeFlag[0] | kExcludeTarget0;
}

void uOm1303_S109_Truck::showAll(bool shown) {
  // Covers the truck and its plates; the driver, the riders and the weak points are not touched.
  setDraw(shown);
  for (s32 slot = 0; slot < kPartNum; ++slot)
    if (uOmPlate* p = getPart(slot)) p->setDraw(shown);
}

void uOm1303_S109_Truck::sleepAllHits(bool asleep) {
  // The weak points are left out here too; cActMain wakes them separately.
  mHit.mSleep = asleep;
  for (s32 slot = 0; slot < kPartNum; ++slot)
    if (uOmPlate* p = getPart(slot)) p->mHit.mSleep = asleep;
}

void uOm1303_S109_Truck::makeDriver() {
  auto* d = truckparts::makePart<uOmS109_Driver>(&uOmS109_Driver::DTI, kPartLine);
  if (!d) return;
  // stepRun reads an empty driver handle as a driver who was killed, so a truck with life left
  // overturns on the host. That is why cActMain makes him in its first step, well before stepRun
  // is reached.
  mpDriver = d;
  d->mLife = d->mLifeMax = kDriverLife;
  d->setParent(this, 1);
  d->mPos = ZeVector3(0, 0, 0);
  d->setAngle(ZeVector3(0, 0, 0));
  d->requestAction(uOmS109_Driver::kActDrive, 0, nullptr, -1, 0);
  d->mpStage = mpStage;
}

bool uOm1303_S109_Truck::makeRider(s32 n) {
  sEnemy* enemies = sEnemy::get();
  uNoxModel* made = enemies ? enemies->create(&uEm10::DTI, kRiderLine, true, 0) : nullptr;
  uEm10* rider = made ? made->castTo<uEm10>() : nullptr;
  if (!rider) return false;
  mpRider[n] = rider;
  // n must be 0 to 4, as it indexes the seats and handles unchecked; cActMain counts within that
  // range.
  const TruckRiderRow& row = kRiders[n];
  rider->setParent(this, 13);
  rider->mPos = row.mOffset;
  rider->mLife = rider->mLifeMax = kRiderLife;
  rider->mEnemyFlags |= kRiderFlags;
  rider->mObjAdj.setAllSkip(true);
  rider->setStageAdjust(false);
  rider->mWepId = row.mWeapon;
  rider->mWepNum = -1;
  rider->mbFindPL = 1;
  // Takes the pick for this seat from mRiderMontage, which cActWait filled on the host before it
  // requested cActMain.
  rider->setMontage(s32(riderPick(mRiderMontage, n)));
  return true;
}

void uOm1303_S109_Truck::killRiders(s32 action) {
  // Life goes to 0 before the death action the caller chose is requested. Handles are cleared
  // whether or not a rider was alive, so a second call, such as the one in cActBreak after a run
  // has ended, finds nobody to kill twice.
  for (cUnitHandle& handle : mpRider) {
    if (uEm10* r = unitAs<uEm10>(handle)) {
      r->setLife(0);
      r->setMode(2, 0);
      r->requestAction(action, 0, nullptr, -1, 0);
      r->setStageAdjust(false);
    }
    handle.clear();
  }
}

void uOm1303_S109_Truck::burntLook() {
  // Cuts the base map to a twentieth of its colour on the truck, the driver and the plates; those
  // already gone are skipped as null.
  const ZeVector3 factor(0.05f, 0.05f, 0.05f);
  auto burn = [&](uModel* m) {
    if (!m) return;
    m->mRenderInfo.mRenderMode = 4;
    m->setBaseMapFactor(factor);
  };
  burn(this);
  burn(getDriver());
  for (s32 slot = 0; slot < kPartNum; ++slot) burn(getPart(slot));
}

s32 uOm1303_S109_Truck::spawnEffect(u32 no, bool group20) {
  sNoxEffect* effects = sNoxEffect::get();
  if (!effects) return 0;
  sNoxEffect::EffectKey key;
  key.mWord[sNoxEffect::EffectKey::kKind] = 4;
  key.mWord[sNoxEffect::EffectKey::kIdHigh] = 0x13;
  key.mWord[sNoxEffect::EffectKey::kIdLow] = 0x0A;
  key.mWord[sNoxEffect::EffectKey::kNo] = no;
  const s32 handle = group20 ? effects->spawnOnUnitGroup20(key, this) : effects->spawnOnUnit(key, this);
  // Anything that isn't a positive handle becomes 0, the value killEffect and endEffect take as
  // nothing to stop.
  return handle > 0 ? handle : 0;
}

void uOm1303_S109_Truck::killEffect(s32& handle) {
  // The handle is taken by reference and zeroed, so calling this again for the same effect does
  // nothing. endEffect keeps the same rule but asks the effect system to end the effect instead of
  // killing it.
  if (handle)
    if (sNoxEffect* effects = sNoxEffect::get()) effects->killOwnerEffect(handle);
  handle = 0;
}

void uOm1303_S109_Truck::endEffect(s32& handle) {
  if (handle)
    if (sNoxEffect* effects = sNoxEffect::get()) effects->endOwnerEffect(handle);
  handle = 0;
}

// ---- The actions.

uOm1303_S109_Truck* uOm1303_S109_Truck::cActBase::truck() const {
  cUnit* owner = getOwner();
  uOm1303_S109_Truck* t = owner ? owner->castTo<uOm1303_S109_Truck>() : nullptr;
  // A truck whose stage isn't known counts as none, so the actions below may use mpStage without a
  // test.
  return t && t->mpStage ? t : nullptr;
}

void uOm1303_S109_Truck::cActWait::start() {
  if (uOm1303_S109_Truck* t = truck()) t->setTargetable(false);
}
void uOm1303_S109_Truck::cActWait::end() {
  if (uOm1303_S109_Truck* t = truck()) t->setTargetable(true);
}

void uOm1303_S109_Truck::cActWait::move() {
  uOm1303_S109_Truck* t = truck();
  if (!t) return;
  // Stays in this step, hiding the truck again each frame, until there is a jeep to watch.
  if (mStep[0] == 0) {
    t->showAll(false);
    t->sleepAllHits(true);
    t->mObjAdj.setAllSkip(true);
    if (sObjModel* objects = sObjModel::get())
      if (uOmJeep* jeep = objects->findJeep()) {
        t->mpJeep = jeep;
        mStep[0] = 1;
      }
    return;
  }
  if (t->isDraw()) t->showAll(false);
  // A MoveType past the tables never starts.
  if (!runRow(t->mMoveType) || !truckparts::isHostHere() || !t->isJeepAtStart()) return;
  // The host draws a montage pick for all five riders ahead of the request, because makeRider
  // reads them by seat number.
  for (s32 n = 0; n < kRiderNum; ++n) t->mRiderMontage = pushRiderPick(t->mRiderMontage, u32(uEm10::pickDefaultMontage()));
  t->requestAction(kActMain, 0, nullptr, -1, 0);
}

void uOm1303_S109_Truck::cActMain::start() {
  // Clears what an earlier run may have left, so the riders, cues and one-time reactions start
  // over.
  for (u8& s : mStep) s = 0;
  mbReacted = mbSmoke = mCue = mRider = mJeepCue = 0;
  mbKillArmed = 1;
  uOm1303_S109_Truck* t = truck();
  if (!t) return;
  // MoveType 4 stays out of targeting until the jeep's rail reaches frame 638, which stepRun
  // watches. This undoes cActWait::end, which had just turned targeting on.
  if (t->mMoveType == 4) t->setTargetable(false);
  t->showAll(true);
  t->sleepAllHits(false);
  // The position is relative to the rail's joint, so zero puts the truck right on its path.
  t->mPos = ZeVector3(0, 0, 0);
  t->setAngle(ZeVector3(0, 0, 0));
}

void uOm1303_S109_Truck::cActMain::end() {
  uOm1303_S109_Truck* t = truck();
  uOmJeep* jeep = t ? t->getJeep() : nullptr;
  if (!jeep || t->mMoveType != 4) return;
  const s32 a = jeep->mActionNo;
  // Leaving the run of MoveType 4 while the jeep is still in one of its truck actions or its fall
  // moves it on to its end action; in any other action the jeep is left alone.
  if (a == uOmJeep::kActTruck21 || a == uOmJeep::kActTruck22 || a == uOmJeep::kActTruck23 || a == uOmJeep::kActDeadFall)
    jeep->requestAction(kJeepEndAction, 0, nullptr, -1, 0);
}

void uOm1303_S109_Truck::cActMain::move() {
  uOm1303_S109_Truck* t = truck();
  if (!t) return;
  const TruckRunRow* row = runRow(t->mMoveType);
  if (!row) return;
  // Step 0 wakes the hits and makes the driver, 1 seats the riders, 2 waits for the jeep and
  // starts the path, 3 runs it. Driver and riders are thus in place before the truck moves.
  switch (mStep[0]) {
    case 0:
      if (!t->getJeep())
        if (sObjModel* objects = sObjModel::get()) t->mpJeep = objects->findJeep();
      for (s32 n = 0; n < 2; ++n)
        if (uOmHitCheck* w = t->getWeak(n)) {
          w->setHitWordB(kHitGroup);
          w->mHit.mSleep = false;
        }
      t->mHit.enableAllAttackNodes(true, kAttackParam, 0);
      t->mHit.mSleep = false;
      t->mObjAdj.setAllSkip(false);
      t->makeDriver();
      if (t->mpSoundEngine) t->mpSoundEngine->playResourceCurve();
      t->mEffectDrive = t->spawnEffect(kFxDrive);
      t->mEffectEngine = t->spawnEffect(kFxEngine);
      mStep[0] = 1;
      break;
    case 1:
      // One rider a frame.
      t->makeRider(mRider);
      // Counts up even if a rider couldn't be made, so a failure leaves an empty seat and doesn't
      // hold up the run.
      if (++mRider >= kRiderNum) mStep[0] = 2;
      break;
    case 2:
      if (!t->isJeepAtStart()) break;
      if (uObjModel* rail = t->getRail()) {
        u32 motion = 0;
        f32 frame = 0.0f;
        // Seating the riders took several frames while the jeep drove on. Starting the path at the
        // jeep's present frame makes up for them: with the jeep at frame 7 the truck's rail also
        // starts at 7 and the two stay in step.
        t->jeepRailFrame(&motion, &frame);
        rail->mPos = row->mStart;
        playOn109(*rail, t->mpStage, row->mPath, 0.0f, frame, 4);
      }
      playOn109(*t, t->mpStage, kMotionChase, 0.0f, 0.0f, 0);
      mStep[0] = 3;
      break;
    case 3:
      stepRun(*t);
      break;
    default:
      break;
  }
}

void uOm1303_S109_Truck::cActMain::stepRun(uOm1303_S109_Truck& t) {
  const TruckRunRow* row = runRow(t.mMoveType);
  uObjModel* rail = t.getRail();
  const f32 railFrame = rail ? rail->mMotion[0].mFrame : 0.0f;
  u32 jeepMotion = 0;
  f32 jeepFrame = 0.0f;
  if (t.mMoveType == 4 && t.jeepRailFrame(&jeepMotion, &jeepFrame)) {
    if (jeepFrame >= kJeepTargetableFrame) t.setTargetable(true);
    // A loop, so that a long frame can't leave a ram behind. With mJeepCue at 1 and the jeep at
    // frame 1230, 1224 has passed: word 22 goes out and the counter stops at 2, waiting for 1719.
    // getJeep() needs no test, as jeepRailFrame has just found the jeep.
    while (mJeepCue < 3 && jeepFrame >= kJeepRamFrames[mJeepCue]) {
      t.getJeep()->mPendingAction = kJeepRamWords[mJeepCue];
      t.playSe(kOwnSoundRam);
      ++mJeepCue;
    }
  }
  const bool weakHit = t.mbWeakHit[0] || t.mbWeakHit[1];
  // Fires once, at half life or less or on a weak hit. With a maximum of 1000, 500 fires and 501
  // doesn't.
  if (!mbReacted && (t.mLife * 2 <= t.mLifeMax || weakHit)) {
    mbReacted = 1;
    playOn109(t, t.mpStage, kMotionDamaged, 10.0f, 0.0f, 0);
    if (uOmS109_Driver* d = t.getDriver()) d->requestAction(uOmS109_Driver::kActDriveAgain, 0, nullptr, -1, 0);
    t.killEffect(t.mEffectDrive);
    // Kept in the drive effect's handle, so the code that stops that effect later stops this one.
    t.mEffectDrive = t.spawnEffect(kFxDamaged);
  }
  // Has its own mark because the reaction above may already have come from lost life, with the
  // weak point hit only later.
  if (!mbSmoke && weakHit) {
    mbSmoke = 1;
    t.mEffectWeak = t.spawnEffect(kFxWeak);
  }
  if (rail && rail->isMotionStop()) {
    // The path's end: the truck stops dead where it is.
    t.mMotion[0].mSpeed = 0.0f;
    if (t.mpSoundEngine) t.mpSoundEngine->stopResourceCurve();
    t.killEffect(t.mEffectDrive);
    t.killEffect(t.mEffectEngine);
    t.killEffect(t.mEffectWeak);
    t.killRiders(kRiderDeathRun);
    if (uOmS109_Driver* d = t.getDriver()) d->mHit.mSleep = true;
    t.sleepAllHits(true);
    t.mObjAdj.setAllSkip(true);
    t.setLife(0);
    return;
  }
  if (!mbKillArmed) return;
  const bool scripted = (t.mMoveType == 0 && aStageScript::currentProgress() >= kProgressKillRun0) ||
                        ((t.mMoveType == 2 || t.mMoveType == 3) && railFrame >= kKillFrameRun23);
  if (scripted) {
    t.setLife(0);
    mbKillArmed = 0;
    return;
  }
  // The host alone chooses the ending. Life left but no driver overturns the truck; life at 0 or
  // below breaks it, whether or not the driver is still there.
  if (truckparts::isHostHere()) {
    if (t.mLife > 0 && !t.getDriver()) {
      t.mFlag3 |= kBrokenMark;
      t.requestAction(kActOverturn, 0, nullptr, -1, 0);
    } else if (t.mLife <= 0) {
      t.mFlag3 |= kBrokenMark;
      t.requestAction(kActBreak, 0, nullptr, -1, 0);
    }
  }
  // Plays the cues the path has passed, up to the -1. On MoveType 0 with mCue at 1, frame 900
  // passes 886, plays once and then waits for 1574.
  while (row && mCue < 5 && row->mCues[mCue] >= 0 && railFrame >= f32(row->mCues[mCue])) {
    t.playStageSound(kSoundCue, t.mPos);
    ++mCue;
  }
}

void uOm1303_S109_Truck::cActBreak::move() {
  uOm1303_S109_Truck* t = truck();
  if (!t) return;
  switch (mStep[0]) {
    case 0:
      if (uOmS109_Driver* d = t->getDriver()) d->requestAction(uOmS109_Driver::kActCrash, 0, nullptr, -1, 0);
      t->sleepAllHits(true);
      t->mObjAdj.setAllSkip(false);
      t->burntLook();
      t->spawnEffect(kFxBreak);
      t->killEffect(t->mEffectEngine);
      t->playStageSound(kSoundBreak, t->mPos);
      // Before the slowdown begins; rider handles emptied by the end of a run are simply skipped.
      t->killRiders(kRiderDeathBreak);
      mTimer = 1.0f;
      mStep[0] = 1;
      break;
    case 1:
      mStep[0] = 2;
      break;
    case 2: {
      uObjModel* rail = t->getRail();
      if (mTimer > 0.0f) {
        mTimer -= t->getObjectStep();
        // The speed falls from 1 to 0 with the timer: steps of 0.25 give 0.75, 0.5, 0.25 and 0.
        // The divisor is the starting time set in step 0, so change both together. Truck and rail
        // get the same speed, so its motion and its travel slow as one.
        const f32 speed = mTimer > 0.0f ? mTimer / 1.0f : 0.0f;
        t->mMotion[0].mSpeed = speed;
        if (rail) rail->mMotion[0].mSpeed = speed;
        break;
      }
      t->mMotion[0].mSpeed = 0.0f;
      if (rail) rail->mMotion[0].mSpeed = 0.0f;
      // The engine sound and the drive effect last through the slowdown and stop only when the
      // truck stands still.
      if (t->mpSoundEngine) t->mpSoundEngine->stopResourceCurve();
      t->killEffect(t->mEffectDrive);
      t->killEffect(t->mEffectWeak);
      mStep[0] = 3;
      break;
    }
    default:
      break;
  }
}

void uOm1303_S109_Truck::cActOverturn::start() {
  mbRidersKilled = 0;
  mTimer = 3.0f;
  // The overturn is requested with life left, when the driver is gone; from here on the truck
  // counts as destroyed.
  if (uOm1303_S109_Truck* t = truck()) t->setLife(0);
}

void uOm1303_S109_Truck::cActOverturn::move() {
  uOm1303_S109_Truck* t = truck();
  if (!t) return;
  if (mStep[0] == 0) {
    mTimer -= t->getObjectStep();
    // Without a jeep to compare with, the truck tips the unmirrored way.
    u16 attr = 4;
    if (const uOmJeep* jeep = t->getJeep())
      attr = overturnAttr(ZeMatrix::toEulerXMiddle(t->mWorldMat).y,
                          ZeVector3(t->mWorldMat.m[3].x, t->mWorldMat.m[3].y, t->mWorldMat.m[3].z),
                          ZeVector3(jeep->mWorldMat.m[3].x, jeep->mWorldMat.m[3].y, jeep->mWorldMat.m[3].z));
    playOn109(*t, t->mpStage, kMotionOverturn, 10.0f, 0.0f, attr);
    t->spawnEffect(attr & 0x100 ? kFxOverturnMirrored : kFxOverturn);
    t->playStageSound(kSoundOverturn, t->mPos);
    if (uObjModel* rail = t->getRail()) {
      // The rail takes the truck's place and turn, so the tumble starts there.
      rail->mPos = ZeVector3(t->mWorldMat.m[3].x, t->mWorldMat.m[3].y, t->mWorldMat.m[3].z);
      rail->setAngle(ZeMatrix::toEulerXMiddle(t->mWorldMat));
      // The rail gets the same attribute as the truck, so that both motions agree on the side.
      playOn109(*rail, t->mpStage, kMotionOverturnRail, 0.0f, 2.0f, attr);
    }
    t->endEffect(t->mEffectDrive);
    t->endEffect(t->mEffectWeak);
    t->sleepAllHits(true);
    t->mObjAdj.setAllSkip(false);
    mStep[0] = 1;
    return;
  }
  if (mStep[0] != 1) return;
  // Tested with >= since a frame step may jump past 10; the mark keeps it to one time.
  if (!mbRidersKilled && t->mMotion[0].mFrame >= 10.0f) {
    mbRidersKilled = 1;
    t->killRiders(kRiderDeathOverturn);
  }
  // The wreck effects wait for the tumble to stop, and step 2 then leaves the action idle.
  if (!t->isMotionStop()) return;
  t->mHit.mSleep = true;
  t->mObjAdj.setAllSkip(false);
  t->spawnEffect(kFxDust);
  t->spawnEffect(kFxWreck);
  t->killEffect(t->mEffectEngine);
  mStep[0] = 2;
}

void uOm1303_S109_Truck::cActBarricade::move() {
  uOm1303_S109_Truck* t = truck();
  if (!t) return;
  if (mStep[0] == 0) {
    t->setTargetable(false);
    playOn109(*t, t->mpStage, kMotionBarricade, 10.0f, 0.0f, 0);
    t->mLife = t->mLifeMax = kLife;
    t->mObjAdj.setAllSkip(false);
    t->mHit.enableDamageNode(0, false, 0, 0);
    t->mHit.enableDamageNode(2, false, 0, 0);
    t->updateWorldMatrix();
    mStep[0] = 1;
    return;
  }
  const s32 progress = aStageScript::currentProgress();
  // Targeting opens in stages: progress passes the near mark, the jeep is found, then it comes
  // close enough. At most one stage passes per frame, and 3 is the resting state.
  switch (mWatch) {
    case 0:
      if (progress > kProgressBarricadeNear) mWatch = 1;
      break;
    case 1:
      if (sObjModel* objects = sObjModel::get())
        if (uOmJeep* jeep = objects->findJeep()) {
          t->mpJeep = jeep;
          mWatch = 2;
        }
      break;
    case 2:
      if (const uOmJeep* jeep = t->getJeep()) {
        const ZeVector3 d(jeep->mWorldMat.m[3].x - t->mWorldMat.m[3].x, jeep->mWorldMat.m[3].y - t->mWorldMat.m[3].y,
                          jeep->mWorldMat.m[3].z - t->mWorldMat.m[3].z);
        // Compares squared distances, so the limit must be a square as well.
        if (d.lengthSq() < kBarricadeNearSq) {
          t->setTargetable(true);
          mWatch = 3;
        }
      }
      break;
    default:
      break;
  }
  // Set every frame from the progress, so the barricade appears as soon as the script passes the
  // mark.
  t->showAll(progress > kProgressBarricadeShown);
  // Tests for 1 and not 0, because both damage paths hold a barricade's life at 1.
  if (truckparts::isHostHere() && t->mLife <= 1) {
    t->mFlag3 |= kBrokenMark;
    t->requestAction(kActExplosion, 0, nullptr, -1, 0);
  }
}

namespace truck109 {
namespace {
// The explosion's first frame, also the state a destroyed barricade starts in.
void blownUp(uOm1303_S109_Truck& t, f32 frame) {
  t.setTargetable(false);
  playOn109(t, t.mpStage, uOm1303_S109_Truck::kMotionExplode, 10.0f, frame, 4);
  // Once blown up, the truck and its plates take no more hits.
  t.sleepAllHits(true);
  t.mObjAdj.setAllSkip(false);
  t.burntLook();
}
}  // namespace
}  // namespace truck109

void uOm1303_S109_Truck::cActExplosion::start() {
  // Set before the truck is looked up, so the script gets the flag even if truck() answers null.
  aStageScript::setGameFlag(kFlagExplosion, true);
  if (uOm1303_S109_Truck* t = truck()) t->setLife(1);
}

void uOm1303_S109_Truck::cActExplosion::move() {
  uOm1303_S109_Truck* t = truck();
  if (!t) return;
  if (mStep[0] == 0) {
    blownUp(*t, 0.0f);
    t->spawnEffect(kFxExplode, true);
    if (sNoxEffect* effects = sNoxEffect::get()) {
      sNoxEffect::EffectKey key;
      key.mWord[sNoxEffect::EffectKey::kKind] = 4;
      key.mWord[sNoxEffect::EffectKey::kIdHigh] = 0x13;
      key.mWord[sNoxEffect::EffectKey::kIdLow] = 0x0A;
      key.mWord[sNoxEffect::EffectKey::kNo] = kFxDust;
      // Placed at the truck's world matrix and not attached to the unit, unlike the explosion
      // effect above.
      effects->spawnByIdAtMatrix(key, t->mWorldMat, sNoxEffect::SpawnParam());
    }
    t->playStageSound(kSoundExplode, t->mPos);
    mStep[0] = 1;
  } else if (mStep[0] == 1 && t->isMotionStop()) {
    t->mHit.mSleep = true;
    t->mObjAdj.setAllSkip(false);
    mStep[0] = 2;
  }
}

void uOm1303_S109_Truck::cActBarricadeBreak::move() {
  uOm1303_S109_Truck* t = truck();
  if (!t || mStep[0]) return;
  // Frame 120 joins the explosion motion late, for a barricade destroyed earlier. The flag, the
  // effects and the sound belong to cActExplosion and are left out; the step makes this run once.
  blownUp(*t, 120.0f);
  mStep[0] = 1;
}
