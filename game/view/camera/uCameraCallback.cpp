// The callback camera: its entry list and the request of the top entry.
#include "game/view/camera/uCameraCallback.h"

#include "game/view/camera/cCameraMath.h"

// Lends the view to whichever registered function has the highest priority. addEntry links a slot
// of a fixed array into a sorted list and returns a handle, update calls the function at the head,
// and applyRequest turns its answer into aims and requests. removeEntry unlinks the slot and asks
// for the way back, using the blend time remembered from the last applied request.
ZE_DTI_DEFINE(uCameraCallback, uCameraBase, 0, 0)

void uCameraCallback::reset() {
  // mNextHandle is not rewound, so handles given out before the reset do not match the entries
  // added after it.
  for (Entry& entry : mEntry) entry = Entry{};
  mFirst = -1;
  aimAtPose();
  mRefreshFlag = mInterFlag = kRequestNone;
  mInterSec = mBlendBackSec = mTracking = 0.0f;
}

uCameraCallback::Handle uCameraCallback::addEntry(Function function, void* data, u32 priority) {
  if (!function) return 0;
  s32 slot = -1;
  for (u32 i = 0; i < kEntryNum && slot < 0; ++i)
    if (!mEntry[i].mbUsed) slot = s32(i);
  if (slot < 0) return 0;
  Entry& entry = mEntry[slot];
  entry = Entry{1, priority, data, function, -1, mNextHandle};
  // Skips 0 on wrapping, since 0 means no entry.
  mNextHandle = mNextHandle == 0xFFFFFFFFu ? 1 : mNextHandle + 1;
  // In front of the first entry of lower or equal priority: the newest of
  // equals comes first.
  s8* link = &mFirst;
  while (*link >= 0 && mEntry[*link].mPriority > priority) link = &mEntry[*link].mNext;
  // Adding priority 5 to a list of 8, 5, 3 passes the 8 and stops at the old 5, giving 8, new 5,
  // old 5, 3.
  entry.mNext = *link;
  *link = s8(slot);
  return entry.mHandle;
}

s32 uCameraCallback::findEntry(Handle handle) const {
  if (handle == 0) return -1;
  for (u32 i = 0; i < kEntryNum; ++i)
    if (mEntry[i].mbUsed && mEntry[i].mHandle == handle) return s32(i);
  return -1;
}

void uCameraCallback::removeEntry(Handle handle) {
  if (const s32 slot = findEntry(handle); slot >= 0) {
    for (s8* link = &mFirst; *link >= 0; link = &mEntry[*link].mNext) {
      if (*link != slot) continue;
      *link = mEntry[slot].mNext;
      // Must leave here: after the last entry is unlinked *link is -1, and the loop's step would
      // index the array with it.
      break;
    }
    // Cleared only after the unlinking, which still reads its mNext.
    mEntry[slot] = Entry{};
  }
  mInterSec = mBlendBackSec;
  mInterFlag = kRequestLeave;
  // A remembered 0.5 s blends back; exactly 0.01 s cuts.
  if (mBlendBackSec > kCutBelowSec) {
    mRefreshFlag = kRequestNone;
  } else {
    mInterSec = 0.0f;
    mRefreshFlag = kRequestLeave;
  }
}

u32 uCameraCallback::getEntryCount() const {
  u32 n = 0;
  for (const Entry& entry : mEntry) n += entry.mbUsed;
  return n;
}

// A live entry added with null data also gives null, so this alone does not tell whether the
// handle is live.
void* uCameraCallback::findData(Handle handle) const {
  const s32 slot = findEntry(handle);
  return slot >= 0 ? mEntry[slot].mpData : nullptr;
}

s32 uCameraCallback::findPriority(Handle handle) const {
  const s32 slot = findEntry(handle);
  return slot >= 0 ? s32(mEntry[slot].mPriority) : -1;
}

void uCameraCallback::update(f32) {
  if (!hasEntry()) return;
  const Entry& top = mEntry[mFirst];
  mRequest = Request{};
  top.mpFunction(top.mpData, &mRequest);
  applyRequest();
}

void uCameraCallback::applyRequest() {
  const Request& r = mRequest;
  mTargetAim = r.mTarget;
  mCameraAim = r.mEye;
  if ((r.mEye - r.mTarget).lengthSq() <= cameramath::kTinyDistSq) {
    // No view line: a fixed view along z from the origin.
    mTargetAim = ZeVector3(0, 0, 1);
    mCameraAim = ZeVector3(0, 0, 0);
    mCameraUp = cameramath::kWorldUp;
    // The fov, tracking and cut and blend requests keep their earlier values on this path.
    return;
  }
  ZeVector3 dir, up;
  if (cameramath::tryNormalize(r.mTarget - r.mEye, dir) && cameramath::perpendicularUp(dir, cameramath::kWorldUp, up))
    mUpAim = cameramath::rotateAbout(up, dir, r.mRoll * cameramath::kDegToRad);
  if (r.mFov > 0.0f)
    mFovAim = r.mFov;
  else if (mFovAim <= 0.0f)
    mFovAim = kDefaultFov;
  mTracking = r.mTracking;
  mbAdjust = r.mbAdjust != 0;
  // The second copy survives the zeroing of mInterSec for a cut and is what removeEntry later
  // reads.
  mInterSec = mBlendBackSec = r.mBlendSec;
  if (r.mbBlend == 1) {
    mInterFlag = kRequestEnter;
    if (r.mBlendSec > kCutBelowSec) {
      mRefreshFlag = kRequestNone;
    } else {
      mInterSec = 0.0f;
      mRefreshFlag = kRequestEnter;
    }
  } else {
    // Both flags clear on a frame without mbBlend 1, so a function that sets it only on its first
    // call enters once.
    mInterFlag = mRefreshFlag = kRequestNone;
  }
}
