// A player's co-op sync record: made with the player and deleted with it.
//
// On the machine that drives the player it writes the player's state into a
// 28-byte record and an extra part chosen by the current action (player
// message 1), and between actions watches a few values and sends the small
// state messages (3-7, 19) when one moved past its threshold or the half
// second interval ran out. On the other machine it applies the record to the
// network-controlled copy and returns that copy to idle when the records stop.
//
// Record (little-endian): s32 action; u32 state word; 3 x f32 position; f32
// yaw; u8 attached to a parent; u8 parent joint; u16 parent network id. State
// word: bits 0-7 state flags, 8-11 equipped slot number (13 none), 12-15 the
// requested equip slot, 16-19 partner number, 20 first sync byte, 21
// exchange flag, 22 pad walk flag, 23 second pad flag, 24 pad option flag,
// 25-31 zero.
#pragma once

#include <cstddef>

#include "core/math/ZeVector.h"
#include "core/object/ZeObject.h"
#include "core/unit/cUnitHandle.h"

class cUnit;
class uPlayer;

class cNetPlayer : public ZeObject {
  ZE_DTI_DECLARE(cNetPlayer)
public:
  static constexpr u32 kRecordBytes = 28;
  static constexpr u32 kExtraMax = 24;
  static constexpr u32 kBytesMax = kRecordBytes + kExtraMax;
  // Seconds: the send timers and the watchdog count the player's timer step
  // (the frame's seconds times his time scale), never his delta time, which
  // counts 30-fps frames (1 a frame at 30 Hz: a half-second interval would
  // send every frame, and a copy would go idle after one frame without news).
  static constexpr f32 kSendInterval = 0.5f;
  static constexpr f32 kWatchdogTime = 1.0f;
  static constexpr f32 kFarDistance = 100.0f;
  static constexpr s16 kLifeUnset = 1000;
  // The main-system status flags that hold every sync message back.
  static constexpr u32 kStopStatus = 0x10000000 | 0x400 | 0x200;
  // The player messages the sync operations send.
  enum Message : u8 {
    kMsgAction = 1, kMsgStance = 3, kMsgState = 4, kMsgWalk = 5, kMsgWeapon = 6, kMsgVehicle = 7,
    kMsgHandOver = 8, kMsgSyncFlag = 16, kMsgItemSlot = 17, kMsgLife = 19,
  };

  // The extra part an action carries after the record.
  enum Extra : u8 {
    kExtraNone, kExtraWalk, kExtraStance, kExtraVector, kExtraVector13, kExtraAim, kExtraVector12,
    kExtraTarget, kExtraPickUp, kExtraByte1, kExtraRide, kExtraByte2, kExtraVector23,
  };
  static Extra extraOf(s32 action);
  static u32 extraBytesOf(Extra extra);

  // With a player its values become the last sent ones, so nothing goes out
  // before something changes.
  explicit cNetPlayer(cUnit* owner = nullptr);

  // The record and the current action's extra part into `out`; the length
  // (28 + extra), 0 when it does not fit. `flags` is the request's flag word.
  size_t write(u8* out, size_t size, u32 flags);
  // A received record of `size` bytes (no header): every field is read and
  // checked first (length for its action, action inside the table, state
  // bits, finite values); a refused record changes nothing and answers false
  // with one diagnostic. Then the record is applied, the deferred check
  // runs, the extra part is applied and the action requested.
  bool read(const u8* data, size_t size);
  struct Record;
  // The checks of read alone: the record's fields into `out`, nothing applied
  // (a refused record is reported as read reports it, but not counted).
  bool check(const u8* data, size_t size, Record* out) { return parse(data, size, out); }

  void clearSyncCounter() { mSyncCounter = 0; }
  // A pending deferred action runs as if action 0 had been received.
  void resolveDeferred();
  bool sendSyncFlag();
  // Per-frame sync operations of the player's actions: each first runs the
  // remote watchdog (a network-controlled player), else sends when its
  // values moved past their thresholds or the interval ran out.
  void syncWalkParams();
  void syncStance();
  void syncWeaponParams();
  void syncVehiclePeriodic();
  void syncStatePeriodic();
  void syncLife();
  bool sendItemSlot(s32 slot);
  bool isFarFromNetPos() const;
  // The hand-over of the equipped item to the partner; the amount handed
  // (0 nothing).
  s32 handOverItem();
  // The hand-over of `giver`'s entry in `slot` to `receiver`: the amount
  // limited by the item's hand-over limit and roomFor, a launcher handed as
  // its round's id. Player message 8 goes first; the giver's entry changes
  // only once it was sent. Answers the amount handed (0 nothing).
  static s32 handOver(uPlayer* giver, uPlayer* receiver, s32 slot);
  // How many of `id` the receiver's nine grid slots take, at most `want`: a
  // free slot a stack of `full`, a slot of the id the room below its
  // maximum, a slot of kind 3 everything. The giver and the receiving
  // machine's check both count with it, so that what one hands the other
  // accepts.
  static s32 roomFor(uPlayer* receiver, u32 id, s32 full, s32 want);
  // A launcher is handed as the id its round kind picks (320-322 and 333-335
  // give 293-295 and 313-315); 0 for a kind that cannot be handed.
  static u32 launcherHandOverId(u32 kind);
  // Ids handed over even when the partner has no room for them.
  static bool passesWithoutRoom(u32 id) { return id == 278 || id == 284 || id == 283 || id == 268; }
  // Ids that may arrive beyond the room: those above and the ids a launcher
  // is handed as (the giver counted the launcher's room, not theirs).
  static bool arrivesWithoutRoom(u32 id) { return passesWithoutRoom(id) || isLauncherRound(id); }
  static bool isLauncherRound(u32 id) { return (id >= 293 && id <= 295) || (id >= 313 && id <= 315); }
  // Items this player handed over, put into `player`'s inventory: a kind-3
  // slot is swapped (its entry goes back, and only once it went), then
  // stacks of the id are filled, then a free slot; what finds no room goes
  // back to this player as player message 8 marked returned. Items that
  // come back (`returned`) are never sent again: what does not fit is
  // dropped with a diagnostic, as is a remainder whose return could not be
  // sent. Answers the count stored.
  s32 receiveItems(uPlayer* player, u32 id, s32 count, bool returned = false);
  // Player message 8 from `from` to `to`; `returned` marks items going back.
  static bool sendItems(uPlayer* from, const uPlayer* to, u32 id, s32 count, bool returned);

