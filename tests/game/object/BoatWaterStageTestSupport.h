// A water stage built in code for the boat tests: a floor below the water
// plane (the boat floats at the ride height above 0) and, when asked, a
// wall facing -x.
#pragma once

#include <gtest/gtest.h>

#include "game/view/collision/sNoxCollision.h"
#include "geometry/collision/rCollision.h"
#include "geometry/collision/sCollisionSbc.h"
#include "tools/collision/SbcTestMeshes.h"

namespace boattest {

class WaterStage {
public:
  // The floor from -floorHalf to +floorHalf at floorY; a wall at wallX,
  // wallHalf each way along z, when wallHalf is above 0.
  WaterStage(f32 floorHalf, f32 floorY, f32 wallX = 0.0f, f32 wallHalf = 0.0f) : mpSystem(new sNoxCollision()) {
    add(SbcTestMeshes::floor(floorHalf, floorY), mFloor);
    if (wallHalf > 0.0f) add(SbcTestMeshes::wall(wallX, wallHalf, 400.0f), mWall);
  }
  ~WaterStage() { delete mpSystem; }
  WaterStage(const WaterStage&) = delete;
  WaterStage& operator=(const WaterStage&) = delete;

private:
  void add(SbcBuilder::Mesh mesh, rCollision& into) {
    for (SbcBuilder::Part& part : mesh.mParts)
      for (SbcBuilder::Triangle& tri : part.mTriangles) tri.mAttr = 0x100;
    EXPECT_TRUE(SbcBuilder::buildInto(mesh, into));
    mpSystem->registerSbc(&into, 3, true, 0);
  }
  rCollision mFloor;
  rCollision mWall;
  sNoxCollision* mpSystem;
};

}  // namespace boattest
