// Groups the bodies of the flock module into flocks (bodies that touch one
// another, directly or through others) and describes each: members, weight,
// centre, box and outline. A thinking unit owns one (every player control
// unit does); its outlines can penalise path-finding faces they cover.
#pragma once

#include <vector>

#include "core/math/ZeVector.h"
#include "core/object/ZeObject.h"

class cAIFlockManager;
class cAIPathFinding;
class cAIPathTrace;
struct ZeTriangle;

class cAIFlockFinder : public ZeObject {
  ZE_DTI_DECLARE(cAIFlockFinder)
public:
  static constexpr f32 kDefaultPenalty = 100.0f;

  // The elements one element touches, as a bit set over the manager's slots.
  class NeighborInfo : public ZeObject {
    ZE_DTI_DECLARE(NeighborInfo)
  public:
    bool test(u32 bit) const { return (mpBits[bit >> 5] >> (bit & 31)) & 1; }
    void set(u32 bit) { mpBits[bit >> 5] |= 1u << (bit & 31); }
    void assign(u32 bit, bool on) {
      if (on) set(bit);
      else mpBits[bit >> 5] &= ~(1u << (bit & 31));
    }
    bool shares(const NeighborInfo& other) const;
    void merge(const NeighborInfo& other);

    std::vector<u32> mpBits;
    u8 mVisited = 0;
    u8 mHead = 1;
  };

  class FlockInfo : public ZeObject {
    ZE_DTI_DECLARE(FlockInfo)
  public:
    struct MemberPoint {
      f32 x = 0, y = 0, z = 0;
      f32 angle = 0;  // the hull build's (or computeMemberAngles') bearing
    };

    // Back to no member; the box inverted so the first member sets it.
    void reset();
    // The pivot (smallest z, first of equals) to the front, the others by
    // their bearing from it.
    void sortByAngle();
    void buildHull();
    void computeMemberAngles();
    bool overlapsTriangle(const ZeTriangle& triangle) const;
    u32 getMemberPointNum() const { return mMemberNum < mMemberPointCapacity ? mMemberNum : mMemberPointCapacity; }

    u32 mMemberNum = 0;
    s32 mWeight = 0;
    ZeVector3 mCenter;
    f32 mRadius = 0.0f;
    ZeVector3 mMin;
    ZeVector3 mMax;
    u32 mMemberPointCapacity = 0;
    std::vector<MemberPoint> mpMemberPoint;
    u32 mHullCapacity = 0;
    u32 mHullNum = 0;
    std::vector<ZeVector3> mpHull;
  };

  // The manager is the flock module of that name (null: the first one); the
  // arrays are sized once, from its capacity. Without one, no flocks ever.
  explicit cAIFlockFinder(const char* managerName = nullptr);

  // Bit 0 of flags drops flocks of a single member.
  void buildFlocks(u32 flags);
  void buildHulls();
  // 0: by weight sum, 1: by member count, largest first; others nothing.
  void sortFlocks(u32 mode);
  u32 getFlockNum() const { return mFlockNum; }
  FlockInfo* getFlock(u32 i) const { return i < mFlockNum ? mpFlockOrder[i] : nullptr; }
  void scaleHulls(f32 factor);
  void pushHulls(f32 distance);
  bool overlapsAnyFlock(const ZeTriangle& triangle) const;
  // The path-cost hook: the penalty when the node's face overlaps a flock.
  void addFlockCost(ZeObject* node, f32* cost);
  // Installs addFlockCost as the trace's user cost hook.
  void setCostHook(cAIPathTrace* trace);

  void setPathFinding(cAIPathFinding* pathFinding) { mpPathFinding = pathFinding; }
  cAIFlockManager* getManager() const { return mpManager; }
  u32 getNeighborNum() const { return u32(mpNeighbor.size()); }
  u32 getFlockCapacity() const { return u32(mpFlock.size()); }

  f32 mPenalty = kDefaultPenalty;

private:
  void findNeighbors(u32 i);
  void mergeNeighbors(u32 n);
  void collectFlocks(u32 n, u32 flags);

  std::vector<NeighborInfo> mpNeighbor;
  u32 mFlockNum = 0;
  std::vector<FlockInfo> mpFlock;
  std::vector<FlockInfo*> mpFlockOrder;  // what getFlock and the sort see
  std::vector<u32> mpRoot;               // the flock joins' union-find, by body
  cAIPathFinding* mpPathFinding = nullptr;
  cAIFlockManager* mpManager = nullptr;
};
