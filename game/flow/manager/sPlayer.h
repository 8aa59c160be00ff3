// The player manager: the four player slots of a session. It creates and
// removes the player units, answers which unit is the player of a slot and
// what kind of session is played, assigns the hit groups, keeps the shared
// per-frame player state (partner links, the both-down rule, co-op ready
// mark, water-plane splash, mine-effect budget, hold timer, event positions,
// gold and treasure tallies) and runs every item exchange between a player
// and the stage or between two players under its lock (sPlayerExchange.cpp).
//
// Slots hold their units through weak handles: a player deleted elsewhere
// reads null and its slot is emptied at the next move.
#pragma once

#include "core/math/ZeVector.h"
#include "core/object/cSystem.h"
#include "core/unit/cUnitHandle.h"
#include "game/flow/info/cGameInfo.h"

class cGameSys;
class cGameInfo;
class cItem;
class uAftPlayer;
class uBefPlayer;
class uNoxModel;
class uCoord;
class uPawn;
class uPlayer;
class ZeDTI;

class sPlayer : public cSystem {
  ZE_DTI_DECLARE(sPlayer)
public:
  static constexpr s32 kSlotNum = 4;
  static constexpr s32 kEventPosNum = 16;
  static constexpr s32 kTreasureNum = 54;
  static constexpr u16 kTreasureCountMax = 999;
  static constexpr u32 kGoldMax = 9999999;
  static constexpr u32 kPlayerMoveLine = 6;
  static constexpr s32 kDownDamage = 5000;
  static constexpr f32 kHoldTime = 2.0f;
  static constexpr f32 kMineTimerSeDefault = 0.1f;

  struct Treasure {
    u16 mId = 0;
    u16 mCount = 0;
  };

  // The stage item's part record in the item manager.
  struct ItemPart {
    u16 mId = 0xffff;
    s32 mCount = -1;  // -1: the item table's default count
    u8 mLevel[9] = {};
  };

  // What the manager needs of the systems around it that are not here yet
  // (item manager and item units, cockpits, the in-game area, the co-op
  // layer, stage and object line tests, effects and sounds). The default
  // answers "nothing there"; the game and the tests install their own.
  class Port {
  public:
    virtual ~Port() = default;
    // ---- Item manager and item units.
    virtual bool getItemPart(uNoxModel* item, ItemPart* out) { return false; }
    virtual bool isManagedItem(uNoxModel* unit) { return false; }
    // The item manager's notice (kind 0 got, 6 cannot use).
    virtual void postNotice(s32 kind, uPlayer* player, uPlayer* other, u32 id, s32 count) {}
    // Retires a stage item: off the list unless `keep`, pick-up switched off.
    virtual void retireItem(uNoxModel* item, bool keep) {}
    virtual void setItemCount(uNoxModel* item, s32 count) {}
    virtual void releaseReservation(uNoxModel* item) {}
    virtual void setPickUpEnable(uNoxModel* item, bool on) {}
    // The taken-up step: the item's hook, then its item action 2.
    virtual void takeUp(uNoxModel* item) {}
    virtual uNoxModel* createItem(u32 id, uPlayer* player) { return nullptr; }
    virtual void startHeld(uNoxModel* item, s32 a, s32 b, u32 id, s32 count) {}
    virtual void dropToGround(uNoxModel* item) {}
    virtual void startDrop(uNoxModel* item, const ZeVector3& pos, const ZeVector3& angles, const ZeVector3& vel,
                           const ZeVector3& spin, f32 value) {}
    virtual void throwItem(uNoxModel* item, const ZeVector3& vel, const ZeVector3& spin, f32 value) {}
    virtual void setInheritedVelocity(uNoxModel* item, const ZeVector3& vel) {}
    virtual void markThrown(uNoxModel* item, bool byPartner, bool second) {}
    virtual void startReset(uNoxModel* item, s32 a, s32 b, u32 id, s32 count) {}
    virtual bool isWp30(uNoxModel* unit) { return false; }
    virtual u32 getItemPrice(u32 id) { return 0; }
    // ---- In-game area and information.
    virtual void recordItemObtained(s32 slot, u32 id) {}
    virtual void showItemGet(s32 slot, u32 id) {}
    virtual void startBonusTime(s32 slot) {}
    virtual void addListedNo(u8 n, bool second) {}
    // ---- Cockpits: kind 0 pick-up (own side), 1 pick-up (partner side),
    // 2 received, 3 handed, 4 could not hand.
    virtual void showCockpit(uPlayer* player, s32 kind, u32 id, s32 count) {}
    // ---- Co-op layer: item announcement (11 put, 12 thrown, 13 released;
    // `created` when the unit was made from the entry's stack) and player
    // message 17 with the entry's slot number.
    virtual void announceItem(uPlayer* player, uNoxModel* item, s32 event, bool created) {}
    virtual void sendPutMessage(uPlayer* player, s32 slotNo) {}
    // ---- Line tests.
    virtual bool lineTest(const ZeVector3& from, const ZeVector3& to, u32 mask, u32 attr, ZeVector3* hit) {
      return false;
    }
    virtual bool objectSegmentTest(const ZeVector3& from, const ZeVector3& to, u32 flag, ZeVector3* hit) {
      return false;
    }
    // ---- Stage water plane, effects and sounds.
    virtual bool getWaterPlane(f32* height) { return false; }
    virtual bool isInWaterArea(const ZeVector3& pos) { return true; }
    virtual void playSplash(const ZeVector3& pos, s32 effect, s32 sound) {}
    virtual bool isMineUnderWater(uNoxModel* mine) { return false; }
    virtual s32 spawnMineEffect(const ZeVector3& pos, u32 attr) { return -1; }
    virtual void killEffect(s32 handle) {}
    virtual void playMineSound(uPlayer* owner, const ZeVector3& pos, bool underWater) {}
  };
  static void setPort(Port* port);
  static Port& port();

