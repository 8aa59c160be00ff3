// Archive header and entry-table checks: every refusal a hostile or damaged
// table must meet before any of its data is read.
#include <gtest/gtest.h>
#include <zlib.h>

#include <cstring>
#include <vector>

#include "resource/rArchive.h"
#include "tools/arcwrite/ArcWriter.h"

namespace {

// Entry i is parsed at 8 + i * 80, so the third one starts at byte 168. parseEntry gets no length,
// which means the image must hold the whole table its header counts.
std::vector<rArchive::Entry> entriesOf(const std::vector<u8>& image) {
  rArchive::Header h;
  EXPECT_TRUE(rArchive::parseHeader(image.data(), u32(image.size()), &h));
  std::vector<rArchive::Entry> entries(h.count);
  for (u32 i = 0; i < h.count; ++i)
    rArchive::parseEntry(image.data() + rArchive::kHeaderSize + i * rArchive::kEntrySize, &entries[i]);
  return entries;
}

// The sizes are 39 (the text with its terminator), 10 and 20. The last two entries set the bias to
// its extremes, 7 and 0, and the first leaves it at the writer's default.
std::vector<u8> threeEntryImage() {
  ArcWriter w;
  const char text[] = "contents of one entry, some bytes long";
  w.add("a\\one", 0x1234, text, sizeof text);
  w.add("a\\two", 0x1234, text, 10, 7);
  w.add("b\\three", 0x5678, text, 20, 0);
  return w.build();
}

}  // namespace

// The version takes bytes 4 and 5, low byte first, so 7, 1 reads as 0x107 and must not pass for 7.
// The count follows in the same order: 0x34, 0x12 is 0x1234. A header one byte short of 8 is
// refused.
TEST(ArchiveFormat, HeaderNeedsMagicAndVersion7) {
  struct Case {
    const char* name;
    u8 bytes[8];
    bool ok;
  } cases[] = {
      {"arc", {'A', 'R', 'C', 0, 7, 0, 3, 0}, true},
      {"arcs", {'A', 'R', 'C', 'S', 7, 0, 0, 1}, true},
      {"version 6", {'A', 'R', 'C', 0, 6, 0, 3, 0}, false},
      {"version 0x107", {'A', 'R', 'C', 0, 7, 1, 3, 0}, false},
      {"magic", {'A', 'R', 'X', 0, 7, 0, 3, 0}, false},
  };
  for (const Case& c : cases) {
    rArchive::Header h;
    EXPECT_EQ(rArchive::parseHeader(c.bytes, 8, &h), c.ok) << c.name;
  }
  rArchive::Header h;
  const u8 arcs[8] = {'A', 'R', 'C', 'S', 7, 0, 0x34, 0x12};
  ASSERT_TRUE(rArchive::parseHeader(arcs, 8, &h));
  EXPECT_EQ(h.magic, rArchive::kMagicArcs);
  EXPECT_EQ(h.count, 0x1234);
  EXPECT_FALSE(rArchive::parseHeader(arcs, 7, &h));
}

TEST(ArchiveFormat, WriterTableRoundTripsWithBiasBits) {
  const std::vector<u8> image = threeEntryImage();
  const auto entries = entriesOf(image);
  ASSERT_EQ(entries.size(), 3u);
  EXPECT_STREQ(entries[0].path, "a\\one");
  EXPECT_EQ(entries[1].classId, 0x1234u);
  EXPECT_EQ(entries[1].getSize(), 10u);
  EXPECT_EQ(entries[1].getQualityBias(), 7u);
  // The top three bits carry the bias and the lower 29 the size, so this word is 0xE000000A.
  EXPECT_EQ(entries[1].sizeWord, 10u | 7u << 29);
  EXPECT_EQ(entries[2].getQualityBias(), 0u);
  // Data begins right behind the table, at byte 248, and the entries then follow one another
  // without gaps.
  EXPECT_EQ(entries[0].offset, 8u + 3 * 80);
  EXPECT_EQ(entries[1].offset, entries[0].offset + entries[0].compressedSize);
  EXPECT_TRUE(rArchive::checkEntries(entries.data(), 3, u32(image.size()), "good.arc"));
}

