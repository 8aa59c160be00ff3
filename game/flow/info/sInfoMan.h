// The information manager: the per-user system and game records (one user is
// live, and nearly every progress, option and statistics access goes to the
// live user's records), the storage alert window's request words, the
// signed-in user's name and profile, the language helpers and the copies
// that keep a second local user's records in step with the main user's.
#pragma once

#include "core/object/cSystem.h"
#include "core/unit/cUnitHandle.h"
#include "game/flow/info/cGameInfo.h"
#include "game/flow/info/cSystemInfo.h"

class cGameSys;
class ZeDTI;

class sInfoMan : public cSystem {
  ZE_DTI_DECLARE(sInfoMan)
public:
  static constexpr s32 kUserNum = 4;
  static constexpr s32 kStackDepth = 4;
  static constexpr u32 kNameBytes = 32;
  static constexpr u32 kProfileIdNum = 29;
  static constexpr u32 kProfileKept = 25;
  static constexpr u32 kMottoChars = 256;
  static constexpr u32 kPathBytes = 260;
  static constexpr s32 kOptionMiss = 41;

  // What the records need of the rest of the game, filled by the main system
  // (and by tests) before the manager is made.
  struct Environment {
    cGameSys* mpGameSys = nullptr;
    s32 mLanguage = 1;         // the main system's language
    s32 mRegion = 1;           // the main system's region
    bool mbInGame = false;     // the in-game area exists
    s32 mMainUser = 0;         // pad index of the main pad
    const ZeDTI* mpAlertClass = nullptr;  // null: the class named "uIdAlert00"
  };
  // Inline and constant-initialised: the co-op receive path reads the game
  // system through it for every record, and static initialisers may too.
  static Environment& env() { return sEnvironment; }

  // The player manager's view of a slot's player unit, for a capture.
  using CaptureSource = bool (*)(s32 slot, cPlayerInfo::Capture* out);
  static void setCaptureSource(CaptureSource source) { spCaptureSource = source; }

  sInfoMan();
  ~sInfoMan() override;
  static sInfoMan* get() { return spInstance; }

  void registerProperties(ZePropertyList* list) override;
  void cleanup() override;

  // ---- Users
  void setLiveUser(s32 user) { if (user >= 0 && user < kUserNum) mLiveUser = user; }
  s32 getLiveUser() const { return mLiveUser; }
  void pushUser(s32 user);
  void popUser();
  s32 getStackDepth() const { return mStackDepth; }
  bool isSignedIn(s32 user) const;
  bool isLiveUserSignedIn() const { return isSignedIn(mLiveUser); }
  cSystemInfo& getSystemInfoOf(s32 user);
  cGameInfo& getGameInfoOf(s32 user);
  cSystemInfo& getLiveSystemInfo() { return mSystem[mLiveUser]; }
  cGameInfo& getLiveGameInfo() { return mGame[mLiveUser]; }
  // The live game's difficulty; `none` while there is no info manager.
  static s32 getLiveDifficulty(s32 none);
  // The live user's story progress number; 0 while there is no info manager.
  static s32 getLiveProgress();

  // ---- Record life
  void resetLiveRecords();
  void commitLiveRecords();
  // Before a save is requested: the live records into their saved copies
  // (the tails the save image is built from).
  void prepareSave() { commitLiveRecords(); }
  // The two halves of commitLiveRecords, each under the lock: the live
  // system record's and the live game record's tails written again from
  // their live parts (after the live user's slot preference changes).
  void refreshLiveSystemRecord();
  void refreshLiveGameRecord();
  // False (records unchanged, one diagnostic) when a tail holds a value that
  // could not be used; the storage system then refuses the image.
  bool restoreLiveRecords();

