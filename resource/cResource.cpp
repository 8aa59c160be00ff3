// The resource base: construction, heap, path and quality helpers. Reference
// counting goes through the manager, which owns the cache.
#include "resource/cResource.h"

#include <cstring>

#include "core/memory/ZeAllocator.h"
#include "resource/sResource.h"

ZE_DTI_DEFINE_NOINSTANCE(cResource, ZeObject, ZeDTI::kAbstract, 0)

cResource::cResource() = default;

cResource::~cResource() = default;

void* cResource::operator new(size_t size) noexcept {
  return ZeAllocator::getSlot(ZeAllocator::kSlotResource)->alloc(u32(size), 16);
}

void cResource::operator delete(void* p) noexcept { ZeAllocator::getSlot(ZeAllocator::kSlotResource)->free(p); }

void cResource::setPath(const char* path) {
  std::strncpy(mPath, path ? path : "", kPathSize - 1);
  mPath[kPathSize - 1] = 0;
}

void cResource::setQuality(u32 quality) {
  u32 word = mState.load(std::memory_order_relaxed);
  while (!mState.compare_exchange_weak(word, (word & ~(7u << 16)) | ((quality & 7u) << 16))) {
  }
}

bool cResource::isSafePath(const char* path) {
  if (!path) return false;
  const size_t length = std::strlen(path);
  if (length >= kPathSize) return false;
  if (path[0] == '\\' || path[0] == '/') return false;  // absolute, and the "\\" network form
  if (std::strchr(path, ':')) return false;              // drive forms
  for (const char* part = path; *part;) {
    const char* end = part;
    while (*end && *end != '\\' && *end != '/') ++end;
    if (end - part == 2 && part[0] == '.' && part[1] == '.') return false;
    part = *end ? end + 1 : end;
  }
  return true;
}


void cResource::addRef() {
  if (sResource* manager = sResource::get())
    manager->addRefResource(this);
  else
    ++mRefCount;
}

// Without a manager (tools, tests of a single class) the count is kept here.
void cResource::release() {
  if (sResource* manager = sResource::get())
    manager->releaseResource(this);
  else if (--mRefCount == 0)
    delete this;
}
