// Distance curve sets ("scs", magic SCST, version 4): per curve id the curves
// that scale a voice's volume, effect send and low-frequency send by its
// distance to the listener. The file is read into native tables; writing lays
// them out again in the file's order.
#pragma once

#include <vector>

#include "resource/cResource.h"
#include "sound/SoundCurvePoint.h"

class rSoundCurveSet : public cResource {
  ZE_DTI_DECLARE(rSoundCurveSet)
public:
  static constexpr u32 kMagic = 0x54534353;  // "SCST"
  static constexpr u32 kVersion = 4;
  static constexpr u32 kHeaderSize = 16;
  static constexpr u32 kEntrySize = 8;
  static constexpr u32 kCurveHeaderSize = 16;
  static constexpr u32 kPointSize = 8;
  enum Purpose : u32 { kVolume, kEffectSend, kLfe, kPurposeNum };

  // One entry per curve id: the id it was built from (0xFFFF for an id no
  // entry had) and a curve index per purpose, negative for none.
  struct Entry {
    u16 mID = 0xFFFF;
    s16 mCurve[kPurposeNum] = {-1, -1, -1};
  };
  struct Curve {
    f32 mMaxDistance = 0.0f;
    f32 mMinValue = 0.0f;  // at distance 0
    f32 mMaxValue = 0.0f;  // at the maximum distance and beyond
    u32 mFirstPoint = 0;   // into mPoints
    u32 mPointNum = 0;
  };

  rSoundCurveSet() { mAttr = 0x12; }
  const char* getExtension() override { return "scs"; }
  // Refuses (false, one diagnostic, the tables it held kept) a wrong magic or
  // version, tables or curve records outside the file and a curve index at or
  // past the curve count.
  bool load(ZeStream* stream) override;
  // The SCST file; false without tables.
  bool save(ZeStream* stream) override;

  // The factor of one purpose for a curve id at a distance: 1 without tables,
  // for id -1 or one past the entries, and for an entry without that curve.
  f32 factor(s32 curveId, u32 purpose, f32 distance) const;
  // One curve below its maximum distance.
  f32 evaluate(const Curve& curve, f32 distance) const;

  bool hasBlock() const { return mbBlock; }
  u32 getEntryNum() const { return u32(mEntries.size()); }
  u32 getCurveNum() const { return u32(mCurves.size()); }
  const Entry* getEntries() const { return mEntries.data(); }
  const Curve* getCurves() const { return mCurves.data(); }
  const SoundCurvePoint* getPoints(const Curve& curve) const { return mPoints.data() + curve.mFirstPoint; }

protected:
  // Takes new tables in place of the held ones.
  void setTables(std::vector<Entry>&& entries, std::vector<Curve>&& curves,
                 std::vector<SoundCurvePoint>&& points);

  std::vector<Entry> mEntries;
  std::vector<Curve> mCurves;
  std::vector<SoundCurvePoint> mPoints;
  bool mbBlock = false;
};
