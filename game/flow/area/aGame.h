// The in-game area: lives as long as one stage and hosts the stage areas. It
// loads a stage (co-op handshake, item arrangement, stage archives), starts
// it by requesting the stage's own area class, runs the play state and the
// states that leave it, and carries the per-player rank points and the play
// records. One file per concern: aGame.cpp (frame, states 0-2, screens),
// aGameLoad.cpp (load and start), aGameRank.cpp, aGameRecord.cpp, and the
// flow, match, transition and save files.
#pragma once

#include <atomic>
#include <vector>

#include "core/unit/cArea.h"
#include "core/unit/cUnitHandle.h"
#include "game/flow/info/cGameSys.h"

class cUnit;
class cGameInfo;
class uPlayer;
struct cNetRecordGameScore;

class aGame : public cArea {
  ZE_DTI_DECLARE(aGame)
public:
  static constexpr s32 kSlotNum = 4;

  // ---- Main-system flags the in-game area reads and writes.
  enum : u32 {
    kSysNoUpdate = 0x100,     // with kSysNoStart: load is ready, start and update idle
    kSysSaveLock = 0x200,
    kSysNoStart = 0x400,
    kSysBoot = 0x20,
    kSysCoreWait = 0x80,
    kSysStageLoad = 0x2000,
    kSysSingleUser = 0x100000,
    kSysSingleSlot = 0x80000,
  };
  enum : u32 {
    kStatusTitle = 0x1,
    kStatusSaveBusy = 0x200,
    kStatusEvent = 0x400,
    kStatusPause = 0x800,
    kStatusRetry = 0x4000,
    kStatusQuit = 0x10000,
    kStatusMotionBlur = 0x20000,
    kStatusItemBox = 0x40000,
    kStatusContinue = 0x80000,
    kStatusGameOver = 0x8000000,
    kStatusMenu = 0x10000000,
    kStatusDying = 0x20000000,
    kStatusScreen = 0x40000000,
  };
  static constexpr u32 kStopGroups = 0xffe02000u;
  static constexpr u32 kStopPause = 0x8000u;
  static constexpr u32 kStopPauseRelease = 0x1f9000u;
  static constexpr u32 kStopDying = 0x400000u;
  static constexpr s32 kUnloadFrames = 8;
  static constexpr const char* kStageAreaFormat = "aS%03d";
  static constexpr const char* kSchedulerPath = "stage\\game";
  static constexpr const char* kActionButtonArt = "id\\cockpit\\act_btn_360";

  // States (byte 0 of mRno once loaded).
  enum State : u8 {
    kStateStageWait = 0,
    kStateStageStart = 1,
    kStatePlay = 2,
    kStateStageChange = 3,
    kStateAreaJump = 4,
    kStateEvent = 5,
    kStateMatchIntro = 6,
    kStateChapterEnd = 7,
    kStateMatchEnd = 8,
    kStateGameOver = 9,
    kStateRetry = 10,
    kStateQuit = 11,
    kStateTitle = 12,
    // The demo edition's advertisement after a demo, on the way to the title.
    kStateAdvert = 13,
    kStateSessionLost = 14,
    kStateBenchmarkEnd = 15,
    kStateNum = 16,
  };

  // Held screen units, each kept unkillable while held.
  enum Screen : u32 {
    kScreenPause,
    kScreenSaving0,
    kScreenSaving1,
    kScreenItemGet,
    kScreenChapterStart0,
    kScreenChapterStart1,
    kScreenChapterStart2,
    kScreenChapterStart3,
    kScreenChapterEnd,
    kScreenGameOver,
    kScreenViewer,
    kScreenSkirm,
    kScreenSkirmEnd,
    kScreenBenchmark,
    kScreenBenchmarkEnd,
    kScreenItemBox,
    kScreenAdvert,
    kScreenSessionNotice,
    kScreenNum,
  };

  // What the area needs of systems that have no form of their own in the
  // tree yet: the co-op layer's wait points and handshake, the stage
  // scheduler, the action-button art, the benchmark system and the unloading
  // of the stage area. The default answers as an offline session with
  // nothing to build; tests install their own.
  struct Port {
    virtual ~Port() = default;
    // Load step 3, one call per frame: true once the handshake is over.
    virtual bool runHandshake(aGame& game) { return true; }
    virtual void setWaitPoint(s32 point) {}
    virtual bool isWaitPointDone(s32 point) { return true; }
    // Stage load (load step 5): requested once, then polled.
    virtual void requestStageLoad(s32 stage) {}
    virtual bool isStageLoading() { return false; }
    virtual void buildScheduler() {}
    virtual void loadActionButtonArt(const char* path) {}
    virtual void startBenchmark(s32 stage) {}
    virtual void dropStageArea() {}
    // The stage area has loaded and reports ready (state 0).
    virtual bool isStageAreaReady() { return true; }
    // A kill record a guest hands to the host.
    virtual void sendKillRecord(const u8 (&bytes)[8]) {}
    // The storage system's per-user flag: clear while a user's storage still
    // needs the notice of the quit state.
    virtual bool isUserStorageFlagSet(s32 user) { return true; }
  };
  static void setPort(Port* port);
  static Port& port();

  // Handlers of the states the other flow files fill in: a table of member
  // functions by state number, set at static start-up.
  using StateHandler = void (aGame::*)();
  static bool setStateHandler(u8 state, StateHandler handler);
  // Steps of the frame the rest of the game hooks into. A bool hook that
  // answers true stops the play handler for that frame.
  enum Hook : u32 {
    kHookStageStartReset,  // state 1 step 0: request, jump and save data
    kHookStageStartActions,  // state 1 step 4
    kHookPlayRequests,     // state 2 step 6: pending chapter end, stage change, jump
    kHookPlayRules,        // state 2 step 7: versus and score-attack rules
    kHookSessionCheck,     // state 2 step 3
    kHookAfterState,       // after the state: autosave, item-get, event table
    kHookStartMatch,       // start in versus and score attack: the match data
    kHookNum,
  };
  using HookFunc = bool (aGame::*)();
  static bool setHook(Hook hook, HookFunc func);

