// The interactive water's and the sea's processor work beside plain loops
// doing the same:
// - the interactive water's move with 0, 512 and 5,000 rain drops asked for
//   (lists A-H written, the drops drawn, the list capped at 512) vs a plain
//   loop writing the same vertex lists from the same random words;
// - the sea's grid of 96 x 96 cells (setDivideNum) vs a plain loop filling
//   the same vertex and index arrays;
// - the flowing water's draw of a river of 200 primitives, half of it off
//   screen, culled by its sphere and each primitive's box and joined into
//   runs, vs a plain loop of the same sphere and box tests and joins;
// - the interactive water's two map passes over a scene of 1,000 small
//   units: the units recorded inside the passes' footprint planes and those
//   the map views' whole frusta would keep, printed.
// Before timing, each pair is checked to write the same vertices (the same
// draw list for the river).
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <vector>

#include "bench/common/BenchHeapCount.h"
#include "bench/common/BenchRatio.h"
#include "bench/render/RenderBenchSetup.h"
#include "core/math/ZeRandom.h"
#include "render/camera/sCamera.h"
#include "render/camera/uCamera.h"
#include "render/device/sRender.h"
#include "render/resource/rModel.h"
#include "render/resource/rShader.h"
#include "render/shader/sShader.h"
#include "render/trans/cTransCommand.h"
#include "render/water/uFlowingWater.h"
#include "render/water/uInteractiveWater.h"
#include "render/water/uOceanWater.h"
#include "core/unit/sUnit.h"

