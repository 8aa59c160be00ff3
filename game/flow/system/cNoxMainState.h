// The running game's shared state as the game's systems, areas and units read
// and change it: the flag words and stop levels, the flag sets of the live
// game record, the window state of the frame, line freezes, region and
// language, the quality presets and display options, and the now-loading
// screen. The main system holds it; game files include this header, not the
// main system's, so the systems the main system makes never depend on it.
#pragma once

#include "core/math/ZeRandom.h"
#include "core/unit/cUnitHandle.h"

class sMain;
class cStageInfo;

class cNoxMainState {
public:
  // The state of the running game's main system; null while none runs (or
  // while the running main system is not the game's).
  static cNoxMainState* get();
  // The main system that holds this state.
  sMain* getMain() const { return mpOwner; }
  // The main system's pause.
  bool isPaused() const;

  // Global switches. Writers take the main lock; readers test the words.
  enum StopLevel : u32 { kStopMix, kStopSys, kStopMes, kStopEvent, kStopLevelNum };
  // System word: input blocked (a modal window of the shell, a dialog).
  static constexpr u32 kSystemFlagInputBlock = 0x1000;
  // Status word: the game is halted; sounds, rumble and the sound manager stand still.
  static constexpr u32 kStatusHalt = 0x800;
  void setSystemFlag(u32 mask);
  void clearSystemFlag(u32 mask);
  void setStatusFlag(u32 mask);
  void clearStatusFlag(u32 mask);
  // MIX is computed by the frame: a write to it (or past EVENT) is ignored.
  void setStopFlag(u32 mask, u32 level);
  void clearStopFlag(u32 mask, u32 level);
  void setStopFlagWord(u32 value, u32 level);
  // Units read the words from job threads without the lock: whole-word loads.
  u32 getStopFlag(u32 level) const {
    return level < kStopLevelNum ? __atomic_load_n(&mStopFlag[level], __ATOMIC_RELAXED) : 0;
  }
  u32 getStatusFlag() const { return __atomic_load_n(&mStatusFlag, __ATOMIC_RELAXED); }
  // The frame-state word: bit 0x800 holds the item light's turning.
  u32 getFrameState() const { return __atomic_load_n(&mFrameState, __ATOMIC_RELAXED); }
  // The option word: bit 0x400 holds every enemy's run at speed factor 1.0.
  static constexpr u32 kOptionPlainRunSpeed = 0x400;
  void setOptionFlag(u32 mask);
  void clearOptionFlag(u32 mask);
  u32 getOptionFlag() const { return __atomic_load_n(&mOptionFlag, __ATOMIC_RELAXED); }
  // Frame step: MIX from the three writable levels; scripted flags 64-127 of
  // both sets last one frame.
  void updateStopAndScriptFlags();

  // Flag sets of the game record of the information manager's live user. A
  // number outside its set (and a placement word g + n / 32 past the 32
  // words) is ignored: no write, check false. The extra flags have no
  // storage: they always read clear.
  void setGameFlag(u32 n);
  void clearGameFlag(u32 n);
  void toggleGameFlag(u32 n);
  bool checkGameFlag(u32 n) const;
  void setSetFlag(u32 group, u32 n);
  void clearSetFlag(u32 group, u32 n);
  void toggleSetFlag(u32 group, u32 n);
  bool checkSetFlag(u32 group, u32 n) const;
  void setObjFlag(u32 n);
  void clearObjFlag(u32 n);
  void toggleObjFlag(u32 n);
  bool checkObjFlag(u32 n) const;
  void setThirdFlag(u32 n);
  void clearThirdFlag(u32 n);
  void toggleThirdFlag(u32 n);
  bool checkThirdFlag(u32 n) const;
  void setExtraFlag(u32) {}
  void clearExtraFlag(u32) {}
  void toggleExtraFlag(u32) {}
  bool checkExtraFlag(u32) const { return false; }

