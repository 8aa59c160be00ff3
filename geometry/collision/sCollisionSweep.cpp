// Sweep and prune of a node list: box ends on one horizontal axis, a radix
// sort in float order, and one sweep that tests only objects open together.
#include <cstring>
#include <new>

#include "core/memory/ZeAllocator.h"
#include "geometry/collision/sCollisionNodeList.h"

namespace {

ZeAllocator* sweepHeap() { return ZeAllocator::getSlot(ZeAllocator::kSlotSystem); }

// Returns false when the heap gives no memory, leaving the array as it was. Elements move to the
// larger buffer by memcpy, so T must survive a bitwise move. The value must not refer into the
// array itself, because the old buffer is freed before the value is copied in.
template <class T>
bool sweepPush(sCollision::NodeList::PerThread<T>& array, const T& value) {
  if (array.mCount == array.mCapacity) {
    const u32 capacity = array.mCapacity + 1;
    T* grown = static_cast<T*>(sweepHeap()->alloc(u32(sizeof(T) * capacity), 16));
    if (!grown) return false;
    if (array.mpData) {
      std::memcpy(static_cast<void*>(grown), array.mpData, sizeof(T) * array.mCount);
      sweepHeap()->free(array.mpData);
    }
    array.mpData = grown;
    array.mCapacity = capacity;
  }
  new (&array.mpData[array.mCount++]) T(value);
  return true;
}

// Removes the last occurrence.
template <class T>
void sweepRemoveLast(sCollision::NodeList::PerThread<T>& array, const T& value) {
  // Counting down with the decrement inside the test keeps the unsigned index valid for an empty
  // array. A value that is absent, for instance because its push found no memory, leaves the array
  // unchanged.
  for (u32 i = array.mCount; i-- > 0;) {
    if (array.mpData[i] != value) continue;
    // Closes the gap and keeps the order of the rest: with 5 elements and a match at index 2, the
    // 2 elements after it move down.
    std::memmove(static_cast<void*>(&array.mpData[i]), &array.mpData[i + 1], sizeof(T) * (array.mCount - i - 1));
    --array.mCount;
    return;
  }
}

// Compares all three axes, since the sweep only proves overlap on one. Boxes that just touch count
// as overlapping: a maximum of 2 against a minimum of 2 is not greater.
bool sweepBoxesOverlap(const sCollision::Node* a, const sCollision::Node* b) {
  return !(a->mMin.x > b->mMax.x || b->mMin.x > a->mMax.x || a->mMin.y > b->mMax.y || b->mMin.y > a->mMax.y ||
           a->mMin.z > b->mMax.z || b->mMin.z > a->mMax.z);
}

void sweepTest(sCollision::ContactRequest* request, sCollision::Node* body) {
  sCollision::Node* node = request->mpNode;
  // The group test also stops a node from meeting itself, which happens when its request and its
  // body are open together.
  if (node->mGroup == body->mGroup || !sweepBoxesOverlap(node, body)) return;
  // mHit is only ever raised here, so one accepted contact is enough and later misses do not clear
  // it.
  if (node->contact(request, body)) request->mHit = 1;
}

}  // namespace

// ---- radix sorter ----

sCollision::RadixSorter::RadixSorter() : mpAllocator(sweepHeap()) {}

sCollision::RadixSorter::~RadixSorter() {
  for (u32* p : {mpKeys, mpIndexA, mpIndexB})
    if (p) mpAllocator->free(p);
}

// Grows to exactly the asked count and does not carry old contents over, because sort refills the
// arrays. The new buffers are all obtained before the old ones are freed, so a failure leaves the
// sorter usable at its former capacity.
bool sCollision::RadixSorter::reserve(u32 count) {
  if (count <= mCapacity) return true;
  // The product is taken in 64 bits because 0x40000000 keys would need 0x100000000 bytes, which
  // wraps to 0 in 32 bits.
  if (u64(count) * sizeof(u32) > 0xFFFFFFFFu) return false;
  u32* keys = static_cast<u32*>(mpAllocator->alloc(count * sizeof(u32), 16));
  u32* a = static_cast<u32*>(mpAllocator->alloc(count * sizeof(u32), 16));
  u32* b = static_cast<u32*>(mpAllocator->alloc(count * sizeof(u32), 16));
  if (!keys || !a || !b) {
    for (u32* p : {keys, a, b})
      if (p) mpAllocator->free(p);
    return false;
  }
  for (u32* p : {mpKeys, mpIndexA, mpIndexB})
    if (p) mpAllocator->free(p);
  mpKeys = keys;
  mpIndexA = a;
  mpIndexB = b;
  mCapacity = count;
  return true;
}

