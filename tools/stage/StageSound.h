// Stage 100's sound tables: the music map, the reverb slot map and the sound
// generator layout the stage archive carries.
#pragma once

#include <string>
#include <vector>

#include "core/ZeTypes.h"
#include "tools/stage/StageWriter.h"

namespace stagetool {

constexpr const char* kMusicMapPath = "sound\\bgm\\s100";
constexpr const char* kReverbTablePath = "sound\\rvt\\s100";
constexpr const char* kSoundLayoutPath = "sound\\seg\\s100";
// From the stage's first progress on the stage loop plays, the battle loop in
// battle; from kLateMusicProgress on the late request.
constexpr s32 kLateMusicProgress = 1200;
// The boot's reverb presets the slot map names: the yard's and the
// corridor's under the walkway (slots 2 and 3 unused).
constexpr s16 kYardReverb = 0, kCorridorReverb = 1;

std::vector<u8> musicMap();
std::vector<u8> reverbTable();
std::vector<u8> soundLayout();
// The three, appended to a stage archive's entries.
void addSoundEntries(std::vector<Entry>* out);
// The music map's entries name the boot's stream set, and a missing file
// ends the program: a tree the sound tool has not written (the tests') gets
// an empty one, which loads as no music. One that is there is kept.
bool writeMusicStandIn(const std::string& root);

}  // namespace stagetool
