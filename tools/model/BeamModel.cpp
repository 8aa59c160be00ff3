// The laser sight's three-joint beam tube.
#include "tools/model/BeamModel.h"

#include <cmath>

#include "tools/model/FigureBuilder.h"
#include "tools/model/FlatBoxes.h"
#include "tools/model/SceneVertex.h"

namespace beamModel {

modelWriter::Model model() {
  modelWriter::Model m;
  // All three joints at the origin: a ring's vertices are the joint's own.
  const std::vector<figureBuild::SkeletonJoint> joints = {{0, 255, {0, 0, 0}}, {1, 255, {0, 0, 0}}, {2, 255, {0, 0, 0}}};
  figureBuild::addSkeleton(&m, joints, 1.0f);
  // The engine's white texture as the base map: the material's base factor
  // (the colour the sight writes) only tints a base map.
  m.textures = {kBeamBaseMap};
  m.materials = {flatBoxes::material(true)};
  m.materials[0].switches = modelWriter::switchWord(sceneVertex::kPaletteSkin, 0, 0, 0, 0, 0);
  m.materials[0].textures[modelWriter::kBaseMap] = 1;
  artMesh::Mesh tube;
  constexpr f32 kTwoPi = 6.28318530717958647692f;
  // Rings of kBeamSegments + 1 vertices (the seam repeated for its u).
  for (u32 ring = 0; ring < kBeamJointNum; ++ring)
    for (u32 s = 0; s <= kBeamSegments; ++s) {
      const f32 a = kTwoPi * f32(s) / f32(kBeamSegments);
      artMesh::Vertex v;
      v.pos = {kBeamRingRadius * std::cos(a), kBeamRingRadius * std::sin(a), 0.0f};
      v.normal = {std::cos(a), std::sin(a), 0.0f};
      v.tangent = {0, 0, 1};
      v.uv[0] = f32(s) / f32(kBeamSegments);
      v.uv[1] = f32(ring) * 0.5f;
      v.joints[0] = u8(ring);
      tube.vertices.push_back(v);
    }
  // Two bands of quads, ring k to ring k + 1, turning outward.
  const u16 perRing = u16(kBeamSegments + 1);
  std::vector<u16> triangles;
  for (u16 band = 0; u32(band) + 1 < kBeamJointNum; ++band)
    for (u16 s = 0; s < kBeamSegments; ++s) {
      const u16 a = u16(band * perRing + s), b = u16(a + 1), c = u16(a + perRing), d = u16(c + 1);
      for (u16 i : {a, b, c, b, d, c}) triangles.push_back(i);
    }
  tube.strip = artMesh::stripOfTriangles(triangles);
  figureBuild::layOut(&m, {tube});
  // Seen from far along the beam, never culled by its first joint's place;
  // a beam light casts no shadow and takes none.
  modelWriter::Bound& bound = m.bounds.back();
  bound.sphere[3] = kBeamBoundRadius;
  for (u32 a = 0; a < 3; ++a) bound.min[a] = -kBeamBoundRadius, bound.max[a] = kBeamBoundRadius;
  for (modelWriter::Primitive& p : m.primitives) p.flags &= ~(1u << 29 | 1u << 30);
  modelWriter::setLightGroup(&m, 0);
  return m;
}

}  // namespace beamModel