  // ---- Options: the 40 key assignments of the live user.
  // Option word k of the live user (0 outside the words); the pad system
  // asks it for every action-key test, so it stays inline.
  s32 getOption(s32 k) const {
    return k >= 0 && k < s32(cSystemInfo::kKeyNum) ? mSystem[mLiveUser].mLive.mKey[k] : 0;
  }
  void setOption(s32 k, s32 value);
  s32 indexOfSystemWord(s32 value) const;
  // The live user's subtitle word: 1 hides the text of voiced message windows.
  s32 mSubtitleWord = 0;

  // ---- The options pages' settings words of the live user (uIdOption
  // family); each setter writes one word under the lock. The keyboard page's
  // five words are the keyboard control style, the mouse speed level, the
  // camera setting, the mouse button swap and the keyboard-mode word.
  enum SettingWord : s32 {
    kCtrlOptionA, kCtrlOptionB, kCtrlOptionC, kCtrlType, kBrightness, kSwitchA, kSwitchB,
    kSoundLevelA, kSoundLevelB, kPcSetting0, kPcSetting1, kPcSetting2, kPcSetting3, kPcSetting4,
    kSettingWordNum
  };
  // 0 for a word outside the list.
  s32 getSettingWord(s32 word) const;
  void setSettingWord(s32 word, s32 value);
  void setCtrlOptionA(s32 v) { setSettingWord(kCtrlOptionA, v); }
  void setCtrlOptionB(s32 v) { setSettingWord(kCtrlOptionB, v); }
  void setCtrlType(s32 v) { setSettingWord(kCtrlType, v); }
  void setCtrlOptionC(s32 v) { setSettingWord(kCtrlOptionC, v); }
  void setBrightness(s32 v) { setSettingWord(kBrightness, v); }
  void setSwitchA(s32 v) { setSettingWord(kSwitchA, v); }
  void setSwitchB(s32 v) { setSettingWord(kSwitchB, v); }
  void setSoundLevelA(s32 v) { setSettingWord(kSoundLevelA, v); }
  void setSoundLevelB(s32 v) { setSettingWord(kSoundLevelB, v); }
  void setPcSetting(s32 n, s32 v) {
    if (n >= 0 && n < 5) setSettingWord(kPcSetting0 + n, v);
  }
  // The live user's settings back to their defaults (the record's own
  // default routine).
  void resetSystemSettings(s32 mode);
  // The four controller words between a session slot and its user's record.
  void copySlotControlsToUser(s32 slot) { storeSlotOptionsToUser(slot); }
  void copyUserControlsToSlot(s32 slot) { applyUserOptionsToSlot(slot); }

  // ---- Slot options and users
  void applyUserOptionsToSlots();
  void applyUserOptionsToSlot(s32 slot);
  void storeSlotOptionsToUser(s32 slot);
  void applyUserToSlot(s32 slot, s32 user);
  void storeSlotToUser();

  // ---- Live game record
  // The key-item set (A) and the further-item set (B), under the lock; a
  // removal clears the first byte equal to the low byte of n.
  void addListedNo(u8 n);
  void addListedNo2(u8 n);
  void removeSetValue(u32 n);
  void removeEtcItem(u32 n);
  void setMainPlayer(s32 n);
  // The word of the live game record that the player code keeps (the last
  // progress word): the emotion action and the partner's signals write it.
  void setGameInfoWord(s32 value);
  void setDifficulty(s32 d);
  void setChapterNo(s32 c);
  void setStageNo(s32 stage);
  void setProgressNo(s32 n, bool onlyRaise);
  void addPlayerStat(u32 slot, u32 counter, u32 n);
  void addPlayerTime(f32 seconds);
  void startChapter();
  // The coins of a chapter and the number the live user has found (0 and 0
  // for a chapter out of 0-15). The stages' coin tables and the collection
  // records that count them are not here yet: until they are, a chapter has
  // the coins last set for it, none at first.
  struct ChapterCoins {
    s32 mFound = 0, mTotal = 0;
  };
  ChapterCoins getChapterCoins(s32 chapter) const;
  void setChapterCoins(s32 chapter, s32 found, s32 total);
  static bool isSpecialStage(s32 stage) { return (stage >= 600 && stage <= 699) || stage == 803; }
  static bool isExtraStage(s32 stage) { return stage >= 800 && stage <= 899; }
  // The story's weaponless opening walk: stage 100 while the live progress
  // is no further than the plain costume's last (the story hands out the
  // weapons at the next step). There the weapon ring stays shut, the HUD
  // raises no panel by itself and no emotion is chosen. A story that is
  // past it plays stage 100 as any other stage.
  static constexpr s32 kOpeningWalkStage = 100, kOpeningWalkLastProgress = 1175;
  static bool isOpeningWalk(s32 stage) { return stage == kOpeningWalkStage && getLiveProgress() <= kOpeningWalkLastProgress; }
  static s32 chapterOfStage(s32 stage) { return stage / 100; }
  // Row 0-15 of the chapter table (null outside): its first word is the
  // chapter's group, the chapters that share one ranking board.
  struct RecordRow {
    s32 mGroup;
  };
  static const RecordRow* getRecordRow(s32 row);
  static s32 areaOfStage(s32 stage) { return stage % 100; }

