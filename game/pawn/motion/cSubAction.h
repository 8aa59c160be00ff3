// Sub-actions: small event actions a stage script pushes onto a pawn to make
// it do one thing outside its action table. Motion, the one concrete kind,
// plays one motion on the pawn's base layer and stays until replaced.
#pragma once

#include "core/unit/cUnitHandle.h"
#include "game/pawn/work/cEventAct.h"

class uPawn;

class cSubAction {
public:
  // Binds the action to its owner when the owner is a pawn.
  class Base : public cEventAct {
    ZE_DTI_DECLARE(Base)
  public:
    // The pawn = the owner when it is a pawn (the step bytes are cleared
    // then); null otherwise.
    void bindPawn();
    // The same check, the step bytes left alone.
    void refreshPawn();
    uPawn* getPawn() const;

    cUnitRef<uPawn> mpPawn;
  };

  class Motion : public Base {
    ZE_DTI_DECLARE(Motion)
  public:
    // The event motion list of the running stage goes into this motion-list
    // slot of the pawn, so list-15 motions name the stage's event motions.
    static constexpr u32 kEventMotionListSlot = 15;

    void set(u32 motionNo, f32 blend, f32 startFrame, f32 speed, u32 attributes);
    void start() override { startMotion(); }
    // Move and end only follow the owner: the state init gave stays while
    // the sub-action runs.
    void move() override { refreshPawn(); }
    void end() override { refreshPawn(); }
    // False without a pawn or when the model does not take the motion.
    bool startMotion();

    u32 mMotionNo = 0;  // list in bits 8-11, index in bits 0-7
    f32 mBlend = 10.0f;
    f32 mStartFrame = 0.0f;
    f32 mSpeed = 1.0f;
    u32 mAttributes = 0;
  };
};
