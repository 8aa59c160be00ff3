// The area system: a tree of every area class (built at start-up from the
// class records and each area's host) and a running stack of up to 8 areas,
// from the topmost host down to the deepest area, changed by jumps.
#pragma once

#include <string>
#include <vector>

#include "core/object/cSystem.h"

class cArea;
class ZePropertyList;

class sArea : public cSystem {
  ZE_DTI_DECLARE(sArea)
public:
  static constexpr u32 kNodeMax = 512;
  static constexpr u32 kAreaMax = 8;
  static constexpr u32 kNameMax = 64;
  static const char* const kRootName;

  // One node of the area tree.
  class AreaInfo : public ZeObject {
    ZE_DTI_DECLARE(AreaInfo)
  public:
    void setName(const char* name);

    char mName[kNameMax] = "";
    ZeDTI* mpDTI = nullptr;
    AreaInfo* mpParent = nullptr;
    AreaInfo* mpChild = nullptr;
    AreaInfo* mpNext = nullptr;
    AreaInfo* mpPrev = nullptr;
  };

  sArea() : sArea(kNodeMax) {}
  // A smaller node budget lets tests reach the full-tree refusal.
  explicit sArea(u32 nodeLimit);
  ~sArea() override;

  static sArea* get() { return spInstance; }

  void registerProperties(ZePropertyList* list) override;
  void cleanup() override;                       // slot 5
  void move() override;                          // slot 6
  virtual void reload();                         // slot 8
  virtual void requestJump(ZeDTI* classRecord);  // slot 9
  void returnToHost();

  // The node of a class; when none, the next free node is given to it (null when the tree is full).
  AreaInfo* findInfo(ZeDTI* classRecord);
  // The node of a class, or null; never adds one.
  AreaInfo* getInfo(const ZeDTI* classRecord);
  AreaInfo* getRoot() { return mNodeNum ? &mNodes[0] : nullptr; }
  u32 getNodeCount() const { return mNodeNum; }
  // A class that can be jumped to: its node hangs below the root within the stack's depth.
  bool isInTree(const ZeDTI* classRecord);

  cArea* getArea(u32 slot) const { return slot < kAreaMax ? mpArea[slot] : nullptr; }
  u32 getAreaPt() const { return mAreaPt; }
  ZeDTI* getPendingJump() const { return mpJump; }

  // Start-up refusals (each names the refused class) and failed jumps.
  const std::vector<std::string>& getErrors() const { return mErrors; }

private:
  void buildTree(ZeDTI* record);
  void linkNode(AreaInfo* node, AreaInfo* host);
  void unlinkNode(AreaInfo* node);
  void checkDepth(AreaInfo* node, u32 depth);
  void performJump(ZeDTI* target);
  void endAreasFrom(u32 slot);
  void addError(const char* format, const char* name, u32 value = 0);
  bool isReported(const char* name, size_t count) const;

  static sArea* spInstance;

  AreaInfo mNodes[kNodeMax];
  u32 mNodeNum = 0;
  u32 mNodeLimit;
  u32 mAreaPt = 0;
  ZeDTI* mpJump = nullptr;
  cArea* mpArea[kAreaMax] = {};
  std::vector<std::string> mErrors;
};
