// Stage 301's colour stairs (a set piece: StageSetPieces.h) in the stairs
// pit the copy's level adds far north of the yard (Courtyard.h): the
// controller at set 1 of the object list of group 79 (stage 3, room 19)
// with step 0's lever switch at set 2 beside it, the other five switches at
// sets 70-74 and the five staircase pieces at sets 75-79 of group 40 (stage
// 2, room 0), where the controller's tables look for them. The switches
// stand on the hub tower; each piece is a steel flight (tools/model's
// BeltModels) on the pit floor in its arm, which the controller's motions
// 0-9 lift, turn and sink. The controller's zones 0-4 cover the pieces'
// arms; stage 301's dust lists 9-15, 18 and 20 puff round a moving piece.
#pragma once

#include <string>

#include "core/ZeTypes.h"
#include "tools/stage/Courtyard.h"
#include "tools/stage/StageSetPieces.h"

namespace stagetool {

constexpr s32 kStairsStage = courtyard::kStairsStage;
constexpr s32 kStairsControllerGroup = 79, kStairsPieceGroup = 40;
constexpr s16 kStairsControllerSetNo = 1, kStairsFirstSwitchSetNo = 2;
// The controller's place: the hub's foot, on the pit floor.
constexpr f32 kStairsControllerPos[3] = {600.0f, courtyard::kStairsLowTop, 27450.0f};
constexpr f32 kStairsHalfPi = 1.5707964f, kStairsPi = 3.1415927f;
constexpr SetPieceRow kStairsControllerRows[] = {
    {kStairsControllerSetNo, "stairs00",
     {"uOma005_Stairs", {kStairsControllerPos[0], kStairsControllerPos[1], kStairsControllerPos[2]}, 0.0f}},
    {kStairsFirstSwitchSetNo, "stairsLever00", {"uOm0939", {430.0f, courtyard::kStairsHighTop, 27150.0f}, 0.0f}},
};
// Group 40's rows: the switches of steps 1-5 on the hub (the controller's
// entries 1-5 are sets 70, 71, 72, 74, 73), then the five flights, each
// rising away from the hub along its arm.
constexpr SetPieceRow kStairsPieceGroupRows[] = {
    {70, "stairsLever01", {"uOm0939", {610.0f, courtyard::kStairsHighTop, 27150.0f}, 0.0f}},
    {71, "stairsLever02", {"uOm0939", {790.0f, courtyard::kStairsHighTop, 27150.0f}, 0.0f}},
    {72, "stairsLever03", {"uOm0939", {430.0f, courtyard::kStairsHighTop, 27770.0f}, kStairsPi}},
    {73, "stairsLever05", {"uOm0939", {790.0f, courtyard::kStairsHighTop, 27770.0f}, kStairsPi}},
    {74, "stairsLever04", {"uOm0939", {610.0f, courtyard::kStairsHighTop, 27770.0f}, kStairsPi}},
    {75, "stairsEntry", {"uOm1312", {592.0f, courtyard::kStairsLowTop, 30200.0f}, -kStairsHalfPi}},
    {76, "stairsSouth", {"uOm1312", {610.0f, courtyard::kStairsLowTop, 26000.0f}, kStairsHalfPi}},
    {77, "stairsWest", {"uOm1312", {-650.0f, courtyard::kStairsLowTop, 27338.0f}, kStairsPi}},
    {78, "stairsNorth", {"uOm1312", {576.0f, courtyard::kStairsLowTop, 28800.0f}, -kStairsHalfPi}},
    {79, "stairsEast", {"uOm1312", {1800.0f, courtyard::kStairsLowTop, 27320.0f}, 0.0f}},
};
// The pieces' set numbers by the controller's piece number (ENTRY, WEST, NORTH, EAST, SOUTH).
constexpr s16 kStairsPieceSetNo[5] = {75, 77, 78, 79, 76};

// A piece's pose at the end of motion m (0-9) and where the motion starts
// from: the flight's lift above its foot and its turn about its middle.
struct StairsPose {
  f32 mLift, mTurn;
};
struct StairsMotion {
  StairsPose mFrom, mTo;
};
extern const StairsMotion kStairsMotions[10];
constexpr u32 kStairsMotionFrames = 60;

// The controller's archive, motion list and zones, the pieces' model, and
// stage 301's dust lists.
bool writeStairsFiles(const std::string& root);

}  // namespace stagetool