  // ---- Live system record statistics (locked)
  void addAverage(u32 n, f32 x);
  void addWeaponKill(u32 slot, bool special);
  void addWeaponShot(u32 slot);
  void addWeaponHit(u32 slot, u32 position);
  void addEnemyKill(u32 slot);
  void addPlayTime(f32 seconds);
  f32 getMouseScale() const;
  // The live user's keyboard control style: 0 strafing with mouse facing, 1
  // also keeps a scoped weapon's sight point when stepping out of cover.
  s32 getKeyboardControlStyle() const { return mSystem[mLiveUser].mLive.mWordD; }
  // The live user's swap-buttons option: the mouse's second button decides
  // and the first cancels. Kept here until the user's record places it.
  bool isMouseButtonSwap() const { return mMouseButtonSwap != 0; }
  s32 mMouseButtonSwap = 0;
  // The live user's 256-bit item flag set: bit n stands for item id 4608 + n.
  // Kept here until the user's record places it.
  u32 mItemFlag[8] = {};
  // The live user's unlock byte: the low byte of the live system record's
  // progress flag word, saved with it. Bit 0x1 offers main-menu entry 3, 0x2
  // entry 6, 0x04 opens the score-attack mode, 0x10 the fourth difficulty.
  u8 getUnlock() const { return u8(mSystem[mLiveUser].mLive.mProgressFlags); }
  // Under the lock, bit n (0-31) of the live user's first unlock word (the
  // score-attack stages), second unlock word (the score-attack characters)
  // or played-mode word.
  void setUnlockB(s32 n);
  void setUnlockA(s32 n);
  void setPlayedModeBit(s32 n);
  // The live user's main player number (the slot the user plays): the live
  // game record's, one number for the network, the start-up and the saves.
  void setMainPlayerNo(s32 n) { setMainPlayer(n); }
  s32 getMainPlayerNo() const { return mGame[mLiveUser].mProgress.mMainPlayer; }
  // The live user's preferred session rules 1 and 2, offered again by the
  // next session's settings.
  void setPreferredRule1(s32 v);
  void setPreferredRule2(s32 v);
  // The start-up pages' play settings of the live user: the chosen player
  // (index 0) or outfit (index 1), the four-way choice, the weapon switch.
  void setPlayerOutfitChoice(s32 index, s32 value);
  void setFourWayChoice(s32 value);
  void setWeaponSwitch(s32 value);

  // ---- Alert requests
  s32 requestAlert(s32 type, u8 value);
  s32 requestAlertSub(s32 type);
  void setSubRequestState(s32 v);
  void setAlertState(s32 v);
  void onAlertGone() { mbAlertGone = 1; }
  // Flag n of the live user's system-information flag words (word n / 32,
  // bit n % 32); false past the words.
  bool testSystemFlag(s32 n) const;

