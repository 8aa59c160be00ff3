// Shape weights ("shw", magic SHW, version 2): one animated weight track per
// shape key, found through an id table and evaluated by frame. Load checks
// the whole file before it keeps anything; a refused file leaves the
// resource empty.
#pragma once

#include "resource/cResource.h"
#include "resource/cWeightKey.h"

class cFileImage;

class rShapeWeight : public cResource {
  ZE_DTI_DECLARE(rShapeWeight)
public:
  static constexpr u32 kMagic = 0x00574853;  // "SHW\0"
  static constexpr u32 kVersion = 2;
  static constexpr u32 kHeaderSize = 20;
  static constexpr u32 kTrackSize = 12;
  static constexpr u32 kNoTrack = 0xFFFFFFFFu;  // an id table entry of -1

  // A track header as stored, and where its keys are held.
  struct Track {
    u32 mWord;  // not interpreted; saved back as read
    u32 mKeyNum;
    f32 mRest;
    const cWeightKey* mpKeys;
    const s32* mpMaxFrames;  // running frame maxima of the keys, for the search
  };

  rShapeWeight();
  ~rShapeWeight() override;
  void registerProperties(ZePropertyList* list) override;

  const char* getExtension() override { return "shw"; }  // slot 6
  // False with one diagnostic, and the resource empty, for a wrong magic or
  // version, a last id below the first, an id table, track header or key
  // array outside the file, an id table entry naming no track, or a failed
  // allocation.
  bool load(ZeStream* stream) override;  // slot 8
  // Writes the file back, the ids as their full 32 bits; false when nothing
  // is loaded.
  bool save(ZeStream* stream) override;  // slot 9
  void unload() override;                // slot 11

  // The weight of shape key `id` at a frame: 0 for an id outside the table or
  // without a track, the rest value before the first key, the last value at
  // or after the last key, otherwise the shared key evaluation. Inline: the
  // shape blend asks it for every key of every model each frame.
  f32 getWeight(u32 id, f32 frame) const {
    const u32 slot = id - mFirstId;  // ids below the first wrap past the table
    if (slot >= mIdNum || mpIds[slot] < 0) return 0.0f;
    const Track& track = mpTracks[mpIds[slot]];
    // Every loaded track has its key array, an empty one included.
    const u32 i = cWeightKey::countUpTo(track.mpMaxFrames, track.mKeyNum, frame);
    if (i == 0) return track.mRest;
    if (i == track.mKeyNum) return track.mpKeys[i - 1].mValue;
    return cWeightKey::interpolate(track.mpKeys[i - 1], track.mpKeys[i], track.mRest, frame);
  }

  bool isLoaded() const { return mpIds != nullptr; }
  u32 getFirstId() const { return mFirstId; }
  u32 getLastId() const { return mLastId; }
  // The track of an id, or kNoTrack.
  u32 getTrackOfId(u32 id) const { return id - mFirstId < mIdNum ? u32(mpIds[id - mFirstId]) : kNoTrack; }
  const Track* getTrack(u32 n) const { return n < mWeightNum ? &mpTracks[n] : nullptr; }
  f32 getRestValue(u32 n) const { return n < mWeightNum ? mpTracks[n].mRest : 0.0f; }

  u32 mWeightNum = 0;  // tracks
  u32 mFrameNum = 0;

private:
  struct Layout;
  bool check(cFileImage& im, Layout* layout);

  s32* mpIds = nullptr;  // track per id from the first to the last
  u32 mFirstId = 0, mLastId = 0;
  u32 mIdNum = 0;  // entries of the id table; 0 while nothing is loaded
  Track* mpTracks = nullptr;
  cWeightKey* mpKeys = nullptr;  // every track's keys, in track order
  s32* mpMaxFrames = nullptr;    // and their running frame maxima, per track
};
