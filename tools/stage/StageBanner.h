// Stage 100's banner (StageBanner.cpp): a red and gold cloth on the back
// building's front, left of its door, drawn by a scrolling scenery model
// whose first UV offset runs, so its chevrons drift along the cloth.
#pragma once

#include <vector>

#include "tools/formats/SdlWriter.h"
#include "tools/stage/StageWriter.h"

namespace stagetool {

constexpr const char* kBannerName = "banner";
constexpr const char* kBannerModel = "stage\\s100\\scr\\scr00\\s100banner";
constexpr const char* kBannerTexture = "stage\\s100\\tex\\s100banner";
// Left, right, bottom and top on the building's front (z 700), hung 5
// before it.
constexpr f32 kBannerRect[4] = {-1760.0f, -1340.0f, 330.0f, 550.0f};
constexpr f32 kBannerZ = 695.0f;
// The first UV offset's speed, in u per unit of the delta factor (a
// thirtieth of a second): the cloth's picture moves a fifth of a repeat a
// second.
constexpr f32 kBannerSpeedU = 0.2f / 30.0f;

// The banner's unit on the stage model line, with its model.
void addBannerUnit(SdlWriter& w);
// Its model and texture into stage 100's archive.
void addBannerEntries(std::vector<Entry>* out);

}  // namespace stagetool
