// Figures made of rounded shapes (tools/art/Mesh): the players', partner's
// and humanoid enemies' bodies on the costume skeleton, the parasites, and
// the meshes of held weapons and pick-ups; laid out into models in our
// scene vertices, one material over a colour-swatch texture, one primitive
// (one triangle strip) per detail level. Output depends on the arguments
// alone.
#pragma once

#include <string>
#include <vector>

#include "tools/art/Mesh.h"
#include "tools/art/Swatches.h"
#include "tools/formats/ModelWriter.h"

namespace figureBuild {

// Detail levels: level l's primitive carries lodMask 1 << l; level 0 the
// finest.
constexpr u32 kLodNum = 3;
// Steps around a rounded shape at each level.
constexpr u32 kSegments[kLodNum] = {12, 8, 5};

// The colours and proportions of a humanoid. Swatch numbers follow the
// member order (skin 0 ... accent 7).
struct Look {
  artSwatches::Colour skin, hair, top, legs, shoes, hands, eyes, accent;
  f32 girth = 1.0f;    // limb and torso thickness
  f32 scale = 1.0f;    // the whole figure, skeleton included
  bool visor = false;  // a band across the eyes instead of two eyes
  bool helmet = false;
  bool backpack = false;
  bool eyeJoints = false;  // each eye on a joint of its own, so a face can turn it
  // The enemies' joint numbers: their holders bind held items to 8 (the gun
  // hand) and 13 (the other hand), so the item hands carry those and the
  // head takes kEnemyHeadNumber.
  bool enemyJoints = false;
  // The helmet and the backpack as parts of their own
  // (kHeadgearPart, kPackPart), so a montage key can hide them.
  bool gearParts = false;
  // Plate armour: shoulder plates, a breastplate and shin guards.
  bool armour = false;
};
// The part numbers of a humanoid's body and of its gear when split.
constexpr u32 kBodyPart = 1;
constexpr u32 kHeadgearPart = 2;
constexpr u32 kPackPart = 3;
enum Swatch : u32 { kSkin, kHair, kTop, kLegs, kShoes, kHands, kEyes, kAccent, kSwatchUsed };
std::vector<artSwatches::Colour> swatchColours(const Look& look);

// The humanoid skeleton: the costume joints (number, parent, bind-pose
// place; 1 unit = 1 cm, facing +z, standing on y 0, +x its left side).
struct SkeletonJoint {
  u8 number;
  u8 parent;
  f32 at[3];
};
const std::vector<SkeletonJoint>& humanoidSkeleton();
// Indices of that skeleton the body is built on.
enum HumanoidJoint : u8 {
  kHips,
  kSpine,
  kChest,
  kNeck,
  kHead,
  kClavicleL,
  kUpperArmL,
  kForearmL,
  kHandL,
  kClavicleR,
  kUpperArmR,
  kForearmR,
  kHandR,
  kThighL,
  kKneeL,
  kAnkleL,
  kToeL,
  kThighR,
  kKneeR,
  kAnkleR,
  kToeR,
  kHeadTop,
  kJaw,
  kEye,
  kWeapon,
  kThumbL,
  kThumbR,
  kHipsBack,
  kHipsFront,
  kHumanoidJointNum,
  // After the body's joints the humanoid skeleton holds the two item hands;
  // the skeleton of a look with eye joints holds the right and the left eye
  // there instead.
  kEyeR = kHumanoidJointNum,
  kEyeL,
  kHumanoidEyedJointNum
};
// Joint numbers of the two eye joints.
constexpr u8 kEyeNumberR = 58;
constexpr u8 kEyeNumberL = 59;
// Joint numbers of the players' head and item hands, and of an enemy's
// item hands and head.
constexpr u8 kHeadNumber = 13;
constexpr u8 kItemHandNumberR = 6;
constexpr u8 kItemHandNumberL = 11;
constexpr u8 kEnemyHandNumberR = 8;
constexpr u8 kEnemyHandNumberL = 13;
constexpr u8 kEnemyHeadNumber = 5;
// The skeleton of a look: the humanoid's, with the two eye joints when the
// look asks for them, or in the enemies' numbers.
const std::vector<SkeletonJoint>& skeletonOf(const Look& look);

// The joints of a skeleton table in a model, scaled by `scale`: one
// palette of every joint (at most 32), one part numbered `part`.
void addSkeleton(modelWriter::Model* m, const std::vector<SkeletonJoint>& joints, f32 scale, u32 part = 1);
// A humanoid's body at one detail level, skinned by joint index to the
// humanoid skeleton (scaled by look.scale), its gear included.
artMesh::Mesh humanoidBody(const Look& look, u32 lod);
// The same body by part: the body's shapes in part kBodyPart, and with
// look.gearParts the helmet's and the pack's in theirs (an empty mesh
// where the look has no such gear).
struct PartMesh {
  u32 part;
  artMesh::Mesh mesh;
  u8 palette = 0;  // the matrix palette its vertices' joint slots index
  u16 material = 0;  // the model's material its primitive draws with
};
std::vector<PartMesh> humanoidParts(const Look& look, u32 lod);
// A whole humanoid model: skeleton, swatch material naming `texture`, and
// its detail levels.
modelWriter::Model humanoidModel(const Look& look, const std::string& texture);

// Lays detail levels out into m: level l's mesh is primitive l with lodMask
// 1 << l (a single level draws at every level). Skinned (through palette
// 0, joints as palette slots) when m has joints, else rigid. Material 0;
// the model's box and sphere from the vertices, and each primitive's bound
// on the joint its vertices all ride, else joint 0 (grown by `boundGrowth`
// for limbs that swing out).
void layOut(modelWriter::Model* m, const std::vector<artMesh::Mesh>& levels, f32 boundGrowth = 1.0f);
// The same with several parts per level: levels[l] holds level l's meshes,
// each a primitive of its part (m's parts are added for the part numbers of
// non-empty meshes it does not hold yet, centred on joint 0).
void layOutParts(modelWriter::Model* m, const std::vector<std::vector<PartMesh>>& levels,
                 f32 boundGrowth = 1.0f);
// The one material: solid, depth-writing, of the standard technique (a
// skinned one moved by its joints in the vertex stage), its base map the
// model's texture 1.
modelWriter::Material swatchMaterial(bool skinned);

// A painted copy: every vertex on swatch `swatch`.
artMesh::Mesh painted(artMesh::Mesh mesh, u32 swatch);

}  // namespace figureBuild
