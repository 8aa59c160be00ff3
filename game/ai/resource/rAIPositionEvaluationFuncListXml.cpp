// Editable position evaluation function list resources: the XML document.
#include "game/ai/resource/rAIPositionEvaluationFuncListXml.h"

#include "core/io/ZeObjectSerializer.h"

ZE_DTI_DEFINE(rAIPositionEvaluationFuncListXml, rAIPositionEvaluationFuncList, 0, 0)

bool rAIPositionEvaluationFuncListXml::save(ZeStream* stream) {
  ZeObjectSerializer serializer;
  return stream && serializer.saveXml(stream, getDTI()->getName(), this, ZeObjectSerializer::kKindScene);
}
