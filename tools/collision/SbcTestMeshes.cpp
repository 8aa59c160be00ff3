// Test mesh makers. Every face is wound so that its normal (b - a) x (c - a)
// points to the side a body stands on.
#include "tools/collision/SbcTestMeshes.h"

#include <cmath>

namespace {

// Each maker returns a mesh by value, made from quads whose winding is settled in one place:
// sbcAddFacing compares the quad's normal with the side it should face and reverses the corners
// when they disagree. Level surfaces go through sbcAddLevel and boxes through addBox, and both end
// in sbcAddFacing. The terrain alone fills vertices and triangles by hand, because its triangles
// share vertices. No state is kept between calls, so equal arguments give equal meshes.
constexpr f32 kSbcMeshPi = 3.14159265f;

// A quad with its winding chosen so the normal points along `facing`.
void sbcAddFacing(SbcBuilder::Part& part, const ZeVector3& a, const ZeVector3& b, const ZeVector3& c,
                  const ZeVector3& d, const ZeVector3& facing, u32 attr = 0) {
  // Only the sign of the dot product counts, so `facing` need not be of unit length or exactly
  // along the normal. The test looks at a, b and c alone: the four corners must go round a flat,
  // convex quad in order, or the second triangle may face the other way.
  const ZeVector3 n = (b - a).cross(c - a);
  if (n.dot(facing) >= 0)
    part.addQuad(a, b, c, d, attr);
  else
    part.addQuad(a, d, c, b, attr);
}

// The corners run along +z and then +x, which already winds upwards when x0 < x1 and z0 < z1.
// Passing up = -1 makes sbcAddFacing reverse them, giving a ceiling.
void sbcAddLevel(SbcBuilder::Part& part, f32 x0, f32 x1, f32 z0, f32 z1, f32 y, f32 up = 1.0f) {
  sbcAddFacing(part, {x0, y, z0}, {x0, y, z1}, {x1, y, z1}, {x1, y, z0}, {0, up, 0});
}

}  // namespace

void SbcTestMeshes::addBox(SbcBuilder::Part& part, const ZeVector3& lo, const ZeVector3& hi, u32 attr) {
  // Corners 0 to 3 go round the bottom and 4 to 7 round the top, with corner i + 4 above corner i.
  // Each component of lo must not exceed that of hi: the facings below are fixed, so a swapped
  // pair would turn faces inwards.
  const ZeVector3 c[8] = {{lo.x, lo.y, lo.z}, {hi.x, lo.y, lo.z}, {hi.x, lo.y, hi.z}, {lo.x, lo.y, hi.z},
                          {lo.x, hi.y, lo.z}, {hi.x, hi.y, lo.z}, {hi.x, hi.y, hi.z}, {lo.x, hi.y, hi.z}};
  sbcAddFacing(part, c[0], c[1], c[2], c[3], {0, -1, 0}, attr);
  sbcAddFacing(part, c[4], c[5], c[6], c[7], {0, 1, 0}, attr);
  sbcAddFacing(part, c[0], c[1], c[5], c[4], {0, 0, -1}, attr);
  sbcAddFacing(part, c[3], c[2], c[6], c[7], {0, 0, 1}, attr);
  sbcAddFacing(part, c[0], c[3], c[7], c[4], {-1, 0, 0}, attr);
  sbcAddFacing(part, c[1], c[2], c[6], c[5], {1, 0, 0}, attr);
}

SbcBuilder::Mesh SbcTestMeshes::floor(f32 half, f32 y) {
  SbcBuilder::Mesh mesh;
  mesh.mParts.resize(1);
  sbcAddLevel(mesh.mParts[0], -half, half, -half, half, y);
  return mesh;
}

SbcBuilder::Mesh SbcTestMeshes::wall(f32 x0, f32 half, f32 height) {
  SbcBuilder::Mesh mesh;
  mesh.mParts.resize(1);
  // As listed, the corners wind towards +x. For the default x0 = 100 the wanted side is -x, so the
  // order is reversed; x0 = -100 keeps it. A wall at exactly 0 faces +x.
  sbcAddFacing(mesh.mParts[0], {x0, 0, -half}, {x0, height, -half}, {x0, height, half}, {x0, 0, half},
               {x0 > 0 ? -1.0f : 1.0f, 0, 0});
  return mesh;
}

