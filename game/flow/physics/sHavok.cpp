// The physics system: kit memory on the physics heap, the world, the per-frame
// passes and step, and the body operations in engine units.
#include "game/flow/physics/sHavok.h"

#include "core/app/sMain.h"
#include "core/memory/ZeAllocator.h"
#include "core/unit/cUnit.h"
#include "game/flow/physics/cHkxPackfile.h"
#include "resource/cResource.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <new>

// Runs the physics world for the units: move sorts the rays and shape queries queued since the
// last frame, runs them, steps the world and empties the queues. init comes first, as it sets the
// memory hooks, the calling thread's stack area and the world, and shutdown takes them down again.
// Queue entries and the pointer arrays that list them are recycled through free lists, with the
// system lock held while queuing. Stage collision is built from a packfile and kept as handles
// until cleanup. Positions are scaled from centimetres to metres on the way in and back on the way
// out.
ZE_DTI_DEFINE(sHavok, cSystem, 0, 0)
ZE_DTI_DEFINE(HavokInfo, ZeObject, 0, 0)

sHavok* sHavok::spInstance = nullptr;

namespace {

constexpr f32 kToMetres = 0.01f;
constexpr f32 kToCentimetres = 100.0f;

phys::Vec3 metres(const ZeVector3& v) { return {v.x * kToMetres, v.y * kToMetres, v.z * kToMetres}; }
phys::Vec3 plain(const ZeVector3& v) { return {v.x, v.y, v.z}; }
phys::Quat plain(const ZeQuaternion& q) { return {q.x, q.y, q.z, q.w}; }
cUnit* unitOf(ZeObject* owner) { return owner ? owner->castTo<cUnit>() : nullptr; }

void* havokAllocate(size_t size, size_t alignment, void*) {
  ZeAllocator* heap = ZeAllocator::getSlot(ZeAllocator::kSlotHavok);
  // Raises small alignments to the heap's minimum, and a request for 0 bytes asks for 1, so the
  // heap is never handed an empty size.
  u32 align = u32(alignment < ZeAllocator::kMinAlignment ? ZeAllocator::kMinAlignment : alignment);
  return heap->alloc(u32(size == 0 ? 1 : size), align);
}
void havokRelease(void* block, void*) { ZeAllocator::getSlot(ZeAllocator::kSlotHavok)->free(block); }

// Edits made inside a job run carry the key the main system gives the thread.
bool jobEditKey(phys::EditKey* key, void*) {
  sMain::JobKey job;
  // False means the thread is not inside a job run; takeQueueKey then makes a key of its own.
  if (!sMain::takeJobKey(&job)) return false;
  *key = phys::EditKey{job.mRun, job.mEntry, job.mSequence};
  return true;
}

// Capacities follow 2n + 2 from 0: 2, 6, 14, ..., each 2^(k + 1) - 2.
u32 storageClass(u32 capacity) { return u32(std::countr_zero(capacity + 2)) - 1; }

// A job thread's kit memory, from startThreadMemory to stopThreadMemory.
struct JobThreadMemory {
  // The kit memory works inside this block, so the block is freed only after mpMemory is gone.
  void* mpStack = nullptr;
  std::unique_ptr<phys::ThreadMemory> mpMemory;
};
thread_local JobThreadMemory tJobThreadMemory;

phys::BodyDesc stageBodyDesc(const cHkxPackfile::Body& body, phys::Shape* shape, u32 filterInfo) {
  phys::BodyDesc desc;
  desc.mpShape = shape;
  // Taken as stored, without metres(): packfile poses are already in the world's unit.
  desc.mPosition = {body.mPosition[0], body.mPosition[1], body.mPosition[2]};
  desc.mRotation = {body.mRotation[0], body.mRotation[1], body.mRotation[2], body.mRotation[3]};
  desc.mCenterOfMass = {body.mCenterOfMass[0], body.mCenterOfMass[1], body.mCenterOfMass[2]};
  desc.mMass = body.mMass;
  std::memcpy(desc.mInertia, body.mInertia, sizeof desc.mInertia);
  desc.mLinearDamping = body.mLinearDamping;
  desc.mAngularDamping = body.mAngularDamping;
  desc.mFriction = body.mFriction;
  desc.mRestitution = body.mRestitution;
  desc.mMaxLinearVelocity = body.mMaxLinearVelocity;
  desc.mMaxAngularVelocity = body.mMaxAngularVelocity;
  desc.mMotion = body.mMotion;
  desc.mQuality = body.mQuality;
  desc.mFilterInfo = filterInfo;
  return desc;
}

phys::ConstraintFrame stageFrame(const cHkxPackfile::Frame& frame) {
  phys::ConstraintFrame out;
  out.mPivot = {frame.mPivot[0], frame.mPivot[1], frame.mPivot[2]};
  // mAxes holds the axes end to end: floats 0 to 2 are the main axis, 3 to 5 the perpendicular
  // one.
  out.mAxis = {frame.mAxes[0], frame.mAxes[1], frame.mAxes[2]};
  out.mPerp = {frame.mAxes[3], frame.mAxes[4], frame.mAxes[5]};
  return out;
}

}  // namespace