  // Window state of the current frame. The headless form sets the
  // application's active and minimised state by hand.
  bool updateWindowState();
  bool isWindowActive() const { return !mbWindowMinimized && mbWindowForeground && mbWindowFocus; }
  bool isBecameActive() const { return mbBecameActive; }
  bool isBecameInactive() const { return mbBecameInactive; }

  // Move and draw freeze of whole move lines (event scenes). One freeze at a
  // time; the change is applied at the end of the frame.
  bool requestLineFreeze(u32 lineMask, s32 move, s32 draw);
  void releaseLineFreeze();
  void applyLineFreeze();

  // Region, language and save folder. The language comes from the registry
  // store's "Language" value (a language id text), else from the locale.
  static constexpr u32 kLanguageNum = 9;
  void readLanguage();
  // False when a level can neither be made nor opened, or when the path does
  // not fit `outSize` bytes with its terminator (`out` is then left empty).
  bool makeSaveFolder(char* out, u32 outSize) const;
  const char* getTitle() const;
  u32 getRegion() const { return mRegion; }
  u32 getLanguage() const { return mLanguage; }
  static u32 findLanguage(const char* text);

  // Quality presets over 13 settings keys (3: the settings match none).
  static constexpr u32 kPresetKeyNum = 13;
  static constexpr u32 kPresetNone = 3;
  // The current text of a preset key's item ("ON"/"OFF" for switches); null
  // for another key, a missing item or a value that matches no choice.
  const char* getConfigValueText(const char* key) const;
  bool setConfigValue(const char* key, const char* text);
  u32 detectPreset() const;
  void applyPreset(u32 preset);
  void saveConfigTexts();
  void restoreConfigTexts();
  u32 mPresetMask = 0;
  // What the last preset gave the enemy manager's LOD control and the render
  // system's two LOD distances.
  s32 mEnemyLodControl[4] = {2, 5, 10, 0};
  f32 mRenderLodDistance[2] = {};

  // Display options of the options screen, by index: 0 "Resolution",
  // 1 "FullScreen" (choice 1: windowed), 2 "RefreshRate", 3 "VSYNC",
  // 4 "FrameRate", 5 "MSAA", 6 "MotionBlur", 7 "ShadowQuality",
  // 8 "TextureDetail", 9 "ScreenQuality" (the preset).
  static constexpr u32 kOptionNum = 10;
  static constexpr u32 kDisplayStateWords = 10;
  static constexpr u32 kRefreshListMax = 16;
  // The text of choice n of an option; null for an option without an item or
  // a choice it does not have. Refresh rates are formatted into a buffer of
  // the state, valid until the next call.
  const char* getOptionText(u32 option, u32 n);
  void fillOptionChoices();
  s32 getOptionChoice(u32 i) const { return i < kOptionNum ? mOptionChoice[i] : 0; }
  void setOptionChoice(u32 i, s32 v) {
    if (i < kOptionNum) mOptionChoice[i] = v;
  }
  s32 getOptionCount(u32 i) const { return i < kOptionNum ? mOptionCount[i] : 0; }
  void setOptionCount(u32 i, s32 v) {
    if (i < kOptionNum) mOptionCount[i] = v;
  }
  // Fills `count` words (at most kDisplayStateWords) of the current display.
  void getDisplayState(s32* out, u32 count) const;
  // One step of applying the options; true while more remains.
  bool applyOptionsStep();
  // The device's refresh rates in Hz: 16 entries, 60 where the device has
  // none; answers how many the device filled.
  static u32 getRefreshRates(u8 out[kRefreshListMax]);
  s32 mOptionChoice[kOptionNum] = {};
  s32 mOptionCount[kOptionNum] = {};
  bool mbApplyOptions = false;

