// Fuzz target: editable vehicle data ("hvd.xml"); an accepted document is
// saved, loads again and converts to the binary form.
#include "fuzz/FuzzDocument.h"
#include "game/flow/physics/rHavokVehicleDataXml.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::documentRoundTrip<rHavokVehicleDataXml>(
      data, size, false, [](rHavokVehicleDataXml& a, rHavokVehicleDataXml& b) {
        if (a.mNumWheels != b.mNumWheels) __builtin_trap();
        ZeMemoryStream binary;
        if (!a.convert(&binary, 0)) __builtin_trap();
      });
  return 0;
}
