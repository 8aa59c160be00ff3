// The AI's spatial trees: linear (pointer-free) trees laid out level by level
// in one cell array. `cAIQuadTree` covers the x-z plane with each level's
// cells in Morton order (column bits even, row bits odd); the navigation mesh
// and the way points file their faces and points in it, and a position finds
// its cell at any level without walking the tree. `cAIOctTree` is its
// three-dimensional counterpart with the same level layout.
#pragma once

#include <bit>
#include <vector>

#include "core/math/ZeVector.h"
#include "core/object/ZeObject.h"
#include "geometry/ZeGeomRecords.h"

class ZeArray;

// Each byte's bits spread to the even positions, for the codes of lookups.
struct cAIMortonSpread {
  constexpr cAIMortonSpread() {
    for (u32 x = 0; x < 256; ++x)
      for (u32 b = 0; b < 8; ++b) mBits[x] = u16(mBits[x] | ((x >> b) & 1u) << (2 * b));
  }
  u16 mBits[256] = {};
};
inline constexpr cAIMortonSpread kAIMortonSpread{};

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
  // A cell's entries in filing order. Trees hold thousands of cells, so the
  // list is one pointer and two counts; it grows by doubling.
  class EntryList {
  public:
    EntryList() = default;
    EntryList(const EntryList&) = delete;
    EntryList& operator=(const EntryList&) = delete;
    ~EntryList() { clear(); }

    u32 size() const { return mSize; }
    bool empty() const { return mSize == 0; }
    Entry& operator[](u32 i) { return mpData[i]; }
    const Entry& operator[](u32 i) const { return mpData[i]; }
    Entry& back() { return mpData[mSize - 1]; }
    const Entry& back() const { return mpData[mSize - 1]; }
    Entry* begin() { return mpData; }
    Entry* end() { return mpData + mSize; }
    const Entry* begin() const { return mpData; }
    const Entry* end() const { return mpData + mSize; }
    void push_back(const Entry& entry) {
      if (mSize == mCapacity) reserve(mCapacity ? 2 * mCapacity : 1);
      mpData[mSize++] = entry;
    }
    // Entries past the old size start empty.
    void resize(u32 n);
    void erase(u32 i);
    void clear();

  private:
    void reserve(u32 n);
    Entry* mpData = nullptr;
    u32 mSize = 0;
    u32 mCapacity = 0;
  };

  class Node : public ZeObject {
    ZE_DTI_DECLARE(Node)
  public:
    u32 getCount() const { return mEntry.size(); }
    void add(ZeObject* object, u32 value) { mEntry.push_back({value, object}); }
    // False when i is not below the count; the others keep their order.
    bool removeAt(u32 i);
    void clear() { mEntry.clear(); }

    EntryList mEntry;
  };

  u8 getLevelNum() const { return mLevelNum; }
  u8 getDivideNum() const { return mDivideNum; }
  u32 getCellNum() const { return mCellNum; }
  Node* getCellByIndex(u32 n) { return n < mCellNum ? &mpCell[n] : nullptr; }
  const Node* getCellByIndex(u32 n) const { return n < mCellNum ? &mpCell[n] : nullptr; }
  // Filings that named a cell at or past `mCellNum` (a tree whose file gave
  // fewer cells than its levels hold); they are skipped.
  u32 getRefusedFilingNum() const { return mRefusedFilingNum; }

  // The cell of an offset along one axis of `cells` cells of extent `step`:
  // the offset is clamped to [0, size] first (one that is no number counts
  // as 0), and the far edge belongs to the last cell, so the truncation
  // never sees a value outside [0, cells].
  static u32 getAxisCell(f32 offset, f32 size, f32 step, u32 cells) {
    if (!(offset > 0.0f)) offset = 0.0f;
    if (offset > size) offset = size;
    const f32 t = offset / step;
    if (!(t < f32(cells))) return cells - 1;
    const u32 cell = u32(t);
    return cell < cells ? cell : cells - 1;
  }
  // The low 8 bits of x spread to the even bit positions.
  static u32 spreadMortonBits(u32 x) { return kAIMortonSpread.mBits[x & 0xFFu]; }

