// The operations the rest of the game calls on the current stage: collision
// slots, moving collision, the water plane, schedulers, the scripted camera,
// state machines and acts.
#include <cstring>

#include "core/object/ZeProperty.h"
#include "core/object/ZePropertyList.h"
#include "core/unit/sUnit.h"
#include "game/flow/stage/aStageBase.h"
#include "geometry/collision/rCollision.h"
#include "geometry/collision/sCollision.h"
#include "geometry/collision/sCollisionSbc.h"
#include "render/camera/sCamera.h"
#include "render/camera/uMotionCamera.h"
#include "render/filter/uMotionBlurFilter.h"
#include "resource/cResource.h"
#include "resource/rScheduler.h"
#include "resource/uScheduler.h"

// Turns small slot and scheduler numbers into the collision entries, resources and units behind
// them, and gives up early with 0, -1, false or null when a link is absent. The moving-floor calls
// form a chain: getSlotPolygon makes an index of a hit triangle, and getCollisionAttrParam reads
// that triangle's attribute and finds the unit addCollisionAttrParam registered for it.
// buildSchedulerUnits has to run before the calls on scheduler units have anything to act on. The
// camera scheduler calls share one unit, and startMotionBlur leaves stopMotionBlur the handle of
// the filter it hid.
ZE_DTI_DEFINE(aStageBase::MOVESCR_MATCHING, ZeObject, 0, 0)
ZE_DTI_DEFINE(aStageBase::cStageAct, cFSMAct, 0, 0)

void aStageBase::MOVESCR_MATCHING::registerProperties(ZePropertyList* list) {
  ZeObject::registerProperties(list);
  // Only the two numbers are listed as properties; the parent handle is not.
  list->addMember(this, "mMoveScrNo", ZeProperty::kS32, &mMoveScrNo);
  list->addMember(this, "mParentNo", ZeProperty::kS32, &mParentNo);
}

// ---- Water plane

namespace aStageBaseOps {
struct WaterRow {
  s32 mStage;
  f32 mHeight;
};
// Searched from the top, so the rows need no order, but a stage listed twice would get its first
// height.
constexpr WaterRow kWaterTable[] = {
    {1, 50.0f},     {104, -468.0f}, {107, -158.0f}, {109, -468.0f}, {113, -280.0f},
    {200, 0.0f},    {201, -400.0f}, {202, 0.0f},    {204, 0.0f},    {209, 0.0f},
    {302, 650.0f},  {313, 4080.0f}, {407, -624.0f}, {505, 40.0f},
};
// Kept apart from the water table: 104 has a water plane but no camera floor, so a new water stage
// that needs one goes into both lists.
constexpr s32 kCameraFloorStages[] = {1, 107, 113, 200, 202, 505};

const WaterRow* findWater(s32 stage) {
  for (const WaterRow& row : kWaterTable)
    if (row.mStage == stage) return &row;
  return nullptr;
}
}  // namespace aStageBaseOps

bool aStageBase::hasWaterPlane(s32 stage) { return aStageBaseOps::findWater(stage) != nullptr; }

// A stage without a row answers 0.0, which is also the real height of stages such as 200 and 202.
// Only hasWaterPlane tells the two cases apart.
f32 aStageBase::getWaterPlaneHeight(s32 stage) {
  const aStageBaseOps::WaterRow* row = aStageBaseOps::findWater(stage);
  return row ? row->mHeight : 0.0f;
}

bool aStageBase::hasCameraFloor(s32 stage) {
  for (s32 s : aStageBaseOps::kCameraFloorStages)
    if (s == stage) return true;
  return false;
}

// ---- Collision slots

s32 aStageBase::getCollisionSlot(s32 n) const {
  return n >= 0 && u32(n) < kCollisionSlotNum ? mCollisionSlot[n] : -1;
}

void aStageBase::setCollisionGroupFlag(s32 n, bool on) {
  const s32 handle = getCollisionSlot(n);
  sCollision* collision = sCollision::get();
  if (handle == -1 || !collision) return;
  // Activity and display are switched together, so the entry's display follows its collision.
  collision->setSbcActive(u32(handle), on ? 1 : 0);
  collision->setSbcDisp(u32(handle), on ? 1 : 0);
}

