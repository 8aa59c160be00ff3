// Point tests of the six area-hit shape kinds over 100,000 seeded points,
// each beside a GLM formulation of the same test (the rotated box through
// glm::inverse of its yaw-pitch-roll rows); both sides' answers are checked
// equal before timing.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "bench/common/BenchRatio.h"
#include "game/flow/script/areahit/AreaHitShape.h"

namespace {

// Both the equality check and the timed loops walk this one set, so the answers that were compared
// are the same ones that get timed. Each kind passes through makeShape(), and GlmShape then copies
// its numbers from that finished shape, so the two sides cannot drift apart in their dimensions.
constexpr u32 kPointNum = 100000;
constexpr u32 kSeed = 94;
constexpr s32 kKinds[] = {AreaHitShape::kBox,     AreaHitShape::kSphere,    AreaHitShape::kCylinder,
                          AreaHitShape::kPolygon, AreaHitShape::kBoxRotate, AreaHitShape::kCone};
// Indexed by the kind's own number, with an empty entry at 0 because the benchmarks' range starts
// at 1. A new kind needs its name here, an entry in kKinds and a wider DenseRange below.
const char* const kKindNames[] = {"", "box", "sphere", "cylinder", "polygon", "rotated box", "cone"};

// The points fill a cube of side 1,000 around the shapes.
const std::vector<ZeVector3>& points() {
  // Built on the first call and kept for the whole run. The benchmarks fetch it before their
  // loops, so the generation is not timed.
  static const std::vector<ZeVector3> out = [] {
    std::mt19937 random(kSeed);
    std::uniform_real_distribution<f32> coordinate(-500.0f, 500.0f);
    std::vector<ZeVector3> p(kPointNum);
    for (ZeVector3& v : p) {
      // Three separate statements fix the draw order; as arguments of one call, the compiler could
      // evaluate them in any order and the points would differ between builds.
      const f32 x = coordinate(random);
      const f32 y = coordinate(random);
      const f32 z = coordinate(random);
      v = ZeVector3(x, y, z);
    }
    return p;
  }();
  return out;
}

// The shape of each kind as the benchmark's stage would place it.
std::unique_ptr<AreaHitShape> makeShape(s32 kind) {
  // The casts below hold only while createByType() returns the class that belongs to the kind,
  // since static_cast checks nothing at run time.
  std::unique_ptr<AreaHitShape> shape(AreaHitShape::createByType(kind));
  switch (kind) {
    case AreaHitShape::kBox: {
      auto* box = static_cast<AHShapeBox*>(shape.get());
      // The corners go round the outline, so corners 1 and 3 are the neighbours of both 0 and 2,
      // which outlineHolds() relies on. The sides are deliberately not parallel to the axes or to
      // each other. In height the box runs from -100 to 250.
      const ZeVector3 corners[4] = {{-250, -100, 300}, {300, -100, 200}, {200, -100, -300}, {-300, -100, -250}};
      for (u32 i = 0; i < 4; ++i) box->mPos[i] = corners[i];
      box->mPosY = -100.0f;
      box->mHeight = 350.0f;
      break;
    }
    case AreaHitShape::kSphere:
      static_cast<AHShapeSphere*>(shape.get())->mCenterPos = ZeVector3(50, -20, 30);
      static_cast<AHShapeSphere*>(shape.get())->mRadius = 320.0f;
      break;
    case AreaHitShape::kCylinder:
      static_cast<AHShapeCylinder*>(shape.get())->mCenterPos = ZeVector3(-40, -200, 10);
      static_cast<AHShapeCylinder*>(shape.get())->mRadius = 280.0f;
      static_cast<AHShapeCylinder*>(shape.get())->mHeight = 450.0f;
      break;
    case AreaHitShape::kPolygon: {
      // A hexagon as a fan of four triangles.
      auto* polygon = static_cast<AHShapePolygon*>(shape.get());
      polygon->setVertexNum(6);
      const ZeVector3 hexagon[6] = {{300, 0, 0}, {150, 0, 260}, {-150, 0, 260}, {-300, 0, 0}, {-150, 0, -260}, {150, 0, -260}};
      for (u32 i = 0; i < 6; ++i) polygon->setVertex(hexagon[i], i);
      polygon->mIndex.deleteAll();
      // Every triangle shares vertex 0: t = 0 gives 0, 1, 2 and t = 3 gives 0, 4, 5.
      for (u32 t = 0; t < 4; ++t) polygon->addTriangle(0, t + 1, t + 2);
      // GlmShape reads the indices as they stand after this call, and its test depends on their
      // direction. As listed above, corner 2 lies on the positive side of side 0-1 (-150 * 260 +
      // 260 * 450 = 78,000), while holds() accepts only zero or less.
      polygon->fixTriangles();
      break;
    }
    case AreaHitShape::kBoxRotate: {
      auto* box = static_cast<AHShapeBoxRotate*>(shape.get());
      // These corners are in the box's own frame, relative to mCtr and before rotation, unlike the
      // plain box's corners, which are places in the stage.
      const ZeVector3 corners[4] = {{-220, 0, 180}, {260, 0, 180}, {260, 0, -200}, {-220, 0, -200}};
      for (u32 i = 0; i < 4; ++i) box->setCorner(corners[i], i);
      box->mCtr = ZeVector3(20, -150, -10);
      box->mHeight = 300.0f;
      // Radians. No angle is zero, so every term of the rotation rows takes part in the
      // comparison.
      box->setAngle(ZeVector3(0.3f, 0.9f, -0.2f));
      break;
    }
    case AreaHitShape::kCone: {
      auto* cone = static_cast<AHShapeCone*>(shape.get());
      cone->mCenterPos = ZeVector3(10, -250, -30);
      cone->mHeight = 500.0f;
      cone->mTopRadius = 100.0f;
      cone->mBottomRadius = 350.0f;
      break;
    }
    default: break;
  }
  return shape;
}

// ---- The GLM formulation

glm::vec3 toGlm(const ZeVector3& v) { return glm::vec3(v.x, v.y, v.z); }

// The second component of these vec2 values holds z. The sign tells which side of a the point b
// lies on, and zero means both are in line.
f32 crossXZ(glm::vec2 a, glm::vec2 b) { return a.x * b.y - a.y * b.x; }

// Tests p against the two sides meeting at corner 0 and the two meeting at corner 2, which
// together are all four. The signs differ because each pair leaves its corner in opposite
// directions round the outline. For the plain box and p at the origin the products are -140,000,
// 152,500, 130,000 and -140,000, so it is inside; a point on a side gives zero and also counts.
bool outlineHolds(const glm::vec2 c[4], glm::vec2 p) {
  return crossXZ(c[1] - c[0], p - c[0]) <= 0.0f && crossXZ(c[3] - c[0], p - c[0]) >= 0.0f &&
         crossXZ(c[1] - c[2], p - c[2]) >= 0.0f && crossXZ(c[3] - c[2], p - c[2]) <= 0.0f;
}

// A flat copy of one shape's numbers, holding no reference to the shape. Only the fields its kind
// uses are filled; the others keep their defaults and holds() does not read them for that kind.
struct GlmShape {
  s32 mKind = 0;
  glm::vec3 mCentre{0};
  f32 mRadius = 0, mHeight = 0, mBase = 0, mTop = 0, mBottom = 0;
  glm::vec2 mCorners[4];
  std::vector<glm::vec2> mVertices;
  std::vector<glm::uvec3> mTriangles;
  glm::mat3 mInverse{1.0f};

