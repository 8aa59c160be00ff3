// The motion blur, depth of field and radial blur filters on the null device:
// - a frame of two views (split side by side), each recording the motion
//   blur, the depth of field (two blur passes) and the radial blur, beside a
//   hand-written recorder making the same cTrans calls with each view's
//   camera terms worked out once (the two item lists, command and sort key of
//   every item, compared first); after the first frame a frame allocates
//   nothing; the draws one view records for each filter are printed (the
//   motion blur's: its three quads and the stretch units', none here);
// - the depth of field's inverse view-projection by cofactors beside
//   glm::inverse (the two compared first, within 1e-5 of each other).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <vector>

#include <glm/glm.hpp>

#include "bench/common/BenchRatio.h"
#include "bench/common/BenchRecordedItems.h"
#include "bench/common/BenchRecorderFrames.h"
#include "bench/render/RenderBenchSetup.h"
#include "core/math/ZeMatrixInverse.h"
#include "core/unit/sUnit.h"
#include "render/camera/sCamera.h"
#include "render/camera/uCamera.h"
#include "render/device/sRender.h"
#include "render/filter/uDOFFilter.h"
#include "render/filter/uMotionBlurFilter.h"
#include "render/filter/uRadialBlurFilter.h"
#include "render/shader/sShader.h"
#include "render/trans/cTransCommand.h"
#include "render/trans/cTransTexture.h"

namespace {

// Four MiB, or 4194304 bytes, for the command arena. The buffer behind it is 16 bytes longer, so
// its start can move up to an aligned address and still leave this whole size usable.
constexpr u32 kMotionBenchArena = 4u << 20;
constexpr u32 kMotionBenchVertices = 1u << 18;
constexpr u32 kMotionBenchViews = 2;
// Each rectangle is left, top, right, bottom in pixels, not a width and height: the second view
// runs from x 640 to x 1280, so it is 640 wide and 720 high.
constexpr s32 kMotionBenchRects[kMotionBenchViews][4] = {{0, 0, 640, 720}, {640, 0, 1280, 720}};
// Given to the depth of field filter and also used as the hand-written loop's count, so both run
// the same passes. Its parity decides which temporary texture holds the last blur.
constexpr u32 kMotionBenchBlurCount = 2;

using MB = uMotionBlurFilter;
using DOF = uDOFFilter;
using RB = uRadialBlurFilter;

// A camera of its own view and projection for each viewport.
class MotionBenchCamera : public uCamera {
public:
  MotionBenchCamera() { setState(kStateActive); }
  // This override and the next copy the stored matrix into the caller's storage and hand the same
  // pointer back, so `out` must not be null.
  ZeMatrix* getViewMatrix(ZeMatrix* out) override {
    *out = mView;
    return out;
  }
  ZeMatrix* getProjectionMatrix(ZeMatrix* out) override {
    *out = mProj;
    return out;
  }
  ZeMatrix mView, mProj;
};

// A view looking down -z from `eye`, turned `yaw` radians about y (row
// vectors: world to view).
ZeMatrix benchView(const ZeVector3& eye, f32 yaw) {
  // The upper three rows turn the world and the last row is the turned eye negated, so the eye
  // itself lands on the origin. With yaw 0 and eye (300, 170, 0) the last row is (-300, -170, 0,
  // 1), and that eye maps to (0, 0, 0).
  const f32 c = std::cos(yaw), s = std::sin(yaw);
  ZeMatrix m = ZeMatrix::identity();
  m.m[0] = ZeVector4(c, 0, s, 0);
  m.m[1] = ZeVector4(0, 1, 0, 0);
  m.m[2] = ZeVector4(-s, 0, c, 0);
  m.m[3] = ZeVector4(-(eye.x * c - eye.z * s), -eye.y, -(eye.x * s + eye.z * c), 1);
  return m;
}

// What the hand-written recorder works out once per view.
struct ViewTerms {
  // mReprojection goes from this frame's clip space to the previous one's. mVelocityView replaces
  // gQdView while the velocity map is drawn. All of these are snapshots: a camera or filter
  // setting changed after makeTerms leaves them stale.
  ZeMatrix mView, mProj, mViewProj, mViewProjI, mReprojection, mVelocityView;
  DOF::Depths mDepths{};
  RB::Aim mAim{};
};

// Owns the singletons, textures, cameras and filters that both recorders share. Each recorder
// writes into the same mCtx over the same buffers, so their item lists can be compared entry by
// entry.
struct MotionBenchScene {
  std::filesystem::path mFolder;
  sRender* mpRender = nullptr;
  sShader* mpShader = nullptr;
  sUnit* mpUnits = nullptr;
  sCamera* mpCameras = nullptr;
  MotionBenchCamera* mpCamera[kMotionBenchViews] = {};
  cTrans::Texture* mpScene = nullptr;
  cTrans::Texture* mpDepth = nullptr;
  MB* mpMotion = nullptr;
  DOF* mpDof = nullptr;
  RB* mpRadial = nullptr;
  ViewTerms mTerms[kMotionBenchViews];
  std::vector<u8> mArena, mVertices;
  std::vector<u16> mIndices;
  // Points into mArena, so that vector must not be resized once this is set.
  u8* mpArenaStart = nullptr;
  cTrans mCtx;