sHavok::sHavok() { spInstance = this; }

// Queue storage grows by the array rule (2n + 2), taken from the free list of
// its capacity, else from the physics heap.
template <typename T>
bool sHavok::growList(T**& items, u32 count, u32& capacity) {
  // count is the number of slots in use. When this returns false, items and capacity are unchanged
  // and the caller must not add its entry.
  if (count < capacity) return true;
  u32 newCapacity = capacity * 2 + 2;
  // From capacity 0 the new one is 2, and 2 + 2 = 4 has two trailing zero bits, giving class 1; 6
  // gives class 2 and 14 class 3.
  u32 kind = storageClass(newCapacity);
  if (kind >= kStorageClasses) return false;
  T** grown = static_cast<T**>(mpFreeStorage[kind]);
  if (grown)
    mpFreeStorage[kind] = *reinterpret_cast<void**>(grown);
  else
    grown = static_cast<T**>(havokAllocate(sizeof(T*) * newCapacity, 16, nullptr));
  if (!grown) return false;
  // The copy comes before dropList, which overwrites the first slot of the old array with the
  // free-list link.
  if (count) std::memcpy(grown, items, sizeof(T*) * count);
  dropList(items, capacity);
  items = grown;
  capacity = newCapacity;
  return true;
}

template <typename T>
void sHavok::dropList(T**& items, u32& capacity) {
  // A free block keeps the link to the next one in its own first pointer. That fits because the
  // smallest array has two slots. The capacity must be the one the block was allocated with, or it
  // lands in the wrong class and is later reused at the wrong size.
  if (items) {
    u32 kind = storageClass(capacity);
    *reinterpret_cast<void**>(items) = mpFreeStorage[kind];
    mpFreeStorage[kind] = items;
  }
  items = nullptr;
  capacity = 0;
}

void sHavok::releaseStorage() {
  for (void*& head : mpFreeStorage) {
    while (head) {
      // The link lies inside the block, so it is read before the block is freed.
      void* next = *static_cast<void**>(head);
      havokRelease(head, nullptr);
      head = next;
    }
  }
}

sHavok::~sHavok() {
  // In a destructor this call reaches sHavok's own shutdown, not an override. A derived class with
  // more to release calls its shutdown from its own destructor, as sNoxHavok does, so this one
  // then runs a second time.
  shutdown();
  while (mpFreeRays) {
    RayCastEntry* next = mpFreeRays->mpNext;
    havokRelease(mpFreeRays, nullptr);
    mpFreeRays = next;
  }
  while (mpFreeQueries) {
    QueryEntry* next = mpFreeQueries->mpNext;
    havokRelease(mpFreeQueries, nullptr);
    mpFreeQueries = next;
  }
  // A system built later may have taken over the instance pointer, which must then stay.
  if (spInstance == this) spInstance = nullptr;
}

void sHavok::init() {
  mTimeStep = 1.0f / 30.0f;
  mStepRate = 30.0f;
  // The hooks go in before the world is built, so the kit's allocations for it already come from
  // the physics heap.
  mHooksSet = phys::setMemoryHooks({havokAllocate, havokRelease, nullptr});
  mpStack = ZeAllocator::getSlot(ZeAllocator::kSlotUnit)->alloc(kStackSize, 32);
  // Without a stack block the thread memory is given a size of 0, so it does not count on space
  // that is not there.
  mpThreadMemory = std::make_unique<phys::ThreadMemory>(mpStack, mpStack ? kStackSize : 0);
  phys::ThreadMemory::setCurrent(mpThreadMemory.get());
  mpContactListener = nullptr;
  if (!mpWorld) mpWorld = std::make_unique<phys::World>();
  mpWorld->setEditKeySource(jobEditKey, nullptr);
}

