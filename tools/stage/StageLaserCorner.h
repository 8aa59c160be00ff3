// Stage 100's laser corner, south of the start between the training corner
// and the window wall (clear of the wall and of the pusher's way round the
// mirror), in object list 1 from
// set kLaserCornerSetNo on (a set piece: StageSetPieces.h). The emitter on
// its pillar beams east into the turnable mirror; placed at 70 degrees the
// mirror snaps to 45 and bends the beam south onto target A, which lights;
// turned a quarter up (to 135) it bends it north onto target B instead.
// Their models are tools/model's (HeldModels.h), their hit trees
// tools/model's EnemyShapeTrees; here are the rows, the players' motions at
// the mirror, its grab zone and the stage effects the pieces show.
#pragma once

#include <string>
#include <vector>

#include "core/ZeTypes.h"
#include "tools/stage/StageSetPieces.h"

namespace stagetool {

constexpr s32 kLaserCornerGroup = 1;
constexpr s16 kLaserCornerSetNo = 40;
constexpr s16 kLaserEmitterSetNo = 40, kLaserMirrorSetNo = 41, kLaserTargetASetNo = 42, kLaserTargetBSetNo = 43,
              kLaserBlockSetNo = 44;
constexpr f32 kLaserBlockX = 250.0f;
constexpr f32 kLaserMirrorPlacedYaw = 1.2217305f;  // 70 degrees
constexpr SetPieceRow kLaserCornerRows[] = {
    // The emitter, its lens 100 above the paving, facing +x (its beam starts
    // east of the training post's south approach, which players walk).
    {kLaserEmitterSetNo, "laserEmitter00", {"uOm0946", {100.0f, 100.0f, -1300.0f}, 1.57079633f}},
    {kLaserMirrorSetNo, "laserMirror00", {"uOm092d", {400.0f, 0.0f, -1300.0f}, kLaserMirrorPlacedYaw}},
    // Target A south of the mirror facing it (+z); target B north of it,
    // facing it (-z).
    {kLaserTargetASetNo, "laserTargetA00", {"uOm0945", {400.0f, 0.0f, -1460.0f}, 0.0f}},
    {kLaserTargetBSetNo, "laserTargetB00", {"uOm0947", {400.0f, 0.0f, -950.0f}, 3.14159265f}},
    // The block in the beam's way between the emitter and the mirror: kicked
    // from its south side it topples north, out of the beam.
    {kLaserBlockSetNo, "laserBlock00", {"uOm092e_LaserBlock", {kLaserBlockX, 0.0f, -1300.0f}, 0.0f}},
};

// Stage 303's copy of the courtyard holds the puzzle as that stage places
// it: in object list 0, the group its stage script finds the pieces in
// (room 0 of the script's stage and room words), the targets at the set
// numbers whose flags it raises (13: flag 64, 14: flag 65), and the block
// in the beam's way until it is kicked over. The emitter on
// its pillar beams east into the mirror, which bends it south (-z) onto
// target 13 (snapped to 45 degrees) or, turned a quarter up, north onto
// target 14.
constexpr s32 kLaserStage = 303;
constexpr s32 kLaserStageGroup = 0;
constexpr s16 kLaserStageEmitterSetNo = 1, kLaserStageMirrorSetNo = 2, kLaserStageBlockSetNo = 3,
              kLaserStageTargetASetNo = 13, kLaserStageTargetBSetNo = 14;
constexpr SetPieceRow kLaserStageRows[] = {
    {kLaserStageEmitterSetNo, "laserEmitter00", {"uOm0946", {1000.0f, 100.0f, 0.0f}, 1.57079633f}},
    {kLaserStageMirrorSetNo, "laserMirror00", {"uOm092d", {1500.0f, 0.0f, 0.0f}, kLaserMirrorPlacedYaw}},
    // The block in the beam between them: target 13 starts dark.
    {kLaserStageBlockSetNo, "laserBlock00", {"uOm092e_LaserBlock", {1250.0f, 0.0f, 0.0f}, 0.0f}},
    {kLaserStageTargetASetNo, "laserTarget13", {"uOm0945", {1500.0f, 0.0f, -700.0f}, 0.0f}},
    {kLaserStageTargetBSetNo, "laserTarget14", {"uOm0947", {1500.0f, 0.0f, 300.0f}, 3.14159265f}},
};

// The players' motions at the mirror (list 15 of the biped, 0xf00-0xf05):
// the step up, the hold (looping), the push's start, the push of
// kLaserPushFrames, its end and the step back, all standing in place.
constexpr u32 kLaserPushFrames = 60;
std::vector<u8> laserMirrorPlayerMotionList();
// The mirror's grab zone in its frame: a box 160 wide behind its panel
// (+z, where the pusher stands), reaching 260 back, 200 high.
std::vector<u8> laserMirrorZoneFile();
// The stage effects' list paths (stage 303's numbers, which the pieces
// spawn on any stage): 11 the beam, 12 the mark, 13 the glow, 18 the dust,
// 19-22 the block's dust as it falls to each side, 10 and 23-25 the flash.
std::string laserEffectPath(u32 number);
constexpr u32 kLaserFlashNumbers[] = {10, 23, 24, 25};

// The block's motions: its falls 0-3 (each pivot turned a quarter over
// kLaserBlockFallFrames) and the players' kicks 8 and 9 (by body type),
// whose event bit fells the block kLaserKickFrames in.
constexpr u32 kLaserBlockFallFrames = 24, kLaserKickFrames = 12;
std::vector<u8> laserBlockMotionList();
// Its kick zones, one per side: the square 140 round the block, shape n
// taking a player who faces the way side n fells it (within 45 degrees).
std::vector<u8> laserBlockZoneFile();

// The class archives, models, motions, zone and effect lists.
bool writeLaserCornerFiles(const std::string& root);

}  // namespace stagetool