  MotionBenchScene() {
    mFolder = renderbench::makeSettingsFolder("gw_filter_motion_bench_");
    mpRender = sRender::newInstance();
    mpShader = new sShader;
    mpShader->mMotionBlur = true;
    mpUnits = new sUnit;
    mpCameras = new sCamera;
    mpScene = new cTrans::Texture(1280, 720, 1, 28, cTrans::Element::kFlagRenderTarget, 0, 0);
    mpDepth = new cTrans::Texture(1280, 720, 1, 28, cTrans::Element::kFlagRenderTarget, 0, 0);
    mArena.assign(kMotionBenchArena + 16, 0);
    mVertices.assign(kMotionBenchVertices, 0);
    mIndices.assign(1u << 12, 0);
    // Rounds the start up to a multiple of 16. An address with remainder 8 moves by 8; one already
    // aligned gives (16 - 0) % 16 = 0 and stays, where without the outer remainder it would move
    // by 16 for nothing.
    mpArenaStart = mArena.data() + (16 - reinterpret_cast<std::uintptr_t>(mArena.data()) % 16) % 16;
    mpMotion = new MB;
    mpDof = new DOF;
    mpDof->setBlurCount(kMotionBenchBlurCount);
    mpDof->moveAfter();
    mpRadial = new RB;
    for (u32 v = 0; v < kMotionBenchViews; ++v) {
      auto* camera = new MotionBenchCamera;
      camera->mNearPlane = 10.0f;
      camera->mFarPlane = 100000.0f;
      // View 0 stands at x 0 with no turn and view 1 at x 300 turned by 0.3 radians, so their
      // matrices differ and terms of one view cannot pass for the other's.
      camera->mView = benchView(ZeVector3(f32(v) * 300.0f, 170.0f, 0.0f), 0.3f * f32(v));
      ZeMatrix::makePerspective(camera->mProj, camera->mNearPlane, camera->mFarPlane, 1.0f, 640.0f / 720.0f);
      mpCamera[v] = camera;
      mpCameras->setViewportCamera(v, camera);
      // Must come last: it reads the camera's matrices, the viewport the camera was just set on,
      // and all three filters.
      makeTerms(v);
    }
  }
  // Takes things down in dependency order: each camera is detached from its viewport before it is
  // deleted, so sCamera is not left holding a freed pointer, and the filters go before the
  // textures and singletons. The textures are given up with release, not delete.
  ~MotionBenchScene() {
    for (u32 v = 0; v < kMotionBenchViews; ++v) {
      mpCameras->setViewportCamera(v, nullptr);
      delete mpCamera[v];
    }
    delete mpRadial;
    delete mpDof;
    delete mpMotion;
    mpScene->release();
    mpDepth->release();
    delete mpCameras;
    delete mpUnits;
    delete mpShader;
    delete mpRender;
    // With an error code remove_all reports a failure instead of throwing, which matters in a
    // destructor. A folder that cannot be removed is left behind.
    std::error_code ec;
    std::filesystem::remove_all(mFolder, ec);
  }

