// The unit base: construction defaults, kill requests, the unit heap and the
// unit's editable properties.
#include "core/cUnit.h"

#include "core/ZeAllocator.h"
#include "core/cUnitHandle.h"
#include "core/sUnit.h"

ZE_DTI_DEFINE_NOINSTANCE(cUnit, ZeObject, ZeDTI::kAbstract, 0)

cUnit::cUnit() : mHandleSlot(cUnitHandle::acquireSlot(this)) {}

// Every handle to the unit reads null from here on, whoever deletes it.
cUnit::~cUnit() { cUnitHandle::releaseSlot(mHandleSlot); }

void* cUnit::operator new(size_t size) noexcept {
  return ZeAllocator::getSlot(ZeAllocator::kSlotUnit)->alloc(u32(size), 16);
}

void cUnit::operator delete(void* p) noexcept { ZeAllocator::getSlot(ZeAllocator::kSlotUnit)->free(p); }

void cUnit::kill() {
  if (isFix()) return;
  if (getState() != kStateInit && getState() != kStateActive) return;
  setState(kStateKill);
}

bool cUnit::setMoveLineProperty(u32 line) {
  sUnit* units = sUnit::get();
  if (line == kNoLine) {
    if (getMoveLine() == kNoLine) return true;
    return units && units->removeUnit(this);
  }
  if (line >= sUnit::kLineNum || !units) return false;
  if (getMoveLine() == line) return true;
  return units->addUnit(line, this);
}

void cUnit::registerProperties(ZePropertyList* list) { ZeObject::registerProperties(list); }
