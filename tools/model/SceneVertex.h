// The vertices our model writers lay out, in the render core's built-in
// declarations that a material's vertex type (its "blend mode" bits) selects,
// both 32 bytes in one stream:
// - skinned models (with joints; the engine gives the shaders the model's
//   box): vertex type 0, declarations 5 and 0. The position as three 16-bit
//   values quantised over the model's box and a pad, joint index bytes (slots
//   of the primitive's palette), weight bytes, normal and tangent bytes, two
//   half-float coordinate pairs.
// - rigid models (no joints): vertex type 3, declarations 6 and 8. The
//   position as three floats, normal and tangent bytes, two half-float
//   coordinate pairs, a colour.
// The shaders tell the two apart by the material's "Skin" digit (its first
// technique digit): 0 for rigid models, 1 for skinned ones.
#pragma once

#include <vector>

#include "core/ZeTypes.h"

namespace sceneVertex {

constexpr u32 kStride = 32;
constexpr u32 kSkinnedVertexType = 0;
constexpr u32 kRigidVertexType = 3;
constexpr u32 kSkinnedSkin = 1, kRigidSkin = 0;
// Skinned models whose vertices their joints move (the vertex stage blends
// the joint palette's matrices): the "Skin" digit the figures take.
constexpr u32 kPaletteSkin = 2;
// Skinned layout.
constexpr u32 kJointOffset = 8;
constexpr u32 kWeightOffset = 12;
constexpr u32 kNormalOffset = 16;
constexpr u32 kTangentOffset = 20;
constexpr u32 kUvOffset = 24;
// Rigid layout.
constexpr u32 kRigidNormalOffset = 12;
constexpr u32 kRigidTangentOffset = 16;
constexpr u32 kRigidUvOffset = 20;
constexpr u32 kRigidColourOffset = 28;

struct Vertex {
  f32 position[3] = {};
  u8 joints[4] = {};  // skinned only
  u8 weights[4] = {255, 0, 0, 0};
  f32 normal[3] = {0, 1, 0};
  f32 tangent[3] = {1, 0, 0};
  f32 uv[2] = {};  // the first pair; the second stays 0
};

// p over [lo, lo + size] as 0 to 32767; 0 for an empty extent.
u16 quantise(f32 p, f32 lo, f32 size);
// A coordinate of 0 or more as a half float, rounded to nearest (world-scale
// coordinates of a stage run past 1); below the smallest normal half it is
// 0, above the largest the largest.
constexpr f32 kHalfMax = 65504.0f;
u16 halfOf(f32 v);
// A unit component (-1..1) as a byte, 0.5 x (n + 1) x 255 rounded.
u8 unitByte(f32 n);
// The skinned layout, the position quantised over the box from `lo` of
// `size` per axis.
void putSkinned(std::vector<u8>* out, const Vertex& v, const f32 lo[3], const f32 size[3]);
// The rigid layout, in white.
void putRigid(std::vector<u8>* out, const Vertex& v);

}  // namespace sceneVertex
