// Stage 109's truck crew and body parts: their records, the driver's sector
// rule, the plates' hits and motions, the rail.
#include "game/object/truck/uOmS109_Crew.h"

#include <cmath>

#include "core/math/ZeMatrix.h"
#include "game/flow/info/sInfoMan.h"
#include "game/flow/script/resource/rCommonEffect.h"
#include "game/flow/script/resource/rHit.h"
#include "game/flow/stage/aStageRows.h"
#include "game/object/truck/uOm1303_S109_Truck.h"
#include "game/pawn/hit/DmgInfo.h"
#include "game/pawn/hit/cHit.h"
#include "game/pawn/player/uPlayer.h"
#include "game/pawn/sub/cSub.h"
#include "render/resource/rModel.h"
#include "render/resource/rModelMontage.h"
#include "resource/rMotionList.h"

// Gives a truck's driver, rail and body plates their resources, their reactions to hits and their
// motions. Hits reach the driver and the plates through onDamage, which the damage update in
// preAction leads to. The driver weighs the direction of a shot against the mGuard bits before
// losing life, and his drive action then turns to the death action. Side plates count hits until
// they break, while other plates hand the damage to the truck found by getTruck. Actions use
// mStep[0] to do one-time work once, and skip their work when their unit is not there.
ZE_DTI_DEFINE(uOmS109_Driver, uObjModel, 2, uOmS109_Driver::kKindId)
ZE_DTI_DEFINE_NOINSTANCE(uOmS109_Driver::cActBase, cAction, 1, 0)
ZE_DTI_DEFINE(uOmS109_Driver::cActDrive, uOmS109_Driver::cActBase, 0, 0)
ZE_DTI_DEFINE(uOmS109_Driver::cActDead, uOmS109_Driver::cActBase, 0, 0)
ZE_DTI_DEFINE(uOmS109_Driver::cActCrash, uOmS109_Driver::cActBase, 0, 0)
ZE_DTI_DEFINE(uOmS109_Truck_Rail, uObjModel, 0, uOmS109_Truck_Rail::kKindId)
ZE_DTI_DEFINE_NOINSTANCE(uOmPlate, uObjModel, 1, 0)
ZE_DTI_DEFINE_NOINSTANCE(uOmPlate::cActBase, cAction, 1, 0)
ZE_DTI_DEFINE(uOmPlate::cActWait, uOmPlate::cActBase, 0, 0)
ZE_DTI_DEFINE(uOmPlate::cActCrack, uOmPlate::cActBase, 0, 0)
ZE_DTI_DEFINE(uOmPlate::cActBreak, uOmPlate::cActBase, 0, 0)
ZE_DTI_DEFINE(uOm0020, uOmPlate, 0, uOm0020::kKindId)
ZE_DTI_DEFINE(uOm0021, uOmPlate, 0, uOm0021::kKindId)
ZE_DTI_DEFINE(uOm0022, uOmPlate, 0, uOm0022::kKindId)
ZE_DTI_DEFINE(uOm0027, uOmPlate, 0, uOm0027::kKindId)

namespace {
constexpr f32 kCrewPi = 3.14159265358979f;
}  // namespace

void useStage109Motions(uModel& model, const aS109* stage) {
  if (!stage) return;
  // A missing stage, a missing list or a resource of another type leaves the model's slot 15 as it
  // was.
  if (auto* list = stage->getMotionList() ? stage->getMotionList()->castTo<rMotionList>() : nullptr)
    model.setMotionList(list, 15);
}

// ---- The driver.

u8 uOmS109_Driver::sectorOfDegrees(f32 degrees) {
  // The bounds are shared out so that each angle has one sector: exactly 45 and 135 belong to
  // kSideA, -45 and -135 to kSideB. What is left, such as 136 or -180, is kBack.
  if (degrees > -45.0f && degrees < 45.0f) return kFront;
  if (degrees >= 45.0f && degrees <= 135.0f) return kSideA;
  if (degrees >= -135.0f && degrees <= -45.0f) return kSideB;
  return kBack;
}

