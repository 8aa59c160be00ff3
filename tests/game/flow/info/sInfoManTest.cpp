// Information manager: construction, user stack, options, slot copies,
// chapter start, slot commits, language helpers, profile and restore.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "core/ZeError.h"
#include "core/unit/cUnit.h"
#include "core/unit/sUnit.h"
#include "game/flow/info/cGameSys.h"
#include "game/flow/info/sInfoMan.h"
#include "platform/online/Online.h"

namespace {

// Stands in for the manager's alert window. SetUp hands its class record to the environment, and
// the manager builds the unit from that record in its constructor.
class tuInfoManAlert : public cUnit {
  ZE_DTI_DECLARE(tuInfoManAlert)
};

// A window class whose record gives no instance.
class tuInfoManNoAlert : public cUnit {
  ZE_DTI_DECLARE(tuInfoManNoAlert)
};

// Counts the warnings raised while it lives by taking over the global sink's warning output. It
// saves both the callback and its user pointer and puts both back at the end, so two of these must
// be undone in reverse order of making. The sink holds the address of mCount, so the object has to
// stay where it was made.
class InfoManWarningCount {
public:
  InfoManWarningCount() {
    ZeMessageSink& sink = ZeMessageSink::global();
    mSaved = sink.mOutput[ZeMessageSink::kOutputWarning];
    mSavedUser = sink.mpUser[ZeMessageSink::kOutputWarning];
    // The sink takes a plain function, so the lambda can't capture this object. It reaches the
    // counter through the user pointer set on the next line.
    sink.mOutput[ZeMessageSink::kOutputWarning] = [](const char*, void* user) { ++*static_cast<int*>(user); };
    sink.mpUser[ZeMessageSink::kOutputWarning] = &mCount;
  }
  ~InfoManWarningCount() {
    ZeMessageSink& sink = ZeMessageSink::global();
    sink.mOutput[ZeMessageSink::kOutputWarning] = mSaved;
    sink.mpUser[ZeMessageSink::kOutputWarning] = mSavedUser;
  }
  int mCount = 0;

private:
  ZeMessageSink::Output mSaved;
  void* mSavedUser;
};

// A capture source in place of live players. It answers for slots 0 and 1 and refuses higher ones,
// and its values (life 321, money 700 + slot) are what the tests look for at the far end of a
// copy.
struct InfoManCaptureLog {
  // Static, because the capture source is a bare function. The count carries over from test to
  // test, so a test that reads it sets it to 0 first.
  static inline int sCalls = 0;
  static bool capture(s32 slot, cPlayerInfo::Capture* out) {
    ++sCalls;
    // The refused call has been counted already, and the output is left unwritten.
    if (slot > 1) return false;
    // Slot 0 gives 0x01000000 and slot 1 gives 0x01000100.
    out->mClassId = 0x01000000u | (u32(slot) << 8);
    out->mLife = 321;
    out->mStateWord[0] = 700 + slot;  // the money
    out->mItem[0].mId = 0x103;
    out->mItem[0].mValue[0] = 10;
    out->mList[0] = 1048;  // a collection-set id (index 1)
    return true;
  }
};

}  // namespace

class InfoManTest : public ::testing::Test {
protected:
  void SetUp() override {
    online::set(&mOnline);
    sInfoMan::Environment& env = sInfoMan::env();
    // The environment is global, so it starts from defaults here. Flags set by a test, such as
    // mbInGame, don't reach the next one.
    env = sInfoMan::Environment();
    env.mpGameSys = mGameSys.get();
    env.mpAlertClass = &tuInfoManAlert::DTI;
    // The unit system has to exist before make(), as the manager creates its alert unit while it
    // is being constructed.
    mUnits = std::make_unique<sUnit>();
    make();
  }
  void TearDown() override {
    // The manager goes before the unit system because its destructor still kills the alert unit.
    mInfo.reset();
    mUnits.reset();
    sInfoMan::env() = sInfoMan::Environment();
    sInfoMan::setCaptureSource(nullptr);
    // The global online pointer refers to a member of this fixture and would dangle once the
    // fixture is gone.
    online::set(nullptr);
  }
  void make() {
    // The old manager is destroyed before the new one is built. With the next line alone, the new
    // constructor would run first and two managers would exist at once, while sInfoMan::get()
    // gives out one.
    mInfo.reset();
    mInfo.reset(new sInfoMan);
    ASSERT_NE(mInfo, nullptr);
  }

  online::ScriptedOnline mOnline;
  std::unique_ptr<cGameSys> mGameSys{new cGameSys};
  std::unique_ptr<sUnit> mUnits;
  std::unique_ptr<sInfoMan> mInfo;
};


