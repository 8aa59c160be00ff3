// Flat-faced boxes in the rigid or the skinned scene vertex.
#include "tools/model/FlatBoxes.h"

#include <algorithm>
#include <cmath>

#include "tools/formats/ShaderPackageWriter.h"
#include "tools/model/CharacterBuilder.h"
#include "tools/model/SceneVertex.h"

namespace flatBoxes {

namespace {

// A face's outward normal and its right and up seen from outside (right x up
// = normal): corners bottom left, bottom right, top left, top right, as a
// triangle strip, turn counter-clockwise from outside. Model primitives draw
// as triangle strips: a box is its six face strips joined by repeating the
// last index of one face and the first of the next (four degenerate
// triangles, so every face starts on an even triangle and keeps its turn).
struct Face {
  f32 normal[3], right[3], up[3];
};
constexpr Face kFaces[6] = {
    {{0, 0, 1}, {1, 0, 0}, {0, 1, 0}},  {{0, 0, -1}, {-1, 0, 0}, {0, 1, 0}}, {{1, 0, 0}, {0, 0, -1}, {0, 1, 0}},
    {{-1, 0, 0}, {0, 0, 1}, {0, 1, 0}}, {{0, 1, 0}, {1, 0, 0}, {0, 0, -1}},  {{0, -1, 0}, {1, 0, 0}, {0, 0, 1}},
};
constexpr u32 kCornersPerBox = 24, kIndicesPerBox = 6 * 4 + 5 * 2, kTrianglesPerBox = 12;

void corner(const Box& b, const Face& f, u32 k, sceneVertex::Vertex* v) {
  const f32 r = (k & 1) ? 1.0f : -1.0f, u = (k & 2) ? 1.0f : -1.0f;
  for (u32 a = 0; a < 3; ++a) {
    v->position[a] = b.centre[a] + (f.normal[a] + r * f.right[a] + u * f.up[a]) * b.half[a];
    v->normal[a] = f.normal[a];
    v->tangent[a] = f.right[a];
  }
  v->uv[0] = 0.5f * (r + 1.0f);
  v->uv[1] = 0.5f * (1.0f - u);
  v->joints[0] = b.slot;
}

}  // namespace

modelWriter::Material material(bool skinned, u32 group, bool lit) {
  modelWriter::Material mat;
  mat.techniqueHash = shaderPackageWriter::hashName("tQdMaterialStandard");
  mat.switches = modelWriter::switchWord(skinned ? sceneVertex::kSkinnedSkin : sceneVertex::kRigidSkin,
                                         lit ? kLitDigit : 0, 0, 0, 0, 0);
  mat.flags = modelWriter::blendFlags(skinned ? sceneVertex::kSkinnedVertexType : sceneVertex::kRigidVertexType) |
              (group & 0xFF) << charBuild::kMaterialIdShift | charBuild::kMaterialDepthWrite;
  return mat;
}

void layOut(modelWriter::Model* m, const std::vector<Box>& boxes) {
  const bool skinned = !m->joints.empty();
  if (m->parts.empty()) {
    modelWriter::Part part;
    part.number = 1;
    m->parts.push_back(part);
  }
  f32 lo[3] = {1e30f, 1e30f, 1e30f}, hi[3] = {-1e30f, -1e30f, -1e30f};
  for (const Box& b : boxes)
    for (u32 a = 0; a < 3; ++a) {
      lo[a] = std::min(lo[a], b.centre[a] - b.half[a]);
      hi[a] = std::max(hi[a], b.centre[a] + b.half[a]);
    }
  f32 size[3];
  for (u32 a = 0; a < 3; ++a) {
    size[a] = hi[a] - lo[a];
    m->boxMin[a] = lo[a];
    m->boxMax[a] = hi[a];
    m->sphere[a] = 0.5f * (lo[a] + hi[a]);
  }
  m->sphere[3] = 0.5f * std::sqrt(size[0] * size[0] + size[1] * size[1] + size[2] * size[2]);

  u32 vertexNum = u32(m->vertexNum);
  for (const Box& b : boxes) {
    modelWriter::Primitive p;
    p.partNo = u16(m->parts[0].number);
    p.materialNo = b.material;
    p.flags = sceneVertex::kStride | 1u << 29 | 1u << 30;  // shadow caster and receiver
    p.vertexMin = u16(vertexNum);
    p.vertexMax = u16(vertexNum + kCornersPerBox - 1);
    p.indexFirst = u32(m->indices.size());
    p.indexNum = kIndicesPerBox;
    p.paletteNo = 0;
    p.boundNum = 1;
    m->primitives.push_back(p);

    modelWriter::Bound bound;
    bound.joint = skinned ? b.joint : 0;
    for (u32 a = 0; a < 3; ++a) {
      const f32 c = b.centre[a] - (skinned ? b.jointAt[a] : 0.0f);
      bound.min[a] = c - b.half[a];
      bound.max[a] = c + b.half[a];
      bound.sphere[a] = c;
    }
    bound.sphere[3] = std::sqrt(b.half[0] * b.half[0] + b.half[1] * b.half[1] + b.half[2] * b.half[2]);
    m->bounds.push_back(bound);

    for (const Face& f : kFaces) {
      for (u32 k = 0; k < 4; ++k) {
        sceneVertex::Vertex v;
        corner(b, f, k, &v);
        if (skinned)
          sceneVertex::putSkinned(&m->vertices, v, lo, size);
        else
          sceneVertex::putRigid(&m->vertices, v);
      }
      const u16 base = u16(vertexNum);
      if (&f != &kFaces[0]) {
        m->indices.push_back(m->indices.back());
        m->indices.push_back(base);
      }
      for (u16 t = 0; t < 4; ++t) m->indices.push_back(u16(base + t));
      vertexNum += 4;
    }
  }
  m->vertexNum = vertexNum;
  m->polygonNum += u32(boxes.size()) * kTrianglesPerBox;
}

}  // namespace flatBoxes
