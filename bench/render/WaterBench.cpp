// The still waters' processor work beside plain code doing the same:
// - the flat water's grid of 96 x 96 cells (97 x 97 vertices, setDivideNum)
//   vs a plain loop filling the same vertex and index arrays (compared
//   first);
// - the reflective water's mirrored view vs GLM's left-handed look-at of the
//   mirrored eye along the mirrored forward axis, up flipped (the matrices
//   compared within 1e-5 first);
// - the texture blend of a 6-face, 9-level cube: the quads it records are
//   printed (one a face and level, 54);
// - one frame of the reflective pool at HIGH (its two images and caustics)
//   and at LOW, and of the flat water, recorded on the null device with the
//   water techniques loaded, beside a hand-written recorder making the same
//   cTrans calls with the frame's fixed matrices worked out once (the two
//   item lists, command and sort key of every item, compared first): the
//   items each records and the heap allocations a frame makes (none).
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <glm/glm.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <random>
#include <vector>

#include "bench/common/BenchFrameAllocations.h"
#include "bench/common/BenchRatio.h"
#include "bench/common/BenchRecordedItems.h"
#include "bench/common/BenchRecorderFrames.h"
#include "bench/render/RenderBenchSetup.h"
#include "core/io/ZeMemoryStream.h"
#include "core/math/ZeMatrix.h"
#include "core/unit/sUnit.h"
#include "render/filter/uFilter.h"
#include "render/camera/sCamera.h"
#include "render/camera/uCamera.h"
#include "render/resource/rShader.h"
#include "render/device/sRender.h"
#include "render/resource/rTexture.h"
#include "render/shader/sShader.h"
#include "render/trans/cTransCommand.h"
#include "render/trans/cTransTexture.h"
#include "render/water/uFlatWater.h"
#include "render/water/uRefWater.h"
#include "render/water/uTextureBlend.h"
#include "tools/formats/ShaderPackageWriter.h"
#include "tools/shaderpack/SystemShaders.h"

