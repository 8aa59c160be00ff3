// Editable state-machine resources: the XML document.
#include "game/ai/resource/rAIFSMXml.h"

#include "core/io/ZeObjectSerializer.h"

// Tests the same bit of mAttr for load and save, so a resource reads back the form it writes as
// long as kAttrNative stays unchanged in between.
ZE_DTI_DEFINE(rAIFSMXml, rAIFSM, 0, 0)

bool rAIFSMXml::load(ZeStream* stream) { return loadDocument(stream, !(mAttr & kAttrNative)); }

bool rAIFSMXml::save(ZeStream* stream) {
  if (mAttr & kAttrNative) return saveBinary(stream);
  ZeObjectSerializer serializer;
  return stream && serializer.saveXml(stream, getDTI()->getName(), this, ZeObjectSerializer::kKindScene);
}
