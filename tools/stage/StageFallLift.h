// Stage 303's falling elevators (a set piece: StageSetPieces.h): two cages
// hanging at the walkway's front edge in the copy's first list, at the set
// numbers the stage arms (6: variant 0 on flag 64, 7: variant 1 on flag
// 65). Each is the hanging cage (tools/model HeldModels.h hangingCage), its
// floor at the walkway's height and its gantry standing on the yard; its
// fall motions (0 and 1) lower the cage kFallLiftDrop to the yard, the
// cable's clang as they start and the crash as they end (the set
// "se_om08e9"), and its position records 0-3 stand the two riders on the
// cage's floor. The stage's effects 27 and 28 are the sparks off the
// falling cage and the dust of its landing.
#pragma once

#include <string>

#include "core/ZeTypes.h"
#include "tools/stage/StageSetPieces.h"

namespace stagetool {

constexpr s32 kFallLiftStage = 303;
constexpr s32 kFallLiftGroup = 0;
constexpr f32 kFallLiftDrop = 300.0f;
constexpr u32 kFallLiftFrames = 90;
constexpr SetPieceRow kFallLiftRows[] = {
    {6, "fallLift06", {"uOm08e9_S303Elev", {1000.0f, 300.0f, 1000.0f}, 0.0f}},
    {7, "fallLift07", {"uOm08e9_S303Elev", {1300.0f, 300.0f, 1000.0f}, 0.0f}},
};

// The cages' class archive, model, fall motions and their sounds, zones,
// records and the fall's effects.
bool writeFallLiftFiles(const std::string& root);

}  // namespace stagetool