ZE_DTI_DEFINE(tuInfoManAlert, cUnit, 0, 0)
ZE_DTI_DEFINE_NOINSTANCE(tuInfoManNoAlert, cUnit, 0, 0)

TEST_F(InfoManTest, ConstructionResetsUserZeroAndMakesTheAlertUnit) {
  EXPECT_EQ(sInfoMan::get(), mInfo.get());
  EXPECT_EQ(mInfo->getLiveUser(), 0);
  const cSystemInfo& sys = mInfo->getLiveSystemInfo();
  EXPECT_EQ(sys.mLive.mLanguage, 1);
  EXPECT_EQ(sys.mLive.mControlScheme, 3);  // region 1
  EXPECT_EQ(sys.mLive.mStock[0].mId, 258u);
  EXPECT_EQ(sys.mLive.mWeapon[15].mItemId, 277u);  // a slot's last table row wins
  EXPECT_EQ(sys.mLive.mWeapon[27].mItemId, 303u);
  EXPECT_EQ(sys.mLive.mEnemy[0].mVariant, 336u);
  EXPECT_EQ(sys.mLive.mEnemy[54].mId, 111u);
  EXPECT_EQ(sys.mLive.mEnemy[54].mKind, 3u);
  EXPECT_EQ(mInfo->getLiveGameInfo().mProgress.mDifficulty, 1);
  // A raw pointer is kept because the handle goes away with the manager. The kill marks the unit
  // and leaves the object readable, which the last two checks rely on.
  cUnit* alert = mInfo->mpAlert00.get();
  ASSERT_NE(alert, nullptr);
  EXPECT_TRUE(alert->isKindOf(&tuInfoManAlert::DTI));
  EXPECT_TRUE(alert->isFix());
  EXPECT_EQ(alert->getMoveLine(), 0u);
  mInfo.reset();  // the manager kills its window
  EXPECT_EQ(alert->getState(), u32(cUnit::kStateKill));
  EXPECT_FALSE(alert->isFix());
}

TEST_F(InfoManTest, WithoutTheAlertClassRequestsStillRecord) {
  // SetUp has already built a manager with a window. The class is changed first and the manager
  // made again, since the window is created during construction.
  sInfoMan::env().mpAlertClass = &tuInfoManNoAlert::DTI;
  make();
  EXPECT_EQ(mInfo->mpAlert00.get(), nullptr);
  EXPECT_EQ(mInfo->requestAlert(5, 1), 1);
  EXPECT_EQ(mInfo->mType, 5);
  EXPECT_EQ(mInfo->mAlertData.mIsYes, 1);
  EXPECT_EQ(mInfo->mAlertState, 1);
  EXPECT_EQ(mInfo->mbRequestPending, 1);
  // mSubState is not a copy of the argument: 2 is passed and 1 is read back.
  EXPECT_EQ(mInfo->requestAlertSub(2), 1);
  EXPECT_EQ(mInfo->mSubState, 1);
  mInfo->setAlertState(3);
  EXPECT_EQ(mInfo->mAlertState, 3);
}

TEST_F(InfoManTest, UserStack) {
  mOnline.signIn(0, "first");
  mOnline.signIn(1, "second");
  mInfo->pushUser(2);  // only users 0 and 1 are selected
  EXPECT_EQ(mInfo->getStackDepth(), 0);
  mInfo->pushUser(1);
  EXPECT_EQ(mInfo->getLiveUser(), 1);
  // A push saves the live user and then switches. Starting from user 0, pushing 1, 0, 1, 1 saves
  // 0, 1, 0, 1, which pops as 1, 0, 1, 0. Pushing the user who is already live still takes an
  // entry.
  mInfo->pushUser(0);
  mInfo->pushUser(1);
  mInfo->pushUser(1);
  EXPECT_EQ(mInfo->getStackDepth(), 4);
  // This changes the live user without touching the stack. It also makes the ignored push visible:
  // had that push switched users, the live user would read 1.
  mInfo->setLiveUser(0);
  mInfo->pushUser(1);  // a fifth push is ignored
  EXPECT_EQ(mInfo->getStackDepth(), 4);
  EXPECT_EQ(mInfo->getLiveUser(), 0);
  const s32 expected[4] = {1, 0, 1, 0};  // the live users saved by the pushes, last first
  for (s32 e : expected) {
    mInfo->popUser();
    EXPECT_EQ(mInfo->getLiveUser(), e);
  }
  // The stack is empty after four pops, and one more leaves user 0 live.
  mInfo->popUser();
  EXPECT_EQ(mInfo->getLiveUser(), 0);
  mOnline.signOut(1);
  mInfo->pushUser(1);  // not signed in: the main user is chosen
  EXPECT_EQ(mInfo->getLiveUser(), 0);
  EXPECT_EQ(&mInfo->getSystemInfoOf(1), &mInfo->getSystemInfoOf(1));
  mOnline.signOut(0);
  EXPECT_EQ(&mInfo->getGameInfoOf(1), &mInfo->getGameInfoOf(0));  // main user not signed in
}

