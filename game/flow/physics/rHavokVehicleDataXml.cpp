// The editable vehicle data: the XML form and the conversion.
#include "game/flow/physics/rHavokVehicleDataXml.h"

#include "game/flow/physics/cHavokDocument.h"

// Reads and writes the inherited vehicle properties as XML and converts them to binary.
ZE_DTI_DEFINE(rHavokVehicleDataXml, rHavokVehicleData, 0, 0)

bool rHavokVehicleDataXml::load(ZeStream* stream) { return cHavokDocument::loadXml(stream, kRootName, this); }

bool rHavokVehicleDataXml::save(ZeStream* stream) { return cHavokDocument::saveXml(stream, kRootName, this); }

// Names the base class explicitly, since this object's own class is the XML one. The target
// argument is ignored.
bool rHavokVehicleDataXml::convert(ZeStream* stream, u32) {
  return cHavokDocument::saveBinary(stream, kFormatVersion, this, &rHavokVehicleData::DTI);
}
