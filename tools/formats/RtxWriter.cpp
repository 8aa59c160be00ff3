// Render-target texture description writer.
#include "tools/formats/RtxWriter.h"

#include "tools/formats/FormatBytes.h"

namespace rtxWriter {

// Writes a target as a fixed 40-byte header with no pixel data; the other functions only fill in a
// Target and pass it here. Levels and images are cut to 8 bits and the sizes to 16.
std::vector<u8> build(const Target& t) {
  FormatBytes out;
  out.putU32(0x00585452);
  // Kind sits in bits 16 to 19, colour mode in 20 to 22 and the flags in 24 and 25. sample() gives
  // 0x03020070.
  out.putU32(112 | (t.kind & 0xF) << 16 | (t.colourMode & 7) << 20 | u32(t.screenRelative) << 24 |
             u32(t.renderTarget) << 25);
  const u8 counts[2] = {u8(t.levels), u8(t.images)};
  out.put(counts, 2);
  out.putU16(0);
  out.putU16(u16(t.width));
  out.putU16(u16(t.height));
  out.putU16(u16(t.depth));
  out.putU16(0);
  out.putU32(t.code);
  for (f32 v : t.range) out.putF32(v);
  return out.bytes;
}

std::vector<u8> sample() {
  Target t;
  t.screenRelative = true;
  t.width = 2048;
  t.height = 1024;
  return build(t);
}

std::vector<u8> cubeInterp() {
  Target t;
  t.kind = 3;
  t.width = t.height = 64;
  t.levels = 5;
  return build(t);
}

std::vector<u8> tempScene() {
  Target t;
  t.screenRelative = true;
  t.width = t.height = 4096;
  return build(t);
}

std::vector<u8> keyItem() {
  Target t;
  t.width = t.height = 256;
  return build(t);
}

}  // namespace rtxWriter
