// Running lengths along the paths of strip points that effects move their
// particles on: polylines, Hermite segments and the cubic through a window
// of four points. The effect units' move type 3 and the effect set's strip
// paths share them, so one path measures alike wherever it is read.
#pragma once

#include "core/math/ZeVector.h"

namespace EffectPath {
// `steps` equal steps a segment along a polyline of n points (and the
// closing segment when closed); entries past `room` are not written. The
// whole length; 0 for fewer than 2 points.
f32 measurePolyline(const ZeVector3* points, u32 n, bool closed, f32* out, u32 room, u32 steps = 1);
// `steps` running lengths along the Hermite segment from p[0] to p[1]
// (tangents p1 - p0 and p2 - p1), from `start`; the end length.
f32 measureHermiteSegment(const ZeVector3* p, u32 steps, f32* out, f32 start);
// `steps` running lengths along third `segment` (0-2) of the cubic through
// the four points, from `start`; the end length.
f32 measureCubicSegment(const ZeVector3* p, u32 segment, f32* out, f32 start, u32 steps);
// The table of a path of n points by its curve kind: 1 a polyline of
// `lineSteps` equal steps a segment, 2 Hermite and 3 cubic segments of
// `perSegment` entries each; the closing segments too when closed. Every
// entry holds the running length from the path's start; a segment that
// does not fit whole in `room` entries is left, as is every other kind.
void measurePath(const ZeVector3* points, u32 n, u32 kind, bool closed, u32 perSegment, u32 lineSteps, f32* table,
                 u32 room);
}  // namespace EffectPath
