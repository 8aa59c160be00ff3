// Shader package writer.
#include "tools/formats/ShaderPackageWriter.h"

#include <cstring>

#include "core/math/ZeCrc.h"
#include "tools/formats/FormatBytes.h"

namespace shaderPackageWriter {

namespace {

// Serialises a package in two stages. buildTechnique turns each technique into a description block
// and a code block, reserving heads and pointer arrays and patching them as their targets are
// placed. build() writes the shared buffer and parameter tables, then the technique records with
// the block sizes, then the blocks themselves. The reference helpers pack the words that shaders
// and pipelines carry, and samplePackage shows them used together.
constexpr u32 kHeadSize = 44;
constexpr u32 kSwitchSize = 12;
constexpr u32 kVertexFixed = 112, kOtherFixed = 80;
constexpr u32 kConstantNameSize = 56;

// One description block and its code block.
void buildTechnique(const Technique& t, std::vector<u8>* desc, std::vector<u8>* code) {
  FormatBytes d;
  d.bytes.resize(kHeadSize, 0);
  const u32 switchAt = d.size();
  d.bytes.resize(switchAt + kSwitchSize * t.switches.size(), 0);
  // Returns where the name starts. The terminating zero is included and the end is padded to 4, so
  // that the word arrays that follow stay aligned: "A" takes 4 bytes.
  auto putName = [&d](const std::string& s) {
    const u32 at = d.size();
    d.put(s.c_str(), s.size() + 1);
    d.alignZero(4);
    return at;
  };
  for (size_t i = 0; i < t.switches.size(); ++i) {
    const Switch& s = t.switches[i];
    const u32 rec = switchAt + kSwitchSize * u32(i);
    const u32 array = d.size();
    // The pointer array is reserved before any name is added, which keeps it contiguous while the
    // names grow the block behind it.
    d.bytes.resize(array + 4 * s.values.size(), 0);
    for (size_t v = 0; v < s.values.size(); ++v) d.u32At(array + 4 * u32(v), putName(s.values[v]));
    d.u32At(rec, putName(s.name));
    // The value count takes the top byte and the stride the low 24 bits. Stride 2 with three
    // values gives 0x03000002.
    d.u32At(rec + 4, (s.stride & 0xFFFFFF) | u32(s.values.size()) << 24);
    d.u32At(rec + 8, array);
  }
  const u32 pipelineAt = d.size();
  for (u32 w : t.pipeline) d.putU32(w);
  // This order fixes the layout of the arrays and shader records, and also the meaning of k below:
  // 0 is the vertex list, which has the larger record.
  const std::vector<Shader>* lists[3] = {&t.vertex, &t.pixel, &t.geometry};
  u32 arrays[3];
  for (u32 k = 0; k < 3; ++k) {
    arrays[k] = d.size();
    d.bytes.resize(arrays[k] + 4 * lists[k]->size(), 0);
  }
  std::vector<u8> codeBlock;
  for (u32 k = 0; k < 3; ++k) {
    for (size_t n = 0; n < lists[k]->size(); ++n) {
      const Shader& s = (*lists[k])[n];
      const u32 fixed = k == 0 ? kVertexFixed : kOtherFixed;
      const u32 rec = d.size();
      d.u32At(arrays[k] + 4 * u32(n), rec);
      d.bytes.resize(rec + fixed + 4 * s.parameters.size(), 0);
      d.u32At(rec + 4, u32(codeBlock.size()));
      d.u32At(rec + 8, u32(s.code.size()));
      codeBlock.insert(codeBlock.end(), s.code.begin(), s.code.end());
      // Bits 9 to 23 of the caller's flags are cleared and replaced by the counts: 5 bits of
      // constants, then 10 of parameters. Two of each with no other flags give 0x8400.
      const u32 flags = (s.flags & ~0x00FFFE00u) | u32(s.constants.size() & 31) << 9 |
                        u32(s.parameters.size() & 0x3FF) << 14;
      // The flag word is followed by room for 16 constant references, which ends exactly at the
      // fixed size: 48 + 64 = 112 for vertex shaders and 16 + 64 = 80 for the others.
      const u32 flagsAt = k == 0 ? 44 : 12, constantsAt = k == 0 ? 48 : 16;
      d.u32At(rec + flagsAt, flags);
      // A seventeenth reference would land on the first parameter reference, so the loop stops at
      // 16.
      for (size_t c = 0; c < s.constants.size() && c < 16; ++c)
        d.u32At(rec + constantsAt + 4 * u32(c), s.constants[c]);
      for (size_t p = 0; p < s.parameters.size(); ++p) d.u32At(rec + fixed + 4 * u32(p), s.parameters[p]);
    }
  }
  // Eleven words fill the 44 bytes reserved at the start. The counts run pixel, vertex, geometry,
  // but the array offsets run vertex, pixel, geometry.
  const u32 head[11] = {u32(t.pipeline.size()),
                        u32(t.switches.size()),
                        t.variations,
                        u32(t.pixel.size()),
                        u32(t.vertex.size()),
                        u32(t.geometry.size()),
                        switchAt,
                        pipelineAt,
                        arrays[0],
                        arrays[1],
                        arrays[2]};
  for (u32 i = 0; i < 11; ++i) d.u32At(4 * i, head[i]);
  *desc = std::move(d.bytes);
  *code = std::move(codeBlock);
}

}  // namespace

// The offset is kept in 4-byte units, so a remainder is lost. valueRef(2, 1, 16) is 2 | 1 << 10 |
// 4 << 14 = 0x10402.
u32 valueRef(u32 parameter, u32 buffer, u32 offset) {
  return (parameter & 0x3FF) | (buffer & 0xF) << 10 | ((offset / 4) & 0x3FFF) << 14;
}

u32 textureRef(u32 parameter, u32 slot) { return (parameter & 0x3FF) | (slot & 0xF) << 10; }

// Pixel and vertex indices get 11 bits each and geometry the upper 10. pipelineWord(1, 0, 1) is
// 0x00400001.
u32 pipelineWord(u32 pixel, u32 vertex, u32 geometry) {
  return (pixel & 0x7FF) | (vertex & 0x7FF) << 11 | geometry << 22;
}

std::vector<u8> dummyCode(u32 seed, u32 size) {
  std::vector<u8> code(size);
  for (u32 i = 0; i < size; ++i) code[i] = u8(seed * 31 + i * 7 + 3);
  return code;
}

// Only A to Z are folded, independent of the locale, so names differing just in ASCII case hash
// alike.
u32 hashName(const char* name) {
  std::string lowered(name);
  for (char& c : lowered)
    if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
  return ZeCrc::hashBytes(lowered.data(), lowered.size());
}

std::vector<u8> build(const Package& p) {
  FormatBytes out;
  out.putU32(kMagic);
  out.putU16(kVersion);
  out.putU16(u16(p.techniques.size()));
  out.putU16(u16(p.buffers.size()));
  out.putU16(u16(p.parameters.size()));
  for (const ConstantBuffer& b : p.buffers) {
    out.putU32(0);
    out.putU32(b.size);
    char name[kConstantNameSize] = {};
    // At most 55 bytes are copied into the zeroed field, so the name always ends in a zero.
    std::memcpy(name, b.name.data(),
                b.name.size() < kConstantNameSize ? b.name.size() : kConstantNameSize - 1);
    out.put(name, kConstantNameSize);
  }
  for (const Parameter& q : p.parameters) {
    out.putU32(q.hash);
    out.put(&q.type, 1);
    out.put(&q.count, 1);
    out.putU16(q.carried);
  }
  // The technique records hold block sizes and come before all blocks, so every block is built and
  // kept until the last record is written.
  std::vector<std::vector<u8>> descs(p.techniques.size()), codes(p.techniques.size());
  for (size_t i = 0; i < p.techniques.size(); ++i) {
    buildTechnique(p.techniques[i], &descs[i], &codes[i]);
    out.putU32(p.techniques[i].hash);
    out.putU32(u32(descs[i].size()));
    out.putU32(u32(codes[i].size()));
    out.putU32(0);
  }
  for (size_t i = 0; i < p.techniques.size(); ++i) {
    out.put(descs[i].data(), descs[i].size());
    out.put(codes[i].data(), codes[i].size());
  }
  return out.bytes;
}

Package samplePackage() {
  Package p;
  p.buffers = {{"cbGwSample", 64}, {"cbGwShared", 32}};
  p.parameters = {{hashName("gGwSampleColor"), 4, 1, 0},
                  {hashName("GwSamplerSampleMap"), 0, 1, 0x0102},
                  {hashName("gGwSampleScale"), 3, 1, 0},
                  {hashName("gGwSampleFlag"), 1, 1, 0}};

  Technique a;
  a.hash = hashName("tGwSampleA");
  a.switches = {{"GW_FOG", 1, {"OFF", "ON"}}, {"GW_MODE", 2, {"A", "B", "C"}}};
  a.variations = 6;
  // Two fog values times three modes make the 6 variations. GW_FOG has stride 1, so v % 2 is its
  // value and picks the pixel shader. Geometry index 1 means none, as there is only one geometry
  // shader.
  for (u32 v = 0; v < 6; ++v) a.pipeline.push_back(pipelineWord(v % 2, 0, 1));
  Shader vs;
  vs.code = dummyCode(1, 40);
  vs.constants = {0, 1};
  vs.parameters = {valueRef(0, 0, 0), valueRef(2, 1, 16)};
  a.vertex.push_back(vs);
  Shader ps0;
  ps0.code = dummyCode(2, 24);
  ps0.constants = {0};
  ps0.parameters = {textureRef(1, 0), valueRef(0, 0, 32)};
  Shader ps1;  // no references at all
  ps1.code = dummyCode(3, 16);
  a.pixel = {ps0, ps1};
  Shader gs;
  gs.code = dummyCode(4, 12);
  gs.constants = {1};
  // Buffer 0 is the first in this shader's own list, which names package buffer 1, cbGwShared.
  gs.parameters = {valueRef(3, 0, 4)};
  a.geometry.push_back(gs);

  Technique b;
  b.hash = hashName("tGwSampleB");
  b.variations = 1;
  // With a single variation, two words make two passes. Geometry index 0 means none here because
  // the technique has no geometry shaders.
  b.pipeline = {pipelineWord(0, 0, 0), pipelineWord(0, 0, 0)};
  Shader vsb;
  vsb.code = dummyCode(5, 20);
  vsb.constants = {1};
  vsb.parameters = {valueRef(2, 0, 8)};
  b.vertex.push_back(vsb);
  Shader psb;
  psb.code = dummyCode(6, 8);
  psb.parameters = {textureRef(1, 1)};
  b.pixel.push_back(psb);

  p.techniques = {a, b};
  return p;
}

std::vector<u8> sample() { return build(samplePackage()); }

}  // namespace shaderPackageWriter
