// The test weapon of the weapon unit code: a rigid weapon skeleton with the
// joints the weapon code reads (barrel, cartridge port, muzzle) and a motion
// list of known lengths, through the model and motion-list writers. Output
// depends on the arguments alone.
#pragma once

#include <optional>
#include <vector>

#include "tools/formats/ModelWriter.h"
#include "tools/formats/MotionWriter.h"

namespace weaponBuild {

// Joint numbers in index order: root 0, body 1-2, grip 5-8, barrel 10, the
// string and limbs 20-22, muzzle 100, sight 101, cartridge port 102, tip 103.
constexpr u8 kJointNumbers[] = {0, 1, 2, 5, 6, 7, 8, 10, 20, 21, 22, 100, 101, 102, 103};
constexpr u32 kJointNum = sizeof(kJointNumbers);
constexpr u8 kBarrelJoint = 10;
constexpr u8 kCartridgeJoint = 102;
// Where the cartridge port sits in the weapon's space (the root at the origin
// and every other joint a plain offset from its parent).
constexpr f32 kCartridgePort[3] = {4.0f, 3.0f, -2.0f};

// The motion numbers of the standard list and their lengths in frames: the
// idle 0, fire 2 and its empty variant 3, reload 4, ready 10/12/14, the
// second character's empty fire 23, the long motions 40-48 (mounted gun,
// bow, reload variant) and the launcher loads 50-55.
struct MotionLength {
  u32 number;
  u32 frames;
};
constexpr MotionLength kMotions[] = {
    {0, 30},  {1, 30},  {2, 12},  {3, 12},  {4, 40},  {10, 20}, {12, 20}, {14, 20}, {23, 12},
    {40, 40}, {41, 30}, {42, 30}, {43, 30}, {44, 24}, {45, 24}, {46, 16}, {47, 20}, {48, 20},
    {50, 48}, {51, 48}, {52, 36}, {53, 36}, {54, 48}, {55, 48},
};
// The frames of a motion number of the standard list; 0 when it has none.
u32 motionFrames(u32 number);

// The weapon skeleton (no geometry).
modelWriter::Model weaponModel();
// A motion list holding exactly the numbers given (each may loop from frame
// 0, so the attributes a weapon asks for decide); the standard
// list without arguments. Numbers outside kMotions get 10 frames.
std::vector<std::optional<motionWriter::Motion>> weaponMotions();
std::vector<std::optional<motionWriter::Motion>> weaponMotions(const std::vector<u32>& numbers);

}  // namespace weaponBuild
