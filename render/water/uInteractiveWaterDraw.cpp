// The interactive water's draw: when the simulation steps, the refraction
// and reflection maps (the scene again, from the camera and from its mirror
// image in the water plane, culled to the part of the screen the patch
// covers) and the surface.
#include <cmath>

#include "core/app/sMain.h"
#include "core/math/ZeMatrixInverse.h"
#include "core/unit/QuatOfRotation.h"
#include "core/unit/sUnit.h"
#include "geometry/ZeGeomRecords.h"
#include "render/camera/sCamera.h"
#include "render/camera/uCamera.h"
#include "render/device/sRender.h"
#include "render/resource/rTexture.h"
#include "render/shader/sShader.h"
#include "render/trans/cTransCommand.h"
#include "render/water/WaterDraw.h"
#include "render/water/uInteractiveWater.h"

using namespace waterdraw;

namespace {

// Draws the water patch for an ordinary scene pass. The simulation gets its step first; draw then
// leaves early when the eye is under the plane or the patch is out of view, and otherwise renders
// the scene into two maps before recording the surface that samples them. Both maps go through
// drawMap, which opens a nested pass of another kind. Since draw ignores that kind, the water does
// not draw itself into its own maps. footprintPlanes narrows the culling of the nested pass, and
// mWaterMapScale ties the maps' projection to the surface's lookup.
constexpr u32 kMapClearFlags = 0x5;  // colour and depth
constexpr u32 kMapTargetFlags = 2;
constexpr u32 kMapEndPhase = 14;
constexpr u32 kMapEndOrder = 0xFFF0;  // bits 4-15 all set

// Treats p as a row vector, so in a product such as mWorld * view * proj the leftmost matrix acts
// first and row 3 holds the translation.
ZeVector4 applyRow(const ZeVector4& p, const ZeMatrix& m) {
  ZeVector4 out;
  for (int c = 0; c < 4; ++c) out[c] = p.x * m.m[0][c] + p.y * m.m[1][c] + p.z * m.m[2][c] + p.w * m.m[3][c];
  return out;
}

// A w of zero is replaced by 1 to keep the division finite. A negative w, from a point behind the
// eye, is divided as it is; footprintPlanes recognises such points by their depth.
ZeVector4 projectedRow(const ZeVector4& p, const ZeMatrix& m) {
  const ZeVector4 q = applyRow(p, m);
  const f32 w = q.w != 0.0f ? q.w : 1.0f;
  return {q.x / w, q.y / w, q.z / w, 1.0f};
}

uCamera* viewportCamera(const cTrans* context) {
  sCamera* cameras = sCamera::get();
  return cameras ? cameras->getViewportCamera(context->mViewportNo) : nullptr;
}

}  // namespace

// What differs between the two map passes.
struct uInteractiveWater::MapPass {
  const char* mpName;
  cTrans::Texture* mpMap;
  cTrans::Texture* mpDepthCompanion;
  // True selects the mirrored view, the flipped culling and the upper side of the clip plane;
  // false keeps the camera's own view and the lower side.
  bool mReflection;
};

void uInteractiveWater::draw(cTrans* context) {
  cTrans::PassState* s = context ? context->getState() : nullptr;
  if (!s || s->getPassKind() != cTrans::kPassOrdinary) return;
  uCamera* camera = viewportCamera(context);
  if (!camera || !mpShader || !mpHeightMap || !mpVelocityMap || !mpNormalMap || !mpMaskTexture || !mConstructed)
    return;
  sRender* render = sRender::get();
  // Three numbers cover the longest frame. With n = 5 a step takes 5 and the maps 6 and 7; without
  // a step the maps take 5 and 6.
  const u32 n = render ? u32(render->reserveSubScenes(3)) : 0;
  // The first frame fills the simulation targets and both maps whatever the distance or
  // visibility, and records no surface.
  if (mInitPending) {
    drawInit(context, n);
    drawRefraction(context, n + 1);
    drawReflection(context, n + 2);
    mInitPending = false;
    return;
  }
  const ZeVector3 toCamera = mPos - camera->mCameraPos;
  const f32 distance = std::sqrt(toCamera.dot(toCamera));
  const bool near = mUpdateLimitDistance > distance;
  u32 next = n;
  const sMain* main = sMain::get();
  // The step comes before the visibility tests below, so the waves keep running while the patch is
  // off screen. A pause or a distant camera stops them.
  if (isMove() && !(main && main->isPaused()) && near) {
    drawUpdate(context, n);
    ++next;
  }

  ZeMatrix view;
  camera->getViewMatrix(&view);
  const ZeVector3 eye = eyeOf(view);
  const ZeVector3 up = row3(mWorld, 1), at = row3(mWorld, 3);
  // With the plane at y = 0 and up along +y, an eye at y = 5 gives -5 and goes on, while one at y
  // = -5 gives 5 and returns.
  if (up.dot(at - eye) >= 0.0f) return;  // on or below the plane

  const ZeVector3 c = (mBoundsMin + mBoundsMax) * 0.5f, h = mBoundsMax - c;
  for (int i = 0; i < 6; ++i) {
    const ZeVector4& p = s->mPlane[i];
    // The absolute normal components times the half extents give the box's reach towards the
    // plane. For the plane x >= 0, a centre at -12 and a half extent of 10 give -2, so the whole
    // box is outside.
    if (p.x * c.x + p.y * c.y + p.z * c.z + p.w + (std::fabs(p.x) * h.x + std::fabs(p.y) * h.y + std::fabs(p.z) * h.z) <
        0.0f)
      return;
  }
  // Beyond the update distance the maps are not redrawn, and the surface samples what they last
  // held.
  if (near) {
    drawRefraction(context, next);
    drawReflection(context, next + 1);
  }
  drawSurface(context);
}

