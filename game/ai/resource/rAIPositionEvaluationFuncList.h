// Position evaluation function list resources ("pef"): one list of the
// position pick-up's named queries kept as data, which the pick-up module
// can take in place of the list the game builds in code. The file is the
// object document whose schema is the property lists of the list, its
// functions, filters and evaluations.
#pragma once

#include "resource/cResource.h"

class cAIPositionEvaluationFuncList;

class rAIPositionEvaluationFuncList : public cResource {
  ZE_DTI_DECLARE(rAIPositionEvaluationFuncList)
public:
  static constexpr const char* kExtension = "pef";
  static constexpr u32 kAttr = 0x12;
  static constexpr u16 kTag = 1;

  // A given list is used as it is and stays its giver's.
  explicit rAIPositionEvaluationFuncList(cAIPositionEvaluationFuncList* list = nullptr);
  ~rAIPositionEvaluationFuncList() override;
  rAIPositionEvaluationFuncList(const rAIPositionEvaluationFuncList&) = delete;
  rAIPositionEvaluationFuncList& operator=(const rAIPositionEvaluationFuncList&) = delete;

  void registerProperties(ZePropertyList* list) override;
  const char* getExtension() override { return kExtension; }
  // The binary document with this resource as its root; false (no list, one
  // diagnostic) when the reader returns no object or one object has two
  // owners in it.
  bool load(ZeStream* stream) override;
  // "pef" has no save.
  bool save(ZeStream*) override { return false; }
  void unload() override {}

  // An empty list owned by the resource; false (and none) when it cannot be made.
  bool createFuncList();
  // Deletes the list the resource owns, then uses the given one as its giver's.
  void setFuncList(cAIPositionEvaluationFuncList* list);
  cAIPositionEvaluationFuncList* getFuncList() const { return mpFuncList; }
  bool isExternal() const { return mbExternal; }

protected:
  bool loadDocument(ZeStream* stream, bool xml);
  bool saveBinary(ZeStream* stream);

private:
  void dropOwnList();
  ZeObject* getFuncListObject();
  void setFuncListObject(ZeObject* object);

  cAIPositionEvaluationFuncList* mpFuncList = nullptr;
  bool mbExternal = false;
};