namespace {

// ---- The flat water's grid

constexpr s32 kFlatCells = 96;
// A vertex counted in 32-bit floats. The initialiser in run gives 14 values, so a vertex of more
// floats would end in zeros and one of fewer would not compile.
constexpr u32 kFlatFloats = uFlatWater::kVertexBytes / 4;

// The reference for setDivideNum: a grid of (dx + 1) x (dz + 1) vertices over the unit square,
// drawn as one triangle strip. sameFlatGrids compares it byte by byte, so the order of values and
// indices matters as much as the shape.
struct PlainFlatGrid {
  std::vector<f32> mVertices;
  std::vector<u16> mIndices;
  void run(u32 dx, u32 dz) {
    const u32 n = dx + 1;
    mVertices.resize(size_t(n) * (dz + 1) * kFlatFloats);
    // Each of the dz rows takes 2 (dx + 1) strip indices and 2 more to join or close it: 196 a row
    // and 18,816 in all for 96 x 96.
    mIndices.resize(size_t(dz) * (dx + 2) * 2);
    for (u32 i = 0; i <= dz; ++i)
      for (u32 j = 0; j <= dx; ++j) {
        const f32 x = f32(j) / f32(dx), z = f32(i) / f32(dz);
        // Position on the unit square, x and z once more as a pair, then the unit vectors along x,
        // z and y.
        const f32 v[kFlatFloats] = {x, 0, z, x, z, 1, 0, 0, 0, 0, 1, 0, 1, 0};
        std::memcpy(&mVertices[(size_t(i) * n + j) * kFlatFloats], v, sizeof v);
      }
    u32 k = 0;
    for (u32 i = 0; i < dz; ++i) {
      for (u32 j = 0; j <= dx; ++j) {
        // A pair is the vertex on this line and the one on the next. The highest index at 97 x 97
        // vertices is 9408, well inside u16.
        mIndices[k++] = u16(n * i + j);
        mIndices[k++] = u16(n * (i + 1) + j);
      }
      if (i + 1 < dz) {
        // Joins two rows by repeating the last vertex of this one and the first of the next. After
        // row 0 ends in 193 come 193 and 97, and row 1 starts with 97, so the triangles between
        // have no area. Two extra indices, an even number, keep the winding of the next row.
        mIndices[k++] = u16(n * (i + 1) + n - 1);
        mIndices[k++] = u16(n * (i + 1));
      }
    }
    // Closes the last row with two repeats of the end of its first line, vertex 9311 for 96 x 96.
    // They add no area and fill the array to the size set above.
    mIndices[k++] = u16(n * (dz - 1) + n - 1);
    mIndices[k++] = u16(n * (dz - 1) + n - 1);
  }
};

// Made on first use, once the renderer and shader exist, and deleted by main. The pointer is not
// cleared, so no call may follow that delete.
uFlatWater& flatWater() {
  static uFlatWater* unit = new uFlatWater;
  return *unit;
}

void BM_FlatGrid(benchmark::State& state) {
  uFlatWater& w = flatWater();
  for (auto _ : state) {
    w.setDivideNum({kFlatCells, kFlatCells});
    benchmark::DoNotOptimize(w.mpVertexBuffer);
  }
}
BENCHMARK(BM_FlatGrid);

void BM_PlainFlatGrid(benchmark::State& state) {
  PlainFlatGrid plain;
  for (auto _ : state) {
    plain.run(kFlatCells, kFlatCells);
    benchmark::DoNotOptimize(plain.mVertices.data());
    benchmark::DoNotOptimize(plain.mIndices.data());
  }
}
BENCHMARK(BM_PlainFlatGrid);

// Makes both grids and compares the raw bytes, which is stricter than comparing floats: 0 and -0
// would count as different. A buffer whose lock gives null counts as different too.
bool sameFlatGrids() {
  uFlatWater& w = flatWater();
  w.setDivideNum({kFlatCells, kFlatCells});
  PlainFlatGrid plain;
  plain.run(kFlatCells, kFlatCells);
  const auto* v = static_cast<const u8*>(w.mpVertexBuffer->lock(false));
  const bool vertices = v && std::memcmp(v, plain.mVertices.data(), plain.mVertices.size() * 4) == 0;
  w.mpVertexBuffer->unlock();
  const auto* ix = static_cast<const u8*>(w.mpIndexBuffer->lock());
  const bool indices = ix && std::memcmp(ix, plain.mIndices.data(), plain.mIndices.size() * 2) == 0;
  w.mpIndexBuffer->unlock();
  if (!vertices || !indices) std::fprintf(stderr, "flat grids differ (vertices %d, indices %d)\n", vertices, indices);
  return vertices && indices;
}

// ---- The mirrored view

constexpr u32 kViewNum = 1024;
constexpr f32 kWaterHeight = 50.0f;
// GLM's look-at takes its forward axis from target - eye: a target far
// ahead keeps that difference exact enough for eyes 2000 from the origin.
constexpr f32 kAheadReach = 1000.0f;

struct View {
  ZeMatrix mView;
  glm::vec3 mEye, mForward, mUp;
};

// Views of cameras around the water looking every way but straight up or
// down (GLM's look-at), with their eye, forward and up axes.
const std::vector<View>& views() {
  static const std::vector<View> out = [] {
    std::mt19937 random(190);
    // Pitch stops at 1.3 radians, short of the vertical at about 1.571, where the cross product
    // with the up vector (0, 1, 0) would vanish.
    std::uniform_real_distribution<f32> place(-2000.0f, 2000.0f), yaw(-3.14159f, 3.14159f), pitch(-1.3f, 1.3f);
    std::vector<View> v(kViewNum);
    for (View& x : v) {
      // Drawn in separate statements because the order in which a call's arguments are evaluated
      // is not fixed, and the sequence of views should be.
      const f32 ex = place(random);
      const f32 ey = place(random);
      const f32 ez = place(random);
      const f32 a = yaw(random);
      const f32 b = pitch(random);
      const glm::vec3 eye(ex, ey, ez), ahead(std::sin(a) * std::cos(b), std::sin(b), std::cos(a) * std::cos(b));
      // GLM's columns are our rows.
      const glm::mat4 m = glm::lookAtLH(eye, eye + ahead * kAheadReach, glm::vec3(0, 1, 0));
      x.mView = ZeMatrix::identity();
      for (int k = 0; k < 4; ++k) x.mView.m[k] = {m[k][0], m[k][1], m[k][2], m[k][3]};
      // The view's axes stand in its columns under our row layout, so forward takes the third
      // value of each GLM column and up the second. Taking them from the matrix instead of from
      // ahead gives the axes of the very matrix being mirrored.
      const glm::vec3 forward(m[0][2], m[1][2], m[2][2]), up(m[0][1], m[1][1], m[2][1]);
      x.mEye = eye;
      x.mForward = forward;
      x.mUp = up;
    }
    return v;
  }();
  return out;
}

// The mirrored camera by GLM: the eye and the forward axis reflected in
// y = h and the reflected up turned over (the mirrored camera hangs upside
// down). Its columns are our rows.
glm::mat4 glmMirrored(const View& v, f32 h) {
  // Reflection in y = h: with h 50 an eye at 120 goes to -20.
  const glm::vec3 eye(v.mEye.x, 2.0f * h - v.mEye.y, v.mEye.z);
  const glm::vec3 forward(v.mForward.x, -v.mForward.y, v.mForward.z);
  // The reflected up is (x, -y, z) and this is its negative. Reflection swaps handedness, so with
  // the plain reflected up the look-at's side axis would point opposite to the reflected side
  // axis; the negative makes the two agree.
  const glm::vec3 up(-v.mUp.x, v.mUp.y, -v.mUp.z);
  return glm::lookAtLH(eye, eye + forward * kAheadReach, up);
}

// Rotation entries may differ by 1e-5 and the translation row by 0.04, since eye coordinates reach
// 2000 and a rotation error is multiplied by them. Stops at the first difference.
bool sameMirroredViews() {
  for (const View& v : views()) {
    const ZeMatrix ours = uRefWater::mirroredView(v.mView, kWaterHeight);
    const glm::mat4 ref = glmMirrored(v, kWaterHeight);
    for (int i = 0; i < 4; ++i)
      for (int j = 0; j < 4; ++j) {
        const f32 tolerance = i == 3 ? 1e-5f * 4000.0f : 1e-5f;  // the translation row scales with the eye
        if (std::fabs(ours.m[i][j] - ref[i][j]) > tolerance) {
          std::fprintf(stderr, "mirrored views differ at [%d][%d]: %g vs %g\n", i, j, ours.m[i][j], ref[i][j]);
          return false;
        }
      }
  }
  return true;
}

void BM_MirroredView(benchmark::State& state) {
  // Fetched before the loop, so making the 1024 views is not timed.
  const std::vector<View>& list = views();
  for (auto _ : state)
    for (const View& v : list) {
      ZeMatrix m = uRefWater::mirroredView(v.mView, kWaterHeight);
      benchmark::DoNotOptimize(m);
    }
  state.SetItemsProcessed(state.iterations() * kViewNum);
}
BENCHMARK(BM_MirroredView);

void BM_MirroredViewGlm(benchmark::State& state) {
  const std::vector<View>& list = views();
  for (auto _ : state)
    for (const View& v : list) {
      glm::mat4 m = glmMirrored(v, kWaterHeight);
      benchmark::DoNotOptimize(m);
    }
  state.SetItemsProcessed(state.iterations() * kViewNum);
}
BENCHMARK(BM_MirroredViewGlm);

// ---- The texture blend's quads

constexpr u32 kBlendArena = 1u << 20;
// Nine levels are the full chain of a 256 edge, 256 down to 1, which with 6 faces makes the 54
// quads.
constexpr u32 kCubeEdge = 256, kCubeLevels = 9;

// A texture resource over a cube texture of render targets.
rTexture* cubeTexture(u32 levels) {
  auto* t = new rTexture;
  t->mpTexture = new cTrans::CubeTexture(kCubeEdge, levels, 28, cTrans::Element::kFlagRenderTarget, 0);
  t->mWidth = t->mHeight = kCubeEdge;
  return t;
}

u32 cubeBlendQuads() {
  std::vector<u8> arena(kBlendArena + 16), vertices(1u << 16);
  std::vector<u16> indices(1u << 10);
  // Shifts to the next multiple of 16: an address ending in 8 moves by 8, one already aligned by 0
  // thanks to the outer modulo. The 16 bytes added to the vector cover the shift.
  u8* start = arena.data() + (16 - reinterpret_cast<std::uintptr_t>(arena.data()) % 16) % 16;
  auto* blend = new uTextureBlend;
  blend->mpDestTex = cubeTexture(kCubeLevels);
  blend->mpSrcTex0 = cubeTexture(1);
  blend->mpSrcTex1 = cubeTexture(1);
  cTrans context;
  context.beginFrame(start, kBlendArena, nullptr, vertices.data(), 0, u32(vertices.size()), nullptr, indices.data(),
                     0, u32(indices.size()));
  context.beginScene(0, 0);
  blend->draw(&context);
  // Counted while the context and its arena are still alive, since the recorded items live there.
  const u32 quads = benchrecord::drawCount(context);
  delete blend;  // releases the three textures
  return quads;
}

// ---- One frame of the still waters

constexpr u32 kFrameArena = 4u << 20;

// Hands out two matrices set by the scene, so the view stays fixed from frame to frame.
class StillCamera : public uCamera {
public:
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

bool loadPackage(rShader* package, const std::vector<u8>& bytes) {
  ZeMemoryStream stream(const_cast<u8*>(bytes.data()), u32(bytes.size()), ZeMemoryStream::kReadable);
  return package->load(&stream);
}

// A camera 200 above the pool's near edge looking over it; the pool with
// its caustics above and below, the flat water under the same camera. The
// system package (the pool's "tQdRefWater") and the flat water's own
// package are loaded before the units are made, so every draw is made.
struct StillScene {
  std::vector<u8> mArena, mVertices;
  std::vector<u16> mIndices;
  // Points into mArena, so that vector must keep its size after construction.
  u8* mpArenaStart = nullptr;
  cTrans mCtx;
  rShader mSystemPackage;
  sCamera* mpCameras = nullptr;
  StillCamera* mpCamera = nullptr;
  cTrans::Texture* mpScene = nullptr;
  cTrans::Texture* mpDepth = nullptr;
  rTexture* mpNormal = nullptr;
  rTexture* mpCaustics = nullptr;
  uRefWater* mpPool = nullptr;
  uFlatWater* mpFlat = nullptr;
  bool mLoaded = false;
  // What the hand-written recorder works out once: the camera's eye, the
  // mirrored view and the caustics projector's matrix for either side.
  ZeVector3 mEye{0, 0, 0};
  ZeMatrix mMirrored, mCausticsMatrix[2];

