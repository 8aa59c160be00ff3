// The effect system of the particle and 2D effect units: the settings every
// effect unit consults (kill-number range, excluded traits, level-of-detail
// bands, culling distances, step regulation), serial numbers of new effect
// units, and the one radial-blur filter unit that effects post entries into.
#pragma once

#include "core/object/ZeProperty.h"
#include "core/unit/cUnitHandle.h"
#include "effect/system/sEffectBase.h"
#include "geometry/collision/sCollisionQuery.h"

class SynchroLink;
class uMultiRadialBlurFilter;

class sEffectVFR : public sEffectBase {
  ZE_DTI_DECLARE(sEffectVFR)
public:
  static constexpr u32 kBandNum = 6;
  static constexpr u32 kCullGroupNum = 8;
  static constexpr u32 kNoCullGroup = 8;
  static constexpr u32 kNoLodType = 6;
  static constexpr u32 kEventRandomSeed = 0x19700709;
  static constexpr u32 kDefaultMRBFilterNum = 16;
  static constexpr u32 kDefaultMRBFilterTransPriority = 4100;
  static constexpr u32 kFilterMoveLineSlot = 18;
  static constexpr u32 kKeepViewMask = 0xFFFFFFFFu;

  struct Band {
    f32 mStart;
    f32 mEnd;
  };
  struct CullDist {
    f32 mDist;
    f32 mSquare;
  };

  sEffectVFR();
  ~sEffectVFR() override;
  static sEffectVFR* get() { return spInstance; }
  void registerProperties(ZePropertyList* list) override;
  void cleanup() override;
  void moveExtra() override;
  u32 getUnitMoveLine(u32 slot) const override {
    return slot == kFilterMoveLineSlot ? kPostProMoveLine : sEffectBase::getUnitMoveLine(slot);
  }

  // The visibility rule of a unit bound to an effect unit (the link's
  // owner): its draw bit follows the owner's being active, drawn and
  // visible; its draw-context selector and viewport mask are the owner's,
  // less each viewport whose camera lies beyond the link's cull range when
  // the link asks for it. The system installs it as the links' rule while
  // it exists.
  static void applySynchroParams(const SynchroLink& link, cUnit* unit);

  u32 nextSerial();
  void prepareRadialBlur(u32 viewMask);
  // Copies one 96-byte entry into the filter's table; false when dropped.
  bool addRadialBlurEntry(const void* entry);
  // Called with the lock held; kKeepViewMask leaves the unit's mask as it is.
  bool ensureRadialBlurFilter(u32 viewMask);
  uMultiRadialBlurFilter* getRadialBlurFilter() const;

  // What the settings mean to an effect unit.
  bool isKilled(u32 killNo) const { return killNo != 0 && killNo >= mKillNoMin && killNo <= mKillNoMax; }
  // Level 0 high, 1 middle, 3 low for a distance to the camera; type 6 and
  // unknown types have no level of detail.
  u32 getLodLevel(u32 lodType, f32 distance) const;
  // Group 8 (and beyond) is never culled.
  bool isCulled(u32 group, f32 distanceSq) const {
    return group < kCullGroupNum && distanceSq > mCullDist[group].mSquare;
  }

  // Property accessors.
  u32 getKillNoMin() { return mKillNoMin; }
  void setKillNoMin(u32 v);
  u32 getKillNoMax() { return mKillNoMax; }
  void setKillNoMax(u32 v);
  template <u32 I>
  const ZeRangeF* getBand(ZeRangeF* buffer) {
    return readBand(I, buffer);
  }
  template <u32 I>
  void setBand(const ZeRangeF& range) {
    writeBand(I, range);
  }
  f32 getCullDist(u32 i) { return i < kCullGroupNum ? mCullDist[i].mDist : 0.0f; }
  void setCullDist(f32 d, u32 i);
  u32 getCullDistNum() { return kCullGroupNum; }
  void setCullDistNum(u32) {}
  u32 getMRBFilterNum() { return mMRBFilterNum; }
  void setMRBFilterNum(u32 n);
  u32 getMRBFilterTransPriority() { return mMRBFilterTransPriority; }
  void setMRBFilterTransPriority(u32 p);

  bool mEnableTIR = true;
  u16 mKillNoMin = 1;
  u16 mKillNoMax = 1;
  Band mBand[kBandNum];  // mHMLDist, mHMMDist, mHHMDist, mLMHDist, mMMHDist, mMHHDist
  u32 mDefaultLODType = 0;
  u32 mExclusionTrait = 0;
  u32 mEffectSerial = 0;
  CullDist mCullDist[kCullGroupNum];
  cUnitRef<uMultiRadialBlurFilter> mpMRBFilter;
  u32 mMRBFilterNum = kDefaultMRBFilterNum;
  u32 mMRBFilterTransPriority = kDefaultMRBFilterTransPriority;
  u32 mEffect2DViewport = 0;
  // The filters particles collide by: a query kind and two attribute masks,
  // and the second collision mask word.
  u32 mParticleCollisionKind = 0;
  u32 mParticleCollisionMask[2] = {0xFFFFFFFFu, 0xFFFFFFFFu};
  u32 mParticleCollisionWord2 = 0;
  // The query record every particle collision query starts from; each
  // query works on its own copy.
  sCollision::QueryInfo mParticleQuery = particleQueryDefaults();
  static sCollision::QueryInfo particleQueryDefaults() {
    sCollision::QueryInfo info;
    info.initLong();
    return info;
  }

private:
  const ZeRangeF* readBand(u32 i, ZeRangeF* buffer) const;
  void writeBand(u32 i, const ZeRangeF& range);
  uMultiRadialBlurFilter* liveFilter() const;

  static sEffectVFR* spInstance;
};
