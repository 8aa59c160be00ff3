// Facial animation ("fca", magic FCA, version 2): one weight track per facial
// pattern channel, each a list of keys evaluated by frame. The file stays as
// read; load checks the track table and every key array.
#pragma once

#include <vector>

#include "resource/cFileImage.h"
#include "resource/cResource.h"
#include "resource/cWeightKey.h"

class rFacialAnimation : public cResource {
  ZE_DTI_DECLARE(rFacialAnimation)
public:
  static constexpr u32 kMagic = 0x00414346;  // "FCA\0"
  static constexpr u32 kVersion = 2;
  static constexpr u32 kHeaderSize = 24;
  static constexpr u32 kTrackSize = 12;
  static constexpr u32 kKeySize = 36;

  // The weight key shared with the shape weights, as stored in the files.
  using Key = cWeightKey;
  // The shared evaluation between two keys (cWeightKey::interpolate).
  static f32 interpolate(const Key& k0, const Key& k1, f32 rest, f32 frame) {
    return cWeightKey::interpolate(k0, k1, rest, frame);
  }

  rFacialAnimation();
  ~rFacialAnimation() override;

  const char* getExtension() override { return "fca"; }  // slot 6
  // Refuses (false, no image kept, not even an earlier one; one diagnostic)
  // an empty stream, a wrong magic or version, and any track or key array
  // outside the file.
  bool load(ZeStream* stream) override;  // slot 8
  // Writes the file in the writer's layout; false without an image.
  bool save(ZeStream* stream) override;  // slot 9

  // The last key of the track whose frame is not greater than `frame`, or 0.
  u32 findKey(u32 track, f32 frame) const;
  // interpolate() on keys k0 and k1 of a track; 0 for an index outside it.
  f32 evaluate(u32 k0, u32 k1, u32 track, f32 frame) const;

  bool hasImage() const { return !mImage.isEmpty(); }
  u32 getTrackNum() const { return u32(mTracks.size()); }
  // Header words: the frame count and the two words the facial unit copies.
  u32 getFrameNum() const { return hasImage() ? mImage.get<u32>(12) : 0; }
  u32 getWord(u32 i) const { return hasImage() && i < 2 ? mImage.get<u32>(16 + 4 * i) : 0; }
  u32 getKeyNum(u32 track) const { return track < mTracks.size() ? mTracks[track].mKeyNum : 0; }
  f32 getRestValue(u32 track) const { return track < mTracks.size() ? mTracks[track].mRest : 0.0f; }
  // Key i of a track; both indices must be in range.
  Key getKey(u32 track, u32 i) const { return mImage.get<Key>(mTracks[track].mKeys + i * kKeySize); }

private:
  struct Track {
    u32 mKeyNum;
    f32 mRest;
    u32 mKeys;  // offset of the keys in the image
  };
  bool check();
  void clear();

  cFileImage mImage;
  std::vector<Track> mTracks;
};
