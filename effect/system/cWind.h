// A wind that wanders: its direction swings in pitch and yaw around a base
// direction and its speed around a mean, each on a sine cycle whose
// amplitude takes one logistic-map step whenever the cycle wraps. With the
// rates kept in the map's chaotic band successive swings differ in size
// without any random generator, so the wind depends only on its parameters
// and the time steps it is given.
#pragma once

#include "core/math/ZeVector.h"
#include "core/object/ZeObject.h"

class ZePropertyList;
struct ZeRangeF;

class cWind : public ZeObject {
  ZE_DTI_DECLARE(cWind)
public:
  // Rates outside this band stop being chaotic (below) or leave [0, 1] (above).
  static constexpr f32 kAmpRateMin = 3.57f, kAmpRateMax = 4.0f;
  static constexpr f32 kAmpValueMin = 0.01f, kAmpValueMax = 0.99f;
  static constexpr f32 kTinyLength = 1.1920929e-7f;

  class Cycle {
  public:
    Cycle(f32 ampValue, f32 ampRate, f32 cycle, f32 cycleAdd)
        : mAmpValue(ampValue), mAmpRate(ampRate), mCycle(cycle), mCycleAdd(cycleAdd) {}
    virtual ~Cycle() = default;
    // Advances the phase by CycleAdd x t (one amplitude step when it wraps)
    // and answers amplitude x sine of the new phase.
    f32 evaluate(f32 t);

    f32 mAmpValue;
    f32 mAmpRate;
    f32 mCycle;
    f32 mCycleAdd;
  };
  // A swing range: centre and half-range.
  struct Range {
    f32 mCenter;
    f32 mHalf;
  };

  cWind() = default;
  ~cWind() override = default;
  void registerProperties(ZePropertyList* list) override;

  // Steps the three cycles by t and answers the new wind (kept in mWindDir).
  const ZeVector3& update(f32 t);

  // Property accessors.
  const ZeVector3* getWindDir(ZeVector3* out);
  void setWindDir(const ZeVector3&) {}
  template <u32 I>
  f32 getCycle() {
    return cycle(I).mCycle;
  }
  template <u32 I>
  void setCycle(f32 v) {
    cycle(I).mCycle = v;
  }
  template <u32 I>
  f32 getCycleAdd() {
    return cycle(I).mCycleAdd;
  }
  template <u32 I>
  void setCycleAdd(f32 v) {
    cycle(I).mCycleAdd = v;
  }
  template <u32 I>
  f32 getAmpValue() {
    return cycle(I).mAmpValue;
  }
  template <u32 I>
  void setAmpValue(f32 v) {
    setAmpValueOf(cycle(I), v);
  }
  template <u32 I>
  f32 getAmpRate() {
    return cycle(I).mAmpRate;
  }
  template <u32 I>
  void setAmpRate(f32 v) {
    setAmpRateOf(cycle(I), v);
  }
  template <u32 I>
  const ZeRangeF* getParam(ZeRangeF* out) {
    return readRange(mRange[I], out);
  }
  template <u32 I>
  void setParam(const ZeRangeF& r) {
    writeRange(mRange[I], r);
  }

  enum Axis : u32 { kPitch, kYaw, kSpeed, kAxisNum };
  Cycle& cycle(u32 axis) { return axis == kPitch ? mPitch : axis == kYaw ? mYaw : mSpeed; }

  ZeVector3 mWindDir{0, 0, 0};
  ZeVector3 mBaseDir{0, 0, 1};
  Cycle mPitch{0.5f, 3.96f, 0.0f, 0.01f};
  Cycle mYaw{0.1f, 3.96f, 0.25f, -0.01f};
  Cycle mSpeed{0.9f, 3.96f, 0.5f, 0.02f};
  Range mRange[kAxisNum] = {{0.0f, 45.0f}, {0.0f, 45.0f}, {35.0f, 5.0f}};  // degrees, degrees, speed

private:
  static void setAmpValueOf(Cycle& c, f32 v);
  static void setAmpRateOf(Cycle& c, f32 v);
  static const ZeRangeF* readRange(const Range& r, ZeRangeF* out);
  static void writeRange(Range& r, const ZeRangeF& in);
};