protected:
  // Both trees split a cell into 2^bits children (2 for the quadtree, 3 for
  // the octree): the cells of `levels` full levels, and the deepest code's
  // cell at `level` and its index.
  static u32 fullCellNum(u8 levels, u32 bits) {
    return u32(((u64(1) << (bits * levels)) - 1) / ((u64(1) << bits) - 1));
  }
  Node* cellAtLevel(u32 code, u8 level, u32 bits) {
    if (level >= mLevelNum) return nullptr;
    return getCellByIndex((code >> (bits * (mLevelNum - level - 1u))) + fullCellNum(level, bits));
  }
  // The deepest level whose cell holds both codes: the highest group of
  // `bits` bits in which they differ ends the levels they share.
  u32 commonLevel(u32 codeXor, u32 bits) const {
    return mLevelNum - 1u - (u32(std::bit_width(codeXor)) + bits - 1) / bits;
  }
  // Fresh empty cells; the level count and sides are the caller's to check.
  void resetCells(u8 levels, u32 cellNum);
  // Files the entry in cell n, or counts the refusal.
  void fileAt(u32 n, ZeObject* object, u32 value) {
    if (n < mCellNum) mpCell[n].add(object, value);
    else ++mRefusedFilingNum;
  }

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
  static u32 getFullCellNum(u8 levels) { return fullCellNum(levels, 2); }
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
  void releaseCellBoxes() { mpCellBox = CellEdges(); }

  // Deepest-level code of the cell holding the point; the offsets are clamped
  // to the box (a value that is no number counts as the minimum), y ignored.
  u32 getCellCode(const ZeVector3& point) const { return mLevelNum ? codeOf(point) : 0; }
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
  Node* getDeepestCell(const ZeVector3& point) { return mLevelNum ? getCellByIndex(mDeepestStart + codeOf(point)) : nullptr; }
  const Node* getDeepestCell(const ZeVector3& point) const {
    return mLevelNum ? getCellByIndex(mDeepestStart + codeOf(point)) : nullptr;
  }
  // Appends the cells of levels 1 and below that lie in the common cell of
  // the triangle's box: that cell, then its descendants level by level in
  // index order. The root never.
  void collectCellsUnderTriangle(const ZeTriangle& triangle, ZeArray& out);

  u8 getMode() const { return mMode; }
  const ZeVector3& getOrigin() const { return mOrigin; }
  const ZeVector3& getSize() const { return mSize; }
  bool hasCellBoxes() const { return !mpCellBox.mMinX.empty(); }

private:
  u32 codeOf(const ZeVector3& point) const {
    return spreadMortonBits(getAxisCell(point.x - mOrigin.x, mSize.x, mCellSize.x, mDivideNum)) |
           spreadMortonBits(getAxisCell(point.z - mOrigin.z, mSize.z, mCellSize.z, mDivideNum)) << 1;
  }
  // The level both corners' codes share and the common cell's code there.
  void commonCell(const ZeAABB& box, u32& level, u32& code, u32& codeLo, u32& codeHi) const;
  // Files into the deepest cells under the common cell for which
  // overlaps(code, column, row) holds, in the columns and rows the box's
  // corners reach (and one more on each side, which the test decides).
  template <class Overlaps>
  void fileDeepest(ZeObject* object, u32 value, u32 level, u32 codeLo, u32 codeHi, Overlaps overlaps);
  // The built box of the deepest cell (column, row) against the box, along x and z.
  bool builtCellMeets(u32 column, u32 row, const ZeAABB& box) const;
  // Every cell spans the same heights, so a box misses all or none of them there.
  bool meetsCellHeights(const ZeAABB& box) const;

  u8 mMode = 0;
  ZeVector3 mOrigin;
  ZeVector3 mSize;
  // The deepest cells' boxes, held by their columns and rows: a cell's x
  // range depends on its column bits alone and its z range on its row bits,
  // and every cell spans the same heights. Empty until built.
  struct CellEdges {
    std::vector<f32> mMinX, mMaxX, mMinZ, mMaxZ;
  };
  CellEdges mpCellBox;
  // A deepest cell's extent along x and z, and the deepest level's first index.
  ZeVector3 mCellSize;
  u32 mDeepestStart = 0;
};

// Nothing in the game files into it. Its levels mirror the quadtree's: level
// l has 8^l cells from index (8^l - 1) / 7, 2^(levels - 1) cells per side,
// codes with x in bit 3i, y in bit 3i + 1 and z in bit 3i + 2.
class cAIOctTree : public cAITreeBase {
  ZE_DTI_DECLARE(cAIOctTree)
public:
  static u32 getFullCellNum(u8 levels) { return fullCellNum(levels, 3); }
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

  ZeVector3 mOrigin;
  ZeVector3 mSize;
  ZeVector3 mCellSize;  // a deepest cell's extent
};