bool sHavok::startThreadMemory() {
  JobThreadMemory& memory = tJobThreadMemory;
  // A second start on the same thread keeps the memory it has. A failed allocation leaves both
  // members null, so a later call can try again.
  if (memory.mpMemory) return true;
  memory.mpStack = ZeAllocator::getSlot(ZeAllocator::kSlotUnit)->alloc(kStackSize, 32);
  if (!memory.mpStack) return false;
  memory.mpMemory = std::make_unique<phys::ThreadMemory>(memory.mpStack, kStackSize);
  phys::ThreadMemory::setCurrent(memory.mpMemory.get());
  return true;
}

void sHavok::stopThreadMemory() {
  JobThreadMemory& memory = tJobThreadMemory;
  if (!memory.mpMemory) return;
  // The order matters: the thread stops using the memory, then the object goes, then the block it
  // works in.
  phys::ThreadMemory::setCurrent(nullptr);
  memory.mpMemory.reset();
  ZeAllocator::getSlot(ZeAllocator::kSlotUnit)->free(memory.mpStack);
  memory.mpStack = nullptr;
}

void sHavok::shutdown() {
  // Safe to repeat, as each step leaves null pointers or empty lists behind. clearLists goes first
  // because it moves the queue arrays onto the free lists that releaseStorage empties, and cleanup
  // needs the world to still exist to remove the stage from it.
  clearLists();
  cleanup();
  releaseStorage();
  mpWorld.reset();
  if (mpThreadMemory) {
    // Only unset when it is this system's memory: the calling thread may have another one current,
    // or none.
    if (phys::ThreadMemory::hasCurrent() && &phys::ThreadMemory::current() == mpThreadMemory.get())
      phys::ThreadMemory::setCurrent(nullptr);
    mpThreadMemory.reset();
  }
  if (mpStack) {
    ZeAllocator::getSlot(ZeAllocator::kSlotUnit)->free(mpStack);
    mpStack = nullptr;
  }
  // Entries on the free lists came from the physics heap: they go back before
  // the heap is handed back to its earlier use.
  while (mpFreeRays) {
    RayCastEntry* next = mpFreeRays->mpNext;
    havokRelease(mpFreeRays, nullptr);
    mpFreeRays = next;
  }
  while (mpFreeQueries) {
    QueryEntry* next = mpFreeQueries->mpNext;
    havokRelease(mpFreeQueries, nullptr);
    mpFreeQueries = next;
  }
  // Last, because the shapes and the world released above may hand memory back through these
  // hooks.
  if (mHooksSet) phys::setMemoryHooks({});
  mHooksSet = false;
}

void sHavok::cleanup() {
  if (mpWorld) {
    Lock guard = lock();
    // Constraints first, then the bodies they hold.
    for (StageSystem& system : mStageSystems) {
      for (phys::Handle constraint : system.mConstraints) mpWorld->removeConstraint(constraint);
      for (phys::Handle body : system.mBodies) mpWorld->removeBody(body);
    }
  }
  mStageSystems.clear();
  // Done even without a world, so the reference taken by addStageCollision is given back in either
  // case.
  if (mpStageCollision) mpStageCollision->release();
  mpStageCollision = nullptr;
}

