// Editable directional set ("sds.xml"): entries naming a directional curve
// resource by id. Loading the document builds the tables of the binary form
// from the curves; saveNative writes that binary form.
#pragma once

#include "core/ZeString.h"
#include "core/object/ZeArray.h"
#include "sound/rSoundDirectionalSet.h"

class rSoundDirectionalCurveXml;

class rSoundDirectionalSetXml : public rSoundDirectionalSet {
  ZE_DTI_DECLARE(rSoundDirectionalSetXml)
public:
  static constexpr const char* kRootName = "SoundDirectionalSet";
  // Elements closer than these in angle fraction and value are dropped when a
  // curve is sampled.
  static constexpr f32 kAngleStep = 0.01f;
  static constexpr f32 kValueStep = 0.00001f;

  class Curve : public ZeObject {
    ZE_DTI_DECLARE(Curve)
  public:
    Curve() = default;
    ~Curve() override { setDirectionalCurve(nullptr); }
    Curve(const Curve&) = delete;
    Curve& operator=(const Curve&) = delete;
    void registerProperties(ZePropertyList* list) override;

    cResource* getDirectionalCurve() const { return mpDirectionalCurve; }
    // Takes a reference to the new resource and drops the old one.
    void setDirectionalCurve(cResource* curve);
    // Null when none is held or the held resource is not a directional curve.
    rSoundDirectionalCurveXml* getCurve() const;

    u32 mID = 0;
    cResource* mpDirectionalCurve = nullptr;
    ZeString mComment;
  };

  rSoundDirectionalSetXml();
  ~rSoundDirectionalSetXml() override;
  void registerProperties(ZePropertyList* list) override;
  const char* getExtension() override { return "sds.xml"; }
  bool create() override { return true; }
  // Reads the document, then builds.
  bool load(ZeStream* stream) override;
  bool save(ZeStream* stream) override;        // the XML document
  bool saveNative(ZeStream* stream) override;  // the SDST file
  void unload() override;

  // The tables from the entries; an empty list changes nothing.
  void build();
  Curve* addEntry(u32 id, cResource* curve);
  u32 getEntryListNum() const { return mCurveLists.mLength; }
  Curve* getEntryList(u32 n) const;

  ZeHeapArray mCurveLists;  // of Curve, owned
};
