// Engine sound values ("egv", object document with tag 1): the values an
// engine sound reads per vehicle state. This class carries the type's
// extension, attribute word and answers and the record class; the records'
// fields are not here yet.
#pragma once

#include "resource/cResource.h"

class rSoundEngineValue : public cResource {
  ZE_DTI_DECLARE(rSoundEngineValue)
public:
  class cValueData;
  static constexpr const char* kExtension = "egv";
  static constexpr u16 kTag = 1;
  static constexpr u32 kAttr = 18;

  rSoundEngineValue() { mAttr = kAttr; }
  void registerProperties(ZePropertyList* list) override;
  const char* getExtension() override { return kExtension; }  // slot 6
  bool load(ZeStream* stream) override;                        // slot 8
  // Answers true and writes nothing: the table is never written back.
  bool save(ZeStream*) override { return true; }  // slot 9
};

class rSoundEngineValue::cValueData : public ZeObject {
  ZE_DTI_DECLARE(cValueData)
};
