// A stage the wall and view-line benchmarks share: a terrain test mesh whose
// every triangle carries the wall attribute (0x100), registered as the stage's
// collision and copied into Bullet's world for the reference side; and the
// ground point under a place, found by a stage line straight down.
#pragma once

#include <utility>

#include "bench/common/BenchBulletStage.h"
#include "core/math/ZeVector.h"
#include "game/view/collision/sNoxCollision.h"
#include "geometry/collision/rCollision.h"
#include "geometry/collision/sCollisionQuery.h"
#include "tools/collision/SbcTestMeshes.h"

inline void buildWalledStage(SbcBuilder::Mesh terrain, rCollision* mesh, sNoxCollision* stage,
                             BenchBulletStage* bullet) {
  registerBenchTerrain(std::move(terrain), 0x100, mesh, stage, 1, bullet);
}

// The stage's ground under (x, z), or height 0 where no ground lies below.
inline ZeVector3 groundUnder(sNoxCollision* stage, f32 x, f32 z) {
  ZeVector3 ground(x, 0, z);
  sCollision::HitInfo report;
  if (stage->findSegment(ZeSegment({x, 5000, z}, {x, -5000, z}), 0, &report, &sCollision::QueryInfo::kDefault))
    ground = report.mPoint;
  return ground;
}