// Sorts indices, not the keys themselves, with a stride in bytes so the floats can sit inside
// larger records. Null keys, a zero count or failed memory return false before mLength changes.
bool sCollision::RadixSorter::sort(const f32* keys, u32 count, u32 stride) {
  if (!keys || count == 0 || !reserve(count)) return false;
  mLength = count;
  std::memset(mHistogram, 0, sizeof(mHistogram));
  const u8* at = reinterpret_cast<const u8*>(keys);
  for (u32 i = 0; i < count; ++i, at += stride) {
    u32 k;
    std::memcpy(&k, at, sizeof(k));
    // Unsigned order of the flipped bits equals float order (-0.0 before +0.0).
    k = (k & 0x80000000u) ? ~k : (k ^ 0x80000000u);
    // For example -2.0, -1.0 and 1.0 become 0x3FFFFFFF, 0x407FFFFF and 0xBF800000, which rise in
    // the same order.
    mpKeys[i] = k;
    mpIndexA[i] = i;
    // One read of the keys fills all four histograms, since the number of keys with a given byte
    // does not depend on their order.
    for (u32 pass = 0; pass < 4; ++pass) ++mHistogram[pass][(k >> (pass * 8)) & 0xFF];
  }
  for (u32 pass = 0; pass < 4; ++pass) {
    u32 sum = 0;
    // Turns counts into start positions: counts 3, 2, 4 become 0, 3, 5.
    for (u32& bucket : mHistogram[pass]) {
      const u32 n = bucket;
      bucket = sum;
      sum += n;
    }
    // Walking the previous order from front to back makes each pass stable, which the byte-by-byte
    // sort relies on. It also keeps equal keys in the order they were added.
    for (u32 i = 0; i < count; ++i) {
      const u32 c = mpIndexA[i];
      mpIndexB[mHistogram[pass][(mpKeys[c] >> (pass * 8)) & 0xFF]++] = c;
    }
    u32* swap = mpIndexA;
    mpIndexA = mpIndexB;
    mpIndexB = swap;
  }
  return true;
}

// ---- build and sweep ----

bool sCollision::NodeList::addSweepEntry(f32 key, void* object, u8 begin, u8 request, u8 alsoBody) {
  SweepEntry entry;
  entry.mKey = key;
  entry.mpObject = object;
  entry.mBegin = begin;
  entry.mRequest = request;
  entry.mAlsoBody = alsoBody;
  return sweepPush(mSweepEntries, entry);
}

