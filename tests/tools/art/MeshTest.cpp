// The art library's shapes: each strip draws a closed surface whose
// triangles all turn outward (every edge met once each way, a positive
// enclosed volume near the shape's own), shading normals on the side the
// winding gives, and strips joined so each part keeps its triangles' turn.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <random>
#include <tuple>

#include "tools/art/Mesh.h"
#include "tools/art/Swatches.h"

namespace {

using artMesh::Mesh;
using artMesh::Vec3;

constexpr f32 kPi = 3.14159265358979f;

Vec3 sub(const Vec3& a, const Vec3& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
Vec3 cross(const Vec3& a, const Vec3& b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }
f32 dot(const Vec3& a, const Vec3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

// A position as a key: vertices at one place (a seam, a pole, a box edge)
// are one point of the surface.
using Key = std::tuple<long, long, long>;
Key keyOf(const Vec3& p) { return {std::lround(p.x * 1000), std::lround(p.y * 1000), std::lround(p.z * 1000)}; }

struct SurfaceCheck {
  f32 volume = 0;
  u32 unmatchedEdges = 0, inwardNormals = 0, triangles = 0;
};

SurfaceCheck check(const Mesh& m) {
  SurfaceCheck out;
  const std::vector<u16> tris = artMesh::trianglesOfStrip(m.strip);
  std::map<std::pair<Key, Key>, int> edges;
  for (size_t t = 0; t + 2 < tris.size(); t += 3) {
    const Vec3 &a = m.vertices.at(tris[t]).pos, &b = m.vertices.at(tris[t + 1]).pos, &c = m.vertices.at(tris[t + 2]).pos;
    const Key ka = keyOf(a), kb = keyOf(b), kc = keyOf(c);
    if (ka == kb || kb == kc || ka == kc) continue;  // no area: a pole's sliver
    ++out.triangles;
    out.volume += dot(a, cross(b, c)) / 6.0f;
    for (const auto& [p, q] : {std::pair{ka, kb}, std::pair{kb, kc}, std::pair{kc, ka}}) {
      ++edges[{p, q}];
      --edges[{q, p}];
    }
    const Vec3 face = cross(sub(b, a), sub(c, a));
    for (u16 i : {tris[t], tris[t + 1], tris[t + 2]})
      if (dot(face, m.vertices[i].normal) <= 0) ++out.inwardNormals;
  }
  for (const auto& [edge, n] : edges) out.unmatchedEdges += n != 0;
  return out;
}

TEST(ArtMesh, ShapesAreClosedAndTurnOutward) {
  const f32 r = 3.0f;
  struct Case {
    const char* name;
    Mesh mesh;
    f32 volume;  // the exact solid's
    f32 tolerance;
  } cases[] = {
      {"ellipsoid", artMesh::ellipsoid({1, 2, 3}, {2, 3, 4}, 24, 16), 4.0f / 3.0f * kPi * 24.0f, 0.05f},
      {"capsule", artMesh::capsule({0, 0, 0}, {0, 10, 0}, r, r, 24, 8), kPi * r * r * 10 + 4.0f / 3.0f * kPi * r * r * r,
       0.05f},
      {"slanted tapered capsule", artMesh::capsule({1, 1, 1}, {6, -4, 2}, 2.0f, 1.0f, 12, 3), 0, 0},
      {"cone", artMesh::cylinder({0, 0, 0}, {0, 0, 6}, 2.0f, 0.0f, 32), kPi * 4.0f * 6.0f / 3.0f, 0.05f},
      {"cylinder", artMesh::cylinder({0, 0, 0}, {4, 0, 0}, 1.0f, 1.0f, 32), kPi * 4.0f, 0.05f},
      {"tapered box", artMesh::taperedBox({0, 1, 0}, 1.0f, 2.0f, 1.0f, 1.0f, 0.5f), 0, 0},
      {"box", artMesh::box({5, 0, 0}, {1, 2, 3}), 48.0f, 1e-4f},
  };
  Mesh joined;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const SurfaceCheck s = check(c.mesh);
    EXPECT_GT(s.triangles, 0u);
    EXPECT_EQ(s.unmatchedEdges, 0u);
    EXPECT_EQ(s.inwardNormals, 0u);
    EXPECT_GT(s.volume, 0.0f);
    if (c.volume > 0) {
      EXPECT_NEAR(s.volume, c.volume, c.volume * c.tolerance);
    }
    artMesh::append(&joined, c.mesh);
  }
  // Joined into one strip, every shape keeps its triangles and their turn.
  const SurfaceCheck all = check(joined);
  f32 volume = 0;
  u32 triangles = 0;
  for (const Case& c : cases) volume += check(c.mesh).volume, triangles += check(c.mesh).triangles;
  EXPECT_EQ(all.triangles, triangles);
  EXPECT_EQ(all.unmatchedEdges, 0u);
  EXPECT_EQ(all.inwardNormals, 0u);
  EXPECT_NEAR(all.volume, volume, volume * 1e-4f);
}

TEST(ArtMesh, JoinedStripsKeepEachTrianglesTurn) {
  // By hand: the second triangle joins after two degenerate links and one
  // more index, so that it starts on an even place.
  std::vector<u16> strip = {0, 1, 2};
  artMesh::joinStrip(&strip, {0, 1, 2}, 3);
  EXPECT_EQ(strip, (std::vector<u16>{0, 1, 2, 2, 3, 3, 3, 4, 5}));
  EXPECT_EQ(artMesh::trianglesOfStrip(strip), (std::vector<u16>{0, 1, 2, 3, 4, 5}));
  // A strip of even length joins with no extra index.
  strip = {0, 1, 2, 3};
  artMesh::joinStrip(&strip, {4, 5, 6});
  EXPECT_EQ(strip, (std::vector<u16>{0, 1, 2, 3, 3, 4, 4, 5, 6}));

  // Seeded triangle lists come back from their strip triangle for triangle.
  std::mt19937 random(87);
  for (u32 round = 0; round < 20; ++round) {
    std::vector<u16> list;
    const u32 count = 1 + random() % 30;
    for (u32 t = 0; t < count; ++t) {
      const u16 a = u16(random() % 50);
      const u16 b = u16(50 + random() % 50);
      const u16 c = u16(100 + random() % 50);
      list.insert(list.end(), {a, b, c});
    }
    EXPECT_EQ(artMesh::trianglesOfStrip(artMesh::stripOfTriangles(list)), list) << round;
  }
}

TEST(ArtMesh, TransformTurnsNormalsWithTheSurface) {
  Mesh m = artMesh::ellipsoid({0, 0, 0}, {1, 1, 1}, 12, 8);
  const f32 before = check(m).volume;
  artMesh::transform(&m, {3, 1, 0.5f}, 0.7f, {10, 0, -5});
  artMesh::pitch(&m, -0.4f);
  const SurfaceCheck s = check(m);
  EXPECT_EQ(s.unmatchedEdges, 0u);
  EXPECT_EQ(s.inwardNormals, 0u);
  EXPECT_NEAR(s.volume, before * 3.0f * 0.5f, before * 1e-4f);  // scaled by 3 x 1 x 0.5, turns keep it
}

TEST(ArtSwatches, EachSwatchCentreReadsItsColour) {
  const std::vector<artSwatches::Colour> colours = {{255, 0, 0}, {0, 255, 0}, {1, 2, 3}, {200, 100, 50}};
  const std::vector<u8> file = artSwatches::texture(colours);
  const u32 side = artSwatches::kTextureSide, run = side * side * 4;
  ASSERT_GE(file.size(), run);
  const u8* texels = file.data() + file.size() - run;  // the one level's run ends the file
  for (u32 n = 0; n < artSwatches::kSwatchNum; ++n) {
    SCOPED_TRACE(n);
    f32 u, v;
    artSwatches::swatchUv(n, &u, &v);
    // Every texel a linear filter reads around the centre is the swatch's.
    for (const f32 du : {-1.0f, 1.0f})
      for (const f32 dv : {-1.0f, 1.0f}) {
        const u32 x = u32(u * f32(side) + du * 0.99f), y = u32(v * f32(side) + dv * 0.99f);
        const u8* t = texels + (y * side + x) * 4;
        const artSwatches::Colour want = n < colours.size() ? colours[n] : artSwatches::Colour{128, 128, 128};
        EXPECT_EQ(t[0], want.b);
        EXPECT_EQ(t[1], want.g);
        EXPECT_EQ(t[2], want.r);
        EXPECT_EQ(t[3], 255);
      }
  }
}

}  // namespace
