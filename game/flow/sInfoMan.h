// The information manager: the per-user system and game records (one user is
// live, and nearly every progress, option and statistics access goes to the
// live user's records), the storage alert window's request words, the
// signed-in user's name and profile, the language helpers and the copies
// that keep a second local user's records in step with the main user's.
#pragma once

#include "core/app/cSystem.h"
#include "core/unit/cUnitHandle.h"
#include "game/flow/cGameInfo.h"
#include "game/flow/cSystemInfo.h"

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
    s32 mStageEntry = 0;       // the in-game area's stage-entry word
    const ZeDTI* mpAlertClass = nullptr;  // null: the class named "uIdAlert00"
  };
  static Environment& env();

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

  // ---- Record life
  void resetLiveRecords();
  void commitLiveRecords();
  // False (records unchanged, one diagnostic) when a tail holds a value that
  // could not be used; the storage system then refuses the image.
  bool restoreLiveRecords();

  // ---- Options: the 40 key assignments of the live user.
  s32 getOption(s32 k) const;
  void setOption(s32 k, s32 value);
  s32 indexOfSystemWord(s32 value) const;

  // ---- Slot options and users
  void applyUserOptionsToSlots();
  void applyUserOptionsToSlot(s32 slot);
  void storeSlotOptionsToUser(s32 slot);
  void applyUserToSlot(s32 slot, s32 user);
  void storeSlotToUser();

  // ---- Live game record
  void addListedNo(u8 n);
  void addListedNo2(u8 n);
  void setMainPlayer(s32 n);
  void setDifficulty(s32 d);
  void setChapterNo(s32 c);
  void setStageNo(s32 stage);
  void setProgressNo(s32 n, bool onlyRaise);
  void addPlayerStat(u32 slot, u32 counter, u32 n);
  void addPlayerTime(f32 seconds);
  void startChapter();
  static bool isSpecialStage(s32 stage) { return (stage >= 600 && stage <= 699) || stage == 803; }
  static bool isExtraStage(s32 stage) { return stage >= 800 && stage <= 899; }
  static s32 chapterOfStage(s32 stage) { return stage / 100; }
  static s32 areaOfStage(s32 stage) { return stage % 100; }

  // ---- Live system record statistics (locked)
  void addAverage(u32 n, f32 x);
  void addWeaponKill(u32 slot, bool special);
  void addWeaponShot(u32 slot);
  void addWeaponHit(u32 slot, u32 position);
  void addEnemyKill(u32 slot);
  void addPlayTime(f32 seconds);
  f32 getMouseScale() const;

  // ---- Alert requests
  s32 requestAlert(s32 type, u8 value);
  s32 requestAlertSub(s32 type);
  void setSubRequestState(s32 v);
  void setAlertState(s32 v);
  void onAlertGone() { mbAlertGone = 1; }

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

  // ---- Language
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

  // ---- Statistics slots (the weapon and enemy rows of the statistics tables)
  void fillStatisticsSlots();

  // Alert window words, read and written by the window.
  cUnitHandle mpAlert00;
  u8 mbAlertGone = 0;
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
  static s32 languageIndex(s32 language) { return language >= 0 && language < 9 ? language : 0; }
  void createAlert();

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
};
