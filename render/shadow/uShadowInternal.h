// What the shadow-map unit's passes share: the cube-face views, the planes
// of a projected volume, the technique selection of full-screen work and the
// sort-key groups of the nested passes.
#pragma once

#include "core/math/ZeVector.h"

class cTrans;

namespace shadowpass {

// The view of cube face `face` (0-5: +x, -x, +y, -y, +z, -z) from `eye`:
// a left-handed look-at along the face's direction with the face's up.
ZeMatrix cubeFaceView(const ZeVector3& eye, u32 face);

// Six planes of the volume of `viewProjection` between depth 0 and `farZ`:
// its inverse (the identity when singular) takes the corners (±1, ±1, farZ)
// and (±1, ±1, 0) to the world, and plane k goes through the corners of row
// k of `rows` (corner order (1,1,farZ), (1,1,0), (-1,1,farZ), (-1,1,0),
// (1,-1,farZ), (1,-1,0), (-1,-1,farZ), (-1,-1,0)), with normal
// normalise((B - C) x (A - C)) and offset -normal . C.
void volumePlanes(const ZeMatrix& viewProjection, f32 farZ, const int (&rows)[6][3], ZeVector4* planes);

// The context's technique and variation, marked for capture.
void selectTechnique(cTrans* context, u32 technique, u32 variation);
// The pass state's sort-key group and order.
void setGroup(cTrans* context, u32 group, u32 order);

// Sort-key groups of the casting and blocking passes: targets and clears
// first, work that reads the casters' result after every caster.
constexpr u32 kGroupTargets = 0, kOrderTargets = 0x8000;
constexpr u32 kGroupAfter = 14;
constexpr u32 kClearFlags = 0x5;  // depth and colour
constexpr u32 kClearColour = 0xFFFFFFFF;
constexpr u32 kPassColour = 0xFFFFFFFF;

}  // namespace shadowpass
