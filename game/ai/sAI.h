// The AI system: the analysis, position and state-machine modules, held in
// the order they were registered and found by class and name. This form holds
// the modules and the system's place in the game's start-up and frame; the
// modules' own work is not here yet.
#pragma once

#include "core/object/cSystem.h"

class cAIFSMManager;
class cAIModule;
class cAINavMeshCostManager;
class cAIPathFinding;
class cAIPositionPickUp;
class cAIWayPoint;
class ZeDTI;

class sAI : public cSystem {
  ZE_DTI_DECLARE(sAI)
public:
  static constexpr u32 kModuleMax = 16;
  sAI();
  ~sAI() override;
  static sAI* get() { return spInstance; }

  static constexpr const char* kPathFindingName = "PATH_FINDING";

  // The system owns what it is given. A null module is refused; one past the
  // table's room is deleted and refused (and counted).
  bool registerModule(cAIModule* module);
  // A module made from a record of a class derived from cAIModule and given
  // the name; false (nothing made) for any other record.
  bool registerModule(const ZeDTI* dti, const char* name);
  // The stage's path finder, under "PATH_FINDING".
  bool registerPathFinding();
  // The first module of the class (or one derived from it) whose name equals
  // `name` without regard to letter case; without a name the first of the
  // class. An empty name finds only modules without one. Null when none.
  cAIModule* findModule(const ZeDTI* dti, const char* name) const;
  template <class T>
  T* findModule(const char* name = nullptr) const {
    return static_cast<T*>(findModule(&T::DTI, name));
  }
  // The typed lookups the AI users make.
  cAIPathFinding* findPathFinding(const char* name) const;
  cAINavMeshCostManager* findNavModule() const;
  cAIWayPoint* findWayPoint() const;
  cAIPositionPickUp* findPositionPickUp(const char* name) const;
  cAIFSMManager* findFSMManager(const char* name) const;
  u32 getModuleNum() const { return mModuleNum; }
  cAIModule* getModule(u32 i) const { return i < mModuleNum ? mpModule[i] : nullptr; }
  u32 getRefusedModules() const { return mRefusedModules; }

private:
  static sAI* spInstance;
  cAIModule* mpModule[kModuleMax] = {};
  u32 mModuleNum = 0;
  u32 mRefusedModules = 0;
};
