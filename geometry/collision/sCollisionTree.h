// Collision object arrays and the cell tree: a linear quadtree over x and z in
// Morton order that the collider and the moving-parts index share.
#pragma once

#include "geometry/collision/sCollision.h"

class sCollision::cColArray : public ZeObject {
  ZE_DTI_DECLARE(cColArray)
public:
  cColArray() = default;
  ~cColArray() override;
  void registerProperties(ZePropertyList* list) override;
  // Slot 5: stores at an index below the length; others are ignored.
  virtual void setElement(ZeObject* object, u32 index);

  // With the delete-on-shrink flag set, elements at n and above are deleted;
  // new slots are null; n = 0 frees the storage.
  bool resize(u32 n);
  bool push(ZeObject* object);
  // Takes out the element at `index`, moving the later ones down; deletes it
  // only in an owning array. False for an index at or beyond the length.
  bool eraseAt(u32 index, bool deleteIt);
  ZeObject** getSlot(u32 n) { return &mpArray[n]; }
  ZeObject* at(u32 n) const { return n < mLength ? mpArray[n] : nullptr; }
  u32 getCapacity() const { return mCapacity; }
  u32 getLength() const { return mLength; }

  u32 mLength = 0;
  u32 mCapacity = 0;
  u8 mAutoDelete = 1;
  ZeObject** mpArray = nullptr;
  u8 mDeleteOnShrink = 1;
};

class sCollision::cColTree : public ZeObject {
  ZE_DTI_DECLARE(cColTree)
public:
  // Embedded in every item that can be put into a tree.
  struct Handle {
    u8 mRegistered = 0;
    u32 mCell = 0;
    ZeObject* mpItem = nullptr;
  };
  // Callback answers are ORed; nonzero means "hit" and records the item.
  struct Visitor {
    using Callback = u32 (*)(void* user, ZeObject* item, void* argument);
    void* mpUser = nullptr;
    Callback mCallback = nullptr;
    ZeObject* mpLastHit = nullptr;
  };
  struct Cell {
    ZeObject** mpItems = nullptr;
    u16 mCount = 0;
    u16 mCapacity = 0;
    u16 mWork[4] = {};
    ZeVector3 mMin{FLT_MAX, FLT_MAX, FLT_MAX};
    ZeVector3 mMax{-FLT_MAX, -FLT_MAX, -FLT_MAX};
  };
  static constexpr u32 kDefaultLevel = 3;
  static constexpr u32 kDefaultMode = 1;
  static constexpr u32 kMaxLevel = 15;  // Morton codes of two 16-bit coordinates fit 32 bits
  static constexpr u32 kCellItemMax = 0xFFFF;

  cColTree();
  ~cColTree() override;

  // False when no cells could be made at any level.
  bool setup(const ZeAABB& box, u32 mode, u32 level);
  void clear();
  void release();
  Cell* findCell(const ZeAABB& box, u32* level, u32* index, u32* first) const;
  // False (with a diagnostic) when the box's cell already holds 65,535 items.
  bool insert(const ZeAABB& box, ZeObject* item, Handle* handle);
  void remove(Handle* handle);
  u32 query(const ZeAABB& box, Visitor* visitor, void* argument);

  u32 getLevel() const { return mLevel; }
  u32 getMode() const { return mMode; }
  u32 getCellNum() const { return mCellNum; }
  u32 getInsertCount() const { return mInsertCount; }
  const Cell* getCell(u32 i) const { return i < mCellNum ? &mpCells[i] : nullptr; }
  const ZeAABB& getBox() const { return mBox; }
  // Items currently held in all cells.
  u32 countItems() const;

private:
  void freeCells();
  bool allocateCells();
  u32 mortonOf(const ZeVector3& p) const;
  void visitCell(const Cell& cell, const ZeAABB* box, Visitor* visitor, void* argument, u32& result);
  void walkDown(u32 cell, const ZeAABB& box, Visitor* visitor, void* argument, u32& result);

  ZeAABB mBox{ZeVector3(0, 0, 0), ZeVector3(0, 0, 0)};
  ZeVector3 mSize;
  ZeVector3* mpCellSize = nullptr;      // per level 0..L
  ZeVector3* mpCellSizeInv = nullptr;   // per level 0..L
  u32* mpAxisCells = nullptr;           // per level 0..L+1
  u32* mpFirstIndex = nullptr;          // per level 0..L+1
  Cell* mpCells = nullptr;
  u32 mLevel = 0xFFFFFFFFu;
  u32 mCellNum = 0;
  u32 mMode = kDefaultMode;
  u32 mInsertCount = 0;
};

class sCollision::cColArrayBP : public sCollision::cColArray {
  ZE_DTI_DECLARE(cColArrayBP)
public:
  cColArrayBP() = default;
  ~cColArrayBP() override;
  void registerProperties(ZePropertyList* list) override;

  cColTree mColTree;
};

// The collider's nine node lists with the shared tree.
class sCollision::cNodeListArrayBP : public sCollision::cColArrayBP {
  ZE_DTI_DECLARE(cNodeListArrayBP)
public:
  cNodeListArrayBP();
  void setElement(ZeObject* object, u32 index) override;
  NodeList* getList(u32 i) const;
};

// The registered stage collision entries with the moving-parts tree.
class sCollision::cSbcArrayBP : public sCollision::cColArrayBP {
  ZE_DTI_DECLARE(cSbcArrayBP)
public:
  void setElement(ZeObject* object, u32 index) override;
  Sbc* getEntry(u32 i) const;
};