  // Fills the terms of view v from its camera and the filters' present settings. It runs in the
  // constructor, so the hand-written recorder's timed frames don't pay for it.
  void makeTerms(u32 v) {
    ViewTerms& t = mTerms[v];
    t.mView = mpCamera[v]->mView;
    t.mProj = mpCamera[v]->mProj;
    t.mViewProj = t.mView * t.mProj;
    t.mViewProjI = zemath::inverseOrIdentity(t.mViewProj);
    // Starts as the current matrix, so without a viewport the reprojection is the inverse times
    // the matrix itself, close to the identity, which means no motion.
    ZeMatrix previous = t.mViewProj;
    if (const sCamera::Viewport* vp = mpCameras->getViewport(v)) vp->getViewProjection(previous);
    // Row vectors apply from left to right: clip space back to the world by the inverse, then to
    // the previous view's clip space.
    t.mReprojection = t.mViewProjI * previous;
    t.mVelocityView = MB::velocityView(t.mProj, mpMotion->inverseDepthLimit(), mpMotion->mFBDepthBias);
    ZeVector3 eye;
    mpCamera[v]->getEyePos(&eye);
    t.mDepths = mpDof->projectDepths(eye, t.mView, t.mViewProj);
    t.mAim = mpRadial->aim(t.mView, t.mViewProj, eye);
  }

  // Starts the context again at the beginning of the same buffers, so no recording grows memory.
  // What was recorded before is overwritten, so anything needed from it has to be copied out
  // first.
  void restart() {
    mCtx.beginFrame(mpArenaStart, kMotionBenchArena, nullptr, mVertices.data(), 0, u32(mVertices.size()), nullptr,
                    mIndices.data(), 0, u32(mIndices.size()));
  }
  // Sets up the pass state that the filters draw from, and must run before any filter of the view
  // records. Both recorders call it, so its cost, including the inverse of the view matrix, weighs
  // on both alike.
  void beginView(u32 v) {
    mCtx.beginScene(0, v);
    cTrans::PassState* s = mCtx.getState();
    const ViewTerms& t = mTerms[v];
    s->mView = t.mView;
    s->mViewI = zemath::inverseOrIdentity(t.mView);
    s->mProj = t.mProj;
    s->mViewProj = t.mViewProj;
    s->mViewProjI = t.mViewProjI;
    for (int i = 0; i < 4; ++i) s->mViewportRect[i] = kMotionBenchRects[v][i];
    s->mpRefTexture = mpScene;
    s->mpRefDepthTexture = mpDepth;
    // Swaps just the pass kind bits for the ordinary kind and keeps the other flags that
    // beginScene set.
    s->mPassFlags = (s->mPassFlags & ~cTrans::kPassKindMask) | cTrans::kPassOrdinary;
  }

  // ---- Ours: the units draw.
  void recordUnits() {
    // The order within a view, motion blur, depth of field, radial blur, has to match
    // recordByHand, since the items are compared in order.
    restart();
    for (u32 v = 0; v < kMotionBenchViews; ++v) {
      beginView(v);
      mpMotion->draw(&mCtx);
      mpDof->draw(&mCtx);
      mpRadial->draw(&mCtx);
    }
  }

  // ---- The hand-written recorder.
  static void pair(cTrans& c, u32 point, u32 linear, cTrans::TextureBase* t) {
    // Binds one texture to a point and a linear sampler, so a shader can read it either way.
    c.setTexture(point, t);
    c.setTexture(linear, t);
  }
  static void quad(cTrans& c, const s32 dest[4], const s32 source[4], const s32 size[2], u32 raster, u32 blend) {
    uFilter::drawScreenPass(&c, dest, source, size, raster, blend, uFilter::kWhite);
  }

