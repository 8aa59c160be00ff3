// Shape writer.
#include "tools/formats/ShapeWriter.h"

#include "tools/formats/FormatBytes.h"

namespace shapeWriter {

// Writes targets, keys and then the keys' raw bytes, with no offsets stored: a key's data starts
// where the sizes of the keys before it end. build copies the numbers as given, so target indices
// and sizes must already agree; sample makes such a set.
std::vector<u8> build(const Shape& shape) {
  FormatBytes out;
  out.putU32(0x00504853);
  out.putU16(2);
  out.putU16(u16(shape.targets.size()));
  out.putU16(u16(shape.keys.size()));
  out.putU16(0);
  for (const Target& t : shape.targets) {
    out.putU16(0);
    out.putU16(t.part);
    out.putU32(t.tag);
    out.putU16(t.width);
    out.putU16(t.height);
    out.putU32(0);
  }
  for (const Key& k : shape.keys) {
    out.putU16(0);
    out.putU16(k.target);
    out.putU32(k.tag);
    for (u32 i = 0; i < 5; ++i) out.putU32(0);
    out.putU32(k.code);
    out.putU32(u32(k.data.size()));
  }
  // Has to follow the order of the key records: the sample's sizes 16, 64 and 16 put the data at
  // 0, 16 and 80 of this block.
  for (const Key& k : shape.keys) out.put(k.data.data(), k.data.size());
  return out.bytes;
}

std::vector<u8> sample() {
  Shape s;
  s.targets.push_back({3, 4, 4, 0x11});
  s.targets.push_back({40, 8, 2, 0x22});
  auto key = [](u16 target, u32 code, u32 bytes, u8 seed) {
    Key k;
    k.target = target;
    k.code = code;
    k.tag = seed;
    for (u32 i = 0; i < bytes; ++i) k.data.push_back(u8(seed + i * 7));
    return k;
  };
  s.keys.push_back(key(0, 28, 4 * 4, 1));      // 8-bit texels
  s.keys.push_back(key(1, 21, 8 * 2 * 4, 2));  // 32-bit texels
  s.keys.push_back(key(0, 28, 4 * 4, 3));
  return build(s);
}

}  // namespace shapeWriter
