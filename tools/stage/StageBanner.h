// Stage 100's banner (StageBanner.cpp): a red and gold cloth on the back
// building's front, left of its door, drawn by a scrolling scenery model
// whose first UV offset runs, so its chevrons drift along the cloth. Its
// model plays the rod's looping sway (the stage keeps it moving every
// frame), and a cloth unit on the cloth line swings the sheet's columns
// from the rod, settled at the first frame.
#pragma once

#include <vector>

#include "tools/formats/SdlWriter.h"
#include "tools/stage/StageWriter.h"

namespace stagetool {

constexpr const char* kBannerName = "banner";
constexpr const char* kBannerModel = "stage\\s100\\scr\\scr00\\s100banner";
constexpr const char* kBannerTexture = "stage\\s100\\tex\\s100banner";
// The rod's sway (motion 0) and the sheet's cloth definition.
constexpr const char* kBannerMotionList = "stage\\s100\\scr\\scr00\\s100banner_sway";
constexpr const char* kBannerCloth = "stage\\s100\\scr\\scr00\\s100banner_cloth";
constexpr const char* kBannerClothName = "bannercloth";
constexpr u32 kClothLine = 17;
// Left, right, bottom and top on the building's front (z 700), hung 5
// before it.
constexpr f32 kBannerRect[4] = {-1760.0f, -1340.0f, 330.0f, 550.0f};
constexpr f32 kBannerZ = 695.0f;
// The first UV offset's speed, in u per unit of the delta factor (a
// thirtieth of a second): the cloth's picture moves a fifth of a repeat a
// second.
constexpr f32 kBannerSpeedU = 0.2f / 30.0f;
// The rod's place in the banner model's root: the top edge's middle.
constexpr f32 kBannerRod[3] = {0.5f * (kBannerRect[0] + kBannerRect[1]), kBannerRect[3], kBannerZ};

// The banner's unit on the stage model line, with its model and motion,
// and its cloth unit.
void addBannerUnit(SdlWriter& w);
// Its model, texture, motion list and cloth definition into stage 100's
// archive.
void addBannerEntries(std::vector<Entry>* out);

}  // namespace stagetool
