// A path trace over a path-finding module: from the module's query start
// toward its goal, one step at a time. This form finds whether the faces
// connect and the next face's centre; the cost rules of the navigation mesh
// join it with the AI modules.
#pragma once

#include "core/math/ZeVector.h"
#include "core/object/ZeObject.h"

class cAIPathFinding;

class cAIPathTrace : public ZeObject {
  ZE_DTI_DECLARE(cAIPathTrace)
public:
  enum Result : u32 { kFailed, kNextPoint, kArrived };

  explicit cAIPathTrace(cAIPathFinding* finder = nullptr) : mpFinder(finder) {}
  ~cAIPathTrace() override = default;

  // One step from `from` toward `to`: arrived within the reach distance or on
  // the goal face, else the next point along the connected faces, else failed.
  u32 step(const ZeVector3& from, const ZeVector3& to, f32 reach, bool chain);
  const ZeVector3& getNextPoint() const { return mNextPoint; }

protected:
  cAIPathFinding* mpFinder;
  ZeVector3 mNextPoint;
};

// The trace that the game's routines build on the stack.
class cAICostManagePathTrace : public cAIPathTrace {
  ZE_DTI_DECLARE(cAICostManagePathTrace)
public:
  using cAIPathTrace::cAIPathTrace;
};
