// The gantry crane of stage 500, a switch object: players call it from its
// prompt, and a throw of its switch starts its last move. It carries the two
// dock containers between fixed places on baked motions played in step with
// the container's own: container 1 between A and B (and at the end from A to
// C), container 2 between C and D; between its two stations it travels
// empty. While a container hangs in the air the path-finding marks under it
// change, and the spot bytes tell the stage script where each one is. Two
// vertical ladders ride on it. The map shows its second floor set while the
// crane state is 4 (the move A to B).
#pragma once

#include "core/unit/cUnitHandle.h"
#include "game/object/uOmSwitch.h"

class uOm0926_Container;
class uOmLadderV;

class uOm0927_Crane : public uOmSwitch {
  ZE_DTI_DECLARE(uOm0927_Crane)
public:
  static constexpr u32 kKindId = 0x0608BC06u;
  enum Act : s32 {
    kActWaitInit = 0, kActMoveInit = 1, kActQuitInit = 2, kActWait6 = 3, kActMoveAB = 4, kActMoveBA = 5,
    kActMove63 = 6, kActMove36 = 7, kActWait3 = 8, kActMoveCD = 9, kActMoveDC = 10, kActSwitchOn = 11,
    kActMoveAC = 12, kActWait3Alt = 13, kActNum = 14
  };
  // Spots: container 1 in the air, at A, B, C; container 2 in the air, at C, D.
  enum Spot : u8 { kSpotAir1 = 0, kSpotA = 1, kSpotB = 2, kSpotAir2 = 3, kSpotC = 4, kSpotD = 5 };
  // What a press asks for: the switch thrown, or a call.
  enum Kind : s32 { kKindSwitch = 0, kKindCall = 1 };
  static constexpr s32 kStateMoveAB = 4;  // the state the map's second floor set follows
  static constexpr u32 kEffectStage = 500, kLoopWait = 24, kLoopFinal = 23;
  static constexpr u32 kMapDrawBit = 0x800;
  static constexpr u32 kFinalFlag = 80;
  static constexpr s32 kLadderLine = 12;
  static constexpr f32 kNavDy = -50.0f;

  // A carrying move's row: the crane's and the container's motions and the
  // frames the container leaves and reaches the ground.
  struct CarryRow {
    s32 mState;
    u32 mEffect;
    u32 mCraneMotion;
    s32 mContainer;  // 1 or 2
    u32 mContainerMotion;
    u8 mDeparture, mArrival;
    f32 mLiftOff, mSetDown;
    s32 mFollowUp;
  };
  static const CarryRow* carryRowOf(s32 action);

  class cActCraneBase : public uOmSwitch::cActBase {
    ZE_DTI_DECLARE(cActCraneBase)
  public:
    uOm0927_Crane* getCrane() const;
  };
  class cActWaitInit : public cActCraneBase {
    ZE_DTI_DECLARE(cActWaitInit)
  public:
    void start() override;
    void move() override;
  };
  class cActMoveInit : public cActCraneBase {
    ZE_DTI_DECLARE(cActMoveInit)
  public:
    void start() override;
    void move() override;
  };
  class cActQuitInit : public cActCraneBase {
    ZE_DTI_DECLARE(cActQuitInit)
  public:
    void start() override;
    void move() override;
    void end() override;
  };
  class cActWaitBase : public uOmSwitch::cActWaitToOn {
    ZE_DTI_DECLARE(cActWaitBase)
  public:
    void start() override;
    void move() override {}
    uOm0927_Crane* getCrane() const;
  };
  class cActWait6 : public cActWaitBase {
    ZE_DTI_DECLARE(cActWait6)
  public:
    void start() override;
  };
  class cActWait3 : public cActWaitBase {
    ZE_DTI_DECLARE(cActWait3)
  public:
    void start() override;
  };
  class cActWait3Alt : public cActWaitBase {
    ZE_DTI_DECLARE(cActWait3Alt)
  public:
    void start() override;
  };
  // The carrying moves share one pattern, read from their row.
  class cActCarry : public cActCraneBase {
    ZE_DTI_DECLARE(cActCarry)
  public:
    void start() override;
    void move() override;
    void end() override;
  };
  class cActMoveAB : public cActCarry {
    ZE_DTI_DECLARE(cActMoveAB)
  };
  class cActMoveBA : public cActCarry {
    ZE_DTI_DECLARE(cActMoveBA)
  };
  class cActMoveCD : public cActCarry {
    ZE_DTI_DECLARE(cActMoveCD)
  };
  class cActMoveDC : public cActCarry {
    ZE_DTI_DECLARE(cActMoveDC)
  };
  class cActMoveAC : public cActCarry {
    ZE_DTI_DECLARE(cActMoveAC)
  public:
    void start() override;
    void move() override;
    void end() override;
  };
  // The empty moves between the stations.
  class cActMoveEmpty : public cActCraneBase {
    ZE_DTI_DECLARE(cActMoveEmpty)
  public:
    void start() override;
    void move() override;
  };
  class cActMove63 : public cActMoveEmpty {
    ZE_DTI_DECLARE(cActMove63)
  };
  class cActMove36 : public cActMoveEmpty {
    ZE_DTI_DECLARE(cActMove36)
  };
  class cActSwitchOn : public uOmSwitch::cActSwitchOn {
    ZE_DTI_DECLARE(cActSwitchOn)
  public:
    void start() override;
    void move() override;
    s32 mMoveType = 0;
  };

  uOm0927_Crane();
  ~uOm0927_Crane() override;
  void init() override;
  void preDelete() override;
  const ResourceRow* getResourceTable() override;
  u32 getResourceCount() override { return 7; }
  const ActionRow* getActionTable() override;
  u32 getActionCount() override { return kActNum; }
  void onNetEvent(s32 player, s32 kind, s32 accept) override;
  bool isActivated() const override { return getSwitchState() == 1; }

  uOm0926_Container* getContainer(s32 k) const;
  void setContainers(uOm0926_Container* first, uOm0926_Container* second);
  uOmLadderV* getLadder(s32 k) const;
  // The spot byte of container k (1 or 2).
  void setSpot(s32 k, u8 spot);
  // The path-finding value under container k.
  void markUnder(s32 k, u8 value);
  void spawnEffect(u32 number);
  void replaceLoop(u32 number);
  void placeAtOrigin();
  // Both players' map displays shown or hidden.
  static void showMaps(bool on);
  // The move type the switch press starts (the object's first shared word).
  s32 getMoveWord() const { return s32(mShared[1]); }
  void setMoveWord(s32 v) { mShared[1] = u32(v); }

  s32 mCraneState = 0;
  u8 mSpot1 = 0;
  u8 mSpot2 = 0;
  u8 mbFinal = 0;
  u8 mbFirstStart = 1;
  cUnitHandle mpContainer[2];
  cUnitHandle mpLadder[2];
  s32 mLoopEffect = -1;
  // Requests naming no player of a slot or a kind the crane does not take.
  u32 mDroppedRequests = 0;
};
