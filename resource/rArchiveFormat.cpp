// The archive file layout: header and entry decoding and the checks an entry
// table passes before any of its data is touched.
#include <cstdio>
#include <cstring>

#include "core/ZeError.h"
#include "resource/rArchive.h"

namespace {

// Converts headers and entries between little-endian bytes and structs one byte at a time, so host
// byte order and alignment do not matter. parseHeader tests size, magic and version, while
// parseEntry only decodes. checkEntries then judges the whole table against the file size, and
// entry paths and offsets may be relied on only once it has returned true.
u32 readLe32(const u8* p) { return u32(p[0]) | u32(p[1]) << 8 | u32(p[2]) << 16 | u32(p[3]) << 24; }
u16 readLe16(const u8* p) { return u16(p[0] | p[1] << 8); }
void writeLe32(u8* p, u32 v) {
  p[0] = u8(v);
  p[1] = u8(v >> 8);
  p[2] = u8(v >> 16);
  p[3] = u8(v >> 24);
}

// Returns false so that a check can report and refuse in one statement. Without an error output
// the message is dropped, and snprintf cuts text that does not fit the line.
bool refuseArchive(const char* fileName, u32 index, const char* what) {
  char line[360];
  std::snprintf(line, sizeof line, "rArchive: %s: entry %u: %s\n", fileName ? fileName : "?", index, what);
  const ZeMessageSink& sink = ZeMessageSink::global();
  if (sink.mOutput[ZeMessageSink::kOutputError])
    sink.mOutput[ZeMessageSink::kOutputError](line, sink.mpUser[ZeMessageSink::kOutputError]);
  return false;
}

}  // namespace

bool rArchive::parseHeader(const u8* data, u32 size, Header* out) {
  if (size < kHeaderSize) return false;
  out->magic = readLe32(data);
  out->version = readLe16(data + 4);
  out->count = readLe16(data + 6);
  return (out->magic == kMagicArc || out->magic == kMagicArcs) && out->version == kVersion;
}

void rArchive::parseEntry(const u8* data, Entry* out) {
  // Raw bytes: the path may lack its terminator until checkEntries has looked for one.
  std::memcpy(out->path, data, sizeof out->path);
  out->classId = readLe32(data + 64);
  out->compressedSize = readLe32(data + 68);
  out->sizeWord = readLe32(data + 72);
  out->offset = readLe32(data + 76);
}

void rArchive::storeEntry(const Entry& entry, u8* out) {
  std::memcpy(out, entry.path, sizeof entry.path);
  writeLe32(out + 64, entry.classId);
  writeLe32(out + 68, entry.compressedSize);
  writeLe32(out + 72, entry.sizeWord);
  writeLe32(out + 76, entry.offset);
}

bool rArchive::checkEntries(const Entry* entries, u32 count, u32 fileSize, const char* fileName) {
  if (count > kMaxEntries) return refuseArchive(fileName, count, "more entries than the loader can queue");
  // Summed in 64 bits, like the data end below, so large values cannot wrap and pass the test.
  const u64 tableEnd = u64(kHeaderSize) + u64(count) * kEntrySize;
  if (tableEnd > fileSize) return refuseArchive(fileName, 0, "entry table passes the end of the file");
  // Entries must lie in file order. After one at offset 1000 with 200 compressed bytes, the next
  // must start at 1200 or later; gaps are allowed.
  u64 dataEnd = tableEnd;
  for (u32 i = 0; i < count; ++i) {
    const Entry& e = entries[i];
    // This has to precede isSafePath, which gets a bare pointer without a length.
    if (!std::memchr(e.path, 0, sizeof e.path)) return refuseArchive(fileName, i, "path not terminated");
    if (!cResource::isSafePath(e.path)) return refuseArchive(fileName, i, "path leaves the resource root");
    if (e.offset < dataEnd) return refuseArchive(fileName, i, "data offset overlaps the table or the entry before");
    const u64 end = u64(e.offset) + e.compressedSize;
    if (end > fileSize) return refuseArchive(fileName, i, "data passes the end of the file");
    // With no compressed bytes the limit is 0, so such an entry must have size 0.
    if (e.getSize() > u64(e.compressedSize) * kMaxInflateRatio)
      return refuseArchive(fileName, i, "size larger than its compressed data can hold");
    dataEnd = end;
  }
  return true;
}

// Signed arithmetic lets a low bias go under zero before the clamp: quality 2 with a bias 3 below
// kBiasNeutral gives q = -1 and returns 0.
u32 rArchive::entryQuality(u32 archiveQuality, u32 bias) {
  const s32 q = s32(archiveQuality) + s32(bias) - s32(kBiasNeutral);
  return q < 0 ? 0u : q > s32(kQualityMax) ? kQualityMax : u32(q);
}
