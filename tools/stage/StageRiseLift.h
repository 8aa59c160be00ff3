// Stage 309's rising elevator (a set piece: StageSetPieces.h): the cage in
// the courtyard copy's first list, beside the landing slab whose top is
// 2000 high (Courtyard.h); its rise leaves it standing at that height. It
// is the goods lift's cage (its model, motions and zones, HeldModels.h and
// StageLadder.h) under its own class.
#pragma once

#include <string>

#include "core/ZeTypes.h"
#include "tools/stage/StageSetPieces.h"

namespace stagetool {

constexpr s32 kRiseLiftStage = 309;
constexpr s32 kRiseLiftGroup = 0;
constexpr s16 kRiseLiftSetNo = 1;
constexpr SetPieceRow kRiseLiftRows[] = {
    {kRiseLiftSetNo, "riseLift00", {"uOm08b6_S309Elev", {0.0f, 0.0f, 800.0f}, 0.0f}},
};

// The cage's class archive and its model (the goods lift's); its motion
// list and zones are the goods lift's own files.
bool writeRiseLiftFiles(const std::string& root);

}  // namespace stagetool
