// Scheduler timelines: load checks, resolving of resources and texts.
#include "resource/rScheduler.h"

#include <cstring>

#include "resource/sResource.h"

// Loads a timeline image and turns its track records into a native table that points back into
// that image. load runs check over the header and each track in file order, and check hands value
// tracks to checkValues, which range-checks the values and resolves texts and resources into two
// lists shared by all tracks. Names, texts and value offsets refer to the image, so clear drops
// them together with it.
ZE_DTI_DEFINE(rScheduler, cResource, 0, 0)

namespace {
constexpr u32 kSdlTypeMax = 14;
}  // namespace

// With this attribute sResource::makeFilePath builds the path under the native folder instead of
// the resource folder.
rScheduler::rScheduler() { mAttr = kAttrNative; }

rScheduler::~rScheduler() { clear(); }

u32 rScheduler::getValueSize(u32 type) {
  switch (type) {
    case kTypeInteger: case kTypeFloat: case kTypeObjectRef: case kTypeResource: case kTypeText: case kTypeEvent:
      return 4;
    case kTypeVector: return 16;
    case kTypeFlag: return 1;
    case kTypeMatrix: return 64;
    // Types 1 to 5 carry no values, so a marker track of such a type is charged only its 4-byte
    // key words in check.
    default: return 0;
  }
}

void rScheduler::clear() {
  // Entries can be null, for zero values and for resources that were not obtained.
  for (cResource* resource : mResources)
    if (resource) resource->release();
  mResources.clear();
  mTexts.clear();
  mTracks.clear();
  mImage.reset();
}

bool rScheduler::load(ZeStream* stream) {
  clear();
  // check can stop halfway with tracks filled and resources already referenced; the clear below
  // gives those references back.
  if (!mImage.read(stream, getPath()) || !check()) {
    clear();
    return false;
  }
  return true;
}

void rScheduler::getValue(u32 track, u32 k, void* out, u32 size) const {
  // Nothing is checked here: k must be below the track's key count and size must equal
  // getValueSize of its type, or the offset misses the element.
  std::memcpy(out, mImage.getData() + mTracks[track].mValues + k * size, size);
}

bool rScheduler::check() {
  cFileImage& im = mImage;
  u32 magic = 0, pool = 0, marker = 0;
  u16 version = 0, trackNum = 0;
  if (!im.readU32(0, &magic, "magic") || magic != kMagic) return im.fail("magic");
  if (!im.readU16(4, &version, "version") || version != kVersion) return im.fail("version", version);
  if (!im.checkRange(0, 1, kHeaderSize, 1, "header")) return false;
  trackNum = im.get<u16>(6);
  marker = im.get<u32>(12);
  pool = im.get<u32>(16);
  if (pool > im.getSize()) return im.fail("string pool offset", pool);
  if (!im.checkRange(kHeaderSize, trackNum, kTrackSize, 4, "track records")) return false;
  // 0 means no marker, so track 0 can't be one.
  if (marker != 0 && marker >= trackNum) return im.fail("marker track", marker);
  auto text = [&](u32 offset, const char* field) -> const char* {
    // Added in 64 bits because a 32-bit sum could wrap: 0x100 + 0xFFFFFFFF would become 0xFF and
    // pass.
    if (u64(pool) + offset >= im.getSize()) {
      im.fail(field, offset);
      return nullptr;
    }
    return im.getString(pool + offset, field);
  };

  // Value checks may not visit more bytes than the file holds: tracks that
  // share arrays cannot make the load quadratic.
  u64 budget = im.getSize();
  mTracks.resize(trackNum);  // 24 file bytes per track were checked above
  for (u32 i = 0; i < trackNum; ++i) {
    const u32 rec = kHeaderSize + i * kTrackSize;
    Track& t = mTracks[i];
    t = {im.get<u8>(rec), im.get<u8>(rec + 1), im.get<u16>(rec + 2), im.get<u32>(rec + 4), nullptr, nullptr,
         im.get<u32>(rec + 12), im.get<u32>(rec + 16), im.get<u32>(rec + 20), 0};
    const u32 type = t.mType;
    if (type == 0 || type > kSdlTypeMax) return im.fail("track type", i);
    if (type != kTypeNone && !(t.mpName = text(im.get<u32>(rec + 8), "track name"))) return false;
    if (type == kTypeUnit || type == kTypeSystem) {
      // For these two types the word at rec + 20 is a class id, not an element index, so it is
      // cleared once looked up. An unknown id leaves mpClass null and is accepted.
      t.mpClass = ZeDTI::findById(t.mElement);
      t.mElement = 0;
      if (type == kTypeUnit && t.mLine >= kUnitLineNum) return im.fail("unit track line", i);
    }
    if (type >= kTypeObject && t.mLine >= trackNum) return im.fail("parent track", i);
    if (type >= kTypeInteger || (i == marker && marker != 0)) {
      if (!im.checkRange(t.mKeys, t.mKeyNum, 4, 4, "key frames")) return false;
      const u64 bytes = u64(t.mKeyNum) * (4 + getValueSize(type));
      // In a 1000-byte file, two integer tracks sharing 80 keys cost 640 bytes each; the second
      // exceeds the 360 left and is refused.
      if (bytes > budget) return im.fail("key arrays (overlapping)", i);
      budget -= bytes;
    }
    if (type >= kTypeInteger && !checkValues(t)) return false;
  }
  return true;
}

