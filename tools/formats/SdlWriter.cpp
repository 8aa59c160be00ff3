// Scheduler timeline writer.
#include "tools/formats/SdlWriter.h"

#include <cstring>

#include "tools/formats/FormatBytes.h"

// Builds a timeline from tracks and a string pool. Callers add texts and resources first and store
// the returned pool offsets in track values. build() then appends the track names to a copy of the
// pool, so those offsets stay valid and the writer itself is unchanged. The pool goes last, and
// its offset is patched into the header.
u32 SdlWriter::addText(const std::string& text) {
  const u32 at = u32(pool.size());
  pool += text;
  pool.push_back('\0');
  return at;
}

u32 SdlWriter::addResource(u32 classId, const std::string& path) {
  const u32 at = u32(pool.size());
  pool.append(reinterpret_cast<const char*>(&classId), 4);
  pool += path;
  pool.push_back('\0');
  return at;
}

std::vector<u8> SdlWriter::build() const {
  FormatBytes out;
  std::string names = pool;
  out.putU32(0x004C4453);
  out.putU16(17);
  out.putU16(u16(tracks.size()));
  out.putU32(frameWord);
  out.putU32(markerTrack);
  out.putU32(0);  // pool offset, patched below
  std::vector<u32> nameAt;
  for (const Track& t : tracks) {
    // An empty name reads the pool's leading zero byte.
    nameAt.push_back(t.name.empty() ? 0 : u32(names.size()));
    if (!t.name.empty()) {
      names += t.name;
      names.push_back('\0');
    }
    out.bytes.push_back(t.type);
    out.bytes.push_back(t.propertyType);
    out.putU16(u16(t.keys.size()));
    out.putU32(t.line);
    out.putU32(nameAt.back());
    out.putU32(t.classOrElement);
    out.putU32(0);
    out.putU32(0);
  }
  for (size_t i = 0; i < tracks.size(); ++i) {
    const Track& t = tracks[i];
    if (t.keys.empty() && t.values.empty()) continue;
    // The header takes 20 bytes and each track record 24, ending in the key and value offsets.
    // Tracks with neither keys nor values were skipped above and keep both offsets at 0.
    const u32 rec = u32(20 + 24 * i);
    out.alignZero(4);
    out.u32At(rec + 16, out.size());
    out.put(t.keys.data(), t.keys.size() * 4);
    out.u32At(rec + 20, out.size());
    out.put(t.values.data(), t.values.size());
  }
  out.u32At(16, out.size());
  out.put(names.data(), names.size());
  return out.bytes;
}
