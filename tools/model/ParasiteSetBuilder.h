// The test sets of the two parasite forms, enemies 0b and 0c: skeletons with
// the joints their units and actions read and the motion lists they play,
// every motion number present. Output depends on nothing else.
// The hit, push-out and zone-shape rows of their resource tables have no
// file form yet, so the sets hold the model and motion rows only.
#pragma once

#include <optional>
#include <vector>

#include "tools/formats/ModelWriter.h"
#include "tools/formats/MotionWriter.h"

namespace em0bBuild {

// The root, the body its drop effect leaves from, the head, and the two
// joints others aim at.
constexpr u8 kJointNumbers[] = {0, 1, 2, 15, 16};
constexpr u32 kJointNum = sizeof(kJointNumbers);
// List 0 holds the enemy's motions 0-76 and the grabbed player's at 200-201
// and 210-211 (the player plays them from the enemy's list).
constexpr u32 kOwnMotionNum = 77;
constexpr u32 kPlayerMotions[] = {200, 201, 210, 211};
constexpr u32 kMotionFrames = 30;

modelWriter::Model model();
std::vector<std::optional<motionWriter::Motion>> motions();

}  // namespace em0bBuild

namespace em0cBuild {

// The body: the root, the core and the mounts of the four tentacles
// (100-103) with the rescue point 104.
constexpr u8 kJointNumbers[] = {0, 1, 100, 101, 102, 103, 104};
constexpr u32 kJointNum = sizeof(kJointNumbers);
// A tentacle: three joints in a chain.
constexpr u8 kTentacleJointNumbers[] = {0, 1, 2};
constexpr u32 kTentacleJointNum = sizeof(kTentacleJointNumbers);
// The body's list (motions 0-42), the seized player's (0-3, and 10-13 for
// the other body type) and the tentacles' (0, 1).
constexpr u32 kBodyMotionNum = 43;
constexpr u32 kSeizedMotions[] = {0, 1, 2, 3, 10, 11, 12, 13};
constexpr u32 kTentacleMotionNum = 2;
constexpr u32 kMotionFrames = 30;

modelWriter::Model model();
modelWriter::Model tentacleModel();
std::vector<std::optional<motionWriter::Motion>> bodyMotions();
std::vector<std::optional<motionWriter::Motion>> seizedMotions();
std::vector<std::optional<motionWriter::Motion>> tentacleMotions();

}  // namespace em0cBuild