  explicit GlmShape(const AreaHitShape& shape) : mKind(shape.getKind()) {
    switch (mKind) {
      case AreaHitShape::kBox: {
        const auto& box = static_cast<const AHShapeBox&>(shape);
        for (u32 i = 0; i < 4; ++i) mCorners[i] = glm::vec2(box.mPos[i].x, box.mPos[i].z);
        mBase = box.mPosY;
        mHeight = box.mHeight;
        break;
      }
      case AreaHitShape::kSphere:
        mCentre = toGlm(static_cast<const AHShapeSphere&>(shape).mCenterPos);
        mRadius = static_cast<const AHShapeSphere&>(shape).mRadius;
        break;
      case AreaHitShape::kCylinder:
        mCentre = toGlm(static_cast<const AHShapeCylinder&>(shape).mCenterPos);
        mRadius = static_cast<const AHShapeCylinder&>(shape).mRadius;
        mHeight = static_cast<const AHShapeCylinder&>(shape).mHeight;
        break;
      case AreaHitShape::kPolygon: {
        const auto& polygon = static_cast<const AHShapePolygon&>(shape);
        for (u32 i = 0; i < polygon.getVertexNum(); ++i)
          mVertices.push_back(glm::vec2(polygon.getVertex(i).x, polygon.getVertex(i).z));
        for (u32 t = 0; t < polygon.getTriangleNum(); ++t) {
          const AHShapePolygon::PolyIndex* tri = polygon.getTriangle(t);
          mTriangles.push_back(glm::uvec3(tri->no0, tri->no1, tri->no2));
        }
        break;
      }
      case AreaHitShape::kBoxRotate: {
        const auto& box = static_cast<const AHShapeBoxRotate&>(shape);
        for (u32 i = 0; i < 4; ++i) mCorners[i] = glm::vec2(box.getCorner(i).x, box.getCorner(i).z);
        mCentre = toGlm(box.mCtr);
        mHeight = box.mHeight;
        // The yaw-pitch-roll rows as the columns of a GLM matrix: inverse(m) * d
        // is then the row vector d times the inverted rows.
        const glm::vec3 a = toGlm(box.getAngle());
        const f32 cx = std::cos(a.x), sx = std::sin(a.x), cy = std::cos(a.y), sy = std::sin(a.y);
        const f32 cz = std::cos(a.z), sz = std::sin(a.z);
        const glm::mat3 rows(glm::vec3(cz * cy + sz * sx * sy, sz * cx, sz * sx * cy - cz * sy),
                             glm::vec3(cz * sx * sy - sz * cy, cz * cx, sz * sy + cz * sx * cy),
                             glm::vec3(cx * sy, -sx, cx * cy));
        // Inverted once here, so the timed loop pays only for the matrix product.
        mInverse = glm::inverse(rows);
        break;
      }
      case AreaHitShape::kCone: {
        const auto& cone = static_cast<const AHShapeCone&>(shape);
        mCentre = toGlm(cone.mCenterPos);
        mHeight = cone.mHeight;
        mTop = cone.mTopRadius;
        mBottom = cone.mBottomRadius;
        break;
      }
      default: break;
    }
  }

