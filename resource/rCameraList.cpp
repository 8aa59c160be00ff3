// Camera list binary form: load checks, the track table and save.
#include "resource/rCameraList.h"

#include "core/io/ZeStreamWriter.h"

// Holds camera tracks as records reached through a slot table, filled either by load from a binary
// image or by a derived class through resetSlots and setSlot. Record arrays are plain pointers
// into the image or into blocks in mOwned, so records and their storage are dropped together.
// getCut and save work the same way on both kinds.
ZE_DTI_DEFINE_NOINSTANCE(cCameraTrackResource, cResource, 0, 0)
ZE_DTI_DEFINE(rCameraList, cResource, 0, 0)

namespace {
constexpr u32 kLcmWriterBuffer = 4096;
// Floats per frame of the four arrays.
constexpr u32 kLcmArrayFloats[4] = {3, 3, 4, 1};
}  // namespace

// A native file; 0x02 is a bit every camera list carries.
rCameraList::rCameraList() { mAttr = 0x12; }

rCameraList::~rCameraList() { clearTracks(); }

void rCameraList::unload() { clearTracks(); }

void rCameraList::clearTracks() {
  mImage.reset();
  mRecords.clear();
  mSlots.clear();
  mOwned.clear();
}

// Call before a series of setSlot calls, as setSlot ignores numbers outside the table made here.
void rCameraList::resetSlots(u32 cameraNum) {
  clearTracks();
  mSlots.assign(cameraNum, -1);
}

void rCameraList::setSlot(u32 n, const Camera& camera, std::unique_ptr<f32[]> arrays) {
  if (n >= mSlots.size()) return;
  // The index is taken before the push, so it names the record about to be added. A push may move
  // mRecords, so pointers from getCut do not outlive it.
  mSlots[n] = s32(mRecords.size());
  mRecords.push_back(camera);
  // Moving the unique_ptr leaves the block where it is, so the camera's array pointers stay valid.
  if (arrays) mOwned.push_back(std::move(arrays));
}

bool rCameraList::load(ZeStream* stream) {
  clearTracks();
  // check fills slots as it goes, so a failure halfway needs the clear to leave no partial list
  // behind.
  if (!mImage.read(stream, getPath()) || !check()) {
    clearTracks();
    return false;
  }
  return true;
}

bool rCameraList::check() {
  cFileImage& im = mImage;
  u32 magic = 0;
  u16 version = 0, cameraNum = 0;
  if (!im.readU32(0, &magic, "magic") || magic != kMagic) return im.fail("magic");
  if (!im.readU16(4, &version, "version") || version != kVersion) return im.fail("version", version);
  if (!im.readU16(6, &cameraNum, "camera count") ||
      !im.checkRange(kHeaderSize, cameraNum, 4, 4, "track offsets"))
    return false;
  mSlots.assign(cameraNum, -1);
  for (u32 n = 0; n < cameraNum; ++n) {
    // Offsets count from the start of the file. Offset 0 would be the header, which leaves it free
    // to mark an empty slot.
    const u32 rec = im.get<u32>(kHeaderSize + 4 * n);
    if (rec == 0) continue;  // an empty slot
    if (!im.checkRange(rec, 1, kRecordSize, 4, "track record")) return false;
    Camera camera{im.get<u32>(rec), im.get<u32>(rec + 4), im.get<u32>(rec + 8), nullptr, nullptr, nullptr, nullptr};
    const f32** arrays[4] = {&camera.mpPosition, &camera.mpTarget, &camera.mpRotation, &camera.mpFov};
    for (u32 a = 0; a < 4; ++a) {
      // Three words come first, then four array offsets at 12, 16, 20 and 24, which fill the 28
      // bytes of a record.
      const u32 at = im.get<u32>(rec + 12 + 4 * a);
      // A track without frames may leave its arrays at 0: they stay null.
      if (camera.mFrameNum == 0 && at == 0) continue;
      if (at == 0) return im.fail("track array", n);
      // For 10 frames the arrays must hold 120, 120, 160 and 40 bytes. An offset other than 0 is
      // tested even when there are no frames.
      if (!im.checkRange(at, camera.mFrameNum, 4 * kLcmArrayFloats[a], 4, "track array")) return false;
      *arrays[a] = im.at<f32>(at);
    }
    setSlot(n, camera, nullptr);
  }
  return true;
}

const rCameraList::Camera* rCameraList::getCut(u32 n) const {
  if (n >= mSlots.size() || mSlots[n] < 0) return nullptr;
  return &mRecords[u32(mSlots[n])];
}

u32 rCameraList::getFrameNum(u32 n) const {
  const Camera* camera = getCut(n);
  return camera ? camera->mFrameNum : 0;
}

bool rCameraList::save(ZeStream* stream) {
  // A file with zero cameras loads, but has no slots and so cannot be saved.
  if (!stream || mSlots.empty()) return false;
  bool ok;
  {
    ZeStreamWriter w(stream, kLcmWriterBuffer, u32(mSlots.size() + 5 * mRecords.size() + 8));
    w.writeU32(kMagic);
    w.writeU16(kVersion);
    w.writeU16(u16(mSlots.size()));
    // Record and array addresses serve as keys that definePointer later ties to a place in the
    // output, so mRecords must not change during the save.
    for (s32 slot : mSlots) w.writePointer(slot < 0 ? nullptr : &mRecords[u32(slot)]);
    for (s32 slot : mSlots) {
      if (slot < 0) continue;
      const Camera& c = mRecords[u32(slot)];
      w.definePointer(&c);
      w.writeU32(c.mFrameNum);
      w.writeU32(c.mWord);
      w.writeU32(c.mWord2);
      for (const f32* array : {c.mpPosition, c.mpTarget, c.mpRotation, c.mpFov}) w.writePointer(array);
    }
    // Arrays follow after all the records, in slot order; null ones get no data.
    for (s32 slot : mSlots) {
      if (slot < 0) continue;
      const Camera& c = mRecords[u32(slot)];
      const f32* arrays[4] = {c.mpPosition, c.mpTarget, c.mpRotation, c.mpFov};
      for (u32 a = 0; a < 4; ++a) {
        if (!arrays[a]) continue;
        w.definePointer(arrays[a]);
        for (u32 i = 0; i < c.mFrameNum * kLcmArrayFloats[a]; ++i) w.writeF32(arrays[a][i]);
      }
    }
    ok = !w.hasFailed();
  }
  return ok;
}