TEST_F(InfoManTest, OptionWords) {
  EXPECT_EQ(mInfo->getOption(0), 53);
  EXPECT_EQ(mInfo->getOption(39), 50);
  // Indices run from 0 to 39, and reads on either side of that range give 0.
  EXPECT_EQ(mInfo->getOption(40), 0);
  EXPECT_EQ(mInfo->getOption(-1), 0);
  // The lookup goes from a value to its index: 53 is found at 0 and the value 0 at 5. A value that
  // isn't there gives kOptionMiss.
  EXPECT_EQ(mInfo->indexOfSystemWord(53), 0);
  EXPECT_EQ(mInfo->indexOfSystemWord(0), 5);
  EXPECT_EQ(mInfo->indexOfSystemWord(12345), sInfoMan::kOptionMiss);
  mInfo->setOption(40, 7);
  mInfo->setOption(3, 101);  // not a key id
  EXPECT_EQ(mInfo->getOption(3), 34);
  // 100 is accepted where 101 was refused and the default 34 stayed.
  mInfo->setOption(3, 100);
  EXPECT_EQ(mInfo->getOption(3), 100);
  struct ScaleCase {
    s32 level;
    f32 scale;
  };
  // Levels 0 to 9 fit (level + 1) / 10, so 4 gives 0.5. Levels outside that range, here 10 and -1,
  // give full scale.
  const ScaleCase scales[] = {{0, 0.1f}, {4, 0.5f}, {9, 1.0f}, {10, 1.0f}, {-1, 1.0f}};
  for (const ScaleCase& c : scales) {
    mInfo->getLiveSystemInfo().mLive.mMouseLevel = c.level;
    EXPECT_FLOAT_EQ(mInfo->getMouseScale(), c.scale) << c.level;
  }
}

TEST_F(InfoManTest, PlayerWordGoesToTheLastProgressWordAndTheControlStyleIsRead) {
  mInfo->setGameInfoWord(-3);
  cGameInfo& live = mInfo->getLiveGameInfo();
  EXPECT_EQ(live.mProgress.mPlayerWord, -3);
  // The tail is a serialized copy that doesn't follow the live words, so the commit has to come
  // before the bytes are read.
  live.commit();
  // The tail starts with the ten progress words, little-endian: the last is bytes 36-39.
  const u8* tail = live.getTail();
  // -3 is 0xfffffffd as a 32-bit word, so the low byte 0xfd comes first. The tenth word starts at
  // 9 * 4 = 36.
  const u8 expected[4] = {0xfd, 0xff, 0xff, 0xff};
  EXPECT_EQ(std::memcmp(tail + 36, expected, 4), 0);
  EXPECT_EQ(mInfo->getKeyboardControlStyle(), 0);
  mInfo->getLiveSystemInfo().mLive.mWordD = 1;
  EXPECT_EQ(mInfo->getKeyboardControlStyle(), 1);
}

TEST_F(InfoManTest, SlotOptionCopies) {
  mOnline.signIn(0, "first");
  mOnline.signIn(1, "second");
  cSystemInfo::Live& own = mInfo->getSystemInfoOf(1).mLive;
  own.mVibrationOff = 1;
  own.mInvertY = 1;
  // User 0's default is 2, so a 4 in slot 1 can only be user 1's value.
  own.mSensitivity = 4;
  own.mControlScheme = 2;
  // The slot has to be tied to its user before the options are applied, or slot 1 would not take
  // user 1's options.
  mGameSys->setUserIndex(1, 1);
  mInfo->applyUserOptionsToSlots();
  EXPECT_EQ(mGameSys->getSlotOptionC(1), 4);
  EXPECT_EQ(mGameSys->getControlType(1), 2);
  EXPECT_EQ(mGameSys->getSlotOptionC(0), 2);  // user 0's defaults
  mOnline.signOut(1);
  mInfo->applyUserOptionsToSlot(1);  // not signed in: the main user's options
  EXPECT_EQ(mGameSys->getSlotOptionC(1), 2);
  // 0 differs from the 4 in user 1's record. The refused store would show as a change, and the
  // later store, after the sign-in, as 0.
  mGameSys->setSlotOptionC(1, 0);
  mInfo->storeSlotOptionsToUser(1);  // nothing for a user who is not signed in
  EXPECT_EQ(own.mSensitivity, 4);
  mOnline.signIn(1, "second");
  mInfo->storeSlotOptionsToUser(1);
  EXPECT_EQ(own.mSensitivity, 0);
}