  StillScene() {
    mArena.assign(kFrameArena + 16, 0);
    mVertices.assign(1u << 16, 0);
    mIndices.assign(1u << 12, 0);
    mpArenaStart = mArena.data() + (16 - reinterpret_cast<std::uintptr_t>(mArena.data()) % 16) % 16;
    mLoaded = loadPackage(&mSystemPackage, shaderPackageWriter::build(systemShaders::buildPackage()));
    mpCameras = new sCamera;
    mpCamera = new StillCamera;
    ZeMatrix::makeLookAt(mpCamera->mView, {500, 200, -200}, {500, 0, 600}, {0, 1, 0});
    ZeMatrix::makePerspective(mpCamera->mProj, 10.0f, 100000.0f, 1.0f, 16.0f / 9.0f);
    // The planes repeat the numbers given to the projection, as flatByHand passes these fields on
    // as parameters and does not read them from the matrix.
    mpCamera->mNearPlane = 10.0f;
    mpCamera->mFarPlane = 100000.0f;
    mpCamera->mTargetPos = ZeVector3(500, 0, 600);
    mpCameras->setViewportCamera(0, mpCamera);
    mpScene = new cTrans::Texture(1280, 720, 1, 28, cTrans::Element::kFlagRenderTarget, 0, 0);
    mpDepth = new cTrans::Texture(1280, 720, 1, 28, cTrans::Element::kFlagRenderTarget, 0, 0);
    mpNormal = new rTexture;
    mpNormal->mpTexture = new cTrans::Texture(64, 64, 1, 28, 0, 0, 0);
    mpNormal->mWidth = mpNormal->mHeight = 64;
    mpCaustics = new rTexture;
    mpCaustics->mpTexture = new cTrans::Texture(64, 64, 1, 28, 0, 0, 0);
    mpCaustics->mWidth = mpCaustics->mHeight = 64;
    mpPool = new uRefWater;
    // One reference for each holder. The normal map ends up with one for the scene and one for
    // each water, and the destructor gives back the scene's after the units are gone.
    mpNormal->addRef();
    mpPool->mpNormalTex = mpNormal;
    for (uRefWater::Caustics* c : {&mpPool->mAbove, &mpPool->mBelow}) {
      c->mEnable = true;
      c->mFluctuation = 0.5f;
      mpCaustics->addRef();
      c->mpTex = mpCaustics;
    }
    mpPool->mTime = 2000.0f;
    mpPool->move();
    mpFlat = new uFlatWater;
    mpNormal->addRef();
    mpFlat->mpNormalmapTex = mpNormal;
    auto* flatPackage = new rShader;  // the unit's reference, released with it
    // The load stands first in the condition so that it runs even when the system package failed;
    // mLoaded then stays false.
    mLoaded = loadPackage(flatPackage, shaderPackageWriter::build(systemShaders::buildPackage(
                                           systemShaders::kFlatWaterPackage))) &&
              mLoaded;
    mpFlat->mpShaderPackage = flatPackage;
    mpFlat->mTideAmp = 3.0f;
    mpFlat->mTideFreq = 0.5f;
    mpFlat->move();

    // Worked out last, after move has run on the pool and its position and sizes are in place. The
    // values hold as long as neither the camera nor the pool moves; a position or size changed
    // later would leave them stale.
    mEye = waterEye(mpCamera->mView);
    mMirrored = uRefWater::mirroredView(mpCamera->mView, mpPool->mPos.y);
    for (int side = 0; side < 2; ++side) mCausticsMatrix[side] = causticsMatrix(side == 0);
  }
  ~StillScene() {
    // The units go first, as they hold references to the shared textures, and the camera is taken
    // out of its viewport before it is deleted.
    delete mpPool;
    delete mpFlat;
    mpNormal->release();
    mpCaustics->release();
    mpScene->release();
    mpDepth->release();
    mpCameras->setViewportCamera(0, nullptr);
    delete mpCamera;
    delete mpCameras;
    mSystemPackage.unload();
  }

