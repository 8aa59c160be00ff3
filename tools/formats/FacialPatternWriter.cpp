// Facial pattern table writer.
#include "tools/formats/FacialPatternWriter.h"

#include "tools/formats/FormatBytes.h"

// Writes the entry records with zero offsets, then appends each entry's floats and patches its
// offset to where they begin; jaw fills such a table for one joint.
std::vector<u8> FacialPatternWriter::build() const {
  FormatBytes out;
  out.bytes.assign(24, 0);
  out.u16At(6, u16(entries.size()));
  for (const Entry& e : entries) {
    const u8 head[4] = {e.layout, e.component, 0, e.joint};
    out.put(head, 4);
    out.putU32(0);
    out.putU32(0);
    out.putU32(0);  // patched below
  }
  for (size_t i = 0; i < entries.size(); ++i) {
    // For the two jaw entries the values start at 24 + 32 = 56, and the second entry's at 56 + 8 *
    // 4 = 88.
    out.u32At(u32(24 + 16 * i + 12), out.size());
    for (f32 v : entries[i].values) out.putF32(v);
  }
  return out.bytes;
}

FacialPatternWriter FacialPatternWriter::jaw(u8 jointNo) {
  FacialPatternWriter w;
  // About x by 0.4 rad for the open jaw: (sin 0.2, 0, 0, cos 0.2).
  w.entries.push_back({3, 0, jointNo, {0, 0, 0, 1, 0.19866933f, 0, 0, 0.98006658f}});
  w.entries.push_back({1, 1, jointNo, {0, 0, 0, 0, -1.5f, 0.5f}});
  return w;
}
