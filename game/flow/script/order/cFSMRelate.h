// The record by which other data names a scripted state machine: only the
// machine's name is stored. Link units and the scenario arguments that boot
// machines hold them; readers look the machine up by the name.
#pragma once

#include "core/ZeString.h"
#include "core/object/ZeObject.h"

class cResource;

class cFSMRelate : public ZeObject {
  ZE_DTI_DECLARE(cFSMRelate)
public:
  // The custom property type of "FSMResource".
  static constexpr const char* kResourceTypeName = "resource";

  void registerProperties(ZePropertyList* list) override;

  // "FSMResource": an editing aid that is never saved. Reading gives no
  // resource; setting a state-machine resource takes the name of the machine
  // it builds ("" for an unnamed one). Anything else changes nothing.
  cResource* getFSMResource() const { return nullptr; }
  void setFSMResource(cResource* resource);

  ZeString mFSMName;
};
