// The AI's spatial trees: linear (pointer-free) trees laid out level by level
// in one cell array. `cAIQuadTree` covers the x-z plane with each level's
// cells in Morton order (column bits even, row bits odd); the navigation mesh
// and the way points file their faces and points in it, and a position finds
// its cell at any level without walking the tree. `cAIOctTree` is its
// three-dimensional counterpart with the same level layout.
#pragma once

#include <vector>

#include "core/math/ZeVector.h"
#include "core/object/ZeObject.h"
#include "geometry/ZeGeomRecords.h"

class ZeArray;

class cAITreeBase : public ZeObject {
  ZE_DTI_DECLARE(cAITreeBase)
public:
  // The deepest side count must fit `mDivideNum` (a u8): 2^7 cells per side.
  static constexpr u8 kLevelMax = 8;

  // One filed object and the caller's value beside it. Cells do not own their objects.
  struct Entry {
    u32 mValue = 0;
    ZeObject* mpObject = nullptr;
  };
  class Node : public ZeObject {
    ZE_DTI_DECLARE(Node)
  public:
    u32 getCount() const { return u32(mEntry.size()); }
    void add(ZeObject* object, u32 value) { mEntry.push_back({value, object}); }
    // False when i is not below the count; the others keep their order.
    bool removeAt(u32 i);
    void clear() { std::vector<Entry>().swap(mEntry); }

    std::vector<Entry> mEntry;
  };

  u8 getLevelNum() const { return mLevelNum; }
  u8 getDivideNum() const { return mDivideNum; }
  u32 getCellNum() const { return mCellNum; }
  Node* getCellByIndex(u32 n) { return n < mCellNum ? &mpCell[n] : nullptr; }
  const Node* getCellByIndex(u32 n) const { return n < mCellNum ? &mpCell[n] : nullptr; }
  // Filings that named a cell at or past `mCellNum` (a tree whose file gave
  // fewer cells than its levels hold); they are skipped.
  u32 getRefusedFilingNum() const { return mRefusedFilingNum; }

protected:
  // Fresh empty cells; the level count and sides are the caller's to check.
  void resetCells(u8 levels, u32 cellNum);
  // Files the entry in cell n, or counts the refusal.
  void fileAt(u32 n, ZeObject* object, u32 value);

  u8 mLevelNum = 0;
  u8 mDivideNum = 0;
  std::vector<Node> mpCell;
  u32 mCellNum = 0;
  u8 mFlag = 1;  // kept for the tools; the tree never reads it
  u32 mRefusedFilingNum = 0;
};

class cAIQuadTree : public cAITreeBase {
  ZE_DTI_DECLARE(cAIQuadTree)
public:
  // Cells in a full tree of `levels` levels: (4^levels - 1) / 3.
  static u32 getFullCellNum(u8 levels);
  // First cell of `level` in the array: (4^level - 1) / 3.
  static u32 getLevelStart(u8 level) { return getFullCellNum(level); }

  // A full tree of empty cells. Refused (false, tree unchanged) for levels outside 1 to 8, a corner that is no finite
  // number, an x or z extent that is not finite and positive, or a y extent
  // that is not finite and at least 0.
  bool init(const ZeVector3& origin, const ZeVector3& size, u8 levels, u8 mode);
  bool initFromBox(const ZeAABB& box, u8 levels, u8 mode);
  // The same with the cell count a file gives; refused above the full tree's.
  bool initWithCellCount(const ZeAABB& box, u8 levels, u32 cellCount, u8 mode);

  // Boxes of the deepest cells in code order, kept for a run of filings.
  void buildCellBoxes();
  void releaseCellBoxes() { std::vector<ZeAABB>().swap(mpCellBox); }

  // Deepest-level code of the cell holding the point; the offsets are clamped
  // to the box (a value that is no number counts as the minimum), y ignored.
  u32 getCellCode(const ZeVector3& point) const;
  // Cell k of a level, found by halving the tree's rectangle level by level;
  // every cell runs from origin.y - 1 to origin.y + size.y + 1.
  ZeAABB getCellBox(u32 k, u8 level) const;
  void getBounds(ZeAABB& out) const { out = ZeAABB(mOrigin, mOrigin + mSize); }

