// The test objects of object id 0: a damage target that shakes for half a
// second at every hit from another unit, keeps what the last hit carried
// and never loses life by its own code; and input-prompt targets that show
// every present player a prompt of one input kind inside a box round the
// object and count the inputs the prompts report done. They run by the
// object routines.
#pragma once

#include "game/object/uObjModel.h"
#include "game/object/uOmSwitch.h"
#include "game/pawn/work/cAction.h"

class uOmTest : public uObjModel {
  ZE_DTI_DECLARE(uOmTest)
public:
  static constexpr s32 kLife = 1000;
  static constexpr u32 kHitWordA = 0xffff0dffu, kHitWordB = 32;
  enum Action : s32 { kActWait, kActDamage, kActDie, kActionNum };
  // The end-request bit the die action sets; the routine then ends.
  static constexpr u32 kEndRequest = 0x80000000u;

  uOmTest();
  ~uOmTest() override;
  // An empty group "OmTest" round the object base's properties.
  void registerProperties(ZePropertyList* list) override;
  // The object base's init, the resources and the table; the routine set-up
  // asks for the first action.
  void init() override;
  // The prompts and zones go back to their systems, then the actions end.
  void preDelete() override;
  const ResourceRow* getResourceTable() override;
  u32 getResourceCount() override { return 3; }
  const ActionRow* getActionTable() override;
  u32 getActionCount() override { return kActionNum; }
  void moveObject() override { moveRoutine(); }
  // Motion 0 on layer 0 from frame 0.
  void startIdleMotion(f32 blend);

  // The prompts' callbacks: a done input of a present player counts; every
  // player may use the prompt.
  static void onInputDone(cUnit* owner, s32 player, s32, s32, f32);
  static s32 isAlwaysUsable(cUnit* owner, s32 player, s32);

  s32 mInputCount = 0;
  // Made and removed by this object through their systems; checked
  // handles, since those systems' cleanups may end them first.
  cOmPromptRef mpPrompt[4];
  cOmZoneRef mpZone[4];
  // What the last hit carried: its points, an f32 and three flag words.
  s32 mLastHitPoint = 0;
  f32 mLastHitValue = 0.0f;
  u32 mLastHitFlag[3] = {};
  // The end-request word (bit 31 ends the routine).
  u32 mEndRequest = 0;
};

// The damage target.
class uOm0000Damage : public uOmTest {
  ZE_DTI_DECLARE(uOm0000Damage)
public:
  bool setupObject() override;
  void stepActionHook() override;
};

// The input-prompt target; the variant (the low byte of the kind word)
// chooses the input kind and the art.
class uOmTestAct : public uOmTest {
  ZE_DTI_DECLARE(uOmTestAct)
public:
  struct Prompt {
    s32 mKind, mArt, mExtra;
  };
  static Prompt promptOf(u32 variant);
  bool setupObject() override;
  void stepActionHook() override { stepAction(); }
};

#define GW_OM_TEST_ACT_CLASSES(X) \
  X(uOm0000ActOn, 0x06000001)     \
  X(uOm0000ActDouji, 0x06000002)  \
  X(uOm0000ActRenda, 0x06000003)  \
  X(uOm0000ActCombo, 0x06000004)  \
  X(uOm0000ActGacha, 0x06000005)  \
  X(uOm0000ActRotate, 0x06000006) \
  X(uOm0000ActCtrlUD, 0x06000007) \
  X(uOm0000ActCtrlLR, 0x06000008)
#define GW_OM_TEST_ACT_DECLARE(Name, kind) \
  class Name : public uOmTestAct {         \
    ZE_DTI_DECLARE(Name)                   \
  };
GW_OM_TEST_ACT_CLASSES(GW_OM_TEST_ACT_DECLARE)
#undef GW_OM_TEST_ACT_DECLARE

// The family's actions: start, move and end reach the owner when it is a
// test object.
class cOmTestAction : public cAction {
  ZE_DTI_DECLARE(cOmTestAction)
public:
  void start() override;
  void move() override;
  void end() override;
  virtual void startWith(uOmTest& owner) {}
  virtual void moveWith(uOmTest& owner) {}
  virtual void endWith(uOmTest& owner) {}
  u8 mStep[4] = {};
};

class cOmTestAction_om_act_wait : public cOmTestAction {
  ZE_DTI_DECLARE(cOmTestAction_om_act_wait)
public:
  void startWith(uOmTest& owner) override;
};

// The shake: both first angles (r x 20 - 10) degrees every frame for 0.5 s.
class cOmTestAction_om_act_damage : public cOmTestAction {
  ZE_DTI_DECLARE(cOmTestAction_om_act_damage)
public:
  static constexpr f32 kShakeSec = 0.5f;
  void startWith(uOmTest& owner) override;
  void moveWith(uOmTest& owner) override;
  f32 mTimer = 0.0f;
};

class cOmTestAction_om_act_die : public cOmTestAction {
  ZE_DTI_DECLARE(cOmTestAction_om_act_die)
public:
  void startWith(uOmTest& owner) override;
  void moveWith(uOmTest& owner) override;
};

class cOmTestAction_om_act_dummy : public cOmTestAction {
  ZE_DTI_DECLARE(cOmTestAction_om_act_dummy)
};
