// The unit base: construction defaults, kill requests, the unit heap and the
// unit's editable properties.
#include "core/unit/cUnit.h"

#include "core/memory/ZeAllocator.h"
#include "core/object/ZePropertyList.h"
#include "core/unit/cUnitHandle.h"
#include "core/unit/sUnit.h"

// Ties a unit's lifetime to its handle slot and its memory to one heap. A kill request only
// rewrites the state bits, while a change of line goes through the unit manager, which links the
// lists. The property records use the same accessors as other code, so an edited value passes the
// same checks and masks.
ZE_DTI_DEFINE_NOINSTANCE(cUnit, ZeObject, ZeDTI::kAbstract, 0)

cUnit::cUnit() : mHandleSlot(cUnitHandle::acquireSlot(this)) {}

// Every handle to the unit reads null from here on, whoever deletes it.
cUnit::~cUnit() { cUnitHandle::releaseSlot(mHandleSlot); }

void* cUnit::operator new(size_t size) noexcept {
  return ZeAllocator::getSlot(ZeAllocator::kSlotUnit)->alloc(u32(size), 16);
}

void cUnit::operator delete(void* p) noexcept { ZeAllocator::getSlot(ZeAllocator::kSlotUnit)->free(p); }

// The unit stays in its line and its handles stay valid until the destructor runs. A fixed unit
// ignores the request, and a unit already in the kill or delete state is not set back.
void cUnit::kill() {
  if (isFix()) return;
  if (getState() != kStateInit && getState() != kStateActive) return;
  setState(kStateKill);
}

bool cUnit::setMoveLineProperty(u32 line) {
  sUnit* units = sUnit::get();
  if (line == kNoLine) {
    // A unit that is in no line succeeds even without a unit manager; taking one out of a line
    // needs the manager.
    if (getMoveLine() == kNoLine) return true;
    return units && units->removeUnit(this);
  }
  if (line >= sUnit::kLineNum || !units) return false;
  if (getMoveLine() == line) return true;
  return units->addUnit(line, this);
}

void cUnit::registerProperties(ZePropertyList* list) {
  ZeObject::registerProperties(list);
  list->addMarker(this, ZeProperty::kGroup, "Unit");
  list->addAccessor<&cUnit::getName>(this, "Name", ZeProperty::kString);
  list->addAccessor<&cUnit::getMoveLine, &cUnit::setMoveLineProperty>(this, "mMoveLine", ZeProperty::kU32);
  list->addMember(this, "mRno", ZeProperty::kU32, &mRno, ZeProperty::kAttrReadOnly);
  list->addAccessor<&cUnit::getMoveProperty, &cUnit::setMove>(this, "Move", ZeProperty::kBool);
  // The getter tests more than the setter writes: setting this on a hidden or inactive unit still
  // reads back false.
  list->addAccessor<&cUnit::isDraw, &cUnit::setDraw>(this, "Trans", ZeProperty::kBool);
  list->addAccessor<&cUnit::isFix, &cUnit::setFix>(this, "Fix", ZeProperty::kBool);
  list->addAccessor<&cUnit::getTransView, &cUnit::setTransView>(this, "mTransView", ZeProperty::kU32);
  list->addAccessor<&cUnit::getTransMode, &cUnit::setTransMode>(this, "mTransMode", ZeProperty::kU32);
  list->addMember(this, "mDeltaTime", ZeProperty::kF32, &mDeltaTime, ZeProperty::kAttrReadOnly);
  list->addMarker(this, ZeProperty::kGroupEnd, "");
}
