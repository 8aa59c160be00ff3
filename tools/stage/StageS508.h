// Stage 508's copy of the courtyard holds the stage's breakable: a stone
// block that shots bring down (it topples over its +z edge with rubble);
// and the stampede barrier beside it, shootable too, with its danger zone
// south of it where a second player standing as it falls is trampled.
// Its model is tools/model's laser block (HeldModels.h) with the block's
// pivots, its damage box tools/model's EnemyShapeTrees; here are its row,
// its motions and the stage effects it shows.
#pragma once

#include <string>
#include <vector>

#include "core/ZeTypes.h"
#include "tools/stage/StageSetPieces.h"

namespace stagetool {

constexpr s32 kS508Stage = 508;
constexpr s32 kS508Group = 0;
constexpr s16 kS508BreakSetNo = 1, kS508StampedeSetNo = 2;
constexpr f32 kS508BreakX = 1300.0f, kS508StampedeZ = -500.0f;
constexpr SetPieceRow kS508Rows[] = {
    {kS508BreakSetNo, "break00", {"uOm095c_Break", {kS508BreakX, 0.0f, 0.0f}, 0.0f}},
    {kS508StampedeSetNo, "stampede00", {"uOm095d_Stampede", {kS508BreakX, 0.0f, kS508StampedeZ}, 0.0f}},
};
// The barrier's danger zone in the stage: a box 400 square south of it.
std::vector<u8> s508StampedeZoneFile();

// The breakable's motions: 0 standing, 1 the break (its first pivot turned
// a quarter over kS508BreakFrames).
constexpr u32 kS508BreakFrames = 24;
std::vector<u8> s508BreakMotionList();
// The path of stage effect n of the pieces' group 508.
std::string s508EffectPath(u32 number);
// The class archive, model, motions and effect lists.
bool writeS508Files(const std::string& root);

}  // namespace stagetool
