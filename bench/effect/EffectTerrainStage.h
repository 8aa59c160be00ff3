// The stage of the effect benchmarks that query collision: a 2,000-triangle
// terrain about 2,000 across (surface attribute 0x100, which the particle
// query takes) registered with the collision system, and Bullet's copy of
// the same triangles.
#pragma once

#include <memory>

#include "bench/common/BenchBulletStage.h"
#include "core/app/sMain.h"
#include "geometry/collision/rCollision.h"
#include "geometry/collision/sCollisionQuery.h"
#include "tools/collision/SbcTestMeshes.h"

struct EffectTerrainStage {
  std::unique_ptr<sMain> main;
  sCollision* system = nullptr;
  rCollision mesh;
  BenchBulletStage bullet;

  EffectTerrainStage() {
    main = std::make_unique<sMain>();
    main->setFrameWait(false);
    system = new sCollision();
    registerBenchTerrain(SbcTestMeshes::terrain(2000, 1000, 3), 0x100, &mesh, system, 1, &bullet);
  }
  ~EffectTerrainStage() { delete system; }
  EffectTerrainStage(const EffectTerrainStage&) = delete;
  EffectTerrainStage& operator=(const EffectTerrainStage&) = delete;
};