  // ---- Online profile
  void refreshSigninInfo();
  const char* getUserName() const { return mUserName; }
  bool readProfile();
  // A kept setting's value: -1 while no profile was read or for an id that
  // is not kept; the float setting is read with getProfileReal.
  s32 getProfileValue(u32 id) const;
  f32 getProfileReal(u32 id) const;
  // Copies the motto (at most size - 1 characters and a terminator); -1 when
  // no profile was read.
  s32 getMotto(char16_t* out, u32 size) const;

  // The live user's stored partner command: what a computer partner is told
  // in campaign mode while the session's command lock is clear.
  s32 mPartnerCommand = 0;
  // The live user's partner settings per player slot (24 bytes each), which
  // a control unit copies into its partner think. Kept here until the
  // user's record places them.
  static constexpr u32 kPartnerRecordBytes = 24;
  u8 mPartnerRecord[kUserNum][kPartnerRecordBytes] = {};

  // ---- Language
  static constexpr s32 kLanguageNum = 9;
  // The language whose files stand in for a language without its own.
  static constexpr s32 kLanguageEnglish = 1;
  // The folder a language's files live in ("jpn", "eng", …) and the suffix
  // of its file names ("_j", "_e", …); language 0's for an index out of range.
  static const char* languageFolder(s32 language);
  static const char* languageSuffix(s32 language);
  // `path` with a language's folder after its first folder, into `out`;
  // false (and `out` empty) when it does not fit.
  static bool formatLanguagePath(const char* path, s32 language, char* out, size_t size);
  void setLanguage(s32 language);
  const char* addLanguageSuffix(const char* text);
  // Inserts the language folder after the first folder; a path without a
  // backslash comes back as it is. Null (and one diagnostic) when the result
  // would not fit the buffer.
  const char* makeLanguagePath(const char* path);

  // ---- Per-slot player data between users
  void loadSlotPlayers();
  void loadSlotMoney();
  void storeSlotMoney(s32 slot);
  void storeAllSlotMoney();
  void loadSlotLists();
  void storeSlotList(s32 slot);
  void storeAllSlotLists();
  void commitSlot(s32 slot);
  // Story mode: the slot's player (items, level, as the player manager
  // reports it) into the live players block of the game record of the
  // user who plays the slot. Only while that user and the main user are
  // signed in; otherwise the slot has no record of its own.
  void storePlayerState(s32 slot);

  // ---- Awards and the statistics tables
  static constexpr s32 kAwardNum = 50;
  static constexpr s32 kWeaponRowNum = 53, kEnemyRowNum = 55, kAreaRowNum = 56, kCollectibleNum = 30;
  static constexpr s32 kWeaponKindRowNum = 32, kUpgradeIdNum = 19, kWeaponKindThreshold = 26;
  static constexpr s32 kCollectionNum = 50;
  struct WeaponStatRow {
    u8 mSlot, mDisplay, mFlag[2];
    u16 mItemId;
  };
  struct EnemyStatRow {
    u8 mSlot;
    u16 mMessage;
    u8 mKind, mId;
    u16 mVariant;  // 0: any
  };
  struct AreaRow {
    u8 mKey, mFlagIndex;
    u16 mArea, mMessage;
  };
  struct CollectibleRow {
    u16 mArea;
    u8 mKind;
    u16 mVariant;
  };
  struct WeaponKindRow {
    u8 mKind, mUpgrade;
    u16 mItemId;
  };
  // What the enemy statistics need of a unit's class record and body.
  struct EnemyStatKey {
    u8 mKind = 0;  // 1 player, 3 enemy
    u16 mId = 0;
    u8 mVariant = 0;       // the class's variant byte
    bool mbEm10 = false;   // the unit is of the uEm10 family
    u16 mBody = 0;         // its body number
    s32 mSpecialForm = 0;  // its special form, 1 or 2 when in one
  };