  static ZeVector3 waterEye(const ZeMatrix& v) {
    // In a row-vector view the last row is t = -eye times the rotation, and the rotation's inverse
    // is its transpose, so the eye is minus each row dotted with t. With no rotation and t =
    // (-500, -200, 200) that gives (500, 200, -200).
    const ZeVector3 t(v.m[3].x, v.m[3].y, v.m[3].z);
    return {-ZeVector3(v.m[0].x, v.m[0].y, v.m[0].z).dot(t), -ZeVector3(v.m[1].x, v.m[1].y, v.m[1].z).dot(t),
            -ZeVector3(v.m[2].x, v.m[2].y, v.m[2].z).dot(t)};
  }
  // The projector looking down on the pool's centre (above) or up at it.
  ZeMatrix causticsMatrix(bool above) const {
    const uRefWater& w = *mpPool;
    const uRefWater::Caustics& b = above ? w.mAbove : w.mBelow;
    const ZeVector3 centre(w.mPos.x + w.mSizeX / 2.0f, w.mPos.y, w.mPos.z + w.mSizeZ / 2.0f);
    const ZeVector3 eye = centre - ZeVector3(0, above ? 1.0f : -1.0f, 0) * 100.0f;
    ZeMatrix look;
    ZeMatrix::makeLookAt(look, eye, centre, ZeVector3(0, 0, 1));
    // The projector stands 100 from the surface, so 100 is added to distances counted from the
    // surface.
    const f32 n = b.mNear + 100.0f, f = b.mFar + 100.0f;
    ZeMatrix o;
    // An orthographic box over the pool: x within half of mSizeX of the centre goes to -1 to 1,
    // and a view z of -n goes to depth 0 and -f to 1.
    o.m[0] = {2.0f / w.mSizeX, 0, 0, 0};
    o.m[1] = {0, 2.0f / w.mSizeZ, 0, 0};
    o.m[2] = {0, 0, 1.0f / (n - f), 0};
    o.m[3] = {0, 0, n / (n - f), 1};
    // Takes clip space to texture space: x from -1..1 to 0..1, and y turned over, so that 1
    // becomes 0 and -1 becomes 1.
    ZeMatrix bias;
    bias.m[0] = {0.5f, 0, 0, 0};
    bias.m[1] = {0, -0.5f, 0, 0};
    bias.m[2] = {0, 0, 1, 0};
    bias.m[3] = {0.5f, 0.5f, 0, 1};
    // Row vectors read the product from left to right: view, then projection, then bias.
    return look * o * bias;
  }

  // The common start of a frame, ours or by hand. Sub-scenes are reset so both sides reserve from
  // the same state, and the arena starts over, which gives up the items of the frame before.
  void begin(u32 quality) {
    sShader::get()->setWaterQuality(quality);
    sRender::get()->resetSubScenes();
    mCtx.beginFrame(mpArenaStart, kFrameArena, nullptr, mVertices.data(), 0, u32(mVertices.size()), nullptr,
                    mIndices.data(), 0, u32(mIndices.size()));
    mCtx.beginScene(0, 0);
    const s32 rect[4] = {0, 0, 1280, 720};
    mCtx.setViewProjection(mpCamera->mView, mpCamera->mProj, rect);
    cTrans::PassState* s = mCtx.getState();
    s->mpRefTexture = mpScene;
    s->mpRefDepthTexture = mpDepth;
    s->mPassFlags = (s->mPassFlags & ~cTrans::kPassKindMask) | cTrans::kPassOrdinary;
  }
  void record(cUnit* unit, u32 quality) {
    begin(quality);
    unit->draw(&mCtx);
  }

  // ---- The hand-written recorder.
  static void vec(cTrans& c, u32 id, f32 x, f32 y, f32 z, f32 w) {
    const f32 v[4] = {x, y, z, w};
    c.setVectorIfChanged(id, v);
  }
  static void phase(cTrans& c, u32 p, u32 order) {
    cTrans::PassState* s = c.getState();
    s->mKey = cTrans::withPhase(s->mKey, p, order);
  }
  static void technique(cTrans& c, u32 id, u32 pass, u32 variation) {
    // Selects by writing the context's fields directly: the old pass and variation bits are
    // cleared first or they would mix with the new ones, and the stale flag marks the shader as
    // changed. pass has to come in its bit position already, while variation is shifted into
    // place.
    c.mTechnique = id;
    c.mSelect = (c.mSelect & ~(cTrans::kSelectPassMask | cTrans::kSelectVariationMask)) | pass |
                (variation << cTrans::kSelectVariationShift) | cTrans::kShaderStale;
  }
  static void stream(cTrans& c, cTrans::VertexDecl* decl, cTrans::VertexBuffer* vb, cTrans::IndexBuffer* ib,
                     u32 stride, u32 frame) {
    // Fills stream slot 0 by hand. The declaration and both buffers are stamped with the frame
    // that uses them, and the stale flag is raised because the state was changed behind the
    // context's back.
    cTrans::PassState& s = *c.getState();
    decl->stamp(frame);
    s.mStream.mpVertexDecl = decl;
    ib->stamp(frame);
    s.mStream.mpIndexBuffer = ib->mpIndexBuffer;
    vb->stamp(frame);
    cTrans::StreamRecord::Stream& s0 = s.mStream.mStream[0];
    s0.mpBuffer = vb->mpVertexBuffer;
    s0.mOffset = 0;
    s0.mStride = stride;
    s0.mReserved = vb->getSize() / stride;
    c.mSelect |= cTrans::kStreamStale;
  }
  static void strip(cTrans& c, u32 indices) {
    if (auto* d = c.recordDraw<cTransDrawIndexed>(CMD_DRAW_INDEXED)) {
      d->mTopologyCount = cTransTopologyCount(gpu::kTopologyTriangleStrip, indices);
      d->mBaseVertex = 0;
      d->mStartIndex = 0;
    }
  }

