// The navigation module: the search graph over the stage's navigation mesh,
// the face lookup and the navigation marks units set on faces.
#pragma once

#include <mutex>
#include <vector>

#include "core/math/ZeVector.h"
#include "game/ai/toolkit/cAIModule.h"
#include "resource/cResourceRef.h"

struct ZeCapsule;
struct ZeMatrix;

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