TEST_F(InfoManTest, SecondUserIsAlignedByChapterAndStage) {
  mOnline.signIn(0, "first");
  mOnline.signIn(1, "second");
  cGameInfo& live = mInfo->getLiveGameInfo();
  live.mProgress.mChapter = 1;
  live.mProgress.mStage = 114;
  live.mProgress.mVariant = 2;
  live.mProgress.mProgress = 1360;
  live.mProgress.mDifficulty = 3;
  live.mStats[0].mValid = 1;
  cGameInfo& own = mInfo->getGameInfoOf(1);
  own.mProgress.mChapter = 0;
  own.mProgress.mStage = 601;
  own.mProgress.mVariant = 2;  // only the chapter-and-stage lookup can make the rest equal
  own.mProgress.mDifficulty = 3;
  own.mProgress.mMainPlayer = 1;
  own.mStats[1].mCount[2] = 66;
  mInfo->getSystemInfoOf(1).mLive.mSlotWord[1] = 2;
  // Data moves both ways here. The user's progress is brought to the live chapter and stage, while
  // the user's statistics for the slot go into the live record. The user's mMainPlayer stays as it
  // was.
  mInfo->applyUserToSlot(1, 1);
  EXPECT_EQ(own.mProgress.mChapter, 1);
  EXPECT_EQ(own.mProgress.mStage, 114);
  EXPECT_EQ(own.mProgress.mProgress, 1360);
  EXPECT_EQ(live.mStats[1].mCount[2], 66u);  // the user's own stats of the slot
  EXPECT_EQ(own.mProgress.mMainPlayer, 1);
  EXPECT_EQ(own.mProgress.mDifficulty, 3);
  EXPECT_EQ(mGameSys->mSlotValueC[1], 2);
}

TEST_F(InfoManTest, StartChapterFromTheSessionsChapter) {
  struct Case {
    s32 chapter, expectChapter, stage, variant, progress;
  };
  // Chapters 20 and -1 are out of range and fall back to chapter 0, with its stage 601 and
  // progress 1000.
  const Case cases[] = {{5, 5, 606, 0, 4000}, {10, 10, 312, 1, 7340}, {20, 0, 601, 0, 1000}, {-1, 0, 601, 0, 1000}};
  for (const Case& c : cases) {
    mGameSys->mChapterNo = c.chapter;
    cGameInfo& game = mInfo->getLiveGameInfo();
    // Set again on each turn, as startChapter clears the statistics. Without it the zero below
    // would prove nothing after the first case.
    game.mStats[2].mCount[0] = 9;
    mInfo->startChapter();
    EXPECT_EQ(game.mProgress.mChapter, c.expectChapter);
    EXPECT_EQ(game.mProgress.mStage, c.stage);
    EXPECT_EQ(game.mProgress.mVariant, c.variant);
    EXPECT_EQ(game.mProgress.mProgress, c.progress);
    EXPECT_EQ(game.mProgress.mChapterStart, 1);
    EXPECT_EQ(game.mStats[2].mCount[0], 0u);
    EXPECT_EQ(game.mStats[2].mValid, 1);
  }
}