void uInteractiveWater::drawRefraction(cTrans* context, u32 subScene) {
  drawMap(context, subScene, {kRefractionPassName, mpRefractionMap, mpDepthMap, false});
}

void uInteractiveWater::drawReflection(cTrans* context, u32 subScene) {
  // The reflection names its own map as the depth companion, which leaves mpDepthMap with the
  // refraction's depth for drawSurface to bind.
  drawMap(context, subScene, {kReflectionPassName, mpReflectionMap, mpReflectionMap, true});
}

void uInteractiveWater::drawMap(cTrans* context, u32 subScene, const MapPass& p) {
  cTrans::PassState* outer = context ? context->getState() : nullptr;
  uCamera* camera = outer ? viewportCamera(context) : nullptr;
  if (!camera || !p.mpMap) return;
  // Copied before beginPass, because the nested pass gets its own view and projection.
  const ZeMatrix savedView = outer->mView, savedProj = outer->mProj;
  context->beginPass(subScene, u8(cTrans::kPassReflection), p.mpName, 0);
  cTrans::PassState* s = context->getState();
  setPhase(context, 0, kPassOrder);
  context->setRenderTarget(p.mpMap, p.mpDepthCompanion, kMapTargetFlags, 0, 0, -1, -1);
  context->clear(kMapClearFlags, 0, 1.0f, 0);

  ZeMatrix rotation = ZeMatrix::identity();
  rotationRowsOfQuat(mQuat, rotation);
  const ZeVector3 u = row3(rotation, 1);
  // Makes u.dot(q) + d the signed height of q over the water: with u = (0, 1, 0) and mPos.y = 30,
  // d is -30 and a point at y = 35 gives 5. The mirror formula below needs u at unit length, hence
  // the rotation alone and not mWorld.
  const f32 d = -u.dot(mPos);
  ZeMatrix view = savedView, farView = savedView;
  if (p.mReflection) {
    ZeMatrix mirror;
    ZeMatrix::makeReflection(mirror, ZeVector4(u.x, u.y, u.z, d));
    view = mirror * savedView;
    // The mirrored camera as a proper view (it looks along -z) for the far
    // bound: the eye, a point ahead of it and its up, each mirrored.
    const ZeVector3 eye = eyeOf(savedView);
    const ZeVector3 ahead = eye - ZeVector3(savedView.m[0].z, savedView.m[1].z, savedView.m[2].z);
    const ZeVector3 upward(savedView.m[0].y, savedView.m[1].y, savedView.m[2].y);
    auto mirrorPoint = [&](const ZeVector3& q) { return q - u * (2.0f * (u.dot(q) + d)); };
    const ZeVector3 mirroredUp = upward - u * (2.0f * u.dot(upward));
    ZeMatrix::makeLookAt(farView, mirrorPoint(eye), mirrorPoint(ahead), mirroredUp);
  }
  ZeMatrix proj = savedProj;
  // A scale below 1 widens the view: at 5/6 the screen's edge lands at 0.83 in the map, leaving a
  // margin of scene around it. drawSurface hands the same factor to the shader.
  proj.m[0][0] *= mWaterMapScale;
  proj.m[1][1] *= mWaterMapScale;
  const s32 rect[4] = {0, 0, s32(p.mpMap->getWidth()), s32(p.mpMap->getHeight())};
  context->setViewProjection(view, proj, rect);

  ZeVector4 planes[6];
  footprintPlanes(view, proj, farView, camera->mNearPlane, camera->mFarPlane, planes);
  for (int i = 0; i < 6; ++i) s->mPlane[i] = planes[i];
  // Mirroring reverses the winding of triangles. The flag is toggled, so the second toggle after
  // the scene restores it.
  if (p.mReflection) s->mPassFlags ^= cTrans::kPassFlipCulling;
  // The positive side is above the water for the reflection and below it for the refraction.
  const f32 clip[4] = {p.mReflection ? u.x : -u.x, p.mReflection ? u.y : -u.y, p.mReflection ? u.z : -u.z,
                       p.mReflection ? d : -d};
  context->setClipPlane(clip);
  context->setClipPlaneEnable(true);
  if (sUnit* units = sUnit::get()) units->drawLines(context, context->mViewportNo, u8(cTrans::kPassReflection));
  setPhase(context, kMapEndPhase, kMapEndOrder);
  context->setClipPlaneEnable(false);
  if (p.mReflection) s->mPassFlags ^= cTrans::kPassFlipCulling;
  context->endPass();
}

