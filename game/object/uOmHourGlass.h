// The hourglass: a time bonus of the timed modes. A player presses the
// prompt and punches it; the host grants it to one player, and after the
// punch lands the countdown grows by the hourglass's life (60). It then
// bursts, shrinks away in 2 seconds and deletes itself.
#pragma once

#include "core/math/ZeVector.h"
#include "game/object/uObjModel.h"
#include "game/pawn/work/cAction.h"

class cActionButton;
class cAreaHit;

class uOmHourGlass : public uObjModel {
  ZE_DTI_DECLARE(uOmHourGlass)
public:
  static constexpr s32 kActWait = 0, kActBreak = 1;
  static constexpr s32 kWhatBreak = 0;
  static constexpr s32 kLife = 60;
  static constexpr u32 kZoneFlags = 0x03000010u, kZoneAngle = 0x00200000u, kZoneFacing = 0x00400000u;
  static constexpr s32 kPromptKind = 33, kPromptMode = 1, kPromptCheck = 257, kPromptArt = 112;
  static constexpr s32 kPlayerPunchAction = 48;
  static constexpr s32 kBonusSe = 11;
  static constexpr f32 kBonusSeHeight = 150.0f, kFocusHeight = 170.0f;
  static constexpr s32 kVibration = 20;
  static constexpr f32 kVanishSeconds = 2.0f;
  static constexpr u32 kEffectGlow = 0, kEffectBurst = 1;
  // The punch's delay by the breaker's character id; ids past 3 take id 1's.
  static f32 getBreakDelay(u32 charaId);

  class cActBase : public cAction {
    ZE_DTI_DECLARE(cActBase)
  public:
    void start() override;
    void move() override { refresh(); }
    void end() override { refresh(); }
    void refresh();
    uOmHourGlass* mpGlass = nullptr;  // the typed owner, refreshed each call
    s32 mStepNo = 0;
  };
  class cActWait : public cActBase {
    ZE_DTI_DECLARE(cActWait)
  public:
    ~cActWait() override { removePrompt(); }
    void start() override;
    void end() override;
    void removePrompt();
    cActionButton* mpPrompt = nullptr;
    cAreaHit* mpZone = nullptr;
  };
  class cActBreak : public cActBase {
    ZE_DTI_DECLARE(cActBreak)
  public:
    void start() override;
    void move() override;
    f32 mTimer = 0.0f;
  };

  uOmHourGlass();
  ~uOmHourGlass() override;
  uOmHourGlass(const uOmHourGlass&) = delete;
  uOmHourGlass& operator=(const uOmHourGlass&) = delete;
  void init() override;
  void preDelete() override;
  const ActionRow* getActionTable() override;
  u32 getActionCount() override { return 2; }
  void moveObject() override;
  void onRequest(s32 n, s32 what, s32 arg) override;
  // Every member's side of the host's decision (the sender's included).
  void onNetEvent(s32 n, s32 what, s32 granted) override;
  bool getOmFlag() const override { return mFlagByte != 0; }
  // Where cameras look: 170 above the unit.
  ZeVector3 getFocusPos() const;
  static void onPromptPress(cUnit* owner, s32 slot, s32 arg, s32 code, f32);
  void spawnEffect(u32 number);
  void endGlow();

  u8 mFlagByte = 0;
  s32 mGlowEffect = -1;  // effect handle, -1 none
  u32 mSpare = 0;
};

class uOm0100 : public uOmHourGlass {
  ZE_DTI_DECLARE(uOm0100)
public:
  static constexpr u32 kKindId = 0x06010000u;
  const ResourceRow* getResourceTable() override;
  u32 getResourceCount() override;
};
