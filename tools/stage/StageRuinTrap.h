// Stage 300's treasure room beside the boulder course's start: the co-op
// chest (set 5 of the object list of group 40, room 2, 0, where the trap
// looks for it) stands on the ruin's trap floor (set 6). Opening the chest
// drops the floor's flags with dust and both players hang over the hole.
// The floor's model is tools/model's trap floor (HeldModels.h); here are its
// rows, its motions and the players', and the effects it shows.
#pragma once

#include <string>
#include <vector>

#include "core/ZeTypes.h"
#include "tools/stage/StageSetPieces.h"

namespace stagetool {

constexpr s32 kRuinTrapStage = 300;
constexpr s32 kRuinTrapGroup = 40;
constexpr s16 kRuinChestSetNo = 5, kRuinTrapSetNo = 6;
constexpr f32 kRuinTrapX = 1200.0f, kRuinTrapZ = 37300.0f;
constexpr SetPieceRow kRuinTrapRows[] = {
    {kRuinChestSetNo, "chest00", {"uOm08e2", {kRuinTrapX, 0.0f, kRuinTrapZ}, 0.0f}},
    {kRuinTrapSetNo, "ruintrap00", {"uOm08e3_RuinTrap", {kRuinTrapX, 0.0f, kRuinTrapZ}, 0.0f}},
};

// The floor's motions: 0 whole, 1 the collapse (its flags drop
// kRuinTrapDrop and tip over kRuinTrapFrames).
constexpr u32 kRuinTrapFrames = 30;
constexpr f32 kRuinTrapDrop = 160.0f;
std::vector<u8> ruinTrapMotionList();
// The hanging players' list (his and hers): 0xF00 the hang, 0xF01 the climb
// out, 0xF02 the drop, whose event bit 1 comes at kRuinDropHitFrame.
constexpr u32 kRuinHangFrames = 40, kRuinDropHitFrame = 20;
std::vector<u8> ruinTrapPlayerMotionList();
// The class archive, model, motions and effect lists.
bool writeRuinTrapFiles(const std::string& root);

}  // namespace stagetool
