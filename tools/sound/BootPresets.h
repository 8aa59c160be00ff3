// The boot's mixer presets "sound\se\nox5": the reverb presets the stages'
// slot maps name and the equaliser entries the boot and the sound system
// apply by number.
#pragma once

#include <string>
#include <vector>

#include "core/ZeTypes.h"

namespace bootPresets {

constexpr const char* kPresetPath = "sound\\se\\nox5";
// Reverb presets: the open yard's, light, and the corridor's, wetter.
constexpr u32 kReverbNum = 2;
constexpr f32 kYardWet = 0.25f, kCorridorWet = 0.6f;
// Equaliser entries: 0-8 one per bus in bus order (the boot applies them),
// all flat but the master's (bus 8), whose low band is cut; 9-12 the
// categories' muffled set (the low band cut deeper).
constexpr u32 kEqNum = 13;
constexpr u32 kMasterBus = 8;
constexpr f32 kMasterLowGain = -2.0f, kMuffledLowGain = -9.0f;

// The boot's distance curves "sound\\se\\nox5_00": curve id
// demoSounds::kWorldCurve is the world's sounds' fall-off (1 unit a
// centimetre): full within kWorldNear, half at kWorldHalf, silent from
// kWorldReach; its effect send grows to kWorldFarSend with the distance,
// so a far sound is more its room's. The directional set of the same name
// holds the id flat all round (no direction is muffled).
constexpr const char* kCurvePath = "sound\\se\\nox5_00";
constexpr f32 kWorldNear = 200.0f, kWorldHalf = 1000.0f, kWorldReach = 5000.0f, kWorldFarSend = 1.5f;

std::vector<u8> reverbFile();
std::vector<u8> eqFile();
std::vector<u8> curveSetFile();
std::vector<u8> directionalSetFile();
// All four into `folder` ("nox5.rev_win", "nox5.equ", "nox5_00.scs" and
// "nox5_00.sds"), for the core archive.
bool write(const std::string& folder);

}  // namespace bootPresets
