// The flag lift of the S2xx stages (object 0x0892): it stands frozen until
// game flag 64 is raised, consumes the flag and plays its move motion at
// half speed, carrying stage collision part 5 with it. Its player event
// (cActPlWait) holds a player on it for as long as a scripted order keeps
// him there; the lift never starts it itself.
#pragma once

#include "core/unit/cUnitHandle.h"
#include "game/object/uObjModel.h"
#include "game/pawn/work/cAction.h"
#include "game/pawn/work/cEventAct.h"

class uPlayer;

class uOm0892_Lift : public uObjModel {
  ZE_DTI_DECLARE(uOm0892_Lift)
public:
  static constexpr u32 kKindId = 0x06089200u;
  enum Act : s32 { kActWait, kActMove, kActNum };
  static constexpr u32 kMoveFlag = 64;
  static constexpr s32 kCollisionPart = 5;
  static constexpr u32 kCollisionGroup = 0;
  static constexpr f32 kMoveSpeed = 0.5f;

  class cActBase : public cAction {
    ZE_DTI_DECLARE(cActBase)
  public:
    void start() override;
    void end() override;
    void move() override;
    virtual void onStart(uOm0892_Lift&) {}
    virtual void onEnd(uOm0892_Lift&) {}
    virtual void onMove(uOm0892_Lift&) {}
    uOm0892_Lift* getLift() const;
    u16 mStep = 0;
  };
  class cActWait : public cActBase {
    ZE_DTI_DECLARE(cActWait)
  public:
    void onStart(uOm0892_Lift& lift) override;
    void onMove(uOm0892_Lift& lift) override;
  };
  class cActMove : public cActBase {
    ZE_DTI_DECLARE(cActMove)
  public:
    void onStart(uOm0892_Lift& lift) override;
    void onMove(uOm0892_Lift& lift) override;
  };
  // The player's side: a player (owner) and the lift (partner).
  class cActPlBase : public cEventAct {
    ZE_DTI_DECLARE(cActPlBase)
  public:
    void start() override;
    void end() override;
    s32 eventMove() override;
    virtual void onStart(uPlayer&, uOm0892_Lift&) {}
    virtual void onEnd(uPlayer&, uOm0892_Lift&) {}
    virtual s32 onEventMove(uPlayer&, uOm0892_Lift&) { return kStateRunning; }
    uPlayer* getPlayer() const;
    uOm0892_Lift* getLift() const;
    cUnitHandle mpPlayer;
    cUnitHandle mpLift;
    u16 mStep = 0;
  };
  // Holds the player until another action replaces the event.
  class cActPlWait : public cActPlBase {
    ZE_DTI_DECLARE(cActPlWait)
  public:
    s32 onEventMove(uPlayer&, uOm0892_Lift&) override { return kStateRunning; }
  };

  ~uOm0892_Lift() override;
  void init() override;
  void preDelete() override;
  const ResourceRow* getResourceTable() override;
  u32 getResourceCount() override { return 5; }
  const ActionRow* getActionTable() override;
  u32 getActionCount() override { return kActNum; }
  // Collision part 5 placed at the lift: its yaw and position.
  void placeCollision(bool reset);
};
