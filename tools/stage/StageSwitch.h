// Stage 100's two-lever switch (its row in StageObjects.h, before the
// walkway, its front facing +z): the lever zones' shape set; the co-op
// chest's open zone.
#pragma once

#include <vector>

#include "core/ZeTypes.h"

namespace stagetool {

// Each lever's zone, in the switch's frame: a box before the lever's mount
// (x = -80 or 80), 100 wide, from 30 to 150 in front of the cabinet, 200 high.
constexpr f32 kSwitchZoneHalfWidth = 50.0f, kSwitchZoneNear = 30.0f, kSwitchZoneFar = 150.0f,
              kSwitchZoneHeight = 200.0f;
// The two rotated boxes, the left lever's first.
std::vector<u8> switchZoneFile();

// The co-op chest's open zone, in its frame: a box before its front (-z),
// 200 wide, from 40 to 220 out, 200 high.
constexpr f32 kChestZoneHalfWidth = 100.0f, kChestZoneNear = 40.0f, kChestZoneFar = 220.0f,
              kChestZoneHeight = 200.0f;
std::vector<u8> chestZoneFile();

}  // namespace stagetool
