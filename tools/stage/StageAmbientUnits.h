// Stage 100's ambient and darkening lights on the light line: the warm
// bounce over the back building's doorway (a point cube-map light), the
// shade along the foot of the north wall (a capsule shadow light), the
// courtyard's probe grid (a grid environment light, warm at -x, cool at +x)
// and the light from the viewer's side (a back light).
#pragma once

#include <vector>

#include "core/ZeTypes.h"
#include "tools/formats/SdlWriter.h"
#include "tools/stage/Courtyard.h"
#include "tools/stage/StageWriter.h"

namespace stagetool {

// 150 above the doorway's threshold, between the building's front pieces.
constexpr const char* kBounceName = "bounce";
constexpr const char* kBounceCube = "stage\\s100\\tex\\s100bounce_CM";
constexpr f32 kBouncePos[3] = {-1220.0f, 150.0f, 700.0f};
constexpr f32 kBounceStart = 200.0f, kBounceEnd = 900.0f;
// Along the north wall east of the back building, 100 above the paving and
// 100 in front of the wall; it darkens the lights of groups 0 and 1.
constexpr const char* kWallFootName = "wallfoot";
constexpr f32 kWallFootA[3] = {-560.0f, 100.0f, courtyard::kHalfZ - 100.0f};
constexpr f32 kWallFootB[3] = {courtyard::kHalfX - 40.0f, 100.0f, courtyard::kHalfZ - 100.0f};
constexpr f32 kWallFootStart = 100.0f, kWallFootEnd = 300.0f;
constexpr f32 kWallFootIntensity = 0.7f;
constexpr s32 kWallFootGroup = 0x3 | 0x8;  // the level and the players on stage 100
constexpr const char* kGridLightName = "grid";
constexpr const char* kGridPath = "stage\\s100\\env\\s100courtyard";
constexpr const char* kBackLightName = "backlight";
constexpr f32 kBackLightColour[3] = {0.15f, 0.15f, 0.2f};

void addAmbientUnits(SdlWriter& w);
void addAmbientEntries(std::vector<Entry>* out);

}  // namespace stagetool
