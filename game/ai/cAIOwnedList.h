// The AI data's arrays of owned objects (machine records, way points,
// evaluation functions and their evaluations), shaped as the object document
// reader and writer reach them.
#pragma once

#include <vector>

#include "core/object/ZeObject.h"

// Element n (null past the count), the count, set n (nothing past the count;
// a null slot takes the object out without deleting it, the reader's way of
// moving objects it has met), and resize, which deletes every element and
// leaves the new count of null slots. Appends grow the room to twice the old
// room plus two.
class cAIOwnedList {
public:
  static constexpr u32 kMaxCount = 65536;
  cAIOwnedList() = default;
  ~cAIOwnedList() { resize(0); }
  cAIOwnedList(const cAIOwnedList&) = delete;
  cAIOwnedList& operator=(const cAIOwnedList&) = delete;

  ZeObject* get(u32 n) const { return n < mItems.size() ? mItems[n] : nullptr; }
  u32 count() const { return u32(mItems.size()); }
  u32 capacity() const { return u32(mItems.capacity()); }
  void set(ZeObject* object, u32 n);
  // The element write of any owned slot the reader fills: a null object takes
  // the old one out, another object replaces (and deletes) it.
  static void setSlot(ZeObject*& slot, ZeObject* object);
  // More than kMaxCount leaves the list empty.
  void resize(u32 n);
  // Appends (owned); false for null.
  bool push(ZeObject* object);

  std::vector<ZeObject*> mItems;
};