TEST_F(InfoManTest, CommitSlotCapturesAndCarriesMoneyAndList) {
  mOnline.signIn(0, "first");
  InfoManCaptureLog::sCalls = 0;
  sInfoMan::setCaptureSource(&InfoManCaptureLog::capture);
  sInfoMan::env().mbInGame = true;
  cGameInfo& game = mInfo->getLiveGameInfo();
  game.mProgress.mStage = 50;  // below 100: slots are committed
  game.mProgress.mStageEntry = 2;  // the start position of the last checkpoint
  mInfo->commitSlot(0);
  // All four slots are asked, and the source refuses slots 2 and 3.
  EXPECT_EQ(InfoManCaptureLog::sCalls, 4);
  EXPECT_EQ(game.mProgress.mStageEntry, 2) << "the save keeps the start position";
  const auto& checkpoint = game.mPlayer.block(cPlayerInfo::kCheckpoint);
  EXPECT_EQ(checkpoint.mHeader[0].mLife, 321);  // the given slot went into the checkpoint
  EXPECT_EQ(checkpoint.mItem[0][11].mId, 256u);
  // Slot 1 has no user: its checkpoint copy came back into the live block.
  EXPECT_EQ(game.mPlayer.block(cPlayerInfo::kLive).mHeader[1].mLife, checkpoint.mHeader[1].mLife);
  const cSystemInfo& sys = mInfo->getLiveSystemInfo();
  // Slot 0's captured money, 700 + 0, has gone on to the user's balance, and the captured list id
  // has followed it.
  EXPECT_EQ(sys.mLive.mBalance[0], 700u);
  EXPECT_EQ(sys.mLive.mList[0], 1048u);
  // Id 1048 has collection index 1, so bit 1 is set in both sets.
  EXPECT_TRUE(sys.testBit(cSystemInfo::kSetG, 1));
  EXPECT_TRUE(sys.testBit(cSystemInfo::kSetH, 1));
  // Users pushed during the commit have been popped again.
  EXPECT_EQ(mInfo->getStackDepth(), 0);

  // Chapter 6 commits nothing back.
  game.mProgress.mChapter = 6;
  // 1 differs from the 321 that the capture gives, so a commit would be seen.
  game.mPlayer.block(cPlayerInfo::kCheckpoint).mHeader[0].mLife = 1;
  mInfo->commitSlot(0);
  EXPECT_EQ(game.mPlayer.block(cPlayerInfo::kCheckpoint).mHeader[0].mLife, 1);
}

TEST_F(InfoManTest, StoryPlayerStateGoesToTheSignedInUserOfTheSlot) {
  sInfoMan::setCaptureSource(&InfoManCaptureLog::capture);
  struct Case {
    const char* name;
    s32 mode;
    bool secondSignedIn;
    s32 slot, slotUser;
    bool stored;
  } cases[] = {
      {"story, both signed in", cGameSys::kModeStory, true, 1, 1, true},
      {"versus", cGameSys::kModeVersus, true, 1, 1, false},
      {"second user signed out", cGameSys::kModeStory, false, 1, 1, false},
      {"slot without a user", cGameSys::kModeStory, true, 1, -1, false},
      {"the player manager has no such player", cGameSys::kModeStory, true, 2, 1, false},
  };
  // Each refused case breaks one condition and keeps the others. The last has a signed-in user on
  // slot 2, where the capture source itself returns false.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    mOnline.signIn(0, "first");
    if (c.secondSignedIn) mOnline.signIn(1, "second");
    else mOnline.signOut(1);
    // A new manager starts with new records, so a 321 stored by an earlier case can't pass for a
    // result of this one.
    make();
    mGameSys->mPlayMode = c.mode;
    // The game system outlives make(), so slot ties left by the previous case are removed first.
    for (s32 s = 0; s < cGameSys::kSlotNum; ++s) mGameSys->setUserIndex(s, -1);
    mGameSys->setUserIndex(c.slot, c.slotUser);
    const auto& own = mInfo->getGameInfoOf(1).mPlayer.block(cPlayerInfo::kLive);
    const auto& ownSaved = mInfo->getGameInfoOf(1).mPlayer.block(cPlayerInfo::kCheckpoint);
    const auto& mainLive = mInfo->getGameInfoOf(0).mPlayer.block(cPlayerInfo::kLive);
    // The values are copied before the store, because the references above would show the changed
    // record afterwards.
    const s32 life = own.mHeader[c.slot].mLife, savedLife = ownSaved.mHeader[c.slot].mLife,
              mainLife = mainLive.mHeader[c.slot].mLife;
    const u32 item = own.mItem[c.slot][0].mId;
    mInfo->storePlayerState(c.slot);
    EXPECT_EQ(own.mHeader[c.slot].mLife, c.stored ? 321 : life);
    EXPECT_EQ(own.mItem[c.slot][0].mId, c.stored ? 0x103u : item);
    // Only the live block of that user's record changes.
    EXPECT_EQ(ownSaved.mHeader[c.slot].mLife, savedLife);
    EXPECT_EQ(mainLive.mHeader[c.slot].mLife, mainLife);
  }
}

