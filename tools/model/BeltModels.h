// Stage 307's belt line, stage 314's moving floor and stage 301's stairs:
// the belt conveyor, its shutter, the steel box that rides it, the sliding
// floor section and the staircase piece.
// All four share one picture: the belt's rubber ribs on its left half
// (running along v, so the belt's scrolling offset moves them along the
// belt) and four plain colours on its right half, which the other faces
// take. Units are centimetres; output depends on the arguments alone.
#pragma once

#include <string>
#include <vector>

#include "tools/formats/ModelWriter.h"

namespace beltModels {

// The picture's size in texels; the ribs repeat kRibsPerRepeat times down
// one repeat of v.
constexpr u32 kPictureSize = 64;
constexpr u32 kRibsPerRepeat = 4;
// The belt's length of one repeat of the ribs: its texture's v grows by 1
// over this much belt, so an offset of frame speed / kRibRepeat moves the
// ribs as far as the plates.
constexpr f32 kRibRepeat = 360.0f;
// The picture as a texture file, and its colour at (u, v) of one repeat.
std::vector<u8> texture();
void colourAt(f32 u, f32 v, u8 rgb[3]);

// The belt: a ribbed top kBeltHeight above its foot, kBeltHalfLength
// either side of its origin along x and kBeltHalfWidth along z, on a dark
// frame. One joint, the root.
constexpr f32 kBeltHalfLength = 1200.0f, kBeltHalfWidth = 100.0f, kBeltHeight = 20.0f;
modelWriter::Model belt(const std::string& texture);
// The shutter: a steel gate across the belt (kShutterHalfWidth either side
// of its origin along z, kShutterGateHeight high, striped yellow and black
// along its foot) on joint 0, which the shutter raises; its posts and
// lintel on joint 1 (a second root), which stay.
constexpr u8 kShutterGateJoint = 0, kShutterFrameJoint = 1;
constexpr f32 kShutterHalfWidth = 130.0f, kShutterGateHeight = 170.0f, kShutterFrameHeight = 360.0f;
modelWriter::Model shutter(const std::string& texture);
// The steel box: a plate cube kSteelBoxHalf either side of its origin
// across and kSteelBoxHalf * 2 high, dark bands round its edges.
constexpr f32 kSteelBoxHalf = 40.0f;
modelWriter::Model steelBox(const std::string& texture);
// The floor section: a steel deck kFloorHalf[0] and kFloorHalf[2] either
// side of its origin along x and z, its top at the origin and
// 2 * kFloorHalf[1] thick, a yellow edge round its top and dark girders
// under it.
constexpr f32 kFloorHalf[3] = {300.0f, 20.0f, 400.0f};
modelWriter::Model floorSection(const std::string& texture);
// A staircase piece of stage 301: a steel flight of kFlightSteps steps
// rising kFlightRise along +x from x -kFlightHalfLength to
// kFlightHalfLength, kFlightHalfWidth either side of z 0, its foot at the
// origin, yellow nosings on its steps. The flight rides joint 1 (a child
// of the root at the origin), which the stairs' motions lift and turn.
constexpr u8 kFlightJoint = 1;
constexpr u32 kFlightSteps = 10;
constexpr f32 kFlightHalfLength = 500.0f, kFlightRise = 600.0f, kFlightHalfWidth = 150.0f;
modelWriter::Model stairFlight(const std::string& texture);
// A collapsing pole of stage 301's escape: a steel post kPoleHeight high
// and 2 * kPoleHalf square on joint kPoleJoint (a child of the root at its
// foot, which the pole's motions tip over about x), a yellow band under its
// top and a dark foot plate on the root, which stays.
constexpr u8 kPoleJoint = 1;
constexpr f32 kPoleHeight = 320.0f, kPoleHalf = 12.0f;
modelWriter::Model collapsePole(const std::string& texture);

}  // namespace beltModels
