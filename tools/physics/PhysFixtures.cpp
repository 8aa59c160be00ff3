// Test physics packfiles: each is one physics system in metres, body names
// carrying their joint numbers ("name_N", or "null" for a free body).
#include "tools/physics/PhysFixtures.h"

#include "geometry/collision/rCollision.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

namespace physfixtures {
namespace {

u32 addName(cHkxPackfile& file, const std::string& name) {
  u32 at = u32(file.mNames.size());
  file.mNames.insert(file.mNames.end(), name.begin(), name.end());
  file.mNames.push_back(0);
  return at;
}

u32 addBox(cHkxPackfile& file, f32 x, f32 y, f32 z) {
  cHkxPackfile::Shape shape;
  shape.mKind = cHkxPackfile::kBox;
  shape.mValues[0] = x, shape.mValues[1] = y, shape.mValues[2] = z;
  file.mShapes.push_back(shape);
  return u32(file.mShapes.size() - 1);
}

// A body whose box inertia follows from its mass and half extents.
void addBody(cHkxPackfile& file, const std::string& name, u32 shape, f32 mass, const f32 position[3], u8 motion,
             const f32 half[3]) {
  cHkxPackfile::Body body;
  body.mNameOffset = addName(file, name);
  body.mName = name;
  body.mShape = shape;
  std::memcpy(body.mPosition, position, sizeof body.mPosition);
  body.mMass = mass;
  body.mMotion = motion;
  f32 x2 = 4 * half[0] * half[0], y2 = 4 * half[1] * half[1], z2 = 4 * half[2] * half[2];
  f32 inertia[9] = {mass * (y2 + z2) / 12, 0, 0, 0, mass * (x2 + z2) / 12, 0, 0, 0, mass * (x2 + y2) / 12};
  std::memcpy(body.mInertia, inertia, sizeof inertia);
  file.mBodies.push_back(body);
}

void closeSystem(cHkxPackfile& file) {
  file.mSystems.push_back({0, u32(file.mBodies.size()), 0, u32(file.mConstraints.size())});
}

}  // namespace

cHkxPackfile crate() {
  cHkxPackfile file;
  const f32 half[3] = {0.5f, 0.5f, 0.5f}, at[3] = {0, 0.5f, 0};
  addBody(file, "crate_1", addBox(file, 0.5f, 0.5f, 0.5f), 20.0f, at, 1, half);
  closeSystem(file);
  return file;
}

cHkxPackfile bottleCrate() {
  cHkxPackfile file;
  // A hull of the box's corners above the body's origin, as the barrel's:
  // the unit and its body share the crate's foot.
  for (f32 y : {0.0f, 0.3f})
    for (f32 x : {-0.3f, 0.3f})
      for (f32 z : {-0.2f, 0.2f}) file.mVertices.insert(file.mVertices.end(), {x, y, z});
  cHkxPackfile::Shape hull;
  hull.mKind = cHkxPackfile::kHull;
  hull.mConvexRadius = 0.01f;
  hull.mFirst = 0;
  hull.mCount = 8;
  file.mShapes.push_back(hull);
  const f32 half[3] = {0.3f, 0.15f, 0.2f}, at[3] = {0, 0, 0};
  addBody(file, "crate_0", 0, 8.0f, at, 1, half);
  file.mBodies.back().mCenterOfMass[1] = half[1];
  closeSystem(file);
  return file;
}

namespace {

// The barrel's body: a twelve-sided hull standing on its base, 30 kg, its
// centre of mass `middle` up.
cHkxPackfile barrelNamed(const std::string& name, f32 middle) {
  cHkxPackfile file;
  for (int ring = 0; ring < 2; ++ring)
    for (int i = 0; i < 12; ++i) {
      f32 angle = f32(i) * 2.0f * 3.14159265f / 12.0f;
      file.mVertices.insert(file.mVertices.end(), {0.3f * std::cos(angle), ring ? 0.9f : 0.0f, 0.3f * std::sin(angle)});
    }
  cHkxPackfile::Shape hull;
  hull.mKind = cHkxPackfile::kHull;
  hull.mConvexRadius = 0.01f;
  hull.mFirst = 0;
  hull.mCount = 24;
  file.mShapes.push_back(hull);
  const f32 half[3] = {0.3f, 0.45f, 0.3f}, at[3] = {0, 0, 0};
  addBody(file, name, 0, 30.0f, at, 1, half);
  file.mBodies.back().mCenterOfMass[1] = middle;
  closeSystem(file);
  return file;
}

}  // namespace

cHkxPackfile barrel() { return barrelNamed("barrel_1", 0.0f); }

// Its centre of mass in its middle: it tips and rolls as a drum, and a
// blast's sight line to it does not graze the floor.
cHkxPackfile rollingDrum() { return barrelNamed("drum_0", 0.45f); }

cHkxPackfile breakable() {
  cHkxPackfile file;
  const f32 half[3] = {0.5f, 0.25f, 0.5f};
  u32 slab = addBox(file, 0.5f, 0.25f, 0.5f);
  for (int i = 0; i < 3; ++i) {
    const f32 at[3] = {0, 0.25f + 0.5f * f32(i), 0};
    addBody(file, "piece_" + std::to_string(i + 1), slab, 5.0f, at, 7, half);
  }
  // A free body (no joint number): the standing crate's one body, fixed at
  // the unit's origin. It reaches from below the floor to the upper slab,
  // where a swung blade passes, and its centre of mass is the crate's
  // middle: a blast's sight line to it must not end in the floor.
  const f32 capHalf[3] = {0.5f, 1.0f, 0.5f}, at[3] = {0, 1.75f, 0};
  addBody(file, "nullcap", addBox(file, capHalf[0], capHalf[1], capHalf[2]), 2.0f, at, 7, capHalf);
  file.mBodies.back().mCenterOfMass[1] = 0.75f;
  closeSystem(file);
  return file;
}

cHkxPackfile ragdollChain() {
  cHkxPackfile file;
  const f32 half[3] = {0.05f, 0.2f, 0.05f};
  u32 link = addBox(file, 0.05f, 0.2f, 0.05f);
  for (u32 i = 0; i < 8; ++i) {
    const f32 at[3] = {0, -0.4f * f32(i), 0};
    addBody(file, "link_" + std::to_string(i), link, 1.0f, at, i == 0 ? 7 : 1, half);
    if (i == 0) continue;
    cHkxPackfile::Constraint joint;
    joint.mKind = 4;  // ragdoll
    joint.mBodyA = i;
    joint.mBodyB = i - 1;
    joint.mFrameA.mPivot[1] = 0.2f;
    joint.mFrameB.mPivot[1] = -0.2f;
    joint.mCone = 0.6f;
    joint.mTwistMin = -0.3f;
    joint.mTwistMax = 0.3f;
    file.mConstraints.push_back(joint);
  }
  closeSystem(file);
  return file;
}

cHkxPackfile limbRagdoll(const std::vector<Limb>& limbs) {
  cHkxPackfile file;
  constexpr f32 kCm = 0.01f;
  // The twist axis along the limb (y), as the bodies hang in the bind pose.
  constexpr f32 kAlongY[9] = {0, 1, 0, 1, 0, 0, 0, 0, -1};
  for (size_t i = 0; i < limbs.size(); ++i) {
    const Limb& limb = limbs[i];
    const f32 half[3] = {limb.mHalfWidth * kCm, 0.5f * std::fabs(limb.mEnd[1] - limb.mAt[1]) * kCm,
                         limb.mHalfDepth * kCm};
    // The box about the limb's middle, off the body's origin at its joint.
    cHkxPackfile::Child child;
    child.mShape = addBox(file, half[0], half[1], half[2]);
    for (u32 a = 0; a < 3; ++a) child.mTranslation[a] = 0.5f * (limb.mEnd[a] - limb.mAt[a]) * kCm;
    file.mChildren.push_back(child);
    cHkxPackfile::Shape compound;
    compound.mKind = cHkxPackfile::kCompound;
    compound.mFirst = u32(file.mChildren.size() - 1);
    compound.mCount = 1;
    file.mShapes.push_back(compound);
    const f32 at[3] = {limb.mAt[0] * kCm, limb.mAt[1] * kCm, limb.mAt[2] * kCm};
    addBody(file, "limb_" + std::to_string(limb.mJoint), u32(file.mShapes.size() - 1), limb.mMass, at, 1, half);
    std::memcpy(file.mBodies.back().mCenterOfMass, child.mTranslation, sizeof child.mTranslation);
    if (limb.mParent < 0 || size_t(limb.mParent) >= i) continue;
    const Limb& parent = limbs[size_t(limb.mParent)];
    cHkxPackfile::Constraint joint;
    joint.mKind = 4;  // ragdoll
    joint.mBodyA = u32(i);
    joint.mBodyB = u32(limb.mParent);
    for (u32 a = 0; a < 3; ++a) joint.mFrameB.mPivot[a] = (limb.mAt[a] - parent.mAt[a]) * kCm;
    std::memcpy(joint.mFrameA.mAxes, kAlongY, sizeof kAlongY);
    std::memcpy(joint.mFrameB.mAxes, kAlongY, sizeof kAlongY);
    joint.mCone = 0.7f;
    joint.mTwistMin = -0.4f;
    joint.mTwistMax = 0.4f;
    file.mConstraints.push_back(joint);
  }
  closeSystem(file);
  return file;
}

cHkxPackfile door() {
  cHkxPackfile file;
  const f32 half[3] = {0.5f, 1.0f, 0.05f}, at[3] = {0.5f, 1.0f, 0};
  addBody(file, "door_1", addBox(file, 0.5f, 1.0f, 0.05f), 15.0f, at, 1, half);
  cHkxPackfile::Constraint hinge;
  hinge.mKind = 3;  // limited hinge about y, to the world
  hinge.mBodyA = 0;
  hinge.mFrameA.mPivot[0] = -0.5f;
  const f32 axes[9] = {0, 1, 0, 1, 0, 0, 0, 0, -1};
  std::memcpy(hinge.mFrameA.mAxes, axes, sizeof axes);
  std::memcpy(hinge.mFrameB.mAxes, axes, sizeof axes);
  hinge.mFrameB.mPivot[1] = 1.0f;
  hinge.mAngularMin = -1.5f;
  hinge.mAngularMax = 1.5f;
  hinge.mMaxFriction = 2.0f;
  file.mConstraints.push_back(hinge);
  closeSystem(file);
  return file;
}

namespace {
// A compound of one child, `shape` moved by (x, y, 0) off the body's origin.
u32 addChildOffOrigin(cHkxPackfile& file, u32 shape, f32 x, f32 y) {
  cHkxPackfile::Child child;
  child.mShape = shape;
  child.mTranslation[0] = x, child.mTranslation[1] = y;
  file.mChildren.push_back(child);
  cHkxPackfile::Shape compound;
  compound.mKind = cHkxPackfile::kCompound;
  compound.mFirst = u32(file.mChildren.size() - 1);
  compound.mCount = 1;
  file.mShapes.push_back(compound);
  return u32(file.mShapes.size() - 1);
}

// The slab off the body's origin by (side x half width, half height, 0): a
// body placed on a hinge joint and turned with it then swings the slab
// about the hinge, not about the slab's middle.
u32 addSlabBesideOrigin(cHkxPackfile& file, u32 slab, const f32 half[3], f32 side) {
  return addChildOffOrigin(file, slab, side * half[0], half[1]);
}
}  // namespace

cHkxPackfile coopDoorLeaf() {
  cHkxPackfile file;
  // The door places the body on the leaf's joint, the hinge at the leaf's
  // foot: the drawn leaf reaches from there along x and up.
  const f32 half[3] = {0.65f, 1.15f, 0.05f}, hinge[3] = {0, 0, 0};
  const u32 slab = addBox(file, half[0], half[1], half[2]);
  addBody(file, "leaf_1", addSlabBesideOrigin(file, slab, half, 1.0f), 80.0f, hinge, 1, half);
  closeSystem(file);
  return file;
}

cHkxPackfile hingedDoorLeaf() {
  cHkxPackfile file;
  const f32 half[3] = {0.65f, 1.15f, 0.03f}, hinge[3] = {0, 0, 0};
  const u32 slab = addBox(file, half[0], half[1], half[2]);
  addBody(file, "leaf_1", addSlabBesideOrigin(file, slab, half, 1.0f), 60.0f, hinge, 1, half);
  closeSystem(file);
  return file;
}

cHkxPackfile doorPanels() {
  cHkxPackfile file;
  const f32 half[3] = {0.24f, 0.40f, 0.03f}, centre[3] = {0, 0, 0};
  const u32 panel = addBox(file, half[0], half[1], half[2]);
  for (u32 n = 2; n < 6; ++n) addBody(file, "panel_" + std::to_string(n), panel, 5.0f, centre, 1, half);
  closeSystem(file);
  return file;
}

cHkxPackfile treasureBox() {
  cHkxPackfile file;
  // The box's origin hangs 1.05 above its base: the body's one child sits
  // below it, a block 1.0 x 0.4 x 0.6 on the paving.
  const f32 half[3] = {0.5f, 0.2f, 0.3f}, origin[3] = {0, 0, 0};
  const u32 block = addChildOffOrigin(file, addBox(file, half[0], half[1], half[2]), 0.0f, half[1] - 1.05f);
  addBody(file, "box_0", block, 40.0f, origin, 1, half);
  closeSystem(file);
  return file;
}

cHkxPackfile coopGateLeaves() {
  cHkxPackfile file;
  const f32 half[3] = {0.9f, 1.25f, 0.06f};
  const u32 slab = addBox(file, half[0], half[1], half[2]);
  // The gate places each body's origin on its hinge joint and turns it with
  // the joint, so each leaf's slab sits off its body's origin, reaching from
  // the hinge toward the gateway's middle: it swings about the hinge.
  const u32 leftLeaf = addSlabBesideOrigin(file, slab, half, 1.0f);
  const u32 rightLeaf = addSlabBesideOrigin(file, slab, half, -1.0f);
  const f32 left[3] = {-2 * half[0], 0, 0}, right[3] = {2 * half[0], 0, 0};
  addBody(file, "leaf_1", leftLeaf, 300.0f, left, 7, half);
  addBody(file, "leaf_2", rightLeaf, 300.0f, right, 7, half);
  closeSystem(file);
  return file;
}

cHkxPackfile shutterPanel() {
  cHkxPackfile file;
  const f32 half[3] = {1.4f, 2.4f, 0.05f}, foot[3] = {0, 0, 0};
  const u32 slab = addBox(file, half[0], half[1], half[2]);
  addBody(file, "shutter_1", addSlabBesideOrigin(file, slab, half, 0.0f), 200.0f, foot, 1, half);
  closeSystem(file);
  return file;
}

cHkxPackfile bollard() {
  cHkxPackfile file;
  const f32 half[3] = {0.14f, 0.45f, 0.14f}, foot[3] = {0, 0, 0};
  const u32 post = addChildOffOrigin(file, addBox(file, half[0], half[1], half[2]), 0.0f, half[1]);
  addBody(file, "post_0", post, 80.0f, foot, 7, half);
  closeSystem(file);
  return file;
}

cHkxPackfile windowPane() {
  cHkxPackfile file;
  const f32 half[3] = {0.6f, 0.6f, 0.01f}, centre[3] = {0, 0, 0};
  addBody(file, "pane_1", addBox(file, half[0], half[1], half[2]), 5.0f, centre, 1, half);
  closeSystem(file);
  return file;
}

cHkxPackfile fencePanel() {
  cHkxPackfile file;
  // Thicker than the drawn panel (8): a thin slab tipping onto the paving
  // passes through its triangles in a step.
  const f32 half[3] = {1.0f, 0.9f, 0.1f}, foot[3] = {0, 0, 0};
  const u32 slab = addBox(file, half[0], half[1], half[2]);
  addBody(file, "panel_3", addSlabBesideOrigin(file, slab, half, 0.0f), 1.0f, foot, 7, half);
  // Its centre of mass in its middle, so that the floor's friction at its
  // foot tips it over as its push slides it.
  file.mBodies.back().mCenterOfMass[1] = half[1];
  closeSystem(file);
  return file;
}

cHkxPackfile platformDeck() {
  cHkxPackfile file;
  const f32 half[3] = {2.5f, 0.15f, 2.5f}, origin[3] = {0, 0, 0};
  const u32 deck = addChildOffOrigin(file, addBox(file, half[0], half[1], half[2]), 0.0f, -half[1]);
  addBody(file, "deck_0", deck, 200.0f, origin, 7, half);
  closeSystem(file);
  return file;
}

cHkxPackfile barrierBlock() {
  cHkxPackfile file;
  const f32 half[3] = {2.0f, 0.75f, 0.3f}, foot[3] = {0, 0, 0};
  const u32 block = addChildOffOrigin(file, addBox(file, half[0], half[1], half[2]), 0.0f, half[1]);
  addBody(file, "wall_0", block, 400.0f, foot, 7, half);
  closeSystem(file);
  return file;
}

namespace {
cHkxPackfile boxOnJointOne(const char* name, const f32 (&half)[3], f32 mass) {
  cHkxPackfile file;
  const f32 foot[3] = {0, 0, 0};
  const u32 box = addChildOffOrigin(file, addBox(file, half[0], half[1], half[2]), 0.0f, half[1]);
  addBody(file, name, box, mass, foot, 7, half);
  closeSystem(file);
  return file;
}
}  // namespace

cHkxPackfile dockContainer() { return boxOnJointOne("box_1", {2.5f, 1.2f, 1.15f}, 2000.0f); }
cHkxPackfile hoistContainer() { return boxOnJointOne("box_1", {1.75f, 1.25f, 3.4f}, 3000.0f); }

cHkxPackfile statics(const rCollision& mesh) {
  cHkxPackfile file;
  constexpr f32 kToMetres = 0.01f;
  const u32 partCount = mesh.getPartsNum(), triangleCount = mesh.getTriangleNum();
  const rCollision::Parts* parts = mesh.getParts();
  std::vector<u32> remap(mesh.getVertexNum(), cHkxPackfile::kNone);
  for (u32 p = 0; p < partCount; ++p) {
    // A part's triangles run up to the next part's first one.
    u32 first = parts[p].mTriangleStart, end = triangleCount;
    for (u32 q = 0; q < partCount; ++q)
      if (parts[q].mTriangleStart > first) end = std::min(end, parts[q].mTriangleStart);
    cHkxPackfile::Shape shape;
    shape.mKind = cHkxPackfile::kMesh;
    shape.mFirst = u32(file.mTriangles.size() / 3);
    std::fill(remap.begin(), remap.end(), cHkxPackfile::kNone);
    for (u32 t = first; t < end; ++t) {
      for (u16 corner : mesh.getTriangles()[t].mVertex) {
        u32 source = parts[p].mVertexStart + corner;
        if (remap[source] == cHkxPackfile::kNone) {
          remap[source] = u32(file.mVertices.size() / 3);
          const ZeVector3& v = mesh.getVertices()[source];
          file.mVertices.insert(file.mVertices.end(), {v.x * kToMetres, v.y * kToMetres, v.z * kToMetres});
        }
        file.mTriangles.push_back(remap[source]);
      }
    }
    shape.mCount = end - first;
    if (shape.mCount == 0) continue;
    file.mShapes.push_back(shape);
    cHkxPackfile::Body body;
    body.mName = "static_" + std::to_string(p);
    body.mNameOffset = addName(file, body.mName);
    body.mShape = u32(file.mShapes.size() - 1);
    body.mMotion = 7;
    file.mBodies.push_back(body);
  }
  closeSystem(file);
  return file;
}

cHkxPackfile statics(const SbcBuilder::Mesh& mesh) {
  rCollision loaded;
  if (!SbcBuilder::buildInto(mesh, loaded)) return {};
  return statics(loaded);
}

}  // namespace physfixtures
