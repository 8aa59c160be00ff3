// Light-space perspective fitting for the two LSM techniques: for the slice
// [n, f] of the camera's view, a light view and a projection that hold the
// slice's frustum and warp it with a perspective along the light's view
// plane, so the map spends its texels near the camera.
#include <cfloat>
#include <cmath>

#include "geometry/ZeGeomMath.h"
#include "render/camera/sCamera.h"
#include "render/camera/uCamera.h"
#include "render/shadow/uShadow.h"

namespace {

constexpr f32 kFitShortLength = 1.1920929e-7f;
// Below this 1 - cos² of the light-to-view angle, or this width of a bound,
// the warp has no finite parameter: a plain orthographic fit instead.
constexpr f64 kFitParallel = 1e-6;
constexpr f32 kFitNarrow = 1e-6f;

ZeVector3 fitPoint(const ZeVector3& p, const ZeMatrix& m) {
  const ZeVector4 q = ZeGeomMath::transform4(ZeVector4(p.x, p.y, p.z, 1), m);
  return {q.x / q.w, q.y / q.w, q.z / q.w};
}

struct FitBounds {
  ZeVector3 lo{FLT_MAX, FLT_MAX, FLT_MAX}, hi{-FLT_MAX, -FLT_MAX, -FLT_MAX};
  void add(const ZeVector3& p) {
    for (int k = 0; k < 3; ++k) {
      if (p[k] < lo[k]) lo[k] = p[k];
      if (p[k] > hi[k]) hi[k] = p[k];
    }
  }
  bool narrow() const {
    for (int k = 0; k < 3; ++k)
      if (!(hi[k] - lo[k] >= kFitNarrow)) return true;
    return false;
  }
};

// S: x and y of the bounds to [-1, 1], z to [0, 1].
ZeMatrix fitScale(const FitBounds& b) {
  ZeMatrix s;
  for (int k = 0; k < 2; ++k) {
    const f32 w = b.hi[k] - b.lo[k];
    s.m[k][k] = 2.0f / w;
    s.m[3][k] = -(b.hi[k] + b.lo[k]) / w;
  }
  const f32 depth = b.hi.z - b.lo.z;
  s.m[2][2] = 1.0f / depth;
  s.m[3][2] = -b.lo.z / depth;
  return s;
}

// The orthographic fit: the light view from the camera position, the
// corners' (and the shifted corners') bounds in it, depth along the light.
void fitOrthographic(const ZeVector3& p, const ZeVector3& light, const ZeVector3& up, const ZeVector3* corners,
                     f32 back, ZeMatrix* view, ZeMatrix* projection) {
  ZeVector3 u = up;
  if (u.length() < kFitShortLength) u = std::fabs(light.y) > 0.9999f ? ZeVector3(0, 0, 1) : ZeVector3(0, 1, 0);
  ZeMatrix::makeLookAt(*view, p, p + light, u);
  FitBounds b;
  for (int i = 0; i < 8; ++i) {
    const ZeVector3 q = ZeGeomMath::transformPoint(corners[i], *view);
    b.add({q.x, q.y, -q.z});
    const ZeVector3 behind = ZeGeomMath::transformPoint(corners[i] - light * back, *view);
    if (-behind.z < b.lo.z) b.lo.z = -behind.z;
  }
  for (int k = 0; k < 3; ++k)
    if (!(b.hi[k] - b.lo[k] >= kFitNarrow)) b.hi[k] = b.lo[k] + kFitNarrow;
  ZeMatrix flip;  // view depth -z as z
  flip.m[2][2] = -1.0f;
  *projection = flip * fitScale(b);
}

}  // namespace

bool uShadow::fitLightSpacePerspective(cTrans* context, f32 n, f32 f, ZeMatrix* view, ZeMatrix* projection) {
  *view = ZeMatrix::identity();
  *projection = ZeMatrix::identity();
  sCamera* cameras = sCamera::get();
  uCamera* camera = cameras && context ? cameras->getViewportCamera(context->mViewportNo) : nullptr;
  if (!camera) return false;
  ZeMatrix cameraView, cameraProjection;
  camera->getViewMatrix(&cameraView);
  camera->getProjectionMatrix(&cameraProjection);
  fitLightSpace(cameraView, cameraProjection, mInfiniteLightDir, mBackforwardViewDistance, n, f, view, projection);
  return true;
}

