// Growable object-pointer arrays: storage from the "Global" heap slot, owning removal, Shell sort.
#include "core/object/ZeArray.h"

#include <algorithm>
#include <cstring>
#include <unordered_set>
#include <utility>
#include <vector>

#include "core/ZeHeap.h"
#include "core/object/ZePropertyList.h"

ZE_DTI_DEFINE(ZeArray, ZeObject, 0, 0)
ZE_DTI_DEFINE(ZeHeapArray, ZeArray, 0, 0)

namespace {
// Keeps the storage's byte size inside the allocator's u32 size.
constexpr u32 kArrayMaxCapacity = 0x7FFFFFFFu / sizeof(ZeObject*);

ZeObject** allocArrayStorage(u32 n) {
  const u32 bytes = n * u32(sizeof(ZeObject*));
  auto* storage = static_cast<ZeObject**>(ZeHeap::allocGlobal(bytes, 16));
  if (storage) std::memset(storage, 0, bytes);
  return storage;
}

void freeArrayStorage(ZeObject** storage) {
  if (storage) ZeHeap::freeGlobal(storage);
}
}  // namespace

ZeArray::~ZeArray() {
  if (mAutoDelete) deleteAll();
  clear();
  mAutoDelete = false;
}

bool ZeArray::push(ZeObject* object) {
  if (mLength == mCapacity) {
    if (mCapacity >= kArrayMaxCapacity / 2 || !reserve(mCapacity * 2 + 2)) return false;
  }
  mpArray[mLength++] = object;
  return true;
}

bool ZeArray::reserve(u32 n) {
  if (n < mLength) n = mLength;  // never drop elements
  if (n > kArrayMaxCapacity) return false;
  ZeObject** storage = nullptr;
  if (n > 0) {
    storage = allocArrayStorage(n);
    if (!storage) return false;
    if (mLength) std::memcpy(storage, mpArray, mLength * sizeof(ZeObject*));
  }
  freeArrayStorage(mpArray);
  mpArray = storage;
  mCapacity = n;
  return true;
}

bool ZeArray::resize(u32 n) {
  if (mCapacity < n && !reserve(n)) return false;
  for (u32 i = mLength; i < n; ++i) mpArray[i] = nullptr;
  mLength = n;
  return true;
}

void ZeArray::erase(ZeObject* object) {
  for (u32 i = 0; i < mLength; ++i) {
    if (mpArray[i] == object) {
      eraseAt(i);
      return;
    }
  }
}

bool ZeArray::eraseAt(u32 index) {
  if (index >= mLength) return false;
  ZeObject* object = mpArray[index];
  // Unlink before destroying, so a destructor that looks at this array sees it consistent.
  std::memmove(mpArray + index, mpArray + index + 1, (mLength - index - 1) * sizeof(ZeObject*));
  mpArray[--mLength] = nullptr;
  if (mAutoDelete && object && std::find(mpArray, mpArray + mLength, object) == mpArray + mLength) delete object;
  return true;
}

void ZeArray::clear() {
  freeArrayStorage(mpArray);
  mpArray = nullptr;
  mLength = 0;
  mCapacity = 0;
}

void ZeArray::deleteAll() {
  ZeArray* self = this;
  deleteAll(&self, 1);
}

void ZeArray::deleteAll(ZeArray* const* arrays, u32 count) {
  // Detach the storages first: destructors may touch these arrays while they
  // are emptied. A few arrays (the usual case) need no list from the heap.
  struct Storage {
    ZeObject** mpData;
    u32 mLength;
  };
  constexpr u32 kInlineArrays = 8;
  Storage inlineStorages[kInlineArrays];
  std::vector<Storage> heapStorages;
  Storage* storages = inlineStorages;
  if (count > kInlineArrays) {
    heapStorages.resize(count);
    storages = heapStorages.data();
  }
  u64 total = 0;
  for (u32 a = 0; a < count; ++a) {
    ZeArray& array = *arrays[a];
    storages[a] = {array.mpArray, array.mLength};
    total += array.mLength;
    array.mpArray = nullptr;
    array.mLength = 0;
    array.mCapacity = 0;
  }
  // Each distinct object is deleted once: a short run is checked against the
  // entries before it, a long one through a set.
  constexpr u64 kScanMax = 64;
  const bool useSet = total > kScanMax;
  std::unordered_set<ZeObject*> destroyed;
  auto seenBefore = [&](u32 a, u32 i, const ZeObject* object) {
    for (u32 b = 0; b <= a; ++b) {
      const u32 end = b == a ? i : storages[b].mLength;
      for (u32 j = 0; j < end; ++j)
        if (storages[b].mpData[j] == object) return true;
    }
    return false;
  };
  for (u32 a = 0; a < count; ++a)
    for (u32 i = 0; i < storages[a].mLength; ++i) {
      ZeObject* object = storages[a].mpData[i];
      if (!object) continue;
      if (useSet ? !destroyed.insert(object).second : seenBefore(a, i, object)) continue;
      delete object;
    }
  for (u32 a = 0; a < count; ++a) freeArrayStorage(storages[a].mpData);
}

void ZeArray::sort(Compare compare, void* user) {
  const u32 n = mLength;
  for (u32 gap = n / 2; gap > 0; gap /= 2) {
    for (u32 i = gap; i < n; ++i) {
      ZeObject* element = mpArray[i];
      u32 j = i;
      while (j >= gap && !compare(element, mpArray[j - gap], user)) {
        mpArray[j] = mpArray[j - gap];
        j -= gap;
      }
      mpArray[j] = element;
    }
  }
}

void ZeArray::copyFrom(const ZeArray& source) {
  mpArray = nullptr;
  mLength = 0;
  mCapacity = 0;
  mAutoDelete = false;
  if (source.mLength == 0) return;
  mpArray = allocArrayStorage(source.mLength);
  if (!mpArray) return;
  std::memcpy(mpArray, source.mpArray, source.mLength * sizeof(ZeObject*));
  mLength = source.mLength;
  mCapacity = source.mLength;
}

void ZeArray::assign(const ZeArray& source) {
  if (this == &source) return;
  // The target's own elements are released, not destroyed, as a copy never destroys.
  clear();
  copyFrom(source);
}

void ZeArray::setElement(ZeObject* object, u32 index) {
  if (index < mLength) mpArray[index] = object;
}

void ZeArray::setElementCount(u32 n) {
  if (mAutoDelete) deleteAll();
  resize(n);
}

// A stored array is its element count and its elements: reading one back first sizes
// it (an owning array destroys what it held) and then fills the slots.
void ZeArray::registerProperties(ZePropertyList* list) {
  ZeObject::registerProperties(list);
  list->addMember(this, "mAutoDelete", ZeProperty::kBool, &mAutoDelete);
  list->addMember(this, "mLength", ZeProperty::kU32, &mLength,
                  ZeProperty::kAttrReadOnly | ZeProperty::kAttrNotStored);
  list->addArrayAccessor<&ZeArray::getElement, &ZeArray::setElement, &ZeArray::getElementCount,
                         &ZeArray::setElementCount>(this, "mpArray", ZeProperty::kClassRef);
}
