// Editable dynamic layout resources: the XML document.
#include "game/ai/resource/rAIDynamicLayoutXml.h"

#include "core/ZeError.h"
#include "core/io/ZeObjectSerializer.h"

// Reads and writes the inherited entry table as an XML object document, or hands over to the base
// class's binary form when kAttrNative is set in mAttr.
ZE_DTI_DEFINE(rAIDynamicLayoutXml, rAIDynamicLayout, 0, 0)

bool rAIDynamicLayoutXml::load(ZeStream* stream) {
  if (mAttr & kAttrNative) return loadBinary(stream);
  if (!stream) return false;
  ZeObjectSerializer serializer;
  // This object is passed as the target, so any other result, null included, means that no layout
  // was read.
  if (serializer.loadXml(stream, getDTI()->getName(), this, ZeObjectSerializer::kKindScene) != this) {
    ZeMessageSink::report(ZeMessageSink::kOutputError, "%s: no layout read\n", getPath());
    return false;
  }
  return true;
}

bool rAIDynamicLayoutXml::save(ZeStream* stream) {
  if (mAttr & kAttrNative) return saveBinary(stream);
  ZeObjectSerializer serializer;
  return stream && serializer.saveXml(stream, getDTI()->getName(), this, ZeObjectSerializer::kKindScene);
}
