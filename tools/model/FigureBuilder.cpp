// Rounded figures and their layout into models.
#include "tools/model/FigureBuilder.h"

#include <algorithm>
#include <cmath>

#include "tools/model/FlatBoxes.h"
#include "tools/model/SceneVertex.h"

namespace figureBuild {

using artMesh::Mesh;
using artMesh::Vec3;

// The list position is the swatch number: painted(mesh, kTop) finds look.top only because it
// stands third here, so this order and the Swatch enum must change together.
std::vector<artSwatches::Colour> swatchColours(const Look& look) {
  return {look.skin, look.hair, look.top, look.legs, look.shoes, look.hands, look.eyes, look.accent};
}

// Places are absolute in the bind pose, and a parent is an index into this table, not a joint
// number: kKneeL, entry 14, names parent 13, kThighL. 255 marks the root. Entries must keep the
// order of HumanoidJoint, because humanoidParts looks places up by those indices.
const std::vector<SkeletonJoint>& humanoidSkeleton() {
  static const std::vector<SkeletonJoint> joints = {
      {1, 255, {0, 95, 0}},     {2, 0, {0, 110, 0}},      {3, 1, {0, 130, 0}},      {4, 2, {0, 146, 0}},
      {kHeadNumber, 3, {0, 152, 0}},     {40, 2, {8, 142, 0}},     {41, 5, {21, 142, 0}},    {42, 6, {23, 116, 0}},
      {43, 7, {24, 92, 0}},     {44, 2, {-8, 142, 0}},    {45, 9, {-21, 142, 0}},   {46, 10, {-23, 116, 0}},
      {14, 11, {-24, 92, 0}},   {47, 0, {10, 90, 0}},     {48, 13, {10, 50, 0}},    {49, 14, {10, 9, 0}},
      {50, 15, {10, 3, 10}},    {51, 0, {-10, 90, 0}},    {52, 17, {-10, 50, 0}},   {53, 18, {-10, 9, 0}},
      {54, 19, {-10, 3, 10}},   {55, 4, {0, 170, 0}},     {56, 4, {0, 155, 6}},     {57, 4, {0, 162, 8}},
      {81, 12, {-24, 88, 4}},   {100, 8, {24, 92, 4}},    {101, 12, {-24, 92, 4}},  {147, 0, {0, 95, -8}},
      {250, 0, {0, 95, 8}},
      // The player's two item hands (the numbers the player binds held items
      // and weapons to): 6 in the gun hand, 11 in the other.
      {kItemHandNumberR, kHandR, {-24, 88, 4}}, {kItemHandNumberL, kHandL, {24, 88, 4}},
  };
  return joints;
}

const std::vector<SkeletonJoint>& skeletonOf(const Look& look) {
  static const std::vector<SkeletonJoint> eyed = [] {
    // A figure with eye joints holds nothing: the eyes take the item hands'
    // places after the body's joints (and the palette stays within 32).
    const std::vector<SkeletonJoint>& base = humanoidSkeleton();
    // Cutting at kHumanoidJointNum drops exactly the item hands because they stand last in the
    // table. 29 joints and two eyes make 31; eyes added after the item hands would make 33, one
    // more than the palette holds.
    std::vector<SkeletonJoint> joints(base.begin(), base.begin() + kHumanoidJointNum);
    // Where the eyes sit on the face (+x is the figure's left).
    joints.push_back({kEyeNumberR, kHead, {-3.3f, 162.5f, 9.6f}});
    // Right before left, to match kEyeR and kEyeL. Each joint lies at the middle of the eye shape
    // humanoidParts builds: head height 152 plus 10.5 is 162.5, so a turning eye stays in its
    // place.
    joints.push_back({kEyeNumberL, kHead, {3.3f, 162.5f, 9.6f}});
    return joints;
  }();
  static const std::vector<SkeletonJoint> enemy = [] {
    std::vector<SkeletonJoint> joints = humanoidSkeleton();
    for (SkeletonJoint& j : joints) {
      // The left item hand takes 13, the number the head gives up. The else chain judges each
      // joint by its old number, so that new 13 is not taken for the head and turned into 5.
      // Indices and places stay as they were, so the same body fits.
      if (j.number == kHeadNumber) j.number = kEnemyHeadNumber;
      else if (j.number == kItemHandNumberR) j.number = kEnemyHandNumberR;
      else if (j.number == kItemHandNumberL) j.number = kEnemyHandNumberL;
    }
    return joints;
  }();
  // Eye joints take precedence: a look that asks for both gets the eyed skeleton with the players'
  // numbers.
  return look.eyeJoints ? eyed : look.enemyJoints ? enemy : humanoidSkeleton();
}

// Joints have no rotation in the bind pose, so plain differences and translations describe them
// fully. Parent indices are copied unshifted, which fits a model that has no joints yet.
void addSkeleton(modelWriter::Model* m, const std::vector<SkeletonJoint>& joints, f32 scale, u32 part) {
  modelWriter::Palette palette;
  for (size_t i = 0; i < joints.size(); ++i) {
    const SkeletonJoint& c = joints[i];
    modelWriter::Joint joint;
    joint.number = c.number;
    joint.parent = c.parent;
    f32 len2 = 0;
    for (u32 a = 0; a < 3; ++a) {
      // The offset runs from the parent: the left knee at (10, 50, 0) under the thigh at (10, 90,
      // 0) gets (0, -40, 0) and length 40 at scale 1. The root keeps its absolute place.
      joint.offset[a] = scale * (c.at[a] - (c.parent == 255 ? 0.0f : joints[c.parent].at[a]));
      len2 += joint.offset[a] * joint.offset[a];
    }
    joint.length = std::sqrt(len2);
    m->joints.push_back(joint);
    m->localMatrices.push_back(
        {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, joint.offset[0], joint.offset[1], joint.offset[2], 1});
    // The inverse of the bind pose: it carries a model-space point into the joint's space.
    // layOutParts reads the joint's place back from the last row, negated.
    m->baseMatrices.push_back(
        {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, -scale * c.at[0], -scale * c.at[1], -scale * c.at[2], 1});
    // Slot and joint index are the same number here, so meshes bound by joint index need no
    // translation. A joint past the 32nd gets no slot.
    if (i < 32) palette.joints[i] = u8(i);
  }
  palette.count = u32(std::min<size_t>(joints.size(), 32));
  m->palettes.push_back(palette);
  modelWriter::Part p;
  p.number = part;
  if (!joints.empty())
    for (u32 a = 0; a < 3; ++a) p.centre[a] = scale * joints[0].at[a];
  m->parts.push_back(p);
}

Mesh painted(Mesh mesh, u32 swatch) {
  f32 u, v;
  artSwatches::swatchUv(swatch, &u, &v);
  artMesh::paint(&mesh, u, v);
  return mesh;
}

// Shapes are written in unscaled centimetres about the joints. Radii across a limb or the torso
// use g, lengths use s, so girth thickens a figure without making it taller: girth 1.2 at scale
// 1.5 turns a radius of 4.3 into 7.74.
std::vector<PartMesh> humanoidParts(const Look& look, u32 lod) {
  const std::vector<SkeletonJoint>& skeleton = skeletonOf(look);
  const f32 s = look.scale, g = look.girth * look.scale;
  // A level past the last builds the coarsest shapes, here and in the two ring counts below.
  const u32 seg = kSegments[lod < kLodNum ? lod : kLodNum - 1];
  const u32 rings = lod == 0 ? 3 : lod == 1 ? 2 : 1;
  const u32 sphereRings = lod == 0 ? 8 : lod == 1 ? 6 : 4;
  // A joint's bind-pose place, moved by (dx, dy, dz) cm of the unscaled figure.
  const auto at = [&](u8 j, f32 dx = 0, f32 dy = 0, f32 dz = 0) {
    const f32* p = skeleton[j].at;
    return Vec3{s * (p[0] + dx), s * (p[1] + dy), s * (p[2] + dz)};
  };
  std::vector<PartMesh> parts = {{kBodyPart, {}}};
  if (look.gearParts) parts.push_back({kHeadgearPart, {}}), parts.push_back({kPackPart, {}});
  // These references are taken after the gear parts are pushed, since a push may move the vector's
  // elements. Without gearParts all three name the body mesh, so the gear merges into it.
  Mesh& body = parts[0].mesh;
  Mesh& headgear = look.gearParts ? parts[1].mesh : body;
  Mesh& pack = look.gearParts ? parts[2].mesh : body;
  const auto addTo = [&](Mesh* to, Mesh mesh, u8 joint, u32 swatch) {
    artMesh::bindTo(&mesh, joint);
    artMesh::append(to, painted(std::move(mesh), swatch));
  };
  const auto add = [&](Mesh mesh, u8 joint, u32 swatch) { addTo(&body, std::move(mesh), joint, swatch); };
  const auto blob = [&](const Vec3& c, f32 rx, f32 ry, f32 rz) { return artMesh::ellipsoid(c, {rx, ry, rz}, seg, sphereRings); };
  const auto limb = [&](const Vec3& a, const Vec3& b, f32 ra, f32 rb) { return artMesh::capsule(a, b, ra, rb, seg, rings); };

  // Torso: pelvis, belt, belly and chest, the chest broadest.
  add(blob(at(kHips, 0, -2, 0), 14.5f * g, 10.0f * s, 10.0f * g), kHips, kLegs);
  add(blob(at(kHips, 0, 5, 0), 14.8f * g, 2.5f * s, 10.3f * g), kHips, kAccent);
  add(blob(at(kSpine, 0, 4, 0), 13.5f * g, 12.0f * s, 9.0f * g), kSpine, kTop);
  add(blob(at(kChest, 0, 5, 0.5f), 17.5f * g, 13.0f * s, 10.5f * g), kChest, kTop);
  if (look.backpack) addTo(&pack, artMesh::box(at(kChest, 0, 3, -12), {9.0f * g, 11.0f * s, 4.0f * g}), kChest, kAccent);
  if (look.armour) {
    // A breastplate enclosing the chest, a plate on each shoulder, and shin
    // guards round the shins: each a little larger than what it covers and
    // centred on it, so it reads as one plate and not as patches through it.
    add(blob(at(kChest, 0, 5, 0.5f), 17.6f * g, 13.3f * s, 11.1f * g), kChest, kAccent);
    for (const bool left : {true, false}) {
      const u8 upper = left ? kUpperArmL : kUpperArmR, knee = left ? kKneeL : kKneeR, ankle = left ? kAnkleL : kAnkleR;
      const f32 side = left ? 1.0f : -1.0f;
      add(blob(at(upper, side * 1.5f, 3, 0), 8.5f * g, 5.0f * g, 8.0f * g), upper, kAccent);
      // The shin tapers from 5.6 at height 50 to 4.2 at 11, about 5.3 and 4.7 at the guard's ends
      // (41 and 24). The guard's 5.5 and 4.8 stay just outside it.
      add(limb(at(knee, 0, -9, 0), at(ankle, 0, 15, 0), 5.5f * g, 4.8f * g), knee, kAccent);
    }
  }
  // Neck and head; the face looks along +z.
  add(limb(at(kNeck, 0, -2, 0), at(kHead), 5.0f * g, 4.5f * g), kNeck, kSkin);
  // The head scales by s alone, whatever the girth. The face models in FaceModels.cpp are placed
  // by these same numbers and know only the scale, so a change here has to be made there too.
  add(blob(at(kHead, 0, 9, 1), 9.0f * s, 11.0f * s, 10.0f * s), kHead, kSkin);
  add(blob(at(kHead, 0, 8, 10.5f), 1.2f * s, 1.8f * s, 1.5f * s), kHead, kSkin);
  if (look.helmet) {
    // A helmet stands in for the hair, so when its part is hidden the skin of the head shows.
    addTo(&headgear, blob(at(kHead, 0, 13, 0), 10.5f * s, 9.0f * s, 11.0f * s), kHead, kHair);
  } else {
    // Set back and a little smaller in depth, the hair ends at z 9.2 in front while the head
    // reaches 11, which leaves the face bare.
    add(blob(at(kHead, 0, 12, -1), 9.6f * s, 8.5f * s, 10.2f * s), kHead, kHair);
  }
  if (look.visor) {
    add(blob(at(kHead, 0, 10.5f, 6.5f), 8.8f * s, 2.2f * s, 5.0f * s), kHead, kEyes);
  } else {
    for (const f32 side : {1.0f, -1.0f}) {
      // Without eye joints these two indices belong to the item hands, so the eyes must ride the
      // head then. Their place is measured from the head in both cases.
      const u8 joint = look.eyeJoints ? (side > 0 ? kEyeL : kEyeR) : kHead;
      add(blob(at(kHead, side * 3.3f, 10.5f, 9.6f), 1.6f * s, 1.3f * s, 1.1f * s), joint, kEyes);
    }
  }
  // Arms: shoulder, upper arm, forearm (sleeved) and hand.
  for (const bool left : {true, false}) {
    const u8 upper = left ? kUpperArmL : kUpperArmR, fore = left ? kForearmL : kForearmR, hand = left ? kHandL : kHandR;
    add(blob(at(upper, 0, -1, 0), 6.5f * g, 6.5f * g, 6.5f * g), upper, kTop);
    add(limb(at(upper), at(fore), 5.0f * g, 4.3f * g), upper, kTop);
    add(limb(at(fore), at(hand, 0, 2, 0), 4.3f * g, 3.4f * g), fore, kTop);
    add(blob(at(hand, 0, -4, 1), 2.6f * g, 5.0f * s, 3.6f * g), hand, kHands);
  }
  // Legs: thigh, shin and foot, the foot reaching forward.
  for (const bool left : {true, false}) {
    const u8 thigh = left ? kThighL : kThighR, knee = left ? kKneeL : kKneeR, ankle = left ? kAnkleL : kAnkleR;
    // Thigh and shin both end in a rounded cap centred on the knee, so bending the joint keeps
    // them overlapping. The arms meet at the elbow in the same way.
    add(limb(at(thigh), at(knee), 7.5f * g, 5.8f * g), thigh, kLegs);
    add(limb(at(knee), at(ankle, 0, 2, 0), 5.6f * g, 4.2f * g), knee, kLegs);
    // The ankle is at height 9, so the foot's middle is at 4.5 and its sole at 0.3, just above the
    // ground.
    add(blob(at(ankle, 0, -4.5f, 4.5f), 4.8f * g, 4.2f * s, 11.0f * s), ankle, kShoes);
  }
  return parts;
}

// Joint indices survive the merge, so the single mesh still fits skeletonOf(look), but gear can no
// longer be hidden on its own.
Mesh humanoidBody(const Look& look, u32 lod) {
  Mesh body;
  for (const PartMesh& p : humanoidParts(look, lod)) artMesh::append(&body, p.mesh);
  return body;
}

modelWriter::Model humanoidModel(const Look& look, const std::string& texture) {
  modelWriter::Model m;
  // The skeleton has to come before the layout, which decides from the model's joints whether to
  // skin and takes the bounds' origins from its base matrices. It also brings the body part,
  // leaving just the gear parts to be added.
  addSkeleton(&m, skeletonOf(look), look.scale);
  m.textures = {texture};
  m.materials = {swatchMaterial(true)};
  std::vector<std::vector<PartMesh>> levels;
  for (u32 lod = 0; lod < kLodNum; ++lod) levels.push_back(humanoidParts(look, lod));
  layOutParts(&m, levels, 1.3f);
  return m;
}

modelWriter::Material swatchMaterial(bool skinned) {
  // Figures stand in the scene: lit by its lights.
  modelWriter::Material mat = flatBoxes::material(skinned, 0, true);
  if (skinned) mat.switches = modelWriter::switchWord(sceneVertex::kPaletteSkin, flatBoxes::kLitDigit, 0, 0, 0, 0);
  // Texture numbers count from 1, so this is the first entry of the model's texture list.
  mat.textures[modelWriter::kBaseMap] = 1;
  return mat;
}

void layOut(modelWriter::Model* m, const std::vector<Mesh>& levels, f32 boundGrowth) {
  // Using the number of the part the model already has keeps the layout from adding a second one.
  const u32 part = m->parts.empty() ? kBodyPart : m->parts[0].number;
  std::vector<std::vector<PartMesh>> parted;
  for (const Mesh& mesh : levels) parted.push_back({{part, mesh}});
  layOutParts(m, parted, boundGrowth);
}

// Works in two passes: the first finds the parts and the box over all levels, the second writes
// primitives, bounds, vertices and indices. Skinned vertices are put against that box, so it must
// be complete before the first is written, and all levels of a skinned model belong in one call.
void layOutParts(modelWriter::Model* m, const std::vector<std::vector<PartMesh>>& levels, f32 boundGrowth) {
  const bool skinned = !m->joints.empty();
  modelWriter::setLightGroup(m, modelWriter::kDefaultLightGroups);
  const auto held = [&](u32 number) {
    return std::any_of(m->parts.begin(), m->parts.end(),
                       [&](const modelWriter::Part& q) { return q.number == number; });
  };
  // A part only for a mesh that draws something: a look without a pack has
  // no pack part.
  for (const std::vector<PartMesh>& level : levels)
    for (const PartMesh& entry : level) {
      // The parts are searched again for each mesh, so a helmet present at three levels adds its
      // part once.
      if (entry.mesh.vertices.empty() || held(entry.part)) continue;
      modelWriter::Part part;
      part.number = entry.part;
      if (!m->parts.empty()) std::copy(std::begin(m->parts[0].centre), std::end(m->parts[0].centre), part.centre);
      m->parts.push_back(part);
    }
  f32 lo[3] = {1e30f, 1e30f, 1e30f}, hi[3] = {-1e30f, -1e30f, -1e30f};
  for (const std::vector<PartMesh>& level : levels)
    for (const PartMesh& entry : level)
      for (const artMesh::Vertex& v : entry.mesh.vertices) {
        const f32 p[3] = {v.pos.x, v.pos.y, v.pos.z};
        for (u32 a = 0; a < 3; ++a) lo[a] = std::min(lo[a], p[a]), hi[a] = std::max(hi[a], p[a]);
      }
  f32 size[3];
  for (u32 a = 0; a < 3; ++a) {
    size[a] = hi[a] - lo[a];
    m->boxMin[a] = lo[a];
    m->boxMax[a] = hi[a];
    m->sphere[a] = 0.5f * (lo[a] + hi[a]);
  }
  // Half the box's diagonal, so the sphere reaches the corners: sides of 3, 4 and 12 give 6.5.
  m->sphere[3] = 0.5f * std::sqrt(size[0] * size[0] + size[1] * size[1] + size[2] * size[2]);
  // A primitive's bound is kept in the space of the joint that moves it: the
  // one joint all its vertices ride alone (a helmet its head, a pack its
  // chest), else joint 0. On joint 0 a helmet's bound would stay behind
  // when the figure crouches or lies dead, and the helmet be culled while
  // in view.
  const auto soleJoint = [&](const PartMesh& entry) -> u32 {
    const Mesh& mesh = entry.mesh;
    if (!skinned) return 0;
    // Reads the first vertex unchecked; the caller has skipped empty meshes by then.
    const u8 slot = mesh.vertices[0].joints[0];
    for (const artMesh::Vertex& v : mesh.vertices)
      if (v.joints[0] != slot || v.weights[0] != 255) return 0;
    // Palette 0 holds every joint in order; another maps its slots.
    const u32 j = entry.palette == 0 || entry.palette >= m->palettes.size() ? slot
                                                                            : m->palettes[entry.palette].joints[slot];
    // The result indexes baseMatrices below, so a joint without a matrix falls back to 0.
    return j < m->baseMatrices.size() ? j : 0;
  };

  u32 vertexNum = u32(m->vertexNum);
  for (size_t l = 0; l < levels.size(); ++l) {
    for (const PartMesh& entry : levels[l]) {
      const Mesh& mesh = entry.mesh;
      // Must precede the code below: an empty mesh has no last vertex for vertexMax and no first
      // one for soleJoint.
      if (mesh.vertices.empty()) continue;
      modelWriter::Primitive p;
      p.partNo = u16(entry.part);
      p.materialNo = entry.material;
      // The mask has eight bits, so levels 0 to 7 can be told apart; level 2 gets 4.
      p.lodMask = levels.size() == 1 ? u8(0xFF) : u8(1u << l);
      p.flags = sceneVertex::kStride | 1u << 29 | 1u << 30;  // shadow caster and receiver
      // Vertex numbers are 16 bits wide here and in the index list, so the whole model, all levels
      // together, has to stay within 65536 vertices. With 300 already laid out, a mesh of 100
      // takes 300 to 399.
      p.vertexMin = u16(vertexNum);
      p.vertexMax = u16(vertexNum + mesh.vertices.size() - 1);
      p.indexFirst = u32(m->indices.size());
      p.indexNum = u32(mesh.strip.size());
      p.paletteNo = entry.palette;
      p.boundNum = 1;
      m->primitives.push_back(p);

      modelWriter::Bound bound;
      bound.joint = soleJoint(entry);
      f32 origin[3] = {0, 0, 0};
      if (skinned)
        for (u32 a = 0; a < 3; ++a) origin[a] = -m->baseMatrices[bound.joint][12 + a];
      f32 blo[3] = {1e30f, 1e30f, 1e30f}, bhi[3] = {-1e30f, -1e30f, -1e30f};
      for (const artMesh::Vertex& v : mesh.vertices) {
        const f32 q[3] = {v.pos.x, v.pos.y, v.pos.z};
        for (u32 a = 0; a < 3; ++a) blo[a] = std::min(blo[a], q[a]), bhi[a] = std::max(bhi[a], q[a]);
      }
      f32 radius = 0;
      for (u32 a = 0; a < 3; ++a) bound.sphere[a] = 0.5f * (blo[a] + bhi[a]);
      // Needs a second walk because the centre is known only after the first. The farthest vertex
      // gives a tighter radius than the box's diagonal would. Both are still in model space here.
      for (const artMesh::Vertex& v : mesh.vertices) {
        const f32 d[3] = {v.pos.x - bound.sphere[0], v.pos.y - bound.sphere[1], v.pos.z - bound.sphere[2]};
        radius = std::max(radius, std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]));
      }
      for (u32 a = 0; a < 3; ++a) {
        // Subtracting the joint's place is enough because the bind pose has no rotation. A helmet
        // centred at height 165 on the head joint at 152 gets 13; if it reaches 9 each way, a
        // growth of 1.3 makes that 11.7, so its bound runs from 1.3 to 24.7.
        const f32 c = bound.sphere[a] - origin[a], half = 0.5f * (bhi[a] - blo[a]) * boundGrowth;
        bound.sphere[a] = c;
        bound.min[a] = c - half;
        bound.max[a] = c + half;
      }
      bound.sphere[3] = radius * boundGrowth;
      m->bounds.push_back(bound);

      for (const artMesh::Vertex& v : mesh.vertices) {
        sceneVertex::Vertex out;
        out.position[0] = v.pos.x, out.position[1] = v.pos.y, out.position[2] = v.pos.z;
        out.normal[0] = v.normal.x, out.normal[1] = v.normal.y, out.normal[2] = v.normal.z;
        out.tangent[0] = v.tangent.x, out.tangent[1] = v.tangent.y, out.tangent[2] = v.tangent.z;
        out.uv[0] = v.uv[0], out.uv[1] = v.uv[1];
        for (u32 k = 0; k < 4; ++k) {
          // A slot without weight is written as 0, so leftover joint numbers do not reach the
          // output.
          out.joints[k] = v.weights[k] ? v.joints[k] : 0;
          out.weights[k] = v.weights[k];
        }
        if (skinned)
          sceneVertex::putSkinned(&m->vertices, out, lo, size);
        else
          sceneVertex::putRigid(&m->vertices, out);
      }
      // Strip indices count from the mesh's own first vertex and are shifted to its place in the
      // model: index 5 of a mesh starting at 300 becomes 305.
      for (u16 i : mesh.strip) m->indices.push_back(u16(i + vertexNum));
      // The triangle list has three indices per triangle. The sum runs over all detail levels, not
      // just the finest.
      m->polygonNum += u32(artMesh::trianglesOfStrip(mesh.strip).size() / 3);
      vertexNum += u32(mesh.vertices.size());
    }
  }
  // Stored last, so that a later layout into the same model numbers its vertices from here.
  m->vertexNum = vertexNum;
}

}  // namespace figureBuild
