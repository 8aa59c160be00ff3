// Collision object arrays, the Morton-order cell tree over x and z, and the
// broad-phase arrays that pair an array with one tree.
#include "geometry/collision/sCollisionTree.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "core/memory/ZeAllocator.h"
#include "core/object/ZePropertyList.h"
#include "geometry/collision/sCollisionNodeList.h"
#include "geometry/collision/sCollisionSbc.h"

// Keeps growable pointer arrays and a linear quadtree that files each item under the smallest cell
// holding its x and z extent. setup sizes the per-level tables and the cells; insert picks a cell
// through findCell and widens that cell's bounds; query visits the found cell, its descendants and
// then its ancestors, passing items to a callback. The handle filled by insert is what remove uses
// to find the item again. The tree never deletes items, while an array may delete its elements,
// depending on its flags. The broad-phase arrays join the two by pointing their elements at the
// tree they embed.
ZE_DTI_DEFINE(sCollision::cColArray, ZeObject, 0, 0)
ZE_DTI_DEFINE(sCollision::cColTree, ZeObject, 0, 0)
ZE_DTI_DEFINE(sCollision::cColArrayBP, sCollision::cColArray, 0, 0)
ZE_DTI_DEFINE(sCollision::cNodeListArrayBP, sCollision::cColArrayBP, 0, 0)
ZE_DTI_DEFINE(sCollision::cSbcArrayBP, sCollision::cColArrayBP, 0, 0)

namespace {

ZeAllocator* colTreeHeap() { return ZeAllocator::getSlot(ZeAllocator::kSlotSystem); }

template <class T>
T* colTreeAlloc(u32 n) {
  // The product is formed in 64 bits so that a large count is refused below instead of wrapping to
  // a small allocation.
  const u64 bytes = u64(n) * sizeof(T);
  if (n == 0 || bytes > 0xFFFFFFFFu) return nullptr;
  return static_cast<T*>(colTreeHeap()->alloc(u32(bytes), 16));
}

void colTreeFree(void* p) {
  if (p) colTreeHeap()->free(p);
}

// Morton bits per level and mask, by tree mode.
struct ColTreeModeInfo {
  u32 bits;
  u32 mask;
};
// Mode 1 takes two bits per level, one of x and one of z, which matches the codes from mortonOf
// and four children per cell. Mode 0 has no bits, so findCell has to treat it separately.
constexpr ColTreeModeInfo kColTreeModes[] = {{0, 0}, {2, 3}, {3, 7}};

// Boxes that merely touch count as overlapping, since only a strict gap on some axis separates
// them.
bool colTreeOverlap(const ZeVector3& aMin, const ZeVector3& aMax, const ZeAABB& b) {
  return !(aMin.x > b.max.x || b.min.x > aMax.x || aMin.y > b.max.y || b.min.y > aMax.y || aMin.z > b.max.z ||
           b.min.z > aMax.z);
}

// x bit i to bit 2i, z bit i to bit 2i + 1.
u32 colTreeSpread(u32 v) {
  // Each step halves the group size and opens a gap of zeros between the groups, until every bit
  // has a zero above it. For example 5 (binary 101) becomes 17 (binary 10001).
  v &= 0xFFFF;
  v = (v | (v << 8)) & 0x00FF00FF;
  v = (v | (v << 4)) & 0x0F0F0F0F;
  v = (v | (v << 2)) & 0x33333333;
  v = (v | (v << 1)) & 0x55555555;
  return v;
}

}  // namespace

// ---- cColArray ----

sCollision::cColArray::~cColArray() { resize(0); }

void sCollision::cColArray::registerProperties(ZePropertyList* list) {
  ZeObject::registerProperties(list);
  list->addAccessor<&cColArray::getLength, &cColArray::resize>(this, "mLength", ZeProperty::kU32, 131);
  list->addMarker(this, ZeProperty::kGroup, "Array Element", 6);
  // Elements are written through the virtual setElement, so a derived array can link the object to
  // its tree as it is stored.
  list->addArrayAccessor<&cColArray::at, &cColArray::setElement, &cColArray::getLength, &cColArray::resize>(
      this, "mpArray", ZeProperty::kClassRef, 160);
  list->addMarker(this, ZeProperty::kGroupEnd, "", 2);
}

