// The virtual allocator: first fit over power-of-two class lists, blocks split
// at the request's end, freed blocks merged with free neighbours and their
// inner pages handed back to the system.
#include "core/memory/ZeVirtualAllocator.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "core/memory/ZeAllocatorWatch.h"
#include "platform/os/VirtualMemory.h"

// Serves blocks out of one reserved address range whose pages are committed only when a block
// reaches them, up to a page limit. Until `init` succeeds there is no free block and `alloc`
// returns null. The links change meaning with a block's state: in a free block `mpLink0` and
// `mpLink1` chain its size class, in a used one they name the free neighbours before and after it.
// `alloc` and `free` convert between the two forms, and because `free` merges, two free blocks
// never touch.
ZE_DTI_DEFINE(ZeVirtualAllocator, ZeAllocator, 0, 0)

namespace {

using VirtualBlock = ZeVirtualAllocator::Block;

char* virtualAlignUp(char* p, u32 alignment) {
  return reinterpret_cast<char*>((reinterpret_cast<uintptr_t>(p) + alignment - 1) &
                                 ~uintptr_t(alignment - 1));
}

char* virtualBytes(VirtualBlock* b) { return reinterpret_cast<char*>(b); }

// The pointer-sized slot right below the data. Without alignment padding it falls into the last
// bytes of the block's own header.
VirtualBlock*& backPointerBefore(void* data) { return *(reinterpret_cast<VirtualBlock**>(data) - 1); }

}  // namespace

// Rounds the logarithm up: 5 to 8 units give class 3, 9 units give class 4. A request can
// therefore start at its own class without missing a fit in a lower one, but blocks inside that
// class may still be too small.
u32 ZeVirtualAllocator::classOf(u32 payloadUnits) {
  return payloadUnits <= 1 ? 0 : std::min<u32>(u32(std::bit_width(payloadUnits - 1)), kClassCount - 1);
}

ZeVirtualAllocator::ZeVirtualAllocator() : ZeVirtualAllocator(nullptr, 0) {}

// An empty class's head links straight to the next head, so linking, unlinking and walking need no
// case for empty classes.
ZeVirtualAllocator::ZeVirtualAllocator(const char* name, u16 type) : ZeAllocator(name, type) {
  for (u32 i = 0; i <= kClassCount; ++i) {
    mHeads[i].mpLink0 = i > 0 ? &mHeads[i - 1] : nullptr;
    mHeads[i].mpLink1 = i < kClassCount ? &mHeads[i + 1] : nullptr;
  }
}

ZeVirtualAllocator::~ZeVirtualAllocator() { releaseRegion(); }

bool ZeVirtualAllocator::init(u32 size, u32 pageLimit) {
  if (mpBase || !isSystemType(mType) || size < kHeaderSize + kUnit) return false;
  const u32 pageCount = u32((u64(size) + kPageSize - 1) / kPageSize);
  // One bit per page in whole 32-bit words: 33 pages take 2 words, 8 bytes.
  mpPageBits = static_cast<u32*>(getDefault()->alloc((pageCount + 31) / 32 * 4, kMinAlignment));
  if (!mpPageBits) return false;
  std::memset(mpPageBits, 0, (pageCount + 31) / 32 * 4);
  {
    os::ScopedLock listLock(getListLock());
    mRegionBytes = size_t(pageCount) * kPageSize;
    mpBase = static_cast<char*>(os::VirtualMemory::reserve(mRegionBytes));
  }
  if (mpBase) ZeAllocatorWatch::report(ZeAllocatorWatch::kSystem, mRegionBytes);
  // Both counts must be set before `commitCovering`, which checks pages and the limit against
  // them. A limit of 0 allows the whole region.
  mPageCount = pageCount;
  mPageLimit = pageLimit == 0 ? pageCount : std::min(pageLimit, pageCount);
  // The first header needs its page.
  if (!mpBase || !commitCovering(mpBase, mpBase + kHeaderSize)) {
    releaseRegion();
    return false;
  }
  mTotalSize = size;
  auto* whole = reinterpret_cast<Block*>(mpBase);
  *whole = Block{};
  whole->mTotal = size / kUnit;
  whole->mCount = whole->mTotal - kHeaderUnits;
  whole->mState = kStateFree;
  insertClass(whole);
  mUsedSize = kHeaderSize;  // a free block's header counts as used
  return true;
}

void ZeVirtualAllocator::releaseRegion() {
  if (mpBase) {
    os::ScopedLock listLock(getListLock());
    os::VirtualMemory::release(mpBase, mRegionBytes);
  }
  getDefault()->free(mpPageBits);
  mpBase = nullptr;
  mpPageBits = nullptr;
  mRegionBytes = 0;
  mPageCount = mPageLimit = mCommittedPages = 0;
}

