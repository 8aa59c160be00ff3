// Stage 203's copy of the courtyard holds the flag lift (a set piece:
// StageSetPieces.h) in object list 0 east of the yard: it stands frozen
// until game flag 64 and then rides its platform up kFlagLiftRise. Its model
// is tools/model's (HeldModels.h); here are its row and its move motion.
#pragma once

#include <string>
#include <vector>

#include "core/ZeTypes.h"
#include "tools/stage/StageSetPieces.h"

namespace stagetool {

constexpr s32 kRidesStage = 203;
constexpr s32 kRidesGroup = 0;
constexpr s16 kFlagLiftSetNo = 30;
constexpr SetPieceRow kRidesRows[] = {
    {kFlagLiftSetNo, "flagLift00", {"uOm0892_Lift", {900.0f, 0.0f, 300.0f}, 0.0f}},
};
// The flag lift's motion list: motion 0, the platform raised over kFlagLiftMoveFrames.
constexpr u32 kFlagLiftMoveFrames = 120;
std::vector<u8> flagLiftMotionList();
// The class archive, model and motions.
bool writeRidesFiles(const std::string& root);

}  // namespace stagetool
