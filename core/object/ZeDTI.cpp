// Class record registration, lookup and sorting.
#include "core/object/ZeDTI.h"

#include <cstring>
#include <mutex>

#include "core/ZeError.h"
#include "core/ZeString.h"
#include "core/math/ZeCrc.h"

namespace {

constexpr u32 kBuckets = 4096;

// Zero before any initialiser runs; filled by registrations, read-only after
// start-up apart from the one sort of the tree.
ZeDTI* sIdTable[kBuckets];
ZeDTI* sNameTable[kBuckets];
u32 sCount;
u32 sTakenIdCount;

constinit ZeDTI sRoot{nullptr, nullptr, 0, 0, 0};

// Held while the tree is numbered: the first type tests may come from several
// job threads at once.
std::mutex& numberingLock() {
  static std::mutex* lock = new std::mutex;
  return *lock;
}

u32 bucketOf(u32 value) { return (value >> 4) & (kBuckets - 1); }
// Explicit ids are kind and number fields whose low bits repeat from kind to
// kind, so the id table mixes every bit into the bucket. Records of one id
// share a bucket in registration order, so lookups answer as before.
u32 idBucketOf(u32 id) { return ((id * 0x9E3779B1u) >> 20) & (kBuckets - 1); }

}  // namespace

constinit std::atomic<u32> ZeDTI::sNumbering{ZeDTI::kNumberingStale};

ZeObject* ZeDTI::newInstance() { return nullptr; }

ZeDTI& ZeDTI::root() { return sRoot; }

u32 ZeDTI::count() { return sCount; }

u32 ZeDTI::getTakenIdCount() { return sTakenIdCount; }

void ZeDTI::registerClass() {
  const u32 h = ZeCrc::hashString(mpName);
  if (mId == 0) {
    mId = h & 0x7FFFFFFFu;
  } else if (const ZeDTI* taken = findById(mId)) {
    // Lookups by id keep answering the first record; which of two static
    // registrations comes first is not fixed, so a second one is a fault.
    ++sTakenIdCount;
    ZeMessageSink::report(ZeMessageSink::kOutputWarning, "class records: %s takes id 0x%08x of %s\n",
                          mpName ? mpName : "(nameless)", mId, taken->mpName ? taken->mpName : "(nameless)");
  }
  if (!mpParent) mpParent = &sRoot;

  // Append to the parent's child list. A parent that registers later keeps the
  // children already linked into its storage.
  if (!mpParent->mpChild) {
    mpParent->mpChild = this;
    mpNext = nullptr;
  } else {
    ZeDTI* last = mpParent->mpChild;
    while (last->mpNext) last = last->mpNext;
    last->mpNext = this;
    mpNext = nullptr;
  }

  ZeDTI** slot = &sIdTable[idBucketOf(mId)];
  while (*slot) slot = &(*slot)->mpIdNext;
  *slot = this;

  slot = &sNameTable[bucketOf(h)];
  while (*slot) slot = &(*slot)->mpNameNext;
  *slot = this;
  ++sCount;
  // The new record has no number and its ancestors' ranges miss it.
  sNumbering.store(kNumberingStale, std::memory_order_release);
}

u32 ZeDTI::numberTree() {
  std::lock_guard<std::mutex> guard(numberingLock());
  u32 state = sNumbering.load(std::memory_order_acquire);
  if (state != kNumberingStale) return state;
  bool shared = false;
  u32 next = 0;
  // Pre-order without recursion: down to the first child, else on to the
  // next sibling of the nearest record that has one, closing each range left.
  ZeDTI* r = &sRoot;
  while (r) {
    r->mOrder = ++next;
    if (r != &sRoot) {
      // A shared name pointer is found in its own name bucket, ahead of it.
      // A nameless record matches the root's null name in the walk.
      if (!r->mpName) shared = true;
      else
        for (const ZeDTI* o = sNameTable[bucketOf(ZeCrc::hashString(r->mpName))]; o && o != r; o = o->mpNameNext)
          if (o->mpName == r->mpName) shared = true;
    }
    if (r->mpChild) {
      r = r->mpChild;
      continue;
    }
    while (r) {
      r->mOrderLast = next;
      if (r->mpNext) {
        r = r->mpNext;
        break;
      }
      r = r == &sRoot ? nullptr : r->mpParent;
    }
  }
  state = shared ? kNumberingWalk : kNumberingRanges;
  sNumbering.store(state, std::memory_order_release);
  return state;
}

bool ZeDTI::isKindOfSlowly(const ZeDTI* base) const {
  if (sNumbering.load(std::memory_order_acquire) == kNumberingStale && numberTree() == kNumberingRanges && mOrder &&
      base->mOrder)
    return base->mOrder <= mOrder && mOrder <= base->mOrderLast;
  const char* target = base->mpName;
  for (const ZeDTI* r = this; r; r = r->mpParent)
    if (r->mpName == target) return true;
  return false;
}

ZeDTI* ZeDTI::findByName(const char* name, const ZeDTI* base) {
  if (!name) return nullptr;
  ZeDTI* found = sNameTable[bucketOf(ZeCrc::hashString(name))];
  while (found && (!found->mpName || std::strcmp(found->mpName, name) != 0)) found = found->mpNameNext;
  if (!found) return nullptr;
  // Only the first record of that name is considered.
  return !base || found->isKindOf(base) ? found : nullptr;
}

ZeDTI* ZeDTI::findById(u32 id) {
  for (ZeDTI* r = sIdTable[idBucketOf(id)]; r; r = r->mpIdNext)
    if (r->mId == id) return r;
  return nullptr;
}

void ZeDTI::sortChildren() {
  ZeDTI* sortedHead = nullptr;
  ZeDTI** sortedTail = &sortedHead;
  while (mpChild) {
    ZeDTI** best = &mpChild;
    for (ZeDTI** p = &mpChild; *p; p = &(*p)->mpNext) {
      const char* a = (*p)->mpName ? (*p)->mpName : "";
      const char* b = (*best)->mpName ? (*best)->mpName : "";
      if (std::strcmp(a, b) < 0) best = p;  // strictly smaller: the first met wins ties
    }
    ZeDTI* pick = *best;
    *best = pick->mpNext;
    pick->mpNext = nullptr;
    *sortedTail = pick;
    sortedTail = &pick->mpNext;
  }
  mpChild = sortedHead;
  for (ZeDTI* c = mpChild; c; c = c->mpNext) c->sortChildren();
}

// A string member, defined here because the class records sit above the
// strings in the core's layers.
bool ZeString::isClassName(const ZeDTI* base) const { return ZeDTI::findByName(getText(), base) != nullptr; }
