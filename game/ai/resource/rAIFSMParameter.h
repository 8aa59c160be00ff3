// The operands of a state-machine resource's conditions: each resource
// parameter class names its run-time twin (cAIFSMParameter.h), copies its
// fields into it and takes them back.
#pragma once

#include "core/ZeString.h"
#include "game/ai/resource/rAIFSM.h"

// Pairs each kind of condition operand with one run-time class and holds the values that the
// document stores for it. The base carries the name and the virtual copy interface; a derived kind
// extends registerProperties, copyFrom and copyTo, and each of these calls the version of its
// parent class before handling its own fields. ParamArrayProperty does this through ParamProperty,
// the other kinds directly through the base. ParamSubCondition is the one kind that owns another
// object, and through it operands can nest.
class rAIFSMParameter : public ZeObject {
  ZE_DTI_DECLARE(rAIFSMParameter)
public:
  void registerProperties(ZePropertyList* list) override;
  // Slots 5 to 7. Both copies fail for a null or mismatched twin; the name
  // goes to the twin only with copyNames, and always comes back. `level` is
  // this parameter's depth below the document root.
  virtual bool copyFrom(const cAIFSMParameter* runtime, u32 level);
  virtual bool copyTo(cAIFSMParameter* runtime, bool copyNames, u32 level) const;
  // The name must be that of a class that copyTo of the same kind accepts. ParamConstS32, for
  // example, names cAIFSM::ParamConstS32, and its copies return false for an object that is
  // neither that class nor derived from it.
  virtual const char* getRuntimeClassName() const { return "cAIFSMParameter"; }

  // These short forms start at depth 0 and forward to the virtual versions, so the override of the
  // actual kind runs. An override hides them by name, which is why each derived class repeats the
  // two using-declarations; a new kind needs them as well.
  bool copyFrom(const cAIFSMParameter* runtime) { return copyFrom(runtime, 0); }
  bool copyTo(cAIFSMParameter* runtime, bool copyNames) const { return copyTo(runtime, copyNames, 0); }

  ZeString mParameterName;
};

// Operand that refers to a property by name instead of holding a value. Only names are stored
// here; pointers to the owner and the property exist only in the twin.
class rAIFSM::ParamProperty : public rAIFSMParameter {
  ZE_DTI_DECLARE(ParamProperty)
public:
  using rAIFSMParameter::copyFrom;
  using rAIFSMParameter::copyTo;
  void registerProperties(ZePropertyList* list) override;
  bool copyFrom(const cAIFSMParameter* runtime, u32 level) override;
  bool copyTo(cAIFSMParameter* runtime, bool copyNames, u32 level) const override;
  const char* getRuntimeClassName() const override { return "cAIFSM::ParamProperty"; }

  // Copied to the twin as text in every case, and also looked up in the owner's property list when
  // a singleton owner is found.
  ZeString mPropertyName;
  ZeString mOwnerName;  // class name of the singleton owner
  // When false, copyTo ignores mOwnerName and leaves the twin unbound.
  bool mbSingletonOwner = false;
};

// Adds an element index to a property reference. Owner lookup and binding are inherited, so a
// change to ParamProperty's copies affects this kind too.
class rAIFSM::ParamArrayProperty : public rAIFSM::ParamProperty {
  ZE_DTI_DECLARE(ParamArrayProperty)
public:
  using rAIFSMParameter::copyFrom;
  using rAIFSMParameter::copyTo;
  void registerProperties(ZePropertyList* list) override;
  bool copyFrom(const cAIFSMParameter* runtime, u32 level) override;
  bool copyTo(cAIFSMParameter* runtime, bool copyNames, u32 level) const override;
  const char* getRuntimeClassName() const override { return "cAIFSM::ParamArrayProperty"; }

  u32 mIndex = 0;
};