  // One caustics pass over the current viewport: above picks the side's settings and its projector
  // matrix, mainView picks the pass and raster word. Parameters are set before the screen pass,
  // which records the draw that uses them.
  void causticsByHand(cTrans::TextureBase* depth, bool above, bool mainView) {
    cTrans& c = mCtx;
    const uRefWater& w = *mpPool;
    const uRefWater::Caustics& b = above ? w.mAbove : w.mBelow;
    cTrans::PassState* s = c.getState();
    c.setTexture(w.getParamId(uRefWater::kCausticsMapSampler), b.mpTex);
    c.setVectorIfChanged(w.getParamId(uRefWater::kCausticsColor), &b.mColor.x);
    vec(c, w.getParamId(uRefWater::kCausticsDecay), b.mNear, 1.0f / b.mNearDecay, b.mFar, 1.0f / b.mFarDecay);
    const f32 start = w.mCausticsDecayStart, end = w.mCausticsDecayEnd;
    // Scale and offset of a line that is 1 at start and 0 at end: for 100 and 500 they are -0.0025
    // and 1.25, so 1.25 - 0.25 = 1 and 1.25 - 1.25 = 0.
    vec(c, w.getParamId(uRefWater::kCausticsDistanceDecay), 1.0f / (start - end), -end / (start - end), 0, 0);
    c.setTexture(w.getParamId(uRefWater::kDepthMapSampler), depth);
    c.setParam(w.getParamId(uRefWater::kCausticsScale), cTrans::Param::ofF32(b.mScale));
    c.setParam(w.getParamId(uRefWater::kHeight), cTrans::Param::ofF32(w.mPos.y));
    phase(c, uRefWater::kPhaseFilter, w.mCausticsPriority & cTrans::kKeyOrderMask);
    // An angle that grows with time and is slowed by a larger scale: time 2000, fluctuation 0.5
    // and scale 2 give 0.5 radians. The second pair of values turns at 0.37 of the rate, so the
    // two drift apart.
    const f32 a = w.mTime * b.mFluctuation / (b.mScale * 1000.0f);
    vec(c, w.getParamId(uRefWater::kCausticsOffset), std::cos(a), std::sin(a), std::cos(0.37f * a),
        std::sin(0.37f * a));
    c.setMatrixTransposed(w.getParamId(uRefWater::kCausticsMatrix), mCausticsMatrix[above ? 0 : 1]);
    u32 raster = uFilter::kScreenRasterWord;
    if (mainView) {
      technique(c, w.getTechniqueId(), uRefWater::kPassCausticsMain, 0);
      raster = uRefWater::kCausticsMainRasterWord;
      // The multisample bit is added for a sample field other than 0 and 1; with those two the
      // word stays plain.
      const u32 samples = s->mPassFlags & cTrans::kPassSampleMask;
      if (samples && samples != (1u << cTrans::kPassSampleShift)) raster += uRefWater::kMultisampleBit;
    } else {
      technique(c, w.getTechniqueId(), uRefWater::kPassCausticsImage, 0);
    }
    const s32 rect[4] = {s->mViewportRect[0], s->mViewportRect[1], s->mViewportRect[2], s->mViewportRect[3]};
    const s32 size[2] = {s32(depth->getWidth()), s32(depth->getHeight())};
    uFilter::drawScreenPass(&c, rect, rect, size, raster, uRefWater::kCausticsBlendWord, uFilter::kWhite);
    if (mainView) uFilter::copyBack(&c, rect);
  }

  // One image pass of the pool seen from above: the reflection keeps what
  // lies above the plane in the air's fog, the refraction what lies below
  // in the water's.
  void imageByHand(u32 scene, bool reflection) {
    // Between beginPass and endPass the calls belong to the sub-scene's pass. The reflection flag
    // picks target, view, fog side, clip side and caustics side together.
    cTrans& c = mCtx;
    uRefWater& w = *mpPool;
    cTrans::Texture* target = reflection ? w.mpReflectionTex : w.mpRefractionTex;
    c.beginPass(scene, u8(cTrans::kPassReflection),
                reflection ? uRefWater::kReflectionPassName : uRefWater::kRefractionPassName, 0xFFFFFFFFu);
    phase(c, uRefWater::kPhaseBegin, uRefWater::kBeginOrder);
    c.setRenderTarget(target, target, 0, 0, 0, -1, gpu::kFormatD24UnormS8Uint);
    c.clear(0x5, reflection ? 0xFF000000u : 0u, 1.0f, 0);
    c.setReferenceTexture(target);
    const s32 rect[4] = {0, 0, s32(target->getWidth()), s32(target->getHeight())};
    c.setViewProjection(reflection ? mMirrored : mpCamera->mView, mpCamera->mProj, rect);
    const f32 h = w.mPos.y;
    const bool air = reflection;
    const bool fog = air ? w.mAirFogEnable : w.mWaterFogEnable;
    const u32 colour = air ? w.mAirFogColor : w.mWaterFogColor;
    const f32 start = air ? w.mAirFogStart : w.mWaterFogStart, end = air ? w.mAirFogEnd : w.mWaterFogEnd;
    c.setParam(gQdFogEnable, cTrans::Param::ofU32(fog ? 1 : 0));
    // The colour word holds alpha, red, green and blue from the top byte down: 0xFF204060 gives
    // 0.125, 0.251, 0.376 and alpha 1.
    vec(c, gQdFogColor, f32((colour >> 16) & 0xFF) / 255.0f, f32((colour >> 8) & 0xFF) / 255.0f,
        f32(colour & 0xFF) / 255.0f, f32(colour >> 24) / 255.0f);
    vec(c, gQdFogFactor, 0, 0, 0, 0);
    const f32 plane[4] = {0, air ? -1.0f : 1.0f, 0, air ? h : -h};
    c.setVectorIfChanged(gQdFogPlane, plane);
    // The pair maps start to 0 and end to 1: 100 and 500 give 0.0025 and -0.25. With fog off or an
    // empty range the factors are 0, which also avoids a division by zero.
    if (fog && end > start)
      vec(c, gQdFogPlaneFactor, 1.0f / (end - start), 0, -start / (end - start), 0);
    else
      vec(c, gQdFogPlaneFactor, 0, 0, 0, 0);
    if (!reflection) c.setParam(gQdParaboloidProjection, cTrans::Param::ofU32(0));
    // Both images keep a margin of mClipHeight past the surface. With the plane at 0 and a margin
    // of 5 the reflection keeps y from -5 up and the refraction y up to 5.
    const f32 clip[4] = {0, air ? 1.0f : -1.0f, 0, air ? w.mClipHeight - h : h + w.mClipHeight};
    c.setClipPlane(clip);
    c.setClipPlaneEnable(true);
    if (sUnit* units = sUnit::get()) units->drawLines(&c, c.mViewportNo, u8(cTrans::kPassReflection));
    phase(c, uRefWater::kPhaseFilter, 0);
    c.setClipPlaneEnable(false);
    const uRefWater::Caustics& b = reflection ? w.mAbove : w.mBelow;
    // The depth is copied first because causticsByHand samples the copy and takes its size from
    // it.
    if (b.mEnable && w.mpDepthCopyTex) {
      const s32 at[2] = {0, 0};
      const s32 whole[4] = {0, 0, s32(w.mpDepthCopyTex->getWidth()), s32(w.mpDepthCopyTex->getHeight())};
      c.copyTexture(w.mpDepthCopyTex, 16, whole, at, 0);
      causticsByHand(w.mpDepthCopyTex, reflection, false);
    }
    c.endPass();
  }

