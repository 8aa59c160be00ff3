// Arrays of owned AI objects.
#include "game/ai/cAIOwnedList.h"

// Holds owned pointers: what set and push store is deleted later by the list, so an object may sit
// in one slot only.
void cAIOwnedList::set(ZeObject* object, u32 n) {
  if (n < mItems.size()) setSlot(mItems[n], object);
}

void cAIOwnedList::setSlot(ZeObject*& slot, ZeObject* object) {
  if (slot == object) return;
  ZeObject* old = slot;
  slot = object;
  if (object) delete old;
}

void cAIOwnedList::resize(u32 n) {
  for (ZeObject* object : mItems) delete object;
  std::vector<ZeObject*>().swap(mItems);
  if (n <= kMaxCount) mItems.assign(n, nullptr);
}

bool cAIOwnedList::push(ZeObject* object) {
  if (!object) return false;
  // From empty, the room runs 0, 2, 6, 14.
  if (mItems.size() == mItems.capacity()) mItems.reserve(2 * mItems.capacity() + 2);
  mItems.push_back(object);
  return true;
}
