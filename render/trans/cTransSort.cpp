// Sorting a context's items: stable by unsigned key, through the scratch area
// that directly follows the item list. Small lists merge bottom-up; long ones
// take a least-significant-digit radix sort on the key bytes, which is stable
// as well and so gives the same order.
#include <cstring>

#include "render/trans/cTrans.h"
#include "render/trans/cTransCommand.h"

namespace {

using Tag = cTrans::Tag;

// From here on the radix sort's four passes cost less than the merge passes.
constexpr u32 kRadixThreshold = 256;

void mergeRuns(const Tag* src, Tag* dst, u32 count, u32 width) {
  for (u32 start = 0; start < count; start += 2 * width) {
    const u32 mid = start + width < count ? start + width : count;
    const u32 end = start + 2 * width < count ? start + 2 * width : count;
    u32 l = start, r = mid, o = start;
    while (l < mid && r < end) dst[o++] = src[r].mKey < src[l].mKey ? src[r++] : src[l++];
    if (l < mid) std::memcpy(&dst[o], &src[l], (mid - l) * sizeof(Tag));
    else if (r < end) std::memcpy(&dst[o], &src[r], (end - r) * sizeof(Tag));
  }
}

Tag* mergeSort(Tag* list, Tag* scratch, u32 count) {
  for (u32 i = 0; i + 1 < count; i += 2) {
    const bool swap = list[i + 1].mKey < list[i].mKey;
    scratch[i] = list[i + swap];
    scratch[i + 1] = list[i + !swap];
  }
  if (count & 1) scratch[count - 1] = list[count - 1];
  Tag* src = scratch;
  Tag* dst = list;
  for (u32 width = 2; width < count; width *= 2) {
    mergeRuns(src, dst, count, width);
    Tag* t = src;
    src = dst;
    dst = t;
  }
  return src;
}

Tag* radixSort(Tag* list, Tag* scratch, u32 count) {
  u32 histogram[4][256] = {};
  for (u32 i = 0; i < count; ++i) {
    const u32 k = list[i].mKey;
    ++histogram[0][k & 0xFF];
    ++histogram[1][(k >> 8) & 0xFF];
    ++histogram[2][(k >> 16) & 0xFF];
    ++histogram[3][k >> 24];
  }
  Tag* src = list;
  Tag* dst = scratch;
  for (u32 pass = 0; pass < 4; ++pass) {
    u32* h = histogram[pass];
    const u32 shift = pass * 8;
    // A byte that every key shares orders nothing.
    if (h[(src[0].mKey >> shift) & 0xFF] == count) continue;
    u32 sum = 0;
    for (u32 b = 0; b < 256; ++b) {
      const u32 n = h[b];
      h[b] = sum;
      sum += n;
    }
    for (u32 i = 0; i < count; ++i) dst[h[(src[i].mKey >> shift) & 0xFF]++] = src[i];
    Tag* t = src;
    src = dst;
    dst = t;
  }
  return src;
}

}  // namespace

void cTrans::sortTags() {
  if (mTagNum < 2) return;
  Tag* list = mpTag;
  Tag* scratch = list + mTagNum;
  mpTag = mTagNum >= kRadixThreshold ? radixSort(list, scratch, mTagNum) : mergeSort(list, scratch, mTagNum);
}
