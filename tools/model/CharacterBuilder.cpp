// Skeleton, skin, detail levels and motions of the test biped, and the rigid
// prop. Geometry is a box (level 0), a tetrahedron (level 1) or a triangle
// (level 2) around each joint, skinned to it and partly to its parent, in our
// scene vertices (skinned for the biped, rigid for the boxes) with texture
// coordinates over each shape.
#include "tools/model/CharacterBuilder.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "tools/art/Mesh.h"
#include "tools/formats/ShaderPackageWriter.h"
#include "tools/model/MotionBuilder.h"
#include "tools/model/SceneVertex.h"

namespace charBuild {

using modelWriter::Model;
using motionWriter::Motion;
using motionWriter::Track;

namespace {

// Every material of our models draws with the standard model technique.
const u32 kStandardTechnique = shaderPackageWriter::hashName("tQdMaterialStandard");

constexpr f32 kPi = 3.14159265358979f;

struct JointDef {
  u8 parent;
  u8 mirror;
  f32 offset[3];
};

// The base skeleton in index order; the right side mirrors the left across
// x = 0, centre joints are their own mirror, the weapon joint has none.
constexpr JointDef kBase[kBaseJointNum] = {
    {255, kRoot, {0, 0, 0}},
    {kRoot, kHips, {0, 1.0f, 0}},
    {kHips, kSpine1, {0, 0.1f, 0}},
    {kSpine1, kSpine2, {0, 0.15f, 0}},
    {kSpine2, kChest, {0, 0.15f, 0}},
    {kChest, kNeck, {0, 0.15f, 0}},
    {kNeck, kHead, {0, 0.1f, 0}},
    {kChest, kClavicleR, {0.05f, 0.1f, 0}},
    {kClavicleL, kUpperArmR, {0.15f, 0, 0}},
    {kUpperArmL, kForearmR, {0.28f, 0, 0}},
    {kForearmL, kHandR, {0.25f, 0, 0}},
    {kChest, kClavicleL, {-0.05f, 0.1f, 0}},
    {kClavicleR, kUpperArmL, {-0.15f, 0, 0}},
    {kUpperArmR, kForearmL, {-0.28f, 0, 0}},
    {kForearmR, kHandL, {-0.25f, 0, 0}},
    {kHips, kThighR, {0.1f, -0.05f, 0}},
    {kThighL, kKneeR, {0, -0.42f, 0}},
    {kKneeL, kAnkleR, {0, -0.42f, 0}},
    {kAnkleL, kFootR, {0, -0.06f, 0}},
    {kHips, kThighL, {-0.1f, -0.05f, 0}},
    {kThighR, kKneeL, {0, -0.42f, 0}},
    {kKneeR, kAnkleL, {0, -0.42f, 0}},
    {kAnkleR, kFootL, {0, -0.06f, 0}},
    {kHandL, kThumbR, {0.03f, 0, 0.03f}},
    {kHandR, kThumbL, {-0.03f, 0, 0.03f}},
    {kHead, kJaw, {0, 0, 0.05f}},
    {kHead, kEyeR, {0.03f, 0.05f, 0.07f}},
    {kHead, kEyeL, {-0.03f, 0.05f, 0.07f}},
    {kHandR, 255, {-0.08f, 0, 0}},  // held in the right hand only: no mirror partner
    {kHead, kHeadTop, {0, 0.2f, 0}},
};

// Joints past the base: pairs (left, right) of finger joints, three per
// finger; an odd last one is a centre joint behind the head.
std::vector<JointDef> skeleton(u32 jointNum) {
  std::vector<JointDef> defs(kBase, kBase + kBaseJointNum);
  for (u32 i = kBaseJointNum; i < jointNum; ++i) {
    const u32 k = i - kBaseJointNum;
    if (k + 1 == jointNum - kBaseJointNum && k % 2 == 0) {
      defs.push_back({kHead, u8(i), {0, 0.05f, -0.08f}});
      break;
    }
    const bool right = k % 2 == 1;
    const f32 side = right ? -1.0f : 1.0f;
    const u32 finger = k / 6, segment = (k / 2) % 3;
    JointDef d;
    d.parent = u8(segment == 0 ? (right ? kHandR : kHandL) : i - 2);
    d.mirror = u8(right ? i - 1 : i + 1);
    d.offset[0] = side * (segment == 0 ? 0.09f : 0.03f);
    d.offset[1] = 0;
    d.offset[2] = segment == 0 ? 0.02f * (f32(finger) - 2.0f) : 0.0f;
    defs.push_back(d);
  }
  return defs;
}

u8 jointNumber(u32 index) { return u8(index < kBaseJointNum ? index : kFingerNumberBase + index - kBaseJointNum); }

std::array<f32, 16> translation(f32 x, f32 y, f32 z) { return {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, x, y, z, 1}; }

struct Vec {
  f32 v[3];
};

std::vector<Vec> worldPositions(const std::vector<JointDef>& defs) {
  std::vector<Vec> world(defs.size());
  for (size_t j = 0; j < defs.size(); ++j)
    for (int a = 0; a < 3; ++a)
      world[j].v[a] = defs[j].offset[a] + (defs[j].parent == 255 ? 0.0f : world[defs[j].parent].v[a]);
  return world;
}

bool isLowerBody(u32 j) { return j == kRoot || j == kHips || j == kSpine1 || (j >= kThighL && j <= kFootR); }

// Palette 0 holds the lower body; the other joints fill palettes of at most
// 32 in index order.
std::vector<std::vector<u32>> paletteJoints(u32 jointNum) {
  std::vector<std::vector<u32>> out(1);
  for (u32 j = 0; j < jointNum; ++j)
    if (isLowerBody(j)) out[0].push_back(j);
  for (u32 j = 0; j < jointNum; ++j) {
    if (isLowerBody(j)) continue;
    if (out.size() == 1 || out.back().size() == 32) out.emplace_back();
    out.back().push_back(j);
  }
  return out;
}

// A vertex before quantisation.
struct SkinVertex {
  Vec pos;
  Vec normal;
  Vec tangent;
  f32 uv[2];
  u8 weights[4];
  u8 joints[4];  // global joint indices
};
struct Shape {
  std::vector<SkinVertex> vertices;
  std::vector<u16> triangles;  // local vertex numbers, three per triangle
};

// A shape of level `lod` around `centre` with half extents `half`, skinned
// to joint j and, on its odd corners, a quarter to `blend`.
Shape jointShape(u32 lod, const Vec& centre, const f32 half[3], u32 j, u32 blend) {
  static const f32 kBox[8][3] = {{-1, -1, -1}, {1, -1, -1}, {-1, 1, -1}, {1, 1, -1},
                                 {-1, -1, 1},  {1, -1, 1},  {-1, 1, 1},  {1, 1, 1}};
  static const u16 kBoxTris[36] = {0, 2, 1, 1, 2, 3, 4, 5, 6, 5, 7, 6, 0, 1, 4, 1, 5, 4,
                                   2, 6, 3, 3, 6, 7, 0, 4, 2, 2, 4, 6, 1, 3, 5, 3, 7, 5};
  static const f32 kTetra[4][3] = {{1, 1, 1}, {1, -1, -1}, {-1, 1, -1}, {-1, -1, 1}};
  static const u16 kTetraTris[12] = {0, 1, 2, 0, 3, 1, 0, 2, 3, 1, 3, 2};
  static const f32 kTri[3][3] = {{0, 1, 0}, {1, -1, 0}, {-1, -1, 0}};
  static const u16 kTriTris[3] = {0, 1, 2};
  const f32(*corners)[3] = lod == 0 ? kBox : lod == 1 ? kTetra : kTri;
  const u32 cornerNum = lod == 0 ? 8 : lod == 1 ? 4 : 3;
  Shape s;
  for (u32 c = 0; c < cornerNum; ++c) {
    SkinVertex v{};
    f32 len = 0;
    for (int a = 0; a < 3; ++a) {
      v.pos.v[a] = centre.v[a] + corners[c][a] * half[a];
      len += corners[c][a] * corners[c][a];
    }
    for (int a = 0; a < 3; ++a) v.normal.v[a] = corners[c][a] / std::sqrt(len);
    // Across the normal, level with the ground; the corner straight up (the
    // triangle's top) takes x.
    const f32 nx = v.normal.v[0], nz = v.normal.v[2], across = std::sqrt(nx * nx + nz * nz);
    v.tangent = across > 1e-6f ? Vec{{nz / across, 0, -nx / across}} : Vec{{1, 0, 0}};
    // The shape's corners seen from the front: u across x, v down y.
    v.uv[0] = 0.5f * (corners[c][0] + 1.0f);
    v.uv[1] = 0.5f * (1.0f - corners[c][1]);
    v.joints[0] = u8(j);
    if (c % 2 == 1 && blend != j) {
      v.weights[0] = 191;
      v.weights[1] = 64;
      v.joints[1] = u8(blend);
    } else {
      v.weights[0] = 255;
    }
    s.vertices.push_back(v);
  }
  const u16* tris = lod == 0 ? kBoxTris : lod == 1 ? kTetraTris : kTriTris;
  s.triangles.assign(tris, tris + (lod == 0 ? 36 : lod == 1 ? 12 : 3));
  return s;
}

// Primitive contents before the vertex data is laid out.
struct PrimitiveDraft {
  u16 part;
  u16 material;
  u8 lod;
  u8 palette;
  std::vector<u32> paletteJoints;  // global joint index by palette slot
  Shape shape;
  u32 boundJoint;
};

void appendShape(Shape* to, const Shape& from) {
  const u16 base = u16(to->vertices.size());
  to->vertices.insert(to->vertices.end(), from.vertices.begin(), from.vertices.end());
  for (u16 t : from.triangles) to->triangles.push_back(u16(base + t));
}

// Lays out vertices, indices, bounds and the normal-update data of the
// drafts into the model: in the skinned vertex when it has joints, else in
// the rigid one.
void layOut(Model* m, const std::vector<PrimitiveDraft>& drafts, u32 normalPart) {
  const bool skinned = !m->joints.empty();
  f32 lo[3] = {1e30f, 1e30f, 1e30f}, hi[3] = {-1e30f, -1e30f, -1e30f};
  for (const PrimitiveDraft& d : drafts)
    for (const SkinVertex& v : d.shape.vertices)
      for (int a = 0; a < 3; ++a) {
        lo[a] = std::min(lo[a], v.pos.v[a]);
        hi[a] = std::max(hi[a], v.pos.v[a]);
      }
  f32 size[3];
  for (int a = 0; a < 3; ++a) {
    size[a] = hi[a] - lo[a];
    m->boxMin[a] = lo[a];
    m->boxMax[a] = hi[a];
    m->sphere[a] = 0.5f * (lo[a] + hi[a]);
  }
  m->sphere[3] = 0.5f * std::sqrt(size[0] * size[0] + size[1] * size[1] + size[2] * size[2]);

  u32 vertexNum = 0;
  for (const PrimitiveDraft& d : drafts) {
    modelWriter::Primitive p;
    p.partNo = d.part;
    p.materialNo = d.material;
    p.lodMask = u8(1u << d.lod);
    p.flags = sceneVertex::kStride | 1u << 29 | 1u << 30;  // shadow caster and receiver
    p.vertexMin = u16(vertexNum);
    p.vertexMax = u16(vertexNum + d.shape.vertices.size() - 1);
    p.indexFirst = u32(m->indices.size());
    // Model primitives draw as triangle strips: the shape's triangles go in
    // as one.
    const std::vector<u16> strip = artMesh::stripOfTriangles(d.shape.triangles);
    p.indexNum = u32(strip.size());
    p.paletteNo = d.palette;
    p.boundNum = 1;
    const bool normals = d.part == normalPart;
    if (normals) p.normalMapFirst = u16(m->vertexMap.size());
    m->primitives.push_back(p);

    modelWriter::Bound b;
    b.joint = d.boundJoint;
    f32 blo[3] = {1e30f, 1e30f, 1e30f}, bhi[3] = {-1e30f, -1e30f, -1e30f};
    for (const SkinVertex& v : d.shape.vertices)
      for (int a = 0; a < 3; ++a) {
        blo[a] = std::min(blo[a], v.pos.v[a]);
        bhi[a] = std::max(bhi[a], v.pos.v[a]);
      }
    f32 radius = 0;
    for (int a = 0; a < 3; ++a) {
      b.min[a] = blo[a];
      b.max[a] = bhi[a];
      b.sphere[a] = 0.5f * (blo[a] + bhi[a]);
    }
    for (const SkinVertex& v : d.shape.vertices) {
      f32 dd = 0;
      for (int a = 0; a < 3; ++a) dd += (v.pos.v[a] - b.sphere[a]) * (v.pos.v[a] - b.sphere[a]);
      radius = std::max(radius, std::sqrt(dd));
    }
    b.sphere[3] = radius;
    m->bounds.push_back(b);

    const u32 firstNormalVertex = u32(m->normalVertices.size());
    for (const SkinVertex& v : d.shape.vertices) {
      sceneVertex::Vertex out;
      for (int a = 0; a < 3; ++a) {
        out.position[a] = v.pos.v[a];
        out.normal[a] = v.normal.v[a];
        out.tangent[a] = v.tangent.v[a];
      }
      out.uv[0] = v.uv[0], out.uv[1] = v.uv[1];
      for (u32 k = 0; k < 4; ++k) {
        const auto slot = std::find(d.paletteJoints.begin(), d.paletteJoints.end(), v.joints[k]);
        out.joints[k] = v.weights[k] ? u8(slot - d.paletteJoints.begin()) : 0;
        out.weights[k] = v.weights[k];
      }
      if (skinned)
        sceneVertex::putSkinned(&m->vertices, out, lo, size);
      else
        sceneVertex::putRigid(&m->vertices, out);
      if (normals) {
        std::array<u8, 16> rec = {};
        for (int a = 0; a < 3; ++a) {
          const u16 q = sceneVertex::quantise(v.pos.v[a], lo[a], size[a]);
          std::memcpy(&rec[2 * a], &q, 2);
        }
        std::memcpy(&rec[8], v.weights, 4);
        std::memcpy(&rec[12], v.joints, 4);
        m->vertexMap.push_back(u32(m->normalVertices.size()) | sceneVertex::kNormalOffset << 21);
        m->normalVertices.push_back(rec);
      }
    }
    for (u16 t : strip) m->indices.push_back(u16(vertexNum + t));
    m->polygonNum += u32(d.shape.triangles.size() / 3);
    if (normals)
      for (size_t t = 0; t + 2 < d.shape.triangles.size(); t += 3)
        m->triangles.push_back(u64(firstNormalVertex + d.shape.triangles[t]) |
                               u64(firstNormalVertex + d.shape.triangles[t + 1]) << 21 |
                               u64(firstNormalVertex + d.shape.triangles[t + 2]) << 42);
    vertexNum += u32(d.shape.vertices.size());
  }
  m->vertexNum = vertexNum;
}

void addMaterials(Model* m) {
  using namespace modelWriter;
  m->textures = {"chr\\biped\\skin", "chr\\biped\\cloth", "chr\\biped\\cloth_NM", "chr\\biped\\metal"};
  m->materials.resize(3);
  // Skin, cloth (with a normal map), metal (shinier); all solid, writing
  // depth, skinned (vertex type and "Skin" digit of the skinned vertex).
  for (modelWriter::Material& material : m->materials) {
    material.techniqueHash = kStandardTechnique;
    material.flags = blendFlags(sceneVertex::kSkinnedVertexType) | kMaterialDepthWrite;
    material.switches = switchWord(sceneVertex::kSkinnedSkin, 0, 0, 0, 0, 0);
  }
  m->materials[0].textures[kBaseMap] = 1;
  m->materials[1].switches = switchWord(sceneVertex::kSkinnedSkin, 0, 1, 0, 0, 0);
  m->materials[1].textures[kBaseMap] = 2;
  m->materials[1].textures[kNormalMap] = 3;
  m->materials[2].specularPow = 32.0f;
  m->materials[2].textures[kBaseMap] = 4;
}

}  // namespace

std::optional<Model> biped(u32 jointNum) {
  if (jointNum < kBaseJointNum || jointNum > kMaxJointNum) return std::nullopt;
  const std::vector<JointDef> defs = skeleton(jointNum);
  const std::vector<Vec> world = worldPositions(defs);
  Model m;
  m.version = 412;
  for (u32 j = 0; j < jointNum; ++j) {
    modelWriter::Joint joint;
    joint.number = jointNumber(j);
    joint.parent = defs[j].parent;
    joint.mirror = defs[j].mirror;
    std::memcpy(joint.offset, defs[j].offset, sizeof joint.offset);
    joint.length = std::sqrt(defs[j].offset[0] * defs[j].offset[0] + defs[j].offset[1] * defs[j].offset[1] +
                             defs[j].offset[2] * defs[j].offset[2]);
    m.joints.push_back(joint);
    // The bind pose has no rotations: the local matrix moves by the offset,
    // the inverse bind matrix back from the joint's world position.
    m.localMatrices.push_back(translation(defs[j].offset[0], defs[j].offset[1], defs[j].offset[2]));
    m.baseMatrices.push_back(translation(-world[j].v[0], -world[j].v[1], -world[j].v[2]));
  }
  const std::vector<std::vector<u32>> palettes = paletteJoints(jointNum);
  for (const std::vector<u32>& joints : palettes) {
    modelWriter::Palette p;
    p.count = u32(joints.size());
    for (size_t i = 0; i < joints.size(); ++i) p.joints[i] = u8(joints[i]);
    m.palettes.push_back(p);
  }
  const u32 parts[3] = {kPartLowerBody, kPartUpperBody, kPartGear};
  for (u32 n : parts) {
    modelWriter::Part part;
    part.number = n;
    const u32 at = n == kPartLowerBody ? kHips : n == kPartUpperBody ? kChest : kWeapon;
    std::memcpy(part.centre, world[at].v, sizeof part.centre);
    m.parts.push_back(part);
  }
  addMaterials(&m);

  std::vector<PrimitiveDraft> drafts;
  const f32 limbHalf[3] = {0.04f, 0.04f, 0.04f};
  const f32 bladeHalf[3] = {0.02f, 0.02f, 0.35f};
  for (u32 lod = 0; lod < kLodNum; ++lod) {
    for (size_t p = 0; p < palettes.size(); ++p) {
      PrimitiveDraft d;
      d.part = u16(p == 0 ? kPartLowerBody : kPartUpperBody);
      d.material = u16(p == 0 ? 1 : 0);
      d.lod = u8(lod);
      d.palette = u8(p);
      d.paletteJoints = palettes[p];
      d.boundJoint = palettes[p][0];
      for (u32 j : palettes[p]) {
        if (j == kRoot || j == kWeapon) continue;
        const u32 parent = defs[j].parent;
        const bool parentHere = std::find(palettes[p].begin(), palettes[p].end(), parent) != palettes[p].end();
        appendShape(&d.shape, jointShape(lod, world[j], limbHalf, j, parentHere ? parent : j));
      }
      drafts.push_back(std::move(d));
    }
    // The gear: a blade held rigidly by the weapon joint.
    PrimitiveDraft g;
    g.part = kPartGear;
    g.material = 2;
    g.lod = u8(lod);
    for (size_t p = 0; p < palettes.size(); ++p)
      if (std::find(palettes[p].begin(), palettes[p].end(), u32(kWeapon)) != palettes[p].end()) {
        g.palette = u8(p);
        g.paletteJoints = palettes[p];
      }
    g.boundJoint = kWeapon;
    g.shape = jointShape(lod, world[kWeapon], bladeHalf, kWeapon, kWeapon);
    drafts.push_back(std::move(g));
  }
  layOut(&m, drafts, kPartLowerBody);
  m.partMask = 1u << (kPartLowerBody % 32);
  return m;
}

Model boxModel(const std::vector<Box>& boxes, const std::vector<u32>& materialIds) {
  Model m;
  m.version = 154;
  modelWriter::Part part;
  part.number = 1;
  m.parts.push_back(part);
  m.materials.resize(materialIds.size());
  for (size_t i = 0; i < materialIds.size(); ++i) {
    m.materials[i].techniqueHash = kStandardTechnique;
    m.materials[i].switches = modelWriter::switchWord(sceneVertex::kRigidSkin, 0, 0, 0, 0, 0);
    m.materials[i].flags = modelWriter::blendFlags(sceneVertex::kRigidVertexType) |
                           (materialIds[i] & 0xFF) << kMaterialIdShift | kMaterialDepthWrite;
  }
  std::vector<PrimitiveDraft> drafts;
  for (const Box& box : boxes) {
    PrimitiveDraft d;
    d.part = 1;
    d.material = box.material;
    d.lod = 0;
    d.palette = 0;
    d.boundJoint = 0;
    d.shape = jointShape(0, Vec{{box.centre[0], box.centre[1], box.centre[2]}}, box.half, 0, 0);
    drafts.push_back(std::move(d));
  }
  layOut(&m, drafts, 0xFFFFFFFFu);
  for (modelWriter::Primitive& p : m.primitives) p.lodMask = 0xFF;
  return m;
}

// A crate, its lid and a handle: three boxes, unskinned.
Model prop() {
  Model m = boxModel({{{0, 0.25f, 0}, {0.3f, 0.25f, 0.3f}, 0},
                      {{0, 0.52f, 0}, {0.31f, 0.02f, 0.31f}, 0},
                      {{0, 0.58f, 0}, {0.1f, 0.04f, 0.02f}, 0}},
                     {0});
  m.textures = {"obj\\crate\\wood"};
  m.materials[0].textures[modelWriter::kBaseMap] = 1;
  return m;
}

namespace {

using motionBuild::axisAngle;

Track track(u8 format, u8 kind, u32 joint, std::vector<u8> keys, f32 weight = 1.0f) {
  Track t;
  t.format = format;
  t.kind = kind;
  t.jointNo = jointNumber(joint);
  t.weight = weight;
  t.keys = std::move(keys);
  return t;
}
void setReference(Track* t, const ZeVector3& v) {
  t->reference[0] = v.x;
  t->reference[1] = v.y;
  t->reference[2] = v.z;
}
void setReference(Track* t, const ZeQuaternion& q) {
  t->reference[0] = q.x;
  t->reference[1] = q.y;
  t->reference[2] = q.z;
  t->reference[3] = q.w;
}

constexpr u8 kKindRot = 0, kKindTrans = 1, kKindScale = 2, kKindRootRot = 3, kKindRootTrans = 4;

// One rotation per frame about `axis`, angle(frame). In the last frame the
// evaluators blend towards the reference, which for a loop is frame 0.
template <class F>
std::vector<ZeQuaternion> perFrame(u32 frames, int axis, F angle) {
  std::vector<ZeQuaternion> out;
  for (u32 f = 0; f < frames; ++f) out.push_back(axisAngle(axis, angle(f32(f))));
  return out;
}

// A stride per loop along +z, with the hips bobbing twice per loop, legs
// and arms swinging in opposite phase, and the feet on the ground in turn.
Motion walk() {
  const u32 n = kWalkFrames;
  const f32 cycle = 2.0f * kPi / f32(n);
  Motion m;
  m.frameNum = n;
  m.loopFrame = 0;
  m.baseTranslation[2] = kWalkStride;

  const f32 lastZ = kWalkStride * f32(n - 1) / f32(n);
  m.tracks.push_back(track(9, kKindRootTrans, kRoot,
                           motionWriter::encodeLinear({{0, 0, 0}, {0, 0, lastZ}}, {n - 1})));
  m.tracks.push_back(track(4, kKindRootRot, kRoot, motionWriter::encodeQuatXyz({ZeQuaternion{}})));

  std::vector<ZeVector3> hips;
  for (u32 f = 0; f < n; ++f) hips.push_back({0, 1.0f + 0.03f * std::cos(2.0f * cycle * f32(f)), 0});
  m.tracks.push_back(track(1, kKindTrans, kHips, motionWriter::encodeVectors(hips)));
  setReference(&m.tracks.back(), hips[0]);
  const auto sway = perFrame(n, 1, [&](f32 f) { return 0.1f * std::sin(cycle * f); });
  m.tracks.push_back(track(7, kKindRot, kHips, motionWriter::encodeQuatPolar(sway)));
  setReference(&m.tracks.back(), sway[0]);

  for (int side = 0; side < 2; ++side) {
    const f32 phase = side == 0 ? 0.0f : kPi;
    const auto thigh = perFrame(n, 0, [&](f32 f) { return 0.5f * std::sin(cycle * f + phase); });
    m.tracks.push_back(track(3, kKindRot, side == 0 ? kThighL : kThighR, motionWriter::encodeQuatXyz(thigh)));
    setReference(&m.tracks.back(), thigh[0]);
    // Knee keys every eight frames, the length of each in the key.
    std::vector<ZeQuaternion> knee;
    for (u32 f = 0; f < n; f += 8) knee.push_back(axisAngle(0, 0.6f * (1.0f + std::sin(cycle * f32(f) + phase))));
    m.tracks.push_back(track(6, kKindRot, side == 0 ? kKneeL : kKneeR,
                             motionWriter::encodeQuatPacked(knee, {8, 8, 8})));
    setReference(&m.tracks.back(), knee[0]);
    const auto ankle = perFrame(n, 0, [&](f32 f) { return -0.25f * std::sin(cycle * f + phase); });
    m.tracks.push_back(track(7, kKindRot, side == 0 ? kAnkleL : kAnkleR, motionWriter::encodeQuatPolar(ankle)));
    setReference(&m.tracks.back(), ankle[0]);
    const auto arm = perFrame(n, 0, [&](f32 f) { return -0.4f * std::sin(cycle * f + phase); });
    m.tracks.push_back(track(3, kKindRot, side == 0 ? kUpperArmL : kUpperArmR, motionWriter::encodeQuatXyz(arm)));
    setReference(&m.tracks.back(), arm[0]);
  }
  m.tracks.push_back(track(4, kKindRot, kSpine1, motionWriter::encodeQuatXyz({axisAngle(0, 0.05f)})));
  m.tracks.push_back(track(2, kKindScale, kChest, motionWriter::encodeVectors({{1, 1, 1}})));
  // The left foot is down for the first half of the loop, the right for the
  // second.
  m.sequence[0].pairs = {{kLeftFootContact, n / 2}, {kRightFootContact, n - n / 2}};
  return m;
}

// Breathing in place: no root travel, slow keys of every walked encoding.
Motion idle() {
  const u32 n = 60;
  Motion m;
  m.frameNum = n;
  m.loopFrame = 0;
  m.tracks.push_back(track(2, kKindRootTrans, kRoot, motionWriter::encodeVectors({{0, 0, 0}})));
  m.tracks.push_back(track(4, kKindRootRot, kRoot, motionWriter::encodeQuatXyz({ZeQuaternion{}})));
  const std::vector<ZeVector3> hips = {{0, 1.0f, 0}, {0, 0.99f, 0}, {0, 1.0f, 0}};
  m.tracks.push_back(track(9, kKindTrans, kHips, motionWriter::encodeLinear(hips, {30, n - 1 - 30})));
  setReference(&m.tracks.back(), hips[0]);
  const std::vector<ZeQuaternion> chest = {axisAngle(0, 0), axisAngle(0, -0.04f), axisAngle(0, 0.02f),
                                           axisAngle(0, 0)};
  m.tracks.push_back(track(6, kKindRot, kSpine2, motionWriter::encodeQuatPacked(chest, {20, 20, n - 1 - 40})));
  setReference(&m.tracks.back(), chest[0]);
  const auto nod = perFrame(n, 0, [&](f32 f) { return 0.03f * std::sin(2.0f * kPi * f / f32(n)); });
  m.tracks.push_back(track(7, kKindRot, kHead, motionWriter::encodeQuatPolar(nod)));
  setReference(&m.tracks.back(), nod[0]);
  return m;
}

// A held pose of one frame, no loop: every joint but the root turned, the
// encodings taken in turn so each one appears with a single key.
Motion pose(u32 jointNum) {
  Motion m;
  m.frameNum = 1;
  m.loopFrame = -1;
  m.tracks.push_back(track(2, kKindRootTrans, kRoot, motionWriter::encodeVectors({{0, 0, 0}})));
  m.tracks.push_back(track(4, kKindRootRot, kRoot, motionWriter::encodeQuatXyz({ZeQuaternion{}})));
  for (u32 j = 1; j < jointNum; ++j) {
    const ZeQuaternion q = axisAngle(int(j % 3), 0.05f * f32(j % 7 + 1));
    static const u8 kFormats[4] = {4, 3, 6, 7};
    const u8 format = kFormats[j % 4];
    std::vector<u8> keys = format == 6   ? motionWriter::encodeQuatPacked({q}, {})
                           : format == 7 ? motionWriter::encodeQuatPolar({q})
                                         : motionWriter::encodeQuatXyz({q});
    m.tracks.push_back(track(format, kKindRot, j, std::move(keys)));
    setReference(&m.tracks.back(), q);
  }
  const ZeVector3 hips(0, 0.9f, 0.05f);
  m.tracks.push_back(track(1, kKindTrans, kHips, motionWriter::encodeVectors({hips})));
  setReference(&m.tracks.back(), hips);
  const ZeVector3 spine(0, 0.12f, 0);
  m.tracks.push_back(track(9, kKindTrans, kSpine1, motionWriter::encodeLinear({spine}, {})));
  setReference(&m.tracks.back(), spine);
  m.tracks.push_back(track(2, kKindScale, kHead, motionWriter::encodeVectors({{1.1f, 1.1f, 1.1f}})));
  return m;
}

// The right arm waving, for layer 1 over a walk or idle: no root tracks,
// weights below one so the layer blends with what is under it.
Motion wave(u32 jointNum) {
  const u32 n = 40;
  const f32 cycle = 2.0f * kPi / f32(n);
  Motion m;
  m.frameNum = n;
  m.loopFrame = 0;
  m.tracks.push_back(track(4, kKindRot, kClavicleR, motionWriter::encodeQuatXyz({axisAngle(2, -0.3f)}), 0.25f));
  const auto raise = perFrame(n, 2, [&](f32) { return -1.2f; });
  m.tracks.push_back(track(3, kKindRot, kUpperArmR, motionWriter::encodeQuatXyz(raise), 1.0f));
  const auto swing = perFrame(n, 1, [&](f32 f) { return 0.5f * std::sin(2.0f * cycle * f); });
  m.tracks.push_back(track(7, kKindRot, kForearmR, motionWriter::encodeQuatPolar(swing), 0.75f));
  setReference(&m.tracks.back(), swing[0]);
  const std::vector<ZeQuaternion> hand = {axisAngle(0, 0.2f), axisAngle(0, -0.2f), axisAngle(0, 0.2f)};
  m.tracks.push_back(track(6, kKindRot, kHandR, motionWriter::encodeQuatPacked(hand, {20, n - 1 - 20}), 0.5f));
  setReference(&m.tracks.back(), hand[0]);
  for (u32 j = kBaseJointNum + 1; j < jointNum; j += 2)
    m.tracks.push_back(track(4, kKindRot, j, motionWriter::encodeQuatXyz({axisAngle(2, -0.3f)}), 0.5f));
  return m;
}

bool writeFile(const std::string& path, const std::vector<u8>& bytes) {
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  return std::fclose(f) == 0 && ok;
}

}  // namespace

std::optional<std::vector<std::optional<Motion>>> bipedMotions(u32 jointNum) {
  if (jointNum < kBaseJointNum || jointNum > kMaxJointNum) return std::nullopt;
  std::vector<std::optional<Motion>> list(kMotionNum);
  list[kMotionWalk] = walk();
  list[kMotionIdle] = idle();
  list[kMotionPose] = pose(jointNum);
  list[kMotionWave] = wave(jointNum);
  return list;
}

Motion legIkWalk() {
  const u32 n = kWalkFrames;
  Motion m;
  m.frameNum = n;
  m.loopFrame = 0;
  m.baseTranslation[2] = kWalkStride;
  const f32 lastZ = kWalkStride * f32(n - 1) / f32(n);
  m.tracks.push_back(track(9, kKindRootTrans, kRoot, motionWriter::encodeLinear({{0, 0, 0}, {0, 0, lastZ}}, {n - 1})));
  m.tracks.push_back(track(4, kKindRootRot, kRoot, motionWriter::encodeQuatXyz({ZeQuaternion{}})));
  const ZeVector3 hips(0, kLegIkHipHeight, 0);
  m.tracks.push_back(track(2, kKindTrans, kHips, motionWriter::encodeVectors({hips})));
  setReference(&m.tracks.back(), hips);

  // Each foot is down for half the loop, sliding back by half a stride under
  // the moving body, and swings forward over the other half.
  const f32 half = 0.25f * kWalkStride;
  for (int side = 0; side < 2; ++side) {
    const bool left = side == 0;
    const u32 thigh = left ? kThighL : kThighR, ankle = left ? kAnkleL : kAnkleR;
    // The solver mirrors the hint of the right leg (type 4), so both point
    // along -x to bend the knees forward.
    const ZeVector3 hint(left ? -1.0f : 1.0f, 0, 0);
    Track t = track(2, kKindTrans, thigh, motionWriter::encodeVectors({hint}));
    t.jointType = left ? kLegIkTypeLeft : kLegIkTypeRight;
    setReference(&t, hint);
    m.tracks.push_back(std::move(t));
    const f32 x = kBase[thigh].offset[0];
    std::vector<ZeVector3> goal;
    for (u32 f = 0; f < n; ++f) {
      const u32 g = (f + (left ? 0 : n / 2)) % n;
      const f32 s = f32(g) / f32(n / 2);  // 0..2: down for [0, 1), swinging for [1, 2)
      if (s < 1.0f)
        goal.push_back({x, -kLegIkPlant, half - 2.0f * half * s});
      else
        goal.push_back({x, kLegIkLift * std::sin(kPi * (s - 1.0f)), -half + 2.0f * half * (s - 1.0f)});
    }
    m.tracks.push_back(track(1, kKindTrans, ankle, motionWriter::encodeVectors(goal)));
    setReference(&m.tracks.back(), goal[0]);
    m.tracks.push_back(track(4, kKindRot, ankle, motionWriter::encodeQuatXyz({ZeQuaternion{}})));
  }
  m.sequence[0].pairs = {{kLeftFootContact, n / 2}, {kRightFootContact, n - n / 2}};
  return m;
}

bool writeAssets(const std::string& folder, u32 jointNum) {
  const std::optional<Model> body = biped(jointNum);
  const auto motions = bipedMotions(jointNum);
  if (!body || !motions) return false;
  const std::string stem = folder + "/biped" + std::to_string(jointNum);
  return writeFile(stem + ".mod", modelWriter::build(*body)) &&
         writeFile(stem + ".lmt", motionWriter::buildLmt(*motions)) &&
         writeFile(folder + "/prop.mod", modelWriter::build(prop()));
}

}  // namespace charBuild
