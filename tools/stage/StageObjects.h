// Stage 100's placed-object list 1 (StageObjects.cpp): the ladder up the back
// building's east side (300 high), a crouch spot behind the low cover wall
// and a wall-stick spot against the building's east wall, each with the
// zone its record gives.
#pragma once

#include <memory>
#include <string>

#include "core/ZeTypes.h"

class rLayout;

namespace stagetool {

constexpr const char* kLayoutStageObjects = "stage\\s100\\scr\\s100_id001";
constexpr f32 kStageLadderHeight = 300.0f;
struct StageObjectRow {
  const char* mClass;
  f32 mPos[3];
  f32 mYaw;
};
constexpr StageObjectRow kStageObjectRows[] = {
    {"uOmLadderV", {-585.0f, 0.0f, 1030.0f}, 1.57079633f},   // facing +x, off the building's side
    {"uOmCrouch", {450.0f, 0.0f, -720.0f}, 0.0f},            // facing +z, into the cover wall
    {"uOmWallStick", {-585.0f, 0.0f, 850.0f}, -1.57079633f},  // back to the building's east wall
};

std::unique_ptr<rLayout> stageObjectList();
// The archive the stage's load asks for each of these classes, empty (the
// stand-in units take nothing from it).
bool writeStageObjectArchives(const std::string& root);

}  // namespace stagetool
