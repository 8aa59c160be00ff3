// The argument kinds that scenario data carries: area jump, message, game
// flag, checkpoint and state-machine boot, each with its stored property list
// and, for the kinds that act through a trigger's update, its task routine.
#pragma once

#include "core/ZeString.h"
#include "core/object/ZeArray.h"
#include "game/flow/script/order/cFSMRelate.h"
#include "game/flow/script/scenario/cLinkUnit.h"
#include "game/flow/script/scenario/cScenarioArg.h"

class cScenarioArg_AreaJump : public cScenarioArg {
  ZE_DTI_DECLARE(cScenarioArg_AreaJump)
public:
  static constexpr s32 kPromptPriority = 31;
  static constexpr s32 kWaitAction = 103;  // the pusher waits for the other player
  void registerProperties(ZePropertyList* list) override;
  cActionButton* createButton(s32 slot, cScenario* trigger) override;
  // The prompt's push: the area change once both players stand in the zone
  // (or the system says so), else the pusher waits for the other.
  static void onButton(cScenarioArg* arg, s32 slot);
  u32 mAreaNo = 100;
  s32 mPosNo = 0;
  bool mbSetSceNo = false;
  u32 mSceNo = 0;
  bool mbAddPlPoint = false;
  s32 mPlPoint = 0;
  s32 mSoundReqNo = -1;
};

class cScenarioArg_Message : public cScenarioArg {
  ZE_DTI_DECLARE(cScenarioArg_Message)
public:
  static constexpr u16 kSameMessage = 60000;
  static constexpr s32 kPromptPriority = 64;
  void registerProperties(ZePropertyList* list) override;
  cActionButton* createButton(s32 slot, cScenario* trigger) override;
  // Shows the message through a running note (cScenarioArg_Note) for the
  // slot: the task with slot -1, a prompt's push with the pusher's slot.
  static s32 runTask(cScenarioArg* arg);
  static void onButton(cScenarioArg* arg, s32 slot);
  u8 mListNo = 0;
  u16 mMesTab = 0;
  u16 mMesId = 0;
  u16 mMesId_Pl2 = 0;
  f32 mSec = 10.0f;
  u8 mEntry = 0;
  s32 mCameraId = -1;
  bool mDispPl = false;
  u8 mSePlayType = 0;
  u8 mSeResType = 0;
  u16 mSeNo = 0;
  ZeVector3 mSePos{0, 0, 0};
};

// The sound set a scenario sound's kind names: 0 the running stage's own
// request set, 1 the sound system's; null for another kind, or where the
// set is not there.
enum : u32 { kScenarioSeStage = 0, kScenarioSeSystem = 1 };
cResource* scenarioSoundSet(u32 kind);

// The running form of a message: shown in the slot's window while the
// slot's player is held, until its time passes, its camera ends or the
// player skips it.
class cScenarioArg_Note : public cScenarioArg {
  ZE_DTI_DECLARE(cScenarioArg_Note)
public:
  enum : u32 { kFlagStopCamera = 0x1, kFlagKeepWindow = 0x2 };
  // The paged reading window's table.
  static constexpr u8 kFileTable = 5;
  static s32 runTask(cScenarioArg* arg);
  static s32 end(cScenarioArg* arg);

  u8 mListNo = 0;
  u16 mMesTab = 0;
  u16 mMesId = 0;
  u16 mMesId_Pl2 = cScenarioArg_Message::kSameMessage;
  f32 mSec = 5.0f;
  s32 mCameraId = -1;
  bool mDispPl = false;
  u8 mSePlayType = 0;
  u8 mSeResType = 0;
  u16 mSeNo = 0;
  ZeVector3 mSePos{0, 0, 0};
  u8 mStarted = 0;
  u8 mPlayerStep = 0;
  f32 mSkipGuard = 0.0f;
  u8 mWasShowing = 0;
  u8 mBound = 1;
  s32 mSlot = -1;
  u32 mFlags = 0;

private:
  u16 messageId() const {
    return mSlot == 1 && mMesId_Pl2 != cScenarioArg_Message::kSameMessage ? mMesId_Pl2 : mMesId;
  }
};

class cScenarioArg_Flag : public cScenarioArg {
  ZE_DTI_DECLARE(cScenarioArg_Flag)
public:
  enum : u8 { kLocal = 0, kHostShared = 1, kShared = 2 };
  enum : u8 { kSet = 0, kClear = 1, kToggle = 2 };
  void registerProperties(ZePropertyList* list) override;
  static s32 runTask(cScenarioArg* arg);
  u8 mFlagType = kLocal;
  u32 mFlagNo = 0;
  u8 mSetType = kSet;
};

class cScenarioArg_CHP : public cScenarioArg {
  ZE_DTI_DECLARE(cScenarioArg_CHP)
public:
  void registerProperties(ZePropertyList* list) override;
  // Hands a copy to a row-4 service trigger (apply) and answers 2.
  static s32 runTask(cScenarioArg* arg);
  // Records the checkpoint unless a present player has no life left.
  static s32 apply(cScenarioArg* arg);
  u8 mCHPType = 0;
  u32 mStartPosNo = 0;
  bool mbSetSceNo = false;
  u32 mSceNo = 0;
  bool mbAddPlPoint = false;
  s32 mPlPoint = 0;
};

class cScenarioArg_BootFSM : public cScenarioArg {
  ZE_DTI_DECLARE(cScenarioArg_BootFSM)
public:
  enum : u32 { kBootStageTasks = 0, kApplyToPawns = 1 };
  static constexpr s32 kNobody = 1000;
  cScenarioArg_BootFSM() { mFSMList.mAutoDelete = true; }
  ~cScenarioArg_BootFSM() override { mFSMList.deleteAll(); }
  void registerProperties(ZePropertyList* list) override;
  // A prompt by the Param's choice (mActBtnScePrio 0, 1, 2: priority 31,
  // 35, 64; others none); its push applies with the pusher's slot.
  cActionButton* createButton(s32 slot, cScenario* trigger) override;
  static s32 runTask(cScenarioArg* arg);
  // Who touched the zone, from its hit bits: players 0-3, 10 an enemy, else 1000.
  static s32 whoFromHitBits(u32 bits);
  static void apply(cScenarioArg* arg, s32 slot, s32 who);
  // How a stage task is started by name; the stage's task controller by default.
  using BootFunc = void (*)(const char* name, s32 who);
  static void setBootFunc(BootFunc func) { spBootFunc = func; }
  static BootFunc getBootFunc() { return spBootFunc; }

  u32 mActType = kBootStageTasks;
  ZeArray mFSMList;  // of cFSMRelate
  cFSMRelate mFSM;
  bool mSetActBtnOwner = false;
  cLinkUnit mTarget;

private:
  static BootFunc spBootFunc;
};
