// Function bindings of the state machines' actions, and the base of the
// parameter objects those functions read.
#pragma once

#include "core/ZeString.h"
#include "core/object/ZeObject.h"

class cAIFSMAgent;

// One bound member function of an owner class. The owner's class is checked at
// every call, so one binding serves any object of the class and nothing else.
class cAIFSMFunc : public ZeObject {
  ZE_DTI_DECLARE(cAIFSMFunc)
public:
  // Run on the owner object with the running agent; null: nothing to run.
  using Function = void (ZeObject::*)(cAIFSMAgent* agent);

  cAIFSMFunc() = default;
  cAIFSMFunc(const char* name, const ZeDTI* ownerClass, Function function);
  // The owner class is the object's own class.
  cAIFSMFunc(const char* name, const ZeObject* owner, Function function);
  cAIFSMFunc(const cAIFSMFunc& other)
      : ZeObject(), mName(other.mName), mpOwnerClass(other.mpOwnerClass), mpFunction(other.mpFunction) {}
  cAIFSMFunc& operator=(const cAIFSMFunc& other) {
    mName = other.mName;
    mpOwnerClass = other.mpOwnerClass;
    mpFunction = other.mpFunction;
    return *this;
  }

  // Nothing happens for a null owner, a null function or an owner that is not
  // of the owner class. Inline: every state runs its actions through it.
  void call(ZeObject* owner, cAIFSMAgent* agent) const {
    if (mpFunction && accepts(owner)) (owner->*mpFunction)(agent);
  }
  // The same call without an agent.
  void call(ZeObject* owner) const { call(owner, nullptr); }
  // True when `owner` may run the function.
  bool accepts(const ZeObject* owner) const { return owner && mpOwnerClass && owner->isKindOf(mpOwnerClass); }

  ZeString mName;
  const ZeDTI* mpOwnerClass = nullptr;
  Function mpFunction = nullptr;
};

// Base of the parameter objects of actions: a machine lists them by
// `mParamName`, and a state's action names the one its functions receive.
class cAIFSMFuncParam : public ZeObject {
  ZE_DTI_DECLARE(cAIFSMFuncParam)
public:
  void registerProperties(ZePropertyList* list) override;  // slot 3
  // Slot 5: takes over the other object's values; the base has only the name.
  virtual void copyFrom(const cAIFSMFuncParam* other);

  ZeString mParamName;
};