  aGame();
  ~aGame() override;

  bool load() override;
  void start() override;
  void update() override;
  void end() override;

  // The running in-game area (constructed and not yet destroyed), or null.
  static aGame* get() { return spRunning; }
  // Makes `area` the running one. Two machines' areas in one process (the
  // co-op tests) take turns as each machine's frame runs.
  static void setRunning(aGame* area) { spRunning = area; }

  bool isPlaying() const { return mInit && u8(mRno) == kStatePlay; }
  u8 getState() const { return u8(mRno); }
  // A state change writes the whole routine word, so every state begins at step 0.
  void setState(u8 state);
  u8 getStep() const { return u8(mRno >> 8); }
  void setStep(u8 step) { mRno = (mRno & ~0xff00u) | (u32(step) << 8); }
  u8 getSubStep() const { return u8(mRno >> 16); }
  void setSubStep(u8 v) { mRno = (mRno & ~0xff0000u) | (u32(v) << 16); }
  u8 getFrameByte() const { return u8(mRno >> 24); }
  void setFrameByte(u8 v) { mRno = (mRno & 0x00ffffffu) | (u32(v) << 24); }

  // ---- Screens.
  cUnit* getScreen(Screen kind) const;
  // Holds a unit made by the caller (setting its unkillable flag); a unit
  // already held there is killed first.
  void holdScreen(Screen kind, cUnit* unit);
  void killScreen(Screen kind);
  void killAllScreens();
  // Forgets every held screen unit that has died.
  void forgetDeadScreens();
  void reset();

  // ---- The common guard: frame-step hold, and the no-start flags.
  static bool isFrameHeld();
  static bool isStartBlocked();
  // The transition's fade has reached its goal (or none is held).
  static bool isFadeOver();

  // ---- Load and start.
  // The stage-area request: true when a stage area (or the benchmark stage)
  // was asked for.
  bool requestStageArea(s32 stage);
  // Unload wait: asks for the stage area to be dropped on the first call and
  // reports done after kUnloadFrames further calls.
  bool updateUnloadWait();

  // ---- Play.
  // Runs the game-over check; true when it entered the game-over state.
  bool checkGameOver();
  void requestGameOver();
  void requestQuit();
  // Not on a guest of an online session.
  void requestRetry();
  // ---- What the pause screen asks and tells. Until the flows that own
  // them land, the stores below stand in: the menu block, the low-time music
  // switch, the progress store and the partner-lost notice are words here.
  bool isMenuBlocked() const { return mbMenuBlocked != 0; }
  // Online modes: the stage plays on every machine.
  bool isOnlineStageReady() const { return !isStory() && isPlaying(); }
  bool hasPendingJump() const { return mJumpPending >= 0; }
  void onPartnerLost() { mbPartnerLost = 1; }
  void storeProgress(s32 kind) { mStoredProgress = kind; }
  void updateLowTimeBgm(s32 off) { if (off) mbLowTimeBgmOff = 1; }
  // The session ends (show mode): the area leaves for the title.
  void requestSessionEnd() { mbSessionEndAsked = 1; requestQuit(); }
  u8 mbMenuBlocked = 0;
  u8 mbLaserOff = 0;       // the scene shows no player's laser (its scripts set it)
  u8 mbLeave = 0;          // a retry or quit chosen in the pause is under way
  u8 mbPartnerLost = 0;
  u8 mbLowTimeBgmOff = 0;
  u8 mbSessionEndAsked = 0;
  s32 mStoredProgress = -1;
  s32 mSigninPlayer = 0;   // the player whose sign-in change is handled
  void enterBenchmarkEnd();
  // The event player's viewer screen (a previous one is killed first).
  void openViewerScreen();
  void closeViewerScreen();

  // ---- Difficulty and rank points.
  class RankCounter {
  public:
    virtual ~RankCounter() = default;
    RankCounter& add(s32 n);
    void set(s32 n);
    s32 value = 0;
    s32 max = 0;
  };
  static constexpr s32 kPointsMax = 10999;
  static constexpr s32 kDamageMax = 32767;
  static constexpr s32 kRankEventNum = 14;
  struct DifficultyRow {
    s32 mMaxLevel, mStartPoints, mBandHigh, mBandLow;
  };
  // A difficulty outside 0-3 reads as row 0 with a diagnostic.
  static const DifficultyRow& difficultyRow(s32 difficulty);
  static f32 rankEventDelta(s32 event);
  static f32 rankScale(s32 difficulty, s32 rankLevel, bool gain);
  static bool isRankExcludedStage(s32 stage, bool force);

  s32 getGameLevel();
  s32 getGamePoints();
  s32 getPlayerLevel(s32 slot);
  s32 getRankPoints(s32 slot);
  s32 getRankLevel(s32 slot);
  void setRankPoints(s32 slot, s32 n);
  void setGamePoints(s32 n);
  void setGameLevel(s32 n);
  void setPlayerLevel(s32 slot, s32 n);
  void addRankPointsDirect(s32 slot, s32 n, bool force);
  void addRankEvent(s32 slot, s32 event);
  void addRankEventByUnit(cUnit* unit, s32 event);
  // The player behind the hit's attacker (a shell's weapon, a weapon's owner).
  void addRankEventByHit(const struct DmgInfo* hit, s32 event);
  void setLevelRange(s32 low, s32 high);
  s32 scaleDamageToPlayer(s32 slot, s32 damage);
  // The attacker's root player (null when the attacker is no player).
  s32 scaleDamageByAttacker(uPlayer* attacker, s32 damage);
  // The same for the player of a slot (-1: no player behind the attacker).
  s32 scaleDamageBySlot(s32 attackerSlot, s32 damage);
  void chooseDamageTables();
  void initRankPoints();
  // The game record carries the session points in a word of their own (its
  // stage-entry progress word is the start position) and each slot's points
  // in the slot header's damage-level word.
  // Writes them (0 for a slot without a player) / reloads the session points.
  void storeRankPoints(cGameInfo& info);
  void loadGamePoints(const cGameInfo& info);
  void updateGameLevel();
  s32 getFrameSum() const { return mFrameSum; }
  s32 getBandLow(s32 slot) const { return isSlot(slot) ? mBandLow[slot] : 0; }
  s32 getBandHigh(s32 slot) const { return isSlot(slot) ? mBandHigh[slot] : 0; }
  const f32* getDealTable() const { return mDealTable; }
  const f32* getTakeTable() const { return mTakeTable; }

