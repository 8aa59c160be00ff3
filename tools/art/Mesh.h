// Procedural mesh primitives the model writers build characters, held
// weapons and pick-ups from: surfaces of revolution (spheres, ellipsoids,
// rounded limbs, cylinders and cones) and flat-faced tapered boxes, each
// one triangle strip whose triangles turn counter-clockwise seen from
// outside. The engine draws every model primitive as an indexed triangle
// strip, so shapes are joined with degenerate triangles that keep each
// shape's first triangle on an even place (and so its turn).
#pragma once

#include <vector>

#include "core/ZeTypes.h"

namespace artMesh {

struct Vec3 {
  f32 x = 0, y = 0, z = 0;
};

struct Vertex {
  Vec3 pos;
  Vec3 normal{0, 1, 0};
  Vec3 tangent{1, 0, 0};
  f32 uv[2] = {0, 0};
  u8 joints[4] = {0, 0, 0, 0};  // joint indices of the skeleton (skinned models)
  u8 weights[4] = {255, 0, 0, 0};
};

// A shape: its vertices and one triangle strip over them.
struct Mesh {
  std::vector<Vertex> vertices;
  std::vector<u16> strip;
};

// Appends `part` (a strip over indices relative to `base`) to `strip`,
// joined by degenerate triangles so that part's first triangle keeps an
// even place.
void joinStrip(std::vector<u16>* strip, const std::vector<u16>& part, u16 base = 0);
// Appends a mesh's vertices and strip to another.
void append(Mesh* to, const Mesh& from);
// A triangle list (three indices each) as one strip of the same triangles,
// each in its own turn.
std::vector<u16> stripOfTriangles(const std::vector<u16>& triangles);
// The triangles a strip draws, degenerate ones left out, each in the turn
// the strip gives it (odd places reversed): three indices each.
std::vector<u16> trianglesOfStrip(const std::vector<u16>& strip);

// A profile point of a surface of revolution: its distance from the axis
// and its distance along it from `from` (towards `to`; it may pass either
// end), with the profile's own normal in that plane (outward and along the
// axis).
struct ProfilePoint {
  f32 radius;
  f32 along;
  f32 normalOut;
  f32 normalAlong;
};
// The surface swept by a profile (first point to last, the first at `from`)
// about the axis from `from` to `to`, in `segments` steps around. The axis
// frame's "side" direction is `side` (made at right angles to the axis);
// u runs around, v along the profile. Radii of profile end points may be 0
// (closed poles).
Mesh lathe(const Vec3& from, const Vec3& to, const std::vector<ProfilePoint>& profile, u32 segments,
           const Vec3& side = {1, 0, 0});
// A rounded limb: a half sphere of radius ra at a, a cone to b, a half
// sphere of radius rb at b. `rings` steps over each half sphere.
Mesh capsule(const Vec3& a, const Vec3& b, f32 ra, f32 rb, u32 segments = 10, u32 rings = 3);
// An ellipsoid about `centre` with the three radii along x, y and z.
Mesh ellipsoid(const Vec3& centre, const Vec3& radii, u32 segments = 12, u32 rings = 8);
// A closed cylinder or cone from a to b, flat caps.
Mesh cylinder(const Vec3& a, const Vec3& b, f32 ra, f32 rb, u32 segments = 10);
// A box of height 2 * half.y about `centre` whose bottom face has half
// extents (bottomX, bottomZ) and top face (topX, topZ); flat faces, each
// its own four corners.
Mesh taperedBox(const Vec3& centre, f32 halfY, f32 bottomX, f32 bottomZ, f32 topX, f32 topZ);
// An axis-aligned box: taperedBox with equal faces.
Mesh box(const Vec3& centre, const Vec3& half);

// Every vertex moved and turned: scaled per axis about the origin, then
// turned about y by `yaw` (radians), then moved by `by`. Normals and
// tangents follow.
void transform(Mesh* m, const Vec3& scale, f32 yaw, const Vec3& by);
// Every vertex turned about x by `pitch`, about the origin.
void pitch(Mesh* m, f32 angle);
// Every vertex's texture coordinates set to one point (a swatch of a
// palette texture) and its skin to one joint.
void paint(Mesh* m, f32 u, f32 v);
void bindTo(Mesh* m, u8 joint);

}  // namespace artMesh
