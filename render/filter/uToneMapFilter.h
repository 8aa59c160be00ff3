// Tone-map filter unit: the high-dynamic-range stage of the filter chain. Each
// frame it takes one step of a staged reduction of the scene's luminance
// (spread over several frames), moves an adapted luminance towards the
// measured one, may draw three glare images at a quarter of the screen
// (bloom, star streaks, lens ghosts; uToneMapFilterGlare.cpp) and redraws
// the viewport through one pass that combines the scene, the adapted
// luminance and the glare. The result goes back into the context's colour
// target, so the filters after it see the tone-mapped frame.
//
// The step counter, the adapted index and the clear mask change only through
// calls recorded into the context: a context recorded but never executed
// leaves them as they were.
#pragma once

#include "core/math/ZeVector.h"
#include "render/filter/uFilter.h"

class uToneMapFilter : public uFilter {
  ZE_DTI_DECLARE(uToneMapFilter)
public:
  static constexpr const char* kClearAverageEvent = "ClearAverage";
  static constexpr const char* kPoolName = "uToneMapFilter";
  static constexpr const char* kGhostMaskPath = "system\\filter\\GhostMask";

  // mFlags.
  enum : u32 {
    kToneMapping = 0x001,
    kManual = 0x002,
    kMaxLuminance = 0x004,
    kLogLuminance = 0x008,
    kBloom = 0x010,
    kGhost = 0x020,
    kStar = 0x040,
    kBloomToneMap = 0x100,
    kGhostToneMap = 0x200,
    kStarToneMap = 0x400,
    kBlueShift = 0x800,
  };
  static constexpr u32 kDefaultFlags = kToneMapping | kMaxLuminance | kLogLuminance;
  static constexpr u32 kClearAll = 31;

  // The luminance textures, in creation order.
  enum Luminance : u32 { kScene, kReduce64, kReduce16, kReduce4, kMeasured, kAdapted0, kAdapted1, kLuminanceNum };
  // The quarter-size glare targets, in acquisition order.
  enum Glare : u32 { kGlareTemp, kGlareTemp2, kBloomTarget, kStarTarget, kGhostTarget, kGlareTargetNum };
  static constexpr const char* kGlareTargetName[kGlareTargetNum] = {"GlareTemp", "GlareTemp2", "Bloom", "Star",
                                                                    "Ghost"};

  static constexpr u32 kGlareTypeNum = 13;
  static constexpr u32 kStarTypeNum = 7;
  static constexpr u32 kStarLineMax = 8;
  static constexpr u32 kGhostImageNum = 8;

  // The star streaks of a star type.
  struct StarDef {
    s32 mType = 0;
    u32 mLineNum = 0;
    s32 mPasses[kStarLineMax] = {};
    f32 mSampleLength[kStarLineMax] = {};
    f32 mAttenuation[kStarLineMax] = {};
    f32 mAngle[kStarLineMax] = {};  // radians
    f32 mInclination = 0.0f;
    ZeVector4 mColor[kStarLineMax];
    // Loads the row of `type`; a type outside the table is refused and
    // leaves the record as it was.
    bool set(s32 type);
    void setLines(s32 type);
  };
  // The glare settings of a glare type and its star record.
  struct GlareDef {
    s32 mType = 1;
    f32 mBloomScale = 0.0f;
    f32 mGhostScale = 0.0f;
    f32 mStarScale = 0.0f;
    f32 mStarInclination = 0.0f;
    f32 mStarLength = 1.0f;
    f32 mChromaticAberration = 0.0f;
    StarDef mStar;
    // Loads the row of mType (not "StarLength"); false, nothing changed, for
    // a type outside the table.
    bool set();
  };
  // A table row's name ("Camera", "Cross Screen Filter", ...), or null.
  static const char* getGlareName(s32 type);

  uToneMapFilter();
  ~uToneMapFilter() override;
  void registerProperties(ZePropertyList* list) override;
  void draw(cTrans* context) override;

  // Deferred operations (run when the context executes).
  void stepLuminance(u32 unused);
  void resetStep(u32 unused);
  void swapAdapted(u32 unused);
  void setClearMask(u32 mask);

