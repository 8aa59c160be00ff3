// Message tables: the writer's bytes against a table written from the file
// layout alone, the index of message starts, and the files a load refuses.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <vector>

#include "core/io/ZeMemoryStream.h"
#include "core/io/ZeMemoryStreamBytes.h"
#include "game/flow/script/rMessage.h"
#include "tests/core/DiagnosticsCapture.h"
#include "tools/interface/MsgWriter.h"
#include "tests/resource/cFileImageTestSupport.h"

namespace {

using msgWriter::control;
using msgWriter::glyph;

// Binary mode and the stream-buffer iterator keep the bytes exactly as stored, with no newline
// translation and no skipped whitespace. A file that cannot be opened gives an empty vector, not
// an error, so the caller has to test for that.
std::vector<u8> readFile(const char* path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<u8>(std::istreambuf_iterator<char>(in), {});
}

// A table of the given units after a 32-byte header, with count M.
std::vector<u8> rawTable(const std::vector<u32>& units, u16 count, u8 terminator = 1) {
  // All units go in as one message, so the writer adds a single terminator at the end, which is
  // then cut off. Two units make 32 + 8 + 4 = 44 bytes, and 40 are kept.
  msgWriter::Table table;
  table.mTerminator = terminator;
  table.mMessages.push_back(units);
  std::vector<u8> bytes = msgWriter::build(table);
  bytes.resize(bytes.size() - 4);  // drop the writer's terminator
  // The end offset at byte 8 still covers the dropped terminator, so it is rewritten to the new
  // size. The count at byte 28 is replaced too, which lets a test state a count that disagrees
  // with the units.
  const u32 end = u32(bytes.size());
  std::memcpy(&bytes[8], &end, 4);
  std::memcpy(&bytes[28], &count, 2);
  return bytes;
}

TEST(MessageResource, WriterMatchesTheIndependentTableAndIndexesIt) {
  const std::vector<u8> independent = readFile(GW_PY_MESSAGE_TABLE);
  ASSERT_FALSE(independent.empty());
  msgWriter::Table table;
  // The writer ends each message with a terminator: 2 + 1, 2 + 1 and 1 + 1 units give 8 in all,
  // with starts at 0, 3 and 6. Unit 4 is therefore the glyph after control(3).
  table.mMessages = {msgWriter::text("Hi"), {control(3), glyph(14)}, {glyph(282)}};
  EXPECT_EQ(msgWriter::build(table), independent);

  rMessage message;
  ASSERT_TRUE(loadBytes(message, independent));
  EXPECT_EQ(message.getUnitCount(), 8u);
  EXPECT_EQ(message.getMessageCount(), 3u);
  EXPECT_EQ(message.getTerminator(), 1u);
  EXPECT_EQ(message.getTextureWidth(), 1024u);
  EXPECT_EQ(message.getCellWidth(), 32u);
  EXPECT_EQ(message.getCellHeight(), 64u);
  EXPECT_EQ(message.getMessageStart(0), 0u);
  EXPECT_EQ(message.getMessageStart(1), 3u);
  EXPECT_EQ(message.getMessageStart(2), 6u);
  EXPECT_EQ(message.getUnits()[4], glyph(14));

  // The native form must come back byte for byte, while save() has nothing to offer for this type
  // and reports false.
  ZeMemoryStream written;
  ASSERT_TRUE(message.saveNative(&written));
  EXPECT_EQ(writtenBytes(written), independent);
  EXPECT_FALSE(message.save(&written));
}

TEST(MessageResource, IndexesByTheTerminatorRule) {
  struct Case {
    const char* name;
    std::vector<u32> units;
    u16 count;
    std::vector<u32> starts;
  };
  // The default terminator code is 1. In the third case control(3) at unit 1 is passed over and
  // control(1) at unit 3 ends the message, so the next starts at 4. In the last case nothing
  // follows the terminator at unit 1, so entries 1 and 2 hold kNone.
  const Case cases[] = {
      {"one unterminated message", {glyph(2), glyph(4)}, 1, {0}},
      {"count 0 keeps one entry", {glyph(2), control(1)}, 0, {0}},
      {"another code with the control flag does not end", {glyph(2), control(3), glyph(4), control(1), glyph(6)}, 2,
       {0, 4}},
      {"units after the last terminator form one more", {glyph(2), control(1), glyph(4)}, 2, {0, 2}},
      {"messages past the index are not indexed", {control(1), control(1), control(1), glyph(2)}, 2, {0, 1}},
      {"entries the units do not reach stay empty", {glyph(2), control(1)}, 3, {0, rMessage::kNone, rMessage::kNone}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    rMessage message;
    ASSERT_TRUE(loadBytes(message, rawTable(c.units, c.count)));
    // The expected starts also give the index size, which is 1 for a count of 0. It is asserted
    // first because the loop below reads that many entries.
    ASSERT_EQ(message.getIndexSize(), c.starts.size());
    for (u32 n = 0; n < c.starts.size(); ++n) EXPECT_EQ(message.getMessageStart(n), c.starts[n]) << n;
  }
}

TEST(MessageResource, SealingTerminatesAGlyphEndOnce) {
  rMessage message;
  // The file states one message, but glyph(4) after the terminator begins a second. Sealing
  // overwrites that last glyph with a terminator and the count becomes 2. The second call finds a
  // terminator at the end and must change nothing.
  ASSERT_TRUE(loadBytes(message, rawTable({glyph(2), control(1), glyph(4)}, 1)));
  message.sealLastMessage();
  message.sealLastMessage();
  EXPECT_EQ(message.getMessageCount(), 2u);
  EXPECT_EQ(message.getUnits()[2], rMessage::makeControl(1, 0));

  rMessage terminated;
  ASSERT_TRUE(loadBytes(terminated, rawTable({glyph(2), control(1)}, 1)));
  terminated.sealLastMessage();
  EXPECT_EQ(terminated.getMessageCount(), 1u);
}

TEST(MessageResource, RefusesDamagedFiles) {
  const std::vector<u8> good = msgWriter::build(msgWriter::demoTable(5));
  // Patches one header word in a fresh copy, so the cases do not affect each other. Offset 4 holds
  // the start of the units and offset 8 their end.
  auto withU32 = [&](u32 offset, u32 value) {
    std::vector<u8> bytes = good;
    std::memcpy(&bytes[offset], &value, 4);
    return bytes;
  };
  struct Case {
    const char* name;
    std::vector<u8> bytes;
  };
  // The units start at byte 32, so an end of 34 leaves 2 bytes, less than one 4-byte unit, and the
  // table counts as having none.
  const Case cases[] = {
      {"empty file", {}},
      {"header cut short", std::vector<u8>(good.begin(), good.begin() + 20)},
      {"end before start", withU32(8, 16)},
      {"end past the file", withU32(8, u32(good.size() + 4))},
      {"start past the file", withU32(4, 0x7FFFFFF0u)},
      {"no units", withU32(8, 34)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DiagnosticsCapture capture;
    rMessage message;
    message.setPath("etc\\message\\bad");
    EXPECT_FALSE(loadBytes(message, c.bytes));
    // A refused load leaves the object empty, with terminator 0, and an empty table cannot be
    // written either.
    EXPECT_EQ(message.getUnitCount(), 0u);
    EXPECT_EQ(message.getTerminator(), 0u);
    ZeMemoryStream out;
    EXPECT_FALSE(message.saveNative(&out));
  }
}

}  // namespace