void sCollision::cColArray::setElement(ZeObject* object, u32 index) {
  if (index < mLength) mpArray[index] = object;
}

// Growth here allocates exactly n slots, unlike push, and a failed allocation leaves the array as
// it was.
bool sCollision::cColArray::resize(u32 n) {
  if (n == 0) {
    if (mAutoDelete && mDeleteOnShrink)
      for (u32 i = 0; i < mLength; ++i) delete mpArray[i];
    colTreeFree(mpArray);
    mpArray = nullptr;
    mLength = mCapacity = 0;
    return true;
  }
  if (n > mCapacity) {
    ZeObject** grown = colTreeAlloc<ZeObject*>(n);
    if (!grown) return false;
    std::memset(grown, 0, sizeof(ZeObject*) * n);
    if (mpArray) std::memcpy(grown, mpArray, sizeof(ZeObject*) * mLength);
    colTreeFree(mpArray);
    mpArray = grown;
    mCapacity = n;
  } else if (mDeleteOnShrink) {
    // Without the delete-on-shrink flag the dropped pointers stay in storage above the length,
    // neither deleted nor cleared.
    for (u32 i = n; i < mLength; ++i) {
      if (mAutoDelete) delete mpArray[i];
      mpArray[i] = nullptr;
    }
  }
  // Growing within the capacity can uncover pointers left by an earlier shrink, so new slots are
  // always nulled.
  for (u32 i = mLength; i < n; ++i) mpArray[i] = nullptr;
  mLength = n;
  return true;
}

bool sCollision::cColArray::push(ZeObject* object) {
  if (mLength == mCapacity) {
    // Capacity runs 0, 2, 6, 14, so repeated pushes seldom copy the array.
    const u32 capacity = mCapacity * 2 + 2;
    ZeObject** grown = colTreeAlloc<ZeObject*>(capacity);
    if (!grown) return false;
    if (mpArray) std::memcpy(grown, mpArray, sizeof(ZeObject*) * mLength);
    colTreeFree(mpArray);
    mpArray = grown;
    mCapacity = capacity;
  }
  mpArray[mLength++] = object;
  return true;
}

bool sCollision::cColArray::eraseAt(u32 index, bool deleteIt) {
  if (index >= mLength) return false;
  ZeObject* object = mpArray[index];
  // With 5 elements and index 1, three pointers move down; for the last element the count is zero.
  std::memmove(&mpArray[index], &mpArray[index + 1], sizeof(ZeObject*) * (mLength - index - 1));
  mpArray[--mLength] = nullptr;
  if (deleteIt && mAutoDelete) delete object;
  return true;
}

// ---- cColTree ----

sCollision::cColTree::cColTree() {
  setup(ZeAABB(ZeVector3(0, 0, 0), ZeVector3(1, 1, 1)), kDefaultMode, kDefaultLevel);
}

sCollision::cColTree::~cColTree() { release(); }

void sCollision::cColTree::freeCells() {
  for (u32 i = 0; i < mCellNum; ++i) colTreeFree(mpCells[i].mpItems);
  colTreeFree(mpCells);
  mpCells = nullptr;
  mCellNum = 0;
}

bool sCollision::cColTree::allocateCells() {
  colTreeFree(mpFirstIndex);
  mpFirstIndex = colTreeAlloc<u32>(mLevel + 2);
  if (!mpFirstIndex) return false;
  // Cells are numbered level by level, and level i starts after the (4^i - 1) / 3 cells above it:
  // 0, 1, 5, 21, with 85 cells in total for level 3. The 64-bit shift matters at the deepest
  // level, where 4^16 no longer fits 32 bits.
  for (u32 i = 0; i <= mLevel + 1; ++i) mpFirstIndex[i] = u32(((u64(1) << (2 * i)) - 1) / 3);
  const u32 count = mpFirstIndex[mLevel + 1];
  mpCells = colTreeAlloc<Cell>(count);
  if (!mpCells) return false;
  for (u32 i = 0; i < count; ++i) new (&mpCells[i]) Cell();
  mCellNum = count;
  return true;
}

