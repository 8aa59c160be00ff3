// Camera lists ("lcm", magic LCM, version 1): numbered recorded camera tracks,
// each giving per frame a position, a target, a rotation and a field of view.
// A motion camera plays one track by its number. The binary file stays as
// read; load checks every slot and array and builds a native table of tracks.
#pragma once

#include <memory>
#include <vector>

#include "resource/cFileImage.h"
#include "resource/cResource.h"

// A resource that carries one recorded camera track: what a camera list
// entry refers to and rebuild copies.
class cCameraTrackResource : public cResource {
  ZE_DTI_DECLARE(cCameraTrackResource)
public:
  virtual u32 getCameraFrameNum() const = 0;
  virtual u32 getCameraWord(u32 i) const = 0;           // the two header words, i < 2
  virtual const f32* getCameraPositions() const = 0;    // four floats per frame, x, y, z used
  virtual const f32* getCameraTargets() const = 0;      // four floats per frame, x, y, z used
  virtual const f32* getCameraRotations() const = 0;    // quaternion x, y, z, w per frame
  virtual const f32* getCameraFovs() const = 0;         // one float per frame
};

class rCameraList : public cResource {
  ZE_DTI_DECLARE(rCameraList)
public:
  static constexpr u32 kMagic = 0x004D434C;  // "LCM\0"
  static constexpr u16 kVersion = 1;
  static constexpr u32 kHeaderSize = 8;
  static constexpr u32 kRecordSize = 28;

  // One track; arrays of frameNum entries (3, 3, 4 and 1 floats each), null
  // when the track has no frames.
  struct Camera {
    u32 mFrameNum;
    u32 mWord;   // copied by the playing camera into its own state
    u32 mWord2;  // carried unchanged
    const f32* mpPosition;
    const f32* mpTarget;
    const f32* mpRotation;
    const f32* mpFov;
  };

  rCameraList();
  ~rCameraList() override;

  const char* getExtension() override { return "lcm"; }  // slot 6
  // Frees an earlier image first; refuses (false, nothing kept, one
  // diagnostic) a wrong magic or version and any slot or array outside the
  // file or off its alignment.
  bool load(ZeStream* stream) override;  // slot 8
  // Writes the binary file in the writer's layout; false without data.
  bool save(ZeStream* stream) override;  // slot 9
  void unload() override;                // slot 11

  // Track n, or null for n >= getCameraNum() or an empty slot.
  const Camera* getCut(u32 n) const;
  u32 getCameraNum() const { return u32(mSlots.size()); }
  // Frame count of track n, 0 without it.
  u32 getFrameNum(u32 n) const;
  bool hasData() const { return !mSlots.empty(); }

protected:
  // Drops the tracks and the image.
  void clearTracks();
  // Sets cameraNum slots, all empty; rebuilt tracks own their arrays.
  void resetSlots(u32 cameraNum);
  void setSlot(u32 n, const Camera& camera, std::unique_ptr<f32[]> arrays);

private:
  bool check();

  cFileImage mImage;
  std::vector<Camera> mRecords;     // one per non-empty slot
  std::vector<s32> mSlots;          // record index or -1
  std::vector<std::unique_ptr<f32[]>> mOwned;  // arrays of rebuilt tracks
};
