// The physics system: kit memory on the physics heap, the world, the per-frame
// passes and step, and the body operations in engine units.
#include "game/flow/physics/sHavok.h"

#include "core/memory/ZeAllocator.h"

#include <cstring>
#include <new>

ZE_DTI_DEFINE(sHavok, cSystem, 0, 0)
ZE_DTI_DEFINE(HavokInfo, ZeObject, 0, 0)

sHavok* sHavok::spInstance = nullptr;

namespace {

constexpr f32 kToMetres = 0.01f;
constexpr f32 kToCentimetres = 100.0f;

phys::Vec3 metres(const ZeVector3& v) { return {v.x * kToMetres, v.y * kToMetres, v.z * kToMetres}; }
phys::Vec3 plain(const ZeVector3& v) { return {v.x, v.y, v.z}; }
phys::Quat plain(const ZeQuaternion& q) { return {q.x, q.y, q.z, q.w}; }

void* havokAllocate(size_t size, size_t alignment, void*) {
  ZeAllocator* heap = ZeAllocator::getSlot(ZeAllocator::kSlotHavok);
  u32 align = u32(alignment < ZeAllocator::kMinAlignment ? ZeAllocator::kMinAlignment : alignment);
  return heap->alloc(u32(size == 0 ? 1 : size), align);
}
void havokRelease(void* block, void*) { ZeAllocator::getSlot(ZeAllocator::kSlotHavok)->free(block); }

// Queue storage grows by the array rule (2n + 2) on the physics heap.
template <typename T>
bool growList(T**& items, u32 count, u32& capacity) {
  if (count < capacity) return true;
  u32 newCapacity = capacity * 2 + 2;
  auto** grown = static_cast<T**>(havokAllocate(sizeof(T*) * newCapacity, 16, nullptr));
  if (!grown) return false;
  if (count) std::memcpy(grown, items, sizeof(T*) * count);
  if (items) havokRelease(items, nullptr);
  items = grown;
  capacity = newCapacity;
  return true;
}

}  // namespace

sHavok::sHavok() { spInstance = this; }

sHavok::~sHavok() {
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
  if (spInstance == this) spInstance = nullptr;
}

void sHavok::init() {
  mTimeStep = 1.0f / 30.0f;
  mStepRate = 30.0f;
  mHooksSet = phys::setMemoryHooks({havokAllocate, havokRelease, nullptr});
  mpStack = ZeAllocator::getSlot(ZeAllocator::kSlotUnit)->alloc(kStackSize, 32);
  mpThreadMemory = std::make_unique<phys::ThreadMemory>(mpStack, mpStack ? kStackSize : 0);
  phys::ThreadMemory::setCurrent(mpThreadMemory.get());
  mpContactListener = nullptr;
  if (!mpWorld) mpWorld = std::make_unique<phys::World>();
}

void sHavok::shutdown() {
  clearLists();
  mpWorld.reset();
  if (mpThreadMemory) {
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
  if (mHooksSet) phys::setMemoryHooks({});
  mHooksSet = false;
}

void sHavok::cleanup() {
  // The stage's collision joins with the collision resources; nothing is held yet.
}

void sHavok::move() {
  if (!mpWorld) return;
  rayCastPass();
  queryPass();
  extraPass();
  if (!isStepStopped()) mpWorld->step(getTimeStep());
  clearLists();
  afterStep();
}

void sHavok::clearLists() {
  Lock guard = lock();
  for (u32 i = 0; i < mRayCount; ++i) {
    mpRays[i]->mpNext = mpFreeRays;
    mpFreeRays = mpRays[i];
  }
  for (u32 i = 0; i < mQueryCount; ++i) {
    phys::release(mpQueries[i]->mpShape);
    mpQueries[i]->mpShape = nullptr;
    mpQueries[i]->mpNext = mpFreeQueries;
    mpFreeQueries = mpQueries[i];
  }
  if (mpRays) havokRelease(mpRays, nullptr);
  if (mpQueries) havokRelease(mpQueries, nullptr);
  mpRays = nullptr;
  mpQueries = nullptr;
  mRayCount = mRayCapacity = mQueryCount = mQueryCapacity = 0;
}

void sHavok::rayCastPass() {
  phys::RayHits hits;
  for (u32 i = 0; i < mRayCount; ++i) mpWorld->castRay(mpRays[i]->mFrom, mpRays[i]->mTo, mpRays[i]->mFilterInfo, hits);
}

void sHavok::queryPass() {
  phys::BodyPairs bodies;
  for (u32 i = 0; i < mQueryCount; ++i) {
    const QueryEntry& entry = *mpQueries[i];
    mpWorld->bodiesInShape(entry.mpShape, entry.mPosition, entry.mRotation, getRayFilterInfo(), bodies);
  }
}

void sHavok::queueRayCast(const ZeVector3& from, const ZeVector3& to, ZeObject* owner, s32 pierce) {
  Lock guard = lock();
  if (!growList(mpRays, mRayCount, mRayCapacity)) return;
  RayCastEntry* entry = mpFreeRays;
  if (entry)
    mpFreeRays = entry->mpNext;
  else
    entry = new (havokAllocate(sizeof(RayCastEntry), 16, nullptr)) RayCastEntry;
  *entry = RayCastEntry{metres(from), metres(to), getRayFilterInfo(), owner, pierce, nullptr};
  mpRays[mRayCount++] = entry;
}

sHavok::QueryEntry* sHavok::newQueryEntry(phys::Shape* shape, const ZeVector3& position, const ZeQuaternion& rotation,
                                          ZeObject* owner) {
  if (!shape) return nullptr;
  Lock guard = lock();
  QueryEntry* entry = mpFreeQueries;
  if (entry)
    mpFreeQueries = entry->mpNext;
  else
    entry = new (havokAllocate(sizeof(QueryEntry), 16, nullptr)) QueryEntry;
  phys::addRef(shape);
  *entry = QueryEntry{shape, metres(position), plain(rotation), owner, nullptr};
  return entry;
}

void sHavok::entryQuery(QueryEntry* entry) {
  if (!entry) return;
  Lock guard = lock();
  if (!growList(mpQueries, mQueryCount, mQueryCapacity)) {
    phys::release(entry->mpShape);
    entry->mpNext = mpFreeQueries;
    mpFreeQueries = entry;
    return;
  }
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
  if (mpWorld && mpWorld->setMotionType(body, motion)) mpWorld->activate(body);
}
void sHavok::moveBodyTo(const ZeVector3& position, const ZeQuaternion& rotation, phys::Handle body) {
  if (!mpWorld) return;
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
  if (!mpWorld || !mpWorld->castRayClosest(metres(from), metres(to), getRayFilterInfo(), &closest)) {
    *hit = to;
    return false;
  }
  *hit = from + (to - from) * closest.mFraction;
  return true;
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
    for (int column = 0; column < 3; ++column) out[row * 4 + column] = (&matrix.m[column].x)[row];
    out[row * 4 + 3] = 0.0f;
  }
}
