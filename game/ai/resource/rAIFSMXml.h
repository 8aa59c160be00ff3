// Editable state-machine resources ("fsm.xml"): the same property tree as an
// XML object document; the binary form ("fsm") is its save-as-binary. The
// binary bit of the attribute word switches both ways to the binary document.
#pragma once

#include "game/ai/resource/rAIFSM.h"

class rAIFSMXml : public rAIFSM {
  ZE_DTI_DECLARE(rAIFSMXml)
public:
  static constexpr const char* kExtension = "fsm.xml";
  static constexpr u32 kXmlAttr = 0x0E;

  rAIFSMXml() { mAttr = kXmlAttr; }
  const char* getExtension() override { return kExtension; }
  bool load(ZeStream* stream) override;
  bool save(ZeStream* stream) override;
  // The binary "fsm" document.
  bool saveNative(ZeStream* stream) override { return saveBinary(stream); }
};
