// Scheduler timelines ("sdl", magic SDL, version 17): tracks that bring
// units, systems and objects into play and keyed values written into their
// properties. The file stays as read; load checks every track, key array,
// value and text, and builds a native table of tracks, resolved resources
// and texts. A scheduler unit plays it frame by frame.
#pragma once

#include <vector>

#include "resource/cFileImage.h"
#include "resource/cResource.h"

class ZeDTI;

class rScheduler : public cResource {
  ZE_DTI_DECLARE(rScheduler)
public:
  static constexpr u32 kMagic = 0x004C4453;  // "SDL\0"
  static constexpr u16 kVersion = 17;
  static constexpr u32 kHeaderSize = 20;
  static constexpr u32 kTrackSize = 24;
  static constexpr u32 kFrameMask = 0x00FFFFFFu;
  static constexpr u32 kFloorFrameBit = 0x01000000u;
  static constexpr u32 kUnitLineNum = 32;

  enum TrackType : u8 {
    kTypeNamed = 1,
    kTypeUnit = 2,
    kTypeSystem = 3,
    kTypeNone = 4,
    kTypeObject = 5,
    kTypeInteger = 6,
    kTypeVector = 7,
    kTypeFloat = 8,
    kTypeFlag = 9,
    kTypeObjectRef = 10,
    kTypeResource = 11,
    kTypeText = 12,
    kTypeEvent = 13,
    kTypeMatrix = 14,
  };
  // Key frame word: the frame in bits 0-23, the mode in bits 24-31.
  enum KeyMode : u32 { kModeHold = 0, kModeCount = 1, kModeOnce = 2, kModeLinear = 3, kModeCount2 = 4, kModeSmooth = 5 };

  struct Track {
    u8 mType;
    u8 mPropertyType;   // property type code of the written or followed property
    u16 mKeyNum;
    u32 mLine;          // unit tracks: the move line; object and value tracks: the parent track
    const char* mpName; // null for tracks without a name
    const ZeDTI* mpClass;  // unit and system tracks; null when no record has the id
    u32 mElement;       // object and value tracks: the element index of an array property
    u32 mKeys;          // offsets in the image of the key words and values
    u32 mValues;
    u32 mSide;          // first entry of the track's resources or texts
  };

  rScheduler();
  ~rScheduler() override;

  const char* getExtension() override { return "sdl"; }  // slot 6
  // Frees an earlier image first; refuses (false, nothing kept, one
  // diagnostic) a wrong magic or version and anything a scheduler unit could
  // not follow safely. Resource values are requested at once; one without a
  // resource class or with an unconfined path stays null.
  bool load(ZeStream* stream) override;  // slot 8

  virtual u32 getTrackNum() const { return u32(mTracks.size()); }  // slot 13
  virtual u32 getFrameNum() const { return hasImage() ? mImage.get<u32>(8) & kFrameMask : 0; }  // slot 14
  virtual bool isFloorFrame() const { return hasImage() && (mImage.get<u32>(8) & kFloorFrameBit); }  // slot 15

  bool hasImage() const { return !mImage.isEmpty(); }
  // Index of the marker track, 0 for none.
  u32 getMarkerTrack() const { return hasImage() ? mImage.get<u32>(12) : 0; }
  const Track& getTrack(u32 i) const { return mTracks[i]; }
  // Key k of a track (k below its key count): frame and mode.
  u32 getKeyFrame(u32 track, u32 k) const { return mImage.get<u32>(mTracks[track].mKeys + 4 * k) & kFrameMask; }
  u32 getKeyMode(u32 track, u32 k) const { return mImage.get<u32>(mTracks[track].mKeys + 4 * k) >> 24; }
  // The image, for readers that walk a track's key words and values at the
  // offsets of its record (kept inside the image by load).
  const u8* getImageData() const { return mImage.getData(); }
  // Raw value element k of a value track, `size` bytes, into out.
  void getValue(u32 track, u32 k, void* out, u32 size) const;
  // Resource or text value k of a type 11 or 12 track; null for 0 entries.
  cResource* getResourceValue(u32 track, u32 k) const { return mResources[mTracks[track].mSide + k]; }
  const char* getTextValue(u32 track, u32 k) const { return mTexts[mTracks[track].mSide + k]; }

  // Bytes of one value element of a track type; 0 for types without values.
  static u32 getValueSize(u32 type);

private:
  bool check();
  bool checkValues(Track& track);
  void clear();

  cFileImage mImage;
  std::vector<Track> mTracks;
  std::vector<cResource*> mResources;  // references held until unload
  std::vector<const char*> mTexts;     // texts in the image's pool
};