void sHavok::addStageCollision(cResource* resource, const cHkxPackfile* contents) {
  if (!mpWorld || !resource || !contents) return;
  // The old stage goes before the new shapes are made; if createShapes then fails, there is no
  // stage collision at all.
  if (mpStageCollision) cleanup();
  std::vector<phys::Shape*> shapes;
  if (!contents->createShapes(shapes)) return;
  u32 filterInfo = getRayFilterInfo();
  // Held over the whole build, so other users of the world's lock cannot come in while the stage
  // is half built.
  mpWorld->lock();
  // Bodies of every system first: constraints name bodies by their index in the file.
  std::vector<phys::Handle> bodies(contents->mBodies.size(), phys::kNoHandle);
  for (const cHkxPackfile::System& record : contents->mSystems) {
    StageSystem& system = mStageSystems.emplace_back();
    for (u32 i = record.mFirstBody; i < record.mFirstBody + record.mBodyCount; ++i) {
      const cHkxPackfile::Body& body = contents->mBodies[i];
      bodies[i] = mpWorld->addBody(stageBodyDesc(body, shapes[body.mShape], filterInfo));
      system.mBodies.push_back(bodies[i]);
    }
  }
  // mStageSystems was empty before the first loop, so its entry s belongs to record s.
  for (u32 s = 0; s < contents->mSystems.size(); ++s) {
    const cHkxPackfile::System& record = contents->mSystems[s];
    for (u32 i = record.mFirstConstraint; i < record.mFirstConstraint + record.mConstraintCount; ++i) {
      const cHkxPackfile::Constraint& joint = contents->mConstraints[i];
      if (bodies[joint.mBodyA].isNone() || (joint.mBodyB != cHkxPackfile::kNone && bodies[joint.mBodyB].isNone()))
        continue;  // a refused body takes its constraints with it, never onto the world
      phys::ConstraintDesc desc;
      desc.mKind = phys::ConstraintKind(joint.mKind);
      desc.mBodyA = bodies[joint.mBodyA];
      // No handle for B ties the joint to the world. This is why a B that was named but refused is
      // skipped above instead of reaching this line.
      desc.mBodyB = joint.mBodyB == cHkxPackfile::kNone ? phys::kNoHandle : bodies[joint.mBodyB];
      desc.mFrameA = stageFrame(joint.mFrameA);
      desc.mFrameB = stageFrame(joint.mFrameB);
      desc.mAngularMin = joint.mAngularMin, desc.mAngularMax = joint.mAngularMax, desc.mCone = joint.mCone;
      desc.mPlaneMin = joint.mPlaneMin, desc.mPlaneMax = joint.mPlaneMax;
      desc.mTwistMin = joint.mTwistMin, desc.mTwistMax = joint.mTwistMax, desc.mMaxFriction = joint.mMaxFriction;
      mStageSystems[s].mConstraints.push_back(mpWorld->addConstraint(desc));
    }
  }
  mpWorld->unlock();
  // Drops the references createShapes handed out, now that the bodies have been given their
  // shapes.
  for (phys::Shape* shape : shapes) phys::release(shape);
  mpStageCollision = resource;
  resource->addRef();
}

u32 sHavok::getStageBodyCount() const {
  u32 count = 0;
  // Asks the world about each handle, so bodies that were refused, or removed since, are not
  // counted.
  for (const StageSystem& system : mStageSystems)
    for (phys::Handle body : system.mBodies) count += mpWorld && mpWorld->isValid(body) ? 1 : 0;
  return count;
}

// Entries queued on job threads carry their entry's key, so the passes see
// the same order whichever thread ran which entry.
phys::EditKey sHavok::takeQueueKey() {
  phys::EditKey key;
  if (jobEditKey(&key, nullptr)) {
    // Called with the system lock held, which guards mQueueRun and mQueueSequence. mQueueRun keeps
    // the highest run seen.
    if (key.mRun > mQueueRun) mQueueRun = key.mRun;
    return key;
  }
  // The largest entry number puts this behind the jobs of the same run: after a job entry with run
  // 7, entry 3, the key {7, 0xFFFFFFFF, 0} sorts later, and the rising sequence keeps such entries
  // in queue order.
  return phys::EditKey{mQueueRun, 0xFFFFFFFFu, mQueueSequence++};
}

void sHavok::sortQueues() {
  auto before = [](const auto* a, const auto* b) {
    if (a->mKey.mRun != b->mKey.mRun) return a->mKey.mRun < b->mKey.mRun;
    if (a->mKey.mEntry != b->mKey.mEntry) return a->mKey.mEntry < b->mKey.mEntry;
    return a->mKey.mSequence < b->mKey.mSequence;
  };
  Lock guard = lock();
  // std::sort does not preserve the order of equal elements, so a repeatable order depends on the
  // keys being different.
  std::sort(mpRays, mpRays + mRayCount, before);
  std::sort(mpQueries, mpQueries + mQueryCount, before);
}

void sHavok::move() {
  if (!mpWorld) return;
  sortQueues();
  rayCastPass();
  queryPass();
  extraPass();
  // A stopped step skips only the simulation: the passes have already run, and the queues are
  // still emptied below.
  if (!isStepStopped()) mpWorld->step(getTimeStep());
  clearLists();
  afterStep();
}

