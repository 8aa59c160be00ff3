// The use-item point: an invisible spot where players use key items (a lock
// that takes a key, a slot that takes a plate). Its records come from its
// placement: the needed items, each with the flag its use records and the
// event it plays, the "check" event played when no item fits and the "open"
// event played after the last one. A player in its zone gets a prompt; the
// host reserves the point for one player at a time, and the event runs as a
// scenario note task carrying a cScenarioArg_UseItem.
#pragma once

#include <vector>

#include "core/math/ZeVector.h"
#include "core/unit/cUnitHandle.h"
#include "game/object/uObjModel.h"
#include "game/pawn/sub/cPosHokan.h"
#include "game/pawn/work/cAction.h"
#include "game/pawn/work/cEventAct.h"

class cActionButton;
class cAreaHit;
class cScenarioArg;
class cScenarioArg_UseItem;
class uPlayer;

class uOmUseItem : public uObjModel {
  ZE_DTI_DECLARE(uOmUseItem)
public:
  static constexpr u32 kKindId = 0x06f10200u;
  static constexpr s32 kActNoItem = 0, kActHaveItem = 1, kActDone = 2;
  static constexpr s32 kWhatCheck = 0, kWhatUse = 1, kWhatRefused = 2;
  static constexpr u32 kZoneFlagsAngle = 0x0b200010u, kZoneFlagsPlain = 0x0b000010u;
  static constexpr s32 kPromptKind = 0x1f, kPromptModeCheck = 3, kPromptModeUse = 1, kPromptCheck = 0x101;
  static constexpr u32 kDefaultArt = 72;
  static constexpr s32 kPromptSlotAny = 4, kArtMotion = 0x100;
  // The scenario list and detection word of the event task, and the
  // status bit its trigger gets.
  static constexpr s32 kTaskRow = 4;
  static constexpr u32 kTaskWord = 16, kTaskStatus = 0x40;
  static constexpr s32 kSeCheck = 55, kSeUse = 51;
  // The room motions sit in motion list slot 15.
  static constexpr u32 kRoomMotionSlot = 15, kRoomMotionBase = kRoomMotionSlot << 8, kNoMotion = 0xffff;
  static constexpr f32 kWalkSeconds = 0.1f, kMotionBlend = 20.0f;
  enum ActType : u8 { kActTypeKey = 0, kActTypeAlways = 1, kActTypeOnce = 2 };
  enum FlagType : u8 { kFlagRmf = 0, kFlagPnf = 1, kFlagGame = 2, kFlagStage = 3 };
  enum Mode : u8 { kModeCheck = 0, kModeItem = 1, kModeOpen = 2 };
  static constexpr u32 kFlagBits = 128, kGameFlagBits = 256;

  // One event: its message, camera, sound and the player's motion.
  class UseEvent : public ZeObject {
    ZE_DTI_DECLARE(UseEvent)
  public:
    void registerProperties(ZePropertyList* list) override;
    bool mDo = false;
    u8 mListNo = 0;
    u16 mMesTab = 0;
    u16 mMesId = 0;
    u16 mMesId_Pl2 = 60000;
    f32 mDispSec = 5.0f;
    s32 mCameraId = -1;
    bool mDispPl = false;
    u8 mSeNo = 0;
    u8 mSeCallType = 0;
    f32 mSeCallFrame = 0.0f;
    s32 mSeCallPlJoint = -1;
    ZeVector3 mSePoint{0, 0, 0};
    u32 mSeResType = 0;
    s32 mRoomMotNoPM = -1;
    s32 mRoomMotNoPF = -1;
    // Where the player stands: "Pos" and "Angle" of the stand matrix.
    ZeVector3 mStandPos{0, 0, 0};
    ZeVector3 mStandAngle{0, 0, 0};
    // Not properties: which event this is, and whether it was played.
    u8 mMode = kModeItem;
    u8 mbUsed = 0;
  };
  // One needed item, the flag its use records and the event it plays.
  class UseItem : public ZeObject {
    ZE_DTI_DECLARE(UseItem)
  public:
    void registerProperties(ZePropertyList* list) override;
    s32 mItemId = 1;
    u8 mFlagType = kFlagGame;
    bool mFlagSet = true;
    u16 mFlagIndex = 0;
    UseEvent mEvent;
    u8 mActType = kActTypeKey;
  };