  sPlayer();
  ~sPlayer() override;
  static sPlayer* get() { return spInstance; }

  void registerProperties(ZePropertyList* list) override;
  void cleanup() override;
  void move() override;
  // The frame with an explicit delta (the move takes the frame-rate system's).
  void moveFrame(f32 deltaSec);

  static u32 newSerial();

  // ---- Slot queries.
  uPlayer* getPlayer(s32 n) const;
  bool isPlayer(const cUnit* unit) const;
  // The game's extra mode (weapons reload for free); set by the mode's flow.
  static bool isExtraModeOn() { return sbExtraMode; }
  static inline bool sbExtraMode = false;
  bool isPlayerActive(s32 n) const;
  uPlayer* getFirstLocalPlayer() const;
  uPlayer* findPlayerByKind(u32 id) const;
  uPlayer* getPlayerSynced(s32 n) const;
  uPlayer* findPlayerByDistance(s32 mode, const ZeVector3& point, f32 maxDist);
  s32 findFreeSlot(s32 n);
  s32 getPlayKind() const;
  bool isDemoPlay() const;
  // Demo play with the player system up; false without one.
  static bool isDemoPlayRunning() {
    const sPlayer* players = get();
    return players && players->isDemoPlay();
  }
  bool checkDemoPlay() const { return isDemoPlay(); }
  // Every player at life exactly 1 and not inactive goes to life 2 (a
  // sequence that ends in a scripted death must not find one at 1).
  void raiseLifeOneToTwo() const;
  static bool returnFalse() { return false; }
  static bool alwaysFalse() { return false; }
  bool getStateByte() const { return mbCoopReady; }
  bool updateCoopReady(s32 n);
  bool isPartnerWaitLong() const;
  // A computer-controlled player's partner think has its blocking flag set.
  bool isPartnerNavBlocked() const;
  s32 getPlayerNum() const { return mPlayerNum; }

  // ---- Creation and removal.
  uPlayer* createPlayer(const ZeDTI* dti, s32 n);
  uPlayer* createPlayerFromInfo(s32 n);
  void createPlayers();
  uPlayer* createPlayerInSlot(s32 n, u32 itemKind, u32 itemNo, s32 team);
  void removePlayer(uPlayer* unit);
  void removePlayerAt(s32 n);
  void removePlayerInSlot(s32 n);
  void reset() { cleanup(); }

  // ---- Operations on the players.
  void setAllControlStop(bool stop);
  void setupHitGroups();
  void placeAtStart(s32 n);
  void restartPlayers();
  void resetAllActions();
  void resetPartnerMoves();
  void raiseDownedLife();
  void setEventFlag(u32 bits);
  // Clears flag bits (0x2: the rescue flag) under the lock.
  void clearEventFlag(u32 bits);

  // ---- Locked setters.
  void addContactCount(uPlayer* unit, s32 n);
  void setContactShape(uPlayer* unit, s32 i, const void* shape);
  void setContactPlayer(uPlayer* unit, s32 i, uPlayer* other);
  void setLifeLocked(uPlayer* unit, s32 n);
  void addLifeLocked(uPlayer* unit, s32 n);
  void setPlayerValue(uPlayer* unit, u8 b);
  void setVoiceCueLocked(uPlayer* unit, u8 kind, f32 time);
  void setSubCueLocked(uPlayer* unit, u8 kind, f32 time);
  void requestVoiceLocked(uPlayer* unit, s32 channel, s32 no, u32 flags);

