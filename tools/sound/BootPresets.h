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

std::vector<u8> reverbFile();
std::vector<u8> eqFile();
// Both into `folder` ("nox5.rev_win" and "nox5.equ"), for the core archive.
bool write(const std::string& folder);

}  // namespace bootPresets