  // The pool seen from above: at HIGH its two images, then its depth and
  // colour draws and the caustics on the main view.
  void poolByHand(u32 quality) {
    begin(quality);
    cTrans& c = mCtx;
    uRefWater& w = *mpPool;
    sRender* render = sRender::get();
    const bool high = quality == 1;
    if (high) {
      // The two sub-scenes are consecutive, reflection first. LOW reserves one without recording
      // an image.
      const u32 scene = u32(render->reserveSubScenes(2));
      imageByHand(scene, true);
      imageByHand(scene + 1, false);
    } else {
      render->reserveSubScenes(1);
    }
    // Taken after the image passes have closed, so that it is the main view's state.
    cTrans::PassState* s = c.getState();
    ZeMatrix world;
    world.m[0] = {w.mSizeX, 0, 0, 0};
    world.m[1] = {0, 1, 0, 0};
    world.m[2] = {0, 0, w.mSizeZ, 0};
    world.m[3] = {w.mPos.x, w.mPos.y, w.mPos.z, 1};
    c.setMatrixTransposed(gQdWorld, world);
    stream(c, w.mpVertexDecl, w.mpVertexBuffer, w.mpIndexBuffer, uRefWater::kVertexBytes, render->getFrame());
    constexpr f32 tau = 2.0f * 3.1415927f;
    // mWaveFreq waves fit across mSizeX, so f counts waves a world unit and f * tau radians. st is
    // in turns: speed 1 at time 2000 gives 0.02, and the first layer has then moved by 0.2 of a
    // turn.
    const f32 f = f32(w.mWaveFreq) / w.mSizeX, st = w.mWaveSpeed * w.mTime * 0.00001f;
    vec(c, w.getParamId(uRefWater::kWaveScale), f * tau, f * tau * 1.73f, f * tau * 4.17f, f * tau * 9.53f);
    vec(c, w.getParamId(uRefWater::kWaveOffset), tau * (10.0f * st), tau * (-37.0f * st + 0.33f),
        tau * (53.0f * st + 0.731f), tau * (-177.0f * st + 0.555f));
    const f32 wh = w.mWaveHeight;
    vec(c, w.getParamId(uRefWater::kWaveHeight), wh, wh * 0.5f, wh * 0.25f, wh * 0.0625f);
    const f32 bf = f32(w.mBumpFreq), o = w.mBumpSpeed * bf * w.mTime * 0.00001f;
    vec(c, w.getParamId(uRefWater::kBumpScale), bf, 3.0f * bf, 0, 0);
    vec(c, w.getParamId(uRefWater::kBumpOffset), o, -2.0f * o + 0.33f, 0, 0);
    c.setParam(w.getParamId(uRefWater::kBumpAmp), cTrans::Param::ofF32(w.mBumpAmp));
    c.setParam(w.getParamId(uRefWater::kReflectionScale), cTrans::Param::ofF32(w.mReflectionScale));
    c.setParam(w.getParamId(uRefWater::kRefractionScale), cTrans::Param::ofF32(w.mRefractionScale));
    c.setParam(w.getParamId(uRefWater::kFlexibility), cTrans::Param::ofF32(w.mFlexibility));
    c.setParam(w.getParamId(uRefWater::kHeight), cTrans::Param::ofF32(w.mPos.y));
    c.setVectorIfChanged(w.getParamId(uRefWater::kReflectionColor),
                         high ? &w.mAboveWaterColor.x : &w.mLowAboveWaterColor.x);
    c.setVectorIfChanged(w.getParamId(uRefWater::kRefractionColor),
                         high ? &w.mBelowWaterColor.x : &w.mLowBelowWaterColor.x);
    c.setParam(w.getParamId(uRefWater::kBumpNum), cTrans::Param::ofF32(f32(w.mBumpNum)));
    c.setMatrixTransposed(w.getParamId(uRefWater::kReflectionColorSpace), w.mColorMatrix);
    vec(c, gQdFresnelFactor, w.mFresnelFactor, w.mFresnelBias, 16.0f, 1.0f);
    s->mDepthWord = uRefWater::kSurfaceRasterWord;
    s->mBlendWord = cTrans::kDefaultBlendWord;
    phase(c, uRefWater::kPhaseZPass, uRefWater::kBeginOrder);
    technique(c, w.getTechniqueId(), uRefWater::kPassDepth, 0);
    strip(c, w.getIndexNum());
    phase(c, uRefWater::kPhaseSolid, uRefWater::kBeginOrder);
    // The variation is 3 for HIGH and 0 for LOW, plus 4 without bump overlap, so the four cases
    // are 3, 7, 0 and 4.
    technique(c, w.getTechniqueId(), uRefWater::kPassAbove, (high ? 3u : 0u) + (w.mBumpOverlap ? 0u : 4u));
    c.setTexture(w.getParamId(uRefWater::kNormalMapSampler), w.mpNormalTex);
    c.setTexture(w.getParamId(uRefWater::kReflectionMapSampler), w.mpReflectionTex);
    c.setTexture(w.getParamId(uRefWater::kRefractionMapSampler), w.mpRefractionTex);
    c.setTexture(w.getParamId(uRefWater::kEnvironmentMap), w.mpRefWaterEnvironmentMap);
    c.setParam(gQdParaboloidProjection, cTrans::Param::ofU32(0));
    strip(c, w.getIndexNum());
    c.setParam(gQdParaboloidProjection, cTrans::Param::ofU32(0));
    causticsByHand(s->mpRefDepthTexture, true, true);
  }

