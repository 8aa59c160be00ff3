// Path lengths of strip points: chords summed along each kind of segment.
#include "effect/particle/EffectPathLengths.h"

#include <algorithm>

#include "geometry/ZeCurve.h"

namespace {

f32 distance(const ZeVector3& a, const ZeVector3& b) { return (b - a).length(); }

// The point of the cubic through v0..v3 (parameters 0..3) at f of the
// whole range.
ZeVector3 cubicAt(const ZeVector4 c[5], f32 f) {
  // Maps f from 0..1 to the parameter 0..3, so f = 1/3 lands on the second point. The sum below is
  // Horner's scheme, with c[1] the constant term and c[4] the cubic one.
  const f32 u = 3.0f * f;
  ZeVector3 out;
  for (int k = 0; k < 3; ++k) out[k] = ((c[4][k] * u + c[3][k]) * u + c[2][k]) * u + c[1][k];
  return out;
}

}  // namespace

namespace EffectPath {

f32 measurePolyline(const ZeVector3* points, u32 n, bool closed, f32* out, u32 room, u32 steps) {
  if (n < 2) return 0.0f;
  steps = std::max<u32>(steps, 1);
  f32 total = 0.0f;
  const u32 segments = closed ? n : n - 1;
  // Counts entries even past room, so a short table cuts off the writes but not the returned
  // length.
  u64 k = 0;
  for (u32 i = 0; i < segments; ++i) {
    // With points 10 apart and 4 steps, the entries are start + 2.5, + 5, + 7.5 and + 10. The
    // modulo joins the last point to the first on a closed path.
    const f32 start = total, d = distance(points[i], points[(i + 1) % n]);
    // The segment's end is its start plus its whole length, whatever the
    // rounding of the steps before it.
    for (u32 j = 1; j < steps; ++j, ++k)
      if (k < room) out[k] = start + d * (f32(j) / f32(steps));
    total = start + d;
    if (k < room) out[k] = total;
    ++k;
  }
  return total;
}

f32 measureHermiteSegment(const ZeVector3* p, u32 steps, f32* out, f32 start) {
  // Also keeps out[steps - 1] below from indexing before the table.
  if (steps == 0) return start;
  f32 length = start;
  ZeVector3 last = p[0];
  const ZeVector3 t0 = p[1] - p[0], t1 = p[2] - p[1];
  for (u32 i = 1; i < steps; ++i) {
    const f32 u = f32(i) / f32(steps), u2 = u * u, u3 = u2 * u;
    // The weights give p[0] at u = 0 and p[1] at u = 1. The loop stops one step short, so the last
    // chord ends on p[1] itself, free of rounding; with steps = 1 the length is the straight
    // chord.
    const ZeVector3 q = p[0] * (2 * u3 - 3 * u2 + 1) + t0 * (u3 - 2 * u2 + u) + p[1] * (3 * u2 - 2 * u3) + t1 * (u3 - u2);
    length += distance(last, q);
    out[i - 1] = length;
    last = q;
  }
  length += distance(last, p[1]);
  out[steps - 1] = length;
  return length;
}

f32 measureCubicSegment(const ZeVector3* p, u32 segment, f32* out, f32 start, u32 steps) {
  ZeVector4 c[5];
  ZeCurve::cubicCoefficients(p, c);
  f32 length = start;
  // Each segment is a third of the cubic's range: segment 1 with 2 steps starts at 1/3 and samples
  // 1/2 and 2/3.
  const f32 from = f32(segment) / 3.0f;
  ZeVector3 last = cubicAt(c, from);
  for (u32 i = 1; i <= steps; ++i) {
    const ZeVector3 q = cubicAt(c, from + f32(i) / (3.0f * f32(steps)));
    length += distance(last, q);
    out[i - 1] = length;
    last = q;
  }
  return length;
}

void measurePath(const ZeVector3* points, u32 n, u32 kind, bool closed, u32 perSegment, u32 lineSteps, f32* table,
                 u32 room) {
  if (n < 2) return;
  auto at = [&](u32 i) -> const ZeVector3& { return points[i % n]; };
  const u32 segments = closed ? n : n - 1;
  const u32 w = perSegment;
  switch (kind) {
    case 1:
      measurePolyline(points, n, closed, table, room, lineSteps);
      break;
    case 2: {
      if (w == 0) break;
      f32 total = 0;
      u64 k = 0;
      for (u32 i = 0; i < segments && k + w <= room; ++i, k += w) {
        // Only segment n - 2 gets here; it has no point after its end to take a tangent from, and
        // at(i + 2) would wrap round to the first point.
        if (!closed && i + 2 >= n) {
          // The open path's last segment is straight, in w equal parts.
          const f32 step = distance(points[n - 2], points[n - 1]) / f32(w);
          for (u32 j = 0; j < w; ++j) table[k + j] = total += step;
          continue;
        }
        const ZeVector3 window[3] = {at(i), at(i + 1), at(i + 2)};
        total = measureHermiteSegment(window, w, table + k, total);
      }
      break;
    }
    case 3: {
      if (w == 0) break;
      f32 total = 0;
      u64 k = 0;
      for (u32 i = 0; i < segments && k + w <= room; ++i, k += w) {
        // The four-point window around segment i and which third it is.
        u32 start = i == 0 ? 0 : i - 1, third = i == 0 ? 0 : 1;
        if (closed) {
          // Adding n before subtracting keeps i = 0 from going below zero; at() brings the index
          // back into range.
          start = i + n - 1, third = 1;
        } else if (n < 4) {
          // With 2 or 3 points a single window serves the whole path, and at() fills it by
          // repeating points from the start: 0, 1, 2, 0 for three.
          start = 0, third = std::min(i, 2u);
        } else if (i + 2 >= n) {
          start = n - 4, third = 2;
        }
        const ZeVector3 window[4] = {at(start), at(start + 1), at(start + 2), at(start + 3)};
        total = measureCubicSegment(window, third, table + k, total, w);
      }
      break;
    }
    default:
      break;
  }
}

}  // namespace EffectPath
