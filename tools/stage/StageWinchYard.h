// Stage 100's winch yard and strip curtain (their rows are in the placed
// object list 1, StageObjects.h): the files their classes load that no other
// writer makes: the crank's motion lists and its winder's zone, the
// shutter's body, and each class's archive.
#pragma once

#include <string>
#include <vector>

#include "core/ZeTypes.h"

namespace stagetool {

// The crank's motion 0 turns its wheel once round over 60 frames (its
// winding runs the frame at twice "mVol", so a crank wound 3 times is full:
// "mMaxVol" 90 with "mWindNum" 6).
constexpr u32 kCrankMotionFrames = 60;
std::vector<u8> crankMotionList();
// The winder's zone in the crank's frame: a box 160 wide and 110 deep on
// the winder's side (-z) of the wheel, from the paving 100 below the hub,
// 200 high.
std::vector<u8> crankZoneFile();
bool writeWinchYardFiles(const std::string& root);

}  // namespace stagetool
