// The enemy manager: the work list of the enemy units (move line 9), the
// stage's enemy placements (32 lists, one per "em" file) and their spawning
// (on the co-op host only), and the enemies' group rules: the shared action
// counters, one holder per player, attack slots per player, the army-wait
// pause, the preferred player, per-view level of detail and the water splash.
//
// Sources: sEnemy.cpp (lifecycle, move, counters, holders, attack slots,
// spawning), sEnemyLod.cpp (level of detail), sEnemyFocus.cpp (focus players,
// army wait, token exchange, water check).
//
// Units call the locked setters (counters, holders, attack slots, sound
// limits) from job threads; the move, the LOD pass and the searches run on
// the frame thread.
#pragma once

#include <algorithm>
#include <vector>

#include "core/math/ZeVector.h"
#include "core/object/ZeObject.h"
#include "game/flow/manager/sWork.h"

class cResource;
class cUnit;
class uEnemy;
class uPawn;
class uPlayer;

class sEnemy : public sWork {
  ZE_DTI_DECLARE(sEnemy)
public:
  static constexpr s32 kMoveLine = 9;
  static constexpr s32 kSetListMax = 32;
  static constexpr s32 kWorkIdNum = 256;
  static constexpr s32 kCounterNum = 3;
  static constexpr s32 kCounterMaxDefault = 3;
  static constexpr s32 kPlayerNum = 4;
  static constexpr s32 kAttackSlotMax = 16;
  static constexpr s32 kSoundKindNum = 4;
  static constexpr u8 kSoundLimit = 3;  // requests of one kind per frame
  static constexpr f32 kFocusFrames = 900.0f;
  static constexpr f32 kFocusRetryFrames = 300.0f;
  static constexpr f32 kFocusNearDistance = 850.0f;
  static constexpr f32 kAttackBusySec = 5.0f;
  // Main-system bits this manager reads.
  static constexpr u32 kSystemSpawnStop = 0x80000000u;  // mSystemFlag
  static constexpr u32 kStatusLocalSpawn = 0x400;       // mStatusFlag: spawn scripted enemies locally
  static constexpr u32 kStatusNoUpdate = 0x800;         // mStatusFlag: skip LOD and water passes
  // The stage whose scripted enemies every machine spawns for itself.
  static constexpr s32 kLocalSpawnStage = 100;
  static constexpr u32 kGameFlowEnemySpawn = 12;
  // Enemy kind byte of the kind id word.
  static constexpr u32 kEnemyKind = 3;
  // Kind bits of a live unit (getWorkKindAt), worked out when it joined.
  enum WorkKind : u32 {
    kWorkEnemyCode = 0x1,  // kind byte 3 in its kind id word
    kWorkPawn = 0x2,       // a uPawn
    kWorkEnemy = 0x4,      // a uEnemy
    kWorkEm10 = 0x8,       // a uEm10
  };

  // Level of detail of the enemies per view.
  class cLodControl : public ZeObject {
    ZE_DTI_DECLARE(sEnemy::cLodControl)
  public:
    enum Mode : u32 { kModeLow, kModeMiddle, kModeHigh };
    static constexpr f32 kPeriod = 0.5f;

    cLodControl() = default;
    void registerProperties(ZePropertyList* list) override;
    // Period, timer, lengths and the maxima of the current "LOD" choice.
    void init();
    // One frame: a pass every mLODPeriod seconds (at once on entering scope).
    void update(f32 deltaSec);
    // The pass itself: in-view marks, candidates, sorted levels.
    void pass();

    u32 mLODMode = kModeLow;
    sEnemy* mpOwner = nullptr;
    f32 mLODPeriod = kPeriod;
    f32 mLODTimer = 0.0f;
    f32 mLength[3] = {700.0f, 1500.0f, 0.0f};
    s32 mMaxNum[3] = {};
    u8 mbScope = 0;

  private:
    struct Entry {
      uEnemy* mpEnemy;
      u32 mView;
      f32 mDistSq;
      u64 mKey;  // squared distance bits over the entry's order: ties keep list order
    };
    std::vector<Entry> mEntries;  // kept between passes: a pass allocates nothing once grown
  };

