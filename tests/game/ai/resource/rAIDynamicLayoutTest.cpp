// Dynamic layouts: the "dpth" file read and written back byte for byte (the
// independent script's and the tool's), names kept to their length, the
// refusals of damaged files, the look-ups by name and the XML form.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "core/io/ZeMemoryStream.h"
#include "core/io/ZeMemoryStreamBytes.h"
#include "game/ai/resource/rAIDynamicLayoutXml.h"
#include "tests/core/DiagnosticsCapture.h"
#include "tools/ai/AiWriter.h"
#include "tests/resource/cFileImageTestSupport.h"

namespace rAIDynamicLayoutTest {

// A path that cannot be opened gives an empty vector, so a missing file shows up in the caller's
// size or load check.
std::vector<u8> readFile(const char* path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<u8>(std::istreambuf_iterator<char>(in), {});
}

// A refused save gives an empty vector, which a test can tell from a written file because that
// holds at least the header.
std::vector<u8> saveBytes(rAIDynamicLayout& layout) {
  ZeMemoryStream stream;
  if (!layout.save(&stream)) return {};
  return writtenBytes(stream);
}

// Writes in the host's byte order and without a bounds check: at + 4 must not pass the end of
// bytes.
void putU32(std::vector<u8>& bytes, size_t at, u32 v) { std::memcpy(bytes.data() + at, &v, 4); }

// The script's file: the header (12 bytes), "Em10" (80 + 4 + 5), the
// unnamed entry (80 + 4 + 1).
constexpr size_t kFirst = 12, kSecond = kFirst + 89;

// The matrix is compared bit by bit, so an element of -0.0 would not count as the unit matrix's
// 0.0.
bool isUnitBox(const ZeOBB& box) {
  const ZeMatrix unit;
  return std::memcmp(&box.m, &unit, sizeof unit) == 0 && box.h == ZeVector3(1, 1, 1);
}

TEST(DpthFile, ReadsTheIndependentFileAndWritesItBackByteForByte) {
  const std::vector<u8> bytes = readFile(GW_PY_DPTH_LAYOUT);
  // 101 + 85 = 186 bytes: the header, the 89-byte entry and the 85-byte unnamed one. The offsets
  // patched in the other tests rest on this size.
  ASSERT_EQ(bytes.size(), kSecond + 85);
  rAIDynamicLayout layout;
  EXPECT_STREQ(layout.getExtension(), "dpth");
  EXPECT_EQ(layout.mAttr, 0x16u);
  ASSERT_TRUE(loadBytes(layout, bytes));
  ASSERT_EQ(layout.getPathNum(), 2u);
  const ZeOBB box = layout.getOBB(0);
  EXPECT_EQ(box.m.m[3].x, 100.0f);
  EXPECT_EQ(box.m.m[3].z, -50.0f);
  EXPECT_EQ(box.h, ZeVector3(50, 100, 30));
  EXPECT_STREQ(layout.getObjPath(0)->mName.getText(), "Em10");
  EXPECT_STREQ(layout.getObjPath(1)->mName.getText(), "");
  EXPECT_EQ(saveBytes(layout), bytes);

  // The padding after the box is not read, and written as zeros.
  std::vector<u8> padded = bytes;
  // The matrix takes 64 bytes and the half sizes 12, so the last 4 of the 80 bytes, from offset
  // 76, are padding.
  putU32(padded, kFirst + 76, 0xABABABAB);
  rAIDynamicLayout other;
  ASSERT_TRUE(loadBytes(other, padded));
  EXPECT_EQ(saveBytes(other), bytes);

  // A length shorter than the name keeps that many characters; the rest of
  // the name is skipped and the next entry reads as before.
  std::vector<u8> shortened = bytes;
  // The length field of "Em10" changes from 4 to 3 while its five name bytes stay. The reader has
  // to go on behind the zero, not behind the third character, or the second box would be read one
  // or more bytes early.
  putU32(shortened, kFirst + 80, 3);
  ASSERT_TRUE(loadBytes(other, shortened));
  EXPECT_STREQ(other.getObjPath(0)->mName.getText(), "Em1");
  EXPECT_TRUE(isUnitBox(other.getOBB(1)));
}

TEST(DpthFile, ReadsTheToolFileAsTheXmlFormSavesIt) {
  const DpthDesc desc = AiWriter::sampleDpth();
  const std::vector<u8> bytes = AiWriter::writeDpth(desc);
  rAIDynamicLayout layout;
  ASSERT_TRUE(loadBytes(layout, bytes));
  // A matrix that is not the unit one, so a swap of rows and columns would show.
  EXPECT_EQ(layout.getOBB(0).m.m[0].z, -1.0f);
  EXPECT_EQ(saveBytes(layout), bytes);

  const std::string text = AiWriter::writeDpthXml(desc);
  rAIDynamicLayoutXml xml;
  EXPECT_STREQ(xml.getExtension(), "dpth.xml");
  EXPECT_EQ(xml.mAttr, 0x0Eu);
  std::vector<u8> document(text.begin(), text.end());
  ASSERT_TRUE(loadBytes(xml, document));
  ASSERT_EQ(xml.getPathNum(), 2u);
  EXPECT_STREQ(xml.getObjPath(1)->mName.getText(), "uEm23");
  ZeMemoryStream binary;
  ASSERT_TRUE(xml.saveNative(&binary));
  EXPECT_EQ(writtenBytes(binary), bytes);
  // Through the XML form again, then as the file with the binary bit.
  ZeMemoryStream again;
  ASSERT_TRUE(xml.save(&again));
  rAIDynamicLayoutXml copy;
  ASSERT_TRUE(loadBytes(copy, writtenBytes(again)));
  ZeMemoryStream copied;
  ASSERT_TRUE(copy.saveNative(&copied));
  EXPECT_EQ(writtenBytes(copied), bytes);
  rAIDynamicLayoutXml native;
  // With this bit set, load and save of the XML class use the binary form, and the tool's bytes
  // must come back unchanged.
  native.mAttr |= cResource::kAttrNative;
  ASSERT_TRUE(loadBytes(native, bytes));
  EXPECT_EQ(saveBytes(native), bytes);
}

TEST(DpthFile, RefusesDamagedFilesWithOneLineAndKeepsItsTable) {
  const std::vector<u8> good = readFile(GW_PY_DPTH_LAYOUT);
  struct Case {
    const char* what;
    void (*damage)(std::vector<u8>&);
  } cases[] = {
      {"magic", [](std::vector<u8>& b) { b[1] = 'Q'; }},
      {"version 2", [](std::vector<u8>& b) { putU32(b, 4, 2); }},
      {"count past the bytes", [](std::vector<u8>& b) { putU32(b, 8, 3); }},
      {"huge count", [](std::vector<u8>& b) { putU32(b, 8, 0xFFFFFFFF); }},
      {"name length 256", [](std::vector<u8>& b) { putU32(b, kFirst + 80, 256); }},
      {"name without its zero",
       [](std::vector<u8>& b) {
         // Cuts the second name's zero and puts 300 characters before the next one. The length
         // field still says 0, so the refusal has to come from the search for the zero, not from
         // the length.
         b.resize(kSecond + 84);
         b.insert(b.end(), 300, 'x');
         b.push_back(0);
       }},
      {"name cut at the end", [](std::vector<u8>& b) { b.pop_back(); }},
      {"cut in a box", [](std::vector<u8>& b) { b.resize(kSecond + 40); }},
  };
  for (const Case& c : cases) {
    rAIDynamicLayout layout;
    // The good file is loaded first so that a refused load can be seen to leave the two old
    // entries in place.
    ASSERT_TRUE(loadBytes(layout, good));
    std::vector<u8> bytes = good;
    c.damage(bytes);
    DiagnosticsCapture capture;
    EXPECT_FALSE(loadBytes(layout, bytes)) << c.what;
    const std::string text = capture.take();
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 1) << c.what << ": " << text;
    ASSERT_EQ(layout.getPathNum(), 2u) << c.what;
    EXPECT_STREQ(layout.getObjPath(0)->mName.getText(), "Em10") << c.what;
  }
  // A name of 255 characters is the longest taken.
  std::vector<u8> longest = good;
  // Keeps the header, the first entry and the second box (181 bytes); a new length, 255 characters
  // and a zero follow.
  longest.resize(kSecond + 80);
  std::vector<u8> tail(4);
  const u32 length = 255;
  std::memcpy(tail.data(), &length, 4);
  longest.insert(longest.end(), tail.begin(), tail.end());
  longest.insert(longest.end(), 255, 'n');
  longest.push_back(0);
  rAIDynamicLayout layout;
  ASSERT_TRUE(loadBytes(layout, longest));
  EXPECT_EQ(layout.getObjPath(1)->mName.getLength(), 255u);
  // A longer name set in memory is not written.
  layout.getObjPath(1)->mName.assign(std::string(256, 'n').c_str());
  DiagnosticsCapture capture;
  // 256 characters could not be loaded again, so the save is refused as a whole and reports it.
  EXPECT_TRUE(saveBytes(layout).empty());
  EXPECT_NE(capture.take(), "");
}

