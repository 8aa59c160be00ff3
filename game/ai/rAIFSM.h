// State-machine resources ("fsm"): the data form of a scripted state machine,
// named by "mFSMName". The states are kept as the file's bytes until the
// run-time machine reads them; the name is what the stage finds a machine by.
#pragma once

#include "core/ZeString.h"
#include "resource/cImageResource.h"

class rAIFSM : public cImageResource {
  ZE_DTI_DECLARE(rAIFSM)
public:
  static constexpr const char* kExtension = "fsm";
  rAIFSM() { mAttr = 0x12; }
  const char* getExtension() override { return kExtension; }
  void registerProperties(ZePropertyList* list) override;

  void setFSMName(const char* name) { mFSMName.assign(name ? name : ""); }
  const char* getFSMName() const { return mFSMName.getText(); }

  ZeString mFSMName;
};
