// Engine sounds ("eng", object document with tag 1): the pitch and volume
// curves of a vehicle's engine, each with the sound request it plays, and the
// engine value table the curves are read against. The editable form is
// rSoundEngineXml.
#pragma once

#include "game/flow/script/resource/cGameResource.h"
#include "game/flow/script/resource/rSoundEngineValue.h"
#include "resource/cResourceRef.h"

class rSoundEngine : public cResource {
  ZE_DTI_DECLARE(rSoundEngine)
public:
  class EngineCurveData;
  class EnginePointData;
  static constexpr const char* kExtension = "eng";
  static constexpr u16 kTag = 1;
  static constexpr u32 kAttr = 18;

  rSoundEngine();
  ~rSoundEngine() override;
  rSoundEngine(const rSoundEngine&) = delete;
  rSoundEngine& operator=(const rSoundEngine&) = delete;
  void registerProperties(ZePropertyList* list) override;
  const char* getExtension() override { return kExtension; }  // slot 6
  // The curves of an earlier load give way; a document of another tag, or
  // with more curves or points than are kept, leaves none.
  bool load(ZeStream* stream) override;  // slot 8
  // Answers true and writes nothing: the table is never written back.
  bool save(ZeStream*) override { return true; }  // slot 9
  // Drops the curves and releases the value table.
  void unload() override;  // slot 11

  // Null at or past the count.
  EngineCurveData* getCurve(u32 n) const;
  u32 getCurveCount() const;
  bool resizeCurves(u32 n);
  cResource* getSoundEngineValue() const { return mpSoundEngineValue.get(); }
  // Holds a reference: the old table is released.
  void setSoundEngineValue(cResource* value) { mpSoundEngineValue.set(value); }

  void clearRecords() { unload(); }
  bool checkRecords();

  u32 mEngineCurveDataNum = 0;

protected:
  friend class rSoundEngineXml;
  cResourceRef mpSoundEngineValue;

private:
  ZeObject* getCurveObject(u32 n);
  void setCurveObject(ZeObject* curve, u32 n);
  u32 getCurveArrayCount() { return getCurveCount(); }
  void setCurveArrayCount(u32 n) { mbRefused |= !resizeCurves(n); }

  std::unique_ptr<soundengine::InlineArray<EngineCurveData>> mpEngineCurveData;
  bool mbRefused = false;
};

class rSoundEngine::EnginePointData : public ZeObject {
  ZE_DTI_DECLARE(EnginePointData)
public:
  void registerProperties(ZePropertyList* list) override;
  void copyFrom(const EnginePointData& other) {
    mPitchX = other.mPitchX;
    mPitchY = other.mPitchY;
    mVolumeX = other.mVolumeX;
    mVolumeY = other.mVolumeY;
  }
  f32 mPitchX = 0.0f;
  s32 mPitchY = 0;
  f32 mVolumeX = 0.0f;
  s32 mVolumeY = 0;
};

class rSoundEngine::EngineCurveData : public ZeObject {
  ZE_DTI_DECLARE(EngineCurveData)
public:
  EngineCurveData();
  ~EngineCurveData() override;
  EngineCurveData(const EngineCurveData&) = delete;
  EngineCurveData& operator=(const EngineCurveData&) = delete;
  void registerProperties(ZePropertyList* list) override;
  // The points element by element, the request and its number; the request
  // gains a reference.
  void copyFrom(const EngineCurveData& other);

  // Null at or past the count.
  EnginePointData* getPoint(u32 n) const { return mpPointData.at(n); }
  u32 getPointCount() const { return mpPointData.size(); }
  bool resizePoints(u32 n);
  cResource* getReqSe() const { return mpReqSe.get(); }
  void setReqSe(cResource* request) { mpReqSe.set(request); }
  cResourceRef& reqSe() { return mpReqSe; }
  // Set when a document asked for more points than are kept.
  bool isRefused() const { return mbRefused; }

  u32 mPointNum = 0;
  u32 mReqNo = 0;

private:
  ZeObject* getPointObject(u32 n) { return getPoint(n); }
  void setPointObject(ZeObject* point, u32 n);
  u32 getPointArrayCount() { return getPointCount(); }
  void setPointArrayCount(u32 n) { mbRefused |= !resizePoints(n); }

  soundengine::InlineArray<EnginePointData> mpPointData;
  cResourceRef mpReqSe;
  bool mbRefused = false;
};

// The editable form ("eng.xml", root "rSoundEngine"). Its save names the
// binary forms of the resources it holds; its binary form is written by a
// temporary rSoundEngine holding copies of the curves.
class rSoundEngineXml : public rSoundEngine {
  ZE_DTI_DECLARE(rSoundEngineXml)
public:
  static constexpr const char* kXmlExtension = "eng.xml";
  static constexpr const char* kRootName = "rSoundEngine";

  rSoundEngineXml() { mAttr = cGameResource::kXmlAttr; }
  const char* getExtension() override { return kXmlExtension; }  // slot 6
  bool load(ZeStream* stream) override;                          // slot 8
  bool save(ZeStream* stream) override;                          // slot 9
  bool saveNative(ZeStream* stream) override;                    // slot 10
  const char* getXmlName() override { return kRootName; }        // slot 13
  bool isXml() override { return true; }                         // slot 14
};