void uShadow::fitLightSpace(const ZeMatrix& cameraView, const ZeMatrix& cameraProjection, const ZeVector3& light,
                            f32 back, f32 n, f32 f, ZeMatrix* view, ZeMatrix* projection) {
  // 1. The camera: its position from the view matrix, its viewing direction.
  const ZeMatrix& v = cameraView;
  const ZeVector3 t(v.m[3].x, v.m[3].y, v.m[3].z);
  const ZeVector3 p(-(t.x * v.m[0][0] + t.y * v.m[0][1] + t.z * v.m[0][2]),
                    -(t.x * v.m[1][0] + t.y * v.m[1][1] + t.z * v.m[1][2]),
                    -(t.x * v.m[2][0] + t.y * v.m[2][1] + t.z * v.m[2][2]));
  const ZeVector3 d = ZeGeomMath::normalizeOrKeep(ZeVector3(-v.m[0][2], -v.m[1][2], -v.m[2][2]));

  // 2-3. The slice's depths and its world-space corners.
  const ZeMatrix viewProjection = cameraView * cameraProjection;
  const ZeMatrix inverse = ZeGeomMath::inverse(viewProjection);
  f32 zn = fitPoint(p + d * n, viewProjection).z;
  f32 zf = fitPoint(p + d * f, viewProjection).z;
  if (!(zn > 0.0f)) zn = 0.0f;
  if (zf > 1.0f) zf = 1.0f;
  ZeVector3 corners[8];
  for (int i = 0; i < 8; ++i)
    corners[i] = fitPoint(ZeVector3(i & 1 ? 1.0f : -1.0f, i & 2 ? 1.0f : -1.0f, i & 4 ? zf : zn), inverse);

  // 4-5. The up vector: the part of d perpendicular to the light; the
  // corners' extent along it in a first light view.
  const ZeVector3 u = ZeGeomMath::normalizeOrKeep(light.cross(d).cross(light));
  const f64 cosG = f64(light.dot(d));
  const f64 sinSq = 1.0 - cosG * cosG;
  if (!(sinSq >= kFitParallel) || u.length() < kFitShortLength) {
    fitOrthographic(p, light, u, corners, back, view, projection);
    return;
  }
  ZeMatrix first;
  ZeMatrix::makeLookAt(first, p, p + light, u);
  f32 ymin = FLT_MAX, ymax = -FLT_MAX;
  for (const ZeVector3& c : corners) {
    const f32 y = ZeGeomMath::transformPoint(c, first).y;
    if (y < ymin) ymin = y;
    if (y > ymax) ymax = y;
  }

  // 6-7. The warp's parameter and the perspective along the up axis.
  const f32 np = f32((std::sqrt(f64(n) * f64(f)) + f64(n)) / std::sqrt(sinSq));
  const f32 fp = (ymax - ymin) + np;
  ZeMatrix warp;
  warp.m[1][1] = (fp + np) / (fp - np);
  warp.m[3][1] = -2.0f * fp * np / (fp - np);
  warp.m[1][3] = 1.0f;
  warp.m[3][3] = 0.0f;
  warp.m[2][2] = -1.0f;

  // 8. The final light view, moved back along the up axis.
  const ZeVector3 eye = p + u * (ymin - np);
  ZeMatrix::makeLookAt(*view, eye, eye + light, u);

  // 9. Bounds through the warp; casters behind the slice widen z downward.
  const ZeMatrix warped = *view * warp;
  FitBounds b;
  for (const ZeVector3& c : corners) b.add(fitPoint(c, warped));
  for (const ZeVector3& c : corners) {
    const f32 z = fitPoint(c - light * back, warped).z;
    if (z < b.lo.z) b.lo.z = z;
  }
  if (b.narrow()) {
    fitOrthographic(p, light, u, corners, back, view, projection);
    return;
  }
  // 10. The fit.
  *projection = warp * fitScale(b);
}
