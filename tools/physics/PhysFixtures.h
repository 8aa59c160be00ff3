// Test physics packfiles built in code: the crate, barrel, breakable with a
// free body, eight-link ragdoll chain and door that tests and the demo use,
// and stage statics baked from stage collision meshes.
#pragma once

#include "game/flow/physics/cHkxPackfile.h"
#include "tools/collision/SbcBuilder.h"

#include <vector>

class rCollision;

namespace physfixtures {

cHkxPackfile crate();
cHkxPackfile barrel();
cHkxPackfile breakable();
cHkxPackfile ragdollChain();
cHkxPackfile door();
// The rolling drum: the barrel's hull on joint 0 (a rolling object's one
// body, at the unit's place), its centre of mass in its middle.
cHkxPackfile rollingDrum();
// The bottle crate: one dynamic hull on joint 0, a box 0.6 x 0.3 x 0.4
// standing on the body's origin (its foot), 8 kg, its centre of mass in its
// middle.
cHkxPackfile bottleCrate();
// The co-op door's leaf: one box 130 x 230 x 10 beside its hinge at the
// origin, on joint 1 (the leaf's joint); the door makes it fixed.
cHkxPackfile coopDoorLeaf();
// The hinged door's leaf: one box 130 x 230 x 6 beside its hinge at the
// origin, on joint 1; the door keeps it fixed.
cHkxPackfile hingedDoorLeaf();
// The breakable door's four panels, a box 48 x 80 x 6 each about its own
// joint (2-5), the door keeps them fixed until a shot knocks one out.
cHkxPackfile doorPanels();
// The co-op gate's two leaves (bodies on joints 1 and 2, the hinges at
// x -180 and 180), fixed: each a slab 180 x 250 x 12 beside its body's origin.
cHkxPackfile coopGateLeaves();
// The treasure box's body: a block 1.0 x 0.4 x 0.6 standing on the paving
// 1.05 below the box's origin, on joint 0, fixed.
cHkxPackfile treasureBox();
// The winch yard's shutter: one slab 280 x 480 x 10 standing on its foot at
// the origin, centred across x, on joint 1 (the shutter's), fixed.
cHkxPackfile shutterPanel();
// The bollard: one fixed box 0.28 x 0.9 x 0.28 standing on its foot at the
// origin, on joint 0.
cHkxPackfile bollard();
// The window's pane: one thin slab 120 x 120 x 2 about its middle, on
// joint 1 (the pane's, at the opening's middle), fixed while nobody uses it.
cHkxPackfile windowPane();
// The falling fence's panel: one slab 200 x 180 x 20 standing on its foot at
// the origin, centred across x, on joint 3 (the panel that falls), 1 kg
// (light enough that the fall's push topples it), its centre of mass in its
// middle.
cHkxPackfile fencePanel();
// Stage 103's platform: one fixed box 5.0 x 0.3 x 5.0 on joint 0, its top at
// the origin (the deck's).
cHkxPackfile platformDeck();
// The blast-breakable barrier: one fixed box 4.0 x 1.5 x 0.6 standing on its
// foot at the origin, on joint 0.
cHkxPackfile barrierBlock();
// The dock's containers: one fixed box standing on its foot at joint 1's
// origin (the box the container's motions carry or raise), the crane's
// 5.0 x 2.4 x 2.3, the hoist's 3.5 x 2.5 x 6.8.
cHkxPackfile dockContainer();
cHkxPackfile hoistContainer();
// A ragdoll of limbs, each a box from its joint's place `at` to `end` (in
// centimetres, the bind pose's, nearly upright: its half width across x and
// its half depth across z), named for its joint ("limb_<joint>"), dynamic,
// and held to its parent limb (an earlier one; -1 for the root) by a ragdoll
// constraint at its own joint.
struct Limb {
  u8 mJoint;
  s32 mParent;
  f32 mAt[3], mEnd[3];
  f32 mHalfWidth, mHalfDepth;
  f32 mMass;
};
cHkxPackfile limbRagdoll(const std::vector<Limb>& limbs);
// One fixed body per part of a loaded stage collision mesh ("SBC1"), each a
// mesh shape of the part's triangles in metres (the mesh is in centimetres),
// named "static_<part>", in one system. Parts stay where their own space puts them.
cHkxPackfile statics(const rCollision& mesh);
// The same for a test mesh, through its SBC1 image; empty when it cannot be built.
cHkxPackfile statics(const SbcBuilder::Mesh& mesh);

}  // namespace physfixtures