  // Copies the scene into the temporary texture, draws the velocity map, lets stretch units add to
  // it, then draws back into the scene from the copy and the map. The copy is needed because the
  // last pass writes to the scene and so cannot read it as its source.
  void motionByHand(u32 v) {
    cTrans& c = mCtx;
    const MB& f = *mpMotion;
    const ViewTerms& t = mTerms[v];
    const s32* r = kMotionBenchRects[v];
    const s32 size[2] = {1280, 720};
    const MB::Factors factor = f.factors();
    f.setDrawState(&c, 0);
    uFilter::addMarker(&c, false, MB::kTrackName);
    c.setRenderTarget(f.mpTempTexture, nullptr, 0, 0, 0, -1, -1);
    uFilter::selectVariation(&c, tQdFilterMotionBlur, 0);
    c.setTexture(PointSampler0, mpDepth);
    c.setTexture(PointSampler1, mpScene);
    c.setVectorIfChanged(gQdVelocityFactor, &factor.mFullScene.x);
    quad(c, r, r, size, uFilter::kScreenRasterWord, uFilter::kOpaqueBlendWord);
    uFilter::addMarker(&c, false, "VelocityMap");
    c.setParam(gQdStretchMotionBlur, cTrans::Param::ofU32(1));
    c.setRenderTarget(f.mpVelocityMap, f.mpVelocityMap, 0, 0, 0, -1, -1);
    uFilter::selectVariation(&c, tQdFilterMotionBlur, 1);
    c.setTexture(PointSampler0, mpDepth);
    // The velocity pass puts its own matrix into gQdView, so the present value is kept here and
    // put back after the quad, before the stretch units draw.
    const cTrans::Param keptView = c.getParam(gQdView);
    c.setVectorIfChanged(gQdVelocityFactor, &factor.mVelocity.x);
    c.setMatrixTransposed(gQdVelocityPrevViewProj, t.mReprojection);
    c.setMatrixTransposed(gQdView, t.mVelocityView);
    quad(c, r, r, size, MB::kVelocityRasterWord, uFilter::kOpaqueBlendWord);
    c.setParam(gQdView, keptView);
    c.setVectorIfChanged(gQdVelocityFactor, &factor.mStretch.x);
    cTrans::PassState* s = c.getState();
    // The pass kind becomes the stretch mode just for drawLines and is then restored. Left in
    // place, it would carry over to the filters that follow in this view.
    const u32 keptMode = s->mPassFlags & cTrans::kPassKindMask;
    s->mPassFlags = (s->mPassFlags & ~cTrans::kPassKindMask) | MB::kStretchMode;
    mpUnits->drawLines(&c, c.mViewportNo, u8(MB::kStretchMode));
    s->mPassFlags = (s->mPassFlags & ~cTrans::kPassKindMask) | keptMode;
    uFilter::addMarker(&c, true, nullptr);
    c.setRenderTarget(mpScene, nullptr, 0, 0, 0, -1, -1);
    c.setTexture(BorderSampler, f.mpTempTexture);
    c.setTexture(PointSampler0, f.mpVelocityMap);
    uFilter::selectVariation(&c, tQdFilterMotionBlur, 2);
    quad(c, r, r, size, uFilter::kScreenRasterWord, uFilter::kOpaqueBlendWord);
    uFilter::addMarker(&c, true, nullptr);
  }

