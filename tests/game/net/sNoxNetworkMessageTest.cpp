// The co-op message frame over a whole main system: the header word against
// bytes written by hand, network ids of units and kinds, the ready mask
// offline and in co-op, and the messages a session delivers (sender checked,
// the sender's own copy left alone but for the relays).
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "game/enemy/humanoid/uEm10.h"
#include "game/enemy/intel/uEmIntel10.h"
#include "game/flow/area/aGame.h"
#include "game/flow/info/cGameSys.h"
#include "game/flow/manager/sEnemy.h"
#include "game/flow/manager/sItem.h"
#include "game/flow/manager/sObjModel.h"
#include "game/flow/manager/sPlayer.h"
#include "game/flow/system/cNoxMainState.h"
#include "game/interface/hud/uIdCockpit00.h"
#include "platform/os/Clock.h"
#include "game/net/sNoxNetwork.h"
#include "game/object/uOmBreak.h"
#include "game/object/uOmCoopDoor.h"
#include "resource/sResource.h"
#include "tests/core/DiagnosticsCapture.h"
#include "tests/game/flow/area/aGameCoopTestSupport.h"
#include "tests/game/flow/manager/ModelRootTestSupport.h"
#include "tests/game/net/RecordingSessionManager.h"
#include "tests/game/pawn/player/PlainPlayerTestSupport.h"

