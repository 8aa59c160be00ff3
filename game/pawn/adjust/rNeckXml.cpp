// The editable look-at tuning: the XML document and the conversion.
#include "game/pawn/adjust/rNeckXml.h"

#include "core/io/ZeObjectSerializer.h"

ZE_DTI_DEFINE(rNeckXml, rNeck, 0, 0)

namespace {
// An editable file that is converted to the native one.
constexpr u32 kNeckXmlAttr = 15;
}  // namespace

rNeckXml::rNeckXml() { mAttr = kNeckXmlAttr; }

bool rNeckXml::load(ZeStream* stream) {
  unload();
  ZeObjectSerializer serializer;
  if (stream && serializer.loadXml(stream, ZeObjectSerializer::kSceneName, this, ZeObjectSerializer::kKindScene) == this)
    return true;
  unload();
  return false;
}

bool rNeckXml::save(ZeStream* stream) {
  ZeObjectSerializer serializer;
  return stream && serializer.saveXml(stream, ZeObjectSerializer::kSceneName, this, ZeObjectSerializer::kKindScene);
}

bool rNeckXml::convert(ZeStream* stream, u32) {
  rNeck binary;
  binary.copyValues(*this);
  return binary.save(stream);
}