  // Shrinks the scene into a reduced texture, blurs it back and forth between two textures, then
  // draws the result over the scene using the depth. The three projected depths are sent twice,
  // for the shrinking pass and for the final one.
  void dofByHand(u32 v) {
    cTrans& c = mCtx;
    const DOF& f = *mpDof;
    const ViewTerms& t = mTerms[v];
    const s32* r = kMotionBenchRects[v];
    // The view's rectangle in the reduced texture: {640, 0, 1280, 720} becomes {320, 0, 640, 360}.
    const s32 half[4] = {r[0] / 2, r[1] / 2, r[2] / 2, r[3] / 2};
    const s32 reduced[2] = {s32(f.mpTempTexture[0]->getWidth()), s32(f.mpTempTexture[0]->getHeight())};
    const s32 size[2] = {1280, 720};
    const auto depths = [&] {
      uFilter::setFloat(&c, gQdFocus, t.mDepths.mFocus);
      uFilter::setFloat(&c, gQdNear, t.mDepths.mNear);
      uFilter::setFloat(&c, gQdFar, t.mDepths.mFar);
    };
    f.setDrawState(&c, 0);
    uFilter::addMarker(&c, false, "DOFFilter");
    c.setRenderTarget(f.mpTempTexture[0], nullptr, 0, 0, 0, -1, -1);
    uFilter::selectVariation(&c, tQdFilterDOF, 0);
    pair(c, PointSampler0, LinearSampler0, mpScene);
    pair(c, PointSampler1, LinearSampler1, mpDepth);
    depths();
    uFilter::setFloat(&c, gQdFarBlurLimit, f.mFarBlurLimit);
    uFilter::setFloat(&c, gQdNearBlurLimit, f.mNearBlurLimit);
    c.clear(4, 0, 1.0f, 0);
    // Source and destination differ in size, so the texture coordinates are passed explicitly as
    // fractions of the full frame. For the second view they run from 0.5 to 1 across and from 0 to
    // 1 down.
    uFilter::drawScreenPass(&c, half, r, size, uFilter::kScreenRasterWord, uFilter::kOpaqueBlendWord, uFilter::kWhite,
                            f32(r[0]) / 1280.0f, f32(r[1]) / 720.0f, f32(r[2]) / 1280.0f, f32(r[3]) / 720.0f);
    // Blur type 2: the Gaussian's spread grows with each pass.
    for (u32 i = 0; i < kMotionBenchBlurCount; ++i) {
      // Pass 0 reads texture 0 and writes texture 1, pass 1 reads 1 and writes 0, so a pass never
      // reads its own target.
      c.setRenderTarget(f.mpTempTexture[(i & 1) ? 0 : 1], nullptr, 0, 0, 0, -1, -1);
      pair(c, PointSampler0, LinearSampler0, f.mpTempTexture[(i & 1) ? 1 : 0]);
      uFilter::selectVariation(&c, tQdFilterDOF, 1);
      // The spread is a fraction of the reduced texture's size, cut to whole pixels. With a blur
      // size of 0.1 and a width of 640, pass 0 gives 64 and pass 1 gives 0.21 * 640 = 134.4, cut
      // to 134.
      const s32 w = s32((f.mBlurSize + 0.11f * f32(i)) * f32(reduced[0]));
      const s32 h = s32((f.mBlurSize + 0.097f * f32(i)) * f32(reduced[1]));
      uFilter::setGaussianWeights13(&c, reduced[0], reduced[1], w, h, 0.5f);
      quad(c, half, half, reduced, uFilter::kScreenRasterWord, uFilter::kOpaqueBlendWord);
    }
    c.setRenderTarget(mpScene, nullptr, uFilter::kOwnColourBuffer, 0, 0, -1, -1);
    uFilter::selectVariation(&c, tQdFilterDOF, 3 + f.mType);
    depths();
    c.setMatrixTransposed(gQdViewProjI, t.mViewProjI);
    const f32 gradate[4] = {f.mGradateColor.x, f.mGradateColor.y, f.mGradateColor.z, 0.0f};
    c.setVectorIfChanged(gQdGradateColor, gradate);
    pair(c, PointSampler1, LinearSampler1, mpDepth);
    // Picks the texture written last: an even count ends in texture 0, an odd one in texture 1.
    // With two passes it is texture 0.
    pair(c, PointSampler2, LinearSampler2, f.mpTempTexture[(kMotionBenchBlurCount & 1) ? 1 : 0]);
    uFilter::bindScene(&c, mpScene);
    quad(c, r, r, size, uFilter::kScreenRasterWord, uFilter::kOpaqueBlendWord);
    uFilter::copyBack(&c, r);
    uFilter::addMarker(&c, true, nullptr);
  }