namespace {

using N = sNoxNetwork;
using cooptest::Bytes;

class CoopFrame : public cooptest::CoopWorld {};

TEST_F(CoopFrame, TheHeaderWordMasksEachFieldToItsBits) {
  const struct {
    s32 mMember;
    u32 mFlags, mChannel, mTarget, mType;
    u32 mWord;
  } cases[] = {
      {3, 1, 2, 5, 10, 0x0A005131u},
      {9, 0, 2, 5, 10, 0x0A005110u},       // sender 9 keeps 9 & 7
      {0, 0x1F, 1, 0x1234, 1, 0x0123408Fu},  // flags & 15, target & 0xFFF
      {0, 0, 33, 0, 0xFF, 0xFF000080u},    // channel & 31
  };
  for (const auto& c : cases) {
    game().mMemberIndex = c.mMember;
    u32 word = 0;
    N::makeHeader(word, c.mFlags, c.mChannel, c.mTarget, c.mType);
    EXPECT_EQ(word, c.mWord) << std::hex << c.mWord;
  }
  // The record layer's header is the same word, little-endian first.
  cNetRecord::Header header{2, 10, 3, 0, 5, 1};
  const u32 word = header.pack();
  const Bytes bytes{u8(word), u8(word >> 8), u8(word >> 16), u8(word >> 24)};
  EXPECT_EQ(bytes, (Bytes{0x31, 0x51, 0x00, 0x0A}));
  const cNetRecord::Header back = cNetRecord::Header::unpack(word);
  EXPECT_EQ(back.mChannel, 2);
  EXPECT_EQ(back.mType, 10);
  EXPECT_EQ(back.mMember, 3);
  EXPECT_EQ(back.mTarget, 5);
  EXPECT_EQ(back.mFlags, 1);
}

TEST_F(CoopFrame, NetIdsNameUnitsByKindAndAnUnknownKindResolvesToTheFallback) {
  startStorySession();
  uPlayer* player = sPlayer::get() ? sPlayer::get()->getPlayer(0) : nullptr;
  if (player) {
    EXPECT_EQ(N::makeNetId(player), 0x1000 + (player->mPlayerNo & 0xfff));
    EXPECT_EQ(N::resolveNetId(nullptr, 0x1000u + u32(player->mPlayerNo)), player);
  }
  EXPECT_EQ(N::makeNetId(nullptr), 0);
  int marker = 0;
  cUnit* fallback = reinterpret_cast<cUnit*>(&marker);
  EXPECT_EQ(N::resolveNetId(fallback, 0x5003), fallback);
  EXPECT_EQ(N::resolveNetId(fallback, 0x0003), fallback);
  // A kind whose table has no such entry gives no unit, not the fallback.
  EXPECT_EQ(N::resolveNetId(fallback, 0x2FFF), nullptr);
  EXPECT_EQ(N::getEntryClaim(0x5003), 0);
  EXPECT_FALSE(N::isRemoteUnit(nullptr));
}

TEST_F(CoopFrame, OfflineReadyBitsAreSetAtOnceAndAnyOneIsEnough) {
  net().clearReadyMask();
  EXPECT_FALSE(net().isEveryoneReady(false));
  net().setReady(2);
  EXPECT_EQ(net().getReadyMask(), 0x04);
  EXPECT_TRUE(net().isEveryoneReady(false));
  net().setReady(2);
  EXPECT_EQ(net().getReadyMask(), 0x04);
  net().setReady(8);  // past the mask
  net().setReady(-1);
  EXPECT_EQ(net().getReadyMask(), 0x04);
  EXPECT_EQ(nettest::sentLog().gameFlowNum(), 0u);
}

// A message of 420 bytes or more would make the session drop this
// machine: it is not sent, while 419 bytes still go (and count as sent).
TEST_F(CoopFrame, AMessageOf420BytesOrMoreIsNotSent) {
  openCoop(kHost);
  const u64 sentBefore = net().getSentTotal();
  u32 word = 0;
  N::makeHeader(word, 0, cNetRecord::kChannelGameFlow, 0, N::kGameFlowPartnerValue);
  Bytes bytes(N::kSendBytesMax + 1, 0);
  std::memcpy(bytes.data(), &word, sizeof word);
  for (const size_t size : {size_t(N::kSendBytesMax) + 1, size_t(N::kSendBytesMax)})
    EXPECT_FALSE(net().sendRecord(bytes.data(), size)) << size;
  EXPECT_EQ(nettest::sentLog().num(), 0u);
  EXPECT_TRUE(net().sendRecord(bytes.data(), N::kSendBytesMax - 1));
  ASSERT_EQ(nettest::sentLog().num(), 1u);
  EXPECT_EQ(nettest::sentLog().get(0)->mSize, N::kSendBytesMax - 1);
  EXPECT_EQ(net().getSentTotal() - sentBefore, u64(N::kSendBytesMax - 1));
}

// A member that joined the session but is not yet let into the play (the
// co-op flag down on the host while it plays on) has no stage for the
// shared units, and its players drive no slot of the play: the units' and
// the players' channels send nothing until the co-op play runs, while the
// session's own channel speaks from the join on.
TEST_F(CoopFrame, TheSharedUnitsChannelsSendOnlyWhileTheCoopPlayRuns) {
  openCoop(kHost);
  struct Case {
    u8 mChannel;
    bool mWaitsForPlay;
  };
  static constexpr Case kCases[] = {{cNetRecord::kChannelSession, false}, {cNetRecord::kChannelWork, true},
                                    {cNetRecord::kChannelPlayer, true},   {cNetRecord::kChannelEnemy, true},
                                    {cNetRecord::kChannelObject, true},   {cNetRecord::kChannelItemEvent, true}};
  for (const u8 coop : {u8(0), u8(1)}) {
    game().mOnlineSession = coop;
    for (const Case& c : kCases) {
      nettest::sentLog().forget();
      u32 word = 0;
      N::makeHeader(word, 0, c.mChannel, 1, 1);
      Bytes bytes(8, 0);
      std::memcpy(bytes.data(), &word, sizeof word);
      const bool goes = coop || !c.mWaitsForPlay;
      EXPECT_EQ(net().sendRecord(bytes.data(), bytes.size()), goes) << "channel " << int(c.mChannel) << " co-op " << int(coop);
      EXPECT_EQ(nettest::sentLog().num(), goes ? 1u : 0u) << "channel " << int(c.mChannel) << " co-op " << int(coop);
    }
  }
}

// In co-op the own bit is set as game-flow 17 goes to the others, and the
// copy the session hands back changes nothing (the round it was for may be
// over); the others' bits come with their messages; every active local or
// network slot must be ready.
TEST_F(CoopFrame, InCoopTheReadyBitIsSetAsItIsSentAndEverySlotCounts) {
  openCoop(kHost);
  game().mOnlineSession = 1;
  net().clearReadyMask();
  net().setReady(0);
  EXPECT_EQ(net().getReadyMask(), 0x01);
  net().setReady(0);  // asked once
  const std::vector<Bytes> sent = sentRecords(cNetRecord::kChannelGameFlow, N::kGameFlowReady);
  ASSERT_EQ(sent.size(), 1u);
  // The slot in the header's target, no payload.
  EXPECT_EQ(sent[0], (Bytes{0x00, 0x01, 0x00, 0x11}));
  EXPECT_FALSE(net().isEveryoneReady(false));  // slot 1 (the guest's) is not
  // The copy the session hands back, after the round was cleared: no bit.
  net().clearReadyMask();
  EXPECT_FALSE(net().receiveMessage(kHost, sent[0].data(), sent[0].size()));
  EXPECT_EQ(net().getReadyMask(), 0x00);
  net().setReady(0);
  const Bytes guest{0x10, 0x11, 0x00, 0x11};
  EXPECT_TRUE(net().receiveMessage(kGuest, guest.data(), guest.size()));
  EXPECT_TRUE(net().isEveryoneReady(false));
  // A bit of 8 or more (target 9), or a payload after the header: refused.
  const Bytes wide{0x10, 0x91, 0x00, 0x11};
  const Bytes longer{0x10, 0x11, 0x00, 0x11, 1, 0, 0, 0};
  EXPECT_FALSE(net().receiveMessage(kGuest, wide.data(), wide.size()));
  net().clearReadyMask();
  EXPECT_FALSE(net().receiveMessage(kGuest, longer.data(), longer.size()));
  EXPECT_EQ(net().getReadyMask(), 0x00);
}

// A delivered message must name the member the session says sent it; the
// sender's own copy of anything but the relays changes nothing.
TEST_F(CoopFrame, DeliveredMessagesNeedTheirSendersIndexAndOwnCopiesAreLeftAlone) {
  openCoop(kHost);
  // The guest asks the host to relay its wait point 5 (host request 5).
  const Bytes wait{0x90, 0x01, 0x00, 0x05, 5, 0, 0, 0};
  EXPECT_FALSE(net().receiveMessage(kHost, wait.data(), wait.size()));
  EXPECT_TRUE(sentRecords(cNetRecord::kChannelGameFlow, cNetRecordGameWait::kType).empty());
  EXPECT_TRUE(net().receiveMessage(kGuest, wait.data(), wait.size()));
  const std::vector<Bytes> relay = sentRecords(cNetRecord::kChannelGameFlow, cNetRecordGameWait::kType);
  ASSERT_EQ(relay.size(), 1u);
  EXPECT_EQ(relay[0], (Bytes{0x00, 0x01, 0x00, 0x03, kGuest, 5, 0, 0}));
  // The host's own kill record coming back is not credited again.
  const u8 record[8] = {3, 5, 0, 2, 4, 0, 0, 0};
  openCoop(kGuest);
  ASSERT_TRUE(net().sendKillRecord(record));
  const std::vector<Bytes> sent = sentRecords(cNetRecord::kChannelUnitId, cNetRecordGameKill::kType);
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_FALSE(net().receiveMessage(kGuest, sent[0].data(), sent[0].size()));
  // Too short for a header, or longer than any message: refused.
  const Bytes shortOne{0x10, 0x01};
  EXPECT_FALSE(net().receiveMessage(kHost, shortOne.data(), shortOne.size()));
  const Bytes longOne(N::kRecordBytesMax + 1, 0);
  EXPECT_FALSE(net().receiveMessage(kHost, longOne.data(), longOne.size()));
}

// A third member sends 10,000 crafted messages (seeded): the session stays
// up with its members and host, the refusals are counted, no crafted
// message makes this machine answer.
TEST_F(CoopFrame, AThirdMembersCraftedMessagesLeaveTheSessionUp) {
  openCoop(kHost);
  const u8 record[N::kMemberRecordBytes] = {'T', 'h', 'i', 'r', 'd'};
  ASSERT_TRUE(net().addMember(2, record));
  // A type no handler takes is ignored: counted, no diagnostic.
  const u32 reportsBefore = cNetRecord::getReportCount(), refusedBefore = net().getRefusedReceiveNum();
  const Bytes unknown{0x20, 0x01, 0x00, 0xFA};
  EXPECT_FALSE(net().receiveMessage(2, unknown.data(), unknown.size()));
  EXPECT_EQ(cNetRecord::getReportCount(), reportsBefore);
  EXPECT_EQ(net().getRefusedReceiveNum(), refusedBefore + 1);
  const u32 before = cNetRecord::getReportCount() + net().getRefusedReceiveNum();
  std::mt19937 random(0x5EED);
  for (u32 i = 0; i < 10000; ++i) {
    const u32 channel = 1 + random() % 8;
    const u32 type = random() % 40;
    const u32 target = random() & 0xfff;
    const u32 payload = random() % 64;
    Bytes bytes(4 + payload);
    for (u8& b : bytes) b = u8(random());
    cNetRecord::Header header{u8(channel), u8(type), 2, 0, u16(target), 0};
    const u32 word = header.pack();
    for (u32 b = 0; b < 4; ++b) bytes[b] = u8(word >> (8 * b));
    net().receiveMessage(2, bytes.data(), bytes.size());
  }
  EXPECT_TRUE(net().isSessionUp());
  EXPECT_TRUE(net().isHost());
  EXPECT_TRUE(net().isMemberPresent(kGuest));
  EXPECT_TRUE(net().isMemberPresent(2));
  EXPECT_GT(cNetRecord::getReportCount() + net().getRefusedReceiveNum(), before + 9000);
  EXPECT_EQ(nettest::sentLog().num(), 0u);
}

// A flood of refusals: every one is counted and the latest is kept, the
// log shows eight lines a second, and a later second first says how many
// it did not show. Once a second's lines are spent the clock is read at
// every 16th refusal only, so a new second's lines may start a few late.
TEST(CoopRefusals, TheLogShowsAFewASecondAndCountsTheRest) {
  // A second no other test's clock reaches: its window opens fresh.
  os::ManualClock clock(u64(86400) * os::kClockFrequency);
  os::ScopedClock scoped(clock);
  DiagnosticsCapture warnings(ZeMessageSink::kOutputWarning);
  const auto lines = [&warnings] { return warnings.takeLines(); };
  const std::string slotLine = "co-op record flood refused: bad slot";
  u32 opened = 0;
  while (lines().empty() && opened < 16) ++opened, cNetRecord::report("flood", cNetRecord::kFaultSlot);
  ASSERT_LT(opened, 16u) << "an earlier window's skipped clock reads are at most 15";
  const u32 before = cNetRecord::getReportCount();
  for (u32 i = 0; i < 20; ++i) EXPECT_FALSE(cNetRecord::report("flood", cNetRecord::kFaultSlot));
  EXPECT_EQ(cNetRecord::getReportCount(), before + 20);
  EXPECT_EQ(lines(), std::vector<std::string>(7, slotLine)) << "eight in the second, one of them the opener";
  const cNetRecord::Refusal last = cNetRecord::getLastReport();
  EXPECT_STREQ(last.mpRecord, "flood");
  EXPECT_STREQ(last.mpFault, cNetRecord::kFaultSlot);
  // The next second: 13 were not shown (20 - 7), then as many as the
  // skipped clock reads hid before this second was seen.
  clock.advance(os::kClockFrequency);
  std::vector<std::string> told;
  u32 late = 0;
  while (told.empty() && late < 16) ++late, cNetRecord::report("flood", cNetRecord::kFaultWorkId), told = lines();
  ASSERT_EQ(told.size(), 2u);
  EXPECT_EQ(told[0], "co-op records refused and not shown: " + std::to_string(13 + late - 1));
  EXPECT_EQ(told[1], "co-op record flood refused: bad work id");
  // Each shown refusal is a line of its own in the log.
  const std::string text = warnings.take();
  EXPECT_NE(text.find("co-op record flood refused: bad work id\n"), std::string::npos) << text;
  EXPECT_NE(text.find("refused and not shown: " + std::to_string(13 + late - 1) + "\n"), std::string::npos);
  // A passing record is no refusal.
  EXPECT_TRUE(cNetRecord::report("flood", nullptr));
  EXPECT_EQ(cNetRecord::getReportCount(), before + 20 + late);
}

// A guest's wait point goes to the host as host request 5; the host relays
// it as game-flow 3 naming the guest; a guest drops host requests.
TEST_F(CoopFrame, AGuestsWaitPointIsRelayedByTheHost) {
  openCoop(kGuest);
  game().mMemberIndex = kGuest;
  net().setWaitPoint(6);
  std::vector<Bytes> sent = sentRecords(cNetRecord::kChannelUnitId, N::kUnitIdWaitPoint);
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0], (Bytes{0x90, 0x01, 0x00, 0x05, 6, 0, 0, 0}));
  EXPECT_EQ(sentRecords(cNetRecord::kChannelGameFlow, N::kGameFlowWaitPoint).size(), 0u);
  // The host's request reaching a guest changes nothing.
  const Bytes fromHost{0x80, 0x01, 0x00, 0x05, 6, 0, 0, 0};
  EXPECT_FALSE(net().receiveMessage(kHost, fromHost.data(), fromHost.size()));

  openCoop(kHost);
  game().mMemberIndex = kHost;
  ASSERT_TRUE(net().receiveMessage(kGuest, sent[0].data(), sent[0].size()));
  sent = sentRecords(cNetRecord::kChannelGameFlow, N::kGameFlowWaitPoint);
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0], (Bytes{0x00, 0x01, 0x00, 0x03, kGuest, 6, 0, 0}));
  // A kind past 12 or a short request: refused, nothing relayed.
  nettest::sentLog().forget();
  const Bytes wide{0x90, 0x01, 0x00, 0x05, 13, 0, 0, 0};
  const Bytes cut{0x90, 0x01, 0x00, 0x05, 6};
  EXPECT_FALSE(net().receiveMessage(kGuest, wide.data(), wide.size()));
  EXPECT_FALSE(net().receiveMessage(kGuest, cut.data(), cut.size()));
  EXPECT_EQ(nettest::sentLog().num(), 0u);
  // The host's own point goes out as the relay at once.
  net().setWaitPoint(2);
  sent = sentRecords(cNetRecord::kChannelGameFlow, N::kGameFlowWaitPoint);
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0], (Bytes{0x00, 0x01, 0x00, 0x03, kHost, 2, 0, 0}));
}

