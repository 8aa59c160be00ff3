// The test player of the player code: a skeleton with the joint numbers the
// player's set-up, neck, push-out and face hooks use, motion lists for the
// banks the player plays, a hit tree, 30 push-out nodes, three camera sets
// and a voice stream table. Output depends on the arguments alone.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "tools/formats/ModelWriter.h"
#include "tools/model/FigureBuilder.h"
#include "tools/formats/MotionWriter.h"

namespace playerBuild {

// Joint numbers (the joint map's keys), each joint the child of the one before.
const std::vector<u8>& jointNumbers();
// Motion banks written (list n holds bank n) and the motions in each list:
// enough for every bank-5 index the hurt map reaches (up to 0x8f) and every
// bank-3 index (up to 0x35).
constexpr u32 kBankNum = 16;
constexpr u32 kMotionsPerBank = 160;
constexpr u32 kMotionFrames = 30;
constexpr u32 kObjAdjNodeNum = 30;
constexpr u32 kCameraSetNum = 3;
// Hit tree: one damage node on joint 2 and attack nodes up to 29 (the two
// hand nodes 28 and 29 the motion events switch).
constexpr u32 kHitNodeNum = 30;

modelWriter::Model model();
// The costume's body at game scale (1 unit = 1 cm, about 170 high, facing
// +z, standing on y 0) on the costume skeleton (tools/model/FigureBuilder:
// hips, spine, chest, neck and head, the arms and legs, and leaf joints -
// head top, jaw, eye, weapon, thumbs, two more at the hips - without
// geometry): rounded shapes skinned by one palette of every joint, one
// material over a swatch texture named `texture`, three detail levels.
// Each character (the costume class id's bits 8-15: 0 the first player, 1
// the partner, ...) has its own colours and proportions; unknown ones take
// the first player's. kCostumeHeight is about its top.
constexpr f32 kCostumeHeight = 170.0f;
// The swatch texture a character's costume model names, and where: beside
// the model's own path.
std::string costumeTexturePath(const std::string& modelPath);
std::vector<u8> costumeTexture(u32 character);
// A character's colours and build (the first player's for unknown ones).
figureBuild::Look costumeLook(u32 character);
constexpr const char* kFirstCostumeModel = "pawn\\pl\\pl00\\model\\pl0000";
modelWriter::Model costumeModel(u32 character = 0, const std::string& texture = costumeTexturePath(kFirstCostumeModel));
// The partner (character 1) wears a ponytail: kHairJointNum joints numbered
// from kHairJointNumber behind her head, the first on the head, skinned
// through a second palette. Its chain ("chn": one spring chain, the tie
// fixed, the rest free within 1 rad about x and z) and the shapes it keeps
// out of ("ccl": a sphere about her head, a capsule across her shoulders,
// both following her joints) are her costumes' chain rows.
constexpr u32 kPartnerCharacter = 1;
constexpr u32 kHairJointNum = 4;
constexpr u32 kHairJointNumber = 200;
constexpr f32 kHeadShapeRadius = 11.0f;  // unscaled, about the head joint + (0, 9, 1)
std::vector<u8> partnerHairChain();
std::vector<u8> partnerHairShapes();
std::vector<std::optional<motionWriter::Motion>> motionList(u32 bank);
// The motions a player plays on foot (bank 5, indices 0x00-0x0d: stand,
// walk, run, back, the turns, the stop and the side steps), each a looping
// kMotionFrames cycle of the humanoid key poses (tools/model/
// HumanoidMotions: legs, arms and body swinging, the feet's contacts as
// events) with a root translation of the given length per cycle along the
// player's own axes (+z ahead, +x the side the costume's joint 40 is on),
// which is what moves a walking player; the standing ones' root stays put.
// The turns turn the root instead: 0x09 by kTurnPerCycle per cycle to the
// positive yaw, 0x0a as far the other way, and 0x08 (the turn about, played
// once) by half a turn over kTurnAboutFrames. A left-handed player's list
// holds the same motions on foot: his actions play 0x0a for a turn to the
// positive yaw and 0x0d for a side step to -x, and he plays the motions on
// foot mirrored, which turns each back to the side asked for.
// The demo tree's players take it as their weapon motions.
constexpr f32 kWalkStride = 100.0f, kRunStride = 250.0f, kBackStride = 80.0f, kSideStride = 100.0f;
constexpr f32 kTurnPerCycle = 1.5707964f;  // a quarter turn
constexpr u32 kTurnAboutFrames = 40;
// The list goes on with the raised weapon's motions (bank 5 from 0x15; the
// key poses' aim, tools/model/HumanoidMotions): the raise (0x15-0x17), the
// held aim (0x19-0x1b), the shot (0x1c-0x1e) and the reload (0x1f-0x21),
// each set aimed up, level and down for the three aim layers, and the
// lowering 0x18. The up and down layers pitch the aim by kAimLayerPitch.
// A left-handed player's weapon sits in its left item hand, so these and
// the weapon motions further on are the mirror images in its list.
constexpr u32 kAimRaiseFirst = 0x15, kAimLowerNo = 0x18, kAimHoldFirst = 0x19, kAimFireFirst = 0x1c,
              kAimReloadFirst = 0x1f, kAimMotionEnd = 0x22;
// The shot is long enough for a thrown weapon's release (frame 11), which
// plays it too.
constexpr u32 kAimRaiseFrames = 12, kAimFireFrames = 16, kAimReloadFrames = 45;
// Further on: the weapon change (0x14, both halves), the spent launcher
// thrown away (0x28), the reload behind cover (0x4b) and the mirrored
// reload's three layers (0x50-0x52); the item uses on the self (0x36) and
// on the partner (0x38).
constexpr u32 kWeaponChangeNo = 0x14, kThrowAwayNo = 0x28, kCoverReloadNo = 0x4b, kMirrorReloadFirst = 0x50,
              kAimListEnd = 0x53;
constexpr u32 kItemUseSelfNo = 0x36, kItemUsePartnerNo = 0x38;
constexpr u32 kWeaponChangeFrames = 30, kThrowAwayFrames = 60;
// The feet under the raised weapon, legs alone: still sets from 0x3c
// (standing, then after a shot), the turning sets from 0x42 (to the
// negative yaw, then the positive), the still set of a reload from 0x48.
constexpr u32 kFootStillFirst = 0x3c, kFootTurnFirst = 0x42, kFootReloadFirst = 0x48;
constexpr f32 kAimLayerPitch = 0.7f;
std::vector<std::optional<motionWriter::Motion>> footMotionList(bool leftHanded = false);
// The motions on foot alone (0x00-0x0d, with their sound tables), for the
// lists that read no raised weapon.
std::vector<std::optional<motionWriter::Motion>> footMotionsOnly();
// The stand (motion 0x00 of those lists) alone, with its sound table.
motionWriter::Motion footStand();
// The action list (list 1, which a player plays bank 1 from), one table of
// key-pose rows: the melee blows 0x0a-0x15 (kMeleeFrames, the held
// finishes longer) and the held victims' falls 0x1c/0x1d; the item
// pick-ups, each kItemMotionFrames long with the reach held about
// kItemReachFrame, which every pick-up's sync frame lies near: 0x34 low and
// 0x36 high (the plain pick-ups), 0x69 on a seat, 0x33, 0xc9/0xcb and
// 0xcd/0xce the items with their own pick-ups, 0xcf/0xd3 the ammunition
// high and low, 0xd4/0xd5 the refused reach low and high; the wall stick
// 0x99/0x9a and its steps out (0x9b/0x9d) and back (0x9c/0x9e); the crouch
// behind cover: 0xa0 down (also the sinking after a crouched pick-up), 0xa1
// its wait, 0xa2 up (the rise before one), 0xa3/0xa4 its turns; the weapon
// changes crouched (0xa5-0xa7) and without a draw (0xf0); the hand-over to
// the partner, standing (0x39) and crouched (0xaa), kHandOverFrames long: the
// hand near its reach at the hand-over's sync frame (20, the reach held over
// frames 22-26), the end past the frame (40) from which a wall-sticker turns
// back. The other item actions: the put-downs 0x32 (and 0xc8, 0xca, 0xcc of
// the items with their own), the dumps 0x31 and 0xd0, the crouched uses 0xa8
// (on the self or the partner) and 0xab, the use of kind 4 0xd1, and the
// follow-ups 0xac/0xd2; each lasts past the frames its actions wait for (the
// use on the partner turns a wall-sticker back from frame 84, the use of kind
// 4 holds at 75). The hand revive's pair, the rescuer's reach down (0xe8,
// 0xe6) and the downed partner's getting up (0xe9, 0xe7), lasts past the
// frame (148) through which the rescuer is held on the partner's spot.
// The vault over a fence or an empty window frame (0x46, the vault action's
// motion, which the jump off a ride plays too): overSill's path,
// kVaultAhead ahead over kVaultRise. The drop onto a ride's roof below
// (0x4d): the root falls kDropHeight by kDropLandFrame, where the ride's
// event lands him, and the landing after it (0x4e), the crouch's rise.
// Every other index is empty.
constexpr u32 kTreatFrames = 160;
constexpr u32 kVaultIndex = 0x46, kVaultFrames = 36;
constexpr u32 kDropIndex = 0x4d, kDropLandIndex = 0x4e, kDropFrames = 20, kDropLandFrame = 12;
constexpr f32 kDropHeight = 486.9f;
constexpr f32 kVaultAhead = 120.0f, kVaultRise = 115.0f;
constexpr u32 kItemMotionFrames = 60, kItemReachFrame = 30, kCrouchChangeFrames = 24, kHandOverFrames = 48;
constexpr u32 kItemShortFrames = 48, kItemDumpFrames = 40, kItemUseFrames = 100;
constexpr u32 kMeleeFrames = 50, kHeldVictimFrames = 280, kWallStickFrames = 20;
std::vector<std::optional<motionWriter::Motion>> actionMotionList();
// A stand whose root goes `ahead` along the body's facing over `frames`,
// rising by `rise` at the middle and back to its own height at the end:
// over a sill or through an opening (the vault, a window's dives).
motionWriter::Motion overSill(u32 frames, f32 ahead, f32 rise);
// A stand whose root falls `height`, as a body drops, by `landFrame` of
// `frames` and stays there.
motionWriter::Motion dropDown(u32 frames, u32 landFrame, f32 height);
// The damage list (list 0, bank 0): hit high and low from the front and
// behind (0-3), thrown down front and back (4, 5) and the landings (22,
// 23, lying), the heavy blows from either side (12, 13), the knock-downs
// (15, 19), getting up front and back (6, 7) and the death (8, long enough
// for the pool under the body at frame 160).
constexpr u32 kHurtFrames = 30, kDownFrames = 90, kLieFrames = 40, kGetUpFrames = 60, kDieFrames = 170;
std::vector<std::optional<motionWriter::Motion>> damageMotionList();
// The hurt player's motions on foot (list 3, bank 3, which a hurt player's
// bank-5 indices 0x00-0x0d play from): the motions on foot at 0x00 and again
// kHurtLastOffset on (the last point of life).
constexpr u32 kHurtLastOffset = 40;
std::vector<std::optional<motionWriter::Motion>> hurtMotionList();
// The hit tree's and the push-out set's nodes (their resources have no file
// form yet: tests fill them in memory from these): type, joint, radius.
struct NodeDesc {
  s8 mType;
  s16 mJoint;
  f32 mRadius;
};
std::vector<NodeDesc> hitNodes();
std::vector<NodeDesc> objAdjNodes();
// Those nodes as the set's hit tree and push-out tree files (spheres about
// their joints; push-out weight 100).
std::vector<u8> hitFile();
std::vector<u8> objAdjFile();
// Camera set n: the play camera's parameter sets as an area-hit camera list
// ("ahc"): entries 0-7 the normal sets and 12-20 the ready sets, each three
// points that are the shoulder camera's built-in up, level and down poses;
// entries 8-11 hold no points. Every set is the same.
constexpr u32 kCameraNormalEntryNum = 8;
constexpr u32 kCameraReadyEntryFirst = 12;
constexpr u32 kCameraEntryNum = 21;
std::vector<u8> cameraSet(u32 n);

// File names under the set's folder.
std::string modelFile();
std::string motionFile(u32 bank);
std::string cameraFile(u32 n);

// Writes the model, the motion lists and the camera sets into an existing
// folder; false when a file cannot be written.
bool writeSet(const std::string& folder);

}  // namespace playerBuild
