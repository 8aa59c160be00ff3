// The AI system: the analysis, position and state-machine modules, held in
// the order they were registered and found by class and name. This form holds
// the modules and the system's place in the game's start-up and frame; the
// modules' own work is not here yet.
#pragma once

#include "core/object/cSystem.h"

class cAIModule;
class cAIPathFinding;
class ZeDTI;

class sAI : public cSystem {
  ZE_DTI_DECLARE(sAI)
public:
  static constexpr u32 kModuleMax = 16;
  sAI();
  ~sAI() override;
  static sAI* get() { return spInstance; }

  // The system owns what it is given. A null module is refused; one past the
  // table's room is deleted and refused (and counted).
  bool registerModule(cAIModule* module);
  // The first module of the class (or one derived from it) with that name;
  // without a name the first of the class. Null when none.
  cAIModule* findModule(const ZeDTI* dti, const char* name) const;
  template <class T>
  T* findModule(const char* name = nullptr) const {
    return static_cast<T*>(findModule(&T::DTI, name));
  }
  // The path-finding module registered under the key (null: the first one).
  cAIPathFinding* findPathFinding(const char* key) const;
  u32 getModuleNum() const { return mModuleNum; }
  cAIModule* getModule(u32 i) const { return i < mModuleNum ? mpModule[i] : nullptr; }
  u32 getRefusedModules() const { return mRefusedModules; }

private:
  static sAI* spInstance;
  cAIModule* mpModule[kModuleMax] = {};
  u32 mModuleNum = 0;
  u32 mRefusedModules = 0;
};
