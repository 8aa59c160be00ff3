// Driver extensions beside the render device: stereo 3D (separation and
// convergence) and the alternate-frame GPU groups. The default form reports
// none; tests install a scripted form.
#pragma once

#include "platform/os/OsTypes.h"

namespace os {

class GpuExtensions {
public:
  using StereoHandle = void*;
  virtual ~GpuExtensions() = default;
  // False: no extension library; the caller leaves stereo and groups off.
  virtual bool initialize() { return false; }
  virtual bool isStereoEnabled() { return false; }
  virtual bool createStereoProfileKey() { return false; }
  // Null when stereo cannot be used with the device.
  virtual StereoHandle createStereoHandle(void* device) { return nullptr; }
  virtual void destroyStereoHandle(StereoHandle handle) {}
  virtual f32 getSeparation(StereoHandle handle) { return 0; }
  virtual void setSeparation(StereoHandle handle, f32 value) {}
  virtual f32 getConvergence(StereoHandle handle) { return 0; }
  virtual void setConvergence(StereoHandle handle, f32 value) {}
  // The number of alternate-frame groups; false when the query fails.
  virtual bool getAlternateFrameGroups(u32* count) { return false; }
};

// The form in use (the default none unless one was installed); null restores it.
GpuExtensions& gpuExtensions();
void setGpuExtensions(GpuExtensions* extensions);

// A scripted form for tests: answers from its fields and counts the calls.
class ScriptedGpuExtensions : public GpuExtensions {
public:
  bool initialize() override { return mAvailable; }
  bool isStereoEnabled() override { return mStereoEnabled; }
  bool createStereoProfileKey() override { return true; }
  StereoHandle createStereoHandle(void*) override { return mStereoEnabled ? this : nullptr; }
  void destroyStereoHandle(StereoHandle) override { ++mDestroyCount; }
  f32 getSeparation(StereoHandle) override { return mSeparation; }
  void setSeparation(StereoHandle, f32 value) override {
    mSeparation = value;
    ++mSetSeparationCount;
  }
  f32 getConvergence(StereoHandle) override { return mConvergence; }
  void setConvergence(StereoHandle, f32 value) override {
    mConvergence = value;
    ++mSetConvergenceCount;
  }
  bool getAlternateFrameGroups(u32* count) override {
    *count = mGroups;
    return mGroupsQueryWorks;
  }

  bool mAvailable = true;
  bool mStereoEnabled = false;
  f32 mSeparation = 0;
  f32 mConvergence = 0;
  u32 mGroups = 1;
  bool mGroupsQueryWorks = true;
  u32 mDestroyCount = 0;
  u32 mSetSeparationCount = 0;
  u32 mSetConvergenceCount = 0;
};

}  // namespace os
