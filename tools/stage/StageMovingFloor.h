// Stage 314's moving floor (a set piece: StageSetPieces.h): the floor
// section at set 32 of the copy's object list of group 40 (room 2, 0),
// where the partner's stage routine looks for it. It places itself on its
// segment from landing A to landing B (900 high, far south of the yard),
// whatever its row says; the row puts it at A. Its landings and the pit
// under them are the copy's level (Courtyard.h). Its model is tools/model's BeltModels floor section.
#pragma once

#include <string>

#include "core/ZeTypes.h"
#include "tools/stage/StageSetPieces.h"

namespace stagetool {

constexpr s32 kMovingFloorStage = 314;
constexpr s32 kMovingFloorGroup = 40;
constexpr s16 kMovingFloorSetNo = 32;
constexpr SetPieceRow kMovingFloorRows[] = {
    {kMovingFloorSetNo, "floor00", {"uOm090d_Floor", {-3750.0f, 900.0f, -16640.0f}, 0.0f}},
};

// The floor's class archive, model and picture.
bool writeMovingFloorFiles(const std::string& root);

}  // namespace stagetool