  // What the manager asks of the current stage and the in-game area. Until
  // those exist the default answers stand: no water plane, no water zones,
  // every player at level 0, no scripted-state dispatch. The stage area
  // installs its own (tests install theirs).
  class StagePort {
  public:
    virtual ~StagePort() = default;
    // The stage's water plane height; false on a stage without one.
    virtual bool getWaterPlane(f32* height) { return false; }
    // Whether the stage has a water area-hit set, and whether one of its
    // shapes holds the point.
    virtual bool hasWaterArea() { return false; }
    virtual bool isInWaterArea(const ZeVector3& pos) { return false; }
    // A player slot's level for the enemies (0-10).
    virtual s32 getPlayerLevel(s32 slot) { return 0; }
    // Hands a placed unit to the stage's scripted-state dispatch.
    virtual void dispatchUnitToFsm(uNoxModel* unit) {}
  };
  // Null puts the default answers back.
  static void setStagePort(StagePort* port);
  static StagePort& stagePort();

  struct Counter {
    s32 mCount = 0;
    s32 mMax = kCounterMaxDefault;
  };
  struct FocusPlayer {
    u8 mFlag = 0;
    cUnitRef<uPlayer> mpPlayer;
    f32 mTimer = 0.0f;  // frames
  };
  // Attack permission of one player: `mAvailable` and `mCount` -1 mean no limit.
  struct AttackSlot {
    s32 mAvailable = -1;
    s32 mCount = -1;
    u32 mFreeMask = 0;  // bit j: slot j free
    f32 mFreeTimer[kAttackSlotMax] = {};
    f32 mBusyTimer[kAttackSlotMax] = {};
  };

  sEnemy();
  ~sEnemy() override;
  static sEnemy* get() { return spInstance; }
  // Tests that run two machines in one process give each its own manager.
  static void setInstance(sEnemy* enemies) { spInstance = enemies; }

  // cSystem and sWork slots.
  void registerProperties(ZePropertyList* list) override;
  void cleanup() override;
  void move() override;
  void reset() override;
  void clear() override;
  void killAll() override;
  uNoxModel* create(const ZeDTI* dti, u32 moveLine, bool append, u32 takeWorkId) override;
  uNoxModel* spawnSet(s32 list, s32 no) override { return spawnFromSet(list, no, 1); }
  s32 getSetListIndex(const char* path) override;
  bool keepWork(uNoxModel* unit) override;
  bool isSpawnStopped() override;
  bool isSetDone(s32 list, s32 no) override;
  void setSetDone(s32 list, s32 no) override;
  void clearSetDone(s32 list, s32 no) override;
  void moveCheck() override;

  // Queries.
  uEnemy* searchEnemy(const SearchParam& param);
  bool isActiveEnemy(cUnit* unit) const;
  uEnemy* findBySerial(u32 serial) const;
  static bool isEnemyVisible(uPawn* player, uEnemy* enemy);

  // Spawning.
  uNoxModel* spawnFromSet(s32 list, s32 no, u32 takeWorkId);
  // The enemy class record `no` of placement list `list` names (abstract
  // classes and classes of no enemy excluded), or null.
  const ZeDTI* getSetClass(s32 list, s32 no);
  uNoxModel* spawnEnemy(s32 list, s32 no, bool unmarkFirst);
  void spawnAll();
  void callPlacementSlot(uEnemy* enemy);

  // Claims and attack slots.
  bool claimPlayer(uPlayer* player);
  bool takeAttackSlot(cUnit* player);
  // n > 0: n slots per player (at most 16), all free; n <= 0: no limit.
  void setAttackerLimit(s32 n);
  const AttackSlot* getAttackSlot(s32 slot) const {
    return slot >= 0 && slot < kPlayerNum ? &mAttackSlot[slot] : nullptr;
  }

  // Shared counters 0-2 (locked). Another counter number reads full / 0 and
  // changes nothing.
  bool isCounterFull(s32 n);
  s32 getCounter(s32 n);
  void setCounterMax(s32 n, s32 m);
  // Units call these two from job threads, many times a frame: inline, and
  // the lock only while jobs run in parallel.
  void incCounter(s32 n) {
    if (n < 0 || n >= kCounterNum) return;
    if (!needsLock()) [[likely]]
      return stepCounter(n, 1);
    Lock guard = lock();
    stepCounter(n, 1);
  }
  void decAttackerCount(s32 n) {
    if (n < 0 || n >= kCounterNum) return;
    if (!needsLock()) [[likely]]
      return stepCounter(n, -1);
    Lock guard = lock();
    stepCounter(n, -1);
  }
  void setCounterMaxAll(s32 m);
  s32 getCounterMax(s32 n) const { return n >= 0 && n < kCounterNum ? mCounter[n].mMax : 0; }

  // Holders 0-3 (locked): one exclusive holder unit per player slot.
  bool isHolderFree(s32 n, cUnit* unit);
  bool tryHold(s32 n, cUnit* unit);
  bool releaseSlot(s32 n, cUnit* unit);

