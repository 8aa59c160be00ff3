// Tone-map control unit: measures each view's average scene luminance on the
// GPU (a log-average reduction of the whole viewport and of its centre,
// blended into one texel per view), reads it back some frames later without
// waiting (occlusion queries, or a staging copy), adapts a per-view current
// luminance towards it and publishes a tone-map type and an exposure factor
// into the camera system's viewport records. It draws nothing visible.
#pragma once

#include "core/math/ZeHermiteCurve.h"
#include "render/filter/uFilter.h"

class uToneMapControl : public uFilter {
  ZE_DTI_DECLARE(uToneMapControl)
public:
  static constexpr u32 kViewNum = 8;
  static constexpr u32 kRingNum = 4;
  static constexpr u32 kDummySize = 256;
  static constexpr u32 kQueryPixels = kDummySize * kDummySize;
  static constexpr u32 kMeasurePass = 11;  // "PREFILTER"
  static constexpr u32 kMeasureOrder = 100;
  static constexpr u32 kLuminanceFormat = 41;  // 32-bit float
  static constexpr u32 kTargetFormat = 28;     // 8-bit RGBA
  static constexpr u32 kMapDoNotWait = 0x100000;
  static constexpr const char* kPoolName = "uToneMapControl";
  static constexpr const char* kMarker = "AvgLuminance";

  uToneMapControl();
  ~uToneMapControl() override;
  void registerProperties(ZePropertyList* list) override;
  // Rotates the rings, reads back what the device has finished and adapts
  // every view of the view mask.
  void move() override;
  // Publishes the type (while drawn) and the factor of every masked view.
  void moveAfter() override;
  void draw(cTrans* context) override { measureLuminance(context); }
  // Records the measurement of the context's view (nothing without the
  // pass's quarter-size copy).
  void measureLuminance(cTrans* context);
  // Adaptation of view i from mAvgLuminance[i]: the current value, the
  // adjust curve and the factor.
  void adapt(u32 i) { adapt(i, adjustRange()); }

  // The adjust curve's domain, log(min + 1) and the log span up to
  // log(max + 1); the curve is skipped when the span is not positive. The
  // same for every view of a move, so it is worked out once per move.
  struct AdjustRange {
    f32 mLogMin = 0.0f;
    f32 mLogSpan = 0.0f;
    bool mOn = false;
  };
  AdjustRange adjustRange() const;
  void adapt(u32 i, const AdjustRange& range);

  cTrans::Texture* mpLogScene = nullptr;
  cTrans::Texture* mpLogScene64 = nullptr;
  cTrans::Texture* mpLogScene16 = nullptr;
  cTrans::Texture* mpLogScene4 = nullptr;
  cTrans::Texture* mpLogScene4C = nullptr;
  u32 mToneMapType = 1;
  f32 mAvgLuminance[kViewNum];
  f32 mCurLuminance[kViewNum];
  f32 mToneMapFactor[kViewNum];
  f32 mMidGray = 0.18f;
  f32 mMinLuminance = 0.1f;
  f32 mMaxLuminance = 50.0f;
  f32 mBtSensitivity = 0.05f;
  f32 mDkSensitivity = 0.05f;
  ZeHermiteCurve mAdjustCurve;
  f32 mCenterRegion = 0.5f;
  f32 mCenterWeight = 0.5f;
  cTrans::Texture* mpReadback = nullptr;  // 8 x 1 staging copy
  cTrans::Texture* mpDummy = nullptr;
  cTrans::OcclusionQuery* mpQuery[kViewNum] = {};
  bool mQueryEnable = true;
  // The scale each measurement was drawn with; row 0 belongs to the ring head.
  f32 mScaleHistory[kRingNum][kViewNum];
  // Ring of luminance textures, [0] the head (mpAvgLuminance).
  cTrans::Texture* mpLuminance[kRingNum] = {};
  // The staging copy made by the last move and the scales it was drawn with:
  // it is read one move later, so a copy is never waited for.
  bool mbReadbackPending = false;
  f32 mReadbackScale[kViewNum];

private:
  void readQueries(const f32 scale[kViewNum]);
  void readStaging(const f32 scale[kViewNum]);
};
