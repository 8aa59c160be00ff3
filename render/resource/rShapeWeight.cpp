// Shape weights: the file checks, the arrays kept from it, save, and the
// weight of a shape key at a frame.
#include "render/resource/rShapeWeight.h"

#include <cstring>

#include "core/io/ZeStreamWriter.h"
#include "core/memory/ZeAllocator.h"
#include "core/object/ZePropertyList.h"
#include "resource/cFileImage.h"

// Turns a stored weight file into four heap arrays and writes them back out. load reads the file
// into an image, check proves that each table lies inside it and notes the offsets in a Layout,
// and after that load allocates and copies. Tracks hold pointers into the shared key and frame
// maximum arrays, so the four arrays are filled together and freed together in unload.
ZE_DTI_DEFINE(rShapeWeight, cResource, 0, 0)

namespace {

constexpr u32 kShwWriterBuffer = 65536;

ZeAllocator* shwHeap() { return ZeAllocator::getSlot(ZeAllocator::kSlotResource); }

// An array of `count` records from the "Resource" heap; null when it cannot
// be had. Sizes come from counts already checked against the file.
template <class T>
T* shwAlloc(u64 count) {
  // The product is taken in 64 bits so that a large count meets the limit below instead of
  // wrapping to a small size. A count of 0 also gives null, so load asks for an array just when
  // its count is not 0.
  const u64 bytes = count * sizeof(T);
  if (bytes == 0 || bytes > 0xFFFFFFFFu) return nullptr;
  return static_cast<T*>(shwHeap()->alloc(u32(bytes), 16));
}

}  // namespace

// Where the checked tables start in the file.
struct rShapeWeight::Layout {
  u32 weightNum, frameNum, first, last;
  u32 ids, tracks, keys;
  u64 keyTotal;
};

// A native file; 0x02 is a bit every shape weight resource carries.
rShapeWeight::rShapeWeight() { mAttr = 0x12; }

rShapeWeight::~rShapeWeight() { unload(); }

void rShapeWeight::registerProperties(ZePropertyList* list) {
  list->addMember(this, "mWeightNum", ZeProperty::kU32, &mWeightNum, ZeProperty::kAttrReadOnly);
  list->addMember(this, "mFrameNum", ZeProperty::kU32, &mFrameNum, ZeProperty::kAttrReadOnly);
  cResource::registerProperties(list);
}

void rShapeWeight::unload() {
  shwHeap()->free(mpMaxFrames);
  shwHeap()->free(mpKeys);
  shwHeap()->free(mpTracks);
  shwHeap()->free(mpIds);
  mpMaxFrames = nullptr;
  mpKeys = nullptr;
  mpTracks = nullptr;
  mpIds = nullptr;
  mWeightNum = mFrameNum = 0;
  mFirstId = mLastId = 0;
  mIdNum = 0;
}

bool rShapeWeight::check(cFileImage& im, Layout* l) {
  u32 magic = 0;
  u16 version = 0;
  if (!im.readU32(0, &magic, "magic") || magic != kMagic) return im.fail("magic");
  if (!im.readU16(4, &version, "version") || version != kVersion) return im.fail("version", version);
  if (!im.checkRange(0, 1, kHeaderSize, 4, "header")) return false;
  l->weightNum = im.get<u16>(6);
  l->frameNum = im.get<u32>(8);
  l->first = im.get<u32>(12);
  l->last = im.get<u32>(16);
  if (l->last < l->first) return im.fail("last id", l->last);
  // Both ends are included, so ids 10 to 14 make 5 entries. The count is 64 bits wide because ids
  // 0 to 0xFFFFFFFF make 2^32 entries, which 32 bits would turn into 0.
  const u64 idNum = u64(l->last) - l->first + 1;
  l->ids = kHeaderSize;
  if (!im.checkRange(l->ids, idNum, 4, 4, "id table")) return false;
  l->tracks = l->ids + u32(idNum * 4);
  if (!im.checkRange(l->tracks, l->weightNum, kTrackSize, 4, "track headers")) return false;
  l->keys = l->tracks + l->weightNum * kTrackSize;
  // Key arrays lie back to back with no offsets stored, so a track's start is known once the key
  // counts before it are added up. With 5 ids and 2 tracks the keys begin at 20 + 20 + 24 = 64.
  u32 at = l->keys;
  l->keyTotal = 0;
  for (u32 t = 0; t < l->weightNum; ++t) {
    const u32 keyNum = im.get<u32>(l->tracks + t * kTrackSize + 4);
    if (!im.checkRange(at, keyNum, cWeightKey::kSize, 4, "track keys")) return false;
    at += keyNum * cWeightKey::kSize;
    l->keyTotal += keyNum;
  }
  for (u64 i = 0; i < idNum; ++i) {
    const s32 track = im.get<s32>(l->ids + u32(i * 4));
    // getWeight indexes mpTracks with this entry and tests just its sign, so it must name a track
    // or be -1. With 2 tracks, -1, 0 and 1 pass while -2 and 2 are refused.
    if (track < -1 || (track >= 0 && u32(track) >= l->weightNum)) return im.fail("id table entry", u32(track));
  }
  return true;
}