TEST_F(InfoManTest, SlotMoneyAndListsFollowTheirUsers) {
  mOnline.signIn(0, "first");
  mOnline.signIn(1, "second");
  mGameSys->setUserIndex(1, 1);
  mInfo->getSystemInfoOf(0).mLive.mBalance[0] = 10;
  mInfo->getSystemInfoOf(1).mLive.mBalance[0] = 20;
  mInfo->getSystemInfoOf(1).mLive.mList[4] = 0x402;
  // Loading copies each user's balance into state word 0 of the slot's live header and the user's
  // list into the slot's row. Storing takes the money back the other way.
  mInfo->loadSlotMoney();
  mInfo->loadSlotLists();
  auto& live = mInfo->getLiveGameInfo().mPlayer.block(cPlayerInfo::kLive);
  EXPECT_EQ(live.mHeader[0].mStateWord[0], 10);
  EXPECT_EQ(live.mHeader[1].mStateWord[0], 20);
  EXPECT_EQ(live.mList[1][4], 0x402);
  live.mHeader[1].mStateWord[0] = 25;
  mInfo->storeAllSlotMoney();
  EXPECT_EQ(mInfo->getSystemInfoOf(1).mLive.mBalance[0], 25u);
  mOnline.signOut(1);
  // 99 differs from the 25 stored before, so a store for the signed-out user would show.
  live.mHeader[1].mStateWord[0] = 99;
  mInfo->storeSlotMoney(1);  // a second user who is not signed in keeps the money
  EXPECT_EQ(mInfo->getSystemInfoOf(1).mLive.mBalance[0], 25u);
}

TEST_F(InfoManTest, LanguageSuffixAndFolder) {
  const char* suffix[9] = {"_j", "_e", "_g", "_f", "_s", "_i", "_r", "_p", "_c"};
  const char* folder[9] = {"jpn", "eng", "ger", "fra", "spa", "ita", "rus", "pol", "cze"};
  cSystemInfo::Live& l = mInfo->getLiveSystemInfo().mLive;
  // The range goes past both ends of the nine languages: -1 and 9 to 12 must all behave as 0.
  for (s32 language = -1; language <= 12; ++language) {
    l.mLanguage = language;
    const s32 expected = language >= 0 && language <= 8 ? language : 0;  // others read as Japanese
    EXPECT_EQ(std::string(mInfo->addLanguageSuffix("msg")), std::string("msg") + suffix[expected]);
    EXPECT_EQ(std::string(mInfo->makeLanguagePath("image\\arc\\x")),
              std::string("image\\") + folder[expected] + "\\arc\\x");
  }
  const char* plain = "nofolder";
  // This compares addresses. A path without a backslash has no place for the folder, and the
  // caller's own pointer comes back.
  EXPECT_EQ(mInfo->makeLanguagePath(plain), plain);
  // setLanguage replaces an unknown number with 0 when it stores it, whereas the loop above put
  // bad numbers straight into the record.
  mInfo->setLanguage(12);
  EXPECT_EQ(l.mLanguage, 0);
  mInfo->setLanguage(4);
  EXPECT_EQ(l.mLanguage, 4);

  const std::string longPath = "a\\" + std::string(sInfoMan::kPathBytes, 'b');
  // Made after the valid calls, so the count covers the two paths that are too long, with one
  // warning each.
  InfoManWarningCount warnings;
  EXPECT_EQ(mInfo->makeLanguagePath(longPath.c_str()), nullptr);
  EXPECT_EQ(mInfo->addLanguageSuffix(longPath.c_str()), nullptr);
  EXPECT_EQ(warnings.mCount, 2);
  // The longest path that fits. It has 2 + kPathBytes - 7 = kPathBytes - 5 characters, the folder
  // and its backslash add 4, and the last byte is left for the terminator.
  const std::string fits = "a\\" + std::string(sInfoMan::kPathBytes - 1 - 6, 'b');  // 4 + 2 more bytes
  EXPECT_NE(mInfo->makeLanguagePath(fits.c_str()), nullptr);
}

TEST_F(InfoManTest, UserNameKeepsItsTerminator) {
  mOnline.signIn(0, "abcdefghijklmnopqrstuvwxyz0123456789");
  mInfo->refreshSigninInfo();
  // The 36-character name is cut to 31, which leaves the last byte of the buffer for the
  // terminator.
  EXPECT_EQ(std::strlen(mInfo->getUserName()), sInfoMan::kNameBytes - 1);
  EXPECT_EQ(std::string(mInfo->getUserName()), "abcdefghijklmnopqrstuvwxyz01234");
  mOnline.signOut(0);
  // The manager keeps its own copy of the name, so a refresh is needed before the sign-out shows.
  mInfo->refreshSigninInfo();
  EXPECT_STREQ(mInfo->getUserName(), "");
}

