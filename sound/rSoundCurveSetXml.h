// Editable distance curve set ("scs.xml"): entries naming up to three curve
// resources by curve id. Loading the document builds the tables of the binary
// form from the curves; saveNative writes that binary form.
#pragma once

#include "core/ZeString.h"
#include "core/object/ZeArray.h"
#include "sound/rSoundCurveSet.h"

class rSoundCurveXml;

class rSoundCurveSetXml : public rSoundCurveSet {
  ZE_DTI_DECLARE(rSoundCurveSetXml)
public:
  static constexpr const char* kRootName = "SoundCurveSet";
  // Ids are stored in 16 bits and 0xFFFF marks an id that no entry has.
  static constexpr u32 kIdMax = 65534;
  // Elements closer than this in world distance, with values closer than
  // kValueStep, are dropped when a curve is sampled.
  static constexpr f32 kDistanceStep = 1.0f;
  static constexpr f32 kValueStep = 0.00001f;

  class BasicCurves : public ZeObject {
    ZE_DTI_DECLARE(BasicCurves)
  public:
    BasicCurves() = default;
    ~BasicCurves() override;
    BasicCurves(const BasicCurves&) = delete;
    BasicCurves& operator=(const BasicCurves&) = delete;
    void registerProperties(ZePropertyList* list) override;

    // Each setter takes a reference to the new resource and drops the old one.
    cResource* getVolumeCurve() const { return mpVolumeCurve; }
    cResource* getEffectSendCurve() const { return mpEffectSendCurve; }
    cResource* getLFECurve() const { return mpLFECurve; }
    void setVolumeCurve(cResource* curve);
    void setEffectSendCurve(cResource* curve);
    void setLFECurve(cResource* curve);
    // The curve resource of a purpose; null when none is held or the held
    // resource is not a distance curve.
    rSoundCurveXml* getCurve(u32 purpose) const;

    u32 mID = 0;
    cResource* mpVolumeCurve = nullptr;
    cResource* mpEffectSendCurve = nullptr;
    cResource* mpLFECurve = nullptr;
    ZeString mComment;
  };

  rSoundCurveSetXml();
  ~rSoundCurveSetXml() override;
  void registerProperties(ZePropertyList* list) override;
  const char* getExtension() override { return "scs.xml"; }
  bool create() override { return true; }
  // Reads the document, then builds; false when either fails.
  bool load(ZeStream* stream) override;
  bool save(ZeStream* stream) override;        // the XML document
  bool saveNative(ZeStream* stream) override;  // the SCST file
  // Drops the entries (and the curve references they hold).
  void unload() override;

  // The tables from the entries; an empty list changes nothing. Refuses (false,
  // one diagnostic, the held tables kept) an "mID" above 65,534.
  bool build();
  // Appends an entry (tools and tests); the list owns it.
  BasicCurves* addEntry(u32 id, cResource* volume, cResource* effectSend, cResource* lfe);
  u32 getEntryListNum() const { return mCurveLists.mLength; }
  BasicCurves* getEntryList(u32 n) const;

  ZeHeapArray mCurveLists;  // of BasicCurves, owned
};
