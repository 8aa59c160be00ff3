// Spatial trees: the level layout, Morton codes with the edge clamp, cell
// boxes, the two filing modes and the lookups.
#include "game/ai/toolkit/cAIQuadTree.h"

#include <algorithm>
#include <cmath>

#include "core/object/ZeArray.h"
#include "geometry/ZeGeom.h"
#include "geometry/ZeGeomMath.h"


ZE_DTI_DEFINE(cAITreeBase, ZeObject, 0, 0)
ZE_DTI_DEFINE(cAITreeBase::Node, ZeObject, 0, 0)
ZE_DTI_DEFINE(cAIQuadTree, cAITreeBase, 0, 0)
ZE_DTI_DEFINE(cAIOctTree, cAITreeBase, 0, 0)

namespace {

// Column bits to the even positions, row bits to the odd ones.
u32 interleave2(u32 column, u32 row) {
  u32 code = 0;
  for (u32 b = 0; b < 8; ++b) code |= ((column >> b) & 1u) << (2 * b) | ((row >> b) & 1u) << (2 * b + 1);
  return code;
}

void split2(u32 code, u32& column, u32& row) {
  column = row = 0;
  for (u32 b = 0; b < 8; ++b) {
    column |= ((code >> (2 * b)) & 1u) << b;
    row |= ((code >> (2 * b + 1)) & 1u) << b;
  }
}

u32 interleave3(u32 x, u32 y, u32 z) {
  u32 code = 0;
  for (u32 b = 0; b < 8; ++b)
    code |= ((x >> b) & 1u) << (3 * b) | ((y >> b) & 1u) << (3 * b + 1) | ((z >> b) & 1u) << (3 * b + 2);
  return code;
}

bool isFinite(const ZeVector3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// The cell of an offset along one axis of `cells` cells: offsets are clamped
// to [0, size] first (one that is no number counts as 0), and the far edge
// belongs to the last cell. Truncation never sees a value outside [0, cells].
u32 clampedAxisCell(f32 offset, f32 size, u32 cells) {
  if (!(offset > 0.0f)) offset = 0.0f;
  if (offset > size) offset = size;
  const f32 t = offset / (size / f32(cells));
  if (!(t < f32(cells))) return cells - 1;
  return std::min(u32(t), cells - 1);
}

bool checkLevels(u8 levels) { return levels >= 1 && levels <= cAITreeBase::kLevelMax; }

// Every extent must be a finite number; x and z (and y when `positiveY`) above 0.
bool checkBox(const ZeVector3& origin, const ZeVector3& size, bool positiveY) {
  return isFinite(origin) && isFinite(size) && isFinite(origin + size) && size.x > 0.0f && size.z > 0.0f &&
         (positiveY ? size.y > 0.0f : size.y >= 0.0f);
}

bool overlapsClosed(const ZeAABB& a, const ZeAABB& b) {
  return !(a.min.x > b.max.x || b.min.x > a.max.x || a.min.y > b.max.y || b.min.y > a.max.y || a.min.z > b.max.z ||
           b.min.z > a.max.z);
}

ZeAABB triangleBox(const ZeTriangle& t) { return ZeAABB(ZeGeomMath::vmin(ZeGeomMath::vmin(t.p0, t.p1), t.p2), ZeGeomMath::vmax(ZeGeomMath::vmax(t.p0, t.p1), t.p2)); }

}  // namespace

// ---- Cells -------------------------------------------------------------------------------

bool cAITreeBase::Node::removeAt(u32 i) {
  if (i >= mEntry.size()) return false;
  mEntry.erase(mEntry.begin() + i);
  return true;
}

void cAITreeBase::resetCells(u8 levels, u32 cellNum) {
  mLevelNum = levels;
  mDivideNum = u8(1u << (levels - 1));
  std::vector<Node>(cellNum).swap(mpCell);
  mCellNum = cellNum;
  mRefusedFilingNum = 0;
}

void cAITreeBase::fileAt(u32 n, ZeObject* object, u32 value) {
  if (n < mCellNum) mpCell[n].add(object, value);
  else ++mRefusedFilingNum;
}

// ---- Quadtree set-up ----------------------------------------------------------------------

u32 cAIQuadTree::getFullCellNum(u8 levels) { return u32(((u64(1) << (2 * u32(levels))) - 1) / 3); }

bool cAIQuadTree::init(const ZeVector3& origin, const ZeVector3& size, u8 levels, u8 mode) {
  if (!checkLevels(levels) || !checkBox(origin, size, false)) return false;
  resetCells(levels, getFullCellNum(levels));
  mOrigin = origin;
  mSize = size;
  mMode = mode;
  releaseCellBoxes();
  return true;
}

bool cAIQuadTree::initFromBox(const ZeAABB& box, u8 levels, u8 mode) {
  return init(box.min, box.max - box.min, levels, mode);
}

bool cAIQuadTree::initWithCellCount(const ZeAABB& box, u8 levels, u32 cellCount, u8 mode) {
  if (!checkLevels(levels)) return false;
  if (cellCount > getFullCellNum(levels)) return false;
  if (!initFromBox(box, levels, mode)) return false;
  resetCells(levels, cellCount);
  return true;
}

void cAIQuadTree::buildCellBoxes() {
  if (mLevelNum == 0) return;
  const u32 deepest = u32(mDivideNum) * mDivideNum;
  std::vector<ZeAABB> boxes(deepest);
  for (u32 code = 0; code < deepest; ++code) boxes[code] = getCellBox(code, u8(mLevelNum - 1));
  mpCellBox.swap(boxes);
}

// ---- Codes and boxes ------------------------------------------------------------------------

u32 cAIQuadTree::axisCell(f32 offset, f32 size) const { return clampedAxisCell(offset, size, mDivideNum); }

u32 cAIQuadTree::getCellCode(const ZeVector3& point) const {
  if (mLevelNum == 0) return 0;
  return interleave2(axisCell(point.x - mOrigin.x, mSize.x), axisCell(point.z - mOrigin.z, mSize.z));
}

ZeAABB cAIQuadTree::getCellBox(u32 k, u8 level) const {
  f32 x0 = mOrigin.x, x1 = mOrigin.x + mSize.x, z0 = mOrigin.z, z1 = mOrigin.z + mSize.z;
  for (u32 step = 1; step <= level; ++step) {
    const u32 group = (k >> (2 * (level - step))) & 3u;
    const f32 xMid = (x0 + x1) * 0.5f, zMid = (z0 + z1) * 0.5f;
    if (group & 1u) x0 = xMid;
    else x1 = xMid;
    if (group & 2u) z0 = zMid;
    else z1 = zMid;
  }
  return ZeAABB(ZeVector3(x0, mOrigin.y - 1.0f, z0), ZeVector3(x1, mOrigin.y + mSize.y + 1.0f, z1));
}

ZeAABB cAIQuadTree::deepestCellBox(u32 code) const {
  return code < mpCellBox.size() ? mpCellBox[code] : getCellBox(code, u8(mLevelNum - 1));
}

// ---- Filing -----------------------------------------------------------------------------------

void cAIQuadTree::commonCell(const ZeAABB& box, u32& level, u32& code, u32& codeLo, u32& codeHi) const {
  codeLo = getCellCode(box.min);
  codeHi = getCellCode(box.max);
  const u32 differ = codeLo ^ codeHi;
  level = mLevelNum - 1u;
  for (u32 i = 1; i < mLevelNum; ++i)
    if ((differ >> (2 * (i - 1))) & 3u) level = mLevelNum - i - 1u;
  code = codeLo >> (2 * (mLevelNum - 1u - level));
}

template <class Overlaps>
void cAIQuadTree::fileDeepest(ZeObject* object, u32 value, u32 level, u32 codeLo, u32 codeHi, Overlaps overlaps) {
  const u32 shift = 2 * (mLevelNum - 1u - level);
  u32 columnLo = 0, rowLo = 0, columnHi = 0, rowHi = 0;
  split2(codeLo, columnLo, rowLo);
  split2(codeHi, columnHi, rowHi);
  const u32 last = mDivideNum - 1u;
  const u32 start = getLevelStart(u8(mLevelNum - 1));
  for (u32 row = rowLo ? rowLo - 1 : 0; row <= std::min(rowHi + 1, last); ++row)
    for (u32 column = columnLo ? columnLo - 1 : 0; column <= std::min(columnHi + 1, last); ++column) {
      const u32 code = interleave2(column, row);
      if ((code >> shift) == (codeLo >> shift) && overlaps(code)) fileAt(start + code, object, value);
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
  fileDeepest(object, value, level, codeLo, codeHi,
              [&](u32 cell) { return overlapsClosed(deepestCellBox(cell), box); });
}

void cAIQuadTree::insertTriangle(ZeObject* object, const ZeTriangle& triangle, u32 value) {
  insertBox(object, triangleBox(triangle), value);
}

void cAIQuadTree::insertObb(ZeObject* object, const ZeOBB& obb, u32 value) {
  if (mLevelNum == 0) return;
  const ZeVector3 centre = ZeGeomMath::row(obb.m, 3);
  const ZeVector3 axis[3] = {ZeGeomMath::row(obb.m, 0) * obb.h.x, ZeGeomMath::row(obb.m, 1) * obb.h.y, ZeGeomMath::row(obb.m, 2) * obb.h.z};
  ZeVector3 corner[8];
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
  fileDeepest(object, value, level, codeLo, codeHi, [&](u32 cell) {
    if (hasCellBoxes()) return overlapsClosed(mpCellBox[cell], box);
    return ZeGeom::testOBBAABB(obb, getCellBox(cell, u8(mLevelNum - 1)));
  });
}

void cAIQuadTree::insertAtPoint(ZeObject* object, const ZeVector3& point) {
  if (mLevelNum == 0) return;
  fileAt(getLevelStart(u8(mLevelNum - 1)) + getCellCode(point), object, 0);
}

// ---- Lookups ------------------------------------------------------------------------------------

cAIQuadTree::Node* cAIQuadTree::getCellAt(const ZeVector3& point, u8 level) {
  if (level >= mLevelNum) return nullptr;
  return getCellByIndex((getCellCode(point) >> (2 * (mLevelNum - level - 1u))) + getLevelStart(level));
}

const cAIQuadTree::Node* cAIQuadTree::getCellAt(const ZeVector3& point, u8 level) const {
  return const_cast<cAIQuadTree*>(this)->getCellAt(point, level);
}

void cAIQuadTree::collectCellsUnderTriangle(const ZeTriangle& triangle, ZeArray& out) {
  if (mLevelNum == 0) return;
  u32 common = 0, code = 0, codeLo = 0, codeHi = 0;
  commonCell(triangleBox(triangle), common, code, codeLo, codeHi);
  // Below the root the common cell's square holds 4^(l - c) cells of level l.
  const u32 first = std::max(common, 1u);
  for (u32 level = first; level < mLevelNum; ++level) {
    const u32 shift = 2 * (level - common);
    const u32 begin = getLevelStart(u8(level)) + (code << shift);
    const u32 end = begin + (1u << shift);
    for (u32 n = begin; n < end && n < mCellNum; ++n) out.push(&mpCell[n]);
  }
}

// ---- Octree -----------------------------------------------------------------------------------------

u32 cAIOctTree::getFullCellNum(u8 levels) { return u32(((u64(1) << (3 * u32(levels))) - 1) / 7); }

bool cAIOctTree::init(const ZeVector3& origin, const ZeVector3& size, u8 levels) {
  if (!checkLevels(levels) || !checkBox(origin, size, true)) return false;
  resetCells(levels, getFullCellNum(levels));
  mOrigin = origin;
  mSize = size;
  return true;
}

bool cAIOctTree::initFromBox(const ZeAABB& box, u8 levels) { return init(box.min, box.max - box.min, levels); }

u32 cAIOctTree::axisCell(f32 offset, f32 size) const { return clampedAxisCell(offset, size, mDivideNum); }

u32 cAIOctTree::getCellCode(const ZeVector3& point) const {
  if (mLevelNum == 0) return 0;
  return interleave3(axisCell(point.x - mOrigin.x, mSize.x), axisCell(point.y - mOrigin.y, mSize.y),
                     axisCell(point.z - mOrigin.z, mSize.z));
}

cAIOctTree::Node* cAIOctTree::getCell(const ZeVector3& point, u8 level) {
  if (level >= mLevelNum) return nullptr;
  return getCellByIndex((getCellCode(point) >> (3 * (mLevelNum - level - 1u))) + getLevelStart(level));
}

void cAIOctTree::insertAtPoint(ZeObject* object, const ZeVector3& point) {
  if (mLevelNum == 0) return;
  fileAt(getLevelStart(u8(mLevelNum - 1)) + getCellCode(point), object, 0);
}

void cAIOctTree::fileAtCommonCell(ZeObject* object, u32 codeXor, u32 code) {
  if (mLevelNum == 0) return;
  u32 level = mLevelNum - 1u;
  for (u32 i = 1; i < mLevelNum; ++i)
    if ((codeXor >> (3 * (i - 1))) & 7u) level = mLevelNum - i - 1u;
  fileAt(getLevelStart(u8(level)) + (code >> (3 * (mLevelNum - 1u - level))), object, 0);
}

void cAIOctTree::insertAtPoints(ZeObject* object, const ZeVector3& a, const ZeVector3& b) {
  const u32 codeA = getCellCode(a);
  fileAtCommonCell(object, codeA ^ getCellCode(b), codeA);
}

void cAIOctTree::insertAtPoints(ZeObject* object, const ZeVector3& a, const ZeVector3& b, const ZeVector3& c) {
  const u32 codeA = getCellCode(a);
  fileAtCommonCell(object, (codeA ^ getCellCode(b)) | (codeA ^ getCellCode(c)), codeA);
}
