// Cell tree: the level layout, Morton codes and the triangle insertion.
#include "game/ai/cAIQuadTree.h"

#include <algorithm>

namespace {

// Column bits to the even positions, row bits to the odd ones.
u32 interleaveCell(u32 column, u32 row) {
  // Column 3 and row 1 give code 7: the column's two bits land on positions 0 and 2 (1 + 4), the
  // row's bit on position 1 (2). Eight bits per axis are enough, since a side has at most 128
  // cells.
  u32 code = 0;
  for (u32 b = 0; b < 8; ++b) code |= ((column >> b) & 1u) << (2 * b) | ((row >> b) & 1u) << (2 * b + 1);
  return code;
}

void splitCell(u32 code, u32& column, u32& row) {
  column = row = 0;
  for (u32 b = 0; b < 8; ++b) {
    column |= ((code >> (2 * b)) & 1u) << b;
    row |= ((code >> (2 * b + 1)) & 1u) << b;
  }
}

}  // namespace

// Depth 3 gives (64 - 1) / 3 = 21, which is 1 + 4 + 16. Depth 0 gives 0, so the root level starts
// at the front of the array.
u32 cAIQuadTree::getFullCellNum(u8 depth) { return ((1u << (2 * u32(depth))) - 1) / 3; }

bool cAIQuadTree::buildInit(const ZeVector3& boxMin, const ZeVector3& boxMax, u8 depth, u32 mode) {
  if (depth == 0 || depth > kDepthMax) return false;
  return init(boxMin, boxMax, depth, getFullCellNum(depth), mode);
}

bool cAIQuadTree::init(const ZeVector3& boxMin, const ZeVector3& boxMax, u8 depth, u32 cellNum, u32 mode) {
  if (depth == 0 || depth > kDepthMax || cellNum > getFullCellNum(depth)) return false;
  mDepth = depth;
  mCellsPerSide = u8(1u << (depth - 1));
  // Emptied before the resize, because resize() alone would keep the entries of cells left from an
  // earlier build.
  mCell.clear();
  mCell.resize(cellNum);
  mOrigin = boxMin;
  mSize = boxMax - boxMin;
  mMode = mode;
  // Stored boxes belong to the former box and depth, and cellBox() would prefer them to computing
  // new ones.
  releaseCellBoxes();
  return true;
}

// Offsets outside the box (and values that are no number) land in the edge cells.
u32 cAIQuadTree::axisCell(f32 offset, f32 size) const {
  if (!(offset > 0.0f)) offset = 0.0f;
  if (offset > size) offset = size;
  const f32 t = offset / (size / f32(mCellsPerSide));
  // A position on the far edge divides to mCellsPerSide, one past the last cell, and is pulled
  // back in.
  if (t >= f32(mCellsPerSide)) return mCellsPerSide - 1u;
  // A box of size 0 makes t the result of 0 / 0. The negated test sends that to cell 0 before the
  // conversion to an integer, which is undefined for such a value.
  if (!(t >= 0.0f)) return 0;
  return std::min(u32(t), mCellsPerSide - 1u);
}

u32 cAIQuadTree::getCellCode(const ZeVector3& position) const {
  if (mDepth == 0) return 0;
  return interleaveCell(axisCell(position.x - mOrigin.x, mSize.x), axisCell(position.z - mOrigin.z, mSize.z));
}

// Dropping two low bits per level climbs from a deepest cell to its ancestor. At depth 3, code 13
// at level 1 becomes 13 >> 2 = 3, plus the level's start 1, so index 4. The level must be below
// mDepth, or the unsigned shift count wraps.
u32 cAIQuadTree::getCellIndex(u32 code, u8 level) const {
  return (code >> (2 * (mDepth - 1u - level))) + getLevelStart(level);
}

cAIQuadTree::Node* cAIQuadTree::getCell(const ZeVector3& position, u8 level) {
  if (level >= mDepth) return nullptr;
  return getCellAt(getCellIndex(getCellCode(position), level));
}

const cAIQuadTree::Node* cAIQuadTree::getCell(const ZeVector3& position, u8 level) const {
  if (level >= mDepth) return nullptr;
  return getCellAt(getCellIndex(getCellCode(position), level));
}