s32 aStageBase::setCollisionPartEnable(s32 n, u32 key, bool on) {
  const s32 handle = getCollisionSlot(n);
  sCollision* collision = sCollision::get();
  if (handle == -1 || !collision) return 0;
  return collision->setPartsActive(u32(handle), key, on ? 1 : 0);
}

s32 aStageBase::getCollisionPartEnable(s32 n, u32 key) const {
  const s32 handle = getCollisionSlot(n);
  const sCollision* collision = sCollision::get();
  if (handle == -1 || !collision) return 0;
  return collision->getPartsActive(u32(handle), key);
}

void aStageBase::setCollisionPartState(s32 n, u32 key, const ZeMatrix* matrix, bool reset) {
  const s32 handle = getCollisionSlot(n);
  sCollision* collision = sCollision::get();
  if (handle == -1 || !collision) return;
  collision->setPartMatrixByKey(u32(handle), key, matrix, reset);
}

bool aStageBase::getPartMotion(s32 part, ZeVector3* out) const {
  const s32 handle = getCollisionSlot(0);
  const sCollision* collision = sCollision::get();
  // The sign of `part` is tested before the cast to u32 below. On every false return `out` keeps
  // what the caller had in it.
  if (!out || handle == -1 || !collision || part < 0) return false;
  const sCollision::Sbc* entry = collision->getEntry(u32(handle));
  const sCollision::Sbc::Parts* parts = entry ? entry->getPart(u32(part)) : nullptr;
  if (!parts) return false;
  // Row 3 holds the translation; matrix 0 is this step's, matrix 2 the last one's.
  const ZeVector4& now = parts->getMatrix(0)[3];
  // With a height of 120 now and 100 in the older matrix, the part answers a y motion of 20. Only
  // translation is compared, so a part turning about its own origin answers zero.
  const ZeVector4& old = parts->getMatrix(2)[3];
  *out = ZeVector3(now.x - old.x, now.y - old.y, now.z - old.z);
  return true;
}

// ---- Moving collision

void aStageBase::addCollisionAttrParam(s32 attribute, cUnit* parent, s32 joint) {
  for (MOVESCR_MATCHING& record : mMoveScr) {
    // Takes the first free record, so the records fill from index 0 without gaps and mMoveScrCount
    // doubles as the search length in getCollisionAttrParam. An attribute of -1 must not be
    // registered, as it marks a free record. With all 16 taken, the call changes nothing.
    if (record.mMoveScrNo != -1) continue;
    record.mMoveScrNo = attribute;
    record.mpParent = parent;
    record.mParentNo = joint;
    ++mMoveScrCount;
    return;
  }
}

s32 aStageBase::getSlotPolygon(u32 handle, const rCollision::Triangle* triangle) const {
  const sCollision* collision = sCollision::get();
  const s32 slot = mCollisionSlot[0];
  const sCollision::Sbc* entry = collision && slot != -1 ? collision->getEntry(u32(slot)) : nullptr;
  // Entries are compared, not handles. The pointer subtraction below has a meaning only inside
  // this mesh's triangle array, so a triangle of another entry has to leave here.
  if (!entry || !triangle || collision->getEntry(handle) != entry || !entry->mpResource) return -1;
  const rCollision& mesh = *entry->mpResource;
  const ptrdiff_t n = triangle - mesh.getTriangles();
  return n >= 0 && u64(n) < mesh.getTriangleNum() ? s32(n) : -1;
}

void aStageBase::getCollisionAttrParam(s32 polygon, cUnit** outParent, s32* outJoint) const {
  // Both outputs get their "no parent" values first, so each early return and a search without a
  // match leave a defined answer.
  if (outParent) *outParent = nullptr;
  if (outJoint) *outJoint = -1;
  if (mMoveScrCount == 0 || polygon == -1) return;
  // Stays 0 when the polygon cannot be looked up, and the search then matches records registered
  // under attribute 0.
  s32 attribute = 0;
  const sCollision* collision = sCollision::get();
  const s32 handle = mCollisionSlot[0];
  if (collision && handle != -1 && polygon >= 0) {
    const sCollision::Sbc* entry = collision->getEntry(u32(handle));
    const rCollision* mesh = entry ? entry->mpResource : nullptr;
    if (mesh && u32(polygon) < mesh->getTriangleNum()) attribute = s32(mesh->getTriangles()[polygon].mAttr);
  }
  const u32 count = mMoveScrCount < kMoveScrNum ? mMoveScrCount : kMoveScrNum;
  for (u32 i = 0; i < count; ++i) {
    // The loop does not stop at a match: if two records carry the same attribute, the one
    // registered last wins.
    if (mMoveScr[i].mMoveScrNo != attribute) continue;
    if (outParent) *outParent = mMoveScr[i].mpParent.get();
    if (outJoint) *outJoint = mMoveScr[i].mParentNo;
  }
}