TEST_F(CoopFrame, ReadStringTakesATextThatEndsInsideThePayload) {
  const u8 payload[] = {'h', 'o', 's', 't', 0, 'x', 'y', 0, 'z'};
  const u8* end = payload + sizeof payload;
  char out[8];
  const u8* next = N::readString(out, sizeof out, payload, end);
  EXPECT_STREQ(out, "host");
  EXPECT_EQ(next, payload + 5);
  // Cut to the buffer, the position still past the whole text.
  char small[3];
  EXPECT_EQ(N::readString(small, sizeof small, payload, end), payload + 5);
  EXPECT_STREQ(small, "ho");
  // A text without its NUL inside the payload: nothing taken, the end.
  EXPECT_EQ(N::readString(out, sizeof out, payload + 8, end), end);
  EXPECT_STREQ(out, "");
  EXPECT_EQ(N::readString(out, sizeof out, end, end), end);
}

// The trace: one line a second of the session, the slots and the digests
// of the shared-unit tables; an owner change shows in the digest.
TEST_F(CoopFrame, TheCoopTraceWritesALineASecond) {
  openCoop(kHost);
  char line[N::kTraceLineMax];
  ASSERT_GT(net().formatTraceLine(line, sizeof line), 0u);
  EXPECT_EQ(std::string(line).rfind("task 0 members 0 own 0 host 0 | p0 0", 0), 0u) << line;
  // The traffic before the digests: the enemies in play and the bytes sent.
  EXPECT_LT(std::string(line).find(" | net "), std::string(line).find(" | work ")) << line;
  // Then the refused counts: a message whose header names another member
  // than its sender counts as refused and reported.
  const auto refused = [&] {
    net().formatTraceLine(line, sizeof line);
    const char* at = std::strstr(line, " | refused ");
    unsigned r[3] = {~0u, ~0u, ~0u};
    EXPECT_TRUE(at && std::sscanf(at, " | refused %u %u %u | work ", &r[0], &r[1], &r[2]) == 3) << line;
    return std::vector<unsigned>(r, r + 3);
  };
  const std::vector<unsigned> first = refused();
  {
    DiagnosticsCapture quiet(ZeMessageSink::kOutputWarning);
    const Bytes wrongSender{0xA0, 0x01, 0x00, 0x05, 0, 0, 0, 0};  // member 2 on the host-request channel
    EXPECT_FALSE(net().receiveMessage(kGuest, wrongSender.data(), wrongSender.size()));
  }
  EXPECT_EQ(refused(), (std::vector<unsigned>{first[0] + 1, first[1], first[2] + 1})) << line;
  sEnemy* enemies = sEnemy::get();
  ASSERT_NE(enemies, nullptr);
  const u32 before = N::digestWorkTable(enemies);
  const s32 counted = N::countWorkTable(enemies);
  EXPECT_EQ(N::digestWorkTable(nullptr), 2166136261u);
  EXPECT_EQ(N::countWorkTable(nullptr), 0);
  sWork::WorkIdEntry* entry = enemies->getEntryInfo(1);
  ASSERT_NE(entry, nullptr);
  const sWork::WorkIdEntry saved = *entry;
  entry->mId = 1, entry->mOwner = kGuest;
  EXPECT_NE(N::digestWorkTable(enemies), before);
  EXPECT_EQ(N::countWorkTable(enemies), counted + (saved.mId == 0));
  *entry = saved;
  // A short buffer ends with its NUL inside.
  char tiny[12];
  EXPECT_EQ(net().formatTraceLine(tiny, sizeof tiny), sizeof tiny - 1);
  EXPECT_EQ(tiny[sizeof tiny - 1], 0);

  os::ManualClock clock{7000000000ull};
  // Other threads' sleeps must not move this test's time.
  clock.keepTimeOnThisThread();
  os::ScopedClock scope{clock};
  const std::filesystem::path path = std::filesystem::temp_directory_path() / "gw5_coop_trace_test.txt";
  const u64 machineBefore = os::SystemClock::instance().now() / 1000000ull;
  net().openTrace(path.string().c_str());
  for (u32 frame = 0; frame < 75; ++frame) {  // 2.5 s at 30 frames a second
    net().move();
    clock.advance(33333333ull);
  }
  net().openTrace(nullptr);
  std::ifstream in(path);
  // Each line ends with the program's clock it was written at (another
  // clock than the machine's is installed, as under the test clock): the
  // first at once, the next in the first frame a whole second after the one
  // before (30 frames come 10 ns short of it); then the machine's clock,
  // which every process reads alike.
  std::vector<std::string> times;
  const u64 machineMs = os::SystemClock::instance().now() / 1000000ull;
  for (std::string text; std::getline(in, text);) {
    if (text.rfind("task ", 0) != 0) continue;
    const size_t own = text.rfind(" | time "), ms = text.rfind(" | ms ");
    ASSERT_TRUE(own != std::string::npos && ms != std::string::npos && own < ms) << text;
    times.push_back(text.substr(own, ms - own));
    const unsigned long long written = std::stoull(text.substr(ms + 6));
    EXPECT_LE(written, machineMs) << text;
    EXPECT_GE(written, machineBefore) << text;
  }
  EXPECT_EQ(times, (std::vector<std::string>{" | time 7000", " | time 8033", " | time 9033"}));
  std::filesystem::remove(path);
}