u8 uOmS109_Driver::sectorOf(f32 facing, const ZeVector3& at, const ZeVector3& dmgPos, const ZeVector3& dmgVec) {
  // The strike point lies close to the driver and says little about where the shot came from, so
  // the point is moved back along the shot's way. With a dmgVec of length 1, a strike at z 50
  // flying along -z gives z 250.
  const ZeVector3 from = dmgPos - dmgVec * kShotBack;
  // Wrapping keeps the difference right across the half turn. Facing 170 degrees with a shot from
  // -170 gives -340, which wraps to 20 and so to kFront.
  const f32 diff = cSub::wrapAngle(cSub::yawOfVector(from - at) - facing);
  return sectorOfDegrees(diff * (180.0f / kCrewPi));
}

uOmS109_Driver::uOmS109_Driver() {
  mHitSetGroup[0] = 0;
  mHitSetGroup[1] = 16;
}

uOmS109_Driver::~uOmS109_Driver() {
  mMontage.release();
  clearActions();
}

void uOmS109_Driver::preDelete() {
  mMontage.release();
  clearActions();
}

const uWork::ResourceRow* uOmS109_Driver::getResourceTable() {
  static const ResourceRow kRows[4] = {{"pawn\\em\\em10\\model\\em1000", &rModel::DTI},
                                       {"pawn\\em\\em10\\model\\em1000", &rModelMontage::DTI},
                                       {"pawn\\em\\em10\\soft\\em10", &rHit::DTI},
                                       {"effect\\cef\\em\\em10", &rCommonEffect::DTI}};
  return kRows;
}

const uPawn::ActionRow* uOmS109_Driver::getActionTable() {
  // The rows follow the order of the Act enum, because requestAction is given those values.
  // cActDrive fills two rows, which puts kActDead at 2 and kActCrash at 3; a new row needs its
  // enum value and getActionCount changed too.
  static const ActionRow kRows[4] = {
      {&cActDrive::DTI, 0}, {&cActDrive::DTI, 1}, {&cActDead::DTI, 0}, {&cActCrash::DTI, 0}};
  return kRows;
}

rModelMontage* uOmS109_Driver::getMontage() const {
  cResource* r = mMontage.get();
  return r ? r->castTo<rModelMontage>() : nullptr;
}

bool uOmS109_Driver::setResource(cResource* resource, s32 index) {
  // The model and the montage come from the same path, so they are told apart by type and not by
  // name.
  if (resource && resource->castTo<rModelMontage>()) {
    mMontage.set(resource);
    return true;
  }
  return uObjModel::setResource(resource, index);
}

void uOmS109_Driver::init() {
  uObjModel::init();
  loadResources(getResourceTable(), getResourceCount());
  buildActionTable(getActionTable(), getActionCount());
  requestAction(kActDrive, 0, nullptr, -1, 0);
  if (const rModelMontage* montage = getMontage(); montage && montage->getMontageNum() > 0) montage->apply(this, 0);
  mFlags |= kUnitFlagCrew;
}

bool uOmS109_Driver::onDamage() {
  const DmgInfo* record = mHit.getDmgInfo();
  // A dead driver refuses further hits, which also keeps the award below from being given again
  // for the same kill.
  if (mLife <= 0 || !record || !record->Flag) return false;
  const f32 facing = ZeMatrix::toEulerXMiddle(mWorldMat).y;
  const ZeVector3 at(mWorldMat.m[3].x, mWorldMat.m[3].y, mWorldMat.m[3].z);
  // One shared bit is enough to stop the shot. With all sectors guarded mGuard is 15 and nothing
  // passes; with kSideA cleared it is 11, and a shot from 90 degrees gives 4, shares no bit and
  // does damage.
  if (mGuard & sectorOf(facing, at, record->DmgPos, record->DmgVec)) return false;
  addLife(-record->DmgPoint);
  if (mLife <= 0) {
    uCoord* root = cHit::getAttackerRoot(record);
    // The record's attacker is followed to its root, and the award goes out only if that root is a
    // player.
    const uPlayer* player = root ? root->castTo<uPlayer>() : nullptr;
    if (sInfoMan* info = player ? sInfoMan::get() : nullptr) info->unlockAwardForPlayers(kKillAward, player->mPlayerNo);
  }
  return true;
}

