// The AI system: every AI module of the game (path finders, blackboard,
// state-machine manager, way points, terrain analyzers, position pick-up,
// cost and flock managers) in one list linked through the modules themselves,
// in registration order. It makes modules from their class records, finds
// them by class and name for any AI user, and runs their clean-up and move.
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
  static constexpr const char* kPathFindingName = "PATH_FINDING";
  static constexpr const char* kBlackBoardName = "BlackBoard";

  // A cursor over the module list for the tools; the game makes none.
  class Iterator : public ZeObject {
    ZE_DTI_DECLARE(Iterator)
  public:
    cAIModule* mpModule = nullptr;
  };

  sAI();
  ~sAI() override;
  static sAI* get() { return spInstance; }

  void registerProperties(ZePropertyList* list) override;
  void cleanup() override;
  // Runs every module's move unless the game is paused with no frame step pending.
  void move() override;

  // Makes a module of a class strictly below cAIModule, names it and appends
  // it; a record without a parent, of another class, or whose instance
  // cannot be made registers nothing.
  void registerModule(const ZeDTI* record, const char* name);
  // Appends a module made by the caller (null is ignored); the list owns it.
  void appendModule(cAIModule* module);
  void registerBlackBoard();
  void registerPathFinding();
  // A path finder (under "PATH_FINDING", or `name`) holding the stage's mesh
  // at `path`, loaded at once; the path finder keeps the only reference.
  void loadNavigationMesh(const char* path);
  void addPathFinding(const char* path, const char* name);

  // Each destroys the first match; false (list unchanged) when none.
  bool removeModule(const ZeDTI* record);
  bool removeModuleByName(const char* name);
  bool removeModuleAt(u32 n);
  void deleteAllModules();

  // The first module, in list order, of the class or one derived from it
  // whose name matches: a null name matches any; names match ignoring ASCII
  // case at equal length, and "" only modules without a name. Null when none.
  cAIModule* findModule(const ZeDTI* record, const char* name) const;
  template <class T>
  T* findModule(const char* name = nullptr) const {
    return static_cast<T*>(findModule(&T::DTI, name));
  }
  cAIModule* findModuleByName(const char* name) const;
  cAIModule* getModule(u32 n) const;
  u32 getModuleNum() const;
  cAIModule* getFirstModule() const { return mpModule; }

  cAIPathFinding* findPathFinding(const char* name) const;
  cAINavMeshCostManager* findNavModule() const;
  cAIWayPoint* findWayPoint() const;
  cAIPositionPickUp* findPositionPickUp(const char* name) const;
  cAIFSMManager* findFSMManager(const char* name) const;

private:
  void unlinkModule(cAIModule* module);
  // The property list's view of the list.
  ZeObject* getModuleAt(u32 n);
  void setModuleAt(ZeObject* module, u32 n);
  u32 getModuleCount() { return getModuleNum(); }
  void resizeModules(u32) {}

  static sAI* spInstance;
  cAIModule* mpModule = nullptr;  // head of the list
};
