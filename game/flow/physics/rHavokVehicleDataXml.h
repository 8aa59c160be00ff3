// The editable vehicle data ("hvd.xml"): the same properties as an XML
// document with the root name "rHavokVehicleDataXml", converted to "hvd".
#pragma once

#include "game/flow/physics/rHavokVehicleData.h"

class rHavokVehicleDataXml : public rHavokVehicleData {
  ZE_DTI_DECLARE(rHavokVehicleDataXml)
public:
  static constexpr const char* kRootName = "rHavokVehicleDataXml";

  rHavokVehicleDataXml() { mAttr = 14; }

  const char* getExtension() override { return "hvd.xml"; }
  bool create() override { return true; }
  bool load(ZeStream* stream) override;
  bool save(ZeStream* stream) override;
  // The binary form, recorded as class rHavokVehicleData.
  bool convert(ZeStream* stream, u32 target) override;
};
