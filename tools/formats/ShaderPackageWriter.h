// Writer of compiled shader packages ("bfx", BFX version 0x2017) with dummy
// byte code, for tests, fuzz seeds and the demo tree.
//
// Layout written: the 12-byte header, the constant buffer records, the
// parameter records, the technique records, then per technique its
// description block and its code block. A description block holds, in this
// order: the 44-byte head, the switch records, each switch's value-name
// pointers, the names (each padded to 4 bytes), the pipeline table, the
// vertex, pixel and geometry shader pointer arrays and the shader records.
// Every pointer is an offset from the start of its block; a shader's code
// offset counts from the start of the technique's code block.
#pragma once

#include <string>
#include <vector>

#include "core/ZeTypes.h"

namespace shaderPackageWriter {

constexpr u32 kMagic = 0x00584642;  // "BFX\0"
constexpr u16 kVersion = 0x2017;

struct ConstantBuffer {
  std::string name;  // at most 55 characters
  u32 size = 0;      // bytes
};

struct Parameter {
  u32 hash = 0;
  u8 type = 0;   // 0 texture, 1 bool, 2 s32, 3 f32, 4 / 5 float4 registers, 6 object
  u8 count = 1;  // float4 registers of types 4 and 5
  u16 carried = 0;
};

struct Shader {
  std::vector<u8> code;         // placed in the code block, in shader order
  u32 flags = 0;                // other bits of the flag word; the counts are filled in
  std::vector<u32> constants;   // references: low byte the package's buffer number
  std::vector<u32> parameters;  // references (see valueRef, textureRef)
};

struct Switch {
  std::string name;
  u32 stride = 1;  // of the switch's digit in the variation number
  std::vector<std::string> values;
};

struct Technique {
  u32 hash = 0;  // of the technique name
  u32 variations = 1;
  std::vector<u32> pipeline;  // pass x variations + variation (see pipelineWord)
  std::vector<Switch> switches;
  std::vector<Shader> vertex, pixel, geometry;
};

struct Package {
  std::vector<ConstantBuffer> buffers;
  std::vector<Parameter> parameters;
  std::vector<Technique> techniques;
};

std::vector<u8> build(const Package& package);

// A parameter reference to package parameter `parameter` kept at byte
// `offset` of the shader's constant buffer number `buffer` (its place in the
// shader's own list).
u32 valueRef(u32 parameter, u32 buffer, u32 offset);
// A reference to texture parameter `parameter` bound at `slot`.
u32 textureRef(u32 parameter, u32 slot);
// A pipeline word; an index at or above its kind's count means none.
u32 pipelineWord(u32 pixel, u32 vertex, u32 geometry);
// Dummy byte code: `size` bytes of a pattern of `seed`.
std::vector<u8> dummyCode(u32 seed, u32 size);
// The shader system's name hash (the complement of the CRC-32 of the
// lower-cased name).
u32 hashName(const char* name);

// A small package (fuzz seeds, demo data, tests): two techniques sharing a
// constant buffer, a texture and value parameters, two switches, and
// vertex, pixel and geometry shaders.
Package samplePackage();
std::vector<u8> sample();

}  // namespace shaderPackageWriter