  // Draws the scene's bright pass into the temporary texture, then gathers from that texture back
  // into the scene around the view's aim point.
  void radialByHand(u32 v) {
    cTrans& c = mCtx;
    const RB& f = *mpRadial;
    const RB::Aim& a = mTerms[v].mAim;
    const s32* r = kMotionBenchRects[v];
    const s32 size[2] = {1280, 720};
    const s32 scratch[2] = {s32(f.mpTempTexture->getWidth()), s32(f.mpTempTexture->getHeight())};
    f.setDrawState(&c, 0);
    uFilter::addMarker(&c, false, "RadialBlurFilter");
    c.setRenderTarget(f.mpTempTexture, nullptr, 0, 0, 0, -1, -1);
    uFilter::selectVariation(&c, tQdFilterRadialBlur, RB::kBrightPassVariation);
    uFilter::setFloat(&c, gQdBrightPassThreshold, f.mBrightThreshold);
    uFilter::bindScene(&c, mpScene);
    quad(c, r, r, size, uFilter::kScreenRasterWord, uFilter::kOpaqueBlendWord);
    // Replacing (no blend operation): the gather's own share of the frame.
    c.setRenderTarget(mpScene, mpScene, 0, 0, 0, -1, -1);
    c.setRenderTarget(mpScene, nullptr, 0, 0, 0, -1, -1);
    // The fade k moves each colour channel from white towards mColor, and n divides it so the
    // samples' sum stays in scale. With variation 2, k 0.5 and a channel of 0.6 the result is (0.5
    // + 0.3) / 4 = 0.2. Alpha is neither faded nor divided.
    const f32 n = f32(f.gatherVariation() + 2), k = a.mFade;
    const f32 colour[4] = {(1.0f - k + k * f.mColor.x) / n, (1.0f - k + k * f.mColor.y) / n,
                           (1.0f - k + k * f.mColor.z) / n, f.mColor.w};
    uFilter::selectVariation(&c, tQdFilterRadialBlur, f.gatherVariation());
    uFilter::setFloat(&c, gQdBlurStart, f.mBlurStart);
    uFilter::setFloat(&c, gQdBlurWidth, a.mWidth);
    // The aim is a fraction of the view, while the shader samples the whole scratch texture. In
    // the second view an mX of 0.5 is pixel 640 + 0.5 * 640 = 960, or 0.75 of a texture 1280 wide.
    const f32 centre[4] = {(f32(r[0]) + a.mX * f32(r[2] - r[0])) / f32(scratch[0]),
                           (f32(r[1]) + a.mY * f32(r[3] - r[1])) / f32(scratch[1]), 0.0f, 0.0f};
    c.setVectorIfChanged(gQdScreenCenter, centre);
    c.setVectorIfChanged(gQdScaleColor, colour);
    uFilter::setFloat(&c, gQdBrightPassThreshold, f.mBrightThreshold);
    uFilter::bindScene(&c, f.mpTempTexture);
    quad(c, r, r, scratch, uFilter::kScreenRasterWord, uFilter::kOpaqueBlendWord);
    uFilter::addMarker(&c, true, nullptr);
  }

  void recordByHand() {
    restart();
    for (u32 v = 0; v < kMotionBenchViews; ++v) {
      beginView(v);
      motionByHand(v);
      dofByHand(v);
      radialByHand(v);
    }
  }

  u32 drawCount() const { return benchrecord::drawCount(mCtx); }
  // Both recorders; true when they recorded the same items in the same order.
  bool sameItems() {
    recordUnits();
    // Copied out before recordByHand runs, because its restart reuses the buffers this list was
    // read from.
    const std::vector<benchrecord::ItemKey> ours = benchrecord::items(mCtx);
    recordByHand();
    return benchrecord::sameItems(ours, benchrecord::items(mCtx), "filter motion bench");
  }
};

// Built on first use and shared by both recorder benchmarks, so they measure the same objects and
// buffers.
MotionBenchScene& motionBenchScene() {
  static MotionBenchScene scene;
  return scene;
}

void BM_MotionFocusRadialTwoViews(benchmark::State& state) {
  MotionBenchScene& scene = motionBenchScene();
  // When this returns false the run has no valid result, so no draw counts are added to it.
  if (!runRecorderFrames(state, scene, &MotionBenchScene::recordUnits)) return;
  // The draws of one view by filter.
  for (auto [name, index] : {std::pair{"motion blur draws/view", 0}, std::pair{"dof draws/view", 1},
                             std::pair{"radial draws/view", 2}}) {
    // A fresh restart for each filter makes the count cover that filter alone. This happens after
    // the measured frames, so it does not add to their time.
    scene.restart();
    scene.beginView(0);
    if (index == 0) scene.mpMotion->draw(&scene.mCtx);
    if (index == 1) scene.mpDof->draw(&scene.mCtx);
    if (index == 2) scene.mpRadial->draw(&scene.mCtx);
    state.counters[name] = double(scene.drawCount());
  }
}
BENCHMARK(BM_MotionFocusRadialTwoViews);

void BM_MotionFocusRadialTwoViewsByHand(benchmark::State& state) {
  runRecorderFrames(state, motionBenchScene(), &MotionBenchScene::recordByHand);
}
BENCHMARK(BM_MotionFocusRadialTwoViewsByHand);

// ---- The inverse view-projection: cofactors beside glm::inverse, over a
// ring of 64 cameras.

constexpr u32 kInverseCameras = 64;

// Keeps the same 64 matrices in both libraries' types, so neither benchmark pays for a conversion.
struct InverseBench {
  ZeMatrix mOurs[kInverseCameras];
  glm::mat4 mGlm[kInverseCameras];
  InverseBench() {
    for (u32 i = 0; i < kInverseCameras; ++i) {
      // The cameras stand on a circle of radius 100 while near plane and field of view change as
      // well. Camera 16 has a yaw of a quarter turn, an eye near (0, 170, 100), a near plane of 26
      // and an angle of 0.96.
      const f32 yaw = 6.2831853f * f32(i) / f32(kInverseCameras);
      ZeMatrix proj;
      ZeMatrix::makePerspective(proj, 10.0f + f32(i), 100000.0f, 0.8f + 0.01f * f32(i), 16.0f / 9.0f);
      mOurs[i] = benchView(ZeVector3(100.0f * std::cos(yaw), 170.0f, 100.0f * std::sin(yaw)), yaw) * proj;
      // Copied index by index. glm takes its first index as the column, so its matrix is the
      // transpose of ours; the inverse of a transpose is the transpose of the inverse, so agree
      // can still compare equal indices.
      for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) mGlm[i][r][c] = mOurs[i].m[r][c];
    }
  }
  // The two inverses agree within 1e-5 of the larger entry's size.
  bool agree() const {
    for (u32 i = 0; i < kInverseCameras; ++i) {
      const ZeMatrix a = zemath::inverseOrIdentity(mOurs[i]);
      const glm::mat4 b = glm::inverse(mGlm[i]);
      for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) {
          const f32 x = a.m[r][c], y = b[r][c];
          // The tolerance is absolute for entries up to 1 and relative above: around 500 a
          // difference of 0.005 passes, around 0.001 the limit stays 1e-5.
          if (std::fabs(x - y) > 1e-5f * std::max(1.0f, std::max(std::fabs(x), std::fabs(y)))) {
            std::fprintf(stderr, "filter motion bench: camera %u entry %d,%d: %g vs %g\n", i, r, c, x, y);
            return false;
          }
        }
    }
    return true;
  }
};

