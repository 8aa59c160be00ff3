// The action base's record, heap and partner check.
#include "game/pawn/work/cAction.h"

#include "core/memory/ZeAllocator.h"
#include "core/unit/cUnit.h"
#include "game/pawn/player/uPlayer.h"

// Allocates actions from the unit heap slot, drops their references on destruction, and tells
// whether the partner is still usable or is a player.
ZE_DTI_DEFINE_NOINSTANCE(cAction, ZeObject, 1, 0)

namespace {
constexpr u32 kActionAlignment = 32;
}

cAction::~cAction() {
  mRefCount = 0;
  mpOwner.clear();
  mpPartner.clear();
  mArg = 0;
}

void* cAction::allocate(size_t size) {
  return ZeAllocator::getSlot(ZeAllocator::kSlotUnit)->alloc(u32(size), kActionAlignment);
}

void cAction::deallocate(void* p) {
  if (p) ZeAllocator::getSlot(ZeAllocator::kSlotUnit)->free(p);
}

// Being noexcept, a null from the heap makes the new expression yield null without running the
// constructor, so callers must test the result.
void* cAction::operator new(size_t size) noexcept { return allocate(size); }
void cAction::operator delete(void* p) noexcept { deallocate(p); }

bool cAction::isPartnerValid() const {
  const cUnit* partner = mpPartner.get();
  if (!partner) return false;
  // A partner that still exists but is in any other state counts as invalid.
  const u32 state = partner->getState();
  return state == cUnit::kStateInit || state == cUnit::kStateActive;
}

uPlayer* cAction::getPartnerPlayer() const {
  cUnit* partner = getPartner();
  return partner ? partner->castTo<uPlayer>() : nullptr;
}