  // ---- Play records.
  // The 8-byte kill record the co-op layer carries between the machines.
  struct KillRecord {
    u8 mKind = 0;
    s8 mStatIndex = -1;
    u8 mSpecial = 0;
    u8 mKillerMask = 15;
    s8 mWeaponSlot = -1;
    u8 mCritical = 0;
    u8 mAwards = 0;
    // 0 as built; the host sets it in versus when the killer's team is in
    // its bonus time, and the kill bonus is then doubled.
    u8 mTeamBonus = 0;
    static constexpr u32 kBytes = 8;
    void write(u8 (&out)[kBytes]) const;
    // Reads and checks a record from the peer: statistics index -1 or 0-54,
    // killer mask 0-15, weapon slot -1 or 0-31, team bonus 0 or 1. A record
    // that fails leaves `out` untouched and gives one diagnostic.
    static bool validate(const u8* data, size_t size, KillRecord* out);
  };
  // What the caller knows of a killed enemy and of who killed it.
  struct KillInfo {
    u32 mKindNo = 0;          // bits 8-23 of the enemy's class id (13 and 14: the special variants)
    s32 mStatIndex = -1;      // the enemy's statistics index, or -1
    bool mbSpecial = false;   // the enemy's special-kill flag
    u32 mVariant = 0;         // the enemy's variant (kind 66 credits every slot below 2)
    s32 mKillerSlot = -1;     // the player behind the attacker, -1 none
    s32 mWeaponSlot = -1;     // weapon statistics slot of the killing weapon, -1 none
    bool mbCritical = false;
    u8 mAwards = 0;           // award bits the attacker earned with this kill
  };
  static constexpr s32 kStatIndexMax = 54;
  static constexpr s32 kWeaponSlotMax = 31;
  static bool isCountedWeaponKind(u32 kind);
  // Builds and hands on one kill record; a second call for the same enemy
  // does nothing. Returns whether a record was made.
  bool recordEnemyKill(cUnit* enemy, const KillInfo& info);
  void applyKillRecord(s32 slot, const KillRecord& record, bool fromNetwork);
  // The host's application of a kill record, its own or a guest's, for each
  // slot it credits: outside the story only while a match stage plays
  // (false: nothing happens); in versus it sets the team bonus byte first.
  bool applyHostKillRecord(KillRecord& record);
  // Takes a kill record from the peer; false (nothing changed) when it fails its checks.
  bool takeKillRecord(s32 slot, const u8* data, size_t size);
  s32 countShotFired(s32 slot, u32 weaponKind, s32 weaponSlot);
  // The per-player counts of the play statistics (kind 4: shots fired),
  // counted under the area's lock: weapons count from the job threads.
  static constexpr u32 kPlayerStatNum = 8, kPlayerStatShot = 4;
  void addPlayerStatistic(s32 slot, u32 kind);
  u32 getPlayerStatistic(s32 slot, u32 kind);
  void recordEnemyStat(s32 kind, s32 slot, s32 index);
  s32 recordWeaponStat(s32 kind, s32 slot, s32 weaponSlot);
  void recordPlayerDeath(s32 slot);
  void updatePlayTime(f32 seconds);
  static f32 accuracyOf(u32 shots, u32 hits);
  void resetPlayRecords();
  bool isKillRecorded(const cUnit* enemy) const;
  s32 getKillCount() const { return mKillCount; }
  // Settle the assisted and down times between partners (running averages
  // of the users' records: 0 time assisting, 1 time assisted, 2 time
  // reviving, 3 time down). `reviverSlot` -1: nobody revived the slot.
  void recordPartnerRescue(s32 slot, s32 assistingSlot);
  void recordRevive(s32 slot, s32 reviverSlot);
  void recordDeathForAllUsers(s32 index);
  // Marks the last jump's area as reached for every signed-in local user
  // (the event viewer's unlocked entries).
  void recordAreaReached();
  // A slot's chapter summary: what the chapter screen shows and the peer is
  // sent with game-flow message 1.
  struct ChapterSummary {
    u8 mPresent = 0;
    f32 mAccuracy = 0.0f;
    u32 mKills = 0;
    u32 mDeaths = 0;
    f32 mTime = 0.0f;
  };
  static constexpr u32 kGameFlowChapterRecord = 1;
  static constexpr f32 kChapterTimeCapMs = 359999999.0f;
  static constexpr s32 kChapterTimeAwardMs = 18001;
  bool sendChapterRecord(s32 slot);
  // The peer's summary of its slot (game-flow message 1).
  void takeChapterRecord(s32 slot, const ChapterSummary& summary);
  const ChapterSummary& getChapterSummary(s32 slot) const { return mChapterSummary[isSlot(slot) ? slot : 0]; }
  void recordChapterTimes();
  void recordChapterResults();
  // The hit-driven records: what the hit record and the units themselves tell.
  // A unit's statistics index (its enemy statistics row, -1 when it is not
  // counted); `asCause` reads it as what hurt a player, where the parts of a
  // boss count as the boss.
  static s32 getStatIndexOf(const cUnit* unit, bool asCause);
  // The weapon statistics slot of the unit that made a kill for the player
  // behind it: bare hands when it is the player itself, the weapon kind's
  // slot for a weapon, else -1.
  static s32 getWeaponStatSlotOf(const cUnit* attacker, const cUnit* killer);
  // Whether a hit on a unit of this class id counts as a hit on a target.
  static bool isCountedTarget(u32 targetClassId, bool versus);
  void noteDamageFromHit(uPlayer* player, const struct DmgInfo* hit);
  void noteDamageFromUnit(uPlayer* player, cUnit* unit);
  // A hit by a local player's weapon or shell; `hitPart` is the position
  // (0-99) its shot was counted at. True when the hit was counted.
  bool countHit(cUnit* hitting, cUnit* target, s32 hitPart);
  bool recordEnemyKill(cUnit* enemy, const struct DmgInfo* hit);
  // Host only: slot -1 credits every slot.
  bool recordEnemyKillByPlayer(cUnit* enemy, s32 slot, s32 weaponSlot);
  bool recordKillDirect(s32 slot, s32 weaponSlot, cUnit* enemy, bool fromNetwork);
  void recordPlayerDeathByHit(uPlayer* player, const struct DmgInfo* hit);
  void recordPlayerCaught(uPlayer* player, cUnit* enemy);
  // What killed a slot's player: the killing unit's statistics index as a
  // cause (-1 none or not counted).
  void setKiller(s32 slot, const cUnit* killer) {
    if (isSlot(slot)) mKillerCode[slot] = getStatIndexOf(killer, true);
  }
  s32 getKillerCode(s32 slot) const { return isSlot(slot) ? mKillerCode[slot] : -1; }

