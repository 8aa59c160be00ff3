// The session channel on one machine, the other member's messages written
// by hand: a join accepted or refused by its kind bits, the host's accept
// making its session the only result, the start of co-op play on both
// sides, the end of co-op play by target; and the length every type must
// have.
#include <gtest/gtest.h>

#include <cstring>
#include <utility>

#include "game/flow/info/cGameSys.h"
#include "game/flow/info/sInfoMan.h"
#include "game/flow/system/sStorage.h"
#include "game/net/cNetRecord.h"
#include "game/net/cNetRecordGame.h"
#include "game/net/sNoxNetwork.h"
#include "game/view/pad/sNoxPad.h"
#include "tests/game/flow/area/aGameCoopTestSupport.h"
#include "tests/game/net/RecordingSessionManager.h"

namespace {

using N = sNoxNetwork;
using cooptest::Bytes;

// The lengths as the channels list them (index = type, 0 none).
TEST(CoopLengths, EachChannelsTableMatchesTheListedLengths) {
  struct Channel {
    u8 mChannel;
    std::vector<u32> mLength;
  };
  const Channel channels[] = {
      {cNetRecord::kChannelSession, {0, 40, 4, 176, 276, 4, 44, 164, 12, 12, 4}},
      {cNetRecord::kChannelGameFlow, {0, 24, 4,  8,  8, 4,  64, 44, 40, 8, 8, 32, 12, 32, 8,   4,  4, 4,
                                      32, 8, 8, 12, 8, 12, 16, 8,  4,  8, 4, 4,  4,  4,  8, 276, 176}},
      {cNetRecord::kChannelUnitId, {0, 8, 8, 12, 12, 8, 12, 12, 4, 8, 8, 12}},
      {cNetRecord::kChannelWork, {0, 8, 8, 0, 48}},
      {cNetRecord::kChannelPlayer, {0, 32, 8,  12, 28, 32, 20, 24, 12, 8,  8, 40, 72, 40, 52,
                                    8, 4,  20, 12, 12, 24, 24, 20, 8,  8,  4, 8,  4,  8,  4}},
      {cNetRecord::kChannelEnemy, {0, 36, 12, 8, 4, 64, 8, 8, 8, 4, 8, 8, 36, 24, 4, 20, 8, 4, 4, 4}},
      {cNetRecord::kChannelObject, {0, 56, 24, 8, 8, 12, 16, 12, 12, 4, 40}},
      {cNetRecord::kChannelItemEvent, {0, 48, 4, 8, 44, 12, 8}},
  };
  for (const Channel& c : channels) {
    for (u32 type = 0; type < c.mLength.size(); ++type)
      EXPECT_EQ(cNetRecord::messageLength(c.mChannel, u8(type)), c.mLength[type])
          << "channel " << u32(c.mChannel) << " type " << type;
    EXPECT_EQ(cNetRecord::messageLength(c.mChannel, u8(c.mLength.size())), 0u);
  }
  // The enemy's sync record is held to its action's length by its kind.
  EXPECT_TRUE(cNetRecord::hasTableLength(cNetRecord::kChannelEnemy, 1, 200));
  EXPECT_FALSE(cNetRecord::hasTableLength(cNetRecord::kChannelEnemy, 0, 40)) << "no type 0";
  // A checked type takes its length only.
  EXPECT_TRUE(cNetRecord::hasTableLength(cNetRecord::kChannelSession, 2, 4));
  EXPECT_FALSE(cNetRecord::hasTableLength(cNetRecord::kChannelSession, 2, 8));
  EXPECT_FALSE(cNetRecord::hasTableLength(cNetRecord::kChannelSession, 11, 4)) << "no such type";
  EXPECT_TRUE(cNetRecord::hasTableLength(cNetRecord::kChannelPlayer, 24, 8));
  EXPECT_FALSE(cNetRecord::hasTableLength(cNetRecord::kChannelPlayer, 24, 12));
  // Every game-flow and player type whose record has its listed layout is
  // held to its length.
  for (u8 type : {1,  2,  3,  4,  6,  7,  8,  9,  10, 11, 13, 14, 15, 16, 17, 18,
                  19, 20, 21, 22, 24, 25, 26, 27, 28, 29, 30, 31, 32, 33, 34}) {
    const u32 length = cNetRecord::messageLength(cNetRecord::kChannelGameFlow, type);
    EXPECT_TRUE(cNetRecord::hasTableLength(cNetRecord::kChannelGameFlow, type, length)) << u32(type);
    EXPECT_FALSE(cNetRecord::hasTableLength(cNetRecord::kChannelGameFlow, type, length + 4)) << u32(type);
  }
  for (u8 type : {1, 2, 3, 4, 5, 6, 8, 9}) {
    const u32 length = cNetRecord::messageLength(cNetRecord::kChannelObject, type);
    EXPECT_FALSE(cNetRecord::hasTableLength(cNetRecord::kChannelObject, type, length + 4)) << u32(type);
  }
  for (u8 type : {2, 8, 9, 10, 15, 17, 18, 22, 23, 24, 25, 26, 27, 29}) {
    const u32 length = cNetRecord::messageLength(cNetRecord::kChannelPlayer, type);
    EXPECT_FALSE(cNetRecord::hasTableLength(cNetRecord::kChannelPlayer, type, length - 4)) << u32(type);
  }
  // The receiver's packed table answers as the lengths and the checked
  // types do, for every channel and type (the high types folded into one
  // answer per channel included).
  for (u32 channel = 0; channel < 10; ++channel) {
    for (u32 type = 0; type < 256; ++type) {
      const u8 c = u8(channel), t = u8(type);
      const u32 length = cNetRecord::messageLength(c, t);
      for (const size_t size : {size_t(0), size_t(4), size_t(length), size_t(length + 4), size_t(1020 + 4)}) {
        const bool expected = channel >= 9 || !cNetRecord::isLengthChecked(c, t) || (length != 0 && size == length);
        EXPECT_EQ(cNetRecord::hasTableLength(c, t, size), expected)
            << "channel " << channel << " type " << type << " size " << size;
      }
    }
  }
}

// A record whose length the table holds is one the layer has: checkHeader
// must not refuse its type. Enemy types 14 and 17-19 have no sender.
TEST(CoopLengths, EveryLengthCheckedTypeIsAKnownType) {
  for (u8 channel = cNetRecord::kChannelSession; channel <= cNetRecord::kChannelItemEvent; ++channel)
    for (u32 type = 0; type < 64; ++type) {
      if (!cNetRecord::isLengthChecked(channel, u8(type)) || cNetRecord::messageLength(channel, u8(type)) == 0) continue;
      if (channel == cNetRecord::kChannelEnemy && (type == 14 || (type >= 17 && type <= 19))) continue;
      EXPECT_TRUE(cNetRecord::isKnownType(channel, u8(type))) << "channel " << u32(channel) << " type " << type;
    }
  EXPECT_FALSE(cNetRecord::isKnownType(cNetRecord::kChannelGameFlow, 35));
  EXPECT_FALSE(cNetRecord::isKnownType(cNetRecord::kChannelPlayer, 32));
}

class SessionChannel : public cooptest::CoopWorld {
protected:
  // A session message from `member`: the header, then the payload.
  static Bytes message(u8 member, u8 type, u32 target, Bytes payload = {}) {
    const u32 word = u32(member) << 4 | 1u << 7 | (target & 0xfff) << 12 | u32(type) << 24;
    Bytes out = {u8(word), u8(word >> 8), u8(word >> 16), u8(word >> 24)};
    out.insert(out.end(), payload.begin(), payload.end());
    return out;
  }
  // Type 1: the member record (a name), the country and the second byte.
  static Bytes announce(u8 member, u32 target, const char* name) {
    Bytes payload(36, 0);
    std::memcpy(payload.data(), name, std::strlen(name));
    payload[32] = 9;
    payload[33] = 1;
    return message(member, N::kSessionAnnounce, target, payload);
  }
  std::vector<Bytes> sent(u8 type) { return sentRecords(cNetRecord::kChannelSession, type); }
};

TEST_F(SessionChannel, AWrongLengthIsDroppedBeforeAnyHandler) {
  openCoop(kGuest);
  net().setOwnMemberState(N::kOwnStateAsking);
  const u32 before = cNetRecord::getReportCount();
  EXPECT_FALSE(deliver(message(kHost, N::kSessionRefuse, kGuest, {0, 0, 0, 0})));
  EXPECT_EQ(cNetRecord::getReportCount(), before + 1);
  EXPECT_EQ(net().getOwnMemberState(), N::kOwnStateAsking);
  ASSERT_TRUE(deliver(message(kHost, N::kSessionRefuse, kGuest)));
  EXPECT_EQ(net().getOwnMemberState(), N::kOwnStateRefused);
}

TEST_F(SessionChannel, TheHostAcceptsAJoinRequestOfKindBitThreeAlone) {
  openCoop(kHost);
  game().mPlayMode = cGameSys::kModeStory;
  // Target 9: bits 0-1 = 1 (a request), bits 2-5 = 0b0010.
  ASSERT_TRUE(deliver(announce(kGuest, 9, "Guest\x01name")));
  const std::vector<Bytes> accept = sent(N::kSessionAccept);
  ASSERT_EQ(accept.size(), 1u);
  ASSERT_EQ(accept[0].size(), 44u);
  // Channel 1, type 6, member 0, target the guest (1).
  EXPECT_EQ(Bytes(accept[0].begin(), accept[0].begin() + 4), (Bytes{0x80, 0x10, 0x00, 0x06}));
  EXPECT_EQ(accept[0][36], 0x20) << "campaign | 0x20";
  EXPECT_EQ(accept[0][37], u8(net().getUserCountry(0)));
  EXPECT_TRUE(sent(N::kSessionRefuse).empty());
  // The record (its control character replaced) and both setting bytes.
  const N::Member* m = net().getMember(kGuest);
  EXPECT_STREQ(reinterpret_cast<const char*>(m->mRecord), "Guest?name");
  EXPECT_EQ(m->mSetting[0], 9);
  EXPECT_EQ(m->mSetting[1], 1);
}

TEST_F(SessionChannel, AJoinOfAnotherKindIsRefusedAndTheHostForgetsThePartner) {
  openCoop(kHost);
  ASSERT_TRUE(deliver(announce(kGuest, 0x5, "Guest")));  // bits 2-5 = 0b0001
  ASSERT_EQ(sent(N::kSessionRefuse).size(), 1u);
  EXPECT_EQ(sent(N::kSessionRefuse)[0], (Bytes{0x80, 0x10, 0x00, 0x02})) << "target the guest";
  ASSERT_EQ(sent(N::kSessionEndCoop).size(), 1u);
  EXPECT_EQ(sent(N::kSessionEndCoop)[0], (Bytes{0x80, 0x20, 0x00, 0x0A})) << "target guest + 1";
  EXPECT_TRUE(sent(N::kSessionAccept).empty());
  EXPECT_EQ(net().getPartner(), N::kNoMember);
  EXPECT_EQ(net().getMember(kGuest)->mRecord[0], 0);
}

TEST_F(SessionChannel, AnUpdateOnlyStoresTheRecordAndAGuestIgnoresAnnouncements) {
  openCoop(kHost);
  ASSERT_TRUE(deliver(announce(kGuest, 0x8, "Renamed")));  // bits 0-1 clear
  EXPECT_EQ(nettest::sentLog().num(), 0u);
  EXPECT_STREQ(reinterpret_cast<const char*>(net().getMember(kGuest)->mRecord), "Renamed");
  openCoop(kGuest);
  EXPECT_FALSE(deliver(announce(kHost, 9, "Host")));
  EXPECT_EQ(nettest::sentLog().num(), 0u);
}

TEST_F(SessionChannel, TheHostsAcceptMakesItsSessionTheOnlyResult) {
  openCoop(kGuest);
  net().setOwnMemberState(N::kOwnStateAsking);
  Bytes payload(40, 0);
  std::memcpy(payload.data(), "Hosting", 7);
  payload[32] = 0x21;  // accepted, versus
  payload[33] = 7;     // country
  payload[34] = 2;     // game-info mode
  payload[35] = 3;     // difficulty
  payload[36] = 0x2c, payload[37] = 0x01;  // stage 300
  payload[38] = 1;     // main player
  payload[39] = 0x2;   // member word 3 is 1
  ASSERT_TRUE(deliver(message(kHost, N::kSessionAccept, kGuest, payload)));
  ASSERT_EQ(net().getListedCount(), 1);
  char host[32] = {};
  net().copyResultText(host, sizeof host, 0);
  EXPECT_STREQ(host, "Hosting");
  EXPECT_EQ(net().getResultAttr0(0), 1u);
  EXPECT_EQ(net().getResultAttr1(0), 7u);
  EXPECT_EQ(net().getResultAttr2(0), 2u);
  EXPECT_EQ(net().getResultAttr3(0), 3u);
  EXPECT_EQ(net().getResultAttr4(0), 0u);
  EXPECT_EQ(net().getResultAttr5(0), 1u);
  EXPECT_EQ(net().getResultAttr6(0), 300u);
  EXPECT_EQ(net().getResultByte(0), 1u);
  EXPECT_EQ(game().mPlayMode, cGameSys::kModeVersus);
  // High nibble other than 2: refused. Addressed to another member: nothing.
  payload[32] = 0x11;
  EXPECT_FALSE(deliver(message(kHost, N::kSessionAccept, 2, payload)));
  EXPECT_EQ(net().getOwnMemberState(), N::kOwnStateAsking);
  ASSERT_TRUE(deliver(message(kHost, N::kSessionAccept, kGuest, payload)));
  EXPECT_EQ(net().getOwnMemberState(), N::kOwnStateRefused);
}

TEST_F(SessionChannel, TheStartGivesTheGuestTheOtherSlotOnBothSides) {
  sInfoMan::get()->setMainPlayerNo(0);
  openCoop(kHost);
  game().mOnlineSession = 0;
  game().setControlKind(1, cGameSys::kControlComputer);
  const s32 joined = net().getJoinedCount();
  EXPECT_FALSE(deliver(message(kGuest, N::kSessionStart, 3))) << "addressed to another member";
  ASSERT_TRUE(deliver(message(kGuest, N::kSessionStart, kHost)));
  EXPECT_EQ(net().getJoinedCount(), joined + 1);
  EXPECT_EQ(net().getMemberPlayerByte(kGuest), 0x81);
  EXPECT_TRUE(net().getMember(kGuest)->mFlags & N::kMemberInGame);
  EXPECT_EQ(game().getControlKind(1), cGameSys::kControlNetwork);
  EXPECT_EQ(game().mOnlineSession, 1);

  // The guest's side: it counts two in the game, itself in its own slot.
  sInfoMan::get()->setMainPlayerNo(1);
  openCoop(kGuest);
  game().mOnlineSession = 0;
  ASSERT_TRUE(net().sendSessionType5());
  EXPECT_EQ(sent(N::kSessionStart)[0], (Bytes{0x90, 0x00, 0x00, 0x05}));
  EXPECT_EQ(net().getJoinedCount(), 2);
  EXPECT_EQ(net().getMemberPlayerByte(kGuest), 0x81);
  EXPECT_EQ(net().getMemberPlayerByte(kHost), 0x80);
  EXPECT_EQ(game().mOnlineSession, 1);
  sInfoMan::get()->setMainPlayerNo(0);
}

// The records of a join in play, refused on their way in with nothing
// changed: the game information one byte short, from a member other than
// the host, or addressed to another member; a slot record for slot 4, or for
// a slot another member holds; a start from a member not in the session.
// The game information as it should be lets the guest on.
TEST_F(SessionChannel, AJoinsRecordsAreRefusedForALengthASenderOrARange) {
  constexpr u8 kThird = 2;
  Bytes block(N::kGameInfoBlockBytes);
  for (size_t i = 0; i < block.size(); ++i) block[i] = u8(i * 7 + 1);
  // The words a block is checked by, in range: main player 1, difficulty 2,
  // chapter 3, progress 1200, time 0.
  const std::pair<size_t, Bytes> words[] = {
      {4, {1, 0, 0, 0}}, {8, {2, 0, 0, 0}}, {16, {3, 0, 0, 0}}, {32, {0xB0, 0x04, 0, 0}}, {264, {0, 0, 0, 0}}};
  for (const auto& [at, word] : words) std::copy(word.begin(), word.end(), block.begin() + at);
  const auto slotRecord = [&](u8 member, u32 slot) {
    cNetRecordGameSlot record;
    record.mMember = member;
    record.mSlot = 1;
    Bytes out = bytesOf(record);
    out[1] = u8((out[1] & 0x0f) | (slot & 0xf) << 4);  // the target's low bits
    return out;
  };
  struct Case {
    const char* mName;
    u8 mOwn;
    Bytes mBytes;
  };
  const Case cases[] = {
      {"game information one byte short", kGuest,
       message(kHost, N::kSessionGameInfo, kGuest, Bytes(block.begin(), block.end() - 1))},
      {"game information from a third member", kGuest, message(kThird, N::kSessionGameInfo, kGuest, block)},
      {"game information for another member", kGuest, message(kHost, N::kSessionGameInfo, 3, block)},
      {"slot record for slot 4", kGuest, slotRecord(kHost, 4)},
      {"slot record for the host's slot from a third member", kGuest, slotRecord(kThird, 0)},
      {"start from a member not in the session", kHost, message(5, N::kSessionStart, kHost)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mName);
    openCoop(c.mOwn);
    u8 third[N::kMemberRecordBytes] = {'T'};
    ASSERT_TRUE(net().addMember(kThird, third));
    game().setControlKind(1, cGameSys::kControlComputer);
    if (c.mOwn == kGuest) {
      ASSERT_TRUE(deliver(slotRecord(kHost, 0)));  // the host holds slot 0
    }
    net().setOwnMemberState(N::kOwnStateAsking);
    const u32 joined = u32(net().getJoinedCount());
    EXPECT_FALSE(deliver(c.mBytes));
    EXPECT_EQ(net().getOwnMemberState(), N::kOwnStateAsking);
    EXPECT_FALSE(net().hasGameInfoBlock());
    EXPECT_FALSE(net().hasSlotRecord(1));
    EXPECT_EQ(net().getMember(kThird)->mFlags, N::kMemberInGame);
    EXPECT_EQ(u32(net().getJoinedCount()), joined);
    EXPECT_EQ(game().getControlKind(1), cGameSys::kControlComputer);
  }
  openCoop(kGuest);
  net().setOwnMemberState(N::kOwnStateAsking);
  ASSERT_TRUE(deliver(message(kHost, N::kSessionGameInfo, kGuest, block)));
  EXPECT_EQ(net().getOwnMemberState(), N::kOwnStateAccepted);
  ASSERT_TRUE(net().hasGameInfoBlock());
  EXPECT_EQ(Bytes(net().getGameInfoBlock(), net().getGameInfoBlock() + block.size()), block);
}

TEST_F(SessionChannel, TheEndOfCoopPlayReachesTheMemberItNames) {
  struct Case {
    u32 mTarget;
    bool mbLeaves;
  };
  for (const Case c : {Case{0, true}, Case{kGuest + 1u, true}, Case{3, false}}) {
    SCOPED_TRACE(c.mTarget);
    openCoop(kGuest);
    EXPECT_EQ(deliver(message(kHost, N::kSessionEndCoop, c.mTarget)), c.mbLeaves);
    EXPECT_EQ(net().isMemberPresent(kHost), !c.mbLeaves);
  }
}

TEST_F(SessionChannel, AnAnnouncementCarriesTheFlagsWithBitThree) {
  openCoop(kGuest);
  ASSERT_TRUE(net().sendSessionType1(1));
  const std::vector<Bytes> out = sent(N::kSessionAnnounce);
  ASSERT_EQ(out.size(), 1u);
  ASSERT_EQ(out[0].size(), 40u);
  // Channel 1, type 1, member 1, target (1 + 1) | 8: no invitation was taken.
  EXPECT_EQ(Bytes(out[0].begin(), out[0].begin() + 4), (Bytes{0x90, 0xA0, 0x00, 0x01}));
  EXPECT_EQ(std::memcmp(out[0].data() + 4, net().getMember(kGuest)->mRecord, 32), 0);
  EXPECT_EQ(out[0][36], u8(net().getUserCountry(0)));
  net().clearSessionState();
  EXPECT_FALSE(net().sendSessionType1(1)) << "nothing while the session is down";
}

// A join request without an accepted invitation is raised by one; byte 37
// tells the host that this member plays on the keyboard in keyboard mode
// (its mode word 0; 1 is off).
TEST_F(SessionChannel, TheAnnouncementsJoinKindAndKeyboardByte) {
  sStorage* storage = sStorage::getBase();
  sNoxPad* pad = sNoxPad::get();
  ASSERT_NE(storage, nullptr);
  ASSERT_NE(pad, nullptr);
  const struct {
    const char* mName;
    s32 mFlags;
    u8 mInvited;
    u8 mInput;
    s32 mModeWord;
    u32 mTarget;
    u8 mKeyboard;
  } kCases[] = {
      {"a search's join", 1, 0, sNoxPad::kInputPad, 0, 0xA, 0},
      {"an invitation's join", 1, 1, sNoxPad::kInputPad, 0, 0x9, 0},
      {"an update on the keyboard", 0, 0, sNoxPad::kInputKeyboardMouse, 0, 0x8, 1},
      {"keyboard mode off", 0, 0, sNoxPad::kInputKeyboardMouse, 1, 0x8, 0},
  };
  const u8 input = pad->mInputKind;
  for (const auto& c : kCases) {
    openCoop(kGuest);
    storage->mbInvitationTaken = c.mInvited;
    pad->mInputKind = c.mInput;
    sInfoMan::get()->setSettingWord(sInfoMan::kPcSetting4, c.mModeWord);
    ASSERT_TRUE(net().sendSessionType1(c.mFlags)) << c.mName;
    const std::vector<Bytes> out = sent(N::kSessionAnnounce);
    ASSERT_FALSE(out.empty()) << c.mName;
    const Bytes& m = out.back();
    const u32 head = u32(m[0]) | u32(m[1]) << 8 | u32(m[2]) << 16 | u32(m[3]) << 24;
    EXPECT_EQ(head >> 12 & 0xfff, c.mTarget) << c.mName;
    EXPECT_EQ(m[37], c.mKeyboard) << c.mName;
  }
  storage->mbInvitationTaken = 0;
  pad->mInputKind = input;
}

// The host's game-flow orders on a guest: progress raised (only within the
// story table), a flag set by bit 15 and cleared without it, the partner's
// drop ending co-op play. A guest's orders are refused.
TEST_F(SessionChannel, TheHostsOrdersApplyOnAGuestAndNobodyElsesDo) {
  openCoop(kGuest);
  live().mProgress.mProgress = 1100;
  const auto order = [](u8 member, u8 type, u32 word, u32 target = 0) {
    const u32 head = u32(member) << 4 | 2u << 7 | (target & 0xfff) << 12 | u32(type) << 24;
    Bytes out = {u8(head), u8(head >> 8), u8(head >> 16), u8(head >> 24)};
    if (type != 2) out.insert(out.end(), {u8(word), u8(word >> 8), u8(word >> 16), u8(word >> 24)});
    return out;
  };
  ASSERT_TRUE(deliver(order(kHost, 9, 1200)));
  EXPECT_EQ(live().mProgress.mProgress, 1200);
  EXPECT_FALSE(deliver(order(kHost, 9, 20000)));
  EXPECT_EQ(live().mProgress.mProgress, 1200);
  ASSERT_TRUE(deliver(order(kHost, 10, 0x8000 | 7)));
  EXPECT_TRUE(main().checkGameFlag(7));
  ASSERT_TRUE(deliver(order(kHost, 10, 7)));
  EXPECT_FALSE(main().checkGameFlag(7));
  game().mOnlineSession = 1;
  ASSERT_TRUE(deliver(order(kHost, 2, 0, kGuest)));
  EXPECT_EQ(game().mOnlineSession, 0);
  EXPECT_TRUE(net().isCoopEnded());

  openCoop(kHost);
  EXPECT_FALSE(deliver(order(kGuest, 9, 1300)));
  EXPECT_FALSE(deliver(order(kGuest, 10, 0x8000 | 7)));
  EXPECT_FALSE(main().checkGameFlag(7));
}

// A wait that runs out on the host drops the partner (game flow 2, target
// the partner) only while there is one.
TEST_F(SessionChannel, ATimedOutWaitDropsThePartnerOnlyWhenThereIsOne) {
  openCoop(kHost);
  game().mOnlineSession = 1;
  net().setWaitPoint(4);
  net().setFrameSeconds(11.0f);
  EXPECT_TRUE(net().updateWaitTimer(4));
  const std::vector<Bytes> drop = sentRecords(cNetRecord::kChannelGameFlow, 2);
  ASSERT_EQ(drop.size(), 1u);
  EXPECT_EQ(drop[0], (Bytes{0x00, 0x11, 0x00, 0x02}));
  EXPECT_FALSE(net().isMemberPresent(kGuest)) << "the host drops it too";
  // No partner left: nothing more goes.
  nettest::sentLog().forget();
  game().mOnlineSession = 1;
  net().setWaitPoint(4);
  EXPECT_TRUE(net().updateWaitTimer(4));
  EXPECT_TRUE(sentRecords(cNetRecord::kChannelGameFlow, 2).empty());
  net().setFrameSeconds(1.0f / 30.0f);
}

}  // namespace
