// Enemy 22's test set: a skeleton with the joints the unit and its actions
// read (the neck chain 1-4 and the eyes 56, 57, the weapon hand 8, the root
// 0 of the death effect) and the motion list its actions play, with lengths
// that reach every frame they look at. Output depends on nothing else.
#pragma once

#include <optional>
#include <vector>

#include "tools/formats/ModelWriter.h"
#include "tools/formats/MotionWriter.h"

namespace em22Build {

constexpr u8 kJointNumbers[] = {0, 1, 2, 3, 4, 8, 56, 57};
constexpr u32 kJointNum = sizeof(kJointNumbers);

struct MotionLength {
  u32 number;
  u32 frames;
};
// Each motion of list 0 the actions play and its length in frames.
constexpr MotionLength kMotions[] = {
    {0, 60},   {1, 60},   {5, 90},   {6, 90},   {7, 30},   {8, 20},   {10, 40},  {11, 20},  {20, 30},
    {33, 40},  {35, 90},  {36, 90},  {37, 90},  {40, 90},  {42, 30},  {45, 110}, {46, 120}, {50, 60},
    {51, 70},  {52, 60},  {60, 120}, {61, 90},  {62, 100}, {63, 90},  {64, 100}, {70, 80},  {71, 40},
    {80, 40},  {81, 40},  {95, 60},  {100, 40}, {101, 30}, {102, 70}, {105, 40}, {106, 30}, {107, 70},
    {110, 60}, {111, 60}, {112, 50}, {115, 30},
};
// The frames of a motion of the list; 0 when it has none.
u32 motionFrames(u32 number);

// The skeleton (no geometry) and the motion list (each motion plays once).
modelWriter::Model model();
std::vector<std::optional<motionWriter::Motion>> motions();

}  // namespace em22Build
