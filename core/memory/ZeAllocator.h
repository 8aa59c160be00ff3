// Allocator base, the process-wide allocator list and the global allocator
// slots. Every engine allocation names an allocator through a slot; all slots
// start at the static "Default" allocator.
#pragma once

#include "core/object/ZeObject.h"
#include "platform/os/CriticalSection.h"

class ZeAllocator : public ZeObject {
  ZE_DTI_DECLARE(ZeAllocator)
public:
  // kSlotWork: buffers of streams, files, loaders and the object serializer.
  enum Slot { kSlotGlobal, kSlotUnit, kSlotResource, kSlotSystem, kSlotHavok, kSlotWork, kSlotCount };

  // Bits of `mAttr`.
  enum : u16 {
    kAttrAlwaysLock = 0x02,    // take the lock on every operation
    kAttrParallelLock = 0x04,  // take it while job threads run in parallel
    kAttrZeroFill = 0x80,      // new blocks read as zero (the requested size)
  };
  // Memory kinds up to this one are ordinary system memory.
  static constexpr u16 kLastSystemType = 6;
  // Blocks are aligned to at least this; larger powers of two are honoured up to kMaxAlignment.
  static constexpr u32 kMinAlignment = 16;
  static constexpr u32 kMaxAlignment = 32768;

  ZeAllocator(const char* name, u16 type);
  ~ZeAllocator() override;

  void registerProperties(ZePropertyList* list) override;

  virtual void* alloc(u32 size, u32 alignment) = 0;  // slot 5: null when it cannot serve
  virtual void free(void* p) = 0;                    // slot 6: null is ignored
  virtual u32 getSize(void* p) = 0;                  // slot 7

  const char* getName() const { return mName; }
  u16 getType() const { return mType; }
  u16 getAttr() const { return mAttr; }
  void setAttr(u16 attr) { mAttr = attr; }
  u32 getUsedSize() const { return mUsedSize; }
  u32 getMaxUsedSize() const { return mMaxUsedSize; }
  u32 getTotalSize() const { return mTotalSize; }
  u32 getAvailSize() const { return mTotalSize - mUsedSize; }
  // The setter of the read-out properties "Total", "Used", "Avail" and "Map".
  void ignoreValue(u32) {}
  bool ownsRegion() const { return mbOwnsRegion; }
  u32 getCreatorThreadId() const { return mCreatorThreadId; }

  static ZeAllocator* getSlot(Slot slot);
  // Null points the slot back at "Default".
  static void setSlot(Slot slot, ZeAllocator* allocator);
  static ZeAllocator* getDefault();

  // The process-wide list, for tools and tests.
  static u32 getAllocatorCount();
  static ZeAllocator* getAllocator(u32 index);
  // Guards the list and every reserve, commit and release done for an allocator.
  static os::CriticalSection& getListLock();

  // Allocator objects themselves live in "Default".
  static void* operator new(size_t size) noexcept;
  static void operator delete(void* p) noexcept;

protected:
  // The locking rule, decided once when an operation begins.
  bool needsLock() const;
  // The alignment to use (at least kMinAlignment), or 0 when it is not a power of two or too large.
  static u32 effectiveAlignment(u32 alignment);
  static bool isSystemType(u16 type) { return type <= kLastSystemType; }
  void addUsed(u32 bytes) {
    mUsedSize += bytes;
    if (mUsedSize > mMaxUsedSize) mMaxUsedSize = mUsedSize;
  }

  u32 mUsedSize = 0;
  u32 mMaxUsedSize = 0;  // peak of mUsedSize
  u32 mTotalSize = 0;
  bool mbOwnsRegion = true;
  const char* mName;
  u16 mType;
  u16 mAttr = kAttrParallelLock;
  u32 mCreatorThreadId;
  os::CriticalSection mLock;
};