bool sCollision::cColTree::setup(const ZeAABB& box, u32 mode, u32 level) {
  if (mode >= sizeof(kColTreeModes) / sizeof(kColTreeModes[0])) mode = kDefaultMode;
  if (level > kMaxLevel) level = kMaxLevel;
  // Each pass tries one level; when the cells cannot be allocated the next pass tries one level
  // less, which also resizes the per-level tables.
  for (;;) {
    mBox = box;
    mBox.min.w = mBox.max.w = 0;
    mSize = box.max - box.min;
    // After release mLevel is 0xFFFFFFFF, which no clamped level equals, so the tables are then
    // always rebuilt.
    const bool levelChanged = level != mLevel;
    if (levelChanged) {
      colTreeFree(mpCellSize);
      colTreeFree(mpCellSizeInv);
      colTreeFree(mpAxisCells);
      mpCellSize = colTreeAlloc<ZeVector3>(level + 2);
      mpCellSizeInv = colTreeAlloc<ZeVector3>(level + 2);
      mpAxisCells = colTreeAlloc<u32>(level + 2);
      if (!mpCellSize || !mpCellSizeInv || !mpAxisCells) {
        release();
        return false;
      }
      for (u32 i = 0; i <= level + 1; ++i) mpAxisCells[i] = 1u << i;
      mLevel = level;
    }
    for (u32 i = 0; i <= level; ++i) {
      const f32 scale = 1.0f / f32(1u << i);
      mpCellSize[i] = mSize * scale;
      mpCellSizeInv[i] = ZeVector3(1.0f / mpCellSize[i].x, 1.0f / mpCellSize[i].y, 1.0f / mpCellSize[i].z);
    }
    // With level and mode unchanged only the box and cell sizes are updated. The cells keep their
    // items, so call clear before refilling.
    if (!levelChanged && mode == mMode && mpCells) return true;
    freeCells();
    if (allocateCells()) break;
    freeCells();
    if (level == 0) {
      report("collision tree: no memory for any cell");
      return false;
    }
    --level;
  }
  mMode = mode;
  return true;
}

void sCollision::cColTree::clear() {
  // The tree is cleared and filled again on every pass of every frame: each
  // cell keeps its item storage, so a frame like the last allocates nothing.
  for (u32 i = 0; i < mCellNum; ++i) {
    Cell& cell = mpCells[i];
    ZeObject** const items = cell.mpItems;
    const u16 capacity = cell.mCapacity;
    // Resetting the whole cell also restores the inverted bounds, so the next insert sets them
    // from its own box.
    cell = Cell();
    cell.mpItems = items;
    cell.mCapacity = capacity;
  }
}

void sCollision::cColTree::release() {
  freeCells();
  colTreeFree(mpCellSize);
  colTreeFree(mpCellSizeInv);
  colTreeFree(mpAxisCells);
  colTreeFree(mpFirstIndex);
  mpCellSize = mpCellSizeInv = nullptr;
  mpAxisCells = mpFirstIndex = nullptr;
  mMode = kDefaultMode;
  mLevel = 0xFFFFFFFFu;
  mInsertCount = 0;
}

// Turns a point into the code of its deepest-level cell. In a unit box at level 3, x = 0.6 gives 4
// and z = 0.3 gives 2, so the code is 16 | 8 = 24.
u32 sCollision::cColTree::mortonOf(const ZeVector3& p) const {
  const u32 last = mpAxisCells[mLevel] - 1;
  auto coordinate = [&](f32 v, f32 lo, f32 inv) {
    const f32 t = (v - lo) * inv;
    if (!(t > 0)) return 0u;  // also NaN
    // Clamping before the cast keeps a point on the far edge in the last cell and avoids
    // converting a float too large for u32.
    return t >= f32(last) ? last : u32(t);
  };
  const u32 x = coordinate(p.x, mBox.min.x, mpCellSizeInv[mLevel].x);
  const u32 z = coordinate(p.z, mBox.min.z, mpCellSizeInv[mLevel].z);
  return colTreeSpread(x) | (colTreeSpread(z) << 1);
}

