// The physics job unit: kit memory for the thread that first moves it.
#include "game/flow/physics/uHavokJob.h"

#include "core/memory/ZeAllocator.h"
#include "core/object/ZePropertyList.h"
#include "platform/physics/Physics.h"

ZE_DTI_DEFINE(uHavokJob, cUnit, 0, 0)

namespace {

constexpr const char* kGroupName = "HavokJob";
constexpr u16 kGroupAttr = 6, kGroupEndAttr = 2;

// The moving thread's hold on the memory a job unit gave it: the memory stays
// the thread's kit memory until the thread ends, whether or not the unit lives.
thread_local std::shared_ptr<phys::ThreadMemory> tJobUnitMemory;

}  // namespace

uHavokJob::~uHavokJob() {
  if (mpThreadMemory) {
    // The memory may outlive the unit on its thread: it must not keep using
    // the stack area freed here.
    mpThreadMemory->dropStackArea();
    mpThreadMemory.reset();
  }
  if (mpStack) ZeAllocator::getSlot(ZeAllocator::kSlotUnit)->free(mpStack);
  mpStack = nullptr;
}

void uHavokJob::registerProperties(ZePropertyList* list) {
  cUnit::registerProperties(list);
  list->addMarker(this, ZeProperty::kGroup, kGroupName, kGroupAttr);
  list->addMarker(this, ZeProperty::kGroupEnd, "", kGroupEndAttr);
}

void uHavokJob::move() {
  if (mRno != kPending) return;
  mpStack = ZeAllocator::getSlot(ZeAllocator::kSlotUnit)->alloc(kStackSize, kStackAlignment);
  mpThreadMemory = std::make_shared<phys::ThreadMemory>(mpStack, mpStack ? kStackSize : 0);
  tJobUnitMemory = mpThreadMemory;
  phys::ThreadMemory::setCurrent(mpThreadMemory.get());
  ++mRno;
}
