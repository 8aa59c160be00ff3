// Stage 100's effects (StageEffects.cpp): every track the stage's effects
// add to its scheduler, in one table of names. The effect systems' tracks
// set the breeze both systems' force follows: the wind stepping on, its base
// direction and its range of speeds.
#pragma once

#include "core/ZeTypes.h"
#include "tools/formats/SdlWriter.h"

namespace stagetool {

struct StageEffect {
  const char* mName;   // the track's name
  const char* mClass;  // the unit's or the system's class
  bool mbSystem;       // a running system the track finds, not a unit it makes
};
inline constexpr StageEffect kStageEffects[] = {
    {"sEffect", "sEffect", true},
    {"sNoxEffect", "sNoxEffect", true},
};

constexpr f32 kWindBaseDir[3] = {0.8f, 0.0f, 0.6f};
// The wind's speed range, start and length: speeds 4 to 8.
constexpr f32 kWindSpeedStart = 4.0f, kWindSpeedLength = 4.0f;

// The table's tracks, after the stage scheduler's other tracks.
void addStageEffects(SdlWriter& w);

}  // namespace stagetool