// After the digests the trace tells the placed objects both players act on:
// each co-op door open or shut and each breakable object broken or whole, in
// the object table's order; a stage without either shows "-". Then comes
// each slot's life, "-" for a slot without a player, and each player's item
// in hand (id and cell, "0" for an empty hand); then each door's engaged
// players' slot bits, where the game's flow stands, the kills, each
// player's facing, and last the clock of the line.
TEST_F(CoopFrame, TheCoopTraceEndsWithTheObjectsStatesEachSlotsLifeAndItsItemInHand) {
  openCoop(kHost);
  char line[N::kTraceLineMax];
  const auto field = [&](const char* from, const char* to) {
    net().formatTraceLine(line, sizeof line);
    const char* at = std::strstr(line, " | work ");
    at = at ? std::strstr(at, from) : nullptr;
    const std::string text(at ? at : line);
    return text.substr(0, text.find(to, 1));
  };
  const auto objects = [&] { return field(" | objects ", " | life"); };
  const auto lives = [&] { return field(" | life", " | hand"); };
  const auto hands = [&] { return field(" | hand", " | others"); };
  const auto engaged = [&] { return field(" | engaged", " | flow"); };
  const auto flow = [&] { return field(" | flow", " | kills"); };
  const auto kills = [&] { return field(" | kills", " | yaw"); };
  const auto yaws = [&] { return field(" | yaw", " | "); };
  EXPECT_EQ(objects(), " | objects doors - breaks -");
  EXPECT_EQ(engaged(), " | engaged -");
  EXPECT_EQ(kills(), " | kills - 0 0 0 0") << "no area: no session count; the live record's kills";
  // The flow: no game area here, the event player idle, and each present
  // member's reached wait points (host and guest: none, then the host at
  // points 4 and 9, once its relays came back); the session playing, no
  // area's notice.
  EXPECT_EQ(flow(), " | flow - event 0 -1 0 waits 0:0 1:0 session 5 -");
  net().setWaitPoint(4);
  net().setWaitPoint(9);
  loopBack();
  EXPECT_EQ(flow(), " | flow - event 0 -1 0 waits 0:210 1:0 session 5 -");
  net().clearSyncFlag(4);
  net().clearSyncFlag(9);
  EXPECT_EQ(lives(), " | life - - - -");
  EXPECT_EQ(hands(), " | hand - - - -");
  EXPECT_EQ(yaws(), " | yaw - - - -");
  gametest::ModelRoot root;
  const std::string savedRoot = sResource::get()->getRootDirectory();
  sResource::get()->setRootDirectory(root.string().c_str());
  {
    // Slots 0 and 2 played, one hurt and one fallen: the others show none.
    uPlayer* hurt = sPlayer::get()->createPlayer(&tPlainPlayer::DTI, 0);
    uPlayer* fallen = sPlayer::get()->createPlayer(&tPlainPlayer::DTI, 2);
    ASSERT_TRUE(hurt && fallen);
    hurt->mLife = 820;
    fallen->mLife = 0;
    EXPECT_EQ(lives(), " | life 820 - 0 -");
    EXPECT_EQ(hands(), " | hand 0 - 0 -");
    // Each player's facing in radians: a quarter turn toward +x, a half.
    hurt->mWorldAngle.y = 1.5708f;
    fallen->mWorldAngle.y = -3.1416f;
    EXPECT_EQ(yaws(), " | yaw 1.57 - -3.14 -");
    // The handgun in cell 6 in the hurt one's hand.
    cItem* gun = hurt->mItemManager.takeEntry(cItemManager::kTakeFirstFree);
    ASSERT_NE(gun, nullptr);
    gun->Id = 0x102, gun->Num = 10, gun->Alive = true, gun->SlotNo = 6;
    hurt->mItemManager.setEquip(6);
    EXPECT_EQ(hands(), " | hand 0x102:6 - 0 -");
    EXPECT_EQ(objects(), " | objects doors - breaks -") << "the objects stay before the lives";
    sPlayer::get()->removePlayer(hurt);
    sPlayer::get()->removePlayer(fallen);
  }
  sObjModel* manager = sObjModel::get();
  ASSERT_NE(manager, nullptr);
  auto* door = static_cast<uOmCoopDoor*>(manager->create(&uOm1010::DTI, sObjModel::kMoveLine, true, 1));
  auto* first = static_cast<uOmBreak*>(manager->create(&uOm0823::DTI, sObjModel::kMoveLine, true, 1));
  auto* second = static_cast<uOmBreak*>(manager->create(&uOm0823::DTI, sObjModel::kMoveLine, true, 1));
  ASSERT_TRUE(door && first && second);
  manager->update();
  first->mLife = second->mLife = 10;
  EXPECT_EQ(objects(), " | objects doors 0 breaks 00");
  EXPECT_EQ(engaged(), " | engaged 0");
  // The guest (slot 1) at the door, then the host too: the slot bits in
  // one hexadecimal digit, the opened bit left out.
  door->setPlayerBit(1);
  EXPECT_EQ(engaged(), " | engaged 2");
  door->setPlayerBit(0);
  door->mPlayerMask = u8(door->mPlayerMask | uOmCoopDoor::kOpenedBit);
  EXPECT_EQ(engaged(), " | engaged 3");
  second->mLife = 0;  // broken as a peer's break message leaves it
  EXPECT_EQ(objects(), " | objects doors 1 breaks 01");
  second->mLife = 10;
  second->mbBroken = 1;  // its pieces flying, the life not yet read
  EXPECT_EQ(objects(), " | objects doors 1 breaks 01");
  for (uNoxModel* unit : {static_cast<uNoxModel*>(door), static_cast<uNoxModel*>(first), static_cast<uNoxModel*>(second)})
    unit->kill();
  manager->update();
  sResource::get()->setRootDirectory(savedRoot.c_str());
}

