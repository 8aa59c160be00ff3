// Engine sounds ("eng", object document with tag 1): the pitch and volume
// curves of a vehicle's engine over its speed. This class carries the type's
// extension, attribute word and answers and the record classes; the records'
// fields are not here yet. The editable form is rSoundEngineXml.
#pragma once

#include "game/flow/script/resource/cGameResource.h"

class rSoundEngine : public cResource {
  ZE_DTI_DECLARE(rSoundEngine)
public:
  class EngineCurveData;
  class EnginePointData;
  static constexpr const char* kExtension = "eng";
  static constexpr u16 kTag = 1;
  static constexpr u32 kAttr = 18;

  rSoundEngine() { mAttr = kAttr; }
  void registerProperties(ZePropertyList* list) override;
  const char* getExtension() override { return kExtension; }  // slot 6
  bool load(ZeStream* stream) override;                        // slot 8
  // Answers true and writes nothing: the table is never written back.
  bool save(ZeStream*) override { return true; }  // slot 9

  void clearRecords() {}
  bool checkRecords() { return true; }
};

class rSoundEngine::EngineCurveData : public ZeObject {
  ZE_DTI_DECLARE(EngineCurveData)
};

class rSoundEngine::EnginePointData : public ZeObject {
  ZE_DTI_DECLARE(EnginePointData)
};

// The editable form ("eng.xml", root "rSoundEngine"). Its binary form is
// written by a temporary rSoundEngine, which until the records are here holds
// nothing of it.
class rSoundEngineXml : public cGameResourceXml<rSoundEngineXml, rSoundEngine> {
  ZE_DTI_DECLARE(rSoundEngineXml)
public:
  static constexpr const char* kXmlExtension = "eng.xml";
  static constexpr const char* kRootName = "rSoundEngine";
  void lendRecords(rSoundEngine&) {}
  void takeRecordsBack(rSoundEngine&) {}
};
