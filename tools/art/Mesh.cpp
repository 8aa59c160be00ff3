// Procedural mesh primitives as triangle strips.
#include "tools/art/Mesh.h"

#include <cmath>

namespace artMesh {

namespace {

constexpr f32 kPi = 3.14159265358979f;

Vec3 operator+(const Vec3& a, const Vec3& b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
Vec3 operator-(const Vec3& a, const Vec3& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
Vec3 operator*(const Vec3& a, f32 s) { return {a.x * s, a.y * s, a.z * s}; }
f32 dot(const Vec3& a, const Vec3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
Vec3 cross(const Vec3& a, const Vec3& b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }
// A vector shorter than 1e-12 becomes +y instead of being divided by zero, so a shape whose two
// ends coincide still gets an axis.
Vec3 normalised(const Vec3& v) {
  const f32 len = std::sqrt(dot(v, v));
  return len > 1e-12f ? v * (1.0f / len) : Vec3{0, 1, 0};
}

}  // namespace

// The join repeats the strip's last index and the part's first, once more if the count is odd. A
// strip of 3 grows to 6 and a strip of 4 also to 6, so the part starts on an even place either
// way.
void joinStrip(std::vector<u16>* strip, const std::vector<u16>& part, u16 base) {
  if (part.empty()) return;
  const u16 first = u16(part[0] + base);
  if (!strip->empty()) {
    strip->push_back(strip->back());
    strip->push_back(first);
    if (strip->size() % 2 == 1) strip->push_back(first);
  }
  for (u16 i : part) strip->push_back(u16(i + base));
}

void append(Mesh* to, const Mesh& from) {
  // Taken before the insert, while the size is still the index of the first vertex added. Indices
  // are 16 bits, so the joined mesh must stay within 65536 vertices.
  const u16 base = u16(to->vertices.size());
  to->vertices.insert(to->vertices.end(), from.vertices.begin(), from.vertices.end());
  joinStrip(&to->strip, from.strip, base);
}

std::vector<u16> stripOfTriangles(const std::vector<u16>& triangles) {
  std::vector<u16> strip;
  // Left-over indices short of a triangle are dropped. Every triangle after the first costs six
  // indices, three of them joins, so n triangles make 6n - 3.
  for (size_t t = 0; t + 2 < triangles.size(); t += 3)
    joinStrip(&strip, {triangles[t], triangles[t + 1], triangles[t + 2]});
  return strip;
}

std::vector<u16> trianglesOfStrip(const std::vector<u16>& strip) {
  std::vector<u16> out;
  for (size_t i = 0; i + 2 < strip.size(); ++i) {
    const u16 a = strip[i], b = strip[i + 1], c = strip[i + 2];
    // Compares indices, not positions: triangles flattened at a lathe's pole have distinct indices
    // and stay in. Skipped places still count towards the parity below.
    if (a == b || b == c || a == c) continue;
    if (i % 2 == 0) {
      out.insert(out.end(), {a, b, c});
    } else {
      out.insert(out.end(), {b, a, c});
    }
  }
  return out;
}

Mesh lathe(const Vec3& from, const Vec3& to, const std::vector<ProfilePoint>& profile, u32 segments,
           const Vec3& side) {
  Mesh m;
  if (profile.size() < 2 || segments < 3) return m;
  const Vec3 d = normalised(to - from);
  // The part of side along the axis is removed. If nothing is left, side was parallel to the axis,
  // and x stands in, or z when the axis itself runs close to x.
  Vec3 s = side - d * dot(side, d);
  if (dot(s, s) < 1e-8f) s = std::fabs(d.x) < 0.9f ? Vec3{1, 0, 0} - d * d.x : Vec3{0, 0, 1} - d * d.z;
  s = normalised(s);
  const Vec3 t = cross(d, s);
  const u32 rows = u32(profile.size());
  for (u32 i = 0; i < rows; ++i) {
    const ProfilePoint& p = profile[i];
    // One column more than segments: the last repeats the first's position exactly, through k %
    // segments, but has u = 1 instead of 0, so the texture does not run backwards across the seam.
    for (u32 k = 0; k <= segments; ++k) {
      const f32 angle = 2.0f * kPi * f32(k % segments) / f32(segments);
      const Vec3 radial = s * std::cos(angle) + t * std::sin(angle);
      Vertex v;
      v.pos = from + d * p.along + radial * p.radius;
      v.normal = normalised(radial * p.normalOut + d * p.normalAlong);
      // The direction in which the angle, and so u, grows; it is of unit length and also defined
      // at a pole, where the radius is 0.
      v.tangent = s * -std::sin(angle) + t * std::cos(angle);
      v.uv[0] = f32(k) / f32(segments);
      v.uv[1] = f32(i) / f32(rows - 1);
      m.vertices.push_back(v);
    }
  }
  // Row i + 1 before row i: with the profile running from `from` to `to`
  // and the angle turning from s to t, that turns each triangle
  // counter-clockwise seen from outside.
  const u32 width = segments + 1;
  for (u32 i = 0; i + 1 < rows; ++i) {
    std::vector<u16> band;
    for (u32 k = 0; k < width; ++k) {
      band.push_back(u16((i + 1) * width + k));
      band.push_back(u16(i * width + k));
    }
    // A band has an even count of indices, so each join adds just two.
    joinStrip(&m.strip, band);
  }
  return m;
}

// Both half spheres have a row at their equator, and the band between those two rows is the cone.
// Three rings give 8 rows, reaching from ra before a to rb past b. rings must be at least 1, as it
// divides.
Mesh capsule(const Vec3& a, const Vec3& b, f32 ra, f32 rb, u32 segments, u32 rings) {
  const f32 length = std::sqrt(dot(b - a, b - a));
  std::vector<ProfilePoint> profile;
  for (u32 j = 0; j <= rings; ++j) {
    const f32 phi = -0.5f * kPi + 0.5f * kPi * f32(j) / f32(rings);
    profile.push_back({ra * std::cos(phi), ra * std::sin(phi), std::cos(phi), std::sin(phi)});
  }
  for (u32 j = 0; j <= rings; ++j) {
    const f32 phi = 0.5f * kPi * f32(j) / f32(rings);
    profile.push_back({rb * std::cos(phi), length + rb * std::sin(phi), std::cos(phi), std::sin(phi)});
  }
  return lathe(a, b, profile, segments);
}

Mesh ellipsoid(const Vec3& centre, const Vec3& radii, u32 segments, u32 rings) {
  std::vector<ProfilePoint> profile;
  for (u32 j = 0; j <= rings; ++j) {
    const f32 phi = -0.5f * kPi + kPi * f32(j) / f32(rings);
    // Distances count from the lathe's start at y = -1, so the added 1 centres the unit sphere on
    // the origin, where the scaling below needs it.
    profile.push_back({std::cos(phi), 1.0f + std::sin(phi), std::cos(phi), std::sin(phi)});
  }
  Mesh m = lathe({0, -1, 0}, {0, 1, 0}, profile, segments);
  transform(&m, radii, 0.0f, centre);
  return m;
}

Mesh cylinder(const Vec3& a, const Vec3& b, f32 ra, f32 rb, u32 segments) {
  const f32 length = std::sqrt(dot(b - a, b - a));
  // The side's normal leans towards the narrower end.
  const f32 lean = length > 0 ? (ra - rb) / length : 0.0f;
  const f32 out = 1.0f / std::sqrt(1.0f + lean * lean);
  // Each rim is listed twice, with the cap's normal and with the side's, which keeps its edge
  // sharp. The band between the two copies has no area.
  return lathe(a, b,
               {{0, 0, 0, -1},
                {ra, 0, 0, -1},
                {ra, 0, out, lean * out},
                {rb, length, out, lean * out},
                {rb, length, 0, 1},
                {0, length, 0, 1}},
               segments);
}

Mesh taperedBox(const Vec3& centre, f32 halfY, f32 bottomX, f32 bottomZ, f32 topX, f32 topZ) {
  // A corner from its signs: x, y, z each -1 or 1.
  const auto corner = [&](int x, int y, int z) {
    const f32 hx = y > 0 ? topX : bottomX, hz = y > 0 ? topZ : bottomZ;
    return Vec3{centre.x + f32(x) * hx, centre.y + f32(y) * halfY, centre.z + f32(z) * hz};
  };
  // Each face's corners bottom left, bottom right, top left, top right seen
  // from outside.
  static const int kFaces[6][4][3] = {
      {{-1, -1, 1}, {1, -1, 1}, {-1, 1, 1}, {1, 1, 1}},      {{1, -1, -1}, {-1, -1, -1}, {1, 1, -1}, {-1, 1, -1}},
      {{1, -1, 1}, {1, -1, -1}, {1, 1, 1}, {1, 1, -1}},      {{-1, -1, -1}, {-1, -1, 1}, {-1, 1, -1}, {-1, 1, 1}},
      {{-1, 1, 1}, {1, 1, 1}, {-1, 1, -1}, {1, 1, -1}},      {{-1, -1, -1}, {1, -1, -1}, {-1, -1, 1}, {1, -1, 1}},
  };
  Mesh m;
  for (const auto& face : kFaces) {
    Vec3 at[4];
    for (u32 k = 0; k < 4; ++k) at[k] = corner(face[k][0], face[k][1], face[k][2]);
    const Vec3 right = normalised(at[1] - at[0]);
    // Right cross up points outward because of the corner order in kFaces; reordering a face's
    // corners would flip both its normal and its triangles.
    const Vec3 normal = normalised(cross(at[1] - at[0], at[2] - at[0]));
    const u16 base = u16(m.vertices.size());
    for (u32 k = 0; k < 4; ++k) {
      Vertex v;
      v.pos = at[k];
      v.normal = normal;
      v.tangent = right;
      v.uv[0] = f32(k & 1);
      // Corners 2 and 3 are the top ones, so v = 0 lies along a face's upper edge.
      v.uv[1] = (k & 2) ? 0.0f : 1.0f;
      m.vertices.push_back(v);
    }
    joinStrip(&m.strip, {0, 1, 2, 3}, base);
  }
  return m;
}

Mesh box(const Vec3& centre, const Vec3& half) { return taperedBox(centre, half.y, half.x, half.z, half.x, half.z); }

void transform(Mesh* m, const Vec3& scale, f32 yaw, const Vec3& by) {
  const f32 c = std::cos(yaw), s = std::sin(yaw);
  const auto turn = [&](const Vec3& v) { return Vec3{c * v.x + s * v.z, v.y, -s * v.x + c * v.z}; };
  for (Vertex& v : m->vertices) {
    v.pos = turn(Vec3{v.pos.x * scale.x, v.pos.y * scale.y, v.pos.z * scale.z}) + by;
    // Dividing by the scale keeps normals at right angles to the stretched surface: under scale
    // (2, 1, 1) the normal (1, 1, 0) becomes (0.5, 1, 0), square to the slope (2, -1, 0). No scale
    // may be 0.
    v.normal = normalised(turn(Vec3{v.normal.x / scale.x, v.normal.y / scale.y, v.normal.z / scale.z}));
    v.tangent = normalised(turn(Vec3{v.tangent.x * scale.x, v.tangent.y * scale.y, v.tangent.z * scale.z}));
  }
}

void pitch(Mesh* m, f32 angle) {
  const f32 c = std::cos(angle), s = std::sin(angle);
  // A positive angle turns +y towards +z. Lengths are kept, so normals need no rescaling.
  const auto turn = [&](const Vec3& v) { return Vec3{v.x, c * v.y - s * v.z, s * v.y + c * v.z}; };
  for (Vertex& v : m->vertices) {
    v.pos = turn(v.pos);
    v.normal = turn(v.normal);
    v.tangent = turn(v.tangent);
  }
}

// Overwrites the whole mesh's coordinates, as bindTo does its joints, so parts that differ must be
// painted and bound before they are appended together.
void paint(Mesh* m, f32 u, f32 v) {
  for (Vertex& x : m->vertices) x.uv[0] = u, x.uv[1] = v;
}

void bindTo(Mesh* m, u8 joint) {
  for (Vertex& v : m->vertices) {
    v.joints[0] = joint;
    v.joints[1] = v.joints[2] = v.joints[3] = 0;
    v.weights[0] = 255;
    v.weights[1] = v.weights[2] = v.weights[3] = 0;
  }
}

}  // namespace artMesh
