// Goal-position lists ("glp", object document with tag 1): the goal markers of
// the map display, each valid for a range of scenario numbers. This class
// carries the type's extension, attribute word and answers and the record
// class; the records' fields are not here yet.
#pragma once

#include "resource/cResource.h"

class rGoalPos : public cResource {
  ZE_DTI_DECLARE(rGoalPos)
public:
  static constexpr const char* kExtension = "glp";
  static constexpr u16 kTag = 1;
  static constexpr u32 kAttr = 18;

  rGoalPos() { mAttr = kAttr; }
  void registerProperties(ZePropertyList* list) override;
  const char* getExtension() override { return kExtension; }  // slot 6
  bool load(ZeStream* stream) override;                        // slot 8
  // Answers true whatever the serializer did.
  bool save(ZeStream* stream) override;  // slot 9
};

// One goal marker.
class cGoalPos : public ZeObject {
  ZE_DTI_DECLARE(cGoalPos)
};