  // ---- Screens and presentation (aGameState.cpp).
  static StateHandler getStateHandler(u8 state);
  // Makes a screen of the named class in a move line and holds it; null (and
  // nothing held) when the class does not exist or cannot be made.
  cUnit* openScreen(Screen kind, const char* className, u32 line);
  // Stage start: the benchmark overlay in a benchmark run, else the pause
  // screen; both live for the whole stage.
  void openStageScreens();
  // Play step 1 of a benchmark run (stage other than 803).
  void updateBenchmarkRun();
  // The motion-blur switch: `force` on, or the status flags that ask for it.
  void updateMotionBlur(bool force);
  // The event viewer: the jump of an entry (the area key's flag index, -1
  // outside 0-52); after a jump, the next jump to take: 50 after 49 while
  // the run is not done, else that of the next entry whose bit is set in
  // the user's unlocked entries (-1 past the last entry: the run is done).
  static s32 getViewerEntryJump(s32 entry);
  s32 chooseNextViewerJump();
  bool takeViewerEntryJump();
  // Chapter-start screens: one per active slot (four in versus), when the
  // user's chapter-start mark is set outside the boot.
  void openChapterStartScreens();
  void returnToTitle();
  // Full state bodies with their screens, messages and sounds.
  void updateEventStateFull();
  void updateChapterEndStateFull();
  void updateGameOverStateFull();
  void updateRetryStateFull();
  void updateQuitState();
  void updateTitleStateFull();
  void updateBenchmarkEndState();
  void updateAdvertState();
  ChapterSummary mChapterSummary[kSlotNum];
  s32 mKillerCode[kSlotNum] = {-1, -1, -1, -1};
  u32 mPlayerStatistic[kSlotNum][kPlayerStatNum] = {};

  // ---- The in-game flow's own state: screens, timers, latches and session notices.
  cUnitHandle mpScheduler;
  cUnitHandle mScreen[kScreenNum];
  u8 mPauseLatch = 0;
  f32 mTimer = 0.0f;
  u8 mLoadFail = 0;
  u8 mNoItemBox = 0;
  s32 mGameOverKind = 0;
  s32 mGameOverArg = 0;
  u8 mDyingLatch = 0;
  u8 mMotionBlurOn = 0;
  // Set once the views were laid out for the players of this stage start.
  u8 mbViewsLaidOut = 0;
  u8 mMotionBlurWanted = 1;
  s32 mSessionNotice = 0;
  f32 mSessionTimer = 0.0f;
  s32 mSessionEnd = 0;
  s32 mUnloadWait = 0;  // 0: not begun; then frames counted + 1
  // The view-0 camera an event keeps still while its co-op wait runs.
  cUnitHandle mEventCamera;
  u8 mStopMarks[kSlotNum] = {};

  // ---- flow requests, versus, transitions, saving (begin)
  // Flow requests (aGameFlow.cpp). Each request is one-shot: it sets its flag
  // once and the play state consumes it.
  struct JumpRecord {
    s32 mJumpNo = -1;
    u8 mRaiseProgress = 0;
    u16 mProgressNo = 0;
    u8 mPlaceKind = 0;  // 1 explicit position and angle, 2 the stage's placement table
    u8 mSetPos = 0;
    u8 mSetAngle = 0;
    u8 mPlaceIndex = 0;
    f32 mPos[3] = {};
    f32 mAngle[3] = {};
  };
  static constexpr u32 kStopGroupMain = 0xffe02000u;
  static constexpr u32 kStopGroupUnits = 0x1f9000u;
  static constexpr u32 kStopGroupPause = 0x8000u;
  static constexpr u32 kStopStageChange = 0x400000u;
  static constexpr u32 kStatusJumpRequest = 0x80000000u;
  static constexpr u32 kStatusSaveFull = 0x80u;
  static constexpr u32 kStatusSaveCheckpoint = 0x40u;
  static constexpr u32 kStatusItemGet = 0x100u;
  static constexpr u32 kStatusPadLock = 0x1000u;
  static constexpr u32 kSysStageChange = 0x2000u;
  static constexpr s32 kEventEnemyChunk = 64;

