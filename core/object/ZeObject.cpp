/*
 * Routes object allocation to the global heap and keeps a per-thread chain of open destroy
 * watches, which the ZeObject destructor reports to through noteDestroyed.
 */
#include "core/object/ZeObject.h"

#include <unordered_set>

#include "core/ZeHeap.h"

ZE_DTI_DEFINE_WITH(ZeObject, nullptr, ZeDTI::kAbstract, 0, ZE_DTI_NEW(ZeObject))

void* ZeObject::operator new(size_t size) noexcept {
  return ZeHeap::allocGlobal(u32(size), 16);
}

void ZeObject::operator delete(void* p) noexcept {
  ZeHeap::freeGlobal(p);
}

struct ZeObject::DestroyWatch::Destroyed {
  std::unordered_set<const ZeObject*> mObjects;
};

ZeObject::DestroyWatch::DestroyWatch() : mpOuter(tpDestroyWatch), mpDestroyed(new Destroyed) { tpDestroyWatch = this; }

ZeObject::DestroyWatch::~DestroyWatch() {
  // Restores the head saved at construction, so watches must close in reverse order of opening, on
  // the same thread.
  tpDestroyWatch = mpOuter;
  delete mpDestroyed;
}

bool ZeObject::DestroyWatch::hasDestroyed(const ZeObject* object) const {
  return mpDestroyed->mObjects.count(object) != 0;
}

void ZeObject::DestroyWatch::forget(const ZeObject* object) { mpDestroyed->mObjects.erase(object); }

void ZeObject::noteDestroyed() const {
  // Recording in the outer watches too means nothing is lost when an inner one closes.
  for (DestroyWatch* watch = tpDestroyWatch; watch; watch = watch->mpOuter) watch->mpDestroyed->mObjects.insert(this);
}
