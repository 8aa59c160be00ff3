// Function curves: keys of a scalar over frames (the stored curve object that
// documents hold), the Bezier and Hermite power-basis conversions that key
// evaluation rests on, and the chaotic oscillator of the wind model.
#pragma once

#include "core/object/ZeArray.h"

class ZePropertyList;

class ZeFCurve : public ZeObject {
  ZE_DTI_DECLARE(ZeFCurve)
public:
  // Interpolation codes of a key: the kind of the segment towards the next key.
  enum Interpolation : u32 { kRest, kStep, kLinear, kBezier, kHermite };

  // One key; the nine fields are the 36-byte key record of the shape-weight and
  // facial-animation files.
  class Key : public ZeObject {
    ZE_DTI_DECLARE(Key)
  public:
    void registerProperties(ZePropertyList* list) override;

    s32 frame = 0;
    u32 interpolation = kRest;
    f32 value = 0;
    f32 rtany = 0;  // outgoing tangent (Bezier: value offset of control point 2; Hermite: slope per frame)
    f32 ltany = 0;  // incoming tangent (Bezier: value offset of control point 3; Hermite: slope per frame)
    f32 right = 0;  // outgoing value (Hermite start value)
    f32 left = 0;   // incoming value (Hermite end value)
    f32 rtanx = 0;  // Bezier: frame offset of control point 2
    f32 ltanx = 0;  // Bezier: frame offset of control point 3
  };

  // Coefficients (a, b, c, d) of ((a u + b) u + c) u + d for u in [0, 1].
  struct Cubic {
    f32 a, b, c, d;
  };

  // Starts with two zero keys.
  ZeFCurve();
  ~ZeFCurve() override;
  ZeFCurve(const ZeFCurve&) = delete;
  ZeFCurve& operator=(const ZeFCurve&) = delete;

  void registerProperties(ZePropertyList* list) override;

  u32 getKeyNum() const { return mKeys.mLength; }
  Key* getKey(u32 index) const { return static_cast<Key*>(mKeys.at(index)); }

  // Control values P0..P3 of a cubic Bezier segment.
  static Cubic bezierToPowerBasis(f32 p0, f32 p1, f32 p2, f32 p3);
  // Start value and slope, end value and slope of a cubic Hermite segment.
  static Cubic hermiteToPowerBasis(f32 p0, f32 m0, f32 p1, f32 m1);

  f32 mDefaultValue = 0;
  ZeArray mKeys;  // not owning: the curve deletes its keys itself
};

// A periodic value whose amplitude follows the logistic map once per wrap of
// the phase, so successive cycles vary chaotically.
class ZeCycleOscillator {
public:
  virtual ~ZeCycleOscillator() = default;

  // Advances the phase by step x t and returns sin(2 pi phase) x amplitude from the sine table.
  f32 update(f32 t);

  f32 mAmplitude = 0;
  f32 mRate = 0;
  f32 mPhase = 0;
  f32 mPhaseStep = 0;
};
