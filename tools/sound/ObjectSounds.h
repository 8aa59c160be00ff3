// The stage objects' engine-sound tables (".eng"), loose under "nativePC"
// beside their request sets (DemoSounds.h).
#pragma once

#include <string>
#include <vector>

#include "core/ZeTypes.h"

namespace objectSounds {

// The boat's: one curve playing demoSounds::kBoatMotor of the boat's set,
// its volume and pitch points demoSounds::kBoatVolume and kBoatPitch.
std::vector<u8> boatEngineFile();
// The jeep's: demoSounds::kJeepMotor of the jeep's set, its points
// demoSounds::kJeepVolume and kJeepPitch.
std::vector<u8> jeepEngineFile();
// The river's motor boat's: demoSounds::kMotorBoatMotor of its set, its
// points demoSounds::kMotorBoatVolume and kMotorBoatPitch.
std::vector<u8> motorBoatEngineFile();
// Writes every table under `root`; false when one cannot be written.
bool writeFiles(const std::string& root);

}  // namespace objectSounds