  // The flat water seen from well above: its refraction image, its depth
  // and its top side.
  void flatByHand() {
    begin(1);
    cTrans& c = mCtx;
    uFlatWater& w = *mpFlat;
    using F = uFlatWater;
    sRender* render = sRender::get();
    const u32 scene = u32(render->reserveSubScenes(1));
    // The tide's present height: with an amplitude of 3 and a frequency of 0.5, a timer of 0.5
    // gives sin(pi / 2) = 1 and so 3 above mPos.y. The clip plane, the fog factor and the height
    // parameter below all use it.
    const f32 h = std::sin(6.283185f * w.mTideFreq * w.mTimer) * w.mTideAmp + w.mPos.y;
    {
      // View, projection and rectangle are copied before beginPass, since the pass may bring its
      // own state; the block keeps the reference from being used after it.
      const cTrans::PassState& outer = *c.getState();
      const ZeMatrix view = outer.mView, proj = outer.mProj;
      const s32 rect[4] = {outer.mViewportRect[0], outer.mViewportRect[1], outer.mViewportRect[2],
                           outer.mViewportRect[3]};
      c.beginPass(scene, u8(cTrans::kPassReflection), F::kRefractionPassName, 0xFFFFFFFFu);
      phase(c, F::kPhaseBegin, F::kPassOrder);
      c.setViewProjection(view, proj, rect);
      c.setRenderTarget(w.mpSceneTex, w.mpDepthTex, 0, 0, 0, -1, gpu::kFormatD24UnormS8Uint);
      c.clear(7, 0xFF000000u, 1.0f, 0);
      const f32 clip[4] = {0, -1.0f, 0, h + w.mClipHeight};
      // Adds the eye's height above the surface to the fog start: an eye at 200 over a surface at
      // 0 with a start of 100 gives 300.
      vec(c, gQdFogFactor, mEye.y - h + w.mWaterFogStart, 1, 1.0f / w.mWaterFogEnd, 0);
      const u32 fc = w.mWaterFogColor;
      vec(c, gQdFogColor, f32((fc >> 16) & 0xFF) / 255.0f, f32((fc >> 8) & 0xFF) / 255.0f, f32(fc & 0xFF) / 255.0f,
          f32(fc >> 24) / 255.0f);
      c.setParam(gQdFogEnable, cTrans::Param::ofU32(1));
      c.setClipPlane(clip);
      c.setClipPlaneEnable(true);
      if (sUnit* units = sUnit::get()) units->drawLines(&c, c.mViewportNo, u8(cTrans::kPassReflection));
      phase(c, F::kPhaseEnd, F::kPassOrder);
      c.setClipPlaneEnable(false);
      const s32 whole[4] = {0, 0, s32(w.mpDepthTex->getWidth()), s32(w.mpDepthTex->getHeight())};
      const s32 at[2] = {0, 0};
      c.copyTexture(w.mpDepthTex, 16, whole, at, 0);
      c.endPass();
    }
    cTrans::PassState* s = c.getState();
    auto id = [&](F::Param p) { return w.getParamId(p); };
    // The word's alpha byte is ignored and the fourth value fixed at 1/255, unlike the fog colour
    // below, which keeps its alpha.
    auto colour = [&](F::Param p, u32 word) {
      vec(c, id(p), f32((word >> 16) & 0xFF) / 255.0f, f32((word >> 8) & 0xFF) / 255.0f, f32(word & 0xFF) / 255.0f,
          0.003921569f);
    };
    c.setParam(id(F::kTime), cTrans::Param::ofF32(w.mTimer));
    c.setTexture(id(F::kNormalMapSampler), w.mpNormalmapTex);
    // Falls back to a system texture when the unit has no cube map of its own.
    c.setTexture(id(F::kCubeMapSampler), w.mpCubemapTex ? w.mpCubemapTex : sShader::get()->getSystemTexture(3));
    if (w.mpCausticsTex) c.setTexture(id(F::kCausticsSampler), w.mpCausticsTex);
    c.setParam(id(F::kBumpHeight), cTrans::Param::ofF32(w.mBumpHeight));
    vec(c, id(F::kTextureScale), w.mTextureScale_X, w.mTextureScale_Z, 0, 0);
    vec(c, id(F::kBumpSpeed), w.mBumpSpeed_X, w.mBumpSpeed_Z, 0, 0);
    c.setParam(id(F::kHdrMultiplier), cTrans::Param::ofF32(w.mHdrMultiplier));
    colour(F::kReflectionColor, w.mReflectionColor);
    colour(F::kDeepColor, w.mDeepColor);
    colour(F::kShallowColor, w.mShallowColor);
    const u32 fc = w.mWaterFogColor;
    vec(c, id(F::kFogColor), f32((fc >> 16) & 0xFF) / 255.0f, f32((fc >> 8) & 0xFF) / 255.0f, f32(fc & 0xFF) / 255.0f,
        f32(fc >> 24) / 255.0f);
    vec(c, id(F::kFogStartEnd), w.mWaterFogStart, 1.0f / (w.mWaterFogEnd - w.mWaterFogStart), 0, 0);
    c.setVectorIfChanged(id(F::kCausticsColor), &w.mCausticsColor.x);
    c.setParam(id(F::kReflectionAmount), cTrans::Param::ofF32(w.mReflectionAmount));
    c.setParam(id(F::kAmount), cTrans::Param::ofF32(w.mWaterAmount));
    c.setParam(id(F::kAmp), cTrans::Param::ofF32(w.mWaveAmp));
    c.setParam(id(F::kFreq), cTrans::Param::ofF32(w.mWaveFreq));
    c.setParam(id(F::kCubeMapLod), cTrans::Param::ofF32(w.mCubeMapLod));
    c.setVectorIfChanged(id(F::kRefractionAmp), &w.mRefractionAmp.x);
    vec(c, id(F::kRefractionScale), 1.0f / w.mRefractionScale.x, 1.0f / w.mRefractionScale.y, 0, 0);
    c.setParam(id(F::kNearPlane), cTrans::Param::ofF32(mpCamera->mNearPlane));
    c.setParam(id(F::kFarPlane), cTrans::Param::ofF32(mpCamera->mFarPlane));
    c.setVectorIfChanged(id(F::kFlexibility), &w.mFlexibility.x);
    c.setParam(id(F::kFilterEnableParam), cTrans::Param::ofU32(w.mFilterEnable ? 1 : 0));
    c.setParam(id(F::kHeight), cTrans::Param::ofF32(h + 1.0f));
    vec(c, id(F::kFilterRange), w.mPos.x, w.mPos.z, w.mPos.x + w.mSize_X, w.mPos.z + w.mSize_Z);
    vec(c, id(F::kCausticsParameter), w.mCausticsScale, w.mCausticsFluctuation, w.mCausticsStart,
        1.0f / (w.mCausticsEnd - w.mCausticsStart));
    c.setMatrixTransposed(gQdWorld, w.mWorld);
    vec(c, gQdFresnelFactor, w.mFresnelFactor, w.mFresnelBias, 16.0f, 1.0f);
    stream(c, w.mpVertexDecl, w.mpVertexBuffer, w.mpIndexBuffer, F::kVertexBytes, render->getFrame());
    // Passes on just the order bits of the current key, so the phase changes and the order stays.
    phase(c, F::kPhaseZPass, s->mKey & cTrans::kKeyOrderMask);
    technique(c, w.getTechniqueId(), F::kPassDepth, 0);
    s->mDepthWord = F::kDepthRasterWord;
    s->mBlendWord = cTrans::kDefaultBlendWord;
    strip(c, w.getIndexNum());
    phase(c, F::kPhaseSolid, s->mKey & cTrans::kKeyOrderMask);
    technique(c, w.getTechniqueId(), F::kPassTop, 0);
    // Bound after the pass that filled them has ended, so this draw reads them while the main
    // view's targets are written.
    c.setTexture(id(F::kSceneBufferSampler), w.mpSceneTex);
    c.setTexture(id(F::kZBufferSampler), w.mpDepthTex);
    s->mDepthWord = F::kTopRasterWord;
    s->mBlendWord = cTrans::kDefaultBlendWord;
    strip(c, w.getIndexNum());
  }