bool rScheduler::checkValues(Track& t) {
  cFileImage& im = mImage;
  const u32 size = getValueSize(t.mType);
  if (!im.checkRange(t.mValues, t.mKeyNum, size, size >= 4 ? 4 : 1, "values")) return false;
  const u32 pool = im.get<u32>(16);
  switch (t.mType) {
    case kTypeObjectRef:
      for (u32 k = 0; k < t.mKeyNum; ++k) {
        const u32 target = im.get<u32>(t.mValues + 4 * k);
        // mTracks already has its full size here, so a reference may name a later track.
        if (target >= mTracks.size()) return im.fail("object reference track", target);
      }
      break;
    case kTypeText:
      // Each key pushes one entry, null included, so mSide + k finds it. After a first text track
      // of 3 keys, the next starts at 3 and its key 1 is entry 4.
      t.mSide = u32(mTexts.size());
      for (u32 k = 0; k < t.mKeyNum; ++k) {
        const u32 at = im.get<u32>(t.mValues + 4 * k);
        const char* value = nullptr;
        if (at != 0) {
          if (u64(pool) + at >= im.getSize()) return im.fail("text value", at);
          if (!(value = im.getString(pool + at, "text value"))) return false;
        }
        mTexts.push_back(value);
      }
      break;
    case kTypeResource:
      t.mSide = u32(mResources.size());
      for (u32 k = 0; k < t.mKeyNum; ++k) {
        const u32 at = im.get<u32>(t.mValues + 4 * k);
        cResource* value = nullptr;
        // The 5 bytes required below are the 4-byte class id and at least one byte of path text.
        if (at != 0) {
          // {u32 class id, path text} in the pool.
          if (u64(pool) + at + 5 > im.getSize()) return im.fail("resource value", at);
          const char* path = im.getString(pool + at + 4, "resource path");
          if (!path) return false;
          const ZeDTI* dti = ZeDTI::findById(im.get<u32>(pool + at));
          sResource* manager = sResource::get();
          // Only a resource class and a path confined to the resource root.
          if (dti && dti->isKindOf(&cResource::DTI) && cResource::isSafePath(path) && manager)
            value = manager->getResource(dti, path, sResource::kLoadNow);
        }
        // A null value doesn't fail the load. Keys repeating a path each hold their own reference,
        // matching the release per entry in clear.
        mResources.push_back(value);
      }
      break;
    default: break;
  }
  return true;
}
