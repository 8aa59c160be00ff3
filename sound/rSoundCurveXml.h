// Editable distance curve ("scv.xml"): four curves, of which the fourth, when
// enabled, or else the first is the one that curve sets sample.
#pragma once

#include "resource/cResource.h"
#include "sound/SoundCurveElements.h"

class rSoundCurveXml : public cResource {
  ZE_DTI_DECLARE(rSoundCurveXml)
public:
  static constexpr u32 kCurveNum = 4;
  static constexpr const char* kRootName = "SoundCurve";

  // A point: the distance as a fraction of the curve's maximum distance and the value there.
  class Element : public ZeObject {
    ZE_DTI_DECLARE(Element)
  public:
    void registerProperties(ZePropertyList* list) override;
    f32 mDistance = 0.0f;
    f32 mValue = 0.0f;
  };

  class Curve : public SoundCurveElements<Element, &Element::mDistance> {
    ZE_DTI_DECLARE(Curve)
  public:
    void registerProperties(ZePropertyList* list) override;

    bool mEnable = false;
    f32 mMaxDistance = 1000.0f;
    f32 mMinValue = 1.0f;  // at distance 0
    f32 mMaxValue = 0.0f;  // at the maximum distance and beyond
  };

  rSoundCurveXml() { mAttr = 0x0e; }
  ~rSoundCurveXml() override { unload(); }
  void registerProperties(ZePropertyList* list) override;
  const char* getExtension() override { return "scv.xml"; }
  bool create() override { return true; }
  bool load(ZeStream* stream) override;
  // The document with every point distance above 1 written as 1; the points
  // in memory keep their values.
  bool save(ZeStream* stream) override;
  // Drops the first curve's points.
  void unload() override;

  const Curve& getActiveCurve() const { return mCurves[mCurves[3].mEnable ? 3 : 0]; }

  Curve mCurves[kCurveNum];
};
