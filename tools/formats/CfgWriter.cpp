// Configuration resource writer.
#include "tools/formats/CfgWriter.h"

#include "tools/formats/FormatBytes.h"

// The output is a header, one 16-byte record per section, the sections' tables and last the string
// pool. Offsets not yet known are written as zeros and patched once their target's position is
// reached. Text is referenced by its offset within the pool, which is gathered separately and
// appended at the end.
std::vector<u8> CfgWriter::build() const {
  FormatBytes out;
  std::string pool;
  auto addText = [&](const std::string& s) {
    const u32 at = u32(pool.size());
    pool += s;
    pool.push_back('\0');
    return at;
  };
  out.putU32(0x00474643);
  out.putU16(1);
  out.putU16(u16(sections.size()));
  out.putU32(0);  // pool offset, patched below
  for (size_t s = 0; s < sections.size(); ++s) {
    out.putU32(0);
    out.putU16(0);
    out.putU16(0);
    out.putU32(0);
    out.putU32(0);
  }
  for (size_t s = 0; s < sections.size(); ++s) {
    const Section& section = sections[s];
    const u32 rec = u32(12 + 16 * s);
    out.u32At(rec, addText(section.name));
    out.u16At(rec + 4, u16(section.columns.size()));
    out.u16At(rec + 6, u16(section.keys.size()));
    out.u32At(rec + 8, out.size());
    for (const std::string& c : section.columns) out.putU32(addText(c));
    const u32 keyTable = out.size();
    out.u32At(rec + 12, keyTable);
    for (size_t k = 0; k < section.keys.size(); ++k) out.putU32(0);
    for (size_t k = 0; k < section.keys.size(); ++k) {
      const Key& key = section.keys[k];
      out.u32At(u32(keyTable + 4 * k), out.size());
      out.putU32(addText(key.name));
      // Each key row holds one word per column: missing values become empty strings and surplus
      // ones are left out.
      for (size_t c = 0; c < section.columns.size(); ++c)
        out.putU32(addText(c < key.values.size() ? key.values[c] : std::string()));
    }
  }
  out.u32At(8, out.size());
  out.put(pool.data(), pool.size());
  return out.bytes;
}
