// Scenario triggers: a trigger's parameter block, its argument and the
// placement record of scenario lists, and the live trigger that the scenario
// system steps every frame. A trigger ends itself through its status bits:
// done (0x2), then removed on a later frame (0x20).
#pragma once

#include <memory>
#include <string>

#include "core/math/ZeVector.h"
#include "core/object/ZeObject.h"

class AreaHitShape;
class cUnit;

// The parameter block of a trigger: what kind of trigger it is, the game flag
// it waits for, its priority and the finish callback that scripts install.
class cScenarioParam : public ZeObject {
  ZE_DTI_DECLARE(cScenarioParam)
public:
  using FinishCallback = void (*)(void* userData);

  void registerProperties(ZePropertyList* list) override;

  s32 mType = 0;
  s32 mFlagNo = 0;
  s32 mPriority = 0;
  // Installed by the stage's scripts; documents do not carry it.
  FinishCallback mpFinish = nullptr;
};

// The trigger argument: a value and a word for the trigger's owner.
class cScenarioArg : public ZeObject {
  ZE_DTI_DECLARE(cScenarioArg)
public:
  void registerProperties(ZePropertyList* list) override;

  s32 mValue = 0;
  u32 mWord = 0;
};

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
    kStatusEnable = 0x1,
    kStatusDone = 0x2,
    kStatusFinished = 0x4,  // the finish callback has run
    kStatusReadyA = 0x8,
    kStatusReadyB = 0x10,
    kStatusRemove = 0x20,
    kStatusReset = 0x40,
  };

  cScenario();
  ~cScenario() override;
  cScenario(const cScenario&) = delete;
  cScenario& operator=(const cScenario&) = delete;

  void registerProperties(ZePropertyList* list) override;

  // The first two operations after those of ZeObject.
  virtual void setKind(s32 kind) { mKind = kind; }
  virtual void step() { ++mStepCount; }

  bool isDone() const { return (mStatus & (kStatusDone | kStatusRemove)) != 0; }
  // Looks the callback up from the parameter once, then calls it with the user data.
  void runFinish();
  // Back to its start: not done, state 0.
  void reset();
  void takePriority() { mPriority = mpParam ? mpParam->mPriority : 0; }

  u32 isEnable() const { return mStatus & kStatusEnable; }
  s32 getState() const { return mState; }
  bool isActive() const { return (mStatus & kStatusEnable) && !isDone(); }
  s32 checkState(s32 a) const { return mState == a ? 1 : 0; }
  // The shape tests; false without a shape.
  bool checkSphere(const ZeVector3& pos, f32 radius) const;
  bool checkUnit(cUnit* unit) const;

  // The parameter, shape and argument: owned when the trigger made them,
  // borrowed from its placement record otherwise.
  void setParam(cScenarioParam* param, bool owned);
  void setShape(AreaHitShape* shape, bool owned);
  void setArg(cScenarioArg* arg, bool owned);
  cScenarioParam* getParam() const { return mpParam; }
  AreaHitShape* getShape() const { return mpShape; }
  cScenarioArg* getArg() const { return mpArg; }

  s32 mKind = 0;
  u32 mStatus = kStatusEnable;
  s32 mState = 0;
  s32 mPriority = 0;
  s32 mRow = 0;
  s32 mValue = 0;
  u32 mWord = 0;
  std::string mName;
  std::string mText;
  cUnit* mpOwner = nullptr;
  void* mpUserData = nullptr;
  u32 mStepCount = 0;

private:
  cScenarioParam* mpParam = nullptr;
  AreaHitShape* mpShape = nullptr;
  cScenarioArg* mpArg = nullptr;
  std::unique_ptr<cScenarioParam> mOwnedParam;
  std::unique_ptr<AreaHitShape> mOwnedShape;
  std::unique_ptr<cScenarioArg> mOwnedArg;
  cScenarioParam::FinishCallback mpFinish = nullptr;
  bool mbFinishLooked = false;
};
