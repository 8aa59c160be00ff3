// Stage 307's belt line (a set piece: StageSetPieces.h): in the courtyard
// copy's first list, the demo belt (set 1) along x -2100 to 300 at z -800,
// the shutter (set 2) across its far end and a steel box (set 3) on it,
// upstream of the shutter's box zone. The stage's belt row (aS307) lays the
// belt's two plates at x -1500 and -300 and hands the belt to the shutter.
// The models and their shared picture are tools/model's BeltModels.
#pragma once

#include <string>

#include "core/ZeTypes.h"
#include "tools/stage/StageSetPieces.h"

namespace stagetool {

constexpr s32 kBeltLineStage = 307;
constexpr s32 kBeltLineGroup = 0;
constexpr s16 kBeltSetNo = 1, kBeltShutterSetNo = 2, kSteelBoxSetNo = 3;
// The belt's middle; its top is beltModels::kBeltHeight above the paving.
constexpr f32 kBeltCentre[3] = {-900.0f, 0.0f, -800.0f};
constexpr f32 kBeltShutterX = 150.0f;
constexpr SetPieceRow kBeltLineRows[] = {
    {kBeltSetNo, "belt00", {"uOm090a_BeltConvoyer", {kBeltCentre[0], 0.0f, kBeltCentre[2]}, 0.0f}},
    {kBeltShutterSetNo, "beltShutter00", {"uOm090c_BeltShutter", {kBeltShutterX, 0.0f, kBeltCentre[2]}, 0.0f}},
    {kSteelBoxSetNo, "steelBox00", {"uOm090b_SteelBox", {-700.0f, 20.0f, kBeltCentre[2]}, 0.0f}},
};
// The shutter's box zone (its shape 1), in its own frame: the belt's width
// for kBeltBoxZoneReach upstream (-x) of the gate.
constexpr f32 kBeltBoxZoneReach = 300.0f;

// The three classes' archives, models, zones and the shared picture.
bool writeBeltLineFiles(const std::string& root);
// The belt line's picture, which stage 314's floor shares, and its writer.
constexpr const char* kBeltLinePicture = "pawn\\om\\om090a\\model\\om090a_belt";
bool writeBeltLinePicture(const std::string& root);

}  // namespace stagetool