  void requestStageChange(s32 stage, s32 area, s32 fadeKind);
  void beginStageChange();
  void onStageMessage(s32 stage, s32 area, s32 fadeKind);
  // The one-shot byte a scripted sequence's start sets: the next stage
  // status the game area would show is held back.
  void suppressNextStageStatus() { mbSuppressStageStatus = 1; }
  u8 mbSuppressStageStatus = 0;
  void requestStageEnd(s32 stage, s32 area);
  bool isAreaJumpAllowed();
  void requestAreaJump(const JumpRecord& record);
  void beginAreaJump();
  // The co-op layer hands a received area-jump or stage-change record here;
  // a record that fails its checks changes nothing.
  bool takeNetAreaJump(const u8* data, size_t size);
  bool takeNetStageChange(const u8* data, size_t size);
  void showItemGet(s32 slot, u32 itemId);
  void requestItemBox();
  void requestAutosave(s32 kind);
  bool isSaving() const;
  bool setEventMode(bool on);
  // The benchmark run's camera: the stage area's event camera becomes the
  // game's camera (kept weakly).
  void bindStageCamera();
  cUnitHandle mBoundStageCamera;
  // Empties the table entries whose enemy died or left the enemy manager.
  void cleanupEventEnemies();
  s32 getEventEnemyNum() const { return s32(mEventEnemies.size()); }
  void setPlayerStop(s32 slot, bool stop, bool allViews);
  u8 isPlayerStopped(s32 slot);
  void setStopGroupMain(bool on);
  void setStopGroupUnits(bool on);
  void setStopGroupPause(bool on);
  void raiseProgressNo(s32 n);
  void setGameFlagSync(u32 n, bool set);
  // The slot a message holds (the message-hold task's; 7 the stage's
  // partner character), -1 for none. Written from the frame thread, read by
  // the players' threads.
  void setMessagePlayer(s32 slot) { mMessagePlayer.store(slot, std::memory_order_relaxed); }
  s32 getMessagePlayer() const { return mMessagePlayer.load(std::memory_order_relaxed); }
  void clearMessagePlayer() { setMessagePlayer(-1); }
  static s32 clampInt(s32 value, s32 a, s32 b);
  static u32 getClassKindNo(const ZeObject* object);

  u8 mStageChangeReq = 0;
  s32 mNextStage = 0;
  s32 mNextArea = 0;
  s32 mFadeKind = 0;
  u8 mChapterEndReq = 0;
  s32 mJumpSave = 0;
  s32 mJumpBusy = 0;
  s32 mJumpPending = -1;
  s32 mJumpCurrent = -1;
  s32 mJumpLast = -1;
  u8 mJumpReload = 0;
  s32 mJumpSent = 0;
  JumpRecord mJumpPendingRecord;
  JumpRecord mJumpCurrentRecord;
  u8 mEventMode = 0;
  // Enemies stilled by event mode: grows past its first 64 entries so that no
  // enemy from before the event is taken for one that came during it.
  struct EventEnemy {
    cUnitHandle mpEnemy;
    u8 mbMove = 0;
    u8 mbDraw = 0;
    u8 mbAttachedMove = 1;
  };
  std::vector<EventEnemy> mEventEnemies;
  u8 mJoinLatch = 0;
  s32 mItemGetSlot = 0;
  u32 mItemGetId = 0xffff;
  s32 mItemGetStep = 0;

  // Versus and score attack (aGameMatch.cpp). Per-team figures live here:
  // the session record keeps only the match time and phase.
  struct MatchSlot {
    s32 mKills = 0;
    u8 mComboOn = 0;
    s32 mCombo = 0;
    s32 mBestCombo = 0;
    f32 mComboTimer = 0.0f;
    u8 mBonusTime = 0;
    f32 mBonusTimer = 0.0f;
    s32 mBonusCombo = 0;
    s32 mComboPoints = 0;
    s32 mScore = 0;
    s32 mDamageDealt = 0;
    f32 mRespawnTimer = 0.0f;
    // The survivor kinds' hit notice of this slot's player: raised with
    // the points of a scoring hit, cleared by the match HUD that shows it.
    u8 mHitFlag = 0;
    s32 mHitValue = 0;
  };
  static constexpr f32 kComboSeconds = 10.0f;
  static constexpr f32 kBonusSeconds = 30.0f;
  static constexpr f32 kRespawnSeconds = 4.0f;
  static constexpr f32 kHurrySeconds = 30.0f;
  static constexpr s32 kBonusTimeFloor = 1000;
  static constexpr s32 kKillLimit = 150;
  static constexpr s32 kKillLimitVariant = 400;
  // Kill bonus of an enemy kind: points, and the combo column in `column`.
  static s32 getKillBonus(u32 kindNo, s32* column);
  static s32 getComboBonus(s32 combo, s32 column);
  // Points of a weapon kind's hit in the survivor kinds (-1: by distance).
  static s32 getWeaponPoints(u32 weaponKind);
  static s32 getDistancePoints(f32 distance);
  // A respawn spot from a random start 0-7, stepping past marked spots; a full
  // mask counts as empty. Marks the chosen spot.
  static s32 chooseRespawnSpot(u8& mask, s32 start);
  // The remaining-time score: seconds x 1000 cut to whole hundreds, plus 1-9.
  static s32 getTimeScore(f32 seconds, s32 random1to9);
  void resetMatch();
  void addKillBonus(s32 team, u32 kindNo, bool doubled);
  void addKillScore(s32 team, s32 points, s32 column);
  void startBonusTime(s32 slot);
  void addMatchTime(f32 seconds);
  // A time bonus of n seconds on the countdown (the hourglass's), under the
  // area's lock: the host's alone, sent to the peers in a session.
  void addTime(s32 n);
  void applyMatchTime(f32 seconds);
  // The host's match timer for one frame; true when the match ended this frame.
  bool updateMatchTimer(f32 seconds);
  void updateMatchSlots(f32 seconds);
  // Every play frame outside story mode.
  bool updateMatch();
  bool isMatchRunning() const;
  s32 getKillLimit() const;
  // One player's points (a score record): the slot's team score moves by
  // them and never goes below 0. A gain (the record of a slot other than
  // its victim) also counts the attacker's damage in the survivor kinds,
  // and a kill steps the team's combo, a melee kill adding 5 s of match
  // time, in the other versus kinds. No slot: nothing.
  void addScoreRecord(const cNetRecordGameScore& record);
  // The host's side of a score record (its own or a guest's): applied only
  // while a match stage runs, positive points of a slot doubled while its
  // team has bonus time, then told to the others with co-op on. False when
  // nothing was applied.
  bool applyScoreRecord(cNetRecordGameScore record);
  // A received score record: a guest's on the host (applyScoreRecord), the
  // host's relay on the others (applied as it came).
  bool takeNetScoreRecord(const u8* data, size_t size);
  bool isTeamBonus(s32 team) const { return team >= 0 && team < kSlotNum && mMatch[team].mBonusTime != 0; }
  MatchSlot mMatch[kSlotNum];
  u8 mSpotMask = 0;
  s32 mSessionKills = 0;
  s32 mHurry = 0;
  s32 mEndPhase = 0;
  f32 mHostTime = 0.0f;
  f32 mSyncTime = 0.0f;