// ---- Schedulers

namespace aStageBaseOps {
bool inSchedulerRange(s32 n) { return n >= 0 && u32(n) < aStageBase::kSchedulerNum; }

// Applies `change` to every track unit of a scheduler unit; answers the track count.
template <class Change>
u32 forEachTrackUnit(uScheduler* scheduler, Change change) {
  if (!scheduler) return 0;
  const u32 count = scheduler->getTrackNum();
  for (u32 i = 0; i < count; ++i)
    if (cUnit* unit = scheduler->getUnit(i)) change(unit);
  // Tracks without a unit count too: with 5 tracks of which 3 have units, 3 are changed and the
  // answer is 5.
  return count;
}
}  // namespace aStageBaseOps

rScheduler* aStageBase::getStageScheduler(s32 n) const {
  return aStageBaseOps::inSchedulerRange(n) ? mpStageScheduler[n] : nullptr;
}
rScheduler* aStageBase::getEffectScheduler(s32 n) const {
  return aStageBaseOps::inSchedulerRange(n) ? mpEffectScheduler[n] : nullptr;
}
rScheduler* aStageBase::getCameraSchedulerResource(s32 n) const {
  return aStageBaseOps::inSchedulerRange(n) ? mpCameraSchedulerRes[n] : nullptr;
}
uScheduler* aStageBase::getEffectSchedulerUnit(s32 n) const {
  return aStageBaseOps::inSchedulerRange(n) ? mpEffectSchedulerUnit[n].get() : nullptr;
}
uScheduler* aStageBase::getStageSchedulerUnit(s32 n) const {
  return aStageBaseOps::inSchedulerRange(n) ? mpStageSchedulerUnit[n].get() : nullptr;
}
uScheduler* aStageBase::getCameraSchedulerUnit() const { return mpCameraScheduler.get(); }

// The number picks an effect scheduler unit; the stage scheduler unit of the same number is not
// touched. The same holds for the move and viewport calls.
u32 aStageBase::setSchedulerDraw(s32 n, bool on) {
  return aStageBaseOps::forEachTrackUnit(getEffectSchedulerUnit(n), [on](cUnit* unit) { unit->setDraw(on); });
}

u32 aStageBase::setSchedulerMove(s32 n, bool on) {
  return aStageBaseOps::forEachTrackUnit(getEffectSchedulerUnit(n), [on](cUnit* unit) { unit->setMove(on); });
}

u32 aStageBase::setSchedulerViewport(s32 n, u32 bit, bool on) {
  if (bit >= 8) return 0;  // the viewport byte has eight bits
  return aStageBaseOps::forEachTrackUnit(getEffectSchedulerUnit(n), [bit, on](cUnit* unit) {
    const u32 mask = unit->getTransView();
    // The other viewports keep their state: mask 0x01 with bit 3 on becomes 0x09, and with bit 3
    // off again 0x01.
    unit->setTransView(on ? (mask | 1u << bit) : (mask & ~(1u << bit)));
  });
}

bool aStageBase::pauseCameraScheduler(bool on) {
  uScheduler* scheduler = mpCameraScheduler.get();
  // False also means the scheduler was already in the state asked for, so it is no proof that the
  // unit is missing.
  if (!scheduler || scheduler->mPause == on) return false;
  std::lock_guard<std::recursive_mutex> guard(mLock);
  scheduler->setPause(on);
  return true;
}

