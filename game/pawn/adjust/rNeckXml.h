// The editable look-at tuning ("nck.xml"): the same values as an XML object
// document, converted to the binary form through a temporary rNeck.
#pragma once

#include "game/pawn/adjust/rNeck.h"

class rNeckXml : public rNeck {
  ZE_DTI_DECLARE(rNeckXml)
public:
  rNeckXml();
  const char* getExtension() override { return "nck.xml"; }
  bool create() override { return true; }
  bool load(ZeStream* stream) override;
  bool save(ZeStream* stream) override;
  bool convert(ZeStream* stream, u32 target) override;
};