// Projects the patch's four corners at rest height, takes their screen rectangle and depth range,
// and carries that box back to world space, where its faces become the planes.
void uInteractiveWater::footprintPlanes(const ZeMatrix& view, const ZeMatrix& proj, const ZeMatrix& farView,
                                        f32 cameraNear, f32 cameraFar, ZeVector4 out[6]) const {
  const ZeMatrix toScreen = mWorld * view * proj;
  f32 xMin = 1, yMin = 1, zMin = 1, xMax = -1, yMax = -1;
  // The depth that a point in front of the eye approaches with distance but does not reach; points
  // behind the eye land above it. With near 1 and far 5 it is 1.25: a point 2 ahead projects to
  // 0.625, one 2 behind to 1.875.
  const f32 zBehind = ratio(cameraFar, cameraFar - cameraNear);
  bool whole = false;
  for (f32 cz : {-kMeshHalf, kMeshHalf})
    for (f32 cx : {-kMeshHalf, kMeshHalf}) {
      const ZeVector4 q = projectedRow({cx, 0, cz, 1}, toScreen);
      if (q.z >= zBehind) {
        // The divide throws a corner behind the eye to the wrong side of the screen, so a
        // rectangle built from it would be wrong. One such corner switches to the full screen,
        // starting at depth 0.
        whole = true;
        continue;
      }
      xMin = std::fmin(xMin, q.x);
      xMax = std::fmax(xMax, q.x);
      yMin = std::fmin(yMin, q.y);
      yMax = std::fmax(yMax, q.y);
      zMin = std::fmin(zMin, q.z);
    }
  if (whole) {
    xMin = yMin = -1;
    xMax = yMax = 1;
    zMin = 0;
  }
  xMin = std::fmax(xMin, -1.0f);
  yMin = std::fmax(yMin, -1.0f);
  xMax = std::fmin(xMax, 1.0f);
  yMax = std::fmin(yMax, 1.0f);
  const f32 zNear = std::fmax(0.0f, zMin);

  const ZeVector4 centre = applyRow({mPos.x, mPos.y, mPos.z, 1}, farView);
  // The view looks along -z, so subtracting mFar moves away from the eye: a centre at -200 with
  // mFar 1000 gives -1200.
  const ZeVector4 farPoint = applyRow({0, 0, centre.z - mFar, 1}, proj);
  f32 zFar = farPoint.w != 0.0f ? farPoint.z / farPoint.w : 1.0f;
  // A far point past the camera's far plane projects above 1, and one nearer than the box's front
  // would turn the box inside out; both fall back to the far plane.
  if (!(zFar >= zNear && zFar <= 1.0f)) zFar = 1.0f;  // NaN included

  const ZeMatrix back = zemath::inverseOrIdentity(view * proj);
  ZeVector3 k[2][2][2];  // [x max][y max][z far]
  ZeVector3 mid(0, 0, 0);
  for (int ix = 0; ix < 2; ++ix)
    for (int iy = 0; iy < 2; ++iy)
      for (int iz = 0; iz < 2; ++iz) {
        const ZeVector4 q = projectedRow({ix ? xMax : xMin, iy ? yMax : yMin, iz ? zFar : zNear, 1}, back);
        k[ix][iy][iz] = {q.x, q.y, q.z};
        // The mean of the eight corners lies inside the box and serves below to tell the inner
        // side of each face.
        mid += k[ix][iy][iz] * 0.125f;
      }
  // Right, left, top, bottom, far, near: three corners of each face, turned
  // so that the box lies on the positive side.
  const ZeVector3 faces[6][3] = {
      {k[1][0][0], k[1][1][0], k[1][0][1]}, {k[0][0][0], k[0][1][0], k[0][0][1]},
      {k[0][1][0], k[1][1][0], k[0][1][1]}, {k[0][0][0], k[1][0][0], k[0][0][1]},
      {k[0][0][1], k[1][0][1], k[0][1][1]}, {k[0][0][0], k[1][0][0], k[0][1][0]},
  };
  for (int i = 0; i < 6; ++i) {
    ZePlane plane;
    ZePlane::setPoints(faces[i][0], faces[i][1], faces[i][2], plane);
    // The mirrored view reverses handedness, so a fixed corner order cannot give inward normals in
    // both passes. Normal and offset change sign together, which keeps the plane in place.
    if (plane.distance(mid) < 0.0f) {
      plane.n = plane.n * -1.0f;
      plane.e = -plane.e;
    }
    out[i] = {plane.n.x, plane.n.y, plane.n.z, plane.e};
  }
}

