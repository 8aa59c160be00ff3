// The axis-frame and single-vector routines of cSub: rotation frames from a
// direction and a hint, the angle between vectors, the reflection that always
// leaves a surface and the rotation about an axis through a pivot.
#include <cmath>

#include "game/pawn/sub/cSub.h"

namespace cSubFrame {

// v / |v|; false for a zero (or non-finite) length, leaving v alone.
bool normalise(ZeVector3& v) {
  const f32 len = v.length();
  if (!(len > 0.0f) || !std::isfinite(len)) return false;
  v *= 1.0f / len;
  return true;
}

enum class Cross { kDirHint, kHintDir };

// The shared body of the six builders. cross picks d x h (then t x d) or
// h x d (then d x t); dirRow and hintRow say where d and h' go, t takes the
// remaining row.
ZeMatrix& buildFrame(ZeMatrix& out, ZeVector3& d, ZeVector3& h, Cross cross, int dirRow, int hintRow) {
  ZeVector3 dir = d, t, hint;
  bool ok = normalise(dir);
  if (ok) {
    t = cross == Cross::kDirHint ? dir.cross(h) : h.cross(dir);
    ok = normalise(t);
  }
  if (ok) {
    hint = cross == Cross::kDirHint ? t.cross(dir) : dir.cross(t);
    ok = normalise(hint);
  }
  if (!ok) {
    out = ZeMatrix::identity();
    return out;
  }
  d = dir;
  h = hint;
  ZeVector3 rows[3];
  rows[dirRow] = dir;
  rows[hintRow] = hint;
  rows[3 - dirRow - hintRow] = t;
  return cSub::matrixFromAxes(out, rows[0], rows[1], rows[2]);
}

}  // namespace cSubFrame

ZeMatrix& cSub::matrixFromAxes(ZeMatrix& out, const ZeVector3& x, const ZeVector3& y, const ZeVector3& z) {
  out = ZeMatrix::identity();
  out[0] = {x.x, x.y, x.z, 0.0f};
  out[1] = {y.x, y.y, y.z, 0.0f};
  out[2] = {z.x, z.y, z.z, 0.0f};
  return out;
}

ZeMatrix& cSub::matrixFromAxesXY(ZeMatrix& out, ZeVector3& d, ZeVector3& h) {
  return cSubFrame::buildFrame(out, d, h, cSubFrame::Cross::kDirHint, 0, 1);
}

ZeMatrix& cSub::matrixFromAxesYZ(ZeMatrix& out, ZeVector3& d, ZeVector3& h) {
  return cSubFrame::buildFrame(out, d, h, cSubFrame::Cross::kDirHint, 1, 2);
}

ZeMatrix& cSub::matrixFromAxesZX(ZeMatrix& out, ZeVector3& d, ZeVector3& h) {
  return cSubFrame::buildFrame(out, d, h, cSubFrame::Cross::kDirHint, 2, 0);
}

ZeMatrix& cSub::matrixFromAxesYX(ZeMatrix& out, ZeVector3& d, ZeVector3& h) {
  return cSubFrame::buildFrame(out, d, h, cSubFrame::Cross::kHintDir, 1, 0);
}

ZeMatrix& cSub::matrixFromAxesZY(ZeMatrix& out, ZeVector3& d, ZeVector3& h) {
  return cSubFrame::buildFrame(out, d, h, cSubFrame::Cross::kHintDir, 2, 1);
}

ZeMatrix& cSub::matrixFromAxesXZ(ZeMatrix& out, ZeVector3& d, ZeVector3& h) {
  return cSubFrame::buildFrame(out, d, h, cSubFrame::Cross::kHintDir, 0, 2);
}

f32 cSub::angleBetween(const ZeVector3& a, const ZeVector3& b) {
  const f32 lengths = a.length() * b.length();
  if (!(lengths > 0.0f)) return 0.0f;
  return acosClamped(a.dot(b) / lengths);
}

ZeVector3& cSub::reflectAway(ZeVector3& out, const ZeVector3& v, const ZeVector3& n) {
  ZeVector3 unit = n;
  if (!cSubFrame::normalise(unit)) {
    out = v;
    return out;
  }
  out = v + unit * (2.0f * std::fabs(v.dot(unit)));
  return out;
}

void cSub::matrixRotateAroundPoint(ZeMatrix& out, const ZeVector3& axis, const ZeVector3& p, f32 angle) {
  const f32 s = std::sin(angle * 0.5f);
  const f32 x = axis.x * s, y = axis.y * s, z = axis.z * s, w = std::cos(angle * 0.5f);
  out = ZeMatrix::identity();
  out[0] = {1 - 2 * (y * y + z * z), 2 * (x * y + w * z), 2 * (x * z - w * y), 0.0f};
  out[1] = {2 * (x * y - w * z), 1 - 2 * (x * x + z * z), 2 * (y * z + w * x), 0.0f};
  out[2] = {2 * (x * z + w * y), 2 * (y * z - w * x), 1 - 2 * (x * x + y * y), 0.0f};
  const ZeVector3 turned = out.transformVector(p);
  out[3] = {p.x - turned.x, p.y - turned.y, p.z - turned.z, 1.0f};
}
