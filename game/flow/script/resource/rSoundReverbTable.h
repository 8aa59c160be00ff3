// Reverb slot maps ("rvt", object document with tag 1): the area table of the
// game sound system, which reverb and equaliser preset each sound area uses.
// This class carries the type's extension, attribute word and answers; its
// four indexes are not here yet.
#pragma once

#include "resource/cResource.h"

class rSoundReverbTable : public cResource {
  ZE_DTI_DECLARE(rSoundReverbTable)
public:
  static constexpr const char* kExtension = "rvt";
  static constexpr u16 kTag = 1;

  rSoundReverbTable() { mAttr = kAttrNative; }
  void registerProperties(ZePropertyList* list) override;
  const char* getExtension() override { return kExtension; }  // slot 6
  bool load(ZeStream* stream) override;                        // slot 8
  bool save(ZeStream*) override { return false; }              // slot 9: never written
  void unload() override {}  // slot 11: the table stays until destruction or the next load
};
