// Growable array of object pointers (capacity 0, 2, 6, 14, 30, ...). An owning
// array (`mAutoDelete`) destroys the objects it removes, clears or outlives;
// a document may name one object from several slots, so an object is
// destroyed once, and not while another slot still holds it.
#pragma once

#include "core/object/ZeObject.h"

class ZeArray : public ZeObject {
  ZE_DTI_DECLARE(ZeArray)
public:
  // True when `a` may stand after `b`.
  using Compare = bool (*)(ZeObject* a, ZeObject* b, void* user);

  ZeArray() = default;
  // A copy shares the elements but never owns them, so no object is destroyed twice.
  ZeArray(const ZeArray& source) : ZeObject() { copyFrom(source); }
  ZeArray& operator=(const ZeArray& source) {
    assign(source);
    return *this;
  }
  ~ZeArray() override;

  void registerProperties(ZePropertyList* list) override;

  // Appends, growing the storage to 2 x capacity + 2 when full; false when it cannot grow.
  bool push(ZeObject* object);
  // Replaces the storage by one of n slots (never fewer than `mLength`).
  bool reserve(u32 n);
  // Sets the length; new slots are null; shrinking destroys nothing.
  bool resize(u32 n);
  // Removes the first occurrence (destroying it in an owning array).
  void erase(ZeObject* object);
  // Removes the element at `index`; false when the index is not below `mLength`.
  bool eraseAt(u32 index);
  // Frees the storage without destroying the elements.
  void clear();
  // Destroys every element, each object once, then as `clear`.
  void deleteAll();
  // The same for several arrays that may hold the same objects.
  static void deleteAll(ZeArray* const* arrays, u32 count);
  // Shell sort in place (not stable).
  void sort(Compare compare, void* user);
  void copyFrom(const ZeArray& source);
  void assign(const ZeArray& source);

  // Checked element read: null for an index at or beyond `mLength`.
  ZeObject* at(u32 index) const { return index < mLength ? mpArray[index] : nullptr; }
  u32 getCapacity() const { return mCapacity; }

  u32 mLength = 0;
  u32 mCapacity = 0;
  bool mAutoDelete = false;
  ZeObject** mpArray = nullptr;

private:
  // Property accessors of `mpArray`.
  ZeObject* getElement(u32 index) { return at(index); }
  void setElement(ZeObject* object, u32 index);
  u32 getElementCount() { return mLength; }
  void setElementCount(u32 n);
};

// Same layout and behaviour; only its class record differs, so documents can name it.
class ZeHeapArray : public ZeArray {
  ZE_DTI_DECLARE(ZeHeapArray)
};
