// Editable position evaluation function list resources ("pef.xml"): the same
// object tree as an XML document; its save as binary writes a "pef" stream.
#pragma once

#include "game/ai/resource/rAIPositionEvaluationFuncList.h"

class rAIPositionEvaluationFuncListXml : public rAIPositionEvaluationFuncList {
  ZE_DTI_DECLARE(rAIPositionEvaluationFuncListXml)
public:
  static constexpr const char* kExtension = "pef.xml";
  static constexpr u32 kXmlAttr = 0x0E;

  explicit rAIPositionEvaluationFuncListXml(cAIPositionEvaluationFuncList* list = nullptr)
      : rAIPositionEvaluationFuncList(list) {
    mAttr = kXmlAttr;
  }
  const char* getExtension() override { return kExtension; }
  bool load(ZeStream* stream) override { return loadDocument(stream, true); }
  bool save(ZeStream* stream) override;
  bool saveNative(ZeStream* stream) override { return saveBinary(stream); }
};
