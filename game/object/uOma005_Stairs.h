// The colour stairs of stage 301: five staircase pieces that change their
// pose over six steps. A two-player lever switch opens each step; the
// controller then raises its ready byte for the stage script's camera cut,
// and the script's advance request moves it on. Each step switches stage
// collision parts, rewrites the path costs of thirteen coloured boxes,
// boots the moving pieces' motions after their delays and clears the enemies
// and loose items caught in a moving piece's zone.
#pragma once

#include "game/object/uObjModel.h"
#include "game/pawn/work/cAction.h"
#include "game/pawn/work/cEventAct.h"
#include "geometry/ZeGeomRecords.h"

class cAreaHit;
class uOmCoopSwitch_S301;

class uOma005_Stairs : public uObjModel {
  ZE_DTI_DECLARE(uOma005_Stairs)
public:
  static constexpr u32 kKindId = 0x06a00500u;
  static constexpr s32 kStepNum = 7;  // steps 0-6; 6 is the last
  static constexpr s32 kPieceNum = 5, kSwitchNum = 6, kBoxNum = 13, kZoneNum = 5;
  static constexpr s32 kProgressBase = 6220;  // the progress of step 1; each step adds 10
  static constexpr u32 kGroup0Parts = 20, kGroup1Parts = 22;
  static constexpr u32 kNoEffect = 255;
  // Where the script and the switches find it: stage 3 room 19, number 1.
  static constexpr s32 kPlaceStage = 3, kPlaceRoom = 19, kPlaceNo = 1;

  struct Piece {
    u8 mGroup;
    u16 mNo;
    u32 mMotion[kStepNum];
    f32 mDelay[kStepNum];
    u32 mBootMask;  // bit k: the piece moves when step k advances
  };
  struct StepSwitch {
    u8 mGroup;
    u16 mNo;
    u32 mMask[2];  // the collision layout of the next step, groups 0 and 1
  };
  // The compiled-in tables; the properties edit them for every instance.
  static Piece sPiece[kPieceNum];
  static const StepSwitch kSwitch[kSwitchNum];
  static ZeAABB sBox[kBoxNum];
  static const u8 kCost[kStepNum][kBoxNum];
  // The stage-301 effect of a piece's motion (kNoEffect for none).
  static u32 effectOfMotion(u32 motion);

  class cActBase : public cAction {
    ZE_DTI_DECLARE(cActBase)
  public:
    uOma005_Stairs* getStairs() const;
  };
  class cActWait : public cActBase {
    ZE_DTI_DECLARE(cActWait)
  public:
    void start() override;
    void move() override;
  };
  // The pieces' events: the controller is the partner, the piece number the
  // argument.
  class cActEvBase : public cEventAct {
    ZE_DTI_DECLARE(cActEvBase)
  public:
    void start() override;
    s32 eventMove() override;
    uOma005_Stairs* getStairs() const;
    uPawn* getPiece() const;
  };
  class cActEvWait : public cActEvBase {
    ZE_DTI_DECLARE(cActEvWait)
  public:
    void start() override;
  };
  class cActEvBoot : public cActEvBase {
    ZE_DTI_DECLARE(cActEvBoot)
  public:
    void start() override;
    s32 eventMove() override;
    void end() override;
    f32 mTimer = 0.0f;
    s32 mEffect = -1;
  };

  uOma005_Stairs();
  ~uOma005_Stairs() override;
  uOma005_Stairs(const uOma005_Stairs&) = delete;
  uOma005_Stairs& operator=(const uOma005_Stairs&) = delete;

  void registerProperties(ZePropertyList* list) override;
  void init() override;
  void preDelete() override;
  const ResourceRow* getResourceTable() override;
  u32 getResourceCount() override { return 3; }
  const ActionRow* getActionTable() override;
  u32 getActionCount() override { return kStepNum; }

  // Zones 0-4 from the area-hit shape file's shapes 0-4.
  void createZones();
  cAreaHit* getZone(s32 n) const { return n >= 0 && n < kZoneNum ? mpZone[n] : nullptr; }
  // The stairs step (the running action's number), 0 before the first.
  s32 getStep() const { return mActionNo >= 0 && mActionNo < kStepNum ? mActionNo : 0; }
  uOmCoopSwitch_S301* findSwitch(s32 entry) const;
  uPawn* findPiece(s32 piece) const;
  // Enemies and parentless items inside zone n given back to their managers.
  void clearZone(s32 n);
  // The path costs of step k written where the cache differs.
  void writeCosts(s32 step);
  // The collision layout of the switch entry.
  void applyCollision(s32 entry);

  cAreaHit* mpZone[kZoneNum] = {};
  u8 mCostCache[kBoxNum];
  u8 mbAdvance = 0;
  // Raised when the step's switch opens: the stage script's cue.
  u8 mbReady = 0;
  // The pieces' ready bytes: set when a booted piece's motion has ended.
  u8 mPieceReady[kPieceNum] = {};
};