  // Arguments: 0 the pool at HIGH, 1 the pool at LOW, 2 the flat water.
  void recordOurs(s64 which) {
    // The argument and the quality run opposite ways: 0 is HIGH, quality 1, and 1 is LOW, quality
    // 0.
    if (which == 2)
      record(mpFlat, 1);
    else
      record(mpPool, which == 1 ? 0u : 1u);
  }
  void recordByHand(s64 which) {
    if (which == 2)
      flatByHand();
    else
      poolByHand(which == 1 ? 0u : 1u);
  }
  // The frame the hand-written recorder knows: the camera well above both
  // waters, the flat water's filter never reached.
  bool sameItems(s64 which) {
    if (!mLoaded) {
      std::fprintf(stderr, "still water bench: the water packages do not load\n");
      return false;
    }
    recordOurs(which);  // the first frame may make what later frames reuse
    recordOurs(which);
    // Taken out as a list of its own, because recordByHand reuses the same context and arena and
    // overwrites our items.
    const std::vector<benchrecord::ItemKey> ours = benchrecord::items(mCtx);
    recordByHand(which);
    static const char* const kNames[] = {"pool at HIGH", "pool at LOW", "flat water"};
    return benchrecord::sameItems(ours, benchrecord::items(mCtx), kNames[which]);
  }
};

StillScene& stillScene() {
  // A plain pointer, so main decides when the scene dies; it has to go before the shader and
  // renderer, and nothing may ask for it afterwards.
  static StillScene* scene = new StillScene;
  return *scene;
}

// One side's frames, its items and draws printed; the two sides are
// compared first.
struct StillFrame {
  // Gives runRecorderFrames the comparison and the recording as calls without arguments, with the
  // water and the side bound in.
  StillScene& mScene;
  s64 mWhich;
  bool mByHand;
  cTrans& mCtx;
  bool sameItems() { return mScene.sameItems(mWhich); }
  void record() { mByHand ? mScene.recordByHand(mWhich) : mScene.recordOurs(mWhich); }
};

void runStillFrames(benchmark::State& state, bool byHand) {
  StillScene& scene = stillScene();
  StillFrame frame{scene, state.range(0), byHand, scene.mCtx};
  // On false no counters are set. Otherwise they describe the last recorded frame, which is still
  // in the context.
  if (!runRecorderFrames(state, frame, &StillFrame::record)) return;
  state.counters["items"] = f64(scene.mCtx.getTagNum());
  u32 draws = 0;
  for (const benchrecord::ItemKey& i : benchrecord::items(scene.mCtx))
    draws += i.mCode == CMD_DRAW || i.mCode == CMD_DRAW_INDEXED;
  state.counters["draws"] = f64(draws);
}

void BM_StillWaterFrame(benchmark::State& state) { runStillFrames(state, false); }
BENCHMARK(BM_StillWaterFrame)->Arg(0)->Arg(1)->Arg(2);

void BM_StillWaterFrameByHand(benchmark::State& state) { runStillFrames(state, true); }
BENCHMARK(BM_StillWaterFrameByHand)->Arg(0)->Arg(1)->Arg(2);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  // The render system on the null device: the grids and the blend's targets
  // are made through it.
  const std::filesystem::path folder = renderbench::makeSettingsFolder("gw_water_bench_");
  sRender* render = sRender::newInstance();
  sShader* shader = new sShader;
  // Stays 1 when a comparison fails: then nothing is timed and the program reports failure.
  int result = 1;
  // sameFlatGrids stands first and so has run in either case, which is why flatWater can be
  // deleted below without being built just for that.
  if (sameFlatGrids() && sameMirroredViews()) {
    stillScene();  // loads the system package: the blend's technique too
    std::printf("texture blend of a 6-face %u-level cube: %u quads\n", kCubeLevels, cubeBlendQuads());
    result = runBenchmarksWithRatios(
        {{"BM_FlatGrid", "BM_PlainFlatGrid", 0.9, "the flat water's 97 x 97 grid vs a plain loop filling the same arrays"},
         {"BM_MirroredView", "BM_MirroredViewGlm", 1.0, "the mirrored view vs GLM lookAtLH of the mirrored eye"},
         {"BM_StillWaterFrame/0", "BM_StillWaterFrameByHand/0", 0.8,
          "a frame of the pool at HIGH (two images, caustics) vs a hand-written recorder"},
         {"BM_StillWaterFrame/1", "BM_StillWaterFrameByHand/1", 0.8,
          "a frame of the pool at LOW vs a hand-written recorder"},
         {"BM_StillWaterFrame/2", "BM_StillWaterFrameByHand/2", 0.8,
          "a frame of the flat water vs a hand-written recorder"}},
        {{"BM_StillWaterFrame/0", "allocs/frame", 0, "a frame of the pool at HIGH: heap allocations"},
         {"BM_StillWaterFrame/1", "allocs/frame", 0, "a frame of the pool at LOW: heap allocations"},
         {"BM_StillWaterFrame/2", "allocs/frame", 0, "a frame of the flat water: heap allocations"}});
    // Inside the branch, as calling stillScene after a failed comparison would first build a scene
    // just to delete it.
    delete &stillScene();
  }
  delete &flatWater();
  delete shader;
  delete render;
  std::error_code ec;
  std::filesystem::remove_all(folder, ec);
  return result;
}