sCollision::cColTree::Cell* sCollision::cColTree::findCell(const ZeAABB& box, u32* level, u32* index,
                                                           u32* first) const {
  if (!mpCells) return nullptr;
  u32 outLevel = 0, outIndex = 0;
  // Height is ignored. A box reaching outside in x or z goes to the root, cell 0, which every
  // query visits.
  const bool inside = box.min.x >= mBox.min.x && box.max.x <= mBox.max.x && box.min.z >= mBox.min.z &&
                      box.max.z <= mBox.max.z;
  if (inside && mLevel > 0) {
    const u32 a = mortonOf(box.min);
    const u32 b = mortonOf(box.max);
    const ColTreeModeInfo& info = kColTreeModes[mMode];
    if (a == b) {
      outLevel = mLevel;
      outIndex = a;
    } else {
      u32 c = 0;
      const u32 diff = a ^ b;
      // The last k that differs wins, so c is the number of levels to climb until both corners
      // share a cell. In mode 1 at level 3, codes 24 and 25 differ only at k = 0: c = 1, level 2,
      // index 24 >> 2 = 6, cell 5 + 6 = 11.
      for (u32 k = 0; k < mLevel; ++k)
        if (info.bits > 0 && ((diff >> (k * info.bits)) & info.mask)) c = k + 1;
      if (info.bits == 0) c = mLevel;
      outLevel = mLevel - c;
      outIndex = outLevel == 0 ? 0 : a >> (c * info.bits);
    }
  }
  if (level) *level = outLevel;
  if (index) *index = outIndex;
  if (first) *first = mpFirstIndex[outLevel];
  const u32 cell = mpFirstIndex[outLevel] + outIndex;
  return cell < mCellNum ? &mpCells[cell] : &mpCells[0];
}

bool sCollision::cColTree::insert(const ZeAABB& box, ZeObject* item, Handle* handle) {
  Cell* cell = findCell(box, nullptr, nullptr, nullptr);
  if (!cell) return false;
  // mCount is 16 bits wide, so one more item would wrap it to zero.
  if (cell->mCount == kCellItemMax) {
    report("collision tree: cell %u is full (%u items)", u32(cell - mpCells), kCellItemMax);
    return false;
  }
  if (cell->mCount == cell->mCapacity) {
    // Doubling keeps a crowded cell from copying its items on every insert.
    const u32 capacity = std::min<u32>(kCellItemMax, cell->mCapacity * 2u + 4u);
    ZeObject** grown = colTreeAlloc<ZeObject*>(capacity);
    if (!grown) return false;
    if (cell->mpItems) std::memcpy(grown, cell->mpItems, sizeof(ZeObject*) * cell->mCount);
    colTreeFree(cell->mpItems);
    cell->mpItems = grown;
    cell->mCapacity = u16(capacity);
  }
  cell->mpItems[cell->mCount++] = item;
  // These bounds enclose the items themselves, height included, and not the cell's square, which
  // lets a query skip a cell whose items are all elsewhere.
  for (int a = 0; a < 3; ++a) {
    if (box.min[a] < cell->mMin[a]) cell->mMin[a] = box.min[a];
    if (box.max[a] > cell->mMax[a]) cell->mMax[a] = box.max[a];
  }
  if (handle) {
    handle->mCell = u32(cell - mpCells);
    handle->mpItem = item;
    handle->mRegistered = 1;
  }
  // Counts inserts since the last release; clear and remove do not lower it, so use countItems for
  // the current content.
  ++mInsertCount;
  return true;
}

void sCollision::cColTree::remove(Handle* handle) {
  if (!handle || !handle->mRegistered) return;
  handle->mRegistered = 0;
  // The tree may have been rebuilt with fewer cells since the handle was filled.
  if (handle->mCell >= mCellNum) return;
  Cell& cell = mpCells[handle->mCell];
  for (u32 i = 0; i < cell.mCount; ++i) {
    if (cell.mpItems[i] != handle->mpItem) continue;
    // Closing the gap keeps the order of the rest. The cell's bounds are not shrunk, so they may
    // be larger than needed but still cover every remaining item.
    std::memmove(&cell.mpItems[i], &cell.mpItems[i + 1], sizeof(ZeObject*) * (cell.mCount - i - 1));
    --cell.mCount;
    return;
  }
}

