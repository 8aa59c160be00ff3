// The three-position lever: a player grabs it in the middle, pushes or pulls
// it with a direction input and holds it there, brings it back to the middle,
// or lets go. An enemy can hold it pushed. Scripts learn of its position
// through its linked callback and its action number. It keeps the switch's
// model, prompt conventions and co-op routing and brings its own members,
// thirteen actions and eleven player events (uOmSwitch3Actions.cpp).
#pragma once

#include "game/object/uOmSwitch.h"

class uOmSwitch3 : public uOmSwitch {
  ZE_DTI_DECLARE(uOmSwitch3)
public:
  enum LeverAction : s32 {
    kActWait,
    kActMidGrab,
    kActMidLoop,
    kActMidRelease,
    kActMid2Push,
    kActMid2Pull,
    kActPushLoop,
    kActPushRelease,
    kActPush2Mid,
    kActPullLoop,
    kActPullRelease,
    kActPull2Mid,
    kActLeverMessage,
    kLeverActionNum
  };
  enum LeverWhat : s32 { kWhatGrab, kWhatLetGo, kWhatPush, kWhatPull, kWhatLeverMessage, kLeverWhatNum };
  enum Position : u8 { kPosNone = 0, kPosMiddle = 4, kPosPushed = 5, kPosPulled = 6 };
  // The direction word of the held buttons: exactly one of these.
  static constexpr u32 kPushWord = 0x10000, kPullWord = 0x40000;
  static constexpr s32 kButtonDirection = 9, kDirectionPromptId = 0x81b, kArtLetGo = 256;
  static constexpr s32 kAreaNum = 3;
  // The action a granted request starts, by what and position (-1: none).
  static s32 actionFor(s32 what, u8 position);

  // Every lever action is one of these, its row number as its argument:
  // the event it pushes, the lever motion, where its motion's end leads,
  // the position it writes, whether it shows the loop prompts.
  class cActLever : public uOmSwitch::cActBase {
    ZE_DTI_DECLARE(cActLever)
  public:
    uOmSwitch3* getLever() const;
    void start() override;
    void move() override;
    void end() override;
    cOmPromptRef mGrab, mRelease, mDirection;
  };
#define GW_LEVER_ACTION(name)                  \
  class name : public cActLever {              \
    ZE_DTI_DECLARE(name)                       \
  };
  GW_LEVER_ACTION(cActWait)
  GW_LEVER_ACTION(cActMidGrab)
  GW_LEVER_ACTION(cActMidLoop)
  GW_LEVER_ACTION(cActMidRelease)
  GW_LEVER_ACTION(cActMid2Push)
  GW_LEVER_ACTION(cActMid2Pull)
  GW_LEVER_ACTION(cActPushLoop)
  GW_LEVER_ACTION(cActPushRelease)
  GW_LEVER_ACTION(cActPush2Mid)
  GW_LEVER_ACTION(cActPullLoop)
  GW_LEVER_ACTION(cActPullRelease)
  GW_LEVER_ACTION(cActPull2Mid)
  GW_LEVER_ACTION(cActMessage)
#undef GW_LEVER_ACTION
  // Registered, in no table: does nothing.
  class cActDummy : public uOmSwitch::cActBase {
    ZE_DTI_DECLARE(cActDummy)
  };

  // The player's side of each lever action, its action number as its
  // argument: placed and grabbing, a loop motion, a release, a move between
  // positions.
  class cEventBase : public uOmSwitch::cEventBase {
    ZE_DTI_DECLARE(cEventBase)
  public:
    uOmSwitch3* getLever() const;
    void start() override;
    s32 eventMove() override;
  };
#define GW_LEVER_EVENT(name)                    \
  class name : public cEventBase {              \
    ZE_DTI_DECLARE(name)                        \
  };
  GW_LEVER_EVENT(cEventSwitchGrab)
  GW_LEVER_EVENT(cEventSwitchMidLoop)
  GW_LEVER_EVENT(cEventSwitchMidRelease)
  GW_LEVER_EVENT(cEventSwitchMid2Push)
  GW_LEVER_EVENT(cEventSwitchMid2Pull)
  GW_LEVER_EVENT(cEventSwitchPushLoop)
  GW_LEVER_EVENT(cEventSwitchPushRelease)
  GW_LEVER_EVENT(cEventSwitchPush2Mid)
  GW_LEVER_EVENT(cEventSwitchPullLoop)
  GW_LEVER_EVENT(cEventSwitchPullRelease)
  GW_LEVER_EVENT(cEventSwitchPull2Mid)
#undef GW_LEVER_EVENT

  uOmSwitch3() = default;
  ~uOmSwitch3() override;
  void init() override;
  void preDelete() override;
  const ResourceRow* getResourceTable() override;
  u32 getResourceCount() override;
  const ActionRow* getActionTable() override;
  u32 getActionCount() override { return kLeverActionNum; }
  void moveObject() override { uObjModel::moveObject(); }
  void onRequest(s32 playerNo, s32 what, s32 arg) override;
  void onNetEvent(s32 playerNo, s32 what, s32 granted) override;
  // Position 1, which the lever's own actions never write.
  bool getOmFlag() const override { return mPosition == 1; }

  void use(s32 playerNo, s32 what);
  bool fireLever(cUnit* player);
  void trackHoldButton(const uPlayer& player);
  void resetTimer() { mLeverTimer = mLeverTimerStart; }
  void countDownTimer();
  bool isTimeUp() const { return mLeverTimer <= 0.0f; }
  s32 callLeverCallback();
  bool hasLeverCallback() const { return mLeverCallback && mpLeverCallbackTarget.get(); }

  static void onPressGrab(cUnit* owner, s32 slot, s32, s32, f32);
  static void onPressRelease(cUnit* owner, s32 slot, s32, s32, f32);
  static void onPressDirection(cUnit* owner, s32 slot, s32, s32, f32);

  u8 mPosition = kPosNone;
  s32 mLeverArt = kArtPress;
  u8 mLeverHold[kSlotNum] = {};
  u8 mLeverHoldOld[kSlotNum] = {};
  f32 mLeverTimer = 0.0f;
  f32 mLeverTimerStart = 0.0f;
  cOmZoneRef mpLeverArea[kAreaNum];
  cUnitHandle mpLeverCallbackTarget;
  Callback mLeverCallback = nullptr;
  s32 mLeverCallbackArg = -1;
  u8 mbLeverMessage = 0;
  u8 mLeverMessageTable = 0;
  s16 mLeverMessageList = 0;
  s16 mLeverMessageNo = 0;
  f32 mLeverMessageTime = 0.0f;
};
