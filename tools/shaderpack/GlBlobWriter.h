// Writer of the GL backend's shader blob (the bytes a shader record's code
// block holds for the GL backend): header, uniform-block, sampler, input and
// varying tables, then the GLSL 330 source with its terminating zero.
#pragma once

#include <string>
#include <vector>

#include "core/ZeTypes.h"

namespace glBlobWriter {

struct Block {
  std::string name;
  u32 slot = 0;  // constant-buffer slot 0-11
  u32 size = 0;  // bytes, a multiple of 16
};
struct Sampler {
  std::string name;  // the sampler uniform of the source
  u32 texture = 0;   // texture slot
  u32 sampler = 0;   // sampler-state slot paired with it
};
struct Input {
  std::string semantic;  // POSITION, COLOR, TEXCOORD...
  u32 index = 0;
  u32 location = 0;  // the layout(location) of the source
};

enum Stage : u8 { kVertex = 0, kPixel = 1, kGeometry = 2 };

struct Blob {
  u8 stage = kVertex;
  std::string technique;
  std::vector<Block> blocks;
  std::vector<Sampler> samplers;
  std::vector<Input> inputs;
  std::vector<std::string> varyings;
  std::string source;  // starts with its #version line
};

std::vector<u8> build(const Blob& blob);

}  // namespace glBlobWriter