  // Stage transitions (aGameTransition.cpp).
  static constexpr s32 kJumpGameOverSafe = 17;  // entry event deaf to game over at first
  static constexpr s32 kJumpGameOverSafeFrames = 130;
  static constexpr s32 kJumpWaitsEvent = 25;
  struct JumpTarget {
    s32 mJumpNo, mStage, mArea;
  };
  static const JumpTarget* findChapterEndJump(s32 jumpNo);
  static const JumpTarget* findStageChangeJump(s32 jumpNo);
  static s32 findChainedJump(s32 jumpNo);
  static bool isJumpAbortedByGameOver(s32 jumpNo);
  static bool isEntryEventGameOver(s32 jumpNo, s32 frames);
  bool isGameOverReplaced() const;
  // Places the players by a jump record; answers how many were placed. An
  // unknown jump or a placement index outside the stage's table places nobody.
  s32 placeJumpPlayers(const JumpRecord& record, s32 placementNum);
  // State 4 step 4's table check: 7, 3, a chained jump (4) or -1 for none.
  s32 routeFinishedJump(s32 jumpNo);
  bool checkPlayRequests();
  bool resetFlowRequests();
  // Handlers of states 3 (stage change), 4 (area jump) and 9 (game over).
  void updateStageChangeState();
  void updateAreaJumpState();
  // Shorter forms of states 5 (event), 6 (match intro), 7 (chapter end),
  // 8 (match end), 10 (retry) and 12 (return to title): their screens,
  // messages and sounds are not built yet.
  s32 mJumpFrames = 0;
  // State 9 as the area runs it: a game over that cut an entry event short
  // shows the game-over screen first, then ends the event before the unload wait.
  void updateGameOverState();
  void endEntryEventForGameOver();
  // The jump whose entry event a game over cut short (-1 none); such a game
  // over is never replaced by jump 17.
  s32 mJumpGameOver = -1;
  // The progress number the play state saw last in this area (-1 before its
  // first play frame): a chapter end by progress is taken only when the
  // number reached it here, not when an area begins with it.
  s32 mPlayProgress = -1;

  // Stage-start actions, autosave and checkpoints (aGameSave.cpp).
  bool runStageStartActions();
  bool canStartAutosave() const;
  void updateAutosave(f32 seconds);
  void updateItemGet();
  bool updateAfterState();
  bool saveProgress(s32 kind);
  // The user's per-user storage flag is clear: the storage system keeps the
  // user's save data (no stale mark), so an autosave writes it.
  static bool isUserStorageClear(s32 user);
  bool restoreProgress(s32 kind);
  bool hasCheckpoint() const { return mCheckpoint.mpInfo != nullptr; }
  static bool isSaveFreeStage(s32 stage);
  s32 mSaveRequest = 0;
  s32 mSaveStep = 0;
  s32 mSaveCursor = 0;
  u32 mSaveMask = 0;
  f32 mSaveTimer = 0.0f;
  // The checkpoint copy of the live game information, made on first save.
  struct Checkpoint {
    Checkpoint() = default;
    Checkpoint(const Checkpoint&) = delete;
    Checkpoint& operator=(const Checkpoint&) = delete;
    ~Checkpoint();
    class cGameInfo* mpInfo = nullptr;
  };
  Checkpoint mCheckpoint;
  // ---- flow requests, versus, transitions, saving (end)

  // ---- co-op (begin)
  // The co-op side of the area: the handshake of load step 3 (aGameLoad.cpp),
  // the session-lost check with states 14 and 11, the session and join watch,
  // the join check, pads and joined players (aGameFlow.cpp, aGameTransition.cpp).
  // Offline each of them answers at once. The session states are the
  // session record's (cGameSys::mSessionState).
  using enum cGameSys::SessionState;
  // Handshake sub-steps (byte 1 of the routine word while loading).
  enum HandshakeStep : u8 {
    kShakeStart = 0,
    kShakeStartWait = 1,
    kShakeRecords = 10,
    kShakeRecordsWait = 11,
    kShakeApply = 20,
    kShakeDone = 30,
  };
  static constexpr s32 kWaitPointShakeStart = 0;
  static constexpr s32 kWaitPointShakeRecords = 1;
  static constexpr s32 kSyncFlagJumpOut = 6;
  static constexpr s32 kSyncFlagEventIn = 10;
  static constexpr f32 kNoticeSeconds = 3.0f;
  // The notice shown while the partner who joined has left again.
  static constexpr s32 kNoticePartnerLeft = 5;
  // Retry steps a stage wait enters at: the unload wait (a member joins),
  // or the notice wait before it (slot changes were waiting).
  static constexpr u8 kRetryUnloadStep = 1;
  static constexpr u8 kRetryNoticeWaitStep = 9;
  static constexpr f32 kLeftNoticeSeconds = 5.0f;
  static constexpr s32 kSessionEndPeerLeft = 33;
  static constexpr s32 kSessionEndError = 11;
  static constexpr s32 kSessionEndClosed = 12;
  static constexpr u32 kStatusSessionFailed = 0x2000u;

