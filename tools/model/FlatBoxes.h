// Models made of flat-faced boxes (each face its own four corners, so a face
// is lit evenly): the stage's floor and walls as rigid models, the players'
// costume bodies as skinned ones. All in our scene vertices, one primitive
// per box, drawn by the standard model technique without textures unless a
// material is given one.
#pragma once

#include <vector>

#include "tools/formats/ModelWriter.h"

namespace flatBoxes {

struct Box {
  f32 centre[3];
  f32 half[3];
  u16 material = 0;  // index into the model's materials
  u8 slot = 0;       // skinned only: the palette slot the box moves with
  u8 joint = 0;      // skinned only: its joint index (the bound's joint)
  // Skinned only: that joint's place in the bind pose (which turns nothing).
  // A bound is kept in its joint's space: the unit places it by the joint.
  f32 jointAt[3] = {0, 0, 0};
};

// The standard technique's lighting digit of materials lit by the scene's
// lights; digit 0 keeps the fixed light the interface models are drawn in.
constexpr u32 kLitDigit = 1;
// Its digits 2 and 3 of a lit material that bends its normals by its normal
// map and takes highlights by its gloss map (0 reads neither map).
constexpr u32 kNormalMapDigit = 1;
constexpr u32 kGlossMapDigit = 1;

// A solid, depth-writing material of the standard model technique for the
// rigid or the skinned vertex, in material group `group`; lit by the scene's
// lights when `lit`, else by the fixed light.
modelWriter::Material material(bool skinned, u32 group = 0, bool lit = false);

// Lays the boxes out into m (one part, number 1, unless m has parts; its
// box and sphere from the corners): skinned through palette 0 when m has
// joints, else rigid.
void layOut(modelWriter::Model* m, const std::vector<Box>& boxes);

}  // namespace flatBoxes