TEST(DpthLookup, FindsNamesOfEqualLengthIgnoringCase) {
  rAIDynamicLayout layout;
  ASSERT_TRUE(loadBytes(layout, readFile(GW_PY_DPTH_LAYOUT)));
  struct Case {
    const char* name;
    bool found;
    u32 index;
  } cases[] = {{"EM10", true, 0}, {"em10", true, 0}, {"Em1", false, 77}, {"Em100", false, 77},
               {"", true, 1},     {"uEm23", false, 77}};
  for (const Case& c : cases) {
    // 77 is no valid index here; a failed look-up must leave it untouched. The empty name is a
    // real match, since entry 1 is unnamed.
    u32 index = 77;
    EXPECT_EQ(layout.findPath(c.name, &index), c.found) << c.name;
    EXPECT_EQ(index, c.index) << c.name;
  }
  EXPECT_TRUE(layout.findPath("EM10"));  // no destination
  EXPECT_EQ(layout.getOBBByName("eM10").h, ZeVector3(50, 100, 30));
  EXPECT_TRUE(isUnitBox(layout.getOBBByName("uEm12")));
  // An index past the two entries gives the unit box, as an unknown name does.
  EXPECT_TRUE(isUnitBox(layout.getOBB(5)));

  // A copy: changing its half sizes leaves entry 0 alone until setPath stores the box.
  ZeOBB box = layout.getOBB(0);
  box.h = ZeVector3(2, 3, 4);
  // Replaces both the name and the box of entry 1; the look-up below finds it under the new name.
  layout.setPath(1, "uEm12", box);
  layout.setPath(2, "uEm13", box);  // past the table: nothing
  EXPECT_EQ(layout.getOBBByName("UEM12").h, ZeVector3(2, 3, 4));
  EXPECT_EQ(layout.getPathNum(), 2u);
}

}  // namespace rAIDynamicLayoutTest
