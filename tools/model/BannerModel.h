// A cloth banner hung on a wall: one face toward -z, lit by the scene, its
// one material of the standard technique over a picture that repeats along
// u (a deep red cloth between gold hems, gold chevrons pointing along -u),
// so a scrolling model raising its first UV offset makes the chevrons run
// along the cloth the way they point. The sheet is skinned to a rod joint
// along its top and to columns of joints hanging from it, which a cloth
// unit swings (its definition is clothDefine's) while the model's one
// motion sways the rod. Output depends on the arguments alone.
#pragma once

#include <string>
#include <vector>

#include "tools/formats/ModelWriter.h"
#include "tools/formats/MotionWriter.h"

namespace bannerModel {

// The picture's size in texels and how often it repeats across the sheet.
constexpr u32 kPictureWidth = 128, kPictureHeight = 64;
constexpr f32 kRepeats = 3.0f;

// The skeleton: the root (number 0) at the model's origin, the rod along
// the sheet's top edge (number 1, at the top edge's middle) and kColumns
// columns of kRows joints each, the first on the top edge, then evenly
// down to a row step above the bottom edge. Joint numbers equal indices.
constexpr u32 kColumns = 5, kRows = 4;
constexpr u8 kRootJoint = 0, kRodJoint = 1;
constexpr u32 kJointNum = 2 + kColumns * kRows;
constexpr u8 columnJoint(u32 column, u32 row) { return u8(2 + column * kRows + row); }

// The sheet's corners: x from left to right, y from bottom to top, at
// depth z, its front toward -z. Its texture coordinates run u 0 to kRepeats
// from the left edge and v 0 to 1 from the top. Each vertex row lies on a
// row of joints (the bottom edge on the lowest one's), each vertex on its
// column's joint or halfway between two columns.
modelWriter::Model model(const std::string& texture, f32 left, f32 right, f32 bottom, f32 top, f32 z);
// The picture as a texture file.
std::vector<u8> texture();
// The picture's colour at (u, v) of one repeat (both 0 to 1), as the
// texture's top level holds it: red, green, blue.
void colourAt(f32 u, f32 v, u8 rgb[3]);

// The rod's sway: motion 0 of the list, looping over kSwayFrames, moves
// the rod across (along x) by kSwayAcross · sin(2π f / kSwayFrames) from
// its place at `rod` (in the root's space: the top edge's middle).
constexpr u32 kSwayFrames = 90;
constexpr f32 kSwayAcross = 12.0f;
f32 swayAt(f32 frame);
std::vector<u8> swayMotionList(const f32 rod[3]);

// The cloth definition ("cdf") of a sheet `height` tall: one type-0 chain
// per column (its joints top first), in world space (the apply-world bit),
// four iterations, its tail reaching the bottom edge; its top particle
// pinned to the animated joint and every particle below held within
// ±kLimitDegrees of the segment above it.
constexpr f32 kLimitDegrees = 30.0f;
std::vector<u8> clothDefine(f32 height);

}  // namespace bannerModel