  // ---- Shared timers, lists and tallies.
  void startHoldTimer();
  bool isWithinHoldTimer(f32 x);
  void pushEventPos(const ZeVector3& pos);
  // A blast mark under the unit (a bomb or mine that went off): effect
  // (0, 0, 0, 2) at its position and yaw on the surface under it, or lying
  // on the fall-out plane with the attribute 0x80000 when the unit is below
  // it. Three marks at most: a new one ends the oldest.
  static constexpr u32 kBlastMarkNum = 3;
  static constexpr u32 kBlastMarkEffect = 2, kFallPlaneSurface = 0x80000u;
  void spawnBlastMark(uCoord* unit);
  s32 getBlastMark(u32 slot) const { return slot < kBlastMarkNum ? mBlastMark[slot] : 0; }
  void clearEventPos();
  // The positions pushed during the previous frame.
  s32 getEventPosNum() const { return mEventPosNum[mEventPosSide]; }
  const ZeVector3* getEventPos(s32 i) const;
  void addGold(s32 n, u32 amount);
  void addTreasure(s32 n, u16 id);
  void addGoldAll(u32 amount);
  void addTreasureAll(u16 id);
  const Treasure* getTreasure(s32 n, s32 i) const;
  void playMineEffect(uNoxModel* mine, uPlayer* owner);

  // ---- Item exchange (sPlayerExchange.cpp), each under the lock.
  cItem* pickUpItem(uPlayer* player, uNoxModel* item);
  s32 pickUpAndUseItem(uPlayer* player, uNoxModel* item);
  s32 useItem(uPlayer* user, uPlayer* target, s32 selector, s32 share);
  s32 handItem(uPlayer* giver, uPlayer* receiver, s32 selector);
  void putItem(uPlayer* player, s32 a, s32 b, cItem* entry, uNoxModel* unit, bool create);
  void throwItem(uPlayer* player, s32 a, s32 b, cItem* entry, uNoxModel* unit, bool create, f32 frameSec);
  uNoxModel* releaseSlot10Weapon(uPlayer* player, s32 a, s32 b, bool reequip);

  // ---- Fields.
  s32 mPlayerNum = 0;
  bool mbCoopReady = false;
  ZeVector3 mEventPos[2][kEventPosNum];
  s32 mEventPosNum[2] = {};
  s32 mEventPosSide = 0;
  f32 mHoldTimer = 0.0f;
  Treasure mTreasure[kSlotNum][kTreasureNum];
  s32 mMineEffect[3] = {-1, -1, -1};
  s32 mMineEffectNo = 0;
  s32 mMineCount = 0;
  f32 mMineSeTimer = 0.0f;
  f32 MINE_TIMER_SE = kMineTimerSeDefault;
  u32 mEventFlagNow = 0;
  u32 mEventFlag = 0;
  // The flag word: 0x2 a rescue runs. Written under the lock.
  static constexpr u32 kFlagRescue = 0x2;
  u32 mFlag = 0;
  void clearFlagLocked(u32 bits) {
    cSystem::Lock guard = lock();
    mFlag &= ~bits;
  }
  // The aimer slots of a pawn, under the lock (slots 0-3 only).
  void setAimerNode(uPawn* pawn, s32 n, s32 node);
  void setAimer(uPawn* pawn, s32 n, uPlayer* player);
  void addAimerCount(uPawn* pawn, s32 n);
  void setFlagLocked(u32 bits) {
    cSystem::Lock guard = lock();
    mFlag |= bits;
  }

  // What the information manager records of a slot's player unit at a
  // save (installed as its capture source); false for an empty slot.
  static bool captureSlot(s32 slot, cPlayerInfo::Capture* out);
  // Whether a slot's player unit is computer-controlled (installed as the
  // session settings' query).
  static bool isComputerSlot(s32 slot);

  uBefPlayer* getBefPlayer() const;
  uAftPlayer* getAftPlayer() const;
  // ---- Voices: the shared voice timer (held at 2.0 while a player's voice
  // plays, counted down by the frame step otherwise) and the locked voice play.
  static constexpr f32 kVoiceTimerHold = 2.0f;
  bool isTimerAbove(f32 value);
  void holdVoiceTimer();
  void stepVoiceTimer(f32 deltaSec);
  void playVoiceLocked(uPlayer* unit, s32 voice, s32 priority, s32 flags);
  f32 mVoiceTimer = 0.0f;

private:
  s32 mBlastMark[kBlastMarkNum] = {};  // effect handles, 0 none
  u32 mBlastMarkNext = 0;
  static cGameSys* gameSys();
  static cGameInfo* gameInfo();
  void emptySlot(s32 n);
  void resetFields();
  void moveSplash();
  void killMarkers();

  cUnitRef<uPlayer> mpPlayer[kSlotNum];
  cUnitHandle mpBefPlayer;
  cUnitHandle mpAftPlayer;

  static sPlayer* spInstance;
  static u32 sSerial;
  static Port* spPort;
};