namespace aStageBaseOps {
// The first live motion-blur filter of the filter line, or null.
cUnit* findMotionBlur() {
  sUnit* units = sUnit::get();
  sUnit::MoveLine* line = units ? units->getLine(uMotionBlurFilter::kMoveLine) : nullptr;
  for (cUnit* unit = line ? line->getTop() : nullptr; unit; unit = unit->mpNext)
    if (unit->isAlive() && unit->castTo<uMotionBlurFilter>()) return unit;
  return nullptr;
}
}  // namespace aStageBaseOps

bool aStageBase::startMotionBlur(s32 n) {
  uScheduler* scheduler = mpCameraScheduler.get();
  rScheduler* camera = getCameraSchedulerResource(n);
  // Both are checked before anything changes, so a failed start leaves the filter visible and the
  // running schedule alone.
  if (!scheduler || !camera) return false;
  std::lock_guard<std::recursive_mutex> guard(mLock);
  // The schedule brings its own blur; the stage's filter would blur twice.
  mpHiddenBlur = aStageBaseOps::findMotionBlur();
  // An empty viewport mask hides the filter without killing it. findMotionBlur does not look at
  // the mask, so a second start can find the hidden filter again.
  if (cUnit* blur = mpHiddenBlur.get()) blur->setTransView(0);
  // Binding restarts the schedule at frame 0.
  scheduler->setScheduler(camera);
  // stopMotionBlur leaves the unit paused, so a new start has to release it.
  scheduler->setPause(false);
  return true;
}

void aStageBase::stopMotionBlur() {
  std::lock_guard<std::recursive_mutex> guard(mLock);
  if (uScheduler* scheduler = mpCameraScheduler.get()) {
    scheduler->setScheduler(nullptr);
    scheduler->setPause(true);
  }
  // Sets the mask to 1, viewport 0 alone, whatever mask the filter had before it was hidden.
  if (cUnit* blur = mpHiddenBlur.get()) blur->setTransView(1);
}

u32 aStageBase::applyToSchedulerUnits(u32 mask) {
  sCamera* cameras = sCamera::get();
  return aStageBaseOps::forEachTrackUnit(mpCameraScheduler.get(), [cameras, mask](cUnit* unit) {
    uMotionCamera* camera = unit->castTo<uMotionCamera>();
    // Units that are no motion camera take the mask even when there is no camera manager; motion
    // cameras are then skipped.
    if (!camera) {
      unit->setTransView(mask);
      return;
    }
    // A mask of 5 gives the camera viewports 0 and 2; viewports outside the mask keep the camera
    // they have.
    for (u32 view = 0; cameras && view < sCamera::kViewportNum; ++view)
      if (mask >> view & 1) cameras->setViewportCamera(view, camera);
  });
}

bool aStageBase::isSchedulerDone() const {
  const uScheduler* scheduler = mpCameraScheduler.get();
  const rScheduler* bound = scheduler ? scheduler->getScheduler() : nullptr;
  // Nothing bound counts as done, so a caller waiting for the end is not held up by a schedule
  // that was never started or has been stopped.
  if (!bound) return true;
  // A looping schedule that wrapped has been through its last frames, even
  // where one long step went past them.
  return scheduler->getWrapCount() > 0 || s64(scheduler->getFrameF()) >= s64(bound->getFrameNum()) - 2;
}

void aStageBase::buildSchedulerUnits() {
  sUnit* units = sUnit::get();
  if (!units) return;
  auto make = [units](cUnitRef<uScheduler>* slot, rScheduler* scheduler) {
    // The old unit is killed before its slot is reused, so building again does not leave two units
    // playing one schedule.
    if (uScheduler* old = slot->get()) old->kill();
    slot->clear();
    uScheduler* unit = new uScheduler();
    if (!unit) return;
    unit->setFix(true);
    // The line must accept the unit before it is bound or stored. A refused unit still belongs to
    // this function, which deletes it and leaves the slot empty.
    if (!units->addUnit(kSchedulerLine, unit)) {
      delete unit;
      return;
    }
    if (scheduler) unit->setScheduler(scheduler);
    *slot = unit;
  };
  for (u32 n = 0; n < kSchedulerNum; ++n) {
    if (mpStageScheduler[n]) make(&mpStageSchedulerUnit[n], mpStageScheduler[n]);
    if (mpEffectScheduler[n]) make(&mpEffectSchedulerUnit[n], mpEffectScheduler[n]);
  }
  // Made even without any camera schedule and left unbound; startMotionBlur binds one later.
  make(&mpCameraScheduler, nullptr);
}