SbcBuilder::Mesh SbcTestMeshes::yard(f32 half, f32 height) {
  // The walls join the floor's own part, so the yard stays a one-part mesh with key 0.
  SbcBuilder::Mesh mesh = floor(half);
  SbcBuilder::Part& part = mesh.mParts[0];
  const f32 h = half;
  sbcAddFacing(part, {-h, 0, -h}, {-h, height, -h}, {-h, height, h}, {-h, 0, h}, {1, 0, 0});
  sbcAddFacing(part, {h, 0, -h}, {h, height, -h}, {h, height, h}, {h, 0, h}, {-1, 0, 0});
  sbcAddFacing(part, {-h, 0, -h}, {-h, height, -h}, {h, height, -h}, {h, 0, -h}, {0, 0, 1});
  sbcAddFacing(part, {-h, 0, h}, {-h, height, h}, {h, height, h}, {h, 0, h}, {0, 0, -1});
  return mesh;
}

SbcBuilder::Mesh SbcTestMeshes::ceiling(f32 y, f32 half) {
  SbcBuilder::Mesh mesh;
  mesh.mParts.resize(1);
  sbcAddLevel(mesh.mParts[0], -half, half, -half, half, y, -1.0f);
  return mesh;
}

SbcBuilder::Mesh SbcTestMeshes::ramp(f32 degrees, f32 length, f32 half) {
  SbcBuilder::Mesh mesh;
  mesh.mParts.resize(1);
  SbcBuilder::Part& part = mesh.mParts[0];
  // The angle must stay below 90 degrees, where the tangent grows without bound. With the default
  // length of 400, 30 degrees puts the upper floor at about 231 and 60 degrees at about 693.
  const f32 slope = std::tan(degrees * kSbcMeshPi / 180.0f);
  const f32 top = length * slope;
  sbcAddLevel(part, -length, 0, -half, half, 0);
  // The slope runs along (cos, sin, 0), so (-sin, cos, 0) is at right angles to it and points up
  // and back towards the lower floor.
  const ZeVector3 normal(-std::sin(degrees * kSbcMeshPi / 180.0f), std::cos(degrees * kSbcMeshPi / 180.0f), 0);
  sbcAddFacing(part, {0, 0, -half}, {0, 0, half}, {length, top, half}, {length, top, -half}, normal);
  sbcAddLevel(part, length, 2 * length, -half, half, top);
  return mesh;
}

SbcBuilder::Mesh SbcTestMeshes::step(f32 x0, f32 height, f32 half) {
  SbcBuilder::Mesh mesh;
  mesh.mParts.resize(1);
  SbcBuilder::Part& part = mesh.mParts[0];
  sbcAddLevel(part, -half, x0, -half, half, 0);
  // The riser shares its x with the ends of both floors, leaving no gap. By default the lower
  // floor spans x from -300 to 100 and the upper one 100 to 300 at height 30.
  sbcAddFacing(part, {x0, 0, -half}, {x0, height, -half}, {x0, height, half}, {x0, 0, half}, {-1, 0, 0});
  sbcAddLevel(part, x0, half, -half, half, height);
  return mesh;
}

SbcBuilder::Mesh SbcTestMeshes::corridor(f32 halfWidth, f32 height, f32 halfLength) {
  SbcBuilder::Mesh mesh;
  mesh.mParts.resize(1);
  SbcBuilder::Part& part = mesh.mParts[0];
  const f32 w = halfWidth, l = halfLength;
  // Both ends in z stay open: only floor, ceiling and side walls are added.
  sbcAddLevel(part, -w, w, -l, l, 0);
  sbcAddLevel(part, -w, w, -l, l, height, -1.0f);
  sbcAddFacing(part, {-w, 0, -l}, {-w, height, -l}, {-w, height, l}, {-w, 0, l}, {1, 0, 0});
  sbcAddFacing(part, {w, 0, -l}, {w, height, -l}, {w, height, l}, {w, 0, l}, {-1, 0, 0});
  return mesh;
}