InverseBench& inverseBench() {
  static InverseBench bench;
  return bench;
}

// The comparison runs before the timed loop, so it costs no measured time, and a mismatch skips
// the benchmark instead of timing two different results.
void BM_ViewProjectionInverseCofactors(benchmark::State& state) {
  InverseBench& bench = inverseBench();
  if (!bench.agree()) {
    state.SkipWithError("the inverses differ");
    return;
  }
  // One iteration inverts all 64 matrices, so the reported time is for 64 inverses, as in the glm
  // benchmark.
  for (auto _ : state)
    for (u32 i = 0; i < kInverseCameras; ++i) {
      ZeMatrix m = zemath::inverseOrIdentity(bench.mOurs[i]);
      // Without this the compiler could drop the inverse, since nothing else uses the result.
      benchmark::DoNotOptimize(m);
    }
}
BENCHMARK(BM_ViewProjectionInverseCofactors);

void BM_ViewProjectionInverseGlm(benchmark::State& state) {
  InverseBench& bench = inverseBench();
  if (!bench.agree()) {
    state.SkipWithError("the inverses differ");
    return;
  }
  for (auto _ : state)
    for (u32 i = 0; i < kInverseCameras; ++i) {
      glm::mat4 m = glm::inverse(bench.mGlm[i]);
      benchmark::DoNotOptimize(m);
    }
}
BENCHMARK(BM_ViewProjectionInverseGlm);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  // The names must match the registered benchmark functions exactly, as BENCHMARK registers each
  // under its function's name; renaming one means changing it here too.
  return runBenchmarksWithRatios(
      {{"BM_MotionFocusRadialTwoViews", "BM_MotionFocusRadialTwoViewsByHand", 0.8,
        "motion blur, depth of field (2 blurs) and radial blur, 2 views, vs a hand-written recorder"},
       {"BM_ViewProjectionInverseCofactors", "BM_ViewProjectionInverseGlm", 1.0,
        "the depth of field's inverse view-projection, cofactors vs glm::inverse"}},
      {{"BM_MotionFocusRadialTwoViews", "allocs/frame", 0, "motion, focus and radial blur: heap allocations per frame"}});
}
