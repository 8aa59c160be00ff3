// The view and stage-ray routines of cSub: the world ray under a screen
// position, the sphere-in-view test, the two walks along a ray to the stage and
// the census of the resource cache.
#include <cmath>

#include "game/pawn/sub/cSub.h"
#include "game/view/collision/sNoxCollision.h"
#include "geometry/ZeGeomMath.h"
#include "geometry/ZeGeomRecords.h"
#include "render/camera/sCamera.h"
#include "render/camera/uCamera.h"
#include "resource/sResource.h"

namespace cSubView {

constexpr f32 kRayLength = 1000000.0f;
constexpr u32 kRayMask = 0x3fffff00;
constexpr u32 kRayExtensions = 3;
// Walls and ceilings restart the walk past them; a stage of walls could keep
// it going, so a walk asks at most this many queries.
constexpr u32 kRayQueryLimit = 256;

// The clip box, depth 0 (near) to 1 (far), and the corners of its six faces
// (right, left, top, bottom, far, near).
constexpr f32 kClipCorner[8][3] = {{1, 1, 1},  {1, 1, 0},  {-1, 1, 1},  {-1, 1, 0},
                                   {1, -1, 1}, {1, -1, 0}, {-1, -1, 1}, {-1, -1, 0}};
constexpr int kFaceCorner[6][3] = {{0, 1, 4}, {2, 3, 6}, {0, 1, 2}, {4, 5, 6}, {0, 2, 4}, {1, 3, 5}};

ZeVector3 unproject(const ZeMatrix& inverse, f32 x, f32 y, f32 z) {
  const ZeVector3 p{x, y, z};
  ZeVector3 out;
  return cSub::transformPointByMatrix(out, p, inverse);
}

ZeMatrix viewProjection(uCamera* camera) {
  ZeMatrix view, projection;
  camera->getViewMatrix(&view);
  camera->getProjectionMatrix(&projection);
  return view * projection;
}

bool normalise(ZeVector3& v) {
  const f32 len = v.length();
  if (!(len > 0.0f)) return false;
  v *= 1.0f / len;
  return true;
}

u32 query(const ZeVector3& a, const ZeVector3& b, ZeVector3& point, ZePlane& plane) {
  sNoxCollision* stage = sNoxCollision::get();
  return stage ? stage->checkLine(ZeSegment(a, b), &point, &plane, nullptr, 0xFFFFFFFFu, kRayMask, 0) : 0;
}

// The walk of both ray routines. `stop` says whether a result ends the walk
// at once (exact) and whether it ends it at all (any bit of the class);
// returns true with the stopping hit, false after the misses ran out.
template <class Exact, class Stops>
bool walkRay(const cSub::Ray& ray, Exact exact, Stops stops, ZeVector3& point, ZePlane& plane) {
  ZeVector3 d = ray.mDir;
  normalise(d);
  ZeVector3 o = ray.mOrigin;
  f32 length = kRayLength;
  u32 misses = 0;
  for (u32 n = 0; n < kRayQueryLimit; ++n) {
    const u32 r = query(o, o + d * length, point, plane);
    if (r && exact(r)) return true;
    if (r && stops(r)) {
      if (length < 2.0f) return true;
      length *= 0.5f;
      o = point - d;
    } else if (r) {
      o = point + d;
      length = kRayLength;
    } else {
      if (misses >= kRayExtensions) return false;
      o += d * length;
      ++misses;
    }
  }
  return false;
}

}  // namespace cSubView

cSub::Ray& cSub::getScreenRay(Ray& out, s32 x, s32 y, uCamera* camera, u32 viewport) {
  out.mOrigin = {0, 0, 0};
  out.mDir = {0.57735026f, 0.57735026f, 0.57735026f};
  sCamera* cameras = sCamera::get();
  sCamera::Viewport* port = cameras ? cameras->getViewport(viewport) : nullptr;
  if (!camera || !port) return out;
  ZeRect rect;
  {
    sCamera::Lock guard = cameras->lock();
    rect = port->mRegion;
  }
  const f32 width = f32(rect.right - rect.left), height = f32(rect.bottom - rect.top);
  if (!(width > 0.0f) || !(height > 0.0f)) return out;
  // The pixel's centre in clip space, then back through view x projection.
  const f32 cx = (f32(x - rect.left) + 0.5f) / width * 2.0f - 1.0f;
  const f32 cy = 1.0f - (f32(y - rect.top) + 0.5f) / height * 2.0f;
  const ZeMatrix inverse = ZeGeomMath::inverse(cSubView::viewProjection(camera));
  const ZeVector3 nearPoint = cSubView::unproject(inverse, cx, cy, 0.0f);
  ZeVector3 dir = cSubView::unproject(inverse, cx, cy, 1.0f) - nearPoint;
  if (!cSubView::normalise(dir)) return out;
  out.mOrigin = nearPoint;
  out.mDir = dir;
  return out;
}

