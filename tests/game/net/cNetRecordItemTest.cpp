// The item unit's own co-op records (item-event types 1, 2, 3, 6 and
// unit-id type 6): written field by field, and crafted records refused by validate.
#include <gtest/gtest.h>

#include <cstring>

#include "game/net/cNetRecordItem.h"

namespace {

// Work id 0x12 is a live managed item owned by member 1; nothing else is.
s32 ownerOfWorkId(u32 workId) { return workId == 0x12 ? 1 : -1; }

constexpr u32 kNetId = cNetRecord::makeNetId(cNetRecord::kNetKindItem, 0x12);

// Members 1 and 2 are in the session.
bool twoPeers(u8 member) { return member == 1 || member == 2; }
class ItemStateRecord : public ::testing::Test {
protected:
  void SetUp() override { cNetRecord::setPresenceQuery(&twoPeers); }
  void TearDown() override { cNetRecord::setPresenceQuery(nullptr); }
};

TEST_F(ItemStateRecord, WritesTheHeaderNetIdAndWord) {
  cNetRecordItemState record;
  record.mType = cNetRecordItemState::kTypeState;
  record.mMember = 1;
  record.mNetId = kNetId;
  record.mWord = cNetRecordItemState::pack(1, 2, 3);
  u8 bytes[16] = {};
  ASSERT_EQ(record.write(bytes, sizeof(bytes)), 12u);
  const cNetRecord::Header header{cNetRecord::kChannelItemEvent, 3, 1, 8};
  const u32 word = header.pack();
  const u8 want[12] = {u8(word), u8(word >> 8), u8(word >> 16), u8(word >> 24), 0x12, 0x40, 0, 0, 1, 2, 3, 0};
  EXPECT_EQ(std::memcmp(bytes, want, sizeof(want)), 0);
  EXPECT_EQ(record.write(bytes, 11), 0u) << "too small a buffer writes nothing";
}

TEST_F(ItemStateRecord, RoundTripOfTheFiveKinds) {
  struct Case {
    u8 mChannel, mType;
  } const cases[] = {{cNetRecord::kChannelItemEvent, 1}, {cNetRecord::kChannelItemEvent, 2}, {cNetRecord::kChannelItemEvent, 3},
                     {cNetRecord::kChannelItemEvent, 6}, {cNetRecord::kChannelUnitId, 6}};
  for (const Case& c : cases) {
    cNetRecordItemState out;
    out.mChannel = c.mChannel;
    out.mType = c.mType;
    out.mMember = 1;
    out.mNetId = kNetId;
    out.mWord = 0x00030201;
    u8 bytes[12];
    ASSERT_EQ(out.write(bytes, sizeof(bytes)), 12u);
    cNetRecordItemState in;
    ASSERT_TRUE(in.validate(bytes, sizeof(bytes), &ownerOfWorkId)) << int(c.mChannel) << " " << int(c.mType);
    EXPECT_EQ(in.mChannel, c.mChannel);
    EXPECT_EQ(in.mType, c.mType);
    EXPECT_EQ(in.mWord, 0x00030201u);
  }
}

TEST_F(ItemStateRecord, CraftedRecordsChangeNothing) {
  struct Case {
    const char* mpWhat;
    u8 mMember;
    u32 mNetId;
    u32 mWord;
    u8 mType;
    size_t mSize;
  } const cases[] = {
      {"short", 1, kNetId, 0, 3, 11},
      {"unknown type", 1, kNetId, 0, 4, 12},
      {"wait, not the owner", 2, kNetId, 0, 1, 12},
      {"wait, no live item", 1, cNetRecord::makeNetId(cNetRecord::kNetKindItem, 0x13), 0, 1, 12},
      {"enemy kind", 1, cNetRecord::makeNetId(cNetRecord::kNetKindEnemy, 0x12), 0, 3, 12},
      {"no live item", 1, cNetRecord::makeNetId(cNetRecord::kNetKindItem, 0x13), 0, 3, 12},
      {"not the owner", 2, kNetId, 0, 3, 12},
      {"bits 24-31", 1, kNetId, 0x01000000, 3, 12},
  };
  for (const Case& c : cases) {
    cNetRecordItemState crafted;
    crafted.mType = c.mType;
    crafted.mMember = c.mMember;
    crafted.mNetId = c.mNetId;
    crafted.mWord = c.mWord;
    u8 bytes[12];
    ASSERT_EQ(crafted.write(bytes, sizeof(bytes)), 12u);
    cNetRecordItemState in;
    in.mWord = 0xABCD;
    const u32 reportsBefore = cNetRecord::getReportCount();
    EXPECT_FALSE(in.validate(bytes, c.mSize, &ownerOfWorkId)) << c.mpWhat;
    EXPECT_EQ(cNetRecord::getReportCount(), reportsBefore + 1) << c.mpWhat << ": one diagnostic";
    EXPECT_EQ(in.mWord, 0xABCDu) << c.mpWhat;
  }
  cNetRecordItemState in;
  EXPECT_FALSE(in.validate(nullptr, 12, &ownerOfWorkId));
}

}  // namespace