void cAIQuadTree::cellBox(u32 code, ZeVector3& boxMin, ZeVector3& boxMax) const {
  if (code < mBoxMin.size()) {
    boxMin = mBoxMin[code];
    boxMax = mBoxMax[code];
    return;
  }
  u32 column = 0, row = 0;
  splitCell(code, column, row);
  const f32 width = mSize.x / f32(mCellsPerSide);
  const f32 depth = mSize.z / f32(mCellsPerSide);
  // The height runs one unit past the box at both ends.
  boxMin = ZeVector3(mOrigin.x + f32(column) * width, mOrigin.y - 1.0f, mOrigin.z + f32(row) * depth);
  boxMax = ZeVector3(mOrigin.x + f32(column + 1) * width, mOrigin.y + mSize.y + 1.0f,
                     mOrigin.z + f32(row + 1) * depth);
}

void cAIQuadTree::computeCellBoxes() {
  // Must come first: cellBox() answers from the stored boxes when it has them, and would copy the
  // old ones. For the same reason the new boxes are filled in local vectors and swapped in at the
  // end.
  releaseCellBoxes();
  if (mDepth == 0) return;
  const u32 deepest = u32(mCellsPerSide) * mCellsPerSide;
  std::vector<ZeVector3> lo(deepest), hi(deepest);
  for (u32 code = 0; code < deepest; ++code) cellBox(code, lo[code], hi[code]);
  mBoxMin.swap(lo);
  mBoxMax.swap(hi);
}

bool cAIQuadTree::boxOverlaps(u32 code, const ZeVector3& lo, const ZeVector3& hi) const {
  ZeVector3 cellMin, cellMax;
  cellBox(code, cellMin, cellMax);
  return lo.x <= cellMax.x && hi.x >= cellMin.x && lo.y <= cellMax.y && hi.y >= cellMin.y && lo.z <= cellMax.z &&
         hi.z >= cellMin.z;
}

void cAIQuadTree::insertPoint(ZeObject* node, const ZeVector3& position, u32 tag) {
  if (mDepth == 0) return;
  if (Node* cell = getCell(position, u8(mDepth - 1))) cell->addEntry(node, tag);
}

void cAIQuadTree::insertTriangle(ZeObject* node, const ZeVector3& a, const ZeVector3& b, const ZeVector3& c,
                                 u32 tag) {
  if (mDepth == 0) return;
  const ZeVector3 lo(std::min({a.x, b.x, c.x}), std::min({a.y, b.y, c.y}), std::min({a.z, b.z, c.z}));
  const ZeVector3 hi(std::max({a.x, b.x, c.x}), std::max({a.y, b.y, c.y}), std::max({a.z, b.z, c.z}));
  const u32 codeLo = getCellCode(lo);
  const u32 codeHi = getCellCode(hi);
  const u32 deepest = mDepth - 1u;
  // Climbs until both corner codes share their leading bits, which is the smallest cell holding
  // both corners. At depth 3, codes 5 and 7 differ at level 2 but both shift to 1 at level 1;
  // codes 3 and 12 meet only at the root.
  u32 level = deepest;
  while (level > 0 && (codeLo >> (2 * (deepest - level))) != (codeHi >> (2 * (deepest - level)))) --level;
  if (mMode == 0) {
    if (Node* cell = getCellAt(getCellIndex(codeLo, u8(level)))) cell->addEntry(node, tag);
    return;
  }
  // Only the cells within one of the corners' columns and rows can touch the
  // box; the box test itself decides, as over the whole subtree.
  const u32 shift = 2 * (deepest - level);
  u32 columnLo = 0, rowLo = 0, columnHi = 0, rowHi = 0;
  splitCell(codeLo, columnLo, rowLo);
  splitCell(codeHi, columnHi, rowHi);
  const u32 last = mCellsPerSide - 1u;
  const u32 start = getLevelStart(u8(deepest));
  // The margin of one cell is there because touching boxes count: a triangle ending on a cell
  // border also touches the neighbour. The test for 0 keeps the unsigned subtraction from
  // wrapping, and the minimum stops at the last row.
  for (u32 row = rowLo ? rowLo - 1 : 0; row <= std::min(rowHi + 1, last); ++row)
    for (u32 column = columnLo ? columnLo - 1 : 0; column <= std::min(columnHi + 1, last); ++column) {
      const u32 code = interleaveCell(column, row);
      // The margin can reach beyond the shared ancestor, so cells with other leading bits are left
      // out.
      if ((code >> shift) != (codeLo >> shift) || !boxOverlaps(code, lo, hi)) continue;
      if (Node* cell = getCellAt(start + code)) cell->addEntry(node, tag);
    }
}

void cAIQuadTree::getBox(ZeVector3& boxMin, ZeVector3& boxMax) const {
  boxMin = mOrigin;
  boxMax = mOrigin + mSize;
}
