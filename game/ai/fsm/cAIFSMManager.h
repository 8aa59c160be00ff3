// The state machines' function registry: the AI module "FSM" with which the
// owner classes (the scripted orders) register their actions by name at
// start-up, one record per owner class with its singleton owner, and the
// machines built through it.
#pragma once

#include "core/ZeString.h"
#include "core/object/ZeArray.h"
#include "core/object/ZePropertyList.h"
#include "game/ai/fsm/cAIFSMFunc.h"
#include "game/ai/toolkit/cAIModule.h"

class cAIFSM;
class rAIFSM;

class cAIFSMManager : public cAIModule {
  ZE_DTI_DECLARE(cAIFSMManager)
public:
  using Function = cAIFSMFunc::Function;
  static constexpr const char* kLabel = "FSM";

  // One registered action: its enter and per-frame functions.
  class ActionInfo : public ZeObject {
    ZE_DTI_DECLARE(ActionInfo)
  public:
    void set(const char* name, const ZeDTI* ownerClass, Function enter, Function update, const ZeDTI* paramClass);

    ZeString mActionName;
    cAIFSMFunc mEnterFunc;
    cAIFSMFunc mUpdateFunc;
    const ZeDTI* mpParamClass = nullptr;  // stored for the owners; the machines do not read it
  };
  // One owner class, with the object that declared itself its singleton.
  class OwnerInfo : public ZeObject {
    ZE_DTI_DECLARE(OwnerInfo)
  public:
    const ZeDTI* mpOwnerClass = nullptr;
    ZeObject* mpOwner = nullptr;
    ZePropertyList mPropertyList;  // what the singleton registered, newest first
  };

  explicit cAIFSMManager(const char* name = nullptr);
  ~cAIFSMManager() override;
  cAIFSMManager(const cAIFSMManager&) = delete;
  cAIFSMManager& operator=(const cAIFSMManager&) = delete;

  void registerProperties(ZePropertyList* list) override;  // slot 3

  // A name registered again keeps its place and takes every new value; the
  // owner class gets its record. Null only when memory runs out.
  ActionInfo* registerAction(const char* name, const ZeDTI* ownerClass, Function enter, Function update,
                             const ZeDTI* paramClass);
  // The owner class's record, made on first use (null for a null class).
  OwnerInfo* getOwnerInfo(const ZeDTI* ownerClass);
  // The object becomes its class's singleton; its properties go to the head of
  // the record's list and shadow those of an earlier singleton.
  OwnerInfo* registerOwner(ZeObject* object);

  // Names compare exactly, letter case included; the first match wins.
  ActionInfo* findActionInfo(const char* name) const;
  ActionInfo* findActionInfo(const ZeString& name) const { return findActionInfo(name.getText()); }
  OwnerInfo* findOwnerInfoByClass(const ZeDTI* ownerClass) const;
  OwnerInfo* findOwnerInfoByObject(const ZeObject* object) const;
  OwnerInfo* findOwnerInfoByClassName(const char* name) const;
  u32 getActionInfoNum() const { return mActionInfoList.mLength; }
  ActionInfo* getActionInfo(u32 n) const { return static_cast<ActionInfo*>(mActionInfoList.at(n)); }
  u32 getOwnerInfoNum() const { return mOwnerInfoList.mLength; }
  OwnerInfo* getOwnerInfoAt(u32 n) const { return static_cast<OwnerInfo*>(mOwnerInfoList.at(n)); }
  void clearInfos();

  // A machine filled from the resource, kept in the machine list; null (and
  // nothing kept) when the resource cannot fill it.
  cAIFSM* createMachine(rAIFSM* resource);
  // Takes ownership of a machine built elsewhere; false when the list cannot grow.
  bool addMachine(cAIFSM* machine);
  void resolveMachines();
  cAIFSM* findMachine(const char* name) const;
  u32 getMachineNum() const { return mMachineList.mLength; }
  cAIFSM* getMachine(u32 n) const;

  // The registry of the running AI system, null without one.
  static cAIFSMManager* get();

  ZeArray mActionInfoList;
  ZeArray mOwnerInfoList;
  ZeArray mMachineList;
  ZeString mLabel;
};
