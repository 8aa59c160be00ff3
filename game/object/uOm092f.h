// The shell battery of the dock: six shells in two rows of three, fired one
// after another while the switch at set number 0 (group 40) is on; then it
// recoils, reloads and waits for the switch to go off before the next volley.
#pragma once

#include "core/unit/cUnitHandle.h"
#include "game/object/uObjModel.h"
#include "game/pawn/work/cAction.h"
#include "game/pawn/work/cEventAct.h"

class uOmSwitch;
class uWpShell;

class uOm092f : public uObjModel {
  ZE_DTI_DECLARE(uOm092f)
public:
  static constexpr u32 kKindId = 0x06092F00u;
  static constexpr s32 kShellNum = 6;
  static constexpr u32 kShellKind = 7, kShellId = 331;
  static constexpr u8 kSwitchGroup = 40;
  static constexpr s16 kSwitchSetNo = 0;
  static constexpr f32 kSwitchOnTime = 30.0f;
  static constexpr f32 kShellGap = 0.1f;
  static constexpr f32 kColumnStep = 49.54f, kShellHeight = 72.885f, kRowStep = -48.59f;
  enum Step : u8 { kStepReady = 1, kStepFire = 2, kStepRecoil = 3, kStepWaitOff = 4, kStepReturn = 5 };

  // Where shell n sits in the battery's frame.
  static ZeVector3 shellOffset(s32 n) {
    return ZeVector3(f32(n % 3) * kColumnStep - kColumnStep, kShellHeight, f32(n / 3) * kRowStep);
  }

  class cActBase : public cAction {
    ZE_DTI_DECLARE(cActBase)
  public:
    void start() override;
    void move() override;
    void end() override;
    virtual void onStart(uOm092f&) {}
    virtual void onEnd(uOm092f&) {}
    virtual void onMove(uOm092f&) {}
    uOm092f* getBattery() const;
    uOmSwitch* getSwitch() const;
    uWpShell* getShell(s32 n) const;
    void spawnShell(uOm092f& battery, s32 n);
    void releaseShell(s32 n);
    // The switch at its set number, its on-time set; false while missing.
    bool findSwitch();
    cUnitHandle mpSwitch;
    cUnitHandle mpShell[kShellNum];
    f32 mTimer = 0.0f;
  };
  class cActFire : public cActBase {
    ZE_DTI_DECLARE(cActFire)
  public:
    void onStart(uOm092f& battery) override;
    void onMove(uOm092f& battery) override;
  };
  // A player event base no action of the battery starts.
  class cActPlBase : public cEventAct {
    ZE_DTI_DECLARE(cActPlBase)
  public:
    void start() override;
    void end() override;
    s32 eventMove() override;
    virtual void onStart() {}
    virtual void onEnd() {}
    virtual s32 onEventMove() { return kStateRunning; }
  };

  ~uOm092f() override;
  void init() override;
  void preDelete() override;
  const ResourceRow* getResourceTable() override;
  u32 getResourceCount() override { return 3; }
  const ActionRow* getActionTable() override;
};
