// Key-frame tracks of motion lists and motions, and the samplers that turn a
// track into a vector or a rotation at a frame. A track's keys stay in the
// file image; the native track record points at them.
#pragma once

#include "core/ZeTypes.h"
#include "core/math/ZeVector.h"

class cFileImage;

class cMotion {
public:
  // Key encodings (byte 0 of a track record).
  enum : u8 {
    kKeyVectorFrames = 1,  // f32 x 3 per frame
    kKeyVectorConst = 2,   // one f32 x 3
    kKeyQuatFrames = 3,    // f32 x 3 per frame, w derived
    kKeyQuatConst = 4,     // one rotation as code 3
    kKeyQuatPacked = 6,    // 64-bit keys with a length in frames
    kKeyQuatPolar = 7,     // one u32 per frame
    kKeyVectorLinear = 9,  // f32 x 3 + u32 length in frames
  };
  static constexpr u32 kTrackSize = 32;

  // A track record with its key data resolved.
  struct Track {
    u8 mFormat;      // key encoding
    u8 mKind;        // 0 joint rotation, 1 joint translation, 2 joint scale, 3 / 4 the model's own
    u8 mJointType;   // 2 leaves the joint as it is
    u8 mJointNo;     // through the model's joint map
    f32 mWeight;
    u32 mKeySize;    // bytes of key data
    const u8* mpKey;
    f32 mReference[4];  // vector x, y, z (and a spare word) or rotation x, y, z, w
  };

  // The state of one track being played: the current key of the encodings
  // that walk keys of varying length (6 and 9) and its start frame.
  struct TrackCursor {
    const Track* mpTrack = nullptr;
    f32 mKeyFrame = 0.0f;
    const u8* mpKey = nullptr;
    f32 mWeight = 0.0f;
  };

  // Bytes of one key of an encoding; 0 for an unknown one.
  static u32 getKeySize(u8 format);

  // Reads the track record at `offset` of an image with its key data: the
  // block inside the image, 4-byte aligned, and for a known encoding a
  // non-zero whole number of keys. False (the image reports) otherwise.
  static bool readTrack(cFileImage* image, u32 offset, Track* track);

  static void initCursor(TrackCursor* cursor, const Track* track);
  // The track's vector at `frame`; `def` without a track, (0, 0, 0) for a
  // rotation or unknown encoding. NaN and negative frames give key 0.
  static ZeVector3* evalVectorTrack(ZeVector3* out, TrackCursor* cursor, f32 frame, f32 endFrame,
                                    const ZeVector3& def);
  // The track's rotation at `frame`; `def` without a track, (0, 0, 0, 0) for
  // a vector or unknown encoding.
  static ZeQuaternion* evalQuatTrack(ZeQuaternion* out, TrackCursor* cursor, f32 frame, f32 endFrame,
                                     const ZeQuaternion& def);
};
