// Motions: load checks, the native track records and save.
#include "resource/rMotion.h"

#include "core/io/ZeStreamWriter.h"

// Loads a bare set of motion tracks and writes it back. load clears the old state, reads the file
// image and has cMotion::readTrack turn each file record into a native one; a failure clears
// everything again. save needs both sides: the image for the header and raw records, the native
// tracks for key addresses and sizes.
ZE_DTI_DEFINE(rMotion, cResource, 0, 0)

namespace {
constexpr u32 kMotWriterBuffer = 4096;
// Key blocks are padded to 4 bytes with this value, not zero.
constexpr u8 kKeyPadding = 1;
// The outer remainder turns 4 into 0 for a size that already fits: 6 gives 2, 8 gives 0.
u32 padding(u32 size) { return (4 - size % 4) % 4; }
}  // namespace

// A native file; 0x02 is a bit every motion carries.
rMotion::rMotion() { mAttr = 0x12; }

rMotion::~rMotion() { clear(); }

void rMotion::clear() {
  mImage.reset();
  mTracks.clear();
}

bool rMotion::load(ZeStream* stream) {
  clear();
  if (!mImage.read(stream, getPath()) || !check()) {
    clear();
    return false;
  }
  return true;
}

bool rMotion::check() {
  cFileImage& im = mImage;
  u32 magic = 0;
  u16 version = 0, count = 0;
  if (!im.readU32(0, &magic, "magic") || magic != kMagic) return im.fail("magic");
  if (!im.readU16(4, &version, "version") || version != kVersion) return im.fail("version", version);
  if (!im.checkRange(0, 1, kHeaderSize, 1, "header")) return false;
  count = im.get<u16>(6);
  if (!im.checkRange(kHeaderSize, count, cMotion::kTrackSize, 4, "tracks")) return false;
  mTracks.resize(count);  // 32 file bytes per track, checked above
  for (u32 t = 0; t < count; ++t)
    if (!cMotion::readTrack(&im, kHeaderSize + t * cMotion::kTrackSize, &mTracks[t])) return false;
  return true;
}

bool rMotion::save(ZeStream* stream) {
  if (!stream || !hasImage()) return false;
  const u8* data = mImage.getData();
  const u8 pad[3] = {kKeyPadding, kKeyPadding, kKeyPadding};
  bool ok;
  {
    ZeStreamWriter w(stream, kMotWriterBuffer, 1);
    w.writeBytes(data, kHeaderSize);
    // Key data starts right after the track records: with two tracks at 44 + 64 = 108.
    u32 at = kHeaderSize + getTrackNum() * cMotion::kTrackSize;
    for (u32 t = 0; t < getTrackNum(); ++t) {
      const u8* rec = data + kHeaderSize + t * cMotion::kTrackSize;
      w.writeBytes(rec, 12);
      // Replaces bytes 12 to 15 of the record, the key offset, since the keys may land elsewhere
      // than in the source file.
      w.writeU32(at);
      w.writeBytes(rec + 16, 16);
      // Must advance by exactly what the loop below writes per track, or later offsets would point
      // into the wrong keys.
      at += mTracks[t].mKeySize + padding(mTracks[t].mKeySize);
    }
    for (const cMotion::Track& t : mTracks) {
      w.writeBytes(t.mpKey, t.mKeySize);
      w.writeBytes(pad, padding(t.mKeySize));
    }
    ok = !w.hasFailed();
  }
  return ok;
}
