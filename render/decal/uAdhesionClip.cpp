// Triangle decals: one stage triangle clipped to the side faces of a decal
// box and stored as a fan of triangle nodes; and the fold of a point onto a
// hit triangle's plane that callers use to place the box.
#include <cmath>
#include <cstring>
#include <utility>

#include "geometry/ZeGeomMath.h"
#include "render/decal/uAdhesion.h"

namespace {

constexpr f32 kClipKeep = 0.9999f;       // kept vertices are pulled this far inside
constexpr f32 kClipMinDelta = 0.0001f;   // an edge shorter than this along an axis crosses no side
constexpr f32 kClipSame = 1e-6f;         // points this close in box space are one point
constexpr f32 kFoldParallel = 0.9999f;

// The clipped polygon: world points with their box coordinates, duplicates
// dropped and never more than the list holds.
struct ClipPoints {
  ZeVector3 mWorld[uAdhesion::kPointMax];
  ZeVector3 mBox[uAdhesion::kPointMax];
  u32 mOrder[uAdhesion::kPointMax];
  u32 mNum = 0;

  void add(const ZeVector3& world, const ZeVector3& box) {
    for (u32 i = 0; i < mNum; ++i)
      if (std::fabs(mBox[i].x - box.x) <= kClipSame && std::fabs(mBox[i].y - box.y) <= kClipSame &&
          std::fabs(mBox[i].z - box.z) <= kClipSame)
        return;
    if (mNum == uAdhesion::kPointMax) return;
    mWorld[mNum] = world;
    mBox[mNum] = box;
    mOrder[mNum] = 0;
    ++mNum;
  }
};

}  // namespace

