// The light unit base: a unit that draws nothing, adds itself to the light
// registry when made and removes itself when destroyed. The registry and the
// game's light system read its fields and ask it four things per lit draw:
// its bounding sphere, a box test, a sphere test and its contribution at a
// point as second-order spherical harmonics.
#pragma once

#include "core/math/ZeVector.h"
#include "core/unit/cUnit.h"
#include "core/unit/cUnitHandle.h"
#include "geometry/ZeGeomRecords.h"

class uLight : public cUnit {
  ZE_DTI_DECLARE(uLight)
public:
  // Attribute bits of mAttr.
  enum Attr : u8 {
    kAttrSH = 0x02,        // adds its SH contribution to the ambient term
    kAttrNegative = 0x04,  // its colour is negated in the shader records
    kAttrPerPixel = 0x08,  // per-pixel light (infinite, point and spot kinds)
    kAttrSimple = 0x10,    // simple light (point kind)
    kAttrBounded = 0x40,   // the registry tests the query's volume first
  };
  // mLightKind; 4 is set by the game's spot light with a projected map.
  enum Kind : u8 { kKindNone = 0, kKindInfinite = 1, kKindPoint = 2, kKindSpot = 3, kKindSpotMap = 4 };
  // Vectors shorter than this stay unnormalised.
  static constexpr f32 kShortLength = 1.1920929e-7f;

  uLight();
  ~uLight() override;
  void registerProperties(ZePropertyList* list) override;

  // Slot 13: overwrites coefficients 0-8 of the three 12-float blocks of
  // `sample` with the light's contribution at the world point; false when it
  // adds nothing there (the sample is then undefined).
  virtual bool evaluateSH(const ZeVector3& point, f32* sample);
  // Slots 14 and 15: coarse volume tests that err towards true.
  virtual bool intersectsBox(const ZeAABB& box);
  virtual bool containsPoint(const ZeSphere& sphere);

  // "mAttr": bit 0x08 is dropped while the light has no kind.
  u32 getAttr() const { return mAttr; }
  void setAttr(u32 value);
  u32 getPriority() const { return mPriority; }
  void setPriority(u32 value) { mPriority = u16(value); }
  // "mDiffuseFactor" is lane 3 of mColor.
  f32 getDiffuseFactor() const { return mColor.w; }
  void setDiffuseFactor(f32 value) { mColor.w = value; }

  // The linear range fall-off: 1 up to `start`, 0 at `end`, clamped. A range
  // whose end does not lie beyond its start has full strength throughout.
  static f32 rangeStrength(f32 distance, f32 start, f32 end) {
    if (distance < start || !(end > start)) return 1.0f;
    const f32 a = 1.0f - (distance - start) / (end - start);
    return a < 0.0f ? 0.0f : (a > 1.0f ? 1.0f : a);
  }
  // 1 / (end - start), or 0 for a range whose end does not lie beyond its
  // start: the shader's fall-off then keeps full strength.
  static f32 rangeReciprocal(f32 start, f32 end) {
    const f32 r = end > start ? 1.0f / (end - start) : 0.0f;
    // A width too small for a finite reciprocal is no range either.
    return r <= 3.4e38f ? r : 0.0f;
  }
  // The unit a link follows, after dropping it when that unit is neither
  // waiting for init nor active: an ending unit is never read.
  template <class T>
  static T* followLink(cUnitRef<T>& link) {
    T* unit = link.get();
    if (unit && !unit->isAlive()) {
      link.clear();
      unit = nullptr;
    }
    return unit;
  }

  u8 mAttr = kAttrPerPixel;
  u8 mLightKind = kKindNone;
  u16 mPriority = 0;  // carried and saved; the set-up does not read it
  u32 mGroup = 3;
  ZeVector2 mLightMask{1.0f, 0.0f};
  ZeVector4 mColor{1.0f, 1.0f, 1.0f, 1.0f};  // lanes 0-2 the colour, lane 3 the diffuse factor
};