  // Load step 3, one call per frame: true once the handshake is over (at
  // once offline or without a partner).
  bool runHandshakeStep();
  // A member that left during the handshake or the join: state 3, notice 4.
  void noteMemberLeft();
  // The host lets the joining member in once the arrangement is over: the
  // slot records of the slots it drives (session type 3), then the game
  // information (type 4) that ends the joiner's wait. False when there is
  // no story host with a member joining, or nothing could be sent.
  bool letJoinerIn();
  // Load step 4's last sub-step after letJoinerIn: waits for the joiner's
  // session start (type 5); then the load goes back to the handshake with
  // the new member. True once the step is over (the joiner left instead).
  bool waitForJoiner();
  // The session-lost check: true when the play frame stops here (state 14,
  // or a guest going on alone). Keyed on the co-op layer's error words only.
  bool checkSessionLost();
  // The play frame's co-op step: the lost check, then the session watch and
  // the join latch. Hooked into state 2.
  bool runSessionCheck();
  void updateSessionWatch(f32 seconds);
  // Counts the notice's time down; true once it is up.
  bool countNoticeTime(f32 seconds);
  void updateJoinLatch();
  // The host's answer to the join notice in play: Enter, or Back on a local
  // pad, this frame, with the pause closed.
  bool isJoinAccepted() const;
  static constexpr u32 kKeyJoinAccept = 0x0D;
  // The join check: 1 while a member joins, -1 when finished slots are
  // pending (applied unless askOnly), 0 otherwise; only for a story host.
  s32 checkJoin(bool askOnly);
  // A guest whose host has gone (state 1 step 1 and the entry event read it).
  bool isGuestSessionEnded() const;
  // Clears co-op sync flags 6 and 10, as every entry of state 9 does.
  void clearGameOverSyncFlags();
  void updateSessionLostState();
  // The alert kind that tells a lost session's reason (kSessionEnd*).
  static s32 sessionLostAlert(s32 reason);
  // Newly pressed buttons of the pad of a slot's user (0 under status 0x1000,
  // for slots above 3 or without a user).
  u32 getPlayerPad(s32 slot) const;
  u32 getAnyPlayerPad() const;
  bool isSlotRecorded(s32 slot) const;
  void setLocalPlayerJoined(bool join, s32 slot, s32 user);
  // A guest's kill record, taken on the host and handed back in `taken`;
  // false (nothing changed) when it fails its checks.
  bool takeNetKillRecord(const u8* data, size_t size, KillRecord* taken = nullptr);
  s32 mSessionLostAlert = 0;  // alert 32 shown while the layer is busy
  // The round's reactions to the co-op game flow (aGameRound.cpp): a slot
  // leaves the round, a slot's status bytes or the round value arrived, and
  // two numbered notices. Bit n of the finished mask: slot n finished the
  // round. The counts and last values are what the round screens read.
  void dropPlayerSlot(s32 slot);
  void applySlotStatus(s32 slot);
  void applyRoundValue();
  void onNetEvent29(s32 n);
  void onNetEvent30(s32 n);
  u32 mRoundFinishedMask = 0;
  u32 mDroppedSlotMask = 0;
  u32 mSlotStatusCount = 0, mRoundValueCount = 0;
  s32 mNetEvent[2] = {-1, -1};  // the last notice 29 and 30 (-1 none)
  // ---- co-op (end)

  // ---- versus (begin)
  // Versus hit and kill reports (aGameMatchReport.cpp). The hit is the
  // victim's damage record; each report is two score records, the
  // attacker's and the victim's, which a guest sends to the host.
  static constexpr s32 kMeleePoints = 1000;
  static constexpr s32 kMeleeHeavyPoints = 1500;
  static constexpr s32 kMeleeLightPoints = 100;
  static constexpr s32 kDamageVictimPoints = -50;
  static constexpr s32 kKillVictimPoints = -1000;
  static constexpr s32 kKillPoints = 1000;
  static constexpr s32 kKillPointsSurvivor = 3000;
  static constexpr s32 kDamageSourcePlayer = 100;  // a versus hit leaves 100 + the attacker's slot
  static s32 getObjectPoints(u32 kindId);
  // A hit's points in the survivor kinds, before the team rule: by the
  // attacker's kind byte, then the half and full marks.
  static s32 getVersusHitPoints(const struct DmgInfo& hit, f32 distance, s32 attackerAction);
  void reportVersusHit(uPlayer* victim, const struct DmgInfo* hit);
  void reportVersusKill(uPlayer* victim, const struct DmgInfo* hit);
  // A kill record's credit to the match (score attack and the kill-scoring
  // versus kinds): the slot's team earns the kind's kill bonus once per
  // counting, and a kill with weapon slot 0 adds 5 s. The kill records call it.
  static constexpr f32 kKillTimeBonus = 5.0f;
  // `doubled`: the kill record's team bonus byte.
  void creditMatchKill(s32 slot, u32 kindNo, s32 weaponSlot, bool fromNetwork, bool doubled = false);
  // What last hurt the slot's player: a statistics index, 100 + a player slot, or -1.
  s32 getDamageSourceOf(s32 slot) const { return isSlot(slot) ? mDamageSource[slot] : -1; }
  // On the host applied at once, on a guest written for the host.
  void sendScoreRecord(const cNetRecordGameScore& record);
  // A report's two records: the attacker's gain (none without an attacker
  // slot) and the victim's loss.
  void sendVersusScores(s32 attacker, s32 attackerPoints, s32 victim, s32 victimPoints, u8 killKind);