// Last the trace tells each shared enemy as "id:owner:action:x:z:target",
// the target its intelligence's player slot or "-": two copies' lines show
// which member drives an enemy, whom it goes for and how far apart its
// copies stand; then each one's life as "id:life", so a run can tell each
// hit taken. An enemy without a work id is not told; one not shared with
// the peer has no owner.
TEST_F(CoopFrame, TheCoopTraceEndsWithEachSharedEnemysOwnerActionPlaceAndTarget) {
  openCoop(kHost);
  char line[N::kTraceLineMax];
  const auto enemies = [&] {
    net().formatTraceLine(line, sizeof line);
    const char* at = std::strstr(line, " | enemies");
    const std::string text(at ? at : line);
    return text.substr(0, text.find(" | engaged")) + "\n";
  };
  EXPECT_EQ(enemies(), " | enemies | enemy lives\n");
  gametest::ModelRoot root;
  const std::string savedRoot = sResource::get()->getRootDirectory();
  sResource::get()->setRootDirectory(root.string().c_str());
  uPlayer* guest = sPlayer::get()->createPlayer(&tPlainPlayer::DTI, 1);
  ASSERT_NE(guest, nullptr);
  auto* shared = static_cast<uEm10*>(sEnemy::get()->create(&uEm10::DTI, sEnemy::kMoveLine, true, 1));
  auto* local = static_cast<uEm10*>(sEnemy::get()->create(&uEm10::DTI, sEnemy::kMoveLine, true, 0));
  ASSERT_TRUE(shared && local);
  EXPECT_EQ(sEnemy::get()->getEntryOf(local), nullptr);
  shared->mPos = ZeVector3(-412.4f, 5.0f, 1187.6f);
  shared->mActionNo = 86;
  local->mPos = ZeVector3(100.0f, 0.0f, 100.0f);
  sWork::WorkIdEntry* entry = sEnemy::get()->getEntryOf(shared);
  ASSERT_NE(entry, nullptr);
  entry->mOwner = kGuest;
  const std::string id = std::to_string(entry->mId);
  shared->mLife = 1430;
  EXPECT_EQ(enemies(), " | enemies " + id + ":1:86:-412:1188:- | enemy lives " + id + ":1430\n");
  shared->mLife = 0;
  EXPECT_EQ(enemies(), " | enemies " + id + ":1:86:-412:1188:- | enemy lives " + id + ":0\n") << "dead, still told";
  uEmIntel10* intel = uEmIntel10::create(shared);
  ASSERT_NE(intel, nullptr);
  shared->setIntel(intel);
  intel->setTargetPawn(nullptr);
  EXPECT_EQ(enemies(), " | enemies " + id + ":1:86:-412:1188:- | enemy lives " + id + ":0\n");
  intel->setTargetPawn(guest);
  EXPECT_EQ(enemies(), " | enemies " + id + ":1:86:-412:1188:1 | enemy lives " + id + ":0\n");
  // Made while no session was up, it runs on this copy alone: no owner.
  shared->mNetShared = 0;
  EXPECT_EQ(enemies(), " | enemies " + id + ":-:86:-412:1188:1 | enemy lives " + id + ":0\n");
  shared->kill();
  local->kill();
  sEnemy::get()->update();
  sPlayer::get()->removePlayer(guest);
  sResource::get()->setRootDirectory(savedRoot.c_str());
}