bool uAdhesion::projectDecal(s32 n, s32 key, const ZeMatrix& box, const f32 (*triangle)[4], const ZeVector3& normal,
                             f32 d) {
  ZeVector3 world[3], proj[3];
  for (u32 i = 0; i < 3; ++i) {
    world[i] = ZeVector3(triangle[i][0], triangle[i][1], triangle[i][2]);
    proj[i] = ZeGeomMath::transformProject(world[i], box);
  }
  // Wholly beyond one side: nothing can be added (callers hand in every
  // triangle their box query found, most of them beside the decal).
  const auto beyond = [&](auto side) { return side(proj[0]) && side(proj[1]) && side(proj[2]); };
  if (beyond([](const ZeVector3& p) { return p.x > 1.0f; }) || beyond([](const ZeVector3& p) { return p.x < -1.0f; }) ||
      beyond([](const ZeVector3& p) { return p.y > 1.0f; }) || beyond([](const ZeVector3& p) { return p.y < -1.0f; }))
    return true;

  // One decal's triangles arrive one by one with the same box: its inverse
  // and tangent are kept from the last call.
  if (!mbClipCache || std::memcmp(&mClipBox, &box, sizeof(ZeMatrix)) != 0) {
    mClipBox = box;
    mClipInverse = ZeGeomMath::inverse(box);
    mClipTangent = ZeGeomMath::normalizeOrKeep(ZeGeomMath::transformProject({1, 0, 0.5f}, mClipInverse) -
                                               ZeGeomMath::transformProject({0, 0, 0.5f}, mClipInverse));
    mbClipCache = true;
  }
  const ZeMatrix& inv = mClipInverse;
  const ZeVector3 tangent = mClipTangent;

  ClipPoints points;
  u32 kept = 0;
  for (u32 i = 0; i < 3; ++i) {
    if (std::fabs(proj[i].x) <= 1.0f && std::fabs(proj[i].y) <= 1.0f) {
      points.add(world[i], proj[i]);
      ++kept;
      proj[i].x = std::fmax(-kClipKeep, std::fmin(kClipKeep, proj[i].x));
      proj[i].y = std::fmax(-kClipKeep, std::fmin(kClipKeep, proj[i].y));
    }
  }

  if (kept < 3) {
    // Where the edges cross the four sides.
    for (u32 i = 0; i < 3; ++i) {
      const u32 j = (i + 1) % 3;
      const ZeVector3 dp = proj[j] - proj[i];
      const ZeVector3 dw = world[j] - world[i];
      if (std::fabs(dp.x) > kClipMinDelta)
        for (f32 line : {1.0f, -1.0f}) {
          const f32 t = (line - proj[i].x) / dp.x;
          const f32 y = proj[i].y + t * dp.y;
          if (t >= 0.0f && t <= 1.0f && std::fabs(y) <= 1.0f)
            points.add(world[i] + dw * t, {line, y, proj[i].z + t * dp.z});
        }
      if (std::fabs(dp.y) > kClipMinDelta)
        for (f32 line : {1.0f, -1.0f}) {
          const f32 t = (line - proj[i].y) / dp.y;
          const f32 x = proj[i].x + t * dp.x;
          if (t >= 0.0f && t <= 1.0f && std::fabs(x) <= 1.0f)
            points.add(world[i] + dw * t, {x, line, proj[i].z + t * dp.z});
        }
    }
    // Box corners strictly inside the projected triangle, at its depth there.
    const ZeVector3 m = (proj[1] - proj[0]).cross(proj[2] - proj[0]);
    const f32 dist = -m.dot(proj[0]);
    const f32 corners[4][2] = {{-1, -1}, {1, -1}, {-1, 1}, {1, 1}};
    for (const auto& c : corners) {
      const f32 cx = c[0], cy = c[1];
      const f32 e0 = (proj[1].x - proj[0].x) * (cy - proj[0].y) - (cx - proj[0].x) * (proj[1].y - proj[0].y);
      const f32 e1 = (proj[2].x - proj[1].x) * (cy - proj[1].y) - (cx - proj[1].x) * (proj[2].y - proj[1].y);
      const f32 e2 = (proj[0].x - proj[2].x) * (cy - proj[2].y) - (cx - proj[2].x) * (proj[0].y - proj[2].y);
      if (!(e1 * e0 > 0.0f && e2 * e0 > 0.0f) || m.z == 0.0f) continue;
      const f32 z = -(m.x * cx + m.y * cy + dist) / m.z;
      points.add(ZeGeomMath::transformProject({cx, cy, z}, inv), {cx, cy, z});
    }
  }

  if (points.mNum > mTriangleFree) return false;
  if (points.mNum < 3) return true;

  // Clockwise around the first point seen from the normal's side: each pair
  // counts one for the point that comes later.
  const u32 num = points.mNum;
  const ZeVector3& p0 = points.mWorld[0];
  for (u32 i = 1; i < num; ++i)
    for (u32 j = i + 1; j < num; ++j) {
      const f32 s = normal.dot((points.mWorld[i] - p0).cross(points.mWorld[j] - p0));
      ++points.mOrder[s > 0.0f ? i : j];
    }
  for (u32 pass = 1; pass < num; ++pass)
    for (u32 i = 1; i + 1 < num; ++i)
      if (points.mOrder[i + 1] < points.mOrder[i]) {
        std::swap(points.mOrder[i], points.mOrder[i + 1]);
        std::swap(points.mWorld[i], points.mWorld[i + 1]);
      }

  const ZeVector3 lift = normal * d;
  for (u32 k = 1; k + 1 < num; ++k) {
    const s32 t = addTriangleNode(n, key);
    if (t < 0) continue;
    AdhesionTriangle& node = mpTriangle[t];
    node.mPos[0] = p0 + lift;
    node.mPos[1] = points.mWorld[k] + lift;
    node.mPos[2] = points.mWorld[k + 1] + lift;
    node.mNormal = normal;
    node.mTangent = tangent;
  }
  return true;
}

ZeVector3 uAdhesion::foldPointOntoPlane(const ZeVector4& plane, const ZeVector3& direction, const ZeVector3& p) {
  const ZeVector3 u = ZeGeomMath::normalizeOrKeep(direction);
  const ZeVector3 nn = ZeGeomMath::normalizeOrKeep(ZeVector3(plane.x, plane.y, plane.z));
  const f32 c = u.dot(nn);
  if (c > kFoldParallel || c < -kFoldParallel) return p;
  const f32 theta = std::acos(c);
  const ZeVector3 k = ZeGeomMath::normalizeOrKeep(u.cross(nn));
  const ZeVector3 b = k.cross(u);
  const f32 nb = nn.dot(b);
  const f32 t = nb != 0.0f ? -(nn.dot(p) + plane.w) / nb : 0.0f;
  const ZeVector3 q = p + b * t;
  // The offset turned by theta about k (Rodrigues' form of the quaternion turn).
  const ZeVector3 v = p - q;
  const f32 cs = std::cos(theta), sn = std::sin(theta);
  return q + v * cs + k.cross(v) * sn + k * (k.dot(v) * (1.0f - cs));
}
