// Editable directional curve ("sdc.xml"): four curves over the angle between a
// facing and a sound, of which the fourth, when enabled, or else the first is
// the one that directional sets and speaker sets use.
#pragma once

#include "resource/cResource.h"
#include "sound/SoundCurveElements.h"

class rSoundDirectionalCurveXml : public cResource {
  ZE_DTI_DECLARE(rSoundDirectionalCurveXml)
public:
  static constexpr u32 kCurveNum = 4;
  static constexpr const char* kRootName = "SoundDirectionalCurve";

  // A point: the angle as a fraction of pi and the value there.
  class Element : public ZeObject {
    ZE_DTI_DECLARE(Element)
  public:
    void registerProperties(ZePropertyList* list) override;
    f32 mAngle = 0.0f;
    f32 mValue = 0.0f;
  };

  class Curve : public SoundCurveElements<Element, &Element::mAngle> {
    ZE_DTI_DECLARE(Curve)
  public:
    void registerProperties(ZePropertyList* list) override;

    bool mEnable = false;
    f32 mZeroRadianValue = 1.0f;  // straight ahead
    f32 mPiRadianValue = 1.0f;    // straight behind
  };

  rSoundDirectionalCurveXml() { mAttr = 0x0e; }
  ~rSoundDirectionalCurveXml() override { unload(); }
  void registerProperties(ZePropertyList* list) override;
  const char* getExtension() override { return "sdc.xml"; }
  bool create() override { return true; }
  bool load(ZeStream* stream) override;
  bool save(ZeStream* stream) override;
  // Drops the first curve's points.
  void unload() override;

  const Curve& getActiveCurve() const { return mCurves[mCurves[3].mEnable ? 3 : 0]; }

  Curve mCurves[kCurveNum];
};