// ---- Scripted camera

void aStageBase::setScriptCamera(const ScriptCamera& record) {
  mScriptCamera = record;
  // The caller's frame and on flag are overridden, so setting the same record again restarts it
  // and the next step asks for a cut.
  mScriptCamera.mFrame = 0;
  mScriptCamera.mbOn = true;
}

namespace aStageBaseOps {
// Row-vector transform with the perspective divide.
ZeVector3 transformCoord(const ZeVector3& v, const ZeMatrix& m) {
  const f32 x = v.x * m[0].x + v.y * m[1].x + v.z * m[2].x + m[3].x;
  const f32 y = v.x * m[0].y + v.y * m[1].y + v.z * m[2].y + m[3].y;
  const f32 z = v.x * m[0].z + v.y * m[1].z + v.z * m[2].z + m[3].z;
  const f32 w = v.x * m[0].w + v.y * m[1].w + v.z * m[2].w + m[3].w;
  // A zero w returns the undivided point instead of dividing by zero. With a plain joint matrix w
  // is 1: point (1, 2, 3) under a translation of (10, 0, 0) gives (11, 2, 3).
  return w != 0.0f ? ZeVector3(x / w, y / w, z / w) : ZeVector3(x, y, z);
}
}  // namespace aStageBaseOps

bool aStageBase::stepScriptCamera(const ZeMatrix& joint, ZeVector3* eye, ZeVector3* target) {
  const bool cut = mScriptCamera.mFrame == 0;
  // The frame advances even when both outputs are null, so each call uses up a step. mbOn is not
  // tested here; that is left to the caller.
  ++mScriptCamera.mFrame;
  if (eye) {
    // Mode 3 takes the eye as stored, mode 4 carries it along with the joint, and other modes put
    // it at the origin. The target follows the joint in every mode.
    if (mScriptCamera.mMode == 3)
      *eye = mScriptCamera.mEye;
    else if (mScriptCamera.mMode == 4)
      *eye = aStageBaseOps::transformCoord(mScriptCamera.mEye, joint);
    else
      *eye = ZeVector3(0, 0, 0);
  }
  if (target) *target = aStageBaseOps::transformCoord(mScriptCamera.mTarget, joint);
  return cut;
}

// ---- State machines

cResource* aStageBase::findFsmResource(const char* name) const {
  if (!name) return nullptr;
  // Searches mFsmList only, not the fixed machines. Entries are used without a null test, so the
  // list must hold none.
  for (cResource* resource : mFsmList) {
    ZePropertyList list;
    resource->registerProperties(&list);
    const ZeProperty* property = list.findProperty(ZeProperty::kString, "mFSMName");
    // The name may be registered as either string kind, and the lookup goes by kind as well as
    // name, so both are tried.
    if (!property) property = list.findProperty(ZeProperty::kCString, "mFSMName");
    if (property && std::strcmp(property->getString(), name) == 0) return resource;
  }
  return nullptr;
}

// ---- Acts

aStageBase::cStageAct* aStageBase::buildAct(s32 n) {
  const ActRow* table = getActTable();
  // The base getActCount answers -1, so a stage that supplies a table must override the count too,
  // or each number is refused here.
  if (!table || n < 0 || n >= getActCount()) return nullptr;
  const ZeDTI* dti = table[n].mpClass;
  // The class is checked before an instance is made, so a wrong table entry creates nothing.
  if (!dti || !dti->isKindOf(&cStageAct::DTI)) return nullptr;
  ZeObject* object = const_cast<ZeDTI*>(dti)->newInstance();
  cStageAct* act = object ? object->castTo<cStageAct>() : nullptr;
  if (!act) {
    delete object;
    return nullptr;
  }
  // No pawn yet: the order (or the stage's own code) gives the act its unit.
  act->init(nullptr, table[n].mArgument);
  // Set only after init has returned, so an act class must not count on mpStage inside its init.
  // Each call builds a new act and passes it to the caller.
  act->mpStage = this;
  return act;
}
