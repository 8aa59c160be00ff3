// The conditions that guard a machine's transitions and the parameters they
// compare: constants, bit masks, properties of the agent's owner or of a
// registered singleton owner read by name, array elements, and the truth of
// another condition. Each parameter produces a typed value when asked.
#pragma once

#include "core/ZeString.h"
#include "game/ai/fsm/cAIFSM.h"

class ZeProperty;

class cAIFSMParameter : public ZeObject {
  ZE_DTI_DECLARE(cAIFSMParameter)
public:
  // Type codes of the last value (those of the property list).
  enum : u32 { kTypeNone = 0, kTypeBool = 3, kTypeS32 = 10, kTypeF32 = 12, kTypeString = 14 };

  // Slot 5: fills the value fields and answers `mType`; the base produces nothing.
  virtual u32 getValue(cAIFSMAgent* agent) { return mType; }
  // Slot 6: the resource class that stores this kind.
  virtual const char* getResourceClassName() const { return "rAIFSMParameter"; }

  // Float to integer toward zero, saturating; NaN gives 0.
  static s32 truncate(f32 value);

  ZeString mParameterName;
  u32 mType = kTypeNone;
  u8 mBool = 0;
  s32 mS32 = 0;
  f32 mF32 = 0.0f;
  ZeString mString;
};

class cAIFSM::ParamProperty : public cAIFSMParameter {
  ZE_DTI_DECLARE(ParamProperty)
public:
  ParamProperty() = default;
  explicit ParamProperty(const char* propertyName) : mPropertyName(propertyName) {}
  void registerProperties(ZePropertyList* list) override;
  u32 getValue(cAIFSMAgent* agent) override;
  const char* getResourceClassName() const override { return "rAIFSM::ParamProperty"; }

  // The record the value is read from: the agent's owner's by name, or the
  // singleton owner's, found once it has registered and kept from then on.
  const ZeProperty* findRecord(cAIFSMAgent* agent);
  // Reads the record's value into the value fields by its type code.
  u32 readValue(const ZeProperty& record);

  ZeString mPropertyName;
  const ZeProperty* mpProperty = nullptr;
  ZeObject* mpOwner = nullptr;
};

class cAIFSM::ParamArrayProperty : public cAIFSM::ParamProperty {
  ZE_DTI_DECLARE(ParamArrayProperty)
public:
  void registerProperties(ZePropertyList* list) override;
  u32 getValue(cAIFSMAgent* agent) override;
  const char* getResourceClassName() const override { return "rAIFSM::ParamArrayProperty"; }

  u32 mIndex = 0;
};

class cAIFSM::ParamConstS32 : public cAIFSMParameter {
  ZE_DTI_DECLARE(ParamConstS32)
public:
  void registerProperties(ZePropertyList* list) override;
  u32 getValue(cAIFSMAgent* agent) override;
  const char* getResourceClassName() const override { return "rAIFSM::ParamConstS32"; }
  s32 mConstS32 = 0;
};

class cAIFSM::ParamConstF32 : public cAIFSMParameter {
  ZE_DTI_DECLARE(ParamConstF32)
public:
  void registerProperties(ZePropertyList* list) override;
  u32 getValue(cAIFSMAgent* agent) override;
  const char* getResourceClassName() const override { return "rAIFSM::ParamConstF32"; }
  f32 mConstF32 = 0.0f;
};

class cAIFSM::ParamBitFlag32 : public cAIFSMParameter {
  ZE_DTI_DECLARE(ParamBitFlag32)
public:
  void registerProperties(ZePropertyList* list) override;
  u32 getValue(cAIFSMAgent* agent) override;
  const char* getResourceClassName() const override { return "rAIFSM::ParamBitFlag32"; }
  s32 mBitFlag32 = 0;
};

class cAIFSM::ParamBitNo32 : public cAIFSMParameter {
  ZE_DTI_DECLARE(ParamBitNo32)
public:
  void registerProperties(ZePropertyList* list) override;
  u32 getValue(cAIFSMAgent* agent) override;
  const char* getResourceClassName() const override { return "rAIFSM::ParamBitNo32"; }
  s32 mBitNo32 = 0;
};

class cAIFSM::ParamConstString : public cAIFSMParameter {
  ZE_DTI_DECLARE(ParamConstString)
public:
  void registerProperties(ZePropertyList* list) override;
  u32 getValue(cAIFSMAgent* agent) override;
  const char* getResourceClassName() const override { return "rAIFSM::ParamConstString"; }
  ZeString mConstString;
};

class cAIFSM::ParamSubCondition : public cAIFSMParameter {
  ZE_DTI_DECLARE(ParamSubCondition)
public:
  ParamSubCondition() = default;
  explicit ParamSubCondition(Condition* condition) : mpSubCondition(condition) {}
  ~ParamSubCondition() override;
  ParamSubCondition(const ParamSubCondition&) = delete;
  ParamSubCondition& operator=(const ParamSubCondition&) = delete;
  u32 getValue(cAIFSMAgent* agent) override;
  const char* getResourceClassName() const override { return "rAIFSM::ParamSubCondition"; }
  // Takes ownership, deleting the condition held before.
  void setSubCondition(Condition* condition);

  Condition* mpSubCondition = nullptr;
};

class cAIFSM::Condition : public ZeObject {
  ZE_DTI_DECLARE(Condition)
public:
  // Test codes; every other code is always false.
  enum : u32 {
    kIsTrue = 1,
    kIsNotTrue = 2,
    kEqual = 3,
    kNotEqual = 4,
    kLess = 5,
    kNotGreater = 6,
    kGreater = 7,
    kNotLess = 8,
    kAllBits = 9,
    kAnd = 16,
    kOr = 17,
    kAlways = 18,
  };

  Condition() = default;
  explicit Condition(const char* name) : mConditionName(name) {}
  ~Condition() override;
  Condition(const Condition&) = delete;
  Condition& operator=(const Condition&) = delete;

  bool evaluate(cAIFSMAgent* agent);

  // Each makes the new operands, then deletes the old ones and stores the code.
  // A null property name leaves that operand null.
  void setPropertyCompare(const char* nameA, u32 code, const char* nameB);
  void setConstS32Compare(const char* nameA, u32 code, s32 value);
  void setConstF32Compare(const char* nameA, u32 code, f32 value);
  // Each non-null condition is wrapped in a sub-condition operand that owns it.
  void setSubConditions(Condition* conditionA, u32 code, Condition* conditionB);
  void deleteParams();
  void deleteParam(u32 n);
  // Deletes operand n and stores `param` (owned) in its place; n is 0 or 1.
  void setParam(u32 n, cAIFSMParameter* param);
  cAIFSMParameter* getParam(u32 n) const { return n == 0 ? mpParamA : n == 1 ? mpParamB : nullptr; }

  ZeString mConditionName;
  cAIFSMParameter* mpParamA = nullptr;
  cAIFSMParameter* mpParamB = nullptr;
  u32 mCondition = 0;

private:
  // The comparison of a code on the values just produced; false without both operands.
  bool test(u32 code) const;
  void replaceParams(cAIFSMParameter* a, u32 code, cAIFSMParameter* b);
};
