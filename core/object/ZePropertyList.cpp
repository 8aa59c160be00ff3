// Property lists and the one record pool that every list of every thread draws from.
#include "core/object/ZePropertyList.h"

#include <new>

#include "platform/os/CriticalSection.h"

namespace {

// Raw storage, so that the pool costs no start-up work and no image space: a record
// is constructed by copying a description into it when it is handed out.
alignas(ZeProperty) unsigned char sPropPoolStorage[ZePropertyList::kPoolSize * sizeof(ZeProperty)];
u32 sPropPoolHandedOut;          // array records handed out so far; they never go back to the array
u32 sPropPoolInUse;              // records in lists now
ZeProperty* sPropPoolFreeChain;  // returned records, chained through their older links

// Made on first use, so that lists built by static initialisers find it in place.
os::CriticalSection& propPoolLock() {
  static os::CriticalSection lock;
  return lock;
}

static_assert(std::is_trivially_copyable_v<ZeProperty> && std::is_trivially_destructible_v<ZeProperty>);
static_assert(sizeof(ZeProperty) <= ZeProperty::kValueBufferSize);

void* takePropRecord() {
  os::ScopedLock guard(propPoolLock());
  void* record = nullptr;
  if (sPropPoolFreeChain) {
    record = sPropPoolFreeChain;
    sPropPoolFreeChain = sPropPoolFreeChain->mpOlder;
  } else if (sPropPoolHandedOut < ZePropertyList::kPoolSize) {
    record = sPropPoolStorage + size_t(sPropPoolHandedOut++) * sizeof(ZeProperty);
  } else {
    return nullptr;
  }
  ++sPropPoolInUse;
  return record;
}

}  // namespace

ZeProperty* ZePropertyList::add(const ZeProperty& description) {
  void* memory = takePropRecord();
  if (!memory) {
    ZeProperty::diagnostic("\"%s\" not added: all %u property records are in use", description.mpName,
                           kPoolSize);
    return nullptr;
  }
  ZeProperty* record = new (memory) ZeProperty(description);
  record->mpNewer = nullptr;
  record->mpOlder = mpNewest;
  if (mpNewest)
    mpNewest->mpNewer = record;
  else
    mpOldest = record;
  mpNewest = record;
  ++mCount;
  return record;
}

void ZePropertyList::clear() {
  if (!mpNewest) return;
  {
    // The list is already a chain through the older links: splice it whole onto the free chain.
    os::ScopedLock guard(propPoolLock());
    mpOldest->mpOlder = sPropPoolFreeChain;
    sPropPoolFreeChain = mpNewest;
    sPropPoolInUse -= mCount;
  }
  mpNewest = nullptr;
  mpOldest = nullptr;
  mCount = 0;
}

ZeProperty* ZePropertyList::getAt(u32 n) const {
  if (n >= mCount) return nullptr;
  ZeProperty* record = mpOldest;
  while (n--) record = record->mpNewer;
  return record;
}

ZeProperty* ZePropertyList::findProperty(u16 type, const char* name) const {
  if (!name) return nullptr;
  for (ZeProperty* record = mpNewest; record; record = record->mpOlder)
    if (record->mType == type && std::strcmp(record->mpName, name) == 0) return record;
  return nullptr;
}

ZeProperty* ZePropertyList::findByName(const char* name) const {
  if (!name) return nullptr;
  for (ZeProperty* record = mpNewest; record; record = record->mpOlder)
    if (std::strcmp(record->mpName, name) == 0) return record;
  return nullptr;
}

u32 ZePropertyList::getPoolInUse() {
  os::ScopedLock guard(propPoolLock());
  return sPropPoolInUse;
}

u32 ZePropertyList::getPoolHandedOut() {
  os::ScopedLock guard(propPoolLock());
  return sPropPoolHandedOut;
}

ZeProperty* ZePropertyList::addChecked(ZeProperty& description, size_t elementSize, const ZeDTI* valueClass) {
  // Embedded objects are as large as their class; every other member must be as wide as its type.
  const u32 size = description.valueSize();
  if (description.mType != ZeProperty::kClass && size != 0 && elementSize != size) {
    ZeProperty::diagnostic(
        "\"%s\" not added: a member of %zu bytes cannot hold a %s (%u bytes)", description.mpName,
        elementSize,
        ZeProperty::typeName(description.mType) ? ZeProperty::typeName(description.mType) : "custom", size);
    return nullptr;
  }
  description.mpClass = valueClass;
  return add(description);
}