bool cSub::isSphereInView(const ZeVector4& sphere, uCamera* camera) {
  if (!camera) return false;
  // A singular product has no inverse: the cofactor inverse answers the identity.
  const ZeMatrix inverse = ZeGeomMath::inverse(cSubView::viewProjection(camera));
  ZeVector3 corner[8];
  ZeVector3 centre;
  for (int i = 0; i < 8; ++i) {
    const f32* c = cSubView::kClipCorner[i];
    corner[i] = cSubView::unproject(inverse, c[0], c[1], c[2]);
    centre += corner[i] * 0.125f;
  }
  const ZeVector3 c{sphere.x, sphere.y, sphere.z};
  for (const auto& face : cSubView::kFaceCorner) {
    ZePlane plane;
    ZePlane::setPoints(corner[face[0]], corner[face[1]], corner[face[2]], plane);
    // Faces point into the volume whichever way their corners turn.
    if (plane.distance(centre) < 0.0f) plane = ZePlane(-plane.n, -plane.e);
    if (plane.distance(c) < -sphere.w) return false;
  }
  return true;
}

bool cSub::isSphereInViewport(const ZeVector4& sphere, u32 viewport) {
  if (viewport >= sCamera::kViewportNum) return false;
  sCamera* cameras = sCamera::get();
  return cameras && isSphereInView(sphere, cameras->getViewportCamera(viewport));
}

ZeVector3& cSub::findGroundAlongRay(ZeVector3& out, const ZeVector3& fallback, const Ray& ray) {
  ZeVector3 point;
  ZePlane plane;
  const auto exact = [](u32 r) { return r == kSurfaceFloorBit || r == kSurfaceSlopeBit; };
  const auto stops = [](u32 r) { return (r & (kSurfaceFloorBit | kSurfaceSlopeBit)) != 0; };
  if (cSubView::walkRay(ray, exact, stops, point, plane)) {
    out = point;
    return out;
  }
  // No ground: the level of the fallback point along the ray, else the point itself.
  ZeVector3 d = ray.mDir;
  cSubView::normalise(d);
  const ZeVector3 end = ray.mOrigin + d * cSubView::kRayLength;
  const f32 a = ray.mOrigin.y - fallback.y, b = end.y - fallback.y;
  if ((a <= 0.0f && b >= 0.0f) || (a >= 0.0f && b <= 0.0f)) {
    const f32 t = a == b ? 0.0f : a / (a - b);
    out = ray.mOrigin + (end - ray.mOrigin) * t;
  } else {
    out = fallback;
  }
  return out;
}

ZeVector3& cSub::findSurfaceNormalAlongRay(ZeVector3& out, const ZeVector3&, const Ray& ray, u32 mask) {
  ZeVector3 point;
  ZePlane plane;
  const auto exact = [mask](u32 r) { return (r & mask) && !(r & (r - 1)); };
  const auto stops = [mask](u32 r) { return (r & mask) != 0; };
  if (!cSubView::walkRay(ray, exact, stops, point, plane)) {
    out = {0, 1, 0};
    return out;
  }
  const ZeVector3& n = plane.n;
  const f32 len = std::sqrt(n.x * n.x + n.y * n.y + n.z * n.z + n.w * n.w);
  out = len > 0.0f ? ZeVector3(n.x / len, n.y / len, n.z / len) : ZeVector3(0, 1, 0);
  return out;
}

u32 cSub::sCachedResourceNum = 0;
s64 cSub::sCachedResourceRefTotal = 0;

void cSub::countCachedResources(const char* className) {
  sResource* resources = sResource::get();
  const sResource::CacheCensus census = resources ? resources->getCacheCensus() : sResource::CacheCensus{};
  sCachedResourceNum = census.mCount;
  sCachedResourceRefTotal = census.mRefTotal;
}