void* ZeVirtualAllocator::alloc(u32 size, u32 alignment) {
  const u32 align = effectiveAlignment(alignment);
  if (align == 0) return nullptr;
  const u32 fillSize = size;
  // A request of 0 units would match the class heads, whose payload is 0 too, so it is raised to
  // one byte.
  if (size == 0) size = 1;
  // Rounded up to the alignment, then to units: with an alignment of 64, 100 bytes become 128. The
  // sum is 64-bit so a size near the u32 limit does not wrap.
  const u32 units = u32(((u64(size) + align - 1) / align * align + kUnit - 1) / kUnit);

  char* data = nullptr;
  {
    os::ConditionalLock lock(mLock, needsLock());
    // First fit from the request's class on; the class heads have no payload.
    Block* f = mHeads[classOf(units)].mpLink1;
    for (; f; f = f->mpLink1) {
      if (f->mCount < units) continue;
      data = virtualAlignUp(virtualBytes(f) + kHeaderSize, align);
      const u32 padding = u32((data - virtualBytes(f) - kHeaderSize) / kUnit);
      if (f->mCount >= units + padding) break;
    }
    if (!f) return nullptr;

    char* end = data + size_t(units) * kUnit;
    const u32 remainder = u32((virtualBytes(f) + size_t(f->mTotal) * kUnit - end) / kUnit);
    const bool split = remainder >= kMinSplitUnits;
    // Done before any link changes, so a refused commit leaves the lists intact. A split also
    // needs the page under the new free block's header.
    if (!commitCovering(virtualBytes(f), split ? end + kHeaderSize : end)) return nullptr;

    Block* before = f->mpPrevUsed;
    Block* after = f->mpNextUsed;
    removeClass(f);
    mUsedSize -= kHeaderSize;
    if (before) {
      before->mpNextUsed = f;
      before->mpLink1 = nullptr;
    }
    if (after) {
      after->mpPrevUsed = f;
      after->mpLink0 = nullptr;
    }
    if (!mpLowestUsed || f < mpLowestUsed) mpLowestUsed = f;
    // `mTotal` now runs from the header to the end of the data, padding included. `mCount` holds
    // the tail left behind it, which stays with this block when it is too small to split off.
    f->mTotal -= remainder;
    f->mpLink0 = nullptr;
    f->mpLink1 = nullptr;
    f->mCount = remainder;
    if (split) {
      auto* rest = reinterpret_cast<Block*>(end);
      *rest = Block{};
      rest->mTotal = remainder;
      rest->mCount = remainder - kHeaderUnits;
      rest->mState = kStateFree;
      rest->mpPrevUsed = f;
      rest->mpNextUsed = after;
      if (after) after->mpLink0 = rest;
      f->mpLink1 = rest;
      f->mCount = 0;
      insertClass(rest);
      mUsedSize += kHeaderSize;
    }
    f->mState = kStateUsed;
    backPointerBefore(data) = f;
    addUsed((f->mTotal + f->mCount) * kUnit);
  }
  ZeAllocatorWatch::report(ZeAllocatorWatch::kBlock, fillSize);
  if (mAttr & kAttrZeroFill) std::memset(data, 0, fillSize);
  return data;
}

void ZeVirtualAllocator::free(void* p) {
  if (!p) return;
  os::ConditionalLock lock(mLock, needsLock());
  Block* block = usedBlockOf(p);
  if (!block) return;

  Block* before = block->mpPrevUsed;
  Block* after = block->mpNextUsed;
  Block* freeBefore = block->mpLink0;
  Block* freeAfter = block->mpLink1;
  if (before) before->mpNextUsed = after;
  if (after) after->mpPrevUsed = before;
  if (mpLowestUsed == block) mpLowestUsed = after;

  char* end = virtualBytes(block) + size_t(block->mTotal + block->mCount) * kUnit;
  mUsedSize -= (block->mTotal + block->mCount) * kUnit;
  // Set even if the block is merged into the one before it: the stale header then fails the state
  // test in `usedBlockOf`, so a second free is refused while that memory is not in use again.
  block->mState = kStateFree;
  Block* merged = block;
  if (freeAfter) {
    removeClass(freeAfter);
    freeAfter->mState = kStateFree;
    end = virtualBytes(freeAfter) + size_t(freeAfter->mTotal) * kUnit;
    // Each absorbed neighbour gives up its counted header; the merged block's single header is
    // added back at the end.
    mUsedSize -= kHeaderSize;
  }
  if (freeBefore) {
    removeClass(freeBefore);
    merged = freeBefore;
    mUsedSize -= kHeaderSize;
  }
  merged->mTotal = u32((end - virtualBytes(merged)) / kUnit);
  merged->mCount = merged->mTotal - kHeaderUnits;
  merged->mState = kStateFree;
  merged->mpPrevUsed = before;
  merged->mpNextUsed = after;
  if (before) before->mpLink1 = merged;
  if (after) after->mpLink0 = merged;
  // Starts behind the header, which must stay readable while the block is on a class list.
  decommitInside(virtualBytes(merged) + kHeaderSize, end);
  insertClass(merged);
  mUsedSize += kHeaderSize;
}

u32 ZeVirtualAllocator::getSize(void* p) {
  if (!p) return 0;
  os::ConditionalLock lock(mLock, needsLock());
  Block* block = usedBlockOf(p);
  // Measured from the data to the end of `mTotal`, so it gives the rounded size, without padding
  // or an unsplit tail.
  return block ? u32(virtualBytes(block) + size_t(block->mTotal) * kUnit - static_cast<char*>(p)) : 0;
}