bool rShapeWeight::load(ZeStream* stream) {
  unload();
  cFileImage im;
  Layout l{};
  if (!im.read(stream, getPath()) || !check(im, &l)) return false;
  const u64 idNum = u64(l.last) - l.first + 1;
  mpIds = shwAlloc<s32>(idNum);
  mpTracks = l.weightNum ? shwAlloc<Track>(l.weightNum) : nullptr;
  mpKeys = l.keyTotal ? shwAlloc<cWeightKey>(l.keyTotal) : nullptr;
  mpMaxFrames = l.keyTotal ? shwAlloc<s32>(l.keyTotal) : nullptr;
  if (!mpIds || (l.weightNum && !mpTracks) || (l.keyTotal && (!mpKeys || !mpMaxFrames))) {
    unload();
    return im.fail("tables (out of memory)");
  }
  std::memcpy(mpIds, im.getData() + l.ids, size_t(idNum) * 4);
  if (l.keyTotal) std::memcpy(mpKeys, im.getData() + l.keys, size_t(l.keyTotal) * cWeightKey::kSize);
  u64 first = 0;
  for (u32 t = 0; t < l.weightNum; ++t) {
    const u32 rec = l.tracks + t * kTrackSize;
    Track& track = mpTracks[t];
    track = {im.get<u32>(rec), im.get<u32>(rec + 4), im.get<f32>(rec + 8), nullptr, nullptr};
    if (mpKeys) {
      // Keys and maxima share one start index: tracks of 3 and 2 keys begin at 0 and 3 in both
      // arrays.
      track.mpKeys = mpKeys + first;
      track.mpMaxFrames = mpMaxFrames + first;
      cWeightKey::makeMaxFrames(track.mpKeys, track.mKeyNum, mpMaxFrames + first);
    }
    first += track.mKeyNum;
  }
  mWeightNum = l.weightNum;
  mFrameNum = l.frameNum;
  mFirstId = l.first;
  mLastId = l.last;
  mIdNum = u32(idNum);  // a table inside the file has fewer than 2^30 entries
  return true;
}

bool rShapeWeight::save(ZeStream* stream) {
  if (!stream || !isLoaded()) return false;
  bool ok;
  {
    ZeStreamWriter w(stream, kShwWriterBuffer, 0);
    w.writeU32(kMagic);
    w.writeU16(u16(kVersion));
    w.writeU16(u16(mWeightNum));
    w.writeU32(mFrameNum);
    // Ids keep all 32 bits, so that a saved file loads back the same.
    w.writeU32(mFirstId);
    w.writeU32(mLastId);
    w.writeBytes(mpIds, (mLastId - mFirstId + 1) * 4);
    for (u32 t = 0; t < mWeightNum; ++t) {
      w.writeU32(mpTracks[t].mWord);
      w.writeU32(mpTracks[t].mKeyNum);
      w.writeF32(mpTracks[t].mRest);
    }
    // Keys follow in a second pass because check expects all track headers in one table ahead of
    // them. The frame maxima are not written; load rebuilds them from the keys.
    for (u32 t = 0; t < mWeightNum; ++t)
      if (mpTracks[t].mKeyNum) w.writeBytes(mpTracks[t].mpKeys, mpTracks[t].mKeyNum * cWeightKey::kSize);
    // Flushed before the test so that a failure on the last buffered bytes counts too.
    w.flush();
    ok = !w.hasFailed();
  }
  return ok;
}
