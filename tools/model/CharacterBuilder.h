// The test character of the animation code: a skinned biped with its motion
// list and a rigid prop, built through the model and motion-list writers.
// Output depends on the arguments alone (no clock, no random state), so the
// same call gives the same bytes on every run.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "tools/formats/ModelWriter.h"
#include "tools/formats/MotionWriter.h"

namespace charBuild {

// Joint counts the biped accepts: the base skeleton of 30 joints, and more
// joints as finger chains added to both hands (60 gives five three-joint
// fingers per hand).
constexpr u32 kBaseJointNum = 30;
constexpr u32 kMaxJointNum = 120;

// Joint indices of the base skeleton. Joints past kBaseJointNum are fingers,
// alternating left and right.
enum BipedJoint : u32 {
  kRoot, kHips, kSpine1, kSpine2, kChest, kNeck, kHead,
  kClavicleL, kUpperArmL, kForearmL, kHandL,
  kClavicleR, kUpperArmR, kForearmR, kHandR,
  kThighL, kKneeL, kAnkleL, kFootL,
  kThighR, kKneeR, kAnkleR, kFootR,
  kThumbL, kThumbR, kJaw, kEyeL, kEyeR, kWeapon, kHeadTop,
};
// Joint numbers (the joint map's keys) of finger joints start here, so that
// number and index differ for them.
constexpr u32 kFingerNumberBase = 100;

// Parts, materials and the detail levels of the biped.
constexpr u32 kPartLowerBody = 10;  // its normals are updated per frame
constexpr u32 kPartUpperBody = 11;
constexpr u32 kPartGear = 12;
constexpr u32 kLodNum = 3;  // primitives of level l carry lodMask 1 << l
// Every model here is written in our scene vertices (tools/model/
// SceneVertex.h): the skinned one for the biped, the rigid one for the boxes;
// 32 bytes with normals, tangents and coordinates.

// Motion numbers of the biped's list.
enum BipedMotion : u32 { kMotionWalk, kMotionIdle, kMotionPose, kMotionWave, kMotionNum };
constexpr u32 kWalkFrames = 32;
constexpr f32 kWalkStride = 1.2f;  // root travel along +z over one loop
// Event bits of the walk's sequence table 0: the foot on the ground.
constexpr u32 kLeftFootContact = 1u << 0;
constexpr u32 kRightFootContact = 1u << 1;

// jointNum outside [kBaseJointNum, kMaxJointNum] is refused with an empty
// optional.
std::optional<modelWriter::Model> biped(u32 jointNum = kBaseJointNum);
std::optional<std::vector<std::optional<motionWriter::Motion>>> bipedMotions(u32 jointNum = kBaseJointNum);
// A rigid prop: no joints, one material, three primitives.
modelWriter::Model prop();
// Rigid boxes (no joints, one primitive each) over untextured, depth-writing
// materials whose id bytes (the material group numbers) are `materialIds`.
struct Box {
  f32 centre[3];
  f32 half[3];
  u16 material;  // index into the materials
};
constexpr u32 kMaterialIdShift = 14;  // the id byte's place in the material flags
// The material flag that makes it write depth, and so draw in the depth
// pre-pass too.
constexpr u32 kMaterialDepthWrite = 1u << 1;
// Material flags bits 2-13, the type code: 32 a blended material (alpha
// blending, drawn after the solid ones).
constexpr u32 kMaterialTypeBlended = 32u << 2;
modelWriter::Model boxModel(const std::vector<Box>& boxes, const std::vector<u32>& materialIds);

// The walk of the two-bone leg solver, apart from the biped's list: its
// thigh tracks carry the joint types kLegIkTypeLeft and kLegIkTypeRight, so
// binding it types the legs for that solver. Each thigh's translation is the
// knee hint (knees forward, +z) and each ankle's pose the foot goal in model
// space: planted kLegIkPlant below the model's ground while the foot is down,
// so the foot adjustment reaches ground a little lower than the unit, and
// lifted while it swings. The hips are lowered to kLegIkHipHeight so the
// planted legs stay within reach. Same length and stride as the walk.
constexpr u8 kLegIkTypeLeft = 3;
constexpr u8 kLegIkTypeRight = 4;
constexpr f32 kLegIkHipHeight = 0.8f;
constexpr f32 kLegIkPlant = 0.15f;
constexpr f32 kLegIkLift = 0.1f;
motionWriter::Motion legIkWalk();

// Writes biped<jointNum>.mod, biped<jointNum>.lmt and prop.mod into an
// existing folder. False on a bad joint count or a file that cannot be
// written.
bool writeAssets(const std::string& folder, u32 jointNum);

}  // namespace charBuild
