// The plain pawn's order object: record, heap and owner.
#include "game/flow/script/cFSMOrderPawn.h"

#include "core/memory/ZeAllocator.h"
#include "game/pawn/work/uPawn.h"

// Ties a scripted-order object to its pawn, takes its memory from the unit heap, and passes action
// requests on to the pawn, dropping them once the pawn no longer resolves.
ZE_DTI_DEFINE(cFSMOrderPawn, cFSMOrder, 0, 0)

namespace {
constexpr u32 kOrderAlignment = 32;
}

// mbBound is set from the pointer passed in, not from mpOwner, whose get() can give null later.
cFSMOrderPawn::cFSMOrderPawn(uPawn* owner) : mpOwner(owner), mbBound(owner != nullptr) {}

// Because this is noexcept, a null from the heap makes the new expression yield null without
// running the constructor.
void* cFSMOrderPawn::operator new(size_t size) noexcept {
  return ZeAllocator::getSlot(ZeAllocator::kSlotUnit)->alloc(u32(size), kOrderAlignment);
}

void cFSMOrderPawn::operator delete(void* p) noexcept {
  if (p) ZeAllocator::getSlot(ZeAllocator::kSlotUnit)->free(p);
}

uPawn* cFSMOrderPawn::getOwner() const {
  cUnit* owner = mpOwner.get();
  return owner ? owner->castTo<uPawn>() : nullptr;
}

void cFSMOrderPawn::setAction(s32 no) {
  if (uPawn* owner = getOwner()) owner->requestAction(no, 1, nullptr, -1, 0);
}
