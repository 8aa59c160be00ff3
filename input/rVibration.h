// Vibration tables ("vib"): a numbered list of entries, each with an optional
// pad part (two linear motor curves) and camera part (a sine shake), played by
// the vibration system by list number. The data block is kept as read and its
// records are read through checked accessors.
#pragma once

#include "resource/cFileImage.h"
#include "resource/cResource.h"

class rVibration : public cResource {
  ZE_DTI_DECLARE(rVibration)
public:
  static constexpr u32 kMagic = 0x00424956;  // "VIB\0"
  static constexpr u32 kVersion = 0x20070514;
  static constexpr u32 kHeaderSize = 16;
  static constexpr u32 kEntrySize = 16;
  // Pad and camera records are both this long.
  static constexpr u32 kRecordSize = 44;
  static constexpr u32 kAttenuateFlag = 0x80000000u;
  // Part types that play; 0 is none, and other types play nothing.
  static constexpr u32 kPartMotorCurves = 1;
  static constexpr u32 kPartSineShake = 1;

  // One list entry: part types and record offsets in the data block. An
  // offset of 0 means the part has no record.
  struct Entry {
    u32 mPadType = 0;
    u32 mPadOffset = 0;
    u32 mCameraType = 0;
    u32 mCameraOffset = 0;
  };
  struct Motor {
    f32 mStart = 0.0f;
    f32 mEnd = 0.0f;
    u32 mDuration = 0;  // ticks
  };
  struct PadRecord {
    u32 mFlags = 0;
    f32 mInnerRadius = 0.0f;
    f32 mOuterRadius = 0.0f;
    Motor mLeft, mRight;
    bool isAttenuated() const { return mFlags & kAttenuateFlag; }
  };
  struct CameraRecord {
    u32 mFlags = 0;
    f32 mInnerRadius = 0.0f;
    f32 mOuterRadius = 0.0f;
    f32 mAmplitude[3] = {};
    f32 mTargetRatio = 0.0f;
    u32 mPeriod = 0;    // ticks per sine turn
    u32 mDuration = 0;  // ticks
    u32 mFadeOut = 0;   // ticks at the end of the duration
    bool isAttenuated() const { return mFlags & kAttenuateFlag; }
    // sin(2 pi t / period) from the engine's sine table, at the nearest of its
    // 4096 steps; a period of 0 gives no shake (0) rather than a division by 0.
    f32 shakeWave(u32 ticks) const;
  };

  const char* getExtension() override { return "vib"; }
  void registerProperties(ZePropertyList* list) override;
  // Refuses (false, one diagnostic, no data kept) a file shorter than its
  // header, a wrong magic or version, a data size of 0 or past the file, and a
  // list that does not fit the data.
  bool load(ZeStream* stream) override;
  // Header and data block: n + 16 bytes. False without data.
  bool save(ZeStream* stream) override;
  void unload() override;

  bool hasData() const { return !mData.isEmpty(); }
  u32 getDataSize() const { return mData.getSize(); }
  const u8* getData() const { return mData.getData(); }
  f32 getBaseFps() const { return mBaseFps; }
  u32 getListNum() const { return mListNum; }
  u32 getResourceSize() const { return mData.getSize() + u32(sizeof(rVibration)); }

  // False for a list number at or past the list count.
  bool getEntry(u32 listNo, Entry* out) const;
  // The part's record whatever its type; false when the entry is missing or
  // the record's offset is 0 or its 44 bytes pass the data block.
  bool getPadRecord(u32 listNo, PadRecord* out) const;
  bool getCameraRecord(u32 listNo, CameraRecord* out) const;

private:
  bool recordAt(u32 offset) const;

  cFileImage mData;
  f32 mBaseFps = 0.0f;
  u32 mListNum = 0;
};
