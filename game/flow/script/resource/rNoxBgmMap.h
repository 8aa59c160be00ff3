// Stage music maps ("bgm", object document with tag 1): which music stream
// plays from which scenario number, in and out of battle. This class carries
// the type's extension, attribute word and answers and the entry class; the
// entries' fields are not here yet.
#pragma once

#include "resource/cResource.h"

class rNoxBgmMap : public cResource {
  ZE_DTI_DECLARE(rNoxBgmMap)
public:
  class BGM_ENTRY;
  static constexpr const char* kExtension = "bgm";
  static constexpr u16 kTag = 1;
  static constexpr u32 kAttr = 18;

  rNoxBgmMap() { mAttr = kAttr; }
  void registerProperties(ZePropertyList* list) override;
  const char* getExtension() override { return kExtension; }  // slot 6
  // A stage without a music map plays without one: a missing file is no fault.
  bool create() override { return true; }  // slot 7
  bool load(ZeStream* stream) override;     // slot 8
  // Answers true and writes nothing: the map is never written back.
  bool save(ZeStream*) override { return true; }  // slot 9
};

class rNoxBgmMap::BGM_ENTRY : public ZeObject {
  ZE_DTI_DECLARE(BGM_ENTRY)
};