// Before the enemies the trace counts, per shared table (enemies, objects, items),
// the units a member other than this machine's drives: on the host the
// guest's, on the guest the host's; none once the host has them all.
TEST_F(CoopFrame, TheCoopTraceEndsWithTheUnitsAnotherMemberDrivesPerTable) {
  openCoop(kHost);
  sWork* tables[3] = {sEnemy::get(), sObjModel::get(), sItem::get()};
  for (sWork* table : tables) ASSERT_NE(table, nullptr);
  const struct {
    u8 mOwn;          // the machine's member
    u8 mOwner[3][2];  // per table: two entries' owners
    s32 mWant[3];
  } kCases[] = {
      {kHost, {{kHost, kHost}, {kHost, kHost}, {kHost, kHost}}, {0, 0, 0}},
      {kHost, {{kGuest, kHost}, {kGuest, kGuest}, {kHost, kHost}}, {1, 2, 0}},
      {kGuest, {{kGuest, kHost}, {kGuest, kGuest}, {kHost, kHost}}, {1, 0, 2}},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(testing::Message() << "member " << u32(c.mOwn) << " wants " << c.mWant[0] << c.mWant[1] << c.mWant[2]);
    std::vector<std::pair<sWork::WorkIdEntry*, sWork::WorkIdEntry>> saved;
    for (u32 t = 0; t < 3; ++t) {
      // The table's last two entries: past every unit the fixture placed.
      for (s32 e = 0; e < 2; ++e) {
        const s32 n = tables[t]->getWorkIdNum() - 1 - e;
        sWork::WorkIdEntry* entry = tables[t]->getEntryInfo(n);
        ASSERT_NE(entry, nullptr);
        ASSERT_EQ(entry->mId, 0) << "a free entry";
        saved.emplace_back(entry, *entry);
        entry->mId = u16(n);
        entry->mOwner = c.mOwner[t][size_t(e)];
      }
    }
    for (u32 t = 0; t < 3; ++t) EXPECT_EQ(N::countOwnedElsewhere(tables[t], c.mOwn), c.mWant[t]) << "table " << t;
    if (c.mOwn == net().getOwnMember()) {
      char line[N::kTraceLineMax];
      net().formatTraceLine(line, sizeof line);
      const char* at = std::strstr(line, " | others ");
      const std::string told(at ? at : line);
      char want[40];
      std::snprintf(want, sizeof want, " | others %d %d %d", c.mWant[0], c.mWant[1], c.mWant[2]);
      EXPECT_EQ(told.substr(0, told.find(" | enemies")), want);
    }
    for (auto& [entry, before] : saved) *entry = before;
  }
  EXPECT_EQ(N::countOwnedElsewhere(nullptr, kHost), 0);
}

