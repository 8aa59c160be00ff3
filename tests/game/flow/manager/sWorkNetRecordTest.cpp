// The checks the co-op records of the managers share, fed crafted headers
// (short, out of range, from another member): a refused record changes
// nothing and gives exactly one diagnostic.
#include "tests/game/flow/manager/sWorkTestWorld.h"

#include <string>

#include "core/ZeError.h"
#include "game/net/cNetRecord.h"

namespace {

// Collects the lines sent to the warning output while it lives.
class WarningLines {
public:
  // Redirects the global warning output to this object and keeps the former function and user
  // pointer for the destructor.
  WarningLines() {
    ZeMessageSink& sink = ZeMessageSink::global();
    mSaved = sink.mOutput[ZeMessageSink::kOutputWarning];
    mSavedUser = sink.mpUser[ZeMessageSink::kOutputWarning];
    // The output is a plain function pointer, so the lambda captures nothing and gets the list
    // through the user pointer.
    sink.mOutput[ZeMessageSink::kOutputWarning] = [](const char* text, void* user) {
      static_cast<std::vector<std::string>*>(user)->push_back(text);
    };
    sink.mpUser[ZeMessageSink::kOutputWarning] = &mLines;
  }
  // Puts back what the constructor found. Two of these alive at once must therefore end in reverse
  // order of creation.
  ~WarningLines() {
    ZeMessageSink& sink = ZeMessageSink::global();
    sink.mOutput[ZeMessageSink::kOutputWarning] = mSaved;
    sink.mpUser[ZeMessageSink::kOutputWarning] = mSavedUser;
  }
  // A copy would restore the output a second time, while the user pointer still led to the first
  // object's list.
  WarningLines(const WarningLines&) = delete;
  WarningLines& operator=(const WarningLines&) = delete;
  std::vector<std::string> mLines;

private:
  ZeMessageSink::Output mSaved;
  void* mSavedUser;
};

using Bytes = std::vector<u8>;

// Writes the lowest byte first: 0x02000490 becomes 90 04 00 02. The caller must leave four bytes
// from at onwards.
void putWord(Bytes& b, size_t at, u32 v) {
  for (size_t i = 0; i < 4; ++i) b[at + i] = u8(v >> (8 * i));
}

// Session: this machine is member 0 and the host; member 1 joined and drives slot 1.
struct NetRecord : WorkWorld {
  // Mask 0x3 has bits 0 and 1 set, so members 0 and 1 are in the session and members 2 and 3 are
  // not.
  NetRecord() {
    mGameSys.mMemberIndex = 0;
    mGameSys.mHostIndex = 0;
    mGameSys.mJoinMember = 1;
    mGameSys.mActiveMask = 0x3;
    mGameSys.mControlKind[0] = cGameSys::kControlLocal;
    mGameSys.mControlKind[1] = cGameSys::kControlNetwork;
  }
  // Part of the fixture, so warnings are collected from before the test body starts until the
  // fixture ends.
  WarningLines mWarnings;
};

// Written out by hand: header 0x02000190 (member 1, channel 3, type 2), then
// four payload bytes (an item claim's).
const Bytes kClaim = {0x90, 0x01, 0x00, 0x02, 0x01, 0x00, 0x01, 0x00};

// checkHeader() answers null for a good record or a reason text; report() turns that into true or
// false and counts the refusal. Type 2 with 4 payload bytes makes 8 the one accepted size.
bool claimHeader(const Bytes& bytes, size_t size, cNetRecord::Header* out) {
  return cNetRecord::report("claim", cNetRecord::checkHeader(bytes.data(), size, cNetRecord::kChannelUnitId, 2, 4, out));
}

TEST_F(NetRecord, CraftedHeadersAreRefusedWithOneDiagnostic) {
  cNetRecord::Header header;
  ASSERT_TRUE(claimHeader(kClaim, kClaim.size(), &header));
  EXPECT_EQ(header.mMember, 1);
  EXPECT_EQ(header.mChannel, cNetRecord::kChannelUnitId);
  EXPECT_EQ(header.mType, 2);
  EXPECT_TRUE(mWarnings.mLines.empty());
  struct Case {
    const char* what;
    size_t size;  // bytes fed (from the start of the record)
    u32 word;     // the header word, 0 kept
  };
  // Each case breaks one thing. In the word, bits 4 to 6 hold the member, the channel starts at
  // bit 7 and the type is the top byte: 0x020001a0 is member 2 on channel 3, and 0x02000490 names
  // channel 9.
  const Case cases[] = {
      {"empty", 0, 0},
      {"header cut", 3, 0},
      {"payload cut", 7, 0},
      {"a trailing byte", 9, 0},
      {"unknown channel", 8, 0x02000490},
      {"type the channel lacks", 8, 0x03000190},
      {"known type, another record", 8, 0x07000190},
      {"own member index", 8, 0x02000180},
      {"member not in the session", 8, 0x020001a0},
      {"member past 3", 8, 0x020001f0},
  };
  for (const Case& c : cases) {
    Bytes bytes = kClaim;
    // The ninth byte really exists, so the case of size 9 reads within the buffer; the shorter
    // cases never feed it.
    bytes.push_back(0);
    if (c.word) putWord(bytes, 0, c.word);
    const u32 before = cNetRecord::getReportCount();
    cNetRecord::Header out;
    // A value no header here carries, so any write to the output by a refused check would show.
    out.mType = 77;
    EXPECT_FALSE(claimHeader(bytes, c.size, &out)) << c.what;
    // Compared before the two bare checks below, which do not go through report().
    EXPECT_EQ(cNetRecord::getReportCount(), before + 1) << c.what;
    EXPECT_EQ(out.mType, 77) << c.what << ": nothing filled";
    // The check for a (channel, type) the layer knows gives the same answer.
    EXPECT_STREQ(cNetRecord::checkKnownHeader(bytes.data(), c.size, cNetRecord::kChannelUnitId, 2, 4, &out),
                 cNetRecord::checkHeader(bytes.data(), c.size, cNetRecord::kChannelUnitId, 2, 4, nullptr))
        << c.what;
    EXPECT_EQ(out.mType, 77) << c.what << ": nothing filled by the known-type check";
  }
  EXPECT_EQ(cNetRecord::checkKnownHeader(kClaim.data(), kClaim.size(), cNetRecord::kChannelUnitId, 2, 4, &header),
            nullptr);
  EXPECT_EQ(header.mMember, 1);
  // Receivers ignore the flag bits 0-3.
  Bytes flagged = kClaim;
  // Turns the first byte from 0x90 into 0x9f; member, channel and type stay as they were.
  flagged[0] |= 0x0f;
  EXPECT_TRUE(claimHeader(flagged, flagged.size(), nullptr)) << "flags";
  // Null data is refused even though the size given is the right one.
  EXPECT_NE(cNetRecord::checkHeader(nullptr, 8, cNetRecord::kChannelUnitId, 2, 4, nullptr), nullptr);
}

TEST(NetRecordChecks, NetworkIdKindAndWorkIdRun) {
  EXPECT_EQ(cNetRecord::checkNetKind(cNetRecord::makeNetId(2, 0x123), 2), nullptr);
  EXPECT_NE(cNetRecord::checkNetKind(cNetRecord::makeNetId(3, 0x123), 2), nullptr);
  // The low 16 bits would pass as kind 2, but bit 16 is set as well.
  EXPECT_NE(cNetRecord::checkNetKind(0x12123, 2), nullptr) << "bits above 15";
  EXPECT_NE(cNetRecord::checkNetKind(cNetRecord::makeNetId(5, 1), 5), nullptr) << "no manager has kind 5";
  struct Case {
    u32 id;
    s32 extra, table;
    bool ok;
  };
  // The run from id to id + extra must lie within 1 to table - 1. With a table of 256, 254 + 1
  // ends at 255 and passes, while 255 + 1 ends at 256 and fails. 0xffffffff + 2 would wrap round
  // to 1 in 32 bits, so the sum alone cannot be relied on.
  const Case cases[] = {{1, 0, 256, true},     {255, 0, 256, true}, {0, 0, 256, false},  {256, 0, 256, false},
                        {254, 1, 256, true},   {255, 1, 256, false}, {2047, 0, 2048, true}, {1, -1, 256, false},
                        {0xffffffff, 2, 256, false}, {1, 0x7fffffff, 256, false}, {1, 0, 0, false}};
  for (const Case& c : cases)
    EXPECT_EQ(cNetRecord::checkWorkIdRun(c.id, c.extra, c.table) == nullptr, c.ok) << c.id << "+" << c.extra;
}

TEST_F(NetRecord, PresenceFollowsTheInstalledQuery) {
  EXPECT_TRUE(cNetRecord::isMemberPresent(1));
  EXPECT_FALSE(cNetRecord::isMemberPresent(0)) << "this machine";
  EXPECT_FALSE(cNetRecord::isMemberPresent(2));
  // The query replaces the session's answer altogether: member 1 is still in the session but no
  // longer counts as present.
  cNetRecord::setPresenceQuery([](u8 member) { return member == 2; });
  EXPECT_TRUE(cNetRecord::isMemberPresent(2));
  EXPECT_FALSE(cNetRecord::isMemberPresent(1));
  EXPECT_FALSE(cNetRecord::isMemberPresent(0)) << "never this machine";
  // The query is set through a static function and would otherwise stay in force for later tests.
  cNetRecord::setPresenceQuery(nullptr);
}

}  // namespace