  // Mode 0 files the object in the one cell that holds the whole box; any
  // other mode in every deepest cell below it whose box overlaps the box,
  // touching included.
  void insertBox(ZeObject* object, const ZeAABB& box, u32 value);
  void insertTriangle(ZeObject* object, const ZeTriangle& triangle, u32 value);
  // The box of the corners chooses the cells; without precomputed cell boxes
  // the deepest-cell mode tests the oriented box itself against each cell.
  void insertObb(ZeObject* object, const ZeOBB& box, u32 value);
  void insertAtPoint(ZeObject* object, const ZeVector3& point);

  // Null for a level not below `mLevelNum` or a cell past `mCellNum`.
  Node* getCellAt(const ZeVector3& point, u8 level);
  const Node* getCellAt(const ZeVector3& point, u8 level) const;
  Node* getDeepestCell(const ZeVector3& point) { return getCellAt(point, u8(mLevelNum - 1)); }
  const Node* getDeepestCell(const ZeVector3& point) const { return getCellAt(point, u8(mLevelNum - 1)); }
  // Appends the cells of levels 1 and below that lie in the common cell of
  // the triangle's box: that cell, then its descendants level by level in
  // index order. The root never.
  void collectCellsUnderTriangle(const ZeTriangle& triangle, ZeArray& out);

  u8 getMode() const { return mMode; }
  const ZeVector3& getOrigin() const { return mOrigin; }
  const ZeVector3& getSize() const { return mSize; }
  bool hasCellBoxes() const { return !mpCellBox.empty(); }

private:
  // The level both corners' codes share and the common cell's code there.
  void commonCell(const ZeAABB& box, u32& level, u32& code, u32& codeLo, u32& codeHi) const;
  // Files into the deepest cells under the common cell for which `overlaps`
  // holds, in the columns and rows the box's corners reach (and one more on
  // each side, which the test decides).
  template <class Overlaps>
  void fileDeepest(ZeObject* object, u32 value, u32 level, u32 codeLo, u32 codeHi, Overlaps overlaps);
  ZeAABB deepestCellBox(u32 code) const;
  u32 axisCell(f32 offset, f32 size) const;

  u8 mMode = 0;
  ZeVector3 mOrigin;
  ZeVector3 mSize;
  std::vector<ZeAABB> mpCellBox;
};

// Nothing in the game files into it. Its levels mirror the quadtree's: level
// l has 8^l cells from index (8^l - 1) / 7, 2^(levels - 1) cells per side,
// codes with x in bit 3i, y in bit 3i + 1 and z in bit 3i + 2.
class cAIOctTree : public cAITreeBase {
  ZE_DTI_DECLARE(cAIOctTree)
public:
  static u32 getFullCellNum(u8 levels);
  static u32 getLevelStart(u8 level) { return getFullCellNum(level); }

  // Refused as the quadtree's, every extent finite and positive.
  bool init(const ZeVector3& origin, const ZeVector3& size, u8 levels);
  bool initFromBox(const ZeAABB& box, u8 levels);

  // Grid coordinates clamped to the box, as the quadtree's.
  u32 getCellCode(const ZeVector3& point) const;
  Node* getCell(const ZeVector3& point, u8 level);
  void insertAtPoint(ZeObject* object, const ZeVector3& point);
  // Files the object in the smallest cell holding all the points.
  void insertAtPoints(ZeObject* object, const ZeVector3& a, const ZeVector3& b);
  void insertAtPoints(ZeObject* object, const ZeVector3& a, const ZeVector3& b, const ZeVector3& c);

  const ZeVector3& getOrigin() const { return mOrigin; }
  const ZeVector3& getSize() const { return mSize; }

private:
  void fileAtCommonCell(ZeObject* object, u32 codeXor, u32 code);
  u32 axisCell(f32 offset, f32 size) const;

  ZeVector3 mOrigin;
  ZeVector3 mSize;
};
