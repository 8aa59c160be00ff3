// Co-op records of the work-list managers: the shared header checks, and the
// creation and member-left records fed as crafted bytes (short, out
// of range, from or about another member). A refused record changes nothing
// and gives exactly one diagnostic.
#include "tests/game/flow/manager/sWorkTestWorld.h"

#include <string>

#include "core/ZeError.h"
#include "game/net/cNetRecordWork.h"

namespace {

// Collects the lines sent to the warning output while it lives.
class WarningLines {
public:
  WarningLines() {
    ZeMessageSink& sink = ZeMessageSink::global();
    mSaved = sink.mOutput[ZeMessageSink::kOutputWarning];
    mSavedUser = sink.mpUser[ZeMessageSink::kOutputWarning];
    sink.mOutput[ZeMessageSink::kOutputWarning] = [](const char* text, void* user) {
      static_cast<std::vector<std::string>*>(user)->push_back(text);
    };
    sink.mpUser[ZeMessageSink::kOutputWarning] = &mLines;
  }
  ~WarningLines() {
    ZeMessageSink& sink = ZeMessageSink::global();
    sink.mOutput[ZeMessageSink::kOutputWarning] = mSaved;
    sink.mpUser[ZeMessageSink::kOutputWarning] = mSavedUser;
  }
  WarningLines(const WarningLines&) = delete;
  WarningLines& operator=(const WarningLines&) = delete;
  std::vector<std::string> mLines;

private:
  ZeMessageSink::Output mSaved;
  void* mSavedUser;
};

using Bytes = std::vector<u8>;

void putWord(Bytes& b, size_t at, u32 v) {
  for (size_t i = 0; i < 4; ++i) b[at + i] = u8(v >> (8 * i));
}

// Session: this machine is member 0 and the host; member 1 joined and drives slot 1.
struct NetRecord : WorkWorld {
  NetRecord() {
    mGameSys.mMemberIndex = 0;
    mGameSys.mHostIndex = 0;
    mGameSys.mJoinMember = 1;
    mGameSys.mActiveMask = 0x3;
    mGameSys.mControlKind[0] = cGameSys::kControlLocal;
    mGameSys.mControlKind[1] = cGameSys::kControlNetwork;
  }
  WarningLines mWarnings;
};

// Written out by hand: header 0x02000190 (member 1, channel 3, type 2), then
// four payload bytes (an item claim's).
const Bytes kClaim = {0x90, 0x01, 0x00, 0x02, 0x01, 0x00, 0x01, 0x00};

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
    bytes.push_back(0);
    if (c.word) putWord(bytes, 0, c.word);
    const u32 before = cNetRecord::getReportCount();
    cNetRecord::Header out;
    out.mType = 77;
    EXPECT_FALSE(claimHeader(bytes, c.size, &out)) << c.what;
    EXPECT_EQ(cNetRecord::getReportCount(), before + 1) << c.what;
    EXPECT_EQ(out.mType, 77) << c.what << ": nothing filled";
  }
  // Receivers ignore the flag bits 0-3.
  Bytes flagged = kClaim;
  flagged[0] |= 0x0f;
  EXPECT_TRUE(claimHeader(flagged, flagged.size(), nullptr)) << "flags";
  EXPECT_NE(cNetRecord::checkHeader(nullptr, 8, cNetRecord::kChannelUnitId, 2, 4, nullptr), nullptr);
}

TEST(NetRecordChecks, NetworkIdKindAndWorkIdRun) {
  EXPECT_EQ(cNetRecord::checkNetKind(cNetRecord::makeNetId(2, 0x123), 2), nullptr);
  EXPECT_NE(cNetRecord::checkNetKind(cNetRecord::makeNetId(3, 0x123), 2), nullptr);
  EXPECT_NE(cNetRecord::checkNetKind(0x12123, 2), nullptr) << "bits above 15";
  EXPECT_NE(cNetRecord::checkNetKind(cNetRecord::makeNetId(5, 1), 5), nullptr) << "no manager has kind 5";
  struct Case {
    u32 id;
    s32 extra, table;
    bool ok;
  };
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
  cNetRecord::setPresenceQuery([](u8 member) { return member == 2; });
  EXPECT_TRUE(cNetRecord::isMemberPresent(2));
  EXPECT_FALSE(cNetRecord::isMemberPresent(1));
  EXPECT_FALSE(cNetRecord::isMemberPresent(0)) << "never this machine";
  cNetRecord::setPresenceQuery(nullptr);
}

// ---- Creation record

struct NetRecordCreate : NetRecord {
  NetRecordCreate() { mGameSys.mHostIndex = 1; }  // this machine is the guest; the host (1) creates
  Bytes record(u32 netId, s32 extra, u8 group, u16 no, u32 kind = uWorkTestUnit::kKindId) {
    cNetRecordCreate r;
    r.mMember = 1;
    r.mNetId = netId;
    r.mExtraIdNum = extra;
    r.mWorkKey = 0xabcd;
    r.mSetGroup = group;
    r.mSetNo = no;
    r.mKindWord = kind;
    Bytes b(32);
    b.resize(r.write(b.data(), b.size()));
    return b;
  }
  sWorkTestMan mWork{256, 4};
};

