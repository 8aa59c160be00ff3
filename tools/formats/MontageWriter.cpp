// Model montage writer.
#include "tools/formats/MontageWriter.h"

#include "tools/formats/FormatBytes.h"

namespace montageWriter {

// Packs a montage into one byte vector: a 24-byte header, 8 bytes per entry, then 20 per record.
// The header is written first and already holds both array offsets, so the fields put in the loops
// must keep these sizes. With the four entries of sample(), the records start at 24 + 8 * 4 = 56.
std::vector<u8> build(const Montage& m) {
  constexpr u32 kHeader = 24;
  FormatBytes out;
  out.putU32(0x0047544D);
  out.putU32(2);
  out.putU32(u32(m.entries.size()));
  out.putU32(u32(m.records.size()));
  out.putU32(kHeader);
  out.putU32(kHeader + 8 * u32(m.entries.size()));
  for (const Entry& e : m.entries) {
    out.putU16(e.part);
    out.putU16(e.slot);
    out.putU32(e.mask);
  }
  for (const Record& r : m.records) {
    out.put(r.choices, sizeof r.choices);
    out.putF32(r.scale);
  }
  return out.bytes;
}

std::vector<u8> sample() {
  Montage m;
  m.entries = {{0, 1, 0x1}, {1, 1, 0x2}, {2, 2, 0x5}, {40, 2, 0x2}};
  for (u32 i = 0; i < 3; ++i) {
    Record r;
    r.choices[1] = u8(i & 1);
    r.choices[2] = u8(i);
    r.scale = 1.0f + 0.25f * f32(i);
    m.records.push_back(r);
  }
  return build(m);
}

}  // namespace montageWriter
