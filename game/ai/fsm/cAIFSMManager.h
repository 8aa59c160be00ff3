// The state machines' function registry module.
#pragma once

#include <vector>

#include "core/ZeString.h"
#include "game/ai/toolkit/cAIModule.h"

class cAIFSMAgent;

// The state machines' function registry: the actions that the owner classes
// (the scripted orders) register by name at start-up, and one record per
// owner class. The machines themselves are not here yet.
class cAIFSMManager : public cAIModule {
  ZE_DTI_DECLARE(cAIFSMManager)
public:
  // Run on the owner object with the running agent; null: nothing to run.
  using Function = void (ZeObject::*)(cAIFSMAgent* agent);
  struct ActionInfo {
    ZeString mActionName;
    const ZeDTI* mpOwnerClass = nullptr;
    Function mEnterFunc = nullptr;
    Function mUpdateFunc = nullptr;
    const ZeDTI* mpParamClass = nullptr;
  };
  struct OwnerInfo {
    const ZeDTI* mpOwnerClass = nullptr;
    ZeObject* mpOwner = nullptr;  // the class's singleton owner, once one registers
  };

  using cAIModule::cAIModule;
  ~cAIFSMManager() override;
  // A name registered again keeps its place and takes every new value; the
  // owner class gets its record.
  ActionInfo* registerAction(const char* name, const ZeDTI* ownerClass, Function enter, Function update,
                             const ZeDTI* paramClass);
  // The owner class's record, made on first use.
  OwnerInfo* getOwnerInfo(const ZeDTI* ownerClass);
  // Names compare exactly, letter case included.
  ActionInfo* findActionInfo(const char* name) const;
  OwnerInfo* findOwnerInfoByClass(const ZeDTI* ownerClass) const;
  u32 getActionInfoNum() const { return u32(mActionInfo.size()); }
  ActionInfo* getActionInfo(u32 n) const { return n < mActionInfo.size() ? mActionInfo[n] : nullptr; }
  u32 getOwnerInfoNum() const { return u32(mOwnerInfo.size()); }
  void clearInfos();

private:
  std::vector<ActionInfo*> mActionInfo;
  std::vector<OwnerInfo*> mOwnerInfo;
};