  // Null for a row outside the table.
  static const WeaponStatRow* weaponStatRow(s32 row);
  static const EnemyStatRow* enemyStatRow(s32 row);
  static const AreaRow* areaRow(s32 row);
  static const CollectibleRow* collectibleRow(s32 row);
  static const WeaponKindRow* weaponKindRow(s32 row);
  // -1 when the id has no row.
  static s32 weaponStatSlotOfItem(u32 id);
  static s32 weaponStatRowOfItem(u32 id);
  // Flag byte `which` (0 or 1) of the slot's first row; -1 for no such row.
  static s32 weaponStatSlotFlag(s32 slot, s32 which);
  // The slot of the first row of an enemy kind, id and variant (variant 0
  // rows match any); -1 when none.
  static s32 enemyStatSlotOf(u8 kind, u8 id, u16 variant);
  static s32 areaFlagIndex(s32 key);  // 49 for a key without a row
  static s32 areaNumber(s32 key);     // 601
  static s32 areaMessage(s32 key);    // 1626
  static s32 areaOrdinal(s32 key);    // 1
  static s32 collectibleCountOfArea(s32 area);
  s32 collectiblesFoundInArea(s32 area) const;
  static u32 upgradeIdAt(s32 index);     // 0 outside 0-18
  static s32 upgradeIndexOf(u32 id);     // -1 when absent
  static s32 collectionIndexOf(u32 id);  // -1 when not in the collection set

  void unlockAward(s32 n);
  void unlockAwardForPlayers(s32 n, s32 slot);
  void checkChapterAwards(s32 chapter);
  void checkItemSetAward();
  void checkFlagWordAward();
  void checkWeaponKindAward();
  void checkUpgradeAward();
  void checkCollectionAward();
  void checkCollectibleAward();
  void checkSetAAward();
  void checkAverageAwards();
  void checkWeaponKillAwards();
  void recordCollectible(u8 kind, u16 variant);
  void markAreaVisited(s32 flagIndex);
  void fillStatisticsSlots();
  // The enemy statistics row of a unit; -1 when it is not counted.
  s32 findEnemyStatRow(const EnemyStatKey& key, bool flag) const;

  // Alert window words, read and written by the window.
  cUnitHandle mpAlert00;
  u8 mbAlertGone = 0;
  u8 mbAlertScreen = 0;  // the window draws itself in a full-screen pass
  u8 mbTitleReturn = 0;
  struct AlertData {
    u8 mIsYes = 0;
  } mAlertData;
  u8 mbRequestPending = 0;
  u8 mbSubRequestPending = 0;
  s32 mType = 0;
  s32 mSubType = 0;
  s32 mSubState = 0;
  s32 mAnswer = 0;
  s32 mAlertState = 0;

  ZeObject* getAlertObject() const;
  bool getAlertIsYes() const { return mAlertData.mIsYes != 0; }
  void setAlertIsYes(bool on) { mAlertData.mIsYes = on ? 1 : 0; }

private:
  struct ProfileValue {
    s64 mInteger = 0;
    f64 mReal = 0;
  };
  s32 slotUser(s32 slot) const;
  s32 mainUser() const;
  static s32 languageIndex(s32 language) { return language >= 0 && language < kLanguageNum ? language : 0; }
  void createAlert();

  ChapterCoins mChapterCoins[16];
  s32 mLiveUser = 0;
  s32 mStackDepth = 0;
  s32 mStack[kStackDepth] = {};
  cSystemInfo mSystem[kUserNum];
  cGameInfo mGame[kUserNum];
  char mUserName[kNameBytes] = {};
  s32 mProfileRead = -1;  // -1 until a profile was read
  ProfileValue mProfile[kProfileKept];
  char16_t mMotto[kMottoChars] = {};
  char mSuffixBuffer[kPathBytes] = {};
  char mPathBuffer[kPathBytes] = {};

  static const u32 kProfileIds[kProfileIdNum];
  static sInfoMan* spInstance;
  static CaptureSource spCaptureSource;
  static Environment sEnvironment;
};