  // The calls the player makes that have no sync message of their own, counted.
  void onUpdate() { ++mUpdateCount; }
  void onDeath() { ++mDeathCount; }
  void onCoatDrop() { ++mCoatDropCount; }
  // The idle sync of the standing actions and the turn sync of the turns:
  // the periodic state message.
  void syncIdle() {
    ++mIdleSyncCount;
    syncStatePeriodic();
  }
  void syncTurn() {
    ++mTurnSyncCount;
    syncStatePeriodic();
  }
  // The item hooks of the item actions: the taken notice (player message
  // 16), the peer's announced change applied on its player, and the online
  // hand-over of a slot to the partner; counted, with the last hand-over kept.
  void onItemTaken() {
    ++mItemTakenCount;
    sendSyncFlag();
  }
  void applyPendingItem() {
    ++mPendingItemCount;
    resolveDeferred();
  }
  void sendHandOver(cUnit* receiver, s32 slot) {
    mpHandOverReceiver = receiver;
    mHandOverSlot = slot;
    ++mHandOverCount;
  }

  // The last values sent (walk angle, walk motion, stance, aim 1, 2, 4, 5,
  // ride 1-3), life and condition value (the down timer).
  struct Sent {
    f32 mWalkAngle = 0.0f, mWalkMotion = 0.0f, mStance = 0.0f;
    f32 mAim[4] = {};
    f32 mRide[3] = {};
    s16 mLife = kLifeUnset;
    f32 mCondition = 0.0f;
  };
  // The record's fields once read, before anything is applied.
  struct Record {
    s32 mAction = 0;
    u32 mState = 0;
    ZeVector3 mPos{0, 0, 0};
    f32 mYaw = 0.0f;
    u8 mAttached = 0, mJoint = 0;
    u16 mParentId = 0;
    Extra mExtra = kExtraNone;
    u32 mWord[6] = {};  // the extra part's words as sent
  };

  cUnitHandle mpOwner;
  u32 mBufferCursor = 0;
  u32 mWriteArgument = 0;
  s32 mReceivedAction = 0, mReceivedSlot = 0;
  Sent mSent;
  f32 mSyncCounter = 0.0f;
  struct Deferred {
    u32 mbPending = 0;
    s32 mAction = 0;
    s32 mSlot = 0;
    cUnitHandle mpTarget;
  };
  Deferred mDeferred;

  u32 mUpdateCount = 0, mDeathCount = 0, mCoatDropCount = 0;
  u32 mVehicleSyncCount = 0, mWalkSyncCount = 0, mWeaponSyncCount = 0;
  u32 mIdleSyncCount = 0, mTurnSyncCount = 0;
  u32 mRefusedNum = 0;  // records refused by read
  // The weapon word of the sync record: 0 once the knife became the equip.
  s32 mWeaponWord = 0;
  u32 mItemTakenCount = 0, mPendingItemCount = 0, mHandOverCount = 0;
  cUnitHandle mpHandOverReceiver;
  s32 mHandOverSlot = -1;

  // A received place: the position taken as the target when the attached
  // byte matches the player's own state, else the player attaches to the
  // unit the parent id names (none when it names nothing) and keeps where
  // that puts it; the target yaw either way.
  static void applyNetPlace(uPlayer* player, u8 attached, u8 joint, u16 parentId, const ZeVector3& pos, f32 yaw);

  // The values the thresholds watch, as the player has them now.
  static void currentAim(const uPlayer* player, f32 (&aim)[5]);
  static void currentRide(const uPlayer* player, f32 (&ride)[3]);

private:
  uPlayer* player() const;
  bool parse(const u8* data, size_t size, Record* out);
  void applyRecord(const Record& record);
  void applyExtra(const Record& record);
  void checkDeferred(s32 action);
  // The sync gate: co-op on, the player driven here, no area jump pending.
  bool isSyncOpen() const;
  // The remote watchdog: true when it ran (the player is network-controlled).
  bool runWatchdog();
  // The shared send timing; `changed` resets both timers first.
  bool isSendDue(bool changed);
  bool sendState(u8 type);
};