void uInteractiveWater::drawSurface(cTrans* context) {
  cTrans::PassState* s = context ? context->getState() : nullptr;
  uCamera* camera = s ? viewportCamera(context) : nullptr;
  if (!camera) return;
  setPhase(context, kSurfacePhase, kPassOrder);
  select(context, kGeometory);
  s->mDepthWord = kSurfaceRasterWord;
  s->mBlendWord = kSplatBlendWord;
  context->setTexture(sParam[kSamplerNormalMapFilter], mpNormalMap);
  context->setTexture(sParam[kSamplerMaskMap], mpMaskTexture);
  context->setTexture(sParam[kSamplerReflectionMap], mpReflectionMap);
  context->setTexture(sParam[kSamplerRefractionMap], mpRefractionMap);
  context->setTexture(sParam[kSamplerDepthMap], mpDepthMap);
  setScalar(context, sParam[kFogFar], mWaterFogFar);
  // Must equal the factor drawMap applied to the projection, or the map lookups shift against the
  // screen.
  setScalar(context, sParam[kBias], mWaterMapScale);
  setScalar(context, sParam[kNear], camera->mNearPlane);
  setScalar(context, sParam[kFar], camera->mFarPlane);
  context->setVectorIfChanged(gQdFresnelFactor, &mFresnel.x);
  setScalar(context, sParam[kReflectScale], mReflectScale);
  setScalar(context, sParam[kRefractScale], mRefractScale);
  context->setVectorIfChanged(sParam[kColor], &mWaterColor.x);
  context->setMatrixTransposed(gQdWorld, mWorld);

  const u32 frame = sRender::get() ? sRender::get()->getFrame() : 0;
  if (mpMeshDecl) mpMeshDecl->stamp(frame);
  s->mStream.mpVertexDecl = mpMeshDecl;
  if (mpMeshIndexBuffer) mpMeshIndexBuffer->stamp(frame);
  s->mStream.mpIndexBuffer = mpMeshIndexBuffer ? mpMeshIndexBuffer->mpIndexBuffer : nullptr;
  cTrans::StreamRecord::Stream& s0 = s->mStream.mStream[0];
  if (mpMeshVertexBuffer) mpMeshVertexBuffer->stamp(frame);
  s0.mpBuffer = mpMeshVertexBuffer ? mpMeshVertexBuffer->mpVertexBuffer : nullptr;
  s0.mOffset = 0;
  s0.mStride = kMeshVertexBytes;
  s0.mReserved = kMeshSide * kMeshSide;
  context->mSelect |= cTrans::kStreamStale;
  auto* draw = context->recordDraw<cTransDrawIndexed>(CMD_DRAW_INDEXED);
  if (!draw) return;
  // One strip covers the patch: 128 rows of 260 indices, 33280 in all, over 129 * 129 = 16641
  // vertices.
  draw->mTopologyCount = cTransTopologyCount(gpu::kTopologyTriangleStrip, kMeshIndexNum);
  draw->mBaseVertex = 0;
  draw->mStartIndex = 0;
}