void sHavok::clearLists() {
  Lock guard = lock();
  for (u32 i = 0; i < mRayCount; ++i) {
    // Entries are kept for reuse, not freed. A query also gives up its shape reference here, which
    // newQueryEntry took.
    mpRays[i]->mpNext = mpFreeRays;
    mpFreeRays = mpRays[i];
  }
  for (u32 i = 0; i < mQueryCount; ++i) {
    phys::release(mpQueries[i]->mpShape);
    mpQueries[i]->mpShape = nullptr;
    mpQueries[i]->mpNext = mpFreeQueries;
    mpFreeQueries = mpQueries[i];
  }
  // With capacity back at 0, the next frame grows through 2, 6, 14 again, but takes those arrays
  // from the free lists.
  dropList(mpRays, mRayCapacity);
  dropList(mpQueries, mQueryCapacity);
  mRayCount = mQueryCount = 0;
}

void sHavok::rayCastPass() {
  for (u32 i = 0; i < mRayCount; ++i)
    mpWorld->castRay(mpRays[i]->mFrom, mpRays[i]->mTo, mpRays[i]->mFilterInfo, mPassHits);
}

void sHavok::queryPass() {
  for (u32 i = 0; i < mQueryCount; ++i) {
    const QueryEntry& entry = *mpQueries[i];
    // A query uses the filter in force when the pass runs, while a ray keeps the one read when it
    // was queued.
    mpWorld->bodiesInShape(entry.mpShape, entry.mPosition, entry.mRotation, getRayFilterInfo(), mPassBodies);
  }
}

void sHavok::queueRayCast(const ZeVector3& from, const ZeVector3& to, ZeObject* owner, s32 pierce) {
  Lock guard = lock();
  // Room is made before an entry is taken, so a failure loses no entry; the ray is simply not
  // queued.
  if (!growList(mpRays, mRayCount, mRayCapacity)) return;
  RayCastEntry* entry = mpFreeRays;
  if (entry)
    mpFreeRays = entry->mpNext;
  else
    entry = new (havokAllocate(sizeof(RayCastEntry), 16, nullptr)) RayCastEntry;
  *entry = RayCastEntry{metres(from), metres(to), getRayFilterInfo(), owner, pierce, nullptr, takeQueueKey(),
                        unitOf(owner)};
  mpRays[mRayCount++] = entry;
}

sHavok::QueryEntry* sHavok::newQueryEntry(phys::Shape* shape, const ZeVector3& position, const ZeQuaternion& rotation,
                                          ZeObject* owner) {
  // A null shape gives a null entry, which entryQuery accepts, so the two calls can be nested. An
  // entry made here must go to entryQuery: until then no list knows it, and nothing would drop its
  // shape reference.
  if (!shape) return nullptr;
  // checkSphereOverlap already holds this lock when it calls, so the same thread must be able to
  // take it again.
  Lock guard = lock();
  QueryEntry* entry = mpFreeQueries;
  if (entry)
    mpFreeQueries = entry->mpNext;
  else
    entry = new (havokAllocate(sizeof(QueryEntry), 16, nullptr)) QueryEntry;
  // The entry's own reference lets the caller release the shape while the query still waits, as
  // the sphere cache does when it replaces a slot.
  phys::addRef(shape);
  *entry = QueryEntry{shape, metres(position), plain(rotation), owner, nullptr, {}, unitOf(owner)};
  return entry;
}

void sHavok::entryQuery(QueryEntry* entry) {
  if (!entry) return;
  Lock guard = lock();
  if (!growList(mpQueries, mQueryCount, mQueryCapacity)) {
    // The entry was handed over, so on failure it is recycled here and the caller has nothing to
    // undo.
    phys::release(entry->mpShape);
    entry->mpNext = mpFreeQueries;
    mpFreeQueries = entry;
    return;
  }
  // The key is taken on queuing, not on building, so the order follows the entryQuery calls.
  entry->mKey = takeQueueKey();
  mpQueries[mQueryCount++] = entry;
}