void sCollision::cColTree::visitCell(const Cell& cell, const ZeAABB* box, Visitor* visitor, void* argument,
                                     u32& result) {
  if (cell.mCount == 0) return;
  // A null box skips this test, as query does for the cell it found.
  if (box && !colTreeOverlap(cell.mMin, cell.mMax, *box)) return;
  for (u32 i = 0; i < cell.mCount; ++i) {
    const u32 answer = visitor->mCallback(visitor->mpUser, cell.mpItems[i], argument);
    // A nonzero answer does not end the visit; later items are still offered, and mpLastHit ends
    // up as the last one that answered.
    if (answer) {
      result |= answer;
      visitor->mpLastHit = cell.mpItems[i];
    }
  }
}

void sCollision::cColTree::walkDown(u32 cell, const ZeAABB& box, Visitor* visitor, void* argument, u32& result) {
  // Depth first; the tree has at most kMaxLevel levels, so recursion stays shallow.
  for (u32 k = 1; k <= 4; ++k) {
    // Level-by-level numbering puts the children of cell c at 4c + 1 to 4c + 4, so cell 11 leads
    // to 45 to 48. Once one child lies past the end, so do its later siblings.
    const u64 child = u64(cell) * 4 + k;
    if (child >= mCellNum) return;
    visitCell(mpCells[child], &box, visitor, argument, result);
    // Descend even if the child was empty or its bounds missed, because a cell's bounds cover its
    // own items and not those below it.
    walkDown(u32(child), box, visitor, argument, result);
  }
}

u32 sCollision::cColTree::query(const ZeAABB& box, Visitor* visitor, void* argument) {
  u32 result = 0;
  if (!visitor || !visitor->mCallback) return 0;
  Cell* found = findCell(box, nullptr, nullptr, nullptr);
  if (!found) return 0;
  const u32 cell = u32(found - mpCells);
  // The found cell's items all reach the callback without a bounds test, so the callback must not
  // assume that they overlap the box.
  visitCell(*found, nullptr, visitor, argument, result);
  walkDown(cell, box, visitor, argument, result);
  if (cell > 0) {
    u32 up = cell;
    do {
      // Inverts the child numbering: 45 leads to 11, then 2, then 0. Larger items are stored in
      // these ancestors, so leaving them out would lose hits.
      up = (up - 1) / 4;
      visitCell(mpCells[up], &box, visitor, argument, result);
    } while (up > 0);
  }
  return result;
}

u32 sCollision::cColTree::countItems() const {
  u32 total = 0;
  for (u32 i = 0; i < mCellNum; ++i) total += mpCells[i].mCount;
  return total;
}

// ---- broad-phase arrays ----

sCollision::cColArrayBP::~cColArrayBP() { mColTree.release(); }

void sCollision::cColArrayBP::registerProperties(ZePropertyList* list) {
  cColArray::registerProperties(list);
  list->addMember(this, "mColTree", ZeProperty::kClass, &mColTree, 3);
}

sCollision::cNodeListArrayBP::cNodeListArrayBP() {
  // The tree's own constructor has already run this setup, so it returns early unless that attempt
  // ended with fewer levels or no cells.
  mColTree.setup(ZeAABB(ZeVector3(0, 0, 0), ZeVector3(1, 1, 1)), cColTree::kDefaultMode, cColTree::kDefaultLevel);
}

void sCollision::cNodeListArrayBP::setElement(ZeObject* object, u32 index) {
  NodeList* list = static_cast<NodeList*>(object);
  // The list keeps a pointer into this array object, so the array must outlive any use of it. The
  // cast is unchecked: only NodeList objects may be passed.
  if (list) list->mpTree = &mColTree;
  if (index < mLength) mpArray[index] = object;
}

sCollision::NodeList* sCollision::cNodeListArrayBP::getList(u32 i) const { return static_cast<NodeList*>(at(i)); }

void sCollision::cSbcArrayBP::setElement(ZeObject* object, u32 index) {
  Sbc* entry = static_cast<Sbc*>(object);
  if (entry) {
    entry->mpTree = &mColTree;
    // A tree already at the default level and mode keeps its cells and items here; one with
    // another shape is rebuilt empty.
    mColTree.setup(ZeAABB(ZeVector3(0, 0, 0), ZeVector3(1, 1, 1)), cColTree::kDefaultMode, cColTree::kDefaultLevel);
    entry->mIndexID = index;
  }
  if (index < mLength) mpArray[index] = object;
}

sCollision::Sbc* sCollision::cSbcArrayBP::getEntry(u32 i) const { return static_cast<Sbc*>(at(i)); }
