// Fuzz target: vehicle data ("hvd"); an accepted document is saved and must
// load again to the same bytes, with the used wheels never past ten.
#include "fuzz/FuzzDocument.h"
#include "game/flow/physics/rHavokVehicleData.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::documentRoundTrip<rHavokVehicleData>(data, size, true, [](rHavokVehicleData& a, rHavokVehicleData& b) {
    if (a.getWheelNum() > rHavokVehicleData::kWheelMax || a.mNumWheels != b.mNumWheels) __builtin_trap();
  });
  return 0;
}
