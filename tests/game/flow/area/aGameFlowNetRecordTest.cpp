// Co-op records of the in-game area fed as crafted bytes: slot records, area
// jumps, stage changes, score records and event-prompt traffic. Byte layouts
// are checked against records written out by hand; a refused record changes
// nothing and gives one diagnostic.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <vector>

#include "core/unit/cArea.h"
#include "game/flow/info/cGameSys.h"
#include "game/flow/info/sInfoMan.h"
#include "game/net/cNetRecordGame.h"

// A stage area class for the stage-change checks.
class aS998 : public cArea {
  ZE_DTI_DECLARE(aS998)
};
ZE_DTI_DEFINE(aS998, cArea, 0, 0)

// Named, so the helpers never meet another test file's in a unity build.
namespace agame_netrecord_test {

using Bytes = std::vector<u8>;

void putU32(Bytes& b, size_t at, u32 v) {
  for (size_t i = 0; i < 4; ++i) b[at + i] = u8(v >> (8 * i));
}
void putF32(Bytes& b, size_t at, f32 v) {
  u32 w;
  std::memcpy(&w, &v, 4);
  putU32(b, at, w);
}
// Header word: member in bits 4-6, channel 7-11, type 24-31.
u32 header(u32 channel, u32 type, u32 member, u32 payload) {
  (void)payload;  // the header carries no length
  return member << 4 | channel << 7 | type << 24;
}

// This machine is member 0 and the host; member 1 joined and drives slot 1.
struct GameRecords : ::testing::Test {
  GameRecords() {
    sInfoMan::env().mpGameSys = &mGameSys;
    mGameSys.mMemberIndex = 0;
    mGameSys.mHostIndex = 0;
    mGameSys.mJoinMember = 1;
    mGameSys.mActiveMask = 0x3;
    mGameSys.mControlKind[0] = cGameSys::kControlLocal;
    mGameSys.mControlKind[1] = cGameSys::kControlNetwork;
  }
  ~GameRecords() override { sInfoMan::env().mpGameSys = mpSaved; }
  // Runs a check and answers whether it refused with exactly one diagnostic.
  template <typename F>
  bool refusedOnce(F check) {
    const u32 before = cNetRecord::getReportCount();
    const bool ok = check();
    return !ok && cNetRecord::getReportCount() == before + 1;
  }
  cGameSys* mpSaved = sInfoMan::env().mpGameSys;
  cGameSys mGameSys;
};

// ---- Slot records

Bytes slotBytes(u32 slot) {
  Bytes b(4 + 172, 0);
  putU32(b, 0, header(1, 3, 1, 172) | (slot & 0xfff) << 12);  // the slot in the target
  b[4] = 7;          // setting
  b[5] = 2;          // value C
  b[6] = 3;          // equip state 1: entry 3
  b[7] = 255;        // equip state 2: none
  b[4 + 16] = 0x01;  // item 0 id 0x0101
  b[4 + 17] = 0x01;
  b[4 + 40] = 15;   // item 0 count 15
  b[4 + 64] = 4;    // upgrade byte 0 of item 0
  b[4 + 171] = 9;   // last upgrade byte of item 11
  return b;
}

TEST_F(GameRecords, SlotRecordReadsTheHandWrittenLayout) {
  cNetRecordGameSlot record;
  ASSERT_TRUE(record.validate(slotBytes(1).data(), 176));
  EXPECT_EQ(record.mMember, 1);
  EXPECT_EQ(record.mSlot, 1);
  EXPECT_EQ(record.mSetting, 7);
  EXPECT_EQ(record.mValueC, 2);
  EXPECT_EQ(record.mEquip1, 3);
  EXPECT_EQ(record.mEquip2, 255);
  EXPECT_EQ(record.mItemId[0], 0x0101);
  EXPECT_EQ(record.mCount[0], 15);
  EXPECT_EQ(record.mUpgrade[0][0], 4);
  EXPECT_EQ(record.mUpgrade[11][8], 9);
  Bytes again(176, 0xee);
  ASSERT_EQ(record.write(again.data(), again.size()), 176u);
  EXPECT_EQ(again, slotBytes(1));
}

TEST_F(GameRecords, SlotRecordRefusesSlotsTheSenderDoesNotDrive) {
  struct Case {
    const char* mWhat;
    u32 mSlot;
    size_t mOffset;
    u8 mByte;
    size_t mSize;
  } cases[] = {
      {"slot 4", 4, 0, 0, 176},
      {"huge slot", 0xfffu, 0, 0, 176},
      {"our own slot 0", 0, 0, 0, 176},
      {"computer slot 2", 2, 0, 0, 176},
      {"equip entry 12", 1, 6, 12, 176},
      {"both equips on one entry", 1, 7, 3, 176},
      {"negative count", 1, 4 + 41, 0x80, 176},
      {"item id 0x0190, past the weapon table", 1, 4 + 16, 0x90, 176},
      {"item id 0x7f01, no such table", 1, 4 + 17, 0x7f, 176},
      {"item id 0x8101 (negative)", 1, 4 + 17, 0x81, 176},
      {"power level 14", 1, 4 + 64, 14, 176},
      {"scope level 14 of the last entry", 1, 4 + 171, 14, 176},
      {"short", 1, 0, 0, 175},
  };
  for (const Case& c : cases) {
    Bytes b = slotBytes(c.mSlot);
    if (c.mOffset) b[c.mOffset] = c.mByte;
    cNetRecordGameSlot record;
    record.mSetting = 99;
    EXPECT_TRUE(refusedOnce([&] { return record.validate(b.data(), c.mSize); })) << c.mWhat;
    EXPECT_EQ(record.mSetting, 99) << c.mWhat;
  }
}

// An empty entry is id 0 or 0xffff; every level runs 0-13 but the bullet
// level, which marks an endless weapon above 13.
TEST_F(GameRecords, SlotRecordTakesEmptyEntriesTopLevelsAndAnEndlessBulletLevel) {
  struct Case {
    const char* mWhat;
    size_t mOffset;
    u8 mByte;
  } cases[] = {
      {"entry 1 id 0xffff", 4 + 18, 0xff},  // with the next case's byte
      {"the last weapon id 0x018f", 4 + 16, 0x8f},
      {"power level 13", 4 + 64, 13},
      {"bullet level 200", 4 + 64 + 3, 200},
  };
  Bytes b = slotBytes(1);
  b[4 + 19] = 0xff;
  for (const Case& c : cases) {
    b[c.mOffset] = c.mByte;
    cNetRecordGameSlot record;
    ASSERT_TRUE(record.validate(b.data(), b.size())) << c.mWhat;
  }
  cNetRecordGameSlot record;
  ASSERT_TRUE(record.validate(b.data(), b.size()));
  EXPECT_EQ(record.mItemId[0], 0x018f);
  EXPECT_EQ(record.mItemId[1], -1);
  EXPECT_EQ(record.mUpgrade[0][0], 13);
  EXPECT_EQ(record.mUpgrade[0][3], 200);
}

// A joining member's record for the slot it is about to take (a computer
// slot here) comes before the slot is its own: taken from that member while
// its join runs, refused once the join is over or from another member.
TEST_F(GameRecords, SlotRecordOfAJoinerIsTakenOnlyWhileItsJoinRuns) {
  mGameSys.mActiveMask = 0x7;
  mGameSys.mControlKind[2] = cGameSys::kControlComputer;
  constexpr s32 kJoining = 2, kJoined = 7, kPlaying = 5;
  const struct {
    const char* mWhat;
    s32 mState;
    s32 mJoinMember;
    bool mTaken;
  } cases[] = {
      {"joining", kJoining, 1, true},
      {"just let in", kJoined, 1, true},
      {"join over", kPlaying, 1, false},
      {"another member's join", kJoining, 2, false},
  };
  for (const auto& c : cases) {
    mGameSys.mSessionState = c.mState;
    mGameSys.mJoinMember = c.mJoinMember;
    const Bytes b = slotBytes(2);
    cNetRecordGameSlot record;
    if (c.mTaken)
      EXPECT_TRUE(record.validate(b.data(), b.size())) << c.mWhat;
    else
      EXPECT_TRUE(refusedOnce([&] { return record.validate(b.data(), b.size()); })) << c.mWhat;
  }
  // Never this machine's own slot, join or not.
  mGameSys.mSessionState = kJoining;
  mGameSys.mJoinMember = 1;
  cNetRecordGameSlot own;
  EXPECT_TRUE(refusedOnce([&] { return own.validate(slotBytes(0).data(), 176); }));
}

// ---- Area-jump records

// The 32-byte message: the target in the header, then the record's named
// fields (the yaw alone of its angles).
Bytes jumpBytes(u32 target, u32 member) {
  Bytes b(32, 0);
  putU32(b, 0, header(2, 11, member, 28) | (target & 0xfff) << 12);
  putU32(b, 4, 19);  // jump number
  b[8] = 1;          // raise progress
  b[10] = 0xe4;      // progress 3300 = 0x0ce4
  b[11] = 0x0c;
  b[12] = 2;  // placement kind
  b[13] = 1;
  b[14] = 1;
  b[15] = 5;  // placement index
  putF32(b, 16, 1.5f);
  putF32(b, 20, -2.0f);
  putF32(b, 24, 100.0f);
  putF32(b, 28, 0.5f);  // yaw
  return b;
}

TEST_F(GameRecords, JumpRecordCarriesItsNamedFieldsInThirtyTwoBytes) {
  mGameSys.mMemberIndex = 1;  // a guest taking the host's offer
  mGameSys.mHostIndex = 0;
  mGameSys.mJoinMember = 0;
  const Bytes b = jumpBytes(0, 0);
  cNetRecordGameJump record;
  ASSERT_TRUE(record.validate(b.data(), b.size()));
  EXPECT_EQ(record.mJumpNo, 19);
  EXPECT_EQ(record.mRaiseProgress, 1);
  EXPECT_EQ(record.mProgressNo, 3300);
  EXPECT_EQ(record.mPlaceKind, 2);
  EXPECT_EQ(record.mPlaceIndex, 5);
  EXPECT_EQ(record.mPos[2], 100.0f);
  EXPECT_EQ(record.mAngle[1], 0.5f);
  EXPECT_EQ(record.mAngle[0], 0.0f);
  EXPECT_EQ(record.mAngle[2], 0.0f);
  EXPECT_EQ(b[0], 0x00);
  EXPECT_EQ(b[1], 0x01);  // channel 2 in bits 7-11
  EXPECT_EQ(b[3], 11);
  Bytes again(b.size(), 0xee);
  ASSERT_EQ(record.write(again.data(), again.size()), b.size());
  EXPECT_EQ(again, b);
  EXPECT_TRUE(cNetRecordGameJump::isKnownJump(19));
  EXPECT_FALSE(cNetRecordGameJump::isKnownJump(64));
  EXPECT_FALSE(cNetRecordGameJump::isKnownJump(-1));
}

TEST_F(GameRecords, JumpRecordRefusesUnknownEntriesNonFinitePlacesAndOffersFromGuests) {
  mGameSys.mMemberIndex = 1;
  mGameSys.mHostIndex = 0;
  mGameSys.mJoinMember = 0;
  const f32 nan = std::numeric_limits<f32>::quiet_NaN();
  const f32 inf = std::numeric_limits<f32>::infinity();
  struct Case {
    const char* mWhat;
    size_t mAt;
    f32 mValue;
  } cases[] = {
      {"NaN position", 16, nan}, {"infinite position", 24, -inf}, {"NaN yaw", 28, nan}};
  for (const Case& c : cases) {
    Bytes b = jumpBytes(0, 0);
    putF32(b, c.mAt, c.mValue);
    cNetRecordGameJump record;
    EXPECT_TRUE(refusedOnce([&] { return record.validate(b.data(), b.size()); })) << c.mWhat;
    EXPECT_EQ(record.mJumpNo, -1) << c.mWhat;
  }
  // A jump must name an entry of the event table (rows 0 to 60).
  for (s32 jump : {-1, 61, 0x7fffffff}) {
    Bytes entry = jumpBytes(0, 0);
    std::memcpy(&entry[4], &jump, 4);
    cNetRecordGameJump refused;
    EXPECT_TRUE(refusedOnce([&] { return refused.validate(entry.data(), entry.size()); })) << jump;
  }
  Bytes last = jumpBytes(0, 0);
  last[4] = 60;
  cNetRecordGameJump accepted;
  EXPECT_TRUE(accepted.validate(last.data(), last.size()));
  Bytes kind = jumpBytes(0, 0);
  kind[12] = 3;
  cNetRecordGameJump record;
  EXPECT_TRUE(refusedOnce([&] { return record.validate(kind.data(), kind.size()); }));
  Bytes target = jumpBytes(2, 0);
  EXPECT_TRUE(refusedOnce([&] { return record.validate(target.data(), target.size()); }));
  // Member 0 is the host here; an offer must come from it. On the host itself
  // (member 0), the joined member 1 may only acknowledge.
  mGameSys.mMemberIndex = 0;
  mGameSys.mJoinMember = 1;
  const Bytes offer = jumpBytes(0, 1);
  EXPECT_TRUE(refusedOnce([&] { return record.validate(offer.data(), offer.size()); }));
  const Bytes ack = jumpBytes(1, 1);
  EXPECT_TRUE(record.validate(ack.data(), ack.size()));
  EXPECT_EQ(record.mTarget, 1u);
}

// ---- Stage changes

TEST_F(GameRecords, StageChangeNeedsAStageAreaClass) {
  auto stageBytes = [](u32 stage) {
    Bytes b(8, 0);
    putU32(b, 0, header(2, 4, 1, 4));
    b[4] = u8(stage);
    b[5] = u8(stage >> 8);
    b[6] = 2;  // area
    b[7] = 1;  // fade kind
    return b;
  };
  cNetRecordGameStage record;
  const Bytes known = stageBytes(998);
  ASSERT_TRUE(record.validate(known.data(), known.size()));
  EXPECT_EQ(record.mStage, 998);
  EXPECT_EQ(record.mArea, 2);
  EXPECT_EQ(record.mFadeKind, 1);
  for (u32 stage : {997u, 1998u, 0xffffu}) {
    const Bytes b = stageBytes(stage);
    cNetRecordGameStage refused;
    EXPECT_TRUE(refusedOnce([&] { return refused.validate(b.data(), b.size()); })) << stage;
    EXPECT_EQ(refused.mStage, 0);
  }
  EXPECT_FALSE(cNetRecordGameStage::hasStageClass(-1));
}

// ---- Score records

Bytes scoreBytes(s32 points, s8 slot, u8 kind, u8 victim) {
  const u32 p = u32(points);
  return {0x90, 0x01, 0x00, 0x0b, u8(p), u8(p >> 8), u8(p >> 16), u8(p >> 24), u8(slot), kind, victim, 0x00};
}

TEST_F(GameRecords, ScoreRecordTakenByTheHostAboutTheSendersVictimSlot) {
  // Slot 1 is member 1's; slot 0 is this machine's.
  cNetRecord::setSlotMemberQuery([](s32 slot) -> u8 { return slot == 1 ? 1 : 0; });
  // Member 1: slot 0 gains 1,000 for killing slot 1.
  const Bytes gain = {0x90, 0x01, 0x00, 0x0b, 0xe8, 0x03, 0x00, 0x00, 0x00, 0x01, 0x01, 0x00};
  cNetRecordGameScore record;
  ASSERT_TRUE(record.validate(gain.data(), gain.size()));
  EXPECT_FALSE(record.isRelay());
  EXPECT_EQ(record.mMember, 1);
  EXPECT_EQ(record.mPoints, 1000);
  EXPECT_EQ(record.mSlot, 0);
  EXPECT_EQ(record.mKillKind, cNetRecordGameScore::kKindKill);
  EXPECT_EQ(record.mVictim, 1);
  EXPECT_FALSE(record.isLoss());
  Bytes again(gain.size(), 0);
  ASSERT_EQ(record.write(again.data(), again.size()), again.size());
  EXPECT_EQ(again, gain);

  const struct {
    const char* mName;
    Bytes mBytes;
    bool mLoss, mHasSlot;
  } taken[] = {
      {"the victim's loss", scoreBytes(-1000, 1, 1, 1), true, true},
      {"no slot", scoreBytes(500, -1, 0, 1), false, false},
      {"any negative slot is none", scoreBytes(500, -128, 0, 1), false, false},
      {"the largest gain", scoreBytes(9999999, 0, 2, 1), false, true},
      {"the largest loss", scoreBytes(-9999999, 1, 0, 1), true, true},
  };
  for (const auto& t : taken) {
    ASSERT_TRUE(record.validate(t.mBytes.data(), t.mBytes.size())) << t.mName;
    EXPECT_EQ(record.isLoss(), t.mLoss) << t.mName;
    EXPECT_EQ(record.hasSlot(), t.mHasSlot) << t.mName;
  }
  const struct {
    const char* mName;
    Bytes mBytes;
  } refused[] = {
      {"about the host's own slot", scoreBytes(1000, 1, 1, 0)},
      {"victim slot 4", scoreBytes(1000, 0, 1, 4)},
      {"slot 4", scoreBytes(1000, 4, 1, 1)},
      {"kill kind 3", scoreBytes(1000, 0, 3, 1)},
      {"more than the results show", scoreBytes(10000000, 0, 1, 1)},
      {"less than the results show", scoreBytes(-10000000, 1, 1, 1)},
  };
  for (const auto& r : refused) {
    cNetRecordGameScore untouched;
    EXPECT_TRUE(refusedOnce([&] { return untouched.validate(r.mBytes.data(), r.mBytes.size()); })) << r.mName;
    EXPECT_EQ(untouched.mPoints, 0) << r.mName;
  }
  mGameSys.mHostIndex = 1;  // a guest takes no records
  mGameSys.mJoinMember = 1;
  EXPECT_TRUE(refusedOnce([&] { return record.validate(gain.data(), gain.size()); }));
  cNetRecord::setSlotMemberQuery(nullptr);
}

// Game flow 23: the score record the host applied, the same 8 bytes, taken
// by the others from the host alone, for any slot.
TEST_F(GameRecords, ScoreRelayOnlyFromTheHostToTheOthers) {
  // Host member 1 relays: slot 1 gains 2,000 for a melee kill of slot 0
  // (this machine's).
  const Bytes relay = {0x10, 0x01, 0x00, 0x17, 0xd0, 0x07, 0x00, 0x00, 0x01, 0x02, 0x00, 0x00};
  mGameSys.mHostIndex = 1;
  cNetRecordGameScore record;
  ASSERT_TRUE(record.validate(relay.data(), relay.size()));
  EXPECT_TRUE(record.isRelay());
  EXPECT_EQ(record.mPoints, 2000);
  EXPECT_EQ(record.mSlot, 1);
  EXPECT_EQ(record.mVictim, 0);
  EXPECT_EQ(record.mKillKind, cNetRecordGameScore::kKindMeleeKill);
  Bytes again(relay.size(), 0);
  ASSERT_EQ(record.write(again.data(), again.size()), again.size());
  EXPECT_EQ(again, relay);
  Bytes fromGuest = relay;
  fromGuest[0] = 0x20;  // member 2 is not the host
  Bytes badVictim = relay;
  badVictim[10] = 4;
  Bytes tooMany = relay;
  tooMany[7] = 0x01;  // 16,779,216 points
  for (const Bytes& r : {fromGuest, badVictim, tooMany}) {
    cNetRecordGameScore untouched;
    EXPECT_TRUE(refusedOnce([&] { return untouched.validate(r.data(), r.size()); }));
    EXPECT_EQ(untouched.mPoints, 0);
  }
  // The host itself takes no relay.
  mGameSys.mMemberIndex = 1;
  EXPECT_TRUE(refusedOnce([&] { return record.validate(relay.data(), relay.size()); }));
  EXPECT_EQ(cNetRecord::messageLength(2, 23), 12u);
  EXPECT_TRUE(cNetRecord::isLengthChecked(2, 23));
}

// ---- Event prompts

Bytes promptBytes(u32 member, u32 argument) {
  Bytes b(8, 0);
  putU32(b, 0, header(2, 22, member, 4));
  putU32(b, 4, argument);
  return b;
}

TEST_F(GameRecords, PromptPressesOnlyForTheSendersPlayerAndResultsOnlyFromTheHost) {
  // Slot 1 is member 1's; slot 0 is this machine's.
  cNetRecord::setSlotMemberQuery([](s32 slot) -> u8 { return slot == 1 ? 1 : 0; });
  cNetRecordGamePrompt record;
  const Bytes press = promptBytes(1, cNetRecordGamePrompt::packPress(1));
  ASSERT_TRUE(record.validate(press.data(), press.size()));
  EXPECT_EQ(record.mKind, cNetRecordGamePrompt::kKindPress);
  EXPECT_EQ(record.mPlayer, 1);
  EXPECT_EQ(cNetRecordGamePrompt::packPress(1), 0x10100u);
  const Bytes timeOut = promptBytes(1, cNetRecordGamePrompt::packTimeOut(1));
  ASSERT_TRUE(record.validate(timeOut.data(), timeOut.size()));
  EXPECT_EQ(record.mKind, cNetRecordGamePrompt::kKindTimeOut);
  for (u32 argument :
       {cNetRecordGamePrompt::packPress(0), cNetRecordGamePrompt::packPress(2),
        cNetRecordGamePrompt::packTimeOut(3), 0x10101u, 0x10180u, cNetRecordGamePrompt::packResult(1)}) {
    const Bytes b = promptBytes(1, argument);
    cNetRecordGamePrompt untouched;
    untouched.mPlayer = 77;
    EXPECT_TRUE(refusedOnce([&] { return untouched.validate(b.data(), b.size()); })) << argument;
    EXPECT_EQ(untouched.mPlayer, 77);
  }
  // A network slot another member drives (a third member's) is not member 1's
  // to press or time out.
  cNetRecord::setSlotMemberQuery([](s32 slot) -> u8 { return slot == 1 ? 2 : 0; });
  for (const Bytes& b : {press, timeOut}) {
    cNetRecordGamePrompt untouched;
    untouched.mPlayer = 77;
    EXPECT_TRUE(refusedOnce([&] { return untouched.validate(b.data(), b.size()); }));
    EXPECT_EQ(untouched.mPlayer, 77);
  }
  cNetRecord::setSlotMemberQuery(nullptr);
  // On a guest (member 1; host member 0): results from the host, 0-3 only.
  mGameSys.mMemberIndex = 1;
  mGameSys.mJoinMember = 0;
  for (s32 result = 0; result <= 3; ++result) {
    const Bytes b = promptBytes(0, cNetRecordGamePrompt::packResult(result));
    ASSERT_TRUE(record.validate(b.data(), b.size())) << result;
    EXPECT_EQ(record.mKind, cNetRecordGamePrompt::kKindResult);
    EXPECT_EQ(record.mResult, result);
  }
  const Bytes four = promptBytes(0, cNetRecordGamePrompt::packResult(4));
  EXPECT_TRUE(refusedOnce([&] { return record.validate(four.data(), four.size()); }));
  const Bytes guestPress = promptBytes(0, cNetRecordGamePrompt::packPress(0));
  EXPECT_TRUE(refusedOnce([&] { return record.validate(guestPress.data(), guestPress.size()); }));
}

// ---- Writing

// Every record answers its whole length only when the whole record fits; a
// buffer one byte short, or none, answers 0: nothing to send.
TEST_F(GameRecords, EveryRecordWritesOnlyWhenTheWholeRecordFits) {
  cNetRecordGameSlot slot;
  cNetRecordGameJump jump;
  cNetRecordGameStage stage;
  cNetRecordGameScore score;
  cNetRecordGamePrompt prompt;
  cNetRecordGameWait wait;
  cNetRecordGameStart start;
  cNetRecordGameUnitId unitId;
  cNetRecordGameKill kill;
  unitId.mType = cNetRecordGameUnitId::kTypeGameFlag;
  struct Case {
    const char* mWhat;
    std::function<size_t(u8*, size_t)> mWrite;
    u32 mChannel, mType, mPayload;
  } cases[] = {
      {"slot", [&](u8* o, size_t n) { return slot.write(o, n); }, 1, 3, 172},
      {"area jump", [&](u8* o, size_t n) { return jump.write(o, n); }, 2, 11, 28},
      {"stage change", [&](u8* o, size_t n) { return stage.write(o, n); }, 2, 4, 4},
      {"score record", [&](u8* o, size_t n) { return score.write(o, n); }, 3, 11, 8},
      {"event prompt", [&](u8* o, size_t n) { return prompt.write(o, n); }, 2, 22, 4},
      {"wait point", [&](u8* o, size_t n) { return wait.write(o, n); }, 2, 3, 4},
      {"session start", [&](u8* o, size_t n) { return start.write(o, n); }, 1, 5, 0},
      {"unit-id request", [&](u8* o, size_t n) { return unitId.write(o, n); }, 3, 10, 4},
      {"kill record", [&](u8* o, size_t n) { return kill.write(o, n); }, 3, 7, 8},
  };
  for (const Case& c : cases) {
    const size_t whole = 4 + c.mPayload;
    Bytes out(whole, 0xee);
    ASSERT_EQ(c.mWrite(out.data(), whole), whole) << c.mWhat;
    Bytes word(4, 0);
    putU32(word, 0, header(c.mChannel, c.mType, 0, c.mPayload));
    EXPECT_EQ(Bytes(out.begin(), out.begin() + 4), word) << c.mWhat;
    EXPECT_EQ(c.mWrite(out.data(), whole - 1), 0u) << c.mWhat;
    EXPECT_EQ(c.mWrite(nullptr, whole), 0u) << c.mWhat;
  }
}

}  // namespace agame_netrecord_test
