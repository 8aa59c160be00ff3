// Decals and light shafts beside plain loops doing the same work:
// - 10,000 stage triangles clipped to one decal box and stored as fan
//   triangles (projectDecal) vs a plain Sutherland-Hodgman clip of the same
//   triangles in box space writing the same fans to an array;
// - releasing 512 decal records of two triangles each;
// - a light shaft of 128 and 256 planes drawn into a draw context vs a plain
//   loop slicing the same frustum (edge crossings sorted by angle).
// Before timing, each pair is checked to write as many pieces covering the
// same area about the same centroid.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include "bench/common/BenchHeapCount.h"
#include "bench/common/BenchRatio.h"
#include "core/math/ZeRandom.h"
#include "geometry/ZeGeomMath.h"
#include "render/decal/uAdhesion.h"
#include "render/light/uLightShaft.h"
#include "render/resource/rShader.h"

namespace {

// Both output buffers are sized from this count: the decal pool holds 4 nodes for each triangle
// and the plain clip's array 5 fan triangles for each.
constexpr u32 kTriangleNum = 10000;

struct Tri {
  // Three corners of x, y, z and w. The rows go to projectDecal as they are, so w has to be filled
  // in with 1.
  f32 mV[3][4];
};

// The box: x and y in -1..1 over world -50..50, depth along -z.
ZeMatrix decalBox() {
  // A diagonal matrix, so each axis is scaled on its own: the world point (25, -100, 0) becomes
  // (0.5, -2, 0), inside the box on x and outside it on y.
  ZeMatrix m;
  m.m[0] = {1.0f / 50, 0, 0, 0};
  m.m[1] = {0, 1.0f / 50, 0, 0};
  m.m[2] = {0, 0, -1, 0};
  m.m[3] = {0, 0, 0, 1};
  return m;
}

// Seeded triangles of about the box's size scattered over three box widths.
const std::vector<Tri>& stageTriangles() {
  // Built on the first call and shared by both clips. That call also sets the global ZeRandom
  // state, so it disturbs whoever draws from the generator around it.
  static const std::vector<Tri> tris = [] {
    const u32 seed[4] = {3, 5, 7, 11};
    ZeRandom::setState(seed);
    std::vector<Tri> out(kTriangleNum);
    for (Tri& t : out) {
      const f32 cx = ZeRandom::nextFloat() * 300.0f - 150.0f;
      const f32 cy = ZeRandom::nextFloat() * 300.0f - 150.0f;
      for (auto& v : t.mV) {
        const f32 dx = ZeRandom::nextFloat() * 120.0f - 60.0f;
        const f32 dy = ZeRandom::nextFloat() * 120.0f - 60.0f;
        v[0] = cx + dx;
        v[1] = cy + dy;
        // All corners lie at z = 0, which the box matrix keeps at depth 0. That is why the plain
        // clip can test the four sides only and leave depth out.
        v[2] = 0.0f;
        v[3] = 1.0f;
      }
    }
    return out;
  }();
  return tris;
}

// The reset comes first because ourTriangles counts used nodes against the whole pool; without it
// the triangles of earlier runs would be counted too.
void clipOurs(uAdhesion& unit) {
  unit.resetRecords();
  const s32 n = unit.newAdhesion();
  const ZeMatrix box = decalBox();
  unit.setDecalMatrix(n, box, ZeVector3(0, 0, -1));
  const ZeVector3 normal(0, 0, 1);
  for (const Tri& t : stageTriangles()) unit.projectDecal(n, -1, box, t.mV, normal, 0.0f);
}

// Plain Sutherland-Hodgman in box space against the four sides, the world
// point carried along; fans written to `out`.
struct ClipPoint {
  // The box position decides what is cut and w is what gets written. Both are interpolated with
  // the same fraction, so they keep naming the same point.
  f32 bx, by;
  ZeVector3 w;
};
u32 clipPlain(std::vector<ZeVector3>& out) {
  const ZeMatrix box = decalBox();
  u32 written = 0;
  for (const Tri& t : stageTriangles()) {
    // A convex polygon gains at most one corner for each side it is cut by, so a triangle ends
    // with at most 3 + 4 = 7 corners, well within 16.
    ClipPoint a[16], b[16];
    u32 na = 0;
    for (const auto& v : t.mV) {
      const ZeVector3 w(v[0], v[1], v[2]);
      const ZeVector3 p = box.transformPoint(w);
      a[na++] = {p.x, p.y, w};
    }
    for (u32 side = 0; side < 4; ++side) {
      // Sides 0 to 3 stand for x <= 1, x >= -1, y <= 1 and y >= -1. The distance is positive
      // inside: on side 1 a point with bx = -1.5 gives 1 + -1.5 = -0.5 and is cut.
      const f32 sign = side & 1 ? -1.0f : 1.0f;
      auto dist = [&](const ClipPoint& p) { return 1.0f - sign * (side < 2 ? p.bx : p.by); };
      u32 nb = 0;
      for (u32 i = 0; i < na; ++i) {
        const ClipPoint& p = a[i];
        // The modulo joins the last corner to the first. Once a triangle is clipped away na is 0
        // and the loop body, with its modulo, is not entered.
        const ClipPoint& q = a[(i + 1) % na];
        const f32 dp = dist(p), dq = dist(q);
        if (dp >= 0) b[nb++] = p;
        // A crossing is added only where one end is inside and the other outside, so dp - dq
        // cannot be zero. With dp = 0.5 and dq = -1.5 the fraction is 0.25. A corner exactly on
        // the side counts as inside.
        if ((dp >= 0) != (dq >= 0) && nb < 16) {
          const f32 s = dp / (dp - dq);
          b[nb++] = {p.bx + s * (q.bx - p.bx), p.by + s * (q.by - p.by), p.w + (q.w - p.w) * s};
        }
      }
      // Each side cuts what the side before it left, so the result has to be back in a before the
      // next round.
      std::copy(b, b + nb, a);
      na = nb;
    }
    // A polygon of na corners gives na - 2 triangles around corner 0, so 5 corners give 3. Writing
    // k + 1 < na instead of k < na - 1 keeps an empty polygon from wrapping the unsigned count.
    for (u32 k = 1; k + 1 < na; ++k) {
      out[written++] = a[0].w;
      out[written++] = a[k].w;
      out[written++] = a[k + 1].w;
    }
  }
  return written / 3;
}

// The unit is made once and kept for the whole run, so the pools' own allocations fall before the
// heap counter is read in BM_ProjectDecal.
uAdhesion& decalUnit() {
  static uAdhesion* unit = [] {
    auto* u = new uAdhesion;
    u->createPools(512, 0, 4 * kTriangleNum);
    return u;
  }();
  return *unit;
}

u32 ourTriangles() {
  uAdhesion& unit = decalUnit();
  clipOurs(unit);
  // The pool size here must match the one given to createPools in decalUnit. With 28,000 nodes
  // free it returns 12,000.
  return 4 * kTriangleNum - unit.getTriangleFreeNum();
}

void BM_ProjectDecal(benchmark::State& state) {
  uAdhesion& unit = decalUnit();
  // The stage triangles are also built on first use, but sameOutput has already clipped them by
  // now, so their vector is not counted here.
  const u64 before = benchHeapAllocations();
  u64 runs = 0;
  for (auto _ : state) {
    clipOurs(unit);
    benchmark::DoNotOptimize(unit.getTriangleHead());
    ++runs;
  }
  // The counter is a mean over the runs; the fallback to 1 avoids dividing by zero when no run
  // took place.
  state.counters["heap_allocs_per_run"] = f64(benchHeapAllocations() - before) / f64(runs ? runs : 1);
}
BENCHMARK(BM_ProjectDecal);

void BM_PlainClip(benchmark::State& state) {
  // Five triangles of three points for each input triangle hold the largest fan, 7 corners, so
  // clipPlain can write without a bounds check.
  std::vector<ZeVector3> out(3 * 5 * kTriangleNum);
  for (auto _ : state) benchmark::DoNotOptimize(clipPlain(out));
}
BENCHMARK(BM_PlainClip);

// 512 records of two triangle nodes each, released in handing-out order.
void BM_ReleaseRecords(benchmark::State& state) {
  uAdhesion unit;
  // 512 records of two nodes use up exactly 1,024, so each round needs the reset before it can
  // fill the pool again.
  unit.createPools(512, 0, 1024);
  const u64 before = benchHeapAllocations();
  u64 runs = 0;
  for (auto _ : state) {
    // Filling the records is kept out of the time but not out of the heap count, which spans the
    // whole loop.
    state.PauseTiming();
    unit.resetRecords();
    s32 ids[512];
    for (s32& n : ids) {
      n = unit.newAdhesion();
      unit.addTriangleNode(n, -1);
      unit.addTriangleNode(n, -1);
    }
    state.ResumeTiming();
    for (s32 n : ids) unit.releaseAdhesion(n);
    ++runs;
  }
  state.counters["heap_allocs_per_run"] = f64(benchHeapAllocations() - before) / f64(runs ? runs : 1);
}
BENCHMARK(BM_ReleaseRecords);

// ---- Light shaft

class BenchShaft : public uLightShaft {
public:
  explicit BenchShaft(rShader* shader) { mpShader = shader; }
  // The shader is borrowed from the caller. Clearing the pointer here means the base destructor,
  // which runs next, finds null and not a shader it does not own.
  ~BenchShaft() override { mpShader = nullptr; }
};

struct ShaftContext {
  std::vector<u8> mArena, mVertices;
  cTrans mTrans;
  // The 16 extra bytes leave room to move the arena's start up to a 16-byte boundary, at most 15
  // bytes on.
  ShaftContext() : mArena((1u << 20) + 16), mVertices(1u << 20) { rewind(); }
  void rewind() {
    // An address 8 past a boundary moves by (16 - 8) % 16 = 8; the outer modulo turns the 16 of an
    // aligned address into 0.
    u8* arena = mArena.data() + (16 - reinterpret_cast<std::uintptr_t>(mArena.data()) % 16) % 16;
    mTrans.beginFrame(arena, 1u << 20, nullptr, mVertices.data(), 0, u32(mVertices.size()), nullptr, nullptr, 0, 0);
    mTrans.beginScene(0, 0);
    // With an identity view, view z equals world z, the axis plainSlices cuts along. The state is
    // written after beginScene, whose scene it belongs to.
    mTrans.getState()->mView = ZeMatrix::identity();
    mTrans.getState()->mPassFlags = (mTrans.getState()->mPassFlags & ~cTrans::kPassKindMask) | 1;
  }
};

// Both loops take their shaft from here. The aspect is left at the class's own value, which
// plainSlices reads from the same object.
void placeShaft(uLightShaft& s, u32 planes) {
  s.mPosition = ZeVector3(30, 20, -90);
  s.mLookAt = ZeVector3(-40, -60, -700);
  s.mLSNear = 10.0f;
  s.mLSFar = 600.0f;
  s.mLSFov = 25.0f;
  s.mNumPlane = planes;
}

// The plain loop: the same frustum corners, each plane's crossings sorted
// by angle around their centre and written as a fan.
u32 plainSlices(const uLightShaft& s, f32* out) {
  ZeMatrix view, proj;
  ZeMatrix::makeLookAt(view, s.mPosition, s.mLookAt, uLightShaft::upFor(s.mPosition, s.mLookAt));
  ZeMatrix::makePerspective(proj, s.mLSNear, s.mLSFar, s.mLSFov * 0.0174533f, s.mLSAspect);
  // Points are row vectors, so view comes before proj, and the inverse takes clip-space corners
  // back to the world.
  const ZeMatrix inv = ZeGeomMath::inverse(view * proj);
  // Clip depth runs from 0 to 1: corners 0 to 3 are the near face and 4 to 7 the far face in the
  // same order, which the edge table below relies on.
  const f32 clip[8][3] = {{-1, -1, 0}, {1, -1, 0}, {1, 1, 0}, {-1, 1, 0}, {-1, -1, 1}, {1, -1, 1}, {1, 1, 1}, {-1, 1, 1}};
  f32 c[8][4];
  f32 zMin = 1e8f, zMax = -1e8f;
  for (u32 i = 0; i < 8; ++i) {
    f32 r[4];
    for (u32 k = 0; k < 4; ++k)
      r[k] = clip[i][0] * (&inv.m[0].x)[k] + clip[i][1] * (&inv.m[1].x)[k] + clip[i][2] * (&inv.m[2].x)[k] +
             (&inv.m[3].x)[k];
    // The inverse of a perspective matrix leaves a w other than 1, so the corner is a world point
    // only after this division.
    for (u32 k = 0; k < 3; ++k) c[i][k] = r[k] / r[3];
    c[i][3] = 1.0f;
    zMin = std::min(zMin, c[i][2]);
    zMax = std::max(zMax, c[i][2]);
  }
  zMax = std::min(zMax, 0.0f);
  const u32 edges[12][2] = {{0, 1}, {1, 2}, {2, 3}, {3, 0}, {4, 5}, {5, 6}, {6, 7}, {7, 4}, {0, 4}, {1, 5}, {2, 6}, {3, 7}};
  f32* at = out;
  const u32 n = std::min(s.mNumPlane, uLightShaft::kPlaneMax);
  for (u32 i = 1; i <= n; ++i) {
    // n planes split the depth into n + 1 equal steps and leave out both ends. From -600 to -90
    // with 4 planes the step is 102, giving -498, -396, -294 and -192.
    const f32 z = zMin + f32(i) * (zMax - zMin) / f32(n + 1);
    f32 p[6][4];
    u32 num = 0;
    for (const auto& e : edges) {
      const f32* a = c[e[0]];
      const f32* b = c[e[1]];
      // A product of zero or more means both ends are on one side or one touches the plane.
      // Skipping these also keeps the division below from meeting an edge of equal depths. A plane
      // crosses at most six edges of a box, the size of p.
      if ((a[2] - z) * (b[2] - z) >= 0 || num == 6) continue;
      const f32 t = (z - a[2]) / (b[2] - a[2]);
      for (u32 k = 0; k < 4; ++k) p[num][k] = a[k] + t * (b[k] - a[k]);
      ++num;
    }
    if (num < 3) continue;
    f32 cx = 0, cy = 0;
    for (u32 k = 0; k < num; ++k) cx += p[k][0] / f32(num), cy += p[k][1] / f32(num);
    u32 order[6] = {0, 1, 2, 3, 4, 5};
    // Crossings arrive in edge-table order, which need not go round the polygon. The mean of the
    // points lies inside the convex slice, so sorting by angle about it gives the outline.
    std::sort(order, order + num, [&](u32 l, u32 r) {
      return std::atan2(p[l][1] - cy, p[l][0] - cx) < std::atan2(p[r][1] - cy, p[r][0] - cx);
    });
    // Six crossings give 4 triangles, so 12 vertices of 4 floats each.
    for (u32 k = 1; k + 1 < num; ++k)
      for (u32 v : {order[0], order[k], order[k + 1]})
        for (u32 q = 0; q < 4; ++q) *at++ = p[v][q];
  }
  return u32(at - out) / 4;
}

void BM_Shaft(benchmark::State& state) {
  rShader shader;
  BenchShaft shaft(&shader);
  placeShaft(shaft, u32(state.range(0)));
  ShaftContext context;
  const u64 before = benchHeapAllocations();
  u64 runs = 0;
  for (auto _ : state) {
    // Each draw starts on an empty arena and vertex stream; otherwise repeated draws would use
    // them up.
    context.rewind();
    shaft.draw(&context.mTrans);
    benchmark::DoNotOptimize(shaft.getVertexNum());
    ++runs;
  }
  state.counters["heap_allocs_per_draw"] = f64(benchHeapAllocations() - before) / f64(runs ? runs : 1);
}
BENCHMARK(BM_Shaft)->Arg(128)->Arg(256);

void BM_PlainShaft(benchmark::State& state) {
  rShader shader;
  BenchShaft shaft(&shader);
  placeShaft(shaft, u32(state.range(0)));
  std::vector<f32> out(uLightShaft::kBufferBytes / 4);
  for (auto _ : state) benchmark::DoNotOptimize(plainSlices(shaft, out.data()));
}
BENCHMARK(BM_PlainShaft)->Arg(128)->Arg(256);

// What a list of triangles covers: its total area and area-weighted
// centroid. Two clips of the same input agree on these whatever vertex
// each fan starts from.
struct Coverage {
  // mX, mY and mZ are sums of area times centroid and are left undivided: a triangle of area 2
  // centred at x = 3 adds 6 to mX.
  f64 mArea = 0, mX = 0, mY = 0, mZ = 0;
  void add(const ZeVector3& a, const ZeVector3& b, const ZeVector3& c) {
    const f64 area = 0.5 * f64((b - a).cross(c - a).length());
    mArea += area;
    mX += area * f64(a.x + b.x + c.x) / 3.0;
    mY += area * f64(a.y + b.y + c.y) / 3.0;
    mZ += area * f64(a.z + b.z + c.z) / 3.0;
  }
  bool near(const Coverage& o, f64 scale) const {
    // The scale is a length, so the centroid may drift by about 1e-4 of it. For an area of 5,000
    // and a scale of 100, areas may differ by 0.5 and the weighted sums by 50.
    const f64 tolerance = 1e-4 * (mArea > o.mArea ? mArea : o.mArea) * scale;
    return std::fabs(mArea - o.mArea) <= 1e-4 * (mArea > o.mArea ? mArea : o.mArea) &&
           std::fabs(mX - o.mX) <= tolerance && std::fabs(mY - o.mY) <= tolerance && std::fabs(mZ - o.mZ) <= tolerance;
  }
};

Coverage coverageOf(const f32* vertices, u32 count, u32 stride) {
  Coverage c;
  // The stride counts floats from one vertex to the next: 3 for packed ZeVector3, 4 for shaft
  // vertices. Vertices left over after the last whole triangle are ignored.
  for (u32 i = 0; i + 2 < count; i += 3) {
    const f32* v = vertices + i * stride;
    c.add({v[0], v[1], v[2]}, {v[stride], v[stride + 1], v[stride + 2]},
          {v[2 * stride], v[2 * stride + 1], v[2 * stride + 2]});
  }
  return c;
}

bool sameOutput() {
  std::vector<ZeVector3> out(3 * 5 * kTriangleNum);
  // The unit's triangle list stays in place after ourTriangles and clipPlain does not touch it, so
  // the loop below can still walk it.
  const u32 ours = ourTriangles(), plain = clipPlain(out);
  Coverage ourCover;
  for (const AdhesionTriangle* t = decalUnit().getTriangleHead(); t; t = t->mpNext)
    ourCover.add(t->mPos[0], t->mPos[1], t->mPos[2]);
  const Coverage plainCover = coverageOf(&out[0].x, 3 * plain, u32(sizeof(ZeVector3) / sizeof(f32)));
  if (ours != plain || !ourCover.near(plainCover, 100.0)) {
    std::printf("decal triangles: ours %u covering %.3f, plain %u covering %.3f\n", ours, ourCover.mArea, plain,
                plainCover.mArea);
    return false;
  }
  rShader shader;
  for (u32 planes : {128u, 256u}) {
    BenchShaft shaft(&shader);
    placeShaft(shaft, planes);
    ShaftContext context;
    shaft.draw(&context.mTrans);
    std::vector<f32> buffer(uLightShaft::kBufferBytes / 4);
    const u32 plainVertices = plainSlices(shaft, buffer.data());
    // The shaft's draw is the frame's first, so its vertices open the stream.
    const Coverage ourSlices = coverageOf(reinterpret_cast<const f32*>(context.mVertices.data()), shaft.getVertexNum(), 4);
    const Coverage plainSlicesCover = coverageOf(buffer.data(), plainVertices, 4);
    if (shaft.getVertexNum() != plainVertices || plainVertices == 0 || !ourSlices.near(plainSlicesCover, 1000.0)) {
      std::printf("shaft vertices at %u planes: ours %u covering %.3f, plain %u covering %.3f\n", planes,
                  shaft.getVertexNum(), ourSlices.mArea, plainVertices, plainSlicesCover.mArea);
      return false;
    }
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  // The check also builds the shared triangles and pools before timing starts. A mismatch ends the
  // program with 1 and no benchmark runs.
  if (!sameOutput()) return 1;
  return runBenchmarksWithRatios(
      {{"BM_ProjectDecal", "BM_PlainClip", 0.8,
        "10,000 stage triangles clipped to a decal box into fan nodes vs a plain Sutherland-Hodgman clip"},
       {"BM_Shaft/128", "BM_PlainShaft/128", 0.8, "a 128-plane light shaft drawn vs a plain slicing loop"},
       {"BM_Shaft/256", "BM_PlainShaft/256", 0.8, "a 256-plane light shaft drawn vs a plain slicing loop"}},
      {{"BM_ProjectDecal", "heap_allocs_per_run", 0, "heap allocations per 10,000 clipped triangles"},
       {"BM_ReleaseRecords", "heap_allocs_per_run", 0, "heap allocations releasing 512 records"},
       {"BM_Shaft/128", "heap_allocs_per_draw", 0, "heap allocations per shaft draw"}});
}