TEST_F(InfoManTest, ProfileReadStoresByTypeAfterTheSizeQuery) {
  // -1 means that no value is held, either because nothing was read or because the setting isn't
  // kept. After a good read, a kept setting the user lacks gives 0 instead.
  EXPECT_EQ(mInfo->getProfileValue(0x10040013), -1);  // nothing read yet
  EXPECT_FLOAT_EQ(mInfo->getProfileReal(0x5004000b), -1.0f);
  char16_t motto[8];
  EXPECT_EQ(mInfo->getMotto(motto, 8), -1);
  EXPECT_FALSE(mInfo->readProfile());  // nobody signed in

  mOnline.signIn(0, "first");
  mOnline.setInteger(0, 0x10040013, 17);
  mOnline.setInteger(0, 0x10040003, 5);  // the 25th setting: still kept
  mOnline.setReal(0, 0x5004000b, 2.5);
  mOnline.setText(0, 0x402c0011, std::u16string(300, u'm'));
  mOnline.setInteger(0, 0x63e83fff, 9);  // read and dropped
  // The size query is expected to fail with "buffer too small". Any other answer, even success,
  // stops the read before it is issued, hence the read count of 0.
  mOnline.mSizeQueryResult = 0;           // the size query must answer 122
  EXPECT_FALSE(mInfo->readProfile());
  EXPECT_EQ(mOnline.mReadCount, 0u);
  mOnline.mSizeQueryResult = online::kResultInsufficientBuffer;
  mOnline.mReadResult = online::kResultFailure;
  EXPECT_FALSE(mInfo->readProfile());
  // A failed read leaves the values as they were before it.
  EXPECT_EQ(mInfo->getProfileValue(0x10040013), -1);
  mOnline.mReadResult = online::kResultSuccess;
  ASSERT_TRUE(mInfo->readProfile());
  // One query for each of the three signed-in attempts. The first call, with nobody signed in,
  // made none.
  EXPECT_EQ(mOnline.mSizeQueryCount, 3u);
  EXPECT_EQ(mInfo->getProfileValue(0x10040013), 17);
  EXPECT_EQ(mInfo->getProfileValue(0x10040003), 5);
  EXPECT_EQ(mInfo->getProfileValue(0x10040006), 0);  // absent settings read 0
  EXPECT_EQ(mInfo->getProfileValue(0x63e83fff), -1);  // not kept
  EXPECT_FLOAT_EQ(mInfo->getProfileReal(0x5004000b), 2.5f);
  // Eight characters larger than the kept text, so the cut seen below comes from the store and not
  // from this buffer.
  char16_t out[sInfoMan::kMottoChars + 8];
  EXPECT_EQ(mInfo->getMotto(out, sizeof(out) / sizeof(out[0])), 1);
  EXPECT_EQ(std::u16string(out).size(), sInfoMan::kMottoChars - 1);  // cut, terminated
  // A smaller buffer is cut again: room for 4 gives three characters and the terminator.
  EXPECT_EQ(mInfo->getMotto(out, 4), 1);
  EXPECT_EQ(std::u16string(out), u"mmm");
}

TEST_F(InfoManTest, ProfileSettingsOverrideOptionDefaults) {
  mOnline.signIn(0, "first");
  struct Case {
    s64 invert, sensitivity, vibration;
    s32 expectInvert, expectSensitivity, expectVibrationOff;
  };
  // The profile's numbers are translated and not copied. Sensitivity 1, 2, 3 becomes 1, 3, 2,
  // inversion is on for 1 alone, and vibration is turned round because the option stores "off".
  const Case cases[] = {{1, 1, 0, 1, 1, 1}, {2, 2, 1, 0, 3, 0}, {0, 3, 1, 0, 2, 0}};
  for (const Case& c : cases) {
    mOnline.setInteger(0, 0x10040002, c.invert);
    mOnline.setInteger(0, 0x10040018, c.sensitivity);
    mOnline.setInteger(0, 0x10040003, c.vibration);
    // The profile reaches the options when the records are reset, so each case resets them after
    // changing the settings.
    mInfo->resetLiveRecords();
    const cSystemInfo::Live& l = mInfo->getLiveSystemInfo().mLive;
    EXPECT_EQ(l.mInvertY, c.expectInvert);
    EXPECT_EQ(l.mSensitivity, c.expectSensitivity);
    EXPECT_EQ(l.mVibrationOff, c.expectVibrationOff);
  }
}