  // The now-loading screen: one owned unit on the message line while shown.
  void setNowLoading(bool on, f32 speed);
  void setNowLoadingControl(u8 v);
  // The unit's status byte; 1 without a unit.
  u8 getNowLoadingStatus() const;
  bool isNowLoading() const { return mbNowLoading; }
  // The history entry the next loading screen starts from.
  s32 mNowLoadingHistory = 0;
  static constexpr u32 kNowLoadingLine = 28;

  s32 mShadowQuality = 2;
  s32 mLODQuality = 2;
  s32 mJointQuality = 1;
  s32 mAdhesionQuality = 1;
  u32 mFrameCount = 0;
  bool mbCoreLoaded = false;
  // The shared generator, reset when the main system is made and seeded once
  // with the game's constant after every system exists.
  ZeRandom mRandom;
  static constexpr u32 kRandomSeed = 5619760;
  u32 mSystemFlag = 0;
  u32 mStatusFlag = 0;
  // The show build's set-up words: its game type (0 "Stage Select", 1
  // "Assembly place ONLY", 2 "Shanty Town ONLY") and its online role (0
  // "Offline", 1 "Host", 2 "Guest"). A booth sets them at start, as the
  // system flags ("mShowGameType", "mShowOnlineRole"); the demo edition's
  // role page writes the role.
  struct ShowSetup {
    s32 mGameType = 0;
    s32 mRole = 0;
  };
  ShowSetup mShowSetup;
  // The stage a new story starts on instead of the opening ("mStartStage",
  // set from the command line to reach a test stage); 0 keeps the opening.
  // A stage outside 1-999 is taken as 0.
  s32 mStartStage = 0;
  u32 mFrameState = 0;
  u32 mOptionFlag = 0;
  // While set, the interface's id system answers no wheel target or delta.
  u8 mIdWheelLock = 0;
  // Set while the game takes no menu input: the interface's menu words read 0.
  bool mbInputLock = false;
  // Set: the partner markers show the members' gamer names. The network sets
  // it while a session is online.
  u8 mbOnlineNames = 0;
  u32 mStopFlag[kStopLevelNum] = {};
  u32 mRmfFlag[4] = {};
  u32 mPnfFlag[4] = {};
  u32 mRegion = 1;
  u32 mLanguage = 1;
  // Where the show build's version label goes on the title: 0 centred, 1 left,
  // 2 right, any other value nowhere.
  u32 mLabelPosition = 0;

protected:
  explicit cNoxMainState(sMain* owner);
  ~cNoxMainState();
  cNoxMainState(const cNoxMainState&) = delete;
  cNoxMainState& operator=(const cNoxMainState&) = delete;

  void killNowLoading();
  void destroyFreezeList();
  // Frame step: outside an apply the FullScreen choice follows the device;
  // during one, the apply takes its next step.
  void updateDisplayOptions();

private:
  enum class FlagOp { kSet, kClear, kToggle };
  void changeWord(u32* word, u32 mask, FlagOp op);
  cStageInfo* getLiveStageInfo() const;

  static cNoxMainState* spInstance;
  sMain* mpOwner = nullptr;

  cUnitHandle mNowLoading;
  bool mbNowLoading = false;
  bool mbFullScreenTried = false;  // one switch to full screen per options apply
  char mOptionText[16] = {};

  bool mbWindowMinimized = false;
  bool mbWindowForeground = false;
  bool mbWindowFocus = false;
  bool mbBecameActive = false;
  bool mbBecameInactive = false;
  bool mbLastActive = false;

  // One saved unit of a freeze: its handle, line and what it was doing.
  struct FrozenUnit;
  struct LineFreeze {
    bool mbActive = false;
    bool mbPending = false;
    u32 mLineMask = 0;
    s32 mMove = -1;
    s32 mDraw = -1;
    FrozenUnit* mpSaved = nullptr;
    u32 mSavedNum = 0;
  };
  LineFreeze mFreeze;
  const char* mpSavedConfigText[kPresetKeyNum] = {};
};
