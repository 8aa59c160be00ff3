// The padlock: its damage, its three actions and how a door gets one.
#include "game/object/uOmLock.h"

#include "core/math/ZeMatrixInverse.h"
#include "game/flow/manager/sObjModel.h"
#include "game/flow/script/resource/rCommonEffect.h"
#include "game/flow/script/resource/rHit.h"
#include "game/object/uOmSwitch.h"
#include "game/pawn/hit/DmgInfo.h"
#include "game/view/collision/sNoxCollision.h"
#include "game/view/effect/sNoxEffect.h"
#include "geometry/ZeGeomRecords.h"
#include "render/resource/rModel.h"
#include "resource/rMotionList.h"
#include "sound/rSoundRequest.h"

// Runs a padlock from its creation on a door to its fall and landing. A front blow takes life in
// onDamage, which then picks the shaking action or, on the host with no life left, the dropping
// one. The actions reach their lock through mpLock, which the shared start fills, and count their
// progress in mStep. The lock's position stays in the door's joint-0 space throughout, so the fall
// converts to world space for the stage test and back again on landing.
ZE_DTI_DEFINE_NOINSTANCE(uOmLock, uOmHavok, 1, 0)
ZE_DTI_DEFINE(uOmLock::cOmLockAction, cAction, 0, 0)
ZE_DTI_DEFINE(uOmLock::cOmLockActWait, uOmLock::cOmLockAction, 0, 0)
ZE_DTI_DEFINE(uOmLock::cOmLockActDamage, uOmLock::cOmLockAction, 0, 0)
ZE_DTI_DEFINE(uOmLock::cOmLockActDie, uOmLock::cOmLockAction, 0, 0)
ZE_DTI_DEFINE(uOm0014SF, uOmLock, 0, uOm0014SF::kKindId)
ZE_DTI_DEFINE(uOm0014SB, uOmLock, 0, uOm0014SB::kKindId)
ZE_DTI_DEFINE(uOm0014WF, uOmLock, 0, uOm0014WF::kKindId)
ZE_DTI_DEFINE(uOm0014WB, uOmLock, 0, uOm0014WB::kKindId)

namespace {

// The row order must match the Act enum, whose values are the indices passed to requestAction.
const uPawn::ActionRow kLockRows[uOmLock::kActionNum] = {{&uOmLock::cOmLockActWait::DTI, 0},
                                                          {&uOmLock::cOmLockActDamage::DTI, 0},
                                                          {&uOmLock::cOmLockActDie::DTI, 0}};

// All four kinds share one set of files.
const uWork::ResourceRow kLockFiles[5] = {
    {"pawn\\om\\om0014\\model\\om0014", &rModel::DTI},
    {"pawn\\om\\om0014\\motion\\om0014", &rMotionList::DTI},
    {"pawn\\om\\om0014\\soft\\om0014", &rHit::DTI},
    {"sound\\se\\om\\se_om0014", &rSoundRequest::DTI},
    {"effect\\cef\\om\\om0014", &rCommonEffect::DTI},
};

constexpr u32 kMotionShake = 0, kMotionLand = 1;
constexpr u32 kMotionAttr = 4;

// The keys differ only in their last word: 0 is used when the drop starts, 1 for the low landing.
sNoxEffect::EffectKey lockEffect(u32 number) {
  sNoxEffect::EffectKey key;
  key.mWord[0] = 4;
  key.mWord[1] = 0x00;
  key.mWord[2] = uOmLock::kObjectId;
  key.mWord[3] = number;
  return key;
}

bool motionReachedEnd(const uModel& model) {
  return (model.mMotion[0].mState & uModel::Motion::kStateReachedEnd) != 0;
}

// The space the lock's local position is in: its door's joint 0, or the
// world for a lock that hangs on nothing.
ZeMatrix parentJoint0(const uOmLock& lock) {
  uCoord* parent = lock.getParent();
  return parent ? parent->getJointMatrix(0) : ZeMatrix::identity();
}

// A motion that cannot play (no list or entry) counts as ended at once, so
// a lock without its files never stays shaking or visible.
bool playMotion(uOmLock& lock, u32 motion) {
  return lock.setMotionLayer0(motion, 0.0f, 0.0f, 1.0f, kMotionAttr);
}

}  // namespace

