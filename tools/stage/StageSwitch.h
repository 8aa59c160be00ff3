// Stage 100's two-lever switch: placed after the other object models in the
// stage's object list, at the yard's north-east part in front of the
// walkway, its front (and both lever zones) facing +z.
#pragma once

#include <string>
#include <vector>

#include "core/ZeTypes.h"

class rLayout;

namespace stagetool {

constexpr const char* kSwitchClass = "uOm0939";
constexpr f32 kSwitchPos[3] = {500.0f, 0.0f, 600.0f};
// Each lever's zone, in the switch's frame: a box before the lever's mount
// (x = -80 or 80), 100 wide, from 30 to 150 in front of the cabinet, 200 high.
constexpr f32 kSwitchZoneHalfWidth = 50.0f, kSwitchZoneNear = 30.0f, kSwitchZoneFar = 150.0f,
              kSwitchZoneHeight = 200.0f;
void addSwitchPlacement(rLayout* objects);
// The lever zones' shape set (two rotated boxes, left first).
std::vector<u8> switchZoneFile();
bool writeSwitchArchive(const std::string& root);

}  // namespace stagetool