uOmS109_Driver* uOmS109_Driver::cActBase::driver() const {
  cUnit* owner = getOwner();
  uOmS109_Driver* d = owner ? owner->castTo<uOmS109_Driver>() : nullptr;
  return d && d->mpStage ? d : nullptr;
}

void uOmS109_Driver::cActDrive::move() {
  uOmS109_Driver* d = driver();
  if (!d) return;
  if (mStep[0] == 0) {
    useStage109Motions(*d, d->mpStage);
    d->setMotion(0, kMotionDrive, 10.0f, 0.0f, 1.0f, 0);
    mStep[0] = 1;
  } else if (d->mLife <= 0) {
    // Life is looked at here and not in onDamage, so the change to the death action waits for the
    // next move after the kill.
    d->requestAction(kActDead, 1, nullptr, -1, 0);
  }
}

namespace {
// Shared by the dead and crash actions, which therefore look the same. The caller's step is the
// guard: it turns 1 on the first call, and later calls leave the motion running.
void playDeath(uOmS109_Driver& d, u8* step) {
  if (*step) return;
  d.mHit.mSleep = true;
  useStage109Motions(d, d.mpStage);
  d.setMotion(0, uOmS109_Driver::kMotionDead, 120.0f, 0.0f, 1.0f, 4);
  *step = 1;
}
}  // namespace

void uOmS109_Driver::cActDead::move() {
  if (uOmS109_Driver* d = driver()) playDeath(*d, &mStep[0]);
}
void uOmS109_Driver::cActCrash::move() {
  if (uOmS109_Driver* d = driver()) playDeath(*d, &mStep[0]);
}

// ---- The rail.

const uWork::ResourceRow* uOmS109_Truck_Rail::getResourceTable() {
  static const ResourceRow kRows[1] = {{"pawn\\om\\om001f\\model\\om001F", &rModel::DTI}};
  return kRows;
}

void uOmS109_Truck_Rail::init() {
  uObjModel::init();
  loadResources(getResourceTable(), getResourceCount());
}

// ---- The plates.

uOmPlate::uOmPlate() {
  mHitSetGroup[0] = 0;
  mHitSetGroup[1] = kHitGroup;
}

uOmPlate::~uOmPlate() { clearActions(); }

const uPawn::ActionRow* uOmPlate::getActionTable() {
  static const ActionRow kRows[3] = {{&cActWait::DTI, 0}, {&cActCrack::DTI, 0}, {&cActBreak::DTI, 0}};
  return kRows;
}

void uOmPlate::init() {
  uObjModel::init();
  loadResources(getResourceTable(), getResourceCount());
  buildActionTable(getActionTable(), getActionCount());
  mMotion[0].mAttr = 64;
  requestAction(kActWait, 0, nullptr, -1, 0);
  mFlags |= uOmS109_Driver::kUnitFlagCrew;
  mHitCount = 0;
  // A starting value only: onDamage counts hits or passes the damage on, and does not take it from
  // mLife.
  mLife = mLifeMax = kLife;
}

uOm1303_S109_Truck* uOmPlate::getTruck() const {
  cUnit* parent = getParentWork();
  // The parent work is asked first and the parent unit only when there is none. A parent of
  // another type gives null, so callers must test the result.
  if (!parent) parent = const_cast<uOmPlate*>(this)->getParent();
  return parent ? parent->castTo<uOm1303_S109_Truck>() : nullptr;
}

bool uOmPlate::onDamage() {
  const DmgInfo* record = mHit.getDmgInfo();
  if (!record || !record->Flag || mState == kStateBroken) return false;
  uOm1303_S109_Truck* truck = getTruck();
  if (isSidePlate(mPartIndex)) {
    // The count goes up before the test: hits one to five leave the plate whole, and the sixth
    // makes 6 > 5 and breaks it.
    if (++mHitCount > kBreakHits) {
      // Set at once and not by the break action, so a hit that lands before that action starts is
      // already refused.
      mState = kStateBroken;
      requestAction(kActBreak, 1, nullptr, -1, 0);
    }
  } else if (truck) {
    truck->takePartDamage(record->DmgPoint);
  }
  // Heard for each accepted hit, the one that breaks a plate included, as long as there is a
  // truck.
  if (truck) truck->playStageSound(uOm1303_S109_Truck::kSoundHit, record->DmgPos);
  return true;
}