// Between the prompts and the objects the trace tells each slot's HUD on
// this machine: whether it is shown, whether its gauges' panel is up, and the
// lives its own and its partner's half hold ("-" for no partner), so a run
// sees the partner's gauge follow a life the other copy changed; a slot
// without a player is "-".
TEST_F(CoopFrame, TheCoopTraceTellsEachPlayersHudAndTheLivesItsHalvesHold) {
  openCoop(kHost);
  char line[N::kTraceLineMax];
  const auto huds = [&] {
    net().formatTraceLine(line, sizeof line);
    const char* at = std::strstr(line, " | hud");
    const std::string text(at ? at : line);
    return text.substr(0, text.find(" | objects"));
  };
  EXPECT_EQ(huds(), " | hud - - - -");
  gametest::ModelRoot root;
  const std::string savedRoot = sResource::get()->getRootDirectory();
  sResource::get()->setRootDirectory(root.string().c_str());
  uPlayer* own = sPlayer::get()->createPlayer(&tPlainPlayer::DTI, 0);
  uPlayer* partner = sPlayer::get()->createPlayer(&tPlainPlayer::DTI, 1);
  ASSERT_TRUE(own && partner);
  // Each player's HUD as his initialisation makes it; the own one's partner
  // is the other player, the other's HUD has none.
  own->mpPartner[1] = partner;
  partner->mpPartner[1] = own;
  auto ownHud = std::make_unique<uIdCockpit00>();
  auto partnerHud = std::make_unique<uIdCockpit00>();
  own->mpIdCockpit = ownHud.get();
  partner->mpIdCockpit = partnerHud.get();
  ownHud->setPlayers(own);
  ASSERT_EQ(ownHud->getPartner(), partner);
  ownHud->mShown = 1;
  ownHud->mPlug.mRecord[0].mLife = 1000;
  ownHud->mPlug.mRecord[1].mLife = 768;
  partnerHud->mPlug.mRecord[0].mLife = 930;
  EXPECT_EQ(huds(), " | hud 10:1000:768 00:930:- - -");
  ownHud->mPanelVisible = 1;
  ownHud->mShown = 0;
  EXPECT_EQ(huds(), " | hud 01:1000:768 00:930:- - -");
  own->mpIdCockpit = nullptr;
  partner->mpIdCockpit = nullptr;
  sPlayer::get()->removePlayer(own);
  sPlayer::get()->removePlayer(partner);
  sResource::get()->setRootDirectory(savedRoot.c_str());
}