uOmLock::uOmLock() {
  mHitSetGroup[0] = kHitWordTarget;
  mHitSetGroup[1] = kHitWordGroup;
  // The lock pushes nothing out, ever.
  mObjAdj.setAllSkip(true);
  mLife = mLifeMax = kLifeMax;
}

uOmLock::~uOmLock() { clearActions(); }

void uOmLock::init() {
  loadResources(getResourceTable(), getResourceCount());
  buildActionTable(getActionTable(), getActionCount());
  mLife = mLifeMax = kLifeMax;
  requestAction(kActWait, kNetFlagLocal, nullptr, -1, 0);
}

const uPawn::ActionRow* uOmLock::getActionTable() { return kLockRows; }

// Both cases measure against the lock's own z axis. An attacker at local z 30 counts and one at z
// 0 does not; a flagged blow whose attacker cannot be found counts as a front blow. For other
// blows, a damage vector of (0, 0, -1) against a z axis of (0, 0, 1) gives -1 and counts, while a
// blow at right angles gives 0 and does not.
bool uOmLock::isFrontBlow(const DmgInfo& record) {
  if (record.Attribute1 & kAttrAttackerSide) {
    uCoord* attacker = cHit::getAttackerRoot(&record);
    if (!attacker) return true;
    ZeVector3 from;
    attacker->copyPos(&from);
    const ZeVector3 local = zemath::inverseOrIdentity(getJointMatrix(-1)).transformPoint(from);
    return local.z > 0.0f;
  }
  const ZeMatrix& world = getJointMatrix(-1);
  const ZeVector3 axisZ(world.m[2].x, world.m[2].y, world.m[2].z);
  return record.DmgVec.dot(axisZ) < 0.0f;
}

bool uOmLock::onDamage() {
  const DmgInfo* record = mHit.getDmgInfo();
  // A lock already dropping takes no more blows, so the drop cannot be restarted by a later hit.
  if (mActionNo == kActDie || !record || !record->Flag) return false;
  if (!isFrontBlow(*record)) return false;
  // Must run before the life test below, so that the blow which uses up the life is the one that
  // starts the drop.
  damage(record->DmgPoint, record->MutekiTimer);
  // Only the host drops the lock, and tells the peers; a member that is not
  // the host shakes its own copy and waits for the host's drop.
  if (uOmSwitch::isHostHere() && mLife <= 0)
    requestAction(kActDie, 0, nullptr, -1, 0);
  else
    requestAction(kActDamage, kNetFlagLocal, nullptr, -1, 0);
  return true;
}

uOmLock* uOmLock::createForDoor(uObjModel* door, const PlaceRecord& record) {
  if (!door) return nullptr;
  sObjModel* objects = sObjModel::get();
  if (!objects) return nullptr;
  // Looking for a lock with the door's work id first means a second call for the same door reuses
  // its lock and only places it again.
  uNoxModel* unit = objects->findByLinkId(door->mWorkId, &uOmLock::DTI);
  if (!unit) {
    // The record number fills the low byte of the class id: mNo 3 gives 0x06001403, which is
    // uOm0014WB.
    const ZeDTI* kind = ZeDTI::findById(kKindBase | record.mNo);
    if (!kind) return nullptr;
    unit = objects->create(kind, kMoveLine, true, 1);
    if (!unit) return nullptr;
    // This link is what findByLinkId matches on the next call; without it each call would create
    // another lock.
    unit->mLinkWorkId = door->mWorkId;
  }
  uOmLock* lock = unit->castTo<uOmLock>();
  if (!lock) return nullptr;
  lock->setParent(door, 0);
  lock->setPosChecked(record.mPos);
  lock->setAngle(record.mAngle);
  return lock;
}

void uOmLock::remove(uOmLock* lock) {
  if (!lock) return;
  if (sObjModel* objects = sObjModel::get()) objects->remove(lock);
}

// ---- Actions

void uOmLock::cOmLockAction::start() {
  // Derived actions that override start must call this one first, since it clears the steps and
  // finds the lock.
  for (u8& b : mStep) b = 0;
  cUnit* owner = getOwner();
  mpLock = owner ? owner->castTo<uOmLock>() : nullptr;
}