TEST_F(InfoManTest, RestoreSwapsMainPlayerAndRefusesBadTails) {
  cGameInfo& game = mInfo->getLiveGameInfo();
  cSystemInfo& sys = mInfo->getLiveSystemInfo();
  game.mProgress.mMainPlayer = 1;
  game.mProgress.mContinue = 1;  // keeps the saved damage levels
  game.mStats[1].mCount[0] = 5;
  game.mPlayer.block(cPlayerInfo::kCheckpoint).mHeader[1].mDamageLevel = 4;
  // Restoring reads the tails, so the values set above have to be committed first.
  mInfo->commitLiveRecords();
  ASSERT_TRUE(mInfo->restoreLiveRecords());
  EXPECT_EQ(game.mProgress.mMainPlayer, 0);  // not every chapter cleared
  // The swap moves player 1's data to place 0: the count 5 here, and on the next line the damage
  // level 4, which also goes from the checkpoint block to the live one.
  EXPECT_EQ(game.mStats[0].mCount[0], 5u);
  EXPECT_EQ(game.mPlayer.block(cPlayerInfo::kLive).mHeader[0].mDamageLevel, 4);
  // Byte 4 starts the second progress word. It was committed as 1 and now holds the swapped main
  // player, 0.
  EXPECT_EQ(game.getTail()[4], 0);  // committed again

  sys.mLive.mCounter = 3;
  mInfo->commitLiveRecords();
  // Difficulty is the third progress word, so its low byte is at 2 * 4 = 8.
  game.getTail()[8] = 7;  // difficulty 7
  // The system tail holds 3 and the live record 4. Reading 4 afterwards shows that the bad game
  // tail stopped the restore before the system record was loaded.
  sys.mLive.mCounter = 4;
  EXPECT_FALSE(mInfo->restoreLiveRecords());
  EXPECT_EQ(sys.mLive.mCounter, 4u);  // the system record is left as it was
}

TEST_F(InfoManTest, SecondSlotProgressGoesToItsUser) {
  mOnline.signIn(0, "first");
  mOnline.signIn(1, "second");
  mGameSys->setUserIndex(1, 1);
  mGameSys->setSlotOptionC(1, 1);
  cGameInfo& live = mInfo->getLiveGameInfo();
  // Fills the ten progress words in order: the first is mContinue, then 2 is the difficulty, 109
  // the stage, 3400 the progress and 8 the player word.
  live.mProgress = {1, 0, 2, 3, 4, 1, 109, 0, 3400, 8};
  live.mStats[1].mCount[1] = 12;
  mInfo->storeSlotToUser();
  const cSystemInfo::Live& l = mInfo->getSystemInfoOf(1).mLive;
  EXPECT_EQ(l.mSensitivity, 1);
  EXPECT_EQ(l.mHighestProgress, 3400);
  EXPECT_EQ(l.mProgressFlags & 1, 1u);  // past 1174
  const cGameInfo& own = mInfo->getGameInfoOf(1);
  EXPECT_EQ(own.mProgress.mContinue, 1);
  EXPECT_EQ(own.mProgress.mStage, 109);
  EXPECT_EQ(own.mProgress.mPlayerWord, 8);
  // The live record has difficulty 2, so the 1 here is the user's own.
  EXPECT_EQ(own.mProgress.mDifficulty, 1);  // not among the copied words
  EXPECT_EQ(own.mStats[1].mCount[1], 12u);
  mGameSys->mPlayMode = cGameSys::kModeVersus;  // outside story only the options go over
  // Higher than 3400, so it would raise the user's highest progress if the story part still ran.
  live.mProgress.mProgress = 9000;
  mInfo->storeSlotToUser();
  EXPECT_EQ(mInfo->getSystemInfoOf(1).mLive.mHighestProgress, 3400);
}

TEST_F(InfoManTest, BalanceAndListKeptApartFromTheTail) {
  cSystemInfo& sys = mInfo->getLiveSystemInfo();
  sys.mLive.mBalance[0] = 40;
  sys.mLive.mList[2] = 0x403;
  sys.mLive.mCounter = 5;
  sys.commit();
  sys.mLive.mBalance[0] = 90;
  sys.mLive.mList[2] = 0x404;
  sys.mLive.mCounter = 6;
  // The tail now has balance 90 and list entry 0x404 but still counter 5 from the full commit. The
  // 6 is never written.
  sys.commitBalanceAndList();  // only these two go into the tail
  sys.mLive.mCounter = 7;
  sys.keepBalanceAndList();  // the tail's balance and list come back; the rest is committed
  EXPECT_EQ(sys.mLive.mBalance[0], 90u);
  EXPECT_EQ(sys.mLive.mList[2], 0x404u);
  EXPECT_EQ(sys.mLive.mCounter, 7u);
  auto copy = std::make_unique<cSystemInfo>();
  // The tail alone is carried into a fresh record and unpacked there. Counter 7 in the copy shows
  // that keepBalanceAndList wrote the remaining words to the tail as well.
  std::memcpy(copy->getTail(), sys.getTail(), cSystemInfo::kTailBytes);
  ASSERT_TRUE(copy->loadFixUp());
  EXPECT_EQ(copy->mLive.mCounter, 7u);
}