// Each case spoils one thing in a freshly parsed good table, so a refusal can be traced to that
// damage. The table ends at 248, hence the file size of 247 in the first row. In the wrapping row
// the 32-bit sum of offset and size lands 16 below the offset, which would look like data well
// within the file. The last row keeps the bias bits at 7 and raises only the size, to one byte
// above the bound.
TEST(ArchiveFormat, RefusesInconsistentTables) {
  const std::vector<u8> image = threeEntryImage();
  const u32 size = u32(image.size());
  struct Case {
    const char* name;
    void (*damage)(std::vector<rArchive::Entry>&, u32& fileSize);
  } cases[] = {
      {"table past the file", [](auto&, u32& s) { s = 8 + 3 * 80 - 1; }},
      {"data past the file", [](auto&, u32& s) { s -= 1; }},
      {"unterminated path", [](auto& e, u32&) { std::memset(e[1].path, 'x', 64); }},
      {"descending offsets", [](auto& e, u32&) { std::swap(e[0].offset, e[1].offset); }},
      {"overlapping data", [](auto& e, u32&) { e[1].offset -= 1; }},
      {"data inside the table", [](auto& e, u32&) { e[0].offset = 8; }},
      {"offset wraps", [](auto& e, u32&) { e[2].compressedSize = 0xFFFFFFF0u; }},
      {"parent folder", [](auto& e, u32&) { std::strcpy(e[0].path, "a\\..\\..\\x"); }},
      {"absolute", [](auto& e, u32&) { std::strcpy(e[0].path, "\\etc\\passwd"); }},
      {"drive", [](auto& e, u32&) { std::strcpy(e[0].path, "C:x"); }},
      {"size beyond what its data inflates to",
       [](auto& e, u32&) { e[1].sizeWord = (e[1].compressedSize * rArchive::kMaxInflateRatio + 1) | 7u << 29; }},
  };
  for (const Case& c : cases) {
    auto entries = entriesOf(image);
    u32 fileSize = size;
    c.damage(entries, fileSize);
    EXPECT_FALSE(rArchive::checkEntries(entries.data(), 3, fileSize, "bad.arc")) << c.name;
  }
}

// The size bound refuses only what no deflate stream can hold: the densest
// stream zlib writes, of 8 MB of zeros, passes.
TEST(ArchiveFormat, DensestDeflateStreamPassesTheSizeBound) {
  const std::vector<u8> zeros(8u << 20, 0);
  uLongf packedSize = compressBound(uLong(zeros.size()));
  std::vector<u8> packed(packedSize);
  ASSERT_EQ(compress2(packed.data(), &packedSize, zeros.data(), uLong(zeros.size()), Z_BEST_COMPRESSION), Z_OK);
  // The rest of the entry describes a valid file of one entry, with data from byte 88 up to the
  // file's end, so the size bound is the rule under trial.
  rArchive::Entry entry{};
  std::strcpy(entry.path, "zeros");
  entry.compressedSize = u32(packedSize);
  entry.sizeWord = u32(zeros.size());
  entry.offset = rArchive::kHeaderSize + rArchive::kEntrySize;
  const u32 fileSize = entry.offset + entry.compressedSize;
  EXPECT_TRUE(rArchive::checkEntries(&entry, 1, fileSize, "zeros.arc"));
  // Half the packed bytes now claim the same 8 MB. The data still ends inside the unchanged file
  // size, so only the ratio of the two sizes has become impossible.
  entry.compressedSize = u32(packedSize) / 2;
  EXPECT_FALSE(rArchive::checkEntries(&entry, 1, fileSize, "zeros.arc"));
}

TEST(ArchiveFormat, RefusesMoreEntriesThanTheJobList) {
  std::vector<rArchive::Entry> entries(rArchive::kMaxEntries + 1);
  // The largest 32-bit file size is passed so that the file's length sets no tighter limit on the
  // table than the entry count does.
  EXPECT_FALSE(rArchive::checkEntries(entries.data(), u32(entries.size()), 0xFFFFFFFFu, "big.arc"));
}

// The rows fit archive + bias - 2, held between 0 and 4. Quality 3 with bias 0 gives 1, quality 1
// with bias 0 would be -1 and becomes 0, and quality 0 with bias 7 would be 5 and becomes 4.
TEST(ArchiveFormat, EntryQualityIsBiasedAndClamped) {
  struct Case {
    u32 archive, bias, expected;
  } cases[] = {{4, 7, 4}, {1, 0, 0}, {2, 2, 2}, {2, 3, 3}, {0, 1, 0}, {3, 0, 1}, {0, 7, 4}};
  for (const Case& c : cases)
    EXPECT_EQ(rArchive::entryQuality(c.archive, c.bias), c.expected) << c.archive << " " << c.bias;
}

// Two dots are refused only as a whole path component, so "a..b" passes. Both kinds of slash count
// as separators, and a drive letter is refused even without a slash after it.
TEST(ResourcePath, OnlyPathsUnderTheRootAreSafe) {
  struct Case {
    const char* path;
    bool ok;
  } cases[] = {
      {"stage\\s100\\s100_00", true}, {"a..b\\c", true},  {"x/y", true},
      {"..", false},                  {"a\\..", false},   {"a/../b", false},
      {"\\\\server\\x", false},       {"/abs", false},    {"\\abs", false},
      {"C:\\x", false},               {"c:x", false},
  };
  for (const Case& c : cases) EXPECT_EQ(cResource::isSafePath(c.path), c.ok) << c.path;
  // An entry's path field has 64 bytes, so 63 characters are the longest that leave room for the
  // terminator.
  std::string p63(63, 'a'), p64(64, 'a');
  EXPECT_TRUE(cResource::isSafePath(p63.c_str()));
  EXPECT_FALSE(cResource::isSafePath(p64.c_str()));
}
