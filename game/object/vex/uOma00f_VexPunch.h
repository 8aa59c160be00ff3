// A giant creature arm in the stage 504 arena: frozen until a player steps
// into its zone, it turns toward the nearest player (about first when the
// player is behind it, then at most 35 degrees) and strikes. A prompt lets
// the players dodge; a player the strike grabs is dragged along the boss's
// path. Shots on the arm only make sounds.
#pragma once

#include "game/object/uOmSwitch.h"
#include "game/object/vex/uOmVex_S504.h"
#include "game/pawn/work/cAction.h"
#include "game/pawn/work/cEventAct.h"

class cScenario;

class uOma00f_VexPunch : public uOmVex_S504 {
  ZE_DTI_DECLARE(uOma00f_VexPunch)
public:
  static constexpr u32 kKindId = 0x06a00f00u;
  enum Action : s32 { kActWait, kActPunch, kActionNum };
  static constexpr u32 kDrawWord = 0x8008, kDrawPass = 37;
  static constexpr u32 kHitAttack = 15, kHitDamage = 0x410;
  static constexpr u32 kStrikeNode = 1;
  // The strike's rows of the objects' hit table (the grab swing, then the
  // blow) and the attack value every piece carries; the contacts.
  static constexpr s32 kGrabParam = 0x1E0013, kBlowParam = 0x1E0014;
  static constexpr u32 kStrikeValue = 0xFFFF09FFu;
  static constexpr s32 kGrabContact = 241, kBlowContact = 240;
  static constexpr u32 kZoneFlags = 0x3000010u, kZonePlayer = 0x10;
  static constexpr f32 kWindUp = 0.45f, kRest = 10.0f;
  static constexpr f32 kBehindRange = 1.5708f, kTurnMax = 0.610865f;
  static constexpr u32 kEffectGroup = 504, kEffectStrike = 12;
  static constexpr s32 kSeLight = 251, kSeHeavy = 260;
  static constexpr u32 kEventGrab = 1, kEventBlow = 2, kEventDone = 4;
  // The dodge prompt: any player, kind 33, mode 1, word 265, button 29.
  static constexpr s32 kPromptPlayer = 4, kPromptKind = 33, kPromptMode = 1, kPromptWord = 265, kPromptButton = 29;
  static constexpr f32 kDodgeHold = 50.0f;

  class cActBase : public cAction {
    ZE_DTI_DECLARE(cActBase)
  public:
    void start() override;
    void move() override;
    void end() override;
    virtual void onStart(uOma00f_VexPunch& arm) {}
    virtual void onEnd(uOma00f_VexPunch& arm) {}
    virtual void onMove(uOma00f_VexPunch& arm) {}
    uOma00f_VexPunch* getArm() const;
  };
  class cActWait : public cActBase {
    ZE_DTI_DECLARE(cActWait)
  public:
    void onStart(uOma00f_VexPunch& arm) override;
    void onMove(uOma00f_VexPunch& arm) override;
    void onEnd(uOma00f_VexPunch& arm) override;
    cOmZoneRef mZone;
    u8 mbDecided = 0;
  };
  class cActPunch : public cActBase {
    ZE_DTI_DECLARE(cActPunch)
  public:
    void onStart(uOma00f_VexPunch& arm) override;
    void onMove(uOma00f_VexPunch& arm) override;
    void onEnd(uOma00f_VexPunch& arm) override;
    f32 mTimer = 0.0f;
    u32 mEvents = 0;
    cOmZoneRef mZone;
    cOmPromptRef mPrompt;
  };
  // ---- The dodge, on a player (partner the arm).
  class cActPlBase : public cEventAct {
    ZE_DTI_DECLARE(cActPlBase)
  public:
    void start() override;
    void end() override;
    s32 eventMove() override;
    virtual void onStart(uPlayer& player, uOma00f_VexPunch& arm) {}
    virtual void onEnd(uPlayer& player, uOma00f_VexPunch& arm) {}
    virtual s32 onEventMove(uPlayer& player, uOma00f_VexPunch& arm) { return kStateRunning; }
    uPlayer* getPlayer() const;
    uOma00f_VexPunch* getArm() const;
  };
  class cActPlEvade : public cActPlBase {
    ZE_DTI_DECLARE(cActPlEvade)
  public:
    void onStart(uPlayer& player, uOma00f_VexPunch& arm) override;
    void onEnd(uPlayer& player, uOma00f_VexPunch& arm) override;
    s32 onEventMove(uPlayer& player, uOma00f_VexPunch& arm) override;
    f32 mTimer = 0.0f;
    cScenario* mpTrigger = nullptr;
  };

  uOma00f_VexPunch();
  ~uOma00f_VexPunch() override;
  void init() override;
  void preDelete() override;
  const ResourceRow* getResourceTable() override;
  u32 getResourceCount() override { return 14; }
  void initRenderFlags() override;
  const ActionRow* getActionTable() override;
  u32 getActionCount() override { return kActionNum; }
  void moveObject() override;
  // (a, 0): the grab; (a, 1): a network player's dodge on this machine.
  void onRequest2(s32 a, s32 b, s32 c) override;
  // Only sounds: 251 for the light weapon kinds, 260 for the rest.
  bool onDamage() override;
  static void onDodgePress(cUnit* owner, s32 player, s32, s32, f32);

  // The dodge's scenario value for this arm's placement (-1 for none).
  s32 getDodgeScenarioValue() const;
  // The nearest existing player to the arm (within 100000), or null.
  uPlayer* findNearestPlayer() const;
  // The turn before the strike: about when the target is behind the arm.
  void faceAbout(const uPlayer& target);
  // The turn toward the target, at most 35 degrees.
  void turnToward(const uPlayer& target);

  f32 mInitialYaw = 0.0f;
  u8 mbFlipped = 0;
};