  // Property accessors.
  bool getFlag(u32 bit) const { return (mFlags & bit) != 0; }
  void setFlag(u32 bit, bool on) { mFlags = on ? (mFlags | bit) : (mFlags & ~bit); }
  template <u32 Bit>
  bool getBit() const {
    return getFlag(Bit);
  }
  template <u32 Bit>
  void setBit(bool on) {
    setFlag(Bit, on);
  }
  f32 getMiddleGray() const { return mMiddleGray; }
  void setMiddleGray(f32 v) { mMiddleGray = v; }
  f32 getMinLimit() const { return mMinLimit; }
  void setMinLimit(f32 v) { mMinLimit = v; }
  f32 getMaxLimit() const { return mMaxLimit; }
  void setMaxLimit(f32 v) { mMaxLimit = v; }
  s32 getGlareType() const { return mGlareType; }
  // Stores the type (here and in the glare record) without reloading; a type
  // outside the glare table is refused, the old one kept.
  void setGlareType(s32 type);
  s32 getStarType() const { return mGlare.mStar.mType; }
  // Stores and reloads the star record; a type outside the table is refused.
  void setStarType(s32 type);
  // "GlareTypeDefault": reloads the glare record and sets (never clears) the
  // enable bits of its non-zero scales.
  void applyGlareType();
  void setEnableBloom(bool on) { setFlag(kBloom, on); }
  void setEnableGhost(bool on) { setFlag(kGhost, on); }
  void setEnableStar(bool on) { setFlag(kStar, on); }
  // Ghost set A (0) or B (1).
  void setGhostDefault(u32 set);
  void initGhostParams() { setGhostDefault(0); }

  // The key values: U the upper limit, M the key.
  void keyValues(f32& upper, f32& key) const;

  // Colour set k (1 to 3) of the star's chromatic colour c under the
  // chromatic aberration ca: set 1 is c itself at ca 1.5, set 3 flat grey.
  static ZeVector4 starColour(u32 set, f32 ca, const ZeVector4& c);
  // The per-sample attenuation exponent scale of a viewport of w x h.
  static f32 starAttenuationScale(f32 w, f32 h);

  // Glare passes (each reports whether it drew).
  void drawBrightPass(cTrans* context, cTrans::TextureBase* target, bool toneMapped, f32 threshold, f32 offset,
                      bool luminanceThreshold, const ZeVector4& colour, u32 adaptIndex);
  bool drawBloom(cTrans* context, u32 adaptIndex);
  bool drawStar(cTrans* context, u32 adaptIndex);
  bool drawGhost(cTrans* context, u32 adaptIndex);

  u32 mFlags = kDefaultFlags;
  f32 mManualLuminance = 0.18f;
  f32 mManualMaxLuminance = 2.0f;
  u32 mClearColor = 0xFFFF0000u;
  f32 mMiddleGray = 0.18f;
  f32 mElapsedTime = 0.1f;
  f32 mMaxLimit = 1.0f;
  f32 mMinLimit = 0.05f;
  f32 mBloomThreshold = 2.0f;
  f32 mBloomOffset = 1.0f;
  f32 mBloomDispersion = 2.0f;
  ZeVector4 mBloomColor{1, 1, 1, 1};
  bool mBloomLuminanceThreshold = false;
  f32 mStarThreshold = 4.0f;
  f32 mStarOffset = 1.0f;
  ZeVector4 mStarColor{1, 1, 1, 1};
  bool mStarLuminanceThreshold = false;
  f32 mGhostThreshold = 3.0f;
  ZeVector4 mGhostColor{1, 1, 1, 1};
  f32 mGhostOffset = 2.0f;
  bool mGhostLuminanceThreshold = false;
  bool mCompatibleMode = true;
  u32 mAdaptIndex = 0;
  u32 mPerFrame = 3;
  u32 mStep = 0;
  ZeVector3 mInfiniteDir{0, 1, 0};
  cTrans::Texture* mpLuminance[kLuminanceNum] = {};
  cTrans::Texture* mpGlare[kGlareTargetNum] = {};
  rTexture* mpGhostMask = nullptr;
  u32 mClearMask = kClearAll;
  s32 mGlareType = 1;
  GlareDef mGlare;
  ZeVector4 mGhostColorSet[kGhostImageNum];
  f32 mGhostScaling[kGhostImageNum] = {};
  // Steps and glare effects skipped because a pooled target was missing.
  u32 mSkippedNoTarget = 0;

private:
  void luminanceStep(cTrans* context, u32 step, f32 upper, f32 key);
  void adaptation(cTrans* context, u32 from, u32 to, f32 key);
  void finalPass(cTrans* context, u32 adapt, bool bloom, bool star, bool ghost, f32 key);
  void clearTarget(cTrans* context, cTrans::TextureBase* target, u32 colour);
};
