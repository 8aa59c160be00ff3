// The multi-radial-blur filter unit: its defaults and its entry table.
#include "render/filter/uMultiRadialBlurFilter.h"

#include <cstring>

#include "core/memory/ZeAllocator.h"
#include "core/object/ZePropertyList.h"

ZE_DTI_DEFINE(uMultiRadialBlurFilter, uFilter, 0, 0)

namespace {
ZeAllocator* filterUnitHeap() { return ZeAllocator::getSlot(ZeAllocator::kSlotUnit); }
}  // namespace

uMultiRadialBlurFilter::uMultiRadialBlurFilter() {
  mPass = kDefaultPass;
  mPriority = kDefaultPriority;
}

uMultiRadialBlurFilter::~uMultiRadialBlurFilter() { freeTable(); }

void uMultiRadialBlurFilter::registerProperties(ZePropertyList* list) {
  uFilter::registerProperties(list);
  list->addAccessor<&uMultiRadialBlurFilter::getRadialBlurNum, &uMultiRadialBlurFilter::setRadialBlurNum>(
      this, "mRadialBlurNum", ZeProperty::kU32);
  list->addAccessor<&uMultiRadialBlurFilter::getRadialBlurEntry>(this, "mRadialBlurEntry", ZeProperty::kU32,
                                                                 ZeProperty::kAttrReadOnly | ZeProperty::kAttrNotStored);
}

void uMultiRadialBlurFilter::freeTable() {
  filterUnitHeap()->free(mpRadialBlurEntry);
  mpRadialBlurEntry = nullptr;
}

void uMultiRadialBlurFilter::setRadialBlurNum(u32 n) {
  if (n == mRadialBlurNum) return;
  freeTable();
  mRadialBlurNum = 0;
  mRadialBlurEntry = 0;
  if (n == 0 || n > 0xFFFFFFFFu / kEntryBytes) return;
  mpRadialBlurEntry = static_cast<Entry*>(filterUnitHeap()->alloc(n * kEntryBytes, alignof(Entry)));
  if (!mpRadialBlurEntry) return;
  std::memset(static_cast<void*>(mpRadialBlurEntry), 0, n * kEntryBytes);
  mRadialBlurNum = n;
}
