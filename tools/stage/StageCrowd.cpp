// Stage 100's crawler crowd: its nest actor, path and path list.
#include "tools/stage/StageCrowd.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "game/flow/script/resource/rPath.h"
#include "game/flow/script/resource/rPathList.h"
#include "render/resource/rModel.h"
#include "resource/sResource.h"
#include "tools/gameformats/GameFormatWriters.h"
#include "tools/model/HeldModels.h"
#include "tools/stage/StageUnits.h"

namespace stagetool {

namespace {

// The path's points in the nest's space: kCrowdLaps turns, then two in to the hole.
constexpr u32 kCrowdPathPointNum = kCrowdLaps * kCrowdPathPoints + 2;
static_assert(kCrowdPathPointNum < rPath::kPointMax);

std::vector<ZeVector3> crowdPathPoints() {
  // kCrowdLaps turns with a slight wave in the radius, so the crawlers
  // weave, then in to the nest's hole, where they drop off the path's end
  // and come back to its start.
  std::vector<ZeVector3> points;
  points.reserve(kCrowdPathPointNum);
  for (u32 n = 0; n < kCrowdLaps * kCrowdPathPoints; ++n) {
    const f32 a = 6.2831853f * f32(n) / f32(kCrowdPathPoints);
    const f32 r = kCrowdRadius * (1.0f + 0.12f * std::sin(3.0f * a));
    points.push_back(ZeVector3(r * std::cos(a), heldModels::kCrawlerHeight, r * std::sin(a)));
  }
  points.push_back(ZeVector3(0.6f * kCrowdRadius, heldModels::kCrawlerHeight, 0.1f * kCrowdRadius));
  points.push_back(ZeVector3(0.15f * kCrowdRadius, heldModels::kCrawlerHeight + 14.0f, 0.0f));
  return points;
}

std::vector<u8> crowdPathFile() {
  rPath route;
  const std::vector<ZeVector3> points = crowdPathPoints();
  route.mEndFlag = true;
  // The count is fixed and within the path's limit, so only a failed
  // allocation can refuse it: stop rather than write an empty path.
  if (!route.resizePoints(u32(points.size()))) {
    std::fprintf(stderr, "stagebuild: no room for the crowd's %zu path points\n", points.size());
    std::abort();
  }
  for (u32 n = 0; n < points.size(); ++n) {
    rPath::Path* point = route.getPoint(n);
    point->mPos = points[n];
    point->mNormal = ZeVector3(0, 1, 0);
    point->mNormal_pos = points[n] + ZeVector3(0, 100, 0);
    point->mJointNum = 1;
    point->mJoint[0].mJointNo = 0;
    point->mJoint[0].mWait = 100.0f;
  }
  return gameformats::document(route, rPath::kTag);
}

std::vector<u8> crowdPathListFile() {
  sResource::registerResourcePropertyType();
  // The document names the path and the model by class and path only.
  auto* path = new rPath;
  path->setPath(kCrowdPath);
  auto* model = new rModel;
  model->setPath(kCrowdCrawlerModel);
  rPathList list;
  list.PathSpeed = 1.0f;
  list.PathScale = 1.0f;
  for (u32 n = 0; n < kCrowdNum; ++n) {
    auto* info = new rPathList::PathInfo;
    info->setPathList(path);
    info->setPathModel(model);
    // One start for all: they spread out by their speeds.
    info->setStart(1.0f);
    info->Speed = kCrowdSpeed * (0.7f + 0.12f * f32(n));
    list.addPathInfo(info);
  }
  path->release();
  model->release();
  return gameformats::document(list, rPathList::kTag);
}

}  // namespace

void addCrowdUnit(SdlWriter& w) {
  // The model first: the path control binds its crawlers to the actor's
  // joints when the list arrives.
  const u32 crowd = addStageUnit(w, kScrModelLine, kCrowdName, "uNoxActorModel",
                                 {vectorValue("mOffsetPos", ZeVector4(kCrowdPos[0], kCrowdPos[1], kCrowdPos[2], 0))});
  addStageResource(w, crowd, "mpModel", "rModel", kCrowdNestModel);
  addStageResource(w, crowd, "PathList", "rPathList", kCrowdPathList);
}

void addCrowdEntries(std::vector<Entry>* out) {
  out->push_back({kCrowdNestModel, "rModel", modelWriter::build(heldModels::crawlerNest())});
  out->push_back({kCrowdCrawlerModel, "rModel", modelWriter::build(heldModels::crawler())});
  out->push_back({kCrowdPath, "rPath", crowdPathFile()});
  out->push_back({kCrowdPathList, "rPathList", crowdPathListFile()});
}

}  // namespace stagetool
