// The laser sight's beam model: a thin eight-sided tube on three joints
// (numbers 0, 1 and 2, all roots at the origin in the bind pose). Each
// joint carries one ring of the tube, a circle of kBeamRingRadius about
// its own z axis; the sight puts the joints at the beam's start, its
// vanish point and its end, so the tube runs between the three points.
// One material of the standard technique, unlit and unshadowed, whose
// colour the sight writes every frame. Output depends on nothing.
#pragma once

#include "tools/formats/ModelWriter.h"

namespace beamModel {

constexpr u32 kBeamJointNum = 3;
constexpr u32 kBeamSegments = 8;
constexpr f32 kBeamRingRadius = 0.5f;
// The beam may reach across a stage from its first joint: its bound says so.
constexpr f32 kBeamBoundRadius = 100000.0f;
constexpr const char* kBeamBaseMap = "system\\texture\\NullWhite";

modelWriter::Model model();

}  // namespace beamModel