void uOmPlate::playSideMotion(u32 n) {
  if (!isSidePlate(mPartIndex)) return;
  // One motion serves both sides: part 3 plays it with kMirrored, part 4 as it is. Other parts
  // returned above and play nothing.
  setMotion(0, n, 10.0f, 0.0f, 1.0f, mPartIndex == 3 ? kMirrored : 0);
}

uOmPlate* uOmPlate::cActBase::plate() const {
  cUnit* owner = getOwner();
  return owner ? owner->castTo<uOmPlate>() : nullptr;
}

void uOmPlate::cActWait::start() {
  if (uOmPlate* p = plate()) p->playSideMotion(0);
}

void uOmPlate::cActBreak::start() {
  uOmPlate* p = plate();
  if (!p) return;
  p->mHit.mSleep = true;
  p->playSideMotion(1);
}

void uOmPlate::cActBreak::move() {
  uOmPlate* p = plate();
  if (!p) return;
  switch (mStep[0]) {
    // The first move only passes the time, the second brings the world matrix up to date, and from
    // the third on the plate waits for its motion to end. It stays drawn until then, so the break
    // motion is seen in full.
    case 0:
      mStep[0] = 1;
      break;
    case 1:
      p->updateWorldMatrix();
      mStep[0] = 2;
      break;
    case 2:
      if (p->isMotionStop()) p->setDraw(false);
      break;
    default:
      break;
  }
}

// The plates' files: the windscreen frame's own; the side parts and armour
// plates share the frame's model folder and the side parts' effect list.
namespace {
const uWork::ResourceRow kRows0020[] = {{"pawn\\om\\om0020\\model\\om0020", &rModel::DTI},
                                        {"pawn\\om\\om0020\\soft\\om0020", &rHit::DTI},
                                        {"effect\\cef\\om\\om0020", &rCommonEffect::DTI}};
const uWork::ResourceRow kRows0021[] = {{"pawn\\om\\om0020\\model\\om0021", &rModel::DTI},
                                        {"pawn\\om\\om0021\\soft\\om0021", &rHit::DTI},
                                        {"effect\\cef\\om\\om0021", &rCommonEffect::DTI}};
const uWork::ResourceRow kRows0022[] = {{"pawn\\om\\om0020\\model\\om0022", &rModel::DTI},
                                        {"pawn\\om\\om0022\\soft\\om0022", &rHit::DTI},
                                        {"effect\\cef\\om\\om0021", &rCommonEffect::DTI}};
// The one set of the four that brings a motion list of its own.
const uWork::ResourceRow kRows0027[] = {{"pawn\\om\\om0020\\model\\om0027", &rModel::DTI},
                                        {"pawn\\om\\om0027\\soft\\om0027", &rHit::DTI},
                                        {"effect\\cef\\om\\om0021", &rCommonEffect::DTI},
                                        {"pawn\\om\\om0027\\motion\\om0027", &rMotionList::DTI}};
}  // namespace
// The count is worked out from the array, so a row can be added above without touching a number.
// It must be given a real array, as sizeof on a pointer would give a wrong count.
#define GW_PLATE_ROWS(name, rows)                                             \
  const uWork::ResourceRow* name::getResourceTable() { return rows; }         \
  u32 name::getResourceCount() { return u32(sizeof rows / sizeof rows[0]); }
GW_PLATE_ROWS(uOm0020, kRows0020)
GW_PLATE_ROWS(uOm0021, kRows0021)
GW_PLATE_ROWS(uOm0022, kRows0022)
GW_PLATE_ROWS(uOm0027, kRows0027)
#undef GW_PLATE_ROWS
