// Spatial trees: the level layout, Morton codes with the edge clamp, cell
// boxes, the two filing modes and the lookups.
#include "game/ai/toolkit/cAIQuadTree.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <type_traits>

#include "core/object/ZeArray.h"
#include "geometry/ZeGeom.h"
#include "geometry/ZeGeomMath.h"

// Files objects into the cells of a quadtree over x and z, or of an octree, with all levels in one
// cell array. A point becomes a Morton code, whose bit groups (two bits per level in the quadtree,
// three in the octree) name the child taken at each step down, so dropping low groups gives the
// enclosing cell of a higher level. A successful init must come before filing, as the inserts do
// nothing while there are no levels. In the quadtree, mode 0 files a box once in the smallest cell
// common to its corners, and other modes file it in each deepest cell it meets.
ZE_DTI_DEFINE(cAITreeBase, ZeObject, 0, 0)
ZE_DTI_DEFINE(cAITreeBase::Node, ZeObject, 0, 0)
ZE_DTI_DEFINE(cAIQuadTree, cAITreeBase, 0, 0)
ZE_DTI_DEFINE(cAIOctTree, cAITreeBase, 0, 0)

namespace {

// Gathers the even bit positions back into the low 8 bits.
u32 gatherMortonBits(u32 x) {
  // For 21 (binary 10101) the steps give 10101, 10011, 111 and 111: bits 0, 2 and 4 have closed up
  // to form 7.
  x &= 0x5555u;
  x = (x | (x >> 1)) & 0x3333u;
  x = (x | (x >> 2)) & 0x0F0Fu;
  return (x | (x >> 4)) & 0x00FFu;
}

// Column bits to the even positions, row bits to the odd ones.
u32 mortonCode2(u32 column, u32 row) {
  return cAITreeBase::spreadMortonBits(column) | cAITreeBase::spreadMortonBits(row) << 1;
}

// Undoes mortonCode2: code 7 splits into column 3 (bits 0 and 2) and row 1 (bits 1 and 3).
void mortonSplit2(u32 code, u32& column, u32& row) {
  column = gatherMortonBits(code);
  row = gatherMortonBits(code >> 1);
}

u32 mortonCode3(u32 x, u32 y, u32 z) {
  u32 code = 0;
  // Eight bits per axis are interleaved and higher ones are dropped; x = 1, y = 0, z = 1 gives
  // code 5.
  for (u32 b = 0; b < 8; ++b)
    code |= ((x >> b) & 1u) << (3 * b) | ((y >> b) & 1u) << (3 * b + 1) | ((z >> b) & 1u) << (3 * b + 2);
  return code;
}

bool isFiniteTreeVector(const ZeVector3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

bool isUsableTreeLevels(u8 levels) { return levels >= 1 && levels <= cAITreeBase::kLevelMax; }

// Every extent must be a finite number; x and z (and y when `positiveY`) above 0.
bool isUsableTreeBox(const ZeVector3& origin, const ZeVector3& size, bool positiveY) {
  // The sum is tested as well because two finite floats can add up to infinity, which would spoil
  // the far edge of the tree.
  return isFiniteTreeVector(origin) && isFiniteTreeVector(size) && isFiniteTreeVector(origin + size) && size.x > 0.0f && size.z > 0.0f &&
         (positiveY ? size.y > 0.0f : size.y >= 0.0f);
}

// Closed intervals along x and z: touching counts.
bool treeRectMeetsBox(f32 minX, f32 minZ, f32 maxX, f32 maxZ, const ZeAABB& box) {
  // As touching counts, a box that ends exactly on a shared edge meets the cells on both sides of
  // it.
  return !(minX > box.max.x || box.min.x > maxX || minZ > box.max.z || box.min.z > maxZ);
}

ZeAABB treeTriangleBounds(const ZeTriangle& t) { return ZeAABB(ZeGeomMath::vmin(ZeGeomMath::vmin(t.p0, t.p1), t.p2), ZeGeomMath::vmax(ZeGeomMath::vmax(t.p0, t.p1), t.p2)); }

}  // namespace

// ---- Cells -------------------------------------------------------------------------------

// Entries are plain pairs: storage is raw memory, copied bytewise.
static_assert(std::is_trivially_copyable_v<cAITreeBase::Entry>);

// n must not be below mSize, because all present entries are copied into the new block.
void cAITreeBase::EntryList::reserve(u32 n) {
  auto* data = static_cast<Entry*>(::operator new(sizeof(Entry) * n));
  if (mSize) std::memcpy(static_cast<void*>(data), mpData, sizeof(Entry) * mSize);
  ::operator delete(mpData);
  mpData = data;
  mCapacity = n;
}

void cAITreeBase::EntryList::resize(u32 n) {
  if (n > mCapacity) reserve(n);
  // Only entries gained are filled: going from 3 to 5 sets entries 3 and 4, while shrinking makes
  // the range empty.
  std::fill(mpData + std::min(mSize, n), mpData + n, Entry());
  mSize = n;
}

// Keeps the order of the remaining entries; i must be below mSize, which Node::removeAt checks
// first.
void cAITreeBase::EntryList::erase(u32 i) {
  std::copy(mpData + i + 1, mpData + mSize, mpData + i);
  --mSize;
}

void cAITreeBase::EntryList::clear() {
  ::operator delete(mpData);
  mpData = nullptr;
  mSize = mCapacity = 0;
}

bool cAITreeBase::Node::removeAt(u32 i) {
  if (i >= mEntry.size()) return false;
  mEntry.erase(i);
  return true;
}

void cAITreeBase::resetCells(u8 levels, u32 cellNum) {
  mLevelNum = levels;
  // Cells per axis on the deepest level: 4 levels give 8. levels must be at least 1, or the shift
  // count goes wrong.
  mDivideNum = u8(1u << (levels - 1));
  // The swap hands the old cells to a temporary that dies at the end of the statement, so
  // everything filed before is dropped and pointers to cells become invalid.
  std::vector<Node>(cellNum).swap(mpCell);
  mCellNum = cellNum;
  mRefusedFilingNum = 0;
}

// ---- Quadtree set-up ----------------------------------------------------------------------

bool cAIQuadTree::init(const ZeVector3& origin, const ZeVector3& size, u8 levels, u8 mode) {
  // Everything is checked before the first write, so a refused call leaves the tree as it was.
  if (!isUsableTreeLevels(levels) || !isUsableTreeBox(origin, size, false)) return false;
  resetCells(levels, getFullCellNum(levels));
  mOrigin = origin;
  mSize = size;
  // Has to follow resetCells, which sets mDivideNum.
  mCellSize.x = size.x / f32(mDivideNum);
  mCellSize.z = size.z / f32(mDivideNum);
  mDeepestStart = getLevelStart(u8(levels - 1));
  mMode = mode;
  // Edges built for the previous box or level count would no longer fit the new cells.
  releaseCellBoxes();
  return true;
}

bool cAIQuadTree::initFromBox(const ZeAABB& box, u8 levels, u8 mode) {
  return init(box.min, box.max - box.min, levels, mode);
}

bool cAIQuadTree::initWithCellCount(const ZeAABB& box, u8 levels, u32 cellCount, u8 mode) {
  if (!isUsableTreeLevels(levels)) return false;
  if (cellCount > getFullCellNum(levels)) return false;
  if (!initFromBox(box, levels, mode)) return false;
  // Replaces the full array init has just made by one of cellCount cells; the box, level count and
  // codes stay those of the full tree, so a code can name a cell past the end.
  resetCells(levels, cellCount);
  return true;
}

void cAIQuadTree::buildCellBoxes() {
  if (mLevelNum == 0) return;
  const u32 n = mDivideNum;
  // A column's x range is the same in every row, so edges per column and per row are enough: 8 by
  // 8 cells need 32 floats instead of 64 boxes. They come from getCellBox, so both ways of testing
  // a cell use identical edges.
  CellEdges edges;
  for (std::vector<f32>* side : {&edges.mMinX, &edges.mMaxX, &edges.mMinZ, &edges.mMaxZ}) side->resize(n);
  for (u32 i = 0; i < n; ++i) {
    const ZeAABB column = getCellBox(mortonCode2(i, 0), u8(mLevelNum - 1));
    const ZeAABB row = getCellBox(mortonCode2(0, i), u8(mLevelNum - 1));
    edges.mMinX[i] = column.min.x, edges.mMaxX[i] = column.max.x;
    edges.mMinZ[i] = row.min.z, edges.mMaxZ[i] = row.max.z;
  }
  mpCellBox = std::move(edges);
}

// ---- Codes and boxes ------------------------------------------------------------------------

ZeAABB cAIQuadTree::getCellBox(u32 k, u8 level) const {
  f32 x0 = mOrigin.x, x1 = mOrigin.x + mSize.x, z0 = mOrigin.z, z1 = mOrigin.z + mSize.z;
  for (u32 step = 1; step <= level; ++step) {
    // Takes the bit pairs from the top down; bit 0 picks the upper half in x, bit 1 in z. Over a
    // square from 0 to 8, k = 6 on level 2 reads pairs 1 and 2, giving x 4 to 6 and z 2 to 4.
    const u32 group = (k >> (2 * (level - step))) & 3u;
    const f32 xMid = (x0 + x1) * 0.5f, zMid = (z0 + z1) * 0.5f;
    if (group & 1u) x0 = xMid;
    else x1 = xMid;
    if (group & 2u) z0 = zMid;
    else z1 = zMid;
  }
  return ZeAABB(ZeVector3(x0, mOrigin.y - 1.0f, z0), ZeVector3(x1, mOrigin.y + mSize.y + 1.0f, z1));
}

bool cAIQuadTree::builtCellMeets(u32 column, u32 row, const ZeAABB& box) const {
  return treeRectMeetsBox(mpCellBox.mMinX[column], mpCellBox.mMinZ[row], mpCellBox.mMaxX[column], mpCellBox.mMaxZ[row],
                          box);
}

bool cAIQuadTree::meetsCellHeights(const ZeAABB& box) const {
  // Must keep the same margin of 1 as getCellBox. All cells share this height range, so one test
  // per object replaces one per cell.
  return !(mOrigin.y - 1.0f > box.max.y || box.min.y > mOrigin.y + mSize.y + 1.0f);
}

// ---- Filing -----------------------------------------------------------------------------------

void cAIQuadTree::commonCell(const ZeAABB& box, u32& level, u32& code, u32& codeLo, u32& codeHi) const {
  // Needs at least one level, since the shift below would wrap; callers check that. With 3 levels
  // and corner codes 12 and 14, only the last pair differs, so the common cell is level 1, code 12
  // >> 2 = 3.
  codeLo = getCellCode(box.min);
  codeHi = getCellCode(box.max);
  level = commonLevel(codeLo ^ codeHi, 2);
  code = codeLo >> (2 * (mLevelNum - 1u - level));
}

// Offers deepest cells to the overlap test and files the object in those that pass. Candidates run
// one cell beyond the corner cells on each side, as a box on a cell's edge also meets the
// neighbour, but never leave the common cell's square.
template <class Overlaps>
void cAIQuadTree::fileDeepest(ZeObject* object, u32 value, u32 level, u32 codeLo, u32 codeHi, Overlaps overlaps) {
  // The common cell's square of deepest columns and rows holds the candidates.
  const u32 side = 1u << (mLevelNum - 1u - level);
  u32 columnLo = 0, rowLo = 0, columnHi = 0, rowHi = 0;
  mortonSplit2(codeLo, columnLo, rowLo);
  mortonSplit2(codeHi, columnHi, rowHi);
  // Clearing the low bits gives the square's first column and row, as side is a power of two.
  const u32 firstColumn = columnLo & ~(side - 1), firstRow = rowLo & ~(side - 1);
  const u32 columnEnd = std::min(columnHi + 1, firstColumn + side - 1);
  const u32 rowEnd = std::min(rowHi + 1, firstRow + side - 1);
  // Adding 1 before the max and taking it off afterwards avoids wrapping below column or row 0.
  // With side 4, first column 4 and corner columns 4 and 5, columns 4 to 6 are tried.
  for (u32 row = std::max(rowLo, firstRow + 1) - 1; row <= rowEnd; ++row)
    for (u32 column = std::max(columnLo, firstColumn + 1) - 1; column <= columnEnd; ++column) {
      const u32 code = mortonCode2(column, row);
      if (overlaps(code, column, row)) fileAt(mDeepestStart + code, object, value);
    }
}

void cAIQuadTree::insertBox(ZeObject* object, const ZeAABB& box, u32 value) {
  if (mLevelNum == 0) return;
  u32 level = 0, code = 0, codeLo = 0, codeHi = 0;
  commonCell(box, level, code, codeLo, codeHi);
  if (mMode == 0) {
    fileAt(getLevelStart(u8(level)) + code, object, value);
    return;
  }
  if (!meetsCellHeights(box)) return;
  if (hasCellBoxes()) {
    fileDeepest(object, value, level, codeLo, codeHi, [&](u32, u32 column, u32 row) { return builtCellMeets(column, row, box); });
    return;
  }
  fileDeepest(object, value, level, codeLo, codeHi, [&](u32 cell, u32, u32) {
    const ZeAABB cellBox = getCellBox(cell, u8(mLevelNum - 1));
    return treeRectMeetsBox(cellBox.min.x, cellBox.min.z, cellBox.max.x, cellBox.max.z, box);
  });
}

void cAIQuadTree::insertTriangle(ZeObject* object, const ZeTriangle& triangle, u32 value) {
  // Only the bounds are filed, so cells that the bounds meet but the triangle itself misses
  // receive it too.
  insertBox(object, treeTriangleBounds(triangle), value);
}

void cAIQuadTree::insertObb(ZeObject* object, const ZeOBB& obb, u32 value) {
  if (mLevelNum == 0) return;
  const ZeVector3 centre = ZeGeomMath::row(obb.m, 3);
  const ZeVector3 axis[3] = {ZeGeomMath::row(obb.m, 0) * obb.h.x, ZeGeomMath::row(obb.m, 1) * obb.h.y, ZeGeomMath::row(obb.m, 2) * obb.h.z};
  ZeVector3 corner[8];
  // The low three bits of i choose the sign along each axis: i = 5 is plus, minus, plus.
  for (u32 i = 0; i < 8; ++i)
    corner[i] = centre + axis[0] * ((i & 1u) ? 1.0f : -1.0f) + axis[1] * ((i & 2u) ? 1.0f : -1.0f) +
                axis[2] * ((i & 4u) ? 1.0f : -1.0f);
  ZeAABB box;
  box.setFromPoints(corner, 8);
  u32 level = 0, code = 0, codeLo = 0, codeHi = 0;
  commonCell(box, level, code, codeLo, codeHi);
  if (mMode == 0) {
    fileAt(getLevelStart(u8(level)) + code, object, value);
    return;
  }
  // With built edges the test uses the bounds, so a rotated box can land in cells it does not
  // reach; the exact test further down leaves those out. Building the edges can therefore change
  // where an object is filed.
  if (hasCellBoxes()) {
    if (!meetsCellHeights(box)) return;
    fileDeepest(object, value, level, codeLo, codeHi, [&](u32, u32 column, u32 row) { return builtCellMeets(column, row, box); });
    return;
  }
  fileDeepest(object, value, level, codeLo, codeHi, [&](u32 cell, u32, u32) {
    return ZeGeom::testOBBAABB(obb, getCellBox(cell, u8(mLevelNum - 1)));
  });
}

void cAIQuadTree::insertAtPoint(ZeObject* object, const ZeVector3& point) {
  if (mLevelNum == 0) return;
  // A point goes to the deepest level in every mode.
  fileAt(mDeepestStart + getCellCode(point), object, 0);
}

// ---- Lookups ------------------------------------------------------------------------------------

cAIQuadTree::Node* cAIQuadTree::getCellAt(const ZeVector3& point, u8 level) {
  return cellAtLevel(getCellCode(point), level, 2);
}

const cAIQuadTree::Node* cAIQuadTree::getCellAt(const ZeVector3& point, u8 level) const {
  return const_cast<cAIQuadTree*>(this)->getCellAt(point, level);
}

void cAIQuadTree::collectCellsUnderTriangle(const ZeTriangle& triangle, ZeArray& out) {
  if (mLevelNum == 0) return;
  u32 common = 0, code = 0, codeLo = 0, codeHi = 0;
  commonCell(treeTriangleBounds(triangle), common, code, codeLo, codeHi);
  // Below the root the common cell's square holds 4^(l - c) cells of level l.
  const u32 first = std::max(common, 1u);
  // Descendants of one cell are consecutive in Morton order: from common level 1, code 3, level 2
  // takes codes 12 to 15. The root and the levels above the common cell are not collected, and the
  // mCellNum test covers a shortened cell array.
  for (u32 level = first; level < mLevelNum; ++level) {
    const u32 shift = 2 * (level - common);
    const u32 begin = getLevelStart(u8(level)) + (code << shift);
    const u32 end = begin + (1u << shift);
    for (u32 n = begin; n < end && n < mCellNum; ++n) out.push(&mpCell[n]);
  }
}

// ---- Octree -----------------------------------------------------------------------------------------

bool cAIOctTree::init(const ZeVector3& origin, const ZeVector3& size, u8 levels) {
  // Unlike the quadtree, this tree also divides the height, so a flat box is refused.
  if (!isUsableTreeLevels(levels) || !isUsableTreeBox(origin, size, true)) return false;
  resetCells(levels, getFullCellNum(levels));
  mOrigin = origin;
  mSize = size;
  mCellSize = ZeVector3(size.x / f32(mDivideNum), size.y / f32(mDivideNum), size.z / f32(mDivideNum));
  return true;
}

bool cAIOctTree::initFromBox(const ZeAABB& box, u8 levels) { return init(box.min, box.max - box.min, levels); }

u32 cAIOctTree::getCellCode(const ZeVector3& point) const {
  if (mLevelNum == 0) return 0;
  return mortonCode3(getAxisCell(point.x - mOrigin.x, mSize.x, mCellSize.x, mDivideNum),
                     getAxisCell(point.y - mOrigin.y, mSize.y, mCellSize.y, mDivideNum),
                     getAxisCell(point.z - mOrigin.z, mSize.z, mCellSize.z, mDivideNum));
}

cAIOctTree::Node* cAIOctTree::getCell(const ZeVector3& point, u8 level) {
  return cellAtLevel(getCellCode(point), level, 3);
}

void cAIOctTree::insertAtPoint(ZeObject* object, const ZeVector3& point) {
  if (mLevelNum == 0) return;
  fileAt(getLevelStart(u8(mLevelNum - 1)) + getCellCode(point), object, 0);
}

void cAIOctTree::fileAtCommonCell(ZeObject* object, u32 codeXor, u32 code) {
  // Tested before the shift, whose count would wrap without levels. With 3 levels and codes 13 and
  // 8, the XOR is 5, only the last triple differs, and the cell is level 1, code 13 >> 3 = 1.
  if (mLevelNum == 0) return;
  const u32 level = commonLevel(codeXor, 3);
  fileAt(getLevelStart(u8(level)) + (code >> (3 * (mLevelNum - 1u - level))), object, 0);
}

void cAIOctTree::insertAtPoints(ZeObject* object, const ZeVector3& a, const ZeVector3& b) {
  const u32 codeA = getCellCode(a);
  fileAtCommonCell(object, codeA ^ getCellCode(b), codeA);
}

void cAIOctTree::insertAtPoints(ZeObject* object, const ZeVector3& a, const ZeVector3& b, const ZeVector3& c) {
  const u32 codeA = getCellCode(a);
  // Comparing b and c with a is enough: where b and c differ in a bit, one of them also differs
  // from a.
  fileAtCommonCell(object, (codeA ^ getCellCode(b)) | (codeA ^ getCellCode(c)), codeA);
}