// Sweeps along the axis chosen by the previous build, because the entries need their axis before
// this build's spread is known.
void sCollision::NodeList::buildSweep() {
  mAxis = mNextAxis;
  mSweepEntries.mCount = 0;
  mSorter.reset();
  const u16 bit = u16(1u << mListIndex);
  f64 sumX = 0, sumXX = 0, sumZ = 0, sumZZ = 0;
  auto addCentre = [&](const Node* node) {
    const f64 x = (f64(node->mMin.x) + node->mMax.x) * 0.5, z = (f64(node->mMin.z) + node->mMax.z) * 0.5;
    sumX += x;
    sumXX += x * x;
    sumZ += z;
    sumZZ += z * z;
  };
  // The frame stamp must match too, so a mask left over from an earlier frame is ignored.
  auto requestedHere = [&](const Node* node) {
    return (node->mRequestListMask & bit) && node->mRequestStamp == mFrame;
  };
  // A request's node is opened as a body too only when it is a body of this
  // list; a node that only asks is never found by the other requests, as
  // with brute force and the tree.
  auto bodyHere = [&](const Node* node) { return (node->mBodyListMask & bit) && node->mNodeStamp == mFrame; };
  bool ok = true;
  for (u32 t = 0; t < kThreadNum; ++t) {
    for (u32 i = 0; i < mRequests[t].mCount; ++i) {
      // The entries store this address, so the request arrays must not be reallocated until sweep
      // has run.
      ContactRequest* request = &mRequests[t].mpData[i];
      const Node* node = request->mpNode;
      const u8 alsoBody = requestedHere(node) && bodyHere(node) ? 1 : 0;
      // The call stands before the test of ok so that one failure does not skip later entries.
      // Begin goes in before end, which the stable sort preserves for a box of zero width.
      ok = addSweepEntry(node->mMin[mAxis], request, 1, 1, alsoBody) && ok;
      ok = addSweepEntry(node->mMax[mAxis], request, 0, 1, alsoBody) && ok;
      addCentre(node);
    }
    for (u32 i = 0; i < mNodes[t].mCount; ++i) {
      Node* node = mNodes[t].mpData[i];
      if (requestedHere(node)) continue;  // it entered through its request, as a body too
      ok = addSweepEntry(node->mMin[mAxis], node, 1, 0, 1) && ok;
      ok = addSweepEntry(node->mMax[mAxis], node, 0, 0, 1) && ok;
      addCentre(node);
    }
  }
  if (!ok) report("node list %u: no memory for sweep entries", mListIndex);
  const f64 n = f64(mSweepEntries.mCount / 2);
  if (n > 0) {
    // This is the sum of squared distances from the mean. Centres at 0 and 10 give 100 - 100 / 2 =
    // 50, while two centres at 4 give 32 - 64 / 2 = 0. A tie picks X.
    const f64 spreadZ = sumZZ - sumZ * sumZ / n;
    const f64 spreadX = sumXX - sumX * sumX / n;
    mNextAxis = spreadZ > spreadX ? kAxisZ : kAxisX;
  }
  if (mSweepEntries.mCount > 0) mSorter.sort(&mSweepEntries.mpData[0].mKey, mSweepEntries.mCount, sizeof(SweepEntry));
}

void sCollision::NodeList::sweep() {
  // A sorter length that differs from the entry count means there is no order for these entries,
  // and the loop is then skipped.
  const u32 count = mSorter.getLength() == mSweepEntries.mCount ? mSweepEntries.mCount : 0;
  const u32* order = mSorter.getOrder();
  bool ok = true;
  for (u32 k = 0; k < count; ++k) {
    const SweepEntry& entry = mSweepEntries.mpData[order[k]];
    if (entry.mRequest) {
      ContactRequest* request = static_cast<ContactRequest*>(entry.mpObject);
      if (entry.mBegin) {
        ok = sweepPush(mActiveRequests, request) && ok;
        // The newcomer asks the bodies already open, then its own body is shown to the open
        // requests. If A is open and B begins, B asks A here and A asks B below, so each direction
        // is tested once.
        for (u32 b = 0; b < mActiveNodes.mCount; ++b) sweepTest(request, mActiveNodes.mpData[b]);
        if (entry.mAlsoBody) {
          ok = sweepPush(mActiveNodes, request->mpNode) && ok;
          for (u32 r = 0; r < mActiveRequests.mCount; ++r) sweepTest(mActiveRequests.mpData[r], request->mpNode);
        }
      } else {
        sweepRemoveLast(mActiveRequests, request);
        if (entry.mAlsoBody) sweepRemoveLast(mActiveNodes, request->mpNode);
      }
    } else {
      Node* node = static_cast<Node*>(entry.mpObject);
      if (entry.mBegin) {
        ok = sweepPush(mActiveNodes, node) && ok;
        for (u32 r = 0; r < mActiveRequests.mCount; ++r) sweepTest(mActiveRequests.mpData[r], node);
      } else {
        sweepRemoveLast(mActiveNodes, node);
      }
    }
  }
  if (!ok) report("node list %u: no memory for the open sets", mListIndex);
  // Only the counts are reset; the buffers stay allocated for the next sweep.
  mActiveRequests.mCount = 0;
  mActiveNodes.mCount = 0;
  mSweepEntries.mCount = 0;
}
