// Motions ("mot", magic MOT, version 4401): a bare set of tracks sampled one
// by one by game code. The file stays as read; load checks the track records
// and their key data and builds native track records beside the image.
#pragma once

#include <vector>

#include "resource/cFileImage.h"
#include "resource/cMotion.h"
#include "resource/cResource.h"

class rMotion : public cResource {
  ZE_DTI_DECLARE(rMotion)
public:
  static constexpr u32 kMagic = 0x00544F4D;  // "MOT\0"
  static constexpr u16 kVersion = 4401;
  static constexpr u32 kHeaderSize = 44;

  rMotion();
  ~rMotion() override;

  const char* getExtension() override { return "mot"; }  // slot 6
  // Refuses (false, nothing kept, one diagnostic) a wrong magic or version,
  // tracks or key data outside the file or off 4-byte alignment, and key
  // data that is not a whole number of keys.
  bool load(ZeStream* stream) override;  // slot 8
  // Writes header, tracks and key data, each block padded to 4 bytes with
  // bytes of value 1; false when nothing is loaded.
  bool save(ZeStream* stream) override;  // slot 9

  bool hasImage() const { return !mImage.isEmpty(); }
  u32 getTrackNum() const { return u32(mTracks.size()); }
  const cMotion::Track* getTrack(u32 i) const { return i < mTracks.size() ? &mTracks[i] : nullptr; }

private:
  bool check();
  void clear();

  cFileImage mImage;
  std::vector<cMotion::Track> mTracks;
};
