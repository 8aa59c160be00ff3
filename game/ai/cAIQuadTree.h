// The cell tree over x and z that the navigation-mesh and way point resources
// store cell by cell: a full quad tree laid out level by level in one array,
// each level's cells in Morton order (column bits even, row bits odd). A
// position finds its cell at any level without walking the tree.
#pragma once

#include <vector>

#include "core/math/ZeVector.h"

class ZeObject;

class cAITreeBase {
public:
  // One cell: the (tag, node) entries of the nodes it holds.
  struct Entry {
    u32 mTag = 0;
    ZeObject* mpNode = nullptr;
  };
  struct Node {
    std::vector<Entry> mEntry;
    u32 getCount() const { return u32(mEntry.size()); }
    void addEntry(ZeObject* node, u32 tag) { mEntry.push_back({tag, node}); }
  };
};

class cAIQuadTree : public cAITreeBase {
public:
  static constexpr u8 kDepthMax = 8;  // 128 cells per side at the deepest level

  // Cells in a full tree of `depth` levels: (4^depth - 1) / 3.
  static u32 getFullCellNum(u8 depth);
  // First cell of `level` in the array: (4^level - 1) / 3.
  static u32 getLevelStart(u8 level) { return getFullCellNum(level); }

  // A full tree of empty cells over the box; false (tree unchanged) for a
  // depth of 0 or above the maximum.
  bool buildInit(const ZeVector3& boxMin, const ZeVector3& boxMax, u8 depth, u32 mode);
  // The same with exactly `cellNum` cells (a file supplies the count); false
  // for a count above the full tree's.
  bool init(const ZeVector3& boxMin, const ZeVector3& boxMax, u8 depth, u32 cellNum, u32 mode);

  // Morton code of the deepest-level cell holding the position; offsets
  // outside the box count as the nearest edge cell.
  u32 getCellCode(const ZeVector3& position) const;
  // The cell holding the position at `level` (0 the root); null past the
  // cell count or below the deepest level.
  Node* getCell(const ZeVector3& position, u8 level);
  const Node* getCell(const ZeVector3& position, u8 level) const;
  u32 getCellIndex(u32 code, u8 level) const;

  // Boxes of the deepest cells in code order, kept for a run of insertions.
  void computeCellBoxes();
  void releaseCellBoxes() { mBoxMin.clear(), mBoxMax.clear(); }
  void insertPoint(ZeObject* node, const ZeVector3& position, u32 tag);
  // Mode 0: one entry in the deepest cell that holds the triangle's box;
  // otherwise an entry in every deepest cell below it whose box overlaps the
  // triangle's box, touching boxes included.
  void insertTriangle(ZeObject* node, const ZeVector3& a, const ZeVector3& b, const ZeVector3& c, u32 tag);

  void getBox(ZeVector3& boxMin, ZeVector3& boxMax) const;
  u8 getDepth() const { return mDepth; }
  u8 getCellsPerSide() const { return mCellsPerSide; }
  u32 getMode() const { return mMode; }
  u32 getCellNum() const { return u32(mCell.size()); }
  Node* getCellAt(u32 n) { return n < mCell.size() ? &mCell[n] : nullptr; }
  const Node* getCellAt(u32 n) const { return n < mCell.size() ? &mCell[n] : nullptr; }

private:
  u32 axisCell(f32 offset, f32 size) const;
  void cellBox(u32 code, ZeVector3& boxMin, ZeVector3& boxMax) const;
  bool boxOverlaps(u32 code, const ZeVector3& lo, const ZeVector3& hi) const;

  u8 mDepth = 0;
  u8 mCellsPerSide = 0;
  std::vector<Node> mCell;
  ZeVector3 mOrigin;  // the box's minimum corner
  ZeVector3 mSize;    // maximum minus minimum
  u32 mMode = 0;
  std::vector<ZeVector3> mBoxMin;
  std::vector<ZeVector3> mBoxMax;
};
