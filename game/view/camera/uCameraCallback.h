// The callback camera: lets any system take a player's view over for a while
// without a camera of its own. Entries (a function, its data and a priority)
// are kept in descending priority, newest first among equals; each frame the
// top entry's function fills a request record that becomes the aims and the
// cut and blend requests the controller reads.
#pragma once

#include "game/view/camera/uCameraBase.h"

class uCameraCallback : public uCameraBase {
  ZE_DTI_DECLARE(uCameraCallback)
public:
  // What an entry's function asks for this frame (zeroed before each call).
  struct Request {
    ZeVector3 mEye;
    ZeVector3 mTarget;
    f32 mRoll = 0.0f;      // degrees about the view line
    f32 mFov = 0.0f;       // degrees; 0 or less keeps the current aim
    f32 mBlendSec = 0.0f;  // the blend in (and later back) above 0.01 s; a cut otherwise
    f32 mTracking = 0.0f;  // the lag filter's follow factor
    u8 mbBlend = 0;        // 1: enter now, by a blend or a cut
    u8 mbAdjust = 0;       // wall avoidance may push the view
  };
  // Called as function(data, request); its answer is not used.
  using Function = s32 (*)(void* data, Request* request);
  static constexpr u32 kEntryNum = 8;
  // Blends at or below this length are cuts.
  static constexpr f32 kCutBelowSec = 0.01f;
  // The fov aim a request of no fov leaves when none was set before.
  static constexpr f32 kDefaultFov = 40.0f;
  // Handles name entries (0 none); a removed entry's handle names nothing again.
  using Handle = u32;

  uCameraCallback() { reset(); }

  // Frees every entry; the aims take the current pose and the requests clear.
  void reset() override;
  // Runs the top entry; without one the aims keep their values.
  void update(f32 dt) override;

  // 0 when all eight are in use (or without a function).
  Handle addEntry(Function function, void* data, u32 priority);
  // Unlinks the entry when it is one of ours, then in every case asks for a
  // return to the camera before: a blend back of the last request's blend
  // time above 0.01 s, else a cut back.
  void removeEntry(Handle handle);
  bool hasEntry() const { return mFirst >= 0; }
  u32 getTopPriority() const { return hasEntry() ? mEntry[mFirst].mPriority : 0; }
  void* getTopData() const { return hasEntry() ? mEntry[mFirst].mpData : nullptr; }
  u32 getEntryCount() const;
  // The data of a live entry; null for a handle that is gone.
  void* findData(Handle handle) const;
  // The priority of a live entry; -1 for a handle that is gone.
  s32 findPriority(Handle handle) const;

  f32 mBlendBackSec = 0.0f;
  Request mRequest;

private:
  struct Entry {
    u8 mbUsed = 0;
    u32 mPriority = 0;
    void* mpData = nullptr;
    Function mpFunction = nullptr;
    s8 mNext = -1;
    Handle mHandle = 0;
  };
  s32 findEntry(Handle handle) const;
  void applyRequest();
  Entry mEntry[kEntryNum];
  s8 mFirst = -1;
  Handle mNextHandle = 1;
};
