// Stage 100's crowd of path creatures (StageCrowd.cpp): a nest, an actor
// model whose path control runs kCrowdNum crawlers, each at its own speed,
// along a path that rides on the nest's root joint: round the nest and into
// its hole, over and over.
#pragma once

#include <vector>

#include "core/math/ZeVector.h"
#include "tools/formats/SdlWriter.h"
#include "tools/stage/StageWriter.h"

namespace stagetool {

constexpr const char* kCrowdName = "crowd";
constexpr const char* kCrowdNestModel = "stage\\s100\\scr\\scr00\\s100nest";
constexpr const char* kCrowdCrawlerModel = "stage\\s100\\scr\\scr00\\s100crawler";
constexpr const char* kCrowdPath = "stage\\s100\\soft\\s100_crowd";
constexpr const char* kCrowdPathList = "stage\\s100\\soft\\s100_crowdlist";
// The nest in the yard, ahead and left of the players' start.
constexpr f32 kCrowdPos[3] = {-350.0f, 0.0f, 450.0f};
constexpr u32 kCrowdNum = 6;
// The path: kCrowdLaps turns of kCrowdPathPoints points round the nest at
// about kCrowdRadius, at the crawlers' height, then two points in to the
// hole; each point skinned wholly to the nest's root joint. It has an end.
constexpr u32 kCrowdPathPoints = 16, kCrowdLaps = 2;
constexpr f32 kCrowdRadius = 110.0f;
constexpr f32 kCrowdSpeed = 2.0f;

// The crowd's actor on the stage model line.
void addCrowdUnit(SdlWriter& w);
// The models, the path and the path list into stage 100's archive (the
// list last: it names the others).
void addCrowdEntries(std::vector<Entry>* out);

}  // namespace stagetool
