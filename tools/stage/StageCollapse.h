// Stage 301's collapse escape (a set piece: StageSetPieces.h) on the
// walkway course the copy's level adds west of the stairs pit (Courtyard.h):
// the escape director at set 0 of the object list of group 79 (stage 3,
// room 19), where the poles and the stage find it, and two rows of
// collapsing poles along the course at sets 0-64 of group 40 (stage 2,
// room 0), the numbers the poles' step tables name: the left row 0-34, the
// right row 35-64. The director stands at the world's origin, so its zones
// and records are the stage's places: the start zone on the start pad, the
// three legs' end zones, the curve zone round the curve's centre (record
// 64) and the pole zone about the director as it runs. The course's start
// pad (kCollapseStart, before zone 0) is not joined to the yard, where
// stage 301's players start (start 0); the goal takes them to the end pad
// (start 1). Its motion lists: "oma004_om" (still poses for the scenery
// units it would move), "oma004_pm" / "oma004_pf" (the players' event
// motions 0xF00-0xF12 on the player's skeleton).
#pragma once

#include <string>
#include <vector>

#include "core/ZeTypes.h"
#include "tools/stage/Courtyard.h"
#include "tools/stage/StageSetPieces.h"

namespace stagetool {

constexpr s32 kCollapseStage = courtyard::kStairsStage;
constexpr s32 kCollapseDirectorGroup = 79, kCollapsePoleGroup = 40;
constexpr s16 kCollapseDirectorSetNo = 0;
constexpr s16 kCollapseLeftPoles[2] = {0, 34}, kCollapseRightPoles[2] = {35, 64};
// The course (walkway top at kCourseTop): leg 1 runs +z from the start pad
// at x kCourseX, leg 2 goes on +z and turns a quarter round record 64 to
// run +x, leg 3 runs +x to the end pad.
constexpr f32 kCourseTop = 0.0f, kCourseX = -6000.0f, kCourseHalfWidth = 200.0f;
constexpr f32 kLeg1Z = 23800.0f, kLeg2Z = 25500.0f, kCurveZ = 26100.0f, kCurveRadius = 600.0f;
constexpr f32 kLeg3X = -4800.0f, kCourseEndX = -3100.0f;
constexpr f32 kCollapseStart[3] = {kCourseX, kCourseTop, 23100.0f};
constexpr f32 kCollapseGoal[3] = {-2800.0f, kCourseTop, kCurveZ + kCurveRadius};
// The run's point at distance s along the course's middle line (leg 1's
// start on), and the direction there (yaw about y, 0 along +z).
void courseAt(f32 s, f32 out[3], f32* yaw);
f32 courseLength();
// Pole `no`'s place and yaw (set number 0-64): its row's side of the line.
void collapsePoleAt(s32 no, f32 out[3], f32* yaw);
std::vector<SetPieceRow> collapseDirectorRows();
std::vector<SetPieceRow> collapsePoleRows();
// The course's walkway pieces on stage 301's level.
std::vector<courtyard::Piece> collapseCoursePieces();
// Motion lists: the players' (0xF00 + m, m 0-18) and the poles' (0 stand,
// 1/2 odd fall and lying, 3/4 even fall and lying, 5 a sway, the cut
// motions 6-64 and 100-105 falls).
std::vector<u8> collapsePlayerMotionList();
std::vector<u8> collapsePoleMotionList();
constexpr u32 kCollapsePoleFallFrames = 30;
bool writeCollapseFiles(const std::string& root);

}  // namespace stagetool
