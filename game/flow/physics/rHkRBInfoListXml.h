// The editable rigid-body info list ("hri.xml"): the same list as an XML
// document with the root name "HkRigidBodyInfoList", converted to "hri".
#pragma once

#include "game/flow/physics/rHkRBInfoList.h"

class rHkRBInfoListXml : public rHkRBInfoList {
  ZE_DTI_DECLARE(rHkRBInfoListXml)
public:
  static constexpr const char* kRootName = "HkRigidBodyInfoList";

  rHkRBInfoListXml() { mAttr = 14; }

  const char* getExtension() override { return "hri.xml"; }
  bool create() override { return true; }
  bool load(ZeStream* stream) override;
  bool save(ZeStream* stream) override;
  // The binary form, written through a temporary list that shares the
  // entries and never owns them: its tag and version are the defaults.
  bool convert(ZeStream* stream, u32 target) override;
};
