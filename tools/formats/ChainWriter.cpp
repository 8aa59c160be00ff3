// Chain and chain-collision writers.
#include "tools/formats/ChainWriter.h"

#include "tools/formats/FormatBytes.h"

namespace chainWriter {

namespace {

// Turns chains, joints and collision shapes into file bytes, field by field through FormatBytes,
// with zeros filling the gaps. buildChains collects the chain table and joint records in a
// separate body first, because its header states the body's size; buildShapes writes straight
// through, as its records have a fixed 64 bytes. The two headers hold size and count in opposite
// order. The sample functions fill small inputs and pass them to these builders.
constexpr u32 kVersion = 0x00080618;

void putZeros(FormatBytes& out, u32 n) {
  for (u32 i = 0; i < n; ++i) out.bytes.push_back(0);
}

void putF32s(FormatBytes& out, const f32* v, u32 n) {
  for (u32 i = 0; i < n; ++i) out.putF32(v[i]);
}

}  // namespace

std::vector<u8> buildChains(const std::vector<Chain>& chains) {
  FormatBytes body;
  // Joint records start after the table of 32-byte chain records. With the two sample chains that
  // is byte 64: the first stores 64, and the second, after five joints of 96 bytes, stores 544 -
  // 32 = 512.
  u32 jointAt = u32(chains.size()) * 32;
  for (u32 c = 0; c < chains.size(); ++c) {
    const Chain& chain = chains[c];
    body.bytes.push_back(u8(chain.joints.size()));
    body.bytes.push_back(chain.kind);
    putZeros(body, 2);
    body.putS32(s32(jointAt - c * 32));
    putZeros(body, 8);
    body.putF32(chain.gravityScale);
    body.putF32(chain.timeScale);
    body.putF32(chain.speedDumpScale);
    putZeros(body, 4);
    jointAt += u32(chain.joints.size()) * 96;
  }
  for (const Chain& chain : chains)
    for (const Joint& j : chain.joints) {
      const u32 start = body.size();
      body.bytes.push_back(j.flags);
      putZeros(body, 3);
      body.putU16(j.jointNo);
      body.bytes.push_back(u8(j.links.size()));
      putZeros(body, 9);
      putF32s(body, j.angleMin, 3);
      body.putF32(j.spring);
      putF32s(body, j.angleMax, 3);
      body.putF32(j.linkDump);
      body.putF32(j.mass);
      body.bytes.push_back(j.angleLimit);
      body.bytes.push_back(j.collisionKind);
      putZeros(body, 2);
      body.putF32(j.radius);
      body.putF32(j.drag);
      // Eight slots are written whatever the link count, spare ones as 0, so the fields after them
      // stay at fixed offsets.
      for (u32 k = 0; k < 8; ++k) body.bytes.push_back(k < j.links.size() ? j.links[k] : 0);
      body.putF32(j.friction);
      body.putF32(j.poseSoftness);
      body.putF32(j.bendStiffness);
      // The fields end at byte 84, so 12 zeros complete the 96 bytes that jointAt counts on; a new
      // field must come out of this padding.
      putZeros(body, 96 - (body.size() - start));
    }
  FormatBytes out;
  out.putU32(0x004E4843);
  out.putU32(kVersion);
  out.putU32(body.size());
  out.putU32(u32(chains.size()));
  out.put(body.bytes.data(), body.bytes.size());
  return out.bytes;
}

std::vector<u8> buildShapes(const std::vector<Shape>& shapes) {
  FormatBytes out;
  out.putU32(0x004C4343);
  out.putU32(kVersion);
  out.putU32(u32(shapes.size()));
  out.putU32(u32(shapes.size()) * 64);
  for (const Shape& s : shapes) {
    out.putU32(s.flags);
    out.putU16(s.jointNo);
    out.putU16(s.jointNo2);
    out.bytes.push_back(s.kind);
    putZeros(out, 7);
    putF32s(out, s.pos, 3);
    out.putU32(s.hitAttr);
    putF32s(out, s.pos2, 3);
    out.putF32(s.radius);
    putF32s(out, s.angle, 3);
    putZeros(out, 4);
  }
  return out.bytes;
}

std::vector<u8> sampleChains() {
  Chain strand;
  for (u16 i = 0; i < 5; ++i) {
    Joint j;
    j.flags = i == 0 ? 1 : 0;
    j.jointNo = u16(10 + i);
    // Neighbours link both ways and the ends have one link: joint 10 gets {11}, joint 11 gets {10,
    // 12}, joint 14 gets {13}.
    if (i > 0) j.links.push_back(u8(9 + i));
    if (i < 4) j.links.push_back(u8(11 + i));
    j.spring = 0.5f;
    j.radius = 2.0f;
    j.angleLimit = 1;
    for (u32 a = 0; a < 3; ++a) {
      j.angleMin[a] = -1.0f;
      j.angleMax[a] = 1.0f;
    }
    strand.joints.push_back(j);
  }
  Chain pair;
  pair.kind = 2;
  Joint a;
  a.jointNo = 20;
  a.links = {21};
  Joint b;
  b.jointNo = 21;
  b.links = {20};
  b.collisionKind = 2;
  pair.joints = {a, b};
  return buildChains({strand, pair});
}

std::vector<u8> sampleShapes() {
  Shape sphere;
  sphere.jointNo = 1;
  sphere.radius = 5.0f;
  sphere.hitAttr = 3;
  Shape capsule;
  capsule.jointNo = 2;
  capsule.jointNo2 = 3;
  capsule.kind = 1;
  capsule.pos2[1] = 10.0f;
  capsule.radius = 2.0f;
  return buildShapes({sphere, capsule});
}

}  // namespace chainWriter
