// Editable dynamic layout resources ("dpth.xml"): the entry table as an XML
// object document; the binary bit of the attribute word switches load and
// save to the "dpth" file, which is also its save as binary.
#pragma once

#include "game/ai/resource/rAIDynamicLayout.h"

class rAIDynamicLayoutXml : public rAIDynamicLayout {
  ZE_DTI_DECLARE(rAIDynamicLayoutXml)
public:
  static constexpr const char* kExtension = "dpth.xml";
  static constexpr u32 kXmlAttr = 0x0E;

  rAIDynamicLayoutXml() { mAttr = kXmlAttr; }
  const char* getExtension() override { return kExtension; }
  // The XML document unless the binary bit is set; false when the reader
  // returns no object.
  bool load(ZeStream* stream) override;
  bool save(ZeStream* stream) override;
  bool saveNative(ZeStream* stream) override { return saveBinary(stream); }
};
