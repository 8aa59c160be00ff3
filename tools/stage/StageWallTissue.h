// Stage 304's copy of the courtyard holds three pieces of living wall
// tissue in object list 0 (a set piece: StageSetPieces.h): two of the
// forward-flowing kind and one of the kind that flows back, side by side
// north of the start, their fronts toward it. Each is a sheet of the
// hanging cloth's model (tools/model's BannerModel) over a flesh picture of
// its own (pink ground, pale lumps, dark veins) that repeats along u,
// swaying by its motion 0.
#pragma once

#include <string>

#include "core/ZeTypes.h"
#include "tools/stage/StageSetPieces.h"

namespace stagetool {

constexpr s32 kTissueStage = 304;
constexpr s32 kTissueGroup = 0;
constexpr s16 kTissueSetNo[3] = {1, 2, 3};
constexpr SetPieceRow kTissueRows[] = {
    {kTissueSetNo[0], "tissue00", {"uOm0949", {900.0f, 0.0f, 500.0f}, 0.0f}},
    {kTissueSetNo[1], "tissue01", {"uOm0949", {1200.0f, 0.0f, 500.0f}, 0.0f}},
    {kTissueSetNo[2], "tissue02", {"uOm094c", {1500.0f, 0.0f, 500.0f}, 0.0f}},
};
// The sheet about each piece's origin: x from -120 to 120, y from 20 to
// 260, its front toward -z.
constexpr f32 kTissueRect[4] = {-120.0f, 120.0f, 20.0f, 260.0f};

// The pieces' class archives, models, pulse motions and flesh picture.
bool writeWallTissueFiles(const std::string& root);

}  // namespace stagetool