namespace {

using Vertex = uInteractiveWater::QuadVertex;
// Every side that draws drops restarts ZeRandom from this one state, so the unit and the plain
// loop see the same words and the drop positions can be compared byte for byte.
constexpr u32 kSeed[4] = {17, 19, 23, 29};

// One unit shared by the checks, the timings and the map print. Each call only rewrites the number
// of drops asked for, so the latest caller's number stays in force. main deletes the unit, after
// which this must not be called again.
uInteractiveWater& water(u32 drops) {
  static uInteractiveWater* unit = [] {
    auto* u = new uInteractiveWater;
    // The same 0.01 and 0.02 are passed to PlainLists::run as fx and fy. Change one without the
    // other and the lists differ.
    u->mFlow = {0.01f, 0.02f, 0, 0};
    u->move();  // the init frame
    return u;
  }();
  unit->mDestinyOfRain = drops;
  return *unit;
}

// The plain loop: the same lists, rain from the same words, capped at 512,
// and the world matrix and box every move also makes (identity rotation).
struct PlainLists {
  // Full size from the start, because quad and run copy into it with no bounds check and the timed
  // loop must not allocate. At the cap of 512 drops a run writes 16 + 512 * 6 + 12 = 3,100
  // vertices.
  std::vector<Vertex> mVertices = std::vector<Vertex>(uInteractiveWater::kPassVertexMax);
  u32 mNum = 0;
  f32 mWorld[16] = {};
  // The three minima come first, then the three maxima.
  f32 mBox[6] = {};
  // This part is here for equal work only: sameOutput compares the vertices, not the matrix or the
  // box.
  void worldAndBox(const ZeVector3& pos, const ZeVector3& scale) {
    const f32 w[16] = {scale.x, 0, 0, 0, 0, 1, 0, 0, 0, 0, scale.z, 0, pos.x, pos.y, pos.z, 1};
    std::memcpy(mWorld, w, sizeof w);
    for (int a = 0; a < 3; ++a) {
      // Starting from an inverted box lets the first corner replace both ends on each axis.
      mBox[a] = 3.4e38f;
      mBox[3 + a] = -3.4e38f;
    }
    for (f32 cz : {-1000.0f, 1000.0f})
      for (f32 cx : {-1000.0f, 1000.0f}) {
        // A row vector times the matrix, with the terms that are zero left out. At unit scale and
        // zero position the corners give -1000 to 1000 in x and z, and 0 in y.
        const f32 p[3] = {cx * w[0] + w[12], w[13], cz * w[10] + w[14]};
        for (int a = 0; a < 3; ++a) {
          mBox[a] = std::fmin(mBox[a], p[a]);
          mBox[3 + a] = std::fmax(mBox[3 + a], p[a]);
        }
      }
    // All four corners share one y, so the box has no height and its floor is lowered: at y = 0 it
    // becomes -0.01 to 0.
    if (mBox[4] - mBox[1] < 0.01f) mBox[1] -= 0.01f;
  }
  // Four corners row by row, upper left first, in the order a triangle strip takes them. The
  // offset shifts the positions only; the texture coordinates stay at 0 and 1.
  void quad(f32 dx, f32 dy) {
    const Vertex q[4] = {{-1 + dx, 1 + dy, 0, 0, 0}, {1 + dx, 1 + dy, 0, 1, 0}, {-1 + dx, -1 + dy, 0, 0, 1},
                         {1 + dx, -1 + dy, 0, 1, 1}};
    std::memcpy(&mVertices[mNum], q, sizeof q);
    mNum += 4;
  }
  // The lists lie back to back in one array: four quads, the drops, three quads. The order is part
  // of the result, since sameOutput compares the array from vertex 0.
  void run(u32 drops, f32 fx, f32 fy) {
    worldAndBox({0, 0, 0}, {1, 1, 1});
    mNum = 0;
    quad(0, 0);
    quad(fx, fy);
    quad(0, 0);
    quad(fx, fy);
    u32 kept = 0;
    for (u32 i = 0; i < drops; ++i) {
      u32 w[2];
      // Two words are drawn for each drop asked for, kept or not. With 5,000 asked, 10,000 words
      // are used although only 512 drops are written.
      ZeRandom::next(w, 2);
      // Going on instead of breaking out keeps the random sequence and the cost the same as if the
      // later drops still counted.
      if (kept == uInteractiveWater::kDisturbanceMax) continue;
      ++kept;
      // The low eight bits pick one of 256 places from -1 up to 0.9921875: 0 gives -1, 128 gives 0
      // and 192 gives 0.5.
      const f32 x = f32((w[0] & 0x7FFFFFFF) % 256) / 128.0f - 1.0f, y = f32((w[1] & 0x7FFFFFFF) % 256) / 128.0f - 1.0f;
      // Half of the 1/128 step between places, so a drop's square is exactly one step wide.
      const f32 r = 0.00390625f, s = 0.2f;
      // Two separate triangles of three vertices, with the shared edge written twice, so
      // neighbouring drops in the list are not connected as they would be in a strip.
      const Vertex v[6] = {{x - r, y + r, s, 0, 0}, {x + r, y + r, s, 1, 0}, {x - r, y - r, s, 0, 1},
                           {x + r, y + r, s, 1, 0}, {x - r, y - r, s, 0, 1}, {x + r, y - r, s, 1, 1}};
      std::memcpy(&mVertices[mNum], v, sizeof v);
      mNum += 6;
    }
    quad(0, 0);
    quad(0, 0);
    quad(0, 0);
  }
};

void BM_InteractiveMove(benchmark::State& state) {
  uInteractiveWater& w = water(u32(state.range(0)));
  // Seeded once per benchmark run and not per iteration, so successive frames draw different
  // drops.
  ZeRandom::setState(kSeed);
  // Read after water() has returned, so making the unit is not counted as a frame's allocation.
  const u64 before = benchHeapAllocations();
  u64 runs = 0;
  for (auto _ : state) {
    w.move();
    benchmark::DoNotOptimize(w.getPassVertices());
    ++runs;
  }
  // The fallback to 1 avoids a division by zero when the loop made no pass.
  state.counters["heap_allocs_per_frame"] = f64(benchHeapAllocations() - before) / f64(runs ? runs : 1);
}
BENCHMARK(BM_InteractiveMove)->Arg(0)->Arg(512)->Arg(5000);

void BM_PlainLists(benchmark::State& state) {
  // Static, so the vertex array is allocated on the first call and later runs reuse it.
  static PlainLists plain;
  ZeRandom::setState(kSeed);
  for (auto _ : state) {
    plain.run(u32(state.range(0)), 0.01f, 0.02f);
    benchmark::DoNotOptimize(plain.mVertices.data());
    benchmark::DoNotOptimize(plain.mBox);
  }
}
BENCHMARK(BM_PlainLists)->Arg(0)->Arg(512)->Arg(5000);

// ---- The sea's grid

struct PlainGrid {
  // 14 floats per vertex, row after row.
  std::vector<f32> mVertices;
  std::vector<u16> mIndices;
  void run(u32 dx, u32 dz) {
    const u32 n = dx + 1;
    // For 96 x 96 cells this is 97 * 97 = 9,409 vertices, which 16-bit indices can still address.
    // Calls after the first with the same size do not reallocate.
    mVertices.resize(size_t(n) * (dz + 1) * 14);
    // An upper bound: 96 x 96 cells reserve 19,012 indices, while the loops below write 96 * 194 +
    // 95 * 2 = 18,814.
    mIndices.resize(size_t(dz + 1) * (dx + 2) * 2);
    for (u32 i = 0; i <= dz; ++i)
      for (u32 j = 0; j <= dx; ++j) {
        // Both coordinates run from 0 to exactly 1 across the grid, whatever the number of cells.
        // Neither dx nor dz may be 0.
        const f32 x = f32(j) / f32(dx), z = f32(i) / f32(dz);
        const f32 v[14] = {x, 0, z, x, z, 1, 0, 0, 0, 0, 1, 0, 1, 0};
        std::memcpy(&mVertices[(size_t(i) * n + j) * 14], v, sizeof v);
      }
    u32 k = 0;
    for (u32 i = 0; i < dz; ++i) {
      for (u32 j = 0; j <= dx; ++j) {
        // Each row of cells is a strip that alternates between its upper and lower line of
        // vertices.
        mIndices[k++] = u16(n * i + j);
        mIndices[k++] = u16(n * (i + 1) + j);
      }
      // The strip's last index and the next row's first are repeated, which makes triangles of no
      // area that carry one strip across rows. After row 0 of a 97-wide grid these are 193 and 97.
      // The last row has no successor and needs none.
      if (i + 1 < dz) {
        mIndices[k++] = u16(n * (i + 1) + n - 1);
        mIndices[k++] = u16(n * (i + 1));
      }
    }
  }
};

uOceanWater& sea() {
  static uOceanWater* unit = new uOceanWater;
  return *unit;
}

void BM_OceanGrid(benchmark::State& state) {
  uOceanWater& w = sea();
  for (auto _ : state) {
    w.setDivideNum({96, 96});
    benchmark::DoNotOptimize(w.mpMeshVertexBuffer);
  }
}
BENCHMARK(BM_OceanGrid);

void BM_PlainGrid(benchmark::State& state) {
  PlainGrid plain;
  for (auto _ : state) {
    plain.run(96, 96);
    benchmark::DoNotOptimize(plain.mVertices.data());
  }
}
BENCHMARK(BM_PlainGrid);

// ---- The river

constexpr u32 kRiverPrims = 200, kRiverStride = 32, kRiverIndices = 10;
constexpr f32 kRiverLength = 100.0f;
constexpr u32 kRiverArena = 1u << 20;
constexpr u32 kJoinBits = uFlowingWater::kJoinMask;

// One draw as compared between the two sides: where it starts in the index buffer, and its
// topology count, not its index count.
struct DrawRun {
  u32 mStart, mCount;
  bool operator==(const DrawRun&) const = default;
};

// The viewport's camera: the draw needs one, the planes are the scene's.
class BenchCamera : public uCamera {
public:
  ZeMatrix* getViewMatrix(ZeMatrix* out) override {
    *out = ZeMatrix::identity();
    return out;
  }
  ZeMatrix* getProjectionMatrix(ZeMatrix* out) override {
    *out = ZeMatrix::identity();
    return out;
  }
};

// Primitives of 10 indices each along +x, each 100 long; all but every
// fourth join the one before; the camera's planes keep x >= half the river.
struct RiverScene {
  // The arena has 16 bytes to spare, so that its start can be moved up to a 16-byte boundary.
  std::vector<u8> mArena, mVertices;
  std::vector<u16> mIndices;
  u8* mpArenaStart = nullptr;
  cTrans mCtx;
  sCamera* mpCameras = nullptr;
  uCamera* mpCamera = nullptr;
  rModel* mpModel = nullptr;
  uFlowingWater* mpWater = nullptr;
  // A point is inside a plane when x * px + y * py + z * pz + w is not negative.
  ZeVector4 mPlanes[6];

