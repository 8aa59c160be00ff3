// The AI system's modules: the named objects `sAI` holds and finds by class and
// name (names compare without regard to letter case). This form carries the
// path-finding, way-point, cost, flock and state-machine modules with the
// values the game gives them at start-up; their own work is not here yet.
#pragma once

#include <mutex>
#include <vector>

#include "core/ZeString.h"
#include "core/math/ZeVector.h"
#include "core/object/ZeObject.h"
#include "resource/cResourceRef.h"

class cAIFSMAgent;
struct ZeCapsule;
class rAIWayPoint;

class cAIModule : public ZeObject {
  ZE_DTI_DECLARE(cAIModule)
public:
  static constexpr u32 kNameBytes = 32;  // the fixed name stores of the position objects
  explicit cAIModule(const char* name = nullptr);
  ~cAIModule() override = default;
  void setName(const char* name) { mModuleName = name; }
  const char* getName() const { return mModuleName.getText(); }
  // The AI system's clean-up and per-frame passes; nothing in the base.
  virtual void cleanup() {}
  virtual void move() {}

  // AI modules live in the "Unit" heap, 16-byte aligned.
  static void* operator new(size_t size) noexcept;
  static void operator delete(void* p) noexcept;

  ZeString mModuleName;
  // The AI system's list runs through its modules.
  cAIModule* mpNextModule = nullptr;
  cAIModule* mpPrevModule = nullptr;
};

// The navigation module: the graph that paths are found over.
class cAIPathFinding : public cAIModule {
  ZE_DTI_DECLARE(cAIPathFinding)
public:
  using cAIModule::cAIModule;
  // Takes the stage's navigation mesh ("nav"), held by one reference, and
  // builds the search graph over it; null releases the graph.
  void setNavigationMesh(cResource* mesh);
  cResource* getNavigationMesh() const { return mMesh.get(); }
  // Drops the mesh and its graph (the stage's end).
  void releaseGraph() { setNavigationMesh(nullptr); }
  bool hasGraph() const { return mMesh.get() != nullptr; }
  // Path finding switched off: the users walk straight.
  void setEnable(bool on) { mbEnable = on; }
  bool isEnable() const { return mbEnable; }

  // One face of the search graph: a triangle and the faces across its edges
  // (-1: none). The mesh's reader fills the graph; callers and tests may too.
  struct Node {
    ZeVector3 mVertex[3];
    s32 mLink[3] = {-1, -1, -1};
    u32 mAttr = 0;  // attribute bits (0x200000: a unit stands on it)
    ZeVector3 getCenter() const { return (mVertex[0] + mVertex[1] + mVertex[2]) * (1.0f / 3.0f); }
  };
  // The start and goal of the next trace.
  struct Query {
    const Node* mpStart = nullptr;
    const Node* mpGoal = nullptr;
    u32 mValue = 0;
  };
  static constexpr f32 kProbeRaise = 5.0f;
  static constexpr f32 kSearchLimit = 100000.0f;

  // The face under the position (probe raised 5; the highest one below the
  // probe), else the face whose centre is nearest within the search limit;
  // null when none.
  const Node* findNodeAt(const ZeVector3& position) const;
  void setQuery(const Node* start, const Node* goal, u32 value);
  const Query& getQuery() const { return mQuery; }
  s32 getNodeIndex(const Node* node) const;
  // Sets (set) or clears the attribute bit on every face the capsule, carried
  // by the matrix (null: none), overlaps; under the module's lock.
  void setAttrInCapsule(const ZeCapsule& capsule, const ZeMatrix* matrix, u32 bit, bool set);

  std::vector<Node> mNode;
  bool mbEnable = true;

private:
  cResourceRef mMesh;
  Query mQuery;
  std::mutex mAttrLock;
};

// The stage's way points ("way"), held for the AI users: the position
// pick-up takes its candidates from them.
class cAIWayPoint : public cAIModule {
  ZE_DTI_DECLARE(cAIWayPoint)
public:
  using cAIModule::cAIModule;
  // Holds the resource by one reference and gives back the one held before;
  // null releases it.
  void setWayPoint(rAIWayPoint* resource);
  void releaseWayPoint() { mWayPoint.set(nullptr); }
  rAIWayPoint* getWayPoint() const;

private:
  cResourceRef mWayPoint;
};

class cAIFlockManager : public cAIModule {
  ZE_DTI_DECLARE(cAIFlockManager)
public:
  // One member of this frame's flock: where it stands, its two distances, a
  // vector the flock fills, and its life.
  struct Element {
    ZeVector3 mPos;
    f32 mValue1 = 0;
    ZeVector3 mVec;
    f32 mValue2 = 0;
    s32 mLife = 0;
  };
  static constexpr u32 kElementMax = 256;

  explicit cAIFlockManager(const char* name = nullptr, u32 value = 0) : cAIModule(name), mValue(value) {}
  u32 getValue() const { return mValue; }
  // Appends to the fixed buffer; false (nothing written) once it is full.
  bool addElement(const ZeVector3& pos, f32 value1, f32 value2, s32 life);
  u32 getElementNum() const { return mElementNum; }
  const Element* getElement(u32 n) const { return n < mElementNum ? &mElement[n] : nullptr; }
  // The frame's list starts empty again.
  void clearElements() { mElementNum = 0; }

private:
  u32 mValue;
  u32 mElementNum = 0;
  Element mElement[kElementMax];
};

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