// The game-over screen's choice (game-flow 5, the header alone, the code in
// its target): the host's continue or quit becomes the guest's main-system
// flag while a game area runs; a choice from the guest, another value or a
// payload after the header changes nothing, and the in-game area's own
// values 0 and 3 pass. The host sends exactly the bytes the guest takes.
TEST_F(CoopFrame, TheHostsGameOverChoiceSetsTheGuestsContinueOrQuitFlag) {
  openCoop(kGuest);
  cNoxMainState* state = cNoxMainState::get();
  ASSERT_NE(state, nullptr);
  const Bytes quit{0x00, 0x21, 0x00, 0x05};
  const Bytes goOn{0x00, 0x11, 0x00, 0x05};
  const Bytes seven{0x00, 0x71, 0x00, 0x05};
  const Bytes three{0x00, 0x31, 0x00, 0x05};
  const Bytes longer{0x00, 0x21, 0x00, 0x05, 2, 0, 0, 0};
  state->clearStatusFlag(0x90000);
  // Outside a game area (a menu) neither choice sets its flag.
  for (const Bytes& choice : {quit, goOn}) EXPECT_TRUE(net().receiveMessage(kHost, choice.data(), choice.size()));
  EXPECT_EQ(state->mStatusFlag & 0x90000, 0u);
  auto area = std::make_unique<aGame>();
  EXPECT_FALSE(net().receiveMessage(kHost, seven.data(), seven.size()));
  EXPECT_FALSE(net().receiveMessage(kHost, longer.data(), longer.size()));
  EXPECT_TRUE(net().receiveMessage(kHost, three.data(), three.size()));
  EXPECT_EQ(state->mStatusFlag & 0x90000, 0u);
  EXPECT_TRUE(net().receiveMessage(kHost, quit.data(), quit.size()));
  EXPECT_EQ(state->mStatusFlag & 0x90000, 0x10000u);
  state->clearStatusFlag(0x90000);
  EXPECT_TRUE(net().receiveMessage(kHost, goOn.data(), goOn.size()));
  EXPECT_EQ(state->mStatusFlag & 0x90000, 0x80000u);
  state->clearStatusFlag(0x90000);
  net().clearSessionState();
  // On the host a guest's choice is refused; the host's own quit goes out
  // as the bytes above.
  openCoop(kHost);
  game().mOnlineSession = 1;
  const Bytes fromGuest{0x10, 0x21, 0x00, 0x05};
  EXPECT_FALSE(net().receiveMessage(kGuest, fromGuest.data(), fromGuest.size()));
  EXPECT_EQ(state->mStatusFlag & 0x90000, 0u);
  EXPECT_TRUE(net().sendGameFlowMessage(N::kGameFlowGameOver, 2));
  const std::vector<Bytes> sent = sentRecords(cNetRecord::kChannelGameFlow, N::kGameFlowGameOver);
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0], quit);
  net().clearSessionState();
}

}  // namespace
