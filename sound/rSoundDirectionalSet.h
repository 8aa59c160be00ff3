// Directional sets ("sds", magic SDST, version 3): per id a curve of the factor
// over the angle between the listener's facing and the sound. The file is read
// into native tables; writing lays them out again in the file's order.
#pragma once

#include <vector>

#include "resource/cResource.h"
#include "sound/SoundCurvePoint.h"

class rSoundDirectionalSet : public cResource {
  ZE_DTI_DECLARE(rSoundDirectionalSet)
public:
  static constexpr u32 kMagic = 0x54534453;  // "SDST"
  static constexpr u32 kVersion = 3;
  static constexpr u32 kHeaderSize = 16;
  static constexpr u32 kReferenceSize = 8;
  static constexpr u32 kCurveSize = 16;
  static constexpr u32 kPointSize = 8;

  struct Reference {
    u32 mID = 0;
    s32 mCurve = -1;  // into mCurves, -1 none
  };
  struct Curve {
    u32 mPointNum = 0;
    f32 mZeroValue = 1.0f;  // at angle 0
    f32 mPiValue = 1.0f;    // at angle pi
    s32 mFirstPoint = -1;   // into mPoints; -1: the record has no point list
  };

  rSoundDirectionalSet() { mAttr = 0x12; }
  const char* getExtension() override { return "sds"; }
  // Refuses (false, one diagnostic, the tables it held kept) a wrong magic or
  // version, tables or point lists outside the file, a reference that is not
  // the start of a curve record, and points without a point list.
  bool load(ZeStream* stream) override;
  // The SDST file; false without tables.
  bool save(ZeStream* stream) override;

  // The factor of the first reference with the id at the angle fraction x (0
  // ahead, 1 behind); 1 without tables, for an unknown id and for a reference
  // without a curve.
  f32 evaluate(u32 id, f32 x) const;

  bool hasBlock() const { return mbBlock; }
  u32 getReferenceNum() const { return u32(mReferences.size()); }
  u32 getCurveNum() const { return u32(mCurves.size()); }
  const Reference* getReferences() const { return mReferences.data(); }
  const Curve* getCurves() const { return mCurves.data(); }
  const SoundCurvePoint* getPoints(const Curve& curve) const;

protected:
  void setTables(std::vector<Reference>&& references, std::vector<Curve>&& curves,
                 std::vector<SoundCurvePoint>&& points);

  std::vector<Reference> mReferences;
  std::vector<Curve> mCurves;
  std::vector<SoundCurvePoint> mPoints;
  bool mbBlock = false;
};
