// Stage 508's copy of the courtyard holds the stage's breakable: a stone
// block that shots bring down (it topples over its +z edge with rubble);
// and the stampede barrier beside it, shootable too, with its danger zone
// south of it where a second player standing as it falls is trampled;
// the kick's heavy block west of the start, which the first player
// pushes, punches and knocks over in its timed sequence; the cliff edge the
// second player slides off and the jump's ledge, south-west and west.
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
constexpr s16 kS508BreakSetNo = 1, kS508StampedeSetNo = 2, kS508KickSetNo = 3, kS508CliffSetNo = 4,
              kS508JumpSetNo = 5;
constexpr f32 kS508BreakX = 1300.0f, kS508StampedeZ = -500.0f;
// The kick stands at the world's origin while it waits (its unit is put
// there), so its block is drawn off its unit's place, at (x, z); the
// player takes his push at point 0 before its -z face, facing +z.
constexpr f32 kS508KickX = -700.0f, kS508KickZ = 500.0f, kS508KickStandOff = 110.0f;
// The cliff edge south-west of the start: a floor of panels (the ruin
// trap's) whose zone covers it; the second player standing on it slides to
// its south edge (point 0) and hangs there (point 1, facing north). The
// jump's ledge west of the start: a block he takes off from (point 0, on
// its east side) and escapes from (point 1).
constexpr f32 kS508CliffX = -700.0f, kS508CliffZ = -700.0f, kS508CliffEdge = 200.0f;
constexpr f32 kS508JumpX = -1300.0f, kS508JumpZ = -100.0f;
constexpr SetPieceRow kS508Rows[] = {
    {kS508BreakSetNo, "break00", {"uOm095c_Break", {kS508BreakX, 0.0f, 0.0f}, 0.0f}},
    {kS508StampedeSetNo, "stampede00", {"uOm095d_Stampede", {kS508BreakX, 0.0f, kS508StampedeZ}, 0.0f}},
    {kS508KickSetNo, "kick00", {"uOm095e_Kick", {0.0f, 0.0f, 0.0f}, 0.0f}},
    {kS508CliffSetNo, "cliff00", {"uOm095b_Cliff", {kS508CliffX, 0.0f, kS508CliffZ}, 0.0f}},
    {kS508JumpSetNo, "jump00", {"uOm095a_Jump", {kS508JumpX, 0.0f, kS508JumpZ}, 0.0f}},
};
// The gate beyond the breakable: a co-op gate, the stage unit at set 6 of
// the object list of group 40 (room 2, 0) whose motion 0xF29 of the stage's
// list the break plays, swinging its leaves open.
constexpr s32 kS508GateGroup = 40;
constexpr s16 kS508GateSetNo = 6;
constexpr f32 kS508GateX = 1750.0f, kS508GateYaw = 1.5707964f;
constexpr SetPieceRow kS508GateRows[] = {
    {kS508GateSetNo, "gate00", {"uOm0893", {kS508GateX, 0.0f, 0.0f}, kS508GateYaw}},
};
// Stage 508's motion list: the stage's own, and at 0x29 the gate's swing
// (kS508GateSwingFrames long).
constexpr u32 kS508GateSwingFrames = 60;
std::vector<u8> s508StageMotionList();
// The barrier's danger zone in the stage: a box 400 square south of it.
std::vector<u8> s508StampedeZoneFile();

// The breakable's motions: 0 standing, 1 the break (its first pivot turned
// a quarter over kS508BreakFrames).
constexpr u32 kS508BreakFrames = 24;
std::vector<u8> s508BreakMotionList();
// The kick's motions: 0 and 2 standing, 1 and 4 toppling over its +z edge
// (away from the player), 3 a rock under a punch.
constexpr u32 kS508KickFrames = 36;
std::vector<u8> s508KickMotionList();
// The kick's zone (a box 300 wide before its -z face) and points (0 the
// push, 1 the finish, both facing the block).
std::vector<u8> s508KickZoneFile();
std::vector<u8> s508KickPointsFile();
// The player's motions of the kick's sequences (its list 15): stands and
// the melee blows of the action list.
std::vector<u8> s508KickPlayerMotionList();
// The cliff's zone (its floor) and points, the jump's zone (a box east of
// its block) and points.
std::vector<u8> s508CliffZoneFile();
std::vector<u8> s508CliffPointsFile();
std::vector<u8> s508JumpZoneFile();
std::vector<u8> s508JumpPointsFile();
// The barrier's list 15 for the trampled player: 0xF00 and 0xF14, thrown
// down, kS508TrampledFrames long (his death comes 30 before its end).
constexpr u32 kS508TrampledFrames = 60;
std::vector<u8> s508TrampledPlayerMotionList();
// The jump's list 15 for the player: the escapes 0xF02 and 0xF16, stands.
std::vector<u8> s508JumpPlayerMotionList();
// The path of stage effect n of the pieces' group 508.
std::string s508EffectPath(u32 number);
// The class archive, model, motions and effect lists.
bool writeS508Files(const std::string& root);

}  // namespace stagetool