  // Sound requests limited to three per kind (0-3) and frame; true when the
  // request was passed on to the sound system's play of the same arguments.
  bool playSeLimited(s32 kind, cResource* resource, s32 number, const void* emitter);
  bool playSeAtLimited(s32 kind, cResource* resource, s32 number, const void* emitter, const ZeVector3& pos);
  bool playSeOnJointExLimited(s32 kind, cResource* resource, s32 number, const void* emitter, cUnit* unit);
  bool playSeOnJointLimited(s32 kind, cResource* resource, s32 number, const void* emitter, cUnit* unit,
                            s32 joint);

  void clearFocusPlayer();
  void clearFocusPlayerUnlocked();
  void clearFocusPlayer2();
  void clearArmyWait();

  // Frame steps (the move runs them in order after its update step; the
  // steps that walk the units read the ones that step found).
  void updateFocusPlayer(f32 deltaFrames);
  void updateFocusPlayer2(f32 deltaFrames);
  // The army wait at a player level 0-10 (levels outside are clamped).
  void updateArmyWait(s32 level, f32 deltaSec);
  void updateTokens();
  // The object grant: each object some humanoid asks for (mpObjRequest, read
  // and cleared) goes to it when no other holds the object; a grant lapses
  // after kGrantFrames frames unless its holder asks again.
  static constexpr s32 kGrantFrames = 3;
  void updateObjectGrants();
  void reportDead();
  void updateAttackSlots(f32 deltaSec);
  // The splash of one enemy that crossed the water plane downwards since the
  // last frame: an effect and a sound at its position on the plane.
  enum Splash : s32 { kSplashNone, kSplashLight, kSplashHeavy, kSplashStage };
  s32 checkSplash(uEnemy* enemy, f32 planeHeight, s32 stage);
  // Active and wait time (seconds) of the army wait at a level.
  static f32 getArmyActiveTime(s32 level);
  static f32 getArmyWaitTime(s32 level);

  u8 getSpawnSerial() const { return mSpawnSerial; }
  s32 getLivingNum() const { return mLivingNum; }
  s32 getDeadNum() const { return mDeadNum; }
  const FocusPlayer& getFocusPlayer() const { return mFocus; }
  const FocusPlayer& getFocusPlayer2() const { return mFocus2; }
  // The assignments set as a whole (the test tooling's way in; the manager's
  // own steps above set them in a game).
  void setFocusPlayers(u8 flagA, uPlayer* playerA, u8 flagB, uPlayer* playerB);
  cUnit* getHolder(s32 n) const { return n >= 0 && n < kPlayerNum ? mpHolder[n].get() : nullptr; }
  u8 getSoundCount(s32 kind) const { return kind >= 0 && kind < kSoundKindNum ? mSoundCount[kind] : 0; }

  // The default kind list of searchEnemy (39 entries).
  static const SearchKind kDefaultKinds[];
  static const s32 kDefaultKindNum;

  bool mArmyWaitFlag = false;
  f32 mArmyWaitTimer = 0.0f;
  // Set by scripts: enemies hold their fire (the rifle burst ends at once on
  // the host or a single machine).
  u8 mbHoldFire = 0;
  // The enemies' global push-out option: while set, a common enemy whose
  // weapon state is 6 gives its first push-out node kind 49 at init.
  u8 mbPushOutKindOption = 0;
  cLodControl mLodCtrl;

private:
  u32 getWorkKind(uNoxModel* unit) override;
  bool keepWorkOfKind(uNoxModel* unit, u32 kind) final;
  // Serial, counts, counters, focus players, army wait, holders, attack slots.
  void resetGroupState(bool keepCounterMax);
  void resetCounters(bool keepMax);
  void resetAttackSlots();
  bool passSoundLimit(s32 kind);
  // One step of counter n, kept within 0 and its maximum.
  void stepCounter(s32 n, s32 step) {
    Counter& c = mCounter[n];
    c.mCount = std::min(std::max(c.mCount + step, 0), std::max(c.mMax, 0));
  }
  // The highest player level of slots 0 and 1 that hold an active player.
  s32 getArmyLevel() const;

  static sEnemy* spInstance;
  u8 mSpawnSerial = 0;
  Counter mCounter[kCounterNum];
  s32 mLivingNum = 0;
  s32 mDeadNum = 0;
  // The move's update step kept a unit at no life (the dead report has work).
  bool mbDeadSeen = false;
  FocusPlayer mFocus;
  FocusPlayer mFocus2;
  cUnitHandle mpHolder[kPlayerNum];
  AttackSlot mAttackSlot[kPlayerNum];
  u8 mSoundCount[kSoundKindNum] = {};
};
