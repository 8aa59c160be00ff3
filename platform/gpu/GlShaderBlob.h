// The shader blob the GL backend reads from a shader record's code block: a
// header, tables of uniform blocks, samplers, vertex inputs and stream-output
// varyings, then GLSL 330 source. Read through a bounds-checked reader; the
// layout is written by tools/shaderpack and tests/platform/make_test_glblob.py.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/os/OsTypes.h"

namespace gpu::gl {

using ::os::u8, ::os::u16, ::os::u32;

// Layout (little-endian):
//   0  u32 magic            kBlobMagic
//   4  u16 version          kBlobVersion
//   6  u8  stage            0 vertex, 1 pixel, 2 geometry
//   7  u8  block count      at most kMaxBlocks
//   8  u8  sampler count    at most kMaxSamplers
//   9  u8  input count      at most kMaxInputs (vertex stage only)
//  10  u8  varying count    at most kMaxVaryings (vertex and geometry stages)
//  11  u8  reserved         0
//  12  u32 source size      bytes of source, its terminating zero included
//  16  char technique[32]   zero-terminated
//  48  blocks   {char name[32]; u8 slot; u8 pad[3]; u32 size}     40 bytes each
//      samplers {char name[32]; u8 texture; u8 sampler; u8 pad[2]} 36 bytes each
//      inputs   {char semantic[16]; u8 index; u8 location; u8 pad[2]} 20 bytes each
//      varyings {char name[32]}                                   32 bytes each
//      source   GLSL text, one zero at its end and none before; the blob ends there.
constexpr u32 kBlobMagic = 0x4C475747;  // "GWGL"
constexpr u16 kBlobVersion = 1;
constexpr u32 kBlobHeaderSize = 48;
constexpr u32 kBlobBlockSize = 40, kBlobSamplerSize = 36, kBlobInputSize = 20, kBlobVaryingSize = 32;
constexpr u32 kBlobNameSize = 32, kBlobSemanticSize = 16;
// Constant-buffer slots 0-11 per stage: stage x 12 + slot is the uniform
// block binding, and 3 x 12 = 36 bindings is what every GL 3.3 driver offers.
constexpr u32 kMaxBlocks = 12;
constexpr u32 kMaxSamplers = 16;
constexpr u32 kMaxInputs = 16;
constexpr u32 kMaxVaryings = 16;

struct BlobBlock {
  std::string mName;
  u32 mSlot = 0;
  u32 mSize = 0;  // bytes of the block as the package lays it out (std140)
};
struct BlobSampler {
  std::string mName;
  u32 mTextureSlot = 0;
  u32 mSamplerSlot = 0;
};
struct BlobInput {
  std::string mSemantic;  // upper case, as input layouts name it
  u32 mIndex = 0;
  u32 mLocation = 0;
};

struct ShaderBlob {
  u32 mStage = 0;
  std::string mTechnique;
  std::vector<BlobBlock> mBlocks;
  std::vector<BlobSampler> mSamplers;
  std::vector<BlobInput> mInputs;
  std::vector<std::string> mVaryings;
  std::string mSource;
};

// False with `error` naming the field that failed ("bad magic", "sampler 2
// slot"...), and `out->mTechnique` set when the header got that far.
bool readShaderBlob(const void* data, size_t size, ShaderBlob* out, std::string* error);
// Whether an input layout may name this semantic.
bool isKnownSemantic(std::string_view semantic);

}  // namespace gpu::gl