  class cActBase : public cAction {
    ZE_DTI_DECLARE(cActBase)
  public:
    ~cActBase() override { removePrompts(); }
    uOmUseItem* getPoint() const;
    void removePrompts();
    cActionButton* mpPrompt[4] = {};
  };
  class cActNoItem : public cActBase {
    ZE_DTI_DECLARE(cActNoItem)
  public:
    void start() override;
    void move() override;
    void end() override { removePrompts(); }
  };
  class cActHaveItem : public cActBase {
    ZE_DTI_DECLARE(cActHaveItem)
  public:
    void start() override;
    void move() override;
    void end() override { removePrompts(); }
  };
  // The player's walk to the stand point and the event's motion.
  class cActPlMotion : public cEventAct {
    ZE_DTI_DECLARE(cActPlMotion)
  public:
    ~cActPlMotion() override;
    void start() override;
    s32 eventMove() override;
    void end() override;
    uPlayer* getPlayer() const;
    uOmUseItem* getPoint() const;
    u8 mStepNo = 0;
    u32 mMotionPM = kNoMotion, mMotionPF = kNoMotion;
    ZeVector3 mStandPos{0, 0, 0};
    ZeVector3 mStandAngle{0, 0, 0};
    cPosHokan mWalk;
    cActionButton* mpPrompt = nullptr;
  };

  uOmUseItem();
  ~uOmUseItem() override;
  uOmUseItem(const uOmUseItem&) = delete;
  uOmUseItem& operator=(const uOmUseItem&) = delete;
  void registerProperties(ZePropertyList* list) override;
  void init() override;
  void preDelete() override;
  const ActionRow* getActionTable() override;
  u32 getActionCount() override { return 3; }
  void onRequest(s32 n, s32 what, s32 arg) override;
  // Every member's side of the host's decision (the sender's included).
  void onNetEvent(s32 n, s32 what, s32 arg) override;

  // A copy of the item, or a null entry for null.
  void addUseItem(const UseItem* item);
  void setEvents(const UseEvent* check, const UseEvent* open);
  // Keeps a copy of the placement's shape; the zone is made from it at init.
  void setAreaShape(AreaHitShape* shape);
  // The zone from a rotated box only; other shapes are ignored.
  void setShape(AreaHitShape* shape);
  // The record's flag already has its done value. A flag number past its
  // set never matches; the stage's second flag set has no storage here and
  // reads "not set".
  static bool isFlagDone(const UseItem& item);
  bool hasUsableEntry() const;
  bool useItem(s32 player);
  void playEvent(s32 player, UseEvent& event);
  // The use is over: the player back to its action 0, the point free again.
  void freeFor(s32 player);
  static s32 scenarioMove(cScenarioArg* arg);
  static s32 scenarioEnd(cScenarioArg* arg);
  static void onCheckPress(cUnit* owner, s32 slot, s32 arg, s32 code, f32);
  static void onUsePress(cUnit* owner, s32 slot, s32 arg, s32 code, f32);
  static s32 isUsableBy(cUnit* owner, s32 slot, s32 arg);
  // The live stage number (0 without one).
  static s32 liveStageNo();

  u8 mbBusy = 0;
  cAreaHit* mpZone = nullptr;
  u32 mActBtnMessage = kDefaultArt;
  std::vector<UseItem*> mUseItems;  // owned; null entries kept
  // Per player: a unit that blocks the prompt while it lives and its hold
  // byte is clear, and a time that blocks it while above 0. Never filled
  // by the point itself.
  cUnitHandle mBlockUnit[4];
  f32 mBlockTime[4] = {};
  UseEvent mEventCheck;
  UseEvent mEventOpen;
  AreaHitShape* mpAreaShape = nullptr;  // owned copy
};
