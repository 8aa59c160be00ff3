// Writer of chain definitions ("chn") and chain-collision shapes ("ccl"):
// header, then the body as the loaders read it.
#pragma once

#include <vector>

#include "core/ZeTypes.h"

namespace chainWriter {

struct Joint {
  u8 flags = 0;  // bit 0 fixed, bit 2 keeps the animated rotation
  u16 jointNo = 0;
  std::vector<u8> links;  // joint numbers, at most 8
  f32 angleMin[3] = {0, 0, 0};
  f32 spring = 0;
  f32 angleMax[3] = {0, 0, 0};
  f32 linkDump = 0;
  f32 mass = 1;
  u8 angleLimit = 0;
  u8 collisionKind = 0;
  f32 radius = 0;
  f32 drag = 0;
  f32 friction = 0;
  f32 poseSoftness = 0;
  f32 bendStiffness = 0;
};
struct Chain {
  u8 kind = 1;  // 1 spring chain, 2 pose-following chain
  f32 gravityScale = 1, timeScale = 1, speedDumpScale = 1;
  std::vector<Joint> joints;
};
struct Shape {
  u32 flags = 1;  // bit 0 follows its joint
  u16 jointNo = 0;
  u16 jointNo2 = 0xFFF;
  u8 kind = 0;  // 0 sphere, 1 capsule, 2 box, 3 rotated box
  f32 pos[3] = {0, 0, 0};
  u32 hitAttr = 0;
  f32 pos2[3] = {0, 0, 0};
  f32 radius = 0;
  f32 angle[3] = {0, 0, 0};
};

// The chain table first, then every chain's joint records in chain order;
// each chain's joint offset counted from its own record.
std::vector<u8> buildChains(const std::vector<Chain>& chains);
std::vector<u8> buildShapes(const std::vector<Shape>& shapes);
// Small samples (fuzz seeds): a strand of five joints, the first fixed, and
// a second chain of two joints linked to each other; a sphere and a capsule.
std::vector<u8> sampleChains();
std::vector<u8> sampleShapes();

}  // namespace chainWriter