// Body operations: the world takes its lock and ignores none, -1 and stale handles.
void sHavok::setBodyRotation(const ZeQuaternion& rotation, phys::Handle body) {
  if (mpWorld) mpWorld->setRotation(body, plain(rotation));
}
void sHavok::setBodyPosition(const ZeVector3& position, phys::Handle body) {
  if (mpWorld) mpWorld->setPosition(body, metres(position));
}
void sHavok::setBodyAngularVelocity(const ZeVector3& velocity, phys::Handle body) {
  if (mpWorld) mpWorld->setAngularVelocity(body, plain(velocity));
}
// Velocities, impulses and forces are passed on unscaled; only positions and points are converted
// from centimetres.
void sHavok::setBodyLinearVelocity(const ZeVector3& velocity, phys::Handle body) {
  if (mpWorld) mpWorld->setLinearVelocity(body, plain(velocity));
}
void sHavok::applyBodyAngularImpulse(const ZeVector3& impulse, phys::Handle body) {
  if (mpWorld) mpWorld->applyAngularImpulse(body, plain(impulse));
}
void sHavok::applyBodyImpulse(const ZeVector3& impulse, phys::Handle body) {
  if (mpWorld) mpWorld->applyLinearImpulse(body, plain(impulse));
}
void sHavok::applyBodyForce(const ZeVector3& force, f32 time, phys::Handle body) {
  if (mpWorld) mpWorld->applyForce(body, plain(force), time);
}
void sHavok::applyBodyForceAtPoint(const ZeVector3& force, const ZeVector3& point, f32 time, phys::Handle body) {
  if (mpWorld) mpWorld->applyForceAtPoint(body, plain(force), metres(point), time);
}
void sHavok::setBodyMotionType(u8 motion, phys::Handle body) {
  // Activated only if the change was accepted, so that a sleeping body wakes up under its new
  // type.
  if (mpWorld && mpWorld->setMotionType(body, motion)) mpWorld->activate(body);
}
void sHavok::moveBodyTo(const ZeVector3& position, const ZeQuaternion& rotation, phys::Handle body) {
  if (!mpWorld) return;
  // A keyframed body is driven to the target at the step rate; other bodies are placed there at
  // once.
  if (mpWorld->getMotionType(body) == phys::kMotionKeyframed) {
    mpWorld->keyframeTo(body, metres(position), plain(rotation), mStepRate);
    return;
  }
  mpWorld->setPosition(body, metres(position));
  mpWorld->setRotation(body, plain(rotation));
}
void sHavok::removeBody(phys::Handle body) {
  if (mpWorld) mpWorld->removeBody(body);
}
void sHavok::removeConstraint(phys::Handle constraint) {
  if (mpWorld) mpWorld->removeConstraint(constraint);
}

phys::Handle sHavok::getBodyRotation(ZeQuaternion* out, phys::Handle body) {
  phys::Quat rotation;
  // The return value is the handle passed in, not a success flag, so a caller that must detect a
  // bad handle should preset the output.
  if (mpWorld && mpWorld->getPose(body, nullptr, &rotation)) *out = {rotation.x, rotation.y, rotation.z, rotation.w};
  return body;
}
phys::Handle sHavok::getBodyPosition(ZeVector3* out, phys::Handle body) {
  phys::Vec3 at;
  if (mpWorld && mpWorld->getPose(body, &at, nullptr))
    *out = ZeVector3(at.x * kToCentimetres, at.y * kToCentimetres, at.z * kToCentimetres);
  return body;
}
phys::Handle sHavok::getBodyPose(ZeVector3* position, ZeQuaternion* rotation, phys::Handle body) {
  getBodyPosition(position, body);
  return getBodyRotation(rotation, body);
}

bool sHavok::rayCastClosest(ZeVector3* hit, const ZeVector3& from, const ZeVector3& to) {
  phys::RayHit closest;
  // Without a world the answer is the same as for a miss: the end point and false.
  if (!mpWorld || !mpWorld->castRayClosest(metres(from), metres(to), getRayFilterInfo(), &closest)) {
    *hit = to;
    return false;
  }
  *hit = from + (to - from) * closest.mFraction;
  return true;
}

void sHavok::copyLinkLayoutEntry(rHavokLinkCollisionLayout::LayoutInfo* out,
                                 const rHavokLinkCollisionLayout::LayoutInfo& entry) {
  out->copyFrom(entry);
}

void sHavok::copyVector3(f32* out, const f32* in) {
  out[0] = in[0];
  out[1] = in[1];
  out[2] = in[2];
}

void sHavok::toVector4(f32* out, const f32* in) {
  copyVector3(out, in);
  out[3] = 1.0f;
}

void sHavok::toMatrix3(f32 out[12], const ZeMatrix& matrix) {
  for (int row = 0; row < 3; ++row) {
    // Transposes while copying: component row of axis column goes to row * 4 + column, so the z of
    // m[1] ends up in out[9]. Each row is padded to four floats, and m[3] is not read.
    for (int column = 0; column < 3; ++column) out[row * 4 + column] = (&matrix.m[column].x)[row];
    out[row * 4 + 3] = 0.0f;
  }
}
