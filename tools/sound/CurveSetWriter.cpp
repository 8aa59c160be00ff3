// SCST and SDST files laid out field by field from their descriptions.
#include "tools/sound/CurveSetWriter.h"

#include <algorithm>
#include <cstring>

namespace {
// Lays out curve descriptions as two binary formats, pushing integers low byte first so that
// neither struct padding nor the host's integer byte order reaches the file. Both formats start
// with a 16-byte header, followed by a table and then the curves. Offsets count from the start of
// the file and are worked out before the data they point to is appended, so the size sums must
// match what the later loops write.
void put32(std::vector<u8>& out, u32 v) {
  for (u32 i = 0; i < 4; ++i) out.push_back(u8(v >> (8 * i)));
}
void put16(std::vector<u8>& out, u16 v) {
  out.push_back(u8(v));
  out.push_back(u8(v >> 8));
}
void putF(std::vector<u8>& out, f32 v) {
  u32 bits;
  std::memcpy(&bits, &v, 4);
  put32(out, bits);
}
}  // namespace

std::vector<u8> writeScst(const ScstDesc& desc) {
  u32 entryNum = 0;
  // Rows are indexed by id, so ids 0, 2 and 5 need six rows; no entries gives none.
  for (const ScstDesc::Entry& e : desc.entries) entryNum = std::max(entryNum, u32(e.id) + 1);
  std::vector<u8> out;
  put32(out, 0x54534353);
  put32(out, 4);
  put32(out, entryNum);
  put32(out, u32(desc.curves.size()));
  // Filling with 0xFF leaves unnamed ids as 0xFFFF throughout; a repeated id overwrites its
  // earlier row.
  std::vector<u8> table(size_t(entryNum) * 8, 0xFF);
  for (const ScstDesc::Entry& e : desc.entries) {
    std::vector<u8> one;
    put16(one, e.id);
    put16(one, u16(e.volume));
    put16(one, u16(e.effectSend));
    put16(one, u16(e.lfe));
    std::copy(one.begin(), one.end(), table.begin() + size_t(e.id) * 8);
  }
  out.insert(out.end(), table.begin(), table.end());
  // The first curve follows the offset list. For sampleScst that is 16 + 48 + 3 * 4 = 76, and the
  // next two start at 108 and 132, since each takes 16 bytes plus 8 a point.
  u32 at = u32(out.size() + desc.curves.size() * 4);
  for (const ScstDesc::Curve& c : desc.curves) {
    put32(out, at);
    at += 16 + u32(c.points.size()) * 8;
  }
  for (const ScstDesc::Curve& c : desc.curves) {
    put32(out, u32(c.points.size()));
    putF(out, c.maxDistance);
    putF(out, c.minValue);
    putF(out, c.maxValue);
    for (const auto& [x, v] : c.points) {
      putF(out, x);
      putF(out, v);
    }
  }
  return out;
}

std::vector<u8> writeSdst(const SdstDesc& desc) {
  std::vector<u8> out;
  put32(out, 0x54534453);
  put32(out, 3);
  put32(out, u32(desc.references.size()));
  put32(out, u32(desc.curves.size()));
  const u32 curvesAt = 16 + 8 * u32(desc.references.size());
  for (const SdstDesc::Reference& r : desc.references) {
    put32(out, r.id);
    // A curve index becomes a file offset: with three references the records start at 40, so curve
    // 1 is at 56.
    put32(out, r.curve < 0 ? 0xFFFFFFFFu : curvesAt + 16 * u32(r.curve));
  }
  u32 pointsAt = curvesAt + 16 * u32(desc.curves.size());
  for (const SdstDesc::Curve& c : desc.curves) {
    put32(out, u32(c.points.size()));
    putF(out, c.zeroValue);
    putF(out, c.piValue);
    put32(out, c.points.empty() ? 0xFFFFFFFFu : pointsAt);
    pointsAt += 8 * u32(c.points.size());
  }
  // The points follow all the fixed-size records and must go out in the same curve order in which
  // pointsAt was advanced.
  for (const SdstDesc::Curve& c : desc.curves)
    for (const auto& [x, v] : c.points) {
      putF(out, x);
      putF(out, v);
    }
  return out;
}

ScstDesc sampleScst() {
  ScstDesc desc;
  desc.entries = {{0, 0, 1, -1}, {2, 2, -1, 0}, {5, -1, -1, 1}};
  desc.curves = {{2000.0f, 1.0f, 0.0f, {{0.25f, 0.8f}, {0.5f, 0.3f}}},
                 {500.0f, 0.5f, 0.1f, {{0.75f, 0.2f}}},
                 {100.0f, 1.0f, 0.5f, {}}};
  return desc;
}

SdstDesc sampleSdst() {
  SdstDesc desc;
  desc.references = {{1, 0}, {4, 1}, {9, -1}};
  desc.curves = {{1.0f, 0.25f, {{0.5f, 0.75f}}}, {0.8f, 0.6f, {}}};
  return desc;
}
