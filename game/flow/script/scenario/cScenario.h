// Scenario triggers: a condition tested every frame (a trigger zone, a
// validity window on the story progress number, a game flag that remembers
// an earlier hit) and a task that runs when it holds. The boot type says how
// zone presence turns into firing; the task type what happens. Triggers end
// themselves through their status bits: finished (0x2), then retired (0x20)
// by the scenario system, which deletes them on a later frame.
#pragma once

#include "core/math/ZeVector.h"
#include "core/object/ZeObject.h"
#include "game/flow/script/scenario/cScenarioArg.h"
#include "game/flow/script/scenario/cScenarioParam.h"

class AreaHitShape;
class cActionButton;
class cAreaHit;
class cUnit;

// One record of a scenario list: the three objects it owns.
class cScenarioData : public ZeObject {
  ZE_DTI_DECLARE(cScenarioData)
public:
  cScenarioData() = default;
  ~cScenarioData() override;
  cScenarioData(const cScenarioData&) = delete;
  cScenarioData& operator=(const cScenarioData&) = delete;

  void registerProperties(ZePropertyList* list) override;

  cScenarioParam* mpParam = nullptr;
  AreaHitShape* mpShape = nullptr;
  cScenarioArg* mpArg = nullptr;
};

class cScenario : public ZeObject {
  ZE_DTI_DECLARE(cScenario)
public:
  enum : u32 {
    kStatusFired = 0x1,        // fired in this update
    kStatusFinished = 0x2,     // the task answered 2
    kStatusStopped = 0x4,      // the update does nothing
    kStatusHasFired = 0x8,     // fired at least once
    kStatusRemembered = 0x10,  // a remembered hit counts as being inside
    kStatusRetired = 0x20,     // the scenario system deletes it
    kStatusTemporary = 0x40,   // made at run time by code
  };
  enum : u32 { kInternalZone = 0x1, kInternalEnded = 0x4, kInternalButtons = 0x8 };
  enum : u32 { kCheckAny = 0, kCheckAll = 1, kCheckNever = 2 };
  static constexpr u32 kSlotNum = 4;
  // The zone attribute bits a shape's angle and facing flags add.
  static constexpr u32 kZoneAngleFlag = 0x200000, kZoneTowardFlag = 0x400000;
  // The largest game flag number.
  static constexpr u32 kFlagNoMax = 255;

  cScenario();
  ~cScenario() override;
  cScenario(const cScenario&) = delete;
  cScenario& operator=(const cScenario&) = delete;

  void registerProperties(ZePropertyList* list) override;

  virtual void setTaskType(u32 type);       // slot 5
  virtual void update();                    // slot 6
  virtual cAreaHit* createAreaHit();        // slot 7
  virtual void releaseAreaHit();            // slot 8
  virtual cActionButton** createButtons();  // slot 9
  virtual void removeButtons();             // slot 10

  void runTask();
  void runEndStep();
  // The firing sequence: clears the remembered hit, marks fired, writes the hit memory.
  void fire();
  void writeHitMemory();
  // True (and the remembered-hit bit set) when the hit memory's flag is set already.
  bool restoreHitMemory();
  void setActive(bool stop);
  void setStatusFlag02() { mStatus |= kStatusFinished; }
  u32 setStatusBits(u32 mask, bool on);
  bool testStatus(u32 mask) const { return (mStatus & mask) != 0; }
  bool isFiredNow() const { return testStatus(kStatusFired); }
  bool isStopped() const { return testStatus(kStatusStopped); }
  bool hasFired() const { return testStatus(kStatusHasFired); }
  bool isStatusDone() const { return testStatus(kStatusFinished | kStatusRetired); }
  // Not stopped, finished or retired, and the progress number below mSceNo.
  bool isLive() const;
  bool isFlagConditionMet() const;
  bool wasFlagConditionMet() const;
  bool isPlayerInArea(s32 slot) const;
  bool checkUnitInShape(cUnit* unit) const;
  bool checkPointInShape(const ZeVector3& point, f32 radius) const;
  bool isButtonPushed(s32 slot) const;
  void setButtonEnable(s32 slot, u8 value);
  void setDetectAttr(u32 value);
  void applyParamStatus() { mStatus = mpParam ? mpParam->mStatus : 0; }

  cScenarioParam* getParam() const { return mpParam; }
  void setParam(cScenarioParam* param);
  cScenarioArg* getArg() const { return mpArg; }
  void setArg(cScenarioArg* arg);
  cAreaHit* getAreaHit() const { return mpAreaHit; }
  // A player slot's prompt; null without prompts, for an empty entry or a slot above 3.
  cActionButton* getButton(s32 slot) const {
    return mpButtons && slot >= 0 && slot < s32(kSlotNum) ? mpButtons[slot] : nullptr;
  }
  AreaHitShape* getShape() const;
  // Copies the shape into the zone (made when absent) and deletes it.
  void setShape(AreaHitShape* shape);
  void setName(const char* name);
  void setTaskFunc(cScenarioArg::TaskFunc func) { mpTaskFunc = func; }
  void setEndFunc(cScenarioArg::EndFunc func) { mpEndFunc = func; }
  cScenarioArg::TaskFunc getTaskFunc() const { return mpTaskFunc; }
  cScenarioArg::EndFunc getEndFunc() const { return mpEndFunc; }
  u32 getTaskType() const { return mpParam ? mpParam->mTaskType : 0; }
  void setBootType(u32 type) {
    if (mpParam) mpParam->mBootType = type;
  }
  u32 getBootType() const { return mpParam ? mpParam->mBootType : 0; }
  u32 getPriority() const { return mpParam ? mpParam->mPriority : 0; }
  u32 getInternal() const { return mInternal; }
  u32 getPrevHitBits() const { return mPrevHitBits; }
  u32 getHitBits() const;

  // The task routines of the task types (3-6); null for the others.
  static cScenarioArg::TaskFunc lookupTaskFunc(u32 type);
  // The end routines of the task types: none.
  static cScenarioArg::EndFunc lookupEndFunc(u32) { return nullptr; }
  // The live user's story progress number (0 without the information manager).
  static u32 progressNo();
  // The frame's delta time in seconds (1/30 without the frame-rate system).
  static f32 deltaSec();
  // This machine is the session's host (or plays alone).
  static bool isSessionHost();

  u32 mStatus = 0;
  u32 mRow = 0;  // the row the scenario system keeps it in

private:
  bool testHitBits(u32 bits) const;
  // The flag-number guard of the hit memory: numbers above 255 are ignored.
  bool hitMemoryFlag() const;
  bool isHitMemoryType() const;
  // Boot types 5 and 6.
  void updatePrompts(bool single);
  cAreaHit* getShapeZone() const { return mpAreaHit; }
  AreaHitShape* getShapeProperty() const { return getShape(); }
  void setShapeProperty(AreaHitShape* shape) { setShape(shape); }
  const char* getNameProperty() const { return ""; }
  void setNameProperty(const char* name) { setName(name); }
  u32 getPriorityProperty() const { return getPriority(); }
  u32 getTaskTypeProperty() const { return getTaskType(); }
  u32 getBootTypeProperty() const { return getBootType(); }
  void ignoreU32(u32) {}

  cScenarioParam* mpParam = nullptr;  // owned
  cAreaHit* mpAreaHit = nullptr;
  cScenarioArg* mpArg = nullptr;  // owned
  cActionButton** mpButtons = nullptr;
  cScenarioArg::TaskFunc mpTaskFunc = nullptr;
  cScenarioArg::EndFunc mpEndFunc = nullptr;
  u32 mPrevHitBits = 0;
  u32 mInternal = 0;
};
