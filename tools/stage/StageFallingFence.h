// Stage 103's falling fences: two panels across the yard north of the
// start, in object list 0 at set numbers 206 and 207, which its stage
// script makes fall (a test stands in for it). Here are the rows and the
// fence's files: its model (tools/model), its physics panel
// (tools/physics) and its sound set.
#pragma once

#include <string>

#include "core/ZeTypes.h"
#include "tools/stage/StageSetPieces.h"

namespace stagetool {

constexpr s32 kFenceStage = 103;
constexpr s32 kFenceGroup = 0;
constexpr s16 kFenceSetNo[2] = {206, 207};
constexpr SetPieceRow kFenceRows[] = {
    {kFenceSetNo[0], "fence206", {"uOm08ac_Fence", {-550.0f, 0.0f, 450.0f}, 0.0f}},
    {kFenceSetNo[1], "fence207", {"uOm08ac_Fence", {-300.0f, 0.0f, 450.0f}, 0.0f}},
};

// The class archive, model, physics panel and sound set.
bool writeFallingFenceFiles(const std::string& root);

}  // namespace stagetool