  bool holds(glm::vec3 p) const {
    switch (mKind) {
      case AreaHitShape::kBox:
        return p.y >= mBase && p.y <= mBase + mHeight && outlineHolds(mCorners, glm::vec2(p.x, p.z));
      case AreaHitShape::kSphere: {
        const glm::vec3 d = p - mCentre;
        return glm::dot(d, d) <= mRadius * mRadius;
      }
      case AreaHitShape::kCylinder: {
        if (!(p.y >= mCentre.y && p.y <= mCentre.y + mHeight)) return false;
        const glm::vec2 d = glm::vec2(p.x, p.z) - glm::vec2(mCentre.x, mCentre.z);
        return glm::dot(d, d) <= mRadius * mRadius;
      }
      case AreaHitShape::kPolygon: {
        const glm::vec2 q(p.x, p.z);
        // Height plays no part for a polygon. The first triangle that holds the point ends the
        // search, and a point on a shared side is accepted by whichever comes first.
        for (const glm::uvec3& t : mTriangles) {
          const glm::vec2 a = mVertices[t.x], b = mVertices[t.y], c = mVertices[t.z];
          if (crossXZ(b - a, q - a) <= 0.0f && crossXZ(c - b, q - b) <= 0.0f && crossXZ(a - c, q - c) <= 0.0f)
            return true;
        }
        return false;
      }
      case AreaHitShape::kBoxRotate: {
        // Moves the point into the box's frame, where the corners were given. Height counts
        // upwards from mCtr, not half to each side.
        const glm::vec3 local = mInverse * (p - mCentre);
        return local.y >= 0.0f && local.y <= mHeight && outlineHolds(mCorners, glm::vec2(local.x, local.z));
      }
      case AreaHitShape::kCone: {
        if (!(p.y >= mCentre.y && p.y <= mCentre.y + mHeight)) return false;
        const glm::vec2 d = glm::vec2(p.x, p.z) - glm::vec2(mCentre.x, mCentre.z);
        const f32 d2 = glm::dot(d, d);
        // No radius between the two ends exceeds the larger one, so this rejects far points before
        // the division without changing the answer.
        const f32 outer = glm::max(mTop, mBottom);
        if (!(d2 <= outer * outer)) return false;
        // Runs from 0 at the base to 1 at the top and needs a non-zero height. For the cone above,
        // y = 0 gives t = 250 / 500 = 0.5 and a radius of 225.
        const f32 t = (p.y - mCentre.y) / mHeight;
        const f32 r = glm::mix(mBottom, mTop, t);
        return d2 <= r * r;
      }
      default: return false;
    }
  }
};

// One byte per point, in the order of points(), so that sameAnswers() can compare by index and sum
// the bytes as a count.
std::vector<u8> ourAnswers(const AreaHitShape& shape) {
  std::vector<u8> out;
  for (const ZeVector3& p : points()) out.push_back(shape.isInsideDirect(p));
  return out;
}

std::vector<u8> glmAnswers(const GlmShape& shape) {
  std::vector<u8> out;
  for (const ZeVector3& p : points()) out.push_back(shape.holds(toGlm(p)));
  return out;
}

bool sameAnswers() {
  for (s32 kind : kKinds) {
    const std::unique_ptr<AreaHitShape> shape = makeShape(kind);
    const std::vector<u8> ours = ourAnswers(*shape), reference = glmAnswers(GlmShape(*shape));
    u32 inside = 0, differ = 0;
    for (u32 i = 0; i < kPointNum; ++i) {
      inside += ours[i];
      differ += ours[i] != reference[i];
    }
    std::printf("AreaHitShapeBench: %s: %u of %u points inside, %u answers differ\n", kKindNames[kind], inside,
                kPointNum, differ);
    // A shape that holds no point fails too, because two sides that answer "outside" everywhere
    // would agree without proving anything. The counts are printed first, so the failing kind is
    // visible.
    if (differ != 0 || inside == 0) return false;
  }
  return true;
}

void BM_AreaHitPoint(benchmark::State& state) {
  const std::unique_ptr<AreaHitShape> shape = makeShape(s32(state.range(0)));
  const std::vector<ZeVector3>& p = points();
  for (auto _ : state) {
    u32 inside = 0;
    for (const ZeVector3& v : p) inside += shape->isInsideDirect(v);
    // Using the sum keeps the compiler from dropping the point tests as dead code.
    benchmark::DoNotOptimize(inside);
  }
  // Items are points, so the reported rate is points per second.
  state.SetItemsProcessed(s64(state.iterations()) * kPointNum);
}

void BM_AreaHitPointGlm(benchmark::State& state) {
  // The shape is made only to be copied from; the loop touches the GLM copy alone.
  const std::unique_ptr<AreaHitShape> made = makeShape(s32(state.range(0)));
  const GlmShape shape(*made);
  const std::vector<ZeVector3>& p = points();
  for (auto _ : state) {
    u32 inside = 0;
    for (const ZeVector3& v : p) inside += shape.holds(toGlm(v));
    benchmark::DoNotOptimize(inside);
  }
  state.SetItemsProcessed(s64(state.iterations()) * kPointNum);
}

// The range argument is the kind number and becomes the name's suffix, as in BM_AreaHitPoint/1;
// main() builds the same names to pair the results.
BENCHMARK(BM_AreaHitPoint)->DenseRange(1, 6);
BENCHMARK(BM_AreaHitPointGlm)->DenseRange(1, 6);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  // A mismatch ends the program with code 1 before any timing, since a ratio between different
  // answers would mean nothing.
  if (!sameAnswers()) return 1;
  std::vector<BenchRatio> ratios;
  for (s32 kind : kKinds) {
    const std::string arg = "/" + std::to_string(kind);
    ratios.push_back({"BM_AreaHitPoint" + arg, "BM_AreaHitPointGlm" + arg, 1.0,
                      std::string("point test of a ") + kKindNames[kind] + " vs GLM, 100,000 points"});
  }
  return runBenchmarksWithRatios(ratios);
}
