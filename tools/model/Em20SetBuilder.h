// The heavy enemy 20's test set: the biped renumbered to the joint numbers
// the enemy's code names (the weapon at 190, the eyes at 56 and 57) and a
// motion list with a motion at every number its actions play.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "tools/formats/ModelWriter.h"
#include "tools/formats/MotionWriter.h"

namespace em20Build {

constexpr u32 kWeaponJointNo = 190;
constexpr u32 kEyeJointNo[2] = {56, 57};
// Motions 0-52 of list 0 (the walk where the enemy moves, the idle pose
// elsewhere).
constexpr u32 kMotionNum = 53;

modelWriter::Model model();
std::vector<std::optional<motionWriter::Motion>> motions();
// Writes em2000.mod and em20.lmt into an existing folder; false when a file
// cannot be written.
bool writeSet(const std::string& folder);

}  // namespace em20Build
