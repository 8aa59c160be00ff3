// Facial animation: load checks, key search, evaluation through the shared
// weight key step, and save.
#include "resource/rFacialAnimation.h"

#include "core/io/ZeStreamWriter.h"

// Keeps a facial animation as its file bytes plus a table of tracks holding offsets into them, and
// answers key and weight queries from the two. load drops the old state before it reads and checks
// the new. findKey gives a key index, which a caller can hand to evaluate with a second one. save
// copies header and keys but lays the key arrays out afresh.
ZE_DTI_DEFINE(rFacialAnimation, cResource, 0, 0)

namespace {

constexpr u32 kFcaWriterBuffer = 65536;

}  // namespace

// A native file; 0x02 is a bit every facial animation carries.
rFacialAnimation::rFacialAnimation() { mAttr = 0x12; }

rFacialAnimation::~rFacialAnimation() { clear(); }

void rFacialAnimation::clear() {
  mImage.reset();
  mTracks.clear();
}

bool rFacialAnimation::load(ZeStream* stream) {
  clear();
  if (!mImage.read(stream, getPath()) || !check()) {
    // check fills mTracks as it goes, so a failure midway leaves entries that must go with the
    // image.
    clear();
    return false;
  }
  return true;
}

bool rFacialAnimation::check() {
  cFileImage& im = mImage;
  u32 magic = 0, version = 0, trackNum = 0;
  if (!im.readU32(0, &magic, "magic") || magic != kMagic) return im.fail("magic");
  if (!im.readU32(4, &version, "version") || version != kVersion) return im.fail("version", version);
  if (!im.checkRange(0, 1, kHeaderSize, 1, "header")) return false;
  trackNum = im.get<u32>(8);
  if (!im.checkRange(kHeaderSize, trackNum, kTrackSize, 4, "track records")) return false;
  mTracks.resize(trackNum);  // 12 file bytes per track were checked above
  for (u32 t = 0; t < trackNum; ++t) {
    const u32 rec = kHeaderSize + t * kTrackSize;
    Track& track = mTracks[t];
    track = {im.get<u32>(rec), im.get<f32>(rec + 4), im.get<u32>(rec + 8)};
    if (!im.checkRange(track.mKeys, track.mKeyNum, kKeySize, 4, "track keys")) return false;
  }
  return true;
}

u32 rFacialAnimation::findKey(u32 track, f32 frame) const {
  if (track >= mTracks.size()) return 0;
  const Track& t = mTracks[track];
  u32 count = 0;
  while (count < t.mKeyNum && f32(mImage.get<s32>(t.mKeys + count * kKeySize)) <= frame) ++count;
  // With keys at 0, 10 and 20, frame 15 counts two and gives index 1. Index 0 also stands for a
  // frame before the first key and for a track without keys.
  return count > 0 ? count - 1 : 0;
}

f32 rFacialAnimation::evaluate(u32 k0, u32 k1, u32 track, f32 frame) const {
  // getKey does no index check of its own, so it happens here. A track without keys gives 0, not
  // its rest value.
  if (track >= mTracks.size() || k0 >= mTracks[track].mKeyNum || k1 >= mTracks[track].mKeyNum) return 0.0f;
  return interpolate(getKey(track, k0), getKey(track, k1), mTracks[track].mRest, frame);
}

bool rFacialAnimation::save(ZeStream* stream) {
  if (!stream || !hasImage()) return false;
  const u8* data = mImage.getData();
  bool ok;
  {
    ZeStreamWriter w(stream, kFcaWriterBuffer, 2 * getTrackNum() + 8);
    w.writeBytes(data, kHeaderSize);
    for (const Track& t : mTracks) {
      w.writeU32(t.mKeyNum);
      w.writeF32(t.mRest);
      w.writePointer(data + t.mKeys);
    }
    for (const Track& t : mTracks) {
      w.definePointer(data + t.mKeys);
      w.writeBytes(data + t.mKeys, t.mKeyNum * kKeySize);
    }
    ok = !w.hasFailed();
  }
  return ok;
}
