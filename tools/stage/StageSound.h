// Stage 100's sound tables: the music map, the reverb slot map and the sound
// generator layout the stage archive carries.
#pragma once

#include <string>
#include <vector>

#include "core/ZeTypes.h"
#include "tools/formats/SdlWriter.h"
#include "tools/sound/DemoSounds.h"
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
// The sound layout's entries beyond the two rooms: the shutout quad in the
// cover wall (its middle plane, the wall's height; it leaves
// kCoverWallVolume of a sound across it), the gate's entrance prism and its
// clank, and a machine's hum against the cover wall's north face, a group
// of kHumQuadNum quads along it from kHumX0 to kHumX1 at kHumZ: the hum
// sounds from the point of the face nearest a player, and the cover wall
// muffles it for a listener behind the wall. Both sounds are the stage's
// own requests (demoSounds::kStageSet).
constexpr f32 kCoverWallZ = -685.0f, kCoverWallHeight = 100.0f, kCoverWallVolume = 0.25f;
constexpr f32 kEntranceLo[2] = {-150.0f, -1500.0f}, kEntranceHi[2] = {150.0f, -1300.0f};
constexpr f32 kEntranceHeight = 250.0f;
constexpr u32 kEntranceSound = demoSounds::kGateClank;
constexpr u32 kHumQuadNum = 3, kHumGroup = 1, kHumSound = demoSounds::kWallHum;
constexpr f32 kHumX0 = 200.0f, kHumX1 = 700.0f, kHumZ = -660.0f, kHumHeight = 80.0f;

std::vector<u8> musicMap();
std::vector<u8> reverbTable();
std::vector<u8> soundLayout();
// The stage's request set (package, then table) and the three, appended
// to a stage archive's entries in that order: the layout names the set.
void addSoundEntries(std::vector<Entry>* out);
// The music map's entries name the boot's stream set, and a missing file
// ends the program: a tree the sound tool has not written (the tests') gets
// an empty one, which loads as no music. One that is there is kept.
bool writeMusicStandIn(const std::string& root);
// The same for the kit's request set and its package, which the players'
// footsteps, the humanoids' cries and the sound layout's entries name.
bool writeKitStandIn(const std::string& root);
// Stage 601's opening event's music: a music control unit "music" on the
// screen filters' line holding the boot's stream set and the stage loop's
// request, its start command (5) written from frame 0 on, after its set.
constexpr u32 kOpeningMusicLine = 4;
constexpr const char* kOpeningMusicName = "music";
void addOpeningMusic(SdlWriter& w);

}  // namespace stagetool
