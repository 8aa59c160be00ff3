// Sound-effect generator layouts ("seg", object document with tag 3): the
// shapes a stage's sound generator plays sounds from as the camera crosses
// them. This class carries the type's extension, attribute word and answers
// and the record classes; the records' fields are not here yet.
#pragma once

#include "resource/cResource.h"

class rSoundSeGenerator : public cResource {
  ZE_DTI_DECLARE(rSoundSeGenerator)
public:
  class LayoutInfo;
  class BigBoxInfo;
  static constexpr const char* kExtension = "seg";
  static constexpr u16 kTag = 3;
  static constexpr u32 kAttr = 22;

  rSoundSeGenerator() { mAttr = kAttr; }
  void registerProperties(ZePropertyList* list) override;
  const char* getExtension() override { return kExtension; }  // slot 6
  bool load(ZeStream* stream) override;                        // slot 8
  bool save(ZeStream*) override { return false; }              // slot 9: never written
};

class rSoundSeGenerator::LayoutInfo : public ZeObject {
  ZE_DTI_DECLARE(LayoutInfo)
};

class rSoundSeGenerator::BigBoxInfo : public ZeObject {
  ZE_DTI_DECLARE(BigBoxInfo)
};
