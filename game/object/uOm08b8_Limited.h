// The closing lift cage (object 0x08b8): it travels between two stops. At
// each it waits with its door open and a prompt; a press closes the door
// (the door hurts what it catches and opens again when blocked), then the
// cage rides to the other stop carrying the players and the laid mines
// standing inside it, and opens there. Its floor and walls are made solid
// through collision nodes built from its push-out boxes and through parts
// of the stage collision that follow the cage.
#pragma once

#include "core/unit/cUnitHandle.h"
#include "game/object/uObjModel.h"
#include "game/object/uOmSwitch.h"
#include "game/pawn/work/cAction.h"
#include "geometry/ZeGeomOBB.h"
#include "geometry/collision/sCollisionNode.h"

class SCE_AH_LIST;
class uPlayer;

class uOm08b8_Limited : public uObjModel {
  ZE_DTI_DECLARE(uOm08b8_Limited)
public:
  static constexpr u32 kKindId = 0x0608b800u;
  enum Act : s32 { kActWaitA, kActWaitB, kActCloseA, kActCloseB, kActLeaveAB, kActLeaveBA, kActNum };
  static constexpr s32 kNodeNum = 8;
  static constexpr u32 kNodeMask = 99;  // push-out nodes 0, 1, 5 and 6
  static constexpr s32 kCageJoint = 1;
  static constexpr f32 kFloorRaise = 5.0f, kMineRaise = 5.0f, kMineRaiseVersus = 10.0f;
  static constexpr u32 kZoneFlags = 0x3000010;
  static constexpr s32 kDoorHitParam = 0x1E0000;
  static constexpr u32 kDoorAttack = 0xFFFF0DDFu;
  static constexpr f32 kShutWait = 1.0f;
  // Scenario area-hit list 7, entry 11: the cage's floor zone.
  static constexpr s32 kFloorList = 7;
  static constexpr u32 kFloorEntry = 11;
  static constexpr u32 kFloorBlocked = 0x20;
  static constexpr u32 kCarriedBit = 0x200000;
  static constexpr u32 kMineKindGroup = 0x010A;
  static constexpr s32 kMineMax = 16;
  // The stage collision update word: 1 or 2 moves the parts in the next update.
  enum StageUpdate : s32 { kUpdateNone = 0, kUpdateRide = 1, kUpdateStop = 2 };

  class cActBase : public cAction {
    ZE_DTI_DECLARE(cActBase)
  public:
    uOm08b8_Limited* getCage() const;
  };
  class cActWait : public cActBase {
    ZE_DTI_DECLARE(cActWait)
  public:
    void start() override;
    void end() override;
    cOmZoneRef mZone[2];
    cOmPromptRef mPrompt[2];
  };
  class cActClose : public cActBase {
    ZE_DTI_DECLARE(cActClose)
  public:
    static constexpr u8 kStepBlocked = 10;
    void start() override;
    void move() override;
    u8 mCloseStep = 0;
    f32 mElapsed = 0.0f;
  };
  class cActLeave : public cActBase {
    ZE_DTI_DECLARE(cActLeave)
  public:
    void start() override;
    void move() override;
    void end() override;
    u8 mLeaveStep = 0;
  };

  uOm08b8_Limited();
  ~uOm08b8_Limited() override;
  void init() override;
  void preDelete() override;
  const ResourceRow* getResourceTable() override;
  u32 getResourceCount() override { return 9; }
  const ActionRow* getActionTable() override;
  u32 getActionCount() override { return kActNum; }
  void update() override;
  void moveObject() override;
  void onRequest(s32 playerNo, s32 action, s32 arg) override;
  void onNetEvent(s32 playerNo, s32 action, s32 granted) override;
  static void onPromptPress(cUnit* owner, s32 slot, s32, s32, f32);

  static bool isVersus();
  static SCE_AH_LIST* getFloorList();
  // Parts 0-4 of group 0 on or off.
  void setParts(const bool (&on)[5]);
  // The collision nodes from the push-out boxes: none until every masked
  // node has its shape; answers how many were entered this frame.
  s32 refreshNodes();
  // Riders and mines inside the floor zone attached, those outside let go.
  void carryRiders();
  void carryMines();
  // Everything carried let go at its world place.
  void releaseAll();
  void endDoorEffect();
  void startDoorEffect(s32 n);
  s32 getAttachedMineNum() const;

  s32 mStageUpdate = kUpdateNone;
  s32 mDoorEffect = -1;
  sCollision::Node mNode[kNodeNum];
  ZeGeomOBB mObb[kNodeNum];
  u16 mSetupStep = 0;
  u32 mNodeMask = kNodeMask;
  // What rides the cage: players by slot and the mines it took; handles read
  // null once the unit is gone.
  cUnitHandle mRider[4];
  cUnitHandle mMine[kMineMax];
  u32 mDroppedRequests = 0;
};