  // Respawn and survivor levels (aGameMatchRespawn.cpp).
  static bool isRespawnItem(u32 weaponKind);
  static bool isRefilled(u32 weaponKind, bool survivor);
  // The inventory slot of a respawn weapon among ring slots 0-8 other than
  // `keptKind`, picked by `random` in [0, 1); -1 when there is none.
  static s32 chooseRespawnItem(class cItemManager& items, u32 keptKind, f32 random);
  void updateRespawn(s32 slot, f32 seconds);
  void respawnPlayer(s32 slot, uPlayer& player);
  void updateSurvivorLevels();
  struct RespawnSlot {
    s32 mSpot = -1;
    s32 mItemSlot = -1;
    u32 mWeaponKind = 0xffff;  // the respawn weapon given last time
    u8 mbWaiting = 0;
    s32 mCount = 0;
  };
  RespawnSlot mRespawn[kSlotNum];

  // Results and messages (aGameMatchResult.cpp).
  static constexpr s32 kIntroMessageNum = 3;
  enum : s32 { kHurryOff = 0, kHurryOn = 1, kHurryOver = 2 };
  struct MatchResult {
    s32 mPlace = 0;
    s32 mGrade = 0;
    s32 mPoints = 0;  // awarded points
  };
  static s32 getIntroMessageSet(const cGameSys& game);
  static s32 getIntroMessage(s32 set, s32 index);
  static s32 getHurryMessage(const cGameSys& game, f32 random);
  static s32 getResultMessage(s32 group, f32 random);
  static s32 getSkirmCategory(const cGameSys& game);
  // Places by score, higher first; equal scores share a place.
  static void placeByScore(const s32 (&score)[kSlotNum], u32 activeMask, s32 (&place)[kSlotNum]);
  void openMatchMessage(s32 id);
  bool isMatchMessageShown() const;
  void showIntroMessage(s32 id);
  void showHurryMessage(s32 id);
  void showResultMessage(s32 id);
  // The time warning; `forced` (match end, game over) ends a warning that is on.
  void updateHurry(bool forced);
  void showTimeBonusMessage(f32 before, f32 after);
  void storeMatchResults();
  void storeVersusResults();
  void storeSkirmResults();
  MatchResult mResult[kSlotNum];
  u8 mResultsStored = 0;
  s32 mMatchMessage = -1;
  std::atomic<s32> mMessagePlayer{-1};
  std::vector<s32> mMatchMessages;  // every match message opened, in order

  // The match states (aGameMatchState.cpp): 6 the intro, 8 the end.
  bool startMatch();
  void playMatchStartSound();
  void createMatchHud();
  u32 getIntroReadyNeed() const;
  void markIntroReady(s32 slot);
  void updateMatchIntro();
  void endMatch();
  s32 getResultGroup() const;
  void updateMatchEnd();
  // The end-phase agreement: a slot's acknowledgement of the match end.
  void takeMatchEndAck(s32 slot);
  bool isMatchEndAcknowledged() const;
  s32 mIntroSet = 0;
  s32 mIntroIndex = 0;
  u8 mIntroReady = 0;
  f32 mIntroCountdown = 0.0f;
  u32 mEndAckMask = 0;
  // ---- versus (end)

protected:
  static bool isSlot(s32 slot) { return slot >= 0 && slot < kSlotNum; }
  static cGameSys* gameSys();
  static bool isStory();
  static bool isBenchmarkRun();
  static s32 currentStage();
  static bool isHost();
  bool runHook(Hook hook);

private:
  bool loadStep();
  bool loadFirstEntry();
  void loadEnterStage();
  bool loadItemBox();
  bool loadStage();
  void failLoad();
  void updateStageWait();
  void updateStageStart();
  void updatePlay();
  void updateViews();
  void updatePauseWatch();
  void killHeld(cUnitHandle& held);
  void deriveSlot(s32 slot);
  bool markKillRecorded(cUnit* enemy);

  // Rank counters.
  RankCounter mLevel[kSlotNum];
  RankCounter mRankLevel[kSlotNum];
  RankCounter mPoints[kSlotNum];
  s32 mBandHigh[kSlotNum] = {};
  s32 mBandLow[kSlotNum] = {};
  RankCounter mGameLevel;
  RankCounter mGamePoints;
  s32 mFrameSum = 0;
  s32 mGameBandHigh = 0;
  s32 mGameBandLow = 0;
  const f32* mDealTable = nullptr;
  const f32* mTakeTable = nullptr;

  // Play records.
  s32 mDamageSource[kSlotNum] = {-1, -1, -1, -1};
  u8 mDeathDone[kSlotNum] = {};
  u8 mAssisted[kSlotNum] = {};
  f32 mAssistTime[kSlotNum] = {};
  u8 mDown[kSlotNum] = {};
  f32 mDownTime[kSlotNum] = {};
  s32 mTeamKillMask = 0;
  s32 mKillCount = 0;
  // Enemies already recorded: the enemy units have no byte of their own for
  // it, so the area keeps their handles (dead ones are dropped as it goes).
  std::vector<cUnitHandle> mRecorded;
  // Kills counted on each attacking unit for the multi-kill awards.
  struct AttackerKills {
    cUnitHandle mpUnit;
    s32 mKills = 0;
  };
  std::vector<AttackerKills> mAttackerKills;
  s32 countAttackerKill(cUnit* attacker);

  static aGame* spRunning;
};
