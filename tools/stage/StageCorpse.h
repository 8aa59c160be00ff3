// Stage 100's body by the east wall, placed in object list 1 at set
// kCorpseSetNo: an enemy's body (class uOmde94, the common humanoid's look)
// propped up, leaning a little forward. A scenario zone of radius
// kCorpseZoneRadius round it raises game flag kCorpseFlag when a player
// walks in; its machine (the link list starts it once the body is placed)
// waits for that flag and orders "DeadSet" 1: the body goes limp as a
// ragdoll on the humanoid's joints and slumps to the paving.
#pragma once

#include <string>
#include <vector>

#include "core/ZeTypes.h"
#include "tools/physics/PhysFixtures.h"
#include "tools/stage/StageObjects.h"

class rLayout;

namespace stagetool {

constexpr s16 kCorpseSetNo = 87;
constexpr StageSetRow kCorpseRow = {kCorpseSetNo, {"uOmde94", {1600.0f, 0.0f, -350.0f}, 0.0f}};
// Its lean forward (about x): standing dead upright, the limp body could
// balance on its legs for a long while before it fell.
constexpr f32 kCorpseLean = 0.15f;
constexpr u32 kCorpseFlag = 42;
constexpr f32 kCorpseZoneRadius = 200.0f;
constexpr const char* kCorpseMachine = "s100om02";
constexpr const char* kCorpseMachinePath = "stage\\s100\\soft\\s100om02";
constexpr const char* kCorpseLyingState = "Lying";
constexpr const char* kCorpseSlumpState = "Slumped";

// Its machine is StageScripts.h's corpseMachine().

// The row at its set number, after the list's own.
void addCorpse(rLayout* list);
// The ragdoll of both its collision rows ("em9400", "em9401"): eleven limbs
// on the enemy humanoid's joints (pelvis, torso, head, the arms' and the
// legs' two bones each), from the skeleton's bind pose.
// kCorpseLimbNum of them, the head's body kCorpseHeadLimb on the enemies'
// head joint kCorpseHeadJoint.
std::vector<physfixtures::Limb> corpseLimbs();
constexpr u32 kCorpseLimbNum = 11, kCorpseHeadLimb = 2;
constexpr u8 kCorpseHeadJoint = 5;
// The class archive and its loose files: the model, the push-out tree's
// file, the two collisions and the body infos.
bool writeCorpseFiles(const std::string& root);

}  // namespace stagetool
