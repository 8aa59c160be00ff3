// The player's item notices from the peer (2 overheat, 9 cells swapped,
// 18 item asked) and the partner action's request (21): records written by hand, the writers
// checked against them, every refusal with one diagnostic and nothing
// changed, what an accepted record does to the players and their items, and
// the receive path that takes each of them.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "game/flow/info/cGameSys.h"
#include "game/flow/info/sInfoMan.h"
#include "game/net/cNetRecord.h"
#include "game/flow/manager/sItem.h"
#include "game/flow/param/sParameter.h"
#include "game/net/cNetRecordClaim.h"
#include "game/net/cNetRecordPlayer.h"
#include "game/net/sNoxNetwork.h"
#include "game/pawn/item/uItem.h"
#include "game/pawn/player/action/cOpeWepSlot.h"
#include "tests/game/net/NetRecordTestPeers.h"
#include "tests/game/net/RecordingSessionManager.h"
#include "tests/game/pawn/player/PlayerTestRig.h"

namespace cNetRecordPlayerTest {

// Header word: member in bits 4-6, the player channel (5) in bits 7-11, the
// first of `words` (the player) as the target in bits 12-23, type in bits
// 24-31; then the other words, little-endian.
std::vector<u8> record(u8 type, u8 member, std::vector<u32> words) {
  words.front() = u32(member & 7) << 4 | 5u << 7 | (words.front() & 0xfff) << 12 | u32(type) << 24;
  std::vector<u8> out;
  for (u32 w : words)
    for (int b = 0; b < 4; ++b) out.push_back(u8(w >> (8 * b)));
  return out;
}

// The notices' header names the player in its target (bits 12-23); the
// payload bytes follow.
std::vector<u8> notice(u8 type, u8 member, u32 target, std::vector<u8> payload) {
  const u32 word = u32(member & 7) << 4 | 5u << 7 | (target & 0xfff) << 12 | u32(type) << 24;
  std::vector<u8> out = {u8(word), u8(word >> 8), u8(word >> 16), u8(word >> 24)};
  out.insert(out.end(), payload.begin(), payload.end());
  return out;
}

struct PeerNotices : ::testing::Test {
  PeerNotices() {
    mLocal = mWorld.create(0, uPlayer::kControlPad);
    mRemote = mWorld.create(1, uPlayer::kControlNetwork);
    cGameSys& gs = *sInfoMan::env().mpGameSys;
    gs.mMemberIndex = 0;
    gs.mHostIndex = 0;
    gs.mJoinMember = 1;
    gs.mActiveMask = 0x3;
    gs.setControlKind(0, cGameSys::kControlLocal);
    gs.setControlKind(1, cGameSys::kControlNetwork);
    mRemote->mpPartner[1] = mLocal;
  }
  static cItem* put(uPlayer* p, u32 id, u32 slot) {
    cItem* e = p->mItemManager.takeEntry(cItemManager::kTakeFirstFree);
    e->Id = id;
    e->SlotNo = slot;
    e->Num = 5;
    e->Max = 50;
    e->Alive = true;
    return e;
  }
  playerrig::PlayerWorld mWorld;
  playerrig::tPlayer* mLocal = nullptr;
  playerrig::tPlayer* mRemote = nullptr;
};

TEST_F(PeerNotices, WritersMatchHandWrittenBytes) {
  u8 out[16];
  cNetRecordPlayer9 move;
  move.mMember = 1;
  move.mSlot = 1;
  move.mCellA = 4;
  move.mCellB = 7;
  ASSERT_EQ(move.write(out, sizeof out), 8u);
  EXPECT_EQ(std::vector<u8>(out, out + 8), (std::vector<u8>{0x90, 0x12, 0x00, 9, 4, 7, 0, 0}));
  cNetRecordPlayer18 ask;
  ask.mMember = 1;
  ask.mSlot = 1;
  ask.mPartner = 0;
  ask.mPartnerCell = 2;
  ask.mItemId = 0x200;
  ask.mOwnCell = -1;
  ASSERT_EQ(ask.write(out, sizeof out), 12u);
  EXPECT_EQ(std::vector<u8>(out, out + 12), (std::vector<u8>{0x90, 0x12, 0x00, 18, 0, 2, 0x00, 0x02, 0x80, 0, 0, 0}));
  cNetRecordPlayer2 heat;
  heat.mMember = 1;
  heat.mSlot = 1;
  heat.mValue = 3;
  ASSERT_EQ(heat.write(out, 7), 0u) << "too small";
  ASSERT_EQ(heat.write(out, sizeof out), 8u);
  EXPECT_EQ(std::vector<u8>(out, out + 8), (std::vector<u8>{0x90, 0x12, 0x00, 2, 3, 0, 0, 0}));
}

TEST_F(PeerNotices, AcceptedRecordsActOnThePlayers) {
  put(mRemote, 0x105, 4);
  put(mLocal, 0x200, 2);
  cNetRecordPlayer9 move;
  const auto bytes9 = notice(9, 1, 1, {4, 7, 0, 0});
  ASSERT_TRUE(move.validate(bytes9.data(), bytes9.size()));
  EXPECT_TRUE(move.apply());
  EXPECT_EQ(mRemote->mItemManager.getSlot(7)->Id, 0x105u);

  cNetRecordPlayer18 ask;
  const auto bytes18 = notice(18, 1, 1, {0, 2, 0x00, 0x02, 0x80, 0, 0, 0});
  ASSERT_TRUE(ask.validate(bytes18.data(), bytes18.size()));
  EXPECT_EQ(ask.mOwnCell, -1);
  EXPECT_TRUE(ask.apply());
  EXPECT_EQ(mRemote->mpOpeWepSlot->mItemRequest, 1);
  EXPECT_EQ(mRemote->mpOpeWepSlot->mRequestItemId, 0x200);
  EXPECT_EQ(mRemote->mpOpeWepSlot->mRequestSlot, 2);

  // Overheat marks only a weapon whose overheating is on: here none is held.
  cNetRecordPlayer2 heat;
  const auto bytes2 = notice(2, 1, 1, {0, 0, 0, 0});
  ASSERT_TRUE(heat.validate(bytes2.data(), bytes2.size()));
  EXPECT_FALSE(heat.apply());
}

TEST_F(PeerNotices, BadRecordsChangeNothingWithOneDiagnostic) {
  put(mRemote, 0x105, 4);
  put(mLocal, 0x200, 2);
  struct Case {
    const char* mName;
    std::vector<u8> mBytes;
  };
  const Case cases[] = {
      {"9 short", notice(9, 1, 1, {4, 7})},
      {"9 a word too many", notice(9, 1, 1, {4, 7, 0, 0, 0, 0, 0, 0})},
      {"9 our own slot", notice(9, 1, 0, {4, 7, 0, 0})},
      {"9 slot past the slots", notice(9, 1, 7, {4, 7, 0, 0})},
      {"9 cell 9", notice(9, 1, 1, {4, 9, 0, 0})},
      {"9 empty source cell", notice(9, 1, 1, {5, 7, 0, 0})},
      {"9 absent member", notice(9, 3, 1, {4, 7, 0, 0})},
      {"18 partner cell 0xff", notice(18, 1, 1, {0, 0xff, 0x00, 0x02, 0x80, 0, 0, 0})},
      {"18 own cell 9", notice(18, 1, 1, {0, 2, 0x00, 0x02, 9, 0, 0, 0})},
      {"18 empty partner cell", notice(18, 1, 1, {0, 3, 0x00, 0x02, 0x80, 0, 0, 0})},
      {"18 own cell empty", notice(18, 1, 1, {0, 2, 0x00, 0x02, 5, 0, 0, 0})},
      {"18 another item in the cell", notice(18, 1, 1, {0, 2, 0x05, 0x01, 0x80, 0, 0, 0})},
      {"18 not the partner", notice(18, 1, 1, {2, 2, 0x00, 0x02, 0x80, 0, 0, 0})},
      {"2 computer slot", notice(2, 1, 2, {0, 0, 0, 0})},
  };
  for (const Case& c : cases) {
    const u32 before = cNetRecord::getReportCount();
    bool accepted = false;
    const u8 type = c.mBytes[3];
    if (type == 9) {
      cNetRecordPlayer9 r;
      accepted = r.validate(c.mBytes.data(), c.mBytes.size());
      EXPECT_EQ(r.mCellA, 0) << c.mName;
    } else if (type == 18) {
      cNetRecordPlayer18 r;
      accepted = r.validate(c.mBytes.data(), c.mBytes.size());
      EXPECT_EQ(r.mPartnerCell, 0) << c.mName;
    } else {
      cNetRecordPlayer2 r;
      accepted = r.validate(c.mBytes.data(), c.mBytes.size());
    }
    EXPECT_FALSE(accepted) << c.mName;
    EXPECT_EQ(cNetRecord::getReportCount(), before + 1) << c.mName;
  }
  EXPECT_EQ(mRemote->mItemManager.getSlot(4)->Id, 0x105u);
  EXPECT_EQ(mRemote->mpOpeWepSlot->mItemRequest, 0);
}

// The receive path as the transport delivers records: each notice reaches
// its handler, a placed item's copy goes the peer's way and to its new owner.
struct ReceivedNotices : PeerNotices {
  // The session this machine hosts, the peer joined: co-op play is on.
  ReceivedNotices() {
    if (!sNoxNetwork::get()) mpNetwork = std::make_unique<sNoxNetwork>();
    mbSession = nettest::openRecordedSession(true);
  }
  ~ReceivedNotices() override {
    if (mpItem) sItem::get()->releaseUnitIds(mpItem.get());
    sNoxNetwork::get()->clearSessionState();
  }
  void SetUp() override { ASSERT_TRUE(mbSession); }
  bool mbSession = false;
  static bool deliver(const std::vector<u8>& bytes) {
    sNoxNetwork& net = *sNoxNetwork::get();
    return !bytes.empty() && net.receiveMessage((bytes[0] >> 4) & 7, bytes.data(), bytes.size());
  }
  std::unique_ptr<sNoxNetwork> mpNetwork;
  std::unique_ptr<uItem> mpItem;
};

TEST_F(ReceivedNotices, EachNoticeReachesItsHandler) {
  put(mRemote, 0x105, 4);
  put(mLocal, 0x200, 2);
  EXPECT_TRUE(deliver(notice(9, 1, 1, {4, 7, 0, 0})));
  EXPECT_EQ(mRemote->mItemManager.getSlot(7)->Id, 0x105u);
  EXPECT_TRUE(deliver(notice(18, 1, 1, {0, 2, 0x00, 0x02, 0x80, 0, 0, 0})));
  EXPECT_EQ(mRemote->mpOpeWepSlot->mRequestItemId, 0x200);
  // No weapon with overheating is held: taken without a diagnostic, nothing marked.
  const u32 before = cNetRecord::getReportCount();
  EXPECT_FALSE(deliver(notice(2, 1, 1, {0, 0, 0, 0})));
  EXPECT_EQ(cNetRecord::getReportCount(), before);
  // A refused notice is refused on the way in too.
  EXPECT_FALSE(deliver(notice(9, 1, 1, {4, 9, 0, 0})));
  EXPECT_EQ(cNetRecord::getReportCount(), before + 1);
}

// Message 21: the peer's player (slot 1) asks for a paired move with this
// machine's player (slot 0).
struct CoopRequest : PeerNotices {
  CoopRequest() {
    cNetRecord::setSlotMemberQuery(&net_record_test::guestDrivesSlot1);
    for (uPlayer* p : {static_cast<uPlayer*>(mLocal), static_cast<uPlayer*>(mRemote)}) {
      p->mLifeMax = 100;
      p->mLife = 100;
      p->mActionNo = 0;
    }
  }
  ~CoopRequest() override { cNetRecord::setSlotMemberQuery(nullptr); }
  static cItem* equip(uPlayer* p, u32 id, s32 num) { return playerrig::equipItem(p, id, num); }
  void makeDown() {
    mLocal->mLife = 1;
    mLocal->mDownTimer = 10.0f;
  }
};

// A request (phase 0) of the peer's player 1 to this machine's player 0;
// the partner's position and yaw zero.
std::vector<u8> ask(u8 kind, u8 member = 1, u32 slot = 1, u8 partner = 0, u8 phase = 0) {
  std::vector<u8> payload = {kind, phase, partner, 0};
  payload.resize(20);
  return notice(21, member, slot, payload);
}

TEST_F(CoopRequest, EachKindRunsItsMoveWhenItsConditionHoldsHere) {
  makeDown();
  const auto treat = ask(0);
  EXPECT_TRUE(cNetRecordPlayer21::take(treat.data(), treat.size()));
  EXPECT_EQ(mRemote->mActionNo, 112);
  EXPECT_EQ(mLocal->mActionNo, uPawn::kEventAction) << "the treated side waits in its event";

  mLocal->mLife = 100;
  mLocal->mActionNo = 119;
  equip(mRemote, 309, 0);
  equip(mLocal, 529, 1);
  const auto load = ask(1);
  EXPECT_TRUE(cNetRecordPlayer21::take(load.data(), load.size()));
  EXPECT_EQ(mRemote->mActionNo, 121);
  EXPECT_EQ(mLocal->mActionNo, 120);

  mLocal->mActionNo = 124;
  mLocal->mState |= uPlayer::kStateHanging;
  mLocal->mPos = ZeVector3(3, 4, 5);
  const auto rescue = ask(2);
  cNetRecordPlayer21 r;
  ASSERT_TRUE(r.validate(rescue.data(), rescue.size()));
  EXPECT_EQ(r.mKind, 2);
  EXPECT_EQ(r.mPartnerSlot, 0);
  EXPECT_EQ(r.mPhase, cNetRecordPlayer21::kPhaseRequest);
  EXPECT_TRUE(r.apply());
  EXPECT_EQ(mLocal->mActionNo, 126);
  EXPECT_EQ(mRemote->mActionNo, 127);
  EXPECT_FLOAT_EQ(mRemote->mActionTarget.mPos.z, 5.0f);
}

TEST_F(CoopRequest, BadRequestsChangeNothingWithOneDiagnostic) {
  std::vector<u8> shortAsk = ask(0), longAsk = ask(0), nanYaw = ask(0), farAway = ask(0);
  shortAsk.pop_back();
  longAsk.push_back(0);
  nanYaw[22] = 0xc0, nanYaw[23] = 0x7f;
  farAway[11] = 0x5f;
  std::vector<u8> zeroByte = ask(0);
  zeroByte[7] = 1;
  const struct {
    const char* mName;
    std::vector<u8> mBytes;
  } cases[] = {
      {"short", shortAsk},
      {"a byte too many", longAsk},
      {"kind 3", ask(3)},
      {"phase 3", ask(0, 1, 1, 0, 3)},
      {"zero byte set", zeroByte},
      {"requester not the sender's", ask(0, 1, 0, 1)},
      {"an answer for a partner the sender does not drive", ask(0, 1, 1, 0, 1)},
      {"requester past the slots", ask(0, 1, 9)},
      {"partner past the slots", ask(0, 1, 1, 4)},
      {"partner is the requester", ask(0, 1, 1, 1)},
      {"partner slot empty", ask(2, 1, 1, 3)},
      {"absent member", ask(0, 3)},
      {"a NaN yaw", nanYaw},
      {"a position past 1e8", farAway},
  };
  makeDown();
  for (const auto& c : cases) {
    mLocal->mActionNo = mRemote->mActionNo = 0;
    cNetRecordPlayer21 r;
    r.mSlot = 7;
    r.mKind = 7;
    const u32 before = cNetRecord::getReportCount();
    EXPECT_FALSE(r.validate(c.mBytes.data(), c.mBytes.size())) << c.mName;
    EXPECT_EQ(cNetRecord::getReportCount(), before + 1) << c.mName;
    EXPECT_EQ(r.mSlot, 7) << c.mName;
    EXPECT_EQ(r.mKind, 7) << c.mName;
    EXPECT_FALSE(cNetRecordPlayer21::take(c.mBytes.data(), c.mBytes.size())) << c.mName;
    EXPECT_EQ(mLocal->mActionNo, 0) << c.mName;
    EXPECT_EQ(mRemote->mActionNo, 0) << c.mName;
  }
  // A request whose condition fails here is answered, not refused as bad:
  // no diagnostic, and nothing starts.
  mLocal->mLife = 100;
  const u32 before = cNetRecord::getReportCount();
  const auto healthy = ask(0);
  EXPECT_TRUE(cNetRecordPlayer21::take(healthy.data(), healthy.size()));
  EXPECT_EQ(cNetRecord::getReportCount(), before);
  EXPECT_EQ(mRemote->mActionNo, 0);
  EXPECT_EQ(mLocal->mActionNo, 0);
}

// The host's answer to this machine's item claim (player 24): the peer
// (member 1) hosts; the local player in slot 0 waits for the item it
// targets.
struct ClaimAnswer : PeerNotices {
  ClaimAnswer() {
    sInfoMan::env().mpGameSys->mHostIndex = 1;
    mItem = sItem::get()->createById(uItem::kKindItem, 0x301, 0, 1);
    if (!mItem) return;
    mItem->setState(cUnit::kStateActive);
    sItem::get()->update();
    mLocal->mTargetItemSerial = mItem->mItemSerial;
    mLocal->mbNetWait = 1;
    mLocal->mNetWaitTimer = 5.0f;
    mLocal->mNetWaitResult = 0;
  }
  // Channel 5, type 24, the player number in the target.
  static std::vector<u8> answer(u8 member, u32 player, u32 workId, u8 result, u8 requester = 0) {
    const u32 word = u32(member) << 4 | 5u << 7 | (player & 0xfff) << 12 | 24u << 24;
    return {u8(word), u8(word >> 8), u8(word >> 16), u8(word >> 24), result, requester, u8(workId), u8(workId >> 8)};
  }
  uItem* mItem = nullptr;
};

TEST_F(ClaimAnswer, WriterMatchesHandWrittenBytesAndTheAnswerEndsTheWait) {
  ASSERT_NE(mItem, nullptr);
  ASSERT_NE(mItem->mWorkId, 0u);
  cNetRecordItemClaimAnswer out;
  out.mMember = 1;
  out.mPlayer = 0;
  out.mAnswer = cNetRecordItemClaimAnswer::kRefused;
  out.mRequester = 0;
  out.mWorkId = 0x123;
  u8 bytes[8];
  ASSERT_EQ(out.write(bytes, 7), 0u);
  ASSERT_EQ(out.write(bytes, sizeof bytes), 8u);
  // Header 0x18000290: member 1, channel 5, target 0, type 24.
  const u8 expected[8] = {0x90, 0x02, 0x00, 0x18, 1, 0, 0x23, 0x01};
  EXPECT_EQ(std::memcmp(bytes, expected, sizeof expected), 0);

  const auto refused = answer(1, 0, mItem->mWorkId, 1);
  EXPECT_TRUE(cNetRecordItemClaimAnswer::take(refused.data(), refused.size()));
  EXPECT_EQ(mLocal->mbNetWait, 0);
  EXPECT_TRUE(mLocal->pollNetItemConfirm());
  EXPECT_EQ(mLocal->mItemGetResult, 0) << "refused";
  mLocal->mbNetWait = 1;
  const auto granted = answer(1, 0, mItem->mWorkId, 0);
  EXPECT_TRUE(cNetRecordItemClaimAnswer::take(granted.data(), granted.size()));
  EXPECT_TRUE(mLocal->pollNetItemConfirm());
  EXPECT_EQ(mLocal->mItemGetResult, 1) << "granted";
}

TEST_F(ClaimAnswer, BadAnswersChangeNothingWithOneDiagnostic) {
  ASSERT_NE(mItem, nullptr);
  const u32 id = mItem->mWorkId;
  struct Case {
    const char* mName;
    std::vector<u8> mBytes;
  };
  std::vector<u8> longer = answer(1, 0, id, 0);
  longer.push_back(0);
  std::vector<u8> shorter = answer(1, 0, id, 0);
  shorter.pop_back();
  const Case cases[] = {
      {"short", shorter},
      {"a byte too many", longer},
      {"not from the host", answer(2, 0, id, 0)},
      {"player past the slots", answer(1, 4, id, 0)},
      {"the peer's own player", answer(1, 1, id, 0)},
      {"answer 2", answer(1, 0, id, 2)},
      {"work id 0", answer(1, 0, 0, 0)},
      {"work id past the table", answer(1, 0, 0x800, 0)},
  };
  for (const Case& c : cases) {
    mLocal->mbNetWait = 1;
    mLocal->mNetWaitResult = 7;
    cNetRecordItemClaimAnswer r;
    r.mPlayer = 9;
    const u32 before = cNetRecord::getReportCount();
    EXPECT_FALSE(r.validate(c.mBytes.data(), c.mBytes.size())) << c.mName;
    EXPECT_EQ(cNetRecord::getReportCount(), before + 1) << c.mName;
    EXPECT_EQ(r.mPlayer, 9) << c.mName;
    EXPECT_FALSE(cNetRecordItemClaimAnswer::take(c.mBytes.data(), c.mBytes.size())) << c.mName;
    EXPECT_EQ(mLocal->mbNetWait, 1) << c.mName;
    EXPECT_EQ(mLocal->mNetWaitResult, 7) << c.mName;
  }
  // An answer to another member is passed over without a diagnostic.
  const u32 before = cNetRecord::getReportCount();
  const auto other = answer(1, 0, id, 0, 2);
  EXPECT_FALSE(cNetRecordItemClaimAnswer::take(other.data(), other.size()));
  EXPECT_EQ(cNetRecord::getReportCount(), before);
  EXPECT_EQ(mLocal->mbNetWait, 1);
  // This machine as the host answers itself: a record claiming to answer is refused.
  sInfoMan::env().mpGameSys->mHostIndex = 0;
  const auto own = answer(0, 0, id, 0);
  EXPECT_FALSE(cNetRecordItemClaimAnswer::take(own.data(), own.size()));
  EXPECT_EQ(mLocal->mbNetWait, 1);
}

// The peer's player (slot 1) hands this machine's player (slot 0) an item.
struct PeerHandOver : PeerNotices {
  // An id with an item row that stacks and a hand-over limit above 1, and
  // an item class (a new entry of it is shown by its own unit).
  static u32 limitedId() {
    for (u32 id = 0x200; id < 0x320; ++id)
      if (const auto* row = sParameter::findItemInfo(id); row && row->mThrowNum > 1 && row->mbStack &&
                                                          row->mMax > 1 && ZeDTI::findById(uItem::kindWordOf(id)))
        return id;
    return 0;
  }
};

TEST_F(PeerHandOver, WriterMatchesHandWrittenBytesAndTheItemArrives) {
  cNetRecordPlayerHandOver out;
  out.mMember = 1;
  out.mSlot = 1;
  out.mReceiverSlot = 0;
  out.mItemId = 0x301;
  out.mCount = 2;
  u8 bytes[12];
  ASSERT_EQ(out.write(bytes, 11), 0u);
  ASSERT_EQ(out.write(bytes, sizeof bytes), 12u);
  // Header 0x08001290: member 1, the player channel (5), player 1, type 8;
  // the receiver, three zero bytes, the id and the count.
  const u8 expected[12] = {0x90, 0x12, 0x00, 0x08, 0, 0, 0, 0, 0x01, 0x03, 2, 0};
  EXPECT_EQ(std::memcmp(bytes, expected, sizeof expected), 0);
  const u32 id = limitedId();
  ASSERT_NE(id, 0u);
  const auto handOver = record(8, 1, {1, 0, id | 1u << 16});
  EXPECT_TRUE(cNetRecordPlayerHandOver::take(handOver.data(), handOver.size()));
  EXPECT_EQ(mLocal->mItemManager.sumNum(id), 1);
}

TEST_F(PeerHandOver, BadHandOversChangeNothingWithOneDiagnostic) {
  const u32 id = limitedId();
  ASSERT_NE(id, 0u);
  const auto* row = sParameter::findItemInfo(id);
  // Grid slots 0-7 full of another item, slot 8 holding the id one short of a full stack.
  const u32 other = id == 0x301 ? 0x302 : 0x301;
  for (u32 cell = 0; cell < 8; ++cell) put(mLocal, other, cell);
  cItem* stack = put(mLocal, id, 8);
  stack->Num = row->mMax - 1;
  struct Case {
    const char* mName;
    std::vector<u8> mBytes;
  };
  const Case cases[] = {
      {"short", record(8, 1, {1, 0})},
      {"a word too many", record(8, 1, {1, 0, id | 1u << 16, 0})},
      {"giver not the sender's", record(8, 1, {0, 1, id | 1u << 16})},
      {"receiver is the giver", record(8, 1, {1, 1, id | 1u << 16})},
      {"receiver past the slots", record(8, 1, {1, 4, id | 1u << 16})},
      {"receiver slot empty", record(8, 1, {1, 2, id | 1u << 16})},
      {"item without a row", record(8, 1, {1, 0, 0xFFFF | 1u << 16})},
      {"count 0", record(8, 1, {1, 0, id})},
      {"count above the hand-over limit", record(8, 1, {1, 0, id | u32(row->mThrowNum + 1) << 16})},
      {"count beyond the room", record(8, 1, {1, 0, id | 2u << 16})},
  };
  const s32 before = mLocal->mItemManager.sumNum(id);
  for (const Case& c : cases) {
    cNetRecordPlayerHandOver r;
    r.mCount = 77;
    const u32 reports = cNetRecord::getReportCount();
    EXPECT_FALSE(r.validate(c.mBytes.data(), c.mBytes.size())) << c.mName;
    EXPECT_EQ(cNetRecord::getReportCount(), reports + 1) << c.mName;
    EXPECT_EQ(r.mCount, 77) << c.mName;
    EXPECT_FALSE(cNetRecordPlayerHandOver::take(c.mBytes.data(), c.mBytes.size())) << c.mName;
    EXPECT_EQ(mLocal->mItemManager.sumNum(id), before) << c.mName;
  }
  // One more fits the stack.
  const auto fits = record(8, 1, {1, 0, id | 1u << 16});
  EXPECT_TRUE(cNetRecordPlayerHandOver::take(fits.data(), fits.size()));
  EXPECT_EQ(mLocal->mItemManager.sumNum(id), before + 1);
}

}  // namespace cNetRecordPlayerTest
