// SPAC and DNRS writing: headers, tables and data laid out as the formats say,
// reserved words and padding zero.
#include "tools/sound/PackageWriter.h"

#include <cstring>

namespace {
// Builds the bytes of two sound files in memory, low byte of each word first. writeSpac collects
// source headers and sample data in two buffers first, because the offsets in the file header
// depend on how much the sources take. writeDnrs has no offsets to work out and appends fixed-size
// records after a 16-byte header.
constexpr u32 kFwseHeader = 856;

void put(std::vector<u8>& out, u32 v) {
  for (u32 i = 0; i < 4; ++i) out.push_back(u8(v >> (8 * i)));
}
}  // namespace

std::vector<u8> writeSpac(const SpacDesc& desc) {
  std::vector<u8> headers, data;
  for (const std::vector<u8>& file : desc.sources) {
    // A file shorter than its header counts as absent: a single 0xFFFFFFFF word takes its place
    // and no data is added, so later sources keep their index.
    if (file.size() < kFwseHeader) {
      put(headers, 0xFFFFFFFFu);
      continue;
    }
    headers.insert(headers.end(), file.begin(), file.begin() + kFwseHeader);
    data.insert(data.end(), file.begin() + kFwseHeader, file.end());
  }
  // The strides 20 and 44 must match the five and eleven words written per entry below. One absent
  // source, one program and two splits give 36, 56 and 144.
  const u32 programAt = 32 + u32(headers.size());
  const u32 splitAt = programAt + 20 * u32(desc.programs.size());
  const u32 dataAt = splitAt + 44 * u32(desc.splits.size());
  std::vector<u8> out{'S', 'P', 'A', 'C'};
  for (u32 w : {4u, u32(desc.sources.size()), u32(desc.programs.size()), u32(desc.splits.size()), programAt,
                splitAt, dataAt})
    put(out, w);
  out.insert(out.end(), headers.begin(), headers.end());
  for (const SpacDesc::Program& p : desc.programs)
    for (u32 w : {p.id, p.splitNum, p.volume, u32(p.pitch), 0u}) put(out, w);
  for (const SpacDesc::Split& s : desc.splits)
    for (u32 w : {s.programID, s.splitID, s.volume, u32(s.pitch), s.attack, s.decay, u32(s.sustainTime),
                  u32(s.sustainLevel), s.release, s.flanging, u32(s.source)})
      put(out, w);
  out.insert(out.end(), data.begin(), data.end());
  return out;
}

std::vector<u8> writeDnrs(const std::vector<DnrsRecord>& records) {
  std::vector<u8> out;
  if (records.empty()) return out;
  for (u32 w : {0x53524E44u, 2u, u32(records.size()), 0xFFFFFFFFu}) put(out, w);
  // Each record takes 140 bytes: the key, 16 pairs, the flag byte with three zeros, and a closing
  // word of ones.
  for (const DnrsRecord& r : records) {
    put(out, r.key);
    for (u32 i = 0; i < 16; ++i) {
      put(out, r.requestNo[i]);
      put(out, r.percent[i]);
    }
    out.insert(out.end(), {r.simple, 0, 0, 0});
    put(out, 0xFFFFFFFFu);
  }
  return out;
}