void uOmLock::cOmLockActDamage::move() {
  uOmLock* lock = mpLock;
  if (!lock) return;
  if (mStep[0] == 0) {
    // mStep[1] is 1 when the motion could not play, which sends the lock back to waiting on the
    // next move. Returning from this step also keeps the end flag from being read in the frame
    // that starts the motion.
    mStep[1] = playMotion(*lock, kMotionShake) ? 0 : 1;
    ZeVector3 at;
    lock->copyPos(&at);
    lock->playSeAt(kSeShake, at);
    mStep[0] = 1;
    return;
  }
  if (mStep[1] || motionReachedEnd(*lock)) lock->requestAction(kActWait, kNetFlagLocal, nullptr, -1, 0);
}

void uOmLock::cOmLockActDie::start() {
  cOmLockAction::start();
  mSpeed = mSpare = 0.0f;
  uOmLock* lock = mpLock;
  if (!lock) return;
  ZeVector3 at;
  lock->copyPos(&at);
  lock->playSeAt(kSeDrop, at);
  if (sNoxEffect* effects = sNoxEffect::get())
    effects->spawnOnUnit(lockEffect(0), lock, -1, ZeVector3(0, 0, 0), kEffectGroup);
}

// Speed changes before position, so the first frame already moves the lock. From rest with dt
// 1/30, speed becomes about -32.7 and the lock sinks about 1.09 units. The caller keeps speed
// between frames; false means still falling, which is also the answer when there is no stage
// collision to test.
bool uOmLock::fallStep(f32 dt, f32& speed) {
  speed -= kGravity * dt;
  const ZeVector3 oldLocal = mPos;
  setPosChecked(ZeVector3(mPos.x, mPos.y + speed * dt, mPos.z));
  // One joint matrix converts both ends of the segment, so it covers the lock's own fall and not
  // any movement of the door between frames.
  const ZeMatrix joint = parentJoint0(*this);
  const ZeVector3 from = joint.transformPoint(oldLocal);
  const ZeVector3 to = joint.transformPoint(mPos);
  sNoxCollision* stage = sNoxCollision::get();
  ZeVector3 hit = to;
  ZePlane plane;
  if (!stage || !stage->checkLine(ZeSegment(from, to), &hit, &plane, nullptr, kLandTypeMask, kLandAttrMask, 0))
    return false;
  playSeAt(kSeLand, hit);
  // Both conditions must hold, and a landing at exactly -300 is not low. The low landing's sound
  // is played on top of the normal one.
  if (uOmSwitch::liveStageNo() == kLowLandStage && hit.y < kLowLandHeight) {
    if (sNoxEffect* effects = sNoxEffect::get()) effects->spawnById(lockEffect(1), hit, ZeVector3(0, 0, 0), kEffectGroup);
    playSeAt(kSeLandLow, hit);
  }
  // The hit point is in world space, so it goes back through the inverse joint matrix before being
  // stored as the local position.
  setPosChecked(zemath::inverseOrIdentity(joint).transformPoint(hit));
  return true;
}

void uOmLock::cOmLockActDie::move() {
  uOmLock* lock = mpLock;
  if (!lock) return;
  // Step 0 puts the hit set to sleep and uses up a frame, step 1 falls until it lands, step 2
  // waits for the landing motion and later frames keep the lock hidden. The action requests no
  // other, so the lock stays in it until it is removed.
  switch (mStep[0]) {
    case 0:
      lock->mHit.mSleep = true;
      mStep[0] = 1;
      return;
    case 1:
      if (lock->fallStep(lock->getObjectStep(), mSpeed)) {
        mStep[1] = playMotion(*lock, kMotionLand) ? 0 : 1;
        mStep[0] = 2;
      }
      return;
    case 2:
      if (mStep[1] || motionReachedEnd(*lock)) mStep[0] = 3;
      return;
    default:
      lock->setDrawEnable(false);
      return;
  }
}

// The kinds give their row count as a literal 5 in the header, so a change to the length of
// kLockFiles must be made there too.
const uWork::ResourceRow* uOm0014SF::getResourceTable() { return kLockFiles; }
const uWork::ResourceRow* uOm0014SB::getResourceTable() { return kLockFiles; }
const uWork::ResourceRow* uOm0014WF::getResourceTable() { return kLockFiles; }
const uWork::ResourceRow* uOm0014WB::getResourceTable() { return kLockFiles; }
