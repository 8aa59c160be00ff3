// Allocator base: the locking rule, the process-wide allocator list, the
// global slots and the static "Default" allocator that every slot starts at.
#include "core/memory/ZeAllocator.h"

#include <algorithm>
#include <bit>
#include <new>
#include <vector>

#include "core/ZeHeap.h"
#include "core/memory/ZeDefaultAllocator.h"
#include "core/object/ZePropertyList.h"
#include "core/object/cSystem.h"
#include "platform/os/Thread.h"

// Keeps a locked list of the living allocators and a table of slots through which ZeHeap reaches
// one of them. Constructing an allocator appends it to the list and destroying it takes it out. An
// empty slot resolves to the default allocator, which is built in static storage on first request.
// getListLock() hands the same list lock to callers that reserve or release memory.
ZE_DTI_DEFINE_NOINSTANCE(ZeAllocator, ZeObject, ZeDTI::kAbstract, 0)

namespace {

// Created on first use and never destroyed, so allocators built or freed by
// static initialisers and destructors in any order always find them.
struct AllocatorRegistry {
  os::CriticalSection lock;
  std::vector<ZeAllocator*> list;
};

AllocatorRegistry& allocatorRegistry() {
  static AllocatorRegistry* sRegistry = new AllocatorRegistry;
  return *sRegistry;
}

// Raw bytes rather than an object, so no destructor runs at exit and the default allocator can
// still take back blocks from late static destructors.
alignas(ZeDefaultAllocator) unsigned char sDefaultStorage[sizeof(ZeDefaultAllocator)];

// Zeroed before any initialiser runs, so an early getSlot() finds null and falls back to the
// default.
ZeAllocator* sSlots[ZeAllocator::kSlotCount];

}  // namespace

// "Default" exists before main even when no initialiser asked for it.
static ZeAllocator* const sDefaultAtLoad = ZeAllocator::getDefault();

ZeAllocator* ZeAllocator::getDefault() {
  // The global `::new` is needed because the class's own operator new takes only a size and itself
  // allocates from getDefault().
  static ZeAllocator* sDefault = ::new (sDefaultStorage) ZeDefaultAllocator;
  return sDefault;
}

// The name is kept as a pointer, so the string must outlive the allocator. The address test stops
// the default allocator from calling getDefault() while that function is still constructing it.
ZeAllocator::ZeAllocator(const char* name, u16 type)
    : mName(name), mType(type), mCreatorThreadId(os::Thread::currentId()) {
  // "Default" is the first entry of the list whoever asks first.
  if (static_cast<void*>(this) != sDefaultStorage) getDefault();
  AllocatorRegistry& registry = allocatorRegistry();
  os::ScopedLock lock(registry.lock);
  registry.list.push_back(this);
}

// The last entry moves into the gap, so indices given to getAllocator() can change meaning after a
// removal.
ZeAllocator::~ZeAllocator() {
  AllocatorRegistry& registry = allocatorRegistry();
  os::ScopedLock lock(registry.lock);
  auto found = std::find(registry.list.begin(), registry.list.end(), this);
  if (found == registry.list.end()) return;
  *found = registry.list.back();
  registry.list.pop_back();
}

void ZeAllocator::registerProperties(ZePropertyList* list) {
  ZeObject::registerProperties(list);
  const u16 readOnly = ZeProperty::kAttrReadOnly;
  list->addMember(this, "mName", ZeProperty::kCString, &mName, readOnly);
  list->addMember(this, "mType", ZeProperty::kU16, &mType, readOnly);
  list->addMember(this, "mAttr", ZeProperty::kU16, &mAttr);
  list->addMember(this, "mTotalSize", ZeProperty::kU32, &mTotalSize, readOnly);
  list->addMember(this, "mUsedSize", ZeProperty::kU32, &mUsedSize, readOnly);
  list->addMember(this, "mMaxUsedSize", ZeProperty::kU32, &mMaxUsedSize, readOnly);
  list->addAccessor<&ZeAllocator::getTotalSize, &ZeAllocator::ignoreValue>(this, "Total", ZeProperty::kU32,
                                                                           readOnly);
  list->addAccessor<&ZeAllocator::getUsedSize, &ZeAllocator::ignoreValue>(this, "Used", ZeProperty::kU32,
                                                                          readOnly);
  list->addAccessor<&ZeAllocator::getAvailSize, &ZeAllocator::ignoreValue>(this, "Avail", ZeProperty::kU32,
                                                                           readOnly);
  // Reads give the used size; a write is accepted and dropped by ignoreValue().
  list->addAccessor<&ZeAllocator::getUsedSize, &ZeAllocator::ignoreValue>(this, "Map", ZeProperty::kU32);
}

bool ZeAllocator::needsLock() const {
  return (mAttr & kAttrAlwaysLock) || ((mAttr & kAttrParallelLock) && cSystem::isParallelJobs());
}

u32 ZeAllocator::effectiveAlignment(u32 alignment) {
  // Zero passes the power-of-two test and is raised to 16, as are 1 to 8. 64 stays 64, while 24 is
  // refused because 24 & 23 = 16.
  if (alignment > kMaxAlignment || (alignment & (alignment - 1)) != 0) return 0;
  return std::max(alignment, kMinAlignment);
}

ZeAllocator* ZeAllocator::getSlot(Slot slot) {
  // The unsigned cast makes a negative slot a huge number, so one comparison covers both ends of
  // the range.
  ZeAllocator* allocator = unsigned(slot) < kSlotCount ? sSlots[slot] : nullptr;
  return allocator ? allocator : getDefault();
}

void* ZeHeap::allocGlobal(u32 size, u32 alignment) {
  return ZeAllocator::getSlot(ZeAllocator::kSlotGlobal)->alloc(size, alignment);
}

// The slot is looked up again here, so it must still name the allocator that gave the block.
void ZeHeap::freeGlobal(void* p) { ZeAllocator::getSlot(ZeAllocator::kSlotGlobal)->free(p); }

void* ZeHeap::allocWork(u32 size, u32 alignment) {
  return ZeAllocator::getSlot(ZeAllocator::kSlotWork)->alloc(size, alignment);
}

void ZeHeap::freeWork(void* p) { ZeAllocator::getSlot(ZeAllocator::kSlotWork)->free(p); }

void ZeAllocator::setSlot(Slot slot, ZeAllocator* allocator) {
  if (unsigned(slot) < kSlotCount) sSlots[slot] = allocator;
}

u32 ZeAllocator::getAllocatorCount() {
  // Done before locking, since building the default allocator takes the same lock; the count is
  // therefore at least 1.
  getDefault();
  AllocatorRegistry& registry = allocatorRegistry();
  os::ScopedLock lock(registry.lock);
  return u32(registry.list.size());
}

ZeAllocator* ZeAllocator::getAllocator(u32 index) {
  getDefault();
  AllocatorRegistry& registry = allocatorRegistry();
  os::ScopedLock lock(registry.lock);
  // The lock ends with the return, so the caller must make sure that the allocator is not
  // destroyed while the pointer is in use.
  return index < registry.list.size() ? registry.list[index] : nullptr;
}

os::CriticalSection& ZeAllocator::getListLock() { return allocatorRegistry().lock; }

void* ZeAllocator::operator new(size_t size) noexcept {
  // Since this operator is noexcept, a null result makes the new expression yield null without
  // running the constructor. Sizes above 32 bits are refused, as the cast would turn 0x100000010
  // into 16.
  return size > 0xFFFFFFFFu ? nullptr : getDefault()->alloc(u32(size), kMinAlignment);
}

void ZeAllocator::operator delete(void* p) noexcept { getDefault()->free(p); }
