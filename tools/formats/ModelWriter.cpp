// Model writer.
#include "tools/formats/ModelWriter.h"

#include <cstring>

#include "tools/formats/FormatBytes.h"

namespace modelWriter {

namespace {

// Serialises a Model into one byte vector. build reserves the header, fills in the counts, then
// appends section after section, storing each start in the header as it is reached; the put
// helpers write one fixed-size record each. Record sizes and field offsets are fixed by the order
// of the puts, so a field added or dropped shifts everything behind it. sampleModel makes a small
// model by hand and sample passes its version 412 form through build.
constexpr u32 kHeaderSize = 144;
constexpr u32 kSectionAlign = 16;
constexpr u32 kNameSize = 64;
// Byte offsets of the texture slots in a material record.
constexpr u32 kSlotOffset[kTextureSlotNum] = {24, 28, 32, 36, 40, 44, 48, 52, 56, 120, 124, 152, 156};

void putF32s(FormatBytes& out, const f32* v, u32 n) {
  for (u32 i = 0; i < n; ++i) out.putF32(v[i]);
}

// Places each field by byte offset in a zeroed record, so the calls may come in any order and
// bytes without a field stay 0.
void putMaterial(FormatBytes& out, const Material& m) {
  u8 rec[160] = {};
  auto word = [&rec](u32 at, const void* v) { std::memcpy(rec + at, v, 4); };
  word(0, &m.flags);
  word(4, &m.switches);
  word(8, &m.techniqueHash);
  for (u32 s = 0; s < kTextureSlotNum; ++s) word(kSlotOffset[s], &m.textures[s]);
  word(60, &m.baseMapFactorW);
  word(64, &m.fresnelFactor);
  word(68, &m.fresnelBias);
  word(72, &m.specularPow);
  word(76, &m.envMapPower);
  for (u32 i = 0; i < 3; ++i) word(80 + 4 * i, &m.lightMapFactor[i]);
  word(96, &m.detailPower);
  word(100, &m.detailWrap);
  word(108, &m.ambientOccBias);
  word(128, &m.parallaxFactor[0]);
  word(132, &m.parallaxFactor[1]);
  word(136, &m.normalMapFlip);
  word(140, &m.heightMapOcc);
  word(144, &m.blend);
  rec[148] = m.alphaRef;
  out.put(rec, sizeof rec);
}

// The puts add up to exactly 52 bytes. The vertex range is split: vertexMax lands at byte 14,
// vertexMin at byte 42.
void putPrimitive(FormatBytes& out, const Primitive& p) {
  out.putU16(p.partNo);
  out.putU16(p.materialNo);
  out.put(&p.enable, 1);
  out.put(&p.lodMask, 1);
  out.put(&p.orderOffset, 1);
  out.put("\0", 1);
  out.putU32(p.flags);
  out.putU16(0);
  out.putU16(p.vertexMax);
  out.putU32(0);
  out.putU32(p.vertexOffset[0]);
  out.putU32(p.vertexOffset[1]);
  out.putU32(p.indexFirst);
  out.putU32(p.indexNum);
  out.putU32(p.baseVertex);
  out.put(p.declIds, 2);
  out.putU16(p.vertexMin);
  out.put(&p.boundNum, 1);
  out.put(&p.paletteNo, 1);
  out.putU16(p.normalMapFirst);
  out.putU32(0);  // the loader's pointer to the first bound record
}

// Three zero words after the joint bring the sphere to byte 16, and the zero word after min and
// after max puts the next field on a 16-byte step again.
void putBound(FormatBytes& out, const Bound& b) {
  out.putU32(b.joint);
  for (u32 i = 0; i < 3; ++i) out.putU32(0);
  putF32s(out, b.sphere, 4);
  putF32s(out, b.min, 3);
  out.putU32(0);
  putF32s(out, b.max, 3);
  out.putU32(0);
  putF32s(out, b.box, 20);
}

// Starts a section at the next boundary and answers its offset.
u32 section(FormatBytes& out) {
  out.alignZero(kSectionAlign);
  return out.size();
}

}  // namespace

// These bytes land at 136 in the file. sampleModel fills them with a byte pattern, so on a sample
// model this call has to come afterwards.
void setLightGroup(Model* m, u32 groups) { std::memcpy(m->headerExtra + 8, &groups, sizeof groups); }

// Each digit is cut to 4 bits, so 16 becomes 0, and bits 4 and 5 stay clear. switchWord(1, 0, 1,
// 0, 0, 0) is 1 | 1 << 10 = 0x401.
u32 switchWord(u32 a, u32 b, u32 c, u32 d, u32 e, u32 f) {
  return (a & 15) | (b & 15) << 6 | (c & 15) << 10 | (d & 15) << 14 | (e & 15) << 18 | (f & 15) << 22;
}

// Mode 1 gives 0x08000000; mode 8 wraps to 0.
u32 blendFlags(u32 mode) { return (mode & 7) << 27; }

std::vector<u8> build(const Model& m) {
  FormatBytes out;
  // The header must exist before the calls below, since u16At, u32At and memcpy overwrite bytes
  // and do not grow the vector.
  out.bytes.resize(kHeaderSize, 0);
  out.u32At(0, kMagic);
  out.u16At(4, m.version);
  out.u16At(6, u16(m.joints.size()));
  out.u16At(8, u16(m.primitives.size()));
  out.u16At(10, u16(m.materials.size()));
  out.u32At(12, m.vertexNum);
  out.u32At(16, u32(m.indices.size()));
  out.u32At(20, m.polygonNum);
  out.u32At(24, u32(m.vertices.size()));
  out.u32At(28, u32(m.vertices2.size()));
  out.u32At(32, u32(m.textures.size()));
  out.u32At(36, u32(m.parts.size()));
  out.u32At(40, u32(m.palettes.size()));
  std::memcpy(&out.bytes[80], m.sphere, 16);
  std::memcpy(&out.bytes[96], m.boxMin, 16);
  std::memcpy(&out.bytes[112], m.boxMax, 16);
  std::memcpy(&out.bytes[128], m.headerExtra, 16);

  // For other versions these vectors are ignored. The counts go triangles, vertices, map, but the
  // arrays follow in reverse order. In the sample the block ends at 144 + 32 + 16 + 64 + 16 = 272,
  // where the joints start.
  if (m.version == 412) {
    for (u32 i = 0; i < 3; ++i) out.putU32(0);
    out.putU32(u32(m.triangles.size()));
    out.putU32(u32(m.normalVertices.size()));
    out.putU32(u32(m.vertexMap.size()));
    out.putU32(m.partMask);
    out.putU32(m.blockWord);
    for (u32 v : m.vertexMap) out.putU32(v);
    for (const auto& v : m.normalVertices) out.put(v.data(), v.size());
    for (u64 t : m.triangles) out.put(&t, 8);
  }

  out.u32At(44, section(out));
  if (!m.joints.empty()) {
    for (const Joint& j : m.joints) {
      out.put(&j.number, 1);
      out.put(&j.parent, 1);
      out.put(&j.mirror, 1);
      out.put(&j.reserved, 1);
      out.putU32(j.word4);
      out.putF32(j.length);
      putF32s(out, j.offset, 3);
    }
    for (size_t i = 0; i < m.joints.size(); ++i) {
      const std::array<f32, 16> unit = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
      // A joint past the end of the matrix list gets the unit matrix, so there is one matrix per
      // joint even when none are given.
      putF32s(out, (i < m.localMatrices.size() ? m.localMatrices[i] : unit).data(), 16);
    }
    for (size_t i = 0; i < m.joints.size(); ++i) {
      const std::array<f32, 16> unit = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
      putF32s(out, (i < m.baseMatrices.size() ? m.baseMatrices[i] : unit).data(), 16);
    }
    std::array<u8, 256> map = m.jointMap;
    if (m.deriveJointMap) {
      map.fill(255);
      // Sample joints numbered 0 and 5 give map[0] = 0 and map[5] = 1, the rest staying 255. Of
      // joints sharing a number, the last one wins.
      for (size_t i = 0; i < m.joints.size(); ++i) map[m.joints[i].number] = u8(i);
    }
    out.put(map.data(), map.size());
    for (const Palette& p : m.palettes) {
      out.putU32(p.count);
      out.put(p.joints, sizeof p.joints);
    }
  }

  out.u32At(48, section(out));
  for (const Part& p : m.parts) {
    out.putU32(p.number);
    for (u32 w : p.reserved) out.putU32(w);
    putF32s(out, p.centre, 3);
    out.putU32(p.reserved2);
  }

  out.u32At(52, section(out));
  for (const std::string& name : m.textures) {
    char field[kNameSize] = {};
    // A name of 64 characters or more is cut to 63, so the zeroed field keeps a terminating zero.
    std::memcpy(field, name.data(), name.size() < kNameSize ? name.size() : kNameSize - 1);
    out.put(field, kNameSize);
  }
  // Materials have no header offset of their own: they begin 64 bytes per texture after the offset
  // stored at 52.
  for (const Material& mat : m.materials) putMaterial(out, mat);

  out.u32At(56, section(out));
  for (const Primitive& p : m.primitives) putPrimitive(out, p);
  // The count is written even when it is 0. A primitive stores just how many bounds it has, so the
  // records must follow primitive order: boundNum 1, 2, 1 in the sample takes records 0, 1-2 and
  // 3.
  out.putU32(u32(m.bounds.size()));
  for (const Bound& b : m.bounds) putBound(out, b);

  out.u32At(60, section(out));
  out.put(m.vertices.data(), m.vertices.size());
  out.u32At(64, section(out));
  out.put(m.vertices2.data(), m.vertices2.size());
  out.u32At(68, section(out));
  out.put(m.indices.data(), m.indices.size() * 2);
  return out.bytes;
}

Model sampleModel(u16 version) {
  Model m;
  m.version = version;
  m.joints.resize(2);
  m.joints[0].number = 0;
  m.joints[0].length = 1.0f;
  m.joints[1].number = 5;
  m.joints[1].parent = 0;
  m.joints[1].offset[1] = 1.0f;
  m.joints[1].length = 0.5f;
  for (u32 j = 0; j < 2; ++j) {
    std::array<f32, 16> local = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, f32(j), 0, 1};
    // The base translation is the negative of the local one, so for joint 1 the moves by +1 and -1
    // in y cancel and the two matrices multiply to the unit matrix.
    std::array<f32, 16> base = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, -f32(j), 0, 1};
    m.localMatrices.push_back(local);
    m.baseMatrices.push_back(base);
  }
  m.palettes.resize(2);
  m.palettes[0].count = 2;
  m.palettes[0].joints[1] = 1;
  m.palettes[1].count = 1;
  m.parts.resize(1);
  m.parts[0].number = 3;
  m.parts[0].centre[1] = 0.5f;
  m.textures = {"sample\\albedo", "sample\\normal_NM"};
  m.materials.resize(2);
  m.materials[0].techniqueHash = 0x12345678;
  m.materials[0].switches = switchWord(1, 0, 1, 0, 0, 0);
  // Texture numbers count from 1, so these are the first and second names above.
  m.materials[0].textures[kBaseMap] = 1;
  m.materials[0].textures[kNormalMap] = 2;
  m.materials[1].techniqueHash = 0x9ABCDEF0;
  m.materials[1].flags = blendFlags(1);
  m.materials[1].textures[kBaseMap] = 1;
  m.materials[1].textures[kGlossMap] = 2;
  // Three primitives over 8 vertices of 16 bytes: the first two run on
  // (end mark + 1 = next start mark), the third starts a new run.
  const u32 stride = 16;
  for (u32 i = 0; i < 3; ++i) {
    Primitive p;
    p.partNo = u16(i == 2 ? 7 : 3);
    p.materialNo = u16(i == 2 ? 1 : 0);
    p.flags = stride | 1u << 16;
    p.vertexMin = u16(i == 2 ? 0 : 4 * i);
    p.vertexMax = u16(i == 2 ? 7 : 4 * i + 3);
    p.indexFirst = 6 * i;
    p.indexNum = 6;
    p.boundNum = u8(i == 1 ? 2 : 1);
    m.primitives.push_back(p);
  }
  m.bounds.resize(4);
  for (u32 i = 0; i < 4; ++i) {
    m.bounds[i].joint = i % 2;
    m.bounds[i].sphere[3] = 1.0f + f32(i);
  }
  // build copies vertexNum and polygonNum as given, so they have to be kept in step with the
  // arrays below by hand.
  m.vertexNum = 8;
  m.polygonNum = 6;
  m.vertices.resize(8 * stride);
  for (size_t i = 0; i < m.vertices.size(); ++i) m.vertices[i] = u8(i * 7 + 1);
  m.vertices2.resize(8 * 4);
  for (size_t i = 0; i < m.vertices2.size(); ++i) m.vertices2[i] = u8(200 - i);
  // 18 indices are three primitives of 6, or the 6 triangles of polygonNum; the modulo keeps each
  // below vertexNum.
  for (u32 i = 0; i < 18; ++i) m.indices.push_back(u16((i * 5) % 8));
  m.sphere[3] = 2.0f;
  const f32 lo[4] = {-1, -2, -3, 0}, hi[4] = {1, 2, 3, 0};
  std::memcpy(m.boxMin, lo, sizeof lo);
  std::memcpy(m.boxMax, hi, sizeof hi);
  for (u32 i = 0; i < 16; ++i) m.headerExtra[i] = u8(0xA0 + i);
  if (version == 412) {
    // Vertex numbers sit at bits 0, 21 and 42, giving the triangles 0, 1, 2 and 2, 3, 0 over the
    // four vertices below.
    m.triangles = {0 | u64(1) << 21 | u64(2) << 42, 2 | u64(3) << 21 | u64(0) << 42};
    m.normalVertices.resize(4);
    for (u32 i = 0; i < 4; ++i) m.normalVertices[i][0] = u8(i);
    m.vertexMap = {0, 1 | 12u << 21, 2, 0x80000000u};
    m.partMask = 1u << 3;
  }
  return m;
}

std::vector<u8> sample() { return build(sampleModel(412)); }

}  // namespace modelWriter