TEST_F(NetRecordCreate, RefusesRecordsOutsideTheManager) {
  const u32 id5 = cNetRecord::makeNetId(2, 5);
  struct Case {
    const char* what;
    Bytes bytes;
  };
  Bytes reserved = record(id5, 0, 1, 3);
  reserved[4 + 13] = 1;
  Bytes cut = record(id5, 0, 1, 3);
  cut.pop_back();
  const Case cases[] = {
      {"kind of another manager", record(cNetRecord::makeNetId(3, 5), 0, 1, 3)},
      {"work id 0", record(cNetRecord::makeNetId(2, 0), 0, 1, 3)},
      {"work id past the table", record(cNetRecord::makeNetId(2, 256), 0, 1, 3)},
      {"run past the table", record(cNetRecord::makeNetId(2, 254), 2, 1, 3)},
      {"negative extra", record(id5, -1, 1, 3)},
      {"set group past the lists", record(id5, 0, 4, 3)},
      {"not placed, unknown class", record(id5, 0, 0xff, 0, 0x7e7e7e7e)},
      {"not placed, abstract class", record(id5, 0, 0xff, 0, 0)},
      {"reserved byte", reserved},
      {"short", cut},
  };
  for (const Case& c : cases) {
    cNetRecordCreate in;
    const u32 before = cNetRecord::getReportCount();
    EXPECT_FALSE(in.validate(c.bytes.data(), c.bytes.size(), mWork, cNetRecord::kNetKindEnemy)) << c.what;
    EXPECT_EQ(cNetRecord::getReportCount(), before + 1) << c.what;
    EXPECT_EQ(in.mNetId, 0u) << c.what;
  }
  cNetRecordCreate in;
  const Bytes ok = record(cNetRecord::makeNetId(2, 253), 2, 3, 3);
  ASSERT_TRUE(in.validate(ok.data(), ok.size(), mWork, cNetRecord::kNetKindEnemy));
  EXPECT_EQ(in.getWorkId(), 253u);
  EXPECT_EQ(in.mExtraIdNum, 2);
  EXPECT_EQ(in.mWorkKey, 0xabcdu);
  EXPECT_EQ(in.mSetGroup, 3);
}

TEST_F(NetRecordCreate, ForcedIdKillsTheLocalHolderAndTheUnitTakesIt) {
  uNoxModel* holder = mWork.make(&uWorkTestUnit::DTI, 1);
  ASSERT_EQ(holder->mWorkId, 1u);
  cNetRecordCreate in;
  const Bytes bytes = record(cNetRecord::makeNetId(2, 1), 0, 0xff, 0);
  ASSERT_TRUE(in.validate(bytes.data(), bytes.size(), mWork, cNetRecord::kNetKindEnemy));
  uNoxModel* unit = in.apply(mWork);
  ASSERT_NE(unit, nullptr);
  EXPECT_EQ(unit->mWorkId, 1u);
  EXPECT_EQ(unit->mWorkKey, 0xabcdu);
  EXPECT_EQ(holder->getState(), u32(cUnit::kStateKill));
  EXPECT_EQ(mWork.getEntryInfo(1)->mpUnit.get(), unit);
  EXPECT_EQ(mWork.getEntryInfo(1)->mOwner, 1) << "owned by the host";
}

TEST_F(NetRecordCreate, APlacedUnitIsReKeyedOrSpawnedWithTheId) {
  uNoxModel* placed = mWork.spawnSet(2, 3);
  ASSERT_EQ(placed->mWorkId, 1u);
  cNetRecordCreate in;
  Bytes bytes = record(cNetRecord::makeNetId(2, 9), 0, 2, 3);
  ASSERT_TRUE(in.validate(bytes.data(), bytes.size(), mWork, cNetRecord::kNetKindEnemy));
  EXPECT_EQ(in.apply(mWork), placed);
  EXPECT_EQ(placed->mWorkId, 9u);
  EXPECT_EQ(mWork.getEntryInfo(1)->mState, sWork::kEntryFree) << "its own id is given up";
  EXPECT_EQ(mWork.getEntryInfo(9)->mpUnit.get(), placed);

  bytes = record(cNetRecord::makeNetId(2, 40), 0, 2, 4);
  ASSERT_TRUE(in.validate(bytes.data(), bytes.size(), mWork, cNetRecord::kNetKindEnemy));
  uNoxModel* spawned = in.apply(mWork);
  ASSERT_NE(spawned, nullptr);
  EXPECT_EQ(spawned->mWorkId, 40u);
  EXPECT_EQ(spawned->mSetNo, 4);

  // A spawn that fails leaves no forced id behind for the next unit.
  mWork.mbSpawnFails = true;
  bytes = record(cNetRecord::makeNetId(2, 50), 0, 2, 5);
  ASSERT_TRUE(in.validate(bytes.data(), bytes.size(), mWork, cNetRecord::kNetKindEnemy));
  EXPECT_EQ(in.apply(mWork), nullptr);
  EXPECT_EQ(mWork.mbIdRequest, 0);
  EXPECT_EQ(mWork.make(&uWorkTestUnit::DTI, 1)->mWorkId, 1u) << "first fit again";
}

}  // namespace
