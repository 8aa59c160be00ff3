// The partner's think object as the game managers ask it: whether the
// computer-controlled partner wants an item, its long-wait mark, the wait flag
// that holds back its answers to prompts, its busy state, its set-up for a
// player and that player's control state, and the frame's think. The
// partner's own thinking is not here: think() leaves the control state to
// whatever a subclass writes through the control state's operations.
#pragma once

#include "core/math/ZeVector.h"
#include "core/object/ZeObject.h"
#include "core/unit/cUnitHandle.h"

class cPadEx;
class cUnit;
class uPlayer;
class uPlIntel;

class cPlIntelNpcThink : public ZeObject {
  ZE_DTI_DECLARE(cPlIntelNpcThink)
public:
  // Move modes 6-8 raise the long-wait mark after this long.
  static constexpr f32 kLongWaitSec = 3.0f;

  cPlIntelNpcThink() = default;

  // Whether the partner wants the item (its 16-bit id) for the player it
  // thinks for. The think object takes every item offered unless told
  // otherwise; a subclass decides by its own rules.
  virtual bool isItemWanted(cUnit* player, u32 itemId) const { return mbWantItems; }
  // Back to standing: move mode 0, no long wait.
  void resetMoveState() {
    mMoveMode = 0;
    mMoveTime = 0.0f;
    mbLongWait = 0;
  }
  // Time in the current move mode; modes 6-8 raise the long-wait mark after
  // kLongWaitSec.
  void stepMoveTime(f32 deltaSec) {
    mMoveTime += deltaSec;
    if (mMoveMode >= 6 && mMoveMode <= 8 && mMoveTime >= kLongWaitSec) mbLongWait = 1;
  }
  // Busy with a request: its busy byte, or bit 0x20000 of its flag word.
  bool isBusy() const { return mbBusy != 0 || (mFlag & kFlagRequestBusy) != 0; }

  // Flag word bits the player reads.
  static constexpr u32 kFlagRequestBusy = 0x20000, kFlagTutorialGate = 0x20000000;
  static constexpr u32 kPartnerRecordBytes = 24;
  // Prepares the think for the player and its control state.
  virtual void setup(uPlayer* player, uPlIntel* intel, cPadEx* pad);
  // One frame of thinking: fills the control state through its operations.
  virtual void think() { ++mThinkCount; }

  // The two unit queries the player forwards; this think answers no to the
  // first and yes to the second.
  virtual bool askUnitA(cUnit*) const { return false; }
  virtual bool askUnitB(cUnit*) const { return true; }
  // A unit the player hands on to the think.
  virtual void notifyUnit(cUnit* unit) { mpNotifiedUnit = unit; }
  cUnitHandle mpNotifiedUnit;
  // The unit the think is working against now (the head looks at it).
  cUnitHandle mpTargetUnit;
  // The think keeps its player inside the area its attach word 5 names: the
  // traversal buttons do not lead it out.
  u8 mbAreaBound = 0;

  u32 mFlag = 0;
  cUnitRef<uPlayer> mpPlayer;
  cPadEx* mpPad = nullptr;  // the control state of the player's own control unit
  u8 mPartnerSettings[kPartnerRecordBytes] = {};
  u32 mSetupCount = 0;
  u32 mThinkCount = 0;

  s32 mMoveMode = 0;
  f32 mMoveTime = 0.0f;
  u8 mbLongWait = 0;
  u8 mbWait = 0;  // holds back answers to prompts
  u8 mbBusy = 0;
  bool mbWantItems = true;

  // ---- What the player's partner requests leave with the think: the two
  // accept bytes a new request clears, the request word (2 while it works
  // on a fetch), the unit a fetch call names, and the signals it received.
  u8 mAccept[2] = {};
  s32 mRequestWord = 0;
  cUnitHandle mpFetchTarget;
  virtual void receiveSignal(s32 signal) {
    mLastSignal = signal;
    ++mSignalCount;
  }
  s32 mLastSignal = -1;
  u32 mSignalCount = 0;

  // ---- The named point queries' centres: the point the think last asked
  // "NpcNearPoint" or "NpcAwayPoint" about, and the same point lowered by
  // 100 (near) or raised by 50 (away), which the queries' filters measure
  // from. The think writes both before it runs the query.
  ZeVector3 mQueryOrigin{0, 0, 0};
  ZeVector3 mQueryRef{0, 0, 0};
};
