// Archive writer: lays entries out after the table in the order they were added.
#include "tools/arcwrite/ArcWriter.h"

#include <zlib.h>

#include <cctype>
#include <cstdio>
#include <cstring>

#include "core/math/ZeCrc.h"
#include "core/object/ZeDTI.h"
#include "resource/rArchive.h"

// Copies the bytes and deflates them at once, so the caller may release its buffer on return. The
// offset is left to build, as it depends on how many entries there are in the end.
void ArcWriter::add(const std::string& path, u32 classId, const void* data, size_t size, u32 qualityBias) {
  Item item;
  item.path = path;
  item.classId = classId;
  item.qualityBias = qualityBias;
  item.data.assign(static_cast<const u8*>(data), static_cast<const u8*>(data) + size);
  item.compressed = deflateData(data, size);
  item.size = u32(size);
  mItems.push_back(std::move(item));
}

// The item's data stays empty, because nothing is inflated here; size is stored unchecked against
// the bytes. Build reads only the compressed bytes and size, so both kinds of entry mix freely.
void ArcWriter::addRaw(const std::string& path, u32 classId, std::vector<u8> compressed, u32 size,
                       u32 qualityBias) {
  Item item;
  item.path = path;
  item.classId = classId;
  item.qualityBias = qualityBias;
  item.compressed = std::move(compressed);
  item.size = size;
  mItems.push_back(std::move(item));
}

// Changes no item, so it can be called again after more entries are added. Offsets count from the
// start of the archive: if header and table take S bytes and the first entry 100, the second entry
// starts at S + 100.
std::vector<u8> ArcWriter::build() const {
  const u32 count = u32(mItems.size());
  std::vector<u8> out(rArchive::kHeaderSize + size_t(count) * rArchive::kEntrySize);
  const u32 magic = rArchive::kMagicArc;
  std::memcpy(out.data(), &magic, 4);
  out[4] = u8(rArchive::kVersion);
  out[5] = u8(rArchive::kVersion >> 8);
  // The count has two bytes here, so the caller must keep to 65535 entries.
  out[6] = u8(count);
  out[7] = u8(count >> 8);
  u32 offset = u32(out.size());
  for (u32 i = 0; i < count; ++i) {
    const Item& item = mItems[i];
    rArchive::Entry e{};
    // The entry starts zeroed and the last byte is never copied into, so the path always ends in a
    // null; a longer path is cut.
    std::strncpy(e.path, item.path.c_str(), sizeof e.path - 1);
    e.classId = item.classId;
    e.compressedSize = u32(item.compressed.size());
    // Size and quality bias share one word. The mask stops a large size from spilling into the
    // bias bits.
    e.sizeWord = (item.size & rArchive::kSizeMask) | (item.qualityBias << rArchive::kBiasShift);
    e.offset = offset;
    rArchive::storeEntry(e, out.data() + rArchive::kHeaderSize + i * rArchive::kEntrySize);
    offset += e.compressedSize;
  }
  // Must run in the same order as the loop above, which gave out the offsets.
  for (const Item& item : mItems) out.insert(out.end(), item.compressed.begin(), item.compressed.end());
  return out;
}

bool ArcWriter::write(const std::string& file) const { return writeFile(file, build()); }

std::vector<u8> ArcWriter::buildKeys(const std::vector<u64>& keys) {
  std::vector<u8> out(rArchive::kHeaderSize + keys.size() * rArchive::kKeySize);
  const u32 magic = rArchive::kMagicArcs;
  std::memcpy(out.data(), &magic, 4);
  out[4] = u8(rArchive::kVersion);
  out[5] = u8(rArchive::kVersion >> 8);
  out[6] = u8(keys.size());
  out[7] = u8(keys.size() >> 8);
  // Keys are stored low byte first whatever the host: 0x0102030405060708 becomes 08 07 06 05 04 03
  // 02 01. The stride of 8 has to agree with kKeySize, which sized the buffer.
  for (size_t i = 0; i < keys.size(); ++i)
    for (int b = 0; b < 8; ++b) out[rArchive::kHeaderSize + i * 8 + b] = u8(keys[i] >> (8 * b));
  return out;
}

std::vector<u8> ArcWriter::deflateData(const void* data, size_t size) {
  z_stream z{};
  deflateInit2(&z, 6, Z_DEFLATED, 15, 8, Z_DEFAULT_STRATEGY);
  // The bound depends on the settings, so it is asked for after deflateInit2. With that much room
  // a single Z_FINISH call can complete the stream, and the buffer is then cut to the bytes used.
  // Empty input still yields a short valid stream.
  std::vector<u8> out(deflateBound(&z, uLong(size)));
  z.next_in = static_cast<Bytef*>(const_cast<void*>(data));
  z.avail_in = uInt(size);
  z.next_out = out.data();
  z.avail_out = uInt(out.size());
  deflate(&z, Z_FINISH);
  out.resize(z.total_out);
  deflateEnd(&z);
  return out;
}

u64 ArcWriter::makeKey(const std::string& path, u32 classId) {
  std::string lower = path;
  for (char& c : lower) c = char(std::tolower(static_cast<unsigned char>(c)));
  // The class id is widened before the shift, or its bits would be lost: id 0x12 with hash 0x34
  // gives 0x0000001200000034.
  return u64(ZeCrc::hashString(lower.c_str())) | u64(classId) << 32;
}

// A registered class gives its own id. Any other name falls back to its hash with the top bit
// cleared.
u32 ArcWriter::classIdOf(const char* className) {
  if (const ZeDTI* dti = ZeDTI::findByName(className, &ZeDTI::root())) return dti->getId();
  return ZeCrc::hashString(className) & 0x7FFFFFFFu;
}

bool ArcWriter::writeFile(const std::string& file, const std::vector<u8>& bytes) {
  FILE* f = std::fopen(file.c_str(), "wb");
  if (!f) return false;
  // An empty file writes nothing (fwrite must not see an empty vector's null data).
  const bool ok = bytes.empty() || std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  // Closing comes first so that the file is closed even after a failed write, and because buffered
  // bytes may fail only when flushed here.
  return std::fclose(f) == 0 && ok;
}
