// Motion lists ("lmt", magic LMT, version 51): numbered motions, each a track
// table and two event sequences. The file stays as read; load checks every
// record, table, key block and pair array and builds native motion and track
// records beside the image. Motions that share a track table share its native
// tracks, and save writes shared tables and key data once.
#pragma once

#include <vector>

#include "core/math/ZeVector.h"
#include "resource/cFileImage.h"
#include "resource/cMotion.h"
#include "resource/cResource.h"

class rMotionList : public cResource {
  ZE_DTI_DECLARE(rMotionList)
public:
  static constexpr u32 kMagic = 0x00544D4C;  // "LMT\0"
  static constexpr u16 kVersion = 51;
  static constexpr u32 kHeaderSize = 8;
  static constexpr u32 kMotionSize = 192;
  static constexpr u32 kEventSize = 8;

  // An event sequence: parameters for the animation system and pairs of
  // (event bits, length in frames) running from frame 0.
  struct Sequence {
    u32 mParam[16];
    s32 mNum;
    const u32* mpEvent;  // mNum pairs of words in the image
  };
  struct Motion {
    const cMotion::Track* mpTrack;
    u32 mTrackNum;
    u32 mFrameNum;
    s32 mLoopFrame;  // negative: no loop
    ZeVector3 mBaseTranslation;
    ZeQuaternion mBaseRotation;
    Sequence mSequence[2];
  };

  rMotionList();
  ~rMotionList() override;

  const char* getExtension() override { return "lmt"; }  // slot 6
  // Refuses (false, nothing kept, one diagnostic) a wrong magic or version and
  // any record, track table, key block or pair array outside the file or off
  // its alignment, key data that is not a whole number of keys, and records
  // or track tables of tracks that overlap without being the same.
  bool load(ZeStream* stream) override;  // slot 8
  // Writes the list in the file layout, every motion record that was read
  // included (one without a track table too); false without data.
  bool save(ZeStream* stream) override;  // slot 9

  bool hasImage() const { return !mImage.isEmpty(); }
  u32 getMotionNum() const { return u32(mpMotion.size()); }
  // Motion `i`, or null for an empty number or one outside the list.
  const Motion* getMotion(u32 i) const { return i < mpMotion.size() ? mpMotion[i] : nullptr; }

private:
  // Where a native record came from in the image, for save.
  struct TrackTable {
    u32 mOffset;
    u32 mNum;
    u32 mFirst;  // index of its first track in mTracks
  };
  struct MotionSource {
    u32 mRecord;
    u32 mTable;  // index in mTables, kNone without a track table
    u32 mPairs[2];
  };
  static constexpr u32 kNone = 0xFFFFFFFFu;

  bool check();
  bool checkTrack(u32 rec, cMotion::Track* track);
  void clear();

  cFileImage mImage;
  std::vector<const Motion*> mpMotion;  // per motion number
  std::vector<Motion> mMotions;         // one per distinct record
  std::vector<MotionSource> mSources;   // beside mMotions
  std::vector<TrackTable> mTables;
  std::vector<cMotion::Track> mTracks;
};
