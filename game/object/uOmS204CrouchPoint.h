// The crouch points of the boat ride: an invisible object at a low beam over
// the deck. Its attack node strikes whoever stands upright in its path, and
// it offers its own player a prompt inside a zone ahead of the beam; a press
// makes him duck (down, held low for half a second, up) and then hands him
// back to normal control. One point per player: uOma011_CrouchPoint serves
// player 0, uOma012_CrouchPoint player 1.
#pragma once

#include "game/object/uObjModel.h"
#include "game/object/uOmSwitch.h"
#include "game/pawn/work/cAction.h"
#include "game/pawn/work/cEventAct.h"

class uPlayer;

class uOmS204CrouchPoint : public uObjModel {
  ZE_DTI_DECLARE(uOmS204CrouchPoint)
public:
  enum Act : s32 { kActWait = 0, kActCrouch = 1 };
  static constexpr s32 kAttackHitParam = 0x1E0023;
  static constexpr u32 kAttackMask = 15;
  static constexpr u32 kZoneFlags = 0x3200010u;
  static constexpr s32 kPromptKind = 20, kPromptMode = 3, kPromptCheck = 257, kPromptButton = 29;
  static constexpr u32 kPromptFlag = 64;  // the game flag the prompt's test raises
  static constexpr u32 kMotionDown = 0x11F, kMotionLow = 0x120, kMotionUp = 0x121;
  static constexpr f32 kLowTime = 0.5f;
  static constexpr u32 kSparkStage = 204, kSparkNo = 8;

  // The system sound of a struck player: by his slot, 507 for a computer partner.
  static s32 hitSoundOf(const uPlayer& player);

  class cActBase : public cAction {
    ZE_DTI_DECLARE(cActBase)
  public:
    void start() override;
    uOmS204CrouchPoint* getPoint() const;
  };
  class cActWait : public cActBase {
    ZE_DTI_DECLARE(cActWait)
  public:
    void start() override;
    void end() override;
    cOmZoneRef mZone;
    cOmPromptRef mPrompt;
  };
  class cActCrouch : public cActBase {
    ZE_DTI_DECLARE(cActCrouch)
  public:
    void start() override;
  };
  class cEventActBase : public cEventAct {
    ZE_DTI_DECLARE(cEventActBase)
  };
  // The player's duck (owner the player, partner the point).
  class cEventActCrouch : public cEventActBase {
    ZE_DTI_DECLARE(cEventActCrouch)
  public:
    void start() override;
    s32 eventMove() override;
    f32 mTimer = 0.0f;
  };

  uOmS204CrouchPoint() = default;
  ~uOmS204CrouchPoint() override;
  void init() override;
  void preDelete() override;
  const ActionRow* getActionTable() override;
  u32 getActionCount() override { return 2; }
  void moveObject() override;
  void onRequest(s32 player, s32 kind, s32 arg) override;
  void onNetEvent(s32 player, s32 kind, s32 accept) override;

  static void onPress(cUnit* owner, s32 slot, s32, s32, f32);
  static s32 onPromptTest(cUnit* owner, s32 slot, s32 argument);
  // The sparks and the struck player's cry for each target of the last hit pass.
  void reactToHits();

  s32 mPlayerNo = 4;
  // Requests naming no player of a slot or a kind the point does not take.
  u32 mDroppedRequests = 0;
};

class uOma011_CrouchPoint : public uOmS204CrouchPoint {
  ZE_DTI_DECLARE(uOma011_CrouchPoint)
public:
  static constexpr u32 kKindId = 0x06A01100u;
  uOma011_CrouchPoint() { mPlayerNo = 0; }
  const ResourceRow* getResourceTable() override;
  u32 getResourceCount() override { return 5; }
};

class uOma012_CrouchPoint : public uOmS204CrouchPoint {
  ZE_DTI_DECLARE(uOma012_CrouchPoint)
public:
  static constexpr u32 kKindId = 0x06A01101u;
  uOma012_CrouchPoint() { mPlayerNo = 1; }
  const ResourceRow* getResourceTable() override;
  u32 getResourceCount() override { return 5; }
};