class rAIFSM::ParamConstS32 : public rAIFSMParameter {
  ZE_DTI_DECLARE(ParamConstS32)
public:
  using rAIFSMParameter::copyFrom;
  using rAIFSMParameter::copyTo;
  void registerProperties(ZePropertyList* list) override;
  bool copyFrom(const cAIFSMParameter* runtime, u32 level) override;
  bool copyTo(cAIFSMParameter* runtime, bool copyNames, u32 level) const override;
  const char* getRuntimeClassName() const override { return "cAIFSM::ParamConstS32"; }
  s32 mConstS32 = 0;
};

class rAIFSM::ParamConstF32 : public rAIFSMParameter {
  ZE_DTI_DECLARE(ParamConstF32)
public:
  using rAIFSMParameter::copyFrom;
  using rAIFSMParameter::copyTo;
  void registerProperties(ZePropertyList* list) override;
  bool copyFrom(const cAIFSMParameter* runtime, u32 level) override;
  bool copyTo(cAIFSMParameter* runtime, bool copyNames, u32 level) const override;
  const char* getRuntimeClassName() const override { return "cAIFSM::ParamConstF32"; }
  f32 mConstF32 = 0.0f;
};

// The value is kept as a signed s32 and registered as such, although it is named as a bit flag.
class rAIFSM::ParamBitFlag32 : public rAIFSMParameter {
  ZE_DTI_DECLARE(ParamBitFlag32)
public:
  using rAIFSMParameter::copyFrom;
  using rAIFSMParameter::copyTo;
  void registerProperties(ZePropertyList* list) override;
  bool copyFrom(const cAIFSMParameter* runtime, u32 level) override;
  bool copyTo(cAIFSMParameter* runtime, bool copyNames, u32 level) const override;
  const char* getRuntimeClassName() const override { return "cAIFSM::ParamBitFlag32"; }
  s32 mBitFlag32 = 0;
};

class rAIFSM::ParamBitNo32 : public rAIFSMParameter {
  ZE_DTI_DECLARE(ParamBitNo32)
public:
  using rAIFSMParameter::copyFrom;
  using rAIFSMParameter::copyTo;
  void registerProperties(ZePropertyList* list) override;
  bool copyFrom(const cAIFSMParameter* runtime, u32 level) override;
  bool copyTo(cAIFSMParameter* runtime, bool copyNames, u32 level) const override;
  const char* getRuntimeClassName() const override { return "cAIFSM::ParamBitNo32"; }
  s32 mBitNo32 = 0;
};

class rAIFSM::ParamConstString : public rAIFSMParameter {
  ZE_DTI_DECLARE(ParamConstString)
public:
  using rAIFSMParameter::copyFrom;
  using rAIFSMParameter::copyTo;
  void registerProperties(ZePropertyList* list) override;
  bool copyFrom(const cAIFSMParameter* runtime, u32 level) override;
  bool copyTo(cAIFSMParameter* runtime, bool copyNames, u32 level) const override;
  const char* getRuntimeClassName() const override { return "cAIFSM::ParamConstString"; }
  ZeString mConstString;
};

// Operand that is itself a condition, which lets conditions nest. It owns that condition, and its
// copies build a new one on the receiving side instead of sharing the pointer.
class rAIFSM::ParamSubCondition : public rAIFSMParameter {
  ZE_DTI_DECLARE(ParamSubCondition)
public:
  using rAIFSMParameter::copyFrom;
  using rAIFSMParameter::copyTo;
  // Has to be written out, because declaring the deleted copy constructor suppresses the implicit
  // default one.
  ParamSubCondition() = default;
  ~ParamSubCondition() override;
  // A member-wise copy would leave two operands deleting the same condition.
  ParamSubCondition(const ParamSubCondition&) = delete;
  ParamSubCondition& operator=(const ParamSubCondition&) = delete;
  void registerProperties(ZePropertyList* list) override;
  bool copyFrom(const cAIFSMParameter* runtime, u32 level) override;
  bool copyTo(cAIFSMParameter* runtime, bool copyNames, u32 level) const override;
  const char* getRuntimeClassName() const override { return "cAIFSM::ParamSubCondition"; }
  // Takes ownership, deleting the condition held before.
  void setSubCondition(Condition* condition);

  // Owned; null means that no condition is set, which both copies treat as a success.
  Condition* mpSubCondition = nullptr;
};