  RiverScene() {
    mArena.assign(kRiverArena + 16, 0);
    mVertices.assign(1u << 12, 0);
    mIndices.assign(1u << 10, 0);
    // An address 8 past a boundary moves on by 8; one already on a boundary gives 16 % 16 = 0 and
    // stays.
    mpArenaStart = mArena.data() + (16 - reinterpret_cast<std::uintptr_t>(mArena.data()) % 16) % 16;
    mpCameras = new sCamera;
    mpCamera = new BenchCamera;
    mpCameras->setViewportCamera(0, mpCamera);
    mpModel = new rModel;
    mpModel->mpVertexBuffer = new cTrans::VertexBuffer(cTrans::Element::kFlagManaged | 1, 1000 * kRiverStride);
    mpModel->mpIndexBuffer =
        new cTrans::IndexBuffer(cTrans::Element::kFlagManaged | 1, kRiverPrims * kRiverIndices * 2);
    mpModel->mMaterial.resize(1);
    // Sized in full before the loop, because each primitive keeps a pointer to its element.
    // Growing this vector later would leave those pointers dangling.
    mpModel->mBound.resize(kRiverPrims);
    mpModel->mPrimitive.resize(kRiverPrims);
    for (u32 k = 0; k < kRiverPrims; ++k) {
      rModel::Bound& b = mpModel->mBound[k];
      b.mMin[0] = kRiverLength * f32(k);
      b.mMax[0] = b.mMin[0] + kRiverLength;
      b.mMin[2] = -50;
      b.mMax[2] = 50;
      rModel::Primitive& p = mpModel->mPrimitive[k];
      // The low byte is the vertex stride. Primitives 0, 4, 8 and so on lack the join bits, so an
      // unculled river falls into runs of four.
      p.mFlags = kRiverStride | (k % 4 ? kJoinBits : 0u);
      // The index ranges follow each other without gaps, which is what lets several primitives be
      // drawn as one range.
      p.mIndexFirst = kRiverIndices * k;
      p.mIndexNum = kRiverIndices;
      p.mpBound = &b;
    }
    mpModel->mPrimitiveNum = kRiverPrims;
    const f32 half = 0.5f * kRiverLength * f32(kRiverPrims);
    // Half the river is 10,000 long, so the sphere has a radius of 10,060. The extra 60 takes in
    // the 50 of width on either side.
    mpModel->mBoundSphere = {half, 0, 0, half + 60.0f};
    mpWater = new uFlowingWater;
    auto* package = new rShader;
    mpWater->mpShaderPackage = package;  // the unit's reference, released with it
    mpWater->setModel(mpModel);
    // The scene gives up its own reference once the water has the model. mpModel stays behind as a
    // plain pointer, for use only while mpWater lives.
    static_cast<cResource*>(mpModel)->release();
    mpWater->move();
    // A zero normal with w = 1 gives a distance of 1 everywhere, so these planes reject nothing.
    for (ZeVector4& p : mPlanes) p = {0, 0, 0, 1};
    // Keeps x >= 10,000. Untranslated, primitive 99 ends exactly there and stays, which leaves
    // primitives 99 to 199: one run of its own and 25 runs of four.
    mPlanes[1] = {1, 0, 0, -half};
  }
  ~RiverScene() {
    delete mpWater;
    // The viewport lets go of the camera before the camera is deleted, so the camera system is not
    // left holding a dead pointer.
    mpCameras->setViewportCamera(0, nullptr);
    delete mpCamera;
    delete mpCameras;
  }
  // Each call begins the frame anew on the same arena and buffers, so one scene serves all
  // iterations.
  void record() {
    mCtx.beginFrame(mpArenaStart, kRiverArena, nullptr, mVertices.data(), 0, u32(mVertices.size()), nullptr,
                    mIndices.data(), 0, u32(mIndices.size()));
    mCtx.beginScene(0, 0);
    cTrans::PassState* s = mCtx.getState();
    // Only the pass kind is replaced; the other flags set by beginScene stay.
    s->mPassFlags = (s->mPassFlags & ~cTrans::kPassKindMask) | cTrans::kPassOrdinary;
    // The planes are written straight into the state, after beginScene and before the draw that
    // reads them, since BenchCamera's identity matrices do not describe this view.
    for (int i = 0; i < 6; ++i) s->mPlane[i] = mPlanes[i];
    mpWater->draw(&mCtx);
  }
  std::vector<DrawRun> recorded() const {
    std::vector<DrawRun> out;
    for (u32 n = 0; n < mCtx.getTagNum(); ++n) {
      const void* record = mCtx.getTags()[n].mpRecord;
      // Each record begins with its command word. It has to be tested before the cast, as only the
      // indexed draws have the layout read below.
      if (*static_cast<const u32*>(record) != CMD_DRAW_INDEXED) continue;
      const auto* d = static_cast<const cTransDrawIndexed*>(record);
      out.push_back({d->mStartIndex, d->mTopologyCount});
    }
    return out;
  }
};

RiverScene& riverScene() {
  static RiverScene* scene = new RiverScene;
  return *scene;
}

// The plain loop: the sphere against the six planes, each readable
// primitive's box against them, consecutive joinable ones in one run.
u32 plainRiver(const rModel& m, const ZeVector4* planes, const ZeVector3& move, DrawRun* out) {
  // Only the translation is applied to the sphere and the boxes, so this matches the unit as long
  // as it is neither rotated nor scaled.
  const ZeVector4& sphere = m.mBoundSphere;
  const f32 cx = sphere.x + move.x, cy = sphere.y + move.y, cz = sphere.z + move.z;
  for (int i = 0; i < 6; ++i)
    if (planes[i].x * cx + planes[i].y * cy + planes[i].z * cz + planes[i].w < -sphere.w) return 0;
  u32 n = 0;
  s64 last = -2;
  const u32 bytes = m.mpVertexBuffer ? m.mpVertexBuffer->getSize() : 0;
  for (u32 k = 0; k < u32(m.mPrimitive.size()); ++k) {
    const rModel::Primitive& p = m.mPrimitive[k];
    const u32 stride = p.mFlags & 0xFF;
    // A skipped primitive does not update last, so the one after it cannot join across the gap and
    // starts a new run.
    if (p.mbRefused || !stride || p.mVertexOfs[0] >= bytes) continue;
    const rModel::Bound& b = *p.mpBound;
    const f32 c[3] = {0.5f * (b.mMin[0] + b.mMax[0]) + move.x, 0.5f * (b.mMin[1] + b.mMax[1]) + move.y,
                      0.5f * (b.mMin[2] + b.mMax[2]) + move.z};
    const f32 h[3] = {0.5f * (b.mMax[0] - b.mMin[0]), 0.5f * (b.mMax[1] - b.mMin[1]), 0.5f * (b.mMax[2] - b.mMin[2])};
    bool outside = false;
    for (int i = 0; i < 6 && !outside; ++i) {
      const ZeVector4& q = planes[i];
      // Centre distance plus the half sizes weighted by the absolute normal is the distance of the
      // box's farthest corner; below zero, the whole box is out. Against x >= 10,000, primitive 98
      // gives 9,850 - 10,000 + 50 = -100 and is culled, while 99 gives 0 and is kept.
      outside = q.x * c[0] + q.y * c[1] + q.z * c[2] + q.w + std::fabs(q.x) * h[0] + std::fabs(q.y) * h[1] +
                    std::fabs(q.z) * h[2] <
                0.0f;
    }
    if (outside) continue;
    // Joining needs a run to extend, all the join bits and the directly preceding primitive kept.
    // Primitive 99 has the bits but no run before it, so it opens one.
    if (n > 0 && (p.mFlags & kJoinBits) == kJoinBits && s64(k) == last + 1) {
      // Measured from the run's start to this primitive's end: a run opened at index 1000 and
      // extended by primitive 101 counts 1010 + 10 - 1000 = 20.
      out[n - 1].mCount = p.mIndexFirst + p.mIndexNum - out[n - 1].mStart;
    } else {
      out[n++] = {p.mIndexFirst, p.mIndexNum};
    }
    last = k;
  }
  // Converted last, because the joining above works in plain index counts.
  for (u32 i = 0; i < n; ++i) out[i].mCount = cTransTopologyCount(gpu::kTopologyTriangleStrip, out[i].mCount);
  return n;
}

void BM_RiverCulledAndJoined(benchmark::State& state) {
  RiverScene& scene = riverScene();
  const u64 before = benchHeapAllocations();
  u64 runs = 0;
  for (auto _ : state) {
    scene.record();
    benchmark::DoNotOptimize(scene.mCtx.getTagNum());
    ++runs;
  }
  state.counters["heap_allocs_per_frame"] = f64(benchHeapAllocations() - before) / f64(runs ? runs : 1);
  // Read after the allocation counter, because recorded() builds a vector of its own.
  state.counters["draws"] = f64(scene.recorded().size());
}
BENCHMARK(BM_RiverCulledAndJoined);

void BM_PlainRiver(benchmark::State& state) {
  RiverScene& scene = riverScene();
  // One slot per primitive covers the worst case of no joins; plainRiver writes without checking
  // the size.
  std::vector<DrawRun> out(kRiverPrims);
  const ZeVector3 move(scene.mpWater->mWorld.m[3].x, scene.mpWater->mWorld.m[3].y, scene.mpWater->mWorld.m[3].z);
  for (auto _ : state) {
    const u32 n = plainRiver(*scene.mpModel, scene.mPlanes, move, out.data());
    benchmark::DoNotOptimize(n);
    benchmark::DoNotOptimize(out.data());
  }
}
BENCHMARK(BM_PlainRiver);

bool sameRiverDraws() {
  RiverScene& scene = riverScene();
  scene.record();
  const std::vector<DrawRun> ours = scene.recorded();
  std::vector<DrawRun> plain(kRiverPrims);
  const ZeVector3 move(scene.mpWater->mWorld.m[3].x, scene.mpWater->mWorld.m[3].y, scene.mpWater->mWorld.m[3].z);
  // The runs are written while the vector still has all its slots, then it is cut to the number
  // returned.
  plain.resize(plainRiver(*scene.mpModel, scene.mPlanes, move, plain.data()));
  // An empty list fails too, or two sides that both drew nothing would pass as equal.
  if (ours.empty() || ours != plain) {
    std::fprintf(stderr, "river draws differ: %zu vs %zu\n", ours.size(), plain.size());
    return false;
  }
  return true;
}

// ---- The map passes' units

constexpr u32 kSceneUnits = 1000;

// A small unit drawn in the map passes (kind 2): it counts the passes whose
// footprint planes keep its place, and those whose view frustum does.
class MapProbe : public cUnit {
public:
  // Shared by all probes and added up over both passes, so one unit can count twice.
  static u32 sKept, sInView;
  void draw(cTrans* context) override {
    const cTrans::PassState* s = context->getState();
    bool kept = true;
    // The unit is tested as a point without a radius: it is kept if no plane has it on the
    // negative side.
    for (const ZeVector4& p : s->mPlane) kept = kept && p.x * mAt.x + p.y * mAt.y + p.z * mAt.z + p.w >= 0.0f;
    sKept += kept;
    const ZeMatrix& m = s->mViewProj;
    ZeVector4 q;
    for (int j = 0; j < 4; ++j) q[j] = mAt.x * m.m[0][j] + mAt.y * m.m[1][j] + mAt.z * m.m[2][j] + m.m[3][j];
    // The clip-space test with depth from 0 to w. Places behind the eye are ruled out by w > 0.
    sInView += q.w > 0 && std::fabs(q.x) <= q.w && std::fabs(q.y) <= q.w && q.z >= 0 && q.z <= q.w;
  }
  ZeVector3 mAt{0, 0, 0};
};
u32 MapProbe::sKept = 0, MapProbe::sInView = 0;

class MapCamera : public uCamera {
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

void printMapPassUnits() {
  sUnit* units = new sUnit;
  units->getLine(0)->setTrans(true);
  ZeRandom::setState(kSeed);
  for (u32 i = 0; i < kSceneUnits; ++i) {
    auto* probe = new MapProbe;
    u32 w[3];
    ZeRandom::next(w, 3);
    // Places spread over -4000 to 3999 in x and z and 0 to 599 in y.
    probe->mAt = {f32(w[0] % 8000) - 4000.0f, f32(w[1] % 600), f32(w[2] % 8000) - 4000.0f};
    probe->setTransMode(u32(cTrans::kPassReflection));
    probe->setState(cUnit::kStateActive);
    units->addUnit(0, probe);
  }
  // The river's camera system (made first) lends its viewport 0.
  sCamera* cameras = sCamera::get();
  if (!cameras) return;
  uCamera* before = cameras->getViewportCamera(0);
  auto* camera = new MapCamera;
  ZeMatrix::makeLookAt(camera->mView, {0, 600, -2500}, {0, 35, 0}, {0, 1, 0});
  ZeMatrix::makePerspective(camera->mProj, camera->mNearPlane, camera->mFarPlane, 1.0f, 16.0f / 9.0f);
  cameras->setViewportCamera(0, camera);
  uInteractiveWater& w = water(0);
  std::vector<u8> arena((1u << 22) + 16), vertices(1u << 12);
  std::vector<u16> indices(1u << 10);
  u8* start = arena.data() + (16 - reinterpret_cast<std::uintptr_t>(arena.data()) % 16) % 16;
  cTrans context;
  context.beginFrame(start, 1u << 22, nullptr, vertices.data(), 0, u32(vertices.size()), nullptr, indices.data(), 0,
                     u32(indices.size()));
  context.beginScene(0, 0);
  const s32 rect[4] = {0, 0, 1280, 720};
  context.setViewProjection(camera->mView, camera->mProj, rect);
  w.drawRefraction(&context, 5);
  w.drawReflection(&context, 6);
  std::printf("interactive water's two map passes over %u units: %u recorded inside the footprints, %u in the map "
              "views' frusta (the passes without the footprint culling)\n",
              kSceneUnits, MapProbe::sKept, MapProbe::sInView);
  // The river benchmarks still draw through viewport 0, so their camera goes back before this one
  // is deleted.
  cameras->setViewportCamera(0, before);
  delete camera;
  units->killAll();
  delete units;
}

// The same vertex lists and the same grid from both sides.
bool sameOutput() {
  for (u32 drops : {0u, 512u, 5000u}) {
    uInteractiveWater& w = water(drops);
    // Reseeded here and again before the plain run, so both sides start on the same word.
    ZeRandom::setState(kSeed);
    w.move();
    PlainLists plain;
    ZeRandom::setState(kSeed);
    plain.run(drops, 0.01f, 0.02f);
    const uInteractiveWater::List h = w.getList(uInteractiveWater::kListH);
    // List H is the last one and holds a single quad, so its start plus 4 is the total: 28
    // vertices with no drops, 3,100 at the cap.
    const u32 num = h.mStart + 4;
    if (num != plain.mNum || std::memcmp(w.getPassVertices(), plain.mVertices.data(), num * sizeof(Vertex)) != 0) {
      std::fprintf(stderr, "interactive lists differ at %u drops: %u vs %u vertices\n", drops, num, plain.mNum);
      return false;
    }
  }
  uOceanWater& s = sea();
  s.setDivideNum({96, 96});
  PlainGrid plain;
  plain.run(96, 96);
  const auto* v = static_cast<const f32*>(s.mpMeshVertexBuffer->lock(false));
  // A failed lock counts as a difference. The size comes from the plain side, at 4 bytes a float.
  const bool same = v && std::memcmp(v, plain.mVertices.data(), plain.mVertices.size() * 4) == 0;
  s.mpMeshVertexBuffer->unlock();
  if (!same) std::fprintf(stderr, "sea grids differ\n");
  return same;
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  // The render system on the null device: the grids are written through it.
  const std::filesystem::path folder = renderbench::makeSettingsFolder("gw_water_motion_bench_");
  sRender* render = sRender::newInstance();
  sShader* shader = new sShader;
  // Nothing is timed if the outputs differ. sameRiverDraws also makes the river scene, so it has
  // to come before printMapPassUnits, which borrows that scene's camera system.
  if (!sameOutput() || !sameRiverDraws()) return 1;
  printMapPassUnits();
  // Benchmarks are found by their reported names, with the argument after the slash, so a renamed
  // function or changed Arg must be changed here too.
  const int result = runBenchmarksWithRatios(
      {{"BM_InteractiveMove/0", "BM_PlainLists/0", 0.8, "interactive move, no drops, vs a plain list writer"},
       {"BM_InteractiveMove/512", "BM_PlainLists/512", 0.8, "interactive move, 512 drops, vs a plain list writer"},
       {"BM_InteractiveMove/5000", "BM_PlainLists/5000", 0.8,
        "interactive move, 5,000 drops asked (512 kept), vs a plain list writer"},
       {"BM_OceanGrid", "BM_PlainGrid", 0.9, "the sea's 96 x 96 grid vs a plain loop filling the same arrays"},
       {"BM_RiverCulledAndJoined", "BM_PlainRiver", 0.8,
        "a 200-primitive river half off screen, culled and joined, vs a plain loop of the same tests"}},
      {{"BM_InteractiveMove/512", "heap_allocs_per_frame", 0, "heap allocations per interactive move"},
       {"BM_RiverCulledAndJoined", "heap_allocs_per_frame", 0, "heap allocations per river draw"}});
  // The units and the scene go before the shader and render systems they were made under.
  delete &riverScene();
  delete &water(0);
  delete &sea();
  delete shader;
  delete render;
  std::error_code ec;
  // With an error code passed in, a folder that cannot be removed does not throw or change the
  // result.
  std::filesystem::remove_all(folder, ec);
  return result;
}
