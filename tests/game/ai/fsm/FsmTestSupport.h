// Shared pieces of the state-machine tests: an owner class with a property of
// every type the parameters read and action functions that keep a journal,
// a sibling class, and an AI system holding the registry "FSM".
#pragma once

#include <string>
#include <vector>

#include "core/math/ZeVector.h"
#include "game/ai/fsm/cAIFSM.h"
#include "game/ai/fsm/cAIFSMAgent.h"
#include "game/ai/fsm/cAIFSMManager.h"
#include "game/ai/sAI.h"

class tFsmOwner : public ZeObject {
  ZE_DTI_DECLARE(tFsmOwner)
public:
  void registerProperties(ZePropertyList* list) override;

  // Journal lines: "enter <state>" or "update <state>", with "/<param>" when
  // the running action has a parameter object.
  void enter(cAIFSMAgent* agent) { note("enter", agent); }
  void update(cAIFSMAgent* agent) { note("update", agent); }
  void note(const char* what, cAIFSMAgent* agent);
  // The journal since the last take, one line per call, joined by ", ".
  std::string take();

  s8 mS8 = 0;
  s16 mS16 = 0;
  u8 mU8 = 0;
  u16 mU16 = 0;
  u32 mU32 = 0;
  s32 mS32 = 0;
  bool mBool = false;
  f32 mF32 = 0.0f;
  ZeString mString;
  u64 mU64 = 0;
  f64 mF64 = 0.0;
  ZeVector4 mVector{};
  u32 mKeys[4] = {};
  u32 mPlainKey = 0;  // the same type without the array attribute
  std::vector<std::string> mJournal;
};

// Of the owner's parent class but not of the owner's: may run no owner function.
class tFsmSibling : public ZeObject {
  ZE_DTI_DECLARE(tFsmSibling)
};

// An AI system with the registry, and "Act" registered with both functions.
struct FsmWorld {
  FsmWorld();
  cAIFSMManager* registry() const { return mAI.findFSMManager(nullptr); }
  // Registers `name` for tFsmOwner with the journal functions (each may be left out).
  void registerJournal(const char* name, bool enter = true, bool update = true);

  sAI mAI;
};

inline cAIFSMFunc::Function ownerFunction(void (tFsmOwner::*function)(cAIFSMAgent*)) {
  return static_cast<cAIFSMFunc::Function>(function);
}

// Everything a machine holds, nested machines included, as one text: two
// machines are equal when their texts are.
std::string dumpMachine(const cAIFSM& machine);