bool ZeVirtualAllocator::isPageCommitted(u32 page) const {
  return page < mPageCount && (mpPageBits[page / 32] >> (page % 32) & 1u);
}

bool ZeVirtualAllocator::isCommitted(const char* address) const {
  return mpBase && address >= mpBase && address < mpBase + mRegionBytes &&
         isPageCommitted(u32(size_t(address - mpBase) / kPageSize));
}

// The block whose data starts at `p`, read through the back pointer only when
// every byte it reads lies in committed pages of this region.
ZeVirtualAllocator::Block* ZeVirtualAllocator::usedBlockOf(void* p) const {
  char* data = static_cast<char*>(p);
  if (!isCommitted(data - sizeof(Block*)) || size_t(data - mpBase) % kUnit != 0) return nullptr;
  Block* block = backPointerBefore(p);
  char* header = reinterpret_cast<char*>(block);
  // The header must lie wholly below the data and inside the region before its fields are read.
  if (header < mpBase || header + kHeaderSize > data || size_t(header - mpBase) % kUnit != 0) return nullptr;
  if (!isCommitted(header) || !isCommitted(header + kHeaderSize - 1)) return nullptr;
  if (block->mState != kStateUsed || data >= header + size_t(block->mTotal) * kUnit) return nullptr;
  return block;
}

bool ZeVirtualAllocator::commitCovering(char* from, char* to) {
  const u32 first = u32(size_t(from - mpBase) / kPageSize);
  // `to` is exclusive; the `- 1` keeps an end on a page boundary from pulling in the next page.
  const u32 last = u32(size_t(to - 1 - mpBase) / kPageSize);
  u32 missing = 0;
  for (u32 page = first; page <= last; ++page) missing += isPageCommitted(page) ? 0 : 1;
  if (missing == 0) return true;
  // Only pages not yet committed count against the limit.
  if (mCommittedPages + missing > mPageLimit) return false;
  {
    os::ScopedLock listLock(getListLock());
    if (!os::VirtualMemory::commit(mpBase + size_t(first) * kPageSize, size_t(last - first + 1) * kPageSize))
      return false;
  }
  ZeAllocatorWatch::report(ZeAllocatorWatch::kSystem, size_t(last - first + 1) * kPageSize);
  for (u32 page = first; page <= last; ++page) mpPageBits[page / 32] |= 1u << (page % 32);
  mCommittedPages += missing;
  return true;
}

void ZeVirtualAllocator::decommitInside(char* from, char* to) {
  // Rounds inwards, since the edge pages may also hold this block's header or the next block. A
  // range from page 1.5 to 4.2 gives back pages 2 and 3; one within a single page gives back none.
  const u32 first = u32((size_t(from - mpBase) + kPageSize - 1) / kPageSize);
  const u32 end = u32(size_t(to - mpBase) / kPageSize);
  os::ScopedLock listLock(getListLock());
  for (u32 page = first; page < end; ++page) {
    if (!isPageCommitted(page)) continue;
    u32 runEnd = page + 1;
    while (runEnd < end && isPageCommitted(runEnd)) ++runEnd;
    os::VirtualMemory::decommit(mpBase + size_t(page) * kPageSize, size_t(runEnd - page) * kPageSize);
    for (u32 q = page; q < runEnd; ++q) mpPageBits[q / 32] &= ~(1u << (q % 32));
    mCommittedPages -= runEnd - page;
    // The loop's increment then skips `runEnd` itself, which is either the end or a page already
    // found uncommitted.
    page = runEnd;
  }
}

// Newest first within a class. The caller must have set `mCount`, which picks the class, and the
// old links are overwritten.
void ZeVirtualAllocator::insertClass(Block* block) {
  Block* head = &mHeads[classOf(block->mCount)];
  block->mpLink0 = head;
  block->mpLink1 = head->mpLink1;
  head->mpLink1->mpLink0 = block;
  head->mpLink1 = block;
}

void ZeVirtualAllocator::removeClass(Block* block) {
  block->mpLink0->mpLink1 = block->mpLink1;
  block->mpLink1->mpLink0 = block->mpLink0;
  block->mpLink0 = block->mpLink1 = nullptr;
}

u32 ZeVirtualAllocator::getFreeBlockCount() const {
  u32 count = 0;
  // The walk passes through the class heads too; their `mTotal` of 0 keeps them out of the count.
  for (const Block* b = mHeads[0].mpLink1; b; b = b->mpLink1) count += b->mTotal ? 1 : 0;
  return count;
}

// Payload only, without the header. A request of this size can still fail when alignment padding
// or the page limit gets in the way.
u32 ZeVirtualAllocator::getMaxFreeSize() const {
  u32 largest = 0;
  for (const Block* b = mHeads[0].mpLink1; b; b = b->mpLink1) largest = std::max(largest, b->mCount);
  return largest * kUnit;
}
