// The parameter block of a scenario trigger: its task and boot types, the
// zone test, its row, its validity window on the story progress number, the
// game flag that remembers a hit, the action-button prompt's settings and the
// detection mask handed to the zone.
#pragma once

#include "core/object/ZeObject.h"

class cScenarioParam : public ZeObject {
  ZE_DTI_DECLARE(cScenarioParam)
public:
  static constexpr u32 kSlotNum = 4;
  static constexpr u32 kDetectPlayerSlots = 0x0F;
  static constexpr u32 kDetectPlayers = 0x10;
  static constexpr u32 kDetectEnemies = 0x20;
  static constexpr u32 kDefaultSceNo = 99999;
  static constexpr u32 kRowNum = 9;

  void registerProperties(ZePropertyList* list) override;

  // A value naming player slots also asks for players.
  static u32 detectRule(u32 value) { return (value & kDetectPlayerSlots) ? (value | kDetectPlayers) : value; }
  void setDetectAttr(u32 value) { mDetectAttr = detectRule(value); }

  // The per-slot re-arm timers of a boot-type-5 prompt; slots above 3 are ignored.
  f32 getButtonTimer(u32 slot) const { return slot < kSlotNum ? mButtonTimer[slot] : 0.0f; }
  void resetButtonTimer(u32 slot) {
    if (slot < kSlotNum) mButtonTimer[slot] = mActBtnTimer;
  }
  void countButtonTimer(u32 slot, f32 delta) {
    if (slot < kSlotNum) mButtonTimer[slot] -= delta;
  }

  u32 mTaskType = 0;
  u32 mBootType = 0;
  u32 mCheckType = 0;  // 0 any detected bit, 1 all of them, 2 never
  u32 mPriority = 4;   // the row, 0-8
  u32 mSceNo = kDefaultSceNo;
  u32 mHitMemType = 0;  // 1 local flag, 5 host's shared flag, 6 shared flag
  u32 mHitMemIndex = 0;
  u32 mActBtnMesId = 0;
  u32 mActBtnType = 1;
  u32 mActPushType = 1;
  u32 mActGachaMass = 20;
  f32 mActBtnTimer = 0.0f;
  u32 mActBtnScePrio = 4;
  u32 mStatus = 0;
  u32 mDetectAttr = kDetectPlayers;
  f32 mButtonTimer[kSlotNum] = {};
};