SbcBuilder::Mesh SbcTestMeshes::twoParts(f32 half) {
  SbcBuilder::Mesh mesh;
  mesh.mParts.resize(2);
  mesh.mParts[0].mKey = kKeyFloor;
  sbcAddLevel(mesh.mParts[0], -half, half, -half, half, 0);
  mesh.mParts[1].mKey = kKeyBlock;
  // The box keeps its place and size whatever `half` is; with `half` under 200 it reaches past the
  // floor's edge.
  addBox(mesh.mParts[1], {100, 0, -50}, {200, 100, 50});
  return mesh;
}

SbcBuilder::Mesh SbcTestMeshes::platform(f32 half, f32 thickness) {
  SbcBuilder::Mesh mesh;
  mesh.mParts.resize(1);
  mesh.mParts[0].mKey = kKeyPlatform;
  // The top face lies at y = 0 and the body hangs below it, so the height a part matrix gives is
  // the height bodies stand at.
  addBox(mesh.mParts[0], {-half, -thickness, -half}, {half, 0, half});
  return mesh;
}

SbcBuilder::Mesh SbcTestMeshes::terrain(u32 triangles, f32 half, u32 seed) {
  SbcBuilder::Mesh mesh;
  mesh.mParts.resize(1);
  SbcBuilder::Part& part = mesh.mParts[0];
  // Grid of n x n quads, two triangles each, sharing its vertices.
  u32 n = u32(std::sqrt(f64(triangles) / 2.0));
  // A request for 0 or 1 triangles gives n = 0, which would divide by zero in `cell`; the least
  // terrain is one quad. The default 50,000 gives n = 158, so 49,928 triangles.
  if (n < 1) n = 1;
  if (n > 254) n = 254;  // (n + 1)^2 vertices must fit 16-bit indices
  const f32 cell = 2 * half / f32(n);
  // A seeded sum of waves keeps the surface smooth and reproducible.
  const f32 phase = f32(seed % 1000) * 0.137f;
  // The three waves add up to at most 75 either side of 0. Seeds that differ by a multiple of 1000
  // give the same surface.
  auto height = [&](f32 x, f32 z) {
    return 40.0f * std::sin(x * 0.0031f + phase) + 25.0f * std::cos(z * 0.0047f - phase) +
           10.0f * std::sin((x + z) * 0.011f + 2 * phase);
  };
  for (u32 j = 0; j <= n; ++j)
    for (u32 i = 0; i <= n; ++i) {
      const f32 x = -half + cell * f32(i), z = -half + cell * f32(j);
      part.mVertices.push_back(ZeVector3(x, height(x, z), z));
    }
  // Must match the order of the loop above: rows of n + 1 vertices, x running fastest. The largest
  // index, at n = 254, is 254 * 255 + 254 = 65,024.
  auto at = [&](u32 i, u32 j) { return u16(j * (n + 1) + i); };
  for (u32 j = 0; j < n; ++j)
    for (u32 i = 0; i < n; ++i) {
      // Corners (i, j), (i, j + 1), (i + 1, j + 1): z then x winds upwards.
      SbcBuilder::Triangle a, b;
      // Part::addTriangle is not used here, as it appends three new vertices a triangle: the
      // default terrain would need 149,784, beyond a part's 65,536, where sharing needs 25,281.
      a.mVertex[0] = at(i, j);
      a.mVertex[1] = at(i, j + 1);
      a.mVertex[2] = at(i + 1, j + 1);
      b.mVertex[0] = at(i, j);
      b.mVertex[1] = at(i + 1, j + 1);
      b.mVertex[2] = at(i + 1, j);
      part.mTriangles.push_back(a);
      part.mTriangles.push_back(b);
    }
  return mesh;
}
